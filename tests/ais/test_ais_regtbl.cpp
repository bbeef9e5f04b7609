// The country of an MMSI from its first three decimal digits, and the two
// number helpers it is made of.
#include "ais/ais_exe.h"
#include <gtest/gtest.h>

// The table's expectations fix the edges: 2011 gives the same country as 201, while 99, with fewer
// than three digits, and the negative number both give "UnKnown". 1000 has the prefix 100, which
// has no country.
TEST(AisCountries, LookUp) {
  struct Case {
    long mmsi;
    const char *country;
  } cases[] = {
      {211234567, "Germany"}, {366999999, "USA"},    {477000001, "Hongkong"}, {970123456, "UnKnown"},
      {111232511, "UnKnown"}, {99, "UnKnown"},       {0, "UnKnown"},          {-211234567, "UnKnown"},
      {208000000, "Vatican"}, {209000000, "Cyprus"}, {210000000, "Cyprus"},   {775123456, "Venezuela"},
      {201, "Albania"},       {2011, "Albania"},     {1000, "UnKnown"},       {244660000, "Netherlands"},
  };
  for (const Case &c : cases) EXPECT_STREQ(GetRegInfoFromMMSI(c.mmsi), c.country) << c.mmsi;
}

TEST(AisCountries, NumberHelpers) {
  unsigned char out[72];
  struct Case {
    long value;
    int base;
    const char *text;
  } cases[] = {{0, 10, "0"}, {-10, 10, "-10"}, {255, 16, "ff"}, {5, 2, "101"}, {211234567, 10, "211234567"}};
  for (const Case &c : cases) {
    // ASSERT stops the test here, so the next line cannot compare text left by the previous case.
    ASSERT_NE(ut_ltoa(c.value, out, c.base), nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(out), c.text);
  }
  // The marker shows that the refused base 8 returns null without writing to the buffer.
  out[0] = 'x';
  EXPECT_EQ(ut_ltoa(10, out, 8), nullptr);
  EXPECT_EQ(out[0], 'x');
  // "-+4" shows that both signs may stand together, "1a" that a trailing letter makes the whole
  // result 0 and not 1, and the last case that a too large number stops at 0x7FFFFFFF.
  struct Number {
    const char *text;
    int value;
  } numbers[] = {{"12", 12}, {"-7", -7}, {"+3", 3}, {"-+4", -4}, {"1a", 0}, {"", 0}, {"99999999999", 0x7FFFFFFF}};
  for (const Number &n : numbers)
    EXPECT_EQ(ut_atoi(reinterpret_cast<const unsigned char *>(n.text)), n.value) << n.text;
}
