// The fixed-point operations against their definitions and worked values,
// and the five tables against the rules that make them.
#include <gtest/gtest.h>

#include <cmath>

#include "fixed.h"

namespace {

// Operands and results are raw 16.16 numbers, in which 0x10000 is 1.0; the function pointer lets
// one loop run the whole table.
struct BinaryCase {
  const char *name;
  fixed (*op)(fixed, fixed);
  S32 a, b, expected;
};

// The products are cut towards zero: 74565 * 424090 / 65536 is 482517.56 and gives 482517, and
// -0x10 * 0x10, which is -256 / 65536, gives 0 and not -1.
TEST(TideFixed, BinaryOperationsGiveTheirWorkedValues) {
  const BinaryCase cases[] = {
      {"multiply halves", fixed_multiply, 0x8000, 0x8000, 0x4000},
      {"multiply signs", fixed_multiply, -0x10000, 0x20000, -0x20000},
      {"multiply split", fixed_multiply, 0x12345, 0x6789A, 482517},
      {"multiply negative", fixed_multiply, -0x30000, 0x18000, -294912},
      {"multiply zero", fixed_multiply, -0x10, 0x10, 0},
      {"divide", fixed_divide, 0x12345, 0x789, 2533277},
      {"divide signs", fixed_divide, -0x30000, 0x20000, -0x18000},
      {"divide both negative", fixed_divide, -0x10000, -0x40000, 0x4000},
      {"add", fixed_add, 0x7FFFFFFF, 1, INT32_MIN},  // wraps, never saturates
      {"subtract", fixed_subtract, 5, 7, -2},
  };
  for (const auto &c : cases) EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.name;
}

// Angles are fractions of a turn with 0x10000 for the whole, so 0x4000 is 90 degrees and 0x14000
// lands on the same sine. The arc tangent of 1.0 is 0x2000, an eighth of a turn. The distance of a
// is the root of 1 + a * a, so 1.0 gives 1.41421 * 65536 = 92682.
TEST(TideFixed, UnaryOperationsGiveTheirWorkedValues) {
  struct Case {
    const char *name;
    fixed (*op)(fixed);
    S32 a, expected;
  };
  const Case cases[] = {
      {"round up", round_fixed_to_int, 0x18000, 2},
      {"round negative half", round_fixed_to_int, -0x18000, -2},
      {"round minus half", round_fixed_to_int, -0x8000, -1},
      {"round below half", round_fixed_to_int, 0x7FFF, 0},
      {"square", fixed_square, -0x2A000, 451584},
      {"square one", fixed_square, 0x10000, 0x10000},
      {"sqrt 4", fixed_square_root, 0x40000, 0x20000},
      {"sqrt 1", fixed_square_root, 0x10000, 0x10000},
      {"sqrt quarter", fixed_square_root, 0x4000, 0x8000},
      {"sqrt 2", fixed_square_root, 0x20000, 92682},
      {"sqrt large", fixed_square_root, 0x7FFF0000, 11863102},
      {"sqrt smallest", fixed_square_root, 1, 256},
      {"sqrt zero", fixed_square_root, 0, 0},
      {"sin quarter", fixed_positive_sin, 0x4000, 0x10000},
      {"sin whole turns ignored", fixed_positive_sin, 0x14000, 0x10000},
      {"sin interpolated", fixed_positive_sin, 0x9ABC, -39982},
      {"cos zero", fixed_positive_cos, 0, 0x10000},
      {"cos half", fixed_positive_cos, 0x8000, -0x10000},
      {"atan one", fixed_reduced_atan, 0x10000, 0x2000},
      {"atan zero", fixed_reduced_atan, 0, 0},
      {"distance one", fixed_distance, 0x10000, 92682},
      {"minus", fixed_minus, 0x10000, -0x10000},
  };
  for (const auto &c : cases) EXPECT_EQ(c.op(c.a), c.expected) << c.name;
}

// -3 / 2 is -1.5 and goes to -2, while -1 / 4 goes to 0. Ratios are rounded as well: 2 / 3 of
// 65536 is 43690.67 and gives 43691.
TEST(TideFixed, IntegerHelpersRoundHalvesAwayFromZero) {
  EXPECT_EQ(fixed_scale(-3, 2), -2);
  EXPECT_EQ(fixed_scale(3, 2), 2);
  EXPECT_EQ(fixed_scale(-1, 4), 0);
  EXPECT_EQ(fixed_long_ratio(1, 3), 21845);
  EXPECT_EQ(fixed_long_ratio(2, 3), 43691);
  EXPECT_EQ(fixed_long_ratio(12345, 67890), 11917);
  EXPECT_EQ(fixed_long_ratio(0x7FFFFFFE, 0x7FFFFFFF), 0x10000);  // large remainders stay in 32 bits
  EXPECT_EQ(int_to_fixed(-3), -0x30000);
  EXPECT_EQ(fixed_multiply_int(0x18000, -3), -0x48000);
  // The positive counterpart of INT32_MIN does not fit in 32 bits, so the value comes back
  // unchanged.
  EXPECT_EQ(unsigned_change_sign(INT32_MIN), INT32_MIN);
  // Zero counts as positive: it matches 5 but not -5.
  EXPECT_TRUE(fixed_same_sign(0, 5));
  EXPECT_FALSE(fixed_same_sign(0, -5));
  EXPECT_TRUE(int_same_sign(-1, -7));
}

// Angles run from 0 up to a whole turn and are never negative, so straight down is 0xC000. For (3,
// 4) the angle is 53.13 degrees, or 9672, and the length 5 * 65536 = 327680.
TEST(TideFixed, CartesianToPolarCoversEveryQuadrant) {
  struct Case {
    double x, y;
    S32 angle, length;
  };
  const Case cases[] = {
      {3.0, 4.0, 9672, 327680},   {-2.5, -1.0, 36737, 176460}, {-1.0, 0.0, 0x8000, 0x10000},
      {0.0, -1.0, 0xC000, 0x10000}, {1.0, 0.0, 0, 0x10000},      {0.0, 0.0, 0, 0},
  };
  for (const auto &c : cases) {
    // Starting at -1 shows that both results are written even for the origin, where each must be
    // 0.
    fixed angle = -1, length = -1;
    cartesian_to_polar(static_cast<fixed>(c.x * 65536), static_cast<fixed>(c.y * 65536), &angle, &length);
    EXPECT_EQ(angle, c.angle) << c.x << "," << c.y;
    EXPECT_EQ(length, c.length) << c.x << "," << c.y;
  }
}

// The operations stay within a few units of the exact value over their domain.
TEST(TideFixed, OperationsFollowTheExactValues) {
  // 97 shares no factor with the power-of-two table spacing, so most samples fall between entries
  // and test the interpolation too.
  for (S32 a = 0; a < 0x10000; a += 97) {
    EXPECT_NEAR(fixed_positive_sin(a), 65536 * std::sin(2 * M_PI * a / 65536.0), 3) << a;
    EXPECT_NEAR(fixed_reduced_atan(a), 65536 * std::atan(a / 65536.0) / (2 * M_PI), 2) << a;
  }
  // Grows by a factor so that small and large values are both covered, and stops below 32768,
  // where a signed 16.16 number ends.
  for (double v = 0.001; v < 32000; v *= 1.37) {
    const fixed a = static_cast<fixed>(v * 65536);
    EXPECT_NEAR(fixed_square_root(a) / 65536.0, std::sqrt(a / 65536.0), 2e-4 * std::sqrt(v) + 3e-5) << v;
  }
}

TEST(TideFixed, TablesFollowTheirRules) {
  for (int i = 0; i <= 512; ++i) EXPECT_EQ(sin_array[i], std::lround(65536 * std::sin(2 * M_PI * (i % 512) / 512)));
  EXPECT_EQ(sin_array[512], sin_array[0]);
  // Entry i stands for the ratio i / 128, so 128 is 1.0 and the table holds one more entry beyond
  // it.
  for (int i = 0; i < 130; ++i) {
    EXPECT_EQ(atan_array[i], std::lround(65536 * std::atan(i / 128.0) / (2 * M_PI)));
    EXPECT_EQ(distance_array[i], std::lround(65536 * std::sqrt(1 + (i / 128.0) * (i / 128.0))));
  }
  EXPECT_EQ(atan_array[128], 8192);
  // Entries are 1/64 apart and cover 0 to 4, so the last is the root of 4, or 2 * 65536.
  for (int i = 0; i <= 256; ++i) EXPECT_EQ(sqrt_array[i], std::lround(65536 * std::sqrt(i / 64.0)));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(sqrt_scale[i], 1 << i);
}

}  // namespace
