// The whole unit as the radar master (root): it runs in a network namespace
// holding "eth0" and the alias "eth0:serv", with a scanner simulator in a
// namespace of its own on UDP 10001. A scanner in standby gets the default
// set-up, the presets and the transmission set-up; its model answer 10 brings
// the gain of 200 to the scanner; and after SIGTERM the saved settings hold
// the model code and the model's gain and sea-clutter tables.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net_namespace.h"
#include "nvr_files.h"
#include "scanner_peer.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;

class RadarSystem : public systemtest::SystemUnitTest {
 protected:
  RadarSystem() : SystemUnitTest(VELMAR_EXE, "radar", "radar-shots", 100) {}

  void SetUp() override {
    SystemUnitTest::SetUp();
    if (HasFatalFailure()) return;
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for network namespaces";
    peer_ = "velmar-radar-sys-" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer_));
    added_ = true;
    ASSERT_EQ(std::system("ip addr add 10.20.0.9/24 dev eth0 label eth0:serv && ip route add default dev eth0"), 0);
    scanner_ = scannerpeer::Open(peer_);
    ASSERT_GE(scanner_, 0);
  }

  void TearDown() override {
    SystemUnitTest::TearDown();
    if (scanner_ >= 0) close(scanner_);
    if (added_) NetRemovePeerNamespace(peer_);
  }

  // The unit in this test's network namespace (not a private one of its own).
  void StartInThisNetwork() {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("VELMAR_ROOT", root_.c_str(), 1);
      setenv("VELMAR_CWD", DataDir().c_str(), 1);
      setenv("VELMAR_FB_VSYNC", "0", 1);
      if (!freopen((root_ + "/log.txt").c_str(), "w", stdout) || !freopen((root_ + "/err.txt").c_str(), "w", stderr))
        _exit(98);
      execl(VELMAR_EXE, VELMAR_EXE, "nodisclaimer", static_cast<char *>(nullptr));
      _exit(97);
    }
    ASSERT_GT(pid_, 0);
  }

  void Answer(const std::vector<unsigned char> &d) { ASSERT_TRUE(scannerpeer::Answer(scanner_, d)); }
  std::vector<std::string> Receive(int ms) { return scannerpeer::Receive(scanner_, ms); }

  std::string peer_;
  bool added_ = false;
  int scanner_ = -1;
};

}  // namespace

TEST_F(RadarSystem, MasterSetsUpTheScannerAndSavesItsModelTablesAtTheStop) {
  StartInThisNetwork();
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();

  // A scanner in standby says so until the master's set-up comes (bounded);
  // the master's status request and presets at its warm-up timer, and its
  // heartbeats, may come before.
  const std::vector<unsigned char> status = scannerpeer::StandbyStatus();
  std::vector<std::string> got;
  auto setUp = [&got] {
    size_t at = 0;
    while (at < got.size() && got[at] != "26 A0 02 00 0D") ++at;
    return at;
  };
  for (int i = 0; i < 300 && setUp() + 51 > got.size(); ++i) {
    if (setUp() == got.size()) Answer(status);
    const auto more = Receive(100);
    got.insert(got.end(), more.begin(), more.end());
  }
  const size_t at = setUp();
  ASSERT_LE(at + 51, got.size()) << Log();
  EXPECT_EQ(got[at + 13], "26 FC 01 0D");
  EXPECT_EQ(got[at + 14], "26 A9 11 0D");
  EXPECT_EQ(got[at + 17], "26 72 FF 0D");
  EXPECT_EQ(got[at + 19], "26 81 0B 0D");
  EXPECT_EQ(got[at + 50], "26 9C 00 00 00 00 0D");
  ASSERT_TRUE(WaitForLog("radar state READY")) << Log();

  bool gain = false;
  for (int i = 0; i < 50 && !gain; ++i) {
    Answer({0x23, 0x72, 10, 0x0D});
    for (const auto &d : Receive(100)) gain = gain || d == "24 47 C8 0D";
  }
  EXPECT_TRUE(gain) << Log();

  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  uint32_t v = 0;
  ASSERT_TRUE(nvrfile::stored(DataDir(), slotOf("SRMC"), &v)) << Log();
  EXPECT_EQ(v, 10u);
  const char *const gains[] = {"SG00", "SG01", "SG02", "SG03", "SG04", "SG05", "SG06", "SG07", "SG08",
                               "SG09", "SG10", "SG11", "SG12", "SG13", "SG14", "SG15", "SG16"};
  for (const char *g : gains) {
    const char id[5] = {g[0], g[1], g[2], g[3], 0};
    ASSERT_TRUE(nvrfile::stored(DataDir(), slotOf(id), &v)) << g;
    EXPECT_EQ(v, 200u) << g;
  }
  ASSERT_TRUE(nvrfile::stored(DataDir(), slotOf("SS02"), &v));
  EXPECT_EQ(v, 160u);
}
