// The board of the chart benchmarks: a folder of its own under /tmp with a
// card in slot 0, one chart file written on it, and the chart block cache
// set up to read it.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
