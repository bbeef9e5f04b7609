// Loading every block of 64 zlib tiles through the cache, beside reading and
// uncompressing the same blocks straight from the same files; the rectangle
// search over 16,383 tiles beside a plain loop over their bounds; heights
// under 100,000 points in loaded tiles beside a bilinear lookup in the
// writer's height grid; and a 10,000-point profile beside the same points
// asked one by one.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DAMLIB/damlib.h"
#include "DamBlock.h"
#include "temp_dir.h"
#include "terraingen.h"

namespace {

constexpr int kTiles = 64;

void Write(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 8 x 8 tiles of the sample hills, blocks of 1 KiB compressed, opened.
struct Set {
  std::string dir = testsupport::MakeProcessTempDir("dambench");
  std::vector<std::string> files;
  Set() {
    terraingen::Options o;
    o.tilesX = o.tilesY = 8;
    o.height = terraingen::SampleHeight;
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    Write(dir + "/set.D3D", d.file);
    for (const auto &[name, bytes] : d.dataFiles) {
      Write(dir + "/" + name, bytes);
      files.push_back(dir + "/" + name);
    }
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    InitBlockCache(64, 1024, nullptr);
    DatasetMgr_OpenDataset(&gDatasetMgr, (dir + "/set.D3D").c_str());
  }
};

Set &TheSet() {
  static Set s;
  return s;
}

void BM_LoadEveryBlockOf64Tiles(benchmark::State &state) {
  TheSet();
  int64_t blocks = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTiles; ++i) {
      LoadTile(i);
      DamTile *t = gDatasetMgr.tileObjects[i];
      for (int b = 0; b < t->blockCount; ++b) {
        if (DamTile_LoadBlock(t, b) != 0) state.SkipWithError("block not loaded");
      }
      blocks += t->loadedBlockCount;
      ReleaseTile(i);
    }
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadEveryBlockOf64Tiles)->Unit(benchmark::kMillisecond);

// The baseline: each block's bytes read from its file and uncompressed, as
// plainly as it can be done.
void BM_UncompressTheSameBlocks(benchmark::State &state) {
  Set &s = TheSet();
  std::vector<uint8_t> in(16384), out(1024);
  int64_t blocks = 0;
  for (auto _ : state) {
    for (const std::string &path : s.files) {
      FILE *f = std::fopen(path.c_str(), "rb");
      uint8_t header[192];
      std::fread(header, 1, sizeof header, f);
      const uint32_t index = header[120] | header[121] << 8 | header[122] << 16 | header[123] << 24;
      const int count = (header[116] | header[117] << 8) + (header[118] | header[119] << 8);
      std::vector<uint32_t> offsets(count + 1);
      std::fseek(f, index, SEEK_SET);
      std::fread(offsets.data(), 4, offsets.size(), f);
      std::fclose(f);
      for (int b = 0; b < count; ++b) {
        FILE *g = std::fopen(path.c_str(), "rb");
        std::fseek(g, offsets[b], SEEK_SET);
        const size_t n = std::fread(in.data(), 1, offsets[b + 1] - offsets[b], g);
        std::fclose(g);
        uLongf produced = out.size();
        uncompress(out.data(), &produced, in.data(), n);
        benchmark::DoNotOptimize(out.data());
        ++blocks;
      }
    }
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UncompressTheSameBlocks)->Unit(benchmark::kMillisecond);

// 16,383 tiles of 100 m in rows of 128.
struct Grid {
  std::vector<DatasetBounds> bounds;
  Grid() {
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    gDatasetMgr.tileCount = 16383;
    gDatasetMgr.superTileCount = 0;
    for (int i = 0; i < 16383; ++i) {
      const double x = (i % 128) * 100.0, y = (i / 128) * 100.0;
      gDatasetMgr.tiles[i].bounds = {0, 0, x, y, x + 100, y + 100};
      bounds.push_back(gDatasetMgr.tiles[i].bounds);
    }
  }
};

const double kRect[4] = {3050, 4020, 9010, 11090};

void BM_GetTilesInRect16383(benchmark::State &state) {
  static Grid g;
  static int32_t list[16384];
  for (auto _ : state) benchmark::DoNotOptimize(GetTilesInRect(kRect, 1, list, 16384));
}
BENCHMARK(BM_GetTilesInRect16383);

void BM_PlainLoopOverTheBounds(benchmark::State &state) {
  static Grid g;
  static int32_t list[16384];
  for (auto _ : state) {
    int n = 0;
    for (int i = 0; i < static_cast<int>(g.bounds.size()); ++i) {
      const DatasetBounds &b = g.bounds[i];
      if (kRect[0] < b.x1 && b.x0 < kRect[2] && kRect[1] < b.y1 && b.y0 < kRect[3]) list[n++] = i;
    }
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_PlainLoopOverTheBounds);

// 4 x 4 tiles of the sample hills (32 grid steps of 64 m a side), every tile
// loaded and every block in the cache, and the writer's height grid.
constexpr int kHeightTiles = 4;
constexpr int kGridSide = kHeightTiles * 32 + 1;
constexpr double kStep = 64.0;

struct Heights {
  std::string dir = testsupport::MakeProcessTempDir("damheights");
  std::vector<float> grid;  // metres at the vertices, row by row
  std::vector<double> xs, ys;
  Heights() {
    terraingen::Options o;
    o.tilesX = o.tilesY = kHeightTiles;
    o.height = terraingen::SampleHeight;
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    Write(dir + "/heights.D3D", d.file);
    for (const auto &[name, bytes] : d.dataFiles) Write(dir + "/" + name, bytes);
    for (int j = 0; j < kGridSide; ++j) {
      for (int i = 0; i < kGridSide; ++i)
        grid.push_back(static_cast<float>(std::lround(terraingen::SampleHeight(i * kStep, j * kStep) * 8.0) / 8.0));
    }
    uint32_t r = 12345;
    const double side = kHeightTiles * 2048.0;
    for (int k = 0; k < 100000; ++k) {
      r = r * 1103515245u + 12345u;
      xs.push_back((r >> 8) % 8192 * side / 8192.0);
      r = r * 1103515245u + 12345u;
      ys.push_back((r >> 8) % 8192 * side / 8192.0);
    }
  }
  // The set opened with its tiles loaded (the benchmarks above share the manager).
  void Prepare() {
    DatasetMgr_Destructor(&gDatasetMgr);
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    ReleaseBlockCache();
    InitBlockCache(512, 1024, nullptr);
    DatasetMgr_OpenDataset(&gDatasetMgr, (dir + "/heights.D3D").c_str());
    for (int i = 0; i < kHeightTiles * kHeightTiles; ++i) LoadTile(i);
  }
  float Bilinear(double x, double y) const {
    const double gx = x / kStep, gy = y / kStep;
    const int i = std::min(static_cast<int>(gx), kGridSide - 2), j = std::min(static_cast<int>(gy), kGridSide - 2);
    const float fx = static_cast<float>(gx - i), fy = static_cast<float>(gy - j);
    const float *row = &grid[static_cast<size_t>(j) * kGridSide + i];
    const float low = row[0] + (row[1] - row[0]) * fx;
    const float high = row[kGridSide] + (row[kGridSide + 1] - row[kGridSide]) * fx;
    return low + (high - low) * fy;
  }
};

Heights &TheHeights() {
  static Heights h;
  return h;
}

void BM_GetZValue100000(benchmark::State &state) {
  Heights &h = TheHeights();
  h.Prepare();
  S32 z;
  for (auto _ : state) {
    for (size_t k = 0; k < h.xs.size(); ++k) {
      if (GetZValue(h.xs[k], h.ys[k], 1, &z, nullptr, nullptr) != 1) state.SkipWithError("no height");
      benchmark::DoNotOptimize(z);
    }
  }
}
BENCHMARK(BM_GetZValue100000)->Unit(benchmark::kMillisecond);

// The baseline: a bilinear lookup in the writer's height grid at the same points.
void BM_BilinearInTheHeightGrid100000(benchmark::State &state) {
  Heights &h = TheHeights();
  for (auto _ : state) {
    for (size_t k = 0; k < h.xs.size(); ++k) benchmark::DoNotOptimize(h.Bilinear(h.xs[k], h.ys[k]));
  }
}
BENCHMARK(BM_BilinearInTheHeightGrid100000)->Unit(benchmark::kMillisecond);

// Across the set's diagonal, through every tile row and column.
const double kLineX[2] = {10, kHeightTiles * 2048.0 - 10}, kLineY[2] = {30, kHeightTiles * 2048.0 - 20};

void BM_Profile10000(benchmark::State &state) {
  Heights &h = TheHeights();
  h.Prepare();
  std::vector<S32> z(10000);
  for (auto _ : state) {
    if (GetZProfile(kLineX, kLineY, 2, 10000, 1, z.data(), nullptr, nullptr) != 1) state.SkipWithError("no profile");
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_Profile10000)->Unit(benchmark::kMillisecond);

// The baseline: the profile's own points, each through GetZValue.
void BM_TheSamePointsThroughGetZValue(benchmark::State &state) {
  Heights &h = TheHeights();
  h.Prepare();
  std::vector<S32> z(10000);
  std::vector<double> px(10000), py(10000);
  GetZProfile(kLineX, kLineY, 2, 10000, 1, z.data(), px.data(), py.data());
  for (auto _ : state) {
    for (size_t k = 0; k < px.size(); ++k) GetZValue(px[k], py[k], 0, &z[k], nullptr, nullptr);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_TheSamePointsThroughGetZValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
