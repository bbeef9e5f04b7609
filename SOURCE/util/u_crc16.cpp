/*
 * Computes a 16-bit CRC with polynomial 0x1021 through a table built at compile time. The block
 * functions feed the single-byte step and keep the running value in the caller's variable, so a
 * message can be processed in pieces with the init flag set on the first only.
 */
#include "util/u_crc16.h"

#include <array>

namespace {

// Entry i is the remainder of i * x^16 modulo the polynomial.
constexpr std::array<U16, 256> MakeCrcTable() {
  std::array<U16, 256> table{};
  for (U32 i = 0; i < 256; i++) {
    U32 r = i << 8;
    for (int bit = 0; bit < 8; bit++) {
      r = (r & 0x8000u) ? ((r << 1) ^ 0x1021u) : (r << 1);
    }
    table[i] = static_cast<U16>(r & 0xFFFFu);
  }
  return table;
}

constexpr std::array<U16, 256> s_CRCTab = MakeCrcTable();
static_assert(s_CRCTab[1] == 0x1021 && s_CRCTab[2] == 0x2042);

}  // namespace

// The data byte enters at the low end, so it is reduced only as later bytes push it out: from 0,
// the bytes 01 00 00 give 0x0001, 0x0100, 0x1021.
U16 U_CRC16_u16CrcByte(U8 u8_DataByte, U16 u16_Crc) {
  return static_cast<U16>(((static_cast<U32>(u16_Crc) << 8) | u8_DataByte) ^ s_CRCTab[u16_Crc >> 8]);
}

void U_CRC16_vCrc16(U16 *u16_Crc, const U8 *u8_DataPtr, U16 u16_NumberBytes, BOOLEAN bInitCrcFlag) {
  if (u16_Crc == nullptr) {
    return;
  }
  U16 crc = bInitCrcFlag ? 0 : *u16_Crc;
  if (u8_DataPtr != nullptr) {
    for (U32 i = 0; i < u16_NumberBytes; i++) {
      crc = U_CRC16_u16CrcByte(u8_DataPtr[i], crc);
    }
  }
  *u16_Crc = crc;
}

void U_CRC16_vCrcU16HighLow(U16 *u16_Crc, const U16 *u16_DataPtr, BOOLEAN bInitCrcFlag) {
  if (u16_Crc == nullptr || u16_DataPtr == nullptr) {
    return;
  }
  U16 crc = bInitCrcFlag ? 0 : *u16_Crc;
  // High byte first, whatever the byte order of the host.
  crc = U_CRC16_u16CrcByte(static_cast<U8>(*u16_DataPtr >> 8), crc);
  crc = U_CRC16_u16CrcByte(static_cast<U8>(*u16_DataPtr & 0xFF), crc);
  *u16_Crc = crc;
}
