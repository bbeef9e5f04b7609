// The unit with the demonstration chart card in the simulator state: VIEW
// brings up the bird's-eye view at zoom step 16, which shows the card's
// chart in perspective (the harbour's islands ahead filled in the land's
// colour on the sea) under the sky; the card has no 3-D dataset.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <map>
#include <string>

#include "nvr_files.h"
#include "system_unit.h"

namespace {

using systemtest::IsSplash;
using systemtest::Screen;
using systemtest::SystemUnitTest;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr uint32_t kBirdsEyeStep = 16;

// The sky: the rows above the horizon's steps are one colour right of the
// data column, and none of it lies below them.
constexpr int kLeft = 200;
bool IsBirdsEye(const Screen &s) {
  if (s.empty()) return false;
  const uint16_t sky = s.At(400, 470);
  if (s.Count(sky, kLeft, 420, 799, 479) != (800 - kLeft) * 60) return false;
  // (the grid's lines below may share its colour)
  return s.Count(sky, kLeft, 0, 799, 300) < 5000;
}

class Chart3DSystem : public SystemUnitTest {
 protected:
  Chart3DSystem() : SystemUnitTest(VELMAR_EXE, "chart3d", "chart3d-shots", 100) { speedup_ = 2; }
};

}  // namespace

TEST_F(Chart3DSystem, TheBirdsEyeViewShowsTheCardsChartInPerspective) {
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {nvrfile::slotOf("SLNG"), 0},
                                              {nvrfile::slotOf("SMDL"), kDefaultModel},
                                              {nvrfile::slotOf("SNBS"), kBirdsEyeStep},
                                              {nvrfile::slotOf("SQCD"), 1}}));
  ASSERT_TRUE(InsertDemoCard());
  Start({"nodisclaimer"});
  const Screen splash = ShotWhen(IsSplash, "");
  ASSERT_TRUE(IsSplash(splash)) << Log();
  ASSERT_NO_FATAL_FAILURE(SplashToSimulator(splash));
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4")) << Log();
  UnitSleep(500);
  Press(KEY_ESC);
  UnitSleep(500);
  Screen s = Shot();
  for (int i = 0; i < systemtest::kViewPresses && !IsBirdsEye(s); ++i) {
    Press(KEY_V);
    s = ShotWhen(IsBirdsEye, "", 2);
  }
  ASSERT_TRUE(IsBirdsEye(s)) << "VIEW never chose the bird's-eye view; log:\n" << Log();
  // Below the horizon: the ground (the sea, white by day), and, once the
  // card's charts are loaded, the harbour's islands ahead in the land's
  // colour, as areas, not only outlines.
  static constexpr uint16_t kGround = 0xFFFF, kLand = 0xFFF5;
  s = ShotWhen([](const Screen &x) { return IsBirdsEye(x) && x.Count(kLand, kLeft, 0, 799, 300) > 150; },
               "birds-eye.png", 20);
  ASSERT_TRUE(IsBirdsEye(s));
  EXPECT_GT(s.Count(kGround, kLeft, 0, 799, 300), (800 - kLeft) * 301 / 2);
  EXPECT_GT(s.Count(kLand, kLeft, 0, 799, 300), 150) << "the land in perspective";
}
