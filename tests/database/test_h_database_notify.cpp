// Subscriptions and new-data messages: which events reach which subscriber,
// in order, and the expiry sweep.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "test_tasks.h"
#include "db_test_support.h"
#include "LSVC/l_task.h"

using dbtest::drain;
using dbtest::g_tNow;
using dbtest::NewData;
using dbtest::StoreTest;

namespace {

constexpr MBOX CHANGES = 20;
constexpr MBOX UPDATES = 21;
constexpr MBOX INVALID = 22;

const FOURCHARID CVEW = FCID("CVEW");
const FOURCHARID IDPT = FCID("IDPT");

class DatabaseNotify : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (MBOX mbox : {CHANGES, UPDATES, INVALID}) drain(mbox);
  }
  // One subscriber per kind of event.
  void subscribeAll(FOURCHARID id) {
    H_DATABASE_bRegisterForDataWithConditions(id, CHANGES, TRUE, FALSE, FALSE);
    H_DATABASE_bRegisterForDataWithConditions(id, UPDATES, FALSE, FALSE, TRUE);
    H_DATABASE_bRegisterForDataWithConditions(id, INVALID, FALSE, TRUE, FALSE);
  }
};

}  // namespace

TEST_F(DatabaseNotify, EachSubscriberHearsTheEventsItAskedFor) {
  subscribeAll(CVEW);
  EXPECT_TRUE(drain(CHANGES).empty()) << "subscribing sends nothing";

  // Step by step: the write, then what each subscriber receives.
  struct Step {
    U32 value;
    U32 priority;
    std::vector<NewData> changes, updates;
  } steps[] = {
      {5, P_NORMAL, {{CVEW, 5, TRUE}}, {{CVEW, 5, TRUE}}},  // first value: a change
      {5, P_NORMAL, {}, {{CVEW, 5, TRUE}}},                 // same value: an update only
      {6, P_NORMAL, {{CVEW, 6, TRUE}}, {{CVEW, 6, TRUE}}},  // new value
      {7, P_DEFAULT_SETTING, {}, {}},                       // refused: nothing
      {6, P_DEFAULT_SETTING, {}, {}},                       // refused, though the value is the same
  };
  for (const Step &step : steps) {
    H_DATABASE_bUpdateValueU32(CVEW, step.value, step.priority);
    EXPECT_EQ(drain(CHANGES), step.changes) << "value " << step.value;
    EXPECT_EQ(drain(UPDATES), step.updates) << "value " << step.value;
    EXPECT_TRUE(drain(INVALID).empty()) << "value " << step.value;
  }
}

TEST_F(DatabaseNotify, MessagesArriveInTheOrderOfTheWrites) {
  H_DATABASE_bRegisterForDataWithConditions(CVEW, UPDATES, FALSE, FALSE, TRUE);
  H_DATABASE_bRegisterForDataWithConditions(IDPT, UPDATES, FALSE, FALSE, TRUE);
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(IDPT, 2, P_NORMAL);
  H_DATABASE_bUpdateValueU32(CVEW, 3, P_NORMAL);
  const std::vector<NewData> expected = {{CVEW, 1, TRUE}, {IDPT, 2, TRUE}, {CVEW, 3, TRUE}};
  EXPECT_EQ(drain(UPDATES), expected);
}

TEST_F(DatabaseNotify, ExpiryIsAnnouncedOnceThenTheNextWriteIsAChange) {
  subscribeAll(IDPT);
  H_DATABASE_bUpdateEverythingU32(IDPT, 12, P_NORMAL, D_DEPTH, nullptr, 4);
  drain(CHANGES);
  drain(UPDATES);

  // Before the time-out the sweep says nothing.
  g_tNow += 3;
  H_DATABASE_vSendAllInvalidData();
  EXPECT_TRUE(drain(INVALID).empty());

  // Between 4 and 6 s after the write: one message to every subscriber, invalid.
  g_tNow += 2;
  H_DATABASE_vSendAllInvalidData();
  const std::vector<NewData> expired = {{IDPT, 12, FALSE}};
  EXPECT_EQ(drain(INVALID), expired);
  EXPECT_EQ(drain(CHANGES), expired);
  EXPECT_EQ(drain(UPDATES), expired);

  // Later sweeps are silent.
  g_tNow += 2;
  H_DATABASE_vSendAllInvalidData();
  EXPECT_TRUE(drain(INVALID).empty());
  EXPECT_TRUE(drain(CHANGES).empty());

  // The same value written again is news: it is valid again.
  H_DATABASE_bUpdateValueU32(IDPT, 12, P_INTERNAL_GPS);
  const std::vector<NewData> back = {{IDPT, 12, TRUE}};
  EXPECT_EQ(drain(CHANGES), back);
  EXPECT_EQ(drain(UPDATES), back);
  EXPECT_TRUE(drain(INVALID).empty());
}

TEST_F(DatabaseNotify, SweepLeavesNeverExpiringAndValuelessItemsAlone) {
  subscribeAll(CVEW);
  subscribeAll(IDPT);  // holds no value
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  drain(CHANGES);
  drain(UPDATES);
  g_tNow += 100000;
  H_DATABASE_vSendAllInvalidData();
  for (MBOX mbox : {CHANGES, UPDATES, INVALID}) EXPECT_TRUE(drain(mbox).empty()) << mbox;
}

TEST_F(DatabaseNotify, WriterCanSpareItsOwnMailbox) {
  subscribeAll(CVEW);
  H_DATABASE_bUpdateValueU32Except(CVEW, 8, P_NORMAL, CHANGES);
  EXPECT_TRUE(drain(CHANGES).empty());
  const std::vector<NewData> expected = {{CVEW, 8, TRUE}};
  EXPECT_EQ(drain(UPDATES), expected);
}

TEST_F(DatabaseNotify, SecondSubscriptionReplacesTheConditions) {
  H_DATABASE_bRegisterForDataWithConditions(CVEW, CHANGES, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(CVEW, CHANGES, FALSE, FALSE, TRUE);
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  // One subscription, now for updates: one message per write, not two.
  const std::vector<NewData> expected = {{CVEW, 1, TRUE}, {CVEW, 1, TRUE}};
  EXPECT_EQ(drain(CHANGES), expected);
}

TEST_F(DatabaseNotify, UnregisterWorksWhetherOrNotTheItemHoldsAValue) {
  // Subscribed before any value exists, and unsubscribed before it does.
  H_DATABASE_bRegisterForDataWithConditions(CVEW, CHANGES, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(CVEW, UPDATES, FALSE, FALSE, TRUE);
  H_DATABASE_vUnregisterMailbox(CVEW, CHANGES);
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  EXPECT_TRUE(drain(CHANGES).empty());
  EXPECT_EQ(drain(UPDATES).size(), 1u) << "other subscribers stay";

  // And after it holds one.
  H_DATABASE_vUnregisterMailbox(CVEW, UPDATES);
  H_DATABASE_bUpdateValueU32(CVEW, 2, P_NORMAL);
  EXPECT_TRUE(drain(UPDATES).empty());
  H_DATABASE_vUnregisterMailbox(FCID("NONE"), UPDATES);  // a missing id is no error
}

TEST_F(DatabaseNotify, SubscriptionsSurviveDeletion) {
  H_DATABASE_bRegisterForDataWithConditions(CVEW, CHANGES, TRUE, FALSE, FALSE);
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  drain(CHANGES);
  H_DATABASE_vDeleteEntry(CVEW);
  EXPECT_TRUE(drain(CHANGES).empty()) << "deleting tells nobody";
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_DEFAULT_SETTING);
  const std::vector<NewData> expected = {{CVEW, 1, TRUE}};
  EXPECT_EQ(drain(CHANGES), expected) << "the value came back";
}

TEST_F(DatabaseNotify, SendAllRegisteredItemsSendsCurrentValuesOfHeldItems) {
  H_DATABASE_bRegisterForDataWithConditions(CVEW, CHANGES, TRUE, FALSE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(IDPT, CHANGES, FALSE, TRUE, FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("IEMP"), CHANGES, TRUE, FALSE, FALSE);  // no value
  H_DATABASE_bUpdateValueU32Except(CVEW, 4, P_NORMAL, CHANGES);
  H_DATABASE_bUpdateEverythingU32(IDPT, 5, P_NORMAL, D_DEPTH, nullptr, 3);
  H_DATABASE_bUpdateValueU32(FCID("IOTH"), 6, P_NORMAL);  // not subscribed
  g_tNow += 10;                                           // IDPT expired, not yet swept
  drain(CHANGES);

  H_DATABASE_vSendMailboxAllRegisteredItems(CHANGES);
  std::vector<NewData> got = drain(CHANGES);
  std::sort(got.begin(), got.end(), [](const NewData &a, const NewData &b) { return a.id < b.id; });
  std::vector<NewData> expected = {{CVEW, 4, TRUE}, {IDPT, 5, FALSE}};
  std::sort(expected.begin(), expected.end(), [](const NewData &a, const NewData &b) { return a.id < b.id; });
  EXPECT_EQ(got, expected);
}

TEST_F(DatabaseNotify, SendAllItemsBeginningWithNeedsNoSubscription) {
  H_DATABASE_bUpdateValueU32(FCID("CABC"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("CDEF"), 2, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("IABC"), 3, P_NORMAL);
  H_DATABASE_bRegisterForDataWithConditions(FCID("CEMP"), 30, TRUE, FALSE, FALSE);  // no value

  H_DATABASE_vSendMailboxAllItemsBeginningWith('C', CHANGES);
  EXPECT_EQ(drain(CHANGES).size(), 2u);
  H_DATABASE_vSendMailboxAllItemsBeginningWith(0, CHANGES);
  EXPECT_EQ(drain(CHANGES).size(), 3u);
}

TEST_F(DatabaseNotify, RelinquishedItemTellsInvaliditySubscribersAndTakesAnyWriter) {
  subscribeAll(CVEW);
  H_DATABASE_bUpdateValueU32(CVEW, 3, P_HIGHEST);
  drain(CHANGES);
  drain(UPDATES);
  H_DATABASE_vRelinquishOwnership(CVEW);
  const std::vector<NewData> invalid = {{CVEW, 3, FALSE}};
  EXPECT_EQ(drain(INVALID), invalid);
  EXPECT_TRUE(drain(CHANGES).empty());
  BOOLEAN bValid = TRUE;
  ASSERT_TRUE(H_DATABASE_bFetch(CVEW, nullptr, &bValid, nullptr));
  EXPECT_FALSE(bValid);
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(CVEW, 4, P_UNOWNED));
}

TEST_F(DatabaseNotify, RelinquishingAnItemWithoutValueIsFatal) {
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  H_DATABASE_bRegisterForDataWithConditions(CVEW, CHANGES, TRUE, FALSE, FALSE);
  EXPECT_EXIT(H_DATABASE_vRelinquishOwnership(CVEW), testing::ExitedWithCode(10), "");
  EXPECT_EXIT(H_DATABASE_vRelinquishOwnership(FCID("NONE")), testing::ExitedWithCode(10), "");
}

TEST_F(DatabaseNotify, UndeliverableNotificationsAreFreed) {
  // More notifications to a mailbox that does not exist than the message
  // partition has blocks: none may be kept. (Mailbox 0 is never sent to.)
  for (MBOX mbox : {MBOX{0}, MBOX{72}}) {
    H_DATABASE_bRegisterForDataWithConditions(CVEW, mbox, FALSE, FALSE, TRUE);
  }
  const MAP messages = H_MEMORY_mapFindPart(sizeof(MESSAGE_NEW_DATA));
  U32 u32Blocks = 0;
  H_MEMORY_ROW_USE rows[8];
  const int nRows = H_MEMORY_iRowUse(rows, 8);
  for (int i = 0; i < nRows; ++i) {
    if (rows[i].usable == H_MEMORY_u32PartitionSize(messages)) u32Blocks = rows[i].count;
  }
  ASSERT_GT(u32Blocks, 0u);
  for (U32 u32Write = 0; u32Write < u32Blocks + 100; ++u32Write) {
    H_DATABASE_bUpdateValueU32(CVEW, u32Write, P_NORMAL);
  }
  void *pvProbe = H_MEMORY_pvMallocNoWait(sizeof(MESSAGE_NEW_DATA));
  ASSERT_NE(pvProbe, nullptr);
  const U8 *pu8Header = static_cast<const U8 *>(pvProbe) - 4;
  EXPECT_EQ(static_cast<MAP>(pu8Header[0]), messages) << "the message partition is not exhausted";
  H_MEMORY_vFree(pvProbe);
}

TEST_F(DatabaseNotify, SubscribedTaskReceivesChangesInOrder) {
  // A task subscribes its mailbox and reads it in its own thread, as tasks do.
  constexpr MBOX TASK_MBOX = 31;
  std::promise<void> subscribed;
  std::promise<std::vector<NewData>> received;
  constexpr TASK DBTEST_TASK = 31;
  TEST_vSetTaskBody(DBTEST_TASK, [&] {
    H_DATABASE_bRegisterForDataWithConditions(CVEW, TASK_MBOX, TRUE, FALSE, FALSE);
    subscribed.set_value();
    std::vector<NewData> got;
    while (RTXCMSG *pHdr = L_MBOX_ReceiveWaitTicks(TASK_MBOX, 10000)) {
      const auto *pMsg = reinterpret_cast<const MESSAGE_NEW_DATA *>(pHdr);
      got.push_back({pMsg->FourCharId, pMsg->dbValue.u32Val, pMsg->bValid});
      const bool bLast = pMsg->dbValue.u32Val == 99;
      H_MEMORY_vDumpMail(pHdr);
      if (bLast) break;
    }
    received.set_value(got);
  });
  ASSERT_EQ(L_TASK_Start(DBTEST_TASK), 0);
  ASSERT_EQ(subscribed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  for (U32 u32Value : {1u, 1u, 2u, 2u, 3u, 99u}) {
    H_DATABASE_bUpdateValueU32(CVEW, u32Value, P_NORMAL);
  }
  std::future<std::vector<NewData>> result = received.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const std::vector<NewData> expected = {{CVEW, 1, TRUE}, {CVEW, 2, TRUE}, {CVEW, 3, TRUE}, {CVEW, 99, TRUE}};
  EXPECT_EQ(result.get(), expected);
}

// The store is never held across a wait: with every block a notification
// could use taken, a write to a subscribed item returns (its notification is
// dropped), other tasks keep reading and writing, and once memory is back the
// notifications flow again.
TEST_F(DatabaseNotify, WriteWithTheMailPartitionExhaustedReturns) {
  H_DATABASE_bRegisterForDataWithConditions(CVEW, UPDATES, FALSE, FALSE, TRUE);
  H_DATABASE_bUpdateValueU32(IDPT, 1, P_NORMAL);  // exists before memory runs out
  H_DATABASE_bUpdateValueU32(CVEW, 1, P_NORMAL);
  ASSERT_EQ(drain(UPDATES).size(), 1u);

  std::vector<void *> taken;
  while (void *p = H_MEMORY_pvMallocNoWait(sizeof(MESSAGE_NEW_DATA))) taken.push_back(p);
  ASSERT_FALSE(taken.empty());

  std::promise<BOOLEAN> written;
  std::thread writer([&] { written.set_value(H_DATABASE_bUpdateValueU32(CVEW, 2, P_NORMAL)); });
  std::future<BOOLEAN> result = written.get_future();
  const bool bReturned = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!bReturned) {
    writer.detach();
    FAIL() << "the writer waits for memory";
  }
  writer.join();
  EXPECT_FALSE(result.get()) << "the write was accepted";
  U32 v = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(CVEW, &v, nullptr, nullptr));
  EXPECT_EQ(v, 2u);
  EXPECT_TRUE(H_DATABASE_bFetchU32(IDPT, &v, nullptr, nullptr)) << "the store is free for others";
  EXPECT_TRUE(drain(UPDATES).empty()) << "the notification was dropped";

  for (void *p : taken) H_MEMORY_vFree(p);
  H_DATABASE_bUpdateValueU32(CVEW, 3, P_NORMAL);
  EXPECT_EQ(drain(UPDATES), (std::vector<NewData>{{CVEW, 3, TRUE}}));
}

// A new item or subscription needs a block, for which the writer may wait;
// it waits with the store let go, so readers are not stopped meanwhile.
TEST_F(DatabaseNotify, NewItemWaitsForMemoryWithoutHoldingTheStore) {
  H_DATABASE_bUpdateValueU32(IDPT, 1, P_NORMAL);
  std::vector<void *> taken;
  while (void *p = H_MEMORY_pvMallocNoWait(sizeof(DATABASE_LIST_NODE))) taken.push_back(p);

  std::atomic<bool> bDone{false};
  std::thread creator([&] {
    H_DATABASE_bUpdateValueU32(FCID("SNEW"), 5, P_NORMAL);
    bDone = true;
  });
  // The creator waits for a block; the store answers readers all the while.
  for (int i = 0; i < 50; ++i) {
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(IDPT, &v, nullptr, nullptr));
    H_DATABASE_bUpdateValueU32(IDPT, static_cast<U32>(i), P_NORMAL);
  }
  EXPECT_FALSE(bDone.load());
  for (void *p : taken) H_MEMORY_vFree(p);
  creator.join();
  U32 v = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SNEW"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 5u);
}
