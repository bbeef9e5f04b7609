// The port menu's questions over the harbour chart set up as the chart set,
// its cell holding a port table of our writer: the port at the cursor (at
// its position, near it within the view's search radius, not beyond), and
// its pilot-book page (the file name as stored, the chart and the port's
// name); opening the pilot book puts the chart beside the viewer; the
// photo file grouped with the chart names a photo point whose picture is
// read from the card; the open lake-chart card's texts at the cursor.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "imagery/iit_toolkit.h"
#include "bowl_lake.h"
#include "chart/u_chart_generic.h"
#include "chart_board.h"
#include "harbour.h"
#include "lakechart/cl_geo.h"
#include "lakegen.h"
#include "layer_id.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo/t_nav_info.h"
#include "port_tables.h"
#include "t_nav_info_private.h"

namespace {

constexpr U32 kScale12 = 12;  // a pixel a Mercator metre on the harbour's map
constexpr uint32_t kPortPhotoId = 9001;

class NavInfoPortMenu : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    chartgen::PortTable table = port_tables::SmallTable(
        {port_tables::Site("Carrow Marina", Port().x, Port().y, chartgen::kQualifierPort, {{7, 0, {}}, {6, 0, {}}}),
         port_tables::Site("Outer Harbour", Port().x + 3000, Port().y, chartgen::kQualifierPort, {})});
    table.externalFileNames = std::vector<std::string>{"MARINAS\\CARROW.HTM"};
    // The marina's photo: the photo file's point of that id.
    table.xf2 = std::vector<std::vector<chartgen::Xf2Group>>{{{215, {{1, kPortPhotoId}}}}};
    chartgen::Chart chart = harbour::Chart();
    chart.portTables.push_back(chartgen::BuildPortBlock(table));
    Insert(0);
    Write(ChartFolder(0) + "/HARBOUR.NV2", chartgen::BuildChart(chart));
    // The photo file: the harbour's map holding a photo point and the
    // marina's photo.
    const auto a = [](const char *acronym) { return chartgen::AttributeCode(acronym); };
    chartgen::Feature point = Point("panpho", Photo(), {{a("imgfil"), chartgen::Value::Number(4711)}});
    chartgen::Feature marina =
        Point("panpho", Port(),
              {{a("imgfil"), chartgen::Value::Number(4712)}, {a("uniqid"), chartgen::Value::Number(kPortPhotoId)}});
    Write(ChartFolder(0) + "/HARBOUR.PP", chartgen::BuildChart(OneLayer(184, {point, marina})));
    // The port-services-guide file: the harbour's map holding one guide entry.
    chartgen::Feature entry = Point("psgiio", Guide(),
                                    {{a("catser"), chartgen::Value::Number(31)},
                                     {a("catsub"), chartgen::Value::Bytes({3, 5})},
                                     {a("zipcde"), chartgen::Value::Text("04011")},
                                     {a("telnum"), chartgen::Value::Text("555 0134")},
                                     {a("frenum"), chartgen::Value::Text("800 555 0199")},
                                     {a("faxnum"), chartgen::Value::Text("555 0135")},
                                     {a("e_mail"), chartgen::Value::Text("bait@carrow.uk")},
                                     {a("websit"), chartgen::Value::Text("carrow.example")}});
    Write(ChartFolder(0) + "/HARBOUR.PSG", chartgen::BuildChart(OneLayer(188, {entry})));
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
  static POINT Photo() { return POINT{harbour::CentreX() - 300, harbour::CentreY() - 200}; }
  static chartgen::Feature Point(const char *objectClass, POINT at, chartgen::Attributes attributes) {
    chartgen::Feature f;
    f.type = 40;
    f.objectClass = chartgen::ClassCode(objectClass);
    f.x = at.x;
    f.y = at.y;
    f.attributes = std::move(attributes);
    return f;
  }
  // The harbour's map with one layer of point features in place of its own.
  static chartgen::Chart OneLayer(uint8_t code, const std::vector<chartgen::Feature> &features) {
    chartgen::Chart chart = harbour::Chart();
    chartgen::Layer layer;
    layer.code = code;
    for (const chartgen::Feature &f : features) layer.features.emplace_back(std::in_place_index<0>, f);
    chart.maps[0].layers.clear();
    chart.maps[0].layers.emplace_back(std::in_place_index<0>, layer);
    return chart;
  }
  static POINT Guide() { return POINT{harbour::CentreX() + 900, harbour::CentreY() - 700}; }
  // A 64 x 48 blue JPEG in the card's root, by cjpeg.
  void BluePhoto(const std::string &name) {
    const std::string ppm = Card(0) + "/blue.ppm";
    {
      std::ofstream f(ppm, std::ios::binary);
      f << "P6\n64 48\n255\n";
      for (int i = 0; i < 64 * 48; ++i) f << '\0' << '\0' << '\xF0';
    }
    ASSERT_EQ(std::system(("cjpeg -outfile " + Card(0) + "/" + name + " " + ppm).c_str()), 0);
    std::filesystem::remove(ppm);
  }
  // The imagery toolkit set up as the unit does at start.
  static void Toolkit(std::vector<U8> &load, std::vector<U8> &storage) {
    const S32 sizes[1] = {64}, counts[1] = {1};
    void *const storages[1] = {storage.data()};
    ASSERT_EQ(iitInitToolkit(load.data(), static_cast<S32>(load.size()), 1, sizes, counts, storages), 0);
  }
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
  EXPECT_EQ(U_CHART_CACHE_eGetChartFileType(chartId), CHART_FILETYPE_NV2) << "the chart cell, not its photo file";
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

TEST_F(NavInfoPortMenu, ThePhotoPointsPictureIsReadFromTheCard) {
  // Two files begin with the photo's number: one is no picture.
  std::ofstream(Card(0) + "/4711.txt") << "not a picture";
  ASSERT_NO_FATAL_FAILURE(BluePhoto("4711.jpg"));
  std::vector<U8> load(4 << 20), storage(IIT_CACHE_STORAGE(64, 1));
  ASSERT_NO_FATAL_FAILURE(Toolkit(load, storage));
  const POINT photo = Photo(), elsewhere{Photo().x + 2000, Photo().y};
  BOOLEAN bHere = FALSE, bElsewhere = TRUE;
  InChartTask([&] {
    bHere = T_NAV_INFO_bSearchForPhoto(&photo, nullptr, nullptr, nullptr, FALSE);
    bElsewhere = T_NAV_INFO_bSearchForPhoto(&elsewhere, nullptr, nullptr, nullptr, FALSE);
  });
  EXPECT_TRUE(bHere);
  EXPECT_FALSE(bElsewhere);
  T_NAV_INFO_vSetup(TRUE, TRUE);
  const POSITION pos{};
  InChartTask([&] { T_NAV_INFO_vOpenPanoramicPhoto(&photo, &pos, FALSE); });
  EXPECT_TRUE(s_Info.bPhotoPresent);
  ASSERT_NE(s_Info.pPhotoName, nullptr);
  EXPECT_EQ(std::string(s_Info.pPhotoName), "/mnt/mmc0/4711.jpg");
  EXPECT_FALSE(s_Info.bRetrievingData);
  const U16 centre = static_cast<const U16 *>(static_cast<const void *>(s_aSharedBitmapBuffer))[240 * 640 + 320];
  EXPECT_GE(centre & 0x1F, 0x1Cu) << std::hex << centre;
  iitShutdown();
}

TEST_F(NavInfoPortMenu, APortsPhotoIsThePointItsServicesName) {
  ASSERT_NO_FATAL_FAILURE(BluePhoto("4712.jpg"));
  std::vector<U8> load(4 << 20), storage(IIT_CACHE_STORAGE(64, 1));
  ASSERT_NO_FATAL_FAILURE(Toolkit(load, storage));
  const POINT carrow = Port(), outer{Port().x + 3000, Port().y}, near{Port().x + 5, Port().y};
  BOOLEAN bCarrow = FALSE, bOuter = TRUE, bNear = TRUE;
  InChartTask([&] {
    bCarrow = T_NAV_INFO_bSearchForPhoto(&carrow, nullptr, nullptr, nullptr, TRUE);
    bOuter = T_NAV_INFO_bSearchForPhoto(&outer, nullptr, nullptr, nullptr, TRUE);
    bNear = T_NAV_INFO_bSearchForPhoto(&near, nullptr, nullptr, nullptr, TRUE);
  });
  EXPECT_TRUE(bCarrow);
  EXPECT_FALSE(bOuter) << "a port without photo services";
  EXPECT_FALSE(bNear) << "only at the port's own position";
  T_NAV_INFO_vSetup(TRUE, TRUE);
  const POSITION pos{};
  InChartTask([&] { T_NAV_INFO_vOpenPanoramicPhoto(&carrow, &pos, TRUE); });
  EXPECT_TRUE(s_Info.bPhotoPresent);
  ASSERT_NE(s_Info.pPhotoName, nullptr);
  EXPECT_EQ(std::string(s_Info.pPhotoName), "/mnt/mmc0/4712.jpg");
  iitShutdown();
}

TEST_F(NavInfoPortMenu, ABuoyAFewPixelsFromTheCursorIsDescribed) {
  // The harbour's port-hand buoy 60 m west and 20 m north of its centre; at
  // this scale a pixel is a Mercator metre.
  const POINT buoy{harbour::CentreX() - 60, harbour::CentreY() + 20};
  const struct {
    S32 dx, dy;
    bool described;
  } cases[] = {{0, 0, true}, {12, -9, true}, {400, 300, false}};
  for (const auto &c : cases) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    InChartTask([&] { T_NAV_INFO_vAddChartInfo(POINT{buoy.x + c.dx, buoy.y + c.dy}); });
    std::string all;
    for (U32 i = 0; i < s_Info.nCount; ++i) all += std::string(s_Info.sLine[i]) + "|";
    EXPECT_EQ(all.find("buoy") != std::string::npos, c.described) << c.dx << " " << c.dy << ": " << all;
  }
}

// A guide entry read from the chart set's guide file gives every row of the
// page's port-services layout, sub-categories and contacts included.
TEST_F(NavInfoPortMenu, AGuideEntryAtTheCursorGivesItsServiceRows) {
  T_NAV_INFO_vSetup(FALSE, TRUE);
  InChartTask([&] { T_NAV_INFO_vAddChartInfo(Guide()); });
  std::vector<std::string> lines;
  for (U32 i = 0; i < s_Info.nCount; ++i) lines.emplace_back(s_Info.sLine[i] != nullptr ? s_Info.sLine[i] : "");
  // The names and the street are text-table entries of the chart; the page's
  // reading of those is the object describer's, tested with it.
  const std::vector<std::string> rows = {"-Hotels and motels-",   "--On the pier, Near--",   "04011",
                                         "tel: 555 0134",         "toll-free: 800 555 0199", "fax: 555 0135",
                                         "email: bait@carrow.uk", "http://carrow.example"};
  std::string all;
  for (const std::string &l : lines) all += l + "|";
  const auto at = std::search(lines.begin(), lines.end(), rows.begin(), rows.end());
  EXPECT_NE(at, lines.end()) << all;
}

namespace {

// The bowl lake of the lake-chart tests open as the lake-chart card, drawn
// once at 4 ground metres a pixel round its centre.
class NavInfoLakeCard : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    Insert(0);
    const std::string root = Card(0) + "/";
    ASSERT_TRUE(lakegen::Write(root, bowl::Lake()));
    ASSERT_TRUE(lakegen::WriteFile(root + "Shoalmap/symls2.bin", bowl::Symbols()));
    pixels_.assign(kSide * kSide / 2, 0);
    bitmap_.pBuffer = pixels_.data();
    bitmap_.pixels_wide = bitmap_.pixels_high = kSide;
    bitmap_.pixels_wide_full_screen = bitmap_.pixels_high_full_screen = kSide;
    bitmap_.__u32PixelWidthOfBuffer = bitmap_.__u32PixelHeightOfBuffer = kSide;
    view_.ptOffsetCenterMM = Mercator(0.0);
    const double mercatorPerGround = U_NAV_u16ScalingMMPerKm(view_.ptOffsetCenterMM.y) / 1024.0;
    view_.nPixelsPerMMM = static_cast<S32>(std::lround(1048576.0 / (4.0 * mercatorPerGround)));
    view_.pBitmap = &bitmap_;
    U_CHART_GENERIC_vChartCardOpen(0, DEPTHLOOM_BASE, kSide, kSide);
    ASSERT_EQ(U_CHART_GENERIC_eRenderChart(&view_), 0x80000000u);
  }
  void TearDown() override {
    T_NAV_INFO_vReset(0);
    U_CHART_GENERIC_vChartCardClose();
    ChartBoard::TearDown();
  }
  // A point east of the bowl's centre (ground metres), in Mercator metres.
  static POINT Mercator(double east) {
    DPOINT at = {bowl::kCentreX + east, static_cast<double>(bowl::kCentreY)};
    ConvertUTMtoLatLon(&at, 15, 1);
    POSITION pos{at.y, at.x};
    POINT pt{};
    nv_DegrToMeter(&pos, &pt);
    return pt;
  }
  static constexpr int kSide = 400;
  std::vector<U32> pixels_;
  BITMAP bitmap_{};
  CHART_VIEW_INFO view_{};
};

}  // namespace

TEST_F(NavInfoLakeCard, TheLakeChartsTextsAtTheCursorAreLines) {
  H_DATABASE_bUpdateValueS32(FCID("ICPM"), 0, P_NORMAL);
  T_NAV_INFO_vSetup(FALSE, TRUE);
  T_NAV_INFO_vAddLakeChartTexts(Mercator(450.0));
  ASSERT_GE(s_Info.nCount, 1u);
  EXPECT_EQ(std::string(s_Info.sLine[0]), "10 to 15 feet ");
  for (U32 i = 0; i < s_Info.nCount; ++i) {
    EXPECT_EQ(s_Info.nIndent[i], 0u);
    EXPECT_LE(std::strlen(s_Info.sLine[i]), 43u);
  }
  EXPECT_LT(s_Info.nCount, 20u);
}
