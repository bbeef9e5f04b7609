// Helpers shared by the modules of the raster library; not for its callers.
#pragma once

#include "GRLIB/grlib.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace grlib {

// An inclusive rectangle in (column, row), 64-bit so that far-off coordinates
// can be compared without overflow. Empty when x0 > x1 or r0 > r1.
struct Box {
  S64 x0, r0, x1, r1;
  bool Empty() const { return x0 > x1 || r0 > r1; }
  bool Contains(S64 x, S64 r) const { return x >= x0 && x <= x1 && r >= r0 && r <= r1; }
};

// The surface itself; empty without a buffer.
inline Box SurfaceBox(const GR_CONTEXT* gc) {
  if (gc->vsptr == nullptr || gc->pixdim.pw <= 0 || gc->pixdim.ph <= 0 || gc->scrdim.rowsize <= 0) {
    return Box{0, 0, -1, -1};
  }
  // The row width in pixels is limited by the stride too.
  S64 w = gc->pixdim.pw;
  if (w > S64{gc->scrdim.rowsize} * 2) w = S64{gc->scrdim.rowsize} * 2;
  S64 h = gc->pixdim.ph;
  if (gc->scrdim.nrows < h) h = gc->scrdim.nrows;
  return Box{0, 0, w - 1, h - 1};
}

// The context's clip rectangle, never beyond the surface: the clip fields are
// public and a caller may have set them by hand.
inline Box ClipBox(const GR_CONTEXT* gc) {
  Box s = SurfaceBox(gc);
  Box c{gc->cliporig.px, gc->cliporig.py, gc->cliplim.px, gc->cliplim.py};
  if (c.x0 < s.x0) c.x0 = s.x0;
  if (c.r0 < s.r0) c.r0 = s.r0;
  if (c.x1 > s.x1) c.x1 = s.x1;
  if (c.r1 > s.r1) c.r1 = s.r1;
  return c;
}

inline S32 Sat32(S64 v) {
  if (v > std::numeric_limits<S32>::max()) return std::numeric_limits<S32>::max();
  if (v < std::numeric_limits<S32>::min()) return std::numeric_limits<S32>::min();
  return static_cast<S32>(v);
}

// Truncation toward zero of a double, saturated (NaN gives 0).
inline S64 TruncSat64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.0e18) return static_cast<S64>(9.0e18);
  if (v <= -9.0e18) return static_cast<S64>(-9.0e18);
  return static_cast<S64>(v);
}

inline S64 Abs64(S64 v) { return v < 0 ? -v : v; }
inline S64 Sign64(S64 v) { return (v > 0) - (v < 0); }

// The raster operation on one 16-bit half of a word.
inline void ApplyOp(U32* word, unsigned shift, U32 colour, UCHAR mode) {
  const U32 c = (colour & 0xFFFFu) << shift;
  const U32 m = 0xFFFFu << shift;
  switch (mode) {
    case GR_MODE_COPY:
      *word = (*word & ~m) | c;
      break;
    case GR_MODE_AND:
      *word &= c | ~m;
      break;
    case GR_MODE_OR:
      *word |= c;
      break;
    case GR_MODE_XOR:
      *word ^= c;
      break;
    default:
      break;
  }
}

// Pixel (x, row) with an explicit colour; the caller has clipped.
inline void PutPixelColour(GR_CONTEXT* gc, S64 x, S64 row, U32 colour) {
  U32* w = gc->vsptr + static_cast<size_t>(row) * static_cast<size_t>(gc->scrdim.rowsize) + static_cast<size_t>(x >> 1);
  ApplyOp(w, static_cast<unsigned>((x & 1) << 4), colour, gc->mode);
}

// Clip-tested pixel in the context's colour; false when it was outside.
inline bool PutClipped(GR_CONTEXT* gc, const Box& clip, S64 x, S64 row) {
  if (!clip.Contains(x, row)) return false;
  PutPixelColour(gc, x, row, gc->colour);
  return true;
}

inline U16 PaletteColour(S64 index) {
  if (gl_pucPalette == nullptr || index < 0) return 0;
  return gl_pucPalette[index];
}

// Line clipping against a box (see gf_ClipLine). Coordinates are rewritten in
// place; the result is GR_OK or GR_WARN_OUTSIDE_CLIP.
ERRORCODE ClipLineToBox(const Box& b, S64& x0, S64& r0, S64& x1, S64& r1, bool& endMoved, bool& startSwapped);

// Solid and patterned lines against an explicit clip box.
ERRORCODE SolidLine(GR_CONTEXT* gc, const Box& clip, S64 x0, S64 r0, S64 x1, S64 r1);
ERRORCODE PatternLine(GR_CONTEXT* gc, const Box& clip, S64 x0, S64 r0, S64 x1, S64 r1, BOOL clipFlag);

// Brush square at (x, row) against the context clip.
void BrushSquare(GR_CONTEXT* gc, const Box& clip, S64 x, S64 row);

}  // namespace grlib
