// The symbology of area and line features: the layer's table row, and the
// rules by layer code and object class (depth areas against the safety
// contour, restrictions and categories, seabed with the creek-bed and seabed
// options, timber, land regions, vegetation, water lines; contours against
// the contour limit, roads by zoom level, tracks, rivers), as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pl_cells.h"
#include "pl_private.h"

namespace {

using pl_cells::A;
using pl_cells::Attributes;
using pl_cells::Value;

// Used as a depth limit. A row with this value as its deep limit gets the shallow fill 6, whether
// its shallow limit is known (20) or not.
constexpr SLONG kUnknown = 0x7FFFFFFE;

// One area feature and the text its symbology should give. The rows are positional aggregates, so
// a new field belongs at the end with a default. The limits are tenths of the chart's unit: 20 to
// 100 is 2 m to 10 m with unitBits 0, and 2 ft to 10 ft with unitBits 1. The safety contour is in
// whole metres in both cases.
struct AreaCase {
  UCHAR code;
  const char *cls;
  Attributes attributes;
  std::string expected;
  int32_t lower = 0, upper = 0;
  uint8_t unitBits = 0;
  U8 safety = 5;
  PL_DISPLAYMODE mode = PL_DISPMODE_DAY;
};

// Each case builds a chart of its own holding one layer with one feature, runs the library's rule
// on it and compares the result as text, so a failing row prints its whole symbology.
class PlSymbology : public testing::Test {
 protected:
  // The two options are set by calls that take no map or cell, so a value left by one test would
  // reach the next. Setting both here gives each test the same start, which matters after the
  // seabed test has changed them.
  void SetUp() override {
    pl_CreekBedsOn(TRUE);
    pl_NatureOfSeabedOn(FALSE);
  }

  // The symbology of the case's feature, with the settings' toggle.
  std::string Area(const AreaCase &c, PL_TOGGLE seabed = PL_TOGGLE_ON,
                   std::vector<std::pair<uint16_t, std::string>> texts = {}, bool bTexts = true) {
    // With one layer and one feature, the first feature found is the one under test. The
    // attributes pass through a real chart and are not handed to the rule directly.
    pl_cells::LayerSpec spec{c.code, c.lower, c.upper, c.unitBits, {pl_cells::Feature(c.cls, c.attributes)}};
    pl_cells::Cell cell(files_, pl_cells::ChartOf({spec}, texts));
    // This has to come before the lines below, which read the cell's layer and feature.
    cell.First();
    const MAPLAYER2 &info = cell.layer.sLayerInformation;
    // The limits and the unit are read back from the chart's layer, not copied from the case, so
    // the way they are stored is tested along with the rule. PL_METERS in the request is the unit
    // of the safety contour, not that of the chart.
    const PL_AREA_REQUEST request = {c.code,
                                     info.slLimitLower,
                                     info.slLimitUpper,
                                     cell.layer.ucUnitOfMeasure,
                                     c.safety,
                                     PL_METERS,
                                     c.mode,
                                     seabed,
                                     bTexts ? cell.resources.get() : nullptr};
    // Zeroed first, so that a part the rule leaves alone reads the same in each run.
    AREA_LAYER_DATA out{};
    const ERRORCODE status = pl_ProcessAreaData(&cell.map, &cell.feature, &request, &out);
    // A failure comes back as text too. No expected string starts with "status", so it fails the
    // comparison and shows its code.
    if (status != CH2_OK) return "status " + std::to_string(status);
    // In these strings style 1 has neither fill nor border, style 2 has both, style 3 has a border
    // only and style 4 has fills only.
    return pl_cells::Describe(out);
  }

  // Each Cell of the fixture is built with this object, which outlives them because they are
  // locals of Area and Line.
  ChartFiles files_;
};

// With a contour of 5 m (50 tenths) the deep limit is looked at first: up to 0 gives fill 2, below
// 50 gives fill 6, and from 50 on gives fill 14. An area whose shallow limit is already 50 or more
// is left white. So 20 to 50 is filled with 14, while 50 to 100 is not filled.
TEST_F(PlSymbology, DepthAreasAgainstTheSafetyContour) {
  // The feet rows show that the contour is converted before it is compared. 5 m are about 16 ft,
  // or 160 tenths, so 0 to 100 lies wholly above it (fill 6) and 100 to 200 spans it (fill 14).
  // Compared with an unconverted 50, the first would come out as 14 and the second as white.
  const AreaCase cases[] = {
      // Safety contour 5 m on a metric chart.
      {38, "DEPARE", {}, "style 4; fill 6 1/99", 0, 20},
      {38, "DEPARE", {}, "style 4; fill 14 1/99", 20, 100},
      {38, "DEPARE", {}, "style 1", 100, 200},             // deeper than the safety contour: white, not filled
      {38, "DEPARE", {}, "style 4; fill 2 1/99", -20, 0},  // drying
      {38, "DEPARE", {}, "style 4; fill 2 1/99", 0, 0},
      {38, "DEPARE", {}, "style 4; fill 14 1/99", 20, 50},  // the band whose deep limit is the contour
      {38, "DEPARE", {}, "style 1", 50, 100},
      {38, "DEPARE", {}, "style 4; fill 6 1/99", kUnknown, kUnknown},
      {38, "DEPARE", {}, "style 4; fill 6 1/99", 20, kUnknown},
      // Without a safety contour every area keeps its table colour.
      {38, "DEPARE", {}, "style 1", 0, 20, 0, 0},
      {38, "DEPARE", {}, "style 1", 20, 100, 0, 0},
      {38, "DEPARE", {}, "style 4; fill 2 1/99", -20, 0, 0, 0},
      // A feet chart: 5 m are 16 ft.
      {38, "DEPARE", {}, "style 4; fill 6 1/99", 0, 100, 1},
      {38, "DEPARE", {}, "style 4; fill 14 1/99", 100, 200, 1},
      {38, "DEPARE", {}, "style 1", 200, 300, 1},
      // A dredged area: its table border and the depth colouring.
      {38, "DRGARE", {}, "style 2; fill 14 1/99; border 0 t4 w1", 20, 100},
  };
  for (const AreaCase &c : cases) {
    EXPECT_EQ(Area(c), c.expected) << c.cls << " " << c.lower << ".." << c.upper << " safety " << int(c.safety);
  }
}

// The toggle comes first: when it is off, the layer's row is used whatever NATSUR says. Then the
// creek-bed option decides for the values 6 and 98, even with the seabed option on, and the seabed
// option decides for values such as 1, 4 and 9. With the deciding option off the area is blank,
// not drawn by the table.
TEST_F(PlSymbology, SeabedByCreekBedsAndSeabedOptions) {
  // The filled results share their first and third fills, 11 and 15. Only the colour of the middle
  // one depends on the NATSUR value: 9 here, #8400 for the value 9, 10 for the value 1.
  const std::string gravel = "style 4; fill 11 1/9, 9 1/10, 15 1/11";
  // The layer's own row, expected when NATSUR is absent, when its value has no rule (5) and when
  // the toggle is off.
  const std::string table = "style 3; border 0 t2 w1";
  struct Case {
    BOOL creek, seabed;
    std::vector<uint8_t> natsur;  // empty: no NATSUR
    std::string expected;
    PL_TOGGLE toggle = PL_TOGGLE_ON;
  };
  // The row {4, 6} shows that a later value does not take over: 6 alone is blank under the same
  // options, yet the pair is filled with 11.
  const Case cases[] = {
      {TRUE, FALSE, {6}, gravel},
      {TRUE, FALSE, {98}, gravel},
      {TRUE, FALSE, {4}, "style 1"},
      {TRUE, TRUE, {6}, gravel},
      {FALSE, TRUE, {6}, "style 1"},
      {FALSE, FALSE, {6}, "style 1"},
      {FALSE, FALSE, {9}, "style 1"},
      {FALSE, TRUE, {9}, "style 4; fill 11 1/9, #8400 1/10, 15 1/11"},
      {TRUE, TRUE, {1}, "style 4; fill 11 1/9, 10 1/10, 15 1/11"},
      {FALSE, TRUE, {4, 6}, "style 4; fill 11 1/9, 11 1/10, 15 1/11"},
      {TRUE, TRUE, {5}, table},
      {TRUE, TRUE, {}, table},
      {TRUE, FALSE, {6}, table, PL_TOGGLE_OFF},
  };
  for (const Case &c : cases) {
    // Both options are set for each case, so no row depends on the one before it.
    pl_CreekBedsOn(c.creek);
    pl_NatureOfSeabedOn(c.seabed);
    Attributes attributes;
    // An empty list means that the feature has no NATSUR at all, which is a different input from
    // an attribute stored without values.
    if (!c.natsur.empty()) attributes[A("NATSUR")] = Value::Bytes(c.natsur);
    // The expected text inside the braces stays empty because Area never reads it; the comparison
    // uses c.expected.
    EXPECT_EQ(Area({86, "SBDARE", attributes, ""}, c.toggle), c.expected)
        << "creek " << c.creek << " seabed " << c.seabed << " first " << (c.natsur.empty() ? -1 : c.natsur[0]);
  }
}

// Fills are appended in a fixed order: the class's own fill if it has one, then those for RESTRN
// in the order of its list, then those for the category attribute. Codes without a symbol add
// nothing, and repeated symbols are kept, as the five equal fills of the last row show. A first
// appended fill also turns a border-only style 3 into style 2.
TEST_F(PlSymbology, RestrictionsAndCategoriesAppendSymbolFills) {
  // In the third row ACHARE starts with 5/0, RESTRN 3 and 11 add 5/6 and 5/4, and 2 adds nothing;
  // the five CATACH codes then add four fills, which makes seven. In the long row the class's fill
  // and the first nine of twelve codes make ten, so the last three codes are lost.
  const AreaCase cases[] = {
      {14, "ACHARE", {{A("RESTRN"), Value::Bytes({1, 7})}}, "style 2; fill 13 5/0, 13 5/3, 9 5/5; border 10 t4 w1"},
      {14, "ACHARE", {}, "style 2; fill 13 5/0; border 10 t4 w1"},
      {14,
       "ACHARE",
       {{A("RESTRN"), Value::Bytes({3, 11, 2})}, {A("CATACH"), Value::Bytes({1, 4, 5, 6, 9})}},
       "style 2; fill 13 5/0, 13 5/6, 13 5/4, 13 5/0, 13 5/7, 13 5/1, 13 5/2; border 10 t4 w1"},
      {14, "SPLARE", {{A("RESTRN"), Value::Bytes({3})}}, "style 2; fill 13 5/10, 13 5/6; border 10 t4 w1"},
      // At most ten fills: the rest of a long list is dropped.
      {14,
       "ACHARE",
       {{A("RESTRN"), Value::Bytes({1, 3, 7, 11, 1, 3, 7, 11, 1, 3, 7, 11})}},
       "style 2; fill 13 5/0, 13 5/3, 13 5/6, 9 5/5, 13 5/4, 13 5/3, 13 5/6, 9 5/5, 13 5/4, 13 5/3; border 10 t4 w1"},
      {82,
       "MIPARE",
       {{A("RESTRN"), Value::Bytes({7})}, {A("CATMPA"), Value::Bytes({3, 4, 5, 6})}},
       "style 2; fill 9 5/5, 13 5/11, 13 5/7, 13 5/8; border 9 t4 w1"},
      {82, "MIPARE", {}, "style 3; border 9 t4 w1"},
      {118,
       "RESARE",
       {{A("RESTRN"), Value::Bytes({7})}, {A("CATREA"), Value::Bytes({4, 14, 9, 1})}},
       "style 2; fill 9 5/5, 13 5/9, 13 5/8, 13 5/7; border 9 t4 w1"},
      {118,
       "RESARE",
       {{A("CATREA"), Value::Bytes({5, 6, 7, 22, 23})}},
       "style 2; fill 13 5/9, 13 5/9, 13 5/9, 13 5/9, 13 5/9; border 9 t4 w1"},
  };
  for (const AreaCase &c : cases) EXPECT_EQ(Area(c), c.expected) << c.cls << " " << c.expected;
}

// Several classes share a layer code and still differ, as BRIDGE and BUAARE do in layer 34, so the
// rule needs both. The STATUS rows show that the list {5} selects the special fill, while {1, 5}
// falls back to the ordinary one.
TEST_F(PlSymbology, ClassRulesOfTheOtherLayers) {
  // The night rows spell out the limits, unit and safety contour only to reach the mode, the last
  // field. They show that just the black border changes: the black fill of FSHFAC stays 0, and the
  // border 9 of RESARE stays 9.
  const AreaCase cases[] = {
      {10, "ADMARE", {{A("JRSDTN"), Value::Number(2)}}, "style 3; border 0 t254 w1"},
      {10, "ADMARE", {{A("JRSDTN"), Value::Number(1)}}, "style 3; border 13 t0 w1"},
      {34, "BRIDGE", {}, "style 2; fill 3 1/99; border 0 t0 w1"},
      {34, "BUAARE", {{A("CATBUA"), Value::Number(11)}}, "style 4; fill 10 1/99"},
      {34, "BUAARE", {{A("CATBUA"), Value::Number(1)}}, "style 4; fill 7 1/99"},
      {50, "FSHFAC", {{A("CATFIF"), Value::Number(2)}}, "style 2; fill 0 3/0; border 0 t4 w1"},
      {50, "FSHFAC", {{A("CATFIF"), Value::Number(1)}}, "style 3; border 0 t4 w1"},
      {50, "FSHFAC", {}, "style 3; border 0 t4 w1"},
      {58, "LAKARE", {{A("STATUS"), Value::Bytes({5})}}, "style 4; fill #1F 1/99, 15 5/12"},
      {58, "LAKARE", {{A("STATUS"), Value::Bytes({1, 5})}}, "style 2; fill 15 1/99; border 0 t0 w1"},
      {106, "PONTON", {}, "style 4; fill 3 1/99"},
      {106, "HULKES", {}, "style 4; fill 8 1/99"},
      {150, "TSEZNE", {}, "style 4; fill 13 1/5"},
      {150, "TSSLPT", {}, "style 3; border 13 t0 w1"},
      {158, "UNSARE", {}, "style 3; border 0 t4 w1"},
      {162, "ICEARE", {{A("CATICE"), Value::Number(5)}}, "style 4; fill 15 1/99, #155F 4/1"},
      {162, "ICEARE", {{A("CATICE"), Value::Number(1)}}, "style 3; border 0 t4 w1"},
      {174, "RAPIDS", {}, "style 4; fill #1F 1/99, 0 5/12"},
      {174, "RIVERS", {{A("STATUS"), Value::Bytes({5})}}, "style 4; fill #1F 1/99, 15 5/12"},
      {174, "RIVERS", {}, "style 4; fill 12 1/99"},
      {174, "DAMCON", {}, "style 2; fill 8 1/99; border 0 t0 w1"},
      // At night a black first border is drawn white.
      {50,
       "FSHFAC",
       {{A("CATFIF"), Value::Number(2)}},
       "style 2; fill 0 3/0; border 15 t4 w1",
       0,
       0,
       0,
       5,
       PL_DISPMODE_NIGHT},
      {118, "RESARE", {}, "style 3; border 9 t4 w1", 0, 0, 0, 5, PL_DISPMODE_NIGHT},
      // Layers drawn as nothing have no area row.
      {2, "LNDARE", {}, "style 1"},
  };
  for (const AreaCase &c : cases) EXPECT_EQ(Area(c), c.expected) << int(c.code) << " " << c.cls;
}

// The lists are matched as a whole, not value by value. {2}, {12} and {2, 12} all give the marsh,
// but {2, 8} mixes two rules and falls back to the layer's row.
TEST_F(PlSymbology, LandRegionsAndVegetationByCategory) {
  const std::string marsh = "style 4; fill #7FF 1/99, #8430 5/13, #1F 5/14";
  // The row of layer 62, expected for a missing CATLND, for a value without a rule (7) and for
  // mixed lists.
  const std::string table = "style 4; fill 3 1/99";
  // Shared by both tables below. The vegetation rows leave catlnd empty, and their loop does not
  // read it.
  struct Case {
    std::vector<uint8_t> catlnd;
    std::vector<uint8_t> catveg;
    std::string expected;
  };
  // CATLND 9 needs a second attribute: CATVEG must be 74 alone or 75 alone. With neither, or with
  // both, the table row applies.
  const Case land[] = {
      {{2}, {}, marsh},
      {{12}, {}, marsh},
      {{2, 12}, {}, marsh},
      {{2, 8}, {}, table},
      {{8}, {}, "style 4; fill #7FF 1/99, #8400 5/15, #8410 5/16, #1F 5/17"},
      {{9}, {74}, "style 4; fill #D7EE 1/99, #C66 5/21, #EFE6 5/22, #8400 5/23"},
      {{9}, {75}, "style 4; fill #EFB8 1/99, #8198 5/24, #AD02 5/25"},
      {{9}, {}, table},
      {{9}, {74, 75}, table},
      {{11}, {}, "style 3; border #2380 t0 w5"},
      {{18}, {}, "style 4; fill #C618 1/99, 0 5/19, 15 5/20"},
      {{20}, {}, "style 4; fill #DEE0 1/99, #8400 5/18"},
      {{21}, {}, "style 4; fill 15 1/99, #CE79 4/2"},
      {{7}, {}, table},
      {{}, {}, table},
  };
  for (const Case &c : land) {
    Attributes attributes;
    // An empty list leaves the attribute out, so the row with two empty lists tests a feature
    // without attributes.
    if (!c.catlnd.empty()) attributes[A("CATLND")] = Value::Bytes(c.catlnd);
    if (!c.catveg.empty()) attributes[A("CATVEG")] = Value::Bytes(c.catveg);
    EXPECT_EQ(Area({62, "LNDRGN", attributes, ""}), c.expected) << c.expected;
  }
  const std::string deciduous = "style 4; fill #D7EE 1/99, #4E80 5/26, #8400 5/27";
  const std::string coniferous = "style 4; fill #65C0 1/99, #400 5/28, #8400 5/29";
  const std::string mangroves = "style 4; fill 15 1/99, #6DC8 4/0";
  // Values of one group may be combined, so {4, 20} is still deciduous. {4, 5} crosses two groups
  // and gets #9F20, the same result as for 3 and for no CATVEG.
  const Case vegetation[] = {
      {{}, {1}, "style 4; fill #A7EE 1/99"},
      {{}, {2}, "style 4; fill #A7EE 1/99"},
      {{}, {1, 2}, "style 4; fill #A7EE 1/99"},
      {{}, {12}, "style 4; fill #2380 1/99"},
      {{}, {4}, deciduous},
      {{}, {6}, deciduous},
      {{}, {20}, deciduous},
      {{}, {4, 20}, deciduous},
      {{}, {5}, coniferous},
      {{}, {14}, coniferous},
      {{}, {15}, coniferous},
      {{}, {5, 15}, coniferous},
      {{}, {7}, mangroves},
      {{}, {21}, mangroves},
      {{}, {7, 21}, mangroves},
      {{}, {10}, "style 4; fill #EF70 1/99, #7C10 5/30, #EC70 5/31"},
      {{}, {11}, "style 4; fill #7FF 1/99, #8400 5/32, #1F 5/33"},
      {{}, {3}, "style 4; fill #9F20 1/99"},
      {{}, {4, 5}, "style 4; fill #9F20 1/99"},
      {{}, {}, "style 4; fill #9F20 1/99"},
  };
  for (const Case &c : vegetation) {
    Attributes attributes;
    if (!c.catveg.empty()) attributes[A("CATVEG")] = Value::Bytes(c.catveg);
    EXPECT_EQ(Area({166, "VEGATN", attributes, ""}), c.expected) << c.expected;
  }
}

// A text counts only if CATOBS is 6 and it equals one of the accepted spellings exactly, all
// capitals or all small letters. Mixed case and a trailing space are refused, and every refusal
// ends in the layer's row, not in an error.
TEST_F(PlSymbology, TimberByTheTextOfInform) {
  // The numbers are the keys by which INFORM refers to a text: the feature stores 30, and the
  // words are found in the chart's text resources.
  const std::vector<std::pair<uint16_t, std::string>> texts = {{30, "SUBMERGED TIMBER"}, {31, "submerged timber"},
                                                               {32, "FLOODED TIMBER"},   {33, "flooded timber"},
                                                               {34, "Submerged Timber"}, {35, "SUBMERGED TIMBER "}};
  const std::string table = "style 3; border 0 t2 w1";
  struct Case {
    uint32_t catobs;
    uint16_t text;  // 0: no INFORM
    std::string expected;
    bool bTexts = true;
  };
  const Case cases[] = {
      {6, 30, "style 2; fill 0 3/2; border 0 t2 w1"},
      {6, 31, "style 2; fill 0 3/2; border 0 t2 w1"},
      {6, 32, "style 2; fill 0 3/1; border 0 t2 w1"},
      {6, 33, "style 2; fill 0 3/1; border 0 t2 w1"},
      {6, 34, table},
      {6, 35, table},
      {6, 0, table},
      {5, 30, table},
      {6, 99, table},         // a text the chart lacks
      {6, 30, table, false},  // no text resources
  };
  for (const Case &c : cases) {
    // CATOBS is present in each case, while INFORM is added only for a text number other than 0.
    Attributes attributes = {{A("CATOBS"), Value::Number(c.catobs)}};
    if (c.text != 0) attributes[A("INFORM")] = Value::Number(c.text);
    EXPECT_EQ(Area({94, "OBSTRN", attributes, ""}, PL_TOGGLE_ON, texts, c.bTexts), c.expected)
        << "CATOBS " << c.catobs << " text " << c.text;
  }
}

// ---------------------------------------------------------------------------
// Lines.

struct LineCase {
  UCHAR code;
  const char *cls;
  Attributes attributes;
  std::string expected;
  // The default lets a 12 m contour through, which a limit of 10 drops.
  U8 contour = 255;
  PL_DEPTHUNIT unit = PL_METERS;
  PL_DISPLAYMODE mode = PL_DISPMODE_DAY;
  // Low enough for the two-line roads; the road rows that depend on the zoom set their own.
  SINT zoom = 5;
};

// Derived from the area fixture for its chart files and its option settings. Line follows the same
// steps as Area with the line request and result.
class PlLines : public PlSymbology {
 protected:
  std::string Line(const LineCase &c) {
    pl_cells::LayerSpec spec{c.code, 0, 0, 0, {pl_cells::Feature(c.cls, c.attributes)}};
    pl_cells::Cell cell(files_, pl_cells::ChartOf({spec}));
    cell.First();
    // The request has no field for the zoom level. The rule finds it in the map's view, so it must
    // be set before the call below.
    cell.map.sChartView.iZoomLevel = c.zoom;
    const PL_LINE_REQUEST request = {c.code, c.contour, c.unit, c.mode};
    LINE_LAYER_DATA out{};
    const ERRORCODE status = pl_ProcessLineData(&cell.map, &cell.feature, &request, &out);
    if (status != CH2_OK) return "status " + std::to_string(status);
    return pl_cells::Describe(out);
  }
};

// The class is tried first and the layer's row is the fallback: in layer 25 CBLOHD and CBLSUB have
// line types of their own, 0 and 255, and CBLARE takes type 4 from the row. A result of "none"
// means that no line is drawn.
TEST_F(PlLines, ByClassThenByTheLayersRow) {
  // At night the black PIPOHD and RECTRC lines turn to 15, while CBLARE keeps its colour 9. In the
  // bright mode PIPOHD stays black.
  const LineCase cases[] = {
      {25, "CBLOHD", {}, "9 t0 w1"},
      {121, "CONVYR", {}, "9 t0 w1"},
      {25, "CBLSUB", {}, "9 t255 w1"},
      {149, "NAVLNE", {}, "0 t3 w1"},
      {101, "PIPOHD", {}, "0 t0 w1"},
      {101, "PIPOHD", {}, "15 t0 w1", 255, PL_METERS, PL_DISPMODE_NIGHT},
      {101, "PIPOHD", {}, "0 t0 w1", 255, PL_METERS, PL_DISPMODE_BRIGHT},
      {105, "PONTON", {}, "3 t0 w1"},
      {137, "SLCONS", {}, "3 t0 w1"},
      {149, "RECTRC", {{A("CATTRK"), Value::Number(1)}}, "0 t0 w1"},
      {149, "RECTRC", {{A("CATTRK"), Value::Number(2)}}, "0 t1 w1"},
      {149, "RECTRC", {}, "0 t1 w1"},
      {149, "RECTRC", {{A("CATTRK"), Value::Number(1)}}, "15 t0 w1", 255, PL_METERS, PL_DISPMODE_NIGHT},
      {173, "RIVERS", {{A("STATUS"), Value::Bytes({5})}}, "12 t4 w1"},
      {173, "RIVERS", {{A("STATUS"), Value::Bytes({1})}}, "none"},
      {173, "RIVERS", {}, "none"},
      // The layer's row: Cables, Relief, Railway; rows of line type 8 are not drawn.
      {25, "CBLARE", {}, "9 t4 w1"},
      {113, "SLOTOP", {}, "7 t0 w1"},
      {109, "RAILWY", {}, "0 t254 w1"},
      {17, "TS_FEB", {}, "none"},
      {141, "SOUNDG", {}, "none"},
      // At night some layers draw white.
      {61, "COALNE", {}, "15 t0 w1", 255, PL_METERS, PL_DISPMODE_NIGHT},
      {157, "UNSARE", {}, "15 t4 w1", 255, PL_METERS, PL_DISPMODE_NIGHT},
      {25, "CBLARE", {}, "9 t4 w1", 255, PL_METERS, PL_DISPMODE_NIGHT},
  };
  for (const LineCase &c : cases) EXPECT_EQ(Line(c), c.expected) << int(c.code) << " " << c.cls;
}

// The depth is rounded to whole metres before it is compared, and a contour equal to the limit is
// still drawn. A contour whose depth is missing or unknown is not drawn, even without a low limit.
TEST_F(PlLines, ContoursAgainstTheContourLimit) {
  // VALDCO is stored in tenths.
  const auto valdco = [](uint32_t tenths) { return Attributes{{A("VALDCO"), Value::Number(tenths)}}; };
  // For the feet rows, 33 ft are 10.06 m and so 10 m: VALDCO 100 is 10 m and passes, 110 is 11 m
  // and does not.
  const LineCase cases[] = {
      {37, "DEPCNT", valdco(100), "8 t0 w1", 10},
      {37, "DEPCNT", valdco(120), "none", 10},
      {37, "DEPCNT", valdco(104), "8 t0 w1", 10},  // 10.4 rounds to 10
      {37, "DEPCNT", valdco(105), "none", 10},     // 10.5 rounds to 11
      {37, "DEPCNT", valdco(120), "8 t0 w1", 255},
      {37, "DEPCNT", valdco(0), "8 t0 w1", 0},
      {37, "DEPCNT", valdco(100), "8 t0 w1", 33, PL_FEET},  // 33 ft are 10 m
      {37, "DEPCNT", valdco(110), "none", 33, PL_FEET},
      {37, "DEPCNT", valdco(100), "15 t0 w1", 255, PL_METERS, PL_DISPMODE_NIGHT},
      {37, "DEPCNT", {}, "none"},
      {37, "DEPCNT", {{A("VALDCO"), Value::Unknown()}}, "none"},
      {37, "DEPARE", {}, "none"},
  };
  for (const LineCase &c : cases) {
    EXPECT_EQ(Line(c), c.expected) << c.cls << " limit " << int(c.contour) << " " << c.expected;
  }
}

// A road of two lines lists the wider one first and the narrower one second, such as width 4 and
// then 2 for category 1. From zoom 9 to zoom 10 that pair becomes a single line of width 2. A road
// without a category is drawn like category 7.
TEST_F(PlLines, RoadsByCategoryAndZoomLevel) {
  // The attribute and its class are spelled in small letters here, as in the code tables that the
  // last test checks.
  const auto road = [](uint32_t r) { return Attributes{{A("catroa"), Value::Number(r)}}; };
  const LineCase cases[] = {
      {121, "roaedg", road(1), "4 t0 w4, 15 t0 w2", 255, PL_METERS, PL_DISPMODE_DAY, 9},
      {121, "roaedg", road(1), "4 t0 w2", 255, PL_METERS, PL_DISPMODE_DAY, 10},
      {121, "roaedg", road(2), "9 t0 w3, 11 t0 w2"},
      {121, "roaedg", road(3), "0 t0 w2, 9 t0 w1"},
      {121, "roaedg", road(4), "0 t0 w2, 9 t0 w1"},
      {121, "roaedg", road(5), "0 t0 w2, 15 t0 w1"},
      {121, "roaedg", road(6), "0 t0 w2, 15 t0 w1"},
      {121, "roaedg", road(7), "0 t0 w1"},
      {121, "roaedg", {}, "0 t0 w1"},
      {121, "roaedg", {}, "0 t0 w2", 255, PL_METERS, PL_DISPMODE_DAY, 12},
  };
  for (const LineCase &c : cases) EXPECT_EQ(Line(c), c.expected) << c.expected << " at zoom " << c.zoom;
}

// The rules compare features with the pl:: constants, while the tests above build features by
// acronym. This ties the two together, so that a wrong constant is reported by name and not as a
// puzzling symbology.
TEST(PlTables, ClassAndAttributeCodesAreThoseOfTheCodeTables) {
  struct Code {
    UCHAR code;
    const char *acronym;
  };
  // Only the first entry names its type. The loop deduces the element type from it, and the bare
  // braces after it would not compile alone.
  for (const Code &c :
       {Code{pl::kACHARE, "ACHARE"}, {pl::kACHBRT, "ACHBRT"}, {pl::kADMARE, "ADMARE"}, {pl::kBRIDGE, "BRIDGE"},
        {pl::kBUAARE, "BUAARE"},     {pl::kCANALS, "CANALS"}, {pl::kCBLOHD, "CBLOHD"}, {pl::kCBLSUB, "CBLSUB"},
        {pl::kCOALNE, "COALNE"},     {pl::kCONVYR, "CONVYR"}, {pl::kDAMCON, "DAMCON"}, {pl::kDEPARE, "DEPARE"},
        {pl::kDEPCNT, "DEPCNT"},     {pl::kDRGARE, "DRGARE"}, {pl::kFAIRWY, "FAIRWY"}, {pl::kFLODOC, "FLODOC"},
        {pl::kFSHFAC, "FSHFAC"},     {pl::kHULKES, "HULKES"}, {pl::kICEARE, "ICEARE"}, {pl::kLAKARE, "LAKARE"},
        {pl::kLNDRGN, "LNDRGN"},     {pl::kMARCUL, "MARCUL"}, {pl::kNAVLNE, "NAVLNE"}, {pl::kOBSTRN, "OBSTRN"},
        {pl::kPIPOHD, "PIPOHD"},     {pl::kPONTON, "PONTON"}, {pl::kPYLONS, "PYLONS"}, {pl::kRAPIDS, "RAPIDS"},
        {pl::kRCRTCL, "RCRTCL"},     {pl::kRECTRC, "RECTRC"}, {pl::kRESARE, "RESARE"}, {pl::kRIVERS, "RIVERS"},
        {pl::kSBDARE, "SBDARE"},     {pl::kSLCONS, "SLCONS"}, {pl::kSPLARE, "SPLARE"}, {pl::kTSEZNE, "TSEZNE"},
        {pl::kUWTROC, "UWTROC"},     {pl::kVEGATN, "VEGATN"}, {pl::kWRECKS, "WRECKS"}, {pl::kroaedg, "roaedg"}}) {
    EXPECT_EQ(chartgen::ClassCode(c.acronym), c.code) << c.acronym;
  }
  // Attribute codes are held in a USHORT, class codes in a UCHAR.
  struct Attribute {
    USHORT code;
    const char *acronym;
  };
  for (const Attribute &a : {Attribute{pl::kCATACH, "CATACH"},
                             {pl::kCATBUA, "CATBUA"},
                             {pl::kCATFIF, "CATFIF"},
                             {pl::kCATICE, "CATICE"},
                             {pl::kCATLND, "CATLND"},
                             {pl::kCATMPA, "CATMPA"},
                             {pl::kCATOBS, "CATOBS"},
                             {pl::kCATREA, "CATREA"},
                             {pl::kCATTRK, "CATTRK"},
                             {pl::kCATVEG, "CATVEG"},
                             {pl::kINFORM, "INFORM"},
                             {pl::kJRSDTN, "JRSDTN"},
                             {pl::kNATSUR, "NATSUR"},
                             {pl::kRESTRN, "RESTRN"},
                             {pl::kSTATUS, "STATUS"},
                             {pl::kVALDCO, "VALDCO"},
                             {pl::kVALSOU, "VALSOU"},
                             {pl::kcatroa, "catroa"}}) {
    EXPECT_EQ(chartgen::AttributeCode(a.acronym), a.code) << a.acronym;
  }
}

}  // namespace
