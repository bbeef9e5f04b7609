// Rhumb-line distances, range and bearing, the latitude's distance
// correction, time to go and fuel consumption.
#include <cmath>

#include "nv_private.h"

using namespace nv;

namespace {

// Distance correction by whole degree of latitude (close to its cosine);
// entries above 80 degrees are never read.
constexpr double KlatTable[88] = {
    1.0015, 1.0013, 1.0008, 0.9999, 0.9988, 0.9974, 0.9957, 0.9936, 0.9913, 0.9886, 0.9857, 0.9824, 0.9789,
    0.975,  0.9709, 0.9664, 0.9617, 0.9567, 0.9513, 0.9457, 0.9398, 0.9336, 0.9271, 0.9204, 0.9133, 0.906,
    0.8984, 0.8905, 0.8824, 0.8739, 0.8653, 0.8563, 0.8471, 0.8376, 0.8279, 0.8179, 0.8077, 0.7973, 0.7866,
    0.7756, 0.7644, 0.753,  0.7414, 0.7295, 0.7174, 0.7051, 0.6926, 0.6799, 0.6669, 0.6538, 0.6405, 0.6269,
    0.6132, 0.5993, 0.5852, 0.571,  0.5565, 0.542,  0.5272, 0.5123, 0.4972, 0.482,  0.4666, 0.4511, 0.4355,
    0.4197, 0.4038, 0.3878, 0.3716, 0.3554, 0.339,  0.3226, 0.306,  0.2894, 0.2726, 0.2558, 0.2389, 0.222,
    0.2049, 0.1878, 0.1707, 0.1535, 0.1362, 0.1189, 0.1016, 0.0842, 0.0668, 0.0493};

// The remainder has the sign of v, so a negative one gets a turn added: -30 becomes 330.
double Wrap360(double v) {
  const double r = std::fmod(v, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

double nv::RhumbRange(const POSITION &from, const POSITION &to, double course) {
  // For courses from 0 to 360 this is true when the course is more than 5 degrees off due east or
  // west. Nearer than that the cosine approaches zero and the latitude difference no longer fixes
  // the distance, so the longitude difference is used.
  if (std::fabs(std::fabs(course - 180.0) - 90.0) > 5.0) {
    return std::fabs((to.lat - from.lat) * 60.0 / std::cos(course * kRadPerDeg));
  }
  // Takes the shorter way round: from 179 to -179 the wrapped values are 179 and 181, a difference
  // of 2. From -1 to 1 it is -358, corrected to 2.
  double dlon = std::fmod(Wrap360(to.lon) - Wrap360(from.lon), 360.0);
  if (dlon > 180.0) {
    dlon -= 360.0;
  } else if (dlon < -180.0) {
    dlon += 360.0;
  }
  // Minutes of longitude shrink with the cosine of the mean latitude; on the equator 2 degrees due
  // east give 120 miles.
  return std::fabs(dlon * 60.0 / std::sin(course * kRadPerDeg) * std::cos((from.lat + to.lat) * kRadPerTwoDeg));
}

ERRORCODE nv_CalcDistance(const POSITION *from, const POSITION *to, DOUBLE course, DOUBLE *distance) {
  ERRORCODE status = NV_OK;
  // The first failing test decides the code: latitudes, then longitudes, then course. The negated
  // comparisons refuse NaN as well.
  if (!(std::fabs(from->lat) <= 80.0) || !(std::fabs(to->lat) <= 80.0)) {
    status = NV_ERR_LATITUDE;
  } else if (!(std::fabs(from->lon) <= 180.0) || !(std::fabs(to->lon) <= 180.0)) {
    status = NV_ERR_LONGITUDE;
  } else if (!(std::fabs(course) <= 360.0)) {
    status = NV_ERR_ANGLE;
  }
  if (status != NV_OK) {
    *distance = 0.0;
    return status;
  }
  *distance = RhumbRange(*from, *to, course);
  return NV_OK;
}

ERRORCODE nv_CalcRngBrg(const POINT *from, const POINT *to, DOUBLE variation, POLAR *polar) {
  if (!(std::fabs(variation) <= 360.0)) return NV_ERR_ANGLE;
  double bearing = 0.0;
  ERRORCODE status = nv_RouteAngle(from, to, &bearing);
  // Stored before the status is tested, so a failure from here on leaves the bearing without
  // variation and the range untouched.
  polar->Bearing = bearing;
  if (status < 0x10000000u) return status;
  POSITION a, b;
  status = nv_MeterToDegr(from, &a);
  if (status < 0x10000000u) return status;
  status = nv_MeterToDegr(to, &b);
  if (status < 0x10000000u) return status;
  polar->Range = RhumbRange(a, b, bearing);
  // The range above needs the true bearing, so the variation comes off only now: 10 with variation
  // 15 gives 355.
  polar->Bearing = Wrap360(bearing - variation);
  return status;
}

// Reads the table at the nearest whole degree, north and south alike: -45.4 takes entry 45, which
// is 0.7051. The limit of 80 keeps the index inside the table.
ERRORCODE nv_DistCorrection(DOUBLE latitude, DOUBLE *factor) {
  if (!(std::fabs(latitude) <= 80.0)) {
    *factor = 0.0;
    return NV_ERR_LATITUDE;
  }
  *factor = KlatTable[static_cast<int>(std::fabs(latitude) + 0.5)];
  return NV_OK;
}

ERRORCODE nv_CalcTimeToGo(const DOUBLE *distance, DOUBLE speed, TIMETOGO *time) {
  // Zeroed first, so every early return below leaves a time of zero.
  time->Hours = 0;
  time->Minutes = 0;
  time->Seconds = 0;
  if (!(std::fabs(speed) >= 0.1)) return NV_REM_SPEED;
  if (*distance < 0.0) return NV_ERR_DISTANCE;
  if (!(*distance > kEpsilon)) return NV_OK;
  // A distance of 10 at speed 4 is 2.5 hours, which splits into 2 hours, 30 minutes and 0 seconds.
  // The sign of the speed does not matter.
  const double t = *distance / std::fabs(speed);
  double hours = 0.0;
  const double minutesLeft = std::modf(t, &hours) * 60.0;
  double minutes = 0.0;
  const double secondsLeft = std::modf(minutesLeft, &minutes) * 60.0;
  double seconds = 0.0;
  std::modf(secondsLeft, &seconds);
  S32 m = static_cast<S32>(minutes);
  S32 s = static_cast<S32>(seconds);
  if (s > 59) {
    s = 0;
    ++m;
  }
  // Far beyond any trip the hours would not fit: they stop at the largest.
  time->Hours = hours < 2147483647.0 ? static_cast<S32>(hours) : 2147483647;
  time->Minutes = static_cast<S8>(m);
  time->Seconds = static_cast<S8>(s);
  // A distance over the limit is only remarked on; the time is filled in all the same.
  return *distance > kMaxDistanceNM ? NV_REM_DISTANCE : NV_OK;
}

// Hours under way times rate times 0.19, rounded to a whole number: distance 20 at speed 10 with
// rate 50 gives 19. Too long a distance yields a remark and keeps the figure.
ERRORCODE nv_DieselConsumption(DOUBLE distance, DOUBLE speed, DOUBLE rate, DOUBLE *consumption) {
  if (distance < 0.0) {
    *consumption = 0.0;
    return NV_ERR_DISTANCE;
  }
  if (rate < kEpsilon && !(std::fabs(speed) < kEpsilon)) {
    *consumption = 0.0;
    return NV_ERR_RATE;
  }
  *consumption = std::floor(0.5 + rate * 0.19 * (distance / std::fabs(speed)));
  if (distance > kMaxDistanceNM) return NV_REM_DISTANCE;
  if (std::fabs(speed) < kEpsilon) return NV_REM_SPEED;
  return NV_OK;
}
