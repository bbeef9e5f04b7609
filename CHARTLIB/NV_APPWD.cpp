// Apparent wind from the true wind and the boat's motion; the AIS collision
// assessment uses it for a target's motion relative to the own boat.
#include <cmath>

#include "nv_private.h"

using namespace nv;

ERRORCODE nv_CalcAppWind(DOUBLE windAngle, DOUBLE windSpeed, DOUBLE heading, DOUBLE boatSpeed, DOUBLE *appSpeed,
                         DOUBLE *appAngle, DOUBLE *appDirection) {
  // Whole degrees of the relative wind angle, as a signed angle off the bow.
  double g = std::trunc(windAngle);
  if (g > 180.0) g -= 360.0;
  if (windSpeed < kEpsilon) {
    *appSpeed = boatSpeed;
    *appAngle = 0.0;
    *appDirection = heading;
    return NV_OK;
  }
  if (boatSpeed <= kEpsilon) {
    *appSpeed = windSpeed;
    *appAngle = g;
  } else {
    const double rad = g * kRadPerDeg;
    const double x = boatSpeed + windSpeed * std::cos(rad);
    const double y = windSpeed * std::sin(rad);
    *appSpeed = std::sqrt(x * x + y * y);
    if (x <= kEpsilon) {
      *appAngle = g;
    } else {
      const double a = std::trunc(std::atan(y / x) * kDegPerRad);
      if (g > 0.0 && a <= 0.0) {
        *appAngle = a + 180.0;
      } else if (g < 0.0 && a >= 0.0) {
        *appAngle = a - 180.0;
      } else {
        *appAngle = a;
      }
    }
  }
  *appDirection = std::fmod(heading + 360.0 + *appAngle, 360.0);
  return NV_OK;
}
