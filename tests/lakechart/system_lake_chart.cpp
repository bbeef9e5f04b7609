// The unit's executable with a lake-chart card: the bowl lake (depth
// 30 x (1 - r / 800 m) feet) written by our generator on a card in slot 0,
// the simulator starting at the lake's centre over the unit's built-in base
// map. On the chart view the lake
// shows in its depth shades with black contour rings around the boat; ZOOM
// IN and ZOOM OUT draw it again at the next scale and back; taking the card
// out closes the lake chart ('IPCS' 0) and its shades go. The unit's clock
// is held by the test from the start and stepped (4 times faster than real
// time when it runs). Screenshots are kept in <build>/lakechart-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "lake_unit.h"
#include "nvr_files.h"
#include "screen_compare.h"
#include "screen_png.h"

namespace {

using systemtest::Screen;

using lakeunit::kPaneX0;
using lakeunit::kPaneX1;
using lakeunit::kShades;
using lakeunit::LakeChartShown;
using lakeunit::ShadePixels;
constexpr uint16_t kBlack = 0x0000;

// Bands in view with at least a few hundred pixels each.
int BandsShown(const Screen &s) {
  int n = 0;
  for (uint16_t shade : kShades) n += ShadePixels(s, shade) > 300 ? 1 : 0;
  return n;
}
// Along a ray from beside the pane's centre (a step of (dx, dy) pixels along
// an axis, started `side` pixels across it), the distances in pixels where a
// black run begins after a run of a shade: the contour rings crossed. (A
// one-pixel ring crosses every row and column between its extremes, so a
// ray along an axis never slips through it.)
std::vector<double> RingsAlong(const Screen &s, int dx, int dy, int side) {
  std::vector<double> rings;
  bool bInShade = false;
  for (int r = 0; r < 400; ++r) {
    const int x = systemtest::kChartCentreX + dx * r + dy * side, y = systemtest::kChartCentreY + dy * r + dx * side;
    if (x < kPaneX0 || x > kPaneX1 || y < 0 || y > 479) break;
    const uint16_t c = s.At(x, y);
    const bool bShade = std::find(kShades.begin(), kShades.end(), c) != kShades.end();
    if (c == kBlack && bInShade) rings.push_back(std::hypot(r, side));
    bInShade = bShade;
  }
  return rings;
}
// The rays the rings are looked for along: both ways along both axes, through
// the centre and beside it (the boat's heading line may cover one of them).
constexpr int kRays[12][3] = {{1, 0, 0},  {1, 0, 6},  {1, 0, -6},  {-1, 0, 0}, {-1, 0, 6}, {-1, 0, -6},
                              {0, 1, 0},  {0, 1, 6},  {0, 1, -6},  {0, -1, 0}, {0, -1, 6}, {0, -1, -6}};
// The most rings one ray crosses.
size_t MostRings(const Screen &s) {
  size_t n = 0;
  for (const auto &d : kRays) n = std::max(n, RingsAlong(s, d[0], d[1], d[2]).size());
  return n;
}
// The median distance of the first ring round the boat over the rays that
// cross one; 0 without any.
double FirstRing(const Screen &s) {
  std::vector<double> first;
  for (const auto &d : kRays) {
    const std::vector<double> r = RingsAlong(s, d[0], d[1], d[2]);
    if (!r.empty()) first.push_back(r.front());
  }
  if (first.empty()) return 0.0;
  std::sort(first.begin(), first.end());
  return first[first.size() / 2];
}

// The approved picture, compared with a tolerance: the boat sails on while
// the test waits for the view, so the lake lies where the boat has taken it.
// The two pictures are laid over each other by the centre of the lake's
// deepest band, then compared right of the data column (which shows the
// course, position and time of the moment).
void ExpectLike(const Screen &s, const std::string &name) {
  const std::string expected = screentest::EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/lakechart/expected/" + name;
  if (screentest::EnvOr("VELMAR_UPDATE_EXPECTED", "0") == "1") {
    std::string error;
    ASSERT_TRUE(SCREEN_bWritePng(expected, s.px, 800, 480, error)) << error;
    return;
  }
  Screen want;
  U32 w = 0, h = 0;
  ASSERT_TRUE(screentest::ReadPng565(expected, want.px, w, h)) << expected;
  ASSERT_EQ(want.px.size(), s.px.size());
  const systemtest::Spot a = systemtest::ColourCentre(want, kShades[5], kPaneX0, 0, kPaneX1, 479),
                         b = systemtest::ColourCentre(s, kShades[5], kPaneX0, 0, kPaneX1, 479);
  ASSERT_GT(b.n, 0) << "no deep band on screen";
  // A pixel matches one of the same colour within a pixel of its place (the
  // one-pixel rings fall on either side of a pixel edge as the boat moves).
  const auto matches = [&](int x, int y, int dx, int dy) {
    for (int ny = -1; ny <= 1; ++ny)
      for (int nx = -1; nx <= 1; ++nx) {
        const int sx = x + dx + nx, sy = y + dy + ny;
        if (sx >= kPaneX0 && sx <= 799 && sy >= 0 && sy <= 479 && want.At(x, y) == s.At(sx, sy)) return true;
      }
    return false;
  };
  constexpr int kSlack = 2;
  size_t fewest = want.px.size();
  for (int ey = -kSlack; ey <= kSlack; ++ey)
    for (int ex = -kSlack; ex <= kSlack; ++ex) {
      const int dx = b.x - a.x + ex, dy = b.y - a.y + ey;
      size_t differing = 0;
      for (int y = 1; y < 479; ++y)
        for (int x = kPaneX0; x < 800; ++x) {
          const int sx = x + dx, sy = y + dy;
          if (sx < kPaneX0 || sx > 799 || sy < 0 || sy > 479) continue;
          differing += matches(x, y, dx, dy) ? 0 : 1;
        }
      fewest = std::min(fewest, differing);
    }
  // The course line, the boat and the passing "Simulation" note differ.
  EXPECT_LT(fewest, want.px.size() / 40) << "more than 2.5% of the screen differs from " << expected;
}

class LakeChartSystem : public lakeunit::LakeUnitTest {
 protected:
  LakeChartSystem() : LakeUnitTest("lakechart") {}
  static constexpr uint32_t kChartView = 28;  // the full chart view with its data column
  // The chart view saved as the view to show, beside the lake card's
  // settings: the unit comes to it without VIEW going round the views, while
  // the simulated boat is still near the lake's centre.
  void ChartViewSaved() {
    const auto read = [](const std::string &path) {
      std::ifstream f(path, std::ios::binary);
      return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    const std::vector<unsigned char> entries = read(DataFile("nvr_entries.dat"));
    const std::vector<unsigned char> statbit = read(DataFile("nvr_statbit.dat"));
    std::map<uint32_t, uint32_t> slots;
    for (uint32_t slot = 0; slot < statbit.size() * 8; ++slot)
      if (nvrfile::bitSet(statbit, slot)) slots[slot] = nvrfile::getU32(entries, 4 * size_t(slot));
    slots[nvrfile::slotOf("SVEW")] = kChartView;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }
};

}  // namespace

TEST_F(LakeChartSystem, TheLakeShowsInItsShadesAndRingsZoomsAndGoesWithTheCard) {
  ASSERT_NO_FATAL_FAILURE(PrepareLakeCard());
  ASSERT_NO_FATAL_FAILURE(ChartViewSaved());
  Screen s = StartOnTheLakeChart();
  Keep("lake-chart.png");
  ASSERT_TRUE(LakeChartShown(s)) << "the chart view never showed the lake; log:\n" << Log();
  ASSERT_TRUE(Logged("chart: lake chart open in 0")) << Log();

  // Around the boat (at the deep centre, 25-30 ft) the shallower bands follow
  // outwards, each ring black where two bands meet: every band shows, and a
  // ray from the boat crosses at least three rings.
  EXPECT_EQ(BandsShown(s), 6) << "not every depth band shows";
  EXPECT_GE(MostRings(s), 3u) << "rings round the boat";
  ExpectLike(s, "system_lake_chart.png");

  // ZOOM IN: the next scale, drawn again; the rings lie further apart.
  const double first = FirstRing(s);
  ASSERT_GT(first, 10.0) << "no ring round the boat";
  const Screen in = PressStepping(
      KEY_EQUAL, [&](const Screen &x) { return LakeChartShown(x) && FirstRing(x) > first * 1.25; });
  Keep("lake-chart-zoom-in.png");
  const double zoomed = FirstRing(in);
  EXPECT_TRUE(LakeChartShown(in)) << Log();
  EXPECT_GT(zoomed, first * 1.25) << "ZOOM IN did not draw the lake at a closer scale";
  EXPECT_LT(zoomed, first * 2.2) << "ZOOM IN went more than one step";

  // ZOOM OUT: back to the first scale.
  const Screen out = PressStepping(
      KEY_MINUS, [&](const Screen &x) { return LakeChartShown(x) && FirstRing(x) < zoomed / 1.25; });
  Keep("lake-chart-zoom-out.png");
  EXPECT_TRUE(LakeChartShown(out)) << Log();
  EXPECT_NEAR(FirstRing(out), first, first * 0.1) << "ZOOM OUT did not come back to the first scale";
  EXPECT_EQ(BandsShown(out), 6);

  // The card out: the lake chart closes ('IPCS' 0) and its shades go.
  CardTool("remove 0");
  ASSERT_TRUE(Until([this] { return Logged("chart: lake chart closed ('IPCS' 0)"); }, 20000)) << Log();
  Screen gone;
  Until([&] { return !LakeChartShown(gone = Shot()); }, 5000);
  Keep("lake-chart-removed.png");
  EXPECT_FALSE(LakeChartShown(gone)) << "the lake still shows without its card; log:\n" << Log();
}
