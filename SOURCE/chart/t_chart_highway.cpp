// The perspective ("highway") view's geometry: the eye and scale by zoom
// step (each step halves the ground the view shows), the centre pixel, the
// visible wedge, the 3-D view's custom colour, the perspective grid and the
// sky rows above the horizon.
#include "chart/t_chart_highway.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "CHARTLIB/nv_math.h"
#include "chart/t_chart.h"
#include "chart/t_chart_data.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "nav/u_datum.h"
#include "nav/u_nav.h"
#include "t_chart_view.h"

// Works out the geometry of the perspective view and draws its grid, sky and tile borders.
// T_CHART_vCalculateHighwayParameters turns the zoom step into eye distance, pixel scale and
// centre pixel inside NAV_VIEW_INFO; the drawing functions read them back from there, so it has to
// run first. The visible region is a wedge cut by a near line and by a disc of four eye distances.
// Grid lines and tile borders are cut to that region in metres before they are projected to
// pixels.
S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nScale) {
  const S32 nShift = nScale - 6;
  if (nShift < 0 || nShift >= 31) return 0;
  // Step 6 gives 1 and each further step doubles it, so step 20 gives 1 << 14 = 16384. Steps below
  // 6 or above 36 give 0.
  return S32{1} << nShift;
}

S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nScale) {
  const S32 nShift = 32 - nScale;
  // 11 << 27 already passes the S32 range.
  if (nShift < 0 || nShift > 27) return 0;
  // The scale halves as the eye distance doubles, so on steps 6 to 32 their product stays 11 <<
  // 26: at step 20 it is 45056 * 16384. The largest shift let through, 27, gives 1476395008, which
  // still fits S32.
  return S32{11} << nShift;
}

namespace {

constexpr S32 kCenterXNavigating = 626, kCenterXIdle = 513, kSplitLeftFloor = 160;

// Indexed by the same colour index as kCustomWhite; the range checks below test this table's size
// for both, so the two must keep equal lengths.
constexpr std::array<COLOR, 8> kCustomDark = {0xDEBA, 0xDEBA, 0xDEBA, 0xFFFF, 0xFFF5, 0xFFAB, 0x0000, 0xFFFF};
constexpr std::array<COLOR, 8> kCustomWhite = {0x0000, 0x0000, 0x0000, 0xE000, 0xC5F7, 0xFFAB, 0xFFFF, 0x0000};

// The default stands in both for a failed fetch and for a value the database marks as not valid.
// The reference to five chars takes a four-letter literal with its terminator.
U32 u32Fetch(const char (&id)[5], U32 u32Default) {
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID(id), &v, &bValid, nullptr) || !bValid) return u32Default;
  return v;
}

// One side of the visible region for a fixed coordinate: a * v + r >= 0.
struct HALF_PLANE {
  S64 a;
  S64 r;
};

// Beyond this the squared radius would leave 64 bits; no chart is that wide.
constexpr S64 kMaxEye = S64{1} << 29;

// The double estimate can be off for large n, since a double holds 53 bits, so the two loops step
// it to the exact floor. With E capped at 1 << 29, n reaches at most 1 << 62 and the squares stay
// inside S64.
S64 s64ISqrt(S64 n) {
  if (n <= 0) return 0;
  S64 x = static_cast<S64>(std::sqrt(static_cast<double>(n)));
  while (x * x > n) --x;
  while ((x + 1) * (x + 1) <= n) ++x;
  return x;
}

// Starts with the disc's chord at nFixed and narrows it by each side. With E = 1000, no rotation
// and x = 1000 the chord is -3872 to 3872, the first edge raises the minimum to 1000, and the
// result is 1000 to 3872. The early FALSE returns leave the outputs untouched; an empty range
// found at the end is still written. An eye distance of 0 gives FALSE for any coordinate.
BOOLEAN bLimits(S64 nFixed, const std::array<HALF_PLANE, 3> &aSides, S64 E, S32 *pnMin, S32 *pnMax) {
  const S64 r = 4 * E;
  if (nFixed > r || nFixed < -r) return FALSE;
  const S64 nHalf = s64ISqrt((r - nFixed) * (r + nFixed));
  S64 nMin = -nHalf, nMax = nHalf;
  for (const HALF_PLANE &h : aSides) {
    // A side parallel to the walk bounds nothing along it, but a line wholly
    // on its outer side (a row behind the near limit) sees nothing.
    if (h.a == 0) {
      if (h.r < 0) return FALSE;
      continue;
    }
    // The sign of a decides which end the side limits: a positive a gives a lower bound, a
    // negative one an upper bound.
    const S64 nBound = -h.r / h.a;
    if (h.a > 0)
      nMin = std::max(nMin, nBound);
    else
      nMax = std::min(nMax, nBound);
  }
  if (pnMin != nullptr) *pnMin = static_cast<S32>(std::clamp<S64>(nMin, INT32_MIN, INT32_MAX));
  if (pnMax != nullptr) *pnMax = static_cast<S32>(std::clamp<S64>(nMax, INT32_MIN, INT32_MAX));
  return nMin < nMax ? TRUE : FALSE;
}

// Sine and cosine are integers scaled by 1024. Without a rotation context the result is 0 and
// 1024, which means no turn.
void vSinCos(const GP_ROTCONTEXT *pRot, S64 *s, S64 *c) {
  *s = pRot != nullptr ? pRot->IntSinAngle : 0;
  *c = pRot != nullptr ? pRot->IntCosAngle : 1024;
}

// The bird's-eye and the 3-D view's sky steps, one per row from the first.
constexpr S32 kSkyFirstRowBirdsEye = 375;
// Half the width of the gap the sky leaves open around the centre. It narrows row by row, and both
// tables end at row 384 (375 + 9 and 360 + 24), so the full-width box starts at 385 in either
// view.
constexpr std::array<S32, 10> kSkyStepBirdsEye = {328, 308, 288, 269, 245, 218, 188, 154, 117, 36};
constexpr S32 kSkyFirstRowPlatinum = 360;
constexpr std::array<S32, 25> kSkyStepPlatinum = {315, 312, 307, 298, 290, 281, 278, 273, 265, 256, 248, 240, 232,
                                                  215, 207, 199, 191, 176, 168, 152, 137, 121, 106, 83,  45};
constexpr S32 kSkyColour = 97;
// A line left of the centre only when it would end right of this.
constexpr S32 kSkyLeftLimit = 159;

// A line between two points relative to the centre (unrotated metres).
void vPerspectiveLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b) {
  U_NAV_vConvertMMToHighwayViewPixel(&a, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                     pNVI->nEyeOffsetMM);
  U_NAV_vConvertMMToHighwayViewPixel(&b, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                     pNVI->nEyeOffsetMM);
  gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
  gr_ClipAndDrawAbsLine(&pNVI->GrContext, b.x, b.y, TRUE);
}


}  // namespace

// Needs nChartScale set beforehand. The results go into pNVI and are also published in the
// database, together with the right clip edge.
void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO *pNVI, S32 s32ClipLeft, S32 s32ClipRight, LAYER_ID eView) {
  if (pNVI == nullptr) return;
  if (eView == BIRDS_EYE_VIEW_PRIORITY) {
    pNVI->CenterOffset.x = u32Fetch("INIP", 0) != 0 ? kCenterXNavigating : kCenterXIdle;
  } else {
    // The left edge counts as at least 160 here, so a window clipped to 0..799 is centred at 160 +
    // 639 / 2 = 479.
    const S32 nLeft = std::max(s32ClipLeft, kSplitLeftFloor);
    pNVI->CenterOffset.x = nLeft + (s32ClipRight - nLeft) / 2;
  }
  pNVI->CenterOffset.y = CHART_HIGHWAY_CENTER_Y;
  pNVI->nPixelsPerMMM = T_CHART_nCalculateHighwayPixelsPerMMM(pNVI->nChartScale);
  pNVI->nEyeOffsetMM = T_CHART_nCalculateHighwayEyeOffsetMM(pNVI->nChartScale);
  H_DATABASE_bUpdateValueU32(FCID("IBCX"), static_cast<U32>(pNVI->CenterOffset.x), P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IBCY"), static_cast<U32>(pNVI->CenterOffset.y), P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IBEO"), static_cast<U32>(pNVI->nEyeOffsetMM), P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IBPM"), static_cast<U32>(pNVI->nPixelsPerMMM), P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IBCR"), static_cast<U32>(s32ClipRight), P_NORMAL);
}

// An index past the table returns the colour entry as it now stands, so a caller that stores the
// result changes nothing.
COLOR T_CHART_colHighwayCustomColor(U32 u32ColorIndex) {
  if (u32ColorIndex >= kCustomDark.size()) return gCOLOR_pcolColorTable[CHART_HIGHWAY_CUSTOM_COLOR_ENTRY];
  // A missing palette setting counts as 1, which picks kCustomWhite; 2 and 3 pick kCustomDark.
  const U32 u32Palette = u32Fetch("SPAL", 1);
  const bool bDark = u32Palette == 2 || u32Palette == 3;
  return bDark ? kCustomDark[u32ColorIndex] : kCustomWhite[u32ColorIndex];
}

// Overwrites a shared colour-table entry, and the value stays after the caller has finished
// drawing.
void T_CHART_vSetPlatinumHighwayViewCustomColor(U32 u32ColorIndex) {
  if (u32ColorIndex >= kCustomDark.size()) return;
  gCOLOR_pcolColorTable[CHART_HIGHWAY_CUSTOM_COLOR_ENTRY] = T_CHART_colHighwayCustomColor(u32ColorIndex);
}

// The sides come from putting the turned point (c * x - s * y, s * x + c * y) / 1024 into the
// region's tests. The first edge, E + y' - 2 * x' >= 0, becomes (c + 2 * s) * y - (2 * c - s) * x
// + 1024 * E >= 0. The near line is y' >= -E / 2, hence 512 * E.
BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32 *nMinY, S32 *nMaxY, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM) {
  S64 s = 0, c = 0;
  vSinCos(pRotContext, &s, &c);
  const S64 E = std::min<S64>(nEyeOffsetMM, kMaxEye), x = nX;
  // The two wedge edges and the near line, each as a * y + r >= 0.
  const std::array<HALF_PLANE, 3> aSides = {HALF_PLANE{c + 2 * s, -(2 * c - s) * x + 1024 * E},
                                            HALF_PLANE{c - 2 * s, (s + 2 * c) * x + 1024 * E},
                                            HALF_PLANE{c, s * x + 512 * E}};
  return bLimits(x, aSides, E, nMinY, nMaxY);
}

// The same three inequalities as in T_CHART_bPerspectiveLimitsY, with x as the unknown and y
// folded into the constant. A change to the region has to be made in both.
BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32 *nMinX, S32 *nMaxX, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM) {
  S64 s = 0, c = 0;
  vSinCos(pRotContext, &s, &c);
  const S64 E = std::min<S64>(nEyeOffsetMM, kMaxEye), y = nY;
  const std::array<HALF_PLANE, 3> aSides = {HALF_PLANE{-(2 * c - s), (c + 2 * s) * y + 1024 * E},
                                            HALF_PLANE{s + 2 * c, (c - 2 * s) * y + 1024 * E},
                                            HALF_PLANE{s, c * y + 512 * E}};
  return bLimits(y, aSides, E, nMinX, nMaxX);
}

void T_CHART_vRenderPerspectiveLatLonLines(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || pNVI->bPlatinumRender) return;
  // A zoom step the grid tables do not cover (a restored setting out of
  // range) draws no grid rather than reading past them.
  const double dStep = T_CHART_dLatLonStep(pNVI->nChartScale, FALSE);
  if (dStep <= 0.0) return;
  POSITION centre{};
  if (nv_MeterToDegr(&pNVI->ptOffsetCenterMM, &centre) != NV_OK) return;
  const DATUM_PLANE datum = static_cast<DATUM_PLANE>(u32Fetch("SDTM", DATUM_WGS_84));
  double lat = centre.lat, lon = centre.lon;
  if (datum != DATUM_WGS_84) WGS84_2_Datum(centre.lat, centre.lon, &lat, &lon, datum);
  // fmod keeps the sign, so this rounds toward zero to a multiple of the step: with a step of 0.5,
  // 47.3 becomes 47.0 and -47.3 becomes -47.0.
  const double dLat0 = lat - std::fmod(lat, dStep), dLon0 = lon - std::fmod(lon, dStep);
  // Each pass converts one point on a diagonal of the grid and uses it twice: its x places a
  // meridian, its y a parallel. Seventeen passes cover eight steps either side of the base line.
  for (S32 i = -8; i <= 8; ++i) {
    double dLon = dLon0 + i * dStep;
    // Keeps the longitude in range across the date line: 180.5 becomes -179.5.
    if (dLon > 180.0) dLon -= 360.0;
    if (dLon < -180.0) dLon += 360.0;
    POSITION wgs{};
    Datum_2_WGS84(datum, dLat0 + i * dStep, dLon, &wgs.lat, &wgs.lon);
    POINT pt{};
    if (nv_DegrToMeter(&wgs, &pt) != NV_OK) continue;
    // The subtraction is done in 64 bits because two S32 coordinates from opposite sides of the
    // world could overflow, and the wrap then brings the difference back into S32.
    const S32 x = T_CHART_nWrapX(static_cast<S64>(pt.x) - pNVI->ptOffsetCenterMM.x);
    const S32 y = static_cast<S32>(static_cast<S64>(pt.y) - pNVI->ptOffsetCenterMM.y);
    S32 nMin = 0, nMax = 0;
    if (T_CHART_bPerspectiveLimitsY(x, &nMin, &nMax, &pNVI->RotContext, pNVI->nEyeOffsetMM)) {
      gr_SetColor(&pNVI->GrContext, T_CHART_s32LatLonLineColour(dLon));
      vPerspectiveLine(pNVI, POINT{x, nMin}, POINT{x, nMax});
    }
    if (T_CHART_bPerspectiveLimitsX(y, &nMin, &nMax, &pNVI->RotContext, pNVI->nEyeOffsetMM)) {
      gr_SetColor(&pNVI->GrContext, T_CHART_s32LatLonLineColour(dLat0 + i * dStep));
      vPerspectiveLine(pNVI, POINT{nMin, y}, POINT{nMax, y});
    }
  }
}

// Each row gives up to two spans and the closing box one more, so the array must hold 2 * 25 + 1 =
// 51 for the longer table. With centre 513 and right edge 799, row 375 gives just a left span
// ending at 185, while row 384 gives one ending at 477 and one starting at 548.
S32 T_CHART_nHighwaySkySpans(S32 nCenterX, S32 nLeft, S32 nRight, BOOLEAN bPlatinum,
                             HIGHWAY_SKY_SPAN (&aSpans)[CHART_HIGHWAY_SKY_MAX_SPANS]) {
  const S32 *pSteps = bPlatinum ? kSkyStepPlatinum.data() : kSkyStepBirdsEye.data();
  const S32 nRows = bPlatinum ? static_cast<S32>(kSkyStepPlatinum.size()) : static_cast<S32>(kSkyStepBirdsEye.size());
  S32 y = bPlatinum ? kSkyFirstRowPlatinum : kSkyFirstRowBirdsEye;
  S32 n = 0;
  for (S32 j = 0; j < nRows; ++j, ++y) {
    const S32 nEndLeft = nCenterX - pSteps[j];
    if (nEndLeft > kSkyLeftLimit) aSpans[n++] = HIGHWAY_SKY_SPAN{y, nLeft, nEndLeft};
    const S32 nStartRight = nCenterX + pSteps[j] - 1;
    if (nStartRight <= nRight) aSpans[n++] = HIGHWAY_SKY_SPAN{y, nStartRight, nRight};
  }
  aSpans[n++] = HIGHWAY_SKY_SPAN{y, nLeft, nRight};
  return n;
}

void T_CHART_vDrawHighwaySky(NAV_VIEW_INFO *pNVI, S32 nLeft, S32 nRight) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  HIGHWAY_SKY_SPAN aSpans[CHART_HIGHWAY_SKY_MAX_SPANS];
  const S32 n = T_CHART_nHighwaySkySpans(pNVI->CenterOffset.x, nLeft, nRight, pNVI->bPlatinumRender, aSpans);
  const COLOR sky = gCOLOR_pcolColorTable[kSkyColour];
  for (S32 i = 0; i < n; ++i) {
    const HIGHWAY_SKY_SPAN &span = aSpans[i];
    // The last span is the box up to the screen's top.
    const S32 nRows = i + 1 < n ? 1 : CHART_HIGHWAY_SCREEN_TOP - span.y;
    // A pane whose left edge lies right of a span's end yields x1 < x0, and the width cast to U32
    // below would turn huge. Both ends are inclusive, hence the + 1.
    if (span.x1 < span.x0 || nRows <= 0) continue;
    POINT anchor{span.x0, span.y};
    G_BOX_vDrawFilled(pNVI->pBitmap, sky, &anchor, static_cast<U32>(span.x1 - span.x0 + 1), static_cast<U32>(nRows));
  }
}

// The context is bound first because the grid draws through it. The sky follows the grid and
// covers what reaches above the horizon; compass and overlay go on top.
void T_CHART_vDrawPlatinumHighwayViewOverlay(NAV_VIEW_INFO *pNVI, LAYER_ID /*eView*/) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr) return;
  T_NAV_vBindGrContext(pNVI, pNVI->pBitmap);
  gr_SetPatternStatus(&pNVI->GrContext, FALSE);
  gr_SetTranspAttr(&pNVI->GrContext, 0, 15);
  T_CHART_vRenderPerspectiveLatLonLines(pNVI);
  T_CHART_vDrawHighwaySky(pNVI, 0, pNVI->pBitmap->pixels_wide - 1);
  T_NAV_vDrawHighwayCompass(pNVI);
  T_NAV_vDrawHighwayOverlay(pNVI);
}

namespace {

// Chart colour 31: colour-table entry 179, the custom colour.
constexpr S32 kTileBorderColour = 31;

// Each flag is true when the corner is on the visible side of that one limit. They are kept apart
// so that vBorderEdge can tell whether two corners fail the same limit.
struct CORNER {
  POINT ptRel;  // unrotated, from the centre
  bool bEdge1, bEdge2, bNear, bRange;
  bool bAll() const { return bEdge1 && bEdge2 && bNear && bRange; }
};

// Tests the turned point against the region, while ptRel stays unturned because clipping and
// projection apply the rotation themselves. The tests run in 64 bits so that doubling x or y
// cannot overflow.
CORNER tCorner(NAV_VIEW_INFO *pNVI, S64 x, S64 y) {
  CORNER c{};
  c.ptRel = POINT{T_CHART_nWrapX(x - pNVI->ptOffsetCenterMM.x),
                  static_cast<S32>(std::clamp<S64>(y - pNVI->ptOffsetCenterMM.y, INT32_MIN, INT32_MAX))};
  POINT r{};
  U_NAV_vRotatePoint(&pNVI->RotContext, &c.ptRel, &r);
  const S64 E = pNVI->nEyeOffsetMM;
  c.bEdge1 = E >= 2 * S64{r.x} - r.y;
  c.bEdge2 = S64{r.y} + 2 * S64{r.x} >= -E;
  c.bNear = 2 * S64{r.y} >= -E;
  c.bRange = U_NAV_bDistanceLessThanOrEqual(c.ptRel, static_cast<S32>(std::min<S64>(4 * E, INT32_MAX))) != FALSE;
  return c;
}

void vBorderEdge(NAV_VIEW_INFO *pNVI, const CORNER &a, const CORNER &b) {
  POINT p0 = a.ptRel, p1 = b.ptRel;
  // The region is convex, so an edge between two inside corners lies wholly inside and needs no
  // clipping. Two corners outside the same straight side mean that no part of the edge can be
  // seen.
  if (!(a.bAll() && b.bAll())) {
    if ((!a.bEdge1 && !b.bEdge1) || (!a.bEdge2 && !b.bEdge2) || (!a.bNear && !b.bNear)) return;
    if (a.bEdge1 && a.bEdge2 && b.bEdge1 && b.bEdge2 && !a.bRange && !b.bRange) return;
    if (!U_NAV_bClipLineToHighwayView(&p0, &p1, &pNVI->RotContext, pNVI->nEyeOffsetMM)) return;
  }
  U_NAV_vConvertMMToHighwayViewPixel(&p0, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                     pNVI->nEyeOffsetMM);
  U_NAV_vConvertMMToHighwayViewPixel(&p1, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                     pNVI->nEyeOffsetMM);
  gr_SetAbsPenPos(&pNVI->GrContext, p0.x, p0.y);
  gr_DrawAbsLine(&pNVI->GrContext, p1.x, p1.y);
}

}  // namespace

void T_CHART_vDrawTileBorders(NAV_VIEW_INFO *pNVI, const BOX_BOUNDS *pBoxes, S32 nCount) {
  if (pNVI == nullptr || pBoxes == nullptr || nCount <= 0) return;
  // Colour 31 draws through the custom entry, so its value must be set before the lines are drawn.
  T_CHART_vSetPlatinumHighwayViewCustomColor(4);
  gr_SetColor(&pNVI->GrContext, kTileBorderColour);
  for (S32 i = 0; i < nCount; ++i) {
    const BOX_BOUNDS &b = pBoxes[i];
    // Corners run south-west, south-east, north-east, north-west, so neighbours in the array share
    // a side and the modulo below closes the ring from the last to the first.
    const std::array<CORNER, 4> c = {tCorner(pNVI, b.s32West, b.s32South), tCorner(pNVI, b.s32East, b.s32South),
                                     tCorner(pNVI, b.s32East, b.s32North), tCorner(pNVI, b.s32West, b.s32North)};
    for (size_t k = 0; k < c.size(); ++k) vBorderEdge(pNVI, c[k], c[(k + 1) % c.size()]);
  }
}

// Draws nothing unless SCMB is valid and non-zero. The list starts as null with count 0, which
// T_CHART_vDrawTileBorders accepts as nothing to draw.
void T_CHART_vDrawPlatinumIndicators(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || u32Fetch("SCMB", 0) == 0) return;
  BOX_BOUNDS *pBoxes = nullptr;
  int nCount = 0;
  T_CHART_3D_vGetTilesInCurrentDataset(&pBoxes, &nCount);
  T_CHART_vDrawTileBorders(pNVI, pBoxes, nCount);
}
