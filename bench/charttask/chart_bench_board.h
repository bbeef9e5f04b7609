// The chart task benchmarks' board: a board root of its own with one cell on
// the card in slot 0, set up as the chart set in the chart task's thread
// (what the caller sets before the set-up in fnBefore), and removed again.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LSVC/l_options.h"
#include "LSVC/l_path.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "t_chart_private.h"
#include "test_tasks.h"

struct ChartBenchBoard {
  std::string root;
  ChartBenchBoard(const std::vector<uint8_t> &cell, const std::function<void()> &fnBefore) {
    char dir[] = "/tmp/velmar-bench-chart-XXXXXX";
    root = mkdtemp(dir);
    std::filesystem::create_directories(root + "/mnt/mmc0/RODUVIDI/CHARTS");
    std::filesystem::create_directories(root + "/usr/velmar/RODUVIDI/CHARTS");
    chartgen::WriteFile(root + "/mnt/mmc0/RODUVIDI/CHARTS/DENSE.NV2", cell);
    setenv("VELMAR_ROOT", root.c_str(), 1);
    setenv("VELMAR_CWD", (root + "/usr/velmar").c_str(), 1);
    L_PATH_vReset();
    opt_nolog = TRUE;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    chart::vResetState();
    T_CHART_vCreateChartImages();
    T_CHART_vFreeAll();
    H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, P_NORMAL);
    H_DATABASE_bUpdateValueU32(CVEW, CHART_VIEW_PRIORITY, P_NORMAL);
    if (fnBefore) fnBefore();
    InTask(13, [] { T_CHART_vReloadCharts(0, FALSE); });
  }
  ~ChartBenchBoard() {
    U_CHART_CACHE_vCloseAllChartFiles();
    std::filesystem::remove_all(root);
  }
  // Runs fn in a task's thread (chart reads need its recovery point).
  static void InTask(U32 task, const std::function<void()> &fn) {
    if (TEST_s32StartTask(task, fn) == 0) TEST_bWaitTaskEnded(task);
  }
};
