// The unit's own accessories on the external GPS port: the handheld remote's
// dongle (its messages to and from the remote task, mailbox 71) and the GPS
// with heading sensor (the compass requests to the NMEA task).
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

// ---- Handheld remote: messages of commands 138 (to 'TBTR') and 139 (to 'TNME') ----

typedef enum tag_REMOTE_MSG_TYPE : U32 {
  BLUETOOTH_TYPE_NONE = 0,
  BLUETOOTH_TYPE_BUTTON = 1,
  BLUETOOTH_TYPE_STATUS = 2,
  BLUETOOTH_TYPE_ACK = 3,
  BLUETOOTH_TYPE_HEARTBEAT = 4,
  BLUETOOTH_TYPE_HELLO = 5,
  BLUETOOTH_TYPE_SET_MODE = 6,
  BLUETOOTH_TYPE_BAUDRATE = 7,
  BLUETOOTH_TYPE_POLLINGRATE = 8,
  BLUETOOTH_TYPE_CHECKSUM = 9,
} REMOTE_MSG_TYPE;

typedef enum tag_REMOTE_KEY : U32 {
  REMOTE_KEY_MARK = 0,
  REMOTE_KEY_MINUS = 1,
  REMOTE_KEY_PLUS = 2,
  REMOTE_KEY_MENU = 3,
  REMOTE_KEY_DATA_BOX = 4,
  REMOTE_KEY_VIEW1 = 5,
  REMOTE_KEY_VIEW2 = 6,
} REMOTE_KEY;

typedef enum tag_REMOTE_KEY_STATE : U32 { REMOTE_KEY_RELEASE = 0, REMOTE_KEY_PRESS = 1 } REMOTE_KEY_STATE;

typedef enum tag_REMOTE_STATUS_TYPE : U32 {
  REMOTE_STATUS_TYPE_NONE = 0,
  REMOTE_STATUS_TYPE_OP_MODE = 1,
  REMOTE_STATUS_TYPE_BATTERY = 2,
  REMOTE_STATUS_TYPE_ID_PAIRED = 3,
  REMOTE_STATUS_TYPE_DONGLE_VERSION = 4,
  REMOTE_STATUS_TYPE_REMOTE_VERSION = 5,
  REMOTE_STATUS_TYPE_DONGLE_SERIAL = 6,
  REMOTE_STATUS_TYPE_REMOTE_SERIAL = 7,
} REMOTE_STATUS_TYPE;

typedef struct tag_MSG_BLUETOOTH_REMOTE_BUTTON {
  GENERIC_MESSAGE Header;
  REMOTE_MSG_TYPE eMsgtype;
  REMOTE_KEY eRemoteKey;  // as the dongle numbers it: button code - 0x39, 1 (MARK, 0x3A) to 7
  REMOTE_KEY_STATE eRemoteKeyState;
  U32 u32Timestamp;  // ms
} MSG_BLUETOOTH_REMOTE_BUTTON;

typedef struct tag_MSG_BLUETOOTH_REMOTE_STATUS {
  GENERIC_MESSAGE Header;
  REMOTE_MSG_TYPE eMsgtype;
  REMOTE_STATUS_TYPE eStatusType;
  U8 au8Status[8];
} MSG_BLUETOOTH_REMOTE_STATUS;

typedef struct tag_MSG_BLUETOOTH_REMOTE_GENERIC {
  GENERIC_MESSAGE Header;
  REMOTE_MSG_TYPE eMsgtype;
  U8 u8Value;
} MSG_BLUETOOTH_REMOTE_GENERIC;

// ---- GPS with heading sensor: requests to the NMEA task (commands 81 to 85) ----

typedef enum tag_COMPASS_MSG_TYPE : U32 { HDG_MSG = 1, PNR_MSG = 2 } COMPASS_MSG_TYPE;
typedef enum tag_COMPASS_MODE : U32 {
  COMPASS_TEST_MODE = 1,
  COMPASS_NORMAL_MODE = 2,
  COMPASS_DIAG_MODE = 3,
  COMPASS_ALL_MSG_MODE = 4,
} COMPASS_MODE;
typedef enum tag_COMPASS_BAUD : U32 {
  COMPASS_BAUD_4800 = 4800,
  COMPASS_BAUD_9600 = 9600,
  COMPASS_BAUD_38400 = 38400,
} COMPASS_BAUD;
typedef enum tag_COMPASS_TEST : U32 {
  TEST_SEND_VERSION = 1,
  TEST_RUN_ZERO_TILT_CAL = 2,
  TEST_RUN_HARD_IRON_CAL = 3,
  TEST_STOP_HARD_IRON_CAL = 4,
  TEST_SEND_CAL_DATA = 5,
} COMPASS_TEST;

typedef struct tag_COMPASS_MSG {
  GENERIC_MESSAGE Header;
  S32 s32CompassCmd;
} COMPASS_MSG;

// Each posts its request to mailbox 19 and returns the send result.
BOOLEAN T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eMsg, S32 rateInHz);
BOOLEAN T_NMEA_vSetCompassBaudRate(S32 baud);
BOOLEAN T_NMEA_vRunCompassTest(S32 eTest);
BOOLEAN T_NMEA_vSetCompassMode(S32 eMode);

// The actions of the "Compass Calibration Start" / "Stop" menu item.
void T_NMEA_vCompassCalibrationStart(void);
void T_NMEA_vCompassCalibrationStop(void);
