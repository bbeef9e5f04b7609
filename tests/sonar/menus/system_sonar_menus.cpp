// The unit's executable with a transducer stored in its settings: MENU on the
// 2-D sonar view opens its Quickpane with the items of the transducer, MENU
// again the main menu, whose "Sonar" tab lists the transducer's items; the
// values changed from the menus change the picture on the screen.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "../sonar_screen.h"

namespace {

using nvrfile::slotOf;

// A scene that stops after 460 pings, so that the picture then stands still;
// from the stop the unit's clock runs at real time again.
const std::string kStillScene =
    std::string("noise 4 8\nstop 460") + sonartest::kStopAtRealTime + "\nclutter 2 70\nsecond 0.45\n"
    "bottom 0 9 190 1.2\nbottom 200 9 190 1.2\nbottom 260 20 210 2\nbottom 460 20 210 2\n"
    "fish 140 5 160 0.15\nfish 300 8 170 0.12\nfish 360 13 180 0.1\nfish 420 5 150 0.2\n";

// The pings over which the running picture's scroll is measured: at chart
// speed 10 the 2-D picture moves two columns a ping of its beam.
constexpr int kScrollPings = 40;

// A lower range in feet as the setting's bits (a float of metres).
uint32_t LowerRangeBits(float feet) {
  const float lower = feet * 0.3048f;
  uint32_t bits = 0;
  std::memcpy(&bits, &lower, 4);
  return bits;
}

class SonarMenuSystem : public systemtest::SystemUnitTest {
 public:
  SonarMenuSystem() : SystemUnitTest(VELMAR_EXE, "sonar-menus", "sonar-menu-shots", 100) {}

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }

  // The unit with transducer u32Transducer on the 2-D view, ranged 0-80 ft,
  // the scene pinged to its end and the picture standing still.
  // The pings come on the unit's clock, at the sonar tests' speed-up until
  // the stop, so the picture follows their count, not the machine's pace.
  void StartStill(uint32_t u32Transducer) {
    std::ofstream(root_ + "/dev/sonar0.scene") << kStillScene;
    speedup_ = sonartest::kSonarSpeedup;
    const uint32_t lowerBits = LowerRangeBits(80.0f);
    WriteSettings({{slotOf("SLNG"), 0},
                   {slotOf("SMDL"), 291},
                   {slotOf("SSTS"), u32Transducer},
                   {slotOf("SSSV"), 1},
                   {slotOf("SSSP"), 10},
                   {slotOf("SUDP"), 11},
                   {slotOf("SSLD"), lowerBits},
                   {slotOf("SVEW"), 49},
                   {slotOf("SQCD"), 0}});
    Start({"nodisclaimer"});
    ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
    // The scene's end: a missing echo block after the first 2-D ping, or,
    // when the scene ran out before any, a few of them.
    bool bEnded = false;
    for (int i = 0; i < 1200 && !bEnded; ++i) {
      const std::string log = Log();
      const size_t first = log.find("T_N_PROCESS: first ping of beam 1");
      const size_t end = log.find("T_N_PING: no echo block", first == std::string::npos ? 0 : first);
      bEnded = first != std::string::npos ? end != std::string::npos
                                          : log.find("T_N_PING: no echo block", end + 1) != std::string::npos &&
                                                end != std::string::npos && i > 100;
      if (!bEnded) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(bEnded) << Log();
    speedup_ = 1;
    ASSERT_FALSE(Still().empty());
  }

  // The screen once two shots in a row are equal.
  systemtest::Screen Still(const std::string &keepAs = "") {
    systemtest::Screen last;
    return ShotWhen(
        [&](const systemtest::Screen &now) {
          const bool same = !last.empty() && now.px == last.px;
          last = now;
          return same;
        },
        keepAs, 20);
  }

  void Key(U16 code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Press(code);
      std::this_thread::sleep_for(std::chrono::milliseconds(350));
    }
  }
};

// Pixels that differ between two screens inside the sonar pane (right of
// the data boxes, left of the scale).
int Changed(const systemtest::Screen &a, const systemtest::Screen &b) {
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 160; x < 650; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return n;
}

// How far the picture moved left between two screens: the shift of columns
// that matches most pixels of the pane.
int Scrolled(const systemtest::Screen &before, const systemtest::Screen &after) {
  constexpr uint16_t kWater = 0xFFFF;
  int best = -1, bestShare = -1, echoesUnshifted = 0;
  for (int shift = 0; shift <= 200; ++shift) {
    int echoes = 0, matches = 0;
    for (int y = 30; y < 470; ++y)
      for (int x = 160; x + shift < 650; ++x) {
        if (after.At(x, y) == kWater) continue;  // only echoes tell a shift
        ++echoes;
        matches += after.At(x, y) == before.At(x + shift, y) ? 1 : 0;
      }
    if (shift == 0) echoesUnshifted = echoes;
    // A picture still filling has echoes on its right only: a large shift
    // compares a sliver of them and would match by chance.
    if (echoes < echoesUnshifted / 2) break;
    const int share = echoes == 0 ? 0 : static_cast<int>(1000LL * matches / echoes);
    if (share > bestShare) best = shift, bestShare = share;
  }
  return best;
}

// MENU on the 2-D view, MENU again for the main menu, RIGHT for the "Sonar"
// tab (after "Alarms"): its first page, and its last page after going down
// the list, for each transducer.
// The pixels of a rectangle (rows counted from the top): the menu without the
// picture around it, which the column stores redraw a little differently from
// run to run.
std::vector<U16> Crop(const systemtest::Screen &s, int x0, int top, int w, int h) {
  std::vector<U16> out;
  for (int row = top; row < top + h; ++row)
    for (int x = x0; x < x0 + w; ++x) out.push_back(s.px[static_cast<size_t>(row) * 800 + static_cast<size_t>(x)]);
  return out;
}
// The main menu's list of items, inside its frame, and the Quickpane's items.
constexpr int kListX = 162, kListTop = 30, kListW = 302, kListH = 409;
constexpr int kPaneX = 338, kPaneTop = 3, kPaneW = 287, kPaneH = 236;
// The colour bar at the screen's right edge.
constexpr int kBarX = 766;

bool SameMenu(const systemtest::Screen &a, const systemtest::Screen &b) {
  for (int y = 0; y < 480; ++y)
    for (int x = 160; x < 470; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

void SonarTabPages(SonarMenuSystem &t, const std::string &name) {
  t.Key(KEY_M, 2);
  t.Key(KEY_RIGHT);
  systemtest::Screen s = t.Still(name + ".png");
  screentest::CheckScreen(Crop(s, kListX, kListTop, kListW, kListH), kListW, kListH, "sonar", name);
  // Down the list: after its last item the highlight goes back to the tab
  // row, then to the first item again. The screen two steps before that
  // shows the last item.
  t.Key(KEY_DOWN);
  const systemtest::Screen first = t.Still();
  std::vector<systemtest::Screen> seen = {first};
  for (int i = 0; i < 60; ++i) {
    t.Key(KEY_DOWN);
    seen.push_back(t.Still());
    if (SameMenu(seen.back(), first)) break;
  }
  ASSERT_GE(seen.size(), 4u);
  ASSERT_TRUE(SameMenu(seen.back(), first)) << "the list did not come round";
  const systemtest::Screen &last = seen[seen.size() - 3];
  screentest::CheckScreen(Crop(last, kListX, kListTop, kListW, kListH), kListW, kListH, "sonar", name + "_end");
}

TEST_F(SonarMenuSystem, TheSonarTabOfTheTwinrayTransducer) {
  StartStill(1);
  SonarTabPages(*this, "sonar_tab_transducer_1");
}

// The imaging transducer's pings use up the scene before its 2-D view shows
// them: the tab stands over an empty picture.
TEST_F(SonarMenuSystem, TheSonarTabOfTheHiDefImagingTransducer) {
  StartStill(10);
  SonarTabPages(*this, "sonar_tab_transducer_10");
}

// Sensitivity and lower range from the Quickpane, the palette from the
// "Sonar" tab: each repaints the standing picture.
TEST_F(SonarMenuSystem, SensitivityRangeAndPaletteRepaintThePicture) {
  StartStill(1);
  const systemtest::Screen start = Still();
  const systemtest::Screen quickpane = [&] {
    Key(KEY_M);
    return Still("quickpane_transducer_1.png");
  }();
  screentest::CheckScreen(Crop(quickpane, kPaneX, kPaneTop, kPaneW, kPaneH), kPaneW, kPaneH, "sonar",
                          "quickpane_transducer_1");
  Key(KEY_RIGHT, 4);  // "Sensitivity" 10 to 14
  Key(KEY_ESC);
  const systemtest::Screen sensitive = Still("sensitivity_14.png");
  EXPECT_GT(Changed(start, sensitive), 2000) << "a stronger picture";

  Key(KEY_M);
  Key(KEY_DOWN, 2);  // "Lower Range"
  Key(KEY_LEFT, 3);  // 80 ft to 65 ft
  Key(KEY_ESC);
  const systemtest::Screen ranged = Still("lower_range_65ft.png");
  EXPECT_GT(Changed(sensitive, ranged), 5000) << "the bottom drawn lower";
  // The bottom at 20 m (65.6 ft) now lies below the pane's foot at x 600.
  EXPECT_EQ(ranged.At(600, 2), ranged.At(600, 300)) << "no bottom left at the foot";
  EXPECT_NE(sensitive.At(600, 60), sensitive.At(600, 300)) << "bottom at 80 ft";

  Key(KEY_M, 2);
  Key(KEY_RIGHT);
  Key(KEY_DOWN, 8);  // "Sonar Colors"
  Key(KEY_RIGHT);    // "Palette 1" to "Palette 2"
  Key(KEY_ESC, 2);   // out of the list, out of the menu
  const systemtest::Screen palette = Still("palette_2.png");
  EXPECT_GT(Changed(ranged, palette), 5000) << "other colours";
  EXPECT_NE(palette.At(780, 300), ranged.At(780, 300)) << "the colour bar";
  // The colour bar of the second palette.
  screentest::CheckScreen(Crop(palette, kBarX, 0, 800 - kBarX, 480), 800 - kBarX, 480, "sonar", "palette_2_bar");
}

// Chart speed from the Quickpane: the running picture scrolls slower. The
// scroll is measured over a number of the transceiver's pings (its trace
// counts them), not over wall time: how many pings a machine gets through
// in a second follows its pace.
TEST_F(SonarMenuSystem, ChartSpeedSlowsTheRunningPicture) {
  std::ofstream(root_ + "/dev/sonar0.scene") << "noise 20 60\nclutter 2 70\nbottom 0 9 190 1.2\n"
                                                "bottom 100 20 210 2\nbottom 200 9 190 1.2\nbottom 300 20 210 2\n"
                                                "fish 40 5 160 0.15\nfish 140 8 170 0.12\ntrace pings.trace\n";
  const auto pings = [this] {
    const std::string trace = systemtest::ReadFile(root_ + "/pings.trace");
    int n = 0;
    for (size_t at = trace.find("\nping "); at != std::string::npos; at = trace.find("\nping ", at + 1)) ++n;
    return n;
  };
  // Waits (at most 30 s) until the transceiver has sent count more pings.
  const auto waitPings = [&](int count) {
    const int until = pings() + count;
    for (int i = 0; i < 3000 && pings() < until; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pings() >= until;
  };
  WriteSettings({{slotOf("SLNG"), 0},
                 {slotOf("SMDL"), 291},
                 {slotOf("SSTS"), 1},
                 {slotOf("SSSV"), 1},
                 {slotOf("SSSP"), 10},
                 // A fixed range: the auto range's change as the bottom
                 // deepens would redraw the picture between two shots.
                 {slotOf("SSLD"), LowerRangeBits(80.0f)},
                 {slotOf("SVEW"), 49},
                 {slotOf("SQCD"), 0}});
  Start({"nodisclaimer"});
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
  ASSERT_TRUE(WaitForLog("T_N_PROCESS: first ping of beam 1", 30)) << Log();
  // The picture settles over pings of the transceiver, not over wall time.
  ASSERT_TRUE(waitPings(kScrollPings)) << "the transceiver stopped";
  auto scrolled = [&](const char *name) {
    const systemtest::Screen a = Shot();
    EXPECT_TRUE(waitPings(kScrollPings)) << "the transceiver stopped";
    const systemtest::Screen b = Shot(name);
    return Scrolled(a, b);
  };
  const int fast = scrolled("chart_speed_10.png");
  Key(KEY_M);
  Key(KEY_DOWN, 3);  // "Chart Speed"
  Key(KEY_LEFT, 9);  // 10 to 1
  Key(KEY_ESC);
  ASSERT_TRUE(waitPings(kScrollPings)) << "the transceiver stopped";
  const int slow = scrolled("chart_speed_1.png");
  EXPECT_GT(fast, 4) << "fast " << fast << ", slow " << slow << "\n" << Log();
  EXPECT_LT(slow * 3, fast) << "fast " << fast << ", slow " << slow;
}

}  // namespace
