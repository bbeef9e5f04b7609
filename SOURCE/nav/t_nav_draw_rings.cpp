// The scale-bar tables and the ring-shaped items sized from them: the anchor
// drift ring, the arrival ring and the off-course corridor, three range rings
// around the target waypoint, the grid around the grid waypoint, the casting
// rings around waypoint icons, and the proximity flag with its distance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "database/u_convert.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "info/t_info.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_box.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"
#include "texts/text_tables.h"

using namespace navdraw;

namespace {

constexpr U16 NO_WAYPOINT = 0xFFFF;

// clang-format off
const SCALE_BAR_LENGTHS ScaleBarSM[18] = {
    {"10", "20", "30", &NAV_Unit_ft, 3},          {"20", "40", "60", &NAV_Unit_ft, 6},
    {"50", "100", "150", &NAV_Unit_ft, 15},       {"100", "200", "300", &NAV_Unit_ft, 30},
    {"200", "400", "600", &NAV_Unit_ft, 61},      {"500", "1000", "1500", &NAV_Unit_ft, 152},
    {"1000", "2000", "3000", &NAV_Unit_ft, 305},  {"0.25", "0.5", "0.75", &NAV_Unit_sm, 402},
    {"0.5", "1", "1.5", &NAV_Unit_sm, 805},       {"1", "2", "3", &NAV_Unit_sm, 1609},
    {"2", "4", "6", &NAV_Unit_sm, 3219},          {"5", "10", "15", &NAV_Unit_sm, 8047},
    {"10", "20", "30", &NAV_Unit_sm, 16093},      {"20", "40", "60", &NAV_Unit_sm, 32187},
    {"50", "100", "150", &NAV_Unit_sm, 80467},    {"100", "200", "300", &NAV_Unit_sm, 160934},
    {"150", "300", "450", &NAV_Unit_sm, 241402},  {"250", "500", "750", &NAV_Unit_sm, 402336}};
const SCALE_BAR_LENGTHS ScaleBarNM_FT[18] = {
    {"10", "20", "30", &NAV_Unit_ft, 3},          {"20", "40", "60", &NAV_Unit_ft, 6},
    {"50", "100", "150", &NAV_Unit_ft, 15},       {"100", "200", "300", &NAV_Unit_ft, 30},
    {"200", "400", "600", &NAV_Unit_ft, 61},      {"500", "1000", "1500", &NAV_Unit_ft, 152},
    {"1000", "2000", "3000", &NAV_Unit_ft, 305},  {"0.25", "0.5", "0.75", &NAV_Unit_nm, 463},
    {"0.5", "1", "1.5", &NAV_Unit_nm, 926},       {"1", "2", "3", &NAV_Unit_nm, 1852},
    {"2", "4", "6", &NAV_Unit_nm, 3704},          {"5", "10", "15", &NAV_Unit_nm, 9260},
    {"10", "20", "30", &NAV_Unit_nm, 18520},      {"15", "30", "45", &NAV_Unit_nm, 27780},
    {"25", "50", "75", &NAV_Unit_nm, 46300},      {"50", "100", "150", &NAV_Unit_nm, 92600},
    {"100", "200", "300", &NAV_Unit_nm, 185200},  {"250", "500", "750", &NAV_Unit_nm, 463000}};
const SCALE_BAR_LENGTHS ScaleBarNM_M[18] = {
    {"5", "10", "15", &NAV_Unit_m, 5},            {"10", "20", "30", &NAV_Unit_m, 10},
    {"15", "30", "45", &NAV_Unit_m, 15},          {"25", "50", "75", &NAV_Unit_m, 25},
    {"50", "100", "150", &NAV_Unit_m, 50},        {"100", "200", "300", &NAV_Unit_m, 100},
    {"250", "500", "750", &NAV_Unit_m, 250},      {"0.25", "0.5", "0.75", &NAV_Unit_nm, 463},
    {"0.5", "1", "1.5", &NAV_Unit_nm, 926},       {"1", "2", "3", &NAV_Unit_nm, 1852},
    {"2", "4", "6", &NAV_Unit_nm, 3704},          {"5", "10", "15", &NAV_Unit_nm, 9260},
    {"10", "20", "30", &NAV_Unit_nm, 18520},      {"15", "30", "45", &NAV_Unit_nm, 27780},
    {"25", "50", "75", &NAV_Unit_nm, 46300},      {"50", "100", "150", &NAV_Unit_nm, 92600},
    {"100", "200", "300", &NAV_Unit_nm, 185200},  {"250", "500", "750", &NAV_Unit_nm, 463000}};
const SCALE_BAR_LENGTHS ScaleBarKM[18] = {
    {"5", "10", "15", &NAV_Unit_m, 5},            {"10", "20", "30", &NAV_Unit_m, 10},
    {"15", "30", "45", &NAV_Unit_m, 15},          {"25", "50", "75", &NAV_Unit_m, 25},
    {"50", "100", "150", &NAV_Unit_m, 50},        {"100", "200", "300", &NAV_Unit_m, 100},
    {"250", "500", "750", &NAV_Unit_m, 250},      {"500", "1000", "1500", &NAV_Unit_m, 500},
    {"1", "2", "3", &NAV_Unit_km, 1000},          {"2", "4", "6", &NAV_Unit_km, 2000},
    {"5", "10", "15", &NAV_Unit_km, 5000},        {"10", "20", "30", &NAV_Unit_km, 10000},
    {"15", "30", "45", &NAV_Unit_km, 15000},      {"25", "50", "75", &NAV_Unit_km, 25000},
    {"50", "100", "150", &NAV_Unit_km, 50000},    {"100", "200", "300", &NAV_Unit_km, 100000},
    {"250", "500", "750", &NAV_Unit_km, 250000},  {"500", "1000", "1500", &NAV_Unit_km, 500000}};
// clang-format on

// Mercator metres per ground metre times 1,024 at the pane's centre.
S32 nScaling(const NAV_VIEW_INFO *pNVI) { return U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y); }

// The shift that keeps the ring products in 32 bits at large scales.
S32 nShiftFor(const NAV_VIEW_INFO *pNVI) {
  return pNVI->nPixelsPerMMM >= 65536 ? U_NAV_nIntLog2(pNVI->nPixelsPerMMM) - 15 : 0;
}

// A ring of 73 vertices at 5-degree steps around the relative centre (dx, dy)
// with radius r, all already shifted left by s; nScale the shifted-down scale.
// Invisible vertices lift the pen. TRUE when any vertex was visible.
bool bRing(NAV_VIEW_INFO *pNVI, S64 dx, S64 dy, S64 r, S64 L, S32 nScale, BOOLEAN bRadar, S32 nProductShift = 16) {
  bool bPrev = false, bAny = false;
  GR_CONTEXT *gc = &pNVI->GrContext;
  for (S32 a = 0; a <= 360; a += 5) {
    const S64 x = dx + ((r * U_NAV_nIntSin(a)) >> nProductShift);
    const S64 y = dy + ((r * U_NAV_nIntCos(a)) >> nProductShift);
    if (x < -L || x > L || y < -L || y > L) {
      bPrev = false;
      continue;
    }
    POINT pt{static_cast<S32>(x), static_cast<S32>(y)};
    if (bRadar)
      U_NAV_vConvertMMToRadarPixel(&pt, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->fPixelsPerMM);
    else
      U_NAV_vConvertMMToPixel(&pt, &pNVI->RotContext, &pNVI->CenterOffset, nScale);
    if (bPrev)
      gr_DrawAbsLine(gc, pt.x, pt.y);
    else
      gr_SetAbsPenPos(gc, pt.x, pt.y);
    bPrev = bAny = true;
  }
  return bAny;
}

// The common ring around a Mercator centre with a radius in Mercator metres.
void vCommonRing(NAV_VIEW_INFO *pNVI, POINT centre, S32 r, BOOLEAN bRadar) {
  const POINT c = T_NAV_ptRelative(pNVI, centre);
  const S32 s = bRadar ? 0 : nShiftFor(pNVI);
  const S64 L = S64{T_NAV_nClipLimitMM(pNVI, bRadar)} << s;
  bRing(pNVI, S64{c.x} << s, S64{c.y} << s, S64{r} << s, L, pNVI->nPixelsPerMMM >> s, bRadar);
}

// Ground metres to Mercator metres (truncated, toward zero).
S32 nGroundToMercator(const NAV_VIEW_INFO *pNVI, float fMetres) {
  return static_cast<S32>(static_cast<S64>(std::trunc(fMetres)) * nScaling(pNVI) / 1024);
}

void vCorridor(NAV_VIEW_INFO *pNVI, float fLimit, BOOLEAN bRadar) {
  const ROUTE &route = navtask::s_CurrentRoute;
  const U32 nTarget = u32Read(FCID("INIP"), 0);
  if (nTarget == 0 || nTarget >= std::min<U32>(route.nCount, NAV_ROUTE_POINTS)) return;
  const WAYPOINT *pB = T_NAV_pGetWaypoint(route.anWaypoint[nTarget]);
  const WAYPOINT *pA = navtask::s_bRecalculate ? nullptr : T_NAV_pGetWaypoint(route.anWaypoint[nTarget - 1]);
  float fTrack = 0.0f;
  if (pB == nullptr || (!navtask::s_bRecalculate && pA == nullptr) || !bReadValid(FCID("ITRK"), &fTrack)) return;
  const POINT A = T_NAV_ptRelative(pNVI, navtask::s_bRecalculate ? navtask::s_ptRecalculateOrigin : pA->pt);
  const POINT B = T_NAV_ptRelative(pNVI, pB->pt);
  const S32 s = bRadar ? 0 : nShiftFor(pNVI);
  const S64 L = S64{T_NAV_nClipLimitMM(pNVI, bRadar)} << s;
  const S64 r = S64{nGroundToMercator(pNVI, fLimit)} << s;
  const S32 nScale = pNVI->nPixelsPerMMM >> s;
  const S32 t = static_cast<S32>(fTrack);
  GR_CONTEXT *gc = &pNVI->GrContext;
  auto arc = [&](POINT c, S32 from) {
    bool bPrev = false;
    for (S32 a = from; a <= from + 180; a += 5) {
      const S64 x = (S64{c.x} << s) + ((r * U_NAV_nIntSin(a)) >> 16);
      const S64 y = (S64{c.y} << s) + ((r * U_NAV_nIntCos(a)) >> 16);
      if (x < -L || x > L || y < -L || y > L) {
        bPrev = false;
        continue;
      }
      POINT pt{static_cast<S32>(x), static_cast<S32>(y)};
      pt = bRadar ? ptProject(pNVI, pt, TRUE) : [&] {
        U_NAV_vConvertMMToPixel(&pt, &pNVI->RotContext, &pNVI->CenterOffset, nScale);
        return pt;
      }();
      if (bPrev)
        gr_DrawAbsLine(gc, pt.x, pt.y);
      else
        gr_SetAbsPenPos(gc, pt.x, pt.y);
      bPrev = true;
    }
  };
  arc(B, t - 90);
  arc(A, t + 90);
  for (S32 b : {t - 90, t + 90}) {
    const S64 ox = (r * U_NAV_nIntSin(b)) >> 16, oy = (r * U_NAV_nIntCos(b)) >> 16;
    const S64 Ls = L;
    POINT p0{static_cast<S32>(std::clamp<S64>((S64{A.x} << s) + ox, INT32_MIN, INT32_MAX)),
             static_cast<S32>(std::clamp<S64>((S64{A.y} << s) + oy, INT32_MIN, INT32_MAX))};
    POINT p1{static_cast<S32>(std::clamp<S64>((S64{B.x} << s) + ox, INT32_MIN, INT32_MAX)),
             static_cast<S32>(std::clamp<S64>((S64{B.y} << s) + oy, INT32_MIN, INT32_MAX))};
    const S32 Lc = static_cast<S32>(std::min<S64>(Ls, INT32_MAX));
    NAV_VIEW_INFO scaled = *pNVI;
    scaled.nPixelsPerMMM = nScale;
    vClippedLine(&scaled, p0, p1, Lc, bRadar);
    pNVI->GrContext.cp = scaled.GrContext.cp;
  }
}

// A ring or grid label: a filled box and the text, centred on x.
void vRingLabel(NAV_VIEW_INFO *pNVI, POINT at, const char *pNumber, const SCALE_BAR_LENGTHS *pRow) {
  char sText[20];
  std::snprintf(sText, sizeof sText, "%s%s", pNumber, (*pRow->sUnits)[nCurrentLanguage()]);
  const S32 w = static_cast<S32>(u32TextWidth(std_11x14_font_def_ptr, sText));
  POINT box{at.x + 1 - w / 2, at.y - 3};
  G_BOX_vDrawFilled(pNVI->pBitmap, colEntry(100), &box, static_cast<U32>(w + 1), 16);
  vText(pNVI->pBitmap, colEntry(33), POINT{box.x + 1, box.y + 1}, std_11x14_font_def_ptr, sText);
}

const WAYPOINT *pWaypointInUse(FOURCHARID id) {
  const U32 n = u32Read(id, NO_WAYPOINT);
  if (n == NO_WAYPOINT) return nullptr;
  const WAYPOINT *p = T_NAV_pGetWaypoint(static_cast<U16>(n));
  return p != nullptr && p->u8Status != 0 ? p : nullptr;
}

}  // namespace

const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nZoomStep) {
  const S32 row = std::clamp(nZoomStep, NAV_SCALE_BAR_FIRST_STEP, NAV_SCALE_BAR_LAST_STEP) - NAV_SCALE_BAR_FIRST_STEP;
  switch (H_DATABASE_CurrentUnits(D_DISTANCE)) {
    case U_NAUT_MILES_FT:
      return &ScaleBarNM_FT[row];
    case U_NAUT_MILES_M:
      return &ScaleBarNM_M[row];
    case U_KM:
      return &ScaleBarKM[row];
    default:
      return &ScaleBarSM[row];
  }
}

void T_NAV_vRenderAlarmLimits(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  float fDrift = 0.0f;
  S32 nLat = 0, nLon = 0;
  if (bReadValid(FCID("CNDA"), &fDrift) && fDrift > 0.0f && bReadValid(FCID("IDLT"), &nLat) &&
      bReadValid(FCID("IDLN"), &nLon)) {
    vRasterColor(pNVI, 20);
    vPen(pNVI, BRUSH, 2);
    vCommonRing(pNVI, POINT{nLon, nLat}, nGroundToMercator(pNVI, fDrift), bRadar);
    vPen(pNVI, STD_PEN, 1);
  }
  const bool bAutopilot = bRead(FCID("IPNO"));
  const U32 nMode = u32Read(FCID("IPMD"), 0);
  const bool bTrackMode = bAutopilot && (nMode == 1 || nMode == 2);
  const U32 nTarget = u32Read(FCID("INIP"), 0);
  const ROUTE &route = navtask::s_CurrentRoute;
  float C = 0.0f, R = 0.0f;
  const bool bLimits = bAutopilot ? bReadValid(FCID("SIOC"), &C) && bReadValid(FCID("SIAA"), &R)
                                  : bReadValid(FCID("SNAO"), &C) && bReadValid(FCID("SNAA"), &R);
  bool bArrivalAllowed = !bAutopilot || bTrackMode || (route.nCount != 0 && nTarget + 1 == route.nCount);
  const bool bKorvelColor = bAutopilot;
  if (T_NAV_u16GetMOBWaypoint() != NO_WAYPOINT || !bLimits || (!bTrackMode && nTarget == 0)) return;
  vRasterColor(pNVI, 20);
  vPen(pNVI, BRUSH, 2);
  const bool bArrived = bRead(FCID("CCNC"));
  if (bArrivalAllowed && !bArrived && R != 0.0f) {
    POINT centre{};
    bool bCentre = false;
    // Following an autopilot track, the ring belongs around the track's end,
    // which the autopilot link does not tell yet: no ring then.
    if (bTrackMode) {
      bCentre = false;
    } else if (nTarget < std::min<U32>(route.nCount, NAV_ROUTE_POINTS)) {
      const WAYPOINT *p = T_NAV_pGetWaypoint(route.anWaypoint[nTarget]);
      if (p != nullptr) centre = p->pt, bCentre = true;
    }
    if (bCentre) {
      if (bKorvelColor) vDirectColor(pNVI, COLOR_vGetKorvelColorDef(16));
      vCommonRing(pNVI, centre, nGroundToMercator(pNVI, R), bRadar);
      vRasterColor(pNVI, 20);
    }
  }
  if (!bAutopilot && C != 0.0f && !bArrived) vCorridor(pNVI, C, bRadar);
  vPen(pNVI, STD_PEN, 1);
}

void T_NAV_vRenderWaypointTarget(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const WAYPOINT *pTarget = pWaypointInUse(FCID("ITWP"));
  if (pTarget == nullptr) return;
  const POINT c = T_NAV_ptRelative(pNVI, pTarget->pt);
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const S64 u = (S64{pRow->nMeters} * nScaling(pNVI)) >> 10;
  const S32 s = bRadar ? 0 : nShiftFor(pNVI);
  const S64 L = S64{T_NAV_nClipLimitMM(pNVI, bRadar)} << s;
  const S32 nScale = pNVI->nPixelsPerMMM >> s;
  vRasterColor(pNVI, 23);
  vPen(pNVI, BRUSH, 2);
  const char *apNumber[3] = {pRow->sNumber, pRow->sNumber2, pRow->sNumber3};
  for (int i = 1; i <= 3; ++i) {
    S64 R = (i * u) << s;
    S32 nProductShift = 16, nPre = 0;
    if (R >= 32768) {
      nPre = U_NAV_nIntLog2(static_cast<S32>(std::min<S64>(R, INT32_MAX))) - 14;
      nProductShift = 16 - nPre;
    }
    // Pre-shifting the radius and shifting the product less gives the same
    // outline with the product kept small.
    const S64 Rp = R >> nPre;
    if (!bRing(pNVI, S64{c.x} << s, S64{c.y} << s, Rp, L, nScale, bRadar, nProductShift)) continue;
    const POINT X = ptProject(pNVI, c, bRadar);
    const S32 nRpx = bRadar ? static_cast<S32>(static_cast<float>(i * u) * pNVI->fPixelsPerMM)
                            : static_cast<S32>((S64{i} * u * pNVI->nPixelsPerMMM) >> 20);
    const S32 y = X.y - nRpx;
    if (X.x < -32 || X.x > pNVI->pBitmap->pixels_wide + 32 || y < -32 || y > pNVI->pBitmap->pixels_high + 32) continue;
    vRingLabel(pNVI, POINT{X.x, y}, apNumber[i - 1], pRow);
  }
  vPen(pNVI, STD_PEN, 1);
}

void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar) {
  const WAYPOINT *pGrid = pWaypointInUse(FCID("IGWP"));
  float fAngle = 0.0f;
  if (pGrid == nullptr || !bReadValid(FCID("SNGA"), &fAngle)) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const S32 g = static_cast<S32>((S64{pRow->nMeters} * nScaling(pNVI)) >> 10);
  const S32 L = T_NAV_nClipLimitMM(pNVI, bRadar);
  const POINT c = T_NAV_ptRelative(pNVI, pGrid->pt);
  GP_ROTCONTEXT rot{};
  gr_ResetRotationContext(&rot);
  gr_SetRotationAngle(&rot, fAngle);
  auto turn = [&](POINT p) {
    POINT out{};
    U_NAV_vRotatePoint(&rot, &p, &out);
    return POINT{out.x + c.x, out.y + c.y};
  };
  vRasterColor(pNVI, 23);
  vPen(pNVI, BRUSH, 2);
  const char *apNumber[3] = {pRow->sNumber, pRow->sNumber2, pRow->sNumber3};
  for (S32 k = 3; k >= -3; --k) {
    const S32 f = k * g;
    vClippedLine(pNVI, turn(POINT{-3 * g, f}), turn(POINT{3 * g, f}), L, bRadar);
    vClippedLine(pNVI, turn(POINT{f, -3 * g}), turn(POINT{f, 3 * g}), L, bRadar);
    if (k < 0) {
      const POINT p = turn(POINT{0, f});
      if (bWithin(p, L)) vRingLabel(pNVI, ptProject(pNVI, p, bRadar), apNumber[-k - 1], pRow);
    }
  }
  vPen(pNVI, STD_PEN, 1);
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt) {
  if (pNVI->nChartScale > 12) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  const double dRadius = fRead(FCID("SNCR"), 0.0f);
  const double k = static_cast<double>((S64{pRow->nMeters} * nScaling(pNVI)) >> 10);
  const U32 n = static_cast<U32>(
      std::trunc(2.0 * dRadius * pNVI->nPixelsPerMMM * std::ldexp(1.0, -20) * k / pRow->nMeters + 0.5));
  if (n == 0) return;
  G_CIRCLE_vDraw(pNVI->pBitmap, colEntry(39), pt, n);
  G_CIRCLE_vDraw(pNVI->pBitmap, colEntry(39), pt, n + 1);
}

void navdraw::vFlagText(float WP_Dist, char (&sText)[16]) {
  const U32 nUnit = u32Read(FCID("SUDS"), 0);
  auto conv = [&](UNIT_TYPE u) { return static_cast<float>(dConvertFromInternal(WP_Dist, D_DISTANCE, u)); };
  // The short unit below 1,000 of it, else the long one.
  bool bShort = false;
  UNIT_TYPE eShort = U_METRES, eLong = U_KM;
  const char *pShort = "m", *pLong = "km";
  switch (nUnit) {
    case U_STAT_MILES:
      bShort = WP_Dist * 3.2808333290409095 < 1000.0;
      eShort = U_FEET, pShort = "ft", eLong = U_STAT_MILES, pLong = "sm";
      break;
    case U_NAUT_MILES_FT:
      bShort = WP_Dist * 3.775515267229085 < 1000.0;
      eShort = U_FEET, pShort = "ft", eLong = U_NAUT_MILES, pLong = "nm";
      break;
    case U_NAUT_MILES_M:
      bShort = WP_Dist < 1000.0f;
      eLong = U_NAUT_MILES, pLong = "nm";
      break;
    case U_KM:
      bShort = WP_Dist < 1000.0f;
      break;
    default:
      break;
  }
  if (bShort)
    std::snprintf(sText, sizeof sText, "%3.0f%s", conv(eShort), pShort);
  else
    std::snprintf(sText, sizeof sText, "%.2f%s", conv(eLong), pLong);
  // At most nine characters fit the cloth: 10,000 miles or kilometres and
  // more read as ">9999" with the unit.
  if (std::strlen(sText) > 9) std::snprintf(sText, sizeof sText, ">9999%s", pLong);
}

void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist) {
  char sText[16];
  navdraw::vFlagText(WP_Dist, sText);
  const S32 tw = static_cast<S32>(u32TextWidth(std_11x14_font_def_ptr, sText));
  const U32 W = static_cast<U32>(tw + 30);
  const S32 N = tw > 15 ? (tw - 15 + 4) / 5 : 0;
  const BITMAP *b = pNVI->pBitmap;
  const U32 T = static_cast<U32>(bRead(FCID("ICAC")) ? 431 : b->s32ClipTop);
  const U32 R = static_cast<U32>(b->s32ClipRight), B = static_cast<U32>(b->s32ClipBottom),
            Lf = static_cast<U32>(b->s32ClipLeft);
  const U32 x = static_cast<U32>(pt->x), y = static_cast<U32>(pt->y);
  const COLOR color = colEntry(u32Read(FCID("SPAL"), 0) == 2 ? 40 : 32);
  const bool bBottom = y + 59 > T, bLeft = x + W > R;
  BITMAP *pB = pNVI->pBitmap;
  auto slices = [&](S32 x0, S32 y0) {
    for (S32 i = 0; i < N; ++i) {
      const POINT p{x0 + 5 * i, y0};
      G_ICON_vPut(pB, &PBox_Middle, &p);
    }
    return x0 + 5 * N;
  };
  const S32 sx = pt->x, sy = pt->y;
  if (!bBottom && !bLeft) {
    if (!(B <= y && y + 59 <= T && Lf <= x && x + 59 <= R)) return;
    G_ICON_vPut(pB, &PBox_R, pt);
    const POINT end{slices(sx + 31, sy + 22), sy + 22};
    G_ICON_vPut(pB, &PBox_End_R, &end);
    vText(pB, color, POINT{sx + 23, sy + 35}, std_11x14_font_def_ptr, sText);
  } else if (bBottom && !bLeft) {
    const U32 xp = x + 32;
    pt->x = static_cast<S32>(xp);
    if (!(B <= y - 59 && y <= T && Lf <= xp && xp + 59 <= R)) return;
    const POINT origin{0, 0};
    G_ICON_vPutRotatedAngle(pB, &PBox_L, pt, &origin, M_PI);
    const POINT end{slices(pt->x + 1, sy - 58), sy - 58};
    G_ICON_vPut(pB, &PBox_End_R, &end);
    vText(pB, color, POINT{pt->x - 6, sy - 44}, std_11x14_font_def_ptr, sText);
  } else if (bBottom) {
    if (!(B <= y - 59 && y <= T && Lf <= x - W && x <= R)) return;
    const POINT origin{0, 0};
    G_ICON_vPutRotatedAngle(pB, &PBox_R, pt, &origin, M_PI);
    const POINT end{sx - tw - 29, sy - 58};
    G_ICON_vPut(pB, &PBox_End_L, &end);
    slices(end.x + 13, sy - 58);
    vText(pB, color, POINT{sx - tw - 19, sy - 47}, std_11x14_font_def_ptr, sText);
  } else {
    const U32 xp = x - 30;
    pt->x = static_cast<S32>(xp);
    if (!(B <= y && y + 59 <= T && Lf <= xp - W && xp <= R)) return;
    G_ICON_vPut(pB, &PBox_L, pt);
    const POINT end{pt->x - tw + 2, sy + 22};
    G_ICON_vPut(pB, &PBox_End_L, &end);
    slices(end.x + 13, sy + 22);
    vText(pB, color, POINT{pt->x - tw + 10, sy + 35}, std_11x14_font_def_ptr, sText);
  }
}
