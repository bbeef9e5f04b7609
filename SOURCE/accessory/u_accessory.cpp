// Register requests to accessories: frames built and read in the bus's
// big-endian register layout, and sent to the bus task.
#include "accessory/u_accessory.h"

#include <algorithm>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "u_accessory_private.h"

namespace {

// Read and write requests: address, function, start register, count (and for
// a write the byte count and the registers); replies carry their registers
// from byte 3 on.
constexpr int READ_REQUEST_BYTES = 6;
// One byte each for address and function, two for the start register, two for the count and one
// for the byte count.
constexpr int WRITE_DATA_OFFSET = 7;
constexpr int READ_DATA_OFFSET = 3;

// Sized for the longest frame, the write: 7 header bytes and 2 for each register, so 3 registers
// need 13. A negative count is treated as 0.
U32 u32FrameBytes(int nRegisters) {
  const int n = nRegisters < 0 ? 0 : nRegisters;
  const int bytes = 2 * n + 7;
  return static_cast<U32>(bytes < 3 ? 3 : bytes);
}

// Writing byte by byte makes the result independent of the processor's byte order: 0x1234 gives
// 0x12, 0x34.
void vPutU16(U8 *p, U16 v) {
  p[0] = static_cast<U8>(v >> 8);
  p[1] = static_cast<U8>(v & 0xFF);
}

void vPutU32(U8 *p, U32 v) {
  vPutU16(p, static_cast<U16>(v >> 16));
  vPutU16(p + 2, static_cast<U16>(v & 0xFFFF));
}

U16 u16Get(const U8 *p) { return static_cast<U16>((p[0] << 8) | p[1]); }

// Request and reply share one buffer, so it must hold the longer of the two, and the reply may
// overwrite the request.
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
  // Blocks the caller, polling, until the bus task's mailbox is in the database; there is no time
  // limit.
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
  // From here the message is in the bus task's hands, so the caller must not touch it until it
  // comes back.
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
  // Reading 4 registers sends 6 bytes and allows 15 for the reply.
  U_ACCESSORY_vSend2Accessory(pNewMessage(pu8Frame, READ_REQUEST_BYTES, u32Bytes, u32ResponseCode1, u32ResponseCode2),
                              mboxAccessoryTask, mboxReply);
}

U8 *U_ACCESSORY_pu8GetTxMessageBuffer(int nRegisters, U8 u8Address) {
  const U32 u32Bytes = u32FrameBytes(nRegisters);
  auto *pu8Frame = static_cast<U8 *>(H_MEMORY_pvCalloc(1, u32Bytes < WRITE_DATA_OFFSET ? WRITE_DATA_OFFSET : u32Bytes));
  const int n = nRegisters < 0 ? 0 : nRegisters;
  // Bytes 2 and 3, the start register, stay zero; the caller has to fill them in before sending.
  pu8Frame[0] = u8Address;
  pu8Frame[1] = ACC_PRESET_MULTIPLE_REGISTERS;
  vPutU16(pu8Frame + 4, static_cast<U16>(n));
  // The byte count is a single byte, so a frame takes at most 127 registers, or 254 bytes;
  // U_ACCESSORY_vSendTransmitMessage works out the frame length from it.
  pu8Frame[6] = static_cast<U8>(2 * n);
  return pu8Frame;
}

// The index counts registers, so index 2 lands at byte 11. It must lie below the register count
// the buffer was made for.
void U_ACCESSORY_vInsertRegister(U8 *pu8Frame, int nIndex, U16 u16Value) {
  vPutU16(pu8Frame + WRITE_DATA_OFFSET + 2 * nIndex, u16Value);
}

// Fills the registers nIndex and nIndex + 1, high word first.
void U_ACCESSORY_vInsertRegister32(U8 *pu8Frame, int nIndex, U32 u32Value) {
  vPutU32(pu8Frame + WRITE_DATA_OFFSET + 2 * nIndex, u32Value);
}

void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Frame, int nIndex, const float *pfValue) {
  U32 u32Bits = 0;
  // Copies the bit pattern instead of converting the number: 1.5 goes out as 3F C0 00 00.
  std::memcpy(&u32Bits, pfValue, sizeof u32Bits);
  U_ACCESSORY_vInsertRegister32(pu8Frame, nIndex, u32Bits);
}

void U_ACCESSORY_vStuffBuffer(U8 *pu8Frame, const U8 *pu8Source, int nStart, int nWords,
                              DESTINATION_ENDIAN_MODE mode) {
  U8 *p = pu8Frame + WRITE_DATA_OFFSET + 2 * nStart;
  for (int i = 0; i < nWords; ++i) {
    const U8 a = pu8Source[2 * i];
    const U8 b = pu8Source[2 * i + 1];
    // Source bytes AA BB keep their order for a big-endian accessory and become BB AA for a
    // little-endian one.
    p[2 * i] = mode == DESTINATION_LITTLE_ENDIAN ? b : a;
    p[2 * i + 1] = mode == DESTINATION_LITTLE_ENDIAN ? a : b;
  }
}

void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Frame, U32 u32ResponseCode1, U32 u32ResponseCode2,
                                      MBOX mboxAccessoryTask, MBOX mboxReply) {
  // A frame of 33 registers has 66 + 7 = 73 bytes.
  const U32 u32Bytes = static_cast<U32>(pu8Frame[6]) + WRITE_DATA_OFFSET;
  U_ACCESSORY_vSend2Accessory(pNewMessage(pu8Frame, u32Bytes, u32Bytes, u32ResponseCode1, u32ResponseCode2),
                              mboxAccessoryTask, mboxReply);
}

void U_ACCESSORY_vFreeMessage(MSG_SEND_2_ACCESSORY *pMsg) {
  // Messages built here use one buffer for both directions; without this test it would be freed
  // twice.
  if (pMsg->pu8Receive != pMsg->pu8Transmit) H_MEMORY_vFree(pMsg->pu8Receive);
  H_MEMORY_vFree(pMsg->pu8Transmit);
  H_MEMORY_vFree(pMsg);
}

BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg) {
  if (pMsg->error != ERROR_NO_ERROR || pMsg->pu8Receive == nullptr) return FALSE;
  // An exception reply sets this bit in the function code. The frame is looked at after the
  // transport error and the pointer have been checked.
  return (pMsg->pu8Receive[1] & ACC_EXCEPTION_BIT) == 0 ? TRUE : FALSE;
}

U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Reply, int nIndex) {
  return u16Get(pu8Reply + READ_DATA_OFFSET + 2 * nIndex);
}

U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Reply, int nIndex) {
  // The register at the lower index is the high word, the reverse of
  // U_ACCESSORY_vInsertRegister32.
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
  // Sum and result add up to zero: bytes 01 03 sum to 4 and give 0xFFFFFFFC, whose low byte is
  // 0xFC.
  return 0u - u32Sum;
}

// ---- Firmware download ------------------------------------------------------

namespace accdownload {

// The download waits through this pointer, so the waiting can be replaced without changing the
// steps.
void (*s_pfWait)(S32 s32Ms) = L_CLOCK_Sleep;

}  // namespace accdownload

namespace {

constexpr U16 PROGRAM_MODE_VALUE = 2;
constexpr U32 BLOCK_REGISTERS = 33;
// Block 0 has three head registers and 30 words, a later full block one and 32, so both come to 33
// registers.
constexpr U32 BLOCK_0_BYTES = 60;
constexpr U32 BLOCK_BYTES = 64;
// Shares a word with the sequence number, which must therefore stay below 0x8000.
constexpr U16 LAST_BLOCK_FLAG = 0x8000;
// Counts the repeats after a first attempt, so a step is tried up to three times.
constexpr U32 STEP_RETRIES = 2;
constexpr S32 PROGRAM_MODE_WAIT_MS = 2000;
constexpr S32 RETRY_WAIT_MS = 250;

U8 *pu8DownloadFrame(const ACCESSORY_CODE_UPDATE *p, int nRegisters, U16 u16StartRegister) {
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(nRegisters, p->u8AccessoryAddress);
  vPutU16(f + 2, u16StartRegister);
  return f;
}

void vSendDownloadFrame(const ACCESSORY_CODE_UPDATE *p, U8 *f) {
  U_ACCESSORY_vSendTransmitMessage(f, p->u32ResponseCode1, 0, p->mboxAccComm, p->mboxHost);
}

// A block of image bytes from the current position after its sequence word
// (and, in block 0, the first word).
void vSendImageBlock(ACCESSORY_CODE_UPDATE *p, U32 u32Bytes, U16 u16Sequence, bool bFirstWord) {
  const int nWords = static_cast<int>(u32Bytes / 2);
  const int nHead = bFirstWord ? 3 : 1;
  U8 *f = pu8DownloadFrame(p, nHead + nWords, REG_CODE_BLOCK);
  U_ACCESSORY_vInsertRegister(f, 0, u16Sequence);
  if (bFirstWord) U_ACCESSORY_vInsertRegister32(f, 1, p->u32FirstWord);
  U_ACCESSORY_vStuffBuffer(f, p->pu8Current, nHead, nWords, p->eEndian);
  // The position moves by this amount once the block is acknowledged; until then a retry sends the
  // same bytes.
  p->u32LastTransmitSize = u32Bytes;
  vSendDownloadFrame(p, f);
}

}  // namespace

void U_ACCESSORY_vSendShiftToProgramMode(ACCESSORY_CODE_UPDATE *p) {
  U8 *f = pu8DownloadFrame(p, 1, REG_PROGRAM_MODE);
  U_ACCESSORY_vInsertRegister(f, 0, PROGRAM_MODE_VALUE);
  vSendDownloadFrame(p, f);
}

void U_ACCESSORY_vSendBlock0(ACCESSORY_CODE_UPDATE *p) {
  // Rewinding makes this fit for a retry as well. The image must hold at least 60 bytes, since
  // that many are read whatever its stated size.
  p->pu8Current = p->pu8CodeStart;
  p->u32BytesLeft = p->u32ImageSize;
  p->u16Sequence = 0;
  vSendImageBlock(p, BLOCK_0_BYTES, 0, true);
}

void U_ACCESSORY_vSendCurrentBlock(ACCESSORY_CODE_UPDATE *p) { vSendImageBlock(p, BLOCK_BYTES, p->u16Sequence, false); }

void U_ACCESSORY_vSendLastBlock(ACCESSORY_CODE_UPDATE *p) {
  // Tells the reply handler that the next good reply ends the download. With no bytes left, the
  // frame carries just the flagged sequence word.
  p->eInternalStatus = SENDING_LAST_RECORD;
  // Registers carry whole words: an odd last byte cannot be sent.
  vSendImageBlock(p, p->u32BytesLeft & ~1u, static_cast<U16>(p->u16Sequence | LAST_BLOCK_FLAG), false);
}

void U_ACCESSORY_vSendNextBlock(ACCESSORY_CODE_UPDATE *p) {
  // Exactly 64 bytes go as the last block. For a 188-byte image, block 0 takes 60, block 1 takes
  // 64, and the final 64 go out with sequence word 0x8002.
  if (p->u32BytesLeft > BLOCK_BYTES)
    U_ACCESSORY_vSendCurrentBlock(p);
  else
    U_ACCESSORY_vSendLastBlock(p);
}

void *U_ACCESSORY_pvStartCodeDownload(U8 u8Address, const U8 *pu8Image, U32 u32ImageSize, MBOX mboxHost,
                                      U32 u32FirstWord, U32 u32ResponseCode, DESTINATION_ENDIAN_MODE eEndian) {
  auto *p = static_cast<ACCESSORY_CODE_UPDATE *>(H_MEMORY_pvCalloc(1, sizeof(ACCESSORY_CODE_UPDATE)));
  p->mboxAccComm = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
  p->mboxHost = mboxHost;
  // The pointer is kept, not a copy, so the image must stay in place until the download has ended.
  p->pu8CodeStart = pu8Image;
  p->pu8Current = pu8Image;
  // A little-endian accessory takes the word's halves the other way round.
  p->u32FirstWord = eEndian == DESTINATION_LITTLE_ENDIAN ? (u32FirstWord << 16) | (u32FirstWord >> 16) : u32FirstWord;
  p->eInternalStatus = SENDING_SWITCH_TO_PROGRAM_MODE;
  p->u32ImageSize = u32ImageSize;
  p->u32BytesLeft = u32ImageSize;
  p->u8AccessoryAddress = u8Address;
  p->u32RetryCount = STEP_RETRIES;
  p->u32ResponseCode1 = u32ResponseCode;
  p->eEndian = eEndian;
  U_ACCESSORY_vSendShiftToProgramMode(p);
  return p;
}

E_STATUS U_ACCESSORY_eProcessProgramming(void *pvHandle, MSG_SEND_2_ACCESSORY *pMsg) {
  auto *p = static_cast<ACCESSORY_CODE_UPDATE *>(pvHandle);
  // Judged first, because the message is freed on the next line.
  const bool bGood = U_ACCESSORY_bTransmitGood(pMsg) == TRUE;
  U_ACCESSORY_vFreeMessage(pMsg);
  E_STATUS e = DOWNLOAD_RUNNING;
  if (p == nullptr) return DOWNLOAD_FAIL;
  if (bGood) {
    // Each acknowledged step gives the following one its full number of retries.
    p->u32RetryCount = STEP_RETRIES;
    switch (p->eInternalStatus) {
      case SENDING_SWITCH_TO_PROGRAM_MODE:
        // Gives the accessory time to change mode before block 0; the calling task is held for
        // these two seconds.
        accdownload::s_pfWait(PROGRAM_MODE_WAIT_MS);
        p->eInternalStatus = SENDING_RECORD_0;
        U_ACCESSORY_vSendBlock0(p);
        break;
      case SENDING_RECORD_0:
      case SENDING_DATA:
        ++p->u16Sequence;
        p->pu8Current += p->u32LastTransmitSize;
        // The minimum keeps the unsigned count from wrapping below zero when block 0 is larger
        // than what was left.
        p->u32BytesLeft -= std::min(p->u32BytesLeft, p->u32LastTransmitSize);
        // Set before the next send, which may change it to SENDING_LAST_RECORD; the other way
        // round, that change would be lost.
        p->eInternalStatus = SENDING_DATA;
        U_ACCESSORY_vSendNextBlock(p);
        break;
      case SENDING_LAST_RECORD:
        e = DOWNLOAD_SUCCESS;
        break;
      default:
        e = DOWNLOAD_FAIL;
    }
  } else if (p->eInternalStatus < SENDING_SWITCH_TO_PROGRAM_MODE || p->eInternalStatus > SENDING_LAST_RECORD ||
             p->u32RetryCount == 0) {
    // The last attempt's wait is made before giving up, as for the others.
    if (p->u32RetryCount == 0 && p->eInternalStatus != SENDING_LAST_RECORD) accdownload::s_pfWait(RETRY_WAIT_MS);
    e = DOWNLOAD_FAIL;
  } else {
    // Sequence and position have not moved, so the switch below repeats the step that failed.
    --p->u32RetryCount;
    accdownload::s_pfWait(RETRY_WAIT_MS);
    switch (p->eInternalStatus) {
      case SENDING_SWITCH_TO_PROGRAM_MODE: U_ACCESSORY_vSendShiftToProgramMode(p); break;
      case SENDING_RECORD_0: U_ACCESSORY_vSendBlock0(p); break;
      case SENDING_DATA: U_ACCESSORY_vSendCurrentBlock(p); break;
      default: U_ACCESSORY_vSendLastBlock(p); break;
    }
  }
  // With any result but DOWNLOAD_RUNNING the handle is gone, and the caller must not pass it in
  // again.
  if (e != DOWNLOAD_RUNNING) H_MEMORY_vFree(p);
  return e;
}
