// The bird's-eye view's full drawing (the perspective land, lines, grid, sky
// and overlays, nothing reused) on the demonstration card's harbour cell at
// zoom step 16 from the simulator's start, beside the plan chart's fast map
// walking the same cell's coastline at the same step in one go. The goal:
// the perspective within 4 times the fast map. Counters: the land's pixels
// in the perspective ("land_px", so that it is seen to draw the chart) and
// the vectors the fast map walked, and how many drawings walked the chart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "LSVC/l_clock.h"
#include "chart/t_chart_highway.h"
#include "chart/t_chart_palette.h"
#include "chart_bench_board.h"
#include "graphics/g_bitmap.h"
#include "harbour.h"
#include "t_chart_view.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480, kStep = 16;

ChartBenchBoard &TheBoard() {
  static ChartBenchBoard board(chartgen::BuildChart(harbour::DemoChart()), [] {
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), harbour::CentreY(), P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILON"), harbour::CentreX(), P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 0.0f, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPFI"), 1, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("SNBS"), kStep, P_NORMAL);
    COLOR_vSetColorTableSection(COLOR_RASTER_PALETTE, CHART_CARTOGRAPHY_COLORS, acCartographyPaletteWhiteBackground);
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
  });
  return board;
}

struct Screen {
  std::vector<COLOR> pixels = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
  BITMAP bitmap{};
  Screen() { G_BUFFERS_pCreateBitmap(kWidth, kHeight, &bitmap, reinterpret_cast<const U32 *>(pixels.data())); }
};

void BM_HighwayViewDrawing(benchmark::State &state) {
  TheBoard();
  Screen screen;
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
  spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.drawWindow = WINDOW_LOCATION{0, kHeight - 1, kWidth - 1, 0};
  static int s_nWalks = 0;
  s_nWalks = 0;
  chart::s_pfnHighwayChartProbe = [] { ++s_nWalks; };
  ChartBenchBoard::InTask(5, [&] {
    for (auto _ : state) {
      chart::s_stateMain.bInvalidateSavedBitmap = TRUE;
      T_CHART_vDrawHighwayView(&screen.bitmap, &spec);
      benchmark::DoNotOptimize(screen.pixels.data());
    }
  });
  state.counters["land_px"] = static_cast<double>(
      std::count(screen.pixels.begin(), screen.pixels.end(), gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + 26]));
  state.counters["walks"] = s_nWalks;
  chart::s_pfnHighwayChartProbe = nullptr;
}
BENCHMARK(BM_HighwayViewDrawing)->Unit(benchmark::kMillisecond);

// The baseline: the fast map's whole walk (its clock never finds the budget
// spent) of the same cell at the same step into the same screen.
void BM_FastMapWholeWalk(benchmark::State &state) {
  TheBoard();
  Screen screen;
  NAV_VIEW_INFO nvi{};
  T_NAV_vBindGrContext(&nvi, &screen.bitmap);
  nvi.ptCenterMM = nvi.ptOffsetCenterMM = POINT{harbour::CentreX(), harbour::CentreY()};
  nvi.CenterOffset = POINT{kWidth / 2, kHeight / 2};
  nvi.nChartScale = kStep;
  gr_ResetRotationContext(&nvi.RotContext);
  MAPCONTEXT2 map{};
  CHART_FAST_MAP_RESUME resume{};
  chart::s_pfnFastMapClockMs = [] { return U64{0}; };
  ChartBenchBoard::InTask(5, [&] {
    T_CHART_vInitializeMapContext(&map, CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT);
    if (T_CHART_eChooseView(CHART_FILETYPE_NV2, kStep, &nvi.ptOffsetCenterMM, &map, &nvi.ptCenterRel, 6, nullptr,
                            nullptr, TRUE) != CH2_OK) {
      state.SkipWithError("no map chosen");
      return;
    }
    for (auto _ : state) {
      benchmark::DoNotOptimize(T_CHART_eRenderFastMap(&map, nullptr, &nvi, FALSE, &resume));
    }
  });
  state.counters["vectors"] = resume.u32Vectors;
  chart::s_pfnFastMapClockMs = [] { return L_CLOCK_qwGetTimeInMillis(); };
}
BENCHMARK(BM_FastMapWholeWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
