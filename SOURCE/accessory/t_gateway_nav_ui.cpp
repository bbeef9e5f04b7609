// The link's screens as the navigation-data task runs them: the "Meshlane"
// sub-menu, taking over and giving back the screen and the keys, the keys of
// each view state, and the set-up and sync menus.
#include <cstdio>
#include <utility>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "accessory/t_gateway_nav.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_gateway_nav_task.h"
#include "texts/text_tables.h"
#include "view/u_view.h"

namespace gateway_nav {

namespace {

LANG_TEXT GWN_Meshlane_Status = Text("Meshlane Status");
LANG_TEXT GWN_Erase_Meshlane = Text("Erase Meshlane");
LANG_TEXT GWN_Start_Participating = Text("Start Participating");
LANG_TEXT GWN_Stop_Participating = Text("Stop Participating");
LANG_TEXT GWN_Full = Text("Fully participate in the network");
LANG_TEXT GWN_Send = Text("Send shared data once");
LANG_TEXT GWN_Receive = Text("Receive shared data once");
LANG_TEXT GWN_Ignore = Text("Ignore Meshlane Network");
LANG_TEXT GWN_Merge = Text("Merge Both Sets of Data");
LANG_TEXT GWN_Keep_Unit = Text("Keep Data on this Unit");
LANG_TEXT GWN_Keep_Network = Text("Keep Data on the Network");
LANG_TEXT GWN_Return = Text("Return to Previous Menu");

void vClick(BOOLEAN bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

void vGiveKeys(void) {
  if (!s_bKeysRegisterd) return;
  U_KEYBOARD_bUnregisterKeys(M_GATEWAY_NAV, GATEWAY_KEYS_NO_CURSOR);
  U_KEYBOARD_bUnregisterKeys(M_GATEWAY_NAV, KEY_BIT_CURSOR);
  s_bKeysRegisterd = FALSE;
}

// Which items of the four a menu mode shows.
int nModeItems(U32 eMode, const GATEWAY_MENU_ITEM *pTable, const GATEWAY_MENU_ITEM **ppOut) {
  static const int kSetupSend[] = {0, 1, 3};
  static const int kSetupRecv[] = {0, 2, 3};
  static const int kAll[] = {0, 1, 2, 3};
  static const int kKeepNetwork[] = {2, 3};
  static const int kKeepUnit[] = {1, 3};
  const int *pIdx = kAll;
  int n = 4;
  if (pTable == s_setupMenuItems) {
    if (eMode == GATEWAY_SEND_ONCE) pIdx = kSetupSend, n = 3;
    if (eMode == GATEWAY_RECV_ONCE) pIdx = kSetupRecv, n = 3;
  } else {
    if (eMode == GATEWAY_MESHLANE_KEEP) pIdx = kKeepNetwork, n = 2;
    if (eMode == GATEWAY_UNIT_KEEP) pIdx = kKeepUnit, n = 2;
  }
  for (int i = 0; i < n; ++i) ppOut[i] = &pTable[pIdx[i]];
  return n;
}

// The action of the selected item, or its question first.
void vSelect(void) {
  const GATEWAY_MENU_ITEM *p = s_CurMenuCtrl.pItems[s_CurMenuCtrl.s8Cursor];
  if (p == nullptr) return;
  if (s_eNavDataViewState == GWNAVDATA_SYNC_MENU && p->eConfirmState != 0)
    s_eNavDataViewState = static_cast<GWNAVDATA_VIEW_STATE>(p->eConfirmState);
  else if (p->pfAction != nullptr)
    p->pfAction();
}

// What a key does in one view state; FALSE refuses it.
bool bKey(U32 eState, bool bExit, CURSOR_POSITION eDir) {
  const bool bRight = !bExit && eDir == CURSOR_EAST, bLeft = !bExit && eDir == CURSOR_WEST;
  const bool bUpDown = !bExit && (eDir == CURSOR_NORTH || eDir == CURSOR_SOUTH);
  switch (eState) {
    case GWNAVDATA_STATUS_VIEW:
      if (bExit) T_GATEWAY_NAV_vRemoveNavDataView();
      return bExit;
    case GWNAVDATA_SYNC_VIEW:
      if (!bExit) return false;
      if (s_bLocalSyncInProgress || s_bRemoteSyncInProgress) {
        s_eNavDataViewState = GWNAVDATA_CONFIRM_3;
      } else {
        T_GATEWAY_NAV_vRemoveNavDataView();
        T_GATEWAY_NAV_vSendCancelSyncView(s_bRemoteOnLine.load());
      }
      return true;
    case GWNAVDATA_SYNC_COMPLETE:
      if (!bExit) return false;
      vFreeSyncResults();
      s_eNavDataViewState = GWNAVDATA_SYNC_VIEW;
      return true;
    case GWNAVDATA_SETUP_MENU:
    case GWNAVDATA_SYNC_MENU:
      if (bExit) {
        T_GATEWAY_NAV_vSelIgnoreParticipation();
      } else if (bRight) {
        vSelect();
      } else if (bUpDown && s_CurMenuCtrl.s8Count > 0) {
        const int n = s_CurMenuCtrl.s8Count;
        s_CurMenuCtrl.s8Cursor = static_cast<S8>((s_CurMenuCtrl.s8Cursor + (eDir == CURSOR_NORTH ? n - 1 : 1)) % n);
      } else {
        return false;
      }
      return true;
    case GWNAVDATA_OVERWRITE_NETWORK:
    case GWNAVDATA_OVERWRITE_UNIT:
      if (bExit) {
        T_GATEWAY_NAV_vRemoveNavDataView();
      } else if (bRight) {
        (eState == GWNAVDATA_OVERWRITE_NETWORK ? T_GATEWAY_NAV_vSelKeepUnitData : T_GATEWAY_NAV_vSelKeepMeshlaneData)();
      } else if (bLeft) {
        s_eNavDataViewState = GWNAVDATA_SYNC_MENU;
      } else {
        return false;
      }
      return true;
    case GWNAVDATA_CONFIRM_1:
    case GWNAVDATA_CONFIRM_2:
      if (bExit || bLeft) {
        T_GATEWAY_NAV_vRemoveNavDataView();
      } else if (bRight && eState == GWNAVDATA_CONFIRM_1) {
        s_eNavDataViewState = GWNAVDATA_CONFIRM_2;
      } else if (bRight) {
        auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
        m->Header.Cmd = CMD_ID_GATEWAY_DATA;
        m->datatype = GW_ND_Erase_Meshlane;
        m->gwdata = H_MEMORY_pvCalloc(1, 1);
        L_MBOX_Send(M_GATEWAY, &m->Header.msghdr, NORMAL_PRIORITY, 0);
        T_GATEWAY_NAV_vRemoveNavDataView();
        U_MENU_vClearMenus();
        T_GATEWAY_NAV_vResetEverythingRemote();
      } else {
        return false;
      }
      return true;
    case GWNAVDATA_CONFIRM_3:
      if (bRight) s_bAbortLocalSync = TRUE;
      if (bExit || bRight || bLeft) s_eNavDataViewState = GWNAVDATA_SYNC_VIEW;
      return bExit || bRight || bLeft;
    default:
      return false;
  }
}

// Ignoring the link, stopping to take part: mode NONE and the screen given back.
void vLeave(void) {
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_NONE);
  T_GATEWAY_NAV_vRemoveNavDataView();
}

}  // namespace

void vTakeKeys(void) {
  if (s_bKeysRegisterd) return;
  U_KEYBOARD_bRegisterKeys(M_GATEWAY_NAV, GATEWAY_KEYS_NO_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_GATEWAY_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  s_bKeysRegisterd = TRUE;
}

const GATEWAY_MENU_ITEM s_setupMenuItems[4] = {
    {&GWN_Full.t, T_GATEWAY_NAV_vSelFullParticipation, 0},
    {&GWN_Send.t, T_GATEWAY_NAV_vSelSendParticipation, 0},
    {&GWN_Receive.t, T_GATEWAY_NAV_vSelReceiveParticipation, 0},
    {&GWN_Ignore.t, T_GATEWAY_NAV_vSelIgnoreParticipation, 0},
};
const GATEWAY_MENU_ITEM s_syncMenuItems[4] = {
    {&GWN_Merge.t, T_GATEWAY_NAV_vSelKeepMergedData, 0},
    {&GWN_Keep_Unit.t, T_GATEWAY_NAV_vSelKeepUnitData, GWNAVDATA_OVERWRITE_NETWORK},
    {&GWN_Keep_Network.t, T_GATEWAY_NAV_vSelKeepMeshlaneData, GWNAVDATA_OVERWRITE_UNIT},
    {&GWN_Return.t, T_GATEWAY_NAV_vReturnToSetupMenu, 0},
};

void vShowMenu(const GATEWAY_MENU_ITEM *pTable, U32 eMode, GWNAVDATA_VIEW_STATE eState) {
  {
    L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
    s_CurMenuCtrl = GATEWAY_MENU_CTRL{};
    s_CurMenuCtrl.s8Count = static_cast<S8>(nModeItems(eMode, pTable, s_CurMenuCtrl.pItems));
  }
  T_GATEWAY_NAV_vStartSyncView(eState);
}

}  // namespace gateway_nav

using namespace gateway_nav;

void T_GATEWAY_NAV_vSetupMenuItems(BOOLEAN bParticipating) {
  const MENU_TEXT_TABLE sub = &NMEA_Gateway;
  static const MENU_TEXT_TABLE kSubMenu[] = {&NMEA_Gateway};
  U_MENU_bRegisterMainSubMenu(sub, &Startup_Tab_Accessories, MENU_GATEWAY, nullptr, kSubMenu, nullptr, 1, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&GWN_Meshlane_Status.t, sub, nullptr, MENU_GATEWAY_STATUS,
                                    T_GATEWAY_NAV_vMeshlaneStatus, FALSE, M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(&GWN_Erase_Meshlane.t, sub, nullptr, MENU_GATEWAY_ERASE_MESHLANE,
                                    T_GATEWAY_NAV_vEraseMeshlane, FALSE, M_BASIC);
  if (bParticipating) {
    U_MENU_bUnregisterSubMenuItem(sub, &GWN_Start_Participating.t);
    U_MENU_bRegisterSubMenuActionMenu(&GWN_Stop_Participating.t, sub, nullptr, MENU_GATEWAY_STOP_PARTICIPATION,
                                      T_GATEWAY_NAV_vStopParticipating, FALSE, M_BASIC);
  } else {
    U_MENU_bUnregisterSubMenuItem(sub, &GWN_Stop_Participating.t);
    U_MENU_bRegisterSubMenuActionMenu(&GWN_Start_Participating.t, sub, nullptr, MENU_GATEWAY_START_PARTICIPATION,
                                      T_GATEWAY_NAV_vStartParticipating, FALSE, M_BASIC);
  }
}

void T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_VIEW_STATE eState) {
  L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
  if (s_eUsurpedView == 0) {
    U_VIEW_bRegisterLayer(T_GATEWAY_NAV_vDrawSyncView, GATEWAY_MENU_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE,
                          nullptr, nullptr, nullptr);
    s_eUsurpedView = U_VIEW_eCurrentView();
  }
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), static_cast<U32>(GATEWAY_MENU_LAYER), P_NORMAL);
  vTakeKeys();
  s_eNavDataViewState = eState;
}

void T_GATEWAY_NAV_vRemoveNavDataView(void) {
  L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
  vGiveKeys();
  if (s_bScreenShotSaved) {
    H_DATABASE_bUpdateValueU32(FCID("SCSC"), s_u32ScreenShotStatus, P_NORMAL);
    s_bScreenShotSaved = FALSE;
  }
  if (s_eUsurpedView != 0) {
    H_DATABASE_bUpdateValueU32(FCID("CVEW"), static_cast<U32>(s_eUsurpedView), P_NORMAL);
    s_eUsurpedView = static_cast<LAYER_ID>(0);
  } else {
    U_VIEW_bUnRegisterLayer(GATEWAY_MENU_LAYER);
  }
  s_eNavDataViewState = GWNAVDATA_NO_VIEW;
}

void T_GATEWAY_NAV_vHandleKeys(const MSG_KEY_CHANGE *pMsg) {
  if (pMsg->state != KEY_DOWN) return;
  bool bHandled = false;
  if (pMsg->key == KEY_BIT_EXIT || pMsg->key == KEY_BIT_CURSOR) {
    // Lock 46 is taken again inside by the screen operations of this thread.
    L_MUTEX_HOLD hold(LOCK_GATEWAY_SCREENS);
    bHandled = bKey(s_eNavDataViewState.load(), pMsg->key == KEY_BIT_EXIT, pMsg->cursor);
  }
  vClick(bHandled ? TRUE : FALSE);
}

void T_GATEWAY_NAV_vMeshlaneStatus(void) { T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_STATUS_VIEW); }

void T_GATEWAY_NAV_vEraseMeshlane(void) {
  if (!s_bGatewayFound) {
    vClick(FALSE);
    return;
  }
  T_GATEWAY_NAV_vStartSyncView(GWNAVDATA_CONFIRM_1);
}

void T_GATEWAY_NAV_vSelIgnoreParticipation(void) { vLeave(); }

void T_GATEWAY_NAV_vStopParticipating(void) {
  vLeave();
  vClick(TRUE);
}

void T_GATEWAY_NAV_vReturnToSetupMenu(void) { vShowMenu(s_setupMenuItems, s_eMenuMode, GWNAVDATA_SETUP_MENU); }

void T_GATEWAY_NAV_vSetGatewayFeedbackMsg(const char *pcText) {
  char *pcBuffer = T_GATEWAY_NAV_vGetGatewayMsgBuffer();
  if (pcText != pcBuffer) {
    std::snprintf(pcBuffer, 257, "%s", pcText != nullptr ? pcText : "");
  }
  U32 u = 0;
  const BOOLEAN bAlarmTask = H_DATABASE_bFetchU32(FCID("TALR"), &u, nullptr, nullptr);
  if (bAlarmTask && s_bUIMsgActive) {
    auto *c = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
    c->header.Cmd = CMD_ID_CLEAR_ALARM;
    c->Priority = GATEWAY_UI_ALARM;
    L_MBOX_Send(static_cast<MBOX>(u), &c->header.msghdr, NORMAL_PRIORITY, 0);
  }
  s_bUIMsgActive = true;
  if (!bAlarmTask) return;
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = GATEWAY_UI_ALARM;
  p->pMessageString = pcBuffer;
  p->pFunctionAlarmCancel = T_GATEWAY_NAV_vUI_MsgCancelled;
  L_MBOX_Send(static_cast<MBOX>(u), &p->header.msghdr, NORMAL_PRIORITY, 0);
}

void T_GATEWAY_NAV_vUI_MsgCancelled(void) { s_bUIMsgActive = false; }
