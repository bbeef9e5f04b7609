// The tile caches of the imagery toolkit: entries and tile images in the
// caller's storage, a use list with the most recently used tile first, and
// the choice of the reduction level, the cache and the tile-aligned bounds
// of a tiled read.
#include <algorithm>
#include <cstring>
#include <utility>

#include "imagery/iit_toolkit.h"
#include "runtime/h_memory.h"

// Keeps decoded photo tiles in fixed-size caches and walks the tiles of a read. Each cache links
// its tiles between two sentinels, with named tiles ahead of unnamed ones, so a search may stop at
// the first unnamed tile. iitChooseScale gives the reduction level, iitChooseCache the matching
// cache and bounds, and iitRegionLoop asks its callback for tile after tile and copies what it
// gets. iitCacheLoad answers from the cache, or decodes into the tile at the tail and moves it to
// the front. InitTileCaches has to run before a cache can be chosen.
TileCache *gTileCacheArr = nullptr;
S32 gTileCacheArrCount = 0;

namespace {

constexpr S32 kMaxTiles = 1000;

void Unlink(Tile *t) {
  t->prev->next = t->next;
  t->next->prev = t->prev;
  t->prev = t->next = nullptr;
}

void InsertAfter(Tile *pos, Tile *t) {
  t->prev = pos;
  t->next = pos->next;
  pos->next->prev = t;
  pos->next = t;
}

void LinkEmpty(TileCache *c) {
  std::memset(&c->firstTile, 0, sizeof(Tile));
  std::memset(&c->lastTile, 0, sizeof(Tile));
  c->firstTile.next = &c->lastTile;
  c->lastTile.prev = &c->firstTile;
}

}  // namespace

// The storage holds tileCount Tile entries followed by their images of tileSize * tileSize * 2
// bytes, 131072 each for a size of 256. It stays the caller's and must outlive the cache. Null
// storage is no error, but leaves the cache without tiles, size or links.
iitError InitTileCache(TileCache *cache, S32 tileSize, S32 tileCount, void *storage) {
  if (tileCount < 1 || tileCount > kMaxTiles) return -8;
  if (cache == nullptr) return 0;
  cache->tiles = static_cast<Tile *>(storage);
  if (storage == nullptr) return 0;
  cache->tileSize = tileSize;
  cache->tileCount = tileCount;
  std::memset(cache->tiles, 0, sizeof(Tile) * static_cast<size_t>(tileCount));
  LinkEmpty(cache);
  U8 *images = static_cast<U8 *>(storage) + sizeof(Tile) * static_cast<size_t>(tileCount);
  const size_t bytes = static_cast<size_t>(tileSize) * static_cast<size_t>(tileSize) * 2;
  for (S32 i = 0; i < tileCount; ++i) {
    Tile *t = &cache->tiles[i];
    t->image = {images + bytes * static_cast<size_t>(i), tileSize, tileSize, 2, static_cast<unsigned int>(bytes)};
    // Each insert goes to the front, so three tiles end up as 2, 1, 0 and tile 0 is the first one
    // taken.
    InsertAfter(&cache->firstTile, t);
  }
  return 0;
}

iitError InitTileCaches(const S32 *tileSizes, const S32 *tileCounts, void *const *storages, S32 count) {
  gTileCacheArrCount = 0;
  if (count < 0) count = 0;
  gTileCacheArr = static_cast<TileCache *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(sizeof(TileCache)) *
                                                                   static_cast<U32>(count > 0 ? count : 1)));
  if (gTileCacheArr == nullptr) return -1;
  // Zeroing gives a cache without storage a tile size of 0 and null links, which EmptyCache and
  // CacheOfSize rely on.
  std::memset(gTileCacheArr, 0, sizeof(TileCache) * static_cast<size_t>(count));
  for (S32 i = 0; i < count; ++i) {
    const iitError e = InitTileCache(&gTileCacheArr[i], tileSizes[i], tileCounts[i], storages[i]);
    if (e != 0) {
      ReleaseAllTileCaches();
      return e;
    }
    // Counted only after success, so a failure at cache i releases just the i caches set up before
    // it.
    ++gTileCacheArrCount;
  }
  return 0;
}

// Writes into the tile entries, so the caller's storage must still exist here. The storage itself
// is not freed.
void ReleaseTileCache(TileCache *cache) {
  if (cache->tiles != nullptr) {
    for (S32 i = 0; i < cache->tileCount; ++i) cache->tiles[i].image.data = nullptr;
  }
  cache->tileCount = 0;
  cache->tiles = nullptr;
  cache->tileSize = 0;
  LinkEmpty(cache);
}

void ReleaseAllTileCaches(void) {
  if (gTileCacheArr == nullptr) return;
  for (S32 i = 0; i < gTileCacheArrCount; ++i) ReleaseTileCache(&gTileCacheArr[i]);
  H_MEMORY_vFree(gTileCacheArr);
  gTileCacheArr = nullptr;
  gTileCacheArrCount = 0;
}

// Clears names only; pixels and order stay. The null test covers a cache that was never linked
// because it got no storage.
void EmptyCache(TileCache *cache) {
  for (Tile *t = cache->firstTile.next; t != nullptr && t != &cache->lastTile && t->filename[0] != 0; t = t->next) {
    t->filename[0] = 0;
  }
}

// An unchanged count returns at once, keeping the tiles and ignoring the new storage. Any other
// valid count drops all cached tiles.
iitError ResizeCache(TileCache *cache, S32 tileCount, void *storage) {
  if (tileCount == cache->tileCount) return 0;
  if (tileCount < 1 || tileCount > kMaxTiles) return -8;
  const S32 size = cache->tileSize;
  ReleaseTileCache(cache);
  return InitTileCache(cache, size, tileCount, storage);
}

// Sorts in descending order by selecting the largest remaining value, and moves companions along:
// 256, 1024, 512 becomes 1024, 512, 256. Entries with equal values may change their relative
// order.
void BubbleSort(S32 *values, S32 *companions, S32 count) {
  for (S32 i = 0; i + 1 < count; ++i) {
    S32 best = i;
    for (S32 j = i + 1; j < count; ++j) {
      if (values[j] > values[best]) best = j;
    }
    if (best != i) {
      std::swap(values[i], values[best]);
      std::swap(companions[i], companions[best]);
    }
  }
}

void iitChooseScale(const ItlRect *S, const ItlRect *D, ScaleInfo *scale) {
  scale->factor = 1;
  scale->level = 0;
  scale->xRatio = scale->yRatio = 1.0f;
  float d = 1.0f;
  if (D->width < S->width && D->height < S->height) {
    scale->xRatio = static_cast<float>(D->width) / static_cast<float>(S->width);
    scale->yRatio = static_cast<float>(D->height) / static_cast<float>(S->height);
    // The axis that shrinks least decides, so the reduction never costs it too much detail. From
    // 1000 x 1000 to 200 x 200 at a threshold of 0.65, d goes 0.2, 0.4, 0.8, giving level 2 and
    // factor 4.
    d = scale->xRatio > scale->yRatio ? scale->xRatio : scale->yRatio;
  }
  // d is at least 1 / (source size) > 0, so this ends below 31 levels.
  while (d < gIITResamplingThresh && scale->level < 30) {
    scale->factor *= 2;
    ++scale->level;
    d *= 2;
  }
}

TileCache *iitChooseCache(S32 fileTileSize, S32 level, const ItlRect *S, ItlRect *bounds) {
  if (fileTileSize <= 0 || gTileCacheArr == nullptr || gTileCacheArrCount == 0) return nullptr;
  // The cache must match the reduced tile: 1024 at level 2 needs a cache of size 256. The cap at
  // 31 keeps the shift defined.
  const S32 needed = fileTileSize >> (level > 31 ? 31 : level);
  TileCache *cache = nullptr;
  for (S32 i = 0; i < gTileCacheArrCount && cache == nullptr; ++i) {
    if (gTileCacheArr[i].tileSize == needed) cache = &gTileCacheArr[i];
  }
  if (cache == nullptr) return nullptr;
  const S64 T = fileTileSize;
  const S64 left = T * (S->left / T), top = T * (S->top / T);
  bounds->left = static_cast<S32>(left);
  bounds->top = static_cast<S32>(top);
  // Bounds are in full-size pixels. The - 1 finds the last pixel inside S: with T = 256, left 300
  // and width 212 it is 511, so the bounds are 256 to 512. Without it another tile column would be
  // read.
  bounds->width = static_cast<S32>(T * ((S64{S->left} + S->width - 1) / T) + T - left);
  bounds->height = static_cast<S32>(T * ((S64{S->top} + S->height - 1) / T) + T - top);
  return cache;
}

// A longer path would be cut off when stored, and the cut name could then match a different file.
BOOLEAN iitPathFitsCache(const char *path) {
  return path != nullptr && std::strlen(path) < static_cast<size_t>(IIT_FILENAME_SIZE);
}

Tile *iitCacheFind(TileCache *cache, const char *path, S32 tilePosX, S32 tilePosY) {
  if (!iitPathFitsCache(path)) return nullptr;
  for (Tile *t = cache->firstTile.next; t != &cache->lastTile && t->filename[0] != 0; t = t->next) {
    if (t->tilePosX == tilePosX && t->tilePosY == tilePosY && std::strcmp(t->filename, path) == 0) {
      if (cache->firstTile.next != t) {
        Unlink(t);
        InsertAfter(&cache->firstTile, t);
      }
      return t;
    }
  }
  return nullptr;
}

// The caller must hand the tile back through iitCacheGiveBack or iitCacheStore, or the cache stays
// one tile smaller.
Tile *iitCacheTake(TileCache *cache) {
  Tile *t = cache->lastTile.prev;
  if (t == &cache->firstTile) return nullptr;
  Unlink(t);
  return t;
}

// The tail keeps unnamed tiles behind named ones, and makes this tile the next to be taken.
void iitCacheGiveBack(TileCache *cache, Tile *tile) { InsertAfter(cache->lastTile.prev, tile); }

void iitCacheStore(TileCache *cache, Tile *tile, const char *path, const ItlRect *r, const ItlImage *decoded) {
  // A tile at the image's edge fills only part of the buffer; clearing it keeps the previous
  // tile's pixels out of the rest.
  std::memset(tile->image.data, 0, tile->image.imageSize);
  std::strncpy(tile->filename, path, IIT_FILENAME_SIZE - 1);
  tile->filename[IIT_FILENAME_SIZE - 1] = 0;
  tile->tilePosX = r->left;
  tile->tilePosY = r->top;
  const ItlRect whole{0, 0, r->width, r->height};
  itlCopyImage(decoded, &tile->image, &whole, &whole, 2);
  InsertAfter(&cache->firstTile, tile);
}

// A return of 0 with a null *tile means that the decode had no data. A returned image belongs to
// the cache and may be overwritten by a later load.
iitError iitCacheLoad(TileCache *cache, const char *path, const ItlRect *R, IitTileDecode decode, void *ctx,
                      ItlImage **tile) {
  *tile = nullptr;
  if (!iitPathFitsCache(path)) return -11;
  if (Tile *hit = iitCacheFind(cache, path, R->left, R->top)) {
    *tile = &hit->image;
    return 0;
  }
  Tile *t = iitCacheTake(cache);
  if (t == nullptr) return -11;
  ItlImage decoded{};
  bool bData = false;
  const iitError e = decode(ctx, R, &decoded, &bData);
  // The taken tile has not been written yet, so it goes back with its old name and pixels still
  // valid.
  if (e != 0 || !bData) {
    iitCacheGiveBack(cache, t);
    return e;
  }
  iitCacheStore(cache, t, path, R, &decoded);
  *tile = &t->image;
  return 0;
}

namespace {

// One axis of a share's destination: [left, left + width) of the image's
// extent, rounded from the source coordinates so that neighbours meet.
void Place(S32 a0, S32 a1, S32 sLeft, S32 sSize, S32 dLeft, S32 dSize, S32 limit, S32 *left, S32 *size) {
  if (dSize == sSize) {
    *left = dLeft - sLeft + a0;
    *size = a1 - a0;
  } else {
    // Both edges are rounded and the size is their difference. Scaling 512 to 301 puts the edge at
    // 256 on 151 for both neighbours, giving 151 + 150; rounding each width of 150.5 would give
    // 302.
    const double s = static_cast<double>(dSize) / sSize, o = dLeft - s * sLeft;
    *left = static_cast<S32>(o + 0.5 + a0 * s);
    *size = static_cast<S32>(o + 0.5 + a1 * s) - *left;
  }
  // May leave a negative size when the share starts beyond the limit; iitRegionLoop skips such a
  // share.
  if (*left + *size > limit) *size = limit - *left;
}

}  // namespace

S32 iitRegionLoop(const IitRegion *r, IitTileLoad load, void *ctx) {
  const S32 T = r->tileSize, L = r->level;
  const ItlRect &S = r->S, &D = r->D, &B = r->bounds;
  S32 copied = 0;
  if (T <= 0) return 0;
  // 64-bit counters let the last step pass the S32 range without overflow.
  for (S64 ty = B.top; ty < S64{B.top} + B.height; ty += T) {
    for (S64 tx = B.left; tx < S64{B.left} + B.width; tx += T) {
      const S32 x = static_cast<S32>(tx), y = static_cast<S32>(ty);
      const S32 tw = static_cast<S32>(std::min<S64>(tx + T, r->width) - tx);
      const S32 th = static_cast<S32>(std::min<S64>(ty + T, r->height) - ty);
      // The callback gets the tile in reduced pixels, clipped to the image: with T = 512, level 1
      // and an image 1300 wide, the tile at 1024 is 276 wide and becomes left 512, width 138.
      const ItlRect R{x >> L, y >> L, tw >> L, th >> L};
      ItlImage *tile = nullptr;
      const S32 step = load(ctx, &R, &tile);
      if (tile != nullptr) {
        const S32 x0 = std::max(x, S.left), y0 = std::max(y, S.top);
        const S32 x1 = static_cast<S32>(std::min<S64>(tx + T, S64{S.left} + S.width));
        const S32 y1 = static_cast<S32>(std::min<S64>(ty + T, S64{S.top} + S.height));
        ItlRect dst{}, src{(x0 - x) >> L, (y0 - y) >> L, (x1 - x0) >> L, (y1 - y0) >> L};
        Place(x0, x1, S.left, S.width, D.left, D.width, r->dst->width, &dst.left, &dst.width);
        Place(y0, y1, S.top, S.height, D.top, D.height, r->dst->height, &dst.top, &dst.height);
        // A share narrower than one reduced pixel shifts down to 0 and is not copied, though its
        // tile still counts.
        if (dst.width > 0 && dst.height > 0 && src.width > 0 && src.height > 0) {
          itlCopyImage(tile, r->dst, &src, &dst, gIITInterpMethod);
        }
        ++copied;
      }
      // Checked after the copy, so a tile delivered together with a stop or end of row is still
      // drawn.
      if (step == IIT_STEP_STOP) return copied;
      if (step == IIT_STEP_END_ROW) break;
    }
  }
  return copied;
}

void iitCopyDecoded(const ItlImage *decoded, ItlImage *dst, const ItlRect *D) {
  const ItlRect whole{0, 0, decoded->width, decoded->height};
  ItlRect d = *D;
  itlCopyImage(decoded, dst, &whole, &d, gIITInterpMethod);
}
