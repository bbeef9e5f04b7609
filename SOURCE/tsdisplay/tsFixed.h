// Fixed-point helpers shared by the renderer's modules. Arithmetic wraps as
// the unit's does, without undefined behaviour on overflow.
#pragma once

#include "tsdisplay/tsDisplay.h"

namespace tsfixed {

constexpr i64 Mul64(i64 a, i64 b) { return static_cast<i64>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
constexpr i64 Add64(i64 a, i64 b) { return static_cast<i64>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
constexpr i32 Mul32(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) * static_cast<u32>(b)); }
constexpr i32 Add32(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b)); }
constexpr i32 Neg32(i32 a) { return static_cast<i32>(0u - static_cast<u32>(a)); }

// A point through a matrix: the row vector (a, b, c, 1), 16.16 wide results.
struct Hom {
  i64 x, y, z, w;
};

inline Hom Transform(const tsMatrix &m, i32 a, i32 b, i32 c) {
  i64 r[4];
  for (int k = 0; k < 4; ++k) {
    const i64 sum = Add64(Add64(Mul64(a, m.m[0][k]), Mul64(b, m.m[1][k])), Mul64(c, m.m[2][k]));
    r[k] = Add64(sum >> 16, m.m[3][k]);
  }
  return {r[0], r[1], r[2], r[3]};
}

// Clip code bits 0 to 5; only strictly outside counts.
inline i32 ClipCode(const Hom &h) {
  i32 code = 0;
  if (h.y < -h.w) {
    code |= 1;
  } else if (h.y > h.w) {
    code |= 2;
  }
  if (h.x < -h.w) {
    code |= 4;
  } else if (h.x > h.w) {
    code |= 8;
  }
  if (h.z < 0) {
    code |= 16;
  } else if (h.z > h.w) {
    code |= 32;
  }
  return code;
}

// 2^32 / w, truncated; w is not 0.
inline i64 Inverse(i64 w) { return (static_cast<i64>(1) << 32) / w; }

// A clip-space value through 1/w and the viewport, as 16.16 screen position.
inline i32 ToScreen(i64 v, i64 iw, i32 scale, i32 trans) {
  return Add32(Mul32(static_cast<i32>(Mul64(v, iw) >> 16), scale), trans);
}

// ((0x10000 - t) x a + t x b) >> 16 with 64-bit products.
inline i32 Lerp(i32 a, i32 b, i64 t) {
  return static_cast<i32>(Add64(Mul64(0x10000 - t, a), Mul64(t, b)) >> 16);
}

}  // namespace tsfixed
