// Two network mailboxes served by the network message task and its socket
// thread, inside a private network namespace: messages to oneself, unhandled
// requests, silent peers (time-out ticks driven by the test), five messages
// per notice, ended connections, a slow peer beside a quick one, and datagrams.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "mbox_id.h"
#include "net_namespace.h"
#include "network/u_gmsg.h"
#include "network_test_util.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "net_tasks.h"

namespace {

constexpr U16 kPortA = 50752, kPortB = 50816;
constexpr MBOX kA = M_ALARM, kB = M_NAV;

struct SEEN {
  GMSG_ID_TYPE id = 0;
  BOOLEAN bReply = FALSE;
  U32 u32Status = 0;
  bool bRequestCopy = false;
  int count = 0;
};
SEEN s_seen;

BOOLEAN OnStatus(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  s_seen.id = pMsgInfo->pMsgHeader->u32MsgId;
  s_seen.bReply = pMsgInfo->bReply;
  s_seen.u32Status = static_cast<GMSG_STATUS *>(pMsgInfo->pStructMsg)->u32MsgStatus;
  s_seen.bRequestCopy = pMsgInfo->pRequestMsg != nullptr;
  ++s_seen.count;
  return TRUE;
}

BOOLEAN OnTest(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  s_seen.id = pMsgInfo->pMsgHeader->u32MsgId;
  ++s_seen.count;
  return TRUE;
}

const GMSG_MAP_INFO kMap[] = {
    {GMSG_ID_STATUS, OnStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {GMSG_ID_TEST, OnTest, &DT_GMSG_STATUS, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

class NetTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for a private network namespace";
    ASSERT_TRUE(NetAddEth0("10.20.0.1/24"));
    ASSERT_TRUE(NetStartMessageTasks());
    ASSERT_TRUE(U_GMSG_bRegisterMailbox(kA, RES_ALARM_TEST, SEMA_GMSG_ALARM, kMap, kPortA));
    ASSERT_TRUE(U_GMSG_bRegisterMailbox(kB, RES_ALARM_TEST, SEMA_GMSG_NAV, nullptr, kPortB));
    ASSERT_TRUE(U_GMSG_bGetMailboxAddress(&a, kA));
    ASSERT_TRUE(U_GMSG_bGetMailboxAddress(&b, kB));
    s_seen = SEEN{};
  }

  // The next mail of an owner's mailbox, waiting up to 5 s.
  GENERIC_MESSAGE *Next(MBOX m) { return reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_ReceiveWaitSeconds(m, 5)); }

  // Takes a received message and dispatches it as an owner does.
  void HandleNext(MBOX m) {
    GENERIC_MESSAGE *g = Next(m);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Cmd, CMD_ID_GMSG_RECEIVE);
    U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(g));
    H_MEMORY_vDumpMail(g);
  }

  GMSG_ADDRESS a{}, b{};
  static constexpr RESOURCE RES_ALARM_TEST = 84;
};

TEST_F(NetTaskTest, ATaskSendsToItself) {
  GMSG_STATUS body{5, 6, 7};
  ASSERT_TRUE(U_GMSG_bSendMsgNoReply(kA, &a, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 1));
  HandleNext(kA);
  EXPECT_EQ(s_seen.id, GMSG_ID_TEST);
  EXPECT_EQ(s_seen.count, 1);
}

TEST_F(NetTaskTest, AnUnhandledRequestIsAnsweredWithStatusTwo) {
  GMSG_STATUS body{1, 2, 3};
  ASSERT_TRUE(U_GMSG_bRequest(kA, &b, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 44));
  HandleNext(kB);  // B has no map row: status 2 goes back
  HandleNext(kA);
  EXPECT_EQ(s_seen.id, GMSG_ID_STATUS);
  EXPECT_TRUE(s_seen.bReply);
  EXPECT_EQ(s_seen.u32Status, GMSG_STATUS_UNHANDLED);
  EXPECT_TRUE(s_seen.bRequestCopy);
}

TEST_F(NetTaskTest, ASilentPeerGivesStatusThreeAfterElevenToTwelveTicks) {
  GMSG_STATUS body{1, 2, 3};
  ASSERT_TRUE(U_GMSG_bRequest(kA, &b, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 44));
  GENERIC_MESSAGE *g = Next(kB);
  ASSERT_NE(g, nullptr);
  U_GMSG_bSkipReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(g));
  H_MEMORY_vDumpMail(g);
  for (int tick = 1; tick <= 11; ++tick) {
    U_GMSG_vOnTimer();
    EXPECT_EQ(L_MBOX_Receive(kA), nullptr) << tick;
  }
  U_GMSG_vOnTimer();
  HandleNext(kA);
  EXPECT_EQ(s_seen.u32Status, GMSG_STATUS_TIMEOUT);
  EXPECT_TRUE(s_seen.bReply);
  EXPECT_TRUE(s_seen.bRequestCopy);
  U_GMSG_vOnTimer();
  EXPECT_EQ(L_MBOX_Receive(kA), nullptr);
}

// A peer's six messages in one write: five per notice, the sixth once the
// owner has handled those.
TEST_F(NetTaskTest, SixMessagesArriveFiveAndOne) {
  GSOCKET peer;
  ASSERT_TRUE(GMSG_bNewSocket(&peer, &a));
  std::vector<U8> bytes;
  for (int i = 0; i < 6; ++i) {
    GMSG_STATUS body{static_cast<U32>(i), 0, 0};
    GMSG_INFO info;
    ASSERT_TRUE(GMSG_bCompose(&info, &b, &a, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 0, GMSG_NO_TOKEN, 0, FALSE, 0));
    U8 wire[GMSG_HEADER_SIZE];
    GMSG_vHeaderToWire(info.pMsgHeader, wire);
    bytes.insert(bytes.end(), wire, wire + GMSG_HEADER_SIZE);
    bytes.insert(bytes.end(), static_cast<U8 *>(info.pRawMsg), static_cast<U8 *>(info.pRawMsg) + 20);
    GMSG_bFree(&info);
  }
  ASSERT_EQ(send(peer.nSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  std::vector<GENERIC_MESSAGE *> first;
  for (int i = 0; i < 5; ++i) {
    first.push_back(Next(kA));
    ASSERT_NE(first.back(), nullptr);
  }
  // While the owner holds them its sockets are not watched: nothing more comes.
  EXPECT_EQ(L_MBOX_Receive(kA), nullptr);
  for (GENERIC_MESSAGE *g : first) {
    U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(g));
    H_MEMORY_vDumpMail(g);
  }
  HandleNext(kA);
  EXPECT_EQ(s_seen.count, 6);
  GSOCKET_bClose(&peer);
}

TEST_F(NetTaskTest, AClosedPeerGivesCommand119WithItsAddress) {
  GMSG_STATUS body{1, 2, 3};
  ASSERT_TRUE(U_GMSG_bSendMsgNoReply(kB, &a, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 1));
  HandleNext(kA);
  // B drops its connection; A's side ends with it.
  ASSERT_TRUE(U_GMSG_bDisconnect(kB, &a));
  GENERIC_MESSAGE *g = Next(kB);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Cmd, CMD_ID_GMSG_DISCONNECT);
  H_MEMORY_vDumpMail(g);
  g = Next(kA);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Cmd, CMD_ID_GMSG_DISCONNECT);
  EXPECT_TRUE(GMSG_bAddressEqual(&reinterpret_cast<MSG_GMSG_DISCONNECT *>(g)->Address, &b));
  H_MEMORY_vDumpMail(g);
  EXPECT_FALSE(U_GMSG_bDisconnect(kB, &a));
}

// A peer that promises 200,000 bytes and drips them costs only its own
// message: another peer's message to the same mailbox is delivered at once,
// and the dripping connection is dropped at the tick past its deadline.
TEST_F(NetTaskTest, ASlowPeerCostsOnlyItsOwnMessage) {
  GSOCKET slow;
  ASSERT_TRUE(GMSG_bNewSocket(&slow, &a));
  GMSG_HEADER h{};
  h.u32MsgSignature = GMSG_SIGNATURE;
  h.u32MsgId = GMSG_ID_TEST;
  h.u32MsgSize = 200000;
  h.SrcAddress = b;
  h.DstAddress = a;
  U8 wire[GMSG_HEADER_SIZE + 1] = {};
  GMSG_vHeaderToWire(&h, wire);
  ASSERT_EQ(send(slow.nSocket, wire, sizeof wire, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof wire));
  // A byte every 100 ms for at most 3 s; the task has the header and the
  // first drips before the other peer sends.
  std::atomic<bool> stop{false};
  std::thread dripper([&] {
    for (int i = 0; i < 30 && !stop; ++i) {
      usleep(100000);
      U8 c = 0x42;
      send(slow.nSocket, &c, 1, MSG_NOSIGNAL);
    }
  });
  usleep(250000);
  const auto start = std::chrono::steady_clock::now();
  GMSG_STATUS body{5, 6, 7};
  EXPECT_TRUE(U_GMSG_bSendMsgNoReply(kB, &a, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 1));
  GENERIC_MESSAGE *g = Next(kA);
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  dripper.join();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Cmd, CMD_ID_GMSG_RECEIVE);
  U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(g));
  H_MEMORY_vDumpMail(g);
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_EQ(s_seen.count, 1);
  EXPECT_EQ(s_seen.id, GMSG_ID_TEST);
  // The tick past the deadline drops the slow connection (once the task has
  // taken its last drip): the peer sees the end of the stream.
  bool dropped = false;
  for (int i = 0; i < 100 && !dropped; ++i) {
    U_GMSG_vExpireReceives(L_CLOCK_qwGetTimeInMillis() + GMSG_WHOLE_MS + 1);
    while (GENERIC_MESSAGE *d = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(kA))) {
      dropped = dropped || d->Cmd == CMD_ID_GMSG_DISCONNECT;
      H_MEMORY_vDumpMail(d);
    }
    if (!dropped) usleep(20000);
  }
  EXPECT_TRUE(dropped);
  pollfd p{slow.nSocket, POLLIN, 0};
  U8 rest[64];
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(recv(slow.nSocket, rest, sizeof rest, 0), 0);
  GSOCKET_bClose(&slow);
}

// A send waits for the pool's blocks on the unit's clock and for
// GMSG_MEMORY_MS at most: when the pool stays empty the send fails, the pool
// is whole again afterwards, and the next send goes. One row empties the
// partitions a message body needs, the other every partition (the send's mail).
TEST_F(NetTaskTest, ASendWithoutMemoryFailsWithinItsLimitAndLosesNothing) {
  struct ROW {
    const char *what;
    U32 u32Size;
  } rows[] = {{"no block for the body", 4096}, {"no block at all", 1}};
  L_CLOCK_vSetSpeedup(1000);
  L_CLOCK_vHold();
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<void *> blocks;
    while (void *p = H_MEMORY_pvMallocNoWait(row.u32Size)) blocks.push_back(p);
    ASSERT_FALSE(blocks.empty());
    std::atomic<bool> started{false}, done{false};
    std::atomic<int> result{-1};
    std::atomic<U64> u64WaitedMs{0};
    std::thread sender([&] {
      GMSG_STATUS body{5, 6, 7};
      const U64 u64From = L_CLOCK_qwGetTimeInMillis();
      started = true;
      result = U_GMSG_bSendMsgNoReply(kA, &a, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 1);
      u64WaitedMs = L_CLOCK_qwGetTimeInMillis() - u64From;
      done = true;
    });
    while (!started) std::this_thread::yield();
    // 20 s of unit time at most, a step at a time, each one run to its end.
    for (int i = 0; i < 20 && !done; ++i) {
      const U64 u64To = L_CLOCK_qwGetTimeInMillis() + 1000;
      L_CLOCK_vStep(1000 * 1000000ull);
      for (int j = 0; j < 1000 && !done && (L_CLOCK_qwGetTimeInMillis() < u64To || !L_CLOCK_bHeld()); ++j) usleep(1000);
    }
    if (!done) {
      // Let the sender out so that the test can end.
      for (void *p : blocks) H_MEMORY_vFree(p);
      blocks.clear();
    }
    sender.join();
    EXPECT_EQ(result, FALSE) << "the send did not end at its limit";
    EXPECT_GE(u64WaitedMs.load(), GMSG_MEMORY_MS);
    const size_t taken = blocks.size();
    for (void *p : blocks) H_MEMORY_vFree(p);
    // Every block the failed send took went back.
    blocks.clear();
    while (void *p = H_MEMORY_pvMallocNoWait(row.u32Size)) blocks.push_back(p);
    EXPECT_EQ(blocks.size(), taken);
    for (void *p : blocks) H_MEMORY_vFree(p);
  }
  L_CLOCK_vRun();
  L_CLOCK_vSetSpeedup(1);
  GMSG_STATUS body{5, 6, 7};
  ASSERT_TRUE(U_GMSG_bSendMsgNoReply(kA, &a, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 1));
  HandleNext(kA);
  EXPECT_EQ(s_seen.id, GMSG_ID_TEST);
  EXPECT_EQ(s_seen.count, 1);
}

// A mailbox's own task and the menu task acting for it send through it at
// the same time: every send is answered and reaches the peer, and neither
// sender waits for ever (they share the mailbox's one semaphore).
TEST_F(NetTaskTest, TwoTasksSendingThroughOneMailboxAtOnceAreEachAnswered) {
  constexpr int kEach = 150;
  struct RUN {
    std::atomic<int> sent{0}, failed{0}, done{0};
  };
  // Left to the senders if one never returns, so that the test can end.
  auto run = std::make_shared<RUN>();
  auto send = [run, to = b](int who) mutable {
    for (int i = 0; i < kEach; ++i) {
      GMSG_STATUS body{static_cast<U32>(who), static_cast<U32>(i), 0};
      if (U_GMSG_bSendMsgNoReply(kA, &to, GMSG_ID_TEST, &DT_GMSG_STATUS, &body, 1))
        ++run->sent;
      else
        ++run->failed;
    }
    ++run->done;
  };
  std::thread first(send, 0), second(send, 1);
  int received = 0;
  // Bounded: some 30 s of real time, which only a failure takes.
  for (int i = 0; i < 30000 && (run->done < 2 || received < run->sent); ++i) {
    while (GENERIC_MESSAGE *g = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(kB))) {
      if (g->Cmd == CMD_ID_GMSG_RECEIVE) {
        ++received;
        U_GMSG_bSkipReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(g));
      }
      H_MEMORY_vDumpMail(g);
    }
    poll(nullptr, 0, 1);
  }
  if (run->done < 2) {
    first.detach();
    second.detach();
    FAIL() << "a sender still waits after " << run->sent << " sends";
  }
  first.join();
  second.join();
  EXPECT_EQ(run->failed, 0);
  EXPECT_EQ(run->sent, 2 * kEach);
  EXPECT_EQ(received, 2 * kEach);
}

// A UDP mailbox: raw bytes go as one datagram and come back as a message of
// the raw-datagram id; an empty datagram is read off and the socket stays.
TEST_F(NetTaskTest, DatagramsOfAUdpMailboxAndAnEmptyOne) {
  constexpr MBOX kU = M_PING;
  constexpr U16 kPortU = 50688;
  ASSERT_TRUE(U_GMSG_bRegisterMailboxAll(kU, RES_ALARM_TEST, SEMA_GMSG_PING, nullptr, kPortU, TRUE));
  GMSG_ADDRESS to;
  GMSG_vMakeSocketAddress(&to, a.uAddr.Socket.u32Address, kPortU);
  U8 bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (U32 length : {10u, 0u, 3u}) {
    SCOPED_TRACE(length);
    if (length == 0) {
      GSOCKET raw;
      ASSERT_TRUE(GSOCKET_bCreateUdp(&raw, 0, 0, FALSE, 0, FALSE));
      sockaddr_in dst{};
      dst.sin_family = AF_INET;
      dst.sin_addr.s_addr = to.uAddr.Socket.u32Address;
      dst.sin_port = htons(kPortU);
      ASSERT_EQ(sendto(raw.nSocket, bytes, 0, 0, reinterpret_cast<sockaddr *>(&dst), sizeof dst), 0);
      GSOCKET_bClose(&raw);
      continue;
    }
    ASSERT_TRUE(U_GMSG_bSendUdpMsgNoReply(kU, &to, GMSG_ID_TEST, &DT_GMSG_STATUS, bytes, 0, length));
    GENERIC_MESSAGE *g = Next(kU);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Cmd, CMD_ID_GMSG_RECEIVE);
    auto *r = reinterpret_cast<MSG_GMSG_RECEIVE *>(g);
    EXPECT_EQ(r->MsgInfo.pMsgHeader->u32MsgId, GMSG_ID_RADAR_RECEIVE_DATA);
    EXPECT_EQ(r->MsgInfo.pMsgHeader->u32MsgSize, length);
    EXPECT_EQ(std::memcmp(r->MsgInfo.pRawMsg, bytes, length), 0);
    U_GMSG_bHandleReceive(r);
    H_MEMORY_vDumpMail(g);
  }
}

}  // namespace
