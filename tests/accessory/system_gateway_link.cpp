// Two whole units linked through the simulated gateway accessory (one
// pseudo-terminal bus each, the accessory's register store relaying between
// them), both clocks held from the start and stepped by the test, twice
// as fast as real time. Unit A has a GPS on its first serial port, fed one
// GGA and one RMC sentence a second of a boat making 10 knots; unit B has no
// GPS and its source choice on automatic. B asks the link for A's external
// GPS, publishes the position it reads and records it as its own current
// track in "cr_track/track.2", on A's positions; B remembers that a link was
// found. On a fresh link both units are offered the navigation-data set-up
// menu, and leaving it on one unit gives the link that unit's mode "none".
#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "linked_units.h"
#include "nvr_files.h"
#include "system_unit.h"

namespace {

using linkedunits::kLat;
using linkedunits::LinkedUnit;
using linkedunits::Matching;
constexpr uint32_t kAutoSelect = 13;
constexpr int kMaxSeconds = 120;  // of GPS fed, an upper bound
constexpr size_t kWantedPoints = 6;
// Both clocks stepped together at twice real time: the link's replies
// still come well within the bus task's wait for them.
constexpr U32 kSpeedup = 2;

// The points of a current-track ring file (a start point, then steps;
// marker steps skipped), in Mercator metres.
std::vector<POINT> TrackPoints(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<POINT> out;
  if (b.size() < 10) return out;
  const auto word = [&](size_t i) { return static_cast<int16_t>(b[i] | (b[i + 1] << 8)); };
  const auto half = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint16_t>(word(i))); };
  POINT pt{static_cast<S32>(half(0) | (half(2) << 16)), static_cast<S32>(half(4) | (half(6) << 16))};
  out.push_back(pt);
  for (size_t i = 10; i + 6 <= b.size(); i += 6) {
    const int16_t dx = word(i), dy = word(i + 2);
    if ((dx == 0x7FFF && dy == 0x7FFF) || (dx == -0x8000 && dy == -0x8000)) continue;
    pt.x += dx;
    pt.y += dy;
    out.push_back(pt);
  }
  return out;
}

class GatewayLinkSystem : public linkedunits::LinkedUnitsTest {
 protected:
  GatewayLinkSystem() : LinkedUnitsTest("gwlink-a", "gwlink-b", "gateway-link-shots") {
    a_.SetSpeedup(kSpeedup);
    b_.SetSpeedup(kSpeedup);
  }
};

}  // namespace

TEST_F(GatewayLinkSystem, TheUnitWithoutGpsRecordsTheOtherUnitsPositionsAsItsTrack) {
  using nvrfile::slotOf;
  const std::vector<std::string> seconds = GpsSeconds(kMaxSeconds);
  ASSERT_EQ(seconds.size(), static_cast<size_t>(kMaxSeconds));
  std::vector<POINT> fed;

  ASSERT_NO_FATAL_FAILURE(a_.Boot({}));
  ASSERT_NO_FATAL_FAILURE(b_.Boot({{slotOf("SGPP"), kAutoSelect}}));
  StartServing();
  ASSERT_TRUE(RunBoth());

  // A second of GPS into A, then a second of each unit's time in steps.
  const std::string track = b_.DataFile("cr_track/track.2");
  int n = 0;
  for (; n < kMaxSeconds && TrackPoints(track).size() < kWantedPoints; ++n) {
    ASSERT_NO_FATAL_FAILURE(a_.FeedGps(seconds[static_cast<size_t>(n)]));
    POINT pt{};
    if (Mercator(seconds[static_cast<size_t>(n)], &pt)) fed.push_back(pt);
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(StepBothClocks(100)) << a_.Log() << b_.Log();
  }
  // A announces its external GPS; B, choosing automatically, asks for it.
  EXPECT_NE(Reg(0, 65) & 0x0020, 0) << "A's host status " << Reg(0, 65);
  EXPECT_NE(Reg(1, 66) & 0x0002, 0) << "B's data request " << Reg(1, 66);

  // B publishes the position as the other unit's external GPS ('CGPS' 8).
  EXPECT_NE(b_.Log().find("gateway: GPS from the link: source 8, request 0x0002"), std::string::npos) << b_.Log();

  const std::pair<int, int> status = StopBoth();
  EXPECT_EQ(status.first, 2) << a_.Log();
  EXPECT_EQ(status.second, 2) << b_.Log();

  const std::vector<POINT> recorded = TrackPoints(track);
  ASSERT_GE(recorded.size(), kWantedPoints) << "after " << n << " s of GPS; B's log:\n" << b_.Log();
  // Mercator metres to true metres at this latitude.
  const double secant = 1.0 / std::cos(kLat * M_PI / 180.0);
  for (size_t i = 0; i < recorded.size(); ++i) {
    double nearest = 1e9;
    for (const POINT &p : fed) nearest = std::min(nearest, std::hypot(p.x - recorded[i].x, p.y - recorded[i].y) / secant);
    EXPECT_LE(nearest, 2.0) << "point " << i << " (" << recorded[i].x << ", " << recorded[i].y << ")";
  }
  uint32_t linked = 0;
  EXPECT_TRUE(b_.Stored(slotOf("SNLF"), &linked)) << b_.Log();
  EXPECT_EQ(linked, 1u);
}

TEST_F(GatewayLinkSystem, BothUnitsOnAFreshLinkAreOfferedTheSetupMenuAndExitGivesModeNone) {
  const std::string kUnitType = ":030300000001F9", kCounts = ":0310003400040", kConnection = ":030300300012B8",
                    kPreSync = ":030300320008C0";
  ASSERT_NO_FATAL_FAILURE(a_.Boot({}));
  ASSERT_NO_FATAL_FAILURE(b_.Boot({}));
  StartServing();
  ASSERT_TRUE(RunBoth());
  auto read = [&](int unit) {
    const std::vector<std::string> h = Heard(unit);
    return std::find(h.begin(), h.end(), kPreSync) != h.end();
  };
  for (int t = 0; t < 30000 && !(read(0) && read(1)); t += 100) {
    ASSERT_TRUE(StepBothClocks(100)) << a_.Log() << b_.Log();
  }
  // Each unit: its type, its counts, the connection block, the pre-sync block, in that order.
  for (int unit : {0, 1}) {
    SCOPED_TRACE(unit);
    const std::vector<std::string> h = Heard(unit);
    std::vector<size_t> at;
    for (const std::string &want : {kUnitType, kCounts, kConnection, kPreSync}) {
      auto it = std::find_if(h.begin(), h.end(), [&](const std::string &x) { return x.rfind(want, 0) == 0; });
      ASSERT_NE(it, h.end()) << want;
      at.push_back(static_cast<size_t>(it - h.begin()));
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  }
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(StepBothClocks(100)) << a_.Log() << b_.Log();
  }
  // "Meshlane Setup", its text and its last two items exactly as drawn
  // alone (the first two differ only by the highlight, which starts on the
  // first here); boxes at 288 to 667.
  const std::vector<U16> want = linkedunits::SetupMenuPicture();
  ASSERT_EQ(want.size(), 800u * 480u);
  const int kTitle = 381 * 124, kItems = 381 * 69;
  for (LinkedUnit *u : {&a_, &b_}) {
    const systemtest::Screen s = u->Shot(u == &a_ ? "gateway_nav_setup_a" : "gateway_nav_setup_b");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(Matching(s, want, 287, 667, 95, 218), kTitle) << u->Log();
    EXPECT_EQ(Matching(s, want, 287, 667, 300, 368), kItems);
  }
  EXPECT_EQ(LinkMode(0), 5u);  // unknown until a unit decides

  // EXIT on A: 'CNLC' 4 goes to the link in A's host status; B keeps its menu.
  a_.Press(KEY_ESC);
  for (int t = 0; t < 10000 && LinkMode(0) != 4; t += 100) {
    ASSERT_TRUE(StepBothClocks(100)) << a_.Log() << b_.Log();
  }
  EXPECT_EQ(LinkMode(0), 4u) << a_.Log();
  EXPECT_EQ(Reg(0, 65) >> 1 & 7, 4) << Reg(0, 65);
  EXPECT_EQ(LinkMode(1), 5u);
  const systemtest::Screen sa = a_.Shot("gateway_nav_exit_a"), sb = b_.Shot();
  EXPECT_LT(Matching(sa, want, 287, 667, 95, 218), kTitle / 2);
  EXPECT_EQ(Matching(sb, want, 287, 667, 95, 218), kTitle);

  const std::pair<int, int> status = StopBoth();
  EXPECT_EQ(status.first, 2) << a_.Log();
  EXPECT_EQ(status.second, 2) << b_.Log();
}
