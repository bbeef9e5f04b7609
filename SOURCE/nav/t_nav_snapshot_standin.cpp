// The navigation task's marks are built (t_nav_marks.cpp); a waypoint's
// slot is the store's.
#include "nav/t_nav_mark.h"
#include "nav/t_nav_twr.h"

WAYPOINT *T_NAV_pGetWaypoint(U32 nWaypoint) {
  return nWaypoint > 0xFFFF ? nullptr : T_NAV_pGetWaypoint(static_cast<U16>(nWaypoint));
}
