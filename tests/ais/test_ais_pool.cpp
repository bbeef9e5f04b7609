// The target pool: order by MMSI, the time-out with the navigation's target
// list told, a full pool, the collision assessment against the own boat, the
// danger test and the ship-type texts. The navigation dialogs' target list is
// a recording double here.
#include <cmath>
#include <cstring>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "ais_test_support.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "navinfo/t_nav_alarm.h"

namespace {

struct Dropped {
  U32 mmsi;
  S32 index;
  // The defaulted comparison lets whole vectors be compared, so a test checks the number, the
  // order and the indexes of the dropped targets in one step.
  bool operator==(const Dropped &) const = default;
};
std::vector<Dropped> s_dropped;

}  // namespace

// Stands outside the unnamed namespace because the pool code must be able to link to it. It notes
// each call in order and does nothing else.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex) { s_dropped.push_back({nMMSI, nIndex}); }

namespace {

constexpr double KNOT = 1852.0 / 3600.0;  // metres per second

class AisPool : public ::testing::Test {
 protected:
  // Runs before each test, and the loops below call it again for each case. Without it the
  // targets, own boat, limits and recorded drops of one case would leak into the next.
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    ais_InitStruct(T_NMEA_pGetAisPool());
    s_dropped.clear();
  }
  AISPOOL &Pool() { return *T_NMEA_pGetAisPool(); }
  // Marks the position valid even when it is left at 0 N 0 E. A test that wants a target without a
  // position has to clear the flag itself.
  static aisTargetINFO Target(U32 mmsi, double lat = 0, double lon = 0, double sog = 0, double cog = 0) {
    aisTargetINFO t{};
    t.validTarget = TRUE;
    t.MMSI = mmsi;
    t.validityFlag[MMSI_FLAG_INDEX] = TRUE;
    t.Latitude = lat;
    t.Longitude = lon;
    t.Sog = sog;
    t.Cog = cog;
    t.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
    return t;
  }
  // Works on a copy, so a test that wants to see or change the stored target must go through the
  // pool's slot.
  void Insert(aisTargetINFO t, U32 time) { ais_InsertTarget(&Pool(), &t, time); }
  static void Now(U32 idtm) {
    H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), idtm, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
  }
  // The own boat at a position (degrees), heading and speed (knots).
  static void Own(double lat, double lon, float heading, double knots) {
    const POSITION pos = {lat, lon};
    POINT p = {0, 0};
    // The database takes the position in chart metres, so the degrees are converted first: y is
    // the latitude and x the longitude.
    nv_DegrToMeter(&pos, &p);
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), p.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), p.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), heading, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
    // The speed is stored in metres per second: 10 knots become about 5.14.
    H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), static_cast<float>(knots * KNOT), P_NORMAL, D_SPEED, nullptr,
                                      DB_TIMEOUT_NEVER);
  }
  static void Limits(float cpaNm, U32 tcpaMin) {
    H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), cpaNm, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("STCP"), tcpaMin, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  }
  // The navigation tick's walk: drop the silent, ask the rest for danger.
  std::vector<U32> Walk() {
    std::vector<U32> seen;
    ais_DeviceInfo *p = nullptr;
    // The index has no step in the loop head because a dropped target lets the next one move into
    // its place. Stepping on after a drop would pass over that one until the next walk.
    for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p);) {
      if (T_NMEA_bAisCheckTimeout(i, p)) continue;
      seen.push_back(p->aisInfo.MMSI);
      ++i;
    }
    return seen;
  }
};

}  // namespace

TEST_F(AisPool, TargetsStayInMmsiOrderWithTheirTimesAndAlarms) {
  // Inserted in falling order, so each newcomer goes to the front and pushes the others up. The
  // time and the alarm flag must travel with their target: the alarm set in slot 0 has to end in
  // slot 2 with MMSI 300.
  Insert(Target(300), 30);
  Pool().TargetStruct[0].bAisAlarmActive = TRUE;
  Insert(Target(200), 20);
  Insert(Target(100), 10);
  ASSERT_EQ(Pool().NumOfTargets, 3u);
  for (U32 i = 0; i < 3; ++i) {
    EXPECT_EQ(Pool().TargetStruct[i].aisInfo.MMSI, 100 * (i + 1));
    EXPECT_EQ(Pool().TargetStruct[i].ReceiveLastTime, static_cast<S32>(10 * (i + 1)));
    EXPECT_EQ(Pool().TargetStruct[i].bAisAlarmActive != 0, i == 2);
  }
  EXPECT_FALSE(Pool().TargetStruct[3].aisInfo.validTarget);
  EXPECT_EQ(T_NMEA_u32GetAisNumOfTargets(), 3u);
  EXPECT_EQ(T_NMEA_s32GetAisIndex(200), 1);
  EXPECT_EQ(T_NMEA_s32GetAisIndex(250), -1);
  ais_DeviceInfo *p = nullptr;
  // Index 3 equals the number of targets and is already outside; a negative index is refused as
  // well.
  EXPECT_FALSE(T_NMEA_bScanAisPoints(3, &p));
  EXPECT_FALSE(T_NMEA_bScanAisPoints(-1, &p));
  ais_InitStruct(&Pool());
  EXPECT_EQ(T_NMEA_s32GetAisIndex(100), -1);
  EXPECT_EQ(Pool().TargetStruct[0].aisInfo.NavStatus, NAV_STATUS_NOT_DEFINED);
}

TEST_F(AisPool, SilentTargetsLeaveAfter960Seconds) {
  struct Case {
    const char *what;
    // The age is now minus the time heard: 1000 - 41 = 959 stays, 1000 - 40 = 960 leaves. When two
    // leave in one walk both are reported at index 0, as the second has moved there by then. Over
    // the wrap, 100 - 0xFFFFFF00 in unsigned 32 bits is 356, so that target is still fresh.
    std::vector<U32> heard;  // reception times of targets 1, 2, 3 ...
    U32 now;
    std::vector<U32> stay;
    std::vector<Dropped> dropped;
  } cases[] = {
      {"959 s stays", {41}, 1000, {1}, {}},
      {"960 s leaves", {40}, 1000, {}, {{1, 0}}},
      {"the next moves in and is looked at", {40, 990}, 1000, {2}, {{1, 0}}},
      {"two in one tick, a fresh one stays", {10, 20, 999}, 1000, {3}, {{1, 0}, {2, 0}}},
      {"the clock wraps", {0xFFFFFF00u}, 100, {1}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (U32 i = 0; i < c.heard.size(); ++i) Insert(Target(i + 1), c.heard[i]);
    Now(c.now);
    EXPECT_EQ(Walk(), c.stay);
    EXPECT_EQ(s_dropped, c.dropped);
    if (!c.stay.empty()) {
      // Targets are numbered from 1 and heard from 0. When target 2 remains, slot 0 must hold
      // heard[1] = 990, which shows that the time moved down with it.
      EXPECT_EQ(Pool().TargetStruct[0].ReceiveLastTime, static_cast<S32>(c.heard[c.stay[0] - 1]));
    }
  }
}

TEST_F(AisPool, WithoutAClockNothingTimesOut) {
  // Now is not called, so the database has no time to measure against, and even a target heard at
  // 0 has to stay.
  Insert(Target(1), 0);
  EXPECT_EQ(Walk(), std::vector<U32>{1});
}

// A full pool gives up the target heard longest ago for the newcomer.
TEST_F(AisPool, TheHundredAndFiftyFirstTargetReplacesTheOldest) {
  // Target 77 is heard at 5 and the others from 100 on, so the oldest one sits in the middle.
  // Choosing the first or the last slot would fail.
  for (U32 i = 0; i < AIS_POOL_SIZE; ++i) Insert(Target(1000 + i), i == 77 ? 5 : 100 + i);
  // The lowest MMSI belongs at the front, so the targets below the freed place must move up by
  // one. The drop is reported with index 77, the place held before that move.
  Insert(Target(1), 500);
  EXPECT_EQ(Pool().NumOfTargets, AIS_POOL_SIZE);
  EXPECT_EQ(T_NMEA_s32GetAisIndex(1077), -1);
  EXPECT_EQ(T_NMEA_s32GetAisIndex(1), 0);
  EXPECT_EQ(s_dropped, (std::vector<Dropped>{{1077, 77}}));
  // Strictly rising numbers prove that the move left neither a gap in the order nor a duplicate.
  for (U32 i = 1; i < AIS_POOL_SIZE; ++i)
    EXPECT_LT(Pool().TargetStruct[i - 1].aisInfo.MMSI, Pool().TargetStruct[i].aisInfo.MMSI);
}

TEST_F(AisPool, ClosestApproach) {
  const double nm = 1.0 / 60.0;  // a nautical mile of latitude, in degrees
  struct Case {
    const char *what;
    float ownHeading;
    double ownKnots;
    aisTargetINFO target;
    // TCPA is in minutes and CPA in nautical miles. Head-on at 10 knots each, 1 NM closes at 20
    // knots in 3 minutes. With the boat at 0.2 and the ship at 12 knots it takes 60 / 12.2 = 4.92.
    // When the distance does not shrink, TCPA is 0 and CPA is the present distance.
    double tcpaLow, tcpaHigh, cpaLow, cpaHigh;
  } cases[] = {
      {"head-on at 10 kn each, 1 NM apart", 0, 10, Target(1, nm, 0, 10, 180), 2.9, 3.1, 0, 0.02},
      {"parallel, same speed", 0, 10, Target(2, 0, nm, 10, 0), 0, 0, 0.99, 1.01},
      {"moving away", 0, 5, Target(3, nm, 0, 10, 0), 0, 0, 0.99, 1.01},
      {"both still", 90, 0, Target(4, 0, 2 * nm, 0, 0), 0, 0, 1.99, 2.01},
      // The boat hardly moves: the ship bearing down on it still counts.
      {"drifting boat, ship closing", 0, 0.2, Target(5, nm, 0, 12, 180), 4.9, 5.1, 0, 0.02},
      {"drifting boat, ship passing", 0, 0.2, Target(6, nm, 0.5 * nm, 12, 180), 4.9, 5.1, 0.49, 0.51},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The own boat and the target must both be in place before the calculation, which writes its
    // results into the pool's slot.
    Own(0, 0, c.ownHeading, c.ownKnots);
    Insert(c.target, 0);
    T_NMEA_vAisCalculateCollisionValue();
    const aisTargetINFO &t = Pool().TargetStruct[0].aisInfo;
    EXPECT_GE(t.TCPA, c.tcpaLow);
    EXPECT_LE(t.TCPA, c.tcpaHigh);
    EXPECT_GE(t.CPA, c.cpaLow);
    EXPECT_LE(t.CPA, c.cpaHigh);
  }
}

TEST_F(AisPool, WithoutTheOwnBoatNothingIsComputed) {
  Insert(Target(1, 0.1, 0, 10, 180), 0);
  // A marker no calculation produced. It must still be there afterwards, as Own was not called and
  // there is nothing to measure from.
  Pool().TargetStruct[0].aisInfo.CPA = 7;
  T_NMEA_vAisCalculateCollisionValue();
  EXPECT_EQ(Pool().TargetStruct[0].aisInfo.CPA, 7);
  EXPECT_FALSE(T_NMEA_bAisHasAlarm(&Pool().TargetStruct[0]));
}

TEST_F(AisPool, DistanceIsInNauticalMiles) {
  const POSITION a = {50.0, -4.0};
  // Three minutes of latitude are 3 NM anywhere. Measured at 50 N, a chart scale taken for the
  // equator would show as a wrong distance.
  const POSITION b = {50.0 + 3.0 / 60.0, -4.0};
  POINT pa{}, pb{};
  nv_DegrToMeter(&a, &pa);
  nv_DegrToMeter(&b, &pb);
  FLOAT d = 0;
  T_NMEA_vCalculateDistance(pa, pb, &d);
  EXPECT_NEAR(d, 3.0, 0.01);
}

TEST_F(AisPool, DangerTest) {
  const double nm = 1.0 / 60.0;
  struct Case {
    const char *what;
    aisTargetINFO target;
    // The limits are in nautical miles and minutes. What counts is also how near the target is
    // when the time runs out: closing at 20 knots for 3 minutes covers 1 NM, so from 3 NM there
    // are 2 left and no danger, but from 1.2 NM only 0.2, inside the 0.5 limit although they would
    // meet after 3.6 minutes.
    float cpaLimit;
    U32 tcpaLimit;
    bool bDanger;
  } cases[] = {
      {"head-on within both limits", Target(1, nm, 0, 10, 180), 0.5f, 10, true},
      {"head-on, the time limit too short, far apart then", Target(2, 3 * nm, 0, 10, 180), 0.5f, 3, false},
      {"head-on, the time limit short, close then", Target(3, 1.2 * nm, 0, 10, 180), 0.5f, 3, true},
      // 0.9 NM is inside a 1 NM limit now, whatever it does.
      {"inside the distance now", Target(4, 0.9 * nm, 0, 10, 0), 1.0f, 1, true},
      {"just outside the distance and moving away", Target(5, 1.05 * nm, 0, 10, 0), 1.0f, 30, false},
      {"passing wide", Target(6, nm, 0.8 * nm, 10, 180), 0.5f, 30, false},
      {"same point, still", Target(7, 0, 0, 0, 0), 0.5f, 30, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Own(0, 0, 0, 10);
    Limits(c.cpaLimit, c.tcpaLimit);
    Insert(c.target, 0);
    // The danger test below is asked only after this has filled in the target's CPA and TCPA for
    // the new case.
    T_NMEA_vAisCalculateCollisionValue();
    EXPECT_EQ(T_NMEA_bAisHasAlarm(&Pool().TargetStruct[0]) != 0, c.bDanger);
  }
}

TEST_F(AisPool, ShipTypeTexts) {
  struct Case {
    U32 type;
    const char *text;
  } cases[] = {{37, "Passenger"}, {51, " "},    {99, "Unknown"},   {100, " "},    {0, " "},      {20, "Wing in ground"},
               {30, "Fishing"},   {52, "Tugs"}, {65, "Passenger"}, {79, "Cargo"}, {80, "Tanker"}};
  for (const Case &c : cases) {
    // Filled beforehand, so a type without a text of its own must really write the single space
    // and not leave the buffer alone.
    char text[64] = "x";
    T_NMEA_vGetShipTypeStr(c.type, 0, text);
    EXPECT_STREQ(text, c.text) << c.type;
  }
  char text[64];
  // The middle argument is 99 here and 0 above, and makes no difference to the text for type 30.
  T_NMEA_vGetShipTypeStr(30, 99, text);
  EXPECT_STREQ(text, "Fishing");
}

TEST_F(AisPool, AlarmFlagsOfTheNavigationSide) {
  Insert(Target(211000001), 0);
  ais_DeviceInfo &slot = Pool().TargetStruct[0];
  T_NAV_vUpdateAisAlarm(TRUE, &slot);
  EXPECT_TRUE(slot.bAisAlarmActive);
  EXPECT_STREQ(slot.sAlarmString, "AIS Alarm for <211000001>");
  slot.bAisAlarmCleared = TRUE;  // the user acknowledged it
  // The end of the danger takes back the acknowledgement as well, so a later alarm for this target
  // does not begin as already cleared.
  T_NAV_vUpdateAisAlarm(FALSE, &slot);
  EXPECT_FALSE(slot.bAisAlarmActive);
  EXPECT_FALSE(slot.bAisAlarmCleared);
}

TEST_F(AisPool, CopiesAndDeadReckoning) {
  aisTargetINFO a = Target(5, 1, 2, 3, 4);
  std::strcpy(a.Name, "ALPHA");
  aisTargetINFO b = Target(6);
  EXPECT_EQ(ais_CopyTarget(&b, &a), AIS_OK);
  EXPECT_EQ(b.MMSI, 5u);
  EXPECT_STREQ(b.Name, "ALPHA");
  // An invalid source passes on its invalid state only. The new number 9 must not arrive, and the
  // copy still returns AIS_OK.
  a.validTarget = FALSE;
  a.MMSI = 9;
  EXPECT_EQ(ais_CopyTarget(&b, &a), AIS_OK);
  EXPECT_FALSE(b.validTarget);
  EXPECT_EQ(b.MMSI, 5u);  // nothing else copied from an invalid record
  Insert(Target(7), 70);
  // Static storage keeps a whole pool, with its slot for each possible target, off the stack.
  static AISPOOL copy;
  EXPECT_EQ(ais_CopyData(&Pool(), &copy), AIS_OK);
  EXPECT_EQ(copy.NumOfTargets, 1u);
  EXPECT_EQ(copy.TargetStruct[0].ReceiveLastTime, 70);
  // Empties the pool it is given; the three other pointers may be null.
  EXPECT_EQ(ais_ResetABM(&copy, nullptr, nullptr, nullptr), AIS_OK);
  EXPECT_EQ(copy.NumOfTargets, 0u);
  // Ten knots for six minutes: one nautical mile, 1,852 m, times the scale at the equator.
  const POINT from = {0, 0};
  POINT to = {0, 0};
  // Course 90 is due east, so only x changes. The expected 1852 * 1019 / 1024 is 1842 in whole
  // numbers, and the tolerance of 2 allows for rounding.
  T_NMEA_vCalFuturePos(&from, 10, 90, 6, &to);
  EXPECT_EQ(to.y, 0);
  EXPECT_NEAR(to.x, 1852 * 1019 / 1024, 2);
}

// The library's own assessment from the relative motion: a target ahead
// closing head-on comes close; one behind moving away keeps its distance.
TEST_F(AisPool, LibraryAssessment) {
  const double nm = 1.0 / 60.0;
  Insert(Target(1, nm, 0, 10, 180), 0);
  Insert(Target(2, -nm, 0, 10, 180), 0);
  // The boat's heading, speed and position are passed in directly, so neither Own nor the database
  // is needed. The target ahead closes at 20 knots and meets the boat in 3 minutes; the one astern
  // draws away, so its CPA stays 1 NM and its TCPA 0.
  EXPECT_EQ(ais_Calculate_CollisionValue(0, 10, POSITION{0, 0}, &Pool()), AIS_OK);
  EXPECT_NEAR(Pool().TargetStruct[0].aisInfo.CPA, 0, 0.01);
  EXPECT_NEAR(Pool().TargetStruct[0].aisInfo.TCPA, 3, 0.1);
  EXPECT_NEAR(Pool().TargetStruct[1].aisInfo.CPA, 1, 0.01);
  EXPECT_EQ(Pool().TargetStruct[1].aisInfo.TCPA, 0);
}

// A target known only from its static data (no position yet) is not measured
// against the boat and is never a danger, even with the boat at 0 N 0 E.
TEST_F(AisPool, TargetsWithoutAPositionAreNoDanger) {
  Own(0, 0, 0, 10);
  Limits(1.0f, 30);
  aisTargetINFO t = Target(1, 0, 0, 10, 180);
  // The coordinates remain 0, 0, exactly where the boat is. Only this flag tells a missing
  // position from a ship alongside.
  t.validityFlag[SHIPPOS_FLAG_INDEX] = FALSE;
  Insert(t, 0);
  // Again a marker: had the target been measured, its CPA would have become 0 and not stayed 5.
  Pool().TargetStruct[0].aisInfo.CPA = 5;
  T_NMEA_vAisCalculateCollisionValue();
  EXPECT_EQ(Pool().TargetStruct[0].aisInfo.CPA, 5);
  EXPECT_FALSE(T_NMEA_bAisHasAlarm(&Pool().TargetStruct[0]));
}
