// Changing the members or order of a route or group from the option menus,
// travelling a route, and the search for a stored waypoint equal to one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "nav/t_nav.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "navinfo/t_nav_conf.h"
#include "navinfo/t_nav_infobox.h"
#include "sema_id.h"
#include "t_nav_group_delete.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"

namespace {
// Handles the option menu actions and the edit modes for routes and groups. Starting an edit
// records the item's ID in s_u16CurrentEditGroupID, sets the mode and writes the prompts; the
// RIGHT handler then acts according to that mode, adding items, asking about removal or leaving
// reorder mode. Finishing a route edit saves the route, clears the backup markers and returns to
// browsing. The item being edited and the directory on screen are separate variables, and
// comparing them tells whether the user is inside the edited item or picking from elsewhere.
void vClick(bool bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
const char *Text(GROUP_MGR_TEXT t) { return t[nCurrentLanguage()]; }

// "Save <name>" on the lower bar and "Edit Route: <name>, then select Save" above the list.
void vEditPrompts(GROUP_MGR_TEXT kind, const char *name, size_t len) {
  // Stored names may fill their field without a terminator, so the length is bounded here and
  // passed as the precision of %.*s.
  const int n = static_cast<int>(strnlen(name, len));
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s %.*s", Text(NAVGRP_Save), n, name);
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s: %.*s, %s %s", Text(kind), n, name,
                Text(NAVGRP_Then_Select), Text(NAVGRP_Save));
}

// Besides answering, it shows the note and gives the bad click, so a caller only has to return. An
// ID that is not a route is asked about as NAV_NO_ITEM.
bool bRouteInUse(U16 id) {
  if (!T_NAV_bIsRouteActive(T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_GROUP_u16Index(id) : NAV_NO_ITEM))
    return false;
  T_NAV_vSetNavUINote(&NAV_Data_In_Use_No_Edit, nullptr, FALSE);
  vClick(false);
  return true;
}

// The route whose points are listed on screen, which need not be the one highlighted or the one
// being edited.
ROUTE *pShownRoute() {
  return T_NAV_GROUP_eKind(s_u16CurrentGroupID) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(s_u16CurrentGroupID))
                                                               : nullptr;
}

void vTravel(bool bReverse) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (T_NAV_GROUP_eKind(id) != GMK_ROUTE) return;
  // A man-overboard run has priority: travel is refused with a short note, and the window stays
  // open so that the user sees it.
  if (T_NAV_bIsMOBInProgress()) {
    T_NAV_vSetNavUINoteWithTimeout(&NAV_MOB_In_Progress, nullptr, 2, FALSE);
    vClick(false);
    return;
  }
  T_NAV_vTravelSelectedRoute(T_NAV_GROUP_u16Index(id), 0, bReverse ? TRUE : FALSE);
  T_NAV_GROUP_vExitMainWindow();
}
}  // namespace

void T_NAV_GROUP_vAddRemoveGroup(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id);
  if (h == nullptr) {
    vClick(false);
    return;
  }
  vEditPrompts(NAVGRP_Edit_Group, h->sName, sizeof h->sName);
  s_u16CurrentEditGroupID = id;
  s_GroupMgrMode = MODE_EDIT_GROUP;
  // Additions are recorded from zero for each edit, so entries from an earlier group edit no
  // longer count.
  s_u32GroupEditUndoListCount = 0;
}

void T_NAV_GROUP_vAddRemoveRoute(U32 /*u32Unused*/) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  if (bRouteInUse(id)) return;
  const ROUTE *r = T_NAV_GROUP_eKind(id) == GMK_ROUTE ? T_NAV_pGetRoute(T_NAV_GROUP_u16Index(id)) : nullptr;
  if (r == nullptr) {
    vClick(false);
    return;
  }
  vEditPrompts(NAVGRP_Edit_Route, r->sName, sizeof r->sName);
  s_u16CurrentEditGroupID = id;
  s_GroupMgrMode = MODE_EDIT_ROUTE;
  // Copied before any change, so the backup holds the route as it was when editing began.
  s_RouteBackupForEdit = *r;
  // Holds the full item ID, not the index that T_NAV_GROUP_u16Index gives, despite its name.
  s_u16RouteIndexBackupForEdit = id;
}

void T_NAV_GROUP_vRouteEditReorder(U32 /*u32Unused*/) {
  const ROUTE *r = pShownRoute();
  const U16 id = r != nullptr ? s_u16CurrentGroupID : NAV_NO_ITEM;
  if (bRouteInUse(id)) return;
  s_u16CurrentEditGroupID = id;
  // With fewer than two points there is nothing to reorder: the key is accepted, but the mode does
  // not change.
  if (r == nullptr || r->nCount <= 1) {
    vClick(true);
    return;
  }
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Reorder_Instruction));
  s_GroupMgrMode = MODE_REORDER_WAYPOINT_IN_ROUTE;
}

// Swaps a point with its neighbour in the route record itself, then lists the points again. For A,
// B, C and Index 1, up gives B, A, C and down gives A, C, B. An Index with no neighbour on that
// side leaves the order alone.
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(S32 Index, BOOLEAN IsUp) {
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  ROUTE *r = pShownRoute();
  if (r == nullptr) return;
  // Limits a count beyond the table, so neither the swap nor the copy to the listing leaves the
  // arrays.
  const S32 count = static_cast<S32>(std::min<U32>(r->nCount, NAV_ROUTE_POINTS));
  if (count <= 1) return;
  if (IsUp) {
    if (Index >= 1 && Index < count) std::swap(r->anWaypoint[Index - 1], r->anWaypoint[Index]);
  } else if (Index >= 0 && Index < count - 1) {
    std::swap(r->anWaypoint[Index], r->anWaypoint[Index + 1]);
  }
  // The listing again with the same first row and highlight.
  s_u16ListCount = static_cast<U16>(count);
  std::copy_n(r->anWaypoint, count, s_u16ListIDs);
  // Count is at least 2 here, so count - 1 is a valid last row.
  const U16 first = std::min<U16>(s_u16FirstShowItemIndexInList, static_cast<U16>(count - 1));
  T_NAV_GROUP_vShowPage(first, s_u16HighlightIndex);
}

void T_NAV_GROUP_vRouteEditDelete(U32 /*u32Unused*/) {
  const U16 route = s_u16CurrentGroupID;
  if (pShownRoute() == nullptr) return;
  // Read before the route is entered again, since that rebuilds the listing and the highlight with
  // it.
  const U16 row = s_u16HighlightIndex;
  T_NAV_GROUP_DATA_bRouteRemoveLink(route, T_NAV_GROUP_u16HighlightedItem());
  // The point that moved into the deleted row keeps the highlight.
  T_NAV_GROUP_bEnterRoute(route, NAV_NO_ITEM);
  // Deleting the last of 5 rows, row 4, leaves 4 shown and puts the highlight on row 3. An empty
  // route is skipped, as 0 - 1 has no row.
  if (s_u16ShowItemsCount > 0) s_u16HighlightIndex = std::min<U16>(row, static_cast<U16>(s_u16ShowItemsCount - 1));
}

void T_NAV_GROUP_vTravelRouteForward(U32 /*u32Unused*/) { vTravel(false); }
void T_NAV_GROUP_vTravelRouteReverse(U32 /*u32Unused*/) { vTravel(true); }

// Searches the slots in order and returns the first match, or NAV_NO_ITEM. For duplicates that is
// the lowest slot, which need not be the one the caller had in mind.
U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *pWaypoint) {
  if (pWaypoint == nullptr) return NAV_NO_ITEM;
  const WAYPOINT &p = *pWaypoint;
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(slot));
    // Empty slots and records with another status are passed over, so leftover data in them cannot
    // match.
    if (w == nullptr || (w->u8Status != WAYPOINT_STATUS_WAYPOINT && w->u8Status != WAYPOINT_STATUS_MOB)) continue;
    // Compared field by field. The name is compared over its full width, so bytes after a
    // terminator count too.
    if (w->bWpNotShared == p.bWpNotShared && w->u8Status == p.u8Status && w->u8Icon == p.u8Icon &&
        w->u16Depth == p.u16Depth && w->u32DateTime == p.u32DateTime && w->pt.x == p.pt.x && w->pt.y == p.pt.y &&
        std::memcmp(w->sName, p.sName, sizeof w->sName) == 0)
      return static_cast<U16>(slot);
  }
  return NAV_NO_ITEM;
}

// ---- The keys of the edit modes ------------------------------------------------------------------

namespace {
// The name of an item for a note, terminated.
void vName(U16 id, char *out, size_t size) {
  U32 len = 0;
  const char *p = T_NAV_GROUP_pcName(id, &len);
  // An item without a name gives an empty string, and a name longer than the buffer is cut to fit,
  // still terminated.
  std::snprintf(out, size, "%.*s", p != nullptr ? static_cast<int>(strnlen(p, len)) : 0, p != nullptr ? p : "");
}

// RIGHT while editing a route. Groups and other routes are opened to look for points inside; a
// waypoint found outside the edited route is added to it. False means that the key was refused.
bool bRouteRight(U16 id) {
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  if (kind == GMK_GROUP || kind == GMK_ROUTE) {
    T_NAV_GROUP_vOpenDirectory(0);
    return true;
  }
  const U16 route = s_u16CurrentEditGroupID;
  // The points of the edited route itself are reordered or deleted from their own menu.
  if (s_u16CurrentGroupID == route) return T_NAV_GROUP_bOpenRouteEditPointMenu();
  if (kind != GMK_WAYPOINT) return false;
  const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
  const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(route));
  // Full routes and man-overboard marks are refused before anything is stored or copied.
  if (w == nullptr || r == nullptr || r->nCount >= NAV_ROUTE_POINTS || w->u8Status == WAYPOINT_STATUS_MOB) return false;
  // Must come before the link is added, to keep the route without the new point.
  T_NAV_bStoreOldRoute(T_NAV_GROUP_u16Index(route));
  // The route is linked to the ID returned here, not to the highlighted one, so the note below
  // also names that item.
  const U16 own = T_NAV_TWR_u16CopyLocal(id);
  // Static, so the pointer given to the note stays valid after this function returns.
  static char s_acNote[160];
  char acPoint[NAV_WAYPOINT_NAME_LEN + 1], acRoute[NAV_ROUTE_NAME_LEN + 1];
  vName(route, acRoute, sizeof acRoute);
  if (own != NAV_NO_ITEM && T_NAV_GROUP_DATA_bRouteAddLink(route, own)) {
    vName(own, acPoint, sizeof acPoint);
    std::snprintf(s_acNote, sizeof s_acNote, "%s %s %s %s", Text(NAVGRP_Waypoint), acPoint, Text(NAVGRP_Added_To_Route),
                  acRoute);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
    return true;
  }
  vName(id, acPoint, sizeof acPoint);
  std::snprintf(s_acNote, sizeof s_acNote, "%s %s %s ", Text(NAVGRP_Waypoint), acPoint, Text(NAVGRP_Was_Last_Added));
  T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(s_acNote, 2);
  return false;
}

// RIGHT while editing a group. Inside the edited group it asks whether to remove the item;
// elsewhere it opens groups and adds other items. Unlike in route editing, a route is not opened
// here but added as a whole.
bool bGroupRight(U16 id) {
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  const U16 group = s_u16CurrentEditGroupID;
  if (s_u16CurrentGroupID == group) {
    static const struct {
      GROUP_MGR_KIND kind;
      const char *(*question)[NUMBER_OF_LANGUAGES];
    } kQuestions[] = {{GMK_WAYPOINT, &NAVGRP_Delete_Waypoint_Q},
                      {GMK_ROUTE, &NAVGRP_Delete_Route_Q},
                      {GMK_TRACK, &NAVGRP_Delete_Track_Q},
                      {GMK_WAKELINE, &NAVGRP_Delete_Wakeline_Q}};
    // A kind not in the table raises no question, yet the key still counts as handled.
    for (const auto &q : kQuestions)
      if (q.kind == kind) {
        // Both handlers are set before the question is put up, so an answer cannot reach those of
        // an earlier question.
        s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vRemoveItemConfirm;
        s_FuncPtr_NavConf_No = nullptr;
        T_NAV_CONF_vSetup(q.question, T_NAV_GROUP_vNavConfYes, T_NAV_GROUP_vNavConfNo);
      }
    return true;
  }
  if (kind == GMK_GROUP) {
    T_NAV_GROUP_vOpenDirectory(0);
    return true;
  }
  if (kind == GMK_WAYPOINT) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(id);
    // Man-overboard marks and waypoints that are not local cannot become members.
    if (w == nullptr || w->u8Status == WAYPOINT_STATUS_MOB || !T_NAV_TWR_bIsLocalWaypoint(id)) return false;
  }
  GROUP_MGR_TEXT word = kind == GMK_WAYPOINT ? NAVGRP_Waypoint
                        : kind == GMK_ROUTE  ? NAVGRP_Route
                        : kind == GMK_TRACK  ? NAVGRP_Track
                                             : NAVGRP_Wakeline;
  const bool bAdded = T_NAV_GROUP_DATA_bAddLink(group, id) != FALSE;
  // Only links really added are recorded, so undoing cannot remove a member that was there before.
  // The bound keeps the write inside the array.
  if (bAdded && s_u32GroupEditUndoListCount < GROUP_MGR_UNDO_MAX)
    s_GroupEditUndoList[s_u32GroupEditUndoListCount++] = id;
  static char s_acNote[160];
  char acItem[NAV_ROUTE_NAME_LEN + 1], acGroup[NAV_GROUP_NAME_LEN + 1];
  vName(id, acItem, sizeof acItem);
  vName(group, acGroup, sizeof acGroup);
  std::snprintf(s_acNote, sizeof s_acNote, "%s %s %s %s", Text(word), acItem,
                Text(bAdded ? NAVGRP_Added_To_Group : NAVGRP_Already_In_Group), acGroup);
  T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
  return true;
}
}  // namespace

bool T_NAV_GROUP_bEditModeRight(void) {
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  switch (s_GroupMgrMode) {
    case MODE_EDIT_ROUTE:
      return bRouteRight(id);
    case MODE_EDIT_GROUP:
      return bGroupRight(id);
    // RIGHT ends reordering and goes back to route editing. The swaps are already in the record,
    // so nothing is applied here.
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
      if (pShownRoute() != nullptr) {
        T_NAV_GROUP_vShowRouteEditPrompts();
        s_GroupMgrMode = MODE_EDIT_ROUTE;
      }
      return true;
    default:
      return false;
  }
}

void T_NAV_GROUP_vShowRouteEditPrompts(void) {
  if (const ROUTE *r = pShownRoute()) vEditPrompts(NAVGRP_Edit_Route, r->sName, sizeof r->sName);
}

void T_NAV_GROUP_vShowReorderPrompts(void) {
  // Sets both texts, while the menu action that starts reordering sets only the instruction.
  std::snprintf(s_strInstructionText, sizeof s_strInstructionText, "%s", Text(NAVGRP_Reorder_Instruction));
  std::snprintf(s_strLowSelectionBarText, sizeof s_strLowSelectionBarText, "%s", Text(NAVGRP_Options));
}

// Ends an edit and keeps its changes. The mode decides what is saved and cleared, so it has to be
// read before the switch to browse mode.
void T_NAV_GROUP_vFinishEdit(void) {
  if (s_GroupMgrMode == MODE_EDIT_ROUTE || s_GroupMgrMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
    const U16 slot = T_NAV_GROUP_u16Index(s_u16CurrentEditGroupID);
    if (ROUTE *r = T_NAV_GROUP_eKind(s_u16CurrentEditGroupID) == GMK_ROUTE ? T_NAV_pGetRoute(slot) : nullptr) {
      // The save gets a separate copy, so its source is not the stored record it may be writing.
      ROUTE copy = *r;
      T_NAV_bSaveRoute(slot, &copy, FALSE);
    }
    // With the markers cleared, a later discard or undo has no finished edit to refer to.
    s_u16RouteIndexBackupForEdit = s_u16RouteIndexBackupForDelete = s_u16NewAddedItemParentGroupID = NAV_NO_ITEM;
  } else {
    s_u16GroupIndexBackupForDelete = NAV_NO_ITEM;
  }
  T_NAV_GROUP_vSwitchToBrowseMode();
}

void T_NAV_GROUP_vAskDiscard(void) {
  s_FuncPtr_NavConf_Yes = T_NAV_GROUP_vDiscardChangesConfirm;
  // No extra action for a No answer, and the setup call gets no handler for it either, so the edit
  // state is left untouched here.
  s_FuncPtr_NavConf_No = nullptr;
  T_NAV_CONF_vSetup(&NAVGRP_Exit_And_Discard, T_NAV_GROUP_vNavConfYes, nullptr);
}
