// Alarm peers over the real message layer inside private network namespaces:
// an acknowledged alarm's clear reaches the peer unit (the independent Python
// peer) on port 50752, and the peer's clear removes an alarm here.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"
#include "alarm/u_alarm.h"
#include "alarm_fakes.h"
#include "keyboard/u_keyboard.h"
#include "mbox_id.h"
#include "net_namespace.h"
#include "network/u_gmsg.h"
#include "sema_id.h"
#include "net_tasks.h"

namespace {

std::string Line(FILE *f) {
  char buf[256];
  return f != nullptr && fgets(buf, sizeof buf, f) != nullptr ? std::string(buf) : std::string();
}

class AlarmNetPeers : public AlarmFixture {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
    peer = "velmar-alarm-" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer));
    AlarmFixture::SetUp();
    ASSERT_TRUE(NetStartMessageTasks());
    T_ALARM_SetupNetworkInterface();
    ASSERT_TRUE(U_GMSG_bGetMailboxAddress(nullptr, M_ALARM));
  }
  void TearDown() override {
    if (!peer.empty()) NetRemovePeerNamespace(peer);
  }
  std::string peer;
};

TEST_F(AlarmNetPeers, PeersExchangeClearsOnTheAlarmPort) {
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  std::string cmd = "ip netns exec " + peer + " python3 " + (src != nullptr ? src : ".") +
                    "/tests/network/gmsg_peer.py alarm-peer 10.20.0.2 10.20.0.1 50752 " +
                    std::to_string(NAV_DRIFT_ALARM);
  FILE *python = popen(cmd.c_str(), "r");
  ASSERT_NE(python, nullptr);
  ASSERT_EQ(Line(python), "listening\n");

  GMSG_ADDRESS other;
  U32 ip = 0;
  inet_pton(AF_INET, "10.20.0.2", &ip);
  GMSG_vMakeSocketAddress(&other, ip, 1);  // the alarm task puts its own port in
  ASSERT_TRUE(U_ALARM_bAddPeer(&other));
  T_ALARM_vServeMailbox();
  Send(NewAlarm(NAV_DRIFT_ALARM, "drift"));
  Send(NewAlarm(DEPTH_ALARM, "depth"));
  Key(KEY_BIT_EXIT);  // acknowledges the depth alarm: its clear goes to the peer
  EXPECT_EQ(Line(python), "received activate=0 priority=" + std::to_string(DEPTH_ALARM) + "\n");
  EXPECT_EQ(Line(python), "sent\n");
  pclose(python);

  // The peer's clear of the drift alarm arrives as a received message.
  EXPECT_TRUE(TEST_bWaitUntil([] {
    T_ALARM_vServeMailbox();
    return T_ALARM_u32ActiveAlarms() == 0;
  }));
}

}  // namespace
