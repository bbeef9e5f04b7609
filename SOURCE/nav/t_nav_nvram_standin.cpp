// The flash files of navigation items while they are not built: nothing is
// written or removed, so the tables live in memory only.
#include "nav/t_nav_nvram_movinand.h"

void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT* /*pWaypoint*/, U16 /*index*/, BOOLEAN /*bOverridePointOfSale*/) {}
void T_NAV_NVRAM_vSaveRoute(const ROUTE* /*pRoute*/, U16 /*index*/, BOOLEAN /*bOverridePointOfSale*/) {}
void T_NAV_NVRAM_vDeleteWaypoint(U16 /*index*/, BOOLEAN /*bOverridePointOfSale*/) {}
void T_NAV_NVRAM_vDeleteRoute(U16 /*index*/, BOOLEAN /*bOverridePointOfSale*/) {}
