// The ordered shut-down walk: who is told, in which order, the settings task
// last, and late answers that must not count for the next task.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "nvr_test_support.h"
#include "settings/u_shutdown.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Told {
  FOURCHARID id;
  Clock::time_point when;
  const void *pMsg;
};

std::mutex g_lock;
std::vector<Told> g_told;

void vRecord(FOURCHARID id, const void *pMsg) {
  std::lock_guard<std::mutex> g(g_lock);
  g_told.push_back({id, Clock::now(), pMsg});
}

const void *messageOf(FOURCHARID id) {
  std::lock_guard<std::mutex> g(g_lock);
  for (const Told &t : g_told) {
    if (t.id == id) return t.pMsg;
  }
  return nullptr;
}

std::vector<FOURCHARID> toldIds() {
  std::lock_guard<std::mutex> g(g_lock);
  std::vector<FOURCHARID> out;
  for (const Told &t : g_told) out.push_back(t.id);
  return out;
}

Clock::time_point toldAt(FOURCHARID id) {
  std::lock_guard<std::mutex> g(g_lock);
  for (const Told &t : g_told) {
    if (t.id == id) return t.when;
  }
  return {};
}

// Starts task n on mailbox n as a task published under id: it takes one
// message, checks it is a shut-down, waits delayMs (-1: never answers), and
// disposes of it.
void vStartTask(TASK n, FOURCHARID id, int delayMs, std::atomic<bool> *pAnswered = nullptr) {
  H_DATABASE_bUpdateEverythingU32(id, static_cast<U32>(n), P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_EQ(TEST_s32StartTask(n,
                              [n, id, delayMs, pAnswered] {
                                auto *pMsg = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_ReceiveWait(n));
                                vRecord(id, pMsg);
                                EXPECT_EQ(pMsg->Cmd, CMD_ID_SHUTDOWN);
                                EXPECT_EQ(pMsg->msghdr.MsgPriority, SHUTDOWN_PRIORITY);
                                if (delayMs < 0) {
                                  for (;;) L_CLOCK_Sleep(1000);
                                }
                                L_CLOCK_Sleep(delayMs);
                                EXPECT_EQ(pMsg->Cmd, CMD_ID_SHUTDOWN) << "the late task's message was reused";
                                if (pAnswered != nullptr) *pAnswered = true;
                                H_MEMORY_vDumpMail(pMsg);
                              }),
            0);
}

// The 'T' items in the store's order.
std::vector<FOURCHARID> storeOrder() {
  std::vector<FOURCHARID> out;
  MULTI_FETCH_CONTROL_STRUCTURE ctl{};
  ctl.cMatch = 'T';
  while (H_DATABASE_bFetchNextBeginningWith(&ctl)) out.push_back(ctl.id);
  return out;
}

class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    std::lock_guard<std::mutex> g(g_lock);
    g_told.clear();
  }
};

// Every 'T' task but the keyboard and the spared ones is told, in store
// order, and the settings task last although the store lists it first.
TEST_F(Shutdown, TellsEveryTaskInStoreOrderAndTheSettingsTaskLast) {
  vStartTask(14, FCID("TNVR"), 0);
  vStartTask(20, FCID("TNAV"), 0);
  vStartTask(21, FCID("TMNU"), 5);
  vStartTask(22, FCID("TALR"), 0);
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), 10, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TDSP"), 4, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TBAD"), 99, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);

  const FOURCHARID noKill[] = {FCID("TDSP"), 0};
  EXPECT_EQ(U_SHUTDOWN_vShutdown(noKill), 0);

  std::vector<FOURCHARID> want;
  for (FOURCHARID id : storeOrder()) {
    if (id == FCID("TNAV") || id == FCID("TMNU") || id == FCID("TALR")) want.push_back(id);
  }
  want.push_back(FCID("TNVR"));
  EXPECT_EQ(toldIds(), want);
  EXPECT_EQ(L_MBOX_Receive(10), nullptr) << "the keyboard task is never told";
  EXPECT_EQ(L_MBOX_Receive(4), nullptr) << "a spared task is not told";
}

// Without a settings task the walk returns after the last task.
TEST_F(Shutdown, WithoutSettingsTaskReturnsAfterTheLastTask) {
  vStartTask(20, FCID("TNAV"), 0);
  EXPECT_EQ(U_SHUTDOWN_vShutdown(nullptr), 0);
  EXPECT_EQ(toldIds(), std::vector<FOURCHARID>{FCID("TNAV")});
}

// A task that answers too late is given up after 500 ms; its late answer
// must not end the wait for the next task, which is still working. The
// settings task is told only once that next task has answered.
TEST_F(Shutdown, LateAnswerDoesNotCountForTheNextTask) {
  // Which of two ids the store walks first decides which one is late.
  H_DATABASE_bUpdateEverythingU32(FCID("TAAA"), 0, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TBBB"), 0, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  const auto order = storeOrder();
  ASSERT_EQ(order.size(), 2u);
  const FOURCHARID late = order[0], next = order[1];

  std::atomic<bool> bNextAnswered{false};
  vStartTask(20, late, 650);                  // answers 150 ms after it was given up
  vStartTask(21, next, 300, &bNextAnswered);  // answers within its own 500 ms
  vStartTask(14, FCID("TNVR"), 0);
  EXPECT_EQ(U_SHUTDOWN_vShutdown(nullptr), 0);

  EXPECT_EQ(toldIds(), (std::vector<FOURCHARID>{late, next, FCID("TNVR")}));
  EXPECT_GE(toldAt(next) - toldAt(late), std::chrono::milliseconds(450));
  EXPECT_TRUE(bNextAnswered.load()) << "the late answer ended the next task's wait";
  EXPECT_NE(messageOf(next), messageOf(late)) << "the late task's message was handed on";
  EXPECT_GE(toldAt(FCID("TNVR")) - toldAt(next), std::chrono::milliseconds(290));
}

// A task that never answers costs 500 ms; the walk goes on, and the settings
// task is still waited for.
TEST_F(Shutdown, SilentTaskDelaysTheWalkByItsTimeOut) {
  std::atomic<bool> bSettingsAnswered{false};
  vStartTask(20, FCID("THNG"), -1);
  vStartTask(14, FCID("TNVR"), 100, &bSettingsAnswered);
  EXPECT_EQ(U_SHUTDOWN_vShutdown(nullptr), 0);
  EXPECT_TRUE(bSettingsAnswered.load());
  EXPECT_EQ(toldIds(), (std::vector<FOURCHARID>{FCID("THNG"), FCID("TNVR")}));
  EXPECT_GE(toldAt(FCID("TNVR")) - toldAt(FCID("THNG")), std::chrono::milliseconds(450));
}

}  // namespace
