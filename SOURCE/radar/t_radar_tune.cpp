// Tuning the scanner from the radar task: automatic tuning asked here or seen
// in 'CRAT' from another unit, manual tuning, the messages while the scanner
// tunes, and the question whether to transmit once an automatic tuning asked
// here has ended.
#include "database/h_database.h"
#include "menu/u_menu.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "t_radar_private.h"

namespace radar {
// Each is 1 while a tuning asked for is outstanding and 0 otherwise. They mirror what this code
// writes to CRAT and CRMT.
U32 s_u32AutoTune, s_u32ManualTune;
// Set when CRAT was raised by another unit, so that the end of the tuning does not ask the
// transmit question here as well.
BOOLEAN s_bRemoteStartedAutoTune;
}  // namespace radar

using namespace radar;

namespace {

constexpr U32 kQuestionMs = 20000;
const char *kQuestion[NUMBER_OF_LANGUAGES] = {"Auto tune complete.  Start radar transmission?"};

void vWrite(FOURCHARID id, U32 u) { H_DATABASE_bUpdateEverythingU32(id, u, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER); }

}  // namespace

NAV_CONF_TEXT T_RADAR_pTuneQuestion(void) { return &kQuestion; }

// Works as a toggle: a call while a tuning is outstanding withdraws it. The flag changes before
// CRAT is written, so a report of that same value compares equal in
// T_RADAR_vHandleRemoteStartedAutoTune and stops there.
void T_RADAR_vHandleAutoTune(void) {
  if (s_u32AutoTune != 0) {
    s_u32AutoTune = 0;
    vWrite(radar_id::CRAT, 0);
    return;
  }
  if (s_eRadarState == RADAR_STATE_ACTIVE && s_psRadarMsgShowing == nullptr) T_RADAR_vShowMessage(RADAR_AUTO_TUNE_MSG);
  s_u32AutoTune = 1;
  vWrite(radar_id::CRAT, 1);
  U_MENU_vHideMenus();
  vClick(TRUE);
}

void T_RADAR_vHandleRemoteStartedAutoTune(U32 u32Value) {
  // The call at the end toggles, so a value that matches the flag must not get that far: it would
  // undo the state it reports. With flag 0 and value 1 the tuning starts; with flag 1 and value 0
  // it is withdrawn.
  if (u32Value == s_u32AutoTune) return;
  if (s_u32AutoTune == 0) {
    s_bRemoteStartedAutoTune = TRUE;
    BOOLEAN bOn = FALSE, bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(radar_id::CRXM, &bOn, &bValid, nullptr) && bValid && bOn &&
        s_psRadarMsgShowing == nullptr)
      T_RADAR_vShowMessage(RADAR_AUTO_TUNE_MSG);
  }
  T_RADAR_vHandleAutoTune();
}

void T_RADAR_vHandleManualTune(void) {
  if (s_u32ManualTune == 0) {
    if (s_eRadarState == RADAR_STATE_ACTIVE) {
      T_RADAR_vShowMessage(RADAR_MANUAL_TUNE_MSG);
      U_MENU_vHideMenus();
    }
    vClick(TRUE);
    s_u32ManualTune = 1;
    vWrite(radar_id::CRMT, 1);
  } else {
    s_u32ManualTune = 0;
    vWrite(radar_id::CRMT, 0);
  }
}

void T_RADAR_vConfirmStartTransmission(void) {
  T_NAV_CONF_vSetup(&kQuestion, T_RADAR_vConfirmSelect, T_RADAR_vConfirmCancel);
  // An unanswered question is bounded by this 20 second timer. Both answers cancel it first.
  T_RADAR_vStartTimer(kQuestionMs, 0, SEMA_TIMER_RADAR_UPDATE);
}

void T_RADAR_vConfirmSelect(void) {
  T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_UPDATE);
  U_MENU_vRestoreMenus();
  T_RADAR_vToggleStartTransmission();
}

void T_RADAR_vConfirmCancel(void) {
  T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_UPDATE);
  U_MENU_vRestoreMenus();
}

void T_RADAR_vHandleTuneState(RADAR_STATE s) {
  switch (s) {
    case RADAR_STATE_AUTO_TUNE:
      T_RADAR_vClearMessage(RADAR_AUTO_TUNE_MSG);
      T_RADAR_vShowMessage(RADAR_IS_TUNING_MSG);
      break;
    case RADAR_STATE_TUNING_DONE:
      T_RADAR_vClearMessage(RADAR_IS_TUNING_MSG);
      U_MENU_vRestoreMenus();
      // The remote flag has to be read before it is cleared below. A remote start is forgotten
      // here, so the next local tuning asks its question again.
      if (s_u32AutoTune == 1) {
        // A tuning started on another unit is answered there.
        if (!s_bRemoteStartedAutoTune) T_RADAR_vConfirmStartTransmission();
        s_u32AutoTune = 0;
        vWrite(radar_id::CRAT, 0);
        s_bRemoteStartedAutoTune = FALSE;
      }
      break;
    case RADAR_STATE_MANUAL_TUNE:
      s_u32ManualTune = 0;
      vWrite(radar_id::CRMT, 0);
      T_RADAR_vClearMessage(RADAR_MANUAL_TUNE_MSG);
      U_MENU_vRestoreMenus();
      break;
    case RADAR_STATE_TUNE_FAIL:
      vWrite(radar_id::CRAT, 0);
      T_RADAR_vClearMessage(RADAR_IS_TUNING_MSG);
      T_RADAR_vShowMessage(RADAR_TUNE_FAIL);
      s_bAutoTuneFailMsg = TRUE;
      break;
    default:
      break;
  }
}
