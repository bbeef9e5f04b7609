// Heights, water depths and normals under points and along lines, checked
// against the writer's own height field: at grid vertices the vertex height
// exactly, between them the plane of the finest triangle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CDamCamera.h"
#include "damlib_fixture.h"

namespace damtest {
namespace {

// A face from three corners (grid units) with heights and water levels (damFixed).
DamNode Face(DamPoint a, DamPoint l, DamPoint r, int32_t za, int32_t zl, int32_t zr, int32_t wa = 0, int32_t wl = 0,
             int32_t wr = 0) {
  DamNode f;
  DamNode_DamNode(&f);
  f.apex = a, f.left = l, f.right = r;
  f.apexZ = za, f.leftZ = zl, f.rightZ = zr;
  f.apexWater = wa, f.leftWater = wl, f.rightWater = wr;
  return f;
}

TEST(DamFace, HeightAndWaterDepthOnThePlane) {
  const struct {
    DamNode face;
    int32_t px, py;  // grid eighths
    int32_t height, depth;
  } cases[] = {
      {Face({0, 0}, {1, 0}, {0, 1}, 0, 8, 16), 4, 4, 12, 0},
      {Face({0, 0}, {1, 0}, {0, 1}, 0, 8, 16), 0, 0, 0, 0},
      {Face({0, 0}, {1, 0}, {0, 1}, 0, 8, 16), 8, 0, 8, 0},
      {Face({0, 0}, {2, 0}, {0, 2}, -40, -40, -40, 16, 16, 16), 5, 3, -40, 56},  // flat under water: W - h
      {Face({0, 0}, {2, 0}, {0, 2}, 40, 40, 40, 16, 16, 16), 5, 3, 40, 0},       // dry land
      {Face({0, 0}, {2, 0}, {0, 2}, 0, 0, 0, 0, 32, 32), 8, 0, 0, 16},           // sloping water level
      {Face({0, 0}, {1, 0}, {2, 0}, 8, 8, 8), 4, 0, 0, 0},                       // no extent: 0
  };
  for (const auto &c : cases) {
    const int32_t p[3] = {c.px, c.py, 0};
    int32_t depth = -1;
    EXPECT_EQ(DamNode_GetFaceValue(&c.face, p, &depth), c.height) << c.px << " " << c.py;
    EXPECT_EQ(depth, c.depth) << c.px << " " << c.py;
    EXPECT_EQ(DamNode_GetFaceValue(&c.face, p, nullptr), c.height);
  }
}

TEST(DamFace, ContainmentCountsEdgesAsInside) {
  const DamNode f = Face({0, 0}, {4, 0}, {0, 4}, 0, 0, 0);
  const struct {
    int32_t x, y;
    int inside;
  } cases[] = {{8, 8, 1}, {0, 0, 1}, {32, 0, 1}, {16, 16, 1}, {17, 16, 0}, {-1, 4, 0}, {4, -1, 0}, {0, 32, 1}};
  for (const auto &c : cases) {
    const int32_t p[2] = {c.x, c.y};
    EXPECT_EQ(DamNode_Contains(&f, p), c.inside) << c.x << " " << c.y;
  }
}

TEST(DamFace, NormalsThroughTheFirstProjectionWithAnExtent) {
  DamTile_InitNormalsTable();
  const uint16_t up = 0, tilted = 100 * 128 + 30;  // polar 0; azimuth 100, polar 30
  const struct {
    DamNode face;
    bool written;
  } cases[] = {
      {Face({0, 0}, {1, 0}, {0, 1}, 0, 8, 16), true},
      {Face({0, 0}, {0, 1}, {0, 2}, 0, 8, 0), true},  // no extent in x-y: through y-z
      {Face({0, 0}, {1, 0}, {2, 0}, 0, 8, 0), true},  // nor in y-z: through x-z
      {Face({3, 3}, {3, 3}, {3, 3}, 8, 8, 8), false},
  };
  for (const auto &c : cases) {
    DamNode f = c.face;
    f.apexNormal = f.leftNormal = f.rightNormal = tilted;
    f.leftNormal = up;
    const int32_t p[3] = {f.apex.x * 8, f.apex.y * 8, f.apexZ};
    float n[3] = {7, 7, 7};
    DamNode_GetFaceNormal(&f, p, n);
    if (!c.written) {
      EXPECT_EQ(n[0], 7.0f);
      continue;
    }
    // At the apex the apex's normal, up to sign.
    const float *want = DamTile_sNormTable[tilted];
    const float sign = n[2] * want[2] < 0 ? -1.0f : 1.0f;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], sign * want[k], 1e-5) << f.left.x << " " << f.left.y;
  }
}

// The writer's finest triangle under a point: bisect the root triangle of
// the tree holding it ten times, taking the half that holds the point.
struct Oracle {
  const terraingen::Options &o;
  double x0, y0, step;
  int32_t vertex(double gx, double gy) const {
    return static_cast<int32_t>(std::lround(o.height(x0 + gx * step, y0 + gy * step) * 8.0));
  }
  static double side(const double *a, const double *b, double px, double py) {
    return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
  }
  static bool inside(const double t[3][2], double px, double py) {
    const double s0 = side(t[0], t[1], px, py), s1 = side(t[1], t[2], px, py), s2 = side(t[2], t[0], px, py);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  }
  // Height in eighths at (gx, gy) in grid units, by the plane of the finest triangle.
  double height(double gx, double gy) const {
    const double n = std::ldexp(1.0, o.levels / 2);
    double t[3][2] = {{0, 0}, {n, 0}, {0, n}};  // apex, then the two ends of the long edge
    if (!inside(t, gx, gy)) {
      const double other[3][2] = {{n, n}, {0, n}, {n, 0}};
      std::memcpy(t, other, sizeof t);
    }
    for (int split = 0; split < o.levels; ++split) {
      const double mid[2] = {(t[1][0] + t[2][0]) / 2, (t[1][1] + t[2][1]) / 2};
      const double a[3][2] = {{mid[0], mid[1]}, {t[0][0], t[0][1]}, {t[1][0], t[1][1]}};
      const double b[3][2] = {{mid[0], mid[1]}, {t[2][0], t[2][1]}, {t[0][0], t[0][1]}};
      std::memcpy(t, inside(a, gx, gy) ? a : b, sizeof t);
    }
    double z[3];
    for (int k = 0; k < 3; ++k) z[k] = vertex(t[k][0], t[k][1]);
    // Barycentric weights of the point in the triangle.
    const double d = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
    const double w1 = ((gx - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (gy - t[0][1])) / d;
    const double w2 = ((t[1][0] - t[0][0]) * (gy - t[0][1]) - (gx - t[0][0]) * (t[1][1] - t[0][1])) / d;
    return z[0] + w1 * (z[1] - z[0]) + w2 * (z[2] - z[0]);
  }
};

class DamHeights : public DamTest {
 protected:
  void SetUp() override {
    DamTest::SetUp();
    DamCamera_DamCamera(&gDamCamera);
    gDamCamera.vertExag = 8;
  }
  void TearDown() override {
    DamCamera_DamCamera(&gDamCamera);
    DamTest::TearDown();
  }
  static terraingen::Options Flat(double metres, int tiles = 2) {
    terraingen::Options o;
    o.tilesX = tiles;
    o.levels = 4;
    o.height = [metres](double, double) { return metres; };
    return o;
  }
  static float Float(S32 bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
};

TEST_F(DamHeights, VerticesExactlyAndThePlaneOfTheFinestTriangleBetween) {
  for (terraingen::Blocks blocks : {terraingen::Blocks::Zlib, terraingen::Blocks::Fixed}) {
    terraingen::Options o = Hills();
    o.blocks = blocks;
    o.normals = blocks == terraingen::Blocks::Fixed;
    o.originX = 1000;
    ASSERT_TRUE(Open(o));
    ASSERT_EQ(LoadTile(0), 1);  // the left edge is tile 0's
    ASSERT_EQ(LoadTile(1), 1);
    const Oracle oracle{o, 2048.0, 0.0, 64.0};
    S32 z = 0, tile = -1;
    for (int gy = 0; gy <= 32; gy += 3) {
      for (int gx = 0; gx <= 32; gx += 1) {
        ASSERT_EQ(GetZValue(1000 + 2048 + gx * 64.0, gy * 64.0, 0, &z, nullptr, &tile), 1);
        EXPECT_EQ(z, oracle.vertex(gx, gy)) << gx << " " << gy;
        EXPECT_EQ(tile, gx == 0 ? 0 : 1);
      }
    }
    // Between vertices, in eighths of a grid step (8 m in dataset units).
    for (int k = 0; k < 400; ++k) {
      const int ex = 1 + (k * 37) % 255, ey = 1 + (k * 91) % 255;
      ASSERT_EQ(GetZValue(2048 + ex * 8.0, ey * 8.0, 1, &z, nullptr, nullptr), 1);
      EXPECT_NEAR(z, oracle.height(ex / 8.0, ey / 8.0), 1.0) << ex << " " << ey;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(DamHeights, TheFirstTreeAnswersOnTheSharedDiagonal) {
  ASSERT_TRUE(Open(Hills()));
  ASSERT_EQ(LoadTile(0), 1);
  DamTile *t = gDatasetMgr.tileObjects[0];
  for (int e = 0; e <= 256; e += 20) {
    const int32_t x = e, y = 256 - e;  // on the line from (32, 0) to (0, 32) in grid units
    int32_t tri0[9], z0 = 0, z1 = 0, z = 0;
    ASSERT_EQ(DamTree_GetMeshValue(t->tree0, x, y, &z0, nullptr, nullptr, tri0), 1);
    ASSERT_EQ(DamTree_GetMeshValue(t->tree1, x, y, &z1, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(DamTile_GetMeshValue(t, x, y, kDamGridEighths, &z, nullptr, nullptr), 1);
    EXPECT_EQ(z, z0);
    float face[16];
    ASSERT_EQ(DamTile_GetFace2D(t, x, y, face), 1);
    EXPECT_EQ(face[0], tri0[0] / 8.0f);
    EXPECT_EQ(face[5], tri0[7] / 8.0f);
    EXPECT_EQ(face[6], face[2] - face[0]);
    EXPECT_EQ(face[11], face[1] - face[5]);
    EXPECT_EQ(face[12], std::min({face[0], face[2], face[4]}));
    EXPECT_EQ(face[15], std::max({face[1], face[3], face[5]}));
  }
  float face[16];
  EXPECT_EQ(DamTile_GetFace2D(t, -8, 0, face), 0);
  int32_t z = 5;
  EXPECT_EQ(DamTile_GetMeshValue(t, 257, 0, kDamGridEighths, &z, nullptr, nullptr), 0);
  EXPECT_EQ(z, 5);
  EXPECT_EQ(DamTile_GetMeshValue(t, 8, 8, 4, &z, nullptr, nullptr), 0);
  // Kinds: dataset damFixed (tile 0's origin is 0), tile damFixed, grid eighths.
  int32_t a, b, c;
  ASSERT_EQ(DamTile_GetMeshValue(t, 640 * 8, 128 * 8, kDamDatasetFixed, &a, nullptr, nullptr), 1);
  ASSERT_EQ(DamTile_GetMeshValue(t, 640 * 8, 128 * 8, kDamTileFixed, &b, nullptr, nullptr), 1);
  ASSERT_EQ(DamTile_GetMeshValue(t, 80, 16, kDamGridEighths, &c, nullptr, nullptr), 1);
  EXPECT_EQ(a, c);
  EXPECT_EQ(b, c);
}

// The longest edge of a triangle out, in grid eighths.
int32_t LongestEdge(const int32_t tri[9]) {
  int32_t longest = 0;
  for (int v = 0; v < 3; ++v) {
    const int w = (v + 1) % 3;
    longest = std::max({longest, std::abs(tri[3 * v] - tri[3 * w]), std::abs(tri[3 * v + 1] - tri[3 * w + 1])});
  }
  return longest;
}

TEST_F(DamHeights, AChildBlockThatCannotBeHadMakesTheAnswerCoarser) {
  terraingen::Options o = Hills();
  o.blockSize = 256;  // the tree spreads over many blocks
  // The finest triangles have legs of one grid step (8 eighths). With room
  // for two blocks the walk stops where the records leave them and the
  // parent answers; with the root's block alone nothing below the root can
  // be read, and the tree does not claim an answer it has not written.
  const struct {
    int blocks, result;
    bool finest;
  } cases[] = {{160, 1, true}, {2, 1, false}, {1, 0, false}};
  for (const auto &c : cases) {
    ReleaseBlockCache();
    ASSERT_EQ(InitBlockCache(c.blocks, 4096, nullptr), c.blocks * 4096);
    ASSERT_TRUE(Open(o));
    ASSERT_EQ(LoadTile(0), 1);
    int32_t tri[9] = {}, z = 0;
    ASSERT_EQ(DamTree_GetMeshValue(gDatasetMgr.tileObjects[0]->tree0, 20, 44, &z, nullptr, nullptr, tri), c.result)
        << c.blocks;
    if (c.result == 1) {
      EXPECT_EQ(LongestEdge(tri) == 8, c.finest) << c.blocks;
    }
    DatasetMgr_CloseDataset(&gDatasetMgr);
  }
}

TEST_F(DamHeights, GetZValueResults) {
  ASSERT_TRUE(Open(Flat(69.75)));  // damFixed 558
  S32 z = -7, z2 = -7, tile = -7;
  EXPECT_EQ(GetZValue(3000, 100, 1, &z, &z2, &tile), 0);  // not loaded: no height written
  EXPECT_EQ(tile, 1);
  EXPECT_EQ(z, -7);
  ASSERT_EQ(LoadTile(1), 1);
  const struct {
    damFixed exag;
    int mode;
    double x, y;
    int result;
    S32 z;
  } cases[] = {
      {64, 1, 3000, 100, 1, 4464}, {8, 1, 3000, 100, 1, 558},  {16, 3, 3000, 100, 1, 1116},
      {8, 1, 4096, 2048, 1, 558},  {8, 2, 3000, 100, -1, -7},  {8, 1, 4097, 100, -1, -7},
      {8, 0, -1, 100, -1, -7},     {8, 1, 1000, 100, 0, -7},
  };
  for (const auto &c : cases) {
    gDamCamera.vertExag = c.exag;
    z = z2 = -7;
    EXPECT_EQ(GetZValue(c.x, c.y, c.mode, &z, &z2, nullptr), c.result) << c.x << " mode " << c.mode;
    EXPECT_EQ(z, c.z) << c.x << " mode " << c.mode;
    EXPECT_EQ(z2, c.result == 1 ? 0 : -7);
  }
  TearDown();
  SetUp();
  ASSERT_TRUE(Open(Flat(10.0)));
  ASSERT_EQ(LoadTile(0), 1);
  gDamCamera.vertExag = 16;
  ASSERT_EQ(GetZValue(100, 100, 1, &z, nullptr, nullptr), 1);
  EXPECT_EQ(z, 160);
}

TEST_F(DamHeights, WaterDepthUnderAFlatBottom) {
  terraingen::Options o = Flat(-5.0);
  o.levels = 6;
  o.water = true;
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(0), 1);
  S32 z, depth;
  // Away from the corners (whose water levels are 1 to 4 m) the level is 0 m.
  ASSERT_EQ(GetZValue(1024, 1024, 1, &z, &depth, nullptr), 1);
  EXPECT_EQ(z, -40);
  EXPECT_EQ(depth, 40);
}

TEST_F(DamHeights, ProfileModesAndPointsOutside) {
  ASSERT_TRUE(Open(Flat(1.0)));
  const double xs[4] = {-100, 100, 3000, 5000}, ys[4] = {100, 100, 100, 100};
  const struct {
    int mode;
    std::vector<S32> z;
  } cases[] = {{1, {0, 8, 8, 0}}, {2, {0, 65536, 65536, 0}}, {7, {0, 8, 8, 0}}};
  for (const auto &c : cases) {
    std::vector<S32> z(4, -7);
    ASSERT_EQ(GetZProfile(xs, ys, 4, 4, c.mode, z.data(), nullptr, nullptr), 1);
    EXPECT_EQ(z, c.z) << c.mode;
  }
  std::vector<S32> z(4);
  ASSERT_EQ(GetZProfile(xs, ys, 4, 4, 0, z.data(), nullptr, nullptr), 1);
  EXPECT_EQ(Float(z[0]), 0.0f);
  EXPECT_EQ(Float(z[1]), 1.0f);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  // Resampled: 2 points into 5, written back in world coordinates.
  double px[5], py[5];
  std::vector<S32> five(5);
  ASSERT_EQ(GetZProfile(xs + 1, ys + 1, 2, 5, 1, five.data(), px, py), 1);
  EXPECT_EQ(five, (std::vector<S32>{8, 8, 8, 8, 8}));
  EXPECT_DOUBLE_EQ(px[1], 825.0);
  EXPECT_DOUBLE_EQ(py[4], 100.0);
  // Refused: too few points, a repeated point.
  const double same[2] = {100, 100};
  EXPECT_EQ(GetZProfile(xs, ys, 1, 5, 1, five.data(), nullptr, nullptr), 0);
  EXPECT_EQ(GetZProfile(same, same, 2, 5, 1, five.data(), nullptr, nullptr), 0);
  EXPECT_EQ(GetZProfile(xs, ys, 4, 0, 1, five.data(), nullptr, nullptr), 0);
}

TEST_F(DamHeights, AProfilePointWithoutAnAnswerHasNoHeightAndTheWalkGoesOn) {
  // A cache of two blocks filled by tile 0: tile 1's trees cannot be read.
  ReleaseBlockCache();
  ASSERT_EQ(InitBlockCache(2, 4096, nullptr), 2 * 4096);
  ASSERT_TRUE(Open(Flat(1.0)));
  ASSERT_EQ(LoadTile(0), 1);
  S32 z;
  ASSERT_EQ(GetZValue(10, 10, 1, &z, nullptr, nullptr), 1);
  ASSERT_EQ(GetZValue(2040, 2040, 1, &z, nullptr, nullptr), 1);
  ASSERT_EQ(gBlockCache.usedCount, 2);
  const double xs[3] = {100, 3000, 3100}, ys[3] = {100, 100, 100};
  std::vector<S32> out(3);
  ASSERT_EQ(GetZProfile(xs, ys, 3, 3, 1, out.data(), nullptr, nullptr), 1);
  EXPECT_EQ(out, (std::vector<S32>{8, kDamNoProfileHeight, kDamNoProfileHeight}));
  ASSERT_EQ(GetZProfile(xs, ys, 3, 3, 0, out.data(), nullptr, nullptr), 1);
  EXPECT_EQ(Float(out[1]), -99999.0f);
  EXPECT_EQ(gDatasetMgr.tileObjects[1], nullptr);  // loaded by the run, released
  EXPECT_NE(gDatasetMgr.tileObjects[0], nullptr);  // loaded before the run: kept
}

TEST_F(DamHeights, AProfileAcross70TilesHoldsAtMost64OfItsOwn) {
  // Two blocks a tile and room for 64 tiles' blocks and a few: holding more
  // than 64 at once would leave later points without heights.
  ReleaseBlockCache();
  ASSERT_EQ(InitBlockCache(130, 4096, nullptr), 130 * 4096);
  terraingen::Options o = Flat(2.0, 70);
  o.levels = 2;
  o.tileSize = 64;
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(3), 1);
  const double xs[2] = {1, 70 * 64 - 1}, ys[2] = {10, 10};
  std::vector<S32> z(140, -7);
  ASSERT_EQ(GetZProfile(xs, ys, 2, 140, 1, z.data(), nullptr, nullptr), 1);
  EXPECT_EQ(z, std::vector<S32>(140, 16));
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 1);
  EXPECT_NE(gDatasetMgr.tileObjects[3], nullptr);
}

TEST_F(DamHeights, ContourRequestsLoadAndReleaseTheirTiles) {
  ASSERT_TRUE(Open(Flat(1.0, 3)));
  ASSERT_EQ(LoadTile(2), 1);
  const double rect[4] = {100, 100, 5000, 200};
  const int32_t grid[3] = {0, 16, 8};
  const struct {
    int32_t width, height;
    uint8_t kind;
    int result;
  } cases[] = {{16, 8, 4, 1}, {16, 8, 3, 0}, {15, 8, 4, 0}, {16, 9, 4, 0}};
  int32_t cells[16 * 8];
  for (const auto &c : cases) {
    const DamContourRaster raster = {0, c.width, c.height, cells, c.kind};
    EXPECT_EQ(GetContourLines(rect, grid, 0, 0, 0, nullptr, 0, &raster), c.result) << int(c.kind);
  }
  EXPECT_EQ(GetContourLines(rect, grid, 0, 0, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 1);  // those it loaded are released, tile 2 stays
  EXPECT_NE(gDatasetMgr.tileObjects[2], nullptr);
  const int32_t huge[3] = {0, 100000, 100000};
  EXPECT_EQ(GetContourLines(rect, huge, 0, 0, 0, nullptr, 0, nullptr), 0);
}

}  // namespace
}  // namespace damtest
