// Group maintenance: the garbage collection that keeps the tree and the
// tables consistent (marks what the root reaches, drops dead links, merges
// identical items, deletes what nothing reaches), the same on a copy, filing
// every stored item into the root, the lists of deletions that go to the
// autopilot, the checks and merges of a copied tree, and the whole shared part
// of the store as one block for a linked unit.
#include <zlib.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <iterator>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "korvel/t_korvel.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "runtime/h_memory.h"
#include "t_nav_group_data_private.h"
#include "t_nav_group_walk.h"

using namespace grp;

namespace {

// ---- The check table of a collection -------------------------------------------------------

// One mark byte per object: waypoint slots, routes, saved tracks, autopilot tracks.
constexpr U32 CHECK_ROUTES = NAV_WAYPOINT_SLOTS;
// The sections lie end to end, so the mark of route i is at CHECK_ROUTES + i. A changed slot count
// that alters the sum stops the build at the assertion below.
constexpr U32 CHECK_TRACKS = CHECK_ROUTES + NAV_ROUTE_SLOTS;
constexpr U32 CHECK_WAKELINES = CHECK_TRACKS + NAV_TRACK_SLOTS;
constexpr U32 CHECK_SIZE = CHECK_WAKELINES + NAV_WAKELINE_SLOTS;
static_assert(CHECK_SIZE == 3150);

// The own collection's table while it runs (nested calls find it here), and
// the copy collection's.
U8 *s_pu8Check = nullptr;
// Also the busy flag of the copy collection: while it is not null, a nested call for a copy
// returns at once.
U8 *s_pu8CheckEX = nullptr;
// Set by vMark when a chain runs into a body it has already seen or a next link that names no
// body. bCollect clears it before marking and returns it as its result.
bool s_bForceRerun = false;
// A waypoint went during the collection: the duplicate and declutter tables
// are rebuilt once at its end.
bool s_bWaypointsGone = false;

// Deletions that wait for the autopilot.
U16 s_au16Waypoints2Delete[NAV_WAYPOINT_SLOTS];
// Only the entries below this count are pending; whatever lies above it is ignored.
U16 s_u16WaypointsDeleted = 0;
U16 s_au16Wakelines2Delete[NAV_WAKELINE_SLOTS];
U16 s_u16WakelinesDeleted = 0;

// The slot is only noted here and its record stays stored. Each later collection therefore finds
// the same unreachable slot again, and the search keeps it from being listed twice.
void vListWaypoint(U16 slot) {
  for (U16 i = 0; i < s_u16WaypointsDeleted; ++i) {
    if (s_au16Waypoints2Delete[i] == slot) return;
  }
  // With repeats excluded, one entry per slot is the most that is needed; the bound still guards
  // the write.
  if (s_u16WaypointsDeleted < NAV_WAYPOINT_SLOTS) s_au16Waypoints2Delete[s_u16WaypointsDeleted++] = slot;
}

// Same rules as vListWaypoint, for the autopilot tracks: no repeats, and the record itself stays
// untouched.
void vListWakeline(U16 index) {
  for (U16 i = 0; i < s_u16WakelinesDeleted; ++i) {
    if (s_au16Wakelines2Delete[i] == index) return;
  }
  if (s_u16WakelinesDeleted < NAV_WAKELINE_SLOTS) s_au16Wakelines2Delete[s_u16WakelinesDeleted++] = index;
}

// Relies on the numeric order of the status values: everything from WAYPOINT through MOB counts as
// a waypoint, so a status inserted between them is accepted here too.
bool bIsWaypointStatus(U32 u32Status) {
  return u32Status >= WAYPOINT_STATUS_WAYPOINT && u32Status <= WAYPOINT_STATUS_MOB;
}
// Group headers and bodies live in the same slots as waypoints, and the status byte is what tells
// them apart. Code that deletes or merges waypoints has to ask this first.
bool bIsGroupStatus(U32 u32Status) {
  return u32Status == GROUP_STATUS_HEADER || u32Status == GROUP_STATUS_BODY || u32Status == GROUP_STATUS_OLD;
}
// A dated route without points is in use as well: bAddCopiedRoute stores a route in that state
// before it adds the points.
bool bRouteUsed(const ROUTE &r) { return r.nCount != 0 || r.u32DateTime != 0; }

// A negative slot means that the id has no place in the group table; nothing is marked then, so
// callers need not test the id first.
void vMarkSlotOf(U8 *pu8Check, U16 id) {
  const S32 slot = nGroupSlot(id);
  if (slot >= 0) pu8Check[slot] = 1;
}

// ---- The own collection ----------------------------------------------------------------------

// A waypoint link stays when it names a dated waypoint; own slots are marked.
// (The check table is passed in: a byte store through a global pointer would
// make the compiler reload everything after it.)
bool bKeepWaypoint(U16 link, U8 *pu8Check) {
  const WAYPOINT *w = pLinkedWaypoint(link);
  if (!bIsWaypointStatus(w->u8Status) || w->u32DateTime == 0) return false;
  // The low 12 bits are the slot: link 0x0012 marks byte 18. A link with one of the 0x3000 bits
  // set may be kept too, but it marks nothing, because its slot number does not belong to the own
  // table.
  if ((link & 0x3000) == 0) pu8Check[link & 0xFFF] = 1;
  return true;
}

// A route link stays when the route is dated, within 50 points and every
// point names a waypoint; the route and its points are marked either way.
bool bKeepRoute(U16 link) {
  const U32 index = u32RouteIndex(link);
  const ROUTE *r = T_NAV_pGetRoute(static_cast<U16>(index));
  // The count is tested before the loop because it bounds the reads from anWaypoint. A route
  // refused here is left unmarked, so vSweep deletes it if no other mark saves it, unlike one
  // refused for a bad point further down.
  if (r == nullptr || r->nCount > NAV_ROUTE_POINTS || r->u32DateTime == 0) return false;
  s_pu8Check[CHECK_ROUTES + index] = 1;
  bool bKeep = true;
  for (U32 p = 0; p < r->nCount; ++p) {
    const U16 id = r->anWaypoint[p];
    const WAYPOINT *w = eKind(id) == LINK_WAYPOINT ? pLinkedWaypoint(id) : nullptr;
    if (w == nullptr || w->u8Status == WAYPOINT_STATUS_FREE || bIsGroupStatus(w->u8Status)) {
      // The loop goes on after a bad point so that the remaining points still get their marks. The
      // route loses its link but is marked, so this pass does not sweep it; a later collection
      // does if nothing else links to it.
      bKeep = false;
    } else if ((id & 0x3000) == 0) {
      s_pu8Check[id & 0xFFF] = 1;
    }
  }
  return bKeep;
}

// A body of the own table by its group id, or null.
GROUP_BODY *pOwnBody(U16 id) {
  // A body is a waypoint slot read through another type, so the pointer refers to the stored
  // record itself. A slot that is free or holds a header gives null.
  const S32 slot = nGroupSlot(id);
  if (slot < 0) return nullptr;
  WAYPOINT *w = pOwnSlot(static_cast<U32>(slot));
  return w->u8Status == GROUP_STATUS_BODY ? reinterpret_cast<GROUP_BODY *>(w) : nullptr;
}

// Walks the tree depth first: marks the header, then follows its chain of bodies, checks every
// link and recurses into subgroups. The caller must have entered the group in s_Headers and
// allocated s_pu8Check. Besides marking, it rewrites bodies whose links were dropped.
void vMark(U16 u16Group) {
  const GROUP_HEADER *pGroup = pHeader(nullptr, u16Group);
  if (pGroup == nullptr) return;
  U8 *const pu8Check = s_pu8Check;
  vMarkSlotOf(pu8Check, u16Group);
  U16 id = pGroup->u16FirstBodyIndex;
  if (id == NAV_NO_ITEM) return;
  // A first body seen before means that two chains share it. The header keeps its mark, but the
  // chain is not walked a second time.
  if (!s_Bodies.bInsert(nGroupSlot(id))) {
    s_bForceRerun = true;
    return;
  }
  while (id != NAV_NO_ITEM) {
    GROUP_BODY *b = pOwnBody(id);
    if (b == nullptr) return;
    pu8Check[nGroupSlot(id)] = 1;
    U16 au16Links[NAV_GROUP_BODY_ITEMS];
    // The links are edited in a local copy, because the recursion below can write other bodies
    // meanwhile. The body is stored once at the end, and only if a link was dropped.
    std::memcpy(au16Links, b->u16Item, sizeof au16Links);
    bool bChanged = false;
    for (U16 &link : au16Links) {
      if (link == NAV_NO_ITEM) continue;
      bool bKeep = true;
      switch (eKind(link)) {
        case LINK_WAYPOINT:
          bKeep = bKeepWaypoint(link, pu8Check);
          break;
        case LINK_GROUP:
          // A group reached a second time loses this reference.
          bKeep = pHeader(nullptr, link) != nullptr && s_Headers.bInsert(nGroupSlot(link));
          // s_Headers bounds the recursion, since a group is entered before its content is walked.
          // If A holds B and B holds A, the link back to A fails the insertion and is dropped.
          if (bKeep) vMark(link);
          break;
        case LINK_ROUTE:
          bKeep = bKeepRoute(link);
          break;
        case LINK_OWN_TRACK:
          // Links to tracks stay without a look at the track record; only the mark is set.
          pu8Check[CHECK_TRACKS + u32TrackIndex(link)] = 1;
          break;
        case LINK_WAKELINE:
          pu8Check[CHECK_WAKELINES + u32WakelineIndex(link)] = 1;
          break;
        default:
          break;
      }
      if (!bKeep) {
        link = NAV_NO_ITEM;
        bChanged = true;
      }
    }
    if (bChanged) {
      std::memcpy(b->u16Item, au16Links, sizeof au16Links);
      vWrite(nullptr, id, b);
    }
    const U16 next = b->u16NextIndex;
    // A body that names itself as the next one simply ends the chain and asks for no rerun.
    if (next == NAV_NO_ITEM || nGroupSlot(next) == nGroupSlot(id)) return;
    // The next body must be a body not seen yet in this collection.
    if (pOwnBody(next) == nullptr || !s_Bodies.bInsert(nGroupSlot(next))) {
      s_bForceRerun = true;
      return;
    }
    id = next;
  }
}

// Slots of one side by their 16-bit hash, in the side's order: a bucket
// table stamped with the pass that filled it, so that nothing is cleared.
struct HASH_CHAINS {
  // Must be a power of two, because the bucket is taken with a mask. Hashes 0x1123 and 0x5123 both
  // land in bucket 0x123, so the full hash has to be compared again within a chain.
  static constexpr U32 BUCKETS = 4096;
  // A bucket whose stamp differs from u16Pass is empty, whatever its head and tail still hold.
  U16 au16Pass[BUCKETS];
  U16 au16Head[BUCKETS];
  U16 au16Tail[BUCKETS];
  // One entry per slot is enough, since a slot joins at most one chain in a pass. NAV_NO_ITEM ends
  // a chain.
  U16 au16Next[NAV_WAYPOINT_SLOTS];
  U16 u16Pass;
};
HASH_CHAINS s_Chains{};
// The hashes seen once and more than once on one side.
U64 s_au64Seen[0x10000 / 64], s_au64Repeated[0x10000 / 64];

bool bMergeable(const WAYPOINT *w) { return w->u8Status != WAYPOINT_STATUS_FREE && !bIsGroupStatus(w->u8Status); }

// Equal 16-bit hashes first, then the 28 bytes: every later slot (in the
// side's order) equal to a marked earlier one is merged into the first such.
// Only slots whose hash occurs twice on the side can be duplicates.
void vMergeWaypointSide(bool bLocked, const U16 *pu16Hash) {
  // The shared side runs upward from slot 0, the locked side downward from just below the
  // separator. The slot met first survives: of equal shared slots 5 and 9 slot 5 stays, and of two
  // equal locked slots the higher one stays.
  const S32 maxShare = T_NAV_s16GetMaxShareWaypointIndex();
  const S32 minLock = T_NAV_s16GetMinLockWaypointIndex();
  const S32 first = bLocked ? grp::SEPARATOR_SLOT - 1 : 0;
  const S32 last = bLocked ? std::max(minLock, 0) : std::min<S32>(maxShare, NAV_WAYPOINT_SLOTS - 1);
  const S32 step = bLocked ? -1 : 1;
  // An empty side ends here; a highest shared index of -1, for instance, puts last below first.
  if (bLocked ? first < last : last < first) return;
  std::memset(s_au64Seen, 0, sizeof s_au64Seen);
  std::memset(s_au64Repeated, 0, sizeof s_au64Repeated);
  // Free and group slots hash to 0, so the hashes alone find the candidates.
  bool bAny = false;
  for (S32 j = first; j != last + step; j += step) {
    const U16 h = pu16Hash[j];
    if (h == 0) continue;
    // One bit per possible hash: 0x0123 is 291, which gives word 4 (291 >> 6) and bit 35 (291 &
    // 63).
    const U64 bit = U64{1} << (h & 63);
    U64 &seen = s_au64Seen[h >> 6];
    if (seen & bit) {
      s_au64Repeated[h >> 6] |= bit;
      bAny = true;
    }
    seen |= bit;
  }
  // Equal records have equal hashes, so without a repeated hash there is nothing to compare, and
  // the chains are not touched.
  if (!bAny) return;
  HASH_CHAINS &c = s_Chains;
  // When the 16-bit pass number wraps to 0, stamps left from old passes could match again. They
  // are cleared and counting restarts at 1, so 0 always means a bucket not filled in the current
  // cycle.
  if (++c.u16Pass == 0) {
    std::fill(std::begin(c.au16Pass), std::end(c.au16Pass), 0);
    c.u16Pass = 1;
  }
  for (S32 k = first; k != last + step; k += step) {
    const U16 h = pu16Hash[k];
    if (h == 0 || (s_au64Repeated[h >> 6] & (U64{1} << (h & 63))) == 0) continue;
    const U16 j = static_cast<U16>(k);
    const WAYPOINT *wj = pOwnSlot(j);
    // The hash only nominates a slot; the status in the record decides.
    if (!bMergeable(wj)) continue;
    const U32 bucket = h & (HASH_CHAINS::BUCKETS - 1);
    // The first slot of a bucket in this pass starts a new chain and has no earlier slot to be
    // compared with.
    if (c.au16Pass[bucket] != c.u16Pass) {
      c.au16Pass[bucket] = c.u16Pass;
      c.au16Head[bucket] = c.au16Tail[bucket] = j;
      c.au16Next[j] = NAV_NO_ITEM;
      continue;
    }
    bool bMerged = false;
    for (U16 i = c.au16Head[bucket]; i != NAV_NO_ITEM && !bMerged; i = c.au16Next[i]) {
      const WAYPOINT *wi = pOwnSlot(i);
      // The survivor must be marked, because the sweep would remove an unmarked one together with
      // the references just moved to it. The later slot needs no mark. The whole record is
      // compared, so waypoints that differ only in a flag stay separate.
      if (pu16Hash[i] != h || !s_pu8Check[i] || !bMergeable(wi) || std::memcmp(wi, wj, sizeof(WAYPOINT)) != 0) {
        continue;
      }
      T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(bLocked, TRUE, i, j);
      bMerged = true;
      s_bWaypointsGone = true;
    }
    if (bMerged) continue;
    // Only slots that were not merged join the chain, so a removed slot never becomes a survivor.
    // Appending at the tail keeps the side's order, which makes the first match the earliest slot.
    c.au16Next[c.au16Tail[bucket]] = j;
    c.au16Next[j] = NAV_NO_ITEM;
    c.au16Tail[bucket] = j;
  }
}

// Compares each marked route with every later one on its side, in the same two directions as the
// waypoints, so again the route met first survives. Free slots are skipped; they would otherwise
// all count as equal.
void vMergeRouteSide(bool bLocked) {
  const S32 maxShare = T_NAV_s16GetMaxShareRouteIndex();
  const S32 minLock = T_NAV_s16GetMinLockRouteIndex();
  const S32 first = bLocked ? static_cast<S32>(NAV_ROUTE_SLOTS) - 1 : 0;
  const S32 last = bLocked ? std::max(minLock, 0) : std::min<S32>(maxShare, NAV_ROUTE_SLOTS - 1);
  const S32 step = bLocked ? -1 : 1;
  if (bLocked ? first < last : last < first) return;
  for (S32 i = first; i != last + step; i += step) {
    const ROUTE *ri = T_NAV_pGetRoute(static_cast<U16>(i));
    if (!s_pu8Check[CHECK_ROUTES + i] || !bRouteUsed(*ri)) continue;
    for (S32 j = i + step; j != last + step; j += step) {
      const ROUTE *rj = T_NAV_pGetRoute(static_cast<U16>(j));
      // The date is part of the compared record, so testing it first changes no result and spares
      // most of the full comparisons.
      if (rj->u32DateTime != ri->u32DateTime || !bRouteUsed(*rj) || std::memcmp(ri, rj, sizeof(ROUTE)) != 0) continue;
      // Group bodies name routes by id and not by table index, so the indexes are converted; for
      // waypoints the slot number already is the link.
      T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(bLocked, FALSE, U_NAV_TWR_u16RouteId(i), U_NAV_TWR_u16RouteId(j));
    }
  }
}

// Compares every table with its section of marks and removes what is in use but unmarked. With the
// autopilot setting on, ordinary waypoints and autopilot tracks are only listed and stay stored;
// routes, saved tracks, group slots and the other kinds of waypoint are removed at once in either
// case.
void vSweep(void) {
  BOOLEAN bAutopilot = FALSE;
  // A setting that cannot be read counts as off, so items are then deleted directly and not
  // listed.
  if (!H_DATABASE_bFetchBoolean(FCID("IPUF"), &bAutopilot, nullptr, nullptr)) bAutopilot = FALSE;
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    if (!s_pu8Check[CHECK_ROUTES + i] && bRouteUsed(*T_NAV_pGetRoute(i))) T_NAV_bDeleteRoute(i, FALSE);
  }
  for (U16 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    if (s_pu8Check[slot]) continue;
    const U8 u8Status = pOwnSlot(slot)->u8Status;
    // Temporary waypoints survive without any link to them.
    if (u8Status == WAYPOINT_STATUS_FREE || u8Status == WAYPOINT_STATUS_TEMPORARY) continue;
    if (bIsGroupStatus(u8Status)) {
      // Header and body slots go back through the group function, which takes the group id and not
      // the slot number.
      T_NAV_vFreeGroupSlot(U_NAV_TWR_u16GroupId(slot));
    } else if (u8Status == WAYPOINT_STATUS_WAYPOINT && bAutopilot) {
      vListWaypoint(slot);
    } else {
      T_NAV_bDeleteWaypoint(slot, FALSE);
      s_bWaypointsGone = true;
    }
  }
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
    if (!s_pu8Check[CHECK_TRACKS + i] && T_NAV_pGetTrackHeader(i)->u16Count != 0) T_NAV_vDeleteTrack(i, FALSE);
  }
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (s_pu8Check[CHECK_WAKELINES + i] || T_NAV_pGetWakeline(i)->tHeader.nCount == 0) continue;
    if (bAutopilot) {
      vListWakeline(static_cast<U16>(i));
    } else {
      log_me("Delete Wakeline: %u", i);
      T_NAV_bDeleteWakeline(i, FALSE);
    }
  }
}

// One pass from the root; true when it must run once more.
bool bCollect(U16 u16Root) {
  // From here until the release at the end, the pointer also tells nested calls that a collection
  // is running. If the allocation fails, nothing has been changed and no rerun is asked for.
  s_pu8Check = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(CHECK_SIZE));
  if (s_pu8Check == nullptr) {
    log_me("garbage collection skipped: no memory for its check table");
    return false;
  }
  std::memset(s_pu8Check, 0, CHECK_SIZE);
  vMarkSlotOf(s_pu8Check, u16Root);
  s_Headers.vClear();
  // The root is entered before marking starts, so a link to the root from somewhere inside the
  // tree counts as a second reference and is dropped.
  s_Headers.bInsert(nGroupSlot(u16Root));
  s_Bodies.vClear();
  s_bForceRerun = false;
  vMark(u16Root);
  const U16 *pu16Hash = T_NAV_TWR_pu16GetWaypointsHash();
  // The order matters: merging needs the marks to choose a survivor, and the sweep comes last
  // because it removes everything still unmarked.
  vMergeWaypointSide(false, pu16Hash);
  vMergeWaypointSide(true, pu16Hash);
  vMergeRouteSide(false);
  vMergeRouteSide(true);
  vSweep();
  H_MEMORY_vFree(s_pu8Check);
  // Without this reset the next collection would take itself for a nested call and return at once.
  s_pu8Check = nullptr;
  return s_bForceRerun;
}

// ---- Copies ----------------------------------------------------------------------------------

// Marks what a copy's tree reaches, changing nothing; each group and body
// once.
struct COPY_MARK {
  NAV_DATA_SPACE *pData;
  // Belongs to the caller, who must supply CHECK_SIZE zeroed bytes.
  U8 *pu8Check;
  SLOT_SET groups, bodies;

  void vMarkWaypoint(U16 id) {
    // The id can come straight from a route point of the copy, so it is checked against the table
    // before it is used as an index.
    if (id < NAV_WAYPOINT_SLOTS) pu8Check[id] = 1;
  }

  void vGroup(U16 u16Group) {
    const GROUP_HEADER *pGroup = pHeader(pData, u16Group);
    // A group already entered returns here, which ends loops in the copied tree. Unlike vMark, the
    // second link to it is left in place.
    if (pGroup == nullptr || !groups.bInsert(nGroupSlot(u16Group))) return;
    vMarkSlotOf(pu8Check, u16Group);
    WALK_nChain(pData, pGroup->u16FirstBodyIndex, true, bodies, [&](U16 id, GROUP_BODY &b) {
      vMarkSlotOf(pu8Check, id);
      for (U16 link : b.u16Item) vLink(link);
      return false;
    });
  }

  void vLink(U16 link) {
    switch (eKind(link)) {
      case LINK_WAYPOINT:
        vMarkWaypoint(link);
        break;
      case LINK_GROUP:
        vGroup(link);
        break;
      case LINK_ROUTE: {
        const U32 index = u32RouteIndex(link);
        const ROUTE *r = T_NAV_pGetRouteEX(pData, static_cast<U16>(index));
        if (r == nullptr) break;
        pu8Check[CHECK_ROUTES + index] = 1;
        // The count is cut to the size of the array, so a copy with an oversized count is not read
        // past its last point. The route is marked whatever its date or count, unlike in
        // bKeepRoute.
        for (U32 p = 0; p < std::min<U32>(r->nCount, NAV_ROUTE_POINTS); ++p) vMarkWaypoint(r->anWaypoint[p]);
        break;
      }
      case LINK_OWN_TRACK:
        pu8Check[CHECK_TRACKS + u32TrackIndex(link)] = 1;
        break;
      case LINK_WAKELINE:
        pu8Check[CHECK_WAKELINES + u32WakelineIndex(link)] = 1;
        break;
      default:
        break;
    }
  }
};

// A copy brings its own counts. Limiting them to the table sizes keeps every index inside its
// section of the check table.
U32 u32Count(U16 u16Count, U32 u32Table) { return std::min<U32>(u16Count, u32Table); }

// The own waypoint equal to a copy's waypoint, or a new one of the same
// status, icon, depth, date, position, name and flags; 0xFFFF when there is
// no room.
U16 u16OwnWaypoint(const WAYPOINT &w, bool bSearch) {
  // Callers pass false when they have already looked for an equal waypoint, or when they want a
  // new record without the search here.
  if (bSearch) {
    const U16 id = T_NAV_TWR_u16FindWaypoint(&w);
    if (id != NAV_NO_ITEM) return id;
  }
  // Filled field by field from an empty record, so that anything else in the copy's record is not
  // carried over.
  WAYPOINT copy{};
  copy.u8Status = w.u8Status;
  copy.bHide = w.bHide;
  copy.bWpNotShared = w.bWpNotShared;
  copy.u8Icon = w.u8Icon;
  copy.u16Depth = w.u16Depth;
  copy.u32DateTime = w.u32DateTime;
  copy.pt = w.pt;
  std::memcpy(copy.sName, w.sName, sizeof copy.sName);
  return T_NAV_nAddWaypoint(&copy, TRUE);
}

// A copy's route as a new own route under the parent, its points found or
// added; false when the tables are full.
bool bAddCopiedRoute(NAV_DATA_SPACE *pData, const ROUTE &r, U16 u16Parent) {
  // Starts without points, because the point ids of the copy mean nothing in the own tables. They
  // are added below under their own ids.
  ROUTE fresh{};
  fresh.bHide = r.bHide;
  fresh.bRtNotShared = r.bRtNotShared;
  fresh.u32DateTime = r.u32DateTime;
  std::memcpy(fresh.sName, r.sName, sizeof fresh.sName);
  const U16 index = T_NAV_nAddRoute(&fresh);
  if (index == NAV_NO_ITEM) return false;
  const U16 u16RouteId = U_NAV_TWR_u16RouteId(index);
  // Linked before the points are added. If the waypoint table fills up later, the route stays
  // under the parent with the points it has so far; nothing is rolled back.
  T_NAV_GROUP_DATA_bAddLink(u16Parent, u16RouteId);
  for (U32 p = 0; p < std::min<U32>(r.nCount, NAV_ROUTE_POINTS); ++p) {
    const WAYPOINT *w = T_NAV_pGetWaypointEX(pData, r.anWaypoint[p]);
    // Points without a usable waypoint in the copy are left out, so the new route can be shorter
    // than the copied one.
    if (w == nullptr || (w->u8Status != WAYPOINT_STATUS_WAYPOINT && w->u8Status != WAYPOINT_STATUS_MOB)) continue;
    const U16 id = u16OwnWaypoint(*w, true);
    if (id == NAV_NO_ITEM) return false;
    T_NAV_GROUP_DATA_bAddLink(u16RouteId, id);
  }
  ROUTE stored;
  // fresh never received the points, so the record is read back from the store for the save.
  T_NAV_vCopyRoute(index, &stored);
  T_NAV_bSaveRoute(index, &stored, FALSE);
  return true;
}

// Adds the content of a copied tree below an own group. Items that already exist are left as they
// are, and items marked as not shared are skipped. False means that a table had no room; what was
// added before that stays.
struct MERGE {
  NAV_DATA_SPACE *pData;
  SLOT_SET groups;

  bool bGroup(const GROUP_HEADER *pGroup, U16 u16CopyId, U16 u16Parent) {
    if (pGroup == nullptr || pGroup->bWpNotShared) return true;
    // A header that is not a slot of the copy has no id to remember and is always merged. Any
    // other group of the copy is merged once, so loops end here and count as success.
    if (u16CopyId != NAV_NO_ITEM && !groups.bInsert(nGroupSlot(u16CopyId))) return true;
    bool bOk = true;
    SLOT_SET bodies;
    WALK_nChain(pData, pGroup->u16FirstBodyIndex, true, bodies, [&](U16, GROUP_BODY &b) {
      for (U16 link : b.u16Item) {
        if (!bLink(link, u16Parent)) {
          bOk = false;
          return true;
        }
      }
      return false;
    });
    return bOk;
  }

  bool bLink(U16 link, U16 u16Parent) {
    switch (eKind(link)) {
      case LINK_WAYPOINT: {
        const WAYPOINT *w = T_NAV_pGetWaypointEX(pData, link);
        if (w == nullptr || w->bWpNotShared ||
            (w->u8Status != WAYPOINT_STATUS_WAYPOINT && w->u8Status != WAYPOINT_STATUS_MOB)) {
          return true;
        }
        // An equal own waypoint stays where it is filed; it gets no additional link under this
        // parent.
        if (T_NAV_TWR_u16FindWaypoint(w) != NAV_NO_ITEM) return true;
        const U16 id = u16OwnWaypoint(*w, false);
        if (id == NAV_NO_ITEM) return false;
        T_NAV_GROUP_DATA_bAddLink(u16Parent, id);
        return true;
      }
      case LINK_GROUP: {
        const GROUP_HEADER *g = pHeader(pData, link);
        if (g == nullptr || g->bWpNotShared) return true;
        // A matching group already under the parent is reused, and only its content is merged.
        // Otherwise a header is created first, so that its members have an own group to be linked
        // to.
        U16 u16Own = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, g, u16Parent);
        if (u16Own == NAV_NO_ITEM) {
          GROUP_HEADER h{};
          h.u8Status = GROUP_STATUS_HEADER;
          h.bHide = g->bHide;
          h.u8Icon = g->u8Icon;
          h.u32DateTime = g->u32DateTime;
          h.u16ParentIndex = u16Parent;
          // The new group starts without a body, because the copy's body index refers to the
          // copy's own table.
          h.u16FirstBodyIndex = NAV_NO_ITEM;
          std::memcpy(h.sName, g->sName, sizeof h.sName);
          u16Own = T_NAV_GROUP_DATA_nNewGroup(&h);
          if (u16Own == NAV_NO_ITEM) return false;
          T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Own);
        }
        return bGroup(g, link, u16Own);
      }
      case LINK_ROUTE: {
        const ROUTE *r = T_NAV_pGetRouteEX(pData, static_cast<U16>(u32RouteIndex(link)));
        // The same limits on date and count as in bKeepRoute, so no route is added that the next
        // collection would refuse for them.
        if (r == nullptr || r->bRtNotShared || r->u32DateTime == 0 || r->nCount > NAV_ROUTE_POINTS) return true;
        if (T_NAV_u16FindRouteEx(r, pData) != NAV_NO_ITEM) return true;
        return bAddCopiedRoute(pData, *r, u16Parent);
      }
      case LINK_OTHER_TRACK:
        // Only the link is filed under the parent; no track record is copied.
        T_NAV_GROUP_DATA_bAddLink(u16Parent, link);
        return true;
      default:
        return true;
    }
  }
};

// ---- The shared-data block -------------------------------------------------------------------

void vPutU16(U8 *p, U16 v) {
  // High byte first whatever the host's byte order: 0x1234 is stored as 0x12, 0x34.
  p[0] = static_cast<U8>(v >> 8);
  p[1] = static_cast<U8>(v);
}
void vPutU32(U8 *p, U32 v) {
  vPutU16(p, static_cast<U16>(v >> 16));
  vPutU16(p + 2, static_cast<U16>(v));
}

// The limit is the highest shared index, so the count is one more: index 9 gives 10 slots, and -1
// gives none. Free slots in between are counted too.
U32 u32SharedSlots(void) { return static_cast<U32>(std::max<S32>(T_NAV_s16GetMaxShareWaypointIndex() + 1, 0)); }
U32 u32SharedRoutes(void) {
  return std::min<U32>(static_cast<U32>(std::max<S32>(T_NAV_s16GetMaxShareRouteIndex() + 1, 0)), NAV_ROUTE_SLOTS);
}

}  // namespace

// ---- Collections -------------------------------------------------------------------------------

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 u16RootId) {
  if (u16RootId == NAV_NO_ITEM) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Only the root may be the start. From any other group the rest of the tree would stay unmarked
  // and be swept away.
  if (s_pu8Check != nullptr || u16RootId != s_IdRootGroup) return;
  // The many deletes do not each rescan; the tables are rebuilt once at the end.
  const BOOLEAN bDuplicatesOff = T_NAV_TWR_bScanForDuplicatesDisabled();
  // The previous states are kept and put back afterwards, so a scan that the caller had switched
  // off stays off.
  const BOOLEAN bDeclutterOff = T_NAV_TWR_bDeclutterWaypointsScanDisabled();
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(TRUE);
  // A chain refused by the loop guard reruns the collection once.
  s_bWaypointsGone = false;
  // The second pass starts with empty sets and a fresh table on the store as the first one left
  // it. Its own result is ignored, so there is no third.
  if (bCollect(u16RootId)) bCollect(u16RootId);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(bDeclutterOff);
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(bDuplicatesOff);
  if (s_bWaypointsGone && !T_NAV_TWR_bGetMultiWaypointFlag()) {
    T_NAV_TWR_vScanForDuplicates();
    T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
  }
}

// Works on the copy's tables only. In contrast to the own collection it edits no links, merges
// nothing, lists nothing for the autopilot and needs no second pass. A null copy means the own
// store, collected from its root.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 u16RootId) {
  if (pData == nullptr) {
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(s_IdRootGroup);
    return;
  }
  if (u16RootId == NAV_NO_ITEM) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_pu8CheckEX != nullptr) return;
  s_pu8CheckEX = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(CHECK_SIZE));
  if (s_pu8CheckEX == nullptr) return;
  std::memset(s_pu8CheckEX, 0, CHECK_SIZE);
  {
    COPY_MARK mark{pData, s_pu8CheckEX, {}, {}};
    mark.vGroup(u16RootId);
  }
  // A copy may come without some of its tables; each one is swept only if it is present.
  if (pData->pWaypoint != nullptr) {
    for (U16 i = 0; i < u32Count(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS); ++i) {
      if (!s_pu8CheckEX[i] && pData->pWaypoint[i].u8Status != WAYPOINT_STATUS_FREE)
        T_NAV_bDeleteWaypointEX(pData, i, FALSE);
    }
  }
  if (pData->pRoute != nullptr) {
    for (U16 i = 0; i < u32Count(pData->u16RouteCount, NAV_ROUTE_SLOTS); ++i) {
      if (!s_pu8CheckEX[CHECK_ROUTES + i] && bRouteUsed(pData->pRoute[i])) T_NAV_bDeleteRouteEX(pData, i, FALSE);
    }
  }
  if (pData->pTrackHeader != nullptr) {
    for (U32 i = 0; i < u32Count(pData->u16TrackCount, NAV_TRACK_SLOTS); ++i) {
      if (!s_pu8CheckEX[CHECK_TRACKS + i] && pData->pTrackHeader[i].u16Count != 0)
        T_NAV_vDeleteTrackEX(pData, i, FALSE);
    }
  }
  if (pData->pWakelineHeader != nullptr) {
    for (U32 i = 0; i < u32Count(pData->u16WakelineCount, NAV_WAKELINE_SLOTS); ++i) {
      if (!s_pu8CheckEX[CHECK_WAKELINES + i] && pData->pWakelineHeader[i].nCount != 0) {
        T_NAV_vDeleteWakelineEX(pData, i, FALSE);
      }
    }
  }
  H_MEMORY_vFree(s_pu8CheckEX);
  s_pu8CheckEX = nullptr;
}

// Moves all references on one side from the duplicate to the origin, then deletes the duplicate's
// record. bItemType is true for waypoints and false for routes, and both ids are given in the form
// used in group bodies. They must differ, since the record behind the second one is gone at the
// end. The deletion comes last so that no reference handled here points to a removed record.
BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U32 u32OriginId,
                                                       U32 u32DuplicateId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U16 u16Origin = static_cast<U16>(u32OriginId), u16Duplicate = static_cast<U16>(u32DuplicateId);
  const S32 maxShare = T_NAV_s16GetMaxShareWaypointIndex(), minLock = T_NAV_s16GetMinLockWaypointIndex();
  if (bNotShared ? minLock > static_cast<S32>(NAV_WAYPOINT_SLOTS) : maxShare > static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
    return FALSE;
  }
  const S32 maxShareRoute = T_NAV_s16GetMaxShareRouteIndex(), minLockRoute = T_NAV_s16GetMinLockRouteIndex();
  if (bItemType && (bNotShared ? minLockRoute > static_cast<S32>(NAV_ROUTE_SLOTS)
                               : maxShareRoute > static_cast<S32>(NAV_ROUTE_SLOTS))) {
    return FALSE;
  }
  // Within one group the first reference to either becomes the origin and
  // every later one goes.
  auto vGroup = [&](U16 u16Start, bool bThroughSeparator) {
    // Lives outside the walk, so it spans all bodies of the chain. With origin 5 and duplicate 9,
    // the items 9, 4, 5 become 5, 4 and an empty entry.
    bool bSeen = false;
    SLOT_SET bodies;
    WALK_nChain(nullptr, u16Start, bThroughSeparator, bodies, [&](U16 id, GROUP_BODY &b) {
      bool bChanged = false;
      for (U16 &link : b.u16Item) {
        if (link != u16Origin && link != u16Duplicate) continue;
        if (!bSeen) {
          bSeen = true;
          if (link != u16Origin) {
            link = u16Origin;
            bChanged = true;
          }
        } else {
          link = NAV_NO_ITEM;
          bChanged = true;
        }
      }
      if (bChanged) vWrite(nullptr, id, &b);
      return false;
    });
  };
  if (bNotShared) {
    // The separator slot has no header to look up, so its id is used directly as the start of a
    // chain. The remaining slots count only if they hold a header.
    for (S32 slot = grp::SEPARATOR_SLOT; slot >= std::max(minLock, 0); --slot) {
      if (slot == grp::SEPARATOR_SLOT) {
        vGroup(NAV_ROOT_SEPARATOR_ID, true);
      } else if (const GROUP_HEADER *g = pHeader(nullptr, U_NAV_TWR_u16GroupId(slot))) {
        vGroup(g->u16FirstBodyIndex, true);
      }
    }
  } else {
    for (S32 slot = 0; slot <= std::min<S32>(maxShare, NAV_WAYPOINT_SLOTS - 1); ++slot) {
      if (const GROUP_HEADER *g = pHeader(nullptr, U_NAV_TWR_u16GroupId(static_cast<U32>(slot)))) {
        vGroup(g->u16FirstBodyIndex, false);
      }
    }
  }
  if (bItemType) {
    const S32 first = bNotShared ? static_cast<S32>(NAV_ROUTE_SLOTS) - 1 : 0;
    const S32 last = bNotShared ? std::max(minLockRoute, 0) : std::min<S32>(maxShareRoute, NAV_ROUTE_SLOTS - 1);
    const S32 step = bNotShared ? -1 : 1;
    for (S32 i = first; bNotShared ? i >= last : i <= last; i += step) {
      ROUTE copy;
      T_NAV_vCopyRoute(static_cast<U32>(i), &copy);
      // An empty route has nothing to replace, and an oversized count would lead past the end of
      // the points.
      if (copy.nCount == 0 || copy.nCount > NAV_ROUTE_POINTS) continue;
      bool bChanged = false;
      for (U32 p = 0; p < copy.nCount; ++p) {
        // In a route the point is replaced and never removed, since order and repetition belong to
        // the route: with 9 merged into 5, the points 9, 4, 9 become 5, 4, 5.
        if (copy.anWaypoint[p] == u16Duplicate) {
          copy.anWaypoint[p] = u16Origin;
          bChanged = true;
        }
      }
      if (bChanged) T_NAV_bSaveRoute(static_cast<U16>(i), &copy, FALSE);
    }
    T_NAV_bDeleteWaypoint(u16Duplicate, FALSE);
  } else {
    T_NAV_bDeleteRoute(static_cast<U16>(u32RouteIndex(u16Duplicate)), FALSE);
  }
  return FALSE;
}

// ---- Filing every item into the root -------------------------------------------------------------

void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // Room for every item of all four tables together, so the loops below can append without testing
  // n.
  constexpr U32 LIST = NAV_WAYPOINT_SLOTS + NAV_ROUTE_SLOTS + NAV_TRACK_SLOTS + NAV_WAKELINE_SLOTS;
  auto *pu16List = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(LIST * sizeof(U16)));
  if (pu16List == nullptr) return;
  const U16 root = s_IdRootGroup;
  U32 n = 0;
  auto vFlush = [&]() {
    // Links are added in one call per batch and n starts again at 0; an empty batch makes no call.
    if (n > 0) T_NAV_GROUP_DATA_bAddLinks(root, pu16List, n);
    n = 0;
  };
  const S32 maxShare = T_NAV_s16GetMaxShareWaypointIndex(), minLock = T_NAV_s16GetMinLockWaypointIndex();
  for (S32 slot = 0; slot <= std::min<S32>(maxShare, NAV_WAYPOINT_SLOTS - 1); ++slot) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(slot));
    // The record's flag must agree with the side it lies on. Group headers and bodies in the same
    // range drop out through the status test.
    if (bIsWaypointStatus(w->u8Status) && !w->bWpNotShared) pu16List[n++] = static_cast<U16>(slot);
  }
  vFlush();
  for (S32 slot = std::max(minLock, 0); slot < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++slot) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(slot));
    if (bIsWaypointStatus(w->u8Status) && w->bWpNotShared) pu16List[n++] = static_cast<U16>(slot);
  }
  vFlush();
  // Stricter than bRouteUsed: a route with an oversized count is not filed.
  auto bInUse = [](const ROUTE &r) { return r.nCount <= NAV_ROUTE_POINTS && (r.nCount != 0 || r.u32DateTime != 0); };
  const S32 maxShareRoute = T_NAV_s16GetMaxShareRouteIndex(), minLockRoute = T_NAV_s16GetMinLockRouteIndex();
  for (S32 i = 0; i <= std::min<S32>(maxShareRoute, NAV_ROUTE_SLOTS - 1); ++i) {
    const ROUTE *r = T_NAV_pGetRoute(static_cast<U16>(i));
    if (bInUse(*r) && !r->bRtNotShared) pu16List[n++] = U_NAV_TWR_u16RouteId(static_cast<U32>(i));
  }
  vFlush();
  for (S32 i = std::max(minLockRoute, 0); i < static_cast<S32>(NAV_ROUTE_SLOTS); ++i) {
    const ROUTE *r = T_NAV_pGetRoute(static_cast<U16>(i));
    if (bInUse(*r) && r->bRtNotShared) pu16List[n++] = U_NAV_TWR_u16RouteId(static_cast<U32>(i));
  }
  vFlush();
  for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
    if (T_NAV_pGetTrackHeader(i)->u16Count != 0) pu16List[n++] = U_NAV_TWR_u16TrackId(i, u16UnitID());
  }
  vFlush();
  // Autopilot tracks of a store that had no groups are filed too: the next
  // collection would delete them otherwise.
  for (U32 i = 0; i < NAV_WAKELINE_SLOTS; ++i) {
    if (T_NAV_pGetWakeline(i)->tHeader.nCount != 0) pu16List[n++] = U_NAV_TWR_u16WakelineId(i);
  }
  vFlush();
  H_MEMORY_vFree(pu16List);
}

// ---- Deletions for the autopilot ----------------------------------------------------------------

void T_NAV_GROUP_vInitKorvelDeleteData(void) {
  // The counts alone make the lists empty; the fill also removes the old slot numbers.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_u16WaypointsDeleted = 0;
  s_u16WakelinesDeleted = 0;
  std::fill(std::begin(s_au16Waypoints2Delete), std::end(s_au16Waypoints2Delete), NAV_NO_ITEM);
  std::fill(std::begin(s_au16Wakelines2Delete), std::end(s_au16Wakelines2Delete), NAV_NO_ITEM);
}

// Copies both lists and empties them under the mutex, then hands the copies over after the mutex
// is released, so the call into the autopilot link does not hold up the navigation data.
void T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel(void) {
  U16 *pu16Waypoints = nullptr, *pu16Wakelines = nullptr;
  U16 nWaypoints, nWakelines;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    nWaypoints = s_u16WaypointsDeleted;
    nWakelines = s_u16WakelinesDeleted;
    if (nWaypoints == 0 && nWakelines == 0) return;
    // The autopilot link owns copies, never these lists.
    bool bOk = true;
    if (nWaypoints > 0) {
      pu16Waypoints = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(nWaypoints * sizeof(U16)));
      bOk = pu16Waypoints != nullptr;
      if (bOk) std::memcpy(pu16Waypoints, s_au16Waypoints2Delete, nWaypoints * sizeof(U16));
    }
    if (bOk && nWakelines > 0) {
      pu16Wakelines = static_cast<U16 *>(H_MEMORY_pvMallocNoWait(nWakelines * sizeof(U16)));
      bOk = pu16Wakelines != nullptr;
      if (bOk) std::memcpy(pu16Wakelines, s_au16Wakelines2Delete, nWakelines * sizeof(U16));
    }
    // Takes the mutex again while this function holds it, so the lock must allow nested use by one
    // thread.
    T_NAV_GROUP_vInitKorvelDeleteData();
    // The lists are already empty at this point, but their records are still stored. The next
    // collection lists them again if they are still unreachable. Only the first buffer can need
    // freeing, because the second is the last one allocated.
    if (!bOk) {
      log_me("deletions for the autopilot not sent: no memory for the lists");
      if (pu16Waypoints != nullptr) H_MEMORY_vFree(pu16Waypoints);
      return;
    }
  }
  // The buffers are not freed here, since the receiver owns them now. A list without entries is
  // passed as null with count 0.
  U_KORVEL_vDeleteWptsWklns(nWaypoints, pu16Waypoints, nWakelines, pu16Wakelines);
}

// ---- Copies of a tree ---------------------------------------------------------------------------

BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE *pData, U16 u16GroupId) {
  // Checks the copied tree without changing it, using a stack of pending groups in place of
  // recursion, and stops at the first bad link. TRUE requires at least one good link as well, so a
  // root group without any items gives FALSE.
  if (pData == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // A copy without a root group has no tree that could be broken.
  if (T_NAV_vGetRootGroupIDEx(pData) == NAV_NO_ITEM) return TRUE;
  bool bBad = false, bGood = false;
  SLOT_SET groups, bodies;
  auto bWaypointOk = [&](U16 id) {
    const WAYPOINT *w = T_NAV_pGetWaypointEX(pData, id);
    return w != nullptr && bIsWaypointStatus(w->u8Status);
  };
  std::vector<U16> pending{u16GroupId};
  groups.bInsert(nGroupSlot(u16GroupId));
  while (!pending.empty() && !bBad) {
    const U16 u16Group = pending.back();
    pending.pop_back();
    const GROUP_HEADER *pGroup = pHeader(pData, u16Group);
    if (pGroup == nullptr) {
      bBad = true;
      break;
    }
    U16 id = pGroup->u16FirstBodyIndex;
    if (id != NAV_NO_ITEM && !bodies.bInsert(nGroupSlot(id))) bBad = true;
    while (id != NAV_NO_ITEM && !bBad) {
      const GROUP_BODY *b = pBody(pData, id);
      if (b == nullptr) break;
      for (U16 link : b->u16Item) {
        bool bOk = true;
        switch (eKind(link)) {
          case LINK_WAYPOINT:
            bOk = bWaypointOk(link);
            break;
          case LINK_GROUP:
            // A group reached twice is an error here, whereas the own collection repairs it by
            // dropping the second link.
            bOk = pHeader(pData, link) != nullptr && groups.bInsert(nGroupSlot(link));
            if (bOk) pending.push_back(link);
            break;
          case LINK_ROUTE: {
            const ROUTE *r = T_NAV_pGetRouteEX(pData, static_cast<U16>(u32RouteIndex(link)));
            bOk = r != nullptr && r->nCount <= NAV_ROUTE_POINTS && r->u32DateTime != 0;
            for (U32 p = 0; bOk && p < r->nCount; ++p) bOk = bWaypointOk(r->anWaypoint[p]);
            break;
          }
          case LINK_NONE:
            // Empty entries are passed over before bGood is set, so they do not count as content.
            continue;
          default:
            break;
        }
        if (!bOk) {
          bBad = true;
          break;
        }
        bGood = true;
      }
      const U16 next = b->u16NextIndex;
      // A body that names itself or one already met makes the tree bad, which also keeps this loop
      // from running forever.
      if (nGroupSlot(next) == nGroupSlot(id) || !WALK_bUniqueBody(pData, next, bodies)) bBad = true;
      id = next;
    }
  }
  return !bBad && bGood ? TRUE : FALSE;
}

// Takes over the items that the copy's tree does not reach: they are marked in a local table, and
// every unmarked waypoint and route is added as an own item directly under the root. The copy is
// only read.
void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 u16RootId, NAV_DATA_SPACE *pData) {
  if (pData == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  std::vector<U8> check(CHECK_SIZE, 0);
  {
    COPY_MARK mark{pData, check.data(), {}, {}};
    mark.vGroup(u16RootId);
  }
  const U16 root = s_IdRootGroup;
  if (pData->pWaypoint != nullptr) {
    for (U16 i = 0; i < u32Count(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS); ++i) {
      const WAYPOINT &w = pData->pWaypoint[i];
      if (check[i] || (w.u8Status != WAYPOINT_STATUS_WAYPOINT && w.u8Status != WAYPOINT_STATUS_MOB)) continue;
      const U16 id = u16OwnWaypoint(w, false);
      if (id != NAV_NO_ITEM) T_NAV_GROUP_DATA_bAddLink(root, id);
    }
  }
  if (pData->pRoute != nullptr) {
    for (U16 i = 0; i < u32Count(pData->u16RouteCount, NAV_ROUTE_SLOTS); ++i) {
      const ROUTE &r = pData->pRoute[i];
      if (check[CHECK_ROUTES + i] || r.nCount == 0 || r.nCount > NAV_ROUTE_POINTS || r.u32DateTime == 0) continue;
      bAddCopiedRoute(pData, r, root);
    }
  }
}

BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pData, GROUP_HEADER *pGroup, U16 u16ParentId) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(pData, pGroup, u16ParentId);
}

BOOLEAN T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pData, GROUP_HEADER *pGroup, U16 u16ParentId) {
  if (pData == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  MERGE merge{pData, {}};
  U16 u16CopyId = NAV_NO_ITEM;
  if (pGroup != nullptr && pData->pWaypoint != nullptr) {
    const auto *pSlot = reinterpret_cast<const WAYPOINT *>(pGroup);
    // Finds the copy's id for the header from its position: a header at pWaypoint + 12 is slot 12.
    // For a header outside the table the id stays NAV_NO_ITEM, and bGroup then does not remember
    // it.
    if (pSlot >= pData->pWaypoint && pSlot < pData->pWaypoint + u32Count(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS)) {
      u16CopyId = U_NAV_TWR_u16GroupId(static_cast<U32>(pSlot - pData->pWaypoint));
    }
  }
  return merge.bGroup(pGroup, u16CopyId, u16ParentId) ? TRUE : FALSE;
}

// ---- The shared-data block ----------------------------------------------------------------------

U32 T_NAV_u32GroupNavDataSize(void) {
  // Counts the same slots as T_NAV_pGetGroupNavData writes. With highest shared indexes 9 and 2
  // that is the header, 10 waypoints and 3 routes. The value holds only until the shared part
  // grows, so measuring and filling belong under one hold of the mutex.
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return NAV_SHARED_BUFFER_HEADER + u32SharedSlots() * sizeof(WAYPOINT) + u32SharedRoutes() * sizeof(ROUTE);
}

// Layout: checksum at 0, waypoint count at 4, route count at 6, zeros at 8 and 10, then the
// records. It takes no mutex and gets no buffer size, so the caller must hold the one and provide
// the other from T_NAV_u32GroupNavDataSize. Returns the first byte after the block.
U8 *T_NAV_pGetGroupNavData(U8 *pu8Buffer) {
  if (pu8Buffer == nullptr) return nullptr;
  const U32 w = u32SharedSlots(), r = u32SharedRoutes();
  vPutU16(pu8Buffer + 4, static_cast<U16>(w));
  vPutU16(pu8Buffer + 6, static_cast<U16>(r));
  vPutU16(pu8Buffer + 8, 0);
  vPutU16(pu8Buffer + 10, 0);
  U8 *p = pu8Buffer + NAV_SHARED_BUFFER_HEADER;
  // Every slot up to the last shared one goes out, free and group slots included, so a record's
  // place in the block is its slot number and links between records keep their meaning.
  for (U32 slot = 0; slot < w; ++slot, p += sizeof(WAYPOINT)) {
    std::memcpy(p, T_NAV_pGetWaypoint(static_cast<U16>(slot)), sizeof(WAYPOINT));
    // Converted in the buffer after copying, so the stored record keeps the host's byte order.
    T_NAV_DATA_vGNDHostToBigEndian(NAV_FILE_WAYPOINT, p);
  }
  for (U32 i = 0; i < r; ++i, p += sizeof(ROUTE)) {
    std::memcpy(p, T_NAV_pGetRoute(static_cast<U16>(i)), sizeof(ROUTE));
    T_NAV_DATA_vGNDHostToBigEndian(NAV_FILE_ROUTE, p);
  }
  const U32 u32Bytes = static_cast<U32>(p - pu8Buffer) - NAV_SHARED_BUFFER_HEADER;
  // Covers the records only, in their converted big-endian form, and not the header with the
  // counts. It can therefore be written only after all records are in place, although it stands
  // first in the block.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), pu8Buffer + NAV_SHARED_BUFFER_HEADER, u32Bytes);
  vPutU32(pu8Buffer, static_cast<U32>(crc));
  return p;
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataToMeshlane(U8 *pu8Buffer) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return T_NAV_pGetGroupNavData(pu8Buffer);
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *pu8Buffer) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return T_NAV_pGetGroupNavData(pu8Buffer);
}

// Replaces the whole shared part: record i is stored in slot i, and old shared slots beyond the
// received ones are deleted. Counts that do not fit are refused before the first write, so a
// refusal leaves the store as it was.
void T_NAV_vStoreAllSyncedGroupNavDataReceived(const WAYPOINT *pWaypoints, U32 u32WaypointCount, const ROUTE *pRoutes,
                                               U32 u32RouteCount) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The received shared part must end below the locked items.
  if ((u32WaypointCount > 0 && pWaypoints == nullptr) || (u32RouteCount > 0 && pRoutes == nullptr) ||
      static_cast<S32>(u32WaypointCount) > T_NAV_s16GetMinLockWaypointIndex() ||
      static_cast<S32>(u32RouteCount) > T_NAV_s16GetMinLockRouteIndex() + 1 || u32RouteCount > NAV_ROUTE_SLOTS) {
    log_me("received shared navigation data refused: %u waypoint and %u route records", u32WaypointCount,
           u32RouteCount);
    return;
  }
  // Read before anything is saved, so the clearing loops use the old end of the shared part. With
  // 5 waypoints received and an old highest index of 8, slots 0 to 4 are written and 5 to 8
  // deleted.
  const S32 maxShare = T_NAV_s16GetMaxShareWaypointIndex(), maxShareRoute = T_NAV_s16GetMaxShareRouteIndex();
  for (U32 i = 0; i < u32WaypointCount; ++i) {
    T_NAV_vSaveGpWpSlot(static_cast<U16>(i), reinterpret_cast<const U8 *>(&pWaypoints[i]));
  }
  for (S32 slot = static_cast<S32>(u32WaypointCount); slot <= maxShare; ++slot) {
    T_NAV_vDeleteGpWpSlot(static_cast<U16>(slot));
  }
  for (U32 i = 0; i < u32RouteCount; ++i) {
    T_NAV_vSaveRouteSlot(static_cast<U16>(i), reinterpret_cast<const U8 *>(&pRoutes[i]));
  }
  for (S32 i = static_cast<S32>(u32RouteCount); i <= maxShareRoute; ++i) T_NAV_vDeleteRouteSlot(static_cast<U16>(i));
  // Run once after all slots have been written and cleared, not once per slot.
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
}
