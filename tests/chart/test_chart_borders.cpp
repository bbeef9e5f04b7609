// The map borders over the harbour chart: none while hidden, the outline of
// the cells of removable cards only with "MMC/SD Only", every cell's with
// "All Visible"; dashed, so part of the edge stays clear.
#include <algorithm>
#include <vector>

#include "chart_render_board.h"
#include "graphics/g_bitmap.h"
#include "t_chart_view.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
constexpr COLOR kBorder = 0x7BEF, kPaper = 0xFFFF;

class ChartBorders : public ChartRenderBoard {
 protected:
  void SetUp() override {
    ChartRenderBoard::SetUp();
    gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + 24] = kBorder;
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &screen_, reinterpret_cast<const U32 *>(pixels_.data()));
  }
  // Border pixels of a view at scale 14 centred on the first map's
  // bottom-left corner.
  size_t Borders() {
    std::fill(pixels_.begin(), pixels_.end(), kPaper);
    NAV_VIEW_INFO nvi{};
    T_NAV_vBindGrContext(&nvi, &screen_);
    const MAPHEADER2 &h = chart::s_MapDirectory[0]->sMapHeader[0];
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = POINT{h.slLeftInMercatorMeters, h.slBottomInMercatorMeters};
    nvi.CenterOffset = POINT{kWidth / 2, kHeight / 2};
    nvi.nChartScale = 14;
    nvi.nPixelsPerMMM = 1 << 18;
    gr_ResetRotationContext(&nvi.RotContext);
    CHART_VIEW_INFO cvi{};
    T_CHART_vChartViewOfNav(&nvi, &cvi);
    T_CHART_vRenderMapBorders(chart::s_MapDirectory, &cvi);
    return static_cast<size_t>(std::count(pixels_.begin(), pixels_.end(), kBorder));
  }
  static void Removable(BOOLEAN b) { chart::s_bChartDeviceIsRemovable[chart::s_ChartList[0].iChartId] = b; }

  std::vector<COLOR> pixels_ = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight);
  BITMAP screen_{};
};

}  // namespace

TEST_F(ChartBorders, CardsOnlyOrAll) {
  ASSERT_NE(chart::s_MapDirectory[0], nullptr);
  EXPECT_EQ(Borders(), 0u) << "no setting: hidden";
  struct CASE {
    U32 setting;
    BOOLEAN removable;
    bool drawn;
  };
  for (const CASE &c : {CASE{0, TRUE, false}, CASE{1, TRUE, true}, CASE{1, FALSE, false}, CASE{2, FALSE, true}}) {
    H_DATABASE_bUpdateValueU32(FCID("SCMB"), c.setting, P_NORMAL);
    Removable(c.removable);
    const size_t n = Borders();
    if (c.drawn) {
      // The left and bottom edges from the centre out, dashed: more than a
      // third of their 640 pixels and less than all.
      EXPECT_GT(n, 200u) << c.setting << " " << c.removable;
      EXPECT_LT(n, 640u) << c.setting << " " << c.removable;
    } else {
      EXPECT_EQ(n, 0u) << c.setting << " " << c.removable;
    }
  }
}
