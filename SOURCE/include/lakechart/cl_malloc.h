// The lake-chart library's heap: the application lends the library one block
// (ClSetHeap) and every allocation of the library is carved out of it by a
// first-fit allocator whose circular free list lives in the block itself.
// Blocks are counted in units of 8 bytes; every block starts with a one-unit
// header. The caller serialises every call (lake-chart lock), so no lock here.
#pragma once

#include <cstddef>

#include "types.h"

// 1 when accepted; 0 for a null block, fewer than 16 bytes or a heap already set.
int ClSetHeap(void *pBlock, U32 u32Length);
// Hands the block back through ppBlock (null when none) and forgets the heap; 1.
int ClReleaseHeap(void **ppBlock);
// Bytes still free, less one header: (heapSize - units handed out - 1) x 8.
long ClFreeMemorySize(void);
// True when a request of n bytes could fit the whole heap (free or not).
int cl_chkmalloc(size_t n);
// n usable bytes, 8-byte aligned; null when the heap has no room for them
// (the layout is logged when the free space ran out). A missing heap, a
// request of 0 bytes or a damaged free list is fatal.
void *cl_malloc(size_t n);
// Returns a block of cl_malloc to the free list; null, a missing heap or an
// address outside the heap is fatal.
void cl_free(void *p);
// Logs the heap layout, one line per free block.
void ClDumpFreeList(void);

// Called as each entry point the application uses begins, with its name,
// when set: tests count the calls and check the caller's lock around each.
// Null on the unit.
extern void (*g_pfnClEntryHook)(const char *pcEntry);
#define CL_ENTRY()                                            \
  do {                                                        \
    if (g_pfnClEntryHook != nullptr) g_pfnClEntryHook(__func__); \
  } while (0)
