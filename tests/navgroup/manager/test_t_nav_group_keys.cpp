// The manager's keys over a real store: focus and paging, zoom, go to and
// exit; the selection toggle through selected ancestors; the timed notes and
// the tick; the four ways the window closes; the option menus (layout,
// optional entries, keys) and the waypoint actions they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LSVC/l_sema.h"
#include "key_message.h"
#include "keyboard/u_keyboard.h"
#include "manager_fixture.h"
#include "press.h"
#include "sema_id.h"
#include "test_surface.h"

namespace {


U32 U32Item(const char *id) {
  U32 v = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}
void SetFlag(const char *id, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), b, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}
// The highlighted menu entry's English text, "" when none.
std::string Lit() {
  for (GROUP_MGR_MENU_ITEM *e = reinterpret_cast<POPUP_MENU_WINDOW *>(s_pPopupWindow)->pMenu; e != nullptr;) {
    if (e->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) return e->strName[0];
    e = e->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED ? e->first_child : e->next;
  }
  return "";
}
bool MenuOpen() { return s_pPopupWindow != nullptr && s_pPopupWindow->bActive; }

class Keys : public Manager {
 protected:
  void Fill(int n) {
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "W%02d", i);
      wpts.push_back(Wpt(name, 1000 * i, 0, root));
    }
  }
  std::vector<U16> wpts;
};

TEST_F(Keys, FocusPagingZoomGoToAndExit) {
  Fill(25);
  const U16 fishing = Group("FISHING", root);
  T_NAV_GROUP_vSetup();
  EXPECT_EQ(U32Item("CMNU"), 13u);
  ASSERT_EQ(s_InputState, STATE_ITEM_LIST);
  struct Step {
    char (*key)();
    char click;
    GROUP_MGR_INPUT_STATE state;
    U16 highlight;
  } steps[] = {
      {Up, 'g', STATE_OPTIONS_MENU, NAV_NO_ITEM}, {Up, 'g', STATE_SORTBY_MENU, NAV_NO_ITEM},
      {Up, 'b', STATE_SORTBY_MENU, NAV_NO_ITEM},  {Down, 'g', STATE_OPTIONS_MENU, NAV_NO_ITEM},
      {Down, 'g', STATE_ITEM_LIST, 0},
  };
  for (const Step &s : steps) {
    EXPECT_EQ(s.key(), s.click);
    EXPECT_EQ(s_InputState, s.state);
    EXPECT_EQ(s_u16HighlightIndex, s.highlight);
  }
  // 26 rows (25 waypoints and the group): 25 downs reach the last, the next is refused.
  for (int i = 0; i < 25; ++i) ASSERT_EQ(Down(), 'g') << i;
  EXPECT_EQ(s_u16FirstShowItemIndexInList + s_u16HighlightIndex, 25);
  EXPECT_EQ(s_u16FirstShowItemIndexInList, 16);
  EXPECT_EQ(Down(), 'b');
  // Up on row 0 of a later page scrolls by one entry.
  for (int i = 0; i < 9; ++i) Up();
  EXPECT_EQ(s_u16HighlightIndex, 0);
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(s_u16FirstShowItemIndexInList, 15);
  EXPECT_EQ(s_u16ShowItemIDs[0], s_u16ListIDs[15]);
  // Zoom of the preview within 8 to 25.
  struct Zoom {
    S32 from;
    U32 key;
    char click;
    S32 to;
  } zooms[] = {{8, KEY_BIT_ZOOM_IN, 'b', 8}, {9, KEY_BIT_ZOOM_IN, 'g', 8}, {25, KEY_BIT_ZOOM_OUT, 'b', 25},
               {24, KEY_BIT_ZOOM_OUT, 'g', 25}};
  for (const Zoom &z : zooms) {
    SetS32("INCN", z.from);
    EXPECT_EQ(Press(z.key), z.click) << z.from;
    EXPECT_EQ(Incn(), z.to);
  }
  EXPECT_EQ(Press(KEY_BIT_INFO), 'b');
  // GO TO on a group is refused; the sort order stops at both ends.
  T_NAV_GROUP_bEnterGroup(root, fishing);
  EXPECT_EQ(Press(KEY_BIT_GOTO), 'b');
  EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
  s_InputState = STATE_SORTBY_MENU;
  EXPECT_EQ(Left(), 'b');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_SortByOrder, SORTBY_ICON);
  EXPECT_EQ(Right(), 'b');
  EXPECT_EQ(s_s16SortByMenuSelection, 5);
  Down();
  // Right into the group from the list, left back out to it.
  Down();
  T_NAV_GROUP_bEnterGroup(root, fishing);
  const U16 inner = Wpt("INNER", 0, 0, fishing);
  s_u16CurrentGroupPathDepth = 1;
  T_NAV_GROUP_vOpenDirectory(0);
  EXPECT_EQ(s_u16CurrentGroupID, fishing);
  EXPECT_EQ(s_u16ShowItemIDs[0], inner);
  EXPECT_EQ(Left(), 'g');
  EXPECT_EQ(s_u16CurrentGroupID, root);
  EXPECT_EQ(s_u16ShowItemIDs[s_u16HighlightIndex], fishing);
  EXPECT_EQ(Left(), 'b') << "the root has no parent";
  // EXIT, EXIT: the lower bar, then the window closes.
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_InputState, STATE_OPTIONS_MENU);
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  EXPECT_EQ(s_InputState, STATE_SLEEP);
  EXPECT_EQ(U32Item("CMNU"), 0u);
  MSG_KEY_CHANGE k{};
  k.key = KEY_BIT_EXIT;
  EXPECT_FALSE(T_NAV_GROUP_bHandleKeys(&k)) << "a closed window takes no key";
}

TEST_F(Keys, MarkReversalAndGoTo) {
  Fill(3);
  T_NAV_GROUP_vSetup();
  // MARK from the lower bar: one click, the focus back on the list.
  Up();
  const char m = Press(KEY_BIT_MARK);
  EXPECT_TRUE(m == 'g' || m == 'b') << m;
  EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
  // Right on the upper bar of a shown route reverses and saves it.
  const U16 r = Route("R", {wpts[0], wpts[1], wpts[2]}, root);
  s_u16CurrentGroupPathDepth = 1;
  T_NAV_GROUP_bEnterRoute(r, NAV_NO_ITEM);
  s_InputState = STATE_SORTBY_MENU;
  EXPECT_EQ(Right(), 'g');
  const ROUTE *saved = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->anWaypoint[0], wpts[2]);
  EXPECT_EQ(saved->anWaypoint[2], wpts[0]);
  EXPECT_EQ(s_u16ShowItemIDs[0], wpts[2]);
  EXPECT_EQ(Left(), 'b');
  Down();
  Down();
  EXPECT_EQ(Left(), 'g') << "up from the route to its group";
  EXPECT_EQ(s_u16CurrentGroupID, root);
  T_NAV_GROUP_bEnterGroup(root, wpts[0]);
  // Without a position fix the engine refuses; it gives the one click, and the window closes regardless.
  const char c = Press(KEY_BIT_GOTO);
  EXPECT_TRUE(c == 'g' || c == 'b') << c;
  EXPECT_EQ(s_InputState, STATE_SLEEP);
}

// Selected entries as (item, parent) pairs, in order.
std::vector<std::pair<U16, U16>> Selection() {
  std::vector<std::pair<U16, U16>> v;
  for (U16 i = 0; i < s_u16SelectedCount; ++i) v.emplace_back(s_u16SelectedIDs[i], s_u16SelectedIDParents[i]);
  return v;
}

TEST_F(Keys, SelectionThroughAncestors) {
  // root > A > B > {w1, w2}; A also holds a1; a route R over p1, p2.
  const U16 A = Group("A", root), B = Group("B", A);
  const U16 a1 = Wpt("a1", 0, 0, A), w1 = Wpt("w1", 0, 0, B), w2 = Wpt("w2", 10, 0, B);
  const U16 p1 = Wpt("p1", 20, 0, root), p2 = Wpt("p2", 30, 0, root);
  const U16 R = Route("R", {p1, p2}, A);
  T_NAV_GROUP_vSetup();
  s_GroupMgrMode = MODE_MULTI_SELECT;
  // Select A from the root; deselect w1 two levels below.
  T_NAV_GROUP_bEnterGroup(root, A);
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_EQ(Selection(), (std::vector<std::pair<U16, U16>>{{A, root}}));
  T_NAV_GROUP_bEnterGroup(B, w1);
  EXPECT_TRUE(T_NAV_GROUP_bItemSelected(w1, B, A));
  EXPECT_EQ(Right(), 'g');
  auto sel = Selection();
  std::sort(sel.begin(), sel.end());
  std::vector<std::pair<U16, U16>> want{{w2, B}, {a1, A}, {R, A}};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sel, want) << "every other member of the path stays selected, A does not";
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(w1, B, A));
  EXPECT_FALSE(T_NAV_GROUP_bItemSelected(A, root, NAV_NO_ITEM));
  // A point of R, then R itself: only R.
  T_NAV_GROUP_vReturnToBrowseState();
  s_GroupMgrMode = MODE_MULTI_SELECT;
  T_NAV_GROUP_bEnterGroup(A, NAV_NO_ITEM);
  T_NAV_GROUP_bEnterRoute(R, p2);
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_EQ(Selection(), (std::vector<std::pair<U16, U16>>{{p2, R}}));
  T_NAV_GROUP_bEnterGroup(A, R);
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_EQ(Selection(), (std::vector<std::pair<U16, U16>>{{R, A}}));
  // Selecting the row again deselects it.
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_TRUE(Selection().empty());
  // A parent cycle in a damaged table ends the walk up.
  T_NAV_GROUP_pHeader(A)->u16ParentIndex = B;
  T_NAV_GROUP_pHeader(B)->u16ParentIndex = A;
  s_u16SelectedIDs[0] = root;
  s_u16SelectedIDParents[0] = NAV_NO_ITEM;
  s_u16SelectedCount = 1;
  T_NAV_GROUP_bEnterGroup(B, w2);
  s_u16ParentGroupID = A;
  T_NAV_GROUP_vSelectItem(0);
  EXPECT_EQ(s_u16SelectedCount, 2);
}

TEST_F(Keys, NotesGoAfterTheirTicksOrAtTheNextKey) {
  Fill(2);
  T_NAV_GROUP_vSetup();
  static char text[] = "Waypoint W00 added to Group FISHING";
  struct Case {
    U32 countdown;
    int gone;  // the tick that removes it, 0 never
  } cases[] = {{2, 3}, {5, 6}, {0, 0}};
  for (const Case &c : cases) {
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(text, c.countdown);
    int gone = 0;
    for (int t = 1; t <= 10 && gone == 0; ++t) {
      T_NAV_vHandleUpdateNAVUITimer();
      if (s_pPopupAlarmWindow == nullptr) gone = t;
    }
    EXPECT_EQ(gone, c.gone) << c.countdown;
  }
  // A key removes the note and is then handled.
  EXPECT_NE(s_pPopupAlarmWindow, nullptr);
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(s_pPopupAlarmWindow, nullptr);
  EXPECT_EQ(s_u16HighlightIndex, 1);
  // The box is 426 wide, centred on the manager's frame (x 160 to 799).
  T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(text, 2);
  for (auto draw : {T_NAV_GROUP_vDrawAlarmMessage, T_NAV_GROUP_vDrawAlarmMessageLeft}) {
    Surface s(800, 480, gCOLOR_pcolColorTable[65]);
    draw(&s_pPopupAlarmWindow->parent, &s.bm);
    Extent e{800, 480, -1, -1};
    for (S32 y = 0; y < 480; ++y)
      for (S32 x = 0; x < 800; ++x)
        if (s.At(x, y) != gCOLOR_pcolColorTable[65]) {
          e.left = std::min(e.left, x);
          e.right = std::max(e.right, x);
        }
    EXPECT_EQ(e.left, 267);
    EXPECT_EQ(e.right, 692);
  }
}

TEST_F(Keys, ClosingByEachWay) {
  struct Case {
    void (*close)();
    bool collects;
  } cases[] = {
      {T_NAV_GROUP_vExitMainWindow, true},
      {T_NAV_GROUP_vShutdown, false},
      {[] { T_NAV_GROUP_vReset(2); }, true},
      {T_NAV_GROUP_vExitDialog, false},
  };
  for (const Case &c : cases) {
    const U16 loose = Wpt("LOOSE", 0, 0, NAV_NO_ITEM);
    Wpt("KEPT", 0, 0, root);
    T_NAV_GROUP_vSetup();
    c.close();
    EXPECT_EQ(s_InputState, STATE_SLEEP);
    EXPECT_EQ(T_NAV_GROUP_pWaypoint(loose) == nullptr, c.collects) << "collects a waypoint linked nowhere";
    if (T_NAV_GROUP_pWaypoint(loose) != nullptr) T_NAV_bDeleteWaypoint(loose, TRUE);
  }
}

TEST_F(Keys, OptionsMenuLayoutAndKeys) {
  Fill(3);
  T_NAV_GROUP_vSetup();
  Up();
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u);
  EXPECT_EQ(Right(), 'g');
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(Lit(), "New");
  Surface s(800, 480, gCOLOR_pcolColorTable[32]);
  WINDOW_SPECIFICATION ws{};
  ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_NAV_GROUP_vRender(&s.bm, &ws);
  const S32 x = s_pPopupWindow->ptAnchor.x + 3;
  EXPECT_EQ(s_pPopupWindow->ptAnchor.y, 387);
  for (S32 y : {387, 361, 335, 309, 283})
    EXPECT_EQ(s.At(x, y + 3), gCOLOR_pcolColorTable[y == 387 ? 35 : 65]) << y;
  EXPECT_EQ(s.At(x, 283 - 26 + 3), gCOLOR_pcolColorTable[65]) << "no sixth row";
  // Up wraps to the last entry, down back to the first; right opens "New".
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Lit(), "Set As Default");
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Lit(), "New Group");
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Lit(), "New Route") << "no autopilot seen: no \"New Wakeline\"";
  EXPECT_EQ(Left(), 'g');
  EXPECT_EQ(Lit(), "New");
  EXPECT_EQ(Press(KEY_BIT_ZOOM_IN), 'b');
  EXPECT_TRUE(MenuOpen());
  EXPECT_EQ(Left(), 'g');
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(s_InputState, STATE_OPTIONS_MENU);
  // An autopilot seen and recording the current track with autopilot navigation:
  // "New Wakeline" and "BackTrack"; up from "New Group" reaches "New Wakeline".
  SetFlag("SIUF", TRUE);
  SetFlag("IPNE", TRUE);
  SetFlag("CTRE", TRUE);
  Right();
  EXPECT_EQ(Up(), 'g');
  EXPECT_EQ(Lit(), "BackTrack");
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
  Right();
  Right();
  Up();
  EXPECT_EQ(Lit(), "New Wakeline");
  // A stand-in action: the menu closes and the action refuses.
  Right();
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(s_InputState, STATE_OPTIONS_MENU);
  // BackTrack leaves the window open.
  Right();
  Up();
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_InputState, STATE_OPTIONS_MENU);
}

TEST_F(Keys, ItemMenusByKindAndTheirOptionalEntries) {
  const U16 w = Wpt("W", 0, 0, root);
  SetFlag("SIUF", TRUE);
  const U16 wake = Wakeline("WAKE", root);
  T_NAV_GROUP_vSetup();
  struct Case {
    BOOLEAN ipne;
    const char *aboveDelete;
  } cases[] = {{TRUE, "Navigate to End"}, {FALSE, "Edit"}};
  for (const Case &c : cases) {
    SetFlag("IPNE", c.ipne);
    T_NAV_GROUP_bEnterGroup(root, wake);
    s_InputState = STATE_ITEM_LIST;
    EXPECT_EQ(Right(), 'g');
    EXPECT_EQ(s_pPopupWindow->ptAnchor.y, s_PtItemListRightClickMenu.y);
    while (Lit() != "Delete") Down();
    EXPECT_EQ(Up(), 'g');
    EXPECT_EQ(Lit(), c.aboveDelete);
    EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
    EXPECT_FALSE(MenuOpen());
  }
  // A waypoint of this unit: the nine entries; "Delete" opens two.
  T_NAV_GROUP_bEnterGroup(root, w);
  Right();
  EXPECT_EQ(Lit(), "Edit");
  Down();
  Right();
  EXPECT_EQ(Lit(), "Selected");
  EXPECT_EQ(Down(), 'g');
  EXPECT_EQ(Lit(), "All Instances");
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
}

TEST_F(Keys, WaypointActionsCloseOntoTheChart) {
  const U16 w = Wpt("W", 0, 0, root);
  struct Case {
    S32 viewBefore;
    S32 viewAfter;
  } cases[] = {{5, 28}, {28, 28}};
  for (const Case &c : cases) {
    SetS32("CVEW", c.viewBefore);
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, w);
    T_NAV_GROUP_vWaypointCursorTo(0);
    EXPECT_EQ(s_InputState, STATE_SLEEP);
    S32 v = -1;
    H_DATABASE_bFetchS32(FCID("CVEW"), &v, nullptr, nullptr);
    EXPECT_EQ(v, c.viewAfter);
  }
  // On a row of another kind nothing happens and the window stays.
  Group("G", root);
  T_NAV_GROUP_vSetup();
  T_NAV_GROUP_bEnterGroup(root, NAV_NO_ITEM);
  s_u16HighlightIndex = 0;
  ASSERT_EQ(T_NAV_GROUP_eKind(T_NAV_GROUP_u16HighlightedItem()), GMK_GROUP);
  for (auto action : {T_NAV_GROUP_vWaypointGoTo, T_NAV_GROUP_vWaypointTarget, T_NAV_GROUP_vWaypointGrid,
                      T_NAV_GROUP_vWaypointCursorTo, T_NAV_GROUP_vNavToWakelineStart, T_NAV_GROUP_vNavToWakelineEnd}) {
    action(0);
    EXPECT_EQ(s_InputState, STATE_ITEM_LIST);
  }
  for (auto action : {T_NAV_GROUP_vWaypointTarget, T_NAV_GROUP_vWaypointGrid}) {
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, w);
    action(0);
    EXPECT_EQ(s_InputState, STATE_SLEEP);
  }
}

// Moving a point of a route: the prompts follow the focus. EXIT puts the focus
// on the lower bar, which then offers the save; down returns to the list and
// the move; right places the point and goes on editing the route.
TEST_F(Keys, ReorderPromptsFollowTheFocus) {
  Fill(3);
  const U16 r = Route("TRIP", {wpts[0], wpts[1], wpts[2]}, root);
  T_NAV_GROUP_vSetup();
  s_u16CurrentGroupPathDepth = 1;
  T_NAV_GROUP_bEnterRoute(r, wpts[1]);
  T_NAV_GROUP_vRouteEditReorder(0);
  ASSERT_EQ(s_GroupMgrMode, MODE_REORDER_WAYPOINT_IN_ROUTE);
  const std::string kMove = "Up/Down to move waypoint, right arrow to place";
  const std::string kEdit = "Edit Route: TRIP, then select Save";
  EXPECT_EQ(std::string(s_strInstructionText), kMove);
  struct Step {
    char (*key)();
    char click;
    GROUP_MGR_INPUT_STATE state;
    GROUP_MGR_MODE mode;
    std::string instruction, bar;
  } steps[] = {
      {[] { return Press(KEY_BIT_EXIT); }, 'g', STATE_OPTIONS_MENU, MODE_REORDER_WAYPOINT_IN_ROUTE, kEdit,
       "Save TRIP"},
      {Left, 'b', STATE_OPTIONS_MENU, MODE_REORDER_WAYPOINT_IN_ROUTE, kEdit, "Save TRIP"},
      {Down, 'g', STATE_ITEM_LIST, MODE_REORDER_WAYPOINT_IN_ROUTE, kMove, "Options"},
      {Up, 'g', STATE_ITEM_LIST, MODE_REORDER_WAYPOINT_IN_ROUTE, kMove, "Options"},
      {Right, 'g', STATE_ITEM_LIST, MODE_EDIT_ROUTE, kEdit, "Save TRIP"},
  };
  for (const Step &st : steps) {
    const std::string at = std::to_string(&st - steps);
    EXPECT_EQ(st.key(), st.click) << at;
    EXPECT_EQ(s_InputState, st.state) << at;
    EXPECT_EQ(s_GroupMgrMode, st.mode) << at;
    EXPECT_EQ(std::string(s_strInstructionText), st.instruction) << at;
    EXPECT_EQ(std::string(s_strLowSelectionBarText), st.bar) << at;
  }
}

// Deselecting a point of a selected route keeps its other points selected and
// marks their route positions; the next toggle clears the marks.
TEST_F(Keys, PointsKeptThroughTheirRouteAreMarkedByPosition) {
  Fill(3);
  const U16 A = Group("A", root);
  const U16 r = Route("TRIP", {wpts[0], wpts[1], wpts[2]}, A);
  struct Case {
    int deselected;
    std::vector<bool> marks;
  } cases[] = {{0, {false, true, true}}, {1, {true, false, true}}, {2, {true, true, false}}};
  for (const Case &c : cases) {
    T_NAV_GROUP_vSetup();
    s_GroupMgrMode = MODE_MULTI_SELECT;
    s_u16CurrentGroupPathDepth = 1;
    T_NAV_GROUP_bEnterGroup(A, r);
    T_NAV_GROUP_vSelectItem(0);
    T_NAV_GROUP_bEnterRoute(r, wpts[c.deselected]);
    T_NAV_GROUP_vSelectItem(0);
    std::vector<bool> marks;
    for (int i = 0; i < 4; ++i) marks.push_back(s_bSelectedWaypointInRoute[i] != FALSE);
    std::vector<bool> want = c.marks;
    want.push_back(false);
    EXPECT_EQ(marks, want) << c.deselected;
    EXPECT_FALSE(T_NAV_GROUP_bItemSelected(wpts[c.deselected], r, A));
    T_NAV_GROUP_vSelectItem(0);
    EXPECT_TRUE(std::none_of(std::begin(s_bSelectedWaypointInRoute), std::end(s_bSelectedWaypointInRoute),
                             [](BOOLEAN b) { return b != FALSE; }));
    T_NAV_GROUP_vReturnToBrowseState();
  }
}

// Where a menu level of nine entries lands: kept on the screen to the right,
// above and below, and otherwise at its anchor (rows 26 apart, 28 high).
TEST_F(Keys, MenuLevelsStayOnTheScreen) {
  ASSERT_EQ(T_NAV_GROUP_u32FontHeight(), 22u);
  T_NAV_GROUP_vOpenMenu(&s_WaypointMenuEdit, POINT{0, 0}, TRUE);
  const COLOR paper = gCOLOR_pcolColorTable[129], ink = gCOLOR_pcolColorTable[32];
  ASSERT_NE(paper, ink);
  constexpr S32 kRows = 9, kPitch = 26, kBox = 28, kHeight = (kRows - 1) * kPitch + kBox;
  struct Case {
    POINT anchor;
    BOOLEAN centred;
    Extent want;  // -1: not checked
  } cases[] = {
      // Moved left: the box's last column is the one before x = 799.
      {{760, 200}, TRUE, {-1, -1, 798, -1}},
      // Moved down: the first row one pitch below the anchor.
      {{300, 470}, TRUE, {300, -1, -1, 470 - kPitch + kBox - 1}},
      // Moved up: the last row at the anchor.
      {{300, 5}, TRUE, {300, 5, -1, -1}},
      {{300, 300}, FALSE, {300, 300 - (kRows - 1) * kPitch, -1, 300 + kBox - 1}},
  };
  for (const Case &c : cases) {
    Surface s(800, 480, paper);
    POINT anchor = c.anchor;
    EXPECT_TRUE(T_NAV_GROUP_bMenuDraw(&s.bm, &s_WaypointMenuEdit, &anchor, c.centred));
    const Extent e = s.Bounds(ink);
    const std::string at = std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y);
    EXPECT_EQ(e.Height(), kHeight) << at << ": every row drawn whole";
    EXPECT_GE(e.bottom, 0) << at;
    EXPECT_LE(e.top, 479) << at;
    EXPECT_LE(e.right, 799) << at;
    EXPECT_TRUE(c.want.left < 0 || e.left == c.want.left) << at << " left " << e.left;
    EXPECT_TRUE(c.want.bottom < 0 || e.bottom == c.want.bottom) << at << " bottom " << e.bottom;
    EXPECT_TRUE(c.want.right < 0 || e.right == c.want.right) << at << " right " << e.right;
    EXPECT_TRUE(c.want.top < 0 || e.top == c.want.top) << at << " top " << e.top;
  }
  EXPECT_FALSE(T_NAV_GROUP_bMenuDraw(nullptr, nullptr, nullptr, FALSE));
  s_MenuWindow.parent.bActive = FALSE;
}

// The menu window's keys at the edges of its levels.
TEST_F(Keys, MenuKeysAtTheEdgesOfALevel) {
  const U16 w = Wpt("W", 0, 0, root);
  T_NAV_GROUP_vSetup();
  T_NAV_GROUP_bEnterGroup(root, w);
  struct Step {
    char (*key)();
    char click;
    const char *lit;  // "" when the menu is closed
  };
  struct Case {
    GROUP_MGR_MENU_ITEM *root;
    std::vector<Step> steps;
  } cases[] = {
      // Up from the first entry wraps to the last, down from the last to the first.
      {&s_RouteEditMenuReorder,
       {{Down, 'g', "Delete"}, {Down, 'g', "Reorder"}, {Up, 'g', "Delete"}, {Left, 'g', ""}}},
      {&s_sWaypointMenuCursorTo,
       {{Up, 'g', "Grid"}, {Down, 'g', "Cursor To"}, {Left, 'g', ""}}},
      // Into "Delete" and back; EXIT closes from the sub-level.
      {&s_WaypointMenuEdit,
       {{Down, 'g', "Delete"}, {Right, 'g', "Selected"}, {Up, 'g', "All Instances"}, {Left, 'g', "Delete"},
        {Right, 'g', "Selected"}, {[] { return Press(KEY_BIT_EXIT); }, 'g', ""}}},
  };
  for (const Case &c : cases) {
    T_NAV_GROUP_vOpenMenu(c.root, s_PtItemListRightClickMenu, TRUE);
    for (const Step &st : c.steps) {
      const std::string at = std::string(c.root->strName[0]) + " to " + st.lit;
      EXPECT_EQ(st.key(), st.click) << at;
      EXPECT_EQ(MenuOpen() ? Lit() : std::string(), st.lit) << at;
    }
    EXPECT_EQ(s_InputState, STATE_ITEM_LIST) << "no action ran";
    for (const GROUP_MGR_MENU_ITEM *e = c.root; e != nullptr; e = e->next)
      EXPECT_EQ(e->status, GROUP_MGR_MENU_ITEM_STATE_IDLE) << e->strName[0];
  }
  // A level of one entry refuses both ways.
  s_GroupMgrMode = MODE_MULTI_SELECT;
  s_GroupMultiSelectMode = GROUP_MULTI_SELECT_SHARE;
  const U16 g = Group("G", root);
  T_NAV_GROUP_bEnterGroup(root, g);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(Lit(), "Select");
  EXPECT_EQ(Up(), 'b');
  EXPECT_EQ(Down(), 'b');
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
}

// Down walks a list of n members to its last row and is refused there.
TEST_F(Keys, DownsStopAtTheLastMember) {
  for (int n : {1, 25, 40}) {
    const U16 g = Group(std::to_string(n).c_str(), root);
    for (int i = 0; i < n; ++i) Wpt(("P" + std::to_string(i)).c_str(), 100 * i, 0, g);
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(g, NAV_NO_ITEM);
    s_InputState = STATE_ITEM_LIST;
    s_u16HighlightIndex = 0;
    ASSERT_EQ(s_u16ListCount, n) << n;
    int accepted = 0;
    while (accepted <= n && Down() == 'g') ++accepted;
    EXPECT_EQ(accepted, n - 1) << n;
    EXPECT_EQ(s_u16FirstShowItemIndexInList + s_u16HighlightIndex, n - 1) << n;
    T_NAV_GROUP_vShutdown();
  }
}

}  // namespace
