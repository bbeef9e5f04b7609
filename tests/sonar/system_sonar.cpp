// The unit's executable under a board root with the transceiver's scene file:
// it detects the transducer, pings the scene with the side-looking transducer
// stored in its settings (both down beams and the imaging channels), the
// transceiver gets the programme, the pings reach sonar processing, and the
// 2-D sonar view shows them.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "nvr_files.h"
#include "screen_compare.h"
#include "sonar_screen.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;
using sonartest::CheckSonarScreen;

// The buzzer's log, one U32 frequency a pulse, counted by frequency; heard
// lists them for a failure's message.
std::map<uint32_t, int> TonesHeard(const std::string &buzzerLog, std::string *heard) {
  std::vector<uint32_t> tones(buzzerLog.size() / 4);
  if (!tones.empty()) std::memcpy(tones.data(), buzzerLog.data(), tones.size() * 4);
  std::map<uint32_t, int> byFrequency;
  for (uint32_t f : tones) ++byFrequency[f];
  for (const auto &[f, n] : byFrequency) *heard += std::to_string(f) + " Hz x " + std::to_string(n) + "; ";
  return byFrequency;
}

class SonarSystem : public systemtest::SystemUnitTest {
 protected:
  SonarSystem() : SystemUnitTest(build_paths::VelmarExe(), "sonar", "sonar-shots", 100) { speedup_ = sonartest::kSonarSpeedup; }

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }

  // The scene that stops after 460 pings (bottom, four fish), with transducer 1
  // and its 200 kHz beam in a range fixed at 0-80 ft (or chosen automatically), depths in feet, the 2-D
  // view saved and the quick set-up done, plus the settings given; the unit
  // runs until the scene has stopped. From the stop the unit's clock runs at
  // real time (sonartest::kStopAtRealTime), or stands still when the test
  // holds it (holdAtStop_), so that its screenshots and keys take the same
  // unit time on any machine.
  static constexpr const char *kBottomAndFish =
      "bottom 0 9 190 1.2\nbottom 200 9 190 1.2\nbottom 260 20 210 2\nbottom 460 20 210 2\n"
      "fish 140 5 160 0.15\nfish 300 8 170 0.12\nfish 360 13 180 0.1\nfish 420 5 150 0.2\n";
  void StartTheStoppingScene(std::map<uint32_t, uint32_t> more, int stop = 460, bool automaticRange = false,
                             const std::string &bottomAndFish = kBottomAndFish) {
    std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nstop " << stop
                                               << (holdAtStop_ ? sonartest::kStopAndHold : sonartest::kStopAtRealTime)
                                               << "\nclutter 2 70\nsecond 0.45\n" << bottomAndFish;
    float lower = 80.0f * 0.3048f;
    uint32_t lowerBits = 0;
    std::memcpy(&lowerBits, &lower, 4);
    std::map<uint32_t, uint32_t> slots = {{slotOf("SLNG"), 0},         {slotOf("SMDL"), 291}, {slotOf("SSTS"), 1},
                                          {slotOf("SSSV"), 1},         {slotOf("SSSP"), 10},  {slotOf("SUDP"), 11},
                                          {slotOf("SSLD"), lowerBits}, {slotOf("SVEW"), 49},  {slotOf("SQCD"), 0}};
    if (automaticRange) slots.erase(slotOf("SSLD"));
    for (const auto &[slot, v] : more) slots[slot] = v;
    WriteSettings(slots);
    clockControl_ = holdAtStop_;
    jumpSteps_ = holdAtStop_;
    Start({"nodisclaimer"});
    if (holdAtStop_) {
      // The clock in the test's hands from the first moment, taken on in
      // jumps: the unit's work takes none of its time, so which pings' depths
      // the readout publishes, and when the temperature trace begins, are the
      // same on any machine. The scene's stop holds the clock; the last
      // ping's processing is then given its unit time, and from here the test
      // steps the clock.
      ASSERT_TRUE(HoldClock()) << Log();
      ASSERT_TRUE(StepUntilLog("STARTUP: system state 3", 30000)) << Log();
      ASSERT_TRUE(StepUntilLog("T_N_PING: no echo block", 120000)) << Log();
      speedup_ = 1;
      ASSERT_TRUE(StepClock(kSettleMs)) << Log();
      return;
    }
    ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
    ASSERT_TRUE(WaitForLog("T_N_PING: no echo block", 120)) << Log();
    speedup_ = 1;
  }

  bool holdAtStop_ = false;
  static constexpr int kSettleMs = 1000;

  // The screen once it stands still: two equal screens in a row.
  systemtest::Screen StillScreen(const std::string &keepAs) {
    systemtest::Screen last;
    return ShotWhen(
        [&](const systemtest::Screen &now) {
          const bool same = !last.empty() && now.px == last.px;
          last = now;
          return same;
        },
        keepAs, 20);
  }
  // The screen standing still and showing what wanted asks for; the last
  // still screen when that does not come within the wait.
  systemtest::Screen StillScreenWhen(const std::function<bool(const systemtest::Screen &)> &wanted,
                                     const std::string &keepAs) {
    systemtest::Screen s;
    for (int look = 0; look < 30; ++look) {
      s = StillScreen(keepAs);
      if (s.empty() || wanted(s)) break;
    }
    return s;
  }
};

TEST_F(SonarSystem, TheUnitPingsTheSceneOfItsBoard) {
  std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nbottom 0 12 200 1\nseabed 100 60\nclutter 2 60\n"
                                                "fish 30 6 160 0.1\ntrace tmp/sonar0.trace\n";
  // Transducer 10, both down beams, a side range of 30 m.
  WriteSettings({{slotOf("SLNG"), 0}, {slotOf("SMDL"), 291}, {slotOf("SSTS"), 10}, {slotOf("SSSV"), 4}});
  Start({"nodisclaimer"});
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
  for (const char *beam : {"beam 0: 83000 Hz", "beam 1: 200000 Hz", "beam 2: 455000 Hz", "beam 3: 455000 Hz"})
    EXPECT_TRUE(WaitForLog(std::string("T_N_PROCESS: first ping of ") + beam, 20)) << beam << "\n" << Log();
  const std::string trace = systemtest::ReadFile(root_ + "/tmp/sonar0.trace");
  // The 200 kHz sequence first, each with the imaging pulse on both side
  // elements (455 kHz, 7 cycles, DMA, output 6).
  EXPECT_NE(trace.find(": 2 sequences: C70107020600C800"), std::string::npos) << trace.substr(0, 4000);
  EXPECT_NE(trace.find("sequence 1, 50 noise"), std::string::npos);
  EXPECT_EQ(Log().find("the ping pool refused"), std::string::npos);
}

TEST_F(SonarSystem, WithoutATransducerTheDetectionSaysSoAndTheUnitDoesNotRunNormally) {
  std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nthermistor off\ntransducer off\nbottom 0 12 200 1\n";
  Start({"nodisclaimer"});
  ASSERT_TRUE(WaitForLog("attempt #9 ping_energy", 30)) << Log();
  EXPECT_EQ(Log().find("attempt #10"), std::string::npos);
  // A fresh unit without a transducer burns in (a unit with a serial number
  // shows its point-of-sale demonstration); it does not run normally.
  ASSERT_TRUE(WaitForLog("STARTUP: system state ", 30)) << Log();
  EXPECT_EQ(Log().find("STARTUP: system state 3"), std::string::npos) << Log();
}

// The 2-D view of a scene that stops after a number of pings, in a range
// fixed at 0-80 ft: the bottom at 20 m starts at row 393 of 480 (sample 1052
// of the 1282 that the window shows), the colour bar holds the 32 colours of
// the palette, the scale reads 0 and 80. The transceiver keeps its pace and
// the scene's pings count from the first transmit, which comes with the view,
// so the pings after the first hundred fill the whole picture (two columns a
// ping at the fastest chart speed): the picture depends on the ping count alone.
TEST_F(SonarSystem, TheTwoDViewShowsTheSceneInItsRange) {
  holdAtStop_ = true;
  StartTheStoppingScene({});
  const systemtest::Screen s = StillScreen("two_d_view");
  ASSERT_FALSE(s.empty());
  // The bottom's first row at x 600 (a 20 m column): row 393 from the top is y 86.
  const uint16_t water = s.At(600, 300), bottom = s.At(600, 86);
  EXPECT_NE(bottom, water) << Log();
  EXPECT_EQ(s.At(600, 87), water) << "the bottom starts one row early";
  // Colour bar: the strongest colour at the top, the weakest above the background box.
  EXPECT_EQ(s.At(780, 470), 0xFFE0);
  EXPECT_EQ(s.At(780, 20), 0x0000);
  EXPECT_EQ(s.At(780, 5), 0xFFFF);
  // The scale's digits: text pixels beside the window's right edge at the top and the bottom.
  EXPECT_GT(s.Count(0x0000, 660, 455, 696, 479), 10);
  EXPECT_GT(s.Count(0x0000, 660, 0, 696, 22), 10);
  CheckSonarScreen(s, "two_d_view");
}

}  // namespace

namespace {

// With fish symbols on, each of the scene's arches carries one symbol with its
// depth label at the arch's newest column, and the fish alarm (every size)
// sounds the burst of each new fish's size. A fish is sized when it is first
// seen, at the edge of the beam, where its echo is at half its strength: the
// four fish of the scene are small there, and so is each of their later
// instances as far as the alarm goes (they are no new fish). The fifth, at
// 11 m, is strong enough to be large at once (its echo is about 150 at the
// edge of the beam, above the large threshold of 122 of the 200 kHz beam in
// fresh water at sensitivity 5, and the processed echo goes no higher than
// 180, below the scan's limit). So the buzzer plays the two-pulse small-fish
// burst (1390 Hz at the normal pitch) and the four-pulse large-fish one (2090
// Hz) once. A fish alarm that comes while a sound plays is dropped, so a busy
// machine may hear fewer small ones; nothing else sounds near the large fish.
TEST_F(SonarSystem, FishSymbolsSitOnTheArchesAndTheFishAlarmSoundsBySize) {
  holdAtStop_ = true;
  StartTheStoppingScene({{slotOf("SSFI"), 1}, {slotOf("SSFA"), 1}}, 460, false,
                        std::string(kBottomAndFish) + "fish 230 11 255 0.1\n");
  const systemtest::Screen s = StillScreen("fish_symbols");
  ASSERT_FALSE(s.empty());
  std::string heard;
  std::map<uint32_t, int> byFrequency = TonesHeard(systemtest::ReadFile(root_ + "/dev/buzzer0"), &heard);
  EXPECT_EQ(byFrequency[2090], 4) << heard;
  EXPECT_GE(byFrequency[1390], 2) << heard;
  EXPECT_EQ(byFrequency[1390] % 2, 0) << heard;
  CheckSonarScreen(s, "fish_symbols");
}

}  // namespace

namespace {

// An automatic range change redraws the whole picture at once from the stored
// columns. Before: the shallow bottom (9 m, then sloping down) in the range
// chosen for it. After: the bottom at 20 m has brought in a deeper range, and
// the older columns are drawn in it too. How many columns the picture holds
// and when the switch comes depend on the unit's pace, so both pictures are
// checked by their pixels (and kept among the shots).
// The range follows the depth the unit publishes at most every 250 ms of its
// time, and a loaded machine processes the last pings late: the scene stops
// where any of its last 17 pings' depths (above 34 ft, below 51 ft) gives the
// same range, 0-60 ft, and after the stop the clock runs at real time, so the
// last pings are processed and published in the unit's time.
TEST_F(SonarSystem, BeforeARangeChangeTheShallowBottomHasItsRange) {
  StartTheStoppingScene({}, 225, true);
  const systemtest::Screen before = StillScreen("range_change_before");
  ASSERT_FALSE(before.empty());
  // The range chosen for the 9-m bottom is 0-60 ft: at x 600 the bottom starts
  // at row 237 of 480 from the top (sample 474 of the 962 shown), y 242.
  const uint16_t water = before.At(600, 400);
  EXPECT_EQ(before.At(600, 250), water);
  EXPECT_NE(before.At(600, 238), water);
}

TEST_F(SonarSystem, ARangeChangeRedrawsTheWholePicture) {
  // Twice the sonar tests' pace: the pixels looked at follow the ping count,
  // and a machine slower than that only pings later in the unit's time.
  speedup_ = 2 * sonartest::kSonarSpeedup;
  StartTheStoppingScene({}, 460, true);
  const systemtest::Screen after = StillScreen("range_change_after");
  ASSERT_FALSE(after.empty());
  // The older columns, drawn in the shallow range before, are drawn in the new
  // one too: at x 160, right of the data boxes and left of the temperature
  // graph's scale, the 9-m bottom starts at row 177 of 480 from the top
  // (sample 474 of the 1282 shown), y 302.
  const uint16_t water = after.At(160, 400);
  EXPECT_EQ(after.At(160, 310), water);
  EXPECT_NE(after.At(160, 296), water);
}

}  // namespace

namespace {

// The scene has stopped before each change, so only a redraw from the stored
// columns can bring the picture back: before the change the 2-D view as in
// its own test; after it, the whole picture at once.

// A palette change (the power-key menu's Background, White to Blue) redraws
// the whole picture at once: the oldest columns take the blue water too.
TEST_F(SonarSystem, APaletteChangeRedrawsTheWholePicture) {
  holdAtStop_ = true;
  StartTheStoppingScene({{slotOf("SQCD"), 1}});  // the quick set-up done: the power-key menu opens
  const systemtest::Screen before = StillScreen("palette_before");
  ASSERT_FALSE(before.empty());
  CheckSonarScreen(before, "two_d_view");
  const uint16_t white = before.At(100, 400);
  for (U16 key : {KEY_P, KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_P}) {
    Press(key);
    UnitSleep(300);
  }
  // The menu's last P may not be drawn yet when the clock stands: the test
  // looks again until the menu over the picture's top has gone (its place
  // shows the water, in the new palette, again).
  const systemtest::Screen after = StillScreenWhen(
      [](const systemtest::Screen &s) { return s.At(480, 380) == s.At(100, 400); }, "palette_after");
  ASSERT_FALSE(after.empty());
  // The water of the oldest and the newest columns alike, the bottom where it was.
  const uint16_t blue = after.At(100, 400);
  EXPECT_NE(blue, white);
  EXPECT_EQ(after.At(5, 200), blue);
  EXPECT_EQ(after.At(600, 300), blue);
  EXPECT_NE(after.At(600, 86), blue);
  EXPECT_EQ(after.At(600, 87), blue);
  CheckSonarScreen(after, "palette_blue");
}

// A view change redraws the whole picture at once: VIEW goes on to the next
// view and EXIT back to the 2-D view, whose set-up empties its picture; the
// stored columns fill it again at once, though no ping arrives any more.
TEST_F(SonarSystem, AViewChangeRedrawsTheWholePicture) {
  holdAtStop_ = true;
  StartTheStoppingScene({});
  const systemtest::Screen before = StillScreen("view_before");
  ASSERT_FALSE(before.empty());
  CheckSonarScreen(before, "two_d_view");
  // Each view's set-up is given a second of the unit's time before the test
  // looks: the readouts stay within their lifetime all the same. The clock
  // stands while the test looks, so a screen standing still may still be the
  // one before a key a loaded machine has not drawn yet: then the test looks
  // again, the clock standing (a bounded number of times).
  Press(KEY_V);
  UnitSleep(1000);
  const systemtest::Screen other = StillScreenWhen([&](const systemtest::Screen &s) { return s.px != before.px; },
                                                   "view_other");
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other.px, before.px) << "VIEW showed no other view";
  Press(KEY_ESC);
  UnitSleep(1000);
  const systemtest::Screen after = StillScreenWhen(
      [&](const systemtest::Screen &s) { return s.px != other.px && s.At(100, 296) != s.At(100, 400); }, "view_after");
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after.At(100, 296), after.At(100, 400)) << "the oldest columns were not drawn again";
  CheckSonarScreen(after, "two_d_view");
}

}  // namespace

namespace {

// A bottom rising above the depth-alarm set point (12 m, the bottom rising
// from 20 m to 9 m) shows "Depth Alarm" over the picture and sounds its
// burst (two 400-ms pulses of 2500 Hz at the normal pitch) and then its
// reminders; with no depth any more once the scene stops, the alarm stays.
TEST_F(SonarSystem, ABottomRisingAboveTheSetPointRaisesTheDepthAlarm) {
  holdAtStop_ = true;
  const float setPoint = 12.0f;
  uint32_t bits = 0;
  std::memcpy(&bits, &setPoint, 4);
  StartTheStoppingScene({{slotOf("SSDA"), bits}}, 460, false,
                        "bottom 0 20 210 2\nbottom 300 20 210 2\nbottom 360 9 190 1.2\nbottom 460 9 190 1.2\n");
  const systemtest::Screen s = StillScreen("depth_alarm");
  ASSERT_FALSE(s.empty());
  std::string heard;
  std::map<uint32_t, int> tones = TonesHeard(systemtest::ReadFile(root_ + "/dev/buzzer0"), &heard);
  EXPECT_GE(tones[2500], 2) << heard;
  // The alarm's box across the middle: its white face and the black text.
  EXPECT_EQ(s.At(300, 240), 0xFFFF);
  EXPECT_GT(s.Count(0x0000, 420, 228, 540, 248), 60);
  CheckSonarScreen(s, "depth_alarm");
}

}  // namespace
