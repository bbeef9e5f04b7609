// What the info task and the info overlays call in other subsystems: the menu
// client and the alarm timer (their own headers), the fonts, navigation, the
// trolling-motor autopilot, the radar and the sonar history. Those last
// modules are not in every build yet, so each function has a weak default in
// info_links.cpp that answers as if the subsystem were idle; the real module
// replaces it at link time. Data tables of other modules are weak
// declarations: their address is null while absent. When a module lands, its
// own header replaces the matching part here.
#pragma once

#include "gfx_assets/g_icon.h"
#include "database/h_database.h"
#include "alarm/t_alarm.h"
#include "menu/u_menu.h"
#include "view/u_view.h"

// ---- Menus, alarm timer and fonts -------------------------------------------------------
// The menu client and the alarm timer come from their own headers (u_menu.h,
// t_alarm.h). The menu library is linked; the alarm library is not (the unit's
// executable links every library, and the tests bring a stand-in).

// Points the standard fonts at the font set of the language. Not in every
// build yet: its weak default is the start-up module's (startup_links.cpp).
void U_FONTS_vSelectFontSet(U32 nLang);

// ---- Navigation ---------------------------------------------------------------------

// Date, time and position formats of the settings 'SIDF', 'SITF' and 'SIPF'.
typedef enum tag_NAV_FORMAT_ENUM : U32 {
  F_MMDDYY = 0,
  F_DDMMYY = 1,
  F_YYMMDD = 2,
  F_12HOUR = 3,
  F_24HOUR = 4,
  F_DD_DDDDD = 5,
  F_DD_MM_MMM = 6,
  F_DD_MM_SS = 7,
} NAV_FORMAT_ENUM;

typedef enum tag_INFO_POSITION_SPACING : U32 {
  IPS_NONE = 0,
  IPS_SPACE = 1,
} INFO_POSITION_SPACING;

// The hemisphere letter, a blank with IPS_SPACE, then the magnitude in the
// format; sValue must hold 32 bytes.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dDegrees, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING eSpacing);
// At most nLimit - 1 characters of the waypoint's name, terminated.
void T_NAV_vCopyWaypointName(U32 index, char *sName, U32 nLimit);
U8 T_NAV_u8GetWaypointIcon(U32 index);
// The active destination text of the info boxes (at most 12 characters).
void T_NAV_INFOBOX_vGetKorvelActiveStr(char *pacStr, U8 *pu8WayPtIcon, BOOLEAN bFinal);
BOOLEAN T_NAV_bIsMOBInProgress(void);
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// The large waypoint icons, by icon number.
constexpr U32 NAV_LARGE_ICON_COUNT = 72;
extern const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] __attribute__((weak));

// ---- Trolling-motor autopilot ---------------------------------------------------------

typedef enum tag_KORVEL_AUTO_MODES : U32 {
  KORVEL_MANUAL_MODE = 0,
  KORVEL_WAKELINE_REV_MODE = 1,
  KORVEL_WAKELINE_FWD_MODE = 2,
  KORVEL_HOLDFIX_MODE = 3,
  KORVEL_RECORD_MODE = 4,
  KORVEL_CONTOUR_MODE = 9,
} KORVEL_AUTO_MODES;

BOOLEAN T_KORVEL_bIsHoldfixActive(void);
BOOLEAN T_KORVEL_bIsNavigationPaused(void);
U16 T_KORVEL_u16GetHoldfixIndex(void);
// At most 12 characters of the autopilot's active name text.
void T_KORVEL_vGetActiveStr(char *pacDestStr);
BOOLEAN U_NAV_KORVEL_bIsKorvelNavigationEnabled(void);

// ---- Radar ------------------------------------------------------------------------------

BOOLEAN T_RADAR_bIsMyRadarInfoView(LAYER_ID eView);
BOOLEAN T_RADAR_bIsMyRadarSplitView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Its weak default is the menu module's (menu_links.cpp), which the menu task
// also asks: one rule for both.
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
S32 T_RADAR_s32CalculateSplitPosition(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_RADAR_vDrawReadoutInfoBox(BITMAP *pBitmap, S32 x, S32 y);
void T_RADAR_vSetReadoutBoxDrawing(void);

// ---- Sonar history ------------------------------------------------------------------------

BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_N_HISTORY_bDrawFvZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, U32 *pZoomFactor,
                                      S32 *pTopOffset);
BOOLEAN T_N_HISTORY_bDrawPvZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, U32 *pZoomFactor,
                                      S32 *pTopOffset);
BOOLEAN T_N_HISTORY_bMSSCursorOffset(POINT *pPoint);
BOOLEAN T_N_HISTORY_bCursoredWaypointInMSS(void);
