// Screen-error refinement of the triangle trees and the tile mesh forms the
// 3-D view draws: the split decision on hand-made nodes, whole tiles of our
// writer refined completely, capacities, the indexed form's vertex reuse and
// the conversions to dataset positions and texture coordinates.
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "CDamCamera.h"
#include "damlib_fixture.h"

namespace damtest {
namespace {

// A level-2 node in slot 1 of a tree with no records below it: a split
// emits its two halves (6 vertices), no split its own triangle (3).
struct Leaf {
  DamTree tree;
  Leaf() {
    DamTree_DamTree(&tree, nullptr, 0);
    DamNode &n = tree.nodes[1];
    DamNode_DamNode(&n);
    n.tree = &tree;
    n.level = 2;
    n.apex = {0, 0}, n.left = {4, 0}, n.right = {0, 4}, n.mid = {2, 2};
    n.apexZ = 1, n.leftZ = 2, n.rightZ = 3, n.midZ = 0;
    n.spacing = 8, n.radius = 800, n.error = 16;
  }
  int Refine(const int32_t cam[3], int32_t screenError, uint32_t capacity, int32_t *out) {
    int32_t *v = out;
    return DamNode_RefineBlockNodeScreen(&tree.nodes[1], cam, screenError, 4000, &v, nullptr, nullptr, capacity);
  }
};

class DamRefine : public DamTest {
 protected:
  void SetUp() override {
    DamTest::SetUp();
    DamCamera_DamCamera(&gDamCamera);
    std::memset(gDamCamera.planes, 0, sizeof gDamCamera.planes);
  }
  void TearDown() override {
    DamCamera_DamCamera(&gDamCamera);
    DamTest::TearDown();
  }
  // A one-tile dataset of 32 steps per side, loaded: tile 0.
  DamTile *LoadFlat32(double metres = 5.0, bool water = false) {
    terraingen::Options o;
    o.tilesX = o.tilesY = 1;
    o.levels = 10;
    o.water = water;
    o.height = [metres](double x, double) { return metres + (x > 1000 ? 30.0 : 0.0); };
    if (!Open(o, "r32") || DatasetMgr_LoadTile(&gDatasetMgr, 0) != 1) return nullptr;
    return gDatasetMgr.tileObjects[0];
  }
};

TEST_F(DamRefine, TheSplitDecisionOnTheSphereAroundTheSplitVertex) {
  // radius 800, error 16, error scale 4000: e = 800 + 16 x 4000 / 8 = 8800;
  // the split vertex lies at (16, 16) damFixed.
  const struct {
    int32_t dx, dy, dz, screenError;
    int vertices;
  } cases[] = {
      {6000, 6000, 0, 16, 6},   // 6000^2 + 6000^2 < 8800^2: refined
      {7000, 7000, 0, 16, 3},   // 7000^2 + 7000^2 > 8800^2: not
      {8800, 0, 0, 16, 3},      // exactly e away: the comparison is strict
      {8799, 0, 0, 16, 6},      //
      {0, 0, -8800, 16, 3},     // height difference alone
      {9000000, 0, 0, 0, 6},    // screen error 0 refines without any test
      {9000000, 0, 0, -1, 6},   // a negative screen error refines inside the frustum
  };
  for (const auto &c : cases) {
    Leaf leaf;
    const int32_t cam[3] = {16 + c.dx, 16 + c.dy, c.dz};
    int32_t out[18];
    EXPECT_EQ(leaf.Refine(cam, c.screenError, 100, out), c.vertices) << c.dx << " " << c.dy << " " << c.dz;
  }
}

TEST_F(DamRefine, ANodeOutsideAPlaneIsOneTriangleEvenWithTheCameraOnIt) {
  for (int plane = 0; plane < 4; ++plane) {
    std::memset(gDamCamera.planes, 0, sizeof gDamCamera.planes);
    gDamCamera.planes[plane][0] = 16;  // 16 x (16 - (-100000)) / 16 far beyond the radius
    gDamCamera.tilePos[0] = -100000;
    Leaf leaf;
    const int32_t cam[3] = {16, 16, 0};
    int32_t out[18];
    EXPECT_EQ(leaf.Refine(cam, 16, 100, out), 3) << plane;
    EXPECT_EQ(leaf.Refine(cam, -1, 100, out), 3) << plane;
    EXPECT_EQ(leaf.Refine(cam, 0, 100, out), 6) << plane;  // no frustum test at all
  }
}

TEST_F(DamRefine, CapacityAndTheOrderOfSubTriangles) {
  const int32_t cam[3] = {16, 16, 0};
  const struct {
    uint32_t capacity;
    int vertices;
  } caps[] = {{0, 0}, {3, 0}, {4, 3}, {6, 3}, {7, 6}};
  for (const auto &c : caps) {
    Leaf leaf;
    int32_t out[18] = {};
    EXPECT_EQ(leaf.Refine(cam, 0, c.capacity, out), c.vertices) << c.capacity;
  }
  // Even level: left, mid, apex then mid, right, apex; odd level: right,
  // apex, mid then mid, apex, left. x and y in grid eighths.
  const struct {
    int level;
    int32_t xy[6][2];
  } orders[] = {
      {2, {{32, 0}, {16, 16}, {0, 0}, {16, 16}, {0, 32}, {0, 0}}},
      {3, {{0, 32}, {0, 0}, {16, 16}, {16, 16}, {0, 0}, {32, 0}}},
  };
  for (const auto &o : orders) {
    Leaf leaf;
    leaf.tree.nodes[1].level = static_cast<uint16_t>(o.level);
    int32_t out[18];
    ASSERT_EQ(leaf.Refine(cam, 0, 100, out), 6);
    for (int v = 0; v < 6; ++v) {
      EXPECT_EQ(out[3 * v], o.xy[v][0]) << o.level << " " << v;
      EXPECT_EQ(out[3 * v + 1], o.xy[v][1]) << o.level << " " << v;
    }
  }
}

TEST_F(DamRefine, ARecordSharedByBothChildrenStopsAtTheCapacity) {
  // A chain of records whose two children both start at the next record
  // (inline pair of size 0): 22 records of 5 bytes make a tree 2^21 paths
  // wide. Refined completely (screen error 0) into room for 30 vertices,
  // nine triangles come out (the indexed form: 19 triangles in its 60
  // indices, 21 vertices new); the walk stops there, so a thousand walks
  // are quick where each once went down every path.
  std::vector<uint8_t> records;
  for (int k = 0; k < 22; ++k) records.insert(records.end(), {0x33, 0x00, 0x00, 0x00, 0x00});
  records.push_back(0x30);  // a leaf
  records.insert(records.end(), {0x00, 0x00});
  for (bool indexed : {false, true}) {
    Leaf leaf;
    DamNode &n = leaf.tree.nodes[1];
    n.firstRecord = n.secondRecord = records.data();
    n.recordEnd = records.data() + records.size();
    n.left = {1 << 22, 0}, n.right = {0, 1 << 22}, n.mid = {1 << 21, 1 << 21};  // room to halve 21 times
    const int32_t cam[3] = {0, 0, 0};
    std::vector<int32_t> out(3 * 30), idx(60);
    for (int walk = 0; walk < 1000; ++walk) {
      int32_t *v = out.data(), *ix = idx.data();
      DamNode_sVertexCount = DamNode_sIdxCount = 0;
      const int got = indexed ? DamNode_RefineBlockNodeScreenIdx(&n, cam, 0, 4000, &v, nullptr, nullptr, 30, &ix, 60)
                              : DamNode_RefineBlockNodeScreen(&n, cam, 0, 4000, &v, nullptr, nullptr, 30);
      ASSERT_EQ(got, indexed ? 21 : 27);
      ASSERT_EQ(DamNode_sIdxCount, indexed ? 57u : 0u);
    }
  }
}

TEST_F(DamRefine, IndexedTrianglesReuseOnlyThePreviousTrianglesCorners) {
  Leaf leaf;
  const DamNode &n = leaf.tree.nodes[1];
  int32_t verts[30] = {}, idx[12] = {};
  int32_t *v = verts, *ix = idx;
  DamNode_sVertexCount = DamNode_sIdxCount = 0;
  EXPECT_EQ(DamNode_GetSubVerticesIdx(&n, 0, &v, nullptr, nullptr, &ix), 3);  // left, mid, apex
  // mid and apex shared: one new vertex (right), three indices.
  EXPECT_EQ(DamNode_GetSubVerticesIdx(&n, 1, &v, nullptr, nullptr, &ix), 1);
  EXPECT_EQ(DamNode_sIdxCount, 6u);
  EXPECT_EQ(DamNode_sVertexCount, 4u);
  const int32_t want[6] = {0, 1, 2, 1, 3, 2};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(idx[k], want[k]) << k;
  // The left corner belongs to the first triangle only: written again.
  EXPECT_EQ(DamNode_GetSubVerticesIdx(&n, 0, &v, nullptr, nullptr, &ix), 1);
  EXPECT_EQ(idx[6], 4);
  EXPECT_EQ(idx[7], 1);
  EXPECT_EQ(idx[8], 2);
  EXPECT_EQ(verts[12], 32);  // vertex 4: left again
}

TEST_F(DamRefine, ScreenErrorZeroRefinesAThirtyTwoStepTileCompletely) {
  DamTile *t = LoadFlat32();
  ASSERT_NE(t, nullptr);
  gDamCamera.screenError = 0;
  std::vector<int32_t> v(3 * 12384), tex(2 * 12384);
  const int n = DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, tex.data(), 12384);
  ASSERT_EQ(n, 6144);  // 32 x 32 cells, two triangles each
  int32_t sMax = 0, sMin = 0x7FFFFFFF, tMax = 0, tMin = 0x7FFFFFFF;
  std::set<std::tuple<int32_t, int32_t>> cells;
  for (int i = 0; i < n; ++i) {
    sMax = std::max(sMax, tex[2 * i]), sMin = std::min(sMin, tex[2 * i]);
    tMax = std::max(tMax, tex[2 * i + 1]), tMin = std::min(tMin, tex[2 * i + 1]);
    EXPECT_GE(v[3 * i], t->x0);
    EXPECT_LE(v[3 * i], t->x1);
    EXPECT_EQ(v[3 * i + 2], (v[3 * i] > 1000 * 8 ? 35 * 8 : 5 * 8) * gDamCamera.vertExag / 8) << i;
  }
  EXPECT_EQ(sMin, 0);
  EXPECT_EQ(sMax, 0xFFFF);
  EXPECT_EQ(tMax, 0x10000);
  EXPECT_EQ(tMin, 1);
  EXPECT_EQ(t->lastUsedStage, -1);
  // The camera's tile-relative position was stored.
  EXPECT_EQ(gDamCamera.tilePos[0], gDamCamera.pos[0] - t->x0);

  // The indexed form names the same corners in the same order.
  std::vector<int32_t> sv(3 * 12384), idx(3 * 12384), stex(2 * 12384);
  int32_t count = -1;
  const int fresh = DamTile_RefineTileStrip_Fix(t, sv.data(), nullptr, stex.data(), 12384, idx.data(),
                                                static_cast<uint32_t>(idx.size()), &count);
  ASSERT_EQ(count, 6144);
  EXPECT_LT(fresh, 6144);
  EXPECT_EQ(static_cast<uint32_t>(fresh), DamNode_sVertexCount);
  for (int i = 0; i < count; ++i) {
    ASSERT_LT(idx[i], fresh);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(sv[3 * idx[i] + k], v[3 * i + k]) << i;
    ASSERT_EQ(stex[2 * idx[i]], tex[2 * i]);
    ASSERT_EQ(stex[2 * idx[i] + 1], 0x10000 - tex[2 * i + 1]) << i;  // t not flipped
  }

  // Float forms: the same count, positions in metres, texture 0 to 1.
  std::vector<float> fv(3 * 12384), fn(3 * 12384), fw(12384), ft(2 * 12384);
  ASSERT_EQ(DamTile_RefineTileMesh(t, fv.data(), fn.data(), fw.data(), ft.data(), 12384), n);
  for (int i = 0; i < n; ++i) {
    EXPECT_FLOAT_EQ(fv[3 * i], static_cast<float>(v[3 * i]) / 8.0f);
    EXPECT_FLOAT_EQ(fv[3 * i + 2], static_cast<float>(v[3 * i + 2]) / 8.0f);
    EXPECT_GE(ft[2 * i], 0.0f);
    EXPECT_LE(ft[2 * i], 1.0f);
    EXPECT_FLOAT_EQ(fw[i], 0.0f);
    EXPECT_NEAR(fn[3 * i] * fn[3 * i] + fn[3 * i + 1] * fn[3 * i + 1] + fn[3 * i + 2] * fn[3 * i + 2], 1.0f, 1e-4);
  }
  int32_t fcount = 0;
  EXPECT_EQ(DamTile_RefineTileStrip(t, fv.data(), nullptr, nullptr, nullptr, 12384, idx.data(),
                                    static_cast<uint32_t>(idx.size()), &fcount),
            fresh);
  EXPECT_EQ(fcount, 6144);
}

TEST_F(DamRefine, TileCapacitiesAndACoarseCamera) {
  DamTile *t = LoadFlat32();
  ASSERT_NE(t, nullptr);
  gDamCamera.screenError = 0;
  std::vector<int32_t> v(3 * 64, 0x5A5A5A5A);
  const struct {
    uint32_t capacity;
    int vertices;
  } cases[] = {{0, 0}, {3, 0}, {4, 3}, {10, 9}};
  for (const auto &c : cases) {
    std::fill(v.begin(), v.end(), 0x5A5A5A5A);
    EXPECT_EQ(DamTile_RefineTileMesh_Fix(t, v.data(), nullptr, nullptr, c.capacity), c.vertices) << c.capacity;
    EXPECT_EQ(v[3 * c.vertices], 0x5A5A5A5A) << "nothing beyond what is counted";
  }
  // A camera far above with a large tolerated error: far fewer triangles.
  gDamCamera.screenError = 8 * 16;
  gDamCamera.pos[2] = 8 * 100000;
  std::vector<int32_t> big(3 * 12384);
  const int coarse = DamTile_RefineTileMesh_Fix(t, big.data(), nullptr, nullptr, 12384);
  EXPECT_GT(coarse, 0);
  EXPECT_LT(coarse, 6144);
  EXPECT_EQ(coarse % 3, 0);
}

TEST_F(DamRefine, WaterLevelsBelowTheTerrainGiveDepthZero) {
  DamTile *t = LoadFlat32(-20.0, true);
  ASSERT_NE(t, nullptr);
  gDamCamera.screenError = 0;
  std::vector<int32_t> v(3 * 12384), w(12384, -1);
  const int n = DamTile_RefineTileMesh_Fix(t, v.data(), w.data(), nullptr, 12384);
  ASSERT_EQ(n, 6144);
  int under = 0;
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(w[i], 0) << i;
    if (v[3 * i + 2] < 0) under += w[i] > 0;
    else EXPECT_EQ(w[i], 0) << i;  // dry land (35 m): the water level lies below
  }
  EXPECT_GT(under, 0);
}

TEST_F(DamRefine, ErrorScaleAndTheRectangleQuery) {
  const struct {
    int32_t exag, dist, error, scale;
  } cases[] = {{8, 8000, 16, 4000}, {8, 8000, 0, 64000}, {8, 8000, -3, -21333}, {64, 4800, 24, 12800}};
  for (const auto &c : cases) {
    gDamCamera.vertExag = c.exag, gDamCamera.projDist = c.dist, gDamCamera.screenError = c.error;
    EXPECT_EQ(DamTile_ErrorScale(), c.scale);
  }
  DamTile *t = LoadFlat32();
  ASSERT_NE(t, nullptr);
  const int32_t inside[4] = {t->x0, t->y0, t->x1, t->y1}, outside[4] = {t->x1 + 8, t->y0, t->x1 + 80, t->y1};
  EXPECT_EQ(DamTile_GetTileMesh_Fix(t, inside, 0, 0, 10), 0);
  EXPECT_EQ(DamTile_GetTileMesh_Fix(t, outside, 0, 0, 10), 0);
  EXPECT_EQ(DamNode_RefineNode(), 0);
}

}  // namespace
}  // namespace damtest
