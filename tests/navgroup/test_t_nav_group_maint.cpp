// Group maintenance: the group-slot allocator and its separator, the garbage
// collection (dead links, duplicates merged, unreachable items deleted or
// listed for the autopilot), copies of a tree checked and merged, and the
// shared part of the store as one block with its CRC-32.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "group_fixture.h"

namespace {

// Checks how group slots are handed out, what the garbage collection removes or merges, and how a
// whole tree is read from a copy or packed into one block. Most tests build links on the Groups
// fixture, damage some by hand where the link calls would refuse, run Collect and then look at
// slot status and remaining links. The collection either frees unreachable waypoints and autopilot
// tracks at once or lists them for the autopilot, depending on a setting. Copies live in a
// NAV_DATA_SPACE with arrays of their own, and the EX calls work on those arrays.
bool Has(const std::vector<U16> &v, U16 id) { return std::find(v.begin(), v.end(), id) != v.end(); }
int Status(U32 slot) { return twr::s_Waypoint[0][slot].u8Status; }

// The collection reads this setting: when TRUE, unreachable waypoints and autopilot tracks wait in
// lists until they are sent; when FALSE they are deleted at once.
void SetAutopilot(bool bFound) { H_DATABASE_bUpdateValueBoolean(FCID("IPUF"), bFound ? TRUE : FALSE, P_NORMAL); }

// The current root is passed because the collection does nothing for another id.
void Collect() { T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup()); }

// A count and a date make the slot count as used. The used counter is raised by hand, since the
// slot is written directly, so calling this twice for one slot would count it twice.
WAKELINE &PutWakeline(U32 i, const char *name) {
  WAKELINE &w = twr::s_Wakeline[i];
  w = WAKELINE{};
  w.tHeader.nCount = 2;
  w.tHeader.u32DateTime = 123;
  std::memcpy(w.tHeader.sName, name, strnlen(name, 12));
  // Kept in step with the slot written above, as the store itself did not see the new track.
  ++twr::s_nWakelinesUsed;
  return w;
}

// ---- The allocator --------------------------------------------------------------------------

TEST_F(Groups, SharedGroupSlotsStayBelowTheSeparatorAndLockedOnesAbove) {
  // Asking for both sides in turn makes the two regions grow towards each other, and the separator
  // is read again in each round because it may move.
  for (int i = 0; i < 300; ++i) {
    const U16 s = T_NAV_nAllocGroupSlot(FALSE);
    const U16 l = T_NAV_nAllocGroupSlot(TRUE);
    ASSERT_NE(s, NAV_NO_ITEM);
    ASSERT_NE(l, NAV_NO_ITEM);
    const S32 sep = twr::s_nSeperateWaypointIndex;
    EXPECT_LT(s & 0xFFF, sep) << i;
    EXPECT_GT(l & 0xFFF, sep) << i;
    // A slot handed out is only marked as taken; it becomes a header or a body when the caller
    // writes one.
    EXPECT_EQ(Status(s & 0xFFF), GROUP_STATUS_OLD);
  }
  // The root and its body hold slots 0 and 1, so 300 shared slots run from 2 to 301. The locked
  // ones run down from 2998, below the separator body in 2999, to 2699.
  EXPECT_EQ(twr::s_nMaxShareWaypointIndex, 301);
  EXPECT_EQ(twr::s_nMinLockWaypointIndex, 2999 - 300);
}

TEST_F(Groups, WithoutTheSeparatorRuleSlotZeroAndSlot2999AreNeverGiven) {
  struct {
    std::vector<U32> free;
    bool bLocked;
    U16 expected;
  } const cases[] = {
      {{0, 2999}, false, NAV_NO_ITEM}, {{0, 2999}, true, NAV_NO_ITEM},
      {{0, 7}, false, NAV_NO_ITEM},  // the first free slot is slot 0
      {{7, 2999}, true, NAV_NO_ITEM},  {{7, 2999}, false, 0xC007},
      {{0, 7}, true, 0xC007},
  };
  // A shared request takes the lowest free slot and a locked one the highest. If that slot is 0 or
  // 2999 the answer is no slot, even when another is free: with 0 and 7 free, a shared request
  // fails and a locked one gets 7.
  for (const auto &c : cases) {
    // All 3000 slots are occupied first, the root included, so the slots named in the row are the
    // only free ones.
    for (U32 slot = 0; slot < 3000; ++slot) twr::s_Waypoint[0][slot] = MakeWaypoint("F", 0, 0);
    for (U32 slot : c.free) twr::s_Waypoint[0][slot] = WAYPOINT{};
    // With the rule on, the side of the separator would decide as well; switched off, only the
    // search order and the two reserved slots are left to test.
    T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    EXPECT_EQ(T_NAV_nAllocGroupSlot(c.bLocked ? TRUE : FALSE), c.expected) << c.free[0] << " " << c.bLocked;
  }
}

TEST_F(Groups, TheRoomTestsKeepSixSlotsBesideTheSeparator) {
  // Only the six slots below the separator are free on the shared side.
  const S32 sep = twr::s_nSeperateWaypointIndex;
  for (S32 slot = 0; slot < sep; ++slot) {
    // Only free slots are filled, so the root and its body stay intact.
    if (twr::s_Waypoint[0][slot].u8Status == WAYPOINT_STATUS_FREE) twr::s_Waypoint[0][slot] = MakeWaypoint("F", 0, 0);
  }
  for (S32 slot = sep - 6; slot < sep; ++slot) twr::s_Waypoint[0][slot] = WAYPOINT{};
  EXPECT_FALSE(T_NAV_vRoomForWptOrGroup(FALSE));
  EXPECT_TRUE(T_NAV_vRoomForWptOrGroup(TRUE));
  // The seventh free slot tips the answer: six must remain in reserve, so room exists only from
  // seven on. The locked side, tested above, has plenty and does not depend on this count.
  twr::s_Waypoint[0][sep - 7] = WAYPOINT{};
  EXPECT_TRUE(T_NAV_vRoomForWptOrGroup(FALSE));
}

// ---- The collection ---------------------------------------------------------------------------

TEST_F(Groups, AnUnlinkedWaypointIsDeletedOrListedForTheAutopilot) {
  const U16 linked = AddWaypoint("LINKED", 1), loose = AddWaypoint("LOOSE", 2);
  const U16 temporary = AddWaypoint("TEMP", 3, false, WAYPOINT_STATUS_TEMPORARY);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, linked));
  PutWakeline(6, "WK1");
  SetAutopilot(true);
  // The lists outlive a single collection, so they are emptied first; entries from an earlier test
  // would otherwise be sent along.
  T_NAV_GROUP_vInitKorvelDeleteData();
  Collect();
  EXPECT_EQ(Status(loose), WAYPOINT_STATUS_WAYPOINT) << "waits for the autopilot";
  EXPECT_EQ(twr::s_Wakeline[6].tHeader.nCount, 2u);
  EXPECT_EQ(Status(temporary), WAYPOINT_STATUS_TEMPORARY) << "temporary waypoints are never collected";
  Collect();  // listed once however often it is found
  T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
  ASSERT_EQ(NAVD_nCount("autopilot delete"), 1);
  const NAV_CALL sent = NAVD_tLast("autopilot delete");
  EXPECT_EQ(sent.a, 1u);
  EXPECT_EQ(sent.b, 1u);
  // Waypoints come first and autopilot tracks after them, one of each as the two counts say. The
  // track is sent by its plain index 6 and not by the id 0x4C06.
  EXPECT_EQ(sent.ids, (std::vector<U16>{loose, 6}));
  T_NAV_GROUP_vSendNavDataBeingDeletedToKorvel();
  EXPECT_EQ(NAVD_nCount("autopilot delete"), 1) << "empty lists send nothing";

  // The same items are still unlinked; only the setting differs, and now they are freed directly.
  SetAutopilot(false);
  Collect();
  EXPECT_EQ(Status(loose), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(twr::s_Wakeline[6].tHeader.nCount, 0u);
  EXPECT_EQ(Status(linked), WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(Status(temporary), WAYPOINT_STATUS_TEMPORARY);
}

TEST_F(Groups, IdenticalWaypointsMergeAndRoutesFollowTheFirst) {
  const U16 a = AddWaypoint("TWIN", 50);
  WAYPOINT copy = twr::s_Waypoint[0][a];
  const U16 b = T_NAV_u16WaypointAdd(&copy, TRUE, TRUE);
  // Shared waypoints fill the slots upwards, so the original has the lower slot, and it is the one
  // that survives the merge.
  ASSERT_GT(b, a);
  const U16 g1 = NewGroup("G1", root), g2 = NewGroup("G2", root), g3 = NewGroup("G3", root);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g1, a));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, b));
  // Both in one group: the content test refuses the second, so it is put there by hand.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g3, a));
  Body(Header(g3).u16FirstBodyIndex).u16Item[1] = b;
  const U16 other = AddWaypoint("OTHER", 60);
  ROUTE r = MakeRoute("R", {b, other});
  const U16 index = T_NAV_u16RouteAdd(&r);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, U_NAV_TWR_u16RouteId(index)));
  // Three cases meet in one run: a group that held only the copy is turned to a, a group that held
  // both is left with a single link, and the route's first point changes from b to a. After that
  // nothing refers to b and its slot is freed.
  Collect();
  EXPECT_EQ(Status(b), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Links(g1), std::vector<U16>{a});
  EXPECT_EQ(Links(g2), std::vector<U16>{a});
  EXPECT_EQ(Links(g3), std::vector<U16>{a});
  EXPECT_EQ(twr::s_Route[index].anWaypoint[0], a);
  EXPECT_EQ(twr::s_Route[index].anWaypoint[1], other);
}

TEST_F(Groups, OnlyAReachedWaypointTakesItsTwinsIn) {
  // Three of one content: the first is reached by no group, so the second
  // takes the third in, and the first goes as unreachable.
  const U16 a = AddWaypoint("TRIPLE", 70);
  WAYPOINT copy = twr::s_Waypoint[0][a];
  const U16 b = T_NAV_u16WaypointAdd(&copy, TRUE, TRUE), c = T_NAV_u16WaypointAdd(&copy, TRUE, TRUE);
  // The order of the slots decides which twin could take in the others, so it is checked before
  // the test relies on it.
  ASSERT_LT(a, b);
  ASSERT_LT(b, c);
  const U16 g1 = NewGroup("G1", root), g2 = NewGroup("G2", root);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g1, b));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, c));
  // Locked twins merge on their own side, the higher slot first.
  const U16 l1 = AddWaypoint("LOCKED", 80, true);
  copy = twr::s_Waypoint[0][l1];
  const U16 l2 = T_NAV_u16WaypointAdd(&copy, TRUE, TRUE);
  // Locked waypoints fill the slots downwards, so the first one added has the higher slot and is
  // the one kept.
  ASSERT_GT(l1, l2);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, l1));
  Body(0xCFFF).u16Item[1] = l2;
  Collect();
  EXPECT_EQ(Status(a), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Status(b), WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(Status(c), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Links(g2), std::vector<U16>{b});
  EXPECT_EQ(Status(l1), WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(Status(l2), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Body(0xCFFF).u16Item[0], l1);
  // l1 is already linked in entry 0, so the entry of l2 is cleared and not turned to l1, which
  // would leave the same link twice.
  EXPECT_EQ(Body(0xCFFF).u16Item[1], NAV_NO_ITEM);
}

TEST_F(Groups, AGroupLinkedTwiceKeepsItsFirstReference) {
  const U16 g1 = NewGroup("G1", root), g2 = NewGroup("G2", root);
  const U16 sub = NewGroup("SUB", g1);
  // A second reference, as a damaged store may hold one.
  const U16 w = AddWaypoint("W", 1);
  // Linking w puts a body under G2 with w in entry 0, so that the second reference can be written
  // into entry 1.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, w));
  Body(Header(g2).u16FirstBodyIndex).u16Item[1] = sub;
  Collect();
  // The group itself survives because one reference remains; only the later link, below G2, is
  // cleared.
  EXPECT_TRUE(Has(Links(g1), sub));
  EXPECT_FALSE(Has(Links(g2), sub));
  EXPECT_EQ(Status(sub & 0xFFF), GROUP_STATUS_HEADER);
}

// The first collection marks what the tree reaches and finds the route while it is still linked,
// then drops the link because a point is dead. The route's record goes only when the next run no
// longer reaches it, so one collection is not enough here.
TEST_F(Groups, ARouteThroughADeletedWaypointGoesInTwoCollections) {
  const U16 a = AddWaypoint("A", 1), b = AddWaypoint("B", 2);
  ROUTE r = MakeRoute("R", {a, b});
  const U16 index = T_NAV_u16RouteAdd(&r);
  const U16 route = U_NAV_TWR_u16RouteId(index);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, route));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, a));
  // b goes by the slot, as the linked unit's delete does.
  twr::s_Waypoint[0][b] = WAYPOINT{};
  Collect();
  EXPECT_FALSE(Has(Links(root), route)) << "unlinked by the first collection";
  EXPECT_EQ(static_cast<U32>(twr::s_Route[index].nCount), 2u) << "still marked in that one";
  Collect();
  EXPECT_EQ(static_cast<U32>(twr::s_Route[index].nCount), 0u);
  // The waypoint a has a link of its own in the root; it does not depend on the route.
  EXPECT_EQ(Status(a), WAYPOINT_STATUS_WAYPOINT);
}

TEST_F(Groups, UnreachableGroupsTracksAndDeadLinksGo) {
  const U16 gone = NewGroup("GONE", root);
  const U16 w = AddWaypoint("W", 1);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(gone, w));
  const U16 body = Header(gone).u16FirstBodyIndex;
  // Only the link is removed; header, body and waypoint stay in their slots and must be found by
  // being unreachable.
  ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(root, gone));
  twr::s_TrackHeader[4].u16Count = 9;
  PutWakeline(8, "WK8");
  // A link to an undated waypoint is dead.
  PutWaypoint(0, 700, MakeWaypoint("UNDATED", 7, 0, WAYPOINT_STATUS_WAYPOINT, false, 0));
  Body(Header(root).u16FirstBodyIndex).u16Item[11] = 700;
  // One run has to clear several kinds: the cut-off group with its body and waypoint, a saved
  // track and an autopilot track without links, and waypoint 700, whose link in the last entry,
  // 11, is cleared because it has no date.
  Collect();
  EXPECT_EQ(Status(gone & 0xFFF), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Status(body & 0xFFF), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Status(w), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(twr::s_TrackHeader[4].u16Count, 0u);
  EXPECT_EQ(twr::s_Wakeline[8].tHeader.nCount, 0u);
  EXPECT_EQ(Status(700), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Body(Header(root).u16FirstBodyIndex).u16Item[11], NAV_NO_ITEM);
  EXPECT_EQ(Status(root & 0xFFF), GROUP_STATUS_HEADER);
  // The separator body must survive even though it holds no link; the root's chain ends there.
  EXPECT_EQ(Status(2999), GROUP_STATUS_BODY);
}

TEST_F(Groups, ACollectionPutsTheRescansBackAsItFoundThem) {
  // The two switches are set to opposite values, so a collection that left both on, or both off,
  // would fail one of the checks.
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(FALSE);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
  Collect();
  EXPECT_FALSE(T_NAV_TWR_bScanForDuplicatesDisabled());
  EXPECT_TRUE(T_NAV_TWR_bDeclutterWaypointsScanDisabled());
  // Another id than the root collects nothing.
  const U16 loose = AddWaypoint("LOOSE", 2);
  // No tree starts at this id. Had it been taken as one, nothing would be reached from it and the
  // loose waypoint would be deleted.
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(0xC005);
  EXPECT_EQ(Status(loose), WAYPOINT_STATUS_WAYPOINT);
}

TEST_F(Groups, ALoopingChainDoesNotStopTheCollection) {
  const U16 fish = NewGroup("FISH", root);
  std::vector<U16> ids;
  for (int i = 0; i < 24; ++i) ids.push_back(AddWaypoint("W", 10 * i));
  for (U16 id : ids) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, id));
  const std::vector<U16> chain = Chain(Header(fish).u16FirstBodyIndex);
  // 24 links fill two bodies to the last entry, and the second then leads back to the first.
  ASSERT_EQ(chain.size(), 2u);
  Body(chain[1]).u16NextIndex = chain[0];
  Collect();
  // Ending the walk is not enough: links seen on the way round must still count as reached, or
  // these waypoints would be freed as unreachable.
  for (U16 id : ids) EXPECT_EQ(Status(id), WAYPOINT_STATUS_WAYPOINT) << id;
}

TEST_F(Groups, GroupLinksAndTheTravelledRouteFollowAMovedWaypoint) {
  const U16 fish = NewGroup("FISH", root, true);
  const U16 w = AddWaypoint("MOVES", 5, true);
  const U16 other = AddWaypoint("STAYS", 6, true);
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(fish, w));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, w));
  ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, other));
  // The route being travelled is reached through a pointer and not through a group, so following
  // the links alone would miss its points.
  ROUTE *pCurrent = NAVD_pCurrentRoute();
  *pCurrent = MakeRoute("CURRENT", {other, w});
  // A locked waypoint moves up when a higher slot is free, as the
  // compaction moves it.
  const U16 moved = T_NAV_u16MoveWaypoint(w);
  // The move returns the new slot and frees the old one. The link in FISH, the link in the root
  // and the second point of the travelled route all held the old number and must change with it,
  // or they would lead to a free slot.
  ASSERT_NE(moved, NAV_NO_ITEM);
  ASSERT_NE(moved, w);
  EXPECT_EQ(Status(w), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Links(fish), std::vector<U16>{moved});
  EXPECT_TRUE(Has(Links(root), moved));
  EXPECT_FALSE(Has(Links(root), w));
  EXPECT_EQ(pCurrent->anWaypoint[0], other);
  EXPECT_EQ(pCurrent->anWaypoint[1], moved);
  // The collection keeps it: it is still reached.
  Collect();
  EXPECT_EQ(Status(moved), WAYPOINT_STATUS_WAYPOINT);
}

// ---- Copies of a tree -------------------------------------------------------------------------

struct Copy {
  // The arrays are declared before the space that points into them, because members are
  // initialised in that order. The pointers stay good only while the vectors keep their size and
  // the object is not copied.
  std::vector<WAYPOINT> w = std::vector<WAYPOINT>(3000);
  std::vector<ROUTE> r = std::vector<ROUTE>(50);
  std::vector<TRACK_HEADER> t = std::vector<TRACK_HEADER>(50);
  std::vector<WAKELINE_HEADER> k = std::vector<WAKELINE_HEADER>(50);
  NAV_DATA_SPACE space{w.data(), r.data(), t.data(), k.data(), 50, 3000, 50, 50};
  U16 root = NAV_NO_ITEM;

  // The first group made in an empty space becomes its root, so this has to run before Group is
  // called.
  Copy() {
    GROUP_HEADER h = MakeGroup("Home");
    h.u16ParentIndex = NAV_NO_ITEM;
    root = T_NAV_GROUP_DATA_nNewGroupEX(&space, &h);
  }
  U16 Group(const char *name, U16 parent) {
    GROUP_HEADER h = MakeGroup(name);
    const U16 id = T_NAV_GROUP_DATA_nNewGroupEX(&space, &h);
    // Making a group does not link it here; without this link the collection and the merge would
    // not reach it.
    T_NAV_GROUP_DATA_bAddLinkEX(&space, parent, id);
    return id;
  }
  U16 Waypoint(U16 slot, const char *name, S32 x) {
    // The record is only placed in its slot and no group links it; tests that want it reachable
    // add the link themselves.
    w[slot] = MakeWaypoint(name, x, 7000000);
    return slot;
  }
};

TEST_F(Groups, ACopiedTreeIsCheckedForConsistency) {
  Copy c;
  // A tree with a root but no items fails the check, so an empty copy is not taken for a good one.
  // One linked live waypoint is enough to pass, and a single link to a free slot fails it again.
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(&c.space, c.root)) << "nothing good in it";
  const U16 fish = c.Group("FISH", c.root);
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, fish, c.Waypoint(100, "A", 1));
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(&c.space, c.root));
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, fish, 101);  // a free slot
  EXPECT_FALSE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(&c.space, c.root));
  std::vector<WAYPOINT> none(10);
  NAV_DATA_SPACE noRoot{none.data(), nullptr, nullptr, nullptr, 0, 10, 0, 0};
  // Slot 0 holds no header here, so there is no tree that could be wrong, and the answer is TRUE.
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(&noRoot, 0xC000));
}

TEST_F(Groups, ACopiedGroupIsMergedIntoTheOwnTree) {
  Copy c;
  const U16 fish = c.Group("FISH", c.root);
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, fish, c.Waypoint(200, "A", 1));
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, fish, c.Waypoint(201, "B", 2));
  c.r[4] = MakeRoute("ROUTE", {200, 201});
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, fish, 0x8804);
  // A locked group of the copy is not merged.
  GROUP_HEADER locked = MakeGroup("LOCKED", true);
  // The group is linked like FISH, so being locked is the only reason for the merge to pass it by.
  const U16 lockedId = T_NAV_GROUP_DATA_nNewGroupEX(&c.space, &locked);
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, c.root, lockedId);
  auto *pCopyRoot = reinterpret_cast<GROUP_HEADER *>(&c.w[c.root & 0xFFF]);
  EXPECT_TRUE(T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(&c.space, pCopyRoot, root));
  GROUP_HEADER probe = MakeGroup("FISH");
  // The merged group has an id of its own in this store, so it is looked up by content.
  const U16 own = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &probe, root);
  ASSERT_NE(own, NAV_NO_ITEM);
  const std::vector<U16> links = Links(own);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_TRUE(T_NAV_bWaypointCompare(T_NAV_pGetWaypoint(links[0]), &c.w[200]));
  // The low 11 bits of a route id are its index: 0x8804 & 0x7FF is 4.
  const ROUTE &route = twr::s_Route[links[2] & 0x7FF];
  EXPECT_EQ(static_cast<U32>(route.nCount), 2u);
  // In the copy the points were 200 and 201. They must now be the numbers the two waypoints got in
  // this store, because the old ones would point at unrelated slots.
  EXPECT_EQ(route.anWaypoint[0], links[0]);
  EXPECT_EQ(route.anWaypoint[1], links[1]);
  probe = MakeGroup("LOCKED", true);
  EXPECT_EQ(T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &probe, root), NAV_NO_ITEM);
  // Merging again adds nothing new.
  const S32 nUsed = T_NAV_TWR_nGetWaypointCount();
  T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(&c.space, pCopyRoot, root);
  // Items equal to ones already in the group are recognised by content, so the number of used
  // slots does not grow.
  EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), nUsed);
}

TEST_F(Groups, ItemsNoGroupOfACopyReachesAreFiledIntoTheOwnRoot) {
  Copy c;
  c.Waypoint(300, "LOOSE", 5);
  c.r[2] = MakeRoute("LOOSE", {300});
  T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(c.root, &c.space);
  // The number 300 belongs to the copy, so the waypoint is found again by its content.
  const U16 own = T_NAV_TWR_u16FindWaypoint(&c.w[300]);
  ASSERT_NE(own, NAV_NO_ITEM);
  EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(own));
  bool bRoute = false;
  // The mask 0xC800 with the result 0x8800 picks out the route ids among the links; a saved track
  // such as 0x8403 gives 0x8000. The route must also point at the waypoint's new slot.
  for (U16 link : Links(root))
    bRoute = bRoute || ((link & 0xC800) == 0x8800 && twr::s_Route[link & 0x7FF].anWaypoint[0] == own);
  EXPECT_TRUE(bRoute);
}

TEST_F(Groups, ACopyCollectionDeletesWhatItsTreeDoesNotReach) {
  Copy c;
  const U16 fish = c.Group("FISH", c.root);
  T_NAV_GROUP_DATA_bAddLinkEX(&c.space, fish, c.Waypoint(10, "KEEP", 1));
  c.Waypoint(11, "LOOSE", 2);
  c.r[0] = MakeRoute("LOOSE", {});
  c.t[3].u16Count = 5;
  c.k[7].nCount = 3;
  // Each table marks a free entry in its own way: waypoints by status, routes by date 0, tracks of
  // both kinds by a count of 0.
  T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(&c.space, c.root);
  EXPECT_EQ(static_cast<int>(c.w[10].u8Status), WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(static_cast<int>(c.w[11].u8Status), WAYPOINT_STATUS_FREE);
  EXPECT_EQ(c.r[0].u32DateTime, 0u);
  EXPECT_EQ(c.t[3].u16Count, 0u);
  EXPECT_EQ(c.k[7].nCount, 0u);
  EXPECT_EQ(static_cast<int>(c.w[fish & 0xFFF].u8Status), GROUP_STATUS_HEADER);
}

// ---- The shared part as one block -------------------------------------------------------------

std::string Hex(const U8 *p, size_t n) {
  std::string s;
  // Two digits and the terminating zero.
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

TEST_F(NavStore, TheSharedBlockOfAnEmptyStoreIsTwelveBytes) {
  // The buffer is filled with 0xEE, so the zeros expected below have to be written by the call.
  // Without records the block is just its head: 4 bytes of CRC, two counts of 2 bytes and 4 more
  // bytes.
  std::vector<U8> block(64, 0xEE);
  EXPECT_EQ(T_NAV_u32GroupNavDataSize(), 12u);
  const U8 *end = T_NAV_pGetGroupNavData(block.data());
  EXPECT_EQ(end - block.data(), 12);
  EXPECT_EQ(Hex(block.data(), 12), "000000000000000000000000");
}

TEST_F(NavStore, TheSharedBlockCarriesBigEndianRecordsUnderTheirCrc) {
  WAYPOINT pike = MakeWaypoint("PIKE HOLE", 1282080, 6094667, WAYPOINT_STATUS_WAYPOINT, false, 1781440519, 3);
  pike.u16Depth = 1234;
  PutWaypoint(0, 0, pike);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  std::vector<U8> block(T_NAV_u32GroupNavDataSize());
  // The head of 12 bytes and one waypoint record of 28.
  ASSERT_EQ(block.size(), 40u);
  EXPECT_EQ(T_NAV_pBufferSendSyncedGroupNavDataToMeshlane(block.data()), block.data() + 40);
  // The values can be read off the block: after the CRC the count 0001, and in the record icon 03,
  // depth 04d2 (1234), x 00139020 (1282080), y 005cff4b (6094667) and the name padded with zeros
  // to 12 bytes.
  EXPECT_EQ(Hex(block.data(), 40),
            "c62783fe000100000000000001"
            "0304d26a2ea00700139020005cff4b50494b4520484f4c45000000");
  // The CRC-32 is zlib's over everything after the counts.
  EXPECT_EQ(crc32(0, block.data() + 12, 28), 0xC62783FEu);
}

TEST_F(Groups, AReceivedBlockReplacesTheSharedPart) {
  const U16 a = AddWaypoint("A", 1), b = AddWaypoint("B", 2);
  ROUTE r = MakeRoute("R", {a, b});
  T_NAV_u16RouteAdd(&r);
  const U16 locked = AddWaypoint("L", 3, true);
  std::vector<U8> block(T_NAV_u32GroupNavDataSize());
  T_NAV_pGetGroupNavData(block.data());
  // The counts are put together from single bytes, high byte first, which works whatever the byte
  // order of the machine.
  const U32 nW = static_cast<U32>((block[4] << 8) | block[5]), nR = static_cast<U32>((block[6] << 8) | block[7]);
  ASSERT_EQ(block.size(), 12 + 28 * nW + 128 * nR);
  // The waypoint count covers the slots from 0 up without gaps, so the root's header and body
  // travel in the block along with the waypoints.
  const std::vector<WAYPOINT> before(twr::s_Waypoint[0], twr::s_Waypoint[0] + nW);
  const ROUTE routeBefore = twr::s_Route[0];
  // Another unit's store: everything shared is different.
  for (U32 slot = 0; slot < nW; ++slot) twr::s_Waypoint[0][slot] = MakeWaypoint("X", 9, 9);
  twr::s_Route[0] = MakeRoute("X", {});
  AddWaypoint("EXTRA", 4);
  // The slots were overwritten directly, so the used range is counted again; the receiver needs it
  // to find the extra waypoint beyond the block.
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  // The records are handed over without the 12-byte head, and the routes start right behind the
  // last waypoint.
  T_NAV_vStoreAllSyncedGroupNavDataReceived(reinterpret_cast<const WAYPOINT *>(block.data() + 12), nW,
                                            reinterpret_cast<const ROUTE *>(block.data() + 12 + 28 * nW), nR);
  for (U32 slot = 0; slot < nW; ++slot) {
    EXPECT_EQ(std::memcmp(&twr::s_Waypoint[0][slot], &before[slot], 28), 0) << slot;
  }
  EXPECT_EQ(Status(nW), WAYPOINT_STATUS_FREE) << "the extra shared waypoint goes";
  EXPECT_EQ(std::memcmp(&twr::s_Route[0], &routeBefore, sizeof(ROUTE)), 0);
  EXPECT_EQ(Status(locked), WAYPOINT_STATUS_WAYPOINT);
  // A count reaching into the locked items changes nothing.
  const WAYPOINT keep = twr::s_Waypoint[0][0];
  // 2999 records would run over the separator into the locked side, so the call stops before it
  // copies any; the block does not hold that many either.
  T_NAV_vStoreAllSyncedGroupNavDataReceived(reinterpret_cast<const WAYPOINT *>(block.data() + 12), 2999, nullptr, 0);
  EXPECT_EQ(std::memcmp(&twr::s_Waypoint[0][0], &keep, 28), 0);
}

}  // namespace
