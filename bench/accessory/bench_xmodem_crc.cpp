// The XMODEM CRC of 1 MiB beside a plain loop that only sums the same bytes
// (the goal: within 3 times it).
#include <benchmark/benchmark.h>

#include <vector>

#include "accessory/u_xmodem.h"

namespace {

const std::vector<U8> &Data() {
  static std::vector<U8> d;
  if (d.empty()) {
    d.resize(1 << 20);
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<U8>(i * 37 + (i >> 9));
  }
  return d;
}

void BM_XmodemCrc(benchmark::State &state) {
  const std::vector<U8> &d = Data();
  for (auto _ : state) benchmark::DoNotOptimize(U_XMODEM_u16Crc(d.data(), static_cast<U32>(d.size())));
}
BENCHMARK(BM_XmodemCrc)->Unit(benchmark::kMicrosecond);

// The baseline: one dependent step per byte, as the CRC has.
void BM_PlainByteLoop(benchmark::State &state) {
  const std::vector<U8> &d = Data();
  for (auto _ : state) {
    U16 s = 0;
    for (U8 b : d) s = static_cast<U16>((s << 1) ^ b);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PlainByteLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
