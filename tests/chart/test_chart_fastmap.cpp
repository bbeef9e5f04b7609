// The fast map on the harbour chart: the coastline drawn in one call with
// time to spare, the same picture in slices when every stretch of 64 vectors
// overruns the budget, and two panes' walks kept apart.
#include <algorithm>
#include <variant>
#include <vector>

#include "chart_render_board.h"
#include "graphics/g_bitmap.h"
#include "t_chart_view.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
constexpr COLOR kPaper = 0xFFFF;

U64 s_u64Now = 0;
U64 u64StillClock(void) { return s_u64Now; }
// Every look at the clock finds the budget spent.
U64 u64RushingClock(void) { return s_u64Now += 101; }

class ChartFastMap : public ChartRenderBoard {
 protected:
  struct PANE {
    std::vector<COLOR> pixels = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight, kPaper);
    BITMAP screen{};
    NAV_VIEW_INFO nvi{};
    MAPCONTEXT2 map{};
    CHART_FAST_MAP_RESUME resume{};
  };
  // The harbour with its land outlines also as coastline layers, the ones
  // the fast map draws.
  void SetUp() override {
    ChartRenderBoard::SetUp();
    chartgen::Chart c = harbour::Chart();
    std::vector<chartgen::LayerItem> coast;
    for (const chartgen::LayerItem &item : c.maps[0].layers) {
      if (const auto *pLayer = std::get_if<chartgen::Layer>(&item); pLayer != nullptr && pLayer->code == 62) {
        chartgen::Layer line = *pLayer;
        line.code = 61;
        // Several stretches of vectors: the outlines again under the other
        // coastline codes.
        for (uint8_t code : {61, 60, 58, 61, 60}) {
          line.code = code;
          coast.emplace_back(line);
        }
      }
    }
    ASSERT_FALSE(coast.empty());
    c.maps[0].layers.insert(c.maps[0].layers.end(), coast.begin(), coast.end());
    Write(ChartFolder(0) + "/HARBOUR.NV2", chartgen::BuildChart(c));
    Setup();
    ASSERT_TRUE(chart::s_bChartsAvailable.load());
  }
  void TearDown() override {
    chart::s_pfnFastMapClockMs = [] { return U64{0}; };
    ChartRenderBoard::TearDown();
  }
  // A pane of the view at scale 14 centred dx metres east of the harbour's
  // centre, its map chosen.
  static void Prepare(PANE &p, S32 dx) {
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &p.screen, reinterpret_cast<const U32 *>(p.pixels.data()));
    T_NAV_vBindGrContext(&p.nvi, &p.screen);
    p.nvi.ptCenterMM = p.nvi.ptOffsetCenterMM = POINT{harbour::CentreX() + dx, harbour::CentreY()};
    p.nvi.CenterOffset = POINT{kWidth / 2, kHeight / 2};
    p.nvi.nChartScale = 14;
    gr_ResetRotationContext(&p.nvi.RotContext);
    T_CHART_vInitializeMapContext(&p.map, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
    ASSERT_EQ(T_CHART_eChooseView(CHART_FILETYPE_NV2, 14, &p.nvi.ptOffsetCenterMM, &p.map, &p.nvi.ptCenterRel, 6,
                                  nullptr, nullptr, TRUE),
              CH2_OK);
  }
  // One call in the view task's thread.
  static ERRORCODE Slice(PANE &p, BOOLEAN bContinue) {
    ERRORCODE e = 0;
    EXPECT_EQ(TEST_s32StartTask(5, [&] { e = T_CHART_eRenderFastMap(&p.map, nullptr, &p.nvi, bContinue, &p.resume); }),
              0);
    EXPECT_TRUE(TEST_bWaitTaskEnded(5));
    return e;
  }
  // Slices until done; their number.
  static int ToTheEnd(PANE &p) {
    int n = 1;
    for (ERRORCODE e = Slice(p, FALSE); e == CHART_FAST_MAP_STOPPED && n < 10000; ++n) e = Slice(p, TRUE);
    return n;
  }
  static size_t Drawn(const PANE &p) {
    return static_cast<size_t>(std::count_if(p.pixels.begin(), p.pixels.end(), [](COLOR c) { return c != kPaper; }));
  }
};

}  // namespace

TEST_F(ChartFastMap, SlicesDrawTheSamePicture) {
  chart::s_pfnFastMapClockMs = u64StillClock;
  PANE whole;
  Prepare(whole, 0);
  EXPECT_EQ(ToTheEnd(whole), 1);
  EXPECT_GT(Drawn(whole), 500u) << "the coastline";
  EXPECT_GT(whole.resume.u32Vectors, 64u);

  chart::s_pfnFastMapClockMs = u64RushingClock;
  PANE sliced;
  Prepare(sliced, 0);
  const int n = ToTheEnd(sliced);
  EXPECT_EQ(static_cast<U32>(n), (whole.resume.u32Vectors + 63) / 64);
  EXPECT_EQ(sliced.pixels, whole.pixels);
}

// Two panes interleaved, each continuing its own walk in its own map.
TEST_F(ChartFastMap, PanesKeepTheirOwnWalk) {
  chart::s_pfnFastMapClockMs = u64StillClock;
  PANE left, right;
  Prepare(left, 0);
  Prepare(right, 600);
  ToTheEnd(left);
  ToTheEnd(right);
  const std::vector<COLOR> leftWhole = left.pixels, rightWhole = right.pixels;
  ASSERT_NE(leftWhole, rightWhole);

  chart::s_pfnFastMapClockMs = u64RushingClock;
  PANE a, b;
  Prepare(a, 0);
  Prepare(b, 600);
  ERRORCODE ea = Slice(a, FALSE), eb = Slice(b, FALSE);
  for (int guard = 0; guard < 10000 && (ea == CHART_FAST_MAP_STOPPED || eb == CHART_FAST_MAP_STOPPED); ++guard) {
    if (ea == CHART_FAST_MAP_STOPPED) ea = Slice(a, TRUE);
    if (eb == CHART_FAST_MAP_STOPPED) eb = Slice(b, TRUE);
  }
  EXPECT_EQ(ea, CHART_FAST_MAP_DONE);
  EXPECT_EQ(eb, CHART_FAST_MAP_DONE);
  EXPECT_EQ(a.pixels, leftWhole);
  EXPECT_EQ(b.pixels, rightWhole);
}
