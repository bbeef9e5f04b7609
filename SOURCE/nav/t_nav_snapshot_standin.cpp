// The navigation task's marks while they are not built: a mark goes nowhere
// and has no position. A waypoint's slot is the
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
