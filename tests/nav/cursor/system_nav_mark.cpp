// Marking in the running unit: in the simulation state, on the chart view,
// MARK stores the simulated boat's position as a new waypoint, a file of its
// own in the data directory's "wpts" folder, says so in its note, and the
// waypoint is drawn under the boat at the pane's centre, over the
// demonstration card's chart. The marks are named "WP001", "WP002" ...
#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "system_unit.h"

namespace {

using systemtest::IsSplash;
using systemtest::Screen;

bool IsFullChart(const Screen &s) { return systemtest::IsFullChartView(s); }
// The blue heart of the waypoint symbol around the pane's centre (the boat),
// a colour the chart does not use.
constexpr uint16_t kWaypointBlue = 0x2254;
int WaypointAtTheBoat(const Screen &s) {
  using systemtest::kChartCentreX;
  using systemtest::kChartCentreY;
  return s.Count(kWaypointBlue, kChartCentreX - 30, kChartCentreY - 30, kChartCentreX + 30, kChartCentreY + 30);
}

class NavMarkSystem : public systemtest::SystemUnitTest {
 protected:
  NavMarkSystem() : SystemUnitTest(VELMAR_EXE, "navmark", "nav-shots", 100) {}
  void PressUntilTheScreenChanges(U16 code) {
    if (!PressUntilChanged(code)) ADD_FAILURE() << "key " << code << " changed nothing on the screen";
  }
  // The start-up menu's "Simulator"; EXIT leaves the Quick Setup of a fresh
  // board, which would take the keys; VIEW then chooses the chart view.
  void StartOnTheSimulatorChart() {
    ASSERT_TRUE(InsertDemoCard());
    Start({"nodisclaimer"});
    ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << Log();
    PressUntilTheScreenChanges(KEY_M);
    PressUntilTheScreenChanges(KEY_DOWN);
    Press(KEY_RIGHT);
    ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
    ASSERT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
    // The Quick Setup closing (or the chart moving) is the sign that EXIT was taken.
    PressUntilChanged(KEY_ESC, 2, 1);
    Screen s = Shot();
    for (int i = 0; i < systemtest::kViewPresses && !IsFullChart(s); ++i) {
      Press(KEY_V);
      s = ShotWhen(IsFullChart, "", 2);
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
  // The whole text of the one waypoint file that was not there before.
  std::string NewWaypointFile(const std::set<std::string> &before) {
    for (int i = 0; i < 50; ++i) {
      for (const std::string &name : WaypointFiles())
        if (before.count(name) == 0) return systemtest::ReadFile(DataFile("wpts/" + name));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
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
    bMarked = WaitForLog("Waypoint {XXX} Created", 5);
  }
  ASSERT_TRUE(bMarked) << Log();
  // The note comes before the chart is drawn again.
  const Screen after =
      ShotWhen([&before](const Screen &x) { return WaypointAtTheBoat(x) >= WaypointAtTheBoat(before) + 8; },
               "nav-mark-after.png", 5);
  EXPECT_GE(WaypointAtTheBoat(after), WaypointAtTheBoat(before) + 8) << "no waypoint drawn at the boat";
  std::set<std::string> added;
  for (int i = 0; i < 50 && added.empty(); ++i) {
    for (const std::string &name : WaypointFiles())
      if (files.count(name) == 0) added.insert(name);
    if (added.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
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
    WaitForLog("Waypoint {XXX} Created", 5);
  }
  ASSERT_EQ(MarksCreated(), 1u) << Log();
  const std::string first = NewWaypointFile(files);
  EXPECT_NE(first.find("WP001"), std::string::npos) << "the first mark's file does not name it WP001";

  files = WaypointFiles();
  for (int attempt = 0; attempt < 5 && MarksCreated() < 2; ++attempt) {
    for (int i = 0; i < 3; ++i) Press(KEY_RIGHT);
    Press(KEY_K);
    for (int i = 0; i < 30 && MarksCreated() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(MarksCreated(), 2u) << Log();
  const std::string second = NewWaypointFile(files);
  EXPECT_NE(second.find("WP002"), std::string::npos) << "the second mark's file does not name it WP002";
}
