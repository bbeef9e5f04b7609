// The perspective view's drawing passes that need no chart: the sky rows
// above the horizon and the latitude/longitude grid in perspective.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "chart/t_chart_highway.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "nav/t_nav_overlay.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
constexpr COLOR kSky = 0x5D1F, kPaper = 0xFFFF, kGrid = 0x001F;

class HighwayDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    gCOLOR_pcolColorTable[97] = kSky;
    const COLOR lines[3] = {kGrid, kGrid, kGrid};
    COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE + 16, 3, lines);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &screen_, reinterpret_cast<const U32 *>(pixels_.data()));
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    T_NAV_vBindGrContext(&nvi_, &screen_);
    gr_SetRotationAngle(&nvi_.RotContext, 0.0);
  }
  // y counts upwards from the bottom row.
  COLOR At(S32 x, S32 y) const { return pixels_[static_cast<size_t>(kHeight - 1 - y) * kWidth + x]; }
  // The columns of a row in the colour, as runs [from, to].
  std::vector<std::pair<S32, S32>> Runs(S32 y, COLOR c) const {
    std::vector<std::pair<S32, S32>> v;
    for (S32 x = 0; x < kWidth; ++x) {
      if (At(x, y) != c) continue;
      if (!v.empty() && v.back().second == x - 1)
        v.back().second = x;
      else
        v.emplace_back(x, x);
    }
    return v;
  }
  size_t Count(COLOR c) const { return static_cast<size_t>(std::count(pixels_.begin(), pixels_.end(), c)); }

  std::vector<COLOR> pixels_ = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight);
  BITMAP screen_{};
  NAV_VIEW_INFO nvi_{};
};

using RunList = std::vector<std::pair<S32, S32>>;

}  // namespace

TEST_F(HighwayDrawing, SkyRowsOfTheBirdsEyeView) {
  nvi_.CenterOffset = POINT{513, 455};
  T_CHART_vDrawHighwaySky(&nvi_, 0, kWidth - 1);
  EXPECT_EQ(Runs(374, kSky), RunList{});
  EXPECT_EQ(Runs(375, kSky), (RunList{{0, 185}}));
  EXPECT_EQ(Runs(378, kSky), (RunList{{0, 244}, {781, 799}}));
  EXPECT_EQ(Runs(384, kSky), (RunList{{0, 477}, {548, 799}}));
  for (S32 y = 385; y < kHeight; ++y) EXPECT_EQ(Runs(y, kSky), (RunList{{0, 799}})) << y;
}

TEST_F(HighwayDrawing, SkyRowsOfThe3DView) {
  nvi_.CenterOffset = POINT{513, 455};
  nvi_.bPlatinumRender = TRUE;
  T_CHART_vDrawHighwaySky(&nvi_, 0, kWidth - 1);
  EXPECT_EQ(Runs(359, kSky), RunList{});
  EXPECT_EQ(Runs(360, kSky), (RunList{{0, 198}}));
  EXPECT_EQ(Runs(384, kSky), (RunList{{0, 468}, {557, 799}}));
  EXPECT_EQ(Runs(385, kSky), (RunList{{0, 799}}));
}

// A pane whose centre lies near its left edge draws no sky left of it.
TEST_F(HighwayDrawing, NoSkyLeftOfACentreAt159OrLess) {
  HIGHWAY_SKY_SPAN spans[CHART_HIGHWAY_SKY_MAX_SPANS];
  const S32 n = T_CHART_nHighwaySkySpans(159 + 36, 0, 399, FALSE, spans);
  for (S32 i = 0; i + 1 < n; ++i) EXPECT_NE(spans[i].x0, 0) << "row " << spans[i].y;
  EXPECT_EQ(spans[n - 1].y, 385);
}

TEST_F(HighwayDrawing, PerspectiveGridByZoomStep) {
  POSITION pos{44.5, 8.9};
  ASSERT_EQ(nv_DegrToMeter(&pos, &nvi_.ptOffsetCenterMM), NV_OK);
  nvi_.CenterOffset = POINT{513, 455};
  nvi_.nChartScale = 16;
  nvi_.nEyeOffsetMM = 1024;
  nvi_.nPixelsPerMMM = 11 << 16;
  T_CHART_vRenderPerspectiveLatLonLines(&nvi_);
  EXPECT_GT(Count(kGrid), 100U);
  // Over the 3-D view, or at a zoom step the grid tables do not cover (a
  // restored setting out of range), no grid.
  for (S32 scale : {7, 26, 40, -3}) {
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    nvi_.nChartScale = scale;
    T_CHART_vRenderPerspectiveLatLonLines(&nvi_);
    EXPECT_EQ(Count(kGrid), 0U) << scale;
  }
  nvi_.nChartScale = 16;
  nvi_.bPlatinumRender = TRUE;
  T_CHART_vRenderPerspectiveLatLonLines(&nvi_);
  EXPECT_EQ(Count(kGrid), 0U);
}

// Over the 3-D picture: the 3-D view's sky rows, no grid, the picture below
// the sky left as it was.
TEST_F(HighwayDrawing, OverlayOfThe3DView) {
  POSITION pos{44.5, 8.9};
  ASSERT_EQ(nv_DegrToMeter(&pos, &nvi_.ptOffsetCenterMM), NV_OK);
  nvi_.ptCenterMM = nvi_.ptBoatMM = nvi_.ptOffsetCenterMM;
  nvi_.CenterOffset = POINT{513, 455};
  nvi_.nChartScale = 16;
  nvi_.nEyeOffsetMM = 1024;
  nvi_.nPixelsPerMMM = 11 << 16;
  nvi_.bPlatinumRender = TRUE;
  T_CHART_vDrawPlatinumHighwayViewOverlay(&nvi_, BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(Runs(360, kSky), (RunList{{0, 198}}));
  EXPECT_EQ(Count(kGrid), 0U);
  EXPECT_EQ(At(400, 100), kPaper);
}

// Tile outlines in the custom colour: a tile ahead drawn whole, one behind
// the eye not at all, one across the wedge's edge clipped to it; none with
// the borders off or with no 3-D dataset.
TEST_F(HighwayDrawing, TileBordersOfThe3DDataset) {
  constexpr COLOR kWhiteBackgroundBorder = 0xC5F7;
  const POINT c{1000000, 5000000};
  nvi_.ptOffsetCenterMM = c;
  nvi_.CenterOffset = POINT{513, 455};
  nvi_.nEyeOffsetMM = 1024;
  nvi_.nPixelsPerMMM = 11 << 16;
  const BOX_BOUNDS ahead{c.y + 500, c.x - 200, c.y + 1500, c.x + 200};
  T_CHART_vDrawTileBorders(&nvi_, &ahead, 1);
  const size_t nAhead = Count(kWhiteBackgroundBorder);
  EXPECT_GT(nAhead, 100U);
  std::fill(pixels_.begin(), pixels_.end(), kPaper);
  const BOX_BOUNDS behind{c.y - 3000, c.x - 200, c.y - 2000, c.x + 200};
  T_CHART_vDrawTileBorders(&nvi_, &behind, 1);
  EXPECT_EQ(Count(kWhiteBackgroundBorder), 0U);
  const BOX_BOUNDS across{c.y + 500, c.x - 200, c.y + 1500, c.x + 5000};
  T_CHART_vDrawTileBorders(&nvi_, &across, 1);
  EXPECT_GT(Count(kWhiteBackgroundBorder), 50U);
  std::fill(pixels_.begin(), pixels_.end(), kPaper);
  T_CHART_vDrawPlatinumIndicators(&nvi_);
  H_DATABASE_bUpdateValueU32(FCID("SCMB"), 1, P_NORMAL);
  T_CHART_vDrawPlatinumIndicators(&nvi_);
  EXPECT_EQ(Count(kWhiteBackgroundBorder), 0U);
}
