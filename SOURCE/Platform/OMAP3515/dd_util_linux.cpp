#include "Platform/dd_util_linux.h"

#include <cstring>

U32 DD_UTIL_EndianSwap(U32 u32Value) { return __builtin_bswap32(u32Value); }

namespace {

// Fixed-size copies: the compiler turns each into one or two vector or word
// moves, which is what the hand-written unit version does with its registers.
template <size_t N>
inline void s_vMove(U8 *&d, const U8 *&s) {
  std::memcpy(d, s, N);
  d += N;
  s += N;
}

constexpr size_t PREFETCH_STEP = 32;
constexpr size_t PREFETCH_MAX = 320;

}  // namespace

void *DD_UTIL_Memcpy(void *dst, const void *src, int n) {
  if (n <= 0) return dst;
  U8 *d = static_cast<U8 *>(dst);
  const U8 *s = static_cast<const U8 *>(src);
  size_t left = static_cast<size_t>(n);

  if (left >= 16) {
    // Bring the destination to a 16-byte boundary so that the block stores are aligned.
    const size_t mis = reinterpret_cast<uintptr_t>(d) & 15u;
    if (mis != 0) {
      const size_t lead = 16 - mis;
      if (lead & 1) s_vMove<1>(d, s);
      if (lead & 2) s_vMove<2>(d, s);
      if (lead & 4) s_vMove<4>(d, s);
      if (lead & 8) s_vMove<8>(d, s);
      left -= lead;
    }
    // 32-byte blocks with the source read ahead; the distance grows to 320 bytes.
    size_t ahead = PREFETCH_STEP;
    while (left >= ahead && left >= 32) {
      __builtin_prefetch(s + ahead, 0, 0);
      s_vMove<32>(d, s);
      left -= 32;
      if (ahead < PREFETCH_MAX) ahead += PREFETCH_STEP;
    }
    while (left >= 32) {
      s_vMove<32>(d, s);
      left -= 32;
    }
    if (left >= 16) {
      s_vMove<16>(d, s);
      left -= 16;
    }
  }
  if (left & 8) s_vMove<8>(d, s);
  if (left & 4) s_vMove<4>(d, s);
  if (left & 2) s_vMove<2>(d, s);
  if (left & 1) s_vMove<1>(d, s);
  return dst;
}

U32 DD_UTIL_XlatCapNumeric(U8 c) {
  const U8 ch = c & 0x7F;
  if (ch >= '0' && ch <= '9') return static_cast<U32>(ch - '0');
  if (ch >= 'A' && ch <= 'Z') return static_cast<U32>(ch - 'A' + 10);
  return 0;
}

U8 DD_UTIL_FormCapNumeric(U32 v) { return static_cast<U8>(v < 10 ? v + 0x30 : v + 0x37); }
