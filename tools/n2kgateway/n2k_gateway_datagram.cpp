/*
 * Builds the datagram in one zeroed array with every field at a fixed offset. The CRC covers bytes
 * 6 to 91, so it is computed after those are filled and then stored in bytes 4 and 5.
 */
#include "n2k_gateway_datagram.h"

#include <cstring>

#include "util/u_crc16.h"

namespace {

constexpr U32 kStartWord = 0x45448083u;
constexpr U32 kEndWord = 0x45448045u;
constexpr U16 kLengthField = 86;  // bytes from offset 6 up to the end word

void s_vPut32(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}

}  // namespace

std::array<U8, N2KGW_DATAGRAM_BYTES> N2KGW_Encode(U32 u32DataId, U8 u8DataType, U32 u32Value,
                                                 const std::string &source) {
  std::array<U8, N2KGW_DATAGRAM_BYTES> d{};
  s_vPut32(&d[0], kStartWord);
  d[6] = static_cast<U8>(kLengthField);
  d[7] = static_cast<U8>(kLengthField >> 8);
  d[8] = 1;  // format
  d[11] = u8DataType;
  s_vPut32(&d[20], u32Value);
  s_vPut32(&d[24], u32DataId);
  // Offset 28 plus 64 ends exactly at the end word; shorter text leaves zeros behind it.
  std::memcpy(&d[28], source.data(), std::min<size_t>(source.size(), 64));
  s_vPut32(&d[92], kEndWord);
  U16 crc = 0;
  U_CRC16_vCrc16(&crc, &d[6], static_cast<U16>(N2KGW_DATAGRAM_BYTES - 6 - 4), TRUE);
  d[4] = static_cast<U8>(crc);
  d[5] = static_cast<U8>(crc >> 8);
  return d;
}

std::array<U8, N2KGW_DATAGRAM_BYTES> N2KGW_EncodeFloat(U32 u32DataId, U8 u8DataType, float fValue,
                                                      const std::string &source) {
  U32 raw;
  // Copies the float's bits, not its rounded value: 3.0 becomes 0x40400000.
  std::memcpy(&raw, &fValue, sizeof raw);
  return N2KGW_Encode(u32DataId, u8DataType, raw, source);
}
