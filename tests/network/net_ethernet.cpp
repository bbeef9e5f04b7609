// The Ethernet task's address functions on a real interface, in a private
// network namespace (root): the address test follows the link, the groups of
// the unit's streams come from its address, and without an address there is
// no group.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "database/h_database.h"
#include "net_namespace.h"
#include "network/t_ethernet.h"

namespace {

std::string Group(NET_SOURCE_TYPE t) {
  U32 g = 0xDEADBEEF;
  T_ETHERNET_vGetMulticastIpAddress(t, &g);
  in_addr a{};
  a.s_addr = g;
  return inet_ntoa(a);
}

BOOLEAN Ierd() {
  U32 v = 7;
  H_DATABASE_bFetchU32(FCID("IERD"), &v, nullptr, nullptr);
  return v != 0 ? TRUE : FALSE;
}

class EthernetNet : public testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
    H_DATABASE_vInit();
    T_ETHERNET_vResetState();
  }
};

TEST_F(EthernetNet, StreamGroupsFollowTheUnitsAddress) {
  // No interface yet: no address, no group.
  char text[16] = "x";
  EXPECT_FALSE(T_ETHERNET_vGetIPAddress(text));
  EXPECT_EQ(Group(SONAR_SOURCE_2D), "0.0.0.0");
  EXPECT_FALSE(T_ETHERNET_bIsAddressReady());
  ASSERT_TRUE(NetAddEth0("192.168.5.77/24"));
  ASSERT_TRUE(T_ETHERNET_vGetIPAddress(text));
  EXPECT_STREQ(text, "192.168.5.77");
  struct CASE {
    NET_SOURCE_TYPE type;
    const char *group;
  } cases[] = {
      {SONAR_SOURCE_2D, "239.0.5.77"},  {SONAR_SOURCE_PV, "239.2.5.77"}, {SONAR_SOURCE_FV, "239.2.5.77"},
      {SONAR_SOURCE_360, "239.4.5.77"}, {RADAR_SOURCE, "239.1.5.77"},    {TEMP_SOURCE, "239.9.5.77"},
      {GPS_SOURCE, "239.9.5.77"},       {INVALID_SOURCE, "239.9.5.77"},
  };
  for (const CASE &c : cases) EXPECT_EQ(Group(c.type), c.group) << c.type;
  // Only the link-local alias has an address.
  ASSERT_EQ(std::system("ip addr flush dev eth0 && ip addr add 169.254.7.8/16 dev eth0 label eth0:avahi"), 0);
  ASSERT_TRUE(T_ETHERNET_vGetIPAddress(text));
  EXPECT_STREQ(text, "169.254.7.8");
  EXPECT_EQ(Group(SONAR_SOURCE_360), "239.4.7.8");
}

TEST_F(EthernetNet, TheAddressTestFollowsTheLink) {
  ASSERT_TRUE(NetAddEth0("10.30.0.1/24"));
  ASSERT_TRUE(NetWaitRunning());
  EXPECT_TRUE(T_ETHERNET_bIsAddressReady());
  EXPECT_TRUE(Ierd());
  EXPECT_FALSE(T_ETHERNET_bIsSystemInStandaloneMode());
  ASSERT_EQ(std::system("ip link set eth0 down"), 0);
  EXPECT_FALSE(T_ETHERNET_bIsAddressReady());
  EXPECT_FALSE(Ierd());
  ASSERT_EQ(std::system("ip link set eth0 up"), 0);
  ASSERT_TRUE(NetWaitRunning());
  EXPECT_TRUE(T_ETHERNET_bIsAddressReady());
  EXPECT_TRUE(Ierd());
  // Up but not running: its other end is down.
  ASSERT_EQ(std::system("ip link set eth0p down"), 0);
  ASSERT_TRUE(NetWaitNotRunning());
  EXPECT_FALSE(T_ETHERNET_bIsAddressReady());
  EXPECT_FALSE(Ierd());
  // Network mode stays once reached.
  EXPECT_TRUE(T_ETHERNET_bIsSystemInNetworkMode());
  T_ETHERNET_vCheckSystemDataMode();
  EXPECT_TRUE(T_ETHERNET_bIsSystemInStandaloneMode());
}

}  // namespace
