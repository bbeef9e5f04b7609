// Polygon fill: scan conversion into a one-bit mask, then painting from the
// mask, with an inverse mask for what no area covered.
#include "gr_internal.h"

#include <algorithm>
#include <bit>

using namespace grlib;

namespace {

constexpr GL_BOUNDINGBOX kEmptyBox{-1, -1, -1, -1};

bool IsEmptyBox(const GL_BOUNDINGBOX& b) { return b.xmin == -1 && b.ymin == -1 && b.xmax == -1 && b.ymax == -1; }

U32* MaskRow(VSCREENPTR mask, const GL_POLYFILLCTX& pc, S64 row) {
  return mask + static_cast<size_t>(row) * static_cast<size_t>(pc.scrdim.rowsize);
}

// The part of a box that lies on the mask, as a Box (may be empty).
Box OnMask(const GL_POLYFILLCTX& pc, const GL_BOUNDINGBOX& b) {
  return Box{std::max<S64>(b.xmin, pc.scrbox.xmin), std::max<S64>(b.ymin, pc.scrbox.ymin),
             std::min<S64>(b.xmax, pc.scrbox.xmax), std::min<S64>(b.ymax, pc.scrbox.ymax)};
}

bool MaskUsable(const GL_POLYFILLCTX& pc) { return pc.vsptr != nullptr && pc.pixdim.pw > 0 && pc.pixdim.ph > 0; }

// Whole words of the rows and word columns covering a box.
template <typename F>
void ForBoxWords(const Box& b, F&& f) {
  if (b.Empty()) return;
  for (S64 r = b.r0; r <= b.r1; ++r) {
    for (S64 w = b.x0 / 32; w <= b.x1 / 32; ++w) f(r, w);
  }
}

// Inverts mask bits [left, right) of one row.
void ToggleSpan(U32* row, S64 left, S64 right) {
  if (left >= right) return;
  const S64 wl = left >> 5, wr = (right - 1) >> 5;
  const U32 ml = ~0u << (left & 31);
  const U32 mr = ~0u >> (31 - ((right - 1) & 31));
  if (wl == wr) {
    row[wl] ^= ml & mr;
    return;
  }
  row[wl] ^= ml;
  for (S64 w = wl + 1; w < wr; ++w) row[w] = ~row[w];
  row[wr] ^= mr;
}

// Sift-down of a max-heap over the four edge arrays keyed by keys[].
template <typename K>
void SiftDown(GL_EDGESTABLE* t, K* keys, S32 root, S32 n) {
  while (true) {
    S32 child = 2 * root + 1;
    if (child >= n) return;
    // Equal children: the right one is taken.
    if (child + 1 < n && keys[child + 1] >= keys[child]) ++child;
    if (keys[root] >= keys[child]) return;
    std::swap(keys[root], keys[child]);
    std::swap(t->ymax[root], t->ymax[child]);
    std::swap(t->xval[root], t->xval[child]);
    std::swap(t->invslope[root], t->invslope[child]);
    if (static_cast<const void*>(keys) != static_cast<const void*>(t->ymin)) std::swap(t->ymin[root], t->ymin[child]);
    root = child;
  }
}

template <typename K>
void SwapEdges(GL_EDGESTABLE* t, K* keys, S32 a, S32 b) {
  std::swap(keys[a], keys[b]);
  std::swap(t->ymax[a], t->ymax[b]);
  std::swap(t->xval[a], t->xval[b]);
  std::swap(t->invslope[a], t->invslope[b]);
  if (static_cast<const void*>(keys) != static_cast<const void*>(t->ymin)) std::swap(t->ymin[a], t->ymin[b]);
}

// Heap sort of n edges by ascending ymin; asks the cancel callback every 64
// steps. Returns false when cancelled.
bool SortByTopRow(GL_EDGESTABLE* t, S32 n, GL_CANCEL_CALLBACK cancel) {
  S32* keys = t->ymin;
  U32 steps = 0;
  auto tick = [&]() { return (++steps % 64 == 0) && cancel != nullptr && cancel(); };
  // Build the heap by inserting entries 1 .. n - 1 and sifting each up.
  for (S32 i = 1; i < n; ++i) {
    S32 c = i;
    while (c > 0) {
      const S32 p = (c - 1) / 2;
      if (keys[p] >= keys[c]) break;
      SwapEdges(t, keys, p, c);
      c = p;
    }
    if (tick()) return false;
  }
  for (S32 end = n - 1; end > 0; --end) {
    SwapEdges(t, keys, 0, end);
    SiftDown(t, keys, 0, end);
    if (tick()) return false;
  }
  return true;
}

// The active edges are nearly in order from one row to the next, so an
// insertion sort is the cheap way to keep them sorted by column.
void SortActiveByColumn(GL_EDGESTABLE* t, S32 n) {
  for (S32 i = 1; i < n; ++i) {
    const S64 xv = t->xval[i], sl = t->invslope[i];
    const S32 ym = t->ymax[i];
    S32 j = i - 1;
    while (j >= 0 && t->xval[j] > xv) {
      t->xval[j + 1] = t->xval[j];
      t->invslope[j + 1] = t->invslope[j];
      t->ymax[j + 1] = t->ymax[j];
      --j;
    }
    t->xval[j + 1] = xv;
    t->invslope[j + 1] = sl;
    t->ymax[j + 1] = ym;
  }
}

// Even-odd spans of one row into the mask, cut to the box `cut`; with `grow`
// the fill's box widens to what was scanned.
void ScanRow(GL_POLYFILL* f, const S64* xs, S32 count, S64 row, const Box& cut, bool grow) {
  GL_POLYFILLCTX& pc = f->polyctx;
  if (row < cut.r0 || row > cut.r1) return;
  if (grow) {
    pc.clipbox.ymin = static_cast<S32>(std::min<S64>(pc.clipbox.ymin, row));
    pc.clipbox.ymax = static_cast<S32>(std::max<S64>(pc.clipbox.ymax, row));
  }
  U32* maskRow = MaskRow(pc.vsptr, pc, row);
  for (S32 i = 0; i + 1 < count; i += 2) {
    S64 left = (xs[i] + 512) >> 10;
    S64 right = (xs[i + 1] + 512) >> 10;
    if (left > cut.x1 || right < cut.x0) continue;
    left = std::max(left, cut.x0);
    right = std::min(right, cut.x1 + 1);
    if (left >= right) continue;
    ToggleSpan(maskRow, left, right);
    if (grow) {
      pc.clipbox.xmin = static_cast<S32>(std::min<S64>(pc.clipbox.xmin, left));
      pc.clipbox.xmax = static_cast<S32>(std::max<S64>(pc.clipbox.xmax, right - 1));
    }
  }
}

void ResetCounts(GL_POLYFILL* f) {
  f->gtblnoedges = 0;
  f->gtblfirstentry = 0;
  f->atblnoedges = 0;
}

// The rows and columns an edge may touch: the polygon's box, or the whole
// mask while the box is being built.
Box ScanBox(const GL_POLYFILL* f) {
  const GL_POLYFILLCTX& pc = f->polyctx;
  if (f->status == GL_POLYFILL_USECLIP) return OnMask(pc, pc.scrbox);
  return OnMask(pc, pc.clipbox);
}

// Paints the set bits of `mask` over the rows and columns of `box` that lie
// inside the context's clip.
ERRORCODE PaintMask(GL_POLYFILL* f, VSCREENPTR mask, const GL_BOUNDINGBOX& box, GR_CONTEXT* gc, S32 colour,
                    GL_CANCEL_CALLBACK cancel) {
  const GL_POLYFILLCTX& pc = f->polyctx;
  const Box clip = ClipBox(gc);
  Box area = OnMask(pc, box);
  area.x0 = std::max(area.x0, clip.x0);
  area.x1 = std::min(area.x1, clip.x1);
  area.r0 = std::max(area.r0, clip.r0);
  area.r1 = std::min(area.r1, clip.r1);
  const GL_COLOUR saved = gc->colour;
  gr_SetColor(gc, colour);
  const bool patterned = gc->ptrnattrib.status != 0;
  auto paint = [&](S64 row, S64 s, S64 e) {
    if (patterned) {
      gf_HorLineWithPattern(gc, static_cast<S32>(s), static_cast<S32>(row), static_cast<S32>(e - s));
    } else {
      gf_HorLine(gc, static_cast<S32>(s), static_cast<S32>(row), static_cast<S32>(e - s));
    }
  };
  U32 words = 0;
  if (!area.Empty() && mask != nullptr) {
    const S64 w0 = area.x0 / 32, w1 = area.x1 / 32;
    for (S64 row = area.r0; row <= area.r1; ++row) {
      const U32* mrow = MaskRow(mask, pc, row);
      S64 runStart = -1;
      for (S64 w = w0; w <= w1; ++w) {
        U32 bits = mrow[w];
        // Only the columns of the area count, so nothing beyond the clip is painted.
        if (w == w0) bits &= ~0u << (area.x0 & 31);
        if (w == w1) bits &= ~0u >> (31 - (area.x1 & 31));
        const S64 base = w * 32;
        if (bits == ~0u) {
          if (runStart < 0) runStart = base;
        } else if (bits == 0) {
          if (runStart >= 0) {
            paint(row, runStart, base);
            runStart = -1;
          }
        } else {
          S64 bit = 0;
          while (bit < 32) {
            const U32 rest = bits >> bit;
            if (runStart >= 0) {
              const int ones = std::countr_one(rest);
              bit += ones;
              if (bit >= 32) break;
              paint(row, runStart, base + bit);
              runStart = -1;
            } else {
              if (rest == 0) break;
              bit += std::countr_zero(rest);
              runStart = base + bit;
            }
          }
        }
        if (++words % 64 == 0 && cancel != nullptr && cancel()) {
          gc->colour = saved;
          return GR_CANCELLED;
        }
      }
      if (runStart >= 0) paint(row, runStart, (w1 + 1) * 32 < area.x1 + 1 ? (w1 + 1) * 32 : area.x1 + 1);
    }
  }
  gc->colour = saved;
  return GR_OK;
}

}  // namespace

void gr_MakeHeap(GL_EDGESTABLE* table, const S32* keys, S32 n) {
  // The key array is one of the table's own arrays; the heap moves it with
  // the edges.
  S32* k = const_cast<S32*>(keys);
  for (S32 i = 1; i < n; ++i) {
    S32 c = i;
    while (c > 0) {
      const S32 p = (c - 1) / 2;
      if (k[p] >= k[c]) break;
      SwapEdges(table, k, p, c);
      c = p;
    }
  }
}

ERRORCODE gr_PolyFillInit(GL_POLYFILL_PTR fill, S32 width, S32 height, VSCREENPTR mask) {
  GL_POLYFILLCTX& pc = fill->polyctx;
  const bool usable = mask != nullptr && width > 0 && height > 0;
  const S32 w = usable ? width : 0, h = usable ? height : 0;
  pc.vsptr = usable ? mask : nullptr;
  pc.npix = 32;
  pc.pixdim = PIXELDIM{w, h};
  pc.scrdim = SCREENDIM{static_cast<S32>((S64{w} + 31) / 32), h};
  pc.nbytes = static_cast<U32>(S64{pc.scrdim.rowsize} * h * 4);
  pc.scrbox = GL_BOUNDINGBOX{0, 0, w - 1, h - 1};
  pc.clipbox = pc.scrbox;
  ResetCounts(fill);
  fill->status = GL_POLYFILL_SKIP;
  if (!usable) return GR_WARN_NOTHING_TO_FILL;
  ForBoxWords(OnMask(pc, pc.scrbox), [&](S64 r, S64 wd) { MaskRow(pc.vsptr, pc, r)[wd] = 0; });
  pc.clipbox = kEmptyBox;
  return GR_OK;
}

ERRORCODE gr_PolyFillStart(GL_POLYFILL_PTR fill, const GL_BOUNDINGBOX* box, S32 clearMode) {
  GL_POLYFILLCTX& pc = fill->polyctx;
  if (clearMode == 1 && !IsEmptyBox(pc.clipbox)) {
    if (MaskUsable(pc)) {
      ForBoxWords(OnMask(pc, pc.clipbox), [&](S64 r, S64 wd) { MaskRow(pc.vsptr, pc, r)[wd] = 0; });
    }
    pc.clipbox = kEmptyBox;
  }
  ResetCounts(fill);
  if (!MaskUsable(pc)) {
    fill->status = GL_POLYFILL_SKIP;
    return GR_OK;
  }
  if (box == nullptr) {
    pc.clipbox = GL_BOUNDINGBOX{pc.scrbox.xmax, pc.scrbox.ymax, pc.scrbox.xmin, pc.scrbox.ymin};
    fill->status = GL_POLYFILL_USECLIP;
    return GR_OK;
  }
  auto code = [&](S32 x, S32 y) {
    return (y > pc.scrbox.ymax ? 1 : 0) | (y < pc.scrbox.ymin ? 2 : 0) | (x > pc.scrbox.xmax ? 4 : 0) |
           (x < pc.scrbox.xmin ? 8 : 0);
  };
  const int c0 = code(box->xmin, box->ymin), c1 = code(box->xmax, box->ymax);
  if (c0 == 0 && c1 == 0) {
    fill->status = GL_POLYFILL_NOCLIP;
    pc.clipbox = *box;
  } else if (c0 & c1) {
    fill->status = GL_POLYFILL_SKIP;
    pc.clipbox = kEmptyBox;
  } else {
    fill->status = GL_POLYFILL_CLIPPED;
    pc.clipbox = GL_BOUNDINGBOX{
        std::clamp(box->xmin, pc.scrbox.xmin, pc.scrbox.xmax), std::clamp(box->ymin, pc.scrbox.ymin, pc.scrbox.ymax),
        std::clamp(box->xmax, pc.scrbox.xmin, pc.scrbox.xmax), std::clamp(box->ymax, pc.scrbox.ymin, pc.scrbox.ymax)};
  }
  return GR_OK;
}

ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL_PTR fill, const POINT* vertices, S32 count) {
  if (S64{fill->gtblnoedges} + count >= GL_MAX_EDGES) return GR_ERR_EDGE_TABLE_FULL;
  if (count < 2 || fill->status == GL_POLYFILL_SKIP || vertices == nullptr) return GR_OK;
  GL_EDGESTABLE& t = fill->edgestable;
  const S64 h = fill->polyctx.pixdim.ph;
  // Edges are kept to the rows that can be scanned, so vertices far off the
  // mask cost no rows; the first kept row's column is computed exactly.
  const Box scan = ScanBox(fill);
  for (S32 i = 0; i + 1 < count; ++i) {
    S64 ra = h - 1 - vertices[i].y, rb = h - 1 - vertices[i + 1].y;
    if (ra == rb) continue;
    S64 xa = vertices[i].x, xb = vertices[i + 1].x;
    if (ra > rb) {
      std::swap(ra, rb);
      std::swap(xa, xb);
    }
    const S64 slope = ((xb - xa) * 1024) / (rb - ra);
    const S64 top = std::max(ra, scan.r0);
    const S64 bottom = std::min(rb, scan.r1 + 1);
    if (top >= bottom) continue;
    const S32 e = fill->gtblnoedges++;
    t.ymin[e] = static_cast<S32>(top);
    t.ymax[e] = static_cast<S32>(bottom);
    t.xval[e] = xa * 1024 + slope * (top - ra);
    t.invslope[e] = slope;
  }
  return GR_OK;
}

ERRORCODE gr_PolyFillProcess(GL_POLYFILL_PTR fill, GL_CANCEL_CALLBACK cancel) {
  const S32 n = fill->gtblnoedges;
  if (n == 0) {
    ResetCounts(fill);
    return GR_WARN_NOTHING_TO_FILL;
  }
  GL_EDGESTABLE& t = fill->edgestable;
  if (!SortByTopRow(&t, n, cancel)) return GR_CANCELLED;
  const Box cut = ScanBox(fill);
  const bool grow = fill->status == GL_POLYFILL_USECLIP;
  S32& first = fill->gtblfirstentry;
  S32& active = fill->atblnoedges;
  first = 0;
  active = 0;
  S64 row = t.ymin[0];
  while (true) {
    while (first < n && t.ymin[first] == row) {
      t.ymax[active] = t.ymax[first];
      t.xval[active] = t.xval[first];
      t.invslope[active] = t.invslope[first];
      ++active;
      ++first;
    }
    S32 kept = 0;
    for (S32 j = 0; j < active; ++j) {
      if (t.ymax[j] == row) continue;
      t.ymax[kept] = t.ymax[j];
      t.xval[kept] = t.xval[j];
      t.invslope[kept] = t.invslope[j];
      ++kept;
    }
    active = kept;
    SortActiveByColumn(&t, active);
    ScanRow(fill, t.xval, active, row, cut, grow);
    for (S32 j = 0; j < active; ++j) t.xval[j] += t.invslope[j];
    if (cancel != nullptr && cancel()) return GR_CANCELLED;
    if (active == 0 && first == n) break;
    // A row with no edge between two parts of the area: go on at the next
    // waiting edge instead of dropping it.
    row = active == 0 ? t.ymin[first] : row + 1;
  }
  ResetCounts(fill);
  return GR_OK;
}

ERRORCODE gr_PolyFillDraw(GL_POLYFILL_PTR fill, GRCONTEXTPTR gc, S32 colour, GL_CANCEL_CALLBACK cancel) {
  const GL_BOUNDINGBOX& cb = fill->polyctx.clipbox;
  if (fill->status == GL_POLYFILL_SKIP || !MaskUsable(fill->polyctx)) return GR_WARN_NOTHING_TO_FILL;
  if (fill->status == GL_POLYFILL_USECLIP && (cb.xmin > cb.xmax || cb.ymin > cb.ymax)) {
    return GR_WARN_NOTHING_TO_FILL;
  }
  return PaintMask(fill, fill->polyctx.vsptr, cb, gc, colour, cancel);
}

ERRORCODE gr_PolyFillClearInverseMask(GL_POLYFILL_PTR fill) {
  const GL_POLYFILLCTX& pc = fill->polyctx;
  if (fill->inversefillmask == nullptr || !MaskUsable(pc)) return GR_OK;
  ForBoxWords(OnMask(pc, pc.scrbox), [&](S64 r, S64 w) { MaskRow(fill->inversefillmask, pc, r)[w] = ~0u; });
  return GR_OK;
}

ERRORCODE gr_PolyFillAddToInverseMask(GL_POLYFILL_PTR fill) {
  const GL_POLYFILLCTX& pc = fill->polyctx;
  if (fill->inversefillmask == nullptr || !MaskUsable(pc)) return GR_OK;
  ForBoxWords(OnMask(pc, pc.clipbox),
              [&](S64 r, S64 w) { MaskRow(fill->inversefillmask, pc, r)[w] &= ~MaskRow(pc.vsptr, pc, r)[w]; });
  return GR_OK;
}

ERRORCODE gr_PolyFillDrawInverseMask(GL_POLYFILL_PTR fill, GRCONTEXTPTR gc, S32 colour, GL_CANCEL_CALLBACK cancel) {
  if (fill->inversefillmask == nullptr) return GR_OK;
  if (!MaskUsable(fill->polyctx)) return GR_WARN_NOTHING_TO_FILL;
  return PaintMask(fill, fill->inversefillmask, fill->polyctx.scrbox, gc, colour, cancel);
}

void gf_HorLineWithPattern(GRCONTEXTPTR gc, S32 x, S32 row, S32 length) {
  const PATTERNATTRIB& p = gc->ptrnattrib;
  const GR_PATTERNINFO* info = p.type < GR_PATTERN_FAMILIES ? &PatternInfo[p.type] : nullptr;
  // A family that was never registered fills solid rather than reading nowhere.
  if (info == nullptr || p.ptr == nullptr || info->width <= 0 || info->height <= 0) {
    gf_HorLine(gc, x, row, length);
    return;
  }
  if (length == 0) return;
  const S64 a = length > 0 ? S64{x} : S64{x} + length + 1;
  const S64 b = length > 0 ? S64{x} + length - 1 : S64{x};
  const S64 W = info->width, H = info->height;
  const S64 rowBytes = (W + 7) / 8;
  S64 y = S64{gc->pixdim.ph} - 1 - row;
  y %= H;
  if (y < 0) y += H;
  const U8* prow = p.ptr + (H - 1 - y) * rowBytes;
  for (S64 c = a; c <= b; ++c) {
    S64 j = c % W;
    if (j < 0) j += W;
    if ((prow[j / 8] >> (j % 8)) & 1) PutPixelColour(gc, c, row, gc->colour);
  }
}
