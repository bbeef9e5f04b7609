// The own waypoints as other display units on the network see them: change
// notices that the waypoint table raises for the navigation data service.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

void T_NAV_NETWORK_vAddWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint);
void T_NAV_NETWORK_vEditWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint, int nSpace);
void T_NAV_NETWORK_vDeleteWaypoint(U16 u16FirstSlot, U16 u16Count, int nSpace);
// After a bulk operation: the whole own table once, when changes were held back.
void T_NAV_NETWORK_vMultiWaypointTransfer(void);
