// Move, duplicate and paste, and bulk share and lock, over the real store:
// the gateway link's change lists and the navigation notes are recorded by
// link-time wrappers of those calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "accessory/t_gateway_nav.h"
#include "manager_fixture.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "press.h"
#include "t_nav_group_delete.h"
#include "texts/text_tables.h"

namespace {
// One change list as handed to the gateway link. The position in a vector is the table slot and
// the value says what happens to it: the tests below expect 1 for a shared item and 2 for a
// delete.
struct BULK_LISTS {
  std::vector<U8> routes, waypoints;
  bool bDeleteAll = false;
};
std::vector<BULK_LISTS> s_lists;
// The text is kept as the address of its language table, so the tests compare which note was shown
// and not its wording.
struct NOTE {
  const char *(*pText)[NUMBER_OF_LANGUAGES];
  std::string param;
};
std::vector<NOTE> s_notes;

// Takes the bytes at the moment of the call, so later changes to the caller's array do not alter
// the record. A null list is recorded as empty.
std::vector<U8> Copy(const BOOLEAN *p, U16 n) { return p == nullptr ? std::vector<U8>{} : std::vector<U8>(p, p + n); }
}  // namespace

// The linker's wrappers (their C++ symbol names).
void RealBulkShare(U16, BOOLEAN *, U16, BOOLEAN *) __asm__("__real__Z29T_GATEWAY_NAV_vStartBulkSharetPhtS_");
// The asm label gives an ordinary function the exact symbol the linker looks for, so no extern "C"
// is needed. A declaration and its label must change together when the wrapped function's
// parameters change.
void WrapBulkShare(U16, BOOLEAN *, U16, BOOLEAN *) __asm__("__wrap__Z29T_GATEWAY_NAV_vStartBulkSharetPhtS_");
void RealRouteShare(U16, BOOLEAN *) __asm__("__real__Z34T_GATEWAY_NAV_vStartBulkRouteSharetPh");
void WrapRouteShare(U16, BOOLEAN *) __asm__("__wrap__Z34T_GATEWAY_NAV_vStartBulkRouteSharetPh");
void RealWayptShare(U16, BOOLEAN *) __asm__("__real__Z34T_GATEWAY_NAV_vStartBulkWayptSharetPh");
void WrapWayptShare(U16, BOOLEAN *) __asm__("__wrap__Z34T_GATEWAY_NAV_vStartBulkWayptSharetPh");
void WrapDeleteAll(void) __asm__("__wrap__Z33T_GATEWAY_NAV_vStartBulkDeleteAllv");
// "A22_" in the symbol is the length of the language array. If NUMBER_OF_LANGUAGES changes, the
// mangled name changes with it, and both labels have to follow.
void RealNote(const char *(*)[NUMBER_OF_LANGUAGES], char *, S32, BOOLEAN) __asm__(
    "__real__Z30T_NAV_vSetNavUINoteWithTimeoutPA22_PKcPcih");
void WrapNote(const char *(*)[NUMBER_OF_LANGUAGES], char *, S32, BOOLEAN) __asm__(
    "__wrap__Z30T_NAV_vSetNavUINoteWithTimeoutPA22_PKcPcih");

void WrapBulkShare(U16 nRt, BOOLEAN *pRt, U16 nWpt, BOOLEAN *pWpt) {
  s_lists.push_back({Copy(pRt, nRt), Copy(pWpt, nWpt)});
  RealBulkShare(nRt, pRt, nWpt, pWpt);
}
void WrapRouteShare(U16 n, BOOLEAN *p) {
  s_lists.push_back({Copy(p, n), {}});
  RealRouteShare(n, p);
}
void WrapWayptShare(U16 n, BOOLEAN *p) {
  s_lists.push_back({{}, Copy(p, n)});
  RealWayptShare(n, p);
}
// The delete-all is recorded and goes no further; the other wrappers in this group pass their call
// on.
void WrapDeleteAll(void) { s_lists.push_back({{}, {}, true}); }
// A null parameter is stored as an empty string, because building a std::string from null is not
// allowed. The countdown and the name flag are passed on without being recorded.
void WrapNote(const char *(*pText)[NUMBER_OF_LANGUAGES], char *sParam, S32 nCountdown, BOOLEAN bName) {
  s_notes.push_back({pText, sParam != nullptr ? sParam : ""});
  RealNote(pText, sParam, nCountdown, bName);
}

namespace {

class Paste : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    // The pause length and the pause function are both neutralised, so a paste does not hold up
    // the test.
    s_u32PasteMovePauseMs = 0;
    s_pfnGroupMgrPause = [](U32) {};
    s_lists.clear();
    s_notes.clear();
    // The busy notice's pause passes at once on a fast clock.
    m_u32Pace = L_CLOCK_u32Speedup();
    L_CLOCK_vSetSpeedup(1000);
  }
  void TearDown() override {
    // The clock's speed is global. The value saved in SetUp goes back before the base class tears
    // down.
    L_CLOCK_vSetSpeedup(m_u32Pace);
    Manager::TearDown();
  }
  U32 m_u32Pace = 1;
  // With bLocked false this also makes shared waypoints of a special status, as the man-overboard
  // tests need. x serves for both coordinates. NAV_NO_ITEM as group leaves the waypoint unlinked,
  // for use as a route point.
  static U16 LockedWpt(const char *name, S32 x, U16 group, U8 status = WAYPOINT_STATUS_WAYPOINT, bool bLocked = true) {
    WAYPOINT w{};
    w.u8Status = status;
    w.bWpNotShared = bLocked ? 1 : 0;
    w.u32DateTime = 1000;
    w.pt = POINT{x, x};
    // The length is capped at the field, and a name that fills it has no terminator. Shorter names
    // end in the zeros of w{}.
    std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    EXPECT_NE(id, NAV_NO_ITEM) << name;
    if (group != NAV_NO_ITEM) {
      EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, id)) << name;
    }
    return id;
  }
  static U16 LockedGroup(const char *name, U16 parent) { return Group(name, parent, 500, true); }
  static U16 LockedRoute(const char *name, const std::vector<U16> &points, U16 group) {
    return Route(name, points, group, true);
  }
  // Shows the directory with the item highlighted.
  static void Highlight(U16 dir, U16 item) {
    // A fatal assertion inside a helper leaves the helper but not the test, so the calling test
    // still runs on after a failure here.
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(dir, item));
    ASSERT_EQ(T_NAV_GROUP_u16HighlightedItem(), item);
  }
  // The marks, as the multi-selection leaves them.
  static void Mark(const std::vector<std::pair<U16, U16>> &marks) {
    s_u16SelectedCount = 0;
    for (auto [id, dir] : marks) {
      s_u16SelectedIDs[s_u16SelectedCount] = id;
      s_u16SelectedIDParents[s_u16SelectedCount++] = dir;
    }
  }
  // The menu entry on the highlighted row, then "Paste here" in the target.
  static void EntryAndPaste(void (*entry)(U32), U16 target) {
    entry(0);
    ASSERT_EQ(s_GroupMgrMode, MODE_PASTE);
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(target, NAV_NO_ITEM));
    T_NAV_GROUP_vPasteSelectedItems();
    EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
    EXPECT_EQ(s_u16SelectedCount, 0);
  }
  // Returns the links in their stored order, without the separator the root carries. A group that
  // no longer exists gives an empty list. The visited set belongs to this one walk, so each call
  // starts afresh.
  static std::vector<U16> Links(U16 group) {
    std::vector<U16> v;
    GROUP_MGR_VISITED bodies;
    if (const GROUP_HEADER *h = T_NAV_GROUP_pHeader(group))
      T_NAV_GROUP_vForEachLink(h, bodies, [&](U16 link) {
        if (link != NAV_ROOT_SEPARATOR_ID) v.push_back(link);
        return true;
      });
    return v;
  }
  // The parameter must match as well. A note without one needs the empty default, so a count shown
  // by mistake fails.
  static bool LastNote(const char *(*pText)[NUMBER_OF_LANGUAGES], const std::string &param = "") {
    return !s_notes.empty() && s_notes.back().pText == pText && s_notes.back().param == param;
  }
  // The tests compare this counter before and after an action, so its starting value does not
  // matter. It reads as 0 when the fetch writes nothing.
  static U32 Sgnc() {
    U32 n = 0;
    H_DATABASE_bFetchU32(FCID("SGNC"), &n, nullptr, nullptr);
    return n;
  }
};

// ---- Paste ------------------------------------------------------------------------------------

TEST_F(Paste, DuplicateShowsBothAndIntoTheSameGroupNothing) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", root);
  const U16 w1 = Wpt("W1", 10, 10, g1);
  Highlight(g1, w1);
  EntryAndPaste(T_NAV_GROUP_vCopyHighlightedItem, g2);
  EXPECT_TRUE(Linked(g1, w1));
  EXPECT_TRUE(Linked(g2, w1));
  EXPECT_TRUE(LastNote(&NAVGRP_Total_Items_Copied, "1"));

  Highlight(g1, w1);
  EntryAndPaste(T_NAV_GROUP_vCopyHighlightedItem, g1);
  // The target already holds the waypoint. It must keep a single link, and the note counts 0
  // items.
  EXPECT_EQ(Links(g1), (std::vector<U16>{w1}));
  EXPECT_TRUE(LastNote(&NAVGRP_Total_Items_Copied, "0"));
}

TEST_F(Paste, DuplicateSkipsGroupsWithItsNote) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", root), sub = Group("SUB", g1);
  const U16 w1 = Wpt("W1", 10, 10, g1);
  Mark({{sub, g1}, {w1, g1}});
  T_NAV_GROUP_bEnterDirectory(g2, NAV_NO_ITEM);
  T_NAV_GROUP_vCopySelectedItems(0);
  T_NAV_GROUP_vPasteSelectedItems();
  EXPECT_EQ(Links(g2), (std::vector<U16>{w1}));
  // One note for the whole paste: the text about the skipped group takes the place of the usual
  // count.
  ASSERT_EQ(s_notes.size(), 1u);
  EXPECT_TRUE(LastNote(&NAVGRP_All_Except_Groups_Copied));
}

TEST_F(Paste, LockedWaypointMovedIntoASharedGroupLeavesASharedCopy) {
  const U16 locked = LockedGroup("LOCKED", root), shared = Group("SHARED", root);
  const U16 w1 = LockedWpt("W1", 10, locked);
  Highlight(locked, w1);
  EntryAndPaste(T_NAV_GROUP_vCutHighlightedItem, shared);
  const std::vector<U16> in = Links(shared);
  // The group holds a new shared copy in place of the locked original. Once the locked group has
  // lost its link nothing refers to W1, and its slot must be empty.
  ASSERT_EQ(in.size(), 1u);
  const WAYPOINT *copy = T_NAV_GROUP_pWaypoint(in[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->bWpNotShared, 0);
  EXPECT_EQ(std::string(copy->sName, 2), "W1");
  EXPECT_TRUE(Links(locked).empty());
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(w1), nullptr) << "collected";
  EXPECT_TRUE(LastNote(&NAVGRP_Total_Items_Moved, "1"));
}

TEST_F(Paste, SharedRouteMovedIntoALockedGroupIsLockedWithLockedPoints) {
  const U16 locked = LockedGroup("LOCKED", root);
  const U16 w1 = Wpt("W1", 10, 10, NAV_NO_ITEM), w2 = Wpt("W2", 20, 20, NAV_NO_ITEM);
  // W1 stands first and last in the route. If each point were copied by itself, the locked route
  // would end at a second waypoint instead of returning to the first.
  const U16 r1 = Route("R1", {w1, w2, w1}, root);
  Highlight(root, r1);
  EntryAndPaste(T_NAV_GROUP_vMoveRoute, locked);
  const std::vector<U16> in = Links(locked);
  ASSERT_EQ(in.size(), 1u);
  const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(in[0]));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bRtNotShared, 1u);
  ASSERT_EQ(r->nCount, 3u);
  EXPECT_EQ(r->anWaypoint[0], r->anWaypoint[2]) << "one copy per waypoint";
  for (U32 i = 0; i < r->nCount; ++i) {
    const WAYPOINT *w = T_NAV_GROUP_pWaypoint(r->anWaypoint[i]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->bWpNotShared, 1) << i;
  }
  EXPECT_FALSE(Linked(root, r1));
}

TEST_F(Paste, AGroupIntoItsOwnSubGroupIsRefusedAtAnyDepth) {
  const U16 top = Group("TOP", root);
  U16 g = top;
  for (int depth = 1; depth <= 3; ++depth) {
    // Each turn adds one level below the last, so the target lies one, two and then three groups
    // beneath TOP. Checking just the direct parent would miss the second and third.
    g = Group("SUB", g);
    Highlight(root, top);
    EntryAndPaste(T_NAV_GROUP_vMoveGroup, g);
    EXPECT_TRUE(LastNote(&NAVGRP_Cannot_Move_Into_Directory)) << depth;
    EXPECT_TRUE(Linked(root, top)) << depth;
  }
  Highlight(root, top);
  EntryAndPaste(T_NAV_GROUP_vMoveGroup, top);
  EXPECT_TRUE(LastNote(&NAVGRP_Cannot_Move_Into_Directory)) << "into itself";
}

TEST_F(Paste, TracksIntoARouteAreSkipped) {
  const U16 t1 = Track("T1", root);
  const U16 w1 = Wpt("W1", 10, 10, root);
  const U16 r1 = Route("R1", {Wpt("P", 5, 5, NAV_NO_ITEM)}, root);
  // The route can take the waypoint but not the track. The track keeps its place in the root, the
  // waypoint is appended after P, and the note counts 1.
  Mark({{t1, root}, {w1, root}});
  T_NAV_GROUP_bEnterDirectory(r1, NAV_NO_ITEM);
  T_NAV_GROUP_vCutSelectedItems(0);
  T_NAV_GROUP_vPasteSelectedItems();
  EXPECT_TRUE(Linked(root, t1));
  EXPECT_FALSE(Linked(root, w1));
  const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r1));
  ASSERT_EQ(r->nCount, 2u);
  EXPECT_EQ(r->anWaypoint[1], w1);
  EXPECT_TRUE(LastNote(&NAVGRP_Total_Items_Moved, "1"));
}

TEST_F(Paste, AManOverboardWaypointIsRefused) {
  const U16 mob = LockedWpt("MOB", 10, root, WAYPOINT_STATUS_MOB, false);
  Highlight(root, mob);
  // Takes whatever sound is still pending from the steps before, so that the 'b' read after the
  // cut belongs to the cut.
  Click();
  T_NAV_GROUP_vCutHighlightedItem(0);
  EXPECT_EQ(Click(), 'b');
  EXPECT_NE(s_GroupMgrMode, MODE_PASTE);
  T_NAV_GROUP_vCopyHighlightedItem(0);
  EXPECT_NE(s_GroupMgrMode, MODE_PASTE);
}

// The root holds both states: a locked group moved there is linked as it is,
// once, with nothing copied.
TEST_F(Paste, ALockedGroupMovedIntoTheRootShowsOnce) {
  const U16 outer = LockedGroup("OUTER", root);
  const U16 locked = LockedGroup("LOCKED", outer);
  LockedWpt("W1", 10, locked);
  Highlight(outer, locked);
  EntryAndPaste(T_NAV_GROUP_vMoveGroup, root);
  const std::vector<U16> in = Links(root);
  // Counted by name and not by id, because an unwanted copy would have an id of its own.
  int named = 0;
  for (U16 id : in)
    if (const GROUP_HEADER *h = T_NAV_GROUP_pHeader(id); h != nullptr && std::string(h->sName, 6) == "LOCKED") ++named;
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(Linked(root, locked));
  EXPECT_FALSE(Linked(outer, locked));
}

// Into a shared group a locked group goes as one shared deep copy.
TEST_F(Paste, ALockedGroupMovedIntoASharedGroupBecomesOneSharedCopy) {
  const U16 shared = Group("SHARED", root);
  const U16 locked = LockedGroup("LOCKED", root);
  const U16 w1 = LockedWpt("W1", 10, locked);
  Highlight(root, locked);
  EntryAndPaste(T_NAV_GROUP_vMoveGroup, shared);
  const std::vector<U16> in = Links(shared);
  ASSERT_EQ(in.size(), 1u);
  const GROUP_HEADER *h = T_NAV_GROUP_pHeader(in[0]);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->bWpNotShared, 0);
  const std::vector<U16> members = Links(in[0]);
  ASSERT_EQ(members.size(), 1u);
  // The copy is deep: the member is a new, shared waypoint and not the locked original linked a
  // second time.
  EXPECT_NE(members[0], w1);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(members[0])->bWpNotShared, 0);
  EXPECT_FALSE(Linked(root, locked));
}

// A multi-selection's "Paste here" pastes at once where the user stands.
TEST_F(Paste, AMultiSelectionPastesWhereConfirmed) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", root);
  const U16 w1 = Wpt("W1", 10, 10, g1), w2 = Wpt("W2", 20, 20, g1);
  T_NAV_GROUP_bEnterDirectory(g1, NAV_NO_ITEM);
  T_NAV_GROUP_vSelectMultipleAndDuplicate(0);
  ASSERT_EQ(s_GroupMgrMode, MODE_MULTI_SELECT);
  EXPECT_STREQ(s_strLowSelectionBarText, "Paste here");
  Mark({{w1, g1}, {w2, g1}});
  T_NAV_GROUP_bEnterDirectory(g2, NAV_NO_ITEM);
  T_NAV_GROUP_vConfirmMultiSelect();
  // Both waypoints arrive in the order they were marked in. As this is a duplicate, G1 keeps its
  // links as well.
  EXPECT_EQ(Links(g2), (std::vector<U16>{w1, w2}));
  EXPECT_EQ(Links(g1), (std::vector<U16>{w1, w2}));
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_GroupMultiSelectMode, GROUP_MULTI_SELECT_INVALID);
}

// Keys: right opens groups and routes only, and not the group being pasted;
// "Paste here" on the bar pastes where the user stands.
TEST_F(Paste, KeysBrowseForTheTargetAndPasteThere) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", root);
  const U16 w1 = Wpt("W1", 10, 10, root);
  Highlight(root, g1);
  T_NAV_GROUP_vMoveGroup(0);
  ASSERT_EQ(s_GroupMgrMode, MODE_PASTE);
  T_NAV_GROUP_bEnterDirectory(root, g1);
  // Going into the group being moved could only lead to a target inside itself, so the key is
  // refused there, as it is on a waypoint.
  EXPECT_EQ(Right(), 'b') << "the group being moved";
  T_NAV_GROUP_bEnterDirectory(root, w1);
  EXPECT_EQ(Right(), 'b');
  T_NAV_GROUP_bEnterDirectory(root, g2);
  EXPECT_EQ(Right(), 'g');
  EXPECT_EQ(s_u16CurrentGroupID, g2);
  // Moves the focus to the lower bar by hand. The same right key that opened a group above now
  // pastes into the open one.
  s_InputState = STATE_OPTIONS_MENU;
  EXPECT_EQ(Right(), 'g');
  EXPECT_TRUE(Linked(g2, g1));
  EXPECT_FALSE(Linked(root, g1));
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
}

// ---- Bulk share and lock ------------------------------------------------------------------------

TEST_F(Paste, LockingAWaypointStillSharedElsewhereListsNoDelete) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", root);
  const U16 w1 = Wpt("W1", 10, 10, root), w2 = Wpt("W2", 20, 20, root);
  // Each waypoint has a second link outside the root. Locking works on the marked place alone, so
  // the shared originals must survive through that other link, and the other units must not be
  // told to delete them.
  T_NAV_GROUP_DATA_bAddLink(g1, w1);
  T_NAV_GROUP_DATA_bAddLink(g2, w2);
  T_NAV_GROUP_bEnterDirectory(root, NAV_NO_ITEM);
  Mark({{w1, root}, {w2, root}});
  T_NAV_GROUP_vNoShareSelectedItems(0);
  ASSERT_EQ(s_lists.size(), 1u);
  const std::vector<U8> &wpt = s_lists[0].waypoints;
  EXPECT_TRUE(s_lists[0].routes.empty());
  EXPECT_NE(T_NAV_GROUP_pWaypoint(w1), nullptr) << "still linked in G1";
  for (U16 i = 0; i < wpt.size(); ++i) EXPECT_NE(wpt[i], 2) << "slot " << i;
  EXPECT_EQ(s_BulkShareMode, 0);
  EXPECT_EQ(s_u16CurrentGroupID, root);
  EXPECT_EQ(s_u16SelectedCount, 0);
}

TEST_F(Paste, LockingAWaypointLinkedOnlyHereListsItsDelete) {
  const U16 w1 = Wpt("W1", 10, 10, root);
  Mark({{w1, root}});
  T_NAV_GROUP_vNoShareSelectedItems(0);
  ASSERT_EQ(s_lists.size(), 1u);
  const std::vector<U8> &wpt = s_lists[0].waypoints;
  ASSERT_FALSE(wpt.empty());
  EXPECT_EQ(wpt.back(), 2);
  // The list ends at the last slot it changes: with 5 entries that is slot 4. This slot now holds
  // the locked copy, while the shared original's own slot is empty.
  const WAYPOINT *copy = T_NAV_GROUP_pWaypoint(static_cast<U16>(wpt.size() - 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->bWpNotShared, 1);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(w1), nullptr);
}

TEST_F(Paste, AShareInWhichNothingChangesHandsNoList) {
  const U16 w1 = Wpt("W1", 10, 10, root);
  const U16 r1 = Route("R1", {w1}, root);
  Mark({{w1, root}, {r1, root}});
  T_NAV_GROUP_vShareSelectedItems(0);
  // Both items are shared already. Not even an empty list may go out, as that would still count as
  // an entry here.
  EXPECT_TRUE(s_lists.empty());
}

TEST_F(Paste, SharingMarksListsTheNewSharedCopies) {
  const U16 p = LockedWpt("P", 10, NAV_NO_ITEM);
  const U16 r1 = LockedRoute("R1", {p}, root);
  Mark({{r1, root}});
  const U32 before = Sgnc();
  T_NAV_GROUP_vShareSelectedItems(0);
  ASSERT_EQ(s_lists.size(), 1u);
  ASSERT_FALSE(s_lists[0].routes.empty());
  ASSERT_FALSE(s_lists[0].waypoints.empty());
  EXPECT_EQ(s_lists[0].routes.back(), 1);
  EXPECT_EQ(s_lists[0].waypoints.back(), 1);
  // One route and its one point became shared, so the counter rises by two.
  EXPECT_EQ(Sgnc(), before + 2);
}

TEST_F(Paste, OutOfRoomStopsWithItsNoteAndListsWhatWasDone) {
  const U16 p = Wpt("P", 10, 10, NAV_NO_ITEM);
  char name[8];
  // Shared routes fill the slots up to the one below the share/lock separator.
  for (int i = 0; i < 45; ++i) {
    std::snprintf(name, sizeof name, "S%02d", i);
    Route(name, {p}, NAV_NO_ITEM);
  }
  // The 45 routes above leave room for one more shared route, and two locked ones are marked. The
  // first is converted; the second finds no slot and stops the run.
  const U16 q = LockedWpt("Q", 20, NAV_NO_ITEM);
  const U16 l1 = LockedRoute("L1", {q}, root), l2 = LockedRoute("L2", {q}, root);
  Mark({{l1, root}, {l2, root}});
  T_NAV_GROUP_vShareSelectedItems(0);
  EXPECT_TRUE(LastNote(&NAVGRP_Out_Of_Waypoint_Route_Memory));
  ASSERT_EQ(s_lists.size(), 1u);
  const std::vector<U8> &rt = s_lists[0].routes;
  int shared = 0;
  // Adds 1 for each slot marked as shared and skips other values.
  for (U8 e : rt) shared += e == 1;
  EXPECT_EQ(shared, 1) << "the one converted before";
  EXPECT_TRUE(Linked(root, l2)) << "keeps its place and state";
}

TEST_F(Paste, SelectAllLockLeavesManOverboardSharedAndDeletesAllOnTheLink) {
  const U16 mob = LockedWpt("MOB", 10, root, WAYPOINT_STATUS_MOB, false);
  const U16 w1 = Wpt("W1", 20, 20, root);
  T_NAV_GROUP_vSelectAllAndLock(0);
  EXPECT_TRUE(Linked(root, mob));
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(mob)->bWpNotShared, 0);
  EXPECT_FALSE(Linked(root, w1));
  ASSERT_EQ(s_lists.size(), 1u);
  // The other units receive one delete-all instead of a list slot by slot.
  EXPECT_TRUE(s_lists[0].bDeleteAll);
}

TEST_F(Paste, SelectAllShareCountsEveryRouteAndWaypoint) {
  const U16 mob = LockedWpt("MOB", 10, root, WAYPOINT_STATUS_MOB, false);
  const U16 w1 = LockedWpt("W1", 20, root);
  Wpt("W2", 30, 30, root);
  Route("R1", {mob}, root);
  const U32 before = Sgnc();
  T_NAV_GROUP_vSelectAllAndShare(0);
  ASSERT_EQ(s_lists.size(), 1u);
  // Three waypoints (the locked one now a shared copy) and one route.
  EXPECT_EQ(Sgnc(), before + 4);
  int wpts = 0;
  for (U8 e : s_lists[0].waypoints) wpts += e == 1;
  EXPECT_EQ(wpts, 3);
  // The only route sits in slot 0, so its list is a single entry.
  EXPECT_EQ(s_lists[0].routes, (std::vector<U8>{1}));
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(w1), nullptr) << "collected";
}

}  // namespace
