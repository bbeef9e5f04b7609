// New routes and groups with their default names, the route and group edit
// dialogs, "Exit and Discard?" of the edit modes, and the route changes of
// the option menus, over the real store and navigation engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "manager_fixture.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_conf.h"
#include "press.h"
#include "t_nav_group_delete.h"
#include "t_nav_store_cmds_private.h"
#include "texts/text_tables.h"

namespace {

constexpr U16 ROW_NAME = 0, ROW_SHARED = 1, ROW_VISIBLE = 2, ROW_SAVE = 3;

POPUP_EDIT_WINDOW *Open() {
  return s_pPopupWindow != nullptr && s_pPopupWindow->bActive ? reinterpret_cast<POPUP_EDIT_WINDOW *>(s_pPopupWindow)
                                                              : nullptr;
}
EDIT_FIELD &Field(U16 row) { return Open()->pEditFields[row]; }
std::string Value(U16 row) { return Field(row).value_string; }

class Routes : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    navcmds::s_pfnPause = [](U32) {};
    *T_NAV_pGetCurrentRoute() = ROUTE{};
    SetS32("ILAT", 6000000);
    SetS32("ILON", 1000000);
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, NAV_NO_ITEM);
  }
  void TearDown() override {
    T_NAV_CONF_vReset(0);
    *T_NAV_pGetCurrentRoute() = ROUTE{};
    Manager::TearDown();
  }
  static S32 Setting(const char *id) {
    S32 v = -1;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchS32(FCID(id[0], id[1], id[2], id[3]), &v, &bValid, nullptr);
    return bValid ? v : -1;
  }
  static std::vector<U16> Points(U16 route) {
    const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(route));
    return r == nullptr ? std::vector<U16>{} : std::vector<U16>(r->anWaypoint, r->anWaypoint + r->nCount);
  }
  static bool Stored(U16 id) {
    U32 len = 0;
    return T_NAV_GROUP_pcName(id, &len) != nullptr;
  }
  static std::string RouteName(U16 route) {
    const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(route));
    return r == nullptr ? "?" : std::string(r->sName, strnlen(r->sName, sizeof r->sName));
  }
  static std::string GroupName(U16 group) {
    const GROUP_HEADER *h = T_NAV_GROUP_pHeader(group);
    return h == nullptr ? "?" : std::string(h->sName, strnlen(h->sName, sizeof h->sName));
  }
  // Types a name over the open dialog's name field and saves the dialog.
  static void SaveAs(const char *name) {
    ASSERT_NE(Open(), nullptr);
    std::memset(Field(ROW_NAME).value_string, 0, Field(ROW_NAME).string_len + 1);
    std::memcpy(Field(ROW_NAME).value_string, name, std::strlen(name));
    T_NAV_GROUP_vEditWindowSaveAndExit();
  }
  static void Highlight(U16 dir, U16 item) {
    s_InputState = STATE_ITEM_LIST;
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(dir, item));
    ASSERT_EQ(T_NAV_GROUP_u16HighlightedItem(), item);
  }
};

// The counters behind the default names: 'SWID' against the names in use,
// routes by the first free slot, groups by 'SGID' whatever happens next.
TEST_F(Routes, DefaultNamesAndTheirCounters) {
  SetS32("SWID", 7);
  Wpt("WP012", 1000, 2000, root);
  T_NAV_GROUP_vNewWaypoint(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(std::string(Open()->pEditFields[0].value_string), "WP013");
  EXPECT_EQ(Setting("SWID"), 13);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(Setting("SWID"), 12) << "EXIT gives the number back";

  Route("A", {}, root);
  Route("B", {}, root);
  EXPECT_STREQ(T_NAV_GROUP_pGetDefaultRouteName(), "RT003");
  for (int i = 0; i < 60 && T_NAV_GROUP_pGetDefaultRouteName() != nullptr; ++i) {
    ROUTE full{};
    std::snprintf(full.sName, sizeof full.sName, "R%d", i);
    T_NAV_nAddRoute(&full);
  }
  EXPECT_EQ(T_NAV_GROUP_pGetDefaultRouteName(), nullptr);
  Click();
  T_NAV_GROUP_vNewRoute(0);
  EXPECT_EQ(Click(), 'b') << "a full table refuses before any dialog";
  EXPECT_EQ(Open(), nullptr);

  EXPECT_EQ(Setting("SGID"), -1);
  T_NAV_GROUP_vNewGroup(0);
  EXPECT_EQ(Value(ROW_NAME), "GP001");
  EXPECT_EQ(Setting("SGID"), 2);
  Press(KEY_BIT_EXIT);
  const U16 r = U_NAV_TWR_u16RouteId(0);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  Highlight(root, r);
  T_NAV_GROUP_vOpenDirectory(0);
  T_NAV_GROUP_vNewGroup(0);
  EXPECT_EQ(Open(), nullptr) << "no group inside a route";
  EXPECT_EQ(Setting("SGID"), 2) << "1 given back by EXIT, then advanced again";
  T_NAV_GROUP_vUpdateGroupNameCounter();
  EXPECT_EQ(Setting("SGID"), 3);
}

// "Save Changes?" answered Yes keeps the number that EXIT would give back.
TEST_F(Routes, SavedNewGroupKeepsItsNumber) {
  SetS32("SGID", 4);
  T_NAV_GROUP_vNewGroup(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Value(ROW_NAME), "GP004");
  Open()->bDirty = TRUE;
  Press(KEY_BIT_EXIT);
  EXPECT_EQ(s_FuncPtr_NavConf_Yes, T_NAV_GROUP_vEditWindowSaveAndExit);
  T_NAV_GROUP_vNavConfYes();
  EXPECT_EQ(Setting("SGID"), 5);
  EXPECT_EQ(s_GroupMgrMode, MODE_EDIT_GROUP);
  // Answered No, the number goes back.
  T_NAV_GROUP_vDiscardChangesConfirm();
  T_NAV_GROUP_vNewGroup(0);
  EXPECT_EQ(Value(ROW_NAME), "GP005");
  Open()->bDirty = TRUE;
  Press(KEY_BIT_EXIT);
  T_NAV_GROUP_vNavConfNo();
  EXPECT_EQ(Setting("SGID"), 5);
}

TEST_F(Routes, NewRouteIsStoredEmptyAndEntersTheRouteEdit) {
  T_NAV_GROUP_vNewRoute(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Value(ROW_NAME), "RT001");
  EXPECT_EQ(Field(ROW_SAVE).name, NAVGRP_Plan_Route);
  EXPECT_EQ(Field(ROW_NAME).left_part_percent, 21);
  EXPECT_FALSE(Field(ROW_SHARED).bDisabled) << "the root lets the state be chosen";
  EXPECT_EQ(Open()->parent.nHeight, (static_cast<S32>(T_NAV_GROUP_u32FontHeight()) + 15) * 6 - 9);
  T_NAV_GROUP_vEditWindowSaveAndExit();
  const U16 id = U_NAV_TWR_u16RouteId(0);
  EXPECT_EQ(RouteName(id), "RT001");
  EXPECT_TRUE(Linked(root, id));
  EXPECT_EQ(s_GroupMgrMode, MODE_EDIT_ROUTE);
  EXPECT_EQ(s_u16CurrentEditGroupID, id);
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), id);
  EXPECT_EQ(std::string(s_strInstructionText), "Select items and save");
  EXPECT_EQ(std::string(s_strLowSelectionBarText), "Save RT001");
  // Discarded, the new route goes again.
  T_NAV_GROUP_vDiscardChangesConfirm();
  EXPECT_FALSE(Stored(id));
  EXPECT_FALSE(Linked(root, id));
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(Routes, DiscardOfANewRouteShownReturnsToItsParent) {
  const U16 g = Group("G", root);
  Highlight(root, g);
  T_NAV_GROUP_vOpenDirectory(0);
  T_NAV_GROUP_vNewRoute(0);
  EXPECT_TRUE(Field(ROW_SHARED).bDisabled) << "only the root lets the state be chosen";
  T_NAV_GROUP_vEditWindowSaveAndExit();
  const U16 id = s_u16CurrentEditGroupID;
  Highlight(g, id);
  T_NAV_GROUP_vOpenDirectory(0);
  ASSERT_EQ(s_u16CurrentGroupID, id);
  T_NAV_GROUP_vDiscardChangesConfirm();
  EXPECT_EQ(s_u16CurrentGroupID, g);
  EXPECT_FALSE(Stored(id));
}

// The route dialog's edge list: blank names store nothing, a rename and a
// visibility change store in place, a share change makes a copy that keeps
// every point (those already in its state as they are).
TEST_F(Routes, EditRouteTable) {
  const U16 a = Wpt("A", 1000, 2000, root), b = Wpt("B", 3000, 4000, root);
  const U16 r = Route("TRIP", {a, b}, root);
  Highlight(root, r);
  T_NAV_GROUP_vEditRoute(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open()->parent.strTitle, NAVGRP_Edit_Route);
  EXPECT_EQ(Value(ROW_NAME), "TRIP");
  EXPECT_EQ(Field(ROW_SHARED).value_string[0], 1);
  SaveAs(" ");
  EXPECT_EQ(RouteName(r), "TRIP") << "a blank name stores nothing";

  Highlight(root, r);
  T_NAV_GROUP_vEditRoute(0);
  Field(ROW_VISIBLE).value_string[0] = 0;
  SaveAs("TRIP 2   ");
  EXPECT_EQ(RouteName(r), "TRIP 2");
  EXPECT_EQ(T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r))->bHide, 1u);
  EXPECT_EQ(Points(r), (std::vector<U16>{a, b}));
  EXPECT_EQ(s_u16RouteIndexBackupForEdit, r);

  // Locked: a copy of the route and of its shared points.
  Highlight(root, r);
  T_NAV_GROUP_vEditRoute(0);
  Field(ROW_SHARED).value_string[0] = 0;
  SaveAs("LOCKED");
  const U16 copy = T_NAV_GROUP_u16HighlightedItem();
  ASSERT_NE(copy, r);
  EXPECT_TRUE(Linked(root, copy));
  EXPECT_FALSE(Linked(root, r));
  EXPECT_EQ(RouteName(copy), "LOCKED");
  const std::vector<U16> points = Points(copy);
  ASSERT_EQ(points.size(), 2u);
  for (U16 p : points) EXPECT_EQ(T_NAV_GROUP_pWaypoint(p)->bWpNotShared, 1);

  // A record whose points are partly in the copy's state already keeps all of them.
  ROUTE m{};
  m.bRtNotShared = 1;
  std::memcpy(m.sName, "MIXED", 5);
  m.nCount = 3;
  m.anWaypoint[0] = b;
  m.anWaypoint[1] = points[0];
  m.anWaypoint[2] = 0xFFF0;  // no waypoint: dropped
  const U16 c2 = T_NAV_GROUP_u16CopyRouteContent(&m);
  ASSERT_NE(c2, NAV_NO_ITEM);
  EXPECT_EQ(Points(c2), (std::vector<U16>{points[1], points[0]}))
      << "B's equal locked twin is reused, the locked point carried over";
}

TEST_F(Routes, EditRouteRefusedWhileNavigatedAndAloneFromAHotMenu) {
  const U16 a = Wpt("A", 1000, 2000, root);
  const U16 r = Route("NAV", {a}, root);
  *T_NAV_pGetCurrentRoute() = *T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r));
  Highlight(root, r);
  Click();
  T_NAV_GROUP_vEditRoute(0);
  EXPECT_EQ(Click(), 'b');
  EXPECT_EQ(Open(), nullptr);
  T_NAV_GROUP_vExitMainWindow();
  EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(T_NAV_GROUP_u16Index(r)));
  ASSERT_NE(Open(), nullptr) << "the hot menu makes no in-use test";
  EXPECT_TRUE(Field(ROW_SHARED).bDisabled);
  EXPECT_EQ(s_GroupMgrMode, MODE_WAYPOINTSETTINGS);
  SaveAs("RENAMED");
  EXPECT_EQ(RouteName(r), "RENAMED");
  EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(49));
}

// The group dialog: rename in place; a share change copies the group with its
// content, the default follows, and the typed name and visibility go to the copy.
TEST_F(Routes, EditGroupTable) {
  const U16 g = Group("FISH", root);
  const U16 w = Wpt("W", 1000, 2000, g);
  Highlight(root, g);
  T_NAV_GROUP_vEditGroup(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Value(ROW_NAME), "FISH");
  SaveAs("BASS");
  EXPECT_EQ(GroupName(g), "BASS");

  T_NAV_GROUP_DATA_bSetDefaultGroup(g);
  Highlight(root, g);
  T_NAV_GROUP_vEditGroup(0);
  Field(ROW_SHARED).value_string[0] = 0;
  Field(ROW_VISIBLE).value_string[0] = 0;
  SaveAs("PIKE");
  const U16 copy = T_NAV_GROUP_u16HighlightedItem();
  ASSERT_NE(copy, g);
  EXPECT_EQ(GroupName(copy), "PIKE");
  EXPECT_EQ(T_NAV_GROUP_pHeader(copy)->bHide, 1);
  EXPECT_EQ(T_NAV_GROUP_pHeader(copy)->bWpNotShared, 1);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), copy);
  EXPECT_FALSE(Linked(root, g));
  EXPECT_FALSE(Linked(copy, w)) << "a locked copy of the shared waypoint";
}

// "Exit and Discard?" of a group edit undoes the link changes last first and
// deletes a group made in the same edit, resetting the default to the root.
TEST_F(Routes, GroupDiscardRelinksInReverseOrder) {
  const U16 w1 = Wpt("W1", 1000, 2000, root), w2 = Wpt("W2", 3000, 2000, root);
  T_NAV_GROUP_vNewGroup(0);
  T_NAV_GROUP_vEditWindowSaveAndExit();
  const U16 g = s_u16CurrentEditGroupID;
  ASSERT_EQ(s_GroupMgrMode, MODE_EDIT_GROUP);
  T_NAV_GROUP_DATA_bAddLink(g, w1);
  s_GroupEditUndoList[s_u32GroupEditUndoListCount++] = w1;
  T_NAV_GROUP_DATA_bAddLink(g, w2);
  s_GroupEditUndoList[s_u32GroupEditUndoListCount++] = w2;
  T_NAV_GROUP_DATA_bRemoveLink(g, w1);
  s_GroupEditUndoList[s_u32GroupEditUndoListCount++] = GROUP_MGR_UNDO_REMOVED | w1;
  T_NAV_GROUP_DATA_bSetDefaultGroup(g);
  T_NAV_GROUP_vDiscardChangesConfirm();
  EXPECT_EQ(s_u32GroupEditUndoListCount, 0u);
  EXPECT_FALSE(Linked(g, w1));
  EXPECT_FALSE(Linked(g, w2));
  EXPECT_FALSE(Linked(root, g));
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16GroupIndexBackupForDelete, NAV_NO_ITEM);
}

TEST_F(Routes, AddRemoveReorderDeleteAndTravel) {
  const U16 a = Wpt("A", 1000, 2000, root), b = Wpt("B", 3000, 4000, root), c = Wpt("C", 5000, 4000, root);
  const U16 r = Route("TRIP", {a, b, c}, root);
  Highlight(root, r);
  T_NAV_GROUP_vAddRemoveRoute(0);
  EXPECT_EQ(s_GroupMgrMode, MODE_EDIT_ROUTE);
  EXPECT_EQ(std::string(s_strInstructionText), "Edit Route: TRIP, then select Save");
  EXPECT_EQ(std::string(s_strLowSelectionBarText), "Save TRIP");
  // The edit changes the stored route; the discard writes the backup back.
  T_NAV_GROUP_DATA_bRouteRemoveLink(r, b);
  T_NAV_GROUP_vDiscardChangesConfirm();
  EXPECT_EQ(Points(r), (std::vector<U16>{a, b, c}));

  Highlight(root, r);
  T_NAV_GROUP_vOpenDirectory(0);
  T_NAV_GROUP_vRouteEditReorder(0);
  EXPECT_EQ(s_GroupMgrMode, MODE_REORDER_WAYPOINT_IN_ROUTE);
  struct Move {
    S32 index;
    bool up;
    std::vector<U16> after;
  } moves[] = {{0, true, {a, b, c}}, {1, true, {b, a, c}}, {2, false, {b, a, c}}, {1, false, {b, c, a}}};
  for (const Move &m : moves) {
    T_NAV_GROUP_vRouteEditChangeWaypointOrder(m.index, m.up ? TRUE : FALSE);
    EXPECT_EQ(Points(r), m.after) << m.index << (m.up ? " up" : " down");
    EXPECT_EQ(std::vector<U16>(s_u16ListIDs, s_u16ListIDs + s_u16ListCount), m.after);
  }
  s_u16HighlightIndex = 1;
  T_NAV_GROUP_vRouteEditDelete(0);
  EXPECT_EQ(Points(r), (std::vector<U16>{b, a}));
  T_NAV_GROUP_vSwitchToBrowseMode();

  // One point: nothing to reorder.
  const U16 one = Route("ONE", {a}, root);
  Highlight(root, one);
  T_NAV_GROUP_vOpenDirectory(0);
  Click();
  T_NAV_GROUP_vRouteEditReorder(0);
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
}

TEST_F(Routes, FindWaypointIgnoresTheHideFlag) {
  const U16 a = Wpt("A", 1000, 2000, root);
  WAYPOINT w = *T_NAV_GROUP_pWaypoint(a);
  w.bHide = 1;
  EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&w), a);
  w.u8Icon = 9;
  EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&w), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(nullptr), NAV_NO_ITEM);
}

}  // namespace

namespace {
// The keys of the route edit: right on three waypoint rows appends them, the
// lower bar's right keeps the route; EXIT outside the list asks to discard.
TEST_F(Routes, KeysPlanANewRoute) {
  const U16 a = Wpt("A", 1000, 2000, root), b = Wpt("B", 3000, 4000, root), c = Wpt("C", 5000, 4000, root);
  T_NAV_GROUP_vNewRoute(0);
  T_NAV_GROUP_vEditWindowSaveAndExit();
  const U16 r = s_u16CurrentEditGroupID;
  for (U16 w : {a, b, c}) {
    Highlight(root, w);
    EXPECT_EQ(Right(), 'g');
  }
  EXPECT_EQ(Points(r), (std::vector<U16>{a, b, c}));
  Highlight(root, c);
  EXPECT_EQ(Right(), 'b') << "the same point twice in a row";
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_InputState, STATE_OPTIONS_MENU);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16RouteIndexBackupForDelete, NAV_NO_ITEM);
  EXPECT_EQ(Points(r), (std::vector<U16>{a, b, c}));

  // A group edit: right adds a row and records it; EXIT asks, Yes undoes.
  const U16 g = Group("G", root);
  Highlight(root, g);
  T_NAV_GROUP_vAddRemoveGroup(0);
  Highlight(root, a);
  EXPECT_EQ(Right(), 'g');
  EXPECT_TRUE(Linked(g, a));
  EXPECT_EQ(s_u32GroupEditUndoListCount, 1u);
  s_InputState = STATE_OPTIONS_MENU;
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_FuncPtr_NavConf_Yes, T_NAV_GROUP_vDiscardChangesConfirm);
  T_NAV_GROUP_vNavConfYes();
  EXPECT_FALSE(Linked(g, a));
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);

  // Reorder by the keys: down moves the highlighted point, right places it.
  Highlight(root, r);
  T_NAV_GROUP_vOpenDirectory(0);
  T_NAV_GROUP_vRouteEditReorder(0);
  s_u16HighlightIndex = 0;
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Points(r), (std::vector<U16>{b, a, c}));
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), a);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_EDIT_ROUTE);
}

// Inside the route being edited, right on a point offers "Reorder" and
// "Delete" for it; both change the stored route, and the discard undoes both.
TEST_F(Routes, PointsOfTheEditedRouteHaveTheirOwnMenu) {
  const U16 a = Wpt("A", 1000, 2000, root), b = Wpt("B", 3000, 4000, root), c = Wpt("C", 5000, 4000, root);
  const U16 r = Route("TRIP", {a, b, c}, root);
  Highlight(root, r);
  T_NAV_GROUP_vAddRemoveRoute(0);
  ASSERT_EQ(Right(), 'g') << "opens the route";
  ASSERT_EQ(s_u16CurrentGroupID, r);
  s_u16HighlightIndex = 0;

  ASSERT_EQ(Right(), 'g');
  ASSERT_TRUE(s_pPopupWindow != nullptr && s_pPopupWindow->bActive);
  ASSERT_EQ(s_MenuWindow.pMenu, &s_RouteEditMenuReorder);
  std::vector<void (*)(U32)> actions;
  for (const GROUP_MGR_MENU_ITEM *e = &s_RouteEditMenuReorder; e != nullptr; e = e->next)
    actions.push_back(e->p2Function);
  EXPECT_EQ(actions, (std::vector<void (*)(U32)>{T_NAV_GROUP_vRouteEditReorder, T_NAV_GROUP_vRouteEditDelete}));

  // "Reorder": down carries the point, right places it and the edit goes on.
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_REORDER_WAYPOINT_IN_ROUTE);
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Points(r), (std::vector<U16>{b, a, c}));
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_GroupMgrMode, MODE_EDIT_ROUTE);
  EXPECT_EQ(std::string(s_strLowSelectionBarText), "Save TRIP");

  // "Delete" on the point now in row 1 (A).
  ASSERT_EQ(Right(), 'g');
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Points(r), (std::vector<U16>{b, c}));
  EXPECT_EQ(s_GroupMgrMode, MODE_EDIT_ROUTE);
  EXPECT_TRUE(Stored(a)) << "still linked in the root group";
  EXPECT_EQ(std::vector<U16>(s_u16ListIDs, s_u16ListIDs + s_u16ListCount), (std::vector<U16>{b, c}));

  // Left closes the menu with nothing done; another kind of row is refused.
  ASSERT_EQ(Right(), 'g');
  EXPECT_EQ(Left(), 'g');
  EXPECT_FALSE(s_pPopupWindow != nullptr && s_pPopupWindow->bActive);
  EXPECT_EQ(Points(r), (std::vector<U16>{b, c}));
  s_u16HighlightIndex = NAV_NO_ITEM;
  EXPECT_EQ(T_NAV_GROUP_bEditModeRight(), false);

  T_NAV_GROUP_vDiscardChangesConfirm();
  EXPECT_EQ(Points(r), (std::vector<U16>{a, b, c}));
}
}  // namespace

namespace {
// Save As: an unchanged name (a trailing blank removed) is refused and the
// dialog stays; a man-overboard waypoint copies as one; a route copies its
// points and share state; the copy is highlighted.
TEST_F(Routes, SaveAsTable) {
  const U16 a = Wpt("A", 1000, 2000, root), b = Wpt("B", 3000, 4000, root);
  WAYPOINT mob{};
  mob.u8Status = WAYPOINT_STATUS_MOB;
  mob.u32DateTime = 5;
  std::memcpy(mob.sName, "MOB", 3);
  const U16 m = T_NAV_nAddWaypoint(&mob, FALSE);
  T_NAV_GROUP_DATA_bAddLink(root, m);
  Highlight(root, m);
  T_NAV_GROUP_vSaveAsWaypoint(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Value(0), "MOB");
  EXPECT_EQ(Open()->parent.nHeight, (static_cast<S32>(T_NAV_GROUP_u32FontHeight()) + 15) * 3);
  SaveAs("MOB ");
  EXPECT_NE(Open(), nullptr) << "the same name is refused";
  SaveAs("MOB2");
  EXPECT_EQ(Open(), nullptr);
  const U16 copy = T_NAV_GROUP_u16HighlightedItem();
  ASSERT_NE(copy, m);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(copy)->u8Status, WAYPOINT_STATUS_MOB);

  const U16 r = Route("TRIP", {a, b}, root);
  Highlight(root, r);
  T_NAV_GROUP_vSaveAsRoute(0);
  EXPECT_EQ(Value(0), "TRIP");
  SaveAs("TRIP2");
  const U16 r2 = T_NAV_GROUP_u16HighlightedItem();
  ASSERT_NE(r2, r);
  EXPECT_EQ(RouteName(r2), "TRIP2");
  EXPECT_EQ(Points(r2), (std::vector<U16>{a, b}));
  EXPECT_EQ(s_u16RouteIndexBackupForEdit, r2);
}

// Save As of a track: the copy keeps the points, the visibility, style and
// colour of its source, is linked beside it, and the source stays highlighted.
TEST_F(Routes, SaveAsTrackKeepsItsLook) {
  const U16 t = Track("PATH", root);
  const U16 slot = T_NAV_GROUP_u16Index(t);
  T_NAV_vSetTrackVisibility(slot, FALSE);
  T_NAV_bSetTrackStyle(slot, TRACK_STYLE_WIDE_LINE);
  T_NAV_bSetTrackColor(slot, 7);
  Highlight(root, t);
  T_NAV_GROUP_vSaveAsTrack(0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open()->parent.strTitle, NAVGRP_Save_As_Track);
  EXPECT_EQ(Value(0), "PATH");
  SaveAs("PATH ");
  EXPECT_NE(Open(), nullptr) << "the same name is refused";
  SaveAs("PATH COPY");
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), t);
  U32 n = 0;
  U16 slots[NAV_TRACK_SLOTS];
  T_NAV_vGetTracks(&n, slots);
  ASSERT_EQ(n, 2u);
  const U16 copy = slots[0] == slot ? slots[1] : slots[0];
  const TRACK_HEADER *h = T_NAV_pGetTrackHeader(copy);
  EXPECT_EQ(std::string(h->sName, strnlen(h->sName, sizeof h->sName)), "PATH COPY");
  EXPECT_EQ(h->u16Count, 2);
  EXPECT_EQ(h->ptFirst.x, 1000);
  EXPECT_EQ(T_NAV_bGetTrackVisibility(copy), FALSE);
  EXPECT_EQ(T_NAV_nGetTrackStyle(copy), TRACK_STYLE_WIDE_LINE);
  EXPECT_EQ(T_NAV_nGetTrackColor(copy), 7u);
  EXPECT_TRUE(Linked(root, U_NAV_TWR_u16TrackId(copy, T_NAV_GROUP_DATA_u16Getu7UnitID())));
}

TEST_F(Routes, TravelStartsTheRouteAndClosesTheWindow) {
  const U16 a = Wpt("A", 1000, 2000, root), b = Wpt("B", 3000, 4000, root);
  const U16 r = Route("TRIP", {a, b}, root);
  Highlight(root, r);
  T_NAV_GROUP_vTravelRouteForward(0);
  EXPECT_EQ(s_InputState, STATE_SLEEP);
  // The engine starts from the boat: the route's points follow its start point.
  const ROUTE &cur = *T_NAV_pGetCurrentRoute();
  ASSERT_GE(cur.nCount, 2u);
  EXPECT_EQ(cur.anWaypoint[cur.nCount - 2], a);
  EXPECT_EQ(cur.anWaypoint[cur.nCount - 1], b);
}
}  // namespace
