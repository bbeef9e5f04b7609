// Going to a marked point through the select point list in the running unit
// (the simulator with the demonstration card, its clock 4 times faster, held
// by the test from the start and stepped): on the chart view the cursor moved
// east, MARK stores a waypoint there, EXIT (once MARK's note has gone by
// itself: EXIT would take the note away first) puts the cursor away and GOTO opens
// "Select Point to Go To" with its sort row chosen; RIGHT sorts by "Time",
// DOWN chooses the waypoint and RIGHT goes to it: the list closes, the line
// from the boat to the waypoint is drawn, and the stopped unit keeps the
// order in 'SNWS'. Each key is pressed again, up to 3 times, when what it
// opens or changes does not show within its bound of the unit's time.
// Screenshots are kept in <build>/navinfo-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nvr_files.h"
#include "screen_compare.h"
#include "sim_chart_unit.h"
#include "system_unit.h"

namespace {

using systemtest::ColourCentre;
using systemtest::Screen;
using systemtest::Spot;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
// 8 Mercator metres a pixel: the mark, some 200 pixels east of the boat, stays
// in the pane while the boat sails.
constexpr uint32_t kChartScale = 15;
// The blue heart of the waypoint symbol and the boat's yellow, colours the
// chart does not use.
constexpr uint16_t kWaypointBlue = 0x2254, kBoat = 0xFEC0;

// The cursor's readout bar along the top of the pane: its black lower edge.
bool CursorShown(const Screen &s) { return !s.empty() && s.Count(0x0000, 160, 432, 799, 432) > 600; }
// The note box of the alarm layer across the pane's middle: its rim.
int NoteRim(const Screen &s) { return s.Count(0x424A, 200, 200, 760, 280); }
// The select point list: its panel's fill over most of the list frame.
constexpr uint16_t kPanel = 0xB5B4;
bool ListShown(const Screen &s) { return !s.empty() && s.Count(kPanel, 292, 112, 667, 401) > 50000; }
// The list's information box, drawn while an entry (not the sort row) is chosen.
// Its two black rims along the top.
bool EntryChosen(const Screen &s) { return ListShown(s) && s.Count(0x0000, 300, 82, 660, 83) > 600; }
// The insides of the title box and of the list frame, one under the other,
// top row first, as RGB565 (the information box below them changes with the
// time, and the chart shows between them).
constexpr int kDialogX0 = 294, kDialogX1 = 666;
std::vector<U16> Crop(const Screen &s, int top, int bottom) {
  std::vector<U16> px;
  for (int row = top; row < bottom; ++row)
    for (int x = kDialogX0; x < kDialogX1; ++x) px.push_back(s.At(x, 479 - row));
  return px;
}
constexpr int kTitleRows[] = {26, 64}, kListRows[] = {81, 366};
std::vector<U16> Dialog(const Screen &s) {
  std::vector<U16> px = Crop(s, kTitleRows[0], kTitleRows[1]);
  const std::vector<U16> list = Crop(s, kListRows[0], kListRows[1]);
  px.insert(px.end(), list.begin(), list.end());
  return px;
}
// The sort row alone.
std::vector<U16> SortRow(const Screen &s) { return Crop(s, 82, 112); }

// The line from the boat near the pane's centre to the waypoint east of it,
// looked at in 20 points spread over its middle 60 %: how many have the
// route's green within 2 pixels, and how many have it or the boat's course
// line (drawn over the route where the boat heads for the mark). Both -1 when
// the boat or the waypoint is not seen.
constexpr uint16_t kRouteGreen = 0x07E0, kCourseLine = 0x9495;
struct Line {
  int green = -1, drawn = -1;
};
Line AlongTheLine(const Screen &s) {
  using systemtest::kChartCentreX;
  using systemtest::kChartCentreY;
  const Spot boat =
      ColourCentre(s, kBoat, kChartCentreX - 60, kChartCentreY - 60, kChartCentreX + 60, kChartCentreY + 60);
  if (boat.n < 20) return {};
  const Spot mark = ColourCentre(s, kWaypointBlue, boat.x + 25, boat.y - 80, std::min(boat.x + 320, 799), boat.y + 80);
  if (mark.n < 20) return {};
  Line line{0, 0};
  for (int i = 0; i < 20; ++i) {
    const double t = 0.2 + 0.6 * i / 19.0;
    const int x = static_cast<int>(std::lround(boat.x + t * (mark.x - boat.x)));
    const int y = static_cast<int>(std::lround(boat.y + t * (mark.y - boat.y)));
    const bool bGreen = s.Count(kRouteGreen, x - 2, y - 2, x + 2, y + 2) > 0;
    line.green += bGreen ? 1 : 0;
    line.drawn += bGreen || s.Count(kCourseLine, x - 2, y - 2, x + 2, y + 2) > 0 ? 1 : 0;
  }
  return line;
}

class SelectPointSystem : public navinfotest::SimChartUnitTest {
 protected:
  SelectPointSystem() : SimChartUnitTest("navselect") {}
  void StartOnTheSimulatorChart() {
    SimChartUnitTest::StartOnTheSimulatorChart([this] { return InsertDemoCard(); });
  }
};

}  // namespace

TEST_F(SelectPointSystem, GoesToAMarkChosenFromTheListSortedByTime) {
  ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                              {nvrfile::slotOf("SLNG"), 0},
                                              {nvrfile::slotOf("SMDL"), kDefaultModel},
                                              {nvrfile::slotOf("SQCD"), 1},
                                              {nvrfile::slotOf("SNCS"), kChartScale},
                                              {nvrfile::slotOf("SNWS"), 0}}));
  ASSERT_NO_FATAL_FAILURE(StartOnTheSimulatorChart());

  // The cursor east of the boat, held long enough to leave the boat's symbol;
  // held again only when its bar does not come, for each hold moves it on.
  Screen s = Shot();
  for (int attempt = 0; attempt < 3 && !CursorShown(s); ++attempt) {
    Hold(KEY_RIGHT, 2000);
    Until([&] { return CursorShown(s = Shot()); }, 4000);
  }
  Keep("select-cursor.png");
  ASSERT_TRUE(CursorShown(s)) << "RIGHT did not bring the cursor; log:\n" << Log();
  // MARK at the cursor: its note, and then the note gone by itself (EXIT
  // while it shows would take the note away, not the cursor).
  const int rim = NoteRim(s);
  for (int attempt = 0; attempt < 3 && !Logged("Waypoint {XXX} Created"); ++attempt) {
    Press(KEY_K);
    Until([this] { return Logged("Waypoint {XXX} Created"); }, 2000);
  }
  ASSERT_TRUE(Logged("Waypoint {XXX} Created")) << Log();
  Shot("select-mark.png");
  ASSERT_TRUE(Until([&] { return NoteRim(s = Shot()) < rim + 200; }, 10000, 500)) << "the note stayed";
  // EXIT puts the cursor away: its bar goes.
  s = PressStepping(KEY_ESC, [](const Screen &x) { return !CursorShown(x); });
  Keep("select-exit.png");
  ASSERT_FALSE(CursorShown(s)) << Log();
  // The pane follows the boat again.
  Screen chart;
  Until([&] { return AlongTheLine(chart = Shot()).green >= 0; }, 3000);
  EXPECT_EQ(AlongTheLine(chart).green, 0) << "no boat and mark, or a route line before going to the mark";

  // GOTO: the list with its sort row chosen.
  s = PressStepping(KEY_G, ListShown);
  Keep("select-list.png");
  ASSERT_TRUE(ListShown(s)) << "GOTO did not open the list; log:\n" << Log();
  const std::vector<U16> opened = SortRow(s);
  // RIGHT on the sort row: "Time".
  s = PressStepping(KEY_RIGHT, [&opened](const Screen &x) { return ListShown(x) && SortRow(x) != opened; });
  Keep("select-time.png");
  screentest::CheckScreen(Dialog(s), kDialogX1 - kDialogX0, kTitleRows[1] - kTitleRows[0] + kListRows[1] - kListRows[0],
                          "navinfo", "select_point_by_time");
  // DOWN chooses the mark; RIGHT goes to it and closes the list.
  s = PressStepping(KEY_DOWN, EntryChosen);
  ASSERT_TRUE(EntryChosen(s)) << Log();
  s = PressStepping(KEY_RIGHT, [](const Screen &x) { return !x.empty() && !ListShown(x); });
  Keep("select-goto.png");
  EXPECT_FALSE(ListShown(s));
  EXPECT_TRUE(Until([this] { return Logged("Navigation started toward waypoint {XXX} / WP001"); }, 3000)) << Log();
  // The note of the start goes by itself; the line it covered shows.
  Until([&] { return NoteRim(s = Shot()) < rim + 200; }, 10000, 500);
  s = Shot("select-line.png");
  const Line line = AlongTheLine(s);
  EXPECT_EQ(line.drawn, 20) << "no route line from the boat to the mark";
  EXPECT_GE(line.green, 5) << "no route line beyond the boat's course line";

  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
  uint32_t order = 0;
  EXPECT_TRUE(nvrfile::stored(DataDir(), nvrfile::slotOf("SNWS"), &order));
  EXPECT_EQ(order, 1u) << "the list's order, Time, is not kept";
}
