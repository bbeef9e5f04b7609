// The imagery toolkit: photos read by region from card files (JPEG, JPEG
// 2000, tiled photo containers) into images the callers own, scaled and
// converted by the image copy. Set up once with a load buffer that every
// decode passes through and with tile caches in the caller's storage. It
// takes no lock: every caller holds lock 44 (RES_IMAGERY) around each call.
#pragma once

#include "imagery/itl_image.h"
#include "types.h"

constexpr S32 RES_IMAGERY = 44;

typedef S32 iitError;

typedef struct _ImageInfo {
  S32 width;
  S32 height;
  S32 depth;  // colour components: bytes per pixel of the decoded image
} ImageInfo;

// File kinds told by the name's extension.
enum { IIT_KIND_NONE = 0, IIT_KIND_JPEG = 1, IIT_KIND_JP2 = 2, IIT_KIND_TPG = 3 };

typedef enum { eLoadStatus_unloaded = 0, eLoadStatus_loading = 1, eLoadStatus_inMem = 2 } ELoadStatus;

constexpr int IIT_FILENAME_SIZE = 260;

// One cache entry; its tile image lives in the cache's storage.
typedef struct _Tile {
  struct _Tile *prev, *next;
  ItlImage image;
  char filename[IIT_FILENAME_SIZE];  // empty: a free entry
  S32 tilePosX, tilePosY;            // in the reduced image
  ELoadStatus status;
} Tile;

// Decoded RGB565 tiles of one size, most recently used first.
typedef struct _TileCache {
  S32 tileSize;  // 0 when not set up
  Tile *tiles;
  S32 tileCount;
  Tile firstTile;  // its next: the most recently used entry
  Tile lastTile;   // its prev: the least recently used entry
} TileCache;

// The storage a cache of count tiles of size x size pixels needs.
constexpr U32 IIT_CACHE_STORAGE(S32 size, S32 count) {
  return static_cast<U32>(count) * (static_cast<U32>(sizeof(Tile)) + static_cast<U32>(size) * size * 2);
}

typedef struct _ScaleInfo {
  S32 factor;  // 2 to the power of level
  S32 level;
  float xRatio, yRatio;
} ScaleInfo;

extern U8 *gIITLoadBuffer;
extern S32 gIITLoadBufferSize;
extern S32 gIITInterpMethod;
extern float gIITResamplingThresh;
extern TileCache *gTileCacheArr;
extern S32 gTileCacheArrCount;

iitError iitInitToolkit(U8 *pLoadBuffer, S32 loadBufferSize, S32 cacheCount, const S32 *tileSizes,
                        const S32 *tileCounts, void *const *storages);
void iitShutdown(void);
iitError iitReadImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
iitError iitGetImageInfo(const char *path, ImageInfo *info);
ItlImage *iitGetImage(const char *path, const ItlRect *srcRect, S32 width, S32 height, S32 depth);
S32 TypeFromExtension(const char *path);
float iitSetResamplingThreshold(float t);
S32 iitSetInterpolationMethod(S32 method);
iitError iitEmptyCache(S32 tileSize);
iitError iitResizeCache(S32 tileSize, S32 tileCount, void *storage);
void iitForceFileClose(void);

// Tile caches.
iitError InitTileCaches(const S32 *tileSizes, const S32 *tileCounts, void *const *storages, S32 count);
iitError InitTileCache(TileCache *cache, S32 tileSize, S32 tileCount, void *storage);
void ReleaseTileCache(TileCache *cache);
void ReleaseAllTileCaches(void);
void EmptyCache(TileCache *cache);
iitError ResizeCache(TileCache *cache, S32 tileCount, void *storage);
void BubbleSort(S32 *values, S32 *companions, S32 count);
// The reduction level for a read of source S into destination D (clipped).
void iitChooseScale(const ItlRect *S, const ItlRect *D, ScaleInfo *scale);
// The cache of a file with square tiles of fileTileSize (0: not tiled) at
// the level, and S widened to whole tiles; none when no cache fits.
TileCache *iitChooseCache(S32 fileTileSize, S32 level, const ItlRect *S, ItlRect *bounds);
// The cache protocol of a tile load: a hit moves to the front; a miss takes
// the least recently used entry off the list for the reader to fill. A path
// longer than an entry holds is never cached (the reader refuses it).
Tile *iitCacheFind(TileCache *cache, const char *path, S32 tilePosX, S32 tilePosY);
Tile *iitCacheTake(TileCache *cache);
void iitCacheGiveBack(TileCache *cache, Tile *tile);
// Stores a decoded tile (w x h pixels of image) in the taken entry and puts
// it in front.
void iitCacheStore(TileCache *cache, Tile *tile, const char *path, const ItlRect *r, const ItlImage *decoded);
BOOLEAN iitPathFitsCache(const char *path);

// A reader's decode of the reduced tile rectangle R into the load buffer:
// 0 with *pbData true and the decoded image, 0 with *pbData false for a
// tile without data, or the reader's failure code.
typedef iitError (*IitTileDecode)(void *ctx, const ItlRect *R, ItlImage *decoded, bool *pbData);
// The cache protocol of one tile load: a hit is served, a miss decodes into
// the least recently used entry; a failed or empty decode leaves the cache as
// it was. *tile is the entry's image, none without a tile.
iitError iitCacheLoad(TileCache *cache, const char *path, const ItlRect *R, IitTileDecode decode, void *ctx,
                      ItlImage **tile);

// What the region loop does after a tile load.
enum { IIT_STEP_NEXT = 0, IIT_STEP_END_ROW = 1, IIT_STEP_STOP = 2 };
// A reader's tile load for the region loop: sets *tile (none: nothing to
// copy) and answers a step.
typedef S32 (*IitTileLoad)(void *ctx, const ItlRect *R, ItlImage **tile);
typedef struct _IitRegion {
  S32 width, height;  // image at full resolution
  S32 tileSize;       // full-resolution tile edge
  S32 level;
  ItlRect S, D, bounds;
  ItlImage *dst;
} IitRegion;
// Serves the source rectangle tile by tile, each tile's share copied and
// scaled into the destination; answers how many tiles were copied.
S32 iitRegionLoop(const IitRegion *r, IitTileLoad load, void *ctx);
// The uncached read's copy of a whole decoded image into D.
void iitCopyDecoded(const ItlImage *decoded, ItlImage *dst, const ItlRect *D);

// The readers by kind.
iitError ReadJPGImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
iitError ReadJPGInfo(const char *path, ImageInfo *info);
void CloseJPGFile(void);
iitError ReadJP2Image(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
iitError ReadJP2Info(const char *path, ImageInfo *info);
iitError ReadTpgImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
iitError ReadTpgInfo(const char *path, ImageInfo *info);
S32 TpgClose(void);
S32 LwFileClose(void);
