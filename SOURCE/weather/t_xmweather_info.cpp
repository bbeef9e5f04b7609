// The weather information page: the weather at a grid point, or a city's
// report and three-day forecast, as lines of text for the navigation
// information page, and the names of the service's advisories. The texts
// come in English only. Every table is read through a bounds-checked lookup
// so that a receiver byte beyond a table shows "--" instead of reading past it.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>
#include <tuple>
#include <utility>

#include "database/h_database.h"
#include "gfx_assets/g_icondata.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_info_weather.h"
#include "t_xmweather_info_private.h"
#include "texts/text_tables.h"

namespace {

using WX_TEXT = XMWEATHER_TEXT;

// The codes have gaps, so this is a list to search and not a table to index.
// T_XMWEATHER_pGetAdvisoryText takes the first match and has a text of its own for codes that are
// not listed.
constexpr std::array<std::pair<U8, WX_TEXT>, 48> s_aAdvisories = {{
    {0, &WX_Adv_0},
    {1, &WX_Adv_1},
    {17, &WX_Adv_17},
    {18, &WX_Adv_18},
    {19, &WX_Adv_19},
    {20, &WX_Adv_20},
    {32, &WX_Adv_32},
    {33, &WX_Adv_33},
    {34, &WX_Adv_34},
    {35, &WX_Adv_35},
    {36, &WX_Adv_36},
    {37, &WX_Adv_37},
    {48, &WX_Adv_48},
    {49, &WX_Adv_49},
    {50, &WX_Adv_50},
    {51, &WX_Adv_51},
    {52, &WX_Adv_52},
    {53, &WX_Adv_53},
    {64, &WX_Adv_64},
    {65, &WX_Adv_65},
    {66, &WX_Adv_66},
    {67, &WX_Adv_67},
    {68, &WX_Adv_68},
    {69, &WX_Adv_69},
    {70, &WX_Adv_70},
    {71, &WX_Adv_71},
    {72, &WX_Adv_72},
    {80, &WX_Adv_80},
    {81, &WX_Adv_81},
    {82, &WX_Adv_82},
    {83, &WX_Adv_83},
    {97, &WX_Adv_97},
    {112, &WX_Adv_112},
    {113, &WX_Adv_113},
    {114, &WX_Adv_114},
    {115, &WX_Adv_115},
    {116, &WX_Adv_116},
    {117, &WX_Adv_117},
    {118, &WX_Adv_118},
    {119, &WX_Adv_119},
    {120, &WX_Adv_120},
    {121, &WX_Adv_121},
    {122, &WX_Adv_122},
    {123, &WX_Adv_123},
    {124, &WX_Adv_124},
    {125, &WX_Adv_125},
    {126, &WX_Adv_126},
    {128, &WX_Adv_128},
}};
// Indexed by four bits of the city record, so each possible value has an entry.
constexpr std::array<WX_TEXT, 16> s_apCityWeather = {&WX_Weather_0, &WX_Weather_1, &WX_Weather_2, &WX_Weather_3, &WX_Weather_4, &WX_Weather_5, &WX_Weather_6, &WX_Weather_7, &WX_Weather_8, &WX_Weather_9, &WX_Weather_10, &WX_Weather_11, &WX_Weather_12, &WX_Weather_13, &WX_Weather_14, &WX_Weather_15};
constexpr std::array<WX_TEXT, 8> s_apDirection = {&WX_Dir_0, &WX_Dir_1, &WX_Dir_2, &WX_Dir_3, &WX_Dir_4, &WX_Dir_5, &WX_Dir_6, &WX_Dir_7};
constexpr std::array<WX_TEXT, 4> s_apCityVisibility = {&WX_CityVis_0, &WX_CityVis_1, &WX_CityVis_2, &WX_CityVis_3};
// The index has three bits but the table six entries, so 6 and 7 show "--".
constexpr std::array<WX_TEXT, 6> s_apSky = {&WX_Sky_0, &WX_Sky_1, &WX_Sky_2, &WX_Sky_3, &WX_Sky_4, &WX_Sky_5};
constexpr std::array<WX_TEXT, 8> s_apPrecipitation = {&WX_Precip_0, &WX_Precip_1, &WX_Precip_2, &WX_Precip_3, &WX_Precip_4, &WX_Precip_5, &WX_Precip_6, &WX_Precip_7};
// Indexed by four bits, so 15 falls outside and shows "--". The grid page handles class 7 before
// it looks here.
constexpr std::array<WX_TEXT, 15> s_apCurrentClass = {&WX_Class_0, &WX_Class_1, &WX_Class_2, &WX_Class_3, &WX_Class_4, &WX_Class_5, &WX_Class_6, &WX_Class_7, &WX_Class_8, &WX_Class_9, &WX_Class_10, &WX_Class_11, &WX_Class_12, &WX_Class_13, &WX_Class_14};
// The index has two bits, and the value 3 shows "--".
constexpr std::array<WX_TEXT, 3> s_apGridWind = {&WX_GridWind_0, &WX_GridWind_1, &WX_GridWind_2};
constexpr std::array<WX_TEXT, 4> s_apForecast30 = {&WX_Forecast30_0, &WX_Forecast30_1, &WX_Forecast30_2, &WX_Forecast30_3};
constexpr std::array<WX_TEXT, 4> s_apGridVisibility = {&WX_GridVis_0, &WX_GridVis_1, &WX_GridVis_2, &WX_GridVis_3};
constexpr std::array<WX_TEXT, 8> s_apRoad = {&WX_Road_0, &WX_Road_1, &WX_Road_2, &WX_Road_3, &WX_Road_4, &WX_Road_5, &WX_Road_6, &WX_Road_7};

// The cities of the service's city table, by number.
constexpr std::array<const char *, XMWEATHER_NUM_CITIES> s_apCityName = {
    "Abilene, TX",
    "Akron, OH",
    "Albany, NY",
    "Albuquerque, NM",
    "Allentown, PA",
    "Amarillo, TX",
    "Asheville, NC",
    "Atlanta, GA",
    "Atlantic City, NJ",
    "Austin, TX",
    "Baltimore, MD",
    "Baton Rouge, LA",
    "Billings, MT",
    "Birmingham, AL",
    "Bismarck, ND",
    "Boise, ID",
    "Boston, MA",
    "Bridgeport, CT",
    "Brownsville, TX",
    "Buffalo, NY",
    "Burlington, VT",
    "Caribou, ME",
    "Casper, WY",
    "Charleston, SC",
    "Charleston, WV",
    "Charlotte, NC",
    "Chattanooga, TN",
    "Cheyenne, WY",
    "Chicago, IL",
    "Cincinnati, OH",
    "Cleveland, OH",
    "Colorado SPrings, CO",
    "Columbia, SC",
    "Columbus, GA",
    "Columbus, OH",
    "Concord, NH",
    "Corpus Christi, TX",
    "Dallas, TX",
    "Dayton, OH",
    "Daytona Beach, FL",
    "Denver, CO",
    "Des Moines, IA",
    "Detroit, MI",
    "Duluth, MN",
    "El Paso, TX",
    "Elkins, WV",
    "Erie, PA",
    "Eugene, OR",
    "Evansville, IN",
    "Fargo, ND",
    "Flagstaff, AZ",
    "Flint, MI",
    "Fort Smith, AR",
    "Fort Wayne, IN",
    "Fresno, CA",
    "Goodland, KS",
    "Grand Junction, CO",
    "Grand Rapids, MI",
    "Great Falls, MT",
    "Green Bay, WI",
    "Greensboro, NC",
    "Harrisburg, PA",
    "Hartford, CT",
    "Helema, MT",
    "Houston, TX",
    "Huntsville, AL",
    "Indianapolis, IN",
    "Jackson, MS",
    "Jacksonville, FL",
    "Kansas City, MO",
    "Key West, FL",
    "Knoxville, TX",
    "Lake Charles, LA",
    "Lansing, MI",
    "Las Vegas, NV",
    "Lexington, KY",
    "Lincoln, NE",
    "Little Rock, AR",
    "Los Angeles, CA",
    "Loiusville, KY",
    "Lubbock, TX",
    "Macon, GA",
    "Madison, WI",
    "Medford, OR",
    "Memphis, TN",
    "Miami Beach, FL",
    "Midland Odessa, TX",
    "Milwaukee, WI",
    "Mobile, AL",
    "Montgomery, AL",
    "Minneapolis St Paul, MN",
    "Nashville, TN",
    "New Orleans, LA",
    "New York City, NY",
    "Newark, NJ",
    "Norfolk, VA",
    "North Platte, NE",
    "Oklahoma City, OK",
    "Omaha, NE",
    "Orlando, FL",
    "Paducah, KY",
    "Pendleton, OR",
    "Peoria, IL",
    "Philadelphia, PA",
    "Phoenix, AZ",
    "Pittsburgh, PA",
    "Pocatello, ID",
    "Portland, ME",
    "Portland, OR",
    "Providence, RI",
    "Pueblo, CO",
    "Raleigh Durham, NC",
    "Rapid City, SD",
    "Reno, NV",
    "Richmond, VA",
    "Roanoke, VA",
    "Rochester, NY",
    "Rockford, IL",
    "Sacramento, CA",
    "Salem, OR",
    "Salt Lake City, UT",
    "San Angelo, TX",
    "San Antonio, TX",
    "San Diego, CA",
    "San Francisco, CA",
    "San Jose, CA",
    "Santa Fe, NM",
    "Savannah, GA",
    "Seattle, WA",
    "Shreveport, LA",
    "Sioux City, IA",
    "Sioux Falls, SD",
    "South Bend, IN",
    "Spokane, WA",
    "Springfield, IL",
    "Springfield. MO",
    "St Louis, MO",
    "St Ste Marie, MI",
    "Syracuse, NY",
    "Tallahassee, FL",
    "Tampa, FL",
    "Toledo, OH",
    "Topeka, KS",
    "Tucson, AZ",
    "Tulsa, OK",
    "Tupelo, MS",
    "W Palm Beach, FL",
    "Waco, TX",
    "Washington, DC",
    "Wichita, KS",
    "Wichita Falls, TX",
    "Wilkes Barre, PA",
    "Wilmington, DE",
    "Yakima, WA",
    "Youngstown, OH",
    "Yuma, AZ",
};

// Indexed without a check, which holds because the index is masked to two bits.
constexpr const ICON *s_apPrecipitationIcon[4] = {&XMfor_rain, &XMfor_mix, &XMfor_ice, &XMfor_snow};
constexpr const char OUT_OF_TABLE[] = "--";

// One build of a page: the language it is written in and the next free line.
struct PageWriter {
  // May be null for a writer used only to look up texts, as in T_XMWEATHER_pGetAdvisoryText; Put
  // and whatever calls it need a page.
  XM_WEATHER_FORMAT_STRUCT *pPage;
  // May lie beyond the languages of the tables, since Text checks it. A negative setting has to be
  // turned into 0 before it is stored here.
  U32 nLang;

  // Falls back to the first language both when the language is out of range and when the table has
  // no text for it. The first entry is therefore the one that has to exist.
  const char *Text(WX_TEXT pTable) const {
    const char *p = nLang < NUMBER_OF_LANGUAGES ? (*pTable)[nLang] : nullptr;
    return p != nullptr ? p : (*pTable)[0];
  }
  // The way to read a table with a value from the receiver: an index past the end yields "--"
  // instead of an access outside the table.
  const char *Word(std::span<const WX_TEXT> table, U32 u32Index) const {
    return u32Index < table.size() ? Text(table[u32Index]) : OUT_OF_TABLE;
  }
  // A new line from the format, or (bAppend) more text at the end of the
  // last one; FALSE when the page is full.
  bool Put(bool bAppend, const char *pcFormat, ...) __attribute__((format(printf, 3, 4))) {
    // Longer than a page line, so text is cut twice: here by vsnprintf, then to the room left in
    // the line by vPutCut.
    char text[2 * XMWEATHER_INFO_LINE_SIZE];
    va_list args;
    va_start(args, pcFormat);
    std::vsnprintf(text, sizeof text, pcFormat, args);
    va_end(args);
    // The result tells whether a line was added. An append reports true even if the text was cut
    // or the page has no line yet.
    if (!bAppend) return xmweather::bAddInfoLine(pPage, text);
    xmweather::vAppendInfoText(pPage, text);
    return true;
  }
  // Adds two lines, latitude and longitude, in the position format the user has set.
  void Position(const POSITION &pos) {
    U32 u32Format = F_DD_MM_MMM;
    // The default is set again in case the failed read has changed the variable.
    if (!H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr)) u32Format = F_DD_MM_MMM;
    for (const auto &[eType, dValue, pLabel] : {std::tuple{D_POSITION_LAT, pos.lat, &WX_Latitude},
                                                std::tuple{D_POSITION_LON, pos.lon, &WX_Longitude}}) {
      char value[U_NAV_POSITION_TEXT_SIZE] = {};
      U_NAV_vFormatPosition(eType, dValue, value, static_cast<NAV_FORMAT_ENUM>(u32Format), nLang, IPS_SPACE);
      Put(false, "%s: %s", Text(pLabel), value);
    }
  }
  // "    Wind: <direction> " then the speed in steps of 5 mph, 15 meaning none.
  void Wind(U32 u32Direction, U32 u32Speed) {
    // The speed is appended to the line made here, so nothing may add a line in between. Speed 3
    // gives 15 mph, and 14, the highest real value, gives 70 mph.
    Put(false, "    %s: %s ", Text(&WX_Wind), Word(s_apDirection, u32Direction));
    if (u32Speed == 15)
      Put(true, "%s", Text(&WX_No_Data));
    else
      Put(true, " %u %s", 5 * u32Speed, Text(&WX_mph));
  }
};

// Writes the city page from the record r: bytes 5 to 9 hold the current weather, and from byte 10
// on there are three bytes for each day and each night. Without a city, r is not read. The
// position closes the page in all cases.
void vCityPage(PageWriter &w, const MSG_XMWEATHER_INFO_RESPONSE &m, const U8 *r) {
  if (m.u16CityPlaceID == XMWEATHER_NO_CITY) {
    w.Put(false, "%s", w.Text(&WX_City_Not_Specified));
  } else {
    w.Put(false, "%s:%s", w.Text(&WX_City),
           m.u16CityPlaceID < s_apCityName.size() ? s_apCityName[m.u16CityPlaceID] : OUT_OF_TABLE);
    // An all-zero record ends here too, which is how a city whose record was not filled in shows
    // as having no data.
    if ((r[4] & 0x1F) == 0) {
      w.Put(false, "%s", w.Text(&WX_No_Weather_Data_Found));
    } else {
      // The advisory code is the high byte of the word.
      w.Put(false, "%s: %s", w.Text(&WX_Alerts), T_XMWEATHER_pGetAdvisoryText(m.u16AdvisoryData >> 8));
      w.Put(false, "%s:", w.Text(&WX_Current_Conditions));
      // Byte 9 holds two values: 0x52 means weather 5 in the high four bits and sky 2 in the low
      // three.
      w.Put(false, "    %s", w.Word(s_apCityWeather, r[9] >> 4));
      w.Put(false, "    %s: %d%s", w.Text(&WX_Temp), r[5], w.Text(&WX_Degrees_F));
      w.Put(false, "    %s: %d%s", w.Text(&WX_Dew_Point), r[6], w.Text(&WX_Degrees_F));
      // Byte 8 holds the wind direction in bits 0 to 2 and the visibility in bits 3 and 4: 0x15
      // means direction 5 and visibility 2.
      w.Wind(r[8] & 7, r[7] & 0xF);
      w.Put(false, "    %s: %s", w.Text(&WX_Visibility), w.Word(s_apCityVisibility, (r[8] >> 3) & 3));
      w.Put(false, "    %s %s", w.Word(s_apSky, r[9] & 7), w.Text(&WX_Skies));
      for (U32 k = 0; k < XMWEATHER_FORECAST_DAYS; ++k) {
        for (U32 night = 0; night < 2; ++night) {
          // Day and night alternate: the second night (k 1, night 1) starts at 10 + 3 * 3 = 19.
          const U8 *f = r + 10 + 3 * (2 * k + night);
          // A line with a single blank sets each forecast apart from the text above it.
          w.Put(false, " ");
          w.Put(false, "%s %u", w.Text(night != 0 ? &WX_Forecast_Night : &WX_Forecast_Day), k + 1);
          w.Put(false, "    %s: %d%s", w.Text(&WX_Temp), f[0], w.Text(&WX_Degrees_F));
          // Of f[1], bits 5 to 7 are the sky, 3 and 4 the icon and 0 to 2 the precipitation: 0x4B
          // means sky 2, icon 1, precipitation 3. Of f[2], bit 7 is the thunderstorm, bits 4 to 6
          // the wind direction and 0 to 3 the speed: 0xA3 means a storm, direction 2 and 15 mph.
          w.Put(false, "    %s%s", w.Word(s_apSky, f[1] >> 5), (f[2] & 0x80) != 0 ? w.Text(&WX_TStorm) : " ");
          w.Put(false, "    %s: %s", w.Text(&WX_Precipitation), w.Word(s_apPrecipitation, f[1] & 7));
          w.Wind((f[2] >> 4) & 7, f[2] & 0xF);
          // Icon value 0 is rain, so the icon bits mean nothing without precipitation. In that
          // case the entry stays null, as the page reset left it.
          if ((f[1] & 7) != 0) {
            const ICON *pIcon = s_apPrecipitationIcon[(f[1] >> 3) & 3];
            (night != 0 ? w.pPage->pForecastIconNight : w.pPage->pForecastIconDay)[k] = pIcon;
          }
        }
      }
    }
  }
  w.Put(false, " ");
  // The data task gives the city's own position, or without a city the
  // point that was asked about.
  w.Position(m.pos);
}

// Writes the grid page from two packed words, the current data and the advisory data. If the data
// is invalid, only a notice and the position appear.
void vGridPage(PageWriter &w, const MSG_XMWEATHER_INFO_RESPONSE &m) {
  const U32 cur = m.u16CurrentData, adv = m.u16AdvisoryData;
  // Bits 8 to 11 are the class, and 0x2000 above them is the lightning flag: 0x2A00 means class 10
  // with lightning.
  const U32 u32Class = (cur >> 8) & 0xF;
  if (!m.bValidData) {
    w.Put(false, "%s", w.Text(&WX_No_Weather_Data_Found));
  } else {
    w.Put(false, "%s: ", w.Text(&WX_Alerts));
    // Example for the advisory word 0x1156: code 17 in the high byte, a storm in the cell (0x40),
    // visibility 1, forecast 1 and wind 2.
    w.Put(false, "    %s", T_XMWEATHER_pGetAdvisoryText(adv >> 8));
    if ((adv & 0x40) != 0) w.Put(false, "    %s", w.Text(&WX_Storm_In_Cell));
    w.Put(false, "%s: ", w.Text(&WX_Current_Conditions));
    // Class 7 stands for no current data. The alerts above remain, but wind, visibility, roads and
    // the 30-minute forecast are left out as well.
    if (u32Class == 7) {
      w.Put(false, "%s", w.Text(&WX_No_Weather_Data_Found));
    } else {
      w.Put(false, "    %s", w.Word(s_apCurrentClass, u32Class));
      if ((cur & 0x2000) != 0) w.Put(false, "    %s", w.Text(&WX_Lightning_Reported));
      w.Put(false, "    %s: ", w.Text(&WX_Wind));
      // Completes the line just added, so the two calls have to stay together.
      w.Put(true, "%s", w.Word(s_apGridWind, adv & 3));
      w.Put(false, "    %s: ", w.Text(&WX_Visibility));
      w.Put(true, "%s", w.Word(s_apGridVisibility, (adv >> 4) & 3));
      // Either of the bits 0x1 and 0x4 is enough to report the hazard as possible.
      w.Put(false, "    %s: %s", w.Text(&WX_Hail_Shear), w.Text((cur & 0x5) != 0 ? &WX_Possible : &WX_None));
      w.Put(false, "    %s: %s", w.Text(&WX_Roads), w.Word(s_apRoad, ((cur >> 5) & 3) | ((cur >> 14) & 1)));
      if ((cur & 0x10) != 0) w.Put(false, "           %s", w.Text(&WX_Major_Roads_Closed));
      w.Put(false, "%s:", w.Text(&WX_30_Minute_Forecast));
      w.Put(false, "    %s", w.Word(s_apForecast30, (adv >> 2) & 3));
    }
  }
  w.Position(m.pos);
}

}  // namespace

namespace {

// Copies as much of the text as fits before the line's last byte.
void vPutCut(char *pcLine, size_t at, const char *pcText) {
  // The offset must not exceed XMWEATHER_INFO_LINE_SIZE - 1, or the unsigned subtraction wraps
  // around to a huge length. At exactly that offset nothing is copied and only the terminator is
  // written.
  const size_t n = strnlen(pcText, XMWEATHER_INFO_LINE_SIZE - 1 - at);
  std::memcpy(pcLine + at, pcText, n);
  pcLine[at + n] = '\0';
}

}  // namespace

// On a full page it returns false and changes nothing. The page builders ignore the result, so
// whatever comes after the last free line is dropped.
bool xmweather::bAddInfoLine(XM_WEATHER_FORMAT_STRUCT *pPage, const char *pcText) {
  if (pPage->u32LineCount >= XMWEATHER_INFO_LINES) return false;
  vPutCut(pPage->sWeatherInfo[pPage->u32LineCount++], 0, pcText);
  return true;
}

// Does nothing on a page without lines, since there is no last line to extend.
void xmweather::vAppendInfoText(XM_WEATHER_FORMAT_STRUCT *pPage, const char *pcText) {
  if (pPage->u32LineCount == 0) return;
  char *pc = pPage->sWeatherInfo[pPage->u32LineCount - 1];
  // Capping the length search at the last byte keeps the offset within what vPutCut requires; a
  // line that is already full stays as it is.
  vPutCut(pc, strnlen(pc, XMWEATHER_INFO_LINE_SIZE - 1), pcText);
}

// Looks up the text for an advisory code in the current language; a code not in the list gives the
// unknown-advisory text, never null. The writer has no page because only its Text is used.
const char *T_XMWEATHER_pGetAdvisoryText(U32 u32WarningType) {
  const PageWriter w{nullptr, static_cast<U32>(std::max(nCurrentLanguage(), 0))};
  for (const auto &[u8Code, pText] : s_aAdvisories)
    if (u8Code == u32WarningType) return w.Text(pText);
  return w.Text(&WX_Unknown_Advisory);
}

// Builds the page from scratch, so lines and icons of an earlier build do not remain. The city
// record is read only for a city request that names a city. For an action that is neither city nor
// grid, the page stays empty and the title null.
void T_XMWEATHER_vBuildInfoPage(const MSG_XMWEATHER_INFO_RESPONSE *pMessage, const U8 *pCityRecord,
                                XM_WEATHER_FORMAT_STRUCT *pPage, XMWEATHER_TEXT *ppTitle) {
  *pPage = XM_WEATHER_FORMAT_STRUCT{};
  *ppTitle = nullptr;
  // Only the lower bound is enforced here; a setting above the last language is caught in
  // PageWriter::Text.
  PageWriter w{pPage, static_cast<U32>(std::max(nCurrentLanguage(), 0))};
  if (pMessage->eAction == ACTION_INFO_CITY_INFO) {
    vCityPage(w, *pMessage, pCityRecord);
    *ppTitle = &WX_City_Weather_Data;
  } else if (pMessage->eAction == ACTION_INFO_GRID_INFO) {
    vGridPage(w, *pMessage);
    *ppTitle = &WX_Grid_Data;
  }
}

// Turns the data task's answer into the page and hands it to the navigation information page.
void T_XMWEATHER_vHandleInfoResponse(MSG_XMWEATHER_INFO_RESPONSE *pMessage) {
  if (pMessage == nullptr) return;
  // Other actions leave before the information page is filled, so what it shows is not replaced by
  // an empty page.
  if (pMessage->eAction != ACTION_INFO_CITY_INFO && pMessage->eAction != ACTION_INFO_GRID_INFO) return;
  // Zeroed because the result of the lookup below is not checked: a record that stays zero makes
  // vCityPage report that there is no weather data.
  U8 au8Record[XMWEATHER_CITY_RECORD] = {};
  if (pMessage->eAction == ACTION_INFO_CITY_INFO && pMessage->u16CityPlaceID != XMWEATHER_NO_CITY)
    T_XMWEATHER_DATA_bLocateCity(pMessage->u16CityPlaceID, nullptr, 0, au8Record);
  // The page is large; it lives only while it is copied into the info page.
  static XM_WEATHER_FORMAT_STRUCT s_Page;
  // The title is returned as a language table and not as text, so choosing the language is left to
  // the receiver of the page.
  XMWEATHER_TEXT pTitle = nullptr;
  T_XMWEATHER_vBuildInfoPage(pMessage, au8Record, &s_Page, &pTitle);
  T_NAV_INFO_vFillWeather(&s_Page, pTitle);
}
