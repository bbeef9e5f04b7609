// JPEG 2000 photos: the whole file loaded into the end of the load buffer,
// one decoder context over it per read, and only the needed region decoded
// at the chosen reduction, tile by tile through the tile caches when one
// fits. Samples are interleaved into images in the load buffer.
#pragma once

#include "JP2LIB/jp2_decoder.h"
#include "imagery/iit_toolkit.h"
#include "types.h"

typedef struct _LwInfo {
  S32 width, height;
  S32 components;  // bytes per pixel of the decoded image
  S32 bits;
  S32 flag;         // 1: the component's bit depth is not given
  S32 colourSpace;  // the decoder's colour-space code
  S32 tileCount;    // at least 1
  S32 tileWidth, tileHeight;
} LwInfo;

typedef struct _LwMemInput {
  S32 length;
  const U8 *data;
} LwMemInput;

typedef struct _LwWriteTarget {
  S32 width, height, depth;
  U8 *data;
} LwWriteTarget;

extern JP2_Decomp_Handle gLwHandle;
extern LwMemInput gDecompMemInput;
extern FILE *gDecompInput;

bool LwMemOpen(const char *path);
bool LwFileOpen(const char *path);
void LwMemClose(void);
bool LwGetInfo(LwInfo *info);
bool LwCompatible(const LwInfo *info);
bool LwDecompress(ItlImage *dst, const ItlRect *region, S32 factor);
S32 Lw_Decomp_Write(const void *samples, S16 component, U32 row, U32 column, U32 count, void *target);
S32 Lw_Decomp_MemRead(U8 *dst, U32 offset, U32 length, void *input);
S32 Lw_Decomp_Read(U8 *dst, U32 offset, U32 length, void *input);
void *Lw_Malloc(S32 size, void *param);
S32 Lw_Free(void *block, void *param);
void GetCacheAndBounds(const LwInfo *info, const ItlRect *S, const ItlRect *D, TileCache **cache, ScaleInfo *scale,
                       ItlRect *bounds);
iitError LoadJP2Tile(TileCache *cache, const char *path, const LwInfo *info, const ScaleInfo *scale,
                     const ItlRect *R, ItlImage **tile);
