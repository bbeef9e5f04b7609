// Rhumb-line course on the Mercator plane, the position at a range and
// bearing, squares and midpoints.
#include <cmath>
#include <cstdlib>

#include "nv_private.h"

using namespace nv;

namespace {

// Route angles accept one metre more of northing than the conversions.
bool RoutePointInRange(const POINT &p) {
  return p.y >= -(NV_MAX_Y + 1) && p.y <= NV_MAX_Y + 1 && p.x >= -NV_MAX_X && p.x <= NV_MAX_X;
}

bool LatLonValid(const POSITION &p, ERRORCODE *status) {
  // The negated comparison also rejects NaN, which a plain "greater than 80" test would let
  // through.
  if (!(std::fabs(p.lat) <= 80.0)) {
    *status = NV_ERR_LATITUDE;
    return false;
  }
  if (!(std::fabs(p.lon) <= 180.0)) {
    *status = NV_ERR_LONGITUDE;
    return false;
  }
  return true;
}

}  // namespace

// A rhumb line is straight on the Mercator plane, so the course is the arctangent of easting over
// northing, clockwise from north. Coinciding points give angle 0 and a remark instead of NV_OK.
ERRORCODE nv_RouteAngle(const POINT *from, const POINT *to, DOUBLE *angle) {
  if (!RoutePointInRange(*from) || !RoutePointInRange(*to)) {
    *angle = 0.0;
    return NV_ERR_ROUTE_POINT;
  }
  const S32 idx = to->x - from->x;  // within 2 * 20,038,300: no overflow
  double dx = idx;
  // Beyond NV_MAX_X the shorter way crosses the 180-degree meridian, so the difference is taken
  // the other way round: an idx of -30,000,000 becomes NV_TURN_X - 30,000,000.
  if (std::abs(idx) > NV_MAX_X) dx = idx >= 0 ? std::abs(idx) - NV_TURN_X : NV_TURN_X - std::abs(idx);
  const double dy = static_cast<double>(to->y) - from->y;
  // Handled apart because the division by dy below needs a northing difference that is not zero.
  if (std::fabs(dy) < kEpsilon) {
    if (std::fabs(dx) < kEpsilon) {
      *angle = 0.0;
      return NV_REM_SAME_POINT;
    }
    *angle = dx > kEpsilon ? 90.0 : 270.0;
    return NV_OK;
  }
  double a = std::atan(dx / dy);
  // The arctangent covers only -90 to 90 degrees. With dx 1 and dy -1 it gives -45, and half a
  // turn makes that 135; with dx -1 and dy 1 the same -45 needs a full turn and becomes 315.
  if (dy < kEpsilon) {
    a += kPi;
  } else if (a < kEpsilon) {
    a += kTwoPi;
  }
  *angle = nv_RoundTo360(a * kDegPerRad);
  return NV_OK;
}

ERRORCODE nv_GeoRouteAngle(const POSITION *from, const POSITION *to, DOUBLE *angle) {
  POINT a{}, b{};
  ERRORCODE status = nv_DegrToMeter(from, &a);
  // The second point is converted only if the first gave exactly NV_OK; any other status is
  // returned with angle 0.
  if (status == NV_OK) status = nv_DegrToMeter(to, &b);
  if (status != NV_OK) {
    *angle = 0.0;
    return status;
  }
  return nv_RouteAngle(&a, &b, angle);
}

ERRORCODE nv_PolarToGeographic(POINT origin, POLAR polar, POINT *result) {
  if (origin.y > NV_MAX_Y + 1 || origin.y < -(NV_MAX_Y + 1)) return NV_ERR_LATITUDE;
  if (origin.x > NV_MAX_X || origin.x < -NV_MAX_X) return NV_ERR_LONGITUDE;
  if (!(std::fabs(polar.Bearing) <= 360.0)) return NV_ERR_ANGLE;
  if (!(polar.Range >= 0.0 && polar.Range <= kMaxDistanceNM)) return NV_ERR_DISTANCE;
  POSITION pos;
  const ERRORCODE status = nv_MeterToDegr(&origin, &pos);
  if (status != NV_OK) return status;
  int quadrant = static_cast<int>(std::fabs(polar.Bearing * kOneNinetieth));
  if (quadrant >= 4) quadrant = 0;  // a bearing of exactly 360
  // Angle from the east-west line, with the quadrant supplying the signs. Bearing 120 gives 30 in
  // quadrant 1: latitude falls by half the distance and longitude grows by 0.87 of it, before the
  // cosine correction.
  const double alpha = std::fabs(std::fabs(polar.Bearing - 180.0) - 90.0) * kRadPerDeg;
  const double s = std::sin(alpha);
  const double c = std::cos(alpha);
  // Sixty nautical miles make one degree of latitude.
  const double d = polar.Range * kOneSixtieth;
  POSITION out;
  out.lat = (quadrant == 0 || quadrant == 3) ? pos.lat + d * s : pos.lat - d * s;
  // Degrees of longitude shrink with latitude, so the easting is divided by the cosine of the mean
  // latitude; out.lat must be set first. At a mean of 60 degrees, 30 miles east become 1 degree.
  const double dlon = d * c / std::cos((out.lat + pos.lat) * kRadPerTwoDeg);
  out.lon = nv_Coangle((quadrant == 0 || quadrant == 1) ? pos.lon + dlon : pos.lon - dlon);
  return nv_DegrToMeter(&out, result);
}

ERRORCODE nv_CenteredSquare(POINT centre, DOUBLE halfSide, POINT *lowerLeft, POINT *upperRight) {
  if (centre.y > NV_MAX_Y + 1 || centre.y < -(NV_MAX_Y + 1)) return NV_ERR_LATITUDE;
  if (centre.x > NV_MAX_X || centre.x < -NV_MAX_X) return NV_ERR_LONGITUDE;
  if (!(halfSide >= 0.0 && halfSide <= kMaxDistanceNM)) return NV_ERR_DISTANCE;
  POSITION pos;
  const ERRORCODE status = nv_MeterToDegr(&centre, &pos);
  if (status != NV_OK) return status;
  // The same step in degrees serves both axes: a halfSide of 30 moves each corner 0.5 degrees in
  // latitude and in longitude.
  const double d = halfSide / 60.0;
  const POSITION ll{pos.lat - d, nv_Coangle(pos.lon - d)};
  const POSITION ur{pos.lat + d, nv_Coangle(pos.lon + d)};
  const ERRORCODE first = nv_DegrToMeter(&ll, lowerLeft);
  // Only a status with 8 in its top four bits goes on to the second corner; otherwise upperRight
  // stays unwritten.
  if ((first >> 28) != 0x8) return first;
  return nv_DegrToMeter(&ur, upperRight);
}

POSITION nv::Middle(const POSITION &a, const POSITION &b) {
  POSITION m;
  m.lat = (a.lat + b.lat) * 0.5;
  const bool bSameSide = (a.lon > kEpsilon && b.lon > kEpsilon) || (a.lon < kEpsilon && b.lon < kEpsilon);
  // Longitudes 170 and -160 are averaged as 170 and 200, giving 185, which is -175; a plain mean
  // would give 5, on the far side of the globe. Points on the same side keep the plain mean,
  // though 170 and 160 also sum to more than 180.
  if (!bSameSide && std::fabs(a.lon) + std::fabs(b.lon) > 180.0) {
    m.lon = nv_Coangle((nv_RoundTo360(a.lon) + nv_RoundTo360(b.lon)) * 0.5);
  } else {
    m.lon = (a.lon + b.lon) * 0.5;
  }
  return m;
}

ERRORCODE nv_MiddlePosition(const POSITION *a, const POSITION *b, POSITION *middle) {
  ERRORCODE status = NV_OK;
  // Both latitudes are tested before either longitude, so a bad latitude in b is reported ahead of
  // a bad longitude in a.
  if (!(std::fabs(a->lat) <= 80.0) || !(std::fabs(b->lat) <= 80.0)) return NV_ERR_LATITUDE;
  if (!LatLonValid(*a, &status) || !LatLonValid(*b, &status)) return status;
  *middle = Middle(*a, *b);
  return NV_OK;
}

// The mean is taken in degrees because Mercator northing is not linear in latitude: between 0 and
// 60 degrees the result lies at 30, not at half the northing.
ERRORCODE nv_MiddleMMPosition(const POINT *a, const POINT *b, POINT *middle) {
  POSITION pa, pb;
  ERRORCODE status = nv_MeterToDegr(a, &pa);
  if (status != NV_OK) return status;
  status = nv_MeterToDegr(b, &pb);
  if (status != NV_OK) return status;
  POSITION m;
  status = nv_MiddlePosition(&pa, &pb, &m);
  if (status != NV_OK) return status;
  return nv_DegrToMeter(&m, middle);
}
