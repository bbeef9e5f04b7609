// Resources: nesting, ownership and time limits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_task.h"
#include "test_tasks.h"

namespace {

// Runs fn in task n and waits until it has finished.
void InTask(TASK n, std::function<void()> fn) {
  // A failed assertion leaves only this helper, not the calling test. Waiting for the end lets the
  // next InTask rely on everything this one did.
  ASSERT_EQ(0, TEST_s32StartTask(n, std::move(fn)));
  ASSERT_TRUE(TEST_bWaitTaskEnded(n));
}

TEST(Mutex, OwnerNestsAndReleasesAfterAsManyUnlocks) {
  InTask(15, [] {
    EXPECT_EQ(0, L_MUTEX_LockWait(8));
    EXPECT_EQ(-lsMUTEX_NESTED, L_MUTEX_Lock(8));
    EXPECT_EQ(-lsMUTEX_NESTED, L_MUTEX_LockTime(8, 10));
    EXPECT_EQ(15, L_MUTEX_GetOwnerTaskID(8));
    // LockWait and the two nested calls make three holds, although the nested ones return a
    // non-zero code. The first two unlocks therefore still report nesting, and only the third
    // frees the resource.
    EXPECT_EQ(-lsMUTEX_NESTED, L_MUTEX_Unlock(8));
    EXPECT_EQ(-lsMUTEX_NESTED, L_MUTEX_Unlock(8));
    EXPECT_EQ(0, L_MUTEX_Unlock(8));
    EXPECT_EQ(0, L_MUTEX_GetOwnerTaskID(8));
  });
  // A different task takes the resource, because the former owner would succeed even if a hold
  // were left over.
  InTask(16, [] {
    EXPECT_EQ(0, L_MUTEX_Lock(8));
    EXPECT_EQ(0, L_MUTEX_Unlock(8));
  });
}

TEST(Mutex, OthersAreRefusedWhileItIsHeld) {
  std::atomic<bool> held{false}, release{false};
  ASSERT_EQ(0, TEST_s32StartTask(15, [&] {
              L_MUTEX_LockWait(9);
              held = true;
              while (!release) L_CLOCK_Sleep(1);
              L_MUTEX_Unlock(9);
            }));
  // Without this wait, task 16 could try the resource before task 15 has locked it.
  ASSERT_TRUE(TEST_bWaitUntil([&] { return held.load(); }));
  InTask(16, [] {
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Lock(9));
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Unlock(9));  // not the owner
    const U64 start = L_CLOCK_qwGetTimeInMillis();
    EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_LockTime(9, 100));
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 100u);
  });
  // The owner's hold is intact after the refused unlock.
  EXPECT_EQ(15, L_MUTEX_GetOwnerTaskID(9));
  release = true;
  ASSERT_TRUE(TEST_bWaitTaskEnded(15));
  EXPECT_EQ(0, L_MUTEX_GetOwnerTaskID(9));
  // A waiting lock gets it once it is free.
  EXPECT_EQ(0, L_MUTEX_LockTime(9, 1000));
  EXPECT_EQ(0, L_MUTEX_Unlock(9));
}

TEST(Mutex, ThreadsThatAreNoTaskOwnEachOnTheirOwn) {
  // Both report as 70, but one may neither take nor release the other's hold.
  std::atomic<bool> held{false}, release{false};
  std::thread owner([&] {
    EXPECT_EQ(0, L_MUTEX_LockWait(16));
    held = true;
    while (!release) L_CLOCK_Sleep(1);
    EXPECT_EQ(0, L_MUTEX_Unlock(16));
  });
  ASSERT_TRUE(TEST_bWaitUntil([&] { return held.load(); }));
  EXPECT_EQ(70, L_MUTEX_GetOwnerTaskID(16));
  // The test's thread also reports as 70, so comparing task numbers would wrongly nest here.
  // Ownership has to be told apart by thread.
  EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Lock(16));
  EXPECT_EQ(-lsMUTEX_BUSY, L_MUTEX_Unlock(16));
  // Set only after the refused calls, so the owner holds the resource throughout them.
  release = true;
  owner.join();
  EXPECT_EQ(0, L_MUTEX_GetOwnerTaskID(16));
}

// For a valid number, GetOwnerTaskID returns 0 when the resource is free, so a bad number needs
// its own negative code.
TEST(Mutex, NumbersOutsideTheTable) {
  for (MUTEX m : {0, -1, 105}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_LockWait(m));
    EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_Lock(m));
    EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_LockTime(m, 1));
    EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_Unlock(m));
    EXPECT_EQ(-lsMUTEX_INVALID, L_MUTEX_GetOwnerTaskID(m));
  }
}

// The hooks share the ordinary table, so code that locks resource 15 itself competes with the file
// system.
TEST(Mutex, FileSystemHooksUseResource15) {
  EXPECT_EQ(0, FS_X_OS_Lock());
  EXPECT_EQ(70, L_MUTEX_GetOwnerTaskID(15));
  EXPECT_EQ(0, FS_X_OS_Unlock());
  EXPECT_EQ(0, L_MUTEX_GetOwnerTaskID(15));
}

}  // namespace
