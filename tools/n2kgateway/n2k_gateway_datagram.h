// One gateway datagram: 96 bytes, little-endian, start and end words, a
// CRC-16 over the bytes between the CRC field and the end word.
#pragma once

#include <array>
#include <string>

#include "types.h"

constexpr U32 N2KGW_DATAGRAM_BYTES = 96;
constexpr U32 N2KGW_PORT = 60000;
constexpr U32 N2KGW_HEARTBEAT_ID = 333;
constexpr U32 N2KGW_HEARTBEAT_VALUE = 0xAA55A55Au;

// The datagram for one value of a device (its source text, at most 64 bytes kept).
std::array<U8, N2KGW_DATAGRAM_BYTES> N2KGW_Encode(U32 u32DataId, U8 u8DataType, U32 u32Value,
                                                 const std::string &source);
// The same with the value a float.
std::array<U8, N2KGW_DATAGRAM_BYTES> N2KGW_EncodeFloat(U32 u32DataId, U8 u8DataType, float fValue,
                                                      const std::string &source);
