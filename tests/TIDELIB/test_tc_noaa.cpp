// The NOAA-style engine and its time-scale layer over a station of one
// twelve-hour constituent (S2, high water at 00:00 and 12:00 UTC): the
// extreme searches, the subordinate weights and corrections, series in
// batches, and subordinate extremes that fall on one time.
#include <gtest/gtest.h>

#include <cmath>

#include "TC_NOAA.h"

namespace {

constexpr U32 kDay = 86400u * 9000;  // 2024-08-23 00:00, engine time

struct S2Station {
  tide_component component{0, 1000, 1};
  harmonic_station station{500, 1, &component, 0, 0};
  fixed ratios[BP_MAX_CONSTITUENTS];
};

TEST(TideEngine, ExtremeSearchesFindHighAndLowWater) {
  S2Station s;
  tide_event ev;
  next_primary_tide(&ev, &s.station, kDay + 60, s.ratios);
  EXPECT_EQ(ev.type, TC_LOW_WATER);
  EXPECT_NEAR(static_cast<double>(ev.time), kDay + 21600.0, 60);
  previous_primary_tide(&ev, &s.station, kDay + 60, s.ratios);
  EXPECT_EQ(ev.type, TC_HIGH_WATER);
  EXPECT_NEAR(static_cast<double>(ev.time), kDay, 60);
  EXPECT_EQ(compute_primary_tide(&s.station, kDay), 1500);
  previous_primary_tide(&ev, &s.station, 1000, s.ratios);
  EXPECT_EQ(ev.type, TC_NO_TIDE) << "no search before the time scale's start";
}

TEST(TideEngine, WeightsAndCorrectionsOfRule11) {
  EXPECT_EQ(secondary_weight(1500, -500, 1500), 0x10000);
  EXPECT_EQ(secondary_weight(-500, -500, 1500), 0);
  EXPECT_EQ(secondary_weight(0, -500, 1500), 0x8000);
  EXPECT_EQ(secondary_weight(750, -500, 1500), 0xC000);
  EXPECT_EQ(secondary_weight(-250, -500, 1500), 0x4000);
  secondary_tide_station sec{};
  sec.hw_offset = 100;
  sec.lw_offset = -50;
  sec.hw_ratio = tc_ToFixed(0.9);
  sec.lw_ratio = tc_ToFixed(1.1);
  EXPECT_EQ(secondary_tide_height(&sec, 1500, 0x10000), 1450) << "full high-water correction at the maximum";
  EXPECT_EQ(secondary_tide_height(&sec, -500, 0), -600) << "full low-water correction at the minimum";
  EXPECT_EQ(secondary_tide_height(&sec, 0, 0x8000), 25);
}

TEST(TideEngine, SeriesRunInBatchesWithTheTypeCarriedOver) {
  S2Station s;
  SINT values[256];
  TIDE records[300];
  const U32 start = kDay + TC_EPOCH_2000;
  ASSERT_EQ(TC_compute_primary_tide_array(&s.station, start, 180, 300, records, values, s.ratios), TC_OK);
  for (int k = 1; k < 300; ++k) {
    const int mm = static_cast<int>(std::lround(records[k].Intensity * 1000));
    const int before = static_cast<int>(std::lround(records[k - 1].Intensity * 1000));
    EXPECT_EQ(mm, compute_primary_tide(&s.station, kDay + 180u * k)) << k;
    EXPECT_EQ(records[k].Type, mm > before ? TC_RISING : TC_FALLING) << k;
    EXPECT_EQ(static_cast<U32>(records[k].Time), start + 180u * k);
  }
  EXPECT_EQ(records[0].Type, records[1].Type);
  // One point takes its type from the next extreme: low water next, falling.
  ASSERT_EQ(TC_compute_primary_tide_array(&s.station, start + 3600, 180, 1, records, values, s.ratios), TC_OK);
  EXPECT_EQ(records[0].Type, TC_FALLING);
  ASSERT_EQ(TC_compute_primary_tide_array(&s.station, start + 30000, 180, 1, records, values, s.ratios), TC_OK);
  EXPECT_EQ(records[0].Type, TC_RISING);
}

// Low waters moved six hours earlier land on the high waters' times: the
// series maps to the earlier reference time instead of dividing by zero.
TEST(TideEngine, SubordinateExtremesOnOneTime) {
  S2Station s;
  secondary_tide_station sec{};
  sec.reference = &s.station;
  sec.hw_time = 0;
  sec.lw_time = -21600;
  sec.hw_ratio = sec.lw_ratio = 0x10000;
  SINT values[96];
  compute_secondary_tide_array(&sec, kDay, 900, 96, values, s.ratios);
  for (SINT v : values) {
    EXPECT_GE(v, -520);
    EXPECT_LE(v, 1520);
  }
  secondary_event events[4];
  next_secondary_tides(&sec, kDay + 3600, events, 4, s.ratios);
  for (const auto &e : events) EXPECT_NE(e.type, TC_NO_TIDE);
}

}  // namespace
