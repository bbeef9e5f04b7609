// The group tree of the navigation store: the folders that file every saved
// item, kept in group slots of the own waypoint table, and its maintenance
// (garbage collection, duplicate merge, filing every item into the root, the
// lists of items whose deletion goes to the autopilot, copies of a tree in
// another set of tables, and the whole shared part of the store as one block).
//
// A group is a header slot (status 16) and a chain of body slots (status 17)
// of twelve links each. The root ("Home") keeps its shared links in the chain
// from its first body, which ends in 0xCFFF, and its locked links in the
// chain from the separator body in slot 2999. Operations whose names end in EX
// work on another set of tables (null: the own tables) and touch neither flash
// nor messages. Every operation runs in its caller's thread under
// RES_NAV_DATA; bad ids and missing slots are answered FALSE or 0xFFFF.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

typedef enum tag_COMPARE_STYLE : U32 {
  FIND_GROUPHEADER_IN_GROUP = 0,
  FIND_WAYPOINT_IN_GROUP = 1,
  FIND_ROUTE_IN_GROUP = 2,
  FIND_TRACK_IN_GROUP = 3,
  FIND_WAKELINE_IN_GROUP = 4
} COMPARE_STYLE;

// The most steps a membership walk takes before it answers FALSE.
constexpr U32 NAV_GROUP_WALK_STEPS = 99999;

// ---- The tree's state ------------------------------------------------------------------

U16 T_NAV_GROUP_DATA_nGetRootGroup(void);
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex(void);
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void);
// This unit's id in bits 6 to 10, as saved-track ids carry it.
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void);
// FALSE for an id that is not a group slot; else stored here and in 'SNDG'.
BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 u16GroupId);

// ---- Tests ------------------------------------------------------------------------------

// The id names a live item (a dated waypoint, a group slot, a route, a named
// track or autopilot track; another unit's saved track always).
BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 u16ItemId);
// Linked anywhere below the root / reachable through groups and routes that
// are not hidden. FALSE before the groups are initialised.
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 u16ItemId);
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 u16ItemId);
// The recursive walks behind the two above; the caller sets the counter to 0.
BOOLEAN T_NAV_GROUP_DATA_bIsInGroup(U16 u16GroupId, U16 u16ItemId, U32 *pu32Steps);
BOOLEAN T_NAV_GROUP_DATA_bIsInVisibleGroup(U16 u16GroupId, U16 u16ItemId, U32 *pu32Steps);
// The body is valid and not yet visited by the current walk; records it.
BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE *pData, U16 u16BodyId);
BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 u16GroupId, U16 u16ItemId);
// The first link of the group whose item equals the record, else 0xFFFF.
U16 T_NAV_u16FindInGroup(COMPARE_STYLE eStyle, const void *pRecord, U16 u16GroupId);
// pData is the space the route's waypoint ids refer to (null: the own tables).
BOOLEAN T_NAV_bFindRouteInGroup(const ROUTE *pRoute, NAV_DATA_SPACE *pData, U16 u16GroupId);

// ---- Changing the tree ---------------------------------------------------------------------

// Links one item into a group, or appends a waypoint to a route.
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 u16GroupId, U16 u16ItemId);
// Links several items in one pass; ids already linked are overwritten with
// 0xFFFF in the caller's array.
BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 u16GroupId, U16 *pu16Ids, U32 u32Count);
BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16ItemId);
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 u16RouteId, U16 u16WaypointId);
// Places a waypoint at a running position while an imported route is rebuilt.
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 u16RouteId, U16 u16WaypointId, U32 u32PointsSoFar,
                                             U32 *pu32NextPosition, U16 *pu16PreviousId);
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE *pData, U16 u16RouteId, U16 u16WaypointId);
BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 u16GroupId, U16 u16ItemId);
BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 u16RouteId, U16 u16WaypointId);
BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16ItemId);
BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE *pData, U16 u16RouteId, U16 u16WaypointId);
BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 u16GroupId, U16 u16OldId, U16 u16NewId);
BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE *pData, U16 u16GroupId, U16 u16OldId, U16 u16NewId);
// Every link to a waypoint that moved to another slot follows it, in every
// group of the own tree.
void T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(U16 u16OldId, U16 u16NewId);
U16 T_NAV_GROUP_DATA_nNewGroup(GROUP_HEADER *pHeader);
U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE *pData, GROUP_HEADER *pHeader);
BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 u16GroupId, GROUP_HEADER *pHeader);
BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE *pData, U16 u16GroupId, GROUP_HEADER *pHeader);
// Frees the group's header and its subgroups' headers; bodies and items are
// left to the garbage collection.
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 u16GroupId);
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE *pData, U16 u16GroupId);
// Rewrites this unit's saved-track links to the new unit id and stores it.
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u16NewUnitID);

// ---- The root ---------------------------------------------------------------------------

// At the end of the store's start-up: unit id, finding or rebuilding the root,
// the default group.
void T_NAV_GROUP_DATA_vInitGroups(void);
// Makes a new root group with its two chains.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void);
BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 u16GroupId);
// The root group of another set of tables; 0xFFFF when none (and for a null space).
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData);
GROUP_HEADER *T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE *pData);
// The root header of the card-import table, or null.
GROUP_HEADER *T_NAV_pGetRootSlotFromMMC(void);
// The hook called where the navigation data were found inconsistent.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pcSource, int nLine);

// ---- Maintenance -------------------------------------------------------------------------

// One full collection of the own tables from the root: dead links dropped,
// identical items merged, unreachable items deleted (plain waypoints and
// autopilot tracks listed for the autopilot instead while 'IPUF' is TRUE).
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 u16RootId);
// Garbage collection of another set of tables (a null space: the own tables).
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 u16RootId);
// Moves every reference from the duplicate to the origin and deletes the
// duplicate; always FALSE.
BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U32 u32OriginId,
                                                       U32 u32DuplicateId);
void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void);
void T_NAV_GROUP_vInitKorvelDeleteData(void);
void T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel(void);
BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE *pData, U16 u16GroupId);
void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 u16RootId, NAV_DATA_SPACE *pData);
BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pData, GROUP_HEADER *pGroup, U16 u16ParentId);
BOOLEAN T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pData, GROUP_HEADER *pGroup, U16 u16ParentId);

// ---- The shared part of the store as one block --------------------------------------------
//
// CRC-32 (4 bytes), waypoint record count W, route record count R, two zero
// words, all big-endian, then slots 0 to W - 1 and routes 0 to R - 1 in their
// big-endian record forms. The CRC covers everything after the first 12 bytes.

constexpr U32 NAV_SHARED_BUFFER_HEADER = 12;
// The bytes the block needs for the present store.
U32 T_NAV_u32GroupNavDataSize(void);
// Fills the block (the caller holds RES_NAV_DATA); the first byte after it.
U8 *T_NAV_pGetGroupNavData(U8 *pu8Buffer);
U8 *T_NAV_pBufferSendSyncedGroupNavDataToMeshlane(U8 *pu8Buffer);
U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *pu8Buffer);
// Replaces the shared part of the store by received records in their
// big-endian forms (at most 3,000 slots and 50 routes are taken).
void T_NAV_vStoreAllSyncedGroupNavDataReceived(const WAYPOINT *pWaypoints, U32 u32WaypointCount, const ROUTE *pRoutes,
                                               U32 u32RouteCount);
