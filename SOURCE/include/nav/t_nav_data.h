// Navigation data on storage cards: export and import, and the byte order of
// records exchanged with other units.
#pragma once

#include "types.h"

// Export navigation data to a card (the card is chosen by the card task).
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void);
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void);
// Asks the user whether to import the navigation data found on the slot's card.
void T_NAV_DATA_vImportFromMMC(int nSlot);

// Converts a record received in big-endian form (type 1 track, 2 waypoint or
// group slot, 3 route) to host order in place.
void T_NAV_DATA_vGNDBigEndianToHost(U32 u32Version, U32 u32Type, U8 *pu8Body);
