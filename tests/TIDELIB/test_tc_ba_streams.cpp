// BA-style tidal streams: an hourly table around the standard port's high
// waters, blended between spring and neap rates, through the interface.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "TC_BAcurrent.h"
#include "tide_tables.h"

namespace {

using tide_tables::StreamHour;

// Flood builds to hour -3 and turns through north at hour -2, slack at high
// water, ebb strongest at hour +3.
std::vector<StreamHour> Table() {
  // Entry h + 6 belongs to hour h, so 2.5 at entry 3 is hour -3 and 2.8 at entry 9 is hour +3. The
  // expected rates and event hours in the tests below depend on these positions.
  const double spring[13] = {0.2, 1.0, 2.0, 2.5, 2.0, 1.0, 0.1, 1.2, 2.2, 2.8, 2.1, 1.0, 0.2};
  std::vector<StreamHour> t;
  for (int h = -6; h <= 6; ++h) {
    // The step from 350 to 10 degrees puts a crossing of north between hours -3 and -2, where a
    // plain average would give 180.
    const int16_t direction = h <= -3 ? 350 : h <= -1 ? 10 : 190;
    t.push_back({direction, spring[h + 6], spring[h + 6] / 2});
  }
  return t;
}

class BaStreams : public tide_tables::TideFiles {
 protected:
  std::unique_ptr<BPTABLE> Ports() {
    std::vector<uint8_t> standard(16, 0);
    for (double v : {2.0, 1.5, 0.5, 0.0, 1.2, 0.0, 1.0, 30.0, 0.4, 100.0, 0.1, 90.0, 0.08, 0.0, 0.0, 0.0, 0.0}) {
      tide_tables::PutReal(standard, v);
    }
    std::vector<StreamHour> rising, constant = Table(), negative = Table(), missing = Table();
    // The rates climb from 0.1 to 1.3 without a turning point inside the table, so the strongest
    // rate sits on its last hour, +6.
    for (int h = 0; h < 13; ++h) rising.push_back({90, 0.1 * (h + 1), 0.05 * (h + 1)});
    for (auto &h : constant) h.spring = 1.0;
    // Entry 4 is hour -2, and entry 7 on the next line is hour +1. One bad value in an otherwise
    // valid table is enough for the station to be refused.
    negative[4].direction = -5;
    missing[7].neap = NAN;
    // Port codes count from 1 in this order, while the reference 0 is the index of Standard. The
    // last port has the table of port 2 and differs in its final flag, for which the calls answer
    // TC_ERR_REFERENCE.
    std::vector<tide_tables::StationSite> sites = {
        {"Standard", 0x8000, standard},
        {"Stream", 0x2000, tide_tables::StreamRecord(Table()), 0, true, true, true},
        {"Rising", 0x2000, tide_tables::StreamRecord(rising), 0, true, true, true},
        {"Constant", 0x2000, tide_tables::StreamRecord(constant), 0, true, true, true},
        {"Negative", 0x2000, tide_tables::StreamRecord(negative), 0, true, true, true},
        {"Missing", 0x2000, tide_tables::StreamRecord(missing), 0, true, true, true},
        {"Of A Stream", 0x2000, tide_tables::StreamRecord(Table()), 0, true, true, false}};
    return Stations(sites);
  }

  // The standard port's high waters of the date, as times of day (seconds).
  std::vector<SLONG> HighWaters(BPTABLE *t, UT_DATE date) {
    DAILY_TIDES day{};
    EXPECT_EQ(tc_DailyTidesByPortCode(t, 1, date, &day), TC_OK);
    std::vector<SLONG> out;
    for (const TIDE &e : day.Tide) {
      // Times are packed as HHMMSS: 123400 gives 12 * 3600 + 34 * 60 = 45240 seconds.
      if (e.Type == TC_HIGH_WATER) out.push_back(e.Time / 10000 * 3600 + e.Time / 100 % 100 * 60);
    }
    return out;
  }

  // The ratio comes from the library itself, so the tests check how it is applied, not its value.
  // In phases 1 and 3 it weights the spring rate, otherwise the neap rate: with ratio 0.25 and
  // rates 2.8 and 1.4 the results are 1.75 and 2.45.
  static double Blended(double spring, double neap, UT_DATE date, UT_TIME time) {
    ba_tide_record rec{};
    SINT phase = 0;
    double ratio = 0;
    EXPECT_EQ(tc_DaySpringNeapRatio(&rec, date, time, &phase, &ratio), TC_OK);
    return phase == 1 || phase == 3 ? ratio * spring + (1 - ratio) * neap : ratio * neap + (1 - ratio) * spring;
  }
};

UT_TIME TimeOfDay(SLONG s) { return static_cast<UT_TIME>(s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60); }

TEST_F(BaStreams, ValuesOnAndBetweenTableHours) {
  auto t = Ports();
  const UT_DATE date = 140626;
  SLONG hw = -1;
  for (SLONG h : HighWaters(t.get(), date)) {
    // The latest high water from 04:00 to 20:00 is kept, so its hour +3 is no later than 23:00.
    // The -1 left when there is none stops the test.
    if (h >= 4 * 3600 && h <= 20 * 3600) hw = h;
  }
  ASSERT_GE(hw, 0);
  const auto table = Table();
  // Rates are interpolated linearly between neighbouring table hours before the blend: -9000
  // seconds is hour -2.5, midway between 2.5 and 2.0.
  const struct {
    SLONG offset;  // seconds from the high water
    double spring, neap, direction;
  } cases[] = {
      {3 * 3600, 2.8, 1.4, 190},                     // on a table hour
      {-9000, 2.25, 1.125, 0},                       // halfway from 350 to 10 degrees: north, not south
      {-4 * 3600 - 900, 1.75, 0.875, 350},            // three quarters of the way from -5 to -4
      {0, 0.1, 0.05, 190},
  };
  for (const auto &c : cases) {
    CURRENT one{};
    const UT_TIME when = TimeOfDay(hw + c.offset);
    ASSERT_EQ(tc_GetCurrentByPortCode(t.get(), 2, {date, when}, &one), TC_OK) << c.offset;
    EXPECT_NEAR(one.Intensity, Blended(c.spring, c.neap, date, when), 1e-6) << c.offset;
    EXPECT_NEAR(one.Direction, c.direction, 1e-6) << c.offset;
    EXPECT_EQ(one.Time, static_cast<UT_TIMEOFS>(when));
  }
  // Directions between two hours take the shorter way round.
  const struct {
    // The fraction f counts from the first direction, and the result wraps into the circle: from
    // 300 to 60 is +120 degrees, so 0.75 of it gives 390, which is 30.
    double from, to, f, expected;
  } arcs[] = {{350, 10, 0.5, 0}, {10, 350, 0.25, 5}, {90, 270, 0.5, 180}, {300, 60, 0.75, 30}, {0, 0, 0.5, 0}};
  for (const auto &a : arcs) EXPECT_NEAR(tc_BADirectionBetween(a.from, a.to, a.f), a.expected, 1e-9) << a.from;
}

TEST_F(BaStreams, DailyEventsAreTheTableHoursOfTheExtremes) {
  auto t = Ports();
  const UT_DATE date = 140626;
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(t.get(), 2, date, &day), TC_OK);
  std::vector<SLONG> hws = HighWaters(t.get(), date);
  // Kind by hour from high water: slack before flood -6, maximum flood -3,
  // slack before ebb 0, maximum ebb +3.
  const std::map<int, UCHAR> kinds = {{-6, 2}, {6, 2}, {-3, 0}, {0, 3}, {3, 1}};
  int events = 0;
  UCHAR last = TC_NO_CURRENT;
  SLONG previous = -1;
  for (const CURRENT &e : day.Curr) {
    if (e.Type == TC_NO_CURRENT) continue;
    ++events;
    EXPECT_NE(e.Type, last);
    last = e.Type;
    const SLONG s = e.Time / 10000 * 3600 + e.Time / 100 % 100 * 60;
    EXPECT_GT(s, previous);
    previous = s;
    bool found = false;
    for (SLONG hw : hws) {
      const SLONG d = s - hw;
      // Events are taken from table hours, so a matching one lies a whole number of hours, at most
      // six, from a high water.
      if (d % 3600 != 0 || std::abs(d) > 6 * 3600) continue;
      const auto k = kinds.find(static_cast<int>(d / 3600));
      if (k != kinds.end() && k->second == e.Type) found = true;
    }
    // Early and late events are excused because their high water may fall on the neighbouring
    // date, which hws does not cover.
    EXPECT_TRUE(found || s < 6 * 3600 || s > 18 * 3600) << e.Time << " kind " << int(e.Type);
  }
  EXPECT_GE(events, 6);
}

TEST_F(BaStreams, SeriesAndTableEdges) {
  auto t = Ports();
  CURRENT series[101];
  series[100].Type = 99;
  ASSERT_EQ(tc_GetCurrentsByPortCode(t.get(), 2, {140626, 0}, 25, 5, series), TC_OK);
  EXPECT_EQ(series[100].Type, 99) << "25 hours at step 5 is 100 slots";
  for (int k = 0; k < 100; ++k) {
    EXPECT_TRUE(series[k].Type == 4 || series[k].Type == 5) << k;
    EXPECT_GE(series[k].Intensity, 0.0) << k;
    // Slot 5 is 01:15, or 11500. Hours run on past midnight, so slot 99 is 244500.
    EXPECT_EQ(series[k].Time, k / 4 * 10000 + k % 4 * 1500) << k;
  }
  // Rising rates: maximum and second slack coincide; the day keeps maximum
  // floods and slacks before flood, the series types none.
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(t.get(), 3, 140626, &day), TC_OK);
  int kept = 0;
  for (const CURRENT &e : day.Curr) {
    if (e.Type == TC_NO_CURRENT) continue;
    ++kept;
    EXPECT_TRUE(e.Type == 0 || e.Type == 2) << int(e.Type);
  }
  EXPECT_GE(kept, 1);
  EXPECT_EQ(tc_GetCurrentsByPortCode(t.get(), 3, {140626, 0}, 2, 20, series), TC_ERR_BA_OFFSETS);
  EXPECT_EQ(series[0].Type, TC_NO_TIDE);
  CURRENT one{};
  const struct {
    SLONG port;
    ERRORCODE single, daily;
  } cases[] = {{4, TC_ERR_BA_CONSTANT, TC_ERR_BA_CONSTANT},
               {5, TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA},
               {6, TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA},
               {7, TC_ERR_REFERENCE, TC_ERR_REFERENCE}};
  // Ports 4 to 7 are the constant, negative, missing and wrongly referenced streams; the single
  // and daily calls must agree on the status.
  for (const auto &c : cases) {
    EXPECT_EQ(tc_GetCurrentByPortCode(t.get(), c.port, {140626, 120000}, &one), c.single) << c.port;
    EXPECT_EQ(tc_DailyCurrentsByPortCode(t.get(), c.port, 140626, &day), c.daily) << c.port;
  }
}

}  // namespace
