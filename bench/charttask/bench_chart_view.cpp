// The chart pane's draw function on an unchanged view: the saved picture is
// copied back and the notices and the navigation picture go on top; beside
// one memcpy of the window's 768,000 bytes (the goal: within 1.5 times).
#include <benchmark/benchmark.h>

#include <cstring>

#include "database/h_database.h"
#include "fcid.h"
#include "t_chart_private.h"
#include "t_chart_view.h"

namespace {

U32 s_screen[800 * 480 / 2];
U32 s_copy[800 * 480 / 2];

struct Pane {
  Pane() {
    H_DATABASE_vInit();
    chart::vResetState();
    H_DATABASE_bUpdateValueS32(FCID("SNCS"), 7, P_NORMAL);  // the grid only: no chart library
    H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPFI"), 1, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), 6500000, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILON"), -100000, P_NORMAL);
    H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 0.0f, P_NORMAL);
    G_BUFFERS_pCreateBitmap(800, 480, &screen, s_screen);
    spec.currentLayer = CHART_VIEW_PRIORITY;
    spec.activeWindow = spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_CHART_vDrawChartPane(&screen, &spec);  // the picture, saved
  }
  BITMAP screen{};
  WINDOW_SPECIFICATION spec{};
};

Pane &ThePane() {
  static Pane pane;
  return pane;
}

void BM_UnchangedRedraw(benchmark::State &state) {
  Pane &p = ThePane();
  for (auto _ : state) {
    T_CHART_vDrawChartPane(&p.screen, &p.spec);
    benchmark::ClobberMemory();
  }
  if (chart::s_stateMain.eSavedBitmapState != SBS_COMPLETE) state.SkipWithError("the picture was not reused");
}
BENCHMARK(BM_UnchangedRedraw);

void BM_UnchangedRedrawBaseline(benchmark::State &state) {
  ThePane();
  for (auto _ : state) {
    std::memcpy(s_screen, s_copy, sizeof s_screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UnchangedRedrawBaseline);

}  // namespace

BENCHMARK_MAIN();
