// The group tree: the root and its two chains built at start, links added,
// refused and removed in groups and routes, bodies made and freed, chains
// that loop, membership and visibility, groups made and deleted, the unit id
// of saved-track links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "database/u_version.h"
#include "group_fixture.h"

namespace {

// Runs the group functions on the store held in memory and checks the records they leave in twr
// and the flash writes that NAVD logs. Waypoints, group headers and group bodies share one array
// of slots: a group id is 0xC000 plus the slot, a route id 0x8800 plus its index, an autopilot
// track 0x4C00 plus its index. A header leads to a chain of bodies of twelve links, read here
// through Header, Body, Chain and Links. Tests on the Groups fixture start with a root in place;
// the GroupStart ones build the store themselves. Damaged states are written straight into the
// records, past the calls' checks.
bool Has(const std::vector<U16> &v, U16 id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// A first start over an empty store: its root.
U16 StartEmpty() {
  // The order matters: settings and stores are emptied first, then the waypoint slots are counted,
  // and the groups start last, because the start builds its tree from whatever the arrays hold at
  // that moment. A waypoint left from an earlier test would be filed into the new root.
  H_DATABASE_vInit();
  twr::vResetAll();
  NAVD_vReset();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_GROUP_DATA_vInitGroups();
  return T_NAV_GROUP_DATA_nGetRootGroup();
}

TEST(GroupStart, AnEmptyTableGetsTheRootWithItsTwoChains) {
  const U16 root = StartEmpty();
  // With the store empty the slots are predictable: the header takes slot 0 (0xC000) and its
  // shared body slot 1 (0xC001).
  ASSERT_EQ(root, 0xC000);
  const GROUP_HEADER &h = Header(root);
  EXPECT_EQ(static_cast<int>(h.u8Status), GROUP_STATUS_HEADER);
  EXPECT_EQ(static_cast<int>(h.bWpNotShared), 0);
  EXPECT_EQ(h.u8Icon, 1);
  EXPECT_EQ(h.u32DateTime, 0u);
  EXPECT_EQ(h.u16ParentIndex, NAV_NO_ITEM);
  // The length is bounded at 12 because a name may fill its whole field, and then no terminating
  // zero follows it.
  EXPECT_EQ(std::string(h.sName, strnlen(h.sName, 12)), "Home");
  // One shared body leading to the separator body in slot 2999, which ends the chain.
  EXPECT_EQ(Chain(h.u16FirstBodyIndex), (std::vector<U16>{0xC001, 0xCFFF}));
  EXPECT_EQ(static_cast<int>(Body(0xC001).bWpNotShared), 0);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][2999].u8Status), GROUP_STATUS_BODY);
  // 0xCFFF is the exception to the rule that the slot is the id's low 12 bits: those give 4095,
  // past the last slot 2999 it stands for. Code that masks with 0xFFF, as later tests do for
  // ordinary bodies, must not be given this id; Body() takes it.
  EXPECT_EQ(static_cast<int>(Body(0xCFFF).bWpNotShared), 1);
  EXPECT_EQ(Body(0xCFFF).u16NextIndex, NAV_NO_ITEM);
  EXPECT_TRUE(Links(root).empty());
  U32 u32Default = 0;
  // The root is also the default group after a first start, and it has to be in the settings as
  // well as in the getter's answer, since the next start reads SNDG back and checks it.
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr));
  EXPECT_EQ(u32Default, root);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  // Every slot written went to flash.
  EXPECT_EQ(NAVD_tLast("nvram save waypoint").a, 2999u);
}

TEST(GroupStart, StoredItemsWithoutGroupsAreFiledIntoTheRoot) {
  H_DATABASE_vInit();
  twr::vResetAll();
  NAVD_vReset();
  // Shared items are put at the low end and locked ones at the high end, the sides the store keeps
  // them on: waypoints 0 to 13 against 2998, route 0 against route 49.
  for (U32 i = 0; i < 14; ++i) PutWaypoint(0, i, MakeWaypoint("S", 1000 * static_cast<S32>(i), 0));
  PutWaypoint(0, 2998, MakeWaypoint("L", 5, 0, WAYPOINT_STATUS_WAYPOINT, true));
  PutRoute(0, MakeRoute("R0", {0, 1}));
  PutRoute(49, MakeRoute("R49", {2998}, true));
  twr::s_TrackHeader[3].u16Count = 10;
  std::memcpy(twr::s_TrackHeader[3].sName, "04", 2);
  twr::s_TrackHeader[3].u32DateTime = 100;
  // A group slot left from an older store goes at the conversion.
  WAYPOINT old{};
  old.u8Status = GROUP_STATUS_OLD;
  PutWaypoint(0, 20, old);
  // The slots were filled without the add functions, so the statistics of both stores are counted
  // again before the groups start and take new slots from them.
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  T_NAV_GROUP_DATA_vInitGroups();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  ASSERT_NE(root, NAV_NO_ITEM);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][20].u8Status), WAYPOINT_STATUS_FREE);
  const std::vector<U16> links = Links(root);
  for (U16 i = 0; i < 14; ++i) EXPECT_TRUE(Has(links, i)) << i;
  EXPECT_TRUE(Has(links, 2998));
  EXPECT_TRUE(Has(links, 0x8800));
  // 0x8831 is the locked route: 0x8800 plus index 49, which is 0x31.
  EXPECT_TRUE(Has(links, 0x8831));
  EXPECT_TRUE(Has(links, U_NAV_TWR_u16TrackId(3, T_NAV_TWR_u16GetUnitID())));
  // Fourteen shared waypoints and a shared route need two shared bodies, each
  // in turn ending the shared chain with 0xCFFF; the locked ones sit from the
  // separator body on.
  const std::vector<U16> chain = Chain(Header(root).u16FirstBodyIndex);
  // A body has 12 entries, so the 15 shared links fill one and spill into a second; with the
  // separator body the chain has three.
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[2], 0xCFFF);
  EXPECT_EQ(Body(chain[1]).u16NextIndex, 0xCFFF);
  EXPECT_EQ(Body(0xCFFF).u16Item[0], 2998);
  EXPECT_EQ(Body(0xCFFF).u16Item[1], 0x8831);
  // The same links are looked up from the item's side, so the walk that searches for an item has
  // to agree with the listing of the root.
  for (U16 id : links) EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(id)) << std::hex << id;
}

TEST(GroupStart, AStoredTreeIsFoundAgainAndTheDefaultGroupChecked) {
  const U16 root = StartEmpty();
  const U16 fish = NewGroup("FISH", root);
  const U16 w = AddWaypoint("A", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, w));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(fish));
  // A second start finds the same root and keeps the default group.
  T_NAV_GROUP_DATA_vInitGroups();
  // Nothing is reset between the two starts, so the second one meets a complete tree. It must
  // neither build another root nor put the default group back to the root while FISH still exists.
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), root);
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), fish);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][w].u8Status), WAYPOINT_STATUS_WAYPOINT);
  // A default group that no longer exists falls back to the root.
  H_DATABASE_bUpdateValueU32(FCID("SNDG"), 0xC123, P_NORMAL);
  T_NAV_GROUP_DATA_vInitGroups();
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), root);
  U32 u32Default = 0;
  H_DATABASE_bFetchU32(FCID("SNDG"), &u32Default, nullptr, nullptr);
  EXPECT_EQ(u32Default, root);
  // Two different reasons to refuse: 0xC123 has the form of a group id but its slot 291 holds no
  // group, and 0x8801 is the id of a route.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bSetDefaultGroup(0xC123));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bSetDefaultGroup(0x8801));
}

// The start keeps a stored tree only when the settings show a unit that
// already keeps groups on this version; otherwise it takes the store for one
// from before groups: every item is filed into a new root and groups go.
TEST(GroupStart, AStoredTreeIsKeptOnlyWhenTheVersionMarksShowGroups) {
  const U16 root = StartEmpty();
  const U16 w = AddWaypoint("MARK 00", 10);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, w));
  const U16 fish = NewGroup("FISHING", root);
  H_DATABASE_bUpdateValueU32(FCID("SFVR"), VERSION_NUMBER, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SAGS"), 3600, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SAGE"), 3600, P_NORMAL);
  // The detection has to run before the groups start, because the start takes no argument and goes
  // by what the detection found. Here SFVR is the running version and the two ages are equal at
  // 3600, so the tree stays.
  VERSION_bDetectVersionChange();
  T_NAV_GROUP_DATA_vInitGroups();
  EXPECT_EQ(T_NAV_GROUP_DATA_nGetRootGroup(), root);
  EXPECT_EQ(Links(root), (std::vector<U16>{w, fish}));

  // Ages that differ: a store from before groups.
  H_DATABASE_bUpdateValueU32(FCID("SAGE"), 4200, P_NORMAL);
  VERSION_bDetectVersionChange();
  T_NAV_GROUP_DATA_vInitGroups();
  // The root is asked for again because the conversion makes a new one, whose id need not be the
  // old. It links w alone: the waypoint is kept and filed anew, while FISHING is dropped.
  const U16 rebuilt = T_NAV_GROUP_DATA_nGetRootGroup();
  EXPECT_EQ(Links(rebuilt), std::vector<U16>{w});
  H_DATABASE_bUpdateValueU32(FCID("SAGS"), 4200, P_NORMAL);  // the flag as the next start finds it
  VERSION_bDetectVersionChange();
}

TEST_F(Groups, LockedAndSharedLinksOfTheRootGoToTheirOwnChains) {
  const U16 shared = AddWaypoint("S", 1);
  const U16 locked = AddWaypoint("L", 2, true);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, shared));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, locked));
  EXPECT_EQ(Body(Header(root).u16FirstBodyIndex).u16Item[0], shared);
  EXPECT_EQ(Body(0xCFFF).u16Item[0], locked);
  // Removing a locked link searches only the locked chain.
  Body(Header(root).u16FirstBodyIndex).u16Item[5] = locked;
  // Entry 5 of the shared body holds a stray link to the same waypoint. The removal goes by the
  // waypoint's lock bit to the separator body, clears entry 0 there and leaves the stray. The
  // second call finds the locked chain without the link and fails, although the stray is still in
  // the shared one.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(root, locked));
  EXPECT_EQ(Body(0xCFFF).u16Item[0], NAV_NO_ITEM);
  EXPECT_EQ(Body(Header(root).u16FirstBodyIndex).u16Item[5], locked);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLink(root, locked));
}

TEST_F(Groups, DuplicateLinksAndCopiesAreRefusedWithoutWriting) {
  const U16 fish = NewGroup("FISH", root);
  const U16 a = AddWaypoint("A", 1);
  WAYPOINT copy = twr::s_Waypoint[0][a];
  // The add function gives the copy a slot of its own, so a and b are two ids with equal content.
  // That separates the two refusals below: a is refused by its id, b by comparing records.
  const U16 b = T_NAV_u16WaypointAdd(&copy, TRUE, TRUE);
  ASSERT_NE(a, b);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, a));
  NAVD_vClear();
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(fish, a)) << "already linked";
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(fish, b)) << "same content";
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
  // Autopilot tracks never count as the same content.
  for (U32 i : {4u, 5u}) {
    // Slots 4 and 5 get the same count, date and name, so a content test that covered autopilot
    // tracks would refuse the second link.
    WAKELINE &w = twr::s_Wakeline[i];
    w.tHeader.nCount = 2;
    w.tHeader.u32DateTime = 77;
    std::memcpy(w.tHeader.sName, "WK0001", 6);
  }
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, 0x4C04));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, 0x4C05));
  // Items that are not live, the root itself and non-group targets are refused.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(fish, 0x4C06));
  // 0x0100 is waypoint slot 256, which is free. Further down the target is at fault: 0xC7FF has no
  // group in its slot, and 0x4C04 is an autopilot track, which can hold no links.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(fish, 0x0100));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(fish, root));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(0xC7FF, a));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(0x4C04, a));
}

TEST_F(Groups, AThirteenthLinkMakesABodyThatLeavesWithIt) {
  const U16 fish = NewGroup("FISH", root);
  std::vector<U16> ids;
  // The waypoints share the name but differ in x, which is enough to make their content different;
  // equal ones would be refused from the second link on.
  for (int i = 0; i < 13; ++i) ids.push_back(AddWaypoint("W", 100 * i));
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, ids[i]));
  const U16 first = Header(fish).u16FirstBodyIndex;
  EXPECT_EQ(Chain(first).size(), 1u);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, ids[12]));
  const std::vector<U16> chain = Chain(first);
  ASSERT_EQ(chain.size(), 2u);
  const U16 second = chain[1];
  // The first twelve links fill entries 0 to 11 of the first body, so the thirteenth opens a new
  // body and stands in its entry 0.
  EXPECT_EQ(Body(second).u16Item[0], ids[12]);
  EXPECT_EQ(Body(second).u16NextIndex, NAV_NO_ITEM);
  NAVD_vClear();
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(fish, ids[12]));
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][second & 0xFFF].u8Status), WAYPOINT_STATUS_FREE)
      << "the emptied body is freed";
  EXPECT_EQ(Body(first).u16NextIndex, NAV_NO_ITEM);
  // Two slots change in flash: the first body is saved because its next index no longer leads
  // anywhere, and the second body's slot is deleted. Without that save the stored chain would
  // still lead to a freed slot.
  EXPECT_EQ(NAVD_tLast("nvram save waypoint").a, first & 0xFFFu) << "the first body is written back";
  EXPECT_EQ(NAVD_tLast("nvram delete waypoint").a, second & 0xFFFu);
}

TEST_F(Groups, TheSeparatorAndTheLastSharedBodyOfTheRootStayWhenEmpty) {
  const U16 s = AddWaypoint("S", 1), l = AddWaypoint("L", 2, true);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, s));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, l));
  const U16 first = Header(root).u16FirstBodyIndex;
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(root, s));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(root, l));
  // An emptied body is normally freed, as the thirteenth link shows, but the root must keep one
  // body for each side. Otherwise its shared chain would have no start, or no separator to end at.
  EXPECT_EQ(Chain(Header(root).u16FirstBodyIndex), (std::vector<U16>{first, 0xCFFF}));
  EXPECT_EQ(static_cast<int>(Body(first).u8Status), GROUP_STATUS_BODY);
  EXPECT_EQ(static_cast<int>(Body(0xCFFF).u8Status), GROUP_STATUS_BODY);
}

TEST_F(Groups, SeveralLinksAddTheMissingOnesInOrder) {
  const U16 fish = NewGroup("FISH", root);
  std::vector<U16> ids;
  for (int i = 0; i < 15; ++i) ids.push_back(AddWaypoint("W", 10 * i));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, ids[1]));
  // The call overwrites entries of the array it is given, so it gets a copy and ids stays intact
  // for the comparison and for the second request.
  std::vector<U16> request = ids;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinks(fish, request.data(), static_cast<U32>(request.size())));
  EXPECT_EQ(request[1], NAV_NO_ITEM) << "the link already there is struck from the request";
  std::vector<U16> expected = {ids[1], ids[0]};
  expected.insert(expected.end(), ids.begin() + 2, ids.end());
  // The link that was there keeps its place at the front and the missing ones follow in the order
  // asked for: ids[1], ids[0], ids[2] to ids[14]. These 15 links also cross from the first body
  // into a second.
  EXPECT_EQ(Links(fish), expected);
  NAVD_vClear();
  request = ids;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinks(fish, request.data(), static_cast<U32>(request.size())));
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0) << "all present: nothing written";
  // A request of no links fails, while one whose links are already there succeeds: nothing to do
  // is not the same as nothing asked.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinks(fish, request.data(), 0));
}

TEST_F(Groups, ALinkedGroupGetsItsParentAndDeletingItLeavesItsItems) {
  const U16 a = NewGroup("A", root);
  const U16 b = NewGroup("B", a);
  EXPECT_EQ(Header(a).u16ParentIndex, root);
  EXPECT_EQ(Header(b).u16ParentIndex, a);
  const U16 w = AddWaypoint("W", 3);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(b, w));
  const U16 bBody = Header(b).u16FirstBodyIndex;
  // Deleting goes down the tree: B hangs below A, so its header is freed too, while the waypoint B
  // links stays. Bodies are not followed, which leaves B's body allocated with no header leading
  // to it.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bDeleteGroup(a));
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][a & 0xFFF].u8Status), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][b & 0xFFF].u8Status), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(static_cast<int>(Body(bBody).u8Status), GROUP_STATUS_BODY) << "bodies are left to the collection";
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][w].u8Status), WAYPOINT_STATUS_WAYPOINT);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bDeleteGroup(a));
  // A link to the deleted group is cleared wherever it is, in memory only.
  NAVD_vClear();
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLink(root, a));
  EXPECT_FALSE(Has(Links(root), a));
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
}

TEST_F(Groups, RoutesTakeWaypointsToFiftyWithoutRepeatingTheLast) {
  ROUTE empty = MakeRoute("R", {});
  const U16 r = T_NAV_u16RouteAdd(&empty);
  ASSERT_NE(r, NAV_NO_ITEM);
  // The add function returns the plain index into s_Route; the group calls need the route id made
  // from it, or they would take the number for a waypoint slot.
  const U16 route = U_NAV_TWR_u16RouteId(r);
  const U16 a = AddWaypoint("A", 1), b = AddWaypoint("B", 2);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(route, a));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(route, a)) << "equal to the last point";
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(route, b));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(route, a)) << "a repeat further back is a loop";
  // The points so far are a, b, a. Odd i adds b and even i adds a, so i = 3 continues with b and
  // no point equals the one before it, which the call would refuse. The 47 rounds bring the count
  // to 50.
  for (int i = 3; i < 50; ++i) ASSERT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(route, i % 2 ? b : a)) << i;
  EXPECT_EQ(static_cast<U32>(twr::s_Route[r].nCount), 50u);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(route, b)) << "the 51st point";
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLink(route, 3000));
  // Removing takes the first occurrence out and closes the gap.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(route, b));
  EXPECT_EQ(static_cast<U32>(twr::s_Route[r].nCount), 49u);
  // The first b was point 1, so a, b, a, b becomes a, a, b. A removal may thus leave two equal
  // neighbours, which adding a point would refuse.
  EXPECT_EQ(twr::s_Route[r].anWaypoint[0], a);
  EXPECT_EQ(twr::s_Route[r].anWaypoint[1], a);
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRemoveLink(route, 1234));
}

TEST_F(Groups, AWaypointOfTheOtherSideIsCopiedForTheRoute) {
  ROUTE empty = MakeRoute("LOCKED", {}, true);
  const U16 r = T_NAV_u16RouteAdd(&empty);
  const U16 shared = AddWaypoint("S", 7);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(U_NAV_TWR_u16RouteId(r), shared));
  const U16 point = twr::s_Route[r].anWaypoint[0];
  EXPECT_NE(point, shared);
  EXPECT_EQ(static_cast<int>(twr::s_Waypoint[0][point].bWpNotShared), 1);
  // The comparison leaves the lock bit out: the copy has bWpNotShared set to 1 and the original is
  // shared, yet they count as equal. The route must hold the copy because its points have to be on
  // its own side.
  EXPECT_TRUE(T_NAV_bWaypointCompare(&twr::s_Waypoint[0][point], &twr::s_Waypoint[0][shared]));
}

TEST_F(Groups, ALoopingChainIsCutAtTheRepeatAndTheWalksEnd) {
  const U16 fish = NewGroup("FISH", root);
  std::vector<U16> ids;
  for (int i = 0; i < 25; ++i) ids.push_back(AddWaypoint("W", 10 * i));
  for (U16 id : ids) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, id));
  // 25 links make bodies of 12, 12 and 1, so the last body still has free entries when the chain
  // is bent back to the first.
  const std::vector<U16> chain = Chain(Header(fish).u16FirstBodyIndex);
  ASSERT_EQ(chain.size(), 3u);
  // The third body leads back to the first.
  Body(chain[2]).u16NextIndex = chain[0];
  // 0x0BB8 - 1 is 2999, the separator's own slot, which no group links as a waypoint. The search
  // therefore finds no match and has to end by itself.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(0x0BB8 - 1)) << "a walk round the loop gives up";
  const U16 extra = AddWaypoint("X", 999);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, extra));
  // Adding a link repairs the chain on its way: the next index that leads back to a body already
  // visited is replaced, and the new link must still be reachable afterwards.
  EXPECT_NE(Body(chain[2]).u16NextIndex, chain[0]) << "cut at the repeat";
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(extra));
}

TEST_F(Groups, AMembershipWalkStopsAfterItsStepLimit) {
  // A group that links itself forms a loop the membership walk can follow.
  const U16 fish = NewGroup("FISH", root);
  const U16 w = AddWaypoint("W", 5);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, w));
  const U16 body = Header(fish).u16FirstBodyIndex;
  Body(body).u16NextIndex = body;
  // The caller owns the step counter and it is not cleared by the call, so it is set to 0 before
  // each walk; a count carried over would use up the limit early.
  U32 u32Steps = 0;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInGroup(fish, w, &u32Steps));
  u32Steps = 0;
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInGroup(fish, 0x0123, &u32Steps));
  // A chain of two bodies leading to each other runs until the guard.
  const U16 second = T_NAV_nAllocGroupSlot(FALSE);
  GROUP_SLOT s{};
  // The second body is a copy of the first that leads back to it. It is written before the first
  // is pointed at it, so the loop closes only when both slots are complete.
  s.tBody = Body(body);
  s.tBody.u16NextIndex = body;
  T_NAV_bSetGroupSlot(second, &s);
  Body(body).u16NextIndex = second;
  u32Steps = 0;
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInGroup(fish, 0x0123, &u32Steps));
  // The counter ends above NAV_GROUP_WALK_STEPS, which shows that the limit stopped this walk and
  // not an end of the chain.
  EXPECT_GT(u32Steps, NAV_GROUP_WALK_STEPS);
}

TEST_F(Groups, HiddenGroupsAndRoutesHideWhatTheyHold) {
  const U16 shown = NewGroup("SHOWN", root), hidden = NewGroup("HIDDEN", root);
  const U16 a = AddWaypoint("A", 1), b = AddWaypoint("B", 2), c = AddWaypoint("C", 3);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(shown, a));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(hidden, b));
  ROUTE r = MakeRoute("R", {c});
  const U16 index = T_NAV_u16RouteAdd(&r);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(shown, U_NAV_TWR_u16RouteId(index)));
  // Hiding is a bit on the group or route itself; the links below it do not change, so the plain
  // membership test further down still finds b and c.
  Header(hidden).bHide = 1;
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(a));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(b));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(b));
  // c is in no group directly. It is reached through the route, so both the group and the route
  // have to be shown; hiding the route alone is enough to hide c.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(c)) << "a point of a shown route";
  twr::s_Route[index].bHide = 1;
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(c));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(c));
}

TEST_F(Groups, FindingAndReplacingLinksByContent) {
  const U16 fish = NewGroup("FISH", root);
  const U16 a = AddWaypoint("A", 1), b = AddWaypoint("B", 2);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, a));
  WAYPOINT probe = twr::s_Waypoint[0][a];
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &probe, fish), a);
  // The first argument chooses which kind of link is compared with the probe. The group holds a
  // waypoint and no route, so a search for routes finds nothing even though the probe matches the
  // waypoint.
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_ROUTE_IN_GROUP, &probe, fish), NAV_NO_ITEM);
  GROUP_HEADER h = Header(fish);
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &h, root), fish);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bReplaceLink(fish, a, b));
  EXPECT_EQ(Links(fish), std::vector<U16>{b});
  // The first call already turned the link to a into b, so there is no link to a left to replace.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bReplaceLink(fish, a, b));
  // Every group follows a waypoint that moved.
  const U16 other = NewGroup("OTHER", root);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(other, b));
  T_NAV_GROUP_DATA_vReplaceLinkInAllGroups(b, a);
  EXPECT_EQ(Links(fish), std::vector<U16>{a});
  EXPECT_EQ(Links(other), std::vector<U16>{a});
}

TEST_F(Groups, ChangingTheUnitIdRewritesTheOwnTrackLinks) {
  const U16 unit = T_NAV_TWR_u16GetUnitID();
  // The ids used are multiples of 64, which leaves the low bits of a track id free for the slot.
  // With unit 64, other becomes 128 and the foreign track belongs to 192.
  const U16 other = unit == 64 ? 128 : 64;
  twr::s_TrackHeader[2].u16Count = 5;
  twr::s_TrackHeader[2].u32DateTime = 9;
  std::memcpy(twr::s_TrackHeader[2].sName, "03", 2);
  const U16 own = U_NAV_TWR_u16TrackId(2, unit);
  const U16 foreign = U_NAV_TWR_u16TrackId(2, other == 128 ? 192 : 128);
  const U16 fish = NewGroup("FISH", root);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, own));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, foreign)) << "another unit's track is kept as it is";
  EXPECT_TRUE(T_NAV_GROUP_DATA_bChangeu7UnitID(other));
  // The own link changes in place and keeps its position in the body; the foreign one, for the
  // same slot 2, keeps its id.
  EXPECT_EQ(Links(fish), (std::vector<U16>{U_NAV_TWR_u16TrackId(2, other), foreign}));
  EXPECT_EQ(T_NAV_GROUP_DATA_u16Getu7UnitID(), other);
  U32 u32Stored = 0;
  H_DATABASE_bFetchU32(FCID("SUID"), &u32Stored, nullptr, nullptr);
  EXPECT_EQ(u32Stored, other);
  // 100 is not a multiple of 64, so its low bits would mix with the slot number in the track ids.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bChangeu7UnitID(100));
}

TEST_F(Groups, ValidityOfItemIdsAsATable) {
  const U16 w = AddWaypoint("W", 1);
  // The last argument is the date. A waypoint with date 0 does not count as live, although its
  // status says waypoint.
  WAYPOINT undated = MakeWaypoint("U", 2, 0, WAYPOINT_STATUS_WAYPOINT, false, 0);
  PutWaypoint(0, 40, undated);
  ROUTE r = MakeRoute("R", {w});
  const U16 index = T_NAV_u16RouteAdd(&r);
  const U16 fish = NewGroup("FISH", root);
  // The allocator only reserves the slot; until a header is written there, its id is not a valid
  // item.
  const U16 reserved = T_NAV_nAllocGroupSlot(FALSE);
  // Own saved tracks: one dated, one saved without a clock (date 0, points),
  // one without points or date, one without a name.
  const U16 unit = T_NAV_TWR_u16GetUnitID();
  const auto track = [&](U32 slot, U16 count, U32 date, const char *name) {
    TRACK_HEADER *h = T_NAV_pGetTrackHeader(slot);
    *h = TRACK_HEADER{};
    h->u16Count = count;
    h->u32DateTime = date;
    std::strncpy(h->sName, name, sizeof h->sName);
    return U_NAV_TWR_u16TrackId(slot, unit);
  };
  const U16 dated = track(0, 5, 1000, "TRACK"), clockless = track(1, 5, 0, "02"), empty = track(2, 0, 0, "03"),
            unnamed = track(3, 5, 1000, "");
  // Each row stands for one form of id. Another unit's track is accepted by its id alone, since
  // its header is not in the own table, while an own track needs a name and either points or a
  // date.
  struct {
    U16 id;
    bool valid;
  } const cases[] = {
      {NAV_NO_ITEM, false},
      {w, true},
      {40, false},
      {41, false},
      {fish, true},
      {reserved, false},
      {U_NAV_TWR_u16RouteId(index), true},
      {U_NAV_TWR_u16RouteId(index + 1), false},
      {0x8000 | 0x0400 | 3, true},  // another unit's saved track
      {dated, true},
      {clockless, true},
      {empty, false},
      {unnamed, false},
      {0x4C07, false},  // an empty autopilot-track slot
  };
  for (const auto &c : cases) {
    EXPECT_EQ(T_NAV_GROUP_DATA_bIsValidGroupNavData(c.id) != FALSE, c.valid) << std::hex << c.id;
  }
}

TEST_F(Groups, CopiesInAnotherSpaceGetTheirOwnBodiesWithoutFlash) {
  // The space only points into these two vectors, so they must outlive it and must not be resized.
  // It has no tracks, hence the null pointers with counts of 0.
  std::vector<WAYPOINT> w(3000);
  std::vector<ROUTE> r(50);
  NAV_DATA_SPACE space{w.data(), r.data(), nullptr, nullptr, 0, 3000, 50, 0};
  GROUP_HEADER h = MakeGroup("Home");
  ASSERT_EQ(T_NAV_GROUP_DATA_nNewGroupEX(&space, &h), 0xC000);
  EXPECT_EQ(T_NAV_vGetRootGroupIDEx(&space), 0xC000);
  h = MakeGroup("FISH");
  const U16 copyRoot = T_NAV_GROUP_DATA_nNewGroupEX(&space, &h);
  // The second group gets slot 1, right after the first header, so creating a group here takes no
  // body; that one is made when the first link needs it. Despite its name, copyRoot is FISH and
  // not the root.
  ASSERT_EQ(copyRoot, 0xC001);
  NAVD_vClear();
  for (U16 i = 0; i < 13; ++i) {
    w[100 + i] = MakeWaypoint("C", i, 0);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(&space, copyRoot, static_cast<U16>(100 + i)));
  }
  EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLinkEX(&space, copyRoot, 100));
  // Headers and bodies lie in the same records as waypoints, so the slots are read through a cast;
  // w[1] is the header of 0xC001.
  const U16 first = reinterpret_cast<GROUP_HEADER &>(w[1]).u16FirstBodyIndex;
  const U16 second = reinterpret_cast<GROUP_BODY &>(w[first & 0xFFF]).u16NextIndex;
  // The thirteen links are slots 100 to 112, so the last one overflows into entry 0 of the second
  // body.
  EXPECT_EQ(reinterpret_cast<GROUP_BODY &>(w[second & 0xFFF]).u16Item[0], 112);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLinkEX(&space, copyRoot, 112));
  EXPECT_EQ(static_cast<int>(w[second & 0xFFF].u8Status), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
  EXPECT_EQ(NAVD_nCount("nvram delete waypoint"), 0);
  // Routes of a copy take ids as they come, but not twice.
  r[3].u32DateTime = 1;
  // A route counts as live by its date, so the 1 above is all that route 3 needs to be accepted
  // under the id 0x8803.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteAddLinkEX(&space, 0x8803, 100));
  EXPECT_FALSE(T_NAV_GROUP_DATA_bRouteAddLinkEX(&space, 0x8803, 100));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bRouteRemoveLinkEX(&space, 0x8803, 100));
  EXPECT_EQ(static_cast<U32>(r[3].nCount), 0u);
  // A null space is answered with the empty id and is not dereferenced.
  EXPECT_EQ(T_NAV_vGetRootGroupIDEx(nullptr), NAV_NO_ITEM);
}

TEST_F(Groups, SlotWritesRefuseBadIdsAndSelfLinksWithANote) {
  GROUP_SLOT body{};
  body.tBody.u8Status = GROUP_STATUS_BODY;
  body.tBody.u16NextIndex = 0xC010;
  // The body names its own slot as the next one, which would make a loop of a single body, so the
  // write is refused.
  EXPECT_FALSE(T_NAV_bSetGroupSlot(0xC010, &body));
  EXPECT_EQ(NAVD_tLast("manager note").text, "Set Group Slot ERR: SLOT LINK ITSELF !!!");
  EXPECT_EQ(NAVD_tLast("manager note").a, 2u);
  EXPECT_FALSE(T_NAV_bSetGroupSlot(0x0010, &body));
  EXPECT_EQ(NAVD_tLast("manager note").text, "Set Group Slot ERR: SLOT INDEX INVALID !!!");
  GROUP_SLOT waypoint{};
  // The id is good this time; the status is what stops the write, since a waypoint record must not
  // land in a slot addressed as a group.
  waypoint.tHeader.u8Status = WAYPOINT_STATUS_WAYPOINT;
  NAVD_vClear();
  EXPECT_FALSE(T_NAV_bSetGroupSlot(0xC010, &waypoint));
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
}

}  // namespace
