// The imaging magnifiers: where they sit for a cursor, what size they take
// in each pane, their frame and edge ticks at 2, 4 and 6 times, and when they
// stop; the whole side view with its magnifier compared with pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "history/t_n_history_view.h"
#include "screen_compare.h"
#include "t_n_history_magnifier.h"
#include "t_n_history_private.h"

namespace {

constexpr S32 SIDE_VIEW = 47, DOWN_VIEW = 39, DOWN_SIDE_2D_VIEW = 42;

class Magnifier : public ::testing::Test {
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
    T_N_HISTORY_vInitZoomWindows();
    SonarViewInfo.unitsDepth = U_FEET;
    SonarViewInfo.bFishID = FALSE;
    U32v("YST3", 10);
    Bool("FVRO", FALSE);
    for (const char *id : {"SSSS", "SSSN", "SSSL", "FVTM", "SDSS", "SDSN", "SDSL", "SDCM"}) U32v(id, 0);
  }
  static void U32v(const char *id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  static void S32v(const char *id, S32 v) {
    H_DATABASE_bUpdateEverythingS32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  static void Bool(const char *id, BOOLEAN v) {
    H_DATABASE_bUpdateEverythingBoolean(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                        DB_TIMEOUT_NEVER);
  }
  // The cursor on at a pixel, both magnifiers at one zoom index.
  static void Cursor(S32 x, S32 y, U32 zoomIndex) {
    Bool("ICAC", TRUE);
    S32v("ICPX", x);
    S32v("ICPY", y);
    U32v("IFVZ", zoomIndex);
    U32v("IPVZ", zoomIndex);
  }
  struct PAGE {
    BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
    PAGE() { G_BMP_vSet(b, 7); }
    ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
    COLOR at(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y); }
    // Compared with the expected picture of that name.
    void check(const std::string &name) const {
      std::vector<U16> px(800 * 480);
      for (S32 y = 0; y < 480; ++y)
        for (S32 x = 0; x < 800; ++x) px[static_cast<size_t>(479 - y) * 800 + x] = at(x, y);
      screentest::CheckScreen(px, 800, 480, "history", name);
    }
  };
  static WINDOW_SPECIFICATION Pane(S32 view, SPLIT_WINDOW_TYPE side, WINDOW_LOCATION clip) {
    WINDOW_SPECIFICATION s{};
    s.currentLayer = static_cast<LAYER_ID>(view);
    s.activeWindow = side == SPLIT_FULL_WINDOW ? SPLIT_LEFT_WINDOW : side;
    s.drawWindowType = side;
    s.drawWindow = clip;
    return s;
  }
  static void SideView(U32 sides, BOOLEAN lines) {
    db_u32SideBeamView = sides;
    U32v("SSWV", sides);
    Bool("SSVL", lines);
    s_bSideLineOn = lines;
    CurrentView = SONAR_SIDEVIEW;
    vSetupSonarWindows();
  }
  // Both side stores full of pings: dark water down to a bottom at a slowly
  // changing range, then seabed fading with range, with a few rocks and the
  // shadows behind them.
  static void FillSideStores() {
    T_N_HISTORY_vSetSonarColorTable(1);
    T_N_HISTORY_vFlankvueTable();
    // Both sides show 120 ft of slant range.
    for (U32 w : {1u, 2u}) {
      SONAR_WINDOW &win = SonarViewInfo.Window[w];
      win.u32UpperSample = 0;
      win.u32LowerSample = 1400;
      win.u32UpperDigits = 0;
      win.u32LowerDigits = 120;
    }
    L_MUTEX_HOLD hold(RES_TSU);
    for (U32 beam : {2u, 3u}) {
      FULL_SCREEN_TSU &S = TSUStore[beam];
      for (U32 p = 0; p < TSU_COLUMNS; ++p) {
        TSU_STORE_COLUMN &c = S.aTsuStore[p];
        c.u8SampleFactor = 1;
        c.u32SamplesInStore = TSU_DATA_LENGTH;
        c.fDepthMetres = 6.0f;
        const U32 nadir = 160 + static_cast<U32>(40 * std::sin(p / 50.0) + 40);
        const U32 rock = 500 + (p / 90 * 337 + beam * 211) % 900;
        for (U32 k = 0; k < TSU_DATA_LENGTH; ++k) {
          const U32 hash = (p * 2654435761u) ^ (k * 40503u) ^ (beam * 977u);
          U32 v = k < nadir ? 4 + (hash >> 9) % 6 : 200 - std::min<U32>(150, (k - nadir) / 12) + (hash >> 7) % 40;
          const bool bump = p % 90 < 24;
          const bool onRock = bump && k >= rock && k < rock + 40;
          const bool shadow = bump && k >= rock + 40 && k < rock + 160;
          if (onRock) v = 250;
          if (shadow) v = 6;
          c.au8Data[k] = static_cast<U8>(std::min<U32>(v, 255));
        }
      }
      S.u32NextFreeColumn = 0;
      S.u32ColumnsInUse = TSU_COLUMNS;
    }
  }
  // The pictures' rings hold the newest 480 pings of the stores, coloured as
  // the live picture colours them.
  static void FillSidePictures() {
    for (U32 w : {1u, 2u}) {
      SONAR_WINDOW &win = SonarViewInfo.Window[w];
      win.bTriggerTotalScreenUpdate = FALSE;
      const U32 H = S_TSU_u32FullScreenHeight(&win.ScreenHistory);
      std::vector<COLOR> column(H);
      for (U32 row = 0; row < 480; ++row) {
        const TSU_STORE_COLUMN &c = TSUStore[w + 1].aTsuStore[TSU_COLUMNS - 480 + row];
        for (U32 k = 0; k < H; ++k)
          column[k] = SidescanGrayScaleTable.acColor[c.au8Data[std::min(k * 1400 / 398, TSU_DATA_LENGTH - 1)]];
        vDrawColumnInHistory(column.data(), &win.ScreenHistory, H - 1, 0);
      }
    }
  }
};

TEST_F(Magnifier, DownLookingPlacementPinsToEdgesAndSizesByPane) {
  struct CASE {
    S32 view;
    SPLIT_WINDOW_TYPE side;
    WINDOW_LOCATION clip;
    POINT cursor;
    S32 w, h;
    POINT at;
  } cases[] = {
      // Full screen: a quarter of the region left of and below the cursor.
      {DOWN_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0}, {200, 240}, 309, 229, {165, 126}},
      {DOWN_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0}, {480, 240}, 309, 229, {326, 126}},
      // Within a quarter of an edge: pinned there, 5 pixels in.
      {DOWN_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0}, {790, 20}, 309, 229, {485, 5}},
      {DOWN_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0}, {500, 479}, 309, 229, {346, 245}},
      // The upper half of the stacked pane: never reaching into the 2-D half.
      {DOWN_SIDE_2D_VIEW, SPLIT_LEFT_WINDOW, {0, 479, 399, 0}, {300, 300}, 109, 108, {246, 247}},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(testing::Message() << c.view << " at " << c.cursor.x << "," << c.cursor.y);
    Cursor(c.cursor.x, c.cursor.y, 1);
    WINDOW_SPECIFICATION spec = Pane(c.view, c.side, c.clip);
    EXPECT_TRUE(T_N_HISTORY_bUpdatePvZoomWindow(&spec));
    EXPECT_EQ(PvZoomWin.s32ZoomWidth, c.w);
    EXPECT_EQ(PvZoomWin.s32ZoomHeight, c.h);
    EXPECT_EQ(PvZoomWin.ptWindow.x, c.at.x);
    EXPECT_EQ(PvZoomWin.ptWindow.y, c.at.y);
    EXPECT_GE(PvZoomWin.ptWindow.y - 5, PvZoomWin.s32BottomEdge);
  }
}

// A side view as wide as the screen gives the largest image of all, more than
// 320 x 240 pixels: its buffer holds it whole.
TEST_F(Magnifier, TheFullWidthSideMagnifierFitsItsBuffer) {
  SideView(SIDE_BEAM_BOTH, TRUE);
  FillSideStores();
  Cursor(600, 200, 1);
  PAGE page;
  WINDOW_SPECIFICATION spec = Pane(SIDE_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  ASSERT_TRUE(FvZoomWin.bActive);
  EXPECT_EQ(FvZoomWin.s32ZoomWidth, 389);
  EXPECT_EQ(FvZoomWin.s32ZoomHeight, 205);
  const BITMAP *b = FvZoomWin.pBitmap;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->pixels_wide, 389);
  EXPECT_EQ(b->pixels_high, 205);
  EXPECT_LE(static_cast<S32>(b->__u32PixelWidthOfBuffer) * b->pixels_high,
            ZOOM_WINDOW_MAX_WIDTH * ZOOM_WINDOW_MAX_HEIGHT);
  // The image reaches its top and bottom rows and its last columns.
  int top = 0, bottom = 0, right = 0;
  for (S32 x = 0; x < 389; ++x) {
    top += G_PIXEL_colorGetPhysicalPixel(b, x, 0) != 0 ? 1 : 0;
    bottom += G_PIXEL_colorGetPhysicalPixel(b, x, 204) != 0 ? 1 : 0;
  }
  for (S32 y = 0; y < 205; ++y) right += G_PIXEL_colorGetPhysicalPixel(b, 387, y) != 0 ? 1 : 0;
  EXPECT_GT(top, 100);
  EXPECT_GT(bottom, 100);
  EXPECT_GT(right, 100);
}

TEST_F(Magnifier, FrameAndEdgeTicksAtEachFactorThenGoneWithTheCursor) {
  SideView(SIDE_BEAM_BOTH, FALSE);
  FillSideStores();
  WINDOW_SPECIFICATION spec = Pane(SIDE_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
  const S32 top = static_cast<S32>(G_ICON_u32GetHeight(&c2_FV_boat_icon)) + 2;
  const U32 factors[4] = {0, 2, 4, 6};
  for (U32 index : {1u, 2u, 3u}) {
    SCOPED_TRACE(index);
    Cursor(300, 150, index);
    PAGE page;
    T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
    U32 factor = 99;
    S32 offset = 99;
    ASSERT_TRUE(T_N_HISTORY_bDrawFvZoomWindow(page.b, &spec, &factor, &offset));
    EXPECT_EQ(factor, factors[index]);
    EXPECT_EQ(offset, top);
    const S32 wx = FvZoomWin.ptWindow.x, wy = FvZoomWin.ptWindow.y;
    const S32 w = FvZoomWin.s32ZoomWidth, h = FvZoomWin.s32ZoomHeight;
    // Outer frame entry 35, inner filled frame entry 36, then the image.
    EXPECT_EQ(page.at(wx - 5, wy - 5), 35);
    EXPECT_EQ(page.at(wx + w + 4, wy + h + 4), 35);
    EXPECT_EQ(page.at(wx - 3, wy - 3), 36);
    EXPECT_EQ(page.at(wx - 1, wy + h / 2), 36);
    EXPECT_EQ(page.at(wx + w / 3, wy + h / 3), G_PIXEL_colorGetPhysicalPixel(FvZoomWin.pBitmap, w / 3, h - 1 - h / 3));
    // Ticks of entry 36 mark the cursor's x above and below, its y left and right.
    EXPECT_EQ(page.at(299, wy - 24), 36);
    EXPECT_EQ(page.at(301, wy + h + 23), 36);
    EXPECT_EQ(page.at(wx - 24, 149), 36);
    EXPECT_EQ(page.at(wx + w + 23, 151), 36);
    // The down-looking magnifier belongs to no pane of this view.
    EXPECT_FALSE(T_N_HISTORY_bDrawPvZoomWindow(page.b, &spec, &factor, &offset));
    EXPECT_EQ(factor, 0u);
  }
  // Zoom index 0, then the cursor off: the next drawing ends the magnifier.
  for (int step = 0; step < 2; ++step) {
    Cursor(300, 150, 2);
    if (step == 0) U32v("IFVZ", 0);
    if (step == 1) Bool("ICAC", FALSE);
    PAGE page;
    T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
    U32 factor = 99;
    S32 offset = 99;
    EXPECT_FALSE(T_N_HISTORY_bDrawFvZoomWindow(page.b, &spec, &factor, &offset));
    EXPECT_EQ(factor, 0u);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(page.at(300, 150) == 36, false);
  }
}

TEST_F(Magnifier, RebuiltOnlyWhenTheCursorOrFactorChanges) {
  SideView(SIDE_BEAM_BOTH, FALSE);
  FillSideStores();
  WINDOW_SPECIFICATION spec = Pane(SIDE_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
  Cursor(300, 150, 1);
  PAGE page;
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  const COLOR before = G_PIXEL_colorGetPhysicalPixel(FvZoomWin.pBitmap, 10, 10);
  // A mark in the image survives a redraw with nothing changed...
  G_PIXEL_vPutDirect(FvZoomWin.pBitmap, 10, 10, 0x1234);
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(FvZoomWin.pBitmap, 10, 10), 0x1234);
  // A setting of the other magnifier leaves it; one of its own rebuilds it.
  T_N_HISTORY_vZoomWindowSettingChanged(FCID("SDSN"));
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(FvZoomWin.pBitmap, 10, 10), 0x1234);
  T_N_HISTORY_vZoomWindowSettingChanged(FCID("SSSN"));
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(FvZoomWin.pBitmap, 10, 10), before);
  G_PIXEL_vPutDirect(FvZoomWin.pBitmap, 10, 10, 0x1234);
  // The cursor moved one pixel and back rebuilds it too.
  Cursor(301, 150, 1);
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  Cursor(300, 150, 1);
  T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(FvZoomWin.pBitmap, 10, 10), before);
}

}  // namespace

namespace {

// The full side view in the unit's colours, the cursor right of the boat's
// track, its magnifier at 2, 4 and 6 times.
TEST_F(Magnifier, TheSideViewWithItsMagnifierAtEachFactor) {
  COLOR_vSetStandardPalette();
  const COLOR frame[4] = {0xFC60, 0xEF7D, 0x8410, 0x0000};
  COLOR_vSetColorTableSection(128, 4, frame);
  gCOLOR_pcolColorTable[35] = 0xFFFF;
  gCOLOR_pcolColorTable[36] = 0x0000;
  BackGroundColor = 0xFFFF;
  G_ICON_vSetIconPalette(nullptr);
  SideView(SIDE_BEAM_BOTH, TRUE);
  FillSideStores();
  FillSidePictures();
  WINDOW_SPECIFICATION spec = Pane(SIDE_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
  for (U32 index : {1u, 2u, 3u}) {
    Cursor(520, 300, index);
    PAGE page;
    T_N_HISTORY_vDrawVerticalScrollView(page.b, &spec);
    ASSERT_TRUE(T_N_HISTORY_bDrawFvZoomWindow(page.b, &spec, nullptr, nullptr));
    page.check("side_view_magnifier_x" + std::to_string(2 * index));
  }
}

}  // namespace

namespace {

// The down-looking magnifier: an outlined inner frame, the image built from
// both side stores, and its y tick kept off the pane's bottom edge.
TEST_F(Magnifier, DownLookingImageIsOutlinedAndItsTickKeptOffTheBottom) {
  CurrentView = PLUMBVUE_VIEW_PRIORITY;
  vSetupSonarWindows();
  FillSideStores();
  s_u32PVColor = 1;
  T_N_HISTORY_vPlumbvueTable();
  ASSERT_NE(s_sBeamInfo[5].pMain, nullptr);
  s_sBeamInfo[5].pMain->u32UpperSample = 0;
  s_sBeamInfo[5].pMain->u32LowerSample = 1400;
  WINDOW_SPECIFICATION spec = Pane(DOWN_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
  Cursor(600, 0, 2);
  PAGE page;
  T_N_HISTORY_vDrawPlumbvue(page.b, &spec);
  ASSERT_TRUE(PvZoomWin.bActive);
  U32 factor = 0;
  ASSERT_TRUE(T_N_HISTORY_bDrawPvZoomWindow(page.b, &spec, &factor, nullptr));
  EXPECT_EQ(factor, 4u);
  const S32 wx = PvZoomWin.ptWindow.x, wy = PvZoomWin.ptWindow.y;
  const S32 w = PvZoomWin.s32ZoomWidth, h = PvZoomWin.s32ZoomHeight;
  EXPECT_EQ(wy, 5);
  EXPECT_EQ(page.at(wx - 5, wy + h / 2), 35);
  EXPECT_EQ(page.at(wx - 3, wy + h / 2), 36);
  // Only an outline: entry 35 shows inside it.
  EXPECT_EQ(page.at(wx - 2, wy + h / 2), 35);
  // The cursor at the bottom edge: its y ticks two pixels up.
  EXPECT_EQ(page.at(wx - 24, 2), 36);
  EXPECT_EQ(page.at(wx + w + 11, 4), 36);
  int painted = 0;
  for (S32 x = 0; x < w; ++x) painted += page.at(wx + x, wy + h / 2) != 0 ? 1 : 0;
  EXPECT_GT(painted, w / 2);
  // The side-looking magnifier belongs to no pane of this view.
  EXPECT_FALSE(T_N_HISTORY_bDrawFvZoomWindow(page.b, &spec, &factor, nullptr));
}

}  // namespace

namespace {

// The full down-looking view in the unit's colours with its magnifier over a
// rock and a depth line.
TEST_F(Magnifier, TheDownLookingViewWithItsMagnifier) {
  COLOR_vSetStandardPalette();
  gCOLOR_pcolColorTable[35] = 0xFFFF;
  gCOLOR_pcolColorTable[36] = 0x0000;
  BackGroundColor = 0xFFFF;
  G_ICON_vSetIconPalette(nullptr);
  CurrentView = PLUMBVUE_VIEW_PRIORITY;
  vSetupSonarWindows();
  FillSideStores();
  s_u32PVColor = 1;
  T_N_HISTORY_vSetSonarColorTable(1);
  T_N_HISTORY_vPlumbvueTable();
  SONAR_WINDOW &win = SonarViewInfo.Window[0];
  win.u32UpperSample = 0;
  win.u32LowerSample = 1400;
  win.u32UpperDigits = 0;
  win.u32LowerDigits = 120;
  win.bTriggerTotalScreenUpdate = FALSE;
  // The ring holds the newest 800 pings, the larger of both sides, shallowest first.
  const U32 H = S_TSU_u32FullScreenHeight(&win.ScreenHistory);
  std::vector<COLOR> column(H);
  for (U32 p = TSU_COLUMNS - 800; p < TSU_COLUMNS; ++p) {
    for (U32 k = 0; k < H; ++k) {
      const U32 i = std::min(k * 1400 / 480, TSU_DATA_LENGTH - 1);
      const U8 v = std::max(TSUStore[2].aTsuStore[p].au8Data[i], TSUStore[3].aTsuStore[p].au8Data[i]);
      column[k] = PlumbvueGrayScaleTable.acColor[v];
    }
    vDrawColumnInHistory(column.data(), &win.ScreenHistory, H - 1, 0);
  }
  WINDOW_SPECIFICATION spec = Pane(DOWN_VIEW, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
  Cursor(352, 232, 2);
  PAGE page;
  T_N_HISTORY_vDrawPlumbvue(page.b, &spec);
  ASSERT_TRUE(T_N_HISTORY_bDrawPvZoomWindow(page.b, &spec, nullptr, nullptr));
  page.check("down_view_magnifier_x4");
}

}  // namespace
