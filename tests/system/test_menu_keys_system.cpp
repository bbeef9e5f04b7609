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

// The main menu's tab bar, inside its tabs (the sonar picture shows round
// their tops and right of the last).
std::vector<uint16_t> TabBar(const systemtest::Screen &s) {
  std::vector<uint16_t> out;
  for (int row = 6; row < 29; ++row)
    for (int x = 162; x < 480; ++x) out.push_back(s.At(x, Up(row)));
  return out;
}

class MenuKeysSystem : public systemtest::SystemUnitTest {
 public:
  // The unit's clock four times as fast: its start and first pings, and
  // velmar-key's key holds, take a quarter of the real time.
  MenuKeysSystem() : SystemUnitTest(VELMAR_EXE, "menu-keys", "menu-keys-shots", 50) {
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
  systemtest::Screen OpenMainMenu() {
    EXPECT_EQ(KeyTool({"MENU", "MENU"}), 0);
    return ShotWhen(IsMainMenu, "", 10);
  }

  // Keys by name, then screenshots until the screen matches; the last one.
  systemtest::Screen KeysUntil(const std::vector<std::string> &keys,
                               const std::function<bool(const systemtest::Screen &)> &pred, const std::string &keepAs) {
    EXPECT_EQ(KeyTool(keys), 0);
    return ShotWhen(pred, keepAs, 10);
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
  // the source screen. The main menu takes left and right only half a second
  // after a move up or down.
  EXPECT_EQ(KeyTool({"LEFT", "DOWN", "DOWN"}), 0);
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
