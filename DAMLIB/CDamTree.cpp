/*
 * Sets up and frees the storage of a tile's triangle tree and walks the tree node by node. The
 * walk starts with the root in slot 1 and puts each child in the slot after its parent, reading
 * records from cached blocks and loading a block that is still empty. Construction comes first,
 * because block lookups and stage releases go through the tile it stores. A point query tests the
 * root triangle, reads the root record and leaves the descent to the node code.
 */
#include "CDamTree.h"

#include <cstring>

#include "CDamTile.h"
#include "DamBlock.h"
#include "runtime/h_memory.h"

namespace {

// The count is capped at the size of the stage arrays, so 20 gives 16; a tree without a tile has 0
// stages.
int stageCountOf(const DamTree *t) {
  const int n = t->tile != nullptr ? t->tile->stageCount : 0;
  return n < kDamMaxStages ? n : kDamMaxStages;
}

// Pointers are dropped without being freed, so a tree that owns memory must be released first.
void resetStorage(DamTree *t) {
  t->levels = 0;
  t->data = nullptr;
  t->dataSize = 0;
  for (int s = 0; s < kDamMaxStages; ++s) {
    t->stageData[s] = nullptr;
    t->stageSize[s] = 0;
  }
  t->blockCount = 0;
  t->firstBlock = 0;
  t->top = 0;
  t->ownsData = 1;
  t->nodes[1].id = 1;
}

}  // namespace

void DamTree_DamTree(DamTree *t, DamTile *tile, int index) {
  for (DamNode &n : t->nodes) DamNode_DamNode(&n);
  t->tile = tile;
  t->index = static_cast<uint8_t>(index);
  std::memset(t->rootNormals, 0, sizeof t->rootNormals);
  resetStorage(t);
  for (int k = 0; k <= kDamMaxLevel; ++k) t->nodes[k].tree = t;
}

void DamTree_InitDamTree(DamTree *t) { resetStorage(t); }

// The stage loop takes its count from the tile, so the tile must still exist here.
void DamTree_ReleaseDamTree(DamTree *t) {
  if (t->data != nullptr && t->ownsData) {
    H_MEMORY_vFree(t->data);
    t->data = nullptr;
    t->dataSize = 0;
  }
  for (int s = 0; s < stageCountOf(t); ++s) DamTree_ReleaseStage(t, s);
}

void DamTree_Destructor(DamTree *t) { DamTree_ReleaseDamTree(t); }

int DamTree_ReserveTreeData(DamTree *t, uint32_t size, int shrink) {
  const bool grow = size > t->dataSize;
  // Without shrink, a buffer is cut only when more than 65536 bytes are saved: with 200000 held, a
  // request for 134464 keeps it and 134463 replaces it. Signed 64-bit arithmetic stops the limit
  // from wrapping for buffers under 65536 bytes.
  const bool cut = (shrink && size < t->dataSize) || static_cast<int64_t>(size) < static_cast<int64_t>(t->dataSize) - 65536;
  if (grow || cut) {
    if (t->data != nullptr && t->ownsData) H_MEMORY_vFree(t->data);
    t->data = nullptr;
    for (int s = 0; s < stageCountOf(t); ++s) DamTree_ReleaseStage(t, s);
    if (size > 0 && size <= H_MEMORY_LARGEST) t->data = static_cast<uint8_t *>(H_MEMORY_pvMallocNoWait(size));
    t->ownsData = 1;
    if (t->data != nullptr) t->dataSize = size;
  }
  return t->data != nullptr;
}

int DamTree_ReserveStageData(DamTree *t, int stage, uint32_t size) {
  if (stage < 0 || stage >= kDamMaxStages) return 0;
  // The size is stored even when the allocation gave null, so the same request then returns 0
  // without a new attempt until the stage is released.
  if (t->stageSize[stage] == size) return t->stageData[stage] != nullptr;
  if (t->stageData[stage] != nullptr) H_MEMORY_vFree(t->stageData[stage]);
  t->stageData[stage] =
      size > 0 && size <= H_MEMORY_LARGEST ? static_cast<uint8_t *>(H_MEMORY_pvMallocNoWait(size)) : nullptr;
  t->stageSize[stage] = size;
  return t->stageData[stage] != nullptr;
}

void DamTree_ReleaseStage(DamTree *t, int stage) {
  if (stage < 0 || stage >= kDamMaxStages) return;
  if (t->stageData[stage] != nullptr) H_MEMORY_vFree(t->stageData[stage]);
  t->stageData[stage] = nullptr;
  t->stageSize[stage] = 0;
}

const uint8_t *DamTree_BlockRecord(DamTree *t, int block, int offset, const uint8_t **end, int direct) {
  DamTile *tile = t->tile;
  if (tile == nullptr || block < 0 || block >= tile->blockCount || offset < 0 || offset >= tile->blockSize)
    return nullptr;
  DamBlockEntry *e = DamBlock_Claim(tile, block);
  if (e->state == kDamBlockEmpty) {
    if (direct) {
      DoLoadBlock(tile->index, block);
    } else {
      DamTile_LoadBlock(tile, block);
    }
  }
  // The state is read again because the load above may have failed.
  if (e->state != kDamBlockLoaded) return nullptr;
  DamBlock_Touch(e);
  *end = e->data + tile->blockSize;
  return e->data + offset;
}

int DamTree_InitRoot(DamTree *t, int direct) {
  if (t->blockCount <= 0) return 0;
  const uint8_t *end = nullptr;
  const uint8_t *record = DamTree_BlockRecord(t, t->firstBlock, 0, &end, direct);
  if (record == nullptr) return 0;
  DamNode &root = t->nodes[1];
  root.parent = nullptr;
  root.recordBlock = t->firstBlock;
  t->top = 1;
  return DamNode_InitBlockNode(&root, nullptr, 0, record, end);
}

int DamTree_ReadChild(DamTree *t, int k, int side, int direct) {
  // The deepest child goes from slot 22 into slot 23. Both sides share slot k + 1, so reading one
  // side overwrites the other.
  if (k < 1 || k >= kDamMaxLevel) return 0;
  DamNode &parent = t->nodes[k];
  DamNode &child = t->nodes[k + 1];
  const int16_t block = side == 0 ? parent.firstBlock : parent.secondBlock;
  const uint8_t *record = side == 0 ? parent.firstRecord : parent.secondRecord;
  const uint8_t *end = parent.recordEnd;
  // A block of -1 means the child's record lies in the parent's own block and keeps the parent's
  // end; any other number leads to another block, whose end replaces it.
  if (block != -1) {
    record = DamTree_BlockRecord(t, block, side == 0 ? parent.firstOffset : parent.secondOffset, &end, direct);
    if (record == nullptr) return -1;
  }
  if (record == nullptr) return 0;
  child.parent = &parent;
  if (!DamNode_InitBlockNode(&child, &parent, side, record, end)) return 0;
  if (block != -1) child.recordBlock = block;
  t->top = k + 1;
  return 1;
}

int DamTree_InitChild(DamTree *t, int k, int side) { return DamTree_ReadChild(t, k, side, 0) == 1; }

int DamTree_GetMeshValue(DamTree *t, int32_t x, int32_t y, int32_t *height, int32_t *water, float normal[3],
                         int32_t triangle[9]) {
  // The root's corners are set by the tile loader: the point is tested
  // before the root's block is resolved.
  const int32_t p[3] = {x, y, 0};
  if (!DamNode_Contains(&t->nodes[1], p)) return 0;
  if (!DamTree_InitRoot(t, 1)) return 0;
  return DamNode_RefineBlockNodeZValue(&t->nodes[1], p, height, water, normal, triangle);
}
