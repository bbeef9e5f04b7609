// The block cache shared by all loaded tiles: equal-sized buffers, a use list
// from the newest to the oldest block with a refinement marker, and the
// replaceable block-load operation.
#pragma once

#include <cstdint>

#include "DAMLIB/damlib.h"

struct DamTile;

typedef struct DamBlockEntry {
  int32_t index;
  DamBlockEntry *newer;
  DamBlockEntry *older;
  uint8_t *data;
  DamTile *owner;
  int16_t block;
  int32_t state;  // 0 unusable, 1 empty, 2 loading (or failed), 3 loaded
} DamBlockEntry;

enum { kDamBlockUnusable = 0, kDamBlockEmpty = 1, kDamBlockLoading = 2, kDamBlockLoaded = 3 };

typedef struct DamBlockCache {
  uint8_t *memory;
  int32_t ownsMemory;
  DamBlockEntry *entries;
  int32_t *freeStack;
  int32_t capacity;
  int32_t usedCount;
  int32_t blockSize;
  int32_t listCount;
  DamBlockEntry head;
  DamBlockEntry tail;
  DamBlockEntry marker;
} DamBlockCache;

extern DamBlockCache gBlockCache;
extern DamBlockEntry gNullBlock;
extern DamLoadBlockFn DamTile_sLoadBlockCallback;
extern uint8_t *gLoadBuffer;
extern int32_t gLoadBufferSize;
extern int32_t gOwnsLoadBuffer;

constexpr int kDamMaxCompressedBlock = 16384;
constexpr int kDamMaxCacheBlocks = 32766;

int InitLoadBuffer(int size, void *buffer);
void ReleaseLoadBuffer();

// The entry that holds (or now holds) block b of tile t; gNullBlock when none is free.
DamBlockEntry *DamBlock_Claim(DamTile *t, int b);
void DamBlock_Touch(DamBlockEntry *e);
void DamBlock_Release(DamBlockEntry *e);
void DamBlock_PlaceMarker();

int DamTile_LoadBlock(DamTile *t, int b);
int DoLoadBlock(int tileIndex, int b);
void DamTile_DiscardBlock(DamBlockEntry *e);
void DamTile_DiscardAllBlocks(DamTile *t);
void DamTile_ReleaseUnusedBlocks(unsigned n);

int Zipper_DecodeData(const uint8_t *src, uint32_t srcLen, uint8_t *dst, uint32_t *dstLen);
int Zipper_EncodeData(const uint8_t *src, uint32_t srcLen, uint8_t *dst, uint32_t *dstLen, int16_t level);
