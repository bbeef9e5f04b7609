// Timers: periodic and one-shot expiry, ownership, the table limit, and no
// stale expiry after a stop or restart.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "test_tasks.h"

namespace {

bool Signalled(SEMA s) { return L_SEMA_GetWaitingTaskID(s) == -lsSEMA_DONE; }

TEST(Timer, ReleaseBeforeAnyTimerExistsIsUninitialised) { EXPECT_EQ(-lsTIMER_UNINIT, L_TIMER_Release(nullptr)); }

TEST(Timer, PeriodicTimerSignalsAtOnceAndThenEveryPeriod) {
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  TIMER_INFO *t = L_TIMER_Start(nullptr, 0, 40, 72);
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(Signalled(72));
  ASSERT_EQ(0, L_SEMA_Wait(72));
  std::vector<U64> at;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(0, L_SEMA_WaitSeconds(72, 5));
    at.push_back(L_CLOCK_qwGetTimeInMillis() - start);
  }
  // Period n ends 40 n ms after the start and never earlier; a late waiter
  // may see two signals close together, so only the schedule is checked.
  for (size_t i = 0; i < at.size(); ++i) EXPECT_GE(at[i], 40u * (i + 1)) << i;
  EXPECT_EQ(0, L_TIMER_Stop(t));
  EXPECT_EQ(0, L_TIMER_Release(t));
}

TEST(Timer, OneShotExpiresOnceAndGoesIdle) {
  TIMER_INFO *t = L_TIMER_Allocate();
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(t, L_TIMER_Start(t, 30, 0, 73));
  EXPECT_GT(L_TIMER_GetRemaining(t), 0);
  EXPECT_LE(L_TIMER_GetRemaining(t), 30);
  EXPECT_FALSE(Signalled(73));
  ASSERT_EQ(0, L_SEMA_WaitSeconds(73, 5));
  EXPECT_EQ(0, L_TIMER_GetRemaining(t));
  EXPECT_EQ(-lsTIMER_INACTIVE, L_TIMER_Stop(t));
  EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(73, 80));
}

TEST(Timer, ZeroStartAndPeriodSignalsOnceAndStaysIdle) {
  TIMER_INFO *t = L_TIMER_Allocate();
  ASSERT_EQ(t, L_TIMER_Start(t, 0, 0, 74));
  EXPECT_TRUE(Signalled(74));
  EXPECT_EQ(-lsTIMER_INACTIVE, L_TIMER_Stop(t));
  EXPECT_EQ(0, L_TIMER_GetRemaining(t));
}

TEST(Timer, RestartKeepsTheSemaphoreAndDropsAnExpiryNotTaken) {
  TIMER_INFO *t = L_TIMER_Start(nullptr, 0, 0, 75);
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(Signalled(75));
  ASSERT_EQ(t, L_TIMER_Start(t, 1000, 0, -1));
  EXPECT_FALSE(Signalled(75));
  ASSERT_EQ(t, L_TIMER_Start(t, 10, 0, -1));
  EXPECT_EQ(0, L_SEMA_WaitSeconds(75, 5));
}

TEST(Timer, NoExpiryArrivesAfterAStop) {
  // A 1 ms periodic timer stopped at random points of its period.
  TIMER_INFO *t = L_TIMER_Allocate();
  ASSERT_NE(nullptr, t);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(t, L_TIMER_Start(t, 1, 1, 76));
    L_CLOCK_Sleep(i % 3);
    ASSERT_EQ(0, L_TIMER_Stop(t));
    L_SEMA_SetPending(76);
    L_CLOCK_Sleep(2);
    ASSERT_FALSE(Signalled(76)) << "round " << i;
  }
  // Nor after a release and a new owner's start with another semaphore.
  ASSERT_EQ(t, L_TIMER_Start(t, 1, 1, 76));
  ASSERT_EQ(0, L_TIMER_Release(t));
  L_SEMA_SetPending(76);
  TIMER_INFO *u = L_TIMER_Start(nullptr, 5000, 0, 77);
  ASSERT_NE(nullptr, u);
  L_CLOCK_Sleep(10);
  EXPECT_FALSE(Signalled(76));
  EXPECT_FALSE(Signalled(77));
}

TEST(Timer, OnlyTheOwnerMayUseATimer) {
  std::atomic<TIMER_INFO *> theirs{nullptr};
  ASSERT_EQ(0, TEST_s32StartTask(18, [&] { theirs = L_TIMER_Allocate(); }));
  ASSERT_TRUE(TEST_bWaitTaskEnded(18));
  TIMER_INFO *t = theirs.load();
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(nullptr, L_TIMER_Start(t, 10, 0, 78));
  EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Stop(t));
  EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Release(t));
  EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Stop(nullptr));
  // A pointer that is no timer of the table.
  TIMER_INFO fake{};
  EXPECT_EQ(nullptr, L_TIMER_Start(&fake, 10, 0, 78));
  EXPECT_EQ(-lsTIMER_ILLEGAL, L_TIMER_Stop(&fake));
  EXPECT_EQ(-lsNO_TIMER, L_TIMER_InitTimer(&fake, 70));
  EXPECT_EQ(-lsNO_TIMER, L_TIMER_InitTimer(nullptr, 70));
  // Given to the caller by InitTimer, it is the caller's.
  EXPECT_EQ(0, L_TIMER_InitTimer(t, 70));
  EXPECT_EQ(t, L_TIMER_Start(t, 0, 0, 78));
  EXPECT_EQ(0, L_TIMER_Release(t));
}

TEST(Timer, FiftyFirstAllocationFails) {
  std::vector<TIMER_INFO *> all;
  for (int i = 0; i < 50; ++i) {
    TIMER_INFO *t = L_TIMER_Allocate();
    ASSERT_NE(nullptr, t) << i;
    all.push_back(t);
  }
  EXPECT_EQ(nullptr, L_TIMER_Allocate());
  EXPECT_EQ(nullptr, L_TIMER_Start(nullptr, 10, 0, 79));
  ASSERT_EQ(0, L_TIMER_Release(all[17]));
  EXPECT_EQ(all[17], L_TIMER_Allocate());
}

TEST(Timer, StopWatchAndElapsedTicks) {
  U32 mark = 0;
  L_TIMER_GetElapsed(&mark);
  L_CLOCK_Sleep(20);
  EXPECT_GE(L_TIMER_GetElapsed(&mark), 20u);
  EXPECT_EQ(0x200u, H_TICK_u32ElapsedTime(0xFFFFFF00u, 0x100u));
  EXPECT_EQ(5u, H_TICK_u32ElapsedTime(10u, 15u));
}

}  // namespace
