// The 360 sweep picture on the page: each pixel shows the head step in its
// direction (right of the centre step 400, below it 800, left 1200), a
// retracted head leaves only the background, a quick sweep blanks the two
// sectors outside it, a zoom step grows the picture by 57 pixels, and the
// full view of a turned scene is compared with its approved picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "screen_compare.h"
#include "nav/t_nav_overlay.h"
#include "sonar/t_n_process.h"
#include "system_state.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "texts/text_tables.h"

namespace {

constexpr RESOURCE kAccLock[4] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R};
// The unit's colour table as loaded, before a test names its entries.
const std::vector<COLOR> kUnitColours(gCOLOR_pcolColorTable, gCOLOR_pcolColorTable + 256);

class SweepDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    g_u32SpeedOfSoundInWater = 1463;
    for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + COLOR_ICON_PALETTE);
    for (BEAM b = 0; b < 4; ++b) T_N_PROCESS_pGetAccumulator(b)->Resource = kAccLock[b];
    s_u32SweepingSetting = SWEEP_SETTING_OFF;
    s_bMSSDeployed = s_bMSSConnected = FALSE;
    s_bPPIDisplayReset = FALSE;
    s_bCursorActive = FALSE;
    s_PPIDisplayDescriptor.s32CursorOffset = POINT{0, 0};
    s_PPIDisplayDescriptor.u8ZoomLevel = 0;
    s_s32PPISector = 600;
    T_N_HISTORY_vResetSweepAccumulation();
    H_DATABASE_bUpdateEverythingU32(FCID("SSPO"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("PPIZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    SonarViewInfo.Window[4].u32UpperSample = 0;
    SonarViewInfo.Window[4].u32LowerSample = 3000;
    SonarViewInfo.Window[4].fLowerDisplayedMetres = 36.576f;  // 120 ft
  }
  struct PAGE {
    BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
    PAGE() { G_BMP_vSet(b, 7); }
    ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
    COLOR at(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y); }
  };
  static WINDOW_SPECIFICATION Full() {
    WINDOW_SPECIFICATION s{};
    s.currentLayer = SONAR_PPI_DISPLAY_VIEW_PRIORITY;
    s.activeWindow = SPLIT_LEFT_WINDOW;
    s.drawWindowType = SPLIT_FULL_WINDOW;
    s.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    return s;
  }
  // Every polar row in the colour of its step number.
  static void StepColours() {
    for (U32 k = 0; k < MSS_STEPS; ++k)
      for (U32 r = 0; r < MSS_COLOR_SAMPLES; ++r) s_aPPIColorData[k][r] = static_cast<COLOR>(k);
  }
};

TEST_F(SweepDisplay, EveryDirectionFindsItsStepWithoutTrigonometry) {
  struct CASE {
    S32 dx, dy;
    U32 step;
  } cases[] = {{0, 100, 0},    {100, 0, 400},   {0, -100, 800},  {-100, 0, 1200}, {1, 100, 2},
               {100, -1, 402}, {-1, -100, 802}, {-100, 1, 1202}, {100, 1, 397},   {-1, 100, 1597}};
  for (const CASE &c : cases) {
    const double a = std::atan2(static_cast<double>(c.dx), static_cast<double>(c.dy));
    const U32 exact = static_cast<U32>(std::floor((a < 0 ? a + 2 * M_PI : a) * 800.0 / M_PI));
    EXPECT_EQ(T_N_HISTORY_u32StepOfPixel(c.dx, c.dy), c.step) << c.dx << "," << c.dy;
    EXPECT_EQ(exact, c.step) << c.dx << "," << c.dy;
  }
}

TEST_F(SweepDisplay, ARetractedHeadShowsOnlyTheBackground) {
  StepColours();
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  for (S32 x : {160, 480, 580, 799})
    for (S32 y : {0, 240, 479}) EXPECT_EQ(page.at(x, y), 32) << x << "," << y;
}

TEST_F(SweepDisplay, EachPixelShowsTheStepInItsDirection) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_PPIDisplayDescriptor.u32MaxSamples = 240;  // as the full view's (no rebuild over the test's rows)
  StepColours();
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  EXPECT_EQ(D.CenterX, 160 + 639 / 2);
  EXPECT_EQ(D.CenterY, 240);
  EXPECT_EQ(D.u32Width, 480 / 2 - 11);
  EXPECT_EQ(D.u32MaxSamples, D.u32Width + 11);
  EXPECT_EQ(page.at(D.CenterX + 100, D.CenterY), 400);
  EXPECT_EQ(page.at(D.CenterX - 100, D.CenterY), 1200);
  EXPECT_EQ(page.at(D.CenterX, D.CenterY - 100), 800);
  EXPECT_EQ(page.at(D.CenterX + 1, D.CenterY + 100), 2);
  // Outside the outer circle: the background.
  EXPECT_EQ(page.at(D.CenterX - 240, D.CenterY + 200), 32);
  // The outer circle in white, straight above the centre.
  EXPECT_EQ(page.at(D.CenterX, D.CenterY + 2 + D.u32Width + 1), 35);
}

TEST_F(SweepDisplay, AQuickSweepBlanksTheTwoSectorsOutsideIt) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_u32SweepingSetting = QUICK_SWEEP_ON;
  s_MSSObject.s32SweepStart = 100;
  s_MSSObject.s32SweepRange = 200;
  s_PPIDisplayDescriptor.u32MaxSamples = 240;
  SweepscanGrayScaleTable.acColor[0] = 7;  // the blank colour
  StepColours();
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  for (U32 k = 0; k < MSS_STEPS; ++k) {
    const bool blank = (k >= 100 && k <= 700) || (k >= 900 && k <= 1500);
    EXPECT_EQ(s_u8PPIAlphaBlending[k], blank ? 2 : 0) << k;
  }
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  EXPECT_EQ(page.at(D.CenterX + 100, D.CenterY), 7);         // step 400
  EXPECT_EQ(page.at(D.CenterX - 1, D.CenterY + 100), 1597);  // live
  s_u32SweepingSetting = SWEEP_SETTING_OFF;
}

TEST_F(SweepDisplay, AZoomStepGrowsThePictureAndScalesTheCursorOffset) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  const U32 before = s_PPIDisplayDescriptor.u32Width;
  s_PPIDisplayDescriptor.s32CursorOffset = POINT{100, -50};
  H_DATABASE_bUpdateValueU32(FCID("PPIZ"), 1, P_NORMAL);
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  const U32 after = s_PPIDisplayDescriptor.u32Width;
  EXPECT_EQ(after, before + 57);
  EXPECT_EQ(s_PPIDisplayDescriptor.s32CursorOffset.x, static_cast<S32>(100 * (2 + after) / (2 + before)));
  EXPECT_EQ(s_PPIDisplayDescriptor.s32CursorOffset.y, -static_cast<S32>(50 * (2 + after) / (2 + before)));
}

TEST_F(SweepDisplay, EachViewOffsetPlacesThePicture) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  struct CASE {
    U32 offset;
    PIXEL x, y;
    U16 width;
  } cases[] = {{1, 479, 240, 229}, {2, 479, 150, 308}, {3, 479, 330, 308}, {4, 639, 240, 466}, {5, 319, 240, 466}};
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  for (const CASE &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SSPO"), c.offset, P_NORMAL);
    T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
    const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
    EXPECT_EQ(D.CenterX, c.x) << c.offset;
    EXPECT_EQ(D.CenterY, c.y) << c.offset;
    EXPECT_EQ(D.u32Width, c.width) << c.offset;
    EXPECT_EQ(D.u32MaxSamples, c.width + 11) << c.offset;
  }
  // The sweep beside the 2-D picture: centred in its right-hand pane.
  spec.currentLayer = SONAR_PPI_PLUS_2D_VIEW_PRIORITY;
  spec.drawWindowType = SPLIT_RIGHT_WINDOW;
  spec.drawWindow = WINDOW_LOCATION{400, 479, 799, 0};
  PAGE split;
  T_N_HISTORY_vDrawPPIDisplay(split.b, &spec);
  EXPECT_EQ(s_PPIDisplayDescriptor.CenterX, 400 + 399 / 2);
  EXPECT_EQ(s_PPIDisplayDescriptor.u32Width, 229);
  EXPECT_EQ(split.at(399, 240), 7);  // the left pane is not touched
  EXPECT_EQ(split.at(400, 10), 32);  // its own corner in the background
}

TEST_F(SweepDisplay, AnIsolatedSectorIsFittedToThePane) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_u32SweepingSetting = ISOLATE_SWEEP_ON;
  s_MSSObject.s32SweepStart = 400;  // the quarter from straight ahead to the right
  s_MSSObject.s32SweepRange = 400;
  s_u8IsolateSweepSetuped = 0;
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  EXPECT_EQ(s_u8IsolateSweepSetuped, 1);
  EXPECT_EQ(page.at(479, 240), 7);  // the first pass draws nothing
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
  // 229 + 4.2 x 57 = 468.4: the next step (4.4) would not fit 480 rows.
  EXPECT_EQ(D.u32Width, 468);
  EXPECT_EQ(D.s32CursorOffset.x, -235);
  EXPECT_EQ(D.s32CursorOffset.y, -235);
  EXPECT_EQ(D.CenterX, 479 - 235);
  EXPECT_EQ(D.CenterY, 240 - 235);
  EXPECT_EQ(s_u8IsolateSweepSetuped, 3);
  // The picture fills the pane up and to the right of its centre.
  EXPECT_NE(page.at(D.CenterX + 200, D.CenterY + 200), 32);
  s_u32SweepingSetting = SWEEP_SETTING_OFF;
}

// While a sector or the heading offset is set, a white box at the pane's top
// left names the keys: a line of 19 pixels each (the keys' 15 and a gap), the
// three-line box starting at 462 - 3 x 15, icons in navy, texts in black and
// the box as wide as its longest text and margins.
TEST_F(SweepDisplay, TheKeyHelpNamesTheKeysWhileASettingIsAdjusted) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_MSSObject.s32SweepStart = 400;
  s_MSSObject.s32SweepRange = 400;
  constexpr COLOR kNavy = COLOR_ICON_PALETTE + 11;
  struct CASE {
    const char *what;
    SWEEPING_SETTING_STATUS setting;
    U32 mhle;
    S32 lines, keys;  // the key column: down and up, or left and right
    const char *const *longest;
  } cases[] = {{"isolate being set", ISOLATE_SWEEP_SETTING, 0, 3, 15 + 4 + 15, SWEEP_Adjust_Position},
               {"heading offset", SWEEP_SETTING_OFF, 1, 2, 8 + 4 + 8, SWEEP_Adjust_Angle},
               {"isolate on", ISOLATE_SWEEP_ON, 0, 0, 0, nullptr}};
  for (const CASE &c : cases) {
    s_u32SweepingSetting = c.setting;
    s_u8IsolateSweepSetuped = 3;
    H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), c.mhle, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    PAGE page;
    WINDOW_SPECIFICATION spec = Full();
    T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
    if (c.lines == 0) {
      for (S32 y = 400; y < 480; ++y) EXPECT_NE(page.at(165, y), 35) << c.what << " y " << y;
      continue;
    }
    const S32 bottom = 480 - c.lines * 19 - 6;
    if (c.lines == 3) {
      EXPECT_EQ(bottom, 462 - 3 * 15);
    }
    EXPECT_EQ(page.at(160, bottom), 35) << c.what;
    EXPECT_EQ(page.at(160, 479), 35) << c.what;
    EXPECT_NE(page.at(160, bottom - 1), 35) << c.what;
    EXPECT_NE(page.at(159, bottom), 35) << c.what;
    S32 right = 160;
    while (page.at(right + 1, bottom) == 35) ++right;
    const S32 tw =
        static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(c.longest[0])));
    EXPECT_EQ(right, 160 + 6 + c.keys + 12 + tw + 6 - 1) << c.what;
    // The check key in the top line: its tick's left end six rows below its top.
    EXPECT_EQ(page.at(166 + (c.keys - 15) / 2, 479 - 3 - 19 + 1 + 3 + 12 - 6), kNavy) << c.what;
    // Every line holds navy keys at the left and black text at the right.
    for (S32 i = 0; i < c.lines; ++i) {
      const S32 rb = bottom + 3 + (c.lines - 1 - i) * 19;
      S32 navy = 0, text = 0;
      for (S32 y = rb; y < rb + 19; ++y)
        for (S32 x = 160; x <= right; ++x) {
          navy += page.at(x, y) == kNavy && x < 166 + c.keys;
          text += page.at(x, y) == 32 && x >= 166 + c.keys + 12;
        }
      EXPECT_GT(navy, 20) << c.what << " line " << i;
      EXPECT_GT(text, 30) << c.what << " line " << i;
    }
  }
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  s_u32SweepingSetting = SWEEP_SETTING_OFF;
}

// In heading-offset mode the offset line shows the angle the cursor pad is
// turning (entry 33), not yet the stored one; the reference stays straight up
// (entry 39).
TEST_F(SweepDisplay, TheOffsetLineShowsTheAngleBeingTurned) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), 1, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("YMHL"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  for (S32 deg : {20, -30}) {
    s_s32HeadingOffsetDegrees = deg;
    PAGE page;
    WINDOW_SPECIFICATION spec = Full();
    T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
    const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
    // 150 pixels out along the angle, clockwise from straight up.
    const S32 x = D.CenterX + static_cast<S32>(std::lround(150 * std::sin(deg * M_PI / 180))),
              y = D.CenterY + static_cast<S32>(std::lround(150 * std::cos(deg * M_PI / 180)));
    bool onLine = false;
    for (S32 dx = -1; dx <= 1; ++dx) onLine = onLine || page.at(x + dx, y) == 33;
    EXPECT_TRUE(onLine) << deg;
    EXPECT_EQ(page.at(D.CenterX, D.CenterY + 150), 39) << deg;
  }
  s_s32HeadingOffsetDegrees = 0;
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
}

// The compass heading the navigation overlay turns by: a running average of
// up to 41 readings, started again by a reading 3 degrees or more away.
TEST_F(SweepDisplay, TheOverlayHeadingIsARunningAverageThatAJumpRestarts) {
  T_N_HISTORY_fAverageSweepHeading(200.0f);
  struct STEP {
    float reading, average;
  } steps[] = {{20.0f, 20.0f}, {21.0f, 20.5f}, {22.0f, 21.0f}, {23.9f, 21.725f}, {24.725f, 24.725f}};
  for (const STEP &st : steps)
    EXPECT_NEAR(T_N_HISTORY_fAverageSweepHeading(st.reading), st.average, 1e-4f) << st.reading;
  // 40 readings fill the average; from then on a reading weighs 1/41.
  T_N_HISTORY_fAverageSweepHeading(100.0f);
  for (int i = 0; i < 39; ++i) T_N_HISTORY_fAverageSweepHeading(100.0f);
  EXPECT_NEAR(T_N_HISTORY_fAverageSweepHeading(102.0f), (102.0f + 40 * 100.0f) / 41.0f, 1e-4f);
}

// With 'SNIM' on, the navigation view over the picture is centred where the
// picture is (every view offset, the split panes), its scale puts the sweep
// range at the outer radius, and it turns with the averaged compass heading.
TEST_F(SweepDisplay, TheNavigationViewSitsOnThePictureAtItsScale) {
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_u32SystemState = STATE_NORMAL_RUN;
  s_bLockedPosValid = FALSE;
  auto db = [](const char *id) { return FCID(id[0], id[1], id[2], id[3]); };
  H_DATABASE_bUpdateEverythingBoolean(db("SNIM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(db("ILTD"), 60.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(db("ILND"), 10.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(db("ILAT"), 8399737, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(db("ILON"), 1113195, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_N_HISTORY_fAverageSweepHeading(0.0f);  // far from what follows: the average starts again
  H_DATABASE_bUpdateEverythingFloat(db("IHDC"), 90.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  PAGE page;
  struct CASE {
    U32 offset;
    LAYER_ID layer;
    SPLIT_WINDOW_TYPE pane;
    WINDOW_LOCATION window;
  } cases[] = {{1, SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0}},
               {2, SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0}},
               {4, SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0}},
               {1, SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, {400, 479, 799, 0}},
               {1, SONAR_PPI_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, {0, 479, 399, 0}}};
  for (const CASE &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SSPO"), c.offset, P_NORMAL);
    WINDOW_SPECIFICATION spec = Full();
    spec.currentLayer = c.layer;
    spec.drawWindowType = c.pane;
    spec.drawWindow = c.window;
    s_MSS_NVI = NAV_VIEW_INFO{};
    T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
    const PPI_DISPLAY_DESCRIPTOR &D = s_PPIDisplayDescriptor;
    const NAV_VIEW_INFO &N = s_MSS_NVI;
    EXPECT_EQ(N.pBitmap, page.b) << c.offset << " " << c.layer;
    EXPECT_EQ(N.CenterOffset.x, D.CenterX) << c.offset << " " << c.layer;
    EXPECT_EQ(N.CenterOffset.y, D.CenterY) << c.offset << " " << c.layer;
    // The sweep range northwards on the sphere: 60 degrees doubles the metres.
    const double range = 36.576 * 0.00053997 / 60.0 * M_PI / 180.0 * 6378137.0 * 2.0;
    const double outer = 2.0 + D.u32Width;
    EXPECT_NEAR(N.fPixelsPerMM, outer / range, 0.02 * outer / range) << c.offset << " " << c.layer;
    EXPECT_NEAR(N.nPixelsPerMMM, N.fPixelsPerMM * 1048576.0, 2.0);
    EXPECT_EQ(N.ptCenterMM.x, 1113195);
    EXPECT_EQ(N.ptCenterMM.y, 8399737);
    EXPECT_FLOAT_EQ(N.fBoatHeading, 90.0f);
    EXPECT_EQ(N.nChartRotation, 90);
  }
  // A jump of the compass starts the average again; a nearby reading joins it.
  H_DATABASE_bUpdateEverythingFloat(db("IHDC"), 91.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  WINDOW_SPECIFICATION spec = Full();
  H_DATABASE_bUpdateValueU32(FCID("SSPO"), 1, P_NORMAL);
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  EXPECT_GT(s_MSS_NVI.fBoatHeading, 90.0f);
  EXPECT_LT(s_MSS_NVI.fBoatHeading, 91.0f);
  // Without a fix there is nothing to draw the items against.
  WINDOW_LOCATION clip{0, 479, 799, 0};
  EXPECT_TRUE(T_N_HISTORY_bSetUpSweepNavView(page.b, &clip, SONAR_PPI_DISPLAY_VIEW_PRIORITY));
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingFloat(db("ILTD"), 60.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(db("ILND"), 10.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(db("IHDC"), 91.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_FALSE(T_N_HISTORY_bSetUpSweepNavView(page.b, &clip, SONAR_PPI_DISPLAY_VIEW_PRIORITY));
}

// A turn of the head over a basin: a shelving bottom that is nearer to the
// north-east, a school of fish to the south-west, speckled water.
void TurnedScene() {
  std::vector<U8> ping(3000);
  for (S32 step = 0; step < 1600; step += 4) {
    for (BEAM beam : {2, 3}) {
      const double a = (step + (beam == 3 ? 800 : 0)) * M_PI / 800.0;
      const U32 bottom = static_cast<U32>(1900 + 700 * std::sin(a - M_PI / 4) + 120 * std::sin(5 * a));
      for (U32 i = 0; i < ping.size(); ++i) {
        const U32 hash = (static_cast<U32>(step) * 2654435761u) ^ (i * 40503u) ^ (beam * 977u);
        U32 v = 20 + (hash >> 9) % 40;
        if (i >= bottom) v = std::min<U32>(255, 230 - std::min<U32>(150, (i - bottom) / 6) + (hash >> 5) % 25);
        const double fa = std::fmod(a + 2 * M_PI, 2 * M_PI);
        if (fa > 3.7 && fa < 3.9 && i > 1000 && i < 1100) v = 250;
        ping[i] = static_cast<U8>(v);
      }
      RETURN_ACCUMULATOR *acc = T_N_PROCESS_pGetAccumulator(beam);
      {
        L_MUTEX_HOLD hold(acc->Resource);
        std::memcpy(acc->pu8RtsData, ping.data(), ping.size());
        acc->u32RtsSamples = static_cast<U32>(ping.size());
      }
      T_N_HISTORY_vProcessPPISonar(step, beam, 4, TRUE);
    }
  }
}

struct PICTURE {
  const char *name;
  U32 offset, zoom;
  SWEEPING_SETTING_STATUS setting = SWEEP_SETTING_OFF;
  U32 mhle = 0;
};
void PrintTo(const PICTURE &p, std::ostream *os) { *os << p.name; }

class SweepPictures : public SweepDisplay, public ::testing::WithParamInterface<PICTURE> {};

TEST_P(SweepPictures, TheViewOfATurnedScene) {
  const PICTURE &c = GetParam();
  std::copy(kUnitColours.begin(), kUnitColours.end(), gCOLOR_pcolColorTable);
  COLOR_vSetStandardPalette();
  G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + COLOR_ICON_PALETTE);
  T_N_HISTORY_vSetSonarColorTable(6);
  T_N_HISTORY_vSweepTable();
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  H_DATABASE_bUpdateValueU32(FCID("SSPO"), c.offset, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("PPIZ"), c.zoom, P_NORMAL);
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), c.mhle, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  s_u32SweepingSetting = c.setting;
  const MSS_STATUS_DESCRIPTOR before = s_MSSObject;
  if (c.setting != SWEEP_SETTING_OFF) {
    s_MSSObject.s32SweepStart = 400;  // a sector being set: ahead to the right
    s_MSSObject.s32SweepRange = 400;
  }
  {
    PAGE warm;  // the geometry first, so that the pings fill rows of its size
    WINDOW_SPECIFICATION spec = Full();
    T_N_HISTORY_vDrawPPIDisplay(warm.b, &spec);
  }
  TurnedScene();
  s_s32PPISector = 300;
  // The offset being adjusted (after the turn, whose pings it would rotate).
  if (c.mhle != 0) {
    H_DATABASE_bUpdateEverythingS32(FCID("YMHL"), 30, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_s32HeadingOffsetDegrees = 30;
  }
  PAGE page;
  WINDOW_SPECIFICATION spec = Full();
  T_N_HISTORY_vDrawPPIDisplay(page.b, &spec);
  std::vector<U16> px(800 * 480);
  for (S32 y = 0; y < 480; ++y)
    for (S32 x = 0; x < 800; ++x) px[static_cast<size_t>(479 - y) * 800 + x] = page.at(x, y);
  s_u32SweepingSetting = SWEEP_SETTING_OFF;
  s_MSSObject = before;
  H_DATABASE_bUpdateEverythingS32(FCID("YMHL"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  s_s32HeadingOffsetDegrees = 0;
  H_DATABASE_bUpdateEverythingU32(FCID("MHLE"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  screentest::CheckScreen(px, 800, 480, "history", c.name);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SweepPictures,
                         ::testing::Values(PICTURE{"sweep_full_view", 1, 0}, PICTURE{"sweep_front_zoomed", 2, 1},
                                           PICTURE{"sweep_left", 4, 0},
                                           PICTURE{"sweep_isolate_keys", 1, 0, ISOLATE_SWEEP_SETTING},
                                           PICTURE{"sweep_heading_offset_keys", 1, 0, SWEEP_SETTING_OFF, 1}),
                         [](const ::testing::TestParamInfo<PICTURE> &i) { return std::string(i.param.name); });

}  // namespace
