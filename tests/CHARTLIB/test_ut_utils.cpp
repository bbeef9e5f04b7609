// The chart libraries' string and date helpers: their edge cases as tables,
// the date conversions against Python's calendar on random seconds, and two
// threads converting dates of leap and common years at once.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CHARTLIB/ut_utils.h"
#include "oracle_tool.h"

namespace {

TEST(UtStrings, CopyAppendAndCompareByTheEngineRules) {
  char buf[32];
  // The filler makes each byte written visible, so a write past the terminator fails the
  // comparison.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(ut_strncpy(buf, "abcdef", 3), buf);
  EXPECT_EQ(std::memcmp(buf, "abc\0x", 5), 0);  // 4 bytes written, nothing after the terminator
  std::memset(buf, 'x', sizeof buf);
  // A count beyond the source stops at its terminator. Unlike the standard strncpy, the rest is
  // not padded with zeros: the fourth byte is still 'x'.
  ut_strncpy(buf, "ab", 5);
  EXPECT_EQ(std::memcmp(buf, "ab\0x", 4), 0);
  std::memset(buf, 'x', sizeof buf);
  // A count of 0 writes nothing, not even a terminator.
  ut_strncpy(buf, "ab", 0);
  EXPECT_EQ(buf[0], 'x');
  // The calls from here on build on one buffer, so their order matters: each expected text
  // contains the ones before it.
  ut_strcpy(buf, "Port");
  EXPECT_EQ(ut_strlen(buf), 4);
  EXPECT_STREQ(ut_strcat(buf, " Royal"), "Port Royal");
  EXPECT_STREQ(ut_strncat(buf, "!!!", 2), "Port Royal!!");
  // A negative count appends nothing; taken as unsigned it would be a huge one.
  EXPECT_STREQ(ut_strncat(buf, "?", -1), "Port Royal!!");
  EXPECT_EQ(ut_strlen(""), 0);

  struct Case {
    const char *a, *b;
    int n;  // for ut_strnicmp
    int cmp, icmp, nicmp;
  };
  // The results are exact byte differences, not just signs. "Port" against "PORTLAND" without case
  // runs to the end of the shorter text and gives 0 - 'l', but within 4 characters they are equal.
  // Byte C4 is -60 as a signed char and E4 is -28, hence -32. '[' and '{' also lie 32 apart, like
  // a letter's two cases, and must not be folded together.
  const Case cases[] = {
      {"ABC", "abd", 3, 'A' - 'a', -1, -1},
      {"Port", "PORTLAND", 4, 'o' - 'O', -'l', 0},
      {"same", "same", 10, 0, 0, 0},
      {"", "a", 1, -'a', -'a', -'a'},
      {"a", "", 1, 'a', 'a', 'a'},
      {"\xC4", "a", 1, -60 - 'a', -60 - 'a', -60 - 'a'},  // bytes compare as signed
      {"\xC4", "\xE4", 1, -60 + 28, -60 + 28, -60 + 28},  // and only A-Z fold
      {"[", "{", 1, '[' - '{', '[' - '{', '[' - '{'},
      {"abc", "xyz", 0, 'a' - 'x', 'a' - 'x', 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ut_strcmp(c.a, c.b), c.cmp) << c.a << " " << c.b;
    EXPECT_EQ(ut_stricmp(c.a, c.b), c.icmp) << c.a << " " << c.b;
    EXPECT_EQ(ut_strnicmp(c.a, c.b, c.n), c.nicmp) << c.a << " " << c.b;
  }
}

// Only radix 10 writes a sign. Radix 2 and 16 show the 32-bit pattern, so -10 becomes fffffff6.
TEST(UtStrings, IntegersToTextInRadix2And10And16Only) {
  struct Case {
    SLONG value;
    SINT radix;
    const char *text;  // null: refused
  };
  const Case cases[] = {
      {-10, 10, "-10"},
      {-10, 16, "fffffff6"},
      {0, 10, "0"},
      {0, 2, "0"},
      {5, 2, "101"},
      {255, 16, "ff"},
      {-10, 8, nullptr},
      {7, 0, nullptr},
      {INT32_MIN, 10, "-2147483648"},
      {INT32_MIN, 2, "10000000000000000000000000000000"},
      {INT32_MAX, 10, "2147483647"},
  };
  for (const Case &c : cases) {
    // The longest text is 32 binary digits and the terminator, 33 bytes.
    char buf[40];
    std::memset(buf, 'x', sizeof buf);
    char *r = ut_itoa(c.value, buf, c.radix);
    if (c.text == nullptr) {
      EXPECT_EQ(r, nullptr) << c.value << " " << c.radix;
      // A refused radix leaves the caller's buffer as it was.
      EXPECT_EQ(buf[0], 'x');
    } else {
      EXPECT_EQ(r, buf);
      EXPECT_STREQ(buf, c.text) << c.value << " " << c.radix;
    }
  }
}

// The character after the percent sign is the padding, then come the least width and the number of
// decimals. The width never cuts: 99.996 rounds to 100.00 and takes 6 characters although 4 were
// asked for. Halves round away from zero for negative values too, so -2.25 gives -2.3.
TEST(UtSprintf, FixedPointNumbersRoundHalvesUpAndPadToTheWidth) {
  struct Case {
    const char *format;
    double value;
    const char *text;
    // The value returned, which counts any text before the number but not the terminator.
    SINT length;
  };
  const Case cases[] = {
      {"% 4.2f", 2.5, "2.50", 4},
      {"% 4.2f", 0.125, "0.13", 4},
      {"% 4.2f", 99.996, "100.00", 6},
      {"% 3.1f", -2.25, "-2.3", 4},
      {"% 6.2f", -1.5, " -1.50", 6},
      {"% 3.0f", 2.5, "  3", 3},
      {"%*5.1f", 1.04, "**1.0", 5},
      {"% 1.0f", 123456789012.0, "123456789012", 12},
      {"% 4.3f", 0.0004, "0.000", 5},
      {"% 4.3f", 0.0005, "0.001", 5},
      {"depth % 4.1fm", 12.34, "depth 12.3", 10},  // nothing after the conversion is copied
      {"% 9.9f", 1.5, "1.500000000", 11},
  };
  for (const Case &c : cases) {
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(ut_sprintf(buf, c.format, c.value), c.length) << c.format << " " << c.value;
    EXPECT_STREQ(buf, c.text) << c.format << " " << c.value;
  }
  // Malformed conversions and values beyond the formatter's ten groups give 0.
  for (const char *format : {"no conversion", "%", "% 4,2f", "% 4.xf", "% x.2f"}) {
    char buf[64];
    EXPECT_EQ(ut_sprintf(buf, format, 1.0), 0) << format;
  }
  char buf[64];
  EXPECT_EQ(ut_sprintf(buf, "% 4.2f", 1e40), 0);
  // NAN has no digits to print and is refused in the same way.
  EXPECT_EQ(ut_sprintf(buf, "% 4.2f", NAN), 0);
}

// A date is packed as the decimal number DDMMYY and a time as HHMMSS, so leading zeros vanish: 1
// January 1970 is 10170 and 1 January 2000 is 10100.
TEST(UtDates, PackedDatesTimesAndOffsetsAtTheirEdges) {
  // Both start at 1, so the expected time of 0 proves that it was written.
  UT_DATE date = 1;
  UT_TIME time = 1;
  EXPECT_EQ(ut_time2date(0, &date, &time, 0), UT_OK);
  EXPECT_EQ(date, 10170u);
  EXPECT_EQ(time, 0u);
  EXPECT_EQ(ut_time2date(946684800, &date, &time, 0), UT_OK);
  EXPECT_EQ(date, 10100u);
  // The last argument is an offset in seconds. One second before the year 2000 changes the day,
  // the month and the year at once.
  EXPECT_EQ(ut_time2date(946684800, &date, &time, -1), UT_OK);
  EXPECT_EQ(date, 311299u);
  EXPECT_EQ(time, 235959u);
  EXPECT_EQ(ut_time2date(-1, &date, &time, 0), UT_NEGATIVE_SECS);
  // The offset is applied before the sign is checked: 10 - 11 is negative. On the next line the
  // sum would pass INT32_MAX, and that gives the same status.
  EXPECT_EQ(ut_time2date(10, &date, &time, -11), UT_NEGATIVE_SECS);
  EXPECT_EQ(ut_time2date(INT32_MAX, &date, &time, 1), UT_NEGATIVE_SECS);

  // The base is subtracted from the result: one second after the epoch with a base of 100 gives
  // -99.
  struct ToSeconds {
    SLONG base;
    UT_DATE date;
    UT_TIME time;
    SLONG seconds;
    SINT status;
  };
  const ToSeconds toSeconds[] = {
      {0, 10170, 0, 0, UT_OK},
      {0, 290200, 120000, 951825600, UT_OK},  // 29 February 2000, noon
      {0, 10170, 250000, 90000, UT_OK},       // hours above 23 carry into the next day
      {100, 10170, 1, -99, UT_NO_SUCH_TIME},  // negative: stored all the same
      {0, 190138, 31407, INT32_MAX, UT_OK},   // 19 January 2038 03:14:07
  };
  for (const ToSeconds &c : toSeconds) {
    // A start value that no row expects, so the check of s also shows that the call stored
    // something.
    SLONG s = 12345;
    EXPECT_EQ(ut_date2time(c.base, c.date, c.time, &s), c.status) << c.date;
    EXPECT_EQ(s, c.seconds) << c.date;
  }
  SLONG s = 0;
  EXPECT_EQ(ut_date2time(0, 290201, 0, &s), UT_NO_SUCH_TIME);  // 29 February 2001
  EXPECT_EQ(ut_date2time(0, 310401, 0, &s), UT_NO_SUCH_TIME);  // 31 April

  // Each number is tested both as a date and as a time. 101 has day 0 and is no date, but it is
  // the time 00:01:01; 290200 is a leap day, but hour 29 is no time.
  struct Valid {
    U32 value;
    SINT date, time;  // 1 invalid
  };
  const Valid valid[] = {
      {290200, 0, 1}, {290204, 0, 1}, {290201, 1, 1}, {101, 1, 0},    {11301, 1, 0},
      {311300, 1, 1}, {311299, 0, 1}, {300299, 1, 1}, {236000, 1, 1}, {235960, 1, 1},
      {235959, 1, 0}, {0, 1, 0},      {10100, 0, 0},  {310199, 0, 1}, {316099, 1, 1},
  };
  for (const Valid &c : valid) {
    EXPECT_EQ(ut_dateisvalid(c.value), c.date) << c.value;
    EXPECT_EQ(ut_timeisvalid(c.value), c.time) << c.value;
  }
  // The sevens show that the two refused calls, one for the date and one for 60 minutes, leave the
  // date field alone.
  UT_DATETIME dt{7, 7};
  EXPECT_EQ(ut_mkdatetime(&dt, 290201, 120000), UT_INVALID);
  EXPECT_EQ(ut_mkdatetime(&dt, 290200, 126000), UT_INVALID);
  EXPECT_EQ(dt.Date, 7u);
  EXPECT_EQ(ut_mkdatetime(&dt, 290200, 123456), UT_OK);
  UT_DATE d = 0;
  UT_TIME t = 0;
  ut_getdate(dt, &d);
  ut_gettime(dt, &t);
  EXPECT_EQ(d, 290200u);
  EXPECT_EQ(t, 123456u);
  SINT parts[7];
  ut_gethour(t, &parts[0]);
  ut_getmin(t, &parts[1]);
  ut_getsec(t, &parts[2]);
  ut_getday(d, &parts[3]);
  ut_getmonth(d, &parts[4]);
  ut_getyear(d, &parts[5]);
  ut_getcompleteyear(d, &parts[6]);
  EXPECT_EQ(std::vector<SINT>(parts, parts + 7), (std::vector<SINT>{12, 34, 56, 29, 2, 0, 2000}));
  // Two-digit years from 70 on belong to the 1900s, those up to 69 to the 2000s.
  ut_getcompleteyear(311270, &parts[6]);
  EXPECT_EQ(parts[6], 1970);
  ut_getcompleteyear(311269, &parts[6]);
  EXPECT_EQ(parts[6], 2069);

  struct Offset {
    SLONG seconds;
    UT_TIMEOFS packed;
  };
  // Offsets are packed as HHMMSS with one sign for the whole: -5400 s is one and a half hours, so
  // -13000. The largest is 9999 hours, 59 minutes and 59 seconds.
  const Offset offsets[] = {
      {-5400, -13000}, {5400, 13000}, {0, 0}, {35999999, 99995959}, {-35999999, -99995959}, {59, 59}, {3661, 10101},
  };
  for (const Offset &c : offsets) {
    EXPECT_EQ(ut_secstotimeofs(c.seconds), c.packed) << c.seconds;
    EXPECT_EQ(ut_timeofstosecs(c.packed), c.seconds) << c.packed;
  }
  // One second more would need a fifth hour digit. The result is then 0, which a caller cannot
  // tell from a real offset of zero.
  EXPECT_EQ(ut_secstotimeofs(36000000), 0);
  EXPECT_EQ(ut_timeofstosecs(99995960), 0);
  EXPECT_EQ(ut_timeofstosecs(9999), 99 * 60 + 99);  // minutes and seconds are not held to 59
  EXPECT_EQ(ut_addtimeofs(99995959, 1), 0);
  EXPECT_EQ(ut_addtimeofs(13000, -13000), 0);
  // The sum is formed in seconds, not on the packed numbers: 59 min 59 s and 1 s are 3600 s,
  // packed as 10000.
  EXPECT_EQ(ut_addtimeofs(5959, 1), 10000);
  EXPECT_EQ(ut_addtimeofs(-13000, 3000), -10000);
  EXPECT_EQ(ut_addtimeofs(99995960, 0), 0);

  UT_TM tm{};
  EXPECT_EQ(ut_gmtime(-1, &tm), UT_NEGATIVE_SECS);
  SINT year = 0;
  EXPECT_EQ(ut_yearofuttimet(-5, &year), UT_NEGATIVE_SECS);
  EXPECT_EQ(ut_yearofuttimet(951825600, &year), UT_OK);
  EXPECT_EQ(year, 2000);
  ut_calcstime(100000, &tm);
  EXPECT_EQ(tm.tm_hour, 27);  // not reduced to one day
  EXPECT_EQ(tm.tm_min, 46);
  EXPECT_EQ(tm.tm_sec, 40);
  // The year counts from 1900, and days and months count from 0. January takes days 0 to 30, so
  // day 59 is the 29th day of February, or 1 March in a common year.
  ut_calcsdate(100, 59, &tm);  // 2000: day 59 is 29 February
  EXPECT_EQ(tm.tm_mon, 1);
  EXPECT_EQ(tm.tm_mday, 29);
  ut_calcsdate(101, 59, &tm);
  EXPECT_EQ(tm.tm_mon, 2);
  EXPECT_EQ(tm.tm_mday, 1);
  // 1900 and 2100 divide by 100 but not by 400, so they are common years, while 2000 is a leap
  // year.
  for (SINT y : {1900, 2100, 2001}) EXPECT_EQ(ut_yearisleap(y), 0) << y;
  for (SINT y : {2000, 2004, 1972}) EXPECT_EQ(ut_yearisleap(y), 1) << y;
}

// Python's calendar module as the oracle: for each second count the broken-down
// UTC time (year, month 1-12, day, hour, minute, second, day of the year 1-366)
// and calendar.timegm of it again.
const char kCalendar[] =
    "python3 -c 'import calendar, sys, time\n"
    "for line in sys.stdin:\n"
    "    t = time.gmtime(int(line))\n"
    "    print(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_yday,\n"
    "          calendar.timegm(t), int(calendar.isleap(t.tm_year)))\n'";

TEST(UtDates, ConversionsAgreeWithPythonsCalendarOnRandomSeconds) {
  // The fixed seed gives the same seconds in each run, so a failure can be repeated.
  std::mt19937 rng(20240229);
  std::uniform_int_distribution<SLONG> any(0, INT32_MAX);
  std::vector<SLONG> seconds;
  for (int i = 0; i < 10000; ++i) seconds.push_back(any(rng));
  // The edges: the first and the last second, and both sides of leap days.
  for (SLONG s : {0, INT32_MAX, 951782399, 951782400, 951868799, 951868800, 983404799, 983404800}) seconds.push_back(s);
  // One number goes on each line and one row comes back for it, so row i belongs to seconds[i].
  // The size check below guards that pairing before the loop indexes the rows.
  std::ostringstream input;
  for (SLONG s : seconds) input << s << "\n";
  const std::vector<std::vector<double>> rows = RunOracleTool(kCalendar, input.str());
  ASSERT_EQ(rows.size(), seconds.size());
  for (size_t i = 0; i < seconds.size(); ++i) {
    const std::vector<double> &r = rows[i];
    ASSERT_EQ(r.size(), 9u);
    const SLONG s = seconds[i];
    UT_TM tm{};
    ASSERT_EQ(ut_gmtime(s, &tm), UT_OK);
    // The structure counts years from 1900 and months and days of the year from 0, while the
    // oracle gives full years and counts from 1.
    EXPECT_EQ(tm.tm_year + 1900, r[0]) << s;
    EXPECT_EQ(tm.tm_mon + 1, r[1]) << s;
    EXPECT_EQ(tm.tm_mday, r[2]) << s;
    EXPECT_EQ(tm.tm_hour, r[3]) << s;
    EXPECT_EQ(tm.tm_min, r[4]) << s;
    EXPECT_EQ(tm.tm_sec, r[5]) << s;
    EXPECT_EQ(tm.tm_yday + 1, r[6]) << s;
    EXPECT_EQ(ut_yearisleap(tm.tm_year + 1900), r[8]) << s;
    // Starting at -1, which is never a valid result here, shows that the way back really stored a
    // value.
    SLONG back = -1;
    EXPECT_EQ(ut_tm2gmt(&back, &tm), UT_OK) << s;
    EXPECT_EQ(back, r[7]) << s;

    UT_DATE date = 0;
    UT_TIME time = 0;
    ASSERT_EQ(ut_time2date(s, &date, &time, 0), UT_OK);
    // The oracle's columns are packed by hand: day 29, month 2 and year 2000 give 290000 + 200 + 0
    // = 290200. The year is cast because % does not work on a double.
    EXPECT_EQ(date, static_cast<UT_DATE>(r[2] * 10000 + r[1] * 100 + static_cast<int>(r[0]) % 100)) << s;
    EXPECT_EQ(time, static_cast<UT_TIME>(r[3] * 10000 + r[4] * 100 + r[5])) << s;
    EXPECT_EQ(ut_dateisvalid(date), 0) << date;
    SLONG again = -1;
    EXPECT_EQ(ut_date2time(0, date, time, &again), UT_OK) << s;
    EXPECT_EQ(again, r[7]) << s;
  }
}

// Each thread repeats one conversion whose answer depends on the length of February or on the day
// after it, and counts the wrong answers.
TEST(UtDates, TwoThreadsConvertLeapAndCommonYearsAtOnce) {
  // 29 February 2000 exists, 29 February 2001 does not; with one shared
  // February the two threads would turn each other's answers.
  auto convert = [](UT_DATE date, SLONG expected, SINT status, int *wrong) {
    for (int i = 0; i < 3000; ++i) {
      SLONG s = 0;
      // The seconds are compared only when success is expected; for 29 February 2001 the status
      // alone counts.
      if (ut_date2time(0, date, 0, &s) != status || (status == UT_OK && s != expected)) ++*wrong;
      UT_DATE back = 0;
      UT_TIME time = 0;
      // This call also runs in the thread with the impossible date, to keep the load up, but its
      // result is not compared there.
      ut_time2date(expected, &back, &time, 0);
      if (status == UT_OK && back != date) ++*wrong;
    }
  };
  // Each thread has a counter of its own, so the counting itself shares no data.
  int wrong[3] = {};
  std::thread leap(convert, 290200, 951782400, UT_OK, &wrong[0]);
  std::thread common(convert, 290201, 0, UT_NO_SUCH_TIME, &wrong[1]);
  std::thread march(convert, 10301, 983404800, UT_OK, &wrong[2]);
  // The counters may be read only after the joins, which make the threads' writes visible here.
  leap.join();
  common.join();
  march.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
  EXPECT_EQ(wrong[2], 0);
}

}  // namespace
