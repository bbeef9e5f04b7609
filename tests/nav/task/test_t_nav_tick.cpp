// The navigation tick driven as a plain function: the golden leg, then its
// edges (time limits, the side of the cross-track error, passing abeam, the
// continuous-navigation latch, the first tick's distance, speed made good,
// the 80-degree limit, the held zoom key, man overboard), the position gate on
// the equator and the prime meridian, off course, drift, the autopilot mode,
// the AIS walk, the cursor, "Reset XTE", and the depth and distance helpers.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_sema.h"
#include "nav_task_support.h"
#include "oracle_tool.h"

namespace {

constexpr U32 kNow = 1700000000;
const POINT kBoat{1282080, 6094667};
const POINT kTarget{1283080, 6095667};
const POINT kOrigin{1281080, 6093667};

class NavTick : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    SetFloat("SNAO", 1000.0f);
    SetFloat("SNAA", 50.0f);
    SetBool("SNCM", false);
    SetBool("CCNC", false);
    origin_ = PutWaypoint(10, kOrigin, "ORIGIN");
    target_ = PutWaypoint(11, kTarget, "TARGET");
  }
  // One tick at a monotonic time of our own.
  void Tick() {
    u32Ms_ += 1000;
    navtask::vTick(u32Ms_);
  }
  TASK_CALL LastAlarms() { return NAVT_tLast("alarms"); }

  U16 origin_ = 0, target_ = 0;
  U32 u32Ms_ = 50000;
};

TEST_F(NavTick, GoldenLegInNormalMode) {
  Navigate({origin_, target_}, 1, 0.0f);
  Gps(kBoat, 2.0f, 30.0f, kNow);
  Tick();
  EXPECT_NEAR(FloatOf("IBRG"), 45.000, 0.0005);
  EXPECT_NEAR(FloatOf("IDTG"), 0.51037 * 1852.0, 0.05);
  EXPECT_NEAR(FloatOf("IXTE"), -668.4, 0.05);
  EXPECT_NEAR(FloatOf("IDCV"), 1.9319, 0.00005);
  EXPECT_EQ(S32Of("ITTG"), 489);
  EXPECT_EQ(U32Of("IETA"), kNow + 489);
  // One leg: the final point is the target.
  EXPECT_FLOAT_EQ(FloatOf("IDTF"), FloatOf("IDTG"));
  EXPECT_EQ(S32Of("ITTF"), 489);
  EXPECT_FALSE(BoolOf("IACE"));
  EXPECT_FALSE(BoolOf("IPPD"));
  // Course made good from the leg's origin to the boat: due north-east.
  EXPECT_NEAR(FloatOf("ICMG"), 45.0, 0.001);
  EXPECT_NEAR(FloatOf("IVMG"), 2.0 * std::cos(30.0 * M_PI / 180.0), 1e-5);
  const TASK_CALL a = LastAlarms();
  EXPECT_EQ(a.a, 0u) << "not off course";
  EXPECT_EQ(a.p, reinterpret_cast<const void *>(&T_NAV_vOnArrival));

  // The distance against an independent rhumb line on the ellipsoid.
  POSITION b{}, t{};
  ASSERT_EQ(nv_MeterToDegr(&kBoat, &b), NV_OK);
  ASSERT_EQ(nv_MeterToDegr(&kTarget, &t), NV_OK);
  char line[128];
  std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f\n", b.lat, b.lon, t.lat, t.lon);
  const auto rows = RunOracleTool("RhumbSolve -i -p 6", line);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_GE(rows[0].size(), 2u);
  EXPECT_NEAR(FloatOf("IDTG") / rows[0][1], 1.0, 0.005);
  EXPECT_NEAR(FloatOf("IBRG"), rows[0][0], 0.05);
}

// Distances and times around the limit of 359,939 s and a closing velocity
// that is not positive.
TEST_F(NavTick, TimesToGoStopAt359939Seconds) {
  Navigate({origin_, target_}, 1, 45.0f);
  const double dtg = navtask::dDistance(kBoat, kTarget);
  struct Case {
    double dSeconds;  // distance over closing velocity
    float fHeading;
    S32 expected;
  };
  const Case cases[] = {
      {359939.2, 45.0f, 359939}, {359939.6, 45.0f, -1}, {1000.0, 45.0f, 1000},
      {1000.0, 225.0f, -1},      {1000.0, 135.0f, -1},
  };
  for (const Case &c : cases) {
    Gps(kBoat, static_cast<float>(dtg / c.dSeconds), c.fHeading, kNow);
    Tick();
    EXPECT_EQ(S32Of("ITTG"), c.expected) << c.dSeconds << " at " << c.fHeading;
    EXPECT_EQ(S32Of("ITTF"), c.expected);
    const U32 eta = c.expected == -1 ? 0xFFFFFFFFu : kNow + static_cast<U32>(c.expected);
    EXPECT_EQ(U32Of("IETA"), eta);
    EXPECT_EQ(U32Of("IETF"), eta);
  }
}

TEST_F(NavTick, CrossTrackErrorIsPositiveRightOfTheTrack) {
  struct Case {
    POINT boat;
    float fTrack;
    double expected;  // sign only, 0 for on the track
  };
  const Case cases[] = {
      {{kTarget.x, kTarget.y - 500}, 0.0f, 0.0},      // due south of the target, track north
      {{kTarget.x + 200, kTarget.y - 500}, 0.0f, 1},  // east of a northward track: right
      {{kTarget.x - 200, kTarget.y - 500}, 0.0f, -1},  {{kTarget.x - 500, kTarget.y - 200}, 90.0f, 1},
      {{kTarget.x - 500, kTarget.y + 200}, 90.0f, -1},  // north of an eastward track: left
  };
  Navigate({origin_, target_}, 1, 0.0f);
  for (const Case &c : cases) {
    SetFloat("ITRK", c.fTrack);
    Gps(c.boat, 2.0f, c.fTrack, kNow);
    Tick();
    const float xte = FloatOf("IXTE");
    if (c.expected == 0.0) {
      EXPECT_NEAR(xte, 0.0f, 0.01f);
    } else {
      EXPECT_GT(xte * c.expected, 100.0) << c.boat.x << "," << c.boat.y;
    }
  }
}

TEST_F(NavTick, PassingAbeamSetsPassedOutsideTheArrivalRadius) {
  Navigate({origin_, target_}, 1, 0.0f);
  Gps({kTarget.x - 300, kTarget.y - 300}, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_FALSE(BoolOf("IPPD"));
  // Abeam: the target lies at 90 degrees off the track.
  Gps({kTarget.x - 300, kTarget.y}, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_TRUE(BoolOf("IPPD"));
  EXPECT_FALSE(BoolOf("IACE"));
  EXPECT_EQ(LastAlarms().c, 1u) << "past waypoint reported";
  EXPECT_EQ(LastAlarms().d, 0u);
  // Inside the radius: arrived.
  Gps({kTarget.x, kTarget.y - 30}, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_TRUE(BoolOf("IACE"));
  EXPECT_EQ(LastAlarms().d, 1u);
}

TEST_F(NavTick, ContinuousNavigationLatchesArrivalAtTheLastPoint) {
  Navigate({origin_, target_}, 1, 0.0f);
  SetBool("SNCM", true);
  SetBool("IACE", true);
  SetBool("IPPD", true);
  Gps({kTarget.x, kTarget.y - 500}, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_FALSE(BoolOf("CCNC"));
  Gps({kTarget.x, kTarget.y - 20}, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_TRUE(BoolOf("CCNC"));
  Gps({kTarget.x, kTarget.y - 800}, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_TRUE(BoolOf("CCNC")) << "latched";
  // Neither written nor reported: the values from before stay.
  EXPECT_TRUE(BoolOf("IACE"));
  EXPECT_TRUE(BoolOf("IPPD"));
  for (const TASK_CALL &c : NAVT_vecCalls("alarms")) {
    EXPECT_EQ(c.c, 0u);
    EXPECT_EQ(c.d, 0u);
  }
}

TEST_F(NavTick, DistanceTravelledCountsFromTheSecondTick) {
  Navigate({origin_, target_}, 1, 0.0f);
  Gps(kBoat, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_FALSE(Has("IDST"));
  const POINT ahead{kBoat.x, kBoat.y + 1000};
  Gps(ahead, 2.0f, 0.0f, kNow + 1);
  Tick();
  EXPECT_NEAR(FloatOf("IDST"), navtask::dDistance(kBoat, ahead), 0.01);
  // Navigation over: not measuring, the last value stays.
  SetU32("INIP", 0);
  Tick();
  EXPECT_EQ(navtask::s_fDistTraveled, -1.0f);
  EXPECT_NEAR(FloatOf("IDST"), navtask::dDistance(kBoat, ahead), 0.01);
}

TEST_F(NavTick, SpeedMadeGoodNeedsFiveSecondsAndFiveMetresAlongTheLeg) {
  Navigate({origin_, target_}, 1, 0.0f);
  POINT ptLegStart = kOrigin;
  T_NAV_vUpdateKorvelOWT(&ptLegStart, TRUE);
  navtask::s_u32TimeOWT = kNow;
  navtask::s_u32NavStartTime = kNow;
  struct Case {
    U32 dt;
    POINT boat;
    bool bHasValue;
  };
  const POINT along60{kOrigin.x + 42, kOrigin.y + 42};  // 40 m towards the target
  const Case cases[] = {
      {5, along60, false},
      {6, {kOrigin.x + 3, kOrigin.y + 3}, false},  // 2.9 m along the leg
      {6, along60, true},
  };
  for (const Case &c : cases) {
    Gps(c.boat, 2.0f, 45.0f, kNow + c.dt);
    Tick();
    EXPECT_EQ(Has("ISMG"), c.bHasValue) << c.dt;
    if (c.bHasValue) {
      EXPECT_NEAR(FloatOf("ISMG"), navtask::dDistance(kOrigin, c.boat) / c.dt, 0.05);
    }
  }
  EXPECT_EQ(S32Of("IETM"), 6);
}

TEST_F(NavTick, BeyondEightyDegreesEveryDistanceIsZero) {
  const POINT far{1000000, NAV_MAX_Y + 1000};
  const U16 north = PutWaypoint(12, {far.x + 1000, far.y + 1000});
  Navigate({origin_, north}, 1, 0.0f);
  Gps(far, 2.0f, 45.0f, kNow);
  Tick();
  EXPECT_EQ(FloatOf("IDTG"), 0.0f);
  EXPECT_EQ(FloatOf("IXTE"), 0.0f);
  EXPECT_LE(S32Of("ITTG"), 0);
}

TEST_F(NavTick, ZoomKeyHeldFor1800MsEvenWithoutAPosition) {
  navtask::s_u32ZoomKeyDownTime = u32Ms_ + 1000 - 1799;
  Tick();
  EXPECT_FALSE(Has("KZHD")) << "1,799 ms";
  EXPECT_NE(navtask::s_u32ZoomKeyDownTime, 0u);
  navtask::s_u32ZoomKeyDownTime = u32Ms_ + 1000 - 1800;
  Tick();
  EXPECT_TRUE(BoolOf("KZHD"));
  EXPECT_EQ(navtask::s_u32ZoomKeyDownTime, 0u);
}

TEST_F(NavTick, ManOverboardCountsTimeAndReportsNoNavigationAlarm) {
  Navigate({origin_, target_}, 1, 0.0f);
  navtask::s_u16MOBWaypoint = target_;
  navtask::s_u32TimeOWT = kNow - 100;
  Gps({kTarget.x + 5000, kTarget.y}, 2.0f, 0.0f, kNow);  // far off course
  Tick();
  EXPECT_EQ(FloatOf("IVMG"), 0.0f);
  EXPECT_EQ(U32Of("MOBT"), 100u);
  const TASK_CALL a = LastAlarms();
  EXPECT_EQ(a.a + a.c + a.d, 0u);
  navtask::s_u32TimeOWT = kNow - 359940;
  Tick();
  EXPECT_EQ(U32Of("MOBT"), 0xFFFFFFFFu);
}

// A position of 0 is on the equator or the prime meridian, not a missing one.
TEST_F(NavTick, NavigatesOnTheEquatorAndThePrimeMeridian) {
  const U16 ahead = PutWaypoint(13, {1000, 1000});
  Navigate({origin_, ahead}, 1, 45.0f);
  Gps({0, 0}, 2.0f, 45.0f, kNow);
  Tick();
  EXPECT_NEAR(FloatOf("IBRG"), 45.0, 0.001);
  EXPECT_GT(FloatOf("IDTG"), 1000.0f);
  // An expired position (a GPS silent for more than its 4 s) ends the tick.
  H_DATABASE_vDeleteEntry(FCID("IBRG"));
  H_DATABASE_vSetClock([] { return time(nullptr) + 60; });
  Tick();
  H_DATABASE_vSetClock(nullptr);
  EXPECT_FALSE(Has("IBRG"));
}

TEST_F(NavTick, OffCourseByCrossTrackTargetBehindOrOriginAhead) {
  Navigate({origin_, target_}, 1, 45.0f);
  SetFloat("SNAO", 100.0f);
  SetFloat("SNAA", 10.0f);
  struct Case {
    POINT boat;
    bool bOff;
    const char *why;
  };
  const Case cases[] = {
      {{kBoat.x + 300, kBoat.y - 300}, true, "424 m off the track"},
      {{kOrigin.x + 1000, kOrigin.y + 1000}, false, "on the track between origin and target"},
      {{kTarget.x + 300, kTarget.y + 300}, true, "past the target by more than the limit"},
      {{kOrigin.x - 300, kOrigin.y - 300}, true, "short of the origin by more than the limit"},
      {{kOrigin.x - 50, kOrigin.y - 50}, false, "short of the origin within the limit"},
  };
  for (const Case &c : cases) {
    Gps(c.boat, 2.0f, 45.0f, kNow);
    Tick();
    EXPECT_EQ(LastAlarms().a, c.bOff ? 1u : 0u) << c.why;
  }
  SetFloat("SNAO", 0.0f);
  Gps(kBoat, 2.0f, 45.0f, kNow);
  Tick();
  EXPECT_EQ(LastAlarms().a, 0u) << "limit 0: off";
}

TEST_F(NavTick, MissingNavigationInputsReportOnlyTheDrift) {
  Navigate({origin_, target_}, 1, 0.0f);
  SetFloat("CNDA", 50.0f);
  SetS32("IDLT", kBoat.y - 100);  // 67 m on the ground at this latitude
  SetS32("IDLN", kBoat.x);
  Gps(kBoat, 2.0f, 0.0f, kNow);
  H_DATABASE_vDeleteEntry(FCID("ITRK"));
  Tick();
  EXPECT_FALSE(Has("IBRG"));
  TASK_CALL a = LastAlarms();
  EXPECT_EQ(a.b, 1u) << "67 m from the anchor, radius 50 m";
  EXPECT_EQ(a.a + a.c + a.d, 0u);
  SetS32("IDLT", kBoat.y - 40);  // 27 m
  Tick();
  EXPECT_EQ(LastAlarms().b, 0u);
  // A target id that names no waypoint is as good as no target.
  SetFloat("ITRK", 0.0f);
  SetU32("IDWP", U_NAV_TWR_u16WaypointId(0, 2000));
  Tick();
  EXPECT_FALSE(Has("IBRG"));
}

TEST_F(NavTick, DistanceToTheFinalPointSumsTheRemainingLegs) {
  const U16 p2 = PutWaypoint(20, {kTarget.x, kTarget.y + 2000});
  const U16 gone = U_NAV_TWR_u16WaypointId(0, 21);  // no waypoint there
  const U16 p4 = PutWaypoint(22, {kTarget.x + 1000, kTarget.y + 2000});
  Navigate({origin_, target_, p2, gone, p4}, 1, 45.0f);
  Gps(kBoat, 2.0f, 45.0f, kNow);
  Tick();
  const double expected =
      navtask::dDistance(kBoat, kTarget) + navtask::dDistance(kTarget, {kTarget.x, kTarget.y + 2000});
  EXPECT_NEAR(FloatOf("IDTF"), expected, 0.1) << "the legs to and from the missing waypoint are left out";
}

TEST_F(NavTick, AutopilotModeTakesItsPointsBearingAndDistance) {
  SetBool("IPNO", true);
  SetU32("IPMD", 2);
  SetFloat("SIOC", 100.0f);
  SetFloat("SIAA", 20.0f);
  SetU32("IDWP", target_);
  SetFloat("ITRK", 0.0f);
  SetU32("INIP", 0);
  NAVT_AUTOPILOT &ap = NAVT_tAutopilot();
  ap.ptCurrent = {kTarget.x, kTarget.y - 500};
  ap.ptTarget = kTarget;
  ap.ptOrigin = {kTarget.x, kTarget.y - 1000};
  ap.u32BearingDeg = 3;
  ap.u32RemainFt = 1000;
  Gps(kBoat, 2.0f, 0.0f, kNow);
  Tick();
  EXPECT_EQ(FloatOf("IBRG"), 3.0f);
  EXPECT_NEAR(FloatOf("IDTG"), 304.8, 0.01);
  // From the autopilot's point on its track, not from the boat.
  EXPECT_NEAR(FloatOf("IXTE"), navtask::dDistance(ap.ptCurrent, kTarget) * std::sin(357.0 * M_PI / 180.0), 0.05);
  EXPECT_EQ(LastAlarms().p, nullptr) << "no arrival function";
  EXPECT_EQ(NAVT_nCount("autopilot alarms"), 1);
  ap.bPaused = true;
  Tick();
  EXPECT_EQ(S32Of("ITTG"), 0);
}

TEST_F(NavTick, AisWalkSkipsTimedOutTargetsAndReportsEachOther) {
  SetBool("SAIS", true);
  auto &pool = NAVT_vecAisPool();
  pool.resize(4);
  for (U32 i = 0; i < 4; ++i) pool[i].info.aisInfo.MMSI = 100 + i;
  pool[0].bTimesOut = true;
  pool[2].bAlarm = true;
  pool[3].bTimesOut = true;
  Gps(kBoat, 2.0f, 0.0f, kNow);
  Tick();
  const auto calls = NAVT_vecCalls("ais alarm");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].b, 101u);
  EXPECT_EQ(calls[0].a, 0u);
  EXPECT_EQ(calls[1].b, 102u);
  EXPECT_EQ(calls[1].a, 1u);
  EXPECT_EQ(pool.size(), 2u);
}

TEST_F(NavTick, CursorRangeAndBearingOnlyWithAnActiveCursor) {
  Gps(kBoat, 2.0f, 0.0f, kNow);
  SetS32("ICLT", kTarget.y);
  SetS32("ICLN", kTarget.x);
  Tick();
  EXPECT_EQ(NAVT_nCount("cursor"), 0);
  SetBool("ICAC", true);
  Tick();
  const TASK_CALL c = NAVT_tLast("cursor");
  EXPECT_EQ(static_cast<S32>(c.a), kBoat.x);
  EXPECT_EQ(static_cast<S32>(c.d), kTarget.y);
}

TEST_F(NavTick, ResetXteStartsTheLegAtTheBoat) {
  Navigate({origin_, target_}, 1, 0.0f);
  navtask::s_nRoutePointUsed = 2;
  navtask::s_nRoutePointTarget = 1;
  navtask::s_ptRoutePoint[0] = kOrigin;
  navtask::s_ptRoutePoint[1] = kTarget;
  Gps(kBoat, 2.0f, 45.0f, kNow);
  T_NAV_vResetXTE();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_NEAR(FloatOf("ITRK"), 45.0, 0.001);
  EXPECT_TRUE(navtask::s_bRecalculate);
  EXPECT_EQ(navtask::s_nRoutePointUsed, 3);
  EXPECT_EQ(navtask::s_nRoutePointTarget, 2);
  EXPECT_EQ(navtask::s_ptRoutePoint[1].x, kBoat.x);
  EXPECT_EQ(navtask::s_ptRoutePoint[2].x, kTarget.x);
  Tick();
  EXPECT_NEAR(FloatOf("IXTE"), 0.0f, 0.01f);

  // No navigation: only the click; a full leg list takes nothing more.
  SetU32("INIP", 0);
  T_NAV_vResetXTE();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_EQ(navtask::s_nRoutePointUsed, 3);
  SetU32("INIP", 1);
  navtask::s_nRoutePointUsed = navtask::NAV_ROUTE_LEG_POINTS;
  T_NAV_vResetXTE();
  EXPECT_EQ(navtask::s_nRoutePointUsed, navtask::NAV_ROUTE_LEG_POINTS);
}

TEST_F(NavTick, TrackDepthInCentimetresCappedAt65535) {
  EXPECT_EQ(T_NAV_u16GetDepth(), 0u);
  struct Case {
    float m;
    U16 cm;
  };
  for (const Case &c :
       {Case{12.345f, 1235}, Case{655.35f, 65535}, Case{700.0f, 65535}, Case{-3.0f, 0}, Case{0.004f, 0}}) {
    SetFloat("IDEP", c.m);
    EXPECT_EQ(T_NAV_u16GetDepth(), c.cm) << c.m;
  }
}

TEST_F(NavTick, DistanceHelpersAgreeAndTheAutopilotSetsTheLegStart) {
  POINT a = kBoat, b = kTarget;
  EXPECT_EQ(T_NAV_fDistanceBetweenPoints(&a, &b), T_NAV_fRadarDistanceBetweenPoints(&a, &b));
  EXPECT_NEAR(T_NAV_fDistanceBetweenPoints(&a, &b), 945.2, 0.05);
  EXPECT_EQ(T_NAV_fDistanceBetweenPoints(&a, &a), 0.0f);
  SetU32("IDTM", kNow);
  POINT leg{5, 6};
  T_NAV_vUpdateKorvelOWT(&leg, FALSE);
  EXPECT_EQ(navtask::s_ptOWT.x, 5);
  EXPECT_EQ(navtask::s_u32TimeOWT, kNow);
  EXPECT_EQ(navtask::s_u32NavStartTime, 0u);
  T_NAV_vUpdateKorvelOWT(&leg, TRUE);
  EXPECT_EQ(navtask::s_u32NavStartTime, kNow);
}

}  // namespace
