// The two triangle trees of a tile, their node stack and the node records
// read in place from the cached blocks.
#pragma once

#include <cstdint>

struct DamTile;
struct DamTree;

constexpr int kDamNodeSlots = 25;
constexpr int kDamMaxLevel = 23;
constexpr int kDamMaxStages = 16;

typedef struct DamPoint {
  int32_t x, y;
} DamPoint;

typedef struct DamNode {
  int32_t id;
  DamNode *parent;
  DamTree *tree;
  int32_t spacing;
  int32_t midZ;
  int32_t error;
  DamPoint apex, left, right;
  int32_t apexZ, leftZ, rightZ;
  int32_t midWater;
  int32_t apexWater, leftWater, rightWater;
  uint16_t apexNormal, leftNormal, rightNormal;
  uint16_t midNormal;
  DamPoint mid;
  int32_t radius;
  uint8_t flags;
  const uint8_t *firstRecord, *secondRecord;
  uint16_t level;
  int32_t reserved;
  int32_t firstExternal, secondExternal;
  int32_t firstOffset, secondOffset;
  int16_t firstBlock, secondBlock;
  int32_t recordBlock;
  // End of the bytes that hold this node's record (its block's end): a child
  // or field beyond it is absent.
  const uint8_t *recordEnd;
} DamNode;

typedef struct DamTree {
  DamTile *tile;
  int16_t levels;
  uint16_t rootNormals[3];
  uint8_t *data;
  int32_t ownsData;
  uint32_t dataSize;
  uint8_t *stageData[kDamMaxStages];
  uint32_t stageSize[kDamMaxStages];
  int32_t blockCount;
  int32_t firstBlock;
  DamNode nodes[kDamNodeSlots];
  int32_t top;
  uint8_t index;
} DamTree;

void DamNode_DamNode(DamNode *n);
// Derives n from its parent (null for the root in slot 1) and reads its
// record of [record, end). Returns 1, or 0 when the record does not fit
// (the node then has no children).
int DamNode_InitBlockNode(DamNode *n, DamNode *parent, int side, const uint8_t *record, const uint8_t *end);

// The legacy record form: absolute height, error, normal, then two child
// fields (block and offset of an external child, or the first inline
// subtree's size). No caller reads it; kept with the record type.
int DamNode_InitNode(DamNode *n, DamNode *parent, int side, const uint8_t *record, const uint8_t *end);

void DamTree_DamTree(DamTree *t, DamTile *tile, int index);
void DamTree_InitDamTree(DamTree *t);
void DamTree_Destructor(DamTree *t);
void DamTree_ReleaseDamTree(DamTree *t);
int DamTree_ReserveTreeData(DamTree *t, uint32_t size, int shrink);
int DamTree_ReserveStageData(DamTree *t, int stage, uint32_t size);
void DamTree_ReleaseStage(DamTree *t, int stage);

// Block resolution: the record of a block at an offset, loading the block
// through the cache and touching it; null when it cannot be had. end gets
// the block's end.
// direct: an empty block is loaded by the default loader, not the replaceable one.
const uint8_t *DamTree_BlockRecord(DamTree *t, int block, int offset, const uint8_t **end, int direct = 0);
// The root record in slot 1 (geometry preset by the tile loader); 1 when read.
int DamTree_InitRoot(DamTree *t, int direct = 0);
// Child side of the node in slot k into slot k + 1, resolving a block
// reference; 1 when the child's record was read.
int DamTree_InitChild(DamTree *t, int k, int side);
// The same, telling an absent child (0) from one in a block that cannot be had (-1).
int DamTree_ReadChild(DamTree *t, int k, int side, int direct);

// Point queries, the point in grid eighths from the tile origin; any out
// argument may be null. The triangle out is apex, left, right: x x 8, y x 8,
// height.
int DamTree_GetMeshValue(DamTree *t, int32_t x, int32_t y, int32_t *height, int32_t *water, float normal[3],
                         int32_t triangle[9]);
// 1 inside or on an edge of the node's triangle.
int DamNode_Contains(const DamNode *n, const int32_t *p);
// Descends to the finest triangle holding p (x, y, height) below the node
// in its tree's stack and evaluates there; 0 when nothing could be evaluated.
int DamNode_RefineBlockNodeZValue(DamNode *n, const int32_t *p, int32_t *height, int32_t *water, float normal[3],
                                  int32_t triangle[9]);
// The plane through the face's vertices at p: the height (damFixed), and the
// water depth there when water is not null.
int32_t DamNode_GetFaceValue(const DamNode *face, const int32_t *p, int32_t *water);
// The normal at p (x, y, height) interpolated from the vertices' normals;
// nothing is written when the face has no extent in any projection.
void DamNode_GetFaceNormal(const DamNode *face, const int32_t *p, float normal[3]);

// Screen-error refinement into triangles. Cursors point at the caller's
// write positions and are advanced; a null normal or water cursor (or one
// holding null) writes none. Vertices are 3 x int32: x and y in grid
// eighths, the height as damFixed.
// Vertices written since the tile's refinement began, indices written, and
// the 3-entry cache of the previous triangle's corners (indexed form).
extern uint32_t DamNode_sVertexCount;
extern uint32_t DamNode_sIdxCount;
extern int32_t DamNode_sVertexCache[3][2];
extern int32_t DamNode_sVertexCacheDim;
extern int32_t *DamNode_sIdxCacheEnd;
extern DamNode *DamNode_sDamNodes;

// The number of vertices written (new vertices in the indexed form).
int DamTree_RefineTreeScreen(DamTree *t, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                             int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity);
int DamTree_RefineTreeScreenIdx(DamTree *t, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                                int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity,
                                int32_t **indices, uint32_t indexCapacity);
int DamNode_RefineBlockNodeScreen(DamNode *n, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                                  int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity);
int DamNode_RefineBlockNodeScreenIdx(DamNode *n, const int32_t camPos[3], int32_t screenError, int32_t errorScale,
                                     int32_t **vertices, uint16_t **normals, int32_t **water, uint32_t capacity,
                                     int32_t **indices, uint32_t indexCapacity);
// The child triangle of the side, its apex the split vertex; 3 written.
void DamNode_GetSubVertices(const DamNode *n, int side, int32_t **vertices, uint16_t **normals, int32_t **water);
// The same through the vertex cache; the new vertices written (0 to 3).
int DamNode_GetSubVerticesIdx(const DamNode *n, int side, int32_t **vertices, uint16_t **normals, int32_t **water,
                              int32_t **indices);
void DamNode_FillCache(int32_t *const *vertices, int32_t *const *indices);
// Rectangle queries: they write nothing (0).
int DamTree_GetTreeMesh(DamTree *t, const int32_t rect[4], int32_t a, int32_t b, int count);
int DamNode_RefineNode();
