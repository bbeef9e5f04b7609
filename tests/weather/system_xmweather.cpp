// The unit with the simulated weather receiver on its accessory bus (ttyS1)
// and a GPS on ttyS0: the receiver is found and polled, the cities are read
// in pairs, the boat's tile and then the next are loaded; the receiver's
// alert sounds the general alert, and its "no signal" leaves 'SXMA' 2 in the
// settings saved at shut-down. An advisory over the boat's tile shows the
// weather alert banner until EXIT.
#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "acc_bus_system.h"
#include "acc_sim_weather.h"
#include "nmea_sentence.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;

class WeatherSystem : public systemtest::AccBusUnitTest {
 protected:
  WeatherSystem() : AccBusUnitTest(VELMAR_EXE, "xmweather", "xmweather-shots", 100) { speedup_ = 2; }

  size_t HeardAt(const std::string &prefix, size_t from = 0) const {
    for (size_t i = from; i < sim_.heard.size(); ++i)
      if (sim_.heard[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
  }
  // The unit started with the receiver, past the splash and in run system.
  void StartWithReceiver(const WeatherReceiverSetup &setup) {
    using nvrfile::slotOf;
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
    ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
    Press(KEY_ESC);
    ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();
  }
  void CloseAll() {
    for (int fd : {line_, out_, gps_})
      if (fd >= 0) close(fd);
  }
  int gps_ = -1;
};

}  // namespace

TEST_F(WeatherSystem, FoundPolledTilesLoadedAlertsAndConnectionKept) {
  using nvrfile::slotOf;
  StartWithReceiver(WeatherReceiverSetup{});
  if (HasFatalFailure()) return;

  // Found and polled; the cities are read two records at a time.
  ASSERT_TRUE(ServeUntil([&] { return HeardAt(":050300200006D2") != std::string::npos; }, 8000)) << Heard() << Log();
  ASSERT_TRUE(ServeUntil([&] { return HeardAt(":0503011C001CBF") != std::string::npos; }, 8000)) << Heard();
  EXPECT_LT(HeardAt(":05030100001CDB"), HeardAt(":0503011C001CBF"));

  // The boat at 45.3 N 87.3 W: tile 0 at (46, -88), then tile 1 at (48, -90).
  const std::string rmc = systemtest::NmeaSentence("GPRMC,120000,A,4518.000,N,08718.000,W,0.0,0.0,131226,,");
  size_t load0 = std::string::npos;
  ASSERT_TRUE(ServeUntil(
      [&] {
        if (write(gps_, rmc.data(), rmc.size()) < 0) return false;
        load0 = HeardAt(":051000A0000306FFA8002E00026B");
        return load0 != std::string::npos;
      },
      8000))
      << Heard() << Log();
  ASSERT_TRUE(ServeUntil([&] { return HeardAt(":051000A0000306FFA60030", load0) != std::string::npos; }, 10000))
      << Heard();
  const size_t load1 = HeardAt(":051000A0000306FFA60030", load0);
  EXPECT_NE(HeardAt(":0503200000", load0), std::string::npos);  // segment 0
  EXPECT_LT(HeardAt(":050327E00020", load0), load1) << Heard();  // segment 63 before the next tile

  // No signal and the antenna alert: 'SXMA' 2, the general alert's tones.
  const int before = Tones(2070);
  SetWeatherStatus(sim_, 4, 2, 0);
  ServeUntil([&] { return Tones(2070) - before >= 3; }, 6000);
  EXPECT_GE(Tones(2070) - before, 3) << Log();

  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  uint32_t sxma = 0;
  EXPECT_TRUE(Stored(slotOf("SXMA"), &sxma)) << Log();
  EXPECT_EQ(sxma, 2u);
  CloseAll();
}

TEST_F(WeatherSystem, AGaleOverTheBoatShowsTheAlertBannerUntilExit) {
  WeatherReceiverSetup setup;
  setup.advisoryWord = 83 << 8;  // "Gale" in every cell
  StartWithReceiver(setup);
  if (HasFatalFailure()) return;
  // The boat's position once the receiver is polled: its first fix then
  // starts the loading of the boat's tile.
  ASSERT_TRUE(ServeUntil([&] { return HeardAt(":050300200006D2") != std::string::npos; }, 15000)) << Heard() << Log();
  const std::string rmc = systemtest::NmeaSentence("GPRMC,120000,A,4518.000,N,08718.000,W,0.0,0.0,131226,,");
  ASSERT_TRUE(ServeUntil(
      [&] {
        if (write(gps_, rmc.data(), rmc.size()) < 0) return false;
        return Log().find("xmweather: alert banner open, advisory 83") != std::string::npos;
      },
      30000))
      << "block loads asked: " << (HeardAt(":051000A0") != std::string::npos) << "\n"
      << Heard() << Log();
  // The banner in the middle of the pane: a white box with black text (the
  // view draws it at its next pass).
  const systemtest::Screen shown = ShotWhen(
      [](const systemtest::Screen &s) { return s.Count(0xFFFF, 300, 225, 660, 255) > 5000; }, "gale_banner", 10);
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(shown.Count(0xFFFF, 300, 225, 660, 255), 5000);
  EXPECT_GT(shown.Count(0x0000, 300, 225, 660, 255), 500);
  Press(KEY_ESC);
  ASSERT_TRUE(ServeUntil([&] { return Log().find("xmweather: alert banner closed") != std::string::npos; }, 8000))
      << Log();
  const systemtest::Screen closed = ShotWhen(
      [](const systemtest::Screen &s) { return s.Count(0xFFFF, 300, 225, 660, 255) < 5000; }, "gale_closed", 10);
  EXPECT_LT(closed.Count(0xFFFF, 300, 225, 660, 255), 5000);
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  CloseAll();
}
