// Navigation data on storage cards: export and import.
#pragma once

// Export navigation data to a card (the card is chosen by the card task).
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void);
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void);
// Asks the user whether to import the navigation data found on the slot's card.
void T_NAV_DATA_vImportFromMMC(int nSlot);
