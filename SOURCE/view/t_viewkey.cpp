// The view-key task: VIEW steps to the next selectable view, EXIT to the one
// before, both wrapping; the first run-system message chooses the view to
// start with and a shut-down keeps the shown view for the next start.
#include "t_viewkey.h"
#include "system_state.h"
#include "fcid.h"

#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "tone/t_tone.h"  // the key-click semaphores
#include "t_view_capture.h"
#include "t_view_private.h"
#include "keyboard/u_keyboard.h"
#include "runtime/u_reset.h"

namespace {

const FOURCHARID TVKY = FCID("TVKY");
const FOURCHARID SVEW = FCID("SVEW");

// System states ('CCST') that matter here.

// The head of the key-change message (command 37): the key bit follows the header.
struct KEY_CHANGE_HEAD {
  GENERIC_MESSAGE header;
  U32 key;
};

bool s_bFirstRunSystem = true;

[[noreturn]] void s_vFatal(const char *pcText, U32 u32Line) {
  ERROR_error(__FILE__, u32Line, pcText);
  U_RESET_vReset();
}

// 'CVEW', which the view task creates before this task runs: without it the
// view task is not there, and nothing here can work.
LAYER_ID s_eCurrentViewOrFatal() {
  S32 s32View = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(CVEW, &s32View, &bValid, nullptr)) s_vFatal("T_VIEW, no CVEW item", __LINE__);
  if (!bValid) s_vFatal("T_VIEW, CVEW invalid", __LINE__);
  return static_cast<LAYER_ID>(s32View);
}

void s_vHandleShutdown() {
  U32 u32State = 0;
  if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) &&
      (u32State == STATE_NORMAL_RUN || u32State == STATE_SIMULATION || u32State == STATE_PLAYBACK)) {
    const LAYER_ID eView = s_eCurrentViewOrFatal();
    if (eView != NO_VIEW_PRIORITY) H_DATABASE_bUpdateValueS32(SVEW, eView, P_NORMAL);
  }
  GUI_vSaveN2KViewsVisibility();
}

void s_vHandlePOSReset() {
  U32 u32State = 0;
  if (H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr) && u32State == STATE_INLINE_TEST) return;
  H_DATABASE_bUpdateValueS32(CVEW, T_VIEWKEY_DEFAULT_VIEW, P_NORMAL);
}

void s_vHandleRunSystem() {
  if (!s_bFirstRunSystem) return;
  s_bFirstRunSystem = false;
  U32 u32State = 0;
  const bool bState = H_DATABASE_bFetchU32(CCST, &u32State, nullptr, nullptr);
  // A computer that connected before this message has the screen: its mode
  // gives the view back when it ends.
  if (!bState || (u32State != STATE_DIAGNOSTIC && u32State != STATE_INLINE_TEST && u32State != STATE_PC_CONNECT)) {
    LAYER_ID eView = T_VIEWKEY_DEFAULT_VIEW;
    S32 s32Saved = 0;
    if (bState && u32State != STATE_POINT_OF_SALE && H_DATABASE_bFetchS32(SVEW, &s32Saved, nullptr, nullptr)) {
      if (T_VIEW_bKnownLayer(s32Saved)) {
        eView = static_cast<LAYER_ID>(s32Saved);
      } else {
        log_me("T_VIEWKEY: saved view %d is no view, starting with %d", static_cast<int>(s32Saved),
               static_cast<int>(eView));
      }
    }
    H_DATABASE_bUpdateValueS32(CVEW, eView, P_NORMAL);
  }
  // The keyboard task may not run yet: ask until it takes the keys.
  while (!T_VIEWKEY_bRegisterKeys()) L_CLOCK_Sleep(1);
}

void s_vHandleKey(U32 u32Key) {
  LAYER_ID eView;
  if (u32Key == T_VIEWKEY_KEY_VIEW) {
    T_NAV_vUnRegisterSnapshotPreviewLayer();
    eView = T_VIEW_vSetNextBackgroundLayer();
  } else if (u32Key == T_VIEWKEY_KEY_EXIT) {
    eView = T_VIEWKEY_vSetPriorBackgroundLayer();
  } else {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    T_VIEW_vReleaseReviewImage();
    return;
  }
  T_VIEW_vSetBackgroundLayer(eView);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
  T_VIEW_vReleaseReviewImage();
}

}  // namespace

LAYER_ID T_VIEWKEY_vSetPriorBackgroundLayer(void) {
  const LAYER_ID eCurrent = s_eCurrentViewOrFatal();
  L_MUTEX_LockWait(RES_VIEW_LIST);
  LAYER_ID ePrior = NO_VIEW_PRIORITY;
  const LAYER_ITEM *pItem = T_VIEW_pGetLayerList();
  for (; pItem != nullptr && pItem->layer != eCurrent; pItem = pItem->next) {
    if (T_VIEW_bSelectable(pItem)) ePrior = pItem->layer;
  }
  if (ePrior == NO_VIEW_PRIORITY) {
    // The first selectable view, or one not in the list: wrap to the last.
    for (pItem = T_VIEW_pGetLayerList(); pItem != nullptr; pItem = pItem->next) {
      if (T_VIEW_bSelectable(pItem)) ePrior = pItem->layer;
    }
  }
  L_MUTEX_Unlock(RES_VIEW_LIST);
  return ePrior;
}

void T_VIEWKEY_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(TVKY, M_VIEWKEY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    s_vFatal("Somebody else registered the View Key Task Maibox", __LINE__);
}

void T_VIEWKEY_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      s_vHandleShutdown();
      break;
    case CMD_ID_RESET_POS:
      s_vHandlePOSReset();
      break;
    case CMD_ID_KEY_CHANGE:
      s_vHandleKey(reinterpret_cast<const KEY_CHANGE_HEAD *>(pMsg)->key);
      break;
    case CMD_ID_RUN_SYSTEM:
      s_vHandleRunSystem();
      break;
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_VIEWKEY_vMain(void) {
  T_VIEWKEY_vInit();
  for (;;) {
    L_SEMA_Wait(SEMA_MBOX_VIEWKEY);
    while (RTXCMSG *pMsg = L_MBOX_Receive(M_VIEWKEY))
      T_VIEWKEY_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(pMsg));
  }
}

void T_VIEWKEY_vReset(void) { s_bFirstRunSystem = true; }

BOOLEAN T_VIEWKEY_bRegisterKeys(void) {
  return U_KEYBOARD_bRegisterKeys(M_VIEWKEY, T_VIEWKEY_KEY_VIEW | T_VIEWKEY_KEY_EXIT, KEY_DOWN, FALSE, FALSE,
                                  NOT_CURSOR_KEY, REGISTER_EXCLUSIVE);
}
