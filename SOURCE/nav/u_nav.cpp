// Integer geometry for the navigation overlays. Overlays drawn by different
// modules must meet pixel for pixel, so the rounding of every step is fixed:
// rotations round halves upwards, scaling adds half a pixel before the shift.
#include "nav/u_nav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "texts/text_tables.h"

namespace {

// Differences of S32 coordinates take 33 bits, so their products outgrow S64 in the segment
// intersection. __extension__ keeps GCC and Clang from warning about the non-standard type in
// pedantic mode.
__extension__ typedef __int128 S128;

// sin(k degrees) * 65,536, rounded, for k = 0..90.
constexpr S32 anSinTable[91] = {
    0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626, 14742, 15855, 16962,
    18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697, 28729, 29753, 30767, 31772, 32768, 33754,
    34729, 35693, 36647, 37590, 38521, 39441, 40348, 41243, 42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930,
    48703, 49461, 50203, 50931, 51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393,
    58903, 59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856, 64104, 64332,
    64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526, 65536};

// Mercator metres per ground metre, times 1,024, at the northing i * 65,536 m:
// the Mercator scale of the northing's latitude (about 1,019 times the hyperbolic
// cosine of y / 6,378,388 m), bent slightly so that it passes exactly through
// the unit's reference rows (entries 0, 4, 10, 32, 64, 96, 128, 160, 192, 200,
// 224, 235, 236 and 255).
constexpr U16 au16ScalingMMPerKm[256] = {
    1019, 1019, 1019, 1019, 1020, 1021, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1029, 1030, 1032, 1034, 1035, 1037,
    1039, 1042, 1044, 1046, 1049, 1051, 1054, 1057, 1060, 1063, 1066, 1069, 1073, 1076, 1080, 1083, 1087, 1091, 1096,
    1100, 1104, 1109, 1113, 1118, 1123, 1128, 1133, 1138, 1143, 1149, 1154, 1160, 1166, 1172, 1178, 1184, 1190, 1197,
    1203, 1210, 1217, 1224, 1231, 1238, 1246, 1253, 1261, 1268, 1276, 1284, 1292, 1301, 1309, 1318, 1326, 1335, 1344,
    1353, 1363, 1372, 1382, 1391, 1401, 1411, 1421, 1432, 1442, 1453, 1464, 1475, 1486, 1497, 1508, 1520, 1532, 1544,
    1556, 1568, 1580, 1593, 1606, 1619, 1632, 1645, 1658, 1672, 1686, 1699, 1714, 1728, 1742, 1757, 1772, 1787, 1802,
    1818, 1833, 1849, 1865, 1881, 1898, 1914, 1931, 1948, 1966, 1983, 2001, 2019, 2037, 2055, 2073, 2092, 2111, 2130,
    2150, 2169, 2189, 2209, 2230, 2250, 2271, 2292, 2313, 2335, 2356, 2378, 2401, 2423, 2446, 2469, 2492, 2516, 2540,
    2564, 2588, 2613, 2638, 2663, 2689, 2715, 2741, 2767, 2794, 2821, 2848, 2875, 2903, 2931, 2960, 2988, 3017, 3047,
    3077, 3107, 3137, 3168, 3199, 3230, 3262, 3294, 3326, 3359, 3392, 3426, 3459, 3494, 3528, 3563, 3599, 3634, 3670,
    3707, 3744, 3781, 3819, 3857, 3895, 3934, 3973, 4013, 4053, 4094, 4135, 4176, 4218, 4261, 4303, 4347, 4390, 4434,
    4479, 4524, 4570, 4616, 4662, 4709, 4757, 4805, 4853, 4903, 4952, 5002, 5053, 5104, 5156, 5208, 5261, 5314, 5368,
    5422, 5477, 5533, 5589, 5646, 5703, 5761, 5820, 5879, 5939, 5999, 6060, 6122, 6184, 6247, 6311, 6375, 6440, 6506,
    6572, 6639, 6707, 6776, 6845, 6915, 6985, 7057, 7129,
};

// Highest set bit of a magnitude, by halving (0 for 0 and 1).
int Log2U64(U64 v) {
  int n = 0;
  // Each step asks whether the rest reaches 2^step and moves it down if so. For 1,000: step 8
  // leaves 3 with n = 8, step 1 leaves 1 with n = 9, and 2^9 = 512 is indeed the highest bit.
  for (int step : {32, 16, 8, 4, 2, 1}) {
    if (v >= (U64{1} << step)) {
      v >>= step;
      n += step;
    }
  }
  return n;
}

int Log2U128(unsigned __int128 v) {
  const U64 high = static_cast<U64>(v >> 64);
  return high != 0 ? 64 + Log2U64(high) : Log2U64(static_cast<U64>(v));
}

// Callers pass widened S32 values, so even -2,147,483,648 has a positive counterpart here.
S64 Abs64(S64 v) { return v < 0 ? -v : v; }

// Clamped into S32, for 64- and 128-bit intermediates alike.
template <typename T>
S32 Saturate32(T v) {
  if (v > T{0x7FFFFFFF}) return 0x7FFFFFFF;
  if (v < -T{0x7FFFFFFF} - 1) return static_cast<S32>(0x80000000u);
  return static_cast<S32>(v);
}

// Rotation by the view's angle (sine and cosine times 1,024), halves upwards.
void Rotate(const GP_ROTCONTEXT *rc, S64 *x, S64 *y) {
  // A null context means no rotation; the NoRotation variants rely on this.
  if (rc == nullptr) return;
  const S64 c = rc->IntCosAngle, s = rc->IntSinAngle;
  // Both results are taken from the old x and y before either is stored. 512 is half of 1,024 and
  // the shift rounds down, so 1.5 becomes 2 and -1.5 becomes -1.
  const S64 rx = (c * *x - s * *y + 512) >> 10;
  const S64 ry = (s * *x + c * *y + 512) >> 10;
  *x = rx;
  *y = ry;
}

// The scale has 20 fraction bits: 1,048,576 is one pixel per unit. With 524,288, half a pixel per
// unit, v = 3 gives 2 and v = -3 gives -1.
S64 ScaleToPixels(S64 v, S64 nPixelsPerMMM) { return (v * nPixelsPerMMM + 0x80000) >> 20; }

// At fine zoom the offset is taken in sixteenths of a metre before rotating,
// so that the rotation keeps them.
void ChartPixel(POINT *pPoint, const GP_ROTCONTEXT *rc, const POINT *pCenter, S32 nPixelsPerMMM) {
  S64 x = pPoint->x, y = pPoint->y;
  S64 scale = nPixelsPerMMM;
  if (scale > 65536) {
    x *= 16;
    y *= 16;
    // Balances the factor 16 on the offset. The scale's four low bits are dropped, so 100,001
    // becomes 6,250 just as 100,000 does.
    scale >>= 4;
  }
  Rotate(rc, &x, &y);
  // The centre is added after rounding, so moving it shifts an overlay by whole pixels without
  // changing its shape.
  pPoint->x = Saturate32(ScaleToPixels(x, scale) + pCenter->x);
  pPoint->y = Saturate32(ScaleToPixels(y, scale) + pCenter->y);
}

// (num / den) rounded to nearest, halves away from zero, for den > 0.
S64 DivRound(S64 num, S64 den) { return num >= 0 ? (num + den / 2) / den : (num - den / 2) / den; }

// Truncated towards zero; far outside the screen it saturates instead of wrapping.
S32 RadarPixel(float scale, S64 v, S32 centre) {
  const float f = scale * static_cast<float>(v);
  // Written as a negated comparison so that NaN is caught here too. Converting a float outside the
  // S32 range is undefined, and 2,147,483,520 is the largest float below 2^31.
  if (!(f > -2147483520.0f)) return static_cast<S32>(0x80000000u);
  if (!(f < 2147483520.0f)) return 0x7FFFFFFF;
  // The fraction goes before the centre is added: -1.9 with centre 100 gives 99. The sum is made
  // in 64 bits and then saturated.
  return Saturate32(S64{static_cast<S32>(f)} + centre);
}

// Parameter in 2.30 along one axis for the distance num to a limit, over the
// travel den: -1 before the start, 0x40000001 beyond the end.
S64 BoxParameter(S64 num, S64 den) {
  if (num < 0) return -1;
  if (num > den) return 0x40000001;
  // den is above zero because the caller skips an axis without travel. Here num <= den < 2^32, so
  // the shift stays within S64; 50 of 200 gives 0x10000000, a quarter.
  return (num << 30) / den;
}

S32 Clamp(S64 v, S32 lo, S32 hi) { return static_cast<S32>(v < lo ? lo : (v > hi ? hi : v)); }

typedef const char *LANGUAGE_TEXTS[NUMBER_OF_LANGUAGES];

// An unknown language falls back to entry 0 and a null entry to an empty text, so callers can
// measure and index the result without a check.
const char *LanguageText(const LANGUAGE_TEXTS &table, U32 nLang) {
  const char *s = table[nLang < NUMBER_OF_LANGUAGES ? nLang : 0];
  return s != nullptr ? s : "";
}

// A decimal number with an optional sign and fraction, from [p, end); what
// follows it is ignored, as is anything that is not a number (0).
double ReadDecimal(const char *p, const char *end) {
  while (p < end && *p == ' ') ++p;
  bool bNegative = false;
  // Either sign is consumed, but just the minus sets the flag.
  if (p < end && (*p == '-' || *p == '+')) bNegative = *p++ == '-';
  double v = 0.0;
  while (p < end && *p >= '0' && *p <= '9') v = v * 10.0 + (*p++ - '0');
  if (p < end && *p == '.') {
    ++p;
    double scale = 0.1;
    while (p < end && *p >= '0' && *p <= '9') {
      v += (*p++ - '0') * scale;
      scale *= 0.1;
    }
  }
  return bNegative ? -v : v;
}

}  // namespace

S32 U_NAV_nIntLog2(S32 nVal) {
  // Negated as unsigned, since -2,147,483,648 has no positive S32; its result is 31.
  U32 v = nVal < 0 ? 0u - static_cast<U32>(nVal) : static_cast<U32>(nVal);
  S32 n = 0;
  if (v >= 65536) {
    v >>= 16;
    n += 16;
  }
  if (v > 255) {
    v >>= 8;
    n += 8;
  }
  if (v > 15) {
    v >>= 4;
    n += 4;
  }
  // After the three steps v is at most 15, so it always indexes this table. Zero yields 0, like
  // one.
  static constexpr S32 kSmall[16] = {0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
  return n + kSmall[v];
}

// Folds the angle into the table's 0 to 90 degrees and tracks the sign apart. For -210: a = 210
// with the sign flipped, then 30 with it flipped back, giving 32,768, the sine 0.5.
S32 U_NAV_nIntSin(S32 nAngle) {
  S64 a = nAngle;
  bool bNegate = false;
  if (a < 0) {
    a = -a;
    bNegate = true;
  }
  // One surplus turn is simply subtracted; the division is left for 720 degrees and more.
  if (a >= 360) a = a < 720 ? a - 360 : a % 360;
  if (a > 180) {
    a -= 180;
    bNegate = !bNegate;
  }
  if (a > 90) a = 180 - a;
  return bNegate ? -anSinTable[a] : anSinTable[a];
}

// A cosine is the sine 90 degrees further on: 60 becomes 150, giving 32,768. The sum is made in 64
// bits because nAngle + 90 could overflow S32.
S32 U_NAV_nIntCos(S32 nAngle) { return U_NAV_nIntSin(static_cast<S32>((static_cast<S64>(nAngle) + 90) % 360)); }

BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM) {
  const S64 a = Abs64(ptMM.x), b = Abs64(ptMM.y), t = nThresholdMM;
  // Cheap tests come first: one axis beyond the threshold already decides. A negative threshold
  // always ends here with FALSE.
  if (a > t || b > t) return FALSE;
  // The straight distance is never longer than the sum of its two legs.
  if (a + b <= t) return TRUE;
  if (t < 32768) return a * a + b * b <= t * t ? TRUE : FALSE;
  // Large thresholds are compared in 15-bit steps: 100,000 has log2 16, so everything is shifted
  // by 2 and the threshold becomes 25,000. The dropped bits make the answer approximate near the
  // limit.
  const int shift = U_NAV_nIntLog2(nThresholdMM) - 14;
  const S64 as = a >> shift, bs = b >> shift, ts = t >> shift;
  return as * as + bs * bs <= ts * ts ? TRUE : FALSE;
}

// Returns where the endless line through pt3 and pt4 crosses the line pt1 to pt2, in 16.16: 0 at
// pt1, 65,536 at pt2, and not limited to that range. For (0,0)-(10,0) against (5,-5)-(5,5), nDen
// is 100 and nNum 50, giving 32,768.
S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32 *ps32CrossProduct) {
  // Coordinates are S32, so differences need 33 bits and their products up to
  // 66: the sums are kept in 128 bits and reduced as for large values.
  const S64 d1x = S64{pt2.x} - pt1.x, d1y = S64{pt2.y} - pt1.y;
  const S64 d2x = S64{pt4.x} - pt3.x, d2y = S64{pt4.y} - pt3.y;
  S128 nDen = S128{d1x} * d2y - S128{d2x} * d1y;
  // Stored before any return and before the reduction below, because the highway clip needs its
  // sign even when the lines are parallel.
  if (ps32CrossProduct != nullptr) *ps32CrossProduct = Saturate32(nDen);
  if (nDen == 0) return U_NAV_PARALLEL;
  S128 nNum = S128{d2x} * (S64{pt1.y} - pt3.y) - S128{d2y} * (S64{pt1.x} - pt3.x);
  const S128 kLimit = S128{1} << 47;
  if (nNum > kLimit || nNum < -kLimit) {
    // Brings the numerator down to about 2^46: a value of 2^50 is shifted by 4. Above the limit
    // log2 is at least 47, so shift is at least 1 and shift - 1 below stays valid.
    const int shift = Log2U128(nNum < 0 ? -nNum : nNum) - 46;
    // A denominator this small could round to zero and break the division, so the huge quotient is
    // answered by its sign.
    if (Log2U128(nDen < 0 ? -nDen : nDen) < shift) {
      return (nNum < 0) == (nDen < 0) ? U_NAV_PARALLEL : static_cast<S32>(0x80000000u);
    }
    const S128 half = S128{1} << (shift - 1);
    nNum = (nNum + half) >> shift;
    nDen = (nDen + half) >> shift;
  }
  return Saturate32((nNum * 65536) / nDen);
}

// Clips in place to a square, with the same limits for x and y. The first and last positions
// inside are found as 2.30 parameters u0 and u1 over both axes. A segment that misses the box is
// not reported.
void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit) {
  // Most segments of an overlay lie inside: the parameters below would leave
  // them as they are, so the divisions are skipped.
  auto inside = [&](S32 v) { return v >= nLowerLimit && v <= nUpperLimit; };
  if (inside(ppt0->x) && inside(ppt0->y) && inside(ppt1->x) && inside(ppt1->y)) return;
  const S64 start[2] = {ppt0->x, ppt0->y};
  const S64 end[2] = {ppt1->x, ppt1->y};
  S64 u0 = 0, u1 = 0x40000000;
  for (int axis = 0; axis < 2; ++axis) {
    const S64 s = start[axis], e = end[axis];
    // No travel on this axis means no crossing and a division by zero; the final clamp deals with
    // the coordinate.
    if (s == e) continue;
    const S64 den = e > s ? e - s : s - e;
    if (e > s) {
      u0 = std::max(u0, BoxParameter(nLowerLimit - s, den));
      u1 = std::min(u1, BoxParameter(nUpperLimit - s, den));
    } else {
      // Travelling downwards, the line enters through the upper limit and leaves through the lower
      // one.
      u0 = std::max(u0, BoxParameter(s - nUpperLimit, den));
      u1 = std::min(u1, BoxParameter(s - nLowerLimit, den));
    }
  }
  S64 first[2] = {start[0], start[1]}, second[2] = {end[0], end[1]};
  for (int axis = 0; axis < 2; ++axis) {
    const S64 d = end[axis] - start[axis];
    // The start moves one parameter step inwards and the end one step back, then the shift rounds
    // down. With limits 0 and 100, (-50,50)-(150,50) becomes (0,50)-(99,50).
    if (u0 != 0) first[axis] = start[axis] + ((d * (u0 + 1)) >> 30);
    if (u1 != 0x40000000) second[axis] = start[axis] + ((d * (u1 - 1)) >> 30);
  }
  // Also settles segments wholly outside: with limits 0 and 100, (200,50)-(300,50) shrinks to the
  // single point (100,50).
  ppt0->x = Clamp(first[0], nLowerLimit, nUpperLimit);
  ppt0->y = Clamp(first[1], nLowerLimit, nUpperLimit);
  ppt1->x = Clamp(second[0], nLowerLimit, nUpperLimit);
  ppt1->y = Clamp(second[1], nLowerLimit, nUpperLimit);
}

void U_NAV_vRotatePoint(GP_ROTCONTEXT *pRotInfo, POINT *pptBefore, POINT *pptAfter) {
  // Worked on in local copies, so pptBefore and pptAfter may be the same point.
  S64 x = pptBefore->x, y = pptBefore->y;
  Rotate(pRotInfo, &x, &y);
  pptAfter->x = Saturate32(x);
  pptAfter->y = Saturate32(y);
}

void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM) {
  ChartPixel(pPoint, pRotContext, pCenterOffset, nPixelsPerMMM);
}

void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM) {
  // Gives the same pixels as a rotation with cosine 1,024 and sine 0.
  ChartPixel(pPoint, nullptr, pCenterOffset, nPixelsPerMMM);
}

// Perspective view from an eye e behind the origin and e / 2 above the ground: sizes shrink by e /
// (y + e). With e = 1,000, a ground point at x = 200, y = 1,000 has d = 2,000 and projects to
// (100, -250) before scaling.
void U_NAV_vConvertMMToHighwayViewPixel(POINT *pPoint, S32 nAltitude, GP_ROTCONTEXT *pRotContext, POINT *pCenterOffset,
                                        S32 nPixelsPerMMM, S32 nEyeOffsetMM) {
  S64 x = pPoint->x, y = pPoint->y, alt = nAltitude, e = nEyeOffsetMM, scale = nPixelsPerMMM;
  // Altitude and eye offset must take the factor 16 along with x and y, as the formulas mix all
  // four.
  if (scale > 0x40000) {
    x *= 16;
    y *= 16;
    alt *= 16;
    e *= 16;
    scale >>= 4;
  }
  Rotate(pRotContext, &x, &y);
  // Keeps d above zero, which DivRound requires. The caller gets (0, 0), without the centre and
  // without a failure flag.
  if (y <= -e) {
    // At or behind the eye: nothing sensible to draw.
    pPoint->x = 0;
    pPoint->y = 0;
    return;
  }
  const S64 d = y + e;
  const S64 px = DivRound(x * e, d);
  const S64 py = DivRound(e * (alt - e / 2), d);
  pPoint->x = Saturate32(pCenterOffset->x + ScaleToPixels(px, scale));
  pPoint->y = Saturate32(pCenterOffset->y + ScaleToPixels(py, scale));
}

// Tests rotated copies but clips the original points: rotation leaves the parameter along the line
// unchanged. On FALSE nothing is visible and both points stay as they were.
BOOLEAN U_NAV_bClipLineToHighwayView(POINT *ppt0, POINT *ppt1, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM) {
  POINT r0 = *ppt0, r1 = *ppt1;
  U_NAV_vRotatePoint(pRotContext, ppt0, &r0);
  U_NAV_vRotatePoint(pRotContext, ppt1, &r1);
  const S32 e = nEyeOffsetMM;
  // The corners where the wedge meets the roof. With e = 1,024 they lie at x = 2,220 either side
  // and y = 3,415: the wedge is half as wide each side as its distance from the eye, and (3,415 +
  // 1,024) / 2 is about 2,220.
  const S32 farX = static_cast<S32>(S64{2220} * e / 1024), farY = static_cast<S32>(S64{3415} * e / 1024);
  struct Edge {
    POINT from, to;
    bool bEnteringWhenNegative;
  };
  // The visible pentagon: the view wedge from the eye, the near line and the roof.
  const Edge edges[5] = {
      {{0, -e}, {e / 4, -e / 2}, true},   {{0, -e}, {-e / 4, -e / 2}, false}, {{-e / 4, -e / 2}, {e / 4, -e / 2}, true},
      {{-farX, farY}, {0, 4 * e}, false}, {{0, 4 * e}, {farX, farY}, false},
  };
  S32 u0 = 0, u1 = 0x10000;
  for (const Edge &edge : edges) {
    S32 cross = 0;
    const S32 t = U_NAV_s32LineSegmentIntersection(r0, r1, edge.from, edge.to, &cross);
    // The cross product must be tested too, since the intersection can return U_NAV_PARALLEL for a
    // small non-zero one. A line of zero length has cross 0 at each edge and is judged by position
    // alone.
    if (t == U_NAV_PARALLEL && cross == 0) {
      // Parallel to this edge: wholly outside it, or not limited by it.
      const S64 side = (S64{edge.to.x} - edge.from.x) * (S64{r0.y} - edge.from.y) -
                       (S64{edge.to.y} - edge.from.y) * (S64{r0.x} - edge.from.x);
      if (edge.bEnteringWhenNegative ? side < 0 : side > 0) return FALSE;
      continue;
    }
    // The sign tells whether the line passes this edge inwards or outwards, and so whether it
    // raises u0 or lowers u1.
    const bool bEntering = edge.bEnteringWhenNegative ? cross < 0 : cross > 0;
    if (bEntering) {
      u0 = std::max(u0, t);
    } else {
      u1 = std::min(u1, t);
    }
    if (u1 <= u0) return FALSE;
  }
  // Saved before ppt0 changes: both new ends are measured from the original start.
  const S64 sx = ppt0->x, sy = ppt0->y, dx = S64{ppt1->x} - sx, dy = S64{ppt1->y} - sy;
  if (u0 != 0) {
    ppt0->x = Saturate32(sx + ((dx * (S64{u0} + 1)) >> 16));
    ppt0->y = Saturate32(sy + ((dy * (S64{u0} + 1)) >> 16));
  }
  if (u1 != 0x10000) {
    ppt1->x = Saturate32(sx + ((dx * (S64{u1} - 1)) >> 16));
    ppt1->y = Saturate32(sy + ((dy * (S64{u1} - 1)) >> 16));
  }
  return TRUE;
}

void U_NAV_vConvertMMToRadarPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                                  float fPixelsPerMMM) {
  S64 x = pPoint->x, y = pPoint->y;
  Rotate(pRotContext, &x, &y);
  pPoint->x = RadarPixel(fPixelsPerMMM, x, pCenterOffset->x);
  pPoint->y = RadarPixel(fPixelsPerMMM, y, pCenterOffset->y);
}

void U_NAV_vConvertMMToRadarPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, float fPixelsPerMMM) {
  U_NAV_vConvertMMToRadarPixel(pPoint, nullptr, pCenterOffset, fPixelsPerMMM);
}

U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM) {
  // Picks the nearest table row, alike for north and south: 4,000,000 gives index 61 and 1,231.
  // Rows past the end use the last entry.
  const S64 index = (Abs64(nLatMM) + 32768) >> 16;
  return au16ScalingMMPerKm[index > 255 ? 255 : index];
}

S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2) {
  // The remainder of a negative number is negative in C++, hence the added turn. 10 against 350
  // gives 20, 350 against 10 gives -20, and opposite headings give +180.
  S32 d = ((S32{nHeading1} - S32{nHeading2}) % 360 + 360) % 360;
  if (d > 180) d -= 360;
  return static_cast<S16>(d);
}

U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset) {
  return static_cast<U16>(((S32{nHeading} + S32{nOffset}) % 360 + 360) % 360);
}

// The buffer must hold 34 bytes: up to 2 for the letter, a blank, 30 for the number and the
// terminator. Any type other than D_POSITION_LAT is written as a longitude.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace) {
  if (sValue == nullptr) return;
  const bool bLat = eType == D_POSITION_LAT;
  const LANGUAGE_TEXTS &letter =
      bLat ? (dValue < 0 ? Direction_S : Direction_N) : (dValue < 0 ? Direction_W : Direction_E);
  size_t n = strnlen(LanguageText(letter, nLang), 2);
  std::memcpy(sValue, LanguageText(letter, nLang), n);
  if (ePositionHasSpace == IPS_SPACE) sValue[n++] = ' ';

  // The letter carries the sign, so the digits show the magnitude.
  const double v = std::fabs(dValue);
  char acWork[64];
  if (eFormat == F_DD_DDDDD) {
    std::snprintf(acWork, sizeof acWork, bLat ? "%08.5f\xBA" : "%09.5f\xBA", v);
  } else if (eFormat == F_DD_MM_SS) {
    double deg = std::floor(v);
    const double m = (v - deg) * 60.0;
    double whole = std::floor(m);
    // For 12.99999 the minutes are 59.9994 and the seconds round to 60; the carries below then
    // turn the text into 13 degrees, 0 minutes, 0 seconds.
    double s = std::floor((m - whole) * 60.0 + 0.5);
    // Rounded seconds and minutes carry, so 60 never shows.
    if (s >= 59.5) {
      s = 0.0;
      whole += 1.0;
    }
    if (whole >= 59.5) {
      whole = 0.0;
      deg += 1.0;
    }
    std::snprintf(acWork, sizeof acWork, bLat ? "%02.0f\xBA%02.0f'%02.0f\"" : "%03.0f\xBA%02.0f'%02.0f\"", deg, whole,
                  s);
  } else {
    double deg = std::floor(v);
    double m = (v - deg) * 60.0;
    // From 59.9995 on, three decimals would print as 60.000.
    if (m >= 59.9995) {
      m = 0.0;
      deg += 1.0;
    }
    std::snprintf(acWork, sizeof acWork, bLat ? "%02.0f\xBA%06.3f'" : "%03.0f\xBA%06.3f'", deg, m);
  }
  const size_t nWork = strnlen(acWork, 30);
  std::memcpy(sValue + n, acWork, nWork);
  sValue[n + nWork] = '\0';
}

BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, const char *sValue, double *pdValue, NAV_FORMAT_ENUM /*eFormat*/,
                             U32 nLang) {
  // Needs a one-byte letter followed by a blank, so text formatted without the space is refused.
  // *pdValue is left untouched.
  if (sValue == nullptr || sValue[0] == '\0' || sValue[1] != ' ') return FALSE;
  // At most 20 characters after the blank, never past the text's end.
  char acWork[21];
  const size_t nLen = strnlen(sValue + 2, 20);
  std::memcpy(acWork, sValue + 2, nLen);
  acWork[nLen] = '\0';
  const char *end = acWork + nLen;

  double value = 0.0;
  const char *degreeSign = static_cast<const char *>(std::memchr(acWork, '\xBA', nLen));
  // The signs in the text decide how it is read, not the format argument. Each search starts at
  // the previous sign, so 12 degrees 30' 36" gives 12 + 0.5 + 0.01 = 12.51. Without a degree sign
  // the value stays 0.
  if (degreeSign != nullptr) {
    value = ReadDecimal(acWork, degreeSign);
    const char *apostrophe = static_cast<const char *>(std::memchr(degreeSign, '\'', end - degreeSign));
    if (apostrophe != nullptr) {
      value += ReadDecimal(degreeSign + 1, apostrophe) / 60.0;
      const char *quote = static_cast<const char *>(std::memchr(apostrophe, '"', end - apostrophe));
      if (quote != nullptr) value += ReadDecimal(apostrophe + 1, quote) / 3600.0;
    }
  }
  *pdValue = value;

  const bool bLat = eType == D_POSITION_LAT;
  const char cNegative = LanguageText(bLat ? Direction_S : Direction_W, nLang)[0];
  const char cPositive = LanguageText(bLat ? Direction_N : Direction_E, nLang)[0];
  if (sValue[0] == cNegative) {
    *pdValue = -value;
    return TRUE;
  }
  // An unknown letter gives FALSE, although *pdValue already holds the magnitude.
  return sValue[0] == cPositive ? TRUE : FALSE;
}
