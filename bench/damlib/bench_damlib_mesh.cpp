// The 3-D view's two per-tile costs, each beside its baseline in the same
// run: refining 64 loaded tiles into meshes (RefineTileMesh_Fix at the
// view's settings) beside a plain depth-first walk of the same trees'
// records that writes each finest triangle without any test; and reading a
// 512 x 512 shading JPEG through the tile (ReadTexture) beside libjpeg's
// fast integer decode from memory (what djpeg -dct fast does) and beside the
// djpeg tool itself.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DAMLIB/damlib.h"
#include "DamBlock.h"
#include "temp_dir.h"
#include "terraingen.h"

namespace {

constexpr int kTiles = 64;
constexpr uint32_t kCapacity = 12384;  // the 3-D view's vertex room a tile

void Write(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 8 x 8 tiles of the sample hills (32 steps a side), every block in the
// cache; tile 0 also carries a 512 x 512 shading JPEG.
struct Set {
  std::string dir = testsupport::MakeProcessTempDir("dammeshbench");
  std::vector<uint8_t> cache = std::vector<uint8_t>(4096 * 1024), load = std::vector<uint8_t>(1 << 20);
  std::vector<uint8_t> shading;  // the stored JPEG
  Set() {
    terraingen::Options o;
    o.tilesX = o.tilesY = 8;
    o.height = terraingen::SampleHeight;
    o.imageSize = 512;
    o.shading = terraingen::Codec::Jpeg;
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    Write(dir + "/set.D3D", d.file);
    for (const auto &[name, bytes] : d.dataFiles) Write(dir + "/" + name, bytes);
    shading = terraingen::EncodeJpeg(terraingen::ShadingImage(o, 0, 0), 512, 1, o.jpegQuality);
    Write(dir + "/shade.jpg", shading);
    InitDamLib(static_cast<int>(load.size()), load.data(), 4096, 1024, cache.data());
    OpenDataset((dir + "/set.D3D").c_str());
    for (int i = 0; i < kTiles; ++i) {
      LoadTile(i);
      for (int s = 0; s < GetTileStageNum(i); ++s) LoadTileStage(i, s);
    }
    // The 3-D view's settings: a camera 400 m above the dataset's south
    // edge looking north and down.
    SetFieldOfViewParams(60, 45, 800);
    SetVerticalExageration(2.0f);
    SetScreenError(3.0f);
    SetCameraPos(8192.0f, -500.0f, 400.0f);
    SetCameraViewDirection(0.0f, 1.0f, -0.4f);
  }
};

Set &TheSet() {
  static Set s;
  return s;
}

void BM_RefineTileMeshFix64Tiles(benchmark::State &state) {
  TheSet();
  std::vector<int32_t> v(3 * kCapacity), tex(2 * kCapacity);
  int64_t vertices = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTiles; ++i) vertices += RefineTileMesh_Fix(i, v.data(), nullptr, tex.data(), kCapacity);
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["vertices/pass"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RefineTileMeshFix64Tiles)->Unit(benchmark::kMillisecond);

// The baseline walks the same records as the refinement: which nodes split
// is found once, before timing, by asking the library's node refinement for
// one triangle (a node kept whole gives its own triangle, apex first); the
// timed walk then reads the same records and writes the same triangles with
// a look-up in place of the frustum, distance and capacity tests.
constexpr int kIds = 1 << 13;  // node ids of 11 levels and the halves below
std::vector<uint8_t> gSplits[kTiles][2];

bool splitsHere(DamNode *n, const int32_t cam[3], int32_t scale) {
  int32_t probe[12], *v = probe;
  return DamNode_RefineBlockNodeScreen(n, cam, gDamCamera.screenError, scale, &v, nullptr, nullptr, 4) == 3 &&
         (probe[0] != n->apex.x * 8 || probe[1] != n->apex.y * 8);
}

void record(DamTree *t, int k, const int32_t cam[3], int32_t scale, std::vector<uint8_t> &split) {
  DamNode *n = &t->nodes[k];
  if (n->id >= kIds || !splitsHere(n, cam, scale)) return;
  split[n->id] = 1;
  for (int side = 0; side < 2; ++side) {
    if (DamTree_ReadChild(t, k, side, 0) == 1) record(t, k + 1, cam, scale, split);
  }
}

void recordSplits() {
  static bool done = false;
  if (done) return;
  done = true;
  const int32_t scale = DamTile_ErrorScale();
  for (int i = 0; i < kTiles; ++i) {
    DamTile *t = gDatasetMgr.tileObjects[i];
    const int32_t cam[3] = {gDamCamera.pos[0] - t->x0, gDamCamera.pos[1] - t->y0, gDamCamera.pos[2]};
    std::memcpy(gDamCamera.tilePos, cam, sizeof cam);
    for (int k = 0; k < 2; ++k) {
      DamTree *tree = k == 0 ? t->tree0 : t->tree1;
      gSplits[i][k].assign(kIds, 0);
      if (DamTree_InitRoot(tree)) record(tree, 1, cam, scale, gSplits[i][k]);
    }
  }
}

int32_t *put(int32_t *out, DamPoint p, int32_t z) {
  *out++ = p.x * 8, *out++ = p.y * 8, *out++ = z;
  return out;
}

int32_t *walk(DamTree *t, int k, const std::vector<uint8_t> &split, int32_t *out) {
  const DamNode &n = t->nodes[k];
  if (n.id >= kIds || !split[n.id]) {
    out = put(out, n.apex, n.apexZ);
    out = put(out, n.left, n.leftZ);
    return put(out, n.right, n.rightZ);
  }
  for (int side = 0; side < 2; ++side) {
    if (DamTree_ReadChild(t, k, side, 0) == 1) {
      out = walk(t, k + 1, split, out);
    } else {
      out = put(out, side == 0 ? n.left : n.mid, side == 0 ? n.leftZ : n.midZ);
      out = put(out, side == 0 ? n.mid : n.right, side == 0 ? n.midZ : n.rightZ);
      out = put(out, n.apex, n.apexZ);
    }
  }
  return out;
}

void BM_PlainWalkOfTheSameRecords(benchmark::State &state) {
  TheSet();
  recordSplits();
  std::vector<int32_t> v(3 * 4 * kCapacity);
  int64_t vertices = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTiles; ++i) {
      DamTile *t = gDatasetMgr.tileObjects[i];
      int32_t *out = v.data();
      for (int k = 0; k < 2; ++k) {
        DamTree *tree = k == 0 ? t->tree0 : t->tree1;
        if (DamTree_InitRoot(tree)) out = walk(tree, 1, gSplits[i][k], out);
      }
      vertices += (out - v.data()) / 3;
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.counters["vertices/pass"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainWalkOfTheSameRecords)->Unit(benchmark::kMillisecond);

void BM_ReadTexture512Shading(benchmark::State &state) {
  TheSet();
  std::vector<uint8_t> out(512 * 512);
  DamTexture tex{0, 512, 512, out.data(), 1};
  for (auto _ : state) {
    if (ReadTexture(0, kDamTextureShading, &tex) != 1) state.SkipWithError("not read");
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ReadTexture512Shading)->Unit(benchmark::kMillisecond);

// libjpeg as djpeg -dct fast drives it, from the same bytes in memory.
void BM_LibjpegFastDecodeOfTheSameJpeg(benchmark::State &state) {
  Set &s = TheSet();
  std::vector<uint8_t> out(512 * 512);
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, s.shading.data(), static_cast<unsigned long>(s.shading.size()));
    jpeg_read_header(&c, TRUE);
    c.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&c);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = &out[static_cast<size_t>(c.output_scanline) * 512];
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LibjpegFastDecodeOfTheSameJpeg)->Unit(benchmark::kMillisecond);

// The tool itself (its process start included), for reference.
void BM_DjpegToolOfTheSameJpeg(benchmark::State &state) {
  Set &s = TheSet();
  const std::string cmd = "djpeg -dct fast -pnm -outfile /dev/null " + s.dir + "/shade.jpg";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("djpeg failed");
  }
}
BENCHMARK(BM_DjpegToolOfTheSameJpeg)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
