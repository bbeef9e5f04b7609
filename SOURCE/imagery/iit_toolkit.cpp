// The imagery toolkit's public face: set-up and shut-down, reads and image
// information by file kind, the resampling threshold and copy method, and
// the cache calls by tile size.
#include "imagery/iit_toolkit.h"

#include <cmath>
#include <cstring>

#include "runtime/h_memory.h"

// Holds the settings shared by the readers and the tile caches, and routes each call to the right
// one. iitInitToolkit stores the caller's load buffer and builds the caches, and iitShutdown
// undoes both. Reads and information calls choose a reader by the path's extension, while the
// cache calls look up a cache by its tile size.
U8 *gIITLoadBuffer = nullptr;
S32 gIITLoadBufferSize = 0;
S32 gIITInterpMethod = 0;
float gIITResamplingThresh = 0.65f;

namespace {

// Released caches and those without storage have size 0, so the test for a positive size keeps
// them from being found.
TileCache *CacheOfSize(S32 tileSize) {
  for (S32 i = 0; i < gTileCacheArrCount; ++i) {
    if (tileSize > 0 && gTileCacheArr[i].tileSize == tileSize) return &gTileCacheArr[i];
  }
  return nullptr;
}

// Only a is folded to lower case, so b must be given in lower case.
bool Same(const char *a, const char *b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    if (x != *b) return false;
  }
  return *a == *b;
}

}  // namespace

S32 TypeFromExtension(const char *path) {
  if (path == nullptr) return IIT_KIND_NONE;
  // Searches the whole path: with a dot only in a folder name, the text after it includes the
  // slash and matches no kind.
  const char *dot = std::strrchr(path, '.');
  if (dot == nullptr) return IIT_KIND_NONE;
  const char *ext = dot + 1;
  if (Same(ext, "g1") || Same(ext, "jpeg") || Same(ext, "jpg")) return IIT_KIND_JPEG;
  if (Same(ext, "g2") || Same(ext, "jp2")) return IIT_KIND_JP2;
  if (Same(ext, "tpg")) return IIT_KIND_TPG;
  return IIT_KIND_NONE;
}

iitError iitInitToolkit(U8 *pLoadBuffer, S32 loadBufferSize, S32 cacheCount, const S32 *tileSizes,
                        const S32 *tileCounts, void *const *storages) {
  itlInit();
  gIITLoadBuffer = pLoadBuffer;
  // The buffer is required, so without it caches from an earlier set-up are released too.
  if (pLoadBuffer == nullptr) {
    iitShutdown();
    return -1;
  }
  gIITLoadBufferSize = loadBufferSize;
  return InitTileCaches(tileSizes, tileCounts, storages, cacheCount);
}

void iitShutdown(void) {
  gIITLoadBuffer = nullptr;
  gIITLoadBufferSize = 0;
  ReleaseAllTileCaches();
}

iitError iitReadImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  const S32 kind = TypeFromExtension(path);
  if (kind == IIT_KIND_NONE) return -3;
  const ItlRect s = *srcRect, d = *dstRect;
  switch (kind) {
    case IIT_KIND_JPEG: return ReadJPGImage(path, dst, &s, &d);
    case IIT_KIND_JP2: return ReadJP2Image(path, dst, &s, &d);
    default: return ReadTpgImage(path, dst, &s, &d);
  }
}

iitError iitGetImageInfo(const char *path, ImageInfo *info) {
  switch (TypeFromExtension(path)) {
    case IIT_KIND_JPEG: return ReadJPGInfo(path, info);
    case IIT_KIND_JP2: return ReadJP2Info(path, info);
    case IIT_KIND_TPG: return ReadTpgInfo(path, info);
    default: return -3;
  }
}

// The caller owns the result and must free data before the structure that points to it.
ItlImage *iitGetImage(const char *path, const ItlRect *srcRect, S32 width, S32 height, S32 depth) {
  if (width < 1 || height < 1 || depth < 1) return nullptr;
  auto *img = static_cast<ItlImage *>(H_MEMORY_pvMallocNoWait(sizeof(ItlImage)));
  if (img == nullptr) return nullptr;
  const U64 bytes = static_cast<U64>(width) * static_cast<U64>(height) * static_cast<U64>(depth);
  // The allocator takes a 32-bit size. 40000 x 40000 x 3 is 4.8 billion bytes and is refused
  // instead of wrapping to a small block.
  img->data = bytes <= UINT32_MAX ? static_cast<unsigned char *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes)))
                                  : nullptr;
  if (img->data == nullptr) {
    H_MEMORY_vFree(img);
    return nullptr;
  }
  img->width = width;
  img->height = height;
  img->depth = depth;
  img->imageSize = static_cast<unsigned int>(bytes);
  const ItlRect whole{0, 0, width, height};
  if (TypeFromExtension(path) == IIT_KIND_NONE || iitReadImage(path, img, srcRect, &whole) != 0) {
    H_MEMORY_vFree(img->data);
    H_MEMORY_vFree(img);
    return nullptr;
  }
  return img;
}

// Callers use 1 to 2, stored as half: 1.3 becomes 0.65. The stored value never exceeds 1, so
// iitChooseScale stays at level 0 when nothing shrinks. NaN needs its own test because it passes
// both comparisons.
float iitSetResamplingThreshold(float t) {
  if (std::isnan(t) || t > 2.0f || t < 1.0f) return -1.0f;
  const float previous = gIITResamplingThresh * 2.0f;
  gIITResamplingThresh = t * 0.5f;
  return previous;
}

// Cached tiles stay usable, as iitCacheStore copies with a fixed method and this one applies only
// on the way to the destination.
S32 iitSetInterpolationMethod(S32 method) {
  const S32 previous = gIITInterpMethod;
  gIITInterpMethod = method;
  return previous;
}

iitError iitEmptyCache(S32 tileSize) {
  TileCache *c = CacheOfSize(tileSize);
  if (c == nullptr) return -8;
  EmptyCache(c);
  return 0;
}

// With null storage and a changed, valid count this returns 0, but the cache loses its size and
// later calls for it give -8.
iitError iitResizeCache(S32 tileSize, S32 tileCount, void *storage) {
  TileCache *c = CacheOfSize(tileSize);
  if (c == nullptr) return -8;
  return ResizeCache(c, tileCount, storage);
}

void iitForceFileClose(void) {
  TpgClose();
  LwFileClose();
  CloseJPGFile();
}
