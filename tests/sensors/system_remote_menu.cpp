// The wireless remote end to end: the unit with the remote's dongle on its
// first serial port (the dongle's sentences written through velmar-pty), on
// its stepped clock. Once the dongle has said HELLO and reported the remote,
// the main menu's "Accessories" tab lists "Wireless Remote"; the remote's
// DATA_BOX key then covers the screen with its four large readings and the
// remote's battery gauge.
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "remote_dongle.h"
#include "screen_compare.h"
#include "system_unit.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;

// A dongle sentence with its checksum: the body between "$" and "*" XORed.
std::string Sentence(const std::string &body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

// A rectangle of the screen, rows from the top (x0 <= x < x1, y0 <= y < y1).
std::vector<U16> Crop(const Screen &s, int x0, int y0, int x1, int y1) {
  std::vector<U16> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(s.px[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]);
  return out;
}

// The main menu's tab row and list (rows from the top).
constexpr int kMenuX0 = 159, kMenuY0 = 0, kMenuX1 = 495, kMenuY1 = 152;
// The two columns right of the menu's frame show the sonar picture, whose
// traces scroll in with the pings, so far as the unit's pace let them by then.
const screentest::Area kBesideMenu{kMenuX1 - 2 - kMenuX0, 0, kMenuX1 - kMenuX0, kMenuY1 - kMenuY0};
constexpr uint16_t kRowFill = 0xD6DF;

// The main menu: its list's rows under the tab row, left of the screen's
// middle.
bool IsMainMenu(const Screen &s) { return !s.empty() && s.Count(kRowFill, 170, 479 - 80, 480, 479 - 35) > 311 * 46 / 2; }
// Its Accessories tab, the last one, drawn wide and white at the end of the
// tab row.
bool IsAccessoriesTab(const Screen &s) { return IsMainMenu(s) && s.Count(0xFFFF, 350, 479 - 24, 480, 479 - 8) > 1200; }

// The remote's data boxes over the whole screen, white, the voltage's in the
// bottom left quarter (rows from the top).
constexpr int kBoxesX1 = 400, kBoxesY0 = 242;
constexpr uint16_t kGreen = 0x07E0;
// That quarter white with large digits drawn in black (no view has that
// there: its bottom left is the sonar picture).
bool ShowsVoltageBox(const Screen &s) {
  return !s.empty() && s.Count(0xFFFF, 0, 0, 395, 479 - 245) > 396 * 235 / 2 &&
         s.Count(0x0000, 0, 0, 395, 479 - 330) > 3000;
}

class RemoteMenuSystem : public RemoteDongleTest {
 protected:
  RemoteMenuSystem() : RemoteDongleTest("remote-menu", "remote-menu-shots") {}
  // The unit in its normal state with the dongle acknowledged and the remote
  // connected.
  void StartWithRemote() {
    ASSERT_GE(dongle_, 0) << "velmar-pty did not make ttyS0";
    using nvrfile::slotOf;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {slotOf("SLNG"), 0},
                                                {slotOf("SMDL"), kDefaultModel},
                                                {slotOf("SQCD"), 1}}));
    StartHeldToNormalState({"nodisclaimer"});
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 20 && Heard("$PQVL125,04*05") == 0; ++i) {
      Say(Sentence("PQVL102,00"));
      ASSERT_TRUE(StepClock(500));
    }
    ASSERT_TRUE(StepUntil([&] { return Heard("$PQVL127,01*02") >= 1; }, 5000)) << Log();
    Say(Sentence("PQVL125,02"));
    Say(Sentence("PQVL101,01,05"));
    ASSERT_TRUE(StepUntilLog("BTR T_BTREMOTE_vHandleDongleConnected eDongleMode=5", 3000)) << Log();
    ASSERT_TRUE(StepUntilLog("BTR T_BTREMOTE_vSetupAccessoryMenu", 3000)) << Log();
  }
};

}  // namespace

TEST_F(RemoteMenuSystem, TheAccessoriesTabListsTheRemoteAndItsDataBoxKeyShowsTheReadings) {
  EXPECT_EQ(Sentence("PQVL102,00"), "$PQVL102,00*04");
  ASSERT_NO_FATAL_FAILURE(StartWithRemote());
  Screen s = Settled({}, 2000);
  for (int i = 0; i < 4 && !IsMainMenu(s); ++i) {
    Press(KEY_M);
    s = Settled(s, 2000);
  }
  ASSERT_TRUE(IsMainMenu(s)) << "MENU opened no main menu";
  for (int i = 0; i < 6 && !IsAccessoriesTab(s); ++i) {
    Press(KEY_LEFT);
    s = Settled(s, 2000);
  }
  ASSERT_TRUE(IsAccessoriesTab(s)) << "LEFT found no Accessories tab";
  Keep("accessories.png");
  screentest::CheckScreen(Crop(s, kMenuX0, kMenuY0, kMenuX1, kMenuY1), kMenuX1 - kMenuX0, kMenuY1 - kMenuY0, "sensors",
                          "remote_accessories_tab", {kBesideMenu});
  for (int i = 0; i < 4 && IsMainMenu(s); ++i) {
    Press(KEY_ESC);
    s = Settled(s, 2000);
  }
  ASSERT_FALSE(IsMainMenu(s));
  Keep("before-boxes.png");
  // A heartbeat with the remote's battery full, then DATA_BOX pressed and
  // let go at once.
  Say(Sentence("PQVL103,64"));
  ASSERT_TRUE(StepUntilLog("BLUETOOTH_TYPE_HB battery=100", 3000)) << Log();
  Say(Sentence("PQVL100,3E,01,00"));
  ASSERT_TRUE(StepClock(200));
  Say(Sentence("PQVL100,3E,00,00"));
  ASSERT_TRUE(StepUntilLog("BTR T_BTREMOTE_vHandleBtKey eKey=4", 3000)) << Log();
  s = StepShotWhen(ShowsVoltageBox, "boxes.png", 2000);
  ASSERT_TRUE(ShowsVoltageBox(s)) << "DATA_BOX showed no data boxes";
  // The battery gauge in the top right corner: ten green segments filling
  // its 34 by 49 pixels.
  EXPECT_EQ(s.Count(kGreen, 760, 425, 799, 479), 34 * 49);
  // The supply's voltage, its title and its unit.
  screentest::CheckScreen(Crop(s, 0, kBoxesY0, kBoxesX1, 480), kBoxesX1, 480 - kBoxesY0, "sensors",
                          "remote_voltage_box");
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(60), 2) << Log();
}
