// Boost's table-driven CRC with the link's parameters.
#include "korvel/u_crcst.h"

#include <boost/crc.hpp>

// Each word goes in high byte first on any host: 0x11223344 as 11 22 33 44. Passing a result back
// as u32Crc continues the sum; null or empty data returns u32Crc unchanged.
U32 U_CRCST_u32Calc(U32 u32Crc, U32 *pu32Data, int nLen) {
  boost::crc_optimal<32, 0x04C11DB7, 0, 0, false, false> crc(u32Crc);
  for (int i = 0; pu32Data != nullptr && i < nLen; ++i) {
    const U32 w = pu32Data[i];
    const unsigned char b[4] = {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
                                static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w)};
    crc.process_bytes(b, sizeof b);
  }
  return crc.checksum();
}
