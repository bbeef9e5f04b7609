// Bytes to and from hexadecimal digits.
#include "accessory/u_hex.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The nibble of a digit of either case. Anything else gives some nibble: the
// bus task hands over checked digits only, and a stray byte must not reach
// outside the buffers.
U8 u8Nibble(U8 c) { return static_cast<U8>(U_HEX_kDigitValue[c] & 0x0F); }

}  // namespace

void U_HEX_v2ASCII(const U8 *pu8Input, U8 *pu8Output, U32 u32Count) {
  for (U32 i = 0; i < u32Count; ++i) {
    pu8Output[2 * i] = static_cast<U8>(kDigits[pu8Input[i] >> 4]);
    pu8Output[2 * i + 1] = static_cast<U8>(kDigits[pu8Input[i] & 0x0F]);
  }
}

void U_HEX_v2Hex(const U8 *pu8Input, U8 *pu8Output, U32 u32Count) {
  for (U32 i = 0; i < u32Count; ++i)
    pu8Output[i] = static_cast<U8>((u8Nibble(pu8Input[2 * i]) << 4) | u8Nibble(pu8Input[2 * i + 1]));
}
