// The sonar history's rings and column stores, and its windows: the layout of
// every view, damaged split settings, the beams pinged in playback, window
// 0's range in units and samples, the automatic and side-looking ranges, and
// the depth lines and scale drawn into a page whose pixels are checked (the
// colour table's entry i is the colour i, so a pixel names its entry).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "sonar/s_fishid.h"
#include "sonar/s_speedalarm.h"
#include "gfx_assets/g_icon.h"
#include "system_state.h"
#include "t_view_private.h"
#include "view/t_view.h"
#include "t_n_history_private.h"

namespace {

U32 s_u32Now = 0;
U32 Now() { return s_u32Now; }

class HistoryWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    g_u32SpeedOfSoundInWater = 1463;
    for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
    BackGroundColor = 0;
    s_bReverseScroll = FALSE;
    S_TSU_vInitialiseHistories();
    db_u32SideBeamView = SIDE_BEAM_BOTH;
    s_beamSelect = 1;
    SonarViewInfo.unitsDepth = U_METRES;
    T_N_HISTORY_pfNowMs = Now;
    s_u32Now = 1000;
  }
  static void View(S32 v) {
    CurrentView = static_cast<LAYER_ID>(v);
    vSetupSonarWindows();
  }
  static const SONAR_WINDOW &Win(U32 i) { return SonarViewInfo.Window[i]; }
  // The page a draw function gets, filled with colour 7.
  struct PAGE {
    BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
    PAGE() { G_BMP_vSet(b, 7); }
    ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
    COLOR at(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y); }
  };
};

TEST_F(HistoryWindows, LayoutOfEveryView) {
  U32 half = 0;  // a pane of w pixels: each side image w / 2 - 2
  H_DATABASE_bUpdateEverythingU32(FCID("SZDS"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  struct WIN {
    BEAM beam;
    U32 height;
    bool vertical;
  };
  struct CASE {
    S32 view;
    BEAM rts;
    std::vector<std::pair<U32, WIN>> windows;
  };
  const U32 right50 = 800 - 320 - 163;  // the right pane at 50 %
  half = right50 / 2 - 2;
  const std::vector<CASE> cases = {
      {33, 255, {{0, {5, 480, false}}}},
      {35, 1, {{0, {1, 480, false}}}},
      {104, 1, {{0, {1, 480, false}}}},
      {39, 5, {{0, {5, 480, false}}}},
      {40, 255, {{0, {5, 480, false}}, {1, {2, half, true}}, {2, {3, half, true}}}},
      {41, 1, {{0, {1, 480, false}}, {1, {5, 480, false}}}},
      {42, 255, {{0, {1, 240, false}}, {3, {5, 240, false}}, {1, {2, half, true}}, {2, {3, half, true}}}},
      {46, 255, {{0, {1, 239, false}}, {1, {2, 318, true}}, {2, {3, 318, true}}}},
      {47, 255, {{0, {1, 240, false}}, {1, {2, 398, true}}, {2, {3, 399, true}}}},
      {50, 255, {{0, {1, 480, false}}, {1, {1, 480, false}}}},
      {51, 255, {{0, {1, 480, false}}, {1, {0, 480, false}}}},
      {52, 1, {{0, {1, 480, false}}, {1, {2, (right50 - 0) / 2 - 2, true}}, {2, {3, half, true}}}},
      {56, 255, {{0, {1, 240, false}}, {1, {2, 318, true}}, {2, {3, 319, true}}, {4, {3, 319, true}}}},
      {57, 1, {{0, {1, 480, false}}, {4, {3, 480, false}}}},
      {60, 1, {{0, {1, 480, false}}}},
      {12, 255, {}},
  };
  for (const CASE &c : cases) {
    H_DATABASE_bUpdateEverythingU32(FCID("SZS2"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("SZDZ"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    View(c.view);
    EXPECT_EQ(SonarViewInfo.RTSBeam, c.rts) << c.view;
    U32 csrb = 0;
    H_DATABASE_bFetchU32(FCID("CSRB"), &csrb, nullptr, nullptr);
    EXPECT_EQ(csrb, c.rts) << c.view;
    std::vector<bool> seen(HISTORY_WINDOWS, false);
    for (const auto &[i, w] : c.windows) {
      seen[i] = true;
      EXPECT_EQ(Win(i).Beam, w.beam) << c.view << " window " << i;
      EXPECT_EQ(Win(i).u32HistoryHeight, w.height) << c.view << " window " << i;
      EXPECT_EQ(Win(i).bVerticalScroll != FALSE, w.vertical) << c.view << " window " << i;
      const BITMAP *b = Win(i).ScreenHistory.pBmp;
      EXPECT_EQ(b->pixels_wide, w.vertical ? 480 : 800) << c.view << " window " << i;
      EXPECT_EQ(b->pixels_high_full_screen, c.view == 42 && (i == 0 || i == 3) ? 240 : w.vertical ? 800 : 480);
    }
    for (U32 i = 0; i < HISTORY_WINDOWS; ++i) {
      if (!seen[i]) {
        EXPECT_EQ(Win(i).Beam, BEAM_NONE) << c.view << " window " << i;
      }
    }
  }
  // The beams' main windows and the zoom window.
  View(50);
  EXPECT_EQ(s_sBeamInfo[1].pMain, &SonarViewInfo.Window[0]);
  EXPECT_EQ(s_sBeamInfo[1].pZoom, &SonarViewInfo.Window[1]);
  // Both down beams chosen: the strip shows the 200 kHz beam.
  s_beamSelect = 4;
  View(35);
  EXPECT_EQ(SonarViewInfo.RTSBeam, 1);
  EXPECT_EQ(Win(0).Beam, 4);
}

TEST_F(HistoryWindows, SidePairsAndDamagedSplits) {
  H_DATABASE_bUpdateEverythingU32(FCID("SZS2"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  db_u32SideBeamView = SIDE_BEAM_LEFT;
  View(52);
  const U32 w = 800 - 320 - 163;
  EXPECT_EQ(Win(1).Beam, 2);
  EXPECT_EQ(Win(1).u32HistoryHeight, w) << "the whole pane";
  EXPECT_EQ(Win(2).Beam, BEAM_NONE);
  EXPECT_EQ(Win(2).u32HistoryHeight, w / 2 - 2) << "still gets its height";
  // View 51 with a down-looking transducer among the three selected.
  s_db_TransducerSelectArray[2] = 15;
  View(51);
  EXPECT_EQ(Win(1).Beam, 2);
  s_db_TransducerSelectArray[2] = 0;
  // A damaged settings file: a split far beyond 100 % or a wrapped negative.
  db_u32SideBeamView = SIDE_BEAM_BOTH;
  for (U32 bad : {1000u, 0xFFFFFFF0u}) {
    for (const char *id : {"SZCS", "SZDS", "SZDZ", "SZS2"})
      H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), bad, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
    for (S32 v : {38, 40, 42, 52}) {
      View(v);
      for (U32 i = 1; i <= 2; ++i) {
        const BITMAP *b = Win(i).ScreenHistory.pBmp;
        EXPECT_LE(Win(i).u32HistoryHeight, static_cast<U32>(b->pixels_high_full_screen)) << v << " " << bad;
      }
    }
  }
}

TEST_F(HistoryWindows, RangesInUnitsAndSamplesAndTheTwinWindows) {
  View(41);
  SonarViewInfo.Window[0].fUpperDisplayedMetres = 2.0f;
  SonarViewInfo.Window[0].fLowerDisplayedMetres = 30.0f;
  SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = FALSE;
  SonarViewInfo.Window[1].bTriggerTotalScreenUpdate = FALSE;
  bForceResample = FALSE;
  vCalculateDisplayedDepthRanges(FALSE);
  EXPECT_EQ(Win(0).u32UpperDigits, 2u);
  EXPECT_EQ(Win(0).u32LowerDigits, 30u);
  EXPECT_EQ(Win(0).u32LowerSample, (static_cast<U32>(30 * 2000000.0 / 1463) + 13) / 26);
  EXPECT_EQ(Win(1).u32LowerDigits, 30u) << "view 41: window 1 follows";
  EXPECT_EQ(Win(1).u32UpperSample, Win(0).u32UpperSample);
  EXPECT_TRUE(Win(0).bTriggerTotalScreenUpdate);
  EXPECT_TRUE(Win(1).bTriggerTotalScreenUpdate);
  EXPECT_TRUE(bForceResample);
  float csld = 0;
  H_DATABASE_bFetchFloat(FCID("CSLD"), &csld, nullptr, nullptr);
  EXPECT_EQ(csld, 30.0f);
  // No change: nothing flagged.
  SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = FALSE;
  vCalculateDisplayedDepthRanges(FALSE);
  EXPECT_FALSE(Win(0).bTriggerTotalScreenUpdate);
  EXPECT_EQ(u32DepthToPixel(&Win(0), 16.0f, 480), 240u);
  EXPECT_EQ(u32DepthToPixel(&Win(0), 1.0f, 480), 0u);
  EXPECT_EQ(u32DepthToPixel(&Win(0), 31.0f, 480), 480u);
  // Feet.
  EXPECT_EQ(u32CalculateSamples(100, U_FEET), (static_cast<U32>(30.48 * 2000000.0 / 1463) + 13) / 26);
}

// Depths and ranges come from settings files, other units and sensors: one
// that is negative, beyond any range or no number never reaches a conversion
// to whole digits or samples as it came.
TEST_F(HistoryWindows, DepthsFromOutsideAreBroughtWithinTheRangesBeforeAnyConversion) {
  View(35);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct {
    const char *id;
    float v;
    float expected;  // metres held; a value refused leaves the one before
  } const cases[] = {
      {"SSUD", 3.0f, 3.0f},     {"SSUD", -5.0f, 0.0f},   {"SSUD", 1e30f, 1000.0f}, {"SSUD", nan, 1000.0f},
      {"SSUD", -inf, 1000.0f},  {"SSUD", 2.0f, 2.0f},    {"YSLD", 60.0f, 60.0f},   {"YSLD", 1e30f, 1000.0f},
      {"YSLD", nan, 1000.0f},   {"YSLD", inf, 1000.0f},  {"SSBR", 7.0f, 7.0f},     {"SSBR", -2.0f, 0.0f},
      {"SSBR", nan, 0.0f},      {"IDEP", 12.5f, 12.5f},  {"IDEP", -1.0f, 0.0f},    {"IDEP", 1e9f, 1000.0f},
      {"IDEP", -nan, 1000.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.v));
    const FOURCHARID id = FCID(c.id[0], c.id[1], c.id[2], c.id[3]);
    H_DATABASE_bUpdateEverythingFloat(id, c.v, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = id;
    m.dbValue.fVal = c.v;
    m.bValid = TRUE;
    t_n_history::vHandleNewData(&m);
    const std::string which = c.id;
    if (which == "SSUD") {
      EXPECT_EQ(Win(0).fUpperDisplayedMetres, c.expected);
      EXPECT_EQ(Win(0).u32UpperDigits, static_cast<U32>(c.expected));
    } else if (which == "YSLD") {
      EXPECT_EQ(Win(0).fLowerDisplayedMetres, c.expected);
      EXPECT_EQ(Win(0).u32LowerDigits, static_cast<U32>(c.expected));
      EXPECT_EQ(Win(0).u32LowerSample, u32CalculateSamples(static_cast<U32>(c.expected), U_METRES));
    } else if (which == "SSBR") {
      EXPECT_EQ(SonarViewInfo.fBottomRange, c.expected);
    } else {
      EXPECT_EQ(s_fCurrentDepth, c.expected);
    }
  }
}

// At start-up the saved manual lower range (0-80 ft) reaches the history task,
// and then the upper range of 0: the upper range must not take the user's
// lower range away, whether window 0's lower range is not set yet or has been
// overwritten by an automatic range worked out (on another task) by a ping
// that still saw the range automatic: 10 ft, the shortest, with no depth yet.
TEST_F(HistoryWindows, TheUpperRangeAtStartUpKeepsTheSavedManualLowerRange) {
  View(35);
  SonarViewInfo.unitsDepth = U_FEET;
  T_N_HISTORY_vCalculateMinimumDepthRange();
  const float saved = static_cast<float>(80 * 0.3048);
  auto item = [](const char *id, float v) {
    const FOURCHARID fcid = FCID(id[0], id[1], id[2], id[3]);
    H_DATABASE_bUpdateEverythingFloat(fcid, v, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = fcid;
    m.dbValue.fVal = v;
    m.bValid = TRUE;
    t_n_history::vHandleNewData(&m);
  };
  for (const bool overwritten : {false, true}) {
    SCOPED_TRACE(overwritten ? "overwritten by the automatic range" : "not set yet");
    s_fCurrentDepth = 0.0f;
    item("YSLD", saved);
    ASSERT_TRUE(Win(0).bManualDepthRange);
    if (overwritten)
      vAutoSelectLowerDepthRange();
    else
      SonarViewInfo.Window[0].fLowerDisplayedMetres = 0.0f;
    item("SSUD", 0.0f);
    float ysld = 0.0f;
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("YSLD"), &ysld, nullptr, nullptr));
    EXPECT_EQ(ysld, saved);
    EXPECT_EQ(Win(0).fLowerDisplayedMetres, saved);
    EXPECT_EQ(Win(0).u32LowerDigits, 80u);
  }
  // A user's upper range that meets the lower still pushes it down.
  item("SSUD", static_cast<float>(75 * 0.3048));
  float ysld = 0.0f;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("YSLD"), &ysld, nullptr, nullptr));
  EXPECT_NEAR(ysld, 85 * 0.3048, 0.001);
}

TEST_F(HistoryWindows, AutomaticRangeKeepsADeeperBottomForFiveSeconds) {
  View(35);
  SonarViewInfo.Window[0].fUpperDisplayedMetres = 0.0f;
  s_fCurrentDepth = 30.0f;
  vAutoSelectLowerDepthRange();
  EXPECT_EQ(Win(0).fLowerDisplayedMetres, 40.0f);
  s_fCurrentDepth = 10.0f;
  for (U32 t : {1000u, 3000u, 6000u}) {
    s_u32Now = t;
    vAutoSelectLowerDepthRange();
    EXPECT_EQ(Win(0).fLowerDisplayedMetres, 40.0f) << t;
  }
  s_u32Now = 11000;  // 10 s: the remembered depth is half way back to 10 m
  vAutoSelectLowerDepthRange();
  EXPECT_EQ(Win(0).fLowerDisplayedMetres, 25.0f);
  s_u32Now = 60000;
  vAutoSelectLowerDepthRange();
  EXPECT_EQ(Win(0).fLowerDisplayedMetres, 15.0f);
  // The ping task's lower range: the automatic one while the setting asks for it.
  H_DATABASE_bUpdateEverythingFloat(FCID("YSLD"), 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(T_N_HISTORY_fGetLowerRangeForDisplay(), 15.0f);
  H_DATABASE_bUpdateEverythingFloat(FCID("YSLD"), 60.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(T_N_HISTORY_fGetLowerRangeForDisplay(), 60.0f);
}

TEST_F(HistoryWindows, AutomaticSideRange) {
  View(52);
  SonarViewInfo.Window[0].fLowerDisplayedMetres = 1.0f;  // the down range below the 2-D default
  struct {
    double feet;
    double want;                                                     // feet
  } cases[] = {{8, 50}, {30, 120}, {12, 60}, {45, 150}, {90, 240}};  // each 2 m or more from the last
  for (const auto &c : cases) {
    s_fCurrentDepth = static_cast<float>(c.feet * 0.3048);
    vSetSideBeamRange(FALSE);
    EXPECT_NEAR(Win(1).fLowerDisplayedMetres, c.want * 0.3048, 0.01) << c.feet;
    EXPECT_EQ(Win(2).fLowerDisplayedMetres, Win(1).fLowerDisplayedMetres);
    float csir = 0;
    H_DATABASE_bFetchFloat(FCID("CSIR"), &csir, nullptr, nullptr);
    EXPECT_EQ(csir, Win(1).fLowerDisplayedMetres);
  }
  // 12 ft (3.66 m): five times the depth, 18.29 m.
  s_fCurrentDepth = static_cast<float>(12 * 0.3048);
  vSetSideBeamRange(FALSE);
  s_fCurrentDepth = 30.0f;
  vSetSideBeamRange(FALSE);
  s_fCurrentDepth = static_cast<float>(12 * 0.3048);
  vSetSideBeamRange(FALSE);
  EXPECT_NEAR(Win(1).fLowerDisplayedMetres, 18.29, 0.01);
  // Less than 2 m of change keeps the range of the remembered depth.
  s_fCurrentDepth += 1.5f;
  vSetSideBeamRange(FALSE);
  EXPECT_NEAR(Win(1).fLowerDisplayedMetres, 18.29, 0.01);
  EXPECT_EQ(Win(1).u32UpperDigits, 0u);
  EXPECT_EQ(Win(1).u32LowerDigits, 18u);
  // A side-looking transducer: the set side range, by hand.
  s_db_TransducerSelectArray[1] = 10;
  H_DATABASE_bUpdateEverythingFloat(FCID("SSDR"), 45.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  vSetSideBeamRange(TRUE);
  EXPECT_EQ(Win(1).fLowerDisplayedMetres, 45.0f);
  EXPECT_TRUE(Win(1).bManualDepthRange);
  s_db_TransducerSelectArray[1] = 0;
}

TEST_F(HistoryWindows, PlaybackPingsTheRecordedBeams) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_PLAYBACK, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_u32ReadBeamPingMask = 0x5;
  View(52);
  vSelectPingMode();
  EXPECT_TRUE(s_sBeamInfo[0].bPinging);
  EXPECT_FALSE(s_sBeamInfo[1].bPinging);
  EXPECT_TRUE(s_sBeamInfo[2].bPinging);
  EXPECT_FALSE(s_sBeamInfo[3].bPinging);
}

TEST_F(HistoryWindows, DepthLinesAndLabels) {
  PAGE p;
  vDrawDepthLines(p.b, 3, 200, 700, 480, 0, 0, 10);
  // Labelled 7.5, 5 and 2.5 at y 120, 240 and 360.
  const char *labels[3] = {"7.5", "5", "2.5"};
  const S32 ys[3] = {120, 240, 360};
  for (int i = 0; i < 3; ++i) {
    const S32 w =
        static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(labels[i])));
    EXPECT_EQ(p.at(200, ys[i]), 130) << labels[i];
    EXPECT_EQ(p.at(700 - w - 1, ys[i]), 130) << labels[i];
    EXPECT_EQ(p.at(199, ys[i]), 7) << labels[i];
    EXPECT_NE(p.at(700 - w + 1, ys[i] - 8), 7) << "the label's box";
    EXPECT_EQ(p.at(300, ys[i] + 1), 7);
  }
  char t[16];
  for (const auto &[tenths, text] :
       std::vector<std::pair<U32, std::string>>{{75, "7.5"}, {120, "12"}, {125, "12.5"}, {5, "0.5"}, {3750, "375"}}) {
    T_N_HISTORY_vDepthLabel(tenths, t, sizeof t);
    EXPECT_EQ(std::string(t), text);
  }
  // 0-500: whole units, 375, 250 and 125.
  PAGE q;
  vDrawDepthLines(q.b, 3, 200, 700, 480, 0, 0, 500);
  for (S32 y : {120, 240, 360}) EXPECT_EQ(q.at(300, y), 130) << y;
  // Nothing for no lines or an inverted range.
  PAGE e;
  vDrawDepthLines(e.b, 0, 200, 700, 480, 0, 0, 10);
  vDrawDepthLines(e.b, 3, 200, 700, 480, 0, 10, 10);
  for (S32 y : {120, 240, 360}) EXPECT_EQ(e.at(300, y), 7);
  // The white lines over the down-looking picture.
  PAGE wl;
  vDrawDepthLinesWhite(wl.b, 3, 200, 700, 480, 0, 0, 10);
  EXPECT_EQ(wl.at(300, 240), 35);
}

TEST_F(HistoryWindows, DepthScale) {
  PAGE p;
  vDrawDepthScale(p.b, 600, 0, 40, 480, 0, FALSE, FALSE);
  EXPECT_EQ(p.at(600, 100), 128) << "the divider";
  EXPECT_EQ(p.at(599, 100), 131);
  EXPECT_EQ(p.at(598, 100), 128);
  const S32 w40 = static_cast<S32>(G_STRING_u32GetWidth(f15x21_font_def_ptr, reinterpret_cast<const BYTE *>("40")));
  EXPECT_NE(p.at(600 - 3 - w40, 1), 7) << "the lower label's box, moved left of the divider";
  EXPECT_EQ(p.at(600 - 3 - w40 - 1, 1), 7);
  // At x 799 no divider, and the labels stay at 799 - width.
  PAGE q;
  vDrawDepthScale(q.b, 799, 0, 40, 480, 0, TRUE, FALSE);
  EXPECT_NE(q.at(799 - w40, 1), 7);
  EXPECT_EQ(q.at(799 - w40 - 1, 30), 7);
  EXPECT_EQ(q.at(799, 200), 7) << "no divider";
  // The manual mark just left of the lower number.
  bool mark = false;
  for (S32 x = 799 - w40 - 14; x < 799 - w40; ++x)
    for (S32 y = 0; y < 13; ++y) mark = mark || q.at(x, y) != 7;
  EXPECT_TRUE(mark);
}

TEST_F(HistoryWindows, RingsAndColumnStores) {
  View(35);
  SONAR_HISTORY &h = SonarViewInfo.Window[0].ScreenHistory;
  h.u16NextFreeColumn = 0;
  std::vector<COLOR> col(480, 0);
  for (U32 i = 0; i < 480; ++i) col[i] = static_cast<COLOR>(1000 + i);
  vDrawColumnInHistory(col.data(), &h, 479, 0);
  EXPECT_EQ(h.u16NextFreeColumn, 1);
  vDuplicateColumnInHistory(&h, 0, 0);
  EXPECT_EQ(h.u16NextFreeColumn, 2);
  // The newest column lands at the offset, older ones to its left.
  PAGE p;
  vCopyHistoryToBitmap(p.b, &h, 2, 700);
  EXPECT_EQ(p.at(700, 479), 1000) << "memory row 0";
  EXPECT_EQ(p.at(699, 0), 1479);
  // With the write position at 0 the newest column is the ring's last.
  h.u16NextFreeColumn = 799;
  vDrawColumnInHistory(col.data(), &h, 479, 240);
  EXPECT_EQ(h.u16NextFreeColumn, 0);
  PAGE q;
  vCopyHistoryToBitmap(q.b, &h, 1, 500);
  EXPECT_EQ(q.at(500, 479), 1000);
  EXPECT_EQ(q.at(500, 0), BackGroundColor) << "below the column's pixels";
  // Reverse scrolling writes leftwards.
  s_bReverseScroll = TRUE;
  h.u16NextFreeColumn = 5;
  EXPECT_EQ(u16GetFreeColumn(&h, TRUE), 4);
  EXPECT_EQ(u16GetFreeColumn(&h, FALSE), 6);
  s_bReverseScroll = FALSE;
  // Column stores: every column has its own 2,048-byte buffer.
  for (U32 b = 0; b < 4; ++b) EXPECT_EQ(TSUStore[b].aTsuStore[819].u32TSUDataLength, TSU_DATA_LENGTH);
  TSU_STORE_COLUMN &c = TSUStore[1].aTsuStore[3];
  c.Location = {TRUE, 11, 22};
  c.fDepthMetres = 9.0f;
  c.au8Data[5] = 77;
  S_TSU_vCopyTsuColumn(&TSUStore[1].aTsuStore[4], &c);
  EXPECT_NE(TSUStore[1].aTsuStore[4].au8Data, c.au8Data);
  EXPECT_EQ(TSUStore[1].aTsuStore[4].au8Data[5], 77);
  S_TSU_vResetColumn(&c);
  EXPECT_FALSE(c.Location.bPositionValid);
  EXPECT_EQ(c.Location.s32LongitudeMM, 11) << "coordinates stay";
  EXPECT_EQ(c.au8Data[5], 0);
  TSUStore[1].u32NextFreeColumn = 5;
  EXPECT_EQ(fLookbackForDepth(&TSUStore[1], 5), 9.0f);
  TSUStore[1].aTsuStore[4].fDepthMetres = 0.0f;
  EXPECT_EQ(fLookbackForDepth(&TSUStore[1], 5), 0.0f);
  vResetTotalScreenUpdateStore(&TSUStore[1]);
  EXPECT_EQ(TSUStore[1].u32NextFreeColumn, 0u);
}

COLOR BlendEveryOther(COLOR c, U32 sample, BOOLEAN noise) {
  if (noise) return 0;
  return sample % 2 == 0 ? static_cast<COLOR>(c + 1) : BackGroundColor;
}

TEST_F(HistoryWindows, BlendingLeavesTheBackgroundAndTheRingStill) {
  View(35);
  SONAR_HISTORY &h = SonarViewInfo.Window[0].ScreenHistory;
  h.u16NextFreeColumn = 10;
  std::vector<COLOR> col(480, 500), blend(11, 900);
  vDrawColumnInHistory(col.data(), &h, 479, 0);
  h.u16NextFreeColumn = 10;
  // Pixels 479 .. 469 over samples 100 .. 120: two samples per pixel, all even.
  vBlendColumnInHistory(blend.data(), &h, 479, 469, 100, 120, BlendEveryOther, FALSE);
  EXPECT_EQ(h.u16NextFreeColumn, 10);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(h.pBmp, 10, 0), 901);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(h.pBmp, 10, 10), 901);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(h.pBmp, 10, 11), 500);
  // Odd samples give the background: the picture below stays.
  vBlendColumnInHistory(blend.data(), &h, 479, 469, 101, 111, BlendEveryOther, FALSE);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(h.pBmp, 10, 0), 901);
  vClearColumnInHistory(&h, 479, 0);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(h.pBmp, 10, 479), BackGroundColor);
}

TEST_F(HistoryWindows, GenericCopyInAnyOrientation) {
  View(35);
  SONAR_HISTORY &h = SonarViewInfo.Window[0].ScreenHistory;
  h.u16NextFreeColumn = 0;
  std::vector<COLOR> col(480);
  for (U32 c = 0; c < 3; ++c) {
    for (U32 i = 0; i < 480; ++i) col[i] = static_cast<COLOR>(1000 * (c + 1) + i);
    vDrawColumnInHistory(col.data(), &h, 479, 0);
  }
  // Newest column at the right, shallow at the top: the picture as usual.
  PAGE p;
  POINT deep{100, 10}, young{102, 14};
  vCopyHistoryToBitmapGeneric(p.b, &SonarViewInfo.Window[0], &deep, &young);
  EXPECT_EQ(p.at(102, 14), 3000) << "the newest column's shallowest sample";
  EXPECT_EQ(p.at(102, 13), 3001);
  EXPECT_EQ(p.at(100, 10), 1004) << "the oldest column's deepest sample here";
  EXPECT_EQ(p.at(103, 14), 7);
  // Turned: the newest at the left, deepest at the top.
  PAGE q;
  POINT deep2{202, 14}, young2{200, 10};
  vCopyHistoryToBitmapGeneric(q.b, &SonarViewInfo.Window[0], &deep2, &young2);
  EXPECT_EQ(q.at(200, 10), 3000);
  EXPECT_EQ(q.at(202, 14), 1004);
  // A vertical window: a column per row.
  View(40);
  SONAR_HISTORY &v = SonarViewInfo.Window[1].ScreenHistory;
  v.u16NextFreeColumn = 0;
  std::vector<COLOR> vc(800, 0);
  for (U32 i = 0; i < 800; ++i) vc[i] = static_cast<COLOR>(5000 + i);
  vDrawColumnInHistory(vc.data(), &v, 799, 0);
  PAGE r;
  POINT vd{305, 200}, vy{300, 201};
  vCopyHistoryToBitmapGeneric(r.b, &SonarViewInfo.Window[1], &vd, &vy);
  EXPECT_EQ(r.at(300, 201), 5000);
  EXPECT_EQ(r.at(305, 201), 5005);
}

// Each screen pixel of the copy against the rule it keeps: line L (from the
// youngest) is the history column L before the newest, a line's pixel i its
// row i (rows past the last shown repeating it), and only pixels within the
// page's clip are written. Lines running either way, in both scrolls, cut by
// every edge of the clip, longer than the history, and in contour mode.
TEST_F(HistoryWindows, GenericCopyWritesEachPixelOfItsRuleWithinTheClip) {
  struct CASE {
    S32 view;
    U32 window;
    POINT deep, young;
    bool contour;
    // The run started so that its last row shown falls inside the clip.
    bool crossLast = false;
  };
  const CASE cases[] = {
      {35, 0, {100, 10}, {140, 60}, false},  // newest right, shallow at the top
      {35, 0, {140, 60}, {100, 10}, false},  // turned
      {35, 0, {90, 5}, {150, 70}, false},    // cut on all four sides
      {35, 0, {150, 10}, {80, 60}, false},   // turned and cut, across the ring's end
      {35, 0, {120, 0}, {125, 700}, false},  // past the history's last row
      {35, 0, {100, 10}, {140, 60}, true},
      {40, 1, {305, 40}, {300, 45}, false},  // a column per row
      {40, 1, {85, 62}, {155, 20}, false},   // cut, running left and down
      {40, 1, {85, 62}, {155, 0}, false},    // across the ring's end
      {40, 1, {305, 40}, {300, 45}, true},
      {40, 1, {90, 30}, {700, 33}, true},
      {35, 0, {120, 0}, {125, 0}, false, true},
      {35, 0, {120, 0}, {125, 0}, true, true},
      {40, 1, {90, 30}, {0, 33}, false, true},
      {40, 1, {90, 30}, {0, 33}, true, true},
  };
  for (CASE c : cases) {
    View(c.view);
    const SONAR_WINDOW &win = SonarViewInfo.Window[c.window];
    SONAR_HISTORY &h = SonarViewInfo.Window[c.window].ScreenHistory;
    const U32 H = S_TSU_u32FullScreenHeight(&h);
    const U32 lastRow = c.contour ? H / 2 - 3 : H - 1;
    const bool vertical = win.bVerticalScroll != FALSE;
    if (c.crossLast) (vertical ? c.young.x : c.young.y) = static_cast<S32>(lastRow) + (vertical ? 120 : 40);
    SCOPED_TRACE(testing::Message() << "view " << c.view << " deep " << c.deep.x << "," << c.deep.y << " young "
                                    << c.young.x << "," << c.young.y << (c.contour ? " contour" : ""));
    // The ring's end among the columns shown in some lines.
    h.u16NextFreeColumn = static_cast<U16>(h.pBmp->pixels_wide - 40);
    std::vector<COLOR> col(H);
    for (U32 k = 0; k < 90; ++k) {
      for (U32 i = 0; i < H; ++i) col[i] = static_cast<COLOR>(8 + (k * 613 + i * 7) % 60000);
      vDrawColumnInHistory(col.data(), &h, H - 1, 0);
    }
    s_bTerrainMode = c.contour;
    PAGE p;
    p.b->s32ClipLeft = 95;
    p.b->s32ClipRight = 145;
    p.b->s32ClipBottom = 8;
    p.b->s32ClipTop = 65;
    vCopyHistoryToBitmapGeneric(p.b, &win, &c.deep, &c.young);
    s_bTerrainMode = false;
    const U32 W = static_cast<U32>(h.pBmp->pixels_wide);
    const U32 newest = (h.u16NextFreeColumn % W + W - 1) % W;
    std::vector<COLOR> want(static_cast<size_t>(800) * 480, 7);
    const S32 dx = c.young.x < c.deep.x ? 1 : -1, dy = c.young.y < c.deep.y ? 1 : -1;
    for (S32 x = c.young.x, ix = 0;; x += dx, ++ix) {
      for (S32 y = c.young.y, iy = 0;; y += dy, ++iy) {
        const U32 line = static_cast<U32>(vertical ? iy : ix), row = static_cast<U32>(vertical ? ix : iy);
        if (x >= 95 && x <= 145 && y >= 8 && y <= 65)
          want[static_cast<size_t>(y) * 800 + x] =
              G_PIXEL_colorGetPhysicalPixel(h.pBmp, (newest + W - line % W) % W, std::min(row, lastRow));
        if (y == c.deep.y) break;
      }
      if (x == c.deep.x) break;
    }
    int differ = 0;
    for (S32 y = 0; y < 480; ++y)
      for (S32 x = 0; x < 800; ++x) differ += p.at(x, y) != want[static_cast<size_t>(y) * 800 + x] ? 1 : 0;
    EXPECT_EQ(differ, 0);
  }
}

using HistoryWindowsDeath = HistoryWindows;
TEST_F(HistoryWindowsDeath, CopyTooWideIsFatal) {
  View(35);
  PAGE p;
  EXPECT_DEATH(vCopyHistoryToBitmap(p.b, &SonarViewInfo.Window[0].ScreenHistory, 0, 10), "");
  EXPECT_DEATH(vCopyHistoryToBitmap(p.b, &SonarViewInfo.Window[0].ScreenHistory, 20, 10), "");
}

}  // namespace

namespace {

// Fish symbols over a sonar window: the window's beam, both down beams in the
// blended window, and none with the symbols off.
TEST_F(HistoryWindows, FishSymbolsOfTheWindowsBeams) {
  static const COLOR palette[16] = {0x0000, 0x424A, 0x8C94, 0xB5B4, 0xFFFF, 0xF800, 0xFC80, 0xFEC0,
                                    0xFFEA, 0x0360, 0x07E0, 0x000A, 0x2254, 0x037F, 0x6C9F, 0x8EDF};
  G_ICON_vSetIconPalette(palette);
  S_FISHID_vSetReverseScroll(FALSE);
  for (BEAM b : {BEAM_LOW_FREQUENCY, BEAM_200KHZ}) {
    S_FISHID_vInitialiseHistory(b);
    FISH_TARGET_LIST l{};
    l.bSimulatedFishList = TRUE;
    l.u8NumberOfTargets = 1;
    l.target[0].u32DepthInSamples = b == BEAM_200KHZ ? 480 : 240;
    l.target[0].beam = b;
    S_FISHID_vAddFishTargetListToHistory(b, &l);
  }
  SONAR_WINDOW w{};
  w.u32UpperSample = 0;
  w.u32LowerSample = 960;
  auto yellow = [](const PAGE &p, S32 y) {
    int n = 0;
    for (S32 x = 780; x < 800; ++x)
      for (S32 k = y; k < y + 10; ++k) n += p.at(x, k) == 0xFEC0;
    return n;
  };
  for (BEAM beam : {BEAM_200KHZ, static_cast<BEAM>(4)}) {
    w.Beam = beam;
    PAGE p;
    vDrawSonarWindow(p.b, &w, 0, 793, 480, U_METRES, 0, TRUE, FALSE);
    EXPECT_GT(yellow(p, 241), 10) << "beam 1's fish, window beam " << int{beam};
    PAGE off;
    vDrawSonarWindow(off.b, &w, 0, 793, 480, U_METRES, 0, FALSE, FALSE);
    EXPECT_EQ(yellow(off, 241), 0);
  }
  // Beam 0's fish (hollow, white outline) only in the blended window.
  w.Beam = 4;
  PAGE p;
  vDrawSonarWindow(p.b, &w, 0, 793, 480, U_METRES, 0, TRUE, FALSE);
  int white = 0;
  for (S32 x = 780; x < 800; ++x)
    for (S32 k = 361; k < 371; ++k) white += p.at(x, k) == 0xFFFF;
  EXPECT_GT(white, 10);
}

}  // namespace

namespace {

// The stamps of the columns written last: forwards below the write position
// (819 from an empty store), in reverse above it (0 from 819), 0 for a column
// without a ping.
TEST_F(HistoryWindows, PlaybackTimeStampsOfTheScrollingEdge) {
  for (BEAM b = 0; b < 4; ++b) {
    FULL_SCREEN_TSU *p = s_sBeamInfo[b].pTSUStore;
    ASSERT_NE(p, nullptr);
    for (U32 c : {0u, 5u, 7u, 819u}) {
      p->aTsuStore[c].u32TimeStamp = 1000 * b + c + 1;
      p->aTsuStore[c].u32SamplesInStore = 10;
    }
  }
  s_sBeamInfo[0].pTSUStore->u32NextFreeColumn = 6;
  s_sBeamInfo[1].pTSUStore->u32NextFreeColumn = 0;
  s_sBeamInfo[2].pTSUStore->u32NextFreeColumn = 819;
  s_sBeamInfo[3].pTSUStore->u32NextFreeColumn = 6;
  s_sBeamInfo[3].pTSUStore->aTsuStore[5].u32SamplesInStore = 0;
  U32 fwd[4], rev[4];
  T_N_HISTORY_vLookupColumnPingTimeStamps(FALSE, fwd);
  T_N_HISTORY_vLookupColumnPingTimeStamps(TRUE, rev);
  EXPECT_EQ(fwd[0], 6u);
  EXPECT_EQ(fwd[1], 1820u);
  EXPECT_EQ(fwd[3], 0u) << "an emptied column";
  EXPECT_EQ(rev[0], 8u);
  EXPECT_EQ(rev[2], 2001u) << "in reverse from 819: column 0";
  s_bReverseScroll = TRUE;
  S32 cur[4];
  T_N_HISTORY_vLookupColumnPingTimeStamps(cur);
  EXPECT_EQ(cur[0], 8);
  s_bReverseScroll = FALSE;
}

}  // namespace

namespace {

// The temperature chart: the scale's bounds from the history's span, the
// readings' dots and bars, no reading drawn for -300, nothing before the first
// reading; and the A-scope's line lengths in both full scales.
TEST_F(HistoryWindows, TemperatureChartScaleAndReadings) {
  PAGE blank;
  bInitialTemperatureCycle = TRUE;
  POINT at = {0, 387};
  T_N_HISTORY_vDrawTemperatureChart(blank.b, &at, 800, 40);
  EXPECT_EQ(blank.at(20, 387), 7) << "nothing before the first reading";

  bInitialTemperatureCycle = FALSE;
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), U_CELSIUS, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(H_DATABASE_CurrentUnits(D_TEMPERATURE), U_CELSIUS);
  for (U32 n = 0; n < 800; ++n) fTemperatureReading[n] = n < 100 ? 14.5f + 0.01f * static_cast<float>(n) : -300.0f;
  fTemperatureReading[0] = 15.0f;
  fMinTemperatureReading = 14.5f;
  fMaxTemperatureReading = 15.5f;
  s32UpperRange = s32LowerRange = 0;
  PAGE p;
  T_N_HISTORY_vDrawTemperatureChart(p.b, &at, 800, 40);
  EXPECT_EQ(s32LowerRange, 10);
  EXPECT_EQ(s32UpperRange, 20);
  // 15.0 degrees: y = 387 + 5 + 4 x 50 / 10 = 412.
  EXPECT_EQ(p.at(799, 412), 128);
  for (S32 y = 408; y < 412; ++y) EXPECT_EQ(p.at(799, y), 131) << y;
  EXPECT_EQ(p.at(799, 407), 128);
  for (S32 y = 380; y < 440; ++y) EXPECT_EQ(p.at(599, y), 7) << "no reading at " << y;
  EXPECT_EQ(p.at(2, 387), 131) << "the scale's foot";
  EXPECT_EQ(p.at(11, 427), 131) << "the scale's top";

  // A history wider than the range recentres on the newest reading.
  fMinTemperatureReading = 0.0f;
  fMaxTemperatureReading = 30.0f;
  fTemperatureReading[0] = 25.0f;
  T_N_HISTORY_vDrawTemperatureChart(p.b, &at, 800, 40);
  EXPECT_EQ(s32LowerRange, 20);
  EXPECT_EQ(s32UpperRange, 30);
}

TEST_F(HistoryWindows, AScopeLineLengths) {
  U8 samples[480] = {};
  samples[0] = 128;
  samples[10] = 180;
  for (BOOLEAN tvg : {FALSE, TRUE}) {
    s_bSelectTvgView = tvg;
    PAGE p;
    vDrawAScopeRTS(p.b, samples, 700, 100);
    auto length = [&](S32 y) {
      S32 last = 700;
      for (S32 x = 700; x < 800; ++x)
        if (p.at(x, y) == 131) last = x;
      return last - 700;
    };
    EXPECT_EQ(p.at(700, 200), 128) << "the strip is filled";
    EXPECT_EQ(p.at(699, 200), 7);
    if (tvg) {
      EXPECT_EQ(length(469), 99) << "180 reaches the full width";
    } else {
      EXPECT_EQ(length(479), 50);
    }
  }
  s_bSelectTvgView = TRUE;
}

}  // namespace

namespace {

// The whole-picture redraw of a single-beam window from its column store: the
// newest columns are coloured again at once, none for width 0, the whole ring
// in reverse, and a view change ends it after 16 columns.
TEST_F(HistoryWindows, WholePictureRedrawFromTheStore) {
  View(SONAR_VIEW_PRIORITY);
  SONAR_WINDOW w = Win(0);
  w.Beam = BEAM_200KHZ;
  w.u32UpperSample = 0;
  w.u32LowerSample = 960;
  ASSERT_NE(w.ScreenHistory.pBmp, nullptr);
  const U32 H = S_TSU_u32FullScreenHeight(&w.ScreenHistory);
  ASSERT_GT(H, 100u);
  FULL_SCREEN_TSU *store = s_sBeamInfo[BEAM_200KHZ].pTSUStore;
  ASSERT_NE(store, nullptr);
  for (TSU_STORE_COLUMN &c : store->aTsuStore) {
    c.u8SampleFactor = 1;
    c.u32SamplesInStore = 960;
    std::memset(c.au8Data, 200, std::min<U32>(960, c.u32TSUDataLength));
  }
  const BITMAP *ring = w.ScreenHistory.pBmp;
  const U32 cols = static_cast<U32>(ring->pixels_wide);
  auto mark = [&] {
    for (U32 x = 0; x < cols; ++x)
      for (U32 y = 0; y < H; ++y)
        reinterpret_cast<COLOR *>(ring->pBuffer)[static_cast<size_t>(y) * ring->__u32PixelWidthOfBuffer + x] = 0x1234;
  };
  auto redrawn = [&] {
    U32 n = 0;
    for (U32 x = 0; x < cols; ++x)
      n += reinterpret_cast<COLOR *>(ring->pBuffer)[static_cast<size_t>(H / 2) * ring->__u32PixelWidthOfBuffer + x] !=
           0x1234;
    return n;
  };
  mark();
  vTotalScreenUpdate(&w, H, 0, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(redrawn(), 0u) << "width 0";
  vTotalScreenUpdate(&w, H, 300, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(redrawn(), 300u);
  mark();
  s_bReverseScroll = TRUE;
  vTotalScreenUpdate(&w, H, 300, POST_PROCESS_NONE, FALSE);
  s_bReverseScroll = FALSE;
  EXPECT_EQ(redrawn(), std::min<U32>(cols, TSU_COLUMNS)) << "the whole ring in reverse";
  // A column never written keeps its pixels.
  mark();
  store->aTsuStore[(store->u32NextFreeColumn + TSU_COLUMNS - 1) % TSU_COLUMNS].u8SampleFactor = 0;
  vTotalScreenUpdate(&w, H, 10, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(redrawn(), 9u);
  // A view change meanwhile: 16 columns, then the redraw ends.
  mark();
  T_VIEW_vViewSwitched();
  vTotalScreenUpdate(&w, H, 800, POST_PROCESS_NONE, FALSE);
  EXPECT_EQ(redrawn(), 16u);
}

}  // namespace

namespace {

U32 s_u32SpeedClock = 0;
U32 s_u32SpeedNow() { return s_u32SpeedClock; }

// The 360 speed alarm's input: speeds are compared only while the head is
// deployed; a set point above the speed (or off) is compared at once, one below
// it only when its 5-s delay has passed, and no speed report is compared
// meanwhile.
TEST_F(HistoryWindows, SpeedAlarmInputWhileDeployed) {
  s_u32SpeedClock = 50000;
  S_SPEEDALARM_vResetForTest(s_u32SpeedNow);
  const float mph = static_cast<float>(dConvertToInternal(1.0, D_SPEED, U_MPH));
  auto state = [] { return S_SPEEDALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH); };
  s_bMSSDeployed = FALSE;
  T_N_HISTORY_vSpeedAlarmSetPoint(8 * mph);
  T_N_HISTORY_vSpeedReport(10 * mph);
  EXPECT_EQ(state(), DEPTH_ALARM_CLEARED) << "a head not deployed has no speed alarm";

  s_bMSSDeployed = TRUE;
  T_N_HISTORY_vSpeedAlarmSetPoint(12 * mph);
  EXPECT_EQ(state(), DEPTH_ALARM_CLEARED);
  T_N_HISTORY_vSpeedReport(13 * mph);
  EXPECT_EQ(state(), DEPTH_ALARM_ACTIVE);
  T_N_HISTORY_vSpeedReport(5 * mph);
  EXPECT_EQ(state(), DEPTH_ALARM_CLEARED);

  T_N_HISTORY_vSpeedAlarmSetPoint(4 * mph);
  T_N_HISTORY_vSpeedReport(6 * mph);
  EXPECT_EQ(state(), DEPTH_ALARM_CLEARED) << "waiting for the set point to settle";
  T_N_HISTORY_vSpeedAlarmDelayElapsed();
  EXPECT_EQ(state(), DEPTH_ALARM_ACTIVE);
  T_N_HISTORY_vSpeedAlarmSetPoint(0.05f);
  EXPECT_EQ(state(), DEPTH_ALARM_CLEARED) << "switched off at once";

  s_bMSSDeployed = FALSE;
  S_SPEEDALARM_vResetForTest(nullptr);
}

}  // namespace
