// A board root of its own for the chart task's tests: two card slots (card
// directories linked as the card driver mounts them), the internal storage's
// chart folder, chart cells written by our cell writer, the data store and
// the chart module fresh, and chart work run in the chart task's thread.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "LSVC/l_path.h"
#include "chartgen.h"
#include "chartdata/u_chart_cache.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "t_chart_private.h"
#include "test_tasks.h"

class ChartBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/velmar-charttask-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    for (const char *d : {"mnt", "cards/0", "cards/1", "usr/velmar/RODUVIDI/CHARTS", "dev"}) {
      std::filesystem::create_directories(root_ + "/" + d);
    }
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ + "/usr/velmar").c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    chart::vResetState();
    T_CHART_vCreateChartImages();
    T_CHART_vFreeAll();
  }
  void TearDown() override {
    U_CHART_CACHE_vCloseAllChartFiles();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The card directory of a slot, its chart folder made on the way.
  std::string Card(int slot) const { return root_ + "/cards/" + std::to_string(slot); }
  std::string ChartFolder(int slot) const { return Card(slot) + "/RODUVIDI/CHARTS"; }
  // Puts the slot's card in (mounted, 'CSD0' / 'CSD1' TRUE) or takes it out.
  void Insert(int slot) {
    std::filesystem::create_directories(ChartFolder(slot));
    const std::string mount = root_ + "/mnt/mmc" + std::to_string(slot);
    std::filesystem::remove(mount);
    std::filesystem::create_directory_symlink(Card(slot), mount);
    SetPresent(slot, TRUE);
  }
  void Remove(int slot) {
    std::filesystem::remove(root_ + "/mnt/mmc" + std::to_string(slot));
    SetPresent(slot, FALSE);
  }
  static void SetPresent(int slot, BOOLEAN b) {
    H_DATABASE_bUpdateValueBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), b, P_NORMAL);
  }

  static void Write(const std::string &path, const std::vector<uint8_t> &bytes) {
    if (bytes.empty()) {  // an empty file: nothing for the writer to write
      FILE *f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr) << path;
      std::fclose(f);
      return;
    }
    ASSERT_TRUE(chartgen::WriteFile(path, bytes)) << path;
  }
  // A chart cell of the given maps on the card in the slot.
  void WriteCell(int slot, const std::string &name,
                 const std::vector<chartgen::MapHeader> &maps = {chartgen::FixtureMap()}) const {
    Write(ChartFolder(slot) + "/" + name, chartgen::BuildCell(maps));
  }
  void WriteBuiltIn(const std::string &name, const std::vector<uint8_t> &bytes) const {
    Write(root_ + "/usr/velmar/RODUVIDI/CHARTS/" + name, bytes);
  }
  // An empty file in the card's root.
  void Touch(int slot, const std::string &name) const { Write(Card(slot) + "/" + name, {}); }

  // Runs body in the chart task's thread (chart reads need its recovery point).
  static void InChartTask(const std::function<void()> &body) {
    ASSERT_EQ(TEST_s32StartTask(13, body), 0);
    ASSERT_TRUE(TEST_bWaitTaskEnded(13));
  }
  // The scan of both slots and the built-in charts: the entries used.
  S32 Scan() {
    S32 n = -1;
    InChartTask([&] { n = T_CHART_READB_nInitCharts(chart::s_ChartList, chart::s_MapDirectory); });
    chart::s_nNumCharts = n;
    return n;
  }
  static void Setup(U32 language = 0) {
    InChartTask([&] { T_CHART_vReloadCharts(language, FALSE); });
  }

  // The chart name published for the slot ("<null>" when the pointer is null,
  // "<none>" when the item has no value).
  static std::string Name(int slot) {
    void *p = nullptr;
    if (!H_DATABASE_bFetchVoidPointer(slot == 0 ? FCID("CCHA") : FCID("CCH1"), &p, nullptr, nullptr)) return "<none>";
    return p == nullptr ? "<null>" : std::string(static_cast<const char *>(p));
  }

  // A map of the given size in metres (true, at its latitude) around a
  // position, on a grid of 50,000 by 50,000 units.
  static chartgen::MapHeader MapAround(double lat, double lon, double halfMetres, uint16_t code) {
    POSITION pos{lat, lon};
    POINT c{};
    nv_DegrToMeter(&pos, &c);
    const double mercatorHalf = halfMetres / std::cos(lat * M_PI / 180.0);
    chartgen::MapHeader m;
    m.code = code;
    m.left = c.x - static_cast<int32_t>(mercatorHalf);
    m.right = c.x + static_cast<int32_t>(mercatorHalf);
    m.bottom = c.y - static_cast<int32_t>(mercatorHalf);
    m.top = c.y + static_cast<int32_t>(mercatorHalf);
    m.resolutionX = m.resolutionY = 50000;
    return m;
  }
  static POINT Mercator(double lat, double lon) {
    POSITION pos{lat, lon};
    POINT c{};
    nv_DegrToMeter(&pos, &c);
    return c;
  }

  // Death tests read the fatal text from standard error; the log goes to standard output.
  static void LogToStderr() { dup2(2, 1); }

  std::string root_;
};
