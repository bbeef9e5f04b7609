// NMEA 2000 gateway datagrams over a network (root): this unit in a network
// namespace of its own, a gateway written in Python in a second one sending
// to the subnet's broadcast address on port 60000. The receiver takes the
// right datagrams (a speed, the heartbeat, the chosen GPS's latitude, whose
// CRC the peer computes its own way) and drops the spoilt ones.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "gateway_fakes.h"
#include "net_namespace.h"
#include "net_slp.h"
#include "network/t_ethbcast.h"

using gatewayfakes::Take;

namespace {

class GatewayNet : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for network namespaces";
    peer_ = "vgate" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer_));
    H_DATABASE_vInit();
    T_ETHBCAST_vResetState();
    gateway_ = NetSpawn({"python3", NetSourceFile("tests/network/gateway_peer.py"), "10.20.0.255"}, peer_);
    ASSERT_EQ(NetReadUntil(gateway_, "ready"), std::vector<std::string>{"ready"});
  }
  void TearDown() override {
    NetEnd(gateway_);
    T_ETHBCAST_vResetState();
    if (!peer_.empty()) NetRemovePeerNamespace(peer_);
  }
  // Receives until `count` datagrams came (at most 5 s).
  int Receive(int count) {
    int got = 0;
    for (int i = 0; i < 50 && got < count; ++i) {
      if (T_ETHBCAST_s32ReceiveOnce(100) > 0) ++got;
    }
    return got;
  }
  std::string peer_;
  NET_CHILD gateway_;
};

TEST_F(GatewayNet, RightDatagramsAreTakenAndSpoiltOnesDropped) {
  ASSERT_TRUE(T_ETHBCAST_bOpenReceiver());
  T_ETHBCAST_vAddGPSinfo("GW\nGPS 19\n0000000700", 700, 2);
  T_ETHBCAST_vSwtichGPS();
  Take();
  for (const char *spoilt : {"crc", "length", "format", "short", "end", "id"}) {
    NetSend(gateway_, std::string("send 1 28 9.5 GW\\nSpeed\\n0000000042 ") + spoilt);
  }
  NetSend(gateway_, "send 1 28 12.5 GW\\nSpeed\\n0000000042");
  NetSend(gateway_, "send 333 30 0xAA55A55A GW\\nGateway\\n0000000001");
  NetSend(gateway_, "send 129 19 26.5 GW\\nGPS_19\\n0000000700");
  EXPECT_EQ(Receive(9), 9) << "every datagram arrived, spoilt or not";
  const auto calls = Take();
  const std::vector<std::string> want = {
      "save 1 0000000042 19",      "value 7/1 1 28 41480000", "fresh", "heartbeat", "save 129 0000000700 20",
      "value 7/1 129 19 41D40000", "adapt 129 19 41D40000",   "fresh"};
  EXPECT_EQ(calls, want);
}

// A receiver without its port would never see a datagram: while another
// socket holds the port the opening fails (the task tries again later), and
// once the port is free it opens.
TEST_F(GatewayNet, TheReceiverOpensOnlyWithItsPort) {
  const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(ETHBCAST_PORT);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
  EXPECT_FALSE(T_ETHBCAST_bOpenReceiver());
  EXPECT_FALSE(T_ETHBCAST_bOpenReceiver());
  EXPECT_EQ(T_ETHBCAST_s32ReceiveOnce(0), -1) << "no receiver socket is left open";
  close(holder);
  ASSERT_TRUE(T_ETHBCAST_bOpenReceiver());
  NetSend(gateway_, "send 1 28 12.5 GW\\nSpeed\\n0000000042");
  EXPECT_EQ(Receive(1), 1);
}

}  // namespace
