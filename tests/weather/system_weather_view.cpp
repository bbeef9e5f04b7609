// The unit with the simulated weather receiver on its accessory bus (ttyS1)
// reporting heavy rain in every cell it loads, and a GPS on ttyS0 inside the
// boat's tile (the unit's clock held from the start and stepped by the test,
// the bus answered on a thread of its own): VIEW reaches the weather view,
// whose legend strip runs along the bottom and whose pixels around the boat
// are the rain's red blended into the chart; the receiver losing its signal
// shows "NO SIGNAL" until EXIT; and the legend switched off in the "XM
// Weather" menu takes the strip away.
#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acc_bus_system.h"
#include "acc_sim_weather.h"
#include "nmea_sentence.h"
#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"

namespace {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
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
// end of the tab row.
bool IsAccessoriesTab(const systemtest::Screen &s) { return !s.empty() && s.Count(kWhite, 420, 456, 520, 470) > 900; }
// The "XM Weather" sub-menu over the data column: its rows' light fill.
bool IsWeatherSubMenu(const systemtest::Screen &s) {
  return !s.empty() && s.Count(0xD6DF, 5, 215, 235, 260) > 150 * 30;
}

// The receiver's alert title box near the top, right of the data column.
int TitleBoxWhite(const systemtest::Screen &s) { return s.empty() ? 0 : s.Count(kWhite, 300, 375, 660, 415); }

class WeatherViewSystem : public systemtest::AccBusUnitTest {
 protected:
  WeatherViewSystem() : AccBusUnitTest(VELMAR_EXE, "weatherview", "weatherview-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  void TearDown() override {
    StopServing();
    for (int fd : {line_, out_, gps_})
      if (fd >= 0) close(fd);
    AccBusUnitTest::TearDown();
  }
  // The bus answered all the time, so that screenshots and key presses never
  // keep a reply from the unit.
  void StartServing() {
    serving_ = true;
    server_ = std::thread([this] {
      while (serving_) {
        {
          std::lock_guard<std::mutex> hold(mutex_);
          if (out_ < 0) out_ = open((root_ + "/tmp/serial/ttyS1.out").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
          if (out_ >= 0) {
            char buf[4096];
            for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) written_.append(buf, static_cast<size_t>(n));
            const std::string reply = sim_.AnswerText(written_);
            if (!reply.empty() && write(line_, reply.data(), reply.size()) < 0) break;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void StopServing() {
    serving_ = false;
    if (server_.joinable()) server_.join();
  }
  bool HeardLoad(const std::string &prefix) {
    std::lock_guard<std::mutex> hold(mutex_);
    for (const std::string &f : sim_.heard)
      if (f.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // One fix at 45.3 N 87.3 W, inside the receiver's first tile.
  void Fix() {
    const std::string rmc = systemtest::NmeaSentence("GPRMC,120000,A,4518.000,N,08718.000,W,0.0,0.0,131226,,");
    ASSERT_EQ(write(gps_, rmc.data(), rmc.size()), static_cast<ssize_t>(rmc.size()));
  }
  // The clock held: a fix and 100 ms of the unit's time at a time until done
  // holds or unitMs have passed.
  bool StepWithFixes(const std::function<bool()> &done, int unitMs) {
    for (int t = 0; t < unitMs && !done(); t += 100) {
      Fix();
      if (!StepClock(100)) return false;
    }
    return done();
  }
  // The clock held: steps of stepMs with a fix each 100 ms and a screenshot
  // each shotMs, until the screen matches or unitMs have passed; the last one.
  systemtest::Screen StepUntilShot(const std::function<bool(const systemtest::Screen &)> &pred, int unitMs,
                                   int stepMs = 100, int shotMs = 100) {
    systemtest::Screen s = Shot();
    for (int t = 0; t < unitMs && !pred(s);) {
      if (t % 100 == 0) Fix();
      if (!StepClock(stepMs)) break;
      t += stepMs;
      if (t % shotMs == 0) s = Shot();
    }
    return s;
  }
  // Started with the receiver reporting heavy rain (class 12) in every cell,
  // past the splash, in run system, with the boat's tile loaded.
  void StartWithRain() {
    using nvrfile::slotOf;
    WeatherReceiverSetup setup;
    setup.currentWord = 12 << 8;
    AddWeatherReceiver(sim_, setup);
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {slotOf("SLNG"), 0},
                                                {slotOf("SMDL"), kDefaultModel},
                                                {slotOf("SQCD"), 1}}));
    StartSerialPorts();
    line_ = OpenSerialInput("ttyS1");
    gps_ = OpenSerialInput("ttyS0");
    ASSERT_GE(line_, 0);
    ASSERT_GE(gps_, 0);
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(systemtest::IsSplash(StepUntilShot(systemtest::IsSplash, 60000))) << Log();
    StartServing();
    Press(KEY_ESC);
    ASSERT_TRUE(StepWithFixes([&] { return Log().find("STARTUP: run system sent to") != std::string::npos; }, 20000))
        << Log();
    // The boat's tile (46 N, 88 W) loaded: the next one's load begins.
    ASSERT_TRUE(StepWithFixes([&] { return HeardLoad(":051000A0000306FFA60030"); }, 60000)) << Log();
  }

  std::atomic<bool> serving_{false};
  std::thread server_;
  std::mutex mutex_;
  int gps_ = -1;
};

}  // namespace

TEST_F(WeatherViewSystem, ViewReachesTheWeatherViewWithItsLegendAndTheRainOverTheBoat) {
  StartWithRain();
  if (HasFatalFailure()) return;
  systemtest::Screen s = Shot();
  for (int i = 0; i < systemtest::kViewPresses && !HasLegend(s); ++i) {
    Press(KEY_V);
    s = StepUntilShot(HasLegend, 1000);
  }
  ASSERT_TRUE(HasLegend(s)) << "VIEW never chose the weather view; log:\n" << Log();
  // The note of the moments before the first fix, if it is still up.
  Press(KEY_ESC);
  // The tiles arrive over many bus exchanges: short steps, so that a loaded
  // machine's late reply still lands within the bus task's wait.
  s = StepUntilShot(IsRainyWeatherView, 40000, 25, 500);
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
  for (U16 key : {KEY_DOWN, KEY_DOWN}) {
    Press(key);
    ASSERT_TRUE(StepClock(300));
  }
  Press(KEY_RIGHT);
  s = StepUntilShot(IsWeatherSubMenu, 1500);
  ASSERT_TRUE(IsWeatherSubMenu(s)) << "the XM Weather sub-menu did not open";
  Keep("weather-menu.png");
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
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
