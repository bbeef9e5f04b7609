// Decorated line styles: the wavy line of half circles and the tick line.
#include "gr_internal.h"

#include <algorithm>

using namespace grlib;

namespace {

// Direction components and the 12-point circle of radius 2 in cyclic order;
// three places on is a quarter turn, (a, b) -> (-b, a).
constexpr S64 s1[4] = {0, 1, 1, 2};
// Both tables are indexed by thirds of the slope. Each pair (s1[i], s2[i]), in either order and
// with either sign, must be a kCircle entry, or CircleIndex falls back to 0.
constexpr S64 s2[4] = {2, 2, 2, 1};
constexpr S64 kCircle[12][2] = {{2, 0},  {2, 1},   {1, 2},   {0, 2},  {-1, 2}, {-2, 1},
                                {-2, 0}, {-2, -1}, {-1, -2}, {0, -2}, {1, -2}, {2, -1}};

int CircleIndex(S64 c, S64 r) {
  for (int i = 0; i < 12; ++i) {
    if (kCircle[i][0] == c && kCircle[i][1] == r) return i;
  }
  return 0;
}

// One half circle from P towards the line's end (x1, r1); firstSide puts it
// on the left of its direction as seen on the screen.
void Bump(GR_CONTEXT* gc, const Box& clip, S64 px, S64 pr, S64 x1, S64 r1, bool firstSide) {
  // The centre lies one radius step u from P towards the end, so -u on the circle is P itself.
  // Seven of the twelve points, ends included, then lead from P to P + 2u.
  const S64 dX = x1 - px, dR = r1 - pr;
  const S64 ax = Abs64(dX), ar = Abs64(dR);
  S64 ux, ur;
  if (ar < ax) {
    // The smaller difference over the larger, in thirds, picks the step: dX = 10, dR = 4 gives i =
    // 1 and u = (2, 1). An exact diagonal takes the other branch, with i = 3.
    const S64 i = 3 * ar / ax;
    ux = s2[i];
    ur = s1[i];
  } else {
    const S64 i = ar == 0 ? 0 : 3 * ax / ar;
    ux = s1[i];
    ur = s2[i];
  }
  ux *= dX < 0 ? -1 : 1;
  ur *= dR < 0 ? -1 : 1;
  const S64 cx = px + ux, cr = pr + ur;
  const int from = CircleIndex(-ux, -ur);
  const int dir = firstSide ? 1 : 11;
  for (int j = 0, idx = from; j < 7; ++j, idx = (idx + dir) % 12) {
    PutClipped(gc, clip, cx + kCircle[idx][0], cr + kCircle[idx][1]);
  }
}

}  // namespace

// Walks the straight line without painting it and hangs half circles aimed at (x1, row1) on its
// anchor points, on alternating sides. Both returns first set the pattern status to 1, so a new
// early return must do so too.
ERRORCODE gf_DrawUndulatedLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1) {
  gr_SetPatternStatus(gc, 0);
  const Box clip = ClipBox(gc);
  if (x0 == x1 && row0 == row1) {
    if (clip.Contains(x0, row0)) {
      if (gc->DrTool == BRUSH && gc->PixelSize > 1) {
        BrushSquare(gc, clip, x0, row0);
      } else {
        PutPixelColour(gc, x0, row0, gc->colour);
      }
    }
    gr_SetPatternStatus(gc, 1);
    return GR_OK;
  }
  const S64 dx = Abs64(S64{x1} - x0), dr = Abs64(S64{row1} - row0);
  const bool rowWalk = dr > dx || (dr == dx && x1 < x0);
  // The walk runs towards larger rows or columns, whichever end came first. Begun at the target,
  // it puts no bump there, as no direction is left. Columns 0 to 10 get bumps at 0, 4 and 8, the
  // last reaching column 12; columns 10 to 0 get them at 4 and 8.
  const bool beginAtStart = rowWalk ? row0 < row1 : x0 < x1;
  const S64 bx = beginAtStart ? x0 : x1, br = beginAtStart ? row0 : row1;
  const S64 lx = beginAtStart ? x1 : x0, lr = beginAtStart ? row1 : row0;
  const S64 major = rowWalk ? dr : dx, minor = rowWalk ? dx : dr;
  const S64 sx = Sign64(lx - bx), sr = Sign64(lr - br);
  const bool everyFourth = std::min(dx, dr) < 21 || dx == dr;

  bool firstSide = true;
  if (beginAtStart) {
    Bump(gc, clip, bx, br, x1, row1, firstSide);
    firstSide = !firstSide;
  }
  S64 x = bx, r = br, prevX = bx, prevR = br;
  // With major 10 and minor 4, e runs -2, 6, -6, 2, so steps 2 and 4 also move the minor axis.
  S64 e = 2 * minor - major;
  for (S64 t = 1; t <= major; ++t) {
    if (rowWalk) {
      r += sr;
      if (e >= 0) {
        x += sx;
        e += 2 * (minor - major);
      } else {
        e += 2 * minor;
      }
    } else {
      x += sx;
      if (e >= 0) {
        r += sr;
        e += 2 * (minor - major);
      } else {
        e += 2 * minor;
      }
    }
    // The squared distance must exceed that of 4 pixels: (4, 0) gives 16 and walks on, (4, 1)
    // gives 17 and is an anchor.
    const bool anchor = everyFourth ? (t % 4 == 0) : ((x - prevX) * (x - prevX) + (r - prevR) * (r - prevR) >= 17);
    if (!anchor) continue;
    if (x != x1 || r != row1) {
      Bump(gc, clip, x, r, x1, row1, firstSide);
      firstSide = !firstSide;
    }
    prevX = x;
    prevR = r;
  }
  gr_SetPatternStatus(gc, 1);
  return GR_OK;
}

// Paints the line by step number n, with a five-pixel tick at right angles on every seventh step
// from n = 0. A nonzero gap leaves out steps 3 and 4 of each seven.
ERRORCODE gf_DrawCrossLine(GRCONTEXTPTR gc, S32 x0, S32 row0, S32 x1, S32 row1, S32 gap) {
  gr_SetPatternStatus(gc, 0);
  const Box clip = ClipBox(gc);
  const bool rowMajor = Abs64(S64{row1} - row0) > Abs64(S64{x1} - x0);
  const S64 major0 = rowMajor ? row0 : x0, major1 = rowMajor ? row1 : x1;
  const S64 minor0 = rowMajor ? x0 : row0, minor1 = rowMajor ? x1 : row1;
  const S64 dMajor = major1 - major0, dMinor = minor1 - minor0;
  const S64 g = dMajor == 0 ? 0 : (dMinor * 65536) / dMajor;
  const S64 step = dMajor >= 0 ? g : -g;
  const S64 sMajor = dMajor >= 0 ? 1 : -1;
  const S64 start = minor0 * 65536 + 32768;
  // The slope in sevenths, from the rounded rise over seven units: minor0 = 0, dMajor = 14, dMinor
  // = 4 gives g = 18724, a rise of 2 and l = 2/7.
  const double l = static_cast<double>(((start + 7 * g) >> 16) - minor0) / 7.0;

  bool outside = false;
  auto put = [&](double c, double r) {
    // Tested before truncation: with clip.x0 = 0, column -0.3 is refused, though the cast would
    // make it 0.
    if (c < static_cast<double>(clip.x0) || c > static_cast<double>(clip.x1) || r < static_cast<double>(clip.r0) ||
        r > static_cast<double>(clip.r1)) {
      outside = true;
      return;
    }
    PutPixelColour(gc, static_cast<S64>(c), static_cast<S64>(r), gc->colour);
  };

  // Steps whose pixels and ticks (at most 2 |l| + 2 across) lie wholly beyond
  // the clip along the major axis paint nothing: the walk skips them.
  const S64 last = Abs64(dMajor);
  const S64 reach = 2 * static_cast<S64>(std::ceil(std::fabs(l))) + 3;
  const S64 lo = (rowMajor ? clip.r0 : clip.x0) - reach, hi = (rowMajor ? clip.r1 : clip.x1) + reach;
  // n still counts from the true start, so skipping changes neither the tick phase nor the
  // rounding. A clip of 100 to 200 with major0 = 0 and l = 0 leaves steps 97 to 203 of a longer
  // line.
  S64 nFirst = sMajor > 0 ? lo - major0 : major0 - hi;
  S64 nLast = sMajor > 0 ? hi - major0 : major0 - lo;
  nFirst = std::max<S64>(nFirst, 0);
  nLast = std::min<S64>(nLast, last);
  // The skipped steps never reach put, so they are reported here.
  if (nFirst > 0 || nLast < last || clip.Empty()) outside = true;

  for (S64 n = nFirst; n <= nLast; ++n) {
    const S64 M = major0 + sMajor * n;
    const S64 m = (start + n * step) >> 16;
    const S64 phase = n % 7;
    if (phase == 0) {
      const double dM = static_cast<double>(M), dm = static_cast<double>(m);
      if (!rowMajor) {
        put(dM + l, dm - 1);
        put(dM - l, dm + 1);
        put(dM + 2 * l, dm - 2);
        put(dM - 2 * l, dm + 2);
        put(dM, dm);
      } else {
        put(dm + 1, dM - l);
        put(dm - 1, dM + l);
        put(dm + 2, dM - 2 * l);
        put(dm - 2, dM + 2 * l);
        put(dm, dM);
      }
    } else if (!(gap && (phase == 3 || phase == 4))) {
      if (rowMajor)
        put(static_cast<double>(m), static_cast<double>(M));
      else
        put(static_cast<double>(M), static_cast<double>(m));
    }
  }
  gr_SetPatternStatus(gc, 1);
  return outside ? GR_WARN_OUTSIDE_CLIP : GR_OK;
}
