// The 3-D chart task's directory set-up, which comes only after the chart
// task's own set-up (semaphore 141), without the task leaving its mail unread
// meanwhile: a shut-down asked for while it waits is answered at once, the
// datasets are listed as soon as the chart task's set-up is over, and a slot
// choice seen before the run-system command does not take the set-up that
// the run-system command waits for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <new>
#include <fstream>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_path.h"
#include "LSVC/l_sema.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_task.h"
#include "terraingen.h"
#include "test_tasks.h"

namespace {

namespace fs = std::filesystem;

constexpr TASK kTask = 39;

// What the task's thread saw, read by the test once the task has ended.
struct Seen {
  bool pendingAfterRequest = false;
  bool pending = false;
  bool shutDown = false;
  bool acknowledged = false;
  bool setupSignalLeft = false;
  U32 datasetsBefore = 0;
  U32 datasets = 0;
};

class Chart3DSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("chart3d-setup-" + std::to_string(getpid()));
    fs::remove_all(root_);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_CHART3D, SEMA_MBOX_CHART3D);
    L_SEMA_SetPending(SEMA_CHART3D_SETUP);
    // One dataset on the right card, which is in.
    terraingen::Options o;
    o.levels = 2;
    const std::vector<uint8_t> bytes = terraingen::BuildDataset(o).file;
    const fs::path dir = root_ / "mnt/mmc1/RODUVIDI/CHARTS";
    fs::create_directories(dir);
    std::ofstream(dir / "ONE.DDS", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    H_DATABASE_bUpdateValueU32(FCID("CSD1"), 1, P_NORMAL);
    s_seen = Seen{};
  }
  void TearDown() override {
    fs::remove_all(root_);
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }
  // Runs body in the task's thread; FALSE when it did not end (a wait that
  // never ends).
  static bool RunInTask(std::function<void()> body) {
    return TEST_s32StartTask(kTask, std::move(body)) == 0 && TEST_bWaitTaskEnded(kTask);
  }
  static void Handle(CMD_ID cmd, FOURCHARID id = 0) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = cmd;
    m.FourCharId = id;
    m.bValid = TRUE;
    T_CHART_3D_vHandleMessage(&m.Header);
  }
  // The shut-down in the task's own mailbox, acknowledged on semaphore 105
  // when the task disposes of it.
  static void MailShutdown() {
    static GENERIC_MESSAGE s_msg;
    s_msg = GENERIC_MESSAGE{};
    s_msg.Cmd = CMD_ID_SHUTDOWN;
    L_SEMA_SetPending(SEMA_SHUTDOWN_KEYB);
    L_MBOX_Send(M_CHART3D, &s_msg.msghdr, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB);
  }
  // A message that changes nothing (the layer not frozen), so that a pass
  // without data does not wait its second for mail; the task frees it.
  static void MailUnfreeze() {
    auto *p = new (H_MEMORY_pvMalloc(sizeof(MSG_FREEZE_3D_LAYER))) MSG_FREEZE_3D_LAYER{};
    p->header.Cmd = CMD_ID_FREEZE_3D_LAYER;
    p->bFreeze = FALSE;
    L_MBOX_Send(M_CHART3D, &p->header.msghdr, NORMAL_PRIORITY, 0);
  }
  static void Record() {
    s_seen.pending = T_CHART_3D_rTaskState().bSetupPending;
    s_seen.shutDown = T_CHART_3D_rTaskState().bShutdown;
    s_seen.datasets = T_CHART_3D_u32Num3dCharts();
  }
  fs::path root_;
  static inline Seen s_seen;
};

TEST_F(Chart3DSetup, AShutDownIsAnsweredWhileTheDirectoryWaitsForTheChartTask) {
  ASSERT_TRUE(RunInTask([] {
    T_CHART_3D_vStart();
    Handle(CMD_ID_RUN_SYSTEM);  // the chart task's set-up is still going on
    s_seen.pendingAfterRequest = T_CHART_3D_rTaskState().bSetupPending;
    MailShutdown();
    T_CHART_3D_vPass();
    s_seen.acknowledged = L_SEMA_WaitTicks(SEMA_SHUTDOWN_KEYB, 0) == 0;
    Record();
  })) << "the task waited for the chart task instead of reading its mail";
  EXPECT_TRUE(s_seen.pendingAfterRequest);
  EXPECT_TRUE(s_seen.acknowledged);
  EXPECT_TRUE(s_seen.shutDown);
  EXPECT_FALSE(s_seen.pending) << "no directory is listed after the shut-down";
  EXPECT_EQ(s_seen.datasets, 0u);
}

TEST_F(Chart3DSetup, TheDatasetsAreListedOnceTheChartTasksSetUpIsOver) {
  ASSERT_TRUE(RunInTask([] {
    T_CHART_3D_vStart();
    Handle(CMD_ID_RUN_SYSTEM);
    s_seen.pendingAfterRequest = T_CHART_3D_rTaskState().bSetupPending;
    s_seen.datasetsBefore = T_CHART_3D_u32Num3dCharts();
    L_SEMA_Signal(SEMA_CHART3D_SETUP);  // the chart task's set-up is over
    T_CHART_3D_vPass();
    s_seen.setupSignalLeft = L_SEMA_WaitTicks(SEMA_CHART3D_SETUP, 0) == 0;
    Record();
  }));
  EXPECT_TRUE(s_seen.pendingAfterRequest);
  EXPECT_EQ(s_seen.datasetsBefore, 0u) << "nothing listed before the chart task's set-up";
  EXPECT_EQ(s_seen.datasets, 1u);
  EXPECT_FALSE(s_seen.pending);
  EXPECT_FALSE(s_seen.setupSignalLeft) << "the set-up's signal is taken";
}

// At start-up the slot choice may be written after this task subscribed to it
// and before the chart task did: only this task asks for a set-up then, and
// the chart task's next set-up is the one it does for the run-system command.
TEST_F(Chart3DSetup, ASlotChoiceBeforeTheRunSystemCommandDoesNotTakeItsSetUp) {
  ASSERT_TRUE(RunInTask([] {
    T_CHART_3D_vStart();
    Handle(CMD_ID_NEW_DATA, FCID("SCSL"));
    s_seen.pendingAfterRequest = T_CHART_3D_rTaskState().bSetupPending;
    // The chart task's run-system set-up ends before this task has taken
    // the command from its mailbox, and the task makes a pass meanwhile.
    L_SEMA_Signal(SEMA_CHART3D_SETUP);
    MailUnfreeze();
    T_CHART_3D_vPass();
    Handle(CMD_ID_RUN_SYSTEM);
    Record();
  }));
  EXPECT_TRUE(s_seen.pendingAfterRequest);
  EXPECT_FALSE(s_seen.pending) << "the run-system command's set-up waits for one that already came";
  EXPECT_EQ(s_seen.datasets, 1u);
}

}  // namespace
