// The unit's executable booting under a board root of its own: the splash
// screen, the start-up menu, the chart disclaimer, the quick set-up and the
// started system state, driven through the key device (directly or with the
// key tool) and read back through the screenshot tool and the log. Screenshots of each screen are kept in
// <build>/startup-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "system_unit.h"
#include "build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
using systemtest::IsSplash;
using systemtest::Screen;

constexpr uint16_t kWhite = 0xFFFF, kYellow = 0xFEC0, kRowFill = 0xD6DF;

// The start-up menu: two light rows and one white (highlighted) row in the middle.
bool IsMenu(const Screen &s) {
  return s.Count(kRowFill, 100, 60, 700, 420) > 2000 && s.Count(kWhite, 100, 60, 700, 420) > 1000;
}
// The highlighted row: 0 (top) to 2, by where the white row lies among the light ones.
int HighlightedRow(const Screen &s) {
  long whiteY = 0, whiteN = 0;
  int lightMin = 480, lightMax = -1;
  for (int y = 60; y <= 420; ++y) {
    for (int x = 100; x <= 700; ++x) {
      if (s.At(x, y) == kWhite) whiteY += y, ++whiteN;
      if (s.At(x, y) == kRowFill) lightMin = std::min(lightMin, y), lightMax = std::max(lightMax, y);
    }
  }
  if (whiteN == 0 || lightMax < 0) return -1;
  const long cy = whiteY / whiteN;
  return cy > lightMax ? 0 : (cy < lightMin ? 2 : 1);
}
// The disclaimer: yellow paragraphs and the white "Press EXIT" line, no rows.
bool IsDisclaimer(const Screen &s) {
  return s.Count(kYellow, 0, 60, 799, 420) > 1000 && s.Count(kWhite, 200, 0, 600, 20) > 50 &&
         s.Count(kRowFill, 0, 0, 799, 479) == 0;
}

// The quick set-up: the white "Choose settings and EXIT to continue" banner
// above the light rows of its menu in the middle.
bool IsQuickSetup(const Screen &s) {
  return s.Count(kWhite, 240, 352, 720, 376) > 3000 && s.Count(kRowFill, 360, 140, 600, 320) > 5000;
}
// The main menu: its tab bar and list at the top left.
bool IsMainMenu(const Screen &s) {
  return s.Count(kWhite, 160, 455, 400, 479) > 300 && s.Count(kRowFill, 165, 250, 370, 440) > 5000;
}
// The power-key menu: its rows at the top and the white "Press and hold POWER"
// band along the bottom of the screen.
bool IsPowerMenu(const Screen &s) {
  return s.Count(kWhite, 0, 0, 799, 18) > 8000 && s.Count(kRowFill, 355, 280, 600, 400) > 3000;
}

class StartupSystem : public systemtest::SystemUnitTest {
 protected:
  StartupSystem() : SystemUnitTest(build_paths::VelmarExe(), "startup", "startup-shots", 50) {}

  // The clock held: a screenshot every quarter second of the unit's time
  // until the screen matches, within 20 s of it.
  Screen StepShot(const std::function<bool(const Screen &)> &pred, const std::string &keepAs) {
    return StepShotEvery(pred, keepAs, 20000, 250);
  }
};

}  // namespace

// MENU opens the start-up menu, DOWN highlights "Simulator", RIGHT chooses it,
// the disclaimer comes first and EXIT accepts it: the simulation state starts
// and every task of the list receives the run-system message. The unit's
// clock is held and stepped (four times as fast), each key's screen waited
// for in the unit's time: the 8-second start timer cannot run out while the
// test looks.
TEST_F(StartupSystem, KeysChooseSimulatorThroughMenuAndDisclaimer) {
  speedup_ = 4;
  clockControl_ = true;
  Start({});
  ASSERT_TRUE(HoldClock()) << Log();
  Screen s = StepShot(IsSplash, "startup-splash.png");
  ASSERT_TRUE(IsSplash(s)) << "no splash screen; log:\n" << Log();
  EXPECT_EQ(Log().find("STARTUP: system state"), std::string::npos) << "started before any key or time-out";

  // MENU once the start-up takes keys, and again when no menu came.
  StepUntilStartTakesKeys();
  for (int attempt = 0; attempt < 3 && !IsMenu(s); ++attempt) {
    Press(KEY_M);
    s = StepShotEvery(IsMenu, "startup-menu.png", 5000, 250);
  }
  ASSERT_TRUE(IsMenu(s)) << Log();
  EXPECT_EQ(HighlightedRow(s), 0) << "a transducer is fitted: Normal first";

  Press(KEY_DOWN);
  s = StepShot([](const Screen &x) { return IsMenu(x) && HighlightedRow(x) == 1; }, "startup-menu-simulator.png");
  EXPECT_EQ(HighlightedRow(s), 1);

  Press(KEY_RIGHT);
  s = StepShot(IsDisclaimer, "startup-disclaimer.png");
  ASSERT_TRUE(IsDisclaimer(s)) << Log();
  EXPECT_EQ(Log().find("STARTUP: system state"), std::string::npos)
      << "nothing starts before the disclaimer is accepted";

  Press(KEY_ESC);
  ASSERT_TRUE(StepUntilLog("STARTUP: system state 4", 20000)) << Log();
  ASSERT_TRUE(StepUntilLog("STARTUP: run system sent to 43 mailboxes", 20000)) << Log();
  EXPECT_EQ(Log().find("run system not sent"), std::string::npos) << Log();
  // The start-up screens are gone (the first start's quick set-up, whose
  // rows look like the start-up menu's, may follow them).
  const auto started = [](const Screen &x) {
    return !IsDisclaimer(x) && !(IsMenu(x) && !IsQuickSetup(x)) && !IsSplash(x);
  };
  s = StepShot(started, "startup-started.png");
  EXPECT_TRUE(started(s));
  EXPECT_FALSE(IsDisclaimer(s));
}

// Without a key the 8-second timer starts the normal state, whose disclaimer
// any key accepts.
TEST_F(StartupSystem, TimerStartsNormalStateAfterTheDisclaimer) {
  const auto t0 = Clock::now();
  Start({});
  Screen s = ShotWhen(IsDisclaimer, "startup-disclaimer-timer.png", 30);
  ASSERT_TRUE(IsDisclaimer(s)) << Log();
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(7500)) << "the disclaimer came before the start timer";
  EXPECT_EQ(Log().find("STARTUP: system state"), std::string::npos);
  Press(KEY_K);  // MARK: any key accepts
  EXPECT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();
  EXPECT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
}

// "nodisclaimer": EXIT on the splash starts the normal state at once.
TEST_F(StartupSystem, NoDisclaimerOptionSkipsTheDisclaimer) {
  Start({"nodisclaimer"});
  Screen s = ShotWhen(IsSplash, "");
  ASSERT_TRUE(IsSplash(s)) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();
  EXPECT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes")) << Log();
  s = Shot();
  EXPECT_FALSE(IsDisclaimer(s));
}

// The key tool, started afresh for each step (so the key device's writers come
// and go), takes a fresh board from the splash through the start-up menu, the
// disclaimer and the quick set-up to the main menu and the power-key menu, and
// holding POWER turns the unit off.
TEST_F(StartupSystem, KeyToolDrivesFromSplashToThePowerMenu) {
  close(keys_);  // no writer of the test's own
  keys_ = -1;
  Start({});
  ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, "keys-splash.png"))) << Log();
  EXPECT_EQ(KeyTool({"NO_SUCH_KEY"}), 2);

  const struct {
    const char *keys;
    bool (*shown)(const Screen &);
    const char *shot;
  } steps[] = {
      {"MENU", IsMenu, "keys-startup-menu.png"},
      {"RIGHT", IsDisclaimer, "keys-disclaimer.png"},
      {"EXIT", IsQuickSetup, "keys-quick-setup.png"},
      {"EXIT", [](const Screen &x) { return !IsQuickSetup(x); }, "keys-started.png"},
      {"MENU", IsMainMenu, "keys-main-menu.png"},
      {"EXIT", [](const Screen &x) { return !IsMainMenu(x); }, ""},
      {"POWER", IsPowerMenu, "keys-power-menu.png"},
      {"EXIT", [](const Screen &x) { return !IsPowerMenu(x); }, ""},
  };
  // The key tool holds a key for its time whatever the unit does, so a unit
  // starved on a loaded machine can miss it: a step whose screen does not
  // come within 5 s presses its key again (three times at most).
  for (const auto &step : steps) {
    SCOPED_TRACE(std::string(step.keys) + " to " + (step.shot[0] != '\0' ? step.shot : "close"));
    bool bShown = false;
    for (int attempt = 0; attempt < 3 && !bShown; ++attempt) {
      ASSERT_EQ(KeyTool({step.keys}), 0);
      bShown = step.shown(ShotWhen(step.shown, step.shot, 5));
    }
    ASSERT_TRUE(bShown) << Log();
  }
  EXPECT_TRUE(WaitForLog("STARTUP: system state 3")) << Log();

  ASSERT_EQ(KeyTool({"POWER:4s"}), 0);
  EXPECT_EQ(WaitExit(20), 10) << "the power-down exit status; log:\n" << Log();
}

// The self-test page: the black "SYSTEM STATUS" bar along the top of the
// view; the IP address set-up over it: its white title box on that bar.
bool IsSelfTest(const Screen &s) {
  return s.Count(0x0000, 170, 450, 790, 475) > 12000 && s.Count(0xFFFF, 170, 20, 790, 420) > 20000;
}
bool IsIpEditor(const Screen &s) { return s.Count(0xFFFF, 200, 440, 600, 470) > 10000; }

// System Status from the start-up menu shows the self-test page; MENU there
// opens the IP address set-up; a changed set-up saved through its question
// reaches the Ethernet task, which writes the interfaces file and restarts
// the interface through the command runner.
TEST_F(StartupSystem, TheIpSetUpOpensFromTheSelfTestPageAndIsWrittenToTheInterfacesFile) {
  Start({});
  ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << Log();
  Press(KEY_M);
  ASSERT_TRUE(IsMenu(ShotWhen(IsMenu, ""))) << Log();
  for (int row : {1, 2}) {
    Press(KEY_DOWN);
    ASSERT_EQ(HighlightedRow(ShotWhen([row](const Screen &x) { return IsMenu(x) && HighlightedRow(x) == row; }, "")),
              row);
  }
  Press(KEY_RIGHT);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 7")) << Log();
  ASSERT_TRUE(IsSelfTest(ShotWhen(IsSelfTest, "status-self-test.png"))) << Log();

  Press(KEY_M);
  ASSERT_TRUE(IsIpEditor(ShotWhen(IsIpEditor, "status-ip-editor.png"))) << Log();
  // Mode: dynamic (the default) to static; the address's first byte to 10;
  // EXIT back to the address line, EXIT again: a change, "Save Changes?".
  ASSERT_EQ(KeyTool({"RIGHT", "UP", "LEFT", "DOWN", "RIGHT", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP",
                     "EXIT", "EXIT"}),
            0);
  ShotWhen([](const Screen &x) { return x.Count(0x8FEA, 250, 150, 550, 330) > 5000; }, "status-ip-question.png");
  ASSERT_EQ(KeyTool({"RIGHT"}), 0);  // Yes
  const std::string interfaces = root_ + "/etc/network/interfaces";
  std::string text;
  for (int i = 0; i < 200 && (text = systemtest::ReadFile(interfaces)).empty(); ++i) usleep(50000);
  EXPECT_NE(text.find("iface eth0 inet static\n\taddress 10.0.0.0\n\tnetmask 0.0.0.0\n\tgateway 0.0.0.0\n"
                      "\thwaddress ether 02:56:4c:"),
            std::string::npos)
      << text;
  const std::string commands = systemtest::ReadFile(root_ + "/tmp/commands.log");
  EXPECT_NE(commands.find("/sbin/ifdown eth0\n/sbin/ifup eth0\n"), std::string::npos) << commands;
  // The editor is gone, and the status keys are back: VIEW steps to the next page.
  EXPECT_FALSE(IsIpEditor(ShotWhen([](const Screen &x) { return !IsIpEditor(x); }, "")));
  ASSERT_EQ(KeyTool({"VIEW"}), 0);
  EXPECT_FALSE(IsSelfTest(ShotWhen([](const Screen &x) { return !IsSelfTest(x); }, ""))) << Log();
}
