// The unit's executable with both water-temperature sensors on its sonar
// front-end's converter: the transducer's sensor (count 480, 27.86 degrees)
// and the auxiliary one (count 600, about 17 degrees). The transducer's is
// the water temperature: the 2-D sonar view's data box shows it in the
// user's units, under the depth.
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "nvr_files.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using nvrfile::slotOf;

class TempSystem : public systemtest::SystemUnitTest {
 protected:
  TempSystem() : SystemUnitTest(build_paths::VelmarExe(), "temp", "temp-shots", 100) { speedup_ = 4; }

  // A flat bottom at 12 m pinged 200 times, then the unit's clock held; the
  // sonar settings of the 2-D view with a range of 0-80 ft.
  void StartWithUnits(uint32_t units) {
    std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nstop 200 hold\nconverter 600 480 300\n"
                                                  "bottom 0 12 200 1.2\n";
    float lower = 80.0f * 0.3048f;
    uint32_t lowerBits = 0;
    std::memcpy(&lowerBits, &lower, 4);
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, 0xFFFFFFF8u},
                                                {slotOf("SLNG"), 0},
                                                {slotOf("SMDL"), 291},
                                                {slotOf("SSTS"), 1},
                                                {slotOf("SSSV"), 1},
                                                {slotOf("SSSP"), 10},
                                                {slotOf("SUDP"), 11},
                                                {slotOf("SSLD"), lowerBits},
                                                {slotOf("SVEW"), 49},
                                                {slotOf("SQCD"), 0},
                                                {slotOf("SUTE"), units}}));
    clockControl_ = true;
    Start({"nodisclaimer"});
    ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
    ASSERT_TRUE(WaitForLog("T_N_PING: no echo block", 120)) << Log();
    speedup_ = 1;
    ASSERT_TRUE(HoldClock()) << Log();
    ASSERT_TRUE(StepClock(1000)) << Log();
  }
};

}  // namespace

// In Fahrenheit: 82.1 degrees F. Only the data boxes are compared: the depth
// box (its value left out, as which of the last pings it keeps follows the
// unit's pace) and the temperature box beneath it.
TEST_F(TempSystem, TheDataBoxShowsTheTransducersTemperatureInTheUsersUnits) {
  ASSERT_NO_FATAL_FAILURE(StartWithUnits(29));
  EXPECT_NE(Log().find("temperature: started, transducer sensor found, auxiliary sensor found"), std::string::npos)
      << Log();
  // The clock stands still: the screen once the temperature's digits are drawn.
  const systemtest::Screen s =
      ShotWhen([](const systemtest::Screen &x) { return x.Count(0x0000, 0, 290, 155, 380) > 1000; }, "temp_box");
  ASSERT_FALSE(s.empty());
  screentest::CheckScreen(s.px, 800, 480, "sensors", "temp_box_fahrenheit",
                          {{0, 26, 158, 96}, {160, 0, 800, 480}, {0, 200, 160, 480}});
}
