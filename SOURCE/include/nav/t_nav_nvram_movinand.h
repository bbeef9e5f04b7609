// Navigation items on internal flash: one small file per table slot.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

// Without bOverridePointOfSale nothing is written or removed in the
// point-of-sale state.
void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteWaypoint(U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteRoute(U16 index, BOOLEAN bOverridePointOfSale);
