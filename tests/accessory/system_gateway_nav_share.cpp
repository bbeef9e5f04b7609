// Two whole units sharing their waypoints through the simulated gateway
// accessory, both clocks held and stepped by the test. On the fresh link
// each unit is offered "Meshlane Setup": RIGHT takes full participation and
// RIGHT on "Meshlane Sync" merges both sets of data, on A and then on B;
// EXIT twice closes the status. Unit A has a GPS on its first serial port. MARK on A makes a
// waypoint, which reaches B's store within 10 s of the unit's time with the
// same name and position. The stores are the units' waypoint files.
#include <linux/input.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "linked_units.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav_twr.h"
#include "system_unit.h"
#include "waypoint_files.h"

namespace {

using linkedunits::LinkedUnit;

using systemtest::WaypointFiles;

std::string Name(const WAYPOINT &w) { return std::string(w.sName, strnlen(w.sName, sizeof w.sName)); }

class GatewayNavShareSystem : public linkedunits::SharingUnitsTest {
 protected:
  GatewayNavShareSystem() : SharingUnitsTest("gwshare-a", "gwshare-b", "gateway-share-shots") {}

  // Both units' navigation requests in the order the link answered them, and
  // B's attention words, for a failure's message.
  std::string NavTrace() {
    const std::string out = NavRequests();
    std::lock_guard<std::mutex> hold(mutex_);
    char buf[64];
    std::snprintf(buf, sizeof buf, "B's attention 4: 0x%04X, 70: 0x%04X\n", peer_.attn[1][4], peer_.attn[1][70]);
    return out + buf;
  }

  // Both units linked in full participation and merged; MARK on A, and the
  // waypoint in B's store as in A's.
  void LinkAndMarkOnA() {
    // One merge after the other, each waited for from its start: begun at
    // once, both units' bits could be clear between A's merge and the start
    // of a loaded B's, and A's EXITs then came while it followed B's merge,
    // which asks "Cancel sync and stop participating?" instead of closing.
    ASSERT_NO_FATAL_FAILURE(StartSharing());
    // A few seconds of GPS into A before the mark.
    Idle(4000);
    const std::string wptsA = a_.DataFile("wpts"), wptsB = b_.DataFile("wpts");
    ASSERT_TRUE(WaypointFiles(wptsA).empty());
    ASSERT_TRUE(WaypointFiles(wptsB).empty());

    // The full chart view on A, where MARK marks the boat's position.
    systemtest::Screen view = a_.Shot();
    for (int i = 0; i < systemtest::kViewPresses && !systemtest::IsFullChartView(view); ++i) {
      a_.Press(KEY_V);
      Idle(500);
      view = a_.Shot();
    }
    ASSERT_TRUE(systemtest::IsFullChartView(view)) << a_.Log();
    ASSERT_TRUE(KeyUntil(a_, KEY_K, [&] { return WaypointFiles(wptsA).size() == 1; }, 5000)) << a_.Log();
    const std::vector<WAYPOINT> marked = WaypointFiles(wptsA);
    EXPECT_TRUE(StepBoth([&] { return WaypointFiles(wptsB).size() == 1; }, 10000)) << NavTrace();
    const std::vector<WAYPOINT> got = WaypointFiles(wptsB);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Name(got[0]), Name(marked[0]));
    EXPECT_EQ(got[0].pt.x, marked[0].pt.x);
    EXPECT_EQ(got[0].pt.y, marked[0].pt.y);
  }
};

}  // namespace

TEST_F(GatewayNavShareSystem, AMarkOnOneUnitReachesTheOthersStore) {
  ASSERT_NO_FATAL_FAILURE(LinkAndMarkOnA());
  const std::pair<int, int> status = StopBoth();
  EXPECT_EQ(status.first, 2) << a_.Log();
  EXPECT_EQ(status.second, 2) << b_.Log();
}

// The mark deleted on A as a user would: a cursor key puts the cursor on
// it (the boat has moved on a little), MENU opens the quick menu with the
// waypoint first, RIGHT opens its choices, DOWN picks "Delete", RIGHT asks
// and RIGHT answers yes. Within 10 s of the unit's time neither store holds it.
TEST_F(GatewayNavShareSystem, ADeleteOnOneUnitRemovesItFromTheOthersStore) {
  ASSERT_NO_FATAL_FAILURE(LinkAndMarkOnA());
  const std::string wptsA = a_.DataFile("wpts"), wptsB = b_.DataFile("wpts");
  // The cursor's bar over the top of the chart: black digits where the
  // chart shows only its grid.
  auto cursorShown = [&] { return a_.Shot().Count(0x0000, 400, 440, 700, 479) > 100; };
  ASSERT_TRUE(KeyUntil(a_, KEY_LEFT, cursorShown, 1000)) << a_.Log();
  for (U16 key : {KEY_M, KEY_RIGHT, KEY_DOWN}) {
    a_.Press(key);
    Idle(500);
  }
  auto goneOnA = [&] { return WaypointFiles(wptsA).empty(); };
  const bool bGoneOnA = KeyUntil(a_, KEY_RIGHT, goneOnA, 1000);
  a_.Shot("gateway-share-deleted.png");
  ASSERT_TRUE(bGoneOnA) << a_.Log() << NavTrace();
  EXPECT_TRUE(StepBoth([&] { return WaypointFiles(wptsB).empty(); }, 10000)) << NavTrace() << b_.Log();

  const std::pair<int, int> status = StopBoth();
  EXPECT_EQ(status.first, 2) << a_.Log();
  EXPECT_EQ(status.second, 2) << b_.Log();
  EXPECT_TRUE(WaypointFiles(wptsA).empty());
  EXPECT_TRUE(WaypointFiles(wptsB).empty());
}
