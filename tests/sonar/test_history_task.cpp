// The sonar history task's reactions, driven directly: the first enabling of
// the transducers happens at once and later ones 2 s after the last request;
// the water type sets the speed of sound and the window's samples; palette
// and sensitivity changes repaint; a bad imaging palette or depth unit, from a
// settings file or a peer, is logged and the value in use kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "database/u_convert.h"
#include "fcid.h"
#include "history/t_n_history_view.h"
#include "sonar_test.h"
#include "t_n_history_private.h"

namespace {

// Drives the sonar history's message handler on the test's own thread, with no task or timer
// running, and checks the globals it changes. SetUp puts known values into those globals and the
// database and swaps the delay-restart hook for a recorder. A test then hands over one setting at
// a time through Message and reads the result back from the window, palette and beam tables. The
// expiry of the delay is played by calling the delayed enabling directly. The recorder's state is
// static and the hook is global, so both must be reset for each test.
class HistoryTask : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    // Each entry holds its own index, so an entry that a palette load has overwritten stands out.
    for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
    s_bInitTransducer = FALSE;
    s_u32SystemState = 3;
    s_u32LocalPingMask = s_db_SonarElementSelect = SONAR_ELEMENT_2D;
    s_u32NetworkPingMask = 0;
    s_db_TransducerSelectArray[0] = s_db_TransducerSelectArray[1] = 1;
    U32Item("CCST", 3);
    U32Item("YST1", 1);
    U32Item("SSTS", 1);
    H_DATABASE_bUpdateEverythingBoolean(FCID("ISEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_restarts.clear();
    // A lambda without captures converts to the plain function pointer the hook needs; it can
    // therefore reach only static members.
    T_N_HISTORY_pfRestartSelectionDelay = [] { s_restarts.push_back(s_now); };
    s_now = 0;
  }
  void TearDown() override {
    T_N_HISTORY_pfRestartSelectionDelay = s_pfRealRestart;
    SonarTest::TearDown();
  }
  // Calls the handler directly and does not write the database, so a test stores any further
  // setting the handler needs with U32Item first. The id must have four characters.
  static void Message(const char *id, U32 v) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m.dbValue.u32Val = v;
    m.bValid = TRUE;
    t_n_history::vHandleNewData(&m);
  }
  static size_t Enabled(const char *name) {
    return static_cast<size_t>(std::count(EnableCalls().begin(), EnableCalls().end(), ENABLE_CALL{name, TRUE}));
  }
  static inline std::vector<U32> s_restarts;
  static inline U32 s_now = 0;
  // Initialised before any SetUp replaces the hook, so TearDown puts the real function back.
  static inline void (*const s_pfRealRestart)(void) = T_N_HISTORY_pfRestartSelectionDelay;
};

TEST_F(HistoryTask, TheFirstEnablingIsAtOnceAndLaterOnesTwoSecondsAfterTheLastChange) {
  T_N_HISTORY_vUpdateAllViews();
  EXPECT_EQ(Enabled("vView2D"), 1u) << "at once";
  EXPECT_TRUE(s_restarts.empty());
  // The list accumulates, so without this the first enabling would be counted again below.
  EnableCalls().clear();
  // Two transducer changes 1 s apart: the delay restarts with each.
  s_now = 10000;
  Message("YST1", 4);
  s_now = 11000;
  Message("YST1", 1);
  ASSERT_EQ(s_restarts, (std::vector<U32>{10000, 11000}));
  EXPECT_EQ(Enabled("vView2D"), 0u) << "nothing before the delay is over";
  // The delay (2 s, restarted) fires once, 2 s after the second change.
  EXPECT_EQ(s_restarts.back() + 2000, 13000u);
  T_N_HISTORY_vDelayedTransducerEnable();
  EXPECT_EQ(Enabled("vView2D"), 1u);
  EXPECT_FALSE(s_bTransducerChanged);
  // The same transducer again changes nothing.
  Message("YST1", 1);
  EXPECT_EQ(s_restarts.size(), 2u);
}

TEST_F(HistoryTask, TheWaterTypeSetsTheSpeedOfSoundAndTheWindowsSamples) {
  SONAR_WINDOW &w = SonarViewInfo.Window[0];
  SonarViewInfo.unitsDepth = U_FEET;
  w.fUpperDisplayedMetres = 0.0f;
  w.fLowerDisplayedMetres = static_cast<float>(80 * 0.3048);
  w.bManualDepthRange = TRUE;
  struct CASE {
    U32 water, speed, lowerSample;
  };
  // 80 ft is 24.384 m. Slower sound returns later, so the same depth falls on a later sample: 1250
  // * 1500 / 1463 is about 1282. Type 0 stands between the other two so that each message changes
  // the speed.
  for (const CASE &c : std::vector<CASE>{{1, 1500, 1250}, {0, 1463, 1282}, {2, 1500, 1250}}) {
    Message("YSWA", c.water);
    EXPECT_EQ(g_u32SpeedOfSoundInWater.load(), c.speed) << c.water;
    EXPECT_EQ(w.u32LowerSample, c.lowerSample) << c.water;
  }
}

TEST_F(HistoryTask, PaletteAndSensitivityChangesRepaint) {
  auto clear = [] {
    for (SONAR_WINDOW &w : SonarViewInfo.Window) w.bTriggerTotalScreenUpdate = FALSE;
    bForceResample = FALSE;
  };
  auto repainted = [] {
    for (const SONAR_WINDOW &w : SonarViewInfo.Window)
      if (!w.bTriggerTotalScreenUpdate) return false;
    return bForceResample.load() != FALSE;
  };
  clear();
  Message("SSS2", 5);
  EXPECT_TRUE(repainted());
  // A copy, because the next message rebuilds the table in place.
  const GRAYSCALE_TABLE low = StandardBeamGrayScaleTable;
  clear();
  Message("SSS2", 18);
  EXPECT_TRUE(repainted());
  EXPECT_NE(std::vector<COLOR>(low.acColor, low.acColor + 256),
            std::vector<COLOR>(StandardBeamGrayScaleTable.acColor, StandardBeamGrayScaleTable.acColor + 256))
      << "a higher sensitivity colours weaker echoes";
  clear();
  U32Item("SSPL", 7);
  // Only SSPL is sent as a message, so the background palette has to be in the database
  // beforehand.
  U32Item("SPAL", 3);
  Message("SSPL", 7);
  EXPECT_TRUE(repainted());
  EXPECT_EQ(gCOLOR_pcolColorTable[31], 0x07C0u) << "the green palette";
  EXPECT_EQ(gCOLOR_pcolColorTable[0], 0x0000u) << "the background of palette 3";
  EXPECT_EQ(StandardBeamGrayScaleTable.acColor[255], 0x07C0u) << "the table rebuilt with the new colours";
}

TEST_F(HistoryTask, ABadImagingPaletteOrDepthUnitIsLoggedAndTheOneInUseKept) {
  Message("SSSC", 8);
  Message("SDSC", 3);
  EXPECT_EQ(s_u32FVColor, 8u);
  EXPECT_EQ(s_u32PVColor, 3u);
  T_N_HISTORY_vSetSonarColorTable(8);
  EXPECT_EQ(gCOLOR_pcolColorTable[200], 0xF800u);
  // A marker in place of the loaded 0xF800: if a refused value still loaded a palette, the marker
  // would be lost.
  gCOLOR_pcolColorTable[200] = 200;
  for (U32 bad : {0u, 9u, 0xFFFFFFFFu}) {
    Message("SSSC", bad);
    EXPECT_EQ(s_u32FVColor, 8u) << bad;
    Message("SDSC", bad);
    EXPECT_EQ(s_u32PVColor, 3u) << bad;
  }
  EXPECT_EQ(gCOLOR_pcolColorTable[200], 200u) << "no palette loaded";
  Message("YUDP", U_FATHOMS);
  EXPECT_EQ(SonarViewInfo.unitsDepth, U_FATHOMS);
  // Two fathoms of 1.8288 m each.
  EXPECT_NEAR(SonarViewInfo.fMinDepthRangeDifference, 3.6576f, 1e-4f);
  // U_MPH is a real unit but not one of depth, so being a known unit is not enough.
  for (U32 bad : {0u, 13u, static_cast<U32>(U_MPH)}) {
    Message("YUDP", bad);
    EXPECT_EQ(SonarViewInfo.unitsDepth, U_FATHOMS) << bad;
  }
  Message("YUDP", U_METRES);
  EXPECT_FLOAT_EQ(SonarViewInfo.fMinDepthRangeDifference, 3.0f);
}

// The quad-beam transducer's side balance: five steps of gain a step, any
// stored value kept within the gain's range.
TEST_F(HistoryTask, TheSideBalanceOfAnySizeStaysWithinTheGain) {
  s_db_TransducerSelectArray[1] = 2;
  struct CASE {
    S32 balance;
    S8 gain;
  };
  // 3 * 5 = 15 and -20 * 5 = -100 fit the signed 8-bit gain. 546144502 * 5 exceeds 32 bits signed
  // and would wrap to a negative number, ending at -128 instead of 127, so the limit has to hold
  // before any wrap.
  for (const CASE &c : std::vector<CASE>{{3, 15}, {-20, -100}, {546144502, 127}, {-2000000000, -128}}) {
    Message("SSS4", static_cast<U32>(c.balance));
    EXPECT_EQ(s_sBeamInfo[2].s8Gain, c.gain) << c.balance;
    EXPECT_EQ(s_sBeamInfo[3].s8Gain, c.gain) << c.balance;
  }
  // The gains still stand at -128 from the last case, so the 0 expected below shows that they are
  // reset, not merely left alone.
  s_db_TransducerSelectArray[1] = 10;
  Message("SSS4", 3);
  EXPECT_EQ(s_sBeamInfo[2].s8Gain, 0) << "only the quad-beam transducer";
}

}  // namespace
