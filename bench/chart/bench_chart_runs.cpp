// Decoding coordinate runs through the chart block cache, beside a baseline
// of the same work without it: every run of a dense cell (20,000 line
// features of 100 points, 2 million points) read with the engine's feature
// walk and run decoder at the scalings 0 and 3, beside summing the same
// deltas from the run bytes in memory (the goal: within 8 times).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "chart_board.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"

namespace {

constexpr int kFeatures = 20000;
constexpr int kPoints = 100;
const char kCell[] = "/mnt/mmc0/DENSE.NV2";

// The dense cell, and the bytes of every run as the cell holds them.
struct Dense {
  std::vector<uint8_t> cell;
  std::vector<std::vector<uint8_t>> runs;
  Dense() {
    std::mt19937 random(2024);
    chartgen::Layer layer;
    layer.code = 37;
    for (int f = 0; f < kFeatures; ++f) {
      chartgen::Feature line;
      line.type = 24;
      line.objectClass = chartgen::ClassCode("DEPCNT");
      line.grid = {0, 0, 65535, 65535};
      std::vector<chartgen::GridPoint> points = {
          {static_cast<uint16_t>(10000 + random() % 40000), static_cast<uint16_t>(10000 + random() % 40000)}};
      for (int i = 1; i < kPoints; ++i) {
        // Mostly short steps, some of a byte: a contour as a chart holds it.
        const int reach = random() % 8 == 0 ? 100 : 6;
        const int dx = static_cast<int>(random() % (2 * reach + 1)) - reach;
        const int dy = static_cast<int>(random() % (2 * reach + 1)) - reach;
        points.push_back({static_cast<uint16_t>(points.back().x + dx), static_cast<uint16_t>(points.back().y + dy)});
      }
      runs.push_back(chartgen::EncodeRun(points));
      line.runs = {chartgen::Run(points)};
      layer.features.push_back(line);
    }
    chartgen::Chart chart;
    chartgen::Map map;
    map.header = chartgen::FixtureMap();
    map.header.resolutionX = 65535;
    map.header.resolutionY = 65535;
    map.layers = {layer};
    chart.maps = {map};
    cell = chartgen::BuildChart(chart);
  }
};

struct Board {
  Dense dense;
  ChartBoard board{kCell, dense.cell};
  const std::vector<std::vector<uint8_t>> &runs = dense.runs;
};

Board &TheBoard() {
  static Board board;
  return board;
}

MAPCONTEXT2 MapContext(SINT id) {
  const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
  MAPHEADER2 header{};
  MAPDIRECTORY2 directory{0, 1, &header};
  ch2_LoadMapDirectory(&config, &directory, nullptr);
  MAPCONTEXT2 map{};
  ch2_SetMapHeader(&map, &header);
  return map;
}

// Every run of the cell through the engine: the feature walk and the run
// decoder, buffer by buffer; the sum of the points keeps the work.
void DecodeRuns(benchmark::State &state) {
  TheBoard();
  const SINT id = static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kCell, CHART_FILETYPE_NV2));
  MAPCONTEXT2 map = MapContext(id);
  map.sChartView.iScaling = static_cast<SINT>(state.range(0));
  map.sChartView.ulViewOrigX = 5000;
  map.sChartView.ulViewOrigY = 5000;
  int64_t points = 0;
  for (auto _ : state) {
    LAYERCONTEXT2 layer{};
    FEATURECONTEXT2 feature{};
    VECTORCONTEXT2 vector{};
    MAPDATA2 out{};
    int64_t sum = 0;
    ch2_GetLayer(&map, &layer, 1);
    while (ch2_GetFeature(&map, &layer, &feature, 0) == CH2_OK) {
      for (;;) {
        const ERRORCODE status = ch2_GetVector(&map, &layer, &feature, &vector, &out);
        for (SINT i = 0; i < out.iCount; ++i) sum += out.iBuf[i];
        points += out.iCount / 2;
        if (status == CH2_OK && layer.usCurrentState == LAYERSTATE_ENDOF_RECORD2) break;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
}

int Nibble(int n) { return n < 8 ? n : n - 16; }

// The same runs decoded from their bytes in memory: every code's delta added
// to the last point, no scaling, no buffers, no cache.
void MemoryDeltas(benchmark::State &state) {
  const std::vector<std::vector<uint8_t>> &runs = TheBoard().runs;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const std::vector<uint8_t> &run : runs) {
      const uint8_t *p = run.data();
      int x = p[0] | p[1] << 8, y = p[2] | p[3] << 8;
      sum += x + y;
      for (p += 4; *p != 0;) {
        const int code = *p++;
        if (code == 0x88) {
          x = p[0] | p[1] << 8;
          y = p[2] | p[3] << 8;
          p += 4;
        } else if (code == 0x89) {
          x += static_cast<int8_t>(p[0]);
          y += static_cast<int8_t>(p[1]);
          p += 2;
        } else if ((code >> 4) == 8) {
          x += static_cast<int8_t>(*p++);
          y += Nibble(code & 15);
        } else if ((code & 15) == 8) {
          x += Nibble(code >> 4);
          y += static_cast<int8_t>(*p++);
        } else {
          x += Nibble(code >> 4);
          y += Nibble(code & 15);
        }
        sum += x + y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(DecodeRuns)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryDeltas)->Name("DecodeRuns_Baseline_MemoryDeltas")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
