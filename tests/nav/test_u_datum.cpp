// Datum shift: PROJ's Molodensky transformation as the reference, the known
// European 1950 shift of a position and its way back, the pass-through datums
// and the longitude wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "nav/u_datum.h"
#include "oracle_tool.h"

namespace {

// Degrees, latitude first, the argument order of the conversions; PROJ reads and writes longitude
// first.
struct Sample {
  double lat, lon;
};

// Same ellipsoid and shifts as the table rows, given to PROJ by name.
TEST(UDatum, DatumToWgs84AgreesWithProj) {
  struct Case {
    DATUM_PLANE dp;
    const char *ellps;
    Sample samples[4];
  };
  const Case cases[] = {
      {DATUM_European_1950_mean, "intl", {{48.1173, 11.5167}, {40.4, -3.7}, {60.2, 24.9}, {-10.0, 179.99}}},
      {DATUM_North_American_1927_Mean, "clrk66", {{34.325, -83.9583333}, {47.6, -122.3}, {25.8, -80.2}, {0.0, -100.0}}},
      {DATUM_Tokyo_Mean, "bessel", {{35.68, 139.77}, {43.06, 141.35}, {26.2, 127.7}, {-35.0, -179.995}}},
  };
  for (const Case &c : cases) {
    const ELLIPSOID_DELTAS &d = GeodeticDatum[c.dp].deltas;
    // The row is fetched by using the datum id as an index, so the table order must match the
    // enum.
    ASSERT_EQ(GeodeticDatum[c.dp].datum, c.dp);
    char command[256];
    // The shifts are read from the table itself, so PROJ checks the formula applied to them, while
    // the ellipsoid is named independently. The table holds the flattening difference times 10^4,
    // hence the 1e-4.
    std::snprintf(command, sizeof command,
                  "cct -d 12 +proj=molodensky +ellps=%s +da=%.6f +df=%.12g +dx=%g +dy=%g +dz=%g", c.ellps, d.da,
                  d.df * 1e-4, d.dx, d.dy, d.dz);
    std::string input;
    for (const Sample &s : c.samples) {
      char line[96];
      std::snprintf(line, sizeof line, "%.9f %.9f 0 0\n", s.lon, s.lat);
      input += line;
    }
    const auto rows = RunOracleTool(command, input);
    // One output row per input line; the loop below indexes rows by sample, so a short or failed
    // run must stop here.
    ASSERT_EQ(rows.size(), 4u) << command;
    for (int i = 0; i < 4; ++i) {
      double lat = 0, lon = 0;
      Datum_2_WGS84(c.dp, c.samples[i].lat, c.samples[i].lon, &lat, &lon);
      ASSERT_GE(rows[i].size(), 2u);
      double refLon = rows[i][0];
      // Brings PROJ's longitude into (-180, 180], the range the conversions return: 180.001
      // becomes -179.999. Without it, samples beside the antimeridian could differ by 360.
      if (refLon > 180.0) refLon -= 360.0;
      if (refLon <= -180.0) refLon += 360.0;
      // 1e-8 degrees is about 1 mm on the ground.
      EXPECT_NEAR(lat, rows[i][1], 1e-8) << c.dp << " " << i;
      EXPECT_NEAR(lon, refLon, 1e-8) << c.dp << " " << i;
    }
  }
}

TEST(UDatum, European1950AndBack) {
  double lat = 0, lon = 0;
  WGS84_2_Datum(48.1173, 11.5167, &lat, &lon, DATUM_European_1950_mean);
  // Half a unit of the seventh decimal. The shift is about 94 m north and 78 m east.
  EXPECT_NEAR(lat, 48.1181418, 5e-8);
  EXPECT_NEAR(lon, 11.5177564, 5e-8);
  double backLat = 0, backLon = 0;
  Datum_2_WGS84(DATUM_European_1950_mean, lat, lon, &backLat, &backLon);
  // Within a centimetre: 1 cm is about 9e-8 degrees of latitude.
  EXPECT_NEAR((backLat - 48.1173) * 111200.0, 0.0, 0.01);
  // A degree of longitude shrinks with the cosine of the latitude, here to about 74 km.
  EXPECT_NEAR((backLon - 11.5167) * 111200.0 * std::cos(48.1173 * M_PI / 180), 0.0, 0.01);
  EXPECT_NE(backLat, 48.1173);  // close, not exact
}

TEST(UDatum, PassThroughAndDatumsWithoutParameters) {
  const double lat = 12.345678901234567, lon = -98.76543210987654;
  for (DATUM_PLANE dp : {DATUM_WGS_84, DATUM_Ghana, DATUM_Montjong_Lowe, DATUM_Sierra_Leone_1960}) {
    // Starting at 0 makes a conversion that leaves its outputs unwritten fail.
    double a = 0, b = 0, c = 0, d = 0;
    Datum_2_WGS84(dp, lat, lon, &a, &b);
    WGS84_2_Datum(lat, lon, &c, &d, dp);
    // Comparing bytes demands the very same bits, so not even a rounding step may touch the
    // position.
    EXPECT_EQ(std::memcmp(&a, &lat, sizeof a), 0) << dp;
    EXPECT_EQ(std::memcmp(&b, &lon, sizeof b), 0) << dp;
    EXPECT_EQ(std::memcmp(&c, &lat, sizeof c), 0) << dp;
    EXPECT_EQ(std::memcmp(&d, &lon, sizeof d), 0) << dp;
  }
  // Rounding is tolerated here, unlike above. A negative id such as -3 must not be used as a table
  // index.
  for (int dp : {static_cast<int>(DATUM_WGS_72), static_cast<int>(DATUM_Custom_Datum), 124, 500, -3}) {
    double a = 0, b = 0;
    Datum_2_WGS84(static_cast<DATUM_PLANE>(dp), lat, lon, &a, &b);
    EXPECT_NEAR(a, lat, 1e-12) << dp;
    EXPECT_NEAR(b, lon, 1e-12) << dp;
  }
  // North American 1983 differs by the flattening only: micro-degrees.
  double a = 0, b = 0;
  Datum_2_WGS84(DATUM_North_American_1983, 45.0, -75.0, &a, &b);
  // A flattening change moves latitude, most strongly near 45 degrees, but leaves longitude alone.
  EXPECT_NE(a, 45.0);
  EXPECT_NEAR(a, 45.0, 1e-5);
  EXPECT_NEAR(b, -75.0, 1e-12);
}

TEST(UDatum, LongitudeComesBackInRange) {
  struct Case {
    DATUM_PLANE dp;
    double lat, lon;
  };
  // Tokyo shifts westwards, European 1950 eastwards near these points.
  for (const Case &c :
       {Case{DATUM_Tokyo_Mean, 10.0, -180.0}, Case{DATUM_Tokyo_Mean, 10.0, 180.0},
        Case{DATUM_European_1950_mean, -10.0, 179.99999}, Case{DATUM_European_1950_mean, 5.0, -179.9999999}}) {
    double a = 0, b = 0;
    Datum_2_WGS84(c.dp, c.lat, c.lon, &a, &b);
    EXPECT_GT(b, -180.0);
    EXPECT_LE(b, 180.0);
    // The opposite conversion shifts the other way, so both directions are held to the range,
    // which excludes -180 and includes 180.
    WGS84_2_Datum(c.lat, c.lon, &a, &b, c.dp);
    EXPECT_GT(b, -180.0);
    EXPECT_LE(b, 180.0);
  }
}

}  // namespace
