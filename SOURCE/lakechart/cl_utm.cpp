// Latitude and longitude to UTM metres and back (the transverse Mercator
// series of Snyder's working manual), always into the data set's own zone,
// and the fixed-point sine, cosine and square root of the rotation code.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lakechart/cl_geo.h"

// Converts positions between degrees and metres on the ellipsoid whose row is picked by position
// from this table, and turns pixels with integer arithmetic. LLtoUTM is the forward series;
// UTMtoLL inverts it, then corrects the answer against LLtoUTM so that a round trip agrees.
// Callers supply zone and hemisphere, and both directions need the same pair, since the metres
// alone do not tell them. In a DPOINT, x holds longitude or easting and y latitude or northing.
// FxRotatePixel draws on a sine table filled once at start-up.
const Ellipsoid ClEllipsoids[24] = {
    {-1, "Placeholder", 0, 0},
    {1, "Airy", 6377563, 0.00667054},
    {2, "Australian National", 6378160, 0.006694542},
    {3, "Bessel 1841", 6377397, 0.006674372},
    {4, "Bessel 1841 (Nambia) ", 6377484, 0.006674372},
    {5, "Clarke 1866", 6378206, 0.006768658},
    {6, "Clarke 1880", 6378249, 0.006803511},
    {7, "Everest", 6377276, 0.006637847},
    {8, "Fischer 1960 (Mercury) ", 6378166, 0.006693422},
    {9, "Fischer 1968", 6378150, 0.006693422},
    {10, "GRS 1967", 6378160, 0.006694605},
    {11, "GRS 1980", 6378137, 0.00669438},
    {12, "Helmert 1906", 6378200, 0.006693422},
    {13, "Hough", 6378270, 0.00672267},
    {14, "International", 6378388, 0.00672267},
    {15, "Krassovsky", 6378245, 0.006693422},
    {16, "Modified Airy", 6377340, 0.00667054},
    {17, "Modified Everest", 6377304, 0.006637847},
    {18, "Modified Fischer 1960", 6378155, 0.006693422},
    {19, "South American 1969", 6378160, 0.006694542},
    {20, "WGS 60", 6378165, 0.006693422},
    {21, "WGS 66", 6378145, 0.006694542},
    {22, "WGS-72", 6378135, 0.006694318},
    {23, "WGS-84", 6378137, 0.00669438},
};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double k0 = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthing = 10000000.0;

// An index outside 1 to 23 falls back to kWgs84, which also keeps the zero radius of row 0 out of
// the divisions.
const Ellipsoid &Ell(int index) { return ClEllipsoids[index >= 1 && index <= 23 ? index : kWgs84]; }

int NaturalZone(double lat, double lon) {
  // Longitudes past 180 wrap round: 190 becomes -170, and 180 itself becomes -180, which lands in
  // zone 1.
  const double l = (lon + 180) - 360 * std::trunc((lon + 180) / 360) - 180;
  int zone = static_cast<int>(std::trunc((l + 180) / 6)) + 1;
  // Zone 32 is widened over south-west Norway: latitude 60, longitude 4 would otherwise give 31.
  // The next block does the same around Svalbard, where zones 32, 34 and 36 are not used.
  if (lat >= 56.0 && lat < 64.0 && l >= 3.0 && l < 12.0) zone = 32;
  if (lat >= 72.0 && lat < 84.0) {
    if (l >= 0.0 && l < 9.0) zone = 31;
    else if (l >= 9.0 && l < 21.0) zone = 33;
    else if (l >= 21.0 && l < 33.0) zone = 35;
    else if (l >= 33.0 && l < 42.0) zone = 37;
  }
  return zone;
}

}  // namespace

char UTMLetterDesignator(double lat) {
  // Written as a negated range so that NaN also gives 'Z'.
  if (!(lat >= -80.0 && lat <= 84.0)) return 'Z';
  // The top band is 12 degrees high, not 8. Without this line, latitude 80 and above would index
  // the string's terminator.
  if (lat >= 72.0) return 'X';
  static const char kBands[] = "CDEFGHJKLMNPQRSTUVWX";
  return kBands[static_cast<int>((lat + 80.0) / 8.0)];
}

// The metres are in the zone passed in, even for a point outside it, while zoneText names the
// point's natural zone. With zone 17 (centre -81), longitude -77 is measured 4 degrees from that
// centre, yet the text says 18.
void LLtoUTM(int ellipsoidIndex, double lat, double lon, double *northing, double *easting, int zone,
             char *zoneText, int hemisphere) {
  const double a = Ell(ellipsoidIndex).equatorialRadius;
  const double e2 = Ell(ellipsoidIndex).eccentricitySquared;
  const double ep2 = e2 / (1 - e2);
  const double phi = lat * kDegToRad;
  const double lambda0 = (zone * 6.0 - 183.0) * kDegToRad;
  const double s = std::sin(phi), c = std::cos(phi);
  const double n = a / std::sqrt(1 - e2 * s * s);
  const double t = std::tan(phi) * std::tan(phi);
  const double cc = ep2 * c * c;
  const double aa = c * (lon * kDegToRad - lambda0);
  const double e4 = e2 * e2, e6 = e4 * e2;
  // Length of the meridian from the equator to phi, which is the northing before scaling for a
  // point on the central meridian.
  const double m = a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                        (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                        (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
  *easting = k0 * n *
                 (aa + (1 - t + cc) * aa * aa * aa / 6 +
                  (5 - 18 * t + t * t + 72 * cc - 58 * ep2) * aa * aa * aa * aa * aa / 120) +
             kFalseEasting;
  *northing = k0 * (m + n * std::tan(phi) *
                            (aa * aa / 2 + (5 - t + 9 * cc + 4 * cc * cc) * aa * aa * aa * aa / 24 +
                             (61 - 58 * t + t * t + 600 * cc - 330 * ep2) * aa * aa * aa * aa * aa * aa / 720));
  // Any hemisphere below 1 means south; the added 10000 km keeps southern northings positive.
  if (hemisphere < 1) *northing += kFalseNorthing;
  if (zoneText != nullptr) {
    // The zone is 1 to 60: at most "60X" and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d%c", NaturalZone(lat, lon), UTMLetterDesignator(lat));
    // Cuts the text to three characters, so a caller's buffer needs four bytes.
    text[3] = '\0';
    std::memcpy(zoneText, text, std::strlen(text) + 1);
  }
}

namespace {

// The inverse series alone.
void InverseSeries(int ellipsoidIndex, double northing, double easting, int zone, int hemisphere, double *lat,
                   double *lon) {
  const double a = Ell(ellipsoidIndex).equatorialRadius;
  const double e2 = Ell(ellipsoidIndex).eccentricitySquared;
  const double ep2 = e2 / (1 - e2);
  const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
  const double x = easting - kFalseEasting;
  const double y = hemisphere < 1 ? northing - kFalseNorthing : northing;
  const double m = y / k0;
  const double mu = m / (a * (1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256));
  // The footpoint latitude: the one on the central meridian whose meridian length is m. The terms
  // below step from it to the true point.
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1 * e1 * e1 / 32) * std::sin(2 * mu) +
                      (21 * e1 * e1 / 16 - 55 * e1 * e1 * e1 * e1 / 32) * std::sin(4 * mu) +
                      (151 * e1 * e1 * e1 / 96) * std::sin(6 * mu);
  const double s = std::sin(phi1), c = std::cos(phi1);
  const double n1 = a / std::sqrt(1 - e2 * s * s);
  const double t1 = std::tan(phi1) * std::tan(phi1);
  const double c1 = ep2 * c * c;
  const double r1 = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
  const double d = x / (n1 * k0);
  const double d2 = d * d;
  *lat = (phi1 - (n1 * std::tan(phi1) / r1) *
                     (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d2 * d2 / 24 +
                      (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d2 * d2 * d2 / 720)) *
         kRadToDeg;
  *lon = (zone * 6.0 - 183.0) + ((d - (1 + 2 * t1 + c1) * d2 * d / 6 +
                              (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d2 * d2 * d / 120) /
                             c) *
                                kRadToDeg;
}

}  // namespace

// Refines the series answer by Newton steps on LLtoUTM. Each early return leaves the latest
// estimate in lat and lon, so the outputs are set in every case.
void UTMtoLL(int ellipsoidIndex, double northing, double easting, int zone, int hemisphere, double *lat,
             double *lon) {
  InverseSeries(ellipsoidIndex, northing, easting, zone, hemisphere, lat, lon);
  const double centre = zone * 6.0 - 183.0;
  if (std::fabs(*lon - centre) > 60.0) return;
  if (hemisphere == 0 ? *lat > 45.0 : *lat < -45.0) return;
  // Also stops on NaN, which passes both tests above.
  if (!(std::fabs(*lat) <= 90.0) || !(std::fabs(*lon) <= 180.0)) return;
  constexpr double kStep = 0.001;
  double n0, e0;
  LLtoUTM(ellipsoidIndex, *lat, *lon, &n0, &e0, zone, nullptr, hemisphere);
  // Squared metres: the answer is accepted once it maps back to within 5 cm.
  if ((e0 - easting) * (e0 - easting) + (n0 - northing) * (n0 - northing) < 0.0025) return;
  double nLat, eLat, nLon, eLon;
  LLtoUTM(ellipsoidIndex, *lat + kStep, *lon, &nLat, &eLat, zone, nullptr, hemisphere);
  LLtoUTM(ellipsoidIndex, *lat, *lon + kStep, &nLon, &eLon, zone, nullptr, hemisphere);
  // Easting and northing by latitude and longitude, per step.
  const double jeLat = eLat - e0, jeLon = eLon - e0, jnLat = nLat - n0, jnLon = nLon - n0;
  const double det = jeLat * jnLon - jeLon * jnLat;
  if (det == 0.0) return;
  // At most three corrections. The slopes are measured once and reused; only the remaining error
  // is computed again each round.
  for (int i = 0; i < 3; ++i) {
    const double de = easting - e0, dn = northing - n0;
    *lat += kStep * (de * jnLon - dn * jeLon) / det;
    *lon += kStep * (dn * jeLat - de * jnLat) / det;
    LLtoUTM(ellipsoidIndex, *lat, *lon, &n0, &e0, zone, nullptr, hemisphere);
    if ((e0 - easting) * (e0 - easting) + (n0 - northing) * (n0 - northing) < 0.0025) return;
  }
}

int Convert_Geodetic_To_UTM(double lat, double lon, int zone, int *zoneOut, char * /*letter*/, double *easting,
                            double *northing, int hemisphere) {
  char text[4];
  LLtoUTM(kWgs84, lat, lon, northing, easting, zone, text, hemisphere);
  // atoi stops at the band letter, so "17T" gives 17. This is the natural zone and may differ from
  // the zone the metres are in.
  if (zoneOut != nullptr) *zoneOut = std::atoi(text);
  return 0;
}

void ConvertLatLontoUTM(DPOINT *pt, int zone, char *zoneText, int hemisphere) {
  double n, e;
  LLtoUTM(kWgs84, pt->y, pt->x, &n, &e, zone, zoneText, hemisphere);
  *pt = {e, n};
}

void ConvertUTMtoLatLon(DPOINT *pt, int zone, int hemisphere) {
  double lat, lon;
  UTMtoLL(kWgs84, pt->y, pt->x, zone, hemisphere, &lat, &lon);
  *pt = {lon, lat};
}

DPOINT CL_POINTtoDPOINT(const CL_POINT &pt) { return {static_cast<double>(pt.x), static_cast<double>(pt.y)}; }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
CL_POINT DPOINTtoCL_POINT(const DPOINT &pt) {
  return {static_cast<S32>(std::lround(pt.x)), static_cast<S32>(std::lround(pt.y))};
}

S32 ShmVc_lGetUtmZoneHemisphere(void) { return s_lUTMZoneHemisphere; }

namespace {

struct SinTable {
  S32 v[512];
  SinTable() {
    // One turn is 512 entries and 1.0 is 256, with fractions cut toward zero.
    for (int i = 0; i < 512; ++i) v[i] = static_cast<S32>(256.0 * std::sin(2.0 * kPi * i / 512.0));
  }
};
const SinTable m_sinTable;

// Scales an angle of 1608 units per turn to a table entry: 402, a quarter turn, gives 128. The
// mask wraps negative angles, so -402 gives 384. The product needs 64 bits.
int Index(S16 a) {
  const S64 q = static_cast<S64>(a) * 65536 * 42735993 / (S64{1} << 35);
  return static_cast<int>((q >> 8) & 511);
}

}  // namespace

int FxSin(S16 a) { return m_sinTable.v[Index(a)]; }
// Cosine is sine a quarter turn, or 128 entries, ahead.
int FxCos(S16 a) { return m_sinTable.v[(Index(a) + 128) & 511]; }

// Returns the whole square root times 16, so input and result share 8 fraction bits: 1024 (4.0)
// gives 512 (2.0).
U32 FxSqrt(U32 x) {
  U32 root = 0, rem = 0;
  for (int i = 0; i < 16; ++i) {
    rem = (rem << 2) | (x >> 30);
    x <<= 2;
    root <<= 1;
    // Setting the new low bit of root raises its square by 2 * root + 1, so the bit stays only if
    // the remainder covers that.
    const U32 trial = (root << 1) + 1;
    if (trial <= rem) {
      rem -= trial;
      root += 1;
    }
  }
  return root << 4;
}

void FxRotatePixel(S64 *x, S64 *y, S64 cx, S64 cy, int degrees) {
  const S16 a = FxDegrees(degrees);
  const S64 cs = FxCos(a), sn = FxSin(a);
  // Both offsets are taken before *x is overwritten, as the new y needs the old x. They carry 8
  // fraction bits, and the 128 added below rounds to the nearest pixel.
  const S64 dx = (*x - cx) * 256, dy = (*y - cy) * 256;
  *x = (cx * 256 + 128 + ((dx * cs) >> 8) - ((dy * sn) >> 8)) >> 8;
  *y = (cy * 256 + 128 + ((dx * sn) >> 8) + ((dy * cs) >> 8)) >> 8;
}
