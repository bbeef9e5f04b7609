// The depth alarm: each new depth, of this unit or of a second unit, against
// the set point, with 10 feet and 5 seconds of hold before it clears and no
// new alarm after an acknowledgement until the water is deeper again.
#pragma once

#include "types.h"

typedef enum tag_DEPTH_SOURCE : U32 {
  DEPTH_SOURCE_LOCAL_DEPTH = 0,
  DEPTH_SOURCE_REMOTE_DEPTH = 1,
} DEPTH_SOURCE;

typedef enum tag_DEPTH_ALARM_STATE : U32 {
  DEPTH_ALARM_ACTIVE = 0,              // shown
  DEPTH_ALARM_MANUALLY_CANCELLED = 1,  // acknowledged: silent until the condition has ended once
  DEPTH_ALARM_CLEARED = 2,             // armed
} DEPTH_ALARM_STATE;

struct tag_TONE_BURST;
// The depth alarm's first tone and its reminder (also the contour path's
// shallow-water warning).
extern const tag_TONE_BURST g_tDepthAlarmTone;
extern const tag_TONE_BURST g_tDepthAlarmReminderTone;

void S_DEPTHALARM_vInitDepthAlarms(void);
// A new depth (metres) against the set point (metres, 0 = off).
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eSource, float fDepth, float fSetPoint);
// The other unit acknowledged this unit's depth alarm, or its copy of ours.
void S_DEPTHALARM_vRemotelyCancelledDepthAlarm(void);
void S_DEPTHALARM_vRemotelyCancelledRemoteDepthAlarm(void);
DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eSource);
// The millisecond clock of the hold time (tests drive their own); null
// restores the free-running timer. Also re-arms both sources.
void S_DEPTHALARM_vResetForTest(U32 (*pfnNowMs)(void));
