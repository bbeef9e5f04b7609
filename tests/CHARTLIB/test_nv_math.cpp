// Navigation math: known positions and courses, the edge cases of each
// function, and agreement with PROJ (the Mercator projection) and
// GeographicLib (rhumb lines) as independent references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "oracle_tool.h"

namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failure the
// caller still gets a point, with whatever the conversion left in it.
POINT ToMeters(double lat, double lon) {
  POSITION pos{lat, lon};
  POINT pt{-1, -1};
  EXPECT_EQ(nv_DegrToMeter(&pos, &pt), NV_OK) << lat << " " << lon;
  return pt;
}

// The system's point-to-point distance: course on the Mercator plane, then
// the rhumb-line distance between the positions of the two points.
void CourseAndDistance(double lat1, double lon1, double lat2, double lon2, double *course, double *nm) {
  const POINT a = ToMeters(lat1, lon1), b = ToMeters(lat2, lon2);
  ASSERT_EQ(nv_RouteAngle(&a, &b, course), NV_OK);
  // The distance is taken between the positions of the whole-metre points, not the ones passed in.
  // The way back also has the narrower latitude limit, so latitudes near 80 degrees stop here and
  // leave nm unset.
  POSITION pa, pb;
  ASSERT_EQ(nv_MeterToDegr(&a, &pa), NV_OK);
  ASSERT_EQ(nv_MeterToDegr(&b, &pb), NV_OK);
  ASSERT_EQ(nv_CalcDistance(&pa, &pb, *course, nm), NV_OK);
}

TEST(NvConv, KnownPositionsInMercatorMetres) {
  struct Case {
    double lat, lon;
    S32 x, y;
  };
  // Eastings and northings are whole metres and compared exactly. The 180th meridian keeps the
  // sign it was given, so the same line has two eastings.
  const Case cases[] = {
      {34.325, -83.9583333, -9346567, 4048494},
      {48.1173, 11.5166667, 1282080, 6094667},
      {0.0, 180.0, 20038297, 0},
      {0.0, -180.0, -20038297, 0},
  };
  for (const Case &c : cases) {
    const POINT pt = ToMeters(c.lat, c.lon);
    EXPECT_EQ(pt.x, c.x) << c.lat << " " << c.lon;
    EXPECT_EQ(pt.y, c.y) << c.lat << " " << c.lon;
  }
  POSITION pos{80.0, 0.0};
  POINT pt{};
  EXPECT_EQ(nv_DegrToMeter(&pos, &pt), NV_OK);
  EXPECT_EQ(pt.y, 15496980);
  // The way back refuses that northing: its limit is about 79.9 degrees.
  POSITION back{-1.0, -1.0};
  EXPECT_EQ(nv_MeterToDegr(&pt, &back), NV_ERR_LATITUDE);
  // The latitude is checked first: its failure puts 0 in lat and returns before lon is touched,
  // which the -1 still there shows.
  EXPECT_EQ(back.lat, 0.0);
  EXPECT_EQ(back.lon, -1.0);
}

TEST(NvConv, MetresToDegrees) {
  const POINT munich{1282080, 6094667};
  POSITION pos{};
  ASSERT_EQ(nv_MeterToDegr(&munich, &pos), NV_OK);
  // The result is not exactly the 48.1173 that gives this northing, because metres are whole
  // numbers. One metre of easting alone is 180 / 20038297, about 0.000009 degrees.
  EXPECT_NEAR(pos.lat, 48.1173012, 5e-8);
  EXPECT_NEAR(pos.lon, 11.5166674, 5e-8);

  const POINT zero{0, 0};
  ASSERT_EQ(nv_MeterToDegr(&zero, &pos), NV_OK);
  EXPECT_EQ(pos.lat, 0.0);
  // NV_MAX_Y itself still converts; one metre more is refused below.
  const POINT top{0, NV_MAX_Y};
  ASSERT_EQ(nv_MeterToDegr(&top, &pos), NV_OK);
  EXPECT_NEAR(pos.lat, 79.9, 0.05);
  POSITION kept{5.0, 7.0};
  const POINT beyond{3, NV_MAX_Y + 1};
  EXPECT_EQ(nv_MeterToDegr(&beyond, &kept), NV_ERR_LATITUDE);
  EXPECT_EQ(kept.lat, 0.0);
  EXPECT_EQ(kept.lon, 7.0);
  // The longitude comes after the latitude, so lat already holds the result for a northing of 1000
  // when lon is refused and set to 0.
  const POINT wide{NV_MAX_X + 1, 1000};
  EXPECT_EQ(nv_MeterToDegr(&wide, &kept), NV_ERR_LONGITUDE);
  EXPECT_EQ(kept.lon, 0.0);
  EXPECT_NE(kept.lat, 0.0);
}

TEST(NvConv, RefusesOutOfRangeDegrees) {
  struct Case {
    double lat, lon;
    ERRORCODE status;
    S32 x, y;  // the outputs afterwards, from (7, 7)
  };
  // A refused latitude clears y and leaves x at 7; a refused longitude clears x, and y is 0 here
  // anyway because the latitude is 0. NAN makes every ordered comparison false, so a check that
  // only asked whether the value is too large would let it pass.
  const Case cases[] = {
      {80.01, 0.0, NV_ERR_LATITUDE, 7, 0},  {-81.0, 0.0, NV_ERR_LATITUDE, 7, 0}, {NAN, 0.0, NV_ERR_LATITUDE, 7, 0},
      {0.0, 180.5, NV_ERR_LONGITUDE, 0, 0}, {0.0, NAN, NV_ERR_LONGITUDE, 0, 0},
  };
  for (const Case &c : cases) {
    POSITION pos{c.lat, c.lon};
    POINT pt{7, 7};
    EXPECT_EQ(nv_DegrToMeter(&pos, &pt), c.status) << c.lat << " " << c.lon;
    EXPECT_EQ(pt.x, c.x);
    EXPECT_EQ(pt.y, c.y);
  }
}

// PROJ's Mercator on the International ellipsoid is the projection these
// metres are: northings agree within 25 m up to 80 degrees, eastings within 1 m.
TEST(NvConv, AgreesWithProjMercator) {
  std::string input;
  // From -80 to 80 in steps of 5 makes 33 lines. The longitude formula scatters the points over
  // both hemispheres and stays within 168.75 degrees, its value at latitude 75. proj reads the
  // longitude first.
  for (int lat = -80; lat <= 80; lat += 5) {
    char line[64];
    std::snprintf(line, sizeof line, "%.6f %.6f\n", lat * 2.25 - 23.0 * (lat % 3), static_cast<double>(lat));
    input += line;
  }
  const auto rows = RunOracleTool("proj -f %.3f +proj=merc +ellps=intl", input);
  ASSERT_EQ(rows.size(), 33u);
  int i = 0;
  for (int lat = -80; lat <= 80; lat += 5, ++i) {
    // Has to be the same formula as in the input loop, and in the same order, since the rows are
    // matched to the latitudes only by their position.
    const double lon = lat * 2.25 - 23.0 * (lat % 3);
    const POINT pt = ToMeters(lat, lon);
    ASSERT_EQ(rows[i].size(), 2u);
    EXPECT_NEAR(pt.x, rows[i][0], 1.0) << lat;
    EXPECT_NEAR(pt.y, rows[i][1], 25.0) << lat;
  }
}

TEST(NvConv, DegreesMinutesSeconds) {
  struct Case {
    S32 d, m, s;
    ERRORCODE status;
    double value;
  };
  // Minutes and seconds take the sign of the degrees: -10 and 30 give -10.5. With 0 degrees the
  // sign can stand on the minutes and seconds themselves. 360 is the largest angle, so one minute
  // more is refused. INT32_MIN has no positive counterpart in 32 bits, so a plain change of sign
  // could not bring it into range.
  const Case cases[] = {
      {360, 0, 0, NV_OK, 360.0},
      {360, 1, 0, NV_ERR_ANGLE, 0.0},
      {-10, 30, 0, NV_OK, -10.5},
      {10, 30, 36, NV_OK, 10.51},
      {0, 60, 0, NV_ERR_ANGLE, 0.0},
      {0, 0, 60, NV_ERR_ANGLE, 0.0},
      {361, 0, 0, NV_ERR_ANGLE, 0.0},
      {INT32_MIN, 0, 0, NV_ERR_ANGLE, 0.0},
      {0, -59, -59, NV_OK, -(59 / 60.0 + 59 / 3600.0)},
  };
  for (const Case &c : cases) {
    // Starts at 99, so the 0 expected after a refusal must have been written by the call.
    double v = 99.0;
    EXPECT_EQ(nv_SessToDecm(c.d, c.m, c.s, &v), c.status) << c.d << " " << c.m << " " << c.s;
    EXPECT_NEAR(v, c.value, 1e-12);
  }

  // 7 minutes and 2.28 seconds are 0.116667 + 0.000633 = 0.1173 degrees, the same position as the
  // decimal one below.
  const GEOGRAPHIC munich{48, 7, 2.28, 11, 31, 0.0};
  POINT pt{};
  ASSERT_EQ(nv_GeographicToMeters(&pt, &munich), NV_OK);
  const POINT direct = ToMeters(48.1173, 11.5166666666667);
  EXPECT_EQ(pt.x, direct.x);
  EXPECT_EQ(pt.y, direct.y);
  // 60 is refused for minutes and for seconds, with either sign, and the status names the
  // coordinate that was wrong.
  const GEOGRAPHIC badLat{48, 60, 0, 11, 0, 0}, badLon{48, 0, 0, 11, 0, -60};
  EXPECT_EQ(nv_GeographicToMeters(&pt, &badLat), NV_ERR_LATITUDE);
  EXPECT_EQ(nv_GeographicToMeters(&pt, &badLon), NV_ERR_LONGITUDE);

  GEOGRAPHIC geo{};
  ASSERT_EQ(nv_MetersToGeographic(&direct, &geo), NV_OK);
  EXPECT_EQ(geo.LatDeg, 48.0);
  // The way back gives whole degrees and decimal minutes, with the seconds left at 0: 0.1173 * 60
  // = 7.038.
  EXPECT_NEAR(geo.LatMin, 7.038, 1e-3);
  EXPECT_EQ(geo.LatSec, 0.0);
  EXPECT_EQ(geo.LonDeg, 11.0);
  EXPECT_NEAR(geo.LonMin, 31.0, 1e-3);
  // In the south and west the minus sign stands on the degrees and on the minutes as well, so
  // adding the two gives the right position.
  const POINT south{-1282080, -6094667};
  ASSERT_EQ(nv_MetersToGeographic(&south, &geo), NV_OK);
  EXPECT_EQ(geo.LatDeg, -48.0);
  EXPECT_LT(geo.LatMin, 0.0);
}

TEST(NvCalc, RouteAngleEdges) {
  struct Case {
    POINT from, to;
    ERRORCODE status;
    double angle, tolerance;
  };
  // Due north is a tiny angle and not exactly 0, while due east and west are exact. From x
  // 20000000 to -20000000 the course is east, because the way across the 180th meridian is only
  // about 77 km. A northing of NV_MAX_Y + 1 still counts as a route point although nv_MeterToDegr
  // refuses it.
  const Case cases[] = {
      {{0, 0}, {0, 1000}, NV_OK, 4.7e-8, 1e-8},
      {{0, 0}, {1000, 0}, NV_OK, 90.0, 0.0},
      {{0, 0}, {-1000, 0}, NV_OK, 270.0, 0.0},
      {{0, 0}, {0, -1000}, NV_OK, 180.00000002, 1e-8},
      {{20000000, 500}, {-20000000, 500}, NV_OK, 90.0, 0.0},
      {{-20000000, 500}, {20000000, 500}, NV_OK, 270.0, 0.0},
      {{5, 5}, {5, 5}, NV_REM_SAME_POINT, 0.0, 0.0},
      {{0, NV_MAX_Y + 1}, {0, 0}, NV_OK, 180.0, 1e-6},
      {{0, NV_MAX_Y + 2}, {0, 0}, NV_ERR_ROUTE_POINT, 0.0, 0.0},
      {{0, 0}, {NV_MAX_X + 1, 0}, NV_ERR_ROUTE_POINT, 0.0, 0.0},
  };
  for (const Case &c : cases) {
    double angle = -1.0;
    EXPECT_EQ(nv_RouteAngle(&c.from, &c.to, &angle), c.status) << c.to.x << " " << c.to.y;
    EXPECT_NEAR(angle, c.angle, c.tolerance) << c.to.x << " " << c.to.y;
    // Courses run from 0 up to but not including 360; a course just west of north must not be
    // rounded up to 360.
    EXPECT_LT(angle, 360.0);
  }
  // Positions between about 79.9 and 80 degrees convert but are no route points.
  const POSITION a{79.95, 0.0}, b{0.0, 0.0};
  double angle = -1;
  EXPECT_EQ(nv_GeoRouteAngle(&a, &b, &angle), NV_ERR_ROUTE_POINT);
  const POSITION c{81.0, 0.0};
  // 81 degrees already fails in the conversion to metres, so the status is that of the latitude
  // and not of the route point.
  EXPECT_EQ(nv_GeoRouteAngle(&c, &b, &angle), NV_ERR_LATITUDE);
  EXPECT_EQ(angle, 0.0);
}

TEST(NvDistn, KnownRhumbLines) {
  double course = 0, nm = 0;
  CourseAndDistance(48.1173, 11.5167, 47.0, 13.0, &course, &nm);
  EXPECT_NEAR(course, 138.0570, 5e-5);
  EXPECT_NEAR(nm, 90.128, 5e-4);
  CourseAndDistance(48.1173, 11.5167, 48.1173, 12.5167, &course, &nm);
  // Equal latitudes give equal northings, so the course is exactly 90. One degree of longitude is
  // then 60 * cos(48.1173) nautical miles, about 40.06.
  EXPECT_EQ(course, 90.0);
  EXPECT_NEAR(nm, 40.0565, 5e-5);
}

// Below 85 degrees the distance comes from the difference in latitude divided by the cosine of the
// course; from 85 on, near east, that cosine gets too small and the difference in longitude at the
// mean latitude is used. The courses passed in are not the true one between a and b, so the
// formulas give clearly different results, about 135.0 and 118.6, and show which one was taken.
TEST(NvDistn, FiveDegreeRule) {
  const POSITION a{10.0, 0.0}, b{10.2, 2.0};
  double meridional = 0, meanLatitude = 0;
  ASSERT_EQ(nv_CalcDistance(&a, &b, 84.9, &meridional), NV_OK);
  EXPECT_NEAR(meridional, 0.2 * 60 / std::cos(84.9 * M_PI / 180), 1e-9);
  ASSERT_EQ(nv_CalcDistance(&a, &b, 85.0, &meanLatitude), NV_OK);
  EXPECT_NEAR(meanLatitude, 2.0 * 60 / std::sin(85.0 * M_PI / 180) * std::cos(10.1 * M_PI / 180), 1e-9);
  // Across the 180th meridian the short way is taken.
  const POSITION w{0.0, 179.5}, e{0.0, -179.5};
  double nm = 0;
  ASSERT_EQ(nv_CalcDistance(&w, &e, 90.0, &nm), NV_OK);
  EXPECT_NEAR(nm, 60.0, 1e-9);

  struct Bad {
    POSITION from, to;
    double course;
    ERRORCODE status;
  };
  // The first two rows have a bad course as well, yet report the position: positions are checked
  // before the course.
  const Bad bad[] = {
      {{80.5, 0}, {0, 0}, 400, NV_ERR_LATITUDE},
      {{0, 0}, {0, 181}, 400, NV_ERR_LONGITUDE},
      {{0, 0}, {1, 1}, 360.5, NV_ERR_ANGLE},
  };
  for (const Bad &c : bad) {
    double d = 5.0;
    EXPECT_EQ(nv_CalcDistance(&c.from, &c.to, c.course, &d), c.status);
    EXPECT_EQ(d, 0.0);
  }
}

// Twenty pairs at middle latitudes (where a minute of latitude is close to a
// nautical mile), half of them within 5 degrees of east or west, against
// GeographicLib's rhumb lines on WGS 84: within 0.5 %.
TEST(NvDistn, AgreesWithGeographicLibRhumbLines) {
  struct Pair {
    double lat1, lon1, lat2, lon2;
  };
  const Pair pairs[] = {
      {48.1173, 11.5167, 47.0, 13.0}, {48.1173, 11.5167, 48.1173, 12.5167},
      {40.0, -70.0, 42.5, -66.0},     {35.0, 139.0, 33.0, 141.5},
      {-33.9, 18.4, -35.0, 20.0},     {55.0, 12.0, 57.5, 11.0},
      {30.0, -80.0, 31.0, -80.2},     {45.0, -125.0, 43.0, -124.0},
      {-40.0, 175.0, -42.0, 176.5},   {60.0, 5.0, 61.5, 4.0},
      {38.0, 1.0, 38.1, 3.5},         {38.0, 1.0, 37.9, -1.5},
      {50.0, -5.0, 50.1, -2.0},       {-30.0, 150.0, -30.15, 152.0},
      {44.0, 179.0, 44.1, -179.0},    {25.0, -90.0, 24.9, -87.0},
      {52.0, 3.0, 52.0, 4.0},         {60.0, 20.0, 60.2, 24.0},
      {-45.0, -60.0, -45.1, -62.5},   {36.0, -5.5, 36.1, -3.0},
  };
  std::string input;
  for (const Pair &p : pairs) {
    char line[128];
    std::snprintf(line, sizeof line, "%.7f %.7f %.7f %.7f\n", p.lat1, p.lon1, p.lat2, p.lon2);
    input += line;
  }
  // -i asks for the inverse problem, two positions in and course and distance out. The first
  // column is the azimuth in degrees and the second the distance in metres.
  const auto rows = RunOracleTool("RhumbSolve -i -p 6", input);
  ASSERT_EQ(rows.size(), 20u);
  int nMeanLatitude = 0;
  for (size_t i = 0; i < 20; ++i) {
    const Pair &p = pairs[i];
    double course = 0, nm = 0;
    CourseAndDistance(p.lat1, p.lon1, p.lat2, p.lon2, &course, &nm);
    ASSERT_GE(rows[i].size(), 2u);
    // The reference azimuth can be negative: -90 becomes 270, to match courses that run from 0 to
    // 360.
    const double refCourse = std::fmod(rows[i][0] + 360.0, 360.0);
    const double refNm = rows[i][1] / 1852.0;
    // Measures how far the course is from 90 or 270: for 87 it is |93 - 90| = 3, which counts, and
    // for 138 it is 48, which does not.
    if (std::fabs(std::fabs(course - 180.0) - 90.0) <= 5.0) ++nMeanLatitude;
    // A plain difference is enough because no pair runs so close to north that one course could be
    // near 0 and the other near 360.
    EXPECT_NEAR(course, refCourse, 0.05) << i;
    EXPECT_NEAR(nm / refNm, 1.0, 0.005) << i << ": " << nm << " NM against " << refNm;
  }
  // Keeps the table balanced, so that both distance formulas stay covered when pairs are changed.
  EXPECT_GE(nMeanLatitude, 8);
  EXPECT_LE(nMeanLatitude, 12);
}

TEST(NvDistn, RangeAndBearing) {
  const POINT a = ToMeters(48.1173, 11.5167), b = ToMeters(47.0, 13.0);
  POLAR polar{};
  ASSERT_EQ(nv_CalcRngBrg(&a, &b, 3.0, &polar), NV_OK);
  // The third argument is taken off the course: 138.057 - 3 = 135.057. With 140 the result would
  // be -1.943 and is brought back to 358.057.
  EXPECT_NEAR(polar.Bearing, 135.057, 1e-3);
  EXPECT_NEAR(polar.Range, 90.128, 1e-3);
  ASSERT_EQ(nv_CalcRngBrg(&a, &b, 140.0, &polar), NV_OK);
  EXPECT_NEAR(polar.Bearing, 358.057, 1e-3);
  // Unlike the functions that clear their output, a refused angle leaves the range and bearing as
  // they were.
  POLAR kept{1, 2};
  EXPECT_EQ(nv_CalcRngBrg(&a, &b, 361.0, &kept), NV_ERR_ANGLE);
  EXPECT_EQ(kept.Range, 1.0);
  EXPECT_EQ(kept.Bearing, 2.0);
}

TEST(NvCalc, PolarToGeographic) {
  const POINT a = ToMeters(48.1173, 11.5167);
  POINT out{};
  // The known rhumb line, walked from its start, ends near its other end.
  ASSERT_EQ(nv_PolarToGeographic(a, POLAR{90.128, 138.0570}, &out), NV_OK);
  POSITION pos{};
  ASSERT_EQ(nv_MeterToDegr(&out, &pos), NV_OK);
  // The range and course are rounded figures and the start is in whole metres, so the end is only
  // near (47, 13).
  EXPECT_NEAR(pos.lat, 47.0, 1e-3);
  EXPECT_NEAR(pos.lon, 13.0, 1e-2);
  POINT with0{}, with360{};
  ASSERT_EQ(nv_PolarToGeographic(a, POLAR{10.0, 0.0}, &with0), NV_OK);
  ASSERT_EQ(nv_PolarToGeographic(a, POLAR{10.0, 360.0}, &with360), NV_OK);
  EXPECT_EQ(with0.x, with360.x);
  EXPECT_EQ(with0.y, with360.y);
  // The range, the bearing and the starting point each have their own status. A valid start can
  // fail as well: 2000 nautical miles north is 33.3 degrees, which from 48.1 leads to about 81.4.
  EXPECT_EQ(nv_PolarToGeographic(a, POLAR{21600.1, 0.0}, &out), NV_ERR_DISTANCE);
  EXPECT_EQ(nv_PolarToGeographic(a, POLAR{-1.0, 0.0}, &out), NV_ERR_DISTANCE);
  EXPECT_EQ(nv_PolarToGeographic(a, POLAR{1.0, 361.0}, &out), NV_ERR_ANGLE);
  EXPECT_EQ(nv_PolarToGeographic(POINT{0, NV_MAX_Y + 2}, POLAR{1.0, 0.0}, &out), NV_ERR_LATITUDE);
  EXPECT_EQ(nv_PolarToGeographic(POINT{NV_MAX_X + 1, 0}, POLAR{1.0, 0.0}, &out), NV_ERR_LONGITUDE);
  // Walking north past 80 degrees.
  EXPECT_EQ(nv_PolarToGeographic(a, POLAR{2000.0, 0.0}, &out), NV_ERR_LATITUDE);

  POINT ll{}, ur{};
  ASSERT_EQ(nv_CenteredSquare(ToMeters(0.0, 0.0), 60.0, &ll, &ur), NV_OK);
  EXPECT_EQ(ll.x, -ur.x);
  EXPECT_EQ(ll.y, -ur.y);
  // The distance is from the centre to a side, not the full side: 60 nautical miles from (0, 0)
  // reach one degree of longitude.
  EXPECT_EQ(ur.x, ToMeters(1.0, 1.0).x);
  EXPECT_EQ(nv_CenteredSquare(ToMeters(0.0, 0.0), -1.0, &ll, &ur), NV_ERR_DISTANCE);
}

TEST(NvCalc, Midpoints) {
  struct Case {
    POSITION a, b;
    ERRORCODE status;
    double lat, lon;
  };
  // The longitudes 170 and -170 meet at 180, not at their plain mean of 0, while 10 and -10 do
  // meet at 0. The choice depends on which way round is shorter.
  const Case cases[] = {
      {{10, 170}, {20, -170}, NV_OK, 15, 180},       {{10, 10}, {20, -10}, NV_OK, 15, 0},
      {{10, 10}, {20, 30}, NV_OK, 15, 20},           {{81, 10}, {20, 30}, NV_ERR_LATITUDE, 0, 0},
      {{10, 10}, {20, 181}, NV_ERR_LONGITUDE, 0, 0},
  };
  for (const Case &c : cases) {
    POSITION m{0, 0};
    EXPECT_EQ(nv_MiddlePosition(&c.a, &c.b, &m), c.status);
    EXPECT_NEAR(m.lat, c.lat, 1e-12);
    // The sign is dropped because 180 and -180 are the same meridian and either is a right answer.
    EXPECT_NEAR(std::fabs(m.lon), c.lon, 1e-12);
  }
  POINT m{};
  const POINT a = ToMeters(10, 170), b = ToMeters(10, -170);
  ASSERT_EQ(nv_MiddleMMPosition(&a, &b, &m), NV_OK);
  EXPECT_NEAR(std::abs(m.x), 20038297, 2);
}

TEST(NvConv, WrapAndNormalise) {
  // Adds the full circle of 40076600 m to negative values, after taking off whole turns. An exact
  // negative turn therefore gives 40076600, while 0 stays 0. For INT32_MIN the remainder is
  // 23423848, so the result is 16652752.
  EXPECT_EQ(nv_AllAround(-5), 40076595);
  EXPECT_EQ(nv_AllAround(-40076600), 40076600);
  EXPECT_EQ(nv_AllAround(0), 0);
  EXPECT_EQ(nv_AllAround(40076601), 1);
  EXPECT_EQ(nv_AllAround(INT32_MIN), 40076600 - (2147483648LL % 40076600));
  // nv_Coangle brings an angle to within 180 degrees either side of 0, while nv_RoundTo360 gives 0
  // up to but not including 360, so 720 becomes 0.
  EXPECT_EQ(nv_Coangle(190.0), -170.0);
  EXPECT_EQ(nv_Coangle(-190.0), 170.0);
  EXPECT_EQ(nv_RoundTo360(-1.0), 359.0);
  EXPECT_EQ(nv_RoundTo360(720.0), 0.0);
  // Magnetic is true minus the second argument and true is magnetic plus it, both wrapped: 5 - 10
  // gives 355, and 355 + 10 gives 5.
  EXPECT_EQ(nv_MagHead(5.0, 10.0), 355.0);
  EXPECT_EQ(nv_TrueHead(355.0, 10.0), 5.0);
  EXPECT_DOUBLE_EQ(nv_FeetMeters(nv_FeetMeters(100.0, 1), 0), 100.0);
  // The direction flag does not mean the same in each function: 0 turns nautical miles into
  // kilometres, but 1 turns fathoms into metres.
  EXPECT_NEAR(nv_NMilesKilometers(1.0, 0), 1.852, 1e-3);
  EXPECT_NEAR(nv_NMilesTMiles(1.0, 0), 1.151, 1e-3);
  EXPECT_NEAR(nv_FathomsMeters(1.0, 1), 1.828, 1e-3);
  EXPECT_NEAR(nv_LitersGallons(3.78501, 1), 1.0, 1e-4);
  S32 e = -1;
  nv_ExpOfTwo(1024, &e);
  EXPECT_EQ(e, 10);
  // 0 has no logarithm; the call stores 0 and so overwrites the 10 from before.
  nv_ExpOfTwo(0, &e);
  EXPECT_EQ(e, 0);
  double f = 0;
  EXPECT_EQ(nv_DistCorrection(-48.6, &f), NV_OK);
  EXPECT_EQ(f, 0.6538);
  EXPECT_EQ(nv_DistCorrection(80.5, &f), NV_ERR_LATITUDE);
  EXPECT_EQ(f, 0.0);
}

TEST(NvDistn, TimeToGoAndConsumption) {
  TIMETOGO t{};
  double d = 15.5;
  // 15.5 / 6 is 2.5833 hours: 2 hours, and 0.5833 * 60 = 35 minutes.
  EXPECT_EQ(nv_CalcTimeToGo(&d, 6.0, &t), NV_OK);
  EXPECT_EQ(t.Hours, 2);
  EXPECT_EQ(t.Minutes, 35);
  EXPECT_EQ(t.Seconds, 0);
  EXPECT_EQ(nv_CalcTimeToGo(&d, 0.05, &t), NV_REM_SPEED);
  EXPECT_EQ(t.Hours, 0);
  d = -1;
  EXPECT_EQ(nv_CalcTimeToGo(&d, 5.0, &t), NV_ERR_DISTANCE);
  d = 30000;
  // A remark and not an error: the time is still worked out, 30000 / 10 = 3000 hours. A speed that
  // is too low clears it instead.
  EXPECT_EQ(nv_CalcTimeToGo(&d, 10.0, &t), NV_REM_DISTANCE);
  EXPECT_EQ(t.Hours, 3000);

  double c = 9;
  EXPECT_EQ(nv_DieselConsumption(100.0, 10.0, 20.0, &c), NV_OK);
  // 100 miles at 10 knots take 10 hours, so the product is 38; adding 0.5 before the floor rounds
  // to the nearest whole number.
  EXPECT_EQ(c, std::floor(0.5 + 20.0 * 0.19 * 10.0));
  EXPECT_EQ(nv_DieselConsumption(-1.0, 10.0, 20.0, &c), NV_ERR_DISTANCE);
  EXPECT_EQ(nv_DieselConsumption(1.0, 10.0, 0.0, &c), NV_ERR_RATE);
  EXPECT_EQ(c, 0.0);
}

TEST(NvAppwd, ApparentWind) {
  struct Case {
    double angle, windSpeed, heading, boatSpeed;
    double speed, appAngle, direction;
  };
  // The direction is the heading plus the apparent angle: 0 - 90 comes out as 270, but a heading
  // of 400 without wind is handed back as it is. Wind from ahead adds to the boat's speed, 10 + 5
  // = 15, and from astern the boat's speed is taken off, 10 - 5 = 5.
  const Case cases[] = {
      {270.0, 10.0, 0.0, 0.0, 10.0, -90.0, 270.0},  // a wind angle of 270 works as -90
      {45.0, 0.0, 400.0, 6.0, 6.0, 0.0, 400.0},     // no wind: the boat's own from dead ahead
      {0.0, 10.0, 90.0, 5.0, 15.0, 0.0, 90.0},      // wind from ahead adds up
      // A hair under 45 degrees (the cosine of 90 is not quite 0), truncated.
      {90.0, 10.0, 0.0, 10.0, std::sqrt(200.0), 44.0, 44.0},
      {180.0, 10.0, 0.0, 5.0, 5.0, 180.0, 180.0},  // from astern, stronger than the boat
  };
  for (const Case &c : cases) {
    double s = 0, a = 0, dir = 0;
    EXPECT_EQ(nv_CalcAppWind(c.angle, c.windSpeed, c.heading, c.boatSpeed, &s, &a, &dir), NV_OK);
    EXPECT_NEAR(s, c.speed, 1e-9) << c.angle;
    // Compared exactly because the angle is cut to whole degrees, whereas speed and direction get
    // a tolerance.
    EXPECT_EQ(a, c.appAngle) << c.angle;
    EXPECT_NEAR(dir, c.direction, 1e-9) << c.angle;
  }
}

}  // namespace
