// BA-style standard ports: the constituent families, and a port of the
// simple layout through the interface: the day's slots against its own
// series, and the record's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TC_BA.h"
#include "tide_tables.h"

namespace {

TEST(BaFamilies, AmplitudesAndPhasesOfTheFamilies) {
  ba_tide_params p{};
  p.z0 = 500;
  p.seasonal = -20;
  p.pairs[0] = {0x1000, 1000};
  p.pairs[1] = {0, 1000};
  ba_families f{};
  build_ba_coefficients(&p, &f);
  // Main amplitude 1,000 mm: 2N2 25, N2 191, L2 28.
  EXPECT_EQ(f.components[1].index, 16);
  EXPECT_EQ(f.components[1].amplitude, 25);
  EXPECT_EQ(f.components[3].index, 12);
  EXPECT_EQ(f.components[3].amplitude, 191);
  EXPECT_EQ(f.components[6].index, 15);
  EXPECT_EQ(f.components[6].amplitude, 28);
  // Phases: the main phase plus 330, 345 and 15 degrees.
  EXPECT_EQ(f.components[1].phase, 0x1000 + 60075);
  EXPECT_EQ(f.components[6].phase, 0x1000 + 2731);
  EXPECT_EQ(f.groups[0].count, 7);
  EXPECT_EQ(f.groups[1].count, 3);
  EXPECT_EQ(f.groups[2].count, 10);
  EXPECT_EQ(f.groups[2].datum, 480);
  EXPECT_EQ(f.groups[1].components, &f.components[7]);
}

// A simple record: levels, Z0 (m), phase and amplitude of the four main
// constituents, of the two shallow-water terms, and optionally twelve
// seasonal corrections.
std::vector<uint8_t> BaRecord(double z0, const std::vector<double> &pairs, bool seasonal) {
  std::vector<uint8_t> d;
  tide_tables::PutWord(d, 0);
  tide_tables::PutWord(d, 0);
  d.resize(16, 0);
  for (double level : {2.0, 1.5, 0.5, 0.0}) tide_tables::PutReal(d, level);
  tide_tables::PutReal(d, z0);
  for (double v : pairs) tide_tables::PutReal(d, v);
  if (seasonal) {
    for (int m = 0; m < 12; ++m) tide_tables::PutReal(d, m == 5 ? 0.1 : 0.0);
  }
  return d;
}

// A secondary record: per kind (HW1, HW2, LW1, LW2) the standard port's
// time of day and the time difference (minutes), the height differences at
// MHWS, MHWN, MLWN, MLWS (NaN: not given), and its seasonal corrections.
std::vector<uint8_t> SecondaryRecord(const std::vector<std::pair<double, double>> &times,
                                     const std::vector<double> &heights, bool seasonal) {
  std::vector<uint8_t> d(16, 0);
  for (size_t k = 0; k < 4; ++k) {
    const auto [t, diff] = k < times.size() ? times[k] : std::pair<double, double>{NAN, NAN};
    tide_tables::PutReal(d, t, !std::isnan(t));
    tide_tables::PutReal(d, diff, !std::isnan(diff));
  }
  for (size_t k = 0; k < 4; ++k) {
    const double h = k < heights.size() ? heights[k] : NAN;
    tide_tables::PutReal(d, h, !std::isnan(h));
  }
  if (seasonal) {
    for (int m = 0; m < 12; ++m) tide_tables::PutReal(d, m == 5 ? 0.05 : 0.0);
  }
  return d;
}

class BaPorts : public tide_tables::TideFiles {
 protected:
  std::unique_ptr<BPTABLE> Ports() {
    // M2 1.0 m and S2 0.4 m with a quarter-diurnal term; K1 and O1 small.
    const std::vector<double> pairs = {0, 1.0, 30, 0.4, 100, 0.1, 90, 0.08, 40, 0.05, 0, 0};
    // A record claiming seasonal corrections but ending before them.
    std::vector<uint8_t> shortRecord = BaRecord(1.2, pairs, true);
    shortRecord.resize(100);
    return Stations({{"Standard", 0x8000, BaRecord(1.2, pairs, true)},
                     {"Noaa", 0x4000, tide_tables::PrimaryRecord(0, 0.5, {{0, 1.0, 0}})},
                     {"No Mean Level", 0x8000, BaRecord(std::nan(""), pairs, false)},
                     {"Short", 0x8000, shortRecord},
                     {"Of A NOAA Port", 0x8000, SecondaryRecord({}, {}, false), 1}});
  }
};

TEST_F(BaPorts, DaySlotsFollowTheSeries) {
  auto t = Ports();
  DAILY_TIDES day{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 1, 140626, &day), TC_OK);
  TIDE graph[480];
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 1, {140626, 0}, 24, 1, graph), TC_OK);
  int events = 0;
  UCHAR last = TC_NO_TIDE;
  for (const TIDE &e : day.Tide) {
    if (e.Type == TC_NO_TIDE) continue;
    ++events;
    EXPECT_NE(e.Type, last) << e.Time;  // high and low waters alternate
    last = e.Type;
    const int minute = e.Time / 10000 * 60 + e.Time / 100 % 100;
    // The slot is the extreme of the series within half an hour either side.
    for (int k = std::max(0, minute / 3 - 10); k < std::min(480, minute / 3 + 10); ++k) {
      if (e.Type == TC_HIGH_WATER) {
        EXPECT_LE(graph[k].Intensity, e.Intensity + 0.002) << e.Time << " " << k;
      } else {
        EXPECT_GE(graph[k].Intensity, e.Intensity - 0.002) << e.Time << " " << k;
      }
    }
    EXPECT_NEAR(graph[minute / 3].Intensity, e.Intensity, 0.05) << e.Time;
  }
  EXPECT_GE(events, 3);
  TIDE one{};
  ASSERT_EQ(tc_GetTideByPortCode(t.get(), 1, {140626, 120000}, &one), TC_OK);
  EXPECT_NEAR(one.Intensity, graph[240].Intensity, 0.001);
  EXPECT_EQ(one.Type, one.Intensity >= 0 ? TC_ABOVE_DATUM : TC_BELOW_DATUM);
}

// A sectioned record: the levels, then per section its values (one value
// for the year, or one a month).
std::vector<uint8_t> SectionedRecord(const std::vector<std::vector<double>> &sections) {
  std::vector<uint8_t> d = BaRecord(0, {}, false);
  d.resize(32);
  for (const auto &values : sections) {
    d.push_back(static_cast<uint8_t>(values.size()));
    for (double v : values) tide_tables::PutReal(d, v);
  }
  return d;
}

// The simple record's values as sections, constituent 4's phase a month
// each (June's 90 degrees) and a seasonal correction in June only.
std::vector<std::vector<double>> Sections(double june) {
  std::vector<double> phase4(12, 200.0), seasonal(12, 0.0);
  phase4[5] = june;
  seasonal[5] = 0.1;
  return {{1.2}, {0}, {1.0}, {30}, {0.4}, {100}, {0.1}, phase4, {0.08}, {40}, {0.05}, {0}, {0}, seasonal};
}

class BaSectioned : public tide_tables::TideFiles {
 protected:
  std::unique_ptr<BPTABLE> Ports() {
    const std::vector<double> pairs = {0, 1.0, 30, 0.4, 100, 0.1, 90, 0.08, 40, 0.05, 0, 0};
    auto table = Sections(90);
    table[0] = {0, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8};  // lag 0, then by days from springs
    std::vector<std::vector<double>> tooMany = Sections(90), noSeasonal = Sections(90);
    tooMany[7].resize(13, 0.0);
    noSeasonal.pop_back();
    std::vector<uint8_t> cut = SectionedRecord(Sections(90));
    cut.resize(60);
    return Stations({{"Simple", 0x8000, BaRecord(1.2, pairs, true)},
                     {"Sectioned", 0x9000, SectionedRecord(Sections(90))},
                     {"Mean Level Table", 0x9000, SectionedRecord(table)},
                     {"Too Many Months", 0x9000, SectionedRecord(tooMany)},
                     {"Cut", 0x9000, cut},
                     {"No Seasonal", 0x9000, SectionedRecord(noSeasonal)}});
  }
};

TEST_F(BaSectioned, MonthlyValuesAndLayoutEdges) {
  auto t = Ports();
  TIDE simple[48], sectioned[48];
  // June takes the month's phase of constituent 4 (as the simple record's
  // single value); in May the other phase changes the heights.
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 1, {140626, 0}, 24, 10, simple), TC_OK);
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 2, {140626, 0}, 24, 10, sectioned), TC_OK);
  for (int k = 0; k < 48; ++k) EXPECT_DOUBLE_EQ(simple[k].Intensity, sectioned[k].Intensity) << k;
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 1, {140526, 0}, 24, 10, simple), TC_OK);
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 2, {140526, 0}, 24, 10, sectioned), TC_OK);
  double most = 0;
  for (int k = 0; k < 48; ++k) most = std::max(most, std::fabs(simple[k].Intensity - sectioned[k].Intensity));
  EXPECT_GT(most, 0.05);
  const struct {
    SLONG port;
    ERRORCODE status;
  } cases[] = {{3, TC_OK}, {4, TC_ERR_NO_STATION_DATA}, {5, TC_ERR_NO_STATION_DATA}, {6, TC_OK}};
  TIDE one{};
  for (const auto &c : cases) EXPECT_EQ(tc_GetTideByPortCode(t.get(), c.port, {140626, 0}, &one), c.status) << c.port;
}

TEST_F(BaSectioned, HighWatersOfTheDayAreTheDailyOnes) {
  auto t = Ports();
  DAILY_TIDES day{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 2, 140626, &day), TC_OK);
  ba_tide_record rec{};
  rec.table = t.get();
  USHORT length = 0, type = 0, refItem = 0;
  UINT32 entry = 0, refAddress = 0;
  SINT item = 0;
  ASSERT_EQ(bp_GetItemId(t.get(), 13, &item), BP_OK);
  ASSERT_EQ(bp_SetFilterQualifier(t.get(), TIDE_STATION), BP_OK);
  ASSERT_EQ(bp_CheckPortDataService(t.get(), 2, item, &entry), BP_OK);
  ASSERT_EQ(bp_GetPortServiceDataInfo(t.get(), item, entry, &type, &length, &refItem, &refAddress), BP_OK);
  ASSERT_EQ(tc_BATideDataLoad(&rec, item, entry, refAddress, &length, &type), TC_OK);
  ba_tide_params params{};
  ASSERT_EQ(tc_GetTideParamByDate(&rec, 140626, 0, &params), TC_OK);
  SINT count = 0;
  SLONG hw[3] = {0, 0, 0};
  ASSERT_EQ(tc_GetHWTides(&rec, 140626, &count, &hw[0], &hw[1], &hw[2]), TC_OK);
  SINT expected = 0;
  for (const TIDE &e : day.Tide) {
    if (e.Type != TC_HIGH_WATER) continue;
    ASSERT_LT(expected, count);
    UT_DATE d = 0;
    UT_TIME tm = 0;
    ASSERT_EQ(ut_time2date(hw[expected++], &d, &tm, 0), 0);
    EXPECT_EQ(d, 140626u);
    EXPECT_EQ(static_cast<SLONG>(tm), e.Time);
  }
  EXPECT_EQ(count, expected);
  EXPECT_GE(count, 1);
}

// The new moon of 2020-03-24 09:28 UTC and the first quarter of 2020-04-01
// 10:21 UTC.
TEST(BaSpringNeap, RatioFallsFromOneToNoughtBetweenQuarters) {
  BPTABLE *table = nullptr;
  ba_tide_record rec{};
  rec.table = table;
  const struct {
    UT_DATE date;
    UT_TIME time;
    SINT phase;
    double ratio;
  } cases[] = {{240320, 120000, 1, 8.0 / 9.0}, {10420, 80000, 1, 1.0 / 9.0}, {10420, 120000, 2, 7.0 / 8.0}};
  for (const auto &c : cases) {
    SINT phase = -1;
    double ratio = -1;
    ASSERT_EQ(tc_DaySpringNeapRatio(&rec, c.date, c.time, &phase, &ratio), TC_OK) << c.date;
    EXPECT_EQ(phase, c.phase) << c.date;
    EXPECT_NEAR(ratio, c.ratio, 1e-9) << c.date;
  }
  SLONG days = 0;
  ASSERT_EQ(ddays(0, 10420, 0, 310320, 1, &days), TC_OK);
  EXPECT_EQ(days, 1);
  UT_DATE d = 10320;
  UT_TIME tm = 60000;
  ASSERT_EQ(subtract_days(0, &d, &tm, 2), TC_OK);
  EXPECT_EQ(d, 280220u);
  EXPECT_EQ(tm, 60000u);
}

TEST(BaSpringNeap, MeanLevelByDaysFromSprings) {
  // Lag 0, a fallback at entry 1, then days 0 to 7 from springs.
  const double table[10] = {0, 9.0, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7};
  const struct {
    UT_DATE date;
    UT_TIME time;
    double level;
  } cases[] = {
      {240320, 120000, 2.1},  // a day after the new moon
      {280320, 120000, 2.5},  // five days after
      {60420, 120000, 2.2},   // the full moon of 8 April 02:35 is two days on
  };
  for (const auto &c : cases) {
    double level = 0;
    ASSERT_EQ(tc_BA_Mean_Level(0, c.date, c.time, table, &level), TC_OK) << c.date;
    EXPECT_DOUBLE_EQ(level, c.level) << c.date;
  }
  double lagged[10];
  std::copy(table, table + 10, lagged);
  lagged[0] = -20;  // a lag beyond the cycle names no entry
  double level = 0;
  EXPECT_EQ(tc_BA_Mean_Level(0, 240320, 120000, lagged, &level), TC_ERR_NO_STATION_DATA);
}

class BaSecondary : public tide_tables::TideFiles {
 protected:
  std::unique_ptr<BPTABLE> Ports() {
    const std::vector<double> pairs = {0, 1.0, 30, 0.4, 100, 0.1, 90, 0.08, 0, 0, 0, 0};
    // HW +30 min, LW +60 min at any time of day.
    const std::vector<std::pair<double, double>> constant = {{0, 30}, {360, 30}, {0, 60}, {360, 60}};
    return Stations({{"Standard", 0x8000, BaRecord(1.2, pairs, false)},
                     {"Four Levels", 0x8000, SecondaryRecord(constant, {0.3, 0.2, 0.1, 0.0}, true), 0},
                     {"Two Levels", 0x8000, SecondaryRecord(constant, {0.3, NAN, NAN, -0.1}, false), 0},
                     {"High Waters Only", 0x8000, SecondaryRecord(constant, {0.3, NAN, 0.1, 0.0}, false), 0},
                     {"Tabulated Times", 0x8008, SecondaryRecord(constant, {0.3, 0.2, 0.1, 0.0}, false), 0}});
  }
};

// Each secondary slot is a standard one moved by the time difference and
// raised by the difference interpolated at its height.
TEST_F(BaSecondary, DailySlotsFollowTheStandardPort) {
  auto t = Ports();
  DAILY_TIDES standard{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 1, 140626, &standard), TC_OK);
  auto seconds = [](SLONG hhmmss) { return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100; };
  const struct {
    SLONG port;
    bool highs, lows;
    double seasonal;  // June's, of the secondary
    double (*difference)(double level, bool high);
  } cases[] = {
      {2, true, true, 0.05,
       [](double l, bool high) { return high ? 0.2 + 0.2 * (l - 1.5) : 0.0 + 0.2 * l; }},
      {3, true, true, 0.0, [](double l, bool) { return -0.1 + 0.2 * l; }},  // one line through MLWS and MHWS
      {4, false, true, 0.0, [](double l, bool) { return 0.2 * l; }},
      {5, true, true, 0.0,
       [](double l, bool high) { return high ? 0.2 + 0.2 * (l - 1.5) : 0.0 + 0.2 * l; }},
  };
  for (const auto &c : cases) {
    DAILY_TIDES day{};
    ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), c.port, 140626, &day), TC_OK) << c.port;
    int matched = 0;
    for (const TIDE &e : day.Tide) {
      if (e.Type == TC_NO_TIDE) continue;
      const bool high = e.Type == TC_HIGH_WATER;
      EXPECT_TRUE(high ? c.highs : c.lows) << c.port << " " << e.Time;
      const int shift = high ? 1800 : 3600;
      for (const TIDE &s : standard.Tide) {
        if (s.Type != e.Type || std::abs(seconds(s.Time) + shift - seconds(e.Time)) > 60) continue;
        ++matched;
        EXPECT_NEAR(e.Intensity, s.Intensity + c.difference(s.Intensity, high) + c.seasonal, 0.002)
            << c.port << " " << e.Time;
      }
    }
    EXPECT_GE(matched, 2) << c.port;
  }
}

TEST_F(BaSecondary, HeightsBetweenTheCorrectedEvents) {
  auto t = Ports();
  DAILY_TIDES day{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 2, 140626, &day), TC_OK);
  TIDE graph[96];
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 2, {140626, 0}, 24, 5, graph), TC_OK);
  for (const TIDE &e : day.Tide) {
    if (e.Type == TC_NO_TIDE) continue;
    TIDE one{};
    ASSERT_EQ(tc_GetTideByPortCode(t.get(), 2, {140626, static_cast<UT_TIME>(e.Time)}, &one), TC_OK);
    EXPECT_NEAR(one.Intensity, e.Intensity, 0.01) << e.Time;
    EXPECT_EQ(one.Time, e.Time);
  }
  for (int k = 1; k < 96; ++k) {
    EXPECT_LT(std::fabs(graph[k].Intensity - graph[k - 1].Intensity), 0.4) << k;
    EXPECT_EQ(graph[k].Time, k / 4 * 10000 + k % 4 * 1500) << k;
  }
}

TEST(BaSecondaryTimes, TabulatedDifferencesRepeatEveryTwelveHours) {
  ba_tide_record rec{};
  const struct {
    double t1, t2, d1, d2;
    S32 standard;
    ERRORCODE status;
    S32 time;
  } cases[] = {
      {0, 21600, 0, 3600, 10800, TC_OK, 10800 + 1800},
      {0, 21600, 0, 3600, 32400, TC_OK, 32400 + 1800},            // between T2 and T1 + 12 h
      {0, 21600, 0, 3600, -3600, TC_OK, -86400 + 82800 + 600},    // the evening before
      {0, 21600, 0, 3600, 86400 + 3600, TC_OK, 86400 + 3600 + 600},  // the morning after
      {36000, 50400, 0, 600, 3600, TC_ERR_NO_BRACKET, 3600},        // no knot before 02:00
      {21600, 21600, 600, 1200, 21600, TC_OK, 21600 + 600},         // equal times: no division
  };
  for (const auto &c : cases) {
    rec.times[0] = c.t1;
    rec.times[1] = c.t2;
    rec.differences[0] = c.d1;
    rec.differences[1] = c.d2;
    ba_sec_event e{TC_HIGH_WATER, c.standard, 1.0, c.standard, 1.0};
    EXPECT_EQ(tc_GetBASecWaterTime(&rec, &e, TRUE), c.status) << c.t1 << " " << c.standard;
    EXPECT_EQ(e.time, c.time) << c.t1 << " " << c.standard;
  }
  // Equal standard levels leave no line to interpolate on.
  rec.levels[TC_BA_MHWS] = rec.levels[TC_BA_MHWN] = 1.0;
  for (double &d : rec.height_differences) d = 0.1;
  ba_sec_event e{TC_HIGH_WATER, 0, 1.0, 0, 1.0};
  EXPECT_EQ(tc_GetBABigSec(&rec, 140626, &e), TC_ERR_EVENT_TYPE);
}

TEST_F(BaPorts, RecordEdges) {
  auto t = Ports();
  TIDE one{};
  const struct {
    SLONG port;
    ERRORCODE status;
  } cases[] = {{3, TC_ERR_NO_STATION_DATA}, {4, TC_ERR_NO_STATION_DATA}, {5, TC_ERR_REFERENCE}};
  for (const auto &c : cases) EXPECT_EQ(tc_GetTideByPortCode(t.get(), c.port, {140626, 0}, &one), c.status) << c.port;
}

}  // namespace
