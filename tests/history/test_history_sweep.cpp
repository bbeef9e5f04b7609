// The 360 sweep's accumulation: a ping of beam 2 or 3 lands in the columns of
// the head steps it covers (beam 3 half a turn on), the heading offset turns
// them, steps lost between two pings are filled, interpolation shades the
// covered steps from the previous ping to this one, a quick sweep being set
// drops pings until the head has come round, a damaged step factor stays
// within the 16 interpolation rows, and a rebuild recolours every row from
// the raw store. The sweep table's colour v is v, so a row entry names its
// sample.
#include <gtest/gtest.h>

#include <cstring>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "fcid.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "sonar/t_n_process.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"

namespace {

constexpr RESOURCE kAccLock[4] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R};

class SweepAccumulation : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    g_u32SpeedOfSoundInWater = 1463;
    for (BEAM b = 0; b < 4; ++b) T_N_PROCESS_pGetAccumulator(b)->Resource = kAccLock[b];
    for (U32 v = 0; v < 256; ++v) SweepscanGrayScaleTable.acColor[v] = static_cast<COLOR>(v);
    SweepscanGrayScaleTable.ePostProcessMode = POST_PROCESS_NONE;
    s_sBeamInfo[2].s8Gain = s_sBeamInfo[3].s8Gain = 0;
    SonarViewInfo.Window[4].u32UpperSample = 0;
    SonarViewInfo.Window[4].u32LowerSample = MSS_COLOR_SAMPLES;
    s_PPIDisplayDescriptor.u32MaxSamples = MSS_COLOR_SAMPLES;
    CurrentView = static_cast<LAYER_ID>(0);
    s_u32SweepingSetting = SWEEP_SETTING_OFF;
    s_u32SweepScanFilter = 0;
    s_bSweepTerrainMode = FALSE;
    s_bCursorActive = FALSE;
    T_N_HISTORY_vResetSweepAccumulation();
    T_N_PROCESS_vClearMssBuffer();
    std::memset(s_aPPIColorData, 0, sizeof s_aPPIColorData);
  }
  // The beam's newest ping: every sample at level v.
  static void Ping(BEAM b, U8 v) {
    RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(b);
    L_MUTEX_HOLD hold(a->Resource);
    std::memset(a->pu8RtsData, v, MSS_COLOR_SAMPLES);
    a->u32RtsSamples = MSS_COLOR_SAMPLES;
  }
  static void Add(BEAM b, U8 v, S32 step, U32 factor, bool clockwise = true) {
    Ping(b, v);
    T_N_HISTORY_vProcessPPISonar(step, b, factor, clockwise ? TRUE : FALSE);
  }
  static COLOR Row(U32 c) { return s_aPPIColorData[c % MSS_STEPS][100]; }
};

TEST_F(SweepAccumulation, ABeamThreePingLandsHalfATurnOnAndBeamTwoWhereItPoints) {
  Add(3, 90, 10, 4);
  for (U32 c = 810; c < 814; ++c) {
    EXPECT_EQ(Row(c), 90) << c;
    EXPECT_EQ(T_N_PROCESS_u32MssSamples(c), MSS_COLOR_SAMPLES) << c;
  }
  EXPECT_EQ(Row(814), 0);
  EXPECT_EQ(Row(809), 0);
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(814), 0u);
  SetUp();
  Add(2, 70, 1598, 4);  // the columns wrap past step 0
  for (U32 c : {1598u, 1599u, 0u, 1u}) EXPECT_EQ(Row(c), 70) << c;
  EXPECT_EQ(Row(2), 0);
}

TEST_F(SweepAccumulation, TheHeadingOffsetTurnsEveryColumnCounterClockwise) {
  H_DATABASE_bUpdateEverythingS32(FCID("YMHL"), 10, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(T_N_HISTORY_s32HeadingOffsetSteps(), 44);  // 10 x 4.45, truncated
  Add(2, 50, 100, 1);
  EXPECT_EQ(Row(56), 50);
  EXPECT_EQ(Row(100), 0);
}

TEST_F(SweepAccumulation, InterpolationShadesTheCoveredStepsFromThePreviousPing) {
  // Clockwise the last covered step gets the new ping.
  Add(2, 100, 0, 4);  // the direction changed (from none): straight
  Add(2, 100, 4, 4);
  Add(2, 20, 8, 4);
  const COLOR clockwise[4] = {80, 60, 40, 20};
  for (U32 k = 0; k < 4; ++k) EXPECT_EQ(Row(8 + k), clockwise[k]) << k;
  // Counter-clockwise the first covered step gets it.
  SetUp();
  Add(2, 100, 12, 4, false);
  Add(2, 20, 8, 4, false);
  const COLOR counter[4] = {20, 40, 60, 80};
  for (U32 k = 0; k < 4; ++k) EXPECT_EQ(Row(8 + k), counter[k]) << k;
  // A change of direction takes the straight path.
  Add(2, 100, 12, 4, true);
  for (U32 k = 12; k < 16; ++k) EXPECT_EQ(Row(k), 100) << k;
  // A factor below 3 is never interpolated.
  SetUp();
  Add(2, 100, 0, 2);
  Add(2, 100, 2, 2);
  Add(2, 20, 4, 2);
  EXPECT_EQ(Row(4), 20);
  EXPECT_EQ(Row(5), 20);
}

TEST_F(SweepAccumulation, LostStepsAreFilledByTheNextPingAndAWideGapIsNot) {
  Add(2, 100, 0, 4);  // expects step 4 next
  Add(2, 30, 7, 4);   // three steps late: fills 4 to 10 straight
  for (U32 c = 4; c <= 10; ++c) EXPECT_EQ(Row(c), 30) << c;
  EXPECT_EQ(Row(11), 0);
  Add(2, 40, 11, 4);  // on time again: 11 to 14 (interpolated from 30 to 40)
  EXPECT_EQ(Row(14), 40);
  Add(2, 60, 55, 4);  // 40 steps late: only its own four columns
  EXPECT_EQ(Row(15), 0);
  EXPECT_EQ(Row(54), 0);
  for (U32 c = 55; c < 59; ++c) EXPECT_NE(Row(c), 0) << c;
  EXPECT_EQ(Row(59), 0);
}

TEST_F(SweepAccumulation, AStepFactorAboveSixteenCoversSixteenStepsAtMost) {
  // A damaged position word: bits 0-6 say 127. Twice in one direction so
  // that the second ping interpolates over the factor.
  Add(2, 100, 0, 127);
  Add(2, 20, 16, 127);
  for (U32 k = 0; k < 16; ++k) EXPECT_EQ(Row(16 + k), 100 - 5 * (k + 1)) << k;
  EXPECT_EQ(Row(32), 0);
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(31), MSS_COLOR_SAMPLES);
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(32), 0u);
  // The setting is held to 16 as well.
  EXPECT_TRUE(T_N_HISTORY_bSweepNewData(FCID("YSPS"), 100));
  EXPECT_EQ(s_u32PPISectorStepFactor, 16u);
}

TEST_F(SweepAccumulation, SettingAQuickSweepDropsPingsUntilTheHeadHasComeRound) {
  s_u32SweepingSetting = QUICK_SWEEP_SETTING;
  s_MSSObject.s32SweepStart = 100;
  Add(2, 50, 20, 4);  // the first clockwise ping starts the wait
  EXPECT_TRUE(s_bMSSSweepLineHide);
  EXPECT_EQ(Row(20), 0);
  Add(2, 50, 40, 4);
  EXPECT_EQ(Row(40), 0);
  Add(2, 50, 96, 4);  // one factor before the start: the wait ends, still dropped
  EXPECT_EQ(Row(96), 0);
  Add(2, 50, 100, 4);
  EXPECT_FALSE(s_bMSSSweepLineHide);
  EXPECT_EQ(Row(100), 50);
  s_u32SweepingSetting = SWEEP_SETTING_OFF;
}

TEST_F(SweepAccumulation, ARebuildRecoloursEveryRowFromTheRawStore) {
  Add(2, 100, 0, 1);
  Add(2, 60, 1, 1);
  std::memset(s_aPPIColorData, 0, sizeof s_aPPIColorData);
  s_bMSSDeployed = FALSE;
  T_N_HISTORY_vRecalculateMSSData();  // a retracted head keeps the picture as it is
  EXPECT_EQ(Row(0), 0);
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_u32PPISectorStepFactor = 1;
  s_bPPIDisplayReset = TRUE;
  T_N_HISTORY_vRecalculateMSSData();
  EXPECT_FALSE(s_bPPIDisplayReset);
  EXPECT_EQ(Row(0), 100);
  EXPECT_EQ(Row(1), 60);
  // A coarse sweep averages each step with the one before it.
  s_u32PPISectorStepFactor = 4;
  s_s32PPISector = 0;
  T_N_HISTORY_vRecalculateMSSData();
  EXPECT_EQ(Row(0), 100);
  EXPECT_EQ(Row(1), 80);
  EXPECT_EQ(Row(2), 30);
  s_bMSSDeployed = s_bMSSConnected = FALSE;
}

}  // namespace
