// The bird's-eye view's draw function: the chart in perspective, drawn
// straight from the chart library (no image cache) two zoom steps coarser
// than the view, then the grid, the sky above the horizon, the compass, the
// navigation picture and the 3-D dataset's tile borders. An unchanged view
// costs one copy of the saved picture. While it walks the chart library the
// chart task is paused at its next checkpoint, as the fast map does, so the
// two never use the library at once.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "chart/t_chart_data.h"
#include "chart/t_chart_highway.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/u_nav.h"
#include "nav/u_poly.h"
#include "t_chart_private.h"
#include "t_chart_view.h"
#include "view/t_view.h"

using namespace chart;

namespace chart {
// Draws the bird's-eye view from database settings and chart data. T_CHART_vDrawHighwayView fills
// a NAV_VIEW_INFO, compares it with the one kept here from the last redraw, and either copies
// s_SavedBuffer or renders again and saves the result. The land and line renderers share one map
// context and switch its layers for themselves; both go through eWalk and eVectors, turn map
// pixels into metres with MAP_TO_METRES, cut the shapes to what the eye can see and project last.
// The moving overlays are drawn after the save, on every call that has a valid view.
CHART_DRAW_STATICS s_drawHighway{};
// Called once per chart redraw, with the chart task paused and the map chosen but before the first
// walk. Null means no call.
void (*s_pfnHighwayChartProbe)(void) = nullptr;
}  // namespace chart

namespace {

constexpr U32 kBlankEntry = 100, kGroundEntry = 96;
constexpr S32 kMapWidth = 2048, kMapHeight = 1536;
// With kCoarser taken off, the chart library is asked for step 6 or above. Below step 8 the view
// shows the grid without a chart.
constexpr S32 kFirstChartScale = 8;
constexpr S32 kCoarser = 2;
constexpr UCHAR kPointLayer = 0, kLineLayer = 1, kAreaLayer = 2;
// Switched on for the filled land. Layer 58 is filled in its own colour, the other areas in
// kLandColour.
constexpr UCHAR kLandLayers[] = {62, 60, 58};
constexpr UCHAR kLineLayers[] = {61, 60, 58};
constexpr UCHAR kNavaidLayer = 88;
// The symbols' colour index that lets the picture beneath show.
constexpr GL_COLOUR kSymbolTransparent = 7;
constexpr UCHAR kDryLandLayer = 58;
constexpr S32 kLandColour = 26, kDryLandColour = 25, kLineColour = 27;
// Returned when a walk reaches its end, and also for null arguments or a failed chart read, so it
// does not prove that something was drawn.
constexpr ERRORCODE kPerspectiveDone = 0x80000000u;
// The mask holds one bit per pixel, 800 * 480 / 32 = 12000 words. gr_PolyFillInit is given the
// same two sizes, so they must change together with the buffer.
constexpr S32 kFillWidth = 800, kFillHeight = 480;

// The perspective fill's own mask, so that it never shares the renderer's.
U32 s_VSMem_BirdsEye[kFillWidth * kFillHeight / 32];
GL_POLYFILL s_PolyFill_BirdsEye{};

// Centre column of the last draw; -1 makes the first draw count as changed.
S32 s_nCenterOffsetX = -1;
LAYER_ID s_eHighwayView = static_cast<LAYER_ID>(0);

bool bFetchS32(FOURCHARID id, S32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchS32(id, p, &bValid, nullptr) && bValid;
}
// A missing or invalid setting counts as false.
bool bTrue(FOURCHARID id) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}

// A map pixel of the perspective map as metres from the view's centre.
struct MAP_TO_METRES {
  POINT ptCenterRel;
  // Pixels per 2^20 metres, as the shift by 20 below shows. It is a divisor and must not be 0;
  // tMetresOf keeps it at 1 or more.
  S64 s64PixelsPerMMM;
  POINT operator()(S32 x, S32 y) const {
    // At 45056 pixels per 2^20 metres, a point 100 pixels from the centre is (100 << 20) / 45056 =
    // 2327 metres away. The product needs 64 bits, and the clamp keeps far points from wrapping
    // round.
    const S64 dx = ((S64{x} - ptCenterRel.x) << 20) / s64PixelsPerMMM;
    const S64 dy = ((S64{y} - ptCenterRel.y) << 20) / s64PixelsPerMMM;
    return POINT{static_cast<S32>(std::clamp<S64>(dx, INT32_MIN, INT32_MAX)),
                 static_cast<S32>(std::clamp<S64>(dy, INT32_MIN, INT32_MAX))};
  }
};

// The rotation is a parameter so that points already turned can be projected with a straight
// context and are not turned twice.
POINT ptProject(NAV_VIEW_INFO *pNVI, POINT p, GP_ROTCONTEXT *pRot) {
  U_NAV_vConvertMMToHighwayViewPixel(&p, 0, pRot, &pNVI->CenterOffset, pNVI->nPixelsPerMMM, pNVI->nEyeOffsetMM);
  return p;
}

// Inside the visible region: the wedge, the near line and the far disc.
bool bVisible(NAV_VIEW_INFO *pNVI, POINT ptRel) {
  POINT r{};
  U_NAV_vRotatePoint(&pNVI->RotContext, &ptRel, &r);
  const S64 E = pNVI->nEyeOffsetMM, x = r.x, y = r.y;
  // The same limits as tCorner uses for tile borders. With E = 1000 a turned point (0, -400)
  // passes, since -800 >= -1000, while (1000, 500) fails the first edge because 500 < 2000 - 1000.
  if (y < 2 * x - E || y < -2 * x - E || 2 * y < -E) return false;
  return U_NAV_bDistanceLessThanOrEqual(ptRel, static_cast<S32>(std::min<S64>(4 * E, INT32_MAX))) != FALSE;
}

// A ring of turned points cut at the near line y = nNear (kept: y >= nNear),
// so that nothing at or behind the eye reaches the projection.
void vCutAtNearLine(std::vector<POINT> &ring, S32 nNear) {
  std::vector<POINT> out;
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    // The modulo adds the closing edge from the last point back to the first, so the ring need not
    // repeat its start.
    const POINT a = ring[i], b = ring[(i + 1) % n];
    const bool bA = a.y >= nNear, bB = b.y >= nNear;
    if (bA) out.push_back(a);
    if (bA != bB) {
      // The ends lie on different sides here, so t_den cannot be 0. With nNear = -500, the edge
      // from (0, -1000) to (1000, 0) is cut at x = 1000 * 500 / 1000 = 500.
      const S64 t_num = S64{nNear} - a.y, t_den = S64{b.y} - a.y;
      out.push_back(POINT{static_cast<S32>(a.x + (S64{b.x} - a.x) * t_num / t_den), nNear});
    }
  }
  ring.swap(out);
}

// Walks the features of the switched-on layers; fnFeature gets each
// feature's layer code and type and returns false to stop.
template <class FN>
ERRORCODE eWalk(MAPCONTEXT2 *pMap, FN &&fnFeature) {
  LAYERCONTEXT2 layer{};
  ERRORCODE eResult = kPerspectiveDone;
  bool bFirst = true;
  for (;;) {
    const ERRORCODE e = ch2_GetLayer(pMap, &layer, bFirst ? 1 : 0);
    bFirst = false;
    // Class 0 is a failure and goes to the caller; any other code but CH2_OK means the layers are
    // finished.
    if (e != CH2_OK) return CH2_CLASS(e) == 0 ? e : eResult;
    const UCHAR code = layer.sLayerInformation.ucLayerCode;
    if (ch2_IsLayerOn(pMap, code) == 0) continue;
    // A fresh context for each layer, so that its features are read from the start.
    FEATURECONTEXT2 feature{};
    for (;;) {
      const ERRORCODE ef = ch2_GetFeature(pMap, &layer, &feature, CH2_FILTER_VIEW | CH2_FILTER_ZOOM);
      if (CH2_CLASS(ef) == 0) return ef;
      if (ef != CH2_OK) break;
      const ERRORCODE eFeature = fnFeature(layer, feature, code, ch2_GetLayerTypeFromLayerCode(code));
      // Any code other than CH2_OK from the callback ends the whole walk and becomes its result.
      if (eFeature != CH2_OK) return eFeature;
    }
  }
}

// The vectors of a line or area feature, each as a run of map pixels.
template <class FN>
ERRORCODE eVectors(MAPCONTEXT2 *pMap, LAYERCONTEXT2 &layer, FEATURECONTEXT2 &feature, FN &&fnRun) {
  VECTORCONTEXT2 vector{};
  for (;;) {
    MAPDATA2 data{};
    const ERRORCODE e = ch2_GetVector(pMap, &layer, &feature, &vector, &data);
    if (CH2_CLASS(e) == 0) return e;
    // iCount counts single values, so 10 values make 5 points. The clamp keeps a bad count from
    // reading past the buffer.
    const S32 n = std::clamp(data.iCount, 0, CH2_MAPDATA_VALUES) / 2;
    if (!vector.bIsHiddenLine && n > 0) fnRun(data.iBuf, n);
    // Tested after fnRun because the call that reports the end of the record can still carry the
    // last run.
    if (e != CH2_OK || layer.usCurrentState == LAYERSTATE_ENDOF_RECORD2) return CH2_OK;
  }
}

MAP_TO_METRES tMetresOf(const MAPCONTEXT2 *pMap, const NAV_VIEW_INFO *pNVI) {
  // Uses the scale of the map the library chose, not the view's own, since the coordinates are in
  // that map's pixels.
  return MAP_TO_METRES{pNVI->ptCenterRel, std::max<S64>(s64PixelsPerMMMOfMap(*pMap), 1)};
}

// A point feature as one pixel where the view sees it.
void vPointPixel(NAV_VIEW_INFO *pNVI, const MAP_TO_METRES &metres, const FEATURECONTEXT2 &feature) {
  POINT rel = metres(feature.sFeatureRecordInfo.lxViewCoordinates, feature.sFeatureRecordInfo.lyViewCoordinates);
  if (!bVisible(pNVI, rel)) return;
  const POINT px = ptProject(pNVI, rel, &pNVI->RotContext);
  gr_SetPixel(&pNVI->GrContext, px.x, px.y);
}

// The grouping of lights and navaids at one position, for one walk.
struct NAVAID_WORK {
  // One instance lasts for a whole walk, because the chart library compares each navaid with those
  // already gathered. Both groups must be cleared before the first call, which the constructor
  // does.
  NAVAID_GROUPDATA navaids{};
  LIGHT_GROUPDATA lights{};
  NAVAID_WORK() {
    pl_ClearNavaidGroupData(&navaids);
    pl_ClearLightGroupData(&lights);
  }
};

// A navaid or light at its place in perspective: grouped by the chart
// library, which chooses its symbol (no light sectors: they are flat
// figures), printed with its pivot at the projected point.
void vNavaidSymbol(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI, const MAP_TO_METRES &metres,
                   FEATURECONTEXT2 &feature, NAVAID_WORK &work) {
  const POINT rel = metres(feature.sFeatureRecordInfo.lxViewCoordinates, feature.sFeatureRecordInfo.lyViewCoordinates);
  if (!bVisible(pNVI, rel)) return;
  const POINT px = ptProject(pNVI, rel, &pNVI->RotContext);
  GBITMAPID symbol{};
  // Set beforehand so that a call which picks no symbol is recognised below and the navaid still
  // shows as one pixel.
  symbol.ndx = PL_NO_SYMBOL;
  PIXELPOS pivot{};
  char acText[64] = {};
  if (CH2_CLASS(pl_DrawNavaids(pMapContext, &feature, nullptr, &symbol, &pivot, px.x, px.y, 0.0, acText,
                               PL_TOGGLE_OFF, PL_TOGGLE_US, &work.navaids, &work.lights, FALSE)) == 0) {
    return;
  }
  if (symbol.ndx == PL_NO_SYMBOL) {
    gr_SetPixel(&pNVI->GrContext, px.x, px.y);
    return;
  }
  gr_SetTranspAttr(&pNVI->GrContext, 1, kSymbolTransparent);
  gr_SetBitmapZoom(&pNVI->GrContext, symbol.zx, symbol.zy);
  // Moves the print position back by the pivot so that the symbol's pivot, not its corner, lands
  // on the projected point: with px.x = 300 and a pivot of 8, printing starts at 292.
  gr_SetAbsPenPos(&pNVI->GrContext, px.x - pivot.px, px.y - pivot.py);
  gr_PrintBitmapWithType(&pNVI->GrContext, symbol.type, symbol.ndx);
}

BOOLEAN bCancelled(void) { return T_VIEW_bViewUpdateCancelled(); }

}  // namespace

// Forgets the last drawn view, so the next call redraws instead of copying a stale picture.
void chart::vResetHighwayState(void) {
  s_drawHighway = CHART_DRAW_STATICS{};
  s_nCenterOffsetX = -1;
  s_eHighwayView = static_cast<LAYER_ID>(0);
}

ERRORCODE T_CHART_eRenderPerspectiveLand(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI) {
  if (pMapContext == nullptr || pNVI == nullptr) return kPerspectiveDone;
  ERRORCODE eResult = kPerspectiveDone;
  // If a chart read fails inside the lambda, the count comes back non-zero and eResult is passed
  // over. What was drawn up to then stays in the picture.
  const int nFailed = U_CHART_CACHE_nRecoveryPoint([&] {
    const ERRORCODE eInit = gr_PolyFillInit(&s_PolyFill_BirdsEye, kFillWidth, kFillHeight, s_VSMem_BirdsEye);
    if (CH2_CLASS(eInit) == 0) {
      eResult = eInit;
      return;
    }
    s_PolyFill_BirdsEye.inversefillmask = nullptr;
    // The map context is shared with the line and navaid walk, so each renderer clears the layers
    // before choosing its own.
    ch2_SetAllLayersOff(pMapContext);
    for (UCHAR code : kLandLayers) ch2_SetLayerOn(pMapContext, code);
    gr_SetColor(&pNVI->GrContext, kLandColour);
    const MAP_TO_METRES metres = tMetresOf(pMapContext, pNVI);
    GP_ROTCONTEXT straight{};
    gr_ResetRotationContext(&straight);
    // Half an eye distance behind the centre, the same near limit as in bVisible: an eye distance
    // of 16384 gives -8192.
    const S32 nNear = -pNVI->nEyeOffsetMM / 2;
    eResult = eWalk(pMapContext, [&](LAYERCONTEXT2 &layer, FEATURECONTEXT2 &feature, UCHAR code, UCHAR type) {
      if (type == kPointLayer) {
        vPointPixel(pNVI, metres, feature);
        return ERRORCODE{CH2_OK};
      }
      if (type != kAreaLayer) return ERRORCODE{CH2_OK};
      // Started once per feature, not per run, so that all its rings are gathered in the mask and
      // filled as one shape.
      gr_PolyFillStart(&s_PolyFill_BirdsEye, nullptr, 1);
      const ERRORCODE e = eVectors(pMapContext, layer, feature, [&](const SINT *pBuf, S32 n) {
        std::vector<POINT> ring;
        ring.reserve(static_cast<size_t>(n));
        for (S32 i = 0; i < n; ++i) {
          POINT rel = metres(pBuf[2 * i], pBuf[2 * i + 1]);
          POINT turned{};
          // Turned before the cut because the near line is a line of constant y only in turned
          // coordinates. The projection below therefore uses the straight context.
          U_NAV_vRotatePoint(&pNVI->RotContext, &rel, &turned);
          ring.push_back(turned);
        }
        vCutAtNearLine(ring, nNear);
        // Less than two points is no edge; a ring wholly behind the near line comes back empty.
        if (ring.size() < 2) return;
        std::vector<SINT> xy;
        xy.reserve(2 * ring.size());
        for (const POINT &p : ring) {
          const POINT px = ptProject(pNVI, p, &straight);
          xy.push_back(px.x);
          xy.push_back(px.y);
        }
        U_POLY_eClipSegment(&s_PolyFill_BirdsEye, xy.data(), static_cast<SINT>(ring.size()));
      });
      if (CH2_CLASS(e) == 0) return e;
      // Cancellation is asked for again after the mask is built, so that a cancelled feature is
      // not painted.
      if (gr_PolyFillProcess(&s_PolyFill_BirdsEye, bCancelled) == GR_OK && !T_VIEW_bViewUpdateCancelled()) {
        gr_PolyFillDraw(&s_PolyFill_BirdsEye, &pNVI->GrContext, code == kDryLandLayer ? kDryLandColour : kLandColour,
                        bCancelled);
      }
      return ERRORCODE{CH2_OK};
    });
  });
  return nFailed != 0 ? kPerspectiveDone : eResult;
}

ERRORCODE T_CHART_eRenderPerspectiveLandLineAndNavaids(MAPCONTEXT2 *pMapContext, NAV_VIEW_INFO *pNVI,
                                                       BOOLEAN bLandLine, BOOLEAN bNavaids) {
  if (pMapContext == nullptr || pNVI == nullptr) return kPerspectiveDone;
  ERRORCODE eResult = kPerspectiveDone;
  const int nFailed = U_CHART_CACHE_nRecoveryPoint([&] {
    ch2_SetAllLayersOff(pMapContext);
    if (bLandLine)
      for (UCHAR code : kLineLayers) ch2_SetLayerOn(pMapContext, code);
    if (bNavaids) ch2_SetLayerOn(pMapContext, kNavaidLayer);
    gr_SetColor(&pNVI->GrContext, kLineColour);
    const MAP_TO_METRES metres = tMetresOf(pMapContext, pNVI);
    // The grouping data is made only when navaids are wanted; the callback tests the pointer
    // before using it.
    auto pWork = bNavaids ? std::make_unique<NAVAID_WORK>() : nullptr;
    eResult = eWalk(pMapContext, [&](LAYERCONTEXT2 &layer, FEATURECONTEXT2 &feature, UCHAR code, UCHAR type) {
      if (type == kPointLayer) {
        if (code == kNavaidLayer && pWork != nullptr) {
          vNavaidSymbol(pMapContext, pNVI, metres, feature, *pWork);
          // Printing a symbol may leave another colour in the context, so the line colour is set
          // again for the features that follow.
          gr_SetColor(&pNVI->GrContext, kLineColour);
        } else {
          vPointPixel(pNVI, metres, feature);
        }
        return ERRORCODE{CH2_OK};
      }
      if (type != kLineLayer) return ERRORCODE{CH2_OK};
      return eVectors(pMapContext, layer, feature, [&](const SINT *pBuf, S32 n) {
        for (S32 i = 0; i + 1 < n; ++i) {
          POINT a = metres(pBuf[2 * i], pBuf[2 * i + 1]), b = metres(pBuf[2 * i + 2], pBuf[2 * i + 3]);
          // Clipped in metres before projecting, because a point at or behind the eye has no place
          // on the screen. A segment wholly outside is skipped.
          if (!U_NAV_bClipLineToHighwayView(&a, &b, &pNVI->RotContext, pNVI->nEyeOffsetMM)) continue;
          a = ptProject(pNVI, a, &pNVI->RotContext);
          b = ptProject(pNVI, b, &pNVI->RotContext);
          gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
          gr_ClipAndDrawAbsLine(&pNVI->GrContext, b.x, b.y, TRUE);
        }
      });
    });
  });
  return nFailed != 0 ? kPerspectiveDone : eResult;
}

void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  // Both paths below use s_SavedBuffer, as source or as target, so it has to exist first.
  if (s_SavedBuffer.pBuffer == nullptr) vResetViewState();
  CHART_DRAW_STATICS &st = s_drawHighway;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const LAYER_ID eLayer = psWindowSpec->currentLayer;

  // Nothing to draw a perspective by: the blank window.
  S32 nScale = 0;
  NAV_VIEW_INFO nvi{};
  S32 nBoatLat = 0, nBoatLon = 0;
  if (s_bHasChartInPopupWindow || !bFetchS32(FCID("SNBS"), &nScale) ||
      !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &nvi.fBoatHeading)) {
    // Leaves the saved view alone, so if the same view returns on the next call the saved picture
    // can still be used.
    vFillWindow(pBitmap, w, kBlankEntry);
    return;
  }
  nvi.ptBoatMM = POINT{nBoatLon, nBoatLat};
  float fHeading = 0.0f;
  if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fHeading, nullptr, nullptr)) nvi.fBoatHeading = fHeading;
  vCentre(nvi, T_NAV_bIsMyBirdsEyeCursorView(eLayer, psWindowSpec->drawWindowType) != FALSE, FCID("ICHD"));
  S32 nOffX = 0, nOffY = 0;
  // Both offsets must be valid; otherwise the map centre is the view centre itself.
  if (bFetchS32(FCID("SCON"), &nOffX) && bFetchS32(FCID("SCOT"), &nOffY)) {
    nvi.ptOffsetCenterMM = ptWrapped(nvi.ptCenterMM, nOffX, nOffY);
  } else {
    nvi.ptOffsetCenterMM = nvi.ptCenterMM;
  }
  nvi.nChartScale = nScale;
  // Clip edges are inclusive: 0 to 799 is 800 pixels.
  nvi.nWindowWidth = w.s32ClipRight - w.s32ClipLeft + 1;
  nvi.nWindowHeight = pBitmap->pixels_high;

  // A copy of the bitmap's description, so that narrowing the clip to this window leaves the
  // caller's bitmap as it was.
  BITMAP pane = *pBitmap;
  pane.s32ClipLeft = w.s32ClipLeft;
  pane.s32ClipRight = w.s32ClipRight;
  pane.s32ClipTop = w.s32ClipTop;
  pane.s32ClipBottom = w.s32ClipBottom;
  T_NAV_vBindGrContext(&nvi, &pane);
  gr_SetPatternStatus(&nvi.GrContext, FALSE);
  gr_SetTranspAttr(&nvi.GrContext, 0, 15);
  gr_SetClipArea(&nvi.GrContext, w.s32ClipLeft, w.s32ClipBottom, nvi.nWindowWidth, pBitmap->pixels_high);
  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetRotationAngle(&nvi.RotContext, static_cast<double>(nvi.fHeading));
  nvi.nChartRotation = static_cast<S32>(nvi.fHeading);
  // Reads nChartScale, and its centre and scale feed the comparison and every projection below, so
  // it stands between the two.
  T_CHART_vCalculateHighwayParameters(&nvi, w.s32ClipLeft, w.s32ClipRight, eLayer);

  // Kept before the new centre overwrites it, since bSame compares the two.
  const S32 nLastCenterX = s_nCenterOffsetX;
  s_nCenterOffsetX = nvi.CenterOffset.x;
  // The saved picture belongs to one layer's view; switching layers forces a redraw even when the
  // position matches.
  if (eLayer != s_eHighwayView) {
    s_eHighwayView = eLayer;
    s_stateMain.bInvalidateSavedBitmap = TRUE;
  }

  const NAV_VIEW_INFO &saved = st.s_NVI;
  // Any turn at all redraws: the perspective shows the smallest one.
  const bool bSame = nvi.CenterOffset.x == nLastCenterX && !s_stateMain.bInvalidateSavedBitmap &&
                     saved.nChartScale == nvi.nChartScale && saved.ptCenterMM.x == nvi.ptCenterMM.x &&
                     saved.ptCenterMM.y == nvi.ptCenterMM.y && saved.fHeading == nvi.fHeading &&
                     st.s_nWindowWidth == nvi.nWindowWidth;
  // The boat's position is not compared: it shows in the overlays, which are drawn on either path.
  if (bSame) {
    T_CHART_vCopyBitmap(pBitmap, &s_SavedBuffer, psWindowSpec);
  } else {
    // Cleared before drawing, so that a request arriving during the redraw stays set for the next
    // call.
    s_stateMain.bInvalidateSavedBitmap = FALSE;
    vFillWindow(pBitmap, w, kGroundEntry);
    bool bChart = false;
    if (s_bChartsAvailable && nScale >= kFirstChartScale && !psWindowSpec->bExpedited) {
      // Must be matched by vResumeChartTask below, so no return may be added in between.
      vPauseChartTask(st);
      T_CHART_vInitializeMapContext(&st.s_FastMapContext, kMapWidth, kMapHeight);
      // Also fills ptCenterRel, the view's centre in map pixels, which MAP_TO_METRES needs.
      const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, nScale - kCoarser, &nvi.ptOffsetCenterMM,
                                              &st.s_FastMapContext, &nvi.ptCenterRel, 8, nullptr, nullptr, TRUE);
      const MAPHEADER2 &h = st.s_FastMapContext.sMapHeader;
      if (e == CH2_OK && h.slResolutionX != 0 && h.slResolutionY != 0) {
        bChart = true;
        if (s_pfnHighwayChartProbe != nullptr) s_pfnHighwayChartProbe();
        T_CHART_eRenderPerspectiveLand(&st.s_FastMapContext, &nvi);
        // The grid goes between land and lines: the land fill would hide it if drawn later, and
        // coastlines and navaids stay on top of it.
        T_CHART_vRenderPerspectiveLatLonLines(&nvi);
        T_CHART_eRenderPerspectiveLandLineAndNavaids(&st.s_FastMapContext, &nvi, TRUE, bTrue(FCID("SCSN")));
      }
      vResumeChartTask(st);
    }
    // Without a chart the grid has not been drawn yet; with one it already has.
    if (!bChart) T_CHART_vRenderPerspectiveLatLonLines(&nvi);
    T_CHART_vDrawHighwaySky(&nvi, w.s32ClipLeft, w.s32ClipRight);
    // Saved before compass, overlay and tile borders are added, so that the copy path does not
    // bring back old ones beneath the new.
    T_CHART_vCopyBitmap(&s_SavedBuffer, pBitmap, psWindowSpec);
    st.s_NVI = nvi;
    st.s_nWindowWidth = nvi.nWindowWidth;
  }

  T_NAV_vDrawHighwayCompass(&nvi);
  T_NAV_vDrawHighwayOverlay(&nvi);
  T_CHART_vDrawPlatinumIndicators(&nvi);
}
