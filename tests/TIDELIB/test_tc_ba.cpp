// BA-style standard ports: the constituent families, and a port of the
// simple layout through the interface: the day's slots against its own
// series, and the record's edges.
#include <gtest/gtest.h>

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

class BaPorts : public tide_tables::TideFiles {
 protected:
  std::unique_ptr<BPTABLE> Ports() {
    // M2 1.0 m and S2 0.4 m with a quarter-diurnal term; K1 and O1 small.
    const std::vector<double> pairs = {0, 1.0, 30, 0.4, 100, 0.1, 90, 0.08, 40, 0.05, 0, 0};
    // A record claiming seasonal corrections but ending before them.
    std::vector<uint8_t> shortRecord = BaRecord(1.2, pairs, true);
    shortRecord.resize(100);
    return Stations({{"Standard", 0x8000, BaRecord(1.2, pairs, true)},
                     {"No Mean Level", 0x8000, BaRecord(std::nan(""), pairs, false)},
                     {"Short", 0x8000, shortRecord},
                     {"Secondary", 0x8000, BaRecord(1.2, pairs, false), 0}});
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

TEST_F(BaPorts, RecordEdges) {
  auto t = Ports();
  TIDE one{};
  const struct {
    SLONG port;
    ERRORCODE status;
  } cases[] = {{2, TC_ERR_NO_STATION_DATA}, {3, TC_ERR_NO_STATION_DATA}, {4, TC_ERR_METHOD}};
  for (const auto &c : cases) EXPECT_EQ(tc_GetTideByPortCode(t.get(), c.port, {140626, 0}, &one), c.status) << c.port;
}

}  // namespace
