// The bird's-eye view's draw function over the harbour chart, drawing by
// drawing in the view task's thread: the land in perspective below the sky,
// the chart task paused while the chart library is walked, the saved picture
// reused only while nothing moved, and the blank window without a scale.
#include <algorithm>
#include <vector>

#include "LSVC/l_sema.h"
#include "sema_id.h"
#include "chart/t_chart_highway.h"
#include "chart3d/t_chart_3d.h"
#include "t_chart_3d_frame.h"
#include "chart_render_board.h"
#include "graphics/g_bitmap.h"
#include "t_chart_view.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
constexpr COLOR kPaint = 0x1234;

class HighwayView : public ChartRenderBoard {
 protected:
  void SetUp() override {
    ChartRenderBoard::SetUp();
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &screen_, reinterpret_cast<const U32 *>(pixels_.data()));
    H_DATABASE_bUpdateValueS32(FCID("SNBS"), 14, P_NORMAL);
    H_DATABASE_bUpdateValueU32(CVEW, BIRDS_EYE_VIEW_PRIORITY, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPFI"), 1, P_NORMAL);
    Boat();
    gCOLOR_pcolColorTable[96] = 0x0010;
    gCOLOR_pcolColorTable[97] = 0x5D1F;
    gCOLOR_pcolColorTable[100] = 0x0841;
    spec_.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
    spec_.activeWindow = SPLIT_FULL_WINDOW;
    spec_.drawWindowType = SPLIT_FULL_WINDOW;
    spec_.drawWindow = WINDOW_LOCATION{0, kHeight - 1, kWidth - 1, 0};
    chart::vResetViewState();
    walks_ = 0;
    chart::s_pfnHighwayChartProbe = [] { ++walks_; };
  }
  void TearDown() override {
    chart::s_pfnHighwayChartProbe = nullptr;
    ChartRenderBoard::TearDown();
  }
  // In the view task's thread, which has its chart-read recovery point.
  void Draw() {
    ASSERT_EQ(TEST_s32StartTask(5, [this] { T_CHART_vDrawHighwayView(&screen_, &spec_); }), 0);
    ASSERT_TRUE(TEST_bWaitTaskEnded(5));
  }
  void Paint() { std::fill(pixels_.begin(), pixels_.end(), kPaint); }
  // y counts upwards from the bottom row.
  COLOR At(S32 x, S32 y) const { return pixels_[static_cast<size_t>(kHeight - 1 - y) * kWidth + x]; }
  size_t CountBelow(S32 yTop, COLOR c) const {
    size_t n = 0;
    for (S32 y = 0; y < yTop; ++y)
      for (S32 x = 0; x < kWidth; ++x) n += At(x, y) == c ? 1 : 0;
    return n;
  }
  size_t Count(COLOR c) const { return static_cast<size_t>(std::count(pixels_.begin(), pixels_.end(), c)); }
  static COLOR Land() { return gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + 26]; }

  static inline int walks_ = 0;
  std::vector<COLOR> pixels_ = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight);
  BITMAP screen_{};
  WINDOW_SPECIFICATION spec_{};
};

}  // namespace

// Looking north from the bay the island and the coast stand in the land's
// colour on the ground below the horizon, and nothing but sky above it.
TEST_F(HighwayView, LandInPerspectiveBelowTheSky) {
  ASSERT_NE(Land(), gCOLOR_pcolColorTable[96]);
  Draw();
  EXPECT_EQ(walks_, 1);
  EXPECT_GT(CountBelow(375, Land()), 500u) << "land on the ground";
  EXPECT_EQ(CountBelow(375, gCOLOR_pcolColorTable[97]), 0u) << "no sky below the horizon rows";
  for (S32 y = 385; y < kHeight; ++y) EXPECT_EQ(At(400, y), gCOLOR_pcolColorTable[97]) << y;
}

// While the perspective walks the chart library the chart task's next
// checkpoint stops it (here it gives up its short wait at once); afterwards
// the chart task is released and its checkpoints pass.
TEST_F(HighwayView, ChartTaskPausedWhileTheChartLibraryIsWalked) {
  chart::s_nPauseTimeoutMs = 1;
  static BOOL bStoppedInside = FALSE;
  bStoppedInside = FALSE;
  chart::s_pfnHighwayChartProbe = [] { bStoppedInside = T_CHART_bCheckpointDetailed(); };
  Draw();
  EXPECT_TRUE(bStoppedInside) << "the chart task would have rendered meanwhile";
  EXPECT_FALSE(chart::s_drawHighway.s_bChartTaskSleeping);
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_CHART_AWAKE, 0), 0) << "released";
  EXPECT_FALSE(T_CHART_bCheckpointDetailed());
}

// An unchanged view is the saved picture again; any turn, a move, a scale
// or layer change draws it afresh.
TEST_F(HighwayView, SavedPictureOnlyWhileNothingMoved) {
  Draw();
  const std::vector<COLOR> first = pixels_;
  Paint();
  Draw();
  EXPECT_EQ(walks_, 1);
  EXPECT_EQ(CountBelow(375, kPaint), 0u);
  EXPECT_EQ(Count(Land()), std::count(first.begin(), first.end(), Land()));
  Boat(0.01f);
  Draw();
  EXPECT_EQ(walks_, 2) << "a turn of a hundredth of a degree";
  Boat(0.01f, 1);
  Draw();
  EXPECT_EQ(walks_, 3) << "a move of a metre";
  H_DATABASE_bUpdateValueS32(FCID("SNBS"), 15, P_NORMAL);
  Draw();
  EXPECT_EQ(walks_, 4) << "a scale change";
  chart::s_stateMain.bInvalidateSavedBitmap = TRUE;
  Draw();
  EXPECT_EQ(walks_, 5) << "a setting change of the chart task";
}

// Without the view's scale the window is blank; an expedited drawing and a
// zoom step below 8 draw no chart, only the ground, grid and sky.
TEST_F(HighwayView, BlankOrWithoutTheChart) {
  H_DATABASE_bUpdateValueS32(FCID("SNBS"), 0, P_NORMAL);
  H_DATABASE_vDeleteEntry(FCID("SNBS"));
  Draw();
  EXPECT_EQ(Count(gCOLOR_pcolColorTable[100]), static_cast<size_t>(kWidth) * kHeight);
  H_DATABASE_bUpdateValueS32(FCID("SNBS"), 14, P_NORMAL);
  spec_.bExpedited = TRUE;
  Draw();
  EXPECT_EQ(walks_, 0);
  EXPECT_EQ(Count(Land()), 0u);
  EXPECT_GT(Count(gCOLOR_pcolColorTable[97]), 0u);
  spec_.bExpedited = FALSE;
  H_DATABASE_bUpdateValueS32(FCID("SNBS"), 7, P_NORMAL);
  Draw();
  EXPECT_EQ(walks_, 0);
  EXPECT_EQ(Count(Land()), 0u);
}

// The 3-D view layer: without 3-D data the bird's-eye view; with data, the
// waiting picture until a frame that fits the window is published, then
// that frame; an invalidated frame (a split change) waits again.
TEST_F(HighwayView, The3DLayerShowsTheFrameTheWaitingPictureOrTheBirdsEye) {
  auto bp3 = [] {
    BOOLEAN b = TRUE, bValid = FALSE;
    H_DATABASE_bFetchBoolean(FCID("IBP3"), &b, &bValid, nullptr);
    return b;
  };
  T_CHART_3D_vSet3DDataAvailable(FALSE);
  T_CHART_3D_vInvalidateFrame();
  ASSERT_EQ(TEST_s32StartTask(5, [this] { T_CHART_3D_vDrawPlatinum(&screen_, &spec_); }), 0);
  ASSERT_TRUE(TEST_bWaitTaskEnded(5));
  EXPECT_EQ(walks_, 1) << "the bird's-eye view";
  EXPECT_GT(CountBelow(375, Land()), 500u);
  EXPECT_FALSE(bp3());

  T_CHART_3D_vSet3DDataAvailable(TRUE);
  Paint();
  T_CHART_3D_vDrawPlatinum(&screen_, &spec_);
  EXPECT_TRUE(bp3());
  const COLOR wait = 0xFFFF, text = 0x0000;  // the white-background table's 6 and 7
  EXPECT_GT(Count(text), 100u) << "Loading Charts";
  EXPECT_EQ(Count(wait) + Count(text), static_cast<size_t>(kWidth) * kHeight);
  S32 xMin = kWidth, xMax = 0;
  for (S32 y = 0; y < kHeight; ++y)
    for (S32 x = 0; x < kWidth; ++x)
      if (At(x, y) == text) xMin = std::min(xMin, x), xMax = std::max(xMax, x);
  EXPECT_NEAR((xMin + xMax) / 2, 513, 3) << "centred on the view's centre column";

  std::vector<COLOR> frame(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<COLOR>(i * 7);
  NAV_VIEW_INFO nvi{};
  struct CASE {
    S32 nFrameWidth;
    bool bInvalidated;
    bool bCopied;
  };
  for (const CASE c : {CASE{800, false, true}, CASE{400, false, false}, CASE{800, true, false}}) {
    nvi.nWindowWidth = c.nFrameWidth;
    T_CHART_3D_vPublishFrame(&nvi, frame.data());
    if (c.bInvalidated) T_CHART_3D_vInvalidateFrame();
    Paint();
    T_CHART_3D_vDrawPlatinum(&screen_, &spec_);
    EXPECT_EQ(pixels_ == frame, c.bCopied) << c.nFrameWidth << " " << c.bInvalidated;
    EXPECT_EQ(Count(wait) + Count(text) == pixels_.size(), !c.bCopied);
  }
  T_CHART_3D_vSet3DDataAvailable(FALSE);
}

// With navaids on, the buoys and lights ahead stand as the chart's symbols
// in perspective, not only as points.
TEST_F(HighwayView, NavaidsStandAsTheirSymbols) {
  H_DATABASE_bUpdateValueU32(FCID("SCSN"), 0, P_NORMAL);
  Draw();
  const std::vector<COLOR> without = pixels_;
  H_DATABASE_bUpdateValueU32(FCID("SCSN"), 1, P_NORMAL);
  chart::vResetViewState();
  Draw();
  size_t changed = 0;
  for (size_t i = 0; i < pixels_.size(); ++i) changed += pixels_[i] != without[i] ? 1 : 0;
  EXPECT_GT(changed, 60u) << "symbols, not single points";
}
