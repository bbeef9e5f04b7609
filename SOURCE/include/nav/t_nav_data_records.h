// Reading navigation records from export files and the PC link: the records
// a reader accepts, the older layouts it still reads, their conversion to the
// current ones, and the range checks every record passes before it may touch
// a table.
#pragma once

#include <cstdio>

#include "nav/t_nav_data.h"
#include "nav/t_nav_nvram_movinand.h"
#include "graphics/g_bitmap.h"
#include "nav/u_nav_twr.h"
#include "types.h"
#include "view/u_view.h"

// The folder of exported navigation data on a card, and its files.
#define NAV_DATA_FOLDER "VELMAR"
#define NAV_DATA_WAYPOINT_FILE "DATA.VWR"
#define NAV_DATA_WAKELINE_FILE "DATA.VWL"
#define NAV_DATA_TRACK_EXT "VT"

constexpr U32 NAV_DATA_HEADER_SIZE = sizeof(NAV_DATA_STRUCTURE_HEADER);
// A track record: its u16Size is written as 0, the length is fixed.
constexpr U32 NAV_DATA_TRACK_RECORD_SIZE = NAV_DATA_HEADER_SIZE + sizeof(TRACK);
constexpr U32 NAV_DATA_WAYPOINT_RECORD_SIZE = NAV_DATA_HEADER_SIZE + sizeof(WAYPOINT);
constexpr U32 NAV_DATA_ROUTE_RECORD_SIZE = NAV_DATA_HEADER_SIZE + sizeof(ROUTE);
constexpr U32 NAV_DATA_WAKELINE_RECORD_SIZE = NAV_DATA_HEADER_SIZE + sizeof(WAKELINE);

// ---- Older layouts ---------------------------------------------------------------------

// A step of the ring of older tracks, without depth.
typedef struct tag_TRACK_DELTA_PAIR {
  S16 x;
  S16 y;
} TRACK_DELTA_PAIR;

constexpr U32 NAV_TRACK_V1_RING = 699;
constexpr U32 NAV_TRACK_V2_RING = 1999;

typedef struct _tag_TRACK_V1 {
  U16 u16Count;
  U16 u16FirstDelta;
  U32 u32DateTime;
  POINT ptFirst;
  POINT ptLast;
  TRACK_DELTA_PAIR aDelta[NAV_TRACK_V1_RING];
  char sName[NAV_TRACK_NAME_LEN];
} TRACK_V1;
static_assert(sizeof(TRACK_V1) == 2840);

typedef struct _tag_TRACK_V2 {
  U16 u16Count;
  U16 u16FirstDelta;
  U32 u32DateTime;
  POINT ptFirst;
  POINT ptLast;
  TRACK_DELTA_PAIR aDelta[NAV_TRACK_V2_RING];
  char sName[NAV_TRACK_NAME_LEN];
} TRACK_V2;
static_assert(sizeof(TRACK_V2) == 8040 && offsetof(TRACK_V2, aDelta) == 24);

constexpr U32 NAV_ROUTE_V1_POINTS = 20;
// Routes of versions 1 and 2.
typedef struct _tag_ROUTE_V1 {
  U32 nCount : 30;
  U32 bHide : 1;
  U32 bRtNotShared : 1;
  U32 u32DateTime;
  U16 anWaypoint[NAV_ROUTE_V1_POINTS];
  char sName[NAV_ROUTE_NAME_LEN];
} ROUTE_V1;
static_assert(sizeof(ROUTE_V1) == 68 && offsetof(ROUTE_V1, sName) == 48);

// ---- Records ---------------------------------------------------------------------------

// A whole record (header then body, in memory order) to its file form, in
// place; the body is converted by the header's type.
void T_NAV_DATA_vHostToBigEndian(U8 *pu8Record);

// The body length of a record whose header is in host order: u16Size - 8, or
// for u16Size 0 the file length - 8 (-1 when neither gives a length).
S32 T_NAV_DATA_nBodyLength(const NAV_DATA_STRUCTURE_HEADER *pHeader, long lFileLength);
// TRUE when a reader takes a record of this type, version and body length.
BOOLEAN T_NAV_DATA_bAcceptedRecord(U8 u8Type, U8 u8Version, S32 nBodyLength);
// TRUE when a current-version record in host order (waypoint slot, route,
// track or autopilot track) has its index within its table and its counts
// and ring position within their arrays; a record failing it logs why.
BOOLEAN T_NAV_DATA_bRecordInRange(const NAV_DATA_STRUCTURE_HEADER *pHeader, const U8 *pu8Body);

// Reads the body of the record whose 8-byte header was just read from the
// file (as it stands there; it is converted to host order in place). Returns
// a new buffer (H_MEMORY) with the body in host order and in the current
// layout: an older track comes back as a TRACK, a version-2 waypoint slot
// with the header's version 3 and its icon repaired. A record refused, out of
// range or read short gives null and nothing more is read of it.
void *T_NAV_DATA_pvReadItem(FILE *pFile, NAV_DATA_STRUCTURE_HEADER *pHeader);

// Older tracks as a TRACK: the ring is unrolled from its oldest entry to
// position 0, without depth, and the box is recomputed from the points.
void vConvertV2ToV3Track(const TRACK_V2 *pSource, TRACK *pTrack);
void vConvertV1ToV3Track(const TRACK_V1 *pSource, TRACK *pTrack);

// A whole record as the PC link brings it (header then body, big-endian,
// u32Length bytes) to host order in its own layout, older tracks and routes
// included; FALSE, and the body left alone, when its type, version and length
// are not of a record the link carries.
BOOLEAN T_NAV_DATA_bRecordToHost(U8 *pu8Record, U32 u32Length);

// Brings a record of any version the PC link carries (host order, header then
// body, nSourceLength bytes in all; older tracks and routes included) to the
// current version: the destination header gets the source's type, index and
// reserved word, the current version and the returned new u16Size (36, 136,
// 3,080, or 0 for tracks). An older route leaves the destination's flag bits
// as they were. A record not accepted or out of range gives -1. The
// destination body must hold a record of the current layout of that type.
S32 T_NAV_DATA_nConvertRecord(NAV_DATA_STRUCTURE_HEADER *pDestHeader, U8 *pu8DestBody, const U8 *pu8Source,
                              S32 nSourceLength);

// A waypoint of an older version whose icon 31 stood for the autopilot's
// hold-position point (its name begins with "HX") gets that icon's current number.
void T_NAV_DATA_vRepairHoldfixIcon(WAYPOINT *pWaypoint);

// ---- Import ----------------------------------------------------------------------------

// A new group's header made after another: its name, icon, date and hidden
// flag (and its locked flag when kept), under the parent, without a body yet.
inline GROUP_HEADER T_NAV_DATA_tGroupHeaderLike(const GROUP_HEADER &source, U16 u16Parent, bool bKeepLocked) {
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.bHide = source.bHide;
  h.bWpNotShared = bKeepLocked ? source.bWpNotShared : 0;
  h.u8Icon = source.u8Icon;
  h.u32DateTime = source.u32DateTime;
  h.u16ParentIndex = u16Parent;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  for (U32 i = 0; i < NAV_GROUP_NAME_LEN; ++i) h.sName[i] = source.sName[i];
  return h;
}

// The import from a folder (a path of this machine) holding exported files:
// read into the card-import set, merged, closing note.
void T_NAV_DATA_vImportFromFolder(const char *pcFolder);
// The dialog shown while an import reads the card (NAV_DATA_LOAD_MESSAGE_LAYER).
void T_NAV_DATA_vDrawLoadingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// ---- Export ----------------------------------------------------------------------------

// Writes the export files into a folder (a path of this machine): DATA.VWR
// with the waypoint and group slots and the routes, one NNN.VT per saved
// track, DATA.VWL with the autopilot tracks; all the unit's data, or with a
// data space the selection it holds (its tracks and autopilot tracks read
// from the unit's own). The files are written aside first and take the place
// of the folder's earlier entries (those not beginning with '.') only when
// every one was written; a failed export leaves the folder as it was. The
// caller holds RES_NAV_DATA.
BOOLEAN T_NAV_DATA_bExportToFolder(const char *pcFolder, NAV_DATA_SPACE *pSelection);
// The dialog shown while an export runs (NAV_DATA_LOAD_MESSAGE_LAYER).
void T_NAV_DATA_vDrawSavingMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The selection's copy with its groups in a data space: a new root ("Home")
// holding the selected waypoints (shared), groups with everything below
// them, routes with their waypoints, saved tracks (at their own slots) and
// autopilot tracks (naming their own slot for the export to read).
void T_NAV_DATA_vCopySelectionInto(NAV_DATA_SPACE *pData, const SELECT_EXPORT_DATA *pSelection);
// The same with the selection the manager holds.
void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE *pData);
// An own group with everything below it, copied under a group of the data space.
void T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE *pData, U16 u16SourceGroupId, U16 u16TargetGroupId);
// Removes every entry of the folder whose name does not begin with '.'.
void T_NAV_DATA_vExportCleanup(const char *pcFolder);
