// The unit with the demonstration chart card in the simulator state: VIEW
// brings up the bird's-eye view at zoom step 16, which shows the card's
// chart in perspective (the harbour's islands ahead filled in the land's
// colour on the sea) under the sky; the card has no 3-D dataset. With the
// card's 3-D datasets the view saved at zoom step 17 shows the terrain: the
// sea from its height and shading, the island under the boat in its photo's
// colour and the sky above; zoomed out to step 14 it is the bird's-eye view
// of the card's chart again.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "nvr_files.h"
#include "system_unit.h"
#include "build_paths.h"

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

constexpr uint32_t k3DStep = 17;
// Shade 200 of the sea's height class, and the magenta photo at shade 200.
constexpr uint16_t kSea = 0x2B6F, kIslandPhoto = 0xD01A;

bool Is3D(const Screen &s) {
  return !s.empty() && s.Count(kSea, 0, 0, 799, 300) > 20000 && s.Count(kIslandPhoto, 300, 0, 799, 300) > 200;
}
// The 3-D picture with its sky box drawn over the top rows too: the picture
// a step of the held clock may show before the box is on it is not yet the
// view to look at.
bool Is3DWithItsSky(const Screen &s) {
  if (!Is3D(s)) return false;
  const uint16_t sky = s.At(400, 470);
  return sky != kSea && s.Count(sky, 0, 420, 799, 479) > 800 * 60 * 9 / 10;
}

// Looks of 6 s of the unit's time given to a 3-D view that shows without
// its sky box yet.
constexpr int kArrivedWaits = 5;

class Chart3DSystem : public SystemUnitTest {
 protected:
  // The clock stands in the test's hands from the start: the start-up menu
  // takes its keys on any machine, and the 3-D views draw only in the unit
  // time the test steps, so they neither race the test on a busy machine nor
  // take the cores from units beside it.
  Chart3DSystem() : SystemUnitTest(build_paths::VelmarExe(), "chart3d", "chart3d-shots", 100) {
    speedup_ = 2;
    clockControl_ = true;
  }
  // The unit at the zoom step with the demonstration card (and its 3-D
  // datasets when asked) in the simulator state, then VIEW pressed until the
  // screen shows what the view should; the last screenshot (kept as keepAs).
  // A screen that is already the view but not yet all of it (arrived) is
  // stepped on, not left with VIEW: on a loaded machine a frame may take
  // longer than one look, and VIEW would go round every view again.
  Screen ViewInSimulator(uint32_t step, bool terrain, const std::function<bool(const Screen &)> &shown,
                         const std::string &keepAs, const std::function<bool(const Screen &)> &arrived = nullptr) {
    EXPECT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SNBS"), step},
                                                {nvrfile::slotOf("SQCD"), 1}}));
    EXPECT_TRUE(InsertDemoCard());
    if (terrain) {
      // Written by velmar-terraingen --demo when the tests were built.
      std::error_code ec;
      std::filesystem::copy(build_ + "/tests/chart3d/demo-terrain", root_ + "/cards/demo",
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                            ec);
      EXPECT_FALSE(ec) << "the demonstration card's 3-D datasets: " << ec.message();
    }
    StartHeldInSimulator({"nodisclaimer"});
    if (HasFatalFailure()) return {};
    UnitSleep(500);
    Press(KEY_ESC);
    UnitSleep(500);
    Screen s = Shot();
    for (int i = 0, waits = 0; i < systemtest::kViewPresses && !shown(s); ++i) {
      if (arrived != nullptr && arrived(s) && waits < kArrivedWaits) {
        ++waits;
      } else {
        Press(KEY_V);
      }
      s = StepShotWhen(shown, keepAs, 6000);
    }
    return s;
  }
};

}  // namespace

TEST_F(Chart3DSystem, TheBirdsEyeViewShowsTheCardsChartInPerspective) {
  Screen s = ViewInSimulator(kBirdsEyeStep, false, IsBirdsEye, "");
  ASSERT_TRUE(IsBirdsEye(s)) << "VIEW never chose the bird's-eye view; log:\n" << Log();
  // Below the horizon: the ground (the sea, white by day), and, once the
  // card's charts are loaded, the harbour's islands ahead in the land's
  // colour, as areas, not only outlines.
  static constexpr uint16_t kGround = 0xFFFF, kLand = 0xFFF5;
  s = StepShotWhen([](const Screen &x) { return IsBirdsEye(x) && x.Count(kLand, kLeft, 0, 799, 300) > 150; },
                   "birds-eye.png", 40000);
  ASSERT_TRUE(IsBirdsEye(s));
  EXPECT_GT(s.Count(kGround, kLeft, 0, 799, 300), (800 - kLeft) * 301 / 2);
  EXPECT_GT(s.Count(kLand, kLeft, 0, 799, 300), 150) << "the land in perspective";
}

TEST_F(Chart3DSystem, TheSavedThreeDViewShowsTheIslandUnderTheBoatInItsPhoto) {
  // VIEW to the bird's-eye view, which shows the terrain at this zoom step.
  Screen s = ViewInSimulator(k3DStep, true, Is3DWithItsSky, "chart3d.png", Is3D);
  ASSERT_TRUE(Is3D(s)) << "no 3-D picture; log:\n" << Log();
  // The ground beside the boat (its track line starts at the view's centre
  // column, 191 rows up) is the island. The view refines its picture while
  // the clock stands, so the island's photo is looked for for a few seconds.
  const auto photo = [](const Screen &x) { return x.At(490, 191) == kIslandPhoto && x.At(513, 200) == kIslandPhoto; };
  if (!photo(s)) s = ShotWhen(photo, "chart3d.png", 10);
  EXPECT_EQ(s.At(490, 191), kIslandPhoto);
  EXPECT_EQ(s.At(513, 200), kIslandPhoto);
  // The sky's box over the whole width at the top (the compass's ticks and
  // labels on it), and none of the sea above the horizon.
  const uint16_t sky = s.At(400, 470);
  EXPECT_NE(sky, kSea);
  EXPECT_GT(s.Count(sky, 0, 420, 799, 479), 800 * 60 * 9 / 10);
  EXPECT_EQ(s.Count(kSea, 0, 420, 799, 479), 0);

  // Zoomed out to step 14 the 3-D picture gives way to the bird's-eye view
  // of the card's chart.
  for (int i = 0; i < 3; ++i) Press(KEY_EQUAL);
  s = StepShotWhen([](const Screen &x) { return IsBirdsEye(x) && x.Count(kSea, 0, 0, 799, 479) == 0; },
                   "chart3d-step14.png", 40000);
  EXPECT_TRUE(IsBirdsEye(s)) << Log();
  EXPECT_EQ(s.Count(kSea, 0, 0, 799, 479), 0);
}
