// Move, duplicate and paste: the user chooses what (the highlighted row or the
// marks) and then where (the directory shown when pasting). A duplicate links
// the same item a second time; a move links it into the target and unlinks it
// where it was marked. Into a directory of the other share state the item
// goes as a copy in that state.
#include <cstdio>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "nav/t_nav.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_draw.h"
#include "t_nav_group_priv.h"

BOOLEAN s_bCutSelectedItems = FALSE;
U32 s_u32PasteMovePauseMs = 250;

namespace {
constexpr S32 PASTE_NOTE_SECONDS = 2;

const char *Text(const char *const *table) { return table[nCurrentLanguage()]; }

void vCountNote(const char *(*pText)[NUMBER_OF_LANGUAGES], U32 u32Count) {
  char acCount[12];
  std::snprintf(acCount, sizeof acCount, "%u", static_cast<unsigned>(u32Count));
  T_NAV_vSetNavUINoteWithTimeout(pText, acCount, PASTE_NOTE_SECONDS, FALSE);
}

// The browse for the target: "Paste here" on the bar, the first row highlighted.
void vPasteMode(bool bCut) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s", Text(NAVGRP_Paste_Here));
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Select_Directory_To_Paste));
  s_u16HighlightIndex = 0;
  s_bCutSelectedItems = bCut ? TRUE : FALSE;
  s_InputState = STATE_ITEM_LIST;
  s_GroupMgrMode = MODE_PASTE;
}

// The highlighted row alone becomes the marks; a man-overboard waypoint is refused.
void vBegin(bool bCut, bool bNewHideStatus) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const WAYPOINT *w = T_NAV_GROUP_eKind(id) == GMK_WAYPOINT ? T_NAV_GROUP_pWaypoint(id) : nullptr;
  if (id == NAV_NO_ITEM || (w != nullptr && w->u8Status == WAYPOINT_STATUS_MOB)) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    s_u16SelectedIDs[0] = id;
    s_u16SelectedIDParents[0] = s_u16CurrentGroupID;
    s_u16SelectedIDGrandparents[0] = s_u16ParentGroupID;
    s_u16SelectedCount = 1;
  }
  vPasteMode(bCut);
  if (bNewHideStatus) T_NAV_vActivateUpdateHideStatus();
}

// Is the target among the groups and routes reached from the group, at any depth.
bool bBelow(U16 group, U16 target, GROUP_MGR_VISITED &bodies) {
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(group);
  if (h == nullptr) return false;
  std::vector<U16> children;
  T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
    if (link != NAV_ROOT_SEPARATOR_ID) children.push_back(link);
    return true;
  });
  for (U16 c : children) {
    if (c == target) return true;
    if (T_NAV_GROUP_eKind(c) == GMK_GROUP && bBelow(c, target, bodies)) return true;
  }
  return false;
}

// Would the move put a marked item into itself.
bool bTargetInsideMarks(U16 target) {
  for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
    const U16 id = s_u16SelectedIDs[i];
    if (id == NAV_NO_ITEM) continue;
    if (id == target) return true;
    GROUP_MGR_VISITED bodies;
    if (T_NAV_GROUP_eKind(id) == GMK_GROUP && bBelow(id, target, bodies)) return true;
  }
  return false;
}

// The waypoint in state bLocked: an identical record, else a new one (a
// collection then needed); none when the table is full.
U16 u16WaypointIn(const WAYPOINT &w, bool bLocked, bool *pbCollect) {
  WAYPOINT c = w;
  c.bWpNotShared = bLocked ? 1 : 0;
  const U16 found = T_NAV_TWR_u16FindWaypoint(&c);
  if (found != NAV_NO_ITEM) return found;
  *pbCollect = true;
  return T_NAV_nAddWaypoint(&c, FALSE);
}

// The route in state bLocked: an identical route, else a new one whose points
// are replaced one by one by copies in that state.
U16 u16RouteIn(const ROUTE &r, bool bLocked, bool *pbCollect) {
  ROUTE c = r;
  c.bRtNotShared = bLocked ? 1u : 0u;
  const U16 found = T_NAV_u16FindRoute(&c);
  if (found != NAV_NO_ITEM) {
    T_NAV_vActivateUpdateHideStatus();
    return U_NAV_TWR_u16RouteId(found);
  }
  const U16 index = T_NAV_nAddRoute(&c);
  if (T_NAV_pGetRoute(index) == nullptr) return NAV_NO_ITEM;
  *pbCollect = true;
  for (U32 i = 0; i < c.nCount && i < NAV_ROUTE_POINTS; ++i) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(c.anWaypoint[i]);
    if (w == nullptr || (w->bWpNotShared != 0) == bLocked) continue;
    const U16 point = u16WaypointIn(*w, bLocked, pbCollect);
    if (point == NAV_NO_ITEM) continue;
    c.anWaypoint[i] = point;
    T_NAV_bSaveRoute(index, &c, FALSE);
  }
  return U_NAV_TWR_u16RouteId(index);
}

void vDuplicate(U16 target, bool bRoute) {
  U32 n = 0;
  bool bGroupMet = false;
  for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
    const U16 id = s_u16SelectedIDs[i];
    if (id == NAV_NO_ITEM || s_u16SelectedIDParents[i] == NAV_NO_ITEM) continue;
    const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
    if (kind == GMK_GROUP) {
      if (!bGroupMet) T_NAV_vSetNavUINoteWithTimeout(&NAVGRP_All_Except_Groups_Copied, nullptr, PASTE_NOTE_SECONDS, FALSE);
      bGroupMet = true;
      continue;
    }
    if (bRoute && kind != GMK_WAYPOINT) continue;
    if (T_NAV_GROUP_DATA_bAddLink(target, id)) ++n;
  }
  if (!bGroupMet) vCountNote(&NAVGRP_Total_Items_Copied, n);
}

// The id a mark is linked into the target as.
U16 u16ToLink(U16 id, U16 target, bool bRoute, bool bLocked, bool *pbCollect) {
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  if (bRoute) return kind == GMK_WAYPOINT ? id : NAV_NO_ITEM;
  // The root holds both states: everything goes into it as it is. A group
  // deep-copied there as well would show twice.
  if (target == T_NAV_GROUP_DATA_nGetRootGroup()) return id;
  switch (kind) {
    case GMK_WAYPOINT: {
      const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
      return w != nullptr && (w->bWpNotShared != 0) != bLocked ? u16WaypointIn(*w, bLocked, pbCollect) : id;
    }
    case GMK_ROUTE: {
      const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id));
      return r != nullptr && (r->bRtNotShared != 0) != bLocked ? u16RouteIn(*r, bLocked, pbCollect) : id;
    }
    case GMK_GROUP: {
      const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id);
      // Linking the group itself after its copy is answered without a second link.
      if (h != nullptr && (h->bWpNotShared != 0) != bLocked)
        T_NAV_GROUP_u16CopySelectedGroupContent(id, target, bLocked ? TRUE : FALSE);
      return id;
    }
    default:
      return id;
  }
}

void vMove(U16 target, bool bRoute, bool bLocked) {
  if (bTargetInsideMarks(target)) {
    T_NAV_vSetNavUINoteWithTimeout(&NAVGRP_Cannot_Move_Into_Directory, nullptr, PASTE_NOTE_SECONDS, FALSE);
    return;
  }
  U32 n = 0;
  bool bCollect = false;
  for (U16 i = 0; i < s_u16SelectedCount && i < GROUP_MGR_LIST_MAX; ++i) {
    const U16 id = s_u16SelectedIDs[i], dir = s_u16SelectedIDParents[i];
    if (id == NAV_NO_ITEM || dir == NAV_NO_ITEM) continue;
    const U16 link = u16ToLink(id, target, bRoute, bLocked, &bCollect);
    if (link == NAV_NO_ITEM || !T_NAV_GROUP_DATA_bAddLink(target, link)) continue;
    if (!bRoute && s_u32PasteMovePauseMs != 0) {
      // The other tasks (the link to a second unit above all) run meanwhile.
      L_MUTEX_Unlock(RES_NAV_DATA);
      L_CLOCK_Sleep(static_cast<S32>(s_u32PasteMovePauseMs));
      L_MUTEX_LockWait(RES_NAV_DATA);
    }
    T_NAV_GROUP_DATA_bRemoveLink(dir, id);
    ++n;
  }
  vCountNote(&NAVGRP_Total_Items_Moved, n);
  if (bCollect) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
}
}  // namespace

void T_NAV_GROUP_vPasteSelectedItems(void) {
  const U16 target = s_u16CurrentGroupID;
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(target);
  const ROUTE *r = T_NAV_GROUP_eKind(target) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(target)) : nullptr;
  if (h == nullptr && r == nullptr) return;
  const bool bRoute = r != nullptr;
  const bool bLocked = bRoute ? r->bRtNotShared != 0 : h->bWpNotShared != 0;
  T_NAV_GROUP_vStartBusyUnlocked();
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (s_bCutSelectedItems)
      vMove(target, bRoute, bLocked);
    else
      vDuplicate(target, bRoute);
    T_NAV_GROUP_vReturnToBrowseState();
  }
  T_NAV_vStopBusy();
}

void T_NAV_GROUP_vCopySelectedItems(U32 /*u32Unused*/) { vPasteMode(false); }
void T_NAV_GROUP_vCutSelectedItems(U32 /*u32Unused*/) { vPasteMode(true); }

void T_NAV_GROUP_vCopyHighlightedItem(U32 /*u32Unused*/) { vBegin(false, false); }
void T_NAV_GROUP_vCutHighlightedItem(U32 /*u32Unused*/) { vBegin(true, false); }
void T_NAV_GROUP_vDupicateRoute(U32 /*u32Unused*/) { vBegin(false, false); }
void T_NAV_GROUP_vMoveRoute(U32 /*u32Unused*/) { vBegin(true, true); }
void T_NAV_GROUP_vDupicateTrack(U32 /*u32Unused*/) { vBegin(false, false); }
void T_NAV_GROUP_vMoveTrack(U32 /*u32Unused*/) { vBegin(true, false); }
void T_NAV_GROUP_vDupicateWakeline(U32 /*u32Unused*/) { vBegin(false, false); }
void T_NAV_GROUP_vMoveWakeline(U32 /*u32Unused*/) { vBegin(true, false); }
void T_NAV_GROUP_vMoveGroup(U32 /*u32Unused*/) { vBegin(true, true); }

void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_DUPLICATE, T_NAV_GROUP_vCopySelectedItems);
}
void T_NAV_GROUP_vSelectMultipleAndMove(U32 /*u32Unused*/) {
  T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_MOVE, T_NAV_GROUP_vCutSelectedItems);
}
