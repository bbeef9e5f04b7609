// Navigation data on storage cards: export and import, and the byte order of
// records exchanged with other units.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

// Export navigation data to a card (the card is chosen by the card task).
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void);
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void);
// Asks the user whether to import the navigation data found on the slot's card.
void T_NAV_DATA_vImportFromMMC(int nSlot);

// Converts a record received in big-endian form (type 1 track, 2 waypoint or
// group slot, 3 route) to host order in place.
void T_NAV_DATA_vGNDBigEndianToHost(U32 u32Version, U32 u32Type, U8 *pu8Body);

// A waypoint or group slot read from its flash file at start-up: repairs the
// icon of an older file version and remembers the slot for rewriting.
void T_NAV_DATA_vFixBadHoldfixIcon(U16 u16Slot, U8 u8FileVersion, WAYPOINT *pWaypoint);

// TRUE when two tracks are the same: the four header points, count, first
// entry, the ring entries in use and the names (20 characters).
BOOLEAN T_NAV_DATA_bTrackCompare(const TRACK *pTrack1, const TRACK *pTrack2);
