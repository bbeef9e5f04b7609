// Decoding every code-block of a 2,048 x 2,048 RGB lossless stream through the
// band buffers (every line of every band of every component), beside
// opj_decompress -threads 1 decoding the whole file, in the same run (the
// goal: within its time, the code-blocks being most of its work).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "jp2_internal.h"
#include "jp2_oracle.h"
#include "jp2_streams.h"

namespace {
const Bytes &stream() {
  static const Bytes b = compress("bench_blocks", 2048, 2048, 3, "-n 6");
  return b;
}

void BM_Jp2_Decode_All_Code_Blocks(benchmark::State &state) {
  if (stream().empty()) {
    state.SkipWithError("opj_compress made no stream");
    return;
  }
  for (auto _ : state) {
    Opened o(stream());
    JP2_Image *img = o.h ? o.h->image : nullptr;
    if (!img || JP2_Tile_Read_Packets(o.h, 0, nullptr, nullptr) != 0 ||
        JP2_Tile_Allocate_Band_Buffers(&img->tiles[0], o.h->mem, img, 0) != 0) {
      state.SkipWithError("the stream did not decode");
      break;
    }
    S64 sum = 0;
    for (U16 c = 0; c < img->csiz; ++c) {
      const JP2_Tile_Component &tc = img->tiles[0].comps[c];
      for (S32 r = 0; r <= tc.levels; ++r)
        for (S32 b = 0; b < tc.resolutions[r].bands; ++b) {
          const JP2_Resolution &res = tc.resolutions[r];
          S32 slot = res.bands == 3 ? b + 1 : 0;
          for (U32 y = res.by0[slot]; y < res.by1[slot]; ++y) {
            void *line = nullptr;
            JP2_Band_Buffer_Get_Next_Line(res.buffers[b], o.h, &line);
            if (line) sum += *static_cast<S32 *>(line);
          }
        }
    }
    benchmark::DoNotOptimize(sum);
    JP2_Tile_Free_Band_Buffers(&img->tiles[0], o.h->mem, img);
  }
}
BENCHMARK(BM_Jp2_Decode_All_Code_Blocks)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the reference decoder on one thread, the whole file to raw samples.
void BM_Baseline_Opj_Decompress(benchmark::State &state) {
  fs::path dir = fs::temp_directory_path() / ("velmar_bench_blocks_" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "in.j2k", std::ios::binary);
    f.write(reinterpret_cast<const char *>(stream().data()), static_cast<std::streamsize>(stream().size()));
  }
  const std::string cmd = "opj_decompress -threads 1 -i " + (dir / "in.j2k").string() + " -o " +
                          (dir / "out.raw").string() + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("opj_decompress failed");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Baseline_Opj_Decompress)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
