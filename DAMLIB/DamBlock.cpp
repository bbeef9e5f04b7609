/*
 * Keeps block data of the loaded tiles in equal-sized buffers and reads blocks from disk into
 * them. DamTile_LoadBlock claims an entry for a tile's slot and hands the read to the installed
 * callback, by default DoLoadBlock, which marks the entry loaded. Claimed entries form a list from
 * head (newest) to tail (oldest); a marker placed in it separates blocks touched since then from
 * older ones, which DamTile_ReleaseUnusedBlocks gives back. InitBlockCache must come before a
 * claim can succeed, and the global state is shared without locking.
 */
#include "DamBlock.h"

#include <cstring>

#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "runtime/h_memory.h"

DamBlockCache gBlockCache;
// Returned when no entry can be had. Its unusable state tells callers so, and DamBlock_Release
// leaves it alone.
DamBlockEntry gNullBlock = {-1, nullptr, nullptr, nullptr, nullptr, -1, kDamBlockUnusable};
DamLoadBlockFn DamTile_sLoadBlockCallback = DoLoadBlock;
uint8_t *gLoadBuffer;
int32_t gLoadBufferSize;
int32_t gOwnsLoadBuffer;

namespace {

// One buffer for compressed input, shared by all loads, so two zipped reads must not overlap.
uint8_t sBlockTmp[kDamMaxCompressedBlock];

bool linked(const DamBlockEntry *e) { return e->newer != nullptr && e->older != nullptr; }

void unlink(DamBlockEntry *e) {
  e->older->newer = e->newer;
  e->newer->older = e->older;
}

// The sentinels spare an empty list any special case: head.older is then the tail, which is linked
// like any other entry.
void insertAtHead(DamBlockEntry *e) {
  DamBlockEntry *newest = gBlockCache.head.older;
  e->older = newest;
  newest->newer = e;
  e->newer = &gBlockCache.head;
  gBlockCache.head.older = e;
}

// The allocator resets the unit for a block above its largest partition.
void *allocateOrNull(uint64_t bytes) {
  if (bytes == 0 || bytes > H_MEMORY_LARGEST) return nullptr;
  return H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes));
}

}  // namespace

int InitBlockCache(int capacity, int blockSize, void *memory) {
  if (capacity <= 0 || blockSize <= 0 || capacity > kDamMaxCacheBlocks) return 0;
  const uint64_t bytes = static_cast<uint64_t>(capacity) * static_cast<uint64_t>(blockSize);
  if (bytes > 0x7FFFFFFF) return 0;  // reported as an int
  DamBlockCache &c = gBlockCache;
  if (memory == nullptr) {
    c.memory = static_cast<uint8_t *>(allocateOrNull(bytes));
    if (c.memory == nullptr) return 0;
    c.ownsMemory = 1;
  } else {
    c.memory = static_cast<uint8_t *>(memory);
    c.ownsMemory = 0;
  }
  c.entries = static_cast<DamBlockEntry *>(allocateOrNull(sizeof(DamBlockEntry) * static_cast<uint64_t>(capacity)));
  c.freeStack = static_cast<int32_t *>(allocateOrNull(sizeof(int32_t) * static_cast<uint64_t>(capacity)));
  if (c.entries == nullptr || c.freeStack == nullptr) {
    if (c.entries != nullptr) H_MEMORY_vFree(c.entries);
    if (c.freeStack != nullptr) H_MEMORY_vFree(c.freeStack);
    if (c.ownsMemory) H_MEMORY_vFree(c.memory);
    c.entries = nullptr;
    c.freeStack = nullptr;
    c.memory = nullptr;
    return 0;
  }
  for (int i = 0; i < capacity; ++i) {
    DamBlockEntry &e = c.entries[i];
    // Entry i keeps buffer i for as long as the cache exists; claims change its owner and slot,
    // not its data pointer.
    e = DamBlockEntry{i, nullptr, nullptr, c.memory + static_cast<size_t>(i) * blockSize, nullptr, -1, kDamBlockEmpty};
    c.freeStack[i] = i;
  }
  c.head = DamBlockEntry{0, nullptr, nullptr, nullptr, nullptr, -1, 0};
  c.tail = c.head;
  // Copied before the links are set, so the marker starts unlinked and the first
  // DamBlock_PlaceMarker adds it to the list.
  c.marker = c.head;
  c.head.older = &c.tail;
  c.tail.newer = &c.head;
  c.usedCount = 0;
  c.listCount = 0;
  c.capacity = capacity;
  c.blockSize = blockSize;
  return static_cast<int>(bytes);
}

void ReleaseBlockCache() {
  DamBlockCache &c = gBlockCache;
  if (c.ownsMemory && c.memory != nullptr) H_MEMORY_vFree(c.memory);
  if (c.entries != nullptr) H_MEMORY_vFree(c.entries);
  if (c.freeStack != nullptr) H_MEMORY_vFree(c.freeStack);
  c.memory = nullptr;
  c.entries = nullptr;
  c.freeStack = nullptr;
  c.ownsMemory = 0;
  c.capacity = 0;
  c.usedCount = 0;
  c.listCount = 0;
  c.blockSize = 0;
}

int InitLoadBuffer(int size, void *buffer) {
  if (buffer != nullptr) {
    gLoadBuffer = static_cast<uint8_t *>(buffer);
    gLoadBufferSize = size;
    gOwnsLoadBuffer = 0;
    return 1;
  }
  gLoadBuffer = size > 0 ? static_cast<uint8_t *>(allocateOrNull(static_cast<uint64_t>(size))) : nullptr;
  gOwnsLoadBuffer = gLoadBuffer != nullptr ? 1 : 0;
  gLoadBufferSize = gLoadBuffer != nullptr ? size : 0;
  return gLoadBuffer != nullptr ? 1 : 0;
}

void ReleaseLoadBuffer() {
  if (gOwnsLoadBuffer && gLoadBuffer != nullptr) H_MEMORY_vFree(gLoadBuffer);
  gLoadBuffer = nullptr;
  gOwnsLoadBuffer = 0;
}

DamBlockEntry *DamBlock_Claim(DamTile *t, int b) {
  DamBlockCache &c = gBlockCache;
  if (b < 0 || b >= kDamBlockSlots) return &gNullBlock;
  if (t->slots[b] >= 0) return &c.entries[t->slots[b]];
  // Nothing is evicted to make room: a full cache yields gNullBlock until blocks are released.
  if (c.entries == nullptr || c.usedCount >= c.capacity) return &gNullBlock;
  // From usedCount upward, freeStack holds the free indices. With entries 0 and 1 in use,
  // usedCount is 2 and freeStack[2] is next; releasing 0 lowers usedCount to 1 and stores 0 in
  // freeStack[1], so 0 is reused first.
  DamBlockEntry *e = &c.entries[c.freeStack[c.usedCount]];
  c.usedCount++;
  c.listCount++;
  insertAtHead(e);
  e->state = kDamBlockEmpty;
  t->slots[b] = static_cast<int16_t>(e->index);
  e->owner = t;
  e->block = static_cast<int16_t>(b);
  return e;
}

// Makes e the newest. An unlinked entry, such as a marker not placed before, is added to listCount
// as it joins.
void DamBlock_Touch(DamBlockEntry *e) {
  if (e->newer == &gBlockCache.head) return;
  if (linked(e)) {
    unlink(e);
  } else {
    gBlockCache.listCount++;
  }
  insertAtHead(e);
}

void DamBlock_PlaceMarker() {
  if (gBlockCache.head.older == nullptr) return;  // no cache set up
  DamBlock_Touch(&gBlockCache.marker);
}

void DamBlock_Release(DamBlockEntry *e) {
  DamBlockCache &c = gBlockCache;
  if (e == &gNullBlock || e == &c.marker) return;
  DamTile *owner = e->owner;
  // The slot is cleared while owner and block still name it; a stale index would lead the tile to
  // a buffer later given to another block.
  if (owner != nullptr && e->block >= 0 && e->block < kDamBlockSlots) owner->slots[e->block] = -1;
  // Only a block that was loaded counts in its tile's loaded block count, so
  // count and slots never disagree.
  if (owner != nullptr && e->state == kDamBlockLoaded) owner->loadedBlockCount--;
  if (c.usedCount >= 1 && linked(e)) {
    unlink(e);
    c.listCount--;
    c.usedCount--;
    c.freeStack[c.usedCount] = e->index;
    e->newer = nullptr;
    e->older = nullptr;
    e->owner = nullptr;
    e->block = -1;
    e->state = kDamBlockEmpty;
  }
}

int DamTile_LoadBlock(DamTile *t, int b) {
  if (b < 0 || b >= t->blockCount) return -14;
  DamBlockEntry *e = DamBlock_Claim(t, b);
  switch (e->state) {
    case kDamBlockEmpty:
      // Set before the callback runs, so a repeated request during a load returns 0 without a
      // second read. A result of 0 therefore does not mean that the data is there.
      e->state = kDamBlockLoading;
      return DamTile_sLoadBlockCallback(t->index, b);
    case kDamBlockUnusable:
      return -19;
    default:
      return 0;
  }
}

int DoLoadBlock(int tileIndex, int b) {
  if (tileIndex < 0 || tileIndex >= kDamMaxTiles) return -6;
  DamTile *t = gDatasetMgr.tileObjects[tileIndex];
  if (t == nullptr) return -6;
  if (b < 0 || b >= t->blockCount) return -14;
  char name[kDamPathSize];
  int32_t start;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, tileIndex, name, &start);
  FILE *f = Dam_OpenFile(name);
  if (f == nullptr) return -21;
  DamBlockEntry *e = DamBlock_Claim(t, b);
  if (e->state == kDamBlockUnusable) {
    std::fclose(f);
    return -19;
  }
  // Stays at loading on the error returns below, so DamTile_LoadBlock does not start the read
  // again until the entry is released.
  e->state = kDamBlockLoading;
  long offset;
  uint32_t length;
  if (t->blockFlags & kDamBlocksFixed) {
    offset = static_cast<long>(start) + t->blockDataOffset + static_cast<long>(b) * t->blockSize;
    length = t->blockSize;
  } else {
    // A block's length is the gap to the next offset, so the table needs blockCount + 1 entries:
    // offsets 100 and 340 give 240 bytes.
    const uint32_t from = t->blockOffsets[b], to = t->blockOffsets[b + 1];
    // Offsets running backwards, or a block longer than its buffer, are corrupt.
    const uint32_t limit = (t->blockFlags & kDamBlocksZlib) ? kDamMaxCompressedBlock : t->blockSize;
    if (to < from || to - from > limit) {
      std::fclose(f);
      return -22;
    }
    offset = static_cast<long>(start) + static_cast<long>(from);
    length = to - from;
  }
  if (offset < 0 || std::fseek(f, offset, SEEK_SET) != 0) {
    std::fclose(f);
    return -22;
  }
  const bool zipped = !(t->blockFlags & kDamBlocksFixed) && (t->blockFlags & kDamBlocksZlib);
  uint8_t *target = zipped ? sBlockTmp : e->data;
  const bool complete = std::fread(target, 1, length, f) == length;
  std::fclose(f);
  if (!complete) return -22;
  int result = 0;
  if (zipped) {
    uint32_t produced = t->blockSize;
    result = Zipper_DecodeData(sBlockTmp, length, e->data, &produced);
    if (result != 0) return result;
  }
  t->loadedBlockCount++;
  e->state = kDamBlockLoaded;
  return 0;
}

void DamTile_DiscardBlock(DamBlockEntry *e) { DamBlock_Release(e); }

void DamTile_DiscardAllBlocks(DamTile *t) {
  // Every slot is walked, whatever the loaded count says: no entry may keep
  // pointing at a tile that goes away.
  for (int b = 0; b < kDamBlockSlots; ++b) {
    if (t->slots[b] >= 0 && gBlockCache.entries != nullptr) DamBlock_Release(&gBlockCache.entries[t->slots[b]]);
  }
}

void DamTile_ReleaseUnusedBlocks(unsigned n) {
  DamBlockCache &c = gBlockCache;
  if (!linked(&c.marker)) return;
  // Stops at the marker even when n is not reached: with four blocks older than the marker, n = 10
  // releases four.
  while (n != 0 && c.tail.newer != &c.marker) {
    DamBlockEntry *oldest = c.tail.newer;
    --n;
    DamBlock_Release(oldest);
  }
}
