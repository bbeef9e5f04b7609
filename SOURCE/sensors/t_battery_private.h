// The battery monitor's state and steps, for its tests.
#pragma once

#include "LSVC/l_svc.h"
#include "alarm/t_alarm.h"
#include "types.h"

namespace battery {

extern U32 s_u32AdcTimeOut;
extern float s_fLowVoltageAlarmSetpoint;
extern BOOLEAN s_bBatAlarmActive, s_bWaitingForShutdown, bBatHighWarningActive;
extern U8 u8BattVoltShutdown;

void vResetState(void);

}  // namespace battery

float T_BATTERY_fCalcVoltagefromRawAdcValue(U32 u32RawAdcValue);
void T_BATTERY_vVoltageLevelShutdown(float fVoltage);
void T_BATTERY_vCheckForBatteryAlarms(float fVoltage, float fSetpoint);
void T_BATTERY_vSetBatteryAlarm(ALARM_PRIORITY ePriority);
void T_BATTERY_vClearBatteryAlarm(ALARM_PRIORITY ePriority);
// One message of the task's mailbox, released afterwards.
void T_BATTERY_vHandleNewData(GENERIC_MESSAGE *pMsg);
void T_BATTERY_vInit(void);
