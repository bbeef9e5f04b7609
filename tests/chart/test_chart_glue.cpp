// The lake-chart card glue over data sets our generator writes on the
// board's cards: the own-depth-chart folders and the path texts that name
// them, opening and closing the one instance ('IPCS', the zoom step), the
// render into a chart image with its colours, the lake list's texts, and the
// answers without an open data set.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <filesystem>
#include <string>

#include "bowl_lake.h"
#include "lake_art.h"
#include "chart/t_chart_orient.h"
#include "chart/u_chart_generic.h"
#include "chart_board.h"
#include "graphics/g_bitmap.h"
#include "lakechart/cl_geo.h"
#include "lakegen.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_task.h"
#include "lakechart/cl_chart.h"
#include "lakechart/cl_malloc.h"
#include "nav/u_nav.h"

namespace {

class ChartGlue : public ChartBoard {
 protected:
  void TearDown() override {
    U_CHART_GENERIC_vChartCardClose();
    ChartBoard::TearDown();
  }
  // The bowl lake in a folder of the card in the slot ("" the card root).
  void WriteLake(int slot, const std::string &folder, const std::string &lakeList = "") {
    const std::string root = Card(slot) + "/" + folder;
    lakegen::DataSet d = bowl::Lake();
    if (!lakeList.empty()) d.lakeListText = lakeList;
    ASSERT_TRUE(lakegen::Write(root, d));
    ASSERT_TRUE(lakegen::WriteFile(root + "Shoalmap/symls2.bin", bowl::Symbols()));
  }
  static U32 U32Of(FOURCHARID id) {
    U32 v = 0xFFFFFFFFu;
    H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    return v;
  }
};

TEST_F(ChartGlue, FoldersFoundOnACardAndThePathTextsThatNameThem) {
  Insert(0);
  WriteLake(0, "");
  EXPECT_EQ(U_CHART_GENERIC_vScanDepthloomFolders(0), 0u) << "the base data set alone is the plain card";
  WriteLake(0, "DM/");
  WriteLake(0, "AER/");  // the satellite folder counts once, never as its two views
  ASSERT_EQ(U_CHART_GENERIC_vScanDepthloomFolders(0), 3u);
  struct Case {
    U32 count, slot, folder;
    BOOLEAN on;
  } cases[] = {{3, 0, DEPTHLOOM_BASE, TRUE}, {3, 0, 2, TRUE},  {3, 0, DEPTHLOOM_SAT, TRUE},
               {3, 0, 3, FALSE},             {2, 0, 2, FALSE}, {2, 0, DEPTHLOOM_SAT, TRUE},
               {0, 0, 0, FALSE},             {3, 0, 37, FALSE}, {3, 0, 38, FALSE},
               {3, 1, 2, FALSE},             {3, 2, 0, FALSE}};
  for (const Case &c : cases)
    EXPECT_EQ(U_CHART_GENERIC_bIsFolderOnCard(c.count, c.slot, c.folder), c.on)
        << c.count << " " << c.slot << " " << c.folder;
  EXPECT_EQ(U_CHART_GENERIC_vScanDepthloomFolders(1), 0u) << "no card in slot 1";

  struct PathCase {
    const char *text;
    U32 slot, folder;
  } paths[] = {{"0A1", 0, 3}, {"1", 1, 0}, {"0", 0, 0}, {"1T0", 1, 1}, {"020", 0, 62}, {"1S4", 1, 28}};
  for (const PathCase &p : paths) {
    U32 slot = 9, folder = 9;
    U_CHART_GENERIC_vGetDeviceAndFolderPath(p.text, &slot, &folder);
    EXPECT_EQ(slot, p.slot) << p.text;
    EXPECT_EQ(folder, p.folder) << p.text;
  }
  U32 slot = 9, folder = 7;
  U_CHART_GENERIC_vGetDeviceAndFolderPath("0ZZ", &slot, &folder);
  EXPECT_EQ(folder, 7u) << "a path id of no row leaves the folder";
  char id[8] = "x";
  U_CHART_GENERIC_vGetFolderPathID(2, id);
  EXPECT_STREQ(id, "A0");
  U_CHART_GENERIC_vGetFolderPathID(62, id);
  EXPECT_STREQ(id, "20");
}

TEST_F(ChartGlue, OpeningStepsTheZoomInAndClosingWritesNoInstance) {
  Insert(0);
  WriteLake(0, "");
  WriteLake(0, "DM1/");
  H_DATABASE_bUpdateValueU32(FCID("SNCS"), 8, P_NORMAL);
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, 200, 100);
  EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(U32Of(FCID("IPCS")), 1u);
  EXPECT_EQ(U32Of(FCID("SNCS")), 9u);
  char path[8] = {};
  U_CHART_GENERIC_vGetCurrentPathName(path);
  EXPECT_STREQ(path, "0");
  EXPECT_STREQ(U_CHART_GENERIC_pcChartCardName(0), "BOWL LAKE");
  EXPECT_STREQ(U_CHART_GENERIC_pcChartCardName(1), "");
  EXPECT_EQ(U_CHART_GENERIC_pcChartCardName(2), nullptr);

  // A second open (a larger picture, another folder) replaces the first.
  U_CHART_GENERIC_vChartCardOpen(0, static_cast<DEPTHLOOM_PATH_TYPE>(3), 400, 300);
  EXPECT_EQ(U32Of(FCID("SNCS")), 9u) << "9 is not stepped";
  U_CHART_GENERIC_vGetCurrentPathName(path);
  EXPECT_STREQ(path, "0A1");
  U_CHART_GENERIC_vChartCardClose();
  EXPECT_FALSE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(U32Of(FCID("IPCS")), 0u);

  // A folder without a data set opens nothing.
  U_CHART_GENERIC_vChartCardOpen(0, static_cast<DEPTHLOOM_PATH_TYPE>(6), 200, 100);
  EXPECT_FALSE(U_CHART_GENERIC_bIsChartCardOpen());
  EXPECT_EQ(U32Of(FCID("IPCS")), 0u);
  EXPECT_TRUE(U_CHART_GENERIC_bHasLakeChartData(0, DEPTHLOOM_BASE));
  EXPECT_FALSE(U_CHART_GENERIC_bHasLakeChartData(0, static_cast<DEPTHLOOM_PATH_TYPE>(6)));
  EXPECT_FALSE(U_CHART_GENERIC_bHasLakeChartData(1, DEPTHLOOM_BASE));
}

TEST_F(ChartGlue, WithoutAnOpenDataSetEveryAnswerIsTheEmptyOne) {
  EXPECT_EQ(U_CHART_GENERIC_nLakeListGetNumberOfRecords(), 0u);
  EXPECT_FALSE(U_CHART_GENERIC_bLakeListIsRecordValid(0));
  EXPECT_EQ(U_CHART_GENERIC_pcLakeListGetName(0), nullptr);
  EXPECT_EQ(U_CHART_GENERIC_fLakeListGetLatitude(0), 0.0);
  EXPECT_EQ(U_CHART_GENERIC_pcLakeListGetHiDefCode(), nullptr);
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo1(0), "");
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo2(0), "");
  EXPECT_EQ(U_CHART_GENERIC_fLakeListGetChartScale(0), 0.0);
  EXPECT_EQ(U_CHART_GENERIC_fScaleAdjustment(), 1.0);
  EXPECT_FALSE(U_CHART_GENERIC_bEnumChartInfoBegin(45.0, -93.0));
  EXPECT_EQ(U_CHART_GENERIC_pcEnumChartInfoNext(), nullptr);
  char pick[32] = {};
  int depth = 0, azimuth[2] = {}, deeper[2] = {}, user[2] = {};
  EXPECT_EQ(U_CHART_GENERIC_vSHMPilotInit(45.0, -93.0, 100, 5.0, pick, &depth, azimuth, deeper, user), nullptr);
  BITMAP b{};
  CHART_VIEW_INFO view{};
  view.pBitmap = &b;
  EXPECT_EQ(U_CHART_GENERIC_eRenderChart(&view), 0x8100u);
}

TEST_F(ChartGlue, TheLakeListsTextsAndScales) {
  Insert(0);
  WriteLake(0, "",
            "Name\tCounty\tLatitude\tLongitude\tWidth\tHeight\tAcres\tType\n"
            "Bowl Lake\tAitkin\t45.1\t-93.0\t800\t480\t158\tCT\n"
            "Pond\tCass\t45.2\t-93.1\t1600\t1600\t0\t\n"
            "Puddle\t\t45.3\t-93.2\t10\t10\t12\t\n"
            "Sea\tLake\t45.4\t-93.3\t900000000\t900000000\t99\t\n");
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, 200, 100);
  ASSERT_EQ(U_CHART_GENERIC_nLakeListGetNumberOfRecords(), 4u);
  EXPECT_TRUE(U_CHART_GENERIC_bLakeListIsRecordValid(3));
  EXPECT_FALSE(U_CHART_GENERIC_bLakeListIsRecordValid(4));
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetName(0), "Bowl Lake");
  EXPECT_TRUE(U_CHART_GENERIC_bLakeListIsHiDef(0));
  EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetHiDefCode(), "HD");
  struct Case {
    U32 lake;
    const char *info1, *info2;
    double scale;
  } cases[] = {{0, "Aitkin County", "Hi-Def Contora, 158 Acres", 13},  // 800 x 480 m: log2(565) + 4
               {1, "Cass", "", 14},                                    // 1,600 m square
               {2, "", "12 Acres", 8},                                 // kept at the smallest
               {3, "Lake County", "99 Acres", 31}};                    // and at the largest
  for (const Case &c : cases) {
    EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo1(c.lake), c.info1) << c.lake;
    EXPECT_STREQ(U_CHART_GENERIC_pcLakeListGetInfo2(c.lake), c.info2) << c.lake;
    EXPECT_EQ(U_CHART_GENERIC_fLakeListGetChartScale(c.lake), c.scale) << c.lake;
  }
}

// A view centred on the bowl's centre at 4 ground metres a pixel.
class ChartGlueRender : public ChartGlue {
 protected:
  void SetUp() override {
    ChartGlue::SetUp();
    Insert(0);
    WriteLake(0, "");
    pixels_.assign(kSide * kSide / 2, 0);
    bitmap_.pBuffer = pixels_.data();
    bitmap_.pixels_wide = bitmap_.pixels_high = kSide;
    bitmap_.pixels_wide_full_screen = bitmap_.pixels_high_full_screen = kSide;
    bitmap_.__u32PixelWidthOfBuffer = bitmap_.__u32PixelHeightOfBuffer = kSide;
    DPOINT centre = {static_cast<double>(bowl::kCentreX), static_cast<double>(bowl::kCentreY)};
    ConvertUTMtoLatLon(&centre, 15, 1);  // north
    POSITION pos{centre.y, centre.x};
    nv_DegrToMeter(&pos, &view_.ptOffsetCenterMM);
    const double mercatorPerGround = U_NAV_u16ScalingMMPerKm(view_.ptOffsetCenterMM.y) / 1024.0;
    view_.nPixelsPerMMM = static_cast<S32>(std::lround(1048576.0 / (4.0 * mercatorPerGround)));
    view_.pBitmap = &bitmap_;
  }
  // The colour at (x, y) from the top-left corner.
  COLOR At(int x, int y) const { return reinterpret_cast<const COLOR *>(pixels_.data())[y * kSide + x]; }
  static constexpr int kSide = 400;
  std::vector<U32> pixels_;
  BITMAP bitmap_{};
  CHART_VIEW_INFO view_{};
};

TEST_F(ChartGlueRender, TheBowlIsDrawnInItsShadesAtTheViewsScale) {
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  // 25 feet and deeper at the centre; land in the corners; the shore ring
  // (800 m, 200 px at 4 m) crosses the edges' middles.
  const COLOR deep = At(kSide / 2, kSide / 2), land = At(2, 2);
  EXPECT_NE(deep, land);
  EXPECT_EQ(At(kSide - 3, kSide - 3), land);
  EXPECT_EQ(At(kSide / 2 + 10, kSide / 2 - 10), deep);
  // Water is blue-white, land is not.
  EXPECT_EQ(deep & 0x1F, 0x1F);
  EXPECT_NE(land & 0x1F, 0x1F);
  EXPECT_NE(At(kSide / 2, 50), deep) << "150 m from the shore is shallower";

  // No scale is no picture; neither is a closed card.
  view_.nPixelsPerMMM = 0;
  EXPECT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x8100u);
  U_CHART_GENERIC_vChartCardClose();
  EXPECT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x8100u);
}

// Through the glue each band keeps its shade exactly, the rings between the
// bands stay black and land keeps its own colour (the chart image's RGB565).
TEST_F(ChartGlueRender, EveryBandHasItsShadeTheRingsAreBlackAndLandKeepsItsColour) {
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  // (251, 251, 255) for 0-5 ft ... (203, 203, 255) for 25-30 ft.
  const COLOR shades[6] = {0xFFDF, 0xF79F, 0xE73F, 0xDEFF, 0xD69F, 0xCE5F};
  // Along a ray 30 degrees north of east (clear of the tiles' seams), in
  // pixels of 4 m from the centre.
  const auto at = [this](double metres) {
    const double px = metres / 4.0;
    return At(kSide / 2 + static_cast<int>(std::lround(px * std::cos(M_PI / 6))),
              kSide / 2 - static_cast<int>(std::lround(px * std::sin(M_PI / 6))));
  };
  const auto radiusOf = [](double feet) { return bowl::kRadius * (1.0 - feet / 30.0); };
  for (int band = 0; band < 6; ++band) {
    SCOPED_TRACE(band);
    // The band's middle and the points a quarter of the way in from its edges.
    for (double f : {0.25, 0.5, 0.75}) EXPECT_EQ(at(radiusOf(5.0 * band + 5.0 * f)), shades[band]);
    if (band == 0) continue;
    // The ring at the band's shallow edge: black within a pixel of its radius.
    bool bBlack = false;
    for (double d = -6.0; d <= 6.0; d += 1.0) bBlack = bBlack || at(radiusOf(5.0 * band) + d) == 0x0000;
    EXPECT_TRUE(bBlack) << "no black ring at " << 5 * band << " ft";
  }
  // The land colour of the tiles' palette, (200, 190, 150), beyond the shore.
  EXPECT_EQ(at(bowl::kRadius + 60.0), 0xCDF2);
  EXPECT_EQ(At(2, 2), 0xCDF2);
}

// The library's 24-bit colours become the chart image's RGB565 by their top
// bits: land painted (180, 180, 255) shows as 0xB5BF, (64, 64, 64) as 0x4208.
TEST_F(ChartGlueRender, LibraryColoursBecomeRgb565ByTheirTopBits) {
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
  const struct {
    U8 r, g, b;
    COLOR want;
  } cases[] = {{180, 180, 255, 0xB5BF}, {64, 64, 64, 0x4208}, {200, 190, 150, 0xCDF2}};
  for (const auto &c : cases) {
    U_CHART_GENERIC_vChartCardClose();
    lakegen::DataSet d = bowl::Lake();
    for (auto &[cell, tile] : d.tiles[5]) {
      tile.palette[bowl::kLand * 4 + 0] = c.b;  // blue, green, red, spare
      tile.palette[bowl::kLand * 4 + 1] = c.g;
      tile.palette[bowl::kLand * 4 + 2] = c.r;
    }
    ASSERT_TRUE(lakegen::Write(Card(0) + "/", d));
    U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
    ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
    EXPECT_EQ(At(2, 2), c.want) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// A later open that needs a larger picture and heap gets them: the render
// of the larger view fills it (the sanitizer build would see an overrun).
TEST_F(ChartGlueRender, ALargerOpenGetsALargerPictureAndHeap) {
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, 40, 30);
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  EXPECT_EQ(At(kSide / 2 + 5, kSide / 2 - 5), 0xCE5F) << "25-30 ft at the centre";
  EXPECT_EQ(At(kSide - 2, 1), 0xCDF2) << "land in the far corner";
}

// Re-pointing takes the picture size it is given: a data set opened for the
// whole view and re-pointed for half of it renders the bottom-left quarter
// of the view; a picture larger than the open heap can render is refused and
// the picture stays. The path text names the slot and folder re-pointed to.
TEST_F(ChartGlueRender, RePointingTakesItsPictureSize) {
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, P_NORMAL);
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(0, DEPTHLOOM_BASE, kSide / 2, kSide / 2);
  char path[8] = {};
  U_CHART_GENERIC_vGetCurrentPathName(path);
  EXPECT_STREQ(path, "0");
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  EXPECT_EQ(At(kSide / 4 + 5, 3 * kSide / 4 - 5), 0xCE5F) << "25-30 ft at the small picture's centre";
  EXPECT_EQ(At(kSide - 2, 1), 0) << "the top right is not drawn";
  EXPECT_EQ(At(kSide / 2 + 2, kSide / 2 + 2), 0) << "nor the bottom right";

  std::fill(pixels_.begin(), pixels_.end(), 0);
  U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(0, DEPTHLOOM_BASE, 4 * kSide, 4 * kSide);
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  EXPECT_EQ(At(kSide / 4 + 5, 3 * kSide / 4 - 5), 0xCE5F) << "the half picture stayed";
  EXPECT_EQ(At(kSide - 2, 1), 0);
}

// Without a usable chart scale ('ICPM' missing, 0 or negative) the cursor
// texts search 20 m at 1 m a pixel instead of dividing by zero, and end.
TEST_F(ChartGlueRender, ObjectTextsWithoutAChartScaleStillEnd) {
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  DPOINT at = {bowl::kCentreX + 450.0, static_cast<double>(bowl::kCentreY)};
  ConvertUTMtoLatLon(&at, 15, 1);
  for (S32 ppm : {0, -5}) {
    H_DATABASE_bUpdateValueS32(FCID("ICPM"), ppm, P_NORMAL);
    ASSERT_TRUE(U_CHART_GENERIC_bEnumChartInfoBegin(at.y, at.x)) << ppm;
    std::vector<std::string> fields;
    for (const char *f = U_CHART_GENERIC_pcEnumChartInfoNext(); f != nullptr && fields.size() < 20;
         f = U_CHART_GENERIC_pcEnumChartInfoNext())
      fields.emplace_back(f);
    U_CHART_GENERIC_pcEnumChartInfoEnd();
    ASSERT_FALSE(fields.empty()) << ppm;
    EXPECT_EQ(fields.front(), "10 to 15 feet ") << ppm;
    EXPECT_LT(fields.size(), 20u) << ppm;
  }
}

// Each library entry the glue makes counted, with the locks its caller held:
// every call under lock 71, the re-pointing of the open data set under 104.
struct EntryCount {
  std::map<std::string, int> calls;
  std::set<std::string> unlocked;  // entries made without their lock
};
EntryCount g_entries;
void vCountEntry(const char *pcEntry) {
  const std::string name = pcEntry;
  ++g_entries.calls[name];
  const MUTEX lock = name == "ClCreatePath" ? 104 : 71;
  const S32 me = L_TASK_GetID(0);
  if (L_MUTEX_GetOwnerTaskID(lock) != me) g_entries.unlocked.insert(name);
}

TEST_F(ChartGlueRender, EveryLibraryCallIsMadeUnderItsLock) {
  g_entries = EntryCount{};
  g_pfnClEntryHook = vCountEntry;
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  {
    L_MUTEX_HOLD lake(104);  // as the chart task renders
    EXPECT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  }
  H_DATABASE_bUpdateValueS32(FCID("ICPM"), 1000, P_NORMAL);
  (void)U_CHART_GENERIC_fScaleAdjustment(&view_);
  DPOINT at = {bowl::kCentreX + 450.0, static_cast<double>(bowl::kCentreY)};
  ConvertUTMtoLatLon(&at, 15, 1);
  if (U_CHART_GENERIC_bEnumChartInfoBegin(at.y, at.x))
    for (int n = 0; n < 5 && U_CHART_GENERIC_pcEnumChartInfoNext() != nullptr; ++n) {
    }
  U_CHART_GENERIC_pcEnumChartInfoEnd();
  char pick[32] = {};
  int depth = 0, azimuth[2] = {}, deeper[2] = {}, user[2] = {};
  (void)U_CHART_GENERIC_vSHMPilotInit(at.y, at.x, 100, 5.0, pick, &depth, azimuth, deeper, user);
  (void)U_CHART_GENERIC_nLakeListGetNumberOfRecords();
  (void)U_CHART_GENERIC_bLakeListIsRecordValid(0);
  (void)U_CHART_GENERIC_pcLakeListGetName(0);
  (void)U_CHART_GENERIC_fLakeListGetLatitude(0);
  (void)U_CHART_GENERIC_fLakeListGetLongitude(0);
  (void)U_CHART_GENERIC_bLakeListIsHiDef(0);
  (void)U_CHART_GENERIC_pcLakeListGetHiDefCode();
  (void)U_CHART_GENERIC_pcLakeListGetInfo1(0);
  (void)U_CHART_GENERIC_pcLakeListGetInfo2(0);
  (void)U_CHART_GENERIC_fLakeListGetChartScale(0);
  (void)U_CHART_GENERIC_pcChartCardName(0);
  U_CHART_GENERIC_vChartCardOpen_ShoalmapDualMMCPath(0, DEPTHLOOM_BASE, kSide, kSide);
  U_CHART_GENERIC_vChartCardClose();
  g_pfnClEntryHook = nullptr;

  for (const char *entry : {"ClSetHeap", "ClCreateInstance", "ClGetChartPalette", "ClRenderChart",
                            "ClAdjustToClosestScale", "ClBeginEnumObjectsText", "ClEnumNextObjectText",
                            "ClEndEnumObjectsText", "ClSHMPilotInit", "ClLakeListGetNumberOfRecords",
                            "ClLakeListGetHiDefCode", "ClChartCardName", "ClCreatePath", "ClDestroyInstance",
                            "ClReleaseHeap"})
    EXPECT_GT(g_entries.calls[entry], 0) << entry << " was never called";
  EXPECT_TRUE(g_entries.unlocked.empty()) << "called without its lock: " << *g_entries.unlocked.begin();

  // The hook does see a call made without the lock.
  g_pfnClEntryHook = vCountEntry;
  (void)ClLakeListGetHiDefCode();
  g_pfnClEntryHook = nullptr;
  EXPECT_EQ(g_entries.unlocked, std::set<std::string>{"ClLakeListGetHiDefCode"});
}

// The cursor page's object texts come field by field: a text's tab splits it.
TEST_F(ChartGlueRender, ObjectTextsComeFieldByField) {
  const std::string folder = Card(0) + "/Shoalmap/";
  const auto tenth = [](int metres) { return static_cast<int16_t>(metres * 10000 / bowl::kCell); };
  lakegen::Bytes cell;
  for (const lakegen::Bytes &r : {lakegen::PointRecord(1, 5, 0, tenth(460), tenth(10), "Dock"),
                                  lakegen::PointRecord(2, 7, 2, tenth(455), tenth(0), "")})
    cell.insert(cell.end(), r.begin(), r.end());
  ASSERT_TRUE(lakegen::WriteFile(folder + "mnpnts.bin", lakegen::CellIndexFile({{3, cell}}, 5)));
  ASSERT_TRUE(lakegen::WriteFile(folder + "mn7.bmp", lakeart::SolidBmp(6, 200, 40, 40)));  // the brush pile's symbol
  const std::string text = "Brush pile\tplaced 2019";
  ASSERT_TRUE(lakegen::WriteFile(folder + "mntext.bin",
                                 lakegen::CellIndexFile({{2, lakegen::Bytes(text.begin(), text.end())}}, 0)));
  U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
  ASSERT_TRUE(U_CHART_GENERIC_bIsChartCardOpen());
  // The depth under the position comes from the rendered tiles, as on the unit.
  ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  DPOINT at = {bowl::kCentreX + 450.0, static_cast<double>(bowl::kCentreY)};
  ConvertUTMtoLatLon(&at, 15, 1);
  // A scale of 2 m a pixel: a search of 50 m.
  POSITION pos{at.y, at.x};
  POINT mm{};
  nv_DegrToMeter(&pos, &mm);
  const double mercatorPerGround = U_NAV_u16ScalingMMPerKm(mm.y) / 1024.0;
  H_DATABASE_bUpdateValueS32(FCID("ICPM"), static_cast<S32>(std::lround(524288.0 / mercatorPerGround)), P_NORMAL);
  std::vector<std::string> fields;
  for (int round = 0; round < 2; ++round) {  // a second enumeration starts afresh
    fields.clear();
    ASSERT_TRUE(U_CHART_GENERIC_bEnumChartInfoBegin(at.y, at.x));
    for (const char *f = U_CHART_GENERIC_pcEnumChartInfoNext(); f != nullptr && fields.size() < 20;
         f = U_CHART_GENERIC_pcEnumChartInfoNext())
      fields.emplace_back(f);
    U_CHART_GENERIC_pcEnumChartInfoEnd();
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"10 to 15 feet ", "Dock", "Brush pile", "placed 2019"}));
  EXPECT_EQ(U_CHART_GENERIC_pcEnumChartInfoNext(), nullptr) << "ended";
}

}  // namespace
