// One conversion of the polar sweep buffer into the 1,024 by 1,024 radar
// picture beside a copy of the picture's 1 MiB: the conversion runs every
// 500 ms and should stay within 40 copies. And the radar view drawn over a
// full picture beside a plain copy of the 800 by 480 page: within 6 copies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "layer_id.h"
#include "radar/t_radar_data.h"
#include "t_radar_private.h"

namespace {

void BM_RadarPictureCopy(benchmark::State &state) {
  std::vector<U8> from(RADAR_IMAGE_SIZE * RADAR_IMAGE_SIZE, 3), to(RADAR_IMAGE_SIZE * RADAR_IMAGE_SIZE);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RadarPictureCopy);

void BM_RadarPolarToPicture(benchmark::State &state) {
  for (U32 l = 0; l < RADAR_LINES; ++l) std::memset(T_RADAR_DATA_pu8MutableSweepLine(l), static_cast<int>(l % 16), 512);
  for (auto _ : state) {
    T_RADAR_DATA_vPrepareImageLayout();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RadarPolarToPicture);

constexpr U32 kPageWidth = 800, kPageHeight = 480;

void BM_RadarPageCopy(benchmark::State &state) {
  std::vector<U16> from(kPageWidth * kPageHeight, 0x1234), to(kPageWidth * kPageHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof to[0]);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RadarPageCopy);

// The full-screen radar view of a transmitting radar at 1.5 nm (six rings)
// with an EBL, every pixel of the picture holding an echo value.
void BM_RadarViewDraw(benchmark::State &state) {
  H_DATABASE_vInit();
  radar::vResetState();
  H_DATABASE_bUpdateEverythingU32(CVEW, RADAR_VIEW_PRIORITY, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("CRRG"), 1.5f, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_RADAR_vSetRangeIdx(5);
  radar::s_fEbl[0] = 90;
  radar::s_eCurrentView = RADAR_VIEW_PRIORITY;
  radar::s_eRadarState = RADAR_STATE_ACTIVE;
  radar::s_eRadarColorPalette = RADAR_COLOR_PALETTE1;
  for (size_t i = 0; i < radar::s_RadarImageData.size(); ++i) radar::s_RadarImageData[i] = static_cast<U8>(1 + i % 8);
  std::vector<U32> buffer(kPageWidth * kPageHeight / 2);
  BITMAP bm{};
  G_BUFFERS_pCreateBitmap(kPageWidth, kPageHeight, &bm, buffer.data());
  WINDOW_SPECIFICATION w{};
  w.currentLayer = RADAR_VIEW_PRIORITY;
  w.drawWindowType = SPLIT_FULL_WINDOW;
  w.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  for (auto _ : state) {
    T_RADAR_vDrawView(&bm, &w);
    benchmark::ClobberMemory();
  }
  // The echo colour's pixels, to show that the picture was drawn.
  const U16 *px = reinterpret_cast<const U16 *>(buffer.data());
  state.counters["echo_pixels"] = static_cast<double>(std::count(px, px + kPageWidth * kPageHeight, U16{0xFFE2}));
}
BENCHMARK(BM_RadarViewDraw);

}  // namespace

BENCHMARK_MAIN();
