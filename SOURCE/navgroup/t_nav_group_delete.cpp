// Deleting from the manager: one instance (the row's link in the shown
// directory), every instance of an item in the tree, the yes/no questions
// that guard them, and the default group kept reachable when groups go. The
// item records themselves go with the group garbage collection once nothing
// links them.
#include <algorithm>
#include <bitset>
#include <cstdio>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"

// The navigation engine's test of the autopilot track it follows (by slot);
// its header is the engine's own.
BOOLEAN T_NAV_KORVEL_bIsWakelineUnderNavigation(U32 u32Index);

U32 s_GroupEditUndoList[GROUP_MGR_UNDO_MAX];
U32 s_u32GroupEditUndoListCount = 0;
U16 s_u16PendingDeleteItem = NAV_NO_ITEM;
U16 s_u16PendingDeleteDirectory = NAV_NO_ITEM;

namespace {

constexpr U32 LINKS_PER_BODY = sizeof(GROUP_BODY::u16Item) / sizeof(U16);

void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

U16 u16Root(void) { return T_NAV_GROUP_DATA_nGetRootGroup(); }
void vCollect(void) { T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(u16Root()); }
void vReenter(void) { T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, NAV_NO_ITEM); }

// The row a question is about, remembered with the directory it was shown in:
// the list may be rebuilt while the question is up.
bool bRemember(GROUP_MGR_KIND eKind) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) != eKind) return false;
  s_u16PendingDeleteItem = id;
  s_u16PendingDeleteDirectory = s_u16CurrentGroupID;
  return true;
}

// A question whose "Yes" runs under the navigation data lock.
void vAskLocked(NAV_CONF_TEXT pText, void (*pfnYes)(void)) {
  s_FuncPtr_NavConf_Yes = pfnYes;
  s_FuncPtr_NavConf_No = nullptr;
  T_NAV_CONF_vSetup(pText, T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
}

// A waypoint of the route being navigated may not go.
bool bWaypointNavigated(U16 id) {
  const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
  if (pCurrent == nullptr || T_NAV_bWaypointUsedInRoute(id, pCurrent) == FALSE) return false;
  T_NAV_vSetNavUIError(&NAVGRP_Waypoint_Used_In_Route);
  vClick(false);
  return true;
}

bool bRouteInUse(U16 id) {
  if (T_NAV_bIsRouteActive(T_NAV_GROUP_u16Index(id)) == FALSE) return false;
  T_NAV_vSetNavUINote(&NAVGRP_Route_In_Use, nullptr, FALSE);
  vClick(false);
  return true;
}

bool bWakelineInUse(U16 id) {
  if (T_NAV_KORVEL_bIsWakelineUnderNavigation(T_NAV_GROUP_u16Index(id)) == FALSE) return false;
  T_NAV_vSetNavUINote(&NAV_Wakeline_In_Use_No_Delete, nullptr, FALSE);
  vClick(false);
  return true;
}

// Removes the pending item's link from the directory it was shown in, and
// collects what nothing reaches any more; the autopilot hears of what went.
void vRemoveAndCollect(bool bCollect) {
  T_NAV_GROUP_vInitKorvelDeleteData();
  T_NAV_GROUP_DATA_bRemoveLink(s_u16PendingDeleteDirectory, s_u16PendingDeleteItem);
  if (bCollect) vCollect();
  vReenter();
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
}

// The same for every link of the item anywhere in the tree.
void vRemoveEverywhereAndCollect(U16 id) {
  T_NAV_GROUP_vInitKorvelDeleteData();
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(u16Root(), id);
  vCollect();
  vReenter();
  T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
}

}  // namespace

// ---- Shared with the other deleting parts -----------------------------------------------------

void T_NAV_GROUP_vResetDefaultToRoot(void) {
  T_NAV_vSetNavUINoteWithTimeout(&NAVGRP_Default_Group_Reset, nullptr, 2, FALSE);
  T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root());
}

// ---- Removing every instance ---------------------------------------------------------------------

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 u16GroupId, U16 u16ItemId) {
  if (T_NAV_GROUP_eKind(u16ItemId) == GMK_GROUP || u16ItemId == NAV_NO_ITEM) return;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (T_NAV_GROUP_pHeader(u16GroupId) == nullptr) return;
  // A worklist instead of recursion: a deep tree must not take the task's
  // stack, and the marks end a cycle in a damaged table.
  GROUP_MGR_VISITED groups, bodies;
  std::bitset<NAV_ROUTE_SLOTS> routes;
  std::vector<U16> todo{u16GroupId};
  while (!todo.empty()) {
    const U16 g = todo.back();
    todo.pop_back();
    if (!groups.bFirst(g)) continue;
    // Each call removes one link; a group holds at most one link per slot.
    for (U32 n = 0; n < NAV_WAYPOINT_SLOTS * LINKS_PER_BODY && T_NAV_GROUP_DATA_bRemoveLink(g, u16ItemId); ++n) {
    }
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g);
    if (h == nullptr) continue;
    T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
      switch (T_NAV_GROUP_eKind(link)) {
        case GMK_GROUP:
          todo.push_back(link);
          break;
        case GMK_ROUTE: {
          const U16 index = T_NAV_GROUP_u16Index(link);
          const ROUTE *r = T_NAV_pGetRoute(index);
          if (r == nullptr || index >= NAV_ROUTE_SLOTS || routes.test(index)) break;
          routes.set(index);
          for (U32 n = 0; n < NAV_ROUTE_POINTS && T_NAV_GROUP_DATA_bRemoveLink(link, u16ItemId); ++n) {
          }
          break;
        }
        default:
          break;
      }
      return true;
    });
  }
  T_NAV_vActivateUpdateHideStatus();
}

// ---- The default group ---------------------------------------------------------------------------

void T_NAV_GROUP_vUpdateDefaultGroup(void) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  U16 g = T_NAV_GROUP_DATA_nGetDefaultGroup();
  GROUP_MGR_VISITED seen;
  for (const GROUP_HEADER *h = T_NAV_GROUP_pHeader(g); h != nullptr && h->u16ParentIndex != NAV_NO_ITEM && seen.bFirst(g);
       h = T_NAV_GROUP_pHeader(g)) {
    g = h->u16ParentIndex;
  }
  if (g == u16Root()) return;
  T_NAV_GROUP_vResetDefaultToRoot();
  // Entering the new default group rebuilds the path as the root alone.
  T_NAV_GROUP_vRefreshData();
}

void T_NAV_GROUP_vSetAsDefaultGroup(U32 /*u32Unused*/) {
  switch (T_NAV_GROUP_eKind(s_u16CurrentGroupID)) {
    case GMK_GROUP:
      T_NAV_GROUP_DATA_bSetDefaultGroup(s_u16CurrentGroupID);
      T_NAV_GROUP_vSwitchToBrowseMode();
      break;
    case GMK_ROUTE: {
      static char s_acNote[128];
      std::snprintf(s_acNote, sizeof s_acNote, "%s", NAVGRP_Only_Groups_Default[nCurrentLanguage()]);
      T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
      L_CLOCK_Sleep(250);
      vClick(false);
      break;
    }
    default:
      break;
  }
}

// ---- The questions ---------------------------------------------------------------------------------

void T_NAV_GROUP_vDeleteWaypointEX(U32 /*u32Unused*/) {
  if (!bRemember(GMK_WAYPOINT) || bWaypointNavigated(s_u16PendingDeleteItem)) return;
  vAskLocked(&NAVGRP_Delete_Waypoint_Q, T_NAV_GROUP_vDeleteWaypoint);
}

void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32 /*u32Unused*/) {
  if (!bRemember(GMK_WAYPOINT) || bWaypointNavigated(s_u16PendingDeleteItem)) return;
  T_NAV_CONF_vSetup(&NAVGRP_Delete_All_Waypoints_Q, T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm, nullptr);
  vClick(true);
}

void T_NAV_GROUP_vDeleteRouteEX(U32 /*u32Unused*/) {
  if (bRemember(GMK_ROUTE)) vAskLocked(&NAVGRP_Delete_Route_Q, T_NAV_GROUP_vDeleteRoute);
}

void T_NAV_GROUP_vDeleteAllInstancesRoute(U32 /*u32Unused*/) {
  if (!bRemember(GMK_ROUTE)) return;
  T_NAV_CONF_vSetup(&NAVGRP_Delete_All_Routes_Q, T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm, nullptr);
  vClick(true);
}

void T_NAV_GROUP_vDeleteTrackEX(U32 /*u32Unused*/) {
  if (bRemember(GMK_TRACK)) vAskLocked(&NAVGRP_Delete_Track_Q, T_NAV_GROUP_vDeleteTrack);
}

// No question: the menu window collects afterwards.
void T_NAV_GROUP_vDeleteAllInstancesTrack(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) != GMK_TRACK) return;
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(u16Root(), id);
  vReenter();
}

void T_NAV_GROUP_vDeleteWakelineEX(U32 /*u32Unused*/) {
  if (bRemember(GMK_WAKELINE)) vAskLocked(&NAVGRP_Delete_Wakeline_Q, T_NAV_GROUP_vDeleteWakeline);
}

void T_NAV_GROUP_vDeleteAllInstancesWakeline(U32 /*u32Unused*/) {
  if (!bRemember(GMK_WAKELINE)) return;
  vAskLocked(&NAVGRP_Delete_All_Wakelines_Q, T_NAV_GROUP_vDeleteAllInstancesWakelineMsgConfirm);
  vClick(true);
}

void T_NAV_GROUP_vDeleteGroupEX(U32 /*u32Unused*/) {
  if (bRemember(GMK_GROUP)) vAskLocked(&NAVGRP_Delete_Group_Q, T_NAV_GROUP_vDeleteGroup);
}

// ---- The answers -------------------------------------------------------------------------------------

void T_NAV_GROUP_vDeleteWaypoint(void) {
  const U16 id = s_u16PendingDeleteItem, dir = s_u16PendingDeleteDirectory;
  if (T_NAV_GROUP_eKind(id) != GMK_WAYPOINT || T_NAV_GROUP_pWaypoint(id) == nullptr) return;
  const bool bInRoute = T_NAV_GROUP_eKind(dir) == GMK_ROUTE;
  // The route's removal of a point closes the gap and saves the route.
  if (bInRoute) T_NAV_bStoreOldRoute(T_NAV_GROUP_u16Index(dir));
  vRemoveAndCollect(!bInRoute);
}

void T_NAV_GROUP_vDeleteRoute(void) {
  const U16 id = s_u16PendingDeleteItem;
  if (T_NAV_GROUP_eKind(id) != GMK_ROUTE || bRouteInUse(id)) return;
  vRemoveAndCollect(true);
}

void T_NAV_GROUP_vDeleteWakeline(void) {
  const U16 id = s_u16PendingDeleteItem;
  if (T_NAV_GROUP_eKind(id) != GMK_WAKELINE || bWakelineInUse(id)) return;
  vRemoveAndCollect(true);
}

// The record goes at the next collection.
void T_NAV_GROUP_vDeleteTrack(void) {
  if (T_NAV_GROUP_eKind(s_u16PendingDeleteItem) != GMK_TRACK) return;
  T_NAV_GROUP_DATA_bRemoveLink(s_u16PendingDeleteDirectory, s_u16PendingDeleteItem);
  vReenter();
  T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteGroup(void) {
  const U16 id = s_u16PendingDeleteItem;
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  if (T_NAV_GROUP_pHeader(id) == nullptr) return;
  T_NAV_GROUP_vInitKorvelDeleteData();
  const U16 def = T_NAV_GROUP_DATA_nGetDefaultGroup();
  const GROUP_HEADER *pDefault = T_NAV_GROUP_pHeader(def);
  if (def == id ||
      (pDefault != nullptr && T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, pDefault, id) != NAV_NO_ITEM)) {
    T_NAV_GROUP_vResetDefaultToRoot();
    T_NAV_GROUP_vSwitchToBrowseMode();
  }
  T_NAV_GROUP_DATA_bRemoveLink(s_u16PendingDeleteDirectory, id);
  if (GROUP_HEADER *h = T_NAV_GROUP_pHeader(id); h != nullptr) {
    // Cut off, its subtree goes with the collection unless linked elsewhere;
    // a default group deeper inside must not go with it.
    GROUP_HEADER cut = *h;
    cut.u16ParentIndex = NAV_NO_ITEM;
    T_NAV_GROUP_DATA_bModifyGroup(id, &cut);
    T_NAV_GROUP_vUpdateDefaultGroup();
  }
  vCollect();
  T_NAV_GROUP_bEnterDirectory(s_u16CurrentGroupID, NAV_NO_ITEM);
  T_NAV_vActivateUpdateHideStatus();
  T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
}

void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void) {
  if (T_NAV_GROUP_eKind(s_u16PendingDeleteItem) == GMK_WAYPOINT) vRemoveEverywhereAndCollect(s_u16PendingDeleteItem);
}

void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void) {
  const U16 id = s_u16PendingDeleteItem;
  if (T_NAV_GROUP_eKind(id) == GMK_ROUTE && !bRouteInUse(id)) vRemoveEverywhereAndCollect(id);
}

void T_NAV_GROUP_vDeleteAllInstancesWakelineMsgConfirm(void) {
  const U16 id = s_u16PendingDeleteItem;
  if (T_NAV_GROUP_eKind(id) == GMK_WAKELINE && !bWakelineInUse(id)) vRemoveEverywhereAndCollect(id);
}

// Group add/remove mode: the removal is remembered so that discarding the
// edit can link the row back.
void T_NAV_GROUP_vRemoveItemConfirm(void) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (id == NAV_NO_ITEM) return;
  if (T_NAV_GROUP_DATA_bRemoveLink(s_u16CurrentEditGroupID, id) && s_u32GroupEditUndoListCount < GROUP_MGR_UNDO_MAX)
    s_GroupEditUndoList[s_u32GroupEditUndoListCount++] = GROUP_MGR_UNDO_REMOVED | id;
  vCollect();
  vReenter();
}
