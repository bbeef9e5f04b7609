// The predictions against an independent double-precision prediction from
// libtcd's harmonic data (Debian's libtcd-dev and xtide-data): a station's
// constituents, their per-year equilibrium arguments and node factors, as
// XTide predicts. Seattle is written into a port table as a primary station
// in feet, its constituents matched to the library's rows by speed.
#include <gtest/gtest.h>
#include <tcd.h>

#include <algorithm>
#include <cmath>

#include "TC_NOAA.h"
#include "tide_tables.h"

namespace {

constexpr const char *kStation = "Seattle, Puget Sound, Washington";
constexpr double kFoot = 0.3048;

double RowSpeed(int row) {
  const constituent &c = constituent_table[static_cast<size_t>(row)];
  return 360.0 * 3600.0 * std::ldexp(1.0, c.shift) / c.scaled_period;
}

// The station of the database, as the oracle and as a record for the writer.
struct Oracle {
  struct Term {
    int tcd;
    double speed, amplitude, phase;  // degrees per hour, feet, Greenwich phase (degrees)
  };
  std::vector<Term> terms;
  double datum = 0;
  int zoneMinutes = 0;
  int startYear = 0;
  std::vector<tide_tables::Constituent> rows;
  const char *name = kStation;
  double unit = kFoot;  // to metres, or 1 for a current in knots

  bool Open() {
    static bool opened = open_tide_db(const_cast<char *>(VELMAR_TCD_FILE));
    if (!opened) return false;
    const NV_INT32 index = find_station(const_cast<char *>(name));
    if (index < 0) return false;
    TIDE_RECORD rec;
    if (read_tide_record(index, &rec) < 0) return false;
    const DB_HEADER_PUBLIC header = get_tide_db_header();
    startYear = header.start_year;
    datum = rec.datum_offset;
    const int hhmm = rec.zone_offset;
    zoneMinutes = (hhmm / 100) * 60 + hhmm % 100;
    const double meridianHours = zoneMinutes / 60.0;
    for (NV_U_INT32 k = 0; k < header.constituents; ++k) {
      if (rec.amplitude[k] == 0) continue;
      const double speed = get_speed(static_cast<NV_INT32>(k));
      if (std::string(get_constituent(static_cast<NV_INT32>(k))) == "M1") continue;  // another nodal-angle convention
      for (int row = 0; row < TC_CONSTITUENTS; ++row) {
        if (std::fabs(RowSpeed(row) - speed) > 2e-6) continue;
        terms.push_back({static_cast<int>(k), speed, rec.amplitude[k], rec.epoch[k] - speed * meridianHours});
        rows.push_back({row, rec.amplitude[k], rec.epoch[k]});
        break;
      }
    }
    return true;
  }

  // Height in metres (or speed in knots) at seconds after 2000-01-01 00:00 UTC.
  double Height(double t) const {
    const time_t unix = static_cast<time_t>(t + TC_EPOCH_2000);
    struct tm utc;
    gmtime_r(&unix, &utc);
    const int year = utc.tm_year + 1900;
    struct tm start = {};
    start.tm_year = year - 1900;
    start.tm_mday = 1;
    const double since = static_cast<double>(unix - timegm(&start));
    double h = datum;
    for (const Term &term : terms) {
      const double f = get_node_factor(term.tcd, year - startYear);
      const double eq = get_equilibrium(term.tcd, year - startYear);
      h += term.amplitude * f * std::cos((term.speed * since / 3600.0 + eq - term.phase) * M_PI / 180.0);
    }
    return h * unit;
  }
};

// 2026-06-14 00:00 UTC in seconds since 2000.
double June14() {
  struct tm day14 = {};
  day14.tm_year = 126;
  day14.tm_mon = 5;
  day14.tm_mday = 14;
  return static_cast<double>(timegm(&day14) - TC_EPOCH_2000);
}

class TideOracle : public tide_tables::TideFiles {
 protected:
  void SetUp() override { ASSERT_TRUE(oracle_.Open()) << VELMAR_TCD_FILE; }

  // Seattle, and a subordinate of it: +30 / +45 minutes, ratios 0.9 / 1.1,
  // +0.10 / -0.05 m (in Seattle's feet).
  std::unique_ptr<BPTABLE> Seattle() {
    const auto zone = static_cast<int16_t>(oracle_.zoneMinutes);
    return Stations({{kStation, 0x0001, tide_tables::PrimaryRecord(zone, oracle_.datum, oracle_.rows)},
                     {"Subordinate", 0x0001,
                      tide_tables::SecondaryRecord(zone, {30, 0.9, 0.10 / kFoot, 45, 1.1, -0.05 / kFoot}), 0}});
  }

  Oracle oracle_;
};

TEST_F(TideOracle, HeightsFollowTheOracleFrom2001To2050) {
  ASSERT_GT(oracle_.rows.size(), 30u);
  auto t = Seattle();
  SINT item = 0;
  ASSERT_EQ(bp_GetItemId(t.get(), 13, &item), BP_OK);
  ASSERT_EQ(bp_SetFilterQualifier(t.get(), TIDE_STATION), BP_OK);
  UINT32 entry = 0;
  ASSERT_EQ(bp_CheckPortDataService(t.get(), 1, item, &entry), BP_OK);
  USHORT type = 0, length = 0, refItem = 0;
  UINT32 refAddress = 0;
  ASSERT_EQ(bp_GetPortServiceDataInfo(t.get(), item, entry, &type, &length, &refItem, &refAddress), BP_OK);
  noaa_tide_record rec;
  tc_InitGlobalsStruct(&rec, 0, t.get());
  ASSERT_EQ(tc_NOAATideDataLoad(&rec, item, entry, 0, &length, &type), TC_OK);
  const double first = 366 * 86400.0, last = 18627 * 86400.0;  // 2001-01-01 to 2050-12-31
  for (int k = 0; k < 100; ++k) {
    const double t_utc = first + (last - first) * k / 99.0 + 1234.0 * k;
    const U32 engine = static_cast<U32>(t_utc) + static_cast<U32>(rec.primary.zone_offset);
    EXPECT_NEAR(compute_primary_tide(&rec.primary, engine) * 0.001, oracle_.Height(t_utc), 0.03) << k;
  }
}

TEST_F(TideOracle, DailyTidesAndTheDaysGraph) {
  auto t = Seattle();
  DAILY_TIDES day{};
  ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 1, 140626, &day), TC_OK);
  const struct {
    UCHAR type;
    int minutes;
    double height;
  } expected[] = {{TC_HIGH_WATER, 40, 3.446}, {TC_LOW_WATER, 5 * 60 + 31, 2.395},
                  {TC_HIGH_WATER, 10 * 60 + 21, 3.546}, {TC_LOW_WATER, 17 * 60 + 45, -1.175}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(day.Tide[k].Type, expected[k].type) << k;
    const int minutes = day.Tide[k].Time / 10000 * 60 + day.Tide[k].Time / 100 % 100;
    EXPECT_NEAR(minutes, expected[k].minutes, 3) << k;
    EXPECT_NEAR(day.Tide[k].Intensity, expected[k].height, 0.03) << k;
  }
  EXPECT_EQ(day.Tide[4].Type, TC_NO_TIDE);

  TIDE graph[100];
  ASSERT_EQ(tc_GetTidesByPortCode(t.get(), 1, {140626, 0}, 25, 5, graph), TC_OK);
  const double midnight = June14();
  for (int k = 0; k < 100; ++k) EXPECT_NEAR(graph[k].Intensity, oracle_.Height(midnight + 900.0 * k), 0.03) << k;
}

// The subordinate's events are the reference's, moved and scaled by rule 11
// with one weight w for time and height: w = 1 is the full high-water
// correction, w = 0 the full low-water one.
TEST_F(TideOracle, SubordinateEventsFollowRule11) {
  auto t = Seattle();
  for (UT_DATE date : {140626u, 10327u, 251233u}) {
    DAILY_TIDES primary{}, secondary{};
    ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 1, date, &primary), TC_OK);
    ASSERT_EQ(tc_DailyTidesByPortCode(t.get(), 2, date, &secondary), TC_OK);
    int matched = 0;
    for (const TIDE &e : secondary.Tide) {
      if (e.Type == TC_NO_TIDE) continue;
      const int at = e.Time / 10000 * 60 + e.Time / 100 % 100;
      for (const TIDE &p : primary.Tide) {
        const int pt = p.Time / 10000 * 60 + p.Time / 100 % 100;
        if (p.Type != e.Type || at - pt < 28 || at - pt > 47) continue;
        const double w = std::clamp((45.0 - (at - pt)) / 15.0, 0.0, 1.0);
        const double expected = -0.05 + w * 0.15 + (1.1 - 0.2 * w) * p.Intensity;
        EXPECT_NEAR(e.Intensity, expected, 0.09) << date << " " << e.Time;
        if (e.Type == TC_HIGH_WATER) {
          EXPECT_GT(w, 0.4) << date << " " << e.Time;
        }
        ++matched;
      }
    }
    EXPECT_GE(matched, 3) << date;
  }
}

}  // namespace

namespace {

constexpr const char *kCurrentStation = "Charleston Harbor (off Fort Sumter), South Carolina Current";

// Charleston's current as a primary reversing station in knots (flood 313
// degrees, ebb 127), against the oracle's signed speed.
class CurrentOracle : public tide_tables::TideFiles {
 protected:
  void SetUp() override {
    oracle_.name = kCurrentStation;
    oracle_.unit = 1.0;
    ASSERT_TRUE(oracle_.Open()) << kCurrentStation;
    ASSERT_EQ(oracle_.zoneMinutes, -300);
    // Subordinates: slack before flood +20 min, maximum flood +30, slack
    // before ebb +40, maximum ebb +50, ratios 0.8 and 1.2, directions 300 and
    // 120; the second without its ebb ratio.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<tide_tables::StationSite> sites = {
        {kCurrentStation, 0x0000, tide_tables::CurrentRecord(-300, 313, 127, oracle_.datum, oracle_.rows)},
        {"Subordinate", 0x0000, tide_tables::CurrentSecondaryRecord(-300, {20, 30, 40, 50, 0.8, 1.2}, 300, 120), 0},
        {"Half Given", 0x0000, tide_tables::CurrentSecondaryRecord(-300, {20, 30, 40, 50, 0.8, nan}, 300, 120), 0}};
    for (auto &site : sites) site.current = true;
    table_ = Stations(sites);
  }

  Oracle oracle_;
  std::unique_ptr<BPTABLE> table_;
};

TEST_F(CurrentOracle, DailyCurrentsAndTheDaysGraph) {
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(table_.get(), 1, 140626, &day), TC_OK);
  const struct {
    UCHAR type;
    int minutes;
    double speed, direction;
  } expected[] = {{3, 3, 0, 0},           {1, 200, 3.066, 127}, {2, 390, 0, 0},   {0, 520, 1.628, 313},
                  {3, 734, 0, 0},         {1, 932, 2.642, 127}, {2, 1103, 0, 0}, {0, 1264, 2.271, 313}};
  for (int k = 0; k < 8; ++k) {
    const CURRENT &c = day.Curr[k];
    EXPECT_EQ(c.Type, expected[k].type) << k;
    EXPECT_NEAR(c.Time / 10000 * 60 + c.Time / 100 % 100, expected[k].minutes, 5) << k;
    EXPECT_NEAR(c.Intensity, expected[k].speed, 0.05) << k;
    EXPECT_EQ(c.Direction, expected[k].direction) << k;
  }
  for (int k = 8; k < 11; ++k) EXPECT_EQ(day.Curr[k].Type, TC_NO_CURRENT) << k;

  // The day's graph: 25 hours at 15 minutes, unsigned speeds, flood or ebb.
  CURRENT graph[100];
  ASSERT_EQ(tc_GetCurrentsByPortCode(table_.get(), 1, {140626, 0}, 25, 5, graph), TC_OK);
  const double midnight = June14();
  for (int k = 0; k < 100; ++k) {
    const double v = oracle_.Height(midnight + 900.0 * k);
    EXPECT_NEAR(graph[k].Intensity, std::fabs(v), 0.05) << k;
    if (std::fabs(v) > 0.2) {
      EXPECT_EQ(graph[k].Type, v > 0 ? 4 : 5) << k;
      EXPECT_EQ(graph[k].Direction, v > 0 ? 313.0 : 127.0) << k;
    }
  }
  // A single value keeps its sign.
  CURRENT one{};
  ASSERT_EQ(tc_GetCurrentByPortCode(table_.get(), 1, {140626, 32000}, &one), TC_OK);
  EXPECT_NEAR(one.Intensity, oracle_.Height(midnight + 3 * 3600 + 20 * 60), 0.05);
  EXPECT_LT(one.Intensity, -2.5);
}

}  // namespace

namespace {

int Minutes(const CURRENT &c) { return c.Time / 10000 * 60 + c.Time / 100 % 100; }

// The subordinate's events are the reference's moved by its offsets: maximum
// floods by 30 minutes (the slacks' mean is also 30), maximum ebbs by 30 to
// 50 minutes as their speed nears the ring's strongest, the slacks by 20 and
// 40 minutes; speeds scaled by 0.8 to 1.2 as they blend from ebb to flood.
TEST_F(CurrentOracle, SubordinateEventsFollowTheOffsets) {
  for (UT_DATE date : {140626u, 10327u, 251233u}) {
    DAILY_CURRENTS primary{}, secondary{};
    ASSERT_EQ(tc_DailyCurrentsByPortCode(table_.get(), 1, date, &primary), TC_OK);
    ASSERT_EQ(tc_DailyCurrentsByPortCode(table_.get(), 2, date, &secondary), TC_OK);
    int matched = 0;
    for (const CURRENT &e : secondary.Curr) {
      if (e.Type == TC_NO_CURRENT) continue;
      const int lo[] = {30, 30, 20, 40}, hi[] = {30, 50, 20, 40};
      for (const CURRENT &p : primary.Curr) {
        if (p.Type != e.Type) continue;
        const int shift = Minutes(e) - Minutes(p);
        if (shift < lo[e.Type] - 2 || shift > hi[e.Type] + 2) continue;
        ++matched;
        if (e.Type >= 2) {
          EXPECT_NEAR(e.Intensity, 0, 0.05) << date << " " << e.Time;
          EXPECT_EQ(e.Direction, 0.0);
        } else {
          EXPECT_GE(e.Intensity, p.Intensity * 0.8 - 0.05) << date << " " << e.Time;
          EXPECT_LE(e.Intensity, p.Intensity * 1.2 + 0.05) << date << " " << e.Time;
          EXPECT_EQ(e.Direction, e.Type == 0 ? 300.0 : 120.0);
        }
      }
    }
    EXPECT_GE(matched, 6) << date;
  }
  // The series follows: at a subordinate maximum the graph's point is near
  // its speed.
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(table_.get(), 2, 140626, &day), TC_OK);
  CURRENT graph[480];
  ASSERT_EQ(tc_GetCurrentsByPortCode(table_.get(), 2, {140626, 0}, 24, 1, graph), TC_OK);
  for (const CURRENT &e : day.Curr) {
    if (e.Type > 1) continue;
    const CURRENT &g = graph[Minutes(e) / 3];
    EXPECT_NEAR(g.Intensity, e.Intensity, 0.05) << e.Time;
    EXPECT_EQ(g.Type, e.Type == 0 ? 4 : 5) << e.Time;
  }
}

// With a value missing the reference's events are corrected one by one:
// maximum ebbs (no ratio) become none, slacks carry direction -1.
TEST_F(CurrentOracle, SimpleCorrectionWithAValueMissing) {
  DAILY_CURRENTS primary{}, secondary{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(table_.get(), 1, 140626, &primary), TC_OK);
  ASSERT_EQ(tc_DailyCurrentsByPortCode(table_.get(), 3, 140626, &secondary), TC_OK);
  const int shift[] = {30, 0, 20, 40};
  for (int k = 0; k < 11; ++k) {
    const CURRENT &p = primary.Curr[k], &e = secondary.Curr[k];
    if (p.Type == TC_NO_CURRENT || p.Type == 1) {
      EXPECT_EQ(e.Type, TC_NO_CURRENT) << k;
      continue;
    }
    if (Minutes(p) + shift[p.Type] >= 24 * 60) continue;
    EXPECT_EQ(e.Type, p.Type) << k;
    EXPECT_EQ(Minutes(e), Minutes(p) + shift[p.Type]) << k;
    if (p.Type == 0) {
      EXPECT_NEAR(e.Intensity, 0.8 * p.Intensity, 0.001) << k;
      EXPECT_EQ(e.Direction, 300.0) << k;
    } else {
      EXPECT_EQ(e.Direction, -1.0) << k;
    }
  }
  CURRENT graph[4];
  EXPECT_EQ(tc_GetCurrentsByPortCode(table_.get(), 3, {140626, 0}, 1, 5, graph), TC_ERR_NO_STATION_DATA);
}

}  // namespace
