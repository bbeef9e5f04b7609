// The navigation store's tables of waypoints, routes, saved-track headers and
// autopilot tracks: item ids and their decoding, the waypoint table with its
// shared and locked regions and the waypoints of other units, the route table,
// sorted point lists, nearest searches, and the duplicate and declutter tables
// that the overlay drawing consults.
//
// Every operation runs in its caller's thread and takes the navigation data
// lock (RES_NAV_DATA, recursive) itself; callers may hold it across a series.
// Ids and indexes are checked against their tables: a bad one is refused
// (null, FALSE or 0xFFFF), never used. Names are fixed fields that need not end
// in NUL; every copy and comparison is bounded by the field.
#pragma once

#include "CHARTLIB/nv_math.h"
#include "nav/u_nav_twr.h"
#include "nmea/t_nmea.h"
#include "types.h"

// ---- Ids, the unit id and record access ----------------------------------------------

// The unit id (a multiple of 64 from 64 to 1984) that saved-track ids carry:
// 'SUID' when it holds such a value, otherwise made from the model 'SMDL' and
// the serial number 'SENU' and stored back into 'SUID'. Returns the id.
U16 T_NAV_TWR_u16InitUnitID(void);
U16 T_NAV_TWR_u16GetUnitID(void);
void T_NAV_TWR_vSetUnitID(U16 u16UnitID);
// What an id names, with the unit's own unit id.
NAV_ITEM_REF T_NAV_TWR_tDecodeItemId(U16 id);

// A waypoint id (or a group id, naming its slot of data space 0); null otherwise.
WAYPOINT *T_NAV_pGetWaypoint(U16 id);
// The slot of a waypoint id in the data space (id's space | nTable).
WAYPOINT *T_NAV_TWR_pGetNetworkWaypoint(U16 id, S32 nTable);
BOOLEAN T_NAV_TWR_bIsLocalWaypoint(U16 id);
ROUTE *T_NAV_pGetRoute(U16 index);
// A saved-track header by index (below 50), or an autopilot track.
TRACK_HEADER *T_NAV_pGetTrackHeader(U32 nIndex);
WAKELINE *T_NAV_pGetWakeline(U32 nIndex);
// The locked flag of a waypoint, group slot or route id; FALSE for any other id.
BOOLEAN T_NAV_bIsNotSharedLink(U16 id);
BOOLEAN T_NAV_bIsNotSharedLinkEX(const NAV_DATA_SPACE *pData, U16 id);

// ---- Waypoints of data space 0 -------------------------------------------------------

U16 T_NAV_u16WaypointAdd(WAYPOINT *pWaypoint, BOOLEAN bImport, BOOLEAN bFromGateway);
U16 T_NAV_nAddWaypoint(WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_u16SaveWaypointFromKorvel(WAYPOINT *pWaypoint);
void T_NAV_vSaveWaypoint(U16 id, WAYPOINT *pWaypoint, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
void T_NAV_vLockWaypoint(U16 id, BOOLEAN bUpdateILstorage);
void T_NAV_vMakeWaypointPermanent(U16 id);
void T_NAV_vShareAllRouteWaypoints(const ROUTE *pRoute);
void T_NAV_vShareAllRouteWaypointsEX(NAV_DATA_SPACE *pData, const ROUTE *pRoute);
U16 T_NAV_u16MoveWaypoint(U16 id);
BOOLEAN T_NAV_bDeleteWaypoint(U16 id, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE *pData, U16 id, BOOLEAN bOverridePointOfSale);
void T_NAV_vRemoveWaypoint(U16 id, BOOLEAN bUpdateStorage);
// The common tail of every deletion; with bUnLock it releases one level of
// the lock that its caller took.
void T_NAV_vProcessWaypointDeletion(U16 id, BOOLEAN bUnLock);
BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U16 id);
BOOLEAN T_NAV_bClearTemporaryWaypoint(U16 id);
void T_NAV_vDeleteGpWpSlot(U16 id);
// Stores a slot received in big-endian form (28 bytes).
void T_NAV_vSaveGpWpSlot(U16 id, const U8 *pu8Slot);

// Many waypoints stored in a row (a synchronisation) write their files
// together: while held, the calling task's own waypoint saves only mark their
// slots; it holds the navigation data lock from before it holds the files
// until after it lets them go, so no other task's save is held. The held write
// then writes every marked slot still holding a waypoint, with two syncs for
// all. Until then a crash loses the marked slots' files.
void T_NAV_TWR_vHoldWaypointFiles(BOOLEAN bHold);
void T_NAV_TWR_vWriteHeldWaypointFiles(void);
// How many waypoint files wait for the held write.
U32 T_NAV_TWR_u32HeldWaypointFiles(void);
void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bBulk);
BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void);
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic);
BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable);
S16 T_NAV_s16GetMaxShareWaypointIndex(void);
S16 T_NAV_s16GetMinLockWaypointIndex(void);
// On FALSE it releases one level of the lock that its caller took.
BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bWpNotShared);
void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable);
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN bDisable);
void T_NAV_TWR_vTemporarilyDisableScanForDuplicates(BOOLEAN bDisable);
void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable);
BOOLEAN T_NAV_TWR_bScanForDuplicatesDisabled(void);
BOOLEAN T_NAV_TWR_bDeclutterWaypointsScanDisabled(void);

// The waypoint counter 'SWID' behind the default names "WP001", "WP002" ...
S32 T_NAV_s32GetMaxWayPointCounter(void);
void T_NAV_vUpdateWaypointCounter(const WAYPOINT *pWaypoint);
void T_NAV_vCancelWaypointCounterIncrease(void);

void T_NAV_vGetWaypointStatus(S16 *ps16Shared, S16 *ps16Locked, S16 *ps16Available);
S32 T_NAV_TWR_nGetWaypointCount(void);
BOOLEAN T_NAV_bWaypointsExist(void);
BOOLEAN T_NAV_bWaypointsExistEX(const NAV_DATA_SPACE *pData);
U16 T_NAV_nFindWaypointAtPosition(S32 x, S32 y, BOOLEAN bIncludeNonLocalWaypoints);
U16 T_NAV_TWR_u16FindWaypoint(const WAYPOINT *pWaypoint);
U16 T_NAV_TWR_u16FindWaypointEX(const NAV_DATA_SPACE *pData, const WAYPOINT *pWaypoint);
U16 T_NAV_TWR_u16FindWaypointHash(U16 u16Hash);
const U16 *T_NAV_TWR_pu16GetWaypointsHash(void);
U16 T_NAV_TWR_u16HashWaypoint(const WAYPOINT *pWaypoint);
void T_NAV_vUpdateWaypointHashTableItem(U16 id);
void T_NAV_TWR_vHashWaypoints(void);
WAYPOINT *T_NAV_pGetWaypointEX(const NAV_DATA_SPACE *pData, U16 id);
U16 T_NAV_TWR_u16GetMaxUsedWaypoint(void);
S32 T_NAV_TWR_nGetMaxUsedWaypointIndex(S32 nTable);
// Iterator over the slots below each data space's bound; start with a position
// of -1 (or any whose slot bits exceed 2999).
BOOLEAN T_NAV_bScanWaypoints(S32 *pnPosition, WAYPOINT **ppWaypoint, BOOLEAN bOnlyScanRemote);
// Copies under the lock; nothing (or an empty name, icon 0) for a bad id.
void T_NAV_vCopyWaypoint(U32 id, WAYPOINT *pWaypoint);
void T_NAV_vCopyWaypointPoint(U32 id, POINT *pPoint);
U8 T_NAV_u8GetWaypointIcon(U32 id);
// At most nLimit - 1 characters of the name, terminated.
void T_NAV_vCopyWaypointName(U32 id, char *sName, U32 nLimit);
BOOLEAN T_NAV_TWR_bIsWaypointShared(U16 id);
// The waypoint's position in degrees and its distance from the boat in metres.
void T_NAV_TWR_vEvalWP(U16 id, POSITION *pPosition, DOUBLE *pdDistanceM);

// Waypoints received from other units (data spaces 1 to 3).
U16 T_NAV_TWR_nAddNetworkWaypoint(U16 slot, const WAYPOINT *pWaypoint, S32 nTable);
BOOLEAN T_NAV_TWR_bDeleteNetworkWaypoint(U16 slot, S32 nTable);
void T_NAV_TWR_vInitWaypointTable(S32 nTable);
U16 T_NAV_TWR_u16CopyLocal(U16 id);
U16 T_NAV_TWR_u16MakeLocal(U16 id);

// ---- Group slots of data space 0 ----------------------------------------------------------
//
// The slots of the group tree (navgroup/t_nav_group_data.h). A group id is
// 0xC000 | slot; 0xCFFF names slot 2999. Status 63 marks a slot taken by the
// allocator and not yet written; it counts as a group slot.

// The slot when it holds a group record (status 16, 17 or 63), else null.
GROUP_SLOT *T_NAV_pGetGroupSlot(U16 id);
GROUP_SLOT *T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE *pData, U16 id);
// In the card-import table; 0xCFFF names its highest used mark.
GROUP_SLOT *T_NAV_pGetGroupSlotFromMMC(U16 id);
// Copies a header or body (status 16 or 17) into the slot and writes its file;
// an id that is not a group id, or a body that leads to itself, is refused
// with a note on the manager's line.
BOOLEAN T_NAV_bSetGroupSlot(U16 id, const GROUP_SLOT *pSlot);
BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE *pData, U16 id, const GROUP_SLOT *pSlot);
// Clears a group slot and deletes its file (other slots are left alone).
void T_NAV_vFreeGroupSlot(U16 id);
void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE *pData, U16 id);
// Slots of status 16 or 17 / group headers.
S32 T_NAV_TWR_nGetGroupTotalCount(void);
S32 T_NAV_TWR_nGetGroupVisibleCount(void);
// A fresh slot of that side (status 63) as a group id, or 0xFFFF: shared
// slots from 0 upward below the separator, locked ones from 2999 downward
// above it; with the separator rule off, never slot 0 or 2999.
U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared);
// The first free slot of the space, whatever the side; a full space is
// garbage-collected and 0xFFFF answered.
U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared);
// A new waypoint or group of that side still fits, leaving the six slots
// beside the separator to man-overboard waypoints.
BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared);
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared);
// Group slots read from a card: the import's root into slot 0 (0, or 0xFFFF
// for a record that is no group slot), others at the import's highest used mark.
U16 T_NAV_nReplaceRootGroup(WAYPOINT *pWaypoint);
U16 T_NAV_u16ReplaceRootGroup(WAYPOINT *pWaypoint);
U16 T_NAV_nAddGroupFromMMC(WAYPOINT *pWaypoint, BOOLEAN bUnused);
U16 T_NAV_u16GroupAddFromMMC(WAYPOINT *pWaypoint, BOOLEAN bUnused);

// ---- Routes --------------------------------------------------------------------------

ROUTE *T_NAV_pGetRouteEX(NAV_DATA_SPACE *pData, U16 index);
void T_NAV_vCopyRoute(U32 nIndex, ROUTE *pRoute);
BOOLEAN T_NAV_bScanRoutes(S32 *pnPosition, ROUTE **ppRoute);
U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared);
U16 T_NAV_u16RouteAdd(ROUTE *pRoute);
U16 T_NAV_nAddRoute(ROUTE *pRoute);
U16 T_NAV_u16SaveRouteFromKorvel(ROUTE *pRoute);
U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE *pData, ROUTE *pRoute);
U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE *pData, ROUTE *pRoute);
U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared);
BOOLEAN T_NAV_bSaveRoute(U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
void T_NAV_vSaveRouteEX(NAV_DATA_SPACE *pData, U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
void T_NAV_vRouteStore(U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
void T_NAV_vRouteStoreEX(NAV_DATA_SPACE *pData, U16 index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
void T_NAV_vLockRoute(U16 index, BOOLEAN bUpdateStorage);
BOOLEAN T_NAV_bDeleteRoute(U16 index, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE *pData, U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_vRouteDelete(U16 index, BOOLEAN bUpdateStorage);
U16 T_NAV_u16MoveRoute(U16 index);
BOOLEAN T_NAV_bProcessRouteWaypoints(U16 u16OldIndex, U16 u16NewIndex);
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
S16 T_NAV_s16GetMaxShareRouteIndex(void);
S16 T_NAV_s16GetMinLockRouteIndex(void);
BOOLEAN T_NAV_bStoreOldRoute(U16 index);
ROUTE *T_NAV_pGetOldRoute(U16 index);
U16 T_NAV_TWR_u16HashRoute(const ROUTE *pRoute);
void T_NAV_TWR_vHashRoutes(void);
void T_NAV_vUpdateRouteHashTableItem(U16 index);

// Used shared, used locked and free slots; returns the locked count.
S16 T_NAV_vGetRouteStatus(S16 *ps16Shared, S16 *ps16Locked, S16 *ps16Available);
U16 T_NAV_TWR_u16GetMaxUsedRoute(void);
BOOLEAN T_NAV_TWR_bIsRouteShared(U16 index);
BOOLEAN T_NAV_TWR_bIsWaypointInSharedRoute(U16 id);
BOOLEAN T_NAV_bWaypointUsedInRoute(U16 id, const ROUTE *pRoute);
BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U16 id);
// Up to five routes using the waypoint, newest first, -1 in the other places;
// returns how many (at most 5).
S32 T_NAV_vGetRoutesUsingWaypoint(U16 id, S32 as32List[5]);
S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(U16 id);
// Copies the 20-character name field (no terminator added).
BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U16 id, char *sName);
U16 T_NAV_TWR_u16FindRoute(const ROUTE *pRoute);
U16 T_NAV_u16FindRoute(const ROUTE *pRoute);
U16 T_NAV_TWR_u16FindRouteHash(U16 u16Hash);
U16 T_NAV_u16FindRouteEx(const ROUTE *pRoute, const NAV_DATA_SPACE *pData);
U16 T_NAV_u16FindRouteByPts(const ROUTE *pRoute);
BOOLEAN T_NAV_bCompareRoutes(const ROUTE *pRoute1, const ROUTE *pRoute2);
BOOLEAN T_NAV_bCompareRoutes1(const ROUTE *pCurrentRoute, const ROUTE *pSavedRoute);
BOOLEAN T_NAV_bCheckCurrentRoute(const ROUTE *pSavedRoute);
BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 u16RouteId, U16 u16WaypointId);
BOOLEAN T_NAV_bWaypointCompare(const WAYPOINT *pWaypoint1, const WAYPOINT *pWaypoint2);
BOOLEAN T_NAV_bGroupCompare(const GROUP_HEADER *pGroup1, const GROUP_HEADER *pGroup2);

// Routes of the card-import space (present only while an import runs).
ROUTE *T_NAV_pGetRouteFromMMC(U16 index);
void T_NAV_vSaveRouteFromMMC(U16 index, const ROUTE *pRoute);
U16 T_NAV_u16FindAvailableRouteFromMMC(void);

// Keep table, hash, backup and file together; the second stores 128 bytes
// received in big-endian form.
void T_NAV_vDeleteRouteSlot(U16 index);
void T_NAV_vSaveRouteSlot(U16 index, const U8 *pu8Route);

// ---- Saved tracks ------------------------------------------------------------------------
//
// Only the 60-byte headers stay in memory; a track's whole record is its flash
// file, read into the one shared buffer (T_NAV_NVRAM_pLoadTrack). Colour and
// line style are four bits per track in 'SNC1'..'SNC7' and 'SNS1'..'SNS7',
// visibility one bit in 'SNTV' (tracks 0 to 31) and 'SNV2' (32 to 49); a word
// without a value reads as colour 16, style 4 and all tracks visible.

typedef enum tag_TRACK_STYLE : U32 {
  TRACK_STYLE_BREADCRUMBS = 0,
  TRACK_STYLE_SHORT_DASHED_LINE = 1,
  TRACK_STYLE_THIN_LINE = 2,
  TRACK_STYLE_WIDE_LINE = 3,
  TRACK_STYLE_COLOR_BY_DEPTH = 4
} TRACK_STYLE;
// 'SNRC' with this value gives each new track a colour from 0 to 14 at random.
constexpr U32 NAV_TRACK_RANDOM_COLOR = 16;

// A data space's header (below 50 and below its count), or the own one.
TRACK_HEADER *T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex);
// A header of the card-import set (null while no import runs).
TRACK_HEADER *T_NAV_pGetTrackHeaderFromMMC(U32 nIndex);
// Stores the track in the first free slot (date and name set in the track;
// no name: "%02d" of the slot + 1; at most 19 characters of a name), writes its
// file and gives the slot the new-track appearance. 0xFFFF when all 50 are used.
U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *sName, BOOLEAN bOverridePointOfSale);
U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE *pData, TRACK *pTrack, U32 u32DateTime, const char *sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex);
U16 T_NAV_nAddTrackFromMMC(TRACK *pTrack, U32 u32DateTime);
void T_NAV_vRenameTrack(U32 nIndex, const char *sName);
// Removes the file of a used slot, zeroes its header and makes the slot visible.
void T_NAV_vDeleteTrack(U32 nIndex, BOOLEAN bOverridePointOfSale);
void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bOverridePointOfSale);
// The used slots sorted by name; the indexes must hold 50 entries.
void T_NAV_vGetTracks(U32 *pnCount, U16 *pu16Indexes);
// At most nLimit - 1 characters of the name, terminated; the count and the date.
void T_NAV_vCopyTrackInfo(U32 nIndex, char *sName, U32 nLimit, U16 *pu16Count, U32 *pu32DateTime);
U32 T_NAV_nGetTrackColor(U32 nIndex);
U32 T_NAV_nGetTrackStyle(U32 nIndex);
// The low four bits are stored.
void T_NAV_bSetTrackColor(U32 nIndex, U32 u32Color);
void T_NAV_bSetTrackStyle(U32 nIndex, U32 u32Style);
BOOLEAN T_NAV_bGetTrackVisibility(U32 nIndex);
BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE *pData, U32 nIndex);
void T_NAV_vSetTrackVisibility(U32 nIndex, BOOLEAN bVisible);
// The next visible saved track whose box comes within nMMClipLimit of the
// centre: start with the index at -1 and call while it answers TRUE; the caller
// holds RES_NAV_DATA throughout.
BOOLEAN T_NAV_bScanVisibleTracks(const POINT *pptCenterMM, S32 nMMClipLimit, S32 *pnIndex,
                                 TRACK_HEADER **ppTrackHeader);

// Deletes every saved track, autopilot track, route and waypoint of the unit,
// asks the autopilot and the linked unit to do the same and starts the
// waypoint and autopilot-track name counters again ('SWID', 'SIID').
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale);
// Removes the flash files of all tracks, routes and waypoints, keeping the
// waypoint table for the network peers.
void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale);

// ---- Autopilot tracks ----------------------------------------------------------------------
//
// 50 tracks of the trolling-motor autopilot, each in its own flash file and
// filed into the group tree as 0x4C00 | index. A slot is in use while its
// nCount (at most 352) is not 0. Indexes of 50 or more are refused
// everywhere.

WAKELINE_HEADER *T_NAV_pGetWakelineHeader(U32 nIndex);
WAKELINE_HEADER *T_NAV_pGetWakelineHeaderEX(NAV_DATA_SPACE *pData, U32 nIndex);
WAKELINE_HEADER *T_NAV_pGetWakelineHeaderFromMMC(U32 nIndex);
U16 T_NAV_u16FindAvailableWakeline(void);
// 1 + the highest slot with points; 0 when none.
U16 T_NAV_TWR_u16GetMaxUsedWakeline(void);
U16 T_NAV_TWR_u16GetWakelineCount(void);
// Some slot has points and a date.
BOOLEAN T_NAV_TWR_bWakelineExist(void);
// The slots in use sorted by name; the indexes must hold 50 entries.
void T_NAV_vGetWakelines(U32 *pnCount, U16 *pu16Indexes);
void T_NAV_vGetSortedWakelines(NAV_WPT_SORT_ORDER eOrder, U32 u32Count, U16 *pu16Indexes);
// Header properties in memory; the manager saves the track afterwards.
BOOLEAN T_NAV_bGetWakelineVisibility(U32 nIndex);
void T_NAV_vSetWakelineVisibility(U32 nIndex, BOOLEAN bVisible);
U32 T_NAV_nGetWakelineStyle(U32 nIndex);
BOOLEAN T_NAV_bSetWakelineStyle(U32 nIndex, U32 u32Style);
U32 T_NAV_nGetWakelineColor(U32 nIndex);
BOOLEAN T_NAV_bSetWakelineColor(U32 nIndex, U32 u32Color);
// At most 11 characters of the name and a NUL.
void T_NAV_vRenameWakeline(U32 nIndex, const char *sName);
// Adds in the first free slot (date 0 becomes 'IDTM'), writes its file;
// 0xFFFF when all 50 are used or the record holds more than 352 points.
U16 T_NAV_u16WakelineAdd(WAKELINE *pWakeline);
// The same as a wide line of colour 17, filed into the default group.
U16 T_NAV_u16SaveWakelineFromKorvel(WAKELINE *pWakeline);
// Overwrites a slot (an empty record deletes the slot's file).
BOOLEAN T_NAV_bSaveWakeline(U32 nIndex, WAKELINE *pWakeline, BOOLEAN bOverridePointOfSale);
void T_NAV_vWakelineStore(U32 nIndex, WAKELINE *pWakeline, BOOLEAN bOverridePointOfSale);
// TRUE when the slot had points; the cursor menus are rebuilt in every case.
BOOLEAN T_NAV_bDeleteWakeline(U32 nIndex, BOOLEAN bOverridePointOfSale);
U16 T_NAV_nAddWakelineHeaderFromMMC(WAKELINE_HEADER *pHeader, U32 u32DateTime, char *sName, BOOLEAN bUnused);
U16 T_NAV_nAddWakelineHeaderEX(NAV_DATA_SPACE *pData, WAKELINE_HEADER *pHeader, BOOLEAN bUnused);
void T_NAV_vDeleteWakelineEX(NAV_DATA_SPACE *pData, U32 nIndex, BOOLEAN bUnused);
U16 T_NAV_u16FindWakelineByUid(U64 u64UID);
// Equal in count, date, name and points / in the (non-zero) count and points.
U16 T_NAV_u16FindWakeline(const WAKELINE *pWakeline);
U16 T_NAV_u16FindWakelineTrackPoints(const WAKELINE *pWakeline);
BOOLEAN T_NAV_bCompareWakelines(const WAKELINE *pWakeline1, const WAKELINE *pWakeline2);
// The index of the point nearest the position (the first of equal ones),
// with the rhumb-line angle in degrees and the distance in metres, truncated.
U32 T_NAV_u32FindClosestWakelinePoint2Pos(const POINT *pPosition, const WAKELINE *pWakeline, S32 *pnAngle,
                                          S32 *pnDistance);
U32 T_NAV_u32FindClosestWakelinePoint(const WAKELINE *pWakeline, S32 *pnAngle, S32 *pnDistance);
void T_NAV_vSetWakelineClosest(U32 nIndex);
void T_NAV_vSetAllWakelineClosest(void);
void T_NAV_vSetAllWakelineClosest2Pos(const POINT *pPosition);
// The drawn track whose closest point lies in the square of the larger of
// width and length around the position, else -1.
S32 T_NAV_nFindNearbyWakeline(POINT ptPosition, S32 nWidth, S32 nLength);
// The drawn track whose start or end point lies nearest ahead in the
// direction, within length ahead and width across; 0xFFFF when none.
U16 T_NAV_nFindNearbyWakelineStartEnd(POINT ptPosition, S32 nWidth, S32 nLength, U16 u16Direction, POINT *pPoint);
void T_NAV_KORVEL_vCalculateLLURPoints(WAKELINE *pWakeline);
// A track back from the boat along the current track, spacing in metres:
// saved as "WK%04d" of 'SIID' and followed by the autopilot.
void T_NAV_TWR_vCreateBackTrackWkln(DOUBLE dSpacingM);
// qsort comparators over U16 slot numbers.
int T_NAV_nCompareWakelinesByTime(const void *p1, const void *p2);
int T_NAV_nCompareWakelinesByDistance(const void *p1, const void *p2);
int T_NAV_nCompareWakelinesByName(const void *p1, const void *p2);
int T_NAV_nCompareWakelineNames(const void *p1, const void *p2);

// ---- Start-up, the export and import spaces, whole-store operations ----------------------

// Loads every table from flash at the navigation task's start: records whose
// counts or links lie beyond their tables are removed (links cleared) with a
// log line; an autopilot track's full-length name is cut to 11 characters and
// a missing or foreign id replaced; ends with the group tree.
void T_NAV_vInitTracksWaypointsRoutes(void);
// On the run-system command: the duplicate and declutter tables over the
// loaded data.
void T_NAV_TWR_vInitialScan(void);
// The export selection's set of tables (3000 waypoints, 50 routes, tracks and
// autopilot tracks), zeroed.
void T_NAV_vInitializeNavDataBuffer(void);
void T_NAV_vFreeNavDataBuffer(void);
NAV_DATA_SPACE *T_NAV_nGetSelectNavDataSpace(void);
// The card-import set of tables, zeroed, and its next waypoint slot.
void T_NAV_vInitializeImportingBuffer(void);
void T_NAV_vFreeImportingBuffer(void);
// Stores the record at the import's next waypoint slot; the slot or 0xFFFF.
U16 T_NAV_nAddWaypointFromMMC(WAYPOINT *pWaypoint, BOOLEAN bUnused);
U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT *pWaypoint);
WAYPOINT *T_NAV_pGetWaypointFromMMC(U16 u16Slot);
WAYPOINT *T_NAV_pGetWaypointDataSpaceOnMMC(void);
void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 nIndex);
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void);
// One record received over the PC link (header and body big-endian, u32Length
// bytes): a waypoint or group slot, route or saved track of the current
// version replaces the slot its index names. Anything else, an index beyond
// its table, a size that does not match the type or a count beyond its table
// changes nothing.
void T_NAV_vConvertAndSaveItem(U8 *pu8Record, U32 u32Length);
// The linked unit asked: every shared waypoint and route goes; waypoints of
// locked routes are locked first.
void T_NAV_TWR_vDeleteSharedNavData(void);
// A copy of the shared regions, put back by the restore.
BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void);
BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void);
// Rewrites the files of every slot of data space 0 and every route.
void T_NAV_vSolidStoreAllWaypointsRoutes(void);
// Puts a space's waypoints and routes in place of the shared regions.
BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE *pData);
// CRC-32 over the big-endian forms of all slots and routes / of the shared
// regions / of a buffer holding the shared regions' forms back to back.
U32 T_NAV_u32HashAllNavData(void);
U32 T_NAV_u32HashAllSharedNavData(void);
U32 T_NAV_u32HashAllSharedNavDataInBuffer(const U8 *pu8Buffer);
BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void);
void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN bCorrect);

// ---- Point lists, searches, duplicates and declutter ----------------------------------

// The list must hold NAV_POINT_LIST_MAX entries.
void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eOrder, S32 *pnCount, ST_POINT_TYPE_INDEX *pList,
                                BOOLEAN bIncludeTempWaypoints, BOOLEAN bIncludeNonLocalWaypoints,
                                BOOLEAN bKorvelConnected, BOOLEAN bInclWklnStartEnd);
// The ids must hold NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS entries.
void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eOrder, S32 *pnCount, U16 *pu16Ids, BOOLEAN bIncludeTempWaypoints,
                               BOOLEAN bIncludeNonLocalWaypoints);
// The indexes must hold NAV_ROUTE_SLOTS entries.
void T_NAV_vGetRoutes(S32 *pnCount, U16 *pu16Indexes);
// qsort comparators: over U16 waypoint ids, U16 route or track indexes, and
// ST_POINT_TYPE_INDEX entries.
int T_NAV_nCompareWaypointsByTime(const void *p1, const void *p2);
int T_NAV_nCompareWaypointsByName(const void *p1, const void *p2);
int T_NAV_nCompareWaypointsByDistance(const void *p1, const void *p2);
int T_NAV_nCompareRouteNames(const void *p1, const void *p2);
int T_NAV_nCompareTracks(const void *p1, const void *p2);
int T_NAV_nCompareTwrPointsByTime(const void *p1, const void *p2);
int T_NAV_nCompareTwrPointsByName(const void *p1, const void *p2);
int T_NAV_nCompareTwrPointsByDistance(const void *p1, const void *p2);
void T_NAV_vGetTwrPointDateTime(const ST_POINT_TYPE_INDEX *pEntry, U32 *pu32DateTime, POINT *pPoint);
void T_NAV_vGetTwrPointName(const ST_POINT_TYPE_INDEX *pEntry, char *sBuffer, S32 nSize, BOOLEAN bIncludeStartEnd);
DOUBLE T_NAV_dGetTwrPointDistance(const ST_POINT_TYPE_INDEX *pEntry);

U16 T_NAV_nFindNearbyWaypoint(S32 x, S32 y, S32 nWidthMM, S32 nLengthMM, U16 nDirection);
// The caller holds the AIS target lock.
BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT *pPosition, FLOAT fMaxDistNM, ais_DeviceInfo **ppAisInfo);
U32 T_NAV_u32BoatPosToWayptinFt(U16 id);

void T_NAV_TWR_vScanForDuplicates(void);
void T_NAV_TWR_vSetDuplicateFlag(U32 id, U32 u32FirstId);
BOOLEAN T_NAV_TWR_bIsDuplicateWaypoint(U32 id);
U32 T_NAV_TWR_nGetDuplicateWaypointIndex(U32 id);
void T_NAV_TWR_vSetDeclutterFlag(U32 id, U32 u32FirstId, S32 nChartScale, S32 *pTable);
void T_NAV_TWR_vDeclutterTable(S32 *pTable, FOURCHARID ScaleId);
void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable);
void T_NAV_TWR_vDeclutterWaypointsAdd(U32 id);
S32 *T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane);
// Declutter value of a waypoint with nothing near it.
constexpr S32 NAV_DECLUTTER_CLEAR = 0x7FFFFFFF;
