// The port menu's questions over the harbour chart set up as the chart set,
// its cell holding a port table of our writer: the port at the cursor (at
// its position, near it within the view's search radius, not beyond), and
// its pilot-book page (the file name as stored, the chart and the port's
// name); opening the pilot book puts the chart beside the viewer.
#include <cmath>
#include <string>

#include "chart_board.h"
#include "harbour.h"
#include "layer_id.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info.h"
#include "port_tables.h"
#include "t_nav_info_private.h"

namespace {

constexpr U32 kScale12 = 12;  // a pixel a Mercator metre on the harbour's map

class NavInfoPortMenu : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    chartgen::PortTable table = port_tables::SmallTable(
        {port_tables::Site("Carrow Marina", Port().x, Port().y, chartgen::kQualifierPort, {{7, 0, {}}}),
         port_tables::Site("Outer Harbour", Port().x + 3000, Port().y, chartgen::kQualifierPort, {})});
    table.externalFileNames = std::vector<std::string>{"MARINAS\\CARROW.HTM"};
    chartgen::Chart chart = harbour::Chart();
    chart.portTables.push_back(chartgen::BuildPortBlock(table));
    Insert(0);
    Write(ChartFolder(0) + "/HARBOUR.NV2", chartgen::BuildChart(chart));
    Setup();
    ASSERT_TRUE(chart::s_bChartsAvailable.load());
    H_DATABASE_bUpdateValueU32(FCID("SNCS"), kScale12, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
  }
  void TearDown() override {
    T_NAV_INFO_vReset(0);
    ChartBoard::TearDown();
  }
  static POINT Port() { return POINT{harbour::CentreX() + 200, harbour::CentreY() + 100}; }
  // The port the menu finds at the point, asked in the chart task's thread.
  static BOOLEAN PortAt(POINT pt, POINT *pPort, S32 *pCode) {
    BOOLEAN b = FALSE;
    InChartTask([&] { b = T_NAV_INFO_bGetPortAtCursor(&pt, pPort, pCode); });
    return b;
  }
};

}  // namespace

TEST_F(NavInfoPortMenu, ThePortAtTheCursorLiesWithinTheSearchRadius) {
  // The view's search radius at this scale, in metres.
  static MAPCONTEXT2 map;
  RESOURCECONTEXT2 *pResources = nullptr;
  POINT at = Port();
  double radiusNm = 0.0;
  InChartTask([&] {
    ASSERT_TRUE(T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &at, &map, &pResources));
    radiusNm = T_NAV_INFO_dRadiusOfMap(map);
  });
  ASSERT_GT(radiusNm, 0.0);
  // Mercator metres per true metre at the harbour's latitude.
  POSITION pos{};
  const POINT port = Port();
  nv_MeterToDegr(&port, &pos);
  const double stretch = 1.0 / std::cos(pos.lat * M_PI / 180.0);
  const S32 inside = static_cast<S32>(radiusNm * 1852.0 * stretch * 0.8);
  const S32 beyond = static_cast<S32>(radiusNm * 1852.0 * stretch * 1.3);
  const struct {
    POINT cursor;
    bool found;
  } cases[] = {{port, true}, {{port.x + inside, port.y}, true}, {{port.x, port.y - beyond}, false}};
  for (const auto &c : cases) {
    POINT found{};
    S32 code = -1;
    EXPECT_EQ(PortAt(c.cursor, &found, &code) != FALSE, c.found) << c.cursor.x - port.x << " " << c.cursor.y - port.y;
    if (c.found) {
      EXPECT_EQ(found.x, port.x);
      EXPECT_EQ(found.y, port.y);
      EXPECT_GE(code, 0);
    }
  }
}

TEST_F(NavInfoPortMenu, APortWithAFileHasAPilotBookPageAndOneWithoutHasNone) {
  char file[127] = {}, marina[127] = {};
  S32 chartId = -1;
  BOOLEAN bCarrow = FALSE, bOuter = TRUE;
  const POINT carrow = Port(), outer{Port().x + 3000, Port().y};
  InChartTask([&] {
    bCarrow = T_NAV_INFO_bPortHasPilotBookEntry(&carrow, file, sizeof file, marina, sizeof marina, &chartId);
    bOuter = T_NAV_INFO_bPortHasPilotBookEntry(&outer, nullptr, 0, nullptr, 0, nullptr);
  });
  EXPECT_TRUE(bCarrow);
  EXPECT_EQ(std::string(file), "MARINAS\\CARROW.HTM");
  EXPECT_EQ(std::string(marina), "Carrow Marina");
  EXPECT_EQ(chartId, chart::s_ChartList[0].iChartId);
  EXPECT_FALSE(bOuter);

  // Opening it with a pilot book present shows the chart beside it.
  H_DATABASE_bUpdateEverythingBoolean(FCID("IPPB"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_NAV_INFO_vSetup(FALSE, TRUE);
  const POSITION pos{};
  InChartTask([&] { T_NAV_INFO_vOpenPilotBook(&carrow, &pos); });
  U32 view = 0, split = 0;
  BOOLEAN bChart = FALSE;
  H_DATABASE_bFetchU32(FCID("CVEW"), &view, nullptr, nullptr);
  H_DATABASE_bFetchU32(FCID("CVAS"), &split, nullptr, nullptr);
  H_DATABASE_bFetchBoolean(FCID("SVCH"), &bChart, nullptr, nullptr);
  EXPECT_EQ(view, static_cast<U32>(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY));
  EXPECT_EQ(split, 2u);
  EXPECT_TRUE(bChart);
  EXPECT_FALSE(s_Info.bRetrievingData);
}
