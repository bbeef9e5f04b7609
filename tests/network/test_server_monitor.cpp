// The server monitor on a test clock: the handles it hands out, setters on
// handles it did not, the strict time-out, one message per time-out and the
// wrap of the millisecond tick.
#include <gtest/gtest.h>

#include "LSVC/l_mbox.h"
#include "net_clock.h"
#include "network/u_gmsg.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"

namespace {

U32 g_now = 0;
U32 Now() { return g_now; }

constexpr MBOX kMailbox = 19;

// The time-out messages waiting in the mailbox, each released.
std::vector<U32> Timeouts() {
  std::vector<U32> ports;
  while (RTXCMSG *m = L_MBOX_Receive(kMailbox)) {
    auto *d = reinterpret_cast<MSG_GMSG_DISCONNECT *>(m);
    EXPECT_EQ(d->header.Cmd, CMD_ID_SERVER_MONITOR_TIMEOUT);
    EXPECT_EQ(d->Mailbox, kMailbox);
    ports.push_back(d->Address.uAddr.Socket.u32Port);
    H_MEMORY_vDumpMail(m);
  }
  return ports;
}

TEST(ServerMonitor, HandlesZeroToEighteenAndNoMore) {
  NET_vSetClock(Now);
  for (S32 i = 0; i <= 18; ++i) EXPECT_EQ(U_SERVER_MONITOR_u32Allocate(), i);
  EXPECT_EQ(U_SERVER_MONITOR_u32Allocate(), -1);
  EXPECT_EQ(U_SERVER_MONITOR_u32Allocate(), -1);
  SERVER_MONITOR_TYPE e;
  ASSERT_TRUE(U_SERVER_MONITOR_bGetEntry(0, &e));
  EXPECT_FALSE(e.bActive);
  EXPECT_EQ(e.u32TimeoutTimeInterval, 60000u);
  EXPECT_EQ(e.mboxId, 0);
  EXPECT_EQ(e.pUserName, nullptr);
  // Setters on a handle that was never handed out change nothing.
  for (S32 h : {-1, 19, 20}) {
    U_SERVER_MONITOR_vSetActive(h, TRUE);
    U_SERVER_MONITOR_vSetMailbox(h, kMailbox);
    EXPECT_FALSE(U_SERVER_MONITOR_bGetEntry(h, &e));
  }
  NET_vSetClock(nullptr);
}

TEST(ServerMonitor, TimeOutsAreStrictSentOnceAndSurviveTheWrap) {
  NET_vSetClock(Now);
  struct CASE {
    const char *what;
    U32 timeout, touched, notYet, fires;
  } cases[] = {
      {"10 s touched at 1 s", 10000, 1000, 11000, 11001},
      {"60 s default", 60000, 5000, 65000, 65001},
      {"across the wrap", 10000, 0xFFFFF000u, 0xFFFFF000u + 10000, 0xFFFFF000u + 10001},
  };
  for (const CASE &c : cases) {
    g_now = c.touched - 5000;
    const S32 h = U_SERVER_MONITOR_u32Allocate();
    ASSERT_GE(h, 0) << c.what;
    GMSG_ADDRESS server;
    GMSG_vMakeSocketAddress(&server, 0x0100000A, 50560 + static_cast<U32>(h));
    U_SERVER_MONITOR_vSetServerAddress(h, &server);
    U_SERVER_MONITOR_vSetMailbox(h, kMailbox);
    U_SERVER_MONITOR_vSetUserName(h, "T_NMEA");
    if (c.timeout != 60000) U_SERVER_MONITOR_vSetTimeoutInterval(h, c.timeout);
    // Switching on starts the period even without a message.
    U_SERVER_MONITOR_vSetActive(h, TRUE);
    g_now = c.touched;
    U_SERVER_MONITOR_vReceivedMessage(h);
    g_now = c.notYet;
    U_SERVER_MONITOR_vCheckForTimeouts();
    EXPECT_TRUE(Timeouts().empty()) << c.what;
    g_now = c.fires;
    U_SERVER_MONITOR_vCheckForTimeouts();
    EXPECT_EQ(Timeouts(), std::vector<U32>{50560 + static_cast<U32>(h)}) << c.what;
    SERVER_MONITOR_TYPE e;
    ASSERT_TRUE(U_SERVER_MONITOR_bGetEntry(h, &e));
    EXPECT_FALSE(e.bActive) << c.what;
    // Off until its owner switches it on again.
    g_now += 100000;
    U_SERVER_MONITOR_vCheckForTimeouts();
    EXPECT_TRUE(Timeouts().empty()) << c.what;
  }
  NET_vSetClock(nullptr);
}

}  // namespace
