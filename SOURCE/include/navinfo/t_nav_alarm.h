// The navigation alarms, notes and dialogs that the navigation task drives:
// the alarm conditions of every tick, notes with a text of the caller's own,
// errors, and the resets and set-ups of the navigation dialogs.
#pragma once

#include "database/h_database.h"
#include "nav/u_nav_twr.h"
#include "nmea/t_nmea.h"
#include "types.h"

// Shows the text (at most 255 characters) as a navigation note.
void T_NAV_ALARM_vSetNavUIRawNote(const char *pcText);
// Initialisation hook of the navigation alarms.
void T_NAV_ALARM_vInit(void);

// What the arrival alarm calls once it has been shown: the arrival function
// of the tick, handed a completion function that re-arms the alarm.
typedef void NAV_ARRIVAL_FUNCTION(void (*pComplete)(void));
// Once per navigation tick: raises and clears the off-course (25) and drift
// (30) alarms while their conditions hold, raises the past-waypoint (27) or
// arrival (28) alarm and five ticks later calls pfnArrival (may be null).
void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION *pfnArrival);
// The autopilot's arrival (29) and off-course (26) alarms.
void T_NAV_vUpdateKorvelAlarms(BOOLEAN bArrival, BOOLEAN bOffCourse);
// The AIS closest-approach alarm (46) of one target: raised once while
// bAlarm holds (bAisAlarmActive set, sAlarmString named), ended when it stops
// (cleared unless the user acknowledged it). The caller holds RES_AIS_TARGETS.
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

// The Yes/No confirmation queue: a statement (its address identifies it)
// with the functions of Yes and No (No may be null); removal of every queued
// one with that statement.
void T_NAV_CONF_vSetup(const char *(*pStatement)[NUMBER_OF_LANGUAGES], void (*pfnYes)(void), void (*pfnNo)(void));
void T_NAV_CONF_vRemoveAllMatching(const char *(*pStatement)[NUMBER_OF_LANGUAGES]);
// Closes an open navigation edit dialog.
void T_NAV_EDIT_vResetState(void);
// The list of points (waypoints, routes, and autopilot tracks with their
// ends) to choose one from; pfnSelect gets the chosen entry. FALSE when the
// list is empty.
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pfnSelect)(ST_POINT_TYPE_INDEX *),
                                        const char *(*pConfirmText)[NUMBER_OF_LANGUAGES],
                                        const char *(*pTitle)[NUMBER_OF_LANGUAGES], BOOLEAN bOtherUnits,
                                        BOOLEAN bWakelineEnds);
// The dialogs' resets (with the data-store priority of their defaults) and set-ups.
void T_NAV_CONF_vReset(U32 u32Priority);
void T_NAV_EDIT_vReset(U32 u32Priority);
void T_NAV_INFO_vReset(U32 u32Priority);
// The waypoint edit dialog with the share field (a linked unit exists).
void T_NAV_EDIT_vUpdateWyptStateTable(void);
// The current-track appearance ('SCTV', 'SNCP', 'SNCC') and new-track defaults dialogs.
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
