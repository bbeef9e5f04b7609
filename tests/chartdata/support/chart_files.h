// Chart files for the tests: a board root of their own with a card in slot 0,
// files written into its "RODUVIDI/CHARTS/", opened through the chart block
// cache, and chart reads run in the thread of a task that has a recovery
// point.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chartdata/u_chart_cache.h"
#include "LSVC/l_path.h"
#include "test_tasks.h"

class ChartFiles {
 public:
  // A new folder under /tmp, or the one named (emptied first).
  explicit ChartFiles(const std::string &root = "") {
    if (root.empty()) {
      char dir[] = "/tmp/velmar-chart-XXXXXX";
      root_ = mkdtemp(dir);
    } else {
      root_ = root;
      std::error_code ignored;
      std::filesystem::remove_all(root_, ignored);
    }
    std::filesystem::create_directories(root_ + "/mnt/mmc0/RODUVIDI/CHARTS");
    std::filesystem::create_directories(root_ + "/usr/velmar");
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
    L_PATH_vReset();
    U_CHART_CACHE_vInit();
  }
  ~ChartFiles() {
    U_CHART_CACHE_vCloseAllChartFiles();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ChartFiles(const ChartFiles &) = delete;
  ChartFiles &operator=(const ChartFiles &) = delete;

  const std::string &root() const { return root_; }

  // The platform path of a chart file on the card in slot 0.
  static std::string CardPath(const std::string &name) { return "/mnt/mmc0/RODUVIDI/CHARTS/" + name; }

  // Writes the bytes as the named file on the card.
  void Write(const std::string &name, const std::vector<uint8_t> &bytes) const {
    FILE *f = std::fopen((root_ + CardPath(name)).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    // An empty file: fwrite may not be given a null buffer.
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
  }

  // A file of the given size whose bytes are all zero without taking disk space.
  void WriteSparse(const std::string &name, off_t size) const {
    const std::string path = root_ + CardPath(name);
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fclose(f);
    ASSERT_EQ(truncate(path.c_str(), size), 0);
  }

  // Writes and opens a card file; its chart id.
  SINT Open(const std::string &name, const std::vector<uint8_t> &bytes) const {
    Write(name, bytes);
    return OpenExisting(name);
  }
  SINT OpenExisting(const std::string &name) const {
    const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, CardPath(name).c_str(), CHART_FILETYPE_NV2);
    EXPECT_NE(id, CHART_ID_NONE) << name;
    return static_cast<SINT>(id);
  }

 private:
  std::string root_;
};

// Runs body in the thread of task n (the chart task unless told) and waits
// until it has ended.
inline void RunInTask(const std::function<void()> &body, TASK n = 13) {
  ASSERT_EQ(TEST_s32StartTask(n, body), 0);
  ASSERT_TRUE(TEST_bWaitTaskEnded(n));
}

// The recovery point's answer for body, run in task n: 0 completed, 1 a read failed.
inline int RecoveredInTask(const std::function<void()> &body, TASK n = 13) {
  int result = -1;
  RunInTask([&] { result = U_CHART_CACHE_nRecoveryPoint(body); }, n);
  return result;
}
