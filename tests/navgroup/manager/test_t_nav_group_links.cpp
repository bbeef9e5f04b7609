// The manager's calls into its neighbours, recorded by the linker's wrappers:
// the autopilot's recording state that shapes the options menu, the track the
// autopilot is asked to follow, and the keys handed back at every close.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "accessory/t_gateway_nav.h"
#include "LSVC/l_mutex.h"
#include "keyboard/u_keyboard.h"
#include "manager_fixture.h"
#include "mbox_id.h"
#include "press.h"
#include "t_gateway_nav_task.h"

namespace {
// The answer the wrapped recording query gives. A test sets it before opening a menu, since that
// wrapper never asks the real autopilot code.
BOOLEAN s_bRecording = FALSE;
struct FOLLOW {
  U32 index;
  BOOLEAN bToStart;
  // Lets EXPECT_EQ compare whole vectors of calls, so a test checks the number and order of the
  // calls as well as their arguments.
  bool operator==(const FOLLOW &o) const { return index == o.index && bToStart == o.bToStart; }
};
std::vector<FOLLOW> s_follows;
std::vector<std::pair<MBOX, U32>> s_unregistered;
// The owner of the navigation data's lock at each unregistration.
std::vector<S32> s_lockOwners;
std::vector<U32> s_goTo;
std::vector<DOUBLE> s_backTrack;
}  // namespace

extern "C" {
// These are the C++ mangled names with the linker's __real_ and __wrap_ prefixes. extern "C" keeps
// the compiler from mangling them a second time. The mangled name encodes the parameter types,
// here "ij" for int and unsigned int, so a changed signature in the wrapped function needs a new
// name here, or the wrapper no longer catches the call.
BOOLEAN __real__Z26U_KEYBOARD_bUnregisterKeysij(MBOX mbox, U32 keys);
void __real__Z19T_NAV_vGoToWaypointj(U32 id);
void __real__Z30T_NAV_TWR_vCreateBackTrackWklnd(DOUBLE dSpacingM);
// The navigation's own calls run; the wrappers only note what they were given.
void __wrap__Z19T_NAV_vGoToWaypointj(U32 id) {
  s_goTo.push_back(id);
  __real__Z19T_NAV_vGoToWaypointj(id);
}
void __wrap__Z30T_NAV_TWR_vCreateBackTrackWklnd(DOUBLE dSpacingM) {
  s_backTrack.push_back(dSpacingM);
  __real__Z30T_NAV_TWR_vCreateBackTrackWklnd(dSpacingM);
}
// Neither this wrapper nor the next one forwards to a __real_ function. The recording state comes
// from the test, and a follow request ends in s_follows.
BOOLEAN __wrap__Z32T_KORVEL_bIsWakelineRecordActivev() { return s_bRecording; }
void __wrap__Z24U_KORVEL_vFollowWakelinejh(U32 index, BOOLEAN bToStart) { s_follows.push_back({index, bToStart}); }
// The lock's owner is read before the real call runs, so it is the state in which the manager made
// the call. Each call adds one entry to both vectors, which therefore stay in step.
BOOLEAN __wrap__Z26U_KEYBOARD_bUnregisterKeysij(MBOX mbox, U32 keys) {
  s_unregistered.emplace_back(mbox, keys);
  s_lockOwners.push_back(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA));
  return __real__Z26U_KEYBOARD_bUnregisterKeysij(mbox, keys);
}
}

namespace {

// Takes the first four characters of id as the database key, so id must have at least four.
void SetFlag(const char *id, BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), b, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
}

// The English names of one level, from its first entry.
std::vector<std::string> Level(const GROUP_MGR_MENU_ITEM *e) {
  // Follows the next links from the entry given and does not look back, so it must be handed the
  // first entry. A null pointer gives an empty list.
  std::vector<std::string> v;
  for (; e != nullptr; e = e->next) v.emplace_back(e->strName[0]);
  return v;
}
// Compares by text, as one side is a std::string. It returns null when no entry has the name, and
// the callers here dereference the result at once, so they must ask for a name the level holds.
const GROUP_MGR_MENU_ITEM *Entry(const GROUP_MGR_MENU_ITEM *first, const std::string &name) {
  while (first != nullptr && first->strName[0] != name) first = first->next;
  return first;
}
// Every level of the tree is linked both ways and knows the entry that opens it.
void ExpectLinkedBothWays(const GROUP_MGR_MENU_ITEM *first, const GROUP_MGR_MENU_ITEM *parent) {
  EXPECT_EQ(first->last, nullptr) << first->strName[0];
  for (const GROUP_MGR_MENU_ITEM *e = first; e != nullptr; e = e->next) {
    EXPECT_EQ(e->parent, parent) << e->strName[0];
    if (e->next != nullptr) {
      EXPECT_EQ(e->next->last, e) << e->strName[0];
    }
    // The two conditions must differ: an entry either opens a sub-level or carries a function,
    // never both and never neither.
    EXPECT_NE(e->first_child == nullptr, e->p2Function == nullptr) << e->strName[0];
    // The entry becomes the expected parent one level down, so one call on a root checks the whole
    // tree below it.
    if (e->first_child != nullptr) ExpectLinkedBothWays(e->first_child, e);
  }
}

class Links : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    s_bRecording = FALSE;
    s_follows.clear();
    s_unregistered.clear();
    s_goTo.clear();
    s_backTrack.clear();
  }
  void TearDown() override {
    // The gateway flag is a global that outlives the test. Left TRUE, it would give the next test
    // the shared options tree.
    gateway_nav::s_bGatewayFound = FALSE;
    Manager::TearDown();
  }
};

TEST_F(Links, OptionsMenuByLinkAutopilotAndRecording) {
  const std::vector<std::string> kNew3{"New Group", "New Waypoint", "New Route"};
  const std::vector<std::string> kNew4{"New Group", "New Waypoint", "New Route", "New Wakeline"};
  const std::vector<std::string> kTop{"New", "Select Multiple and . . .", "Search By", "Select All and. . .",
                                      "Set As Default"};
  // Read across the rows, "New Wakeline" needs SIUF set, no recording and IPNO clear. "Stop
  // Recording Wakeline" needs SIUF and a recording, and "BackTrack" appears with SIUF, IPNE and
  // CTRE together. The export entry follows IPNE and CTRE even without SIUF. With the gateway
  // found, none of these appear.
  struct Case {
    BOOLEAN gateway, before, recording, ipno, ipne, ctre;
    std::vector<std::string> extraTop, newLevel;
    const char *lastMulti;
    bool deleteShared;
  } cases[] = {
      {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, {}, kNew3, "Set Waypoint Icon", false},
      {FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, {}, kNew4, "Set Waypoint Icon", false},
      {FALSE, TRUE, TRUE, FALSE, FALSE, FALSE, {"Stop Recording Wakeline"}, kNew3, "Set Waypoint Icon", false},
      {FALSE, TRUE, FALSE, TRUE, FALSE, FALSE, {}, kNew3, "Set Waypoint Icon", false},
      {FALSE, TRUE, FALSE, FALSE, TRUE, TRUE, {"BackTrack"}, kNew4, "Export to Korvel", false},
      {FALSE, TRUE, TRUE, FALSE, TRUE, TRUE, {"BackTrack", "Stop Recording Wakeline"}, kNew3, "Export to Korvel",
       false},
      {FALSE, FALSE, TRUE, FALSE, TRUE, TRUE, {}, kNew3, "Export to Korvel", false},
      // A second unit on line: its own tree, whatever the autopilot does.
      {TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, {}, kNew3, "Set Waypoint Icon", true},
      {TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, {}, kNew3, "Set Waypoint Icon", true},
  };
  for (const Case &c : cases) {
    // The loop variable is a reference into the array, so the pointer difference is the row
    // number, which every failure message then shows.
    const std::string at = std::to_string(&c - cases);
    gateway_nav::s_bGatewayFound = c.gateway;
    SetFlag("SIUF", c.before);
    s_bRecording = c.recording;
    SetFlag("IPNO", c.ipno);
    SetFlag("IPNE", c.ipne);
    SetFlag("CTRE", c.ctre);
    // The rows share the same static menu entries, so the order of the rows matters as well. The
    // third row shows "Stop Recording Wakeline" and the fourth must not, which fails if an opening
    // leaves the links of the one before.
    T_NAV_GROUP_vOpenOptionsMenu();
    const GROUP_MGR_MENU_ITEM *root = s_MenuWindow.pMenu;
    EXPECT_EQ(root, c.gateway ? &s_MenuNewShared : &s_MenuNew) << at;
    std::vector<std::string> top = kTop;
    top.insert(top.end(), c.extraTop.begin(), c.extraTop.end());
    EXPECT_EQ(Level(root), top) << at;
    EXPECT_EQ(Level(root->first_child), c.newLevel) << at;
    EXPECT_EQ(Level(Entry(root, "Select Multiple and . . .")->first_child).back(), c.lastMulti) << at;
    // The shared tree has one entry more, seven instead of six, and it must stand second in the
    // level.
    const auto all = Level(Entry(root, "Select All and. . .")->first_child);
    EXPECT_EQ(all.size(), c.deleteShared ? 7u : 6u) << at;
    EXPECT_EQ(all[1] == "Delete All Shared Data", c.deleteShared) << at;
    ExpectLinkedBothWays(root, nullptr);
    // No key closes the menu here, so its active flag is cleared by hand before the next row opens
    // it again.
    s_MenuWindow.parent.bActive = FALSE;
  }
}

// Up from "Set As Default" of the shared tree wraps to "New" and never
// reaches an entry of the other tree.
TEST_F(Links, TheSharedTreeWalksOnlyItsOwnEntries) {
  Wpt("W", 0, 0, root);
  gateway_nav::s_bGatewayFound = TRUE;
  T_NAV_GROUP_vSetup();
  Up();
  EXPECT_EQ(Right(), 'g');
  std::vector<std::string> seen;
  // The walk is circular. The first Up lands on the last entry and the fifth on "New", so five
  // presses visit each of the five entries once. The inner loop collects whatever is highlighted,
  // so two highlighted entries at once would make the list too long and fail.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Up(), 'g');
    for (const GROUP_MGR_MENU_ITEM *e = s_MenuWindow.pMenu; e != nullptr; e = e->next)
      if (e->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) seen.emplace_back(e->strName[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Set As Default", "Select All and. . .", "Search By",
                                            "Select Multiple and . . .", "New"}));
  EXPECT_EQ(Press(KEY_BIT_EXIT), 'g');
}

TEST_F(Links, TheAutopilotFollowsTheHighlightedTrackTowardsTheChosenEnd) {
  SetFlag("SIUF", TRUE);
  Wakeline("FIRST", root);
  const U16 second = Wakeline("SECOND", root);
  const U16 slot = T_NAV_GROUP_u16Index(second);
  // The action must pass the table slot, not the item id: an id of 0x4C01 has to arrive as 1. In
  // slot 0 a wrongly passed zero would look right, hence the second track.
  ASSERT_NE(slot, 0u) << "the second track is not in slot 0";
  struct Case {
    void (*action)(U32);
    U16 row;
    std::vector<FOLLOW> want;
    GROUP_MGR_INPUT_STATE after;
  } cases[] = {
      {T_NAV_GROUP_vNavToWakelineStart, second, {{slot, TRUE}}, STATE_SLEEP},
      {T_NAV_GROUP_vNavToWakelineEnd, second, {{slot, FALSE}}, STATE_SLEEP},
      {T_NAV_GROUP_vNavToWakelineStart, NAV_NO_ITEM, {}, STATE_ITEM_LIST},
  };
  for (const Case &c : cases) {
    s_follows.clear();
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, c.row);
    // For the last row the highlight is taken away by hand. The action must then ask for nothing
    // and leave the window in its list state, where the other rows end asleep.
    if (c.row == NAV_NO_ITEM) s_u16HighlightIndex = NAV_NO_ITEM;
    c.action(0);
    EXPECT_EQ(s_follows, c.want);
    EXPECT_EQ(s_InputState, c.after);
  }
}

// Every way of closing hands back all of the navigation task's keys but the
// power key, with the navigation data locked by the closing task: the menu
// task's shut-down may run while the navigation task is in the manager.
TEST_F(Links, EveryCloseUnregistersTheKeysButPowerUnderTheLock) {
  // The test learns its own task id by taking the lock and reading the owner. The inner block
  // releases the lock again before any close runs, and the check that follows rules out the
  // starting value of -1.
  S32 self = -1;
  {
    L_MUTEX_HOLD hold(RES_NAV_DATA);
    self = L_MUTEX_GetOwnerTaskID(RES_NAV_DATA);
  }
  ASSERT_GE(self, 0);
  // The braced list needs one common element type. The unary plus turns the lambda into a plain
  // function pointer like its neighbours; without it the list's type could not be deduced.
  for (void (*close)() : {T_NAV_GROUP_vExitMainWindow, T_NAV_GROUP_vShutdown, T_NAV_GROUP_vExitDialog,
                          +[] { T_NAV_GROUP_vReset(2); }}) {
    T_NAV_GROUP_vSetup();
    // Cleared after the window is set up, so that what is recorded comes from the close alone.
    s_unregistered.clear();
    s_lockOwners.clear();
    close();
    // Exactly one call is expected. 0xFFFE is the low sixteen bits without bit 0, the power key's
    // bit.
    EXPECT_EQ(s_unregistered, (std::vector<std::pair<MBOX, U32>>{{M_NAV, 0xFFFEu}}));
    EXPECT_EQ(s_lockOwners, std::vector<S32>{self});
    EXPECT_NE(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), self) << "the lock is released";
  }
}

// "Go To" hands the highlighted waypoint to the navigation, another unit's as
// well, and closes the window; "BackTrack" asks for points 10 m apart and
// leaves the window open.
TEST_F(Links, GoToAndBackTrackHandTheirArgumentsOn) {
  const U16 own = Wpt("OWN", 0, 0, root);
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = 1000;
  std::memcpy(w.sName, "PEER", 4);
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  const U16 peer = T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 1);
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  // Both checks make sure that the peer row really tests another unit's waypoint and does not pass
  // on a failed insertion or a local one.
  ASSERT_NE(peer, NAV_NO_ITEM);
  ASSERT_FALSE(T_NAV_TWR_bIsLocalWaypoint(peer));
  struct Case {
    void (*action)(U32);
    U16 row;
    std::vector<U32> goTo;
    std::vector<DOUBLE> backTrack;
    GROUP_MGR_INPUT_STATE after;
  } cases[] = {
      {T_NAV_GROUP_vWaypointGoTo, own, {own}, {}, STATE_SLEEP},
      {T_NAV_GROUP_vWaypointGoTo, peer, {peer}, {}, STATE_SLEEP},
      {T_NAV_GROUP_vBackTrack, own, {}, {10.0}, STATE_ITEM_LIST},
  };
  // The wrapped calls also run for real, so the navigation keeps its state from row to row. What
  // is cleared here is just the record of arguments.
  for (const Case &c : cases) {
    s_goTo.clear();
    s_backTrack.clear();
    T_NAV_GROUP_vSetup();
    T_NAV_GROUP_bEnterGroup(root, c.row);
    // Confirms the precondition of the action, which takes its item from the highlight. The 0
    // passed to it is not the waypoint.
    ASSERT_EQ(T_NAV_GROUP_u16HighlightedItem(), c.row);
    c.action(0);
    EXPECT_EQ(s_goTo, c.goTo);
    EXPECT_EQ(s_backTrack, c.backTrack);
    EXPECT_EQ(s_InputState, c.after);
  }
}

// The item menus' fixed levels, each linked both ways.
TEST_F(Links, ItemMenuTrees) {
  T_NAV_GROUP_vOpenMenu(&s_GroupMenuOpen, POINT{400, 240}, TRUE);
  s_MenuWindow.parent.bActive = FALSE;
  const std::vector<std::string> kWaypoint{"Edit",   "Delete", "Duplicate", "Save As", "Move",
                                           "Cursor To", "Go To", "Target",    "Grid"};
  std::vector<std::string> inRoute = kWaypoint;
  // The route's point menu is expected to be the plain waypoint menu with "Reorder" in front, so a
  // change to kWaypoint carries over to both expectations.
  inRoute.insert(inRoute.begin(), "Reorder");
  struct Case {
    const GROUP_MGR_MENU_ITEM *root;
    std::vector<std::string> top;
    const char *withSubLevel;
    std::vector<std::string> sub;
  } cases[] = {
      {&s_GroupMenuOpen, {"Open", "Add/Remove", "Edit", "Delete", "Move"}, nullptr, {}},
      {&s_WaypointMenuEdit, kWaypoint, "Delete", {"Selected", "All Instances"}},
      {&s_sWaypointMenuCursorTo, {"Cursor To", "Go To", "Target", "Grid"}, nullptr, {}},
      {&s_WaypointMenuReorderInRoute, inRoute, "Delete", {"Selected", "All Instances"}},
      {&s_RouteMenuOpen,
       {"Open", "Travel", "Add/Remove", "Edit", "Delete", "Duplicate", "Save As", "Move", "Info"},
       "Travel",
       {"Forward", "Reverse"}},
      {&s_TrackMenuEdit, {"Edit", "Delete", "Duplicate", "Save As", "Move"}, "Delete", {"Selected", "All Instances"}},
      {&s_RouteEditMenuReorder, {"Reorder", "Delete"}, nullptr, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Level(c.root), c.top) << c.root->strName[0];
    ExpectLinkedBothWays(c.root, nullptr);
    // The roots without a sub-level carry a null name here, and Entry is then not called.
    if (c.withSubLevel != nullptr) {
      EXPECT_EQ(Level(Entry(c.root, c.withSubLevel)->first_child), c.sub);
    }
  }
  // The copies in a route's point menu act as the originals do.
  for (const GROUP_MGR_MENU_ITEM *a = s_WaypointMenuEdit.next, *b = s_WaypointMenuReorderInRoute.next->next;
       a != nullptr && b != nullptr; a = a->next, b = b->next) {
    // Both walks start at "Delete": one step past "Edit" in the first menu, two steps past
    // "Reorder" in the second. The entries must be separate objects, because each holds the links
    // of its own list, yet share the function. For "Delete" both functions are null, as it opens a
    // sub-level.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->p2Function, b->p2Function) << a->strName[0];
  }
}

}  // namespace
