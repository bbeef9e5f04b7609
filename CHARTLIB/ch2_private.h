// Helpers shared by the chart engine's cell modules.
#pragma once

#include <cmath>
#include <limits>

#include "CHARTLIB/ch2_chart.h"

namespace ch2 {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kRangeFactor = 0.00026993904776301513;  // metres per pixel to the view range
constexpr double kDegPerMeterX = 8.982799339438e-6;
constexpr S32 kEnvMaxScale = 6;

// The engine keeps its reals at float precision where the format says so.
inline double Float(double v) { return static_cast<double>(static_cast<float>(v)); }

// A real to an integer as the unit's processor converts it: towards zero,
// saturating at the ends of the range, NaN giving 0.
inline S32 ToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<S32>::max();
  if (v <= -2147483648.0) return std::numeric_limits<S32>::min();
  return static_cast<S32>(v);
}

// std::floor of a real, then ToInt.
inline S32 FloorToInt(double v) { return ToInt(std::floor(v)); }

// v times 2^-s (s may be negative: times 2^|s|), in the width of an S32.
inline S32 ShiftDown(S32 v, S32 s) {
  if (s >= 0) return s >= 31 ? (v < 0 ? -1 : 0) : (v >> s);
  return s <= -31 ? 0 : static_cast<S32>(static_cast<U32>(v) << -s);
}

// Width in metres of a map, across the 180th meridian (all-around) when its
// left edge lies east of its right edge; and its height.
inline S64 MapWidth(const MAPHEADER2 &h) {
  const S64 w = static_cast<S64>(h.slRightInMercatorMeters) - h.slLeftInMercatorMeters;
  return h.slLeftInMercatorMeters > h.slRightInMercatorMeters ? nv_AllAround(static_cast<S32>(w)) : w;
}
inline S64 MapHeight(const MAPHEADER2 &h) {
  return static_cast<S64>(h.slTopInMercatorMeters) - h.slBottomInMercatorMeters;
}

inline bool InYRange(S64 y) { return y >= -NV_MAX_Y && y <= NV_MAX_Y; }
inline bool InXRange(S64 x) { return x >= -NV_MAX_X && x <= NV_MAX_X; }

// Guards a walk along a file's record chain. A chain that is not broken
// visits every address once, and no more addresses than the file has bytes;
// a corrupt one may loop. Brent's cycle test finds a loop within twice its
// length, the file size bounds whatever else. The state lives in the caller's
// context when a walk goes on over several calls.
inline void vStartWalk(CH2_WALKGUARD2 *pGuard, SINT chartId) {
  *pGuard = {};
  pGuard->u64Limit = static_cast<U64>(ch2_GetFileSize(chartId)) + 1;
  pGuard->u64Power = 1;
}

// Before each record of the walk: false when the walk must end.
inline bool bWalkStep(CH2_WALKGUARD2 *pGuard, UINT32 address) {
  if (++pGuard->u64Steps > pGuard->u64Limit) return false;
  if (pGuard->bSaved && address == pGuard->ulSaved) return false;
  if (pGuard->u64Steps >= pGuard->u64Power) {
    pGuard->ulSaved = address;
    pGuard->bSaved = TRUE;
    pGuard->u64Power *= 2;
  }
  return true;
}

// A walk that lives for one call.
class CHAIN_GUARD {
 public:
  explicit CHAIN_GUARD(SINT chartId) { vStartWalk(&m_sState, chartId); }
  bool bStep(UINT32 address) { return bWalkStep(&m_sState, address); }

 private:
  CH2_WALKGUARD2 m_sState;
};

// An address plus a count read from a file, held at the top of the address
// space instead of wrapping around to its start.
inline UINT32 u32Advance(UINT32 address, U64 count) {
  const U64 next = static_cast<U64>(address) + count;
  return next > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<UINT32>(next);
}

// A count sized like the current record's own length field (1, 2 or 4 bytes).
UINT32 u32ReadCount(RECORDCONTEXT2 *pRecord);

// Decodes the value of an attribute code at an address, reading nothing at or
// past end; *pNext is the address after the value.
ERRORCODE eDecodeAttribute(SINT chartId, UINT32 address, U64 end, USHORT code, const FEATURECONTEXT2 *pFeature,
                           ATTRIBUTEINFO2 *pOut, UINT32 *pNext);

}  // namespace ch2
