// Datum shift by the standard Molodensky formulas. The shift computed at the
// WGS 84 position also serves the way back, which is close to a centimetre.
#include "nav/u_datum.h"

#include <atomic>
#include <cmath>

#include "LSVC/l_utils.h"
#include "database/h_database.h"

namespace {

// Moves latitude and longitude between WGS 84 and a local map datum. GeodeticDatum gives each
// listed datum its ellipsoid and its deltas towards WGS 84; InfoOf looks these up, and Shift hands
// them to datum_Molodensky and adds or subtracts the angles it returns. Datum_2_WGS84 and
// WGS84_2_Datum are the two directions, and U_DATUM_vToMapDatum applies the second in place with
// the datum number kept in the database. Angles are in degrees at these entry points and in
// radians inside datum_Molodensky.
constexpr ELLIPSOID_SPEC Axes(double a, double inverseFlattening) {
  const double f = 1.0 / inverseFlattening;
  // The middle value is the squared eccentricity: an inverse flattening of 297 gives f =
  // 0.003367003 and e2 = 0.00672267. The end row of the ellipsoid table bypasses this function,
  // since an inverse flattening of 0 would divide by zero.
  return {a, (2.0 - f) * f, f};
}

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 0.00335281066474748;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

// clang-format off
const GEODETIC_DATUM GeodeticDatum[31] = {
    {DATUM_WGS_84, _WGS_84, {0, 0, 0, 0, 0}},
    {DATUM_Chatham_1971, _INTERNATIONAL, {-251, -0.14192702, 175, -38, 113}},
    {DATUM_European_1950_mean, _INTERNATIONAL, {-251, -0.14192702, -87, -98, -121}},
    {DATUM_European_1979_mean, _INTERNATIONAL, {-251, -0.14192702, -86, -98, -119}},
    {DATUM_Ireland_1965, _MODIFIED_AIRY, {796.811, 0.11960023, 506, -122, 611}},
    {DATUM_Ordnance_Survey_of_Great_Britain_36, _AIRY, {573.604, 0.11960023, 375, -111, 431}},
    {DATUM_Rome_1940, _INTERNATIONAL, {-251, -0.14192702, -225, -65, 9}},
    {DATUM_Australian_Geodetic_1966, _AUSTRALIAN_NATIONAL, {-23, -0.00081204, -133, -48, 148}},
    {DATUM_Australian_Geodetic_1984, _AUSTRALIAN_NATIONAL, {-23, -0.00081204, -134, -48, 149}},
    {DATUM_Swiss_CH_1903, _BESSEL_1841, {739.845, 0.10037483, 674, 15, 405}},
    {DATUM_Bermuda_1957, _CLARKE_1866, {-69.4, -0.37264639, -73, 213, 296}},
    {DATUM_Cape_Canaveral_Mean, _CLARKE_1866, {-69.4, -0.37264639, -2, 151, 181}},
    {DATUM_Geodetic_Datum_1949, _INTERNATIONAL, {-251, -0.14192702, 84, -22, 209}},
    {DATUM_LC_5_Astro, _CLARKE_1866, {-69.4, -0.37264639, 42, 124, 147}},
    {DATUM_North_American_1927_Alaska, _CLARKE_1866, {-69.4, -0.37264639, -5, 135, 172}},
    {DATUM_North_American_1927_Bahamas, _CLARKE_1866, {-69.4, -0.37264639, -4, 154, 178}},
    {DATUM_North_American_1927_Canada_Mean, _CLARKE_1866, {-69.4, -0.37264639, -10, 158, 187}},
    {DATUM_North_American_1927_Canal_Zone, _CLARKE_1866, {-69.4, -0.37264639, 0, 125, 201}},
    {DATUM_North_American_1927_Carribean, _CLARKE_1866, {-69.4, -0.37264639, -3, 142, 183}},
    {DATUM_North_American_1927_Central_America, _CLARKE_1866, {-69.4, -0.37264639, 0, 125, 194}},
    {DATUM_North_American_1927_Cuba, _CLARKE_1866, {-69.4, -0.37264639, -9, 152, 178}},
    {DATUM_North_American_1927_Greenland, _CLARKE_1866, {-69.4, -0.37264639, 11, 114, 195}},
    {DATUM_North_American_1927_Mean, _CLARKE_1866, {-69.4, -0.37264639, -8, 160, 176}},
    {DATUM_North_American_1927_Mexico, _CLARKE_1866, {-69.4, -0.37264639, -12, 130, 190}},
    {DATUM_North_American_1927_San_Salvador, _CLARKE_1866, {-69.4, -0.37264639, 1, 140, 165}},
    {DATUM_North_American_1983, _GRS_1980, {0, -0.00000016, 0, 0, 0}},
    {DATUM_Old_Hawaiian_Mean, _CLARKE_1866, {-69.4, -0.37264639, 61, -285, -181}},
    {DATUM_Puerto_Rico, _CLARKE_1866, {-69.4, -0.37264639, 11, 72, -101}},
    {DATUM_South_American_1969_Mean, _SOUTH_AMERICAN_1969, {-23, -0.00081204, -57, 1, -41}},
    {DATUM_Tokyo_Mean, _BESSEL_1841, {739.845, 0.10037483, -148, 507, 685}},
    {NO_MORE_DATUMS, _WGS_84, {0, 0, 0, 0, 0}},
};

// The named ellipsoids' standard axes and inverse flattenings.
const ELLIPSOID_PARAM ellipsoid[28] = {
    {_AIRY, Axes(6377563.396, 299.3249646)},
    {_AUSTRALIAN_NATIONAL, Axes(6378160.0, 298.25)},
    {_BESSEL_1841, Axes(6377397.155, 299.1528128)},
    {_BESSEL_1841_NAMIBIA, Axes(6377483.865, 299.1528128)},
    {_CLARKE_1866, Axes(6378206.4, 294.9786982)},
    {_CLARKE_1880, Axes(6378249.145, 293.465)},
    {_EVEREST_1830, Axes(6377276.345, 300.8017)},
    {_EVEREST_1948, Axes(6377304.063, 300.8017)},
    {_EVEREST_1956, Axes(6377301.243, 300.8017)},
    {_EVEREST_1969, Axes(6377295.664, 300.8017)},
    {_EVEREST_SABAH_SARAWAK, Axes(6377298.556, 300.8017)},
    {_EVEREST_PAKISTAN, Axes(6377309.613, 300.8017)},
    {_FISCHER_1960_MERCURY, Axes(6378166.0, 298.3)},
    {_GRS_1967, Axes(6378160.0, 298.247167427)},
    {_GRS_1980, Axes(6378137.0, 298.257222101)},
    {_HELMERT_1906, Axes(6378200.0, 298.3)},
    {_HOUGH_1960, Axes(6378270.0, 297.0)},
    {_INDONESIAN_1974, Axes(6378160.0, 298.247)},
    {_INTERNATIONAL, Axes(6378388.0, 297.0)},
    {_KRASSOVSKY_1940, Axes(6378245.0, 298.3)},
    {_MODIFIED_AIRY, Axes(6377340.189, 299.3249646)},
    {_MODIFIED_FISCHER_1960, Axes(6378155.0, 298.3)},
    {_SOUTH_AMERICAN_1969, Axes(6378160.0, 298.25)},
    {_WGS_60, Axes(6378165.0, 298.3)},
    {_WGS_66, Axes(6378145.0, 298.25)},
    {_WGS_72, Axes(6378135.0, 298.26)},
    {_WGS_84, Axes(6378137.0, 298.257223563)},
    {_NO_MORE_ELLIPSOIDS, {0, 0, 0}},
};
// clang-format on

namespace {

// Besides WGS 84, three datums without a table row are let through here. Otherwise they would
// reach the end row in InfoOf and cause a log message.
bool PassesThrough(DATUM_PLANE dp) {
  return dp == DATUM_WGS_84 || dp == DATUM_Ghana || dp == DATUM_Montjong_Lowe || dp == DATUM_Sierra_Leone_1960;
}

// Said once per datum value, so that a stored setting does not flood the log.
void LogNoParameters(DATUM_PLANE dp) {
  static std::atomic<bool> s_abSaid[NO_MORE_DATUMS + 2];
  // Values from 0 to NO_MORE_DATUMS have a slot each. Anything outside shares the last slot, so
  // only the first such value is logged, and a stray number cannot index past the array.
  const int slot = dp >= 0 && dp <= NO_MORE_DATUMS ? dp : NO_MORE_DATUMS + 1;
  // The exchange sets the flag and returns its old value in one step, so of several threads
  // arriving together just one logs.
  if (!s_abSaid[slot].exchange(true)) log_me("map datum %d has no shift parameters: positions unchanged", dp);
}

// A datum without a row ends on the NO_MORE_DATUMS row, whose zero deltas make the shift zero. The
// search stops there only because that value is greater than DATUM_Zanderij, so new rows must go
// above the end row and the enumeration must keep that order.
DATUM_INFO InfoOf(DATUM_PLANE dp) {
  // Row 0 is WGS 84, for which Shift has already returned.
  const GEODETIC_DATUM *row = &GeodeticDatum[1];
  while (row->datum != dp && row->datum <= DATUM_Zanderij) ++row;
  if (row->datum == NO_MORE_DATUMS) LogNoParameters(dp);
  const ELLIPSOID_PARAM *e = &ellipsoid[0];
  if (row->ellipsoid != 0) {
    while (e->Id != row->ellipsoid && e->Id <= _WGS_84) ++e;
  }
  return {row->deltas, e->spec};
}

double NormalisedLongitude(double lon) {
  // One turn at most is corrected, which is enough for inputs above -540 and up to 540. The result
  // is above -180 and at most 180: 180.001 becomes -179.999, and -180 becomes 180.
  if (lon > 180.0) lon -= 360.0;
  if (lon <= -180.0) lon += 360.0;
  return lon;
}

// The shift at the input position, added for datum to WGS 84, subtracted for
// the way back.
void Shift(DATUM_PLANE dp, double lat, double lon, double sign, double *pLat, double *pLon) {
  // The position is copied untouched here, so unlike the shifted path it gets no rounding from the
  // radian conversion and no longitude wrap.
  if (PassesThrough(dp)) {
    *pLat = lat;
    *pLon = lon;
    return;
  }
  DATUM_INFO info = InfoOf(dp);
  // The height is taken as 0, and of the three results only the two angles are used below.
  GEODETIC_POSITION in{lat * kDegToRad, lon * kDegToRad, 0.0};
  POSITION_DELTAS d{};
  datum_Molodensky(&info, &in, &d);
  *pLat = (in.lat + sign * d.d_phi) * kRadToDeg;
  *pLon = NormalisedLongitude((in.lon + sign * d.d_lambda) * kRadToDeg);
}

}  // namespace

// Takes radians and metres, and returns the change from the local datum to WGS 84 as two angles in
// radians and a height in metres. For European 1950 at latitude 0, longitude 0, d_phi is -121 /
// 6335508 = -0.0000191 (about -0.00109 degrees), d_lambda is -98 / 6378388 = -0.0000154, and dh is
// -87 + 251 = 164.
void datum_Molodensky(DATUM_INFO *pDatum, GEODETIC_POSITION *pInput, POSITION_DELTAS *pOutput) {
  const ELLIPSOID_DELTAS &k = pDatum->deltas;
  // The table holds the flattening difference times 10000. Both differences are WGS 84 minus
  // local, so subtracting them recovers the local ellipsoid: -0.14192702 gives f = 0.003367003, or
  // 1/297, and da = -251 gives a = 6378388.
  const double df = k.df * 1e-4;
  const double f = kWgs84F - df;
  const double a = kWgs84A - k.da;
  const double e2 = (2.0 - f) * f;
  const double b = (1.0 - f) * a;
  const double sinPhi = std::sin(pInput->lat), cosPhi = std::cos(pInput->lat);
  const double sinLam = std::sin(pInput->lon), cosLam = std::cos(pInput->lon);
  const double w2 = 1.0 - e2 * sinPhi * sinPhi;
  // Radius of curvature across the meridian; rm below is the one along it. They turn metres east
  // and metres north into angles.
  const double rn = a / std::sqrt(w2);
  const double rm = a * (1.0 - e2) / std::pow(w2, 1.5);
  const double h = pInput->alt;
  pOutput->d_phi = (-k.dx * sinPhi * cosLam - k.dy * sinPhi * sinLam + k.dz * cosPhi +
                    k.da * rn * e2 * sinPhi * cosPhi / a + df * (rm * a / b + rn * b / a) * sinPhi * cosPhi) /
                   (rm + h);
  // The circle of latitude shrinks with cosPhi, so the same eastward metres give about twice the
  // angle at 60 degrees that they give at the equator.
  pOutput->d_lambda = (-k.dx * sinLam + k.dy * cosLam) / ((rn + h) * cosPhi);
  pOutput->dh = k.dx * cosPhi * cosLam + k.dy * cosPhi * sinLam + k.dz * sinPhi - k.da * a / rn +
                df * (b / a) * rn * sinPhi * sinPhi;
}

void Datum_2_WGS84(DATUM_PLANE dp, double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg) {
  Shift(dp, WLatDeg, WLonDeg, 1.0, pLatDeg, pLonDeg);
}

void WGS84_2_Datum(double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg, DATUM_PLANE dp) {
  Shift(dp, WLatDeg, WLonDeg, -1.0, pLatDeg, pLonDeg);
}

void U_DATUM_vToMapDatum(double *pdLat, double *pdLon) {
  U32 u32Datum = 0;
  // If the setting cannot be fetched, the position stays as it was.
  if (!H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) return;
  double dLat = *pdLat, dLon = *pdLon;
  WGS84_2_Datum(*pdLat, *pdLon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
  *pdLat = dLat;
  *pdLon = dLon;
}
