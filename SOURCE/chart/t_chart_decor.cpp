// The chart panes' decorations. The notices stack down from the window's
// upper-right corner, below the cursor's information box while it is up.
// The scale bar stands upright at the left of the pane with its label beside
// it, over see-through boxes. The GPS check: a notice on every change of
// the receiver's state, never again while it stays. The latitude/longitude grid: a step for
// every chart scale, finer over vector cartography than without it, lines
// drawn outward from the grid point at the view's centre until a pair draws
// nothing, in the map datum the user chose, and coloured by whole degrees and
// minutes. The map borders: the outline of every map of the chosen chart
// source, dashed, of removable cards only or of all.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CHARTLIB/nv_math.h"
#include "chart/u_chart_generic.h"
#include "chartdata/u_chart_cache.h"
#include "fcid.h"
#include "nav/u_datum.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "history/t_n_history.h"
#include "nav/t_nav_overlay.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "texts/text_tables.h"
#include "t_chart_private.h"
#include "t_chart_view.h"

namespace {

constexpr double kSec = 1.0 / 3600.0, kMin = 1.0 / 60.0;
// The tables cover scales 8 to 25, as indexes 0 to 17.
constexpr S32 kFirstScale = 8, kSteps = 18;
// By chart scale from 8 (degrees).
constexpr double kSpacing[kSteps] = {0.5 * kSec, 1 * kSec,  1 * kSec, 2 * kSec, 5 * kSec, 10 * kSec,
                                     15 * kSec,  30 * kSec, 1 * kMin, 2 * kMin, 5 * kMin, 10 * kMin,
                                     15 * kMin,  30 * kMin, 1.0,      2.0,      5.0,      10.0};
// Each step here is two to four times the one in kSpacing for the same scale, so the lines lie
// further apart when there is cartography.
constexpr double kSpacingCartography[kSteps] = {1 * kSec, 2 * kSec, 3 * kSec, 6 * kSec, 15 * kSec, 30 * kSec,
                                                1 * kMin, 2 * kMin, 3 * kMin, 6 * kMin, 15 * kMin, 30 * kMin,
                                                1.0,      2.0,      3.0,      6.0,      15.0,      30.0};
constexpr S32 kBorderColour = 24;
constexpr PTTRNTYPE kBorderPattern = 49;
// Values of the border setting; anything other than these two shows the borders of all maps that
// pass the other filters.
constexpr U32 kBordersHidden = 0, kBordersCardsOnly = 1;
constexpr S32 kWholeDegreeColour = 16, kWholeMinuteColour = 17, kOtherColour = 18;

// Within half a second of a multiple of the unit.
bool bOnMultiple(double dDegrees, double dUnit) {
  // std::remainder measures to the nearest multiple, so values just below one count as well:
  // 9.9999 is 0.36 seconds short of 10 and passes as a whole degree. The tolerance absorbs the
  // rounding that builds up as the grid walk adds its steps.
  const double r = std::fabs(std::remainder(dDegrees, dUnit));
  return r <= 0.5 * kSec;
}

S32 s32LineColour(double dDegrees) {
  // Degrees come first because a whole degree is also a whole minute. 12.5 is 30 whole minutes and
  // gets colour 17; 12.51 is 30.6 minutes and gets 18.
  if (bOnMultiple(dDegrees, 1.0)) return kWholeDegreeColour;
  if (bOnMultiple(dDegrees, kMin)) return kWholeMinuteColour;
  return kOtherColour;
}

// A line between two points relative to the view centre (metres).
void vLine(CHART_VIEW_INFO *pNVI, POINT a, POINT b) {
  // The points are passed by value, so converting them in place leaves the caller's metres alone.
  U_NAV_vConvertMMToPixel(&a, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
  U_NAV_vConvertMMToPixel(&b, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
  gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
  gr_ClipAndDrawAbsLine(&pNVI->GrContext, b.x, b.y, TRUE);
}

// Takes the short way round the world: a difference just over half the width becomes one just
// under half on the other side. A single correction is made, enough for differences of up to one
// and a half widths.
S64 s64WrappedX(S64 dx) {
  if (dx > CHART_HALF_WORLD_MM) dx -= CHART_WORLD_WIDTH_MM;
  if (dx < -CHART_HALF_WORLD_MM) dx += CHART_WORLD_WIDTH_MM;
  return dx;
}

// One edge of a map (metres from the view centre), when it reaches the
// square of the view.
void vEdge(CHART_VIEW_INFO *pNVI, S64 x0, S64 y0, S64 x1, S64 y1, S32 nLimit) {
  if (std::max(x0, x1) < -nLimit || std::min(x0, x1) > nLimit) return;
  if (std::max(y0, y1) < -nLimit || std::min(y0, y1) > nLimit) return;
  // Map edges are horizontal or vertical, so clamping their ends to the square shortens them
  // without tilting them. It also brings the 64-bit values back into 32 bits.
  auto clamp = [&](S64 v) { return static_cast<S32>(std::clamp<S64>(v, -nLimit, nLimit)); };
  vLine(pNVI, POINT{clamp(x0), clamp(y0)}, POINT{clamp(x1), clamp(y1)});
}

}  // namespace

S32 T_CHART_s32LatLonLineColour(double dDegrees) { return s32LineColour(dDegrees); }

// Returns 0 for scales outside the tables, which the caller takes as no grid. Scale 16 is index 8:
// three minutes with cartography, one minute without.
double T_CHART_dLatLonStep(S32 nChartScale, BOOLEAN bHasCartography) {
  const S32 i = nChartScale - kFirstScale;
  if (i < 0 || i >= kSteps) return 0.0;
  return bHasCartography ? kSpacingCartography[i] : kSpacing[i];
}

S32 T_CHART_nViewLimitMM(const CHART_VIEW_INFO *pNVI) {
  const BITMAP *b = pNVI->pBitmap;
  const S64 nPixels = b != nullptr ? std::max(b->pixels_wide, b->pixels_high) : 800;
  // nPixelsPerMMM counts pixels per 2^20 metres, so 800 pixels at 1024 give 819200 metres. The
  // whole longer side serves as the distance from the centre, which is more than half the diagonal
  // and so leaves room for rotation. The lower bound of 1 prevents a division by zero.
  return static_cast<S32>(std::min<S64>((nPixels << 20) / std::max(pNVI->nPixelsPerMMM, 1), CHART_HALF_WORLD_MM));
}

// Draws one parallel and one meridian through a grid point and returns TRUE if either lay within
// the limit, so a walk continues while one direction still has lines to draw. A failed conversion
// returns FALSE and ends the walk.
BOOLEAN T_CHART_bRenderLatLonPair(CHART_VIEW_INFO *pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum) {
  POSITION wgs{};
  // The grid point is in the user's datum while the metre conversion is given WGS84, so it is
  // converted first.
  Datum_2_WGS84(Datum, posStep.lat, posStep.lon, &wgs.lat, &wgs.lon);
  POINT pt{};
  if (nv_DegrToMeter(&wgs, &pt) != NV_OK) return FALSE;
  BOOLEAN bDrawn = FALSE;
  const S64 dy = static_cast<S64>(pt.y) - pNVI->ptCenterMM.y;
  const S64 dx = s64WrappedX(static_cast<S64>(pt.x) - pNVI->ptCenterMM.x);
  if (std::llabs(dy) <= nLimitsMM) {
    // The colour comes from the unconverted value; after the datum shift a whole degree would no
    // longer look like one.
    gr_SetColor(&pNVI->GrContext, s32LineColour(posStep.lat));
    vLine(pNVI, POINT{nLimitsMM, static_cast<S32>(dy)}, POINT{-nLimitsMM, static_cast<S32>(dy)});
    bDrawn = TRUE;
  }
  if (std::llabs(dx) <= nLimitsMM) {
    gr_SetColor(&pNVI->GrContext, s32LineColour(posStep.lon));
    vLine(pNVI, POINT{static_cast<S32>(dx), nLimitsMM}, POINT{static_cast<S32>(dx), -nLimitsMM});
    bDrawn = TRUE;
  }
  return bDrawn;
}

void T_CHART_vRenderLatLonLines(CHART_VIEW_INFO *pNVI, BOOLEAN bHasCartography) {
  if (pNVI == nullptr || chart::bPointOfSale()) return;
  const S32 nLimit = T_CHART_nViewLimitMM(pNVI);
  POSITION centre{};
  if (nv_MeterToDegr(&pNVI->ptCenterMM, &centre) != NV_OK) return;
  const double dStep = T_CHART_dLatLonStep(pNVI->nChartScale, bHasCartography);
  if (dStep <= 0.0) return;
  U32 u32Datum = 0;
  // Without a stored datum the grid stays in WGS84 and the centre needs no conversion.
  DATUM_PLANE datum = DATUM_WGS_84;
  if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
    datum = static_cast<DATUM_PLANE>(u32Datum);
    double lat = 0.0, lon = 0.0;
    WGS84_2_Datum(centre.lat, centre.lon, &lat, &lon, datum);
    centre = POSITION{lat, lon};
  }
  // fmod cuts toward zero, so the start is the multiple on the zero side of the centre, less than
  // a step away. With a step of 5, latitude 12.3 starts at 10 and -12.3 at -10.
  POSITION start{centre.lat - std::fmod(centre.lat, dStep), centre.lon - std::fmod(centre.lon, dStep)};
  if (start.lon < -180.0) start.lon += 360.0;
  // Bounded walks: a step never covers less than a line's worth of the view.
  constexpr S32 kMaxPairs = 4096;
  POSITION p = start;
  // Latitude and longitude advance together, one pair per step; only the longitude wraps at 180
  // degrees.
  for (S32 n = 0; n < kMaxPairs && T_CHART_bRenderLatLonPair(pNVI, p, nLimit, datum); ++n) {
    p.lat += dStep;
    p.lon += dStep;
    if (p.lon > 180.0) p.lon -= 360.0;
  }
  // The second walk begins one step to the other side, so the start pair is not drawn twice.
  p = POSITION{start.lat - dStep, start.lon - dStep};
  if (p.lon < -180.0) p.lon += 360.0;
  for (S32 n = 0; n < kMaxPairs && T_CHART_bRenderLatLonPair(pNVI, p, nLimit, datum); ++n) {
    p.lat -= dStep;
    p.lon -= dStep;
    if (p.lon < -180.0) p.lon += 360.0;
  }
}

void T_CHART_vRenderMapBorders(MAPDIRECTORY2 **pMapDirectory, CHART_VIEW_INFO *pNVI) {
  using namespace chart;
  if (pMapDirectory == nullptr || pNVI == nullptr || U_CHART_GENERIC_bIsChartCardOpen()) return;
  U32 u32Borders = kBordersHidden, u32Source = CHART_SELECT_AUTO;
  // A failed fetch counts as hidden. The source filter below starts from CHART_SELECT_AUTO
  // instead, and its fetch is not tested.
  if (!H_DATABASE_bFetchU32(FCID("SCMB"), &u32Borders, nullptr, nullptr) || u32Borders == kBordersHidden) return;
  H_DATABASE_bFetchU32(FCID("SCSL"), &u32Source, nullptr, nullptr);
  const S32 nLimit = T_CHART_nViewLimitMM(pNVI);
  GR_CONTEXT *gc = &pNVI->GrContext;
  gr_SetColor(gc, kBorderColour);
  gr_SetPatternType(gc, kBorderPattern);
  for (S32 j = 0; j < s_nNumCharts && j < CHART_LIST_ENTRIES; ++j) {
    const MAPDIRECTORY2 *pDir = pMapDirectory[j];
    // Directories go by position in the chart list, but the removable flags go by chart id, so the
    // id needs its own range check before it is used as an index.
    const SINT id = s_ChartList[j].iChartId;
    if (pDir == nullptr || id < 0 || id >= CHART_LIST_ENTRIES) continue;
    if (U_CHART_CACHE_eGetChartFileType(id) != CHART_FILETYPE_NV2 || !bPassesSourceFilter(id, u32Source)) continue;
    if (u32Borders == kBordersCardsOnly && !s_bChartDeviceIsRemovable[id]) continue;
    for (S32 k = 0; k < pDir->iNumOfMaps; ++k) {
      const MAPHEADER2 &h = pDir->sMapHeader[k];
      const POINT c = pNVI->ptOffsetCenterMM;
      const S64 l = s64WrappedX(static_cast<S64>(h.slLeftInMercatorMeters) - c.x);
      // Only the left edge is wrapped; the right one is placed by adding the map's width. Wrapping
      // both separately could put them on opposite sides of the world for a map near the wrap.
      const S64 r = l + (static_cast<S64>(h.slRightInMercatorMeters) - h.slLeftInMercatorMeters);
      const S64 b = static_cast<S64>(h.slBottomInMercatorMeters) - c.y;
      const S64 t = static_cast<S64>(h.slTopInMercatorMeters) - c.y;
      // The dashes start afresh on every map.
      gr_SetPatternIndex(gc, 0);
      gr_SetPatternStatus(gc, TRUE);
      // The edges run bottom, right, top, left, each from the corner where the last one ended.
      vEdge(pNVI, l, b, r, b, nLimit);
      vEdge(pNVI, r, b, r, t, nLimit);
      vEdge(pNVI, r, t, l, t, nLimit);
      vEdge(pNVI, l, t, l, b, nLimit);
    }
  }
  // Switched off again so that later lines in the same graphics context come out solid.
  gr_SetPatternStatus(gc, FALSE);
}

namespace chart {
// The last state reported. It starts as unknown, so the first check with a known state counts as a
// change.
S32 s_GPSState = GPS_STATE_UNKNOWN;
void (*s_pfnShowNavError)(const char *(*)[NUMBER_OF_LANGUAGES]) = T_NAV_vSetNavUIError;
}  // namespace chart

namespace {
void vGPSState(S32 nState) {
  using namespace chart;
  // This early return is what keeps a notice from being repeated while the state lasts.
  if (s_GPSState == nState) return;
  s_GPSState = nState;
  if (nState == GPS_STATE_NO_RECEIVER) s_pfnShowNavError(&CHART_No_GPS_Receiver);
  if (nState == GPS_STATE_NO_FIX) s_pfnShowNavError(&CHART_No_GPS_Fix);
  if (nState == GPS_STATE_GOOD) T_NAV_vClearNavUIError();
}
}  // namespace

// TRUE means that all three values were fetched, not that they are current. After FALSE they must
// not be used, since the fetching stops at the first failure and may leave some unset.
BOOLEAN T_CHART_bCheckErrorConditions(S32 *pnBoatLat, S32 *pnBoatLon, float *pfBoatHeading) {
  U32 u32Fix = 0;
  BOOLEAN bFixValid = FALSE, bLatValid = FALSE, bLonValid = FALSE, bHdgValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bFixValid, nullptr)) {
    vGPSState(GPS_STATE_NO_RECEIVER);
    return FALSE;
  }
  if (!H_DATABASE_bFetchS32(FCID("ILAT"), pnBoatLat, &bLatValid, nullptr) ||
      !H_DATABASE_bFetchS32(FCID("ILON"), pnBoatLon, &bLonValid, nullptr) ||
      !H_DATABASE_bFetchFloat(FCID("IHDG"), pfBoatHeading, &bHdgValid, nullptr)) {
    vGPSState(GPS_STATE_NO_FIX);
    return FALSE;
  }
  // A stale position is still drawn: the notice tells the user it is one.
  if (!bFixValid) {
    vGPSState(GPS_STATE_NO_RECEIVER);
  } else if (u32Fix == 0 || !bLatValid || !bLonValid || !bHdgValid) {
    vGPSState(GPS_STATE_NO_FIX);
  } else {
    vGPSState(GPS_STATE_GOOD);
  }
  return TRUE;
}

namespace {
constexpr U32 kNoticeBackground = 100, kNoticeText = 103;
constexpr S32 kCursorBoxHeight = 49;

// A language outside the table, or one without a text, falls back to entry 0, which therefore has
// to exist.
const char *pcInLanguage(const char *const *pTable) {
  const int n = nCurrentLanguage();
  const char *pc = n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? pTable[n] : nullptr;
  return pc != nullptr ? pc : pTable[0];
}
}  // namespace

void T_CHART_vDrawUpperRightStrings(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 nWindowWidth,
                                    const CHART_NOTICES *pNotices) {
  if (pBitmap == nullptr || psWindowSpec == nullptr || pNotices == nullptr) return;
  const FONT_DEF *pFont = std_11x14_font_def_ptr != nullptr ? std_11x14_font_def_ptr : &velmar_11x14_font_def;
  const S32 nHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  const S32 nRight = psWindowSpec->drawWindow.s32ClipLeft + nWindowWidth;
  // y grows upward here, so the stack descends by subtraction. With a clip top of 480 and a font
  // 14 high, nTop is 481, the first box covers rows 466 to 480, and the next covers 451 to 465.
  S32 nTop = psWindowSpec->drawWindow.s32ClipTop + 1;
  const LAYER_ID eView = psWindowSpec->currentLayer;
  const SPLIT_WINDOW_TYPE eSide = psWindowSpec->drawWindowType;
  U32 u32Cursor = 0;
  // The box counts only if the cursor is active and belongs to this very pane, in the chart or in
  // the history view.
  if (H_DATABASE_bFetchU32(FCID("ICAC"), &u32Cursor, nullptr, nullptr) && u32Cursor != 0 &&
      (T_NAV_bIsMyChartCursorView(eView, eSide) || T_N_HISTORY_bIsMyCursorView(eView, eSide))) {
    nTop -= kCursorBoxHeight;
  }
  for (const char *const *pTable : pNotices->apText) {
    // An empty slot takes no room; the notices after it move up.
    if (pTable == nullptr) continue;
    const char *pc = pcInLanguage(pTable);
    const BYTE *pb = reinterpret_cast<const BYTE *>(pc);
    const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb));
    POINT box{nRight - nWidth - 1, nTop - nHeight - 1};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[kNoticeBackground], &box, static_cast<U32>(nWidth + 1),
                      static_cast<U32>(nHeight + 1));
    // Raised by the descender height so that the tails of letters stay inside the box.
    POINT at{nRight - nWidth, box.y + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[kNoticeText], &at, pFont, pb);
    nTop -= nHeight + 1;
  }
}

namespace {
constexpr U32 kScaleDark = 104, kScaleLight = 105, kScaleShade = 128;
constexpr U32 kScaleAlphaVector = 0x8C8C56;
constexpr S32 kTick = 5, kLabelGap = 3, kDataBarLeft = 160;

void vPixels(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h) {
  // Without this test a negative size would turn into a huge unsigned one in the casts below.
  if (w <= 0 || h <= 0) return;
  POINT at{x, y};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[u32Entry], &at, static_cast<U32>(w), static_cast<U32>(h));
}
void vShade(BITMAP *pBitmap, U8 u8Alpha, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  POINT at{x, y};
  G_BOX_vDrawFilledAlpha(pBitmap, gCOLOR_pcolColorTable[kScaleShade], &at, static_cast<U32>(w), static_cast<U32>(h),
                         u8Alpha);
}
}  // namespace

S32 T_CHART_nScaleBarPixels(const NAV_VIEW_INFO *pNVI, U32 u32Metres) {
  // The product is in pixels times 2^20; shifting by 10 with rounding leaves ten fractional bits.
  // 64-bit arithmetic keeps long bars at large scales from overflowing.
  const S64 nPixels10 = (static_cast<S64>(pNVI->nPixelsPerMMM) * u32Metres + 512) >> 10;
  // The factor for the centre's y corrects for the Mercator stretch, with 1024 standing for 1. For
  // 800 metres at nPixelsPerMMM 131072, the first step gives 102400 and a factor of 1024 then
  // gives 100 pixels.
  return static_cast<S32>((nPixels10 * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) + (S64{1} << 19)) >> 20);
}

void T_CHART_vRenderChartScale(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont) {
  if (pNVI == nullptr || pNVI->pBitmap == nullptr || pFont == nullptr || chart::bPointOfSale()) return;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
  if (pRow == nullptr) return;
  BITMAP *pBitmap = pNVI->pBitmap;
  // At least 2 pixels, so the two ends are distinct rows and the inner light line has no negative
  // length; at most the height of the bitmap.
  const S32 nLength = std::clamp(T_CHART_nScaleBarPixels(pNVI, pRow->nMeters), 2, pBitmap->pixels_high);
  // Centres the bar on nYPosition: for 240 and a length of 100 it runs from row 190 to row 289.
  const S32 y0 = nYPosition - nLength / 2, y1 = y0 + nLength - 1;
  S32 x = nXPosition;
  // A bar placed left of column 160 moves right by the width of the info column over the rows it
  // occupies.
  if (x < kDataBarLeft) x += T_CHART_nInfoColumnWidth(y0, y1);
  const U8 u8Alpha = T_CHART_u8Alpha(kScaleAlphaVector);

  // The bar: a dark line beside a light one, ticks pointing right at both ends.
  vShade(pBitmap, u8Alpha, x - 1, y0 - 2, kTick + 3, nLength + 4);
  // Drawn after the shade, which would otherwise tint it. The light line and ticks lie one pixel
  // inside the dark ones, so the bar stands out on both bright and dark charts.
  vPixels(pBitmap, kScaleDark, x, y0, 1, nLength);
  vPixels(pBitmap, kScaleLight, x + 1, y0 + 1, 1, nLength - 2);
  vPixels(pBitmap, kScaleDark, x, y1, kTick + 1, 1);
  vPixels(pBitmap, kScaleLight, x + 1, y1 - 1, kTick, 1);
  vPixels(pBitmap, kScaleDark, x, y0, kTick + 1, 1);
  vPixels(pBitmap, kScaleLight, x + 1, y0 + 1, kTick, 1);

  // The label: the value and the unit in the current language.
  char acLabel[48];
  // Missing units or numbers are replaced before formatting, because a null pointer must not reach
  // %s. snprintf cuts a label that would exceed 47 characters.
  const char *pcUnit = pRow->sUnits != nullptr ? pcInLanguage(*pRow->sUnits) : "";
  std::snprintf(acLabel, sizeof acLabel, "%s %s", pRow->sNumber != nullptr ? pRow->sNumber : "", pcUnit);
  const BYTE *pb = reinterpret_cast<const BYTE *>(acLabel);
  const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, pb));
  const S32 nHeight = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
  // The label starts 5 + 1 + 3 = 9 pixels right of the bar's line, clear of the ticks, and is
  // centred on the same height as the bar.
  const S32 xText = x + kTick + 1 + kLabelGap, yText = nYPosition - nHeight / 2;
  vShade(pBitmap, u8Alpha, xText - 1, yText - 1, nWidth + 2, nHeight + 2);
  POINT at{xText, yText + static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont))};
  G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[kScaleDark], &at, pFont, pb);
}
