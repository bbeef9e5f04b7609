// Group slots in the own waypoint table: reading, writing and freeing them,
// and the allocator that places shared group slots from slot 0 upward and
// locked ones from slot 2999 downward with the share/lock separator between
// them. The tree that the slots form is the group data's (navgroup).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_twr_private.h"

using namespace twr;

namespace {

constexpr S32 SEPARATOR_SLOT = NAV_WAYPOINT_SLOTS - 1;  // 2999, the root's locked chain
constexpr U32 NOTE_SECONDS = 2;

// The slot a group id names (0xCFFF: slot 2999), or -1.
S32 nGroupIdSlot(U16 id) {
  if (id == NAV_ROOT_SEPARATOR_ID) return SEPARATOR_SLOT;
  if ((id & 0xC000) != 0xC000 || (id & 0x3000) != 0 || (id & 0xFFF) >= NAV_WAYPOINT_SLOTS) return -1;
  return id & 0xFFF;
}

bool bFree(S32 slot) { return s_Waypoint[0][slot].u8Status == WAYPOINT_STATUS_FREE; }

GROUP_SLOT *pAsGroup(WAYPOINT *p) {
  if (p == nullptr || !bIsGroupStatus(p->u8Status)) return nullptr;
  return reinterpret_cast<GROUP_SLOT *>(p);
}

// The slot of a space's waypoint array that a group id names, or null.
WAYPOINT *pSpaceSlot(NAV_DATA_SPACE *pData, U16 id) {
  const S32 slot = nGroupIdSlot(id);
  if (slot < 0 || pData->pWaypoint == nullptr ||
      static_cast<U32>(slot) >= std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS)) {
    return nullptr;
  }
  return &pData->pWaypoint[slot];
}

// A note on the manager's line; the text is kept by pointer, so it lives here.
void vNote(const char *pcReason) {
  static char s_acNote[64];
  std::snprintf(s_acNote, sizeof s_acNote, "Set Group Slot ERR: %s", pcReason);
  log_me("%s", s_acNote);
  T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, NOTE_SECONDS);
}

bool bGroupRecord(const GROUP_SLOT &g) {
  return g.tHeader.u8Status == GROUP_STATUS_HEADER || g.tHeader.u8Status == GROUP_STATUS_BODY;
}

// The first free slot that the rule-on scan stops at, or -1: the shared side
// from 0 upward, the locked side from 2999 downward, never the separator.
S32 nScanTowardsSeparator(bool bLocked) {
  const S32 sep = s_nSeperateWaypointIndex;
  if (bLocked) {
    for (S32 i = SEPARATOR_SLOT; i >= 0 && i >= sep; --i) {
      if (bFree(i)) return i == sep ? -1 : i;
    }
    return -1;
  }
  for (S32 i = 0; i < static_cast<S32>(NAV_WAYPOINT_SLOTS) && i <= sep; ++i) {
    if (bFree(i)) return i == sep ? -1 : i;
  }
  return -1;
}

// With the separator rule off: slot 0 (the root) and 2999 (its locked chain)
// are never given out.
S32 nScanWithoutSeparator(bool bLocked) {
  S32 found = -1;
  if (bLocked) {
    for (S32 i = SEPARATOR_SLOT; i >= 0 && found < 0; --i) {
      if (bFree(i)) found = i;
    }
  } else {
    for (S32 i = 0; i < static_cast<S32>(NAV_WAYPOINT_SLOTS) && found < 0; ++i) {
      if (bFree(i)) found = i;
    }
  }
  return found >= 1 && found <= SEPARATOR_SLOT - 1 ? found : -1;
}

// Step 1 of the allocator: compacts when the separator touches a side; false
// when there is still no room between the sides.
bool bSeparatorLeavesRoom(void) {
  if (s_nSeperateWaypointIndex == s_nMaxShareWaypointIndex || s_nSeperateWaypointIndex == s_nMinLockWaypointIndex) {
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
  }
  const S32 sep = s_nSeperateWaypointIndex;
  return !(sep != 0 && s_nMinLockWaypointIndex != 0 &&
           (sep == s_nMaxShareWaypointIndex || sep == s_nMinLockWaypointIndex));
}

}  // namespace

// ---- Access ------------------------------------------------------------------------------

GROUP_SLOT *T_NAV_pGetGroupSlot(U16 id) {
  const S32 slot = nGroupIdSlot(id);
  return slot < 0 ? nullptr : pAsGroup(&s_Waypoint[0][slot]);
}

GROUP_SLOT *T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE *pData, U16 id) {
  if (pData == nullptr) return T_NAV_pGetGroupSlot(id);
  return pAsGroup(pSpaceSlot(pData, id));
}

GROUP_SLOT *T_NAV_pGetGroupSlotFromMMC(U16 id) {
  if (s_pWaypoint_MMC == nullptr) return nullptr;
  // The import's separator body lies at the highest used mark of the import table.
  const S32 slot = id == NAV_ROOT_SEPARATOR_ID ? s_nMaxUsedWaypointIndex_MMC : nGroupIdSlot(id);
  if (slot < 0 || slot >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) return nullptr;
  return pAsGroup(&s_pWaypoint_MMC[slot]);
}

BOOLEAN T_NAV_bSetGroupSlot(U16 id, const GROUP_SLOT *pSlot) {
  if (pSlot == nullptr) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nGroupIdSlot(id);
  if (slot < 0) {
    vNote("SLOT INDEX INVALID !!!");
    return FALSE;
  }
  if (!bGroupRecord(*pSlot)) return FALSE;
  // A body must not lead back to itself (the separator body is slot 2999 too).
  const S32 next = nGroupIdSlot(pSlot->tBody.u16NextIndex);
  if (next == slot) {
    vNote("SLOT LINK ITSELF !!!");
    return FALSE;
  }
  std::memcpy(&s_Waypoint[0][slot], pSlot, sizeof(WAYPOINT));
  vClearWaypointHash(slot);
  T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[0][slot], static_cast<U16>(slot), FALSE);
  return TRUE;
}

BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE *pData, U16 id, const GROUP_SLOT *pSlot) {
  if (pData == nullptr) return T_NAV_bSetGroupSlot(id, pSlot);
  if (pSlot == nullptr || !bGroupRecord(*pSlot)) return FALSE;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  WAYPOINT *p = pSpaceSlot(pData, id);
  if (p == nullptr || nGroupIdSlot(pSlot->tBody.u16NextIndex) == nGroupIdSlot(id)) return FALSE;
  std::memcpy(p, pSlot, sizeof(WAYPOINT));
  return TRUE;
}

void T_NAV_vFreeGroupSlot(U16 id) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = nGroupIdSlot(id);
  if (slot < 0 || !bIsGroupStatus(s_Waypoint[0][slot].u8Status)) return;
  std::memset(&s_Waypoint[0][slot], 0, sizeof(WAYPOINT));
  vClearWaypointHash(slot);
  vForgetFreeSlots();
  if (s_nMaxUsedWaypointIndex[0] == slot + 1) s_nMaxUsedWaypointIndex[0] = slot;
  T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), FALSE);
}

void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE *pData, U16 id) {
  if (pData == nullptr) {
    T_NAV_vFreeGroupSlot(id);
    return;
  }
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (WAYPOINT *p = pSpaceSlot(pData, id)) std::memset(p, 0, sizeof(WAYPOINT));
}

S32 T_NAV_TWR_nGetGroupTotalCount(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 n = 0;
  for (const WAYPOINT &w : s_Waypoint[0]) {
    if (w.u8Status == GROUP_STATUS_HEADER || w.u8Status == GROUP_STATUS_BODY) ++n;
  }
  return n;
}

S32 T_NAV_TWR_nGetGroupVisibleCount(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  S32 n = 0;
  for (const WAYPOINT &w : s_Waypoint[0]) {
    if (w.u8Status == GROUP_STATUS_HEADER) ++n;
  }
  return n;
}

// ---- The allocator -------------------------------------------------------------------------

U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const bool bLocked = bNotShared != FALSE;
  S32 slot;
  if (!s_bDisableShareLockSeperator) {
    if (!bSeparatorLeavesRoom()) return NAV_NO_ITEM;
    slot = nScanTowardsSeparator(bLocked);
  } else {
    slot = nScanWithoutSeparator(bLocked);
  }
  if (slot < 0) return NAV_NO_ITEM;
  WAYPOINT &w = s_Waypoint[0][slot];
  std::memset(&w, 0, sizeof w);
  vClearWaypointHash(slot);
  w.u8Status = GROUP_STATUS_OLD;  // reserved until the caller writes the group record
  if (bLocked) {
    if (s_nMinLockWaypointIndex <= 0 || s_nMinLockWaypointIndex > slot) s_nMinLockWaypointIndex = slot;
  } else {
    if (s_nMaxUsedWaypointIndex[0] < slot + 1) s_nMaxUsedWaypointIndex[0] = slot + 1;
    s_nMaxShareWaypointIndex = std::max(s_nMaxShareWaypointIndex, slot);
  }
  if (!s_bDisableShareLockSeperator) {
    s_nSeperateWaypointIndex = s_nSeperateWaypointIndex == 0 || s_nMinLockWaypointIndex == 0
                                   ? s_nMaxShareWaypointIndex
                                   : (s_nMinLockWaypointIndex + s_nMaxShareWaypointIndex) / 2;
  }
  return U_NAV_TWR_u16GroupId(static_cast<U32>(slot));
}

U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared) {
  if (pData == nullptr) return T_NAV_nAllocGroupSlot(bNotShared);
  if (pData->pWaypoint == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const U32 u32Count = std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS);
  for (U32 i = 0; i < u32Count; ++i) {
    WAYPOINT &w = pData->pWaypoint[i];
    if (w.u8Status != WAYPOINT_STATUS_FREE) continue;
    std::memset(&w, 0, sizeof w);
    w.u8Status = GROUP_STATUS_OLD;
    return U_NAV_TWR_u16GroupId(i);
  }
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
  return NAV_NO_ITEM;
}

BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bWpNotShared) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_bDisableShareLockSeperator) {
    const S32 first = bWpNotShared ? 1 : 0;
    for (S32 i = first; i <= first + static_cast<S32>(NAV_WAYPOINT_SLOTS) - 3; ++i) {
      if (bFree(i)) return TRUE;
    }
    return FALSE;
  }
  // The six slots beside the separator stay free for man-overboard waypoints.
  const S32 sep = s_nSeperateWaypointIndex;
  if (bWpNotShared) {
    for (S32 i = SEPARATOR_SLOT - 1; i > sep + NAV_SEPARATOR_RESERVE && i >= 0; --i) {
      if (bFree(i)) return TRUE;
    }
    return FALSE;
  }
  for (S32 i = 0; i < sep - NAV_SEPARATOR_RESERVE && i < SEPARATOR_SLOT - 1; ++i) {
    if (bFree(i)) return TRUE;
  }
  return FALSE;
}

BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (s_bDisableShareLockSeperator) return nScanWithoutSeparator(bNotShared != FALSE) >= 0 ? TRUE : FALSE;
  if (!bSeparatorLeavesRoom()) return FALSE;
  return nScanTowardsSeparator(bNotShared != FALSE) >= 0 ? TRUE : FALSE;
}

// ---- Group slots of the card-import space --------------------------------------------------

U16 T_NAV_nReplaceRootGroup(WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr || s_pWaypoint_MMC == nullptr) return NAV_NO_ITEM;
  if (pWaypoint->u8Status != GROUP_STATUS_HEADER && pWaypoint->u8Status != GROUP_STATUS_BODY) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  s_pWaypoint_MMC[0] = *pWaypoint;
  s_nMaxUsedWaypointIndex_MMC = std::max<S32>(s_nMaxUsedWaypointIndex_MMC, 1);
  return 0;
}

U16 T_NAV_u16ReplaceRootGroup(WAYPOINT *pWaypoint) { return T_NAV_nReplaceRootGroup(pWaypoint); }

U16 T_NAV_nAddGroupFromMMC(WAYPOINT *pWaypoint, BOOLEAN /*bUnused*/) {
  if (pWaypoint == nullptr || s_pWaypoint_MMC == nullptr) return NAV_NO_ITEM;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  const S32 slot = s_nMaxUsedWaypointIndex_MMC;
  if (slot < 0 || slot >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) return NAV_NO_ITEM;
  s_pWaypoint_MMC[slot] = *pWaypoint;
  return static_cast<U16>(slot);
}

U16 T_NAV_u16GroupAddFromMMC(WAYPOINT *pWaypoint, BOOLEAN bUnused) {
  return T_NAV_nAddGroupFromMMC(pWaypoint, bUnused);
}
