// The view task: composes the current view, the two sides of a split view and
// the overlays into a free display page on request and shows it. Normal
// requests are paced to one frame per 100 ms; an expedited request cancels the
// frame in progress and is composed at once. A screen capture freezes the
// display, leaving only the alarm and card messages live.
#include "view/t_view.h"
#include "fcid.h"

#include <algorithm>
#include <atomic>

#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/h_display.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/view_framework.h"
#include "t_view_capture.h"
#include "t_view_private.h"
#include "runtime/u_reset.h"

namespace {

const FOURCHARID TVUE = FCID("TVUE");

constexpr U32 REFRESH_PERIOD_MS = 100;
constexpr S32 FROZEN_FRAME_PERIOD_MS = 500;
constexpr S32 PRIORITY_UNKNOWN = 101;
constexpr S32 PRIORITY_RAISE = 30;
constexpr U32 ACTIVE_MENU_QUICK = 2;

// Colour-table entries of the compositor.
constexpr U32 COLOR_NO_VIEW = 34;
constexpr U32 COLOR_DIVIDER_OUTER = 128;  // also dims the inactive side
constexpr U32 COLOR_DIVIDER_INNER = 131;
// Alpha of the dimmed side: 0x56 normally, 0x8C in info palettes 2 and 3.
constexpr U32 DIM_ALPHA_VECTOR = 0x8C8C56;

// The layers that stay live while the display is frozen.
constexpr LAYER_ID kFrozenLiveLayers[] = {ALARM_LAYER, MMC_MESSAGE_LAYER, MMC_RODUVIDIS_MESSAGE};

WINDOW_SPECIFICATION s_windowSpec{NO_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, SPLIT_FULL_WINDOW, {0, 0, 0, 0}, FALSE, 0};
// The view the compositor shows, readable from any task without the lock.
std::atomic<S32> s_eShownView{NO_VIEW_PRIORITY};
std::atomic<BOOLEAN> s_bViewChanged{FALSE};
std::atomic<BOOLEAN> s_bViewUpdateCancelled{FALSE};
std::atomic<S32> s_eExpeditedViewUpdateState{EVU_DONE};
std::atomic<S32> s_s32RefreshesSinceLastRequest{0};
U32 LastUpdateTime = 0;
TIMER_INFO *s_pRefreshTimer = nullptr;
bool s_bRefreshTimerRunning = false;
TIMER_INFO *s_pFrozenTimer = nullptr;
BITMAP *s_pFrozenBitmap = nullptr;
// A frozen picture that the card task still writes after its freeze timed out;
// freed when the card task reports (semaphore 135).
BITMAP *s_pLentBitmap = nullptr;
std::atomic<S32> s_priorityNormal{PRIORITY_UNKNOWN};
std::atomic<S32> s_priorityHigh{PRIORITY_UNKNOWN};
bool s_bFirstRunSystem = true;
U32 s_u32LastSNID = 0;

// ---- Seams ------------------------------------------------------------------------

void s_vScreenDump(U32 *pu32Buffer) { H_DISPLAY_vScreenDump(reinterpret_cast<SCREEN_BUFFER *>(pu32Buffer)); }

const T_VIEW_DISPLAY_CALLS kDisplay = {H_DISPLAY_pu32GetDisplayBuffer, H_DISPLAY_vFreeDisplayBuffer,
                                       H_DISPLAY_vDisplayBitmap, s_vScreenDump};
T_VIEW_DISPLAY_CALLS s_display = kDisplay;
U32 (*s_pfnNowMs)(void) = H_TICK_u32ReadFreeRunningTimerInMilliSeconds;

void s_vSetPriority(S32 s32Priority) {
  if (s32Priority != PRIORITY_UNKNOWN) L_TASK_SetPriority(T_VIEW_TASK, s32Priority);
}

// ---- Composition ----------------------------------------------------------------

// The area a layer item may draw into: its pane, or the whole bitmap.
WINDOW_LOCATION s_drawWindow(const BITMAP *pBitmap, const LAYER_ITEM *pItem) {
  WINDOW_LOCATION w{pBitmap->s32ClipLeft, pBitmap->s32ClipTop, pBitmap->s32ClipRight, pBitmap->s32ClipBottom};
  if (pItem->eSplit == SPLIT_LEFT_WINDOW) {
    w.s32ClipRight = T_VIEW_s32SplitViewClipRight(pBitmap->pixels_wide, pItem->s32SplitPercentage, SPLIT_LEFT_WINDOW);
  } else if (pItem->eSplit == SPLIT_RIGHT_WINDOW) {
    w.s32ClipLeft = T_VIEW_s32SplitViewClipLeft(pBitmap->pixels_wide, pItem->s32SplitPercentage, SPLIT_RIGHT_WINDOW);
  }
  return w;
}

void s_vDrawItem(BITMAP *pBitmap, const LAYER_ITEM *pItem) {
  s_windowSpec.drawWindowType = pItem->eSplit;
  s_windowSpec.drawWindow = s_drawWindow(pBitmap, pItem);
  s_windowSpec.u32User = pItem->user;
  pItem->pDrawFunction(pBitmap, &s_windowSpec);
}

// The marker of the active side, or the dimming of the other side while the quick menu is open.
void s_vDecorateSide(BITMAP *pBitmap, LAYER_ID eView, U32 u32ActiveMenu) {
  const WINDOW_LOCATION &w = s_windowSpec.drawWindow;
  if (s_windowSpec.drawWindowType == s_windowSpec.activeWindow) {
    POINT at;
    const ICON *pIcon;
    if (s_windowSpec.drawWindowType == SPLIT_LEFT_WINDOW) {
      pIcon = &active_side_lt_icon;
      at = {w.s32ClipRight - 10 - static_cast<S32>(G_ICON_u32GetWidth(pIcon)), w.s32ClipTop - 50};
    } else {
      pIcon = &active_side_rt_icon;
      at = {w.s32ClipLeft + 10, w.s32ClipTop - 50};
    }
    G_ICON_vPut(pBitmap, pIcon, &at);
  } else if (u32ActiveMenu == ACTIVE_MENU_QUICK && eView != CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY &&
             eView != CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY && w.s32ClipRight >= w.s32ClipLeft &&
             w.s32ClipTop >= w.s32ClipBottom) {
    POINT at{w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilledAlpha(
        pBitmap, gCOLOR_pcolColorTable[COLOR_DIVIDER_OUTER], &at, static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
        static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1), T_INFO_u8ConvertAlphaVector(DIM_ALPHA_VECTOR));
  }
}

void s_vDrawDivider(BITMAP *pBitmap, S32 s32Percent) {
  const S32 P = T_VIEW_s32CalculateSplitPosition(pBitmap->pixels_wide, s32Percent);
  static constexpr U32 kColors[5] = {COLOR_DIVIDER_OUTER, COLOR_DIVIDER_INNER, COLOR_DIVIDER_INNER, COLOR_DIVIDER_INNER,
                                     COLOR_DIVIDER_OUTER};
  for (S32 i = 0; i < 5; ++i) {
    POINT top{P + 158 + i, pBitmap->s32ClipTop};
    POINT bottom{P + 158 + i, pBitmap->s32ClipBottom};
    G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[kColors[i]], &top, &bottom);
  }
}

// The overlays after pFrom (not further sides of their chains).
void s_vDrawOverlays(BITMAP *pBitmap, const LAYER_ITEM *pFrom) {
  for (const LAYER_ITEM *pItem = pFrom; pItem != nullptr && !s_bViewUpdateCancelled; pItem = pItem->next) {
    if (pItem->where_used == s_windowSpec.currentLayer || pItem->where_used == USED_BY_ALL) s_vDrawItem(pBitmap, pItem);
  }
}

void s_vDrawView(BITMAP *pBitmap, const LAYER_ITEM *pView) {
  const bool bSplit = pView->eSplit != SPLIT_FULL_WINDOW;
  U32 u32ActiveMenu = 0;
  if (bSplit && !H_DATABASE_bFetchU32(CMNU, &u32ActiveMenu, nullptr, nullptr)) u32ActiveMenu = 0;
  for (const LAYER_ITEM *pSide = pView; pSide != nullptr; pSide = pSide->pSplit) {
    s_vDrawItem(pBitmap, pSide);
    if (bSplit) s_vDecorateSide(pBitmap, pView->layer, u32ActiveMenu);
    if (s_bViewUpdateCancelled) break;
  }
  if (bSplit) s_vDrawDivider(pBitmap, pView->s32SplitPercentage);
}

// Shows the page, or returns it unseen when the frame was cancelled.
void s_vFinishFrame(BITMAP *pBitmap) {
  if (s_bViewUpdateCancelled) {
    s_display.pfnFreeDisplayBuffer(pBitmap->pBuffer);
  } else {
    s_display.pfnDisplayBitmap(pBitmap);
  }
  G_BUFFERS_vFreeFullScreenBitmapHeader(pBitmap);
}

BITMAP *s_pPageBitmap() {
  U32 *pu32Page = s_display.pfnGetDisplayBuffer();
  if (pu32Page == nullptr) return nullptr;
  BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
  pBitmap->pBuffer = pu32Page;
  return pBitmap;
}

void s_vComposeFrozenFrame() {
  BITMAP *pBitmap = s_pPageBitmap();
  if (pBitmap == nullptr) return;
  G_BMP_vCopyRegion(s_pFrozenBitmap, pBitmap, 0, 0, G_SCREEN_WIDTH);
  for (const LAYER_ITEM *pItem = T_VIEW_pGetLayerList(); pItem != nullptr; pItem = pItem->next) {
    if (std::find(std::begin(kFrozenLiveLayers), std::end(kFrozenLiveLayers), pItem->layer) ==
        std::end(kFrozenLiveLayers))
      continue;
    s_windowSpec.u32User = pItem->user;
    pItem->pDrawFunction(pBitmap, &s_windowSpec);
  }
  s_display.pfnDisplayBitmap(pBitmap);
  G_BUFFERS_vFreeFullScreenBitmapHeader(pBitmap);
}

void s_vStopRefreshTimer() {
  if (s_pRefreshTimer != nullptr) L_TIMER_Stop(s_pRefreshTimer);
  s_bRefreshTimerRunning = false;
}

void s_vComposeExpeditedFrame() {
  GUI_vSetRedrawStaticPart();
  s_eExpeditedViewUpdateState = EVU_IN_PROGRESS;
  LastUpdateTime = s_pfnNowMs();
  s_vStopRefreshTimer();
  s_windowSpec.bExpedited = TRUE;
  T_VIEW_vHandleRefreshDisplay();
  s_windowSpec.bExpedited = FALSE;
  S32 eState = EVU_IN_PROGRESS;
  if (s_eExpeditedViewUpdateState.compare_exchange_strong(eState, EVU_DONE)) s_vSetPriority(s_priorityNormal);
}

void s_vHandleRedrawRequest() {
  if (s_pFrozenBitmap != nullptr) return;
  if (s_eExpeditedViewUpdateState == EVU_REQUESTED) {
    s_vComposeExpeditedFrame();
    return;
  }
  if (s_bRefreshTimerRunning) return;
  const U32 u32Now = s_pfnNowMs();
  const U32 u32Elapsed = H_TICK_u32ElapsedTime(LastUpdateTime, u32Now);
  if (u32Elapsed < REFRESH_PERIOD_MS && s_pRefreshTimer != nullptr &&
      L_TIMER_Start(s_pRefreshTimer, static_cast<S32>(REFRESH_PERIOD_MS - u32Elapsed), 0, SEMA_TIMER_VIEW_UPDATE) !=
          nullptr) {
    s_bRefreshTimerRunning = true;
    return;
  }
  // Also without a working timer: a late frame is better than none.
  LastUpdateTime = u32Now;
  T_VIEW_vHandleRefreshDisplay();
}

void s_vHandleTimer() {
  s_bRefreshTimerRunning = false;
  if (s_pFrozenBitmap != nullptr) {
    s_vComposeFrozenFrame();
    if (T_VIEW_bCaptureOverdue()) {
      // The screen goes on without the card task; the picture stays its own.
      s_pLentBitmap = s_pFrozenBitmap;
      s_pFrozenBitmap = nullptr;
      if (s_pFrozenTimer != nullptr) L_TIMER_Stop(s_pFrozenTimer);
      T_CHART_3D_vToggleDisplayUpdateFreeze(FALSE);
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    return;
  }
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  // The signal just cleared may have been an expedited request's: compose it
  // now, or its state stays requested and no later request signals again.
  if (s_eExpeditedViewUpdateState == EVU_REQUESTED) {
    s_vComposeExpeditedFrame();
    return;
  }
  LastUpdateTime = s_pfnNowMs();
  T_VIEW_vHandleRefreshDisplay();
}

// ---- Mailbox -------------------------------------------------------------------------

void s_vHandleNewData(MESSAGE_NEW_DATA *pMsg) {
  GUI_vHandleNewData(pMsg);
  const FOURCHARID id = pMsg->FourCharId;
  if (id == CVEW) {
    // Every view taken in, stand-ins too: the trail of a start whose views
    // come and go shows in the log.
    log_me("T_VIEW: view %d taken in", static_cast<int>(pMsg->dbValue.s32Val));
    s_windowSpec.currentLayer = static_cast<LAYER_ID>(pMsg->dbValue.s32Val);
    s_eShownView = pMsg->dbValue.s32Val;
    T_VIEW_vNoteViewWritten(pMsg->dbValue.s32Val);
    T_VIEW_bCaptureNewData(id, pMsg->dbValue, pMsg->bValid);
    T_VIEW_vRequestExpeditedViewUpdate();
  } else if (id == CVAS) {
    s_windowSpec.activeWindow = static_cast<SPLIT_WINDOW_TYPE>(pMsg->dbValue.s32Val);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
  } else if (id == SNID) {
    if (pMsg->dbValue.u32Val != s_u32LastSNID) {
      s_u32LastSNID = pMsg->dbValue.u32Val;
      U32 u32Now = 0;
      H_DATABASE_bFetchU32(SNID, &u32Now, nullptr, nullptr);
      if (u32Now != 0) {
        GUI_vRegisterGatewayMenus();
        GUI_vRegisterNMEA2KUnits();
      } else {
        GUI_vUnRegisterGatewayMenus();
        GUI_vUnRegisterNMEA2KUnits();
      }
    }
  } else if (!T_VIEW_bCaptureNewData(id, pMsg->dbValue, pMsg->bValid)) {
    T_VIEW_bHandleLayerSettingData(id, pMsg->dbValue);
  }
}

void s_vHandleRunSystem() {
  T_VIEW_vCaptureRunSystem();
  if (!s_bFirstRunSystem) return;
  s_bFirstRunSystem = false;
  GUI_bRunStart();
  T_VIEW_vRecPlayRunSystem();
  const S32 s32Priority = L_TASK_GetPriority(T_VIEW_TASK);
  if (s32Priority >= 1 && s32Priority <= 100) {
    s_priorityNormal = s32Priority;
    s_priorityHigh = std::max(1, s32Priority - PRIORITY_RAISE);
  }
}

void s_vHandleSetView(const MSG_SET_VIEW *pMsg) {
  if (!T_VIEW_bKnownLayer(pMsg->layer)) {
    log_me("T_VIEW: set view to %d dropped: no such view", static_cast<int>(pMsg->layer));
    return;
  }
  T_VIEW_vSetBackgroundLayer(pMsg->layer);
}


// The instrument pages become full-window views, offered while their control
// item is TRUE; the framework cannot call the registry itself (this folder
// includes it).
BOOLEAN s_bRegisterN2kLayer(GUI_DRAW_FUNCTION *pfnDraw, LAYER_ID layer, FOURCHARID fcidControl,
                            const char *const *pSimString, const char *const *pPOSString) {
  return U_VIEW_bRegisterLayer(pfnDraw, layer, USED_BY_NONE, 0, fcidControl, TRUE, nullptr, pSimString, pPOSString);
}

}  // namespace

// ---- Renderer queries and requests -------------------------------------------------

void T_VIEW_vRequestExpeditedViewUpdate(void) {
  for (;;) {
    S32 eState = s_eExpeditedViewUpdateState;
    if (eState == EVU_REQUESTED) return;  // one is pending and not started: it will do
    if (eState == EVU_DONE) {
      // Cancel before the request shows, so that the cancel can never hit the
      // expedited frame this request starts.
      s_bViewUpdateCancelled = TRUE;
      if (s_eExpeditedViewUpdateState.compare_exchange_strong(eState, EVU_REQUESTED)) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        s_vSetPriority(s_priorityHigh);
        return;
      }
      continue;
    }
    // An expedited frame is being composed: it is shown, and another follows it.
    if (s_eExpeditedViewUpdateState.compare_exchange_strong(eState, EVU_REQUESTED)) {
      L_SEMA_Signal(SEMA_VIEW_UPDATE);
      return;
    }
  }
}

BOOLEAN T_VIEW_bViewUpdateCancelled(void) { return s_bViewUpdateCancelled; }
BOOLEAN T_VIEW_bViewChangedWhileRendering(void) { return s_bViewChanged; }
S32 T_VIEW_s32RefreshesSinceLastRequest(void) { return s_s32RefreshesSinceLastRequest.exchange(0); }
LAYER_ID T_VIEW_eShownView(void) { return static_cast<LAYER_ID>(s_eShownView.load()); }

void T_VIEW_vViewSwitched(void) {
  s_bViewChanged = TRUE;
  s_bViewUpdateCancelled = TRUE;
}

void T_VIEW_vSetBackgroundLayer(LAYER_ID layer) {
  // Abandon the old view's frame before the new view is published: the view
  // task may compose the new view as soon as the write reaches it, and a
  // cancel that came after would throw that frame away with none to follow.
  T_VIEW_vViewSwitched();
  H_DATABASE_bUpdateValueS32(CVEW, layer, P_NORMAL);
}

// ---- Split geometry ------------------------------------------------------------------

// A split position outside 0..100 percent (a corrupt setting) is held at the
// nearer end, so that the panes stay on the screen and the product cannot overflow.
S32 T_VIEW_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent) {
  const S64 s64Percent = std::clamp<S64>(s32PositionPercent, 0, 100);
  return static_cast<S32>(s64Percent * (static_cast<S64>(s32ViewWidth) - 160) / 100);
}
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32ViewWidth, S32 s32PositionPercent) {
  return T_VIEW_s32CalculateSplitPosition(s32ViewWidth, s32PositionPercent) + 158;
}
S32 T_VIEW_s32SplitViewRightWidth(S32 s32ViewWidth, S32 s32PositionPercent) {
  return s32ViewWidth - T_VIEW_s32CalculateSplitPosition(s32ViewWidth, s32PositionPercent) - 163;
}
S32 T_VIEW_s32SplitViewClipLeft(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == SPLIT_RIGHT_WINDOW ? T_VIEW_s32CalculateSplitPosition(s32ViewWidth, s32PositionPercent) + 163 : 0;
}
S32 T_VIEW_s32SplitViewClipRight(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == SPLIT_LEFT_WINDOW ? T_VIEW_s32CalculateSplitPosition(s32ViewWidth, s32PositionPercent) + 157
                                     : s32ViewWidth - 1;
}

// ---- Frames ------------------------------------------------------------------------

void T_VIEW_vHandleRefreshDisplay(void) {
  GUI_OnTick();
  ++s_s32RefreshesSinceLastRequest;
  BITMAP *pBitmap = s_pPageBitmap();
  if (pBitmap == nullptr) return;
  s_bViewChanged = FALSE;
  s_bViewUpdateCancelled = FALSE;

  const LAYER_ITEM *pView = nullptr;
  if (s_windowSpec.currentLayer != NO_VIEW_PRIORITY)
    pView = T_VIEW_pLayerLocateBackgroundLayer(s_windowSpec.currentLayer);
  if (pView == nullptr) {
    // No view to show: pick the next one; it arrives as new data.
    L_MUTEX_LockWait(RES_VIEW_LIST);
    T_VIEW_vWriteStandInView(T_VIEW_eStandInView());
    L_MUTEX_Unlock(RES_VIEW_LIST);
    if (s_windowSpec.currentLayer != NO_VIEW_PRIORITY)
      pView = T_VIEW_pLayerLocateBackgroundLayer(s_windowSpec.currentLayer);
  }
  if (pView != nullptr) {
    s_vDrawView(pBitmap, pView);
    s_vDrawOverlays(pBitmap, pView->next);
  } else {
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[COLOR_NO_VIEW]);
    s_vDrawOverlays(pBitmap, T_VIEW_pGetLayerList());
  }
  s_vFinishFrame(pBitmap);
}

void T_VIEW_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze) {
  if (bFreeze) {
    if (s_pFrozenBitmap != nullptr) return;  // already frozen: keep the first picture
    T_CHART_3D_vToggleDisplayUpdateFreeze(TRUE);
    BITMAP *pFrozen = G_BUFFERS_pCreateFullScreenBitmap();
    if (pFrozen == nullptr || pFrozen->pBuffer == nullptr) {
      log_me("T_VIEW: no memory to freeze the display");
      if (pFrozen != nullptr) G_BUFFERS_vFreeFullScreenBitmap(pFrozen);
      T_CHART_3D_vToggleDisplayUpdateFreeze(FALSE);
      return;
    }
    s_display.pfnScreenDump(pFrozen->pBuffer);
    s_pFrozenBitmap = pFrozen;
    if (s_pFrozenTimer == nullptr) s_pFrozenTimer = L_TIMER_Allocate();
    if (s_pFrozenTimer == nullptr || L_TIMER_Start(s_pFrozenTimer, FROZEN_FRAME_PERIOD_MS, FROZEN_FRAME_PERIOD_MS,
                                                   SEMA_TIMER_VIEW_UPDATE) == nullptr)
      log_me("T_VIEW: no frozen-frame timer");
    return;
  }
  if (s_pFrozenBitmap == nullptr) return;
  if (s_pFrozenTimer != nullptr) L_TIMER_Stop(s_pFrozenTimer);
  G_BUFFERS_vFreeFullScreenBitmap(s_pFrozenBitmap);
  s_pFrozenBitmap = nullptr;
  T_CHART_3D_vToggleDisplayUpdateFreeze(FALSE);
}

BITMAP *T_VIEW_pCreateXMWeatherImageBitmap(void) { return s_pPageBitmap(); }

BITMAP *T_VIEW_pFrozenBitmap(void) { return s_pFrozenBitmap; }
U32 *T_VIEW_pu32TakeDisplayPage(void) { return s_display.pfnGetDisplayBuffer(); }
void T_VIEW_vReturnDisplayPage(U32 *pu32Page) {
  if (pu32Page != nullptr) s_display.pfnFreeDisplayBuffer(pu32Page);
}

// ---- The task ------------------------------------------------------------------------

void T_VIEW_vInit(void) {
  H_DATABASE_bUpdateEverythingS32(CVEW, NO_VIEW_PRIORITY, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CVEW, M_VIEW, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateEverythingS32(CVAS, SPLIT_RIGHT_WINDOW, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bRegisterForDataWithConditions(CVAS, M_VIEW, TRUE, FALSE, FALSE);
  // Another task may have written them first; start from what they hold.
  S32 s32Value = 0;
  if (H_DATABASE_bFetchS32(CVEW, &s32Value, nullptr, nullptr)) {
    s_windowSpec.currentLayer = static_cast<LAYER_ID>(s32Value);
    s_eShownView = s32Value;
  }
  if (H_DATABASE_bFetchS32(CVAS, &s32Value, nullptr, nullptr))
    s_windowSpec.activeWindow = static_cast<SPLIT_WINDOW_TYPE>(s32Value);

  if (H_DATABASE_bUpdateEverythingU32(TVUE, M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the View Task Maibox");
    U_RESET_vReset();
  }
  T_VIEW_vCaptureInit();
  NMEA2kSource_bInit();
  GUI_vSetLayerCalls(&s_bRegisterN2kLayer, &U_VIEW_bUnRegisterLayer);
  GUI_bStart();
  s_pRefreshTimer = L_TIMER_Allocate();
  if (s_pRefreshTimer == nullptr) log_me("T_VIEW: no refresh timer, frames are not paced");
  // The first request composes at once.
  LastUpdateTime = s_pfnNowMs() - REFRESH_PERIOD_MS;
}

void T_VIEW_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_NEW_DATA:
      s_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
      break;
    case CMD_ID_RESET_POS:
      T_VIEW_vCaptureResetDefaults();
      T_VIEW_vResetLayerDisplayDefaults();
      GUI_vRestoreSlotsDefault();
      break;
    case CMD_ID_REGISTER_LAYER:
      T_VIEW_vHandleRegisterLayer(reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg));
      break;
    case CMD_ID_UNREGISTER_LAYER:
      T_VIEW_vHandleUnregisterLayer(reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      s_vHandleRunSystem();
      break;
    case CMD_ID_SET_VIEW:
      s_vHandleSetView(reinterpret_cast<MSG_SET_VIEW *>(pMsg));
      break;
    case CMD_ID_KEY_CHANGE:
      T_VIEW_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
      break;
    case CMD_ID_PING_START:
      T_VIEW_vHandleRecPlayStartData(reinterpret_cast<MSG_PING_VIEW_START *>(pMsg));
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_VIEW_vHandleSemaphore(SEMA sema) {
  switch (sema) {
    case SEMA_MBOX_VIEW:
      while (RTXCMSG *pMsg = L_MBOX_Receive(M_VIEW)) T_VIEW_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
      break;
    case SEMA_VIEW_UPDATE:
      s_vHandleRedrawRequest();
      break;
    case SEMA_TIMER_VIEW_UPDATE:
      s_vHandleTimer();
      break;
    case SEMA_VIEW_RELEASE_BITMAP:
      T_VIEW_vCaptureReported();
      if (s_pLentBitmap != nullptr) {
        G_BUFFERS_vFreeFullScreenBitmap(s_pLentBitmap);
        s_pLentBitmap = nullptr;
      } else {
        T_VIEW_vToggleDisplayUpdateFreeze(FALSE);
      }
      break;
    case SEMA_TIMER_SIM_MSG:
      T_VIEW_vHandleSimTimer();
      break;
    default:
      break;
  }
}

void T_VIEW_vMain(void) {
  T_VIEW_vInit();
  static const SEMA kSemaphores[] = {SEMA_MBOX_VIEW,         SEMA_VIEW_RELEASE_BITMAP, SEMA_TIMER_SIM_MSG,
                                     SEMA_TIMER_VIEW_UPDATE, SEMA_VIEW_UPDATE,         0};
  for (;;) {
    const S32 s32Sema = L_SEMA_WaitMultiple(kSemaphores);
    if (s32Sema > 0) T_VIEW_vHandleSemaphore(s32Sema);
  }
}

// ---- Seams and reset -------------------------------------------------------------------

void T_VIEW_vSetDisplayCalls(const T_VIEW_DISPLAY_CALLS *pCalls) { s_display = pCalls != nullptr ? *pCalls : kDisplay; }

void T_VIEW_vSetClock(U32 (*pfnNowMs)(void)) {
  s_pfnNowMs = pfnNowMs != nullptr ? pfnNowMs : H_TICK_u32ReadFreeRunningTimerInMilliSeconds;
}

void T_VIEW_vReset(void) {
  T_VIEW_vToggleDisplayUpdateFreeze(FALSE);
  if (s_pLentBitmap != nullptr) G_BUFFERS_vFreeFullScreenBitmap(s_pLentBitmap);
  s_pLentBitmap = nullptr;
  T_VIEW_vCaptureResetForTest();
  if (s_pRefreshTimer != nullptr) L_TIMER_Release(s_pRefreshTimer);
  if (s_pFrozenTimer != nullptr) L_TIMER_Release(s_pFrozenTimer);
  s_pRefreshTimer = nullptr;
  s_pFrozenTimer = nullptr;
  s_bRefreshTimerRunning = false;
  T_VIEW_vFreeLayerList();
  s_windowSpec = WINDOW_SPECIFICATION{NO_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, SPLIT_FULL_WINDOW, {0, 0, 0, 0}, FALSE, 0};
  s_eShownView = NO_VIEW_PRIORITY;
  s_bViewChanged = FALSE;
  s_bViewUpdateCancelled = FALSE;
  s_eExpeditedViewUpdateState = EVU_DONE;
  s_s32RefreshesSinceLastRequest = 0;
  s_priorityNormal = PRIORITY_UNKNOWN;
  s_priorityHigh = PRIORITY_UNKNOWN;
  s_bFirstRunSystem = true;
  s_u32LastSNID = 0;
}
