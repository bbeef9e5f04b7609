// What the menu task uses of other subsystems: the navigation records and
// their copy functions, the navigation manager window, the GPS flag, the
// navigation note, the radar's sub-menu checks and the readout views. Those
// modules are not in every build yet, so each function has a weak default in
// menu_links.cpp that answers as if the subsystem were idle; the real module
// replaces it at link time. Tables and texts of other modules are weak
// declarations: their address is null while absent. When a module lands, its
// own header replaces the matching part here.
#pragma once

#include "gfx_assets/g_icon.h"
#include "database/h_database.h"
#include "view/u_view.h"

// ---- Navigation records (copied for the navigation-item action lists) ------------

typedef struct _tag_WAYPOINT_V1 {
  U8 u8StatusFlags;  // bits 0-5 status, bit 6 hidden, bit 7 not shared
  U8 u8Icon;
  U16 u16Depth;
  U32 u32DateTime;
  POINT pt;
  char sName[12];
} WAYPOINT;
static_assert(sizeof(WAYPOINT) == 28, "a waypoint slot is 28 bytes");

typedef struct _tag_ROUTE_V3 {
  U32 u32CountFlags;  // bits 0-29 count, bit 30 hidden, bit 31 not shared
  U32 u32DateTime;
  char sName[20];
  U16 anWaypoint[50];
} ROUTE;
static_assert(sizeof(ROUTE) == 128, "a route is 128 bytes");

typedef struct tag_WAKELINE_HEADER_V1 {
  U32 nCount;
  U32 u32DateTime;
  char sName[12];
  U32 pad1;
  U32 u32Flags;
  U32 u32TotalLengthFt;
  U32 u32DateTimeLastUsed;
  U32 u32Visible;
  U32 u32Style;
  U32 u32Color;
  POINT ptLowerLeft;
  POINT ptUpperRight;
  U64 u64UID;
  U32 u32LastModifiedTimeNDate;
  U32 u32DisplayedOnChart;
  U8 au8Reserved[176];
} WAKELINE_HEADER;
static_assert(sizeof(WAKELINE_HEADER) == 256, "an autopilot-track header is 256 bytes");

// Copies of the slot's record under the navigation data lock; nothing for 0xFFFF.
void T_NAV_vCopyRoute(U32 nIndex, ROUTE *pRoute);
void T_NAV_vCopyWaypoint(U32 index, WAYPOINT *pWaypoint);
void T_NAV_vCopyWakelineHeader(U32 nIndex, WAKELINE_HEADER *pHeader);
// TRUE once the navigation task has detected a GPS receiver.
BOOLEAN T_NAV_bGPSDetected(void);
// Shows a navigation note for nUINoteCountdown seconds.
void T_NAV_vSetNavUINoteWithTimeout(const char *(*pMessageText)[NUMBER_OF_LANGUAGES], char *sParam,
                                    S32 nUINoteCountdown, BOOLEAN bParamWyptName);
// Takes the navigation manager window down when it is up.
void T_NAV_GROUP_vShutdown(void);

// The large waypoint icons, by icon number.
constexpr U32 NAV_LARGE_ICON_COUNT = 72;
extern const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] __attribute__((weak));

// ---- Radar ---------------------------------------------------------------------------

// -3 for either argument means the current view or side.
BOOLEAN T_RADAR_bIsMyRadarView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void T_RADAR_vHandleManualTune(void);
BOOLEAN T_RADAR_bHandleTune(void);

// ---- NMEA 2000 readout views -----------------------------------------------------------

void GUI_vResetReadoutSubMenuStatus(void);
