// The ping and processing tasks running as on the unit, under a board root
// with the transceiver's model pinging a sloping bottom in real time: once
// the history's start signal is given, the depths of both down beams and the
// published depth follow the scene's bottom, and the ping period is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LSVC/l_clock.h"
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
  // And they stay with it while it slopes away, for about a second.
  const U64 t0 = L_CLOCK_qwGetTimeInMillis();
  const U32 p0 = SONAR_MODEL_u32Pings();
  int looks = 0, off = 0;
  TEST_bWaitUntil([&] {
    ++looks;
    const float bottom = SONAR_MODEL_fBottomDepth(SONAR_MODEL_u32Pings());
    for (const char *id : {"IDE2", "IDE8", "IDEP"})
      if (std::fabs(Near(id) - bottom) > 0.3f) {
        ++off;
        ADD_FAILURE() << id << " " << Near(id) << " bottom " << bottom;
      }
    return L_CLOCK_qwGetTimeInMillis() - t0 >= 1000 && off == 0 ? true : off > 0;
  });
  EXPECT_EQ(off, 0);
  EXPECT_GT(looks, 10);
  const U32 p1 = SONAR_MODEL_u32Pings();
  ASSERT_GT(p1, p0 + 4);
  EXPECT_GT(SONAR_MODEL_fBottomDepth(p1), SONAR_MODEL_fBottomDepth(0));

  // The published depth times out 6 s after the last publication.
  DB_ATTRIBUTES a{};
  H_DATABASE_bFetch(FCID("IDEP"), nullptr, nullptr, &a);
  EXPECT_EQ(a.u32TimeOut, 6u);
  H_DATABASE_bFetch(FCID("IDE2"), nullptr, nullptr, &a);
  EXPECT_EQ(a.u32TimeOut, 2u);
  // The mean period of the 200 kHz pings (every other ping of the two
  // sequences), timed from one ping's arrival to a later one's so that the
  // waits between looks do not count as pinging time.
  auto nextPing = [](U32 after) {
    TEST_bWaitUntil([after] { return SONAR_MODEL_u32Pings() > after; });
    return SONAR_MODEL_u32Pings();
  };
  const U32 q0 = nextPing(SONAR_MODEL_u32Pings());
  const U64 s0 = L_CLOCK_qwGetTimeInMillis();
  U32 q1 = q0;
  // 'CSPT' restarts from a single period when one ping comes late, so a busy
  // machine can show one long period at any instant: the median of the
  // readings taken along the way is what must match.
  std::vector<double> readings;
  for (int i = 0; i < 40 && q1 < q0 + 12; ++i) {
    q1 = nextPing(q1);
    readings.push_back(static_cast<double>(Item("CSPT")));
  }
  const U64 s1 = L_CLOCK_qwGetTimeInMillis();
  ASSERT_GE(q1, q0 + 12);
  const double period = static_cast<double>(s1 - s0) / ((q1 - q0) / 2.0);
  std::nth_element(readings.begin(), readings.begin() + readings.size() / 2, readings.end());
  EXPECT_NEAR(readings[readings.size() / 2], period, period * 0.3);
}

}  // namespace
