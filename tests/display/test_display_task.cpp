// The display task in its own thread: it tells the start-up task that the
// display is ready, publishes itself and drives the light from 'CBAK'.
#include "display_fixture.h"
#include "test_tasks.h"

using namespace displaytest;

namespace {

TEST_F(DisplayTest, TheTaskSignalsItIsReadyAndServesItsMailbox) {
  PublishNeighbours();
  bTaskThread_ = true;
  ASSERT_EQ(TEST_s32StartTask(T_DISPLAY_TASK, T_DISPLAY_vMain), 0);
  ASSERT_EQ(L_SEMA_WaitSeconds(SEMA_DISPINIT_COMPLETE, 10), 0);
  EXPECT_EQ(Fetch("TDSP"), static_cast<U32>(M_DISPLAY));
  H_DATABASE_bUpdateValueS32(FCID("CBAK"), 5, P_NORMAL);
  EXPECT_TRUE(TEST_bWaitUntil([this] { return Read(kBrightness) == "45 45"; }));
}

}  // namespace
