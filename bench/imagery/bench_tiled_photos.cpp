// Tiled photos read whole into a quarter of their size: a 2048 x 2048 tiled
// container into 512 x 512 beside djpeg -scale 1/4 of the same photo as one
// JPEG (within 2 x), a JPEG 2000 photo of 256-pixel tiles the same way beside
// opj_decompress -r 2 (within 3 x), and the container read again from the
// tile cache beside its first read (10 x faster). Baselines run in the same
// process run; the tools' start-up counts against them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imagery/iit_toolkit.h"
#include "build_paths.h"

namespace {

constexpr int kSide = 2048;

struct FILES {
  std::string tpg, jpg, jp2;
};

// The photo as a container, one JPEG and a JPEG 2000 file of 256-pixel tiles.
const FILES &Files() {
  static const FILES files = [] {
    const std::string base = "/tmp/bench_tiled_" + std::to_string(getpid());
    {
      std::ofstream f(base + ".ppm", std::ios::binary);
      f << "P6\n" << kSide << " " << kSide << "\n255\n";
      std::vector<char> row(kSide * 3);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          row[x * 3] = static_cast<char>(x / 8);
          row[x * 3 + 1] = static_cast<char>(y / 8);
          row[x * 3 + 2] = static_cast<char>(((x / 16) ^ (y / 16)) * 9);
        }
        f.write(row.data(), static_cast<std::streamsize>(row.size()));
      }
    }
    FILES out{base + ".tpg", base + ".jpg", base + ".jp2"};
    const std::string py = "from PIL import Image; Image.open('" + base + ".ppm').save('" + out.jp2 +
                           "', 'JPEG2000', tile_size=(256, 256), quality_mode='rates', quality_layers=[20])";
    if (std::system((std::string(build_paths::TpgExe()) + " " + base + ".ppm " + out.tpg + " 256").c_str()) != 0 ||
        std::system(("cjpeg -quality 90 -outfile " + out.jpg + " " + base + ".ppm").c_str()) != 0 ||
        std::system(("/usr/bin/python3 -c \"" + py + "\"").c_str()) != 0) {
      out = FILES{};
    }
    std::remove((base + ".ppm").c_str());
    return out;
  }();
  return files;
}

// A 3 MiB load buffer and a cache of 64 tiles of 64 pixels.
struct TOOLKIT {
  std::vector<U8> load = std::vector<U8>(3 * 1024 * 1024), cache = std::vector<U8>(IIT_CACHE_STORAGE(64, 64));
  std::vector<U16> px = std::vector<U16>(512 * 512);
  ItlImage dst{reinterpret_cast<unsigned char *>(px.data()), 512, 512, 2, 512 * 512 * 2};
  TOOLKIT() {
    const S32 sizes[1] = {64}, counts[1] = {64};
    void *const storages[1] = {cache.data()};
    iitInitToolkit(load.data(), static_cast<S32>(load.size()), 1, sizes, counts, storages);
  }
  ~TOOLKIT() { iitShutdown(); }
  bool Read(const std::string &path) {
    const ItlRect s{0, 0, kSide, kSide}, d{0, 0, 512, 512};
    return iitReadImage(path.c_str(), &dst, &s, &d) == 0;
  }
};

void ReadQuarter(benchmark::State &state, const std::string &path, bool bCached) {
  TOOLKIT tk;
  if (bCached && !tk.Read(path)) state.SkipWithError("read failed");
  for (auto _ : state) {
    if (!bCached) iitEmptyCache(64);
    if (!tk.Read(path)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(tk.px.data());
  }
}

void Tool(benchmark::State &state, const std::string &cmd) {
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("tool failed");
      break;
    }
  }
}

void BM_TpgQuarter(benchmark::State &state) { ReadQuarter(state, Files().tpg, false); }
BENCHMARK(BM_TpgQuarter)->Unit(benchmark::kMillisecond);

void BM_DjpegQuarter(benchmark::State &state) {
  Tool(state, "djpeg -dct fast -scale 1/4 -outfile /dev/null " + Files().jpg);
}
BENCHMARK(BM_DjpegQuarter)->Unit(benchmark::kMillisecond);

void BM_TpgQuarterCached(benchmark::State &state) { ReadQuarter(state, Files().tpg, true); }
BENCHMARK(BM_TpgQuarterCached)->Unit(benchmark::kMillisecond);

void BM_Jp2Quarter(benchmark::State &state) { ReadQuarter(state, Files().jp2, false); }
BENCHMARK(BM_Jp2Quarter)->Unit(benchmark::kMillisecond);

void BM_OpjDecompressR2(benchmark::State &state) {
  const std::string out = "/tmp/bench_tiled_" + std::to_string(getpid()) + "_opj.ppm";
  Tool(state, "opj_decompress -quiet -r 2 -i " + Files().jp2 + " -o " + out + " > /dev/null");
  std::remove(out.c_str());
}
BENCHMARK(BM_OpjDecompressR2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const std::string &f : {Files().tpg, Files().jpg, Files().jp2}) std::remove(f.c_str());
  return 0;
}
