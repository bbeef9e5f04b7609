// A whole-unit test in the simulator on a chart card, its clock held by the
// test from the start and stepped: what the navigation dialogs' whole-unit
// tests share.
#pragma once

#include <gtest/gtest.h>
#include <linux/input.h>

#include <functional>
#include <string>

#include "system_unit.h"
#include "build_paths.h"

namespace navinfotest {

class SimChartUnitTest : public systemtest::SystemUnitTest {
 protected:
  SimChartUnitTest(const char *name) : SystemUnitTest(build_paths::VelmarExe(), name, "navinfo-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  // Steps of the unit's time (100 ms unless said) until the condition holds,
  // at most unitMs.
  bool Until(const std::function<bool()> &f, int unitMs, int stepMs = 100) {
    for (int t = 0; t < unitMs; t += stepMs) {
      if (f()) return true;
      UnitSleep(stepMs);
    }
    return f();
  }
  // The key, then steps until the screen matches; pressed again (up to 3
  // times in all) when it does not within unitMs, as a press the keyboard's
  // poll missed on a loaded machine is lost. The last screenshot.
  systemtest::Screen PressStepping(U16 code, const std::function<bool(const systemtest::Screen &)> &pred,
                                   int unitMs = 2000) {
    systemtest::Screen s;
    for (int attempt = 0; attempt < 3 && (s.empty() || !pred(s)); ++attempt) {
      Press(code);
      Until([&] { return !(s = Shot()).empty() && pred(s); }, unitMs);
    }
    return s;
  }
  bool Logged(const std::string &text) const { return Log().find(text) != std::string::npos; }
  // The card put in by bInsertCard, the simulator chosen in the start-up
  // menu, the first start's quick set-up left and the full chart view
  // chosen, the clock held all along.
  void StartOnTheSimulatorChart(const std::function<bool()> &bInsertCard) {
    ASSERT_TRUE(bInsertCard());
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    systemtest::Screen splash;
    Until([&] { return systemtest::IsSplash(splash = Shot()); }, 20000);
    ASSERT_TRUE(systemtest::IsSplash(splash)) << Log();
    const systemtest::Screen menu =
        PressStepping(KEY_M, [&splash](const systemtest::Screen &x) { return x.px != splash.px; });
    PressStepping(KEY_DOWN, [&menu](const systemtest::Screen &x) { return x.px != menu.px; });
    PressStepping(
        KEY_RIGHT, [this](const systemtest::Screen &) { return Logged("STARTUP: system state"); }, 4000);
    ASSERT_TRUE(Until([this] { return Logged("STARTUP: system state 4"); }, 20000)) << Log();
    ASSERT_TRUE(Until([this] { return Logged("navigation: position source detected"); }, 20000)) << Log();
    UnitSleep(500);
    Press(KEY_ESC);
    UnitSleep(500);
    systemtest::Screen s = Shot();
    for (int i = 0; i < systemtest::kViewPresses && !systemtest::IsFullChartView(s); ++i)
      s = PressStepping(KEY_V, systemtest::IsFullChartView, 1500);
    ASSERT_TRUE(systemtest::IsFullChartView(s)) << "VIEW never chose the chart view; log:\n" << Log();
  }
};

}  // namespace navinfotest
