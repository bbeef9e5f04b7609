// Queues: ring order, full and empty results, and the four condition semaphores.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LSVC/l_clock.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "test_tasks.h"

namespace {

// Looks at the semaphore's state without waiting on it. Tests call Clear between steps so that an
// earlier signal isn't mistaken for a new one.
bool Signalled(SEMA s) { return L_SEMA_GetWaitingTaskID(s) == -lsSEMA_DONE; }

// Queue 8 (2 bytes, depth 128) with its four conditions on semaphores 151..154.
class Queue8 : public ::testing::Test {
 protected:
  static constexpr SEMA kQNE = 151, kQNF = 152, kQF = 153, kQE = 154;
  void SetUp() override {
    ASSERT_EQ(0, L_QUEUE_DefineSema(8, kQNE, QNE));
    ASSERT_EQ(0, L_QUEUE_DefineSema(8, kQNF, QNF));
    ASSERT_EQ(0, L_QUEUE_DefineSema(8, kQF, QF));
    ASSERT_EQ(0, L_QUEUE_DefineSema(8, kQE, QE));
  }
  static void Clear() {
    // The 0 ends the list; it is no semaphore.
    const SEMA all[] = {kQNE, kQNF, kQF, kQE, 0};
    L_SEMA_SetPendingMultiple(all);
  }
};

TEST_F(Queue8, FillingSignalsFullOnlyAtTheLastPutAndRefusesMore) {
  // Values 0 to 126 make 127 elements, one short of the depth, so the full condition must not be
  // signalled yet.
  for (U16 i = 0; i < 127; ++i) ASSERT_EQ(0, L_QUEUE_Put(8, &i));
  EXPECT_FALSE(Signalled(kQF));
  const U16 last = 127;
  EXPECT_EQ(0, L_QUEUE_Put(8, &last));
  EXPECT_TRUE(Signalled(kQF));
  // 500 never appears in the drain below, which proves that the refused put overwrote nothing.
  const U16 extra = 500;
  EXPECT_EQ(-lsQUEUE_FULL, L_QUEUE_Put(8, &extra));
  EXPECT_EQ(128, L_QUEUE_Inquire(8));
  for (U16 i = 0; i < 128; ++i) {
    // Preset to a value that is never queued, so a get that succeeds without writing its element
    // is caught.
    U16 e = 0xFFFF;
    ASSERT_EQ(0, L_QUEUE_Get(8, &e));
    ASSERT_EQ(i, e);
  }
  U16 e;
  EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_Get(8, &e));
}

// Unlike a mailbox, which signals only for mail into an empty one, a queue signals on the second
// put as well.
TEST_F(Queue8, EveryPutSignalsNotEmpty) {
  const U16 v = 1;
  ASSERT_EQ(0, L_QUEUE_Put(8, &v));
  EXPECT_TRUE(Signalled(kQNE));
  Clear();
  ASSERT_EQ(0, L_QUEUE_Put(8, &v));
  EXPECT_TRUE(Signalled(kQNE));
  EXPECT_FALSE(Signalled(kQE));
}

TEST_F(Queue8, GetFromFullSignalsNotFullAndTheEmptyingGetSignalsEmpty) {
  for (U16 i = 0; i < 128; ++i) ASSERT_EQ(0, L_QUEUE_Put(8, &i));
  // Filling the queue has signalled conditions of its own. They are cleared so that what follows
  // is due to the gets alone.
  Clear();
  U16 e;
  ASSERT_EQ(0, L_QUEUE_Get(8, &e));
  EXPECT_TRUE(Signalled(kQNF));
  EXPECT_FALSE(Signalled(kQE));
  Clear();
  // This get goes from 127 to 126 elements. Not-full belongs to the step from 128 to 127 only,
  // just as empty belongs to the step from 1 to 0.
  ASSERT_EQ(0, L_QUEUE_Get(8, &e));
  EXPECT_FALSE(Signalled(kQNF));  // it was no longer full
  while (L_QUEUE_Inquire(8) > 1) ASSERT_EQ(0, L_QUEUE_Get(8, &e));
  EXPECT_FALSE(Signalled(kQE));
  ASSERT_EQ(0, L_QUEUE_Get(8, &e));
  EXPECT_TRUE(Signalled(kQE));
}

TEST_F(Queue8, PurgeOfAFullQueueSignalsNotFullThenEmpty) {
  for (U16 i = 0; i < 128; ++i) ASSERT_EQ(0, L_QUEUE_Put(8, &i));
  Clear();
  EXPECT_EQ(0, L_QUEUE_Purge(8));
  EXPECT_EQ(0, L_QUEUE_Inquire(8));
  EXPECT_TRUE(Signalled(kQNF));
  EXPECT_TRUE(Signalled(kQE));
  Clear();
  EXPECT_EQ(0, L_QUEUE_Purge(8));  // already empty: nothing signalled
  EXPECT_FALSE(Signalled(kQE));
  // Still usable after the purge, in order.
  for (U16 i = 10; i < 13; ++i) ASSERT_EQ(0, L_QUEUE_Put(8, &i));
  U16 e;
  ASSERT_EQ(0, L_QUEUE_Get(8, &e));
  EXPECT_EQ(10, e);
}

TEST(Queue, RingWrapsAroundInOrder) {
  // With depth 5 and three elements a round, the second round already uses slots 3, 4 and 0. Seven
  // rounds move 21 elements, so the ring wraps four times.
  ASSERT_EQ(0, L_QUEUE_Define(3, 4, 5, nullptr, 0));
  U32 next = 0, expect = 0;
  for (int round = 0; round < 7; ++round) {
    // The same variable is put again after each increment, so the queue has to copy the four
    // bytes, not keep the pointer.
    for (int i = 0; i < 3; ++i, ++next) ASSERT_EQ(0, L_QUEUE_Put(3, &next));
    for (int i = 0; i < 3; ++i, ++expect) {
      U32 e;
      ASSERT_EQ(0, L_QUEUE_Get(3, &e));
      ASSERT_EQ(expect, e);
    }
  }
}

TEST(Queue, CallersRingIsReturnedInOrderThenEmpty) {
  // As the sonar ping task does: 21 descriptors of 4 bytes placed in its own ring.
  static U32 ring[21];
  for (U32 i = 0; i < 21; ++i) ring[i] = 1000 + i;
  // The last argument is the number of elements already in the ring. It equals the depth here, so
  // the queue starts full and the next put is refused.
  ASSERT_EQ(0, L_QUEUE_Define(9, 4, 21, ring, 21));
  EXPECT_EQ(21, L_QUEUE_Inquire(9));
  const U32 more = 5;
  EXPECT_EQ(-lsQUEUE_FULL, L_QUEUE_Put(9, &more));
  for (U32 i = 0; i < 21; ++i) {
    U32 e;
    ASSERT_EQ(0, L_QUEUE_Get(9, &e));
    EXPECT_EQ(1000 + i, e);
  }
  U32 e;
  EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_Get(9, &e));
}

TEST(Queue, BadArgumentsChangeNothing) {
  U16 e = 0;
  for (QUEUE q : {0, -1, 13}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Put(q, &e));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Get(q, &e));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Inquire(q));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Purge(q));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(q, 2, 4, nullptr, 0));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_DefineSema(q, 1, QNE));
  }
  // The condition is checked apart from the queue and semaphore numbers, each with its own error
  // code; 4 and -1 lie just outside the four conditions.
  EXPECT_EQ(-lsQCOND_INVALID, L_QUEUE_DefineSema(1, 1, 4));
  EXPECT_EQ(-lsQCOND_INVALID, L_QUEUE_DefineSema(1, 1, -1));
  EXPECT_EQ(-lsSEMA_INVALID, L_QUEUE_DefineSema(1, 281, QNE));
  // A caller's ring said to hold more than its depth, or an empty shape.
  static U8 ring[8];
  // The ring has room for four 2-byte elements, so a count of five can't be true.
  EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(2, 2, 4, ring, 5));
  EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(2, 0, 4, nullptr, 0));
  EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(2, 2, 0, nullptr, 0));
  // A ring too large to allocate leaves the queue without one.
  EXPECT_EQ(-lsQUEUE_NO_MEMORY, L_QUEUE_Define(2, 0x10000, 0x10000, nullptr, 0));
  // The refused ring of 65,536 × 65,536 bytes would wrap to 0 in 32 bits, so it must not pass as a
  // tiny one. Defining queue 2 again with a sensible shape makes it usable.
  EXPECT_EQ(0, L_QUEUE_Define(2, 2, 4, nullptr, 0));
  EXPECT_EQ(0, L_QUEUE_Put(2, &e));
}

TEST(Queue, TimedGetOnEmptyQueueKeepsItsLimit) {
  U16 e;
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_GetWaitTicks(4, &e, 50));
  // The limit is a minimum here: waking late is fine, giving up early is not.
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 50u);
}

TEST(Queue, WaitingProducerAndConsumerMeet) {
  // Queue 11 holds 16 elements; the producer has to wait for the consumer.
  std::thread producer([] {
    for (U16 i = 0; i < 100; ++i) ASSERT_EQ(0, L_QUEUE_PutWait(11, &i));
  });
  for (U16 i = 0; i < 100; ++i) {
    U16 e;
    // The limit turns a lost wake-up or a stopped producer into a failure after ten seconds
    // instead of a hang.
    ASSERT_EQ(0, L_QUEUE_GetWaitSeconds(11, &e, 10));
    ASSERT_EQ(i, e);
  }
  producer.join();
  const U16 v = 1;
  // All 100 elements have been taken, so the queue is empty and sixteen puts fill it exactly. The
  // timed put then finds no consumer and must give up.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(0, L_QUEUE_Put(11, &v));
  EXPECT_EQ(-lsQUEUE_FULL, L_QUEUE_PutWaitTicks(11, &v, 20));
}

}  // namespace
