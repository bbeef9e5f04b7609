// The chart task in the runtime beside the card task and the card driver's
// watcher: a card put in with the board's card tool ("velmar-card insert")
// has its chart name in 'CCHA' within 2 seconds; taking it out rebuilds the
// chart set and 'CCHA' becomes null.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_task.h"
#include "Platform/dd_sd.h"
#include "card/t_mmc.h"
#include "chartdata/u_chart_cache.h"
#include "chartgen.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "neighbour_mailboxes.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_chart_private.h"
#include "t_mmc_task.h"
#include "test_tasks.h"

namespace {

constexpr TASK kChartTask = 13, kCardTask = 28;

class ChartRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar_chartrun_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char *dir : {"dev", "mnt", "tmp", "usr/velmar", "cards/harbour/RODUVIDI/CHARTS",
                            "sys/class/mmc_host/mmc1", "sys/class/mmc_host/mmc2"}) {
      std::filesystem::create_directories(root_ / dir);
    }
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ / "usr/velmar").c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    U_CHART_CACHE_vInit();
    chart::vResetState();
    L_MBOX_DefineSema(M_MMC, SEMA_MBOX_MMC);
    L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
    // The card tool takes its device nodes away before its sysfs entry: the
    // driver waits for both to settle before the card task looks.
    DD_SD_vSetDelays(100, 10);
    DD_SD_vInit();
    ASSERT_TRUE(TEST_bWaitUntil([] { return DD_SD_bWatching() != FALSE; }));
    T_MMC_vResetForTest();
    T_MMC_vSetPause([] {});
    testsupport::PublishKeyboardAndView();
    ASSERT_TRUE(chartgen::WriteFile((root_ / "cards/harbour/RODUVIDI/CHARTS/HARBOUR.NV2").string(),
                                    chartgen::BuildCell({chartgen::FixtureMap()})));
  }
  void TearDown() override {
    for (TASK t : {kChartTask, kCardTask}) {
      L_TASK_Terminate(t);
      EXPECT_TRUE(TEST_bWaitTaskEnded(t)) << t;
    }
    std::filesystem::remove_all(root_);
  }
  void Tool(const std::string &args) {
    const char *src = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::string cmd = std::string(src) + "/tools/board/velmar-card " + root_.string() + " " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static std::string Name() {
    void *p = nullptr;
    if (!H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &p, nullptr, nullptr)) return "<none>";
    return p == nullptr ? "<null>" : std::string(static_cast<const char *>(p));
  }
  // Polls the name every millisecond for up to ms; TRUE when it became want.
  static bool NameWithin(const std::string &want, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (Name() == want) return true;
      L_CLOCK_Sleep(1);
    }
    return Name() == want;
  }

  std::filesystem::path root_;
};

}  // namespace

TEST_F(ChartRuntime, InsertedCardIsNamedAndRemovalRebuilds) {
  ASSERT_EQ(TEST_s32StartTask(kCardTask, [] { T_MMC_vMain(); }), 0);
  ASSERT_EQ(TEST_s32StartTask(kChartTask, [] { T_CHART_vMain(); }), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_CHART) == kChartTask; }));
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  p->Cmd = CMD_ID_RUN_SYSTEM;
  ASSERT_EQ(L_MBOX_Send(M_CHART, &p->msghdr, 3, 0), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return T_CHART_bChartsAreLoaded() != FALSE; }));
  EXPECT_EQ(T_CHART_nNumCharts(), 0);

  Tool("insert 0 " + (root_ / "cards/harbour").string());
  EXPECT_TRUE(NameWithin("HARBOUR", 2000)) << Name();
  ASSERT_TRUE(TEST_bWaitUntil([] { return T_CHART_bChartsAreLoaded() && T_CHART_nNumCharts() == 1; }));

  Tool("remove 0");
  EXPECT_TRUE(NameWithin("<null>", 5000)) << Name();
  EXPECT_TRUE(TEST_bWaitUntil([] { return T_CHART_bChartsAreLoaded() && T_CHART_nNumCharts() == 0; }));
}
