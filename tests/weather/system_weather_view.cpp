// The unit with the simulated weather receiver on its accessory bus (ttyS1)
// reporting heavy rain in every cell it loads, and a GPS on ttyS0 inside the
// boat's tile (the unit's clock held from the start and stepped by the test,
// the bus answered on a thread of its own): VIEW reaches the weather view,
// whose legend strip runs along the bottom and whose pixels around the boat
// are the rain's red blended into the chart; the receiver losing its signal
// shows "NO SIGNAL" until EXIT; and the legend switched off in the "XM
// Weather" menu takes the strip away.
#include <linux/input.h>

#include <functional>
#include <mutex>
#include <string>

#include "acc_bus_held.h"
#include "acc_sim_weather.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

constexpr uint16_t kBlack = 0x0000, kWhite = 0xFFFF;
constexpr int kBoatX = 480, kBoatY = 240;  // the full weather view's centre

// The legend strip: black bars at the bottom row and 23 pixels up, white
// between them, from x 160 on.
bool HasLegend(const systemtest::Screen &s) {
  return !s.empty() && s.Count(kBlack, 160, 0, 798, 2) > 630 * 3 && s.Count(kBlack, 160, 23, 798, 25) > 630 * 3 &&
         s.Count(kWhite, 300, 5, 400, 6) > 150;
}

// Pixels around the boat whose red is full and whose green is at most a
// third: the rain's red with the chart showing through it.
int RainPixels(const systemtest::Screen &s) {
  int n = 0;
  for (int y = kBoatY - 60; y <= kBoatY + 60; ++y)
    for (int x = kBoatX - 60; x <= kBoatX + 60; ++x) {
      const uint16_t c = s.At(x, y);
      n += (c >> 11) == 31 && ((c >> 5) & 63) <= 24 ? 1 : 0;
    }
  return n;
}

// Heavy rain blended into the white water: the whole pane above the signal
// box once every tile is in (the chart's grid lines and notes aside).
constexpr uint16_t kRainOverWater = 0xFAAA;
bool IsRainyWeatherView(const systemtest::Screen &s) {
  // No white water left anywhere outside the legend and the signal box.
  return HasLegend(s) && RainPixels(s) > 100 * 100 && s.Count(kRainOverWater, 161, 60, 799, 479) > 639 * 420 * 9 / 10 &&
         s.Count(kWhite, 161, 60, 799, 479) == 0 && s.Count(kWhite, 161, 27, 599, 59) == 0;
}

// The main menu on its Accessories tab: that tab drawn wide and white at the
// end of the tab row, and the first tab (Alarms, where the menu opens) not.
bool IsAccessoriesTab(const systemtest::Screen &s) {
  return !s.empty() && s.Count(kWhite, 420, 456, 520, 470) > 900 && s.Count(kWhite, 170, 456, 260, 470) < 300;
}
// The main menu's rows (right of the data column, whose clock changes every
// second) differ between two screens.
bool MenuRowsDiffer(const systemtest::Screen &a, const systemtest::Screen &b) {
  if (a.empty() || b.empty()) return false;
  for (int y = 30; y < 450; ++y)
    for (int x = 165; x < 530; ++x)
      if (a.At(x, y) != b.At(x, y)) return true;
  return false;
}
// The "XM Weather" sub-menu over the data column: its rows' light fill.
bool IsWeatherSubMenu(const systemtest::Screen &s) {
  return !s.empty() && s.Count(0xD6DF, 5, 215, 235, 260) > 150 * 30;
}

// The receiver's alert title box near the top, right of the data column.
int TitleBoxWhite(const systemtest::Screen &s) { return s.empty() ? 0 : s.Count(kWhite, 300, 375, 660, 415); }

class WeatherViewSystem : public systemtest::HeldBusUnitTest {
 protected:
  WeatherViewSystem() : HeldBusUnitTest(build_paths::VelmarExe(), "weatherview", "weatherview-shots", 4) {}
  // The boat kept in the receiver's first tile while the clock is stepped.
  void EachTenth() override { ASSERT_TRUE(SendFix()); }
  bool HeardLoad(const std::string &prefix) {
    std::lock_guard<std::mutex> hold(mutex_);
    return HeardAt(prefix) != std::string::npos;
  }
  // Started with the receiver reporting heavy rain (class 12) in every cell,
  // past the splash, in run system, with the boat's tile loaded.
  void StartWithRain() {
    WeatherReceiverSetup setup;
    setup.currentWord = 12 << 8;
    AddWeatherReceiver(sim_, setup);
    ASSERT_TRUE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(OpenPorts(true));
    ASSERT_NO_FATAL_FAILURE(StartPastSplash());
    ASSERT_TRUE(StepFed([&] { return Log().find("STARTUP: run system sent to") != std::string::npos; }, 20000))
        << Log();
    // The boat's tile (46 N, 88 W) loaded: the next one's load begins.
    ASSERT_TRUE(StepFed([&] { return HeardLoad(":051000A0000306FFA60030"); }, 60000)) << Log();
  }
};

}  // namespace

TEST_F(WeatherViewSystem, ViewReachesTheWeatherViewWithItsLegendAndTheRainOverTheBoat) {
  StartWithRain();
  if (HasFatalFailure()) return;
  // The views the start brings (the sonar's come some seconds in, and each
  // re-chooses the view shown) stand still before the first VIEW, and each
  // VIEW is looked at only once the view task has taken in its view, so that
  // no press is still on its way when the weather view shows. Should one
  // still pass the weather view by, VIEW goes round again (a few times at
  // most).
  ASSERT_TRUE(StepFed(ViewsStillFor(3000, 100), 15000)) << "the views of the start stand still\n" << Log();
  systemtest::Screen s = Shot();
  for (int round = 0; round < 3 && !IsRainyWeatherView(s); ++round) {
    for (int i = 0; i < systemtest::kViewPresses && !HasLegend(s); ++i) {
      const size_t before = ViewsTakenIn();
      Press(KEY_V);
      StepFed([&] { return ViewsTakenIn() > before; }, 3000);
      s = StepUntilShot(HasLegend, 1000);
    }
    ASSERT_TRUE(HasLegend(s)) << "VIEW never chose the weather view; log:\n" << Log();
    // The note of the moments before the first fix, if it is still up. It
    // shows on the first visit only: on a later one EXIT would leave the view.
    if (round == 0) Press(KEY_ESC);
    // The tiles arrive over many bus exchanges: short steps, so that a loaded
    // machine's late reply still lands within the bus task's wait.
    s = StepUntilShot([](const systemtest::Screen &x) { return IsRainyWeatherView(x) || !HasLegend(x); }, 40000, 25,
                      500);
  }
  Keep("weather-view.png");
  ASSERT_TRUE(IsRainyWeatherView(s)) << "rain pixels near the boat: " << RainPixels(s) << "\n" << Log();
  // The legend's swatches: heavy rain's red among them.
  EXPECT_GT(s.Count(0xF800, 198, 7, 209, 18), 100);
  // The data column on the left holds the clock and the position, which
  // change with the run: it is checked by the data box tests.
  screentest::CheckScreen(s.px, 800, 480, "weather", "weather_view", {{0, 0, 160, 480}});

  // No signal: the receiver's alert title over the view until EXIT.
  {
    std::lock_guard<std::mutex> hold(mutex_);
    SetWeatherStatus(sim_, 4, 2, 0);
  }
  s = StepUntilShot([](const systemtest::Screen &x) { return TitleBoxWhite(x) > 300 * 30; }, 20000);
  ASSERT_GT(TitleBoxWhite(s), 300 * 30) << Log();
  EXPECT_GT(s.Count(kBlack, 300, 380, 660, 410), 100) << "the title's text";
  Keep("weather-no-signal.png");
  // The receiver's general alert ("Check Weather Antenna") takes the first
  // EXIT; the title goes with the next.
  for (int i = 0; i < 3 && TitleBoxWhite(s) > 300 * 30; ++i) {
    Press(KEY_ESC);
    s = StepUntilShot([](const systemtest::Screen &x) { return TitleBoxWhite(x) < 300 * 30; }, 2000);
  }
  EXPECT_LT(TitleBoxWhite(s), 300 * 30);

  // The legend switched off in the "XM Weather" sub-menu (the main menu's
  // Accessories tab, its second row): the strip goes.
  Press(KEY_M);
  ASSERT_TRUE(StepClock(600));
  Press(KEY_M);
  s = StepUntilShot(IsAccessoriesTab, 700);
  for (int i = 0; i < 6 && !IsAccessoriesTab(s); ++i) {
    Press(KEY_LEFT);
    s = StepUntilShot(IsAccessoriesTab, 700);
  }
  ASSERT_TRUE(IsAccessoriesTab(s)) << "no Accessories tab";
  // Each DOWN once the one before it has moved the highlight.
  for (int row = 0; row < 2; ++row) {
    const systemtest::Screen before = s;
    Press(KEY_DOWN);
    s = StepUntilShot([&before](const systemtest::Screen &x) { return MenuRowsDiffer(before, x); }, 2000);
    ASSERT_TRUE(IsAccessoriesTab(s)) << "DOWN " << row + 1 << " left the Accessories tab";
  }
  ASSERT_TRUE(StepClock(300));
  // A loaded unit under the sanitizers may take a while over the keys before.
  Press(KEY_RIGHT);
  s = StepUntilShot(IsWeatherSubMenu, 5000);
  Keep("weather-menu.png");
  ASSERT_TRUE(IsWeatherSubMenu(s)) << "the XM Weather sub-menu did not open";
  Press(KEY_LEFT);  // "Legend": On to Off
  ASSERT_TRUE(StepClock(600));
  for (int i = 0; i < 4 && IsWeatherSubMenu(s); ++i) {
    Press(KEY_ESC);
    s = StepUntilShot([](const systemtest::Screen &x) { return !IsWeatherSubMenu(x); }, 1000);
  }
  s = StepUntilShot([](const systemtest::Screen &x) { return !HasLegend(x) && RainPixels(x) > 100 * 100; }, 5000);
  Keep("weather-no-legend.png");
  EXPECT_FALSE(HasLegend(s)) << "the legend strip stayed";
  EXPECT_GT(s.Count(kRainOverWater, 300, 0, 600, 20), 250 * 18) << "the rain where the strip was";

  StopServing();
  ASSERT_TRUE(RunClock());
  EXPECT_EQ(StopUnit(), 2) << Log();
}
