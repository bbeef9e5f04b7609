// A map's field height, the zoom power of a metres-per-pixel value, ratios.
#include <algorithm>
#include <cmath>

#include "ch2_private.h"
#include "nv_private.h"

using namespace ch2;

namespace {

constexpr double kMetresPerDegree = 111136.2;

// Latitude in radians of a Mercator northing.
double LatitudeRadians(SLONG y) {
  // The inner part is the spherical Mercator inverse; its tangent is then scaled to correct the
  // latitude. A northing of 0 gives exp 1, an angle of half pi less half pi, and so latitude 0.
  return std::atan(std::tan(2.0 * std::atan(std::exp(y * nv::kInvEarthRadius)) - nv::kHalfPi) *
                   nv::kLatFactorToDegrees);
}

}  // namespace

ERRORCODE ch2_CalcField(SLONG lowerY, SLONG upperY, SINT d, SINT e, DOUBLE *pField) {
  if (!InYRange(lowerY) || !InYRange(upperY)) {
    *pField = 0.0;
    return CH2_ERR_LATITUDE;
  }
  // The absolute difference makes the order of the two northings irrelevant. With d - e = 3 the
  // height in metres is divided by 8.
  const double degrees = std::fabs(LatitudeRadians(upperY) - LatitudeRadians(lowerY)) * nv::kDegPerRad;
  *pField = Float(degrees * kMetresPerDegree / std::ldexp(1.0, d - e));
  return CH2_OK;
}

ERRORCODE ch2_CalcScale(const MAPCONTEXT2 *pMap, DOUBLE metresPerPixel, SINT *pPower) {
  const MAPHEADER2 &h = pMap->sMapHeader;
  // Adding 0.5 before the floor rounds to the nearest power: a quotient of 6 has the logarithm
  // 2.58 and gives 3. The power is stored even when a remark follows.
  const SINT s = FloorToInt(0.5 + std::log2(metresPerPixel / (kRangeFactor * h.fMinField)));
  *pPower = s;
  if (s > std::min(h.sEnvLim.iMaxScale + h.sEnvLim.iMaxOvz, h.iMaxScale)) return CH2_REM_ZOOM_ABOVE_LIMIT;
  if (s < 0) return CH2_REM_ZOOM_BELOW_ZERO;
  return CH2_OK;
}

ERRORCODE ch2_CalcRatio(DOUBLE value, SLONG divisor, DOUBLE *pRatio) {
  if (divisor == 0) {
    *pRatio = 0.0;
    return CH2_ERR_RESOLUTION;
  }
  *pRatio = Float(value / std::fabs(static_cast<double>(divisor)));
  return CH2_OK;
}
