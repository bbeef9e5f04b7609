// Recording into a full track ring: 21,836 points added to a track that is
// already full, so every point drops the oldest one first, beside the plain
// work of appending 6-byte steps into an array of the same size (the goal:
// within 3 times it). Points are 7 to 12 m apart with a break every 1,024th.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "nav/u_nav.h"

namespace {

std::vector<POINT> Path() {
  std::vector<POINT> v(NAV_TRACK_POINTS_MAX);
  POINT p{1282080, 6094667};
  for (size_t i = 0; i < v.size(); ++i) {
    p.x += 7 + static_cast<S32>(i % 6);
    p.y += static_cast<S32>(i % 5) - 2;
    v[i] = p;
  }
  return v;
}

void AddToAFullRing(benchmark::State &state) {
  const std::vector<POINT> path = Path();
  auto track = std::make_unique<TRACK>();
  *track = TRACK{};
  for (const POINT &p : path) U_NAV_vAddTrackPoint(track.get(), {p.x - 10000000, p.y}, 1, FALSE);
  for (auto _ : state) {
    for (size_t i = 0; i < path.size(); ++i) {
      U_NAV_vAddTrackPoint(track.get(), path[i], static_cast<U16>(i), (i & 1023) == 1023 ? TRUE : FALSE);
    }
    benchmark::DoNotOptimize(track->sHeader.u16Count);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<S64>(path.size()));
}

// The same steps computed and stored into a plain array, with a running end point.
void PlainAppend(benchmark::State &state) {
  const std::vector<POINT> path = Path();
  std::vector<TRACK_DELTA_DEPTH_TRIPLE> ring(NAV_TRACK_RING);
  for (auto _ : state) {
    POINT last = path.back();
    size_t at = 0;
    for (size_t i = 0; i < path.size(); ++i) {
      ring[at] = {static_cast<S16>(path[i].x - last.x), static_cast<S16>(path[i].y - last.y), static_cast<U16>(i)};
      last = path[i];
      at = at + 1 == ring.size() ? 0 : at + 1;
    }
    benchmark::DoNotOptimize(ring.data());
    benchmark::DoNotOptimize(last);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<S64>(path.size()));
}

}  // namespace

BENCHMARK(AddToAFullRing);
BENCHMARK(PlainAppend)->Name("AddToAFullRing_Baseline_PlainAppend");

BENCHMARK_MAIN();
