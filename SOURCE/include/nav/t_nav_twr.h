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
