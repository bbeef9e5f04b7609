// The alarm task (task 20, mailbox 20, published as 'TALR'): the unit's one
// keeper of alarms. Any task raises an alarm by sending an ALARM_SET_MESSAGE
// naming one of 80 priorities and withdraws it by an ALARM_CLEAR_MESSAGE; the
// task shows the most important one on the alarm layer, plays its tones, lets
// the keys acknowledge it and passes every acknowledgement to the peer units.
// It also runs the count-down timer and the NMEA 2000 alarm settings menus.
#pragma once

#include "graphics/g_bitmap.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "gfx_assets/g_icon.h"
#include "LSVC/l_svc.h"
#include "LSVC/l_timer.h"
#include "types.h"
#include "network/datatype.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

// The tone types of the tone task, as far as a request names them.
enum tag_TONE_SEQUENCE : U32;
typedef enum tag_TONE_SEQUENCE TONE_SEQUENCE;
struct tag_TONE_BURST;
typedef struct tag_TONE_BURST TONE_BURST;

// ---- Runtime objects of the alarm task ----------------------------------------
constexpr TASK T_ALARM_TASK = 20;
constexpr RESOURCE RES_ALARMLIST = 13;
constexpr RESOURCE RES_ALARM = 84;
constexpr U16 ALARM_GMSG_PORT = 50752;
constexpr U32 GMSG_ID_ALARM_RECEIVE_DATA = 0x190001;

// The slot of an alarm and its rank: 0 is the most important.
enum ALARM_PRIORITY : S32 {
  MOST_SERIOUS_ALARM = 0,
  HARDWARE_FAULT_ALARM,
  SOFTWARE_FAULT_ALARM,
  DEPTH_ALARM,
  REMOTE_DEPTH_ALARM,
  LOW_BATTERY_ALARM,
  SHALLOW_WATER_DEPTH_ALARM,
  DEEP_WATER_DEPTH_ALARM,
  SHALLOW_WATER_DEPTH2_ALARM,
  DEEP_WATER_DEPTH2_ALARM,
  DOWNRIGGER_DEPTH_ALARM,
  MAINTENANCE_ALARM1,
  MAINTENANCE_ALARM2,
  SPEED_ALARM,
  REMOTE_SPEED_ALARM,
  RETRACTION_ALARM,
  DEPLOYMENT_ALARM,
  FTC_MINDEPTH_ALARM,
  STARTUP_UI_ALARM,
  DHCP_ERROR_ALARM,
  IP_ADDRESS_CONFLICT_ALARM,
  MAC_ADDRESS_CONFLICT_ALARM,
  IP_SETUP_ERROR_ALARM,
  ETHERNET_CONNECTION_FAULT_ALARM,
  FATAL_ETHERNET_ERROR_ALARM,
  NAV_OFF_COURSE_ALARM,
  NAV_KR_OFFCOURSE_ALARM,
  NAV_PAST_WAYPOINT_ALARM,
  NAV_ARRIVAL_ALARM,
  NAV_KR_ARRIVAL_ALARM,
  NAV_DRIFT_ALARM,
  NAV_UI_ALARM,
  GATEWAY_UI_ALARM,
  DATASOURCE_ALARM_ENGINE,
  DATASOURCE_ALARM_TANK,
  DATASOURCE_ALARM_SPEED,
  DATASOURCE_ALARM_DEPTH,
  DATASOURCE_ALARM_ATTITUDE,
  DATASOURCE_ALARM_HEADING,
  DATASOURCE_ALARM_TEMP_AIR,
  DATASOURCE_ALARM_TEMP_WATER,
  DATASOURCE_ALARM_HUMIDITY,
  DATASOURCE_ALARM_PRESSURE,
  DATASOURCE_ALARM_WIND,
  DATASOURCE_ALARM_ENGINE2,
  DATASOURCE_ALARM_TANK2,
  AIS_CPA_ALARM,
  SEA_TEMPERATURE_HIGH_ALARM,
  SEA_TEMPERATURE_LOW_ALARM,
  AIR_TEMPERATURE_HIGH_ALARM,
  AIR_TEMPERATURE_LOW_ALARM,
  BAROMETER_FAILURE_ALARM,
  ATMOSPHERIC_PRESSURE_RISING_ALARM,
  ATMOSPHERIC_PRESSURE_FALLING_ALARM,
  TOTAL_FUEL_ALARM,
  CHECK_ENGINE_ALARM,
  ENGINE_OVER_TEMP_ALARM,
  ENGINE_LOW_OIL_PRESSURE_ALARM,
  ENGINE_LOW_OIL_VALUE_ALARM,
  ENGINE_LOW_FUEL_PRESSURE_ALARM,
  ENGINE_LOW_SYSTEM_VOLTAGE_ALARM,
  ENGINE_LOW_COOLANT_LEVEL_ALARM,
  ENGINE_WATER_FLOW_ALARM,
  ENGINE_CHARGE_INDICATOR_ALARM,
  SKYRELAY_ALARM_HARDWARE_FAILURE,
  SKYRELAY_ALARM_CHECK_ANTENNA,
  SKYRELAY_ALARM_NVN_CLEAR_SUCCESS,
  SKYRELAY_ALARM_NVN_CLEAR_FAILURE,
  BAROMETER_BATTERY_LOW_ALARM,
  AUX_WATER_TEMPERATURE_ALARM,
  WATER_TEMPERATURE_ALARM,
  REMOTE_AUX_WATER_TEMPERATURE_ALARM,
  REMOTE_WATER_TEMPERATURE_ALARM,
  HEADING_LOST_ALARM,
  WATER_TEMP_LOST,
  ACCESSORY_LOST_ALARM,
  TIMER_ALARM,
  VOLTAGE_LOW_WARNING,
  VOLTAGE_HIGH_WARNING,
  LEAST_IMPORTANT_ALARM,
  NUMBER_OF_SUPPORTED_ALARMS
};
static_assert(SPEED_ALARM == 13 && DATASOURCE_ALARM_ENGINE == 33 && DATASOURCE_ALARM_TANK2 == 45 && TIMER_ALARM == 76 &&
                  NUMBER_OF_SUPPORTED_ALARMS == 80,
              "the priorities are fixed numbers shared with the peers");

// No alarm shown.
constexpr S32 NO_ALARM_SHOWN = -1;

typedef void ALARM_CALLBACK(void);

// Commands 58 (plain) and 59 (extended: two choices) to 'TALR'. The alarm task
// keeps the message while the alarm is held; everything it points to belongs
// to the sender and must outlive the alarm.
typedef struct tag_ALARM_SET_MESSAGE {
  GENERIC_MESSAGE header;
  ALARM_PRIORITY Priority;  // 0..79
  BOOLEAN bExtended;        // set by the alarm task
  const ICON *pLeftIcon;
  const ICON *pRightIcon;
  const char *pMessageString;  // NULL draws nothing
  const char *pLeftChoice;
  const char *pRightChoice;
  ALARM_CALLBACK *pFunctionCbLeftKeyAction;
  ALARM_CALLBACK *pFunctionCbRightKeyAction;
  TONE_SEQUENCE InitialToneID;
  const TONE_BURST *pInitialCustomTone;
  TONE_SEQUENCE ReminderToneID;
  const TONE_BURST *pReminderCustomTone;
  ALARM_CALLBACK *pFunctionAlarmCancel;  // the alarm was dismissed or replaced
} ALARM_SET_MESSAGE;

// Command 60 to 'TALR': withdraws the alarm of that priority.
typedef struct tag_ALARM_CLEAR_MESSAGE {
  GENERIC_MESSAGE header;
  ALARM_PRIORITY Priority;
} ALARM_CLEAR_MESSAGE;

// Between units: a cleared (activate 0) alarm priority.
typedef struct tag_NETWORK_ALARM_MESSAGE {
  U32 activate;
  U32 priority;
} NETWORK_ALARM_MESSAGE;

// Its descriptor: a structure of two unsigned 32-bit members.
extern const G_DATA_TYPE DT_NETWORK_ALARM_MESSAGE;

// ---- Task entry and its steps (the steps are also driven by tests) ------------

void T_ALARM_vMain(void);
// Everything before the loop: 'TALR', 'TTON', the timer menu, the reminder
// timer, the subscriptions, the timer value.
void T_ALARM_vInit(void);
// Sets up the network mailbox once the unit's address is ready.
void T_ALARM_SetupNetworkInterface(void);
// Handles one received message and disposes of it unless it is kept.
void T_ALARM_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Takes and handles every message waiting in mailbox 20.
void T_ALARM_vServeMailbox(void);
// The reminder tone is due (semaphore 66).
void T_ALARM_vHandleReminder(void);
// Semaphore 119: clears every alarm without telling anybody.
void T_ALARM_vHandleClearAllAlarms(void);
// Forgets every alarm, the network and the timer state, as at process start.
void T_ALARM_vResetState(void);

// The alarm shown (NO_ALARM_SHOWN for none) and the number held; for the
// drawing code of other tasks and for tests.
S32 T_ALARM_s32AlarmShown(void);
U32 T_ALARM_u32ActiveAlarms(void);

// The alarm layer's draw function (view task's thread).
void T_ALARM_vDrawCurrentAlarm(BITMAP *pBmp, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Network ---------------------------------------------------------------------

struct tag_GMSG_INFO;
// Handler of GMSG_ID_ALARM_RECEIVE_DATA: a peer cleared an alarm.
BOOLEAN T_ALARM_bHandleDataRecieve(MBOX Mailbox, struct tag_GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
// Sends {bActivate, u32Priority} to every peer.
BOOLEAN T_ALARM_bSendToNetworkDestinations(BOOLEAN bActivate, U32 u32Priority);

// ---- Count-down timer --------------------------------------------------------------

typedef enum tag_TIMER_ITEM : U8 {
  ITEM_SAVE_AND_CLOSE = 0,
  ITEM_SAVE_AND_START = 1,
  ITEM_TIME = 2,
  ITEM_HOURS = 3,
  ITEM_MINUTES = 4,
  ITEM_SECONDS = 5,
  ITEM_NUM_OF_ITEMS = 6,
} TIMER_ITEM;

// Menu actions (menu task's thread).
void T_ALARM_vInitTimer(void);
void T_ALARM_vStartTimer(void);
void T_ALARM_vClearTimer(void);
// Once a second, from the info task.
void T_ALARM_vCheckTimer(void);
// TRUE when the millisecond count u32Now has left the interval from u32Start to
// u32End, which may wrap past 2^32.
BOOLEAN T_ALARM_bTimerRunOut(U32 u32Now, U32 u32Start, U32 u32End);
// TRUE raises the timer alarm, FALSE withdraws it.
void T_ALARM_vPostTimerAlarm(BOOLEAN bAlarmState);
// The editor's and the question's keys (alarm task's thread).
BOOLEAN T_ALARM_bHandleTimerKey(MSG_KEY_CHANGE *pMsg);
// The layers' draw functions (view task's thread).
void T_ALARM_vDrawTimer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_ALARM_vDrawTimerWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// A snapshot of the timer's state, for tests and diagnostics.
typedef struct tag_ALARM_TIMER_STATE {
  U32 u32Value;
  U32 u32Hours;
  U32 u32Minutes;
  U32 u32Seconds;
  U32 u32ValueOld;
  TIMER_ITEM highlight;
  BOOLEAN bDisplayed;
  BOOLEAN bExitWarning;
  BOOLEAN bLaunched;
  BOOLEAN bToConfirm;
  U32 u32Start;
  U32 u32Exceed;
  U8 u8ConfirmTimer;
} ALARM_TIMER_STATE;
ALARM_TIMER_STATE T_ALARM_sTimerState(void);
// Sets the timer value (and its parts) as 'STAW' does at start.
void T_ALARM_vSetTimerValue(U32 u32Seconds);
// Forgets the timer's state, as at process start.
void T_ALARM_vResetTimer(void);

// ---- NMEA 2000 alarm settings ------------------------------------------------------

// Registers or withdraws the NMEA 2000 alarm menus by 'SNID' and 'CCST'.
void T_ALARM_vRegisterMenu(void);
// Writes the defaults of every alarm setting.
void T_ALARM_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// TRUE while the NMEA 2000 alarm menus are registered.
BOOLEAN T_ALARM_bMenusRegistered(void);
// Forgets the registration, as at process start.
void T_ALARM_vResetMenuState(void);
