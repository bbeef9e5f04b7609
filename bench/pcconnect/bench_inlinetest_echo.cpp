// The factory sonar test's echo evaluation (strongest echo, its depth, the
// noise mean and the three verdicts) over one ping of 4,096 samples, beside
// a plain loop that only finds the greatest of the same samples (the goal:
// within 2 times it).
#include <benchmark/benchmark.h>

#include <array>

#include "t_inlinetest_private.h"

namespace {

struct Ping {
  std::array<U8, SONAR_TEST_SAMPLES> echo{};
  std::array<U8, SONAR_TEST_NOISE_SAMPLES> noise{};
  Ping() {
    U32 x = 12345;
    for (U8 &s : echo) {
      x = x * 1103515245u + 12345u;
      s = static_cast<U8>((x >> 16) % 60);
    }
    echo[1600] = 200;
    noise.fill(10);
  }
};

void BM_EchoEvaluation(benchmark::State &state) {
  const Ping ping;
  V3_BEAM_DATA limits{};
  limits.s16MinSignalLevel = 100;
  limits.s16MaxSignalLevel = 255;
  limits.s16MinDepth = 90;
  limits.s16MaxDepth = 110;
  limits.s16NoiseFloor = 20;
  SONAR_DISPLAY_DATA result{};
  for (auto _ : state) {
    T_INLINETEST_vEvaluateEcho(ping.echo.data(), ping.noise.data(), SONAR_TEST_SAMPLE_PERIOD_US, &limits, &result);
    benchmark::DoNotOptimize(result);
  }
  if (result.u16Depth != 100) state.SkipWithError("wrong depth");
}
BENCHMARK(BM_EchoEvaluation);

// The baseline: the greatest sample and nothing else.
void BM_PlainMaximum(benchmark::State &state) {
  const Ping ping;
  for (auto _ : state) {
    const U8 *p = ping.echo.data();
    benchmark::DoNotOptimize(p);
    U32 best = 0;
    for (U32 i = 50; i < SONAR_TEST_SAMPLES; ++i)
      if (p[i] > best) best = p[i];
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PlainMaximum);

}  // namespace

BENCHMARK_MAIN();
