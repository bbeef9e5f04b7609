// The weather answer on the cursor information page. The weather task
// formats the answer in this shape and hands it over here.
#pragma once

#include "database/h_database.h"
#include "gfx_assets/g_image.h"
#include "types.h"

constexpr U32 XMWEATHER_INFO_LINES = 256;
constexpr U32 XMWEATHER_INFO_LINE_SIZE = 44;  // 43 characters and the NUL
constexpr U32 XMWEATHER_FORECAST_DAYS = 3;

// The page handed to the navigation information page: its lines and the
// precipitation icon of each forecast day and night (null when none).
typedef struct tag_XM_WEATHER_FORMAT_STRUCT {
  U32 u32LineCount;
  char sWeatherInfo[XMWEATHER_INFO_LINES][XMWEATHER_INFO_LINE_SIZE];
  const ICON *pForecastIconDay[XMWEATHER_FORECAST_DAYS];
  const ICON *pForecastIconNight[XMWEATHER_FORECAST_DAYS];
} XM_WEATHER_FORMAT_STRUCT;

typedef const char *(*XMWEATHER_TEXT)[NUMBER_OF_LANGUAGES];

// Replaces the open page's lines and title with the weather answer and
// places the forecast icons beside their headings; nothing while the page
// is closed.
void T_NAV_INFO_vFillWeather(XM_WEATHER_FORMAT_STRUCT *pWeatherFormat, XMWEATHER_TEXT pTitle);
