// The navigation alarms, notes and errors that the navigation task and the
// rest of the unit raise on the alarm task's layer: the alarm conditions of
// every tick, the AIS collision alarm of each target, notes with a text of the
// caller's own, errors; and the set-ups of the navigation dialogs.
#pragma once

#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "nav/u_nav_twr.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_edit.h"
#include "nmea/t_nmea.h"
#include "tone/t_tone.h"
#include "types.h"

// Initialisation hook of the navigation alarms (nothing to do: the state
// starts cleared).
void T_NAV_ALARM_vInit(void);

// The two-pulse bursts of the off-course and drift alarms: first heard, and
// the reminder.
extern const TONE_BURST OffCourseTone;
extern const TONE_BURST OffCourseReminderTone;

// Raises one navigation alarm (25 to 30) with its own text and tones, or the
// AIS alarm (46) with pcMessage, which must stay valid while it is shown.
// Any other id, or no alarm task yet: nothing is sent.
void T_NAV_vSetAlarm(ALARM_PRIORITY eAlarm, const char *pcMessage);
// Withdraws the alarm of that id (no alarm task yet: nothing is sent).
void T_NAV_vClearAlarm(ALARM_PRIORITY eAlarm);

// What the alarm task calls when the user dismisses an alarm (or another of
// the same id replaces it).
void T_NAV_vOffCourseAlarmCancelled(void);
void T_NAV_vDriftAlarmCancelled(void);
void T_NAV_vKrOffCourseAlarmCancelled(void);
void T_NAV_vKrArrivalAlarmCancelled(void);
void T_NAV_vPastWaypointAlarmCancelled(void);
void T_NAV_vArrivalAlarmCancelled(void);
void T_NAV_vAisAlarmCancelled(void);
// What the arrival function calls once it has done its work: the past-waypoint
// or arrival alarm may be raised again.
void T_NAV_vPastWaypointAlarmCancelledComplete(void);
void T_NAV_vArrivalAlarmCancelledComplete(void);

// Shows the text (cut to 255 characters) as a navigation note for 5 ticks, or
// for nUINoteCountdown ticks (0 or less: taken down at the next tick).
void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText);
void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 nUINoteCountdown);
// What the alarm task calls when a note or an error is dismissed or replaced.
void T_NAV_vUINoteCancelled(void);
void T_NAV_vUIErrorCancelled(void);

// What the arrival alarm calls once it has been shown: the arrival function
// of the tick, handed a completion function that re-arms the alarm.
typedef void NAV_ARRIVAL_FUNCTION(void (*pComplete)(void));
// Once per navigation tick: raises and clears the off-course (25) and drift
// (30) alarms while their conditions hold, raises the past-waypoint (27) or
// arrival (28) alarm and five ticks later calls pfnArrival (may be null);
// counts down the shown note.
void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION *pfnArrival);
// The autopilot's arrival (29) and off-course (26) alarms.
void T_NAV_vUpdateKorvelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse);
// The AIS closest-approach alarm (46) of one target: raised once while
// bAlarm holds (bAisAlarmActive set, sAlarmString named), ended when it stops
// (unless the user acknowledged it): shown again for another target still in
// alarm, else cleared. The caller holds RES_AIS_TARGETS.
void T_NAV_vUpdateAisAlarm(BOOLEAN bAlarm, ais_DeviceInfo *pTarget);
// An AIS target left the pool (its MMSI and former index): an open target
// list showing it moves to a neighbour. The caller holds RES_AIS_TARGETS.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex);
// Opens the AIS target list while 'SAIS' is on and targets exist; TRUE when it opened.
BOOLEAN T_NAV_vAisTargetListSetup(void);
// Opens the "CPA Limits" editor ('SCPA', 'STCP').
void T_NAV_EDIT_vAisLimitsSetUp(void);
// Shows the text as a navigation error (the previous one cleared first).
void T_NAV_vSetNavUIError(const char *(*pMessageText)[NUMBER_OF_LANGUAGES]);
// Takes the navigation error down.
void T_NAV_vClearNavUIError(void);

// The list of points (waypoints, routes, and autopilot tracks with their
// ends) to choose one from; pfnSelect gets the chosen entry. FALSE when the
// list is empty.
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pfnSelect)(ST_POINT_TYPE_INDEX *),
                                        const char *(*pConfirmText)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES], BOOLEAN bOtherUnits,
                                        BOOLEAN bWakelineEnds);
// The list of waypoints (sorted as 'SNWS' says) or of saved tracks to pick
// one from: pfnSelect gets its id (waypoint id or track slot), after the
// question pConfirmText when one is given. FALSE when the list is empty.
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pfnSelect)(U32), const char *(*pConfirmText)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES],
                                        BOOLEAN bDisplayNetworkedWaypoints);
// The lakes of the lake-chart card to pick one from, a range of first letters
// at a time: pfnSelect gets its lake-list index. FALSE, opening nothing, when
// no lake's name begins with A to F.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pfnSelect)(U32), const char *(*pConfirmText)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES]);
// A lake's position in Mercator metres and the chart scale that shows it whole;
// FALSE, writing nothing, when there is no such lake.
BOOLEAN T_NAV_vCopyLakeListPoint(U32 nIndex, POINT *pPoint, S32 *pnScale);
BOOLEAN T_NAV_EDIT_bSelectTrackSetup(void (*pfnSelect)(U32), const char *(*pConfirmText)[NUMBER_OF_LANGUAGES],
                                     const char *(*pTitle)[NUMBER_OF_LANGUAGES]);
// The dialogs' resets (with the data-store priority of their defaults) and set-ups.
void T_NAV_INFO_vReset(U32 u32Priority);
// The waypoint edit dialog with the share field (a linked unit exists), and
// without it.
void T_NAV_EDIT_vUpdateWyptStateTable(void);
void T_NAV_EDIT_vResetWyptStateTable(void);
// The editor of saved waypoint nIndex (a slot of the own table); pSave and
// pCancel (either may be null) get nIndex when it ends.
void T_NAV_EDIT_vEditWaypointSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32),
                                   const char *(*pTitle)[NUMBER_OF_LANGUAGES]);
// The editor of route slot nIndex, and the information page of its legs.
void T_NAV_EDIT_vEditRouteSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32),
                                const char *(*pTitle)[NUMBER_OF_LANGUAGES]);
void T_NAV_EDIT_vRouteInfoSetup(U32 nIndex, const char *(*pTitle)[NUMBER_OF_LANGUAGES]);
// The saved routes by name, optionally after a forward/reverse row; pSelect
// gets the chosen slot and direction (after pConfirmation when given). FALSE,
// opening nothing, when there is no route.
BOOLEAN T_NAV_EDIT_bSelectRouteSetup(BOOLEAN bAskDirection, void (*pSelect)(U32, BOOLEAN),
                                     const char *(*pConfirmation)[NUMBER_OF_LANGUAGES],
                                     const char *(*pTitle)[NUMBER_OF_LANGUAGES]);
// Which waypoints and routes the linked unit shares; FALSE, opening nothing,
// when there are none.
BOOLEAN T_NAV_EDIT_bShareWaypointSetup(void);
BOOLEAN T_NAV_EDIT_bShareRoutesSetup(void);
// The current-track appearance ('SCTV', 'SNCP', 'SNCC') and new-track defaults dialogs.
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
