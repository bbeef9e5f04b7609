// Requests to the linked unit through the gateway accessory: shared waypoints
// and routes, and notices that the stored navigation data changed.
#pragma once

#include "accessory/t_gateway.h"
#include "nav/u_nav_twr.h"
#include "types.h"

// Single-item requests off (FALSE) while the manager changes many items at
// once, on again (TRUE) afterwards; any other value turns them on. TRUE.
BOOLEAN U_MESHLANE_bEnableSingleSend(BOOLEAN bEnable);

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
// Menus on the linked unit blocked or unblocked; the grid turned to 'SNGA'.
U16 U_MESHLANE_u16SendRemoteMenuBlock(BOOLEAN bBlock);
U16 U_MESHLANE_u16SendRotateGrid(void);
// Requests of the gateway link itself, with a given sub-command: a slot and a
// record (U16 slot, U16 0, the data), a register and a 16- or 32-bit value, a
// route record. They wait for the link except in its own navigation task.
U16 U_MESHLANE_u16SendGPWPGndAdd(GATEWAY_DATA_IDS eType, U16 u16Slot, const U8 *pData, U32 u32Length);
U16 U_MESHLANE_u16SendGndCommand(GATEWAY_DATA_IDS eType, U16 u16Register, U16 u16Value);
U16 U_MESHLANE_u16SendGndU32Command(GATEWAY_DATA_IDS eType, U16 u16Register, U32 u32Value);
U16 U_MESHLANE_u16SendRouteGndAdd(GATEWAY_DATA_IDS eType, const U8 *pData, U32 u32Length);
// The count of changes not yet synchronised ('SGNC'): raised always, lowered
// (not below 0) only while this unit takes part in the link.
void U_MESHLANE_vIncOfflineOperation(void);
void U_MESHLANE_vDecOfflineOperation(void);
