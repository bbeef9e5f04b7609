// The navigation task's calls that other modules make: its records and their
// copies, the waypoint names and icons, the GPS flag, man-overboard, go-to,
// the chart cursor views and the snapshot preview (the position formats are
// in nav/u_nav.h).
#pragma once

#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "layer_id.h"
#include "nav/u_nav.h"
#include "types.h"
#include "view/u_view.h"

// ---- Records --------------------------------------------------------------------------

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
// At most nLimit - 1 characters of the waypoint's name, terminated.
void T_NAV_vCopyWaypointName(U32 index, char *sName, U32 nLimit);
U8 T_NAV_u8GetWaypointIcon(U32 index);

// ---- The navigation engine ------------------------------------------------------------

// TRUE once the navigation task has detected a GPS receiver.
BOOLEAN T_NAV_bGPSDetected(void);
BOOLEAN T_NAV_bIsMOBInProgress(void);
// -3 for either argument means the current view or side.
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// Goes to the waypoint chosen in the info menu.
void T_NAV_vGoToWaypointInMenu(void);
// Removes the snapshot preview, when one is shown.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);

// The large waypoint icons, by icon number.
constexpr U32 NAV_LARGE_ICON_COUNT = 72;
extern const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT];

// The navigation task: its entry in the task table.
void T_NAV_vMain(void);
