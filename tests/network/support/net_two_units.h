// Two whole units on one network (root): each in a network namespace of its
// own joined by a bridge (10.50.0.1 and 10.50.0.2), with its service-location
// agent beside it. The fixture's own unit (its board root, screen and keys) is
// one of them; the other runs on a second board root.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net_slp.h"
#include "system_unit.h"
#include "build_paths.h"

namespace twounits {

// The 2-D picture of unit A's scene in the two-unit tests (a flat bottom at
// 20 m in the 0-80 ft range): its water between 9 and 11.5 m (rows 179 to 229
// from the top, clear of the 20- and 40-ft lines) and the bottom, which starts
// at row 393 from the top (y 86), probed in the newest columns, left of the
// window's right edge.
constexpr int kNewX0 = 640, kNewX1 = 690;

inline bool ShowsTheBottom(const systemtest::Screen &s) {
  if (s.empty()) return false;
  const uint16_t water = s.At(kNewX0, 275);
  if (s.Count(water, kNewX0, 250, kNewX1, 300) != (kNewX1 - kNewX0 + 1) * 51) return false;
  // The bottom echo fills the rows just below its start in every newest column.
  return s.Count(water, kNewX0, 70, kNewX1, 84) == 0 && s.At(780, 470) == 0xFFE0 && s.At(780, 20) == 0x0000;
}

}  // namespace twounits

class NetTwoUnitsTest : public systemtest::SystemUnitTest {
 protected:
  // rootName, shotsDir: the fixture's unit's; otherName: part of the other
  // board root's name under /tmp; prefix: of the namespaces' names.
  NetTwoUnitsTest(const char *rootName, const char *shotsDir, const char *otherName, const char *prefix)
      : SystemUnitTest(build_paths::VelmarExe(), rootName, shotsDir, 100), otherName_(otherName), prefixStem_(prefix) {}

  void SetUp() override {
    SystemUnitTest::SetUp();
    if (HasFatalFailure()) return;
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    std::string pattern = "/tmp/velmar-" + otherName_ + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    otherRoot_ = pattern;
    const char *source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_EQ(std::system((std::string(source) + "/scripts/board " + otherRoot_ + " > /dev/null").c_str()), 0);
    prefix_ = prefixStem_ + std::to_string(getpid() % 100000) + "u";
    bridged_ = true;
    ASSERT_TRUE(NetAddBridged(prefix_, 2));
    for (int k = 0; k < 2; ++k) {
      agents_[k] = NetStartAgent(prefix_ + std::to_string(k + 1));
      ASSERT_GT(agents_[k], 0) << "the service-location agent of unit " << k + 1 << " did not start";
    }
  }

  void TearDown() override {
    if (otherPid_ > 0) {
      kill(otherPid_, SIGKILL);
      waitpid(otherPid_, nullptr, 0);
    }
    SystemUnitTest::TearDown();  // the fixture's unit
    for (pid_t &agent : agents_) {
      NetStop(agent);
      agent = -1;
    }
    if (bridged_) NetRemoveBridged(prefix_, 2);
    if (!otherRoot_.empty() && !HasFailure()) std::system(("rm -rf " + otherRoot_).c_str());
  }

  // The unit on board root `root`, in the network namespace of unit k, its
  // log and errors in files of the root.
  pid_t SpawnIn(int k, const std::string &root, const std::vector<std::string> &args) {
    const std::string netns = "/var/run/netns/" + prefix_ + std::to_string(k);
    const std::string exe = build_paths::VelmarExe();
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("VELMAR_ROOT", root.c_str(), 1);
      setenv("VELMAR_CWD", (root + "/usr/velmar").c_str(), 1);
      setenv("VELMAR_FB_VSYNC", "0", 1);
      if (!freopen((root + "/log.txt").c_str(), "w", stdout) || !freopen((root + "/err.txt").c_str(), "w", stderr))
        _exit(98);
      const int fd = open(netns.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) _exit(96);
      std::vector<char *> argv{const_cast<char *>(exe.c_str())};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(97);
    }
    return pid;
  }

  std::string OtherLog() const { return systemtest::ReadFile(otherRoot_ + "/log.txt"); }

  std::string otherRoot_;
  pid_t otherPid_ = -1;

 private:
  std::string otherName_, prefixStem_, prefix_;
  bool bridged_ = false;
  pid_t agents_[2] = {-1, -1};
};
