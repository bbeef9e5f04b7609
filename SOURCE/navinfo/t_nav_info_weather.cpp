// The weather task's answer on the cursor information page: the answer's
// lines replace the page's, and each forecast heading's precipitation icon
// is placed on the line after it.
#include <algorithm>
#include <array>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "navinfo/t_nav_info_weather.h"
#include "runtime/h_memory.h"
#include "t_nav_info_private.h"

namespace {

// The headings the icons go beside, compared over their whole length; an
// answer in another wording gets no icons.
constexpr std::array<const char *, XMWEATHER_FORECAST_DAYS> DAY_HEADINGS = {"Forecast-Day 1", "Forecast-Day 2",
                                                                            "Forecast-Day 3"};
constexpr std::array<const char *, XMWEATHER_FORECAST_DAYS> NIGHT_HEADINGS = {
    "Forecast-Night 1", "Forecast-Night 2", "Forecast-Night 3"};

// The number of the heading in the list whose text begins the line, or -1.
int nHeading(const std::array<const char *, XMWEATHER_FORECAST_DAYS> &headings, const char *pcLine) {
  for (U32 d = 0; d < headings.size(); ++d)
    if (std::strncmp(pcLine, headings[d], std::strlen(headings[d])) == 0) return static_cast<int>(d);
  return -1;
}

}  // namespace

void T_NAV_INFO_vFillWeather(XM_WEATHER_FORMAT_STRUCT *pWeatherFormat, XMWEATHER_TEXT pTitle) {
  if (pWeatherFormat == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_INFO);
  if (!s_Info.bActive) return;
  if (pTitle != nullptr) s_Info.psTitle = pTitle;
  for (U32 i = 0; i < s_Info.nCount; ++i) {
    if (s_Info.bMallocedLine[i] && s_Info.sLine[i] != nullptr) H_MEMORY_vFree(const_cast<char *>(s_Info.sLine[i]));
    s_Info.sLine[i] = nullptr;
    s_Info.bMallocedLine[i] = FALSE;
  }
  s_Info.nCount = 0;
  s_Info.nTop = 0;
  const U32 u32Lines = std::min(pWeatherFormat->u32LineCount, XMWEATHER_INFO_LINES);
  for (U32 i = 0; i < u32Lines; ++i) {
    char line[XMWEATHER_INFO_LINE_SIZE];
    std::memcpy(line, pWeatherFormat->sWeatherInfo[i], sizeof line);
    line[sizeof line - 1] = '\0';  // never trust the answer to end its line
    // A full page keeps what it took; "Retrieving Data" must not stay up.
    if (!T_NAV_INFO_bAddLine(line, FALSE, 0)) {
      s_Info.bRetrievingData = FALSE;
      return;
    }
  }
  for (U32 d = 0; d < XMWEATHER_FORECAST_DAYS; ++d) {
    s_Info.pForecastIconDay[d] = pWeatherFormat->pForecastIconDay[d];
    s_Info.pForecastIconNight[d] = pWeatherFormat->pForecastIconNight[d];
    s_Info.u8IconDayLineNumber[d] = 0;
    s_Info.u8IconNightLineNumber[d] = 0;
  }
  // Line numbers count from 1, so a heading's number is the page index of the
  // line after it (the icon's line); index 0 means no icon.
  for (U32 i = 0; i < u32Lines && i + 1 <= 0xFF; ++i) {
    const char *pc = pWeatherFormat->sWeatherInfo[i];
    const U8 u8Next = static_cast<U8>(i + 1);
    if (const int d = nHeading(DAY_HEADINGS, pc); d >= 0) s_Info.u8IconDayLineNumber[d] = u8Next;
    if (const int d = nHeading(NIGHT_HEADINGS, pc); d >= 0) s_Info.u8IconNightLineNumber[d] = u8Next;
  }
  s_Info.bRetrievingData = FALSE;
}
