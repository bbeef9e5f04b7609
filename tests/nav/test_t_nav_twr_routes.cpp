// The route table: slots on either side of the route separator, the linked
// unit's room, saving with a peer's waypoints, deleting, the statistics pass
// that gives every route waypoints of its own side (with its deletion queue),
// the route hash and the queries; a save while the gateway link is busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "nav_store_fixture.h"
#include "test_tasks.h"
#include "util/u_crc16.h"

namespace {

class NavRoutes : public NavStore {
 protected:
  // Own waypoints in slots [0, n), at distinct places.
  static void Waypoints(U32 n, bool bLocked = false) {
    for (U32 s = 0; s < n; ++s) {
      PutWaypoint(0, s, MakeWaypoint("W", static_cast<S32>(s) * 100, 0, WAYPOINT_STATUS_WAYPOINT, bLocked));
    }
  }
};

TEST_F(NavRoutes, SlotsStayOnTheirSideOfTheSeparator) {
  // Shared 0..20, locked 30..49: the separator is 25.
  for (U32 i = 0; i <= 20; ++i) PutRoute(i, MakeRoute("S", {0}));
  for (U32 i = 30; i <= 49; ++i) PutRoute(i, MakeRoute("L", {0}, true));
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  ASSERT_EQ(twr::s_nSeperateRouteIndex, 25);
  EXPECT_EQ(T_NAV_u16FindAvailableRoute(FALSE), 21);
  EXPECT_EQ(T_NAV_s16GetMaxShareRouteIndex(), 21);  // reserved at once
  EXPECT_EQ(T_NAV_u16FindAvailableRoute(TRUE), 29);
  EXPECT_EQ(T_NAV_s16GetMinLockRouteIndex(), 29);
  // Shared up to 24 and locked down to 26: slot 25 is never given out.
  for (U32 i = 21; i <= 24; ++i) PutRoute(i, MakeRoute("S", {0}));
  for (U32 i = 26; i <= 29; ++i) PutRoute(i, MakeRoute("L", {0}, true));
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  ASSERT_EQ(twr::s_nSeperateRouteIndex, 25);
  ROUTE shared = MakeRoute("NEW", {0});
  ROUTE locked = MakeRoute("NEW", {0}, true);
  EXPECT_EQ(T_NAV_u16RouteAdd(&shared), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_u16RouteAdd(&locked), NAV_NO_ITEM);
  EXPECT_EQ(twr::s_Route[25].nCount, 0u);
  // Without the separator every free slot serves either side.
  T_NAV_TWR_bDisableShareLockSeperator(TRUE);
  EXPECT_EQ(T_NAV_u16RouteAdd(&shared), 25);
  T_NAV_TWR_bDisableShareLockSeperator(FALSE);
}

TEST_F(NavRoutes, AddingStoresFileBackupAndHashAndTellsTheLink) {
  Waypoints(3);
  H_DATABASE_bUpdateValueU32(FCID("IDTM"), 5000, P_NORMAL);
  ROUTE r = MakeRoute("RT001", {0, 1, 2}, false, 0);
  const U16 index = T_NAV_nAddRoute(&r);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(twr::s_Route[0].u32DateTime, 5000u);
  EXPECT_EQ(std::memcmp(&twr::s_RouteBackup[0], &twr::s_Route[0], sizeof(ROUTE)), 0);
  EXPECT_EQ(twr::s_RouteHashTable[0], T_NAV_TWR_u16HashRoute(&twr::s_Route[0]));
  EXPECT_EQ(NAVD_tLast("nvram save route").a, 0u);
  EXPECT_EQ(NAVD_nCount("link route add"), 1);
  U32 u32Last = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("CLRT"), &u32Last, nullptr, nullptr));
  EXPECT_EQ(u32Last, 0u);
  EXPECT_EQ(T_NAV_u16FindRoute(&twr::s_Route[0]), 0);
  // The autopilot link's routes are filed in the default group.
  ROUTE k = MakeRoute("KORVEL", {1});
  EXPECT_EQ(T_NAV_u16SaveRouteFromKorvel(&k), 1);
  EXPECT_EQ(NAVD_tLast("group add link").b, 0x8801u);
}

TEST_F(NavRoutes, ALinkedUnitWithoutRoomMakesNewRoutesLocked) {
  Waypoints(2);
  NAVD_vSetLinkRoom(2950, 0, 50);
  ROUTE r = MakeRoute("R", {0, 1});
  const U16 index = T_NAV_nAddRoute(&r);
  EXPECT_EQ(index, 49);
  EXPECT_TRUE(twr::s_Route[49].bRtNotShared);
  EXPECT_TRUE(r.bRtNotShared);  // in the caller's record too
  EXPECT_EQ(NAVD_nCount("link route add"), 0);
  // Its shared waypoints were left as they are: the route is locked.
  EXPECT_EQ(NAVD_nCount("link waypoint edit"), 0);
}

TEST_F(NavRoutes, ASharedRouteSharesItsLockedWaypoints) {
  PutWaypoint(0, 0, MakeWaypoint("A", 0, 0));
  PutWaypoint(0, 2998, MakeWaypoint("B", 5, 5, WAYPOINT_STATUS_WAYPOINT, true));
  ROUTE r = MakeRoute("R", {0, 2998});
  T_NAV_nAddRoute(&r);
  EXPECT_EQ(NAVD_nCount("link waypoint edit"), 1);
  EXPECT_EQ(NAVD_tLast("link waypoint edit").a, 2998u);
  EXPECT_FALSE(NAVD_tLast("link waypoint edit").waypoint.bWpNotShared);
  EXPECT_FALSE(twr::s_Waypoint[0][2998].bWpNotShared);
}

// A route whose points include two waypoints of a peer is saved with own ids:
// an equal own waypoint is reused, the other one is copied as a temporary one.
TEST_F(NavRoutes, SavingRewritesAPeersWaypointsToOwnOnes) {
  Waypoints(5);
  const WAYPOINT equal = twr::s_Waypoint[0][3];
  const U16 peerEqual = T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &equal, 1);
  const WAYPOINT fresh = MakeWaypoint("FRESH", 999, 999);
  const U16 peerFresh = T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &fresh, 2);
  ROUTE r = MakeRoute("SEVEN", {0, 1, peerEqual, 2, peerFresh, 4, 0});
  NAVD_vClear();
  ASSERT_TRUE(T_NAV_bSaveRoute(10, &r, TRUE));
  EXPECT_EQ(r.anWaypoint[2], 3);
  const U16 copy = r.anWaypoint[4];
  ASSERT_LT(copy, NAV_WAYPOINT_SLOTS);
  EXPECT_EQ(twr::s_Waypoint[0][copy].u8Status, WAYPOINT_STATUS_TEMPORARY);
  EXPECT_EQ(Name(twr::s_Waypoint[0][copy]), "FRESH");
  EXPECT_EQ(NAVD_nCount("link waypoint add"), 1);
  EXPECT_EQ(twr::s_Route[10].anWaypoint[4], copy);
  EXPECT_EQ(NAVD_tLast("link route save").a, 10u);
  EXPECT_TRUE(NAVD_tLast("nvram save route").b);  // the caller's override
  // A point that names nothing fails the save without storing.
  ROUTE bad = MakeRoute("BAD", {0, NAV_NO_ITEM});
  EXPECT_FALSE(T_NAV_bSaveRoute(11, &bad, FALSE));
  ROUTE free = MakeRoute("FREE", {0, 0x1100});  // a free slot of a peer
  EXPECT_FALSE(T_NAV_bSaveRoute(11, &free, FALSE));
  EXPECT_EQ(twr::s_Route[11].nCount, 0u);
}

// Each link request waits for the gateway link's task, which is busy with the
// other unit's changes and takes the navigation data lock: whether the link got
// the lock while each request waited is recorded in *pServed.
void BusyLinkTakesTheStore(std::vector<bool> *pServed) {
  constexpr TASK kLinkTask = 42;
  NAVD_vSetLinkWait([pServed] {
    auto bGotLock = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(TEST_bWaitTaskEnded(kLinkTask));
    ASSERT_EQ(0, TEST_s32StartTask(kLinkTask, [bGotLock] {
                L_MUTEX_HOLD hold(RES_NAV_DATA);
                *bGotLock = true;
              }));
    pServed->push_back(TEST_bWaitUntil([bGotLock] { return bGotLock->load(); }));
    ASSERT_TRUE(TEST_bWaitTaskEnded(kLinkTask));
  });
}

// Each request is made with the lock free, so the link gets it and the save goes on.
TEST_F(NavRoutes, ASaveWaitsForABusyLinkWithoutHoldingTheStore) {
  Waypoints(3);
  PutWaypoint(0, 1, MakeWaypoint("LOCKED", 100, 0, WAYPOINT_STATUS_WAYPOINT, true));
  std::vector<bool> served;
  BusyLinkTakesTheStore(&served);
  ROUTE r = MakeRoute("BUSY", {0, 1, 2});
  EXPECT_TRUE(T_NAV_bSaveRoute(7, &r, FALSE));
  NAVD_vSetLinkWait(nullptr);
  EXPECT_EQ(served, (std::vector<bool>{true, true}));  // the locked point's edit, the route's save
  EXPECT_EQ(NAVD_tLast("link waypoint edit").a, 1u);
  EXPECT_EQ(twr::s_Waypoint[0][1].bWpNotShared, 0);
  EXPECT_EQ(twr::s_Route[7].nCount, 3u);
}

// Deleting a shared waypoint or route tells the busy link without holding the
// store, and the item is gone afterwards; one changed by another task while the
// request waited keeps that change.
TEST_F(NavRoutes, DeletesWaitForABusyLinkWithoutHoldingTheStore) {
  const ROUTE kRenamed = MakeRoute("RENAMED", {0, 1});
  const WAYPOINT kMoved = MakeWaypoint("W", 500, 500);
  struct Case {
    const char *name;
    bool bChangedMeanwhile;
  };
  for (const Case &c : {Case{"waypoint", false}, Case{"route", false}, Case{"waypoint", true}, Case{"route", true}}) {
    SCOPED_TRACE(std::string(c.name) + (c.bChangedMeanwhile ? ", changed meanwhile" : ""));
    twr::vResetAll();
    NAVD_vClear();
    Waypoints(2);
    PutWaypoint(0, 1, MakeWaypoint("W", 100, 0));
    PutRoute(3, MakeRoute("R", {0, 1}));
    const bool bWaypoint = std::string(c.name) == "waypoint";
    std::vector<bool> served;
    if (c.bChangedMeanwhile) {
      NAVD_vSetLinkWait([bWaypoint, &kRenamed, &kMoved] {
        if (bWaypoint) {
          PutWaypoint(0, 1, kMoved);
        } else {
          PutRoute(3, kRenamed);
        }
      });
    } else {
      BusyLinkTakesTheStore(&served);
    }
    const BOOLEAN bDeleted = bWaypoint ? T_NAV_bDeleteWaypoint(1, FALSE) : T_NAV_bDeleteRoute(3, FALSE);
    NAVD_vSetLinkWait(nullptr);
    EXPECT_EQ(NAVD_nCount(bWaypoint ? "link waypoint delete" : "link route delete"), 1);
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
    if (c.bChangedMeanwhile) {
      EXPECT_FALSE(bDeleted);
      if (bWaypoint) {
        EXPECT_EQ(twr::s_Waypoint[0][1].pt.x, 500);
      } else {
        EXPECT_EQ(std::string(twr::s_Route[3].sName, 7), "RENAMED");
      }
    } else {
      EXPECT_TRUE(bDeleted);
      EXPECT_EQ(served, std::vector<bool>{true});
      if (bWaypoint) {
        EXPECT_EQ(twr::s_Waypoint[0][1].u8Status, WAYPOINT_STATUS_FREE);
      } else {
        EXPECT_EQ(twr::s_Route[3].nCount, 0u);
      }
    }
  }
}

// A point changed by another task while its share request waited keeps that
// change: the share does not write back the copy it made before.
TEST_F(NavRoutes, APointChangedWhileItsShareWaitsKeepsTheChange) {
  Waypoints(2);
  PutWaypoint(0, 1, MakeWaypoint("LOCKED", 100, 0, WAYPOINT_STATUS_WAYPOINT, true));
  NAVD_vSetLinkWait([] {
    WAYPOINT renamed = MakeWaypoint("RENAMED", 100, 0, WAYPOINT_STATUS_WAYPOINT, true);
    T_NAV_vSaveWaypoint(1, &renamed, FALSE, FALSE);
  });
  const ROUTE r = MakeRoute("R", {0, 1});
  T_NAV_vShareAllRouteWaypoints(&r);
  NAVD_vSetLinkWait(nullptr);
  EXPECT_EQ(Name(twr::s_Waypoint[0][1]), "RENAMED");
  EXPECT_EQ(twr::s_Waypoint[0][1].bWpNotShared, 1);
}

TEST_F(NavRoutes, MoreThanFiftyPointsAreRefusedEverywhere) {
  Waypoints(2);
  ROUTE r = MakeRoute("R", {0, 1});
  r.nCount = 51;
  EXPECT_EQ(T_NAV_u16RouteAdd(&r), NAV_NO_ITEM);
  EXPECT_FALSE(T_NAV_bSaveRoute(0, &r, FALSE));
  T_NAV_vRouteStore(0, &r, FALSE, FALSE);
  EXPECT_EQ(twr::s_Route[0].nCount, 0u);
  U8 au8[128];
  std::memcpy(au8, &r, sizeof au8);
  T_NAV_vSaveRouteSlot(0, au8);
  EXPECT_EQ(twr::s_Route[0].nCount, 0u);
  EXPECT_EQ(T_NAV_u16FindRoute(&r), NAV_NO_ITEM);
  // A damaged count read from a file is never read beyond the points.
  ROUTE damaged = MakeRoute("D", {0, 1});
  damaged.nCount = 0x3FFFFFFF;
  twr::s_Route[5] = damaged;
  EXPECT_FALSE(T_NAV_bWaypointUsedInSavedRoute(7));
  T_NAV_TWR_u16HashRoute(&damaged);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  EXPECT_EQ(T_NAV_s16GetMaxShareRouteIndex(), -1);  // such a slot counts as free
}

TEST_F(NavRoutes, DeletingASharedOrALockedRoute) {
  Waypoints(2);
  PutRoute(0, MakeRoute("SHARED", {0, 1}));
  PutRoute(49, MakeRoute("LOCKED", {0, 1}, true));
  H_DATABASE_bUpdateValueU32(FCID("CLRT"), 49, P_NORMAL);
  EXPECT_TRUE(T_NAV_bDeleteRoute(0, FALSE));
  EXPECT_EQ(NAVD_nCount("link route delete"), 1);
  EXPECT_EQ(NAVD_nCount("quickpane route delete"), 0);
  EXPECT_EQ(NAVD_nCount("unregister last route menu"), 0);
  NAVD_vClear();
  EXPECT_TRUE(T_NAV_bDeleteRoute(49, TRUE));
  EXPECT_EQ(NAVD_nCount("link route delete"), 0);
  EXPECT_EQ(NAVD_nCount("quickpane route delete"), 1);  // ends its travel
  EXPECT_EQ(NAVD_nCount("link storage update"), 2);
  EXPECT_EQ(NAVD_nCount("unregister last route menu"), 1);
  EXPECT_TRUE(NAVD_tLast("nvram delete route").b);
  const ROUTE zero{};
  EXPECT_EQ(std::memcmp(&twr::s_Route[49], &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(&twr::s_RouteBackup[49], &zero, sizeof zero), 0);
  EXPECT_EQ(twr::s_RouteHashTable[49], 0);
  EXPECT_FALSE(T_NAV_bDeleteRoute(49, FALSE));
  // Deleted at the linked unit's request: only the two flags stay, nothing is sent back.
  ROUTE hidden = MakeRoute("H", {0}, true);
  hidden.bHide = 1;
  PutRoute(7, hidden);
  NAVD_vClear();
  T_NAV_vRouteDelete(7, TRUE);
  EXPECT_EQ(twr::s_Route[7].nCount, 0u);
  EXPECT_EQ(twr::s_Route[7].u32DateTime, 0u);
  EXPECT_TRUE(twr::s_Route[7].bHide);
  EXPECT_TRUE(twr::s_Route[7].bRtNotShared);
  EXPECT_EQ(twr::s_Route[7].sName[0], 0);
  EXPECT_EQ(NAVD_nCount("link route delete"), 0);
  EXPECT_EQ(NAVD_nCount("link storage update"), 1);
}

TEST_F(NavRoutes, RoutesUsingAWaypointNewestFirst) {
  Waypoints(3);
  PutRoute(4, MakeRoute("A", {0, 1}, false, 100));
  PutRoute(9, MakeRoute("B", {2, 1}, false, 300));
  PutRoute(20, MakeRoute("C", {1}, true, 200));
  PutRoute(30, MakeRoute("D", {0, 2}, false, 400));
  S32 list[5];
  EXPECT_EQ(T_NAV_vGetRoutesUsingWaypoint(1, list), 3);
  EXPECT_EQ(std::vector<S32>(list, list + 5), (std::vector<S32>{9, 20, 4, -1, -1}));
  // Six routes: the five newest, equal dates in index order.
  for (U32 i = 40; i < 46; ++i) PutRoute(i, MakeRoute("E", {2}, false, i < 43 ? 50 : 500));
  EXPECT_EQ(T_NAV_vGetRoutesUsingWaypoint(2, list), 5);
  EXPECT_EQ(std::vector<S32>(list, list + 5), (std::vector<S32>{43, 44, 45, 30, 9}));
  EXPECT_EQ(T_NAV_vGetRoutesUsingWaypoint(77, list), 0);
  EXPECT_EQ(list[0], -1);
  // The latest visible route starting at a waypoint, and its name.
  EXPECT_EQ(T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(0), 30);
  twr::s_Route[30].bHide = 1;
  EXPECT_EQ(T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(0), 4);
  char acName[20];
  EXPECT_TRUE(T_NAV_TWR_bGetNameOfLastRouteStartingAt(0, acName));
  EXPECT_EQ(acName[0], 'A');
  EXPECT_EQ(T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(NAV_NO_ITEM), -1);
  EXPECT_EQ(T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(1), 20);
  EXPECT_TRUE(T_NAV_TWR_bIsWaypointInSharedRoute(2));
  EXPECT_FALSE(T_NAV_TWR_bIsWaypointInSharedRoute(77));
  EXPECT_TRUE(T_NAV_bWaypointUsedInSavedRoute(1));
  S16 nShared, nLocked, nFree;
  EXPECT_EQ(T_NAV_vGetRouteStatus(&nShared, &nLocked, &nFree), 1);
  EXPECT_EQ(nShared, 9);
  EXPECT_EQ(nFree, 40);
  EXPECT_EQ(T_NAV_TWR_u16GetMaxUsedRoute(), 46);
  // Free slots (all zero) start nowhere, not at waypoint 0.
  twr::s_Route[4] = ROUTE{};
  twr::s_Route[30] = ROUTE{};
  EXPECT_EQ(T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(0), -1);
}

// The hash is the CRC of the route's words, high byte first, begun with the
// count's upper bits; the flags stay out of it.
TEST_F(NavRoutes, TheRouteHash) {
  ROUTE r = MakeRoute("LAKE LOOP", {3, 0x2005, 0xC00A}, false, 0x12345678);
  std::vector<U8> bytes = {0x00, 0x03, 0x12, 0x34, 0x56, 0x78};
  for (int i = 0; i < 20; ++i) bytes.push_back(static_cast<U8>(r.sName[i]));
  for (U16 p : {U16{3}, U16{0x2005}, U16{0xC00A}}) {
    bytes.push_back(static_cast<U8>(p >> 8));
    bytes.push_back(static_cast<U8>(p));
  }
  U16 crc = 0;  // the count's bits 16-29 are 0
  U_CRC16_vCrc16(&crc, bytes.data(), static_cast<U16>(bytes.size()), FALSE);
  EXPECT_EQ(T_NAV_TWR_u16HashRoute(&r), crc);
  ROUTE flagged = r;
  flagged.bHide = 1;
  flagged.bRtNotShared = 1;
  EXPECT_EQ(T_NAV_TWR_u16HashRoute(&flagged), crc);
  flagged.anWaypoint[2] = 4;
  EXPECT_NE(T_NAV_TWR_u16HashRoute(&flagged), crc);
  // Points beyond the count do not count.
  ROUTE tail = r;
  tail.anWaypoint[10] = 99;
  EXPECT_EQ(T_NAV_TWR_u16HashRoute(&tail), crc);
  PutRoute(8, r);
  EXPECT_EQ(T_NAV_TWR_u16FindRouteHash(crc), 8);
  EXPECT_EQ(T_NAV_u16FindRouteByPts(&r), 8);
  ROUTE renamed = r;
  renamed.sName[0] = 'X';
  EXPECT_EQ(T_NAV_u16FindRoute(&renamed), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_u16FindRouteByPts(&renamed), 8);
}

// In the full statistics pass every route from the highest shared one up gets
// waypoints of its own side: a locked route's shared waypoints are replaced by
// locked copies, and the originals that no route uses any more are deleted.
TEST_F(NavRoutes, TheFullPassGivesLockedRoutesLockedWaypoints) {
  Waypoints(4);
  PutRoute(0, MakeRoute("SHARED", {0, 1}));
  PutRoute(49, MakeRoute("LOCKED", {1, 2, 3}, true));
  T_NAV_TWR_vStatisticRouteStore(FALSE);
  const ROUTE &r = twr::s_Route[49];
  ASSERT_EQ(r.nCount, 3u);
  for (U32 p = 0; p < 3; ++p) {
    EXPECT_TRUE(twr::s_Waypoint[0][r.anWaypoint[p]].bWpNotShared) << p;
    EXPECT_GE(r.anWaypoint[p], 2990);
  }
  // Waypoint 1 stays for the shared route; 2 and 3 are gone.
  EXPECT_EQ(twr::s_Waypoint[0][1].u8Status, WAYPOINT_STATUS_WAYPOINT);
  EXPECT_EQ(twr::s_Waypoint[0][2].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(twr::s_Waypoint[0][3].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(NAVD_nCount("nvram delete waypoint"), 2);
  EXPECT_EQ(twr::s_nSeperateRouteIndex, (0 + 49) / 2);
}

// The full pass's moves and new waypoints are told to a busy link with the
// store free: a locked route given locked waypoints, a locked route moved out
// of the shared region.
TEST_F(NavRoutes, TheFullPassWaitsForABusyLinkWithoutHoldingTheStore) {
  struct Case {
    const char *name;
    void (*setup)();
    U32 u32Route;
  };
  const Case cases[] = {
      {"waypoints of its side", [] { PutRoute(49, MakeRoute("LOCKED", {1, 2}, true)); }, 49},
      {"moved",
       [] {
         for (U32 i = 0; i < 10; ++i) PutRoute(i, MakeRoute("S", {0}));
         PutRoute(12, MakeRoute("S", {0}));
         PutRoute(10, MakeRoute("L", {3}, true));
       },
       49},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    twr::vResetAll();
    Waypoints(4);
    c.setup();
    std::vector<bool> served;
    BusyLinkTakesTheStore(&served);
    T_NAV_TWR_vStatisticRouteStore(FALSE);
    NAVD_vSetLinkWait(nullptr);
    EXPECT_FALSE(served.empty());
    EXPECT_TRUE(std::all_of(served.begin(), served.end(), [](bool b) { return b; }));
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
    const ROUTE &r = twr::s_Route[c.u32Route];
    ASSERT_GE(r.nCount, 1u);
    for (U32 p = 0; p < r.nCount; ++p) EXPECT_TRUE(twr::s_Waypoint[0][r.anWaypoint[p]].bWpNotShared) << p;
  }
}

// The deletion queue holds 500 waypoints: a pass that replaces more keeps the
// rest rather than writing past the queue.
TEST_F(NavRoutes, TheDeletionQueueStopsAt500) {
  Waypoints(550);
  for (U32 k = 0; k < 11; ++k) {
    ROUTE r = MakeRoute("L", {}, true);
    r.nCount = 50;
    for (U32 p = 0; p < 50; ++p) r.anWaypoint[p] = static_cast<U16>(k * 50 + p);
    PutRoute(39 + k, r);
  }
  T_NAV_TWR_vStatisticRouteStore(FALSE);
  U32 nGone = 0;
  for (U32 s = 0; s < 550; ++s) nGone += twr::s_Waypoint[0][s].u8Status == WAYPOINT_STATUS_FREE;
  EXPECT_EQ(nGone, 500u);
  EXPECT_EQ(twr::s_nCheckWptDelCount, 0);
  for (U32 k = 0; k < 11; ++k) EXPECT_TRUE(twr::s_Waypoint[0][twr::s_Route[39 + k].anWaypoint[0]].bWpNotShared);
}

TEST_F(NavRoutes, TheCompactionMovesRoutesApart) {
  Waypoints(4);
  for (U32 i = 0; i < 10; ++i) PutRoute(i, MakeRoute("S", {0}));
  PutRoute(12, MakeRoute("S", {0}));
  PutRoute(10, MakeRoute("L", {1}, true));  // a locked route among the shared ones
  T_NAV_TWR_vStatisticRouteStore(FALSE);
  EXPECT_EQ(twr::s_Route[10].nCount, 0u);
  EXPECT_TRUE(twr::s_Route[49].bRtNotShared);
  EXPECT_EQ(T_NAV_s16GetMaxShareRouteIndex(), 12);
  EXPECT_EQ(T_NAV_s16GetMinLockRouteIndex(), 49);
  EXPECT_EQ(twr::s_nSeperateRouteIndex, (12 + 49) / 2);
  EXPECT_EQ(NAVD_tLast("nvram delete route").a, 10u);
  // A route that cannot be stored at its new place stays where it was.
  PutRoute(20, MakeRoute("BROKEN", {0, NAV_NO_ITEM}, true));
  EXPECT_EQ(T_NAV_u16MoveRoute(20), NAV_NO_ITEM);
  EXPECT_EQ(twr::s_Route[20].nCount, 2u);
}

TEST_F(NavRoutes, TheCurrentRouteAgainstASavedOne) {
  Waypoints(3);
  WAYPOINT temp = twr::s_Waypoint[0][2];
  temp.u8Status = WAYPOINT_STATUS_TEMPORARY;
  PutWaypoint(0, 10, temp);
  ROUTE saved = MakeRoute("TRIP", {1, 2});
  ROUTE *pCurrent = NAVD_pCurrentRoute();
  *pCurrent = MakeRoute("TRIP", {0, 1, 10});
  EXPECT_TRUE(T_NAV_bCheckCurrentRoute(&saved));  // the temporary point equals the saved one as status 1
  twr::s_Waypoint[0][10].u16Depth = 5;
  EXPECT_FALSE(T_NAV_bCheckCurrentRoute(&saved));
  ROUTE copy = MakeRoute("TRIP", {1, 10});
  EXPECT_TRUE(T_NAV_bCompareRoutes1(pCurrent, &copy));
  copy.sName[0] = 'X';
  EXPECT_FALSE(T_NAV_bCompareRoutes1(pCurrent, &copy));
  PutRoute(3, MakeRoute("LAST", {0, 2}));
  EXPECT_TRUE(T_NAV_bHasSameContentLinkInTargetRoute(0x8803, 2));
  EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetRoute(0x8803, 1));
  EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetRoute(0x8832, 2));
}

TEST_F(NavRoutes, SlotsFromTheLinkedUnitAndTheCardImport) {
  ROUTE r = MakeRoute("LINK", {1, 2});
  U8 au8[128];
  std::memcpy(au8, &r, sizeof au8);
  T_NAV_vSaveRouteSlot(6, au8);
  EXPECT_EQ(NAVD_tLast("big endian to host").a, 3u);
  EXPECT_EQ(twr::s_Route[6].nCount, 2u);
  EXPECT_EQ(twr::s_RouteBackup[6].nCount, 2u);
  EXPECT_EQ(NAVD_tLast("nvram save route").a, 6u);
  T_NAV_vDeleteRouteSlot(6);
  EXPECT_EQ(twr::s_Route[6].nCount, 0u);
  EXPECT_EQ(twr::s_RouteHashTable[6], 0);
  // The import space exists only while an import runs.
  EXPECT_EQ(T_NAV_pGetRouteFromMMC(0), nullptr);
  EXPECT_EQ(T_NAV_u16FindAvailableRouteFromMMC(), NAV_NO_ITEM);
  std::vector<ROUTE> import(NAV_ROUTE_SLOTS);
  twr::s_pRoute_MMC = import.data();
  T_NAV_vSaveRouteFromMMC(0, &r);
  EXPECT_EQ(T_NAV_u16FindAvailableRouteFromMMC(), 1);
  EXPECT_EQ(T_NAV_pGetRouteFromMMC(0)->nCount, 2u);
  T_NAV_vSaveRouteFromMMC(50, &r);
  EXPECT_EQ(T_NAV_pGetRouteFromMMC(50), nullptr);
  twr::s_pRoute_MMC = nullptr;
}

TEST_F(NavRoutes, ACallersSetOfRoutes) {
  std::vector<ROUTE> routes(3);
  NAV_DATA_SPACE space{};
  space.pRoute = routes.data();
  space.u16RouteCount = 3;
  ROUTE r = MakeRoute("X", {0});
  EXPECT_EQ(T_NAV_nAddRouteEX(&space, &r), 0);
  EXPECT_EQ(T_NAV_u16RouteAddEX(&space, &r), 1);
  EXPECT_EQ(T_NAV_u16FindAvailableRouteEX(&space, FALSE), 2);
  EXPECT_EQ(T_NAV_u16RouteAddEX(&space, &r), 2);
  EXPECT_EQ(T_NAV_u16RouteAddEX(&space, &r), NAV_NO_ITEM);
  EXPECT_EQ(NAVD_nCount("group garbage collection"), 1);
  // A locked route of the set turns a shared record locked when this unit
  // may share no more routes.
  routes[1].bRtNotShared = 1;
  NAVD_vSetLinkRoom(2950, 50, 0);
  ROUTE shared = MakeRoute("Y", {0});
  T_NAV_vSaveRouteEX(&space, 1, &shared, FALSE);
  EXPECT_TRUE(routes[1].bRtNotShared);
  EXPECT_TRUE(T_NAV_bDeleteRouteEX(&space, 1, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteRouteEX(&space, 1, FALSE));
  EXPECT_EQ(NAVD_nCount("nvram save route"), 0);
}

}  // namespace
