// The waypoint table: the own waypoints (data space 0), split into a shared
// region growing from slot 0 and a locked region growing from slot 2998 with a
// separator between them, and the waypoints of up to three other units (data
// spaces 1 to 3). Every change of an own waypoint is written to its file,
// hashed, and announced to the network peers and the linked unit.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_data.h"
#include "nav/t_nav_network.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_twr_private.h"
#include "util/u_crc16.h"

using namespace twr;

namespace {

constexpr U16 FREE_ENTRY = 0xFFFF;
constexpr S32 LAST_WAYPOINT_SLOT = NAV_WAYPOINT_SLOTS - 2;  // 2999 is the root's separator body
constexpr S32 SHARE_RING = 100;
constexpr S32 MAX_WAYPOINT_COUNTER = 99999;

// Work tables of the compaction: (old slot, new slot).
U16 nLockedCompTable[NAV_WAYPOINT_SLOTS][2];
U16 nShareRingCompTable[SHARE_RING][2];

bool bFree(S32 slot) { return s_Waypoint[0][slot].u8Status == WAYPOINT_STATUS_FREE; }

// A waypoint is mostly hashed twice in a row, found by its content and then
// stored: each thread keeps its last record and hash for the second time.
U16 u16Crc(const WAYPOINT &w) {
  struct Last {
    bool bValid = false;
    U8 au8[sizeof(WAYPOINT)];
    U16 u16Crc = 0;
  };
  thread_local Last last;
  if (last.bValid && std::memcmp(last.au8, &w, sizeof last.au8) == 0) return last.u16Crc;
  std::memcpy(last.au8, &w, sizeof last.au8);
  U16 u16Crc = 0;
  U_CRC16_vCrc16(&u16Crc, last.au8, sizeof last.au8, TRUE);
  last.u16Crc = u16Crc;
  last.bValid = true;
  return u16Crc;
}

// The own slots chained by their hash, so that finding a waypoint by its
// content does not walk the whole table. vHashSlot and vClearWaypointHash keep
// the chains in step; a hash put into the table any other way (a whole-table
// fill, a test) is reported through vWaypointHashesWritten, after which the
// next look-up compares the table with the chains once. Hash 0 (the cleared
// slots' value) is not chained and is looked up by a walk.
constexpr U32 HASH_BUCKETS = 4096;
constexpr U16 NO_SLOT = 0xFFFF;

class HashIndex {
 public:
  void vEnter(U16 u16Slot, U16 u16Hash) {
    vReady();
    if (m_au16Hash[u16Slot] == u16Hash) return;
    if (m_au16Hash[u16Slot] != 0) vUnlink(u16Slot);
    m_au16Hash[u16Slot] = u16Hash;
    if (u16Hash == 0) return;
    U16 &head = m_au16Head[u16Hash % HASH_BUCKETS];
    m_au16Next[u16Slot] = head;
    head = u16Slot;
  }

  // The lowest slot below the bound whose table hash is u16Hash and that
  // bMatch accepts, or NAV_NO_ITEM.
  template <typename F>
  U16 u16Lowest(U16 u16Hash, F bMatch) {
    const S32 bound = std::max<S32>(0, std::min<S32>(s_nMaxUsedWaypointIndex[0], NAV_WAYPOINT_SLOTS));
    if (u16Hash == 0) {
      for (S32 slot = 0; slot < bound; ++slot) {
        if (s_WaypointHashTable[slot] == 0 && bMatch(slot)) return static_cast<U16>(slot);
      }
      return NAV_NO_ITEM;
    }
    vSync();
    U16 u16Best = NAV_NO_ITEM;
    for (U16 s = m_au16Head[u16Hash % HASH_BUCKETS]; s != NO_SLOT; s = m_au16Next[s]) {
      if (s < bound && s < u16Best && s_WaypointHashTable[s] == u16Hash && bMatch(s)) u16Best = s;
    }
    return u16Best;
  }

  // The hash a slot is chained under, 0 when none.
  U16 u16Chained(U16 u16Slot) const { return m_au16Hash[u16Slot]; }

  void vMarkWritten() { m_bWritten = true; }

  // Brings the chains in step with the table after a reported write.
  void vSync() {
    vReady();
    if (!m_bWritten) return;
    m_bWritten = false;
    if (std::memcmp(m_au16Hash, s_WaypointHashTable, sizeof m_au16Hash) == 0) return;
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) vEnter(static_cast<U16>(slot), s_WaypointHashTable[slot]);
    m_bOutsideChange = true;
  }

  // Whether a reported write put a hash into the table or cleared one since
  // the last call.
  bool bTakeOutsideChange() {
    vSync();
    const bool b = m_bOutsideChange;
    m_bOutsideChange = false;
    return b;
  }

 private:
  void vReady() {
    if (m_bReady) return;
    std::fill(std::begin(m_au16Head), std::end(m_au16Head), NO_SLOT);
    m_bReady = true;
  }
  void vUnlink(U16 u16Slot) {
    for (U16 *p = &m_au16Head[m_au16Hash[u16Slot] % HASH_BUCKETS]; *p != NO_SLOT; p = &m_au16Next[*p]) {
      if (*p == u16Slot) {
        *p = m_au16Next[u16Slot];
        return;
      }
    }
  }

  bool m_bReady = false;
  bool m_bWritten = true;  // the table may hold hashes the chains do not
  bool m_bOutsideChange = false;
  U16 m_au16Head[HASH_BUCKETS] = {};
  U16 m_au16Next[NAV_WAYPOINT_SLOTS] = {};
  U16 m_au16Hash[NAV_WAYPOINT_SLOTS] = {};  // the hash each slot is chained under, 0 when not chained
};

HashIndex s_hashIndex;

// Where the searches for a free slot may start: every slot below nUpFrom, and
// every slot from just above nDownFrom to the last, held a record when last
// looked at, so a new waypoint takes the same slot as a walk from the end
// would give. Every path that frees a slot clears its hash through
// vClearWaypointHash or reports a whole-table write, which the hash index
// passes on; group records (hash 0) and whole-table changes are reported
// through twr::vForgetFreeSlots. A used waypoint slot whose hash is 0 is not
// passed over, as its freeing could not be noticed.
struct FreeSlotHints {
  S32 nUpFrom = 0;
  S32 nDownFrom = LAST_WAYPOINT_SLOT;
};
FreeSlotHints s_hints;

void vCheckHints(void) {
  if (s_hashIndex.bTakeOutsideChange()) s_hints = FreeSlotHints{};
}

// Whether a used slot may be passed over by later searches.
bool bKnownUsed(S32 slot) {
  return bIsGroupStatus(s_Waypoint[0][slot].u8Status) || s_WaypointHashTable[slot] != 0;
}

// The first free slot met walking from `from` towards `to` (not included) by
// nStep (1 up, -1 down), or -1. The walk starts at the hint when that is
// further on, and moves the hint on only when it began there.
S32 nFreeSlot(S32 *pnHint, S32 from, S32 to, S32 nStep) {
  vCheckHints();
  const S32 start = nStep > 0 ? std::max(from, *pnHint) : std::min(from, *pnHint);
  S32 nKnownTo = -1, found = -1, i = start;
  for (; nStep * (to - i) > 0; i += nStep) {
    if (bFree(i)) {
      found = i;
      break;
    }
    if (nKnownTo < 0 && !bKnownUsed(i)) nKnownTo = i;
  }
  if (start == *pnHint) *pnHint = nKnownTo >= 0 ? nKnownTo : i;
  return found;
}

S32 nFreeSlotUp(S32 lo, S32 hi) { return nFreeSlot(&s_hints.nUpFrom, lo, hi, 1); }
S32 nFreeSlotDown(S32 hi, S32 lo) { return nFreeSlot(&s_hints.nDownFrom, hi, lo, -1); }

// Waypoint files held back while the link task stores a synchronisation's
// waypoints: each slot held is written once, from the table as it stands
// then, when the holder writes them (a slot freed meanwhile has had its file
// removed and is left). Only the holder's own saves are held, never another
// task's, so whatever else is saved meanwhile reaches its file at once.
struct HeldFiles {
  bool bHolding = false;
  std::bitset<NAV_WAYPOINT_SLOTS> pending, override;
};
HeldFiles s_held;

void vRaiseBound(U32 u32Space, S32 slot) {
  if (s_nMaxUsedWaypointIndex[u32Space] < slot + 1) s_nMaxUsedWaypointIndex[u32Space] = slot + 1;
}

void vRecomputeSeparator(void) { s_nSeperateWaypointIndex = (s_nMaxShareWaypointIndex + s_nMinLockWaypointIndex) / 2; }

void vPublishLastCreated(S32 slot) {
  if (s_bTemporarilyEnableCLWCUpdateForAllModels != 0) {
    H_DATABASE_bUpdateValueU32(FCID("CLWC"), static_cast<U32>(slot), P_NORMAL);
  }
}

// The own waypoint (status 1, 2 or 3) that a waypoint id names: its slot, or -1.
S32 nOwnWaypointSlot(U16 id) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if (ref.eKind != NAV_ITEM_WAYPOINT || ref.u8Space != 0) return -1;
  return bIsWaypointStatus(s_Waypoint[0][ref.u16Index].u8Status) ? ref.u16Index : -1;
}

bool bStoredInFlash(const WAYPOINT &w) {
  return w.u8Status == WAYPOINT_STATUS_WAYPOINT || w.u8Status == WAYPOINT_STATUS_MOB;
}

// The free slot that a new waypoint of that side takes: the shared region grows
// from slot 0 up to the separator's reserve, the locked one from slot 2998 down
// to it; the reserve slots and the separator itself are left (to man-overboard
// waypoints, whose reserve is 0). Compacts first when a region has reached the
// separator, or when the bounds are not known or cross. -1 when there is no room.
S32 nChooseSlot(bool bLocked, S32 nReserve) {
  if (!s_bDisableShareLockSeperator) {
    const S32 sep = s_nSeperateWaypointIndex;
    if (sep - nReserve == s_nMaxShareWaypointIndex || sep + nReserve == s_nMinLockWaypointIndex || sep < 0 ||
        s_nMinLockWaypointIndex < s_nMaxShareWaypointIndex) {
      T_NAV_TWR_vStatisticWaypointStore(FALSE);
    }
    const S32 s = s_nSeperateWaypointIndex;
    if (s != 0 && s_nMinLockWaypointIndex != 0 &&
        (s_nMaxShareWaypointIndex >= s - nReserve || s + nReserve >= s_nMinLockWaypointIndex)) {
      return -1;
    }
    if (bLocked) return nFreeSlotDown(LAST_WAYPOINT_SLOT, s + nReserve);
    return nFreeSlotUp(0, std::min(s - nReserve, LAST_WAYPOINT_SLOT + 1));
  }
  // Without the separator slot 0 (the root group's header) is never given out.
  if (bLocked) return nFreeSlotDown(LAST_WAYPOINT_SLOT, 0);
  if (bFree(0)) return -1;
  return nFreeSlotUp(1, LAST_WAYPOINT_SLOT + 1);
}

// The bounds of the two regions from a scan of every used slot.
void vScanBounds(void) {
  s_nMaxShareWaypointIndex = -1;
  s_nMinLockWaypointIndex = -1;
  for (S32 slot = 0; slot < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++slot) {
    const WAYPOINT &w = s_Waypoint[0][slot];
    if (w.u8Status == WAYPOINT_STATUS_FREE) continue;
    if (w.bWpNotShared) {
      if (s_nMinLockWaypointIndex == -1) s_nMinLockWaypointIndex = slot;
    } else {
      s_nMaxShareWaypointIndex = slot;
    }
  }
  if (s_nMinLockWaypointIndex == -1) s_nMinLockWaypointIndex = NAV_WAYPOINT_SLOTS - 1;
}

// A locked waypoint only gains room for the shared region when it can move up.
bool bFreeSlotAbove(S32 slot) {
  for (S32 i = LAST_WAYPOINT_SLOT; i > slot; --i) {
    if (bFree(i)) return true;
  }
  return false;
}

// After a compaction: the saved routes follow the waypoints that moved, and are
// written again so that their files follow too.
void vRewriteRoutes(void) {
  static U16 au16Map[NAV_WAYPOINT_SLOTS];
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) au16Map[i] = static_cast<U16>(i);
  bool bAny = false;
  for (const auto &e : nLockedCompTable) {
    if (e[0] == FREE_ENTRY) break;
    if (e[1] != FREE_ENTRY) {
      au16Map[e[0]] = e[1];
      bAny = true;
    }
  }
  static U16 au16RingMap[NAV_WAYPOINT_SLOTS];
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) au16RingMap[i] = static_cast<U16>(i);
  for (const auto &e : nShareRingCompTable) {
    if (e[0] != FREE_ENTRY && e[1] != FREE_ENTRY) {
      au16RingMap[e[0]] = e[1];
      bAny = true;
    }
  }
  if (!bAny) return;
  for (U16 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
    ROUTE &route = s_Route[r];
    if (route.nCount == 0 || route.u32DateTime == 0) continue;
    bool bChanged = false;
    for (U32 p = 0; p < u32RoutePoints(route); ++p) {
      const U16 id = route.anWaypoint[p];
      if (id >= NAV_WAYPOINT_SLOTS) continue;  // not an own waypoint
      const U16 u16New = au16RingMap[au16Map[id]];
      if (u16New != id) {
        route.anWaypoint[p] = u16New;
        bChanged = true;
      }
    }
    if (bChanged) {
      T_NAV_NVRAM_vSaveRoute(&route, r, FALSE);
      s_RouteBackup[r] = route;
      T_NAV_vUpdateRouteHashTableItem(r);
    }
  }
}

// Holds the per-waypoint rescans back while many waypoints move; the tables are
// rebuilt once afterwards.
class RescansHeld {
 public:
  RescansHeld() : m_dup(s_bTemporarilyDisableScanForDuplicates), m_dcl(s_bTemporarilyDisableDeclutterScan) {
    s_bTemporarilyDisableScanForDuplicates = 1;
    s_bTemporarilyDisableDeclutterScan = 1;
  }
  ~RescansHeld() {
    s_bTemporarilyDisableScanForDuplicates = m_dup;
    s_bTemporarilyDisableDeclutterScan = m_dcl;
  }
  RescansHeld(const RescansHeld &) = delete;
  RescansHeld &operator=(const RescansHeld &) = delete;

 private:
  S32 m_dup, m_dcl;
};

// "WP" and digits: a name qualifies for the counter when it is not empty and
// its characters from the third on are all digits. Its number is 1 when it is
// not "WP" followed by digits, or exceeds 9,999.
bool bCounterName(const char *sField, S32 *pnNumber) {
  char acName[NAV_WAYPOINT_NAME_LEN + 1];
  vCopyName(acName, sizeof acName, sField, NAV_WAYPOINT_NAME_LEN);
  const size_t n = std::strlen(acName);
  if (n == 0) return false;
  for (size_t i = 2; i < n; ++i) {
    if (acName[i] < '0' || acName[i] > '9') return false;
  }
  int nNumber = 0;
  if (std::sscanf(acName, "WP%10d", &nNumber) != 1 || nNumber > 9999) nNumber = 1;
  *pnNumber = nNumber;
  return true;
}

S32 nStoredCounter(void) {
  S32 n = 0;
  if (!H_DATABASE_bFetchS32(FCID("SWID"), &n, nullptr, nullptr)) return 0;
  return n;
}

void vStoreCounter(S32 n) {
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), n, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

bool bSameContent(const WAYPOINT &a, const WAYPOINT &b) { return T_NAV_bWaypointCompare(&a, &b); }

// The first own waypoint with the record's hash (over all 28 bytes) and content.
U16 u16FindOwnByHash(const WAYPOINT &w) {
  return s_hashIndex.u16Lowest(u16Crc(w), [&w](S32 slot) { return bSameContent(s_Waypoint[0][slot], w); });
}

// Own waypoint for a peer's one: the equal own waypoint, else a copy added
// (as a temporary waypoint with bTemporary).
U16 u16Localise(U16 id, bool bTemporary) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if (ref.eKind != NAV_ITEM_WAYPOINT) return NAV_NO_ITEM;
  if (ref.u8Space == 0) return id;
  WAYPOINT copy;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    copy = s_Waypoint[ref.u8Space][ref.u16Index];
    if (!bIsWaypointStatus(copy.u8Status)) return NAV_NO_ITEM;
    const U16 u16Own = u16FindOwnByHash(copy);
    if (u16Own != NAV_NO_ITEM) return u16Own;
  }
  if (bTemporary) copy.u8Status = WAYPOINT_STATUS_TEMPORARY;
  return T_NAV_nAddWaypoint(&copy, FALSE);
}

}  // namespace

// ---- Internals shared with the route table and the lists ---------------------------------

namespace twr {

void vSaveWaypointFile(U32 u32Slot, BOOLEAN bOverridePointOfSale) {
  const WAYPOINT &w = s_Waypoint[0][u32Slot];
  if (!bStoredInFlash(w)) return;
  if (s_held.bHolding) {
    s_held.pending.set(u32Slot);
    if (bOverridePointOfSale) s_held.override.set(u32Slot);
    return;
  }
  // The file now holds the slot as it stands: a held write of it has nothing left to do.
  s_held.pending.reset(u32Slot);
  s_held.override.reset(u32Slot);
  T_NAV_NVRAM_vSaveWaypoint(&w, static_cast<U16>(u32Slot), bOverridePointOfSale);
}

void vDropHeldWaypointFiles(void) { s_held = HeldFiles{}; }

void vForgetFreeSlots(void) { s_hints = FreeSlotHints{}; }

void vClearWaypointHash(U32 u32Slot) {
  // A slot that had a hash may have been freed: the hints cannot pass it.
  if (s_hashIndex.u16Chained(static_cast<U16>(u32Slot)) != 0) vForgetFreeSlots();
  s_WaypointHashTable[u32Slot] = 0;
  s_hashIndex.vEnter(static_cast<U16>(u32Slot), 0);
}

void vWaypointHashesWritten(void) { s_hashIndex.vMarkWritten(); }

void vHashSlot(U32 u32Slot) {
  if (bFree(static_cast<S32>(u32Slot))) vForgetFreeSlots();
  s_WaypointHashTable[u32Slot] = u16Crc(s_Waypoint[0][u32Slot]);
  s_hashIndex.vEnter(static_cast<U16>(u32Slot), s_WaypointHashTable[u32Slot]);
}

void vEnterNewWaypoint(U16 id) {
  if (s_bMultiWaypointAddDelete) return;
  T_NAV_TWR_vSetDuplicateFlag(id, 0);
  T_NAV_TWR_vDeclutterWaypointsAdd(id);
}

}  // namespace twr

// ---- Files held back ---------------------------------------------------------------------

void T_NAV_TWR_vHoldWaypointFiles(BOOLEAN bHold) { s_held.bHolding = bHold != FALSE; }

U32 T_NAV_TWR_u32HeldWaypointFiles(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return static_cast<U32>(s_held.pending.count());
}

void T_NAV_TWR_vWriteHeldWaypointFiles(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_held.pending.none()) return;
  static U16 au16Plain[NAV_WAYPOINT_SLOTS], au16Override[NAV_WAYPOINT_SLOTS];
  U32 nPlain = 0, nOverride = 0;
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    if (!s_held.pending.test(slot) || !bStoredInFlash(s_Waypoint[0][slot])) continue;
    if (s_held.override.test(slot)) {
      au16Override[nOverride++] = static_cast<U16>(slot);
    } else {
      au16Plain[nPlain++] = static_cast<U16>(slot);
    }
  }
  s_held.pending.reset();
  s_held.override.reset();
  if (nOverride != 0) T_NAV_NVRAM_vSaveWaypoints(s_Waypoint[0], au16Override, nOverride, TRUE);
  if (nPlain != 0) T_NAV_NVRAM_vSaveWaypoints(s_Waypoint[0], au16Plain, nPlain, FALSE);
}

// ---- Adding ------------------------------------------------------------------------------

U16 T_NAV_u16WaypointAdd(WAYPOINT *pWaypoint, BOOLEAN bImport, BOOLEAN bFromGateway) {
  if (pWaypoint == nullptr) return NAV_NO_ITEM;
  S32 nReserve;
  switch (pWaypoint->u8Status) {
    case WAYPOINT_STATUS_MOB:
      nReserve = 0;
      break;
    case WAYPOINT_STATUS_WAYPOINT:
    case WAYPOINT_STATUS_TEMPORARY:
      nReserve = NAV_SEPARATOR_RESERVE;
      break;
    default:
      return NAV_NO_ITEM;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  // The side is settled before the slot is chosen, so that a waypoint stored
  // locked for want of room on the linked unit sits in the locked region.
  WAYPOINT w = *pWaypoint;
  if (!bFromGateway && w.u8Status != WAYPOINT_STATUS_TEMPORARY && !w.bWpNotShared && !bLinkHasWaypointRoom()) {
    w.bWpNotShared = 1;
  }
  const S32 slot = nChooseSlot(w.bWpNotShared, nReserve);
  if (slot < 0) return NAV_NO_ITEM;
  if (!bImport && nNameLength(w.sName, NAV_WAYPOINT_NAME_LEN) == 0) {
    const char *pcDefault = T_NAV_GROUP_pGetDefaultWaypointName();
    if (pcDefault != nullptr) {
      std::memset(w.sName, 0, sizeof w.sName);
      std::memcpy(w.sName, pcDefault, strnlen(pcDefault, sizeof w.sName));
    }
  }
  if (w.u32DateTime == 0) w.u32DateTime = u32Now();
  s_Waypoint[0][slot] = w;
  vRaiseBound(0, slot);
  if (bStoredInFlash(w)) {
    vSaveWaypointFile(slot, FALSE);
    vPublishLastCreated(slot);
  }
  T_NAV_NETWORK_vAddWaypoint(static_cast<U16>(slot), 1, &s_Waypoint[0][slot]);
  if (!s_bDisableShareLockSeperator) {
    if (w.bWpNotShared) {
      s_nMinLockWaypointIndex = std::min(s_nMinLockWaypointIndex, slot);
      vRecomputeSeparator();
    } else if (w.u8Status != WAYPOINT_STATUS_TEMPORARY) {
      s_nMaxShareWaypointIndex = std::max(s_nMaxShareWaypointIndex, slot);
      vRecomputeSeparator();
    }
  }
  vHashSlot(slot);
  vEnterNewWaypoint(static_cast<U16>(slot));
  return static_cast<U16>(slot);
}

U16 T_NAV_nAddWaypoint(WAYPOINT *pWaypoint, BOOLEAN bImport) {
  const U16 id = T_NAV_u16WaypointAdd(pWaypoint, bImport, FALSE);
  if (id != NAV_NO_ITEM) {
    WAYPOINT stored;
    T_NAV_vCopyWaypoint(id, &stored);
    U_MESHLANE_u16SendWayPointAdd(&stored);
  }
  return id;
}

U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport) {
  if (pData == nullptr) return T_NAV_u16WaypointAdd(pWaypoint, bImport, FALSE);
  if (pWaypoint == nullptr || !bIsWaypointStatus(pWaypoint->u8Status) || pData->pWaypoint == nullptr) {
    return NAV_NO_ITEM;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 u32Count = std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS);
  for (U32 i = 0; i < u32Count; ++i) {
    if (pData->pWaypoint[i].u8Status == WAYPOINT_STATUS_FREE) {
      pData->pWaypoint[i] = *pWaypoint;
      return static_cast<U16>(i);
    }
  }
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
  return NAV_NO_ITEM;
}

U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport) {
  if (pData == nullptr) return T_NAV_nAddWaypoint(pWaypoint, bImport);
  return T_NAV_u16WaypointAddEX(pData, pWaypoint, bImport);
}

U16 T_NAV_u16SaveWaypointFromKorvel(WAYPOINT *pWaypoint) {
  const U16 id = T_NAV_nAddWaypoint(pWaypoint, FALSE);
  if (id == NAV_NO_ITEM || pWaypoint->u8Status == WAYPOINT_STATUS_TEMPORARY) return id;
  T_NAV_GROUP_vSetWaypointVisible(id);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), id);
  T_NAV_GROUP_vSetCurrentHighlight(id);
  return id;
}

// ---- Changing ----------------------------------------------------------------------------

void T_NAV_vSaveWaypoint(U16 id, WAYPOINT *pWaypoint, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway) {
  const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
  if (pWaypoint == nullptr || ref.eKind != NAV_ITEM_WAYPOINT || ref.u8Space != 0 || ref.u16Index > LAST_WAYPOINT_SLOT) {
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 slot = ref.u16Index;
  const WAYPOINT &cur = s_Waypoint[0][slot];
  if (bIsGroupStatus(cur.u8Status)) {
    log_me("waypoint save refused: slot %u holds a group", slot);
    return;
  }
  if (cur.u8Status == WAYPOINT_STATUS_FREE && pWaypoint->u8Status == WAYPOINT_STATUS_TEMPORARY) {
    pWaypoint->bWpNotShared = 0;
  }
  const bool bWasLockedOrTemporary =
      (bIsWaypointStatus(cur.u8Status) && cur.bWpNotShared) || cur.u8Status == WAYPOINT_STATUS_TEMPORARY;
  if (!pWaypoint->bWpNotShared && (cur.u8Status == WAYPOINT_STATUS_FREE || bWasLockedOrTemporary) && !bFromGateway &&
      !bLinkHasWaypointRoom()) {
    pWaypoint->bWpNotShared = 1;
  }
  WAYPOINT &w = s_Waypoint[0][slot];
  w = *pWaypoint;
  if (w.u8Status != WAYPOINT_STATUS_MOB) w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  vRaiseBound(0, static_cast<S32>(slot));
  vSaveWaypointFile(slot, bOverridePointOfSale);
  T_NAV_NETWORK_vEditWaypoint(static_cast<U16>(slot), 1, &w, 0);
  U_MESHLANE_u16SendStorageUpdate();
  vHashSlot(slot);
}

void T_NAV_vLockWaypoint(U16 id, BOOLEAN bUpdateILstorage) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nOwnWaypointSlot(id);
  if (slot < 0 || s_Waypoint[0][slot].bWpNotShared) return;
  WAYPOINT &w = s_Waypoint[0][slot];
  w.bWpNotShared = 1;
  vSaveWaypointFile(slot, FALSE);
  T_NAV_NETWORK_vEditWaypoint(static_cast<U16>(slot), 1, &w, 0);
  vHashSlot(slot);
  if (bUpdateILstorage) U_MESHLANE_u16SendStorageUpdate();
}

void T_NAV_vMakeWaypointPermanent(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nOwnWaypointSlot(id);
  if (slot < 0 || s_Waypoint[0][slot].u8Status != WAYPOINT_STATUS_TEMPORARY) return;
  WAYPOINT &w = s_Waypoint[0][slot];
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  vSaveWaypointFile(slot, FALSE);
  T_NAV_NETWORK_vEditWaypoint(static_cast<U16>(slot), 1, &w, 0);
  vHashSlot(slot);
}

// The edit request waits for the gateway link's navigation task, which takes
// the navigation data lock itself: the locked points are copied under the
// lock and sent after it is released. A point changed meanwhile by another
// task keeps that change.
void T_NAV_vShareAllRouteWaypoints(const ROUTE *pRoute) {
  if (pRoute == nullptr || pRoute->bRtNotShared) return;
  struct Locked {
    U16 id;
    WAYPOINT w;
  };
  Locked aLocked[NAV_ROUTE_POINTS];
  U32 n = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const ROUTE route = *pRoute;
    for (U32 p = 0; p < u32RoutePoints(route); ++p) {
      const U16 id = route.anWaypoint[p];
      const S32 slot = nOwnWaypointSlot(id);
      if (slot < 0 || !s_Waypoint[0][slot].bWpNotShared) continue;
      const bool bListed = std::any_of(aLocked, aLocked + n, [id](const Locked &l) { return l.id == id; });
      if (!bListed) aLocked[n++] = {id, s_Waypoint[0][slot]};
    }
  }
  for (U32 i = 0; i < n; ++i) {
    WAYPOINT shared = aLocked[i].w;
    shared.bWpNotShared = 0;
    U_MESHLANE_u16SendWayPointEdit(aLocked[i].id, &shared);
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const S32 slot = nOwnWaypointSlot(aLocked[i].id);
    if (slot < 0 || std::memcmp(&s_Waypoint[0][slot], &aLocked[i].w, sizeof(WAYPOINT)) != 0) {
      log_me("waypoint %u changed while it was shared for a route: kept as it is",
             static_cast<unsigned>(aLocked[i].id));
      continue;
    }
    T_NAV_vSaveWaypoint(aLocked[i].id, &shared, FALSE, FALSE);
  }
}

void T_NAV_vShareAllRouteWaypointsEX(NAV_DATA_SPACE *pData, const ROUTE *pRoute) {
  if (pData == nullptr) T_NAV_vShareAllRouteWaypoints(pRoute);
}

U16 T_NAV_u16MoveWaypoint(U16 id) {
  if (id == NAV_NO_ITEM) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 old = nOwnWaypointSlot(id);
  if (old < 0) return NAV_NO_ITEM;
  const WAYPOINT w = s_Waypoint[0][old];
  S32 dest = -1;
  if (w.bWpNotShared) {
    for (S32 i = LAST_WAYPOINT_SLOT; i > s_nMaxShareWaypointIndex; --i) {
      if (bFree(i)) {
        dest = i;
        break;
      }
    }
    if (dest == s_nMaxShareWaypointIndex + 1) dest = -1;
  } else {
    for (S32 i = 2; i < s_nMinLockWaypointIndex && i <= LAST_WAYPOINT_SLOT - 1; ++i) {
      if (bFree(i)) {
        dest = i;
        break;
      }
    }
    if (dest == s_nMinLockWaypointIndex - 1) dest = -1;
  }
  if (dest < 0) return NAV_NO_ITEM;
  WAYPOINT &moved = s_Waypoint[0][dest];
  moved = w;
  if (moved.u32DateTime == 0) moved.u32DateTime = u32Now();
  vRaiseBound(0, dest);
  if (bStoredInFlash(moved)) {
    vSaveWaypointFile(dest, FALSE);
    vPublishLastCreated(dest);
  }
  vHashSlot(dest);
  T_NAV_NETWORK_vAddWaypoint(static_cast<U16>(dest), 1, &moved);
  T_NAV_TWR_vDeclutterWaypointsAdd(static_cast<U32>(dest));
  // Group links and the route being travelled follow the waypoint; saved
  // routes are rewritten by the compaction as a whole.
  T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(static_cast<U16>(old), static_cast<U16>(dest));
  if (ROUTE *pCurrent = T_NAV_pGetCurrentRoute()) {
    for (U32 p = 0; p < u32RoutePoints(*pCurrent); ++p) {
      if (pCurrent->anWaypoint[p] == old) pCurrent->anWaypoint[p] = static_cast<U16>(dest);
    }
  }
  if (bStoredInFlash(w)) T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(old), FALSE);
  vClearWaypointHash(old);
  T_NAV_NETWORK_vDeleteWaypoint(static_cast<U16>(old), 1, 0);
  T_NAV_vProcessWaypointDeletion(static_cast<U16>(old), FALSE);
  return static_cast<U16>(dest);
}

// ---- Deleting ----------------------------------------------------------------------------

// The delete request waits for the gateway link's navigation task, which takes
// the navigation data lock itself: the record is copied under the lock and the
// request made after it is released. A waypoint changed meanwhile by another
// task keeps that change.
BOOLEAN T_NAV_bDeleteWaypoint(U16 id, BOOLEAN bOverridePointOfSale) {
  WAYPOINT w;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const S32 slot = nOwnWaypointSlot(id);
    if (slot < 0) return FALSE;
    std::memcpy(&w, &s_Waypoint[0][slot], sizeof(WAYPOINT));
  }
  const bool bDeleted = bStoredInFlash(w);
  if (bDeleted && !w.bWpNotShared) U_MESHLANE_u16SendWayPointDel(&w);
  // Taken here and released by the deletion's tail.
  L_MUTEX_LockWait(RES_NAV_DATA);
  const S32 slot = nOwnWaypointSlot(id);
  if (slot < 0 || std::memcmp(&s_Waypoint[0][slot], &w, sizeof(WAYPOINT)) != 0) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    log_me("waypoint %u changed while its delete waited for the link: kept as it is", static_cast<unsigned>(id));
    return FALSE;
  }
  if (bDeleted) {
    vClearWaypointHash(slot);
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), bOverridePointOfSale);
  }
  T_NAV_NETWORK_vDeleteWaypoint(static_cast<U16>(slot), 1, 0);
  T_NAV_vProcessWaypointDeletion(id, TRUE);
  U_MESHLANE_u16SendStorageUpdate();
  return bDeleted;
}

BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE *pData, U16 id, BOOLEAN bOverridePointOfSale) {
  if (pData == nullptr) return T_NAV_bDeleteWaypoint(id, bOverridePointOfSale);
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (pData->pWaypoint == nullptr || id >= std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS)) return FALSE;
  if (pData->pWaypoint[id].u8Status == WAYPOINT_STATUS_FREE) return FALSE;
  std::memset(&pData->pWaypoint[id], 0, sizeof(WAYPOINT));
  return TRUE;
}

void T_NAV_vRemoveWaypoint(U16 id, BOOLEAN bUpdateStorage) {
  L_MUTEX_LockWait(RES_NAV_DATA);
  const S32 slot = nOwnWaypointSlot(id);
  if (slot < 0) {
    L_MUTEX_Unlock(RES_NAV_DATA);
    return;
  }
  if (bStoredInFlash(s_Waypoint[0][slot])) {
    vClearWaypointHash(slot);
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), id);
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), TRUE);
  }
  T_NAV_NETWORK_vDeleteWaypoint(static_cast<U16>(slot), 1, 0);
  T_NAV_vProcessWaypointDeletion(id, TRUE);
  if (bUpdateStorage) U_MESHLANE_u16SendStorageUpdate();
}

void T_NAV_vProcessWaypointDeletion(U16 id, BOOLEAN bUnLock) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(id, 0);
    if (ref.eKind == NAV_ITEM_WAYPOINT) {
      vClearStatus(s_Waypoint[ref.u8Space][ref.u16Index]);
      if (ref.u8Space == 0 && s_nMaxUsedWaypointIndex[0] == ref.u16Index + 1) {
        s_nMaxUsedWaypointIndex[0] = ref.u16Index;
      }
      U32 u32Item = NAV_NO_ITEM;
      if (H_DATABASE_bFetchU32(FCID("ICWP"), &u32Item, nullptr, nullptr) && u32Item == id) {
        T_NAV_vUpdateCursorWaypoint(NAV_NO_ITEM);
      }
      if (H_DATABASE_bFetchU32(FCID("CLWC"), &u32Item, nullptr, nullptr) && u32Item == id) {
        T_NAV_vUnregister_Last_Waypoint_Menu();
      }
      if (H_DATABASE_bFetchU32(FCID("ITWP"), &u32Item, nullptr, nullptr) && u32Item == id) {
        T_NAV_vRemoveTargetNow();
      } else if (H_DATABASE_bFetchU32(FCID("IGWP"), &u32Item, nullptr, nullptr) && u32Item == id) {
        T_NAV_vRemoveGridNow();
      }
      if (!s_bMultiWaypointAddDelete) {
        T_NAV_TWR_vScanForDuplicates();
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
      }
    }
  }
  if (bUnLock) L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
}

namespace {

// The temporary waypoint that an id names, or null.
WAYPOINT *pTemporary(U16 id, NAV_ITEM_REF *pRef) {
  *pRef = U_NAV_TWR_tDecodeItemId(id, 0);
  if (pRef->eKind != NAV_ITEM_WAYPOINT) return nullptr;
  WAYPOINT *p = &s_Waypoint[pRef->u8Space][pRef->u16Index];
  return p->u8Status == WAYPOINT_STATUS_TEMPORARY ? p : nullptr;
}

void vZeroSlot(const NAV_ITEM_REF &ref) {
  std::memset(&s_Waypoint[ref.u8Space][ref.u16Index], 0, sizeof(WAYPOINT));
  if (ref.u8Space == 0) vClearWaypointHash(ref.u16Index);
}

}  // namespace

BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  NAV_ITEM_REF ref;
  WAYPOINT *p = pTemporary(id, &ref);
  if (p == nullptr) return FALSE;
  vClearStatus(*p);
  T_NAV_NETWORK_vDeleteWaypoint(ref.u16Index, 1, ref.u8Space);
  T_NAV_TWR_vScanForDuplicates();
  vZeroSlot(ref);
  return TRUE;
}

BOOLEAN T_NAV_bClearTemporaryWaypoint(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  NAV_ITEM_REF ref;
  if (pTemporary(id, &ref) == nullptr) return FALSE;
  vZeroSlot(ref);
  if (!s_bMultiWaypointAddDelete) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
  return TRUE;
}

void T_NAV_vDeleteGpWpSlot(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nOwnSlot(id);
  if (slot < 0) return;
  if (U_NAV_TWR_tDecodeItemId(id, 0).eKind == NAV_ITEM_WAYPOINT) T_NAV_vUpdateCurrentRouteArray(id);
  std::memset(&s_Waypoint[0][slot], 0, sizeof(WAYPOINT));
  vHashSlot(slot);
  T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), FALSE);
}

void T_NAV_vSaveGpWpSlot(U16 id, const U8 *pu8Slot) {
  if (pu8Slot == nullptr) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nOwnSlot(id);
  if (slot < 0) return;
  U8 au8[sizeof(WAYPOINT)];
  std::memcpy(au8, pu8Slot, sizeof au8);
  T_NAV_DATA_vGNDBigEndianToHost(3, 2, au8);
  std::memcpy(&s_Waypoint[0][slot], au8, sizeof au8);
  vRaiseBound(0, slot);
  vHashSlot(slot);
  T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[0][slot], static_cast<U16>(slot), FALSE);
}

// ---- Modes and bookkeeping -----------------------------------------------------------------

void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bBulk) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_bMultiWaypointAddDelete = bBulk ? TRUE : FALSE;
  if (bBulk) return;
  T_NAV_NETWORK_vMultiWaypointTransfer();
  T_NAV_TWR_vScanForDuplicates();
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
}

BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_bMultiWaypointAddDelete;
}

void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    vForgetFreeSlots();
    s_nMaxShareWaypointIndex = -1;
    s_nMinLockWaypointIndex = -1;
    s_nSeperateWaypointIndex = -1;
    if (!bOnlyStatistic) {
      for (auto &e : nLockedCompTable) e[0] = e[1] = FREE_ENTRY;
      for (auto &e : nShareRingCompTable) e[0] = e[1] = FREE_ENTRY;
    }
    S32 nLocked = 0, nRing = 0;
    for (S32 slot = 0; slot < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++slot) {
      const WAYPOINT &w = s_Waypoint[0][slot];
      if (w.u8Status == WAYPOINT_STATUS_FREE) continue;
      // Group slots bound the regions but are never moved.
      const bool bMovable = !bOnlyStatistic && !bIsGroupStatus(w.u8Status);
      if (w.bWpNotShared) {
        if (s_nMinLockWaypointIndex == -1) s_nMinLockWaypointIndex = slot;
        if (bMovable) nLockedCompTable[nLocked++][0] = static_cast<U16>(slot);
      } else {
        s_nMaxShareWaypointIndex = slot;
        if (bMovable) {
          nShareRingCompTable[nRing][0] = static_cast<U16>(slot);
          nRing = (nRing + 1) % SHARE_RING;
        }
      }
    }
    if (s_nMinLockWaypointIndex == -1) s_nMinLockWaypointIndex = NAV_WAYPOINT_SLOTS - 1;

    if (!bOnlyStatistic) {
      bool bMoved = false;
      {
        RescansHeld held;
        const S32 nScanEnd = nRing;
        S32 nNext = 0;
        while (s_nMaxShareWaypointIndex != -1 && s_nMaxShareWaypointIndex + 9 >= s_nMinLockWaypointIndex) {
          if (nNext >= nLocked) break;
          const U16 u16Old = nLockedCompTable[nNext][0];
          const U16 u16New = bFreeSlotAbove(u16Old) ? T_NAV_u16MoveWaypoint(u16Old) : NAV_NO_ITEM;
          if (u16New != NAV_NO_ITEM) {
            nLockedCompTable[nNext][1] = u16New;
            bMoved = true;
            ++nNext;
            s_nMinLockWaypointIndex = nNext < nLocked ? nLockedCompTable[nNext][0] : FREE_ENTRY;
            continue;
          }
          nRing = (nRing + SHARE_RING - 1) % SHARE_RING;
          if (nRing == nScanEnd || nShareRingCompTable[nRing][0] == FREE_ENTRY) {
            TWR_GROUP_DATA_ERROR();
            break;
          }
          const U16 u16Shared = T_NAV_u16MoveWaypoint(nShareRingCompTable[nRing][0]);
          if (u16Shared == NAV_NO_ITEM) {
            TWR_GROUP_DATA_ERROR();
            break;
          }
          nShareRingCompTable[nRing][1] = u16Shared;
          bMoved = true;
          const U16 u16Below = nShareRingCompTable[(nRing + SHARE_RING - 1) % SHARE_RING][0];
          s_nMaxShareWaypointIndex = u16Below == FREE_ENTRY ? -1 : u16Below;
        }
      }
      if (bMoved) {
        vRewriteRoutes();
        // The loop's bounds follow its work tables only roughly: take them
        // from the table as it now stands, so that the separator ends between
        // the regions.
        vScanBounds();
        if (!s_bMultiWaypointAddDelete) {
          T_NAV_TWR_vScanForDuplicates();
          T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
        }
      }
    }
    if (s_nMinLockWaypointIndex >= s_nMaxShareWaypointIndex) vRecomputeSeparator();
  }
  T_NAV_TWR_vHashWaypoints();
}

BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_bDisableShareLockSeperator = bDisable ? TRUE : FALSE;
  return TRUE;
}

S16 T_NAV_s16GetMaxShareWaypointIndex(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return static_cast<S16>(s_nMaxShareWaypointIndex);
}
S16 T_NAV_s16GetMinLockWaypointIndex(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return static_cast<S16>(s_nMinLockWaypointIndex);
}

BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bWpNotShared) {
  bool bRoom;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    bRoom = nChooseSlot(bWpNotShared, NAV_SEPARATOR_RESERVE) >= 0;
  }
  if (!bRoom) L_MUTEX_Unlock(RES_NAV_DATA);
  return bRoom ? TRUE : FALSE;
}

void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_bTemporarilyEnableCLWCUpdateForAllModels = bEnable ? 1 : 0;
}
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN /*bDisable*/) {}
void T_NAV_TWR_vTemporarilyDisableScanForDuplicates(BOOLEAN bDisable) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_bTemporarilyDisableScanForDuplicates = bDisable ? 1 : 0;
}
void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_bTemporarilyDisableDeclutterScan = bDisable ? 1 : 0;
}
BOOLEAN T_NAV_TWR_bScanForDuplicatesDisabled(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_bTemporarilyDisableScanForDuplicates != 0 ? TRUE : FALSE;
}
BOOLEAN T_NAV_TWR_bDeclutterWaypointsScanDisabled(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_bTemporarilyDisableDeclutterScan != 0 ? TRUE : FALSE;
}

// ---- The waypoint counter ------------------------------------------------------------------

S32 T_NAV_s32GetMaxWayPointCounter(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 nMax = nStoredCounter();
  const S32 nLast = std::min<S32>(s_nMaxUsedWaypointIndex[0], NAV_WAYPOINT_SLOTS - 1);
  for (S32 slot = 0; slot <= nLast; ++slot) {
    const WAYPOINT &w = s_Waypoint[0][slot];
    S32 nNumber = 0;
    if (bIsWaypointStatus(w.u8Status) && bCounterName(w.sName, &nNumber)) nMax = std::max(nMax, nNumber);
  }
  return nMax;
}

void T_NAV_vUpdateWaypointCounter(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return;
  if (pWaypoint->u8Status != WAYPOINT_STATUS_WAYPOINT && pWaypoint->u8Status != WAYPOINT_STATUS_MOB) return;
  S32 nNumber = 0;
  if (!bCounterName(pWaypoint->sName, &nNumber)) return;
  const S32 nStored = nStoredCounter();
  const S32 nNew = std::min(std::max(nStored, nNumber), MAX_WAYPOINT_COUNTER);
  if (nNew != nStored) vStoreCounter(nNew);
}

void T_NAV_vCancelWaypointCounterIncrease(void) {
  S32 n = 0;
  if (!H_DATABASE_bFetchS32(FCID("SWID"), &n, nullptr, nullptr)) {
    vStoreCounter(0);
  } else if (n > 0) {
    vStoreCounter(n - 1);
  }
}

// ---- Queries -------------------------------------------------------------------------------

void T_NAV_vGetWaypointStatus(S16 *ps16Shared, S16 *ps16Locked, S16 *ps16Available) {
  S16 nShared = 0, nLocked = 0, nFree = 0;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    for (const WAYPOINT &w : s_Waypoint[0]) {
      if (bIsWaypointStatus(w.u8Status)) {
        ++(w.bWpNotShared ? nLocked : nShared);
      } else if (w.u8Status == WAYPOINT_STATUS_FREE) {
        ++nFree;
      }
    }
  }
  if (ps16Shared != nullptr) *ps16Shared = nShared;
  if (ps16Locked != nullptr) *ps16Locked = nLocked;
  if (ps16Available != nullptr) *ps16Available = nFree;
}

S32 T_NAV_TWR_nGetWaypointCount(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 n = 0;
  for (const auto &space : s_Waypoint) {
    for (const WAYPOINT &w : space) {
      if (w.u8Status == WAYPOINT_STATUS_WAYPOINT || w.u8Status == WAYPOINT_STATUS_MOB) ++n;
    }
  }
  return n;
}

BOOLEAN T_NAV_bWaypointsExist(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (const auto &space : s_Waypoint) {
    for (const WAYPOINT &w : space) {
      if (bIsWaypointStatus(w.u8Status)) return TRUE;
    }
  }
  return FALSE;
}

BOOLEAN T_NAV_bWaypointsExistEX(const NAV_DATA_SPACE *pData) {
  if (pData == nullptr) return T_NAV_bWaypointsExist();
  if (pData->pWaypoint == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    if (bIsWaypointStatus(pData->pWaypoint[i].u8Status)) return TRUE;
  }
  return FALSE;
}

U16 T_NAV_nFindWaypointAtPosition(S32 x, S32 y, BOOLEAN bIncludeNonLocalWaypoints) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 u32Spaces = bIncludeNonLocalWaypoints ? NAV_DATA_SPACE_COUNT : 1;
  for (U32 space = 0; space < u32Spaces; ++space) {
    const S32 bound = std::min<S32>(s_nMaxUsedWaypointIndex[space], NAV_WAYPOINT_SLOTS);
    for (S32 slot = 0; slot < bound; ++slot) {
      const WAYPOINT &w = s_Waypoint[space][slot];
      if (w.u8Status != WAYPOINT_STATUS_FREE && !bIsGroupStatus(w.u8Status) && w.pt.x == x && w.pt.y == y) {
        return U_NAV_TWR_u16WaypointId(space, static_cast<U32>(slot));
      }
    }
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_TWR_u16FindWaypoint(const WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return u16FindOwnByHash(*pWaypoint);
}

U16 T_NAV_TWR_u16FindWaypointEX(const NAV_DATA_SPACE *pData, const WAYPOINT *pWaypoint) {
  if (pData == nullptr) return T_NAV_TWR_u16FindWaypoint(pWaypoint);
  if (pWaypoint == nullptr || pData->pWaypoint == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 u32Count = std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS);
  for (U32 i = 0; i < u32Count; ++i) {
    const WAYPOINT &w = pData->pWaypoint[i];
    if ((w.u8Status == WAYPOINT_STATUS_WAYPOINT || w.u8Status == WAYPOINT_STATUS_MOB) && bSameContent(w, *pWaypoint)) {
      return static_cast<U16>(i);
    }
  }
  return NAV_NO_ITEM;
}

U16 T_NAV_TWR_u16FindWaypointHash(U16 u16Hash) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  return s_hashIndex.u16Lowest(u16Hash, [](S32) { return true; });
}

const U16 *T_NAV_TWR_pu16GetWaypointsHash(void) { return s_WaypointHashTable; }

U16 T_NAV_TWR_u16HashWaypoint(const WAYPOINT *pWaypoint) { return pWaypoint == nullptr ? 0 : u16Crc(*pWaypoint); }

void T_NAV_vUpdateWaypointHashTableItem(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nOwnSlot(id);
  if (slot >= 0) vHashSlot(slot);
}

void T_NAV_TWR_vHashWaypoints(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  vForgetFreeSlots();
  S32 nHighest = -1;
  for (S32 slot = 0; slot < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++slot) {
    const WAYPOINT &w = s_Waypoint[0][slot];
    if (w.u8Status == WAYPOINT_STATUS_FREE || w.u8Status == GROUP_STATUS_HEADER || w.u8Status == GROUP_STATUS_BODY) {
      vClearWaypointHash(slot);
    } else {
      nHighest = slot;
      vHashSlot(slot);
    }
  }
  s_nMaxUsedWaypointIndex[0] = nHighest + 1 > 0 ? nHighest + 1 : 1;
}

WAYPOINT *T_NAV_pGetWaypointEX(const NAV_DATA_SPACE *pData, U16 id) {
  if (pData == nullptr) return T_NAV_pGetWaypoint(id);
  if (id == NAV_NO_ITEM || pData->pWaypoint == nullptr) return nullptr;
  if (id >= std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS)) return nullptr;
  return &pData->pWaypoint[id];
}

U16 T_NAV_TWR_u16GetMaxUsedWaypoint(void) {
  return s_nMaxUsedWaypointIndex[0] < 0 ? 0 : static_cast<U16>(s_nMaxUsedWaypointIndex[0]);
}

S32 T_NAV_TWR_nGetMaxUsedWaypointIndex(S32 nTable) {
  if (nTable < 0 || nTable >= static_cast<S32>(NAV_DATA_SPACE_COUNT)) return 0;
  return s_nMaxUsedWaypointIndex[nTable];
}

BOOLEAN T_NAV_bScanWaypoints(S32 *pnPosition, WAYPOINT **ppWaypoint, BOOLEAN bOnlyScanRemote) {
  if (pnPosition == nullptr || ppWaypoint == nullptr) return FALSE;
  U32 space, slot;
  if (static_cast<U32>(*pnPosition & 0xFFF) >= NAV_WAYPOINT_SLOTS) {
    space = bOnlyScanRemote ? 1 : 0;
    slot = 0;
  } else {
    space = static_cast<U32>(*pnPosition >> 12) & 3;
    slot = static_cast<U32>(*pnPosition & 0xFFF) + 1;
  }
  for (; space < NAV_DATA_SPACE_COUNT; ++space, slot = 0) {
    const S32 bound = std::min<S32>(s_nMaxUsedWaypointIndex[space], NAV_WAYPOINT_SLOTS);
    if (static_cast<S32>(slot) < bound) {
      *pnPosition = U_NAV_TWR_u16WaypointId(space, slot);
      *ppWaypoint = &s_Waypoint[space][slot];
      return TRUE;
    }
  }
  return FALSE;
}

void T_NAV_vCopyWaypoint(U32 id, WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr || id > 0xFFFF) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *p = pSlot(static_cast<U16>(id));
  if (p != nullptr) *pWaypoint = *p;
}

void T_NAV_vCopyWaypointPoint(U32 id, POINT *pPoint) {
  if (pPoint == nullptr || id > 0xFFFF) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *p = pSlot(static_cast<U16>(id));
  if (p != nullptr) *pPoint = p->pt;
}

U8 T_NAV_u8GetWaypointIcon(U32 id) {
  if (id > 0xFFFF) return 0;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *p = pSlot(static_cast<U16>(id));
  return p == nullptr ? 0 : p->u8Icon;
}

void T_NAV_vCopyWaypointName(U32 id, char *sName, U32 nLimit) {
  if (sName == nullptr || nLimit == 0) return;
  sName[0] = '\0';
  if (id > 0xFFFF) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *p = pSlot(static_cast<U16>(id));
  if (p != nullptr) vCopyName(sName, nLimit, p->sName, NAV_WAYPOINT_NAME_LEN);
}

BOOLEAN T_NAV_TWR_bIsWaypointShared(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const WAYPOINT *p = pSlot(id);
  return p != nullptr && !p->bWpNotShared;
}

void T_NAV_TWR_vEvalWP(U16 id, POSITION *pPosition, DOUBLE *pdDistanceM) {
  POINT pt{};
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    const WAYPOINT *p = pSlot(id);
    if (p == nullptr) return;
    pt = p->pt;
  }
  const POINT boat = tBoatPosition();
  POSITION posWaypoint{}, posBoat{};
  DOUBLE dCourse = 0, dNm = 0;
  if (nv_MeterToDegr(&pt, &posWaypoint) != NV_OK || nv_MeterToDegr(&boat, &posBoat) != NV_OK) return;
  if (pPosition != nullptr) *pPosition = posWaypoint;
  if (pdDistanceM != nullptr && nv_RouteAngle(&boat, &pt, &dCourse) == NV_OK &&
      nv_CalcDistance(&posBoat, &posWaypoint, dCourse, &dNm) == NV_OK) {
    *pdDistanceM = dNm * 1852.0;
  }
}

// ---- Waypoints of other units --------------------------------------------------------------

U16 T_NAV_TWR_nAddNetworkWaypoint(U16 slot, const WAYPOINT *pWaypoint, S32 nTable) {
  if (pWaypoint == nullptr || nTable < 1 || nTable > 3 || !bIsWaypointStatus(pWaypoint->u8Status)) {
    return NAV_NO_ITEM;
  }
  if (slot != NAV_NO_ITEM && slot >= NAV_WAYPOINT_SLOTS) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  WAYPOINT *table = s_Waypoint[nTable];
  if (slot != NAV_NO_ITEM && table[slot].u8Status != WAYPOINT_STATUS_FREE) {
    table[slot] = *pWaypoint;
    if (!s_bMultiWaypointAddDelete) {
      T_NAV_TWR_vScanForDuplicates();
      T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
    }
    return U_NAV_TWR_u16WaypointId(static_cast<U32>(nTable), slot);
  }
  if (slot == NAV_NO_ITEM) {
    for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      if (table[i].u8Status == WAYPOINT_STATUS_FREE) {
        slot = i;
        break;
      }
    }
    if (slot == NAV_NO_ITEM) return NAV_NO_ITEM;
  }
  table[slot] = *pWaypoint;
  vRaiseBound(static_cast<U32>(nTable), slot);
  const U16 id = U_NAV_TWR_u16WaypointId(static_cast<U32>(nTable), slot);
  vEnterNewWaypoint(id);
  return id;
}

BOOLEAN T_NAV_TWR_bDeleteNetworkWaypoint(U16 slot, S32 nTable) {
  if (slot >= NAV_WAYPOINT_SLOTS || nTable < 1 || nTable > 3) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_Waypoint[nTable][slot].u8Status != WAYPOINT_STATUS_FREE) {
    T_NAV_vProcessWaypointDeletion(U_NAV_TWR_u16WaypointId(static_cast<U32>(nTable), slot), FALSE);
  }
  return TRUE;
}

void T_NAV_TWR_vInitWaypointTable(S32 nTable) {
  if (nTable < 1 || nTable > 3) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    vClearStatus(s_Waypoint[nTable][slot]);
    // The space's marks go with its waypoints, so that a new peer's waypoints
    // start unmarked.
    const U16 id = U_NAV_TWR_u16WaypointId(static_cast<U32>(nTable), slot);
    s_bWaypointDuplicateTable[id] = FALSE;
    s_nWaypointDuplicateTable[id] = 0;
    s_bDeclutterWaypoints[id] = NAV_DECLUTTER_CLEAR;
    s_bDeclutterWaypointsLeft[id] = NAV_DECLUTTER_CLEAR;
  }
  s_nMaxUsedWaypointIndex[nTable] = 0;
}

U16 T_NAV_TWR_u16CopyLocal(U16 id) { return u16Localise(id, false); }
U16 T_NAV_TWR_u16MakeLocal(U16 id) { return u16Localise(id, true); }
