// The chart task's detailed rendering, beside the pre-decoded reference of
// the chart drawing benchmarks: the dense cell (1,200 areas, 2,000 lines) on
// a card in slot 0, rendered by the background render at chart scale 14 into
// a cache image (view choice, layer sets, callbacks, checkpoints and all),
// and the same features' vertices of the same view decoded beforehand and
// filled and stroked with the raster library directly (the goal: within 4
// times). The rendering's counter "stretch_share" is the longest stretch
// between two checkpoints as a share of the whole rendering, averaged over
// the renderings (the goal: at most 0.05, so the task answers its mail and
// the view thread quickly).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "CHARTLIB/plt_pres.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "chart/t_chart_palette.h"
#include "chart_bench_board.h"
#include "chart_dense.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "t_chart_private.h"
#include "test_tasks.h"

namespace {

using Clock = std::chrono::steady_clock;

// The card with the dense cell, set up as the chart set, the boat at the
// cell's centre.
struct Board : ChartBenchBoard {
  Board()
      : ChartBenchBoard(chart_dense::DenseCell(), [] {
          COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS,
                                      acCartographyPaletteWhiteBackground);
          gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
          plt_InstallPatternsAndBitmaps();
          H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
          const chartgen::MapHeader m = chartgen::FixtureMap();
          H_DATABASE_bUpdateValueS32(FCID("ILON"), (m.left + m.right) / 2, P_NORMAL);
          H_DATABASE_bUpdateValueS32(FCID("ILAT"), (m.bottom + m.top) / 2, P_NORMAL);
          H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 0.0f, P_NORMAL);
          s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
          s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
        }) {}
  static void InTask(const std::function<void()> &fn) { ChartBenchBoard::InTask(13, fn); }
};

Board &TheBoard() {
  static Board board;
  return board;
}

Clock::time_point s_last;
Clock::duration s_longest{};

void Probe() {
  const Clock::time_point now = Clock::now();
  s_longest = std::max(s_longest, now - s_last);
  s_last = now;
}

void DetailedRender(benchmark::State &state) {
  TheBoard();
  double share = 0;
  int renders = 0;
  Board::InTask([&] {
    chart::s_pfnCheckpointProbe = Probe;
    for (auto _ : state) {
      T_CHART_vInvalidateChartImages();
      s_longest = {};
      const Clock::time_point start = s_last = Clock::now();
      T_CHART_bBackgroundRender(14, CHART_TYPE_MAIN, TRUE);
      const Clock::time_point end = Clock::now();
      s_longest = std::max(s_longest, end - s_last);
      share += std::chrono::duration<double>(s_longest).count() / std::chrono::duration<double>(end - start).count();
      ++renders;
    }
    chart::s_pfnCheckpointProbe = nullptr;
  });
  if (chart::s_pChartImage == nullptr || !chart::s_pChartImage->bRenderComplete)
    state.SkipWithError("nothing rendered");
  state.counters["stretch_share"] = renders > 0 ? share / renders : 0;
}

// The same view's vertices decoded beforehand, drawn directly.
void PreDecoded(benchmark::State &state) {
  TheBoard();
  CHART_IMAGE *p = nullptr;
  Board::InTask([&] {
    T_CHART_vInvalidateChartImages();
    T_CHART_bBackgroundRender(14, CHART_TYPE_MAIN, TRUE);
    p = chart::s_pChartImage;
  });
  if (p == nullptr) {
    state.SkipWithError("nothing rendered");
    return;
  }
  std::vector<U32> pixels(static_cast<size_t>(CHART_IMAGE_WIDTH / 2) * CHART_IMAGE_HEIGHT);
  std::vector<U32> mask(CHART_FILL_WORDS);
  auto fill = std::make_unique<GL_POLYFILL>();
  GR_CONTEXT gc{};
  gr_InitGC(&gc, PIXELDIM{CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT}, pixels.data());
  gr_PolyFillInit(fill.get(), CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT, mask.data());
  GP_ROTCONTEXT rot = p->RotContext;
  POINT rel = p->ptCenterRel, centre{CHART_IMAGE_WIDTH / 2, CHART_IMAGE_HEIGHT / 2};
  MAPCONTEXT2 map = p->MapContext;
  ch2_SetAllLayersOn(&map);
  std::vector<chart_dense::Shape2> shapes;
  Board::InTask([&] { shapes = chart_dense::Decoded(map, &gc, &rot, &rel, &centre); });
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    chart_dense::DrawDirect(shapes, fill.get(), &gc);
    benchmark::DoNotOptimize(pixels.data());
  }
}

BENCHMARK(DetailedRender)->Unit(benchmark::kMillisecond);
BENCHMARK(PreDecoded)->Name("DetailedRender_Baseline_PreDecoded")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
