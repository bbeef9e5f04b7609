// Full-screen region copy, short lines and translucent boxes, each beside a
// plain loop that moves the same pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"

namespace {

// The vector holds two 16-bit pixels a word: 800 * 480 / 2 = 192,000 words, or 768,000 bytes. It
// is declared before bmp because members are built in that order and the constructor hands its
// address to the bitmap; resizing it later would move the pixels away from that address.
struct Screen {
  std::vector<U32> words = std::vector<U32>(800 * 480 / 2, 0);
  BITMAP bmp{};
  Screen() { G_BUFFERS_pCreateBitmap(800, 480, &bmp, words.data()); }
};

void BM_CopyRegionFullScreen(benchmark::State &state) {
  Screen src, dst;
  for (auto _ : state) {
    G_BMP_vCopyRegion(&src.bmp, &dst.bmp, 0, 0, 800);
    benchmark::DoNotOptimize(dst.words.data());
  }
  // Counts the same 768,000 bytes a pass as the memcpy baseline, so the two rates compare
  // directly.
  state.SetBytesProcessed(state.iterations() * 800 * 480 * 2);
}

void BM_MemcpyFullScreen(benchmark::State &state) {
  Screen src, dst;
  for (auto _ : state) {
    std::memcpy(dst.words.data(), src.words.data(), 800 * 480 * 2);
    benchmark::DoNotOptimize(dst.words.data());
  }
  state.SetBytesProcessed(state.iterations() * 800 * 480 * 2);
}

// The fixed seed gives both line benchmarks the same 10,000 lines, stored as pairs: start at an
// even index, end at the next. Starts keep 20 pixels from the edges and offsets reach 12 at most,
// so ends stay within x 8 to 791 and y 8 to 471, inside the screen.
std::vector<POINT> ShortLines() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(20, 779), y(20, 459), d(-12, 12);
  std::vector<POINT> ends;
  for (int i = 0; i < 10000; ++i) {
    POINT a{x(rng), y(rng)};
    ends.push_back(a);
    ends.push_back({a.x + d(rng), a.y + d(rng)});
  }
  return ends;
}

void BM_ShortLines(benchmark::State &state) {
  Screen s;
  auto ends = ShortLines();
  for (auto _ : state) {
    for (size_t i = 0; i < ends.size(); i += 2) G_LINE_vDraw(&s.bmp, 0xFFFF, &ends[i], &ends[i + 1]);
    benchmark::DoNotOptimize(s.words.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

// The same end points, each line's bounding run written by a plain loop.
void BM_ShortLinesPlainLoop(benchmark::State &state) {
  Screen s;
  auto ends = ShortLines();
  COLOR *p = reinterpret_cast<COLOR *>(s.words.data());
  for (auto _ : state) {
    for (size_t i = 0; i < ends.size(); i += 2) {
      const int dx = std::abs(ends[i + 1].x - ends[i].x), dy = std::abs(ends[i + 1].y - ends[i].y);
      const int n = std::max(dx, dy) + 1;
      // Row 479 - y puts y = 0 on the last row of the buffer. The run goes right from the start
      // whatever the line's direction: dx = 5 and dy = 12 give n = 13, and k % 12 brings the last
      // write back to the first column. The furthest column is 779 + 11 = 790, so no write leaves
      // its row.
      for (int k = 0; k < n; ++k) p[(479 - ends[i].y) * 800 + ends[i].x + (k % 12)] = 0xFFFF;
    }
    benchmark::DoNotOptimize(s.words.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_FilledBoxAlpha(benchmark::State &state) {
  Screen s;
  POINT at{100, 100};
  for (auto _ : state) {
    G_BOX_vDrawFilledAlpha(&s.bmp, 0xF800, &at, 400, 200, 128);
    benchmark::DoNotOptimize(s.words.data());
  }
  state.SetItemsProcessed(state.iterations() * 400 * 200);
}

void BM_FilledBoxAlphaPlainLoop(benchmark::State &state) {
  Screen s;
  COLOR *p = reinterpret_cast<COLOR *>(s.words.data());
  U8 alpha = 128;
  benchmark::DoNotOptimize(alpha);  // a run-time weight, as the drawing code gets it
  for (auto _ : state) {
    for (int y = 0; y < 200; ++y) {
      // The box's y = 0 lands on buffer row 379 and y = 199 on row 180, each starting at column
      // 100. Pixels are blended in place and not reset between passes, so each pass blends over
      // the result of the one before.
      COLOR *row = p + (479 - 100 - y) * 800 + 100;
      for (int x = 0; x < 400; ++x) row[x] = G_COLOR_colorBlendBackground(0xF800, row[x], alpha);
    }
    benchmark::DoNotOptimize(s.words.data());
  }
  state.SetItemsProcessed(state.iterations() * 400 * 200);
}

void BM_RoundedFilledBoxAlpha(benchmark::State &state) {
  Screen s;
  POINT at{100, 100};
  for (auto _ : state) {
    G_BOX_vDrawRoundedFilledAlpha(&s.bmp, 0xF800, &at, 400, 200, 10, 128);
    benchmark::DoNotOptimize(s.words.data());
  }
  // Counts the full 400 x 200 rectangle, 80,000 pixels, as the square-cornered box does, so the
  // two rates share one scale.
  state.SetItemsProcessed(state.iterations() * 400 * 200);
}

}  // namespace

// Benchmarks run in the order registered here, which prints each plain loop right below the call
// it is measured against. The rounded box has no loop of its own.
BENCHMARK(BM_CopyRegionFullScreen);
BENCHMARK(BM_MemcpyFullScreen);
BENCHMARK(BM_ShortLines);
BENCHMARK(BM_ShortLinesPlainLoop);
BENCHMARK(BM_FilledBoxAlpha);
BENCHMARK(BM_FilledBoxAlphaPlainLoop);
BENCHMARK(BM_RoundedFilledBoxAlpha);
BENCHMARK_MAIN();
