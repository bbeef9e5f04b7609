// The accessory bus task's receiver, exchange and seams, for its tests and
// its fuzz target.
#pragma once

#include "LSVC/l_svc.h"
#include "accessory/u_accessory.h"
#include "types.h"

enum RECEIVE_STATE : U32 {
  RECEIVING_HEADER = 1,
  RECEIVING_UNIT_ID_1 = 2,
  RECEIVING_UNIT_ID_2 = 3,
  RECEIVING_RESPONSE_CODE_1 = 4,
  RECEIVING_RESPONSE_CODE_2 = 5,
  RECEIVING_REGISTER_COUNT_1 = 6,
  RECEIVING_REGISTER_COUNT_2 = 7,
  RECEIVING_DATA = 8,
  RECEIVING_LRC_1 = 9,
  RECEIVING_LRC_2 = 10,
  RECEIVING_TRAILER_1 = 11,
  RECEIVING_TRAILER_2 = 12,
};

constexpr U32 ACC_COMM_TEXT_SIZE = 512;
constexpr S32 ACC_COMM_SILENCE_MS = 40;    // the longest pause within a reply
constexpr U32 ACC_COMM_EXCHANGE_MS = 1000;  // the longest exchange, however chatty the line
constexpr S32 ACC_COMM_PAUSE_MS = 5;       // after every exchange that was answered

namespace acccomm {

// The receiver, kept from one exchange to the next.
struct RX_STATE {
  RECEIVE_STATE state = RECEIVING_HEADER;
  U8 text[ACC_COMM_TEXT_SIZE] = {};  // the digits after ':' up to and including CR
  U32 u32Pos = 0;
  U8 u8Unit = 0;
  U8 u8Function = 0;
  U32 u32Count = 0;  // data digits still expected
};
extern RX_STATE s_rx;

// What the task waits on, sleeps with, reads time from and writes to; tests
// put their own in.
struct SEAMS {
  S32 (*pfnWaitRx)(S32 s32Ticks);  // 0 when characters came within the time, else < 0
  void (*pfnSleep)(S32 s32Ms);
  U32 (*pfnNowMs)(void);
  void (*pfnWrite)(const U8 *pu8Text, U32 u32Length);
};
extern SEAMS g_seams;
// The device seams and the receiver back to their start.
void vResetState(void);

}  // namespace acccomm

void T_ACC_COMM_vInit(void);
// One received ring entry (the character in the low byte). TRUE when the
// exchange is over: a frame is complete (*pOutcome ERROR_NO_ERROR) or the
// receiver was lost (*pOutcome ERROR_INTERNAL_ERROR).
BOOLEAN T_ACC_COMM_bRxChar(U16 u16Entry, ACC_COMM_ERROR *pOutcome);
// The completed frame checked against the request's address and converted
// into the message's reply buffer; ERROR_BAD_ID means the wait goes on.
ACC_COMM_ERROR T_ACC_COMM_vRxFinish(MSG_SEND_2_ACCESSORY *pMsg, U8 u8RequestAddress, ACC_COMM_ERROR outcome);
// ':', the digits of the bytes, the LRC digits, CR LF into pu8Text; its length.
U32 T_ACC_COMM_u32FormatTx(const U8 *pu8Bytes, U32 u32Count, U8 *pu8Text);
U8 T_ACC_COMM_u8CalculateLRC(const U8 *pu8Bytes, U32 u32Count);
// One whole exchange: send, receive, return the message to its sender.
void T_ACC_COMM_vTxRx(MSG_SEND_2_ACCESSORY *pMsg);
// One message of the task's mailbox.
void T_ACC_COMM_vHandleMessage(GENERIC_MESSAGE *pMsg);
