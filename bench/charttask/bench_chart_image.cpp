// The chart-image cache's cost in the view task's thread, each beside a
// baseline of the same pixels moved with memcpy:
// - finding the best of 24 cached images for an 800 x 480 view and copying
//   its window into the screen, beside copying the same 480 rows of the
//   image (the goal: within 1.5 times);
// - the saved full-window copy, beside one memcpy of the whole buffer (the
//   goal: the same, it is one block copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "t_chart_private.h"

namespace {

U32 s_screen[800 * 480 / 2];
U32 s_saved[800 * 480 / 2];

struct Cache {
  Cache() {
    H_DATABASE_vInit();
    T_CHART_vCreateChartImages();
    T_CHART_vFreeAll();
    chart::s_bChartsAvailable = TRUE;
    s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
    s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
    for (int i = 0; i < CHART_IMAGE_COUNT; ++i) {
      CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
      std::memset(static_cast<void *>(&p->MapContext), 0, sizeof p->MapContext);
      MAPHEADER2 &h = p->MapContext.sMapHeader;
      h.slRightInMercatorMeters = h.slTopInMercatorMeters = h.slResolutionX = h.slResolutionY = 1 << 24;
      p->ptCenterRel = POINT{5000 + 100 * i, 5000};
      gr_ResetRotationContext(&p->RotContext);
      p->nChartRotation = 0;
      p->nChartScale = 12;
      p->bRenderComplete = TRUE;
      p->bChartView = TRUE;
      std::memset(p->PathID, 0, sizeof p->PathID);
    }
    G_BUFFERS_pCreateBitmap(800, 480, &screen, s_screen);
    G_BUFFERS_pCreateBitmap(800, 480, &saved, s_saved);
  }
  BITMAP screen{}, saved{};
};

Cache &TheCache() {
  static Cache cache;
  return cache;
}

void BM_ShowBestImage(benchmark::State &state) {
  Cache &c = TheCache();
  CHART_IMAGE_VIEW view{};
  view.pBitmap = &c.screen;
  view.ptOffsetCenterMM = POINT{5000, 5000};
  view.CenterOffset = POINT{400, 240};
  view.nChartScale = 12;
  view.nWindowWidth = 800;
  view.nWindowHeight = 480;
  for (auto _ : state) {
    benchmark::DoNotOptimize(T_CHART_bShowChartImage(&view, 0, 0, nullptr, nullptr, nullptr, TRUE, FALSE, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowBestImage);

void BM_ShowBaselineRowCopy(benchmark::State &state) {
  TheCache();
  const COLOR *image = reinterpret_cast<const COLOR *>(T_CHART_pChartImage(0)->pBitmap->pBuffer);
  COLOR *screen = reinterpret_cast<COLOR *>(s_screen);
  for (auto _ : state) {
    for (int row = 0; row < 480; ++row) {
      std::memcpy(screen + row * 800, image + (row + 144) * CHART_IMAGE_WIDTH + 112, 800 * sizeof(COLOR));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowBaselineRowCopy);

void BM_CopySavedWindow(benchmark::State &state) {
  Cache &c = TheCache();
  WINDOW_SPECIFICATION spec{};
  spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  for (auto _ : state) {
    T_CHART_vCopyBitmap(&c.screen, &c.saved, &spec);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopySavedWindow);

void BM_CopySavedBaseline(benchmark::State &state) {
  TheCache();
  for (auto _ : state) {
    std::memcpy(s_screen, s_saved, sizeof s_screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopySavedBaseline);

}  // namespace

BENCHMARK_MAIN();
