// The imaging views drawn into a page whose colour-table entry i is the
// colour i: the side-looking waterfall's boat, centre line and range lines,
// its store clearing, the boat turned towards the target from any heading;
// and the enhance dialogs stepping their items within their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bmp.h"
#include "graphics/g_bitmap.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "screen_compare.h"
#include "t_n_history_imaging.h"
#include "t_n_history_private.h"

namespace {

class Imaging : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
    BackGroundColor = 0;
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + 80);
    s_bCursorActive = FALSE;
    s_bTerrainMode = FALSE;
    S_TSU_vInitialiseHistories();
    SonarViewInfo.unitsDepth = U_FEET;
    SonarViewInfo.bFishID = FALSE;
    // The side-looking transducer: its boat between two beams.
    H_DATABASE_bUpdateEverythingU32(FCID("YST3"), 10, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingBoolean(FCID("FVRO"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  struct PAGE {
    BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
    PAGE() { G_BMP_vSet(b, 7); }
    ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
    COLOR at(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y); }
  };
  static WINDOW_SPECIFICATION Full(S32 view) {
    WINDOW_SPECIFICATION s{};
    s.currentLayer = static_cast<LAYER_ID>(view);
    s.activeWindow = SPLIT_LEFT_WINDOW;
    s.drawWindowType = SPLIT_FULL_WINDOW;
    s.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    return s;
  }
  static void SideView(U32 sides, BOOLEAN lines) {
    db_u32SideBeamView = sides;
    H_DATABASE_bUpdateEverythingU32(FCID("SSWV"), sides, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SSVL"), lines, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    CurrentView = SONAR_SIDEVIEW;
    vSetupSonarWindows();
  }
};

TEST_F(Imaging, TheBoatTurnsTowardsTheTargetFromAnyHeading) {
  struct CASE {
    float bearing, heading;
    const ICON *icon;
  } cases[] = {
      {10.0f, 0.0f, &bBoatIcon_1},   {0.0f, 0.0f, &bBoatIcon_0},      {359.9f, 0.0f, &bBoatIcon_35},
      {5.0f, 370.0f, &bBoatIcon_35}, {350.0f, -20.0f, &bBoatIcon_1},  {0.0f, 720.0f, &bBoatIcon_0},
      {725.0f, 0.0f, &bBoatIcon_0},  {90.0f, -1080.5f, &bBoatIcon_9}, {0.0f, NAN, &bBoatIcon_0},
      {-3600.0f, 1e9f, nullptr},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bearing << " from " << c.heading);
    const ICON *p = T_N_HISTORY_pBoatIconTowards(c.bearing, c.heading);
    ASSERT_NE(p, nullptr);
    if (c.icon != nullptr) {
      EXPECT_EQ(p, c.icon);
    }
  }
}

TEST_F(Imaging, BothSidesMeetAtATwoPixelCentreLineWithoutARangeLineThere) {
  SideView(SIDE_BEAM_BOTH, TRUE);
  PAGE page;
  WINDOW_SPECIFICATION spec = Full(SONAR_SIDEVIEW);
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&c2_FV_boat_icon));
  const S32 C = 399, T = 459 - h;
  for (S32 y : {0, 100, T}) {
    EXPECT_EQ(page.at(C - 2, y), 0) << y;
    EXPECT_EQ(page.at(C - 1, y), 131) << y;
    EXPECT_EQ(page.at(C, y), 131) << y;
    EXPECT_EQ(page.at(C + 1, y), 0) << y;
  }
  // Range lines every eighth (entry 35), none at the centre.
  const S32 S = 799 / 8;
  EXPECT_EQ(page.at(1 + S, 50), 35);
  EXPECT_EQ(page.at(1 + 3 * S, 50), 35);
  EXPECT_EQ(page.at(1 + 5 * S, 50), 35);
  EXPECT_NE(page.at(1 + 4 * S, 50), 35);
  // The band over the picture: background, its line in entry 131.
  EXPECT_EQ(page.at(2, 461 - h), 131);
  EXPECT_EQ(page.at(2, 465 - h), 0);
}

TEST_F(Imaging, OneSideAloneKeepsTheWholeBoatAtItsEdge) {
  for (U32 sides : {SIDE_BEAM_LEFT, SIDE_BEAM_RIGHT}) {
    SideView(sides, FALSE);
    PAGE page;
    WINDOW_SPECIFICATION spec = Full(SONAR_SIDEVIEW);
    T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
    // The boat's yellow hull shows near the edge it sits at, on the screen.
    const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&c2_FV_boat_icon));
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&c2_FV_boat_icon));
    const S32 x = sides == SIDE_BEAM_LEFT ? 799 - w / 2 : w / 2;
    int painted = 0;
    for (S32 y = 479 - h; y <= 479; ++y) painted += page.at(x, y) != 0 && page.at(x, y) != 131 ? 1 : 0;
    EXPECT_GT(painted, h / 2) << sides;
  }
}

TEST_F(Imaging, WithoutTheInfoColumnTheFullViewSpansTheScreenAndDrawsItsReadouts) {
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.3f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("BDEP"), FCID("IDEP"), P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  auto readoutPixels = [](const PAGE &page) {
    int n = 0;
    for (S32 y = 10; y < 72; ++y)
      for (S32 x = 20; x < 200; ++x) n += page.at(x, y) == 128 ? 1 : 0;
    return n;
  };
  for (BOOLEAN fvro : {FALSE, TRUE}) {
    SCOPED_TRACE(fvro ? "readouts in the info column" : "readouts of the view");
    H_DATABASE_bUpdateEverythingBoolean(FCID("FVRO"), fvro, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    SideView(SIDE_BEAM_BOTH, FALSE);
    PAGE page;
    WINDOW_SPECIFICATION spec = Full(SONAR_SIDEVIEW);
    T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
    if (!fvro) {
      // The picture's band line starts at the left edge, and the depth is drawn there.
      const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&c2_FV_boat_icon));
      EXPECT_EQ(page.at(0, 478 - h), 131);
      EXPECT_GT(readoutPixels(page), 100);
    } else {
      // The info column is cleared for the info boxes: no readouts of the view.
      EXPECT_EQ(page.at(0, 300), 0);
      EXPECT_EQ(readoutPixels(page), 0);
    }
  }
}

TEST_F(Imaging, AClearRequestEmptiesBothSideStoresBeforeTheDraw) {
  SideView(SIDE_BEAM_BOTH, FALSE);
  for (U32 b : {2u, 3u}) {
    TSUStore[b].u32NextFreeColumn = 17;
    TSUStore[b].u32ColumnsInUse = 17;
    TSUStore[b].aTsuStore[3].u32SamplesInStore = 100;
  }
  T_N_HISTORY_vClearFVBuffer();
  PAGE page;
  WINDOW_SPECIFICATION spec = Full(SONAR_SIDEVIEW);
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  for (U32 b : {2u, 3u}) {
    EXPECT_EQ(TSUStore[b].u32NextFreeColumn, 0u);
    EXPECT_EQ(TSUStore[b].u32ColumnsInUse, 0u);
    EXPECT_EQ(TSUStore[b].aTsuStore[3].u32SamplesInStore, 0u);
  }
}

// ---- Enhance dialogs -------------------------------------------------------------------------

MSG_KEY_CHANGE Key(U32 key, CURSOR_POSITION dir = CURSOR_UP) {
  MSG_KEY_CHANGE m{};
  m.key = key;
  m.state = KEY_DOWN;
  m.cursor = dir;
  return m;
}

U32 Value(const char *id) {
  U32 v = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  return v;
}

void Step(CURSOR_POSITION dir) {
  MSG_KEY_CHANGE m = Key(KEY_BIT_CURSOR, dir);
  EXPECT_TRUE(T_N_HISTORY_bEnhanceDialogKey(&m));
}

class Enhance : public Imaging {
 protected:
  void SetUp() override {
    Imaging::SetUp();
    for (const char *id : {"SSSS", "SSSN", "SSSL", "FVTM", "SDSS", "SDSN", "SDSL", "SDCM"})
      H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), 0, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
  }
  void TearDown() override {
    T_N_HISTORY_vDestroyFvEnhanceDialog();
    T_N_HISTORY_vDestroyPvEnhanceDialog();
  }
};

TEST_F(Enhance, TheCursorPadStepsTheItemsWithinTheirLimits) {
  T_N_HISTORY_vCreateFvEnhanceDialog();
  ASSERT_TRUE(T_N_HISTORY_bEnhanceDialogActive());
  // Automatic sensitivity (0): West refuses, East makes it manual 1.
  Step(CURSOR_WEST);
  EXPECT_EQ(Value("SSSS"), 0u);
  Step(CURSOR_EAST);
  EXPECT_EQ(Value("SSSS"), 1u);
  // Contrast up to 20 and no further.
  Step(CURSOR_SOUTH);
  H_DATABASE_bUpdateValueU32(FCID("SSSN"), 19, P_NORMAL);
  Step(CURSOR_EAST);
  Step(CURSOR_EAST);
  EXPECT_EQ(Value("SSSN"), 20u);
  // Sharpness 0..3, contour mode off and on.
  Step(CURSOR_SOUTH);
  for (int i = 0; i < 5; ++i) Step(CURSOR_EAST);
  EXPECT_EQ(Value("SSSL"), 3u);
  Step(CURSOR_SOUTH);
  Step(CURSOR_EAST);
  EXPECT_EQ(Value("FVTM"), 1u);
  Step(CURSOR_EAST);
  EXPECT_EQ(Value("FVTM"), 1u);
  Step(CURSOR_WEST);
  EXPECT_EQ(Value("FVTM"), 0u);
  // The end of the list holds; a diagonal changes nothing.
  Step(CURSOR_SOUTH);
  EXPECT_EQ(T_N_HISTORY_s32EnhanceDialogItem(FV_ENHANCE_LAYER), 4);
  Step(CURSOR_NORTH_EAST);
  EXPECT_EQ(Value("FVTM"), 0u);
  EXPECT_EQ(T_N_HISTORY_s32EnhanceDialogItem(FV_ENHANCE_LAYER), 4);
  // EXIT closes; reopened, the dialog is on the item last chosen.
  MSG_KEY_CHANGE exitKey = Key(KEY_BIT_EXIT);
  EXPECT_TRUE(T_N_HISTORY_bEnhanceDialogKey(&exitKey));
  EXPECT_FALSE(T_N_HISTORY_bEnhanceDialogActive());
  MSG_KEY_CHANGE m = Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_FALSE(T_N_HISTORY_bEnhanceDialogKey(&m));
  T_N_HISTORY_vCreateFvEnhanceDialog();
  EXPECT_EQ(T_N_HISTORY_s32EnhanceDialogItem(FV_ENHANCE_LAYER), 4);
}

TEST_F(Enhance, TheDownLookingDialogHasNoContourRow) {
  T_N_HISTORY_vCreatePvEnhanceDialog();
  for (int i = 0; i < 5; ++i) Step(CURSOR_SOUTH);
  EXPECT_EQ(T_N_HISTORY_s32EnhanceDialogItem(PV_ENHANCE_LAYER), 3);
  Step(CURSOR_EAST);
  EXPECT_EQ(Value("SDSL"), 1u);
  EXPECT_EQ(Value("SDCM"), 0u);
}

TEST_F(Enhance, TheDialogIsDrawnAtTheBottomWithItsArrowsOnlyWhereAValueCanGo) {
  T_N_HISTORY_vCreateFvEnhanceDialog();
  while (T_N_HISTORY_s32EnhanceDialogItem(FV_ENHANCE_LAYER) > 1) Step(CURSOR_NORTH);
  H_DATABASE_bUpdateValueU32(FCID("SSSS"), 20, P_NORMAL);
  PAGE page;
  T_N_HISTORY_vRenderFvEnhance(page.b, nullptr);
  // The body (entry 129) sits on the bottom rows around the screen's x 480.
  EXPECT_EQ(page.at(480, 3), 129);
  // Nothing of the dialog reaches above its title bar.
  EXPECT_EQ(page.at(480, 140), 7);
}

// The full side view without the info column, in the unit's colours, with
// its readouts and the side-looking enhance dialog open on the contrast row.
TEST_F(Enhance, TheDialogOverTheSideViewWithItsReadouts) {
  // Frame colours as the unit shows them: white background, black lines and
  // text, orange boxes and readouts.
  COLOR_vSetStandardPalette();
  T_N_HISTORY_vSetSonarColorTable(1);
  const COLOR frame[4] = {0xFC60, 0xEF7D, 0x8410, 0x0000};
  COLOR_vSetColorTableSection(128, 4, frame);
  gCOLOR_pcolColorTable[35] = 0xFFFF;
  BackGroundColor = 0xFFFF;
  G_ICON_vSetIconPalette(nullptr);
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 9.7f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IWTP"), 18.4f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("BDEP"), FCID("IDEP"), P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("BTMP"), FCID("IWTP"), P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_FEET, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), 29, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateValueU32(FCID("SSSS"), 12, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SSSN"), 14, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SSSL"), 2, P_NORMAL);
  SideView(SIDE_BEAM_BOTH, TRUE);
  // Each side's rows: dark water to the bottom at a slowly changing range,
  // then seabed darkening with range, in the imaging palette (entries 200-231).
  for (U32 w : {1u, 2u}) {
    SONAR_WINDOW &win = SonarViewInfo.Window[w];
    const U32 H = S_TSU_u32FullScreenHeight(&win.ScreenHistory);
    std::vector<COLOR> column(H);
    for (U32 row = 0; row < 480; ++row) {
      const U32 nadir = static_cast<U32>(static_cast<S32>(H / 4) + static_cast<S32>(H / 8 * std::sin(row / 40.0)));
      for (U32 k = 0; k < H; ++k) {
        const U32 hash = (row * 2654435761u) ^ (k * 40503u) ^ (w * 977u);
        const U32 level = k < nadir ? 31 : 3 + std::min<U32>(18, (k - nadir) * 24 / H) + (hash >> 7) % 6;
        column[k] = gCOLOR_pcolColorTable[200 + std::min<U32>(level, 31)];
      }
      vDrawColumnInHistory(column.data(), &win.ScreenHistory, H - 1, 0);
    }
  }
  for (U32 w : {1u, 2u}) {
    SonarViewInfo.Window[w].bTriggerTotalScreenUpdate = FALSE;
    SonarViewInfo.Window[w].u32LowerDigits = 120;
  }
  H_DATABASE_bUpdateEverythingBoolean(FCID("FVRO"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_N_HISTORY_vCreateFvEnhanceDialog();
  Step(CURSOR_SOUTH);
  PAGE page;
  WINDOW_SPECIFICATION spec = Full(SONAR_SIDEVIEW);
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  T_N_HISTORY_vRenderFvEnhance(page.b, nullptr);
  std::vector<U16> px(800 * 480);
  for (S32 y = 0; y < 480; ++y)
    for (S32 x = 0; x < 800; ++x) px[static_cast<size_t>(479 - y) * 800 + x] = page.at(x, y);
  screentest::CheckScreen(px, 800, 480, "history", "side_view_enhance");
}

}  // namespace
