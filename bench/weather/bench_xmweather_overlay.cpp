// The weather map's two busy steps, each beside its baseline in the same run:
// filling one tile from the composed tile beside a plain read of its
// 128 x 128 x 15 class values (goal: within 20 times), and the colour grid
// of 32 tiles over the screen beside 32 copies of a 128 x 128 block (goal:
// within 10 times).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "t_xmweather_data_private.h"
#include "t_xmweather_overlay_private.h"

namespace {

constexpr S32 kM = 100, kT = 128 * kM, kScale = (1 << 20) / kM;

// The composed tile and the map, made once for every benchmark.
bool bPrepare() {
  H_DATABASE_vInit();
  xmweather::vResetState();
  for (S32 x = 0; x < 128; ++x)
    for (S32 y = 0; y < 128; ++y) {
      DATA_DETAIL &d = xmweather::s_XMWeatherTile.aDetail[x][y];
      d.au8Weather[(x + y) % 15] = 3;
      d.au8Weather[(x * 7 + y) % 15] = 3;
      d.bLightning = (x & 15) == 0;
    }
  // The map: 8 by 4 tiles around the centre (0, 0), all of one scale.
  for (U32 k = 0; k < 8; ++k)
    for (U32 r = 0; r < 4; ++r) {
      const POINT ul{static_cast<S32>(k) * kT - 4 * kT, 2 * kT - static_cast<S32>(r) * kT};
      XMWEATHER_OVERLAY_TILE &t = xmweather::s_aOverlay[k * 4 + r];
      xmweather::vInitTile(&t, ul, POINT{ul.x + kT, ul.y - kT}, kScale);
      for (S32 c = 0; c < 128; ++c)
        for (S32 w = 0; w < 128; ++w) t.aWeather[c][w] = static_cast<U8>((c / 16 + w / 16) % 15);
    }
  // Loop frame 0: the same map with ragged weather, whose patches end at
  // slants and at no multiple of the tile's pixels.
  xmweather::s_aLoopFrames[0] = xmweather::s_aOverlay;
  for (XMWEATHER_OVERLAY_TILE &t : xmweather::s_aLoopFrames[0])
    for (S32 c = 0; c < 128; ++c)
      for (S32 w = 0; w < 128; ++w) t.aWeather[c][w] = static_cast<U8>(((c + w / 2) / 11 + (w + c / 3) / 13) % 15);
  xmweather::s_XMWeatherTile.Header = xmweather::s_aOverlay[0].Header;
  return true;
}

void vSetup() {
  static const bool bReady = bPrepare();
  benchmark::DoNotOptimize(bReady);
}

void BM_FillOverlayTile(benchmark::State &state) {
  vSetup();
  MSG_XMWEATHER_OVERLAY_TILE_RESPONSE m{};
  m.u8TileIdx = 0;
  m.u32DataSource = xmweather::LIVE_SOURCE;
  m.eSelection = XMWEATHER_CURRENT_DATA;
  m.ptNewDataEnd = POINT{128, 128};
  for (auto _ : state) {
    T_XMWEATHER_vHandleTileResponse(&m);
    benchmark::DoNotOptimize(&xmweather::s_aOverlay[0]);
  }
}
BENCHMARK(BM_FillOverlayTile)->Unit(benchmark::kMicrosecond);

// The baseline: every class value of the composed tile read once.
void BM_PlainReadLoop(benchmark::State &state) {
  vSetup();
  for (auto _ : state) {
    U32 sum = 0;
    for (S32 x = 0; x < 128; ++x)
      for (S32 y = 0; y < 128; ++y)
        for (U32 c = 0; c < 15; ++c) sum += xmweather::s_XMWeatherTile.aDetail[x][y].au8Weather[c];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMicrosecond);

void BM_WeatherGrid32Tiles(benchmark::State &state) {
  vSetup();
  static std::vector<U32> buffer(800 * 480 / 2, 0xFFFFFFFF);
  BITMAP bm{};
  G_BUFFERS_pCreateBitmap(800, 480, &bm, buffer.data());
  const WINDOW_LOCATION window{0, 479, 799, 0};
  for (auto _ : state) {
    T_XMWEATHER_vDrawWeatherGrid(&bm, &window, POINT{400, 240}, POINT{0, 0}, kScale,
                                 static_cast<U32>(state.range(1)), XMWEATHER_CURRENT_DATA,
                                 static_cast<U8>(state.range(0)));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
// Blended as over a chart (0x56), and written unchanged (0); the live map
// (3) of square patches, and loop frame 0 of ragged ones.
BENCHMARK(BM_WeatherGrid32Tiles)
    ->Args({0x56, xmweather::LIVE_SOURCE})
    ->Args({0, xmweather::LIVE_SOURCE})
    ->Args({0x56, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

// The baseline: 32 copies of a 128 x 128 block of pixels.
void BM_Copy32Blocks(benchmark::State &state) {
  static std::vector<COLOR> from(128 * 128, 0xF800), to(32 * 128 * 128);
  for (auto _ : state) {
    for (U32 i = 0; i < 32; ++i) std::memcpy(to.data() + i * 128 * 128, from.data(), from.size() * sizeof(COLOR));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Copy32Blocks)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
