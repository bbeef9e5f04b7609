// The chart set-up: the chart language, the best scales, the port tables,
// semaphore 141, the reload that starts from nothing, and a file that keeps
// failing to read.
#include <cmath>

#include "LSVC/l_sema.h"
#include "chart_board.h"
#include "sema_id.h"

namespace {

using chartgen::Chart;
using chartgen::Language;
using chartgen::Text8;

class ChartSetup : public ChartBoard {
 protected:
  static Language Lang(const std::string &code) {
    return Language{code, false, {{9, 9, {{9, Text8("text of " + code)}}}}};
  }
  static Chart WithLanguages(const std::vector<std::string> &codes) {
    Chart c;
    c.maps = {chartgen::Map{chartgen::FixtureMap(), {}}};
    for (const std::string &code : codes) c.languages.push_back(Lang(code));
    return c;
  }
  static std::string SelectedLanguage(S32 j) {
    RESOURCECONTEXT2 *p = chart::s_pResourceContext[j];
    if (p == nullptr) return "<none>";
    char code[3] = {};
    ch2_GetLanguage(code, p);
    return std::string(code, 2);
  }
};

}  // namespace

// The chart's own language "LL" first, then the display language, then "EN".
TEST_F(ChartSetup, ChartLanguageThenDisplayLanguageThenEnglish) {
  struct CASE {
    std::vector<std::string> languages;
    U32 display;
    const char *chosen;
  };
  for (const CASE &c : {CASE{{"EN", "DE", "LL"}, 5, "LL"}, CASE{{"EN", "DE"}, 5, "DE"}, CASE{{"FR", "EN"}, 5, "EN"},
                        CASE{{"EN", "ES"}, 12, "ES"}, CASE{{"NO", "EN"}, 21, "EN"}}) {
    Insert(0);
    Write(ChartFolder(0) + "/LANG.NV2", chartgen::BuildChart(WithLanguages(c.languages)));
    Setup(c.display);
    ASSERT_EQ(T_CHART_nNumCharts(), 1);
    EXPECT_EQ(SelectedLanguage(0), c.chosen) << c.display;
  }
}

// The fixture map is native at scale 12; a map whose coarsest field is
// 3,704.54 m is native at its over-zoom limit + 15.
TEST_F(ChartSetup, BestScales) {
  Insert(0);
  chartgen::MapHeader wide;  // 0 to about 17.07 degrees north on a grid of 16 units
  wide.left = 0;
  wide.right = 1900000;
  wide.bottom = 0;
  wide.top = 1917500;
  wide.resolutionX = wide.resolutionY = 16;
  WriteCell(0, "TWO.NV2", {chartgen::FixtureMap(), wide});
  Setup();
  ASSERT_EQ(T_CHART_nNumCharts(), 1);
  const MAPDIRECTORY2 *pDir = chart::s_MapDirectory[0];
  ASSERT_NE(pDir, nullptr);
  ASSERT_EQ(pDir->iNumOfMaps, 2);
  EXPECT_EQ(T_CHART_nBestChartScale(0, 0), 12);
  EXPECT_EQ(std::lrint(std::log2(pDir->sMapHeader[1].fMinField / 3704.54)), 0) << pDir->sMapHeader[1].fMinField;
  EXPECT_EQ(T_CHART_nBestChartScale(0, 1), pDir->sMapHeader[1].sEnvLim.iMaxOvz + 15);
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
}

// Every set-up signals semaphore 141 for the 3-D chart task, at its end.
TEST_F(ChartSetup, SignalsTheThreeDimensionalTaskOncePerSetup) {
  Insert(0);
  WriteCell(0, "A.NV2");
  for (int round = 0; round < 2; ++round) {
    L_SEMA_SetPending(SEMA_CHART3D_SETUP);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_CHART3D_SETUP), -4);
    Setup();
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_CHART3D_SETUP, 0), 0) << round;
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_CHART3D_SETUP, 0), -1) << round;
  }
}

// A reload starts from nothing: a card taken out leaves no table behind, and
// 'IPEN' says whether a chart set with ports or photos is there.
TEST_F(ChartSetup, ReloadStartsFromNothing) {
  Insert(0);
  WriteCell(0, "SET.NV2");
  Write(ChartFolder(0) + "/SET.AP", std::vector<uint8_t>(16, 0));
  Setup();
  EXPECT_EQ(T_CHART_nNumCharts(), 2);
  BOOLEAN bPlatinum = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("IPEN"), &bPlatinum, nullptr, nullptr));
  EXPECT_TRUE(bPlatinum);
  EXPECT_LT(T_CHART_nChartImageCount(), CHART_IMAGE_COUNT);
  Remove(0);
  Setup();
  EXPECT_EQ(T_CHART_nNumCharts(), 0);
  EXPECT_EQ(chart::s_MapDirectory[0], nullptr);
  EXPECT_EQ(chart::s_pResourceContext[0], nullptr);
  EXPECT_EQ(T_CHART_nChartImageCount(), CHART_IMAGE_COUNT);
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("IPEN"), &bPlatinum, nullptr, nullptr));
  EXPECT_FALSE(bPlatinum);
}

// A file whose texts cannot be read restarts the set-up once; after that it
// is left out and the set-up ends with the other charts.
TEST_F(ChartSetup, FileThatKeepsFailingIsLeftOutAfterOneRestart) {
  Insert(0);
  chartgen::ChartLayout layout;
  std::vector<uint8_t> bytes = chartgen::BuildChart(WithLanguages({"EN"}), &layout);
  ASSERT_FALSE(layout.textRecords.empty());
  ASSERT_FALSE(layout.textRecords[0].empty());
  bytes.resize(layout.textRecords[0][0] + 3);  // the text records end inside a record
  Write(ChartFolder(0) + "/BROKEN.NV2", bytes);
  WriteCell(0, "GOOD.NV2");
  Setup();
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
  int good = 0, absent = 0;
  for (S32 j = 0; j < T_CHART_nNumCharts(); ++j) {
    if (chart::s_ChartList[j].iChartId < 0) {
      ++absent;
    } else if (chart::s_MapDirectory[j] != nullptr && T_CHART_nBestChartScale(j, 0) == 12) {
      ++good;
    }
  }
  EXPECT_EQ(good, 1);
  EXPECT_EQ(absent, 1);
}

// Text resources that no longer fit beside the chart images leave their file
// out of the chart set (logged, the file closed) instead of resetting the
// unit; the image left stays.
TEST_F(ChartSetup, TablesThatDoNotFitAreLeftOut) {
  Insert(0);
  WriteCell(0, "A.NV2");
  // One image and about 30 KB: room for a map directory, none for texts.
  for (int i = 0; i < CHART_IMAGE_COUNT - 1; ++i) ASSERT_NE(chart::pvTryMalloc(CHART_IMAGE_BYTES - 4096), nullptr);
  ASSERT_NE(chart::pvTryMalloc(23 * 4096 - 30000), nullptr);
  ASSERT_LT(30000u, sizeof(RESOURCECONTEXT2));
  InChartTask([] { T_CHART_vSetupCharts(0, FALSE); });
  ASSERT_EQ(T_CHART_nNumCharts(), 1);
  EXPECT_EQ(chart::s_ChartList[0].iChartId, -1);
  EXPECT_EQ(chart::s_pResourceContext[0], nullptr);
  EXPECT_EQ(chart::s_MapDirectory[0], nullptr);
  EXPECT_EQ(T_CHART_nChartImageCount(), 1);
  EXPECT_EQ(Name(0), "A");
}
