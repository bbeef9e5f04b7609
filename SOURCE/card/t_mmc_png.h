// The snapshot PNG encoder of the storage card task: the screen as an 800 x 480
// truecolour PNG through zlib (level 1, 4 KB window, memory level 5) from a
// static arena, so that a snapshot never takes compressor memory from the
// program allocator.
#pragma once

#include <atomic>

#include "graphics/g_bitmap.h"
#include "types.h"

constexpr U32 T_MMC_PNG_WIDTH = 800;
constexpr U32 T_MMC_PNG_HEIGHT = 480;
constexpr U32 T_MMC_PNG_ROW_BYTES = 1 + 3 * T_MMC_PNG_WIDTH;  // 2,401: filter byte and RGB
constexpr U32 T_MMC_PNG_IDAT_BYTES = 16384;                   // the most image data of one chunk

// Where the encoded bytes go; FALSE ends the encoding as a failure.
typedef BOOLEAN T_MMC_PNG_SINK(void *pvContext, const U8 *pu8Bytes, U32 u32Count);

// Encodes the bottom 480 rows of the bitmap's buffer (800 pixels each, RGB565
// expanded with zero low bits), filter 0 on every row, IDAT chunks of at most
// 16,384 bytes; counts the rows compressed in *pu32Rows when given. FALSE on a
// compressor error or a refused write.
BOOLEAN T_MMC_bEncodeSnapshotPng(const BITMAP *pBitmap, T_MMC_PNG_SINK *pfnSink, void *pvContext,
                                 std::atomic<U32> *pu32Rows);

// The compressor's allocation hooks over the static arena: blocks 16-byte
// aligned from the top down; running out is a fatal error.
void *T_MMC_pvCompressMalloc(void *pvOpaque, unsigned int items, unsigned int size);
void T_MMC_vCompressFree(void *pvOpaque, void *pvAddress);
// Empties the arena (at the start of each snapshot).
void T_MMC_vResetCompressArena(void);
// Bytes of the arena: what this zlib asks with the snapshot's parameters.
U32 T_MMC_u32CompressArenaBytes(void);
