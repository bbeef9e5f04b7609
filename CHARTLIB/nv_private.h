// Constants of the navigation math, shared by its modules. The values are the
// projection's own and are used exactly as written.
#pragma once

#include "CHARTLIB/nv_math.h"

namespace nv {

constexpr double kEarthRadius = 6378388.0;
constexpr double kInvEarthRadius = 1.5677942451917318e-07;
constexpr double kDegPerMeterX = 8.982799339438115e-06;
constexpr double kMeterXPerDeg = 111323.8715697006;
constexpr double kLatFactorToMeters = 0.9932811555305968;
constexpr double kLatFactorToDegrees = 1.0067642927;
constexpr double kHalfPi = 1.570796327;
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kDegPerRad = 57.29577951308;
constexpr double kRadPerDeg = 0.017453292519944003;
constexpr double kRadPerTwoDeg = 0.008726646259972002;
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kOneSixtieth = 0.016666666666666666;
constexpr double kOne3600th = 0.0002777777777777778;
constexpr double kOneNinetieth = 0.011111111111111112;
constexpr double kMaxDistanceNM = 21600.0;

// Latitude from a Mercator y already known to be in range (0 exactly for 0).
double LatitudeOfY(S32 y);
// The range of a rhumb line of the given course between two positions, by
// the 5-degree rule: meridional formula away from east and west, mean-latitude
// formula near them.
double RhumbRange(const POSITION &from, const POSITION &to, double course);
// The midpoint of two positions already checked, across the 180th meridian
// when the short way goes there.
POSITION Middle(const POSITION &a, const POSITION &b);

}  // namespace nv
