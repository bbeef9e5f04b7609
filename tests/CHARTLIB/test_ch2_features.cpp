// Features of a layer: the feature records of every type, deleted and
// unknown records, the zoom and view filters, bounding boxes of both forms,
// multi-point records, value words, relation data, and sequences that loop.
#include <gtest/gtest.h>

#include <vector>

#include "chart_walk.h"

namespace {

using chart_walk::Found;
using chartgen::Element;
using chartgen::Feature;
using chartgen::FeatureBox;
using chartgen::FeatureItem;
using chartgen::Record;

constexpr UCHAR kCode = 88;

class Ch2Features : public testing::Test {
 protected:
  ChartFiles files;
  chartgen::ChartLayout layout;

  // A chart of one layer (code 88) with the features, and a map context
  // whose view is the 1,024 by 768 grid units around the middle of the map
  // at scaling 0 (one grid unit, one metre, one screen pixel).
  MAPCONTEXT2 Open(const std::vector<FeatureItem> &features, std::vector<uint8_t> *pBytes = nullptr) {
    std::vector<uint8_t> bytes = chartgen::BuildChart(chart_walk::OneLayer(kCode, features), &layout);
    if (pBytes != nullptr) *pBytes = bytes;
    return OpenBytes(bytes);
  }

  MAPCONTEXT2 OpenBytes(const std::vector<uint8_t> &bytes) {
    const SINT id = files.Open("features" + std::to_string(++count_) + ".nv2", bytes);
    MAPCONTEXT2 map = chart_walk::MapContext(id);
    chart_walk::SetView(&map, 14, chart_walk::GridPixel(25000, 25000));
    return map;
  }

  static Feature Point(uint8_t type, int32_t x, int32_t y, uint8_t zoom = 0x0F) {
    Feature f;
    f.type = type;
    f.objectClass = chartgen::ClassCode("BOYLAT");
    f.x = x;
    f.y = y;
    f.zoom = zoom;
    return f;
  }

  static Feature Area(uint8_t type, chartgen::GridBox box, uint8_t zoom = 0x0F) {
    Feature f;
    f.type = type;
    f.objectClass = chartgen::ClassCode("DEPARE");
    f.grid = box;
    f.zoom = zoom;
    return f;
  }

 private:
  int count_ = 0;
};

// The view of every test's map context, in metres and grid units.
struct View {
  SLONG left, bottom, right, top;  // metres
  UINT32 gridLeft, gridBottom;
  explicit View(const MAPCONTEXT2 &map)
      : left(map.sMapView.sLeftBottomInMM.x),
        bottom(map.sMapView.sLeftBottomInMM.y),
        right(map.sMapView.sRightTopInMM.x),
        top(map.sMapView.sRightTopInMM.y),
        gridLeft(map.sChartView.ulViewOrigX),
        gridBottom(map.sChartView.ulViewOrigY) {}
};

TEST_F(Ch2Features, TheViewOfTheTestsIsOneMetrePerPixel) {
  MAPCONTEXT2 map = Open({});
  const View v(map);
  EXPECT_EQ(map.sChartView.iScaling, 0);
  EXPECT_EQ(map.sChartView.iZoomLevel, 0);
  EXPECT_EQ(v.gridLeft, 24488u);
  EXPECT_EQ(v.gridBottom, 24616u);
  EXPECT_EQ(v.left, -142000 + 24488);
  EXPECT_EQ(v.right, -142000 + 24488 + 1024);
  EXPECT_EQ(v.bottom, 6507000 + 24616);
}

TEST_F(Ch2Features, EveryRecordTypeIsReadWithItsFields) {
  Feature line = Area(24, {100, 200, 300, 400}, 0x27);
  line.group = true;
  Feature line32 = Area(32, {1, 2, 3, 4});
  Feature value = Point(44, -117000, 6532000);
  value.valueWord = 0x4005;
  Feature relation;
  relation.type = 54;
  relation.objectClass = chartgen::ClassCode("C_AGGR");
  relation.relations = {{7, 0x01020304}};
  MAPCONTEXT2 map = Open({line, line32, Point(40, -117001, 6532002, 0x5A), value, relation});
  ERRORCODE end = 0;
  const std::vector<Found> found = chart_walk::Features(&map, kCode, 0, &end);
  EXPECT_EQ(end, CH2_REM_NO_MORE_FEATURES);
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0].type, 24);
  EXPECT_EQ(found[0].info.cMinZoomLevel, 2);
  EXPECT_EQ(found[0].info.cMaxZoomLevel, 7);
  EXPECT_EQ(found[0].info.bGroupFlag, 1);
  EXPECT_EQ(found[0].info.ucS57Type, chartgen::ClassCode("DEPARE"));
  // Grid boxes are held in screen pixels of the view (origin 24488, 24616).
  EXPECT_EQ(found[0].context.iLowerLeftLonInPixels, 100 - 24488);
  EXPECT_EQ(found[0].context.iUpperRightLatInPixels, 400 - 24616);
  EXPECT_EQ(found[1].type, 32);
  EXPECT_EQ(found[1].info.bGroupFlag, 0);
  EXPECT_EQ(found[2].type, 40);
  EXPECT_EQ(found[2].info.lLongitudeCoordinates, -117001);
  EXPECT_EQ(found[2].info.lLatitudeCoordinates, 6532002);
  EXPECT_EQ(found[2].info.cMinZoomLevel, 5);
  EXPECT_EQ(found[2].info.cMaxZoomLevel, 10);
  // Without the view filter a point still gets its screen position.
  EXPECT_EQ(found[2].info.lxViewCoordinates, -117001 + 142000 - 24488);
  EXPECT_EQ(found[2].info.lyViewCoordinates, 6532002 - 6507000 - 24616);
  EXPECT_EQ(found[3].type, 44);
  EXPECT_DOUBLE_EQ(found[3].info.fValue, 5.0);
  EXPECT_EQ(found[4].type, 54);
  EXPECT_EQ(found[4].context.usLengthOfRelationData, 5);
  // A relation has no zoom byte: it holds at every level, whatever came before.
  EXPECT_EQ(found[4].info.cMinZoomLevel, 0);
  EXPECT_EQ(found[4].info.cMaxZoomLevel, 15);
}

TEST_F(Ch2Features, ValueWordsCarryAFourteenBitNumberAndItsScale) {
  struct Case {
    uint16_t word;
    double value;
  };
  const Case cases[] = {{0x3FFF, -0.1}, {0x4005, 5},     {0x8005, 50},     {0xE000, -819200},
                        {0x0000, 0},    {0x1FFF, 819.1}, {0x2000, -819.2}, {0xDFFF, 819100}};
  std::vector<FeatureItem> features;
  for (const Case &c : cases) {
    Feature f = Point(44, -117000, 6532000);
    f.valueWord = c.word;
    features.push_back(f);
  }
  MAPCONTEXT2 map = Open(features);
  const std::vector<Found> found = chart_walk::Features(&map, kCode, 0);
  ASSERT_EQ(found.size(), std::size(cases));
  for (size_t i = 0; i < found.size(); ++i) EXPECT_DOUBLE_EQ(found[i].info.fValue, cases[i].value) << cases[i].word;
}

TEST_F(Ch2Features, DeletedAndUnknownRecordsAreNeverReturned) {
  Feature deleted = Point(40, -117000, 6532000);
  deleted.valid = false;
  Record unknown;
  unknown.type = 30;
  unknown.body = {1, 2, 3};
  Record deletedEnd;  // an end marker that is deleted does not end the sequence
  deletedEnd.type = 0;
  deletedEnd.valid = false;
  chartgen::PutLong(deletedEnd.body, 0);
  MAPCONTEXT2 map = Open({deleted, Point(40, 1, 2), unknown, deletedEnd, Point(44, 3, 4)});
  const std::vector<Found> found = chart_walk::Features(&map, kCode, 0);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].info.lLongitudeCoordinates, 1);
  EXPECT_EQ(found[1].info.lLongitudeCoordinates, 3);
}

TEST_F(Ch2Features, TheZoomFilterKeepsFeaturesWhoseRangeHoldsTheViewsZoomLevel) {
  // The view's zoom level is 0.
  MAPCONTEXT2 map = Open({Point(40, 1, 0, 0x00), Point(40, 2, 0, 0x1F), Point(40, 3, 0, 0x0F), Point(40, 4, 0, 0x00),
                          Point(40, 5, 0, 0x10)});
  std::vector<SLONG> all, zoomed;
  for (const Found &f : chart_walk::Features(&map, kCode, 0)) all.push_back(f.info.lLongitudeCoordinates);
  for (const Found &f : chart_walk::Features(&map, kCode, CH2_FILTER_ZOOM))
    zoomed.push_back(f.info.lLongitudeCoordinates);
  EXPECT_EQ(all, (std::vector<SLONG>{1, 2, 3, 4, 5}));
  EXPECT_EQ(zoomed, (std::vector<SLONG>{1, 3, 4}));
  map.sChartView.iZoomLevel = 5;
  zoomed.clear();
  for (const Found &f : chart_walk::Features(&map, kCode, CH2_FILTER_ZOOM))
    zoomed.push_back(f.info.lLongitudeCoordinates);
  EXPECT_EQ(zoomed, (std::vector<SLONG>{2, 3}));
}

TEST_F(Ch2Features, PointsAndGridBoxesAreTestedAgainstTheView) {
  MAPCONTEXT2 probe = Open({});
  const View v(probe);
  const uint16_t gx = static_cast<uint16_t>(v.gridLeft), gy = static_cast<uint16_t>(v.gridBottom);
  MAPCONTEXT2 map = Open({
      Point(40, v.left + 5, v.bottom + 5),  // inside
      Point(40, v.left - 5, v.bottom + 5),  // left of the view
      Point(44, v.right, v.top),            // on the corner: inside
      Area(24, {static_cast<uint16_t>(gx + 10), static_cast<uint16_t>(gy + 10), static_cast<uint16_t>(gx + 20),
                static_cast<uint16_t>(gy + 20)}),  // wholly inside
      Area(24, {static_cast<uint16_t>(gx - 100), gy, static_cast<uint16_t>(gx - 1), static_cast<uint16_t>(gy + 5)}),
      Area(32, {static_cast<uint16_t>(gx - 100), gy, static_cast<uint16_t>(gx + 1), static_cast<uint16_t>(gy + 5)}),
      Area(24, {static_cast<uint16_t>(gx - 100), static_cast<uint16_t>(gy - 10), static_cast<uint16_t>(gx + 2000),
                static_cast<uint16_t>(gy + 2000)}),  // around the view: partly
  });
  std::vector<int> kept;
  const std::vector<Found> found = chart_walk::Features(&map, kCode, CH2_FILTER_VIEW);
  for (const Found &f : found)
    kept.push_back(f.type * 1000 + (f.type >= 40 ? f.info.lxViewCoordinates : f.context.iLowerLeftLonInPixels));
  EXPECT_EQ(kept, (std::vector<int>{40005, 44000 + 1024, 24010, 32000 - 100, 24000 - 100}));
  EXPECT_EQ(found[0].info.lyViewCoordinates, 5);
}

TEST_F(Ch2Features, BoundingBoxesOfBothFormsSkipFeaturesOutsideTheView) {
  MAPCONTEXT2 probe = Open({});
  const View v(probe);
  const int32_t gx = static_cast<int32_t>(v.gridLeft), gy = static_cast<int32_t>(v.gridBottom);
  struct Case {
    const char *what;
    FeatureBox box;
    std::vector<SLONG> kept;  // the x of the points returned
  };
  const Case cases[] = {
      {"grid box left of the view", {false, gx - 100, gy, gx - 50, gy + 10, 2}, {3}},
      {"grid box inside", {false, gx + 1, gy + 1, gx + 10, gy + 10, 2}, {1, 2, 3}},
      {"grid box across the view", {false, gx - 100, gy + 1, gx + 2000, gy + 10, 2}, {1, 2, 3}},
      {"metre box below the view", {true, v.left, v.bottom - 100, v.right, v.bottom - 1, 1}, {2, 3}},
      {"metre box around the view", {true, v.left - 10, v.bottom - 10, v.right + 10, v.top + 10, 2}, {1, 2, 3}},
      {"metre box across the 180th meridian", {true, 20000000, v.bottom - 100, -20000000, v.bottom - 1, 2}, {1, 2, 3}},
      {"skipping past the end", {true, v.left, v.bottom - 100, v.right, v.bottom - 1, 7}, {}},
  };
  for (const Case &c : cases) {
    // Points inside the view, behind the box.
    MAPCONTEXT2 map2 = Open({c.box, Point(40, v.left + 1, v.bottom + 1), Point(40, v.left + 2, v.bottom + 1),
                             Point(40, v.left + 3, v.bottom + 1)});
    std::vector<SLONG> inView;
    for (const Found &f : chart_walk::Features(&map2, kCode, CH2_FILTER_VIEW)) {
      inView.push_back(f.info.lLongitudeCoordinates - v.left);
    }
    EXPECT_EQ(inView, c.kept) << c.what;
    // Without the view filter no box skips anything.
    std::vector<SLONG> all;
    for (const Found &f : chart_walk::Features(&map2, kCode, 0)) all.push_back(f.info.lLongitudeCoordinates - v.left);
    EXPECT_EQ(all, (std::vector<SLONG>{1, 2, 3})) << c.what;
  }
}

TEST_F(Ch2Features, MultiPointRecordsReturnThePointsInViewAndStopEastOfIt) {
  MAPCONTEXT2 probe = Open({});
  const View v(probe);
  const auto points = [](uint8_t type, chartgen::MetreBox box, std::vector<std::pair<uint16_t, uint16_t>> offsets) {
    Feature f;
    f.type = type;
    f.objectClass = chartgen::ClassCode("SOUNDG");
    f.metres = box;
    for (const auto &[dx, dy] : offsets) {
      Element e;
      e.objectClass = chartgen::ClassCode("OBSTRN");
      e.dx = dx;
      e.dy = dy;
      e.valueWord = static_cast<uint16_t>(0x4000 | dx);
      f.elements.push_back(e);
    }
    return f;
  };
  // Wholly inside: every point, each with its screen position.
  const chartgen::MetreBox inside{v.left + 10, v.bottom + 10, 100, 100};
  // Partly: from west of the view to east of it.
  const chartgen::MetreBox partly{v.left - 50, v.bottom + 10, 2000, 100};
  MAPCONTEXT2 map =
      Open({points(42, inside, {{0, 0}, {10, 20}, {100, 100}}),
            points(45, partly, {{0, 0}, {60, 5}, {70, 6}, {1500, 7}, {80, 8}}), points(41, inside, {{1, 1}, {2, 2}})});
  const std::vector<Found> found = chart_walk::Features(&map, kCode, CH2_FILTER_VIEW);
  ASSERT_EQ(found.size(), 7u);
  const SLONG xs[] = {10, 20, 110, 10, 20, 11, 12};  // metres east of the view's left edge
  const SLONG ys[] = {10, 30, 110, 15, 16, 11, 12};
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].info.lLongitudeCoordinates - v.left, xs[i]) << i;
    EXPECT_EQ(found[i].info.lxViewCoordinates, xs[i]) << i;
    EXPECT_EQ(found[i].info.lyViewCoordinates, ys[i]) << i;
  }
  EXPECT_EQ(found[0].type, 42);
  EXPECT_EQ(found[0].context.bCheckWithinView, 0);
  EXPECT_EQ(found[3].type, 45);
  EXPECT_EQ(found[3].context.bCheckWithinView, 1);
  EXPECT_DOUBLE_EQ(found[4].info.fValue, 70.0);
  EXPECT_EQ(found[5].type, 41);
  EXPECT_EQ(found[5].info.ucS57Type, chartgen::ClassCode("OBSTRN"));
  // The box fields of a metre box hold metres.
  EXPECT_EQ(found[0].context.iUpperRightLonInPixels, v.left + 110);
  EXPECT_EQ(found[0].context.slLowerLeftLatInMercatorMeters, v.bottom + 10);
  // Without the view filter every point of every record comes back.
  EXPECT_EQ(chart_walk::Features(&map, kCode, 0).size(), 10u);
}

TEST_F(Ch2Features, ElementsOfAreaAndLineRecordsComeOneByOne) {
  const auto elements = [](uint8_t type, std::vector<uint8_t> zooms) {
    Feature f = Area(type, {1, 2, 3, 4}, 0x1F);
    for (uint8_t z : zooms) {
      Element e;
      e.zoom = z;
      e.attributes = {{chartgen::AttributeCode("DRVAL1"), chartgen::Value::Number(z)}};
      e.runs = {{{{10, 10}, {11, 11}}, false, true}};
      if (type == 25 || type == 26) e.secondRuns = {{{{1, 1}, {2, 2}}, false, true}, {{{3, 3}}, false, true}};
      f.elements.push_back(e);
    }
    return f;
  };
  MAPCONTEXT2 map = Open({elements(25, {0x0F, 0x1F, 0x0F}), elements(33, {0x12, 0x0F}), elements(26, {0x00, 0x00}),
                          elements(34, {0x00}), Point(40, 9, 9)});
  const std::vector<Found> all = chart_walk::Features(&map, kCode, 0);
  std::vector<int> types;
  for (const Found &f : all) types.push_back(f.type);
  EXPECT_EQ(types, (std::vector<int>{25, 25, 25, 33, 33, 26, 26, 34, 40}));
  EXPECT_EQ(all[1].info.cMinZoomLevel, 1);
  EXPECT_EQ(all[5].info.cMaxZoomLevel, 15);  // the record's zoom for types 26 and 34
  EXPECT_EQ(all[0].context.bIsFeatureRecord, 0);
  EXPECT_EQ(all[2].context.bIsFeatureRecord, 1);  // the record's last element
  // With the zoom filter (level 0) per-element zooms reject elements, the
  // record zoom of 26 and 34 (1 to 15) rejects the records.
  types.clear();
  for (const Found &f : chart_walk::Features(&map, kCode, CH2_FILTER_ZOOM)) types.push_back(f.type);
  EXPECT_EQ(types, (std::vector<int>{25, 25, 33, 40}));
}

TEST_F(Ch2Features, TheEndMarkerEndsTheLayerAndAFeatureNeedsALayer) {
  MAPCONTEXT2 map = Open({Point(40, 1, 1)});
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  EXPECT_EQ(ch2_GetFeature(&map, &layer, &feature, 0), CH2_ERR_NO_LAYER);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_NONESPECIFIED2);
  ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_OK);
  EXPECT_EQ(ch2_GetFeature(&map, &layer, &feature, 0), CH2_OK);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_RETRIVED_FEATURE2);
  EXPECT_EQ(ch2_GetFeature(&map, &layer, &feature, 0), CH2_REM_NO_MORE_FEATURES);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_LAYER2);
  // Asked again, the layer stays at its end: nothing after the marker is read.
  EXPECT_EQ(ch2_GetFeature(&map, &layer, &feature, 0), CH2_REM_NO_MORE_FEATURES);
  ch_ResetFeatureContext(&feature);
  EXPECT_EQ(feature.sFeatureRecordInfo.lLongitudeCoordinates, 0);
  EXPECT_EQ(feature.sFeatureRecordInfo.ucS57Type, 0);
  EXPECT_EQ(feature.usRecordTypeOfFeature, 0);
  EXPECT_EQ(feature.usLengthOfAttributeData, 0);
}

TEST_F(Ch2Features, RelationDataComeInBuffersOf128Entries) {
  Feature relation;
  relation.type = 54;
  relation.objectClass = chartgen::ClassCode("C_AGGR");
  relation.attributes = {{chartgen::AttributeCode("OBJNAM"), chartgen::Value::Number(9)}};
  for (uint32_t i = 0; i < 300; ++i) relation.relations.push_back({static_cast<uint8_t>(i), 1000 + i});
  Feature exact = relation;
  exact.relations.resize(128);
  MAPCONTEXT2 map = Open({relation, exact, Point(40, 1, 1)});
  const std::vector<Found> found = chart_walk::Features(&map, kCode, 0);
  ASSERT_EQ(found.size(), 3u);
  const SINT id = map.sMapHeader.iChartDeviceId;
  RELATIONDATA2 out{};
  EXPECT_EQ(ch2_GetRelationData(id, &found[0].context, &out, TRUE), CH2_REM_BUFFER_FULL);
  EXPECT_EQ(out.iNumOfEntries, 128);
  EXPECT_EQ(out.sEntry[0].ulLong, 1000u);
  EXPECT_EQ(out.sEntry[127].ucByte, 127);
  EXPECT_EQ(ch2_GetRelationData(id, &found[0].context, &out, FALSE), CH2_REM_BUFFER_FULL);
  EXPECT_EQ(out.sEntry[0].ulLong, 1128u);
  EXPECT_EQ(ch2_GetRelationData(id, &found[0].context, &out, FALSE), CH2_OK);
  EXPECT_EQ(out.iNumOfEntries, 300 - 256);
  EXPECT_EQ(out.sEntry[43].ulLong, 1299u);
  EXPECT_EQ(ch2_GetRelationData(id, &found[0].context, &out, TRUE), CH2_REM_BUFFER_FULL);  // again from the start
  EXPECT_EQ(out.sEntry[0].ulLong, 1000u);
  // Exactly 128 entries: the buffer is full but nothing more follows.
  EXPECT_EQ(ch2_GetRelationData(id, &found[1].context, &out, TRUE), CH2_OK);
  EXPECT_EQ(out.iNumOfEntries, 128);
  EXPECT_EQ(ch2_GetRelationData(id, &found[2].context, &out, TRUE), CH2_ERR_NOT_RELATION);
}

TEST_F(Ch2Features, AFeatureSequenceThatLoopsEndsTheWalk) {
  MAPCONTEXT2 probe = Open({});
  const View v(probe);
  // A grid box outside the view, its skip address edited to lead back to the
  // first feature: each call would return that feature again.
  std::vector<uint8_t> bytes;
  Open({Point(40, v.left + 1, v.bottom + 1), FeatureBox{false, 0, 0, 10, 10, 1}, Point(40, v.left + 2, v.bottom + 1)},
       &bytes);
  const uint32_t first = layout.featureRecords.at(0).at(0);
  const uint32_t box = layout.featureRecords.at(0).at(1);
  const uint32_t skipField = chartgen::BodyAddress(bytes, box) + 8;
  for (int i = 0; i < 4; ++i) bytes[skipField + i] = static_cast<uint8_t>(first >> (8 * i));
  MAPCONTEXT2 map = OpenBytes(bytes);
  // Without the view filter the box passes and the walk reaches the end.
  EXPECT_EQ(chart_walk::Features(&map, kCode, 0).size(), 2u);
  // With it the walk ends all the same, after a few rounds, and stays ended.
  LAYERCONTEXT2 layer{};
  FEATURECONTEXT2 feature{};
  ASSERT_EQ(ch2_GetLayer(&map, &layer, 1), CH2_OK);
  int returned = 0;
  ERRORCODE status = CH2_OK;
  while (returned < 1000 && (status = ch2_GetFeature(&map, &layer, &feature, CH2_FILTER_VIEW)) == CH2_OK) ++returned;
  EXPECT_EQ(status, CH2_REM_NO_MORE_FEATURES);
  EXPECT_GE(returned, 1);
  EXPECT_LT(returned, 10);
  EXPECT_EQ(layer.usCurrentState, LAYERSTATE_ENDOF_LAYER2);
  EXPECT_EQ(ch2_GetFeature(&map, &layer, &feature, CH2_FILTER_VIEW), CH2_REM_NO_MORE_FEATURES);
}

TEST(Ch2Outcodes, PointsAgainstRectanglesAndAcrossThe180thMeridian) {
  struct Case {
    SLONG x, y, left, bottom, right, top;
    SINT plain, metres;
  };
  const Case cases[] = {
      {5, 5, 0, 0, 10, 10, 0, 0},
      {0, 10, 0, 0, 10, 10, 0, 0},  // edges are inside
      {5, 11, 0, 0, 10, 10, 1, 1},
      {5, -1, 0, 0, 10, 10, 2, 2},
      {11, 5, 0, 0, 10, 10, 4, 4},
      {-1, 5, 0, 0, 10, 10, 8, 8},
      {11, 11, 0, 0, 10, 10, 5, 5},
      {-1, -1, 0, 0, 10, 10, 10, 10},
      // A rectangle across the 180th meridian: left east of right.
      {20038000, 5, 20000000, 0, -20000000, 10, 4, 0},
      {-20037000, 5, 20000000, 0, -20000000, 10, 8, 0},
      {0, 5, 20000000, 0, -20000000, 10, 12, 8},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ch2_CheckPointAgainstRect(c.x, c.y, c.left, c.bottom, c.right, c.top), c.plain) << c.x << "," << c.y;
    EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(c.x, c.y, c.left, c.bottom, c.right, c.top), c.metres)
        << c.x << "," << c.y;
  }
}

}  // namespace
