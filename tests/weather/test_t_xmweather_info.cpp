// The weather information page: advisory names, a city's report and
// forecast, a grid point's weather, the 43-character line, and the page
// written into the cursor information page with its forecast icons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icondata.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info_weather.h"
#include "neighbour_mailboxes.h"
#include "t_nav_info_private.h"
#include "t_xmweather_info_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"
#include "weather/t_xmweather.h"

namespace {

// The degree sign is the unit font's code 0xBA.
struct CityRecord {
  // The current report lies in bytes 3 to 9, followed by six forecast periods of three bytes from
  // byte 10. Left zeroed, the record counts as a city without data.
  U8 b[XMWEATHER_CITY_RECORD] = {};
};

// A forecast period's three bytes.
struct Period {
  // Raw codes, not texts: speed counts steps of 5 mph with 15 for no data, prob and sky pick their
  // texts, and kind picks the icon.
  U8 temp, prob, kind, sky, speed, dir;
  bool storm;
};

// Packs period p, 0 to 5, in the order day 1, night 1, day 2 and so on. Values are not masked, so
// they must fit: prob, sky and dir up to 7, kind up to 3, speed up to 15. Day 1 below, {80, 4, 0,
// 1, 2, 0, true}, becomes 80, 0x24, 0x82.
void SetPeriod(CityRecord &r, int p, const Period &f) {
  r.b[10 + 3 * p] = f.temp;
  r.b[11 + 3 * p] = static_cast<U8>(f.prob | (f.kind << 3) | (f.sky << 5));
  r.b[12 + 3 * p] = static_cast<U8>(f.speed | (f.dir << 4) | (f.storm ? 0x80 : 0));
}

// The default advisory 0x8000 has code 0x80 in its high byte, which reads None. The position is
// north and west, hence the N and W at the end of the pages.
MSG_XMWEATHER_INFO_RESPONSE Message(XMWEATHER_DATA_ACTION_SELECTION eAction, U16 u16City = XMWEATHER_NO_CITY,
                                    U16 u16Current = 0, U16 u16Advisory = 0x8000, BOOLEAN bValid = TRUE) {
  MSG_XMWEATHER_INFO_RESPONSE m{};
  m.eAction = eAction;
  m.pos = POSITION{32.44, -99.69};
  m.bValidData = bValid;
  m.u16CurrentData = u16Current;
  m.u16AdvisoryData = u16Advisory;
  m.u16CityPlaceID = u16City;
  return m;
}

struct Built {
  XM_WEATHER_FORMAT_STRUCT page{};
  // Stays nullptr when no page is built, which OtherActionsBuildNothing relies on.
  XMWEATHER_TEXT title = nullptr;
  std::vector<std::string> lines;
};

Built Build(const MSG_XMWEATHER_INFO_RESPONSE &m, const CityRecord &r = {}) {
  Built out;
  T_XMWEATHER_vBuildInfoPage(&m, r.b, &out.page, &out.title);
  for (U32 i = 0; i < out.page.u32LineCount; ++i) out.lines.emplace_back(out.page.sWeatherInfo[i]);
  return out;
}

// The lines with the two position lines at the end reduced to their labels
// and hemispheres (their number format is the position formatter's).
std::vector<std::string> Shown(const Built &b) {
  std::vector<std::string> v = b.lines;
  // Cuts two characters after the colon: in "Latitude: N" the colon is at 8, so 11 characters
  // stay.
  for (auto &s : v)
    if (s.rfind("Latitude: ", 0) == 0 || s.rfind("Longitude: ", 0) == 0) s = s.substr(0, s.find(':') + 3);
  return v;
}

class WeatherInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
  }
};

// Between them the periods cover storm and no storm, the four kinds of precipitation, a chance of
// 0 and the codes for no data. Byte 9 is 3 | 12 << 4 = 0xC3, with the sky in the low bits and the
// weather in the high four.
CityRecord FullCity() {
  CityRecord r;
  r.b[3] = 0;
  r.b[4] = 3;                          // valid day
  r.b[5] = 72;                         // temperature
  r.b[6] = 60;                         // dew point
  r.b[7] = 3;                          // 15 mph
  r.b[8] = 5 | (2 << 3);               // SW, 2 miles or less
  r.b[9] = 3 | (12 << 4);              // partly cloudy, thunderstorm
  SetPeriod(r, 0, {80, 4, 0, 1, 2, 0, true});   // day 1: rain icon
  SetPeriod(r, 1, {61, 0, 3, 2, 15, 1, false});  // night 1: 0-5 %, no icon
  SetPeriod(r, 2, {82, 1, 1, 3, 1, 2, false});   // day 2: mixed
  SetPeriod(r, 3, {55, 6, 3, 5, 4, 7, false});   // night 2 (bytes 19-21): snow
  SetPeriod(r, 4, {90, 7, 2, 4, 0, 4, true});    // day 3: ice
  SetPeriod(r, 5, {66, 2, 0, 0, 9, 6, false});   // night 3: rain
  return r;
}

}  // namespace

// Code 2 has no text although it lies between codes that do. 0x180 must not be cut to eight bits,
// which would turn it into 0x80 and show None.
TEST_F(WeatherInfo, AdvisoryTextsByCode) {
  const struct {
    U32 code;
    const char *text;
  } cases[] = {{0x80, "None"},          {2, "Unknown Advisory"},  {0, "Tornado Watch"},
               {32, "Severe T'Storm Watch"}, {83, "Gale"},       {97, "Excessive Heat"},
               {126, "Other Alert"},    {127, "Unknown Advisory"}, {255, "Unknown Advisory"},
               {0x180, "Unknown Advisory"}};
  for (const auto &c : cases) EXPECT_STREQ(T_XMWEATHER_pGetAdvisoryText(c.code), c.text) << c.code;
}

TEST_F(WeatherInfo, EnglishInEveryLanguage) {
  H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_STREQ(T_XMWEATHER_pGetAdvisoryText(83), "Gale");
  EXPECT_EQ(Build(Message(ACTION_INFO_GRID_INFO, XMWEATHER_NO_CITY, 0x0700, 0x8000, FALSE)).lines[0],
            "No Weather Data Found");
}

// Without data the current conditions and the forecast are left out, but the city's name and the
// position are still given.
TEST_F(WeatherInfo, ACityWithoutDataGivesFiveLines) {
  const Built b = Build(Message(ACTION_INFO_CITY_INFO, 5), CityRecord{});
  EXPECT_EQ(Shown(b), (std::vector<std::string>{"City:Amarillo, TX", "No Weather Data Found", " ", "Latitude: N",
                                                "Longitude: W"}));
  EXPECT_EQ(b.title, &WX_City_Weather_Data);
}

// FullCity holds valid data, yet none of it may appear when the request names no city.
TEST_F(WeatherInfo, NoCityShowsThePointAskedAbout) {
  const Built b = Build(Message(ACTION_INFO_CITY_INFO, XMWEATHER_NO_CITY), FullCity());
  EXPECT_EQ(Shown(b), (std::vector<std::string>{"City Not Specified", " ", "Latitude: N", "Longitude: W"}));
}

TEST_F(WeatherInfo, ACitysReportAndThreeDayForecast) {
  const Built b = Build(Message(ACTION_INFO_CITY_INFO, 0, 0, 83 << 8), FullCity());
  // The strings are split before the F because a hex escape takes in the hex digits that follow
  // it: written together, BAF would be read as one code, too large for a char.
  std::vector<std::string> expected = {
      "City:Abilene, TX", "Alerts: Gale", "Current Conditions:", "    Thunderstorm", "    Temp: 72\xBA" "F",
      "    Dew Point: 60\xBA" "F", "    Wind: SW  15 mph", "    Visibility: 2 miles or less", "    Partly Cloudy Skies"};
  // Each period: a blank line, its heading, temperature, sky, chance and wind.
  const char *periods[][5] = {
      {"Forecast-Day 1", "80", "Clear, T'Storm", "40-50%", "N  10 mph"},
      {"Forecast-Night 1", "61", "Mostly Clear ", "0-5%", "NE No Data"},
      {"Forecast-Day 2", "82", "Partly Cloudy ", "10%", "E  5 mph"},
      {"Forecast-Night 2", "55", "Cloudy ", "80-100%", "NW  20 mph"},
      {"Forecast-Day 3", "90", "Mostly Cloudy, T'Storm", "No Data", "S  0 mph"},
      {"Forecast-Night 3", "66", "No Data ", "20%", "W  45 mph"}};
  // Six lines a period make 9 + 6 * 6 + 3 = 48 lines in total. A sky text without a storm keeps
  // its trailing space, and speed 15 prints No Data without mph.
  for (const auto &p : periods) {
    for (const std::string &l : {std::string(" "), std::string(p[0]), "    Temp: " + std::string(p[1]) + "\xBA" "F",
                                 "    " + std::string(p[2]), "    Precipitation: " + std::string(p[3]),
                                 "    Wind: " + std::string(p[4])})
      expected.push_back(l);
  }
  expected.insert(expected.end(), {" ", "Latitude: N", "Longitude: W"});
  EXPECT_EQ(Shown(b), expected);
  EXPECT_EQ(b.title, &WX_City_Weather_Data);
  // Icons only where rain is likelier than 0-5 %, of the period's kind.
  EXPECT_EQ(b.page.pForecastIconDay[0], &XMfor_rain);
  EXPECT_EQ(b.page.pForecastIconNight[0], nullptr);
  EXPECT_EQ(b.page.pForecastIconDay[1], &XMfor_mix);
  EXPECT_EQ(b.page.pForecastIconNight[1], &XMfor_snow);
  // This period's chance is 7, shown as No Data, and its icon is still set; a chance of 0, as in
  // night 1, is what leaves the icon out.
  EXPECT_EQ(b.page.pForecastIconDay[2], &XMfor_ice);
  EXPECT_EQ(b.page.pForecastIconNight[2], &XMfor_rain);
}

TEST_F(WeatherInfo, ReceiverBytesBeyondTheTablesShowDashes) {
  CityRecord r = FullCity();
  // Weather 15 has a text of its own, No Data, while sky 7 here and sky 6 in the forecast have
  // none and show dashes.
  r.b[9] = 7 | (15 << 4);  // sky 7, weather "No Data"
  SetPeriod(r, 0, {80, 4, 0, 6, 2, 0, false});
  const Built b = Build(Message(ACTION_INFO_CITY_INFO, 0), r);
  EXPECT_EQ(b.lines[3], "    No Data");
  EXPECT_EQ(b.lines[8], "    -- Skies");
  EXPECT_EQ(b.lines[12], "    -- ");
  // A place id that names no city of the table.
  EXPECT_EQ(Build(Message(ACTION_INFO_CITY_INFO, 200), r).lines[0], "City:--");
  EXPECT_EQ(Build(Message(ACTION_INFO_CITY_INFO, 155), r).lines[0], "City:Yuma, AZ");
}

// An answer that is not valid leaves three lines. Class 7, no data, still lists the alert but
// stops at the conditions, without wind, roads or forecast.
TEST_F(WeatherInfo, GridPointPages) {
  const struct {
    const char *name;
    // When FALSE, both words are ignored: the first case carries heavy rain and a tornado watch,
    // and neither is shown.
    BOOLEAN valid;
    // In current, bits 8 to 11 are the weather class and bit 13 is lightning: 0x2C00 is class 12,
    // heavy rain, with lightning. In advisory, the high byte is the alert code, bit 6 a storm
    // within 30 minutes, bits 4 and 5 visibility, 2 and 3 the forecast, 0 and 1 wind. The stormy
    // case's low byte 0x76 gives visibility 3, forecast 1 and wind 2.
    U16 current, advisory;
    std::vector<std::string> lines;
  } cases[] = {
      {"not valid", FALSE, 0x0C00, 0x0000, {"No Weather Data Found", "Latitude: N", "Longitude: W"}},
      {"class 7", TRUE, 0x0700, 0x8000,
       {"Alerts: ", "    None", "Current Conditions: ", "No Weather Data Found", "Latitude: N", "Longitude: W"}},
      {"quiet", TRUE, 0x0000, 0x8000,
       {"Alerts: ", "    None", "Current Conditions: ", "    Clear", "    Wind: None/Low", "    Visibility: Good",
        "    Hail/Shear: None", "    Roads: Clear", "30 Minute Forecast:", "    No Precipitation", "Latitude: N",
        "Longitude: W"}},
      {"stormy", TRUE, 0x2C00 | 0x10 | 0x04 | (1 << 5), static_cast<U16>((33 << 8) | 0x40 | 2 | (1 << 2) | (3 << 4)),
       {"Alerts: ", "    Severe Thunderstorm", "    Storm in Cell within 30 min", "Current Conditions: ",
        "    Heavy Rain", "    Lightning reported", "    Wind: Heavy/Dangerous", "    Visibility: Very Poor",
        "    Hail/Shear: Possible", "    Roads: Flooded", "           Major Roads Closed", "30 Minute Forecast:",
        "    Rain", "Latitude: N", "Longitude: W"}},
      // Bit 14 joins the lowest bit of the road index; shear alone is enough.
      {"roads", TRUE, 0x4000 | (2 << 5) | 0x01, 0x8000 | (2 << 2) | (1 << 4),
       {"Alerts: ", "    None", "Current Conditions: ", "    Clear", "    Wind: None/Low", "    Visibility: Patchy",
        "    Hail/Shear: Possible", "    Roads: No Data", "30 Minute Forecast:", "    Mixed", "Latitude: N",
        "Longitude: W"}},
      // Class 15 and wind 3 are beyond their tables.
      {"out of table", TRUE, 0x0F00, 0x0003 | (3 << 2),
       {"Alerts: ", "    Tornado Watch", "Current Conditions: ", "    --", "    Wind: --", "    Visibility: Good",
        "    Hail/Shear: None", "    Roads: Clear", "30 Minute Forecast:", "    Snow", "Latitude: N",
        "Longitude: W"}},
  };
  for (const auto &c : cases) {
    const Built b = Build(Message(ACTION_INFO_GRID_INFO, XMWEATHER_NO_CITY, c.current, c.advisory, c.valid));
    EXPECT_EQ(Shown(b), c.lines) << c.name;
    EXPECT_EQ(b.title, &WX_Grid_Data) << c.name;
  }
}

// Neither a known action that has no page nor the unnamed value 99 may add a line or set a title,
// even with a full city record at hand.
TEST_F(WeatherInfo, OtherActionsBuildNothing) {
  for (auto e : {ACTION_NONE, ACTION_INFOBOX_CONDITIONS, ACTION_INFO_MENU_NEAREST_CITY,
                 static_cast<XMWEATHER_DATA_ACTION_SELECTION>(99)}) {
    const Built b = Build(Message(e, 3), FullCity());
    EXPECT_EQ(b.page.u32LineCount, 0u);
    EXPECT_EQ(b.title, nullptr);
  }
}

TEST_F(WeatherInfo, LinesAreCutAt43CharactersAndThePageHolds256) {
  static XM_WEATHER_FORMAT_STRUCT page;
  page = XM_WEATHER_FORMAT_STRUCT{};
  // The fill makes a missing terminator or a write past the end of a line show up, which zeros
  // would hide.
  std::memset(page.sWeatherInfo, 'Z', sizeof page.sWeatherInfo);
  const std::string longer(60, 'a');
  ASSERT_TRUE(xmweather::bAddInfoLine(&page, longer.c_str()));
  EXPECT_EQ(std::string(page.sWeatherInfo[0]), std::string(43, 'a'));
  ASSERT_TRUE(xmweather::bAddInfoLine(&page, "    Wind: N "));
  xmweather::vAppendInfoText(&page, longer.c_str());
  // The line already holds 12 characters, so 31 of the 60 still fit: 12 + 31 = 43.
  EXPECT_EQ(std::string(page.sWeatherInfo[1]), "    Wind: N " + std::string(31, 'a'));
  xmweather::vAppendInfoText(&page, "more");  // a full line stays as it is
  EXPECT_EQ(std::strlen(page.sWeatherInfo[1]), 43u);
  EXPECT_EQ(page.sWeatherInfo[2][0], 'Z');  // nothing written into the next line
  for (U32 i = 2; i < XMWEATHER_INFO_LINES; ++i) ASSERT_TRUE(xmweather::bAddInfoLine(&page, "x"));
  EXPECT_FALSE(xmweather::bAddInfoLine(&page, "the 257th"));
  EXPECT_EQ(page.u32LineCount, XMWEATHER_INFO_LINES);
}

// ---- The answer on the cursor information page ---------------------------------

namespace {

class WeatherInfoPage : public WeatherInfo {
 protected:
  // T_NAV_INFO_vSetup leaves the page open and waiting for data, the state in which an answer is
  // taken. The drain drops the messages sent on the way.
  void SetUp() override {
    WeatherInfo::SetUp();
    testsupport::PublishKeyboardAndView();
    T_NAV_INFO_vSetup(FALSE, FALSE);
    Drain();
  }
  void TearDown() override {
    T_NAV_INFO_vReset(0);
    Drain();
  }
  static void Drain() {
    testsupport::Drain(testsupport::kKeyboardMbox);
    testsupport::Drain(testsupport::kViewMbox);
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (U32 i = 0; i < s_Info.nCount; ++i) out.emplace_back(s_Info.sLine[i] != nullptr ? s_Info.sLine[i] : "");
    return out;
  }
};

// Returns the one static page, so a second call overwrites the result of the first. The result of
// bAddInfoLine is not looked at, so lines past 256 would be dropped silently.
XM_WEATHER_FORMAT_STRUCT &Page(const std::vector<std::string> &lines) {
  static XM_WEATHER_FORMAT_STRUCT page;
  page = XM_WEATHER_FORMAT_STRUCT{};
  for (const auto &l : lines) xmweather::bAddInfoLine(&page, l.c_str());
  return page;
}

}  // namespace

TEST_F(WeatherInfoPage, TheAnswerReplacesTheLinesAndTitle) {
  EXPECT_TRUE(s_Info.bRetrievingData);
  EXPECT_EQ(s_Info.psTitle, &PAGE_Weather_Info);
  T_NAV_INFO_bAddLine("old line", FALSE, 0);
  T_NAV_INFO_vFillWeather(&Page({"Alerts: ", "    None", " "}), &WX_Grid_Data);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Alerts: ", "    None", " "}));
  EXPECT_EQ(s_Info.psTitle, &WX_Grid_Data);
  EXPECT_FALSE(s_Info.bRetrievingData);
}

TEST_F(WeatherInfoPage, AClosedPageTakesNothing) {
  T_NAV_INFO_vReset(0);
  T_NAV_INFO_vFillWeather(&Page({"Alerts: "}), &WX_Grid_Data);
  EXPECT_EQ(s_Info.nCount, 0u);
  EXPECT_FALSE(s_Info.bActive);
}

TEST_F(WeatherInfoPage, AnAnswerOf256LinesIsAllAdded) {
  std::vector<std::string> lines;
  // Short enough not to wrap, so 256 answer lines stay 256 page lines.
  for (int i = 0; i < 256; ++i) lines.push_back("line " + std::to_string(i));
  T_NAV_INFO_vFillWeather(&Page(lines), &WX_City_Weather_Data);
  EXPECT_EQ(Lines(), lines);
}

TEST_F(WeatherInfoPage, APageThatFillsUpKeepsWhatItTookAndStopsRetrieving) {
  // Each of these wraps into more than one page line, so the page fills first.
  std::vector<std::string> lines(256, "WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW");
  T_NAV_INFO_vFillWeather(&Page(lines), &WX_City_Weather_Data);
  // A full page takes no more lines, but the retrieving flag must be cleared all the same, or the
  // page would go on waiting for an answer it already has.
  EXPECT_EQ(s_Info.nCount, NAV_INFO_MAX_LINES);
  EXPECT_FALSE(s_Info.bRetrievingData);
}

TEST_F(WeatherInfoPage, AnUnendedLineIsCutAtItsBlock) {
  XM_WEATHER_FORMAT_STRUCT &p = Page({});
  std::memset(p.sWeatherInfo, 'i', sizeof p.sWeatherInfo);
  p.u32LineCount = 2;
  T_NAV_INFO_vFillWeather(&p, &WX_Grid_Data);
  ASSERT_EQ(s_Info.nCount, 2u);
  EXPECT_LE(std::strlen(s_Info.sLine[0]), XMWEATHER_INFO_LINE_SIZE - 1);
}

TEST_F(WeatherInfoPage, ForecastIconsGoOnTheLineAfterTheirHeading) {
  const Built b = Build(Message(ACTION_INFO_CITY_INFO, 0, 0, 83 << 8), FullCity());
  XM_WEATHER_FORMAT_STRUCT page = b.page;
  T_NAV_INFO_vFillWeather(&page, b.title);
  // Headings at page lines 10, 16, 22, 28, 34, 40 (from 0): icons on the next.
  EXPECT_EQ(s_Info.u8IconDayLineNumber[0], 11);
  EXPECT_EQ(s_Info.u8IconNightLineNumber[0], 17);
  EXPECT_EQ(s_Info.u8IconDayLineNumber[1], 23);
  EXPECT_EQ(s_Info.u8IconNightLineNumber[1], 29);
  EXPECT_EQ(s_Info.u8IconDayLineNumber[2], 35);
  EXPECT_EQ(s_Info.u8IconNightLineNumber[2], 41);
  EXPECT_EQ(s_Info.pForecastIconNight[1], &XMfor_snow);
  EXPECT_EQ(s_Info.sLine[10], std::string("Forecast-Day 1"));

  // Other wording of the headings: no icon is placed.
  XM_WEATHER_FORMAT_STRUCT &other = Page({" ", "Prevision-Jour 1", "    Temp: 80\xBA" "F", "Forecast-Dag 2", "x"});
  other.pForecastIconDay[0] = &XMfor_rain;
  // The first fill left numbers such as 11 and 17 in s_Info, so the zeros below show that a new
  // fill clears them. They also show that a heading in other words places no icon, although
  // pForecastIconDay[0] is set.
  T_NAV_INFO_vFillWeather(&other, &WX_City_Weather_Data);
  for (U32 d = 0; d < 3; ++d) {
    EXPECT_EQ(s_Info.u8IconDayLineNumber[d], 0) << d;
    EXPECT_EQ(s_Info.u8IconNightLineNumber[d], 0) << d;
  }
}

