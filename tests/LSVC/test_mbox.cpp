// Mailboxes: priority order, the empty-mailbox signal, blocking receives and
// synchronous sends.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "test_tasks.h"

namespace {

// gm must stay the first member: Id and the receiving tasks cast the header pointer straight back
// to TestMsg.
struct TestMsg {
  GENERIC_MESSAGE gm;
  int id;
};

// The braces zero the header, so a message starts without a semaphore. The mailbox hands back the
// very pointer it was sent, so the caller's copy must live until it is received.
TestMsg Make(int id) {
  TestMsg m{};
  m.gm.Cmd = CMD_ID_NEW_DATA;
  m.id = id;
  return m;
}

// An empty mailbox shows as -1, which no test uses as an id.
int Id(RTXCMSG *m) { return m == nullptr ? -1 : reinterpret_cast<TestMsg *>(m)->id; }

TEST(Mbox, PriorityOrderFirstInFirstOutAmongEquals) {
  TestMsg a = Make(1), b = Make(2), c = Make(3), d = Make(4);
  ASSERT_EQ(0, L_MBOX_Send(16, &a.gm.msghdr, 3, 0));
  ASSERT_EQ(0, L_MBOX_Send(16, &b.gm.msghdr, 1, 0));
  ASSERT_EQ(0, L_MBOX_Send(16, &c.gm.msghdr, 3, 0));
  ASSERT_EQ(0, L_MBOX_Send(16, &d.gm.msghdr, 2, 0));
  std::vector<int> got;
  for (RTXCMSG *m; (m = L_MBOX_Receive(16)) != nullptr;) got.push_back(Id(m));
  // Lower numbers go first: b has priority 1 and d has 2, then a and c share 3 in the order they
  // were sent.
  EXPECT_EQ((std::vector<int>{2, 4, 1, 3}), got);
  EXPECT_EQ(nullptr, L_MBOX_Receive(16));
}

TEST(Mbox, OnlyMailIntoAnEmptyMailboxSignals) {
  ASSERT_EQ(0, L_MBOX_DefineSema(15, 41));
  TestMsg a = Make(1), b = Make(2), c = Make(3);
  ASSERT_EQ(0, L_MBOX_Send(15, &a.gm.msghdr, 3, 0));
  // This wait takes the first signal, leaving the semaphore pending. Still pending after the
  // second send, it shows that mail into a non-empty mailbox adds no signal.
  EXPECT_EQ(0, L_SEMA_WaitTicks(41, 0));
  ASSERT_EQ(0, L_MBOX_Send(15, &b.gm.msghdr, 3, 0));
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(41));
  // Drained and refilled: the signal comes again.
  EXPECT_EQ(1, Id(L_MBOX_Receive(15)));
  EXPECT_EQ(2, Id(L_MBOX_Receive(15)));
  ASSERT_EQ(0, L_MBOX_Send(15, &c.gm.msghdr, 3, 0));
  EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(41));
  // Unbound: nothing signalled.
  EXPECT_EQ(3, Id(L_MBOX_Receive(15)));
  // Message c left the semaphore signalled. It is reset so that a signal from the unbound mailbox
  // would show.
  ASSERT_EQ(0, L_SEMA_SetPending(41));
  ASSERT_EQ(0, L_MBOX_DefineSema(15, 0));
  ASSERT_EQ(0, L_MBOX_Send(15, &a.gm.msghdr, 3, 0));
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(41));
}

// A task may announce its mailbox before it names the mailbox's semaphore:
// mail sent in between is signalled once the semaphore is named.
TEST(Mbox, MailBeforeTheSemaphoreIsNamedIsSignalledThen) {
  TestMsg a = Make(1), b = Make(2);
  ASSERT_EQ(0, L_MBOX_DefineSema(14, 0));
  ASSERT_EQ(0, L_MBOX_Send(14, &a.gm.msghdr, 3, 0));
  // Set pending after the send, so the signal found below can only come from naming the semaphore.
  ASSERT_EQ(0, L_SEMA_SetPending(42));
  ASSERT_EQ(0, L_MBOX_DefineSema(14, 42));
  EXPECT_EQ(0, L_SEMA_WaitTicks(42, 0));
  EXPECT_EQ(1, Id(L_MBOX_Receive(14)));
  // An empty mailbox named again gives no signal.
  ASSERT_EQ(0, L_MBOX_DefineSema(14, 42));
  EXPECT_EQ(-lsSEMA_PENDING, L_SEMA_GetWaitingTaskID(42));
  ASSERT_EQ(0, L_MBOX_Send(14, &b.gm.msghdr, 3, 0));
  EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(42));
  EXPECT_EQ(2, Id(L_MBOX_Receive(14)));
}

TEST(Mbox, BadNumbersQueueNothing) {
  TestMsg a = Make(1);
  // The blocking receive must refuse these numbers at once too; waiting would hang the test.
  for (MBOX m : {0, -1, 72}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_Send(m, &a.gm.msghdr, 3, 0));
    EXPECT_EQ(nullptr, L_MBOX_Receive(m));
    EXPECT_EQ(nullptr, L_MBOX_ReceiveWait(m));
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_DefineSema(m, 1));
  }
  EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_Send(1, nullptr, 3, 0));
  EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_DefineSema(1, 281));
  EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_DefineSema(1, -1));
}

TEST(Mbox, ReceiveWaitTicksOnEmptyMailboxTimesOut) {
  const U64 start = L_CLOCK_qwGetTimeInMillis();
  EXPECT_EQ(nullptr, L_MBOX_ReceiveWaitTicks(20, 100));
  // Only the lower bound is checked, as a thread may be woken late on a busy machine.
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - start, 100u);
}

TEST(Mbox, BlockingReceiveTakesMailSentByATask) {
  TestMsg a = Make(7);
  ASSERT_EQ(0, TEST_s32StartTask(9, [&] {
              L_CLOCK_Sleep(20);
              L_MBOX_Send(11, &a.gm.msghdr, 3, 0);
            }));
  // The task sleeps first so that this call normally has to block, but mail that is already there
  // gives the same result.
  RTXCMSG *m = L_MBOX_ReceiveWaitSeconds(11, 10);
  ASSERT_EQ(&a.gm.msghdr, m);
  EXPECT_EQ(9, m->task);  // the sender's task number
  EXPECT_EQ(3, m->MsgPriority);
  EXPECT_EQ(0, m->sema);
  ASSERT_TRUE(TEST_bWaitTaskEnded(9));
  TestMsg b = Make(8);
  ASSERT_EQ(0, L_MBOX_Send(11, &b.gm.msghdr, 4, 0));
  // This time the test's own thread is the sender. It is no task, and such threads report as 70.
  EXPECT_EQ(70, L_MBOX_ReceiveWait(11)->task);
}

TEST(Mbox, SynchronousSendWaitsForTheAcknowledgement) {
  // The receiver disposes of the message; with a semaphore that only
  // acknowledges it and the block stays the sender's.
  ASSERT_EQ(0, TEST_s32StartTask(14, [] {
              RTXCMSG *m = L_MBOX_ReceiveWait(14);
              reinterpret_cast<TestMsg *>(m)->id = 99;
              H_MEMORY_vDumpMail(m);
            }));
  // The block comes from the allocator because H_MEMORY_vDumpMail frees a message that carries no
  // semaphore. Here semaphore 45 travels with it, so the task only acknowledges and the sender
  // frees the block below.
  auto *msg = static_cast<TestMsg *>(H_MEMORY_pvMalloc(sizeof(TestMsg)));
  msg->id = 1;
  L_SEMA_Signal(45);  // an old signal must not count as the acknowledgement
  EXPECT_EQ(0, L_MBOX_SendWaitSeconds(14, &msg->gm.msghdr, 3, 45, 10));
  // The task writes 99 before it acknowledges. Had the old signal on 45 ended the wait early, the
  // id could still be 1.
  EXPECT_EQ(99, msg->id);
  H_MEMORY_vFree(msg);
  ASSERT_TRUE(TEST_bWaitTaskEnded(14));
}

TEST(Mbox, SynchronousSendGivesUpAfterItsLimit) {
  TestMsg a = Make(1);
  EXPECT_EQ(-lsTIMEOUT, L_MBOX_SendWaitTicks(33, &a.gm.msghdr, 3, 57, 50));
  // Giving up doesn't withdraw the message. It stays queued, so its memory must remain valid until
  // someone receives it.
  EXPECT_EQ(&a.gm.msghdr, L_MBOX_Receive(33));
  EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_SendWait(0, &a.gm.msghdr, 3, 57));
}

TEST(Mbox, AckSignalsTheMessageSemaphore) {
  TestMsg a = Make(1);
  a.gm.msghdr.sema = 58;
  EXPECT_EQ(0, L_MBOX_AckMessage(&a.gm.msghdr));
  EXPECT_EQ(-lsSEMA_DONE, L_SEMA_GetWaitingTaskID(58));
}

}  // namespace
