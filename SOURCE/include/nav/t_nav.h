// The navigation task's calls that other modules make: autopilot-track
// headers, the GPS flag, man-overboard, go-to, the current route, the chart
// cursor, target and grid, the navigation menus and the snapshot preview (the
// records are in nav/u_nav_twr.h, the position formats in nav/u_nav.h).
#pragma once

#include "database/h_database.h"
#include "gfx_assets/g_icon.h"
#include "layer_id.h"
#include "nav/u_nav.h"
#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

// A copy of an autopilot track's header under the navigation data lock;
// nothing for 0xFFFF.
void T_NAV_vCopyWakelineHeader(U32 nIndex, WAKELINE_HEADER *pHeader);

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

// The route being travelled; the caller holds RES_NAV_DATA while it uses it.
ROUTE *T_NAV_pGetCurrentRoute(void);
// The track being recorded, or null; the caller holds RES_NAV_DATA.
TRACK *T_NAV_pGetCurrentTrackPtr(void);
// Takes a waypoint out of the current route.
void T_NAV_vUpdateCurrentRouteArray(U16 id);
// The waypoint under the chart cursor ('ICWP'); 0xFFFF for none.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
// Drop the target and the grid waypoint silently.
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);
// Navigation menus that follow the stored items.
void T_NAV_vUnregister_Last_Waypoint_Menu(void);
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void);
// Takes a route being deleted out of the quick-access menu (ending its travel).
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE *pRoute);

// The large waypoint icons, by icon number.
constexpr U32 NAV_LARGE_ICON_COUNT = 72;
extern const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT];

// The navigation task: its entry in the task table.
void T_NAV_vMain(void);
