// The radar task's messages: one dialog at a time over every view (layer 320),
// some ended by their own one-shot timer, some by EXIT; the task's three
// timers; the trigger-delay check and the lost-master restart that other tasks
// ask for through semaphores 234 and 239; and the tune permission.
#include <array>

#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "navinfo/t_nav_conf.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_radar_private.h"

namespace radar {
// The languages without a translation fall back to English.
const char *pcText(const char *const *t) {
  // A negative or too large language number and an empty table slot all end at t[0], so entry 0 of
  // each table must be filled. The tables in this file fill only that entry.
  const int lang = nCurrentLanguage();
  const char *p = lang >= 0 && static_cast<U32>(lang) < NUMBER_OF_LANGUAGES ? t[lang] : nullptr;
  return p != nullptr ? p : t[0];
}

// Also serves as the identity of the message: T_RADAR_vHandleTimer compares this pointer to find
// out which message has run out.
const char *s_psRadarMsgShowing;
// T_RADAR_vClearMessage does not reset these marks; the EXIT handlers and the timer handler do so
// themselves.
BOOLEAN s_bAutoTuneFailMsg, s_bRadarTriggerDelayMsg, s_bRadarRestartTransmissionMsg;
}  // namespace radar

using namespace radar;

namespace {

using TEXT = const char *const[NUMBER_OF_LANGUAGES];
// Two tables share the tuning text, as the two tunings are separate messages.
TEXT kManualTuneMsg = {"Transmission has been stopped while the radar is tuning"};
// Equal literals may share one address, so the pointer cannot tell the two tunings apart. The
// timer handler does not compare either of them.
TEXT kAutoTuneMsg = {"Transmission has been stopped while the radar is tuning"};
TEXT kIsTuningMsg = {"Radar Tuning"};
TEXT kReadyMsg = {"Radar Ready"};
TEXT kNotAllowedMsg = {"Action is only allowed in Normal mode"};
TEXT kTuneFailMsg = {"Radar tuning failed. Power cycle the RADAR before continuing to transmit"};
TEXT kTriggerDelayMsg = {"For the best results, STC and FTC should be set to 0 before adjusting the Trigger Delay"};
TEXT kRestartMsg = {"Radar communication stopped.  Restart Transmission."};

// Indexed by RADAR_DISPLAY_MSG, so the order must follow that enum: RADAR_READY_MSG is 3 and picks
// kReadyMsg.
const char *const *const kTexts[RADAR_DISPLAY_MSG_COUNT] = {
    kManualTuneMsg, kAutoTuneMsg, kIsTuningMsg, kReadyMsg, kNotAllowedMsg, kTuneFailMsg, kTriggerDelayMsg, kRestartMsg};

// One slot per timer semaphore. The slot owns its timer from a successful start until
// T_RADAR_vCancelTimer releases it; a null pTimer means none is held.
struct TimerSlot {
  SEMA sema;
  const char *pcOutOfTimers;
  TIMER_INFO *pTimer;
};
std::array<TimerSlot, 3> s_aTimers = {{
    {SEMA_TIMER_RADAR_UPDATE, "T_RADAR_vStartTimer Update Timer- Out of timers", nullptr},
    {SEMA_TIMER_RADAR_STANDBY_MSG, "T_RADAR_vStartTimer Standby Msg Timer- Out of timers", nullptr},
    {SEMA_TIMER_RADAR_SIM_MSG, "T_RADAR_vStartTimer Simulation Msg Timer- Out of timers", nullptr},
}};

// Returns null for a semaphore without a slot, which the callers treat as nothing to do.
TimerSlot *Slot(SEMA s) {
  for (TimerSlot &t : s_aTimers)
    if (t.sema == s) return &t;
  return nullptr;
}

// Registration and removal must stay paired: each message that takes EXIT in T_RADAR_vShowMessage
// gives it back in T_RADAR_vClearMessage.
void vExitKey(BOOLEAN bRegister) {
  if (bRegister)
    U_KEYBOARD_bRegisterKeys(M_RADAR, KEY_BIT_EXIT, KEY_DOWN, TRUE, TRUE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  else
    U_KEYBOARD_bUnregisterKeys(M_RADAR, KEY_BIT_EXIT);
}

// While a message waits for EXIT every other key is refused.
BOOLEAN bExitClosesMessage(const MSG_KEY_CHANGE *k, RADAR_DISPLAY_MSG e, BOOLEAN *pbMark, const char *pcBadKey) {
  if (k->key != KEY_BIT_EXIT) {
    log_me("%s", pcBadKey);
    vClick(FALSE);
    return FALSE;
  }
  // Clearing gives back the EXIT key and, for the trigger-delay message, stops its timer, so the
  // message cannot run out a second time.
  T_RADAR_vClearMessage(e);
  *pbMark = FALSE;
  vClick(TRUE);
  return TRUE;
}

}  // namespace

void T_RADAR_vStartTimer(U32 u32DelayMs, U32 u32PeriodMs, SEMA sema) {
  TimerSlot *t = Slot(sema);
  // A semaphore outside the three slots is ignored without an error report.
  if (t == nullptr) return;
  // A running timer is restarted in place rather than a second one taken.
  t->pTimer = L_TIMER_Start(t->pTimer, static_cast<S32>(u32DelayMs), static_cast<S32>(u32PeriodMs), sema);
  if (t->pTimer == nullptr) ERROR_error(__FILE__, __LINE__, t->pcOutOfTimers);
}

void T_RADAR_vCancelTimer(SEMA sema) {
  TimerSlot *t = Slot(sema);
  // Cancelling a timer that is not held does nothing, so T_RADAR_vHandleTimer can cancel first and
  // T_RADAR_vClearMessage cancel again.
  if (t == nullptr || t->pTimer == nullptr) return;
  L_TIMER_Stop(t->pTimer);
  L_TIMER_Release(t->pTimer);
  t->pTimer = nullptr;
}

S32 T_RADAR_s32TimerRemaining(SEMA sema) {
  const TimerSlot *t = Slot(sema);
  return t == nullptr || t->pTimer == nullptr ? -1 : L_TIMER_GetRemaining(t->pTimer);
}

// Puts up the layer, stores the text that T_RADAR_vDrawMessage will read, and arranges how the
// message ends. The three tuning messages get neither timer nor key and stay until they are
// cleared or replaced.
void T_RADAR_vShowMessage(RADAR_DISPLAY_MSG e) {
  if (e >= RADAR_DISPLAY_MSG_COUNT) return;
  U_VIEW_bRegisterLayer(T_RADAR_vDrawMessage, RADAR_LOAD_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  s_psRadarMsgShowing = pcText(kTexts[e]);
  switch (e) {
    case RADAR_READY_MSG:
    case RADAR_NOT_ALLOWED_MSG:
      // A delay of 3000 ms and period 0: the timer fires once and T_RADAR_vHandleTimer removes the
      // message.
      T_RADAR_vStartTimer(3000, 0, SEMA_TIMER_RADAR_UPDATE);
      break;
    case RADAR_TUNE_FAIL:
      // No timer here: the failure stays on screen until EXIT acknowledges it.
      vExitKey(TRUE);
      break;
    case RADAR_TRIGGER_DELAY:
      s_bRadarTriggerDelayMsg = TRUE;
      vExitKey(TRUE);
      // Ends after 5 seconds or on EXIT, whichever comes first.
      T_RADAR_vStartTimer(5000, 0, SEMA_TIMER_RADAR_UPDATE);
      break;
    case RADAR_RESTART_TRANSMISSION:
      s_bRadarRestartTransmissionMsg = TRUE;
      vExitKey(TRUE);
      T_RADAR_vStartTimer(10000, 0, SEMA_TIMER_RADAR_UPDATE);
      break;
    default:
      break;
  }
  vRedraw();
}

// Pass the message that is actually showing: the key and timer clean-up follows e, not the stored
// text.
void T_RADAR_vClearMessage(RADAR_DISPLAY_MSG e) {
  if (e >= RADAR_DISPLAY_MSG_COUNT) return;
  // Dropped before the layer is unregistered; a draw that still arrives finds null and paints
  // nothing.
  s_psRadarMsgShowing = nullptr;
  switch (e) {
    case RADAR_READY_MSG:
    case RADAR_NOT_ALLOWED_MSG:
      T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_UPDATE);
      break;
    case RADAR_TUNE_FAIL:
      vExitKey(FALSE);
      break;
    case RADAR_TRIGGER_DELAY:
    case RADAR_RESTART_TRANSMISSION:
      vExitKey(FALSE);
      T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_UPDATE);
      break;
    default:
      break;
  }
  U_VIEW_bUnRegisterLayer(RADAR_LOAD_MESSAGE_LAYER);
  vRedraw();
}

void T_RADAR_vHandleTimer(void) {
  // The one-shot has fired: forget it so the next message takes a fresh one.
  T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_UPDATE);
  const char *p = s_psRadarMsgShowing;
  // The semaphore does not say whose time ran out, so the shown text is compared with each timed
  // message's text. This works because pcText returns the same pointer for the same table and
  // language.
  if (p == pcText(kReadyMsg)) {
    T_RADAR_vClearMessage(RADAR_READY_MSG);
  } else if (p == pcText(kNotAllowedMsg)) {
    T_RADAR_vClearMessage(RADAR_NOT_ALLOWED_MSG);
  } else if (p == pcText(kTriggerDelayMsg)) {
    T_RADAR_vClearMessage(RADAR_TRIGGER_DELAY);
    // Lowered here because no EXIT key came to do it.
    s_bRadarTriggerDelayMsg = FALSE;
  } else if (p == pcText(kRestartMsg)) {
    T_RADAR_vClearMessage(RADAR_RESTART_TRANSMISSION);
    s_bRadarRestartTransmissionMsg = FALSE;
  } else {
    // The question after a tuning went unanswered.
    T_NAV_CONF_vRemoveAllMatching(T_RADAR_pTuneQuestion());
    U_MENU_vRestoreMenus();
  }
}

void T_RADAR_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  const char *p = s_psRadarMsgShowing;
  if (p == nullptr) return;
  U_DIALOG_vDrawDialog(pBitmap, p, std_11x14_font_def_ptr, 2, 533, nullptr, nullptr, JUSTIFICATION_CENTER,
                       JUSTIFICATION_CENTER);
}

BOOLEAN T_RADAR_bHandleTriggerDelayMessageKeys(const MSG_KEY_CHANGE *k) {
  return bExitClosesMessage(k, RADAR_TRIGGER_DELAY, &s_bRadarTriggerDelayMsg,
                            "T_RADAR_bHandleTriggerDelayMessageKeys bad");
}

BOOLEAN T_RADAR_bHandleAutoTuneFailKeys(const MSG_KEY_CHANGE *k) {
  if (!bExitClosesMessage(k, RADAR_TUNE_FAIL, &s_bAutoTuneFailMsg, "T_RADAR_bHandleAutoTuneFailKeys bad")) return FALSE;
  // Reached only when EXIT closed the message; a refused key leaves the menus as they are.
  U_MENU_vRestoreMenus();
  return TRUE;
}

void T_RADAR_vHandleTriggerDelays(void) {
  constexpr float kCheckRange = 0.25f;
  float fRange = 0;
  // 0.25 is exact in binary, so comparing floats directly is sound. The write is skipped when the
  // range already has this value.
  if (!H_DATABASE_bFetchFloat(radar_id::CRRG, &fRange, nullptr, nullptr) || fRange != kCheckRange)
    H_DATABASE_bUpdateEverythingFloat(radar_id::CRRG, kCheckRange, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  U32 u32Ftc = 0, u32Stc = 0;
  // A setting that cannot be read counts as 0 and raises no advice. FTC 0 with STC 40 does show
  // the message, as one non-zero value is enough.
  if (!H_DATABASE_bFetchU32(radar_id::SRFC, &u32Ftc, nullptr, nullptr)) u32Ftc = 0;
  if (!H_DATABASE_bFetchU32(radar_id::CRSC, &u32Stc, nullptr, nullptr)) u32Stc = 0;
  if (u32Ftc != 0 || u32Stc != 0) T_RADAR_vShowMessage(RADAR_TRIGGER_DELAY);
}

void T_RADAR_vHandleRadarRestartTransmission(void) {
  // The message depends on the active state, but the stop below is carried out in any state; it
  // also swaps the menu items and clears both transmission flags.
  if (s_eRadarState == RADAR_STATE_ACTIVE) T_RADAR_vShowMessage(RADAR_RESTART_TRANSMISSION);
  T_RADAR_vToggleStopTransmission();
}

// TRUE lets the caller go on with tuning. Otherwise the user has already been told by message and
// click, so the caller only has to give up.
BOOLEAN T_RADAR_bHandleTune(void) {
  if (s_u32SystemState == STATE_NORMAL_RUN) return TRUE;
  T_RADAR_vShowMessage(RADAR_NOT_ALLOWED_MSG);
  vClick(FALSE);
  return FALSE;
}

// Distributes the task's semaphores: the three timers, then the two requests from other tasks. Any
// other value is ignored.
void T_RADAR_vHandleSemaphore(SEMA sema) {
  if (sema == SEMA_TIMER_RADAR_UPDATE) {
    T_RADAR_vHandleTimer();
  } else if (sema == SEMA_TIMER_RADAR_STANDBY_MSG) {
    T_RADAR_vBlinkBanner(&s_StandbyBanner);
  } else if (sema == SEMA_TIMER_RADAR_SIM_MSG) {
    T_RADAR_vBlinkBanner(&s_SimBanner);
  } else if (sema == SEMA_RADAR_TRIGGER_DELAY) {
    T_RADAR_vHandleTriggerDelays();
  } else if (sema == SEMA_RADAR_RESTART_TRANSMIT) {
    T_RADAR_vHandleRadarRestartTransmission();
  }
}
