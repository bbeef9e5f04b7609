// The unit in the simulator state with the demonstration chart card in slot
// 0 and the chart view chosen by VIEW: the chart round the boat's start (its
// channel buoys, a shoal with its contour, soundings) with the boat sailing
// its square at the pane's centre and the current track behind it; the
// position and time boxes change every second; two ZOOM INs and the cursor
// keys move the chart with the cursor; a track saved from the Quickpane is
// drawn in its own colour after a restart.
// Screenshots are kept in <build>/nav-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nvr_files.h"
#include "screen_png.h"
#include "screen_compare.h"
#include "system_unit.h"
#include "build_paths.h"

namespace {

using systemtest::IsSplash;
using systemtest::Screen;

using systemtest::kChartCentreX;
using systemtest::kChartCentreY;

// The chart's deep water, the shoal's 0-2 m water, its contours and sounding digits,
// the lateral buoys' red and green; the boat's yellow, the current track's
// grey and the saved track's dots.
constexpr uint16_t kWater = 0xFFFF, kShallow = 0x6FFF, kContour = 0x4A4A, kDigits = 0x0000;
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0;
constexpr uint16_t kBoat = 0xFEC0, kTrack = 0x9495, kSavedTrackDot = 0x4A4A;
constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// Two Mercator metres a pixel: the demonstration chart's channel buoys lie
// 110 m either side of the start, 120 m north of it.
constexpr uint32_t kZoomStep = 13;
constexpr int kBuoysApart = 110;
// The boat sails north towards the buoys, so their height on the screen tells
// how far it has come. The approved pictures were taken when the red buoy's
// centre was this high: before ZOOM IN, and when the cursor was first moved.
constexpr double kRedBuoyYShot = 295.5, kRedBuoyYCursor = 420.5;

bool IsFullChart(const Screen &s) { return systemtest::IsFullChartView(s); }

// The cursor's data bar along the top of the chart pane, with its black line
// under it.
bool IsCursorBar(const Screen &s) { return !s.empty() && s.Count(0x0000, 160, 431, 799, 433) > 3 * 600; }
// The Quickpane's light rows over the chart, the rows themselves (inside its
// frame) changed, and the green confirmation box.
bool IsQuickpane(const Screen &s) { return !s.empty() && s.Count(0xD6DF, 164, 0, 799, 479) > 10000; }
bool QuickpaneRowsDiffer(const Screen &a, const Screen &b) {
  if (a.empty() || b.empty()) return false;
  int n = 0;
  for (int y = 305; y < 475; ++y)
    for (int x = 340; x < 620; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
  return n > 50;
}
bool IsConfirm(const Screen &s) { return !s.empty() && s.Count(0x8FEA, 164, 0, 799, 479) > 10000; }
// The state's "Simulation" banner at the top of the pane, with its dark grey
// frame: it comes for 3 s every 11 s, and the approved pictures are without it.
bool IsBanner(const Screen &s) { return s.Count(0x424A, 300, 420, 660, 479) > 100; }

struct Spot {
  double x = 0, y = 0;
  int n = 0;
};
// The centre of the pixels of a colour in a rectangle of the chart pane.
Spot Centroid(const Screen &s, uint16_t colour, int x0, int y0, int x1, int y1) {
  Spot c;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (s.At(x, y) == colour) {
        c.x += x;
        c.y += y;
        ++c.n;
      }
  if (c.n > 0) {
    c.x /= c.n;
    c.y /= c.n;
  }
  return c;
}

// The red and green buoys' centres, both in sight, as far apart as at zoom
// times the unzoomed scale.
bool BuoysAtZoom(const Screen &s, int zoom, Spot *pRed = nullptr) {
  if (s.empty()) return false;
  const Spot red = Centroid(s, kRed, 164, 0, 799, 479), green = Centroid(s, kGreen, 164, 0, 799, 479);
  if (pRed != nullptr) *pRed = red;
  return red.n > 20 && green.n > 20 && std::abs(green.x - red.x - zoom * kBuoysApart) <= 3 * zoom;
}

// A contour with the 0-2 m colour on one side and deep water on the other
// within a few pixels along a row.
int ContourBetweenDepths(const Screen &s) {
  int n = 0;
  for (int y = 4; y < 476; ++y)
    for (int x = 164; x < 795; ++x) {
      if (s.At(x, y) != kContour) continue;
      bool bShallowLeft = false, bShallowRight = false, bDeepLeft = false, bDeepRight = false;
      for (int d = 1; d <= 3; ++d) {
        bShallowLeft = bShallowLeft || s.At(x - d, y) == kShallow;
        bShallowRight = bShallowRight || s.At(x + d, y) == kShallow;
        bDeepLeft = bDeepLeft || s.At(x - d, y) == kWater;
        bDeepRight = bDeepRight || s.At(x + d, y) == kWater;
      }
      n += (bShallowLeft && bDeepRight) || (bDeepLeft && bShallowRight) ? 1 : 0;
    }
  return n;
}

// How far the chart in b lies left of the chart in a (0 to maxShift pixels),
// matched on the chart's own colours (not the boat's, its track's or the
// cursor's) away from the cursor box and the notices, the data column, the scale
// bar's label and the pane's centre;
// the share of a's chart pixels matched.
int ShiftLeft(const Screen &a, const Screen &b, int maxShift, double *pShare) {
  // a's chart pixels are found once; each shift then looks only at them.
  struct Drawn {
    int x;
    size_t at;  // b's pixel in the same place
    uint16_t v;
  };
  std::vector<Drawn> drawnInA;
  for (int y = 20; y < 400; ++y)
    for (int x = 240; x < 790; ++x) {
      if (std::abs(x - kChartCentreX) < 40 && std::abs(y - kChartCentreY) < 40) continue;
      const uint16_t v = a.At(x, y);
      if (v != kDigits && v != kContour && v != kShallow && v != kRed && v != kGreen) continue;
      drawnInA.push_back({x, static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x), v});
    }
  if (!drawnInA.empty()) (void)b.At(0, 0);  // b is a whole screen
  int best = -1;
  double bestShare = -1;
  for (int dx = 0; dx <= maxShift; ++dx) {
    int drawn = 0, same = 0;
    for (const Drawn &d : drawnInA) {
      if (d.x < 240 + dx) continue;
      ++drawn;
      same += b.px[d.at - static_cast<size_t>(dx)] == d.v ? 1 : 0;
    }
    const double share = drawn > 0 ? static_cast<double>(same) / drawn : 0;
    if (share > bestShare) {
      bestShare = share;
      best = dx;
    }
  }
  *pShare = bestShare;
  return best;
}

class NavChartSystem : public systemtest::SystemUnitTest {
 protected:
  // The unit's clock in the test's hands, eight times as fast while stepped:
  // the boat sails to where the approved pictures were taken in the unit's
  // time, and each key's effect is waited for in it.
  NavChartSystem() : SystemUnitTest(build_paths::VelmarExe(), "navchart", "nav-shots", 100) {
    speedup_ = 8;
    clockControl_ = true;
  }

  // The clock held: screenshots stepMs of the unit's time apart until the
  // screen matches or unitMs have passed; the last one.
  Screen StepShot(const std::function<bool(const Screen &)> &pred, int unitMs, int stepMs = 100) {
    return StepShotEvery(pred, "", unitMs, stepMs);
  }
  // The key, and the screen once it matches within 10 s of the unit's time
  // (a chart drawn again on a loaded machine takes seconds of it while the
  // clock steps; a key pressed again too soon moves twice); pressed again
  // (three times in all) when it does not. The last screenshot.
  Screen KeyUntil(U16 code, const std::function<bool(const Screen &)> &pred) {
    Screen s;
    for (int attempt = 0; attempt < 3; ++attempt) {
      Press(code);
      s = StepShot(pred, 10000);
      if (!s.empty() && pred(s)) break;
    }
    return s;
  }
  Screen KeyChanges(U16 code) {
    const Screen before = Shot();
    return KeyUntil(code, [&before](const Screen &x) { return x.px != before.px; });
  }

  void WriteSettings(std::map<uint32_t, uint32_t> slots) {
    slots[nvrfile::kNver] = kLayout;
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), slots));
  }
  // English, the default model, the chart's zoom step, no quick set-up; the
  // NMEA 2000 air-temperature alarm off (-41), as the simulator's air
  // temperature would raise it at 0, where a fresh unit has it, and its
  // message would cover the chart.
  // With onlyChartViews the sonar views are off, so that VIEW comes to the
  // chart at once.
  void WriteChartSettings(bool onlyChartViews = false) {
    std::map<uint32_t, uint32_t> slots = {{nvrfile::slotOf("SLNG"), 0},
                                          {nvrfile::slotOf("SMDL"), kDefaultModel},
                                          {nvrfile::slotOf("SNCS"), kZoomStep},
                                          {nvrfile::slotOf("SQCD"), 1}};
    if (onlyChartViews)
      for (const auto &v : systemtest::kSonarViewSettings) slots[nvrfile::slotOf(v)] = 0;
    WriteSettings(slots);
  }

  // From the splash through the start-up menu into the simulator state.
  void StartSimulator(const std::string &shot) {
    if (!std::filesystem::exists(root_ + "/cards/demo")) {
      ASSERT_TRUE(InsertDemoCard());
    }
    Start({"nodisclaimer"});
    ASSERT_TRUE(HoldClock()) << Log();
    const Screen splash = StepShot(IsSplash, 60000);
    ASSERT_TRUE(IsSplash(splash)) << Log();
    // The start-up menu, "Simulator" in it, chosen: each key once the one
    // before it has changed the screen, the first once the start-up takes
    // keys.
    StepUntilStartTakesKeys();
    ASSERT_FALSE(KeyChanges(KEY_M).empty());
    ASSERT_FALSE(KeyChanges(KEY_DOWN).empty());
    Press(KEY_RIGHT);
    ASSERT_TRUE(StepUntilLog("STARTUP: system state 4", 20000)) << Log();
    if (!StepUntilLog("navigation: position source detected", 40000))
      GTEST_SKIP() << "no position source is signalled in this build (the NMEA task's stand-in)";
    // The first start's quick set-up, left with EXIT.
    UnitSleep(500);
    Press(KEY_ESC);
    UnitSleep(500);
    Screen s = Shot(shot + "-first.png");
    for (int i = 0; i < systemtest::kViewPresses && !IsFullChart(s); ++i) {
      Press(KEY_V);
      s = StepShot(IsFullChart, 2000, 250);
    }
    ASSERT_TRUE(IsFullChart(s)) << "VIEW never chose the chart view; log:\n" << Log();
  }
};

// The main menu's list inside its frame (rows from the top), its values at
// the right included.
constexpr int kMenuListW = 370, kMenuListH = 409;
std::vector<U16> MenuList(const Screen &s) {
  constexpr int kX = 162, kTop = 30, kW = kMenuListW, kH = kMenuListH;
  std::vector<U16> out;
  for (int row = kTop; row < kTop + kH; ++row)
    for (int x = kX; x < kX + kW; ++x) out.push_back(s.px[static_cast<size_t>(row) * 800 + static_cast<size_t>(x)]);
  return out;
}

}  // namespace

// The approved picture, compared with a tolerance: the course, the clock and
// the length of the track differ a little from run to run, and with them
// where the boat is on the chart, so the chart may lie a few pixels off.
void ExpectLike(const Screen &s, const std::string &name) {
  const std::string expected = screentest::EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/nav/expected/" + name;
  if (screentest::EnvOr("VELMAR_UPDATE_EXPECTED", "0") == "1") {
    std::string error;
    ASSERT_TRUE(SCREEN_bWritePng(expected, s.px, 800, 480, error)) << error;
    return;
  }
  std::vector<U16> want;
  U32 w = 0, h = 0;
  ASSERT_TRUE(screentest::ReadPng565(expected, want, w, h)) << expected;
  ASSERT_EQ(want.size(), s.px.size());
  constexpr int kSlack = 12;
  // The data column at the left shows the boat's course, position and time
  // of the moment, which follow how fast the unit ran; the boxes themselves
  // are compared whole by their own tests.
  constexpr int kDataColumn = 165;
  size_t fewest = want.size();
  for (int dy = -kSlack; dy <= kSlack; ++dy)
    for (int dx = -kSlack; dx <= kSlack; ++dx) {
      // A shift already as bad as the best so far is given up: only the
      // fewest counts.
      size_t differing = 0;
      for (int y = kSlack; y < 480 - kSlack && differing < fewest; ++y) {
        const U16 *w = want.data() + static_cast<size_t>(y) * 800;
        const U16 *g = s.px.data() + static_cast<size_t>(y + dy) * 800 + dx;
        for (int x = kDataColumn + kSlack; x < 800 - kSlack; ++x) differing += w[x] != g[x];
      }
      fewest = std::min(fewest, differing);
    }
  EXPECT_LT(fewest, want.size() / 50) << "more than 2% of the screen differs from " << expected;
}

TEST_F(NavChartSystem, TheBoatSailsOnTheChartAndItsSavedTrackStays) {
  // No first-start quick set-up.
  WriteChartSettings(true);
  StartSimulator("nav-chart");
  if (IsSkipped()) return;
  // The boat where it was in the approved picture: how long it takes to get
  // to the chart view differs from run to run (and more on a loaded machine).
  const Screen b = StepShotEvery(
      [](const Screen &x) {
        Spot red;
        return IsFullChart(x) && !IsBanner(x) && BuoysAtZoom(x, 1, &red) && red.y <= kRedBuoyYShot;
      },
      "nav-chart-b.png", 80000, 2000);
  ASSERT_FALSE(b.empty());
  // The data box at the top left shows a new course every second.
  const auto dataBoxChanged = [&b](const Screen &x) {
    int nChanged = 0;
    for (int y = 286; y <= 384; ++y)
      for (int x0 = 0; x0 <= 158; ++x0) nChanged += x.At(x0, y) != b.At(x0, y) ? 1 : 0;
    return nChanged > 0;
  };
  const Screen a = StepShot(dataBoxChanged, 3000);
  ASSERT_FALSE(a.empty());
  Keep("nav-chart-a.png");
  EXPECT_TRUE(dataBoxChanged(a)) << "the data box did not change in 3 s of the unit's time";
  // The boat at the pane's centre, and its track behind it.
  const int cx = kChartCentreX, cy = kChartCentreY;
  EXPECT_GT(b.Count(kBoat, cx - 15, cy - 15, cx + 15, cy + 15), 30) << "no boat at the centre";
  EXPECT_GT(b.Count(kTrack, cx - 120, cy - 120, cx + 120, cy + 120), 30) << "no current track near the boat";
  EXPECT_GE(systemtest::ChartScaleBarX(b), 0) << "no scale bar";
  // The chart round the start: the shoal's 0-2 m colour inside its contour
  // and deep water outside it; the channel buoys ahead of the start, red to
  // port and green to starboard, as far apart as on the chart; the sounding
  // digits west of the red buoy.
  EXPECT_GT(ContourBetweenDepths(b), 20) << "no contour between the shoal and deep water";
  const Spot red = Centroid(b, kRed, 164, 0, 799, 479), green = Centroid(b, kGreen, 164, 0, 799, 479);
  ASSERT_GT(red.n, 20) << "no red buoy";
  ASSERT_GT(green.n, 20) << "no green buoy";
  EXPECT_NEAR(green.x - red.x, kBuoysApart, 3) << "the buoys are not where the chart has them";
  EXPECT_NEAR(green.y, red.y, 3);
  EXPECT_GT(red.y, cy) << "the buoys are not ahead of the start";
  const int sx = static_cast<int>(red.x) - 20, sy = static_cast<int>(red.y) - 30;  // 8.4 m
  EXPECT_GT(b.Count(kDigits, sx - 10, sy - 8, sx + 10, sy + 8), 10) << "no sounding west of the red buoy";

  // Two ZOOM INs: two pixels a metre, the boat still at the centre.
  const Screen twice = KeyUntil(KEY_EQUAL, [](const Screen &x) { return BuoysAtZoom(x, 2); });
  ASSERT_TRUE(BuoysAtZoom(twice, 2)) << "the first ZOOM IN did not double the scale";
  const Screen fourTimes = KeyUntil(KEY_EQUAL, [](const Screen &x) { return BuoysAtZoom(x, 4); });
  ASSERT_TRUE(BuoysAtZoom(fourTimes, 4)) << "the second ZOOM IN did not double the scale again";
  // The cursor comes up where the boat is when it is first moved.
  const Screen zoomed = StepShotEvery(
      [](const Screen &x) {
        Spot red;
        return BuoysAtZoom(x, 4, &red) && red.y <= kRedBuoyYCursor;
      },
      "nav-chart-zoomed.png", 40000, 500);
  EXPECT_GT(zoomed.Count(kBoat, cx - 20, cy - 20, cx + 20, cy + 20), 60) << "no boat at the centre";
  // 20 steps of the cursor east: the chart follows the cursor, two pixels a
  // step (a pixel a step, at least a metre), and moves left by as much. Each
  // step is pressed once its predecessor is on the screen.
  Screen first = KeyUntil(KEY_RIGHT, IsCursorBar);
  ASSERT_TRUE(IsCursorBar(first)) << "no cursor";
  // The chart under the cursor drawn: the same in two screenshots (but for
  // the boat sailing over it).
  first = StepShotEvery(
      [&first](const Screen &x) {
        double same = 0;
        const bool bStill = IsCursorBar(x) && ShiftLeft(first, x, 4, &same) == 0 && same > 0.98;
        if (!bStill) first = x;
        return bStill;
      },
      "nav-chart-cursor-a.png", 10000, 200);
  Screen moved = first;
  for (int i = 1; i < 20; ++i) {
    const auto bStepped = [&first, i](const Screen &x) {
      double same = 0;
      return ShiftLeft(first, x, 2 * i + 8, &same) == 2 * i && same > 0.9;
    };
    moved = KeyUntil(KEY_RIGHT, bStepped);
    ASSERT_TRUE(bStepped(moved)) << "cursor step " << i + 1 << " did not move the chart by one step";
  }
  moved = StepShotEvery([](const Screen &x) { return !IsBanner(x); }, "nav-chart-cursor-b.png", 30000, 250);
  double share = 0;
  EXPECT_EQ(ShiftLeft(first, moved, 120, &share), 19 * 2) << "the chart did not follow the cursor";
  EXPECT_GT(share, 0.9);
  ExpectLike(moved, "sim_chart_cursor.png");
  // Compared only now: the steps above have to keep up with the boat.
  ExpectLike(b, "sim_chart.png");
  // EXIT takes the cursor down: the boat at the centre again.
  const Screen back = KeyUntil(KEY_ESC, [](const Screen &x) {
    return !IsCursorBar(x) &&
           x.Count(kBoat, kChartCentreX - 20, kChartCentreY - 20, kChartCentreX + 20, kChartCentreY + 20) > 60;
  });
  Keep("nav-chart-back.png");
  EXPECT_GT(back.Count(kBoat, cx - 20, cy - 20, cx + 20, cy + 20), 60) << "the boat is not back at the centre";
  EXPECT_GE(systemtest::ChartScaleBarX(back), 0);

  // "Save Current Track" from the Quickpane, confirmed: each key once the
  // screen shows what the one before it did.
  const Screen pane = KeyUntil(KEY_M, IsQuickpane);
  ASSERT_TRUE(IsQuickpane(pane)) << "MENU did not open the Quickpane";
  Keep("nav-chart-quickpane.png");
  const Screen down = KeyUntil(KEY_DOWN, [&pane](const Screen &x) { return QuickpaneRowsDiffer(pane, x); });
  ASSERT_TRUE(QuickpaneRowsDiffer(pane, down)) << "DOWN did not move in the Quickpane";
  // The menu takes east and west only half a second after its highlight moved.
  UnitSleep(500);
  const Screen confirm = KeyUntil(KEY_RIGHT, IsConfirm);
  ASSERT_TRUE(IsConfirm(confirm)) << "no confirmation asked";
  Keep("nav-chart-confirm.png");
  Press(KEY_RIGHT);
  const bool bSaved = StepUntil([this] { return std::filesystem::exists(DataFile("tracks/0")); }, 5000);
  ASSERT_TRUE(bSaved) << Log();
  // The shut-down waits on the unit's clock: it runs freely again.
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();

  // After a restart the boat sails from its start again, over the saved
  // track's dots.
  StartSimulator("nav-chart-again");
  if (IsSkipped()) return;
  // No chart contour lies within 120 m of the start, so the contour's colour
  // there is the saved track's dots.
  const auto dots = [](const Screen &c) {
    int nDots = 0;
    for (int y = kChartCentreY - 60; y < kChartCentreY + 60; ++y)
      for (int x = kChartCentreX - 60; x < kChartCentreX + 60; ++x)
        if (c.At(x, y) == kSavedTrackDot && (std::abs(x - kChartCentreX) > 14 || std::abs(y - kChartCentreY) > 14))
          ++nDots;
    return nDots;
  };
  // The chart of the new start is drawn within seconds of the unit's time,
  // the later on a loaded machine under the sanitizers (once it was not there
  // yet after four).
  const Screen c = StepShotEvery([&dots](const Screen &x) { return dots(x) >= 9; }, "nav-chart-c.png", 15000, 500);
  ASSERT_FALSE(c.empty());
  EXPECT_GE(dots(c), 9) << "no saved track near the start";
}

// With a position the "Alarms" tab, where the main menu opens, holds the
// navigation alarms: their distances carry the unit of the distance setting
// (metres on this model), as the other distances on the screen do.
TEST_F(NavChartSystem, TheAlarmsTabShowsTheNavigationDistancesWithTheirUnit) {
  WriteChartSettings();
  StartSimulator("nav-alarms");
  if (IsSkipped()) return;
  const Screen pane = KeyUntil(KEY_M, IsQuickpane);
  ASSERT_TRUE(IsQuickpane(pane)) << "MENU did not open the Quickpane";
  std::vector<U16> last;
  const auto bStillMenu = [&pane, &last](const Screen &x) {
    if (x.empty() || !QuickpaneRowsDiffer(pane, x)) return false;
    std::vector<U16> now = MenuList(x);
    const bool bSame = now == last;
    last = std::move(now);
    return bSame;
  };
  Press(KEY_M);
  const Screen menu = StepShotEvery(bStillMenu, "nav-alarms-tab.png", 20000, 200);
  ASSERT_FALSE(menu.empty());
  screentest::CheckScreen(MenuList(menu), kMenuListW, kMenuListH, "nav", "alarms_tab");
}
