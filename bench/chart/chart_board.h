// The board of the chart benchmarks: a folder of its own under /tmp with a
// card in slot 0, one chart file written on it, and the chart block cache
// set up to read it.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "chartdata/u_chart_cache.h"
#include "LSVC/l_path.h"

class ChartBoard {
 public:
  // Writes the bytes as the card file at path (a platform path in the card).
  ChartBoard(const char *path, const std::vector<UCHAR> &bytes) {
    char dir[] = "/tmp/velmar-bench-chart-XXXXXX";
    root_ = mkdtemp(dir);
    std::filesystem::create_directories(root_ + "/mnt/mmc0");
    FILE *f = std::fopen((root_ + path).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    U_CHART_CACHE_vInit();
  }
  ~ChartBoard() {
    U_CHART_CACHE_vCloseAllChartFiles();
    std::filesystem::remove_all(root_);
  }
  ChartBoard(const ChartBoard &) = delete;
  ChartBoard &operator=(const ChartBoard &) = delete;

  const std::string &root() const { return root_; }

 private:
  std::string root_;
};

// The map context of a chart file's first map with the view of a zoom power
// in an image of the size round a card-grid point, every layer on.
inline MAPCONTEXT2 ChartMapView(SINT id, S32 width, S32 height, SINT power, S32 gridX, S32 gridY) {
  const CHARTCONFIG2 config{id, TRUE, 2, {0, 0}};
  MAPHEADER2 header{};
  MAPDIRECTORY2 directory{0, 1, &header};
  ch2_LoadMapDirectory(&config, &directory, nullptr);
  MAPCONTEXT2 map{};
  ch2_SetMapHeader(&map, &header);
  map.sVideoSize = {width, height};
  ch2_CalcMapZoom(&map, power, width, height);
  const POINT middle{gridX << CH2_MAX_OVZ, gridY << CH2_MAX_OVZ};
  BOOL inside = 0;
  ch2_CalcMapView(&map, &middle, 0, &inside);
  ch2_CalcChartView(&map);
  ch2_SetAllLayersOn(&map);
  return map;
}
