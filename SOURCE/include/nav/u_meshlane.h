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
// Asks the link to read the linked unit's storage status.
U16 U_MESHLANE_u16SendStorageRequest(void);
// Asks the linked unit to delete its shared data; the link's completion code
// (0 when this unit takes no part in the link).
U16 U_MESHLANE_u16SendDeleteSharedNavData(void);
// Navigation events for the linked unit: a point added to the current route,
// a route travelled (or the rest of the current route), navigation stopped,
// the target skipped, a man overboard started at a waypoint and cancelled.
U16 U_MESHLANE_u16SendAddToTravelRoute(U16 u16WaypointId);
U16 U_MESHLANE_u16SendTravelRoute(U16 u16RouteIndex, BOOLEAN bReverse);
U16 U_MESHLANE_u16SendCurrentRoute(const ROUTE *pRoute, BOOLEAN bReverse);
U16 U_MESHLANE_u16SendStopNavigation(void);
U16 U_MESHLANE_u16SendSkipWaypoint(void);
U16 U_MESHLANE_u16SendMOBStart(U16 u16WaypointId);
U16 U_MESHLANE_u16SendMOBCancel(void);
// The target or grid waypoint (request 39 or 40, a shared waypoint only) and
// their cancels (navigation commands 3 and 2).
U16 U_MESHLANE_u16SendTargetWaypoint(U16 u16WaypointId);
U16 U_MESHLANE_u16SendGridWaypoint(U16 u16WaypointId);
U16 U_MESHLANE_u16SendTargetCancel(void);
U16 U_MESHLANE_u16SendGridCancel(void);
// The count of changes not yet synchronised ('SGNC'): raised always, lowered
// (not below 0) only while this unit takes part in the link.
void U_MESHLANE_vIncOfflineOperation(void);
void U_MESHLANE_vDecOfflineOperation(void);
