// The 3-D view's frame of 16 cached terrain tiles (drawn from the renderer's
// caches, the colour key and the perspective overlay laid over the picture,
// shown and published) beside an empty scene's clear and swap on the same
// renderer (cleared, keyed, swapped and shown). The goal: the frame within
// 10 times the empty scene. Counter: the tiles drawn a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DAMLIB/damlib.h"
#include "Platform/dd_egl.h"
#include "chart/t_chart_highway.h"
#include "chart3d/t_chart_3d.h"
#include "chart3d_scene.h"
#include "damlib_fixture.h"
#include "database/h_database.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"

namespace {

constexpr int kTiles = 16;

// A 4 x 4 dataset of sea under the camera, every tile loaded into the
// renderer's cache by the frame steps.
struct Scene {
  std::vector<uint8_t> load = std::vector<uint8_t>(1 << 20);
  std::vector<uint8_t> cache = std::vector<uint8_t>(1024 * 4096);
  NAV_VIEW_INFO &nvi = *T_CHART_3D_pBaseView();
  bool ok = false;
  Scene() {
    const std::string board = damtest::Scratch() + "/board";
    std::filesystem::create_directories(board + "/dev");
    std::filesystem::create_directories(board + "/ds");
    damtest::WriteBytes(board + "/dev/fb0", std::vector<uint8_t>(800 * 480 * 2));
    setenv("VELMAR_ROOT", board.c_str(), 1);
    H_DATABASE_vInit();
    if (InitDamLib(static_cast<int>(load.size()), load.data(), 1024, 4096, cache.data()) != 1) return;
    terraingen::Options o;
    o.tilesX = o.tilesY = 4;
    o.imageSize = 512;
    o.heightMap = o.shading = terraingen::Codec::Jpeg;
    o.height = [](double x, double y) { return 20.0 * std::sin(x / 700.0) * std::cos(y / 900.0); };
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    damtest::WriteBytes(board + "/ds/hills.D3D", d.file);
    for (const auto &[file, bytes] : d.dataFiles) damtest::WriteBytes(board + "/ds/" + file, bytes);
    if (OpenDataset("/ds/hills.D3D") != 1) return;
    Chart3DViewAt(19, POINT{4096, 1024});
    BOOLEAN complete = FALSE;
    S32 next = 0;
    for (int i = 0; i <= kTiles && !complete; ++i) {
      const CHART_3D_FRAME_STEP step{next, false, true};
      next = T_CHART_3D_nRenderFrameStep(&nvi, &step, &complete);
    }
    ok = complete && nvi.nNumTiles == kTiles;
  }
};

Scene &TheScene() {
  static Scene s;
  return s;
}

void BM_FrameOf16CachedTiles(benchmark::State &state) {
  Scene &s = TheScene();
  if (!s.ok) {
    state.SkipWithError("the 16-tile scene was not built");
    return;
  }
  for (auto _ : state) {
    const CHART_3D_FRAME_STEP step{0, false, false};
    BOOLEAN complete = FALSE;
    benchmark::DoNotOptimize(T_CHART_3D_nRenderFrameStep(&s.nvi, &step, &complete));
  }
  state.counters["tiles"] = s.nvi.nNumTiles;
}
BENCHMARK(BM_FrameOf16CachedTiles)->Unit(benchmark::kMillisecond);

void BM_EmptySceneClearAndSwap(benchmark::State &state) {
  Scene &s = TheScene();
  tsDisplay *d = T_CHART_3D_pDisplay();
  for (auto _ : state) {
    tsDisplay_BeginScene(d);
    tsDisplay_ClearScene(d);
    tsDisplay_DrawColorKey(d);
    tsDisplay_EndScene(d);
    DD_EGL_bPresent();
    tsDisplay_SwapBuffers(d);
    benchmark::DoNotOptimize(d->FrontBuffer);
  }
  state.counters["tiles"] = s.ok ? 0 : -1;
}
BENCHMARK(BM_EmptySceneClearAndSwap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
