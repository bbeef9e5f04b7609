// XMODEM-CRC on a serial channel's rings. Every wait polls the ring, yields
// the processor and reads the unit clock until its limit has passed.
#include "accessory/u_xmodem.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_queue.h"
#include "u_xmodem_private.h"

namespace xmodem {

U64 (*s_pfNow)(void) = L_CLOCK_qwGetTimeInMillis;
void (*s_pfYield)(void) = [] { sched_yield(); };

}  // namespace xmodem

namespace {

constexpr U8 SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18, CRC_REQUEST = 'C',
             PAD = 0x1A;
constexpr U32 BLOCK_1K = 1024, BLOCK_128 = 128;
constexpr U32 CHARACTER_MS = 1000;
constexpr U32 START_MS = 120000;      // waiting for the other side to begin
constexpr U32 NEXT_HEADER_MS = 5000;  // between received blocks
constexpr U32 RETRY_PAUSE_MS = 100;
constexpr int BLOCK_ATTEMPTS = 10;
constexpr int BAD_BLOCKS = 10;
constexpr int CHARACTER_TRIES = 10;
constexpr int ABORT_CANS = 8;

constexpr std::array<U16, 256> kCrcTable = [] {
  std::array<U16, 256> t{};
  for (U32 i = 0; i < 256; ++i) {
    U16 crc = static_cast<U16>(i << 8);
    for (int b = 0; b < 8; ++b) crc = static_cast<U16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    t[i] = crc;
  }
  return t;
}();
// The same for a byte followed by another, so that two bytes take one step.
constexpr std::array<U16, 256> kCrcTable2 = [] {
  std::array<U16, 256> t{};
  for (U32 i = 0; i < 256; ++i) t[i] = static_cast<U16>((kCrcTable[i] << 8) ^ kCrcTable[kCrcTable[i] >> 8]);
  return t;
}();

// The running transfer's channel rings (transmit 2c + 1, receive 2c + 2).
QUEUE s_queueTransmit = 1;
QUEUE s_queueReceive = 2;

U64 u64Now() { return xmodem::s_pfNow(); }

void vSelectChannel(U8 u8Channel) {
  s_queueTransmit = 2 * u8Channel + 1;
  s_queueReceive = 2 * u8Channel + 2;
}

void vPause(U32 u32Ms) {
  const U64 end = u64Now() + u32Ms;
  while (u64Now() < end) xmodem::s_pfYield();
}

// Empties the receive ring; FALSE when the other side cancelled meanwhile.
bool bDrainReceive() {
  bool bCancelled = false;
  U16 e = 0;
  while (L_QUEUE_Get(s_queueReceive, &e) == 0)
    if ((e & 0xFF) == CAN) bCancelled = true;
  return !bCancelled;
}

bool bPut(U8 c) { return U_XMODEM_eTransmitCharacter(c, CHARACTER_MS) == XMODEM_OK; }

// One block on the wire: header, number, complement, 1,024 data bytes (the
// bytes given, then padding) and the CRC.
bool bSendBlock(U8 u8Number, const U8 *pu8Data, U32 u32Count) {
  std::array<U8, BLOCK_1K> block;
  block.fill(PAD);
  std::memcpy(block.data(), pu8Data, std::min(u32Count, BLOCK_1K));
  const U16 crc = U_XMODEM_u16Crc(block.data(), BLOCK_1K);
  if (!bPut(STX) || !bPut(u8Number) || !bPut(static_cast<U8>(~u8Number))) return false;
  for (U8 c : block)
    if (!bPut(c)) return false;
  return bPut(static_cast<U8>(crc >> 8)) && bPut(static_cast<U8>(crc & 0xFF));
}

// The sender's end: EOT, answered by ACK, or by NAK and then ACK to a second EOT.
bool bSendEnd() {
  if (!bDrainReceive() || !bPut(EOT)) return false;
  U8 c = 0;
  if (U_XMODEM_eReceiveCharacter(&c, CHARACTER_MS) != XMODEM_OK) return false;
  if (c == ACK) return true;
  if (c != NAK || !bDrainReceive() || !bPut(EOT)) return false;
  return U_XMODEM_eFetchAndCompareCharacter(ACK) == XMODEM_OK;
}

// The receiver's end after the first EOT: NAK, then ACK to a second EOT, or
// the abort when none comes.
void vReceiveEnd() {
  bPut(NAK);
  if (U_XMODEM_eFetchAndCompareCharacter(EOT) == XMODEM_OK)
    bPut(ACK);
  else
    U_XMODEM_vAbortReceive();
}

// A character that may be the second CAN of a cancel, within the time.
bool bSecondCan(U32 u32Ms) {
  U8 c = 0;
  return U_XMODEM_eReceiveCharacter(&c, u32Ms) == XMODEM_OK && c == CAN;
}

bool bTransmit(U8 *pu8Buffer, S32 s32Size, TRANSMIT_BLOCK_FUNCTION pfBlock, void *pvParameter) {
  // The receiver asks for CRC mode with 'C'; anything else is skipped, but
  // only for 120 s from the start in all, so a noisy line cannot hold us.
  const U64 deadline = u64Now() + START_MS;
  for (;;) {
    const U64 now = u64Now();
    U8 c = 0;
    if (now >= deadline || U_XMODEM_eReceiveCharacter(&c, static_cast<U32>(deadline - now)) != XMODEM_OK)
      return false;
    if (c == CRC_REQUEST) break;
  }
  const U8 *pu8Next = pu8Buffer;
  S32 s32Left = s32Size;
  for (U8 u8Number = 1;; ++u8Number) {
    U32 u32Count = 0;
    if (pfBlock != nullptr) {
      u32Count = std::min(pfBlock(pu8Buffer, pvParameter), BLOCK_1K);
      if (u32Count == 0) break;
      pu8Next = pu8Buffer;
    } else {
      if (s32Left <= 0) break;
      u32Count = std::min(static_cast<U32>(s32Left), BLOCK_1K);
    }
    bool bAcknowledged = false;
    for (int attempt = 0; attempt < BLOCK_ATTEMPTS && !bAcknowledged; ++attempt) {
      if (!bDrainReceive()) return false;
      if (bSendBlock(u8Number, pu8Next, u32Count)) {
        const XMODEM_STAT e = U_XMODEM_eFetchAndCompareCharacter(ACK);
        if (e == XMODEM_ABORT) return false;
        bAcknowledged = e == XMODEM_OK;
      }
      if (!bAcknowledged) vPause(RETRY_PAUSE_MS);
    }
    if (!bAcknowledged) return false;
    if (pfBlock == nullptr) {
      pu8Next += BLOCK_1K;
      s32Left -= static_cast<S32>(BLOCK_1K);
    }
  }
  return bSendEnd();
}

struct RECEIVED {
  bool bGood = false;
  S32 s32Count = 0;
};

// What a character in the header's place means: a block of its size, the end
// (answered here), a cancel (CAN and a second CAN within the time), or nothing.
enum class HEADER { NONE, BLOCK, END, CANCEL };
HEADER eHeader(U8 c, U32 u32CanMs, U32 *pu32BlockSize) {
  if (c == SOH || c == STX) {
    *pu32BlockSize = c == SOH ? BLOCK_128 : BLOCK_1K;
    return HEADER::BLOCK;
  }
  if (c == EOT) {
    vReceiveEnd();
    return HEADER::END;
  }
  return c == CAN && bSecondCan(u32CanMs) ? HEADER::CANCEL : HEADER::NONE;
}

RECEIVED sReceive(U8 *pu8Buffer, S32 s32Capacity, RECEIVE_BLOCK_FUNCTION pfBlock, void *pvParameter) {
  RECEIVED r;
  const U64 start = u64Now();
  U32 u32BlockSize = 0;
  while (u32BlockSize == 0) {
    if (!bPut(CRC_REQUEST)) return r;
    U8 c = 0;
    if (U_XMODEM_eReceiveCharacter(&c, CHARACTER_MS) == XMODEM_OK) {
      const HEADER h = eHeader(c, CHARACTER_MS, &u32BlockSize);
      r.bGood = h == HEADER::END;
      if (h == HEADER::END || h == HEADER::CANCEL) return r;
    }
    if (u32BlockSize == 0 && u64Now() - start > START_MS) return r;
  }

  std::array<U8, BLOCK_1K> block;
  U8 u8Expected = 1;
  int nBad = 0;
  for (;;) {
    // One block after its header: number, complement, data, CRC.
    U8 u8Number = 0, u8Complement = 0, u8High = 0, u8Low = 0;
    bool bComplete = U_XMODEM_eReceiveCharacter(&u8Number, CHARACTER_MS) == XMODEM_OK &&
                     U_XMODEM_eReceiveCharacter(&u8Complement, CHARACTER_MS) == XMODEM_OK;
    const bool bNumbered = bComplete && static_cast<U8>(~u8Number) == u8Complement;
    const bool bExpected = bNumbered && u8Number == u8Expected;
    // With a callback the buffer is reused for every block.
    const S32 s32Room = pfBlock != nullptr ? s32Capacity : s32Capacity - r.s32Count;
    if (bExpected && s32Room <= 0) {
      U_XMODEM_vAbortReceive();
      return r;
    }
    for (U32 i = 0; bComplete && i < u32BlockSize; ++i) {
      if (bExpected && static_cast<S32>(i) >= s32Room) {
        std::memcpy(pu8Buffer + (pfBlock != nullptr ? 0 : r.s32Count), block.data(), i);
        U_XMODEM_vAbortReceive();
        return r;
      }
      bComplete = U_XMODEM_eReceiveCharacter(&block[i], CHARACTER_MS) == XMODEM_OK;
    }
    bComplete = bComplete && U_XMODEM_eReceiveCharacter(&u8High, CHARACTER_MS) == XMODEM_OK &&
                U_XMODEM_eReceiveCharacter(&u8Low, CHARACTER_MS) == XMODEM_OK;
    const bool bCrc = bComplete && U_XMODEM_u16Crc(block.data(), u32BlockSize) == ((u8High << 8) | u8Low);
    if (bCrc && bExpected) {
      U8 *pu8Into = pu8Buffer + (pfBlock != nullptr ? 0 : r.s32Count);
      std::memcpy(pu8Into, block.data(), u32BlockSize);
      if (pfBlock != nullptr) {
        r.s32Count = static_cast<S32>(u32BlockSize);
        pfBlock(u32BlockSize, pu8Into, pvParameter);
      } else {
        r.s32Count += static_cast<S32>(u32BlockSize);
      }
      ++u8Expected;
      nBad = 0;
      bPut(ACK);
    } else if (bCrc && bNumbered && u8Number == static_cast<U8>(u8Expected - 1)) {
      // Our ACK of the previous block was lost: acknowledge the repeat and
      // drop it, or the sender would be refused until the transfer dies.
      bPut(ACK);
    } else {
      if (++nBad > BAD_BLOCKS) {
        U_XMODEM_vAbortReceive();
        return r;
      }
      bPut(NAK);
    }
    // The next header, skipping anything else, within 5 s in all.
    const U64 deadline = u64Now() + NEXT_HEADER_MS;
    u32BlockSize = 0;
    while (u32BlockSize == 0) {
      const U64 now = u64Now();
      U8 c = 0;
      if (now >= deadline || U_XMODEM_eReceiveCharacter(&c, static_cast<U32>(deadline - now)) != XMODEM_OK)
        return r;
      const HEADER h = eHeader(c, NEXT_HEADER_MS, &u32BlockSize);
      r.bGood = h == HEADER::END;
      if (h == HEADER::END || h == HEADER::CANCEL) return r;
    }
  }
}

}  // namespace

U16 U_XMODEM_u16Crc(const U8 *pu8Data, U32 u32Count) {
  U32 crc = 0;
  U32 i = 0;
  for (; i + 1 < u32Count; i += 2) {
    const U32 x = crc ^ ((static_cast<U32>(pu8Data[i]) << 8) | pu8Data[i + 1]);
    crc = kCrcTable2[x >> 8] ^ kCrcTable[x & 0xFF];
  }
  if (i < u32Count) crc = ((crc << 8) ^ kCrcTable[((crc >> 8) ^ pu8Data[i]) & 0xFF]) & 0xFFFF;
  return static_cast<U16>(crc);
}

XMODEM_STAT U_XMODEM_eReceiveCharacter(U8 *pu8Character, U32 u32TimeoutMs) {
  const U64 start = u64Now();
  for (;;) {
    U16 e = 0;
    if (L_QUEUE_Get(s_queueReceive, &e) == 0) {
      *pu8Character = static_cast<U8>(e & 0xFF);
      return XMODEM_OK;
    }
    if (u64Now() - start >= u32TimeoutMs) return XMODEM_TIMEOUT;
    xmodem::s_pfYield();
  }
}

XMODEM_STAT U_XMODEM_eTransmitCharacter(U8 u8Character, U32 u32TimeoutMs) {
  const U64 start = u64Now();
  for (;;) {
    if (L_QUEUE_Put(s_queueTransmit, &u8Character) == 0) return XMODEM_OK;
    if (u64Now() - start >= u32TimeoutMs) return XMODEM_TIMEOUT;
    xmodem::s_pfYield();
  }
}

XMODEM_STAT U_XMODEM_eFetchAndCompareCharacter(U8 u8Expected) {
  for (int i = 0; i < CHARACTER_TRIES; ++i) {
    U8 c = 0;
    if (U_XMODEM_eReceiveCharacter(&c, CHARACTER_MS) != XMODEM_OK) continue;
    if (c == u8Expected) return XMODEM_OK;
    if (c == CAN) return XMODEM_ABORT;
  }
  return XMODEM_RETRY;
}

void U_XMODEM_vAbortReceive(void) {
  for (int i = 0; i < ABORT_CANS; ++i) U_XMODEM_eTransmitCharacter(CAN, CHARACTER_MS);
}

BOOLEAN U_XMODEM_bTransmit(U8 u8Channel, U8 *pu8Buffer, S32 s32Size, TRANSMIT_BLOCK_FUNCTION pfBlock,
                           void *pvParameter) {
  if (u8Channel > 3 || pu8Buffer == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_XMODEM);
  vSelectChannel(u8Channel);
  return bTransmit(pu8Buffer, s32Size, pfBlock, pvParameter) ? TRUE : FALSE;
}

BOOLEAN U_XMODEM_bReceive(U8 u8Channel, U8 *pu8Buffer, S32 *ps32Size, RECEIVE_BLOCK_FUNCTION pfBlock,
                          void *pvParameter) {
  if (ps32Size == nullptr) return FALSE;
  if (u8Channel > 3 || pu8Buffer == nullptr) {
    *ps32Size = 0;
    return FALSE;
  }
  RECEIVED r;
  {
    L_MUTEX_HOLD hold(RES_XMODEM);
    vSelectChannel(u8Channel);
    r = sReceive(pu8Buffer, *ps32Size, pfBlock, pvParameter);
  }
  *ps32Size = r.s32Count;
  if (pfBlock != nullptr) pfBlock(0, nullptr, pvParameter);
  return r.bGood ? TRUE : FALSE;
}
