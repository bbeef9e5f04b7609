// Table-driven CRC-16 over the CCITT polynomial 0x1021, most significant bit
// first, in the augmented form: no reflection, no final XOR. Fed with a message
// alone the register holds the remainder of the message polynomial; two further
// zero bytes give the CRC-16/XMODEM check value.
#pragma once

#include "types.h"

// Feeds u16_NumberBytes bytes into *u16_Crc; with bInitCrcFlag the register
// starts at 0. Calls chain through *u16_Crc.
void U_CRC16_vCrc16(U16 *u16_Crc, const U8 *u8_DataPtr, U16 u16_NumberBytes, BOOLEAN bInitCrcFlag);

// Feeds one 16-bit word, high byte first; with bInitCrcFlag the register starts
// at 0 and so ends equal to the word.
void U_CRC16_vCrcU16HighLow(U16 *u16_Crc, const U16 *u16_DataPtr, BOOLEAN bInitCrcFlag);

// One update step: the register after feeding u8_DataByte.
U16 U_CRC16_u16CrcByte(U8 u8_DataByte, U16 u16_Crc);
