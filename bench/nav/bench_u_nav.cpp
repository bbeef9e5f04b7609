// The per-vertex work of every overlay redraw, each beside a plain loop of as
// many 64-bit multiply-adds over the same data (the goal: within 4 times it).
// The chart projection rotates (4 products) and scales (2); the box clip of a
// segment takes 2 divisions per axis and 4 products per end.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "nav/u_nav.h"

namespace {

constexpr int kVertices = 4096;

std::vector<POINT> Offsets() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<S32> d(-20000, 20000);
  std::vector<POINT> v(kVertices);
  for (POINT &p : v) p = {d(rng), d(rng)};
  return v;
}

GP_ROTCONTEXT Rotation() {
  GP_ROTCONTEXT rc{};
  gr_ResetRotationContext(&rc);
  gr_SetRotationAngle(&rc, 23.0);
  return rc;
}

// n multiply-adds per vertex on the vertex's own coordinates.
template <int n>
void PlainMultiplyAdds(benchmark::State &state) {
  const std::vector<POINT> in = Offsets();
  S64 k = 1000 + static_cast<S64>(state.iterations() & 1);
  for (auto _ : state) {
    S64 sum = 0;
    for (const POINT &p : in) {
      S64 v = p.x;
      for (int i = 0; i < n; ++i) v = v * k + p.y;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(k);
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

void ChartProjection(benchmark::State &state) {
  const std::vector<POINT> in = Offsets();
  std::vector<POINT> out(in.size());
  const GP_ROTCONTEXT rc = Rotation();
  const POINT centre{400, 240};
  for (auto _ : state) {
    for (size_t i = 0; i < in.size(); ++i) {
      out[i] = in[i];
      U_NAV_vConvertMMToPixel(&out[i], &rc, &centre, 1048576 / 40);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

void SegmentClip(benchmark::State &state) {
  const std::vector<POINT> in = Offsets();
  for (auto _ : state) {
    S64 sum = 0;
    for (size_t i = 0; i + 1 < in.size(); ++i) {
      POINT a = in[i], b = in[i + 1];
      U_NAV_vClipLineToBox(&a, &b, -8000, 8000);
      sum += a.x + b.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(ChartProjection);
BENCHMARK(PlainMultiplyAdds<6>)->Name("ChartProjection_Baseline_6MultiplyAdds");
BENCHMARK(SegmentClip);
BENCHMARK(PlainMultiplyAdds<8>)->Name("SegmentClip_Baseline_8MultiplyAdds");

}  // namespace

BENCHMARK_MAIN();
