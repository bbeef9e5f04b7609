// Speed wheel, buzzer and backlight against the board root's stand-in files.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board_root.h"
#include "devices/h_backlight.h"
#include "database/h_database.h"
#include "devices/h_speed.h"
#include "devices/h_tone.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_options.h"
#include "database/u_convert.h"

namespace {

constexpr const char *BRIGHTNESS = "sys/devices/platform/omapdss/generic-bl/backlight/omap3evm-bklight/brightness";
constexpr double MPS_PER_KNOT = 0.5144456;

// Packs a pulse count into the four raw bytes of the wheel's file, in the machine's own byte
// order.
std::string Count(U32 pulses) {
  std::string raw(4, '\0');
  std::memcpy(raw.data(), &pulses, 4);
  return raw;
}

// The expected knots are the pulse frequency times the band's factor times 0.1, so a case's span
// matters as much as its count: 25 pulses in 500 ms are 50 Hz and use band 4. The pair 10 Hz and
// 11 Hz pins the edge between bands 0 and 1.
TEST(SpeedCalculation, PulseFrequencyBandsGiveKnots) {
  U_CONVERT_vInitialiseConversionUtility();
  const struct {
    U32 pulses, ms;
    double knots;
  } cases[] = {
      {120, 1000, 120 * 1.9188033 * 0.1},  // band 10
      {5, 1000, 5 * 2.2063894 * 0.1},      // band 0
      {10, 1000, 10 * 2.2063894 * 0.1},    // 10 Hz: still band 0
      {11, 1000, 11 * 2.0027227 * 0.1},    // 11 Hz: band 1
      {25, 500, 50 * 1.700742 * 0.1},      // 50 Hz: band 4
      {1000, 1000, 1000 * 1.9188033 * 0.1},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(H_SPEED_fCalculateSpeed(c.pulses, c.ms), c.knots * MPS_PER_KNOT, 1e-3) << c.pulses << "/" << c.ms;
  }
  EXPECT_NEAR(H_SPEED_fCalculateSpeed(120, 1000), 11.84, 0.01);
  // A count far beyond any wheel's (a damaged file) stays in the top band.
  const double huge = 4294967295.0 * 1000 * 1.9188033 * 0.1 * MPS_PER_KNOT;
  // The tolerance is relative because a float holds about seven digits: near 4.2e11 m/s a fixed
  // 1e-3 could not be met.
  EXPECT_NEAR(H_SPEED_fCalculateSpeed(0xFFFFFFFFu, 1), huge, huge * 1e-5);
}

class SpeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_SPEED_vResetForTest();
    // Starts the counter 16 pulses below its 32-bit wrap, so that a small count written later lies
    // across it.
    board_.Write("dev/pwheel0", Count(0xFFFFFFF0u));
    H_SPEED_vInit();
    // The wheel's speed is its pulses over the unit's time between readings:
    // a held clock stepped by the test gives the same span on any machine.
    L_CLOCK_vSetSpeedup(1000);
    L_CLOCK_vHold();
  }
  void TearDown() override {
    // The clock is shared by the whole process, so later tests need it running at real pace again.
    L_CLOCK_vRun();
    L_CLOCK_vSetSpeedup(1);
    H_SPEED_vResetForTest();
  }
  // Lets ms of unit time pass (a thousandth of it in real time).
  static void Pass(U64 ms) {
    // The step is in nanoseconds: 200 ms become 200,000,000, which pass in about 0.2 ms at a
    // speed-up of 1,000. The loop then waits for the clock to hold again, for 1,000 sleeps of 1 ms
    // at most.
    L_CLOCK_vStep(ms * 1000000u);
    for (int i = 0; i < 1000 && L_CLOCK_bHeld() == FALSE; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(L_CLOCK_bHeld(), FALSE) << "the clock did not reach the step's end";
  }
  BoardRoot board_;
};

// Each reading takes the difference from the previous count in unsigned arithmetic: 4 - 0xFFFFFFF0
// is 20, and 20 pulses in 200 ms are 100 Hz. A speed of zero comes with FALSE before the wheel has
// first turned, but with TRUE after it.
TEST_F(SpeedTest, CountsFromTheWheelGiveSpeedsAcrossTheCounterWrap) {
  float speed = -1;
  EXPECT_FALSE(H_SPEED_bGetSpeed(&speed)) << "the first call only sets the base";
  board_.Write("dev/pwheel0", Count(0xFFFFFFF0u));  // no pulses
  Pass(20);
  EXPECT_FALSE(H_SPEED_bGetSpeed(&speed));
  EXPECT_EQ(speed, 0.0f);
  board_.Write("dev/pwheel0", Count(4));  // 20 pulses, across the wrap
  Pass(200);
  EXPECT_TRUE(H_SPEED_bGetSpeed(&speed));
  // 100 Hz: band 9, 19 knots, near 10 m/s.
  EXPECT_GT(speed, 4.0f);
  EXPECT_LT(speed, 11.0f);
  EXPECT_FLOAT_EQ(speed, H_SPEED_fCalculateSpeed(20, 200));
  board_.Write("dev/pwheel0", Count(5));  // too short to read: counts as no pulses
  board_.Write("dev/pwheel0", "\x01\x02");
  Pass(5);
  EXPECT_TRUE(H_SPEED_bGetSpeed(&speed));
  EXPECT_EQ(speed, 0.0f);
}

// 100,000 pulses in 20 ms would be 5,000,000 Hz. The call returns FALSE yet still stores the
// speed, so callers must check the result before they use the value.
TEST_F(SpeedTest, ImplausibleSpeedIsReportedAsSuch) {
  float speed = 0;
  H_SPEED_bGetSpeed(&speed);
  board_.Write("dev/pwheel0", Count(0xFFFFFFF0u + 100000));
  Pass(20);
  EXPECT_FALSE(H_SPEED_bGetSpeed(&speed));
  EXPECT_GT(speed, 50.0f);
}

TEST(SpeedWithoutWheel, IsNoSpeedAndNoReset) {
  BoardRoot board;
  H_SPEED_vResetForTest();
  H_SPEED_vInit();
  // A value no reading would give here: it must survive both calls, as nothing is stored without a
  // wheel.
  float speed = 7.0f;
  EXPECT_FALSE(H_SPEED_bGetSpeed(&speed));
  EXPECT_FALSE(H_SPEED_bGetSpeed(&speed));
  EXPECT_EQ(speed, 7.0f);
  EXPECT_EQ(DD_SPEED_u32GetPulses(), 0u);
}

std::vector<U32> Tones(const std::string &raw) {
  std::vector<U32> out(raw.size() / 4);
  std::memcpy(out.data(), raw.data(), out.size() * 4);
  return out;
}

// A start writes one 32-bit frequency with its fraction cut off, 2730.6 becoming 2730. Stopping
// adds no word, not even the second time.
TEST(Tone, FrequenciesReachTheBuzzerAndNotoneKeepsItShut) {
  BoardRoot board;
  board.Write("dev/buzzer0", "");
  H_TONE_vInit();
  H_TONE_vStartTone(2730.6f);
  H_TONE_vStartTone(1000.0f);  // new frequency while sounding
  H_TONE_vStopTone();
  H_TONE_vStartTone(440.0f);
  H_TONE_vStopTone();
  H_TONE_vStopTone();
  EXPECT_EQ(Tones(board.Read("dev/buzzer0")), (std::vector<U32>{2730, 1000, 440}));

  opt_notone = TRUE;
  ::unlink(board("dev/buzzer0").c_str());
  H_TONE_vStartTone(800.0f);
  H_TONE_vStopTone();
  EXPECT_FALSE(std::filesystem::exists(board("dev/buzzer0")));
  // The option is global, and the next test needs its tones.
  opt_notone = FALSE;
}

TEST(Tone, FallsBackToTheOtherBuzzerAndSkipsAMissingOne) {
  BoardRoot board;
  H_TONE_vStartTone(500.0f);  // no buzzer at all: nothing happens
  H_TONE_vStopTone();
  board.Write("dev/buzzer", "");
  H_TONE_vStartTone(600.0f);
  H_TONE_vStopTone();
  EXPECT_EQ(Tones(board.Read("dev/buzzer")), (std::vector<U32>{600}));
}

class BacklightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    board_.Write(BRIGHTNESS, "");
  }
  S32 Level() {
    // Lies outside 0 to 10, so a fetch that stores nothing cannot pass for a level.
    S32 level = -99;
    H_DATABASE_bFetchS32(FCID("CBAK"), &level, nullptr, nullptr);
    return level;
  }
  BoardRoot board_;
};

// The level after set-up is 10 although the argument is 5, so the argument is not the starting
// level.
TEST_F(BacklightTest, SetupStartsAtTen) {
  H_BACKLIGHT_vSetup(5);
  EXPECT_EQ(Level(), 10);
  EXPECT_EQ(board_.Read(BRIGHTNESS), "0 0");
  DB_ATTRIBUTES extra = {};
  H_DATABASE_bFetch(FCID("CBAK"), nullptr, nullptr, &extra);
  EXPECT_EQ(extra.u32TimeOut, DB_TIMEOUT_NEVER);
  ASSERT_NE(extra.ppcText, nullptr);
  EXPECT_STREQ(extra.ppcText[0], "Light");
}

// The number written falls as the level rises, from 54 at level 0 to 0 at level 10 on revision 0.
// With both bits set, level 10 gives 0 and not the 34 of bit 0x8 alone.
TEST_F(BacklightTest, PanelTablesByRevisionBits) {
  const struct {
    U32 revision;
    int level;
    const char *text;
  } cases[] = {{0, 10, "0 0"},     {0, 0, "54 54"},   {0, 5, "45 45"},  {0x4, 9, "15 15"}, {0x4, 3, "58 58"},
               {0x8, 10, "34 34"}, {0x8, 3, "59 59"}, {0xC, 10, "0 0"}, {0x8, 7, "50 50"}};
  for (const auto &c : cases) {
    H_BACKLIGHT_vProcessRevisionBits(c.revision);
    H_BACKLIGHT_vChangeIntensity(c.level);
    EXPECT_EQ(board_.Read(BRIGHTNESS), c.text) << "revision " << c.revision << " level " << c.level;
  }
}

// A new revision must replace the panel chosen before: if 0x8 stuck, level 10 would write 34
// instead of 0.
TEST_F(BacklightTest, RevisionChangeClearsTheOldPanel) {
  H_BACKLIGHT_vProcessRevisionBits(0x8);  // dimmer panel
  H_BACKLIGHT_vProcessRevisionBits(0x0);  // standard panel after all
  H_BACKLIGHT_vChangeIntensity(10);
  EXPECT_EQ(board_.Read(BRIGHTNESS), "0 0");
  H_BACKLIGHT_vProcessRevisionBits(0x8);
  H_BACKLIGHT_vProcessRevisionBits(0x4);
  H_BACKLIGHT_vChangeIntensity(8);
  EXPECT_EQ(board_.Read(BRIGHTNESS), "30 30");
}

TEST_F(BacklightTest, LevelsOutsideTheTableAreRefused) {
  H_BACKLIGHT_vChangeIntensity(4);
  for (int bad : {11, -1, 1000, -2147483647}) {
    H_BACKLIGHT_vChangeIntensity(bad);
    EXPECT_EQ(board_.Read(BRIGHTNESS), "50 50") << bad;
  }
}

// The sum is limited before it is compared with the old level: 9 + 4 is cut to 10 and counts as a
// change, while 10 + 1 is cut to 10 and does not.
TEST_F(BacklightTest, SteppingStaysWithinZeroToTen) {
  EXPECT_FALSE(H_BACKLIGHT_bChange(1)) << "no level yet";
  H_BACKLIGHT_vSetup(5);
  const struct {
    S32 from, amount;
    bool changed;
    S32 to;
  } cases[] = {{10, 1, false, 10}, {3, -5, true, 0}, {0, -1, false, 0}, {9, 4, true, 10},
               {5, 0, false, 5},   {5, 2, true, 7},  {5, -2, true, 3}};
  for (const auto &c : cases) {
    H_DATABASE_bUpdateValueS32(FCID("CBAK"), c.from, P_NORMAL);
    EXPECT_EQ(H_BACKLIGHT_bChange(c.amount) == TRUE, c.changed) << c.from << " by " << c.amount;
    EXPECT_EQ(Level(), c.to) << c.from << " by " << c.amount;
  }
}

TEST_F(BacklightTest, SaveAndRestoreTheLevel) {
  H_BACKLIGHT_vSetup(5);
  H_DATABASE_bUpdateValueS32(FCID("CBAK"), 4, P_NORMAL);
  H_BACKLIGHT_vSave();
  // A different level in between shows that the restore brings back the saved 4.
  H_DATABASE_bUpdateValueS32(FCID("CBAK"), 1, P_NORMAL);
  H_BACKLIGHT_vRestore();
  EXPECT_EQ(Level(), 4);
}

}  // namespace
