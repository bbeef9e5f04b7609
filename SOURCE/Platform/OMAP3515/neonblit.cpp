// Colour-keyed merge of two planes, 16 pixels per step with the vector unit.
#include "Platform/dd_lcd.h"

#include <cstring>

namespace {
typedef U16 V16 __attribute__((vector_size(32)));
}

void Neon_ChromaBlit16(U16 *dst, const U16 *background, const U16 *foreground, S32 n, U16 key) {
  V16 vKey;
  for (int i = 0; i < 16; ++i) {
    vKey[i] = key;
  }
  while (n > 0) {
    V16 fg, bg;
    std::memcpy(&fg, foreground, sizeof(fg));
    std::memcpy(&bg, background, sizeof(bg));
    const V16 mask = static_cast<V16>(fg == vKey);  // all ones where keyed
    const V16 out = (bg & mask) | (fg & ~mask);
    std::memcpy(dst, &out, sizeof(out));
    dst += 16;
    background += 16;
    foreground += 16;
    n -= 16;
  }
}
