// The nearest-object search over charts of our writer: points handed out
// nearest first ten a pass with further passes, equal distances in walk
// order, the distance limit, the record-type filter, areas with holes, lines
// by their boxes, a context never begun, and the search by object id.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart_walk.h"
#include "pl_scene.h"

namespace {

using chartgen::Feature;
using chartgen::FeatureItem;
using GridRun = chartgen::Run;

constexpr UCHAR kPoints = 88, kLines = 45, kAreas = 42;  // layer codes: point, line, area

// The fixture map is one Mercator metre per grid unit; its centre.
const chartgen::MapHeader kMap = chartgen::FixtureMap();
const SLONG kCentreX = kMap.left + pl_scene::kCentre, kCentreY = kMap.bottom + pl_scene::kCentre;

Feature PointAt(SLONG dx, SLONG dy, const char *cls = "BOYLAT", uint8_t type = 40) {
  Feature f;
  f.type = type;
  f.objectClass = chartgen::ClassCode(cls);
  f.x = kCentreX + dx;
  f.y = kCentreY + dy;
  return f;
}

class Ch2Search : public testing::Test {
 protected:
  ChartFiles files;

  // A chart of the layers, a map context at zoom power 14 around the centre.
  MAPCONTEXT2 Open(const std::vector<chartgen::Layer> &layers, SINT *pId = nullptr) {
    chartgen::Chart chart;
    chart.maps.push_back({kMap, {}});
    for (const chartgen::Layer &l : layers) chart.maps[0].layers.emplace_back(std::in_place_index<0>, l);
    const SINT id = files.Open("search" + std::to_string(++count_) + ".nv2", chartgen::BuildChart(chart));
    if (pId != nullptr) *pId = id;
    MAPCONTEXT2 map = chart_walk::MapContext(id);
    chart_walk::SetView(&map, 14, chart_walk::GridPixel(pl_scene::kCentre, pl_scene::kCentre));
    return map;
  }

  static SEARCHCONTEXT2 At(SLONG dx, SLONG dy, DOUBLE maxDistance = 0.0, USHORT valFlag = 2) {
    SEARCHCONTEXT2 s{};
    s.sCriteria.lLongitudeCoordinates = kCentreX + dx;
    s.sCriteria.lLatitudeCoordinates = kCentreY + dy;
    s.sCriteria.fMaxDistance = maxDistance;
    s.sCriteria.usVALFLAG = valFlag;
    return s;
  }

  // The x offsets of every point found, and the status that ended the search.
  static std::vector<SLONG> AllPoints(MAPCONTEXT2 *pMap, SEARCHCONTEXT2 *pSearch, ERRORCODE *pEnd) {
    std::vector<SLONG> xs;
    FEATURECONTEXT2 out{};
    for (SINT call = 0; call < 100; ++call) {
      const ERRORCODE status = ch2_FindPoint(pMap, 0, &out, pSearch, call == 0 ? 1 : 0, 0, 1);
      if (status != CH2_OK) {
        *pEnd = status;
        return xs;
      }
      xs.push_back(out.sFeatureRecordInfo.lLongitudeCoordinates - kCentreX);
    }
    ADD_FAILURE() << "the search does not end";
    return xs;
  }

 private:
  int count_ = 0;
};

TEST_F(Ch2Search, TwelvePointsComeNearestFirstTenAPassThenTheSecondPassThenTheEnd) {
  // Walk order differs from distance order.
  const std::vector<SLONG> offsets = {700, 100, 1200, 300, 900, 200, 1100, 500, 400, 1000, 600, 800};
  std::vector<Feature> points;
  for (SLONG dx : offsets) points.push_back(PointAt(dx, 0));
  MAPCONTEXT2 map = Open({pl_scene::LayerOf(kPoints, points)});
  SEARCHCONTEXT2 search = At(0, 0);
  FEATURECONTEXT2 out{};
  std::vector<SLONG> seen;
  for (SINT call = 1; call <= 12; ++call) {
    ASSERT_EQ(ch2_FindPoint(&map, 0, &out, &search, call == 1 ? 1 : 0, 0, 1), CH2_OK) << "call " << call;
    seen.push_back(out.sFeatureRecordInfo.lLongitudeCoordinates - kCentreX);
    if (call == 10) {
      EXPECT_EQ(search.iNearestIdx, 10);
      EXPECT_EQ(search.iSameDistNum, 0);
    }
    if (call == 11) {
      // The second pass: ten handed out before, two new ones in its table.
      EXPECT_EQ(search.iSameDistNum, 10);
      EXPECT_EQ(search.iSameDistIdx, 10);
      EXPECT_EQ(search.iNearestCount, 2);
    }
  }
  EXPECT_EQ(seen, (std::vector<SLONG>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}));
  EXPECT_EQ(ch2_FindPoint(&map, 0, &out, &search, 0, 0, 1), CH2_REM_NO_MORE_FEATURES);
  EXPECT_EQ(ch2_FindPoint(&map, 0, &out, &search, 0, 0, 1), CH2_REM_NO_MORE_FEATURES);
  EXPECT_EQ(std::memcmp(search.ucValidString, "VALID", 6), 0);
}

TEST_F(Ch2Search, EqualDistancesComeInWalkOrderAlsoAcrossAPass) {
  // Pairs of points at one place; the 10th and 11th results are such a pair,
  // so the second pass must tell them apart by how many it met.
  std::vector<Feature> points;
  for (SLONG k = 1; k <= 4; ++k) {
    points.push_back(PointAt(100 * k, 0, "BOYLAT"));
    points.push_back(PointAt(100 * k, 0, "BOYCAR"));
  }
  points.push_back(PointAt(500, 0, "BOYSAW"));
  points.push_back(PointAt(600, 0, "BOYSPP"));
  points.push_back(PointAt(600, 0, "BOYISD"));
  points.push_back(PointAt(900, 0, "BOYINB"));
  MAPCONTEXT2 map = Open({pl_scene::LayerOf(kPoints, points)});
  SEARCHCONTEXT2 search = At(0, 0);
  std::vector<std::string> order;
  FEATURECONTEXT2 out{};
  for (SINT call = 0; call < 12; ++call) {
    ASSERT_EQ(ch2_FindPoint(&map, 0, &out, &search, call == 0 ? 1 : 0, 0, 1), CH2_OK) << call;
    order.push_back(std::to_string(out.sFeatureRecordInfo.lLongitudeCoordinates - kCentreX) + "/" +
                    std::to_string(out.sFeatureRecordInfo.ucS57Type));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"100/14", "100/11", "200/14", "200/11", "300/14", "300/11", "400/14",
                                             "400/11", "500/15", "600/16", "600/13", "900/12"}));
  EXPECT_EQ(ch2_FindPoint(&map, 0, &out, &search, 0, 0, 1), CH2_REM_NO_MORE_FEATURES);
}

TEST_F(Ch2Search, TheDistanceLimitAndTheRecordTypeFilter) {
  // Nautical miles: 0.4 and 0.6 of a mile east, in Mercator metres at the
  // map's latitude.
  POINT centre{kCentreX, kCentreY}, east{kCentreX + 1000, kCentreY};
  DOUBLE perThousand = 0.0;
  ASSERT_EQ(ch2_LinearDistance(nullptr, &centre, &east, 1, &perThousand), CH2_OK);
  const SLONG at04 = static_cast<SLONG>(0.4 / perThousand * 1000), at06 = static_cast<SLONG>(0.6 / perThousand * 1000);
  MAPCONTEXT2 map =
      Open({pl_scene::LayerOf(kPoints, {PointAt(at06, 0), PointAt(at04, 0), PointAt(10, 0, "SOUNDG", 44)})});
  struct Case {
    DOUBLE max;
    USHORT valFlag;
    std::vector<SLONG> found;
  };
  const std::vector<Case> cases = {
      {0.5, 2, {10, at04}},        // 0.6 is beyond the limit
      {0.0, 2, {10, at04, at06}},  // no limit
      {0.0, 0, {at04, at06}},      // 0 rejects the value points
      {0.0, 1, {10}},              // 1 rejects the plain points
      {0.5, 0, {at04}},
  };
  for (const Case &c : cases) {
    SEARCHCONTEXT2 search = At(0, 0, c.max, c.valFlag);
    ERRORCODE end = 0;
    EXPECT_EQ(AllPoints(&map, &search, &end), c.found) << c.max << " " << c.valFlag;
    EXPECT_EQ(end, CH2_REM_NO_MORE_FEATURES);
  }
}

TEST_F(Ch2Search, AnAreaWithAHoleHoldsThePositionOnlyBetweenItsRings) {
  const GridRun outer(pl_scene::Box(-200, -200, 200, 200));
  const GridRun hole(pl_scene::Box(-50, -50, 50, 50));
  MAPCONTEXT2 map = Open({pl_scene::LayerOf(kAreas, {pl_scene::Shape("DEPARE", {outer, hole})})});
  struct Case {
    SLONG dx, dy;
    ERRORCODE status;
  };
  for (const Case &c : std::vector<Case>{{0, 0, CH2_REM_NO_MORE_FEATURES},
                                         {100, 0, CH2_OK},
                                         {-120, 150, CH2_OK},
                                         {300, 0, CH2_REM_NO_MORE_FEATURES},
                                         {20, -30, CH2_REM_NO_MORE_FEATURES}}) {
    SEARCHCONTEXT2 search = At(c.dx, c.dy);
    search.sCriteria.usVALFLAG = 7;
    FEATURECONTEXT2 out{};
    EXPECT_EQ(ch2_FindArea(&map, 0, &out, &search, 1, 0, 1, 0), c.status) << c.dx << "," << c.dy;
    EXPECT_EQ(search.sCriteria.usVALFLAG, 0);  // a new area search clears the filter
    if (c.status == CH2_OK) {
      EXPECT_EQ(search.fDistanceTable[0], 0.0);
      EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, chartgen::ClassCode("DEPARE"));
      EXPECT_EQ(ch2_FindArea(&map, 0, &out, &search, 0, 0, 1, 0), CH2_REM_NO_MORE_FEATURES);
    }
  }
  // Mode 1 takes the nearest box, the position outside it.
  SEARCHCONTEXT2 search = At(400, 0);
  FEATURECONTEXT2 out{};
  EXPECT_EQ(ch2_FindArea(&map, 0, &out, &search, 1, 0, 1, 1), CH2_OK);
  EXPECT_GT(search.fDistanceTable[0], 0.0);
}

TEST_F(Ch2Search, LinesByTheirBoxesInModeZeroAndByTheirPointsOtherwise) {
  // Two lines: a horizontal one at y 100 from x -300 to 300, and a short one
  // far away north-east.
  const GridRun along({pl_scene::P(-300, 100), pl_scene::P(300, 100)});
  const GridRun far({pl_scene::P(600, 600), pl_scene::P(700, 700)});
  MAPCONTEXT2 map =
      Open({pl_scene::LayerOf(kLines, {pl_scene::Shape("COALNE", {along}), pl_scene::Shape("DEPCNT", {far})})});
  FEATURECONTEXT2 out{};
  // Outside every box in mode 0: nothing.
  SEARCHCONTEXT2 outside = At(0, 0);
  EXPECT_EQ(ch2_FindLine(&map, 0, &out, &outside, 1, 0, 1, 0), CH2_REM_NO_MORE_FEATURES);
  // On the line's box edge in mode 0: the foot of the perpendicular, 0 pixels.
  SEARCHCONTEXT2 onBox = At(10, 100);
  ASSERT_EQ(ch2_FindLine(&map, 0, &out, &onBox, 1, 0, 1, 0), CH2_OK);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, chartgen::ClassCode("COALNE"));
  EXPECT_NEAR(onBox.fDistanceTable[0], 0.0, 1e-9);
  EXPECT_EQ(ch2_FindLine(&map, 0, &out, &onBox, 0, 0, 1, 0), CH2_REM_NO_MORE_FEATURES);
  // Mode 2 measures to the points of every line: the nearer end first.
  SEARCHCONTEXT2 points = At(0, 0);
  ASSERT_EQ(ch2_FindLine(&map, 0, &out, &points, 1, 0, 1, 2), CH2_OK);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, chartgen::ClassCode("COALNE"));
  ASSERT_EQ(ch2_FindLine(&map, 0, &out, &points, 0, 0, 1, 2), CH2_OK);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, chartgen::ClassCode("DEPCNT"));
  EXPECT_GT(points.fDistanceTable[1], points.fDistanceTable[0]);
  EXPECT_GT(points.fDistanceTable[0], 300.0);  // to an end of the line, not to its middle
}

TEST_F(Ch2Search, AContextNeverBegunIsRefusedAndLeftAlone) {
  MAPCONTEXT2 map = Open({pl_scene::LayerOf(kPoints, {PointAt(0, 0)})});
  SEARCHCONTEXT2 search = At(0, 0);
  std::memcpy(search.ucValidString, "VALIX", 6);
  search.iNearestCount = 3;
  const SEARCHCONTEXT2 before = search;
  FEATURECONTEXT2 out{};
  EXPECT_EQ(ch2_FindPoint(&map, 0, &out, &search, 0, 0, 1), CH2_ERR_SEARCH_CONTEXT);
  EXPECT_EQ(ch2_FindLine(&map, 0, &out, &search, 0, 0, 1, 0), CH2_ERR_SEARCH_CONTEXT);
  EXPECT_EQ(ch2_FindArea(&map, 0, &out, &search, 0, 0, 1, 0), CH2_ERR_SEARCH_CONTEXT);
  EXPECT_EQ(std::memcmp(&before, &search, sizeof search), 0);
}

TEST_F(Ch2Search, LayersByCodeAndByTheirOnOffBit) {
  MAPCONTEXT2 map = Open({pl_scene::LayerOf(kPoints, {PointAt(100, 0)}), pl_scene::LayerOf(92, {PointAt(50, 0)})});
  ch2_SetLayerOff(&map, 92);
  const auto first = [&](UCHAR code, SINT all) {
    SEARCHCONTEXT2 search = At(0, 0);
    FEATURECONTEXT2 out{};
    if (ch2_FindPoint(&map, code, &out, &search, 1, 0, all) != CH2_OK) return SLONG{-1};
    return out.sFeatureRecordInfo.lLongitudeCoordinates - kCentreX;
  };
  EXPECT_EQ(first(0, 1), 50);
  EXPECT_EQ(first(0, 0), 100);
  EXPECT_EQ(first(kPoints, 1), 100);
  EXPECT_EQ(first(92, 0), -1);
}

TEST_F(Ch2Search, APointByItsObjectId) {
  Feature a = PointAt(100, 0), b = PointAt(200, 0, "BOYCAR");
  a.attributes[chartgen::AttributeCode("uniqid")] = chartgen::Value::Number(4711);
  b.attributes[chartgen::AttributeCode("uniqid")] = chartgen::Value::Number(815);
  SINT id = -1;
  MAPCONTEXT2 map = Open({pl_scene::LayerOf(kPoints, {a, b})}, &id);
  MAPHEADER2 header{};
  ASSERT_EQ(ch2_GetMapHeader(&map, &header), CH2_OK);
  MAPDIRECTORY2 directory{1, 1, &header};
  MAPCONTEXT2 found{};
  FEATURECONTEXT2 out{};
  ASSERT_EQ(ch2_FindPointByID(id, &directory, 815, &found, &out), CH2_OK);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, chartgen::ClassCode("BOYCAR"));
  EXPECT_EQ(found.sMapHeader.iMapId, header.iMapId);
  EXPECT_EQ(ch2_FindPointByID(id, &directory, 999, &found, &out), CH2_REM_ID_NOT_FOUND);
  // A directory holding no map of the chart.
  EXPECT_EQ(ch2_FindPointByID(id + 1, &directory, 815, &found, &out), CH2_REM_ID_NOT_FOUND);
  MAPDIRECTORY2 empty{0, 1, &header};
  EXPECT_EQ(ch2_FindPointByID(id, &empty, 815, &found, &out), CH2_REM_ID_NOT_FOUND);
  // Within an area that holds it, and one that does not.
  EXPECT_EQ(ch2_FindPointByIDInArea(id, kCentreX - 1000, kCentreY - 1000, kCentreX + 1000, kCentreY + 1000, &directory,
                                    4711, &found, &out),
            CH2_OK);
  EXPECT_EQ(ch2_FindPointByIDInArea(id, kCentreX + 150, kCentreY - 1000, kCentreX + 1000, kCentreY + 1000, &directory,
                                    4711, &found, &out),
            CH2_REM_ID_NOT_FOUND);
  // Several ids at once over the area.
  const ULONG ids[] = {815, 999, 4711};
  SEARCHIDTABLE2 table{};
  table.slX1 = kCentreX - 1000;
  table.slY1 = kCentreY - 1000;
  table.slX2 = kCentreX + 1000;
  table.slY2 = kCentreY + 1000;
  table.iNumOfIds = 3;
  table.pulIds = ids;
  ASSERT_EQ(ch2_FindPointByMultipeIDsInArea(id, &directory, &found, &table), CH2_OK);
  ASSERT_EQ(table.iNumOfResults, 2);
  EXPECT_EQ(table.sResult[0].ulId, 4711u);
  EXPECT_EQ(table.sResult[1].ulId, 815u);
  EXPECT_EQ(table.sResult[1].sFeature.sFeatureRecordInfo.ucS57Type, chartgen::ClassCode("BOYCAR"));
  table.iNumOfIds = 1;
  table.pulIds = ids + 1;
  EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(id, &directory, &found, &table), CH2_REM_ID_NOT_FOUND);
  EXPECT_EQ(table.iNumOfResults, 0);
}

TEST(Ch2SearchBoxes, BoundingBoxesAgainstARectangle) {
  struct Case {
    SLONG x1, y1, x2, y2;
    SINT result;
  };
  // The rectangle 0,0 to 100,100.
  for (const Case &c : std::vector<Case>{{10, 10, 90, 90, 2},
                                         {-50, 10, 50, 90, 1},
                                         {-50, -50, 150, 150, 1},
                                         {200, 10, 300, 90, 0},
                                         {10, 200, 90, 300, 0},
                                         {300, 10, 200, 90, 1}}) {
    EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(c.x1, c.y1, c.x2, c.y2, 0, 0, 100, 100), c.result)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

}  // namespace
