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

// ---- The weather map under the weather views ------------------------------------

// One tile of the weather map: the class and icon flags of each of its 128 by
// 128 pixels, [column from the west][row from the south]. Current data icon
// bits: 0 lightning, 1 hail, 2 shear, 3 hail now, 4 shear now, 5-6 wind;
// forecast: 0 storm.
typedef U8 XMWEATHER_WEATHER_ROW[XMWEATHER_SCREEN_TILE];
typedef U8 XMWEATHER_ICON_ROW[XMWEATHER_SCREEN_TILE];
typedef struct tag_XMWEATHER_OVERLAY_TILE {
  XMWEATHER_DATA_HEADER Header;
  XMWEATHER_WEATHER_ROW aWeather[XMWEATHER_SCREEN_TILE];
  XMWEATHER_ICON_ROW aIcons[XMWEATHER_SCREEN_TILE];
} XMWEATHER_OVERLAY_TILE;

// Moves the weather map by whole tiles so that a view of s32Width by 480
// pixels around the centre lies inside it (or lays it afresh around the
// centre); TRUE when the borders changed.
BOOLEAN T_XMWEATHER_bSetMapBorders(POINT *ptCenterMM, S32 s32Width, S32 s32MMPerPixel, BOOLEAN bInitBorders);
// Command 107: the tile the data task has composed goes into its live or
// loop-frame tile, unless that tile has moved since it was asked for.
void T_XMWEATHER_vHandleTileResponse(const MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *pMessage);
// The colour grid of the live overlay (source 3) or a loop frame (0-2) into
// the window, the view's centre in metres at the centre pixel, blended with
// what lies under it by u8Transparency (0: written unchanged). Tiles of
// another scale, or a scale finer than a metre a pixel, are not drawn.
void T_XMWEATHER_vDrawWeatherGrid(BITMAP *pBitmap, const WINDOW_LOCATION *pWindow, POINT ptCentrePixel,
                                  POINT ptCentreMM, S32 s32PixelsPerMM, U32 u32Source,
                                  XMWEATHER_DATA_SELECTION eSelection, U8 u8Transparency);
