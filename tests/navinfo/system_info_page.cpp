// The INFO key's information page in the running unit (the simulator, its
// clock 4 times faster, held by the test and stepped):
// - on the demonstration card, the cursor moved east and INFO open the text
//   page titled "Chart Info" (a 370 x 223 panel at x 295, y 186) with the
//   cursor's position; INFO closes it;
// - on a card whose chart cell holds, beside each of the simulator's start
//   positions, the Seattle tide station and the Charleston current station
//   (their harmonics from Debian's xtide-data), the Chart Info menu's
//   "Nearest Tide Station" shows the station's four tides and its day graph;
//   "Nearest Current Station" lists the current's events, and EXIT closes
//   the page.
// The page's lines are read from the unit's log; the screens are kept in
// <build>/navinfo-shots/.
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "harbour.h"
#include "nvr_files.h"
#include "porttable.h"
#include "sim_chart_unit.h"
#include "tcd_station.h"

namespace {

using systemtest::Screen;

constexpr uint32_t kLayout = 0xFFFFFFF8u, kDefaultModel = 291;
constexpr const char *kSeattle = "Seattle, Puget Sound, Washington";
constexpr const char *kCharleston = "Charleston Harbor (off Fort Sumter), South Carolina Current";
// The simulator's start positions the demonstration chart surrounds.
constexpr double kStarts[][2] = {{50.68093, -1.05296}, {25.70792, -80.22242}, {34.325, -83.95833333333333}};

// The page's text panel: its fill over most of the panel's inside (y up
// from the bottom of the screen).
constexpr uint16_t kPanelFill = 0xB5B4;
int PanelFill(const Screen &s, int bottom, int height) {
  return s.Count(kPanelFill, 300, bottom + 5, 660, bottom + height - 5);
}
bool TextPage(const Screen &s) { return !s.empty() && PanelFill(s, 186, 223) > 60000; }
bool GraphPage(const Screen &s) { return !s.empty() && PanelFill(s, 282, 127) > 25000 && !TextPage(s); }
bool NoPage(const Screen &s) { return !s.empty() && PanelFill(s, 186, 223) < 20000; }

// The lines of the page the unit logged at the end of its last fill.
std::vector<std::string> PageLines(const std::string &log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  const std::string mark = "information page: ";
  while (std::getline(in, line)) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at + mark.size());
    if (std::regex_match(text, std::regex("[0-9]+ lines.*"))) {
      lines.clear();
      lines.push_back(text);
    } else {
      lines.push_back(text);
    }
  }
  return lines;
}
// The page's lines as one text, wrapped texts joined again.
std::string Flat(const std::vector<std::string> &lines) {
  std::string flat;
  for (const std::string &l : lines) {
    // A wrapped segment keeps the blank after its last word; the log may
    // end a line with more.
    while (!flat.empty() && std::isspace(static_cast<unsigned char>(flat.back()))) flat.pop_back();
    if (!flat.empty()) flat += ' ';
    flat += l.substr(std::min(l.find_first_not_of(' '), l.size()));
  }
  return flat;
}
// How often the text stands on the page.
int Starting(const std::vector<std::string> &lines, const std::string &text) {
  const std::string flat = Flat(lines);
  int n = 0;
  for (size_t at = flat.find(text); at != std::string::npos; at = flat.find(text, at + 1)) ++n;
  return n;
}
// The cursor's readout bar along the top of the pane: its black lower edge.
bool CursorShown(const Screen &s) { return !s.empty() && s.Count(0x0000, 160, 432, 799, 432) > 600; }
std::string Joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += l + "\n";
  return s;
}

class InfoPageSystem : public navinfotest::SimChartUnitTest {
 protected:
  InfoPageSystem() : SimChartUnitTest("navinfopage") {}
  void SetUp() override {
    SimChartUnitTest::SetUp();
    ASSERT_TRUE(nvrfile::writeFiles(DataDir(), {{nvrfile::kNver, kLayout},
                                                {nvrfile::slotOf("SLNG"), 0},
                                                {nvrfile::slotOf("SMDL"), kDefaultModel},
                                                {nvrfile::slotOf("SQCD"), 1}}));
  }
  // The demonstration chart with a port table of the two stations 150 m east
  // of each start, on a card in slot 0.
  bool InsertStationCard() {
    const navinfotest::TcdStation seattle = navinfotest::ReadTcdStation(kSeattle);
    const navinfotest::TcdStation charleston = navinfotest::ReadTcdStation(kCharleston);
    if (!seattle.found || !charleston.found) return false;
    std::vector<tide_tables::StationSite> sites;
    for (size_t k = 0; k < std::size(kStarts); ++k) {
      sites.push_back({kSeattle, 0x0001,
                       tide_tables::PrimaryRecord(static_cast<int16_t>(seattle.zoneMinutes), seattle.datum,
                                                  seattle.rows)});
      tide_tables::StationSite current{kCharleston, 0x0000,
                                       tide_tables::CurrentRecord(static_cast<int16_t>(charleston.zoneMinutes), 313,
                                                                  127, charleston.datum, charleston.rows)};
      current.current = true;
      sites.push_back(current);
    }
    chartgen::PortTable table = tide_tables::Table(sites);
    for (size_t k = 0; k < std::size(kStarts); ++k) {
      POSITION pos{kStarts[k][0], kStarts[k][1]};
      POINT start{};
      nv_DegrToMeter(&pos, &start);
      for (size_t j = 0; j < 2; ++j) {
        table.sites[2 * k + j].x = start.x + 150;
        table.sites[2 * k + j].y = start.y + (j == 0 ? 60 : -60);
      }
    }
    chartgen::Chart chart = harbour::DemoChart();
    chart.portTables.push_back(chartgen::BuildPortBlock(table));
    const std::string card = root_ + "/cards/stations";
    return std::system(("mkdir -p " + card + "/RODUVIDI/CHARTS").c_str()) == 0 &&
           chartgen::WriteFile(card + "/RODUVIDI/CHARTS/DEMO.NV2", chartgen::BuildChart(chart)) &&
           std::system((std::string(std::getenv("VELMAR_SOURCE_DIR")) + "/tools/board/velmar-card " + root_ +
                        " insert 0 " + card)
                           .c_str()) == 0;
  }
  // INFO without a cursor: the Chart Info menu; DOWN until the item is the
  // chosen (white) row, RIGHT to choose it; then steps until the page has
  // been filled and drawn.
  Screen ChooseNearest(int item, const std::function<bool(const Screen &)> &shown) {
    const size_t before = Log().size();
    const auto filled = [&] { return Log().find("information page: ", before) != std::string::npos; };
    Screen menu;
    // The menu opens on its first row; a press the poll missed is pressed
    // again only while no menu shows.
    for (int attempt = 0; attempt < 3 && ChosenRow(menu) < 0; ++attempt) {
      Press(KEY_I);
      Until([&] { return ChosenRow(menu = Shot()) >= 0; }, 3000);
    }
    for (int i = 0; i < 6 && ChosenRow(menu) >= 0 && ChosenRow(menu) < item; ++i) {
      const int row = ChosenRow(menu);
      Press(KEY_DOWN);
      Until([&] { return ChosenRow(menu = Shot()) != row; }, 2000);
    }
    Keep("info-menu-" + std::to_string(item) + ".png");
    EXPECT_EQ(ChosenRow(menu), item) << Log();
    for (int attempt = 0; attempt < 3 && !filled() && ChosenRow(menu) == item; ++attempt) {
      Press(KEY_RIGHT);
      Until([&] { return filled() || ChosenRow(menu = Shot()) != item; }, 4000);
    }
    Screen s;
    Until([&] { return shown(s = Shot()); }, 4000);
    return s;
  }
  // The Chart Info menu's chosen row (0 Nearest Port, 1 Tide, 2 Current):
  // the white one of the rows 58 pixels high under its title; -1 without
  // the menu.
  static int ChosenRow(const Screen &s) {
    if (s.empty()) return -1;
    int chosen = -1, most = 8000;
    for (int row = 0; row < 3; ++row) {
      const int top = 479 - 34 - 58 * row;
      const int n = s.Count(0xFFFF, 10, top - 50, 290, top);
      if (n > most) {
        most = n;
        chosen = row;
      }
    }
    return chosen;
  }
};

}  // namespace

TEST_F(InfoPageSystem, CursorAndInfoOpenTheChartInfoPageAndInfoClosesIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSimulatorChart([this] { return InsertDemoCard(); }));
  Screen s = Shot();
  for (int attempt = 0; attempt < 3 && !CursorShown(s); ++attempt) {
    Hold(KEY_RIGHT, 1000);
    Until([&] { return CursorShown(s = Shot()); }, 4000);
  }
  ASSERT_TRUE(CursorShown(s)) << "RIGHT did not bring the cursor; log:\n" << Log();
  s = PressStepping(KEY_I, TextPage, 4000);
  Keep("info-page-text.png");
  ASSERT_TRUE(TextPage(s)) << Log();
  const std::vector<std::string> lines = PageLines(Log());
  ASSERT_GE(lines.size(), 2u) << Log();
  EXPECT_EQ(lines[1].rfind("Latitude: ", 0), 0u) << Joined(lines);
  EXPECT_EQ(Starting(lines, "Longitude: "), 1) << Joined(lines);
  s = PressStepping(KEY_I, NoPage, 3000);
  Keep("info-page-closed.png");
  EXPECT_TRUE(NoPage(s)) << "INFO did not close the page";
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

TEST_F(InfoPageSystem, NearestTideStationShowsItsFourTidesAndItsGraph) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSimulatorChart([this] { return InsertStationCard(); }));
  const Screen s = ChooseNearest(1, GraphPage);
  Keep("info-page-tide.png");
  const std::vector<std::string> lines = PageLines(Log());
  ASSERT_FALSE(lines.empty()) << Log();
  EXPECT_NE(lines[0].find("tide graph"), std::string::npos) << Joined(lines);
  EXPECT_EQ(Starting(lines, std::string("TIDE STATION: ") + kSeattle), 1) << Flat(lines);
  EXPECT_EQ(Starting(lines, "High Tide: "), 2) << Joined(lines);
  EXPECT_EQ(Starting(lines, "Low Tide: "), 2) << Joined(lines);
  EXPECT_TRUE(GraphPage(s)) << "no graph page shown";
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}

TEST_F(InfoPageSystem, NearestCurrentStationListsItsEvents) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSimulatorChart([this] { return InsertStationCard(); }));
  const Screen s = ChooseNearest(2, GraphPage);
  Keep("info-page-current.png");
  const std::vector<std::string> lines = PageLines(Log());
  ASSERT_FALSE(lines.empty()) << Log();
  EXPECT_NE(lines[0].find("current graph"), std::string::npos) << Joined(lines);
  EXPECT_EQ(Starting(lines, std::string("CURRENT STATION: ") + kCharleston), 1) << Joined(lines);
  EXPECT_GE(Starting(lines, "Max Flood:"), 1) << Joined(lines);
  EXPECT_GE(Starting(lines, "Max Ebb:"), 1) << Joined(lines);
  EXPECT_GE(Starting(lines, "Slack Before"), 2) << Joined(lines);
  EXPECT_TRUE(GraphPage(s)) << "no graph page shown";
  // EXIT closes the page.
  EXPECT_TRUE(NoPage(PressStepping(KEY_ESC, NoPage, 3000))) << Log();
  ASSERT_TRUE(RunClock()) << Log();
  kill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(), 2) << Log();
}
