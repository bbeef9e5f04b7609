// The information page's tide graph of one day: the 100-value prediction of
// a 37-constituent station and the graph's panel drawn from it, beside the
// 100-value prediction alone (goal: within 2 times).
#include <benchmark/benchmark.h>

#include <vector>

#include "TC_NOAA.h"
#include "database/u_convert.h"
#include "t_nav_info_private.h"

namespace {

constexpr U32 kDay = 456000000;  // a day in 2014

struct Station {
  std::vector<tide_component> components;
  harmonic_station station{};
  Station() {
    for (U16 row = 0; row < 37; ++row)
      components.push_back({static_cast<fixed>(row * 2357u % 65536u), static_cast<U16>(30 + 700 / (row + 1)), row});
    station.datum = 1500;
    station.count = 37;
    station.components = components.data();
    station.zone_offset = -28800;
  }
};

const harmonic_station &TheStation() {
  static const Station s;
  return s.station;
}

void BM_PredictionAlone(benchmark::State &state) {
  SINT values[100];
  for (auto _ : state) {
    compute_primary_tide_array(&TheStation(), kDay, 900, 100, values);
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_PredictionAlone);

void BM_TideGraph(benchmark::State &state) {
  U_CONVERT_vInitialiseConversionUtility();
  static U32 buffer[NAV_INFO_GRAPH_WIDTH * NAV_INFO_GRAPH_HEIGHT / 2];
  BITMAP bitmap{};
  G_BUFFERS_pCreateBitmap(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, &bitmap, buffer);
  SINT values[100];
  TIDE tides[100];
  for (auto _ : state) {
    compute_primary_tide_array(&TheStation(), kDay, 900, 100, values);
    for (int i = 0; i < 100; ++i) tides[i] = TIDE{4, 0, static_cast<FLOAT>(values[i] * 0.001)};
    T_NAV_INFO_vDrawTidePanel(&bitmap, tides, TRUE, T_NAV_INFO_nMarkerX(0, kDay));
    benchmark::DoNotOptimize(buffer[0]);
  }
}
BENCHMARK(BM_TideGraph);

}  // namespace

BENCHMARK_MAIN();
