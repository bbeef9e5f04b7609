// The chart panes' draw function. It never renders a detailed chart: it
// shows the newest suitable image the chart task left in the cache, keeps
// the picture it drew in a saved screen copy so that an unchanged view costs
// one copy, and while no image covers the view it draws the quick fast map
// with the chart task paused. Then the notices, the scale bar and the
// navigation picture go on top.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "chart/u_chart_generic.h"
#include "fcid.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "menu/t_menu.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "LSVC/l_mutex.h"
#include "runtime/h_memory.h"
#include "t_chart_private.h"
#include "t_chart_view.h"
#include "texts/text_tables.h"

using namespace chart;

// The chart task stops at its next checkpoint until it is released: the
// chart library is not to be used from two threads at once.
void chart::vPauseChartTask(CHART_DRAW_STATICS &st) {
  if (st.s_bChartTaskSleeping) return;
  st.s_bChartTaskSleeping = TRUE;
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
}
void chart::vFillWindow(BITMAP *pBitmap, const WINDOW_LOCATION &w, U32 u32Entry) {
  POINT at{w.s32ClipLeft, w.s32ClipBottom};
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1, nHeight = w.s32ClipTop - w.s32ClipBottom + 1;
  if (nWidth <= 0 || nHeight <= 0) return;
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[u32Entry], &at, static_cast<U32>(nWidth),
                    static_cast<U32>(nHeight));
}
void chart::vResumeChartTask(CHART_DRAW_STATICS &st) {
  if (!st.s_bChartTaskSleeping) return;
  st.s_bChartTaskSleeping = FALSE;
  // A pause the chart task has not seen yet is over as well. Left signalled
  // (a pause made while the task still waited on the one before), it stopped
  // the task at its next checkpoint until the next resume, a frame later: a
  // view that started its fast map every frame then kept the rendering from
  // ever ending, and the chart from being drawn.
  L_SEMA_SetPending(SEMA_CHART_SLEEP);
  L_SEMA_Signal(SEMA_CHART_AWAKE);
}

namespace {

constexpr S32 kScreenWidth = 800, kScreenHeight = 480;
constexpr S32 kDataBarPixels = 160;
constexpr S32 kInfoColumnPixels = 156;
constexpr U32 kBackgroundEntry = 100;
constexpr S32 kFirstChartScale = 8;
constexpr float kNoOffsetAngle = -380.0f;
constexpr S32 kPriority = 2;
constexpr U32 kSeparatorOuter = 35, kSeparatorInner = 32;

alignas(16) COLOR s_aSavedPixels[kScreenWidth * kScreenHeight];

S32 s32Fetch(FOURCHARID id, S32 s32Default, bool *pbHas = nullptr) {
  S32 s = 0;
  BOOLEAN bValid = FALSE;
  const bool bHas = H_DATABASE_bFetchS32(id, &s, &bValid, nullptr) && bValid;
  if (pbHas != nullptr) *pbHas = bHas;
  return bHas ? s : s32Default;
}
bool bFetchTrue(FOURCHARID id) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}
bool bPresent(FOURCHARID id) {
  S32 s = 0;
  return H_DATABASE_bFetchS32(id, &s, nullptr, nullptr);
}
void vWriteS32(FOURCHARID id, S32 s) {
  H_DATABASE_bUpdateEverythingS32(id, s, kPriority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
void vWriteFloat(FOURCHARID id, float f) { H_DATABASE_bUpdateValueFloat(id, f, kPriority); }

void vClearWindow(BITMAP *pBitmap, const WINDOW_LOCATION &w) { vFillWindow(pBitmap, w, kBackgroundEntry); }

// How one draw function differs in the common steps.
struct PICTURE_KIND {
  enum LAKE { LAKE_KEEP_IMAGE, LAKE_BLANK, LAKE_NONE };
  CHART_DRAW_STATICS *pSt;
  CHART_BITMAP_STATE *pState;
  BOOLEAN bChartView;  // the images' key
  BOOLEAN bHasOffset;
  U32 nPane;
  LAKE eLake;     // a lake-chart card open and no image
  bool bBorders;  // map borders after a finished fast map
  bool bPublish;  // the pixels per metre published
  FOURCHARID idPixels;
  bool bRowCopy;  // the window's rectangle saved and restored, not its columns
  // The vessel offset again for an image's pixels per metre.
  std::function<void(S32)> fnOffsetAgain;
};
struct PICTURE_OUT {
  bool bLoadingLake = false;
  bool bBlank = false;  // nothing more is drawn
};

// The chart task passes through its loop promptly once a fast map is done.
void vWakeChartTask(void) {
  auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  if (pMsg == nullptr) return;
  std::memset(static_cast<void *>(pMsg), 0, sizeof *pMsg);
  pMsg->Cmd = CMD_ID_CHART_WAKE_UP;
  if (L_MBOX_Send(M_CHART, &pMsg->msghdr, 3, 0) != 0) H_MEMORY_vFree(pMsg);
}

S32 s32PixelsPerMMMOfScale(S32 nScale) {
  return nScale >= 1 && nScale <= 32 ? static_cast<S32>(std::min<S64>(S64{1} << (32 - nScale), INT32_MAX)) : 1;
}

void vBindView(NAV_VIEW_INFO &nvi, BITMAP *pPane, const WINDOW_LOCATION &w) {
  T_NAV_vBindGrContext(&nvi, pPane);
  gr_SetPatternStatus(&nvi.GrContext, FALSE);
  gr_SetTranspAttr(&nvi.GrContext, 0, 15);
  gr_SetClipArea(&nvi.GrContext, w.s32ClipLeft, w.s32ClipBottom, w.s32ClipRight - w.s32ClipLeft + 1,
                 pPane->pixels_high);
}

void vLatLonGrid(NAV_VIEW_INFO &nvi, BOOLEAN bCartography) {
  CHART_VIEW_INFO cvi{};
  T_CHART_vChartViewOfNav(&nvi, &cvi);
  T_CHART_vRenderLatLonLines(&cvi, bCartography);
}
void vMapBorders(NAV_VIEW_INFO &nvi) {
  CHART_VIEW_INFO cvi{};
  T_CHART_vChartViewOfNav(&nvi, &cvi);
  T_CHART_vRenderMapBorders(s_MapDirectory, &cvi);
}

void vScaleBar(NAV_VIEW_INFO &nvi, const WINDOW_LOCATION &w, const BITMAP *pBitmap) {
  T_CHART_vRenderChartScale(&nvi, w.s32ClipLeft + 2, w.s32ClipBottom + pBitmap->pixels_high / 2,
                            std_11x14_font_def_ptr != nullptr ? std_11x14_font_def_ptr : &velmar_11x14_font_def);
}

// The boat's position into the view and the view bound to the window; the
// window only filled when the pane lacks what it needs.
bool bStartView(BITMAP *pBitmap, const WINDOW_LOCATION &w, bool bReady, NAV_VIEW_INFO &nvi, BITMAP &pane) {
  S32 nBoatLat = 0, nBoatLon = 0;
  if (!bReady || !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &nvi.fBoatHeading)) {
    vClearWindow(pBitmap, w);
    return false;
  }
  nvi.ptBoatMM = POINT{nBoatLon, nBoatLat};
  pane = *pBitmap;
  pane.s32ClipLeft = w.s32ClipLeft;
  pane.s32ClipRight = w.s32ClipRight;
  pane.s32ClipTop = w.s32ClipTop;
  pane.s32ClipBottom = w.s32ClipBottom;
  vBindView(nvi, &pane, w);
  return true;
}

// The window drawn: a change of its width discards the saved picture.
void vNoteWindow(CHART_DRAW_STATICS &st, CHART_BITMAP_STATE &state, NAV_VIEW_INFO &nvi, S32 nWidth, S32 nHeight) {
  if (nWidth != st.s_nWindowWidth) {
    st.s_nWindowWidth = nWidth;
    state.eSavedBitmapState = SBS_NONE;
  }
  nvi.nWindowWidth = nWidth;
  nvi.nWindowHeight = nHeight;
}

// The notices: the map offset, the charts loading or missing, over-zoom
// where the draw function shows it.
void vChooseNotices(CHART_NOTICES &notices, const CHART_DRAW_STATICS &st, bool bMapOffset, bool bLoading,
                    bool bShowOverzoom) {
  if (bMapOffset) notices.apText[0] = CHART_Map_Offset_Active;
  if (!s_bChartsAvailable || bLoading) {
    notices.apText[1] = CHART_Loading_Charts;
  } else if (st.s_bNoChart) {
    notices.apText[1] = CHART_No_Chart;
  }
  if (st.s_bOverzoom && bShowOverzoom) notices.apText[2] = CHART_Overzoom;
}

// Another layer drawn: every saved chart picture is stale.
void vNoteLayer(LAYER_ID eLayer) {
  if (eLayer == s_eView) return;
  s_eView = eLayer;
  s_stateMain.bInvalidateSavedBitmap = TRUE;
  s_stateLeft.bInvalidateSavedBitmap = TRUE;
}

// The fast-map state advances once the walk is over.
void vFastMapDone(CHART_BITMAP_STATE &state) {
  if (state.eSavedBitmapState == SBS_FAST_IN_PROGRESS) state.eSavedBitmapState = SBS_FAST_COMPLETE;
  if (state.eSavedBitmapState == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS) {
    state.eSavedBitmapState = SBS_PARTIAL_PLUS_FAST_COMPLETE;
  }
}

// One slice of the fast map (first or continued) with what follows from it.
void vFastMapSlice(CHART_DRAW_STATICS &st, CHART_BITMAP_STATE &state, NAV_VIEW_INFO &nvi, BOOLEAN bContinue,
                   bool bBorders) {
  const ERRORCODE e = T_CHART_eRenderFastMap(&st.s_FastMapContext, nullptr, &nvi, bContinue, &st.s_FastMapResume);
  if (e == CHART_FAST_MAP_STOPPED) {
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return;
  }
  if (bBorders) vMapBorders(nvi);
  vResumeChartTask(st);
  if (!bContinue) vWakeChartTask();
  vFastMapDone(state);
}

// A view without a chart: the grid and the tracks only.
void vGridOnly(CHART_DRAW_STATICS &st, CHART_BITMAP_STATE &state, NAV_VIEW_INFO &nvi, bool bBorders) {
  nvi.nPixelsPerMMM = s32PixelsPerMMMOfScale(nvi.nChartScale);
  vLatLonGrid(nvi, FALSE);
  if (bBorders) vMapBorders(nvi);
  T_NAV_vRenderSavedTracks(&nvi, FALSE);
  st.s_bNoChart = TRUE;
  st.s_bOverzoom = FALSE;
  vResumeChartTask(st);
  state.eSavedBitmapState = SBS_COMPLETE;
}

// The first slice of a fast map for this picture.
void vStartFastMap(CHART_DRAW_STATICS &st, CHART_BITMAP_STATE &state, NAV_VIEW_INFO &nvi, bool bBorders) {
  if (!s_bChartsAvailable || nvi.nChartScale < kFirstChartScale) {
    vGridOnly(st, state, nvi, false);
    return;
  }
  vPauseChartTask(st);
  T_CHART_vInitializeMapContext(&st.s_FastMapContext, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
  const ERRORCODE e = T_CHART_eChooseView(CHART_FILETYPE_NV2, nvi.nChartScale, &nvi.ptOffsetCenterMM,
                                          &st.s_FastMapContext, &nvi.ptCenterRel, 6, nullptr, nullptr, TRUE);
  const MAPVIEW2 &v = st.s_FastMapContext.sMapView;
  if (e != CH2_OK || v.sLeftBottomInMM.y == v.sRightTopInMM.y) {
    vGridOnly(st, state, nvi, true);
    return;
  }
  nvi.nPixelsPerMMM = static_cast<S32>(std::clamp<S64>(s64PixelsPerMMMOfMap(st.s_FastMapContext), 1, INT32_MAX));
  if (bFetchTrue(FCID("SCLG"))) vLatLonGrid(nvi, FALSE);
  st.s_bNoChart = FALSE;
  st.s_bOverzoom = st.s_FastMapContext.sChartView.iScaling < 0 ? TRUE : FALSE;
  vFastMapSlice(st, state, nvi, FALSE, bBorders);
}

// The saved picture back on the screen, with the scale and centre pixel it
// was drawn at.
// The window's rectangle of one bitmap into another.
void vCopyRect(BITMAP *pTo, BITMAP *pFrom, const WINDOW_LOCATION &w) {
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1, nHeight = w.s32ClipTop - w.s32ClipBottom + 1;
  if (nWidth <= 0 || nHeight <= 0) return;
  POINT at{w.s32ClipLeft, w.s32ClipBottom};
  G_BMP_vPlaceLogicalOnLogical(pTo, &at, pFrom, &at, static_cast<U32>(nWidth), static_cast<U32>(nHeight));
}

// The saved picture back on the screen, with the scale and centre pixel it
// was drawn at.
void vRestoreSaved(CHART_DRAW_STATICS &st, BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                   NAV_VIEW_INFO &nvi, bool bRowCopy) {
  if (bRowCopy) {
    vCopyRect(pBitmap, &s_SavedBuffer, psWindowSpec->drawWindow);
  } else {
    T_CHART_vCopyBitmap(pBitmap, &s_SavedBuffer, psWindowSpec);
  }
  nvi.nPixelsPerMMM = st.s_NVI.nPixelsPerMMM;
  nvi.CenterOffset = st.s_NVI.CenterOffset;
}

void vSave(CHART_DRAW_STATICS &st, BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, const NAV_VIEW_INFO &nvi,
           bool bPublish, FOURCHARID idPixels, bool bRowCopy) {
  if (bPublish) vWriteS32(idPixels, nvi.nPixelsPerMMM);
  if (bRowCopy) {
    vCopyRect(&s_SavedBuffer, pBitmap, psWindowSpec->drawWindow);
  } else {
    T_CHART_vCopyBitmap(&s_SavedBuffer, pBitmap, psWindowSpec);
  }
  st.s_NVI = nvi;
}

// The vessel offset moves the centre ahead of the boat.
void vApplyVesselOffset(NAV_VIEW_INFO &nvi, S32 nDataBar, BOOLEAN bLeft, S32 nPixelsPerMMM, POINT ptMapOffset) {
  CHART_VIEW_INFO cvi{};
  T_CHART_vChartViewOfNav(&nvi, &cvi);
  cvi.nWindowWidth -= nDataBar;
  float fAngle = 0.0f, fX = 0.0f, fY = 0.0f;
  const BOOLEAN bTurned = s32Fetch(FCID("SCOR"), 0) != 0 ? TRUE : FALSE;
  nvi.ptCenterMM = nvi.ptBoatMM;
  if (T_CHART_bGetVesselOffsetAngle(bTurned, nvi.fBoatHeading, bLeft, &fAngle) &&
      T_CHART_bGetVesselOffsetMMDistance(&cvi, nPixelsPerMMM, &fX, &fY, bLeft)) {
    nvi.ptCenterMM = ptWrapped(nvi.ptCenterMM, static_cast<S64>(fX), static_cast<S64>(fY));
    T_CHART_vUpdateVesselOffset(fX, fY, bLeft);
    vWriteFloat(bLeft ? FCID("OLLC") : FCID("OMLC"), fAngle);
  } else {
    T_CHART_vUpdateVesselOffset(0.0f, 0.0f, bLeft);
    vWriteFloat(bLeft ? FCID("OLLC") : FCID("OMLC"), kNoOffsetAngle);
  }
  vWriteFloat(bLeft ? FCID("OLPC") : FCID("OMPC"), nvi.fBoatHeading);
  nvi.ptOffsetCenterMM = ptWrapped(nvi.ptCenterMM, ptMapOffset.x, ptMapOffset.y);
}

// Steps 14 to 20 of every chart draw function: the saved picture reused, or
// the picture rebuilt from a cached image and the fast map, and saved.
PICTURE_OUT sDrawPicture(const PICTURE_KIND &k, NAV_VIEW_INFO &nvi, BITMAP *pBitmap, BITMAP *pPane,
                         WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  // 14. Does the saved picture still fit?
  if (k.pState->bInvalidateSavedBitmap.exchange(FALSE)) {
    k.pState->eSavedBitmapState = SBS_NONE;
  } else if (k.pState->eSavedBitmapState != SBS_NONE) {
    if (T_CHART_bSavedPictureFits(&k.pSt->s_NVI, nvi.nChartRotation, nvi.nChartScale, nvi.ptCenterMM)) {
      nvi.ptCenterMM = k.pSt->s_NVI.ptCenterMM;
      nvi.ptOffsetCenterMM = k.pSt->s_NVI.ptOffsetCenterMM;
      nvi.ptCenterRel = k.pSt->s_NVI.ptCenterRel;
      nvi.nChartRotation = k.pSt->s_NVI.nChartRotation;
      nvi.RotContext = k.pSt->s_NVI.RotContext;
    } else {
      k.pState->eSavedBitmapState = SBS_NONE;
    }
  }

  // 15. Rebuild or copy back.
  const RENDERING_STATE eEntry = k.pState->eSavedBitmapState;
  const bool bComplete =
      eEntry == SBS_FAST_COMPLETE || eEntry == SBS_PARTIAL_PLUS_FAST_COMPLETE || eEntry == SBS_COMPLETE;
  const BOOLEAN bLake = U_CHART_GENERIC_bIsChartCardOpen();
  PICTURE_OUT out{};
  if (k.pState->bBitmapUpdateAvailable || !bComplete) {
    // 16. The cached image for the view.
    k.pState->bBitmapUpdateAvailable = FALSE;
    BOOLEAN bOverzoom = FALSE, bCovered = FALSE, bImageComplete = FALSE;
    CHART_IMAGE_VIEW view{};
    auto lookUp = [&]() {
      view = CHART_IMAGE_VIEW{pPane,
                              nvi.ptOffsetCenterMM,
                              nvi.CenterOffset,
                              nvi.ptCenterRel,
                              nvi.nChartRotation,
                              nvi.nChartScale,
                              w.s32ClipRight - w.s32ClipLeft + 1,
                              w.s32ClipTop - w.s32ClipBottom + 1,
                              nvi.RotContext,
                              nvi.nPixelsPerMMM};
      return T_CHART_bShowChartImage(&view, w.s32ClipLeft, w.s32ClipBottom, &bOverzoom, &bCovered, &bImageComplete,
                                     k.bChartView, k.bHasOffset, k.nPane);
    };
    bool bFound = lookUp() != FALSE;
    if (bFound && k.bHasOffset && k.fnOffsetAgain && view.nPixelsPerMMM != nvi.nPixelsPerMMM) {
      // The offset was reckoned at another scale than the image's.
      k.fnOffsetAgain(view.nPixelsPerMMM);
      bFound = lookUp() != FALSE;
    }
    if (bFound) {
      nvi.ptCenterRel = view.ptCenterRel;
      nvi.nChartRotation = view.nChartRotation;
      nvi.RotContext = view.RotContext;
      nvi.nPixelsPerMMM = view.nPixelsPerMMM;
    }
    const RENDERING_STATE e = k.pState->eSavedBitmapState;
    const bool bPartial = e == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS || e == SBS_PARTIAL_PLUS_FAST_COMPLETE;
    if (bFound && bCovered && !(bPartial && !bImageComplete)) {
      // 17. The image is the picture.
      k.pSt->s_bOverzoom = bOverzoom;
      k.pSt->s_bNoChart = FALSE;
      vScaleBar(nvi, w, pBitmap);
      vResumeChartTask(*k.pSt);
      k.pState->eSavedBitmapState = SBS_COMPLETE;
    } else if (bFound && !bCovered &&
               (e == SBS_NONE || e == SBS_FAST_COMPLETE || e == SBS_PARTIAL_PLUS_FAST_COMPLETE)) {
      // 18. Part of the view: the fast map fills in around it.
      if (bLake && k.eLake != PICTURE_KIND::LAKE_NONE) {
        vScaleBar(nvi, w, pBitmap);
      } else {
        k.pState->eSavedBitmapState = SBS_PARTIAL_PLUS_FAST_IN_PROGRESS;
        vStartFastMap(*k.pSt, *k.pState, nvi, k.bBorders);
        vScaleBar(nvi, w, pBitmap);
      }
    } else if (e != SBS_NONE) {
      vRestoreSaved(*k.pSt, pBitmap, psWindowSpec, nvi, k.bRowCopy);
      if (e == SBS_FAST_IN_PROGRESS || e == SBS_PARTIAL_PLUS_FAST_IN_PROGRESS) {
        // 19. The fast map goes on where the last drawing stopped.
        vFastMapSlice(*k.pSt, *k.pState, nvi, TRUE, k.bBorders);
        vScaleBar(nvi, w, pBitmap);
      }
    } else {
      vClearWindow(pBitmap, w);
      if (bLake && k.eLake == PICTURE_KIND::LAKE_BLANK) {
        // The lake-chart picture is awaited: nothing but the background.
        k.pState->eSavedBitmapState = SBS_FAST_IN_PROGRESS;
        out.bBlank = true;
        return out;
      }
      if (bLake && k.eLake == PICTURE_KIND::LAKE_KEEP_IMAGE) {
        const S32 nScale = nvi.nChartScale;
        const bool bSame = k.pSt->s_NVI.nChartScale == nScale;
        nvi.nPixelsPerMMM = bSame ? k.pSt->s_NVI.nPixelsPerMMM : s32PixelsPerMMMOfScale(nScale);
        if (bSame) nvi.CenterOffset = k.pSt->s_NVI.CenterOffset;
        out.bLoadingLake = true;
        vScaleBar(nvi, w, pBitmap);
      } else {
        k.pState->eSavedBitmapState = SBS_FAST_IN_PROGRESS;
        vStartFastMap(*k.pSt, *k.pState, nvi, k.bBorders);
        vScaleBar(nvi, w, pBitmap);
      }
    }
    // 20. Save the picture.
    vSave(*k.pSt, pBitmap, psWindowSpec, nvi, k.bPublish, k.idPixels, k.bRowCopy);
  } else {
    vRestoreSaved(*k.pSt, pBitmap, psWindowSpec, nvi, k.bRowCopy);
  }

  return out;
}

}  // namespace

namespace chart {
CHART_DRAW_STATICS s_drawChartView, s_drawPopup, s_drawWeather;
CHART_NOTICES s_noticesChartView, s_noticesPopup, s_noticesWeather;
BITMAP s_SavedBuffer;

void vResetViewState(void) {
  s_drawChartView = s_drawPopup = s_drawWeather = CHART_DRAW_STATICS{};
  vResetHighwayState();
  s_noticesChartView = s_noticesPopup = s_noticesWeather = CHART_NOTICES{};
  s_GPSState = GPS_STATE_UNKNOWN;
  G_BUFFERS_pCreateBitmap(kScreenWidth, kScreenHeight, &s_SavedBuffer, reinterpret_cast<const U32 *>(s_aSavedPixels));
}
}  // namespace chart

// The view's centre: the cursor while the pane carries it and it is up with
// its position and heading (idHeading), else the boat.
void chart::vCentre(NAV_VIEW_INFO &nvi, bool bCursorPane, FOURCHARID idHeading) {
  bool bLat = false, bLon = false;
  const S32 nCursorLat = s32Fetch(FCID("ICLT"), 0, &bLat), nCursorLon = s32Fetch(FCID("ICLN"), 0, &bLon);
  float fCursorHeading = 0.0f;
  const bool bHdg = H_DATABASE_bFetchFloat(idHeading, &fCursorHeading, nullptr, nullptr) != FALSE;
  nvi.bCursorActive = bCursorPane && bFetchTrue(FCID("ICAC")) && bLat && bLon && bHdg ? TRUE : FALSE;
  nvi.ptCenterMM = nvi.bCursorActive ? POINT{nCursorLon, nCursorLat} : nvi.ptBoatMM;
  nvi.fHeading = nvi.bCursorActive ? fCursorHeading : nvi.fBoatHeading;
}

void T_CHART_vUpdateAutoZoomScale(BOOLEAN bLeftPane) {
  if (!bFetchTrue(FCID("SAZM")) || !(bFetchTrue(FCID("IAZR")) || bFetchTrue(FCID("IARO")))) return;
  const S32 nScale = T_CHART_s32GetAutoZoomScale();
  if (nScale != 0 && s_bUpdateAutoZoomScale.exchange(FALSE)) {
    H_DATABASE_bUpdateValueS32(bLeftPane ? FCID("SNCL") : FCID("SNCS"), nScale, kPriority);
  }
}

void T_CHART_vDrawChartPane(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  if (s_SavedBuffer.pBuffer == nullptr) vResetViewState();
  CHART_DRAW_STATICS &st = s_drawChartView;
  s_noticesChartView = CHART_NOTICES{};
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const LAYER_ID eLayer = psWindowSpec->currentLayer;

  // 1. The pane.
  const bool bSplit = eLayer == CHART_PLUS_CHART_VIEW_PRIORITY || eLayer == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY;
  const BOOLEAN bLeft = bSplit && psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
  CHART_BITMAP_STATE &state = bLeft ? s_stateLeft : s_stateMain;
  const FOURCHARID idScale = bLeft ? FCID("SNCL") : FCID("SNCS");

  // 2. Auto zoom.
  T_CHART_vUpdateAutoZoomScale(bLeft);

  // 3. The manager's chart preview takes the chart images meanwhile.
  U32 u32Menu = 0;
  BOOLEAN bMenuValid = FALSE;
  const bool bMenu = H_DATABASE_bFetchU32(FCID("CMNU"), &u32Menu, &bMenuValid, nullptr) && bMenuValid;
  if (s_bHasChartInPopupWindow) {
    if (!bMenu || u32Menu == MAIN_GRP_MENU) {
      vClearWindow(pBitmap, w);
      return;
    }
    s_bHasChartInPopupWindow = FALSE;
  }

  // 4. Nothing to place a chart by.
  bool bHasScale = false;
  S32 nScale = s32Fetch(idScale, 0, &bHasScale);
  NAV_VIEW_INFO nvi{};
  BITMAP pane{};
  if (!bStartView(pBitmap, w, bPresent(FCID("SCOR")) && bHasScale, nvi, pane)) return;

  // 5. Cursor.
  const bool bActiveSide = !(bSplit || eLayer == CHART_PLUS_XMWEATHER_VIEW_PRIORITY) ||
                           psWindowSpec->drawWindowType == psWindowSpec->activeWindow;
  vCentre(nvi, T_NAV_bIsMyChartCursorView(eLayer, psWindowSpec->drawWindowType) && bActiveSide, FCID("ICHH"));

  // 6. Map offset.
  bool bOffX = false, bOffY = false;
  const POINT ptMapOffset{s32Fetch(FCID("SCON"), 0, &bOffX), s32Fetch(FCID("SCOT"), 0, &bOffY)};
  const bool bMapOffsetActive = ptMapOffset.x != 0 || ptMapOffset.y != 0;
  nvi.ptOffsetCenterMM = ptWrapped(nvi.ptCenterMM, ptMapOffset.x, ptMapOffset.y);

  // 7. Rotation.
  S32 nRotation = T_CHART_s32GetChartOrientationAngle(nvi.bCursorActive);
  if (!nvi.bCursorActive) vWriteFloat(FCID("ICHH"), static_cast<float>(nRotation));
  if (nRotation > 359) nRotation -= 360;
  nvi.nChartRotation = nRotation;
  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetRotationAngle(&nvi.RotContext, nRotation);

  // 8. Window.
  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1;
  vNoteWindow(st, state, nvi, nWidth, pBitmap->pixels_high);

  // 9. Centre pixel and the image borders.
  nvi.CenterOffset = T_CHART_ptChartViewCenterPixel(&w, pBitmap->pixels_high);
  if (nvi.bCursorActive) {
    vWriteS32(FCID("ICPX"), nvi.CenterOffset.x);
    vWriteS32(FCID("ICPY"), nvi.CenterOffset.y);
  }

  // 10. Auto range to the destination.
  U32 u32Destination = 0xFFFF, u32Navigating = 0;
  H_DATABASE_bFetchU32(FCID("IDWP"), &u32Destination, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("INIP"), &u32Navigating, nullptr, nullptr);
  if (u32Navigating != 0 && u32Destination != 0xFFFF && bFetchTrue(FCID("SARS")) && !bFetchTrue(FCID("ICAC")) &&
      !bFetchTrue(FCID("IARO"))) {
    bool bWaypoint = false;
    POINT ptWaypoint{};
    {
      L_MUTEX_HOLD lock(RES_NAV_DATA);
      const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(static_cast<U16>(u32Destination));
      if (pWaypoint != nullptr) {
        bWaypoint = true;
        ptWaypoint = pWaypoint->pt;
      }
    }
    if (bWaypoint) {
      const S32 nRange =
          T_CHART_sGetAutoRangeScale(nvi.ptBoatMM, ptWaypoint, nWidth - kDataBarPixels, pBitmap->pixels_high);
      if (nRange != nScale) {
        H_DATABASE_bUpdateValueS32(idScale, nRange, kPriority);
        nScale = s32Fetch(idScale, nRange);
      }
    }
  }
  nvi.nChartScale = nScale;

  // 11. The info column on the left of the full chart view.
  const bool bInfoView = (eLayer == CHART_PLUS_CHART_VIEW_PRIORITY && bLeft) || eLayer == CHART_VIEW_PRIORITY;
  const S32 nDataBar = bInfoView && T_CHART_bInfoColumnShown() ? kInfoColumnPixels : 0;

  // 12. Vessel offset.
  if (nvi.bCursorActive) {
    T_CHART_vUpdateVesselOffset(0.0f, 0.0f, bLeft);
  } else {
    vApplyVesselOffset(nvi, nDataBar, bLeft, s32PixelsPerMMMOfScale(nScale), ptMapOffset);
  }
  const BOOLEAN bHasOffset =
      !nvi.bCursorActive && (nvi.ptCenterMM.x != nvi.ptBoatMM.x || nvi.ptCenterMM.y != nvi.ptBoatMM.y) ? TRUE : FALSE;

  // 13. Another layer: every saved picture is stale.
  vNoteLayer(eLayer);

  nvi.nPixelsPerMMM = s32PixelsPerMMMOfScale(nScale);  // assumed until an image tells
  PICTURE_KIND kind{&st,
                    &state,
                    TRUE,
                    bHasOffset,
                    bLeft ? 1u : 0u,
                    PICTURE_KIND::LAKE_KEEP_IMAGE,
                    true,
                    !(eLayer == CHART_PLUS_CHART_VIEW_PRIORITY && !bActiveSide),
                    FCID("ICPM"),
                    false,
                    [&](S32 nPixelsPerMMM) { vApplyVesselOffset(nvi, nDataBar, bLeft, nPixelsPerMMM, ptMapOffset); }};
  const PICTURE_OUT out = sDrawPicture(kind, nvi, pBitmap, &pane, psWindowSpec);
  const BOOLEAN bLake = U_CHART_GENERIC_bIsChartCardOpen();
  const bool bLoadingLake = out.bLoadingLake;

  // 21. The notices.
  CHART_NOTICES &notices = s_noticesChartView;
  vChooseNotices(notices, st, bMapOffsetActive, bLoadingLake, !bLake && !bPointOfSale());
  T_CHART_vDrawUpperRightStrings(pBitmap, psWindowSpec, nWidth, &notices);

  // 22. The navigation picture.
  const bool bInactiveSplit =
      (eLayer == CHART_PLUS_CHART_VIEW_PRIORITY || eLayer == SONAR_PPI_PLUS_CHART_VIEW_PRIORITY) && !bActiveSide;
  T_NAV_vDrawChartOverlay(&nvi, bInactiveSplit ? FALSE : TRUE, bLeft);
}

// The draw function every chart view layer registers.
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  T_CHART_vDrawChartPane(pBitmap, psWindowSpec);
}

void T_CHART_vDrawChartOverlay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec, U32 u32Width,
                               U32 u32Height) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  WINDOW_SPECIFICATION spec = *psWindowSpec;
  spec.drawWindow.s32ClipRight = static_cast<S32>(u32Width);
  T_CHART_vDrawChartPane(pBitmap, &spec);
  // The separator from the view beside it.
  const S32 nLeft = spec.drawWindow.s32ClipLeft;
  POINT outer{nLeft - 4, static_cast<S32>(u32Height)}, inner{nLeft - 3, static_cast<S32>(u32Height)};
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[kSeparatorOuter], &outer, 5, kScreenHeight);
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[kSeparatorInner], &inner, 3, kScreenHeight);
}

void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow) {
  if (pBitmap == nullptr || psWindowSpec == nullptr || pChartCenterPosition == nullptr) return;
  if (!s_bHasChartInPopupWindow) return;
  if (s_SavedBuffer.pBuffer == nullptr) vResetViewState();
  CHART_DRAW_STATICS &st = s_drawPopup;
  CHART_BITMAP_STATE &state = s_stateMain;  // the chart view is not drawn meanwhile
  s_noticesPopup = CHART_NOTICES{};
  s_ChartInPopupWindowCenterMM = *pChartCenterPosition;
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;

  bool bHasScale = false;
  const S32 nScale = s32Fetch(FCID("INCN"), 0, &bHasScale);
  NAV_VIEW_INFO nvi{};
  BITMAP pane{};
  if (!bStartView(pBitmap, w, bHasScale, nvi, pane)) return;

  // The preview never carries the cursor nor the vessel offset.
  nvi.bCursorActive = FALSE;
  nvi.ptCenterMM = *pChartCenterPosition;
  nvi.fHeading = nvi.fBoatHeading;
  const POINT ptMapOffset{s32Fetch(FCID("SCON"), 0), s32Fetch(FCID("SCOT"), 0)};
  nvi.ptOffsetCenterMM = ptWrapped(nvi.ptCenterMM, ptMapOffset.x, ptMapOffset.y);
  S32 nRotation = T_CHART_s32GetChartOrientationAngle(FALSE);
  if (nRotation >= 360) nRotation -= 360;
  nvi.nChartRotation = nRotation;
  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetRotationAngle(&nvi.RotContext, nRotation);

  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1, nHeight = w.s32ClipTop - w.s32ClipBottom + 1;
  vNoteWindow(st, state, nvi, nWidth, nHeight);
  nvi.CenterOffset = POINT{w.s32ClipLeft + nWidth / 2, w.s32ClipBottom + nHeight / 2};
  s_nBorderPixelsLeft = nvi.CenterOffset.x;
  s_nBorderPixelsRight = w.s32ClipLeft + nWidth - nvi.CenterOffset.x;
  s_nBorderPixelsBottom = nvi.CenterOffset.y;
  s_nBorderPixelsTop = pBitmap->pixels_high - nvi.CenterOffset.y;
  nvi.nChartScale = nScale;
  nvi.nPixelsPerMMM = s32PixelsPerMMMOfScale(nScale);

  vNoteLayer(psWindowSpec->currentLayer);
  const PICTURE_KIND kind{&st, &state, TRUE, FALSE, 0u, PICTURE_KIND::LAKE_NONE, true, true, FCID("ICPM"), true, {}};
  sDrawPicture(kind, nvi, pBitmap, &pane, psWindowSpec);

  CHART_NOTICES &notices = s_noticesPopup;
  vChooseNotices(notices, st, ptMapOffset.x != 0 || ptMapOffset.y != 0, false, true);
  T_CHART_vDrawUpperRightStrings(pBitmap, psWindowSpec, nWidth, &notices);
  T_NAV_vDrawChartTwrSelected(&nvi, pTwrItemsToShow);
}

void T_CHART_vDrawWeatherView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec) {
  if (pBitmap == nullptr || psWindowSpec == nullptr) return;
  if (s_SavedBuffer.pBuffer == nullptr) vResetViewState();
  CHART_DRAW_STATICS &st = s_drawWeather;
  CHART_BITMAP_STATE &state = s_stateXMWeather;
  s_noticesWeather = CHART_NOTICES{};
  const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
  const LAYER_ID eLayer = psWindowSpec->currentLayer;
  // The manager's preview takes the chart images meanwhile.
  if (s_bHasChartInPopupWindow) {
    vClearWindow(pBitmap, w);
    return;
  }
  bool bHasScale = false;
  const S32 nScale = s32Fetch(FCID("SNCW"), 0, &bHasScale);
  NAV_VIEW_INFO nvi{};
  BITMAP pane{};
  if (!bStartView(pBitmap, w, bHasScale, nvi, pane)) return;

  // The cursor of the weather pane; in the chart-plus-weather view only on
  // the active side.
  const bool bActiveSide =
      eLayer != CHART_PLUS_XMWEATHER_VIEW_PRIORITY || psWindowSpec->drawWindowType == psWindowSpec->activeWindow;
  vCentre(nvi, T_NAV_WEATHER_bIsMyWeatherCursorView(eLayer, psWindowSpec->drawWindowType) && bActiveSide, FCID("ICHD"));
  const POINT ptMapOffset{s32Fetch(FCID("SCON"), 0), s32Fetch(FCID("SCOT"), 0)};
  nvi.ptOffsetCenterMM = ptWrapped(nvi.ptCenterMM, ptMapOffset.x, ptMapOffset.y);
  // The weather is always shown north up.
  nvi.nChartRotation = 0;
  gr_ResetRotationContext(&nvi.RotContext);

  const S32 nWidth = w.s32ClipRight - w.s32ClipLeft + 1, nHeight = w.s32ClipTop - w.s32ClipBottom + 1;
  vNoteWindow(st, state, nvi, nWidth, nHeight);
  const S32 y = w.s32ClipBottom + nHeight / 2;
  if (w.s32ClipLeft > kDataBarPixels - 1) {
    nvi.CenterOffset = POINT{w.s32ClipLeft + nWidth / 2, y};
    s_nBorderPixelsLeft = nWidth / 2;
    s_nBorderPixelsRight = w.s32ClipRight - w.s32ClipLeft - nWidth / 2 + 1;
  } else {
    nvi.CenterOffset = POINT{(nWidth - kDataBarPixels) / 2 + kDataBarPixels, y};
    s_nBorderPixelsLeft = nvi.CenterOffset.x - w.s32ClipLeft;
    s_nBorderPixelsRight = w.s32ClipRight - nvi.CenterOffset.x + 1;
  }
  s_nBorderPixelsBottom = y;
  s_nBorderPixelsTop = pBitmap->pixels_high - y;
  if (nvi.bCursorActive) {
    vWriteS32(FCID("ICPX"), nvi.CenterOffset.x);
    vWriteS32(FCID("ICPY"), nvi.CenterOffset.y);
  }
  nvi.nChartScale = nScale;
  nvi.nPixelsPerMMM = s32PixelsPerMMMOfScale(nScale);
  vNoteLayer(eLayer);

  const PICTURE_KIND kind{&st,   &state, FALSE,        FALSE, 0u, PICTURE_KIND::LAKE_BLANK,
                          false, true,   FCID("IWPM"), false, {}};
  if (sDrawPicture(kind, nvi, pBitmap, &pane, psWindowSpec).bBlank) return;

  CHART_NOTICES &notices = s_noticesWeather;
  vChooseNotices(notices, st, ptMapOffset.x != 0 || ptMapOffset.y != 0, false,
                 !U_CHART_GENERIC_bIsChartCardOpen() && !bPointOfSale());
  T_CHART_vDrawUpperRightStrings(pBitmap, psWindowSpec, nWidth, &notices);
  T_NAV_WEATHER_vRenderWeatherNavOverlay(&nvi);
}
