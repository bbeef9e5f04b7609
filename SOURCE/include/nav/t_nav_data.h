// Navigation data on storage cards: export and import, and the byte order of
// records exchanged with other units.
#pragma once

#include "nav/u_nav_twr.h"
#include "types.h"

// Export navigation data to a card (the card is chosen by the card task).
void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void);
void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void);
// Asks the user whether to import the navigation data found on the slot's card.
void T_NAV_DATA_vImportFromMMC(int nSlot);
// The import (the question's "Yes"): the card's records are read into the
// card-import set and merged into the unit's tables; a closing note tells
// what was loaded ("No new nav data found." when nothing was new).
void T_NAV_DATA_vDoImportFromMMC(void);
// The merge of the import set with its closing note / of one of its groups
// (null: the whole set without groups) into an own group.
void T_NAV_DATA_vInsertFromRootToUnit(void);
void T_NAV_DATA_vInsertNewToUnit(GROUP_HEADER *pGroup, U16 u16ParentId);
// Copies the card's track whose header equals the given one (the track is
// left alone when none does).
void T_NAV_DATA_vGetTrackFromMMCByTrackHeader(S32 s32CardIndex, TRACK_HEADER *pHeader, TRACK *pTrack);
// Splits the template in place at each '#' (within nMaxMessage characters,
// at most nMaxStrings pieces); the number of pieces.
int T_NAV_DATA_nSplitString(char *pcTemplate, char **ppcPieces, int nMaxMessage, int nMaxStrings);
// TRUE while an import runs; the loading indicator's step (1, 2, 3); its end,
// which gives back the keys the import took.
BOOLEAN T_NAV_DATA_vGetMMCLoading(void);
S32 T_NAV_DATA_vDisplayMMCLoading(void);
void T_NAV_DATA_vStopDisplayMMCLoading(void);

// The 8-byte head of every record in export files and the PC-link stream;
// big-endian there, host order once converted.
typedef struct tag_NAV_DATA_STRUCTURE_HEADER {
  U8 u8Type;  // NAV_FILE_TRACK ... NAV_FILE_WAKELINE
  U8 u8Version;
  U16 u16Size;  // header and body; 0 for a track (131,080 bytes)
  U16 u16Index;
  U16 u16Reserved;
} NAV_DATA_STRUCTURE_HEADER;
static_assert(sizeof(NAV_DATA_STRUCTURE_HEADER) == 8);

// Record bodies between host order and their big-endian forms, in place:
// type 1 track (131,072 bytes), 2 waypoint or group slot by its status (28;
// a free slot is left alone), 3 route (128), 4 autopilot track (3,072; its
// closest-point fields are written as 0), 16 and 17 a group header or body
// given directly. Only the ring entries, route points and autopilot-track
// points in use are converted; the rest stays as in memory.
void T_NAV_DATA_vGNDHostToBigEndian(U32 u32Type, U8 *pu8Body);
void T_NAV_DATA_vGNDBigEndianToHost(U32 u32Version, U32 u32Type, U8 *pu8Body);
// A whole record (header then body) from its big-endian form: the header is
// converted, then the body when its type and version are the current ones
// (3 for types 1 to 3, 1 for type 4; version 2 of a waypoint slot too);
// any other record gets u8Type 0.
void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER *pHeader, U8 *pu8Body);

// A waypoint or group slot read from its flash file at start-up: repairs the
// icon of an older file version and remembers the slot for rewriting.
void T_NAV_DATA_vFixBadHoldfixIcon(U16 u16Slot, U8 u8FileVersion, WAYPOINT *pWaypoint);

// TRUE when two tracks are the same: the four header points, count, first
// entry, the ring entries in use and the names (20 characters).
BOOLEAN T_NAV_DATA_bTrackCompare(const TRACK *pTrack1, const TRACK *pTrack2);
// The same by the headers only: points, count, first entry, date and name.
BOOLEAN T_NAV_DATA_bTrackCompareEX(const TRACK_HEADER *pHeader1, const TRACK_HEADER *pHeader2);
// Autopilot tracks: count, date and name (12 characters).
BOOLEAN T_NAV_DATA_bWakelineCompareEX(const WAKELINE_HEADER *pHeader1, const WAKELINE_HEADER *pHeader2);
// After the start-up scan: writes again the waypoint files read in an older
// version (as the icon repair noted them).
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT *pWaypoints);
