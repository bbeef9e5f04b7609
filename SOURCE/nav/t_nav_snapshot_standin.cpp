// The navigation task's marks while they are not built: a mark goes nowhere
// and has no position, and no view is a chart. A waypoint's slot is the
// store's.
#include "nav/t_nav_mark.h"
#include "nav/t_nav_twr.h"

void T_NAV_vHandleMark(void) {}

void T_NAV_vHandleNamedMarkWithIcon(const char * /*sName*/, U32 /*u32Icon*/, POINT *pPosition, BOOLEAN *pbValid) {
  if (pPosition != nullptr) *pPosition = POINT{0, 0};
  if (pbValid != nullptr) *pbValid = FALSE;
}

WAYPOINT *T_NAV_pGetWaypoint(U32 nWaypoint) {
  return nWaypoint > 0xFFFF ? nullptr : T_NAV_pGetWaypoint(static_cast<U16>(nWaypoint));
}

BOOLEAN T_NAV_bIsMyChartView(LAYER_ID /*eView*/) { return FALSE; }
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID /*eView*/) { return FALSE; }
