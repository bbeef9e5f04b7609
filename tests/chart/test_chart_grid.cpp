// The latitude/longitude grid: the steps by scale over cartography and
// without, whole degrees and minutes in their own colours, and meridians on
// both sides of the date line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_private.h"
#include "t_chart_view.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
constexpr COLOR kDegree = 0xF800, kMinute = 0x07E0, kOther = 0x001F, kPaper = 0xFFFF;

class ChartGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    const COLOR lines[3] = {kDegree, kMinute, kOther};
    COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE + 16, 3, lines);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &screen_, reinterpret_cast<const U32 *>(pixels_.data()));
  }
  // The grid of a view centred on the position at the scale.
  void Grid(double lat, double lon, S32 scale, BOOLEAN cartography) {
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    NAV_VIEW_INFO nvi{};
    T_NAV_vBindGrContext(&nvi, &screen_);
    POSITION pos{lat, lon};
    ASSERT_EQ(nv_DegrToMeter(&pos, &nvi.ptCenterMM), NV_OK);
    nvi.CenterOffset = POINT{kWidth / 2, kHeight / 2};
    nvi.nChartScale = scale;
    nvi.nPixelsPerMMM = 1 << (32 - scale);
    gr_ResetRotationContext(&nvi.RotContext);
    CHART_VIEW_INFO cvi{};
    T_CHART_vChartViewOfNav(&nvi, &cvi);
    T_CHART_vRenderLatLonLines(&cvi, cartography);
  }
  COLOR At(S32 x, S32 row) const { return pixels_[static_cast<size_t>(row) * kWidth + x]; }
  // Columns of a row that carry a line, with their colours.
  std::vector<std::pair<S32, COLOR>> LinesAcross(S32 row) const {
    std::vector<std::pair<S32, COLOR>> v;
    for (S32 x = 0; x < kWidth; ++x) {
      if (At(x, row) != kPaper) v.emplace_back(x, At(x, row));
    }
    return v;
  }

  std::vector<COLOR> pixels_ = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight);
  BITMAP screen_{};
};

}  // namespace

TEST_F(ChartGrid, StepsByScale) {
  constexpr double kSec = 1.0 / 3600.0, kMin = 1.0 / 60.0;
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonStep(14, TRUE), 1 * kMin);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonStep(14, FALSE), 15 * kSec);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonStep(8, FALSE), 0.5 * kSec);
  EXPECT_DOUBLE_EQ(T_CHART_dLatLonStep(25, TRUE), 30.0);
  EXPECT_EQ(T_CHART_dLatLonStep(7, TRUE), 0.0);
  EXPECT_EQ(T_CHART_dLatLonStep(26, FALSE), 0.0);
}

// At scale 14 (4 m a pixel) on 50° N 1° W: the meridian and parallel through
// the centre are whole degrees; 15″ apart without cartography, every fourth
// a whole minute; 1′ apart over cartography, all whole minutes.
TEST_F(ChartGrid, WholeDegreesAndMinutes) {
  Grid(50.0, -1.0, 14, FALSE);
  EXPECT_EQ(At(kWidth / 2, kHeight / 2), kDegree);
  // Half a minute west: 1° W and 1°01′ W in view, 232 pixels either side.
  Grid(50.0, -1.0 - 30.0 / 3600.0, 14, FALSE);
  const S32 row = kHeight / 2 + 7;  // off every parallel
  auto lines = LinesAcross(row);
  ASSERT_GE(lines.size(), 3u);
  std::set<COLOR> colours;
  for (auto &l : lines) colours.insert(l.second);
  EXPECT_TRUE(colours.count(kDegree) && colours.count(kMinute) && colours.count(kOther));
  // 15″ of longitude is some 463 Mercator metres: 116 pixels.
  EXPECT_NEAR(lines[1].first - lines[0].first, 116, 1);
  for (auto &l : lines) {
    if (std::abs(l.first - (kWidth / 2 + 232)) <= 1) {
      EXPECT_EQ(l.second, kDegree);
    }
    if (std::abs(l.first - (kWidth / 2 - 232)) <= 1) {
      EXPECT_EQ(l.second, kMinute);
    }
  }

  Grid(50.0, -1.0, 14, TRUE);
  lines = LinesAcross(row);
  ASSERT_GE(lines.size(), 1u);
  for (auto &l : lines) EXPECT_NE(l.second, kOther) << l.first;
  EXPECT_EQ(At(kWidth / 2, kHeight / 2), kDegree);
}

// Beside the date line meridians are drawn on both sides of it.
TEST_F(ChartGrid, AcrossTheDateLine) {
  Grid(10.0, 179.999, 14, FALSE);
  const auto lines = LinesAcross(kHeight / 2 + 7);
  ASSERT_GE(lines.size(), 2u);
  bool bLeft = false, bRight = false, b180 = false;
  for (auto &l : lines) {
    bLeft = bLeft || l.first < kWidth / 2 - 10;
    bRight = bRight || l.first > kWidth / 2 + 10;
    b180 = b180 || l.second == kDegree;
  }
  EXPECT_TRUE(bLeft);
  EXPECT_TRUE(bRight);
  EXPECT_TRUE(b180);
}

// The scale bar at scale 14 (4 m a pixel) on 50° N: the row's ground length
// stretched by the Mercator scale there, a dark line standing beside a light
// one with ticks at both ends, its label to the right.
TEST_F(ChartGrid, ScaleBar) {
  gCOLOR_pcolColorTable[104] = 0x0001;
  gCOLOR_pcolColorTable[105] = 0xFFDF;
  gCOLOR_pcolColorTable[128] = 0x0000;
  std::fill(pixels_.begin(), pixels_.end(), kPaper);
  NAV_VIEW_INFO nvi{};
  T_NAV_vBindGrContext(&nvi, &screen_);
  POSITION pos{50.0, -1.0};
  ASSERT_EQ(nv_DegrToMeter(&pos, &nvi.ptCenterMM), NV_OK);
  nvi.nChartScale = 14;
  nvi.nPixelsPerMMM = 1 << 18;
  const SCALE_BAR_LENGTHS *pRow = T_NAV_pGetScaleBarLengths(14);
  ASSERT_NE(pRow, nullptr);
  const S32 n = T_CHART_nScaleBarPixels(&nvi, pRow->nMeters);
  // Ground metres / 4 / cos 50°.
  EXPECT_NEAR(n, pRow->nMeters / 4.0 / std::cos(50.0 * M_PI / 180.0), 1.5);
  T_CHART_vRenderChartScale(&nvi, 170, 240, &velmar_11x14_font_def);
  S32 dark = 0;
  for (S32 row = 0; row < kHeight; ++row) dark += At(170, row) == 0x0001 ? 1 : 0;
  EXPECT_EQ(dark, n);
  EXPECT_EQ(At(175, kHeight - 1 - (240 - n / 2)), 0x0001) << "the lower tick";
  S32 label = 0;
  for (S32 x = 179; x < 300; ++x) {
    for (S32 row = kHeight - 1 - 250; row < kHeight - 1 - 230; ++row) label += At(x, row) == 0x0001 ? 1 : 0;
  }
  EXPECT_GT(label, 20) << "the label";
}
