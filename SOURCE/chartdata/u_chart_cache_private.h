// The chart block cache's tables, shared by the cache and the chart file
// readers of this folder (and looked at by the tests).
#pragma once

#include <cstdio>

#include "chartdata/u_chart_cache.h"

constexpr U32 CHART_HASH_HEADS = 2048;  // per file; a block's chain is its block number modulo this
constexpr U32 CHART_BLOCK_MASK = CHART_BLOCK_BYTES - 1;

typedef struct tag_CACHE_BLOCK {
  U32 nearestBlock;         // file address of data[0], a multiple of 512
  tag_CACHE_BLOCK *pOlder;  // least-recently-used list
  tag_CACHE_BLOCK *pNewer;  // least-recently-used list; also links the free pool
  tag_CACHE_BLOCK *pNext;   // next block of the same hash chain
  U32 ownerIndex;           // chart id of the owning file
  U32 u32Valid;             // file bytes in data; the rest is zero (the last block of a file)
  UCHAR data[CHART_BLOCK_BYTES];
} CACHE_BLOCK;

typedef struct tag_FILE_CONTROL {
  CHART_DEVICE device;  // DEVICE_NONE: the entry is free
  int unit;             // card slot of a card file, else 0
  union {
    FILE *pFile;
    U32 u32FileId;
  } u;
  CACHE_BLOCK *pHashEntry[CHART_HASH_HEADS];
  char cFileName[255];  // without its folders
  CHART_FILETYPE eChartFileType;
  // Chart ids of the files of the same chart set; -1 = none.
  S32 s32EchartIndex;
  S32 s32BluePages2Index;
  S32 s32PanphoIndex;
  S32 s32PsgIndex;
  S32 s32ApIndex;
  UINT32 u32FileSize;  // taken at the open: chart files are not written while open
} FILE_CONTROL;

// The block used last: always the most recently used one.
typedef struct tag_LOADED_BLOCK {
  U32 chartIndex;  // CHART_ID_NONE = no hint
  U32 nearestBlock;
  CACHE_BLOCK *pCacheBlock;
} LOADED_BLOCK;

// Takes a block (from the pool, else the least recently used one) and fills it
// from the file; null when the block cannot be read. The caller holds lock 20
// and links the block into the least-recently-used list.
CACHE_BLOCK *U_CHART_CACHE_psFetchBlock(CHARTCONTEXT2 *pContext);
// Makes the block that holds the context's address current (hint, hash chain
// or fetch): the block, or null when it cannot be had (logged). The caller
// holds lock 20.
CACHE_BLOCK *U_CHART_CACHE_psLoadBlock(CHARTCONTEXT2 *pContext);

// Copies count bytes at the context's address and advances the address past
// them, under lock 20: TRUE, or FALSE (logged; the address is then undefined)
// when a byte cannot be read: no open file, a failed fetch, or a byte at or
// past the end of the file.
BOOLEAN U_CHART_CACHE_bReadBytes(CHARTCONTEXT2 *pContext, UCHAR *pDest, U32 count);
// A failed read: the calling task's recovery point takes over (lock 20 is
// already free). A task with no recovery point is a fatal error.
[[noreturn]] void U_CHART_CACHE_vReadFailed(void);
// TRUE when the calling task has a recovery point and is inside it now.
BOOLEAN U_CHART_CACHE_bInsideRecoveryPoint(void);

// Looking at the cache without changing it (tests and diagnostics), under lock 20.
// The block cached for a file and block address, or null.
const CACHE_BLOCK *U_CHART_CACHE_psFindBlock(U32 u32ChartId, U32 u32BlockAddress);
// The blocks in use from the least to the most recently used: up to max
// pointers into ppOut; the number in use.
U32 U_CHART_CACHE_u32BlocksInOrder(const CACHE_BLOCK **ppOut, U32 max);
// The blocks in the free pool (never used ones included).
U32 U_CHART_CACHE_u32FreeBlocks(void);
// The entry of a chart id (null beyond the table).
const FILE_CONTROL *U_CHART_CACHE_psFileControl(U32 u32ChartId);
// The entry of a chart id for the grouping into chart sets, which writes the
// sibling fields (null beyond the table). Only the chart task calls it, after
// the scan and while no file is opened or closed.
FILE_CONTROL *U_CHART_CACHE_psChartSetEntry(U32 u32ChartId);
