// The water-temperature task's channels, state and steps, for its tests, its
// network side and its benchmark.
#pragma once

#include "LSVC/l_svc.h"
#include "alarm/t_alarm.h"
#include "database/h_database.h"
#include "network/gmsg.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "types.h"

typedef enum {
  SENSOR_TRANSDUCER = 0,
  SENSOR_PADDLEWHEEL = 1,
  SENSOR_REMOTE_TRANSDUCER = 2,
  SENSOR_REMOTE_PADDLEWHEEL = 3,
  SENSOR_TEMP1 = 4,
  SENSOR_TEMP2 = 5,
  SENSOR_TEMP3 = 6,
  SENSOR_TEMP4 = 7,
  NUMBER_OF_SENSORS = 8
} TEMP_SENSOR_INDEX;

typedef enum {
  INITIAL_STATE = 0,
  WAITING_TO_EXCEED_SP = 1,
  WAITING_TO_DROP_BELOW_SP = 2,
  WAITING_TO_EXCEED_SP_PLUS_HYST = 3,
  WAITING_TO_DROP_BELOW_SP_LESS_HYST = 4
} TEMP_ALARM_STATE;

typedef struct tag_TEMP_SENSOR_CONTROL {
  U32 u32Source;
  BOOLEAN bSensorFound;
  BOOLEAN bMenusUp;
  BOOLEAN bAlarmEnabled;
  U8 u8SensorType;
  U32 u32RawCounts;
  UNIT_TYPE eUnits;
  FOURCHARID fcidInfoItem;
  FOURCHARID fcidAlarmItem;
  FOURCHARID fcidCalibrationItem;  // 0: none
  float fTemperature;              // degrees Celsius
  float fAlarmSetpoint;            // degrees Celsius; below 0.1 off
  float fCalibration;              // display degrees
  float fAlarmHysteresis;
  float fAlarmWindow;
  const char *const *pString;
  U32 u32AdcTimeOut;
  U16 u16SimPosition;
  TEMP_ALARM_STATE eTempAlarmState;
  U32 u32NetworkSource;  // all ones: none
  U32 u32LocalSource;    // 0 or 1: this unit's sensor; all ones otherwise
  BOOLEAN bNetworkSensor;
} TEMP_SENSOR_CONTROL;

// Bodies of the temperature service (TCP 50624).
typedef struct tag_tempRequestDataType {
  U32 registerFlag;
  U32 u32UserData;
} tempRequestDataType;
typedef struct tag_tempNetworkDataType {
  U32 u32UserData;
  float fTempCelsius;
} tempNetworkDataType;

constexpr U16 SERVICE_PORT_TEMP = 50624;
constexpr GMSG_ID_TYPE GMSG_ID_TEMP_REQUEST = 0x170001u;
constexpr GMSG_ID_TYPE GMSG_ID_TEMP_DATA = 0x170002u;
extern const G_DATA_TYPE DT_TEMP_REQUEST_DATA;
extern const G_DATA_TYPE DT_TEMP_NETWORK_DATA;
extern const GMSG_MAP_INFO s_TEMP_MsgMapInfo[4];

BOOLEAN T_TEMP_bHandleNewDataRequest(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_TEMP_bHandleDataRecieve(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_TEMP_bHandleNiceMessageAboutSomethingInThePast(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1,
                                                          void *pvParam2);
BOOLEAN T_TEMP_bSendToNetworkDestinations(U32 u32Source);
BOOLEAN T_TEMP_bRegisterForNetworkData(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg);
void T_TEMP_vUnregisterForNetworkData(U32 u32UserData);
void T_TEMP_vUnregisterForAllNetworkData(void);
BOOLEAN T_TEMP_bHandlePeerDisconnect(const MSG_GMSG_DISCONNECT *pMsg, BOOLEAN bCauseServerMonitorTimeout);
void T_TEMP_SetupNetworkInterface(void);

void T_TEMP_vInit(void);
// The network side's steps of the task's start and of its new-data handling.
void T_TEMP_vStartNetwork(void);
void T_TEMP_vStartNetworkChannels(void);
void T_TEMP_vHandleNetworkData(FOURCHARID id, U32 u32Value);
void T_TEMP_vUpdateNetworkTempMenus(U32 u32NetworkTempCount, BOOLEAN bInit);
void T_TEMP_vSetNetworkSource(TEMP_SENSOR_INDEX eSensor, U32 u32NetworkTempSource);
// Called by the alarm task when the user cancels a temperature alarm: they
// tell the linked unit.
void vTemperatureAlarmCancelled(void);
void vAuxTemperatureAlarmCancelled(void);
void vRemoteTemperatureAlarmCancelled(void);
void vRemoteAuxTemperatureAlarmCancelled(void);
void T_TEMP_vHandleMessage(GENERIC_MESSAGE *pMsg);

namespace temp {

constexpr U32 LOOKUP_ENTRIES = 1024;
constexpr U32 NETWORK_CHANNELS = 4;

extern TEMP_SENSOR_CONTROL s_asSensor[NUMBER_OF_SENSORS];
extern BOOLEAN s_bPOS, s_bStartDelayComplete, s_bNetworkMode, s_bShutDown;
extern U64 s_u64StartMs;  // the unit clock at the task's start
extern U32 s_u32MenuInits;

// The curve's entry of a 10-bit count (0 to 1023).
float fLookupEntry(U32 u32Count);
// Temperature of a raw converter item (the word shifted left by 6) with the
// channel's offset; FALSE when the word lies beyond the curve.
BOOLEAN bCalculateTemperature(TEMP_SENSOR_CONTROL *p, U32 u32Raw);
void vUpdateDatabaseNormal(TEMP_SENSOR_CONTROL *p);
void vCheckForTemperatureAlarm(TEMP_SENSOR_CONTROL *p);
void vUpdateAlarmHysteresis(TEMP_SENSOR_CONTROL *p);
float fClipCalibration(float f);
void vUpdateUnits(U32 u32Units);
TEMP_SENSOR_CONTROL *psGetPrimaryTransducer(void);
void vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// One raw item of the point-of-sale simulation, advancing its position.
U32 u32SimulateAdcRead(TEMP_SENSOR_CONTROL *p);
// The eight channels as at start (no store reads).
void vSetupChannels(void);
void vClearTemperatureAlarm(const TEMP_SENSOR_CONTROL *p);
void vSetAlarmFromItem(TEMP_SENSOR_CONTROL *p);
// A GATEWAY_DATA_IDS kind with the data byte 1 to the gateway link task.
void vSendToLink(U32 u32Type);

// Back to the state of a fresh start, network tables included.
void vResetState(void);
void vResetNetwork(void);

// The network sends (bWait: the registration send that waits for its result)
// and disconnection; tests record them.
extern BOOLEAN (*g_pfnNetSend)(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType,
                               void *pData);
extern BOOLEAN (*g_pfnNetDisconnect)(GMSG_ADDRESS *pPeer);
// The unit has an address (the Ethernet task's answer); tests answer for it.
extern BOOLEAN (*g_pfnNetAddressReady)(void);
void vSetupNetworkTables(void);
void *pvNetworkDestinations(void);
BOOLEAN bUsingNetworkServer(U32 u32Index);
U32 u32SendErrorCount(void);

}  // namespace temp
