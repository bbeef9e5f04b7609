// Value formatting: data-store values as value and unit texts in every unit
// system the settings allow, "---" for values that cannot be shown.
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "gfx_assets/g_fonts.h"
#include "database/h_database_text.h"
#include "info_fixture.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"

using namespace infotest;

// The navigation module's answers, as a test sets them.
static std::string g_waypointName = "HARBOUR";
static std::string g_activeText;
// strncpy writes no terminator when it cuts a name, so the last byte is set by hand. A limit of 0
// has to leave first, because nLimit - 1 would wrap to a huge length.
void T_NAV_vCopyWaypointName(U32 /*index*/, char *sName, U32 nLimit) {
  if (nLimit == 0) return;
  std::strncpy(sName, g_waypointName.c_str(), nLimit - 1);
  sName[nLimit - 1] = '\0';
}
// Hands over at most 12 characters and a terminator, so longer active texts are already cut here.
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 * /*pu8WayPtIcon*/, BOOLEAN /*bFinal*/) {
  std::snprintf(pacStr, 13, "%s", g_activeText.c_str());
}

namespace {

class InfoFormat : public InfoTest {
 protected:
  // The value and units texts of an item; "<none>" when it does not exist.
  std::pair<std::string, std::string> Strings(const char *id, DIGITS_FORMAT f = SMALL_TENTHS, S32 nMinWidth = 0,
                                              S32 nNameSize = 20) {
    // The marker text shows whether the formatter wrote anything. A width of 0 is taken to mean a
    // missing item, so an item whose text is empty cannot be tested through this helper.
    char value[20] = "untouched";
    const char *units = nullptr;
    BOOLEAN valid = TRUE;
    const S32 w =
        T_INFO_nInfoStrings(value, &units, &valid, nMinWidth, Id(id), std_16x17_font_def_ptr, std_11x14_font_def_ptr,
                            std_16x17_font_def_ptr, f, 0, nNameSize, nullptr, nullptr);
    if (w == 0) {
      EXPECT_FALSE(valid);
      EXPECT_STREQ(value, "untouched");
      return {"<none>", ""};
    }
    // Keeps an unset units pointer apart from an empty units text, which are different results.
    return {value, units != nullptr ? units : "<null>"};
  }
  static std::string UnitText(UNIT_TYPE u) { return H_DATABASE_pcUnitsString(u, 0); }
};

// ---- The direct formatters -------------------------------------------------------

TEST_F(InfoFormat, DepthTenthsUpToHundredInEveryDepthUnit) {
  // Values are metres. Tenths are dropped once the converted value would round to 100: 99.94 gives
  // "99.9" and 99.95 gives "100". Negative depths keep their tenths at any size, and inches come
  // out unconverted and whole. NaN and values too large to show become dashes.
  struct Case {
    double metres;
    UNIT_TYPE units;
    BOOLEAN noTenths;
    const char *expected;
  } cases[] = {
      {99.94, U_METRES, FALSE, "99.9"}, {99.95, U_METRES, FALSE, "100"},     {99.94, U_METRES, TRUE, "100"},
      {-3.4, U_METRES, FALSE, "-3.4"},  {-300.0, U_METRES, FALSE, "-300.0"}, {10.0, U_FEET, FALSE, "32.8"},
      {10.0, U_FEET, TRUE, "33"},       {100.0, U_FEET, FALSE, "328"},       {18.288037, U_FATHOMS, FALSE, "10.0"},
      {10.0, U_INCH, FALSE, "10"},      {1e30, U_METRES, FALSE, "---"},      {NAN, U_FEET, FALSE, "---"},
  };
  for (const Case &c : cases) {
    char s[20] = {};
    T_INFO_vFormatDepth(c.metres, c.units, s, c.noTenths);
    EXPECT_STREQ(s, c.expected) << c.metres << " m in unit " << c.units;
  }
}

// The number of decimals follows the size: 9990 m is "9.99" km, 9995 m is "10.0" and 99950 m is
// "100". Short distances switch to a smaller unit: 0.05 nautical miles are 92.6 m, shown as 93
// metres or 304 feet.
TEST_F(InfoFormat, DistanceDigitsBySizeAndShortDistancesChangeUnit) {
  struct Case {
    double metres;
    UNIT_TYPE units;
    const char *expected;
    UNIT_TYPE after;
  } cases[] = {
      {0.05 * 1852, U_NAUT_MILES_FT, "304", U_FEET},
      {0.05 * 1852, U_NAUT_MILES_M, "93", U_METRES},
      {500.0, U_KM, "500.00", U_METRES},
      {9990.0, U_KM, "9.99", U_KM},
      {9995.0, U_KM, "10.0", U_KM},
      {99950.0, U_KM, "100", U_KM},
      {0.05 * 1609.3472, U_STAT_MILES, "264", U_FEET},
      {-1852.0, U_NAUT_MILES_FT, "1.00", U_NAUT_MILES_FT},  // a cross-track error loses its sign
      {1e30, U_KM, "---", U_KM},
  };
  for (const Case &c : cases) {
    char s[20] = {};
    // A copy, because the formatter writes the unit it really used back through the pointer.
    UNIT_TYPE u = c.units;
    T_INFO_vFormatDistance(c.metres, &u, s);
    EXPECT_STREQ(s, c.expected) << c.metres << " m in unit " << c.units;
    EXPECT_EQ(u, c.after) << c.metres << " m in unit " << c.units;
  }
}

TEST_F(InfoFormat, TimeAndDateInEveryFormatFromTheZoneSetting) {
  // The process's time zone must not matter: the unit's zone is 'SLTZ'.
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  // Taking off the remainder of the division by 86400 goes back to the start of the day, here by
  // 80000 seconds.
  const time_t midnight = 1'700'000'000 - (1'700'000'000 % 86400);  // 2023-11-14 00:00:00 UTC
  const time_t t1305 = midnight + 13 * 3600 + 5 * 60 + 9;
  const time_t t0030 = midnight + 30 * 60;
  PutS32("SLTZ", 0);
  PutU32("SDST", 0);
  // The 12-hour rows cover the two special hours: half past midnight is 12:30 AM and an hour
  // before 13:05 is 12:05 PM. In the 24-hour format the request for AM or PM has no effect.
  struct Case {
    time_t t;
    U32 timeFormat;
    BOOLEAN seconds, ampm;
    U32 dateFormat;
    const char *time, *date;
  } cases[] = {
      {t1305, F_12HOUR, FALSE, TRUE, F_MMDDYY, "1:05 PM", "11/14/23"},
      {t1305, F_12HOUR, TRUE, FALSE, F_DDMMYY, "1:05:09", "14.11.23"},
      {t0030, F_12HOUR, FALSE, TRUE, F_YYMMDD, "12:30 AM", "23.11.14"},
      {t1305, F_24HOUR, TRUE, TRUE, F_MMDDYY, "13:05:09", "11/14/23"},
      {t1305, F_24HOUR, FALSE, TRUE, F_MMDDYY, "13:05", "11/14/23"},
      {t1305 - 3600, F_12HOUR, FALSE, TRUE, F_MMDDYY, "12:05 PM", "11/14/23"},
  };
  for (const Case &c : cases) {
    PutU32("SITF", c.timeFormat);
    PutU32("SIDF", c.dateFormat);
    // Both buffers start with "x", so a text that was never written cannot pass.
    char time[20] = "x", date[20] = "x";
    T_INFO_vFormatTimeAscii(c.t, c.seconds, c.ampm, time, date, nullptr);
    EXPECT_STREQ(time, c.time);
    EXPECT_STREQ(date, c.date);
  }
  // Zone and daylight saving: UTC-5 with summer time is UTC-4.
  PutS32("SLTZ", -300);
  PutU32("SDST", 1);
  PutU32("SITF", F_24HOUR);
  char time[20] = {}, date[20] = {};
  T_INFO_vFormatTime(t1305, FALSE, FALSE, time, date, nullptr);
  EXPECT_STREQ(time, "09:05");
  // The environment belongs to the whole process, so the zone is removed again before other tests
  // run.
  unsetenv("TZ");
  tzset();
}

TEST_F(InfoFormat, NoTimeGivesEmptyTextsAndMissingFormatsGiveDashes) {
  char time[20] = "x", date[20] = "x";
  // Set to 7 so that the FALSE expected below can only have been written by the call.
  BOOLEAN blink = 7;
  // A time of 0 means that there is no time, which gives empty texts and not the dashes used for a
  // missing format setting.
  T_INFO_vFormatTimeAscii(0, TRUE, TRUE, time, date, &blink);
  EXPECT_STREQ(time, "");
  EXPECT_STREQ(date, "");
  EXPECT_EQ(blink, FALSE);                                                  // the blink phase at start
  T_INFO_vFormatTimeAscii(1'700'000'000, TRUE, TRUE, time, date, nullptr);  // no 'SITF', no 'SIDF'
  EXPECT_STREQ(time, "---");
  EXPECT_STREQ(date, "---");
  T_INFO_vFormatTimeAscii(1'700'000'000, TRUE, TRUE, nullptr, nullptr, nullptr);  // nothing asked, nothing written
}

TEST_F(InfoFormat, SplitTenths) {
  char source[] = "12.3";
  char integer[20] = {};
  // A pointer that is not null, so each call has to set it. It is only compared or replaced here
  // and never followed.
  char *tenths = reinterpret_cast<char *>(1);
  // The last argument decides whether the point stays with the integer part: "12" without it,
  // "12." with it. The same source is split twice, so the first call must leave it whole.
  EXPECT_TRUE(T_INFO_pSplitTenths(source, integer, &tenths, FALSE));
  EXPECT_STREQ(integer, "12");
  EXPECT_STREQ(tenths, "3");
  EXPECT_TRUE(T_INFO_pSplitTenths(source, integer, &tenths, TRUE));
  EXPECT_STREQ(integer, "12.");
  char whole[] = "12";
  // Without a point there is nothing to split: the whole text goes to the integer part and the
  // tenths pointer becomes null.
  EXPECT_FALSE(T_INFO_pSplitTenths(whole, integer, &tenths, TRUE));
  EXPECT_EQ(tenths, nullptr);
  EXPECT_STREQ(integer, "12");
  // Both outputs are required, and the call fails if either one is null.
  EXPECT_FALSE(T_INFO_pSplitTenths(source, nullptr, &tenths, TRUE));
  EXPECT_FALSE(T_INFO_pSplitTenths(source, integer, nullptr, TRUE));
  // The 24 digits before the point do not fit the 20 bytes of the integer buffer, so dashes are
  // written and not a shortened number, which would be wrong but look right.
  char tooLong[] = "123456789012345678901234.5";
  EXPECT_FALSE(T_INFO_pSplitTenths(tooLong, integer, &tenths, TRUE));
  EXPECT_STREQ(integer, "---");
}

// ---- The general formatter, by data type and unit system ----------------------------

struct ItemCase {
  const char *name;
  DATA_TYPE type;
  float fValue;  // for float types
  U32 u32Value;  // for the others
  // Null for types whose display does not depend on a unit setting. In that case the unit in the
  // next field is ignored.
  const char *unitSetting;
  U32 unit;
  DIGITS_FORMAT format;
  const char *value;
  UNIT_TYPE shownUnit;  // U_NONE: no units text
};

// Combines the fixture, for its data store and helpers, with the parameter interface, so every row
// of kItemCases runs as a test with a fresh store.
class InfoItemFormat : public InfoFormat, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(InfoItemFormat, ValueAndUnits) {
  const ItemCase &c = GetParam();
  if (c.unitSetting != nullptr) PutU32(c.unitSetting, c.unit);
  // The store has separate calls for float and integer items, so the type of the row decides which
  // value field is used.
  if (H_DATABASE_DataType(c.type) == DF_FLOAT) {
    PutFloat("IXXX", c.fValue, c.type);
  } else {
    PutU32("IXXX", c.u32Value, c.type);
  }
  const auto [value, units] = Strings("IXXX", c.format);
  EXPECT_EQ(value, c.value);
  // For U_NONE the units must be an empty string. A null pointer would come back as "<null>" and
  // fail.
  EXPECT_EQ(units, c.shownUnit == U_NONE ? std::string() : UnitText(c.shownUnit));
}

// Some rows sit on an edge. Heading 359.6 rounds to 360 and must show as 000, and -10 becomes 350.
// Times below 3600 seconds are minutes and seconds, from there on hours and minutes, so 3599 is
// "59:59" and 3600 is "1:00". Fixed point has 16 fraction bits: 98304 / 65536 = 1.5. Near ten,
// 9.96 is "10" in knots but "10.0" in miles per hour. A magnetic heading without a variation gives
// dashes and no unit.
const ItemCase kItemCases[] = {
    {"Unknown", D_UNKNOWN, 0, 42, nullptr, 0, SMALL_TENTHS, "42", U_NONE},
    {"Celsius", D_TEMPERATURE, 21.54f, 0, "SUTE", U_CELSIUS, SMALL_TENTHS, "21.5", U_CELSIUS},
    {"Fahrenheit", D_TEMPERATURE, 21.5f, 0, "SUTE", U_FAHRENHEIT, SMALL_TENTHS, "70.7", U_FAHRENHEIT},
    {"CelsiusNoTenths", D_TEMPERATURE, 21.54f, 0, "SUTE", U_CELSIUS, NO_TENTHS, "22", U_CELSIUS},
    {"TemperatureNaN", D_TEMPERATURE, NAN, 0, "SUTE", U_CELSIUS, SMALL_TENTHS, "---", U_CELSIUS},
    {"KnotsNearTen", D_SPEED, 9.96f * 0.5144456f, 0, "SUSP", U_KNOTS, SMALL_TENTHS, "10", U_KNOTS},
    {"KnotsBelow", D_SPEED, 9.9f * 0.5144456f, 0, "SUSP", U_KNOTS, SMALL_TENTHS, "9.9", U_KNOTS},
    {"MphNearTen", D_SPEED, 9.96f * 0.44704f, 0, "SUSP", U_MPH, SMALL_TENTHS, "10.0", U_MPH},
    {"MphNearHundred", D_SPEED, 99.96f * 0.44704f, 0, "SUSP", U_MPH, SMALL_TENTHS, "100", U_MPH},
    {"KphNoTenths", D_SPEED, 2.0f, 0, "SUSP", U_KPH, NO_TENTHS, "7", U_KPH},
    {"NauticalToFeet", D_DISTANCE, 92.6f, 0, "SUDS", U_NAUT_MILES_FT, SMALL_TENTHS, "304", U_FEET},
    {"NauticalMiles", D_DISTANCE, 18520.0f, 0, "SUDS", U_NAUT_MILES_M, SMALL_TENTHS, "10.0", U_NAUT_MILES_M},
    {"KmToMetres", D_DISTANCE, 500.0f, 0, "SUDS", U_KM, SMALL_TENTHS, "500.00", U_METRES},
    {"StatuteMiles", D_DISTANCE, 16093.472f, 0, "SUDS", U_STAT_MILES, SMALL_TENTHS, "10.0", U_STAT_MILES},
    {"HeadingTrueWraps", D_HEADING, 359.6f, 0, "SUHD", U_DEG_TRUE, SMALL_TENTHS, "000", U_DEG_TRUE},
    {"HeadingTrue", D_HEADING, 7.0f, 0, "SUHD", U_DEG_TRUE, SMALL_TENTHS, "007", U_DEG_TRUE},
    {"HeadingNegative", D_HEADING, -10.0f, 0, "SUHD", U_DEG_TRUE, SMALL_TENTHS, "350", U_DEG_TRUE},
    {"HeadingMagneticNoVariation", D_HEADING, 5.0f, 0, "SUHD", U_DEG_MAGNETIC, SMALL_TENTHS, "---", U_NONE},
    {"DepthMetres", D_DEPTH, 99.94f, 0, "YUDP", U_METRES, SMALL_TENTHS, "99.9", U_METRES},
    {"DepthMetresNoTenths", D_DEPTH, 99.94f, 0, "YUDP", U_METRES, NO_TENTHS, "100", U_METRES},
    {"DepthFeet", D_DEPTH, 10.0f, 0, "YUDP", U_FEET, SMALL_TENTHS, "32.8", U_FEET},
    {"DepthFathoms", D_DEPTH, 182.88037f, 0, "YUDP", U_FATHOMS, LARGE_TENTHS, "100", U_FATHOMS},
    {"TimeMinutes", D_TIME, 0, 3599, nullptr, 0, SMALL_TENTHS, "59:59", U_NONE},
    {"TimeHours", D_TIME, 0, 3600, nullptr, 0, SMALL_TENTHS, "1:00", U_NONE},
    {"TimeNegative", D_TIME, 0, static_cast<U32>(-5), nullptr, 0, SMALL_TENTHS, "---", U_NONE},
    {"TimeLargest", D_TIME, 0, 0x7FFFFFFF, nullptr, 0, SMALL_TENTHS, "596523:14", U_NONE},
    {"LongTime", D_LONG_TIME, 0, 3725, nullptr, 0, SMALL_TENTHS, "01:02:05", U_NONE},
    {"LongTimeNegative", D_LONG_TIME, 0, static_cast<U32>(-1), nullptr, 0, SMALL_TENTHS, "---", U_NONE},
    {"Hectopascals", D_PRESSURE, 1013.25f, 0, "SUPR", U_HECTOPASCALS, SMALL_TENTHS, "1013", U_HECTOPASCALS},
    {"InchesHg", D_PRESSURE, 1013.25f, 0, "SUPR", U_INCHESHG, SMALL_TENTHS, "29.9", U_INCHESHG},
    {"InchesHgNoTenths", D_PRESSURE, 1013.25f, 0, "SUPR", U_INCHESHG, NO_TENTHS, "30", U_INCHESHG},
    {"PressureHuge", D_PRESSURE, 1e30f, 0, "SUPR", U_MILLIBAR, SMALL_TENTHS, "---", U_MILLIBAR},
    {"Voltage", D_VOLTAGE, 12.64f, 0, nullptr, 0, SMALL_TENTHS, "12.6", U_VOLTS},
    {"LatitudeWithoutFormat", D_POSITION_LAT, 45.5f, 0, nullptr, 0, SMALL_TENTHS, "---", U_NONE},
    {"Float", D_FLOAT, 3.14159f, 0, nullptr, 0, SMALL_TENTHS, "3.14", U_NONE},
    {"FloatHuge", D_FLOAT, 3e38f, 0, nullptr, 0, SMALL_TENTHS, "---", U_NONE},
    {"Signed", D_SIGNED32, 0, static_cast<U32>(-42), nullptr, 0, SMALL_TENTHS, "-42", U_NONE},
    {"FixedPoint", D_FIXED_POINT, 0, 98304, nullptr, 0, SMALL_TENTHS, "1.50", U_NONE},
    {"FixedPointNegative", D_FIXED_POINT, 0, static_cast<U32>(-98304), nullptr, 0, SMALL_TENTHS, "-1.50", U_NONE},
    {"ElevationAngle", D_ELEVATION_ANGLE, 0, 45, nullptr, 0, SMALL_TENTHS, "45", U_DEG_GEOMETRIC},
    {"OtherType", D_PERCENT, 0, 0x1234, nullptr, 0, SMALL_TENTHS, "00001234", U_NONE},
};

// The name field becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(InfoTypes, InfoItemFormat, ::testing::ValuesIn(kItemCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InfoFormat, MagneticHeadingAppliesTheVariation) {
  PutU32("SUHD", U_DEG_MAGNETIC);
  // The variation is subtracted: 5 - 10 = -5, which is brought back into the circle as 355.
  PutFloat("IMGV", 10.0f, D_FLOAT);
  PutFloat("IHDG", 5.0f, D_HEADING);
  EXPECT_EQ(Strings("IHDG"), std::make_pair(std::string("355"), UnitText(U_DEG_MAGNETIC)));
}

TEST_F(InfoFormat, PositionInTheChosenFormat) {
  PutU32("SIPF", F_DD_MM_MMM);
  PutFloat("ICTD", -45.5f, D_POSITION_LAT);
  PutFloat("ICND", 8.25f, D_POSITION_LON);
  // The literals are split after \xBA because the digits that follow would otherwise be read as
  // part of the hex escape. South comes from the minus sign, and 0.5 of a degree is 30 minutes.
  EXPECT_EQ(Strings("ICTD").first,
            "S 45\xBA"
            "30.000'");
  // Longitude is padded to three digits of degrees, while the latitude above has two. 0.25 of a
  // degree is 15 minutes.
  EXPECT_EQ(Strings("ICND").first,
            "E 008\xBA"
            "15.000'");
}

TEST_F(InfoFormat, MissingItemWritesNothing) {
  EXPECT_EQ(Strings("INON").first, "<none>");
  char value[20] = "keep";
  BOOLEAN valid = TRUE;
  // The units pointer may be null. For a missing item only the valid flag is written, and the
  // value buffer keeps its old text.
  EXPECT_EQ(T_INFO_nInfoStrings(value, nullptr, &valid, 0, Id("INON"), std_16x17_font_def_ptr, std_11x14_font_def_ptr,
                                std_16x17_font_def_ptr, DONT_FORCE, 0, 20, nullptr, nullptr),
            0);
  EXPECT_FALSE(valid);
  EXPECT_STREQ(value, "keep");
}

TEST_F(InfoFormat, ExpiredItemIsFormattedButInvalid) {
  static time_t now = 1'000'000;
  H_DATABASE_vSetClock([] { return now; });
  // Stored with a timeout of 4 seconds. After the clock moves on by 10 the text is still produced,
  // and only the valid flag tells that it is stale.
  H_DATABASE_bUpdateEverythingFloat(Id("IDEP"), 12.3f, P_NORMAL, D_DEPTH, nullptr, 4);
  PutU32("YUDP", U_METRES);
  now += 10;
  char value[20] = {};
  const char *units = nullptr;
  BOOLEAN valid = TRUE;
  EXPECT_GT(T_INFO_nInfoStrings(value, &units, &valid, 0, Id("IDEP"), std_16x17_font_def_ptr, std_11x14_font_def_ptr,
                                std_16x17_font_def_ptr, SMALL_TENTHS, 0, 20, nullptr, nullptr),
            0);
  EXPECT_FALSE(valid);
  EXPECT_STREQ(value, "12.3");
}

TEST_F(InfoFormat, DestinationShowsTheActiveTextCutToFifteen) {
  PutU32("IDWP", 3, D_WAYPOINT);
  g_activeText = "ABCDEFGHIJKLMNOPQRS";
  // The 12 characters are what the T_NAV_INFOBOX_vGetKorvelActiveStr defined above lets through.
  EXPECT_EQ(Strings("IDWP"), std::make_pair(std::string("ABCDEFGHIJKL"), std::string()));
  // Nothing to navigate to: an empty text, 0 pixels wide.
  g_activeText = "";
  // Called directly because Strings would take the width of 0 for a missing item. Here the valid
  // flag tells the two apart: it must become TRUE, and the value must be overwritten with an empty
  // text.
  char value[20] = "x";
  BOOLEAN valid = FALSE;
  EXPECT_EQ(T_INFO_nInfoStrings(value, nullptr, &valid, 0, Id("IDWP"), std_16x17_font_def_ptr, std_11x14_font_def_ptr,
                                std_16x17_font_def_ptr, SMALL_TENTHS, 0, 20, nullptr, nullptr),
            0);
  EXPECT_TRUE(valid);
  EXPECT_STREQ(value, "");
}

TEST_F(InfoFormat, WaypointNamesAreCutByWidthAndLength) {
  PutU32("IWPT", 5, D_WAYPOINT);
  g_waypointName = "HARBOUR";
  const BYTE har[] = "HAR";
  // The exact width of the first three letters, so the limits below sit right at the edge of what
  // fits.
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, har));
  EXPECT_EQ(Strings("IWPT", SMALL_TENTHS, 0).first, "HARBOUR");  // no width limit
  EXPECT_EQ(Strings("IWPT", SMALL_TENTHS, 1).first, "HARBOUR");  // a limit of 1 pixel is none either
  EXPECT_EQ(Strings("IWPT", SMALL_TENTHS, w).first, "HAR");
  // One more pixel is not enough for another letter, so the cut still falls after "HAR".
  EXPECT_EQ(Strings("IWPT", SMALL_TENTHS, w + 1).first, "HAR");
  // The name size counts the terminator, so 4 leaves room for three characters.
  EXPECT_EQ(Strings("IWPT", SMALL_TENTHS, 0, 4).first, "HAR");
  g_waypointName = "A_VERY_LONG_WAYPOINT_NAME";
  // A size of 200 is more than the 20-byte value buffer holds. The name stops at 19 characters, so
  // the formatter keeps a limit of its own.
  EXPECT_EQ(Strings("IWPT", SMALL_TENTHS, 0, 200).first, "A_VERY_LONG_WAYPOIN");
}

TEST_F(InfoFormat, WidthsAccountForSmallTenths) {
  PutU32("YUDP", U_METRES);
  PutFloat("IDEP", 12.3f, D_DEPTH);
  const BYTE whole[] = "12.", rest[] = "3", all[] = "12.3";
  const S32 big = static_cast<S32>(G_STRING_u32GetWidth(f34x62_font_def_ptr, whole));
  const S32 small = static_cast<S32>(G_STRING_u32GetWidth(f18x32_font_def_ptr, rest));
  const S32 units = static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>("m")));
  char value[20];
  const char *u = nullptr;
  S32 vw = 0, uw = 0;
  // With small tenths the value's width is "12." in the big font plus "3" in the small one. The
  // result adds the units, and the two parts come back separately through the last pointers.
  EXPECT_EQ(T_INFO_nInfoStrings(value, &u, nullptr, 0, Id("IDEP"), f34x62_font_def_ptr, std_16x17_font_def_ptr,
                                f18x32_font_def_ptr, SMALL_TENTHS, 0, 20, &vw, &uw),
            big + small + units);
  EXPECT_EQ(vw, big + small);
  EXPECT_EQ(uw, units);
  // Large tenths measure the whole text in the big font and leave the third font unused. The
  // pointer for the units' width may be null.
  EXPECT_EQ(T_INFO_nInfoStrings(value, &u, nullptr, 0, Id("IDEP"), f34x62_font_def_ptr, std_16x17_font_def_ptr,
                                f18x32_font_def_ptr, LARGE_TENTHS, 0, 20, &vw, nullptr),
            static_cast<S32>(G_STRING_u32GetWidth(f34x62_font_def_ptr, all)) + units);
}

TEST_F(InfoFormat, RemoteDataKeepsShortWaypointNames) {
  PutU32("IWPT", 5, D_WAYPOINT);
  g_waypointName = "HARBOUR";
  char value[20] = {}, units[21] = "x";
  BOOLEAN valid = FALSE;
  // Waypoint names are cut to three characters on this path, the same result as a name size of 4
  // above. A waypoint has no unit, so the "x" in the units buffer is replaced by an empty text.
  T_INFO_vGetData(Id("IWPT"), &valid, value, units, std_16x17_font_def_ptr, std_11x14_font_def_ptr, 0);
  EXPECT_TRUE(valid);
  EXPECT_STREQ(value, "HAR");
  EXPECT_STREQ(units, "");
  // The valid flag is still TRUE from the call before, so FALSE shows that it was written. A
  // missing item gets two spaces as units, not an empty text.
  T_INFO_vGetData(Id("INON"), &valid, value, units, std_16x17_font_def_ptr, std_11x14_font_def_ptr, 0);
  EXPECT_FALSE(valid);
  EXPECT_STREQ(units, "  ");
  PutU32("SUTE", U_CELSIUS);
  PutFloat("ITMP", 18.0f, D_TEMPERATURE);
  // An ordinary value passes uncut, and the units are copied into the caller's buffer and not
  // returned as a pointer.
  T_INFO_vGetData(Id("ITMP"), &valid, value, units, std_16x17_font_def_ptr, std_11x14_font_def_ptr, 0);
  EXPECT_STREQ(value, "18.0");
  EXPECT_EQ(std::string(units), UnitText(U_CELSIUS));
}

}  // namespace
