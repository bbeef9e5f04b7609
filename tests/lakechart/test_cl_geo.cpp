// The geometry of the lake chart: UTM into a data set's own zone against
// PROJ's cs2cs, the inverse, the fixed-point helpers, the grid chosen for a
// scale and the cell arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lakechart/cl_chart.h"
#include "lakechart/cl_geo.h"
#include "cs2cs_oracle.h"

namespace {

TEST(ClUtm, ProjectsIntoTheGivenZoneWithinACentimetreOfProj) {
  const std::vector<Projection> points = {
      {45.0, -93.0, 15, 1},  {45.0, -88.5, 15, 1},   // forced into the zone west of its own
      {-33.9, 18.4, 34, 0},  {46.7, -94.1, 15, 1},   {44.0, -98.9, 15, 1},  // 5.9 degrees off the meridian
      {-45.2, 18.9, 34, -1}, {0.5, 20.5, 34, 1}};
  const auto oracle = Cs2cs(points);
  for (size_t i = 0; i < points.size(); ++i) {
    const Projection &p = points[i];
    double n, e;
    char zoneText[4];
    LLtoUTM(kWgs84, p.lat, p.lon, &n, &e, p.zone, zoneText, p.hemisphere);
    EXPECT_NEAR(e, oracle[i].first, 0.01) << p.lat << " " << p.lon;
    EXPECT_NEAR(n, oracle[i].second, 0.01) << p.lat << " " << p.lon;
    double lat, lon;
    UTMtoLL(kWgs84, n, e, p.zone, p.hemisphere, &lat, &lon);
    EXPECT_NEAR(lat, p.lat, 1e-6);
    EXPECT_NEAR(lon, p.lon, 1e-6);
  }
  // The figures the chart task relies on.
  struct Known {
    Projection p;
    double e, n;
    const char *zoneText;
  } known[] = {{{45.0, -93.0, 15, 1}, 500000.000, 4982950.400, "15T"},
               {{45.0, -88.5, 15, 1}, 854669.106, 4992809.054, "16T"},
               {{-33.9, 18.4, 34, 0}, 259583.222, 6245888.045, "34H"}};
  for (const Known &k : known) {
    double n, e;
    char zoneText[4];
    LLtoUTM(kWgs84, k.p.lat, k.p.lon, &n, &e, k.p.zone, zoneText, k.p.hemisphere);
    EXPECT_NEAR(e, k.e, 0.01);
    EXPECT_NEAR(n, k.n, 0.01);
    EXPECT_STREQ(zoneText, k.zoneText);
  }
}

TEST(ClUtm, NaturalZonesAndBands) {
  struct Case {
    double lat, lon;
    const char *text;
  } cases[] = {{60.0, 5.0, "32V"}, {75.0, 10.0, "33X"}, {-85.0, 0.0, "31Z"}, {0.0, 179.9, "60N"},
               {10.0, 540.0 - 0.1, "60P"}, {-80.0, -177.0, "1C"}};
  for (const Case &c : cases) {
    double n, e;
    char text[4];
    LLtoUTM(kWgs84, c.lat, c.lon, &n, &e, 15, text, 1);
    EXPECT_STREQ(text, c.text) << c.lat << " " << c.lon;
  }
}

TEST(ClUtm, FarOutsideTheZoneTheInverseIsTheUnrefinedSeries) {
  double lat, lon;
  UTMtoLL(kWgs84, 5000000.0, 500000.0 + 9e6, 15, 1, &lat, &lon);
  EXPECT_TRUE(std::isfinite(lat));  // no refinement, no hang
}

TEST(ClFixedPoint, SineCosineRootAndWorkingSide) {
  EXPECT_EQ(FxSin(402), 256);
  EXPECT_EQ(FxCos(0), 256);
  EXPECT_EQ(FxCos(804), -256);
  EXPECT_EQ(FxSin(FxDegrees(90)), 256);
  EXPECT_EQ(FxSin(-402), -256);
  EXPECT_EQ(FxSqrt(65536), 4096u);
  EXPECT_EQ(FxSqrt(0), 0u);
  EXPECT_EQ(FxSqrt(0xFFFFFFFFu), 65535u << 4);
  EXPECT_EQ(ClWorkingSide(800, 480), 932);
}

class ClGrids : public testing::Test {
 protected:
  void SetUp() override {
    NumGrids = 3;
    GridDefs[0] = {10, 0, 0, 4096, 4096, 4096, 4096, 1, 1, 16.0};
    GridDefs[1] = {11, 0, 0, 4096, 4096, 1024, 1024, 4, 4, 4.0};
    GridDefs[2] = {12, 1000, 2000, 2024, 3024, 256, 256, 4, 4, 1.0};
  }
  void TearDown() override { NumGrids = 0; }
};

TEST_F(ClGrids, ScaleSnapsToTheNearestGridAndATieToTheFiner) {
  struct Case {
    double scale, adjusted;
    int level;
  } cases[] = {{20, 20, 1}, {16, 16, 1}, {10, 4, 1}, {12, 16, 1}, {3.0, 4, 2}, {2.5, 1, 2}, {0.5, 1, 2}, {4, 4, 1}};
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(ClAdjustToClosestScale(c.scale), c.adjusted) << c.scale;
    EXPECT_EQ(ChooseGridLevel(c.scale), c.level) << c.scale;
  }
  NumGrids = 0;
  EXPECT_DOUBLE_EQ(ClAdjustToClosestScale(3.0), 3.0);
}

TEST_F(ClGrids, CellsOfTheCurrentGrid) {
  SetGridVals(2);
  struct Case {
    CL_POINT p;
    int cell, row;
  } cases[] = {{{1000, 2256}, 4, 0},   // on the south edge of row 1: GridCellRow gives the row below
               {{1256, 2100}, 1, 0},   // on the east edge of cell 0: the next cell
               {{1255, 2257}, 4, 1},   {{800, 2100}, 0, 0},  // west by less than a cell: column 0
               {{2024, 2100}, -1, 0},  {{1100, 3100}, -1, 4}};
  for (const Case &c : cases) {
    EXPECT_EQ(GridCellID(c.p), c.cell) << c.p.x << "," << c.p.y;
    EXPECT_EQ(GridCellRow(c.p), c.row) << c.p.x << "," << c.p.y;
  }
  MNMX b;
  ASSERT_EQ(GetGridBounds(5, b), 1);
  EXPECT_EQ(b[0], 1256);
  EXPECT_EQ(b[1], 2256);
  EXPECT_EQ(b[2], 1512);
  EXPECT_EQ(b[3], 2512);
  EXPECT_TRUE(PointInBound(1512, 2256, b));
  EXPECT_FALSE(PointInBound(1513, 2256, b));
  MNMX inside = {1300, 2300, 1400, 2400}, touching = {1512, 2512, 1600, 2600};
  EXPECT_TRUE(BoundsInBound(inside, b, 0));
  EXPECT_FALSE(BoundsInBound(touching, b, 0));
  EXPECT_TRUE(BoundsInBound(touching, b, 1));
  InflateMnMxL(touching, 1);
  EXPECT_EQ(touching[0], 1511);
  nGridCol = 0;
  CL_POINT corner{5, 5};
  GetGridPoint(&corner, 3);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(GetGridBounds(1, b), 0);
}

// A tile pixel is on screen when its world position lies within the image
// bounds (edges included): a 512 x 512 m tile of 256 pixels whose south-west
// corner is the bounds' south-west corner.
TEST(ClFrames, TilePointsOnScreenAreThoseInsideTheImageBounds) {
  const MNMX saved = {VCImageBounds[0], VCImageBounds[1], VCImageBounds[2], VCImageBounds[3]};
  VCImageBounds[0] = 1000;
  VCImageBounds[1] = 2000;
  VCImageBounds[2] = 1201;
  VCImageBounds[3] = 2101;
  const TILEFRAME tile{256, 256, {1000, 2000, 1512, 2512}, {}};
  const struct {
    double c, r;
    int on;
  } cases[] = {{0, 0, 1},     {100, 50, 1},   {100.5, 50.5, 1}, {100.6, 50, 0}, {100, 50.6, 0},
               {-0.5, 10, 0}, {10, -0.5, 0},  {255, 255, 0},    {50, 25, 1}};
  for (const auto &k : cases) EXPECT_EQ(TilePointOnScreen(k.c, k.r, tile), k.on) << k.c << "," << k.r;
  for (int i = 0; i < 4; ++i) VCImageBounds[i] = saved[i];
}

TEST(ClFrames, WorldImageAndTilePointsAgree) {
  SetImageFrame(932, 932, 500000, 4982950, 2.0);
  const CL_POINT centre = WorldPointToImagePoint(500000, 4982950);
  EXPECT_EQ(centre.x, 466);
  EXPECT_EQ(centre.y, 466);
  const CL_POINT ne = WorldPointToImagePoint(500100, 4983050);  // y counts southward
  EXPECT_EQ(ne.x, 516);
  EXPECT_EQ(ne.y, 416);
  const DPOINT back = ScreenPointToWorldPoint(516, 416);
  EXPECT_DOUBLE_EQ(back.x, 500100);
  EXPECT_DOUBLE_EQ(back.y, 4983050);
  TILEFRAME tile{256, 256, {499744, 4982694, 500256, 4983206}, {}};
  for (int i = 0; i < 4; ++i) tile.bounds64[i] = tile.bounds[i] * 64;
  const CL_POINT mid = TilePointToImagePoint2(128, 128, tile);
  EXPECT_EQ(mid.x, 466);
  EXPECT_EQ(mid.y, 466);
  const CL_POINT nw = TilePointToImagePoint(0, 0, tile.bounds);
  EXPECT_EQ(nw.x, 466 - 128);
  EXPECT_EQ(nw.y, 466 - 128);
  const CL_POINT w = TilePointToWorldPoint(5000, 5000, tile.bounds);
  EXPECT_EQ(w.x, 500000);
  EXPECT_EQ(w.y, 4982950);
  const DPOINT w2 = TilePointToWorldPoint2(128, 128, tile);
  EXPECT_DOUBLE_EQ(w2.x, 500000);
  const CL_POINT w64 = TilePointToWorldPoint64(128, 128, tile);
  EXPECT_EQ(w64.x, 500000 * 64);
  const CL_POINT t64 = WorldPoint64ToTilePoint(w64.x, w64.y, tile);
  EXPECT_EQ(t64.x, 128);
  EXPECT_EQ(t64.y, 128);
  const CL_POINT t = WorldPointToTilePoint(500000.0, 4982950.0, tile);
  EXPECT_EQ(t.x, 128);
  EXPECT_EQ(t.y, 128);
}

}  // namespace
