// The accessory bus and gateway link: the barometer task, the accessory
// manager, the accessory bus task and the two gateway link tasks, named by
// the task table.
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

void T_BAROMETER_vMain(void);
void T_ACC_vMain(void);
void T_ACC_COMM_vMain(void);
void T_GATEWAY_vMain(void);
void T_GATEWAY_NAV_vMain(void);

// ---- The accessory manager and its drivers ---------------------------------
// A driver that serves bus address NN publishes its mailbox under 'XXNN'; the
// manager tells it when its accessory comes or goes (CMD_ID_UNIT_FOUND) and
// when the accessory's attention word is set (CMD_ID_ATTENTION), and keeps
// 'ACNN' TRUE while the accessory is online with its driver.

constexpr U32 ACC_NUM_ADDRESSES = 31;  // 0 (never polled) to 30

typedef struct tag_MSG_UNIT_FOUND {
  GENERIC_MESSAGE header;  // CMD_ID_UNIT_FOUND
  BOOLEAN state;           // TRUE found, FALSE lost
  U16 unittype;
  U16 versionHardware;
  U16 versionSoftware;
} MSG_UNIT_FOUND;

typedef struct tag_MSG_ATTENTION {
  GENERIC_MESSAGE header;  // CMD_ID_ATTENTION
  U16 accessory_code;      // the accessory's attention register
} MSG_ATTENTION;

// A driver that reset or removed its accessory asks the manager to treat the
// address as offline, so that the next identity poll finds it again.
typedef struct tag_MSG_UNIT_RESET {
  GENERIC_MESSAGE header;  // CMD_ID_UNIT_RESET
  U8 unitID;
} MSG_UNIT_RESET;

// An accessory seen through the gateway link (online) or lost there; the name
// is at most 12 characters.
void T_ACC_vAddGatewayAccessory(BOOLEAN bOnline, const char *pcName, U32 u32Address);
