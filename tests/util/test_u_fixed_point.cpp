// 16.16 fixed-point math and the median filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "util/u_fixed_point.h"
#include "util/u_median.h"

namespace {

// Checks the sine, cosine, root and vector routines on angles and lengths whose 16.16 results are
// known exactly, and at the ends of the integer range. The median filter is instead compared with
// a slow reference that sorts every window, over seeded random data. Degenerate windows and
// lengths, which the reference is not used for, have expected values written out by hand.
constexpr FIXED_POINT Deg(double d) { return static_cast<FIXED_POINT>(d * 65536.0); }

TEST(FixedPoint, SineTableAndReduction) {
  // Entries are 1/16 degree apart: 480 / 16 = 30 degrees, and 1440 is 90 degrees.
  EXPECT_EQ(fpnSinLookupTable[480], 0x8000);  // sin 30 degrees
  EXPECT_EQ(fpnSinLookupTable[0], 0);
  EXPECT_EQ(fpnSinLookupTable[1440], 0x10000);
  // Steps of 37 reach many fractions of a degree but stop at 1406, so the last entry is checked on
  // its own above. A tolerance of 0.5 demands rounding to the nearest unit.
  for (int k = 0; k <= 1440; k += 37) {
    EXPECT_NEAR(fpnSinLookupTable[k], std::sin(k / 16.0 * M_PI / 180.0) * 65536.0, 0.5) << k;
  }

  struct Case {
    FIXED_POINT angle;
    FIXED_POINT expected;
  };
  const Case cases[] = {
      {Deg(30), 0x8000},  {Deg(-30), -0x8000},  {Deg(390), 0x8000}, {Deg(150), 0x8000},   {Deg(210), -0x8000},
      {Deg(90), 0x10000}, {Deg(270), -0x10000}, {Deg(180), 0},      {Deg(-750), -0x8000}, {Deg(360), 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(U_FIXED_POINT_fpnSin(c.angle), c.expected) << c.angle / 65536.0;
  }
  EXPECT_EQ(U_FIXED_POINT_fpnCos(0), 0x10000);
  EXPECT_EQ(U_FIXED_POINT_fpnCos(Deg(60)), 0x8000);
  EXPECT_EQ(U_FIXED_POINT_fpnCos(Deg(-60)), 0x8000);
  EXPECT_EQ(U_FIXED_POINT_fpnCos(Deg(180)), -0x10000);

  // Extremes reduce without overflow and stay within [-1, 1].
  for (FIXED_POINT a : {INT_MIN, INT_MAX, INT_MIN + 1}) {
    // INT_MIN has no positive counterpart in 32 bits, so a reduction that simply negates the angle
    // would fail there.
    EXPECT_LE(std::abs(U_FIXED_POINT_fpnSin(a)), 0x10000);
    EXPECT_LE(std::abs(U_FIXED_POINT_fpnCos(a)), 0x10000);
  }
}

TEST(FixedPoint, SquareRootAndLength) {
  EXPECT_EQ(U_FIXED_POINT_fpnSqrt(0x40000), 0x20000);
  EXPECT_EQ(U_FIXED_POINT_fpnSqrt(0x10000), 0x10000);
  EXPECT_EQ(U_FIXED_POINT_fpnSqrt(-1), 0);
  EXPECT_EQ(U_FIXED_POINT_fpnSqrt(0), 0);
  // The root of a raw value v is sqrt(v) x 256 in 16.16; the expected value is the whole root
  // 46340 shifted by 8, so its low 8 bits are zero.
  EXPECT_EQ(U_FIXED_POINT_fpnSqrt(INT_MAX), 46340 << 8);

  VECTOR_3D v = {3 << 16, 4 << 16, 12 << 16};
  EXPECT_EQ(U_FIXED_POINT_fpnVectorLength(&v), 13 << 16);
  // Three squares of 2^62 sum to more than a signed 64-bit integer holds.
  v = {INT_MIN, INT_MIN, INT_MIN};
  EXPECT_EQ(U_FIXED_POINT_fpnVectorLength(&v), INT_MAX);  // too long for 16.16
}

TEST(FixedPoint, NormalizedCrossProduct) {
  const VECTOR_3D x = {0x10000, 0, 0};
  const VECTOR_3D y = {0, 0x10000, 0};
  VECTOR_3D r;
  U_FIXED_POINT_vNormalizedCrossProduct(&r, &x, &y);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.z, 0x10000);

  // Parallel vectors have no normal: the result is the zero vector, not one of unit length.
  U_FIXED_POINT_vNormalizedCrossProduct(&r, &x, &x);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.z, 0);

  // Long vectors come back at unit length.
  const VECTOR_3D a = {5 << 16, 0, 0};
  const VECTOR_3D b = {0, 0, 7 << 16};
  U_FIXED_POINT_vNormalizedCrossProduct(&r, &a, &b);
  EXPECT_EQ(r.y, -0x10000);
}

// The median of each window, edges repeated, found by sorting.
std::vector<U8> ReferenceMedian(const std::vector<U8> &d, U32 L) {
  std::vector<U8> out(d.size());
  // Signed, because the window starts before index 0 for the first samples.
  const long half = L / 2;
  for (long i = 0; i < static_cast<long>(d.size()); i++) {
    std::vector<U8> w;
    for (long j = i - half; j <= i + half; j++) {
      w.push_back(d[static_cast<size_t>(std::clamp(j, 0L, static_cast<long>(d.size()) - 1))]);
    }
    std::sort(w.begin(), w.end());
    // An even L still gathers L + 1 samples but takes the one below the middle: L = 4 picks the
    // second of five. L must be at least 1.
    out[static_cast<size_t>(i)] = w[(L + 1) / 2 - 1];
  }
  return out;
}

TEST(Median, EveryLengthMatchesTheSortedWindow) {
  std::mt19937 rng(4242);
  for (U32 L : {2u, 3u, 4u, 5u, 6u, 7u, 9u, 15u, 64u}) {
    for (size_t len : {1u, 2u, 3u, 6u, 7u, 8u, 50u, 333u}) {
      std::vector<U8> data(len);
      for (auto &b : data) {
        // Odd lengths draw from all 256 values, even ones from only four.
        b = static_cast<U8>(rng() % ((len % 2) ? 256 : 4));  // with many ties too
      }
      std::vector<U8> out(len, 0xAA);
      U_MEDIAN_vFilter(data.data(), out.data(), static_cast<U32>(len), L);
      EXPECT_EQ(out, ReferenceMedian(data, L)) << "length " << L << " over " << len;
    }
  }
}

TEST(Median, DegenerateInputs) {
  const U8 one[1] = {77};
  U8 out[1] = {0};
  U_MEDIAN_vFilter(one, out, 1, 9);
  EXPECT_EQ(out[0], 77);

  const U8 data[4] = {9, 1, 8, 2};
  U8 copy[4] = {};
  U_MEDIAN_vFilter(data, copy, 4, 0);  // no window: unfiltered
  EXPECT_EQ(std::vector<U8>(copy, copy + 4), std::vector<U8>(data, data + 4));

  U8 untouched[2] = {5, 5};
  U_MEDIAN_vFilter(data, untouched, 0, 3);
  EXPECT_EQ(untouched[0], 5);

  // A window far longer than the data is almost all edge samples: at the start
  // the first sample outweighs the last by three copies, at the end the reverse.
  U8 wide[4] = {};
  // With this L, L + 1 wraps to 0 in 32 bits, so the rank cannot be computed that way.
  U_MEDIAN_vFilter(data, wide, 4, 0xFFFFFFFFu);
  EXPECT_EQ(wide[0], 9);
  EXPECT_EQ(wide[3], 2);
}

}  // namespace
