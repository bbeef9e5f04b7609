// The depth alarms as the processing task calls them.
#pragma once

#include "types.h"

typedef enum tag_DEPTH_SOURCE : U32 {
  DEPTH_SOURCE_LOCAL_DEPTH = 0,
  DEPTH_SOURCE_REMOTE_DEPTH = 1,
} DEPTH_SOURCE;

void S_DEPTHALARM_vInitDepthAlarms(void);
// A new depth (internal units) against the alarm's set point.
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eSource, float fDepth, float fSetPoint);
