// Screen-error refinement of the triangle trees: a frustum test and a
// distance test on a sphere around each node's split vertex decide whether
// to split; triangles come out depth-first, either independent or indexed
// with the previous triangle's corners reused. Integer arithmetic only.
#include <cstdlib>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "CDamTree.h"

// FillCache steps back from the write cursor by this count to find the array's start, so it has to
// be zero when a cursor sits at the beginning of its array. DamNode_sIdxCount follows the same
// rule.
uint32_t DamNode_sVertexCount = 0;
uint32_t DamNode_sIdxCount = 0;
// Grid x and y, in eighths, of the vertices behind the last three indices, newest first.
// DamNode_sVertexCacheDim says how many rows are filled.
int32_t DamNode_sVertexCache[3][2] = {};
int32_t DamNode_sVertexCacheDim = 0;
int32_t *DamNode_sIdxCacheEnd = nullptr;
DamNode *DamNode_sDamNodes = nullptr;

namespace {

struct Corner {
  DamPoint at;
  int32_t z, water;
  uint16_t normal;
};

// Settings shared by a whole descent. The double pointers are the caller's own write cursors,
// which writeVertex and writeTriangle advance in place.
struct Walk {
  const int32_t *camPos;
  int32_t screenError, errorScale;
  int32_t **vertices;
  uint16_t **normals;
  int32_t **water;
  int32_t **indices;  // null: independent triangles
  uint32_t indexCapacity;
};

Corner apexOf(const DamNode *n) { return {n->apex, n->apexZ, n->apexWater, n->apexNormal}; }
Corner leftOf(const DamNode *n) { return {n->left, n->leftZ, n->leftWater, n->leftNormal}; }
Corner rightOf(const DamNode *n) { return {n->right, n->rightZ, n->rightWater, n->rightNormal}; }
Corner midOf(const DamNode *n) { return {n->mid, n->midZ, n->midWater, n->midNormal}; }

// Grid eighths wrap as the unit's 32-bit arithmetic does for a corrupt tile.
int32_t eighths(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) * 8u); }

void writeVertex(const Walk &w, const Corner &c) {
  int32_t *&v = *w.vertices;
  v[0] = eighths(c.at.x);
  v[1] = eighths(c.at.y);
  v[2] = c.z;
  v += 3;
  if (w.normals != nullptr && *w.normals != nullptr) *(*w.normals)++ = c.normal;
  if (w.water != nullptr && *w.water != nullptr) *(*w.water)++ = c.water;
  ++DamNode_sVertexCount;
}

// One triangle; the new vertices written.
int writeTriangle(const Walk &w, const Corner (&c)[3]) {
  if (w.indices == nullptr) {
    for (const Corner &k : c) writeVertex(w, k);
    return 3;
  }
  // The refill has to come before the first index is written, since DamNode_sIdxCacheEnd stays at
  // the old end while *w.indices moves on. The cache thus holds the previous triangle's corners
  // and none of this one's.
  DamNode_FillCache(w.vertices, w.indices);
  int added = 0;
  for (const Corner &k : c) {
    int32_t index = static_cast<int32_t>(DamNode_sVertexCount);
    bool cached = false;
    for (int e = 0; e < DamNode_sVertexCacheDim && !cached; ++e) {
      // Position alone decides a match, so a reused corner keeps the height, normal and water
      // value it was first written with.
      if (DamNode_sVertexCache[e][0] == eighths(k.at.x) && DamNode_sVertexCache[e][1] == eighths(k.at.y)) {
        index = DamNode_sIdxCacheEnd[-(e + 1)];
        cached = true;
      }
    }
    if (!cached) {
      writeVertex(w, k);
      // A triangle sharing two corners with the one before returns 1, while the index count still
      // rises by 3.
      ++added;
    }
    *(*w.indices)++ = index;
    ++DamNode_sIdxCount;
  }
  return added;
}

// The test is strict: 4 free places pass, 3 do not. The index difference is unsigned, so
// DamNode_sIdxCount must not exceed indexCapacity on entry.
bool roomFor(const Walk &w, uint32_t capacity) {
  if (capacity <= 3) return false;
  return w.indices == nullptr || w.indexCapacity - DamNode_sIdxCount > 3;
}

// Side 0 is the left half on even levels and the right half on odd ones. With mid between left and
// right, all four corner orders turn the same way as (apex, left, right).
int emitSub(const Walk &w, const DamNode *n, int side) {
  const bool even = (n->level & 1) == 0;
  const Corner m = midOf(n), a = apexOf(n);
  if (even) {
    const Corner c0[3] = {leftOf(n), m, a}, c1[3] = {m, rightOf(n), a};
    return writeTriangle(w, side == 0 ? c0 : c1);
  }
  const Corner c0[3] = {rightOf(n), a, m}, c1[3] = {m, a, leftOf(n)};
  return writeTriangle(w, side == 0 ? c0 : c1);
}

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Whether the node splits for this camera.
bool splits(const Walk &w, const DamNode *n) {
  // A zero screenError splits without looking at the camera, a negative one applies the frustum
  // test alone, and a positive one adds the distance test, where its size plays no part.
  if (w.screenError == 0) return true;
  const DamCamera &cam = gDamCamera;
  const int64_t mx = static_cast<int64_t>(n->mid.x) * n->spacing, my = static_cast<int64_t>(n->mid.y) * n->spacing;
  const int64_t d[3] = {mx - cam.tilePos[0], my - cam.tilePos[1],
                        ((static_cast<int64_t>(n->midZ) * cam.vertExag) >> 3) - cam.tilePos[2]};
  for (const int32_t *p : cam.planes) {
    // A node beyond a plane by more than its radius is not dropped: refine still writes it as one
    // unsplit triangle.
    if (((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) >> 4) > n->radius) return false;
  }
  if (w.screenError < 0) return true;
  const int64_t dx = abs64(mx - w.camPos[0]), dy = abs64(my - w.camPos[1]);
  const int64_t dz = abs64(static_cast<int64_t>(n->midZ) - w.camPos[2]);
  // With radius 100, error 16 and errorScale 40, e is 100 + 80 = 180. Distances of 120, 120 and 60
  // have squares adding up to 32400, exactly 180 squared, and the strict comparison below leaves
  // the node unsplit.
  const int64_t e = abs64(n->radius + ((static_cast<int64_t>(n->error) * w.errorScale) >> 3));
  if (dx >= e || dy >= e || dz >= e) return false;
  // Each difference is below e here, so the squares fit 128 bits easily.
  const __int128 e2 = static_cast<__int128>(e) * e;
  return e2 > static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy + static_cast<__int128>(dz) * dz;
}

int refine(const Walk &w, DamNode *n, uint32_t capacity) {
  // Nothing below can be written once the arrays are full: the walk stops
  // there, as a tile's records (children sharing one record, references
  // back up the tree) can make the tree below a node 2^22 paths deep.
  if (!roomFor(w, capacity)) return 0;
  if (!splits(w, n)) {
    const Corner c[3] = {apexOf(n), leftOf(n), rightOf(n)};
    return writeTriangle(w, c);
  }
  DamTree *t = n->tree;
  // Either child is walked at k + 1, so the node array works as a stack along the current path,
  // and n must be an element of t->nodes.
  const int k = static_cast<int>(n - t->nodes);
  int total = 0;
  for (int side = 0; side < 2; ++side) {
    int got = 0;
    if (DamTree_ReadChild(t, k, side, 0) == 1) {
      got = refine(w, &t->nodes[k + 1], capacity);
      // Puts top back to this node before the other side is read, as deeper calls may have set it
      // to their own positions.
      t->top = k;
    } else if (roomFor(w, capacity)) {
      got = emitSub(w, n, side);
    }
    capacity -= static_cast<uint32_t>(got);
    total += got;
  }
  return total;
}

int refineTree(DamTree *t, const Walk &w, uint32_t capacity) {
  if (capacity == 0) return 0;
  t->top = 1;
  DamNode_sDamNodes = t->nodes;
  if (!DamTree_InitRoot(t)) return 0;
  return refine(w, &t->nodes[1], capacity);
}

}  // namespace

void DamNode_FillCache(int32_t *const *vertices, int32_t *const *indices) {
  const int32_t *vertexStart = *vertices - 3 * static_cast<size_t>(DamNode_sVertexCount);
  const int32_t *indexStart = *indices - DamNode_sIdxCount;
  DamNode_sIdxCacheEnd = *indices;
  DamNode_sVertexCacheDim = 0;
  for (uint32_t k = 0; k < 3 && k < DamNode_sIdxCount; ++k) {
    // With 6 indices written, k = 0 reads element 5, the newest. Row k therefore belongs to
    // DamNode_sIdxCacheEnd[-(k + 1)], the pairing writeTriangle looks up.
    const int32_t *v = vertexStart + 3 * static_cast<size_t>(indexStart[DamNode_sIdxCount - 1 - k]);
    DamNode_sVertexCache[k][0] = v[0];
    DamNode_sVertexCache[k][1] = v[1];
    DamNode_sVertexCacheDim = static_cast<int32_t>(k + 1);
  }
}

void DamNode_GetSubVertices(const DamNode *n, int side, int32_t **vertices, uint16_t **normals, int32_t **water) {
  // emitSub checks no capacity, so the caller must provide room for three vertices.
  emitSub(Walk{nullptr, 0, 0, vertices, normals, water, nullptr, 0}, n, side);
}

int DamNode_GetSubVerticesIdx(const DamNode *n, int side, int32_t **vertices, uint16_t **normals, int32_t **water,
                              int32_t **indices) {
  return emitSub(Walk{nullptr, 0, 0, vertices, normals, water, indices, 0}, n, side);
}

int DamNode_RefineBlockNodeScreen(DamNode *n, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                                  int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity) {
  return refine(Walk{camPos, screenError, errorScale, vertices, normals, water, nullptr, 0}, n, capacity);
}

int DamNode_RefineBlockNodeScreenIdx(DamNode *n, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                                     int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity,
                                     int32_t **indices, uint32_t indexCapacity) {
  return refine(Walk{camPos, screenError, errorScale, vertices, normals, water, indices, indexCapacity}, n,
                capacity);
}

int DamTree_RefineTreeScreen(DamTree *t, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                             int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity) {
  return refineTree(t, Walk{camPos, screenError, errorScale, vertices, normals, water, nullptr, 0}, capacity);
}

int DamTree_RefineTreeScreenIdx(DamTree *t, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                                int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity,
                                int32_t **indices, uint32_t indexCapacity) {
  return refineTree(t, Walk{camPos, screenError, errorScale, vertices, normals, water, indices, indexCapacity},
                    capacity);
}

int DamTree_GetTreeMesh(DamTree *t, const int32_t *, int32_t, int32_t, int count) {
  if (count == 0) return 0;
  if (DamTree_InitRoot(t)) (void)DamNode_RefineNode();
  return 0;
}

int DamNode_RefineNode() { return 0; }
