// A tile's view-dependent mesh: both trees refined for the camera into the
// caller's arrays, then converted in place for the renderer (dataset-frame
// positions with exaggerated heights, texture coordinates across the tile,
// water depths and normals).
#include <algorithm>
#include <cstring>
#include <limits>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "runtime/h_memory.h"

// Refines a tile's two trees for the current gDamCamera and rewrites the output in place. meshFix
// and meshFloat make the camera position relative to the tile, refineBoth runs the trees one after
// the other into shared arrays, and a loop over the vertices then turns grid eighths and raw
// heights into renderer units. The strip entry points take the same path with an index array.
// Camera, DamNode counters and the normal-index buffer are globals, so one refinement has to end
// before another begins.
uint16_t *DamTile_sNormIdxBuffer = nullptr;
uint32_t DamTile_sNormIdxBufferSize = 0;

namespace {

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The grid scaled by the camera's scene scale (256 is 1: no change).
struct Grid {
  int64_t u, x0, y0;
};

Grid gridOf(const DamTile *t) {
  const int64_t s = gDamCamera.sceneScale;
  if (s == 256 || t->spacing == 0) return {t->spacing, t->x0, t->y0};
  // The origin is scaled as a count of whole grid steps, not directly, so tiles of equal spacing
  // still meet after the step is rounded down: spacing 25 at scale 128 gives u = 12, and an origin
  // of 2500 becomes 100 x 12 = 1200.
  const int64_t u = (static_cast<int64_t>(t->spacing) * s) >> 8;
  return {u, (t->x0 / t->spacing) * u, (t->y0 / t->spacing) * u};
}

// Refinement output (x, y in grid eighths, raw height) to dataset damFixed.
void toDataset(const Grid &g, const int32_t in[3], int32_t out[3]) {
  // The shift removes the eighths: with u = 80, grid value 12 is one and a half cells and adds
  // 120.
  out[0] = clamp32(g.x0 + ((g.u * in[0]) >> 3));
  out[1] = clamp32(g.y0 + ((g.u * in[1]) >> 3));
  // An exaggeration of 8 leaves the height number as it is; 16 doubles it.
  out[2] = clamp32((static_cast<int64_t>(in[2]) * gDamCamera.vertExag) >> 3);
}

// 16.16 across the tile, the far edge held at 0xFFFF.
int32_t texel(const DamTile *t, int32_t v) {
  // With 2^(maxLevel / 2) cells a side, the far edge lands on 0x10000: for maxLevel 16, 2048 << 5
  // = 65,536, held at 65,535.
  const int shift = 13 - (t->maxLevel >> 1);
  const int64_t s = shift >= 0 ? static_cast<int64_t>(v) << shift : static_cast<int64_t>(v) >> -shift;
  return clamp32(s > 0xFFFF ? s - 1 : s);
}

struct Arrays {
  int32_t *vertices;  // int32 on output of the refinement, whatever the final form
  uint16_t *normals;
  int32_t *water;
  int32_t *indices;
  uint32_t indexCapacity;
};

// Sets the tile-relative camera and refines both trees.
int refineBoth(DamTile *t, const int32_t camPos[3], Arrays a, uint32_t capacity) {
  std::memcpy(gDamCamera.tilePos, camPos, sizeof gDamCamera.tilePos);
  t->lastUsedStage = -1;
  const int32_t scale = DamTile_ErrorScale();
  // The cursors go in by address so that the second tree continues behind the first one's output;
  // the conversion loops count on n vertices without a gap. A null cursor address stands for an
  // array the caller did not ask for.
  int32_t *v = a.vertices, *w = a.water, *ix = a.indices;
  uint16_t *nrm = a.normals;
  int32_t **wc = a.water != nullptr ? &w : nullptr;
  uint16_t **nc = a.normals != nullptr ? &nrm : nullptr;
  int n = 0;
  for (DamTree *tree : {t->tree0, t->tree1}) {
    // Vertex room shrinks by what the first tree wrote, while the index capacity is passed whole
    // to both.
    const uint32_t left = capacity - static_cast<uint32_t>(n);
    n += a.indices != nullptr ? DamTree_RefineTreeScreenIdx(tree, camPos, gDamCamera.screenError, scale, &v, nc,
                                                            wc, left, &ix, a.indexCapacity)
                              : DamTree_RefineTreeScreen(tree, camPos, gDamCamera.screenError, scale, &v, nc, wc,
                                                         left);
  }
  return n;
}

int meshFix(DamTile *t, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity, int32_t *indices,
            uint32_t indexCapacity, int32_t *indexCount) {
  const int32_t cam[3] = {clamp32(static_cast<int64_t>(gDamCamera.pos[0]) - t->x0),
                          clamp32(static_cast<int64_t>(gDamCamera.pos[1]) - t->y0), gDamCamera.pos[2]};
  // Cleared once for the whole tile, not per tree, because the index count is read after both
  // trees have run.
  if (indices != nullptr) DamNode_sVertexCount = DamNode_sIdxCount = 0;
  const int n = refineBoth(t, cam, Arrays{vertices, nullptr, water, indices, indexCapacity}, capacity);
  if (indexCount != nullptr) *indexCount = static_cast<int32_t>(DamNode_sIdxCount);
  const Grid g = gridOf(t);
  for (int i = 0; i < n; ++i) {
    int32_t *v = vertices + 3 * i;
    // Depth is level minus ground, both still raw: level 120 over ground 100 gives 20, and a level
    // at or below the ground gives 0. Depth and texture must be worked out before the end of the
    // loop body replaces v with dataset coordinates.
    if (water != nullptr) water[i] = water[i] > v[2] ? water[i] - v[2] : 0;
    if (texture != nullptr) {
      texture[2 * i] = texel(t, v[0]);
      // The form without indices flips the second coordinate, running from 0x10000 at row 0 down
      // to 1 at the far edge.
      texture[2 * i + 1] = indices != nullptr ? texel(t, v[1]) : clamp32(0x10000 - static_cast<int64_t>(texel(t, v[1])));
    }
    int32_t out[3];
    toDataset(g, v, out);
    std::memcpy(v, out, sizeof out);
  }
  return n;
}

float fixedToFloat(int32_t v) { return v == 0 ? 0.0f : static_cast<float>(v) / 8.0f; }

int meshFloat(DamTile *t, float *vertices, float *normals, float *water, float *texture, uint32_t capacity,
              int32_t *indices, uint32_t indexCapacity, int32_t *indexCount) {
  const int64_t s = gDamCamera.sceneScale;
  // Here the offset from the tile's origin is also scaled by the scene scale, so 1000 at scale 128
  // becomes 500.
  const int32_t cam[3] = {clamp32((s * (static_cast<int64_t>(gDamCamera.pos[0]) - t->x0)) >> 8),
                          clamp32((s * (static_cast<int64_t>(gDamCamera.pos[1]) - t->y0)) >> 8),
                          gDamCamera.pos[2]};
  if (indices != nullptr) DamNode_sVertexCount = DamNode_sIdxCount = 0;
  // Without room for the normal indices the normals come out pointing up.
  const bool normalIndices = normals != nullptr && DamTile_ResizeNormIdxBuffer(capacity) &&
                             DamTile_sNormIdxBufferSize >= capacity;
  // The refinement writes int32 into the caller's float arrays; each entry
  // is converted in place below.
  static_assert(sizeof(float) == sizeof(int32_t));
  auto *ints = reinterpret_cast<int32_t *>(vertices);
  auto *waterInts = reinterpret_cast<int32_t *>(water);
  const int n = refineBoth(
      t, cam, Arrays{ints, normalIndices ? DamTile_sNormIdxBuffer : nullptr, waterInts, indices, indexCapacity},
      capacity);
  if (indexCount != nullptr) *indexCount = static_cast<int32_t>(DamNode_sIdxCount);
  const Grid g = gridOf(t);
  // Positions are in eighths of a cell, so 257 points give 0.125 / 256 a step and the far edge,
  // 2048, gives 1.0.
  const float texStep = t->gridSize > 1 ? 0.125f / static_cast<float>(t->gridSize - 1) : 0.0f;
  for (int i = 0; i < n; ++i) {
    int32_t v[3];
    // The array holds int32 bits at this point; memcpy fetches them without a float conversion.
    std::memcpy(v, vertices + 3 * i, sizeof v);
    if (water != nullptr) {
      int32_t level;
      std::memcpy(&level, water + i, sizeof level);
      const float depth = level > v[2] ? static_cast<float>(static_cast<int64_t>(level) - v[2]) / 8.0f : 0.0f;
      std::memcpy(water + i, &depth, sizeof depth);
    }
    if (texture != nullptr) {
      texture[2 * i] = static_cast<float>(v[0]) * texStep;
      texture[2 * i + 1] = static_cast<float>(v[1]) * texStep;
    }
    int32_t out[3];
    toDataset(g, v, out);
    const float f[3] = {fixedToFloat(out[0]), fixedToFloat(out[1]), fixedToFloat(out[2])};
    std::memcpy(vertices + 3 * i, f, sizeof f);
    if (normals != nullptr) {
      static const float kUp[3] = {0.0f, 0.0f, 1.0f};
      // A 16-bit index cannot leave the 65,536 entries of the table, which must have been filled
      // by then.
      std::memcpy(normals + 3 * i, normalIndices ? DamTile_sNormTable[DamTile_sNormIdxBuffer[i]] : kUp,
                  3 * sizeof(float));
    }
  }
  return n;
}

}  // namespace

// The old buffer is freed before the new one is allocated, so its contents are lost and earlier
// pointers to it become invalid. If allocating fails, pointer and size are both cleared and the
// result is 0.
int DamTile_ResizeNormIdxBuffer(uint32_t count) {
  if (count > DamTile_sNormIdxBufferSize) {
    if (DamTile_sNormIdxBuffer != nullptr) H_MEMORY_vFree(DamTile_sNormIdxBuffer);
    DamTile_sNormIdxBuffer = nullptr;
    DamTile_sNormIdxBufferSize = 0;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(uint16_t);
    if (bytes <= H_MEMORY_LARGEST) {
      DamTile_sNormIdxBuffer = static_cast<uint16_t *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes)));
      if (DamTile_sNormIdxBuffer != nullptr) DamTile_sNormIdxBufferSize = count;
    }
  }
  return DamTile_sNormIdxBuffer != nullptr ? 1 : 0;
}

void DamTile_ReleaseNormIdxBuffer() {
  if (DamTile_sNormIdxBuffer != nullptr) H_MEMORY_vFree(DamTile_sNormIdxBuffer);
  DamTile_sNormIdxBuffer = nullptr;
  DamTile_sNormIdxBufferSize = 0;
}

int32_t DamTile_ErrorScale() {
  const int64_t ed = static_cast<int64_t>(gDamCamera.vertExag) * gDamCamera.projDist;
  return clamp32(gDamCamera.screenError != 0 ? ed / gDamCamera.screenError : ed);
}

int DamTile_RefineTileMesh_Fix(DamTile *t, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity) {
  return meshFix(t, vertices, water, texture, capacity, nullptr, 0, nullptr);
}

int DamTile_RefineTileStrip_Fix(DamTile *t, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity,
                                int32_t *indices, uint32_t indexCapacity, int32_t *indexCount) {
  // meshFix takes null indices to mean the form without a strip, so they must be caught here;
  // indexCount stays untouched.
  if (indices == nullptr) return 0;
  return meshFix(t, vertices, water, texture, capacity, indices, indexCapacity, indexCount);
}

int DamTile_RefineTileMesh(DamTile *t, float *vertices, float *normals, float *water, float *texture,
                           uint32_t capacity) {
  return meshFloat(t, vertices, normals, water, texture, capacity, nullptr, 0, nullptr);
}

int DamTile_RefineTileStrip(DamTile *t, float *vertices, float *normals, float *water, float *texture,
                            uint32_t capacity, int32_t *indices, uint32_t indexCapacity, int32_t *indexCount) {
  if (indices == nullptr) return 0;
  return meshFloat(t, vertices, normals, water, texture, capacity, indices, indexCapacity, indexCount);
}

void DamTile_ReleaseTreeData(DamTile *t) {
  DamTree_ReleaseDamTree(t->tree0);
  DamTree_ReleaseDamTree(t->tree1);
}

int DamTile_GetTileMesh_Fix(DamTile *t, const int32_t rect[4], int32_t a, int32_t b, int count) {
  // Clipping comes first, so the offsets below are not negative and the divisions round down to
  // whole grid steps: with the tile at 1000 and spacing 80, an edge at 1200 becomes 2. A rectangle
  // that only touches the tile reaches neither tree.
  const int32_t x0 = std::max(rect[0], t->x0), x1 = std::min(rect[2], t->x1);
  const int32_t y0 = std::max(rect[1], t->y0), y1 = std::min(rect[3], t->y1);
  if (x0 >= x1 || y0 >= y1 || t->spacing == 0) return 0;
  const int32_t grid[4] = {(x0 - t->x0) / t->spacing, (y0 - t->y0) / t->spacing, (x1 - t->x0) / t->spacing,
                           (y1 - t->y0) / t->spacing};
  DamTree_GetTreeMesh(t->tree0, grid, a, b, count);
  DamTree_GetTreeMesh(t->tree1, grid, a, b, count);
  return 0;
}
