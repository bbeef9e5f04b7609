// The unit with a barometer on its accessory bus (the simulated accessory
// answering on the pseudo-terminal of ttyS1, the unit's clock twice as fast):
// the barometer is found, its rising history raises "Pressure Increasing"
// with the general alert (three pulses of 2070 Hz), VIEW comes round to the
// barometer view, and the info box, offered in the empty data box, is
// remembered as offered in the settings.
#include <linux/input.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "acc_bus_system.h"
#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// The graph's frame and segments: colour-table entry 137 in every palette.
constexpr uint16_t kGraphGrey = 0xB5B4;

class BarometerSystem : public systemtest::AccBusUnitTest {
 protected:
  BarometerSystem() : AccBusUnitTest(build_paths::VelmarExe(), "barometer", "barometer-shots", 100) { speedup_ = 2; }
};

}  // namespace

TEST_F(BarometerSystem, FoundAlarmsOnARisingHistoryAndShowsItsView) {
  using nvrfile::slotOf;
  // Trending running, the next sample far off; the history rises 2.5 mbar a
  // step, beyond twice the 1.0 mbar alarm setting.
  sim_.AddBarometer(60, 0x0080, {10300, 10300, 10250, 10200, 10150});
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {slotOf("SLNG"), 0},
                                              {slotOf("SMDL"), kDefaultModel},
                                              {slotOf("SQCD"), 1},
                                              {slotOf("SBPA"), nvrfile::floatBits(1.0f)},
                                              {slotOf("SIS2"), 0},     // a data box left empty
                                              {slotOf("SFTM"), 1}}));  // the water temperature placed before
  StartSerialPorts();
  line_ = OpenSerialInput("ttyS1");
  ASSERT_GE(line_, 0) << "velmar-pty did not make ttyS1";
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to")) << Log();

  const int before = Tones(2070);
  ASSERT_TRUE(ServeUntil([&] { return Log().find("barometer: alarm 52 raised: Pressure Increasing") != std::string::npos; }, 8000))
      << Heard(12) << Log();
  ServeUntil([] { return false; }, RealMs(4000));
  EXPECT_EQ(Tones(2070) - before, 3);

  bool bView = false;
  for (int i = 0; i < 12 && !bView; ++i) {
    ASSERT_EQ(KeyTool({"VIEW"}), 0);
    ServeUntil([] { return false; }, 400);
    bView = Shot().Count(kGraphGrey, 160, 0, 799, 330) > 8000;
  }
  EXPECT_TRUE(bView) << "VIEW never showed the barometer view";
  if (bView) Keep("barometer-view.png");

  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  uint32_t f01 = 0;
  EXPECT_TRUE(Stored(slotOf("SF01"), &f01)) << Log();
  EXPECT_EQ(f01, 1u);
  close(line_);
  if (out_ >= 0) close(out_);
}
