// Two whole units on one network, each in a network namespace of its own
// (root) with its service-location agent beside it: unit A (10.50.0.1) pings
// the scene of its board with its side-looking transducer and serves its
// sonar; unit B (10.50.0.2), started with "fake_transducer", has no transducer
// of its own. On its first start B takes the first 2-D and side-looking
// sources it finds, A's, and its 2-D and side-looking views show A's pings:
// the screenshots are B's own screen.
#include <fcntl.h>
#include <linux/input.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "net_two_units.h"
#include "nvr_files.h"
#include "sonar_screen.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;

// Unit B is the fixture's own unit (its board root, screen and keys); unit A
// runs on the second board root.
class SonarSharingSystem : public NetTwoUnitsTest {
 protected:
  SonarSharingSystem() : NetTwoUnitsTest("sonar-share-b", "sonar-shots", "sonar-share-a", "vss") {}
};

// The settings of a unit that has found a network before (so that it runs
// normally without a transducer), in English, its unit id its own, the 2-D
// view saved and the quick set-up done, plus the settings given.
std::map<uint32_t, uint32_t> UnitSettings(uint32_t id, const std::map<uint32_t, uint32_t> &more) {
  std::map<uint32_t, uint32_t> slots = {
      {nvrfile::kNver, 0xFFFFFFF8u}, {slotOf("SLNG"), 0},  {slotOf("SMDL"), 291}, {slotOf("SVEW"), 49},
      {slotOf("SQCD"), 0},           {slotOf("SMAC"), id}, {slotOf("SFEF"), 1}};
  for (const auto &[slot, v] : more) slots[slot] = v;
  return slots;
}

using twounits::kNewX0;
using twounits::ShowsTheBottom;

// The full side-looking view (both sides, 0-118 ft a side, newest line at the
// top): the bottom at 20 m is reached 65 ft out, about 177 columns from the
// middle (x 480), so the newest lines hold the seabed's echoes in the outer
// columns of each side and dark water in the inner ones.
bool ShowsTheSeabedOnBothSides(const systemtest::Screen &s) {
  if (s.empty()) return false;
  const uint16_t dark = s.At(400, 430);
  if (dark == 0xFFFF || s.Count(dark, 320, 420, 460, 440) != 141 * 21 || s.Count(dark, 500, 420, 640, 440) != 141 * 21)
    return false;
  return s.Count(dark, 170, 420, 280, 440) == 0 && s.Count(dark, 680, 420, 790, 440) == 0;
}

TEST_F(SonarSharingSystem, UnitBShowsUnitAsTwoDAndSideLookingPings) {
  // Unit A: the side-looking transducer 10 and its 200 kHz down beam in a
  // range fixed at 0-80 ft, depths in feet, pinging a flat bottom at 20 m with
  // a seabed for the sides for as long as it runs.
  std::ofstream(otherRoot_ + "/dev/sonar0.scene") << "noise 4 8\nclutter 2 70\nsecond 0.45\nseabed 130 45\n"
                                                     "bottom 0 20 210 2\n";
  float lower = 80.0f * 0.3048f;
  uint32_t lowerBits = 0;
  std::memcpy(&lowerBits, &lower, 4);
  ASSERT_TRUE(nvrfile::writeFiles(otherRoot_ + "/usr/velmar", UnitSettings(0xA1A1A1, {{slotOf("SSTS"), 10},
                                                                                      {slotOf("SSSV"), 1},
                                                                                      {slotOf("SSSP"), 10},
                                                                                      {slotOf("SUDP"), 11},
                                                                                      {slotOf("SSLD"), lowerBits}})));
  // Unit B: no transducer, and the first start's choice of sources still to
  // make (2-D, side-looking, 360 and GPS).
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), UnitSettings(0xB2B2B2, {{slotOf("SSFB"), 29}})));
  // Both units on the sonar tests' faster clock: A pings, and B finds A's
  // sources and draws A's pings, in less real time; B's key holds follow it.
  speedup_ = sonartest::kSonarSpeedup;
  setenv("VELMAR_SPEEDUP", std::to_string(speedup_).c_str(), 1);
  otherPid_ = SpawnIn(1, otherRoot_, {"nodisclaimer"});
  pid_ = SpawnIn(2, root_, {"nodisclaimer", "fake_transducer"});
  unsetenv("VELMAR_SPEEDUP");
  ASSERT_GT(otherPid_, 0);
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(WaitForLog("STARTUP: system state 3", 30)) << Log();
  // B connects its 2-D and side-looking sources to A (10.50.0.1 in the order
  // of the address's bytes) and processes A's pings of both.
  for (const char *source : {"0", "2"}) {
    ASSERT_TRUE(WaitForLog(std::string("T_N_PING_vSetConnected: source ") + source + " comes from 0100320A", 40))
        << source << "\n"
        << Log() << "\nunit A:\n"
        << OtherLog();
  }
  ASSERT_TRUE(WaitForLog("T_N_PROCESS: first ping of beam 1: 200000 Hz", 20)) << Log();
  ASSERT_TRUE(WaitForLog("T_N_PROCESS: first ping of beam 2: 455000 Hz", 20)) << Log();
  EXPECT_NE(OtherLog().find("T_N_PROCESS: first ping of beam 2: 455000 Hz"), std::string::npos) << OtherLog();

  // B started without a sonar of its own and so without its saved 2-D view,
  // which comes back by itself once A's 2-D source is there: the picture is
  // waited for there. Should it not come, VIEW goes round the views that A's
  // sources bring, the 2-D view among them.
  systemtest::Screen s = ShotWhen(ShowsTheBottom, "", 10);
  if (!ShowsTheBottom(s)) s = PressRoundUntil(KEY_V, ShowsTheBottom, 400, 40);
  ASSERT_TRUE(ShowsTheBottom(s)) << Log();
  // The depth box's digits come with the first depth B works out from A's
  // pings, which can be after the picture's first look: looked for for a few
  // seconds.
  const auto depthShown = [](const systemtest::Screen &x) {
    return ShowsTheBottom(x) && x.Count(0x0000, 40, 390, 155, 470) > 200;
  };
  if (!depthShown(s)) s = ShotWhen(depthShown, "", 5);
  Keep("sharing_unit_b_two_d_view.png");
  // The bottom's first row at x 690; above it the water.
  const uint16_t water = s.At(kNewX0, 275);
  EXPECT_NE(s.At(690, 86), water);
  EXPECT_EQ(s.At(690, 92), water);
  // B's own view furniture: the colour bar (strongest colour at the top), the
  // scale's digits at the top and the bottom, and the depth box's digits.
  EXPECT_EQ(s.At(780, 470), 0xFFE0);
  EXPECT_EQ(s.At(780, 20), 0x0000);
  EXPECT_GT(s.Count(0x0000, 660, 455, 696, 479), 10);
  EXPECT_GT(s.Count(0x0000, 660, 0, 696, 22), 10);
  EXPECT_GT(s.Count(0x0000, 40, 390, 155, 470), 200) << "no depth in the depth box";

  // On round the views, the side-looking view with A's side pings.
  systemtest::Screen side = PressRoundUntil(KEY_V, ShowsTheSeabedOnBothSides, 400, 40);
  ASSERT_TRUE(ShowsTheSeabedOnBothSides(side)) << Log();
  // Its header: the boat in the middle between the sides' range labels. A
  // look can come while the view's first picture is still being drawn, its
  // labels not yet there: they are looked for for a few seconds.
  const auto labelled = [](const systemtest::Screen &x) {
    return x.Count(0x0000, 160, 455, 240, 479) > 30 && x.Count(0x0000, 720, 455, 799, 479) > 30;
  };
  if (!labelled(side)) side = ShotWhen(labelled, "", 5);
  Keep("sharing_unit_b_side_view.png");
  EXPECT_GT(side.Count(0x0000, 160, 455, 240, 479), 30) << "no left range label";
  EXPECT_GT(side.Count(0x0000, 720, 455, 799, 479), 30) << "no right range label";
}

}  // namespace
