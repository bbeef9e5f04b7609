// Handing the highlighted waypoint or autopilot track to the navigation
// engine or the autopilot from the option menus; each but the back-track
// closes the window so that the user sees the result on the chart.
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_cursor.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "t_nav_group_priv.h"

namespace {
constexpr S32 CHART_VIEW_PRIORITY = 28;
constexpr U16 WAKELINE_INDEX_MAX = 49;
constexpr DOUBLE BACKTRACK_SPACING_M = 10.0;

void vShowChart() {
  S32 view = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchS32(FCID("CVEW"), &view, &bValid, nullptr) && bValid && view != CHART_VIEW_PRIORITY)
    H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL, D_SIGNED32, nullptr,
                                    DB_TIMEOUT_NEVER);
}

// The highlighted waypoint handed to the request, then the window closed.
bool bWaypoint(void (*pfnRequest)(U32)) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) != GMK_WAYPOINT) return false;
  pfnRequest(id);
  T_NAV_GROUP_vExitMainWindow();
  return true;
}

void vFollow(BOOLEAN bToStart) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) != GMK_WAKELINE || T_NAV_GROUP_u16Index(id) > WAKELINE_INDEX_MAX) return;
  U_KORVEL_vFollowWakeline(T_NAV_GROUP_u16Index(id), bToStart);
  T_NAV_GROUP_vExitMainWindow();
  vShowChart();
}
}  // namespace

void T_NAV_GROUP_vWaypointGoTo(U32 /*u32Unused*/) { bWaypoint(T_NAV_vGoToWaypoint); }
void T_NAV_GROUP_vWaypointTarget(U32 /*u32Unused*/) { bWaypoint(T_NAV_vTargetWaypoint); }
void T_NAV_GROUP_vWaypointGrid(U32 /*u32Unused*/) { bWaypoint(T_NAV_vGridWaypoint); }
void T_NAV_GROUP_vWaypointCursorTo(U32 /*u32Unused*/) {
  if (bWaypoint(T_NAV_vCursorToWaypoint)) vShowChart();
}
void T_NAV_GROUP_vNavToWakelineStart(U32 /*u32Unused*/) { vFollow(TRUE); }
void T_NAV_GROUP_vNavToWakelineEnd(U32 /*u32Unused*/) { vFollow(FALSE); }
void T_NAV_GROUP_vBackTrack(U32 /*u32Unused*/) {
  log_me("BackTrack is called");
  T_NAV_TWR_vCreateBackTrackWkln(BACKTRACK_SPACING_M);
}
