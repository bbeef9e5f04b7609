// The 360 sweep in simulation: the unit replays the echo files of the
// scene, the simulated head turns, and the full sweep view shows the turn
// building up around the boat with its rings, ticks, sweep line and range
// box; a later screenshot shows the sweep line moved on.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;

class SweepSystem : public systemtest::SystemUnitTest {
 protected:
  SweepSystem() : SystemUnitTest(VELMAR_EXE, "sweep", "sweep-shots", 100) {}
  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }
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

TEST_F(SweepSystem, TheSweepViewShowsTheSceneTurning) {
  ASSERT_EQ(std::system((build_ + "/velmar-sonarsim " + DataDir() + " 120 > /dev/null").c_str()), 0);
  // A 360 range of 36 m, past the scene's bottom.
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
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_M);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Press(KEY_DOWN);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Press(KEY_RIGHT);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4", 30)) << Log();
  ASSERT_TRUE(WaitForLog("S_SYNTHSIM: replaying 360 echo records", 30)) << Log();
  systemtest::Screen s;
  for (int i = 0; i < 16 && !IsSweepView(s); ++i) {
    ASSERT_EQ(KeyTool({"VIEW"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    s = Shot("view_" + std::to_string(i));
  }
  ASSERT_TRUE(IsSweepView(s)) << "no sweep view among the views";
  const systemtest::Screen first =
      ShotWhen([](const systemtest::Screen &n) { return Echoes(n) > 200; }, "sweep_turning", 30);
  EXPECT_GT(Echoes(first), 200) << "the sweep shows no echoes";
  // The head turns on: the picture changes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const systemtest::Screen later = Shot("sweep_turned");
  int changed = 0;
  for (size_t i = 0; i < later.px.size(); ++i) changed += later.px[i] != first.px[i] ? 1 : 0;
  EXPECT_GT(changed, 100) << "the sweep stands still";
}

}  // namespace
