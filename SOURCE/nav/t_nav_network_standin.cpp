// The navigation data service while it is not built: no display unit on the
// network is told of the own waypoints.
#include "nav/t_nav_network.h"

void T_NAV_NETWORK_vAddWaypoint(U16 /*u16FirstSlot*/, U16 /*u16Count*/, const WAYPOINT* /*pWaypoint*/) {}
void T_NAV_NETWORK_vEditWaypoint(U16 /*u16FirstSlot*/, U16 /*u16Count*/, const WAYPOINT* /*pWaypoint*/,
                                 int /*nSpace*/) {}
void T_NAV_NETWORK_vDeleteWaypoint(U16 /*u16FirstSlot*/, U16 /*u16Count*/, int /*nSpace*/) {}
void T_NAV_NETWORK_vMultiWaypointTransfer(void) {}
