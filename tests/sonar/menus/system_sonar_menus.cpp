// The unit's executable with a transducer stored in its settings: MENU on the
// 2-D sonar view opens its Quickpane with the items of the transducer, MENU
// again the main menu, whose "Sonar" tab lists the transducer's items; the
// values changed from the menus change the picture on the screen.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "../sonar_screen.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

// How many times faster than real time the unit's clock runs while the
// scene pings (twice the sonar tests' pace: a machine slower than that only
// pings later in the unit's time), and while the test steps it for the keys
// (three times, as each key's effect is waited for).
constexpr U32 kPingSpeedup = 2 * sonartest::kSonarSpeedup;
constexpr U32 kMenuSpeedup = 3 * sonartest::kSonarSpeedup;

// A scene that stops after 460 pings, so that the picture then stands still;
// from the stop the unit's clock runs at the menus' pace until the test
// holds it, and the test steps it by the unit time its keys and looks take.
std::string StillScene() {
  return "noise 4 8\nstop 460 " + std::to_string(kMenuSpeedup) + "\nclutter 2 70\nsecond 0.45\n"
         "bottom 0 9 190 1.2\nbottom 200 9 190 1.2\nbottom 260 20 210 2\nbottom 460 20 210 2\n"
         "fish 140 5 160 0.15\nfish 300 8 170 0.12\nfish 360 13 180 0.1\nfish 420 5 150 0.2\n";
}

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

// A rectangle of the screen, rows counted from the top.
struct Area {
  int x0 = 0, top = 0, w = 800, h = 480;
};

class SonarMenuSystem : public systemtest::SystemUnitTest {
 public:
  SonarMenuSystem() : SystemUnitTest(build_paths::VelmarExe(), "sonar-menus", "sonar-menu-shots", 100) {}

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }

  // The unit with transducer u32Transducer on the 2-D view, ranged 0-80 ft,
  // the scene pinged to its end and the picture standing still. The unit's
  // clock is held from its first moment and stepped to the run-system
  // message, then runs speedup times faster than real time until the scene
  // stops and the test holds it: the picture follows the ping count, and
  // every key after it the unit's time, not the machine's pace.
  void StartStill(uint32_t u32Transducer, U32 speedup = kPingSpeedup) {
    std::ofstream(root_ + "/dev/sonar0.scene") << StillScene();
    WriteSettings({{slotOf("SLNG"), 0},
                   {slotOf("SMDL"), 291},
                   {slotOf("SSTS"), u32Transducer},
                   {slotOf("SSSV"), 1},
                   {slotOf("SSSP"), 10},
                   {slotOf("SUDP"), 11},
                   {slotOf("SSLD"), LowerRangeBits(80.0f)},
                   {slotOf("SVEW"), 49},
                   {slotOf("SQCD"), 0}});
    StartHeld(speedup);
    ASSERT_TRUE(RunClock()) << Log();
    // The scene's end: the pinging unit reads empty echo blocks.
    ASSERT_TRUE(WaitUntil(
        [this] {
          const std::string log = Log();
          const size_t at = log.find("STARTUP: system state 3");
          return at != std::string::npos && log.find("T_N_PING: no echo block", at) != std::string::npos;
        },
        150))
        << Log();
    ASSERT_TRUE(HoldClock()) << Log();
    // The last pings' processing and drawing.
    ASSERT_TRUE(StepClock(1000)) << Log();
    ASSERT_FALSE(Still().empty());
  }

  // The unit started with its clock held and stepped until it has sent its
  // tasks the run-system message; the clock left held.
  void StartHeld(U32 speedup = kMenuSpeedup) {
    speedup_ = speedup;
    clockControl_ = true;
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(StepUntilLog("STARTUP: run system sent to", 30000)) << Log();
  }

  // The screen once two shots a step of the held clock apart are equal.
  systemtest::Screen Still(const std::string &keepAs = "") {
    const systemtest::Screen s = Settled(systemtest::Screen{}, 10000);
    Keep(keepAs);
    return s;
  }

  // The screen standing still once it shows what a key's effect should:
  // the clock stepped until it does (a loaded machine redraws a picture or
  // fills in a menu's values a while after the screen first changes), or at
  // most a few seconds of the unit's time, whatever it then shows.
  systemtest::Screen StillWhen(const std::function<bool(const systemtest::Screen &)> &shown,
                               const std::string &keepAs = "") {
    StepShotWhen(shown, "", 5000);
    return Still(keepAs);
  }

  // Each press's effect waited for before the next: after the press and the
  // pause a menu wants before its next key, the area first differs from
  // before the press, then stands still over two steps of the held clock (a
  // loaded machine draws a menu's values a while after its rows). A machine
  // slow to draw a menu then never shows the screen of an earlier key as the
  // screen after the last. Over a running picture, whose scroll reaches
  // into the Quickpane's area, one step (stillSteps) is all there is. The
  // last screenshot.
  systemtest::Screen Key(U16 code, int times = 1, const Area &area = Area{}, int stillSteps = 2) {
    systemtest::Screen now = Shot();
    for (int i = 0; i < times; ++i) {
      const systemtest::Screen before = now;
      Press(code);
      UnitSleep(350);
      systemtest::Screen last;
      bool changed = false;
      int still = 0;
      for (int t = 0; t <= 5000; t += 100) {
        now = Shot();
        changed = changed || (!now.empty() && !Same(now, before, area));
        still = changed && Same(now, last, area) ? still + 1 : 0;
        if (still == stillSteps) break;
        last = now;
        UnitSleep(100);
      }
    }
    return now;
  }
  static bool Same(const systemtest::Screen &a, const systemtest::Screen &b, const Area &area) {
    if (a.empty() || b.empty()) return false;
    for (int row = area.top; row < area.top + area.h; ++row)
      for (int x = area.x0; x < area.x0 + area.w; ++x)
        if (a.px[static_cast<size_t>(row) * 800 + static_cast<size_t>(x)] !=
            b.px[static_cast<size_t>(row) * 800 + static_cast<size_t>(x)])
          return false;
    return true;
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

// A rectangle of a screen is the expected picture of that name.
std::function<bool(const systemtest::Screen &)> ShowsExpected(const std::string &name, int x0, int top, int w,
                                                              int h) {
  std::vector<U16> want;
  U32 ww = 0, hh = 0;
  if (!screentest::ReadPng565(screentest::EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/sonar/expected/" + name + ".png",
                              want, ww, hh))
    want.clear();
  return [=](const systemtest::Screen &s) { return !s.empty() && Crop(s, x0, top, w, h) == want; };
}

bool SameMenu(const systemtest::Screen &a, const systemtest::Screen &b) {
  for (int y = 0; y < 480; ++y)
    for (int x = 160; x < 470; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

void SonarTabPages(SonarMenuSystem &t, const std::string &name) {
  t.Key(KEY_M, 2);
  t.Key(KEY_RIGHT);
  const systemtest::Screen s = t.StillWhen(ShowsExpected(name, kListX, kListTop, kListW, kListH), name + ".png");
  screentest::CheckScreen(Crop(s, kListX, kListTop, kListW, kListH), kListW, kListH, "sonar", name);
  // Down the list: after its last item the highlight goes back to the tab
  // row, then to the first item again. The screen two steps before that
  // shows the last item.
  const systemtest::Screen first = t.Key(KEY_DOWN);
  std::vector<systemtest::Screen> seen = {first};
  for (int i = 0; i < 60; ++i) {
    seen.push_back(t.Key(KEY_DOWN));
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
// them: the tab stands over an empty picture. Its scene is short, and its
// processing heavy: it pings at the sonar tests' own pace.
TEST_F(SonarMenuSystem, TheSonarTabOfTheHiDefImagingTransducer) {
  StartStill(10, sonartest::kSonarSpeedup);
  SonarTabPages(*this, "sonar_tab_transducer_10");
}

// Sensitivity and lower range from the Quickpane, the palette from the
// "Sonar" tab: each repaints the standing picture.
TEST_F(SonarMenuSystem, SensitivityRangeAndPaletteRepaintThePicture) {
  StartStill(1);
  const systemtest::Screen start = Still();
  Key(KEY_M);
  const systemtest::Screen quickpane = StillWhen(
      ShowsExpected("quickpane_transducer_1", kPaneX, kPaneTop, kPaneW, kPaneH), "quickpane_transducer_1.png");
  screentest::CheckScreen(Crop(quickpane, kPaneX, kPaneTop, kPaneW, kPaneH), kPaneW, kPaneH, "sonar",
                          "quickpane_transducer_1");
  Key(KEY_RIGHT, 4);  // "Sensitivity" 10 to 14
  Key(KEY_ESC);
  const systemtest::Screen sensitive =
      StillWhen([&](const systemtest::Screen &n) { return Changed(start, n) > 2000; }, "sensitivity_14.png");
  EXPECT_GT(Changed(start, sensitive), 2000) << "a stronger picture";

  Key(KEY_M);
  Key(KEY_DOWN, 2);  // "Lower Range"
  Key(KEY_LEFT, 3);  // 80 ft to 65 ft
  Key(KEY_ESC);
  const systemtest::Screen ranged = StillWhen(
      [&](const systemtest::Screen &n) { return Changed(sensitive, n) > 5000 && n.At(600, 2) == n.At(600, 300); },
      "lower_range_65ft.png");
  EXPECT_GT(Changed(sensitive, ranged), 5000) << "the bottom drawn lower";
  // The bottom at 20 m (65.6 ft) now lies below the pane's foot at x 600.
  EXPECT_EQ(ranged.At(600, 2), ranged.At(600, 300)) << "no bottom left at the foot";
  EXPECT_NE(sensitive.At(600, 60), sensitive.At(600, 300)) << "bottom at 80 ft";

  Key(KEY_M, 2);
  Key(KEY_RIGHT);
  Key(KEY_DOWN, 8);  // "Sonar Colors"
  Key(KEY_RIGHT);    // "Palette 1" to "Palette 2"
  Key(KEY_ESC, 2);   // out of the list, out of the menu
  const systemtest::Screen palette = StillWhen(
      [&](const systemtest::Screen &n) { return Changed(ranged, n) > 5000 && n.At(780, 300) != ranged.At(780, 300); },
      "palette_2.png");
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
  // Steps the held clock until the transceiver has sent count more pings.
  const auto waitPings = [&](int count) {
    const int until = pings() + count;
    return StepUntil([&] { return pings() >= until; }, 60000);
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
  ASSERT_NO_FATAL_FAILURE(StartHeld());
  ASSERT_TRUE(StepUntilLog("T_N_PROCESS: first ping of beam 1", 60000)) << Log();
  // The picture settles over pings of the transceiver, not over wall time.
  ASSERT_TRUE(waitPings(kScrollPings)) << "the transceiver stopped";
  auto scrolled = [&](const char *name) {
    const systemtest::Screen a = Shot();
    EXPECT_TRUE(waitPings(kScrollPings)) << "the transceiver stopped";
    const systemtest::Screen b = Shot(name);
    return Scrolled(a, b);
  };
  const int fast = scrolled("chart_speed_10.png");
  // The Quickpane's keys each looked for on the pane, as the picture beside
  // it runs on.
  const Area pane{kPaneX, kPaneTop, kPaneW, kPaneH};
  Key(KEY_M, 1, pane, 1);
  Key(KEY_DOWN, 3, pane, 1);  // "Chart Speed"
  Key(KEY_LEFT, 9, pane, 1);  // 10 to 1
  Press(KEY_ESC);
  UnitSleep(350);
  ASSERT_TRUE(waitPings(kScrollPings)) << "the transceiver stopped";
  const int slow = scrolled("chart_speed_1.png");
  EXPECT_GT(fast, 4) << "fast " << fast << ", slow " << slow << "\n" << Log();
  EXPECT_LT(slow * 3, fast) << "fast " << fast << ", slow " << slow;
}

}  // namespace
