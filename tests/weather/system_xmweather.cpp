// The unit with the simulated weather receiver on its accessory bus (ttyS1)
// and a GPS on ttyS0: the receiver is found and polled, the cities are read
// in pairs, the boat's tile and then the next are loaded; the receiver's
// alert sounds the general alert, and its "no signal" leaves 'SXMA' 2 in the
// settings saved at shut-down. An advisory over the boat's tile shows the
// weather alert banner until EXIT.
#include <linux/input.h>

#include <functional>
#include <string>

#include "acc_bus_held.h"
#include "acc_sim_weather.h"
#include "build_paths.h"

namespace {

class WeatherSystem : public systemtest::HeldBusUnitTest {
 protected:
  // The test holds the unit's clock and serves the receiver's bus between
  // steps of it, so the bus sees the same unit time on any machine. Twice as
  // fast only: a step does not wait for the bus task to run, and its 40 ms
  // reply window must stay long in real time on a loaded machine (at four
  // times, 1 run in 9 side by side lost the gale's tile).
  WeatherSystem() : HeldBusUnitTest(build_paths::VelmarExe(), "xmweather", "xmweather-shots", 2) {}

  // The unit started with the receiver, past the splash and in run system.
  void StartWithReceiver(const WeatherReceiverSetup &setup) {
    AddWeatherReceiver(sim_, setup);
    ASSERT_TRUE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(OpenPorts(true));
    ASSERT_NO_FATAL_FAILURE(StartHeldToNormalState({"nodisclaimer"}));
  }
  // The bus answered, then the clock stepped by kStepMs, until done holds or
  // unitMs of the unit's time have passed: the bus task waits 40 ms of its
  // time for a reply to begin, and a reply written while the clock stands
  // reaches it within that.
  bool ServeStepping(const std::function<bool()> &done, int unitMs) {
    constexpr int kStepMs = 10;
    for (int t = 0; t < unitMs; t += kStepMs) {
      Serve();
      if (done()) return true;
      if (!StepClock(kStepMs)) {
        ADD_FAILURE() << "the unit's clock did not answer";
        return false;
      }
    }
    Serve();
    return done();
  }
  // The clock let run, so that the shut-down's own waits end, and the unit
  // told to stop; its exit status.
  int Stop() {
    EXPECT_TRUE(RunClock()) << Log();
    return StopUnit();
  }
};

}  // namespace

TEST_F(WeatherSystem, FoundPolledTilesLoadedAlertsAndConnectionKept) {
  using nvrfile::slotOf;
  StartWithReceiver(WeatherReceiverSetup{});
  if (HasFatalFailure()) return;

  // Found and polled; the cities are read two records at a time.
  ASSERT_TRUE(ServeStepping([&] { return HeardAt(":050300200006D2") != std::string::npos; }, 16000))
      << Heard() << Log();
  ASSERT_TRUE(ServeStepping([&] { return HeardAt(":0503011C001CBF") != std::string::npos; }, 16000)) << Heard();
  EXPECT_LT(HeardAt(":05030100001CDB"), HeardAt(":0503011C001CBF"));

  // The boat at 45.3 N 87.3 W: tile 0 at (46, -88), then tile 1 at (48, -90).
  size_t load0 = std::string::npos;
  ASSERT_TRUE(ServeStepping(
      [&] {
        if (!SendFix()) return false;
        load0 = HeardAt(":051000A0000306FFA8002E00026B");
        return load0 != std::string::npos;
      },
      16000))
      << Heard() << Log();
  ASSERT_TRUE(ServeStepping([&] { return HeardAt(":051000A0000306FFA60030", load0) != std::string::npos; }, 20000))
      << Heard();
  const size_t load1 = HeardAt(":051000A0000306FFA60030", load0);
  EXPECT_NE(HeardAt(":0503200000", load0), std::string::npos);   // segment 0
  EXPECT_LT(HeardAt(":050327E00020", load0), load1) << Heard();  // segment 63 before the next tile

  // No signal and the antenna alert: 'SXMA' 2, the general alert's tones.
  const int before = Tones(2070);
  SetWeatherStatus(sim_, 4, 2, 0);
  ServeStepping([&] { return Tones(2070) - before >= 3; }, 12000);
  EXPECT_GE(Tones(2070) - before, 3) << Log();

  EXPECT_EQ(Stop(), 2) << Log();
  uint32_t sxma = 0;
  EXPECT_TRUE(Stored(slotOf("SXMA"), &sxma)) << Log();
  EXPECT_EQ(sxma, 2u);
}

TEST_F(WeatherSystem, AGaleOverTheBoatShowsTheAlertBannerUntilExit) {
  WeatherReceiverSetup setup;
  setup.advisoryWord = 83 << 8;  // "Gale" in every cell
  StartWithReceiver(setup);
  if (HasFatalFailure()) return;
  // The boat's position once the receiver is polled: its first fix then
  // starts the loading of the boat's tile.
  ASSERT_TRUE(ServeStepping([&] { return HeardAt(":050300200006D2") != std::string::npos; }, 30000))
      << Heard() << Log();
  ASSERT_TRUE(ServeStepping(
      [&] {
        if (!SendFix()) return false;
        return Log().find("xmweather: alert banner open, advisory 83") != std::string::npos;
      },
      60000))
      << "block loads asked: " << (HeardAt(":051000A0") != std::string::npos) << "\n"
      << Heard() << Log();
  // The banner in the middle of the pane: a white box with black text (the
  // view draws it at its next pass; a look may come between the box and its
  // text, so the wait is for both).
  const systemtest::Screen shown = StepShotWhen(
      [](const systemtest::Screen &s) {
        return s.Count(0xFFFF, 300, 225, 660, 255) > 5000 && s.Count(0x0000, 300, 225, 660, 255) > 500;
      },
      "gale_banner", 20000);
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(shown.Count(0xFFFF, 300, 225, 660, 255), 5000);
  EXPECT_GT(shown.Count(0x0000, 300, 225, 660, 255), 500);
  Press(KEY_ESC);
  ASSERT_TRUE(ServeStepping([&] { return Log().find("xmweather: alert banner closed") != std::string::npos; }, 16000))
      << Log();
  const systemtest::Screen closed = StepShotWhen(
      [](const systemtest::Screen &s) { return s.Count(0xFFFF, 300, 225, 660, 255) < 5000; }, "gale_closed", 20000);
  EXPECT_LT(closed.Count(0xFFFF, 300, 225, 660, 255), 5000);
  EXPECT_EQ(Stop(), 2) << Log();
}
