// The waypoint table: where adds land on either side of the share/lock
// separator and its reserve, compaction, saving, locking, deleting and what
// each change tells the files, the network peers and the linked unit, the
// waypoint counter, finding by content, and the waypoints of other units.
#include <gtest/gtest.h>

#include <thread>

#include "LSVC/l_mutex.h"
#include "nav_store_fixture.h"

namespace {

class NavWaypoints : public NavStore {
 protected:
  // Shared waypoints in slots [0, nShared) and locked ones in [nLockedFrom, 2998].
  static void Fill(U32 nShared, U32 nLockedFrom) {
    for (U32 s = 0; s < nShared; ++s) PutWaypoint(0, s, MakeWaypoint("S", static_cast<S32>(s), 0));
    for (U32 s = nLockedFrom; s <= 2998; ++s) {
      PutWaypoint(0, s, MakeWaypoint("L", static_cast<S32>(s), 1, WAYPOINT_STATUS_WAYPOINT, true));
    }
  }
};

TEST_F(NavWaypoints, SharedAddsTakeTheLowestSlotAndLockedOnesTheHighestBelow2999) {
  WAYPOINT shared = MakeWaypoint("A", 10, 20);
  WAYPOINT locked = MakeWaypoint("B", 30, 40, WAYPOINT_STATUS_WAYPOINT, true);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), 0);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&locked, FALSE, FALSE), 2998);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), 1);
  EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), 1);
  EXPECT_EQ(T_NAV_s16GetMinLockWaypointIndex(), 2998);
  EXPECT_EQ(twr::s_nSeperateWaypointIndex, (1 + 2998) / 2);
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedWaypoint(), 2999);
  // Each add writes its file, tells the network peers and is hashed.
  const auto saves = NAVD_vecCalls("nvram save waypoint");
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[1].a, 2998u);
  EXPECT_FALSE(saves[1].b);  // no point-of-sale override
  const auto adds = NAVD_vecCalls("network add");
  ASSERT_EQ(adds.size(), 3u);
  EXPECT_EQ(adds[0].a, 0u);
  EXPECT_EQ(adds[0].b, 1u);
  EXPECT_EQ(Name(adds[0].waypoint), "A");
  EXPECT_EQ(T_NAV_TWR_pu16GetWaypointsHash()[2998], T_NAV_TWR_u16HashWaypoint(&twr::s_Waypoint[0][2998]));
  // The table adds no link request of its own; T_NAV_nAddWaypoint does.
  EXPECT_EQ(NAVD_nCount("link waypoint add"), 0);
  EXPECT_EQ(T_NAV_nAddWaypoint(&shared, FALSE), 2);
  EXPECT_EQ(NAVD_nCount("link waypoint add"), 1);
  // An empty name takes the manager's default name, unless imported; no date
  // takes 'IDTM'.
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 777, P_NORMAL);
  WAYPOINT unnamed = MakeWaypoint("", 1, 1, WAYPOINT_STATUS_WAYPOINT, false, 0);
  const U16 id = T_NAV_u16WaypointAdd(&unnamed, FALSE, FALSE);
  EXPECT_EQ(Name(twr::s_Waypoint[0][id]), "WP007");
  EXPECT_EQ(twr::s_Waypoint[0][id].u32DateTime, 777u);
  EXPECT_EQ(Name(twr::s_Waypoint[0][T_NAV_u16WaypointAdd(&unnamed, TRUE, FALSE)]), "");
  // Status 0 and group statuses are no waypoints.
  for (U8 status : {U8{0}, U8{4}, U8{16}, U8{17}, U8{63}}) {
    WAYPOINT w = MakeWaypoint("X", 1, 1, status);
    EXPECT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), NAV_NO_ITEM) << int{status};
  }
}

TEST_F(NavWaypoints, TemporaryWaypointsAreNeverWrittenAndDoNotMoveTheSeparator) {
  WAYPOINT temp = MakeWaypoint("T", 1, 1, WAYPOINT_STATUS_TEMPORARY);
  const S32 nSep = twr::s_nSeperateWaypointIndex;
  const U16 id = T_NAV_u16WaypointAdd(&temp, FALSE, FALSE);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
  EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), -1);
  EXPECT_EQ(twr::s_nSeperateWaypointIndex, nSep);
  // Saving it over its own slot makes it a waypoint and writes its file.
  WAYPOINT saved = twr::s_Waypoint[0][id];
  T_NAV_vSaveWaypoint(id, &saved, FALSE, FALSE);
  EXPECT_EQ(twr::s_Waypoint[0][id].u8Status, WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 1);
  EXPECT_EQ(NAVD_nCount("network edit"), 1);
  EXPECT_EQ(NAVD_nCount("link storage update"), 1);
  // So does making one permanent.
  temp.pt = {5, 5};
  const U16 id2 = T_NAV_u16WaypointAdd(&temp, FALSE, FALSE);
  T_NAV_vMakeWaypointPermanent(id2);
  EXPECT_EQ(twr::s_Waypoint[0][id2].u8Status, WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 2);
}

// The six slots on each side of the separator are left to man-overboard
// waypoints: when the shared region has reached them and no compaction helps,
// an ordinary waypoint is refused on either side while man-overboard
// waypoints are still stored.
TEST_F(NavWaypoints, TheReserveBesideTheSeparatorIsLeftToManOverboard) {
  Fill(1494, 1506);  // highest shared 1493, lowest locked 1506: the separator is 1499
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  ASSERT_EQ(twr::s_nSeperateWaypointIndex, 1499);
  ASSERT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), 1499 - 6);
  WAYPOINT shared = MakeWaypoint("N", 1, 1);
  WAYPOINT locked = MakeWaypoint("N", 1, 1, WAYPOINT_STATUS_WAYPOINT, true);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&locked, FALSE, FALSE), NAV_NO_ITEM);
  EXPECT_FALSE(T_NAV_bThereIsMoreRoomForWP(FALSE));
  WAYPOINT mob = MakeWaypoint("MOB", 2, 2, WAYPOINT_STATUS_MOB);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&mob, FALSE, FALSE), 1494);
  mob.bWpNotShared = 1;
  EXPECT_EQ(T_NAV_u16WaypointAdd(&mob, FALSE, FALSE), 1505);
  EXPECT_EQ(twr::s_Waypoint[0][twr::s_nSeperateWaypointIndex].u8Status, WAYPOINT_STATUS_FREE);
  // The ordinary waypoint is still refused, and the refusals wrote nothing.
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), NAV_NO_ITEM);
  EXPECT_EQ(NAVD_nCount("network add"), 2);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 2);
}

TEST_F(NavWaypoints, TheRoomCheckReleasesItsCallersLockWhenThereIsNone) {
  Fill(1494, 1506);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  EXPECT_FALSE(T_NAV_bThereIsMoreRoomForWP(FALSE));
  // Another thread gets the lock now.
  S32 rc = -1;
  std::thread([&rc] {
    rc = L_MUTEX_Lock(RES_NAV_DATA);
    if (rc == 0) L_MUTEX_Unlock(RES_NAV_DATA);
  }).join();
  EXPECT_EQ(rc, 0);
  // With room the caller's lock stays.
  twr::vResetAll();
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  L_MUTEX_LockWait(RES_NAV_DATA);
  EXPECT_TRUE(T_NAV_bThereIsMoreRoomForWP(TRUE));
  std::thread([&rc] { rc = L_MUTEX_Lock(RES_NAV_DATA); }).join();
  EXPECT_EQ(rc, -lsMUTEX_BUSY);
  L_MUTEX_Unlock(RES_NAV_DATA);
}

TEST_F(NavWaypoints, WithoutTheSeparatorSlotZeroIsNeverGivenOut) {
  T_NAV_TWR_bDisableShareLockSeperator(TRUE);
  WAYPOINT shared = MakeWaypoint("S", 1, 1);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), NAV_NO_ITEM);  // slot 0 free: the root is missing
  PutWaypoint(0, 0, MakeWaypoint("ROOT", 0, 0, GROUP_STATUS_HEADER));
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), 1);
  WAYPOINT locked = MakeWaypoint("L", 1, 1, WAYPOINT_STATUS_WAYPOINT, true);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&locked, FALSE, FALSE), 2998);
  EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), -1);  // the bounds are left alone
  T_NAV_TWR_bDisableShareLockSeperator(FALSE);
}

// When the linked unit has no room a new shared waypoint is stored locked, in
// the locked region, so that the regions stay apart and later adds go on.
TEST_F(NavWaypoints, ALinkedUnitWithoutRoomMakesNewWaypointsLocked) {
  NAVD_vSetLinkRoom(0, 50, 50);
  WAYPOINT shared = MakeWaypoint("S", 1, 1);
  const U16 id = T_NAV_nAddWaypoint(&shared, FALSE);
  EXPECT_EQ(id, 2998);
  EXPECT_TRUE(twr::s_Waypoint[0][id].bWpNotShared);
  EXPECT_FALSE(shared.bWpNotShared);
  // The link hears only a storage update of the locked waypoint.
  EXPECT_TRUE(NAVD_tLast("link waypoint add").waypoint.bWpNotShared);
  // The same record from the gateway link is stored shared.
  EXPECT_EQ(T_NAV_u16WaypointAdd(&shared, FALSE, TRUE), 0);
  EXPECT_FALSE(twr::s_Waypoint[0][0].bWpNotShared);
  // Temporary waypoints keep their side.
  WAYPOINT temp = MakeWaypoint("T", 2, 2, WAYPOINT_STATUS_TEMPORARY);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&temp, FALSE, FALSE), 1);
  // Later adds still find room on both sides.
  for (int i = 0; i < 10; ++i) ASSERT_NE(T_NAV_u16WaypointAdd(&shared, FALSE, FALSE), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_s16GetMinLockWaypointIndex(), 2988);
  // Saving a shared record over a locked one keeps it locked while there is no room.
  WAYPOINT edit = twr::s_Waypoint[0][2998];
  edit.bWpNotShared = 0;
  T_NAV_vSaveWaypoint(2998, &edit, FALSE, FALSE);
  EXPECT_TRUE(edit.bWpNotShared);
  EXPECT_TRUE(twr::s_Waypoint[0][2998].bWpNotShared);
  NAVD_vSetLinkRoom(5, 50, 50);
  edit.bWpNotShared = 0;
  T_NAV_vSaveWaypoint(2998, &edit, FALSE, FALSE);
  EXPECT_FALSE(twr::s_Waypoint[0][2998].bWpNotShared);
}

// A locked waypoint low among the shared ones is moved up by the compaction;
// the saved routes follow it, and so do their files.
TEST_F(NavWaypoints, CompactionMovesWaypointsAndRewritesTheSavedRoutes) {
  for (U32 s = 0; s < 12; ++s) PutWaypoint(0, s, MakeWaypoint("S", static_cast<S32>(s), 0));
  PutWaypoint(0, 5, MakeWaypoint("LOCKED", 55, 0, WAYPOINT_STATUS_WAYPOINT, true));
  PutRoute(3, MakeRoute("R", {4, 5, 6}));
  H_DATABASE_bUpdateValueU32(FCID("ICWP"), 5, P_NORMAL);
  T_NAV_TWR_vStatisticWaypointStore(FALSE);
  EXPECT_EQ(twr::s_Waypoint[0][5].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Name(twr::s_Waypoint[0][2998]), "LOCKED");
  EXPECT_EQ(twr::s_Route[3].anWaypoint[0], 4);
  EXPECT_EQ(twr::s_Route[3].anWaypoint[1], 2998);
  EXPECT_EQ(twr::s_Route[3].anWaypoint[2], 6);
  EXPECT_EQ(NAVD_tLast("nvram save route").route.anWaypoint[1], 2998);
  EXPECT_EQ(twr::s_RouteBackup[3].anWaypoint[1], 2998);
  EXPECT_EQ(NAVD_tLast("nvram delete waypoint").a, 5u);
  EXPECT_EQ(NAVD_tLast("cursor waypoint").a, NAV_NO_ITEM);  // the cursor named the old slot
  // The separator ends between the regions.
  EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), 11);
  EXPECT_EQ(T_NAV_s16GetMinLockWaypointIndex(), 2998);
  EXPECT_EQ(twr::s_nSeperateWaypointIndex, (11 + 2998) / 2);
}

// An add finds the regions crossed (a waypoint locked in place) and compacts
// first instead of refusing every add from then on.
TEST_F(NavWaypoints, AnAddCompactsWhenTheRegionsCross) {
  for (U32 s = 0; s < 12; ++s) PutWaypoint(0, s, MakeWaypoint("S", static_cast<S32>(s), 0));
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_vLockWaypoint(5, TRUE);
  EXPECT_EQ(NAVD_tLast("network edit").a, 5u);
  EXPECT_EQ(NAVD_nCount("link storage update"), 1);
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  EXPECT_EQ(twr::s_nSeperateWaypointIndex, -1);
  WAYPOINT w = MakeWaypoint("NEW", 99, 99);
  EXPECT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), 5);
  EXPECT_TRUE(twr::s_Waypoint[0][2998].bWpNotShared);
  // Before the first statistics pass the same holds: the pass runs first.
  twr::vResetAll();
  EXPECT_EQ(T_NAV_u16WaypointAdd(&w, FALSE, FALSE), 0);
}

TEST_F(NavWaypoints, DeletingClearsTheItemsThatNameTheWaypoint) {
  struct Case {
    const char *named;  // the items that name the deleted waypoint
    const char *expected;
  };
  const Case cases[] = {
      {"ITWP", "remove target"},
      {"IGWP", "remove grid"},
      {"ITWP IGWP", "remove target"},
      {"ICWP", "cursor waypoint"},
      {"CLWC", "unregister last waypoint menu"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.named);
    twr::vResetAll();
    H_DATABASE_vInit();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    WAYPOINT w = MakeWaypoint("GONE", 1, 1);
    const U16 id = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    for (const char *item : {"ITWP", "IGWP", "ICWP", "CLWC"}) {
      const bool bNamed = std::strstr(c.named, item) != nullptr;
      H_DATABASE_bUpdateValueU32(FCID(item[0], item[1], item[2], item[3]), bNamed ? id : 77u, P_NORMAL);
    }
    NAVD_vClear();
    EXPECT_TRUE(T_NAV_bDeleteWaypoint(id, FALSE));
    EXPECT_EQ(NAVD_nCount(c.expected), 1);
    const int nOthers = NAVD_nCount("remove target") + NAVD_nCount("remove grid") + NAVD_nCount("cursor waypoint") +
                        NAVD_nCount("unregister last waypoint menu");
    EXPECT_EQ(nOthers, 1);
    EXPECT_EQ(NAVD_nCount("cursor to menu"), 1);
  }
}

TEST_F(NavWaypoints, DeletingTellsEachNeighbourAndReleasesTheLock) {
  WAYPOINT shared = MakeWaypoint("S", 1, 1);
  WAYPOINT locked = MakeWaypoint("L", 2, 2, WAYPOINT_STATUS_WAYPOINT, true);
  WAYPOINT temp = MakeWaypoint("T", 3, 3, WAYPOINT_STATUS_TEMPORARY);
  const U16 s = T_NAV_u16WaypointAdd(&shared, FALSE, FALSE);
  const U16 l = T_NAV_u16WaypointAdd(&locked, FALSE, FALSE);
  const U16 t = T_NAV_u16WaypointAdd(&temp, FALSE, FALSE);
  NAVD_vClear();
  EXPECT_TRUE(T_NAV_bDeleteWaypoint(s, TRUE));
  EXPECT_EQ(NAVD_nCount("link waypoint delete"), 1);
  EXPECT_TRUE(NAVD_tLast("nvram delete waypoint").b);  // the caller's override
  EXPECT_TRUE(T_NAV_bDeleteWaypoint(l, FALSE));
  EXPECT_EQ(NAVD_nCount("link waypoint delete"), 1);  // a locked one is never announced
  EXPECT_FALSE(T_NAV_bDeleteWaypoint(t, FALSE));      // deleted, but not a saved waypoint
  EXPECT_EQ(twr::s_Waypoint[0][t].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(NAVD_nCount("nvram delete waypoint"), 2);
  EXPECT_EQ(NAVD_nCount("network delete"), 3);
  EXPECT_EQ(NAVD_nCount("link storage update"), 3);
  EXPECT_FALSE(T_NAV_bDeleteWaypoint(s, FALSE));  // free now
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
  // A deletion asked for by the linked unit leaves the groups without it and
  // says nothing back.
  NAVD_vSetRootGroup(0xC000);
  const U16 s2 = T_NAV_u16WaypointAdd(&shared, FALSE, FALSE);
  NAVD_vClear();
  T_NAV_vRemoveWaypoint(s2, FALSE);
  EXPECT_EQ(NAVD_tLast("group delete all instances").a, 0xC000u);
  EXPECT_EQ(NAVD_tLast("group delete all instances").b, s2);
  EXPECT_TRUE(NAVD_tLast("nvram delete waypoint").b);
  EXPECT_EQ(NAVD_nCount("link waypoint delete"), 0);
  EXPECT_EQ(NAVD_nCount("link storage update"), 0);
  EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
  // The bound falls back when the highest slot goes.
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedWaypoint(), 2998);  // the highest slot went: the bound fell to it
}

TEST_F(NavWaypoints, TemporaryWaypointsAreDeletedOrClearedWhole) {
  WAYPOINT temp = MakeWaypoint("T", 3, 3, WAYPOINT_STATUS_TEMPORARY);
  const U16 t = T_NAV_u16WaypointAdd(&temp, FALSE, FALSE);
  WAYPOINT saved = MakeWaypoint("S", 4, 4);
  const U16 s = T_NAV_u16WaypointAdd(&saved, FALSE, FALSE);
  EXPECT_FALSE(T_NAV_bDeleteTemporaryWaypoint(s));
  EXPECT_FALSE(T_NAV_bClearTemporaryWaypoint(s));
  NAVD_vClear();
  EXPECT_TRUE(T_NAV_bDeleteTemporaryWaypoint(t));
  EXPECT_EQ(NAVD_nCount("network delete"), 1);
  const WAYPOINT zero{};
  EXPECT_EQ(std::memcmp(&twr::s_Waypoint[0][t], &zero, sizeof zero), 0);
  const U16 t2 = T_NAV_u16WaypointAdd(&temp, FALSE, FALSE);
  NAVD_vClear();
  EXPECT_TRUE(T_NAV_bClearTemporaryWaypoint(t2));
  EXPECT_EQ(NAVD_nCount("network delete"), 0);
  EXPECT_EQ(std::memcmp(&twr::s_Waypoint[0][t2], &zero, sizeof zero), 0);
}

TEST_F(NavWaypoints, SlotsFromTheLinkedUnitArriveBigEndianAndGoWhole) {
  const WAYPOINT w = MakeWaypoint("LINKED", 0x01020304, 0x05060708, WAYPOINT_STATUS_WAYPOINT, false, 0x11223344);
  U8 au8[28];
  std::memcpy(au8, &w, sizeof au8);
  std::swap(au8[4], au8[7]);
  std::swap(au8[5], au8[6]);
  std::swap(au8[8], au8[11]);
  std::swap(au8[9], au8[10]);
  std::swap(au8[12], au8[15]);
  std::swap(au8[13], au8[14]);
  T_NAV_vSaveGpWpSlot(40, au8);
  EXPECT_EQ(std::memcmp(&twr::s_Waypoint[0][40], &w, sizeof w), 0);
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedWaypoint(), 41);
  EXPECT_EQ(T_NAV_TWR_pu16GetWaypointsHash()[40], T_NAV_TWR_u16HashWaypoint(&w));
  EXPECT_EQ(NAVD_tLast("nvram save waypoint").a, 40u);
  T_NAV_vDeleteGpWpSlot(40);
  EXPECT_EQ(twr::s_Waypoint[0][40].u8Status, 0);
  EXPECT_EQ(T_NAV_TWR_pu16GetWaypointsHash()[40], 0);
  EXPECT_EQ(NAVD_tLast("current route remove").a, 40u);
  EXPECT_EQ(NAVD_tLast("nvram delete waypoint").a, 40u);
  // A group id frees its slot too, without touching the current route.
  T_NAV_vDeleteGpWpSlot(0xCFFF);
  EXPECT_EQ(NAVD_tLast("nvram delete waypoint").a, 2999u);
  EXPECT_EQ(NAVD_nCount("current route remove"), 1);
}

TEST_F(NavWaypoints, TheCounterFollowsNamesOfWpAndDigits) {
  struct Case {
    const char *name;
    U8 status;
    S32 counter;  // 'SWID' afterwards, from 3
  };
  const Case cases[] = {
      {"WP0150", 1, 150}, {"WP150", 3, 150}, {"WP0150", 2, 3},   // temporary: not counted
      {"WPA1", 1, 3},     {"XY0150", 1, 3},  {"WP12345", 1, 3},  // count as 1
      {"A", 1, 3},        {"", 1, 3},        {"WP9999", 1, 9999}, {"WP000000042", 1, 42},
      {"WP-5", 1, 3},     {"Lake 1", 1, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    H_DATABASE_vInit();
    H_DATABASE_bUpdateValueS32(FCID("SWID"), 3, P_NORMAL);
    const WAYPOINT w = MakeWaypoint(c.name, 0, 0, c.status);
    T_NAV_vUpdateWaypointCounter(&w);
    S32 n = 0;
    H_DATABASE_bFetchS32(FCID("SWID"), &n, nullptr, nullptr);
    EXPECT_EQ(n, c.counter);
  }
  // The largest over the table: "WP0150" raises it to 150, a name that is not
  // WP and digits counts as 1.
  H_DATABASE_vInit();
  PutWaypoint(0, 0, MakeWaypoint("WP0150", 0, 0));
  PutWaypoint(0, 1, MakeWaypoint("XY0999", 0, 0));
  PutWaypoint(0, 2, MakeWaypoint("WP0400", 0, 0, WAYPOINT_STATUS_FREE));
  EXPECT_EQ(T_NAV_s32GetMaxWayPointCounter(), 150);
  H_DATABASE_bUpdateValueS32(FCID("SWID"), 99999, P_NORMAL);
  EXPECT_EQ(T_NAV_s32GetMaxWayPointCounter(), 99999);
  T_NAV_vCancelWaypointCounterIncrease();
  S32 n = 0;
  H_DATABASE_bFetchS32(FCID("SWID"), &n, nullptr, nullptr);
  EXPECT_EQ(n, 99998);
  H_DATABASE_vInit();
  T_NAV_vCancelWaypointCounterIncrease();
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("SWID"), &n, nullptr, nullptr));
  EXPECT_EQ(n, 0);
}

TEST_F(NavWaypoints, FindingByContentGoesThroughTheHashTable) {
  PutWaypoint(0, 7, MakeWaypoint("PIKE HOLE", 5, 6));
  const WAYPOINT probe = MakeWaypoint("PIKE HOLE", 5, 6);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&probe), 7);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypointHash(T_NAV_TWR_u16HashWaypoint(&probe)), 7);
  // A slot whose hash was not kept is not found by content.
  twr::s_WaypointHashTable[7] ^= 1;
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&probe), NAV_NO_ITEM);
  T_NAV_vUpdateWaypointHashTableItem(7);
  EXPECT_EQ(T_NAV_TWR_u16FindWaypoint(&probe), 7);
  // The full rehash gives free and group slots 0 and sets the bound.
  PutWaypoint(0, 9, MakeWaypoint("GROUP", 0, 0, GROUP_STATUS_BODY));
  twr::s_WaypointHashTable[9] = 1234;
  T_NAV_TWR_vHashWaypoints();
  EXPECT_EQ(twr::s_WaypointHashTable[9], 0);
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedWaypoint(), 8);
  EXPECT_EQ(T_NAV_nFindWaypointAtPosition(5, 6, FALSE), 7);
  EXPECT_EQ(T_NAV_nFindWaypointAtPosition(5, 7, FALSE), NAV_NO_ITEM);
}

TEST_F(NavWaypoints, CountsAndTheScanIterator) {
  PutWaypoint(0, 0, MakeWaypoint("S", 0, 0));
  PutWaypoint(0, 1, MakeWaypoint("L", 0, 0, WAYPOINT_STATUS_MOB, true));
  PutWaypoint(0, 2, MakeWaypoint("T", 0, 0, WAYPOINT_STATUS_TEMPORARY));
  PutWaypoint(0, 3, MakeWaypoint("G", 0, 0, GROUP_STATUS_HEADER));
  PutWaypoint(2, 4, MakeWaypoint("P", 0, 0));
  S16 nShared, nLocked, nFree;
  T_NAV_vGetWaypointStatus(&nShared, &nLocked, &nFree);
  EXPECT_EQ(nShared, 2);
  EXPECT_EQ(nLocked, 1);
  EXPECT_EQ(nFree, 3000 - 4);
  EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), 3);
  EXPECT_TRUE(T_NAV_bWaypointsExist());
  std::vector<S32> seen;
  S32 pos = -1;
  WAYPOINT *p = nullptr;
  while (T_NAV_bScanWaypoints(&pos, &p, FALSE)) seen.push_back(pos);
  EXPECT_EQ(seen, (std::vector<S32>{0, 1, 2, 3, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004}));
  seen.clear();
  pos = -1;
  while (T_NAV_bScanWaypoints(&pos, &p, TRUE)) seen.push_back(pos);
  EXPECT_EQ(seen.front(), 0x2000);
}

TEST_F(NavWaypoints, WaypointsOfOtherUnits) {
  const WAYPOINT w = MakeWaypoint("PEER", 100, 200);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 1), 0x1000);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 1), 0x1001);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(7, &w, 3), 0x3007);
  EXPECT_EQ(T_NAV_TWR_nGetMaxUsedWaypointIndex(3), 8);
  const WAYPOINT moved = MakeWaypoint("PEER", 101, 200);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(7, &moved, 3), 0x3007);  // replaces the used slot
  EXPECT_EQ(twr::s_Waypoint[3][7].pt.x, 101);
  for (S32 table : {0, 4, -1}) EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, table), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(3000, &w, 1), NAV_NO_ITEM);
  WAYPOINT group = w;
  group.u8Status = GROUP_STATUS_HEADER;
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &group, 1), NAV_NO_ITEM);
  // Nothing of it goes to the network peers or files.
  EXPECT_EQ(NAVD_nCount("network add"), 0);
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
  // A full space takes no more.
  for (U32 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) twr::s_Waypoint[2][s].u8Status = WAYPOINT_STATUS_WAYPOINT;
  EXPECT_EQ(T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 2), NAV_NO_ITEM);
  // Deleting and emptying a space.
  EXPECT_TRUE(T_NAV_TWR_bDeleteNetworkWaypoint(0, 1));
  EXPECT_EQ(twr::s_Waypoint[1][0].u8Status, 0);
  EXPECT_EQ(T_NAV_TWR_nGetMaxUsedWaypointIndex(1), 2);  // a peer's bound does not shrink
  EXPECT_FALSE(T_NAV_TWR_bDeleteNetworkWaypoint(3000, 1));
  EXPECT_FALSE(T_NAV_TWR_bDeleteNetworkWaypoint(0, 0));
  twr::s_Waypoint[3][7].bHide = 1;
  T_NAV_TWR_vInitWaypointTable(3);
  EXPECT_EQ(twr::s_Waypoint[3][7].u8Status, 0);
  EXPECT_EQ(twr::s_Waypoint[3][7].bHide, 1);  // flags kept
  EXPECT_EQ(T_NAV_TWR_nGetMaxUsedWaypointIndex(3), 0);
}

TEST_F(NavWaypoints, APeersWaypointBecomesAnOwnOne) {
  const WAYPOINT w = MakeWaypoint("PEER", 100, 200);
  const U16 peer = T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 2);
  EXPECT_EQ(T_NAV_TWR_u16CopyLocal(5), 5);  // an own id passes through
  const U16 own = T_NAV_TWR_u16CopyLocal(peer);
  ASSERT_NE(own, NAV_NO_ITEM);
  EXPECT_EQ(twr::s_Waypoint[0][own].u8Status, WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(NAVD_nCount("link waypoint add"), 1);
  EXPECT_EQ(T_NAV_TWR_u16CopyLocal(peer), own);  // the equal own waypoint is found again
  EXPECT_EQ(T_NAV_TWR_u16MakeLocal(peer), own);
  const WAYPOINT other = MakeWaypoint("OTHER", 5, 5, WAYPOINT_STATUS_WAYPOINT, true);
  const U16 peer2 = T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &other, 1);
  const U16 temp = T_NAV_TWR_u16MakeLocal(peer2);
  EXPECT_EQ(twr::s_Waypoint[0][temp].u8Status, WAYPOINT_STATUS_TEMPORARY);
  EXPECT_TRUE(twr::s_Waypoint[0][temp].bWpNotShared);
  EXPECT_EQ(T_NAV_TWR_u16CopyLocal(0x1005), NAV_NO_ITEM);  // a free slot of a peer
}

TEST_F(NavWaypoints, BulkModeHoldsTheRescansBackUntilItEnds) {
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 14, P_NORMAL);
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  EXPECT_TRUE(T_NAV_TWR_bGetMultiWaypointFlag());
  WAYPOINT a = MakeWaypoint("SAME", 1, 1);
  WAYPOINT b = MakeWaypoint("OTHER", 1, 1);
  T_NAV_u16WaypointAdd(&a, FALSE, FALSE);
  T_NAV_u16WaypointAdd(&a, FALSE, FALSE);
  T_NAV_u16WaypointAdd(&b, FALSE, FALSE);
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(1));
  EXPECT_EQ(T_NAV_TWR_pGetDeclutterWaypointTable(FALSE)[0], NAV_DECLUTTER_CLEAR);
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  EXPECT_EQ(NAVD_nCount("network transfer"), 1);
  EXPECT_TRUE(T_NAV_TWR_bIsDuplicateWaypoint(1));
  EXPECT_EQ(T_NAV_TWR_nGetDuplicateWaypointIndex(1), 0u);
  // The two different waypoints on one spot overlap; the duplicate is drawn once.
  const S32 *pTable = T_NAV_TWR_pGetDeclutterWaypointTable(FALSE);
  EXPECT_EQ(pTable[0], -1);
  EXPECT_EQ(pTable[1], NAV_DECLUTTER_CLEAR);
  EXPECT_EQ(pTable[2], -1);
  EXPECT_EQ(T_NAV_TWR_pGetDeclutterWaypointTable(TRUE)[0], NAV_DECLUTTER_CLEAR);  // no scale for the left pane
}

TEST_F(NavWaypoints, MovingAWaypointToTheOtherEndOfItsRegion) {
  PutWaypoint(0, 0, MakeWaypoint("ROOT", 0, 0, GROUP_STATUS_HEADER));
  PutWaypoint(0, 1, MakeWaypoint("G", 0, 0, GROUP_STATUS_BODY));
  PutWaypoint(0, 40, MakeWaypoint("HIGH", 4, 4, WAYPOINT_STATUS_WAYPOINT, false, 0));
  PutWaypoint(0, 41, MakeWaypoint("LOW", 5, 5, WAYPOINT_STATUS_WAYPOINT, true));
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 4242, P_NORMAL);
  EXPECT_EQ(T_NAV_u16MoveWaypoint(40), 2);  // from slot 2 upward
  EXPECT_EQ(twr::s_Waypoint[0][2].u32DateTime, 4242u);
  EXPECT_EQ(twr::s_Waypoint[0][40].u8Status, 0);
  EXPECT_EQ(T_NAV_u16MoveWaypoint(41), 2998);
  EXPECT_EQ(T_NAV_u16MoveWaypoint(0xC000), NAV_NO_ITEM);  // group slots never move
  EXPECT_EQ(NAVD_nCount("network add"), 2);
  EXPECT_EQ(NAVD_nCount("network delete"), 2);
}

}  // namespace
