// 10,000 segments transformed, clipped and drawn, beside a plain Bresenham of
// the same pixels; the fusion of a 512 x 512 tile texture beside a plain
// table lookup over the same maps; a tile drawn from the cache beside one
// whose texture and mesh are uploaded afresh.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "ts_context.h"

namespace {

constexpr int kSegments = 10000;

struct Lines {
  TsContext c;
  std::vector<i32> v = std::vector<i32>(3 * (kSegments + 1));
  std::vector<i32> strip = std::vector<i32>(kSegments + 1);
  // Work buffers of the caller's that cover every call: the renderer's own
  // would stay allocated for the life of the process.
  std::vector<tsTVertex> t = std::vector<tsTVertex>(kSegments + 1);
  std::vector<tsVertex> s = std::vector<tsVertex>(kSegments + 1);
  Lines() {
    tsDisplay_SetVertexBuffers(c.d.get(), t.data(), s.data(), kSegments + 1);
    tsMatrix_Identity(&c.d->Combine);
    c.d->RenderMode = tsRM_FULL;
    c.d->CurColor = 0xFFFF;
    std::mt19937 rng(7);
    std::uniform_int_distribution<i32> coord(-2000, 2000);
    for (int i = 0; i <= kSegments; ++i) {
      v[3 * i] = coord(rng);
      v[3 * i + 1] = 1024;
      v[3 * i + 2] = coord(rng);
      strip[i] = i;
    }
    tsDisplay_VertexPointer(c.d.get(), 3, 0, 0, v.data());
  }
};

void BM_ProcessAndDrawLineStrip(benchmark::State &state) {
  Lines l;
  for (auto _ : state) {
    tsDisplay_ProcessVertices(l.c.d.get(), 0, kSegments + 1);
    tsDisplay_DrawLineStrip(l.c.d.get(), kSegments, l.strip.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ProcessAndDrawLineStrip);

// Baseline: the same pixels from whole-pixel end points worked out beforehand.
void BM_PlainBresenham(benchmark::State &state) {
  Lines l;
  tsDisplay_ProcessVertices(l.c.d.get(), 0, kSegments + 1);
  std::vector<int> xy(2 * (kSegments + 1));
  for (int i = 0; i <= kSegments; ++i) {
    xy[2 * i] = l.c.d->SVerts[i].x >> 16;
    xy[2 * i + 1] = l.c.d->SVerts[i].y >> 16;
  }
  u16 *frame = l.c.back.data();
  for (auto _ : state) {
    for (int k = 0; k < kSegments; ++k) {
      int x = xy[2 * k], y = xy[2 * k + 1];
      const int x2 = xy[2 * k + 2], y2 = xy[2 * k + 3];
      const int dx = std::abs(x2 - x), dy = -std::abs(y2 - y);
      const int sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
      int err = dx + dy;
      while (x != x2 || y != y2) {
        frame[y * 800 + x] = 0xFFFF;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainBresenham);

struct Maps {
  std::vector<u8> shade = std::vector<u8>(512 * 512), height = std::vector<u8>(512 * 512);
  std::vector<u16> colours = std::vector<u16>(65536), dst = std::vector<u16>(512 * 512);
  Maps() {
    for (int i = 0; i < 512 * 512; ++i) {
      shade[i] = static_cast<u8>(i * 7);
      height[i] = static_cast<u8>(i / 2048);
    }
    for (int i = 0; i < 65536; ++i) colours[i] = static_cast<u16>(i);
  }
};

void BM_FuseShadeHeight(benchmark::State &state) {
  Maps m;
  for (auto _ : state) {
    tsDisplay_FuseShadeHeight(m.dst.data(), m.shade.data(), m.height.data(), m.colours.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FuseShadeHeight);

// Baseline: the same lookups in memory order, rows not turned over.
void BM_PlainTableLookup(benchmark::State &state) {
  Maps m;
  for (auto _ : state) {
    for (int i = 0; i < 512 * 512; ++i) m.dst[i] = m.colours[m.shade[i] + m.height[i] * 256];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainTableLookup);

// A tile of 96 triangles, small on the screen: on the software renderer the
// vertex work of a GPU runs in the calling thread, and a large mesh would hide
// the uploads that the cache spares. The rasterising runs outside the timing.
struct Tile {
  TsContext c{true};
  std::vector<i32> v, tc;
  std::vector<u16> texture = std::vector<u16>(512 * 512, 0x07E0);
  void Mesh() {
    v.clear();
    tc.clear();
    for (int i = 0; i < 96; ++i) {
      const i32 x = (i % 16) * 8 - 64, z = (i / 16) * 8 - 24;
      const i32 corners[3][2] = {{x, z}, {x + 8, z}, {x + 8, z + 8}};
      for (const auto &p : corners) {
        v.insert(v.end(), {p[0], 0, p[1]});
        tc.insert(tc.end(), {0, 0});
      }
    }
  }
  Tile() {
    tsMatrix_Identity(&c.d->OpenGlMatrix);
    tsDisplay_BeginScene(c.d.get());
    Mesh();
    tsDisplay_DrawTile(c.d.get(), 1, v.data(), static_cast<i32>(v.size() / 3), texture.data(), tc.data(), 1);
  }
};

void BM_DrawTileCached(benchmark::State &state) {
  Tile t;
  for (auto _ : state) {
    tsDisplay_DrawTile(t.c.d.get(), 1, nullptr, 0, nullptr, nullptr, 0);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DrawTileCached)->Unit(benchmark::kMicrosecond);

void BM_DrawTileWithUpload(benchmark::State &state) {
  Tile t;
  const i32 kick = 1;
  for (auto _ : state) {
    state.PauseTiming();
    glFinish();
    tsDisplay_KickTiles(t.c.d.get(), &kick, 1);
    t.Mesh();  // the upload turned the last mesh into floats
    state.ResumeTiming();
    tsDisplay_DrawTile(t.c.d.get(), 1, t.v.data(), static_cast<i32>(t.v.size() / 3), t.texture.data(), t.tc.data(),
                       1);
  }
}
BENCHMARK(BM_DrawTileWithUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
