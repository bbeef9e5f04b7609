// One screen tile composed from the nine full data tiles around the boat
// (6 by 6 degrees over 128 by 128 pixels), beside a plain loop that only
// counts once into each of the tile's 128 x 128 x 15 counters (the goal:
// within 20 times it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "LSVC/l_svc.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "t_xmweather_data_private.h"

namespace {

void vKeep(MSG_XMWEATHER_OVERLAY_TILE_RESPONSE *p) { H_MEMORY_vFree(p); }

void vSetup() {
  static bool bDone = false;
  if (bDone) return;
  bDone = true;
  H_DATABASE_vInit();
  xmweather::vResetState();
  xmweather::s_pfnHandOverTile = vKeep;
  const double corners[9][2] = {{46, -88}, {48, -90}, {46, -90}, {44, -90}, {48, -88},
                                {44, -88}, {48, -86}, {46, -86}, {44, -86}};
  for (U32 i = 0; i < 9; ++i) {
    DATA_TILE &t = xmweather::s_aXMWeatherData[i];
    t.u8Resolution = 16;
    t.posStart = {corners[i][0], corners[i][1]};
    t.u16Index = static_cast<U16>(i);
    t.bValid = 1;
    for (U32 c = 0; c < 32; ++c)
      for (U32 r = 0; r < 32; ++r) t.aData[c][r] = WEATHER_DATA{static_cast<U16>(((c + r) % 15) << 8), 0x8000};
  }
  T_XMWEATHER_DATA_u8CheckResolution(nullptr, nullptr);
}

void BM_ComposeScreenTile(benchmark::State &state) {
  vSetup();
  POSITION ul = {48, -90}, lr = {42, -84};
  POINT ptUL{}, ptLR{};
  nv_DegrToMeter(&ul, &ptUL);
  nv_DegrToMeter(&lr, &ptLR);
  const S32 scale = static_cast<S32>((128.0 * (1 << 20)) / (ptLR.x - ptUL.x));
  for (auto _ : state) {
    T_XMWEATHER_DATA_vProcessOverlayTileData(ptUL, ptLR, &scale, 0, XMWEATHER_CURRENT_DATA, 16, 3, XMWEATHER_ALL_TILES);
    benchmark::DoNotOptimize(&xmweather::s_XMWeatherTile);
  }
}
BENCHMARK(BM_ComposeScreenTile)->Unit(benchmark::kMillisecond);

// The baseline: every counter of the tile incremented once.
void BM_PlainCounterLoop(benchmark::State &state) {
  static std::vector<U8> counters(128 * 128 * 15);
  for (auto _ : state) {
    for (size_t i = 0; i < counters.size(); ++i) ++counters[i];
    benchmark::DoNotOptimize(counters.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCounterLoop)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
