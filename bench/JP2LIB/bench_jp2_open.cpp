// Opening a 64 x 64-tile codestream (Start, the image and tile properties,
// End) beside the baseline of copying its main header once through the same
// read callback, measured in the same run.
#include <benchmark/benchmark.h>

#include "jp2_streams.h"

namespace {
const Bytes &stream() {
  static const Bytes b = [] {
    Geometry g{.xsiz = 4096, .ysiz = 4096, .xtsiz = 64, .ytsiz = 64, .csiz = 3};
    return codestream(g, cod(7, 2, 3, 1, 5, 4, 4, 0, 1, {0x33, 0x44, 0x55, 0x55, 0x55, 0x55}) + qcd(5));
  }();
  return b;
}

void BM_Jp2_Start_GetProp_End(benchmark::State &state) {
  MemInput in;
  in.data = stream();
  CountingAlloc alloc;
  for (auto _ : state) {
    JP2_Decomp_Handle h = nullptr;
    S32 rc = JP2_Decompress_Start(&h, count_malloc, &alloc, count_free, &alloc, mem_read, &in);
    if (rc != 0) {
      state.SkipWithError(("Start failed: " + std::to_string(rc)).c_str());
      break;
    }
    intptr_t v = 0, sum = 0;
    for (S32 id : {1, 2, 3, 4, 5, 6, 7, 8, 20}) {
      JP2_Decompress_GetProp(h, id, &v, 0, 0);
      sum += v;
    }
    for (S32 id : {60, 61, 62, 72, 73}) {
      JP2_Decompress_GetProp(h, id, &v, 4095, 2);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
    JP2_Decompress_End(h);
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(alloc.made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Jp2_Start_GetProp_End);

// Baseline: the bytes of the main header, read once through the callback.
void BM_Baseline_Read_Main_Header(benchmark::State &state) {
  MemInput in;
  in.data = stream();
  Bytes buffer(10240);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mem_read(buffer.data(), 0, static_cast<U32>(buffer.size()), &in));
    in.requests.clear();
  }
}
BENCHMARK(BM_Baseline_Read_Main_Header);
}  // namespace

BENCHMARK_MAIN();
