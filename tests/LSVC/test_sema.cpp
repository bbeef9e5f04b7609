// Semaphores: signals, waits on lists, conflicts and time limits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "test_tasks.h"

namespace {

TEST(Sema, DoubleSignalCountsOnce) {
  EXPECT_EQ(0, L_SEMA_Signal(106));
  EXPECT_EQ(-lsSEMA_OVERRUN, L_SEMA_Signal(106));
  EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(106));
  EXPECT_EQ(0, L_SEMA_Wait(106));
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(106));
  EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(106, 20));
}

TEST(Sema, ListReturnsTheOneSignalledFirst) {
  const SEMA list[] = {34, 72, 0};
  ASSERT_EQ(0, L_SEMA_Signal(72));
  L_CLOCK_Sleep(1);
  ASSERT_EQ(0, L_SEMA_Signal(34));
  EXPECT_EQ(72, L_SEMA_WaitMultiple(list));
  EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(34));
  EXPECT_EQ(34, L_SEMA_WaitMultiple(list));
}

// Two signals at one reading of the clock (held, as a test holds it) keep
// their order too: not the list's.
TEST(Sema, ListReturnsTheOneSignalledFirstAtTheSameMoment) {
  const SEMA list[] = {102, 103, 0};
  L_CLOCK_vHold();
  ASSERT_EQ(0, L_SEMA_Signal(103));
  ASSERT_EQ(0, L_SEMA_Signal(102));
  EXPECT_EQ(103, L_SEMA_WaitMultiple(list));
  EXPECT_EQ(102, L_SEMA_WaitMultiple(list));
  ASSERT_EQ(0, L_SEMA_Signal(102));
  ASSERT_EQ(0, L_SEMA_Signal(103));
  EXPECT_EQ(102, L_SEMA_WaitMultiple(list));
  EXPECT_EQ(103, L_SEMA_WaitMultiple(list));
  L_CLOCK_vRun();
}

// A list waited on with a limit: the one signalled even when the limit has
// passed, else a time-out.
TEST(Sema, ListWaitWithALimit) {
  const SEMA list[] = {34, 72, 0};
  EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitMultipleTicks(list, 0));
  ASSERT_EQ(0, L_SEMA_Signal(72));
  EXPECT_EQ(72, L_SEMA_WaitMultipleTicks(list, 0));
  EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitMultipleTicks(list, 0));
}

TEST(Sema, InvalidNumbersAndLists) {
  for (SEMA s : {0, -1, 281}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_Signal(s));
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_SetPending(s));
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_GetWaitingTaskID(s));
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_Wait(s));
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_WaitTicks(s, 10));
  }
  const SEMA empty[] = {0};
  const SEMA allBad[] = {281, -4, 1000, 0};
  for (const SEMA *l : {static_cast<const SEMA *>(nullptr), empty, allBad}) {
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_WaitMultiple(l));
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_SignalMultiple(l));
    EXPECT_EQ(-lsSEMA_INVALID, L_SEMA_SetPendingMultiple(l));
  }
  // Bad entries are skipped when a good one is listed.
  const SEMA mixed[] = {500, 9, 0};
  EXPECT_EQ(0, L_SEMA_SignalMultiple(mixed));
  EXPECT_EQ(9, L_SEMA_WaitMultiple(mixed));
}

TEST(Sema, ListNamingASemaphoreTwiceWorks) {
  const SEMA list[] = {12, 12, 13, 0};
  ASSERT_EQ(0, L_SEMA_Signal(13));
  EXPECT_EQ(13, L_SEMA_WaitMultiple(list));
}

TEST(Sema, SecondWaiterIsRefusedAndTheFirstIsUndisturbed) {
  std::atomic<S32> result{1};
  ASSERT_EQ(0, TEST_s32StartTask(15, [&] { result = L_SEMA_Wait(50); }));
  ASSERT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(50) == 15; }));
  EXPECT_EQ(-lsSEMA_WAIT_CONFLICT, L_SEMA_WaitTicks(50, 10));
  const SEMA list[] = {49, 50, 0};
  EXPECT_EQ(-lsSEMA_WAIT_CONFLICT, L_SEMA_WaitMultiple(list));
  // A set-pending while it is waited on changes nothing.
  EXPECT_EQ(0, L_SEMA_SetPending(50));
  EXPECT_EQ(15, L_SEMA_GetWaitingTaskID(50));
  EXPECT_EQ(1, result.load());
  EXPECT_EQ(0, L_SEMA_Signal(50));
  ASSERT_TRUE(TEST_bWaitTaskEnded(15));
  EXPECT_EQ(0, result.load());
}

TEST(Sema, TimedWaitsKeepTheirLimit) {
  U64 start = L_CLOCK_qwGetTimeInMillis();
  EXPECT_EQ(-lsTIMEOUT, L_SEMA_WaitTicks(200, 100));
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 100u);
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(200));
  // A signal within the limit ends the wait early.
  std::thread t([] {
    L_CLOCK_Sleep(30);
    L_SEMA_Signal(200);
  });
  start = L_CLOCK_qwGetTimeInMillis();
  EXPECT_EQ(0, L_SEMA_WaitSeconds(200, 10));
  EXPECT_LT(L_CLOCK_qwGetTimeInMillis() - start, 5000u);
  t.join();
}

TEST(Sema, ThreadsThatAreNoTaskWaitEachOnTheirOwn) {
  // Both threads report as 70; a signal must wake the one that waits for it.
  for (int round = 0; round < 20; ++round) {
    std::atomic<S32> a{1}, b{1};
    std::thread ta([&] { a = L_SEMA_WaitSeconds(60, 10); });
    std::thread tb([&] { b = L_SEMA_WaitSeconds(61, 10); });
    ASSERT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(60) == 70 && L_SEMA_GetWaitingTaskID(61) == 70; }));
    const SEMA first = (round % 2) ? 60 : 61;
    ASSERT_EQ(0, L_SEMA_Signal(first));
    std::atomic<S32> &woken = first == 60 ? a : b;
    ASSERT_TRUE(TEST_bWaitUntil([&] { return woken.load() != 1; }));
    EXPECT_EQ(0, woken.load());
    ASSERT_EQ(0, L_SEMA_Signal(first == 60 ? 61 : 60));
    ta.join();
    tb.join();
    EXPECT_EQ(0, a.load());
    EXPECT_EQ(0, b.load());
  }
}

TEST(Sema, OverlappingListsInAnyOrderDoNotDeadlock) {
  // Two waiters name the same semaphores in opposite orders while a third
  // thread signals; taking the locks in list order could deadlock here.
  constexpr int rounds = 300;
  std::atomic<bool> stop{false};
  std::atomic<int> doneA{0}, doneB{0};
  auto waiter = [&](const SEMA *list, std::atomic<int> &done) {
    while (done < rounds) {
      const S32 r = L_SEMA_WaitMultiple(list);
      if (r > 0) ++done;
    }
  };
  const SEMA la[] = {5, 9, 0};
  const SEMA lb[] = {9, 5, 0};
  std::thread signaller([&] {
    while (!stop) {
      L_SEMA_Signal(5);
      L_SEMA_Signal(9);
      std::this_thread::yield();
    }
  });
  std::thread ta([&] { waiter(la, doneA); });
  std::thread tb([&] { waiter(lb, doneB); });
  ta.join();
  tb.join();
  stop = true;
  signaller.join();
  EXPECT_EQ(rounds, doneA.load());
  EXPECT_EQ(rounds, doneB.load());
}

TEST(Sema, TaskWakesOnSignalFromAnotherTask) {
  std::atomic<S32> got{0};
  ASSERT_EQ(0, TEST_s32StartTask(16, [&] {
              const SEMA list[] = {43, 81, 0};
              got = L_SEMA_WaitMultiple(list);
            }));
  ASSERT_TRUE(TEST_bWaitUntil([] { return L_SEMA_GetWaitingTaskID(81) == 16; }));
  ASSERT_EQ(0, TEST_s32StartTask(17, [] { L_SEMA_Signal(81); }));
  ASSERT_TRUE(TEST_bWaitTaskEnded(16));
  EXPECT_EQ(81, got.load());
}

}  // namespace
