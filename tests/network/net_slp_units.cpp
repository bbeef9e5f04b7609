// Three units and the independent Python peer on one bridged network (root),
// each unit with its own velmar-slpd, each unit's service-location client
// driven tick by tick on a test clock: every unit's global directory holds the
// others' attribute lists byte for byte, and the peer's; the peer finds the
// units' services the same; a stopped unit's "client" record leaves the
// directories at the end of the next cycle, and 40 s (of the test clock)
// later commands 126 go to mailboxes 8, 24 and 19.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "net_slp.h"

namespace {

std::string ClientAttrs(int k, const std::string &name) {
  return "(service=client),(instance=base),(address=10.50.0." + std::to_string(k) + "),(port=49152),(unitname=" + name +
         "), (unitmodel=12), (macaddress=02:56:4c:00:00:0" + std::to_string(k) + ")";
}

bool Has(const std::vector<std::string> &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SlpUnits : public testing::Test {
 protected:
  static constexpr int kUnits = 3;
  static constexpr int kSpeedup = 8;
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    prefix = "vslp" + std::to_string(getpid() % 100000) + "u";
    ASSERT_TRUE(NetAddBridged(prefix, kUnits + 1));  // the last one is the Python peer's
    for (int k = 1; k <= kUnits; ++k) {
      agents[k] = NetStartAgent(Ns(k));
      ASSERT_GT(agents[k], 0) << k;
      // The units' own waits (how long a search listens for answers) run on
      // their clocks, kSpeedup times faster; the ticks are the test's.
      units[k] =
          NetSpawn({"env", "VELMAR_SPEEDUP=" + std::to_string(kSpeedup), NetBuildFile("tests/network/net_slp_unit"),
                    "00000" + std::to_string(k), "UNIT" + std::to_string(k)},
                   Ns(k));
      ASSERT_GT(units[k].pid, 0);
    }
  }
  void TearDown() override {
    for (int k = 1; k <= kUnits; ++k) {
      NetEnd(units[k]);
      NetStop(agents[k]);
    }
    NetStop(python);
    if (!prefix.empty()) NetRemoveBridged(prefix, kUnits + 1);
  }
  std::string Ns(int k) const { return prefix + std::to_string(k); }
  // The same command to every running unit, then every answer.
  void All(const std::string &cmd) {
    for (int k = 1; k <= kUnits; ++k) {
      if (units[k].pid > 0) NetSend(units[k], cmd);
    }
    for (int k = 1; k <= kUnits; ++k) {
      if (units[k].pid > 0) {
        const std::vector<std::string> got = NetReadUntil(units[k], "ok");
        ASSERT_FALSE(got.empty());
        ASSERT_EQ(got.back(), "ok");
      }
    }
  }
  std::vector<std::string> Ask(int k, const std::string &cmd) {
    NetSend(units[k], cmd);
    return NetReadUntil(units[k], "end");
  }
  std::string prefix;
  pid_t agents[kUnits + 1] = {};
  NET_CHILD units[kUnits + 1];
  pid_t python = -1;
};

TEST_F(SlpUnits, UnitsFindEachOtherAndNoticeOneThatStops) {
  const std::string peerUrl = "service:client.quorvalen://10.50.0.4:49152/base";
  const std::string peerAttrs =
      "(service=client),(instance=base),(address=10.50.0.4),(port=49152),(unitname=PYTHON), (unitmodel=7), "
      "(macaddress=02:56:4c:00:00:04),";
  python =
      NetStartUntil({"python3", NetSourceFile("tests/network/slp_peer.py"), "serve", "eth0", "60", peerUrl, peerAttrs},
                    Ns(4), "ready");
  ASSERT_GT(python, 0);

  // First tick: the address; the second registers each unit's services with
  // its agent, so the peer's own search (at its own pace) runs from there on,
  // beside the rest of the units' first discovery cycle of ten ticks.
  All("tick 2");
  std::future<std::string> found =
      std::async(std::launch::async, [this] { return NetSlpPeer(Ns(4), "find eth0 service:client.quorvalen"); });
  All("tick 10");
  for (int k = 1; k <= kUnits; ++k) {
    const std::vector<std::string> dir = Ask(k, "dir");
    for (int other = 1; other <= kUnits; ++other) {
      EXPECT_TRUE(Has(dir, "item " + ClientAttrs(other, "UNIT" + std::to_string(other))))
          << "unit " << k << " lacks unit " << other;
    }
    EXPECT_TRUE(Has(dir, "item " + peerAttrs)) << "unit " << k << " lacks the peer";
    EXPECT_EQ(dir.size(), static_cast<size_t>(kUnits + 2)) << k;
  }
  const std::string seen = found.get();
  for (int k = 1; k <= kUnits; ++k) {
    const std::string url = "service:client.quorvalen://10.50.0." + std::to_string(k) + ":49152/base";
    EXPECT_NE(seen.find("attrs " + url + " " + ClientAttrs(k, "UNIT" + std::to_string(k)) + "\n"), std::string::npos)
        << seen;
  }

  // Unit 3 stops, and its agent with it.
  NetEnd(units[3]);
  NetStop(agents[3]);
  agents[3] = -1;
  All("tick 10");  // the cycle that no longer finds it ends with these ticks
  for (int k = 1; k <= 2; ++k) {
    const std::vector<std::string> dir = Ask(k, "dir");
    EXPECT_FALSE(Has(dir, "item " + ClientAttrs(3, "UNIT3"))) << k;
    EXPECT_TRUE(Has(dir, "item " + ClientAttrs(2, "UNIT2"))) << k;
    EXPECT_EQ(Ask(k, "gone"), std::vector<std::string>{"end"}) << k;
  }
  // 40 s after its record was last seen the data tasks are told.
  All("clock 37000");  // last seen at the tick before the cycle ended: 40 s on with the next tick
  All("tick 1");
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(Ask(k, "gone"), std::vector<std::string>{"end"}) << k;
  All("tick 1");
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(Ask(k, "gone"), (std::vector<std::string>{"gone 8 126 10.50.0.3", "gone 24 126 10.50.0.3",
                                                        "gone 19 126 10.50.0.3", "end"}))
        << k;
  }
}

}  // namespace
