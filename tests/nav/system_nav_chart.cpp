// The unit in the simulator state with the chart view chosen by VIEW: the boat
// sails its square at the pane's centre, turned to its heading, with the
// current track behind it; the position and time boxes change every second;
// a track saved from the Quickpane is drawn in its own colour after a restart.
// Screenshots are kept in <build>/nav-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "nvr_files.h"
#include "screen_png.h"
#include "screen_compare.h"
#include "system_unit.h"

namespace {

using systemtest::IsSplash;
using systemtest::Screen;

constexpr uint16_t kWater = 0xB6DF;
// The boat's yellow, the current track's grey and the saved track's dots.
constexpr uint16_t kBoat = 0xFEC0, kTrack = 0x9495, kSavedTrackDot = 0x4A4A;
constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;

// The chart view: plain water over most of the screen.
bool IsChart(const Screen &s) { return s.Count(kWater, 0, 0, 799, 479) > 150000; }
// The full chart view: no split line down the middle part of the screen.
bool IsFullChart(const Screen &s) {
  if (!IsChart(s)) return false;
  for (int x = 200; x < 600; ++x)
    if (s.Count(0x0000, x, 0, x, 479) > 400) return false;
  return true;
}

class NavChartSystem : public systemtest::SystemUnitTest {
 protected:
  NavChartSystem() : SystemUnitTest(VELMAR_EXE, "navchart", "nav-shots", 100) {}

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = kLayout;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }

  // From the splash through the start-up menu into the simulator state.
  void StartSimulator(const std::string &shot) {
    Start({"nodisclaimer"});
    ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << Log();
    Press(KEY_M);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Press(KEY_DOWN);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Press(KEY_RIGHT);
    ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
    if (!WaitForLog("navigation: position source detected", 20))
      GTEST_SKIP() << "no position source is signalled in this build (the NMEA task's stand-in)";
    // The first start's quick set-up, left with EXIT.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Press(KEY_ESC);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Screen s = Shot(shot + "-first.png");
    for (int i = 0; i < 16 && !IsFullChart(s); ++i) {
      Press(KEY_V);
      s = ShotWhen(IsFullChart, "", 2);
    }
    ASSERT_TRUE(IsFullChart(s)) << "VIEW never chose the chart view; log:\n" << Log();
  }
};

}  // namespace

// The approved picture of the sailing boat, compared with a tolerance: the
// course, the clock and the length of the track differ a little from run to run.
void ExpectLike(const Screen &s, const std::string &name) {
  const std::string expected = screentest::EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/nav/expected/" + name;
  if (screentest::EnvOr("VELMAR_UPDATE_EXPECTED", "0") == "1") {
    std::string error;
    ASSERT_TRUE(SCREEN_bWritePng(expected, s.px, 800, 480, error)) << error;
    return;
  }
  std::vector<U16> want;
  U32 w = 0, h = 0;
  ASSERT_TRUE(screentest::ReadPng565(expected, want, w, h)) << expected;
  ASSERT_EQ(want.size(), s.px.size());
  size_t differing = 0;
  for (size_t i = 0; i < want.size(); ++i) differing += want[i] != s.px[i] ? 1 : 0;
  EXPECT_LT(differing, want.size() / 50) << "more than 2% of the screen differs from " << expected;
}

TEST_F(NavChartSystem, TheBoatSailsOnTheChartAndItsSavedTrackStays) {
  // Four pixels a metre (zoom step 11), and no first-start quick set-up.
  WriteSettings({{nvrfile::slotOf("SLNG"), 0},
                 {nvrfile::slotOf("SMDL"), kDefaultModel},
                 {nvrfile::slotOf("SNCS"), 11},
                 {nvrfile::slotOf("SQCD"), 1}});
  StartSimulator("nav-chart");
  if (IsSkipped()) return;
  std::this_thread::sleep_for(std::chrono::seconds(12));
  const Screen a = Shot("nav-chart-a.png");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const Screen b = Shot("nav-chart-b.png");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // The data box at the top left shows a new course every second.
  int nChanged = 0;
  for (int y = 286; y <= 384; ++y)
    for (int x = 0; x <= 158; ++x) nChanged += a.At(x, y) != b.At(x, y) ? 1 : 0;
  EXPECT_GT(nChanged, 0) << "the data box did not change in 1.5 s";
  // The boat at the pane's centre, and its track behind it.
  EXPECT_GT(b.Count(kBoat, 385, 225, 415, 255), 30) << "no boat at the centre";
  EXPECT_GT(b.Count(kTrack, 280, 120, 520, 360), 30) << "no current track near the boat";
  ExpectLike(b, "sim_chart.png");

  // "Save Current Track" from the Quickpane, confirmed.
  Press(KEY_M);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Press(KEY_DOWN);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Press(KEY_RIGHT);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Shot("nav-chart-confirm.png");
  Press(KEY_RIGHT);
  bool bSaved = false;
  for (int i = 0; i < 50 && !bSaved; ++i) {
    bSaved = std::filesystem::exists(DataFile("tracks/0"));
    if (!bSaved) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(bSaved) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();

  // After a restart the boat sails from its start again, over the saved
  // track's dots.
  StartSimulator("nav-chart-again");
  if (IsSkipped()) return;
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const Screen c = Shot("nav-chart-c.png");
  int nDots = 0;
  for (int y = 140; y < 340; ++y)
    for (int x = 300; x < 500; ++x)
      if (c.At(x, y) == kSavedTrackDot && (std::abs(x - 400) > 14 || std::abs(y - 240) > 14)) ++nDots;
  EXPECT_GE(nDots, 9) << "no saved track near the start";
}
