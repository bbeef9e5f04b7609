// The angle tables, polyline resampling and the camera's frustum planes and
// box, tile and super-tile tests.
#include <cstdint>
#include <vector>

#include "CDamCamera.h"
#include "DamAngle.h"
#include "damlib_fixture.h"

namespace damtest {
namespace {

// Checks the camera's integer arithmetic from the bottom up against worked values: the cosine and
// sine tables, polyline resampling, the frustum planes, and the visibility tests built on them.
// Setting a view direction turns it and the half angles into four planes; the box test measures a
// box against these and an optional distance limit, and the tile list applies the same kind of
// test to an opened dataset. Many expected values depend on how a step rounds, so a change of
// rounding in the tables or planes shows up further on in the visible tiles.
TEST(DamAngle, TableValues) {
  InitCosSinTables();
  InitCosSinTables();  // a second call changes nothing
  // A full turn is 512 steps and 1.0 is 64, rounded to nearest: step 21 is 14.77 degrees, whose
  // cosine 0.967 x 64 = 61.9 gives 62. Step 511 is just short of a full turn, hence 64 and -1.
  const struct {
    int i, cos, sin;
  } cases[] = {{0, 64, 0},    {21, 62, 16},   {32, 59, 24},  {43, 55, 32},  {64, 45, 45},   {100, 22, 60},
               {128, 0, 64},  {256, -64, 0},  {300, -55, -33}, {384, 0, -64}, {511, 64, -1}};
  for (const auto &c : cases) {
    EXPECT_EQ(cosTable[c.i], c.cos) << c.i;
    EXPECT_EQ(sinTable[c.i], c.sin) << c.i;
  }
}

struct Line {
  std::vector<float> x, y;
};

TEST(DamPolyLine, FloatResamplingSpreadsPointsByLength) {
  // Points are spaced evenly along the path, ends included. The first path is 3 + 4 = 7 long, so 8
  // points lie 1 apart and the fourth falls on the corner. With only 2 points the inner vertex is
  // dropped.
  const struct {
    Line in;
    int m;
    Line out;
  } cases[] = {
      {{{0, 3, 3}, {0, 0, 4}}, 8, {{0, 1, 2, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 1, 2, 3, 4}}},
      {{{0, 10}, {0, 0}}, 11, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {{{0, 5, 9}, {1, 1, 1}}, 2, {{0, 9}, {1, 1}}},
      {{{-2, 2}, {-2, 2}}, 3, {{-2, 0, 2}, {-2, 0, 2}}},
  };
  for (const auto &c : cases) {
    // Filled with -1, which no case expects, so that a point left unwritten shows.
    std::vector<float> x(c.m, -1), y(c.m, -1);
    ASSERT_EQ(InterpPolyLine(c.in.x.data(), c.in.y.data(), static_cast<int>(c.in.x.size()), x.data(), y.data(), c.m), 0);
    for (int i = 0; i < c.m; ++i) {
      EXPECT_NEAR(x[i], c.out.x[i], 1e-4) << i;
      EXPECT_NEAR(y[i], c.out.y[i], 1e-4) << i;
    }
  }
}

TEST(DamPolyLine, IntegerResamplingTruncates) {
  // In the first case the length is 5 and the step 1, so point 3 is (1.8, 2.4), cut to (1, 2). In
  // the second, 2 of 5 along the last segment gives (2.2, 2.6), cut to (2, 2). The third spans
  // 4,000,000,000, beyond a signed 32-bit difference.
  const struct {
    std::vector<int32_t> x, y;
    int m;
    std::vector<int32_t> ox, oy;
  } cases[] = {
      {{0, 3}, {0, 4}, 6, {0, 0, 1, 1, 2, 3}, {0, 0, 1, 2, 3, 4}},
      {{0, 1, 4}, {0, 1, 5}, 3, {0, 2, 4}, {0, 2, 5}},  // (0,0)-(1,1) measures 1, (1,1)-(4,5) 5: the middle 2 on
      {{-2000000000, 2000000000}, {0, 0}, 3, {-2000000000, 0, 2000000000}, {0, 0, 0}},  // no 32-bit overflow
  };
  for (const auto &c : cases) {
    std::vector<int32_t> x(c.m), y(c.m);
    ASSERT_EQ(InterpPolyLine_Fix(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), x.data(), y.data(), c.m), 0);
    EXPECT_EQ(x, c.ox);
    EXPECT_EQ(y, c.oy);
  }
}

TEST(DamPolyLine, TooFewPointsAndRepeatedPointsAreRefused) {
  // At least two points are needed on both sides. One repeated point is enough for a refusal, even
  // where the rest of the path has length, as in the third case.
  const struct {
    std::vector<int32_t> x, y;
    int m;
  } cases[] = {{{0}, {0}, 4}, {{0, 3}, {0, 4}, 1}, {{0, 0, 3}, {0, 0, 4}, 4}, {{1, 1}, {1, 1}, 5}};
  for (const auto &c : cases) {
    const int n = static_cast<int>(c.x.size());
    std::vector<int32_t> x(8), y(8);
    EXPECT_EQ(InterpPolyLine_Fix(c.x.data(), c.y.data(), n, x.data(), y.data(), c.m), -1) << n << " " << c.m;
    std::vector<float> fx(c.x.begin(), c.x.end()), fy(c.y.begin(), c.y.end()), ox(8), oy(8);
    EXPECT_EQ(InterpPolyLine(fx.data(), fy.data(), n, ox.data(), oy.data(), c.m), -1) << n << " " << c.m;
  }
}

using Planes = std::vector<std::vector<int32_t>>;

Planes PlanesOf(const DamCamera &c) {
  Planes p;
  for (const auto &plane : c.planes) p.push_back({plane[0], plane[1], plane[2]});
  return p;
}

TEST(DamCameraPlanes, FromTheViewDirectionAndHalfAngles) {
  // The input's length does not matter, and a zero direction stays zero. Opposite planes are not
  // exact mirrors, 13 against -14 and 15 against -16, as rounding down instead of towards zero
  // gives. The first pair follows the horizontal half angle and the second the vertical one, so a
  // half angle of 43 changes only the second. Looking straight up or down, the first pair lies
  // along x.
  const struct {
    float dx, dy, dz;
    int halfV;
    std::vector<int32_t> view;
    Planes planes;
  } cases[] = {
      {0, 0, -1, 21, {0, 0, -64}, {{13, 0, 8}, {-14, 0, 8}, {0, -16, 4}, {0, 15, 4}}},
      {1, 0, -0.3f, 21, {61, 0, -18}, {{-8, 13, 2}, {-8, -14, 2}, {0, 0, 15}, {-9, 0, -14}}},
      {0, 0, 0, 21, {0, 0, 0}, {{13, 0, 0}, {-14, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {0, 0, -1, 43, {0, 0, -64}, {{13, 0, 8}, {-14, 0, 8}, {0, -14, 8}, {0, 13, 8}}},
      {0, 0, 5, 21, {0, 0, 64}, {{13, 0, -8}, {-14, 0, -8}, {0, 15, -4}, {0, -16, -4}}},  // straight up
      {0, 2, 0, 21, {0, 64, 0}, {{-14, -8, 0}, {13, -8, 0}, {0, -4, 15}, {0, -4, -16}}},
  };
  for (const auto &c : cases) {
    DamCamera cam;
    DamCamera_DamCamera(&cam);
    // Set before the direction, since SetViewDirection is what turns the half angles into planes.
    cam.halfFovV = c.halfV;
    DamCamera_SetViewDirection(&cam, c.dx, c.dy, c.dz);
    EXPECT_EQ(std::vector<int32_t>(cam.viewDir, cam.viewDir + 3), c.view) << c.dx << " " << c.dy << " " << c.dz;
    EXPECT_EQ(PlanesOf(cam), c.planes) << c.dx << " " << c.dy << " " << c.dz;
  }
}

TEST(DamCameraDefaults, TheGlobalCameraStartsWithThem) {
  const DamCamera &c = gDamCamera;
  EXPECT_EQ(std::vector<int32_t>(c.pos, c.pos + 3), (std::vector<int32_t>{0, 0, 2000}));
  EXPECT_EQ(std::vector<int32_t>(c.viewDir, c.viewDir + 3), (std::vector<int32_t>{0, 64, 0}));
  // Half angles are in table steps of 512 to the turn: 43 is about 30.2 degrees and 21 about 14.8.
  EXPECT_EQ(c.halfFovH, 43);
  EXPECT_EQ(c.halfFovV, 21);
  EXPECT_EQ(c.vertExag, 64);
  EXPECT_EQ(c.screenError, 24);
  EXPECT_EQ(c.projDist, 4800);
  EXPECT_FLOAT_EQ(c.lightDir[1], -0.57735026f);
  EXPECT_FLOAT_EQ(c.spareFactor, 0.25f);
  EXPECT_EQ(c.sceneScale, 256);
  // A copy, so that the global camera keeps its starting values. (0, 3, 4) has length 5 and
  // becomes (0, 0.6, 0.8); a zero vector is left at zero, not divided.
  DamCamera l = c;
  DamCamera_SetLightDir(&l, 0, 3, 4);
  EXPECT_FLOAT_EQ(l.lightDir[1], 0.6f);
  EXPECT_FLOAT_EQ(l.lightDir[2], 0.8f);
  DamCamera_SetLightDir(&l, 0, 0, 0);
  EXPECT_EQ(l.lightDir[2], 0.0f);
}

TEST(DamCameraBox, RadiusDistanceAndDegenerateBoxes) {
  DamCamera c;
  DamCamera_DamCamera(&c);
  DamCamera_SetViewDirection(&c, 0, 0, -1);
  c.pos[2] = 8000;
  const damFixed below[3] = {0, 0, 0};
  const damFixed aside[3] = {40000, 0, 0};
  // A maxDist of 0 means no distance limit. A height of 0 is accepted, unlike a zero extent in x
  // or y. For the tall box 60,000 squared is 3,600,000,000, above the signed 32-bit range. At the
  // limit 6863 + 1137 = 8000 just reaches the centre, while 6862 falls one short.
  const struct {
    const damFixed *centre;
    int32_t hx, hy, h;
    damFixed maxDist;
    int visible;
  } cases[] = {
      {below, 800, 800, 0, 0, 1},
      {below, 0, 800, 0, 0, 0},          // no extent in x
      {below, 800, 0, 0, 0, 0},          // nor in y
      {below, -800, 800, 0, 0, 0},       // inverted bounds
      {aside, 800, 800, 0, 0, 0},        // beyond the side plane
      {aside, 800, 800, 60000, 0, 1},    // a tall, narrow box reaches in: h x h needs 64 bits
      {below, 800, 800, 0, 8000, 1},     // city-block 8000 less the slack (1137)
      {below, 800, 800, 0, 6863, 1},
      {below, 800, 800, 0, 6862, 0},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(DamCamera_BoxIsInViewFrustum(&c, k.centre, k.hx, k.hy, k.h, k.maxDist), k.visible)
        << k.centre[0] << " " << k.hx << " " << k.hy << " " << k.h << " " << k.maxDist;
  }
}

class DamFrustum : public DamTest {
 protected:
  // 3 x 2 tiles of 2,048 m whose summaries say -10 to 200 m.
  void OpenSix(int superSide) {
    terraingen::Options o;
    o.tilesX = 3;
    o.tilesY = 2;
    o.levels = 2;
    o.superTileSide = superSide;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(Open(o));
    for (int i = 0; i < gDatasetMgr.tileCount; ++i) {
      gDatasetMgr.tiles[i].zMin = -10;
      gDatasetMgr.tiles[i].zMax = 200;
      // Clearing valid has the fixed-point values worked out again from the heights just set.
      gDatasetMgr.tileFix[i].valid = 0;
    }
    for (int j = 0; j < gDatasetMgr.superTileCount; ++j) {
      gDatasetMgr.superTiles[j].zMin = -10;
      gDatasetMgr.superTiles[j].zMax = 200;
      gDatasetMgr.superTileFix[j].valid = 0;
    }
    DamCamera_DamCamera(&cam_);
  }
  std::vector<int32_t> Visible(float x, float y, float z, float dx, float dy, float dz, damFixed maxDist, int max = 16) {
    cam_.pos[0] = DamFixed_FromFloat(x);
    cam_.pos[1] = DamFixed_FromFloat(y);
    cam_.pos[2] = DamFixed_FromFloat(z);
    DamCamera_SetViewDirection(&cam_, dx, dy, dz);
    // Room for 16 tiles, so max must not exceed that; the list is then cut to the count returned.
    std::vector<int32_t> list(16, -1);
    list.resize(DamCamera_GetTilesInViewFrustum(&cam_, maxDist, list.data(), max));
    return list;
  }
  DamCamera cam_;
};

TEST_F(DamFrustum, ListsTheVisibleTiles) {
  for (int superSide : {0, 2}) {
    OpenSix(superSide);
    // With super-tiles of 2 x 2 the tiles are numbered by super-tile: (0, 0),
    // (1, 0), (0, 1), (1, 1) are 0 to 3, (2, 0) and (2, 1) are 4 and 5.
    const bool bySuper = superSide != 0;
    // The camera is above the middle of the second column, so the first and third are equally far
    // away, yet only the third is listed. The side planes cause this: 13 x 2048 = 26,624 stays
    // within the slack and 14 x 2048 = 28,672 does not.
    EXPECT_EQ(Visible(3072, 2048, 300, 0, 0, -1, 0),
              bySuper ? (std::vector<int32_t>{1, 3, 4, 5}) : (std::vector<int32_t>{1, 2, 4, 5}));
    // The third column lies ahead, inside all four planes; the distance limit is what drops it.
    EXPECT_EQ(Visible(-1000, 2048, 500, 1, 0, -0.3f, 32000),
              bySuper ? (std::vector<int32_t>{0, 1, 2, 3}) : (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(Visible(3072, 2048, 300, 0, 0, -1, 0, 3).size(), 3u);  // stops at the maximum, mid super-tile too
    EXPECT_EQ(Visible(3072, 2048, 300, 0, 0, -1, 0, 0).size(), 0u);
    EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam_, -1, 0), 0);
    EXPECT_EQ(DamCamera_TileIsInViewFrustum(&cam_, 6, 0), 0);
    // The count itself is the first index past the end, as 6 is for the tiles.
    EXPECT_EQ(DamCamera_SuperTileIsInViewFrustum(&cam_, gDatasetMgr.superTileCount, 0), 0);
    // Clears the dataset manager and cache before the other layout is opened; the last SetUp
    // leaves a fresh state for the fixture's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(DamFrustum, AnEmptyDatasetListsNothing) {
  // No dataset is opened here, so OpenSix has not set up the camera.
  DamCamera_DamCamera(&cam_);
  EXPECT_EQ(Visible(0, 0, 100, 0, 0, -1, 0).size(), 0u);
}

}  // namespace
}  // namespace damtest
