// Whole decodings of 2,048 x 2,048 RGB streams through JP2_Decompress_Image,
// each beside opj_decompress -threads 1 on the same stream in the same run
// (the goal: at least its speed): lossless, 9/7 at 20:1 in one tile and in
// 256 x 256 tiles, and the lossless stream reduced by 4. A 4,096 x 4,096 RGB
// 9/7 stream in 256 x 256 tiles reports its peak allocation (goal: below 16 MiB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "jp2_internal.h"
#include "jp2_oracle.h"
#include "jp2_streams.h"

namespace {
struct Kind {
  const char *name, *options;
  S32 reduce;
};
const Kind KINDS[] = {
    {"lossless", "-n 6", 1},
    {"i97_20to1", "-I -r 20", 1},
    {"i97_20to1_tiles", "-I -r 20 -t 256,256", 1},
    {"lossless_reduce4", "-n 6", 4},
};

const Bytes &stream(size_t k) {
  static Bytes made[4];
  if (made[k].empty()) made[k] = compress(KINDS[k].name, 2048, 2048, 3, KINDS[k].options);
  return made[k];
}

S32 sink(const void *samples, S16, U32, U32, U32 count, void *param) {
  *static_cast<U64 *>(param) += count + *static_cast<const U8 *>(samples);
  return 0;
}

void BM_Jp2_Decompress_Image(benchmark::State &state) {
  size_t k = static_cast<size_t>(state.range(0));
  state.SetLabel(KINDS[k].name);
  if (stream(k).empty()) {
    state.SkipWithError("opj_compress made no stream");
    return;
  }
  for (auto _ : state) {
    Opened o(stream(k));
    U64 sum = 0;
    if (!o.h || (KINDS[k].reduce > 1 && JP2_Decompress_SetProp(o.h, 23, KINDS[k].reduce) != 0)) {
      state.SkipWithError("the stream did not open");
      break;
    }
    JP2_Decompress_SetProp(o.h, 51, reinterpret_cast<intptr_t>(&sum));
    JP2_Decompress_SetProp(o.h, 50, reinterpret_cast<intptr_t>(&sink));
    if (JP2_Decompress_Image(o.h) != 0) {
      state.SkipWithError("the stream did not decode");
      break;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Jp2_Decompress_Image)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every block carries its size in front, so that the live bytes and their peak are known.
struct Peak {
  S64 live = 0, peak = 0;
};
void *peak_malloc(S32 size, void *param) {
  auto *p = static_cast<Peak *>(param);
  auto *b = static_cast<S64 *>(std::malloc(static_cast<size_t>(size) + 16));
  if (!b) return nullptr;
  b[0] = size;
  p->live += size;
  p->peak = std::max(p->peak, p->live);
  return b + 2;
}
S32 peak_free(void *ptr, void *param) {
  auto *b = static_cast<S64 *>(ptr) - 2;
  static_cast<Peak *>(param)->live -= b[0];
  std::free(b);
  return 0;
}

void BM_Jp2_Peak_Memory_4096_Tiled(benchmark::State &state) {
  static const Bytes big = compress("peak", 4096, 4096, 3, "-I -r 20 -t 256,256");
  if (big.empty()) {
    state.SkipWithError("opj_compress made no stream");
    return;
  }
  Peak peak;
  for (auto _ : state) {
    MemInput in;
    in.data = big;
    JP2_Decomp_Handle h = nullptr;
    U64 sum = 0;
    if (JP2_Decompress_Start(&h, peak_malloc, &peak, peak_free, &peak, mem_read, &in) != 0) {
      state.SkipWithError("the stream did not open");
      break;
    }
    JP2_Decompress_SetProp(h, 51, reinterpret_cast<intptr_t>(&sum));
    JP2_Decompress_SetProp(h, 50, reinterpret_cast<intptr_t>(&sink));
    S32 rc = JP2_Decompress_Image(h);
    JP2_Decompress_End(h);
    if (rc != 0) {
      state.SkipWithError("the stream did not decode");
      break;
    }
  }
  state.counters["peak_MiB"] = static_cast<double>(peak.peak) / (1 << 20);
}
BENCHMARK(BM_Jp2_Peak_Memory_4096_Tiled)->Unit(benchmark::kMillisecond)->Iterations(1);

// Baseline: the reference decoder on one thread, the whole file to raw samples.
void BM_Baseline_Opj_Decompress(benchmark::State &state) {
  size_t k = static_cast<size_t>(state.range(0));
  state.SetLabel(KINDS[k].name);
  fs::path dir = fs::temp_directory_path() / ("velmar_bench_decode_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "in.j2k", std::ios::binary);
    f.write(reinterpret_cast<const char *>(stream(k).data()), static_cast<std::streamsize>(stream(k).size()));
  }
  std::string cmd = "opj_decompress -threads 1 -i " + (dir / "in.j2k").string() + " -o " + (dir / "out.raw").string();
  if (KINDS[k].reduce > 1) cmd += " -r 2";
  cmd += " >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("opj_decompress failed");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Baseline_Opj_Decompress)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace

BENCHMARK_MAIN();
