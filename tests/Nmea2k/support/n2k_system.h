// The whole unit in a network of its own ("eth0" a veth inside it), started
// held in the normal state, fed by the gateway simulator (velmar-n2kgateway)
// run in that network, with the unit's clock stepped by the test.
#pragma once

#include <linux/input.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "nvr_files.h"
#include "system_unit.h"

namespace n2ksystem {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;

// The data page's navy grid: the line between its first two columns.
constexpr uint16_t kGridNavy = 0x198A;
inline bool IsDataPage(const systemtest::Screen &s) { return !s.empty() && s.Count(kGridNavy, 266, 0, 267, 479) > 700; }

class N2kUnitTest : public systemtest::SystemUnitTest {
 protected:
  explicit N2kUnitTest(const char *rootName) : SystemUnitTest(VELMAR_EXE, rootName, "n2k-shots", 100) {
    clockControl_ = true;
  }

  // A command run inside the unit's network.
  int InUnitsNetwork(const std::string &command) const {
    return std::system(("nsenter --net=/proc/" + std::to_string(pid_) + "/ns/net " + command).c_str());
  }
  // One round of the gateway's datagrams with this depth and the extra options.
  bool SendRound(float depth, const std::string &extra = "") const {
    return InUnitsNetwork(std::string(N2K_GATEWAY_EXE) + " --host 10.20.0.1 --rounds 1 --depth " +
                          std::to_string(depth) + extra + " >/dev/null") == 0;
  }
  // The unit's clock held: stepped 100 ms at a time until the log holds text.
  bool StepUntilLog(const std::string &text, int unitMs) {
    for (int t = 0; t < unitMs && Log().find(text) == std::string::npos; t += 100)
      if (!StepClock(100)) return false;
    return Log().find(text) != std::string::npos;
  }
  // Started in the normal state with "eth0" in the unit's network, made while
  // the splash shows; beforeRun (when given) runs then too, before the unit
  // leaves the splash, as a gateway already on the network at power-on would.
  void StartInNetwork(std::map<uint32_t, uint32_t> settings, const std::function<void()> &beforeRun = {}) {
    using nvrfile::slotOf;
    settings.insert({{nvrfile::kNver, kLayout}, {slotOf("SLNG"), 0}, {slotOf("SMDL"), kDefaultModel}, {slotOf("SQCD"), 1}});
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), settings));
    Start({"nodisclaimer"});
    // The clock is held from the start and stepped, so that what the unit does
    // between the gateway's rounds does not follow the machine's pace.
    ASSERT_TRUE(HoldClock()) << Log();
    bool bSplash = false;
    for (int t = 0; t < 60000 && !bSplash; t += 100) {
      ASSERT_TRUE(StepClock(100)) << Log();
      bSplash = systemtest::IsSplash(Shot());
    }
    ASSERT_TRUE(bSplash) << Log();
    ASSERT_EQ(InUnitsNetwork("sh -c 'ip link add eth0 type veth peer name eth0p && ip addr add 10.20.0.1/24 dev eth0 "
                             "&& ip link set eth0p up && ip link set eth0 up'"),
              0);
    if (beforeRun) beforeRun();
    Press(KEY_ESC);
    ASSERT_TRUE(StepUntilLog("STARTUP: run system sent to", 20000)) << Log();
  }
};

}  // namespace n2ksystem
