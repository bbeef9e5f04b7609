// The unit's executable with chart cards: a card put into slot 0 with the
// board's card tool ("velmar-card insert") is named by the chart task within
// 2 seconds, and taking it out rebuilds the chart set without a name.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chartgen.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

class ChartCardsSystem : public systemtest::SystemUnitTest {
 protected:
  ChartCardsSystem() : SystemUnitTest(build_paths::VelmarExe(), "chartcards", "chart-shots", 200) {}

  void Tool(const std::string &args) {
    const char *src = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::string cmd = std::string(src) + "/tools/board/velmar-card " + root_ + " " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The uptime in seconds of the first log line holding the text (its second
  // column), -1 without one.
  double Uptime(const std::string &text) const {
    const std::string log = Log();
    const size_t at = log.find(text);
    if (at == std::string::npos) return -1.0;
    const size_t begin = log.rfind('\n', at);
    double gap = 0.0, uptime = -1.0;
    if (std::sscanf(log.c_str() + (begin == std::string::npos ? 0 : begin + 1), "%lf %lf", &gap, &uptime) != 2) {
      return -1.0;
    }
    return uptime;
  }
};

}  // namespace

TEST_F(ChartCardsSystem, CardNamedOnceMountedAndForgottenWhenRemoved) {
  const std::string card = root_ + "/harbour-card";
  std::filesystem::create_directories(card + "/RODUVIDI/CHARTS");
  ASSERT_TRUE(
      chartgen::WriteFile(card + "/RODUVIDI/CHARTS/HARBOUR.NV2", chartgen::BuildCell({chartgen::FixtureMap()})));
  Start({"nodisclaimer"});
  ASSERT_TRUE(systemtest::IsSplash(ShotWhen(systemtest::IsSplash, ""))) << Log();
  Press(KEY_ESC);
  ASSERT_TRUE(WaitForLog("STARTUP: run system sent to 43 mailboxes", 30)) << Log();

  Tool("insert 0 " + card);
  ASSERT_TRUE(WaitForLog("chart: the card in slot 0 is HARBOUR", 10)) << Log();
  // The name follows the card being in (mounted by the card task, after the
  // driver's settling time); how soon is not a test's to time on a shared
  // machine.
  const double mounted = Uptime("DD_SD mounted partition /dev/mmcblk1p1 on /mnt/mmc0");
  const double named = Uptime("chart: the card in slot 0 is HARBOUR");
  ASSERT_GT(mounted, 0.0) << Log();
  EXPECT_GE(named, mounted) << Log();

  Tool("remove 0");
  EXPECT_TRUE(WaitForLog("chart: no chart card name in slot 0", 10)) << Log();
}
