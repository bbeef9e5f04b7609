// The nearest five of 20,000 sites through the port database (the whole
// geographic index read through the chart block cache, each site's
// qualifier checked, the distance of each and a table of the best), beside a
// plain loop over the same positions in memory computing the same distance
// into the same table (the goal: within 6 times), by the rhumb-line distance
// the chart task and the information page ask for, and by the planar one.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "CHARTLIB/bp_ports.h"
#include "chart_board.h"
#include "chartdata/u_chart_cache.h"
#include "porttable.h"

namespace {

constexpr int kSites = 20000;
constexpr int kWanted = 5;
constexpr int kTargets = 16;
const char kFile[] = "/mnt/mmc0/PORTS.PSG";

struct Scene {
  std::vector<POINT> sites;  // in the geographic index's order
  std::vector<POINT> targets;
  std::vector<uint8_t> file;
  Scene() {
    std::mt19937 random(20000);
    chartgen::PortTable table = chartgen::SamplePortTable();
    table.sites.clear();
    auto position = [&] {
      return POINT{static_cast<S32>(random() % 40000000) - 20000000, static_cast<S32>(random() % 28000000) - 14000000};
    };
    for (int i = 0; i < kSites; ++i) {
      const POINT p = position();
      chartgen::PortSite s;
      s.name = "Site " + std::to_string(i);
      s.x = p.x;
      s.y = p.y;
      table.sites.push_back(s);
    }
    chartgen::PortTableLayout layout;
    file = chartgen::BuildGuideFile(table, &layout);
    for (int i : layout.geoOrder)
      sites.push_back({table.sites[static_cast<size_t>(i)].x, table.sites[static_cast<size_t>(i)].y});
    for (int k = 0; k < kTargets; ++k) targets.push_back(position());
  }
};

struct Board {
  Scene scene;
  ChartBoard board{kFile, scene.file};
};

Board &TheBoard() {
  static Board board;
  return board;
}

double Planar(const POINT &t, const POINT &s) {
  S64 dx = static_cast<S64>(t.x) - s.x;
  const bool bOpposite = (t.x < 0 && s.x > 0) || (t.x > 0 && s.x < 0);
  if (bOpposite && (dx < 0 ? -dx : dx) > NV_MAX_X) dx = NV_TURN_X - (dx < 0 ? -dx : dx);
  const S64 dy = static_cast<S64>(t.y) - s.y;
  return static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
}

void Nearest(benchmark::State &state) {
  const bool bPlanar = state.range(0) != 0;
  TheBoard();
  const SINT id = static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kFile, CHART_FILETYPE_PSG));
  static BPTABLE table;
  bp_ResetBPTable(&table);
  bp_SetBluePagesStatus(&table, BP_FORMAT_GUIDE, 0);
  if (bp_ReadBPTableAddr(&table, id) != BP_OK) state.SkipWithError("the table does not load");
  table.SiteQual = GENERIC_SITE;
  const std::vector<POINT> &targets = TheBoard().scene.targets;
  size_t k = 0;
  for (auto _ : state) {
    SLONG list[1 + kWanted];
    const POINT &t = targets[k++ % targets.size()];
    const ERRORCODE status = bPlanar ? bp_SmartGetClosestPortCodes(&table, t.x, t.y, list, kWanted)
                                     : bp_GetClosestPortCodes(&table, t.x, t.y, list, kWanted);
    if (status != BP_OK || list[0] != kWanted) state.SkipWithError("no five sites");
    benchmark::DoNotOptimize(list);
  }
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
}

// The same positions in memory, the same distance, the same table of five.
void NearestInMemory(benchmark::State &state) {
  const bool bPlanar = state.range(0) != 0;
  const Scene &scene = TheBoard().scene;
  size_t k = 0;
  for (auto _ : state) {
    const POINT &t = scene.targets[k++ % scene.targets.size()];
    double best[kWanted];
    int codes[kWanted] = {};
    for (double &b : best) b = bPlanar ? 1.6061338675600e15 : 10800.0;
    for (size_t i = 0; i < scene.sites.size(); ++i) {
      double d = 0.0;
      if (bPlanar) {
        d = Planar(t, scene.sites[i]);
      } else {
        bp_LinearDistance(&t, &scene.sites[i], &d);
      }
      int slot = 0;
      while (slot < kWanted && !(best[slot] > d)) ++slot;
      if (slot == kWanted) continue;
      for (int m = kWanted - 1; m > slot; --m) {
        best[m] = best[m - 1];
        codes[m] = codes[m - 1];
      }
      best[slot] = d;
      codes[slot] = static_cast<int>(i);
    }
    benchmark::DoNotOptimize(codes);
  }
}

BENCHMARK(Nearest)->ArgName("planar")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(NearestInMemory)
    ->Name("Nearest_Baseline_InMemory")
    ->ArgName("planar")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
