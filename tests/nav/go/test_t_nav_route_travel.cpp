// Route travel sailed by the boat simulator, the tick driven once a second:
// a saved route of four waypoints 300 m apart travelled forwards, in reverse
// and from its third point, each arrival handed on by the arrival alarm five
// ticks after the boat came within the arrival radius.
#include <vector>

#include "nav_go_support.h"
#include "texts/text_tables.h"

namespace {

// Near the equator a Mercator metre is a metre.
const POINT kStart{100000, 100000};

class RouteTravel : public NavGo {
 protected:
  void SetUp() override {
    NavGo::SetUp();
    StartSimulator(kStart);
    SetFloat("SNAA", 30.0f);
    for (U32 i = 0; i < 4; ++i) wp_[i] = PutWaypoint(10 + i, POINT{kStart.x + 300 * static_cast<S32>(i + 1), kStart.y});
    PutRoute(3, {wp_[0], wp_[1], wp_[2], wp_[3]}, "LINE");
  }
  // Ticks until nothing changes any more or the limit; the targets ('IDWP')
  // in the order they were headed for.
  std::vector<U32> Sail(int nTicks) {
    std::vector<U32> targets;
    for (int i = 0; i < nTicks; ++i) {
      U32 k = 0, dwp = 0;
      H_DATABASE_bFetchU32(FCID("INIP"), &k, nullptr, nullptr);
      H_DATABASE_bFetchU32(FCID("IDWP"), &dwp, nullptr, nullptr);
      if (k != 0 && (targets.empty() || targets.back() != dwp)) targets.push_back(dwp);
      if (GO_nCount("question") > 0) break;
      Tick();
    }
    return targets;
  }
  U16 wp_[4]{};
};

TEST_F(RouteTravel, ForwardsVisitsEveryPointAndAsksToSaveAtTheLast) {
  T_NAV_vTravelSelectedRoute(3, 0, FALSE);
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(S32Of("CCRT"), 3);
  ASSERT_EQ(Route().size(), 5u) << "the origin and the four points";
  EXPECT_EQ(Route()[1], wp_[0]);
  std::vector<U32> inip;
  for (int i = 0; i < 1200 && GO_nCount("question") == 0; ++i) {
    const U32 k = U32Of("INIP");
    if (inip.empty() || inip.back() != k) inip.push_back(k);
    Tick();
  }
  EXPECT_EQ(inip, (std::vector<U32>{1, 2, 3, 4}));
  const GO_CALL q = GO_tLast("question");
  EXPECT_EQ(q.p, &NAV_Save_Current_Route);
  EXPECT_EQ(U32Of("INIP"), 4u) << "navigation goes on while the question waits";
  EXPECT_EQ(GO_tLast("link travel").a, 3u);
}

TEST_F(RouteTravel, InReverseVisitsTheLastPointFirst) {
  T_NAV_vTravelSelectedRoute(3, 0, TRUE);
  const std::vector<U32> targets = Sail(1600);
  EXPECT_EQ(targets, (std::vector<U32>{wp_[3], wp_[2], wp_[1], wp_[0]}));
  EXPECT_EQ(GO_tLast("question").p, &NAV_Save_Current_Route);
  EXPECT_TRUE(navtask::s_bCurrentRouteIsInReverse);
}

TEST_F(RouteTravel, FromPointThreeHeadsStraightForItFromTheOrigin) {
  Cursor(POINT{kStart.x + 900, kStart.y}, wp_[2]);
  SetS32("IRT0", 3);
  T_NAV_vTravelCursoredRouteFromPoint(0, FALSE);
  EXPECT_EQ(Route().size(), 5u) << "the whole route is loaded";
  EXPECT_EQ(U32Of("INIP"), 3u);
  EXPECT_EQ(U32Of("IDWP"), wp_[2]);
  EXPECT_TRUE(navtask::s_bRecalculate) << "the active leg starts at the boat";
  EXPECT_TRUE(navtask::s_bStartedRouteInMiddle);
  EXPECT_NEAR(FloatOf("ITRK"), 90.0f, 0.5f);
  const std::vector<U32> targets = Sail(1200);
  EXPECT_EQ(targets, (std::vector<U32>{wp_[2], wp_[3]}));
  EXPECT_FALSE(navtask::s_bStartedRouteInMiddle) << "cleared at the first arrival";
}

TEST_F(RouteTravel, AGoToEndsAtArrivalAndTheAlarmCanBeRaisedAgain) {
  Cursor(POINT{kStart.x, kStart.y + 200});
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
  ASSERT_EQ(U32Of("INIP"), 1u);
  for (int i = 0; i < 300 && U32Of("INIP") != 0; ++i) Tick();
  EXPECT_EQ(U32Of("INIP"), 0u) << "a go-to ends at once on arrival";
  EXPECT_EQ(GO_nCount("question"), 0);
  // A second navigation arrives as well: the first arrival's completion re-armed the alarm.
  Cursor(POINT{kStart.x + 200, kStart.y + 200});
  T_NAV_vHandleGoTo_Waypoint(NAV_NO_ITEM, TRUE);
  ASSERT_EQ(U32Of("INIP"), 1u);
  for (int i = 0; i < 300 && U32Of("INIP") != 0; ++i) Tick();
  EXPECT_EQ(U32Of("INIP"), 0u);
}

}  // namespace
