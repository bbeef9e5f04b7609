// The unit's zoom view under a board root, driven through the key device: the
// band that follows a bottom at 20 m in a 0-80 ft range (2x: a 40 ft band)
// framed in the unzoomed pane; ZOOM IN and ZOOM OUT step the zoom and move
// the band; the cursor pad switches the cursor on and EXIT ends it; and the
// band locked to the bottom.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "nvr_files.h"
#include "screen_compare.h"
#include "sonar_screen.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

uint32_t FloatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  return u;
}

class ZoomSystem : public systemtest::SystemUnitTest {
 protected:
  // The unit's clock in the test's hands from its first moment to the end,
  // taken on in jumps (jumpSteps_): from one of the unit's deadlines to the
  // next once its tasks are asleep, so that its work takes none of its time.
  // The bottom-locked band takes the depth the sonar has found at the moment
  // it draws a ping's column, and that depth is smoothed over the pings of
  // the last half second by their time stamps: with the clock running on
  // while the unit worked, a loaded machine stamped the pings later, and now
  // and then the band's bottom came out a row off. Stepped less than a ping
  // at a time, each ping is drawn before the next one comes. The speed-up
  // counts only where the clock runs freely.
  ZoomSystem() : SystemUnitTest(build_paths::VelmarExe(), "sonarzoom", "sonar-shots", 100) {
#if defined(__SANITIZE_ADDRESS__)
    speedup_ = sonartest::kSonarSpeedup;
#else
    speedup_ = 2 * sonartest::kSonarSpeedup;
#endif
    clockControl_ = true;
    jumpSteps_ = true;
    directShots_ = true;
  }
  // A ping of the 0-80 ft range lasts 106 ms of the unit's time (4,090
  // samples of 26 us): a step of half that brings at most one.
  static constexpr int kPingStepMs = 50;

  // A bottom at 20 m with the fish of the 2-D view's test, ended after 460
  // pings, and transducer 1 in the zoom view with a fixed range of 0-80 ft.
  void StartZoomView(std::map<uint32_t, uint32_t> slots) {
    std::ofstream(root_ + "/dev/sonar0.scene")
        << "noise 4 8\nstop 460" << sonartest::kStopAndHold << "\nclutter 2 70\nsecond 0.45\n"
           "bottom 0 20 210 2\nbottom 460 20 210 2\n"
           "fish 140 5 160 0.15\nfish 300 8 170 0.12\nfish 360 13 180 0.1\nfish 420 5 150 0.2\n";
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    for (auto [id, v] : std::map<uint32_t, uint32_t>{{slotOf("SLNG"), 0},
                                                     {slotOf("SMDL"), 291},
                                                     {slotOf("SSTS"), 1},
                                                     {slotOf("SSSV"), 1},
                                                     {slotOf("SSSP"), 10},
                                                     {slotOf("SUDP"), 11},
                                                     {slotOf("SSLD"), FloatBits(80.0f * 0.3048f)},
                                                     {slotOf("SVEW"), 50},
                                                     {slotOf("SQCD"), 0}})
      slots.emplace(id, v);
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(StepUntilLog("STARTUP: system state 3", 30000)) << Log();
    ASSERT_TRUE(StepUntilLog("T_N_PROCESS: first ping of beam 1", 30000)) << Log();
    // Now and then, shortly after the first pings, the unit leaves the saved
    // view for the 2-D view (the view has changed when the NMEA task hears of
    // it): the zoom view is chosen again.
    for (int i = 0; i < 20 && !ZoomLayout(StepShotEvery(ZoomLayout, "", 1000, kPingStepMs)); ++i) Press(KEY_V);
    // The scene's stop holds the clock; the last ping's processing is then
    // given its unit time.
    ASSERT_TRUE(StepUntil([this] { return Log().find("T_N_PING: no echo block") != std::string::npos; }, 120000,
                          kPingStepMs))
        << Log();
    ASSERT_TRUE(StepClock(kSettleMs)) << Log();
  }
  static constexpr int kSettleMs = 1000;
  // The screen once it stands still: two equal screens a step apart.
  systemtest::Screen Still(const std::string &keepAs) {
    const systemtest::Screen s = Settled(systemtest::Screen{});
    Keep(keepAs);
    return s;
  }
  // The zoom view's divider: the dark middle line of the three at x 477-479.
  static bool ZoomLayout(const systemtest::Screen &s) {
    return !s.empty() && s.Count(s.At(478, 240), 478, 20, 478, 460) == 441 && s.At(478, 240) != s.At(300, 240);
  }
  static bool SameArea(const systemtest::Screen &a, const systemtest::Screen &b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }
};

TEST_F(ZoomSystem, TheBandFollowsTheBottomAndTheKeysZoomAndMoveTheCursor) {
  StartZoomView({{slotOf("SSZL"), 0}});
  const systemtest::Screen s = Still("zoom_view_start.png");
  ASSERT_TRUE(ZoomLayout(s)) << Log();
  // The band's frame in the unzoomed pane (x 480-799), the bottom (65 ft) at
  // 65 % of the 40 ft band (39-79 ft, or a foot lower when the first depths
  // came in deeper): its inner edge at x 480 runs for the band's 240 rows but
  // the rounded corners, with water above it.
  const uint16_t frame = s.At(480, 150);
  const int band2x = s.Count(frame, 480, 0, 480, 479);
  EXPECT_GE(band2x, 228) << Log();
  EXPECT_LE(band2x, 238);
  EXPECT_NE(s.At(480, 300), frame);

  // ZOOM IN: 4x, a 20 ft band, the bottom beyond 90 % of it: to 65 %, 52-72
  // ft, and the label says so.
  Press(KEY_EQUAL);
  const systemtest::Screen z4 = StepShotWhen(
      [&](const systemtest::Screen &now) { return !SameArea(now, s, 160, 450, 200, 479); }, "zoom_view_4x.png", 10000);
  EXPECT_FALSE(SameArea(z4, s, 160, 450, 200, 479)) << Log();
  const systemtest::Screen z4still = Still("");
  const int band4x = z4still.Count(frame, 480, 0, 480, 479);
  EXPECT_GE(band4x, 108);
  EXPECT_LE(band4x, 118);
  EXPECT_EQ(z4still.Count(frame, 480, 60, 480, 150), 91) << "52-72 ft: y 49-166";

  // ZOOM OUT: 2x again, the bottom now at a third of the band: to 85 %,
  // 31-71 ft. The whole zoom pane is drawn again from the stored pings.
  Press(KEY_MINUS);
  StepShotWhen([&](const systemtest::Screen &now) { return SameArea(now, s, 160, 450, 200, 479); }, "", 10000);
  const systemtest::Screen z2 = Still("zoom_view.png");
  EXPECT_EQ(z2.Count(frame, 480, 60, 480, 285), 226) << "31-71 ft: y 55-292";
  EXPECT_NE(z2.At(480, 300), frame);
  sonartest::CheckSonarScreen(z2, "zoom_view");

  // The cursor pad: the cursor and its readouts appear, the picture stands; EXIT ends it.
  Press(KEY_RIGHT);
  const systemtest::Screen on =
      StepShotWhen([&](const systemtest::Screen &now) { return now.px != z2.px; }, "zoom_view_cursor.png", 10000);
  EXPECT_NE(on.px, z2.px) << Log();
  Press(KEY_ESC);
  const systemtest::Screen off =
      StepShotWhen([&](const systemtest::Screen &now) { return now.px == z2.px; }, "", 10000);
  EXPECT_EQ(off.px, z2.px) << "EXIT takes the cursor away";
}

TEST_F(ZoomSystem, TheBottomLockShowsTheBottomAsAStraightLine) {
  StartZoomView({{slotOf("SSBL"), 1}, {slotOf("SSBR"), FloatBits(3.0f)}});
  const systemtest::Screen s = Still("zoom_bottom_lock.png");
  ASSERT_TRUE(ZoomLayout(s)) << Log();
  sonartest::CheckSonarScreen(s, "zoom_bottom_lock");
}

}  // namespace
