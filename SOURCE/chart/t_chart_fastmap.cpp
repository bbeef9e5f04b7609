// The fast map: the coastline layers only, one pixel wide and without fills,
// drawn straight into the view while no detailed image covers it. It spends
// about 100 ms a call and stops between two stretches of 64 vectors; the
// next call goes on from the same layer, feature and vector. Each draw
// function keeps its own walk, so that continuing one pane never resumes
// another pane's walk in the wrong map.
#include <algorithm>

#include "LSVC/l_clock.h"
#include "chartdata/u_chart_cache.h"
#include "nav/u_nav.h"
#include "t_chart_private.h"
#include "t_chart_view.h"
#include "view/t_view.h"

namespace {

constexpr UCHAR kCoastLayers[] = {61, 60, 58};
constexpr U32 kVectorsPerStretch = 64;
constexpr U64 kBudgetMs = 100;
constexpr S32 kColour = 0;
constexpr S32 kMargin = 16;
constexpr UCHAR kPointLayer = 0, kLineLayer = 1, kAreaLayer = 2;

U64 u64RuntimeMs(void) { return L_CLOCK_qwGetTimeInMillis(); }

// A map pixel of the fast map's context as a pixel of the view.
POINT ptView(NAV_VIEW_INFO *pNVI, POINT p) {
  POINT rel{p.x - pNVI->ptCenterRel.x, p.y - pNVI->ptCenterRel.y}, out{};
  U_NAV_vRotatePoint(&pNVI->RotContext, &rel, &out);
  return POINT{out.x + pNVI->CenterOffset.x, out.y + pNVI->CenterOffset.y};
}

// Outcode against the square the segments are clipped to.
S32 s32Outside(POINT p, S32 lo, S32 hi) {
  return (p.x < lo ? 1 : 0) | (p.x > hi ? 2 : 0) | (p.y < lo ? 4 : 0) | (p.y > hi ? 8 : 0);
}

void vSegment(NAV_VIEW_INFO *pNVI, POINT a, POINT b, S32 hi) {
  if ((s32Outside(a, -kMargin, hi) & s32Outside(b, -kMargin, hi)) != 0) return;
  U_NAV_vClipLineToBox(&a, &b, -kMargin, hi);
  gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
  gr_DrawAbsLine(&pNVI->GrContext, b.x, b.y);
}

}  // namespace

namespace chart {
U64 (*s_pfnFastMapClockMs)(void) = u64RuntimeMs;
}  // namespace chart

ERRORCODE T_CHART_eRenderFastMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 * /*pResourceContext*/, NAV_VIEW_INFO *pNVI,
                                 BOOLEAN bContinue, CHART_FAST_MAP_RESUME *pResume) {
  using namespace chart;
  CHART_FAST_MAP_RESUME &r = *pResume;
  r.u64StartMs = s_pfnFastMapClockMs();
  if (!bContinue) {
    ch2_SetAllLayersOff(pMapContext);
    for (UCHAR code : kCoastLayers) ch2_SetLayerOn(pMapContext, code);
    r = CHART_FAST_MAP_RESUME{};
    r.u64StartMs = s_pfnFastMapClockMs();
  } else if (r.ePhase == CHART_FAST_MAP_RESUME::DONE) {
    // The walk was over: draw it again from the first layer.
    r.ePhase = CHART_FAST_MAP_RESUME::NEXT_LAYER;
    r.bFirstLayer = TRUE;
  }
  const BITMAP *b = pNVI->pBitmap;
  const S32 hi = std::max(b != nullptr ? b->pixels_wide : 800, b != nullptr ? b->pixels_high : 480) + kMargin;
  gr_SetColor(&pNVI->GrContext, kColour);
  ERRORCODE eResult = CHART_FAST_MAP_DONE;
  const int nFailed = U_CHART_CACHE_nRecoveryPoint([&] {
    for (;;) {
      if (r.ePhase == CHART_FAST_MAP_RESUME::NEXT_LAYER) {
        const ERRORCODE e = ch2_GetLayer(pMapContext, &r.layer, r.bFirstLayer ? 1 : 0);
        r.bFirstLayer = FALSE;
        if (e != CH2_OK) {
          r.ePhase = CHART_FAST_MAP_RESUME::DONE;
          eResult = CH2_CLASS(e) == 0 ? e : CHART_FAST_MAP_DONE;
          return;
        }
        if (ch2_IsLayerOn(pMapContext, r.layer.sLayerInformation.ucLayerCode) == 0) continue;
        r.ePhase = CHART_FAST_MAP_RESUME::NEXT_FEATURE;
      }
      if (r.ePhase == CHART_FAST_MAP_RESUME::NEXT_FEATURE) {
        const ERRORCODE e = ch2_GetFeature(pMapContext, &r.layer, &r.feature, CH2_FILTER_VIEW | CH2_FILTER_ZOOM);
        if (CH2_CLASS(e) == 0) {
          eResult = e;
          return;
        }
        if (e != CH2_OK) {
          r.ePhase = CHART_FAST_MAP_RESUME::NEXT_LAYER;
          continue;
        }
        const UCHAR type = ch2_GetLayerTypeFromLayerCode(r.layer.sLayerInformation.ucLayerCode);
        if (type == kPointLayer) {
          const POINT p = ptView(pNVI, POINT{r.feature.sFeatureRecordInfo.lxViewCoordinates,
                                             r.feature.sFeatureRecordInfo.lyViewCoordinates});
          gr_SetPixel(&pNVI->GrContext, p.x, p.y);
          continue;
        }
        if (type != kLineLayer && type != kAreaLayer) continue;
        r.vector = VECTORCONTEXT2{};
        r.ePhase = CHART_FAST_MAP_RESUME::IN_FEATURE;
      }
      // Between two stretches of vectors: stop when the budget is spent or
      // the view went away from the charts.
      if (r.u32Vectors % kVectorsPerStretch == 0 && r.u32Vectors != 0 && !r.bChecked) {
        r.bChecked = TRUE;
        if (s_pfnFastMapClockMs() - r.u64StartMs > kBudgetMs || T_VIEW_bViewChangedWhileRendering()) {
          eResult = CHART_FAST_MAP_STOPPED;
          return;
        }
      }
      MAPDATA2 data{};
      const ERRORCODE e = ch2_GetVector(pMapContext, &r.layer, &r.feature, &r.vector, &data);
      ++r.u32Vectors;
      r.bChecked = FALSE;
      if (CH2_CLASS(e) == 0) {
        eResult = e;
        return;
      }
      const S32 n = std::clamp(data.iCount, 0, CH2_MAPDATA_VALUES) / 2;
      if (!r.vector.bIsHiddenLine) {
        for (S32 i = 0; i + 1 < n; ++i) {
          vSegment(pNVI, ptView(pNVI, POINT{data.iBuf[2 * i], data.iBuf[2 * i + 1]}),
                   ptView(pNVI, POINT{data.iBuf[2 * i + 2], data.iBuf[2 * i + 3]}), hi);
        }
      }
      if (e == CH2_OK && r.layer.usCurrentState == LAYERSTATE_ENDOF_RECORD2) {
        r.ePhase = CHART_FAST_MAP_RESUME::NEXT_FEATURE;
      }
    }
  });
  // A chart read failed: what was drawn stays, the walk is over.
  if (nFailed != 0) {
    r.ePhase = CHART_FAST_MAP_RESUME::DONE;
    return CHART_FAST_MAP_DONE;
  }
  return eResult;
}
