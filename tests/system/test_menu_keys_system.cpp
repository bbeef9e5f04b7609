// The main menu and the network source screen driven through the key device
// by velmar-key, as a person without a window drives them: a cursor key
// pressed a second after MENU MENU opened the main menu moves its tab (and so
// nothing is changed on the tab the person left); the source screen closes
// with EXIT from the status tab, from a source tab and from a highlighted
// source, and VIEW leaves it working.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

// The menus' row fill, which is also the source screen's content colour, and
// the white of the active tabs.
constexpr uint16_t kRowFill = 0xD6DF, kWhite = 0xFFFF;

// Rows counted from the top, as the screen is looked at.
int Up(int row) { return 479 - row; }

// The main menu: its list under the tab bar, left of where the hot menu stands.
bool IsMainMenu(const systemtest::Screen &s) { return s.Count(kRowFill, 165, Up(80), 330, Up(35)) > 2000; }

// The source screen: its content colour over the right of the screen, where
// the sonar picture is otherwise.
bool IsSourceScreen(const systemtest::Screen &s) { return s.Count(kRowFill, 660, Up(459), 789, Up(160)) > 15000; }
// Its active tab: "Status" (the first) or the second one ("2D").
bool IsStatusTab(const systemtest::Screen &s) { return IsSourceScreen(s) && s.At(170, Up(42)) == kWhite; }
bool IsSecondTab(const systemtest::Screen &s) { return IsSourceScreen(s) && s.At(270, Up(42)) == kWhite; }
// A highlighted source row in a source tab: the white of its first row.
bool IsSourceHighlighted(const systemtest::Screen &s) {
  return IsSecondTab(s) && s.Count(kWhite, 610, Up(150), 640, Up(110)) > 900;
}

// The pixels of a box of the main menu, rows counted from the top.
std::vector<uint16_t> Box(const systemtest::Screen &s, int left, int right, int top, int bottom) {
  std::vector<uint16_t> out;
  for (int row = top; row < bottom; ++row)
    for (int x = left; x < right; ++x) out.push_back(s.At(x, Up(row)));
  return out;
}
// The main menu's tab bar, inside its tabs (the sonar picture shows round
// their tops and right of the last).
std::vector<uint16_t> TabBar(const systemtest::Screen &s) { return Box(s, 162, 480, 6, 29); }
// Its list under the tab bar, where a move up or down shows (left of the
// sonar picture, which changes with every ping).
std::vector<uint16_t> List(const systemtest::Screen &s) { return Box(s, 165, 330, 29, 200); }

class MenuKeysSystem : public systemtest::SystemUnitTest {
 public:
  // The unit's clock four times as fast: its start and first pings, and
  // velmar-key's key holds, take a quarter of the real time.
  MenuKeysSystem() : SystemUnitTest(build_paths::VelmarExe(), "menu-keys", "menu-keys-shots", 50) {
    speedup_ = 4;
    directShots_ = true;
  }

  // The unit on its 2-D sonar view with a transducer pinging a flat bottom,
  // the quick set-up done, and a network found before, so that the main menu
  // has its "Network" tab.
  void StartOnSonar() {
    std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nbottom 0 9 190 1.2\n";
    std::map<uint32_t, uint32_t> slots = {{slotOf("SLNG"), 0},  {slotOf("SQCD"), 0},  {slotOf("SMDL"), 291},
                                          {slotOf("SSTS"), 1},  {slotOf("SSSV"), 1},  {slotOf("SSSP"), 10},
                                          {slotOf("SUDP"), 11}, {slotOf("SVEW"), 49}, {slotOf("SFEF"), 1}};
    slots[nvrfile::kNver] = 0xFFFFFFF8u;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
    Start({"nodisclaimer"});
    ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
    ASSERT_TRUE(WaitForLog("T_N_PROCESS: first ping of beam 1", 30)) << Log();
  }

  // MENU MENU: the hot menu, then the main menu; the main menu's screen.
  // Pressed again (three times in all) when the main menu does not come, after
  // EXIT EXIT has closed a hot menu that only the first MENU opened.
  systemtest::Screen OpenMainMenu() {
    systemtest::Screen s;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) {
        EXPECT_EQ(KeyTool({"EXIT", "EXIT"}), 0);
        UnitSleep(1000);
      }
      EXPECT_EQ(KeyTool({"MENU", "MENU"}), 0);
      s = ShotWhen(IsMainMenu, "", 4);
      if (!s.empty() && IsMainMenu(s)) break;
    }
    return s;
  }

  // Keys by name, then screenshots until the screen matches; the keys again
  // (three times in all) when it does not within the wait, as a key that
  // comes while the unit's screen is still busy with the last one is lost on
  // a loaded machine. The last screenshot.
  systemtest::Screen KeysUntil(const std::vector<std::string> &keys,
                               const std::function<bool(const systemtest::Screen &)> &pred, const std::string &keepAs) {
    systemtest::Screen s;
    for (int attempt = 0; attempt < 3; ++attempt) {
      EXPECT_EQ(KeyTool(keys), 0);
      s = ShotWhen(pred, keepAs, 4);
      if (!s.empty() && pred(s)) break;
    }
    return s;
  }
};

// One unit start serves both: the main menu's tabs a second after MENU MENU,
// then the source screen from the "Network" tab.
TEST_F(MenuKeysSystem, MainMenuTabsAndTheNetworkSourceScreenTakeTheirKeys) {
  ASSERT_NO_FATAL_FAILURE(StartOnSonar());
  const systemtest::Screen opened = OpenMainMenu();
  ASSERT_TRUE(IsMainMenu(opened)) << Log();
  const std::vector<uint16_t> first = TabBar(opened);
  // A person reads the menu for a moment before pressing.
  UnitSleep(1000);
  const systemtest::Screen next = KeysUntil(
      {"RIGHT"}, [&](const systemtest::Screen &s) { return IsMainMenu(s) && TabBar(s) != first; },
      "main_menu_next_tab.png");
  ASSERT_TRUE(IsMainMenu(next) && TabBar(next) != first) << "RIGHT did not move the main menu's tab";
  // LEFT at once comes back to the tab the menu opened on: one step each.
  const systemtest::Screen back = KeysUntil(
      {"LEFT"}, [&](const systemtest::Screen &s) { return IsMainMenu(s) && TabBar(s) == first; }, "");
  ASSERT_TRUE(IsMainMenu(back) && TabBar(back) == first) << "LEFT did not come back to the first tab";

  // The "Network" tab is the last: LEFT from the first; its second item opens
  // the source screen. The main menu takes a move across only half a second
  // after a move up or down, and the other way round, counted from when it
  // took the move: each key's effect is seen on the screen, and half a second
  // of the unit's time passes, before the next key, so that a unit running
  // behind the key tool still has its half second.
  const systemtest::Screen network = KeysUntil(
      {"LEFT"}, [&](const systemtest::Screen &s) { return IsMainMenu(s) && TabBar(s) != first; }, "");
  ASSERT_TRUE(IsMainMenu(network) && TabBar(network) != first) << "LEFT did not move to the last tab";
  std::vector<uint16_t> list = List(network);
  for (int down = 0; down < 2; ++down) {
    UnitSleep(600);
    // (The white of a highlighted first row is not the row fill that
    // IsMainMenu counts.)
    const systemtest::Screen moved =
        KeysUntil({"DOWN"}, [&](const systemtest::Screen &s) { return !s.empty() && List(s) != list; }, "");
    ASSERT_TRUE(!moved.empty() && List(moved) != list) << "DOWN did not move in the list";
    list = List(moved);
  }
  UnitSleep(600);
  const auto open = [&] { return KeysUntil({"RIGHT"}, IsStatusTab, ""); };
  ASSERT_TRUE(IsStatusTab(open())) << "the source screen did not open on its status tab";
  const auto closed = [](const systemtest::Screen &s) { return IsMainMenu(s) && !IsSourceScreen(s); };

  // EXIT on the status tab.
  EXPECT_TRUE(closed(KeysUntil({"EXIT"}, closed, ""))) << "EXIT did not close the screen on the status tab";

  // EXIT on the 2-D tab, after a VIEW that the screen refuses.
  ASSERT_TRUE(IsStatusTab(open()));
  ASSERT_TRUE(IsSecondTab(KeysUntil({"RIGHT"}, IsSecondTab, "source_screen_2d_tab.png")));
  EXPECT_EQ(KeyTool({"VIEW"}), 0);
  EXPECT_TRUE(closed(KeysUntil({"EXIT"}, closed, ""))) << "EXIT did not close the screen on the 2-D tab";

  // With the unit's own sonar highlighted: EXIT back to the tab row, EXIT again closes.
  ASSERT_TRUE(IsStatusTab(open()));
  ASSERT_TRUE(IsSecondTab(KeysUntil({"RIGHT"}, IsSecondTab, "")));
  ASSERT_TRUE(IsSourceHighlighted(KeysUntil({"DOWN"}, IsSourceHighlighted, "source_screen_highlighted.png")));
  const systemtest::Screen row = KeysUntil(
      {"EXIT"}, [](const systemtest::Screen &s) { return IsSecondTab(s) && !IsSourceHighlighted(s); }, "");
  EXPECT_TRUE(IsSecondTab(row) && !IsSourceHighlighted(row)) << "EXIT did not go back to the tab row";
  EXPECT_TRUE(closed(KeysUntil({"EXIT"}, closed, ""))) << "EXIT did not close the screen from the tab row";
}

}  // namespace
