// Memory maps: numbered pools of equal blocks with an owner per block.
#pragma once

#include "LSVC/l_svc.h"

typedef struct tag_MAP_PARAM {
  U32 MParamBlockSize;  // bytes per block
  U32 MParamBlockMax;   // blocks; 0 = map not in use
} MAP_PARAM;

typedef struct tag_BLOCK_CTRL_INFO {
  TASK BlockOwner;  // holder of the block, 0 when free
} BLOCK_CTRL_INFO;

// Creates a map over the caller's body; its number (1..8) or -24, -26, -27.
MAP L_MEM_Create(void *body, U32 blockSize, U32 blockCount);
// The lowest-numbered free block, or null (none free or bad map).
void *L_MEM_Allocate(MAP map);
void *L_MEM_AllocateWait(MAP map);
void *L_MEM_AllocateWaitTicks(MAP map, S32 sTicks);
void *L_MEM_AllocateWaitSeconds(MAP map, S32 sSeconds);
// 0, -24 bad map, -25 when block is not the start of one of the map's blocks.
S32 L_MEM_Free(MAP map, void *block);
// The block size, or -24.
S32 L_MEM_GetBlockSize(MAP map);
// The memory section of the debug dump.
void L_MEM_Debug();
