// Showing and hiding navigation items, and the table of own waypoints that
// lie in a visible group. A hidden group hides whatever is reached only
// through it; the chart overlays read one table entry per waypoint instead of
// walking the tree, and the navigation task rebuilds the table on its
// hide-status tick after a change.
#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <memory>
#include <vector>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"

namespace {

// Read by the view task without the lock: each entry is either the old or
// the new answer while a rebuild is written over it.
std::array<std::atomic<bool>, NAV_WAYPOINT_SLOTS> s_bWaypointInVisibleGroup{};

// One rebuild's marks: visited group and body slots, and the answer.
struct VISIBLE_SCAN {
  GROUP_MGR_VISITED groups, bodies;
  std::bitset<NAV_WAYPOINT_SLOTS> visible;
};
VISIBLE_SCAN *s_pScan = nullptr;

void vSetVisible(U16 u16Waypoint) {
  if (T_NAV_GROUP_eKind(u16Waypoint) != GMK_WAYPOINT || T_NAV_TWR_bIsLocalWaypoint(u16Waypoint) == FALSE) return;
  s_pScan->visible.set(u16Waypoint & 0x0FFF);
}

// Hides or shows one item of any kind; the members of a group keep their own bits.
void vHideOrShow(U16 id, bool bHide) {
  const U8 u8Hide = bHide ? 1 : 0;
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_TWR_bIsLocalWaypoint(id) ? T_NAV_GROUP_pWaypoint(id) : nullptr;
      if (w == nullptr) return;
      WAYPOINT copy = *w;
      copy.bHide = u8Hide;
      if (copy.bWpNotShared == 0) U_MESHLANE_u16SendWayPointEdit(id, &copy);
      T_NAV_vSaveWaypoint(id, &copy, FALSE, FALSE);
      return;
    }
    case GMK_GROUP: {
      const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id);
      if (h == nullptr) return;
      GROUP_HEADER copy = *h;
      copy.bHide = u8Hide;
      T_NAV_GROUP_DATA_bModifyGroup(id, &copy);
      return;
    }
    case GMK_ROUTE: {
      const U16 index = T_NAV_GROUP_u16Index(id);
      const ROUTE *r = T_NAV_pGetRoute(index);
      if (r == nullptr) return;
      T_NAV_bStoreOldRoute(index);
      ROUTE copy = *r;
      copy.bHide = u8Hide;
      T_NAV_bSaveRoute(index, &copy, FALSE);
      return;
    }
    case GMK_TRACK: {
      const U16 index = T_NAV_GROUP_u16Index(id);
      if (T_NAV_pGetTrackHeader(index) != nullptr && (T_NAV_bGetTrackVisibility(index) != FALSE) == bHide)
        T_NAV_vSetTrackVisibility(index, bHide ? FALSE : TRUE);
      return;
    }
    case GMK_WAKELINE: {
      const U16 index = T_NAV_GROUP_u16Index(id);
      if (T_NAV_pGetWakelineHeader(index) != nullptr && (T_NAV_bGetWakelineVisibility(index) != FALSE) == bHide)
        T_NAV_vSetWakelineVisibility(index, bHide ? FALSE : TRUE);
      return;
    }
    default:
      return;
  }
}

void vMarked(bool bHide) {
  T_NAV_GROUP_vStartBusyUnlocked();
  U_MESHLANE_bEnableSingleSend(FALSE);
  for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
    if (s_u16SelectedIDs[i] == NAV_NO_ITEM || s_u16SelectedIDParents[i] == NAV_NO_ITEM) continue;
    vHideOrShow(s_u16SelectedIDs[i], bHide);
  }
  T_NAV_GROUP_vReturnToBrowseState();
  U_MESHLANE_bEnableSingleSend(TRUE);
  T_NAV_vStopBusy();
  T_NAV_vActivateUpdateHideStatus();
}

// Only the root's direct members: a hidden group hides its own through the table.
void vEverything(bool bHide) {
  U_MESHLANE_bEnableSingleSend(FALSE);
  T_NAV_GROUP_vStartBusyUnlocked();
  const GROUP_HEADER *root = T_NAV_GROUP_pHeader(T_NAV_GROUP_DATA_nGetRootGroup());
  if (root != nullptr) {
    std::vector<U16> members;
    GROUP_MGR_VISITED bodies;
    T_NAV_GROUP_vForEachLink(root, bodies, [&](U16 link) {
      members.push_back(link);
      return true;
    });
    for (U16 id : members) {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
      if (w != nullptr && w->u8Status == WAYPOINT_STATUS_MOB) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        continue;
      }
      vHideOrShow(id, bHide);
      if (T_NAV_GROUP_eKind(id) == GMK_WAKELINE) {
        const U16 index = T_NAV_GROUP_u16Index(id);
        if (const WAKELINE *k = T_NAV_pGetWakeline(index); k != nullptr) T_NAV_NVRAM_vSaveWakeline(k, index, FALSE);
      }
    }
  }
  T_NAV_vStopBusy();
  U_MESHLANE_bEnableSingleSend(TRUE);
  T_NAV_GROUP_vSwitchToBrowseMode();
  T_NAV_vActivateUpdateHideStatus();
}

}  // namespace

// The busy notice needs the view task, which draws under the lock: one
// level of it is let go while the notice goes up.
void T_NAV_GROUP_vStartBusyUnlocked(void) {
  const bool bHeld = L_MUTEX_GetOwnerTaskID(RES_NAV_DATA) == L_TASK_GetID(0);
  if (bHeld) L_MUTEX_Unlock(RES_NAV_DATA);
  T_NAV_vStartBusy();
  if (bHeld) L_MUTEX_LockWait(RES_NAV_DATA);
}

void T_NAV_GROUP_vHideOneItem(U16 u16Id) {
  if (u16Id == NAV_NO_ITEM) return;
  vHideOrShow(u16Id, true);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vShowOneItem(U16 u16Id) {
  if (u16Id == NAV_NO_ITEM) return;
  vHideOrShow(u16Id, false);
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vHideSelectedItems(U32 /*u32Unused*/) { vMarked(true); }
void T_NAV_GROUP_vShowSelectedItems(U32 /*u32Unused*/) { vMarked(false); }
void T_NAV_GROUP_vSelectAllAndHide(U32 /*u32Unused*/) { vEverything(true); }
void T_NAV_GROUP_vSelectAllAndShow(U32 /*u32Unused*/) { vEverything(false); }

// ---- The table ---------------------------------------------------------------------------------

void T_NAV_GROUP_vCheckWPVisible(U16 u16GroupId) {
  if (s_pScan == nullptr) return;
  // A worklist, not recursion: the tree may be deep, and the group marks end a cycle.
  std::vector<U16> todo{u16GroupId};
  while (!todo.empty()) {
    const U16 g = todo.back();
    todo.pop_back();
    s_pScan->groups.bFirst(g);
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g);
    if (h == nullptr || h->bHide) continue;
    T_NAV_GROUP_vForEachLink(h, s_pScan->bodies, [&](U16 link) {
      switch (T_NAV_GROUP_eKind(link)) {
        case GMK_WAYPOINT: {
          const WAYPOINT *w = T_NAV_GROUP_pWaypoint(link);
          if (w != nullptr && !w->bHide) vSetVisible(link);
          break;
        }
        case GMK_GROUP:
          // Marked when queued, so that a group linked twice is walked once.
          if (s_pScan->groups.bFirst(link)) todo.push_back(link);
          break;
        case GMK_ROUTE: {
          const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(link));
          if (r == nullptr || r->bHide) break;
          for (U32 p = 0; p < std::min<U32>(r->nCount, NAV_ROUTE_POINTS); ++p) vSetVisible(r->anWaypoint[p]);
          break;
        }
        default:
          break;
      }
      return true;
    });
  }
}

void T_NAV_GROUP_vRebuildVisibleTable(void) {
  auto scan = std::make_unique<VISIBLE_SCAN>();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    s_pScan = scan.get();
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    if (root != NAV_NO_ITEM) T_NAV_GROUP_vCheckWPVisible(root);
    s_pScan = nullptr;
  }
  for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) s_bWaypointInVisibleGroup[i].store(scan->visible.test(i), std::memory_order_relaxed);
}

BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 u32Index) {
  if (u32Index >= NAV_WAYPOINT_SLOTS) return FALSE;
  return s_bWaypointInVisibleGroup[u32Index].load(std::memory_order_relaxed) ? TRUE : FALSE;
}

void T_NAV_GROUP_vMarkWaypointVisible(U32 u32Index) {
  if (u32Index < NAV_WAYPOINT_SLOTS) s_bWaypointInVisibleGroup[u32Index].store(true, std::memory_order_relaxed);
}

// The store's and the engine's calls into the visibility table.
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) { T_NAV_GROUP_vRebuildVisibleTable(); }
void T_NAV_GROUP_vSetWaypointVisible(U32 u32Slot) { T_NAV_GROUP_vMarkWaypointVisible(u32Slot); }
