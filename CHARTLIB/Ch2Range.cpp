// Ranges and grid steps: the grid step of a view range, distances between
// two points, rounding of ranges and the automatic range of an area.
#include <algorithm>
#include <cmath>

#include "ch2_private.h"

using namespace ch2;

namespace {

// Grid steps in minutes of arc, by the range's power of two.
constexpr double kGridSteps[20] = {0.1, 0.1, 0.2, 0.5, 1,   2,    2,    5,    10,   20,
                                   60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};

}  // namespace

DOUBLE ch2_RoundGridStep(DOUBLE range) {
  if (std::fabs(range) <= kEpsilon) return Float(kGridSteps[0]);
  const S32 index = std::clamp(ToInt(std::log2(std::fabs(range))) + 3, 0, 19);
  return Float(kGridSteps[index]);
}

ERRORCODE ch2_LinearDistance(const MAPCONTEXT2 *pMap, const POINT *pA, const POINT *pB, BOOL bMetres,
                             DOUBLE *pDistance) {
  POINT a = *pA, b = *pB;
  ERRORCODE status;
  if (!bMetres) {
    status = ch2_PixelToMeter(pMap, pA, &a);
    if (CH2_CLASS(status) == 0) return status;
    status = ch2_PixelToMeter(pMap, pB, &b);
    if (CH2_CLASS(status) == 0) return status;
  }
  double course = 0.0;
  status = nv_RouteAngle(&a, &b, &course);
  if (CH2_CLASS(status) == 0) return status;
  POSITION pa{}, pb{};
  status = nv_MeterToDegr(&a, &pa);
  if (CH2_CLASS(status) == 0) return status;
  status = nv_MeterToDegr(&b, &pb);
  if (CH2_CLASS(status) == 0) return status;
  return nv_CalcDistance(&pa, &pb, course, pDistance);
}

ERRORCODE ch2_RoundRange(DOUBLE value, DOUBLE *pRounded) {
  *pRounded = Float(std::exp(std::ceil(std::log(value) * 1.4426950420544162) * 0.69314718));
  return CH2_OK;
}

ERRORCODE ch2_RoundToMileFrac(DOUBLE value, DOUBLE step, DOUBLE *pRounded) {
  if (!(step > 0.0)) {
    *pRounded = 0.0;
    return CH2_ERR_ROUNDING_STEP;
  }
  *pRounded = Float(step * std::floor((value + step / 2.0) / step));
  return CH2_OK;
}

ERRORCODE ch2_AutoRange(SLONG x1, SLONG y1, SLONG x2, SLONG y2, DOUBLE defaultRange, SINT width, DOUBLE *pRange) {
  const POINT p11{x1, y1}, p12{x1, y2}, p22{x2, y2}, p21{x2, y1};
  double d[3] = {};
  const POINT *ends[3][2] = {{&p11, &p12}, {&p12, &p22}, {&p11, &p21}};
  for (int i = 0; i < 3; ++i) {
    // Distances in metres need no map.
    const ERRORCODE status = ch2_LinearDistance(nullptr, ends[i][0], ends[i][1], 1, &d[i]);
    if (CH2_CLASS(status) == 0) return status;
  }
  const double m = std::max({d[0], d[1], d[2]});
  if (m <= kEpsilon) {
    *pRange = defaultRange;
    return CH2_REM_DEFAULT_RANGE;
  }
  const double h = Float(m / 2.0);
  double rounded = 0.0;
  ch2_RoundRange(h, &rounded);
  double r = std::max(defaultRange, rounded);
  const double side = Float(width / 512.0);
  // Doubling ends at the latest when r is no longer finite.
  while (side < h / r && std::isfinite(r) && r > 0.0) r *= 2.0;
  *pRange = r;
  return CH2_OK;
}
