// Two whole units on one network, each in a network namespace of its own
// (root) with its service-location agent beside it, both sharing their
// waypoints ('SEND' on, as at first start): unit A (10.50.0.1), in the
// simulator, marks a waypoint; unit B (10.50.0.2) comes, the two find each
// other's navigation service and each follows the other, B keeping A's table
// in its data space 1. A marks a second waypoint: the slice of that one slot
// is applied to B's space within a second of the units' time.
#include <linux/input.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "net_two_units.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

using nvrfile::slotOf;

// Unit A is the fixture's own unit (its board root, screen and keys); unit B
// runs on the second board root.
class NavSharingSystem : public NetTwoUnitsTest {
 protected:
  NavSharingSystem() : NetTwoUnitsTest("nav-share-a", "nav-share-shots", "nav-share-b", "vns") { directShots_ = true; }

  // B's log holds the text from offset `from` on within the wait (polled every 50 ms).
  bool WaitForLogB(const std::string &text, int ms, size_t from = 0) {
    for (int waited = 0; waited <= ms; waited += 50) {
      if (OtherLog().find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // MARK on A until its n-th mark is reported: the simulator's position is
  // there from its first tick, and a MARK before it is refused.
  bool Mark(size_t n) {
    const std::string note = "Waypoint {XXX} Created";
    auto count = [&] {
      size_t c = 0;
      const std::string log = Log();
      for (size_t at = log.find(note); at != std::string::npos; at = log.find(note, at + 1)) ++c;
      return c;
    };
    for (int attempt = 0; attempt < 5 && count() < n; ++attempt) {
      Press(KEY_K);
      for (int i = 0; i < 50 && count() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return count() == n;
  }
};

// The settings of a unit that has found a network before, in English, its
// unit id its own and the quick set-up done.
std::map<uint32_t, uint32_t> UnitSettings(uint32_t id) {
  return {{nvrfile::kNver, 0xFFFFFFF8u}, {slotOf("SLNG"), 0},  {slotOf("SMDL"), 291}, {slotOf("SVEW"), 49},
          {slotOf("SQCD"), 0},           {slotOf("SMAC"), id}, {slotOf("SFEF"), 1}};
}

TEST_F(NavSharingSystem, UnitBGetsUnitAsTableAndItsNewWaypointWithinASecond) {
  ASSERT_TRUE(InsertDemoCard());
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), UnitSettings(0xA1A1A1)));
  ASSERT_TRUE(nvrfile::writeFiles(otherRoot_ + "/usr/velmar", UnitSettings(0xB2B2B2)));
  // Both units on a clock four times as fast: what they announce and follow
  // on their clocks comes in less real time, and A's key holds follow it.
  speedup_ = 4;
  setenv("VELMAR_SPEEDUP", std::to_string(speedup_).c_str(), 1);
  pid_ = SpawnIn(1, root_, {"nodisclaimer"});
  ASSERT_GT(pid_, 0);
  // A into the simulator from its start-up menu, its chart view, and a first
  // mark at its simulated boat before B is there.
  const systemtest::Screen splash = ShotWhen(systemtest::IsSplash, "");
  ASSERT_TRUE(systemtest::IsSplash(splash)) << Log();
  ASSERT_NO_FATAL_FAILURE(SplashToSimulator(splash));
  ASSERT_TRUE(WaitForLog("STARTUP: system state 4", 30)) << Log();
  PressUntilChanged(KEY_ESC, 2, 1);
  systemtest::Screen s = Shot();
  if (!systemtest::IsFullChartView(s)) s = PressRoundUntil(KEY_V, systemtest::IsFullChartView, 100, systemtest::kViewPresses);
  ASSERT_TRUE(systemtest::IsFullChartView(s)) << "VIEW never chose the chart view; log:\n" << Log();
  ASSERT_TRUE(Mark(1)) << Log();

  // B comes; each follows the other (10.50.0.1 and .2 in the order of the
  // address's bytes), and B gets A's table from slot 0 on.
  otherPid_ = SpawnIn(2, otherRoot_, {"nodisclaimer", "fake_transducer"});
  unsetenv("VELMAR_SPEEDUP");
  ASSERT_GT(otherPid_, 0);
  ASSERT_TRUE(WaitForLogB("T_NAV_NETWORK: 0100320A followed, its waypoints in space 1", 60000))
      << OtherLog() << "\nunit A:\n"
      << Log();
  const std::string applied = "T_NAV_NETWORK: slice of 0100320A applied to space 1: operation 0, slots ";
  EXPECT_TRUE(WaitForLogB(applied + "0 + ", 5000)) << OtherLog();
  ASSERT_TRUE(WaitForLog("T_NAV_NETWORK: 0200320A followed, its waypoints in space 1", 30)) << Log();

  // A's second mark: the one new slot, added, in B's space of A.
  const size_t before = OtherLog().size();
  ASSERT_TRUE(Mark(2)) << Log();
  EXPECT_TRUE(WaitForLogB(applied, RealMs(1000), before)) << OtherLog();
  const std::string logB = OtherLog();
  const size_t at = logB.find(applied, before);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(logB.find(" + 1", at), std::string::npos) << logB.substr(at, 120);
}

}  // namespace
