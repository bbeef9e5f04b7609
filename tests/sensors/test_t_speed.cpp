// The water-speed task's polls on a held clock: the paddle wheel's pulses
// become the calibrated water speed, the trip log follows the speed over
// ground when there is one and the water speed otherwise, and survives a
// restart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LSVC/l_clock.h"
#include "board_root.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "db_test_support.h"
#include "devices/h_speed.h"
#include "fcid.h"
#include "sensors/t_sensors.h"
#include "system_state.h"
#include "t_speed_private.h"
#include "test_tasks.h"

namespace {

constexpr float kWheel15Hz = 1.5455f;  // 15 pulses a second: band 1, 2.0027227 knots per 10 Hz

class Speed : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    U_CONVERT_vInitialiseConversionUtility();
    // A held clock moved by steps, each run at the fastest factor.
    L_CLOCK_vSetSpeedup(1000);
    L_CLOCK_vHold();
    speed::vResetState();
    H_SPEED_vResetForTest();
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    speed::s_bStateKnown = TRUE;
  }
  void TearDown() override {
    speed::vResetState();
    H_SPEED_vResetForTest();
    L_CLOCK_vRun();
    L_CLOCK_vSetSpeedup(1);
    dbtest::StoreTest::TearDown();
  }
  void Wheel() {
    board_.Write("dev/pwheel0", Count(pulses_));
    H_SPEED_vInit();
  }
  // One second of the wheel at the given rate, then a poll.
  void Second(U32 u32PulsesPerSecond) {
    pulses_ += u32PulsesPerSecond;
    board_.Write("dev/pwheel0", Count(pulses_));
    Step(1000);
    T_SPEED_vPollSensor();
  }
  static void Step(U64 u64Ms) { ASSERT_TRUE(TEST_bStepHeldClock(u64Ms)); }
  static std::string Count(U32 n) {
    std::string raw(4, '\0');
    std::memcpy(raw.data(), &n, 4);
    return raw;
  }
  static bool Float(const char (&id)[5], float *pf) {
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), pf, &bValid, nullptr) && bValid;
  }
  static U32 U(const char (&id)[5]) {
    U32 u = 0;
    H_DATABASE_bFetchU32(FCID(id), &u, nullptr, nullptr);
    return u;
  }
  BoardRoot board_;
  U32 pulses_ = 1000;
};

TEST_F(Speed, WheelPulsesBecomeTheCalibratedWaterSpeedFromTheThirdPoll) {
  const struct {
    S32 calibration;
    float mps;
  } cases[] = {{0, kWheel15Hz}, {10, 1.700f}, {-20, kWheel15Hz * 0.8f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.calibration);
    speed::vResetState();
    speed::s_bStateKnown = TRUE;
    H_SPEED_vResetForTest();
    H_DATABASE_vDeleteEntry(FCID("ISTW"));
    Wheel();
    speed::s_s32SpeedCalibration = c.calibration;
    float f = 0;
    Second(15);  // sets the wheel's base
    Second(15);  // the first reading after a gap is held back
    EXPECT_FALSE(Float("ISTW", &f));
    Second(15);
    ASSERT_TRUE(Float("ISTW", &f));
    EXPECT_NEAR(f, c.mps, c.mps * 0.03f);
    EXPECT_EQ(U("BSTW"), FCID("ISTW"));
  }
}

TEST_F(Speed, TripLogFollowsTheWaterSpeedAndIsKeptAcrossARestart) {
  Wheel();
  for (int i = 0; i < 62; ++i) Second(15);  // two polls start the log, then 60 s
  float fDistance = 0;
  ASSERT_TRUE(Float("STLD", &fDistance));
  ASSERT_EQ(U("STLT"), 60u);
  EXPECT_NEAR(fDistance / 60.0f, kWheel15Hz, kWheel15Hz * 0.03f);
  float fAverage = 0;
  ASSERT_TRUE(Float("ITLS", &fAverage));
  EXPECT_NEAR(fAverage, kWheel15Hz, kWheel15Hz * 0.03f);
  EXPECT_EQ(U("BSPD"), FCID("ISPD"));

  // A restart carries on from the stored trip.
  speed::vResetState();
  speed::s_bStateKnown = TRUE;
  H_SPEED_vResetForTest();
  Wheel();
  for (int i = 0; i < 62; ++i) Second(15);
  ASSERT_TRUE(Float("STLD", &fDistance));
  EXPECT_EQ(U("STLT"), 120u);
  EXPECT_NEAR(fDistance / 120.0f, kWheel15Hz, kWheel15Hz * 0.03f);

  T_SPEED_vResetTripLog();
  EXPECT_TRUE(Float("STLD", &fDistance));
  EXPECT_EQ(fDistance, 0.0f);
  EXPECT_EQ(U("STLT"), 0u);
}

TEST_F(Speed, PollsAddDistanceAndWholeSecondsByTheTimeBetweenThem) {
  // Speed over ground, no wheel: the log follows it exactly.
  const struct {
    U32 ms;
    float metres;  // added at 2 m/s
    U32 seconds;   // added
    U32 excess;    // left over
  } cases[] = {{1500, 3, 1, 500}, {500, 1, 1, 0}, {999, 1.998f, 0, 999}, {2001, 4.002f, 3, 0}, {250, 0.5f, 0, 250}};
  H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 2.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  T_SPEED_vPollSensor();  // starts the log
  ASSERT_EQ(speed::s_nExcessTicks, 0u);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ms);
    const float fBefore = speed::s_fTimeLogDistance;
    const U32 u32Before = speed::s_u32TimeLogTime;
    Step(c.ms);
    T_SPEED_vPollSensor();
    EXPECT_NEAR(speed::s_fTimeLogDistance - fBefore, c.metres, 1e-3);
    EXPECT_EQ(speed::s_u32TimeLogTime - u32Before, c.seconds);
    EXPECT_EQ(speed::s_nExcessTicks, c.excess);
  }
}

TEST_F(Speed, SpeedOverGroundDrivesTheLogWhileTheWheelStillGivesWaterSpeed) {
  Wheel();
  H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 4.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
  for (int i = 0; i < 4; ++i) Second(15);
  float fWater = 0, fLog = 0;
  ASSERT_TRUE(Float("ISTW", &fWater));
  ASSERT_TRUE(Float("ISPD", &fLog));
  EXPECT_NEAR(fWater, kWheel15Hz, kWheel15Hz * 0.03f);
  EXPECT_EQ(fLog, 4.0f);
}

TEST_F(Speed, PlaybackStateWritesNothing) {
  Wheel();
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PLAYBACK, P_NORMAL);
  for (int i = 0; i < 5; ++i) Second(15);
  for (FOURCHARID id : {FCID("ISTW"), FCID("ISPD"), FCID("STLD"), FCID("STLT"), FCID("ITLS"), FCID("BSPD")}) {
    DB_DATA_TYPE v;
    EXPECT_FALSE(H_DATABASE_bFetch(id, &v, nullptr, nullptr)) << id;
  }
}

TEST_F(Speed, PointOfSaleSpeedWandersAndReturnsToFourOutsideItsRange) {
  const struct {
    U32 draw;
    float after;
  } steps[] = {{0, 5.25f}, {1, 6.25f}, {0, 7.5f}, {0, 8.75f}, {0, 4.0f},  // 10.0 is above 9.9
               {5, 4.0f},  {4, 4.25f}, {9, 4.0f}, {13, 4.5f}};             // below 4; draws are taken mod 10
  for (const auto &s : steps) EXPECT_FLOAT_EQ(speed::T_SPEED_fSimulateSpeed(s.draw), s.after) << s.draw;

  // Without a sensor the point-of-sale state shows that speed.
  speed::vResetState();
  speed::s_bStateKnown = TRUE;
  speed::s_bPOS_mode = TRUE;
  for (int i = 0; i < 3; ++i) {
    Step(1000);
    T_SPEED_vPollSensor();
  }
  float f = 0;
  ASSERT_TRUE(Float("ISTW", &f));
  EXPECT_GE(f, 4.0f);
  EXPECT_LE(f, 9.9f);
}

TEST_F(Speed, NothingIsPolledUntilTheSystemStateIsKnown) {
  Wheel();
  speed::s_bStateKnown = FALSE;
  for (int i = 0; i < 3; ++i) {
    Step(1000);
    T_SPEED_vHandleTick();
  }
  DB_DATA_TYPE v;
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("ISPD"), &v, nullptr, nullptr));
  // The inline test is seen on a tick, and every valid reading is shown at once.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_NORMAL);
  T_SPEED_vHandleTick();
  pulses_ += 15;
  board_.Write("dev/pwheel0", Count(pulses_));
  Step(1000);
  T_SPEED_vHandleTick();
  EXPECT_TRUE(speed::s_bInlinetest_mode);
  float f = 0;
  EXPECT_TRUE(Float("ISTW", &f));
}

}  // namespace
