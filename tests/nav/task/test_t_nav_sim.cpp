// The boat simulator: the items of its start at the default and the given
// positions, the square course sailed with a time step of one second, the
// rudder and its disturbance, the date line, a navigation and its end, and
// "Set Simulation Position".
#include <cmath>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "database/u_convert.h"
#include "nav_task_support.h"
#include "texts/text_tables.h"

namespace {

constexpr U32 kStartTime = 1213461000;  // 2008-06-14 16:30:00 UTC

// Puts the unit into the simulation state and drives navtask::bSimulationStep directly. Time is an
// argument of each step, so the tests sail for simulated hours without waiting, then compare the
// stored items with the boat descriptor.
class NavSim : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    SetState(STATE_SIMULATION);
  }
  // One step of one second at a monotonic time outside the disturbance window.
  POINT Step(POINT b, U32 u32NowMs = 10000) {
    // The step takes the present clock from its caller, so it is read from 'IDTM' before each one;
    // successive steps therefore count on from each other.
    U32 first = 0;
    H_DATABASE_bFetchU32(FCID("IDTM"), &first, nullptr, nullptr);
    // The position is advanced in place. The default time of 10000 ms is 10 s into a period of 20
    // s, past the four seconds in which the rudder is disturbed.
    EXPECT_TRUE(navtask::bSimulationStep(&b, 1.0, u32NowMs, first));
    return b;
  }
  // x is the longitude and y the latitude, the reverse of the order in which the settings are
  // usually written here.
  static POINT Boat() { return {S32Of("ILON"), S32Of("ILAT")}; }
  static DATA_TYPE TypeOf(const char *id) {
    DB_ATTRIBUTES a{};
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, &a);
    return a.DataType;
  }
};

TEST_F(NavSim, StartWritesAFullSetOfGpsItems) {
  SetS32("SNLT", 6532084);
  SetS32("SNLN", -117220);
  // A simulation that has run for an hour starts again: its variation is
  // that of its own clock, and the clock goes back to its start.
  SetU32("IDTM", kStartTime + 3600);
  T_NAV_vInitSimulation();
  EXPECT_EQ(U32Of("IPFI"), 2u);
  const U32 sats[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                       0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};
  for (int i = 0; i < 9; ++i) {
    // Builds "ISA1" for i = 0 up to "ISA9" for i = 8; the closing zero makes it a string for the
    // readers and the failure text.
    const char id[5] = {'I', 'S', 'A', static_cast<char>('1' + i), 0};
    EXPECT_EQ(U32Of(id), sats[i]) << id;
    EXPECT_EQ(TypeOf(id), D_SAT_DATA);
  }
  EXPECT_EQ(U32Of("IGSM"), 3u);
  EXPECT_EQ(FloatOf("IHDP"), 1.0f);
  EXPECT_EQ(FloatOf("IEPE"), 5.3f);
  EXPECT_EQ(FloatOf("IALT"), 330.0f);
  EXPECT_EQ(U32Of("CGPS"), 6u);
  EXPECT_EQ(S32Of("ILAT"), 6532084);
  EXPECT_EQ(S32Of("ILON"), -117220);
  // The cursor items start on the boat, in both the integer and the degree form.
  EXPECT_EQ(S32Of("ICLT"), 6532084);
  EXPECT_EQ(S32Of("ICLN"), -117220);
  EXPECT_NEAR(FloatOf("ILTD"), 50.68093, 0.00001);
  EXPECT_NEAR(FloatOf("ILND"), -1.05296, 0.00001);
  EXPECT_EQ(FloatOf("ICTD"), FloatOf("ILTD"));
  EXPECT_EQ(FloatOf("ICND"), FloatOf("ILND"));
  EXPECT_EQ(FloatOf("IHDG"), 0.0f);
  EXPECT_EQ(FloatOf("ISOG"), 0.0f);
  // The 2008 clock lies before the magnetic model: its 2015.0 field is used.
  EXPECT_NEAR(FloatOf("IMGV"), -1.11, 0.02);
  EXPECT_EQ(U32Of("IDTM"), kStartTime);
  for (const char *id : {"ILAT", "ICLT"}) EXPECT_EQ(TypeOf(id), D_POSITION_LAT_MM);
  EXPECT_EQ(TypeOf("ILON"), D_POSITION_LON_MM);
  EXPECT_EQ(TypeOf("IDTM"), D_DATETIME);
  EXPECT_EQ(TypeOf("IHDG"), D_HEADING);
  EXPECT_EQ(TypeOf("ISOG"), D_SPEED);
  EXPECT_EQ(TypeOf("ILTD"), D_POSITION_LAT);
}

// The default start of each model class, and the fixed start without one.
TEST_F(NavSim, DefaultStartsByModelAndWithoutSettings) {
  struct Case {
    U32 model;  // 'SMDL'; 0 = no settings at all
    S32 lat, lon;
    double latDeg, lonDeg, variation;
  };
  // The last row's variation of 1000 is no angle but a mark: the check below is skipped for values
  // of 360 and more.
  const Case cases[] = {
      {291, 6532084, -117220, 50.68093, -1.05296, -1.11},
      {290, 2944465, -8930670, 25.70792, -80.22242, -6.38},
      {0, 4048494, -9346567, 34.325, -83.9583333, 1000},
  };
  for (const Case &c : cases) {
    // Emptied for each row, or the start position of the model before would be kept as a restored
    // setting. The conversion utility and the state are set up again after it.
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    SetState(STATE_SIMULATION);
    // Without the defaults there is no 'SNLT' or 'SNLN' to read, so the simulator has to fall back
    // on its fixed start.
    if (c.model != 0) {
      SetU32("SMDL", c.model);
      T_NAV_vSetDefaultSettings(FALSE);
      EXPECT_EQ(S32Of("SNLT"), c.lat) << c.model;
      EXPECT_EQ(S32Of("SNLN"), c.lon) << c.model;
    }
    T_NAV_vInitSimulation();
    EXPECT_EQ(S32Of("ILAT"), c.lat) << c.model;
    EXPECT_EQ(S32Of("ILON"), c.lon) << c.model;
    // Latitude is not proportional to y: the first row has about 128900 units to a degree, the
    // second about 114500. Longitude keeps about 111324 in all rows.
    EXPECT_NEAR(FloatOf("ILTD"), c.latDeg, 0.00001) << c.model;
    EXPECT_NEAR(FloatOf("ILND"), c.lonDeg, 0.00001) << c.model;
    if (c.variation < 360) {
      EXPECT_NEAR(FloatOf("IMGV"), c.variation, 0.02) << c.model;
    }
  }
}

TEST_F(NavSim, SailsTheSquareAnticlockwiseWithOneSecondSteps) {
  SetS32("SNLT", 6532084);
  SetS32("SNLN", -117220);
  T_NAV_vInitSimulation();
  const POINT start{-117220, 6532084};
  // Listed in the order of the simulator's own aim points, so that its index can be used here:
  // north of the start, north-west, west, then the start itself.
  const POINT corners[4] = {
      {start.x, start.y + 1000}, {start.x - 1000, start.y + 1000}, {start.x - 1000, start.y}, start};
  POINT b = start;
  double heading = navtask::s_BoatDescriptor.fHeadingDegrees;
  U32 index = navtask::s_u32IndexInAimpointList, reached = 0;
  std::vector<U32> order;
  // The limit of 6000 steps ends the loop for a boat that never arrives; the size check after it
  // then fails. Five corners are one lap and the first corner again.
  for (U32 step = 1; step <= 6000 && reached < 5; ++step) {
    const POINT before = b;
    b = Step(b);
    EXPECT_EQ(U32Of("IDTM"), kStartTime + step);
    EXPECT_EQ(Boat().x, b.x);
    EXPECT_EQ(Boat().y, b.y);
    const double now = navtask::s_BoatDescriptor.fHeadingDegrees;
    double turn = std::fabs(now - heading);
    // Takes the short way round across north: from 355 to 5 degrees the plain difference is 350,
    // the turn 10.
    if (turn > 180) turn = 360 - turn;
    ASSERT_LE(turn, 10.0 + 1e-4) << "step " << step;
    heading = now;
    EXPECT_NEAR(FloatOf("IHDG"), now, 1e-4);
    // Inside the square with room for the turns.
    EXPECT_GE(b.x, start.x - 1200);
    EXPECT_LE(b.x, start.x + 200);
    EXPECT_GE(b.y, start.y - 200);
    EXPECT_LE(b.y, start.y + 1200);
    // The index moves on in the step that finds the boat at its corner. The old index therefore
    // still names that corner, and the position before the step is the one to measure from.
    if (navtask::s_u32IndexInAimpointList != index) {
      // The corner just reached lies within 15 m of where the boat stood.
      EXPECT_LT(navtask::dDistance(before, corners[index]), 15.0) << "step " << step;
      index = navtask::s_u32IndexInAimpointList;
      order.push_back(index);
      ++reached;
    }
  }
  ASSERT_EQ(order.size(), 5u) << "the boat reached every corner";
  // The index starts at 0, so the first entry is 1; the step from 3 to 0 shows that the course
  // closes and repeats.
  EXPECT_EQ(order, (std::vector<U32>{1, 2, 3, 0, 1}));
  EXPECT_LE(FloatOf("ISOG"), 2.5f);
}

TEST_F(NavSim, RudderIsZeroStandingStillAndTurnsAtMostTenDegrees) {
  T_NAV_vInitSimulation();
  const POINT start = Boat();
  POINT b = Step(start);
  EXPECT_EQ(b.x, start.x);
  EXPECT_EQ(b.y, start.y);
  EXPECT_EQ(navtask::s_BoatDescriptor.fRudderAngle, 0.0f);
  EXPECT_EQ(navtask::s_BoatDescriptor.fHeadingDegrees, 90.0);
  // The speed has already gone from 0 to 0.1 in this step, although the position has not changed
  // yet.
  EXPECT_NEAR(FloatOf("ISOG"), 0.1f, 1e-6);
  // At full speed, aimed behind: the rudder is limited to 20, the turn to 10.
  navtask::s_BoatDescriptor.fSpeedMetresPerSecond = 2.5f;
  // The first aim lies due north, so heading south puts it straight behind. Either side is then a
  // valid way round, which is why the checks below take absolute values.
  navtask::s_BoatDescriptor.fHeadingDegrees = 180.0;
  b = Step(b);
  EXPECT_EQ(std::fabs(navtask::s_BoatDescriptor.fRudderAngle), 20.0f);
  EXPECT_NEAR(std::fabs(navtask::s_BoatDescriptor.fHeadingDegrees - 180.0), 10.0, 1e-4);
}

TEST_F(NavSim, DisturbanceOnlyWhileNavigatingInTheFirstFourSecondsOfTwenty) {
  T_NAV_vInitSimulation();
  POINT b = Boat();
  const U16 wp = PutWaypoint(5, {b.x, b.y + 5000});
  // 21000 ms is 1 s into its period of 20 s, inside the window, so only the lack of a navigation
  // keeps the rudder undisturbed.
  b = Step(b, 21000);
  EXPECT_EQ(navtask::s_u32RudderIndex, 0u) << "no navigation";
  Navigate({wp, wp}, 1, 0.0f);
  b = Step(b, 25000);
  EXPECT_EQ(navtask::s_u32RudderIndex, 0u) << "5 s into the 20";
  // 43999 less two periods of 20000 leaves 3999, the last millisecond of the window.
  b = Step(b, 43999);
  EXPECT_EQ(navtask::s_u32RudderIndex, 1u) << "3.999 s into the 20";
  // A standing start on the square gives 0.1 after one step; under navigation the boat is at full
  // speed after very few.
  EXPECT_EQ(FloatOf("ISOG"), 2.5f);
  EXPECT_FALSE(navtask::s_bSimulatingSquare);
}

TEST_F(NavSim, NavigationSteersForTheTargetAndItsEndKeepsTheLastAim) {
  T_NAV_vInitSimulation();
  POINT b = Boat();
  const POINT target{b.x + 3000, b.y};
  const U16 wp = PutWaypoint(6, target);
  Navigate({wp, wp}, 1, 90.0f);
  // Sixty seconds at 2.5 m/s is 150 m, far short of a target 3000 units away, so the boat is still
  // under way afterwards.
  for (int i = 0; i < 60; ++i) b = Step(b);
  EXPECT_EQ(navtask::s_ptAbsoluteAimPoint.x, target.x);
  EXPECT_NEAR(navtask::s_BoatDescriptor.fHeadingDegrees, 90.0, 15.0);
  // Ends the navigation through its store item alone; the next step has to notice this and clear
  // its own flag.
  SetU32("INIP", 0);
  b = Step(b);
  EXPECT_EQ(navtask::s_ptAbsoluteAimPoint.x, target.x) << "no square: the last target stays the aim";
  EXPECT_FALSE(navtask::s_bCurrentNavInProgress);
}

TEST_F(NavSim, OutputWrapsAtTheDateLineWhileTheDoublePositionRunsOn) {
  T_NAV_vInitSimulation();
  // With the square off, the aim point set by hand below is not replaced by a corner.
  navtask::s_bSimulatingSquare = FALSE;
  auto &boat = navtask::s_BoatDescriptor;
  boat.CurrentPositionDoubleMM.dX = NAV_MAX_X - 1.0;
  boat.CurrentPositionDoubleMM.dY = 0.0;
  boat.fHeadingDegrees = 90.0;
  boat.fSpeedMetresPerSecond = 2.5f;
  boat.fSpeedLimitMetresPerSecond = 2.5f;
  // No acceleration, so the speed stays at 2.5 and one step is sure to carry the boat over the
  // line, 1 unit ahead.
  boat.fAccelerationMetresPerSecondPerSecond = 0.0f;
  // The aim lies 5000 units beyond the line, so the short way to it leads east across the line,
  // not back round the world.
  navtask::s_ptAbsoluteAimPoint = {-NAV_MAX_X + 5000, 0};
  const POINT b = Step({NAV_MAX_X - 1, 0});
  // From 1 unit before the line, a step of about 2.5 ends roughly 1.5 beyond it, which is written
  // as about -NAV_MAX_X + 1.5.
  EXPECT_LT(b.x, -NAV_MAX_X + 10);
  EXPECT_EQ(S32Of("ILON"), b.x);
  EXPECT_GT(boat.CurrentPositionDoubleMM.dX, static_cast<double>(NAV_MAX_X));
}

TEST_F(NavSim, StepNeedsTheClock) {
  T_NAV_vInitSimulation();
  H_DATABASE_vDeleteEntry(FCID("IDTM"));
  POINT b = Boat();
  // Called directly, since the fixture's Step expects success and would fail the test.
  EXPECT_FALSE(navtask::bSimulationStep(&b, 1.0, 10000, 0));
}

TEST_F(NavSim, TheTickMovesTheBoatInSimulationOnly) {
  T_NAV_vInitSimulation();
  // From a standstill the first step leaves the position unchanged, so the boat needs way on it
  // for the move to show.
  navtask::s_BoatDescriptor.fSpeedMetresPerSecond = 2.5f;
  const POINT start = Boat();
  // The stamp is 1000 ms before the tick's time, which makes the step one second and moves the
  // clock on by 1.
  navtask::s_u32SimulationStamp = 100000;
  navtask::vTick(101000);
  EXPECT_EQ(U32Of("IDTM"), kStartTime + 1);
  EXPECT_NE(Boat().x, start.x);
  SetState(STATE_NORMAL_RUN);
  const POINT moved = Boat();
  // Another second has passed, so a tick that still simulated would move both the clock and the
  // boat.
  navtask::vTick(102000);
  EXPECT_EQ(U32Of("IDTM"), kStartTime + 1);
  EXPECT_EQ(Boat().x, moved.x);
}

TEST_F(NavSim, SetSimulationPositionNeedsTheCursorAndItsPosition) {
  // Recognisable values that no default uses, so a refused call can be seen to have left them
  // alone.
  SetS32("SNLT", 100);
  SetS32("SNLN", 200);
  T_NAV_vSetBoatSimulationStartPosition();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_EQ(NAVT_tLast("note").p, &NAV_Set_Simulation_Position);
  EXPECT_EQ(S32Of("SNLT"), 100);

  // The cursor on but no position of it: refused and logged, the unit goes on.
  SetBool("ICAC", true);
  T_NAV_vSetBoatSimulationStartPosition();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(S32Of("SNLT"), 100);

  // With the cursor on and both its coordinates there, the call is accepted and the simulation
  // starts again from them.
  SetS32("ICLT", 6000000);
  SetS32("ICLN", -100000);
  T_NAV_vSetBoatSimulationStartPosition();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(S32Of("SNLT"), 6000000);
  EXPECT_EQ(S32Of("SNLN"), -100000);
  EXPECT_EQ(S32Of("ILAT"), 6000000) << "restarted at the new start";

  SetState(STATE_NORMAL_RUN);
  // The new start is still stored in this state; the boat staying at 6000000 shows that the
  // simulation was not restarted.
  SetS32("ICLT", 5000000);
  T_NAV_vSetBoatSimulationStartPosition();
  EXPECT_EQ(S32Of("SNLT"), 5000000);
  EXPECT_EQ(S32Of("ILAT"), 6000000) << "no simulation outside its states";
}

}  // namespace
