// The pane questions and pane lists of the chart overlay and the navigation
// menus while they are not built here, answering from the pane tables of
// those parts: which views are navigation panes, the bird's-eye cursor pane
// and the left chart of a chart-plus-chart view; the twelve "Cursor To"
// panes; the AIS-menu and snapshot flags (never set yet); and the menu items
// that follow the linked unit and the autopilot (none registered yet).
#include <initializer_list>

#include "t_nav_cursor_private.h"
#include "t_nav_neighbours.h"

namespace navtask {

const VIEW_AND_SPLIT s_aChartViews[NAV_CHART_VIEW_COUNT] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_PLUMBVUE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_XMWEATHER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

std::atomic<BOOLEAN> s_bAISMenusRegistered{FALSE};
std::atomic<BOOLEAN> s_bSnapshotPreviewImage{FALSE};

}  // namespace navtask

namespace {

LAYER_ID eViewOf(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE eSplitOf(SPLIT_WINDOW_TYPE eSplit) {
  return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}
bool bIn(LAYER_ID e, std::initializer_list<int> views) {
  for (int v : views)
    if (e == v) return true;
  return false;
}

}  // namespace

BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eViewOf(eView);
  const SPLIT_WINDOW_TYPE s = eSplitOf(eSplit);
  if (bIn(v, {23, 28, 25, 26, 105, 106})) return TRUE;
  if (s == SPLIT_LEFT_WINDOW && bIn(v, {29, 66, 58})) return TRUE;
  if (s == SPLIT_RIGHT_WINDOW && bIn(v, {35, 104, 33, 38})) return TRUE;
  return FALSE;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit) {
  const LAYER_ID v = eViewOf(eView);
  return v == 23 || (v == 25 && eSplitOf(eSplit) == SPLIT_LEFT_WINDOW) ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsMyChartPlusChartLeftView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSide) {
  return bIn(eViewOf(eView), {26, 58}) && eSplitOf(eSide) == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
}

void T_NAV_vRegisterWaypointAndRouteMenuItems(void) {}
void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void) { navtask::s_bCursorToWaypointMenuCreated = FALSE; }
