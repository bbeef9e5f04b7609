// The navigation alarms and dialogs while they are not built: nothing is shown,
// but every request goes to the log (the alarm conditions only when they
// change, since they come every second), and the resets default the one
// setting of the dialogs, the waypoint sort order. The arrival alarm still
// keeps its timing: five ticks after it would show, the arrival function runs
// (so that routes advance), and no new one is raised until it completed. A
// confirmation cannot be asked: it is answered No at once, so that what asked
// still comes to an end.
#include <atomic>
#include <cstdio>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "navinfo/t_nav_alarm.h"
#include "texts/text_tables.h"

namespace {

// The last conditions logged: off course, drift, past waypoint, arrival, in bits.
std::atomic<U32> s_u32LastConditions{0};
std::atomic<U32> s_u32LastKorvelConditions{0};

const char *s_pcText(const char *(*pText)[NUMBER_OF_LANGUAGES]) {
  return (pText != nullptr && (*pText)[0] != nullptr) ? (*pText)[0] : "";
}

// The arrival (or past-waypoint) alarm: raised, its arrival function called,
// and the ticks since it was raised.
constexpr int ARRIVAL_DELAY_TICKS = 5;
std::atomic<bool> s_bArrivalAlarmActive{false};
std::atomic<bool> s_bArrivalCalled{false};
std::atomic<int> s_nArrivalTicks{0};

void s_vArrivalComplete(void) { s_bArrivalAlarmActive = false; }

}  // namespace

void T_NAV_ALARM_vInit(void) {
  s_bArrivalAlarmActive = false;
  s_bArrivalCalled = false;
  s_nArrivalTicks = 0;
}

void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION *pfnArrival) {
  const U32 u32Now = (bOffCourse ? 1u : 0u) | (bDrift ? 2u : 0u) | (bPastWaypoint ? 4u : 0u) | (bArrival ? 8u : 0u);
  if (s_u32LastConditions.exchange(u32Now) != u32Now) {
    log_me("navigation alarms (not shown): off course %d, drift %d, past waypoint %d, arrival %d", bOffCourse ? 1 : 0,
           bDrift ? 1 : 0, bPastWaypoint ? 1 : 0, bArrival ? 1 : 0);
  }
  if (!s_bArrivalAlarmActive) {
    if (!bPastWaypoint && !bArrival) return;
    s_bArrivalAlarmActive = true;
    s_bArrivalCalled = false;
    s_nArrivalTicks = 0;
    log_me("navigation alarm (not shown): %s", bPastWaypoint ? "past waypoint" : "arrival");
    return;
  }
  if (s_bArrivalCalled || ++s_nArrivalTicks < ARRIVAL_DELAY_TICKS) return;
  s_bArrivalCalled = true;
  if (pfnArrival != nullptr) {
    pfnArrival(s_vArrivalComplete);
  } else {
    s_vArrivalComplete();
  }
}


void T_NAV_vUpdateKorvelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse) {
  const U32 u32Now = (bArrival ? 1u : 0u) | (bOffCourse ? 2u : 0u);
  if (s_u32LastKorvelConditions.exchange(u32Now) == u32Now) return;
  log_me("autopilot alarms (not shown): arrival %d, off course %d", bArrival ? 1 : 0, bOffCourse ? 1 : 0);
}

void T_NAV_vUpdateAisAlarm(BOOLEAN bAlarm, ais_DeviceInfo *pTarget) {
  if (pTarget == nullptr) return;
  if (bAlarm && !pTarget->bAisAlarmActive) {
    pTarget->bAisAlarmActive = TRUE;
    const U32 lang = static_cast<U32>(nCurrentLanguage());
    const char *text = AIS_Alarm_For[lang < NUMBER_OF_LANGUAGES ? lang : 0];
    std::snprintf(pTarget->sAlarmString, sizeof pTarget->sAlarmString, "%s <%ld>",
                  text != nullptr ? text : AIS_Alarm_For[0], static_cast<long>(pTarget->aisInfo.MMSI));
    log_me("alarm 46 raised (not shown): %s", pTarget->sAlarmString);
  } else if (!bAlarm && pTarget->bAisAlarmActive) {
    pTarget->bAisAlarmActive = FALSE;
    if (pTarget->bAisAlarmCleared) {
      pTarget->bAisAlarmCleared = FALSE;
    } else {
      log_me("alarm 46 cleared (not shown): MMSI %u", static_cast<unsigned>(pTarget->aisInfo.MMSI));
    }
  }
}

// No target list is open while the dialogs are not built.
void T_NAV_vDeleteTargetListIndex(U32 /*nMMSI*/, S32 /*nIndex*/) {}
BOOLEAN T_NAV_vAisTargetListSetup(void) {
  log_me("AIS target list (not built yet)");
  return FALSE;
}
void T_NAV_EDIT_vAisLimitsSetUp(void) { log_me("CPA limits editor (not built yet)"); }

void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]) {
  log_me("navigation error (not shown): %s", s_pcText(pMessageText));
}
void T_NAV_vClearNavUIError(void) {}

void T_NAV_CONF_vReset(U32 /*u32Priority*/) {}
void T_NAV_CONF_vSetup(const char *(*pStatement)[NUMBER_OF_LANGUAGES], void (*/*pfnYes*/)(void), void (*pfnNo)(void)) {
  log_me("confirmation (not shown): %s - answered No", s_pcText(pStatement));
  if (pfnNo != nullptr) pfnNo();
}
void T_NAV_CONF_vRemoveAllMatching(const char *(*/*pStatement*/)[NUMBER_OF_LANGUAGES]) {}
void T_NAV_EDIT_vResetState(void) {}
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*/*pfnSelect*/)(ST_POINT_TYPE_INDEX *),
                                        const char *(*/*pConfirmText*/)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES], BOOLEAN /*bOtherUnits*/,
                                        BOOLEAN /*bWakelineEnds*/) {
  log_me("point list (not shown): %s", s_pcText(pTitle));
  return FALSE;
}
// The waypoint lists of the dialogs sort by name after a reset.
void T_NAV_EDIT_vReset(U32 u32Priority) {
  H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 0, u32Priority, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}
void T_NAV_INFO_vReset(U32 /*u32Priority*/) {}
void T_NAV_EDIT_vUpdateWyptStateTable(void) { log_me("waypoint edit dialog: share field (no dialog yet)"); }
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void) { log_me("current-track appearance dialog (not built yet)"); }
void T_NAV_EDIT_vTrackDefaultsSetup(void) { log_me("new-track defaults dialog (not built yet)"); }
