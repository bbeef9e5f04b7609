// The presentation layer's driver and helpers: the layer loop with its
// never-drawn layers, switched-off layers and redraw flags, the choice of
// layers and detail groups, the user chart-detail filter, depth-unit
// conversion, placement on the rotated image, preparing the graphics context,
// polylines, and the installed patterns and bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pl_cells.h"
#include "pl_private.h"
#include "pl_render.h"

namespace {

using pl_cells::A;
using pl_cells::Attributes;
using pl_cells::Value;

// Colours are loaded before each test, because the checks compare pixels with pl_render::Rgb of a
// palette index. Cells are locals of the test bodies built on files_, so they are destroyed before
// it.
class PlLayer : public testing::Test {
 protected:
  void SetUp() override { pl_render::LoadChartColours(); }

  // A layer of the code with one 20 by 20 square round the centre.
  static pl_cells::LayerSpec Square(UCHAR code, const char *cls = "LNDARE") {
    // Layer and class are chosen apart: LNDARE put into layer 38 comes out in colour 2, in layer
    // 62 in colour 3. The squares cover one another, so the centre pixel tells which filled layer
    // was drawn last.
    return {code, 0, 0, 0, {pl_cells::Feature(cls)}};
  }

  ChartFiles files_;
};

// The codes of the layer-code callback's calls.
std::vector<UCHAR> s_callbackCodes;
// Codes are only appended, to a vector shared by the tests, so a test has to clear it before the
// drawing it wants to check.
void vRecordCode(void *, UCHAR code) { s_callbackCodes.push_back(code); }

TEST_F(PlLayer, ALoopWithEveryLayerOffDrawsNothingToTheEnd) {
  pl_cells::Cell cell(files_, pl_cells::ChartOf({Square(62), Square(38), Square(37, "DEPCNT")}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  // Done after the cell is made and before the loop starts, since the switches belong to the map
  // context that the loop reads.
  ch2_SetAllLayersOff(&cell.map);
  s_callbackCodes.clear();
  image.wl.LayerCodeCallback = vRecordCode;
  std::vector<ERRORCODE> steps;
  EXPECT_EQ(image.DrawAll(&cell.map, nullptr, &steps), PL_REM_NO_MORE_LAYERS);
  // A layer that is switched off still takes one step of the loop and returns CH2_OK: three layers
  // give three steps, and a fourth call reports the end.
  EXPECT_EQ(steps, (std::vector<ERRORCODE>{CH2_OK, CH2_OK, CH2_OK, PL_REM_NO_MORE_LAYERS}));
  EXPECT_EQ(image.Colours(), std::set<U16>{pl_render::Rgb(15)});
  EXPECT_TRUE(s_callbackCodes.empty());
  // The same layers on: the land, then the drying area over it.
  ch2_SetAllLayersOn(&cell.map);
  EXPECT_EQ(image.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
  // Layers 62 and 38 both fill the centre, so colour 2 of the later one must win over colour 3 of
  // the land. The depth contour of layer 37 is a line and leaves the centre alone.
  EXPECT_EQ(image.At(32, 32), pl_render::Rgb(2));
  // The vector was still empty after the first pass, so it holds exactly the codes of this pass,
  // in chart order.
  EXPECT_EQ(s_callbackCodes, (std::vector<UCHAR>{62, 38, 37}));
}

TEST_F(PlLayer, GroupAndMetadataLayersAreNeverDrawn) {
  // Land squares in every code of the two ranges, and one Land layer.
  std::vector<pl_cells::LayerSpec> layers;
  // Both ranges start at a multiple of four (52 = 13 * 4, 76 = 19 * 4), so the low two bits of the
  // codes run through the types 0, 1, 2, 3 twice.
  for (UCHAR code : {52, 53, 54, 55, 76, 77, 78, 79}) layers.push_back(Square(code));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  {
    // The inner block ends this cell before the second one is built, while the image and its
    // callback live on for both drawings.
    pl_cells::Cell cell(files_, pl_cells::ChartOf(layers));
    s_callbackCodes.clear();
    image.wl.LayerCodeCallback = vRecordCode;
    std::vector<PL_DRAW_FLAGS> flags;
    // The third argument would collect the status of each step; only the flags of each step are
    // wanted here.
    EXPECT_EQ(image.DrawAll(&cell.map, nullptr, nullptr, &flags), PL_REM_NO_MORE_LAYERS);
    EXPECT_EQ(image.Colours(), std::set<U16>{pl_render::Rgb(15)});
    EXPECT_TRUE(s_callbackCodes.empty());
    // The type of each passed-over layer is kept, without a redraw.
    for (size_t i = 0; i + 1 < flags.size(); ++i) {
      // flags has one entry more than there are layers, from the call that reports the end, so the
      // loop stops one short. The type changes from each layer to the next, for example 0 to 1
      // from code 52 to 53, yet a passed-over layer must not ask for a redraw.
      EXPECT_EQ(flags[i].ucLayerType, layers[i].code & 3) << i;
      EXPECT_FALSE(flags[i].bRequiredRedraw) << i;
    }
    // The end asks for a redraw even though nothing was drawn, so whoever drives the loop can rely
    // on this last flag.
    EXPECT_TRUE(flags.back().bRequiredRedraw);
  }
  // A counter-check with the same square in a drawable layer: the image is still blank from the
  // first pass, so colour 3 at the centre can come only from this layer.
  layers.push_back(Square(62));
  pl_cells::Cell cell(files_, pl_cells::ChartOf(layers));
  s_callbackCodes.clear();
  EXPECT_EQ(image.DrawAll(&cell.map, nullptr), PL_REM_NO_MORE_LAYERS);
  EXPECT_EQ(image.At(32, 32), pl_render::Rgb(3));
  EXPECT_EQ(s_callbackCodes, std::vector<UCHAR>{62});
}

TEST_F(PlLayer, RedrawIsRequiredWhenTheLayerTypeChangesAndAtTheEnd) {
  // The type is the code modulo 4: 140 gives 0, 37 and 61 give 1, 62 and 38 give 2, 63 gives 3.
  // The order therefore holds both changes of type and neighbours of equal type.
  pl_cells::Cell cell(files_, pl_cells::ChartOf({Square(140, "SOUNDG"), Square(37, "DEPCNT"), Square(61, "COALNE"),
                                                 Square(62), Square(38, "DEPARE"), Square(63, "LNDARE")}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  std::vector<PL_DRAW_FLAGS> flags;
  EXPECT_EQ(image.DrawAll(&cell.map, nullptr, nullptr, &flags), PL_REM_NO_MORE_LAYERS);
  std::vector<int> redraw, types;
  for (const PL_DRAW_FLAGS &f : flags) {
    redraw.push_back(f.bRequiredRedraw);
    types.push_back(f.ucLayerType);
  }
  // The first layer has no predecessor and asks for nothing. Layers 37, 62 and 63 each begin a new
  // type, 61 and 38 continue one, and the seventh entry is the end of the loop.
  EXPECT_EQ(redraw, (std::vector<int>{0, 1, 0, 1, 0, 1, 1}));
  // The end entry keeps type 3, that of the last layer.
  EXPECT_EQ(types, (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
}

TEST_F(PlLayer, LayerChoiceByDetailAndLists) {
  pl_cells::Cell cell(files_, pl_cells::ChartOf({Square(62)}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  PLTK_WINDOWINFO &wl = image.wl;
  // Group lists end with 0xFF because 0 is a valid group, while layer lists end with 0. The arrays
  // of lists end with a null pointer. A list without its end mark would be read past its end.
  U8 groups[] = {0, 4, 32, 0xFF};
  U8 more[] = {7, 0xFF};
  U8 layers[] = {62, 38, 0};
  U8 lines[] = {37, 0};
  U8 *groupLists[] = {groups, more, nullptr};
  U8 *layerLists[] = {layers, lines, nullptr};
  // Gathers the groups that are on in ascending order and compares the whole list, so an extra
  // group fails the test as much as a missing one. The expected numbers must be given in ascending
  // order too.
  const auto on = [&](std::vector<int> expected) {
    std::vector<int> got;
    for (int g = 0; g < PL_GROUPS; ++g) {
      if (wl.pltGroupOn[g]) got.push_back(g);
    }
    return got == expected;
  };
  std::vector<int> all(PL_GROUPS);
  for (int g = 0; g < PL_GROUPS; ++g) all[static_cast<size_t>(g)] = g;

  // Detailed, or without lists: every layer and group, creek beds on, seabed texts off.
  struct Case {
    PL_CHARTDETAIL detail;
    bool bGroups, bLayers;
  };
  // The first case passes both lists and expects them to be ignored; the other two ask for user
  // detail but lack one list, which must fall back to everything on.
  for (const Case &c : {Case{PL_DETAILED, true, true}, Case{PL_USER, false, true}, Case{PL_USER, true, false}}) {
    // Both options and the layers are first set to the opposite of what is expected, so the checks
    // can pass only if the call itself changes them.
    pl_CreekBedsOn(FALSE);
    pl_NatureOfSeabedOn(TRUE);
    ch2_SetAllLayersOff(&cell.map);
    plt_SetLayerOnOff(&wl, &cell.map, c.detail, c.bGroups ? groupLists : nullptr, c.bLayers ? layerLists : nullptr);
    EXPECT_TRUE(on(all));
    EXPECT_EQ(pl_AreCreekBedsOn(), TRUE);
    EXPECT_EQ(pl::bNatureOfSeabedOn(), FALSE);
    // All 256 codes are asked, not just the chart's one layer: the switches cover codes for which
    // the map has no layer.
    for (int code = 0; code < 256; ++code) EXPECT_EQ(ch2_IsLayerOn(&cell.map, static_cast<UCHAR>(code)), 1);
  }
  // Lists: exactly their groups and layers; the two options stay as they are.
  pl_CreekBedsOn(FALSE);
  // The options are set again because the loop above left them the other way round; here they must
  // survive the call unchanged.
  pl_NatureOfSeabedOn(TRUE);
  plt_SetLayerOnOff(&wl, &cell.map, PL_USER, groupLists, layerLists);
  // Groups 0, 4 and 32 come from the first list and 7 from the second, so the lists are joined
  // rather than the last one replacing the others.
  EXPECT_TRUE(on({0, 4, 7, 32}));
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(ch2_IsLayerOn(&cell.map, static_cast<UCHAR>(code)), code == 62 || code == 38 || code == 37) << code;
  }
  EXPECT_EQ(pl_AreCreekBedsOn(), FALSE);
  EXPECT_EQ(pl::bNatureOfSeabedOn(), TRUE);
}

TEST_F(PlLayer, GroupNumbersBeyondTheTableAreIgnoredAndLogged) {
  pl_cells::Cell cell(files_, pl_cells::ChartOf({Square(62)}));
  pl_render::Image image(64, 64, pl_cells::kCentrePixel);
  GR_CONTEXT *const gc = image.wl.ptrGC;
  // The valid group 3 stands after a bad one, so a bad number must be skipped without ending the
  // list. 255 - 1 is the largest number that is not the end mark.
  U8 groups[] = {33, 3, 200, 255 - 1, 0xFF};
  U8 layers[] = {62, 0};
  U8 *groupLists[] = {groups, nullptr};
  U8 *layerLists[] = {layers, nullptr};
  testing::internal::CaptureStdout();
  plt_SetLayerOnOff(&image.wl, &cell.map, PL_USER, groupLists, layerLists);
  const std::string log = testing::internal::GetCapturedStdout();
  for (int g = 0; g < PL_GROUPS; ++g) EXPECT_EQ(image.wl.pltGroupOn[g], g == 3) << g;
  EXPECT_EQ(image.wl.ptrGC, gc);  // the field after the groups is untouched
  // 33, 200 and 254 are the three ignored numbers. They share one log line, which names the first
  // of them.
  EXPECT_NE(log.find("3 chart-detail group number(s) above 32 ignored, the first 33"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(PlLayer, UserChartDetailFilterByLayerAndClass) {
  // Both values lie outside the group numbers, so they match no group in the loop below. With
  // bOnly true all groups are then off, and with bOnly false all are on: the first must draw even
  // with none on, the second must not draw even with all on.
  constexpr int kAlways = -1, kNever = -2;
  struct Case {
    UCHAR code;
    const char *cls;
    Attributes attributes;
    int group;
  };
  // The group follows from layer code, class and sometimes an attribute. RESTRN moves an anchorage
  // from group 13 to 14 when it contains 1, even as the second value. A contour of VALDCO 0 is
  // group 4, one of 50 always drawn, one of unknown depth never. For dangers the limit is
  // inclusive: VALSOU 5000 is still group 1, 5010 is group 20.
  const Case cases[] = {
      {10, "ADMARE", {}, 18},
      {9, "ADMARE", {}, 18},
      {10, "CTNARE", {}, 20},
      {14, "ACHARE", {{A("RESTRN"), Value::Bytes({3, 1})}}, 14},
      {14, "ACHARE", {{A("RESTRN"), Value::Bytes({3})}}, 13},
      {13, "ACHARE", {}, 13},
      {12, "ACHBRT", {}, 13},
      {16, "LNDARE", {}, kAlways},
      {137, "SLCONS", {}, kAlways},
      {22, "BUISGL", {}, 11},
      {26, "CBLSUB", {}, 20},
      {25, "CBLOHD", {}, 6},
      {34, "BRIDGE", {}, 6},
      {33, "PYLONS", {}, 6},
      {34, "BUAARE", {}, 20},
      {37, "DEPCNT", {{A("VALDCO"), Value::Number(0)}}, 4},
      {37, "DEPCNT", {{A("VALDCO"), Value::Number(50)}}, kAlways},
      {38, "DEPCNT", {}, kNever},
      {37, "DEPCNT", {{A("VALDCO"), Value::Unknown()}}, kNever},
      {38, "DEPARE", {}, kAlways},
      {61, "COALNE", {}, 5},
      {62, "LNDARE", {}, kAlways},
      {82, "MIPARE", {}, 17},
      {86, "SBDARE", {}, 19},
      {88, "BOYLAT", {}, 7},
      {97, "OFSPLF", {}, 1},
      {145, "CURENT", {}, 1},
      {101, "PIPOHD", {}, 6},
      {113, "SLOTOP", {}, kNever},
      {118, "RESARE", {}, 15},
      {157, "UNSARE", {}, 15},
      {170, "DMPGRD", {}, 15},
      {140, "SOUNDG", {}, 0},
      {150, "FAIRWY", {}, 3},
      {149, "NAVLNE", {}, 20},
      {148, "RCRTCL", {}, 10},
      {150, "TSEZNE", {}, 9},
      {181, "SWPARE", {}, 3},
      {174, "RIVERS", {}, 2},
      {173, "CANALS", {}, 2},
      {174, "LAKARE", {}, 20},
      {106, "PONTON", {}, kAlways},
      {106, "HULKES", {}, kAlways},
      {94, "OBSTRN", {{A("VALSOU"), Value::Number(5000)}}, 1},   // 50.0 m
      {94, "OBSTRN", {{A("VALSOU"), Value::Number(5010)}}, 20},  // 50.1 m
      {176, "WRECKS", {}, 1},                                    // a danger without a known depth counts as shallow
      {124, "UWTROC", {{A("VALSOU"), Value::Unknown()}}, 1},
      {50, "MARCUL", {{A("VALSOU"), Value::Number(6000)}}, 20},
      {106, "MORFAC", {}, 20},
  };
  for (const Case &c : cases) {
    pl_cells::Cell cell(files_, pl_cells::ChartOf({{c.code, 0, 0, 0, {pl_cells::Feature(c.cls, c.attributes)}}}));
    // The filter is handed cell.feature, so the cell has to be moved to its first feature before
    // the filter is called.
    cell.First();
    pl_render::Image image(8, 8, pl_cells::kCentrePixel);
    // Only the case's group on, then every group but it.
    for (const bool bOnly : {true, false}) {
      // For group 18 and bOnly true the comparison switches on 18 alone; for bOnly false it
      // switches on all the others and leaves 18 off.
      for (int g = 0; g < PL_GROUPS; ++g) image.wl.pltGroupOn[g] = (g == c.group) == bOnly;
      // -1 is neither TRUE nor FALSE, so a filter that returned CH2_OK without setting its result
      // would fail the comparison.
      BOOL draw = -1;
      EXPECT_EQ(pl_ProcessUserChartDetail(&cell.map, &cell.feature, c.code, PL_USER, &image.wl, &draw), CH2_OK);
      const bool bExpected = c.group == kAlways || (c.group != kNever && bOnly);
      EXPECT_EQ(draw, bExpected) << int(c.code) << " " << c.cls << " group " << c.group << " only " << bOnly;
      // Detailed display bypasses the groups: even the kNever cases are drawn, whatever pltGroupOn
      // holds.
      EXPECT_EQ(pl_ProcessUserChartDetail(&cell.map, &cell.feature, c.code, PL_DETAILED, &image.wl, &draw), CH2_OK);
      EXPECT_EQ(draw, TRUE);
    }
  }
}

TEST_F(PlLayer, TheFilterReturnsAReadErrorOfVALSOU) {
  // VALSOU flagged present, but the feature's attribute data is empty.
  chartgen::Feature danger = pl_cells::Feature("OBSTRN");
  danger.rawAttributes = std::vector<uint8_t>{0x10};  // one byte of a four-byte value
  pl_cells::LayerSpec spec{94, 0, 0, 0, {danger}};
  chartgen::Chart chart = pl_cells::ChartOf({spec});
  std::get<chartgen::Layer>(chart.maps[0].layers[0]).extraMasks[chartgen::ClassCode("OBSTRN")] =
      chartgen::PresenceMasks(chartgen::ClassCode("OBSTRN"), {{A("VALSOU"), Value::Number(1)}});
  pl_cells::Cell cell(files_, chart);
  cell.First();
  pl_render::Image image(8, 8, pl_cells::kCentrePixel);
  BOOL draw = TRUE;
  const ERRORCODE status = pl_ProcessUserChartDetail(&cell.map, &cell.feature, 94, PL_USER, &image.wl, &draw);
  EXPECT_EQ(CH2_CLASS(status), 0u) << status;
}

TEST(PlHelpers, DepthConversionInWholeUnitsTruncatedTowardZero) {
  struct Case {
    S32 value;
    U8 chartUnit;
    PL_DEPTHUNIT unit;
    ERRORCODE status;
    S32 result;
  };
  // The unit column is that of the value, chartUnit the one it is converted to. 100 m are 328.08
  // ft and give 328; 100 ft are 16.67 fathoms and give 16. -10 ft are -3.05 m and give -3, where
  // rounding down would give -4. A unit that cannot be converted, on either side, returns the
  // error and leaves the 5 as it was.
  const Case cases[] = {
      {100, CH2_UNIT_FEET, PL_METERS, CH2_OK, 328},
      {10, CH2_UNIT_METRES, PL_FEET, CH2_OK, 3},
      {-10, CH2_UNIT_METRES, PL_FEET, CH2_OK, -3},
      {7, CH2_UNIT_METRES, PL_METERS, CH2_OK, 7},
      {100, CH2_UNIT_FATHOMS, PL_METERS, CH2_OK, 54},
      {100, CH2_UNIT_FATHOMS, PL_FEET, CH2_OK, 16},
      {10, CH2_UNIT_METRES, PL_FATHOMS, CH2_OK, 18},
      {10, CH2_UNIT_FEET, PL_FATHOMS, CH2_OK, 59},
      {2000000000, CH2_UNIT_FEET, PL_FATHOMS, CH2_OK, INT32_MAX},  // kept within range
      {5, CH2_UNIT_NONE, PL_METERS, PL_ERR_DEPTH_UNITS, 5},
      {5, 5, PL_METERS, PL_ERR_DEPTH_UNITS, 5},
      {5, CH2_UNIT_METRES, BEGIN_PL_DEPTHUNIT, PL_ERR_DEPTH_UNITS, 5},
      {5, CH2_UNIT_METRES, END_PL_DEPTHUNIT, PL_ERR_DEPTH_UNITS, 5},
  };
  for (const Case &c : cases) {
    // The conversion overwrites its argument, so it works on a copy and the case keeps its input
    // for the messages.
    S32 v = c.value;
    EXPECT_EQ(pl_ConvertDepthValue(&v, c.chartUnit, c.unit), c.status) << c.value << " " << int(c.chartUnit);
    EXPECT_EQ(v, c.result) << c.value << " " << int(c.chartUnit) << " from " << c.unit;
  }
}

TEST(PlHelpers, PlacementOnTheRotatedImage) {
  POINT rel{100, 50}, pixel{100, 50};
  GP_ROTCONTEXT rot{};
  PLTK_WINDOWINFO wl{};
  // The window refers to the rotation and the two centres by address: the test changes pixel and
  // rot below without another init and expects the new values to count. These locals must
  // therefore live as long as wl is used.
  pltr_InitWL(&wl, nullptr, &rot, &rel, &pixel);
  const auto place = [&](double degrees, POINT p, BOOL rotate) {
    // Resetting first keeps the angle of one call out of the next. The point is passed by value,
    // so each call starts from the unmoved coordinates.
    gr_ResetRotationContext(&rot);
    gr_SetRotationAngle(&rot, degrees);
    EXPECT_EQ(plr_RotateVectorialData(&wl, &rot, &p, 1, rotate), CH2_OK);
    return p;
  };
  // Under a whole degree with equal centres nothing moves.
  EXPECT_EQ(place(0.4, {130, 70}, TRUE).x, 130);
  EXPECT_EQ(place(-0.9, {130, 70}, TRUE).y, 70);
  // Other centres shift; the angle turns only from a whole degree on and when asked.
  pixel = {10, 20};
  // The point keeps its offset from the chart centre, (130 - 100, 70 - 50) = (30, 20), and is set
  // at that offset from the new image centre (10, 20), which gives (40, 40).
  POINT p = place(0.4, {130, 70}, TRUE);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 40);
  p = place(30, {130, 70}, FALSE);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 40);
  p = place(90, {130, 70}, TRUE);  // (30, 20) turned a quarter left
  EXPECT_EQ(p.x, 10 - 20);
  EXPECT_EQ(p.y, 20 + 30);
  p = place(30, {130, 70}, TRUE);
  // 30 degrees turn the offset (30, 20) into (15.98, 32.32), rounded to (16, 32), so the point
  // lands on (26, 52). Rounding comes before the centre is added.
  EXPECT_EQ(p.x, 10 + static_cast<S32>(std::lround(30 * std::cos(M_PI / 6) - 20 * 0.5)));
  EXPECT_EQ(p.y, 20 + static_cast<S32>(std::lround(30 * 0.5 + 20 * std::cos(M_PI / 6))));
  // One point onto the image through the context's rotation.
  gr_SetRotationAngle(&rot, 90);
  POINT in{130, 70}, out{};
  EXPECT_EQ(plr_RotatePointOnChartArea(&wl, &in, TRUE, &out), CH2_OK);
  EXPECT_EQ(out.x, -10);
  EXPECT_EQ(out.y, 50);
  // No points, or fewer than none: nothing happens.
  POINT none{1, 2};
  // The centres differ and the angle is 90, so a point that was processed after all would move to
  // (58, -79).
  EXPECT_EQ(plr_RotateVectorialData(&wl, &rot, &none, 0, TRUE), CH2_OK);
  EXPECT_EQ(plr_RotateVectorialData(&wl, &rot, &none, -3, TRUE), CH2_OK);
  EXPECT_EQ(none.x, 1);
}

TEST(PlHelpers, PreparingTheContextForLinesAndFills) {
  pl_render::LoadChartColours();
  pl_render::Image image(8, 8, pl_cells::kCentrePixel);
  GR_CONTEXT *gc = &image.gc;
  struct Case {
    U8 width;
    WL_COLOR colour;
    U8 type, index;
    DRAWING_TOOL tool;
    BOOL pattern;
    U16 rgb;
  };
  // Width 1 selects the pen and width 2 the brush. Two pairs mean solid and leave the pattern off:
  // type 0 with index 0 and type 1 with index 99. A colour is a palette index, such as 9 for
  // 0xF800, unless WL_DIRECT is set; then the remaining bits are the pixel value itself.
  const Case cases[] = {
      {1, 9, 0, 0, STD_PEN, FALSE, 0xF800},                    // a solid line
      {1, 0, 0, 4, STD_PEN, TRUE, 0x0000},                     // long dashes
      {2, 4, 0, 0, BRUSH, FALSE, 0x000A},                      // a wide solid line
      {1, 9, 0, 255, STD_PEN, TRUE, 0xF800},                   // undulating
      {1, WL_DIRECT | 0x07FF, 1, 99, STD_PEN, FALSE, 0x07FF},  // a solid fill
      {1, 13, 5, 3, STD_PEN, TRUE, 0xB255},                    // a symbol fill
      {1, 13, 1, 0, STD_PEN, TRUE, 0xB255},                    // a hatch: type 1 index 0 is a pattern
  };
  for (const Case &c : cases) {
    EXPECT_EQ(plu_PrepareWLForDrawing(gc, 0, c.width, c.colour, c.type, c.index), CH2_OK);
    EXPECT_EQ(gc->DrTool, c.tool);
    EXPECT_EQ(gc->PixelSize, c.width);
    EXPECT_EQ(gc->ptrnattrib.status, c.pattern);
    EXPECT_EQ(gc->ptrnattrib.type, c.type);
    EXPECT_EQ(gc->ptrnattrib.index, c.index);
    EXPECT_EQ(gc->colour, c.rgb);
    // Reset after each case, so that tool, width and pattern of one case cannot reach the next
    // drawing.
    EXPECT_EQ(plu_ResetWL(gc), CH2_OK);
    EXPECT_EQ(gc->DrTool, STD_PEN);
    EXPECT_EQ(gc->PixelSize, 1);
    EXPECT_EQ(gc->ptrnattrib.status, FALSE);
    EXPECT_EQ(gc->mode, GR_MODE_COPY);
  }
}

TEST(PlHelpers, ALineBufferIsThePolylineThroughItsPoints) {
  pl_render::LoadChartColours();
  pl_render::Image drawn(40, 40, {20, 20}), direct(40, 40, {20, 20});
  // The first element counts the coordinates that follow, not the points: 8 stands for the four
  // points (2, 3), (30, 3), (30, 30) and (5, 38).
  S32 buffer[] = {8, 2, 3, 30, 3, 30, 30, 5, 38};
  gr_SetColor(&drawn.gc, 0);
  // The pattern is switched on to see that the call switches it off. With type and index 0 the
  // lines must still match those drawn without a pattern.
  gr_SetPatternStatus(&drawn.gc, TRUE);
  gr_SetPatternType(&drawn.gc, 0);
  gr_SetPatternIndex(&drawn.gc, 0);
  EXPECT_EQ(plur_DrawLineBuffer(&drawn.gc, buffer), CH2_OK);
  EXPECT_EQ(drawn.gc.ptrnattrib.status, FALSE);  // switched off at the end
  gr_SetColor(&direct.gc, 0);
  gr_SetAbsPenPos(&direct.gc, 2, 3);
  // The pen already stands on the first point, so three lines are left: k = 0 reads elements 3 and
  // 4, the second point, and k = 2 reads 7 and 8, the last.
  for (int k = 0; k < 3; ++k) gr_DrawAbsLine(&direct.gc, buffer[3 + 2 * k], buffer[4 + 2 * k]);
  EXPECT_EQ(drawn.Rows(), direct.Rows());
  // Two blank images would also be equal, so this makes sure that the lines, some 80 pixels in
  // all, were really drawn.
  EXPECT_GT(drawn.Count(pl_render::Rgb(0)), 60u);
  // One point or none: no line.
  pl_render::Image empty(40, 40, {20, 20});
  // A count of 2 is a single point, which has no second one to draw to.
  S32 one[] = {2, 5, 5};
  S32 none[] = {0};
  EXPECT_EQ(plur_DrawLineBuffer(&empty.gc, one), CH2_OK);
  EXPECT_EQ(plur_DrawLineBuffer(&empty.gc, none), CH2_OK);
  EXPECT_EQ(empty.Colours(), std::set<U16>{pl_render::Rgb(15)});
}

TEST(PlHelpers, TheDashPatternsOfLines) {
  pl_render::LoadChartColours();
  // The on and off runs of a long horizontal line of each line type.
  const auto runs = [](U8 type) {
    pl_render::Image image(200, 3, {100, 1});
    // The line type goes in as the index of pattern type 0, in colour 0, which is pixel value 0
    // and so what the loop below looks for.
    plu_PrepareWLForDrawing(&image.gc, 0, 1, 0, 0, type);
    gr_SetAbsPenPos(&image.gc, 0, 1);
    gr_DrawAbsLine(&image.gc, 199, 1);
    std::string bits;
    // Takes 64 pixels from the inside of the line. 64 is a multiple of the periods 2, 4 and 8
    // tested below, so the window holds whole periods wherever the pattern starts.
    for (S32 x = 8; x < 72; ++x) bits += image.At(x, 1) == 0 ? '#' : '.';
    return bits;
  };
  const std::string solid(64, '#');
  EXPECT_EQ(runs(0), solid);
  // The row must equal itself shifted by one period, and hold the right number of set pixels: for
  // period 8 with 5 on, 64 / 8 * 5 = 40. Where in the period the dash begins does not matter.
  const auto periodic = [](const std::string &bits, size_t period, size_t on) {
    size_t count = static_cast<size_t>(std::count(bits.begin(), bits.end(), '#'));
    return bits.substr(0, bits.size() - period) == bits.substr(period) && count == bits.size() / period * on;
  };
  EXPECT_TRUE(periodic(runs(1), 2, 1)) << runs(1);
  EXPECT_TRUE(periodic(runs(2), 4, 1)) << runs(2);  // dotted
  EXPECT_TRUE(periodic(runs(3), 4, 2)) << runs(3);  // short dashes
  EXPECT_TRUE(periodic(runs(4), 8, 5)) << runs(4);  // long dashes
  EXPECT_EQ(runs(8), std::string(64, '.'));
  EXPECT_EQ(runs(15), std::string(64, '.'));
}

TEST(PlHelpers, PatternsAndBitmapsAreInstalledWithTheirSizes) {
  pl_render::LoadChartColours();
  struct Pattern {
    int type, side, bytes, count;
  };
  // Patterns have one bit per pixel with rows filled up to whole bytes: 16 by 16 takes 2 * 16 = 32
  // bytes, and 105 by 105 takes 14 * 105 = 1470, because 105 bits need 14 bytes.
  for (const Pattern &p : {Pattern{0, 8, 8, 16}, Pattern{1, 16, 32, 12}, Pattern{3, 64, 512, 3},
                           Pattern{4, 104, 1352, 3}, Pattern{5, 105, 1470, 34}}) {
    const GR_PATTERNINFO &info = PatternInfo[p.type];
    ASSERT_NE(info.ptr, nullptr) << p.type;
    EXPECT_EQ(info.width, p.side);
    EXPECT_EQ(info.height, p.side);
    EXPECT_EQ(info.bytesPerPattern, p.bytes);
    // Every fill pattern is drawn: none is blank, none is solid.
    for (int i = 0; p.type != 0 && i < p.count; ++i) {
      const U8 *bytes = info.ptr + i * p.bytes;
      const int set = std::count_if(bytes, bytes + p.bytes, [](U8 b) { return b != 0; });
      EXPECT_GT(set, 0) << p.type << "/" << i;
      EXPECT_GT(std::count_if(bytes, bytes + p.bytes, [](U8 b) { return b != 0xFF; }), 0) << p.type << "/" << i;
    }
  }
  EXPECT_EQ(PatternInfo[2].ptr, nullptr);
  struct Set {
    int id, width, height, bytes;
    const PL_PIVOT *pivots;
    size_t count;
  };
  // The byte sizes fit four bits per pixel with rows filled up to a multiple of four bytes: 18
  // pixels take 9 bytes, stored as 12, and 12 * 18 = 216. Set 55 appears twice because two pivot
  // tables go with the same images.
  for (const Set &s : {Set{53, 32, 28, 448, Pivot_Table_Navaids.data(), Pivot_Table_Navaids.size()},
                       Set{55, 29, 33, 528, Pivot_Table_Point_PLTK.data(), Pivot_Table_Point_PLTK.size()},
                       Set{55, 29, 33, 528, Pivot_Table_Point_ObjInfo.data(), Pivot_Table_Point_ObjInfo.size()},
                       Set{56, 14, 12, 96, Pivot_Table_SmallWRO.data(), Pivot_Table_SmallWRO.size()},
                       Set{57, 18, 18, 216, Pivot_Table_Lights.data(), Pivot_Table_Lights.size()},
                       Set{58, 28, 21, 336, Pivot_Table_WRO.data(), Pivot_Table_WRO.size()},
                       Set{59, 30, 29, 464, Pivot_Table_TrackRoute.data(), Pivot_Table_TrackRoute.size()},
                       Set{60, 24, 15, 180, Pivot_Table_SMNavaids.data(), Pivot_Table_SMNavaids.size()},
                       Set{64, 21, 33, 396, Pivot_Table_Small_Lights.data(), Pivot_Table_Small_Lights.size()},
                       Set{65, 23, 23, 276, Pivot_Table_Panoromic.data(), Pivot_Table_Panoromic.size()},
                       Set{66, 20, 20, 240, Pivot_Table_PSGII.data(), Pivot_Table_PSGII.size()}}) {
    const GR_BITMAPINFO &info = BitmapInfo[s.id];
    ASSERT_NE(info.ptr, nullptr) << s.id;
    EXPECT_EQ(info.width, s.width);
    EXPECT_EQ(info.height, s.height);
    EXPECT_EQ(info.bytesPerImage, s.bytes);
    for (size_t i = 0; i < s.count; ++i) {
      // A pivot is a pixel within its image, counted from 0, so x = width would already lie
      // outside.
      EXPECT_TRUE(s.pivots[i].x >= 0 && s.pivots[i].x < s.width && s.pivots[i].y >= 0 && s.pivots[i].y < s.height);
    }
    // Blank until the symbols are drawn: the last image prints nothing with index 7 transparent.
    pl_render::Image image(64, 64, pl_cells::kCentrePixel);
    gr_SetTranspAttr(&image.gc, 1, 7);
    gr_SetAbsPenPos(&image.gc, 10, 10);
    // The size of the pivot table gives the highest image number, so the last image of the set is
    // the one printed.
    gr_PrintBitmapWithType(&image.gc, static_cast<BMAPTYPE>(s.id), static_cast<BMAPTABLENDX>(s.count - 1));
    EXPECT_EQ(image.Colours(), std::set<U16>{pl_render::Rgb(15)}) << s.id;
  }
}

}  // namespace
