// The navigation task's chart views while they are not built: no view is a
// chart. A waypoint's slot is the store's.
#include "nav/t_nav_mark.h"
#include "nav/t_nav_twr.h"

WAYPOINT *T_NAV_pGetWaypoint(U32 nWaypoint) {
  return nWaypoint > 0xFFFF ? nullptr : T_NAV_pGetWaypoint(static_cast<U16>(nWaypoint));
}

BOOLEAN T_NAV_bIsMyChartView(LAYER_ID /*eView*/) { return FALSE; }
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID /*eView*/) { return FALSE; }
