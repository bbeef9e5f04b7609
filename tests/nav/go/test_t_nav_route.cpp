// The current route as plain functions: starts, appends and their limits,
// the points a travel takes in each direction, from-point starts, reversal
// under way, the autopilot link's and the linked unit's updates, and the
// reload array freed on every path.
#include <cstring>
#include <string>
#include <vector>

#include "nav/t_nav_twr.h"
#include "nav_go_support.h"
#include "runtime/h_memory.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

namespace {

const POINT kBoat{200000, 300000};

// The saved route FIVE lies in route slot 2. Its points are 500 apart in x, from 200500 to 202500,
// all 100 above the boat in y, so none coincides with the boat. wp_[i] is the waypoint at position
// i, and the tables below name points by that position.
class CurrentRoute : public NavGo {
 protected:
  void SetUp() override {
    NavGo::SetUp();
    Gps(kBoat);
    for (U32 i = 0; i < 5; ++i)
      wp_[i] = PutWaypoint(20 + i, POINT{kBoat.x + 500 * static_cast<S32>(i + 1), kBoat.y + 100});
    PutRoute(2, {wp_[0], wp_[1], wp_[2], wp_[3], wp_[4]}, "FIVE");
  }
  // The waypoint ids of the route's points, positions given.
  std::vector<U16> Points(std::initializer_list<int> positions) {
    std::vector<U16> v;
    for (int p : positions) v.push_back(wp_[p]);
    return v;
  }
  // Leaves out point 0, the origin, whose id depends on which slot the start point got. An empty
  // route is returned as it is, since erasing from an empty vector is undefined.
  std::vector<U16> AfterOrigin() {
    std::vector<U16> r = Route();
    if (!r.empty()) r.erase(r.begin());
    return r;
  }
  U16 wp_[5]{};
};

TEST_F(CurrentRoute, AGoToFromTheBoatAddsAStartPointAndItsItems) {
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0]));
  ASSERT_EQ(Route().size(), 2u);
  const WAYPOINT *pOrigin = T_NAV_pGetWaypoint(Route()[0]);
  ASSERT_NE(pOrigin, nullptr);
  EXPECT_EQ(pOrigin->u8Status, WAYPOINT_STATUS_TEMPORARY);
  EXPECT_EQ(std::string(pOrigin->sName, 5), "START");
  EXPECT_EQ(pOrigin->pt.x, kBoat.x);
  EXPECT_EQ(U32Of("INIP"), 1u);
  EXPECT_EQ(U32Of("IOWP"), Route()[0]);
  EXPECT_EQ(U32Of("IDWP"), wp_[0]);
  // The origin counts as a point, so a go-to to one waypoint uses two.
  EXPECT_EQ(navtask::s_nRoutePointUsed, 2);
  EXPECT_EQ(GO_tLast("note").p, &NAV_Navigation_Started);
  EXPECT_EQ(GO_tLast("note").s, "WP");
  int nCancel = 0, nReset = 0;
  for (const GO_CALL &c : GO_vecCalls("hot")) {
    nCancel += c.p == &NAV_Cancel_Navigation && c.view == USED_BY_ALL && c.b == TRUE;
    nReset += c.p == &NAV_Reset_XTE && c.b == FALSE;
  }
  EXPECT_EQ(nCancel, 1);
  EXPECT_EQ(nReset, 1);
  // The start is kept twice: as the route's origin, named START, and as a separate copy named
  // BEGIN with a flag icon. The copy is what a reversal after a from-point start leads back to.
  EXPECT_EQ(navtask::s_s16RouteStartWPIndex, static_cast<S16>(Route()[0]));
  EXPECT_EQ(std::string(navtask::s_RouteStartWaypoint.sName, 5), "BEGIN");
  EXPECT_EQ(navtask::s_RouteStartWaypoint.u8Icon, FLAG_ICON);
}

TEST_F(CurrentRoute, AppendsAndTheirRefusals) {
  struct Case {
    const char *what;
    U32 u32State;
    bool bPosition;
    BOOLEAN expected;
    const void *pError;
  };
  // A null pError means that no error was recorded at all, so the playback case checks the silence
  // as well as the refusal.
  const Case cases[] = {
      {"normal", STATE_NORMAL_RUN, true, TRUE, nullptr},
      {"playback refuses without a message", STATE_PLAYBACK, true, FALSE, nullptr},
      {"no position", STATE_NORMAL_RUN, false, FALSE, &NAV_GPS_Fix_Required},
  };
  for (const Case &c : cases) {
    SetUp();
    SetState(static_cast<SYSTEM_STATE>(c.u32State));
    // Withdrawing the latitude alone is enough to leave the boat without a position.
    if (!c.bPosition) H_DATABASE_vRelinquishOwnership(FCID("ILAT"));
    EXPECT_EQ(T_NAV_bWaypointToCurrentRoute(wp_[0]), c.expected) << c.what;
    EXPECT_EQ(GO_tLast("error").p, c.pError) << c.what;
  }
  SetUp();
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(NAV_NO_ITEM));
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(U_NAV_TWR_u16WaypointId(0, 999))) << "no waypoint there";
}

TEST_F(CurrentRoute, TheLastPointAgainIsANoteAndTheGoToItemsAppearAllTheSame) {
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0]));
  // Without this the items and notes of the first go-to would be counted with those of the
  // repeated one.
  GO_vClearCalls();
  EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0]));
  EXPECT_EQ(Route().size(), 2u);
  EXPECT_EQ(GO_tLast("note").p, &NAV_Waypoint_In_Route);
  int nSkip = 0, nSave = 0;
  for (const GO_CALL &c : GO_vecCalls("hot")) {
    nSkip += c.p == &NAV_Skip_Next_Waypoint;
    nSave += c.p == &NAV_Save_Current_Route;
  }
  EXPECT_EQ(nSkip, 16);
  EXPECT_EQ(nSave, 16);
  // A repeated point leaves the route unchanged, so the flag stays false; the append of wp_[1]
  // below sets it.
  EXPECT_FALSE(navtask::s_bCurrentRouteHasChanged);
  EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[1]));
  EXPECT_EQ(GO_tLast("note").p, &NAV_Waypoint_Added);
  EXPECT_TRUE(navtask::s_bCurrentRouteHasChanged);
}

TEST_F(CurrentRoute, TheFiftiethPointIsTakenTheFiftyFirstRefused) {
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0]));
  // The go-to above already made two points, origin and target. The indexes 2 to 49 add 48 more,
  // which makes 50, so wp_[1] is the fifty-first.
  for (U32 i = 2; i < 50; ++i) {
    // Each waypoint gets its own place, x falling by 10 each time, so that none repeats the last
    // point, which would be answered with a note and not be added.
    const U16 id = PutWaypoint(100 + i, POINT{kBoat.x - 10 * static_cast<S32>(i), kBoat.y});
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(id)) << i;
  }
  EXPECT_EQ(Route().size(), 50u);
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(wp_[1]));
  EXPECT_EQ(GO_tLast("error").p, &NAV_Route_Full);
  EXPECT_EQ(navtask::s_nRoutePointUsed, 50);
}

TEST_F(CurrentRoute, AWaypointAtTheOriginIsTheOriginAlsoAnotherUnits) {
  // Space 0 holds the local waypoints and the others those of linked units; the match by position
  // has to work in both.
  for (U32 space : {0u, 1u}) {
    SetUp();
    WAYPOINT &w = twr::s_Waypoint[space][7];
    w = WAYPOINT{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.pt = kBoat;
    // Only raised, never lowered: the fixture's own waypoints lie in higher slots of space 0, and
    // lowering the value would put them beyond the used part of the table.
    if (twr::s_nMaxUsedWaypointIndex[space] < 8) twr::s_nMaxUsedWaypointIndex[space] = 8;
    const S32 nBefore = T_NAV_TWR_nGetWaypointCount();
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0]));
    EXPECT_EQ(Route()[0], U_NAV_TWR_u16WaypointId(space, 7)) << space;
    EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), nBefore) << "no START added";
  }
}

TEST_F(CurrentRoute, AnotherUnitsWaypointIsReachedThroughALocalCopy) {
  WAYPOINT &w = twr::s_Waypoint[2][3];
  w = WAYPOINT{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.pt = POINT{kBoat.x + 700, kBoat.y};
  std::memcpy(w.sName, "PEER", 4);
  twr::s_nMaxUsedWaypointIndex[2] = 4;
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(U_NAV_TWR_u16WaypointId(2, 3)));
  // Point 1 is the target. It must have a local id, not the linked unit's, while lying at the same
  // position.
  const U16 target = Route()[1];
  EXPECT_TRUE(T_NAV_TWR_bIsLocalWaypoint(target));
  EXPECT_EQ(T_NAV_pGetWaypoint(target)->pt.x, kBoat.x + 700);
}

TEST_F(CurrentRoute, AStartWhoseTargetFindsNoSlotLeavesNoStartPointBehind) {
  // Fills the whole local table, the fixture's waypoints included. All of them lie at x = 7, so
  // none is at the boat and the start point needs a slot of its own.
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) PutWaypoint(slot, POINT{7, static_cast<S32>(slot)});
  twr::s_Waypoint[0][100] = WAYPOINT{};  // one slot for the start point, none for the target's copy
  T_NAV_TWR_bDisableShareLockSeperator(TRUE);
  WAYPOINT &peer = twr::s_Waypoint[3][0];
  peer = WAYPOINT{};
  peer.u8Status = WAYPOINT_STATUS_WAYPOINT;
  peer.pt = POINT{kBoat.x + 50, kBoat.y};
  twr::s_nMaxUsedWaypointIndex[3] = 1;
  const S32 nBefore = T_NAV_TWR_nGetWaypointCount();
  EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(U_NAV_TWR_u16WaypointId(3, 0)));
  EXPECT_EQ(GO_tLast("error").p, &NAV_Out_Of_Waypoint_Memory);
  EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), nBefore);
  // The start point could take slot 100 before the target's copy found none. Slot, start index and
  // route must all be back as they were, or each failed start would cost a waypoint slot.
  EXPECT_EQ(twr::s_Waypoint[0][100].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(navtask::s_s16RouteStartWPIndex, -1);
  EXPECT_TRUE(Route().empty());
  // Set back so that the setting does not reach later tests. The checks in between are EXPECTs,
  // which do not return on failure, so this line is reached even when one of them fails.
  T_NAV_TWR_bDisableShareLockSeperator(FALSE);
}

TEST_F(CurrentRoute, TheTravelTakesItsPointsInEachDirection) {
  struct Case {
    U16 u16Start;
    BOOLEAN bReverse;
    std::vector<int> positions;
  };
  // The start counts from 1, and 0 means the same as 1: the whole route. A start of 3 is position
  // 2, from which a forward travel goes on to position 4 and a reverse one back to position 0.
  const Case cases[] = {
      {0, FALSE, {0, 1, 2, 3, 4}}, {1, FALSE, {0, 1, 2, 3, 4}}, {3, FALSE, {2, 3, 4}},
      {0, TRUE, {4, 3, 2, 1, 0}},  {1, TRUE, {4, 3, 2, 1, 0}},  {3, TRUE, {2, 1, 0}},
  };
  for (const Case &c : cases) {
    SetUp();
    // The null start pointer leaves the origin to the boat's position.
    T_NAV_vTravelRoute(&twr::s_Route[2], 2, c.u16Start, c.bReverse, nullptr);
    std::vector<U16> expected;
    for (int p : c.positions) expected.push_back(wp_[p]);
    EXPECT_EQ(AfterOrigin(), expected) << c.u16Start << (c.bReverse ? " reverse" : " forward");
    EXPECT_EQ(S32Of("CCRT"), 2);
    EXPECT_EQ(GO_tLast("note").p, c.bReverse ? &NAV_Route_Begun_Reverse : &NAV_Route_Begun);
    EXPECT_EQ(GO_tLast("note").s, "FIVE");
  }
}

TEST_F(CurrentRoute, ATravelFromAGivenStartUsesItAsOrigin) {
  POINT start{kBoat.x - 333, kBoat.y - 333};
  // Without a saved route's number there is no route to point to, so s_pCurrentRoute stays null
  // although the points are loaded.
  T_NAV_vTravelRoute(&twr::s_Route[2], NAV_NO_ITEM, 0, FALSE, &start);
  ASSERT_EQ(Route().size(), 6u);
  EXPECT_EQ(T_NAV_pGetWaypoint(Route()[0])->pt.x, start.x);
  EXPECT_EQ(navtask::s_pCurrentRoute, nullptr);
}

TEST_F(CurrentRoute, FromPointStartsByPositionAndDirection) {
  struct Case {
    int position;  // the cursor's point in the route
    BOOLEAN bReverse;
    U32 target;  // 'INIP'
    int targetPosition;
  };
  // INIP is an index into the loaded route, where 0 is the origin. Position 2 is index 3 both
  // ways: forward the order is origin, 0, 1, 2 and in reverse origin, 4, 3, 2. A cursor on
  // position 4 in reverse is simply the first target, index 1.
  const Case cases[] = {
      {0, FALSE, 1, 0},  // the first point starts the route normally
      {0, TRUE, 1, 4},   // ... in reverse at its last point
      {2, FALSE, 3, 2}, {2, TRUE, 3, 2}, {4, TRUE, 1, 4},
  };
  for (const Case &c : cases) {
    SetUp();
    Cursor(T_NAV_pGetWaypoint(wp_[c.position])->pt, wp_[c.position]);
    // The argument of the call is the menu slot, here 1, and the route is read from that slot's
    // item; 2 is the number of the saved route.
    SetS32("IRT1", 2);
    T_NAV_vTravelCursoredRouteFromPoint(1, c.bReverse);
    EXPECT_EQ(Route().size(), 6u) << "the whole route is loaded";
    EXPECT_EQ(U32Of("INIP"), c.target) << c.position << " " << c.bReverse;
    EXPECT_EQ(U32Of("IDWP"), wp_[c.targetPosition]) << c.position << " " << c.bReverse;
    // The position in the saved route is kept, not the index in the loaded one, whichever way the
    // travel goes.
    EXPECT_EQ(navtask::s_s32MiddleWPIndex, c.position);
    EXPECT_EQ(navtask::s_bInitialTravelBackwards, c.bReverse);
    EXPECT_EQ(GO_tLast("link travel").a, 2u);
  }
}

TEST_F(CurrentRoute, ACursorWaypointNotInTheSlotsRouteDoesNothing) {
  // The waypoint lies at the boat but is not a point of FIVE, so there is no position to start
  // from.
  Cursor(kBoat, PutWaypoint(90, kBoat));
  SetS32("IRT0", 2);
  T_NAV_vTravelCursoredRouteFromPoint(0, FALSE);
  EXPECT_EQ(U32Of("INIP"), 0u);
  SetS32("IRT0", 17);  // an empty route slot
  T_NAV_vTravelCursoredRouteFromPoint(0, FALSE);
  EXPECT_EQ(U32Of("INIP"), 0u);
}

TEST_F(CurrentRoute, AReversalOnTheFirstLegEndsAndTellsTheLinkedUnit) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  ASSERT_EQ(U32Of("INIP"), 1u);
  GO_vClearCalls();
  T_NAV_vReverseRoute();
  // On the first leg no route point has been passed yet, so there is none to turn back to and the
  // navigation ends.
  EXPECT_EQ(U32Of("INIP"), 0u);
  EXPECT_EQ(GO_nCount("link stop"), 1);
  EXPECT_FALSE(navtask::s_bRecalculate);
}

TEST_F(CurrentRoute, AReversalOnTheSecondLegHeadsForThePointPassedLast) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  // Index 2 is position 1, so position 0 is the point passed last.
  SetU32("INIP", 2);
  T_NAV_vReverseRoute();
  EXPECT_TRUE(navtask::s_bCurrentRouteIsInReverse);
  EXPECT_EQ(AfterOrigin(), Points({4, 3, 2, 1, 0}));
  EXPECT_EQ(U32Of("IDWP"), wp_[4]) << "position 0 of the reversal is its normal start";
  EXPECT_EQ(GO_tLast("link travel").b, TRUE);
  // Travelling in reverse at its third leg: back forwards to the point passed last.
  SetU32("INIP", 3);
  T_NAV_vReverseRoute();
  EXPECT_FALSE(navtask::s_bCurrentRouteIsInReverse);
  EXPECT_EQ(AfterOrigin(), Points({0, 1, 2, 3, 4}));
  // In reverse the loaded order was origin, 4, 3, 2, 1, 0. Index 3 is position 2, so the point
  // passed last is position 3, and the forward travel heads for that one.
  EXPECT_EQ(U32Of("IDWP"), wp_[3]);
}

TEST_F(CurrentRoute, AReversalAfterAFromPointStartGoesBackToTheMiddleAndToBegin) {
  Cursor(T_NAV_pGetWaypoint(wp_[2])->pt, wp_[2]);
  SetS32("IRT0", 2);
  T_NAV_vTravelCursoredRouteFromPoint(0, FALSE);
  ASSERT_EQ(U32Of("INIP"), 3u);
  // The travel was started at position 2, so positions 0 and 1 were never visited.
  SetU32("INIP", 4);  // heading for position 3, passed position 2
  T_NAV_vReverseRoute();
  const std::vector<U16> after = AfterOrigin();
  // Positions 4, 3 and 2 are followed by the BEGIN point. Going back ends where the boat started
  // and leaves out positions 0 and 1.
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(std::vector<U16>(after.begin(), after.begin() + 3), Points({4, 3, 2}));
  const WAYPOINT *pBegin = T_NAV_pGetWaypoint(after[3]);
  ASSERT_NE(pBegin, nullptr);
  EXPECT_EQ(std::string(pBegin->sName, 5), "BEGIN");
  EXPECT_EQ(pBegin->pt.x, kBoat.x);
}

TEST_F(CurrentRoute, TheGoToTargetUpdateOnlyDuringAGoTo) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  // Index 2 is a later leg of a route, which is not taken for a go-to; index 1 below is.
  SetU32("INIP", 2);
  WAYPOINT w{};
  w.pt = POINT{1, 1};
  const std::vector<U16> before = Route();
  EXPECT_FALSE(T_NAV_bUpdateCurrentGoToWayPt(&w, wp_[3]));
  EXPECT_EQ(Route(), before);
  SetU32("INIP", 1);
  EXPECT_TRUE(T_NAV_bUpdateCurrentGoToWayPt(&w, wp_[3]));
  EXPECT_EQ(Route()[1], wp_[3]);
}

TEST_F(CurrentRoute, TheRemainingRouteForTheLinkedUnit) {
  struct Case {
    BOOLEAN bReverse;
    U32 k;
    std::vector<int> positions;  // in the saved route's own order
  };
  // k is the index of the current target and the points from there on are sent. Forward with k = 2
  // that is position 1 to 4; in reverse with k = 3 the loaded order origin, 4, 3, 2 leaves
  // positions 2, 1 and 0.
  const Case cases[] = {
      {FALSE, 5, {4}},
      {FALSE, 2, {1, 2, 3, 4}},
      {TRUE, 5, {0}},
      {TRUE, 3, {2, 1, 0}},
  };
  for (const Case &c : cases) {
    SetUp();
    T_NAV_vTravelSelectedRoute(2, 0, c.bReverse);
    SetU32("INIP", c.k);
    GO_vClearCalls();
    T_NAV_vSendRemainingCurrentRoute();
    const GO_CALL sent = GO_tLast("link current route");
    std::vector<U32> expected;
    for (int p : c.positions) expected.push_back(wp_[p]);
    // The table lists the points as they are travelled. A reverse travel sends them turned round,
    // so 2, 1, 0 goes out as 0, 1, 2, and the flag carries the direction.
    std::vector<U32> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(sent.ids, c.bReverse ? reversed : expected) << c.k;
    EXPECT_EQ(sent.b, c.bReverse);
  }
}

TEST_F(CurrentRoute, TheAutopilotReversalTurnsTheRouteAtTheBoat) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  SetU32("INIP", 3);
  // Puts the boat between position 1 at x = 201000 and position 2 at 201500, in line with index 3
  // as the target.
  Gps(POINT{kBoat.x + 1200, kBoat.y + 100});
  ASSERT_TRUE(T_NAV_bReverseCurrentRoute());
  EXPECT_EQ(AfterOrigin(), Points({4, 3, 2, 1, 0}));
  // Here n includes the origin: 6 - 3 + 1 = 4. In the order origin, 4, 3, 2, 1, 0 index 4 is
  // position 1, the point passed before the turn.
  EXPECT_EQ(U32Of("INIP"), 4u) << "n - k + 1: the point passed last";
  EXPECT_EQ(U32Of("IDWP"), wp_[1]);
  EXPECT_EQ(T_NAV_pGetWaypoint(Route()[0])->pt.x, kBoat.x + 1200) << "the origin moved to the boat";
  EXPECT_TRUE(navtask::s_bCurrentRouteIsInReverse);
}

TEST_F(CurrentRoute, TheAutopilotUpdatesNeedANavigation) {
  // The reload takes ownership of the array, also when it refuses. The caller must not free it
  // afterwards, or the block would be freed twice.
  U16 *pIds = static_cast<U16 *>(H_MEMORY_pvMalloc(8 * sizeof(U16)));
  EXPECT_FALSE(T_NAV_bReLoadCurrentRoute(pIds, 1, 2));
  EXPECT_FALSE(T_NAV_bReverseCurrentRoute());
  ROUTE r{};
  EXPECT_FALSE(T_NAV_bUpdateCurrentRoute(&r, 1, FALSE));
  // The refused reload's array went back to the allocator: the lowest free
  // block of its size is handed out again.
  U16 *pAgain = static_cast<U16 *>(H_MEMORY_pvMalloc(8 * sizeof(U16)));
  EXPECT_EQ(pAgain, pIds);
  H_MEMORY_vFree(pAgain);
}

TEST_F(CurrentRoute, AReloadReplacesThePointsAndFreesTheArray) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  const U16 origin = Route()[0];
  U16 *pIds = static_cast<U16 *>(H_MEMORY_pvMalloc(8 * sizeof(U16)));
  // The array carries the origin as its first entry, so the two route points follow from index 1.
  pIds[0] = origin;
  pIds[1] = wp_[4];
  pIds[2] = wp_[0];
  ASSERT_TRUE(T_NAV_bReLoadCurrentRoute(pIds, 2, 2));
  EXPECT_EQ(Route(), (std::vector<U16>{origin, wp_[4], wp_[0]}));
  // The target index refers to the array with its origin, so 2 is the third entry, wp_[0].
  EXPECT_EQ(U32Of("INIP"), 2u);
  EXPECT_EQ(U32Of("IDWP"), wp_[0]);
  U16 *pAgain = static_cast<U16 *>(H_MEMORY_pvMalloc(8 * sizeof(U16)));
  EXPECT_EQ(pAgain, pIds);
  H_MEMORY_vFree(pAgain);
  // A reload that would overrun the route is refused, its array freed too.
  pIds = static_cast<U16 *>(H_MEMORY_pvMalloc(8 * sizeof(U16)));
  EXPECT_FALSE(T_NAV_bReLoadCurrentRoute(pIds, 1, 50));
  pAgain = static_cast<U16 *>(H_MEMORY_pvMalloc(8 * sizeof(U16)));
  EXPECT_EQ(pAgain, pIds);
  H_MEMORY_vFree(pAgain);
}

TEST_F(CurrentRoute, AnAutopilotUpdateInReverseLandsTheTarget) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  ROUTE updated{};
  // The count doubles as the write index, which works because the route was zeroed above.
  for (int i : {0, 1, 2}) updated.anWaypoint[updated.nCount++] = wp_[i];
  ASSERT_TRUE(T_NAV_bUpdateCurrentRoute(&updated, 1, TRUE));
  EXPECT_EQ(AfterOrigin(), Points({2, 1, 0}));
  // Here n is the update's own count, without the origin: 3 - 1 = 2. In the order origin, 2, 1, 0
  // index 2 is position 1, the same waypoint that the index 1 means in the update.
  EXPECT_EQ(U32Of("INIP"), 2u) << "n - NewIndex";
  EXPECT_TRUE(navtask::s_bCurrentRouteHasChanged);
}

TEST_F(CurrentRoute, TheAutopilotsNextPointDropsTheReachedOne) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  SetU32("INIP", 2);
  T_NAV_vUnifiedNextRouteWaypoint(2);
  // Index 2 was position 1. It is taken out and the rest moves up, so the same index now stands
  // for position 2.
  EXPECT_EQ(AfterOrigin(), Points({0, 2, 3, 4}));
  EXPECT_EQ(U32Of("IDWP"), wp_[2]);
  // At the last point the route is travelled back from the boat, the reached end skipped.
  SetU32("INIP", 4);
  T_NAV_vUnifiedNextRouteWaypoint(2);
  EXPECT_TRUE(navtask::s_bCurrentRouteIsInReverse);
  // Position 1 is back although it had been dropped: the return takes the points of the saved
  // route, not those of the shortened current one.
  EXPECT_EQ(AfterOrigin(), Points({3, 2, 1, 0}));
}

TEST_F(CurrentRoute, TheLinkedUnitsSaveTakesItsPoints) {
  T_NAV_vTravelSelectedRoute(2, 0, FALSE);
  ROUTE saved = twr::s_Route[2];
  // The count stays at five, so the route is still recognised as the travelled one; only the point
  // at position 2 becomes wp_[0].
  saved.anWaypoint[2] = wp_[0];
  saved.u32DateTime = 4242;
  T_NAV_vUpdateCurrentRoute(&saved);
  EXPECT_EQ(AfterOrigin(), Points({0, 1, 0, 3, 4}));
  EXPECT_EQ(navtask::s_CurrentRoute.u32DateTime, 4242u);
  saved.nCount = 3;  // another count: not this route
  T_NAV_vUpdateCurrentRoute(&saved);
  EXPECT_EQ(AfterOrigin(), Points({0, 1, 0, 3, 4}));
}

TEST_F(CurrentRoute, ARouteIsActiveWhenItSharesAPoint) {
  PutRoute(4, {wp_[3]}, "ONE");
  PutRoute(5, {PutWaypoint(60, POINT{kBoat.x - 900, kBoat.y})}, "OTHER");
  // A saved route is not active by itself; here nothing has been started yet.
  EXPECT_FALSE(T_NAV_bIsRouteActive(4));
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[3]));
  EXPECT_TRUE(T_NAV_bIsRouteActive(4));
  EXPECT_FALSE(T_NAV_bIsRouteActive(5));
  // Route numbers that nothing was stored under answer false too.
  EXPECT_FALSE(T_NAV_bIsRouteActive(49));
  EXPECT_FALSE(T_NAV_bIsRouteActive(50));
}

}  // namespace
