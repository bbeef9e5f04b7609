// Contour following end to end: the unit's executable in the simulator on the
// bowl lake card (depth 30 x (1 - r / 800 m) feet, so the 15-ft contour is the
// ring of 400 m round the centre), the boat starting on that ring, and a
// simulated autopilot beside it, the two in network namespaces the test makes
// and joins (root). The autopilot finds the unit's link port, connects,
// authenticates and reports, so the unit navigates with it. The cursor put on
// the ring beside the boat and GOTO bring the menu with "Follow the Contour";
// choosing it paints the ring on the chart in the two colours of its two
// directions, split at the pick; choosing the first direction hands the
// autopilot the contour track, every point of which lies on the ring (PROJ's
// cs2cs turning the autopilot's degrees back into the lake's UTM metres), and
// the chart shows the followed track on the ring in place of the picture. The
// unit's clock is held by the test and stepped. Screenshots are kept in
// <build>/lakechart-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cs2cs_oracle.h"
#include "korvel_pilot.h"
#include "lake_unit.h"
#include "net_namespace.h"
#include "net_slp.h"
#include "screen_compare.h"

namespace {

using korvelwire::Bytes;
using korvelwire::get32;
using systemtest::Screen;

// The cursor's data bar along the top of the chart pane, with its black line.
bool CursorBar(const Screen &s) { return !s.empty() && s.Count(0x0000, 160, 431, 799, 433) > 3 * 600; }

// A floating menu in the upper left corner: its dark blue frame's right edge
// down column x (rows from the top) from just below its top.
constexpr U16 kMenuFrame = 0x000A;
bool MenuEdge(const Screen &s, int x) { return !s.empty() && s.Count(kMenuFrame, x, 479 - 140, x, 479 - 5) == 136; }
// The "Go To" menu's right edge, and that of "Follow the Contour".
constexpr int kGoToEdge = 257, kFollowEdge = 273;

// A rectangle of the screen, rows from the top (x0 <= x < x1, y0 <= y < y1).
std::vector<U16> Crop(const Screen &s, int x0, int y0, int x1, int y1) {
  std::vector<U16> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(s.px[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]);
  return out;
}

// The selection's two colours as the screen holds them: direction 1's
// (255, 124, 82) and direction 2's (0, 255, 255).
constexpr U16 kDirection1 = 0xFBEA, kDirection2 = 0x07FF;
// The followed contour's track, drawn wide: (239, 239, 115).
constexpr U16 kFollowedTrack = 0xEF6E;

// Pixels of a colour in the chart pane: how many, their mean distance from a
// point, and, of those within `near` pixels of a second point, how many and
// their mean height above it.
struct Painted {
  int n = 0, nearby = 0;
  double distance = 0, above = 0;
};
Painted PaintedAround(const Screen &s, U16 colour, systemtest::Spot centre, int bx, int by, double near) {
  Painted p;
  for (int y = 0; y < 480; ++y)
    for (int x = lakeunit::kPaneX0; x < 800; ++x) {
      if (s.At(x, y) != colour) continue;
      ++p.n;
      p.distance += std::hypot(x - centre.x, y - centre.y);
      if (std::hypot(x - bx, y - by) > near) continue;
      ++p.nearby;
      p.above += y - by;
    }
  if (p.n > 0) p.distance /= p.n;
  if (p.nearby > 0) p.above /= p.nearby;
  return p;
}

class LakeContourSystem : public lakeunit::LakeUnitTest {
 protected:
  LakeContourSystem() : LakeUnitTest("lakecontour") {}
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace of its own";
    // The test's namespace is the unit's too, its "eth0" with the unit's
    // address; the autopilot's namespace holds the other end.
    ASSERT_TRUE(NetEnterPrivateNamespace());
    ASSERT_TRUE(bPeer_ = NetAddPeerNamespace(peer_)) << "the autopilot's network namespace";
    agent_ = NetStartAgent();
    ASSERT_GT(agent_, 0) << "velmar-slpd did not start";
    LakeUnitTest::SetUp();
    privateNetwork_ = false;
  }
  void TearDown() override {
    LakeUnitTest::TearDown();
    NetStop(agent_);
    if (bPeer_) NetRemovePeerNamespace(peer_);
  }
  void Stepped() override { pilot_.Serve(ClockMs()); }
  // One step of the unit's time for the autopilot's waits.
  void Step() {
    UnitSleep(100);
    Stepped();
  }

  const std::string peer_ = "vlkp" + std::to_string(getpid());
  bool bPeer_ = false;
  korvelpilot::Autopilot pilot_{peer_};
  pid_t agent_ = -1;
};

}  // namespace

TEST_F(LakeContourSystem, TheAutopilotFollowsTheRingChosenAtTheCursor) {
  const double ring = bowl::RingRadius(15);
  ASSERT_NO_FATAL_FAILURE(PrepareLakeCard(ring));
  const Screen lake = StartOnTheLakeChart();
  Keep("contour-start.png");
  ASSERT_TRUE(lakeunit::LakeChartShown(lake)) << "the chart view never showed the lake; log:\n" << Log();

  // The autopilot: the unit's link port opens once its service is announced.
  ASSERT_TRUE(pilot_.Listen());
  ASSERT_TRUE(Until([this] { return pilot_.Dial(); }, 20000, 500)) << "the link's port did not open; log:\n" << Log();
  const Bytes key = pilot_.Connect([this] { Step(); });
  ASSERT_EQ(key.size(), 16u) << Log();
  ASSERT_TRUE(Until([this] { return Logged("navigation note: Korvel Connected"); }, 5000)) << Log();

  // The cursor beside the boat, which sails on the ring; GOTO offers "Follow
  // the Contour" above "GoTo Position".
  const Screen cursor = PressStepping(KEY_RIGHT, CursorBar);
  Keep("contour-cursor.png");
  ASSERT_TRUE(CursorBar(cursor)) << "no cursor; log:\n" << Log();
  const Screen goTo = PressStepping(KEY_G, [](const Screen &x) { return MenuEdge(x, kGoToEdge); });
  Keep("contour-goto.png");
  ASSERT_TRUE(MenuEdge(goTo, kGoToEdge)) << "no Go To menu; log:\n" << Log();
  screentest::CheckScreen(Crop(goTo, 0, 1, kGoToEdge + 2, 151), kGoToEdge + 2, 150, "lakechart", "goto_on_the_ring");

  // "Follow the Contour": its menu of the two directions, and the ring on the
  // chart in the two directions' colours, split beside the boat where the
  // contour was picked.
  const Screen follow = PressStepping(KEY_RIGHT, [](const Screen &x) { return MenuEdge(x, kFollowEdge); });
  ASSERT_TRUE(MenuEdge(follow, kFollowEdge)) << "no Follow the Contour menu; log:\n" << Log();
  screentest::CheckScreen(Crop(follow, 0, 1, kFollowEdge + 2, 210), kFollowEdge + 2, 209, "lakechart",
                          "follow_the_contour");
  Screen picture;
  const auto shown = [](const Screen &x) {
    return x.Count(kDirection1, lakeunit::kPaneX0, 0, 799, 479) > 100 &&
           x.Count(kDirection2, lakeunit::kPaneX0, 0, 799, 479) > 100;
  };
  Until([&] { return shown(picture = Shot()); }, 5000);
  Keep("contour-selection.png");
  ASSERT_TRUE(shown(picture)) << "the two-colour selection never showed; log:\n" << Log();
  // The lake's centre (the deepest band's middle) and the ring's radius on
  // the screen: three times the deepest band's (the 25-ft ring, 133 m).
  const systemtest::Spot centre = systemtest::ColourCentre(picture, lakeunit::kShades[5], lakeunit::kPaneX0, 0, 799, 479);
  const double ringPixels = 3 * std::sqrt(centre.n / M_PI);
  const Painted one = PaintedAround(picture, kDirection1, centre, systemtest::kChartCentreX, systemtest::kChartCentreY, 40),
                two = PaintedAround(picture, kDirection2, centre, systemtest::kChartCentreX, systemtest::kChartCentreY, 40);
  for (const Painted &p : {one, two}) {
    EXPECT_GT(p.n, 200);
    EXPECT_NEAR(p.distance, ringPixels, ringPixels * 0.05) << "a colour off the ring";
    EXPECT_GT(p.nearby, 10) << "the colours split beside the boat";
  }
  EXPECT_GT(std::fabs(one.above - two.above), 5) << "the two colours on either side of the pick";

  // "Navigate to Start", direction 1: the autopilot gets the contour track
  // (flags 16, a started contour) named by its depth, every point on the
  // ring, leading the way direction 1's colour runs from the boat.
  std::optional<korvelpilot::RECEIVED> track;
  for (int attempt = 0; attempt < 3 && !track; ++attempt) {
    Press(KEY_RIGHT);
    track = pilot_.Wait(GMSG_ID_KRVL_U_FOLLOW_WAKELINE, [this] { Step(); }, 100);
  }
  ASSERT_TRUE(track.has_value()) << "no contour reached the autopilot; log:\n" << Log();
  const Bytes rec = korvelwire::opened(key, track->body);
  ASSERT_GE(rec.size(), 84u);
  EXPECT_EQ(get32(rec.data()), 1u) << "the record's version";
  EXPECT_EQ(get32(rec.data() + 4), 16u) << "the flags of a started contour";
  std::string name;
  for (size_t i = 8; i < 8 + 2 * KORVEL_NAME_LEN && rec[i] != 0; i += 2) name += static_cast<char>(rec[i]);
  EXPECT_EQ(name.rfind("15 feet", 0), 0u) << name;
  const U32 words = get32(rec.data() + 80);
  ASSERT_EQ(rec.size(), 84u + 4u * words);
  std::vector<Projection> points;
  for (U32 i = 0; i + 1 < words; i += 2) {
    const auto x = static_cast<S32>(get32(rec.data() + 84 + 4 * i)), y = static_cast<S32>(get32(rec.data() + 88 + 4 * i));
    points.push_back({y / 6e6, x / 6e6, 15, 1});
  }
  ASSERT_GE(points.size(), 20u);
  const std::vector<std::pair<double, double>> utm = Cs2cs(points);
  for (size_t i = 0; i < utm.size(); ++i)
    EXPECT_NEAR(std::hypot(utm[i].first - bowl::kCentreX, utm[i].second - bowl::kCentreY), ring, 3.0) << "point " << i;
  EXPECT_GT(std::hypot(utm.back().first - utm.front().first, utm.back().second - utm.front().second), 100.0)
      << "a track along the ring";
  EXPECT_EQ(utm[5].second > utm[0].second, one.above > two.above) << "the track leads the way of direction 1's colour";

  // The chart drawn again without the picture, the track being followed on
  // the ring in its own colour.
  const auto followed = [](const Screen &x) {
    return lakeunit::LakeChartShown(x) && x.Count(kDirection1, lakeunit::kPaneX0, 0, 799, 479) == 0 &&
           x.Count(kDirection2, lakeunit::kPaneX0, 0, 799, 479) == 0 &&
           x.Count(kFollowedTrack, lakeunit::kPaneX0, 0, 799, 479) > 200;
  };
  Screen following;
  Until([&] { return followed(following = Shot()); }, 10000);
  Keep("contour-following.png");
  ASSERT_TRUE(followed(following)) << "the followed track never showed alone; log:\n" << Log();
  const systemtest::Spot now = systemtest::ColourCentre(following, lakeunit::kShades[5], lakeunit::kPaneX0, 0, 799, 479);
  const Painted drawn = PaintedAround(following, kFollowedTrack, now, 0, 0, 0);
  EXPECT_NEAR(drawn.distance, ringPixels, ringPixels * 0.05) << "the followed track off the ring";
}
