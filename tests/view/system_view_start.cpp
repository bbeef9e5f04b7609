// The whole unit on a board whose transceiver has no transducer behind it,
// driven through the key device: the start-up menu offers the simulator
// first, the simulator's sonar pictures come from its own records (no echo
// block is missed), and the view stays on the sonar view it started with
// while the views are registered anew, instead of moving to the chart/chart
// view that comes first in the list. And a short run of a fresh unit, ended by
// SIGTERM, logs no line that reads as a fault where nothing is wrong.
// Screenshots are kept in <build>/view-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "system_unit.h"
#include "build_paths.h"

namespace {

using systemtest::IsSplash;
using systemtest::Screen;

constexpr uint16_t kWhite = 0xFFFF, kRowFill = 0xD6DF;

// The start-up menu with its second row ("Simulator") highlighted: the white
// row lies between the light ones.
bool IsMenuOnSimulator(const Screen &s) {
  if (s.empty() || s.Count(kRowFill, 100, 60, 700, 420) < 2000) return false;
  long whiteY = 0, whiteN = 0;
  int lightMin = 480, lightMax = -1;
  for (int y = 60; y <= 420; ++y)
    for (int x = 100; x <= 700; ++x) {
      if (s.At(x, y) == kWhite) whiteY += y, ++whiteN;
      if (s.At(x, y) == kRowFill) lightMin = std::min(lightMin, y), lightMax = std::max(lightMax, y);
    }
  if (whiteN < 1000) return false;
  const long cy = whiteY / whiteN;
  return cy > lightMin && cy < lightMax;
}
// The quick set-up's banner and rows in the middle of the screen.
bool IsQuickSetup(const Screen &s) {
  return !s.empty() && s.Count(kWhite, 240, 352, 720, 376) > 3000 && s.Count(kRowFill, 360, 140, 600, 320) > 5000;
}
// Chart panes are white water (or white where no chart is); sonar pictures
// are dark. The right half of the screen tells the two apart.
bool IsChartOnTheRight(const Screen &s) { return !s.empty() && s.Count(kWhite, 480, 0, 799, 400) > 60000; }
bool IsSonarOnTheRight(const Screen &s) {
  return !s.empty() && !IsQuickSetup(s) && s.Count(kWhite, 480, 0, 799, 400) < 20000;
}

class ViewStartSystem : public systemtest::SystemUnitTest {
 protected:
  ViewStartSystem() : SystemUnitTest(build_paths::VelmarExe(), "viewstart", "view-shots", 100) {}
};

}  // namespace

TEST_F(ViewStartSystem, WithoutATransducerTheSimulatorStartsOnASonarViewAndStaysThere) {
  std::ofstream(root_ + "/dev/sonar0.scene") << "transducer off\nthermistor off\n";
  Start({});
  ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << Log();
  ASSERT_TRUE(WaitForLog("attempt #9")) << "the transducer test has not run; log:\n" << Log();
  Screen s = PressUntil(KEY_M, IsMenuOnSimulator);
  ASSERT_TRUE(IsMenuOnSimulator(s)) << "no transducer: the simulator is offered first; log:\n" << Log();
  Press(KEY_RIGHT);
  // The disclaimer (accepted by EXIT), then the quick set-up of a fresh board.
  ASSERT_TRUE(IsQuickSetup(PressUntil(KEY_ESC, IsQuickSetup, 20))) << Log();
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
  s = PressUntil(KEY_ESC, [](const Screen &x) { return !IsQuickSetup(x); });
  ASSERT_FALSE(IsQuickSetup(s)) << Log();
  // The sonar views are registered anew once the simulated transducer is
  // settled; the view stays (or comes back to) the sonar view.
  ASSERT_TRUE(WaitForLog("T_N_HISTORY_vDelayedTransducerEnable", 40)) << Log();
  int sonarShots = 0;
  s = ShotWhen([&](const Screen &x) { return (sonarShots = IsSonarOnTheRight(x) ? sonarShots + 1 : 0) == 3; },
               "view-start-simulator.png", 20);
  EXPECT_TRUE(IsSonarOnTheRight(s)) << Log();
  EXPECT_FALSE(IsChartOnTheRight(s));
  EXPECT_EQ(Log().find("no echo block"), std::string::npos) << Log();
}

// A fresh unit in the simulator (the state that registers the GPS status page)
// runs through a few settings saves and the views' second registration, and
// SIGTERM ends it with the status of that stop (2). None of these lines, each
// of which once came with nothing wrong, is in its log.
TEST_F(ViewStartSystem, AFreshUnitsRunAndItsSigtermLogNoFault) {
  Start({});
  ASSERT_TRUE(IsSplash(ShotWhen(IsSplash, ""))) << Log();
  ASSERT_TRUE(WaitForLog("data block ptr")) << Log();
  ASSERT_FALSE(PressUntil(KEY_M, [](const Screen &x) { return x.Count(kRowFill, 100, 60, 700, 420) > 2000; }).empty());
  // The transducer is fitted: the simulator is the second row.
  ASSERT_TRUE(IsMenuOnSimulator(PressUntil(KEY_DOWN, IsMenuOnSimulator))) << Log();
  Press(KEY_RIGHT);
  ASSERT_TRUE(IsQuickSetup(PressUntil(KEY_ESC, IsQuickSetup, 20))) << Log();
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
  ASSERT_TRUE(WaitForLog("T_N_HISTORY_vDelayedTransducerEnable", 40)) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  const std::string log = Log();
  for (const char *fault : {"no storable setting id", "Try to register menu with null pointer", "leaving for",
                            "SERVICE_bUnregister failed", "did not answer"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
}
