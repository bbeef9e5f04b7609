// The speed alarm of the deployed 360 sonar head: the boat's speed against the
// head's limit, with the box that asks whether to retract the head.
#pragma once

#include "graphics/g_bitmap.h"
#include "sonar/s_depthalarm.h"
#include "types.h"

void S_SPEEDALARM_vInitSpeedAlarms(void);
// A new speed (internal unit) against the limit; a limit below 0.1 is off.
void S_SPEEDALARM_vCompareNewSpeedAgainstAlarmSetPoint(DEPTH_SOURCE eSource, float fCurrentSpeed, float fAlarmSetPoint);
// The box of the alarm, drawn by the alarm task.
void S_SPEEDALARM_vRender(BITMAP *pBitmap);
// The accepted answer "Yes": the head is retracted and no speed alarm is raised
// for 10 seconds.
BOOLEAN S_SPEEDALARM_bHandleKeys(void);
DEPTH_ALARM_STATE S_SPEEDALARM_eState(DEPTH_SOURCE eSource);
// The millisecond clock of the hold-offs (tests drive their own); null
// restores the free-running timer. Also re-arms both sources.
void S_SPEEDALARM_vResetForTest(U32 (*pfnNowMs)(void));
