// Navigation items on internal flash: one small file per table slot under the
// data directory's "wpts", "routes", "tracks" and "wakelines", and the two
// append-only ring files of the current track, "cr_track/track.1" (older) and
// "cr_track/track.2" (newer).
//
// An item file is an 8-byte header (FILE_HEADER, little-endian) and the slot's
// record exactly as it is in memory. A save writes a temporary file, flushes
// it and renames it over the item's file, so a power loss leaves the old item
// or the new one, never a part. A ring file is a start point {S32 x, S32 y,
// U16 depth} and then the track's ring entries, 6 bytes each.
#pragma once

#include "LSVC/l_svc.h"
#include "nav/u_nav_twr.h"
#include "types.h"

// The one saved-track load buffer (taken inside RES_NAV_DATA).
constexpr MUTEX RES_STATIC_TRACK = 38;

constexpr U32 NAV_FILE_MAGIC = 0x00024210;
constexpr U32 NAV_FILE_HEADER_SIZE = 8;
enum : U8 { NAV_FILE_TRACK = 1, NAV_FILE_WAYPOINT = 2, NAV_FILE_ROUTE = 3, NAV_FILE_WAKELINE = 4 };
// The version written: 3, and 1 for autopilot tracks.
constexpr U8 NAV_FILE_VERSION = 3;
constexpr U8 NAV_FILE_WAKELINE_VERSION = 1;

typedef struct tag_FILE_HEADER {
  U32 U32FSVersion;  // NAV_FILE_MAGIC
  U8 u8Type;         // NAV_FILE_TRACK ...
  U8 u8Version;
  U16 u16Index;  // the slot
} FILE_HEADER;

// The ring file "track.2" is begun anew once it holds more than this.
constexpr S32 NAV_RING_FILE_LIMIT = 131019;
constexpr U32 NAV_RING_START_SIZE = 10;
constexpr U32 NAV_RING_TRIPLE_SIZE = 6;

// Without bOverridePointOfSale nothing is written or removed in the
// point-of-sale state, nor while 'CCST' has no value. An index beyond its
// table is refused. A failed write leaves the old file and is logged (once
// until a write to that folder succeeds again).
void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 index, BOOLEAN bOverridePointOfSale);
// The waypoints of the table at the slots listed, each file as
// T_NAV_NVRAM_vSaveWaypoint writes it, with two syncs for the whole list.
void T_NAV_NVRAM_vSaveWaypoints(const WAYPOINT *pTable, const U16 *pu16Slots, U32 u32Count,
                                BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveTrack(const TRACK *pTrack, U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveWakeline(const WAKELINE *pWakeline, U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteWaypoint(U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteRoute(U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteTrack(U16 index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteWakeline(U16 index, BOOLEAN bOverridePointOfSale);
// Every file of "wpts" at once (deleting all navigation data).
void T_NAV_NVRAM_vDeleteAllWaypoints(BOOLEAN bOverridePointOfSale);

// Reads every item file of a folder ("wpts", "routes", "tracks" or
// "wakelines") into its table: WAYPOINT[3000], ROUTE[50], TRACK_HEADER[50]
// (a track's first 60 bytes) or WAKELINE[50]. A file with a wrong magic, a
// size other than the header plus its record, or an index beyond the table is
// removed with a log line; a file of another type stays unread. The bound (may
// be null) is raised to one past the highest waypoint or autopilot-track slot.
void T_NAV_NVRAM_vScanData(void *pTable, const char *pcFolder, S32 *pnBound);
void T_NAV_NVRAM_vScan(TRACK_HEADER *pTrackHeader, WAYPOINT *pWaypoint, S32 *pnWaypointBound, ROUTE *pRoute);
void T_NAV_NVRAM_vScanWakeline(WAKELINE *pWakeline, S32 *pnBound);

// Takes RES_STATIC_TRACK and returns the shared buffer with the whole track of
// the slot; a track that cannot be read comes back empty (count 0). Every call
// is paired with T_NAV_NVRAM_vReleaseTrack.
TRACK *T_NAV_NVRAM_pLoadTrack(S32 index);
void T_NAV_NVRAM_vReleaseTrack(void);

// Creates the data directory and the five folders where missing (mode 0777).
void T_NAV_NVRAM_vInit(void);
// Removes every entry of one of the five folders, then the folder.
void T_NAV_NVRAM_vRemoveDir(const char *pcFolder);
// Removes the five folders with their files.
void T_NAV_NVRAM_vErase(void);

// Appends the current track's entry nDeltaIndex (with bGapPoint its marker
// pair and the step after it) to "track.2"; nLastDeltaIndex is the newest
// entry (0xFFFF: the track holds only its first point). A new file begins with
// the absolute point that entry leads to.
void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK *pTrack, U16 nDeltaIndex, U16 nLastDeltaIndex, BOOLEAN bGapPoint);
// In the normal-run state: empties the track and replays "track.1", then
// "track.2". A ring file cut short stops at its last whole entry (with a log
// line) and "track.2" is cut back to it, so that appending goes on in step.
void T_NAV_NVRAM_vScanCurrentTrack(TRACK *pTrack);
// Replays one ring file into the track; the bytes used (0 when the file is
// missing or holds no whole start point).
S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK *pTrack, const char *pcPath);
// In the normal-run state: removes both ring files.
void T_NAV_NVRAM_vEraseCurrentTrack(void);
