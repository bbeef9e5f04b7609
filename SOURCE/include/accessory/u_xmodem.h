// XMODEM-CRC transfers on a serial channel: 1,024-byte blocks sent, 128- or
// 1,024-byte blocks received. The caller owns the channel for the transfer;
// the bytes pass through the channel's transmit and receive rings. One
// transfer at a time in the whole program (lock 7).
#pragma once

#include "LSVC/l_svc.h"
#include "types.h"

constexpr RESOURCE RES_XMODEM = 7;

// What the character helpers report.
enum XMODEM_STAT : U32 {
  XMODEM_ABORT = 1,
  XMODEM_RETRY = 2,
  XMODEM_TIMEOUT = 3,
  XMODEM_STX = 4,
  XMODEM_SOH = 5,
  XMODEM_EOT = 6,
  XMODEM_CRC_ERROR = 7,
  XMODEM_OVERFLOW = 8,
  XMODEM_OK = 9,
};

// Fills the 1,024-byte buffer for the next block; the bytes it put there, 0
// when there is nothing more.
typedef U32 (*TRANSMIT_BLOCK_FUNCTION)(U8 *pu8Buffer, void *pvParameter);
// Takes each good block; after the transfer one last call with 0 and no buffer.
typedef void (*RECEIVE_BLOCK_FUNCTION)(U32 u32Count, U8 *pu8Buffer, void *pvParameter);

// Sends the data: with a callback the buffer is a 1,024-byte work area the
// callback refills before every block, without one it holds all s32Size bytes
// (the last block padded with 0x1A). TRUE when the receiver acknowledged the end.
BOOLEAN U_XMODEM_bTransmit(U8 u8Channel, U8 *pu8Buffer, S32 s32Size, TRANSMIT_BLOCK_FUNCTION pfBlock,
                           void *pvParameter);
// Receives into the buffer of *ps32Size bytes; *ps32Size becomes the bytes
// received (with a callback: the length of the last block, the buffer being
// reused for every block).
BOOLEAN U_XMODEM_bReceive(U8 u8Channel, U8 *pu8Buffer, S32 *ps32Size, RECEIVE_BLOCK_FUNCTION pfBlock,
                          void *pvParameter);

// Character helpers on the channel of the running transfer: a character within
// the time (XMODEM_OK, else XMODEM_TIMEOUT), into and out of the rings.
XMODEM_STAT U_XMODEM_eReceiveCharacter(U8 *pu8Character, U32 u32TimeoutMs);
XMODEM_STAT U_XMODEM_eTransmitCharacter(U8 u8Character, U32 u32TimeoutMs);
// Up to 10 characters or 1-s silences: XMODEM_OK on the expected character,
// XMODEM_ABORT on CAN, XMODEM_RETRY after 10 misses.
XMODEM_STAT U_XMODEM_eFetchAndCompareCharacter(U8 u8Expected);
// Eight CANs, each waiting up to 1 s for room.
void U_XMODEM_vAbortReceive(void);

// The XMODEM CRC-16 (polynomial 0x1021, initial 0) of the bytes.
U16 U_XMODEM_u16Crc(const U8 *pu8Data, U32 u32Count);
