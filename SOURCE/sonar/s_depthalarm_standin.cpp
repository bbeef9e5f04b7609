// The depth alarm is not built yet: no depth raises an alarm.
#include "sonar/s_depthalarm.h"

void S_DEPTHALARM_vInitDepthAlarms(void) {}
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE, float, float) {}
