// The word-wise CRC of autopilot-track points (polynomial 0x04C11DB7, most
// significant bit first, no reflection, no final XOR).
#pragma once

#include "types.h"

// Each 32-bit word is taken from its most significant byte down; the caller
// gives the start value (0xFFFFFFFF for a track's points hash).
U32 U_CRCST_u32Calc(U32 u32Crc, U32 *pu32Data, int nLen);
