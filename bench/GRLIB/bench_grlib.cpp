// Raster library benchmarks, each beside a simple reference implementation
// in the same run: a chart-like polygon fill and many short patterned lines.
#include "GRLIB/grlib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times the library's polygon fill and patterned lines against plain scalar versions that write
// 16-bit pixels. ChartArea and ShortLines give both sides of a comparison identical input, built
// before the timed loop along with the surfaces and patterns. The library draws through a
// Surface's context, while the references write straight into a pixel vector with the rows
// flipped, so that y = 0 is the last row.
constexpr S32 kW = 1024, kH = 768;

// A coast-like ring of 2,000 vertices with a wobbling radius, plus a hole.
std::vector<POINT> ChartArea() {
  std::vector<POINT> ring;
  for (int i = 0; i < 1600; ++i) {
    const double a = 2 * M_PI * i / 1600;
    const double r = 330 * (1 + 0.15 * std::sin(7 * a) + 0.05 * std::sin(41 * a) + 0.02 * std::sin(173 * a));
    ring.push_back({static_cast<S32>(512 + 1.3 * r * std::cos(a)), static_cast<S32>(384 + r * std::sin(a))});
  }
  // This closing vertex takes index 1600, so the hole starts at 1601 and can be closed by that
  // index. The count is 1600 + 1 + 398 + 1 = 2,000.
  ring.push_back(ring.front());
  for (int i = 0; i < 398; ++i) {
    const double a = -2 * M_PI * i / 398;
    // The hole's radius runs from 72 to 108, which keeps it well inside the outer ring, whose
    // radius factor never drops below 0.78.
    const double r = 90 * (1 + 0.2 * std::sin(5 * a));
    ring.push_back({static_cast<S32>(450 + r * std::cos(a)), static_cast<S32>(400 + r * std::sin(a))});
  }
  ring.push_back(ring[1601]);
  return ring;  // 2,000 vertices
}

// One U32 holds two pixels, hence kW / 2 words per row. The drawing calls receive only gc, so
// words must not be resized while gc is in use.
struct Surface {
  Surface() : words(static_cast<size_t>(kW / 2) * kH, 0) { gr_InitGC(&gc, PIXELDIM{kW, kH}, words.data()); }
  std::vector<U32> words;
  GR_CONTEXT gc{};
};

void BM_PolyFillLibrary(benchmark::State& state) {
  const std::vector<POINT> area = ChartArea();
  Surface s;
  auto fill = std::make_unique<GL_POLYFILL>();
  // One bit per pixel: 32 words for each row of 1,024.
  std::vector<U32> mask(static_cast<size_t>(kW / 32) * kH);
  gr_PolyFillInit(fill.get(), kW, kH, mask.data());
  gr_SetPatternStatus(&s.gc, 0);
  for (auto _ : state) {
    gr_PolyFillStart(fill.get(), nullptr, 1);
    gr_PolyFillAddVertices(fill.get(), area.data(), static_cast<S32>(area.size()));
    gr_PolyFillProcess(fill.get(), nullptr);
    gr_PolyFillDraw(fill.get(), &s.gc, static_cast<S32>(0x8000F800u), nullptr);
    benchmark::DoNotOptimize(s.words.data());
  }
}
BENCHMARK(BM_PolyFillLibrary)->Unit(benchmark::kMicrosecond);

// Reference: every row, the crossings of every edge, sorted, filled in pairs.
void BM_PolyFillReference(benchmark::State& state) {
  const std::vector<POINT> area = ChartArea();
  std::vector<U16> pixels(static_cast<size_t>(kW) * kH);
  std::vector<double> xs;
  for (auto _ : state) {
    for (S32 row = 0; row < kH; ++row) {
      const double y = kH - 1 - row;
      xs.clear();
      for (size_t i = 0; i + 1 < area.size(); ++i) {
        const POINT a = area[i], b = area[i + 1];
        // Counting only edges with one end at or below the row makes a vertex shared by two rising
        // edges count once. It also skips horizontal edges, so the division below never has a zero
        // divisor.
        if ((a.y <= y) == (b.y <= y)) continue;
        xs.push_back(a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // The right end is exclusive, so spans meeting at the same rounded x do not overlap.
        const S32 l = std::max(0, static_cast<S32>(std::lround(xs[i])));
        const S32 r = std::min(kW, static_cast<S32>(std::lround(xs[i + 1])));
        for (S32 x = l; x < r; ++x) pixels[static_cast<size_t>(row) * kW + x] = 0xF800;
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PolyFillReference)->Unit(benchmark::kMicrosecond);

std::vector<POINT> ShortLines() {
  // The fixed seed gives both line benchmarks the same lines.
  std::mt19937 rng(5);
  // Starts reach 20 pixels beyond the surface, so clipping is part of the work.
  std::uniform_int_distribution<S32> px(-20, kW + 20), py(-20, kH + 20), d(-12, 12);
  std::vector<POINT> pts;
  for (int i = 0; i < 10000; ++i) {
    const POINT a{px(rng), py(rng)};
    pts.push_back(a);
    // Start and end sit at neighbouring indices, which the drawing loops rely on when they step by
    // two.
    pts.push_back({a.x + d(rng), a.y + d(rng)});
  }
  return pts;
}

const U8 kDash[8] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};

void BM_PatternLinesLibrary(benchmark::State& state) {
  const std::vector<POINT> pts = ShortLines();
  Surface s;
  gr_InitPattern(kDash, 49, PIXELDIM{8, 8}, 8);
  gr_SetPatternType(&s.gc, 49);
  gr_SetPatternStatus(&s.gc, 1);
  for (auto _ : state) {
    for (size_t i = 0; i < pts.size(); i += 2) {
      gr_SetAbsPenPos(&s.gc, pts[i].x, pts[i].y);
      gr_DrawAbsLine(&s.gc, pts[i + 1].x, pts[i + 1].y);
    }
    benchmark::DoNotOptimize(s.words.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PatternLinesLibrary)->Unit(benchmark::kMicrosecond);

// Reference: a DDA with a per-pixel clip test and pattern bit.
void BM_PatternLinesReference(benchmark::State& state) {
  const std::vector<POINT> pts = ShortLines();
  std::vector<U16> pixels(static_cast<size_t>(kW) * kH);
  for (auto _ : state) {
    unsigned bit = 0;
    for (size_t i = 0; i < pts.size(); i += 2) {
      const double x0 = pts[i].x, y0 = pts[i].y, x1 = pts[i + 1].x, y1 = pts[i + 1].y;
      // Stepping along the longer axis moves at most one pixel per step on either axis. A
      // zero-length line gives n = 0 and skips the loop, so k / n is never evaluated.
      const int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
      for (int k = 0; k < n; ++k) {
        const S32 x = static_cast<S32>(std::lround(x0 + (x1 - x0) * k / n));
        const S32 y = static_cast<S32>(std::lround(y0 + (y1 - y0) * k / n));
        // The pattern advances before the clip test and carries over from line to line, so pixels
        // off the surface still use up pattern bits.
        bit = (bit + 1) % 64;
        if (!((kDash[bit / 8] >> (bit % 8)) & 1)) continue;
        if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
        pixels[static_cast<size_t>(kH - 1 - y) * kW + x] = 0xFFFF;
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  // Must match the number of lines ShortLines makes, or the reported rate is wrong.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PatternLinesReference)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
