// The unit with a downrigger link of two weights and one module on its
// accessory bus (the simulated link answering on the pseudo-terminal of
// ttyS1, the unit's clock four times as fast) and a 12 m bottom under its
// sonar: the weights follow "Activate All", "Park All" and "Stop All" picked
// from the downrigger view's Quickpane, and a weight caught on the bottom
// with the zone alarm at 3 m sounds the alarm.
#include <linux/input.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "acc_bus_system.h"
#include "acc_sim_downrigger.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr const char *kScene = "noise 4 8\nbottom 0 12 200 1.2\n";
// Unit k's mode register written (":0410" + register + count 1 + 2 bytes),
// the all-units command, and the manual depth of 20 ft (80 in feet x 4).
constexpr const char *kStopAll = ":041000320001020001B6";

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The "Stop All" icon in the Quickpane: a solid square of 14 by 14 pixels
// inside a one-pixel white frame.
bool HasStopAllIcon(const systemtest::Screen &s) {
  if (s.empty()) return false;
  constexpr int kSide = 14;
  for (int y = 1; y + kSide + 1 < 480; ++y) {
    for (int x = 161; x + kSide + 1 < 800; ++x) {
      const uint16_t c = s.At(x, y);
      if (c == 0xFFFF || s.At(x - 1, y) != 0xFFFF || s.At(x, y - 1) != 0xFFFF) continue;
      bool bSquare = s.At(x + kSide, y) == 0xFFFF && s.At(x, y + kSide) == 0xFFFF;
      for (int dy = 0; bSquare && dy < kSide; ++dy)
        for (int dx = 0; bSquare && dx < kSide; ++dx) bSquare = s.At(x + dx, y + dy) == c;
      if (bSquare) return true;
    }
  }
  return false;
}

class DownriggerSystem : public systemtest::AccBusUnitTest {
 protected:
  DownriggerSystem() : AccBusUnitTest(VELMAR_EXE, "downrigger", "downrigger-shots", 100) { speedup_ = 4; }
  void TearDown() override {
    StopServing();
    AccBusUnitTest::TearDown();
  }
  // The bus is answered all the time on a thread of its own, so that key
  // presses and screenshots never keep a reply from the unit.
  void StartServing() {
    serving_ = true;
    server_ = std::thread([this] {
      while (serving_) {
        {
          std::lock_guard<std::mutex> hold(mutex_);
          ServeLink();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void StopServing() {
    serving_ = false;
    if (server_.joinable()) server_.join();
  }
  void ServeLink() {
    if (out_ < 0) out_ = open((root_ + "/tmp/serial/ttyS1.out").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (out_ < 0) return;
    char buf[4096];
    for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) written_.append(buf, static_cast<size_t>(n));
    const std::string reply = link_.AnswerText(written_);
    if (!reply.empty() && write(line_, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
  }
  // Waits (real time, an upper bound) until the link is as asked.
  bool LinkUntil(const std::function<bool(DownriggerLinkSim &)> &done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      {
        std::lock_guard<std::mutex> hold(mutex_);
        if (done(link_)) return true;
      }
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::string LinkLog(size_t last = 24) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::string out;
    for (size_t i = link_.log.size() > last ? link_.log.size() - last : 0; i < link_.log.size(); ++i)
      out += link_.log[i] + "\n";
    return out;
  }
  // Screenshots until one matches, for at most ms of real time.
  systemtest::Screen ShotWithin(const std::function<bool(const systemtest::Screen &)> &pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    systemtest::Screen s;
    do {
      s = Shot();
      if (pred(s)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return s;
  }
  size_t AllTones() const { return systemtest::ReadFile(root_ + "/dev/buzzer0").size() / 4; }
  // A Quickpane item picked: the pane opened, DOWN pressed down times, RIGHT.
  // A Quickpane row picked (0 "Stop All", 1 "Activate All", 2 "Park All"):
  // the pane opens at its first row and stays open on the row picked.
  void Pick(int row) {
    if (!HasStopAllIcon(Shot())) {
      ASSERT_TRUE(HasStopAllIcon(PressUntil(KEY_M, HasStopAllIcon))) << "MENU did not open the downrigger Quickpane";
      row_ = 0;
    }
    for (; row_ < row; ++row_) Press(KEY_DOWN);
    for (; row_ > row; --row_) Press(KEY_UP);
    Shot();  // the moves drawn before the pick
    // The menu takes no RIGHT within half a second of the unit's clock after
    // the pane opened or its cursor moved; on a loaded machine both keys may
    // be handled at once. Three of the link's half-second depth writes are
    // that time gone on the unit's own clock.
    const size_t ticks = DepthWrites() + 3;
    ASSERT_TRUE(LinkUntil([&](DownriggerLinkSim &) { return DepthWritesHeld() >= ticks; }, 30000)) << LinkLog();
    Press(KEY_RIGHT);
  }
  // The water depth written to the link, once per half second of the unit.
  size_t DepthWrites() {
    std::lock_guard<std::mutex> hold(mutex_);
    return DepthWritesHeld();
  }
  size_t DepthWritesHeld() const {
    return static_cast<size_t>(std::count_if(link_.log.begin(), link_.log.end(), [](const std::string &f) {
      return f.rfind("> :04100020000102", 0) == 0;
    }));
  }

  // The unit started with the link answering, found and configured, and the
  // downrigger view's Quickpane open (VIEW pressed round to the view whose
  // selected first column stands on its grey band at the right edge).
  void StartOnTheDownriggerView() {
    link_.u16StepFtX4 = 20;
    std::ofstream(root_ + "/dev/sonar0.scene") << kScene;
    using nvrfile::slotOf;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {slotOf("SLNG"), 0},
                                                {slotOf("SMDL"), kDefaultModel},
                                                {slotOf("SQCD"), 1},
                                                {slotOf("SSTS"), 10},  // a transducer that pings down
                                                {slotOf("SDDA"), FloatBits(3.0f)},
                                                {slotOf("SD1D"), 80},
                                                {slotOf("SD2D"), 80}}));
    StartSerialPorts();
    line_ = OpenSerialInput("ttyS1");
    ASSERT_GE(line_, 0) << "velmar-pty did not make ttyS1";
    Start({"nodisclaimer"});
    ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
    StartServing();
    Press(KEY_ESC);
    // Found, configured and verified, then polled with the water depth.
    ASSERT_TRUE(LinkUntil([](DownriggerLinkSim &l) { return l.Heard(":04030072000E79") > 0 && l.Reg(32) != 0; }, 30000))
        << LinkLog() << Log();
    const auto bBlank = [](const systemtest::Screen &x) {
      return !x.empty() && x.Count(0xA514, 743, 100, 770, 479) > 27 * 300;
    };
    bool bFound = false;
    for (int i = 0; i < 20 && !bFound; ++i) {
      Press(KEY_V);
      if (!bBlank(ShotWithin(bBlank, 300))) continue;
      Press(KEY_M);
      bFound = HasStopAllIcon(ShotWhen(HasStopAllIcon, "downrigger-quickpane.png", 2));
      if (!bFound) Press(KEY_ESC);
    }
    ASSERT_TRUE(bFound) << "no view offered the downrigger Quickpane";
  }
  void Stop() {
    StopServing();
    kill(pid_, SIGTERM);
    EXPECT_EQ(WaitExit(), 2) << Log();
    close(line_);
    if (out_ >= 0) close(out_);
  }

  DownriggerLinkSim link_{sim_, 2, 1};
  std::mutex mutex_;
  std::atomic<bool> serving_{false};
  std::thread server_;
  int row_ = 0;
};

}  // namespace

TEST_F(DownriggerSystem, WeightsFollowTheQuickpaneAndTheBottomSoundsTheZoneAlarm) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDownriggerView());

  // The items by menu order: Stop All, Activate All, Park All.
  Pick(1);
  EXPECT_TRUE(LinkUntil([](DownriggerLinkSim &l) { return l.Depth(0) == 80 && l.Depth(1) == 80; }, 30000))
      << "Activate All\n" << LinkLog();
  Pick(2);
  EXPECT_TRUE(LinkUntil([](DownriggerLinkSim &l) { return l.Mode(0) == 0 && l.Depth(0) == 0 && l.Depth(1) == 0; }, 30000))
      << "Park All\n" << LinkLog();
  Pick(1);
  ASSERT_TRUE(LinkUntil([](DownriggerLinkSim &l) { return l.Depth(0) > 0; }, 30000)) << "Activate All\n" << LinkLog();
  Pick(0);
  EXPECT_TRUE(LinkUntil([](DownriggerLinkSim &l) { return l.Heard(kStopAll) == 1 && l.Mode(0) == 1 && l.Mode(1) == 1; },
                        30000))
      << "Stop All\n" << LinkLog();

  // Lowered again; one weight drags on the 12 m bottom: within the 3 m zone.
  Pick(1);
  ASSERT_TRUE(LinkUntil([](DownriggerLinkSim &l) { return l.Depth(1) == 80; }, 30000)) << LinkLog();
  const size_t before = AllTones();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    link_.Snag(0, link_.Reg(32));
  }
  EXPECT_TRUE(WaitForLog("downrigger: depth alarm raised", 10)) << Log();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (AllTones() == before && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(AllTones(), before) << Log();

  Stop();
}
