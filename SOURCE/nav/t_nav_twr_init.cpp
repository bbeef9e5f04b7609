// The store as a whole: loading every table from flash at start (with the
// records' counts and links checked against their tables), the duplicate and
// declutter tables at the run-system command, the export selection and the
// card-import sets of tables, items received over the PC link, deleting all
// shared data for the linked unit, backup and restore of the shared regions,
// rewriting and replacing them, and the CRC-32 checksums of their big-endian
// forms.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_network.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "nav/u_nav.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

using namespace twr;

namespace {

// Upper limit for the counter stored under SWID at start: a table value of 100250 is stored as
// 99999.
constexpr S32 MAX_WAYPOINT_COUNTER = 99999;
constexpr U32 WAKELINE_UID_KIND = 6;  // bits 44 to 47 of an id the autopilot link made

// The export selection's set of tables.
NAV_DATA_SPACE s_SelectNavData{};
// The whole-table backup of the shared regions.
BOOLEAN s_bWaypointsRoutesBackuped = FALSE;
// Heap copies owned here from a successful backup until the restore releases them. A pointer stays
// null when its region was empty, so the two counts below tell how much to copy back.
WAYPOINT *s_pWaypointsBackup = nullptr;
ROUTE *s_pRoutesBackup = nullptr;
U16 s_cntWaypointsBackup = 0;
U16 s_cntRoutesBackup = 0;
// Work copies in big-endian form for the checksums.
WAYPOINT s_BigendianWaypoint[NAV_WAYPOINT_SLOTS];
// Shared by every checksum call, so u32HashRegions must run with RES_NAV_DATA held; two runs at
// once would mix their converted records.
ROUTE s_BigendianRoute[NAV_ROUTE_SLOTS];
BOOLEAN s_bIsFlashHashCorrect = FALSE;

// Returns null when the memory is not there at once, so each caller has to deal with a missing
// array. Zeroed entries read as free slots and empty records. The caller owns the block and gives
// it back through vRelease.
template <class T>
T *pZeroed(U32 u32Count) {
  auto *p = static_cast<T *>(H_MEMORY_pvMallocNoWait(u32Count * sizeof(T)));
  if (p != nullptr) std::memset(static_cast<void *>(p), 0, u32Count * sizeof(T));
  return p;
}

// Takes the pointer by reference and nulls it, so a second release of the same pointer does
// nothing and later null tests see that the array is gone.
template <class T>
void vRelease(T *&p) {
  if (p != nullptr) H_MEMORY_vFree(p);
  p = nullptr;
}

// Includes GROUP_STATUS_OLD, the status the group allocator gives a slot it has reserved before
// the group record is written.
bool bGroupStatus(U32 u32Status) {
  return u32Status == GROUP_STATUS_HEADER || u32Status == GROUP_STATUS_BODY || u32Status == GROUP_STATUS_OLD;
}

// ---- Checks of records read from flash or received -----------------------------------------

// A link that names a slot beyond the table (or a group id out of form) is
// cleared to 0xFFFF; 0xCFFF is the separator body.
bool bBadSlotLink(U16 id, bool bNextOrParent) {
  // Both values are legal in any link: 0xFFFF ends a chain or marks an empty entry, and 0xCFFF
  // would fail the range test below although it stands for slot 2999.
  if (id == NAV_NO_ITEM || id == NAV_ROOT_SEPARATOR_ID) return false;
  // Ids below 0x4000 are waypoint slots. As an item, 2999 is good and 3000 is bad; as a next or
  // parent link even slot 5 is bad, because those links must lead to a group slot.
  if (id < 0x4000) return !bNextOrParent && (id & 0xFFF) >= NAV_WAYPOINT_SLOTS ? true : bNextOrParent;
  // Group ids carry the slot in the low 12 bits: 0xC005 is good, 0xCBB8 (slot 3000) lies beyond
  // the table, and 0xD005 is out of form because bits 12 and 13 must be clear.
  if ((id & 0xC000) == 0xC000) return (id & 0x3000) != 0 || (id & 0xFFF) >= NAV_WAYPOINT_SLOTS;
  // Ids from 0x4000 to 0xBFFF are accepted as items of a group without a range check here, but not
  // as a next or parent link.
  return bNextOrParent;
}

// False (with a log line) for a slot whose status no record has; true after
// clearing the links of a group slot that lie beyond the table.
bool bCheckSlot(WAYPOINT &w, U32 u32Slot, bool *pbChanged) {
  *pbChanged = false;
  const U32 u32Status = w.u8Status;
  // The status decides how the slot's bytes are laid out, so it is tested before any cast. These
  // kinds return with their links unread and pbChanged still false.
  if (u32Status == WAYPOINT_STATUS_FREE || bIsWaypointStatus(u32Status) || u32Status == GROUP_STATUS_OLD) return true;
  // Reports through pbChanged that the record in memory now differs from its source, so that the
  // caller can decide whether to write it back.
  auto vClear = [&](U16 &link, bool bNextOrParent) {
    if (!bBadSlotLink(link, bNextOrParent)) return;
    log_me("group slot %u: link 0x%04x beyond the table cleared", u32Slot, link);
    link = NAV_NO_ITEM;
    *pbChanged = true;
  };
  if (u32Status == GROUP_STATUS_HEADER) {
    auto *h = reinterpret_cast<GROUP_HEADER *>(&w);
    vClear(h->u16ParentIndex, true);
    vClear(h->u16FirstBodyIndex, true);
    return true;
  }
  // The next link has to be a group id, while an item may also name a waypoint or another kind of
  // record; hence the different flag for the two calls.
  if (u32Status == GROUP_STATUS_BODY) {
    auto *b = reinterpret_cast<GROUP_BODY *>(&w);
    vClear(b->u16NextIndex, true);
    for (U16 &link : b->u16Item) vClear(link, false);
    return true;
  }
  log_me("waypoint slot %u removed: status %u", u32Slot, u32Status);
  return false;
}

// Code that walks a route's points runs up to nCount, so a larger count than the record has room
// for would lead past the end of the point array.
bool bCheckRoute(const ROUTE &r, U32 u32Index) {
  if (r.nCount <= NAV_ROUTE_POINTS) return true;
  log_me("route %u removed: %u points", u32Index, static_cast<U32>(r.nCount));
  return false;
}

// The ring position matters only when there are points: an empty track passes with any
// u16FirstDelta, a track with points needs one below NAV_TRACK_RING.
bool bCheckTrack(const TRACK_HEADER &h, U32 u32Index) {
  if (h.u16Count <= NAV_TRACK_POINTS_MAX && (h.u16Count == 0 || h.u16FirstDelta < NAV_TRACK_RING)) return true;
  log_me("saved track %u removed: %u points from entry %u", u32Index, h.u16Count, h.u16FirstDelta);
  return false;
}

bool bCheckWakeline(const WAKELINE &w, U32 u32Index) {
  if (w.tHeader.nCount <= NAV_WAKELINE_POINTS) return true;
  log_me("autopilot track %u removed: %u points", u32Index, w.tHeader.nCount);
  return false;
}

// ---- Start-up ----------------------------------------------------------------------------------

void vCheckLoadedRecords(void) {
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    WAYPOINT &w = s_Waypoint[0][slot];
    bool bChanged = false;
    if (!bCheckSlot(w, slot, &bChanged)) {
      // Both the table entry and its file go; with the file left in place the bad record would be
      // loaded again at the next start.
      std::memset(&w, 0, sizeof w);
      T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), TRUE);
    } else if (bChanged) {
      // Slots whose links were all good are not written again, so an ordinary start costs no flash
      // writes in this loop.
      T_NAV_NVRAM_vSaveWaypoint(&w, static_cast<U16>(slot), TRUE);
    }
  }
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    if (bCheckRoute(s_Route[i], i)) continue;
    s_Route[i] = ROUTE{};
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), TRUE);
  }
  // Only the headers are in memory at this point, so the check covers the count and ring start,
  // not the points themselves.
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
    if (bCheckTrack(s_TrackHeader[i], i)) continue;
    s_TrackHeader[i] = TRACK_HEADER{};
    T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(i), TRUE);
  }
}

// Counts the stored autopilot tracks, drops those with too many points and gives an id to each one
// that lacks a valid one. T_NAV_NVRAM_vScanWakeline sets the highest used index; the number in use
// is counted here, since there may be gaps.
void vLoadWakelines(void) {
  T_NAV_NVRAM_vScanWakeline(s_Wakeline, &s_nMaxUsedWakelineIndex);
  log_me("%s", "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
  S32 nUsed = 0;
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    WAKELINE &w = s_Wakeline[i];
    if (!bCheckWakeline(w, i)) {
      // A count of 0 is what marks an entry as unused, so the rest of the record can stay as it
      // is.
      w.tHeader.nCount = 0;
      T_NAV_NVRAM_vDeleteWakeline(static_cast<U16>(i), TRUE);
      continue;
    }
    if (w.tHeader.nCount == 0) continue;
    ++nUsed;
    // One character longer than the stored field, since a name that fills the field has no
    // terminator and could not be printed directly.
    char acName[NAV_WAKELINE_NAME_LEN + 1];
    vCopyName(acName, sizeof acName, w.tHeader.sName, NAV_WAKELINE_NAME_LEN);
    log_me("Wakeline%d : nCount: %x   Name: %s ", static_cast<int>(i), w.tHeader.nCount, acName);
    // A name that fills its field has no end: it loses its last character
    // and, being renamed, its id.
    if (strnlen(w.tHeader.sName, NAV_WAKELINE_NAME_LEN) == NAV_WAKELINE_NAME_LEN) {
      w.tHeader.sName[NAV_WAKELINE_NAME_LEN - 1] = '\0';
      w.tHeader.u64UID = 0;
    }
    // The kind sits in bits 44 to 47: an id of 0x600000000001 shifted right by 44 gives 6 and is
    // kept. An id cleared just above also ends up here, which is how the shortened name gets saved
    // together with its new id.
    if (w.tHeader.u64UID == 0 || ((w.tHeader.u64UID >> 44) & 0xF) != WAKELINE_UID_KIND) {
      U_KORVEL_COMMON_vGenerateWakelineUID(&w);
      T_NAV_NVRAM_vSaveWakeline(&w, static_cast<U16>(i), FALSE);
    }
  }
  s_nWakelinesUsed = static_cast<S16>(nUsed);
  log_me("Number of Wakelines: %d", static_cast<int>(nUsed));
  log_me("%s", "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
}

// ---- Shared regions --------------------------------------------------------------------------

U32 u32SharedSlots(void) {
  // Turns the highest shared index into a number of slots: -1 gives 0, 1200 gives 1201, and
  // anything past the table is held at 3000. The result can therefore be used directly as a loop
  // bound or copy length.
  return static_cast<U32>(std::clamp<S32>(s_nMaxShareWaypointIndex + 1, 0, NAV_WAYPOINT_SLOTS));
}
U32 u32SharedRoutes(void) { return static_cast<U32>(std::clamp<S32>(s_nMaxShareRouteIndex + 1, 0, NAV_ROUTE_SLOTS)); }

// A slot's file as the table holds it: written for every stored record,
// removed for a free or temporary slot.
void vMirrorSlot(U32 u32Slot) {
  const WAYPOINT &w = s_Waypoint[0][u32Slot];
  if (w.u8Status == WAYPOINT_STATUS_FREE || w.u8Status == WAYPOINT_STATUS_TEMPORARY) {
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(u32Slot), FALSE);
  } else {
    T_NAV_NVRAM_vSaveWaypoint(&w, static_cast<U16>(u32Slot), FALSE);
  }
}

// Besides the file, this brings s_RouteBackup in line with the table. That array follows single
// routes and has nothing to do with the whole-region copy in s_pRoutesBackup.
void vMirrorRoute(U32 u32Index) {
  if (bIsRouteUsed(s_Route[u32Index])) {
    T_NAV_NVRAM_vSaveRoute(&s_Route[u32Index], static_cast<U16>(u32Index), FALSE);
  } else {
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(u32Index), FALSE);
  }
  s_RouteBackup[u32Index] = s_Route[u32Index];
}

// Clears table entry, hash and file together, but leaves group links and the index marks alone.
// Callers run T_NAV_TWR_vStatisticWaypointStore afterwards to bring the marks up to date.
void vClearSlot(U32 u32Slot) {
  std::memset(&s_Waypoint[0][u32Slot], 0, sizeof(WAYPOINT));
  vClearWaypointHash(u32Slot);
  T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(u32Slot), FALSE);
}

// The four places that know a route are cleared together; a hash left behind would still describe
// the route that is gone.
void vClearRoute(U32 u32Index) {
  s_Route[u32Index] = ROUTE{};
  s_RouteBackup[u32Index] = ROUTE{};
  s_RouteHashTable[u32Index] = 0;
  T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(u32Index), FALSE);
}

// Takes the running checksum as its first argument, so calls can be chained; a null pointer with
// length 0 asks zlib for the starting value.
U32 u32Crc(U32 u32Crc, const void *p, size_t n) {
  return static_cast<U32>(crc32(u32Crc, static_cast<const Bytef *>(p), static_cast<uInt>(n)));
}

// CRC-32 over the big-endian forms of slots 0 to n - 1 and routes 0 to m - 1.
U32 u32HashRegions(U32 nSlots, U32 nRoutes) {
  // The conversion works in place, so it is done on a copy; the live table has to stay in host
  // order for the rest of the program.
  for (U32 i = 0; i < nSlots; ++i) {
    s_BigendianWaypoint[i] = s_Waypoint[0][i];
    T_NAV_DATA_vGNDHostToBigEndian(NAV_FILE_WAYPOINT, reinterpret_cast<U8 *>(&s_BigendianWaypoint[i]));
  }
  for (U32 i = 0; i < nRoutes; ++i) {
    s_BigendianRoute[i] = s_Route[i];
    T_NAV_DATA_vGNDHostToBigEndian(NAV_FILE_ROUTE, reinterpret_cast<U8 *>(&s_BigendianRoute[i]));
  }
  U32 u32 = u32Crc(0, nullptr, 0);
  // Chaining the two calls gives the same value as one pass over the slots followed directly by
  // the routes. T_NAV_u32HashAllSharedNavDataInBuffer depends on this order and layout. An empty
  // region leaves the running value unchanged.
  u32 = u32Crc(u32, s_BigendianWaypoint, nSlots * sizeof(WAYPOINT));
  return u32Crc(u32, s_BigendianRoute, nRoutes * sizeof(ROUTE));
}

// ---- Records of the PC link ------------------------------------------------------------------

U16 u16BigEndian(const U8 *p) { return static_cast<U16>((p[0] << 8) | p[1]); }

// Expects the lock held, an index inside the table and a body already in host order;
// T_NAV_vConvertAndSaveItem sees to these.
void vStoreSlot(U16 index, const U8 *pu8Body, U8 u8Version) {
  WAYPOINT w;
  std::memcpy(&w, pu8Body, sizeof w);
  // Version 2 gave the autopilot's hold points icon 31 and names from "HX".
  if (u8Version == 2 && w.u8Icon == 31 && w.sName[0] == 'H' && w.sName[1] == 'X') w.u8Icon = KORVEL_HOLDFIX_ICON;
  bool bChanged = false;
  // A record with an unknown status is dropped before the table is touched, so the slot keeps what
  // it had. Cleared links need no extra write, because the corrected copy is the one stored and
  // saved below.
  if (!bCheckSlot(w, index, &bChanged)) return;
  s_Waypoint[0][index] = w;
  // The mark is one past the highest used slot: storing slot 41 raises a mark of 30 to 42, while
  // storing slot 10 leaves it.
  if (s_nMaxUsedWaypointIndex[0] < index + 1) s_nMaxUsedWaypointIndex[0] = index + 1;
  T_NAV_NVRAM_vSaveWaypoint(&w, index, TRUE);
  T_NAV_vUpdateWaypointHashTableItem(index);
  // Group records share the slots but have no place in the waypoint hash table, so the entry that
  // was just set for this slot is taken out again.
  if (bGroupStatus(w.u8Status)) vClearWaypointHash(index);
}

void vStoreRoute(U16 index, const U8 *pu8Body) {
  ROUTE r;
  std::memcpy(&r, pu8Body, sizeof r);
  if (!bCheckRoute(r, index)) return;
  s_Route[index] = r;
  s_RouteBackup[index] = r;
  // The file is written from the local copy, but the hash update gets just the index, so the table
  // entry has to be in place before it.
  T_NAV_NVRAM_vSaveRoute(&r, index, TRUE);
  T_NAV_vUpdateRouteHashTableItem(index);
}

void vStoreTrack(U16 index, const U8 *pu8Body) {
  TRACK_HEADER h;
  // The header is checked on its own first, so a bad track is refused before the stored one is
  // loaded or overwritten.
  std::memcpy(&h, pu8Body, sizeof h);
  if (!bCheckTrack(h, index)) return;
  // The loaded track serves as the work buffer and is overwritten as a whole. The header has to be
  // copied into s_TrackHeader before vReleaseTrack, after which pTrack must not be used.
  TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(index);
  std::memcpy(pTrack, pu8Body, sizeof(TRACK));
  T_NAV_NVRAM_vSaveTrack(pTrack, index, TRUE);
  s_TrackHeader[index] = pTrack->sHeader;
  T_NAV_vSetTrackVisibility(index, TRUE);
  T_NAV_NVRAM_vReleaseTrack();
}

}  // namespace

// ---- Start-up ----------------------------------------------------------------------------------

void T_NAV_vInitTracksWaypointsRoutes(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The tables are half filled until the end of this function, so both scans are held off and
  // switched on again as the last step. An early return added in between would leave them off.
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(TRUE);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);

  for (TRACK_HEADER &h : s_TrackHeader) U_NAV_vClearTrack(&h);
  for (auto &space : s_Waypoint) {
    for (WAYPOINT &w : space) vClearStatus(w);
  }
  // The hash tables are emptied along with the records and filled again once loading and checking
  // are done, so no entry describes a record from before.
  std::fill(std::begin(s_WaypointHashTable), std::end(s_WaypointHashTable), 0);
  vWaypointHashesWritten();
  std::fill(std::begin(s_nMaxUsedWaypointIndex), std::end(s_nMaxUsedWaypointIndex), 0);
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    s_Route[i].nCount = 0;
    s_Route[i].u32DateTime = 0;
    s_RouteHashTable[i] = 0;
  }
  for (WAKELINE &w : s_Wakeline) w.tHeader.nCount = 0;
  s_nWakelinesUsed = 0;
  s_nMaxUsedWakelineIndex = 0;

  T_NAV_NVRAM_vInit();
  // Fills the tables and the highest used mark from flash. Counts and links are not to be relied
  // on until vCheckLoadedRecords has run, so it comes directly after.
  T_NAV_NVRAM_vScan(s_TrackHeader, s_Waypoint[0], &s_nMaxUsedWaypointIndex[0], s_Route);
  vCheckLoadedRecords();
  T_NAV_DATA_vRewriteFlaggedWaypoints(s_Waypoint[0]);

  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    // A route counts as empty only when it has neither points nor a time; one with a time and no
    // points stays.
    if (s_Route[i].nCount != 0 || s_Route[i].u32DateTime != 0) continue;
    // An empty record keeps no file that would bring it back.
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), TRUE);
    s_Route[i] = ROUTE{};
  }
  // Copied after the checks and the removal of empty routes, so the backup array starts out equal
  // to the corrected table.
  std::copy(std::begin(s_Route), std::end(s_Route), std::begin(s_RouteBackup));

  vLoadWakelines();

  const S32 nCounter = std::min(T_NAV_s32GetMaxWayPointCounter(), MAX_WAYPOINT_COUNTER);
  S32 nStored = 0;
  // The database is written only when SWID is missing or holds another number, which spares a
  // write on most starts.
  if (!H_DATABASE_bFetchS32(FCID("SWID"), &nStored, nullptr, nullptr) || nStored != nCounter) {
    H_DATABASE_bUpdateEverythingS32(FCID("SWID"), nCounter, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
  }
  T_NAV_TWR_vHashWaypoints();
  T_NAV_TWR_vHashRoutes();

  // Group set-up follows the link check, so it starts from slots whose links stay inside the
  // table.
  T_NAV_GROUP_DATA_vInitGroups();

  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(FALSE);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
}

// Works on the loaded tables, so T_NAV_vInitTracksWaypointsRoutes has to have finished and
// released its hold on the two scans.
void T_NAV_TWR_vInitialScan(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_TWR_vScanForDuplicates();
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
}

// ---- The export selection and the card-import set ----------------------------------------------

void T_NAV_vInitializeNavDataBuffer(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Releasing first lets this be called repeatedly without losing the earlier arrays. The callee
  // takes the same mutex again, so the lock has to allow nested holds.
  T_NAV_vFreeNavDataBuffer();
  NAV_DATA_SPACE &d = s_SelectNavData;
  d.pWaypoint = pZeroed<WAYPOINT>(NAV_WAYPOINT_SLOTS);
  d.pRoute = pZeroed<ROUTE>(NAV_ROUTE_SLOTS);
  d.pTrackHeader = pZeroed<TRACK_HEADER>(NAV_TRACK_SLOTS);
  d.pWakelineHeader = pZeroed<WAKELINE_HEADER>(NAV_WAKELINE_SLOTS);
  if (d.pWakelineHeader == nullptr) log_me("IntializeNavData Buffer - Memory Allocation for pWakelineHeader failed");
  // An array that could not be had counts as empty.
  d.u16WaypointCount = d.pWaypoint != nullptr ? NAV_WAYPOINT_SLOTS : 0;
  d.u16RouteCount = d.pRoute != nullptr ? NAV_ROUTE_SLOTS : 0;
  d.u16TrackCount = d.pTrackHeader != nullptr ? NAV_TRACK_SLOTS : 0;
  d.u16WakelineCount = d.pWakelineHeader != nullptr ? NAV_WAKELINE_SLOTS : 0;
}

void T_NAV_vFreeNavDataBuffer(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  NAV_DATA_SPACE &d = s_SelectNavData;
  vRelease(d.pWaypoint);
  vRelease(d.pRoute);
  vRelease(d.pTrackHeader);
  vRelease(d.pWakelineHeader);
  // Counts and pointers are reset together: the group slot functions use the count as the bound
  // for the array.
  d.u16WaypointCount = d.u16RouteCount = d.u16TrackCount = d.u16WakelineCount = 0;
}

// Hands out the one static set, so the address stays the same, while the array pointers in it
// change with each initialise or free.
NAV_DATA_SPACE *T_NAV_nGetSelectNavDataSpace(void) { return &s_SelectNavData; }

// Unlike the export selection this set has no counts. Its users test the pointer for null and take
// the table size as the bound.
void T_NAV_vInitializeImportingBuffer(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  T_NAV_vFreeImportingBuffer();
  s_pWaypoint_MMC = pZeroed<WAYPOINT>(NAV_WAYPOINT_SLOTS);
  s_pRoute_MMC = pZeroed<ROUTE>(NAV_ROUTE_SLOTS);
  s_pTrackHeader_MMC = pZeroed<TRACK_HEADER>(NAV_TRACK_SLOTS);
  s_pWakelineHeader_MMC = pZeroed<WAKELINE_HEADER>(NAV_WAKELINE_SLOTS);
}

void T_NAV_vFreeImportingBuffer(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vRelease(s_pWaypoint_MMC);
  vRelease(s_pRoute_MMC);
  vRelease(s_pTrackHeader_MMC);
  vRelease(s_pWakelineHeader_MMC);
  s_nMaxUsedWaypointIndex_MMC = 0;
}

U16 T_NAV_nAddWaypointFromMMC(WAYPOINT *pWaypoint, BOOLEAN /*bUnused*/) {
  if (pWaypoint == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = s_nMaxUsedWaypointIndex_MMC;
  if (s_pWaypoint_MMC == nullptr || slot < 0 || slot >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) return NAV_NO_ITEM;
  // The record goes in at the mark, and the mark stays where it is. Until
  // T_NAV_TWR_vSetMaxUsedWaypointIndexMMC moves it on, another add writes to the same slot.
  s_pWaypoint_MMC[slot] = *pWaypoint;
  return static_cast<U16>(slot);
}

U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT *pWaypoint) { return T_NAV_nAddWaypointFromMMC(pWaypoint, FALSE); }

// Returns the slot whatever its status, so the caller has to tell a free slot or a group record
// from a waypoint.
WAYPOINT *T_NAV_pGetWaypointFromMMC(U16 u16Slot) {
  if (s_pWaypoint_MMC == nullptr || u16Slot >= NAV_WAYPOINT_SLOTS) return nullptr;
  return &s_pWaypoint_MMC[u16Slot];
}

WAYPOINT *T_NAV_pGetWaypointDataSpaceOnMMC(void) { return s_pWaypoint_MMC; }

// Takes the value as given; the functions that add to the import table check its range before they
// use it.
void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 nIndex) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_nMaxUsedWaypointIndex_MMC = nIndex;
}

S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_nMaxUsedWaypointIndex_MMC;
}

// ---- Items received over the PC link ---------------------------------------------------------

void T_NAV_vConvertAndSaveItem(U8 *pu8Record, U32 u32Length) {
  if (pu8Record == nullptr || u32Length < NAV_FILE_HEADER_SIZE) return;
  const U8 u8Type = pu8Record[0], u8Version = pu8Record[1];
  // Bytes 2 and 3 hold the size and bytes 4 and 5 the index, high byte first: 0x0B 0xB7 is 2999,
  // the last waypoint slot.
  const U16 u16Size = u16BigEndian(pu8Record + 2), u16Index = u16BigEndian(pu8Record + 4);
  // The record must be as long as its type says, and its index in its table.
  U32 u32Body = 0, u32Slots = 0;
  switch (u8Type) {
    case NAV_FILE_WAYPOINT:
      u32Body = u16Size == NAV_FILE_HEADER_SIZE + sizeof(WAYPOINT) ? sizeof(WAYPOINT) : 0;
      u32Slots = NAV_WAYPOINT_SLOTS;
      break;
    case NAV_FILE_ROUTE:
      u32Body = u16Size == NAV_FILE_HEADER_SIZE + sizeof(ROUTE) ? sizeof(ROUTE) : 0;
      u32Slots = NAV_ROUTE_SLOTS;
      break;
    case NAV_FILE_TRACK:
      // A track record carries 0 in its size field, so its real length is checked only against
      // u32Length below.
      u32Body = u16Size == 0 ? sizeof(TRACK) : 0;
      u32Slots = NAV_TRACK_SLOTS;
      break;
    default:
      return;
  }
  // A body size of 0 means that the size field did not fit the type. The length test keeps the
  // copies below inside the received buffer, and the index test keeps them inside the table.
  if (u32Body == 0 || u32Length < NAV_FILE_HEADER_SIZE + u32Body || u16Index >= u32Slots) {
    log_me("PC link: record of type %u, %u bytes, index %u dropped", u8Type, u32Length, u16Index);
    return;
  }
  NAV_DATA_STRUCTURE_HEADER header;
  std::memcpy(&header, pu8Record, sizeof header);
  U8 *pu8Body = pu8Record + NAV_FILE_HEADER_SIZE;
  // Converts the body inside the caller's buffer, so the same buffer must not be passed in a
  // second time. A type of 0 in the header copy afterwards means that nothing is stored.
  T_NAV_DATA_vBigEndianToHost(&header, pu8Body);
  if (header.u8Type == 0) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  switch (u8Type) {
    case NAV_FILE_WAYPOINT:
      vStoreSlot(u16Index, pu8Body, u8Version);
      break;
    case NAV_FILE_ROUTE:
      vStoreRoute(u16Index, pu8Body);
      break;
    // Only tracks can arrive here, since the first switch has already returned for other types.
    default:
      vStoreTrack(u16Index, pu8Body);
      break;
  }
}

// ---- Deleting the shared data --------------------------------------------------------------------

void T_NAV_TWR_vDeleteSharedNavData(void) {
  U32 au32Items[4] = {NAV_NO_ITEM, NAV_NO_ITEM, NAV_NO_ITEM, NAV_NO_ITEM};  // ICWP, CLWC, ITWP, IGWP
  bool abDeleted[4] = {false, false, false, false};
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    const FOURCHARID aIds[4] = {FCID("ICWP"), FCID("CLWC"), FCID("ITWP"), FCID("IGWP")};
    for (int k = 0; k < 4; ++k) {
      // A failed fetch leaves no half-set value: NAV_NO_ITEM equals no slot number, so that entry
      // cannot be reported as deleted.
      if (!H_DATABASE_bFetchU32(aIds[k], &au32Items[k], nullptr, nullptr)) au32Items[k] = NAV_NO_ITEM;
    }
    // Locked routes keep their points: the points become locked too.
    for (const ROUTE &r : s_Route) {
      if (!r.bRtNotShared || r.nCount == 0) continue;
      // This has to come before the waypoint loop, which skips locked waypoints; otherwise a
      // locked route would lose the points it shares with nobody's lock.
      for (U32 p = 0; p < u32RoutePoints(r); ++p) T_NAV_vLockWaypoint(r.anWaypoint[p], FALSE);
    }
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
      if (s_Route[i].bRtNotShared || s_Route[i].nCount == 0) continue;
      T_NAV_NVRAM_vDeleteRoute(i, FALSE);
      s_RouteBackup[i] = ROUTE{};
      s_RouteHashTable[i] = 0;
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(u16Root, U_NAV_TWR_u16RouteId(i));
      // Links are cleared in the groups too, because the index becomes free for another route and
      // an old link would then show that one.
      T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(U_NAV_TWR_u16RouteId(i), NAV_NO_ITEM);
      s_Route[i] = ROUTE{};
    }
    U_MESHLANE_vIncOfflineOperation();
    for (U16 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      WAYPOINT &w = s_Waypoint[0][slot];
      // Limited to shared waypoints and man-overboard marks; group slots and temporary waypoints
      // stay.
      if (w.bWpNotShared || (w.u8Status != WAYPOINT_STATUS_WAYPOINT && w.u8Status != WAYPOINT_STATUS_MOB)) continue;
      T_NAV_GROUP_vDeleteAllInstancesFromGroup(u16Root, slot);
      T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(slot, NAV_NO_ITEM);
      T_NAV_NVRAM_vDeleteWaypoint(slot, FALSE);
      vClearStatus(w);
      if (s_nMaxUsedWaypointIndex[0] == slot + 1) s_nMaxUsedWaypointIndex[0] = slot;
      vClearWaypointHash(slot);
      // Remembers which of the four database items named a slot that is now gone, while the
      // numbers can still be compared.
      for (int k = 0; k < 4; ++k) abDeleted[k] = abDeleted[k] || au32Items[k] == slot;
    }
    U_MESHLANE_vIncOfflineOperation();
    T_NAV_vSetNavUINote(&Shared_WR_Deleted, nullptr, FALSE);
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    T_NAV_NETWORK_vEditWaypoint(0, static_cast<U16>(NAV_WAYPOINT_SLOTS), s_Waypoint[0], 0);
  }
  // From here on the lock is released; the cursor, target and grid are updated from the remembered
  // flags alone.
  if (abDeleted[0]) T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
  T_NAV_vUnregister_Last_Waypoint_Menu();
  if (abDeleted[2]) T_NAV_vRemoveTargetNow();
  if (abDeleted[3]) T_NAV_vRemoveGridNow();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  T_NAV_GROUP_vRefreshDirectory();
}

// ---- Backup, restore, rewrite, replace ----------------------------------------------------------

BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // One backup at a time: a second call is refused, so the first saved state cannot be overwritten
  // before it is restored.
  if (s_bWaypointsRoutesBackuped) return FALSE;
  const U32 nSlots = u32SharedSlots(), nRoutes = u32SharedRoutes();
  WAYPOINT *pw = nSlots > 0 ? pZeroed<WAYPOINT>(nSlots) : nullptr;
  ROUTE *pr = nRoutes > 0 ? pZeroed<ROUTE>(nRoutes) : nullptr;
  // All or nothing: if either copy cannot be had, both are given back and the statics stay
  // untouched. A null pointer for an empty region is not a failure.
  if ((nSlots > 0 && pw == nullptr) || (nRoutes > 0 && pr == nullptr)) {
    vRelease(pw);
    vRelease(pr);
    return FALSE;
  }
  if (nSlots > 0) std::memcpy(pw, s_Waypoint[0], nSlots * sizeof(WAYPOINT));
  if (nRoutes > 0) std::memcpy(pr, s_Route, nRoutes * sizeof(ROUTE));
  s_pWaypointsBackup = pw;
  s_pRoutesBackup = pr;
  s_cntWaypointsBackup = static_cast<U16>(nSlots);
  s_cntRoutesBackup = static_cast<U16>(nRoutes);
  s_bWaypointsRoutesBackuped = TRUE;
  return TRUE;
}

BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (!s_bWaypointsRoutesBackuped) return FALSE;
  // The present sizes are read before the tables are overwritten, to know how far the region
  // reaches that the restore must clear.
  const U32 nSlotsNow = u32SharedSlots(), nRoutesNow = u32SharedRoutes();
  for (U32 i = 0; i < s_cntWaypointsBackup; ++i) {
    s_Waypoint[0][i] = s_pWaypointsBackup[i];
    vMirrorSlot(i);
  }
  // Removes what was added since the backup: with 100 slots saved and 120 in use now, slots 100 to
  // 119 are cleared. If the region has shrunk, the loop does not run.
  for (U32 i = s_cntWaypointsBackup; i < nSlotsNow; ++i) vClearSlot(i);
  for (U32 i = 0; i < s_cntRoutesBackup; ++i) {
    s_Route[i] = s_pRoutesBackup[i];
    vMirrorRoute(i);
  }
  for (U32 i = s_cntRoutesBackup; i < nRoutesNow; ++i) vClearRoute(i);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  // The backup goes with its restore: held on, it would never be given back.
  vRelease(s_pWaypointsBackup);
  vRelease(s_pRoutesBackup);
  s_cntWaypointsBackup = s_cntRoutesBackup = 0;
  // Clearing the flag is what allows the next backup.
  s_bWaypointsRoutesBackuped = FALSE;
  return TRUE;
}

void T_NAV_vSolidStoreAllWaypointsRoutes(void) {
  // Runs over the whole tables, locked part included, with one file written or deleted for each
  // entry.
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) vMirrorSlot(slot);
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) vMirrorRoute(i);
}

BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE *pData) {
  if (pData == nullptr || pData->pWaypoint == nullptr || pData->u16WaypointCount == 0) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 nSlots = std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS);
  const U32 nRoutes = pData->pRoute == nullptr ? 0 : std::min<U32>(pData->u16RouteCount, NAV_ROUTE_SLOTS);
  // The new region has to end below the locked one. With the lowest locked slot at 2500, 2499
  // slots fit (0 to 2498) and 2500 are refused. The test comes before any change, so a refusal
  // leaves the tables as they were.
  if (static_cast<S32>(nSlots) >= s_nMinLockWaypointIndex || static_cast<S32>(nRoutes) >= s_nMinLockRouteIndex) {
    return FALSE;
  }
  const U32 nSlotsBefore = u32SharedSlots(), nRoutesBefore = u32SharedRoutes();
  for (U32 i = 0; i < nSlots; ++i) {
    // Checked and corrected on a copy, so the caller's space is not altered; a slot with an
    // unknown status becomes a free one.
    WAYPOINT w = pData->pWaypoint[i];
    bool bChanged = false;
    if (!bCheckSlot(w, i, &bChanged)) w = WAYPOINT{};
    s_Waypoint[0][i] = w;
    if (w.u8Status != WAYPOINT_STATUS_FREE) vMirrorSlot(i);
  }
  // What the replaced region held beyond the new one goes with it.
  for (U32 i = nSlots; i < nSlotsBefore; ++i) vClearSlot(i);
  for (U32 i = 0; i < nRoutes; ++i) {
    s_Route[i] = bCheckRoute(pData->pRoute[i], i) ? pData->pRoute[i] : ROUTE{};
    if (s_Route[i].u32DateTime != 0) vMirrorRoute(i);
  }
  for (U32 i = nRoutes; i < nRoutesBefore; ++i) vClearRoute(i);
  // Indexes, not counts: 500 slots give 499. The old sizes were taken above because u32SharedSlots
  // reads this mark.
  s_nMaxShareWaypointIndex = static_cast<S32>(nSlots) - 1;
  s_nMaxShareRouteIndex = static_cast<S16>(nRoutes == 0 ? 0 : nRoutes - 1);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  return TRUE;
}

// ---- Checksums ---------------------------------------------------------------------------------

U32 T_NAV_u32HashAllNavData(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Covers the full tables, so locked and unused entries count as well.
  return u32HashRegions(NAV_WAYPOINT_SLOTS, NAV_ROUTE_SLOTS);
}

U32 T_NAV_u32HashAllSharedNavData(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The region sizes enter the result: the same records with a different highest shared index give
  // another checksum.
  return u32HashRegions(u32SharedSlots(), u32SharedRoutes());
}

U32 T_NAV_u32HashAllSharedNavDataInBuffer(const U8 *pu8Buffer) {
  if (pu8Buffer == nullptr) return 0;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The length comes from this unit's present shared regions, not from the caller. The buffer must
  // hold at least that many bytes, as big-endian slots followed directly by routes, to be
  // comparable with T_NAV_u32HashAllSharedNavData.
  const size_t n = u32SharedSlots() * sizeof(WAYPOINT) + u32SharedRoutes() * sizeof(ROUTE);
  return u32Crc(u32Crc(0, nullptr, 0), pu8Buffer, n);
}

// Reports what the setter last stored, FALSE until then; no checksum is worked out here.
BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void) { return s_bIsFlashHashCorrect; }
void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN bCorrect) { s_bIsFlashHashCorrect = bCorrect; }
