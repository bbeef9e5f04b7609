// The own waypoints as other display units on the network see them: change
// notices that the waypoint table raises for the navigation data service, and
// the table of peers whose waypoints this unit follows.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

void T_NAV_NETWORK_vAddWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint);
void T_NAV_NETWORK_vEditWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint, int nSpace);
void T_NAV_NETWORK_vDeleteWaypoint(U16 u16FirstSlot, U16 u16Count, int nSpace);
// After a bulk operation: the whole own table once, when changes were held back.
void T_NAV_NETWORK_vMultiWaypointTransfer(void);

typedef enum tag_NAV_NETWORK_OP : S32 {
  NAV_NETWORK_OP_ADD = 0,
  NAV_NETWORK_OP_EDIT = 1,
  NAV_NETWORK_OP_DELETE = 2,
} NAV_NETWORK_OP;

// Told of every change of the own waypoints: the peer's IPv4 address (0 =
// every destination), the first slot, the number of slots and their records
// (may be null).
typedef void NAV_WAYPOINT_CALLBACK(U32 u32IpAddress, U16 u16Index, U16 u16Count, WAYPOINT *pWaypointData,
                                   NAV_NETWORK_OP eNetworkOp);
// Empties the peer tables and keeps the change callback.
BOOLEAN T_NAV_NETWORK_bInit(NAV_WAYPOINT_CALLBACK *pfnCallback);
// The peer's index (0 to 2) by its IPv4 address; -1 when it is no peer.
int T_NAV_NETWORK_nGetPeer(U32 u32IpAddress);
