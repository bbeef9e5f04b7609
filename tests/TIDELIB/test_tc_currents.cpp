// Currents of stations with one twelve-hour constituent (S2: maximum flood at
// 00:00 and 12:00 UTC, slack at 03:00), plain and hydraulic, and the edges of
// the subordinate time maps.
#include <gtest/gtest.h>

#include <cmath>

#include "TC_current.h"
#include "tide_tables.h"

namespace {

class S2Currents : public tide_tables::TideFiles {
 protected:
  std::unique_ptr<BPTABLE> Ports() {
    std::vector<tide_tables::StationSite> sites = {
        {"Plain", 0x0000, tide_tables::CurrentRecord(0, 90, 270, 0, {{1, 1.0, 0.0}})},
        {"Hydraulic", 0x0002, tide_tables::CurrentRecord(0, 90, 270, 0, {{1, 1.0, 0.0}})},
        // An ellipse: 1 knot along the flood-ebb axis at 00:00 and 06:00,
        // 0.5 across it at 03:00 and 09:00; directions from the flood's.
        {"Rotary", 0x000C, tide_tables::RotaryRecord(0, 90, 270, 0, {{1, 1.0, 0.0}}, 0, {{1, 0.5, 90.0}})},
        {"Odd Bits", 0x0004, tide_tables::CurrentRecord(0, 90, 270, 0, {{1, 1.0, 0.0}})},
        {"Ba Stream", 0x2000, tide_tables::CurrentRecord(0, 90, 270, 0, {{1, 1.0, 0.0}})},
        // The ellipse an hour later, twice as fast, flooding at 100 degrees.
        {"Sub Rotary", 0x0000, tide_tables::CurrentSecondaryRecord(0, {60, 60, 60, 60, 2.0, 2.0}, 100, 280), 2}};
    for (auto &s : sites) s.current = true;
    return Stations(sites);
  }
};

TEST_F(S2Currents, SeriesOfPlainAndHydraulicStations) {
  auto t = Ports();
  // Hourly from 00:00: S2 turns 30 degrees an hour. A hydraulic station's
  // stored value is the square of its speed's rule: 10 (10 sqrt|S|).
  const double plain[] = {1, 0.866, 0.5, 0, -0.5, -0.866, -1};
  for (const SLONG port : {1, 2}) {
    CURRENT series[7];
    ASSERT_EQ(tc_GetCurrentsByPortCode(t.get(), port, {140626, 0}, 7, 20, series), TC_OK) << port;
    for (int k = 0; k < 7; ++k) {
      const double expected = port == 1 ? plain[k] : std::copysign(std::sqrt(std::fabs(plain[k])), plain[k]);
      EXPECT_NEAR(series[k].Intensity, std::fabs(expected), 0.01) << port << " " << k;
      EXPECT_EQ(series[k].Time, k * 10000) << k;
      if (std::fabs(expected) < 0.05) {
        EXPECT_EQ(series[k].Direction, 0.0) << port << " " << k;  // no direction below 0.1 knot
      } else {
        EXPECT_EQ(series[k].Type, expected > 0 ? 4 : 5) << port << " " << k;
        EXPECT_EQ(series[k].Direction, expected > 0 ? 90.0 : 270.0) << port << " " << k;
      }
    }
    // A single value keeps the sign of an ebb.
    CURRENT one{};
    ASSERT_EQ(tc_GetCurrentByPortCode(t.get(), port, {140626, 40000}, &one), TC_OK);
    EXPECT_NEAR(one.Intensity, port == 1 ? -0.5 : -std::sqrt(0.5), 0.01);
  }
}

TEST_F(S2Currents, DailyEventsAndTheKindsNotPredicted) {
  auto t = Ports();
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(t.get(), 1, 140626, &day), TC_OK);
  const struct {
    UCHAR type;
    UT_TIMEOFS time;
    double speed, direction;
  } expected[] = {{0, 0, 1, 90},        {3, 30000, 0, 0},      {1, 60000, 1, 270}, {2, 90000, 0, 0},
                  {0, 120000, 1, 90},   {3, 150000, 0, 0},     {1, 180000, 1, 270}, {2, 210000, 0, 0}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(day.Curr[k].Type, expected[k].type) << k;
    EXPECT_EQ(day.Curr[k].Time, expected[k].time) << k;
    EXPECT_NEAR(day.Curr[k].Intensity, expected[k].speed, 0.002) << k;
    EXPECT_EQ(day.Curr[k].Direction, expected[k].direction) << k;
  }
  for (int k = 8; k < 11; ++k) EXPECT_EQ(day.Curr[k].Type, TC_NO_CURRENT) << k;
  // Magnetic variation turns the directions of the events only.
  ASSERT_EQ(tc_SetMagneticVariation(t.get(), -10), TC_OK);
  ASSERT_EQ(tc_DailyCurrentsByPortCode(t.get(), 1, 140626, &day), TC_OK);
  EXPECT_EQ(day.Curr[0].Direction, 80.0);
  EXPECT_EQ(day.Curr[2].Direction, 260.0);
  EXPECT_EQ(day.Curr[1].Direction, 0.0);

  CURRENT series[4];
  const struct {
    SLONG port;
    ERRORCODE series, single;
  } kinds[] = {{4, TC_ERR_EVENT_TYPE, TC_ERR_METHOD},
               {5, TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA}};  // a stream without its standard port
  for (const auto &k : kinds) {
    EXPECT_EQ(tc_GetCurrentsByPortCode(t.get(), k.port, {140626, 0}, 1, 5, series), k.series) << k.port;
    CURRENT one{};
    one.Type = 0;
    EXPECT_EQ(tc_GetCurrentByPortCode(t.get(), k.port, {140626, 0}, &one), k.single) << k.port;
    EXPECT_EQ(one.Type, TC_NO_CURRENT);
  }
}

TEST_F(S2Currents, RotaryEventsAndSeries) {
  auto t = Ports();
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(t.get(), 3, 140626, &day), TC_OK);
  // Maxima on the flood side are maximum floods, on the ebb side maximum
  // ebbs; a minimum is named by the maximum that follows it.
  const struct {
    UCHAR type;
    UT_TIMEOFS time;
    double speed, direction;
  } expected[] = {{0, 0, 1, 90},         {3, 30000, 0.5, 180}, {1, 60000, 1, 270}, {2, 90000, 0.5, 0},
                  {0, 120000, 1, 90},    {3, 150000, 0.5, 180}, {1, 180000, 1, 270}, {2, 210000, 0.5, 0}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(day.Curr[k].Type, expected[k].type) << k;
    EXPECT_NEAR(day.Curr[k].Time / 10000 * 60 + day.Curr[k].Time / 100 % 100,
                expected[k].time / 10000 * 60 + expected[k].time / 100 % 100, 2)
        << k;
    EXPECT_NEAR(day.Curr[k].Intensity, expected[k].speed, 0.005) << k;
    EXPECT_NEAR(day.Curr[k].Direction, expected[k].direction, 0.5) << k;
  }
  CURRENT series[7];
  ASSERT_EQ(tc_GetCurrentsByPortCode(t.get(), 3, {140626, 0}, 7, 20, series), TC_OK);
  const double speeds[] = {1, 0.901, 0.661, 0.5, 0.661, 0.901, 1};
  // Towards the slack before ebb, then the ebb (03:00 is the slack itself).
  const UCHAR types[] = {4, 4, 4, 0, 5, 5, 5};
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(series[k].Intensity, speeds[k], 0.005) << k;
    if (k != 3) {
      EXPECT_EQ(series[k].Type, types[k]) << k;
    }
  }
  EXPECT_NEAR(series[3].Direction, 180, 0.5);
  CURRENT one{};
  ASSERT_EQ(tc_GetCurrentByPortCode(t.get(), 3, {140626, 60000}, &one), TC_OK);
  EXPECT_NEAR(one.Intensity, 1.0, 0.005);
  EXPECT_NEAR(one.Direction, 270, 0.5);
}

// A subordinate rotary station: the reference's events an hour later, twice
// as fast, maxima in its own flood and ebb directions and the minima turned
// half way between them, the short way from the reference's.
TEST_F(S2Currents, SubordinateRotaryEventsAndSeries) {
  auto t = Ports();
  DAILY_CURRENTS day{};
  ASSERT_EQ(tc_DailyCurrentsByPortCode(t.get(), 6, 140626, &day), TC_OK);
  const struct {
    UCHAR type;
    int minute;
    double speed, direction;
  } expected[] = {{0, 60, 2, 100},  {3, 240, 1, 190},  {1, 420, 2, 280},  {2, 600, 1, 10},
                  {0, 780, 2, 100}, {3, 960, 1, 190}, {1, 1140, 2, 280}, {2, 1320, 1, 10}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(day.Curr[k].Type, expected[k].type) << k;
    EXPECT_NEAR(day.Curr[k].Time / 10000 * 60 + day.Curr[k].Time / 100 % 100, expected[k].minute, 2) << k;
    EXPECT_NEAR(day.Curr[k].Intensity, expected[k].speed, 0.01) << k;
    EXPECT_NEAR(day.Curr[k].Direction, expected[k].direction, 0.5) << k;
  }
  CURRENT series[8];
  ASSERT_EQ(tc_GetCurrentsByPortCode(t.get(), 6, {140626, 10000}, 8, 20, series), TC_OK);
  // From 01:00 hourly: the reference's speeds from 00:00, doubled.
  const double speeds[] = {2, 1.802, 1.322, 1, 1.322, 1.802, 2};
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(series[k].Intensity, speeds[k], 0.02) << k;
    EXPECT_EQ(series[k].Time, 10000 + k * 10000) << k;
  }
  EXPECT_NEAR(series[0].Direction, 100, 0.5);
  EXPECT_NEAR(series[6].Direction, 280, 0.5);
  // Without valid neighbouring events the direction is 180 degrees.
  secondary_current sub{};
  sub.flood_direction = 6000;
  sub.ebb_direction = 16800;
  extremes_array ring{};
  ring.secondary = &sub;
  ring.index = 6;
  ring.previous = 5;
  for (auto &slot : ring.slots) slot.type = TC_NO_CURRENT;
  EXPECT_EQ(secondary_rotary_direction(&ring, 5400), 10800);
}

// Current records by length and kind. A rotary record needs 48 + 16 bytes
// per constituent: past 93 it no longer fits the raw buffer and is refused
// instead of being parsed past what was read. Type words of BA-style tide
// ports have no current method; a current site without current data answers
// the daily call's own status with every slot empty.
TEST_F(S2Currents, RecordsOfEveryLengthAndKind) {
  const std::vector<tide_tables::Constituent> s2 = {{1, 1.0, 0.0}};
  const struct {
    const char *name;
    uint16_t type;
    std::vector<uint8_t> record;
    ERRORCODE daily, series, single;
  } cases[] = {
      {"rotary of 93 rows", 0x000C, tide_tables::RotaryRecord(0, 90, 270, 0, s2, 0, {{1, 0.5, 90.0}}, 93), TC_OK,
       TC_OK, TC_OK},
      {"rotary of 94 rows", 0x000C, tide_tables::RotaryRecord(0, 90, 270, 0, s2, 0, {{1, 0.5, 90.0}}, 94),
       TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA},
      {"rotary of 150 rows", 0x0008, tide_tables::RotaryRecord(0, 90, 270, 0, s2, 0, {{1, 0.5, 90.0}}, 150),
       TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA},
      {"reversing of 150 rows", 0x0000, tide_tables::CurrentRecord(0, 90, 270, 0, s2, 150), TC_OK, TC_OK, TC_OK},
      {"reversing of 151 rows", 0x0000, tide_tables::CurrentRecord(0, 90, 270, 0, s2, 151), TC_ERR_CONSTITUENTS,
       TC_ERR_CONSTITUENTS, TC_ERR_CONSTITUENTS},
      {"shorter than its header", 0x0000, std::vector<uint8_t>(40, 0), TC_ERR_NO_STATION_DATA,
       TC_ERR_NO_STATION_DATA, TC_ERR_NO_STATION_DATA},
      {"BA simple tide type", 0x8000, tide_tables::CurrentRecord(0, 90, 270, 0, s2), TC_ERR_METHOD, TC_ERR_METHOD,
       TC_ERR_METHOD},
      {"BA sectioned tide type", 0x9000, tide_tables::CurrentRecord(0, 90, 270, 0, s2), TC_ERR_METHOD,
       TC_ERR_METHOD, TC_ERR_METHOD},
  };
  for (const auto &c : cases) {
    tide_tables::StationSite site{"Port", c.type, c.record};
    site.current = true;
    auto t = Stations({site});
    DAILY_CURRENTS day{};
    EXPECT_EQ(tc_DailyCurrentsByPortCode(t.get(), 1, 140626, &day), c.daily) << c.name;
    CURRENT series[101];
    series[100].Type = 99;
    EXPECT_EQ(tc_GetCurrentsByPortCode(t.get(), 1, {140626, 0}, 25, 5, series), c.series) << c.name;
    EXPECT_EQ(series[100].Type, 99) << c.name;
    CURRENT one{};
    EXPECT_EQ(tc_GetCurrentByPortCode(t.get(), 1, {140626, 0}, &one), c.single) << c.name;
    if (c.single == TC_OK) {
      EXPECT_NEAR(one.Intensity, 1.0, 0.005) << c.name;
    }
  }
  tide_tables::StationSite empty{"Empty", 0x0000, {}, -1, false};
  empty.current = true;
  auto t = Stations({empty});
  DAILY_CURRENTS day{};
  for (CURRENT &c : day.Curr) c.Type = 0;
  EXPECT_EQ(tc_DailyCurrentsByPortCode(t.get(), 1, 140626, &day), TC_ERR_NO_CURRENT_DATA);
  for (const CURRENT &c : day.Curr) EXPECT_EQ(c.Type, TC_NO_CURRENT);
  CURRENT series[4];
  EXPECT_EQ(tc_GetCurrentsByPortCode(t.get(), 1, {140626, 0}, 1, 5, series), TC_ERR_NO_STATION_DATA);
}

TEST(CurrentEngine, SlackExactlyOnAStep) {
  // From 02:00 the hourly step lands on 03:00, where S2's speed is 0: the
  // slack is that step, before ebb as the current was flooding.
  tide_component c{0, 1000, 1};
  primary_current station{{0, 1, &c, 0, 0}, 5400, 16200, FALSE};
  static fixed ratios[512];
  const U32 day = 9661u * 86400u;  // 2026-06-14 00:00
  tide_event ev;
  next_primary_current(&ev, &station, day + 7200, ratios);
  EXPECT_EQ(ev.type, TC_SLACK_BEFORE_EBB);
  EXPECT_NEAR(static_cast<double>(ev.time), day + 10800.0, 60);
  EXPECT_EQ(compute_primary_current(&station, day), 1000);
  // A hydraulic station with a datum: 10 (10 sqrt(S) + datum).
  station.hydraulic = TRUE;
  station.station.datum = 5;
  c.amplitude = 100;
  EXPECT_EQ(compute_primary_current(&station, day), 1050);
}

TEST(CurrentEngine, SubordinateTimeMaps) {
  secondary_current sub{};
  sub.flood_time = 1800;
  sub.ebb_time = 3000;
  sub.slack_flood_time = 1200;
  sub.slack_ebb_time = 2400;  // the slacks' mean: 1,800
  extremes_array ring{};
  ring.secondary = &sub;
  ring.minimum = -2000;
  ring.maximum = 1000;
  const struct {
    S32 type, value, shift;
  } cases[] = {
      {TC_MAX_FLOOD, 1000, 1800},  // the strongest: the full offset
      {TC_MAX_EBB, -2000, 3000},   {TC_MAX_EBB, -1000, 2400},  // halfway from the slacks' mean
      {TC_MAX_EBB, 500, 1800},     // an ebb maximum on the flood side: the mean
      {TC_MAX_FLOOD, -10, 1800},
  };
  for (const auto &c : cases) {
    ring.slots[0] = {100000, 0, c.type, c.value, 0};
    compute_secondary_current_time(&ring, 0);
    EXPECT_EQ(ring.slots[0].secondary_time, 100000 + c.shift) << c.type << " " << c.value;
  }
  // The three-point map; where two subordinate times coincide the earlier
  // reference point stands instead of a division by zero.
  ring.previous = 0;
  ring.index = 1;
  ring.slots[0] = {1000, 2000, 0, 0, 0};
  ring.slots[1] = {9000, 12000, 1, 0, 0};
  ring.slack_primary_time = 5000;
  ring.slack_secondary_time = 7000;
  EXPECT_EQ(secondary_current_reference_time(&ring, 4500), 3000u);
  EXPECT_EQ(secondary_current_reference_time(&ring, 9500), 7000u);
  ring.slack_secondary_time = 2000;
  EXPECT_EQ(secondary_current_reference_time(&ring, 2000), 5000u);
  ring.slots[1].secondary_time = 2000;
  EXPECT_EQ(secondary_current_reference_time(&ring, 2000), 5000u);
  ring.slack_secondary_time = 12000;
  ring.slots[0].secondary_time = 12000;
  EXPECT_EQ(secondary_current_reference_time(&ring, 11000), 1000u);
}

}  // namespace
