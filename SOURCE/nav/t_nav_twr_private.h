// The navigation store's tables and the helpers its sources share. Every
// table is guarded by RES_NAV_DATA.
#pragma once

#include <cstring>

#include "nav/t_nav_twr.h"
#include "types.h"

namespace twr {

// ---- Tables ----------------------------------------------------------------------------

extern WAYPOINT s_Waypoint[NAV_DATA_SPACE_COUNT][NAV_WAYPOINT_SLOTS];
// Per data space, one past the highest slot that scans must visit.
extern S32 s_nMaxUsedWaypointIndex[NAV_DATA_SPACE_COUNT];
extern U16 s_WaypointHashTable[NAV_WAYPOINT_SLOTS];
extern ROUTE s_Route[NAV_ROUTE_SLOTS];
extern ROUTE s_RouteBackup[NAV_ROUTE_SLOTS];
extern U16 s_RouteHashTable[NAV_ROUTE_SLOTS];
extern TRACK_HEADER s_TrackHeader[NAV_TRACK_SLOTS];
extern WAKELINE s_Wakeline[NAV_WAKELINE_SLOTS];
// The card-import space while an import runs, else null, and the slot at
// which the next imported waypoint is stored.
extern WAYPOINT *s_pWaypoint_MMC;
extern ROUTE *s_pRoute_MMC;
extern TRACK_HEADER *s_pTrackHeader_MMC;
extern WAKELINE_HEADER *s_pWakelineHeader_MMC;
extern S32 s_nMaxUsedWaypointIndex_MMC;
// Autopilot tracks in use, and one past the highest slot an add filled.
extern S16 s_nWakelinesUsed;
extern S32 s_nMaxUsedWakelineIndex;
// The pauses of deleting all data: vSleep, or what a test puts in its place.
void vSleep(U32 u32Milliseconds);
extern void (*s_pfnPause)(U32 u32Milliseconds);

// Share/lock bookkeeping of the waypoint table (data space 0).
extern S32 s_nMaxShareWaypointIndex;
extern S32 s_nMinLockWaypointIndex;
extern S32 s_nSeperateWaypointIndex;
extern BOOLEAN s_bDisableShareLockSeperator;
extern BOOLEAN s_bMultiWaypointAddDelete;
extern S32 s_bTemporarilyEnableCLWCUpdateForAllModels;
extern S32 s_bTemporarilyDisableScanForDuplicates;
extern S32 s_bTemporarilyDisableDeclutterScan;

// And of the route table.
extern S16 s_nMaxShareRouteIndex;
extern S16 s_nMinLockRouteIndex;
extern S16 s_nSeperateRouteIndex;
// Waypoints replaced during a route compaction, queued for deletion.
constexpr U32 NAV_ROUTE_DELETION_QUEUE = 500;
extern U16 s_nCheckWptDelete[NAV_ROUTE_DELETION_QUEUE];
extern S32 s_nCheckWptDelCount;

// Per waypoint id (data space x 4096 + slot).
extern BOOLEAN s_bWaypointDuplicateTable[NAV_WAYPOINT_ID_RANGE];
extern U32 s_nWaypointDuplicateTable[NAV_WAYPOINT_ID_RANGE];
extern S32 s_bDeclutterWaypoints[NAV_WAYPOINT_ID_RANGE];
extern S32 s_bDeclutterWaypointsLeft[NAV_WAYPOINT_ID_RANGE];

// Empties every table and resets every bound and flag (the state at power-on).
void vResetAll(void);

// ---- Helpers ---------------------------------------------------------------------------

// The current 'IDTM', 0 when it has no valid value.
U32 u32Now(void);
// The boat's position ('ILON', 'ILAT'); (0, 0) when there is none.
POINT tBoatPosition(void);

inline bool bIsWaypointStatus(U32 u32Status) { return u32Status >= 1 && u32Status <= 3; }
inline bool bIsGroupStatus(U32 u32Status) {
  return u32Status == GROUP_STATUS_HEADER || u32Status == GROUP_STATUS_BODY || u32Status == GROUP_STATUS_OLD;
}
inline bool bIsRouteUsed(const ROUTE &r) { return r.nCount != 0 || r.u32DateTime != 0; }
// Points of a route that may be read: its count, never more than the array holds.
inline U32 u32RoutePoints(const ROUTE &r) { return r.nCount > NAV_ROUTE_POINTS ? NAV_ROUTE_POINTS : r.nCount; }
// Frees a slot's status and keeps its hidden and locked flags.
inline void vClearStatus(WAYPOINT &w) { w.u8Status = WAYPOINT_STATUS_FREE; }

// The slot behind a decoded waypoint or group id, or null.
WAYPOINT *pSlot(U16 id);
// A slot of data space 0 named by a waypoint or group id: its slot number, or -1.
S32 nOwnSlot(U16 id);

// Names bounded by their field.
inline size_t nNameLength(const char *s, size_t nField) { return strnlen(s, nField); }
bool bNamesEqual(const char *a, const char *b, size_t nField);
// strcmp over fields that need not end in NUL.
int nCompareNames(const char *a, size_t nFieldA, const char *b, size_t nFieldB);
// Copies at most nLimit - 1 characters of a field and terminates; nothing for nLimit 0.
void vCopyName(char *sOut, size_t nLimit, const char *sField, size_t nField);

// The linked unit has room for one more shared waypoint or route.
bool bLinkHasWaypointRoom(void);
bool bLinkHasRouteRoom(void);

// The group-data error hook, with this source's name.
#define TWR_GROUP_DATA_ERROR() T_NAV_GROUP_DATA_vDisplayGroupNavDataError(__FILE_NAME__, __LINE__)

// ---- Waypoint internals ------------------------------------------------------------------

// Writes a slot's file when it holds a waypoint or man-overboard waypoint,
// and publishes it as the last created waypoint when that is asked for.
// While the files are held it only marks the slot for the held write.
void vSaveWaypointFile(U32 u32Slot, BOOLEAN bOverridePointOfSale);
// Forgets the held files (the whole store is reset).
void vDropHeldWaypointFiles(void);
void vHashSlot(U32 u32Slot);
// Clears a slot's waypoint hash (the slot is freed or holds a group record);
// every clear goes through here so that the hash index and the free-slot
// search see it.
void vClearWaypointHash(U32 u32Slot);
// Reports hashes written into the table other than through vHashSlot and
// vClearWaypointHash (a whole-table fill, a test); the next look-up compares.
void vWaypointHashesWritten(void);
// Tells the free-slot search that slots may have been freed other than by
// clearing a waypoint hash (group records, the whole table).
void vForgetFreeSlots(void);
// The declutter and duplicate bookkeeping of a newly stored waypoint.
void vEnterNewWaypoint(U16 id);

}  // namespace twr
