// The chart task's renderer: once a second it decides whether an image of
// the cache already serves a chart view, and otherwise takes an image slot
// and draws the charts round the view's centre into it, layer by layer,
// with a checkpoint between layers where the task handles its mail and the
// view thread may pause it; own-depth-chart views are blended from a base
// and an overlay image.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CHARTLIB/plt_pres.h"
#include "CHARTLIB/xp_text.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_svc.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart_layer.h"
#include "chart/u_chart_generic.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "graphics/g_bmp.h"
#include "nav/t_nav.h"
#include "sema_id.h"
#include "t_chart_private.h"
#include "t_chart_view.h"

using namespace chart;

namespace chart {
CHART_IMAGE *s_pChartImage = nullptr;
// Points at the local view record of T_CHART_bBackgroundRender, so it may be followed only while
// that rendering runs.
CHART_VIEW_INFO *s_pNVI = nullptr;
GL_POLYFILL s_PolyFill_Chart;
U32 s_VSMem_Chart[CHART_FILL_WORDS];
U32 s_VSMem_Inverse[CHART_FILL_WORDS];
S32 s_nPauseTimeoutMs = 5000;
void (*s_pfnCheckpointProbe)(void) = nullptr;
S32 s_nPhotoTransparency = 100;
// The reset restores pltr_DrawLayer after a test has put its own drawer here.
CHART_LAYER_DRAWER s_pfnDrawLayer = pltr_DrawLayer;
}  // namespace chart

bool chart::bPointOfSale(void) {
  U32 v = 0;
  return H_DATABASE_bFetchU32(FCID("IPCG"), &v, nullptr, nullptr) && v != 0;
}

// Adding half the span rounds to nearest: 2000 rows over 20000 metres give 104858, a tenth with 20
// fraction bits. Scaling 1 halves that to 52429 and -1 doubles it to 209716. An empty or inverted
// span gives 0, and the shift counts are capped to stay within the 64-bit type.
S64 chart::s64PixelsPerMMMOfMap(const MAPCONTEXT2 &mc) {
  const MAPHEADER2 &h = mc.sMapHeader;
  const S64 span = static_cast<S64>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
  const S64 ppm = span > 0 ? ((static_cast<S64>(h.slResolutionY) << 20) + span / 2) / span : 0;
  const S32 s = mc.sMapZoom.iScaling;
  return s >= 0 ? (ppm >> std::min(s, 62)) : (ppm << std::min(-s, 30));
}

POINT chart::ptWrapped(POINT p, S64 dx, S64 dy) {
  S64 x = static_cast<S64>(p.x) + dx, y = static_cast<S64>(p.y) + dy;
  // Corrects by one world width at most, so dx must stay below a full turn; T_CHART_nWrapX is the
  // one that loops.
  if (x > CHART_HALF_WORLD_MM) x -= CHART_WORLD_WIDTH_MM;
  if (x < -CHART_HALF_WORLD_MM) x += CHART_WORLD_WIDTH_MM;
  y = std::clamp<S64>(y, -CHART_MAX_Y_MM, CHART_MAX_Y_MM);
  return POINT{static_cast<S32>(x), static_cast<S32>(y)};
}

namespace {

// Status of a rendering that was broken off. vRenderInto does not record it as a failure, so the
// next request may try again.
constexpr ERRORCODE kAbandoned = 0x8100;
constexpr U32 kBackgroundEntry = 100;
// Mutex held around opening a lake-chart folder and around drawing with that library.
constexpr S32 kLakeLock = 104;
// Three passes make overlay, base and blend; the fourth is needed when pass 1 is spent on
// discarding outdated images.
constexpr S32 kMaxPasses = 4;
constexpr S32 kLakeOverzoom = 24;
constexpr S32 kChartOverzoom = 6;

// A request that ended in a chart-library error: the same request is not
// rendered again until a setting, a card, the scale or the centre changes.
struct FAILED_REQUEST {
  bool bFailed = false;
  S32 nScale = 0;
  POINT ptCenter{};
  S32 nRotation = 0;
  // Compared with s_u32ImageGeneration, so forgetting the image cache also allows another try.
  U32 u32Generation = 0;
};
// Indexed by CHART_TYPE, one entry for each of its four values, so a failure in one view does not
// hold back another.
FAILED_REQUEST s_aFailed[4];

// Reads the first four characters, so the string must have at least that many.
FOURCHARID id(const char *s) { return FCID(s[0], s[1], s[2], s[3]); }

bool bFetchU32(const char *s, U32 *p) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(id(s), p, &bValid, nullptr) && bValid;
}

// Tests for presence alone and ignores the valid flag, unlike bFetchU32.
bool bHasValue(const char *s) {
  U32 v = 0;
  return H_DATABASE_bFetchU32(id(s), &v, nullptr, nullptr) != FALSE;
}

bool bIsChartView(LAYER_ID e) {
  // The range test relies on the order of the LAYER_ID values between the two bounds.
  return (e >= CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && e <= CHART_PLUS_SIDESCAN_VIEW_PRIORITY) ||
         e == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY || e == RADAR_PLUS_CHART_VIEW_PRIORITY ||
         e == CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY || e == CHART_PLUS_XMWEATHER_VIEW_PRIORITY;
}

bool bIsWeatherView(LAYER_ID e) { return e == XMWEATHER_VIEW_PRIORITY || e == CHART_PLUS_XMWEATHER_VIEW_PRIORITY; }

// Marks a picture as ready without waking the view task. Main and left are marked together, since
// a chart image may serve either pane.
void vSetUpdateFlags(BOOLEAN bChartView) {
  if (bChartView) {
    s_stateMain.bBitmapUpdateAvailable = TRUE;
    s_stateLeft.bBitmapUpdateAvailable = TRUE;
  } else {
    s_stateXMWeather.bBitmapUpdateAvailable = TRUE;
  }
}

void vPublishUpdate(BOOLEAN bChartView) {
  // The flags are set before the signal so that the woken task finds them.
  vSetUpdateFlags(bChartView);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The object-text engine's language for the display language.
U32 u32TextLanguage() {
  const int n = nCurrentLanguage();
  return xp_TextLanguageOfDisplayLanguage(n >= 0 ? static_cast<U32>(n) : 0u);
}

PL_DEPTHUNIT eDepthUnit() {
  const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DEPTH);
  if (u == U_FEET) return PL_FEET;
  if (u == U_FATHOMS) return PL_FATHOMS;
  return PL_METERS;
}

RESOURCECONTEXT2 *pResourceOf(S32 s32ChartId) {
  // A negative id means no such chart; the null result makes the extra maps be skipped without an
  // error.
  if (s32ChartId < 0) return nullptr;
  for (S32 j = 0; j < s_nNumCharts && j < CHART_LIST_ENTRIES; ++j) {
    RESOURCECONTEXT2 *p = s_pResourceContext[j];
    if (p != nullptr && p->iChartDeviceId == s32ChartId) return p;
  }
  return nullptr;
}

// The image's drawing context and rotation, and the view record pointing at it.
void vPrepareImage(CHART_IMAGE *p, CHART_VIEW_INFO *pNVI) {
  // nChartRotation must already be set in the view record. The map context is reset here too,
  // which T_CHART_eChooseView relies on.
  BITMAP *b = p->pBitmap;
  gr_InitGC(&pNVI->GrContext, PIXELDIM{b->pixels_wide, b->pixels_high}, b->pBuffer);
  gr_SetPatternStatus(&pNVI->GrContext, FALSE);
  gr_SetBitmapZoom(&pNVI->GrContext, 1, 1);
  gr_SetBitmapDirection(&pNVI->GrContext, 0);
  gr_SetTranspAttr(&pNVI->GrContext, 0, 15);
  gr_ResetRotationContext(&pNVI->RotContext);
  gr_SetRotationAngle(&pNVI->RotContext, pNVI->nChartRotation);
  pNVI->pBitmap = b;
  T_CHART_vInitializeMapContext(&p->MapContext, b->pixels_wide, b->pixels_high);
}

// Draws the layers of one map through the layer loop; the status of the
// loop (CH2_OK at its end, kAbandoned, or a chart-library error).
ERRORCODE eLayerLoop(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *pMap, RESOURCECONTEXT2 *pRes, PLT_CONSTDBASE *pSettings,
                     BOOLEAN bChartView) {
  PL_DRAW_FLAGS flags{};
  // TRUE starts the layer sequence and FALSE continues it. The sequence goes on while the status
  // is CH2_OK; another status of nonzero class is its normal end.
  ERRORCODE e = s_pfnDrawLayer(wl, pMap, pRes, pSettings, TRUE, &flags);
  if (e == PL_ABANDONED) return kAbandoned;
  if (CH2_CLASS(e) == 0) return e;
  while (e == CH2_OK) {
    // A partly drawn picture is offered only once the callback chain has finished, and without a
    // signal.
    if (wl->LayerCodeCallback == nullptr && flags.bRequiredRedraw) vSetUpdateFlags(bChartView);
    // Mail is handled here between layers, and the rendering can be called off.
    if (T_CHART_bCheckpointDetailed()) return kAbandoned;
    e = s_pfnDrawLayer(wl, pMap, pRes, pSettings, FALSE, &flags);
    if (e == PL_ABANDONED) return kAbandoned;
    if (CH2_CLASS(e) == 0) return e;
  }
  return CH2_OK;
}

// Prepares photos, layers, fill mask, texts and settings, then draws either through the lake-chart
// library or as layer loops over the main map and the extra panorama and port maps. Each status
// other than CH2_OK leaves early, with the image incomplete.
ERRORCODE eRenderDetailed(MAPCONTEXT2 *pMap, RESOURCECONTEXT2 *pRes, CHART_VIEW_INFO *pNVI, BOOLEAN bChartView) {
  const BOOLEAN bLake = U_CHART_GENERIC_bIsChartCardOpen();
  U32 u32Spot = 60;
  if (!bFetchU32("SPOT", &u32Spot)) u32Spot = 60;
  BOOLEAN bPhotos = FALSE;
  // 100 means no photos: it applies when photos are switched off or missing, or a lake card is
  // open.
  if (!H_DATABASE_bFetchBoolean(id("IPEN"), &bPhotos, nullptr, nullptr) || !bPhotos || bLake) u32Spot = 100;
  s_nPhotoTransparency = static_cast<S32>(std::min<U32>(u32Spot, 100));
  const bool bLandPhotos = s_eOverlayStyle == PLATINUM_OVERLAY_LAND && s_nPhotoTransparency <= 99;
  // With land photos the bitmap is not cleared here; an inverse mask is kept for that case
  // instead.
  if (!bLandPhotos) G_BMP_vSet(pNVI->pBitmap, gCOLOR_pcolColorTable[kBackgroundEntry]);

  PLTK_WINDOWINFO wl{};
  pltr_InitWL(&wl, &pNVI->GrContext, &pNVI->RotContext, &pNVI->ptCenterRel, &pNVI->CenterOffset);
  wl.pCheckpointFunction = T_CHART_bCheckpointDetailed;

  U32 u32Detail = 3;
  if (!bFetchU32("SCDL", &u32Detail)) u32Detail = 3;
  if (!bChartView) {
    T_CHART_LAYERS_vSetupLayers(GRP_WEATHER);
    // Weather and declutter views set their own layer groups but count as detail 3 below, which
    // also brings in the port map.
    u32Detail = 3;
  } else if (s_bChartDeclutterEnable) {
    T_CHART_LAYERS_vSetupChartDeclutterLayer();
    u32Detail = 3;
  } else if (u32Detail == 2) {
    T_CHART_LAYERS_vSetupLayers(GRP_UNDERWATER);
  } else if (u32Detail == 4) {
    T_CHART_LAYERS_vSetupLayers(T_CHART_LAYER_bIsCustomNeeded() ? GRP_CUSTOM : GRP_BASIC);
  } else if (u32Detail == 1) {
    T_CHART_LAYERS_vSetupLayers(GRP_NAVIGATION);
  } else if (u32Detail != 3) {
    T_CHART_LAYERS_vSetupLayers(GRP_BASIC);
  }
  // The library's own detailed set serves just the plain detail 3; declutter and weather go
  // through the group lists prepared above.
  if (bChartView && !s_bChartDeclutterEnable && u32Detail == 3) {
    plt_SetLayerOnOff(&wl, pMap, PL_DETAILED, nullptr, nullptr);
  } else {
    plt_SetLayerOnOff(&wl, pMap, PL_USER, T_CHART_LAYERS_pu8GetGroupListPointer(),
                      T_CHART_LAYERS_pu8GetLayerListPointer());
  }

  BOOLEAN bSoundings = FALSE;
  H_DATABASE_bFetchBoolean(id("SCSS"), &bSoundings, nullptr, nullptr);
  // Comes after the layer selection so that this switch wins over the group's choice for layer
  // 140.
  if (bSoundings) {
    ch2_SetLayerOn(pMap, 140);
  } else {
    ch2_SetLayerOff(pMap, 140);
  }
  wl.pltGroupOn[0] = bSoundings ? TRUE : FALSE;

  BITMAP *b = pNVI->pBitmap;
  // The one-bit mask has 24576 words of 32 bits, enough for 1024 by 768 pixels, so the bitmap must
  // not be larger.
  ERRORCODE e = gr_PolyFillInit(&s_PolyFill_Chart, b->pixels_wide, b->pixels_high, s_VSMem_Chart);
  if (CH2_CLASS(e) == 0) return e;
  // s_PolyFill_Chart outlives the rendering, so the inverse mask is dropped before it is set for
  // land photos.
  s_PolyFill_Chart.inversefillmask = nullptr;
  if (bLandPhotos) {
    s_PolyFill_Chart.inversefillmask = s_VSMem_Inverse;
    gr_PolyFillClearInverseMask(&s_PolyFill_Chart);
  }

  const PL_DEPTHUNIT eUnit = eDepthUnit();
  const S32 nChartId = pMap->sMapHeader.iChartDeviceId;
  RESOURCECONTEXT2 *pPorts = pResourceOf(U_CHART_CACHE_s32GetPSGChartId(nChartId));
  RESOURCECONTEXT2 *pPanorama = pResourceOf(U_CHART_CACHE_s32GetPPChartId(nChartId));
  {
    XP_INSPECTION inspection;
    xp_Init(u32TextLanguage(), pRes, pPorts, pPanorama, eUnit);
  }
  PLT_CONSTDBASE settings{};
  settings.DepthUnit = eUnit;
  settings.ucDepthContour = 255;
  settings.ucSafetyContour = 0;
  float fShaded = 0.0f;
  if (H_DATABASE_bFetchFloat(id("SCSD"), &fShaded, nullptr, nullptr)) {
    const UNIT_TYPE u = eUnit == PL_FEET ? U_FEET : (eUnit == PL_FATHOMS ? U_FATHOMS : U_METRES);
    // The stored depth is in metres and the contour a byte in the display unit: 3 metres become
    // 9.84 feet and are cut to 9. The clamp keeps the cast in range.
    const double d = std::clamp(dGenericConvert(fShaded, U_METRES, u), 0.0, 255.0);
    settings.ucSafetyContour = static_cast<U8>(d);
  }
  settings.pRotateInfo = &pNVI->RotContext;
  settings.pPolyFillDescr = &s_PolyFill_Chart;
  settings.LightSectorsOn = PL_TOGGLE_ON;
  settings.PresentationType = PL_TOGGLE_US;
  settings.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
  settings.DispMode = PL_DISPMODE_DAY;
  settings.ChartDetail = u32Detail == 3 ? PL_DETAILED : PL_USER;

  // Chooses the first link of the callback chain: photos when an overlay is shown and not fully
  // transparent, otherwise the latitude and longitude lines.
  wl.LayerCodeCallback = (s_eOverlayStyle != PLATINUM_OVERLAY_HIDDEN && s_nPhotoTransparency < 100)
                             ? T_CHART_vLayerCodeCallbackDrawAerialPhotos
                             : T_CHART_vLayerCodeCallbackLatLonLines;

  if (bLake || bPointOfSale()) {
    L_MUTEX_HOLD lake(kLakeLock);
    e = U_CHART_GENERIC_eRenderChart(pNVI);
    if (CH2_CLASS(e) == 0) return e;
  } else {
    e = eLayerLoop(&wl, pMap, pRes, &settings, bChartView);
    if (e != CH2_OK) return e;
    // Draws another chart type over the main map at the same centre and scale. It uses its own map
    // context, so the image keeps that of the main map. A missing resource or map counts as
    // success, because these layers are optional.
    const auto extra = [&](CHART_FILETYPE eType, S32 nId) -> ERRORCODE {
      RESOURCECONTEXT2 *pExtraRes = pResourceOf(nId);
      if (pExtraRes == nullptr) return CH2_OK;
      MAPCONTEXT2 map2{};
      T_CHART_vInitializeMapContext(&map2, b->pixels_wide, b->pixels_high);
      POINT centre = pNVI->ptOffsetCenterMM, rel{};
      S32 nSuit = 0;
      BOOLEAN bCovered = FALSE;
      if (T_CHART_eChooseView(eType, pNVI->nChartScale, &centre, &map2, &rel, kChartOverzoom, &nSuit, &bCovered,
                              bChartView) != CH2_OK) {
        return CH2_OK;
      }
      // The fresh context starts with all layers off, so nothing would be drawn without this.
      ch2_SetAllLayersOn(&map2);
      return eLayerLoop(&wl, &map2, pExtraRes, &settings, bChartView);
    };
    e = extra(CHART_FILETYPE_PP, U_CHART_CACHE_s32GetPPChartId(nChartId));
    if (e != CH2_OK) return e;
    if (u32Detail == 3) {
      e = extra(CHART_FILETYPE_PSG, U_CHART_CACHE_s32GetPSGChartId(nChartId));
      if (e != CH2_OK) return e;
    }
  }
  // The chain draws what it still owes (every callback hands over at a
  // point layer, so a few rounds end it).
  for (int n = 0; n < 8 && wl.LayerCodeCallback != nullptr; ++n) wl.LayerCodeCallback(&wl, 92);
  return CH2_OK;
}

}  // namespace

COLOR T_CHART_u16MixPixel(COLOR o, COLOR b, U32 alpha) {
  // alpha must not exceed 256, or beta wraps round. At 256 the result is o alone; at 128 a red of
  // 31 over 0 gives 128 * 31 >> 8 = 15.
  const U32 beta = 256 - alpha;
  const U32 r = (alpha * (o >> 11) + beta * (b >> 11)) >> 8;
  const U32 g = (alpha * ((o >> 5) & 0x3F) + beta * ((b >> 5) & 0x3F)) >> 8;
  const U32 bl = (alpha * (o & 0x1F) + beta * (b & 0x1F)) >> 8;
  return static_cast<COLOR>((r << 11) | (g << 5) | bl);
}

COLOR T_CHART_u16BlendPixel(COLOR o, COLOR b, U32 alpha) { return o == 0xF81F ? b : T_CHART_u16MixPixel(o, b, alpha); }

void T_CHART_vBlendImages(BITMAP *pOut, const BITMAP *pBase, const BITMAP *pOverlay, U32 alpha) {
  // Works on the area common to all three bitmaps, so differing sizes do not run past a buffer.
  const S32 w = std::min({pOut->pixels_wide, pBase->pixels_wide, pOverlay->pixels_wide});
  const S32 h = std::min({pOut->pixels_high, pBase->pixels_high, pOverlay->pixels_high});
  const auto row = [](const BITMAP *p, S32 y) {
    // The row step is the buffer's width in pixels, which need not equal pixels_wide.
    return reinterpret_cast<COLOR *>(p->pBuffer) + static_cast<size_t>(y) * p->__u32PixelWidthOfBuffer;
  };
  for (S32 x = 0; x < w; ++x) {
    for (S32 y = 0; y < h; ++y) {
      row(pOut, y)[x] = T_CHART_u16BlendPixel(row(pOverlay, y)[x], row(pBase, y)[x], alpha);
    }
  }
}

// Signalled with nobody waiting: a look that does not wait, for the
// checkpoint runs thousands of times in a rendering.
static bool bSignalled(SEMA s) { return L_SEMA_GetWaitingTaskID(s) == -lsSEMA_DONE && L_SEMA_WaitTicks(s, 0) == 0; }

// TRUE tells the renderer to give up. The drawing library calls it through pCheckpointFunction and
// eLayerLoop calls it between layers.
BOOL T_CHART_bCheckpointDetailed(void) {
  if (s_pfnCheckpointProbe != nullptr) s_pfnCheckpointProbe();
  if (bSignalled(SEMA_MBOX_CHART)) {
    T_CHART_vHandleMail(TRUE);
    // The exchange clears the request as it reads it, so one abort ends one rendering and not the
    // next as well.
    if (s_bAbortDetailedRender.exchange(FALSE)) return TRUE;
  }
  // The view thread asks for the chart library here. If its answer does not come within
  // s_nPauseTimeoutMs the rendering is given up rather than resumed.
  if (bSignalled(SEMA_CHART_SLEEP)) {
    // The view thread draws with the chart library meanwhile; it answers on 124.
    return L_SEMA_WaitTicks(SEMA_CHART_AWAKE, s_nPauseTimeoutMs) == 0 ? FALSE : TRUE;
  }
  return FALSE;
}

ERRORCODE T_CHART_eRenderDetailedMap(MAPCONTEXT2 *pMapContext, RESOURCECONTEXT2 *pResourceContext,
                                     CHART_VIEW_INFO *pNVI, BOOLEAN bChartView) {
  ERRORCODE e = CH2_OK;
  // A nonzero result means the drawing did not run to its end, so e is not to be relied on and the
  // rendering counts as abandoned.
  if (U_CHART_CACHE_nRecoveryPoint([&] { e = eRenderDetailed(pMapContext, pResourceContext, pNVI, bChartView); }) !=
      0) {
    return kAbandoned;
  }
  return e;
}

namespace {

// The saved tracks go into a chart view's image, see-through where they
// leave the chart.
void vRenderSavedTracks(CHART_VIEW_INFO *pCVI) {
  NAV_VIEW_INFO nvi{};
  T_CHART_vNavViewOfChart(pCVI, &nvi);
  gr_SetTranspAttr(&nvi.GrContext, 0, 15);
  T_NAV_vRenderSavedTracks(&nvi, FALSE);
  gr_SetTranspAttr(&nvi.GrContext, 1, 7);
}

// Steps 13 to 16 of a pass: key, render and finish the taken image.
void vRenderInto(CHART_IMAGE *pImage, CHART_VIEW_INFO *pNVI, const POINT &ptMapOffset, CHART_TYPE eChartType,
                 BOOLEAN bChartView, const char *pcPath, U8 u8Alpha, U8 u8Pane) {
  // Expects the map context filled by T_CHART_eChooseView. It writes the image's key, draws, and
  // sets bRenderComplete last; on abandonment or an error the image stays incomplete.
  const BOOLEAN bLake = U_CHART_GENERIC_bIsChartCardOpen();
  S64 ppm = s64PixelsPerMMMOfMap(pImage->MapContext);
  if (bLake) {
    // The lake chart draws at its own nearest scale: the image takes that scale.
    pNVI->nPixelsPerMMM = static_cast<S32>(std::clamp<S64>(ppm, 0, INT32_MAX));
    // The record gets the unadjusted value first because U_CHART_GENERIC_fScaleAdjustment is given
    // that record.
    ppm = static_cast<S64>(static_cast<double>(ppm) * U_CHART_GENERIC_fScaleAdjustment(pNVI));
  }
  pNVI->nPixelsPerMMM = static_cast<S32>(std::clamp<S64>(ppm, 0, INT32_MAX));
  s_bDetailedRenderingInProgress = TRUE;
  // vCalcMapView may have shifted the view at a map edge or to a whole step, so the centre is read
  // back from the view. Lake charts keep the requested centre.
  if (!bLake) ch2_PixelToMeter(&pImage->MapContext, &pImage->MapContext.sMapView.sPointMiddle, &pNVI->ptOffsetCenterMM);
  T_CHART_vConvertMMtoRelPixel(&pImage->MapContext, &pNVI->ptOffsetCenterMM, &pNVI->ptCenterRel);
  // Takes the map offset off again, so ptCenterMM and ptOffsetCenterMM still differ by it after
  // the centre has moved.
  pNVI->ptCenterMM =
      ptWrapped(pNVI->ptOffsetCenterMM, -static_cast<S64>(ptMapOffset.x), -static_cast<S64>(ptMapOffset.y));
  {
    L_MUTEX_HOLD lock(RES_CHART_IMAGES);
    // Cleared under the lock together with the new key, so that a search does not take the image
    // for finished while it is being drawn.
    pImage->bRenderComplete = FALSE;
    pImage->nPixelsPerMMM = pNVI->nPixelsPerMMM;
    pImage->ptCenterRel = pNVI->ptCenterRel;
    pImage->RotContext = pNVI->RotContext;
    pImage->bChartView = bChartView;
    pImage->nChartRotation = pNVI->nChartRotation;
    std::memset(pImage->PathID, 0, sizeof pImage->PathID);
    // Copies at most one byte less than the field, and the memset before it leaves a terminator.
    std::memcpy(pImage->PathID, pcPath, strnlen(pcPath, sizeof pImage->PathID - 1));
    pImage->DepthloomTransparency = u8Alpha;
    pImage->Chart_Type = u8Pane;
  }
  s_pChartImage = pImage;
  s_pNVI = pNVI;
  RESOURCECONTEXT2 *pRes = nullptr;
  for (RESOURCECONTEXT2 *p : s_pResourceContext) {
    if (p != nullptr && p->iChartDeviceId == pImage->MapContext.sMapHeader.iChartDeviceId) {
      pRes = p;
      break;
    }
  }
  if (pRes == nullptr) {
    // The progress flag was set above and must be cleared on this early way out as well.
    s_bDetailedRenderingInProgress = FALSE;
    return;
  }
  const ERRORCODE e = T_CHART_eRenderDetailedMap(&pImage->MapContext, pRes, pNVI, bChartView);
  if (e == CH2_OK) {
    if (bChartView) T_CHART_vRenderMapBorders(s_MapDirectory, pNVI);
    if (bChartView && eChartType != CHART_TYPE_POPUP) vRenderSavedTracks(pNVI);
    {
      L_MUTEX_HOLD lock(RES_CHART_IMAGES);
      // Set after the borders and saved tracks, so an image marked complete contains them.
      pImage->bRenderComplete = TRUE;
      pImage->nChartScale = pNVI->nChartScale;
    }
    // Shows the chart before the blue-page information is added; the second call publishes the
    // picture with it.
    vPublishUpdate(bChartView);
    if (!bLake) T_CHART_eRenderBluePageInfo(pNVI);
    vPublishUpdate(bChartView);
  } else if (e != kAbandoned) {
    // The key of the request was stored by T_CHART_bBackgroundRender; here it is marked as failed,
    // with one log line for each new failure.
    FAILED_REQUEST &f = s_aFailed[eChartType];
    if (!f.bFailed) {
      log_me("chart: rendering scale %d at %d,%d ended with status 0x%08X; not tried again until the view changes",
             static_cast<int>(pNVI->nChartScale), static_cast<int>(pNVI->ptOffsetCenterMM.x),
             static_cast<int>(pNVI->ptOffsetCenterMM.y), static_cast<unsigned>(e));
    }
    f.bFailed = true;
  }
  s_bDetailedRenderingInProgress = FALSE;
}

}  // namespace

// Serves one view from the cache or renders it. FALSE means the inputs or the view were not ready,
// or that blending did not finish within its passes. TRUE means there is no more to do for now,
// which includes a missing free slot, a missing map and a remembered failure.
BOOLEAN T_CHART_bBackgroundRender(U32 nChartScale, CHART_TYPE eChartType, BOOLEAN bChartView) {
  const LAYER_ID eView = U_VIEW_eCurrentView();
  POINT ptVesselOffset{};
  float fOffX = 0.0f, fOffY = 0.0f;
  bool bViewShown = true;
  SPLIT_WINDOW_TYPE eCursorSide = SPLIT_FULL_WINDOW;
  U8 u8Pane = 0;
  // Each pane has its own vessel offset items and its own condition for being shown; the popup has
  // neither.
  switch (eChartType) {
    case CHART_TYPE_MAIN:
      H_DATABASE_bFetchFloat(id("OSXS"), &fOffX, nullptr, nullptr);
      H_DATABASE_bFetchFloat(id("OSYS"), &fOffY, nullptr, nullptr);
      bViewShown = bIsChartView(eView);
      break;
    case CHART_TYPE_LEFT:
      H_DATABASE_bFetchFloat(id("OSXL"), &fOffX, nullptr, nullptr);
      H_DATABASE_bFetchFloat(id("OSYL"), &fOffY, nullptr, nullptr);
      bViewShown = eView == CHART_PLUS_CHART_VIEW_PRIORITY;
      eCursorSide = SPLIT_LEFT_WINDOW;
      u8Pane = 1;
      break;
    case CHART_TYPE_WEATHER:
      bViewShown = bIsWeatherView(eView);
      break;
    case CHART_TYPE_POPUP:
      break;
  }
  ptVesselOffset = POINT{static_cast<S32>(fOffX), static_cast<S32>(fOffY)};
  const bool bHasOffset = fOffX != 0.0f || fOffY != 0.0f;
  // Scales up to 7 are refused, as is a call without charts or without an orientation setting.
  if (!s_bChartsAvailable || !bViewShown || !bHasValue("SCOR") || nChartScale <= 7) return FALSE;
  S32 nLat = 0, nLon = 0;
  float fHeading = 0.0f;
  if (!H_DATABASE_bFetchS32(id("ILAT"), &nLat, nullptr, nullptr) ||
      !H_DATABASE_bFetchS32(id("ILON"), &nLon, nullptr, nullptr) ||
      !H_DATABASE_bFetchFloat(id("IHDG"), &fHeading, nullptr, nullptr)) {
    return FALSE;
  }
  CHART_VIEW_INFO nvi{};
  nvi.ptBoatMM = POINT{nLon, nLat};
  float fCompass = 0.0f;
  // The compass heading is preferred, but IHDG must be present even then.
  nvi.fBoatHeading = H_DATABASE_bFetchFloat(id("IHDC"), &fCompass, nullptr, nullptr) ? fCompass : fHeading;
  nvi.nChartScale = static_cast<S32>(nChartScale);
  nvi.CenterOffset = POINT{CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2};

  // 3. Centre and heading.
  BOOLEAN bCursor = FALSE;
  S32 nCurLat = 0, nCurLon = 0;
  float fCurHeading = 0.0f;
  const bool bCursorView = eChartType != CHART_TYPE_POPUP && T_NAV_bIsMyChartCursorView(eView, eCursorSide);
  // All cursor items must be present; if one is missing the view centres on the boat.
  if (bCursorView && H_DATABASE_bFetchBoolean(id("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
      H_DATABASE_bFetchS32(id("ICLT"), &nCurLat, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(id("ICLN"), &nCurLon, nullptr, nullptr) &&
      H_DATABASE_bFetchFloat(id("ICHH"), &fCurHeading, nullptr, nullptr)) {
    nvi.ptCenterMM = POINT{nCurLon, nCurLat};
    nvi.fHeading = fCurHeading;
    nvi.bCursorActive = TRUE;
  } else {
    // The vessel offset moves a boat-centred view only; a cursor centre is used as it is.
    nvi.ptCenterMM = POINT{static_cast<S32>(static_cast<float>(nLon) + fOffX), static_cast<S32>(nLat + fOffY)};
    nvi.fHeading = nvi.fBoatHeading;
  }
  (void)ptVesselOffset;
  if (eChartType == CHART_TYPE_POPUP) nvi.ptCenterMM = s_ChartInPopupWindowCenterMM;

  // 4. Map offset.
  S32 nMapOffX = 0, nMapOffY = 0;
  POINT ptMapOffset{};
  if (H_DATABASE_bFetchS32(id("SCOT"), &nMapOffY, nullptr, nullptr) &&
      H_DATABASE_bFetchS32(id("SCON"), &nMapOffX, nullptr, nullptr) && (nMapOffX != 0 || nMapOffY != 0)) {
    ptMapOffset = POINT{nMapOffX, nMapOffY};
  }
  nvi.ptOffsetCenterMM = ptWrapped(nvi.ptCenterMM, ptMapOffset.x, ptMapOffset.y);

  // 5. Rotation.
  S32 nRotation = bIsWeatherView(eView) ? 0 : T_CHART_s32GetChartOrientationAngle(nvi.bCursorActive);
  // The remainder keeps the sign, so -90 stays -90 and becomes 270 in the next step.
  nRotation %= 360;
  if (nRotation < 0) nRotation += 360;
  nvi.nChartRotation = nRotation;

  // 6. A change between the two chart views makes every image stale.
  if ((eView == CHART_PLUS_CHART_VIEW_PRIORITY || eView == CHART_VIEW_PRIORITY) && eView != s_ePrevView) {
    T_CHART_vInvalidateChartImages();
  }
  // Stored on each call that gets this far, so when both panes are drawn only the first call after
  // a change invalidates the images.
  s_ePrevView = eView;
  // In the two-chart view the main pane has its own base, overlay and transparency settings.
  const bool bRight = eView == CHART_PLUS_CHART_VIEW_PRIORITY && eChartType == CHART_TYPE_MAIN;

  // The same request that failed with a chart-library error waits for a change.
  FAILED_REQUEST &failed = s_aFailed[eChartType];
  if (failed.bFailed) {
    // Each part of the key must match. A centre that moves by one metre, a new rotation or a new
    // image generation lifts the block.
    if (failed.nScale == nvi.nChartScale && failed.ptCenter.x == nvi.ptOffsetCenterMM.x &&
        failed.ptCenter.y == nvi.ptOffsetCenterMM.y && failed.nRotation == nRotation &&
        failed.u32Generation == s_u32ImageGeneration) {
      return TRUE;
    }
    failed.bFailed = false;
  }
  // Recorded for each request that goes on, because vRenderInto sets just the failed flag.
  failed.nScale = nvi.nChartScale;
  failed.ptCenter = nvi.ptOffsetCenterMM;
  failed.nRotation = nRotation;
  failed.u32Generation = s_u32ImageGeneration;

  // 7, 8. The lake-chart library's state and the blending decision.
  char acCurrent[8] = {};
  U_CHART_GENERIC_vGetCurrentPathName(acCurrent);
  const U32 nFolders = s_u32DepthloomDevice0TotalFolders + s_u32DepthloomDevice1TotalFolders;
  const U32 u32Overlay = bRight ? s_u32OverlayLayeridxR : s_u32OverlayLayeridx;
  const U8 u8Alpha = bRight ? s_u8DepthloomUserDataAlphaR : s_u8DepthloomUserDataAlpha;
  const char *pcBase = bRight ? sBase_DepthloomPathR : sBase_DepthloomPath;
  const char *pcOverlay = bRight ? sOverlay_DepthloomPathR : sOverlay_DepthloomPath;
  // Blending needs a folder on a card, a chosen overlay and a nonzero transparency value;
  // otherwise the base alone is drawn.
  const bool bBlend = nFolders != 0 && u32Overlay != 0 && u8Alpha != 0;
  char acBlended[8] = {}, acWanted[8] = {};
  if (bBlend) {
    char whole[20];
    // Joins both paths and an O into a key of its own, cut to seven characters and a terminator:
    // A1 and B2 give A1B2O.
    std::snprintf(whole, sizeof whole, "%.8s%.8sO", pcBase, pcOverlay);
    std::memcpy(acBlended, whole, std::min<size_t>(std::strlen(whole), sizeof acBlended - 1));
  } else if (nFolders != 0) {
    std::memcpy(acWanted, pcBase, strnlen(pcBase, sizeof acWanted - 1));
  }

  // 9, 10. The passes.
  const CHART_VIEW_INFO saved = nvi;
  // When nothing is cached, pass 1 draws the overlay, pass 2 the base, and pass 3 blends them. If
  // pass 1 finds a blended image that no longer suits, it discards the parts and the same work
  // takes passes 2 to 4.
  for (S32 pass = 1; pass <= (bBlend ? kMaxPasses : 1); ++pass) {
    // Rendering changes the centre and scale in the record, so each pass starts from the original
    // request.
    nvi = saved;
    CHART_IMAGE *pImage = T_CHART_pGetUnusedChartImage();
    // The slot taken here must be given back on each way out that does not fill it.
    if (pImage == nullptr) return TRUE;
    vPrepareImage(pImage, &nvi);
    const char *pcPath = acCurrent;
    U8 u8KeyAlpha = 0;
    CHART_IMAGE *pExisting = nullptr;
    BOOLEAN bCovered = FALSE;
    POINT rel{};
    if (bBlend) {
      CHART_IMAGE *pBlended = nullptr;
      if (pass == 1) {
        pBlended = T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nRotation, nvi.nChartScale, nullptr, &bCovered,
                                          bChartView, bHasOffset ? TRUE : FALSE, acBlended, u8Alpha, u8Pane);
        if (pBlended != nullptr) {
          S32 nSuit = 0;
          BOOLEAN bByView = FALSE;
          // The blended image serves as it is: the slot goes back and the view task is told.
          if (T_CHART_bIsChartImageSuitableAt(nvi.nChartScale, nRotation, &nvi.ptOffsetCenterMM, &rel, pImage, pBlended,
                                              &nSuit, &bByView, bCovered)) {
            T_CHART_vReturnUnusedChartImage(pImage);
            vPublishUpdate(bChartView);
            return TRUE;
          }
          log_me("chart: the blended image no longer suits the view");
        }
      }
      CHART_IMAGE *pOver = T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nRotation, nvi.nChartScale, nullptr, &bCovered,
                                                  bChartView, bHasOffset ? TRUE : FALSE, pcOverlay, u8Alpha, u8Pane);
      CHART_IMAGE *pBase = T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nRotation, nvi.nChartScale, nullptr, &bCovered,
                                                  bChartView, bHasOffset ? TRUE : FALSE, pcBase, 0, u8Pane);
      const auto condemn = [](CHART_IMAGE *p) {
        if (p == nullptr) return;
        L_MUTEX_HOLD lock(RES_CHART_IMAGES);
        // Overwriting the path key keeps the image from being found again under its layer's path.
        std::strncpy(p->PathID, "INVALID", sizeof p->PathID);
      };
      if (pBlended != nullptr) {
        condemn(pOver);
        condemn(pBase);
        T_CHART_vReturnUnusedChartImage(pImage);
        continue;
      }
      if (pOver != nullptr && pBase != nullptr) {
        S32 nSuit = 0;
        BOOLEAN bByView = FALSE;
        // Called for what it writes, the relative centre and the suitability; its result is not
        // used.
        T_CHART_bIsChartImageSuitableAt(nvi.nChartScale, nRotation, &nvi.ptOffsetCenterMM, &nvi.ptCenterRel, pImage,
                                        nullptr, &nSuit, &bByView, FALSE);
        {
          L_MUTEX_HOLD lock(RES_CHART_IMAGES);
          pImage->nSuitability = nSuit;
          // The image counts as unfinished while its pixels are mixed, since the lock is not held
          // during the blend.
          pImage->bRenderComplete = FALSE;
          pImage->nPixelsPerMMM = pOver->nPixelsPerMMM;
          pImage->ptCenterRel = nvi.ptCenterRel;
          pImage->RotContext = nvi.RotContext;
          pImage->bChartView = bChartView;
          pImage->nChartRotation = nRotation;
          std::memcpy(pImage->PathID, acBlended, sizeof pImage->PathID);
          pImage->DepthloomTransparency = u8Alpha;
          pImage->Chart_Type = u8Pane;
        }
        T_CHART_vBlendImages(pImage->pBitmap, pBase->pBitmap, pOver->pBitmap, u8Alpha);
        {
          L_MUTEX_HOLD lock(RES_CHART_IMAGES);
          pImage->bRenderComplete = TRUE;
          pImage->nChartScale = nvi.nChartScale;
        }
        // The pass succeeds only if a search with the blended key finds the image just made.
        if (T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nRotation, nvi.nChartScale, nullptr, &bCovered, bChartView,
                                   bHasOffset ? TRUE : FALSE, acBlended, u8Alpha, u8Pane) != nullptr) {
          vPublishUpdate(bChartView);
          return TRUE;
        }
      } else {
        // A single layer left from earlier is discarded in the first pass, so overlay and base are
        // both drawn for this request.
        if (pass == 1) {
          if (pOver != nullptr) log_me("chart: overlay image without its base, rendered again");
          if (pBase != nullptr) log_me("chart: base image without its overlay, rendered again");
          condemn(pOver);
          condemn(pBase);
          pOver = nullptr;
        }
        // The overlay comes first; once it is in the cache the next pass finds it and draws the
        // base.
        const bool bOverlay = pOver == nullptr;
        const char *pcLayer = bOverlay ? pcOverlay : pcBase;
        L_MUTEX_HOLD lake(kLakeLock);
        s_bDetailedRenderingInProgress = TRUE;
        U32 u32Slot = 0, u32Folder = 0;
        U_CHART_GENERIC_vGetDeviceAndFolderPath(pcLayer, &u32Slot, &u32Folder);
        U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(u32Slot, static_cast<DEPTHLOOM_PATH_TYPE>(u32Folder),
                                                           CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
        pcPath = pcLayer;
        // Must match the searches above, which look for the overlay with its transparency and for
        // the base with 0.
        u8KeyAlpha = bOverlay ? u8Alpha : 0;
      }
    } else {
      if (nFolders != 0 && std::strncmp(acCurrent, acWanted, sizeof acCurrent) != 0) {
        U32 u32Slot = 0, u32Folder = 0;
        U_CHART_GENERIC_vGetDeviceAndFolderPath(acWanted, &u32Slot, &u32Folder);
        L_MUTEX_HOLD lake(kLakeLock);
        U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(u32Slot, static_cast<DEPTHLOOM_PATH_TYPE>(u32Folder),
                                                           CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
        // The name is read back after opening, so the image is keyed by the folder that is really
        // open.
        U_CHART_GENERIC_vGetCurrentPathName(acCurrent);
      }
      pExisting = T_CHART_pGetChartImage(&nvi.ptOffsetCenterMM, nRotation, nvi.nChartScale, nullptr, &bCovered,
                                         bChartView, bHasOffset ? TRUE : FALSE, acCurrent, 0, u8Pane);
    }

    // 12. The view choice and the reuse tests.
    const S32 nOverzoom = U_CHART_GENERIC_bIsChartCardOpen() ? kLakeOverzoom : kChartOverzoom;
    S32 nSuitability = 0;
    BOOLEAN bCoveredByView = FALSE;
    const ERRORCODE eChoice =
        T_CHART_eChooseView(CHART_FILETYPE_NV2, nvi.nChartScale, &nvi.ptOffsetCenterMM, &pImage->MapContext,
                            &nvi.ptCenterRel, nOverzoom, &nSuitability, &bCoveredByView, bChartView);
    const MAPVIEW2 &v = pImage->MapContext.sMapView;
    // The cached image is kept if it covers the view or a new one would not either, if it is
    // turned by at most 5 degrees, and if its suitability is no worse. A cached -27 against a
    // possible -25 is rendered again.
    const bool bReuse = pExisting != nullptr && (bCovered || !bCoveredByView) &&
                        T_CHART_nAbsRotationDiff(pExisting->nChartRotation, nRotation) <= 5 &&
                        pExisting->nSuitability >= nSuitability;
    // Corners with the same y mean a view without height, which cannot be drawn.
    if (eChoice != CH2_OK || v.sLeftBottomInMM.y == v.sRightTopInMM.y || bReuse) {
      T_CHART_vReturnUnusedChartImage(pImage);
      if (!bBlend) return TRUE;
      // The next blending pass tries again with a new slot.
      continue;
    }
    {
      L_MUTEX_HOLD lock(RES_CHART_IMAGES);
      // Stored with the image so that later requests can compare it in the reuse test.
      pImage->nSuitability = nSuitability;
    }
    vRenderInto(pImage, &nvi, ptMapOffset, eChartType, bChartView, pcPath, u8KeyAlpha, u8Pane);
  }
  // With blending, reaching this point means no blended image was delivered, hence FALSE; a single
  // rendering has had its one pass.
  return bBlend ? FALSE : TRUE;
}

// Also forgets recorded failures, so each view kind may be rendered again. s_nPhotoTransparency is
// left alone, since eRenderDetailed sets it on each run.
void chart::vResetRenderState(void) {
  for (FAILED_REQUEST &f : s_aFailed) f = FAILED_REQUEST{};
  s_pChartImage = nullptr;
  s_pNVI = nullptr;
  s_nPauseTimeoutMs = 5000;
  s_pfnCheckpointProbe = nullptr;
  s_pfnDrawLayer = pltr_DrawLayer;
}
