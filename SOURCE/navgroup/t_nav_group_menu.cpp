// The manager's option menus: constant cascading trees of entries, a pop-up
// window that walks them with the keys, and the choice of the tree for the
// highlighted row or the lower bar. Optional entries are linked in and out
// both ways each time their menu opens.
#include <initializer_list>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "keyboard/u_keyboard.h"
#include "accessory/t_gateway_nav.h"
#include "korvel/t_korvel.h"
#include "t_nav_group_delete.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_nav_group_priv.h"
#include "texts/text_tables.h"


namespace {
// An entry begins idle and unlinked, and its links are filled in later by vLevel. Those links sit
// inside the entry itself, so one entry can stand in one level at a time. That is why the same
// text and action are declared again for each tree that shows them.
#define ENTRY(name, text, fn) \
  GROUP_MGR_MENU_ITEM name { GROUP_MGR_MENU_ITEM_STATE_IDLE, text, nullptr, nullptr, fn, nullptr, nullptr }
// Options menu.
ENTRY(s_MenuNewGroup, NAVGRP_New_Group, T_NAV_GROUP_vNewGroup);
ENTRY(s_MenuNewWaypoint, NAVGRP_New_Waypoint, T_NAV_GROUP_vNewWaypoint);
ENTRY(s_MenuNewRoute, NAVGRP_New_Route, T_NAV_GROUP_vNewRoute);
ENTRY(s_MenuNewWakeline, NAVGRP_New_Wakeline, T_NAV_GROUP_vNewWakeline);
// With no action of its own, such an entry serves to open the level below it:
// T_NAV_GROUP_bMenuWindowHandleKeys expands an entry on CURSOR_EAST if it has a first child and a
// null function.
ENTRY(s_MenuSelectMultiple, NAVGRP_Select_Multiple, nullptr);
ENTRY(s_MsDelete, NAV_Delete, T_NAV_GROUP_vSelectMultipleAndDelete);
ENTRY(s_MsExport, NAVGRP_Export, T_NAV_GROUP_vSelectMultipleAndExport);
ENTRY(s_MsDuplicate, NAVGRP_Duplicate, T_NAV_GROUP_vSelectMultipleAndDuplicate);
ENTRY(s_MsMove, NAVGRP_Move, T_NAV_GROUP_vSelectMultipleAndMove);
ENTRY(s_MsShare, NAVGRP_Share, T_NAV_GROUP_vSelectMultipleAndShare);
ENTRY(s_MsLock, NAVGRP_Lock, T_NAV_GROUP_vSelectMultipleAndLock);
ENTRY(s_MsShow, NAVGRP_Show, T_NAV_GROUP_vSelectMultipleAndShow);
ENTRY(s_MsHide, NAVGRP_Hide, T_NAV_GROUP_vSelectMultipleAndHide);
ENTRY(s_MsSetIcon, NAVGRP_Set_Waypoint_Icon, T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon);
// Linked by T_NAV_GROUP_vOpenOptionsMenu as the last entry of its level, and just while navigation
// by Korvel is enabled.
ENTRY(s_MenuSelectMultipleAndSetExportToKorvel, NAVGRP_Export_To_Korvel, T_NAV_GROUP_vSelectMultipleAndExportToKorvel);
ENTRY(s_MenuSearchBy, NAVGRP_Search_By, nullptr);
ENTRY(s_SbName, NAVGRP_Name, T_NAV_GROUP_vSearchByName);
ENTRY(s_SbDistance, NAVGRP_Distance, T_NAV_GROUP_vSearchByDistance);
ENTRY(s_SbDate, NAVGRP_Date, T_NAV_GROUP_vSearchByDate);
ENTRY(s_SbIcon, NAVGRP_Icon, T_NAV_GROUP_vSearchByIcon);
ENTRY(s_SbIconCategory, NAVGRP_Icon_Category, T_NAV_GROUP_vSearchByIconCategory);
ENTRY(s_MenuSelectAll, NAVGRP_Select_All, nullptr);
ENTRY(s_SaDelete, NAV_Delete, T_NAV_GROUP_vSelectAllAndDelete);
// Declared among the ordinary entries but linked under s_MenuSelectAllShared alone, so it appears
// while a gateway is found and not in the ordinary options menu.
ENTRY(s_SaDeleteAllShared, NAVGRP_Delete_All_Shared_Data, T_NAV_GROUP_vSelectAllAndDeleteShared);
ENTRY(s_SaExport, NAVGRP_Export, T_NAV_GROUP_vSelectAllAndExport);
ENTRY(s_SaShare, NAVGRP_Share, T_NAV_GROUP_vSelectAllAndShare);
ENTRY(s_SaLock, NAVGRP_Lock, T_NAV_GROUP_vSelectAllAndLock);
ENTRY(s_SaShow, NAVGRP_Show, T_NAV_GROUP_vSelectAllAndShow);
ENTRY(s_SaHide, NAVGRP_Hide, T_NAV_GROUP_vSelectAllAndHide);
ENTRY(s_MenuSetAsDefault, NAVGRP_Set_As_Default, T_NAV_GROUP_vSetAsDefaultGroup);
// This entry and the next are optional: T_NAV_GROUP_vOpenOptionsMenu decides at each opening
// whether they follow s_MenuSetAsDefault.
ENTRY(s_MenuBackTrack, NAVGRP_BackTrack, T_NAV_GROUP_vBackTrack);
ENTRY(s_MenuStopWakelineRecording, NAVGRP_Stop_Recording_Wakeline, T_NAV_GROUP_vStopWakelineRecording);
// Group.
ENTRY(s_GmAddRemove, NAVGRP_Add_Remove, T_NAV_GROUP_vAddRemoveGroup);
ENTRY(s_GmEdit, NAV_Edit, T_NAV_GROUP_vEditGroup);
ENTRY(s_GmDelete, NAV_Delete, T_NAV_GROUP_vDeleteGroupEX);
ENTRY(s_GmMove, NAVGRP_Move, T_NAV_GROUP_vMoveGroup);
// Waypoint shown in a group, and its copies shown in a route.
#define WAYPOINT_ENTRIES(P)                                                               \
  ENTRY(P##Delete, NAV_Delete, nullptr);                                                  \
  ENTRY(P##DeleteSelected, NAVGRP_Selected, T_NAV_GROUP_vDeleteWaypointEX);               \
  ENTRY(P##DeleteAll, NAVGRP_All_Instances, T_NAV_GROUP_vDeleteAllInstancesWaypoint);     \
  ENTRY(P##Duplicate, NAVGRP_Duplicate, T_NAV_GROUP_vCopyHighlightedItem);                \
  ENTRY(P##SaveAs, NAVGRP_Save_As, T_NAV_GROUP_vSaveAsWaypoint);                          \
  ENTRY(P##Move, NAVGRP_Move, T_NAV_GROUP_vCutHighlightedItem);                           \
  ENTRY(P##CursorTo, NAV_Cursor_To, T_NAV_GROUP_vWaypointCursorTo);                       \
  ENTRY(P##GoTo, NAV_Go_To, T_NAV_GROUP_vWaypointGoTo);                                   \
  ENTRY(P##Target, NAV_Target, T_NAV_GROUP_vWaypointTarget);                              \
  ENTRY(P##Grid, NAV_Grid, T_NAV_GROUP_vWaypointGrid)
// Two full sets are needed because the level under s_WaypointMenuEdit and the one under
// s_WaypointMenuReorderInRoute both stay linked for good, and an entry has room for one pair of
// neighbours.
WAYPOINT_ENTRIES(s_Wm);
ENTRY(s_WrEdit, NAV_Edit, T_NAV_GROUP_vEditWaypoint);
WAYPOINT_ENTRIES(s_Wr);
// The short set for a waypoint that T_NAV_TWR_bIsLocalWaypoint rejects: it can be navigated to,
// but there is no entry to edit, move or delete it.
ENTRY(s_WcGoTo, NAV_Go_To, T_NAV_GROUP_vWaypointGoTo);
ENTRY(s_WcTarget, NAV_Target, T_NAV_GROUP_vWaypointTarget);
ENTRY(s_WcGrid, NAV_Grid, T_NAV_GROUP_vWaypointGrid);
// Route.
ENTRY(s_RmTravel, NAVGRP_Travel, nullptr);
ENTRY(s_RmForward, NAVGRP_Forward, T_NAV_GROUP_vTravelRouteForward);
ENTRY(s_RmReverse, NAVGRP_Reverse, T_NAV_GROUP_vTravelRouteReverse);
ENTRY(s_RmAddRemove, NAVGRP_Add_Remove, T_NAV_GROUP_vAddRemoveRoute);
ENTRY(s_RmEdit, NAV_Edit, T_NAV_GROUP_vEditRoute);
ENTRY(s_RmDelete, NAV_Delete, nullptr);
ENTRY(s_RmDeleteSelected, NAVGRP_Selected, T_NAV_GROUP_vDeleteRouteEX);
ENTRY(s_RmDeleteAll, NAVGRP_All_Instances, T_NAV_GROUP_vDeleteAllInstancesRoute);
ENTRY(s_RmDuplicate, NAVGRP_Duplicate, T_NAV_GROUP_vDupicateRoute);
ENTRY(s_RmSaveAs, NAVGRP_Save_As, T_NAV_GROUP_vSaveAsRoute);
ENTRY(s_RmMove, NAVGRP_Move, T_NAV_GROUP_vMoveRoute);
ENTRY(s_RmInfo, NAVGRP_Info, T_NAV_GROUP_vRouteInfo);
// A point of the route being edited.
ENTRY(s_ReDelete, NAV_Delete, T_NAV_GROUP_vRouteEditDelete);
// Track.
ENTRY(s_TmDelete, NAV_Delete, nullptr);
ENTRY(s_TmDeleteSelected, NAVGRP_Selected, T_NAV_GROUP_vDeleteTrackEX);
ENTRY(s_TmDeleteAll, NAVGRP_All_Instances, T_NAV_GROUP_vDeleteAllInstancesTrack);
ENTRY(s_TmDuplicate, NAVGRP_Duplicate, T_NAV_GROUP_vDupicateTrack);
ENTRY(s_TmSaveAs, NAVGRP_Save_As, T_NAV_GROUP_vSaveAsTrack);
ENTRY(s_TmMove, NAVGRP_Move, T_NAV_GROUP_vMoveTrack);
// Autopilot track.
ENTRY(s_WakelineMenuNavToStart, NAVGRP_Navigate_To_Start, T_NAV_GROUP_vNavToWakelineStart);
ENTRY(s_WakelineMenuNavToEnd, NAVGRP_Navigate_To_End, T_NAV_GROUP_vNavToWakelineEnd);
ENTRY(s_KmDelete, NAV_Delete, nullptr);
ENTRY(s_KmDeleteSelected, NAVGRP_Selected, T_NAV_GROUP_vDeleteWakelineEX);
ENTRY(s_KmDeleteAll, NAVGRP_All_Instances, T_NAV_GROUP_vDeleteAllInstancesWakeline);
ENTRY(s_KmDuplicate, NAVGRP_Duplicate, T_NAV_GROUP_vDupicateWakeline);
ENTRY(s_KmMove, NAVGRP_Move, T_NAV_GROUP_vMoveWakeline);
ENTRY(s_KmInfo, NAVGRP_Info, T_NAV_GROUP_vWakelineInfo);
// A search result.
ENTRY(s_GroupSearchJumpTo, NAVGRP_Jump_To, T_NAV_GROUP_vSearchJumpTo);
ENTRY(s_GroupSearchDelete, NAV_Delete, T_NAV_GROUP_vSearchDeleteEX);
// A group or route row while marking.
ENTRY(s_MenuMSBOpen, NAVGRP_Open, T_NAV_GROUP_vOpenDirectory);
// A separate copy of s_MenuMSBOpen, because this one must stand alone. The other keeps a link to a
// select or deselect entry after its menu has been opened, and the cursor could then reach that
// entry here too.
ENTRY(s_MenuMSBOpenForDuplicate, NAVGRP_Open, T_NAV_GROUP_vOpenDirectory);
// Select and deselect run the same action, which toggles the mark. They differ in their text, so
// the opener must pick the one that fits the row's present state.
ENTRY(s_MenuMSBSelect, NAVGRP_Select, T_NAV_GROUP_vSelectItem);
ENTRY(s_MenuMSBDeSelect, NAVGRP_Deselect, T_NAV_GROUP_vSelectItem);
// These two are roots of one-entry levels. s_MenuMSBSelect could not take their place: once
// linked, its last points to s_MenuMSBOpen, and CURSOR_NORTH would step up to an "Open" that
// marking for share or lock does not offer.
ENTRY(s_MenuMSBSelectForShareOrLock, NAVGRP_Select, T_NAV_GROUP_vSelectItem);
ENTRY(s_MenuMSBDeselectForShareOrLock, NAVGRP_Deselect, T_NAV_GROUP_vSelectItem);
// The options menu while a second unit is on line: copies of their own, with
// the delete of shared data and nothing of the autopilot.
ENTRY(s_MenuNewGroupShared, NAVGRP_New_Group, T_NAV_GROUP_vNewGroup);
ENTRY(s_MenuNewWaypointShared, NAVGRP_New_Waypoint, T_NAV_GROUP_vNewWaypoint);
ENTRY(s_MenuNewRouteShared, NAVGRP_New_Route, T_NAV_GROUP_vNewRoute);
ENTRY(s_MenuSelectMultipleShared, NAVGRP_Select_Multiple, nullptr);
ENTRY(s_MsDeleteShared, NAV_Delete, T_NAV_GROUP_vSelectMultipleAndDelete);
ENTRY(s_MsExportShared, NAVGRP_Export, T_NAV_GROUP_vSelectMultipleAndExport);
ENTRY(s_MsDuplicateShared, NAVGRP_Duplicate, T_NAV_GROUP_vSelectMultipleAndDuplicate);
ENTRY(s_MsMoveShared, NAVGRP_Move, T_NAV_GROUP_vSelectMultipleAndMove);
ENTRY(s_MsShareShared, NAVGRP_Share, T_NAV_GROUP_vSelectMultipleAndShare);
ENTRY(s_MsLockShared, NAVGRP_Lock, T_NAV_GROUP_vSelectMultipleAndLock);
ENTRY(s_MsShowShared, NAVGRP_Show, T_NAV_GROUP_vSelectMultipleAndShow);
ENTRY(s_MsHideShared, NAVGRP_Hide, T_NAV_GROUP_vSelectMultipleAndHide);
ENTRY(s_MsSetIconShared, NAVGRP_Set_Waypoint_Icon, T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon);
ENTRY(s_MenuSearchByShared, NAVGRP_Search_By, nullptr);
ENTRY(s_SbNameShared, NAVGRP_Name, T_NAV_GROUP_vSearchByName);
ENTRY(s_SbDistanceShared, NAVGRP_Distance, T_NAV_GROUP_vSearchByDistance);
ENTRY(s_SbDateShared, NAVGRP_Date, T_NAV_GROUP_vSearchByDate);
ENTRY(s_SbIconShared, NAVGRP_Icon, T_NAV_GROUP_vSearchByIcon);
ENTRY(s_SbIconCategoryShared, NAVGRP_Icon_Category, T_NAV_GROUP_vSearchByIconCategory);
ENTRY(s_MenuSelectAllShared, NAVGRP_Select_All, nullptr);
ENTRY(s_SaDeleteShared, NAV_Delete, T_NAV_GROUP_vSelectAllAndDelete);
ENTRY(s_SaExportShared, NAVGRP_Export, T_NAV_GROUP_vSelectAllAndExport);
ENTRY(s_SaShareShared, NAVGRP_Share, T_NAV_GROUP_vSelectAllAndShare);
ENTRY(s_SaLockShared, NAVGRP_Lock, T_NAV_GROUP_vSelectAllAndLock);
ENTRY(s_SaShowShared, NAVGRP_Show, T_NAV_GROUP_vSelectAllAndShow);
ENTRY(s_SaHideShared, NAVGRP_Hide, T_NAV_GROUP_vSelectAllAndHide);
ENTRY(s_MenuSetAsDefaultShared, NAVGRP_Set_As_Default, T_NAV_GROUP_vSetAsDefaultGroup);
}  // namespace

// From here on each entry is the first of a top level, which is what T_NAV_GROUP_vOpenMenu has to
// be given. They stand outside the unnamed namespace and so have external linkage.
ENTRY(s_MenuNew, NAVGRP_New, nullptr);
ENTRY(s_MenuNewShared, NAVGRP_New, nullptr);
ENTRY(s_GroupMenuOpen, NAVGRP_Open, T_NAV_GROUP_vOpenDirectory);
ENTRY(s_WaypointMenuEdit, NAV_Edit, T_NAV_GROUP_vEditWaypoint);
ENTRY(s_sWaypointMenuCursorTo, NAV_Cursor_To, T_NAV_GROUP_vWaypointCursorTo);
ENTRY(s_WaypointMenuReorderInRoute, NAVGRP_Reorder, T_NAV_GROUP_vRouteEditReorder);
ENTRY(s_RouteMenuOpen, NAVGRP_Open, T_NAV_GROUP_vOpenDirectory);
ENTRY(s_RouteEditMenuReorder, NAVGRP_Reorder, T_NAV_GROUP_vRouteEditReorder);
ENTRY(s_TrackMenuEdit, NAV_Edit, T_NAV_GROUP_vEditTrack);
ENTRY(s_WakelineMenuEdit, NAV_Edit, T_NAV_GROUP_vEditWakeline);
#undef ENTRY
// The one window shared by all these menus. Opening a menu overwrites it, so two of them cannot be
// open side by side.
POPUP_MENU_WINDOW s_MenuWindow;

namespace {
// Links one level in the order given (null entries are left out), both ways,
// under the entry that opens it.
void vLevel(GROUP_MGR_MENU_ITEM *pParent, std::initializer_list<GROUP_MGR_MENU_ITEM *> entries) {
  GROUP_MGR_MENU_ITEM *prev = nullptr;
  for (GROUP_MGR_MENU_ITEM *e : entries) {
    if (e == nullptr) continue;
    e->parent = pParent;
    e->last = prev;
    e->next = nullptr;
    // The first entry kept has no predecessor, so it is the one hung under the parent. A later one
    // is reached through its neighbour.
    if (prev != nullptr)
      prev->next = e;
    else if (pParent != nullptr)
      pParent->first_child = e;
    prev = e;
  }
}

// Names the eight entries that stand side by side. DeleteSelected and DeleteAll of the same prefix
// are missing on purpose: they belong under the Delete entry and are linked there by a call of
// their own.
#define WAYPOINT_LEVEL(P) \
  &P##Delete, &P##Duplicate, &P##SaveAs, &P##Move, &P##CursorTo, &P##GoTo, &P##Target, &P##Grid

// The fixed levels, linked once; the levels with optional entries are linked by their opener.
bool bBuildTrees() {
  // This level is fixed although s_MenuSearchBy itself is relinked among its neighbours at each
  // opening of the options menu, since relinking an entry does not disturb its children.
  vLevel(&s_MenuSearchBy, {&s_SbName, &s_SbDistance, &s_SbDate, &s_SbIcon, &s_SbIconCategory});
  // A null parent marks a top level. T_NAV_GROUP_bMenuWindowHandleKeys relies on it: CURSOR_WEST
  // closes the window where parent is null and goes up one level otherwise.
  vLevel(nullptr, {&s_GroupMenuOpen, &s_GmAddRemove, &s_GmEdit, &s_GmDelete, &s_GmMove});
  vLevel(nullptr, {&s_WaypointMenuEdit, WAYPOINT_LEVEL(s_Wm)});
  vLevel(&s_WmDelete, {&s_WmDeleteSelected, &s_WmDeleteAll});
  vLevel(nullptr, {&s_WaypointMenuReorderInRoute, &s_WrEdit, WAYPOINT_LEVEL(s_Wr)});
  vLevel(&s_WrDelete, {&s_WrDeleteSelected, &s_WrDeleteAll});
  vLevel(nullptr, {&s_sWaypointMenuCursorTo, &s_WcGoTo, &s_WcTarget, &s_WcGrid});
  vLevel(nullptr, {&s_RouteMenuOpen, &s_RmTravel, &s_RmAddRemove, &s_RmEdit, &s_RmDelete, &s_RmDuplicate, &s_RmSaveAs,
                   &s_RmMove, &s_RmInfo});
  vLevel(&s_RmTravel, {&s_RmForward, &s_RmReverse});
  vLevel(&s_RmDelete, {&s_RmDeleteSelected, &s_RmDeleteAll});
  vLevel(nullptr, {&s_RouteEditMenuReorder, &s_ReDelete});
  vLevel(nullptr, {&s_TrackMenuEdit, &s_TmDelete, &s_TmDuplicate, &s_TmSaveAs, &s_TmMove});
  vLevel(&s_TmDelete, {&s_TmDeleteSelected, &s_TmDeleteAll});
  // Only the children of s_KmDelete are fixed here; the level in which it stands itself is linked
  // by T_NAV_GROUP_bOpenBrowseItemMenu.
  vLevel(&s_KmDelete, {&s_KmDeleteSelected, &s_KmDeleteAll});
  vLevel(nullptr, {&s_GroupSearchJumpTo, &s_GroupSearchDelete});
  vLevel(nullptr, {&s_MenuMSBOpenForDuplicate});
  vLevel(nullptr, {&s_MenuMSBSelectForShareOrLock});
  vLevel(nullptr, {&s_MenuMSBDeselectForShareOrLock});
  // The tree for a found gateway has no optional entries, so it is complete here and its opener
  // just picks the root.
  vLevel(nullptr, {&s_MenuNewShared, &s_MenuSelectMultipleShared, &s_MenuSearchByShared, &s_MenuSelectAllShared,
                   &s_MenuSetAsDefaultShared});
  vLevel(&s_MenuNewShared, {&s_MenuNewGroupShared, &s_MenuNewWaypointShared, &s_MenuNewRouteShared});
  vLevel(&s_MenuSelectMultipleShared, {&s_MsDeleteShared, &s_MsExportShared, &s_MsDuplicateShared, &s_MsMoveShared,
                                       &s_MsShareShared, &s_MsLockShared, &s_MsShowShared, &s_MsHideShared,
                                       &s_MsSetIconShared});
  vLevel(&s_MenuSearchByShared,
         {&s_SbNameShared, &s_SbDistanceShared, &s_SbDateShared, &s_SbIconShared, &s_SbIconCategoryShared});
  vLevel(&s_MenuSelectAllShared, {&s_SaDeleteShared, &s_SaDeleteAllShared, &s_SaExportShared, &s_SaShareShared,
                                  &s_SaLockShared, &s_SaShowShared, &s_SaHideShared});
  // The value carries no news. It exists so that vEnsureTrees can run the build as the initialiser
  // of a static.
  return true;
}
void vEnsureTrees() {
  // A static local is initialised once, at the first call, and the language makes a second task
  // arriving meanwhile wait for it. Each opener calls this before it relinks or shows a level, so
  // the fixed links are in place by then.
  static const bool s_bBuilt = bBuildTrees();
  (void)s_bBuilt;
}

// The id must have at least four characters, which are packed into the database key. A failed
// fetch or a value not marked valid counts as false, so a caller that negates the result treats a
// missing flag as permission.
bool bFlag(const char *id) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID(id[0], id[1], id[2], id[3]), &b, &bValid, nullptr) && bValid && b;
}
void vClick(bool bAccepted) { L_SEMA_Signal(bAccepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

// Goes along a level and down into an expanded entry instead of past it. With s_RmTravel expanded
// and s_RmReverse highlighted, the path is s_RouteMenuOpen, s_RmTravel, s_RmForward, s_RmReverse.
// Null comes back if nothing on that path is highlighted; the search does not climb back out of an
// expanded entry.
GROUP_MGR_MENU_ITEM *pHighlighted(GROUP_MGR_MENU_ITEM *p) {
  while (p != nullptr) {
    if (p->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) return p;
    p = p->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED ? p->first_child : p->next;
  }
  return nullptr;
}
GROUP_MGR_MENU_ITEM *pFirstOfLevel(GROUP_MGR_MENU_ITEM *e) {
  while (e->last != nullptr) e = e->last;
  return e;
}
GROUP_MGR_MENU_ITEM *pLastOfLevel(GROUP_MGR_MENU_ITEM *e) {
  while (e->next != nullptr) e = e->next;
  return e;
}
// Resets the top level alone. States left in a level below do no harm, because pHighlighted enters
// it through an expanded parent only, and expanding the parent resets the children first.
void vIdleTopLevel(POPUP_MENU_WINDOW *w) {
  for (GROUP_MGR_MENU_ITEM *e = pFirstOfLevel(w->pMenu); e != nullptr; e = e->next)
    e->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
}
// Does not touch the entries' states, so callers run vIdleTopLevel beforehand. The lock covers the
// destroy callback and is released before the window is marked inactive and the click is
// signalled.
void vCloseMenu(POPUP_MENU_WINDOW *w) {
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    if (w->parent.pDestoryFunc != nullptr) w->parent.pDestoryFunc(&w->parent);
  }
  w->parent.bActive = FALSE;
  vClick(true);
}

// The actions after which items may be linked nowhere any more.
bool bCollectsAfter(void (*fn)(U32)) {
  // The match is by function address, so an action that is to be followed by the scan has to be
  // listed here; nothing in its menu entry tells.
  for (void (*p)(U32) : {T_NAV_GROUP_vHideSelectedItems, T_NAV_GROUP_vShowSelectedItems,
                         T_NAV_GROUP_vShareSelectedItems, T_NAV_GROUP_vNoShareSelectedItems,
                         T_NAV_GROUP_vSelectAllAndShare, T_NAV_GROUP_vSelectAllAndLock, T_NAV_GROUP_vSelectAllAndShow,
                         T_NAV_GROUP_vSelectAllAndHide, T_NAV_GROUP_vRouteEditDelete,
                         T_NAV_GROUP_vDeleteAllInstancesTrack})
    if (p == fn) return true;
  return false;
}
}  // namespace

// pRoot must be non-null and the first entry of a top level. The window starts at pRoot, and the
// loop below resets states by following next, so entries before it would keep theirs.
void T_NAV_GROUP_vOpenMenu(GROUP_MGR_MENU_ITEM *pRoot, POINT ptAnchor, BOOLEAN bCentred) {
  vEnsureTrees();
  L_MUTEX_HOLD hold(RES_NAV_DATA);
  for (GROUP_MGR_MENU_ITEM *e = pRoot; e != nullptr; e = e->next) e->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
  pRoot->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
  // Clearing the whole window first drops whatever the previous menu left in it, then the fields
  // this menu needs are filled in. The pointer to it is set last, with the lock still held, when
  // the window is ready to draw and take keys.
  s_MenuWindow = POPUP_MENU_WINDOW{};
  s_MenuWindow.parent.ptAnchor = ptAnchor;
  s_MenuWindow.parent.pDrawFunc = T_NAV_GROUP_vMenuWindowDraw;
  s_MenuWindow.parent.pKeyHandleFunc = T_NAV_GROUP_bMenuWindowHandleKeys;
  s_MenuWindow.parent.bActive = TRUE;
  s_MenuWindow.pMenu = pRoot;
  s_MenuWindow.bVeticalCentered = bCentred;
  s_pPopupWindow = &s_MenuWindow.parent;
}

// Picks the root by the kind of the highlighted row and returns false, with no window opened, for
// a kind that has no menu here.
bool T_NAV_GROUP_bOpenBrowseItemMenu(void) {
  vEnsureTrees();
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  GROUP_MGR_MENU_ITEM *root = nullptr;
  switch (T_NAV_GROUP_eKind(id)) {
    case GMK_GROUP:
      root = &s_GroupMenuOpen;
      break;
    case GMK_WAYPOINT:
      // The group being shown decides before the waypoint does: inside a route the menu that
      // starts with reorder is used whether or not the waypoint is local.
      if (T_NAV_GROUP_eKind(s_u16CurrentGroupID) == GMK_ROUTE)
        root = &s_WaypointMenuReorderInRoute;
      else
        root = T_NAV_TWR_bIsLocalWaypoint(id) ? &s_WaypointMenuEdit : &s_sWaypointMenuCursorTo;
      break;
    case GMK_ROUTE:
      root = &s_RouteMenuOpen;
      break;
    case GMK_TRACK:
      root = &s_TrackMenuEdit;
      break;
    case GMK_WAKELINE: {
      const bool bNav = U_NAV_KORVEL_bIsKorvelNavigationEnabled() != FALSE;
      // Relinked at each opening because navigation may have been switched on or off since. With
      // bNav false, s_WakelineMenuEdit.next becomes s_KmDelete and s_KmDelete.last points back to
      // it, so the cursor skips the two navigation entries in both directions.
      vLevel(nullptr, {&s_WakelineMenuEdit, bNav ? &s_WakelineMenuNavToStart : nullptr,
                       bNav ? &s_WakelineMenuNavToEnd : nullptr, &s_KmDelete, &s_KmDuplicate, &s_KmMove, &s_KmInfo});
      root = &s_WakelineMenuEdit;
      break;
    }
    default:
      return false;
  }
  T_NAV_GROUP_vOpenMenu(root, s_PtItemListRightClickMenu, TRUE);
  return true;
}

// The points of a route are waypoints, so with a row of another kind highlighted no menu opens and
// the result is false.
bool T_NAV_GROUP_bOpenRouteEditPointMenu(void) {
  vEnsureTrees();
  if (T_NAV_GROUP_eKind(T_NAV_GROUP_u16HighlightedItem()) != GMK_WAYPOINT) return false;
  T_NAV_GROUP_vOpenMenu(&s_RouteEditMenuReorder, s_PtItemListRightClickMenu, TRUE);
  return true;
}

// Unlike the browse menu, this one is the same for each kind of item; it is refused just when the
// highlighted row holds none.
bool T_NAV_GROUP_bOpenSearchResultMenu(void) {
  vEnsureTrees();
  if (T_NAV_GROUP_eKind(T_NAV_GROUP_u16HighlightedItem()) == GMK_NONE) return false;
  T_NAV_GROUP_vOpenMenu(&s_GroupSearchJumpTo, s_PtItemListRightClickMenu, TRUE);
  return true;
}

// Returns false for rows that are neither group nor route. True means the request was dealt with,
// which does not always involve a menu.
bool T_NAV_GROUP_bOpenMultiSelectDirectoryMenu(void) {
  vEnsureTrees();
  const U16 id = T_NAV_GROUP_u16HighlightedItem();
  const GROUP_MGR_KIND kind = T_NAV_GROUP_eKind(id);
  if (kind != GMK_GROUP && kind != GMK_ROUTE) return false;
  const GROUP_MGR_MULTI_SELECT_MODE p = s_GroupMultiSelectMode;
  // In these two modes a group or route gets no choice between opening and marking: it is opened
  // at once. The argument 0 is the same one the key handler gives to a menu action.
  if (p == GROUP_MULTI_SELECT_SETWAYPOINTICON || p == GROUP_MULTI_SELECT_EXPORT_TO_KORVEL) {
    T_NAV_GROUP_vOpenDirectory(0);
    return true;
  }
  // The mark is looked up with the current and parent group as well as the id.
  const bool bMarked = T_NAV_GROUP_bItemSelected(id, s_u16CurrentGroupID, s_u16ParentGroupID) != FALSE;
  GROUP_MGR_MENU_ITEM *root = nullptr;
  // Share and lock offer the toggle alone, without "Open".
  if (p == GROUP_MULTI_SELECT_SHARE || p == GROUP_MULTI_SELECT_LOCK) {
    root = bMarked ? &s_MenuMSBDeselectForShareOrLock : &s_MenuMSBSelectForShareOrLock;
  } else if (p == GROUP_MULTI_SELECT_DUPLICATE && kind == GMK_GROUP) {
    // Groups are never duplicated: they can only be opened.
    root = &s_MenuMSBOpenForDuplicate;
  } else {
    // "Open" is followed by the entry that toggles the row's mark.
    vLevel(nullptr, {&s_MenuMSBOpen, bMarked ? &s_MenuMSBDeSelect : &s_MenuMSBSelect});
    root = &s_MenuMSBOpen;
  }
  T_NAV_GROUP_vOpenMenu(root, s_PtItemListRightClickMenu, TRUE);
  return true;
}

// Without a gateway the ordinary tree is relinked from the present state of Korvel; with one, the
// fixed shared tree is shown and none of those checks are made.
void T_NAV_GROUP_vOpenOptionsMenu(void) {
  vEnsureTrees();
  GROUP_MGR_MENU_ITEM *root = &s_MenuNewShared;
  if (T_GATEWAY_NAV_bGatewayFound() == FALSE) {
    const bool bBefore = U_NAV_KORVEL_bIsKorvelConnectedBefore() != FALSE;
    const bool bRecording = T_KORVEL_bIsWakelineRecordActive() != FALSE;
    const bool bNav = U_NAV_KORVEL_bIsKorvelNavigationEnabled() != FALSE;
    // Starting a wakeline requires that none is being recorded, while the stop entry further down
    // requires that one is, so the menu never offers both. The "IPNO" flag blocks the entry when
    // set; if it cannot be read, bFlag gives false and the entry stays.
    const bool bNewWakeline = bBefore && !bRecording && !bFlag("IPNO");
    // Here both flags must be readable and set, so a missing one hides the entry.
    const bool bBackTrack = bBefore && bFlag("IPNE") && bFlag("CTRE");
    vLevel(&s_MenuNew,
           {&s_MenuNewGroup, &s_MenuNewWaypoint, &s_MenuNewRoute, bNewWakeline ? &s_MenuNewWakeline : nullptr});
    vLevel(&s_MenuSelectMultiple, {&s_MsDelete, &s_MsExport, &s_MsDuplicate, &s_MsMove, &s_MsShare, &s_MsLock,
                                   &s_MsShow, &s_MsHide, &s_MsSetIcon,
                                   bNav ? &s_MenuSelectMultipleAndSetExportToKorvel : nullptr});
    vLevel(&s_MenuSelectAll, {&s_SaDelete, &s_SaExport, &s_SaShare, &s_SaLock, &s_SaShow, &s_SaHide});
    // Up to two optional entries close the level. With neither present, s_MenuSetAsDefault is the
    // last one, and CURSOR_SOUTH wraps from it to s_MenuNew.
    vLevel(nullptr, {&s_MenuNew, &s_MenuSelectMultiple, &s_MenuSearchBy, &s_MenuSelectAll, &s_MenuSetAsDefault,
                     bBackTrack ? &s_MenuBackTrack : nullptr,
                     bBefore && bRecording ? &s_MenuStopWakelineRecording : nullptr});
    root = &s_MenuNew;
  }
  // The menu is placed to the right of the lower bar's text and three font heights above 453. With
  // a text width of 100 and a font height of 16 the anchor is x = 272, y = 405. The measures are
  // made signed before the subtraction.
  const S32 h = static_cast<S32>(T_NAV_GROUP_u32FontHeight());
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr,
                                                      reinterpret_cast<const BYTE *>(s_strLowSelectionBarText)));
  T_NAV_GROUP_vOpenMenu(root, POINT{w + 172, 453 - 3 * h}, FALSE);
}

void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW *pWin, BITMAP *pBitmap) {
  // The cast requires that pWin is the parent member of a POPUP_MENU_WINDOW and lies at its very
  // start. That holds for s_MenuWindow, where T_NAV_GROUP_vOpenMenu installs this callback.
  POPUP_MENU_WINDOW *w = reinterpret_cast<POPUP_MENU_WINDOW *>(pWin);
  // The drawing routine gets the address of a copy, so the window's own anchor stays put whatever
  // is done to the point.
  POINT anchor = pWin->ptAnchor;
  T_NAV_GROUP_bMenuDraw(pBitmap, w->pMenu, &anchor, w->bVeticalCentered);
}

// The state of the menu lives in the entries, not in the window: each key starts by finding the
// highlighted entry again. FALSE is returned just when there is none; otherwise the key counts as
// handled, even if it is refused with the bad click.
BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW *pWin, MSG_KEY_CHANGE *pMsg) {
  POPUP_MENU_WINDOW *w = reinterpret_cast<POPUP_MENU_WINDOW *>(pWin);
  GROUP_MGR_MENU_ITEM *e = pHighlighted(w->pMenu != nullptr ? pFirstOfLevel(w->pMenu) : nullptr);
  if (e == nullptr) return FALSE;
  // Exit closes the whole menu from whatever level the cursor is in, whereas CURSOR_WEST goes back
  // one level at a time.
  if (pMsg->key == KEY_BIT_EXIT) {
    vIdleTopLevel(w);
    vCloseMenu(w);
    return TRUE;
  }
  if (pMsg->key != KEY_BIT_CURSOR) {
    vClick(false);
    return TRUE;
  }
  switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
      const bool bUp = pMsg->cursor == CURSOR_NORTH;
      // The cursor wraps within its own level: north from s_GroupSearchJumpTo lands on
      // s_GroupSearchDelete. In a level with one entry the wrap leads back to the same entry,
      // which is refused below.
      GROUP_MGR_MENU_ITEM *to = bUp ? (e->last != nullptr ? e->last : pLastOfLevel(e))
                                    : (e->next != nullptr ? e->next : pFirstOfLevel(e));
      if (to == e) {
        vClick(false);
        break;
      }
      e->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
      to->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
      vClick(true);
      break;
    }
    case CURSOR_EAST:
      if (e->first_child != nullptr && e->p2Function == nullptr) {
        e->status = GROUP_MGR_MENU_ITEM_STATE_EXPANDED;
        // A child may still be highlighted from an earlier use, as closing resets the top level
        // only. If s_WmDeleteAll had been run before, it and s_WmDeleteSelected would now both be
        // highlighted, and pHighlighted would stop at the first.
        for (GROUP_MGR_MENU_ITEM *c = e->first_child; c != nullptr; c = c->next)
          c->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
        e->first_child->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
        vClick(true);
      } else if (e->p2Function != nullptr) {
        void (*fn)(U32) = e->p2Function;
        // The menu is closed before the action runs. An action that opens a menu reuses
        // s_MenuWindow, and closing afterwards would switch that new menu off again.
        vIdleTopLevel(w);
        vCloseMenu(w);
        // vCloseMenu has given the lock back by now, so it is taken anew, and held across both the
        // action and the scan that may follow. No other holder of the lock can get in between the
        // two.
        L_MUTEX_HOLD hold(RES_NAV_DATA);
        fn(0);
        if (bCollectsAfter(fn)) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
      } else {
        vClick(false);
      }
      break;
    case CURSOR_WEST:
      // Setting the parent back from expanded to highlighted is what folds the level: pHighlighted
      // then stops at the parent instead of going down to its children.
      if (e->parent != nullptr) {
        e->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
        e->parent->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
        vClick(true);
      } else {
        // At the top level there is nothing to go back to, so west acts like exit.
        vIdleTopLevel(w);
        vCloseMenu(w);
      }
      break;
    default:
      vClick(false);
      break;
  }
  return TRUE;
}
