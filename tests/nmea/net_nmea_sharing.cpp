// Two units sharing a GPS, each a process of its own in its network
// namespace on one bridged network (root): unit 1 has a u-blox receiver on
// its first serial port and serves, unit 2 registers with it as its network
// source. The client's 'ILAT' follows the server's receiver at priority 4; the
// client's status page asks for the full set and the server's receiver is
// switched to the diagnostic rates, back to the chart rates when the client
// leaves the page; ten seconds without a sentence make the client report its
// server lost (CONNECTION_LOST_TIMEOUT), after which nothing more is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_slp.h"

namespace {

class GpsSharing : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    prefix = "vnm" + std::to_string(getpid() % 100000) + "u";
    ASSERT_TRUE(NetAddBridged(prefix, 2));
    for (int k = 1; k <= 2; ++k) {
      units[k] = NetSpawn({NetBuildFile("tests/nmea/net_nmea_unit")}, prefix + std::to_string(k));
      ASSERT_GT(units[k].pid, 0);
      const std::vector<std::string> first = NetReadUntil(units[k], "ready");
      ASSERT_FALSE(first.empty());
      ASSERT_EQ(first.back(), "ready") << k;
    }
  }
  void TearDown() override {
    for (int k = 1; k <= 2; ++k) NetEnd(units[k]);
    if (!prefix.empty()) NetRemoveBridged(prefix, 2);
  }
  // A command that answers "ok".
  void Do(int k, const std::string &cmd) {
    NetSend(units[k], cmd);
    const std::vector<std::string> got = NetReadUntil(units[k], "ok");
    ASSERT_FALSE(got.empty()) << cmd;
    ASSERT_EQ(got.back(), "ok") << cmd;
  }
  // A command that answers one line.
  std::string Ask(int k, const std::string &cmd) {
    NetSend(units[k], cmd);
    char buf[256];
    if (std::fgets(buf, sizeof buf, units[k].out) == nullptr) return "";
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    return l;
  }
  std::vector<std::string> Reports(int k) {
    NetSend(units[k], "reports");
    std::vector<std::string> got = NetReadUntil(units[k], "end");
    if (!got.empty()) got.pop_back();
    return got;
  }
  // Polls (bounded) until the unit's answer to cmd is want, both units served.
  bool Until(int k, const std::string &cmd, const std::string &want) {
    for (int i = 0; i < 100; ++i) {
      Do(1, "pump 20");
      Do(2, "pump 20");
      if (Ask(k, cmd) == want) return true;
    }
    return false;
  }
  std::string prefix;
  NET_CHILD units[3];
};

}  // namespace

TEST_F(GpsSharing, TheClientFollowsTheServersReceiverAndNoticesItsSilence) {
  Do(1, "gps");
  Do(2, "register 10.50.0.1");
  ASSERT_TRUE(Until(1, "clients", "clients 1"));
  EXPECT_EQ(Reports(2), std::vector<std::string>{"report connect"});
  // The server's sentences reach the client's network GPS port.
  Do(1, "feed 48.1173");
  ASSERT_TRUE(Until(2, "lat", "lat 6094667 4"));
  Do(1, "feed 47.5");
  EXPECT_TRUE(Until(2, "lat", "lat 5992655 4"));
  // The status page on the client: the server's receiver sends the full set.
  EXPECT_EQ(Ask(1, "gsv"), "gsv 0");  // the brief set the client asked for on registering
  Do(2, "view 153");
  EXPECT_TRUE(Until(1, "gsv", "gsv 8"));
  Do(2, "view 1");
  EXPECT_TRUE(Until(1, "gsv", "gsv 0"));
  // Ten seconds of silence on the client's clock.
  Do(2, "clock 9000");
  Do(2, "check");
  Do(2, "pump 50");
  EXPECT_TRUE(Reports(2).empty());
  Do(2, "clock 1500");
  Do(2, "check");
  Do(2, "pump 50");
  EXPECT_EQ(Reports(2), std::vector<std::string>{"report lost 3"});
  // The server's later sentences are not taken.
  Do(1, "feed 46.0");
  Do(1, "pump 200");
  Do(2, "pump 200");
  EXPECT_EQ(Ask(2, "lat"), "lat 5992655 4");
}
