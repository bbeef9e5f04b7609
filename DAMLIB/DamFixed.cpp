/*
 * Converts between floating point and eighths, with NaN becoming 0.
 */
#include "DamFixed.h"

#include <cmath>
#include <limits>

damFixed DamFixed_FromFloat(float f) {
  if (f == 0.0f) return 0;
  if (std::isnan(f)) return 0;
  // x 16 is exact in binary floating point (the exponent grows by 4).
  const double sixteen = static_cast<double>(f) * 16.0;
  if (sixteen >= 2147483646.0) return std::numeric_limits<int32_t>::max() >> 1;
  if (sixteen <= -2147483647.0) return std::numeric_limits<int32_t>::min() >> 1;
  // Truncated sixteenths plus one, halved: 1.1 gives 17.6, then 17, then 18 >> 1 = 9.
  const int32_t t = static_cast<int32_t>(sixteen);
  return (t + 1) >> 1;
}

damFixed DamFixed_FromDouble(double d) {
  if (std::isnan(d)) return 0;
  // Keeps the narrowing below within the range of a float.
  if (d > 3.0e38) d = 3.0e38;
  if (d < -3.0e38) d = -3.0e38;
  return DamFixed_FromFloat(static_cast<float>(d));
}

float DamFixed_ToFloat(damFixed v) { return v == 0 ? 0.0f : static_cast<float>(v) / 8.0f; }
