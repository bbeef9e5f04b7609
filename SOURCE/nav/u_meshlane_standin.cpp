// The link requests while they are not built: no linked unit is told anything.
#include "database/h_database.h"
#include "nav/u_meshlane.h"

U16 U_MESHLANE_u16SendWayPointAdd(const WAYPOINT* /*pWaypoint*/) { return 0; }
U16 U_MESHLANE_u16SendWayPointDel(const WAYPOINT* /*pWaypoint*/) { return 0; }
U16 U_MESHLANE_u16SendWayPointEdit(U32 /*id*/, WAYPOINT* /*pNewWaypoint*/) { return 0; }
U16 U_MESHLANE_u16SendRouteAdd(const ROUTE* /*pRoute*/) { return 0; }
U16 U_MESHLANE_u16SendRouteDelete(const ROUTE* /*pRoute*/) { return 0; }
U16 U_MESHLANE_u16SendRouteSave(U16 /*index*/, const ROUTE* /*pRoute*/) { return 0; }
U16 U_MESHLANE_u16SendStorageUpdate(void) { return 0; }
U16 U_MESHLANE_u16SendStorageRequest(void) { return 0; }
U16 U_MESHLANE_u16SendDeleteSharedNavData(void) { return 0; }
U16 U_MESHLANE_u16SendAddToTravelRoute(U16 /*u16WaypointId*/) { return 0; }
U16 U_MESHLANE_u16SendTravelRoute(U16 /*u16RouteIndex*/, BOOLEAN /*bReverse*/) { return 0; }
U16 U_MESHLANE_u16SendCurrentRoute(const ROUTE* /*pRoute*/, BOOLEAN /*bReverse*/) { return 0; }
U16 U_MESHLANE_u16SendStopNavigation(void) { return 0; }
U16 U_MESHLANE_u16SendSkipWaypoint(void) { return 0; }
U16 U_MESHLANE_u16SendMOBStart(U16 /*u16WaypointId*/) { return 0; }
U16 U_MESHLANE_u16SendMOBCancel(void) { return 0; }
U16 U_MESHLANE_u16SendTargetWaypoint(U16 /*u16WaypointId*/) { return 0; }
U16 U_MESHLANE_u16SendGridWaypoint(U16 /*u16WaypointId*/) { return 0; }
U16 U_MESHLANE_u16SendTargetCancel(void) { return 0; }
U16 U_MESHLANE_u16SendGridCancel(void) { return 0; }

// Changes made while not synchronised are counted even without a link.
void U_MESHLANE_vIncOfflineOperation(void) {
  S32 n = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchS32(FCID("SGNC"), &n, &bValid, nullptr) || !bValid || n < 0) n = 0;
  H_DATABASE_bUpdateEverythingS32(FCID("SGNC"), n + 1, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
}
void U_MESHLANE_vDecOfflineOperation(void) {}
