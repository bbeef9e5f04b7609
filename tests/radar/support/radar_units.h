// Whole units on the radar's network (root): a bridge joins the scanner
// simulator's namespace (10.50.0.3, UDP 10001) and the units' namespaces:
// unit A (10.50.0.1, the master with the alias "eth0:serv" 10.50.0.9) and
// unit B (10.50.0.2, a client), each with its service-location agent.
// Each unit is started by the harness in a network namespace of its own
// with its clock held; the test then names that namespace and moves its
// "eth0" in from the bridge's side, so that the harness's clock, keys and
// screenshots serve these units as any other.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net_slp.h"
#include "nvr_files.h"
#include "scanner_peer.h"
#include "system_unit.h"
#include "build_paths.h"

namespace radarunits {

// One unit, its clock held from the start and stepped by the test, each
// step taken eight times as fast as real time. (The units' searches for
// services wait in real time, some 5 s of the test's time whatever the
// speed; the rest of the test follows the units' time.)
class RadarUnit : public systemtest::SystemUnitTest {
 public:
  explicit RadarUnit(const char *name) : SystemUnitTest(build_paths::VelmarExe(), name, "radar-shots", 100) {
    clockControl_ = true;
    speedup_ = 8;
  }
  void TestBody() override {}
  using SystemUnitTest::DataDir;
  using SystemUnitTest::Keep;
  using SystemUnitTest::Log;
  using SystemUnitTest::Press;
  using SystemUnitTest::SetUp;
  using SystemUnitTest::Shot;
  using SystemUnitTest::StepClock;
  using SystemUnitTest::TearDown;
  using SystemUnitTest::WaitExit;

  // Its settings written (none: the board's own), the unit started with its
  // clock held; FALSE when it did not take the hold.
  bool Boot(const std::map<uint32_t, uint32_t> &slots) {
    if (!slots.empty() && !nvrfile::writeFiles(DataDir(), slots)) return false;
    Start({"nodisclaimer"});
    return pid_ > 0 && HoldClock();
  }
  pid_t Pid() const { return pid_; }
  bool Logged(const std::string &text) const { return Log().find(text) != std::string::npos; }
  // The clock stepped 100 ms at a time until the screen matches or unitMs of
  // the unit's time have passed; the last screenshot.
  systemtest::Screen StepUntil(const std::function<bool(const systemtest::Screen &)> &pred, int unitMs) {
    systemtest::Screen s = Shot();
    for (int t = 0; t < unitMs && !pred(s); t += 100) {
      if (!StepClock(100)) break;
      s = Shot();
    }
    return s;
  }
  // Ended by SIGTERM through its exit path, its clock running (the shut-down
  // waits on it); its exit status.
  int Stop() {
    EXPECT_TRUE(RunClock()) << Log();
    kill(pid_, SIGTERM);
    return WaitExit();
  }
};

// The bridge, the scanner's namespace with its socket, and the units'
// namespaces as they are joined; all removed by Remove.
class RadarNetwork {
 public:
  // FALSE when the namespaces could not be made (not root).
  bool Make() {
    if (geteuid() != 0) return false;
    prefix_ = "vrd" + std::to_string(getpid() % 100000) + "n";
    made_ = true;
    // Legs 1 and 2 hold the units' interfaces until they are moved; leg 3
    // is the scanner's.
    if (!NetAddBridged(prefix_, 3)) return false;
    scanner_ = scannerpeer::Open(prefix_ + "3");
    return scanner_ >= 0;
  }

  // Unit k (1: A, the master; 2: B) given its interface and its agent.
  bool Join(int k, pid_t pid) {
    const std::string name = prefix_ + "u" + std::to_string(k), leg = prefix_ + std::to_string(k);
    joined_.push_back(name);
    std::string s = "ip netns attach " + name + " " + std::to_string(pid) + " && ip -n " + leg +
                    " link set eth0 netns " + name + " && ip -n " + name + " addr add 10.50.0." + std::to_string(k) +
                    "/24 dev eth0";
    if (k == 1) s += " && ip -n " + name + " addr add 10.50.0.9/24 dev eth0 label eth0:serv";
    s += " && ip -n " + name + " link set eth0 up && ip -n " + name + " link set lo up && ip -n " + name +
         " route add default dev eth0";
    if (std::system(s.c_str()) != 0) return false;
    const pid_t agent = NetStartAgent(name);
    if (agent > 0) agents_.push_back(agent);
    return agent > 0;
  }

  void Remove() {
    for (pid_t a : agents_) NetStop(a);
    agents_.clear();
    if (scanner_ >= 0) close(scanner_);
    scanner_ = -1;
    for (const std::string &n : joined_) std::system(("ip netns del " + n + " 2>/dev/null").c_str());
    joined_.clear();
    if (made_) NetRemoveBridged(prefix_, 3);
    made_ = false;
  }

  // The scanner's answer to the master.
  bool Answer(const std::vector<unsigned char> &d) { return scannerpeer::Answer(scanner_, d, "10.50.0.1"); }
  // What reached the scanner since the last call (waits at most about ms; 0:
  // only what has come).
  std::vector<std::string> Receive(int ms) { return scannerpeer::Receive(scanner_, ms, SIZE_MAX, &senders_); }
  // The addresses of everything that reached the scanner.
  const std::set<std::string> &Senders() const { return senders_; }

 private:
  std::string prefix_;
  bool made_ = false;
  int scanner_ = -1;
  std::vector<std::string> joined_;
  std::vector<pid_t> agents_;
  std::set<std::string> senders_;
};

}  // namespace radarunits
