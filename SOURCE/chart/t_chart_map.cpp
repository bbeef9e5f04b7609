// The choice of the map that serves a chart scale around a centre, with its
// suitability, the map context it sets up, the conversions between Mercator
// metres and the map view's relative pixels, and the look-ups of the chart
// set's tables that other tasks make.
#include <cmath>
#include <cstring>

#include "chart/u_chart_generic.h"
#include "database/h_database.h"
#include "t_chart_private.h"

using namespace chart;

namespace {

constexpr DOUBLE kRangeFactor = 0.00026993904776301513;

// A (chart-list entry, map) pair; entry -1 = none.
struct CANDIDATE {
  S32 j = -1;
  S32 k = -1;
  // Best scale of the map from s_nBestChartScale; a greater number stands for a wider view.
  S32 scale = 0;
  bool removable = false;
  // Nearer zero is better. For a wanted scale of 14, a covering map of scale 13 scores 13 - 14 -
  // 25 = -26, or -1 on a removable device; one of scale 16 scores -77, and a map of 12 that does
  // not cover the view scores -113.
  S32 suitability = 0;
};

// An extent of the view in pixels converted to metres of the map at this shift.
S64 s64ExtentMetres(S32 extent, S32 shift, S64 span, S64 resolution) {
  // Computed in 128 bits because a shifted extent times the span can pass 64 bits. With extent
  // 512, shift 1, span 4000 and resolution 2000 the result is 1024 * 4000 / 2000 = 2048; a
  // negative shift halves the extent instead.
  if (resolution <= 0) return 0;
  __int128 v = extent;
  if (shift >= 0) {
    v <<= (shift > 64 ? 64 : shift);
  } else {
    v >>= (-shift > 64 ? 64 : -shift);
  }
  v = v * span / resolution;
  return v > static_cast<__int128>(INT64_MAX) ? INT64_MAX : static_cast<S64>(v);
}

S64 s64MapWidth(const MAPHEADER2 &h) {
  S64 w = static_cast<S64>(h.slRightInMercatorMeters) - h.slLeftInMercatorMeters;
  // A left edge east of the right one means the map crosses the date line, so one world width
  // makes the difference positive.
  if (w < 0) w += CHART_WORLD_WIDTH_MM;
  return w;
}

// Tests that the map reaches past the centre by the border extents on all four sides. The shift
// equals the zoom that T_CHART_eChooseView later hands to ch2_CalcMapZoom, so both judge the same
// view.
bool bCovers(const MAPHEADER2 &h, S32 nChartScale, S32 s, const POINT &c) {
  const S32 shift = nChartScale - s + h.sEnvLim.iMaxOvz;
  const S64 width = s64MapWidth(h);
  const S64 height = static_cast<S64>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  return T_CHART_nWrapX(static_cast<S64>(h.slRightInMercatorMeters) - c.x) >=
             s64ExtentMetres(s_nBorderPixelsRight, shift, width, h.slResolutionX) &&
         T_CHART_nWrapX(static_cast<S64>(c.x) - h.slLeftInMercatorMeters) >=
             s64ExtentMetres(s_nBorderPixelsLeft, shift, width, h.slResolutionX) &&
         static_cast<S64>(h.slTopInMercatorMeters) - c.y >=
             s64ExtentMetres(s_nBorderPixelsTop, shift, height, h.slResolutionY) &&
         static_cast<S64>(c.y) - h.slBottomInMercatorMeters >=
             s64ExtentMetres(s_nBorderPixelsBottom, shift, height, h.slResolutionY);
}

S32 s32Clamp(S32 v, S32 lo, S32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Centres the map view on the centre pixel.
void vCalcMapView(MAPCONTEXT2 *pMap, const POINT &centrePixel) {
  const MAPHEADER2 &h = pMap->sMapHeader;
  const MAPZOOM2 &z = pMap->sMapZoom;
  MAPVIEW2 &v = pMap->sMapView;
  const S32 o = h.sEnvLim.iMaxOvz;
  S32 x = centrePixel.x - z.slGCSizeX / 2, y = centrePixel.y - z.slGCSizeY / 2;
  x = s32Clamp(x, 0, x);
  y = s32Clamp(y, 0, y);
  // Applied after the lower limit, so it wins when the map is smaller than the view: 600 pixels
  // against a view of 800 give an origin of -200.
  if (x > h.slResolutionX - z.slGCSizeX) x = h.slResolutionX - z.slGCSizeX;
  if (y > h.slResolutionY - z.slGCSizeY) y = h.slResolutionY - z.slGCSizeY;
  // The origin moves in steps of 2^iMaxOvz map pixels. With iMaxOvz 4 the step is 16: 1000 becomes
  // 992 and -200 becomes -208.
  const S32 step = o >= 0 && o < 31 ? (1 << o) : 1;
  // Rounded down to a whole step, also below zero (a view larger than the map).
  x = static_cast<S32>(std::floor(static_cast<double>(x) / step)) * step;
  y = static_cast<S32>(std::floor(static_cast<double>(y) / step)) * step;
  v.sPointScreenOrg = v.sPointLeftBottom = POINT{x, y};
  v.sPointRightTop = POINT{x + z.slGCSizeX, y + z.slGCSizeY};
  v.sPointMiddle = POINT{static_cast<S32>((static_cast<S64>(v.sPointLeftBottom.x) + v.sPointRightTop.x) / 2),
                         static_cast<S32>((static_cast<S64>(v.sPointLeftBottom.y) + v.sPointRightTop.y) / 2)};
  v.fRange = static_cast<float>(h.fMinField * z.fEle * kRangeFactor);
  if (ch2_PixelToMeter(pMap, &v.sPointLeftBottom, &v.sLeftBottomInMM) == CH2_OK) {
    ch2_PixelToMeter(pMap, &v.sPointRightTop, &v.sRightTopInMM);
  }
}

}  // namespace

// Reduces a difference in x to the short way round the world, within plus or minus half its width.
// The loops take several turns; a difference of 0.6 world widths becomes -0.4.
S32 T_CHART_nWrapX(S64 dx) {
  while (dx > CHART_HALF_WORLD_MM) dx -= CHART_WORLD_WIDTH_MM;
  while (dx < -CHART_HALF_WORLD_MM) dx += CHART_WORLD_WIDTH_MM;
  return static_cast<S32>(dx);
}

BOOLEAN T_CHART_bIsInsideMap(const MAPHEADER2 *pHeader, const POINT *pPoint) {
  if (pPoint->y < pHeader->slBottomInMercatorMeters || pPoint->y > pHeader->slTopInMercatorMeters) return FALSE;
  const S32 l = pHeader->slLeftInMercatorMeters, r = pHeader->slRightInMercatorMeters;
  // Edges count as inside. When left is greater than right the map spans the date line, and a
  // point belongs to it if it lies beyond either edge: with left 19000000 and right -19000000, x
  // 19500000 is inside and x 0 is not.
  if (l <= r) return (pPoint->x >= l && pPoint->x <= r) ? TRUE : FALSE;
  return (pPoint->x >= l || pPoint->x <= r) ? TRUE : FALSE;
}

// Must run before T_CHART_eChooseView, which takes the view size for its zoom from sVideoSize.
void T_CHART_vInitializeMapContext(MAPCONTEXT2 *pMapContext, S32 nSizeX, S32 nSizeY) {
  ch2_ClearMapHeader(pMapContext);
  ch2_ClearMapZoom(pMapContext);
  ch2_ClearMapView(pMapContext);
  ch2_ClearChartView(pMapContext);
  ch2_SetAllLayersOff(pMapContext);
  pMapContext->sVideoSize.iWidth = nSizeX;
  pMapContext->sVideoSize.iHeight = nSizeY;
}

// Measures from the lower left corner of the map view, so header, zoom and view must be set first.
void T_CHART_vConvertMMtoRelPixel(MAPCONTEXT2 *pMapContext, POINT *pptMM, POINT *pptRel) {
  const MAPHEADER2 &h = pMapContext->sMapHeader;
  const MAPVIEW2 &v = pMapContext->sMapView;
  S64 dx = static_cast<S64>(pptMM->x) - v.sLeftBottomInMM.x;
  // A point west of the view's left edge is taken as lying across the date line, one world further
  // east.
  if (dx < 0) dx += CHART_WORLD_WIDTH_MM;
  const S64 dy = static_cast<S64>(pptMM->y) - v.sLeftBottomInMM.y;
  const S64 mapWidth = s64MapWidth(h);
  const S64 mapHeight = static_cast<S64>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  S64 x = mapWidth != 0 ? dx * h.slResolutionX / mapWidth : 0;
  S64 y = mapHeight != 0 ? dy * h.slResolutionY / mapHeight : 0;
  const S32 s = pMapContext->sMapZoom.iScaling;
  if (s > 0 && s < 63) {
    // Adding half a step rounds to nearest: 1003 map pixels at scaling 2 give (1003 + 2) >> 2 =
    // 251.
    x = (x + (S64{1} << (s - 1))) >> s;
    y = (y + (S64{1} << (s - 1))) >> s;
  }
  *pptRel = POINT{static_cast<S32>(x), static_cast<S32>(y)};
}

// Converts in place: pPoint is read as relative pixels and then overwritten with metres.
void T_CHART_vConvertRelPixelToMM(MAPCONTEXT2 *pMapContext, POINT *pPoint) {
  POINT mapPixel{};
  ch2_AbsolutePixels(pMapContext, pPoint, &mapPixel);
  ch2_PixelToMeter(pMapContext, &mapPixel, pPoint);
}

// nChartId indexes the table directly, so the caller must have checked its range, as
// T_CHART_eChooseView does.
bool chart::bPassesSourceFilter(S32 nChartId, U32 u32Source) {
  const S32 src = s_eChartSelectFileType[nChartId];
  if (u32Source == CHART_SELECT_AUTO) return src != CHART_SELECT_BOTTOMFISHNCHIP && src != CHART_SELECT_TOPFISHNCHIP;
  return static_cast<U32>(src) == u32Source;
}

// Makes one pass over the maps and keeps three candidates: the greatest covering scale up to the
// wanted one, the smallest covering scale above it, and the greatest that holds the centre without
// covering the view. They are preferred in that order. For a wanted 14 with covering maps of 12,
// 13 and 16, the map of 13 is taken.
ERRORCODE T_CHART_eChooseView(CHART_FILETYPE eChartFileType, S32 nChartScale, POINT *pptCenterMM,
                              MAPCONTEXT2 *pMapContext, POINT *pptCenterRel, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN /*bChartView*/) {
  U32 u32Source = CHART_SELECT_AUTO;
  H_DATABASE_bFetchU32(FCID("SCSL"), &u32Source, nullptr, nullptr);
  if (s_nNumCharts < 1) return CHART_NO_MAP;
  const bool bLakeCard = U_CHART_GENERIC_bIsChartCardOpen() != FALSE;
  CANDIDATE lower, higher, fallback;
  const POINT c = *pptCenterMM;
  for (S32 j = 0; j < s_nNumCharts && j < CHART_LIST_ENTRIES; ++j) {
    const MAPDIRECTORY2 *pDir = s_MapDirectory[j];
    const S32 *pScales = s_nBestChartScale[j];
    const SINT id = s_ChartList[j].iChartId;
    if (pDir == nullptr || pScales == nullptr || id < 0 || id >= CHART_LIST_ENTRIES) continue;
    if (U_CHART_CACHE_eGetChartFileType(id) != eChartFileType) continue;
    if (!bLakeCard && eChartFileType == CHART_FILETYPE_NV2 && !bPassesSourceFilter(id, u32Source)) continue;
    const bool removable = s_bChartDeviceIsRemovable[id] != FALSE;
    for (S32 k = 0; k < pDir->iNumOfMaps; ++k) {
      const MAPHEADER2 &h = pDir->sMapHeader[k];
      const S32 s = pScales[k];
      // With 6 levels allowed and a wanted scale of 10, a map of 16 still qualifies and one of 17
      // does not.
      if (nChartScale < s - nAllowedOverzoomLevels) continue;
      // Drops maps that cannot improve on a candidate before the costlier position tests.
      if (lower.j >= 0 && s <= lower.scale) continue;
      if (higher.j >= 0 && s >= higher.scale) continue;
      if (!T_CHART_bIsInsideMap(&h, &c)) continue;
      const S32 bonus = removable ? 25 : 0;
      if (!bCovers(h, nChartScale, s, c)) {
        if (fallback.j < 0 || s > fallback.scale) fallback = CANDIDATE{j, k, s, removable, s - 125};
      } else if (s > nChartScale) {
        // A candidate on a removable device is not displaced by a map from a fixed one, even at a
        // closer scale.
        if ((higher.j < 0 || s < higher.scale) && !(higher.j >= 0 && higher.removable && !removable)) {
          higher = CANDIDATE{j, k, s, removable, (nChartScale - s) - 75 + bonus};
        }
      } else if ((lower.j < 0 || s > lower.scale) && !(lower.j >= 0 && lower.removable && !removable)) {
        lower = CANDIDATE{j, k, s, removable, (s - nChartScale) - 25 + bonus};
      }
    }
  }
  const CANDIDATE *pChosen = lower.j >= 0 ? &lower : (higher.j >= 0 ? &higher : nullptr);
  BOOLEAN bCovered = TRUE;
  if (pChosen == nullptr) {
    if (fallback.j < 0) return CHART_NO_MAP;
    pChosen = &fallback;
    bCovered = FALSE;
  }
  // Both results are written once a map is chosen, so they may be set even if a later step returns
  // an error; with CHART_NO_MAP they stay untouched.
  if (pbCovered != nullptr) *pbCovered = bCovered;
  if (pnSuitability != nullptr) *pnSuitability = pChosen->suitability;

  const MAPHEADER2 &h = s_MapDirectory[pChosen->j]->sMapHeader[pChosen->k];
  // The order matters: the zoom and pixel conversion work on this header, and vCalcMapView needs
  // the zoom and the centre pixel.
  ch2_SetMapHeader(pMapContext, &h);
  ERRORCODE e = ch2_CalcMapZoom(pMapContext, nChartScale + h.sEnvLim.iMaxOvz - pChosen->scale,
                                pMapContext->sVideoSize.iWidth, pMapContext->sVideoSize.iHeight);
  if (CH2_CLASS(e) == 0) return e;
  POINT centrePixel{};
  e = ch2_MeterToPixel(pMapContext, pptCenterMM, &centrePixel);
  if (CH2_CLASS(e) == 0) return e;
  vCalcMapView(pMapContext, centrePixel);
  if (pptCenterRel != nullptr) T_CHART_vConvertMMtoRelPixel(pMapContext, pptCenterMM, pptCenterRel);
  ch2_CalcChartView(pMapContext);
  e = ch2_CountLayers(pMapContext);
  // Collapses each status of a nonzero class into CH2_OK, which lets callers compare with CH2_OK
  // alone.
  return CH2_CLASS(e) != 0 ? CH2_OK : e;
}

// ---- Look-ups of the chart set --------------------------------------------------------------

BOOLEAN T_CHART_bGetResourceContext(RESOURCECONTEXT2 **pResourceContext, SINT nChartId) {
  if (pResourceContext == nullptr) return FALSE;
  *pResourceContext = nullptr;
  if (nChartId == -1) return FALSE;
  // Searches by device id over the whole table, so a gap between entries does not end the search.
  for (RESOURCECONTEXT2 *p : s_pResourceContext) {
    if (p != nullptr && p->iChartDeviceId == nChartId) {
      *pResourceContext = p;
      return TRUE;
    }
  }
  return FALSE;
}

// Finds the id in s_ChartList and returns the directory at the same index; the two tables run in
// parallel. pMapDirectory must not be null.
BOOLEAN T_CHART_bGetMapDirectory(MAPDIRECTORY2 **pMapDirectory, int nChartId) {
  *pMapDirectory = nullptr;
  if (nChartId == -1) return FALSE;
  for (S32 j = 0; j < s_nNumCharts && j < CHART_LIST_ENTRIES; ++j) {
    if (s_ChartList[j].iChartId == nChartId && s_MapDirectory[j] != nullptr) {
      *pMapDirectory = s_MapDirectory[j];
      return TRUE;
    }
  }
  return FALSE;
}

BOOLEAN T_CHART_bChartsAreLoaded(void) { return s_bChartsAvailable.load(); }
BOOLEAN T_CHART_bRendering(void) { return s_bDetailedRenderingInProgress.load(); }
// Reads the request without clearing it; T_CHART_bCheckpointDetailed clears it when it acts on it.
BOOLEAN T_CHART_bAbortDetailedRender(void) { return s_bAbortDetailedRender.load(); }
