// The link requests while they are not built: no linked unit is told anything.
#include "nav/u_meshlane.h"

U16 U_MESHLANE_u16SendWayPointAdd(const WAYPOINT* /*pWaypoint*/) { return 0; }
U16 U_MESHLANE_u16SendWayPointDel(const WAYPOINT* /*pWaypoint*/) { return 0; }
U16 U_MESHLANE_u16SendWayPointEdit(U32 /*id*/, WAYPOINT* /*pNewWaypoint*/) { return 0; }
U16 U_MESHLANE_u16SendRouteAdd(const ROUTE* /*pRoute*/) { return 0; }
U16 U_MESHLANE_u16SendRouteDelete(const ROUTE* /*pRoute*/) { return 0; }
U16 U_MESHLANE_u16SendRouteSave(U16 /*index*/, const ROUTE* /*pRoute*/) { return 0; }
U16 U_MESHLANE_u16SendStorageUpdate(void) { return 0; }
