// The navigation alarms and notes: the conditions the navigation task computes
// each tick become set and clear requests to the alarm task, each sent once
// when its condition starts and once when it ends; notes and errors share one
// alarm slot, notes counted down by the same tick.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "ais/ais_pool.h"
#include "cmd_id.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "t_nav_alarm_private.h"
#include "texts/text_tables.h"

namespace {

constexpr PRIORITY ALARM_MAIL_PRIORITY = 3;
// Ticks from the raising of a past-waypoint, arrival or autopilot alarm to its end.
constexpr U32 ALARM_TICKS = 5;
constexpr S32 NOTE_TICKS = 5;
constexpr size_t COMPOSE_SIZE = 255;  // 254 characters and the terminator

// The strings of a text table: the current language's, English where it has none.
const char *pcText(const char *const *pTable) {
  const int n = nCurrentLanguage();
  const char *p = n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? pTable[n] : nullptr;
  return p != nullptr ? p : pTable[0];
}

bool bAlarmMailbox(MBOX *pMbox) {
  U32 u32 = 0;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &u32, nullptr, nullptr)) return false;
  *pMbox = static_cast<MBOX>(u32);
  return true;
}

void vSend(MBOX mbox, GENERIC_MESSAGE *pMsg) {
  if (L_MBOX_Send(mbox, &pMsg->msghdr, ALARM_MAIL_PRIORITY, 0) != 0) {
    log_me("navigation alarms: request %u not sent", static_cast<unsigned>(pMsg->Cmd));
    H_MEMORY_vFree(pMsg);
  }
}

// Sends a set request for the slot; FALSE when there is no alarm task yet.
bool bPostSet(ALARM_PRIORITY eAlarm, const char *pcText, TONE_SEQUENCE eFirst, const TONE_BURST *pFirst,
              const TONE_BURST *pReminder, ALARM_CALLBACK *pfnCancel) {
  MBOX mbox = 0;
  if (!bAlarmMailbox(&mbox)) return false;
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  if (p == nullptr) return false;
  *p = ALARM_SET_MESSAGE{};
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = eAlarm;
  p->pMessageString = pcText;
  p->InitialToneID = eFirst;
  p->pInitialCustomTone = pFirst;
  p->ReminderToneID = TONE_USE_CUSTOM;
  p->pReminderCustomTone = pReminder;
  p->pFunctionAlarmCancel = pfnCancel;
  vSend(mbox, &p->header);
  return true;
}

// ---- The alarms' state -----------------------------------------------------------

// An alarm that the user may dismiss: raised, and taken down by the user.
struct HELD_ALARM {
  std::atomic<bool> bRaised{false};
  std::atomic<bool> bDismissed{false};
};
// An autopilot alarm also ends by itself: bDown is set when the user dismissed
// it or when its time ran out and it was cleared, so that it is cleared once.
struct TIMED_ALARM {
  std::atomic<bool> bRaised{false};
  std::atomic<bool> bDown{false};
  std::atomic<U32> nExpires{0};
};

HELD_ALARM s_OffCourse, s_Drift;
TIMED_ALARM s_KrOffCourse, s_KrArrival;
std::atomic<bool> s_bPastWaypointRaised{false}, s_bArrivalRaised{false};
std::atomic<U32> s_nArrivalExpires{0};
std::atomic<bool> s_bArrivalFunctionCalled{false};
std::atomic<NAV_ARRIVAL_FUNCTION *> s_pArrivalFunction{nullptr};
std::atomic<U32> s_nTick{0};

// The AIS alarm's text as shown: a copy of this module's, since the pool moves
// its records when a target is dropped. Two buffers: the one shown is not
// rewritten while the next request is on its way.
std::array<std::array<char, sizeof(ais_DeviceInfo::sAlarmString)>, 2> s_aacAisText{};
unsigned s_nAisText = 0;
// Set requests of the AIS alarm that replace the one shown: the alarm task
// calls the cancel callback of the replaced one, which is no dismissal.
std::atomic<int> s_nAisReplacing{0};
std::atomic<bool> s_bAisShown{false};

// ---- Notes ------------------------------------------------------------------------

std::array<char, 256> s_sResult{};
std::atomic<S32> s_nUINoteCount{0};
std::atomic<S32> s_nUINoteCountdown{0};
std::atomic<bool> s_bUIErrorActive{false};

struct ALARM_ROW {
  ALARM_PRIORITY eAlarm;
  const char *const *pText;
  TONE_SEQUENCE eFirst;
  const TONE_BURST *pFirst;
  const TONE_BURST *pReminder;
  ALARM_CALLBACK *pfnCancel;
};

void vUpdateHeld(HELD_ALARM &a, bool bCondition, ALARM_PRIORITY eAlarm) {
  if (bCondition && !a.bRaised) {
    a.bRaised = true;
    T_NAV_vSetAlarm(eAlarm, nullptr);
  } else if (!bCondition && a.bRaised) {
    a.bRaised = false;
    if (a.bDismissed.exchange(false)) return;
    T_NAV_vClearAlarm(eAlarm);
  }
}

void vUpdateTimed(TIMED_ALARM &a, bool bCondition, ALARM_PRIORITY eAlarm) {
  if (bCondition && !a.bRaised) {
    a.bRaised = true;
    a.bDown = false;
    T_NAV_vSetAlarm(eAlarm, nullptr);
    a.nExpires = s_nTick + ALARM_TICKS;
  } else if (!bCondition && a.nExpires != 0) {
    if (a.bRaised) {
      a.bRaised = false;
      a.nExpires = 0;
      if (!a.bDown) T_NAV_vClearAlarm(eAlarm);
    }
  }
  if (a.bRaised && !a.bDown && s_nTick >= a.nExpires) {
    a.bDown = true;
    T_NAV_vClearAlarm(eAlarm);
  }
}

// The arrival function's call for the raised past-waypoint or arrival alarm;
// without a function the alarm is done at once (nothing else would end it).
void vCallArrivalFunction(bool bPastWaypoint) {
  s_bArrivalFunctionCalled = true;
  void (*pfnComplete)(void) =
      bPastWaypoint ? T_NAV_vPastWaypointAlarmCancelledComplete : T_NAV_vArrivalAlarmCancelledComplete;
  NAV_ARRIVAL_FUNCTION *pfn = s_pArrivalFunction;
  if (pfn != nullptr)
    pfn(pfnComplete);
  else
    pfnComplete();
}

void vArrivalDismissed(bool bPastWaypoint) {
  if (s_bArrivalFunctionCalled) return;
  vCallArrivalFunction(bPastWaypoint);
}

// Builds the AIS alarm's text in the module's free buffer and raises it.
void vRaiseAisAlarm(const char *pcText) {
  s_nAisText ^= 1u;
  auto &buf = s_aacAisText[s_nAisText];
  std::snprintf(buf.data(), buf.size(), "%s", pcText);
  if (s_bAisShown.exchange(true)) ++s_nAisReplacing;
  T_NAV_vSetAlarm(AIS_CPA_ALARM, buf.data());
}

// Another target still in alarm that the user has not dismissed, or none.
ais_DeviceInfo *pOtherAisAlarm(const ais_DeviceInfo *pGone) {
  ais_DeviceInfo *p = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i) {
    if (p != nullptr && p != pGone && p->bAisAlarmActive && !p->bAisAlarmCleared) return p;
  }
  return nullptr;
}

void vSendNote(const char *pcText, S32 nCountdown, bool bCountWithoutAlarmTask) {
  MBOX mbox = 0;
  const bool bTask = bAlarmMailbox(&mbox);
  if (bTask) {
    std::snprintf(s_sResult.data(), s_sResult.size(), "%s", pcText);
    bPostSet(NAV_UI_ALARM, s_sResult.data(), TONE_USE_CUSTOM, nullptr, nullptr, T_NAV_vUINoteCancelled);
  }
  if (!bTask && !bCountWithoutAlarmTask) return;
  s_nUINoteCountdown = nCountdown;
  ++s_nUINoteCount;
}

}  // namespace

// ---- Tones and the alarm table ------------------------------------------------------

const TONE_BURST OffCourseTone = {
    2, 1, {{{3600.0f, 2600.0f, 1600.0f}, 150, 50}, {{3600.0f, 2600.0f, 1600.0f}, 400, 150}}, 0};
const TONE_BURST OffCourseReminderTone = {
    2, 1, {{{3600.0f, 2600.0f, 1600.0f}, 400, 150}, {{3600.0f, 2600.0f, 1600.0f}, 400, 1500}}, 0};

namespace {

const ALARM_ROW kAlarms[] = {
    {NAV_OFF_COURSE_ALARM, Off_Course_Alarm, TONE_USE_CUSTOM, &OffCourseTone, &OffCourseReminderTone,
     T_NAV_vOffCourseAlarmCancelled},
    {NAV_KR_OFFCOURSE_ALARM, Korvel_OffCourse_Alarm, TONE_USE_CUSTOM, &OffCourseTone, &OffCourseReminderTone,
     T_NAV_vKrOffCourseAlarmCancelled},
    {NAV_PAST_WAYPOINT_ALARM, Past_Waypoint, TONE_GENERAL_ALERT, nullptr, nullptr, T_NAV_vPastWaypointAlarmCancelled},
    {NAV_ARRIVAL_ALARM, Arrival_Alarm, TONE_GENERAL_ALERT, nullptr, nullptr, T_NAV_vArrivalAlarmCancelled},
    {NAV_KR_ARRIVAL_ALARM, Korvel_Arrival_Alarm, TONE_GENERAL_ALERT, nullptr, nullptr, T_NAV_vKrArrivalAlarmCancelled},
    {NAV_DRIFT_ALARM, Drift_Alarm, TONE_USE_CUSTOM, &OffCourseTone, &OffCourseReminderTone,
     T_NAV_vDriftAlarmCancelled},
    {AIS_CPA_ALARM, nullptr, TONE_GENERAL_ALERT, nullptr, nullptr, T_NAV_vAisAlarmCancelled},
};

const ALARM_ROW *pRow(ALARM_PRIORITY eAlarm) {
  for (const ALARM_ROW &r : kAlarms) {
    if (r.eAlarm == eAlarm) return &r;
  }
  return nullptr;
}

}  // namespace

void T_NAV_ALARM_vInit(void) {}

void T_NAV_vSetAlarm(ALARM_PRIORITY eAlarm, const char *pcMessage) {
  const ALARM_ROW *r = pRow(eAlarm);
  if (r == nullptr) return;
  const char *pc = r->pText != nullptr ? pcText(r->pText) : pcMessage;
  bPostSet(eAlarm, pc, r->eFirst, r->pFirst, r->pReminder, r->pfnCancel);
}

void T_NAV_vClearAlarm(ALARM_PRIORITY eAlarm) {
  MBOX mbox = 0;
  if (!bAlarmMailbox(&mbox)) return;
  auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
  if (p == nullptr) return;
  *p = ALARM_CLEAR_MESSAGE{};
  p->header.Cmd = CMD_ID_CLEAR_ALARM;
  p->Priority = eAlarm;
  vSend(mbox, &p->header);
}

// ---- The tick ---------------------------------------------------------------------------

void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION *pfnArrival) {
  s_pArrivalFunction = pfnArrival;
  vUpdateHeld(s_OffCourse, bOffCourse != FALSE, NAV_OFF_COURSE_ALARM);
  vUpdateHeld(s_Drift, bDrift != FALSE, NAV_DRIFT_ALARM);

  if ((bPastWaypoint || bArrival) && !s_bPastWaypointRaised && !s_bArrivalRaised) {
    if (bPastWaypoint) {
      s_bPastWaypointRaised = true;
      T_NAV_vSetAlarm(NAV_PAST_WAYPOINT_ALARM, nullptr);
    } else {
      s_bArrivalRaised = true;
      T_NAV_vSetAlarm(NAV_ARRIVAL_ALARM, nullptr);
    }
    s_bArrivalFunctionCalled = false;
    s_nArrivalExpires = s_nTick + ALARM_TICKS;
  }
  if ((s_bPastWaypointRaised || s_bArrivalRaised) && s_nTick >= s_nArrivalExpires && !s_bArrivalFunctionCalled) {
    const bool bPast = s_bPastWaypointRaised;
    T_NAV_vClearAlarm(bPast ? NAV_PAST_WAYPOINT_ALARM : NAV_ARRIVAL_ALARM);
    vCallArrivalFunction(bPast);
  }
  ++s_nTick;

  if (s_nUINoteCountdown != 0 && --s_nUINoteCountdown <= 0) {
    s_nUINoteCountdown = 0;
    T_NAV_vClearAlarm(NAV_UI_ALARM);
    s_nUINoteCount = 0;
  }
}

void T_NAV_vUpdateKorvelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse) {
  vUpdateTimed(s_KrArrival, bArrival != FALSE, NAV_KR_ARRIVAL_ALARM);
  vUpdateTimed(s_KrOffCourse, bOffCourse != FALSE, NAV_KR_OFFCOURSE_ALARM);
}

void T_NAV_vUpdateAisAlarm(BOOLEAN bAlarm, ais_DeviceInfo *pTarget) {
  if (pTarget == nullptr) return;
  if (bAlarm && !pTarget->bAisAlarmActive) {
    std::snprintf(pTarget->sAlarmString, sizeof pTarget->sAlarmString, "%s <%ld>", pcText(AIS_Alarm_For),
                  static_cast<long>(pTarget->aisInfo.MMSI));
    pTarget->bAisAlarmActive = TRUE;
    log_me("alarm 46 raised: %s", pTarget->sAlarmString);
    vRaiseAisAlarm(pTarget->sAlarmString);
  } else if (!bAlarm && pTarget->bAisAlarmActive) {
    pTarget->bAisAlarmActive = FALSE;
    if (pTarget->bAisAlarmCleared) {
      pTarget->bAisAlarmCleared = FALSE;
      return;
    }
    // All targets share one slot: it stays while another target is in alarm.
    if (const ais_DeviceInfo *pOther = pOtherAisAlarm(pTarget)) {
      vRaiseAisAlarm(pOther->sAlarmString);
      return;
    }
    s_bAisShown = false;
    T_NAV_vClearAlarm(AIS_CPA_ALARM);
  }
}

// ---- The alarm task's callbacks ---------------------------------------------------------

void T_NAV_vOffCourseAlarmCancelled(void) { s_OffCourse.bDismissed = true; }
void T_NAV_vDriftAlarmCancelled(void) { s_Drift.bDismissed = true; }
void T_NAV_vKrOffCourseAlarmCancelled(void) { s_KrOffCourse.bDown = true; }
void T_NAV_vKrArrivalAlarmCancelled(void) { s_KrArrival.bDown = true; }
void T_NAV_vPastWaypointAlarmCancelled(void) { vArrivalDismissed(true); }
void T_NAV_vArrivalAlarmCancelled(void) { vArrivalDismissed(false); }
void T_NAV_vPastWaypointAlarmCancelledComplete(void) { s_bPastWaypointRaised = false; }
void T_NAV_vArrivalAlarmCancelledComplete(void) { s_bArrivalRaised = false; }

void T_NAV_vAisAlarmCancelled(void) {
  // A replacement by another target's alarm is no dismissal.
  int n = s_nAisReplacing;
  while (n > 0) {
    if (s_nAisReplacing.compare_exchange_weak(n, n - 1)) return;
  }
  s_bAisShown = false;
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  ais_DeviceInfo *p = nullptr;
  for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i) {
    if (p != nullptr && p->bAisAlarmActive) p->bAisAlarmCleared = TRUE;
  }
}

// ---- Notes and errors -------------------------------------------------------------------

void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam,
                                    S32 nUINoteCountdown, BOOLEAN /*bParamWyptName*/) {
  if (pMessageText == nullptr) return;
  const char *pcTemplate = pcText(*pMessageText);
  log_me("navigation note: %s%s%s", pcTemplate, sParam != nullptr ? " / " : "", sParam != nullptr ? sParam : "");
  std::array<char, COMPOSE_SIZE> acText{};
  T_NAV_ALARM_vComposeNote(pcTemplate, sParam, acText.data(), acText.size());
  vSendNote(acText.data(), nUINoteCountdown, true);
}

void T_NAV_vSetNavUINote(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN bParamWyptName) {
  T_NAV_vSetNavUINoteWithTimeout(pMessageText, sParam, NOTE_TICKS, bParamWyptName);
}

void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 nUINoteCountdown) {
  if (pcText == nullptr) return;
  vSendNote(pcText, nUINoteCountdown, false);
}

void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText) { T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(pcText, NOTE_TICKS); }

void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]) {
  if (pMessageText == nullptr) return;
  log_me("navigation error: %s", pcText(*pMessageText));
  if (s_bUIErrorActive.exchange(false)) T_NAV_vClearAlarm(NAV_UI_ALARM);
  bPostSet(NAV_UI_ALARM, pcText(*pMessageText), TONE_USE_CUSTOM, nullptr, nullptr, T_NAV_vUIErrorCancelled);
  s_bUIErrorActive = true;
}

void T_NAV_vClearNavUIError(void) {
  T_NAV_vClearAlarm(NAV_UI_ALARM);
  s_bUIErrorActive = false;
}

void T_NAV_vUINoteCancelled(void) {
  if (s_nUINoteCount.fetch_sub(1) == 1) s_nUINoteCountdown = 0;
}

void T_NAV_vUIErrorCancelled(void) { s_bUIErrorActive = false; }

void T_NAV_ALARM_vComposeNote(const char *pcText, const char *pcParam, char *pcOut, size_t nOut) {
  if (nOut == 0) return;
  size_t n = 0;
  auto put = [&](char c) {
    if (n + 1 < nOut) pcOut[n++] = c;
  };
  const char *p = pcText;
  while (*p != '\0' && *p != '{') put(*p++);
  if (*p == '{') {
    if (pcParam != nullptr)
      for (const char *q = pcParam; *q != '\0'; ++q) put(*q);
    const char *pClose = std::strchr(p, '}');
    if (pClose != nullptr)
      for (p = pClose + 1; *p != '\0'; ++p) put(*p);
  }
  pcOut[n] = '\0';
}
