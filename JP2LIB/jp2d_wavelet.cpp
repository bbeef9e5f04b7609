// The inverse wavelet transform of one tile-component: the band rows are
// gathered level by level from the coarsest, interleaved and lifted in place,
// and the rows of the decoded resolution are then handed out one at a time.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "jp2_internal.h"

struct JP2_Wavelet_Decomp {
  JP2_Decomp *h;
  S32 tile, comp;
  U32 rows_delivered;
  S32 path;
  U32 sample_bytes;
  U32 width, height;  // the decoded resolution
  U8 *plane;          // width x height samples once synthesised
  U8 *work;           // the next finer level while it is built
  U8 *line;           // one column or row with its two mirrored ends
  U8 *zero;           // stands for a missing band row
  S32 done;
};

namespace {
// Samples per row of a level, and its parity, from the resolution bounds.
struct Extent {
  U32 x0, y0, w, h;
};
Extent extent_of(const JP2_Resolution &r) {
  return {r.trx0, r.try0, r.trx1 > r.trx0 ? r.trx1 - r.trx0 : 0, r.try1 > r.try0 ? r.try1 - r.try0 : 0};
}
Extent band_extent(const JP2_Resolution &r, S32 slot) {
  return {r.bx0[slot], r.by0[slot], r.bx1[slot] > r.bx0[slot] ? r.bx1[slot] - r.bx0[slot] : 0,
          r.by1[slot] > r.by0[slot] ? r.by1[slot] - r.by0[slot] : 0};
}

S32 wrap32(S64 v) { return static_cast<S32>(static_cast<U32>(static_cast<U64>(v))); }
S16 wrap16(S32 v) { return static_cast<S16>(static_cast<U16>(static_cast<U32>(v))); }

// One lifting update of sample x with neighbour sum taken from a and b, per path.
struct Rev16 {
  using T = S16;
  static T even(T x, T a, T b) { return wrap16(x - ((S32{a} + b + 2) >> 2)); }
  static T odd(T x, T a, T b) { return wrap16(x + ((S32{a} + b) >> 1)); }
  static T half(T x) { return static_cast<T>(x >> 1); }
};
struct Rev32 {
  using T = S32;
  static T even(T x, T a, T b) { return wrap32(S64{x} - ((S64{a} + b + 2) >> 2)); }
  static T odd(T x, T a, T b) { return wrap32(S64{x} + ((S64{a} + b) >> 1)); }
  static T half(T x) { return x >> 1; }
};
constexpr S32 FIXED_C[4] = {29066, 57862, -3472, -103949};  // delta, gamma, beta, alpha
constexpr float FLOAT_C[4] = {-0.44350687f, -0.8829111f, 0.052980117f, 1.5861343f};
struct Fixed97 {
  using T = S16;
  static T lift(T x, T a, T b, S32 step) {
    S32 s = S32{a} + b;
    S32 p = wrap32(S64{FIXED_C[step]} * s + 32768);
    return wrap16(x - (p >> 16));
  }
  static T half(T x) { return static_cast<T>(x >> 1); }
};
struct Float97 {
  using T = float;
  static T lift(T x, T a, T b, S32 step) {
    float p = FLOAT_C[step] * (a + b);
    return x + p;
  }
  static T half(T x) { return x * 0.5f; }
};

// Whole-sample symmetric extension of a[0..n): a[-1] = a[1], a[n] = a[n - 2].
template <typename T>
void extend(T *a, U32 n) {
  a[-1] = a[1];
  a[n] = a[n - 2];
}

// One-dimensional synthesis of a[0..n) whose first sample is low-pass when
// d is 0; a has one writable sample before and after.
template <typename P>
void synth53(typename P::T *a, U32 n, U32 d) {
  if (n == 1) {
    if (d) a[0] = P::half(a[0]);
    return;
  }
  extend(a, n);
  for (U32 i = d; i < n; i += 2) a[i] = P::even(a[i], a[S64{i} - 1], a[i + 1]);
  extend(a, n);
  for (U32 i = 1 - d; i < n; i += 2) a[i] = P::odd(a[i], a[S64{i} - 1], a[i + 1]);
}
template <typename P>
void synth97(typename P::T *a, U32 n, U32 d) {
  if (n == 1) {
    if (d) a[0] = P::half(a[0]);
    return;
  }
  for (S32 step = 0; step < 4; ++step) {
    extend(a, n);
    for (U32 i = (step % 2 == 0) ? d : 1 - d; i < n; i += 2) a[i] = P::lift(a[i], a[S64{i} - 1], a[i + 1], step);
  }
}

template <typename P>
void synth(typename P::T *a, U32 n, U32 d) {
  if constexpr (std::is_same_v<P, Rev16> || std::is_same_v<P, Rev32>)
    synth53<P>(a, n, d);
  else
    synth97<P>(a, n, d);
}

// Level k from level k + 1 (already in wd->plane, stride w_next) and the three
// bands of resolution NL - k: interleave into work, lift rows then columns.
template <typename P>
S32 build_level(JP2_Wavelet_Decomp *wd, const JP2_Tile_Component &tc, S32 r, U32 w_next) {
  using T = typename P::T;
  JP2_Resolution &res = tc.resolutions[r];
  Extent e = extent_of(res);
  U32 dx = e.x0 & 1, dy = e.y0 & 1;
  T *low = reinterpret_cast<T *>(wd->plane);
  T *out = reinterpret_cast<T *>(wd->work);
  // Low-pass samples: level k + 1.
  for (U32 y = dy; y < e.h; y += 2)
    for (U32 x = dx; x < e.w; x += 2) out[U64{y} * e.w + x] = low[U64{(y - dy) >> 1} * w_next + ((x - dx) >> 1)];
  // The three bands: HL (odd x, even y), LH (even x, odd y), HH (odd x, odd y).
  for (S32 b = 0; b < 3; ++b) {
    Extent be = band_extent(res, b + 1);
    U32 px = (b == 1) ? dx : 1 - dx;  // the first column of the band in the level
    U32 py = (b == 0) ? dy : 1 - dy;
    for (U32 j = 0; j < be.h; ++j) {
      void *row = nullptr;
      S32 rc = res.buffers[b] ? JP2_Band_Buffer_Get_Next_Line(res.buffers[b], wd->h, &row) : 0;
      if (rc != 0) return rc;
      const T *src = row ? static_cast<const T *>(row) : reinterpret_cast<const T *>(wd->zero);
      U64 y = U64{py} + 2 * U64{j};
      if (y >= e.h) continue;
      for (U32 i = 0; i < be.w; ++i) {
        U64 x = U64{px} + 2 * U64{i};
        if (x < e.w) out[y * e.w + x] = src[i];
      }
    }
  }
  T *line = reinterpret_cast<T *>(wd->line) + 1;
  for (U32 y = 0; y < e.h && e.w > 0; ++y) {
    T *row = out + U64{y} * e.w;
    std::memcpy(line, row, e.w * sizeof(T));
    synth<P>(line, e.w, dx);
    std::memcpy(row, line, e.w * sizeof(T));
  }
  for (U32 x = 0; x < e.w && e.h > 0; ++x) {
    for (U32 y = 0; y < e.h; ++y) line[y] = out[U64{y} * e.w + x];
    synth<P>(line, e.h, dy);
    for (U32 y = 0; y < e.h; ++y) out[U64{y} * e.w + x] = line[y];
  }
  std::swap(wd->plane, wd->work);
  return JP2_OK;
}

template <typename P>
S32 synthesise(JP2_Wavelet_Decomp *wd, const JP2_Tile_Component &tc) {
  using T = typename P::T;
  JP2_Resolution &r0 = tc.resolutions[0];
  Extent ll = band_extent(r0, 0);
  T *plane = reinterpret_cast<T *>(wd->plane);
  for (U32 j = 0; j < ll.h; ++j) {
    void *row = nullptr;
    S32 rc = r0.buffers[0] ? JP2_Band_Buffer_Get_Next_Line(r0.buffers[0], wd->h, &row) : 0;
    if (rc != 0) return rc;
    const T *src = row ? static_cast<const T *>(row) : reinterpret_cast<const T *>(wd->zero);
    std::memcpy(plane + U64{j} * ll.w, src, U64{ll.w} * sizeof(T));
  }
  U32 w_next = ll.w;
  for (S32 r = 1; r <= tc.levels_decoded; ++r) {
    S32 rc = build_level<P>(wd, tc, r, w_next);
    if (rc != 0) return rc;
    w_next = extent_of(tc.resolutions[r]).w;
  }
  return JP2_OK;
}

enum Path { REV16, REV32, FIXED97, FLOAT97 };
}  // namespace

S32 JP2_Wavelet_Path(const JP2_Tile_Component &tc) {
  if (tc.reversible) return tc.wide ? REV32 : REV16;
  return tc.wide ? FLOAT97 : FIXED97;
}

S32 JP2_Wavelet_Decomp_New(JP2_Wavelet_Decomp **out, JP2_Memory *mem, JP2_Decomp *h, S32 tile, S32 comp) {
  *out = JP2_Alloc_Array<JP2_Wavelet_Decomp>(mem, 1);
  JP2_Wavelet_Decomp *wd = *out;
  if (!wd) return JP2_ERR_MEMORY;
  const JP2_Tile_Component &tc = h->image->tiles[tile].comps[comp];
  wd->h = h;
  wd->tile = tile;
  wd->comp = comp;
  wd->path = JP2_Wavelet_Path(tc);
  wd->sample_bytes = tc.wide ? 4 : 2;
  Extent e = extent_of(tc.resolutions[tc.levels_decoded]);
  wd->width = e.w;
  wd->height = e.h;
  // The largest of the levels is the decoded one; bands are never wider.
  U64 longest = std::max<U64>(e.w, e.h);
  for (S32 r = 0; r <= tc.levels_decoded; ++r)
    for (S32 s = 0; s < 4; ++s) longest = std::max<U64>(longest, band_extent(tc.resolutions[r], s).w);
  U64 plane = std::max<U64>(U64{e.w} * e.h, 1) * wd->sample_bytes;
  if (plane > 0x7FFFFFF0u || longest > 0x7FFFFFF0u / 8) return JP2_ERR_MEMORY;
  wd->plane = JP2_Alloc_Array<U8>(mem, static_cast<S64>(plane));
  wd->work = tc.levels_decoded > 0 ? JP2_Alloc_Array<U8>(mem, static_cast<S64>(plane)) : nullptr;
  wd->line = JP2_Alloc_Array<U8>(mem, static_cast<S64>((longest + 2) * wd->sample_bytes));
  wd->zero = JP2_Alloc_Array<U8>(mem, static_cast<S64>((longest + 2) * wd->sample_bytes));
  if (!wd->plane || (tc.levels_decoded > 0 && !wd->work) || !wd->line || !wd->zero) return JP2_ERR_MEMORY;
  return JP2_OK;
}

S32 JP2_Wavelet_Decomp_Delete(JP2_Wavelet_Decomp **wd, JP2_Memory *mem) {
  if (!*wd) return JP2_OK;
  JP2_Memory_Free(mem, &(*wd)->plane);
  JP2_Memory_Free(mem, &(*wd)->work);
  JP2_Memory_Free(mem, &(*wd)->line);
  JP2_Memory_Free(mem, &(*wd)->zero);
  return JP2_Memory_Free(mem, wd);
}

S32 JP2_Wavelet_Decomp_Next_Line(JP2_Wavelet_Decomp *wd, void **row) {
  if (wd->rows_delivered >= wd->height) return JP2_OK;
  const JP2_Tile_Component &tc = wd->h->image->tiles[wd->tile].comps[wd->comp];
  if (!wd->done) {
    S32 rc = JP2_OK;
    switch (wd->path) {
      case REV16: rc = synthesise<Rev16>(wd, tc); break;
      case REV32: rc = synthesise<Rev32>(wd, tc); break;
      case FIXED97: rc = synthesise<Fixed97>(wd, tc); break;
      default: rc = synthesise<Float97>(wd, tc); break;
    }
    if (rc != 0) return rc;
    wd->done = 1;
    // Only the finished plane is read from here on.
    JP2_Memory_Free(wd->h->mem, &wd->work);
  }
  *row = wd->plane + U64{wd->rows_delivered} * wd->width * wd->sample_bytes;
  ++wd->rows_delivered;
  return JP2_OK;
}

U32 JP2_Wavelet_Decomp_Width(const JP2_Wavelet_Decomp *wd) { return wd->width; }

// The lifting on its own, for checks of the arithmetic: a[0..n) in place,
// with one writable sample on either side.
void JP2_Wavelet_Synthesis_1D(void *a, U32 n, U32 d, S32 path) {
  switch (path) {
    case REV16: synth<Rev16>(static_cast<S16 *>(a), n, d); break;
    case REV32: synth<Rev32>(static_cast<S32 *>(a), n, d); break;
    case FIXED97: synth<Fixed97>(static_cast<S16 *>(a), n, d); break;
    default: synth<Float97>(static_cast<float *>(a), n, d); break;
  }
}
