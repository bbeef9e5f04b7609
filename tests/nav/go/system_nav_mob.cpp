// Man overboard in the running unit: in the simulation state holding GOTO
// marks the simulated boat's position as a man-overboard waypoint, stored in
// the data directory's "wpts" folder, and starts the navigation back to it;
// holding GOTO again while it runs marks nothing more.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "system_unit.h"
#include "build_paths.h"

namespace {

using systemtest::IsSplash;

class NavMobSystem : public systemtest::SystemUnitTest {
 protected:
  NavMobSystem() : SystemUnitTest(build_paths::VelmarExe(), "navmob", "nav-shots", 100) {}
  // The files of "wpts" that hold a man-overboard mark (its name), waited
  // for (polls 100 ms apart) until there are n. The group tree's own slots
  // are files there too, written while the unit starts.
  // A key pressed until the screen changes (a press before the keyboard
  // task reads the key device is not seen).
  void PressUntilTheScreenChanges(U16 code) {
    const systemtest::Screen before = Shot();
    for (int attempt = 0; attempt < 3; ++attempt) {
      Press(code);
      const systemtest::Screen after =
          ShotWhen([&before](const systemtest::Screen &x) { return !x.empty() && x.px != before.px; }, "", 5);
      if (!after.empty() && after.px != before.px) return;
    }
    ADD_FAILURE() << "key " << code << " changed nothing on the screen";
  }
  int MarkFiles(int n, int nPolls = 100) {
    const std::filesystem::path dir = DataFile("wpts");
    int count = 0;
    for (int i = 0; i < nPolls; ++i) {
      count = 0;
      std::error_code ec;
      for (const auto &e : std::filesystem::directory_iterator(dir, ec))
        count += systemtest::ReadFile(e.path()).find("MOB") != std::string::npos ? 1 : 0;
      if (count >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return count;
  }
};

}  // namespace

TEST_F(NavMobSystem, HoldingGoToMarksAManOverboardOnce) {
  Start({"nodisclaimer"});
  ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << Log();
  // The start-up menu, "Simulator", chosen.
  PressUntilTheScreenChanges(KEY_M);
  PressUntilTheScreenChanges(KEY_DOWN);
  Press(KEY_RIGHT);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
  EXPECT_EQ(MarkFiles(0), 0);

  Hold(KEY_G, 2000);
  ASSERT_TRUE(WaitForLog("MOB navigation started")) << Log();
  EXPECT_EQ(MarkFiles(1), 1) << Log();

  // The long press is served half a second before the key is let go.
  Hold(KEY_G, 2000);
  EXPECT_EQ(MarkFiles(2, 10), 1) << "no second mark while one runs";
  const std::string log = Log();
  EXPECT_EQ(log.find("MOB navigation started"), log.rfind("MOB navigation started"));
}
