// AIS targets on the chart and radar panes.
#include "nav/t_nav_ais_draw.h"

#include <cmath>
#include <cstdio>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "navinfo/t_nav_alarm.h"
#include "nav/u_nav.h"
#include "sema_id.h"

namespace {

// Pastes the names of nine icons, one per ten degrees from 0 to 80. The family dredge_boat_ with
// the variant red gives dredge_boat_red0 to dredge_boat_red80; an empty variant gives
// dredge_boat_0 and so on. The other three quadrants come from rotating these images.
#define AIS_ICONS(family, variant)                                                                               \
  {                                                                                                              \
    &family##variant##0, &family##variant##10, &family##variant##20, &family##variant##30, &family##variant##40, \
        &family##variant##50, &family##variant##60, &family##variant##70, &family##variant##80                   \
  }
// The order normal, red, grey must match AIS_ICON_VARIANT, whose value is used directly as the
// index.
#define AIS_FAMILY(family) \
  { AIS_ICONS(family, ), AIS_ICONS(family, red), AIS_ICONS(family, grey) }

// Indexed by ship class, variant and ten-degree step. The families must stand in the order of
// AIS_SHIP_CLASS; a class added to the enum needs its row here at the same position.
const ICON *const s_apAisIcons[AIS_CLASS_COUNT][3][9] = {
    AIS_FAMILY(dredge_boat_), AIS_FAMILY(cargo_boat_), AIS_FAMILY(passenger_boat_), AIS_FAMILY(tug_boat_),
    AIS_FAMILY(law_boat_),    AIS_FAMILY(tow_boat_),   AIS_FAMILY(sail_boat_),      AIS_FAMILY(unknown_boat_),
};

// Colours: raster colour 0 for the course line, 9 for the closest-approach
// vectors; colour-table entry 101 for the label.
constexpr S32 COURSE_LINE_COLOUR = 0;
constexpr S32 CPA_COLOUR = 9;
constexpr U32 LABEL_COLOUR = 101;
// The largest zoom step that shows labels.
constexpr S32 LABEL_LAST_STEP = 17;
constexpr S32 LINE_BOX = 800;
constexpr S32 CPA_BOX = 1600;
// 1852 metres per nautical mile over 3600 seconds; the next constant is the same mile over 60
// minutes.
constexpr double KNOTS_TO_MS = 0.5144444444444445;
constexpr double METRES_PER_KNOT_MINUTE = 30.866666666666667;
constexpr double OWN_SPEED_FLOOR = 0.25;

// Both ends belong to the range. An unsigned ship type too large for S32 arrives negative and fits
// none of the ranges used below.
bool bIn(S32 lo, S32 v, S32 hi) { return v >= lo && v <= hi; }

// An entry that cannot be fetched counts as FALSE.
bool bTrue(FOURCHARID id) {
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr) && b;
}

// The square limit of positions: the metres 800 pixels cover.
S32 nLimit(const AIS_DRAW_VIEW *v, BOOLEAN bRadar) {
  // The radar scale is a float, the chart scale an integer with 20 fraction bits: 524288 is half a
  // pixel per unit and gives 1600. A scale of zero or less gives 0, and bRelative then rejects
  // every position.
  if (bRadar) return v->fPixelsPerMM > 0 ? static_cast<S32>(800.0 / v->fPixelsPerMM) : 0;
  return v->nPixelsPerMMM > 0 ? static_cast<S32>((S64{800} << 20) / v->nPixelsPerMMM) : 0;
}

// The position relative to the pane centre, across the date line; FALSE outside the limit.
bool bRelative(const AIS_DRAW_VIEW *v, POINT pt, S32 L, POINT &rel) {
  // The subtraction is done in 64 bits because the difference of two S32 values can exceed 32.
  S64 dx = static_cast<S64>(pt.x) - v->ptCenterMM.x;
  // Across the date line the plain difference is almost a full turn: NV_TURN_X - 100 becomes -100,
  // the short way round. Only x wraps.
  if (dx > NV_MAX_X) dx -= NV_TURN_X;
  if (dx < -NV_MAX_X) dx += NV_TURN_X;
  const S64 dy = static_cast<S64>(pt.y) - v->ptCenterMM.y;
  if (!(-L < dx && dx < L && -L < dy && dy < L)) return false;
  rel = {static_cast<S32>(dx), static_cast<S32>(dy)};
  return true;
}

// The converters work in place, here on the by-value copy, so the caller's relative position stays
// unchanged.
POINT ptPixel(const AIS_DRAW_VIEW *v, POINT rel, BOOLEAN bRadar) {
  if (bRadar) {
    U_NAV_vConvertMMToRadarPixel(&rel, &v->RotContext, &v->CenterOffset, v->fPixelsPerMM);
  } else {
    U_NAV_vConvertMMToPixel(&rel, &v->RotContext, &v->CenterOffset, v->nPixelsPerMMM);
  }
  return rel;
}

// Pixels of a ground length in metres, at most 2 L.
S32 nPixels(const AIS_DRAW_VIEW *v, S64 m, S32 L, BOOLEAN bRadar) {
  // The local map scale k counts in 1024ths, so 1024 leaves a length as it is.
  const S64 k = U_NAV_u16ScalingMMPerKm(v->ptCenterMM.y);
  S64 p = 0;
  if (bRadar) {
    p = static_cast<S64>(static_cast<double>(m) * static_cast<double>(k) / 1024.0 * v->fPixelsPerMM);
  } else {
    // Two shifts remove the factors 2^10 of k and 2^20 of the scale, each after adding half a unit
    // to round. With scale 1048576, k 1024 and 1000 metres: 1024000 after the first shift, 1000
    // pixels after the second.
    p = ((((static_cast<S64>(v->nPixelsPerMMM) * m + 512) >> 10) * k) + 524288) >> 20;
  }
  // A negative length also becomes 2 * L, not 0, so the closest-approach callers pass 0 themselves
  // when the time is not positive.
  return (p < 0 || p > 2 * static_cast<S64>(L)) ? 2 * L : static_cast<S32>(p);
}

// Sine and cosine carry 16 fraction bits, and 32768 rounds to the nearest pixel: a sine of 32768
// over 101 pixels is 50.5 and gives 51.
POINT ptAlong(POINT from, S32 angle, S32 p) {
  const S64 s = U_NAV_nIntSin(angle), c = U_NAV_nIntCos(angle);
  return {from.x + static_cast<S32>((p * s + 32768) >> 16), from.y + static_cast<S32>((p * c + 32768) >> 16)};
}

void vCentred(BITMAP *bm, const ICON *icon, POINT at) {
  const POINT corner = {at.x - icon->nWidth / 2, at.y - icon->nHeight / 2};
  G_ICON_vPut(bm, icon, &corner);
}

// A closest-approach vector: from start along the angle for p pixels, both
// ends clipped to the pixel square, a red cross at the end.
void vCpaVector(AIS_DRAW_VIEW *v, POINT start, S32 angle, S32 p, bool bPenAtClippedStart) {
  POINT a = start;
  POINT e = ptAlong(start, angle, p);
  // Clipping moves the end point to the edge of the square, so a vector that leaves it still shows
  // its cross there.
  U_NAV_vClipLineToBox(&a, &e, 0, CPA_BOX);
  gr_SetDrawingTool(v->pGrContext, STD_PEN);
  gr_SetColor(v->pGrContext, CPA_COLOUR);
  // The target's vector starts at the clipped point, the own boat's at the unclipped one; the flag
  // picks between them.
  const POINT pen = bPenAtClippedStart ? a : start;
  gr_SetAbsPenPos(v->pGrContext, pen.x, pen.y);
  gr_DrawAbsLine(v->pGrContext, e.x, e.y);
  vCentred(v->pBitmap, &red_x_icon, e);
}

// Turns a true course into one on the rotated chart. Course 30 on a chart rotated by 90 gives 300;
// adding 360 first keeps the remainder from going negative.
float fScreenCourse(float course, S32 rotation) {
  if (rotation == 0) return course;
  return std::fmod(course + 360.0f - static_cast<float>(rotation), 360.0f);
}

}  // namespace

// The sets of codes do not overlap, so the order of the tests does not matter. Codes in none of
// them, such as 51 or anything from 90 up, end as unknown.
AIS_SHIP_CLASS T_NAV_eAisShipClass(U32 t) {
  if (bIn(20, t, 29) || bIn(33, t, 34) || bIn(38, t, 39) || t == 54 || bIn(56, t, 59)) return AIS_CLASS_SPECIAL;
  if (bIn(40, t, 49) || t == 53 || bIn(70, t, 89)) return AIS_CLASS_CARGO;
  if (t == 30 || t == 37 || bIn(60, t, 69)) return AIS_CLASS_PASSENGER;
  if (t == 50 || t == 52) return AIS_CLASS_TUG;
  if (t == 35 || t == 55) return AIS_CLASS_LAW;
  if (t == 31 || t == 32) return AIS_CLASS_TOWING;
  if (t == 36) return AIS_CLASS_SAILING;
  return AIS_CLASS_UNKNOWN;
}

const ICON *const *T_NAV_ppAisIcons(AIS_SHIP_CLASS eClass, AIS_ICON_VARIANT eVariant) {
  // Values outside the table fall back to the unknown class and the normal variant, so the result
  // always points at a row of nine icons. The variant test relies on grey being the last one.
  const U32 c = eClass < AIS_CLASS_COUNT ? eClass : AIS_CLASS_UNKNOWN;
  const U32 v = eVariant <= AIS_ICON_GREY ? eVariant : AIS_ICON_NORMAL;
  return s_apAisIcons[c][v];
}

AIS_ICON_VARIANT T_NAV_eAisIconVariant(const ais_DeviceInfo *pAisInfo) {
  U32 u32Now = 0;
  BOOLEAN bValid = FALSE;
  // The alarm is tested before the age, so a target in alarm stays red however old its last report
  // is. Without a valid 'IDTM' the age is unknown and the icon stays normal.
  if (pAisInfo->bAisAlarmActive) return AIS_ICON_RED;
  if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid &&
      H_TICK_u32ElapsedTime(static_cast<U32>(pAisInfo->ReceiveLastTime), u32Now) >= AIS_GREY_AFTER_S)
    return AIS_ICON_GREY;
  return AIS_ICON_NORMAL;
}

const ICON *const *T_NAV_vGetAisIcon(const ais_DeviceInfo *pAisInfo) {
  return T_NAV_ppAisIcons(T_NAV_eAisShipClass(pAisInfo->aisInfo.ShipType), T_NAV_eAisIconVariant(pAisInfo));
}

// Draws the icon first, then the course line, the alarm vectors and the label. A target without
// position or outside the limit returns early, and with it goes the own boat's vector too.
void T_NAV_vRenderAisTarget(const ais_DeviceInfo *pAisInfo, AIS_DRAW_VIEW *pView, BOOLEAN bRadar) {
  if (pAisInfo == nullptr || pView == nullptr || pView->pBitmap == nullptr || pView->pGrContext == nullptr) return;
  const aisTargetINFO &t = pAisInfo->aisInfo;
  const S32 L = nLimit(pView, bRadar);
  const ICON *const *images = T_NAV_vGetAisIcon(pAisInfo);
  const POSITION pos = {t.Latitude, t.Longitude};
  POINT mm = {0, 0};
  POINT rel = {0, 0};
  // A target known only from its static data is not drawn at 0 N 0 E.
  if (!t.validityFlag[SHIPPOS_FLAG_INDEX] || nv_DegrToMeter(&pos, &mm) != NV_OK || !bRelative(pView, mm, L, rel))
    return;
  const POINT at = ptPixel(pView, rel, bRadar);
  // Stays 0 if 'ISOG' cannot be read; the own boat then counts as standing still.
  float fIsog = 0;
  H_DATABASE_bFetchFloat(FCID("ISOG"), &fIsog, nullptr, nullptr);
  const double ownKnots = dConvertFromInternal(fIsog, D_SPEED, U_KNOTS);

  const ICON *drawn = images[0];
  if (!t.validityFlag[COG_FLAG_INDEX]) {
    // Without a valid course the upright image is used, one pixel further left, and neither a
    // course line nor a target vector follows.
    const POINT corner = {at.x - 1 - drawn->nWidth / 2, at.y - drawn->nHeight / 2};
    G_ICON_vPut(pView->pBitmap, drawn, &corner);
  } else {
    const float A = fScreenCourse(static_cast<float>(t.Cog), pView->nChartRotation);
    // Adding 5 degrees before the cut to tens rounds to the nearest step. Course 123 gives 128 and
    // n = 12: quarter turn 1 with the image for 30, shown as 120. Course 357 wraps to 2 and gives
    // step 0.
    const S32 n = static_cast<S32>(static_cast<float>(std::fmod(static_cast<double>(A) + 365.0, 360.0)) * 0.1f);
    const S32 q = n / 9;
    drawn = images[n % 9];
    const S32 w = drawn->nWidth, h = drawn->nHeight;
    // One upper-left corner for each quarter turn; width and height change places in turns 1 and
    // 3, because the image then lies on its side.
    const POINT corners[4] = {{at.x + 1 - w / 2, at.y - h / 2},
                              {at.x - h / 2, at.y + w / 2 - 1},
                              {at.x + w / 2 - 1, at.y + h / 2},
                              {at.x + h / 2 - 1, at.y - w / 2}};
    G_ICON_vPutRotated(pView->pBitmap, drawn, &corners[q], static_cast<G_ICON_ROTATION>(q));

    // The course line: the distance run in 'STCL' seconds.
    const S32 angle = static_cast<S32>(std::lrintf(A));
    S32 stcl = 0;
    H_DATABASE_bFetchS32(FCID("STCL"), &stcl, nullptr, nullptr);
    // Knots to metres per second, times seconds: 10 knots over 360 seconds is about 1852 metres.
    // With 'STCL' at 0 the line has no length and the circle sits on the target.
    const S32 p = stcl != 0 ? nPixels(pView, static_cast<S64>(t.Sog * KNOTS_TO_MS * stcl), L, bRadar) : 0;
    POINT s = at;
    POINT e = ptAlong(at, angle, p);
    U_NAV_vClipLineToBox(&s, &e, -LINE_BOX, LINE_BOX);
    gr_SetDrawingTool(pView->pGrContext, STD_PEN);
    gr_SetColor(pView->pGrContext, COURSE_LINE_COLOUR);
    gr_SetAbsPenPos(pView->pGrContext, at.x, at.y);
    gr_DrawAbsLine(pView->pGrContext, e.x, e.y);
    vCentred(pView->pBitmap, &AIS_circle, e);

    if (pAisInfo->bAisAlarmActive) {
      // TCPA counts in minutes here: 6 minutes at 10 knots make 1852 metres. Zero or negative, the
      // closest approach is not ahead and the length is 0.
      const S64 m = t.TCPA > 0 ? static_cast<S64>(t.TCPA * t.Sog * METRES_PER_KNOT_MINUTE) : 0;
      vCpaVector(pView, at, angle, nPixels(pView, m, L, bRadar), true);
    }
  }

  // The own boat's closest-approach vector during the alarm.
  POINT boatRel = {0, 0};
  // Stands outside the course branch, so the own boat's vector appears even when the target has no
  // valid course. A boat outside the limit loses only this vector.
  if (pAisInfo->bAisAlarmActive && bRelative(pView, pView->ptBoatMM, L, boatRel)) {
    const POINT b = ptPixel(pView, boatRel, bRadar);
    const float B = fScreenCourse(pView->fBoatHeading, pView->nChartRotation);
    const S64 m = t.TCPA > 0 ? static_cast<S64>(t.TCPA * METRES_PER_KNOT_MINUTE * ownKnots) : 0;
    // Below a quarter knot the length is 0, which leaves just the cross at the boat.
    const S32 p = ownKnots < OWN_SPEED_FLOOR ? 0 : nPixels(pView, m, L, bRadar);
    vCpaVector(pView, b, static_cast<S32>(std::lrintf(B)), p, false);
  }

  if (bTrue(FCID("SLBL")) && pView->nChartScale <= LABEL_LAST_STEP) {
    char label[16];
    std::snprintf(label, sizeof label, "%ld", static_cast<long>(t.MMSI));
    // The text begins one pixel beyond the right edge of the icon actually drawn; 7 pixels up is
    // half the 14-pixel font height, which centres it on the target.
    POINT anchor = {at.x + 1 + drawn->nWidth / 2, at.y - 7};
    G_STRING_vPut(pView->pBitmap, gCOLOR_pcolColorTable[LABEL_COLOUR], &anchor, std_11x14_font_def_ptr,
                  reinterpret_cast<const BYTE *>(label));
  }
}

void T_NAV_vDrawRadarAisOverlay(AIS_DRAW_VIEW *pView) {
  const bool bShow = bTrue(FCID("SAIS"));
  // Held until the last target is drawn, because the scan hands out pointers to target records.
  // The loop counts from 0 until the scan reports no further target.
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  if (!bShow) return;
  ais_DeviceInfo *p = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i) T_NAV_vRenderAisTarget(p, pView, TRUE);
}

// The click tells the user whether the list could be set up; the limits page below gives the good
// click without a test.
void T_NAV_vAisTargetList(void) { L_SEMA_Signal(T_NAV_vAisTargetListSetup() ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void T_NAV_vAisCPALimit(void) {
  T_NAV_EDIT_vAisLimitsSetUp();
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
