// The navigation task's marks and waypoint slots while it is not built: a mark
// goes nowhere and has no position, no waypoint has a slot, and no view is a
// chart.
#include "nav/t_nav_mark.h"

void T_NAV_vHandleMark(void) {}

void T_NAV_vHandleNamedMarkWithIcon(const char * /*sName*/, U32 /*u32Icon*/, POINT *pPosition, BOOLEAN *pbValid) {
  if (pPosition != nullptr) *pPosition = POINT{0, 0};
  if (pbValid != nullptr) *pbValid = FALSE;
}

WAYPOINT *T_NAV_pGetWaypoint(U32 /*nWaypoint*/) { return nullptr; }

BOOLEAN T_NAV_bIsMyChartView(LAYER_ID /*eView*/) { return FALSE; }
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID /*eView*/) { return FALSE; }
