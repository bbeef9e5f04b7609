// The waypoints of other display units on the network: the binding of peer
// addresses to data spaces 1 to 3 of the waypoint table, the slices received
// from and handed out to peers, and the change notices that the waypoint table
// raises for the navigation data service (the changes of a bulk operation
// coalesced into one whole-table notice at its end).
//
// IPv4 addresses are held as the socket layer reports them (network byte
// order in memory, as in GSOCKET_ADDRESS); 0 and 127.0.0.1 always name this
// unit (space 0).
// Every operation takes the navigation data lock (RES_NAV_DATA) itself.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

typedef enum tag_NAV_NETWORK_OP : S32 {
  NAV_NETWORK_OP_ADD = 0,
  NAV_NETWORK_OP_EDIT = 1,
  NAV_NETWORK_OP_DELETE = 2,
} NAV_NETWORK_OP;

// Told of every change of the own waypoints: the peer's IPv4 address (0 =
// every destination), the first slot, the number of slots and their records
// (may be null). Called with RES_NAV_DATA held: it must not wait for a task
// that needs that lock.
typedef void NAV_WAYPOINT_CALLBACK(U32 u32IpAddress, U16 u16Index, U16 u16Count, WAYPOINT *pWaypointData,
                                   NAV_NETWORK_OP eNetworkOp);

// Change notices of the waypoint table. Add: own waypoints added. Edit and
// delete: waypoints of a space (0 own, 1 to 3 a peer's) changed or deleted;
// the delete notice carries the slots' records as they were.
void T_NAV_NETWORK_vAddWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint);
void T_NAV_NETWORK_vEditWaypoint(U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoint, int nSpace);
void T_NAV_NETWORK_vDeleteWaypoint(U16 u16FirstSlot, U16 u16Count, int nSpace);
// After a bulk operation: the whole own table once, when changes were held back.
void T_NAV_NETWORK_vMultiWaypointTransfer(void);

// Stores the own address ("eth0", else "eth0:avahi") and registers the change
// callback; FALSE (nothing registered) when neither interface has an address.
BOOLEAN T_NAV_NETWORK_bInit(NAV_WAYPOINT_CALLBACK *pfnCallback);
// Its second half: the own address as found, and the callback.
void T_NAV_NETWORK_vStart(U32 u32OwnAddress, NAV_WAYPOINT_CALLBACK *pfnCallback);
// The data space of an address: 0 for this unit, 1 to 3 for a bound peer, -1
// for an unbound address.
int T_NAV_NETWORK_nGetPeer(U32 u32IpAddress);
// Binds an unbound address to the first free space of 1 to 3 (emptied first);
// answers the space, -1 when all three are bound.
int T_NAV_NETWORK_nAddPeer(U32 u32IpAddress);
// Unbinds a peer and empties its space; answers the space, -1 for this unit's
// addresses and unbound ones.
int T_NAV_NETWORK_nDeletePeer(U32 u32IpAddress);
// Applies a slice received from a peer to its space. FALSE for an unbound
// address, an unknown operation, a slice reaching past slot 2999, or an add or
// edit without records (logged, nothing changed).
BOOLEAN T_NAV_NETWORK_bSetWaypointData(U32 u32IpAddress, U16 u16FirstSlot, U16 u16Count, const WAYPOINT *pWaypoints,
                                       NAV_NETWORK_OP eOp);
// Copies u16Count records of the address's space from the first slot; FALSE
// for an unbound address or a range past slot 2999.
BOOLEAN T_NAV_NETWORK_bFetchWaypointData(U32 u32IpAddress, U16 u16FirstSlot, U16 u16Count, WAYPOINT *pOut);
// The space's bound (one past its highest used slot); -1 for an unbound address.
int T_NAV_NETWORK_nGetMaxWaypointIndex(U32 u32IpAddress);
