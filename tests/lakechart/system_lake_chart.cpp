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
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CHARTLIB/nv_math.h"
#include "bowl_lake.h"
#include "lakechart/cl_geo.h"
#include "lakegen.h"
#include "nvr_files.h"
#include "screen_compare.h"
#include "screen_png.h"
#include "system_unit.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// 4 Mercator metres a pixel (about 2.8 ground metres here) before the lake
// chart's own step closer: the rings 133 m apart lie some 90 pixels apart.
constexpr uint32_t kChartScale = 14;

// The shades of the depth bands 0-5 ft ... 25-30 ft as the screen holds them
// (RGB565 of (251, 251, 255) ... (203, 203, 255)).
constexpr std::array<uint16_t, 6> kShades = {0xFFDF, 0xF79F, 0xE73F, 0xDEFF, 0xD69F, 0xCE5F};
constexpr uint16_t kBlack = 0x0000;

// The chart pane right of the data column.
constexpr int kPaneX0 = 170, kPaneX1 = 799;

int ShadePixels(const Screen &s, uint16_t shade) { return s.Count(shade, kPaneX0, 0, kPaneX1, 479); }
// Bands in view with at least a few hundred pixels each.
int BandsShown(const Screen &s) {
  int n = 0;
  for (uint16_t shade : kShades) n += ShadePixels(s, shade) > 300 ? 1 : 0;
  return n;
}
// The lake chart on the full chart view: the scale bar, and most of the pane
// in the lake's shades.
bool LakeChartShown(const Screen &s) {
  if (s.empty() || systemtest::ChartScaleBarX(s) < 0) return false;
  int n = 0;
  for (uint16_t shade : kShades) n += ShadePixels(s, shade);
  return n > 150000;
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

class LakeChartSystem : public systemtest::SystemUnitTest {
 protected:
  LakeChartSystem() : SystemUnitTest(VELMAR_EXE, "lakechart", "lakechart-shots", 100) {
    speedup_ = 4;
    clockControl_ = true;
  }
  bool Until(const std::function<bool()> &f, int unitMs, int stepMs = 100) {
    for (int t = 0; t < unitMs; t += stepMs) {
      if (f()) return true;
      UnitSleep(stepMs);
    }
    return f();
  }
  // The key, then steps until the screen matches; pressed again (up to 3
  // times in all) when it does not within unitMs, as a press the keyboard's
  // poll missed on a loaded machine is lost.
  Screen PressStepping(U16 code, const std::function<bool(const Screen &)> &pred, int unitMs = 2000) {
    Screen s;
    for (int attempt = 0; attempt < 3 && (s.empty() || !pred(s)); ++attempt) {
      Press(code);
      Until([&] { return !(s = Shot()).empty() && pred(s); }, unitMs);
    }
    return s;
  }
  bool Logged(const std::string &text) const { return Log().find(text) != std::string::npos; }
  void CardTool(const std::string &args) {
    const std::string cmd = std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ + " " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The bowl lake on a card in slot 0, and the settings: English, the
  // default model, no quick set-up, the chart's scale, and the simulator's
  // start at the lake's centre.
  void PrepareLakeCard() {
    const std::string card = root_ + "/cards/bowl/";
    std::filesystem::create_directories(card);
    ASSERT_TRUE(lakegen::Write(card, bowl::Lake()));
    ASSERT_TRUE(lakegen::WriteFile(card + "Shoalmap/symls2.bin", bowl::Symbols()));
    DPOINT centre = {static_cast<double>(bowl::kCentreX), static_cast<double>(bowl::kCentreY)};
    ConvertUTMtoLatLon(&centre, 15, 1);
    const POSITION pos{centre.y, centre.x};
    POINT mm{};
    nv_DegrToMeter(&pos, &mm);
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SQCD"), 1},
                                                {nvrfile::slotOf("SNCS"), kChartScale},
                                                {nvrfile::slotOf("SNLT"), static_cast<uint32_t>(mm.y)},
                                                {nvrfile::slotOf("SNLN"), static_cast<uint32_t>(mm.x)}}));
    // The unit's built-in base map, a plain chart 20 km square round the
    // lake: the lake chart draws into the view the chart set chooses there.
    const std::string charts = DataDir() + "/RODUVIDI/CHARTS";
    std::filesystem::create_directories(charts);
    const std::string map = std::to_string(mm.x - 10000) + "," + std::to_string(mm.y - 10000) + "," +
                            std::to_string(mm.x + 10000) + "," + std::to_string(mm.y + 10000) + ",20000,20000";
    ASSERT_EQ(std::system((build_ + "/velmar-chartgen " + charts + "/world.nv2 " + map).c_str()), 0);
    CardTool("insert 0 " + root_ + "/cards/bowl");
  }
  // The simulator chosen in the start-up menu, the first start's quick
  // set-up left and the chart view chosen, the clock held all along.
  Screen StartOnTheLakeChart() {
    Start({"nodisclaimer"});
    EXPECT_TRUE(HoldClock()) << Log();
    Screen splash;
    Until([&] { return systemtest::IsSplash(splash = Shot()); }, 20000);
    EXPECT_TRUE(systemtest::IsSplash(splash)) << Log();
    const Screen menu = PressStepping(KEY_M, [&splash](const Screen &x) { return x.px != splash.px; });
    PressStepping(KEY_DOWN, [&menu](const Screen &x) { return x.px != menu.px; });
    PressStepping(
        KEY_RIGHT, [this](const Screen &) { return Logged("STARTUP: system state"); }, 4000);
    EXPECT_TRUE(Until([this] { return Logged("STARTUP: system state 4"); }, 20000)) << Log();
    EXPECT_TRUE(Until([this] { return Logged("navigation: position source detected"); }, 20000)) << Log();
    UnitSleep(500);
    Press(KEY_ESC);
    UnitSleep(500);
    Screen s = Shot();
    for (int i = 0; i < systemtest::kViewPresses && !LakeChartShown(s); ++i) s = PressStepping(KEY_V, LakeChartShown, 1500);
    return s;
  }
};

}  // namespace

TEST_F(LakeChartSystem, TheLakeShowsInItsShadesAndRingsZoomsAndGoesWithTheCard) {
  ASSERT_NO_FATAL_FAILURE(PrepareLakeCard());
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
