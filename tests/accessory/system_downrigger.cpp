// The unit with a downrigger link of two weights and one module on its
// accessory bus (the simulated link answering on the pseudo-terminal of
// ttyS1, the unit's clock four times as fast, held from the start and
// stepped by the test) and a 12 m bottom under its sonar: the weights follow
// "Activate All", "Park All" and "Stop All" picked from the downrigger view's
// Quickpane, and a weight caught on the bottom with the zone alarm at 3 m
// sounds the alarm. On the view DOWN and UP move the selected weight's icon
// at once, and the link hears the new manual depth once a second of the
// unit's time has passed without a key; a depth edited in "Downrigger Setup"
// and saved reaches the link and the settings.
#include <linux/input.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "acc_bus_held.h"
#include "acc_sim_downrigger.h"
#include "screen_compare.h"
#include "build_paths.h"

namespace {

constexpr const char *kScene = "noise 4 8\nbottom 0 12 200 1.2\n";
// Unit k's mode register written (":0410" + register + count 1 + 2 bytes),
// the all-units command, and the manual depth of 20 ft (80 in feet x 4).
constexpr const char *kStopAll = ":041000320001020001B6";
// The second unit's mode register set to manual (1), as "Activate All" ends.
constexpr const char *kActivateSecond = ":04100072000102000176";
// Unit 1's block on the link, its manual depth register.
constexpr unsigned kManualDepth0 = 82 + 13;
// The selected column's grey band.
constexpr uint16_t kBand = 0xA514;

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

// The row of the open downrigger Quickpane its cursor stands on (0 "Stop
// All", 1 "Activate All", ...): the one drawn white; -1 with no pane.
int QuickpaneRow(const systemtest::Screen &s) {
  if (!HasStopAllIcon(s)) return -1;
  for (int k = 0; k < 5; ++k) {
    const int top = 8 + 59 * k, bottom = 54 + 59 * k;  // rows from the screen's top
    if (s.Count(0xFFFF, 420, 479 - bottom, 560, 479 - top) > 141 * 47 / 2) return k;
  }
  return -1;
}

// The main menu on its Accessories tab: that tab drawn wide and white at the
// end of the tab row, and a list of two rows under it.
bool IsAccessoriesTab(const systemtest::Screen &s) {
  constexpr uint16_t kRowFill = 0xD6DF;
  return !s.empty() && s.Count(0xFFFF, 350, 479 - 24, 480, 479 - 8) > 1200 &&
         s.Count(kRowFill, 170, 479 - 80, 480, 479 - 35) > 311 * 46 / 2 &&
         s.Count(kRowFill, 170, 479 - 200, 480, 479 - 160) < 311 * 41 / 10;
}
// The downrigger set-up screen: its frame's fill below its rows.
bool IsSetup(const systemtest::Screen &s) {
  return !s.empty() && s.Count(0xD6DF, 200, 479 - 470, 600, 479 - 425) > 401 * 46 * 9 / 10;
}

// The set-up screen's "Save Changes?" box: its green.
bool IsConfirm(const systemtest::Screen &s) {
  return !s.empty() && s.Count(0x8FEA, 300, 479 - 285, 500, 479 - 195) > 3000;
}

class DownriggerSystem : public systemtest::HeldBusUnitTest {
 protected:
  DownriggerSystem() : HeldBusUnitTest(build_paths::VelmarExe(), "downrigger", "downrigger-shots", 4) {}
  std::string Answer(const std::string &written) override { return link_.AnswerText(written); }
  // The link as asked now.
  bool LinkIs(const std::function<bool(DownriggerLinkSim &)> &done) {
    std::lock_guard<std::mutex> hold(mutex_);
    return done(link_);
  }
  std::string LinkLog(size_t last = 24) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::string out;
    for (size_t i = link_.log.size() > last ? link_.log.size() - last : 0; i < link_.log.size(); ++i)
      out += link_.log[i] + "\n";
    return out;
  }
  size_t SecondUnitActivations() {
    std::lock_guard<std::mutex> hold(mutex_);
    return link_.Heard(kActivateSecond);
  }
  size_t AllTones() const { return systemtest::ReadFile(root_ + "/dev/buzzer0").size() / 4; }
  // The unit started with the link answering, found and configured, and the
  // downrigger view's Quickpane open (VIEW pressed round to the view whose
  // selected first column stands on its grey band at the right edge).
  void StartOnTheDownriggerView() {
    link_.u16StepFtX4 = 20;
    std::ofstream(root_ + "/dev/sonar0.scene") << kScene;
    using nvrfile::slotOf;
    ASSERT_TRUE(WriteSettings({{slotOf("SSTS"), 10},  // a transducer that pings down
                               {slotOf("SDDA"), FloatBits(3.0f)},
                               {slotOf("SD1D"), 80},
                               {slotOf("SD2D"), 80},
                               // Every other view switched off: VIEW finds this one at once.
                               {slotOf("SV2D"), 0},
                               {slotOf("SVCC"), 0},
                               {slotOf("SVDC"), 0},
                               {slotOf("SVDO"), 0},
                               {slotOf("SVDS"), 0},
                               {slotOf("SVDZ"), 0},
                               {slotOf("SVNA"), 0},
                               {slotOf("SVP2"), 0},
                               {slotOf("SVPD"), 0},
                               {slotOf("SVPH"), 0},
                               {slotOf("SVS2"), 0},
                               {slotOf("SVSB"), 0},
                               {slotOf("SVSO"), 0},
                               {slotOf("SVSS"), 0},
                               {slotOf("SVSV"), 0},
                               {slotOf("SVSZ"), 0},
                               {slotOf("SVWS"), 0}}));
    ASSERT_NO_FATAL_FAILURE(OpenPorts(false));
    // The clock is held from the start and stepped, so that no wait of the
    // unit runs out while a loaded machine takes the screenshots.
    ASSERT_NO_FATAL_FAILURE(StartPastSplash());
    // Found, configured and verified, then polled with the water depth.
    ASSERT_TRUE(LinkAwait([](DownriggerLinkSim &l) { return l.Heard(":04030072000E79") > 0 && l.Reg(32) != 0; }, 60000))
        << LinkLog() << Log();
    const auto bBlank = [](const systemtest::Screen &x) {
      return !x.empty() && x.Count(kBand, 743, 100, 770, 479) > 27 * 300;
    };
    bool bFound = false;
    for (int i = 0; i < 20 && !bFound; ++i) {
      Press(KEY_V);
      if (!bBlank(StepUntilShot(bBlank, 1000))) continue;
      Press(KEY_M);
      bFound = HasStopAllIcon(StepUntilShot(HasStopAllIcon, 1000));
      if (bFound) Keep("downrigger-quickpane.png");
      if (!bFound) Press(KEY_ESC);
    }
    ASSERT_TRUE(bFound) << "no view offered the downrigger Quickpane";
  }
  void Stop() { EXPECT_EQ(StopUnit(), 2) << Log(); }

  // The manual depth (feet x 4) unit 1's block on the link holds.
  U16 ManualDepth0() {
    std::lock_guard<std::mutex> hold(mutex_);
    return link_.Reg(kManualDepth0);
  }
  // The unit's clock held: stepped 100 ms at a time until the link is as
  // asked, for at most unitMs of its time.
  bool LinkAwait(const std::function<bool(DownriggerLinkSim &)> &done, int unitMs) {
    return StepFed([&] { return LinkIs(done); }, unitMs);
  }
  // A Quickpane row picked (0 "Stop All", 1 "Activate All", 2 "Park All"),
  // the unit's clock held, until the link is as done asks: the pane opened
  // if it is not, its cursor walked to the row as the screen shows it, then
  // RIGHT once half a second has passed (the menu takes no pick sooner). The
  // pane stays open on the row picked. A key lost leaves the link as it was:
  // from the pane as it then stands, again.
  void Pick(int row, const std::function<bool(DownriggerLinkSim &)> &done, const char *what) {
    const auto bOpen = [](const systemtest::Screen &x) { return QuickpaneRow(x) >= 0; };
    for (int attempt = 0; attempt < 3 && !LinkIs(done); ++attempt) {
      systemtest::Screen s = Shot();
      if (!bOpen(s)) s = PressUntil(KEY_M, bOpen, 3);
      for (int i = 0; i < 8 && bOpen(s) && QuickpaneRow(s) != row; ++i) {
        const int at = QuickpaneRow(s);
        s = PressUntil(
            at < row ? KEY_DOWN : KEY_UP, [&](const systemtest::Screen &x) { return QuickpaneRow(x) != at; }, 2, 1);
      }
      if (QuickpaneRow(s) != row) continue;
      ASSERT_TRUE(StepClock(600));
      Press(KEY_RIGHT);
      LinkAwait(done, 5000);
    }
    ASSERT_TRUE(LinkIs(done)) << what << "\n" << LinkLog();
  }
  void ActivateAll() {
    Pick(
        1, [](DownriggerLinkSim &l) { return l.Mode(0) == 1 && l.Mode(1) == 1; }, "Activate All");
  }
  // The set-up screen opened from the downrigger view: MENU twice (the
  // Quickpane, then the main menu), LEFT round to the Accessories tab, its
  // second row "TrolvaneLink" and its first, "Downrigger Setup". A key lost
  // leaves some menu open: EXIT back to the view and again.
  void OpenSetup() {
    systemtest::Screen s = Shot();
    for (int attempt = 0; attempt < 3 && !IsSetup(s); ++attempt) {
      for (int i = 0; attempt > 0 && i < 4; ++i) {
        Press(KEY_ESC);
        ASSERT_TRUE(StepClock(300));
      }
      if (!HasStopAllIcon(Shot())) Press(KEY_M);
      ASSERT_TRUE(StepClock(300));
      Press(KEY_M);
      s = StepUntilShot(IsAccessoriesTab, 700);
      for (int i = 0; i < 5 && !IsAccessoriesTab(s); ++i) {
        Press(KEY_LEFT);
        s = StepUntilShot(IsAccessoriesTab, 700);
      }
      if (!IsAccessoriesTab(s)) continue;
      for (U16 key : {KEY_DOWN, KEY_DOWN, KEY_RIGHT}) {
        Press(key);
        ASSERT_TRUE(StepClock(300));
      }
      Press(KEY_RIGHT);
      s = StepUntilShot(IsSetup, 1500);
    }
    ASSERT_TRUE(IsSetup(s)) << "no set-up screen";
    Keep("downrigger-setup.png");
  }
  // How many times the unit has read the link's status (the weights'
  // depths).
  size_t StatusReads() {
    std::lock_guard<std::mutex> hold(mutex_);
    return static_cast<size_t>(std::count_if(link_.log.begin(), link_.log.end(),
                                             [](const std::string &f) { return f.rfind("> :04030170", 0) == 0; }));
  }
  // The unit's clock held: stepped until the first weight stands at ftX4 on
  // the link, the second at its manual 20 ft, and the unit has read them
  // there twice.
  void SettleAt(U16 ftX4) {
    const auto at = [&] {
      std::lock_guard<std::mutex> hold(mutex_);
      return link_.Depth(0) == ftX4 && link_.Depth(1) == 80;
    };
    for (int t = 0; t < 10000 && !at(); t += 100) ASSERT_TRUE(StepClock(100));
    ASSERT_TRUE(at()) << LinkLog();
    const size_t reads = StatusReads() + 2;
    for (int t = 0; t < 10000 && StatusReads() < reads; t += 100) ASSERT_TRUE(StepClock(100));
    ASSERT_GE(StatusReads(), reads) << LinkLog();
  }
  // One press of key on the view, the unit's clock held: the selected
  // weight's icon moves at once (moved tells from its foot), and the link,
  // which still holds the old manual depth then, hears ftX4 only after a
  // second of the unit's time without a key. A press the unit never saw
  // changes neither the screen nor the link in three seconds of its time:
  // pressed again, up to three times. The screen with the icon moved.
  systemtest::Screen MoveAndHear(U16 key, const std::function<bool(int)> &moved, U16 ftX4, const std::string &keepAs) {
    const U16 old = ManualDepth0();
    const auto bMoved = [&](const systemtest::Screen &x) { return !HasStopAllIcon(x) && moved(WeightFoot(x)); };
    for (int attempt = 0; attempt < 3; ++attempt) {
      const long long pressed = ClockMs();
      Press(key);  // 400 ms of the unit's time
      systemtest::Screen s;
      for (int t = 0; t <= 300 && !bMoved(s); t += 100) {
        s = ShotWhen(bMoved, keepAs, 2);
        if (!bMoved(s)) {
          EXPECT_TRUE(StepClock(100));
        }
      }
      const U16 seen = ManualDepth0();
      for (int t = 0; t < 3000 && ManualDepth0() == old; t += 100) EXPECT_TRUE(StepClock(100));
      const U16 heard = ManualDepth0();
      if (!bMoved(s) && heard == old) continue;
      EXPECT_TRUE(bMoved(s)) << "the icon stood still; foot " << WeightFoot(s);
      EXPECT_EQ(seen, old) << "the link heard the new depth before a second had passed";
      EXPECT_EQ(heard, ftX4) << LinkLog();
      EXPECT_GE(ClockMs() - pressed, 1000) << "heard at " << ClockMs() << " ms, pressed at " << pressed;
      return s;
    }
    ADD_FAILURE() << "three presses left the weight where it was\n" << LinkLog() << Log();
    return {};
  }
  // The right of the view (the depth scale, the selected weight's markers and
  // the columns) against its expected picture; the bottom's echoes, which
  // the picture's noise speckles, and its surface line are left out.
  static void CheckColumns(const systemtest::Screen &s, const std::string &name) {
    constexpr U32 kLeft = 680, kWidth = 800 - kLeft;
    std::vector<U16> px;
    for (size_t row = 0; row < 480; ++row)
      px.insert(px.end(), s.px.begin() + static_cast<long>(row * 800 + kLeft),
                s.px.begin() + static_cast<long>(row * 800 + 800));
    screentest::CheckScreen(px, kWidth, 480, "accessory", name, {{0, 0, 742 - kLeft, 10}, {0, 370, 742 - kLeft, 462}});
  }
  // The lowest row (counted up from the screen's bottom) of the first
  // column (x 746-765) that is not its grey band: the foot of the selected
  // weight, or -1 when the column is not shown.
  static int WeightFoot(const systemtest::Screen &s) {
    for (int y = 0; y < 480 && !s.empty(); ++y)
      for (int x = 746; x < 766; ++x)
        if (s.At(x, y) != kBand) return y;
    return -1;
  }

  DownriggerLinkSim link_{sim_, 2, 1};
};

}  // namespace

TEST_F(DownriggerSystem, WeightsFollowTheQuickpaneAndTheBottomSoundsTheZoneAlarm) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDownriggerView());

  // The items by menu order: Stop All, Activate All, Park All.
  ASSERT_NO_FATAL_FAILURE(Pick(
      1, [](DownriggerLinkSim &l) { return l.Depth(0) == 80 && l.Depth(1) == 80; }, "Activate All"));
  ASSERT_NO_FATAL_FAILURE(Pick(
      2, [](DownriggerLinkSim &l) { return l.Mode(0) == 0 && l.Depth(0) == 0 && l.Depth(1) == 0; }, "Park All"));
  ASSERT_NO_FATAL_FAILURE(Pick(
      1, [](DownriggerLinkSim &l) { return l.Depth(0) > 0; }, "Activate All"));
  ASSERT_NO_FATAL_FAILURE(Pick(
      0, [](DownriggerLinkSim &l) { return l.Heard(kStopAll) == 1 && l.Mode(0) == 1 && l.Mode(1) == 1; }, "Stop All"));

  // Lowered again; one weight drags on the 12 m bottom: within the 3 m zone.
  // The weights may have reached 20 ft before "Stop All" took them, so the
  // link must also have heard this pick's mode write for the second unit.
  const size_t activations = SecondUnitActivations();
  ASSERT_NO_FATAL_FAILURE(Pick(
      1,
      [&](DownriggerLinkSim &l) { return l.Heard(kActivateSecond) > activations && l.Depth(1) == 80; },
      "Activate All"));
  const size_t before = AllTones();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    link_.Snag(0, link_.Reg(32));
  }
  const auto raised = [&] { return Log().find("downrigger: depth alarm raised") != std::string::npos; };
  for (int t = 0; t < 40000 && !raised(); t += 100) ASSERT_TRUE(StepClock(100));
  EXPECT_TRUE(raised()) << Log();
  for (int t = 0; t < 20000 && AllTones() == before; t += 100) ASSERT_TRUE(StepClock(100));
  EXPECT_GT(AllTones(), before) << Log();

  ASSERT_TRUE(RunClock());
  Stop();
}

TEST_F(DownriggerSystem, DownAndUpMoveTheSelectedWeightAndTheLinkHearsItsNewDepthASecondLater) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDownriggerView());
  ASSERT_NO_FATAL_FAILURE(ActivateAll());  // both weights to their manual 20 ft
  ASSERT_NO_FATAL_FAILURE(SettleAt(80));
  // The pane closed, and the picture's range settled on the 12 m bottom: the
  // weight at 6 m hangs in the upper half.
  const auto bSettled = [](const systemtest::Screen &x) { return !HasStopAllIcon(x) && WeightFoot(x) > 200; };
  systemtest::Screen before;
  for (int attempt = 0; attempt < 3 && !bSettled(before); ++attempt) {
    if (HasStopAllIcon(Shot())) Press(KEY_ESC);
    before = StepUntilShot(bSettled, 5000);
  }
  ASSERT_TRUE(bSettled(before)) << WeightFoot(before);
  Keep("downrigger-before-move.png");
  const int from = WeightFoot(before);
  // The unit shows metres: one step of DOWN is a metre, 20 ft (6.096 m) + 1 m
  // back in whole feet is 23; UP from 23 ft (7.010 m) is 20 again.
  CheckColumns(before, "downrigger_move_before");
  // The new manual depth is marked at once with the weight's icon on it; the
  // weight itself (the orange marker) stays where it is until the link hears.
  const systemtest::Screen down = MoveAndHear(
      KEY_DOWN, [&](int foot) { return foot >= 0 && foot < from - 10; }, 23 * 4, "downrigger-after-down.png");
  ASSERT_FALSE(HasFailure());
  CheckColumns(down, "downrigger_move_down");
  ASSERT_NO_FATAL_FAILURE(SettleAt(23 * 4));
  const systemtest::Screen up = MoveAndHear(
      KEY_UP, [&](int foot) { return foot > from - 5 && foot < from + 5; }, 20 * 4, "downrigger-after-up.png");
  ASSERT_FALSE(HasFailure());
  CheckColumns(up, "downrigger_move_up");
  ASSERT_TRUE(RunClock());
  Stop();
}

// "Downrigger Setup" from the main menu's Accessories tab, the weights
// active: unit 1's tab opens, DOWN DOWN RIGHT steps its depth a metre deeper, EXIT asks "Save
// Changes?" and RIGHT saves: the link hears the new manual depth, and the
// unit keeps it in its settings.
TEST_F(DownriggerSystem, DownriggerSetupEditsATabAndSavesIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheDownriggerView());
  // Active, so that the link is sent the manual depth.
  ASSERT_NO_FATAL_FAILURE(ActivateAll());
  ASSERT_NO_FATAL_FAILURE(SettleAt(80));
  ASSERT_NO_FATAL_FAILURE(OpenSetup());
  for (U16 key : {KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_ESC}) {
    Press(key);
    ASSERT_TRUE(StepClock(300));
  }
  ASSERT_TRUE(IsConfirm(StepUntilShot(IsConfirm, 1000))) << "no \"Save Changes?\"";
  Keep("downrigger-setup-save.png");
  Press(KEY_RIGHT);
  // 20 ft (6.096 m) + 1 m, in whole feet: 23.
  EXPECT_TRUE(LinkAwait([](DownriggerLinkSim &l) { return l.Reg(kManualDepth0) == 23 * 4; }, 10000)) << LinkLog();
  ASSERT_TRUE(RunClock());
  Stop();
  uint32_t stored = 0;
  EXPECT_TRUE(Stored(nvrfile::slotOf("SD1D"), &stored));
  EXPECT_EQ(stored, 23u * 4);
}
