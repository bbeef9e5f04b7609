// Sun and moon: rise and set times against python3-ephem (centre of the body
// at -0.83 degrees, no refraction), the moon's quarters and their table, and
// the edges of the searches in polar day and night.
#include <gtest/gtest.h>

#include <cmath>

#include "TC_NOAA.h"
#include "TC_sun.h"

namespace {

int Minutes(UT_TIME t) { return static_cast<int>(t / 10000 * 60 + t / 100 % 100); }

constexpr double kSeattleLat = 47.6026, kSeattleLon = -122.3393;
constexpr SLONG kPacificDaylight = -25200;

TEST(SunAndMoon, RiseAndSetAgainstEphem) {
  // Expected local times from ephem; the low-precision positions keep the
  // sun within 2 minutes and the moon within 5.
  const struct {
    const char *what;
    bool moon;
    double lat, lon;
    SLONG offset;
    UT_DATE date;
    ERRORCODE status;
    UT_TIME rise, set;
    int tolerance;
  } cases[] = {
      {"Seattle sun", false, kSeattleLat, kSeattleLon, kPacificDaylight, 140626, TC_OK, 51106, 210830, 2},
      {"Cape Town sun", false, -33.9249, 18.4241, 7200, 140626, TC_OK, 74914, 174351, 2},
      {"Seattle moon", true, kSeattleLat, kSeattleLon, kPacificDaylight, 140626, TC_OK, 40935, 213410, 5},
      // The moon rises after midnight into the next day: only the set.
      {"moonset only", true, kSeattleLat, kSeattleLon, kPacificDaylight, 30626, TC_ERR_ONLY_MOONSET, 1134, 73537, 5},
      // It sets after midnight: only the rise.
      {"moonrise only", true, kSeattleLat, kSeattleLon, kPacificDaylight, 180626, TC_ERR_ONLY_MOONRISE, 92421,
       1146, 5},
  };
  for (const auto &c : cases) {
    UT_TIME rise = 999999, set = 999999;
    const ERRORCODE status = c.moon ? tc_GetMoonriseMoonset(c.offset, c.date, c.lat, c.lon, &rise, &set)
                                    : tc_GetSunriseSunset(c.offset, c.date, c.lat, c.lon, &rise, &set);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_NEAR(Minutes(rise), Minutes(c.rise), c.tolerance) << c.what;
    EXPECT_NEAR(Minutes(set), Minutes(c.set), c.tolerance) << c.what;
  }
}

TEST(SunAndMoon, PolarDayAndNightEndWithinTwoDays) {
  // Tromso: midnight sun in June, polar night in December. The searches stop
  // two days past the date's midnight instead of stepping on for months.
  for (const UT_DATE date : {210626u, 211226u}) {
    UT_TIME rise = 999999, set = 999999;
    EXPECT_EQ(tc_GetSunriseSunset(7200, date, 69.65, 18.96, &rise, &set), TC_ERR_NO_SUN_EVENT) << date;
  }
  // At the pole the moon stays up or down for about two weeks.
  int neither = 0;
  for (UT_DATE day = 1; day <= 28; ++day) {
    UT_TIME rise = 0, set = 0;
    if (tc_GetMoonriseMoonset(0, day * 10000 + 626, 89.9, 0.0, &rise, &set) == TC_ERR_NO_MOON_EVENT) ++neither;
  }
  EXPECT_GT(neither, 5);
  UT_TIME rise = 0, set = 0;
  EXPECT_EQ(tc_GetSunriseSunset(0, 310299, 0, 0, &rise, &set), TC_ERR_DATE);
}

TEST(SunAndMoon, NextEventSearches) {
  // 2026-06-14 12:00 UTC at Seattle (05:00 local, before sunrise): forward is
  // the rise, backward the previous evening's set.
  SLONG t = 1781438400;
  BOOLEAN rising = FALSE;
  ASSERT_EQ(tc_next_sun_event(&t, kSeattleLat, kSeattleLon, 1, &rising), TC_OK);
  EXPECT_TRUE(rising);
  EXPECT_NEAR((t - 1781438400) / 60.0, 11, 2);
  t = 1781438400;
  ASSERT_EQ(tc_next_sun_event(&t, kSeattleLat, kSeattleLon, -1, &rising), TC_OK);
  EXPECT_FALSE(rising);
  t = 1781438400;
  EXPECT_EQ(tc_next_sun_event(&t, kSeattleLat, kSeattleLon, 0, &rising), TC_ERR_EVENT_TYPE);
  EXPECT_EQ(t, 1781438400);
  EXPECT_EQ(tc_next_moon_event(&t, kSeattleLat, kSeattleLon, 2, &rising), TC_ERR_EVENT_TYPE);
  double jd = 2461205.0;
  EXPECT_EQ(tc_find_next_body_event(&jd, kSeattleLat, 8.0, 5, &rising, TC_SUN), TC_ERR_EVENT_TYPE);
}

TEST(SunAndMoon, TimeScalesAndAngles) {
  double jd = 0;
  ASSERT_EQ(tc_time_t2julian(0, &jd), TC_OK);
  EXPECT_DOUBLE_EQ(jd, 2440587.5);
  SLONG t = 0;
  ASSERT_EQ(tc_julian2time_t(2451545.0, &t), TC_OK);
  EXPECT_EQ(t, 946728000);
  EXPECT_EQ(tc_atan_circ(0, 0), 0);
  EXPECT_EQ(tc_atan_circ(-1, 0), TC_PI);
  EXPECT_EQ(tc_atan_circ(0, -1), TC_THREE_HALF_PI);
  EXPECT_NEAR(tc_atan_circ(1, -1), TC_TWO_PI - TC_PI / 4, 1e-12);
  EXPECT_EQ(tc_sign(-0.5), -1.0);
  EXPECT_EQ(tc_sign(0.0), 1.0);
  // Sidereal time at J2000.0 on Greenwich: 18.697 hours.
  double lst = 0;
  tc_lst(2451545.0, 0, &lst);
  EXPECT_NEAR(lst, 18.697375, 1e-5);
  // The sun at the June solstice of 2026 (21 June 08:25 UTC): declination 23.44.
  double ra = 0, dec = 0;
  tc_lpsun(2461212.85, &ra, &dec);
  EXPECT_NEAR(dec, 23.44, 0.01);
  EXPECT_NEAR(ra, 6.0, 0.01);
}

// Library seconds of a UTC date and time.
S32 LibrarySeconds(UT_DATE date, UT_TIME time) {
  SLONG t = 0;
  EXPECT_EQ(ut_date2time(0, date, time, &t), 0);
  return static_cast<S32>(static_cast<U32>(t) - TC_EPOCH_2000);
}

TEST(MoonQuarters, TableAndApproximation) {
  EXPECT_EQ(moon_approximated_phase(0), 500078);
  // Quarter 0: the new moon of 2000-01-06 18:13:39 UTC (ephem).
  S32 q = 0;
  ASSERT_EQ(moon_quarter_time(0, &q), TC_OK);
  EXPECT_NEAR(q, LibrarySeconds(60100, 181339), 60);
  // Quarter 1,000: the new moon of 2020-03-24 09:28:12 UTC (ephem).
  ASSERT_EQ(moon_quarter_time(1000, &q), TC_OK);
  EXPECT_NEAR(q, LibrarySeconds(240320, 92812), 60);
  // Full moon of 2026-06-29 23:56:36 UTC (ephem).
  S32 event = 0;
  SINT code = -1;
  ASSERT_EQ(next_moon_phase(LibrarySeconds(260626, 0), &event, &code), TC_OK);
  EXPECT_EQ(code, 2);
  EXPECT_NEAR(event, LibrarySeconds(290626, 235636), 60);
  for (const S16 c : moon_phase_correction) {
    EXPECT_GE(c, -25818);
    EXPECT_LE(c, 25818);
  }
  // Past the table's last quarter there is no answer.
  EXPECT_EQ(moon_quarter_time(TC_MOON_QUARTERS, &q), TC_ERR_DATE);
  EXPECT_EQ(moon_quarter_time(-1, &q), TC_ERR_DATE);
}

TEST(MoonQuarters, NextPreviousAndFraction) {
  S32 q0 = 0, event = 0;
  SINT code = -1;
  moon_quarter_time(0, &q0);
  ASSERT_EQ(next_moon_phase(0, &event, &code), TC_OK);
  EXPECT_EQ(event, q0);
  EXPECT_EQ(code, 0);
  // Just after a quarter the previous one is that quarter; at it, the one before.
  for (const S32 n : {5, 1234, 2522}) {
    S32 q = 0, before = 0;
    moon_quarter_time(n, &q);
    moon_quarter_time(n - 1, &before);
    ASSERT_EQ(previous_moon_phase(q + 1, &event, &code), TC_OK) << n;
    EXPECT_EQ(event, q) << n;
    EXPECT_EQ(code, n & 3) << n;
    ASSERT_EQ(previous_moon_phase(q, &event, &code), TC_OK) << n;
    EXPECT_EQ(event, before) << n;
    ASSERT_EQ(next_moon_phase(q, &event, &code), TC_OK) << n;
    EXPECT_GT(event, q) << n;
    ASSERT_EQ(next_moon_phase(q - 1, &event, &code), TC_OK) << n;
    EXPECT_EQ(event, q) << n;
  }
  // At a full moon the fraction is a half; at a new moon whole lunations.
  for (const S32 n : {2, 6, 1002, 2522}) {
    S32 q = 0;
    moon_quarter_time(n, &q);
    ERRORCODE status = 0;
    const fixed f = moon_phase_fraction(q, &status);
    EXPECT_EQ(status, TC_OK);
    EXPECT_EQ(f, static_cast<fixed>((n / 4) << 16 | 0x8000)) << n;
  }
  S32 q = 0;
  moon_quarter_time(1000, &q);
  EXPECT_EQ(moon_phase_fraction(q), 250 << 16);
  // Beyond the table.
  moon_quarter_time(TC_MOON_QUARTERS - 1, &q);
  EXPECT_EQ(next_moon_phase(q, &event, &code), TC_ERR_DATE);
  EXPECT_EQ(previous_moon_phase(q + 86400, &event, &code), TC_ERR_DATE);
  ERRORCODE status = 0;
  EXPECT_EQ(moon_phase_fraction(q + 86400, &status), 0);
  EXPECT_EQ(status, TC_ERR_DATE);
}

TEST(MoonQuarters, LocalPhaseCalls) {
  // The full moon of 2026-06-29 23:56:36 UTC is 30 June 01:56 in Central Europe.
  UT_DATETIME when{270626, 120000};
  SINT phase = -1;
  ASSERT_EQ(tc_GetNextMoonPhase(7200, &when, &phase), TC_OK);
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(when.Date, 300626u);
  EXPECT_NEAR(Minutes(when.Time), 116, 1);
  // Before it, the first quarter of 21 June 21:55 UTC.
  UT_DATETIME copy{270626, 120000};
  ASSERT_EQ(tc_GetMoonPhase(7200, copy, &phase), TC_OK);
  EXPECT_EQ(phase, 1);
  ASSERT_EQ(tc_GetPrevMoonPhase(7200, &copy, &phase), TC_OK);
  EXPECT_EQ(copy.Date, 210626u);
  EXPECT_EQ(tc_GetMoonPhase(0, UT_DATETIME{310100, 0}, &phase), TC_ERR_BEFORE_2000);
  EXPECT_EQ(tc_GetMoonPhase(0, UT_DATETIME{320100, 0}, &phase), TC_ERR_DATE);
}

}  // namespace
