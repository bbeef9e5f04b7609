// The ping and processing tasks running as on the unit, under a board root
// with the transceiver's model pinging a sloping bottom in real time: once
// the history's start signal is given, the depths of both down beams and the
// published depth follow the scene's bottom, and the ping period is measured.
#include <gtest/gtest.h>

#include <cmath>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "Platform/sonar_model.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "sonar_test.h"
#include "system_state.h"
#include "t_n_process_private.h"
#include "test_tasks.h"

namespace {

class ProcessingUnit : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    T_N_PROCESS_vResetState();
    ASSERT_TRUE(
        SONAR_MODEL_bSetScene("noise 7 0\npacing on\nbottom 0 12 200 1\nbottom 3000 18 200 1\nseabed 100 60\n"));
    L_MBOX_DefineSema(M_PING, SEMA_MBOX_PING);
    L_MBOX_DefineSema(M_PROCESS, SEMA_MBOX_PROCESS);
    U32Item("TSMG", M_HISTORY, D_MAILBOX);  // the sonar history is running
    U32Item("SMAC", 0x0A0B0C);
    U32Item("ITXD", 1);
    U32Item("CCST", STATE_NORMAL_RUN);
    U32Item("SSTS", 10);  // a side-looking transducer with both down beams
    U32Item("SSSV", 4);
    U32Item("SSSP", 5);
    FloatItem("CSLD", 30.0f);
    FloatItem("SSSR", 30.0f);
  }
  static float Near(const char *id) {
    float f = -1.0f;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, &valid, nullptr) || !valid) return -1.0f;
    return f;
  }
};

TEST_F(ProcessingUnit, DepthsFollowTheSceneBottom) {
  ASSERT_EQ(TEST_s32StartTask(12, T_N_PING_vMain), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return Item("TPNG") == M_PING; }));
  auto *run = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  run->Cmd = CMD_ID_RUN_SYSTEM;
  L_MBOX_Send(M_PING, &run->msghdr, NORMAL_PRIORITY, 0);
  ASSERT_EQ(TEST_s32StartTask(11, T_N_PROCESS_vMain), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return Item("TSNR") == M_PROCESS; }));
  L_SEMA_Signal(SEMA_TNHIST_WAIT);

  // Locked on both beams.
  auto close = [](const char *id) {
    const float bottom = SONAR_MODEL_fBottomDepth(SONAR_MODEL_u32Pings());
    return std::fabs(Near(id) - bottom) <= 0.3f;
  };
  ASSERT_TRUE(TEST_bWaitUntil([&] { return close("IDE2") && close("IDE8") && close("IDEP"); }))
      << Near("IDE2") << " " << Near("IDE8") << " " << Near("IDEP") << " bottom "
      << SONAR_MODEL_fBottomDepth(SONAR_MODEL_u32Pings());
  // And they stay with it while it slopes away, for ten more pings (counted
  // in pings, not in time, so that a busy machine's pace does not matter).
  const U32 p0 = SONAR_MODEL_u32Pings();
  int off = 0;
  TEST_bWaitUntil([&] {
    const float bottom = SONAR_MODEL_fBottomDepth(SONAR_MODEL_u32Pings());
    for (const char *id : {"IDE2", "IDE8", "IDEP"})
      if (std::fabs(Near(id) - bottom) > 0.3f) {
        ++off;
        ADD_FAILURE() << id << " " << Near(id) << " bottom " << bottom;
      }
    return off > 0 || SONAR_MODEL_u32Pings() >= p0 + 10;
  });
  EXPECT_EQ(off, 0);
  const U32 p1 = SONAR_MODEL_u32Pings();
  ASSERT_GE(p1, p0 + 10);
  EXPECT_GT(SONAR_MODEL_fBottomDepth(p1), SONAR_MODEL_fBottomDepth(0));

  // The published depth times out 6 s after the last publication.
  DB_ATTRIBUTES a{};
  H_DATABASE_bFetch(FCID("IDEP"), nullptr, nullptr, &a);
  EXPECT_EQ(a.u32TimeOut, 6u);
  H_DATABASE_bFetch(FCID("IDE2"), nullptr, nullptr, &a);
  EXPECT_EQ(a.u32TimeOut, 2u);
  // The ping period is kept from the pings as they arrive. Its figures are
  // checked exactly where the test sets the clock (the processing tests);
  // here the machine sets the pace, and a stall followed by a burst rightly
  // restarts the mean from one short period, so what must hold is that the
  // pings keep it up to date with a period a ping can take.
  U32Item("CSPT", 0);
  const U32 q0 = SONAR_MODEL_u32Pings();
  EXPECT_TRUE(TEST_bWaitUntil([q0] {
    const U32 period = Item("CSPT");
    return SONAR_MODEL_u32Pings() >= q0 + 4 && period > 0 && period < 1000;
  })) << Item("CSPT") << " ms";
}

}  // namespace
