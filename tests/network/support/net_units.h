// Units of a network test, each a process of its own in its network
// namespace on one bridged network (root): unit k (1, 2, ...) has "eth0" with
// 10.50.0.k and is driven by lines on its standard input. Every unit program
// answers "ready" once it has started, "ok" to a command that changes
// something, one line to a question, and serves its mailboxes on "pump MS".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_slp.h"

class NetUnitsTest : public testing::Test {
 protected:
  static constexpr int kMaxUnits = 3;
  // Starts `count` copies of the build's program `binary` (a path inside the
  // build directory); `tag` names the namespaces.
  void StartUnits(const std::string &tag, const std::string &binary, int count) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    ASSERT_LE(count, kMaxUnits);
    prefix = tag + std::to_string(getpid() % 100000) + "u";
    ASSERT_TRUE(NetAddBridged(prefix, count));
    units_ = count;
    for (int k = 1; k <= count; ++k) {
      units[k] = NetSpawn({NetBuildFile(binary)}, prefix + std::to_string(k));
      ASSERT_GT(units[k].pid, 0);
      const std::vector<std::string> first = NetReadUntil(units[k], "ready");
      ASSERT_FALSE(first.empty());
      ASSERT_EQ(first.back(), "ready") << k;
    }
  }
  void TearDown() override {
    for (int k = 1; k <= kMaxUnits; ++k) NetEnd(units[k]);
    if (!prefix.empty()) NetRemoveBridged(prefix, units_);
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
  // The lines a unit answers to "reports", without the closing "end".
  std::vector<std::string> Reports(int k) {
    NetSend(units[k], "reports");
    std::vector<std::string> got = NetReadUntil(units[k], "end");
    if (!got.empty()) got.pop_back();
    return got;
  }
  // Every running unit serves its mailboxes for 20 ms.
  void PumpAll() {
    for (int u = 1; u <= units_; ++u) {
      if (units[u].pid > 0) Do(u, "pump 20");
    }
  }
  // Polls (bounded) until the unit's answer to cmd is want, every running unit served.
  bool Until(int k, const std::string &cmd, const std::string &want) {
    for (int i = 0; i < 100; ++i) {
      PumpAll();
      if (Ask(k, cmd) == want) return true;
    }
    return false;
  }
  std::string prefix;
  NET_CHILD units[kMaxUnits + 1];

 private:
  int units_ = 0;
};
