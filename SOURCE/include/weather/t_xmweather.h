// Satellite weather: the weather view task and the weather data task, named
// by the task table, and the weather view's information page.
#pragma once

#include "info/t_info.h"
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

// ---- The weather view task ---------------------------------------------------------

// Command 96, to the task's own mailbox: a nearest search of the info menu.
typedef struct tag_MSG_XMWEATHER_INFO_MENU {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_INFO_MENU
  XMWEATHER_INFO_MENU_SELECTION selection;
} MSG_XMWEATHER_INFO_MENU;

// Command 109 to the data task: the receiver clears its memory.
typedef struct tag_MSG_XMWEATHER_CLEAR_NVM {
  GENERIC_MESSAGE header;  // CMD_ID_XMWEATHER_DIAGNOSTIC_CLEAR_NVM
} MSG_XMWEATHER_CLEAR_NVM;

// The eight weather settings: with factory defaults (a reset) they replace
// the stored values, else they are written only where none is stored.
void T_XMWEATHER_vSetDefaults(BOOLEAN bSetFactoryDefaults);
// The legend layers of both weather views as the legend and data settings say.
void T_XMWEATHER_vSetLegend(void);
// The receiver reported found or lost (acted on only after run system).
void T_XMWEATHER_vHandleUnitFound(BOOLEAN bUnitFound);
// The weather views, data boxes, info menu and menus appear or go.
void T_XMWEATHER_vUnitFound(BOOLEAN bOnOffLine);
void T_XMWEATHER_vSetupMenuItems(BOOLEAN bEnable);
// Weather information at a chart position, asked for in the caller's thread;
// the answer comes back to the task as command 100 and fills the
// information page.
void T_XMWEATHER_vRequestInfo(const POINT *pptMM, const POSITION *ppos, S32 s32MaxDiffMM);
// Actions of the "Weather Info" menu (the menu task's thread).
void T_XMWEATHER_vWeatherInfoNearestCity(void);
void T_XMWEATHER_vWeatherInfoNearestLightning(void);
void T_XMWEATHER_vWeatherInfoNearestStorm(void);
void T_XMWEATHER_vWeatherInfoNearestStrongWeather(void);
// The receiver's status page ("XM Info") and its alert banner ('SXMA').
void T_XMWEATHER_vRadioID(void);
void T_XMWEATHER_vDrawRadioID(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vDrawXMAlert(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vDrawTitleBox(BITMAP *pBitmap, const BYTE *sTitle);
// The diagnostic page "XM Diagnostic", its actions and the confirmation
// dialog of clearing the receiver's memory.
void T_XMWEATHER_vDiagnostics(void);
void T_XMWEATHER_vDrawDiagnostics(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vRenderConf(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
BOOLEAN T_XMWEATHER_bConfirmClearNVM(void);
void T_XMWEATHER_vClearNVM(void);
void T_XMWEATHER_vCancelConf(void);
BOOLEAN T_XMWEATHER_bToggleDebug(void);
// The shop unit's stored weather picture, and the data boxes over view 105.
void T_XMWEATHER_vDrawWeatherSimView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vDrawWeatherInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The 'BWLC' and 'BWLF' data boxes.
void T_XMWEATHER_vRenderXMWeatherCurrentInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void T_XMWEATHER_vRenderXMWeatherForecastInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);

// ---- The weather view's map, requests and drawing -------------------------------------

// Centres the map on the boat (or the weather cursor) and asks for all live
// tiles; FALSE without a chart zoom of 8 or more or without a boat position.
BOOLEAN T_XMWEATHER_bInitWeatherData(void);
// Clears and asks for all 32 tiles of the live overlay (3 or more) or of a
// loop frame (0-2) for the current map.
void T_XMWEATHER_vUpdateAllPixelTiles(U32 u32DataSourceIdx, S32 s32PixelsPerMM);
// Moves one live tile that has left the map to its other side and asks for it.
void T_XMWEATHER_vUpdateTileData(U8 u8TileIdx, S32 s32MMPerPixel, S32 s32PixelsPerMM);
// Asks again for every captured loop frame.
void T_XMWEATHER_vReDrawLoopPlaybackTiles(void);
// Command 101: the live tiles the new data covers are asked for again.
void T_XMWEATHER_vHandleNewData(const MSG_XMWEATHER_OVERLAY_NEW_DATA *pMessage);
// Draw function of view 105 and of view 106's right side.
void T_XMWEATHER_vDrawSkyrelayView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vCopyBitmap(BITMAP *pBitmapDestination, BITMAP *pBitmapSource, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vDrawSignalStrengthandLabel(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_XMWEATHER_vDisplayRetrievingDataMsg(BOOLEAN bOn);
void T_XMWEATHER_vDrawRetrievingData(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
