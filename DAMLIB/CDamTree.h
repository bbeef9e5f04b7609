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
const uint8_t *DamTree_BlockRecord(DamTree *t, int block, int offset, const uint8_t **end);
// The root record in slot 1 (geometry preset by the tile loader); 1 when read.
int DamTree_InitRoot(DamTree *t);
// Child side of the node in slot k into slot k + 1, resolving a block
// reference; 1 when the child's record was read.
int DamTree_InitChild(DamTree *t, int k, int side);
