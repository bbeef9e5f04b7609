// Two whole units linked through the simulated gateway accessory (one
// pseudo-terminal bus each, the accessory's register store relaying between
// them), both clocks held from the start and stepped by the test, twice as
// fast as real time. Each unit has its settings written and a serial port for
// a GPS on ttyS0; the link is answered on a thread of its own.
#pragma once

#include <fcntl.h>
#include <linux/input.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "acc_bus_system.h"
#include "acc_sim.h"
#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace linkedunits {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr double kLat = 48.1173, kLon = 11.5167;

// One unit on a board root of its own, driven from the two-unit fixture.
class LinkedUnit : public systemtest::AccBusUnitTest {
 public:
  LinkedUnit(const char *name, const char *shotsDir) : AccBusUnitTest(build_paths::VelmarExe(), name, shotsDir, 100) {
    speedup_ = 2;
    clockControl_ = true;
  }
  void TestBody() override {}
  using AccBusUnitTest::DataDir;
  using AccBusUnitTest::DataFile;
  using AccBusUnitTest::Hold;
  using AccBusUnitTest::Log;
  using AccBusUnitTest::Press;
  using AccBusUnitTest::Shot;
  using AccBusUnitTest::SetUp;
  using AccBusUnitTest::StepClock;
  using AccBusUnitTest::Stored;
  using AccBusUnitTest::TearDown;

  // Its settings written, its ports made, the unit started with its clock
  // held on the splash.
  void Boot(const std::map<uint32_t, uint32_t> &extra) {
    using nvrfile::slotOf;
    std::map<uint32_t, uint32_t> slots = {{nvrfile::kNver, kLayout},
                                          {slotOf("SLNG"), 0},
                                          {slotOf("SMDL"), kDefaultModel},
                                          {slotOf("SQCD"), 1}};
    slots.insert(extra.begin(), extra.end());
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
    StartSerialPorts();
    // The port relay stands in for wires: it passes the link's bytes at once
    // however busy the units keep the machine (best effort: a host that
    // refuses the policy keeps the normal one).
    const sched_param relay{1};
    sched_setscheduler(pty_, SCHED_FIFO, &relay);
    line_ = OpenSerialInput("ttyS1");
    ASSERT_GE(line_, 0) << "velmar-pty did not make ttyS1";
    gps_ = OpenSerialInput("ttyS0");
    ASSERT_GE(gps_, 0) << "velmar-pty did not make ttyS0";
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    bool bSplash = false;
    for (int t = 0; t < 60000 && !bSplash; t += 100) {
      bSplash = systemtest::IsSplash(Shot());
      if (!bSplash) {
        ASSERT_TRUE(StepClock(100)) << Log();
      }
    }
    ASSERT_TRUE(bSplash) << Log();
  }
  // Past the splash into the normal run: EXIT once the start-up takes keys
  // (a key lost there leaves the splash to wait out its own eight seconds of
  // the unit's time).
  void Run() {
    StepUntilStartTakesKeys();
    Press(KEY_ESC);
    bool bRunning = false;
    for (int t = 0; t < 30000 && !bRunning; t += 100) {
      bRunning = Log().find("STARTUP: run system sent to") != std::string::npos;
      if (!bRunning) {
        ASSERT_TRUE(StepClock(100)) << Log();
      }
    }
    ASSERT_TRUE(bRunning) << Log();
  }
  // Answers, as the link's unit k, what this unit wrote on its bus so far.
  void Serve(GatewayPeer &peer, int k) {
    if (out_ < 0) out_ = open((root_ + "/tmp/serial/ttyS1.out").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (out_ < 0) return;
    char buf[4096];
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) written_.append(buf, static_cast<size_t>(n));
    const std::string reply = peer.AnswerText(k, written_);
    if (!reply.empty() && write(line_, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
  }
  // How many times faster than real time its clock runs when stepped or
  // running; before Boot.
  void SetSpeedup(U32 n) { speedup_ = n; }
  // Screenshots read from the frame buffers in the test's own process, as a
  // test that looks after each step of the clock needs them cheap; before the
  // first Shot.
  void ShootDirectly() { directShots_ = true; }
  void FeedGps(const std::string &text) {
    ASSERT_EQ(write(gps_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Ended by SIGTERM through the unit's exit path; its exit status.
  int Stop() {
    // The shut-down waits on the unit's clock: it runs freely from here.
    EXPECT_TRUE(RunClock()) << Log();
    kill(pid_, SIGTERM);
    const int status = WaitExit();
    for (int *fd : {&line_, &out_, &gps_})
      if (*fd >= 0) close(*fd), *fd = -1;
    return status;
  }

 private:
  int gps_ = -1;
};

// Pixels of rows [y0, y1] of a screen that equal the expected picture's, of
// columns x0 to x1.
inline int Matching(const systemtest::Screen &s, const std::vector<U16> &want, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += s.px[static_cast<size_t>(y) * 800 + x] == want[static_cast<size_t>(y) * 800 + x];
  return n;
}

// "Meshlane Setup" as a fresh link offers it, drawn alone; empty when the
// picture cannot be read.
inline std::vector<U16> SetupMenuPicture() {
  std::vector<U16> want;
  U32 w = 0, h = 0;
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  if (!screentest::ReadPng565(std::string(src != nullptr ? src : ".") + "/tests/accessory/expected/gateway_nav_setup.png",
                              want, w, h) ||
      want.size() != 800u * 480u)
    want.clear();
  return want;
}

// The set-up menu's title box and text (boxes at 288 to 667) exactly as drawn.
constexpr int kSetupTitleX0 = 287, kSetupTitleX1 = 667, kSetupTitleY0 = 95, kSetupTitleY1 = 218;
constexpr int kSetupTitlePixels = (kSetupTitleX1 - kSetupTitleX0 + 1) * (kSetupTitleY1 - kSetupTitleY0 + 1);
inline bool ShowsSetupTitle(const systemtest::Screen &s, const std::vector<U16> &want) {
  return !s.empty() && want.size() == s.px.size() &&
         Matching(s, want, kSetupTitleX0, kSetupTitleX1, kSetupTitleY0, kSetupTitleY1) == kSetupTitlePixels;
}

class LinkedUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_.SetUp();
    b_.SetUp();
  }
  void TearDown() override {
    serving_ = false;
    if (server_.joinable()) server_.join();
    a_.TearDown();
    b_.TearDown();
  }
  // The link answered on a thread of its own, so that a screenshot or a
  // key never keeps a reply from either unit.
  void StartServing() {
    serving_ = true;
    server_ = std::thread([this] {
      while (serving_) {
        {
          std::lock_guard<std::mutex> hold(mutex_);
          a_.Serve(peer_, 0);
          b_.Serve(peer_, 1);
          // Both units' requests in the order the link answered them.
          for (int k : {0, 1})
            for (; journaled_[k] < peer_.heard[k].size(); ++journaled_[k])
              journal_.push_back(std::string(k == 0 ? "A " : "B ") + peer_.heard[k][journaled_[k]]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    // The link's answers stand in for a device that answers in its own time,
    // however busy the units keep the machine: the bus task waits only 40 ms
    // of a fast clock for a reply to begin (best effort, as for the relay).
    const sched_param answering{1};
    pthread_setschedparam(server_.native_handle(), SCHED_FIFO, &answering);
  }
  // f done on both units at once, B's on a thread of its own: each waits on
  // its own clock, so the pair takes the real time of one, and neither unit's
  // link runs while the other's clock stands. f's answers as {A, B}.
  template <typename R>
  std::pair<R, R> OnBoth(const std::function<R(LinkedUnit &)> &f) {
    R b{};
    std::thread onB([&] { b = f(b_); });
    const R a = f(a_);
    onB.join();
    return {a, b};
  }
  // Both clocks stepped by ms together; TRUE when both steps stood.
  bool StepBothClocks(int ms) {
    const std::pair<bool, bool> stood = OnBoth<bool>([ms](LinkedUnit &u) { return u.StepClock(ms); });
    return stood.first && stood.second;
  }
  // Both units past their splashes into the normal run together; TRUE when
  // both got there.
  bool RunBoth() {
    OnBoth<bool>([](LinkedUnit &u) {
      u.Run();
      return true;
    });
    return !HasFatalFailure();
  }
  // The link's answering ended, then both units stopped together (their
  // shut-downs each wait on their own clock); their exit statuses as {A, B}.
  std::pair<int, int> StopBoth() {
    serving_ = false;
    if (server_.joinable()) server_.join();
    return OnBoth<int>([](LinkedUnit &u) { return u.Stop(); });
  }
  U16 Reg(int unit, unsigned r) {
    std::lock_guard<std::mutex> hold(mutex_);
    return peer_.store[unit][r];
  }
  // The requests a unit made so far, as texts without CR LF.
  std::vector<std::string> Heard(int unit) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<std::string> out;
    for (const std::string &h : peer_.heard[unit]) out.push_back(h.substr(0, h.find_first_of("\r\n")));
    return out;
  }
  U16 LinkMode(int unit) {
    std::lock_guard<std::mutex> hold(mutex_);
    return peer_.navMode[unit];
  }
  // The GGA and RMC sentences of the log's seconds [0, n), one text a second.
  std::vector<std::string> GpsSeconds(int n) {
    const std::string cmd = std::string(std::getenv("VELMAR_BUILD_DIR")) + "/velmar-nmealog --burst --lat " +
                            std::to_string(kLat) + " --lon " + std::to_string(kLon) +
                            " --course 45 --seconds " + std::to_string(n);
    std::vector<std::string> out;
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char line[256];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      const std::string s = line;
      if (s.rfind("$GPGGA", 0) == 0) out.push_back(s);
      if (s.rfind("$GPRMC", 0) == 0 && !out.empty()) out.back() += s;
    }
    pclose(p);
    return out;
  }
  // The position of a second's GGA sentence in Mercator metres.
  static bool Mercator(const std::string &s, POINT *pPt) {
    int latD = 0, lonD = 0;
    double latM = 0, lonM = 0;
    char ns = 0, ew = 0;
    if (std::sscanf(s.c_str(), "$GPGGA,%*[^,],%2d%lf,%c,%3d%lf,%c", &latD, &latM, &ns, &lonD, &lonM, &ew) != 6)
      return false;
    POSITION pos{(latD + latM / 60.0) * (ns == 'S' ? -1 : 1), (lonD + lonM / 60.0) * (ew == 'W' ? -1 : 1)};
    return nv_DegrToMeter(&pos, pPt) == 0x80000000u;
  }

  LinkedUnitsTest(const char *nameA, const char *nameB, const char *shotsDir)
      : a_(nameA, shotsDir), b_(nameB, shotsDir) {}

  LinkedUnit a_, b_;
  std::vector<std::string> journal_;  // under mutex_
  size_t journaled_[2] = {0, 0};
  GatewayPeer peer_;
  std::mutex mutex_;
  std::atomic<bool> serving_{false};
  std::thread server_;
};


// Both clocks stepped together with A's GPS, and the start every sharing test
// needs: both units fully participating after a merge, the status closed.
class SharingUnitsTest : public LinkedUnitsTest {
 protected:
  // How many times faster than real time both clocks run while stepped. The
  // link's thread answers in about 1 ms, within the 40 ms of the unit's time
  // the bus task waits for a reply to begin (3.3 ms of real time at twelve
  // times; a late reply has its request asked again). A unit built with the
  // sanitizers needs several times the processor for the same work, and its
  // clock runs on while it is starved of it: there it runs half as fast.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr U32 kSpeedup = 6;
#else
  static constexpr U32 kSpeedup = 12;
#endif
  SharingUnitsTest(const char *nameA, const char *nameB, const char *shotsDir)
      : LinkedUnitsTest(nameA, nameB, shotsDir) {
    for (LinkedUnit *u : {&a_, &b_}) {
      u->SetSpeedup(kSpeedup);
      u->ShootDirectly();
    }
  }

  // Both clocks stepped by 100 ms, with a second of A's GPS every ten steps,
  // until the condition holds or unitMs have passed.
  bool StepBoth(const std::function<bool()> &done, int unitMs) {
    for (int t = 0; t < unitMs; t += 100) {
      if (done()) return true;
      if (clockMs_ % 1000 == 0 && gpsAt_ < seconds_.size()) a_.FeedGps(seconds_[gpsAt_++]);
      clockMs_ += 100;
      if (!StepBothClocks(100)) return false;
    }
    return done();
  }
  void Idle(int unitMs) { StepBoth([] { return false; }, unitMs); }
  // A key on a unit, pressed again (3 times in all) until the condition holds
  // within unitMs of the unit's time after each press.
  bool KeyUntil(LinkedUnit &u, U16 code, const std::function<bool()> &done, int unitMs = 3000) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      u.Press(code);
      if (StepBoth(done, unitMs)) return true;
    }
    return false;
  }
  // Both units' navigation requests (and the clearing of an attention word)
  // in the order the link answered them, for a failure's message.
  std::string NavRequests() {
    std::vector<std::string> journal;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      journal = journal_;
    }
    std::string out;
    for (const std::string &j : journal) {
      const std::string h = j.substr(2, j.find_first_of("\r\n") - 2);
      if (h.size() < 9) continue;
      const unsigned r = static_cast<unsigned>(std::strtoul(h.substr(5, 4).c_str(), nullptr, 16));
      const bool bAttentionClear = r == 4 && h[4] == '0';
      if ((r >= 48 && r <= 72) || (r >= 368 && r < 560) || r >= 0x1000 || bAttentionClear)
        out += j.substr(0, 2) + h + "\n";
    }
    return out;
  }
  // Both units booted and run on the answered link until each has read the
  // pre-synchronisation block and so offers the set-up; gpsSeconds of A's GPS
  // made ready. Fatal failures are the caller's to check.
  void BootLinked(int gpsSeconds) {
    seconds_ = GpsSeconds(gpsSeconds);
    ASSERT_EQ(seconds_.size(), static_cast<size_t>(gpsSeconds));
    ASSERT_NO_FATAL_FAILURE(a_.Boot({}));
    ASSERT_NO_FATAL_FAILURE(b_.Boot({}));
    StartServing();
    ASSERT_TRUE(RunBoth());
    const std::string kPreSync = ":030300320008C0";
    auto readPreSync = [&](int unit) {
      const std::vector<std::string> h = Heard(unit);
      return std::find(h.begin(), h.end(), kPreSync) != h.end();
    };
    ASSERT_TRUE(StepBoth([&] { return readPreSync(0) && readPreSync(1); }, 30000)) << a_.Log() << b_.Log();
  }
  // Booted, linked, both taking full part after a merge, the status closed;
  // A has had a few seconds of GPS. Fatal failures are the caller's to check.
  void StartSharing() {
    ASSERT_NO_FATAL_FAILURE(BootLinked(300));
    const std::vector<U16> setup = SetupMenuPicture();
    ASSERT_FALSE(setup.empty());
    // Full participation and a merge on A, then on B, each merge over before
    // the next begins: under way once the unit has written its host status
    // with the synchronisation bit, over once both units' bits are clear.
    constexpr U16 kHostSync = 0x0100;
    for (int unit : {0, 1}) {
      LinkedUnit &u = unit == 0 ? a_ : b_;
      const size_t before = Heard(unit).size();
      const auto bSyncWritten = [&] {
        const std::vector<std::string> h = Heard(unit);
        const std::string kHostWrite = ":03100041000102";
        for (size_t i = before; i < h.size(); ++i)
          if (h[i].rfind(kHostWrite, 0) == 0 && h[i].size() >= kHostWrite.size() + 4 &&
              (std::strtoul(h[i].substr(kHostWrite.size(), 4).c_str(), nullptr, 16) & kHostSync) != 0)
            return true;
        return false;
      };
      // "Fully participate in the network" brings the sync menu (the mode is
      // not decided yet), whose "Merge Both Sets of Data" sets the mode and
      // begins the merge: each key once the one before it has shown what it
      // brings.
      ASSERT_TRUE(StepBoth([&] { return ShowsSetupTitle(u.Shot(), setup); }, 5000)) << u.Log();
      const auto bFull = [&] { return LinkMode(unit) == 1; };
      ASSERT_TRUE(KeyUntil(u, KEY_RIGHT, [&] { return bFull() || !ShowsSetupTitle(u.Shot(), setup); }, 1500))
          << u.Log();
      if (!bFull()) {
        ASSERT_TRUE(KeyUntil(u, KEY_RIGHT, bFull, 1500)) << u.Log();
      }
      ASSERT_TRUE(StepBoth(
          [&] { return bSyncWritten() && (Reg(0, 65) & kHostSync) == 0 && (Reg(1, 65) & kHostSync) == 0; }, 20000))
          << NavRequests();
    }
    Idle(2000);
    for (LinkedUnit *u : {&a_, &b_}) {
      for (int k = 0; k < 2; ++k) {
        u->Press(KEY_ESC);
        Idle(500);
      }
    }
    // A's GPS has run since the units booted: a second more before the test
    // goes on.
    Idle(1000);
  }

  std::vector<std::string> seconds_;
  size_t gpsAt_ = 0;
  long long clockMs_ = 0;
};

}  // namespace linkedunits
