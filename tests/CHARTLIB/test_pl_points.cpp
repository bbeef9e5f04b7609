// Point symbols: the rules by layer and object class as a table of cases
// (the landmark cairn with its own pivot, calling-in points by traffic and
// orientation, photos on a turned chart, port services, seabed texts,
// dangers near and far, by day and at night); annotations placed by their
// display control, and without an entry for the zoom shown by their symbol
// alone; soundings following group 0 even in the detailed chart; the
// checkpoint every 64 features; and the pivots chosen by the call, so that a
// choice for the object information in another thread leaves the chart's
// alone.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "pl_points.h"

namespace {

using pl_cells::A;
using pl_points::Attributes;
using pl_points::Expected;
using pl_points::Value;

struct PointCase {
  UCHAR code;
  const char *cls;
  Attributes attributes;
  std::string expected;
  PL_PRESENTATION presentation = PL_TOGGLE_INT;
  SINT power = pl_points::kNearPower;
  PL_DISPLAYMODE mode = PL_DISPMODE_DAY;
  double degrees = 0.0;
  U32 category = 0;
};

class PlPoints : public testing::Test {
 protected:
  void SetUp() override {
    pl_render::LoadChartColours();
    pl_points::InstallChartFonts();
  }

  // The symbol and the text the rules give the case's feature.
  std::string Choose(const PointCase &c) {
    chartgen::Chart chart =
        pl_cells::ChartOf({{c.code, 0, 0, 0, {pl_points::Point(c.cls, 0, 0, c.attributes)}}}, {{30, "Harbour"}});
    std::get<chartgen::Layer>(chart.maps[0].layers[0]).spatialOrCategory = c.category;
    pl_cells::Cell cell(files_, chart);
    pl_points::SetPower(&cell.map, c.power);
    cell.First();
    pl_render::Image image(64, 64, pl_cells::kCentrePixel, c.degrees);
    image.settings.PresentationType = c.presentation;
    image.settings.DispMode = c.mode;
    PL_POINTSYMBOL out{};
    NAVAID_GROUPDATA navaids{};
    LIGHT_GROUPDATA lights{};
    pl_ClearNavaidGroupData(&navaids);
    pl_ClearLightGroupData(&lights);
    const ERRORCODE status = plr_ProcessPointLayer(&image.wl, &image.settings, &cell.map, cell.resources.get(),
                                                   &cell.feature, c.code, FALSE, &out, &navaids, &lights, c.category);
    if (status != CH2_OK) return "status " + std::to_string(status);
    std::string text = pl_points::Describe(out.sBitmap, out.sPivot);
    if (out.acText[0] != '\0') text += std::string(" \"") + out.acText + "\"";
    return text;
  }

  ChartFiles files_;
};

TEST_F(PlPoints, SymbolsByLayerClassAndAttributes) {
  const U8 P = PL_BITMAP_POINT;
  const std::vector<PointCase> cases = {
      // The cairn of the navaids, standing on its foot whatever the table says.
      {64, "LNDMRK", {{A("CATLMK"), Value::Bytes({1})}}, "53/152 (8, 19)"},
      {64, "LNDMRK", {{A("CATLMK"), Value::Bytes({1})}}, Expected(P, 21), PL_TOGGLE_US},
      {64, "LNDMRK", {{A("CATLMK"), Value::Bytes({17})}, {A("FUNCTN"), Value::Bytes({30})}}, Expected(P, 46)},
      {64, "LNDMRK", {{A("CATLMK"), Value::Bytes({17})}, {A("FUNCTN"), Value::Bytes({20})}}, Expected(P, 4)},
      {64, "LNDMRK", {{A("CATLMK"), Value::Bytes({7})}}, Expected(P, 30)},
      {64, "LNDMRK", {}, Expected(P, 21)},
      {64, "BUISGL", {{A("FUNCTN"), Value::Bytes({26})}}, Expected(P, 28)},
      {64, "SILTNK", {{A("CATSIL"), Value::Number(4)}}, Expected(P, 48)},
      {64, "PRDARE", {{A("CATPRA"), Value::Number(9)}}, Expected(P, 50)},
      // Calling-in points by traffic and orientation (hundredths of a degree).
      {148, "RDOCAL", {{A("TRAFIC"), Value::Number(4)}, {A("ORIENT"), Value::Number(20000)}}, Expected(59, 17)},
      {148, "RDOCAL", {{A("TRAFIC"), Value::Number(4)}, {A("ORIENT"), Value::Number(40000)}}, "none"},
      {148, "RDOCAL", {{A("TRAFIC"), Value::Number(3)}, {A("ORIENT"), Value::Number(35999)}}, Expected(59, 16)},
      {148, "RDOCAL", {{A("TRAFIC"), Value::Number(3)}}, Expected(59, 1)},
      {148, "RDOCAL", {}, Expected(59, 0)},
      {148, "FAIRWY", {}, Expected(59, 25)},
      // A photo looking 10 degrees on a chart turned by 350: 20 degrees on the image.
      {184, "panpho", {{A("ORIENT"), Value::Number(1000)}}, Expected(65, 1), PL_TOGGLE_INT, 14, PL_DISPMODE_DAY, 350},
      {184, "panpho", {{A("ORIENT"), Value::Number(1000)}}, Expected(65, 0)},
      {184, "panpho", {{A("ORIENT"), Value::Number(9000)}}, Expected(65, 4)},
      {188, "psgiio", {{A("catser"), Value::Number(53)}}, Expected(66, 8)},
      {188, "psgiio", {{A("catser"), Value::Number(54)}}, "none"},
      {188, "psgiio", {{A("catser"), Value::Number(21)}}, Expected(66, 11)},
      // Nature of the seabed: texts for seabed areas, the weed's own.
      {84, "SBDARE", {{A("NATSUR"), Value::Bytes({4, 1})}}, "none \"S\""},
      {84, "SBDARE", {{A("NATSUR"), Value::Bytes({18})}}, "none \"R\""},
      {84, "WEDKLP", {}, "none \"Wd\""},
      {84, "SLOGRD", {{A("NATSUR"), Value::Bytes({4})}}, Expected(P, 37)},
      // Dangers near and far, by day and at night.
      {92, "OBSTRN", {}, Expected(58, 0)},
      {92, "OBSTRN", {}, Expected(56, 8), PL_TOGGLE_INT, pl_points::kFarPower, PL_DISPMODE_NIGHT},
      {124, "UWTROC", {{A("WATLEV"), Value::Number(5)}}, Expected(58, 11), PL_TOGGLE_INT, 14, PL_DISPMODE_NIGHT},
      {124, "UWTROC", {{A("WATLEV"), Value::Number(5)}}, Expected(56, 4), PL_TOGGLE_INT, pl_points::kFarPower},
      {124, "UWTROC", {{A("WATLEV"), Value::Number(3)}}, Expected(58, 3)},
      {124, "UWTROC", {}, Expected(58, 2)},
      {176, "WRECKS", {{A("CATWRK"), Value::Number(2)}}, Expected(58, 7)},
      {176, "WRECKS", {{A("CATWRK"), Value::Number(5)}}, Expected(56, 7), PL_TOGGLE_INT, pl_points::kFarPower},
      {176, "poiwrk", {}, "58/6 (9, 14)"},
      // Moorings, services, shore constructions and the other layers.
      {104,
       "MORFAC",
       {{A("CATMOR"), Value::Number(7)}, {A("BOYSHP"), Value::Number(6)}, {A("COLOUR"), Value::Bytes({3})}},
       Expected(53, 31)},
      {104, "MORFAC", {{A("CATMOR"), Value::Number(1)}}, Expected(60, 134), PL_TOGGLE_INT, pl_points::kFarPower},
      {104, "MORFAC", {}, Expected(P, 26), PL_TOGGLE_US},
      {128, "PILBOP", {}, Expected(P, 33)},
      {128, "CGUSTA", {}, Expected(P, 3)},
      {128, "CGUSTA", {}, Expected(P, 38), PL_TOGGLE_US},
      {136, "SLCONS", {{A("CATSLC"), Value::Number(12)}}, Expected(P, 34)},
      {136, "SLCONS", {{A("CATSLC"), Value::Number(4)}}, "none"},
      {28, "CTRPNT", {{A("CATCTR"), Value::Number(1)}}, Expected(P, 45)},
      {28, "CTRPNT", {}, "none"},
      {32, "PYLONS", {}, Expected(P, 17)},
      {32, "PYLONS", {}, Expected(P, 9), PL_TOGGLE_US},
      {32, "PYLONS", {}, "none", BEGIN_PL_PRESENTATION},
      {48, "MARCUL", {}, Expected(P, 23)},
      {12, "ACHBRT", {}, Expected(P, 0)},
      {52, "C_AGGR", {}, Expected(P, 10)},
      {160, "LNDARE", {}, Expected(P, 8)},
      {156, "UNSARE", {}, "none"},
      // Annotations: their own symbols only in the category that has them.
      {16,
       "annota",
       {{A("subcat"), Value::Number(1)}, {A("OBJNAM"), Value::Number(30)}},
       Expected(P, 40) + " \"Harbour\"",
       PL_TOGGLE_INT,
       14,
       PL_DISPMODE_DAY,
       0,
       208},
      {16, "annota", {{A("subcat"), Value::Number(1)}}, "none"},
      {16, "annota", {{A("subcat"), Value::Number(4)}}, "none", PL_TOGGLE_INT, 14, PL_DISPMODE_DAY, 0, 208},
      {16,
       "annota",
       {{A("OBJNAM"), Value::Number(30)}},
       "none \"Harbour\"",
       PL_TOGGLE_INT,
       14,
       PL_DISPMODE_DAY,
       0,
       208},
      {16, "LNDMRK", {}, Expected(P, 10)},
  };
  for (const PointCase &c : cases) {
    EXPECT_EQ(Choose(c), c.expected) << "layer " << int(c.code) << " " << c.cls;
  }
}

// The pixels of a colour within a box of the image.
size_t CountIn(const pl_render::Image &image, U16 colour, S32 x0, S32 y0, S32 x1, S32 y1) {
  size_t n = 0;
  for (S32 y = y0; y <= y1; ++y)
    for (S32 x = x0; x <= x1; ++x) n += image.At(x, y) == colour ? 1 : 0;
  return n;
}

TEST_F(PlPoints, AnAnnotationWithoutAZoomEntryShowsItsSymbolOnly) {
  // At zoom power 12 the features are not filtered by their zoom levels: the
  // entry of the view's zoom level is 5 for the second annotation, beyond
  // its three entries.
  const chartgen::DisplayEntry centred{4, 0, 0, 0, false}, same{0, 0, 0, 0, true};
  chartgen::Feature west = pl_points::Point("annota", -10, 0,
                                            {{A("subcat"), Value::Number(3)},
                                             {A("OBJNAM"), Value::Number(30)},
                                             {A("dspcnt"), Value::Display({centred, same, same, same})}});
  west.zoom = 0x03;
  chartgen::Feature east = pl_points::Point("annota", 10, 0,
                                            {{A("subcat"), Value::Number(3)},
                                             {A("OBJNAM"), Value::Number(30)},
                                             {A("dspcnt"), Value::Display({centred, same, same})}});
  east.zoom = 0x35;
  chartgen::Chart chart = pl_cells::ChartOf({{16, 0, 0, 0, {west, east}}}, {{30, "Harbour"}});
  std::get<chartgen::Layer>(chart.maps[0].layers[0]).spatialOrCategory = 208;
  pl_cells::Cell cell(files_, chart);
  pl_points::SetPower(&cell.map, 12);
  // The chart-view pixel of the scene's centre: four pixels a grid unit.
  const CHARTVIEW2 &v = cell.map.sChartView;
  ASSERT_EQ(v.iScaling, -2);
  const POINT centre = {(pl_scene::kCentre - static_cast<S32>(v.ulViewOrigX)) << 2,
                        (pl_scene::kCentre - static_cast<S32>(v.ulViewOrigY)) << 2};
  pl_render::Image image(160, 64, centre);
  image.settings.PresentationType = PL_TOGGLE_INT;
  EXPECT_EQ(image.DrawAll(&cell.map, cell.resources.get()), PL_REM_NO_MORE_LAYERS);
  // Both red triangles are there; the name only beside the western one.
  const U16 red = pl_render::Rgb(9), black = pl_render::Rgb(0);
  EXPECT_GT(CountIn(image, red, 0, 0, 79, 63), 20u);
  EXPECT_GT(CountIn(image, red, 80, 0, 159, 63), 20u);
  EXPECT_GT(CountIn(image, black, 0, 0, 79, 63), 60u);    // "Harbour" and the triangle's outline
  EXPECT_LT(CountIn(image, black, 80, 0, 159, 63), 40u);  // the outline alone
}

TEST_F(PlPoints, SoundingsFollowGroup0EvenInTheDetailedChart) {
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{140, 0, 0, 0, {pl_points::Sounding(0, 0, 12.3)}}}));
  for (const BOOL on : {FALSE, TRUE}) {
    pl_render::Image image(64, 64, pl_cells::kCentrePixel);
    plt_SetLayerOnOff(&image.wl, &cell.map, PL_DETAILED, nullptr, nullptr);
    image.wl.pltGroupOn[0] = on;
    EXPECT_EQ(image.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
    const size_t ink = image.Count(pl_render::Rgb(0));
    if (on) {
      EXPECT_GT(ink, 20u);
    } else {
      EXPECT_EQ(ink, 0u);
    }
  }
}

int s_calls = 0;
int s_abandonAt = 0;
BOOL bCheckpoint(void) {
  ++s_calls;
  return s_abandonAt != 0 && s_calls >= s_abandonAt ? TRUE : FALSE;
}

TEST_F(PlPoints, TheCheckpointIsAskedEvery64Features) {
  std::vector<chartgen::Feature> points;
  for (int i = 0; i < 200; ++i) points.push_back(pl_points::Point("LNDMRK", -20 + i % 40, -20 + i / 40));
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{64, 0, 0, 0, points}}));
  for (int n = 0; n <= 4; ++n) {
    pl_render::Image image(64, 64, pl_cells::kCentrePixel);
    image.wl.pCheckpointFunction = bCheckpoint;
    s_calls = 0;
    s_abandonAt = n;
    PL_DRAW_FLAGS flags{};
    const ERRORCODE status = pltr_DrawLayer(&image.wl, &cell.map, nullptr, &image.settings, TRUE, &flags);
    EXPECT_EQ(status, n >= 1 && n <= 3 ? PL_ABANDONED : CH2_OK) << n;
    EXPECT_EQ(s_calls, n >= 1 && n <= 3 ? n : 3) << n;
  }
}

TEST_F(PlPoints, PivotsComeWithTheCallNotFromSharedState) {
  // A signal station: its foot on the chart, its centre on the page of
  // object information.
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{128, 0, 0, 0, {pl_points::Point("SISTAT", 0, 0)}}}));
  cell.First();
  const PIXELPOS chart = pl_points::TablePivot(PL_BITMAP_POINT, 38),
                 info = pl_points::TablePivot(PL_BITMAP_POINT, 38, true);
  ASSERT_NE(chart.py, info.py);
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  image.settings.PresentationType = PL_TOGGLE_US;
  const auto choose = [&](FEATURECONTEXT2 feature, BOOL objectInfo) {
    PL_POINTSYMBOL out{};
    NAVAID_GROUPDATA navaids{};
    LIGHT_GROUPDATA lights{};
    EXPECT_EQ(plr_ProcessPointLayer(&image.wl, &image.settings, &cell.map, nullptr, &feature, 128, objectInfo, &out,
                                    &navaids, &lights, 0),
              CH2_OK);
    return out.sPivot;
  };
  // The object information chooses in another thread all the while.
  std::atomic<bool> bStop{false};
  std::atomic<int> wrongInfo{0};
  std::thread other([&] {
    while (!bStop) wrongInfo += choose(cell.feature, TRUE).py != info.py ? 1 : 0;
  });
  int wrong = 0;
  for (int i = 0; i < 20000; ++i) wrong += choose(cell.feature, FALSE).py != chart.py ? 1 : 0;
  bStop = true;
  other.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(wrongInfo, 0);

  // The choice for object information works on the unturned place and
  // clears its record first.
  PL_POINTSYMBOL out{};
  out.acText[0] = 'x';
  NAVAID_GROUPDATA navaids{};
  LIGHT_GROUPDATA lights{};
  EXPECT_EQ(plr_GetPointData(&image.settings, &cell.map, nullptr, &cell.feature, 128, &out, &navaids, &lights, 0),
            CH2_OK);
  EXPECT_EQ(pl_points::Describe(out.sBitmap, out.sPivot), pl_points::Expected(PL_BITMAP_POINT, 38, true));
  EXPECT_EQ(out.acText[0], '\0');
}

}  // namespace
