// The 360 sweep in simulation: the unit replays the echo files of the
// scene, the simulated head turns, and the full sweep view shows the turn
// building up around the boat with its rings, ticks, sweep line and range
// box; a later screenshot shows the sweep line moved on. The cursor pad turns
// and widens an isolate sector being set, and turns the heading offset.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <utility>

#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

class SweepSystem : public systemtest::SystemUnitTest {
 protected:
  SweepSystem() : SystemUnitTest(build_paths::VelmarExe(), "sweep", "sweep-shots", 100) { directShots_ = true; }
  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }
  // The unit in simulation with the full sweep view current.
  void StartSimulated() {
    ASSERT_EQ(std::system((build_ + "/velmar-sonarsim " + DataDir() + " 120 > /dev/null").c_str()), 0);
    const float range = 36.0f;
    uint32_t rangeBits = 0;
    std::memcpy(&rangeBits, &range, 4);
    WriteSettings({{slotOf("SLNG"), 0},
                   {slotOf("SMDL"), 291},
                   {slotOf("SSTS"), 10},
                   {slotOf("SSSV"), 4},
                   {slotOf("SUDP"), 11},
                   {slotOf("SQCD"), 0},
                   {slotOf("SASR"), rangeBits}});
    // Into the simulator with the clock held, each start-up key once the one
    // before it has changed the screen: with the clock running, a loaded
    // machine lost one and the unit never left its start-up. From there the
    // clock runs freely while the test goes round the views.
    clockControl_ = true;
    ASSERT_NO_FATAL_FAILURE(StartHeldInSimulator({"nodisclaimer"}));
    ASSERT_TRUE(RunClock()) << Log();
    ASSERT_TRUE(WaitForLog("S_SYNTHSIM: replaying 360 echo records", 30)) << Log();
    systemtest::Screen s;
    for (int i = 0; i < systemtest::kViewPresses && !IsSweepView(s); ++i) {
      const systemtest::Screen before = Shot();
      ASSERT_EQ(KeyTool({"VIEW"}), 0);
      // The next view once the screen changes. The sweep view comes with the
      // eighth press: from there on each view is looked at a little longer,
      // as a view may take a few frames to draw; the views before it only
      // once, so that passing them costs no look of a second each.
      ShotWhen([&](const systemtest::Screen &n) { return n.px != before.px; }, "", 2);
      s = i + 1 < kSweepViewPresses ? Shot() : ShotWhen(IsSweepView, "", 1);
    }
    ASSERT_TRUE(IsSweepView(s)) << "no sweep view among the views";
  }
  // VIEW presses from the simulator's first view to the full sweep view.
  static constexpr int kSweepViewPresses = 8;
  // The full sweep view: the outer circle's white top and bottom around the
  // picture's centre (479, 240 from the top).
  static bool IsSweepView(const systemtest::Screen &s) {
    if (s.empty()) return false;
    int white = 0;
    for (int y = 0; y < 20; ++y) white += s.At(479, y) == 0xFFFF ? 1 : 0;
    for (int y = 460; y < 480; ++y) white += s.At(479, y) == 0xFFFF ? 1 : 0;
    // Black around the circle, in the pane's corners.
    return white >= 2 && s.At(200, 20) == 0 && s.At(780, 20) == 0 && s.At(200, 460) == 0;
  }
  // The angles (degrees clockwise from straight up, -180 to 180) of the red
  // sector boundary lines, 145 pixels from the picture's centre.
  static std::vector<double> SectorLines(const systemtest::Screen &s) {
    std::vector<double> out;
    if (s.empty()) return out;
    bool in = false;
    double first = 0;
    for (int i = -720; i <= 720; ++i) {
      const double a = i * 0.25, r = a * M_PI / 180;
      const int x = 479 + static_cast<int>(std::lround(145 * std::sin(r)));
      const int y = 240 + static_cast<int>(std::lround(145 * std::cos(r)));
      const bool red = s.At(x, y) == kRed;
      if (red && !in) first = a;
      if (!red && in) out.push_back((first + a - 0.25) / 2);
      in = red;
    }
    return out;
  }
  static std::string Angles(const systemtest::Screen &s) {
    std::string t = "red lines at";
    for (double a : SectorLines(s)) t += " " + std::to_string(a);
    return t;
  }
  // The key help of a setting being made: a white box at the pane's top left.
  static bool HelpShown(const systemtest::Screen &s) { return !s.empty() && s.Count(0xFFFF, 162, 440, 200, 470) > 800; }
  static constexpr uint16_t kRed = 0xF800;
  // The highlighted row of the hot menu over the picture, counted from the
  // top: the one of its seven 59-pixel rows that is mostly white (the others
  // are light blue); -1 without one.
  static int HotRow(const systemtest::Screen &s) {
    if (s.empty()) return -1;
    for (int row = 0; row < 7; ++row) {
      const int top = 4 + 59 * row;  // from the top of the screen
      if (s.Count(0xFFFF, 340, 479 - top - 54, 620, 479 - top) > 281 * 55 / 2) return row;
    }
    return -1;
  }
  // Pixels of the ring that are neither black nor white: echoes drawn.
  static int Echoes(const systemtest::Screen &s) {
    int n = 0;
    for (int y = 30; y < 450; y += 4)
      for (int x = 260; x < 700; x += 4) {
        const int dx = x - 479, dy = y - 240;
        if (dx * dx + dy * dy > 220 * 220) continue;
        n += (s.At(x, y) != 0 && s.At(x, y) != 0xFFFF) ? 1 : 0;
      }
    return n;
  }
};

// The isolate sector being set, chosen from the hot menu: the cursor pad
// turns it (east: clockwise) and widens it (down), its two red boundary lines
// following; the check key confirms it and the key help goes.
TEST_F(SweepSystem, TheCursorPadTurnsAndWidensTheIsolateSectorBeingSet) {
  // From the sweep view on the test holds the unit's clock (four times as
  // fast while stepped), so each key takes the same unit time on any machine.
  speedup_ = 4;
  clockControl_ = true;
  StartSimulated();
  ASSERT_TRUE(HoldClock()) << Log();
  // Each key once the screen shows the one before it taken: the hot menu
  // open on its first row, then the highlight one row lower for each DOWN.
  ASSERT_EQ(HotRow(PressUntil(KEY_M, [](const systemtest::Screen &n) { return HotRow(n) == 0; })), 0) << "no hot menu";
  for (int row = 1; row <= 3; ++row)
    ASSERT_EQ(HotRow(PressUntil(KEY_DOWN, [row](const systemtest::Screen &n) { return HotRow(n) == row; })), row);
  // "Isolate Sweep Area": 222 steps clockwise over 444, its key help shown.
  // A menu takes east and west only half a second after its highlight moves.
  UnitSleep(500);
  ASSERT_TRUE(HelpShown(PressUntil(KEY_RIGHT, HelpShown))) << Log();
  auto near = [](const std::vector<double> &a, double want) {
    for (double x : a)
      if (std::fabs(x - want) < 1.5) return true;
    return false;
  };
  auto lines = [&](double cw, double ccw) {
    return [=](const systemtest::Screen &s) {
      const std::vector<double> a = SectorLines(s);
      return HelpShown(s) && near(a, cw) && near(a, ccw);
    };
  };
  // The boundary lines at steps 222 and 222 - 444 + 1, 0.225 degrees a step.
  systemtest::Screen s = StepShotWhen(lines(222 * 0.225, -221 * 0.225), "isolate_set", 10000);
  ASSERT_TRUE(lines(222 * 0.225, -221 * 0.225)(s)) << Angles(s);
  for (int i = 0; i < 40; ++i) Press(KEY_RIGHT);
  s = StepShotWhen(lines(262 * 0.225, -181 * 0.225), "isolate_turned", 10000);
  EXPECT_TRUE(lines(262 * 0.225, -181 * 0.225)(s)) << Angles(s);
  for (int i = 0; i < 20; ++i) Press(KEY_DOWN);  // 40 steps wider about its middle
  s = StepShotWhen(lines(282 * 0.225, -201 * 0.225), "isolate_widened", 10000);
  EXPECT_TRUE(lines(282 * 0.225, -201 * 0.225)(s)) << Angles(s);
  Press(KEY_I);
  s = StepShotWhen([](const systemtest::Screen &n) { return !HelpShown(n); }, "isolate_confirmed", 10000);
  EXPECT_FALSE(HelpShown(s));
}

// "360 Heading Offset" from the main menu's 360 settings: the offset line
// starts on the green reference straight up, the cursor pad turns it (east:
// clockwise, a degree a press), the check key stores the angle and EXIT
// leaves the mode, its help and lines gone.
TEST_F(SweepSystem, TheCursorPadTurnsTheHeadingOffset) {
  // From the sweep view on the test holds the unit's clock (four times as
  // fast while stepped): each menu key and the half second after it (a menu
  // takes east and west only that long after it opens or its highlight
  // moves) are the unit's time, whatever the machine's pace.
  speedup_ = 4;
  clockControl_ = true;
  StartSimulated();
  ASSERT_TRUE(HoldClock()) << Log();
  const std::vector<std::pair<U16, int>> toItem = {{KEY_M, 1},     {KEY_M, 1},    {KEY_RIGHT, 6}, {KEY_DOWN, 1},
                                                   {KEY_RIGHT, 1}, {KEY_DOWN, 3}, {KEY_RIGHT, 1}};
  for (const auto &[key, times] : toItem)
    for (int i = 0; i < times; ++i) {
      Press(key);
      UnitSleep(500);
    }
  // Pixel (x, y) 145 pixels out at an angle clockwise from straight up.
  auto at = [](double deg) {
    const double r = deg * M_PI / 180;
    return std::pair<int, int>{479 + static_cast<int>(std::lround(145 * std::sin(r))),
                               240 + static_cast<int>(std::lround(145 * std::cos(r)))};
  };
  auto lineAt = [&](const systemtest::Screen &s, double deg, uint16_t colour) {
    const auto [x, y] = at(deg);
    for (int dx = -1; dx <= 1; ++dx)
      if (s.At(x + dx, y) == colour) return true;
    return false;
  };
  systemtest::Screen s = StepShotWhen(HelpShown, "heading_offset_set", 10000);
  ASSERT_TRUE(HelpShown(s)) << Log();
  // Straight up the offset line covers the reference: its colour, not white or black.
  const uint16_t grey = s.At(479, 385);
  EXPECT_NE(grey, 0xFFFF);
  EXPECT_NE(grey, 0);
  for (int i = 0; i < 20; ++i) Press(KEY_RIGHT);
  s = StepShotWhen([&](const systemtest::Screen &n) { return lineAt(n, 20, grey) && n.At(479, 385) != grey; },
                   "heading_offset_turned", 10000);
  EXPECT_TRUE(lineAt(s, 20, grey));
  EXPECT_NE(s.At(479, 385), grey) << "the reference shows again straight up";
  EXPECT_TRUE(PressUntilDone(KEY_I, [this] { return Log().find("heading offset 20 stored") != std::string::npos; }))
      << Log();
  EXPECT_TRUE(HelpShown(Shot())) << "the mode stays after the angle is stored";
  Press(KEY_ESC);
  s = StepShotWhen([](const systemtest::Screen &n) { return !HelpShown(n); }, "heading_offset_left", 10000);
  EXPECT_FALSE(HelpShown(s));
}

TEST_F(SweepSystem, TheSweepViewShowsTheSceneTurning) {
  StartSimulated();
  const systemtest::Screen first =
      ShotWhen([](const systemtest::Screen &n) { return Echoes(n) > 200; }, "sweep_turning", 30);
  EXPECT_GT(Echoes(first), 200) << "the sweep shows no echoes";
  // The head turns on: the picture changes.
  const auto changed = [&first](const systemtest::Screen &later) {
    int n = 0;
    for (size_t i = 0; i < later.px.size(); ++i) n += later.px[i] != first.px[i] ? 1 : 0;
    return n;
  };
  const systemtest::Screen later =
      ShotWhen([&](const systemtest::Screen &n) { return changed(n) > 100; }, "sweep_turned", 10);
  EXPECT_GT(changed(later), 100) << "the sweep stands still";
}

}  // namespace
