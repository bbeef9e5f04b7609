// What the chart cell fuzz targets share: a cell of our writer mutated by the
// input, written to a card of a board root of their own, opened through the
// chart block cache, and read inside the chart task's recovery point (a task
// thread that stays up for the whole run).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "CHARTLIB/plt_pres.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "fuzz_scratch.h"
#include "test_tasks.h"
#include "LSVC/l_options.h"
#include "LSVC/l_path.h"

namespace chart_fuzz {

// The fixture map, a map across the 180th meridian and a coarse one.
inline std::vector<uint8_t> BaseCell() {
  chartgen::MapHeader a = chartgen::FixtureMap(), b = a, c = a;
  b.left = 20000000;
  b.right = -20000000;
  b.resolutionX = 766;
  c.bottom = -1000000;
  c.top = 1000000;
  c.resolutionY = 1024;
  return chartgen::BuildCell({a, b, c});
}

// The writer's sample chart: layers of every kind of feature, runs,
// attributes, texts in an 8-bit and a 16-bit language, a port directory.
inline const std::vector<uint8_t> &SampleCell() {
  static const std::vector<uint8_t> cell = chartgen::BuildChart(chartgen::SampleChart());
  return cell;
}

// A cell with the input's edits: every 3 bytes set one byte (a 16-bit
// position, then the value); a last single byte cuts the cell, two last bytes
// are appended.
inline std::vector<uint8_t> Mutated(const uint8_t *data, size_t size, const std::vector<uint8_t> &base) {
  std::vector<uint8_t> cell = base;
  size_t i = 0;
  for (; i + 3 <= size; i += 3) cell[(data[i] | (data[i + 1] << 8)) % cell.size()] = data[i + 2];
  if (size - i == 1) cell.resize(cell.size() * data[i] / 255);
  if (size - i == 2) cell.insert(cell.end(), data + i, data + size);
  return cell;
}

inline std::vector<uint8_t> Mutated(const uint8_t *data, size_t size) { return Mutated(data, size, BaseCell()); }

// More calls than a walk of a mutated sample cell can honestly take: a walk
// that goes on beyond this never ends.
constexpr int kWalkLimit = 200000;

// Every map of a chart whose zoom and view succeed, handed to fn with a view
// of the map's middle at the given zoom power in an image of the size.
template <typename FN>
void EachMap(SINT chartId, SINT power, SINT width, SINT height, FN &&fn) {
  const CHARTCONFIG2 config{chartId, TRUE, 2, {0, 0}};
  SINT count = 0;
  if (ch2_GetMapDirectoryCount(&config, &count) != CH2_OK || count <= 0 || count > 64) return;
  std::vector<MAPHEADER2> headers(static_cast<size_t>(count));
  MAPDIRECTORY2 directory{0, count, headers.data()};
  ch2_ClearMapDirectory(&directory);
  ch2_LoadMapDirectory(&config, &directory, nullptr);
  for (SINT m = 0; m < directory.iNumOfMaps; ++m) {
    MAPCONTEXT2 map{};
    ch2_ClearMapHeader(&map);
    ch2_ClearMapZoom(&map);
    ch2_ClearMapView(&map);
    ch2_ClearChartView(&map);
    map.sVideoSize = {width, height};
    ch2_SetMapHeader(&map, &headers[static_cast<size_t>(m)]);
    const POINT centre = {headers[static_cast<size_t>(m)].slResolutionX / 2,
                          headers[static_cast<size_t>(m)].slResolutionY / 2};
    if (CH2_CLASS(ch2_CalcMapZoom(&map, power, width, height)) == 0) continue;
    BOOL inside = 0;
    if (CH2_CLASS(ch2_CalcMapView(&map, &centre, 0, &inside)) == 0) continue;
    ch2_CalcChartView(&map);
    fn(&map);
  }
}

// Every feature of every layer of every map of a chart, each handed to fn
// with its map and layer context, walked with the given feature flags over a
// view of the map's middle at the given zoom power.
template <typename FN>
void EachFeature(SINT chartId, SINT power, SINT flags, FN &&fn) {
  EachMap(chartId, power, 1024, 768, [&](MAPCONTEXT2 *map) {
    ch2_CountLayers(map);
    LAYERCONTEXT2 layer{};
    FEATURECONTEXT2 feature{};
    int calls = 0;
    for (SINT index = 1; ch2_GetLayer(map, &layer, index) == CH2_OK; index = 0) {
      if (++calls > kWalkLimit) std::abort();
      for (;;) {
        if (++calls > kWalkLimit) std::abort();
        const ERRORCODE status = ch2_GetFeature(map, &layer, &feature, flags);
        if (status != CH2_OK) {
          if (status != CH2_REM_NO_MORE_FEATURES) std::abort();
          break;
        }
        fn(map, &layer, &feature);
      }
    }
  });
}

// Every layer of a map through the presentation layer's loop, with every
// layer and group on: the loop ends within its layers and reports only its
// own statuses.
inline void DrawEveryLayer(PLTK_WINDOWINFO *wl, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                           PLT_CONSTDBASE *settings) {
  plt_SetLayerOnOff(wl, map, PL_DETAILED, nullptr, nullptr);
  PL_DRAW_FLAGS flags{};
  for (int step = 0;; ++step) {
    if (step > kWalkLimit) std::abort();
    const ERRORCODE status = pltr_DrawLayer(wl, map, resources, settings, step == 0, &flags);
    if (status == CH2_OK) continue;
    if (status != PL_REM_NO_MORE_LAYERS && CH2_CLASS(status) != 0) std::abort();
    break;
  }
}

class Runner {
 public:
  Runner() {
    root_ = FuzzScratchDir("chart");
    std::filesystem::create_directories(root_ + "/mnt/mmc0");
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", root_.c_str(), 1);
    L_PATH_vReset();
    opt_nolog = TRUE;  // every broken cell would log its failed reads
    U_CHART_CACHE_vInit();
    if (TEST_s32StartTask(13, [this] { Serve(); }) != 0) std::abort();
  }

  // Opens the cell as a chart file and runs fn(chart id) in the chart task,
  // inside its recovery point; the file is closed afterwards.
  void Run(const std::vector<uint8_t> &cell, const std::function<void(SINT)> &fn) {
    const std::string path = "/mnt/mmc0/CELL.NV2";
    FILE *f = std::fopen((root_ + path).c_str(), "wb");
    if (f == nullptr || std::fwrite(cell.data(), 1, cell.size(), f) != cell.size()) std::abort();
    std::fclose(f);
    const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, path.c_str(), CHART_FILETYPE_NV2);
    if (id == CHART_ID_NONE) std::abort();
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = [&] { U_CHART_CACHE_nRecoveryPoint([&] { fn(static_cast<SINT>(id)); }); };
    cv_.notify_all();
    cv_.wait(lock, [this] { return !job_; });
    lock.unlock();
    U_CHART_CACHE_vCloseChartFile(id);
  }

  static void Remove(const std::string &root) {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  const std::string &root() const { return root_; }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return static_cast<bool>(job_); });
      job_();
      job_ = nullptr;
      cv_.notify_all();
    }
  }

  std::string root_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> job_;
};

// One runner for the process; its board root goes at exit.
inline Runner &TheRunner() {
  static Runner *runner = [] {
    auto *r = new Runner();
    static std::string root = r->root();
    std::atexit([] { Runner::Remove(root); });
    return r;
  }();
  return *runner;
}

}  // namespace chart_fuzz
