// The card scan and the chart sets: card names, the entries of a card, of
// both cards and of the built-in charts, files that cannot be used, chart
// sets found by their names, and the name withdrawn with the card.
#include <algorithm>
#include <set>

#include "chart_board.h"
#include "u_chart_cache_private.h"
#include "chartdata/u_chart_cache.h"
#include "runtime/h_memory.h"

namespace {

using chartgen::MapHeader;

class ChartScan : public ChartBoard {};

S32 IdOf(S32 entries, const std::string &name) {
  for (S32 j = 0; j < entries; ++j) {
    char buffer[256] = "";
    U_CHART_CACHE_bGetChartFilename(chart::s_ChartList[j].iChartId, buffer);
    if (chart::s_ChartList[j].iChartId >= 0 && name == buffer) return chart::s_ChartList[j].iChartId;
  }
  return -1;
}

}  // namespace

// An empty file in the root names the card, whatever its charts are called;
// without one the first chart cell does, cut to 8 characters, in upper case.
TEST_F(ChartScan, CardNameFromAnEmptyFileElseTheFirstCell) {
  struct CASE {
    const char *emptyFile;
    const char *cell;
    const char *name;
  };
  for (const CASE &c : {CASE{"abc.txt", "REGION.NV2", "ABC"}, CASE{nullptr, "Longername1.nv2", "LONGERNA"},
                        CASE{nullptr, "fish.NV3", "FISH"}, CASE{"Abcdefghijk.dat", "X.NV2", "ABCDEFGH"}}) {
    std::filesystem::remove_all(Card(0));
    Insert(0);
    if (c.emptyFile != nullptr) Touch(0, c.emptyFile);
    WriteCell(0, c.cell);
    U_CHART_CACHE_vCloseAllChartFiles();
    T_CHART_vFreeAll();
    EXPECT_EQ(Scan(), 1) << c.cell;
    EXPECT_EQ(Name(0), c.name) << c.cell;
    EXPECT_EQ(Name(1), "<null>");
  }
}

// NV2 marks a chart card, NV3 a Fish'N Chip card; each cell's entry has the
// chart source of its slot and is on a removable card.
TEST_F(ChartScan, CardKindsAndChartSources) {
  Insert(0);
  Insert(1);
  WriteCell(0, "A.NV2");
  WriteCell(1, "B.NV3");
  ASSERT_EQ(Scan(), 2);
  EXPECT_TRUE(T_CHART_READB_bIsChartCard(0));
  EXPECT_FALSE(T_CHART_READB_bIsFishNChipCard(0));
  EXPECT_FALSE(T_CHART_READB_bIsChartCard(1));
  EXPECT_TRUE(T_CHART_READB_bIsFishNChipCard(1));
  EXPECT_EQ(chart::s_ChartList[0].ucChartSelectFileType, CHART_SELECT_BOTTOMCHART);
  EXPECT_EQ(chart::s_ChartList[1].ucChartSelectFileType, CHART_SELECT_TOPFISHNCHIP);
  EXPECT_TRUE(chart::s_ChartList[0].bDeviceIsRemovable && chart::s_ChartList[1].bDeviceIsRemovable);
  EXPECT_EQ(Name(1), "B");
}

// REGION.NV2, REGION.BP2 and REGION.PP form one chart set; REG.NV2 is a chart
// of its own and does not take REGION.BP2 as its port file (whole stems).
TEST_F(ChartScan, ChartSetsByWholeStems) {
  Insert(0);
  WriteCell(0, "REGION.NV2");
  WriteCell(0, "region.pp");
  WriteCell(0, "REG.NV2");
  Write(ChartFolder(0) + "/REGION.BP2", std::vector<uint8_t>(64, 0));
  Write(ChartFolder(0) + "/notes.txt", std::vector<uint8_t>(8, 1));
  const S32 n = Scan();
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(U_CHART_CACHE_bSetupPlatinumCharts());
  const S32 cell = IdOf(n, "REGION.NV2"), port = IdOf(n, "REGION.BP2"), photo = IdOf(n, "region.pp"),
            reg = IdOf(n, "REG.NV2");
  ASSERT_TRUE(cell >= 0 && port >= 0 && photo >= 0 && reg >= 0);
  for (S32 id : {cell, port, photo}) {
    EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId(id), cell) << id;
    EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId(id), port) << id;
    EXPECT_EQ(U_CHART_CACHE_s32GetPPChartId(id), photo) << id;
    EXPECT_EQ(U_CHART_CACHE_s32GetPSGChartId(id), -1) << id;
  }
  EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId(reg), reg);
  EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId(reg), -1);
  EXPECT_EQ(U_CHART_CACHE_eGetChartFileType(port), CHART_FILETYPE_BP2);
  EXPECT_EQ(U_CHART_CACHE_s32GetChartDevice(port), 0);
  char *pcPath = U_CHART_CACHE_pComposeAerialPhotoName(cell, "P1.jpg");
  EXPECT_STREQ(pcPath, "/mnt/mmc0/RODUVIDI/CHARTS/TOPDOWN/P1.jpg");
  H_MEMORY_vFree(pcPath);
  EXPECT_FALSE(ap_CheckFile(cell, "P1.jpg"));
  std::filesystem::create_directories(ChartFolder(0) + "/TOPDOWN");
  Touch(0, "RODUVIDI/CHARTS/TOPDOWN/P1.jpg");
  EXPECT_TRUE(ap_CheckFile(cell, "P1.jpg"));
}

// Only chart cells: no chart set with ports or photos.
TEST_F(ChartScan, CellsAloneAreNoPlatinumSet) {
  Insert(1);
  WriteCell(1, "ONE.NV2");
  ASSERT_EQ(Scan(), 1);
  EXPECT_FALSE(U_CHART_CACHE_bSetupPlatinumCharts());
  EXPECT_EQ(U_CHART_CACHE_s32GetChartDevice(chart::s_ChartList[0].iChartId), 1);
}

// 400 cells on a card give 372 entries; two such cards stop at 472, the
// built-in charts included.
TEST_F(ChartScan, EntriesPerCardAndInAll) {
  Insert(0);
  const std::vector<uint8_t> cell = chartgen::BuildCell({chartgen::FixtureMap()});
  for (int i = 0; i < 400; ++i) Write(ChartFolder(0) + "/C" + std::to_string(i) + ".NV2", cell);
  WriteBuiltIn("world.nv2", cell);
  EXPECT_EQ(Scan(), 372 + 1);
  U_CHART_CACHE_vCloseAllChartFiles();
  T_CHART_vFreeAll();
  Insert(1);
  for (int i = 0; i < 400; ++i) Write(ChartFolder(1) + "/D" + std::to_string(i) + ".NV2", cell);
  EXPECT_EQ(Scan(), 472);
  EXPECT_EQ(chart::s_ChartList[471].ucChartSelectFileType, CHART_SELECT_TOPCHART);
}

// A cell whose map directory cannot be read takes an entry marked absent and
// counted; its file is closed (its id and blocks free again).
TEST_F(ChartScan, UnreadableDirectoryTakesAnAbsentEntryAndIsClosed) {
  Insert(0);
  std::vector<uint8_t> broken = chartgen::BuildCell({chartgen::FixtureMap(), chartgen::FixtureMap()});
  broken.resize(broken.size() - 12);  // the directory runs past the end
  Write(ChartFolder(0) + "/BROKEN.NV2", broken);
  ASSERT_EQ(Scan(), 1);
  EXPECT_EQ(chart::s_ChartList[0].iChartId, -1);
  EXPECT_EQ(chart::s_MapDirectory[0], nullptr);
  EXPECT_EQ(U_CHART_CACHE_psFileControl(0)->device, DEVICE_NONE);
}

// Without a card only the built-in files that exist are opened; each whose
// directory loads has chart source 1 and is not removable.
TEST_F(ChartScan, BuiltInChartsWithoutCards) {
  const std::vector<uint8_t> cell = chartgen::BuildCell({chartgen::FixtureMap()});
  WriteBuiltIn("world.nv2", cell);
  WriteBuiltIn("MI.nv2", cell);
  ASSERT_EQ(Scan(), 2);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(chart::s_ChartList[j].ucChartSelectFileType, CHART_SELECT_INTERNAL);
    EXPECT_FALSE(chart::s_ChartList[j].bDeviceIsRemovable);
    ASSERT_NE(chart::s_MapDirectory[j], nullptr);
    EXPECT_EQ(chart::s_MapDirectory[j]->iNumOfMaps, 1);
  }
  EXPECT_EQ(Name(0), "<null>");
  EXPECT_FALSE(T_CHART_READB_bIsChartCard(0));
}

// A card taken out takes its name with it.
TEST_F(ChartScan, RemovedCardHasNoName) {
  Insert(0);
  WriteCell(0, "HARBOUR.NV2");
  Scan();
  EXPECT_EQ(Name(0), "HARBOUR");
  U_CHART_CACHE_vCloseAllChartFiles();
  Remove(0);
  EXPECT_EQ(Scan(), 0);
  EXPECT_EQ(Name(0), "<null>");
}

// Map directories that no longer fit beside the chart images leave their
// files out (logged) instead of resetting the unit; one image always stays.
TEST_F(ChartScan, DirectoriesThatDoNotFitAreLeftOut) {
  Insert(0);
  WriteCell(0, "A.NV2");
  WriteCell(0, "B.NV2");
  // Carve the store down to one image and a few bytes.
  const U32 slice = CHART_IMAGE_BYTES;
  for (int i = 0; i < CHART_IMAGE_COUNT - 1; ++i) ASSERT_NE(chart::pvTryMalloc(slice - 16), nullptr);
  while (chart::pvTryMalloc(16) != nullptr) {
  }
  EXPECT_EQ(T_CHART_nChartImageCount(), 1);
  EXPECT_EQ(Scan(), 0);
  EXPECT_EQ(T_CHART_nChartImageCount(), 1);
  EXPECT_EQ(U_CHART_CACHE_psFileControl(0)->device, DEVICE_NONE);
  const std::string name = Name(0);
  EXPECT_TRUE(name == "A" || name == "B") << "the card is still named: " << name;
}
