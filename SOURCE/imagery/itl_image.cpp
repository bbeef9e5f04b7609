// Image copy with scaling, clipping and format conversion, rotation and the
// general 2 x 2 transform. Positions are fixed point: 2^-18 pixel for the
// copy, 2^-12 for the rotation, 2^-14 for the transform. Ratios and
// positions are kept in 64 bits so that images of 8,192 pixels and more
// (a wide photo fits the load buffer) give the same results as small ones.
#include "imagery/itl_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "itl_fixed.h"
#include "runtime/h_memory.h"

U8 gBiLin[8][8][4];
S32 gLT[8][8], gRT[8][8], gLB[8][8], gRB[8][8];

namespace {

constexpr S64 kOne = S64{1} << 18;

// The pixel formats of a copy. Load/Store give a pixel's channels in the
// blending domain (5/6/5 bits when the destination is RGB565, bytes when it
// is 24-bit). Spread lays those channels apart in one integer with room
// for 5 more bits each, so that a bilinear blend is four multiplies of the
// whole pixel instead of twelve of single channels: the weights sum to 32,
// so no channel's sum reaches into its neighbour. StoreSum keeps each
// channel's sum / 32, rounded down.
struct CH {
  U32 r, g, b;
};

struct P16to16 {
  static constexpr int kSrc = 2, kDst = 2;
  using Acc = U32;
  static constexpr U32 kSpread = 0x07E0F81Fu;  // green high, red and blue low
  static CH Load(const U8 *p) {
    U16 v;
    std::memcpy(&v, p, 2);
    return {static_cast<U32>(v >> 11), static_cast<U32>((v >> 5) & 63), static_cast<U32>(v & 31)};
  }
  static void Store(U8 *p, CH c) {
    const U16 v = static_cast<U16>(c.r << 11 | c.g << 5 | c.b);
    std::memcpy(p, &v, 2);
  }
  static U32 Spread565(U32 v) { return (v | v << 16) & kSpread; }
  static U32 Spread(const U8 *p) {
    U16 v;
    std::memcpy(&v, p, 2);
    return Spread565(v);
  }
  static void StoreSum(U8 *p, U32 sum) {
    const U32 x = (sum >> 5) & kSpread;
    const U16 v = static_cast<U16>(x | x >> 16);
    std::memcpy(p, &v, 2);
  }
};
struct P24to16 {
  static constexpr int kSrc = 3, kDst = 2;
  using Acc = U32;
  static CH Load(const U8 *p) { return {static_cast<U32>(p[0] >> 3), static_cast<U32>(p[1] >> 2), static_cast<U32>(p[2] >> 3)}; }
  static void Store(U8 *p, CH c) { P16to16::Store(p, c); }
  static U32 Spread(const U8 *p) {
    return P16to16::Spread565(static_cast<U32>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3));
  }
  static void StoreSum(U8 *p, U32 sum) { P16to16::StoreSum(p, sum); }
};
struct P24to24 {
  static constexpr int kSrc = 3, kDst = 3;
  using Acc = U64;  // bytes 21 bits apart
  static CH Load(const U8 *p) { return {p[0], p[1], p[2]}; }
  static void Store(U8 *p, CH c) {
    p[0] = static_cast<U8>(c.r);
    p[1] = static_cast<U8>(c.g);
    p[2] = static_cast<U8>(c.b);
  }
  static U64 Spread(const U8 *p) { return U64{p[0]} | U64{p[1]} << 21 | U64{p[2]} << 42; }
  static void StoreSum(U8 *p, U64 sum) {
    p[0] = static_cast<U8>(sum >> 5);
    p[1] = static_cast<U8>(sum >> 26);
    p[2] = static_cast<U8>(sum >> 47);
  }
};

inline const U8 *At(const ItlImage *img, S64 x, S64 y, int depth) {
  return img->data + (y * img->width + x) * depth;
}
inline U8 *At(ItlImage *img, S64 x, S64 y, int depth) { return img->data + (y * img->width + x) * depth; }

// The source pixel at p blended with its right neighbour (dx bytes on, 0
// at the last column), the pixel below (p1) and that one's right neighbour,
// by the weights w, into d.
template <class P>
inline void BlendStore(U8 *d, const U8 *p, const U8 *p1, S64 dx, const U8 *w) {
  P::StoreSum(d, w[0] * P::Spread(p) + w[1] * P::Spread(p + dx) + w[2] * P::Spread(p1) + w[3] * P::Spread(p1 + dx));
}

// round(v / 2^18), half up.
inline S64 Round18(__int128 v) { return static_cast<S64>(((v >> 17) + 1) >> 1); }

// One axis of the clipping: cut rectangle a (left a0, size as) to [0, limit),
// carrying each cut to b (b0, bs) by ratio k = bs / as in 2^-18.
bool ClipAxis(S64 &a0, S64 &as, S64 &b0, S64 &bs, S64 limit) {
  const S64 k = (bs * kOne) / as;
  if (a0 < 0) {
    as += a0;
    if (as < 1) return false;
    const S64 c = k == kOne ? -a0 : Round18(static_cast<__int128>(-a0) * k);
    if (c >= bs) return false;
    b0 += c;
    bs -= c;
    a0 = 0;
  }
  if (a0 + as > limit) {
    as = limit - a0;
    if (as < 1) return false;
    bs = k == kOne ? as : Round18(static_cast<__int128>(k) * as);
    if (bs < 1) return false;
  }
  return true;
}

template <class P, int kMethod>
void Copy(const ItlImage *src, ItlImage *dst, ItlRect *sr, ItlRect *dr) {
  if (!itlCheckRects(src, dst, sr, dr)) return;
  if (kMethod == 2) {
    // Equal sizes by the copy's choice; a direct call with unequal ones
    // copies the part both share.
    const int w = std::min(sr->width, dr->width), h = std::min(sr->height, dr->height);
    for (int i = 0; i < h; ++i) {
      const U8 *s = At(src, sr->left, sr->top + i, P::kSrc);
      U8 *d = At(dst, dr->left, dr->top + i, P::kDst);
      if (P::kSrc == P::kDst) {
        std::memmove(d, s, static_cast<size_t>(w) * P::kSrc);
      } else {
        for (int j = 0; j < w; ++j) P::Store(d + j * P::kDst, P::Load(s + j * P::kSrc));
      }
    }
    return;
  }
  const S64 sx = (S64{sr->width} * kOne) / dr->width, sy = (S64{sr->height} * kOne) / dr->height;
  if (kMethod == 0) {
    for (S64 i = 0; i < dr->height; ++i) {
      const S64 y = sr->top + ((i * sy) >> 18);
      U8 *d = At(dst, dr->left, dr->top + i, P::kDst);
      for (S64 j = 0; j < dr->width; ++j, d += P::kDst) P::Store(d, P::Load(At(src, sr->left + ((j * sx) >> 18), y, P::kSrc)));
    }
    return;
  }
  // Bilinear: the columns' source offsets, right-neighbour steps and
  // fractions are the same for every row, so they are worked out once per
  // block of columns and the rows run over the block. Unless the block
  // shrinks by more than 2, the source pixels it reads are few: the two
  // source rows' pixels are spread once into rows[] and reused by every
  // destination pixel and row that reads them.
  constexpr S64 kBlock = 256, kSpan = 2 * kBlock + 2;
  using Acc = typename P::Acc;
  S64 off[kBlock];
  S64 step[kBlock];
  U8 fxs[kBlock];
  Acc rows[2][kSpan];
  const S64 rowBytes = S64{src->width} * P::kSrc;
  for (S64 j0 = 0; j0 < dr->width; j0 += kBlock) {
    const S64 n = std::min(kBlock, dr->width - j0);
    const S64 x0 = sr->left + ((j0 * sx) >> 18);
    const S64 span = std::min<S64>(sr->left + (((j0 + n - 1) * sx) >> 18) + 2, src->width) - x0;
    const bool spread = span <= kSpan;
    for (S64 k = 0; k < n; ++k) {
      const S64 u = (j0 + k) * sx, x = sr->left + (u >> 18);
      const bool last = x == src->width - 1;  // no right neighbour: the pixel alone
      off[k] = spread ? x - x0 : x * P::kSrc;
      step[k] = last ? 0 : spread ? 1 : P::kSrc;
      fxs[k] = last ? 0 : static_cast<U8>((u >> 15) & 7);
    }
    S64 spreadY = -1;
    for (S64 i = 0; i < dr->height; ++i) {
      const S64 v = i * sy, y = sr->top + (v >> 18);
      const bool last = y == src->height - 1;
      const int fy = last ? 0 : static_cast<int>((v >> 15) & 7);
      const U8 *row = src->data + y * rowBytes, *below = last ? row : row + rowBytes;
      U8 *d = At(dst, dr->left + j0, dr->top + i, P::kDst);
      if (!spread) {
        for (S64 k = 0; k < n; ++k, d += P::kDst) {
          BlendStore<P>(d, row + off[k], below + off[k], step[k], gBiLin[fy][fxs[k]]);
        }
        continue;
      }
      if (y != spreadY) {
        for (S64 k = 0; k < span; ++k) {
          rows[0][k] = P::Spread(row + (x0 + k) * P::kSrc);
          rows[1][k] = P::Spread(below + (x0 + k) * P::kSrc);
        }
        spreadY = y;
      }
      for (S64 k = 0; k < n; ++k, d += P::kDst) {
        const Acc *a = rows[0] + off[k], *c = rows[1] + off[k];
        const U8 *w = gBiLin[fy][fxs[k]];
        P::StoreSum(d, w[0] * a[0] + w[1] * a[step[k]] + w[2] * c[0] + w[3] * c[step[k]]);
      }
    }
  }
}

// Floor and ceiling of n / d, d > 0.
inline __int128 FloorDiv(__int128 n, __int128 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
inline __int128 CeilDiv(__int128 n, __int128 d) { return -FloorDiv(-n, d); }

// Cuts the columns [lo, hi) to those where 0 <= a + col * m < lim.
void CutSpan(__int128 a, S64 m, __int128 lim, __int128 &lo, __int128 &hi) {
  if (m > 0) {
    lo = std::max(lo, CeilDiv(-a, m));
    hi = std::min(hi, CeilDiv(lim - a, m));
  } else if (m < 0) {
    lo = std::max(lo, FloorDiv(a - lim, -static_cast<__int128>(m)) + 1);
    hi = std::min(hi, FloorDiv(a, -static_cast<__int128>(m)) + 1);
  } else if (a < 0 || a >= lim) {
    hi = lo;
  }
}

// Nearest-neighbour sampling of 16-bit pixels, 16 at a time, where the
// processor has AVX2 gathers: a scalar loop spends most of its time on the
// address of each pixel. The positions step in 32 bits (Fits16 says when
// they can) and each gather reads a pixel with the 2 bytes after it; the
// one pixel with nothing after it, the image's last, is never read that way
// but taken from a register. Returns the pixels done, a multiple of 16;
// X and Y move on by as many steps.
struct Gather16 {
  const U8 *data;
  S32 stride, lastIdx;
  U16 lastPixel;
  int bits;
  S32 mx, my;
};

using NearFn = S64 (*)(const Gather16 &, U8 *, S64 &, S64 &, S64);

#if defined(__x86_64__)
// Eight pixels, in the low halves of 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i Eight(__m256i &vx, __m256i &vy, __m256i stepX, __m256i stepY,
                                                     __m256i stride, __m128i shift, __m256i last, __m256i lastPixel,
                                                     const int *base) {
  const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sra_epi32(vy, shift), stride), _mm256_sra_epi32(vx, shift));
  const __m256i inner = _mm256_xor_si256(_mm256_cmpeq_epi32(idx, last), _mm256_set1_epi32(-1));
  vx = _mm256_add_epi32(vx, stepX);
  vy = _mm256_add_epi32(vy, stepY);
  return _mm256_and_si256(_mm256_mask_i32gather_epi32(lastPixel, base, idx, inner, 2), _mm256_set1_epi32(0xFFFF));
}

__attribute__((target("avx2"))) S64 Near16Avx2(const Gather16 &g, U8 *d, S64 &X, S64 &Y, S64 n) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i vx = _mm256_add_epi32(_mm256_set1_epi32(static_cast<S32>(X)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(g.mx)));
  __m256i vy = _mm256_add_epi32(_mm256_set1_epi32(static_cast<S32>(Y)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(g.my)));
  const __m256i stepX = _mm256_set1_epi32(g.mx * 8), stepY = _mm256_set1_epi32(g.my * 8);
  const __m256i stride = _mm256_set1_epi32(g.stride), last = _mm256_set1_epi32(g.lastIdx);
  const __m256i lastPixel = _mm256_set1_epi32(g.lastPixel);
  const __m128i shift = _mm_cvtsi32_si128(g.bits);
  const int *base = reinterpret_cast<const int *>(g.data);
  S64 done = 0;
  for (; done + 16 <= n; done += 16, d += 32) {
    const __m256i a = Eight(vx, vy, stepX, stepY, stride, shift, last, lastPixel, base);
    const __m256i b = Eight(vx, vy, stepX, stepY, stride, shift, last, lastPixel, base);
    // packus works within 128-bit halves: put the 16 pixels back in order.
    const __m256i px = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), px);
  }
  X += done * g.mx;
  Y += done * g.my;
  return done;
}

// Without gathers, for turns near 0 or 180 degrees: 32 pixels of a row then
// read a few source rows, at most 32 neighbouring pixels of each (a turn
// steps at most a pixel along x), so each such row is one 64-byte load and
// the pixels it gives are put in place by a word permute. Segments whose
// loads would reach past the image's end are left to the gathers. Past
// about 12 rows per 32 pixels (turns of some 20 degrees from the axis) the
// permutes cost more than the gathers.
constexpr S64 kPermuteRows = 12;

__attribute__((target("avx2,avx512f,avx512bw"))) S64 Near32Permute(const Gather16 &g, U8 *d, S64 &rX, S64 &rY, S64 n) {
  // Locals: the stores through d could otherwise be rX and rY.
  S64 X = rX, Y = rY;
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i evens = _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, 30, 28, 26, 24,
                                         22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
  const __m512i offX = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(g.mx));
  const __m512i offY = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(g.my));
  const __m512i stepX = _mm512_set1_epi32(g.mx * 16), stepY = _mm512_set1_epi32(g.my * 16);
  const __m128i shift = _mm_cvtsi32_si128(g.bits);
  const S64 mx = g.mx, my = g.my, lineStep = S64{g.stride} * 2;
  const int bits = g.bits;
  S64 done = 0;
  for (; done + 32 <= n; done += 32, d += 64, X += 32 * mx, Y += 32 * my) {
    const S64 xa = X >> bits, xb = (X + 31 * mx) >> bits, ya = Y >> bits, yb = (Y + 31 * my) >> bits;
    const S64 x0 = std::min(xa, xb), y0 = std::min(ya, yb), rows = std::max(ya, yb) - y0 + 1;
    // Rows are read in pairs, 32 pixels each: all inside the image.
    if ((y0 + ((rows + 1) & ~S64{1}) - 1) * g.stride + x0 + 32 > S64{g.lastIdx} + 1) break;
    const __m512i vx0 = _mm512_add_epi32(_mm512_set1_epi32(static_cast<S32>(X)), offX);
    const __m512i vy0 = _mm512_add_epi32(_mm512_set1_epi32(static_cast<S32>(Y)), offY);
    const __m512i vx1 = _mm512_add_epi32(vx0, stepX), vy1 = _mm512_add_epi32(vy0, stepY);
    // Each pixel's column among the 32 loaded and its row, as 16-bit lanes in order.
    const __m512i col = _mm512_sub_epi16(
        _mm512_permutex2var_epi16(_mm512_maskz_sra_epi32(0xFFFF, vx0, shift), evens, _mm512_maskz_sra_epi32(0xFFFF, vx1, shift)),
        _mm512_set1_epi16(static_cast<short>(x0)));
    const __m512i row = _mm512_sub_epi16(
        _mm512_permutex2var_epi16(_mm512_maskz_sra_epi32(0xFFFF, vy0, shift), evens, _mm512_maskz_sra_epi32(0xFFFF, vy1, shift)),
        _mm512_set1_epi16(static_cast<short>(y0)));
    // Each lane comes from one row: two independent chains, merged at the end.
    const U8 *s = g.data + (y0 * g.stride + x0) * 2;
    __m512i even = _mm512_setzero_si512(), odd = _mm512_setzero_si512();
    for (S64 r = 0; r < rows; r += 2, s += 2 * lineStep) {
      even = _mm512_mask_permutexvar_epi16(even, _mm512_cmpeq_epi16_mask(row, _mm512_set1_epi16(static_cast<short>(r))),
                                           col, _mm512_loadu_si512(s));
      odd = _mm512_mask_permutexvar_epi16(odd, _mm512_cmpeq_epi16_mask(row, _mm512_set1_epi16(static_cast<short>(r + 1))),
                                          col, _mm512_loadu_si512(s + lineStep));
    }
    _mm512_storeu_si512(d, _mm512_or_si512(even, odd));
  }
  const S64 more = Near16Avx2(g, d, X, Y, n - done);
  rX = X;
  rY = Y;
  return done + more;
}

// The fastest sampling this processor has for steps (mx, my), or none.
NearFn VectorNear(S64 mx, S64 my, int bits) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  // Rows that 32 pixels cross; a step over a pixel in x would not fit one load.
  const S64 one = S64{1} << bits;
  const bool few = std::abs(mx) <= one && (31 * std::abs(my)) / one + 2 <= kPermuteRows;
  return avx512 && few ? Near32Permute : avx2 ? Near16Avx2 : nullptr;
}
#else
NearFn VectorNear(S64, S64, int) { return nullptr; }
#endif

// Whether a 16-bit nearest-neighbour sampling can step in 32 bits: the
// positions inside the spans and the pixel indices fit.
bool Fits16(const ItlImage *src, S64 maxX, S64 maxY, const S64 m[4], int bits) {
  const S64 lim = S64{1} << 30;
  return (maxX << bits) < lim && (maxY << bits) < lim && std::abs(m[0]) < lim / 16 && std::abs(m[2]) < lim / 16 &&
         S64{src->width} * src->height < lim;
}

// Rotation and transform: source position = centre + M (x, y) in 2^-bits,
// over every destination pixel. Nearest neighbour rounds half up and, for
// the rotation only, may take the last column and row (bFullNear).
//
// Destination pixels whose source lies outside are kept as they are. The
// source positions along a row are a straight line, so the columns that
// sample inside the image (with all four neighbours for the blend) are one
// span, worked out once per row; inside it the position steps by adding
// M's column and needs no bounds test. The rounding and the centre are
// folded into the start so a pixel's source is one shift away.
template <class P, bool kLinear>
void Affine(const ItlImage *src, ItlImage *dst, int scx, int scy, int dcx, int dcy, const S64 m[4], int bits,
            bool bFullNear) {
  const S64 maxX = (kLinear || !bFullNear) ? S64{src->width} - 1 : src->width;
  const S64 maxY = (kLinear || !bFullNear) ? S64{src->height} - 1 : src->height;
  const __int128 one = __int128{1} << bits;
  const __int128 half = kLinear ? 0 : one / 2;
  // Locals, so that the stores through d need not reload them.
  const S64 stride = src->width, rowBytes = stride * P::kSrc, mx = m[0], my = m[2];
  const U8 *const data = src->data;
  NearFn vector = nullptr;
  if (!kLinear && P::kSrc == 2 && P::kDst == 2 && Fits16(src, maxX, maxY, m, bits)) vector = VectorNear(mx, my, bits);
  Gather16 g{};
  if (vector != nullptr) {
    const S64 lastIdx = S64{src->width} * src->height - 1;
    U16 lastPixel;
    std::memcpy(&lastPixel, data + lastIdx * 2, 2);
    g = {data, static_cast<S32>(stride), static_cast<S32>(lastIdx), lastPixel, bits, static_cast<S32>(mx), static_cast<S32>(my)};
  }
  for (S64 row = 0; row < dst->height; ++row) {
    const __int128 y = row - dcy;
    const __int128 x0 = -static_cast<__int128>(m[0]) * dcx + static_cast<__int128>(m[1]) * y + scx * one + half;
    const __int128 y0 = -static_cast<__int128>(m[2]) * dcx + static_cast<__int128>(m[3]) * y + scy * one + half;
    __int128 lo = 0, hi = dst->width;
    CutSpan(x0, m[0], maxX * one, lo, hi);
    CutSpan(y0, m[2], maxY * one, lo, hi);
    if (lo >= hi) continue;
    // Inside the span both positions lie in [0, max << bits).
    S64 X = static_cast<S64>(x0 + lo * m[0]), Y = static_cast<S64>(y0 + lo * m[2]);
    S64 n = static_cast<S64>(hi - lo);
    U8 *d = At(dst, static_cast<S64>(lo), row, P::kDst);
    if (vector != nullptr) {
      const S64 k = vector(g, d, X, Y, n);
      n -= k;
      d += k * 2;
    }
    for (; n > 0; --n, X += mx, Y += my, d += P::kDst) {
      const U8 *s = data + ((Y >> bits) * stride + (X >> bits)) * P::kSrc;
      if (kLinear) {
        BlendStore<P>(d, s, s + rowBytes, P::kSrc, gBiLin[(Y >> (bits - 3)) & 7][(X >> (bits - 3)) & 7]);
      } else if (P::kSrc == P::kDst) {
        std::memcpy(d, s, P::kSrc);  // same format: the pixel's bytes
      } else {
        P::Store(d, P::Load(s));
      }
    }
  }
}

template <class P, bool kLinear>
void Rotate(const ItlImage *src, ItlImage *dst, int scx, int scy, int dcx, int dcy, float angle) {
  S64 c = 0, s = 0;
  itlRotationFix(angle, &c, &s);
  const S64 m[4] = {c, -s, s, c};
  Affine<P, kLinear>(src, dst, scx, scy, dcx, dcy, m, 12, true);
}

S64 Fix14(float v) {
  const float f = v * 32768.0f;
  // A matrix far outside any turn or scale would overflow the conversion.
  const double t = std::trunc(std::clamp(static_cast<double>(f), -4.0e15, 4.0e15));
  return (static_cast<S64>(t) + 1) >> 1;
}

template <class P, bool kLinear>
void Transform(const ItlImage *src, ItlImage *dst, int scx, int scy, int dcx, int dcy, const float mf[4]) {
  const S64 m[4] = {Fix14(mf[0]), Fix14(mf[1]), Fix14(mf[2]), Fix14(mf[3])};
  Affine<P, kLinear>(src, dst, scx, scy, dcx, dcy, m, 14, false);
}

}  // namespace

void itlRotationFix(float angle, S64 *pC, S64 *pS) {
  // The angle in single precision: 180 degrees lands just off pi, so the
  // truncated cosine is -4,095.
  const float theta = angle * 0.017453292f;
  *pC = (static_cast<S64>(std::trunc(std::cos(static_cast<double>(theta)) * 8192)) + 1) >> 1;
  *pS = (static_cast<S64>(std::trunc(std::sin(static_cast<double>(theta)) * 8192)) + 1) >> 1;
}

namespace {

int Key(const ItlImage *src, const ItlImage *dst, int method) {
  return src->depth * 65536 + dst->depth * 256 + method;
}

bool Usable(const ItlImage *src, const ItlImage *dst) {
  return src != nullptr && dst != nullptr && src->data != nullptr && dst->data != nullptr && src->width > 0 &&
         src->height > 0 && dst->width > 0 && dst->height > 0;
}

}  // namespace

void itlInit(void) {
  for (int fy = 0; fy < 8; ++fy) {
    for (int fx = 0; fx < 8; ++fx) {
      gLT[fy][fx] = ((8 - fx) * (8 - fy) + 1) / 2;
      gRT[fy][fx] = fx * (8 - fy) / 2;
      gLB[fy][fx] = (8 - fx) * fy / 2;
      gRB[fy][fx] = (fx * fy + 1) / 2;
      gBiLin[fy][fx][0] = static_cast<U8>(gLT[fy][fx]);
      gBiLin[fy][fx][1] = static_cast<U8>(gRT[fy][fx]);
      gBiLin[fy][fx][2] = static_cast<U8>(gLB[fy][fx]);
      gBiLin[fy][fx][3] = static_cast<U8>(gRB[fy][fx]);
    }
  }
}

ItlRect *itlSetRect(ItlRect *r, int left, int top, int width, int height) {
  *r = {left, top, width, height};
  return r;
}

BOOLEAN itlRectIntersect(const ItlRect *a, const ItlRect *b, ItlRect *out) {
  const S64 l = std::max(a->left, b->left), t = std::max(a->top, b->top);
  const S64 r = std::min(S64{a->left} + a->width, S64{b->left} + b->width);
  const S64 bt = std::min(S64{a->top} + a->height, S64{b->top} + b->height);
  out->left = static_cast<int>(l);
  out->top = static_cast<int>(t);
  out->width = static_cast<int>(std::clamp<S64>(r - l, INT32_MIN, INT32_MAX));
  out->height = static_cast<int>(std::clamp<S64>(bt - t, INT32_MIN, INT32_MAX));
  return out->width >= 1 && out->height >= 1;
}

BOOLEAN itlAllocateImage(ItlImage *img, int width, int height, int depth, BOOLEAN bClear) {
  img->width = width;
  img->height = height;
  img->depth = depth;
  img->imageSize = static_cast<unsigned int>(width) * static_cast<unsigned int>(height) * static_cast<unsigned int>(depth);
  img->data = static_cast<unsigned char *>(H_MEMORY_pvMallocNoWait(img->imageSize));
  if (img->data != nullptr && bClear) std::memset(img->data, 0, img->imageSize);
  return img->data != nullptr;
}

void itlDeallocateImage(ItlImage *img) {
  if (img->data != nullptr) H_MEMORY_vFree(img->data);
  img->data = nullptr;
  img->imageSize = 0;
}

BOOLEAN itlCheckRects(const ItlImage *src, const ItlImage *dst, ItlRect *srcRect, ItlRect *dstRect) {
  if (srcRect->width < 1 || srcRect->height < 1 || dstRect->width < 1 || dstRect->height < 1) return FALSE;
  S64 sl = srcRect->left, st = srcRect->top, sw = srcRect->width, sh = srcRect->height;
  S64 dl = dstRect->left, dt = dstRect->top, dw = dstRect->width, dh = dstRect->height;
  if (!ClipAxis(sl, sw, dl, dw, src->width) || !ClipAxis(st, sh, dt, dh, src->height) ||
      !ClipAxis(dl, dw, sl, sw, dst->width) || !ClipAxis(dt, dh, st, sh, dst->height)) {
    return FALSE;
  }
  *srcRect = {static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sw), static_cast<int>(sh)};
  *dstRect = {static_cast<int>(dl), static_cast<int>(dt), static_cast<int>(dw), static_cast<int>(dh)};
  return TRUE;
}

#define ITL_COPY(name, pair, method) \
  ITL_COPY_VARIANT(name) { Copy<pair, method>(src, dst, srcRect, dstRect); }
ITL_COPY(itlCopyImage_16to16Near, P16to16, 0)
ITL_COPY(itlCopyImage_16to16Linear, P16to16, 1)
ITL_COPY(itlCopyImage_16to16, P16to16, 2)
ITL_COPY(itlCopyImage_24to16Near, P24to16, 0)
ITL_COPY(itlCopyImage_24to16Linear, P24to16, 1)
ITL_COPY(itlCopyImage_24to16, P24to16, 2)
ITL_COPY(itlCopyImage_24to24Near, P24to24, 0)
ITL_COPY(itlCopyImage_24to24Linear, P24to24, 1)
ITL_COPY(itlCopyImage_24to24, P24to24, 2)

#define ITL_ROTATE(name, pair, linear) \
  ITL_ROTATE_VARIANT(name) { Rotate<pair, linear>(src, dst, srcCx, srcCy, dstCx, dstCy, angle); }
ITL_ROTATE(itlRotateImage_16to16Near, P16to16, false)
ITL_ROTATE(itlRotateImage_16to16Linear, P16to16, true)
ITL_ROTATE(itlRotateImage_24to16Near, P24to16, false)
ITL_ROTATE(itlRotateImage_24to16Linear, P24to16, true)
ITL_ROTATE(itlRotateImage_24to24Near, P24to24, false)
ITL_ROTATE(itlRotateImage_24to24Linear, P24to24, true)

#define ITL_TRANSFORM(name, pair, linear) \
  ITL_TRANSFORM_VARIANT(name) { Transform<pair, linear>(src, dst, srcCx, srcCy, dstCx, dstCy, m); }
ITL_TRANSFORM(itlTransformImage_16to16Near, P16to16, false)
ITL_TRANSFORM(itlTransformImage_16to16Linear, P16to16, true)
ITL_TRANSFORM(itlTransformImage_24to16Near, P24to16, false)
ITL_TRANSFORM(itlTransformImage_24to16Linear, P24to16, true)
ITL_TRANSFORM(itlTransformImage_24to24Near, P24to24, false)
ITL_TRANSFORM(itlTransformImage_24to24Linear, P24to24, true)

void itlCopyImage(const ItlImage *src, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect, int method) {
  if (!Usable(src, dst)) return;
  ItlRect s = srcRect != nullptr ? *srcRect : ItlRect{0, 0, src->width, src->height};
  ItlRect d = dstRect != nullptr ? *dstRect : ItlRect{0, 0, dst->width, dst->height};
  if (s.width == d.width && s.height == d.height) method = 2;
  switch (Key(src, dst, method)) {
    case 0x20200: itlCopyImage_16to16Near(src, dst, &s, &d); break;
    case 0x20201: itlCopyImage_16to16Linear(src, dst, &s, &d); break;
    case 0x20202: itlCopyImage_16to16(src, dst, &s, &d); break;
    case 0x30200: itlCopyImage_24to16Near(src, dst, &s, &d); break;
    case 0x30201: itlCopyImage_24to16Linear(src, dst, &s, &d); break;
    case 0x30202: itlCopyImage_24to16(src, dst, &s, &d); break;
    case 0x30300: itlCopyImage_24to24Near(src, dst, &s, &d); break;
    case 0x30301: itlCopyImage_24to24Linear(src, dst, &s, &d); break;
    case 0x30302: itlCopyImage_24to24(src, dst, &s, &d); break;
    default: break;
  }
}

void itlRotateImage(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy, float angle,
                    int method) {
  if (!Usable(src, dst)) return;
  switch (Key(src, dst, method)) {
    case 0x20200: itlRotateImage_16to16Near(src, dst, srcCx, srcCy, dstCx, dstCy, angle); break;
    case 0x20201: itlRotateImage_16to16Linear(src, dst, srcCx, srcCy, dstCx, dstCy, angle); break;
    case 0x30200: itlRotateImage_24to16Near(src, dst, srcCx, srcCy, dstCx, dstCy, angle); break;
    case 0x30201: itlRotateImage_24to16Linear(src, dst, srcCx, srcCy, dstCx, dstCy, angle); break;
    case 0x30300: itlRotateImage_24to24Near(src, dst, srcCx, srcCy, dstCx, dstCy, angle); break;
    case 0x30301: itlRotateImage_24to24Linear(src, dst, srcCx, srcCy, dstCx, dstCy, angle); break;
    default: break;
  }
}

void itlTransformImage(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy,
                       const float m[4], int method) {
  if (!Usable(src, dst)) return;
  switch (Key(src, dst, method)) {
    case 0x20200: itlTransformImage_16to16Near(src, dst, srcCx, srcCy, dstCx, dstCy, m); break;
    case 0x20201: itlTransformImage_16to16Linear(src, dst, srcCx, srcCy, dstCx, dstCy, m); break;
    case 0x30200: itlTransformImage_24to16Near(src, dst, srcCx, srcCy, dstCx, dstCy, m); break;
    case 0x30201: itlTransformImage_24to16Linear(src, dst, srcCx, srcCy, dstCx, dstCy, m); break;
    case 0x30300: itlTransformImage_24to24Near(src, dst, srcCx, srcCy, dstCx, dstCy, m); break;
    case 0x30301: itlTransformImage_24to24Linear(src, dst, srcCx, srcCy, dstCx, dstCy, m); break;
    default: break;
  }
}

void itlScaleRotateImage(const ItlImage *src, ItlImage *dst, int srcCx, int srcCy, int dstCx, int dstCy,
                         float scaleX, float scaleY, float angle, int method) {
  const float theta = angle * 0.017453292f;
  const float s = std::sin(theta), c = std::cos(theta);
  const float m[4] = {c / scaleX, -s / scaleX, s / scaleY, c / scaleY};
  itlTransformImage(src, dst, srcCx, srcCy, dstCx, dstCy, m, method);
}
