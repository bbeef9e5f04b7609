// Lights, buoys, beacons and light sectors: the edge cases of a group (a
// whole circle for equal sector limits, overlapping sectors drawn at two
// radii with their limit lines, a red light of long range near and far, a
// light on a lateral buoy, a lateral spar buoy, a group of 30 lights and a
// 31st left out while the layer goes on); the buoy, beacon, topmark and other
// symbols of both presentations and the light symbols as tables; a list
// attribute keeping its first 15 values whatever its count says; and the
// oriented beam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pl_points.h"

namespace {

using pl_cells::A;
using pl_points::Attributes;
using pl_points::Expected;
using pl_points::Value;

constexpr double kPi = 3.14159265358979323846;

// Fixture of the tests here. Symbols feeds features through plr_ProcessPointLayer one by one and
// returns a text for each, so a test can compare a whole group with a list; several tests instead
// fill the data structures by hand and call the symbol functions directly.
class PlNavaids : public testing::Test {
 protected:
  // googletest makes a new fixture object and calls this before each test, so the colours and
  // fonts are in place before a test reads pl_render::Rgb or draws.
  void SetUp() override {
    pl_render::LoadChartColours();
    pl_points::InstallChartFonts();
  }

  // The symbols chosen for the features of a navaid layer, in order, with
  // the groups carried from feature to feature; the sectors go into image.
  std::vector<std::string> Symbols(const std::vector<chartgen::Feature> &features, pl_render::Image &image,
                                   SINT power = pl_points::kNearPower, PL_PRESENTATION presentation = PL_TOGGLE_INT) {
    // One layer with code 88 holds the features; the same 88 goes to plr_ProcessPointLayer below,
    // so change both together.
    pl_cells::Cell cell(files_, pl_cells::ChartOf({{88, 0, 0, 0, features}}));
    // Near or far is a property of the map, so it is set on this cell before a symbol is asked
    // for.
    pl_points::SetPower(&cell.map, power);
    image.settings.PresentationType = presentation;
    LAYERCONTEXT2 layer{};
    EXPECT_EQ(ch2_GetLayer(&cell.map, &layer, 1), CH2_OK);
    // Both group records are made and cleared once, outside the loop. That is what lets a buoy
    // read in one round act as the carrier of a light read in a later one; clearing them inside
    // the loop would cut every group apart.
    NAVAID_GROUPDATA navaids{};
    LIGHT_GROUPDATA lights{};
    pl_ClearNavaidGroupData(&navaids);
    pl_ClearLightGroupData(&lights);
    std::vector<std::string> out;
    FEATURECONTEXT2 feature{};
    // The loop stops at the first status other than CH2_OK, the normal end of the layer included.
    // A failed read would therefore show as a list that is too short.
    while (ch2_GetFeature(&cell.map, &layer, &feature, 0) == CH2_OK) {
      // Zeroed for each feature, so a feature that gets no symbol is not described with the symbol
      // of the one before.
      PL_POINTSYMBOL symbol{};
      const ERRORCODE status = plr_ProcessPointLayer(&image.wl, &image.settings, &cell.map, nullptr, &feature, 88,
                                                     FALSE, &symbol, &navaids, &lights, 0);
      // A failure takes its place in the list as text instead of stopping the loop. The positions
      // still match the features, and a comparison shows which one failed and with what status.
      out.push_back(status == CH2_OK ? pl_points::Describe(symbol.sBitmap, symbol.sPivot)
                                     : "status " + std::to_string(status));
    }
    return out;
  }

  // Passed to each Cell a test makes. As a member of the fixture it outlives the cells, which are
  // local to the test bodies and helpers.
  ChartFiles files_;
};

// A light's attributes: colours, range (tenths of a mile), sector limits
// (hundredths of a degree).
Attributes Light(std::vector<uint8_t> colours, uint32_t range = 0, int sector1 = -1, int sector2 = -1) {
  Attributes a = {{A("COLOUR"), Value::Bytes(std::move(colours))}};
  // A range of 0 leaves the attribute out altogether. A value of 200 means 20 miles.
  if (range != 0) a[A("VALNMR")] = Value::Number(range);
  // The mark for "no limit" is -1 and not 0, because 0 is a real limit: Light({1}, 0, 0, 9000)
  // stores a sector from 0 to 90 degrees.
  if (sector1 >= 0) a[A("SECTR1")] = Value::Number(static_cast<uint32_t>(sector1));
  if (sector2 >= 0) a[A("SECTR2")] = Value::Number(static_cast<uint32_t>(sector2));
  return a;
}

// The colour at a distance from the image's centre in a direction (degrees
// counter-clockwise from east).
U16 At(const pl_render::Image &image, double degrees, double r) {
  // std::cos and std::sin take radians.
  const double a = degrees * kPi / 180;
  // The sine is added to y, so a larger y counts as up. In a 128 by 128 image, 90 degrees at
  // distance 30 gives the pixel (64, 94). Nothing here checks the bounds, so the distance has to
  // stay within half the image; the tests go to about 45 of 64 and 90 of 160.
  return image.At(image.width / 2 + static_cast<S32>(std::lround(r * std::cos(a))),
                  image.height / 2 + static_cast<S32>(std::lround(r * std::sin(a))));
}

// Whether a colour lies within a pixel of that distance in that direction.
bool Near(const pl_render::Image &image, U16 colour, double degrees, double r) {
  // Seven distances by five directions make 35 samples, to allow for the rounding of a drawn arc
  // to whole pixels. One degree at radius 90 is about 1.6 pixels. Steps of 0.5 are exact in
  // binary, so both end values are reached.
  for (double dr = -1.5; dr <= 1.5; dr += 0.5) {
    for (double da = -1; da <= 1; da += 0.5) {
      if (At(image, degrees + da, r + dr) == colour) return true;
    }
  }
  // EXPECT_FALSE on this result is the strict check: not one of the samples may have the colour.
  return false;
}

// Both limits are 12000, that is 120 degrees. Taken as a plain interval this sector would be
// empty, yet it has to come out as the full circle.
TEST_F(PlNavaids, EqualSectorLimitsDrawAWholeCircleOfRadius30) {
  pl_render::Image image(128, 128, pl_cells::kCentrePixel);
  const auto symbols =
      Symbols({pl_points::Point("LIGHTS", 0, 0, Light({3}, 0, 12000, 12000))}, image, pl_points::kNearPower);
  EXPECT_EQ(symbols, std::vector<std::string>{Expected(PL_BITMAP_SMALL_LIGHTS, 12)});
  const U16 red = pl_render::Rgb(9);
  // 24 directions around the circle, so an arc that covers just a part of it fails. The check at
  // 45 shows that the circle is not drawn further out as well.
  for (int d = 0; d < 360; d += 15) {
    EXPECT_TRUE(Near(image, red, d, 30)) << d;
    EXPECT_FALSE(Near(image, red, d, 45)) << d;
  }
}

TEST_F(PlNavaids, OverlappingSectorsAtTwoRadiiWithTheirLimitLines) {
  // A white light seen from 0 to 90 degrees and a red one from 30 to 60, at
  // one place: the narrow sector goes outside the wide one.
  pl_render::Image image(320, 320, pl_cells::kCentrePixel);
  // The last argument, true, says that the group goes on with the next feature. The second light
  // leaves it out and so closes the group, which puts both sectors into one group.
  const auto symbols = Symbols({pl_points::Point("LIGHTS", 0, 0, Light({1}, 0, 0, 9000), true),
                                pl_points::Point("LIGHTS", 0, 0, Light({3}, 0, 3000, 6000))},
                               image);
  EXPECT_EQ(symbols, std::vector<std::string>(2, Expected(PL_BITMAP_SMALL_LIGHTS, 12)));
  const U16 yellow = pl_render::Rgb(11), red = pl_render::Rgb(9), grey = pl_render::Rgb(8);
  // Bearings from seaward 0 to 90: the light shines into the south-west
  // quarter of the image (180 to 270 degrees from east).
  for (const double d : {185.0, 200.0, 225.0, 250.0, 265.0}) {
    // A bearing b from seaward lies at 270 - b degrees in the image: 0 becomes 270 and 90 becomes
    // 180. The directions tested keep 5 degrees away from these limits, more than the one degree
    // by which Near spreads its samples.
    EXPECT_TRUE(Near(image, yellow, d, 60)) << d;
    EXPECT_FALSE(Near(image, yellow, d, 90)) << d;
  }
  // The red limits 30 and 60 become 240 and 210 by the same rule, so these directions lie inside
  // the narrow sector. At 225 both arcs are present, yellow at 60 and red at 90.
  for (const double d : {215.0, 225.0, 235.0}) {
    EXPECT_TRUE(Near(image, red, d, 90)) << d;
    EXPECT_FALSE(Near(image, red, d, 60)) << d;
  }
  // 195 and 255 lie inside the white sector but outside the red one; the other three lie outside
  // both.
  for (const double d : {100.0, 150.0, 195.0, 255.0, 300.0}) EXPECT_FALSE(Near(image, red, d, 90)) << d;
  // The limit lines: dashed grey from 5 to 144 pixels out, at the four limits.
  for (const double d : {180.0, 210.0, 240.0, 270.0}) {
    // The ray's direction in radians. Each pixel is turned into the ray's own axes below: along is
    // the distance out from the centre, across the distance to the side.
    const double a = d * kPi / 180;
    size_t inked = 0;
    for (S32 y = 0; y < image.height; ++y) {
      for (S32 x = 0; x < image.width; ++x) {
        // Grey is the colour of the limit lines, so arcs in yellow and red are skipped here.
        if (image.At(x, y) != grey) continue;
        // Along the ray and within a pixel of it.
        const double dx = x - image.width / 2, dy = y - image.height / 2;
        // For d = 180 this gives along = -dx and across = -dy, apart from rounding: a pixel 20 to
        // the left of the centre has along 20 and across 0.
        const double along = dx * std::cos(a) + dy * std::sin(a), across = -dx * std::sin(a) + dy * std::cos(a);
        // A negative along is the opposite ray. The neighbouring limit lines are 30 degrees away,
        // so at their start 5 pixels out they are already 2.5 pixels to the side and do not get
        // counted for this ray.
        if (std::fabs(across) > 0.8 || along < 0) continue;
        // Half a pixel of slack here and one at the far end, because line ends are rounded to
        // whole pixels.
        EXPECT_GE(along, 4.5) << d;
        EXPECT_LE(along, 145) << d;
        ++inked;
      }
    }
    // About 140 pixels of length with five drawn of every eight give about 87 along an axis, and
    // about 75 at 30 degrees to it, where a line has fewer pixels.
    EXPECT_GT(inked, 45u) << d;   // dashes of five pixels, gaps of three
    // A solid line would have about 140 pixels along an axis and about 121 at 30 degrees to it,
    // both above this bound.
    EXPECT_LT(inked, 110u) << d;  // not solid
  }
  // Faint lights: a dotted grey arc, pen width 1.
  pl_render::Image faint(320, 320, pl_cells::kCentrePixel);
  // The sector from 90 to 180 degrees lies between 180 and 90 in the image, so the direction 135
  // tested below is its middle.
  Attributes a = Light({4}, 0, 9000, 18000);
  a[A("LITVIS")] = Value::Bytes({3});
  Symbols({pl_points::Point("LIGHTS", 0, 0, a)}, faint);
  EXPECT_TRUE(Near(faint, grey, 135, 60));
  // The light is green, but its arc has to be grey alone: no pixel of the whole image may be
  // green.
  EXPECT_EQ(faint.Count(pl_render::Rgb(10)), 0u);
}

// The table shows what decides a light's symbol: its range, the viewing power, its sector limits
// and whether a carrier came before it in the same group.
TEST_F(PlNavaids, TheEdgeCasesOfGroups) {
  // expected holds one text for each feature, in the order of features, because Symbols returns
  // one for each feature read.
  struct Case {
    const char *name;
    std::vector<chartgen::Feature> features;
    SINT power;
    std::vector<std::string> expected;
  };
  using pl_points::Point;
  const Attributes spar = {{A("BOYSHP"), Value::Number(5)}, {A("COLOUR"), Value::Bytes({3, 4, 3})}};
  // A trailing true on a Point keeps the group open. The same red light of 4 miles gets image 2 of
  // the large light set after an open buoy, but image 18 of the small set when the buoy closed its
  // group.
  const std::vector<Case> cases = {
      {"a red light of range 20, near",
       {Point("LIGHTS", 0, 0, Light({3}, 200))},
       pl_points::kNearPower,
       {Expected(PL_BITMAP_SMALL_LIGHTS, 14)}},
      {"a red light of range 20, far",
       {Point("LIGHTS", 0, 0, Light({3}, 200))},
       pl_points::kFarPower,
       {Expected(PL_BITMAP_SMALL_LIGHTS, 6)}},
      {"a green light of range 5",
       {Point("LIGHTS", 0, 0, Light({4}, 50))},
       pl_points::kNearPower,
       {Expected(PL_BITMAP_SMALL_LIGHTS, 19)}},
      {"a light after a red-green-red lateral buoy",
       {Point("BOYLAT", 0, 0, spar, true), Point("LIGHTS", 0, 0, Light({3}, 40))},
       pl_points::kNearPower,
       {Expected(PL_BITMAP_NAVAIDS, 118), Expected(PL_BITMAP_LIGHTS, 2)}},
      {"the same far",
       {Point("BOYLAT", 0, 0, spar, true), Point("LIGHTS", 0, 0, Light({3}, 40))},
       pl_points::kFarPower,
       {Expected(PL_BITMAP_SM_NAVAIDS, 114), Expected(PL_BITMAP_SMALL_LIGHTS, 1)}},
      {"a sector light on a buoy",
       {Point("BOYLAT", 0, 0, spar, true), Point("LIGHTS", 0, 0, Light({3}, 40, 1000, 9000))},
       pl_points::kNearPower,
       {Expected(PL_BITMAP_NAVAIDS, 118), Expected(PL_BITMAP_POINT, 53)}},
      {"a sector light alone, far",
       {Point("LIGHTS", 0, 0, Light({3}, 40, 1000, 9000))},
       pl_points::kFarPower,
       {Expected(PL_BITMAP_SMALL_LIGHTS, 4)}},
      {"the group ends with its last member: the next light has no carrier",
       {Point("BOYLAT", 0, 0, spar), Point("LIGHTS", 0, 0, Light({3}, 40))},
       pl_points::kNearPower,
       {Expected(PL_BITMAP_NAVAIDS, 118), Expected(PL_BITMAP_SMALL_LIGHTS, 18)}},
      {"a buoy, its topmark and its light",
       {Point("BOYCAR", 0, 0,
              {{A("BOYSHP"), Value::Number(4)}, {A("CATCAM"), Value::Number(1)}, {A("COLOUR"), Value::Bytes({2, 6})}},
              true),
        Point("TOPMAR", 0, 0, {{A("TOPSHP"), Value::Number(13)}}, true), Point("LIGHTS", 0, 0, Light({1}, 80))},
       pl_points::kNearPower,
       {Expected(PL_BITMAP_NAVAIDS, 86), Expected(PL_BITMAP_NAVAIDS, 165), Expected(PL_BITMAP_LIGHTS, 1)}},
  };
  for (const Case &c : cases) {
    // Each case gets a new image, and Symbols clears the group records, so no carrier or arc
    // passes from one case to the next.
    pl_render::Image image(64, 64, pl_cells::kCentrePixel);
    EXPECT_EQ(Symbols(c.features, image, c.power), c.expected) << c.name;
  }
}

TEST_F(PlNavaids, AGroupTakes30LightsAndLeavesOutFurtherOnesWhileTheLayerGoesOn) {
  // 31 lights at one place with sectors, then a buoy of its own further east.
  std::vector<chartgen::Feature> features;
  // The lights 0 to 29 keep the group open and light 30 closes it. All 31 are thus one group, and
  // the buoy after them begins a new one.
  for (int i = 0; i < 31; ++i) features.push_back(pl_points::Point("LIGHTS", 0, 0, Light({3}, 40), i < 30));
  features.push_back(
      pl_points::Point("BOYLAT", 20, 0, {{A("BOYSHP"), Value::Number(2)}, {A("COLOUR"), Value::Bytes({4})}}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  // The message about the light left out goes to standard output, so capturing has to begin before
  // the features are processed.
  testing::internal::CaptureStdout();
  const auto symbols = Symbols(features, image);
  const std::string log = testing::internal::GetCapturedStdout();
  // An ASSERT, because the lines below index up to 31 and a shorter list must stop the test first.
  ASSERT_EQ(symbols.size(), 32u);
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(symbols[i], Expected(PL_BITMAP_SMALL_LIGHTS, 18)) << i;
  // "none" and not "status ...": the call for the 31st light succeeds and simply chooses no
  // symbol.
  EXPECT_EQ(symbols[30], "none");
  EXPECT_EQ(symbols[31], Expected(PL_BITMAP_NAVAIDS, 39));
  // One line break means the message is written once.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("more than 30 lights"), std::string::npos) << log;

  // Through the layer loop: the layer ends normally and the buoy is drawn.
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{88, 0, 0, 0, features}}));
  pl_render::Image drawn(64, 64, pl_cells::kCentrePixel);
  // Symbols sets the presentation for the image it is given; this image goes straight to DrawAll,
  // so it is set here.
  drawn.settings.PresentationType = PL_TOGGLE_INT;
  // Captured again to keep the message out of the test's own output; this time the text is thrown
  // away.
  testing::internal::CaptureStdout();
  EXPECT_EQ(drawn.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(drawn.At(32 + 20, 32), pl_render::Rgb(0));  // the buoy's position mark
  // Six rows up from the position mark, inside the symbol. Colour code 4 of the buoy appears as
  // palette colour 10.
  EXPECT_EQ(drawn.At(32 + 20, 32 + 6), pl_render::Rgb(10));
}

TEST_F(PlNavaids, AListKeepsItsFirst15ValuesWhateverItsCountSays) {
  // 20 colours stored, for a buoy and for a light.
  std::vector<uint8_t> colours;
  // Alternating 3 and 4 makes a shifted or skipped value visible; the last value kept, at index
  // 14, is a 3.
  for (int i = 0; i < 20; ++i) colours.push_back(static_cast<uint8_t>(i % 2 == 0 ? 3 : 4));
  pl_cells::Cell cell(
      files_, pl_cells::ChartOf({{88,
                                  0,
                                  0,
                                  0,
                                  {pl_points::Point("BOYLAT", 0, 0, {{A("COLOUR"), Value::Bytes(colours)}}, true),
                                   pl_points::Point("LIGHTS", 0, 0, {{A("COLOUR"), Value::Bytes(colours)}}, true)}}}));
  LAYERCONTEXT2 layer{};
  ASSERT_EQ(ch2_GetLayer(&cell.map, &layer, 1), CH2_OK);
  // The records are kept here and not in Symbols, because the test reads what was stored in them
  // after the calls.
  NAVAID_GROUPDATA navaids{};
  LIGHT_GROUPDATA lights{};
  pl_ClearNavaidGroupData(&navaids);
  pl_ClearLightGroupData(&lights);
  FEATURECONTEXT2 feature{};
  // The first round reads the buoy and the second the light, the order in which they stand in the
  // chart.
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(ch2_GetFeature(&cell.map, &layer, &feature, 0), CH2_OK);
    GBITMAPID symbol{};
    PIXELPOS pivot{};
    EXPECT_EQ(pl_DrawNavaids(&cell.map, &feature, nullptr, &symbol, &pivot, 0, 0, 0.0, nullptr, PL_TOGGLE_ON,
                             PL_TOGGLE_INT, &navaids, &lights, FALSE),
              CH2_OK);
  }
  // With one entry stored the index reads 0, so it is not a count; the entry itself is at position
  // 0.
  EXPECT_EQ(navaids.iIndex, 0);
  EXPECT_EQ(lights.iIndex, 0);
  const NAVAID_DATA &buoy = navaids.sNavaidData[0];
  // The count is cut to 15 together with the values, so code that loops up to it stays within what
  // was kept.
  EXPECT_EQ(buoy.iNoInList, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buoy.ulColour[i], i % 2 == 0 ? 3u : 4u) << i;
  for (int i = 0; i < 15; ++i) EXPECT_EQ(lights.sLightData[0].ulColour[i], i % 2 == 0 ? 3u : 4u) << i;
}

// A navaid's data from a class's point of view: colours and the first value
// of each other attribute (255 none).
struct NavaidCase {
  const char *cls;
  std::vector<ULONG> colours;
  // The rows of the tables fill these by position, so their order must not change. In {"BOYCAR",
  // {B, Y}, 4, 255, 1, ...} the 4 is boyshp, the 255 an absent bcnshp and the 1 catcam.
  ULONG boyshp = 255, bcnshp = 255, catcam = 255, topshp = 255, marsys = 255, catras = 255;
  std::string nearSymbol, farSymbol;
};

std::string NavaidSymbol(MAPCONTEXT2 *map, const NavaidCase &c, PL_PRESENTATION presentation) {
  NAVAID_DATA n{};
  // Filled with 255 first, since the zeros left by n{} would not mean "none". The copy below then
  // overwrites the front; it checks no length, so a case must not list more colours than the array
  // holds.
  std::fill(std::begin(n.ulColour), std::end(n.ulColour), 255);
  std::copy(c.colours.begin(), c.colours.end(), n.ulColour);
  n.iNoInList = static_cast<SINT>(c.colours.size());
  n.ulBoyshp = c.boyshp, n.ulBcnshp = c.bcnshp, n.ulCatcam = c.catcam, n.ulTopshp = c.topshp;
  n.ulMarsys = c.marsys, n.ulCatras = c.catras;
  PIXELPOS pivot{};
  const GBITMAPID id =
      pl_BitmapIdFromU32(pl_ProcessNavaidBitmaps(map, chartgen::ClassCode(c.cls), &n, &pivot, presentation));
  return pl_points::Describe(id, pivot);
}

// Each case's symbol near and far; a presentation of neither kind draws
// nothing.
void CheckNavaids(ChartFiles &files, const std::vector<NavaidCase> &cases, PL_PRESENTATION presentation) {
  // The cell is there to supply a map that carries the power; its light is not read.
  pl_cells::Cell cell(files, pl_cells::ChartOf({{88, 0, 0, 0, {pl_points::Point("LIGHTS", 0, 0)}}}));
  for (const SINT power : {pl_points::kNearPower, pl_points::kFarPower}) {
    pl_points::SetPower(&cell.map, power);
    for (const NavaidCase &c : cases) {
      EXPECT_EQ(NavaidSymbol(&cell.map, c, presentation), power == pl_points::kNearPower ? c.nearSymbol : c.farSymbol)
          << c.cls << " power " << power;
      EXPECT_EQ(NavaidSymbol(&cell.map, c, BEGIN_PL_PRESENTATION), "none") << c.cls;
    }
  }
}

// Near and far from the pair of images of the large and the small sets.
std::string N(U8 image) { return Expected(PL_BITMAP_NAVAIDS, image); }
// Both numbers are written out in the tables because no fixed difference links the sets: images up
// to 18 agree, 38 goes with 34, 152 with 137 and 176 with 153.
std::string F(U8 image) { return Expected(PL_BITMAP_SM_NAVAIDS, image); }

TEST_F(PlNavaids, InternationalBuoysBeaconsAndOtherAids) {
  const ULONG R = 3, G = 4, Y = 6, B = 2, W = 1, E = 7, O = 11, N8 = 8;
  // The order of the colours counts: for BOYCAR {B, Y} and {Y, B} are different patterns. A
  // pattern or shape without a row of its own falls back to a general symbol of the class, such as
  // image 60 for a yellow BOYLAT. Rows with N on both sides take the large set even when far.
  const std::vector<NavaidCase> cases = {
      // Buoys by class, shape and colour pattern.
      {"BOYLAT", {R}, 2, 255, 255, 255, 255, 255, N(38), F(34)},
      {"BOYLAT", {G}, 1, 255, 255, 255, 255, 255, N(62), F(58)},
      {"BOYLAT", {R, G}, 4, 255, 255, 255, 255, 255, N(92), F(88)},
      {"BOYLAT", {G, R, G}, 3, 255, 255, 255, 255, 255, N(102), F(98)},
      {"BOYLAT", {R, G, R}, 5, 255, 255, 255, 255, 255, N(118), F(114)},
      {"BOYLAT", {R}, 6, 255, 255, 255, 255, 255, N(61), F(57)},  // another shape: the conical column
      {"BOYLAT", {Y}, 1, 255, 255, 255, 255, 255, N(60), F(56)},  // no row: the class's own
      {"BOYLAT", {}, 5, 255, 255, 255, 255, 255, N(111), F(107)},
      {"BOYCAR", {B, Y}, 4, 255, 1, 255, 255, 255, N(86), F(82)},
      {"BOYCAR", {Y, B}, 5, 255, 3, 255, 255, 255, N(121), F(117)},
      {"BOYCAR", {B, Y, B}, 6, 255, 2, 255, 255, 255, N(88), F(84)},  // its colours alone
      {"BOYCAR", {Y, B}, 1, 255, 1, 255, 255, 255, N(87), F(83)},     // the category does not match
      {"BOYCAR", {R}, 1, 255, 1, 255, 255, 255, N(77), F(73)},
      {"BOYISD", {B, R, B}, 3, 255, 255, 255, 255, 255, N(107), F(103)},
      {"BOYISD", {R}, 2, 255, 255, 255, 255, 255, N(90), F(86)},
      {"BOYSAW", {R, W}, 3, 255, 255, 255, 255, 255, N(108), F(104)},
      {"BOYSAW", {W, R}, 4, 255, 255, 255, 255, 255, N(91), F(87)},
      {"BOYSAW", {R}, 4, 255, 255, 255, 255, 255, N(91), F(87)},
      {"BOYSPP", {Y}, 5, 255, 255, 255, 255, 255, N(114), F(110)},
      {"BOYSPP", {O}, 2, 255, 255, 255, 255, 255, N(42), F(38)},
      {"BOYSPP", {E}, 8, 255, 255, 255, 255, 255, N(117), F(113)},  // another shape: the spar column
      {"BOYSPP", {B}, 6, 255, 255, 255, 255, 255, N(28), F(24)},    // barrels keep their shape
      {"BOYSPP", {E}, 7, 255, 255, 255, 255, 255, N(134), F(130)},
      {"BOYSPP", {R, G}, 6, 255, 255, 255, 255, 255, N(111), F(107)},
      {"BOYINB", {B}, 6, 255, 255, 255, 255, 255, N(34), F(30)},
      {"BOYINB", {E}, 2, 255, 255, 255, 255, 255, N(59), F(55)},
      {"BOYINB", {N8}, 7, 255, 255, 255, 255, 255, N(139), F(135)},
      {"BOYINB", {R}, 3, 255, 255, 255, 255, 255, N(135), F(131)},
      {"BOYINB", {B, Y}, 6, 255, 255, 255, 255, 255, N(138), F(134)},
      {"BOYSPP", {}, 6, 255, 255, 255, 255, 255, N(24), F(20)},
      {"BOYSPP", {}, 7, 255, 255, 255, 255, 255, N(128), F(124)},
      // Beacons: by shape without colours, else by class and colours.
      {"BCNLAT", {R}, 255, 1, 255, 255, 255, 255, N(1), F(1)},
      {"BCNLAT", {G, R, G}, 255, 255, 255, 255, 255, 255, N(8), F(8)},
      {"BCNLAT", {Y}, 255, 255, 255, 255, 255, 255, N(4), F(4)},
      {"BCNLAT", {}, 255, 2, 255, 255, 255, 255, N(4), F(4)},
      {"BCNCAR", {B, Y, B}, 255, 255, 255, 255, 255, 255, N(11), F(11)},
      {"BCNCAR", {R}, 255, 255, 255, 255, 255, 255, N(4), F(4)},
      {"BCNISD", {B, R, B}, 255, 255, 255, 255, 255, 255, N(13), F(13)},
      {"BCNSAW", {R, W}, 255, 255, 255, 255, 255, 255, N(14), F(14)},
      {"BCNSPP", {E}, 255, 255, 255, 255, 255, 255, N(6), F(6)},
      {"BCNSPP", {O}, 255, 255, 255, 255, 255, 255, N(5), F(5)},
      {"BCNSPP", {R, W}, 255, 255, 255, 255, 255, 255, N(4), F(4)},
      {"BCNSPP", {}, 255, 1, 255, 255, 255, 255, N(18), F(18)},
      {"BCNSPP", {}, 255, 3, 255, 255, 255, 255, N(23), F(19)},
      {"BCNSPP", {}, 255, 4, 255, 255, 255, 255, N(17), F(17)},
      {"BCNSPP", {}, 255, 6, 255, 255, 255, 255, N(152), F(137)},
      // Topmarks by shape and colour.
      {"TOPMAR", {R}, 255, 255, 255, 1, 255, 255, N(176), F(153)},
      {"TOPMAR", {G}, 255, 255, 255, 1, 255, 255, N(177), F(154)},
      {"TOPMAR", {B}, 255, 255, 255, 1, 255, 255, N(163), F(140)},
      {"TOPMAR", {}, 255, 255, 255, 2, 255, 255, N(164), F(141)},
      {"TOPMAR", {R}, 255, 255, 255, 3, 255, 255, N(178), F(155)},
      {"TOPMAR", {B}, 255, 255, 255, 4, 255, 255, N(170), F(147)},
      {"TOPMAR", {G}, 255, 255, 255, 5, 255, 255, N(175), F(152)},
      {"TOPMAR", {Y}, 255, 255, 255, 7, 255, 255, N(173), F(150)},
      {"TOPMAR", {B}, 255, 255, 255, 10, 255, 255, N(168), F(145)},
      {"TOPMAR", {B}, 255, 255, 255, 13, 255, 255, N(165), F(142)},
      {"TOPMAR", {B}, 255, 255, 255, 14, 255, 255, N(166), F(143)},
      {"TOPMAR", {B}, 255, 255, 255, 15, 255, 255, "none", "none"},
      // The other aids, the same at every range but floats and vessels.
      {"DAYMAR", {}, 255, 255, 255, 24, 255, 255, N(154), N(154)},
      {"DAYMAR", {}, 255, 255, 255, 255, 255, 255, N(153), N(153)},
      {"FOGSIG", {}, 255, 255, 255, 255, 255, 255, N(156), N(156)},
      {"RADRFL", {}, 255, 255, 255, 255, 255, 255, N(159), N(159)},
      {"RADSTA", {}, 255, 255, 255, 255, 255, 1, N(151), N(151)},
      {"RADSTA", {}, 255, 255, 255, 255, 255, 2, N(160), N(160)},
      {"RADSTA", {}, 255, 255, 255, 255, 255, 255, Expected(PL_BITMAP_POINT, 10), Expected(PL_BITMAP_POINT, 10)},
      {"RDOSTA", {}, 255, 255, 255, 255, 255, 255, N(160), N(160)},
      {"RETRFL", {}, 255, 255, 255, 255, 255, 255, N(162), N(162)},
      {"RTPBCN", {}, 255, 255, 255, 255, 255, 255, N(161), N(161)},
      {"RADLNE", {}, 255, 255, 255, 255, 255, 255, "none", "none"},
      {"LITFLT", {}, 255, 255, 255, 255, 255, 255, N(157), F(138)},
      {"LITVES", {}, 255, 255, 255, 255, 255, 255, N(158), F(139)},
      {"PILPNT", {}, 255, 255, 255, 255, 255, 255, Expected(PL_BITMAP_POINT, 17), Expected(PL_BITMAP_POINT, 17)},
  };
  CheckNavaids(files_, cases, PL_TOGGLE_INT);
}

TEST_F(PlNavaids, TheUsPresentationAndOthers) {
  const ULONG R = 3, G = 4, Y = 6, B = 2, W = 1;
  // Here marsys decides for lateral beacons: with 1 or 2 the daymarks are used at both powers,
  // without it the usual pairs. The buoys other than BOYCAR are given without a shape and chosen
  // by class and colours. A red TOPMAR of shape 1 draws nothing, though it has a symbol in the
  // international table.
  const std::vector<NavaidCase> cases = {
      {"BCNCAR", {B, Y}, 255, 255, 255, 255, 255, 255, N(4), F(4)},
      {"BCNISD", {B, R, B}, 255, 255, 255, 255, 255, 255, N(13), F(13)},
      {"BCNISD", {R}, 255, 255, 255, 255, 255, 255, N(4), F(4)},
      // The daymarks of the marking systems, from the large set at every range.
      {"BCNLAT", {R}, 255, 255, 255, 255, 1, 255, N(19), N(19)},
      {"BCNLAT", {G, R, G}, 255, 255, 255, 255, 1, 255, N(22), N(22)},
      {"BCNLAT", {R, G}, 255, 255, 255, 255, 2, 255, N(21), N(21)},
      {"BCNLAT", {G}, 255, 255, 255, 255, 2, 255, N(20), N(20)},
      {"BCNLAT", {Y}, 255, 255, 255, 255, 1, 255, "none", "none"},
      {"BCNLAT", {}, 255, 255, 255, 255, 1, 255, N(4), N(4)},
      {"BCNLAT", {R, G, R}, 255, 255, 255, 255, 255, 255, N(1), F(1)},
      {"BCNLAT", {G, R}, 255, 255, 255, 255, 255, 255, N(2), F(2)},
      {"BCNLAT", {R, G, R, G}, 255, 255, 255, 255, 255, 255, N(4), F(4)},
      {"BCNLAT", {Y}, 255, 255, 255, 255, 255, 255, "none", "none"},
      {"BCNSAW", {W, R}, 255, 255, 255, 255, 255, 255, N(14), F(14)},
      {"BCNSPP", {Y}, 255, 255, 255, 255, 255, 255, N(3), F(3)},
      {"BOYCAR", {B, Y}, 4, 255, 1, 255, 255, 255, N(81), F(77)},
      // The other buoys from the large set at every range.
      {"BOYINB", {R}, 255, 255, 255, 255, 255, 255, N(142), N(142)},
      {"BOYINB", {Y}, 255, 255, 255, 255, 255, 255, N(141), N(141)},
      {"BOYISD", {B, R, B}, 255, 255, 255, 255, 255, 255, N(147), N(147)},
      {"BOYLAT", {R, G, R}, 255, 255, 255, 255, 255, 255, N(145), N(145)},
      {"BOYLAT", {G, R}, 255, 255, 255, 255, 255, 255, N(150), N(150)},
      {"BOYLAT", {Y}, 255, 255, 255, 255, 255, 255, N(141), N(141)},
      {"BOYSAW", {R, W}, 255, 255, 255, 255, 255, 255, N(148), N(148)},
      {"BOYSPP", {Y}, 255, 255, 255, 255, 255, 255, N(144), N(144)},
      {"BOYSPP", {R, G}, 255, 255, 255, 255, 255, 255, N(149), N(149)},
      {"BOYSPP", {B}, 255, 255, 255, 255, 255, 255, N(141), N(141)},
      {"TOPMAR", {B}, 255, 255, 255, 4, 255, 255, N(170), F(147)},
      {"TOPMAR", {B}, 255, 255, 255, 13, 255, 255, N(165), F(142)},
      {"TOPMAR", {R}, 255, 255, 255, 1, 255, 255, "none", "none"},
      {"RADSTA", {}, 255, 255, 255, 255, 255, 2, N(160), N(160)},
      {"LITVES", {}, 255, 255, 255, 255, 255, 255, N(158), F(139)},
      {"PILPNT", {}, 255, 255, 255, 255, 255, 255, Expected(PL_BITMAP_POINT, 17), Expected(PL_BITMAP_POINT, 17)},
  };
  CheckNavaids(files_, cases, PL_TOGGLE_US);
}

TEST_F(PlNavaids, LightSymbols) {
  struct Case {
    const char *carrier;  // nullptr: none
    ULONG colour, category;
    double range;
    PL_PRESENTATION presentation;
    BOOL objectInfo;
    std::string nearSymbol, farSymbol;
  };
  const U8 L = PL_BITMAP_LIGHTS, S = PL_BITMAP_SMALL_LIGHTS;
  // The rows for 20, 15 and 14.9 miles fix the limit of a long range: 15 itself still counts as
  // long. Categories 8, 9 and 11 give a symbol of set 57 that is the same near and far.
  const std::vector<Case> cases = {
      {"BOYSPP", 3, 255, 0, PL_TOGGLE_INT, FALSE, Expected(L, 2), Expected(S, 1)},
      {"LNDMRK", 6, 255, 0, PL_TOGGLE_INT, FALSE, Expected(L, 4), Expected(S, 3)},
      {"BCNLAT", 1, 255, 0, PL_TOGGLE_INT, FALSE, Expected(L, 1), Expected(S, 0)},
      {nullptr, 1, 8, 0, PL_TOGGLE_INT, FALSE, "57/0 (5, 11)", "57/0 (5, 11)"},
      {nullptr, 1, 9, 0, PL_TOGGLE_INT, FALSE, "57/9 (8, 12)", "57/9 (8, 12)"},
      {nullptr, 3, 255, 20, PL_TOGGLE_INT, FALSE, Expected(S, 14), Expected(S, 6)},
      {nullptr, 6, 255, 15, PL_TOGGLE_INT, FALSE, Expected(S, 16), Expected(S, 8)},
      {nullptr, 4, 255, 14.9, PL_TOGGLE_INT, FALSE, Expected(S, 19), Expected(S, 23)},
      {nullptr, 1, 255, 0, PL_TOGGLE_INT, FALSE, Expected(S, 17), Expected(S, 21)},
      {nullptr, 3, 255, 20, PL_TOGGLE_INT, TRUE, Expected(S, 6), Expected(S, 6)},  // object information is far
      {"BOYLAT", 4, 255, 0, PL_TOGGLE_US, FALSE, Expected(L, 12), Expected(L, 12)},
      {"BOYLAT", 1, 255, 0, PL_TOGGLE_US, FALSE, Expected(L, 10), Expected(L, 10)},
      {"BOYCAR", 6, 255, 0, PL_TOGGLE_US, FALSE, Expected(L, 4), Expected(S, 3)},
      {nullptr, 3, 11, 0, PL_TOGGLE_US, FALSE, "57/0 (5, 11)", "57/0 (5, 11)"},
      {"BOYLAT", 3, 255, 0, BEGIN_PL_PRESENTATION, FALSE, "none", "none"},
  };
  pl_cells::Cell cell(files_, pl_cells::ChartOf({{88, 0, 0, 0, {pl_points::Point("LIGHTS", 0, 0)}}}));
  for (const SINT power : {pl_points::kNearPower, pl_points::kFarPower}) {
    pl_points::SetPower(&cell.map, power);
    for (const Case &c : cases) {
      LIGHT_DATA light{};
      // The lists are filled with 255 for "none", then the first colour and category are set. A
      // case with category 255 thus stays without one.
      std::fill(std::begin(light.ulColour), std::end(light.ulColour), 255);
      std::fill(std::begin(light.ulCatlit), std::end(light.ulCatlit), 255);
      std::fill(std::begin(light.ulLitvis), std::end(light.ulLitvis), 255);
      light.ulColour[0] = c.colour;
      light.ulCatlit[0] = c.category;
      // Here the range is in whole miles, 20 for 20 miles, unlike the tenths that Light takes.
      light.fValnmr = c.range;
      // Class code 0 stands for a light without a carrier.
      const U8 carrier = c.carrier != nullptr ? chartgen::ClassCode(c.carrier) : 0;
      PIXELPOS pivot{};
      const GBITMAPID id =
          pl_BitmapIdFromU32(pl_ProcessLightBitmaps(&cell.map, carrier, &light, &pivot, c.presentation, c.objectInfo));
      EXPECT_EQ(pl_points::Describe(id, pivot), power == pl_points::kNearPower ? c.nearSymbol : c.farSymbol)
          << (c.carrier ? c.carrier : "-") << " colour " << c.colour << " power " << power;
    }
  }
}

TEST_F(PlNavaids, SectorsOffDrawNoArcs) {
  pl_render::Image image(128, 128, pl_cells::kCentrePixel);
  // Set before the call, since Symbols changes just the presentation type of these settings. With
  // sectors off the light gets image 18, the symbol of a light without limits, and not image 12.
  image.settings.LightSectorsOn = PL_TOGGLE_OFF;
  EXPECT_EQ(Symbols({pl_points::Point("LIGHTS", 0, 0, Light({3}, 40, 1000, 9000))}, image),
            std::vector<std::string>{Expected(PL_BITMAP_SMALL_LIGHTS, 18)});
  EXPECT_EQ(image.Count(pl_render::Rgb(9)), 0u);
}

TEST_F(PlNavaids, TheOrientedBeam) {
  pl_render::Image image(64, 32, pl_cells::kCentrePixel);
  // The angle is in radians, counter-clockwise from east, and is passed by address.
  double east = 0.0, north = kPi / 2;
  EXPECT_EQ(plr_DrawOrientedBeam(&image.gc, 10, 10, 9, 30, 5, &east, FALSE, 0), CH2_OK);
  // The offset 3 and length 12 put the line on the rows 10 + 3 = 13 to 24. The first call works
  // alike: offset 5 and length 30 give the columns 15 to 44.
  EXPECT_EQ(plr_DrawOrientedBeam(&image.gc, 10, 10, 10, 12, 3, &north, TRUE, 4), CH2_OK);
  const U16 red = pl_render::Rgb(9), green = pl_render::Rgb(10);
  // The line's pixels run from the offset up to its end.
  for (S32 x = 0; x < 64; ++x) EXPECT_EQ(image.At(x, 10) == red, x >= 15 && x < 45) << x;
  // Dashed: the pattern F8, at most five pixels on and three off, from 13 to 24.
  std::string dashes;
  // Column 10 as text, one character for each row, so that runs can be searched for and a failure
  // prints the whole pattern.
  for (S32 y = 0; y < 32; ++y) dashes += image.At(10, y) == green ? '#' : '.';
  // The next five checks need no fixed phase of the pattern: nothing outside the rows 13 to 24, no
  // run of six, one run of five and one gap of exactly three.
  EXPECT_EQ(dashes.find_first_not_of('.', 25), std::string::npos) << dashes;
  EXPECT_EQ(dashes.substr(0, 13).find('#'), std::string::npos) << dashes;
  EXPECT_EQ(dashes.find("######"), std::string::npos) << dashes;
  EXPECT_NE(dashes.find("#####"), std::string::npos) << dashes;
  EXPECT_NE(dashes.find("#...#"), std::string::npos) << dashes;
  // The dash pattern has to be switched off again after the beam, or later lines on the same
  // graphics context would be dashed too.
  EXPECT_EQ(image.gc.ptrnattrib.status, FALSE);
}

}  // namespace
