// The battery monitor: turns the sonar front-end's supply reading into volts,
// warns of a too-high input, raises the user's low-battery alarm and powers
// the unit down when the supply stays below 8 V.
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "settings/u_shutdown.h"
#include "t_battery_private.h"
#include "texts/text_tables.h"
#include "u_sensor_common.h"
#include "tone/t_tone.h"

namespace battery {

U32 s_u32AdcTimeOut = 0;
float s_fLowVoltageAlarmSetpoint = 8.0f;
// The two alarm flags hold back repeats of a message already sent; s_bWaitingForShutdown, once
// set, also ends the handling loop in T_BATTERY_vMain.
BOOLEAN s_bBatAlarmActive = FALSE, s_bWaitingForShutdown = FALSE, bBatHighWarningActive = FALSE;
U8 u8BattVoltShutdown = 0;

namespace {

using sensors::bMailbox;
using sensors::pcText;
using sensors::vFatal;

constexpr float ALARM_OFF_VOLTS = 8.0f;
constexpr float SHUTDOWN_VOLTS = 8.0f;
constexpr float HIGH_VOLTS = 18.0f;
constexpr U8 LOW_READINGS_TO_SHUT_DOWN = 2;
// The lowest limit equals ALARM_OFF_VOLTS, so the bottom of the slider turns the alarm off; change
// both together.
const MENU_LIMITS alowBattLimits[] = {{U_NONE, 8.0f, 13.5f, 0.5f}};

// Clearing the flag lets the next reading at or below the new setpoint raise the alarm again. When
// the new setpoint switches the alarm off, one already raised is withdrawn too, since later
// readings skip the low-voltage check.
void vSetpoint(float fVolts) {
  s_fLowVoltageAlarmSetpoint = fVolts;
  s_bBatAlarmActive = FALSE;
  if (fVolts <= ALARM_OFF_VOLTS) T_BATTERY_vClearBatteryAlarm(LOW_BATTERY_ALARM);
}

void vReading(U32 u32Raw) {
  const float fVolts = T_BATTERY_fCalcVoltagefromRawAdcValue(u32Raw);
  T_BATTERY_vVoltageLevelShutdown(fVolts);
  T_BATTERY_vCheckForBatteryAlarms(fVolts, s_fLowVoltageAlarmSetpoint);
  // Doubled so that the voltage outlives a late reading: 5 becomes 10. An unset 0 becomes 1.
  const U32 u32TimeOut = s_u32AdcTimeOut == 0 ? 1 : 2 * s_u32AdcTimeOut;
  H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), fVolts, P_NORMAL, D_VOLTAGE, SENSOR_Voltage, u32TimeOut);
}

}  // namespace

// Must run before T_BATTERY_vInit, which fills in the time-out and the setpoint that this wipes.
void vResetState(void) {
  s_u32AdcTimeOut = 0;
  s_fLowVoltageAlarmSetpoint = ALARM_OFF_VOLTS;
  s_bBatAlarmActive = s_bWaitingForShutdown = bBatHighWarningActive = FALSE;
  u8BattVoltShutdown = 0;
}

}  // namespace battery

using namespace battery;

// Integer steps come first: the low six bits are dropped and the result is cut to whole hundredths
// of a volt. Raw 16000 gives 250, then 109398 / 100 = 1093, so 10.93 V; raw 0 gives 0.43 V.
float T_BATTERY_fCalcVoltagefromRawAdcValue(U32 u32RawAdcValue) {
  const U32 u32Hundredths = ((u32RawAdcValue / 64) * 420 + 4398) / 100;
  return static_cast<float>(u32Hundredths) * 0.01f;
}

// Acts on the second low reading in a row: 7.9, 8.0, 7.9 does nothing, while 7.9, 7.8 sends the
// shutdown command.
void T_BATTERY_vVoltageLevelShutdown(float fVoltage) {
  if (fVoltage >= SHUTDOWN_VOLTS) {
    u8BattVoltShutdown = 0;
    return;
  }
  // Stops at 255, because wrapping to 0 would restart the count while the mailbox is still
  // missing.
  if (u8BattVoltShutdown < 255) ++u8BattVoltShutdown;
  MBOX mbox = 0;
  // With no 'TKBD' mailbox yet, the count stands and the next low reading tries again.
  if (u8BattVoltShutdown < LOW_READINGS_TO_SHUT_DOWN || s_bWaitingForShutdown || !bMailbox(FCID("TKBD"), &mbox)) return;
  log_me("battery: %.2f V, the supply stays too low: powering down", static_cast<double>(fVoltage));
  auto *p = static_cast<MSG_SHUTDOWN *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SHUTDOWN)));
  p->msg.Cmd = CMD_ID_SHUTDOWN;
  L_MBOX_Send(mbox, &p->msg.msghdr, NORMAL_PRIORITY, 0);
  s_bWaitingForShutdown = TRUE;
}

void T_BATTERY_vCheckForBatteryAlarms(float fVoltage, float fSetpoint) {
  if (fVoltage >= HIGH_VOLTS && !bBatHighWarningActive) {
    T_BATTERY_vSetBatteryAlarm(VOLTAGE_HIGH_WARNING);
    bBatHighWarningActive = TRUE;
  } else if (fVoltage < HIGH_VOLTS && bBatHighWarningActive) {
    T_BATTERY_vClearBatteryAlarm(VOLTAGE_HIGH_WARNING);
    bBatHighWarningActive = FALSE;
  }
  if (fSetpoint <= ALARM_OFF_VOLTS) return;
  // With a setpoint of 11.5, readings of 11.6, 11.4 and 11.3 raise one alarm, at 11.4; 11.7
  // re-arms it and a later 11.5 raises another.
  if (fVoltage <= fSetpoint && !s_bBatAlarmActive) {
    T_BATTERY_vSetBatteryAlarm(LOW_BATTERY_ALARM);
    s_bBatAlarmActive = TRUE;
  } else if (fVoltage > fSetpoint) {
    // The alarm on the screen stays until the user cancels it.
    s_bBatAlarmActive = FALSE;
  }
}

// Any priority but LOW_BATTERY_ALARM gets the high-input text and tone. Without a 'TALR' mailbox
// nothing is sent.
void T_BATTERY_vSetBatteryAlarm(ALARM_PRIORITY ePriority) {
  MBOX mbox = 0;
  if (!bMailbox(FCID("TALR"), &mbox)) return;
  const bool bLow = ePriority == LOW_BATTERY_ALARM;
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = ePriority;
  p->pMessageString = pcText(bLow ? SENSOR_Low_Voltage : SENSOR_Input_Voltage_High);
  p->InitialToneID = bLow ? TONE_GENERAL_ALERT : TONE_USE_CUSTOM;
  log_me("battery: alarm %d raised: %s", static_cast<int>(ePriority), p->pMessageString);
  L_MBOX_Send(mbox, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

void T_BATTERY_vClearBatteryAlarm(ALARM_PRIORITY ePriority) {
  MBOX mbox = 0;
  if (!bMailbox(FCID("TALR"), &mbox)) return;
  auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  p->header.Cmd = CMD_ID_CLEAR_ALARM;
  p->Priority = ePriority;
  L_MBOX_Send(mbox, &p->header.msghdr, NORMAL_PRIORITY, 0);
}

// Every command ends at the release below, so a case must break, not return, or its block is lost
// to the pool.
void T_BATTERY_vHandleNewData(GENERIC_MESSAGE *pMsg) {
  switch (pMsg->Cmd) {
    case CMD_ID_RUN_SYSTEM:
      U_MENU_bRegisterMainSliderMenu(&SENSOR_Low_Battery_Alarm, &Startup_Tab_Alarms, MENU_LOW_BATT_ALARM,
                                     FCID("SLBV"), alowBattLimits, &SENSOR_Off, nullptr, &SENSOR_V, M_BASIC);
      break;
    case CMD_ID_RESET_POS:
      // Only the database is written here; the setpoint in use changes when 'SLBV' arrives as new
      // data and reaches vSetpoint.
      H_DATABASE_bUpdateValueFloat(FCID("SLBV"), ALARM_OFF_VOLTS, P_NORMAL);
      break;
    case CMD_ID_NEW_DATA: {
      const auto *p = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      if (p->FourCharId == FCID("SLBV")) {
        vSetpoint(p->dbValue.fVal);
      } else if (p->FourCharId == FCID("AD05")) {
        if (!p->bValid) {
          // A front-end that stops reporting is no reason to reset the unit:
          // the monitor waits for the next reading, counting afresh.
          log_me("battery: the supply reading is lost; waiting for the next one");
          u8BattVoltShutdown = 0;
        } else {
          vReading(p->dbValue.u32Val);
        }
      }
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

void T_BATTERY_vInit(void) {
  s_bWaitingForShutdown = FALSE;
  if (H_DATABASE_bUpdateEverythingU32(FCID("TBAT"), M_BATTERY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Battery Task Maibox");
  H_DATABASE_bRegisterForDataWithConditions(FCID("AD05"), M_BATTERY, TRUE, TRUE, TRUE);
  // Start-up is held until a first reading can be fetched, because its attributes supply the
  // time-out.
  DB_ATTRIBUTES a{};
  U32 u = 0;
  while (!H_DATABASE_bFetchU32(FCID("AD05"), &u, nullptr, &a)) L_CLOCK_Sleep(1);
  // 'AD05' never expires: doubled in 32 bits, neither does the voltage (a
  // time-out of 1 s would blank it between slow pings).
  s_u32AdcTimeOut = a.u32TimeOut;
  DB_DATA_TYPE v{};
  v.fVal = ALARM_OFF_VOLTS;
  const DB_ATTRIBUTES aSetpoint{D_VOLTAGE, SENSOR_Low_Voltage, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(FCID("SLBV"), &v, P_NORMAL, &aSetpoint);
  s_fLowVoltageAlarmSetpoint = v.fVal;
  DB_DATA_TYPE box{};
  box.u32Val = FCID("IVLT");
  const DB_ATTRIBUTES aBox{D_FCID, SENSOR_Voltage, DB_TIMEOUT_NEVER};
  H_DATABASE_vReadOrSetDefault(FCID("BVLT"), &box, P_NORMAL, &aBox);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SLBV"), M_BATTERY, TRUE, TRUE, TRUE);
  // T_BATTERY_vSetBatteryAlarm drops an alarm when 'TALR' is missing, so no mail is handled before
  // that mailbox exists.
  MBOX mbox = 0;
  while (!bMailbox(FCID("TALR"), &mbox)) L_CLOCK_Sleep(1);
}

void T_BATTERY_vMain(void) {
  battery::vResetState();
  T_BATTERY_vInit();
  // The flag is tested only once the mailbox is empty, so mail queued behind the deciding reading
  // is still handled.
  while (!s_bWaitingForShutdown) {
    L_SEMA_Wait(SEMA_MBOX_BATT);
    while (RTXCMSG *p = L_MBOX_Receive(M_BATTERY)) T_BATTERY_vHandleNewData(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
  // The keyboard task powers the unit down; mail is only released meanwhile.
  for (;;) {
    // H_MEMORY_vDumpMail also acknowledges messages whose sender waits, so no task is left hanging
    // on this one.
    L_SEMA_Wait(SEMA_MBOX_BATT);
    while (RTXCMSG *p = L_MBOX_Receive(M_BATTERY)) H_MEMORY_vDumpMail(p);
  }
}
