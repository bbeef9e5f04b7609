// Two whole units on one network, each in a network namespace of its own
// (root) with its service-location agent beside it, both sharing their
// waypoints ('SEND' on, as at first start): unit A (10.50.0.1) and unit B
// (10.50.0.2) find each other's navigation service and each follows the other,
// B keeping A's waypoints in its data space 1. A, in the simulator, marks a
// waypoint: the slice of that one slot is applied to B's space within a
// second.
#include <fcntl.h>
#include <linux/input.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net_slp.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;

// Unit A is the fixture's own unit (its board root, screen and keys); unit B
// runs on a second board root.
class NavSharingSystem : public systemtest::SystemUnitTest {
 protected:
  NavSharingSystem() : SystemUnitTest(VELMAR_EXE, "nav-share-a", "nav-share-shots", 100) {}

  void SetUp() override {
    SystemUnitTest::SetUp();
    if (HasFatalFailure()) return;
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    char pattern[] = "/tmp/velmar-nav-share-b-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    rootB_ = pattern;
    const char *source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_EQ(std::system((std::string(source) + "/scripts/board " + rootB_ + " > /dev/null").c_str()), 0);
    prefix_ = "vns" + std::to_string(getpid() % 100000) + "u";
    bridged_ = true;
    ASSERT_TRUE(NetAddBridged(prefix_, 2));
    for (int k = 0; k < 2; ++k) {
      agents_[k] = NetStartAgent(prefix_ + std::to_string(k + 1));
      ASSERT_GT(agents_[k], 0) << "the service-location agent of unit " << k + 1 << " did not start";
    }
  }

  void TearDown() override {
    if (pidB_ > 0) {
      kill(pidB_, SIGKILL);
      waitpid(pidB_, nullptr, 0);
    }
    SystemUnitTest::TearDown();  // unit A
    for (pid_t &agent : agents_) {
      NetStop(agent);
      agent = -1;
    }
    if (bridged_) NetRemoveBridged(prefix_, 2);
    if (!rootB_.empty() && !HasFailure()) std::system(("rm -rf " + rootB_).c_str());
  }

  // The unit on board root `root`, in the network namespace of unit k, its
  // log and errors in files of the root.
  pid_t SpawnIn(int k, const std::string &root, const std::vector<std::string> &args) {
    const std::string netns = "/var/run/netns/" + prefix_ + std::to_string(k);
    const std::string exe = VELMAR_EXE;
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

  std::string LogB() const { return systemtest::ReadFile(rootB_ + "/log.txt"); }
  // B's log holds the text from offset `from` on within the wait (polled every 50 ms).
  bool WaitForLogB(const std::string &text, int ms, size_t from = 0) {
    for (int waited = 0; waited <= ms; waited += 50) {
      if (LogB().find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string rootB_, prefix_;
  bool bridged_ = false;
  pid_t pidB_ = -1;
  pid_t agents_[2] = {-1, -1};
};

// The settings of a unit that has found a network before, in English, its
// unit id its own and the quick set-up done.
std::map<uint32_t, uint32_t> UnitSettings(uint32_t id) {
  return {{nvrfile::kNver, 0xFFFFFFF8u}, {slotOf("SLNG"), 0},  {slotOf("SMDL"), 291}, {slotOf("SVEW"), 49},
          {slotOf("SQCD"), 0},           {slotOf("SMAC"), id}, {slotOf("SFEF"), 1}};
}

TEST_F(NavSharingSystem, UnitBFollowsUnitAAndGetsItsNewWaypointWithinASecond) {
  ASSERT_TRUE(InsertDemoCard());
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), UnitSettings(0xA1A1A1)));
  ASSERT_TRUE(nvrfile::writeFiles(rootB_ + "/usr/velmar", UnitSettings(0xB2B2B2)));
  pid_ = SpawnIn(1, root_, {"nodisclaimer"});
  pidB_ = SpawnIn(2, rootB_, {"nodisclaimer", "fake_transducer"});
  ASSERT_GT(pid_, 0);
  ASSERT_GT(pidB_, 0);
  // A into the simulator from its start-up menu.
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_M);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Press(KEY_DOWN);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Press(KEY_RIGHT);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4", 30)) << Log();

  // Each follows the other (10.50.0.1 and .2 in the order of the address's bytes).
  ASSERT_TRUE(WaitForLogB("T_NAV_NETWORK: 0100320A followed, its waypoints in space 1", 60000))
      << LogB() << "\nunit A:\n"
      << Log();
  ASSERT_TRUE(WaitForLog("T_NAV_NETWORK: 0200320A followed, its waypoints in space 1", 30)) << Log();

  // A's chart view, and a mark at its simulated boat.
  Press(KEY_ESC);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  systemtest::Screen s = Shot();
  for (int i = 0; i < 16 && !systemtest::IsFullChartView(s); ++i) {
    Press(KEY_V);
    s = ShotWhen(systemtest::IsFullChartView, "", 2);
  }
  ASSERT_TRUE(systemtest::IsFullChartView(s)) << "VIEW never chose the chart view; log:\n" << Log();
  const size_t before = LogB().size();
  bool bMarked = false;
  for (int attempt = 0; attempt < 5 && !bMarked; ++attempt) {
    Press(KEY_K);
    bMarked = WaitForLog("Waypoint {XXX} Created", 5);
  }
  ASSERT_TRUE(bMarked) << Log();
  // The one new slot, added, in B's space of A.
  const std::string applied = "T_NAV_NETWORK: slice of 0100320A applied to space 1: operation 0, slots ";
  EXPECT_TRUE(WaitForLogB(applied, 1000, before)) << LogB();
  const std::string logB = LogB();
  const size_t at = logB.find(applied, before);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(logB.find(" + 1", at), std::string::npos) << logB.substr(at, 120);
}

}  // namespace
