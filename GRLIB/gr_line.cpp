// Straight lines: solid, patterned and brush lines, points, spans and the
// direct line writer.
#include "gr_internal.h"

#include <algorithm>
#include <utility>

using namespace grlib;

namespace {

// Crossing of the line through (x0, r0)-(x1, r1) with a row or a column,
// truncated toward zero.
S64 ColumnAtRow(S64 x0, S64 r0, S64 x1, S64 r1, S64 row) {
  // The product of two coordinate differences can exceed 64 bits, so the work is done in double.
  // The rows r0 and r1 must differ; ClipLineToBox deals with axis-aligned lines first. The line
  // (0, 0)-(10, 4) crosses row 2 at column 5.
  const double x = static_cast<double>(x0) +
                   static_cast<double>(x1 - x0) * static_cast<double>(row - r0) / static_cast<double>(r1 - r0);
  return TruncSat64(x);
}

S64 RowAtColumn(S64 x0, S64 r0, S64 x1, S64 r1, S64 col) {
  // The same calculation with the axes exchanged; here x0 and x1 must differ.
  const double r = static_cast<double>(r0) +
                   static_cast<double>(r1 - r0) * static_cast<double>(col - x0) / static_cast<double>(x1 - x0);
  return TruncSat64(r);
}

bool SameOutsideSide(const Box& b, S64 x0, S64 r0, S64 x1, S64 r1) {
  // Two ends beyond the same border rule out any crossing. The reverse does not hold: a line
  // passing a corner gets through this test and is only rejected when no crossing is found.
  return (x0 < b.x0 && x1 < b.x0) || (x0 > b.x1 && x1 > b.x1) || (r0 < b.r0 && r1 < b.r0) || (r0 > b.r1 && r1 > b.r1);
}

bool PatternSelectsStyle(const GR_CONTEXT* gc, PTTRNTABLENDX style) {
  // The special styles exist only in family 0; the same index in another family is an ordinary
  // pattern.
  return gc->ptrnattrib.type == 0 && gc->ptrnattrib.index == style;
}

// Bresenham walk with the library's tie rule (a tie steps the minor axis),
// able to jump to any step: after t steps the minor axis has moved
// floor((2 t minor + major) / (2 major)) times.
struct Walk {
  S64 major, minor;  // absolute deltas, major >= minor, major > 0
  S64 MinorSteps(S64 t) const {
    // Twice t times minor can need more than 64 bits for far-off coordinates. With major 5 and
    // minor 2, t = 1, 2, 3, 4 gives 0, 1, 1, 2 minor steps, the same as the error-term loops in
    // SolidLine.
    const __int128 num = static_cast<__int128>(2) * t * minor + major;
    return static_cast<S64>(num / (static_cast<__int128>(2) * major));
  }
};

}  // namespace

namespace grlib {

// Handles three cases: both ends inside, one inside, none inside. The coordinates are changed only
// when the result is GR_OK. Lines exclude their end pixel, so endMoved tells the caller to draw
// the new end itself, and startSwapped tells it to skip the first pixel, which is the original
// end.
ERRORCODE ClipLineToBox(const Box& b, S64& x0, S64& r0, S64& x1, S64& r1, bool& endMoved, bool& startSwapped) {
  endMoved = false;
  startSwapped = false;
  const bool in0 = b.Contains(x0, r0);
  const bool in1 = b.Contains(x1, r1);
  if (in0 && in1) return GR_OK;
  if (b.Empty()) return GR_WARN_OUTSIDE_CLIP;

  if (in0 != in1) {
    endMoved = true;
    if (x0 == x1 || r0 == r1) {
      // Axis-aligned: keep the inside part; when the start was the outside
      // end, run from the old end (its pixel excluded) back to the border.
      const bool vertical = x0 == x1;
      // The references pick the axis along which the line runs, so one piece of code serves
      // horizontal and vertical lines.
      S64& a0 = vertical ? r0 : x0;
      S64& a1 = vertical ? r1 : x1;
      const S64 lo = vertical ? b.r0 : b.x0;
      const S64 hi = vertical ? b.r1 : b.x1;
      if (!in0) {
        const S64 border = a0 < lo ? lo : hi;
        // Only the original end pixel lies inside, and that one is never part of the line.
        if (a1 == border) return GR_WARN_OUTSIDE_CLIP;
        const S64 towardStart = a0 < a1 ? -1 : 1;
        // With columns 0 to 99, a line from -20 to 50 becomes 49 to 0: column 50 stays undrawn as
        // the excluded end, and column 0 is added through endMoved.
        const S64 newStart = a1 + towardStart;
        a0 = newStart;
        a1 = border;
      } else {
        a1 = a1 < lo ? lo : hi;
      }
      return GR_OK;
    }
    const S64 ox = in0 ? x1 : x0;
    const S64 orow = in0 ? r1 : r0;
    bool found = false;
    S64 cx = 0, cr = 0;
    // The row border is tried first and the column border only if that crossing misses the box.
    // For a box of 0 to 9 both ways and the line (5, 5)-(25, 15), row 9 is met at column 13,
    // outside, so column 9 is used and gives row 7.
    if (orow < b.r0 || orow > b.r1) {
      cr = orow < b.r0 ? b.r0 : b.r1;
      cx = ColumnAtRow(x0, r0, x1, r1, cr);
      found = cx >= b.x0 && cx <= b.x1;
    }
    if (!found && (ox < b.x0 || ox > b.x1)) {
      cx = ox < b.x0 ? b.x0 : b.x1;
      cr = RowAtColumn(x0, r0, x1, r1, cx);
      found = cr >= b.r0 && cr <= b.r1;
    }
    if (!found) return GR_WARN_OUTSIDE_CLIP;
    // The drawing loops need an inside start, so the inside end takes that place and the line runs
    // backwards to the border.
    if (!in0) {
      startSwapped = true;
      x0 = x1;
      r0 = r1;
    }
    x1 = cx;
    r1 = cr;
    return GR_OK;
  }

  if (SameOutsideSide(b, x0, r0, x1, r1)) return GR_WARN_OUTSIDE_CLIP;
  endMoved = true;
  // Both ends are outside but on different sides, so an axis-aligned line spans the whole box. The
  // new ends run in increasing order whatever the original direction was.
  if (x0 == x1) {
    r0 = b.r0;
    r1 = b.r1;
    return GR_OK;
  }
  if (r0 == r1) {
    x0 = b.x0;
    x1 = b.x1;
    return GR_OK;
  }
  S64 px[4], pr[4];
  int n = 0;
  // Gathers the distinct border crossings that lie in the box. It is called four times, so the
  // arrays cannot overflow.
  auto consider = [&](S64 x, S64 r) {
    if (!b.Contains(x, r)) return;
    // A line through a corner meets two borders in one point: count it once.
    for (int i = 0; i < n; ++i) {
      if (px[i] == x && pr[i] == r) return;
    }
    px[n] = x;
    pr[n] = r;
    ++n;
  };
  consider(ColumnAtRow(x0, r0, x1, r1, b.r0), b.r0);
  consider(ColumnAtRow(x0, r0, x1, r1, b.r1), b.r1);
  consider(b.x0, RowAtColumn(x0, r0, x1, r1, b.x0));
  consider(b.x1, RowAtColumn(x0, r0, x1, r1, b.x1));
  if (n == 0) return GR_WARN_OUTSIDE_CLIP;
  x0 = px[0];
  r0 = pr[0];
  // A line that touches the box in one point gets equal ends; the callers then draw just that
  // pixel because endMoved is set.
  x1 = px[n >= 2 ? 1 : 0];
  r1 = pr[n >= 2 ? 1 : 0];
  return GR_OK;
}

ERRORCODE SolidLine(GR_CONTEXT* gc, const Box& clip, S64 x0, S64 r0, S64 x1, S64 r1) {
  // A line of at most one step per axis is just its start pixel. This also lets a zero-length line
  // leave a dot, which the exclusive end would otherwise prevent.
  if (Abs64(x1 - x0) <= 1 && Abs64(r1 - r0) <= 1) {
    return PutClipped(gc, clip, x0, r0) ? GR_OK : GR_WARN_OUTSIDE_CLIP;
  }
  bool endMoved = false, swapped = false;
  const ERRORCODE rc = ClipLineToBox(clip, x0, r0, x1, r1, endMoved, swapped);
  if (rc != GR_OK) return rc;
  const U32 colour = gc->colour;
  const S64 dx = Abs64(x1 - x0), dy = Abs64(r1 - r0);
  const S64 sx = Sign64(x1 - x0), sy = Sign64(r1 - r0);
  if (dx == 0) {
    // The signed difference gives direction and count together, and leaves the end pixel out.
    gf_VertLine(gc, static_cast<S32>(x0), static_cast<S32>(r0), static_cast<S32>(r1 - r0));
  } else if (dy == 0) {
    gf_HorLine(gc, static_cast<S32>(x0), static_cast<S32>(r0), static_cast<S32>(x1 - x0));
  } else if (dx == dy) {
    S64 x = x0, r = r0;
    // After a swap the start is the original end of the line, which stays undrawn.
    if (!swapped) PutPixelColour(gc, x, r, colour);
    for (x += sx, r += sy; x != x1; x += sx, r += sy) PutPixelColour(gc, x, r, colour);
  } else {
    const bool xMajor = dy < dx;
    const S64 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    S64 x = x0, r = r0;
    if (!swapped) PutPixelColour(gc, x, r, colour);
    // The sign of e decides when the minor axis moves, and a tie at 0 moves it. For major 5 and
    // minor 2, e runs -1, 3, -3, 1, so the minor axis steps at i = 2 and i = 4.
    S64 e = 2 * minor - major;
    for (S64 i = 1; i < major; ++i) {
      if (xMajor) {
        x += sx;
        if (e >= 0) {
          r += sy;
          e += 2 * (minor - major);
        } else {
          e += 2 * minor;
        }
      } else {
        r += sy;
        if (e >= 0) {
          x += sx;
          e += 2 * (minor - major);
        } else {
          e += 2 * minor;
        }
      }
      PutPixelColour(gc, x, r, colour);
    }
  }
  // A moved end is a border pixel from the middle of the original line, so it has to be drawn
  // although ends are normally excluded.
  if (endMoved) PutPixelColour(gc, x1, r1, colour);
  return GR_OK;
}

ERRORCODE PatternLine(GR_CONTEXT* gc, const Box& clip, S64 x0, S64 r0, S64 x1, S64 r1, BOOL clipFlag) {
  // These two styles have their own routines and must branch off before any clipping, as they take
  // the original ends.
  if (PatternSelectsStyle(gc, GR_PATTERN_TICK_LINE)) {
    return gf_DrawCrossLine(gc, Sat32(x0), Sat32(r0), Sat32(x1), Sat32(r1), clipFlag);
  }
  if (PatternSelectsStyle(gc, GR_PATTERN_WAVY_LINE)) {
    return gf_DrawUndulatedLine(gc, Sat32(x0), Sat32(r0), Sat32(x1), Sat32(r1));
  }
  if (Abs64(x1 - x0) <= 1 && Abs64(r1 - r0) <= 1) {
    // The pattern is advanced before the clip test, so it moves on even if the pixel is outside.
    if (gf_CheckPattern(gc) && PutClipped(gc, clip, x0, r0)) return GR_OK;
    return GR_WARN_OUTSIDE_CLIP;
  }
  bool endMoved = false, swapped = false;
  // The pattern starts counting at the clipped start; the parts cut off use up no pattern bits.
  const ERRORCODE rc = ClipLineToBox(clip, x0, r0, x1, r1, endMoved, swapped);
  if (rc != GR_OK) return rc;
  const U32 colour = gc->colour;
  const S64 dx = Abs64(x1 - x0), dy = Abs64(r1 - r0);
  const S64 sx = Sign64(x1 - x0), sy = Sign64(r1 - r0);
  auto plot = [&](S64 x, S64 r) {
    // The check runs once per pixel visited, clear bits included, because the call itself advances
    // the pattern.
    if (gf_CheckPattern(gc)) PutPixelColour(gc, x, r, colour);
  };
  if (dx == 0 || dy == 0) {
    // One of sx and sy is 0 here, so a single loop walks either axis; equal ends draw nothing.
    for (S64 x = x0, r = r0; x != x1 || r != r1; x += sx, r += sy) plot(x, r);
  } else if (dx == dy) {
    S64 x = x0, r = r0;
    if (!swapped) plot(x, r);
    for (x += sx, r += sy; x != x1; x += sx, r += sy) plot(x, r);
  } else {
    const bool xMajor = dy < dx;
    const S64 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    S64 x = x0, r = r0;
    if (!swapped) plot(x, r);
    S64 e = 2 * minor - major;
    for (S64 i = 1; i < major; ++i) {
      if (xMajor) {
        x += sx;
        if (e >= 0) {
          r += sy;
          e += 2 * (minor - major);
        } else {
          e += 2 * minor;
        }
      } else {
        r += sy;
        if (e >= 0) {
          x += sx;
          e += 2 * (minor - major);
        } else {
          e += 2 * minor;
        }
      }
      plot(x, r);
    }
  }
  // The border pixel is drawn without consulting the pattern, so it appears even where a gap would
  // fall.
  if (endMoved) PutPixelColour(gc, x1, r1, colour);
  return GR_OK;
}

void BrushSquare(GR_CONTEXT* gc, const Box& clip, S64 x, S64 row) {
  const S64 k = S64{gc->PixelSize} - 1;
  // Clamping the square to the clip before looping means no pixel needs its own test; a square
  // wholly outside leaves an empty range.
  const S64 c0 = std::max(x - k, clip.x0), c1 = std::min(x + k, clip.x1);
  const S64 q0 = std::max(row - k, clip.r0), q1 = std::min(row + k, clip.r1);
  for (S64 r = q0; r <= q1; ++r) {
    for (S64 c = c0; c <= c1; ++c) PutPixelColour(gc, c, r, gc->colour);
  }
}

}  // namespace grlib

namespace {

// The leading edge of the brush square after a one-pixel step; returns the
// number of pixels painted.
S64 BrushStep(GR_CONTEXT* gc, const Box& clip, S64 x, S64 row, S64 sx, S64 sy) {
  const S64 k = S64{gc->PixelSize} - 1;
  S64 painted = 0;
  // At the pen position, where a line begins, the whole square is painted. Later positions need
  // only their leading edge, since the rest was covered by the step before.
  if (x == gc->cp.px && row == gc->cp.py) {
    const S64 c0 = std::max(x - k, clip.x0), c1 = std::min(x + k, clip.x1);
    const S64 q0 = std::max(row - k, clip.r0), q1 = std::min(row + k, clip.r1);
    if (c0 <= c1 && q0 <= q1) {
      BrushSquare(gc, clip, x, row);
      painted = (c1 - c0 + 1) * (q1 - q0 + 1);
    }
    return painted;
  }
  if (sx != 0) {
    // For size 3 and a step to the right this is column x + 2, the only column not yet covered.
    const S64 c = x + k * sx;
    if (c >= clip.x0 && c <= clip.x1) {
      for (S64 r = std::max(row - k, clip.r0); r <= std::min(row + k, clip.r1); ++r) {
        PutPixelColour(gc, c, r, gc->colour);
        ++painted;
      }
    }
  }
  // A diagonal step paints a column and a row, so the shared corner is written and counted twice.
  // gf_DrawBrushLine only asks whether the total is above zero.
  if (sy != 0) {
    const S64 r = row + k * sy;
    if (r >= clip.r0 && r <= clip.r1) {
      for (S64 c = std::max(x - k, clip.x0); c <= std::min(x + k, clip.x1); ++c) {
        PutPixelColour(gc, c, r, gc->colour);
        ++painted;
      }
    }
  }
  return painted;
}

}  // namespace

void gf_PutBrushPixel(GRCONTEXTPTR gc, S32 x, S32 row, S32 sx, S32 sy) { BrushStep(gc, ClipBox(gc), x, row, sx, sy); }

S32 gf_CheckPattern(GRCONTEXTPTR gc) {
  PATTERNATTRIB& p = gc->ptrnattrib;
  // With the pattern off, every pixel is drawn and the position does not move.
  if (!p.status) return 1;
  // A family that was never registered draws solid instead of reading nowhere.
  if (p.type >= GR_PATTERN_FAMILIES || p.ptr == nullptr) return 1;
  const S32 length = PatternInfo[p.type].bytesPerPattern;
  if (length <= 0) return 1;
  const U8 zx = p.zx == 0 ? 1 : p.zx;
  // Each bit serves zx pixels, and the position moves on only when this counter wraps to 0.
  p.zxcounter = static_cast<U8>((p.zxcounter + 1) % zx);
  if (p.zxcounter == 0) {
    // Bits are taken from the lowest upwards, then the next byte, and start over after the last
    // one. The step comes before the read, so at zoom 1 the first pixel after a reset tests bit 1
    // and bit 0 comes last in the round.
    p.curbit = static_cast<U8>((p.curbit + 1) % 8);
    if (p.curbit == 0) {
      p.curbyte = static_cast<U8>(p.curbyte + 1);
      if (p.curbyte >= length) p.curbyte = 0;
    }
  }
  return (p.ptr[p.curbyte] >> p.curbit) & 1;
}

void gf_ResetPattern(GRCONTEXTPTR gc) {
  gc->ptrnattrib.curbyte = 0;
  gc->ptrnattrib.curbit = 0;
  gc->ptrnattrib.zxcounter = 0;
  gc->ptrnattrib.zycounter = 0;
}

void gf_HorLine(GRCONTEXTPTR gc, S32 x, S32 row, S32 length) {
  if (length == 0) return;
  // Turns the signed length into an inclusive range that contains x: x = 10 with length -4 covers
  // columns 7 to 10, with length 4 columns 10 to 13. Nothing is clipped here, so the range must
  // already lie on the surface.
  S64 a = length > 0 ? S64{x} : S64{x} + length + 1;
  S64 b = length > 0 ? S64{x} + length - 1 : S64{x};
  const UCHAR mode = gc->mode;
  // Unknown modes leave here, so the default branch of the switch below can only mean XOR.
  if (mode != GR_MODE_COPY && mode != GR_MODE_AND && mode != GR_MODE_OR && mode != GR_MODE_XOR) return;
  U32* rowp = gc->vsptr + static_cast<size_t>(row) * static_cast<size_t>(gc->scrdim.rowsize);
  const U32 c = gc->colour & 0xFFFFu;
  // Half-filled words at either end are written separately so that the neighbouring pixel
  // survives. For columns 7 to 10, column 7 is the upper half of word 3, column 10 the lower half
  // of word 5, and word 4 is filled whole.
  if (a & 1) {
    ApplyOp(rowp + (a >> 1), 16, c, mode);
    ++a;
  }
  if (a <= b && !(b & 1)) {
    ApplyOp(rowp + (b >> 1), 0, c, mode);
    --b;
  }
  if (a > b) return;
  U32* w = rowp + (a >> 1);
  // At this point a is even and b is odd, so the range covers whole words and end is one past the
  // last.
  U32* const end = rowp + (b >> 1) + 1;
  const U32 cc = c | (c << 16);
  switch (mode) {
    case GR_MODE_COPY:
      // Black and white are the common fills; the word store is the same.
      std::fill(w, end, cc);
      break;
    case GR_MODE_AND:
      for (; w != end; ++w) *w &= cc;
      break;
    case GR_MODE_OR:
      for (; w != end; ++w) *w |= cc;
      break;
    default:
      for (; w != end; ++w) *w ^= cc;
      break;
  }
}

void gf_VertLine(GRCONTEXTPTR gc, S32 x, S32 row, S32 length) {
  if (length == 0) return;
  // Same signed length rule as gf_HorLine: the start row is included, and the rows run upwards
  // when length is negative.
  const S64 a = length > 0 ? S64{row} : S64{row} + length + 1;
  const S64 b = length > 0 ? S64{row} + length - 1 : S64{row};
  for (S64 r = a; r <= b; ++r) PutPixelColour(gc, x, r, gc->colour);
}

ERRORCODE gf_ClipLine(GRCONTEXTPTR gc, S32* x0, S32* row0, S32* x1, S32* row1, BOOL* endMoved, BOOL* startSwapped) {
  S64 a = *x0, b = *row0, c = *x1, d = *row1;
  bool em = false, sw = false;
  // The work is done on 64-bit copies; when the line is rejected the caller gets its own
  // coordinates back.
  const ERRORCODE rc = ClipLineToBox(ClipBox(gc), a, b, c, d, em, sw);
  *x0 = Sat32(a);
  *row0 = Sat32(b);
  *x1 = Sat32(c);
  *row1 = Sat32(d);
  *endMoved = em;
  *startSwapped = sw;
  return rc;
}

// Without a clip flag the caller vouches for the line, but it is still kept on
// the surface so that a wrong promise cannot write outside the buffer.
static Box LineBox(GRCONTEXTPTR gc, BOOL clip) { return clip ? ClipBox(gc) : SurfaceBox(gc); }

ERRORCODE gf_DrawSolidLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1, BOOL clip) {
  // The pen goes to the requested end, not the clipped one, and does so even if nothing is drawn,
  // so that the next line starts where this one was meant to stop.
  gc->cp = PIXELPOS{x1, row1};
  return SolidLine(gc, LineBox(gc, clip), x0, row0, x1, row1);
}

ERRORCODE gf_DrawPttrnLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1, BOOL clip) {
  // The pen moves for the wavy and tick styles too, so that their polylines
  // and arcs join up like every other line's.
  gc->cp = PIXELPOS{x1, row1};
  return PatternLine(gc, LineBox(gc, clip), x0, row0, x1, row1, clip);
}

ERRORCODE gf_DrawBrushLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1) {
  // Without this return walk.major would be 0 and MinorSteps would divide by zero.
  if (x0 == x1 && row0 == row1) return GR_OK;
  const Box clip = ClipBox(gc);
  const S64 dx = Abs64(S64{x1} - x0), dy = Abs64(S64{row1} - row0);
  const S64 sx = Sign64(S64{x1} - x0), sy = Sign64(S64{row1} - row0);
  const bool xMajor = dy <= dx;
  const Walk walk{xMajor ? dx : dy, xMajor ? dy : dx};
  const S64 k = S64{gc->PixelSize} - 1;
  // Positions whose square lies wholly before or beyond the clip along the
  // major axis paint nothing; the walk jumps over them.
  const S64 a0 = xMajor ? x0 : row0;
  const S64 s = xMajor ? sx : sy;
  // The clip is widened by k because a square centred up to k pixels outside still reaches in.
  const S64 lo = (xMajor ? clip.x0 : clip.r0) - k, hi = (xMajor ? clip.x1 : clip.r1) + k;
  // Stopping at major - 1 leaves the end position out, as with the other lines.
  S64 tFirst = 0, tLast = walk.major - 1;
  if (s > 0) {
    // Starting at column -1000 with the clip at 0 and size 3, lo is -2 and the walk begins at t =
    // 998, where the leading edge first touches column 0.
    tFirst = std::max<S64>(tFirst, lo - a0);
    tLast = std::min<S64>(tLast, hi - a0);
  } else {
    tFirst = std::max<S64>(tFirst, a0 - hi);
    tLast = std::min<S64>(tLast, a0 - lo);
  }
  S64 painted = 0;
  if (!clip.Empty()) {
    // The count just before the first visited step is needed, or the jump itself would look like a
    // minor step.
    S64 prevMinor = tFirst > 0 ? walk.MinorSteps(tFirst - 1) : 0;
    for (S64 t = tFirst; t <= tLast; ++t) {
      const S64 m = walk.MinorSteps(t);
      const bool minorStep = t > 0 && m != prevMinor;
      prevMinor = m;
      const S64 majorPos = a0 + s * t;
      const S64 minorPos = (xMajor ? row0 : x0) + (xMajor ? sy : sx) * m;
      const S64 x = xMajor ? majorPos : minorPos;
      const S64 r = xMajor ? minorPos : majorPos;
      // Both steps are 0 at t = 0, so BrushStep paints there only if the position is the pen's.
      const S64 stepX = t == 0 ? 0 : (xMajor ? sx : (minorStep ? sx : 0));
      const S64 stepY = t == 0 ? 0 : (xMajor ? (minorStep ? sy : 0) : sy);
      painted += BrushStep(gc, clip, x, r, stepX, stepY);
    }
  }
  // The pen moves only after the walk, because BrushStep compares each position with it to find
  // the start.
  gc->cp = PIXELPOS{x1, row1};
  return painted > 0 ? GR_OK : GR_WARN_OUTSIDE_CLIP;
}

ERRORCODE gf_DrawAbsLine(GRCONTEXTPTR gc, S32 x, S32 row) {
  const S32 x0 = gc->cp.px, r0 = gc->cp.py;
  if (gc->DrTool == BRUSH && gc->PixelSize > 1) {
    // An active pattern takes precedence over the brush, here as in the other line entry points.
    if (gc->ptrnattrib.status) return gf_DrawPttrnLine(gc, x0, r0, x, row, 1);
    return gf_DrawBrushLine(gc, x0, r0, x, row);
  }
  if (gc->ptrnattrib.status) return gf_DrawPttrnLine(gc, x0, r0, x, row, 1);
  return gf_DrawSolidLine(gc, x0, r0, x, row, 1);
}

ERRORCODE gf_DrawRelLine(GRCONTEXTPTR gc, S32 dx, S32 drow) {
  return gf_DrawAbsLine(gc, Sat32(S64{gc->cp.px} + dx), Sat32(S64{gc->cp.py} + drow));
}

ERRORCODE gr_DrawAbsLine(GRCONTEXTPTR gc, S32 x, S32 y) {
  return gf_DrawAbsLine(gc, x, Sat32(S64{gc->pixdim.ph} - 1 - y));
}

// Logic y runs opposite to rows. The negation is done in 64 bits because the smallest S32 has no
// positive counterpart.
ERRORCODE gr_DrawRelLine(GRCONTEXTPTR gc, S32 dx, S32 dy) { return gf_DrawRelLine(gc, dx, Sat32(-S64{dy})); }

ERRORCODE gr_ClipAndDrawAbsLine(GRCONTEXTPTR gc, S32 x, S32 y, BOOL clip) {
  const S32 row = Sat32(S64{gc->pixdim.ph} - 1 - y);
  const S32 x0 = gc->cp.px, r0 = gc->cp.py;
  if (gc->ptrnattrib.status) return gf_DrawPttrnLine(gc, x0, r0, x, row, clip);
  // The brush always uses the context's clip, whatever the flag says; for the other two kinds a
  // zero flag leaves only the surface as the limit.
  if (gc->DrTool == BRUSH && gc->PixelSize > 1) return gf_DrawBrushLine(gc, x0, r0, x, row);
  return gf_DrawSolidLine(gc, x0, r0, x, row, clip);
}

ERRORCODE gr_SetPixel(GRCONTEXTPTR gc, S32 x, S32 y) {
  gc->cp = PIXELPOS{x, Sat32(S64{gc->pixdim.ph} - 1 - y)};
  const Box clip = ClipBox(gc);
  // This return comes before the pattern check, so a pixel outside does not advance the pattern.
  if (!clip.Contains(gc->cp.px, gc->cp.py)) return GR_WARN_OUTSIDE_CLIP;
  if (gc->ptrnattrib.status && !gf_CheckPattern(gc)) return GR_OK;
  if (gc->DrTool == BRUSH && gc->PixelSize > 1) {
    // Only the centre had to be inside the clip; the square is trimmed to it.
    BrushSquare(gc, clip, gc->cp.px, gc->cp.py);
  } else {
    PutPixelColour(gc, gc->cp.px, gc->cp.py, gc->colour);
  }
  return GR_OK;
}

// Takes both ends from the caller and ignores pen, pattern and brush. The ends are clipped in
// floating point, then rounded and walked.
ERRORCODE gr_SmartDrawLine(GRCONTEXTPTR gc, BOOL clip, S32 x0, S32 y0, S32 x1, S32 y1) {
  const Box b = LineBox(gc, clip);
  if (b.Empty()) return GR_WARN_OUTSIDE_CLIP;
  const S64 h = gc->pixdim.ph;
  double fx0 = x0, fr0 = static_cast<double>(h - 1 - y0);
  double fx1 = x1, fr1 = static_cast<double>(h - 1 - y1);
  auto rowCode = [&](double r) {
    // Each border has its own bit: 1 past the last row, 2 before the first, 4 past the last
    // column, 8 before the first. A code of 0 means inside.
    return (r > static_cast<double>(b.r1) ? 1 : 0) | (r < static_cast<double>(b.r0) ? 2 : 0);
  };
  auto colCode = [&](double x) {
    return (x > static_cast<double>(b.x1) ? 4 : 0) | (x < static_cast<double>(b.x0) ? 8 : 0);
  };
  int code0 = rowCode(fr0) | colCode(fx0);
  int code1 = rowCode(fr1) | colCode(fx1);
  // Each pass puts one end on a border, so a few passes always settle it.
  for (int pass = 0; pass < 8 && (code0 | code1) != 0; ++pass) {
    // A shared bit puts both ends beyond the same border. Rejecting that here also keeps the
    // divisions below from meeting equal coordinates.
    if (code0 & code1) return GR_WARN_OUTSIDE_CLIP;
    const bool first = code0 != 0;
    double& x = first ? fx0 : fx1;
    double& r = first ? fr0 : fr1;
    int& code = first ? code0 : code1;
    const double ox = first ? fx1 : fx0, orow = first ? fr1 : fr0;
    if (code & 3) {
      const double border = (code & 1) ? static_cast<double>(b.r1) : static_cast<double>(b.r0);
      x += (ox - x) / (orow - r) * (border - r);
      r = border;
      // The row now lies on the border, so only the column can still be outside.
      code = colCode(x);
    } else {
      const double border = (code & 4) ? static_cast<double>(b.x1) : static_cast<double>(b.x0);
      r += (orow - r) / (ox - x) * (border - x);
      x = border;
      code = rowCode(r);
    }
  }
  if (code0 | code1) return GR_WARN_OUTSIDE_CLIP;
  // Truncation can not leave the box in exact arithmetic; the clamp keeps
  // rounding from ever writing beside it, since no pixel is tested below.
  S64 ax = std::clamp(TruncSat64(fx0), b.x0, b.x1), ar = std::clamp(TruncSat64(fr0), b.r0, b.r1);
  S64 bx = std::clamp(TruncSat64(fx1), b.x0, b.x1), br = std::clamp(TruncSat64(fr1), b.r0, b.r1);
  if (ax == bx) {
    // The signed length leaves out the second end, as the loop below does.
    gf_VertLine(gc, static_cast<S32>(ax), static_cast<S32>(ar), static_cast<S32>(br - ar));
    return GR_OK;
  }
  if (ar == br) {
    gf_HorLine(gc, static_cast<S32>(ax), static_cast<S32>(ar), static_cast<S32>(bx - ax));
    return GR_OK;
  }
  const S64 dx = Abs64(bx - ax), dy = Abs64(br - ar);
  const bool xMajor = dx >= dy;
  // Makes the major axis increase, so the pixel left out is the one with the larger major
  // coordinate, whichever end the caller named last.
  if ((xMajor && ax > bx) || (!xMajor && ar > br)) {
    std::swap(ax, bx);
    std::swap(ar, br);
  }
  const S64 sx = Sign64(bx - ax), sy = Sign64(br - ar);
  const S64 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  const size_t rowsize = static_cast<size_t>(gc->scrdim.rowsize);
  auto put = [&](S64 x, S64 r) {
    gf_SetBit(gc->vsptr + static_cast<size_t>(r) * rowsize + static_cast<size_t>(x >> 1),
              static_cast<U32>((x & 1) << 4), gc->colour, gc->mode);
  };
  // With dx equal to dy, e starts at major and never changes, so both axes move on every step and
  // diagonals need no branch of their own.
  S64 x = ax, r = ar, e = 2 * minor - major;
  put(x, r);
  for (S64 i = 1; i < major; ++i) {
    if (xMajor) {
      x += sx;
      if (e >= 0) {
        r += sy;
        e += 2 * (minor - major);
      } else {
        e += 2 * minor;
      }
    } else {
      r += sy;
      if (e >= 0) {
        x += sx;
        e += 2 * (minor - major);
      } else {
        e += 2 * minor;
      }
    }
    put(x, r);
  }
  return GR_OK;
}
