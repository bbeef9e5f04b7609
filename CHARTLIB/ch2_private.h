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
// length, the file size bounds whatever else.
class CHAIN_GUARD {
 public:
  explicit CHAIN_GUARD(SINT chartId) : m_u64Limit(static_cast<U64>(ch2_GetFileSize(chartId)) + 1) {}

  // Before each record of the walk: false when the walk must end.
  bool bStep(UINT32 address) {
    if (++m_u64Steps > m_u64Limit) return false;
    if (m_bSaved && address == m_u32Saved) return false;
    if (m_u64Steps == m_u64Power) {
      m_u32Saved = address;
      m_bSaved = true;
      m_u64Power *= 2;
    }
    return true;
  }

 private:
  U64 m_u64Limit;
  U64 m_u64Steps = 0;
  U64 m_u64Power = 1;
  UINT32 m_u32Saved = 0;
  bool m_bSaved = false;
};

}  // namespace ch2
