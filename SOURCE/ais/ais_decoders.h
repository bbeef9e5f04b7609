// Small value decoders of the AIS fields: a coordinate in 1/10,000 minute,
// the packed ETA and the packed ship dimensions.
#pragma once

#include "types.h"

struct DmDecoder {
  bool bPositive = true;
  U32 u32Degrees = 0;
  double dMinutes = 0;
  void Init(S32 value) {
    const double m = (value < 0 ? -static_cast<double>(value) : static_cast<double>(value)) * 0.0001;
    bPositive = value > 0;
    u32Degrees = static_cast<U32>(m * (1.0 / 60.0));
    dMinutes = m - 60.0 * u32Degrees;
  }
  double dDegrees(void) const {
    const double d = u32Degrees + dMinutes * (1.0 / 60.0);
    return bPositive ? d : -d;
  }
};

struct ETADecoder {
  U32 u32Minute = 0;
  U32 u32Hour = 0;
  U32 u32Day = 0;
  U32 u32Month = 0;
  void Init(U32 value) {
    u32Minute = value & 0x3F;
    u32Hour = (value >> 6) & 0x1F;
    u32Day = (value >> 11) & 0x1F;
    u32Month = (value >> 16) & 0x0F;
  }
  // A date and a time of day both given (month 0, day 0, hour 24 and minute
  // 60 say "not available").
  bool bValid(void) const {
    return u32Month >= 1 && u32Month <= 12 && u32Day >= 1 && u32Day <= 31 && u32Hour <= 23 && u32Minute <= 59;
  }
};

struct PosDimDecoder {
  U32 u32Port = 0;
  U32 u32Starboard = 0;
  U32 u32Bow = 0;
  U32 u32Stern = 0;
  void Init(U32 value) {
    u32Bow = (value >> 21) & 0x1FF;
    u32Stern = (value >> 12) & 0x1FF;
    u32Port = (value >> 6) & 0x3F;
    u32Starboard = value & 0x3F;
  }
};
