// One conversion of the polar sweep buffer into the 1,024 by 1,024 radar
// picture beside a copy of the picture's 1 MiB: the conversion runs every
// 500 ms and should stay within 40 copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "radar/t_radar_data.h"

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

}  // namespace

BENCHMARK_MAIN();
