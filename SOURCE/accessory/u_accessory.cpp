// Register requests to accessories: frames built and read in the bus's
// big-endian register layout, and sent to the bus task.
#include "accessory/u_accessory.h"

#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"

namespace {

// Read and write requests: address, function, start register, count (and for
// a write the byte count and the registers); replies carry their registers
// from byte 3 on.
constexpr int READ_REQUEST_BYTES = 6;
constexpr int WRITE_DATA_OFFSET = 7;
constexpr int READ_DATA_OFFSET = 3;

U32 u32FrameBytes(int nRegisters) {
  const int n = nRegisters < 0 ? 0 : nRegisters;
  const int bytes = 2 * n + 7;
  return static_cast<U32>(bytes < 3 ? 3 : bytes);
}

void vPutU16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v >> 8);
  p[1] = static_cast<U8>(v & 0xFF);
}

void vPutU32(U8 *p, U32 v) {
  vPutU16(p, static_cast<U16>(v >> 16));
  vPutU16(p + 2, static_cast<U16>(v & 0xFFFF));
}

U16 u16Get(const U8 *p) { return static_cast<U16>((p[0] << 8) | p[1]); }

MSG_SEND_2_ACCESSORY *pNewMessage(U8 *pu8Frame, U32 u32Tx, U32 u32Rx, U32 u32Code1, U32 u32Code2) {
  auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
  m->pu8Transmit = pu8Frame;
  m->pu8Receive = pu8Frame;
  m->u32TxCount = u32Tx;
  m->u32RxCount = u32Rx;
  m->private1 = u32Code1;
  m->private2 = u32Code2;
  return m;
}

}  // namespace

MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void) {
  for (;;) {
    U32 u32Mbox = 0;
    if (H_DATABASE_bFetchU32(FCID("TACC"), &u32Mbox, nullptr, nullptr)) return static_cast<MBOX>(u32Mbox);
    L_CLOCK_Sleep(8);
  }
}

void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY *pMsg, MBOX mboxAccessoryTask, MBOX mboxReply) {
  pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
  pMsg->replyMailbox = mboxReply;
  pMsg->error = ERROR_NO_ERROR;
  L_MBOX_Send(mboxAccessoryTask, &pMsg->header.msghdr, NORMAL_PRIORITY, 0);
}

void U_ACCESSORY_vSendReceiveMessage(U32 u32ResponseCode1, U32 u32ResponseCode2, MBOX mboxAccessoryTask,
                                     MBOX mboxReply, U16 u16StartRegister, int nRegisters, U8 u8Address) {
  const U32 u32Bytes = u32FrameBytes(nRegisters);
  auto *pu8Frame = static_cast<U8 *>(H_MEMORY_pvCalloc(1, u32Bytes < READ_REQUEST_BYTES ? READ_REQUEST_BYTES : u32Bytes));
  pu8Frame[0] = u8Address;
  pu8Frame[1] = ACC_READ_HOLDING_REGISTERS;
  vPutU16(pu8Frame + 2, u16StartRegister);
  vPutU16(pu8Frame + 4, static_cast<U16>(nRegisters < 0 ? 0 : nRegisters));
  U_ACCESSORY_vSend2Accessory(pNewMessage(pu8Frame, READ_REQUEST_BYTES, u32Bytes, u32ResponseCode1, u32ResponseCode2),
                              mboxAccessoryTask, mboxReply);
}

U8 *U_ACCESSORY_pu8GetTxMessageBuffer(int nRegisters, U8 u8Address) {
  const U32 u32Bytes = u32FrameBytes(nRegisters);
  auto *pu8Frame = static_cast<U8 *>(H_MEMORY_pvCalloc(1, u32Bytes < WRITE_DATA_OFFSET ? WRITE_DATA_OFFSET : u32Bytes));
  const int n = nRegisters < 0 ? 0 : nRegisters;
  pu8Frame[0] = u8Address;
  pu8Frame[1] = ACC_PRESET_MULTIPLE_REGISTERS;
  vPutU16(pu8Frame + 4, static_cast<U16>(n));
  pu8Frame[6] = static_cast<U8>(2 * n);
  return pu8Frame;
}

void U_ACCESSORY_vInsertRegister(U8 *pu8Frame, int nIndex, U16 u16Value) {
  vPutU16(pu8Frame + WRITE_DATA_OFFSET + 2 * nIndex, u16Value);
}

void U_ACCESSORY_vInsertRegister32(U8 *pu8Frame, int nIndex, U32 u32Value) {
  vPutU32(pu8Frame + WRITE_DATA_OFFSET + 2 * nIndex, u32Value);
}

void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Frame, int nIndex, const float *pfValue) {
  U32 u32Bits = 0;
  std::memcpy(&u32Bits, pfValue, sizeof u32Bits);
  U_ACCESSORY_vInsertRegister32(pu8Frame, nIndex, u32Bits);
}

void U_ACCESSORY_vStuffBuffer(U8 *pu8Frame, const U8 *pu8Source, int nStart, int nWords,
                              DESTINATION_ENDIAN_MODE mode) {
  U8 *p = pu8Frame + WRITE_DATA_OFFSET + 2 * nStart;
  for (int i = 0; i < nWords; ++i) {
    const U8 a = pu8Source[2 * i];
    const U8 b = pu8Source[2 * i + 1];
    p[2 * i] = mode == DESTINATION_LITTLE_ENDIAN ? b : a;
    p[2 * i + 1] = mode == DESTINATION_LITTLE_ENDIAN ? a : b;
  }
}

void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Frame, U32 u32ResponseCode1, U32 u32ResponseCode2,
                                      MBOX mboxAccessoryTask, MBOX mboxReply) {
  const U32 u32Bytes = static_cast<U32>(pu8Frame[6]) + WRITE_DATA_OFFSET;
  U_ACCESSORY_vSend2Accessory(pNewMessage(pu8Frame, u32Bytes, u32Bytes, u32ResponseCode1, u32ResponseCode2),
                              mboxAccessoryTask, mboxReply);
}

BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg->error != ERROR_NO_ERROR || pMsg->pu8Receive == nullptr) return FALSE;
  return (pMsg->pu8Receive[1] & ACC_EXCEPTION_BIT) == 0 ? TRUE : FALSE;
}

U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Reply, int nIndex) {
  return u16Get(pu8Reply + READ_DATA_OFFSET + 2 * nIndex);
}

U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Reply, int nIndex) {
  return (static_cast<U32>(U_ACCESSORY_vExtractRegister(pu8Reply, nIndex)) << 16) |
         U_ACCESSORY_vExtractRegister(pu8Reply, nIndex + 1);
}

float U_ACCESSORY_vExtractRegisterFloat(const U8 *pu8Reply, int nIndex) {
  const U32 u32Bits = U_ACCESSORY_vExtractRegister32(pu8Reply, nIndex);
  float f = 0;
  std::memcpy(&f, &u32Bits, sizeof f);
  return f;
}

U32 U_ACCESSORY_u32CalculateLRC(const U8 *pu8Data, U32 u32Length) {
  U32 u32Sum = 0;
  for (U32 i = 0; i < u32Length; ++i) u32Sum += pu8Data[i];
  return 0u - u32Sum;
}
