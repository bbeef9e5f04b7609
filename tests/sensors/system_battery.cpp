// The unit's executable fed a supply below 8 V by its sonar front-end: the
// battery monitor reads 7.99 V twice and the unit powers itself down.
#include <linux/input.h>

#include <fstream>
#include <string>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr int kPowerDownStatus = 10;

class BatterySystem : public systemtest::SystemUnitTest {
 protected:
  BatterySystem() : SystemUnitTest(build_paths::VelmarExe(), "battery", "battery-shots", 100) {}
};

}  // namespace

TEST_F(BatterySystem, ASupplyBelowEightVoltsPowersTheUnitDown) {
  using nvrfile::slotOf;
  // 180 counts: 7.99 V.
  std::ofstream(root_ + "/dev/sonar0.scene") << "noise 4 8\nbottom 0 12 200 1\nconverter 512 520 180\n";
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {slotOf("SLNG"), 0},
                                              {slotOf("SMDL"), kDefaultModel},
                                              {slotOf("SQCD"), 1}}));
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  EXPECT_EQ(WaitExit(60), kPowerDownStatus) << Log();
  EXPECT_NE(Log().find("battery: 7.99 V, the supply stays too low: powering down"), std::string::npos) << Log();
}
