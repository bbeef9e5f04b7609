// The manager's timed notes, its 1-second tick, and the four ways its window
// closes (after use, after an outside dialog, at shut-down, at a reset).
#include "LSVC/l_mutex.h"
#include "chart/t_chart.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "menu/t_menu.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"
#include "view/u_view.h"

U32 s_u32NavTimerCount = 0;

namespace {
constexpr U32 TIMER_WRAP = 0xFFFF;
// Every key of the mailbox but the power key, whose registration stays.
constexpr U32 KEYS_BUT_POWER = 0xFFFE;

POPUP_ALARMWINDOW s_NoteCentred, s_NoteLeft;

void vArm(POPUP_ALARMWINDOW &note, void (*pDraw)(POPUP_WINDOW *, BITMAP *), const char *pcText, U32 u32Countdown) {
  note.parent.pDrawFunc = pDraw;
  note.pStrMessage = pcText;
  note.nUINoteCountdown = u32Countdown;
  note.pExitHandleFunc = T_NAV_GROUP_vExitAlarmMessage;
  note.parent.bActive = TRUE;
  note.parent.pData = nullptr;
  s_pPopupAlarmWindow = &note;
}

enum CLOSE_STEP : U32 { CS_COLLECT = 1, CS_PREVIEW_OFF = 2, CS_MENU = 4, CS_PREVIEW_LAST = 8 };

// Every way but the outside dialog's does nothing on a closed window.
void vClose(U32 steps, bool bEvenWhenClosed = false) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (!bEvenWhenClosed && s_InputState == STATE_SLEEP) return;
  s_InputState = STATE_SLEEP;
  if (steps & CS_COLLECT) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
  if ((steps & CS_PREVIEW_OFF) && !(steps & CS_PREVIEW_LAST)) T_CHART_vEnableChartInPopupWindow(FALSE);
  U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_BUT_POWER);
  U_VIEW_bUnRegisterLayer(NAV_GROUP_MAIN_LAYER);
  if (steps & CS_PREVIEW_LAST) T_CHART_vEnableChartInPopupWindow(FALSE);
  if (steps & CS_MENU) T_MENU_vUpdateActivateMenu(NO_MENU);
}
}  // namespace

void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(char *pcText, U32 u32Countdown) {
  vArm(s_NoteCentred, T_NAV_GROUP_vDrawAlarmMessage, pcText, u32Countdown);
}

void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(char *pcText, U32 u32Countdown) {
  vArm(s_NoteLeft, T_NAV_GROUP_vDrawAlarmMessageLeft, pcText, u32Countdown);
}

BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void) {
  if (s_pPopupAlarmWindow != nullptr && s_pPopupAlarmWindow->parent.bActive) s_pPopupAlarmWindow = nullptr;
  return TRUE;
}

void T_NAV_vHandleUpdateNAVUITimer(void) {
  s_u32NavTimerCount = s_u32NavTimerCount >= TIMER_WRAP ? 0 : s_u32NavTimerCount + 1;
  POPUP_ALARMWINDOW *note = s_pPopupAlarmWindow;
  if (note == nullptr || note->nUINoteCountdown == 0 || note->nUINoteCountdown >= TIMER_WRAP || !note->parent.bActive)
    return;
  // The first tick after arming starts the count.
  if (note->parent.pData == nullptr) {
    note->parent.pData = note;
    s_u32NavTimerCount = 0;
  }
  if (s_u32NavTimerCount == note->nUINoteCountdown) {
    note->parent.pData = nullptr;
    s_pPopupAlarmWindow = nullptr;
  }
}

void T_NAV_GROUP_vExitMainWindow(void) {
  vClose(CS_COLLECT | CS_PREVIEW_OFF | CS_MENU);
}

void T_NAV_GROUP_vExitDialog(void) { vClose(0, true); }

// The menu task may call this while the navigation task is in the manager:
// the steps run under the lock that guards its state.
void T_NAV_GROUP_vShutdown(void) {
  vClose(CS_PREVIEW_OFF | CS_PREVIEW_LAST);
}

void T_NAV_GROUP_vReset(U32 /*u32Priority*/) {
  vClose(CS_COLLECT | CS_PREVIEW_OFF | CS_MENU);
}
