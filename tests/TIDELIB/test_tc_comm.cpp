// The harmonic core: the constituent rows, the node data of an instant and
// the sums, derivatives and ratios over small stations of known shape.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TC_comm.h"

namespace {

double speed_of(int row) {
  const constituent &c = constituent_table[row];
  return 360.0 * 3600.0 * std::ldexp(1.0, c.shift) / c.scaled_period;
}

struct Station {
  std::vector<tide_component> components;
  harmonic_station station{};
  Station(S16 datum, std::vector<tide_component> list) : components(std::move(list)) {
    station.datum = datum;
    station.count = static_cast<S32>(components.size());
    station.components = components.data();
  }
};

TEST(TideCore, ConstituentRowsCarryTheirSpeeds) {
  struct Case {
    int row;
    double speed;  // degrees per hour
  };
  const Case cases[] = {{0, 28.9841042}, {1, 30.0},       {2, 15.0410686}, {3, 13.9430356}, {4, 0.0410686},
                        {6, 0.5443747},  {12, 28.4397295}, {14, 30.0821373}, {19, 57.9682085}, {36, 57.4238337},
                        {132, 175.9364171}};
  for (const auto &c : cases) EXPECT_NEAR(speed_of(c.row), c.speed, 2e-6) << c.row;
  for (int row : {65, 68, 69, 70}) EXPECT_EQ(constituent_table[row].scaled_period, 1) << row;
  for (const auto &c : constituent_table) {
    EXPECT_LE(c.factor_slot, 36);
    EXPECT_LE(c.angle_slot, 41);
    EXPECT_LT(c.v0, 65536);
  }
}

TEST(TideCore, NodeTimeZeroHoldsEveryTablesFirstEntry) {
  global_tide_data data{};
  compute_global_tide_data(data, 0);
  EXPECT_EQ(data[0], 0x10000);
  for (const auto &c : coefficient_table) EXPECT_EQ(data[c.slot], (*c.table)[0]) << c.slot;
  for (const auto &c : coefficient_large_table) EXPECT_EQ(data[c.slot], (*c.table)[0]) << c.slot;
  // Derived slots: f(Mf) from formula 79, f(O1)^2, f(M2)^2 and its square.
  EXPECT_EQ(data[2], fixed_multiply(65007, data[7]));
  EXPECT_EQ(data[24], fixed_square(data[6]));
  EXPECT_EQ(data[33], fixed_square(data[24]));
  // u(M2) = 2 xi - 2 nu, in turns and not reduced.
  EXPECT_EQ(data[TC_ANGLE_BASE + 13], 2 * 0x10000 + 2 * data[37] - 2 * data[38]);
}

// The tables' first entries follow the astronomy of 2000-01-01 (node near
// 125 degrees, I near 20.9 degrees) to within a few parts in ten thousand.
TEST(TideCore, NodeTablesStartFromTheAstronomyOf2000) {
  struct Case {
    const char *name;
    S32 first, expected, tolerance;
  };
  const Case cases[] = {
      {"f73", f73_table[0], 70395, 40},       {"f75", f75_table[0], 59495, 40},   {"f76", f76_table[0], 60547, 40},
      {"f77", f77_table[0], 46970, 80},       {"f78", f78_table[0], 66959, 40},   {"f79", f79_table[0], 53293, 40},
      {"f149", f149_table[0], 67682, 40},     {"f227", f227_table[0], 61833, 40}, {"f235", f235_table[0], 56045, 80},
      {"xi", xi_table[0], 2005, 4},           {"nu", ni_table[0], 2163, 4},      {"1-nu'", minus_ni_1_table[0], 64096, 4},
      {"2nu''", ni_2_table[0], 2760, 4},      {"f206", f206_table[0], 64325, 80}, {"f215", f215_table[0], 78481, 80},
      {"L2 angle", xi_ni_r_table[0], 64166, 4},
  };
  for (const auto &c : cases) EXPECT_NEAR(c.first, c.expected, c.tolerance) << c.name;
}

// The sums' phases (by reciprocal multiplication) are the exact remainders
// of period_fraction for every row, over the whole unsigned time range.
TEST(TideCore, PhasesOfEveryRowAreExactFractions) {
  U32 t = 12345;
  for (int k = 0; k < 20000; ++k) {
    t = t * 1664525u + 1013904223u;
    for (U32 v : {t, t >> 7, 0xFFFFFFFFu - (t >> 20)}) {
      const S32 row = static_cast<S32>(v % TC_CONSTITUENTS);
      const constituent &c = constituent_table[static_cast<size_t>(row)];
      ASSERT_EQ(compute_angle(row, 0, v), period_fraction(v, static_cast<U32>(c.scaled_period), c.shift))
          << row << " " << v;
    }
  }
}

TEST(TideCore, NodeDataInterpolatesBetweenSamples) {
  global_tide_data a{}, b{}, mid{};
  compute_global_tide_data(a, 5u << 21);
  compute_global_tide_data(b, 6u << 21);
  compute_global_tide_data(mid, (5u << 21) + (1u << 20));
  EXPECT_EQ(a[6], f78_table[5]);
  EXPECT_NEAR(mid[6], (a[6] + b[6]) / 2.0, 1.0);
  // The last sample instant is still inside the tables.
  compute_global_tide_data(a, TC_LAST_NODE_TIME);
  EXPECT_NEAR(a[6], f78_table[TC_SMALL_ENTRIES - 1], 1);
}

TEST(TideCore, TwelveHourConstituentSumsToDatumPlusMinusAmplitude) {
  Station s(100, {{0, 1000, 1}});
  for (U32 node : {0u, 400000000u}) {
    global_tide_data data{};
    compute_global_tide_data(data, node);
    tide_term terms[1];
    set_tide_data(&s.station, data, terms);
    EXPECT_EQ(round_fixed_to_int(sum_components(&s.station, terms, 0)), 1100);
    EXPECT_EQ(round_fixed_to_int(sum_components(&s.station, terms, 3 * 3600)), 100);
    EXPECT_EQ(round_fixed_to_int(sum_components(&s.station, terms, 6 * 3600)), -900);
    // Falling after high water: the derivative sum is positive.
    EXPECT_GT(compute_primary_derivative(&s.station, terms, 3 * 3600), 0);
  }
}

TEST(TideCore, PlaceholderRowsGiveAConstantTerm) {
  Station s(0, {{0x8000, 500, 65}});
  global_tide_data data{};
  compute_global_tide_data(data, 0);
  tide_term terms[1];
  set_tide_data(&s.station, data, terms);
  for (U32 t : {0u, 1234u, 99999u}) EXPECT_EQ(round_fixed_to_int(sum_components(&s.station, terms, t)), -500) << t;
}

TEST(TideCore, EqualPeriodsGiveEqualPhases) {
  for (U32 t : {0u, 1u, 3600u, 86399u, 123456789u, 0xFFFFFFFFu})
    EXPECT_EQ(compute_angle(51, 0, t), compute_angle(76, 0, t)) << t;
  // One hour of S2 (exactly 12 h) is a twelfth of a turn.
  EXPECT_EQ(compute_angle(1, 0, 3600), fixed_long_ratio(1, 12));
  EXPECT_EQ(period_fraction(43200, 176947200, 12), 0);
}

TEST(TideCore, RatiosAreToTheShortestPeriod) {
  Station s(0, {{0, 100, 0}, {0, 100, 19}, {0, 100, 3}});
  EXPECT_EQ(search_min_period(&s.station), 19);
  EXPECT_EQ(min_period_index(0, 1), 1);
  fixed ratios[3];
  compute_component_ratios(&s.station, 19, ratios);
  EXPECT_EQ(ratios[1], 0x10000);
  EXPECT_NEAR(ratios[0] / 65536.0, 28.9841042 / 57.9682085, 2e-5);
  EXPECT_NEAR(ratios[2] / 65536.0, 13.9430356 / 57.9682085, 2e-5);
}

}  // namespace
