// Magnetic variation: the model's published test values at its epoch and
// half-way through, the clamp to its five years, the poles, and two threads
// at once.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "nav/u_geomag.h"

namespace {

// Checks dMagneticVariation against a small table of expected declinations and then against
// itself, so the first test alone depends on outside numbers. The two stamps are in seconds, and
// the other tests derive their dates before, within and beyond the model's range from them.
// Comparisons are exact where two calls must give the same number, and have a tolerance where the
// table's two decimals or a slightly different date come in.
constexpr U32 k2015 = 1420061669u;    // 2015.0
constexpr U32 k2017_5 = 1498953984u;  // 2017.5

TEST(UGeomag, PublishedTestValues) {
  struct Case {
    U32 time;
    double lat, lon, declination;
  };
  const Case cases[] = {
      {k2015, 80, 0, -3.85},   {k2015, 0, 120, 0.57},   {k2015, -80, 240, 69.81},
      {k2017_5, 80, 0, -2.75}, {k2017_5, 0, 120, 0.32}, {k2017_5, -80, 240, 69.58},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(dMagneticVariation(0.0, c.lat, c.lon, c.time), c.declination, 0.01)
        << c.lat << " " << c.lon << " " << c.time;
  }
}

TEST(UGeomag, DatesOutsideTheModelUseItsEnds) {
  // The factor is years per second, so 5 years come to about 157,784,630 seconds; the cast drops
  // the fraction and the added 1 puts the stamp just past the end.
  const U32 k2020 = k2015 + static_cast<U32>(5.0 / 3.168876464081849e-8) + 1;
  for (double lat : {-60.0, 0.0, 48.1}) {
    // The epoch's time stamp lies a fraction of a second after 2015.0.
    const double at2015 = dMagneticVariation(0.0, lat, 11.5, k2015);
    const double before = dMagneticVariation(0.0, lat, 11.5, k2015 - 86400 * 365);
    EXPECT_EQ(dMagneticVariation(0.0, lat, 11.5, 0), before);
    EXPECT_NEAR(before, at2015, 1e-6);
    const double at2020 = dMagneticVariation(0.0, lat, 11.5, k2020);
    EXPECT_EQ(dMagneticVariation(0.0, lat, 11.5, 0xFFFFFFFFu), at2020);
    // Without this check, a function that ignored the date would pass the test.
    EXPECT_NE(at2015, at2020);
  }
}

TEST(UGeomag, FiniteAtThePoles) {
  for (double lat : {90.0, -90.0}) {
    for (double lon : {0.0, 77.0, -150.0}) {
      EXPECT_TRUE(std::isfinite(dMagneticVariation(0.0, lat, lon, k2017_5))) << lat << " " << lon;
    }
  }
}

TEST(UGeomag, SameResultsFromTwoThreadsAtOnce) {
  std::vector<double> expected;
  for (int i = 0; i < 200; ++i)
    expected.push_back(dMagneticVariation(0.0, -80 + 0.8 * i, 1.7 * i, k2015 + 100000u * i));
  // Each thread fills its own vector, and the 20 rounds make it likelier that the calls overlap.
  auto run = [&](std::vector<double> *out) {
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 200; ++i) (*out)[i] = dMagneticVariation(0.0, -80 + 0.8 * i, 1.7 * i, k2015 + 100000u * i);
    }
  };
  std::vector<double> a(200), b(200);
  std::thread t1(run, &a), t2(run, &b);
  t1.join();
  t2.join();
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

}  // namespace
