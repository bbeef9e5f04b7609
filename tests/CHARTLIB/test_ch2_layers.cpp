// Layers of a map: the on/off bits, the layer walk with its bounding boxes,
// depth-layer numbering and units, the layer count with its depth list, and
// sequences that loop or never end.
#include <gtest/gtest.h>

#include <vector>

#include "chart_walk.h"

namespace {

using chartgen::Chart;
using chartgen::Layer;
using chartgen::LayerBox;
using chartgen::LayerItem;
using chartgen::Map;

// Fixture for the layer tests: each one describes a sequence of layers and boxes, has it built
// into a one-map chart, opens that and steps through the records with ch2_GetLayer or
// ch2_CountLayers. The map context carries the position between calls, so one context serves one
// walk at a time.
class Ch2Layers : public testing::Test {
 protected:
  ChartFiles files;

  // The view has to be set after the context is made from the opened chart, because layer boxes
  // are tested against it. Expected results in the box tests depend on this fixed view.
  MAPCONTEXT2 Open(const std::vector<LayerItem> &layers) {
    Chart chart;
    Map map;
    map.header = chartgen::FixtureMap();
    map.layers = layers;
    chart.maps.push_back(map);
    // Table-driven tests call this several times, so the counter gives each chart its own file
    // name within the test.
    const SINT id = files.Open("layers" + std::to_string(++count_) + ".nv2", chartgen::BuildChart(chart));
    MAPCONTEXT2 context = chart_walk::MapContext(id);
    // A 1,024 by 768 grid-unit view around the middle of the map.
    chart_walk::SetView(&context, 14, chart_walk::GridPixel(25000, 25000));
    return context;
  }

  // Limits are raw tenths of the layer's unit: 20 stands for 2.0. Unit bits 1 give feet and 2
  // fathoms.
  static Layer L(UCHAR code, int32_t lower = 0, int32_t upper = 0, uint8_t unitBits = 0) {
    Layer l;
    l.code = code;
    l.lower = lower;
    l.upper = upper;
    l.unitBits = unitBits;
    return l;
  }

  // The codes of the layers the walk returns.
  static std::vector<int> Walk(MAPCONTEXT2 *pMap, std::vector<int> *pDepthNumbers = nullptr) {
    std::vector<int> codes;
    LAYERCONTEXT2 layer{};
    // Index 1 starts at the first layer and 0 goes on from there. The cap of 200 keeps a sequence
    // that never ends from hanging the test; callers notice it through the codes returned.
    for (SINT index = 1; codes.size() < 200; index = 0) {
      const ERRORCODE status = ch2_GetLayer(pMap, &layer, index);
      if (status != CH2_OK) {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(status, CH2_REM_NO_MORE_LAYERS);
        break;
      }
      EXPECT_EQ(layer.usCurrentState, LAYERSTATE_LAYERSPECIFIED2);
      codes.push_back(layer.sLayerInformation.ucLayerCode);
      if (pDepthNumbers != nullptr) pDepthNumbers->push_back(layer.iCurrentDepthLayerNumber);
    }
    return codes;
  }

 private:
  int count_ = 0;
};

TEST_F(Ch2Layers, OnOffBitsStandOneForEveryLayerCode) {
  // No chart is opened here: the bit functions need only the flag words of the context.
  MAPCONTEXT2 map{};
  EXPECT_EQ(ch2_SetAllLayersOff(&map), CH2_OK);
  for (UCHAR code : {0, 31, 32, 38, 140, 255}) {
    EXPECT_EQ(ch2_IsLayerOn(&map, code), 0);
    EXPECT_EQ(ch2_SetLayerOn(&map, code), CH2_OK);
    EXPECT_EQ(ch2_IsLayerOn(&map, code), 1);
  }
  // A code's word is code / 32 and its bit code % 32. Codes 0 and 31 share word 0 as its lowest
  // and highest bits; 140 = 4 * 32 + 12 falls in word 4, bit 12.
  EXPECT_EQ(map.ulLayerOnOffFlags[0], 0x80000001u);
  EXPECT_EQ(map.ulLayerOnOffFlags[1], (1u << 0) | (1u << 6));  // 32 and 38
  EXPECT_EQ(map.ulLayerOnOffFlags[4], 1u << 12);               // 140
  EXPECT_EQ(map.ulLayerOnOffFlags[7], 0x80000000u);            // 255
  EXPECT_EQ(ch2_IsLayerOn(&map, 39), 0);
  // Codes 38 and 32 share word 1, so this also shows that clearing one bit leaves its neighbours
  // alone.
  ch2_SetLayerOff(&map, 38);
  EXPECT_EQ(ch2_IsLayerOn(&map, 38), 0);
  EXPECT_EQ(ch2_IsLayerOn(&map, 32), 1);
  MAPCONTEXT2 copy{};
  // Starting with every bit on means that a copy which merely added bits would fail the comparison
  // below.
  ch2_SetAllLayersOn(&copy);
  EXPECT_EQ(ch2_CopyLayerOnOffFlags(&copy, &map), CH2_OK);
  for (SINT c = 0; c < 256; ++c)
    EXPECT_EQ(ch2_IsLayerOn(&copy, static_cast<UCHAR>(c)), ch2_IsLayerOn(&map, static_cast<UCHAR>(c)));
  ch2_SetAllLayersOn(&map);
  for (ULONG word : map.ulLayerOnOffFlags) EXPECT_EQ(word, 0xFFFFFFFFu);
  // A code's type and id.
  EXPECT_EQ(ch2_GetLayerTypeFromLayerCode(38), 2);
  // The type is the low two bits of the code and the id is the rest: 38 = 36 + 2, 255 = 252 + 3.
  EXPECT_EQ(ch2_GetLayerIDFromLayerCode(38), 36);
  EXPECT_EQ(ch2_GetLayerTypeFromLayerCode(255), 3);
  EXPECT_EQ(ch2_GetLayerIDFromLayerCode(255), 252);
}

TEST_F(Ch2Layers, ALayerRecordFillsTheLayerContext) {
  Layer depth = L(38, 20, 100, 1);  // feet
  depth.description = 0x1234;
  depth.spatialOrCategory = 208;
  // Masks are stored only for the listed classes, here 41 and 200; the entries of other classes
  // must read as zero, as 42 does below.
  depth.extraMasks = {{41, {0x60000000u, 1u}}, {200, {1u, 0x80000000u}}};
  Layer plain = L(16, 5, 7, 1);  // the unit bits of a layer that carries no unit
  MAPCONTEXT2 map = Open({depth, plain, L(140, 0, 0, 2)});
  LAYERCONTEXT2 layer{};
  ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_OK);
  // This refers into the layer context, so its contents change with the next ch2_GetLayer call.
  const MAPLAYER2 &info = layer.sLayerInformation;
  EXPECT_EQ(info.ucLayerCode, 38);
  EXPECT_EQ(info.usLayerDescription, 0x1234);
  EXPECT_EQ(info.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation, 208u);
  EXPECT_EQ(info.slLimitLower, 20);
  EXPECT_EQ(info.slLimitUpper, 100);
  EXPECT_DOUBLE_EQ(info.dLimitLower, 2.0);
  EXPECT_DOUBLE_EQ(info.dLimitUpper, 10.0);
  EXPECT_NE(info.ulAddressOfFirstFeatureRecord, 0u);
  EXPECT_EQ(layer.ucUnitOfMeasure, CH2_UNIT_FEET);
  EXPECT_EQ(info.sAttributesPresentMask[41].ulAttributeBitMask1, 0x60000000u);
  EXPECT_EQ(info.sAttributesPresentMask[41].ulAttributeBitMask2, 1u);
  EXPECT_EQ(info.sAttributesPresentMask[200].ulAttributeBitMask2, 0x80000000u);
  EXPECT_EQ(info.sAttributesPresentMask[42].ulAttributeBitMask1, 0u);
  EXPECT_EQ(map.usCurrentLayerNumber, 1);
  // The same context is passed again on purpose, to show that masks and unit from the previous
  // layer do not linger.
  ASSERT_EQ(ch2_GetLayer(&map, &layer, 0), CH2_OK);
  EXPECT_EQ(layer.ucUnitOfMeasure, CH2_UNIT_NONE);
  EXPECT_EQ(layer.sLayerInformation.sAttributesPresentMask[41].ulAttributeBitMask1, 0u);  // cleared
  ASSERT_EQ(ch2_GetLayer(&map, &layer, 7), CH2_OK);                                       // any index but 1 goes on
  EXPECT_EQ(layer.ucUnitOfMeasure, CH2_UNIT_FATHOMS);
  EXPECT_EQ(map.usCurrentLayerNumber, 3);
  EXPECT_EQ(ch2_GetLayer(&map, &layer, 0), CH2_REM_NO_MORE_LAYERS);
  ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_OK);  // index 1 starts again
  EXPECT_EQ(layer.sLayerInformation.ucLayerCode, 38);
}

TEST_F(Ch2Layers, AnEmptySequenceEndsAtOnce) {
  MAPCONTEXT2 map = Open({});
  LAYERCONTEXT2 layer{};
  EXPECT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_REM_NO_MORE_LAYERS);
  // An empty sequence gives this remark, whereas one that starts with a box gives CH2_OK with a
  // count of zero.
  EXPECT_EQ(ch2_CountLayers(&map), CH2_REM_NO_MORE_LAYERS);
  EXPECT_EQ(map.usNumberOfLayers, 0);
}

TEST_F(Ch2Layers, BoundingBoxesWhollyOutsideTheViewSkipTheirLayers) {
  // The view: x -117512 to -116488, y 6531512 to 6532280 (Mercator metres).
  struct Case {
    const char *what;
    LayerBox box;
    std::vector<int> codes;
  };
  // The last number of a box is how many following records it skips. Skipping needs both corners
  // beyond the same side of the view: from -140000 to -130000 both lie left of -117512, so 12 and
  // 16 are passed over. With corners on opposite sides the box may cross the view, and nothing is
  // skipped.
  const Case cases[] = {
      {"both corners left", {-140000, 6531600, -130000, 6531700, 2}, {140}},
      {"both corners above", {-117000, 6540000, -116000, 6541000, 1}, {16, 140}},
      {"one corner inside", {-117000, 6531600, -100000, 6540000, 2}, {12, 16, 140}},
      {"corners on opposite sides", {-140000, 6531600, -100000, 6531700, 2}, {12, 16, 140}},
      {"around the view", {-140000, 6500000, -100000, 6550000, 2}, {12, 16, 140}},
      {"left, skipping past the end", {-140000, 6531600, -130000, 6531700, 9}, {}},
  };
  for (const Case &c : cases) {
    MAPCONTEXT2 map = Open({c.box, L(12), L(16), L(140)});
    EXPECT_EQ(Walk(&map), c.codes) << c.what;
  }
}

TEST_F(Ch2Layers, ConsecutiveDepthAreaLayersAreNumbered) {
  // Numbers count up within a run of code 38. Any other layer gets 0 and makes the next run start
  // at 1 again.
  MAPCONTEXT2 map = Open({L(38), L(38), L(12), L(38), L(37), L(38), L(38), L(38)});
  std::vector<int> numbers;
  EXPECT_EQ(Walk(&map, &numbers), (std::vector<int>{38, 38, 12, 38, 37, 38, 38, 38}));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 0, 1, 0, 1, 2, 3}));
}

TEST_F(Ch2Layers, ARecordOfAnotherTypeIsReadAsALayerAndTheWalkGoesOn) {
  Layer odd = L(12);
  // Only the record type sets this apart from an ordinary layer 12, yet 12 is missing from the
  // result.
  odd.recordType = 30;
  MAPCONTEXT2 map = Open({L(38), odd, L(140)});
  std::vector<int> numbers;
  // The odd record is read into the context, but only layer records end a call.
  EXPECT_EQ(Walk(&map, &numbers), (std::vector<int>{38, 140}));
}

TEST_F(Ch2Layers, TheCountKeepsTheLastFourDifferentDepthAreaLimits) {
  struct Case {
    const char *what;
    std::vector<LayerItem> layers;
    USHORT count;
    std::vector<SLONG> depths;
  };
  // Marks an unused slot of the depth list. As a lower limit in a layer, the same value is listed
  // as depth 0.
  const SLONG none = 0x7FFFFFFE;
  // Lower limits are listed newest first, in tenths of a metre. In the first case the repeated 20
  // is entered once and 0 drops out as the fifth value. 100 tenths of a foot are 3.048 m, held as
  // 30; 10 tenths of a fathom are 1.8288 m, held as 18.
  const Case cases[] = {
      {"metres",
       {L(38, 0, 0), L(38, 20, 50), L(38, 20, 50), L(38, 50, 100), L(38, 100, 200), L(38, 200, 500)},
       6,
       {200, 100, 50, 20}},
      {"more than four", {L(38, 10, 1), L(38, 20, 1), L(38, 30, 1), L(38, 40, 1), L(38, 50, 1)}, 5, {50, 40, 30, 20}},
      {"feet", {L(38, 100, 200, 1)}, 1, {30, none, none, none}},
      {"fathoms", {L(38, 10, 20, 2)}, 1, {18, none, none, none}},
      {"no lower limit", {L(38, 0x7FFFFFFE, 5), L(38, 0x7FFFFFFF, 5)}, 2, {0, none, none, none}},
      {"other layers count but keep no depth",
       {L(12, 50, 60), L(38, 30, 40), L(140, 70, 80)},
       3,
       {30, none, none, none}},
      {"the count stops at a box", {L(38, 10, 20), LayerBox{0, 0, 1, 1, 0}, L(38, 30, 40)}, 1, {10, none, none, none}},
  };
  for (const Case &c : cases) {
    MAPCONTEXT2 map = Open(c.layers);
    // A leftover position, to show that counting resets it to 0, ahead of the first layer.
    map.usCurrentLayerNumber = 9;
    EXPECT_EQ(ch2_CountLayers(&map), CH2_OK) << c.what;
    EXPECT_EQ(map.usNumberOfLayers, c.count) << c.what;
    EXPECT_EQ(map.usCurrentLayerNumber, 0) << c.what;
    EXPECT_EQ(std::vector<SLONG>(map.slDepthValuesList, map.slDepthValuesList + 4), c.depths) << c.what;
  }
  // A first record that is no layer ends the count at once.
  MAPCONTEXT2 map = Open({LayerBox{0, 0, 1, 1, 0}, L(38, 10, 20)});
  EXPECT_EQ(ch2_CountLayers(&map), CH2_OK);
  EXPECT_EQ(map.usNumberOfLayers, 0);
}

TEST_F(Ch2Layers, ASequenceThatLoopsEndsTheWalk) {
  // A box outside the view whose skip address leads back to the first layer:
  // every call would return that layer again. The walk ends instead.
  Chart chart;
  Map m;
  m.header = chartgen::FixtureMap();
  m.layers = {L(12), LayerBox{-140000, 6531600, -130000, 6531700, 1}, L(16)};
  chart.maps.push_back(m);
  chartgen::ChartLayout layout;
  std::vector<uint8_t> bytes = chartgen::BuildChart(chart, &layout);
  const SINT clean = files.Open("clean.nv2", bytes);
  MAPCONTEXT2 map = chart_walk::MapContext(clean);
  chart_walk::SetView(&map, 14, chart_walk::GridPixel(25000, 25000));
  // Before the edit the box skips 16 and the walk ends, which proves that the box lies outside the
  // view.
  EXPECT_EQ(Walk(&map), (std::vector<int>{12}));
  // Point the box's skip address back at the first layer record.
  const uint32_t firstLayer = map.sMapHeader.ulAddrOfTheFirstMapLayerRec;
  // The box record starts where the first layer's body ends. The body length is read from one
  // byte, so this holds only while that body is shorter than 256 bytes.
  const uint32_t box = chartgen::BodyAddress(bytes, firstLayer) + static_cast<uint32_t>(bytes[firstLayer + 2]);
  const uint32_t skipField = chartgen::BodyAddress(bytes, box) + 16;
  // The address is stored lowest byte first: 0x0123 becomes 23 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[skipField + i] = static_cast<uint8_t>(firstLayer >> (8 * i));
  const SINT looping = files.Open("loop.nv2", bytes);
  map = chart_walk::MapContext(looping);
  // The context was replaced, so the view must be set again; the loop arises only while the box is
  // outside it.
  chart_walk::SetView(&map, 14, chart_walk::GridPixel(25000, 25000));
  const std::vector<int> codes = Walk(&map);
  // The exact number of rounds is left open. Staying below 10, far under the cap in Walk, shows
  // that ch2_GetLayer itself ended the walk.
  EXPECT_LT(codes.size(), 10u);
  EXPECT_GE(codes.size(), 1u);
  // The count follows consecutive layer records only and stops at the box.
  EXPECT_EQ(ch2_CountLayers(&map), CH2_OK);
  EXPECT_EQ(map.usNumberOfLayers, 1);
}

}  // namespace
