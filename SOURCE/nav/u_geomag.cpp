// Spherical-harmonic synthesis of the World Magnetic Model 2015 main field to
// degree and order 12, reduced to the declination.
#include "nav/u_geomag.h"

#include <array>
#include <cmath>

namespace {

// Computes the magnetic declination in degrees for a place and a time. At compile time the
// published coefficients are multiplied by their Schmidt factors into c and cd, and k receives the
// Legendre recursion factors. dMagneticVariation then turns the time into model years and the
// geodetic position into a spherical one, sums the field degree by degree, rotates it back to the
// geodetic horizon and takes its angle from north. The tables are constant and the sums are local,
// so calls do not affect one another.
constexpr int kOrder = 12;

// The published model (epoch 2015.0): degree n, order m, g and h in
// nanotesla, their secular variation in nanotesla per year.
struct Term {
  int n, m;
  double g, h, gdot, hdot;
};

// Normalised places each row by its n and m, so the order of rows is free.
constexpr Term kWmm2015[] = {
    {1, 0, -29438.5, 0.0, 10.7, 0.0},     {1, 1, -1501.1, 4796.2, 17.9, -26.8}, {2, 0, -2445.3, 0.0, -8.6, 0.0},
    {2, 1, 3012.5, -2845.6, -3.3, -27.1}, {2, 2, 1676.6, -642.0, 2.4, -13.3},   {3, 0, 1351.1, 0.0, 3.1, 0.0},
    {3, 1, -2352.3, -115.3, -6.2, 8.4},   {3, 2, 1225.6, 245.0, -0.4, -0.4},    {3, 3, 581.9, -538.3, -10.4, 2.3},
    {4, 0, 907.2, 0.0, -0.4, 0.0},        {4, 1, 813.7, 283.4, 0.8, -0.6},      {4, 2, 120.3, -188.6, -9.2, 5.3},
    {4, 3, -335.0, 180.9, 4.0, 3.0},      {4, 4, 70.3, -329.5, -4.2, -5.3},     {5, 0, -232.6, 0.0, -0.2, 0.0},
    {5, 1, 360.1, 47.4, 0.1, 0.4},        {5, 2, 192.4, 196.9, -1.4, 1.6},      {5, 3, -141.0, -119.4, 0.0, -1.1},
    {5, 4, -157.4, 16.1, 1.3, 3.3},       {5, 5, 4.3, 100.1, 3.8, 0.1},         {6, 0, 69.5, 0.0, -0.5, 0.0},
    {6, 1, 67.4, -20.7, -0.2, 0.0},       {6, 2, 72.8, 33.2, -0.6, -2.2},       {6, 3, -129.8, 58.8, 2.4, -0.7},
    {6, 4, -29.0, -66.5, -1.1, 0.1},      {6, 5, 13.2, 7.3, 0.3, 1.0},          {6, 6, -70.9, 62.5, 1.5, 1.3},
    {7, 0, 81.6, 0.0, 0.2, 0.0},          {7, 1, -76.1, -54.1, -0.2, 0.7},      {7, 2, -6.8, -19.4, -0.4, 0.5},
    {7, 3, 51.9, 5.6, 1.3, -0.2},         {7, 4, 15.0, 24.4, 0.2, -0.1},        {7, 5, 9.3, 3.3, -0.4, -0.7},
    {7, 6, -2.8, -27.5, -0.9, 0.1},       {7, 7, 6.7, -2.3, 0.3, 0.1},          {8, 0, 24.0, 0.0, 0.0, 0.0},
    {8, 1, 8.6, 10.2, 0.1, -0.3},         {8, 2, -16.9, -18.1, -0.5, 0.3},      {8, 3, -3.2, 13.2, 0.5, 0.3},
    {8, 4, -20.6, -14.6, -0.2, 0.6},      {8, 5, 13.3, 16.2, 0.4, -0.1},        {8, 6, 11.7, 5.7, 0.2, -0.2},
    {8, 7, -16.0, -9.1, -0.4, 0.3},       {8, 8, -2.0, 2.2, 0.3, 0.0},          {9, 0, 5.4, 0.0, 0.0, 0.0},
    {9, 1, 8.8, -21.6, -0.1, -0.2},       {9, 2, 3.1, 10.8, -0.1, -0.1},        {9, 3, -3.1, 11.7, 0.4, -0.2},
    {9, 4, 0.6, -6.8, -0.5, 0.1},         {9, 5, -13.3, -6.9, -0.2, 0.1},       {9, 6, -0.1, 7.8, 0.1, 0.0},
    {9, 7, 8.7, 1.0, 0.0, -0.2},          {9, 8, -9.1, -3.9, -0.2, 0.4},        {9, 9, -10.5, 8.5, -0.1, 0.3},
    {10, 0, -1.9, 0.0, 0.0, 0.0},         {10, 1, -6.5, 3.3, 0.0, 0.1},         {10, 2, 0.2, -0.3, -0.1, -0.1},
    {10, 3, 0.6, 4.6, 0.3, 0.0},          {10, 4, -0.6, 4.4, -0.1, 0.0},        {10, 5, 1.7, -7.9, -0.1, -0.2},
    {10, 6, -0.7, -0.6, -0.1, 0.1},       {10, 7, 2.1, -4.1, 0.0, -0.1},        {10, 8, 2.3, -2.8, -0.2, -0.2},
    {10, 9, -1.8, -1.1, -0.1, 0.1},       {10, 10, -3.6, -8.7, -0.2, -0.1},     {11, 0, 3.1, 0.0, 0.0, 0.0},
    {11, 1, -1.5, -0.1, 0.0, 0.0},        {11, 2, -2.3, 2.1, -0.1, 0.1},        {11, 3, 2.1, -0.7, 0.1, 0.0},
    {11, 4, -0.9, -1.1, 0.0, 0.1},        {11, 5, 0.6, 0.7, 0.0, 0.0},          {11, 6, -0.7, -0.2, 0.0, 0.0},
    {11, 7, 0.2, -2.1, 0.0, 0.1},         {11, 8, 1.7, -1.5, 0.0, 0.0},         {11, 9, -0.2, -2.5, 0.0, -0.1},
    {11, 10, 0.4, -2.0, -0.1, -0.1},      {11, 11, 3.5, -2.3, -0.1, -0.1},      {12, 0, -2.0, 0.0, 0.1, 0.0},
    {12, 1, -0.3, -1.0, 0.0, 0.0},        {12, 2, 0.4, 0.5, 0.0, 0.0},          {12, 3, 1.3, 1.8, 0.1, -0.1},
    {12, 4, -0.9, -2.2, -0.1, 0.0},       {12, 5, 0.9, 0.3, 0.0, 0.0},          {12, 6, 0.1, 0.7, 0.1, 0.0},
    {12, 7, 0.5, -0.1, 0.0, 0.0},         {12, 8, -0.4, 0.3, 0.0, 0.0},         {12, 9, -0.4, 0.2, 0.0, 0.0},
    {12, 10, 0.2, -0.9, 0.0, 0.0},        {12, 11, -0.9, -0.2, 0.0, 0.0},       {12, 12, 0.0, 0.7, 0.0, 0.0},
};
// Degree n has n + 1 orders, so the sum is 2 + 3 + ... + 13 = 90. A dropped row fails here, but a
// duplicate that replaces another row does not.
static_assert(sizeof kWmm2015 / sizeof kWmm2015[0] == 90, "degrees 1 to 12, every order");

// Newton's iteration, usable in constant expressions. It starts at or above the root for positive
// v and closes in from there: for 4 it runs 4, 2.5, 2.05 and on towards 2.
constexpr double ConstSqrt(double v) {
  double x = v > 1.0 ? v : 1.0;
  for (int i = 0; i < 64; ++i) x = 0.5 * (x + v / x);
  return x;
}

typedef std::array<std::array<double, kOrder + 1>, kOrder + 1> Grid;

// Schmidt semi-normalisation factors by degree and order.
constexpr Grid SchmidtFactors() {
  Grid s{};
  s[0][0] = 1.0;
  for (int n = 1; n <= kOrder; ++n) {
    s[n][0] = s[n - 1][0] * (2.0 * n - 1.0) / n;
    for (int m = 1; m <= n; ++m) {
      // The step from order 0 to order 1 carries an extra factor of 2 under the root. Degree 2
      // thus gets 1.5, then 1.5 * sqrt(4/3) = 1.732, then 1.732 * sqrt(1/4) = 0.866.
      const double j = m == 1 ? 2.0 : 1.0;
      s[n][m] = s[n][m - 1] * ConstSqrt((n - m + 1) * j / (n + m));
    }
  }
  return s;
}

// The coefficients times their factors, laid out as c[m][n] = g(n, m) and
// c[n][m - 1] = h(n, m); bSecular picks the yearly change instead.
constexpr Grid Normalised(bool bSecular) {
  const Grid s = SchmidtFactors();
  Grid c{};
  for (const Term &t : kWmm2015) {
    c[t.m][t.n] = (bSecular ? t.gdot : t.g) * s[t.n][t.m];
    // Since m - 1 is below n, h fills the triangle under the diagonal and never meets a g. Order 0
    // has no h and would index column -1.
    if (t.m != 0) c[t.n][t.m - 1] = (bSecular ? t.hdot : t.h) * s[t.n][t.m];
  }
  return c;
}

constexpr Grid c = Normalised(false);
constexpr Grid cd = Normalised(true);
static_assert(c[0][1] == -29438.5 && c[1][1] == -1501.1 && c[1][0] == 4796.2 && c[0][2] + 3667.95 < 1e-9 &&
                  c[0][2] + 3667.95 > -1e-9 && c[2][0] + 4928.724 < 1e-3 && c[2][0] + 4928.724 > -1e-3,
              "the layout keeps g(n, m) at [m][n] and h(n, m) at [n][m - 1]");

// Recursion factors of the associated Legendre functions.
constexpr Grid RecursionFactors() {
  Grid k{};
  for (int n = 2; n <= kOrder; ++n) {
    // The factor is 1/3 for n = 2, m = 0, and zero when m = n - 1.
    for (int m = 0; m <= n; ++m) k[m][n] = ((n - 1.0) * (n - 1.0) - m * m) / ((2.0 * n - 1.0) * (2.0 * n - 3.0));
  }
  return k;
}
constexpr Grid k = RecursionFactors();

// WGS 84 in kilometres.
constexpr double kA2 = 40680631.59076899;
constexpr double kB2 = 40408299.98408706;
// Equal to kA2 - kB2, as kC4 is the difference of the fourth powers. Change the axes only together
// with all five constants.
constexpr double kC2 = 272331.6066819355;
constexpr double kA4 = 1654913786623872.3;
constexpr double kC4 = 22083079019902.25;
// The radius the coefficients refer to, not a WGS 84 axis.
constexpr double kReferenceRadius = 6371.2;

}  // namespace

// Takes altitude in kilometres, latitude and longitude in degrees and time in seconds since 1970.
// The result is positive where the field points east of north.
double dMagneticVariation(double alt, double lat, double lon, U32 u32time) {
  // Tropical years since 2015.0, within the model's five years.
  double dt = u32time * 3.168876464081849e-8 - 45.0;
  // Times outside the five years use the nearest end of the model. A time of 1500000000 is 47.533
  // years, so dt is 2.533.
  if (dt < 0.0) dt = 0.0;
  if (dt > 5.0) dt = 5.0;

  constexpr double kDegToRad = 0.017453292519944444;
  const double rlon = lon * kDegToRad, rlat = lat * kDegToRad;
  const double srlon = std::sin(rlon), crlon = std::cos(rlon);
  const double srlat = std::sin(rlat), crlat = std::cos(rlat);
  const double srlat2 = srlat * srlat, crlat2 = crlat * crlat;

  std::array<double, kOrder + 1> sp{}, cp{};
  sp[0] = 0.0;
  cp[0] = 1.0;
  sp[1] = srlon;
  cp[1] = crlon;
  for (int m = 2; m <= kOrder; ++m) {
    // The angle-sum formulas build sin and cos of m times the longitude from the previous order.
    sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
    cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
  }

  // Geodetic to spherical coordinates.
  const double q = std::sqrt(kA2 - kC2 * srlat2);
  const double q1 = alt * q;
  const double q2 = ((q1 + kA2) / (q1 + kB2)) * ((q1 + kA2) / (q1 + kB2));
  // Cosine of the angle from the pole as seen from the earth's centre; st is its sine. At sea
  // level, geodetic latitude 45 becomes about 44.81.
  const double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
  const double st = std::sqrt(1.0 - ct * ct);
  const double r2 = alt * alt + 2.0 * q1 + (kA4 - kC4 * srlat2) / (q * q);
  const double r = std::sqrt(r2);
  const double d = std::sqrt(kA2 * crlat2 + kB2 * srlat2);
  // Cosine and sine of the small angle between the geodetic and the geocentric vertical, needed
  // for the rotation at the end.
  const double ca = (alt + d) / r;
  const double sa = kC2 * crlat * srlat / (r * d);

  Grid p{}, dp{};
  std::array<double, kOrder + 1> pp{};
  p[0][0] = 1.0;
  pp[0] = 1.0;
  const double aor = kReferenceRadius / r;
  double ar = aor * aor;
  double br = 0.0, bt = 0.0, bp = 0.0, bpp = 0.0;
  for (int n = 1; n <= kOrder; ++n) {
    // Starting from the square, this makes the power n + 2 for degree n, so degree 1 falls off
    // with the cube of the distance.
    ar *= aor;
    for (int m = 0; m <= n; ++m) {
      if (n == m) {
        p[m][n] = st * p[m - 1][n - 1];
        dp[m][n] = st * dp[m - 1][n - 1] + ct * p[m - 1][n - 1];
      } else if (n == 1 && m == 0) {
        p[m][n] = ct * p[m][n - 1];
        dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1];
      } else {
        // Two degrees back, order n - 1 does not exist and counts as zero. For n = 2, m = 0 the
        // result is ct * ct - 1/3, which the factor 1.5 already in c turns into the usual (3 * ct
        // * ct - 1) / 2.
        const double p2 = m > n - 2 ? 0.0 : p[m][n - 2];
        const double dp2 = m > n - 2 ? 0.0 : dp[m][n - 2];
        p[m][n] = ct * p[m][n - 1] - k[m][n] * p2;
        dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1] - k[m][n] * dp2;
      }
      const double g = c[m][n] + dt * cd[m][n];
      const double h = m == 0 ? 0.0 : c[n][m - 1] + dt * cd[n][m - 1];
      const double par = ar * p[m][n];
      const double temp1 = g * cp[m] + h * sp[m];
      const double temp2 = g * sp[m] - h * cp[m];
      // The three sums are the field's southward, eastward and outward parts; the eastward one
      // still lacks its division by st.
      bt -= ar * temp1 * dp[m][n];
      bp += m * temp2 * par;
      br += (n + 1) * temp1 * par;
      // At a pole the longitude component has its own recursion.
      if (st == 0.0 && m == 1) {
        // pp is the order 1 function already divided by st, which stays finite at the pole: 1, 1,
        // 0.8 for degrees 1 to 3 at the north pole. Higher orders still vanish after that
        // division.
        pp[n] = n == 1 ? pp[n - 1] : ct * pp[n - 1] - k[m][n] * pp[n - 2];
        bpp += m * temp2 * ar * pp[n];
      }
    }
  }
  // At a pole bp and st are both zero, so the quotient would be undefined.
  bp = st == 0.0 ? bpp : bp / st;
  // Tilts the field from the geocentric to the geodetic horizon, giving the northward part.
  const double bx = -bt * ca - br * sa;
  const double by = bp;
  return std::atan2(by, bx) * 57.29577951307855;
}
