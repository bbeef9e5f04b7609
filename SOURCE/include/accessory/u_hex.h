// Bytes to and from hexadecimal digits, as the accessory bus frames carry them.
#pragma once

#include <array>

#include "types.h"

// The value of a hexadecimal digit of either case, -1 for any other byte.
inline constexpr std::array<S8, 256> U_HEX_kDigitValue = [] {
  std::array<S8, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<S8>(c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                  : -1);
  return t;
}();

// Each input byte as two upper-case digits, high nibble first: 2 x u32Count
// characters, no terminator.
void U_HEX_v2ASCII(const U8 *pu8Input, U8 *pu8Output, U32 u32Count);
// 2 x u32Count digits (either case) into u32Count bytes. The digits are not
// checked: anything that is no digit reads as some nibble, never out of bounds.
void U_HEX_v2Hex(const U8 *pu8Input, U8 *pu8Output, U32 u32Count);
