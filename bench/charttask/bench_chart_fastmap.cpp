// The chart panes' fast map on the dense cell: its 2,000 lines of 100 points
// given 32 times over under the coastline codes the fast map draws, so that
// the whole map takes longer than a slice's 100 ms. "FastMapSlice" is the
// first slice of a fresh map (the chart view's first drawing without an
// image); its counter "overrun_ms" is how far the slice ran past its budget
// as the millisecond clock counts it (more than 100 ms: 101), "stretch_ms"
// the longest stretch of 64 vectors in it. The goal: overrun_ms at most
// stretch_ms. Beside it, "FastMapStretch" draws one stretch of 64 vectors a
// call (the clock finds the budget spent at every look).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <variant>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "chart_bench_board.h"
#include "chart_dense.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "t_chart_private.h"
#include "t_chart_view.h"
#include "test_tasks.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr S32 kWidth = 800, kHeight = 480;
constexpr double kBudgetAsCountedMs = 101.0;
constexpr int kCopies = 32;
constexpr uint8_t kCoastCodes[3] = {61, 60, 58};

// The dense cell with its line layers again as coastline layers.
std::vector<uint8_t> CoastCell() {
  chartgen::Chart c = chart_dense::DenseChart();
  std::vector<chartgen::LayerItem> coast;
  for (const chartgen::LayerItem &item : c.maps[0].layers) {
    const auto *pLayer = std::get_if<chartgen::Layer>(&item);
    if (pLayer == nullptr || (pLayer->code & 3) != 1) continue;
    for (int copy = 0; copy < kCopies; ++copy) {
      chartgen::Layer line = *pLayer;
      line.code = kCoastCodes[copy % 3];
      coast.emplace_back(line);
    }
  }
  c.maps[0].layers.insert(c.maps[0].layers.end(), coast.begin(), coast.end());
  return chartgen::BuildChart(c);
}

// The card with the cell, set up as the chart set.
struct Board : ChartBenchBoard {
  Board() : ChartBenchBoard(CoastCell(), {}) {}
  ~Board() {
    chart::s_pfnFastMapClockMs = [] { return L_CLOCK_qwGetTimeInMillis(); };
  }
};

Board &TheBoard() {
  static Board board;
  return board;
}

// A pane of the view at scale 14 round the cell's centre, its map chosen.
struct Pane {
  std::vector<COLOR> pixels = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
  BITMAP screen{};
  NAV_VIEW_INFO nvi{};
  MAPCONTEXT2 map{};
  CHART_FAST_MAP_RESUME resume{};
  bool Prepare() {
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &screen, reinterpret_cast<const U32 *>(pixels.data()));
    T_NAV_vBindGrContext(&nvi, &screen);
    const chartgen::MapHeader m = chartgen::FixtureMap();
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = POINT{(m.left + m.right) / 2, (m.bottom + m.top) / 2};
    nvi.CenterOffset = POINT{kWidth / 2, kHeight / 2};
    nvi.nChartScale = 14;
    gr_ResetRotationContext(&nvi.RotContext);
    T_CHART_vInitializeMapContext(&map, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
    return T_CHART_eChooseView(CHART_FILETYPE_NV2, 14, &nvi.ptOffsetCenterMM, &map, &nvi.ptCenterRel, 6, nullptr,
                               nullptr, TRUE) == CH2_OK;
  }
  // In the view task's thread.
  ERRORCODE Slice(BOOLEAN bContinue) { return T_CHART_eRenderFastMap(&map, nullptr, &nvi, bContinue, &resume); }
};

// The budget's clock, noting the longest time between two looks at it (the
// first look starts the slice; each later one ends a stretch).
Clock::time_point s_lastLook;
Clock::duration s_longestStretch{};
bool s_bLooked = false;
U64 u64ProbeClockMs(void) {
  const Clock::time_point now = Clock::now();
  if (s_bLooked) s_longestStretch = std::max(s_longestStretch, now - s_lastLook);
  s_lastLook = now;
  s_bLooked = true;
  return L_CLOCK_qwGetTimeInMillis();
}
U64 s_u64Rushing = 0;
U64 u64RushingClockMs(void) { return s_u64Rushing += 101; }

void BM_FastMapSlice(benchmark::State &state) {
  TheBoard();
  chart::s_pfnFastMapClockMs = u64ProbeClockMs;
  double overrun = 0, stretch = 0;
  int slices = 0;
  Board::InTask(5, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      Pane pane;
      if (!pane.Prepare()) {
        state.SkipWithError("no map for the view");
        break;
      }
      s_bLooked = false;
      s_longestStretch = {};
      state.ResumeTiming();
      const Clock::time_point start = Clock::now();
      const ERRORCODE e = pane.Slice(FALSE);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (e != CHART_FAST_MAP_STOPPED) {
        state.SkipWithError("the whole map fitted in one slice");
        break;
      }
      overrun += ms - kBudgetAsCountedMs;
      stretch += std::chrono::duration<double, std::milli>(s_longestStretch).count();
      ++slices;
    }
  });
  state.counters["overrun_ms"] = slices > 0 ? overrun / slices : 0;
  state.counters["stretch_ms"] = slices > 0 ? stretch / slices : 0;
  chart::s_pfnFastMapClockMs = [] { return L_CLOCK_qwGetTimeInMillis(); };
}
BENCHMARK(BM_FastMapSlice)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FastMapStretch(benchmark::State &state) {
  TheBoard();
  chart::s_pfnFastMapClockMs = u64RushingClockMs;
  Pane pane;
  if (!pane.Prepare()) {
    state.SkipWithError("no map for the view");
    return;
  }
  Board::InTask(5, [&] {
    BOOLEAN bContinue = FALSE;
    for (auto _ : state) {
      bContinue = pane.Slice(bContinue) == CHART_FAST_MAP_STOPPED ? TRUE : FALSE;
    }
  });
  chart::s_pfnFastMapClockMs = [] { return L_CLOCK_qwGetTimeInMillis(); };
}
BENCHMARK(BM_FastMapStretch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
