// Drawing area and line layers: layers drawn as nothing read no feature,
// dredged areas are filled without their borders, hidden border runs still
// close the fill, fills go into the inverse mask, the checkpoint is asked
// every 64 buffers and after every feature and its "abandon" ends the layer,
// a feature that cannot be drawn is left out with one log line per map while
// a failed read still ends the rendering at the recovery point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pl_cells.h"
#include "pl_render.h"

namespace {

using chartgen::GridPoint;
using RunSpec = chartgen::Run;
using pl_cells::A;
using pl_cells::Value;
using pl_scene::Box;
using pl_scene::P;

class PlDraw : public testing::Test {
 protected:
  void SetUp() override { pl_render::LoadChartColours(); }
  ChartFiles files_;
};

// A checkpoint that counts its calls and says "abandon" from the n-th on (0: never).
int s_calls = 0;
int s_abandonAt = 0;
BOOL bCheckpoint(void) {
  ++s_calls;
  return s_abandonAt != 0 && s_calls >= s_abandonAt ? TRUE : FALSE;
}

// A run of n points whose neighbours are neighbouring pixels at zoom power
// 14: it gives 1 + ceil((n - 64) / 63) buffers.
std::vector<GridPoint> LongRun(int n) {
  std::vector<GridPoint> points;
  for (int i = 0; i < n; ++i) points.push_back(P(-300 + i % 600, -200 + i / 600));
  return points;
}
int PointsForBuffers(int buffers) { return 64 + 63 * (buffers - 1); }

TEST_F(PlDraw, ALayerDrawnAsNothingReadsNoFeature) {
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{62, 0, 0, 0, {pl_cells::Feature("LNDARE")}}}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  for (const UCHAR code : {2, 62}) {
    // A layer whose features would lie beyond the end of the file.
    LAYERCONTEXT2 layer{};
    layer.sLayerInformation.ucLayerCode = code;
    layer.sLayerInformation.ulAddressOfFirstFeatureRecord = 0x3FFFF000;
    layer.usCurrentState = LAYERSTATE_LAYERSPECIFIED2;
    BOOL found = TRUE;
    ERRORCODE status = 0;
    const int failed =
        RecoveredInTask([&] { status = pltr_DrawAreaLayer(&image.wl, &image.settings, &cell.map, &layer, &found); });
    if (code == 2) {
      EXPECT_EQ(failed, 0);
      EXPECT_EQ(status, CH2_OK);
      EXPECT_EQ(found, TRUE);  // left alone
    } else {
      EXPECT_EQ(failed, 1);  // the Land layer does read
    }
  }
}

TEST_F(PlDraw, DredgedAreasAreFilledWithoutTheirBorders) {
  const auto depth = [](std::vector<chartgen::Feature> features) {
    return pl_cells::LayerSpec{38, 20, 100, 0, std::move(features)};
  };
  pl_cells::Cell cell(files_,
                      pl_cells::ChartOf({depth({pl_cells::Feature("DRGARE", {}, {RunSpec(Box(-20, -20, 20, 20))})}),
                                         depth({pl_cells::Feature("DEPARE", {}, {RunSpec(Box(-5, -5, 5, 5))})})}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  PL_DRAW_FLAGS flags{};
  EXPECT_EQ(pltr_DrawLayer(&image.wl, &cell.map, nullptr, &image.settings, TRUE, &flags), CH2_OK);
  EXPECT_EQ(flags.bDrgAreaFound, TRUE);
  EXPECT_EQ(image.Colours(), (std::set<U16>{pl_render::Rgb(15), pl_render::Rgb(14)}));  // no black border
  EXPECT_EQ(image.At(20, 20), pl_render::Rgb(14));
  // The next depth layer has none: the flag starts again.
  EXPECT_EQ(pltr_DrawLayer(&image.wl, &cell.map, nullptr, &image.settings, FALSE, &flags), CH2_OK);
  EXPECT_EQ(flags.bDrgAreaFound, FALSE);

  // The pass of the dredged areas' borders alone: the dashed black outline.
  pl_render::Image borders(64, 64, pl_cells::kCentrePixel);
  BOOL redraw = FALSE;
  std::vector<ERRORCODE> steps;
  for (BOOL first = TRUE;; first = FALSE) {
    steps.push_back(pltr_DrawDrgArea(&borders.wl, &cell.map, &borders.settings, first, &redraw));
    if (steps.back() != CH2_OK || steps.size() > 10) break;
  }
  EXPECT_EQ(steps, (std::vector<ERRORCODE>{CH2_OK, CH2_OK, PL_REM_NO_MORE_LAYERS}));
  EXPECT_EQ(redraw, TRUE);
  EXPECT_EQ(borders.Colours(), (std::set<U16>{pl_render::Rgb(15), pl_render::Rgb(0)}));
  EXPECT_EQ(borders.At(32, 32), pl_render::Rgb(15));
  EXPECT_GT(borders.Count(pl_render::Rgb(0)), 60u);
  EXPECT_LT(borders.Count(pl_render::Rgb(0)), 160u);  // dashes, not a solid outline
}

TEST_F(PlDraw, HiddenBorderRunsAreNotDrawnButStillCloseTheFill) {
  // A bridge (black outline, land fill) of two runs of one ring: the second,
  // its western edge, hidden or not.
  for (const bool bHidden : {true, false}) {
    const RunSpec visible({P(-20, -20), P(20, -20), P(20, 20), P(-20, 20)});
    const RunSpec west({P(-20, 20), P(-20, -20)}, bHidden, false);
    pl_cells::Cell cell(files_, pl_cells::ChartOf({{34, 0, 0, 0, {pl_cells::Feature("BRIDGE", {}, {visible, west})}}}));
    pl_render::Image image(64, 64, pl_cells::kCentrePixel);
    EXPECT_EQ(image.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
    const U16 land = pl_render::Rgb(3), black = pl_render::Rgb(0);
    // The square spans x and y 12 to 52 of the image.
    for (S32 y = 13; y < 52; ++y) {
      for (S32 x = 13; x < 52; ++x) ASSERT_EQ(image.At(x, y), land) << x << "," << y << " hidden " << bHidden;
    }
    for (S32 i = 13; i < 52; ++i) {
      EXPECT_EQ(image.At(i, 12), black) << i;
      EXPECT_EQ(image.At(i, 52), black) << i;
      EXPECT_EQ(image.At(52, i), black) << i;
      EXPECT_EQ(image.At(12, i), bHidden ? land : black) << i;
    }
  }
}

TEST_F(PlDraw, FilledAreasGoIntoTheInverseMask) {
  pl_cells::Cell cell(
      files_, pl_cells::ChartOf({{62, 0, 0, 0, {pl_cells::Feature("LNDARE", {}, {RunSpec(Box(-20, -20, 0, 0))})}},
                                 {118, 0, 0, 0, {pl_cells::Feature("RESARE", {}, {RunSpec(Box(0, 0, 20, 20))})}}}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel, 0.0, true);
  EXPECT_EQ(image.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
  const auto masked = [&](S32 x, S32 y) {
    const S32 row = 63 - y;
    return (image.inverse[static_cast<size_t>(row) * 2 + static_cast<size_t>(x / 32)] >> (x % 32)) & 1;
  };
  EXPECT_EQ(masked(20, 20), 0u);  // the land
  EXPECT_EQ(masked(40, 40), 1u);  // the restricted area has no fill
  EXPECT_EQ(masked(5, 60), 1u);
}

TEST_F(PlDraw, TheCheckpointIsAskedEvery64BuffersAndAfterEveryFeature) {
  // Two features of 200 and 10 buffers: asked after buffers 64, 128 and 192
  // of the first, after each feature: five times.
  const auto features = [](const char *cls) {
    return std::vector<chartgen::Feature>{pl_cells::Feature(cls, {}, {RunSpec(LongRun(PointsForBuffers(200)))}),
                                          pl_cells::Feature(cls, {}, {RunSpec(LongRun(PointsForBuffers(10)))})};
  };
  // A line layer, and an area layer drawn as borders only.
  for (const UCHAR code : {25, 118}) {
    pl_cells::Cell cell(files_, pl_cells::ChartOf({{code, 0, 0, 0, features(code == 25 ? "CBLOHD" : "RESARE")}}));
    for (int n = 1; n <= 6; ++n) {
      pl_render::Image image(64, 64, pl_cells::kCentrePixel);
      image.wl.pCheckpointFunction = bCheckpoint;
      s_calls = 0;
      s_abandonAt = n;
      PL_DRAW_FLAGS flags{};
      const ERRORCODE status = pltr_DrawLayer(&image.wl, &cell.map, nullptr, &image.settings, TRUE, &flags);
      EXPECT_EQ(status, n <= 5 ? PL_ABANDONED : CH2_OK) << int(code) << " abandon at " << n;
      EXPECT_EQ(s_calls, std::min(n, 5)) << int(code) << " abandon at " << n;
    }
  }
}

TEST_F(PlDraw, AnAbandonOfTheFillEndsTheLayer) {
  // The fill of a land area asks the checkpoint too, while it scans and paints.
  pl_cells::Cell cell(
      files_, pl_cells::ChartOf({{62, 0, 0, 0, {pl_cells::Feature("LNDARE", {}, {RunSpec(Box(-30, -30, 30, 30))})}}}));
  const auto draw = [&](int n) {
    pl_render::Image image(64, 64, pl_cells::kCentrePixel);
    image.wl.pCheckpointFunction = bCheckpoint;
    s_calls = 0;
    s_abandonAt = n;
    PL_DRAW_FLAGS flags{};
    return pltr_DrawLayer(&image.wl, &cell.map, nullptr, &image.settings, TRUE, &flags);
  };
  EXPECT_EQ(draw(0), CH2_OK);
  const int total = s_calls;
  EXPECT_GT(total, 60);  // a row at a time
  for (int n = 1; n <= total; ++n) {
    EXPECT_EQ(draw(n), PL_ABANDONED) << n;
    EXPECT_EQ(s_calls, n);
  }
  EXPECT_EQ(draw(total + 1), CH2_OK);
}

// The land-coloured pixels of the rows from y0 up to y1.
size_t LandIn(const pl_render::Image &image, S32 y0, S32 y1) {
  size_t n = 0;
  for (S32 y = y0; y <= y1; ++y)
    for (S32 x = 0; x < image.width; ++x) n += image.At(x, y) == pl_render::Rgb(3);
  return n;
}

TEST_F(PlDraw, AFeatureThatCannotBeDrawnIsLeftOutWithOneLogLinePerMap) {
  // Anchorages west and east, a broken one between them (RESTRN flagged
  // present, one byte of its data), and a land area of more edges than the
  // fill can take before a good one. Two maps of them.
  chartgen::Feature broken = pl_cells::Feature("ACHARE", {}, {RunSpec(Box(-8, -8, 8, 8))});
  broken.rawAttributes = std::vector<uint8_t>{5};
  std::vector<GridPoint> zigzag;
  for (int i = 0; i < 70000; ++i) zigzag.push_back(P(-300 + (i / 2) % 600, (i % 2) * 3 - 1));
  zigzag.push_back(zigzag.front());
  const std::vector<pl_cells::LayerSpec> layers = {
      {14,
       0,
       0,
       0,
       {pl_cells::Feature("ACHARE", {}, {RunSpec(Box(-30, -30, -12, 30))}), broken, broken,
        pl_cells::Feature("ACHARE", {}, {RunSpec(Box(12, -30, 30, 30))})}},
      {62,
       0,
       0,
       0,
       {pl_cells::Feature("LNDARE", {}, {RunSpec(zigzag)}),
        pl_cells::Feature("LNDARE", {}, {RunSpec(Box(-4, 20, 4, 28))})}},
  };
  chartgen::Chart chart = pl_cells::ChartOf(layers);
  std::get<chartgen::Layer>(chart.maps[0].layers[0]).extraMasks[chartgen::ClassCode("ACHARE")] =
      chartgen::PresenceMasks(chartgen::ClassCode("ACHARE"), {{A("RESTRN"), Value::Bytes({1, 2})}});
  chart.maps.push_back(chart.maps[0]);
  chart.maps[1].header.code = 8;
  pl_cells::Cell cell(files_, chart);
  MAPCONTEXT2 second = chart_walk::MapContext(cell.id(), 1);
  chart_walk::SetView(&second, 14, chart_walk::GridPixel(pl_scene::kCentre, pl_scene::kCentre));

  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  testing::internal::CaptureStdout();
  EXPECT_EQ(image.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
  const std::string first = testing::internal::GetCapturedStdout();
  // Both good anchorages (green dashed outlines) and the good land are drawn.
  const U16 green = pl_render::Rgb(10);
  size_t west = 0, east = 0;
  for (S32 y = 0; y < 64; ++y) {
    for (S32 x = 0; x < 20; ++x) west += image.At(x, y) == green;
    for (S32 x = 44; x < 64; ++x) east += image.At(x, y) == green;
  }
  EXPECT_GT(west, 10u);
  EXPECT_GT(east, 10u);
  EXPECT_EQ(image.At(32, 56), pl_render::Rgb(3));
  EXPECT_EQ(LandIn(image, 28, 37), 0u);  // the zigzag is left out
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
  EXPECT_NE(first.find("map 0: a feature of class 1 in layer 14 cannot be drawn"), std::string::npos) << first;
  // A zigzag of fewer edges would have been drawn.
  zigzag.resize(2000);
  zigzag.push_back(zigzag.front());
  pl_cells::Cell small(files_,
                       pl_cells::ChartOf({{62, 0, 0, 0, {pl_cells::Feature("LNDARE", {}, {RunSpec(zigzag)})}}}));
  pl_render::Image control(64, 64, pl_cells::kCentrePixel);
  EXPECT_EQ(control.DrawAll(&small.map, nullptr), PL_REM_NO_MORE_LAYERS);
  EXPECT_GT(LandIn(control, 28, 37), 20u);
  // The second map of the same rendering logs its own line.
  testing::internal::CaptureStdout();
  EXPECT_EQ(image.DrawAll(&second, nullptr), PL_REM_NO_MORE_LAYERS);
  const std::string next = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(next.begin(), next.end(), '\n'), 1) << next;
  EXPECT_NE(next.find("map 1: a feature of class 1 in layer 14 cannot be drawn"), std::string::npos) << next;
}

TEST_F(PlDraw, AFailedReadStillEndsTheRenderingAtTheRecoveryPoint) {
  // The card goes away while the second layer is drawn.
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{62, 0, 0, 0, {pl_cells::Feature("LNDARE")}},
                                                 {38, 0, 20, 0, {pl_cells::Feature("DEPARE")}}}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  static SINT s_id;
  s_id = cell.id();
  image.wl.LayerCodeCallback = [](void *, UCHAR code) {
    if (code == 38) U_CHART_CACHE_vCloseChartFile(static_cast<U32>(s_id));
  };
  std::vector<ERRORCODE> steps;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RecoveredInTask([&] { image.DrawAll(&cell.map, nullptr, &steps); }), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(steps, std::vector<ERRORCODE>{CH2_OK});  // the land layer, then the jump
}

}  // namespace
