// The group tree of the navigation store: the folders that file every saved
// item, kept in group slots of the own waypoint table.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

U16 T_NAV_GROUP_DATA_nGetRootGroup(void);
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void);
// Makes a new root group with its shared and locked chains.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void);
// Links an item into a group (or appends a waypoint to a route).
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 u16GroupId, U16 u16ItemId);
// The hook called where the navigation data were found inconsistent.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pcSource, int nLine);
// Garbage collection of another set of tables (a null space: the own tables).
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 u16RootId);
// The root group of another set of tables; 0xFFFF when none (and for a null space).
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData);
