// Man overboard: the mark at the boat (or at (0, 0) without a position),
// its name with the local time, the end of a travelled route first, the
// target and grid, the autopilot stopped, a linked unit's man overboard,
// cancel and stop, the long go-to key while one runs, and a full table.
#include <cstring>
#include <string>

#include "nav/t_nav_twr.h"
#include "nav_go_support.h"
#include "t_nav_twr_private.h"
#include "texts/text_tables.h"

namespace {

// The two axes differ on purpose: the published MOBX is checked as a latitude between 2 and 3,
// which follows y, and MOBY as a longitude above 1, which follows x. With equal values a swap of
// the two would pass unnoticed.
const POINT kBoat{200000, 300000};
// 2026-06-15 12:00:00 UTC.
constexpr U32 kNoon = 1781524800;

// Each test begins with a fix at kBoat and the clock at kNoon. Table tests call SetUp again for
// every case, so that a mark or clock setting from one case does not reach the next.
class ManOverboard : public NavGo {
 protected:
  void SetUp() override {
    NavGo::SetUp();
    Gps(kBoat, kNoon);
  }
  // Looks the mark up by the module's current id at the time of the call, so use it only after a
  // start. A test that looks at the mark after a cancel keeps the id itself.
  const WAYPOINT *Mark() { return T_NAV_pGetWaypoint(navtask::s_u16MOBWaypoint); }
  // The name is a fixed-size array that may fill up without a terminating zero, so the length is
  // bounded by the array's size.
  std::string MarkName() { return std::string(Mark()->sName, strnlen(Mark()->sName, sizeof Mark()->sName)); }
};

TEST_F(ManOverboard, TheMarkIsTheTargetAndNavigatedTo) {
  T_NAV_vStartMOB();
  ASSERT_TRUE(T_NAV_bIsMOBInProgress());
  const U16 id = navtask::s_u16MOBWaypoint;
  EXPECT_EQ(Mark()->u8Status, WAYPOINT_STATUS_MOB);
  EXPECT_EQ(Mark()->u8Icon, MOB_ICON);
  EXPECT_EQ(Mark()->pt.x, kBoat.x);
  EXPECT_EQ(Mark()->pt.y, kBoat.y);
  // Origin and target are the same waypoint: the route is two points long with no leg between
  // them, in line with the track of 0 checked below.
  EXPECT_EQ(Route(), (std::vector<U16>{id, id}));
  EXPECT_EQ(U32Of("INIP"), 1u);
  EXPECT_EQ(U32Of("IDWP"), id);
  EXPECT_EQ(U32Of("ITWP"), id);
  EXPECT_EQ(FloatOf("ITRK"), 0.0f);
  EXPECT_EQ(U32Of("CLWC"), id) << "published as the last created waypoint";
  EXPECT_GT(FloatOf("MOBX"), 2.0f) << "the latitude";
  EXPECT_LT(FloatOf("MOBX"), 3.0f);
  EXPECT_GT(FloatOf("MOBY"), 1.0f) << "the longitude";
  EXPECT_EQ(GO_tLast("link MOB").a, id);
  EXPECT_EQ(GO_tLast("background").a, 28u);
  EXPECT_EQ(GO_tLast("note").p, &NAV_MOB_Started);
  EXPECT_TRUE(Accepted()) << "the target step's click";
  const GO_CALL cancel = GO_tLast("hot");
  EXPECT_EQ(cancel.p, &NAV_Cancel_MOB_Navigation);
  EXPECT_EQ(cancel.b, TRUE);
  // The items of an ordinary navigation must not be offered next to the man overboard's own
  // cancel.
  for (const GO_CALL &c : GO_vecCalls("hot")) {
    EXPECT_NE(c.p, &NAV_Cancel_Navigation);
    EXPECT_NE(c.p, &NAV_Reset_XTE);
    EXPECT_NE(c.p, &NAV_Skip_Next_Waypoint);
  }
}

TEST_F(ManOverboard, TheNameCarriesTheLocalTime) {
  struct Case {
    const char *what;
    bool bTime;
    S32 s32Zone;  // minutes
    bool bDst;
    const char *name;
  };
  // The name is MOB with month, day, hour and minute. Worked from 12:00 UTC: -300 minutes gives
  // 07:00 and daylight saving adds an hour, hence 0800; +60 minutes gives 1300.
  const Case cases[] = {
      {"UTC", true, 0, false, "MOB06151200"},
      {"-300 with daylight saving", true, -300, true, "MOB06150800"},
      {"+60 without", true, 60, false, "MOB06151300"},
      {"no clock", false, 0, false, "MOB"},
  };
  for (const Case &c : cases) {
    SetUp();
    // Giving up the time item leaves the start without a clock, and the name is then the bare
    // prefix.
    if (!c.bTime) H_DATABASE_vRelinquishOwnership(FCID("IDTM"));
    SetS32("SLTZ", c.s32Zone);
    SetBool("SDST", c.bDst);
    T_NAV_vStartMOB();
    EXPECT_EQ(MarkName(), c.name) << c.what;
  }
}

TEST_F(ManOverboard, WithoutAPositionTheMarkLiesAtZero) {
  // Starts from a fresh database, without the position and clock that SetUp published; the run
  // state has to be set again after it.
  H_DATABASE_vInit();
  SetState(STATE_NORMAL_RUN);
  T_NAV_vStartMOB();
  ASSERT_TRUE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(Mark()->pt.x, 0);
  EXPECT_EQ(Mark()->pt.y, 0);
  EXPECT_EQ(MarkName(), "MOB");
  EXPECT_EQ(U32Of("INIP"), 1u);
}

TEST_F(ManOverboard, ATravelledRouteEndsFirstWithoutAQuestion) {
  const U16 a = PutWaypoint(1, POINT{kBoat.x + 300, kBoat.y});
  const U16 b = PutWaypoint(2, POINT{kBoat.x + 600, kBoat.y});
  PutRoute(0, {a, b}, "R");
  T_NAV_vTravelSelectedRoute(0, 0, FALSE);
  const U16 start = Route()[0];
  ASSERT_EQ(T_NAV_pGetWaypoint(start)->u8Status, WAYPOINT_STATUS_TEMPORARY);
  SetBool("IPNE", true);
  // Drops the calls recorded while the route was started, so the counts below belong to the man
  // overboard alone.
  GO_vClearCalls();
  T_NAV_vStartMOB();
  EXPECT_EQ(GO_nCount("question"), 0);
  EXPECT_EQ(GO_nCount("edit closed"), 1);
  EXPECT_EQ(GO_nCount("autopilot stop"), 1);
  EXPECT_EQ(S32Of("CCRT"), -1);
  // The start point went before the mark took a slot: the mark may reuse it.
  EXPECT_TRUE(T_NAV_pGetWaypoint(start)->u8Status == WAYPOINT_STATUS_FREE || navtask::s_u16MOBWaypoint == start);
  // The travelled route had three points, its start, a and b; two are left, the mark as origin and
  // as target.
  EXPECT_EQ(Route().size(), 2u);
}

TEST_F(ManOverboard, AGridGoesWithoutAClick) {
  SetU32("IGWP", PutWaypoint(4, POINT{1, 1}));
  T_NAV_vStartMOB();
  EXPECT_EQ(U32Of("IGWP"), NAV_NO_ITEM);
  // A start without a grid is accepted with a click; one that has to take a grid away stays
  // silent.
  EXPECT_FALSE(Accepted());
  int nRemoved = 0;
  for (const GO_CALL &c : GO_vecCalls("hot remove")) nRemoved += c.p == &NAV_Remove_Grid;
  EXPECT_EQ(nRemoved, 16);
}

TEST_F(ManOverboard, CancelEndsButTheMarkStays) {
  T_NAV_vStartMOB();
  // Kept before the cancel, because the waypoint is looked up by this id once navigation has
  // ended.
  const U16 id = navtask::s_u16MOBWaypoint;
  T_NAV_vCancelMOB();
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(U32Of("INIP"), 0u);
  EXPECT_EQ(U32Of("ITWP"), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, WAYPOINT_STATUS_MOB);
  EXPECT_TRUE(Route().empty());
  EXPECT_EQ(GO_nCount("link MOB cancel"), 1);
  EXPECT_TRUE(Accepted());
  int nCancel = 0;
  for (const GO_CALL &c : GO_vecCalls("hot remove")) nCancel += c.p == &NAV_Cancel_MOB_Navigation;
  EXPECT_EQ(nCancel, 1);
}

TEST_F(ManOverboard, WhileOneRunsTheLongGoToAndTheGoToDoNothing) {
  T_NAV_vStartMOB();
  const U16 id = navtask::s_u16MOBWaypoint;
  // The same count after the long key shows that no second mark was created.
  const S32 nWaypoints = T_NAV_TWR_nGetWaypointCount();
  T_NAV_vServeSemaphore(SEMA_KEYBOARD_LONG_GOTO);
  EXPECT_EQ(navtask::s_u16MOBWaypoint, id);
  EXPECT_EQ(T_NAV_TWR_nGetWaypointCount(), nWaypoints);
  T_NAV_vHandleGoTo();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(GO_tLast("note").p, &NAV_MOB_In_Progress);
  T_NAV_vSelectPointToGoTo();
  EXPECT_EQ(GO_nCount("point list"), 0);
}

TEST_F(ManOverboard, ALinkedUnitsManOverboardCountsFromItsMark) {
  const U16 mark = PutWaypoint(9, POINT{kBoat.x - 200, kBoat.y}, "MOB", WAYPOINT_STATUS_MOB);
  // The mark is two minutes older than the clock, so the elapsed time has to count from kNoon -
  // 120 and not from the moment the message is handled.
  twr::s_Waypoint[0][9].u32DateTime = kNoon - 120;
  T_NAV_vInitiateMOB(mark);
  EXPECT_EQ(navtask::s_u16MOBWaypoint, mark);
  EXPECT_EQ(U32Of("IDWP"), mark);
  EXPECT_EQ(navtask::s_u32TimeOWT.load(), kNoon - 120);
  EXPECT_EQ(navtask::s_u32NavStartTime, kNoon - 120);
  EXPECT_EQ(GO_nCount("link MOB"), 0) << "nothing goes back to the linked unit";
  T_NAV_vStopMOB();
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(U32Of("INIP"), 0u);
  EXPECT_EQ(U32Of("ITWP"), NAV_NO_ITEM);
}

TEST_F(ManOverboard, AFullTableIsSaidAndNothingNavigatesToNoWaypoint) {
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
    WAYPOINT &w = twr::s_Waypoint[0][slot];
    w = WAYPOINT{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.pt = POINT{static_cast<S32>(slot), 5};
  }
  // The slots were written directly, so the table's end of use is raised by hand; it is one past
  // the highest slot in use.
  twr::s_nMaxUsedWaypointIndex[0] = NAV_WAYPOINT_SLOTS;
  T_NAV_vStartMOB();
  EXPECT_FALSE(T_NAV_bIsMOBInProgress());
  EXPECT_EQ(GO_tLast("error").p, &NAV_Out_Of_Waypoint_Memory);
  EXPECT_TRUE(Refused());
  EXPECT_EQ(U32Of("INIP"), 0u);
  EXPECT_GT(FloatOf("MOBX"), 2.0f) << "the mark's position is still published";
}

}  // namespace
