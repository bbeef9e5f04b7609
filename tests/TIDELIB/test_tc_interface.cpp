// The interface over port tables of our writer: station lookup, loading,
// the series, single values and the day's high and low waters of a station
// with one twelve-hour constituent (S2: high water at 00:00 and 12:00 UTC
// every day), and the edges of each call.
#include <gtest/gtest.h>

#include <cmath>

#include "TC_NOAA.h"
#include "tide_tables.h"

namespace {

using tide_tables::Constituent;
using tide_tables::PrimaryRecord;
using tide_tables::SecondaryRecord;
using tide_tables::StationSite;

// Stands for a value that is not given in a station record.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The height is datum + cos(30 degrees * hours) in metres. With the default datum that is 1.5 at
// 00:00, 0.5 at 03:00 and -0.5 at 06:00, the figures the tests below expect.
std::vector<uint8_t> S2Record(double datum = 0.5, int rows = 133) {
  return PrimaryRecord(0, datum, {{1, 1.0, 0.0}}, rows);
}

class TideInterface : public tide_tables::TideFiles {
 protected:
  // Both subordinates refer to index 0, the harbour. Half Given repeats the values of Subordinate
  // except for its low water ratio, so any difference in their results comes from that one gap.
  std::unique_ptr<BPTABLE> Harbour() {
    return Stations({{"S2 Harbour", 0x0000, S2Record()},
                     {"Subordinate", 0x0000, SecondaryRecord(0, {30, 0.9, 0.1, 45, 1.1, -0.05}), 0},
                     {"Half Given", 0x0000, SecondaryRecord(0, {30, 0.9, 0.1, 45, NaN, -0.05}), 0},
                     {"Ba Port", 0x9000, S2Record()},
                     {"Odd Method", 0x3000, S2Record()},
                     {"Empty Port", 0x0000, {}, -1, false}});
  }
};

// Port codes are positions in the list of Harbour() counted from 1, so reordering that list means
// changing these constants too.
constexpr SLONG kHarbour = 1, kSubordinate = 2, kHalfGiven = 3, kBaPort = 4, kOddMethod = 5, kEmpty = 6;

TEST_F(TideInterface, DailyTidesOfATwelveHourTide) {
  auto t = Harbour();
  DAILY_TIDES day{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), kHarbour, 140626, &day), TC_OK);
  const struct {
    UCHAR type;
    UT_TIMEOFS time;
    double height;
  } expected[] = {{TC_HIGH_WATER, 0, 1.5}, {TC_LOW_WATER, 60000, -0.5}, {TC_HIGH_WATER, 120000, 1.5},
                  {TC_LOW_WATER, 180000, -0.5}, {TC_NO_TIDE, 0, 0}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(day.Tide[k].Type, expected[k].type) << k;
    // The time and height of an empty slot are not part of what is checked.
    if (expected[k].type == TC_NO_TIDE) continue;
    EXPECT_EQ(day.Tide[k].Time, expected[k].time) << k;
    EXPECT_NEAR(day.Tide[k].Intensity, expected[k].height, 0.003) << k;
  }
  // The same by name, and an hour later on a local clock one hour ahead.
  DAILY_TIDES byName{};
  ASSERT_EQ(tc_DailyTidesByPortName(t.get(), "S2 Harbour", 140626, &byName), TC_OK);
  EXPECT_EQ(byName.Tide[1].Time, day.Tide[1].Time);
  // The offset is packed as HHMMSS like the event times, so 10000 is one hour and is stored as
  // 3600 seconds.
  ASSERT_EQ(tc_SetLocalTimeOffset(t.get(), 10000), TC_OK);
  EXPECT_EQ(t->HarmonicInfoTable.LocalTimeOffset, 3600);
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), kHarbour, 140626, &day), TC_OK);
  EXPECT_EQ(day.Tide[0].Time, 10000);
  EXPECT_EQ(day.Tide[3].Time, 190000);
}

// Event times are rounded to the minute before their date is checked: a
// high water at 23:59:45 belongs to the next day, one at 23:59:15 to this one.
TEST_F(TideInterface, DailyTidesKeepOnlyTheDatesEvents) {
  // A phase of 359.875 degrees is 11.9958 hours, or 11:59:45, and repeats twelve hours later.
  // Rounding moves the previous evening's high water to 00:00 of this date, filling slot 0. With
  // 359.625 it stays at 23:59 of the day before, so slot 0 is empty (type 6) and the later events
  // do not move up.
  const struct {
    const char *name;
    double phase;  // S2's phase: high water phase / 30 hours after 00:00 UTC
    UCHAR types[5];
    UT_TIMEOFS times[5];
  } cases[] = {
      {"high water at 23:59:45", 359.875, {0, 1, 0, 1, 6}, {0, 60000, 120000, 180000, 0}},
      {"high water at 23:59:15", 359.625, {6, 1, 0, 1, 0}, {0, 55900, 115900, 175900, 235900}},
  };
  for (const auto &c : cases) {
    auto t = Stations({{"Port", 0x0000, PrimaryRecord(0, 0.5, {{1, 1.0, c.phase}}, 2)}});
    DAILY_TIDES day{};
    ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 1, 140626, &day), TC_OK) << c.name;
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(day.Tide[k].Type, c.types[k]) << c.name << " " << k;
      if (c.types[k] != TC_NO_TIDE) {
        EXPECT_EQ(day.Tide[k].Time, c.times[k]) << c.name << " " << k;
      }
    }
  }
}

// Two high waters 2 h 21 min apart with a dip of 7 cm between them (S2 less
// a fifth of S6): the three-hour steps of the search do not see the pair, so
// the day never holds two events of one kind within three hours.
TEST_F(TideInterface, DoubleHighWatersAreNotReported) {
  // The height is cos(30h) - 0.2 cos(90h) for h in hours: 0.80 m at 00:00, but about 0.87 m some
  // 70 minutes before and after it.
  auto t = Stations({{"Double", 0x0000, PrimaryRecord(0, 0.0, {{1, 1.0, 0.0}, {31, 0.2, 180.0}}, 32)}});
  // Dates are DDMMYY numbers. 1 January 2027 is written 10127 because a leading zero would make
  // the literal octal.
  for (UT_DATE date : {140626u, 150626u, 10127u}) {
    DAILY_TIDES day{};
    ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 1, date, &day), TC_OK) << date;
    int last = -1, lastType = -1, events = 0;
    for (const TIDE &e : day.Tide) {
      if (e.Type == TC_NO_TIDE) continue;
      ++events;
      const int minute = e.Time / 10000 * 60 + e.Time / 100 % 100;
      // The first event has no predecessor to compare with, which last = -1 marks.
      if (last >= 0) {
        EXPECT_NE(e.Type, lastType) << date << " " << e.Time;
        EXPECT_GE(minute - last, 180) << date << " " << e.Time;
      }
      last = minute;
      lastType = e.Type;
    }
    // Without this count a day with no events at all would pass the checks in the loop.
    EXPECT_GE(events, 2) << date;
  }
}

TEST_F(TideInterface, SeriesCountsTimesAndTypes) {
  auto t = Harbour();
  TIDE series[101] = {};
  // The slot after the expected last record carries a marker, so a series that writes one record
  // too many is noticed.
  series[100].Type = 99;
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), kHarbour, {140626, 0}, 25, 5, series), TC_OK);
  EXPECT_EQ(series[100].Type, 99) << "25 hours at step 5 is exactly 100 records";
  EXPECT_EQ(series[0].Time, 0);
  EXPECT_EQ(series[1].Time, 1500);
  EXPECT_EQ(series[99].Time, 244500) << "continues past midnight";
  for (int k = 0; k < 100; ++k) {
    const double hours = k * 0.25;
    EXPECT_NEAR(series[k].Intensity, 0.5 + std::cos(hours * 30.0 * M_PI / 180.0), 0.003) << k;
    // The type follows the sign of the returned height, not its position against the station's own
    // 0.5 m.
    EXPECT_EQ(series[k].Type, series[k].Intensity >= 0 ? TC_ABOVE_DATUM : TC_BELOW_DATUM) << k;
  }
  TIDE seventy[72] = {};
  seventy[71].Type = 99;
  // A step unit is three minutes, so step 7 is 21 minutes. 1500 minutes hold 71 whole steps, and
  // the remainder adds no record.
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), kHarbour, {140626, 103000}, 25, 7, seventy), TC_OK);
  EXPECT_EQ(seventy[71].Type, 99) << "25 hours at step 7 is 71 records";
  EXPECT_EQ(seventy[0].Time, 103000);
  EXPECT_EQ(seventy[1].Time, 105100);
  TIDE one{};
  ASSERT_EQ(tc_GetTideByPortCode(t.get(), kHarbour, {140626, 30000}, &one), TC_OK);
  EXPECT_EQ(one.Time, 30000);
  EXPECT_NEAR(one.Intensity, 0.5, 0.003);
}

TEST_F(TideInterface, StatusesOfTheLookup) {
  auto t = Harbour();
  TIDE out[4] = {};
  // The calls run in this order while the array is being initialised, all writing to the same
  // buffer; just their statuses are compared afterwards.
  const struct {
    const char *name;
    ERRORCODE status;
  } cases[] = {
      {"step 0 before the date", tc_GetTidesByPortCode(t.get(), kHarbour, {999999, 0}, 1, 0, out)},
      {"31-01-00", tc_GetTideByPortCode(t.get(), kHarbour, {310100, 0}, out)},
      {"01-02-00", tc_GetTideByPortCode(t.get(), kHarbour, {10200, 0}, out)},
      {"invalid date", tc_GetTideByPortCode(t.get(), kHarbour, {320100, 0}, out)},
      {"beyond the node tables", tc_GetTideByPortCode(t.get(), kHarbour, {150151, 0}, out)},
      {"BA-style sectioned tide of another layout", tc_GetTideByPortCode(t.get(), kBaPort, {140626, 0}, out)},
      {"unknown method", tc_GetTideByPortCode(t.get(), kOddMethod, {140626, 0}, out)},
      {"current of a tide port", tc_GetCurrentsByPortCode(t.get(), kHarbour, {140626, 0}, 1, 0, nullptr)},
  };
  // Entries pair with the calls above by position. The first call has both a bad step and a bad
  // date, and its status shows that the step is checked first. In the last, step 0 is refused
  // although the output pointer is null.
  const ERRORCODE expected[] = {TC_ERR_STEP, TC_ERR_BEFORE_2000, TC_OK, TC_ERR_DATE,
                                TC_ERR_DATE, TC_ERR_NO_STATION_DATA, TC_ERR_METHOD, TC_ERR_STEP};
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(cases[k].status, expected[k]) << cases[k].name;
}

TEST_F(TideInterface, PortsWithoutStationData) {
  auto t = Harbour();
  DAILY_TIDES day{};
  // The marker shows that a failed daily tide call leaves the caller's slots as they were, unlike
  // the current calls below.
  day.Tide[0].Type = 42;
  EXPECT_EQ(tc_DailyTidesByPortCode(t.get(), kEmpty, 140626, &day), TC_ERR_NO_STATION_DATA);
  EXPECT_EQ(day.Tide[0].Type, 42) << "left untouched";
  DAILY_CURRENTS currents{};
  EXPECT_NE(tc_DailyCurrentsByPortCode(t.get(), kHarbour, 140626, &currents), TC_OK);
  // Value-initialised slots hold type 0, which is a maximum flood in daily events, so the failing
  // call itself must mark each slot as empty.
  for (const CURRENT &c : currents.Curr) EXPECT_EQ(c.Type, TC_NO_CURRENT);
  CURRENT one{};
  one.Type = 1;
  EXPECT_NE(tc_GetCurrentByPortCode(t.get(), kHarbour, {140626, 0}, &one), TC_OK);
  EXPECT_EQ(one.Type, TC_NO_CURRENT);
  TIDE tide{};
  EXPECT_NE(tc_GetTideByPortName(t.get(), "Nowhere", {140626, 0}, &tide), TC_OK);
}

TEST_F(TideInterface, MagneticVariationAndTimeMeridian) {
  auto t = Harbour();
  ASSERT_EQ(tc_SetMagneticVariation(t.get(), -10.0), TC_OK);
  // The variation is added and the sum wrapped: 5 - 10 gives 355, and 350 + 20 below gives 10. A
  // direction of exactly 0 is returned unchanged, not as 350, since slacks carry 0 for no
  // direction.
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(t.get(), 5.0), 355.0);
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(t.get(), 0.0), 0.0);
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(t.get(), 100.0), 90.0);
  ASSERT_EQ(tc_SetMagneticVariation(t.get(), 20.0), TC_OK);
  EXPECT_DOUBLE_EQ(tc_MagneticVariation(t.get(), 350.0), 10.0);
  // The sign covers the whole packed value: -13000 is minus 1 h 30 min, or -5400 seconds.
  tc_SetLocalTimeOffset(t.get(), -13000);
  SLONG meridian = 0;
  ASSERT_EQ(tc_GetTimeMeridian(t.get(), kHarbour, 0, &meridian), TC_OK);
  EXPECT_EQ(meridian, -5400);
  EXPECT_EQ(tc_GetTimeMeridian(t.get(), kEmpty, 0, &meridian), TC_ERR_NO_STATION_DATA);
}

TEST_F(TideInterface, SecondaryStations) {
  auto t = Harbour();
  DAILY_TIDES day{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), kSubordinate, 140626, &day), TC_OK);
  // High waters 30 minutes late at 0.9 x 1.5 + 0.1 m, low waters 45 minutes
  // late at 1.1 x -0.5 - 0.05 m.
  EXPECT_EQ(day.Tide[0].Type, TC_HIGH_WATER);
  EXPECT_EQ(day.Tide[0].Time, 3000);
  EXPECT_NEAR(day.Tide[0].Intensity, 1.45, 0.004);
  EXPECT_EQ(day.Tide[1].Type, TC_LOW_WATER);
  // The reference low water at 06:00 plus 45 minutes is 06:45.
  EXPECT_EQ(day.Tide[1].Time, 64500);
  EXPECT_NEAR(day.Tide[1].Intensity, -0.6, 0.004);
  TIDE series[100];
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), kSubordinate, {140626, 0}, 25, 5, series), TC_OK);
  EXPECT_NEAR(series[2].Intensity, 1.45, 0.004) << "high water at 00:30";

  // One value missing: series refused, the day falls back to corrected
  // reference events, low waters (whose ratio is missing) none.
  EXPECT_EQ(tc_GetTidesByPortCode(t.get(), kHalfGiven, {140626, 0}, 25, 5, series), TC_ERR_NO_STATION_DATA);
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), kHalfGiven, 140626, &day), TC_OK);
  EXPECT_EQ(day.Tide[0].Type, TC_HIGH_WATER);
  EXPECT_EQ(day.Tide[0].Time, 3000);
  EXPECT_NEAR(day.Tide[0].Intensity, 1.45, 0.004);
  // The low water's slot stays empty, so the next high water does not move into it.
  EXPECT_EQ(day.Tide[1].Type, TC_NO_TIDE);
}

TEST_F(TideInterface, RecordsOfEveryLength) {
  // The limit of 150 counts the rows of the record: the 150 and 151 row cases give the same single
  // constituent and differ in length alone. A record without constituents is valid and yields its
  // datum at any time.
  const struct {
    const char *name;
    std::vector<uint8_t> record;
    ERRORCODE status;
  } cases[] = {
      {"header only: the datum", PrimaryRecord(0, 0.75, {}, 0), TC_OK},
      {"150 constituents", PrimaryRecord(0, 0.5, {{1, 1.0, 0.0}}, 150), TC_OK},
      {"151 constituents", PrimaryRecord(0, 0.5, {{1, 1.0, 0.0}}, 151), TC_ERR_CONSTITUENTS},
      {"shorter than its header", std::vector<uint8_t>(20, 0), TC_ERR_NO_STATION_DATA},
      {"amplitude beyond the sums", PrimaryRecord(0, 0.5, {{1, 40.0, 0.0}}, 2), TC_ERR_NO_STATION_DATA},
  };
  for (const auto &c : cases) {
    auto t = Stations({{"Port", 0x0000, c.record}});
    TIDE one{};
    EXPECT_EQ(tc_GetTideByPortCode(t.get(), 1, {140626, 30000}, &one), c.status) << c.name;
    if (c.status == TC_OK) {
      // At 03:00 S2 contributes nothing, so each accepted record returns its own datum: 0.75 for
      // the header-only record and 0.5 for the other.
      EXPECT_NEAR(one.Intensity, std::string(c.name).starts_with("header") ? 0.75 : 0.5, 0.003) << c.name;
    }
  }
  // A secondary record shorter than its six values.
  auto t = Stations({{"Primary", 0x0000, S2Record()}, {"Short", 0x0000, std::vector<uint8_t>(12, 0), 0}});
  DAILY_TIDES day{};
  EXPECT_EQ(tc_DailyTidesByPortCode(t.get(), 2, 140626, &day), TC_ERR_NO_STATION_DATA);
  // A subordinate of a BA-style reference.
  t = Stations({{"Ba", 0x8000, S2Record()}, {"Sub", 0x0000, SecondaryRecord(0, {0, 1, 0, 0, 1, 0}), 0}});
  // The subordinate's own record is complete here; the type 0x8000 of its reference causes the
  // refusal.
  EXPECT_EQ(tc_DailyTidesByPortCode(t.get(), 2, 140626, &day), TC_ERR_REFERENCE);
}

TEST_F(TideInterface, GlobalCommonData) {
  auto t = Harbour();
  // No station has been loaded at this point, so these values do not depend on an earlier
  // prediction call.
  ASSERT_EQ(tc_GetGlobalCommonConstituents(t.get()), TC_OK);
  EXPECT_EQ(t->HarmonicInfoTable.first_year, 2000);
  EXPECT_EQ(t->HarmonicInfoTable.num_epochs, 30);
  EXPECT_EQ(t->HarmonicInfoTable.max_cst, 37);
}

TEST_F(TideInterface, FeetAndSkippedConstituents) {
  // Amplitude 0 rows are absent; the next keeps its row as its index.
  auto t = Stations({{"Feet", 0x0001, PrimaryRecord(0, 1.0, {{0, 0.0, 10.0}, {1, 2.0, 0.0}}, 3)}});
  TIDE one{};
  ASSERT_EQ(tc_GetTideByPortCode(t.get(), 1, {140626, 0}, &one), TC_OK);
  // Type 0x0001 holds feet while results are in metres: datum 1 plus amplitude 2 is 3 feet, or
  // 0.9144 m.
  EXPECT_NEAR(one.Intensity, 3.0 * 0.3048, 0.003);
  // The count includes rows without amplitude, but the component list leaves them out. Its first
  // entry is therefore S2, and index 1 keeps the link to its constituent row.
  EXPECT_EQ(t->HarmonicInfoTable.num_cst, 3);
  EXPECT_EQ(t->HarmonicInfoTable.MHC.HarmonicComponentA[0].index, 1);
  // Amplitudes are held in whole millimetres and cut off, not rounded: 2 feet are 609.6 mm and
  // become 609.
  EXPECT_EQ(t->HarmonicInfoTable.MHC.HarmonicComponentA[0].amplitude, 609);
}

}  // namespace
