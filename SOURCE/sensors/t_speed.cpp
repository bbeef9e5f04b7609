// The water-speed task: reads the paddle wheel once a second, applies the
// user's calibration, publishes the water speed and keeps the trip log, fed by
// the speed over ground when there is one and by the water speed otherwise.
#include <cstdlib>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_model.h"
#include "devices/h_speed.h"
#include "fcid.h"
#include "info/u_info.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "system_state.h"
#include "t_speed_private.h"
#include "texts/text_tables.h"
#include "u_sensor_common.h"

namespace speed {

// Turns a one-second timer and the mailbox into a water speed, a general speed and trip totals in
// the database. T_SPEED_vMain resets, initialises and then serves two semaphores; a tick runs
// through T_SPEED_vHandleTick to T_SPEED_vPollSensor, which judges the reading and passes one
// speed on to the trip log. The first shown water speed and the first trip speed each take a
// one-time path that registers menus and database entries, and later ones only update values.
// Messages are handled in the same loop, so calibration and mode flags change between polls, not
// during one.
S32 s_s32SpeedCalibration = 0;
// Speed multiplied by seconds, so its unit follows from the unit of the speed fed in.
float s_fTimeLogDistance = 0;
// Whole seconds; the rest waits in s_nExcessTicks.
U32 s_u32TimeLogTime = 0;
BOOLEAN s_bPOS_mode = FALSE, s_bInlinetest_mode = FALSE, s_bStateKnown = FALSE;
// s_bFirstPaddleWheelDetected falls back with each invalid reading, while the other two stay set
// until vResetState and guard the one-time set-up.
BOOLEAN s_bWaterSpeedDetected = FALSE, s_bFirstPaddleWheelDetected = FALSE, s_bSpeedDetected = FALSE;
// The time mark that L_TIMER_GetElapsed measures from.
U32 s_nTicks = 0;
// Milliseconds not yet counted in s_u32TimeLogTime; below 1000 after each advance.
U32 s_nExcessTicks = 0;
// Used as the speed itself, with no division by ten; T_SPEED_fSimulateSpeed keeps it from 4.0 to
// 9.9.
float fCurrentSpeedx10 = 4.0f;

namespace {

using sensors::bMailbox;
using sensors::pcText;
using sensors::vFatal;

// Null whenever no timer is held; vStopTimer relies on it.
TIMER_INFO *s_pPollTimer = nullptr;
// Outlasts one bad reading: after a value at 0 s, an invalid one at 1 s and the withheld first one
// at 2 s, the next update comes at 3 s.
constexpr U32 ISTW_TIMEOUT_S = 4;
constexpr U32 ISPD_TIMEOUT_S = 2;
// The steps add up to zero, so even draws favour neither direction; the size has to match the % 10
// in T_SPEED_fSimulateSpeed.
constexpr float fSpeedIncrement[10] = {1.25f, 1.0f, 0.75f, 0.5f, 0.25f, -0.25f, -0.5f, -0.75f, -1.0f, -1.25f};
// The zero ends the list, as L_SEMA_WaitMultiple is given no count.
const SEMA kWaitList[] = {SEMA_MBOX_SPEED, SEMA_TIMER_SPEED, 0};

const MENU_LIMITS speedCalLimits[] = {{U_NONE, -20, 20, 1}};
const MENU_TEXT_TABLE kSpeedDomestic[] = {&SENSOR_mph_LC, &SENSOR_kts_LC};
// Runs parallel to the texts above: entry n is the unit stored when text n is chosen. The other
// pairs work the same way.
const U32 kSpeedDomesticValues[] = {U_MPH, U_KNOTS};
const MENU_TEXT_TABLE kSpeedOther[] = {&SENSOR_kph_LC, &SENSOR_mph_LC, &SENSOR_kts_LC};
const U32 kSpeedOtherValues[] = {U_KPH, U_MPH, U_KNOTS};
const MENU_TEXT_TABLE kDistanceDomestic[] = {&SENSOR_Statute_Miles, &SENSOR_Nautical_Miles};
const U32 kDistanceDomesticValues[] = {U_STAT_MILES, U_NAUT_MILES_FT};
const MENU_TEXT_TABLE kDistanceOther[] = {&SENSOR_M_Kilometers, &SENSOR_M_Nautical_Miles, &SENSOR_Ft_Statute_Miles,
                                          &SENSOR_Ft_Nautical_Miles};
const U32 kDistanceOtherValues[] = {U_KM, U_NAUT_MILES_M, U_STAT_MILES, U_NAUT_MILES_FT};

// Returns false when no state is stored, so callers must not use the state without checking.
bool bSystemState(U32 *pu32State) { return H_DATABASE_bFetchU32(FCID("CCST"), pu32State, nullptr, nullptr) != FALSE; }

// Runs once, for the first water speed to be shown; from then on T_SPEED_vPollSensor only updates
// ISTW, so the entry and its timeout must be created here.
void vHandleWaterSpeedDetected(float fSpeed) {
  U_MENU_bRegisterMainProgBarMenu(&SENSOR_Speed_Calibration, &Startup_Tab_Setup, MENU_SPEED_CALIBRATION, FCID("SCAS"),
                                  speedCalLimits, nullptr, nullptr, &SENSOR_Percent, M_ADVANCED);
  // The value stored is itself an id: BSTW points the data box to ISTW.
  H_DATABASE_bUpdateEverythingU32(FCID("BSTW"), FCID("ISTW"), P_NORMAL, D_FCID, SENSOR_Water_Speed, DB_TIMEOUT_NEVER);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), fSpeed, P_NORMAL, D_SPEED, nullptr, ISTW_TIMEOUT_S);
  s_bWaterSpeedDetected = TRUE;
}

// The stored value, or 0 stored as its default (the bits of 0 are the same
// for a float and a whole number).
DB_DATA_TYPE StoredOrZero(FOURCHARID id, DATA_TYPE eType) {
  DB_DATA_TYPE v{};
  v.u32Val = 0;
  const DB_ATTRIBUTES a{eType, nullptr, DB_TIMEOUT_NEVER};
  // v goes in as the default and comes back as the value in force.
  H_DATABASE_vReadOrSetDefault(id, &v, P_NORMAL, &a);
  return v;
}

// Opens the trip log on the first usable speed. That speed adds no distance, since the time mark
// is only set here; counting begins with the next poll's vAdvanceTripLog.
void vHandleSpeedDetected(float fSpeed) {
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  // The counts passed below have to match the table lengths: two units each here, three speeds and
  // four distances otherwise.
  if (bDomestic) {
    U_MENU_bRegisterMainSelectorMenu(&SENSOR_Units_Speed, &Startup_Tab_Setup, MENU_UNITS_SPEED, FCID("SUSP"), 2,
                                     kSpeedDomestic, kSpeedDomesticValues, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&SENSOR_Units_Distance, &Startup_Tab_Setup, MENU_UNITS_DISTANCE, FCID("SUDS"), 2,
                                     kDistanceDomestic, kDistanceDomesticValues, M_BASIC);
  } else {
    U_MENU_bRegisterMainSelectorMenu(&SENSOR_Units_Speed, &Startup_Tab_Setup, MENU_UNITS_SPEED, FCID("SUSP"), 3,
                                     kSpeedOther, kSpeedOtherValues, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(&SENSOR_Units_Distance, &Startup_Tab_Setup, MENU_UNITS_DISTANCE, FCID("SUDS"), 4,
                                     kDistanceOther, kDistanceOtherValues, M_BASIC);
  }
  U_MENU_bRegisterMainActionMenu(&SENSOR_Triplog_Reset, &Startup_Tab_Setup, MENU_RESET_TRIP_LOG, T_SPEED_vResetTripLog,
                                 TRUE, M_BASIC);
  // The database holds the address of the drawing function.
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("BTLX"), reinterpret_cast<void *>(&IBRF_vRenderTripLogInfoBox),
                                          P_NORMAL, D_POINTER, SENSOR_Triplog, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("BSPD"), FCID("ISPD"), P_NORMAL, D_FCID, SENSOR_Speed, DB_TIMEOUT_NEVER);
  // Stays FALSE when the fetch fails, which counts as not yet shown.
  BOOLEAN bShown = FALSE;
  H_DATABASE_bFetchBoolean(FCID("SFSP"), &bShown, nullptr, nullptr);
  // SFSP is set only if the box was really placed, so a failed attempt is not recorded as shown.
  // In point-of-sale mode the box is requested whatever SFSP says.
  if ((s_bPOS_mode || bShown != TRUE) && U_INFO_bDisplayInInfoBox(FCID("BSPD"), 4))
    H_DATABASE_bUpdateValueBoolean(FCID("SFSP"), TRUE, P_NORMAL);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  L_TIMER_GetElapsed(&s_nTicks);
  s_nExcessTicks = 0;
  H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), fSpeed, P_NORMAL, D_SPEED, nullptr, ISPD_TIMEOUT_S);
  // The totals carry on from the stored ones, so they must be read before the average is worked
  // out.
  s_fTimeLogDistance = StoredOrZero(FCID("STLD"), D_DISTANCE).fVal;
  s_u32TimeLogTime = StoredOrZero(FCID("STLT"), D_TIME).u32Val;
  // A new log has no time yet; this avoids dividing by zero.
  const float fAverage = s_u32TimeLogTime == 0 ? 0.0f : s_fTimeLogDistance / static_cast<float>(s_u32TimeLogTime);
  H_DATABASE_bUpdateEverythingFloat(FCID("ITLS"), fAverage, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  s_bSpeedDetected = TRUE;
}

void vAdvanceTripLog(float fSpeed) {
  const U32 e = L_TIMER_GetElapsed(&s_nTicks);
  // The elapsed time is in milliseconds: a speed of 5.0 over 1200 ms adds 6.0.
  s_fTimeLogDistance += fSpeed * 0.001f * static_cast<float>(e);
  s_nExcessTicks += e;
  if (s_nExcessTicks >= 1000) {
    // Carries whole seconds over. With 2300 ms gathered, 1300 / 1000 + 1 adds 2 seconds and 1300 %
    // 1000 leaves 300 ms.
    s_u32TimeLogTime += (s_nExcessTicks - 1000) / 1000 + 1;
    s_nExcessTicks = (s_nExcessTicks - 1000) % 1000;
  }
  H_DATABASE_bUpdateValueFloat(FCID("ISPD"), fSpeed, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("STLD"), s_fTimeLogDistance, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("STLT"), s_u32TimeLogTime, P_NORMAL);
  // The carried milliseconds count here, so 2 s and 300 ms divide as 2.3; otherwise the average
  // would jump as seconds roll over.
  const double dTime = static_cast<double>(s_u32TimeLogTime) + s_nExcessTicks * 0.001;
  // Stays zero until the first whole second has been counted.
  const double dAverage = s_u32TimeLogTime == 0 ? 0.0 : static_cast<double>(s_fTimeLogDistance) / dTime;
  H_DATABASE_bUpdateValueFloat(FCID("ITLS"), static_cast<float>(dAverage), P_NORMAL);
}

// Clearing the pointer makes a second call do nothing, so shutdown and reset may both come here.
void vStopTimer() {
  if (s_pPollTimer == nullptr) return;
  L_TIMER_Stop(s_pPollTimer);
  L_TIMER_Release(s_pPollTimer);
  s_pPollTimer = nullptr;
}

}  // namespace

void vResetState(void) {
  vStopTimer();
  s_s32SpeedCalibration = 0;
  s_fTimeLogDistance = 0;
  s_u32TimeLogTime = 0;
  s_bPOS_mode = s_bInlinetest_mode = s_bStateKnown = FALSE;
  s_bWaterSpeedDetected = s_bFirstPaddleWheelDetected = s_bSpeedDetected = FALSE;
  s_nTicks = 0;
  s_nExcessTicks = 0;
  fCurrentSpeedx10 = 4.0f;
}

// Takes one random step from the last value, so the simulated speed drifts instead of jumping
// about.
float T_SPEED_fSimulateSpeed(U32 uDraw) {
  fCurrentSpeedx10 += fSpeedIncrement[uDraw % 10];
  // Leaving the range at either end restarts at 4.0: 9.5 with draw 0 gives 10.75 and so 4.0.
  if (fCurrentSpeedx10 > 9.9f || fCurrentSpeedx10 < 4.0f) fCurrentSpeedx10 = 4.0f;
  return fCurrentSpeedx10;
}

}  // namespace speed

using namespace speed;

void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  // At start only what the settings task did not restore is filled.
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  H_DATABASE_bUpdateEverythingS32(FCID("SCAS"), 0, p, D_PERCENT, SENSOR_Speed_Calibration, DB_TIMEOUT_NEVER);
  static const UNIT_TYPE aDistance[] = {U_STAT_MILES, U_NAUT_MILES_FT};
  H_DATABASE_vCheckForValidUnits(FCID("SUDS"), aDistance, 2, U_STAT_MILES);
  H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), bDomestic ? U_STAT_MILES : U_KM, p, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  static const UNIT_TYPE aSpeed[] = {U_MPH, U_KNOTS};
  H_DATABASE_vCheckForValidUnits(FCID("SUSP"), aSpeed, 2, U_MPH);
  H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), bDomestic ? U_MPH : U_KPH, p, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SFSP"), FALSE, p, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The working totals are cleared along with the stored ones, because the next vAdvanceTripLog
// writes them back over the database.
void T_SPEED_vResetTripLog(void) {
  s_fTimeLogDistance = 0;
  H_DATABASE_bUpdateValueFloat(FCID("STLD"), 0, P_NORMAL);
  s_u32TimeLogTime = 0;
  H_DATABASE_bUpdateValueU32(FCID("STLT"), 0, P_NORMAL);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_SPEED_vPollSensor(void) {
  U32 u32State = 0;
  // During playback nothing is read or published, and the trip log stands still.
  if (bSystemState(&u32State) && u32State == STATE_PLAYBACK) return;
  float fSpeed = 0;
  BOOLEAN bValid = H_SPEED_bGetSpeed(&fSpeed);
  // A real reading wins; the simulation only fills in for a missing one.
  if (!bValid && s_bPOS_mode) {
    fSpeed = T_SPEED_fSimulateSpeed(static_cast<U32>(rand()));
    bValid = TRUE;
  }
  // The inline test skips the wait for a second reading.
  if (s_bInlinetest_mode) s_bFirstPaddleWheelDetected = TRUE;
  if (bValid) {
    // Calibration is a percentage: -10 turns 5.0 into 4.5.
    fSpeed *= 1.0f + static_cast<float>(s_s32SpeedCalibration) * 0.01f;
    if (s_bFirstPaddleWheelDetected) {
      if (!s_bWaterSpeedDetected)
        vHandleWaterSpeedDetected(fSpeed);
      else
        H_DATABASE_bUpdateValueFloat(FCID("ISTW"), fSpeed, P_NORMAL);
    } else {
      // The first reading after a gap covers an unknown time: not shown.
      s_bFirstPaddleWheelDetected = TRUE;
    }
  } else {
    // One invalid reading makes the next valid one a first reading again.
    s_bFirstPaddleWheelDetected = FALSE;
  }
  float fTripSpeed = 0;
  BOOLEAN bSogValid = FALSE;
  // The branch is empty because the fetch has already filled fTripSpeed. The calibration is not
  // applied to this speed.
  if (H_DATABASE_bFetchFloat(FCID("ISOG"), &fTripSpeed, &bSogValid, nullptr) && bSogValid) {
  } else if (bValid) {
    // Also taken for a first reading that was withheld from ISTW above.
    fTripSpeed = fSpeed;
  } else {
    // With neither speed the trip log is left alone, and s_nTicks keeps its old mark.
    return;
  }
  if (!s_bSpeedDetected)
    vHandleSpeedDetected(fTripSpeed);
  else
    vAdvanceTripLog(fTripSpeed);
}

// Ticks are dropped until the system state is known. The inline test is the exception: the tick
// itself settles the modes without waiting for CMD_ID_RUN_SYSTEM.
void T_SPEED_vHandleTick(void) {
  if (!s_bStateKnown) {
    U32 u32State = 0;
    if (!bSystemState(&u32State) || u32State != STATE_INLINE_TEST) return;
    s_bPOS_mode = FALSE;
    s_bInlinetest_mode = TRUE;
    s_bStateKnown = TRUE;
  }
  T_SPEED_vPollSensor();
}

// Each case ends in break, not return, because the message has to reach H_MEMORY_vDumpMail at the
// end; it must not be used after that.
void T_SPEED_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      vStopTimer();
      break;
    case CMD_ID_NEW_DATA: {
      const auto *p = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      if (p->FourCharId == FCID("SCAS")) s_s32SpeedCalibration = p->dbValue.s32Val;
      // Later state changes switch only the point-of-sale mode; the inline-test mode is settled
      // once.
      if (p->FourCharId == FCID("CCST")) s_bPOS_mode = p->dbValue.u32Val == STATE_POINT_OF_SALE ? TRUE : FALSE;
      break;
    }
    case CMD_ID_RESET_POS:
      T_SPEED_vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM: {
      U32 u32State = 0;
      // Skipped if a tick has already recognised the inline test.
      if (!s_bStateKnown && bSystemState(&u32State)) {
        s_bStateKnown = TRUE;
        s_bInlinetest_mode = u32State == STATE_INLINE_TEST ? TRUE : FALSE;
        s_bPOS_mode = u32State == STATE_POINT_OF_SALE ? TRUE : FALSE;
      }
      H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_SPEED, TRUE, FALSE, FALSE);
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_SPEED_vInit(void) {
  // Here a non-zero result means the entry already existed, the reverse of the registration below,
  // where zero is the failure.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TSPD"), M_SPEED, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Speed Task Maibox");
  // Comes before the fetch, so that SCAS has a value to read even when none was restored.
  T_SPEED_vSetDefaultSettings(FALSE);
  S32 s32Calibration = 0;
  s_s32SpeedCalibration = H_DATABASE_bFetchS32(FCID("SCAS"), &s32Calibration, nullptr, nullptr) ? s32Calibration : 0;
  if (!H_DATABASE_bRegisterForDataWithConditions(FCID("SCAS"), M_SPEED, TRUE, FALSE, FALSE))
    vFatal("T_SPEED: Database problem");
  H_SPEED_vInit();
  s_pPollTimer = L_TIMER_Allocate();
  // First signal after one second, then one each second. If no timer could be had, the task still
  // serves its mailbox but does not poll.
  if (s_pPollTimer != nullptr) L_TIMER_Start(s_pPollTimer, 1000, 1000, SEMA_TIMER_SPEED);
}

void T_SPEED_vMain(void) {
  // Has to come before T_SPEED_vInit, which loads the calibration and allocates the timer that a
  // reset would undo.
  speed::vResetState();
  T_SPEED_vInit();
  for (;;) {
    // One wake-up may stand for several messages, so the mailbox is emptied until it returns null.
    switch (L_SEMA_WaitMultiple(kWaitList)) {
      case SEMA_MBOX_SPEED:
        while (RTXCMSG *p = L_MBOX_Receive(M_SPEED)) T_SPEED_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
        break;
      case SEMA_TIMER_SPEED:
        T_SPEED_vHandleTick();
        break;
      default:
        break;
    }
  }
}
