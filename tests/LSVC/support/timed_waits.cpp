/*
 * Sets up one object for each kind of wait so that nothing can satisfy it early, then passes the
 * waits one by one to the caller's function. Task 15 keeps lock 9 until all have run.
 */
#include "timed_waits.h"

#include <gtest/gtest.h>

#include <atomic>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mem.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_timer.h"
#include "test_tasks.h"

void TEST_vForEachTimedWait(S32 ticks, const std::function<void(const char *, const std::function<bool()> &)> &around) {
  alignas(16) static U8 body[16];
  const MAP map = L_MEM_Create(body, 16, 1);
  ASSERT_GT(map, 0);
  // Takes the partition's only block, so any further request has to wait.
  ASSERT_NE(nullptr, L_MEM_Allocate(map));
  std::atomic<bool> held{false}, release{false};
  ASSERT_EQ(0, TEST_s32StartTask(15, [&] {
              L_MUTEX_LockWait(9);
              held = true;
              while (!release) L_CLOCK_Sleep(5);
              L_MUTEX_Unlock(9);
            }));
  ASSERT_TRUE(TEST_bWaitUntil([&] { return held.load(); }));
  TIMER_INFO *timer = nullptr;
  const struct {
    const char *what;
    std::function<bool()> wait;
  } waits[] = {
      {"sleep", [ticks] { L_CLOCK_Sleep(ticks); return true; }},
      {"sleep a stop cuts short", [ticks] { return L_CLOCK_bSleepUnlessStopping(ticks) == FALSE; }},
      {"semaphore", [ticks] { return L_SEMA_WaitTicks(76, ticks) == -lsTIMEOUT; }},
      {"mailbox", [ticks] { return L_MBOX_ReceiveWaitTicks(21, ticks) == nullptr; }},
      {"lock", [ticks] { return L_MUTEX_LockTime(9, ticks) == -lsMUTEX_BUSY; }},
      {"memory", [map, ticks] { return L_MEM_AllocateWaitTicks(map, ticks) == nullptr; }},
      {"timer", [&timer, ticks] {
         // The timer signals semaphore 77; the 5 second limit keeps a timer that never fires from
         // blocking the test.
         timer = L_TIMER_Start(nullptr, ticks, 0, 77);
         return timer != nullptr && L_SEMA_WaitSeconds(77, 5) == 0;
       }},
  };
  for (const auto &w : waits) {
    SCOPED_TRACE(w.what);
    around(w.what, w.wait);
  }
  if (timer != nullptr) L_TIMER_Release(timer);
  release = true;
  // The task sees release only when its sleep ends, which needs a running clock.
  L_CLOCK_vRun();
  ASSERT_TRUE(TEST_bWaitTaskEnded(15));
  // Getting the lock here shows that the task really gave it back.
  EXPECT_EQ(0, L_MUTEX_LockTime(9, 1000));
  L_MUTEX_Unlock(9);
}
