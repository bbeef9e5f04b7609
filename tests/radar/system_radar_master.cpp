// Whole units on the radar's network (root; see radar_units.h), their clocks
// held and stepped by the test. The master sets a scanner in standby up with
// the default set-up, the presets and the transmission set-up; its model
// answer 10 brings the gain of 200 to the scanner; after SIGTERM the saved
// settings hold the model code and the model's gain and sea-clutter tables.
// A client unit reaches the scanner only through the master: "Start
// Transmission" chosen in its radar Quickpane reaches the scanner, and the
// scanner's sweeps, relayed by the master, show as the client's radar picture.
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nvr_files.h"
#include "radar_units.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;
using radarunits::RadarUnit;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr const char *kSetUp = "26 A0 02 00 0D";
constexpr const char *kTransmitOn = "26 74 11 0D";
constexpr uint16_t kEcho = 0xFFE2;  // palette 1's colour of echo 5

// Every view but the radar's switched off, so that VIEW finds them at once.
std::map<uint32_t, uint32_t> OnlyRadarViews() {
  std::map<uint32_t, uint32_t> slots = {
      {nvrfile::kNver, kLayout}, {slotOf("SLNG"), 0}, {slotOf("SMDL"), kDefaultModel}, {slotOf("SQCD"), 1}};
  constexpr char kViews[][5] = {"SV2D", "SVCC", "SVDC", "SVDO", "SVDS", "SVDZ", "SVNA", "SVP2", "SVPD",
                                "SVPH", "SVS2", "SVSB", "SVSO", "SVSS", "SVSV", "SVSZ", "SVWS"};
  for (const auto &v : kViews) slots[slotOf(v)] = 0;
  return slots;
}

// The client's picture of the master's sweeps: the echo colour on at least
// half of the upper-right quarter ring of radii 100-200 around the full
// view's centre, almost none in the other quarters.
bool ShowsTheEchoQuarter(const systemtest::Screen &s) {
  if (s.empty()) return false;
  int echo[4], all[4];
  scannerpeer::EchoQuarters(s, kEcho, echo, all);
  bool ok = echo[0] * 2 > all[0];
  for (int q = 1; q < 4; ++q) ok = ok && echo[q] * 50 < all[q];
  return ok;
}

// The open Quickpane's rows, 59 pixels each from the screen's top: the one
// "Start Transmission" stands on (its icon's dark green at the left), and
// the one its cursor stands on (drawn white); -1 for none.
int StartRow(const systemtest::Screen &s) {
  for (int k = 0; k < 7 && !s.empty(); ++k) {
    const int top = 8 + 59 * k;
    if (s.Count(0x0360, 290, 479 - (top + 24), 340, 479 - top) > 100) return k;
  }
  return -1;
}
int CursorRow(const systemtest::Screen &s) {
  for (int k = 0; k < 7 && !s.empty(); ++k) {
    const int top = 8 + 59 * k;
    if (s.Count(0xFFFF, 300, 479 - (top + 48), 640, 479 - (top + 2)) > 341 * 47 / 2) return k;
  }
  return -1;
}

class RadarSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    ASSERT_TRUE(net_.Make()) << "the radar's network could not be made";
  }
  void TearDown() override {
    for (RadarUnit *u : up_) u->TearDown();
    net_.Remove();
  }

  // Unit k (1: A, the master; 2: B, a client) booted with its clock held,
  // joined to the network, stepped to its splash, and past it into the
  // normal run.
  void Up(RadarUnit &u, int k, const std::map<uint32_t, uint32_t> &slots) {
    up_.push_back(&u);
    u.SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(u.Boot(slots)) << u.Log();
    ASSERT_TRUE(net_.Join(k, u.Pid())) << "unit " << k << " was not joined to the network";
    ASSERT_TRUE(systemtest::IsSplash(u.StepUntil(systemtest::IsSplash, 60000))) << u.Log();
    u.Press(KEY_ESC);
    ASSERT_TRUE(StepUntil([&u] { return u.Logged("STARTUP: system state 3"); }, 30000)) << u.Log();
  }

  // 100 ms of every started unit's time, then what reached the scanner.
  // Once set up, the scanner says it is in standby every 2 s, so that the
  // master does not take it for lost.
  bool Tick() {
    // The units step side by side, so that neither waits for the other.
    std::vector<std::thread> steps;
    std::atomic<bool> ok{true};
    for (RadarUnit *u : up_)
      steps.emplace_back([u, &ok] {
        if (!u->StepClock(100)) ok = false;
      });
    for (std::thread &t : steps) t.join();
    if (!ok) return false;
    if (keepAlive_ && ++ticks_ % 20 == 0) net_.Answer(scannerpeer::StandbyStatus());
    // What the step brought has been sent by the time the step ends.
    const std::vector<std::string> more = net_.Receive(0);
    got_.insert(got_.end(), more.begin(), more.end());
    return true;
  }
  // Ticks until done or unitMs of the units' time have passed.
  bool StepUntil(const std::function<bool()> &done, int unitMs) {
    for (int t = 0; t < unitMs && !done(); t += 100)
      if (!Tick()) return false;
    return done();
  }
  bool Pass(int unitMs) {
    for (int t = 0; t < unitMs; t += 100)
      if (!Tick()) return false;
    return true;
  }
  // Where the master's set-up starts among the scanner's datagrams (their
  // count when it has not come).
  size_t SetUpAt() const { return static_cast<size_t>(std::find(got_.begin(), got_.end(), kSetUp) - got_.begin()); }
  bool Got(const std::string &d, size_t from = 0) const {
    return std::find(got_.begin() + static_cast<long>(std::min(from, got_.size())), got_.end(), d) != got_.end();
  }
  // A scanner in standby says so until the master's set-up has come whole
  // (the master's status request and presets at its warm-up timer, and its
  // heartbeats, may come before), and the master is READY.
  void SetUpTheScanner() {
    const std::vector<unsigned char> status = scannerpeer::StandbyStatus();
    ASSERT_TRUE(StepUntil(
        [&] {
          if (SetUpAt() == got_.size()) net_.Answer(status);
          return SetUpAt() + 51 <= got_.size();
        },
        60000))
        << a_.Log();
    ASSERT_TRUE(StepUntil([this] { return a_.Logged("radar state READY"); }, 10000)) << a_.Log();
    keepAlive_ = true;
  }

  radarunits::RadarNetwork net_;
  RadarUnit a_{"radar-a"}, b_{"radar-b"};
  std::vector<RadarUnit *> up_;
  std::vector<std::string> got_;  // what reached the scanner, as hex text
  bool keepAlive_ = false;
  int ticks_ = 0;
};

}  // namespace

TEST_F(RadarSystem, MasterSetsUpTheScannerAndSavesItsModelTablesAtTheStop) {
  ASSERT_NO_FATAL_FAILURE(Up(a_, 1, {}));
  ASSERT_NO_FATAL_FAILURE(SetUpTheScanner());
  const size_t at = SetUpAt();
  EXPECT_EQ(got_[at + 13], "26 FC 01 0D");
  EXPECT_EQ(got_[at + 14], "26 A9 11 0D");
  EXPECT_EQ(got_[at + 17], "26 72 FF 0D");
  EXPECT_EQ(got_[at + 19], "26 81 0B 0D");
  EXPECT_EQ(got_[at + 50], "26 9C 00 00 00 00 0D");

  const size_t before = got_.size();
  EXPECT_TRUE(StepUntil(
      [&] {
        net_.Answer({0x23, 0x72, 10, 0x0D});
        return Got("24 47 C8 0D", before);
      },
      5000))
      << a_.Log();

  EXPECT_EQ(a_.Stop(), 2) << a_.Log();
  uint32_t v = 0;
  ASSERT_TRUE(nvrfile::stored(a_.DataDir(), slotOf("SRMC"), &v)) << a_.Log();
  EXPECT_EQ(v, 10u);
  const char *const gains[] = {"SG00", "SG01", "SG02", "SG03", "SG04", "SG05", "SG06", "SG07", "SG08",
                               "SG09", "SG10", "SG11", "SG12", "SG13", "SG14", "SG15", "SG16"};
  for (const char *g : gains) {
    const char id[5] = {g[0], g[1], g[2], g[3], 0};
    ASSERT_TRUE(nvrfile::stored(a_.DataDir(), slotOf(id), &v)) << g;
    EXPECT_EQ(v, 200u) << g;
  }
  ASSERT_TRUE(nvrfile::stored(a_.DataDir(), slotOf("SS02"), &v));
  EXPECT_EQ(v, 160u);
}

TEST_F(RadarSystem, ClientTransmitsThroughTheMasterAndShowsItsSweeps) {
  ASSERT_NO_FATAL_FAILURE(Up(a_, 1, {}));
  ASSERT_NO_FATAL_FAILURE(Up(b_, 2, OnlyRadarViews()));
  ASSERT_NO_FATAL_FAILURE(SetUpTheScanner());
  // B finds A as the master, registers and follows its state.
  ASSERT_TRUE(StepUntil([this] { return b_.Logged("-> READY"); }, 60000)) << b_.Log() << "\nunit A:\n" << a_.Log();

  // On B: VIEW to a radar view, its Quickpane (MENU), DOWN to "Start
  // Transmission" and RIGHT once half a second has passed (the menu takes no
  // pick sooner). The scanner hears it from the master. A view without the
  // item, or a key lost: EXIT, and again.
  const size_t before = got_.size();
  for (int attempt = 0; attempt < 8 && !Got(kTransmitOn, before); ++attempt) {
    b_.Press(KEY_V);
    ASSERT_TRUE(Pass(1000));
    b_.Press(KEY_M);
    ASSERT_TRUE(Pass(600));
    systemtest::Screen s = b_.Shot();
    const int start = StartRow(s);
    for (int i = 0; i < 8 && start >= 0 && CursorRow(s) >= 0 && CursorRow(s) != start; ++i) {
      b_.Press(CursorRow(s) < start ? KEY_DOWN : KEY_UP);
      ASSERT_TRUE(Pass(200));
      s = b_.Shot();
    }
    if (start >= 0 && CursorRow(s) == start) {
      b_.Keep("radar_client_quickpane.png");
      ASSERT_TRUE(Pass(600));
      b_.Press(KEY_RIGHT);
      StepUntil([&] { return Got(kTransmitOn, before); }, 3000);
    }
    if (!Got(kTransmitOn, before)) b_.Press(KEY_ESC);
  }
  ASSERT_TRUE(Got(kTransmitOn, before)) << b_.Log() << "\nunit A:\n" << a_.Log();
  EXPECT_NE(b_.Log().find("radar client: change of"), std::string::npos) << b_.Log();
  // Only the master ever speaks to the scanner.
  EXPECT_EQ(net_.Senders(), std::set<std::string>{"10.50.0.1"});

  // The scanner transmits: it says so and sends its sweeps of echo 5 on
  // lines 0-255, samples 100-200, to the master; B shows them (VIEW until
  // its full radar view does: each view looked at for 3 s of unit time, or
  // only one where no echo has come in that second).
  // A sixteenth of a turn each tick, as a turning scanner sends it: a whole
  // quarter at once is more than a unit running fast takes in one step.
  unsigned next = 0;
  const auto sweeps = [this, &next] {
    net_.Answer({0x23, 0x74, 0x11, 0x0D});
    for (unsigned i = 0; i < 16; ++i, next = (next + 4) % 256)
      net_.Answer(scannerpeer::SweepDatagram(next, true));
  };
  systemtest::Screen s;
  const auto anyEcho = [](const systemtest::Screen &x) {
    int echo[4], all[4];
    scannerpeer::EchoQuarters(x, kEcho, echo, all);
    return echo[0] > 0;
  };
  for (int attempt = 0; attempt < 12 && !ShowsTheEchoQuarter(s); ++attempt) {
    if (attempt > 0) b_.Press(KEY_V);
    for (int t = 0; t < 3000 && !ShowsTheEchoQuarter(s) && (t < 1000 || anyEcho(s)); t += 100) {
      sweeps();
      ASSERT_TRUE(Tick());
      s = b_.Shot();
    }
  }
  b_.Keep("radar_client_picture.png");
  // The master's transmitting state came back to B.
  EXPECT_NE(b_.Log().find("-> ACTIVE"), std::string::npos) << b_.Log();
  int echo[4], all[4];
  scannerpeer::EchoQuarters(s, kEcho, echo, all);
  EXPECT_TRUE(ShowsTheEchoQuarter(s)) << "echo pixels by quarter: " << echo[0] << "/" << all[0] << " " << echo[1] << "/"
                                      << all[1] << " " << echo[2] << "/" << all[2] << " " << echo[3] << "/" << all[3]
                                      << "\n"
                                      << b_.Log();
}
