// The navigation task while it is not built: no GPS, no man-overboard,
// nothing to go to, no current route, cursor, target or grid, and no menus
// to follow the stored items; it still knows which views are its chart cursor
// views.
#include <initializer_list>

#include "LSVC/l_task.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"

BOOLEAN T_NAV_bGPSDetected(void) { return FALSE; }
BOOLEAN T_NAV_bIsMOBInProgress(void) { return FALSE; }
void T_NAV_vGoToWaypointInMenu(void) {}
void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {}

// Nothing is travelled: the current route stays empty.
ROUTE *T_NAV_pGetCurrentRoute(void) {
  static ROUTE s_CurrentRoute{};
  return &s_CurrentRoute;
}
void T_NAV_vUpdateCurrentRouteArray(U16 /*id*/) {}
void T_NAV_vUpdateCursorWaypoint(U32 /*nCursorWaypoint*/) {}
void T_NAV_vRemoveTargetNow(void) {}
void T_NAV_vRemoveGridNow(void) {}
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {}
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {}
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {}
void T_NAV_vDeleteRouteMenuInQuickpaneMenu(const ROUTE * /*pRoute*/) {}

namespace {

LAYER_ID s_eView(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE s_eSplit(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}
bool s_bIn(LAYER_ID e, std::initializer_list<int> views) {
  for (int v : views)
    if (e == v) return true;
  return false;
}

}  // namespace

// The views whose cursor the chart handles.
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = s_eView(eView);
  const SPLIT_WINDOW_TYPE s = s_eSplit(eSplit);
  if (s_bIn(v, {28, 26, 105, 106})) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && s_bIn(v, {35, 104, 38, 33, 25})) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && s_bIn(v, {29, 66, 58})) return TRUE;
  return FALSE;
}

// The navigation task is not built yet: its task ends at once.
void T_NAV_vMain(void) { L_TASK_Terminate(0); }

// No navigation data: nothing to export, nothing is imported.
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void) {}
void T_NAV_DATA_vImportFromMMC(int /*nSlot*/) {}
// Records of older file versions are not repaired yet: they are read as they
// are, so none is noted for rewriting.
void T_NAV_DATA_vFixBadHoldfixIcon(U16 /*u16Slot*/, U8 /*u8FileVersion*/, WAYPOINT * /*pWaypoint*/) {}
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT * /*pWaypoints*/) {}

// No current track is recorded yet.
TRACK *T_NAV_pGetCurrentTrackPtr(void) { return nullptr; }
