// On the bowl lake: tracing the 15-ft ring and offsetting it into a track of
// 300 points, beside one render of the same 1,024 x 1,024 window at the
// grid's resolution (goal: under twice the render); a screen's render of
// 800 x 480 beside decompressing the four tiles it draws alone (goal: within
// 3 times); turning a 932 x 932 image beside copying it with memcpy (goal:
// within 6 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bowl_lake.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_geo.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_korvel.h"
#include "lakechart/cl_malloc.h"
#include "lakechart/shm_korvel.h"

namespace {

constexpr int kWindow = 1024;

struct Card {
  Card() {
    char dir[] = "/tmp/lakebenchXXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    root = std::string(dir) + "/";
    if (!lakegen::Write(root, bowl::Lake()) || !lakegen::WriteFile(root + "Shoalmap/symls2.bin", bowl::Symbols()))
      std::abort();
    heap.assign((32u << 20) / 8, 0);
    if (ClSetHeap(heap.data(), 32u << 20) != 1) std::abort();
    instance = ClCreateInstance(root.c_str());
    if (instance == nullptr) std::abort();
    UTMtoLL(kWgs84, bowl::kCentreY, bowl::kCentreX, 15, 1, &latitude, &longitude);
  }
  ~Card() {
    ClDestroyInstance(instance);
    void *back = nullptr;
    ClReleaseHeap(&back);
    std::filesystem::remove_all(root);
  }
  std::string root;
  std::vector<uint64_t> heap;
  ClInstanceHandle instance;
  double latitude = 0, longitude = 0;
};

Card &TheCard() {
  static Card c;
  return c;
}

void BM_TraceAndOffset300(benchmark::State &state) {
  Card &card = TheCard();
  char text[32];
  S32 depth, azimuth[2], deeper[2], user[2];
  ContourSelection *sel = ClSHMPilotInit(card.instance, card.latitude, card.longitude + 406 / 78700.0, 20, 300, 10,
                                         text, &depth, azimuth, deeper, user);
  if (sel == nullptr) {
    state.SkipWithError("no contour picked");
    return;
  }
  for (auto _ : state) {
    void *track = SHMKorvelRequestTrack(sel, 1, 0, 0, 0, 0, 20, 35, 0, 0);
    int count = 0;
    benchmark::DoNotOptimize(GetFTCTrack(track, &count));
    SHMKorvelClear(track);
  }
  SHMKorvelClear(sel);
}
BENCHMARK(BM_TraceAndOffset300)->Unit(benchmark::kMillisecond);


ClRenderChartParams ScreenParams(const Card &card) {
  ClRenderChartParams p{};
  p.dblLatitude = card.latitude;
  p.dblLongitude = card.longitude;
  p.dblScale = bowl::kMetresPerPixel;
  p.bIsNorthUp = 1;
  p.iWantDepthColors = 4;
  p.iWantContourLines = 1;
  return p;
}

void BM_RenderOfTheSameWindow(benchmark::State &state) {
  Card &card = TheCard();
  std::vector<U8> pixels(kWindow * kWindow);
  ClBitmap target{kWindow, kWindow, pixels.data()};
  const ClRenderChartParams p = ScreenParams(card);
  for (auto _ : state) {
    // The render hands back the scale it drew at: every round starts from the screen's.
    ClRenderChartParams q = p;
    benchmark::DoNotOptimize(ClRenderChart(card.instance, &q, &target, nullptr, nullptr));
  }
}
BENCHMARK(BM_RenderOfTheSameWindow)->Unit(benchmark::kMillisecond);

// 1,600 x 960 m at the grid's 2 m a pixel: all four tiles of the lake.
void BM_RenderOf800x480(benchmark::State &state) {
  Card &card = TheCard();
  std::vector<U8> pixels(800 * 480);
  ClBitmap target{800, 480, pixels.data()};
  const ClRenderChartParams p = ScreenParams(card);
  for (auto _ : state) {
    // The render hands back the scale it drew at: every round starts from the screen's.
    ClRenderChartParams q = p;
    benchmark::DoNotOptimize(ClRenderChart(card.instance, &q, &target, nullptr, nullptr));
  }
}
BENCHMARK(BM_RenderOf800x480)->Unit(benchmark::kMillisecond);

void BM_DecompressTheFourTilesAlone(benchmark::State &state) {
  const lakegen::DataSet lake = bowl::Lake();
  std::vector<lakegen::Bytes> coded;
  for (const auto &[cell, tile] : lake.tiles.at(5)) coded.push_back(lakegen::EncodeTile(tile, bowl::kSide, bowl::kSide));
  std::vector<U8> out(TileBlockBytes(bowl::kSide, bowl::kSide));
  for (auto _ : state)
    for (const lakegen::Bytes &c : coded) benchmark::DoNotOptimize(DecompressTile(out.data(), out.size(), c.data(), c.size()));
}
BENCHMARK(BM_DecompressTheFourTilesAlone)->Unit(benchmark::kMillisecond);

constexpr int kTurned = 932;

void BM_RotateCopy932(benchmark::State &state) {
  TheCard();  // the library heap
  ClImage image;
  BmInit(&image);
  if (BmCreate(&image, kTurned, kTurned, nullptr) != 1) {
    state.SkipWithError("no image");
    return;
  }
  for (int i = 0; i < kTurned * kTurned; ++i) image.pixels[i] = static_cast<U8>(i * 7);
  std::vector<U8> dest(kTurned * kTurned);
  for (auto _ : state) {
    BmRotateCopy(&image, kTurned / 2, kTurned / 2, static_cast<int>(state.range(0)), dest.data(), kTurned, kTurned);
    benchmark::DoNotOptimize(dest.data());
  }
  BmDestroy(&image);
}
// North up (0 degrees, the usual lake chart) and turned by 33 degrees.
BENCHMARK(BM_RotateCopy932)->Arg(0)->Arg(33)->Unit(benchmark::kMicrosecond);

void BM_Memcpy932(benchmark::State &state) {
  std::vector<U8> source(kTurned * kTurned, 7), dest(kTurned * kTurned);
  for (auto _ : state) {
    std::memcpy(dest.data(), source.data(), source.size());
    benchmark::DoNotOptimize(dest.data());
  }
}
BENCHMARK(BM_Memcpy932)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
