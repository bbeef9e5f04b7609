// The engine pages' vertical bars.
#include "Nmea2k/engine_bars.h"

#include <cstdio>

// With a range of 0..40 a reading of 10 gives 0.25 + 0.072 = 0.322. The result is not held to
// 0..1: a reading of 40 gives 1.072.
BOOLEAN GUI_bBarHeightFraction(const GAUGEPROPERTY &p, float fReading, float *pfFraction) {
  const S32 lo = p.range.s32MinTrueValue, hi = p.range.s32MaxTrueValue;
  // No range would divide by zero: such a bar stays empty.
  if (lo == hi || pfFraction == nullptr) return FALSE;
  *pfFraction = (fReading - static_cast<float>(lo)) / static_cast<float>(hi - lo) + 0.072f;
  return TRUE;
}

// The range test relies on the tank levels standing next to one another in DATA_ID.
BOOLEAN GUI_bIsDataTypePercent(DATA_ID dataId) {
  return (dataId >= DI_TOTAL_FUEL_LEVEL && dataId <= DI_TANK_FUEL3_LEVEL) || dataId == DI_HUMIDITY_OUTSIDE;
}

void GUI_vBarLabels(DATA_ID dataId, const GAUGEPROPERTY &p, char (*pLabels)[N2K_BAR_LABEL_BYTES]) {
  if (pLabels == nullptr) return;
  if (GUI_bIsDataTypePercent(dataId)) {
    const char *const kTank[N2K_BAR_LABELS] = {"E", "1/4", "1/2", "3/4", "F"};
    for (U32 i = 0; i < N2K_BAR_LABELS; ++i) std::snprintf(pLabels[i], N2K_BAR_LABEL_BYTES, "%s", kTank[i]);
    return;
  }
  // 64 bits keep the difference and its product with i from overflowing. The division drops
  // fractions: 0..7 gives 0, 1, 3, 5, 7.
  const S64 lo = p.range.s32MinTrueValue, d = static_cast<S64>(p.range.s32MaxTrueValue) - lo;
  for (U32 i = 0; i < N2K_BAR_LABELS; ++i)
    std::snprintf(pLabels[i], N2K_BAR_LABEL_BYTES, "%lld", static_cast<long long>(i == 4 ? lo + d : lo + d * i / 4));
}
