// Ending, skipping and saving navigation, and arrival: the rule that decides
// between "Save Current Route" and the end at once, what an end clears and
// gives back, the cancel's clearing of a from-point travel, skips, saves
// (with other units' and temporary points, and without a slot), and the
// arrival's advance, its end at the last point and the autopilot's part.
#include <cstring>
#include <string>
#include <vector>

#include "korvel/t_korvel.h"
#include "nav/t_nav_twr.h"
#include "nav_go_support.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

namespace {

const POINT kBoat{200000, 300000};
int s_nCompleted = 0;
void vCompleted(void) { ++s_nCompleted; }

class EndNav : public NavGo {
 protected:
  // The base goes first, since the position, points and route are written into the state it
  // prepares. The counter lives outside the fixture and would otherwise carry over from an earlier
  // test or table row.
  void SetUp() override {
    NavGo::SetUp();
    Gps(kBoat);
    s_nCompleted = 0;
    // The points lie 400, 800 and 1200 from the boat in x and share one y, so each leg between
    // them has a course of exactly 90 degrees. The arrival tests rely on that.
    for (U32 i = 0; i < 3; ++i)
      wp_[i] = PutWaypoint(30 + i, POINT{kBoat.x + 400 * static_cast<S32>(i + 1), kBoat.y - 50});
    PutRoute(1, {wp_[0], wp_[1], wp_[2]}, "THREE");
  }
  // A failing ASSERT leaves only this helper, not the test that called it.
  void GoTo() { ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0])); }
  // The origin is put ahead of the three points, so INIP 1 leads to wp_[0] and INIP 3 to wp_[2].
  void Travel() { T_NAV_vTravelSelectedRoute(1, 0, FALSE); }
  U16 wp_[3]{};
};

// The question needs all of these at once: a route rather than a go-to, a caller that wants
// confirmation, and a readable state that is not the point of sale. In the other rows the
// navigation ends within the call and the completion runs there.
TEST_F(EndNav, ThePromptRule) {
  struct Case {
    const char *what;
    bool bRoute;   // a route of origin and three points, else a go-to
    S32 s32State;  // -1: no 'CCST'
    BOOLEAN bConfirm;
    bool bQuestion;
  };
  const Case cases[] = {
      {"route", true, STATE_NORMAL_RUN, TRUE, true},
      {"go-to", false, STATE_NORMAL_RUN, TRUE, false},
      {"no confirmation", true, STATE_NORMAL_RUN, FALSE, false},
      {"point of sale", true, STATE_POINT_OF_SALE, TRUE, false},
      {"no state", true, -1, TRUE, false},
      {"simulation", true, STATE_SIMULATION, TRUE, true},
  };
  for (const Case &c : cases) {
    SetUp();
    if (c.bRoute) {
      Travel();
    } else {
      GoTo();
    }
    // The state is changed only once the navigation runs, so a row tests how the end reads it and
    // not how the start does. Giving up ownership of CCST makes the item unreadable.
    if (c.s32State < 0) {
      H_DATABASE_vRelinquishOwnership(FCID("CCST"));
    } else {
      SetState(static_cast<SYSTEM_STATE>(c.s32State));
    }
    T_NAV_vStopNavigating(c.bConfirm, vCompleted);
    EXPECT_EQ(GO_nCount("question"), c.bQuestion ? 1 : 0) << c.what;
    EXPECT_EQ(U32Of("INIP"), c.bQuestion ? 1u : 0u) << c.what;
    EXPECT_EQ(s_nCompleted, c.bQuestion ? 0 : 1) << c.what;
    if (c.bQuestion) {
      const GO_CALL q = GO_tLast("question");
      EXPECT_EQ(q.p, &NAV_Save_Current_Route);
      EXPECT_EQ(q.list[0], reinterpret_cast<const void *>(&T_NAV_vSaveRouteAndEndNavigation));
      EXPECT_EQ(q.list[1], reinterpret_cast<const void *>(&T_NAV_vEndNavigationOnly));
      // No answers: the completion runs when the navigation has ended.
      T_NAV_vEndNavigationOnly();
      EXPECT_EQ(U32Of("INIP"), 0u) << c.what;
      EXPECT_EQ(s_nCompleted, 1) << c.what;
      EXPECT_TRUE(Accepted());
    }
  }
}

TEST_F(EndNav, AnEndClearsTheRouteAndGivesTheTrackItemsBack) {
  Travel();
  // A real route index is planted so that the -1 expected below has to be written by the end.
  SetU32("CCRT", 1);
  // With no completion stored, the direct call of the end has nothing to run afterwards. The
  // recorded calls are dropped next, because the start of the travel may have changed hot items
  // too and the counts below must belong to the end alone.
  navtask::s_pEndNavigationComplete = nullptr;
  GO_vClearCalls();
  T_NAV_vEndNavigationNow();
  EXPECT_EQ(U32Of("INIP"), 0u);
  EXPECT_EQ(S32Of("CCRT"), -1);
  EXPECT_FALSE(U32Of("CCNC"));
  EXPECT_TRUE(Route().empty());
  EXPECT_EQ(navtask::s_CurrentRoute.bRtNotShared, 1u);
  EXPECT_EQ(GO_tLast("questions removed").p, &NAV_Save_Current_Route);
  // Items are told apart by the address of their text table, so the counts do not depend on any
  // wording or language.
  int nCancel = 0, nSkip = 0, nSave = 0, nReverse = 0, nTrack = 0;
  for (const GO_CALL &c : GO_vecCalls("hot remove")) {
    nCancel += c.p == &NAV_Cancel_Navigation;
    nSkip += c.p == &NAV_Skip_Next_Waypoint;
    nSave += c.p == &NAV_Save_Current_Route;
    nReverse += c.p == &NAV_Reverse;
  }
  for (const GO_CALL &c : GO_vecCalls("hot")) nTrack += c.p == &NAV_Save_Current_Track;
  EXPECT_EQ(nCancel, 1);
  EXPECT_EQ(nSkip, 16);
  EXPECT_EQ(nSave, 16);
  EXPECT_EQ(nReverse, 16);
  EXPECT_EQ(nTrack, 16) << "recording is on";
  EXPECT_EQ(T_NAV_pGetWaypoint(wp_[0])->u8Status, WAYPOINT_STATUS_WAYPOINT) << "saved points stay";
}

TEST_F(EndNav, TemporaryPointsAreDeletedAndWhatPointedAtThemForgets) {
  Cursor(POINT{kBoat.x + 10, kBoat.y + 10});
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
  const U16 target = static_cast<U16>(U32Of("IDWP"));
  const U16 origin = Route()[0];
  // ICWP already names the target, because the go-to made it the cursor waypoint. ITWP and IGWP
  // are aimed at the two temporary points by hand, so all three items would name freed slots if
  // the end did not reset them.
  SetU32("ITWP", target);
  SetU32("IGWP", origin);
  T_NAV_vEndNavigationNow();
  EXPECT_EQ(T_NAV_pGetWaypoint(target)->u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(T_NAV_pGetWaypoint(origin)->u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(U32Of("ICWP"), NAV_NO_ITEM);
  EXPECT_EQ(U32Of("ITWP"), NAV_NO_ITEM);
  EXPECT_EQ(U32Of("IGWP"), NAV_NO_ITEM);
}

TEST_F(EndNav, AnEndWithoutNavigationStillZeroesTheRoute) {
  // The leftovers are planted without starting anything, so INIP stays 0 and the end has to clean
  // the route without relying on it.
  navtask::s_CurrentRoute.nCount = 2;
  SetS32("CCRT", 4);
  SetBool("CCNC", true);
  T_NAV_vEndNavigationNow();
  EXPECT_TRUE(Route().empty());
  EXPECT_EQ(S32Of("CCRT"), -1);
  EXPECT_FALSE(U32Of("CCNC"));
  EXPECT_EQ(GO_nCount("hot remove"), 16) << "only \"Reverse\": no navigation items without a navigation";
}

TEST_F(EndNav, CancelClearsAFromPointTravelEvenWhileTheQuestionWaits) {
  // The cursor sits on wp_[1], which is index 1 of the route in slot 1; that index is what
  // s_s32MiddleWPIndex must hold once the travel from the point has begun.
  Cursor(T_NAV_pGetWaypoint(wp_[1])->pt, wp_[1]);
  SetS32("IRT0", 1);
  T_NAV_vTravelCursoredRouteFromPoint(0, TRUE);
  ASSERT_EQ(navtask::s_s32MiddleWPIndex, 1);
  // Although called an index, the value is used as a waypoint id further down. It is read now
  // because the cancel sets it to -1.
  const S16 start = navtask::s_s16RouteStartWPIndex;
  ASSERT_GE(start, 0);
  T_NAV_vCancelNavigation();
  // The question is still unanswered here, so the clearing checked below comes from the cancel
  // itself and not from the end that may follow.
  EXPECT_EQ(GO_nCount("question"), 1);
  EXPECT_EQ(navtask::s_s32MiddleWPIndex, -1);
  EXPECT_FALSE(navtask::s_bInitialTravelBackwards);
  EXPECT_EQ(navtask::s_s16RouteStartWPIndex, -1);
  EXPECT_EQ(T_NAV_pGetWaypoint(static_cast<U16>(start))->u8Status, WAYPOINT_STATUS_FREE) << "the start point goes";
  EXPECT_EQ(GO_nCount("link stop"), 1);
  EXPECT_TRUE(Accepted());
}

TEST_F(EndNav, CancelOfAGoToEndsAtOnce) {
  GoTo();
  T_NAV_vCancelNavigation();
  EXPECT_EQ(GO_nCount("question"), 0);
  EXPECT_EQ(U32Of("INIP"), 0u);
}

TEST_F(EndNav, AnEndDuringAManOverboardKeepsTheRouteItems) {
  GoTo();
  // Storing a waypoint id here is enough for the end to see a man overboard in progress; no such
  // navigation is started.
  navtask::s_u16MOBWaypoint = wp_[2];
  GO_vClearCalls();
  T_NAV_vEndNavigationNow();
  for (const GO_CALL &c : GO_vecCalls("hot remove")) {
    EXPECT_NE(c.p, &NAV_Skip_Next_Waypoint);
    EXPECT_NE(c.p, &NAV_Save_Current_Route);
  }
}

TEST_F(EndNav, SkipsMoveOnOrEnd) {
  Cursor(POINT{kBoat.x + 10, kBoat.y + 10});
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
  const U16 temporary = static_cast<U16>(U32Of("IDWP"));
  // The route is now origin, temporary point, wp_[0], wp_[1], with INIP 1 on the temporary point.
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[0]));
  ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(wp_[1]));
  T_NAV_vSkipNextWaypoint();
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(GO_nCount("link skip"), 1);
  // INIP stays 1 while the target becomes wp_[0]: the skipped point leaves the route and the rest
  // move up, unlike an arrival, which raises INIP. Three points remain, so index 2 below is the
  // last.
  EXPECT_EQ(U32Of("INIP"), 1u);
  EXPECT_EQ(U32Of("IDWP"), wp_[0]);
  EXPECT_EQ(T_NAV_pGetWaypoint(temporary)->u8Status, WAYPOINT_STATUS_FREE) << "a skipped temporary point goes";
  EXPECT_EQ(U32Of("ICWP"), NAV_NO_ITEM) << "it was the cursor waypoint";
  EXPECT_TRUE(navtask::s_bRecalculate);
  // The last point: the end, with the question for a route of three points.
  SetU32("INIP", 2);
  T_NAV_vSkipCurrentRouteWaypoint();
  EXPECT_EQ(GO_nCount("question"), 1);
  // Without navigation only the refused click.
  SetUp();
  T_NAV_vSkipNextWaypoint();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(GO_nCount("link skip"), 0);
}

TEST_F(EndNav, SavingStoresOwnCopiesAndMakesTemporaryPointsSaved) {
  // The first index of the table is the unit, 0 being this one, so this is slot 2 of another unit.
  WAYPOINT &peer = twr::s_Waypoint[1][2];
  peer = WAYPOINT{};
  peer.u8Status = WAYPOINT_STATUS_WAYPOINT;
  peer.pt = POINT{kBoat.x - 600, kBoat.y};
  std::memcpy(peer.sName, "PEER", 4);
  // The limit is one past the highest used slot: slot 2 needs 3.
  twr::s_nMaxUsedWaypointIndex[1] = 3;
  Cursor(POINT{kBoat.x + 10, kBoat.y + 10});
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
  const U16 temporary = static_cast<U16>(U32Of("IDWP"));
  // The route's own point of another unit (a copy made outside the append).
  navtask::s_CurrentRoute.anWaypoint[navtask::s_CurrentRoute.nCount++] = U_NAV_TWR_u16WaypointId(1, 2);
  T_NAV_vSaveCurrentRoute();
  EXPECT_TRUE(Accepted());
  const U32 index = U32Of("CLRT");
  const ROUTE *pSaved = T_NAV_pGetRoute(static_cast<U16>(index));
  // The current route holds the origin, the temporary point and the other unit's point; without
  // the origin two are stored, the second as a local copy under a new id.
  ASSERT_EQ(pSaved->nCount, 2u) << "the origin is not saved";
  EXPECT_EQ(pSaved->anWaypoint[0], temporary);
  EXPECT_TRUE(T_NAV_TWR_bIsLocalWaypoint(pSaved->anWaypoint[1]));
  EXPECT_EQ(T_NAV_pGetWaypoint(temporary)->u8Status, WAYPOINT_STATUS_WAYPOINT);
  // The name is taken by length, so the comparison does not depend on a terminator.
  EXPECT_EQ(std::string(pSaved->sName, 5), "RT001");
  EXPECT_EQ(std::string(navtask::s_CurrentRoute.sName, 5), "RT001");
  EXPECT_EQ(GO_tLast("note").p, &NAV_Route_Saved);
  EXPECT_EQ(GO_tLast("note").s, "RT001");
  // The saved point is no longer deleted by the end.
  T_NAV_vEndNavigationNow();
  EXPECT_EQ(T_NAV_pGetWaypoint(temporary)->u8Status, WAYPOINT_STATUS_WAYPOINT);
}

TEST_F(EndNav, SavingWithoutARouteSlotIsRefused) {
  // Slot 1 already holds the fixture's route and is overwritten too, leaving no slot without
  // points.
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) PutRoute(i, {wp_[0]}, "FULL");
  GoTo();
  T_NAV_vSaveCurrentRoute();
  EXPECT_EQ(GO_tLast("error").p, &NAV_Out_Of_Route_Memory);
  EXPECT_TRUE(Refused());
  SetUp();
  T_NAV_vSaveCurrentRoute();
  EXPECT_TRUE(Accepted()) << "an empty route: nothing to save";
  EXPECT_EQ(GO_nCount("error"), 0);
}

TEST_F(EndNav, SavingAPointThatCannotBeCopiedStoresNoRoute) {
  Cursor(POINT{kBoat.x + 10, kBoat.y + 10});
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
  const U16 temporary = static_cast<U16>(U32Of("IDWP"));
  WAYPOINT &peer = twr::s_Waypoint[2][0];
  peer = WAYPOINT{};
  peer.u8Status = WAYPOINT_STATUS_WAYPOINT;
  peer.pt = POINT{kBoat.x - 600, kBoat.y};
  twr::s_nMaxUsedWaypointIndex[2] = 1;
  navtask::s_CurrentRoute.anWaypoint[navtask::s_CurrentRoute.nCount++] = U_NAV_TWR_u16WaypointId(2, 0);
  // Each free local slot is filled, so the other unit's point cannot be copied. Slots in use are
  // skipped, which keeps the temporary target and the origin intact.
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    if (twr::s_Waypoint[0][slot].u8Status == WAYPOINT_STATUS_FREE) PutWaypoint(slot, POINT{3, static_cast<S32>(slot)});
  }
  T_NAV_TWR_bDisableShareLockSeperator(TRUE);
  T_NAV_vSaveCurrentRoute();
  EXPECT_EQ(GO_tLast("error").p, &NAV_Out_Of_Waypoint_Memory);
  EXPECT_TRUE(Refused());
  // Slot 1 is left out because it holds the fixture's route. No other slot may keep a partly
  // stored one.
  for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
    if (i != 1) {
      EXPECT_EQ(T_NAV_pGetRoute(static_cast<U16>(i))->nCount, 0u) << i;
    }
  }
  EXPECT_EQ(T_NAV_pGetWaypoint(temporary)->u8Status, WAYPOINT_STATUS_WAYPOINT) << "made permanent before the refusal";
  // The switch is put back for later tests; EXPECT failures above do not return early, so this
  // line is still reached.
  T_NAV_TWR_bDisableShareLockSeperator(FALSE);
}

TEST_F(EndNav, YesSavesAndEnds) {
  Travel();
  SetBool("IPNE", true);
  T_NAV_vSaveRouteAndEndNavigation();
  EXPECT_EQ(GO_tLast("autopilot command").a, KR_CMD_CLR_ROUTE_CONFIRM);
  EXPECT_EQ(GO_tLast("autopilot command").b, 0x80000u);
  EXPECT_EQ(GO_tLast("note").p, &NAV_Route_Saved);
  EXPECT_EQ(U32Of("INIP"), 0u);
}

TEST_F(EndNav, TheAutopilotsTemporaryRouteIsDeletedAtTheEnd) {
  PutRoute(7, {wp_[0], wp_[1]}, "KR");
  Travel();
  T_NAV_vSaveChangedRouteAndEndNav(TRUE, vCompleted, 7, TRUE);
  EXPECT_EQ(GO_nCount("question"), 0) << "the route did not change";
  EXPECT_EQ(s_nCompleted, 1);
  // An nCount of 0 is how the table shows a slot without a route.
  EXPECT_EQ(T_NAV_pGetRoute(7)->nCount, 0u);
  EXPECT_EQ(navtask::s_s16UnifiedRouteSave, NAV_NO_ITEM);
}

// ---- Arrival ------------------------------------------------------------------------------------

TEST_F(EndNav, ArrivalAdvancesToTheNextPoint) {
  Travel();
  // The boat is 10 short of wp_[0] in x and 10 off in y, and the time differs from the fixture's.
  // An origin copied from the waypoint, or an old time stamp, would therefore show up below.
  Gps(POINT{kBoat.x + 390, kBoat.y - 40}, 1700000777);
  navtask::s_bRecalculate = TRUE;
  navtask::s_bStartedRouteInMiddle = TRUE;
  T_NAV_vOnArrival(vCompleted);
  EXPECT_EQ(U32Of("INIP"), 2u);
  EXPECT_EQ(U32Of("IOWP"), wp_[0]);
  EXPECT_EQ(U32Of("IDWP"), wp_[1]);
  EXPECT_EQ(navtask::s_ptOWT.x, kBoat.x + 390) << "the leg's origin is the boat";
  EXPECT_EQ(navtask::s_u32TimeOWT.load(), 1700000777u);
  // Measured from the boat, the course to wp_[1] would be more than a degree off (410 in x, 10 in
  // y), well outside the tolerance.
  EXPECT_NEAR(FloatOf("ITRK"), 90.0f, 0.01f) << "from the reached point to the next";
  // The completion also runs when the route merely moves on, not only when it ends.
  EXPECT_EQ(s_nCompleted, 1);
  EXPECT_FALSE(navtask::s_bRecalculate);
  EXPECT_FALSE(navtask::s_bStartedRouteInMiddle);
  EXPECT_FALSE(U32Of("IARO"));
  // Later writes are plain values: the items keep the types of the start.
  DB_ATTRIBUTES attributes{};
  H_DATABASE_bFetchU32(FCID("IDWP"), nullptr, nullptr, &attributes);
  EXPECT_EQ(attributes.DataType, D_WAYPOINT);
  H_DATABASE_bFetchU32(FCID("ITRK"), nullptr, nullptr, &attributes);
  EXPECT_EQ(attributes.DataType, D_HEADING);
}

TEST_F(EndNav, ArrivalAtTheLastPoint) {
  struct Case {
    const char *what;
    bool bRoute;
    bool bIPNO;
    int nQuestions;
    U32 u32Inip;
    int nCompleted;
  };
  const Case cases[] = {
      {"go-to: the end at once", false, false, 0, 0, 1},
      {"route: the question", true, false, 1, 3, 0},
      {"the autopilot ends its own", true, true, 0, 3, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    if (c.bRoute) {
      Travel();
      // INIP is moved straight to wp_[2]. A go-to needs no such step, since its first target is
      // also its last.
      SetU32("INIP", 3);
    } else {
      GoTo();
    }
    SetBool("IPNO", c.bIPNO);
    T_NAV_vOnArrival(vCompleted);
    EXPECT_EQ(GO_nCount("question"), c.nQuestions) << c.what;
    // While the question waits, or when IPNO leaves the end to the autopilot, INIP keeps its value
    // and the completion has not run.
    EXPECT_EQ(U32Of("INIP"), c.u32Inip) << c.what;
    EXPECT_EQ(s_nCompleted, c.nCompleted) << c.what;
    if (c.bRoute) {
      // This is the course from wp_[1] to wp_[2]. The first leg, from the boat to wp_[0], would be
      // about 7 degrees away from it (400 in x, 50 in y).
      EXPECT_NEAR(FloatOf("ITRK"), 90.0f, 0.01f) << c.what;
    }
  }
}

TEST_F(EndNav, ArrivalWithoutNavigationEndsAndCompletes) {
  // The completion must run even with nothing to end, so a caller that continues from it is not
  // left waiting.
  T_NAV_vOnArrival(vCompleted);
  EXPECT_EQ(s_nCompleted, 1);
  EXPECT_EQ(U32Of("INIP"), 0u);
}

}  // namespace
