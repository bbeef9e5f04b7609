// Marking in the running unit: in the simulation state, on the chart view,
// MARK stores the simulated boat's position as a new waypoint, a file of its
// own in the data directory's "wpts" folder, says so in its note, and the
// waypoint is drawn under the boat at the pane's centre, over the
// demonstration card's chart. The marks are named "WP001", "WP002" ...
#include <gtest/gtest.h>
#include <linux/input.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using systemtest::IsSplash;
using systemtest::Screen;

bool IsFullChart(const Screen &s) { return systemtest::IsFullChartView(s); }
// The blue heart of the waypoint symbol around the pane's centre (the boat),
// a colour the chart does not use.
constexpr uint16_t kWaypointBlue = 0x2254;
constexpr uint32_t kLayout = 0xFFFFFFF8u;
int WaypointAtTheBoat(const Screen &s) {
  using systemtest::kChartCentreX;
  using systemtest::kChartCentreY;
  return s.Count(kWaypointBlue, kChartCentreX - 30, kChartCentreY - 30, kChartCentreX + 30, kChartCentreY + 30);
}

class NavMarkSystem : public systemtest::SystemUnitTest {
 protected:
  // The unit's clock in the test's hands, four times as fast while stepped:
  // each key's effect is waited for in the unit's time.
  NavMarkSystem() : SystemUnitTest(build_paths::VelmarExe(), "navmark", "nav-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  // The clock held: a screenshot every quarter second of the unit's time
  // until the screen matches or unitMs have passed; the last one.
  Screen StepShot(const std::function<bool(const Screen &)> &pred, int unitMs) {
    return StepShotEvery(pred, "", unitMs, 250);
  }
  void PressUntilTheScreenChanges(U16 code) {
    const Screen before = Shot();
    bool bChanged = false;
    for (int attempt = 0; attempt < 3 && !bChanged; ++attempt) {
      Press(code);
      const Screen after = StepShot([&before](const Screen &x) { return x.px != before.px; }, 2000);
      bChanged = !after.empty() && after.px != before.px;
    }
    if (!bChanged) ADD_FAILURE() << "key " << code << " changed nothing on the screen";
  }
  // The start-up menu's "Simulator"; EXIT leaves the Quick Setup of a fresh
  // board, which would take the keys; VIEW then chooses the chart view. The
  // sonar views, which come before the chart's in VIEW's round, are switched
  // off in the board's settings, so that VIEW comes to the chart at once.
  void StartOnTheSimulatorChart() {
    std::map<uint32_t, uint32_t> slots = {{nvrfile::kNver, kLayout}};
    for (const auto &v : systemtest::kSonarViewSettings) slots[nvrfile::slotOf(v)] = 0;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
    ASSERT_TRUE(InsertDemoCard());
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(IsSplash(StepShot(IsSplash, 60000))) << Log();
    PressUntilTheScreenChanges(KEY_M);
    PressUntilTheScreenChanges(KEY_DOWN);
    Press(KEY_RIGHT);
    ASSERT_TRUE(StepUntilLog("STARTUP: system state 4", 20000)) << Log();
    ASSERT_TRUE(StepUntilLog("STARTUP: run system sent to 43 mailboxes", 20000)) << Log();
    // The Quick Setup closing (or the chart moving) is the sign that EXIT was taken.
    const Screen setup = Shot();
    Press(KEY_ESC);
    StepShot([&setup](const Screen &x) { return x.px != setup.px; }, 2000);
    Screen s = Shot();
    for (int i = 0; i < systemtest::kViewPresses && !IsFullChart(s); ++i) {
      Press(KEY_V);
      s = StepShot(IsFullChart, 2000);
    }
    ASSERT_TRUE(IsFullChart(s)) << "VIEW never chose the chart view; log:\n" << Log();
  }
  // Times the log reports a new mark.
  size_t MarksCreated() {
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find("Waypoint {XXX} Created"); at != std::string::npos;
         at = log.find("Waypoint {XXX} Created", at + 1))
      ++n;
    return n;
  }
  // The whole text of the one waypoint file that was not there before
  // (waited for up to 5 s of the unit's time).
  std::string NewWaypointFile(const std::set<std::string> &before) {
    std::string text;
    StepUntil(
        [&] {
          for (const std::string &name : WaypointFiles())
            if (before.count(name) == 0) text = systemtest::ReadFile(DataFile("wpts/" + name));
          return !text.empty();
        },
        5000);
    return text;
  }
  std::set<std::string> WaypointFiles() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(DataFile("wpts"), ec))
      names.insert(e.path().filename().string());
    return names;
  }
};

}  // namespace

TEST_F(NavMarkSystem, MarkInTheSimulatorStoresAWaypointFile) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSimulatorChart());
  const std::set<std::string> files = WaypointFiles();
  const Screen before = Shot("nav-mark-before.png");

  // The simulator's position is there from its first tick; a MARK before it
  // is refused, so MARK is pressed until a mark is reported.
  bool bMarked = false;
  for (int attempt = 0; attempt < 5 && !bMarked; ++attempt) {
    Press(KEY_K);
    bMarked = StepUntilLog("Waypoint {XXX} Created", 5000);
  }
  ASSERT_TRUE(bMarked) << Log();
  // The note comes before the chart is drawn again.
  const Screen after =
      StepShot([&before](const Screen &x) { return WaypointAtTheBoat(x) >= WaypointAtTheBoat(before) + 8; }, 5000);
  Keep("nav-mark-after.png");
  EXPECT_GE(WaypointAtTheBoat(after), WaypointAtTheBoat(before) + 8) << "no waypoint drawn at the boat";
  std::set<std::string> added;
  StepUntil(
      [&] {
        for (const std::string &name : WaypointFiles())
          if (files.count(name) == 0) added.insert(name);
        return !added.empty();
      },
      5000);
  ASSERT_FALSE(added.empty()) << "no new file in wpts";
  bool bSlotFile = false;  // "wpts/N": the waypoint's slot
  for (const std::string &name : added)
    bSlotFile = bSlotFile || name.find_first_not_of("0123456789") == std::string::npos;
  EXPECT_TRUE(bSlotFile);
  const std::string log = Log();
  EXPECT_EQ(log.find("Waypoint {XXX} Created"), log.rfind("Waypoint {XXX} Created")) << "one mark";
}

// Two marks in the simulator are named "WP001" and "WP002" in their files.
// The second is made at the cursor, moved off the first mark, so that it is
// no mark at the same place.
TEST_F(NavMarkSystem, MarksInTheSimulatorAreNamedInTurn) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSimulatorChart());
  std::set<std::string> files = WaypointFiles();
  for (int attempt = 0; attempt < 5 && MarksCreated() < 1; ++attempt) {
    Press(KEY_K);
    StepUntilLog("Waypoint {XXX} Created", 5000);
  }
  ASSERT_EQ(MarksCreated(), 1u) << Log();
  const std::string first = NewWaypointFile(files);
  EXPECT_NE(first.find("WP001"), std::string::npos) << "the first mark's file does not name it WP001";

  files = WaypointFiles();
  for (int attempt = 0; attempt < 5 && MarksCreated() < 2; ++attempt) {
    for (int i = 0; i < 3; ++i) Press(KEY_RIGHT);
    Press(KEY_K);
    StepUntil([this] { return MarksCreated() >= 2; }, 3000);
  }
  ASSERT_EQ(MarksCreated(), 2u) << Log();
  const std::string second = NewWaypointFile(files);
  EXPECT_NE(second.find("WP002"), std::string::npos) << "the second mark's file does not name it WP002";
}
