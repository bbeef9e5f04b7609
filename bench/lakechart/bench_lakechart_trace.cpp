// Contour following on the bowl lake: tracing the 15-ft ring and offsetting
// it into a track of 300 points, beside one render of the same 1,024 x
// 1,024 window at the grid's resolution (goal: under twice the render).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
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

void BM_RenderOfTheSameWindow(benchmark::State &state) {
  Card &card = TheCard();
  std::vector<U8> pixels(kWindow * kWindow);
  ClBitmap target{kWindow, kWindow, pixels.data()};
  ClRenderChartParams p{};
  p.dblLatitude = card.latitude;
  p.dblLongitude = card.longitude;
  p.dblScale = bowl::kMetresPerPixel;
  p.bIsNorthUp = 1;
  p.iWantDepthColors = 4;
  p.iWantContourLines = 1;
  for (auto _ : state) benchmark::DoNotOptimize(ClRenderChart(card.instance, &p, &target, nullptr, nullptr));
}
BENCHMARK(BM_RenderOfTheSameWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
