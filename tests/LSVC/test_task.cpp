// Task threads: starting, numbering, ending and restarting tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_options.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "test_tasks.h"

namespace {

TEST(Task, DisabledTaskIsNotStartedButReportsSuccess) {
  std::atomic<bool> ran{false};
  // The flags are indexed from zero, so task 5 is entry 4.
  task_disabled[5 - 1] = TRUE;
  EXPECT_EQ(0, TEST_s32StartTask(5, [&] { ran = true; }));
  // A thread started in spite of the flag gets time to set ran before it is checked.
  L_CLOCK_Sleep(20);
  EXPECT_FALSE(ran.load());
  EXPECT_FALSE(L_TASK_bHasThread(5));
}

TEST(Task, NumbersOutsideTheTableAreRejected) {
  // 0 is left out because it names the caller in these calls, as in L_TASK_Terminate(0) further
  // down.
  for (TASK n : {-1, 70, 71, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(-lsTASK_INVALID, L_TASK_Start(n));
    EXPECT_EQ(-lsTASK_INVALID, L_TASK_Terminate(n));
  }
  EXPECT_EQ(-lsTASK_INVALID, L_TASK_GetPriority(71));
  EXPECT_EQ(-lsTASK_INVALID, L_TASK_SetPriority(71, 50));
  EXPECT_EQ(-lsTASK_INVALID, L_TASK_LockMutex(71));
}

TEST(Task, ThreadsThatAreNoTaskAreNumbered70) {
  EXPECT_EQ(70, L_TASK_GetID(0));
  TASK other = 0;
  // A plain variable will do for the result: the join orders the thread's write before the read.
  std::thread t([&] { other = L_TASK_GetID(0); });
  t.join();
  EXPECT_EQ(70, other);
}

TEST(Task, StartReturnsOnceTheTaskRunsUnderItsNumber) {
  std::atomic<TASK> seen{0};
  std::atomic<S32> priority{0};
  // Holds the task in its loop, so that the second start below meets a live thread.
  std::atomic<bool> release{false};
  ASSERT_EQ(0, TEST_s32StartTask(12, [&] {
              seen = L_TASK_GetID(0);
              priority = L_TASK_GetPriority(0);
              while (!release) L_CLOCK_Sleep(1);
            }));
  // The thread is registered before L_TASK_Start returns.
  EXPECT_TRUE(L_TASK_bHasThread(12));
  // Being registered does not mean the body has run yet, so its first store is waited for.
  ASSERT_TRUE(TEST_bWaitUntil([&] { return seen.load() != 0; }));
  EXPECT_EQ(12, seen.load());
  EXPECT_EQ(100, priority.load());  // table priorities do not reach the scheduler
  // A second thread would share the first one's stack.
  EXPECT_EQ(-lsTASK_START, L_TASK_Start(12));
  release = true;
  ASSERT_TRUE(TEST_bWaitTaskEnded(12));
}

TEST(Task, EntryReturnEndsTheTaskAndItCanStartAgain) {
  std::atomic<int> runs{0};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(0, TEST_s32StartTask(20, [&] { ++runs; }));
    // The number must be free before the next round: a start while the thread lives gives
    // -lsTASK_START.
    ASSERT_TRUE(TEST_bWaitTaskEnded(20));
  }
  EXPECT_EQ(3, runs.load());
}

TEST(Task, TaskEndingItselfNeverReturns) {
  std::atomic<bool> after{false};
  ASSERT_EQ(0, TEST_s32StartTask(3, [&] {
              L_TASK_Terminate(0);
              // Reached only if L_TASK_Terminate(0) came back to its caller.
              after = true;
            }));
  ASSERT_TRUE(TEST_bWaitTaskEnded(3));
  EXPECT_FALSE(after.load());
}

TEST(Task, EveryTaskHasAPcSizedStack) {
  // Task 6 has 512 bytes in the table; a PC task needs far more.
  std::atomic<bool> done{false};
  ASSERT_EQ(0, TEST_s32StartTask(6, [&] {
              // The array takes 163840 bytes of stack, 320 times the 512 in the table. Filling it
              // all and reading back the last byte makes the task really use that space.
              volatile char big[160 * 1024];
              std::memset(const_cast<char *>(big), 1, sizeof big);
              done = big[sizeof big - 1] == 1;
            }));
  ASSERT_TRUE(TEST_bWaitTaskEnded(6));
  EXPECT_TRUE(done.load());
}

// A task ended by another task ends at its next runtime wait, releasing the
// runtime's locks, whatever it waits on.
struct EndCase {
  const char *name;
  // Runs in the task and must block, so nothing may be signalled, sent or put beforehand.
  std::function<void()> wait;
  // Runs in the test's thread once the task has ended, and shows that the object waited on is
  // usable again.
  std::function<void()> checkAfter;
};

TEST(Task, TaskEndedByAnotherEndsInItsRuntimeWait) {
  const EndCase cases[] = {
      {"semaphore", [] { L_SEMA_Wait(77); }, [] { EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(77)); }},
      {"semaphore list",
       [] {
         const SEMA l[] = {78, 79, 0};
         L_SEMA_WaitMultiple(l);
       },
       [] {
         EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(78));
         EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(79));
       }},
      {"mailbox", [] { L_MBOX_ReceiveWait(40); },
       [] {
         // The mailbox lock was released: a send still goes through.
         RTXCMSG m{};
         EXPECT_EQ(0, L_MBOX_Send(40, &m, 3, 0));
         // Taking the message back also keeps the mailbox from holding a pointer to m, which is
         // gone when this function returns.
         EXPECT_EQ(&m, L_MBOX_Receive(40));
       }},
      {"queue",
       [] {
         U16 e;
         L_QUEUE_GetWait(11, &e);
       },
       [] {
         const U16 e = 7;
         EXPECT_EQ(0, L_QUEUE_Put(11, &e));
         EXPECT_EQ(1, L_QUEUE_Inquire(11));
       }},
  };
  for (const EndCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> waiting{false};
    std::atomic<bool> returned{false};
    ASSERT_EQ(0, TEST_s32StartTask(30, [&] {
                waiting = true;
                c.wait();
                returned = true;
              }));
    ASSERT_TRUE(TEST_bWaitUntil([&] { return waiting.load(); }));
    // The flag is set just before the wait is entered, so it alone does not show that the task is
    // blocked.
    L_CLOCK_Sleep(20);  // let it block
    EXPECT_EQ(0, L_TASK_Terminate(30));
    ASSERT_TRUE(TEST_bWaitTaskEnded(30));
    EXPECT_FALSE(returned.load());
    c.checkAfter();
  }
}

TEST(Task, TerminatingATaskWithoutThreadDoesNothing) {
  // A number within the table is accepted even with no thread behind it; only numbers outside it
  // give -lsTASK_INVALID.
  EXPECT_EQ(0, L_TASK_Terminate(44));
  EXPECT_FALSE(L_TASK_bHasThread(44));
}

}  // namespace
