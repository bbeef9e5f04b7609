// Requests to the linked unit through the gateway accessory: shared waypoints
// and routes, and notices that the stored navigation data changed.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

U16 U_MESHLANE_u16SendWayPointAdd(const WAYPOINT *pWaypoint);
U16 U_MESHLANE_u16SendWayPointDel(const WAYPOINT *pWaypoint);
// Called before the table is overwritten; may set the new record's status.
U16 U_MESHLANE_u16SendWayPointEdit(U32 id, WAYPOINT *pNewWaypoint);
U16 U_MESHLANE_u16SendRouteAdd(const ROUTE *pRoute);
U16 U_MESHLANE_u16SendRouteDelete(const ROUTE *pRoute);
U16 U_MESHLANE_u16SendRouteSave(U16 index, const ROUTE *pRoute);
U16 U_MESHLANE_u16SendStorageUpdate(void);
