// The wireless-remote task's link state and steps, for its tests.
#pragma once

#include "LSVC/l_svc.h"
#include "nmea/t_nmea_remote.h"
#include "types.h"

typedef enum : S32 {
  DONGLE_OP_MODE_NOT_PRESENT = -1,
  DONGLE_OP_MODE_FACTORY = 0,
  DONGLE_OP_MODE_DEBUG = 1,
  DONGLE_OP_MODE_PAIRING = 2,
  DONGLE_OP_MODE_NOT_PAIRED = 3,
  DONGLE_OP_MODE_SCANNING = 4,
  DONGLE_OP_MODE_NORMAL = 5,
  DONGLE_OP_MODE_IDLE = 6,
} REMOTE_DONGLE_OP_MODE;

void T_BTREMOTE_vInit(void);
void T_BTREMOTE_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_BTREMOTE_vHandleRxMessage(const GENERIC_MESSAGE *pMsg);
void T_BTREMOTE_vHandleDongleConnected(REMOTE_DONGLE_OP_MODE eDongleMode);
void T_BTREMOTE_vStatusRequest(REMOTE_STATUS_TYPE eStatus);
void T_BTREMOTE_vSendGenericMessage(void);
void T_BTREMOTE_vHandleAckTimer(void);
void T_BTREMOTE_vHandleHeartbeatTimer(void);
void T_BTREMOTE_vSetDefaults(BOOLEAN bSetFactoryDefaults);
void T_BTREMOTE_vStartTimer(int nSema);
void T_BTREMOTE_vCancelTimer(int nSema);
U8 T_BTREMOTE_u8StringToInt(const U8 *pu8Pair);
// The remote's key of a key number as the dongle sends it (1 to 7); FALSE for
// any other number.
BOOLEAN T_BTREMOTE_bRemoteKey(U32 u32DongleKey, REMOTE_KEY *peKey);

namespace btremote {

extern REMOTE_DONGLE_OP_MODE s_eDongleOpMode;
extern U32 s_u32LastBluetoothRemoteHB;  // seconds; 0: none
extern U32 s_u32BatteryStatus;
extern REMOTE_MSG_TYPE s_eLastMsgType;
extern U8 s_u8LastValue;
extern U8 s_u8LastMessageChecksum;
extern BOOLEAN s_bDoublePress;

// The wall clock in whole seconds; tests set their own.
extern U32 (*g_pfnNowSeconds)(void);
// TRUE while the timer that signals that semaphore is allocated.
BOOLEAN bTimerRunning(int nSema);
// Back to the state of a fresh start (timers cancelled).
void vResetState(void);

}  // namespace btremote
