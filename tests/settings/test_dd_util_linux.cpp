// The low-level copy and the base-36 digit conversions.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Platform/dd_util_linux.h"

// Four different bytes show where each one goes, and swapping twice must give the value back.
TEST(DdUtil, EndianSwapReversesTheBytes) {
  EXPECT_EQ(DD_UTIL_EndianSwap(0x11223344u), 0x44332211u);
  EXPECT_EQ(DD_UTIL_EndianSwap(0x000000FFu), 0xFF000000u);
  EXPECT_EQ(DD_UTIL_EndianSwap(DD_UTIL_EndianSwap(0xDEADBEEFu)), 0xDEADBEEFu);
}

// Every length of the edge list at every source and destination alignment
// gives the bytes of a plain copy, and touches nothing outside the target.
TEST(DdUtil, MemcpyMatchesAPlainCopyAtEveryAlignment) {
  // Most lengths sit just below, at and just above 16, 32, 64 and 320, where a copy done in blocks
  // would change over to its tail.
  constexpr int kLengths[] = {0, 1, 2, 3, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 319, 320, 321, 1000};
  alignas(64) std::array<unsigned char, 1200> src{};
  // The factor 7 is odd, so the pattern repeats only after 256 bytes and a copy from a slightly
  // wrong offset shows up.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i * 7 + 3);
  for (int len : kLengths) {
    for (int so = 0; so < 16; ++so) {
      for (int doff = 0; doff < 16; ++doff) {
        alignas(64) std::array<unsigned char, 1200> dst;
        // Refilled for each case, so that a stray write shows as a byte other than 0xA5. The
        // largest case ends at 15 + 1000 = 1015, which leaves 185 guard bytes behind it.
        dst.fill(0xA5);
        void *r = DD_UTIL_Memcpy(dst.data() + doff, src.data() + so, len);
        ASSERT_EQ(r, dst.data() + doff);
        ASSERT_EQ(std::memcmp(dst.data() + doff, src.data() + so, static_cast<size_t>(len)), 0)
            << "len " << len << " src+" << so << " dst+" << doff;
        for (int i = 0; i < doff; ++i) ASSERT_EQ(dst[static_cast<size_t>(i)], 0xA5);
        for (size_t i = static_cast<size_t>(doff + len); i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xA5);
      }
    }
  }
}

// Taken as unsigned, -5 would be a huge length; the call must still return the destination.
TEST(DdUtil, MemcpyOfANegativeCountCopiesNothing) {
  unsigned char dst[4] = {1, 2, 3, 4};
  const unsigned char src[4] = {9, 9, 9, 9};
  EXPECT_EQ(DD_UTIL_Memcpy(dst, src, -5), dst);
  EXPECT_EQ(dst[0], 1);
}

TEST(DdUtil, CapNumericDigitsBothWays) {
  struct Case {
    unsigned char c;
    U32 v;
  };
  // Bit 7 is ignored: 0xDA becomes 0x5A, 'Z', giving 35. Characters that are no digit give 0, just
  // as '0' does, so the result cannot tell them apart.
  constexpr Case kCases[] = {{'0', 0}, {'9', 9},  {'A', 10}, {'Z', 35}, {'a', 0}, {0xB5, 5} /* '5' with bit 7 set */,
                             {'-', 0}, {0x00, 0}, {0xDA, 35}};
  for (const Case &c : kCases) EXPECT_EQ(DD_UTIL_XlatCapNumeric(c.c), c.v) << int(c.c);
  for (U32 v = 0; v < 36; ++v) EXPECT_EQ(DD_UTIL_XlatCapNumeric(DD_UTIL_FormCapNumeric(v)), v);
  EXPECT_EQ(DD_UTIL_FormCapNumeric(35), 'Z');
  EXPECT_EQ(DD_UTIL_FormCapNumeric(9), '9');
  EXPECT_EQ(DD_UTIL_FormCapNumeric(10), 'A');
}
