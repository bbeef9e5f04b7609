// The program allocator: eight fixed-block partitions, smallest fit first,
// falling back to larger partitions and waiting when all are exhausted.
#pragma once

#include "LSVC/l_svc.h"

// Every pointer handed out is 16-byte aligned; the 4 bytes just before it hold
// the block's map number, little-endian.
constexpr U32 H_MEMORY_ALIGN = 16;
constexpr U32 H_MEMORY_LARGEST = 819896;  // usable bytes of the largest partition

typedef struct tag_MAP_CONFIG {
  U8 *partition_body;
  U32 partition_size;   // block size in bytes, header included
  U32 partition_count;  // blocks
} MAP_CONFIG;

typedef struct tag_MAP_LIST {
  U32 partition_size;  // usable bytes per block
  MAP map;
} MAP_LIST;

typedef struct tag_P_HDR {
  MAP map;
} P_HDR;

void *H_MEMORY_pvMalloc(U32 u32Size);
void *H_MEMORY_pvMallocNoWait(U32 u32Size);
// Waits at most u32LimitMs of the unit's clock for a block, then logs and
// gives NULL (also at once for a size no partition holds).
void *H_MEMORY_pvMallocWithin(U32 u32Size, U32 u32LimitMs);
void *H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size);
void *H_MEMORY_pvRealloc(void *pvPointer, U32 u32Size);
void H_MEMORY_vFree(void *pvPointer);
// Disposes of a received message: acknowledges it when the sender waits on a
// semaphore (the sender keeps the block), else frees it.
void H_MEMORY_vDumpMail(void *pMsg);
// The map of the smallest partition with at least u32Size usable bytes; 0 when none.
MAP H_MEMORY_mapFindPart(U32 u32Size);
// Usable bytes of a map's blocks; 0 for a bad map.
U32 H_MEMORY_u32PartitionSize(MAP map);

// How full a row of the allocator is and has been: the figures its block
// count is set by.
typedef struct tag_H_MEMORY_ROW_USE {
  U32 usable;  // usable bytes per block
  U32 count;   // blocks
  U32 inUse;   // blocks held now
  U32 peak;    // the most blocks ever held at once
} H_MEMORY_ROW_USE;
// Fills up to iMax rows, ascending usable size; returns how many.
int H_MEMORY_iRowUse(H_MEMORY_ROW_USE *pRows, int iMax);
// One log line per row with its peak, for the shut-down.
void H_MEMORY_vLogPeaks();

// Memory outside the partitions (no cache control on this platform).
U32 *H_MMU_pu32AllocateNonCachedArea(U32 u32Size);
void H_MMU_vInit();
void H_MMU_vSetMTT();
void H_MMU_vDisableAll();
