// Bulk share and lock: the marks of a multi-selection or everything change
// share state at once with single notices to the linked unit switched off;
// the linked unit then learns the result from one change list per table.
#include <algorithm>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway_nav.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_meshlane.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_infobox.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"
#include "view/t_view.h"

// Mode of the running share or lock of marks, 0 while none runs. vBuildList picks the slots whose
// flag equals it, so it must keep its value until both change lists are built.
U8 s_BulkShareMode = 0;
U8 s_u8WptBulkFlag[NAV_WAYPOINT_SLOTS];
U8 s_u8RtBulkFlag[NAV_ROUTE_SLOTS];
// Per slot, the id or index of the item that the slot's new copy replaced, or NAV_NO_ITEM when it
// replaced nothing. u8Entry receives it as the replaced item.
U16 s_u16WptDeleteFlag[NAV_WAYPOINT_SLOTS];
U16 s_u16RtDeleteFlag[NAV_ROUTE_SLOTS];

namespace {
constexpr S32 OUT_OF_ROOM_NOTE_SECONDS = 5;
constexpr U32 OUT_OF_ROOM_PAUSE_MS = 3000;
constexpr U32 MEMBER_PAUSE_MS = 3;
constexpr U8 CHANGE_NONE = 0;

void vSleep(U32 u32Ms) { L_CLOCK_Sleep(static_cast<S32>(u32Ms)); }

// A route counts as live only with at least one point and a date; a null pointer gives false, so
// callers may pass the table lookup straight in.
bool bDatedRoute(const ROUTE *r) { return r != nullptr && r->nCount > 0 && r->u32DateTime != 0; }
bool bSavedOrMob(const WAYPOINT *w) {
  return w != nullptr && (w->u8Status == WAYPOINT_STATUS_WAYPOINT || w->u8Status == WAYPOINT_STATUS_MOB);
}
bool bSharedRoute(U16 index) {
  const ROUTE *r = T_NAV_pGetRoute(index);
  return bDatedRoute(r) && r->bRtNotShared == 0;
}
bool bSharedWaypoint(U16 id) {
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
  return bSavedOrMob(w) && w->bWpNotShared == 0;
}

// The list entry of a slot the running operation filled: a share lists a live
// shared item; a lock lists a live locked copy whose shared original is gone
// (the linked unit keeps one still linked elsewhere).
U8 u8Entry(U8 mode, bool bLive, bool bShared, U16 replaced, bool (*pbStillShared)(U16)) {
  // For example, slot 7 holds a locked copy that replaced item 3. While item 3 is live and shared
  // the entry stays CHANGE_NONE; once it is gone or locked, slot 7 is listed as a lock.
  if (!bLive) return CHANGE_NONE;
  if (mode == GROUP_MGR_BULK_SHARE) return bShared ? GROUP_MGR_BULK_SHARE : CHANGE_NONE;
  if (bShared || replaced == NAV_NO_ITEM || pbStillShared(replaced)) return CHANGE_NONE;
  return GROUP_MGR_BULK_LOCK;
}

// A change list in the allocator's memory, one byte a slot; none when empty.
U8 *pList(const std::vector<U8> &v) {
  if (v.empty()) return nullptr;
  auto *p = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(v.size())));
  std::copy(v.begin(), v.end(), p);
  return p;
}

// The entry of a slot changed by the running share or lock of marks; each
// entry counts one offline change.
template <class Entry>
std::vector<U8> vBuildList(const U8 *pFlags, U32 u32Slots, Entry &&entry) {
  // The list ends at the last flagged slot: flags at slots 2 and 5 give a length of 6, with
  // CHANGE_NONE at 0, 1, 3 and 4. With no flagged slot the list is empty, and vHandOver sends
  // nothing for that table.
  U32 len = 0;
  for (U32 i = 0; i < u32Slots; ++i)
    if (pFlags[i] == s_BulkShareMode) len = i + 1;
  std::vector<U8> v(len, CHANGE_NONE);
  for (U32 i = 0; i < len; ++i) {
    if (pFlags[i] != s_BulkShareMode) continue;
    v[i] = entry(i);
    if (v[i] != CHANGE_NONE) U_MESHLANE_vIncOfflineOperation();
  }
  return v;
}

// Hands what was built to the gateway link, which owns the lists from then on.
void vHandOver(const std::vector<U8> &rt, const std::vector<U8> &wpt) {
  // Emptiness is judged by length, not by content, so a list holding nothing but CHANGE_NONE is
  // still sent. Two lists go in one call; a single one uses the call for its own table.
  if (!rt.empty() && !wpt.empty()) {
    BOOLEAN *pRt = pList(rt);
    BOOLEAN *pWpt = pList(wpt);
    T_GATEWAY_NAV_vStartBulkShare(static_cast<U16>(rt.size()), pRt, static_cast<U16>(wpt.size()), pWpt);
  } else if (!wpt.empty()) {
    T_GATEWAY_NAV_vStartBulkWayptShare(static_cast<U16>(wpt.size()), pList(wpt));
  } else if (!rt.empty()) {
    T_GATEWAY_NAV_vStartBulkRouteShare(static_cast<U16>(rt.size()), pList(rt));
  }
}

// vMarks calls this after its lock is released, so the long pause does not keep other tasks
// waiting for RES_NAV_DATA.
void vOutOfRoom(void) {
  T_NAV_vSetNavUINoteWithTimeout(&NAVGRP_Out_Of_Waypoint_Route_Memory, nullptr, OUT_OF_ROOM_NOTE_SECONDS, FALSE);
  T_VIEW_vRequestExpeditedViewUpdate();
  // The gateway link task needs the time to take its share of the work.
  if (T_GATEWAY_NAV_bIsParticipating()) s_pfnGroupMgrPause(OUT_OF_ROOM_PAUSE_MS);
}

// Converts the marked items, then collects, returns the window to the root list and sends the
// changes, all in one hold of RES_NAV_DATA. The busy state starts before the lock is taken and
// stops after it is released.
void vMarks(U8 u8Mode) {
  const BOOLEAN bDest = u8Mode == GROUP_MGR_BULK_LOCK ? TRUE : FALSE;
  T_NAV_GROUP_vStartBusyUnlocked();
  bool bOutOfRoom = false;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    // The flags are wiped before the mode is set; a flag left by an earlier run in the same mode
    // would otherwise put an unchanged slot on the new list.
    std::fill(std::begin(s_u8WptBulkFlag), std::end(s_u8WptBulkFlag), 0);
    std::fill(std::begin(s_u8RtBulkFlag), std::end(s_u8RtBulkFlag), 0);
    std::fill(std::begin(s_u16WptDeleteFlag), std::end(s_u16WptDeleteFlag), NAV_NO_ITEM);
    std::fill(std::begin(s_u16RtDeleteFlag), std::end(s_u16RtDeleteFlag), NAV_NO_ITEM);
    s_BulkShareMode = u8Mode;
    U_MESHLANE_bEnableSingleSend(FALSE);
    for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
      const U16 id = s_u16SelectedIDs[i], dir = s_u16SelectedIDParents[i];
      if (id == NAV_NO_ITEM || dir == NAV_NO_ITEM) continue;
      // A result of -1 means that there is no room left. The loop stops there, but items converted
      // before it stay converted and are still reported by T_NAV_GROUP_bStopBulkMode below.
      if (T_NAV_GROUP_s32HandleShareLockSelectedItem(id, dir, bDest) == -1) {
        bOutOfRoom = true;
        break;
      }
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_InputState = STATE_ITEM_LIST;
    T_NAV_GROUP_bEnterDirectory(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NO_ITEM);
    // The marks are cleared after the loop has read them, so the next selection starts empty.
    std::fill(std::begin(s_u16SelectedIDs), std::end(s_u16SelectedIDs), NAV_NO_ITEM);
    std::fill(std::begin(s_u16SelectedIDParents), std::end(s_u16SelectedIDParents), NAV_NO_ITEM);
    std::fill(std::begin(s_u16SelectedIDGrandparents), std::end(s_u16SelectedIDGrandparents), NAV_NO_ITEM);
    s_u16SelectedCount = 0;
    T_NAV_GROUP_bStopBulkMode();
  }
  T_NAV_vStopBusy();
  if (bOutOfRoom) vOutOfRoom();
}

// Works without the per-slot flags: after the conversion a share builds its lists from the tables
// themselves, and a lock sends one delete-all request in place of a list.
void vEverything(CHANGE_ITEM_MODE eMode) {
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  U_MESHLANE_bEnableSingleSend(FALSE);
  T_NAV_GROUP_vStartBusyUnlocked();
  T_NAV_TWR_bDisableShareLockSeperator(TRUE);
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  const S32 s32Result = T_NAV_GROUP_s32ChangeAllItemShareOrHide(root, eMode);
  T_NAV_vStopBusy();
  // Undone before the result is looked at, so the setting is restored when the conversion ran out
  // of room as well.
  T_NAV_TWR_bDisableShareLockSeperator(FALSE);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  if (s32Result == -1) vOutOfRoom();
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  U_MESHLANE_bEnableSingleSend(TRUE);
  if (eMode == CHANGE_ITEM_TO_SHARE) {
    std::vector<U8> rt(T_NAV_TWR_u16GetMaxUsedRoute(), CHANGE_NONE);
    for (U16 i = 0; i < rt.size(); ++i) {
      if (!bDatedRoute(T_NAV_pGetRoute(i))) continue;
      // Counts every dated route, shared or not, whereas vBuildList counts only slots that get an
      // entry. The waypoint loop below does the same.
      U_MESHLANE_vIncOfflineOperation();
      if (bSharedRoute(i)) rt[i] = GROUP_MGR_BULK_SHARE;
    }
    std::vector<U8> wpt(std::min<U32>(T_NAV_TWR_u16GetMaxUsedWaypoint(), NAV_WAYPOINT_SLOTS), CHANGE_NONE);
    for (U16 i = 0; i < wpt.size(); ++i) {
      if (!bSavedOrMob(T_NAV_GROUP_pWaypoint(i))) continue;
      U_MESHLANE_vIncOfflineOperation();
      if (bSharedWaypoint(i)) wpt[i] = GROUP_MGR_BULK_SHARE;
    }
    // Both lists go together, as the gateway link expects of a whole share.
    T_GATEWAY_NAV_vStartBulkShare(static_cast<U16>(rt.size()), pList(rt),
                                  static_cast<U16>(wpt.size()), pList(wpt));
  } else {
    T_GATEWAY_NAV_vStartBulkDeleteAll();
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  T_NAV_GROUP_vSwitchToBrowseMode();
  s_InputState = STATE_ITEM_LIST;
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
}
}  // namespace

// Both pauses of this code go through this pointer, so another function with the same signature
// can take the place of the sleep.
void (*s_pfnGroupMgrPause)(U32 u32Milliseconds) = vSleep;

// Returns -1 only when an item could not be converted for lack of room, leaving the remaining
// members untouched. An unknown group or mode changes nothing and returns 1, like success.
S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 indexGroup, CHANGE_ITEM_MODE changeMode) {
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(indexGroup);
  if (h == nullptr || (changeMode != CHANGE_ITEM_TO_SHARE && changeMode != CHANGE_ITEM_TO_LOCK)) return 1;
  // The members first: each conversion relinks the chain being walked.
  std::vector<U16> members;
  GROUP_MGR_VISITED bodies;
  T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
    if (link != NAV_ROOT_SEPARATOR_ID) members.push_back(link);
    return true;
  });
  const BOOLEAN bDest = changeMode == CHANGE_ITEM_TO_LOCK ? TRUE : FALSE;
  for (U16 id : members) {
    const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
    if (kind == GMK_NONE) continue;
    const WAYPOINT *w = kind == GMK_WAYPOINT ? T_NAV_GROUP_pWaypoint(id) : nullptr;
    // A man-overboard mark is not converted: the bad-key click sounds and the walk goes on with
    // the next member.
    if (w != nullptr && w->u8Status == WAYPOINT_STATUS_MOB) {
      L_SEMA_Signal(SEMA_KEYCLICK_BAD);
      continue;
    }
    // The pause comes before each conversion, so 1,000 members spend about 3 seconds here in
    // addition to the work itself.
    s_pfnGroupMgrPause(MEMBER_PAUSE_MS);
    if (T_NAV_GROUP_s32HandleShareLockSelectedItem(id, indexGroup, bDest) == -1) return -1;
    // The autopilot track is fetched again after the conversion and saved from its current record.
    if (kind == GMK_WAKELINE) {
      const U16 index = T_NAV_GROUP_u16Index(id);
      if (const WAKELINE *k = T_NAV_pGetWakeline(index); k != nullptr) T_NAV_NVRAM_vSaveWakeline(k, index, FALSE);
    }
  }
  return 1;
}

// Ends a run begun by vMarks: single notices come back on, the flags become two lists, and the
// lists are handed over. The mode is cleared last because vBuildList compares each flag with it.
BOOLEAN T_NAV_GROUP_bStopBulkMode(void) {
  U_MESHLANE_bEnableSingleSend(TRUE);
  const U8 mode = s_BulkShareMode;
  const std::vector<U8> rt = vBuildList(s_u8RtBulkFlag, NAV_ROUTE_SLOTS, [&](U32 i) {
    const ROUTE *r = T_NAV_pGetRoute(static_cast<U16>(i));
    return u8Entry(mode, bDatedRoute(r), bDatedRoute(r) && r->bRtNotShared == 0, s_u16RtDeleteFlag[i], bSharedRoute);
  });
  const std::vector<U8> wpt = vBuildList(s_u8WptBulkFlag, NAV_WAYPOINT_SLOTS, [&](U32 i) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(static_cast<U16>(i));
    return u8Entry(mode, bSavedOrMob(w), bSavedOrMob(w) && w->bWpNotShared == 0, s_u16WptDeleteFlag[i],
                   bSharedWaypoint);
  });
  U_MESHLANE_u16SendStorageUpdate();
  T_NAV_TWR_vHashWaypoints();
  vHandOver(rt, wpt);
  s_BulkShareMode = 0;
  return TRUE;
}

void T_NAV_GROUP_vShareSelectedItems(U32 /*u32Unused*/) { vMarks(GROUP_MGR_BULK_SHARE); }
void T_NAV_GROUP_vNoShareSelectedItems(U32 /*u32Unused*/) { vMarks(GROUP_MGR_BULK_LOCK); }
void T_NAV_GROUP_vSelectAllAndShare(U32 /*u32Unused*/) { vEverything(CHANGE_ITEM_TO_SHARE); }
void T_NAV_GROUP_vSelectAllAndLock(U32 /*u32Unused*/) { vEverything(CHANGE_ITEM_TO_LOCK); }

void T_NAV_GROUP_vSelectMultipleAndShare(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_SHARE, T_NAV_GROUP_vShareSelectedItems);
}
void T_NAV_GROUP_vSelectMultipleAndLock(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_LOCK, T_NAV_GROUP_vNoShareSelectedItems);
}
