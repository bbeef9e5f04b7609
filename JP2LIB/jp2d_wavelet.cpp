// The inverse wavelet transform of one tile-component, row by row: each level
// keeps a window of a few rows, lifted along the columns as rows arrive, and
// pulls its band rows and the low-pass rows of the next coarser level only
// when a row needs them. Memory is bounded by the tile's width, not its area,
// so large tiles fit the unit's allocator beside the other tasks.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "jp2_internal.h"

namespace {
// Rows a level keeps: the 9/7 lifting of a row reaches four rows ahead and
// reads one row behind.
constexpr U32 RING = 8;

struct Level {
  U32 w, h, dx, dy;
  U32 loaded;     // rows interleaved and lifted horizontally so far
  U32 delivered;  // rows handed to the next finer level
  U8 *rows;       // RING rows of w + 2 samples: one spare either side
  S32 stage[RING];
  U32 tag[RING];
};
}  // namespace

struct JP2_Wavelet_Decomp {
  JP2_Decomp *h;
  S32 tile, comp;
  U32 rows_delivered;
  S32 path;
  U32 sample_bytes;
  U32 width, height;  // the decoded resolution
  S32 count;          // levels synthesised
  Level *levels;      // resolution r at index r - 1
  U8 *out;            // the row handed out: the window's rows may still be read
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
constexpr bool REVERSIBLE = std::is_same_v<P, Rev16> || std::is_same_v<P, Rev32>;

template <typename P>
void synth(typename P::T *a, U32 n, U32 d) {
  if constexpr (REVERSIBLE<P>)
    synth53<P>(a, n, d);
  else
    synth97<P>(a, n, d);
}

template <typename P>
typename P::T *row_of(const Level &L, U32 y) {
  using T = typename P::T;
  return reinterpret_cast<T *>(L.rows) + U64{y % RING} * (L.w + 2) + 1;
}

// The lifting pass q (0 first) of every row of one parity: rows whose parity
// is dy take the even passes, the others the odd ones. A row is final after
// its last pass, or at once in a level of one row.
template <typename P>
S32 final_pass(const Level &L, U32 y) {
  constexpr S32 passes = REVERSIBLE<P> ? 2 : 4;
  if (L.h == 1) return -1;
  return (y & 1) == L.dy ? passes - 2 : passes - 1;
}

template <typename P>
void lift_row(typename P::T *x, const typename P::T *a, const typename P::T *b, U32 w, S32 q) {
  if constexpr (REVERSIBLE<P>) {
    if (q == 0)
      for (U32 i = 0; i < w; ++i) x[i] = P::even(x[i], a[i], b[i]);
    else
      for (U32 i = 0; i < w; ++i) x[i] = P::odd(x[i], a[i], b[i]);
  } else {
    for (U32 i = 0; i < w; ++i) x[i] = P::lift(x[i], a[i], b[i], q);
  }
}

// One band row into every second sample of row from column first; a band
// without a row (outside the decoded window, or past its end) gives zeros,
// as the row already holds.
template <typename P>
S32 put_band(JP2_Wavelet_Decomp *wd, const JP2_Resolution &res, S32 b, U32 j, typename P::T *row, U32 w, U32 first) {
  using T = typename P::T;
  const Extent be = band_extent(res, b + 1);
  if (j >= be.h || !res.buffers[b]) return JP2_OK;
  void *line = nullptr;
  S32 rc = JP2_Band_Buffer_Get_Next_Line(res.buffers[b], wd->h, &line);
  if (rc != 0 || !line) return rc;
  const T *src = static_cast<const T *>(line);
  for (U32 i = 0, x = first; i < be.w && x < w; ++i, x += 2) row[x] = src[i];
  return JP2_OK;
}

template <typename P>
S32 next_row(JP2_Wavelet_Decomp *wd, S32 r, const typename P::T **row);

// Interleaves the next row of level r from its band rows (and, for a low-pass
// row, the next row of level r - 1) and synthesises it horizontally.
template <typename P>
S32 load_row(JP2_Wavelet_Decomp *wd, S32 r) {
  using T = typename P::T;
  Level &L = wd->levels[r - 1];
  const JP2_Resolution &res = wd->h->image->tiles[wd->tile].comps[wd->comp].resolutions[r];
  const U32 y = L.loaded;
  T *row = row_of<P>(L, y);
  std::memset(row - 1, 0, (U64{L.w} + 2) * sizeof(T));
  const U32 j = y >> 1;  // the band row: rows alternate low and high from parity dy
  S32 rc = JP2_OK;
  if ((y & 1) == L.dy) {
    const T *low = nullptr;
    rc = next_row<P>(wd, r - 1, &low);
    const JP2_Resolution *coarser = &wd->h->image->tiles[wd->tile].comps[wd->comp].resolutions[0];
    const U32 w_low = r == 1 ? band_extent(*coarser, 0).w : wd->levels[r - 2].w;
    if (rc == 0 && low)
      for (U32 i = 0, x = L.dx; i < w_low && x < L.w; ++i, x += 2) row[x] = low[i];
    if (rc == 0) rc = put_band<P>(wd, res, 0, (y - L.dy) >> 1, row, L.w, 1 - L.dx);
  } else {
    rc = put_band<P>(wd, res, 1, L.dy ? j : (y - 1) >> 1, row, L.w, L.dx);
    if (rc == 0) rc = put_band<P>(wd, res, 2, L.dy ? j : (y - 1) >> 1, row, L.w, 1 - L.dx);
  }
  if (rc != 0) return rc;
  if (L.w > 0) synth<P>(row, L.w, L.dx);
  if (L.h == 1 && L.dy)
    for (U32 x = 0; x < L.w; ++x) row[x] = P::half(row[x]);
  L.tag[y % RING] = y;
  L.stage[y % RING] = -1;
  ++L.loaded;
  return JP2_OK;
}

// Brings row y of level r to lifting pass target, running first the passes
// its neighbours (mirrored at the level's ends) need.
template <typename P>
S32 ensure(JP2_Wavelet_Decomp *wd, S32 r, U32 y, S32 target) {
  Level &L = wd->levels[r - 1];
  while (L.loaded <= y) {
    S32 rc = load_row<P>(wd, r);
    if (rc != 0) return rc;
  }
  const U32 s = y % RING;
  if (L.tag[s] != y) return JP2_ERR_VALUE;  // left the window: cannot happen with RING rows
  while (L.stage[s] < target) {
    const S32 q = L.stage[s] < 0 ? ((y & 1) == L.dy ? 0 : 1) : L.stage[s] + 2;
    const U32 up = y > 0 ? y - 1 : 1;
    const U32 down = y + 1 < L.h ? y + 1 : y - 1;
    S32 rc = ensure<P>(wd, r, up, q - 1);
    if (rc == 0) rc = ensure<P>(wd, r, down, q - 1);
    if (rc != 0) return rc;
    lift_row<P>(row_of<P>(L, y), row_of<P>(L, up), row_of<P>(L, down), L.w, q);
    L.stage[s] = q;
  }
  return JP2_OK;
}

// The next row of level r, or null once the level is done; level 0 is the
// LL band. The row stays valid until the level's next row is asked for.
template <typename P>
S32 next_row(JP2_Wavelet_Decomp *wd, S32 r, const typename P::T **row) {
  *row = nullptr;
  if (r == 0) {
    JP2_Band_Buffer *ll = wd->h->image->tiles[wd->tile].comps[wd->comp].resolutions[0].buffers[0];
    void *line = nullptr;
    S32 rc = ll ? JP2_Band_Buffer_Get_Next_Line(ll, wd->h, &line) : JP2_OK;
    *row = static_cast<const typename P::T *>(line);
    return rc;
  }
  Level &L = wd->levels[r - 1];
  if (L.delivered >= L.h) return JP2_OK;
  S32 rc = ensure<P>(wd, r, L.delivered, final_pass<P>(L, L.delivered));
  if (rc != 0) return rc;
  *row = row_of<P>(L, L.delivered);
  ++L.delivered;
  return JP2_OK;
}

template <typename P>
S32 deliver(JP2_Wavelet_Decomp *wd) {
  using T = typename P::T;
  const T *src = nullptr;
  S32 rc = next_row<P>(wd, wd->count, &src);
  if (rc != 0) return rc;
  T *out = reinterpret_cast<T *>(wd->out);
  if (src)
    std::memcpy(out, src, U64{wd->width} * sizeof(T));
  else
    std::memset(out, 0, U64{wd->width} * sizeof(T));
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
  wd->count = tc.levels_decoded;
  Extent e = extent_of(tc.resolutions[tc.levels_decoded]);
  wd->width = e.w;
  wd->height = e.h;
  if ((U64{e.w} + 2) * RING * wd->sample_bytes > 0x7FFFFFF0u) return JP2_ERR_MEMORY;
  wd->out = JP2_Alloc_Array<U8>(mem, static_cast<S64>((U64{e.w} + 2) * wd->sample_bytes));
  if (!wd->out) return JP2_ERR_MEMORY;
  if (wd->count == 0) return JP2_OK;
  wd->levels = JP2_Alloc_Array<Level>(mem, wd->count);
  if (!wd->levels) return JP2_ERR_MEMORY;
  for (S32 r = 1; r <= wd->count; ++r) {
    Level &L = wd->levels[r - 1];
    Extent le = extent_of(tc.resolutions[r]);
    L = Level{le.w, le.h, le.x0 & 1, le.y0 & 1, 0, 0, nullptr, {}, {}};
    L.rows = JP2_Alloc_Array<U8>(mem, static_cast<S64>((U64{le.w} + 2) * RING * wd->sample_bytes));
    if (!L.rows) return JP2_ERR_MEMORY;
  }
  return JP2_OK;
}

S32 JP2_Wavelet_Decomp_Delete(JP2_Wavelet_Decomp **wd, JP2_Memory *mem) {
  if (!*wd) return JP2_OK;
  if ((*wd)->levels)
    for (S32 r = 0; r < (*wd)->count; ++r) JP2_Memory_Free(mem, &(*wd)->levels[r].rows);
  JP2_Memory_Free(mem, &(*wd)->levels);
  JP2_Memory_Free(mem, &(*wd)->out);
  return JP2_Memory_Free(mem, wd);
}

S32 JP2_Wavelet_Decomp_Next_Line(JP2_Wavelet_Decomp *wd, void **row) {
  if (wd->rows_delivered >= wd->height) return JP2_OK;
  S32 rc = JP2_OK;
  switch (wd->path) {
    case REV16: rc = deliver<Rev16>(wd); break;
    case REV32: rc = deliver<Rev32>(wd); break;
    case FIXED97: rc = deliver<Fixed97>(wd); break;
    default: rc = deliver<Float97>(wd); break;
  }
  if (rc != 0) return rc;
  *row = wd->out;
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
