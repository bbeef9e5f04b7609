// The 3-D chart task's loop driven step by step in a task of the test's own:
// the freeze handshake, the render burst with one new tile per step and no
// new tile while the cursor moves, the mail that makes a picture stale, the
// view centre, and the zoom steps that show 3-D.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "DAMLIB/damlib.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "chart3d/t_chart_3d.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_task.h"
#include "test_tasks.h"

namespace {

constexpr TASK kTask = 39;

class Chart3DTask : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    L_MBOX_DefineSema(M_CHART3D, SEMA_MBOX_CHART3D);
    T_CHART_3D_vInvalidateFrame();
    T_CHART_3D_vSet3DDataAvailable(FALSE);
  }
  // Runs body in the task's thread and waits for it to end.
  static void RunInTask(std::function<void()> body) {
    ASSERT_EQ(TEST_s32StartTask(kTask, std::move(body)), 0);
    ASSERT_TRUE(TEST_bWaitTaskEnded(kTask));
  }
  static MESSAGE_NEW_DATA NewData(const char (&id)[5]) {
    MESSAGE_NEW_DATA m{};
    m.Header.Cmd = CMD_ID_NEW_DATA;
    m.FourCharId = FCID(id);
    m.bValid = TRUE;
    return m;
  }
  static void Handle(MESSAGE_NEW_DATA m) { T_CHART_3D_vHandleMessage(&m.Header); }
  static bool FramePublished() {
    NAV_VIEW_INFO nvi{};
    return T_CHART_3D_bGetCopyOfActiveNVI(&nvi) != FALSE;
  }
  static void PublishAFrame() {
    static std::vector<U16> picture(800 * 480, 0x1234);
    NAV_VIEW_INFO nvi{};
    nvi.nWindowWidth = 800;
    T_CHART_3D_vPublishFrame(&nvi, picture.data());
  }
};

}  // namespace

// The view task's freeze waits until the task has taken it (semaphore 181),
// both ways; the task keeps serving its mail while nothing is in view.
TEST_F(Chart3DTask, FreezeIsTakenBeforeTheCallerGoesOn) {
  static std::atomic<bool> stop{false};
  static std::atomic<int> passes{0};
  ASSERT_EQ(TEST_s32StartTask(kTask,
                              [] {
                                T_CHART_3D_vStart();
                                while (!stop) {
                                  T_CHART_3D_vPass();
                                  ++passes;
                                }
                              }),
            0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(SEMA_MBOX_CHART3D) == kTask; }));
  T_CHART_3D_vToggleDisplayUpdateFreeze(TRUE);
  EXPECT_TRUE(T_CHART_3D_rTaskState().bFreezeLayer);
  T_CHART_3D_vToggleDisplayUpdateFreeze(FALSE);
  EXPECT_FALSE(T_CHART_3D_rTaskState().bFreezeLayer);
  EXPECT_FALSE(T_CHART_3D_rTaskState().b3DDataAvailable) << "no dataset is known";
  stop = true;
  T_CHART_3D_vToggleDisplayUpdateFreeze(FALSE);
  EXPECT_TRUE(TEST_bWaitTaskEnded(kTask));
  EXPECT_GE(passes.load(), 1);
}

// Without cursor activity every step loads one more tile; the frame is
// published once, when its last tile is in, and the burst ends there.
TEST_F(Chart3DTask, OneNewTilePerStepThenTheFrameIsPublished) {
  struct Case {
    S32 tiles;
    S32 steps;
  };
  for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
    T_CHART_3D_vInvalidateFrame();
    static S32 s_tiles;
    s_tiles = c.tiles;
    static CHART_3D_TASK_STATE s_after;
    RunInTask([] {
      T_CHART_3D_vStart();
      NAV_VIEW_INFO nvi{};
      nvi.nWindowWidth = 800;
      nvi.nNumTiles = s_tiles;
      T_CHART_3D_vRenderBurst(&nvi);
      s_after = T_CHART_3D_rTaskState();
    });
    EXPECT_EQ(s_after.nFrameSteps, c.steps) << c.tiles;
    EXPECT_EQ(s_after.nTilesLoaded, c.tiles) << c.tiles;
    EXPECT_EQ(s_after.nFramesPublished, 1) << c.tiles;
    EXPECT_FALSE(s_after.bRenderInProgress) << c.tiles;
    EXPECT_TRUE(s_after.b3DDataAvailable) << c.tiles;
    EXPECT_TRUE(FramePublished()) << c.tiles;
  }
}

// A cursor change in the cursor-following view raises the task's priority by
// 2 and loads no new tile; when the cursor timer fires the priority is back
// and the tiles load one per step again.
TEST_F(Chart3DTask, CursorActivityLoadsNoNewTile) {
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), 23, P_NORMAL);
  static S32 s_before, s_during, s_after;
  static CHART_3D_TASK_STATE s_state;
  static bool s_active;
  RunInTask([] {
    T_CHART_3D_vStart();
    s_before = T_CHART_3D_rTaskState().nPriority;
    Handle(NewData("ICLT"));
    s_active = T_CHART_3D_rTaskState().bGuiActivity;
    s_during = T_CHART_3D_rTaskState().nPriority;
    // The cursor timer's expiry, without waiting for it.
    L_SEMA_Signal(SEMA_TIMER_CHART3D_CURSOR);
    NAV_VIEW_INFO nvi{};
    nvi.nNumTiles = 2;
    T_CHART_3D_vRenderBurst(&nvi);
    s_after = T_CHART_3D_rTaskState().nPriority;
    s_state = T_CHART_3D_rTaskState();
  });
  EXPECT_TRUE(s_active);
  EXPECT_EQ(s_during, s_before - 2);
  EXPECT_EQ(s_after, s_before);
  EXPECT_FALSE(s_state.bGuiActivity);
  EXPECT_EQ(s_state.nFrameSteps, 3) << "the first step loaded no tile";
  EXPECT_EQ(s_state.nTilesLoaded, 2);
  EXPECT_EQ(s_state.nFramesPublished, 1);
}

// Outside the cursor-following views a cursor change is not cursor activity.
TEST_F(Chart3DTask, CursorChangesElsewhereAreIgnored) {
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), 1, P_NORMAL);
  static bool s_active = true;
  static S32 s_before, s_after;
  RunInTask([] {
    T_CHART_3D_vStart();
    s_before = T_CHART_3D_rTaskState().nPriority;
    Handle(NewData("ICHD"));
    s_active = T_CHART_3D_rTaskState().bGuiActivity;
    s_after = T_CHART_3D_rTaskState().nPriority;
  });
  EXPECT_FALSE(s_active);
  EXPECT_EQ(s_after, s_before);
}

// The split, the view and the 'SZI2' item make the published frame stale:
// the window shows the waiting picture until the next one. Vertical
// exaggeration rebuilds every mesh; a frame published clears that again.
TEST_F(Chart3DTask, StaleFrameMail) {
  struct Case {
    const char *id;
    bool invalidates;
    bool reloads;
  };
  static const Case kCases[] = {{"SZCB", true, false}, {"SZI2", true, false}, {"CVEW", true, false},
                                {"SPVT", false, true}, {"SP3O", false, false}};
  for (const Case &c : kCases) {
    static const Case *s_c;
    s_c = &c;
    static bool s_published, s_reload;
    RunInTask([] {
      T_CHART_3D_vStart();
      PublishAFrame();
      MESSAGE_NEW_DATA m{};
      m.Header.Cmd = CMD_ID_NEW_DATA;
      std::memcpy(&m.FourCharId, s_c->id, 4);
      T_CHART_3D_vHandleMessage(&m.Header);
      s_published = FramePublished();
      s_reload = T_CHART_3D_rTaskState().bReload;
    });
    EXPECT_EQ(s_published, !c.invalidates) << c.id;
    EXPECT_EQ(s_reload, c.reloads) << c.id;
  }
}

// After the shut-down message no rendering starts.
TEST_F(Chart3DTask, NoRenderingAfterShutDown) {
  static CHART_3D_TASK_STATE s_state;
  RunInTask([] {
    T_CHART_3D_vStart();
    GENERIC_MESSAGE m{};
    m.Cmd = CMD_ID_SHUTDOWN;
    T_CHART_3D_vHandleMessage(&m);
    NAV_VIEW_INFO nvi{};
    nvi.nNumTiles = 1;
    T_CHART_3D_vRenderBurst(&nvi);
    s_state = T_CHART_3D_rTaskState();
  });
  EXPECT_TRUE(s_state.bShutdown);
  EXPECT_EQ(s_state.nFrameSteps, 0);
  EXPECT_EQ(s_state.nFramesPublished, 0);
  EXPECT_FALSE(FramePublished());
}

// The view centre: the boat, the compass heading before the course, the
// chart offset wrapped east-west and clamped north-south, the active cursor
// in the bird's-eye view; nothing without a position.
TEST_F(Chart3DTask, ViewCentre) {
  POINT pt{};
  float heading = 0.0f;
  EXPECT_FALSE(T_CHART_3D_bViewCentre(&pt, &heading));
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 1000, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 20038000, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 90.0f, P_NORMAL);
  ASSERT_TRUE(T_CHART_3D_bViewCentre(&pt, &heading));
  EXPECT_EQ(pt.x, 20038000);
  EXPECT_EQ(pt.y, 1000);
  EXPECT_FLOAT_EQ(heading, 90.0f);
  H_DATABASE_bUpdateValueFloat(FCID("IHDC"), 45.0f, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCON"), 500, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCOT"), 20000000, P_NORMAL);
  ASSERT_TRUE(T_CHART_3D_bViewCentre(&pt, &heading));
  EXPECT_EQ(pt.x, 20038500 - 40076600);
  EXPECT_EQ(pt.y, 15433198);
  EXPECT_FLOAT_EQ(heading, 45.0f);
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), 23, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICLT"), -2000, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICLN"), 3000, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("ICHD"), 180.0f, P_NORMAL);
  ASSERT_TRUE(T_CHART_3D_bViewCentre(&pt, &heading));
  EXPECT_EQ(pt.x, 3500);
  EXPECT_EQ(pt.y, -2000 + 20000000 > 15433198 ? 15433198 : -2000 + 20000000);
  EXPECT_FLOAT_EQ(heading, 180.0f);
}

// Before the task has registered its mailbox the freeze returns at once:
// nobody renders and nobody would answer.
TEST_F(Chart3DTask, FreezeWithoutTheTaskReturnsAtOnce) {
  T_CHART_3D_vToggleDisplayUpdateFreeze(TRUE);
  T_CHART_3D_vToggleDisplayUpdateFreeze(FALSE);
  EXPECT_EQ(L_MBOX_Receive(M_CHART3D), nullptr) << "no request was left in the mailbox";
}

// While the layer is frozen no frame step runs: the task waits for its mail,
// and the step that publishes comes only after the freeze is lifted.
TEST_F(Chart3DTask, NoFrameStepWhileFrozen) {
  static CHART_3D_TASK_STATE s_state;
  static bool s_frozen;
  RunInTask([] {
    T_CHART_3D_vStart();
    MSG_FREEZE_3D_LAYER freeze{};
    freeze.header.Cmd = CMD_ID_FREEZE_3D_LAYER;
    freeze.bFreeze = TRUE;
    T_CHART_3D_vHandleMessage(&freeze.header);
    s_frozen = T_CHART_3D_rTaskState().bFreezeLayer;
    auto *p = static_cast<MSG_FREEZE_3D_LAYER *>(H_MEMORY_pvMalloc(sizeof(MSG_FREEZE_3D_LAYER)));
    *p = MSG_FREEZE_3D_LAYER{};
    p->header.Cmd = CMD_ID_FREEZE_3D_LAYER;
    L_MBOX_Send(M_CHART3D, &p->header.msghdr, NORMAL_PRIORITY, 0);
    NAV_VIEW_INFO nvi{};
    nvi.nNumTiles = 1;
    T_CHART_3D_vRenderBurst(&nvi);
    s_state = T_CHART_3D_rTaskState();
  });
  EXPECT_TRUE(s_frozen);
  EXPECT_FALSE(s_state.bFreezeLayer);
  EXPECT_EQ(s_state.nFrameSteps, 1);
  EXPECT_EQ(s_state.nFramesPublished, 1);
}

// A zoom change in the cursor-following view ends the rendering, rebuilds
// every mesh and counts as cursor activity.
TEST_F(Chart3DTask, ZoomChangeInTheCursorViewReloads) {
  H_DATABASE_bUpdateValueS32(FCID("CVEW"), 23, P_NORMAL);
  static CHART_3D_TASK_STATE s_state;
  RunInTask([] {
    T_CHART_3D_vStart();
    Handle(NewData("SNBS"));
    s_state = T_CHART_3D_rTaskState();
  });
  EXPECT_TRUE(s_state.bReload);
  EXPECT_TRUE(s_state.bGuiActivity);
  EXPECT_FALSE(s_state.bRenderInProgress);
}

// A unit without 3-D data never sets the terrain library up: its 16 MiB
// cache is taken when a dataset is first loaded.
TEST_F(Chart3DTask, TheTerrainCacheWaitsForTheFirstDataset) {
  RunInTask([] { T_CHART_3D_vStart(); });
  EXPECT_EQ(gDamLibInitialized, 0);
}
