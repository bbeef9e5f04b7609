// Satellite weather: the weather view task and the weather data task, named
// by the task table, and the weather view's information page.
#pragma once

#include "navinfo/t_nav_info_weather.h"
#include "types.h"
#include "view/u_view.h"
#include "weather/t_xmweather_data.h"

void T_XMWEATHER_vMain(void);
void T_XMWEATHER_DATA_vMain(void);

// ---- The weather information page -------------------------------------------

// The name of an advisory code in the current language ("Unknown Advisory"
// for a code without one).
const char *T_XMWEATHER_pGetAdvisoryText(U32 u32WarningType);
// The page for a point answer: a city's report and forecast (action 6, its
// 28-byte record in pCityRecord) or a grid point's weather (action 7). Any
// other action leaves the page empty and the title null. The page is cleared
// first; every line is cut to 43 characters.
void T_XMWEATHER_vBuildInfoPage(const MSG_XMWEATHER_INFO_RESPONSE *pMessage, const U8 *pCityRecord,
                                XM_WEATHER_FORMAT_STRUCT *pPage, XMWEATHER_TEXT *ppTitle);
// The answer to a point request (command 100): builds the page and writes it
// into the navigation information page.
void T_XMWEATHER_vHandleInfoResponse(MSG_XMWEATHER_INFO_RESPONSE *pMessage);

// Draw function of the weather alert banner's layer: "Weather Alert: " and
// the name of the advisory shown.
void T_XMWEATHER_vDrawWarningAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- The legend strips ---------------------------------------------------------

// Draw functions of the legend layers: the current weather classes (from
// x 160) or the forecast classes (from x 544) along the screen's bottom.
void T_XMWEATHER_vDrawCurrentLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vDrawForecastLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
