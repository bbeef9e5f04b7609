// 10,000 converter words of the transducer's sensor through the temperature
// task's reading step (the curve, the user's offset in Fahrenheit and the
// alarm machine with an alarm set), beside the same words through the curve
// alone (the goal: within 5 times it).
#include <benchmark/benchmark.h>

#include <vector>

#include "t_temp_private.h"

namespace {

constexpr int kReadings = 10000;

// Words sweeping the curve's useful range (counts 100 to 900) and back.
const std::vector<U32> &Words() {
  static std::vector<U32> w;
  if (!w.empty()) return w;
  for (int i = 0; i < kReadings; ++i) {
    const int k = i % 1600;
    w.push_back(static_cast<U32>((100 + (k < 800 ? k : 1599 - k)) << 6));
  }
  return w;
}

void BM_TemperatureReadings(benchmark::State &state) {
  const std::vector<U32> &words = Words();
  temp::vSetupChannels();
  temp::s_bStartDelayComplete = TRUE;
  TEMP_SENSOR_CONTROL *p = &temp::s_asSensor[SENSOR_TEMP2];  // a channel whose alarm posts nothing when it fires
  p->eUnits = U_FAHRENHEIT;
  p->fCalibration = 1.5f;
  p->fAlarmSetpoint = 200.0f;  // never reached: the machine runs, no alarm is sent
  p->bAlarmEnabled = TRUE;
  for (auto _ : state) {
    float sum = 0;
    for (U32 w : words) {
      if (!temp::bCalculateTemperature(p, w)) state.SkipWithError("a reading was dropped");
      temp::vCheckForTemperatureAlarm(p);
      sum += p->fTemperature;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TemperatureReadings)->Unit(benchmark::kMicrosecond);

// The baseline: the curve's entry of each word, nothing else.
void BM_CurveLookupAlone(benchmark::State &state) {
  const std::vector<U32> &words = Words();
  for (auto _ : state) {
    float sum = 0;
    for (U32 w : words) sum += temp::fLookupEntry(w >> 6);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CurveLookupAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
