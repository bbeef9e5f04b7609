// The input of the 360 head's speed alarm, in the history task: the boat's
// speed ('ISPD') is compared with the set point ('SSAS') while the head is
// deployed. A set point that the boat already exceeds is compared only 5 s
// after its last change, so that the user can pass through values on the
// slider without an alarm for each.
#include "LSVC/l_timer.h"
#include "history/t_n_history_view.h"
#include "sema_id.h"
#include "sonar/s_speedalarm.h"
#include "t_n_history_private.h"

TIMER_INFO *s_pSweepSpeedAlarmDelay = nullptr;

namespace {

constexpr S32 SPEED_ALARM_DELAY_MS = 5000;

float s_fCurrentSpeed = 0.0f;
float s_dbfSpeedAlarm = 0.0f;
BOOLEAN s_bSweepSpeedAlarmWait = FALSE;

void s_vCompare() {
  S_SPEEDALARM_vCompareNewSpeedAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, s_fCurrentSpeed, s_dbfSpeedAlarm);
}

}  // namespace

void T_N_HISTORY_vSpeedReport(float fSpeed) {
  s_fCurrentSpeed = fSpeed;
  if (s_bMSSDeployed && !s_bSweepSpeedAlarmWait) s_vCompare();
}

void T_N_HISTORY_vSpeedAlarmSetPoint(float fSetPoint) {
  s_dbfSpeedAlarm = fSetPoint;
  if (!s_bMSSDeployed) return;
  if (fSetPoint < 0.1f || fSetPoint > s_fCurrentSpeed) {
    s_vCompare();
    return;
  }
  s_bSweepSpeedAlarmWait = TRUE;
  if (s_pSweepSpeedAlarmDelay == nullptr) return;
  L_TIMER_Stop(s_pSweepSpeedAlarmDelay);
  L_TIMER_Start(s_pSweepSpeedAlarmDelay, SPEED_ALARM_DELAY_MS, SPEED_ALARM_DELAY_MS, SEMA_TIMER_SWEEP_SPEED_ALARM);
}

void T_N_HISTORY_vSpeedAlarmDelayElapsed(void) {
  if (s_pSweepSpeedAlarmDelay != nullptr) L_TIMER_Stop(s_pSweepSpeedAlarmDelay);
  s_vCompare();
  s_bSweepSpeedAlarmWait = FALSE;
}
