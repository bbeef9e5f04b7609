// Two whole units sharing their routes through the simulated gateway
// accessory, both clocks held and stepped by the test, both fully taking part
// after a merge on each in turn. On A's chart the user makes a route with the keys: the
// cursor moved and GOTO pressed 13 times navigates to 13 cursor points in
// turn; "Cancel Navigation" from the Quickpane and "Yes" to "Save Current
// Route" save it. Within 10 s of the unit's time B's store holds a route of
// the same name with 13 points at the same positions. The stores are the
// units' route and waypoint files.
#include <linux/input.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "linked_units.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav/u_nav_twr.h"
#include "system_unit.h"

namespace {

using linkedunits::LinkedUnit;
using systemtest::Screen;

// A saved route with the positions of its points, as its unit's files hold them.
struct SavedRoute {
  std::string name;
  std::vector<POINT> points;
  bool bComplete = true;  // every point's waypoint file was found
};

std::string RouteName(const ROUTE &r) { return std::string(r.sName, strnlen(r.sName, sizeof r.sName)); }

bool ReadItem(const std::string &path, void *pItem, size_t size) {
  const std::string bytes = systemtest::ReadFile(path);
  if (bytes.size() != NAV_FILE_HEADER_SIZE + size) return false;
  std::memcpy(pItem, bytes.data() + NAV_FILE_HEADER_SIZE, size);
  return true;
}

// The routes a unit's data folder holds, each point looked up in its
// waypoint files (a waypoint's file is named by its id).
std::vector<SavedRoute> RouteFiles(const LinkedUnit &u) {
  std::vector<SavedRoute> out;
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator(u.DataFile("routes"), ec)) {
    ROUTE r;
    if (!ReadItem(e.path().string(), &r, sizeof r) || (r.nCount == 0 && r.u32DateTime == 0)) continue;
    SavedRoute s;
    s.name = RouteName(r);
    for (U32 i = 0; i < r.nCount && i < NAV_ROUTE_POINTS; ++i) {
      WAYPOINT w;
      const bool bFound = ReadItem(u.DataFile("wpts/" + std::to_string(r.anWaypoint[i])), &w, sizeof w) &&
                          w.u8Status == WAYPOINT_STATUS_WAYPOINT;
      s.bComplete = s.bComplete && bFound;
      s.points.push_back(bFound ? w.pt : POINT{0, 0});
    }
    out.push_back(s);
  }
  return out;
}

// The unit's log lines that begin with the text.
int Logged(const LinkedUnit &u, const std::string &text) {
  const std::string log = u.Log();
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// The Quickpane's light panel beside the chart.
bool IsQuickpane(const Screen &s) { return !s.empty() && s.Count(0xD6DF, 164, 0, 799, 479) > 10000; }

// A confirmation's green box over the Quickpane, its rows from y0 (upwards)
// for 95 pixels: "Cancel Navigation" at the top, "Save Current Route" lower.
constexpr uint16_t kConfirmGreen = 0x8FEA;
constexpr int kCancelBoxY0 = 385, kSaveBoxY0 = 192;
bool ConfirmsAt(const Screen &s, int y0) { return !s.empty() && s.Count(kConfirmGreen, 345, y0, 615, y0 + 94) > 5000; }

class GatewayNavRouteSystem : public linkedunits::SharingUnitsTest {
 protected:
  GatewayNavRouteSystem() : SharingUnitsTest("gwroute-a", "gwroute-b", "gateway-route-shots") {}
};

}  // namespace

TEST_F(GatewayNavRouteSystem, ARouteSavedOnOneUnitReachesTheOthersStoreWithAllItsPoints) {
  ASSERT_NO_FATAL_FAILURE(StartSharing());
  ASSERT_TRUE(RouteFiles(a_).empty());
  ASSERT_TRUE(RouteFiles(b_).empty());

  // The full chart view on A, the cursor on.
  Screen view = a_.Shot();
  for (int i = 0; i < systemtest::kViewPresses && !systemtest::IsFullChartView(view); ++i) {
    a_.Press(KEY_V);
    Idle(500);
    view = a_.Shot();
  }
  ASSERT_TRUE(systemtest::IsFullChartView(view)) << a_.Log();

  // 13 points: the cursor held east or north in turn (a held key leaves the
  // waypoint the cursor stands on, as a single step does not) and GOTO; each
  // point starts the navigation or joins the current route.
  const std::string kStarted = "navigation note: Navigation started toward";
  const std::string kAdded = "added to the current route";
  for (int point = 0; point < 13; ++point) {
    const U16 step = point % 2 == 0 ? KEY_RIGHT : KEY_UP;
    a_.Hold(step, 1000);
    Idle(300);
    const int before = Logged(a_, kStarted) + Logged(a_, kAdded);
    ASSERT_TRUE(KeyUntil(a_, KEY_G, [&] { return Logged(a_, kStarted) + Logged(a_, kAdded) > before; }, 1500))
        << "point " << point << "\n" << a_.Log();
  }
  ASSERT_EQ(Logged(a_, kStarted), 1) << a_.Log();
  ASSERT_EQ(Logged(a_, kAdded), 12) << a_.Log();

  // "Cancel Navigation", the Quickpane's first item while navigating, and its
  // confirmation; then "Yes" to "Save Current Route". Each key is looked at
  // until what it brings shows, and pressed again when it does not.
  Screen pane;
  ASSERT_TRUE(KeyUntil(a_, KEY_M, [&] { return IsQuickpane(pane = a_.Shot()); }, 1500)) << a_.Log();
  ASSERT_TRUE(KeyUntil(a_, KEY_RIGHT, [&] { return ConfirmsAt(a_.Shot(), kCancelBoxY0); }, 1500)) << a_.Log();
  ASSERT_TRUE(KeyUntil(a_, KEY_RIGHT, [&] { return ConfirmsAt(a_.Shot(), kSaveBoxY0); }, 1500)) << a_.Log();
  ASSERT_TRUE(KeyUntil(a_, KEY_RIGHT, [&] { return RouteFiles(a_).size() == 1; }, 2000)) << a_.Log();
  const std::vector<SavedRoute> saved = RouteFiles(a_);
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_TRUE(saved[0].bComplete) << "a point of A's route has no waypoint file";
  ASSERT_EQ(saved[0].points.size(), 13u);
  for (size_t i = 0; i < 13; ++i)
    for (size_t j = i + 1; j < 13; ++j)
      EXPECT_FALSE(saved[0].points[i].x == saved[0].points[j].x && saved[0].points[i].y == saved[0].points[j].y)
          << "points " << i << " and " << j << " of A's route are one place";

  // B's store: the same route, point by point.
  const auto arrived = [&] {
    const std::vector<SavedRoute> got = RouteFiles(b_);
    return got.size() == 1 && got[0].bComplete && got[0].points.size() == 13;
  };
  EXPECT_TRUE(StepBoth(arrived, 10000)) << NavRequests() << b_.Log();
  const std::pair<int, int> status = StopBoth();
  EXPECT_EQ(status.first, 2) << a_.Log();
  EXPECT_EQ(status.second, 2) << b_.Log();
  const std::vector<SavedRoute> got = RouteFiles(b_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, saved[0].name);
  EXPECT_TRUE(got[0].bComplete) << "a point of B's route has no waypoint file";
  ASSERT_EQ(got[0].points.size(), 13u);
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(got[0].points[i].x, saved[0].points[i].x) << "point " << i;
    EXPECT_EQ(got[0].points[i].y, saved[0].points[i].y) << "point " << i;
  }
}
