// Deleting from the manager and showing and hiding, over the real store and
// navigation engine: the questions' stored answers are run as the
// confirmation dialog runs them, and the autopilot link's deletion lists and
// the linked unit's waypoint edits are recorded by link-time wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "fake_nav_link.h"
#include "manager_fixture.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_conf.h"
#include "t_nav_group_delete.h"
#include "texts/text_tables.h"
#include "t_nav_store_cmds_private.h"

namespace {
struct KORVEL_DELETE {
  std::vector<U16> waypoints, wakelines;
};
std::vector<KORVEL_DELETE> s_korvel;
std::vector<U32> s_edits;
std::vector<const char *(*)[NUMBER_OF_LANGUAGES]> s_notes;
}  // namespace

// The linker's wrappers of the two calls (their C++ symbol names).
void RealKorvelDelete(U16, U16 *, U16, U16 *) __asm__("__real__Z25U_KORVEL_vDeleteWptsWklnstPttS_");
void WrapKorvelDelete(U16, U16 *, U16, U16 *) __asm__("__wrap__Z25U_KORVEL_vDeleteWptsWklnstPttS_");
U16 WrapWaypointEdit(U32, WAYPOINT *) __asm__("__wrap__Z30U_MESHLANE_u16SendWayPointEditjP16_tag_WAYPOINT_V1");
void RealNote(const char *(*)[NUMBER_OF_LANGUAGES], char *, BOOLEAN) __asm__("__real__Z19T_NAV_vSetNavUINotePA22_PKcPch");
void WrapNote(const char *(*)[NUMBER_OF_LANGUAGES], char *, BOOLEAN) __asm__("__wrap__Z19T_NAV_vSetNavUINotePA22_PKcPch");

void WrapNote(const char *(*pText)[NUMBER_OF_LANGUAGES], char *sParam, BOOLEAN bName) {
  s_notes.push_back(pText);
  RealNote(pText, sParam, bName);
}

void WrapKorvelDelete(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wakelines, U16 *pu16Wakelines) {
  KORVEL_DELETE d;
  if (pu16Waypoints != nullptr) d.waypoints.assign(pu16Waypoints, pu16Waypoints + u16Waypoints);
  if (pu16Wakelines != nullptr) d.wakelines.assign(pu16Wakelines, pu16Wakelines + u16Wakelines);
  s_korvel.push_back(d);
  RealKorvelDelete(u16Waypoints, pu16Waypoints, u16Wakelines, pu16Wakelines);
}
U16 WrapWaypointEdit(U32 id, WAYPOINT * /*pNewWaypoint*/) {
  s_edits.push_back(id);
  return 0;
}

namespace {

class Delete : public Manager {
 protected:
  void SetUp() override {
    Manager::SetUp();
    navcmds::s_pfnPause = [](U32) {};
    s_korvel.clear();
    s_edits.clear();
    s_notes.clear();
    *T_NAV_pGetCurrentRoute() = ROUTE{};
  }
  void TearDown() override {
    T_NAV_CONF_vReset(0);
    *T_NAV_pGetCurrentRoute() = ROUTE{};
    H_DATABASE_bUpdateValueBoolean(FCID("IPUF"), FALSE, P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), FALSE, P_NORMAL);
    Manager::TearDown();
  }
  // Shows the directory with the item highlighted.
  static void Highlight(U16 dir, U16 item) {
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(dir, item));
    ASSERT_EQ(T_NAV_GROUP_u16HighlightedItem(), item);
  }
  // The entry, then "Yes" as the dialog gives it.
  static void AskAndAnswer(void (*entry)(U32), bool bYes = true) {
    entry(0);
    (bYes ? T_NAV_GROUP_vNavConfYes : T_NAV_GROUP_vNavConfNo)();
    EXPECT_EQ(s_FuncPtr_NavConf_Yes, nullptr);
  }
  static bool Used(U16 waypoint) { return T_NAV_GROUP_pWaypoint(waypoint) != nullptr; }
  static std::vector<U16> Points(U16 route) {
    const ROUTE *r = T_NAV_pGetRoute(T_NAV_GROUP_u16Index(route));
    return r == nullptr ? std::vector<U16>{} : std::vector<U16>(r->anWaypoint, r->anWaypoint + r->nCount);
  }
};

// One instance leaves the waypoint's other links; every instance removes it
// from every group and both visits of a route, and the collection deletes it.
TEST_F(Delete, OneInstanceThenEveryInstance) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", root);
  const U16 w1 = Wpt("W1", 10, 10, g1), w3 = Wpt("W3", 30, 30, g1);
  T_NAV_GROUP_DATA_bAddLink(g2, w1);
  const U16 r1 = Route("R1", {w1, w3, w1}, g1);

  Highlight(g1, w1);
  AskAndAnswer(T_NAV_GROUP_vDeleteWaypointEX);
  EXPECT_FALSE(Linked(g1, w1));
  EXPECT_TRUE(Linked(g2, w1));
  EXPECT_TRUE(Used(w1));
  EXPECT_EQ(Points(r1), (std::vector<U16>{w1, w3, w1})) << "a group's instance is not a route point";

  Highlight(g2, w1);
  T_NAV_GROUP_vDeleteAllInstancesWaypoint(0);
  T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm();
  EXPECT_FALSE(Used(w1));
  EXPECT_FALSE(Linked(g2, w1));
  EXPECT_EQ(Points(r1), (std::vector<U16>{w3}));
  EXPECT_TRUE(Used(w3));
}

// While linked, the manager's deletions run under the store's lock (the
// question's answer and the collection take it) and the collection's delete of
// a shared waypoint is a request to the link's task, which takes the store
// before it writes the request: it gets the store, and the waypoint and its
// file are gone. One case each: the only instance, every instance, its group.
TEST_F(Delete, ASharedWaypointDeletedWhileLinkedLeavesTheStoreToTheLink) {
  struct Case {
    const char *what, *group, *waypoint;
    void (*del)(void);
  };
  const Case cases[] = {
      {"delete", "G1", "W1", [] { AskAndAnswer(T_NAV_GROUP_vDeleteWaypointEX); }},
      {"delete all", "G2", "W2",
       [] {
         T_NAV_GROUP_vDeleteAllInstancesWaypoint(0);
         T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm();
       }},
      {"delete group", "G3", "W3", [] { AskAndAnswer(T_NAV_GROUP_vDeleteGroupEX); }},
  };
  for (const Case &c : cases) {
    const U16 g1 = Group(c.group, root);
    const U16 w1 = Wpt(c.waypoint, 10, 10, g1);
    const std::string file = NAVF_sPath("wpts/" + std::to_string(w1));
    ASSERT_TRUE(std::filesystem::exists(file)) << c.what;
    if (std::string(c.what) == "delete group") {
      Highlight(root, g1);
    } else {
      Highlight(g1, w1);
    }
    FakeNavLink link;
    ASSERT_TRUE(link.Start());
    c.del();
    const std::vector<FakeNavLink::Request> requests = link.Stop();
    const auto del = std::find_if(requests.begin(), requests.end(), [](const FakeNavLink::Request &r) {
      return r.type == GW_WP_Delete_Waypoint;
    });
    ASSERT_NE(del, requests.end()) << c.what;
    EXPECT_TRUE(del->bGotStore) << c.what;
    for (const FakeNavLink::Request &r : requests) EXPECT_TRUE(r.bGotStore) << c.what << ": request " << r.type;
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0) << c.what;
    EXPECT_FALSE(Used(w1)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
  }
}

TEST_F(Delete, SelectedInARouteRemovesTheFirstVisitOnly) {
  const U16 w1 = Wpt("W1", 10, 10, root), w3 = Wpt("W3", 30, 30, root);
  const U16 r1 = Route("R1", {w1, w3, w1}, root);
  Highlight(r1, w1);
  AskAndAnswer(T_NAV_GROUP_vDeleteWaypointEX);
  EXPECT_EQ(Points(r1), (std::vector<U16>{w3, w1}));
  EXPECT_TRUE(Used(w1));
}

TEST_F(Delete, NoAnswerDeletesNothingAndForgetsTheQuestion) {
  const U16 g1 = Group("G1", root);
  const U16 w1 = Wpt("W1", 10, 10, g1);
  Highlight(g1, w1);
  AskAndAnswer(T_NAV_GROUP_vDeleteWaypointEX, false);
  T_NAV_GROUP_vNavConfYes();  // a stale "Yes" runs nothing
  EXPECT_TRUE(Linked(g1, w1));
}

// Items being navigated are refused: a waypoint of the current route before
// any question, an active route after "Yes".
TEST_F(Delete, ItemsInUseAreRefused) {
  const U16 w1 = Wpt("W1", 10, 10, root), w2 = Wpt("W2", 20, 20, root);
  const U16 r1 = Route("R1", {w1, w2}, root);
  ROUTE *current = T_NAV_pGetCurrentRoute();
  current->nCount = 1;
  current->anWaypoint[0] = w2;

  Highlight(root, w2);
  T_NAV_GROUP_vDeleteWaypointEX(0);
  EXPECT_EQ(s_FuncPtr_NavConf_Yes, nullptr) << "no question";
  T_NAV_GROUP_vDeleteAllInstancesWaypoint(0);
  EXPECT_EQ(s_u16PendingDeleteItem, w2);
  EXPECT_TRUE(Linked(root, w2));

  Highlight(root, r1);
  AskAndAnswer(T_NAV_GROUP_vDeleteRouteEX);
  EXPECT_TRUE(Linked(root, r1));
  T_NAV_GROUP_vDeleteAllInstancesRoute(0);
  T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm();
  EXPECT_TRUE(Linked(root, r1));

  *current = ROUTE{};
  AskAndAnswer(T_NAV_GROUP_vDeleteRouteEX);
  EXPECT_FALSE(Linked(root, r1));
  EXPECT_EQ(T_NAV_pGetRoute(T_NAV_GROUP_u16Index(r1))->nCount, 0u) << "collected";
}

// However deep the default group lies in a deleted group, the root becomes
// the default; groups beside it leave the default alone.
TEST_F(Delete, DeletingTheDefaultGroupAtAnyDepthResetsItToTheRoot) {
  for (int depth = 0; depth < 4; ++depth) {
    const U16 top = Group("TOP", root), other = Group("OTHER", root);
    U16 def = top;
    for (int i = 0; i < depth; ++i) def = Group("SUB", def);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(def));

    Highlight(root, other);
    AskAndAnswer(T_NAV_GROUP_vDeleteGroupEX);
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), def) << depth;

    Highlight(root, top);
    AskAndAnswer(T_NAV_GROUP_vDeleteGroupEX);
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root) << depth;
    EXPECT_EQ(T_NAV_GROUP_pHeader(def), nullptr) << depth << ": collected";
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SNDG"), &v, nullptr, nullptr));
    EXPECT_EQ(v, root);
  }
}

TEST_F(Delete, SetAsDefaultTakesGroupsOnly) {
  const U16 g1 = Group("G1", root);
  const U16 r1 = Route("R1", {Wpt("W1", 1, 1, root)}, root);
  T_NAV_GROUP_bEnterDirectory(g1, NAV_NO_ITEM);
  T_NAV_GROUP_vSetAsDefaultGroup(0);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), g1);
  T_NAV_GROUP_bEnterDirectory(r1, NAV_NO_ITEM);
  // The refusal's pause lets its note be read; on a fast clock it passes at once.
  const U32 pace = L_CLOCK_u32Speedup();
  L_CLOCK_vSetSpeedup(1000);
  T_NAV_GROUP_vSetAsDefaultGroup(0);
  L_CLOCK_vSetSpeedup(pace);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), g1);
}

TEST_F(Delete, ARemovalInTheGroupEditIsUndoable) {
  const U16 g1 = Group("G1", root);
  const U16 w1 = Wpt("W1", 10, 10, g1);
  Wpt("W2", 20, 20, g1);
  s_u32GroupEditUndoListCount = 0;
  s_u16CurrentEditGroupID = g1;
  Highlight(g1, w1);
  T_NAV_GROUP_vRemoveItemConfirm();
  EXPECT_FALSE(Linked(g1, w1));
  ASSERT_EQ(s_u32GroupEditUndoListCount, 1u);
  EXPECT_EQ(s_GroupEditUndoList[0], 0x80000000u | w1);
}

// With the autopilot found, what the deletion unlinks is listed for it.
TEST_F(Delete, TheAutopilotHearsOfDeletedWaypointsAndTracks) {
  H_DATABASE_bUpdateValueBoolean(FCID("IPUF"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), TRUE, P_NORMAL);  // autopilot tracks are listed
  const U16 g1 = Group("G1", root);
  const U16 w1 = Wpt("W1", 10, 10, g1);
  const U16 k1 = Wakeline("K1", g1);
  Highlight(g1, w1);
  AskAndAnswer(T_NAV_GROUP_vDeleteWaypointEX);
  Highlight(g1, k1);
  AskAndAnswer(T_NAV_GROUP_vDeleteWakelineEX);
  ASSERT_EQ(s_korvel.size(), 2u);
  EXPECT_EQ(s_korvel[0].waypoints, (std::vector<U16>{w1}));
  EXPECT_EQ(s_korvel[1].wakelines, (std::vector<U16>{T_NAV_GROUP_u16Index(k1)}));
}

TEST_F(Delete, TracksGoAtOnceFromEveryGroup) {
  const U16 g1 = Group("G1", root);
  const U16 t1 = Track("T1", g1);
  T_NAV_GROUP_DATA_bAddLink(root, t1);
  Highlight(g1, t1);
  T_NAV_GROUP_vDeleteAllInstancesTrack(0);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(t1));
}

TEST_F(Delete, AGroupCycleEndsTheWalkOfEveryInstance) {
  const U16 g1 = Group("G1", root), g2 = Group("G2", g1);
  const U16 w1 = Wpt("W1", 10, 10, g2);
  T_NAV_GROUP_DATA_bAddLink(g2, g1);  // refused or not, the walk must end
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(root, w1);
  EXPECT_FALSE(Linked(g2, w1));
  T_NAV_GROUP_vDeleteAllInstancesFromGroup(root, g1);  // a group is never removed this way
  EXPECT_TRUE(Linked(root, g1));
}

// ---- Showing and hiding ------------------------------------------------------------------------

bool Visible(U16 waypoint) { return T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(waypoint) != FALSE; }

TEST_F(Delete, TheTableFollowsHiddenGroupsAndRoutes) {
  const U16 shown = Group("SHOWN", root), hidden = Group("HIDDEN", root);
  const U16 both = Wpt("BOTH", 1, 1, hidden), only = Wpt("ONLY", 2, 2, hidden);
  T_NAV_GROUP_DATA_bAddLink(shown, both);
  const U16 point = Wpt("POINT", 3, 3, NAV_NO_ITEM);
  const U16 route = Route("R", {point}, shown);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_TRUE(Visible(only));
  EXPECT_TRUE(Visible(point));

  T_NAV_GROUP_vHideOneItem(hidden);
  T_NAV_GROUP_vHideOneItem(route);
  EXPECT_TRUE(Visible(only)) << "until the next recomputation";
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_TRUE(Visible(both));
  EXPECT_FALSE(Visible(only));
  EXPECT_FALSE(Visible(point));
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(only)->bHide, 0) << "members keep their own bits";

  T_NAV_GROUP_vShowOneItem(hidden);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_TRUE(Visible(only));
  EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(3000));
  T_NAV_GROUP_vSetWaypointVisible(point);
  EXPECT_TRUE(Visible(point));
}

TEST_F(Delete, HidingEverythingLeavesTheManOverboardWaypoint) {
  const U16 plain = Wpt("PLAIN", 1, 1, root);
  WAYPOINT m{};
  m.u8Status = WAYPOINT_STATUS_MOB;
  m.u32DateTime = 5;
  m.pt = POINT{4, 4};
  std::memcpy(m.sName, "MOB", 3);
  const U16 mob = T_NAV_nAddWaypoint(&m, FALSE);
  T_NAV_GROUP_DATA_bAddLink(root, mob);
  T_NAV_GROUP_vSelectAllAndHide(0);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_FALSE(Visible(plain));
  EXPECT_TRUE(Visible(mob));
  T_NAV_GROUP_vSelectAllAndShow(0);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_TRUE(Visible(plain));
}

TEST_F(Delete, HidingASharedWaypointSendsItsEdit) {
  const U16 shared = Wpt("SHARED", 1, 1, root);
  WAYPOINT l{};
  l.u8Status = WAYPOINT_STATUS_WAYPOINT;
  l.bWpNotShared = 1;
  l.u32DateTime = 5;
  std::memcpy(l.sName, "LOCKED", 6);
  const U16 locked = T_NAV_nAddWaypoint(&l, FALSE);
  T_NAV_GROUP_vHideOneItem(locked);
  EXPECT_TRUE(s_edits.empty());
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(locked)->bHide, 1);
  T_NAV_GROUP_vHideOneItem(shared);
  EXPECT_EQ(s_edits, (std::vector<U32>{shared}));
}

// ---- Multi-selection ------------------------------------------------------------------------------------

// Marks the highlighted row as the east key does.
bool Mark(U16 dir, U16 item) {
  EXPECT_TRUE(T_NAV_GROUP_bEnterDirectory(dir, item));
  EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), item);
  return T_NAV_GROUP_bMarkRow(T_NAV_GROUP_u16HighlightedItem());
}

TEST_F(Delete, MarkingRulesByPurposeAndRowKind) {
  const U16 plain = Wpt("PLAIN", 1, 1, root), k1 = Wakeline("K1", root), t1 = Track("T1", root);
  WAYPOINT m{};
  m.u8Status = WAYPOINT_STATUS_MOB;
  m.u32DateTime = 5;
  std::memcpy(m.sName, "MOB", 3);
  const U16 mob = T_NAV_nAddWaypoint(&m, FALSE);
  // A waypoint the linked unit shares, in its data space.
  twr::s_Waypoint[1][5] = m;
  twr::s_Waypoint[1][5].u8Status = WAYPOINT_STATUS_WAYPOINT;
  const U16 peer = 0x1005;
  ASSERT_EQ(T_NAV_GROUP_eKind(peer), GMK_WAYPOINT);
  struct {
    GROUP_MGR_MULTI_SELECT_MODE purpose;
    U16 id;
    bool bMay;
  } const cases[] = {
      {GROUP_MULTI_SELECT_DELETE, mob, true},           {GROUP_MULTI_SELECT_EXPORT, mob, true},
      {GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, mob, true}, {GROUP_MULTI_SELECT_HIDE, mob, false},
      {GROUP_MULTI_SELECT_DUPLICATE, mob, false},       {GROUP_MULTI_SELECT_SETWAYPOINTICON, mob, false},
      {GROUP_MULTI_SELECT_SHARE, mob, false},           {GROUP_MULTI_SELECT_LOCK, mob, false},
      {GROUP_MULTI_SELECT_HIDE, plain, true},           {GROUP_MULTI_SELECT_SHARE, plain, true},
      {GROUP_MULTI_SELECT_LOCK, plain, true},           {GROUP_MULTI_SELECT_SHARE, k1, false},
      {GROUP_MULTI_SELECT_LOCK, k1, false},             {GROUP_MULTI_SELECT_DELETE, k1, true},
      {GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, k1, true},  {GROUP_MULTI_SELECT_SETWAYPOINTICON, k1, false},
      {GROUP_MULTI_SELECT_SHARE, t1, true},             {GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, t1, false},
      {GROUP_MULTI_SELECT_DELETE, peer, false},         {GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, peer, false},
      {GROUP_MULTI_SELECT_SHARE, peer, false},          {GROUP_MULTI_SELECT_DELETE, 0x1006, false},
      {GROUP_MULTI_SELECT_DELETE, NAV_NO_ITEM, false},
  };
  for (const auto &c : cases) {
    s_GroupMultiSelectMode = c.purpose;
    EXPECT_EQ(T_NAV_GROUP_bMayMark(c.id), c.bMay) << c.purpose << " " << c.id;
  }
}

// The autopilot takes 16 waypoints and 16 autopilot tracks: the 17th
// waypoint is refused while tracks still count, and an unmark frees a place.
TEST_F(Delete, ExportToTheAutopilotCountsUpTo16OfEachKind) {
  std::vector<U16> w;
  for (int i = 0; i < 17; ++i) w.push_back(Wpt(("W" + std::to_string(i)).c_str(), i, i, root));
  const U16 k1 = Wakeline("K1", root);
  H_DATABASE_bUpdateValueBoolean(FCID("SIUF"), TRUE, P_NORMAL);  // the list shows autopilot tracks
  ASSERT_TRUE(T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, nullptr));
  EXPECT_EQ(s_GroupMgrMode, MODE_MULTI_SELECT);
  EXPECT_STREQ(s_strInstructionText, "Select upto 16 Wakelines and 16 waypoints to store on Korvel.");
  EXPECT_STREQ(s_strLowSelectionBarText, "Export Selected to Korvel");
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(Mark(root, w[i])) << i;
  EXPECT_FALSE(Mark(root, w[16]));
  EXPECT_EQ(s_u16SelectedCount, 16);
  EXPECT_TRUE(Mark(root, k1));
  EXPECT_EQ(s_nWaypointsSelected, 16);
  EXPECT_EQ(s_nWakelinesSelected, 1);
  EXPECT_TRUE(Mark(root, w[3]));  // unmarks
  EXPECT_EQ(s_nWaypointsSelected, 15);
  EXPECT_TRUE(Mark(root, w[16]));
  EXPECT_EQ(s_nWaypointsSelected, 16);
  EXPECT_EQ(s_u16SelectedCount, 17);
  // A new start counts from nothing.
  ASSERT_TRUE(T_NAV_GROUP_bStartMarkingFor(GROUP_MULTI_SELECT_EXPORT_TO_KORVEL, nullptr));
  EXPECT_EQ(s_nWaypointsSelected, 0);
  EXPECT_EQ(s_nWakelinesSelected, 0);
  EXPECT_TRUE(Mark(root, w[16]));
}

// Share starts only in the root or a shared directory, Lock anywhere but a
// shared directory below the root; a refusal leaves the list browsing.
TEST_F(Delete, ShareAndLockStartOnlyWhereTheirCopiesMayGo) {
  const U16 shared = Group("SHARED", root);
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.u32DateTime = 500;
  h.u16ParentIndex = NAV_NO_ITEM;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  h.bWpNotShared = 1;
  std::memcpy(h.sName, "LOCKED", 6);
  const U16 locked = T_NAV_GROUP_DATA_nNewGroup(&h);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, locked));
  ASSERT_TRUE(T_NAV_bIsNotSharedLink(locked));
  struct {
    GROUP_MGR_MULTI_SELECT_MODE purpose;
    U16 dir;
    const char *(*note)[NUMBER_OF_LANGUAGES];
  } const cases[] = {
      {GROUP_MULTI_SELECT_SHARE, root, nullptr},
      {GROUP_MULTI_SELECT_SHARE, shared, nullptr},
      {GROUP_MULTI_SELECT_SHARE, locked, &NAVGRP_Cannot_Be_Shared},
      {GROUP_MULTI_SELECT_LOCK, root, nullptr},
      {GROUP_MULTI_SELECT_LOCK, locked, nullptr},
      {GROUP_MULTI_SELECT_LOCK, shared, &NAVGRP_Cannot_Be_Locked},
  };
  for (const auto &c : cases) {
    T_NAV_GROUP_vReturnToBrowseState();
    s_GroupMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    ASSERT_TRUE(T_NAV_GROUP_bEnterDirectory(c.dir, NAV_NO_ITEM));
    s_notes.clear();
    const bool bStarted = T_NAV_GROUP_bStartMarkingFor(c.purpose, nullptr);
    EXPECT_EQ(bStarted, c.note == nullptr) << c.purpose << " " << c.dir;
    if (c.note != nullptr) {
      EXPECT_EQ(s_notes, (std::vector<const char *(*)[NUMBER_OF_LANGUAGES]>{c.note})) << c.purpose << " " << c.dir;
      EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
      EXPECT_EQ(s_GroupMultiSelectMode, GROUP_MULTI_SELECT_INVALID);
    } else {
      EXPECT_TRUE(s_notes.empty());
      EXPECT_EQ(s_GroupMgrMode, MODE_MULTI_SELECT);
      EXPECT_EQ(s_GroupMultiSelectMode, c.purpose);
      EXPECT_STREQ(s_strInstructionText,
                   c.purpose == GROUP_MULTI_SELECT_SHARE ? "Select items to Share" : "Select items to Lock");
      EXPECT_STREQ(s_strLowSelectionBarText, "Done");
    }
  }
}

// Hide of a marked waypoint: its bit 6 set at the confirming step, the table
// without it after the next recomputation.
TEST_F(Delete, HideTheMarkedWaypoint) {
  const U16 w1 = Wpt("W1", 1, 1, root), w2 = Wpt("W2", 2, 2, root);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  T_NAV_GROUP_vSelectMultipleAndHide(0);
  EXPECT_EQ(s_GroupMgrMode, MODE_MULTI_SELECT);
  EXPECT_STREQ(s_strInstructionText, "Select items to Hide");
  ASSERT_TRUE(Mark(root, w1));
  T_NAV_GROUP_vConfirmMultiSelect();
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(w1)->bHide, 1);
  EXPECT_EQ(T_NAV_GROUP_pWaypoint(w2)->bHide, 0);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
  EXPECT_EQ(s_u16SelectedCount, 0);
  T_NAV_GROUP_vCheckWaypointInVisibleGroup();
  EXPECT_FALSE(Visible(w1));
  EXPECT_TRUE(Visible(w2));
}

// "No" keeps the marks and the bar still confirms the delete; an active
// route among the marks refuses the whole delete while a target is set.
TEST_F(Delete, DeleteTheMarks) {
  const U16 g1 = Group("G1", root);
  const U16 w1 = Wpt("W1", 1, 1, g1), w2 = Wpt("W2", 2, 2, root);
  const U16 r1 = Route("R1", {w2}, root);
  T_NAV_GROUP_vSelectMultipleAndDelete(0);
  ASSERT_TRUE(Mark(g1, w1));
  ASSERT_TRUE(Mark(root, r1));
  T_NAV_GROUP_vConfirmMultiSelect();
  T_NAV_GROUP_vNavConfNo();
  EXPECT_EQ(s_u16SelectedCount, 2);
  EXPECT_EQ(s_GroupMultiSelectMode, GROUP_MULTI_SELECT_DELETE);

  ROUTE *current = T_NAV_pGetCurrentRoute();
  current->nCount = 1;
  current->anWaypoint[0] = w2;
  SetS32("INIP", 1);
  T_NAV_GROUP_vConfirmMultiSelect();
  T_NAV_GROUP_vNavConfYes();
  EXPECT_TRUE(Used(w1));
  EXPECT_EQ(s_u16SelectedCount, 2);
  EXPECT_NE(s_FuncPtr_MultiSelectDone, nullptr) << "still confirms the delete";

  *current = ROUTE{};
  SetS32("INIP", 0);
  T_NAV_GROUP_vConfirmMultiSelect();
  T_NAV_GROUP_vNavConfYes();
  EXPECT_FALSE(Used(w1));
  EXPECT_FALSE(Linked(root, r1));
  EXPECT_TRUE(Used(w2)) << "still linked in the root";
  EXPECT_EQ(s_u16SelectedCount, 0);
  EXPECT_EQ(s_GroupMgrMode, MODE_BROWSE);
}

}  // namespace
