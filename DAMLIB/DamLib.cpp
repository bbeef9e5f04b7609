/*
 * Exposes the library as plain functions over shared global state: the dataset manager, the camera
 * and the block cache. InitDamLib must succeed before OpenDataset does anything, and
 * ShutDownDamLib takes the state down again. Tile calls check the index, and many also that the
 * tile is loaded, before passing the work to the dataset manager or the tile code. Positions
 * arrive in world, dataset (world minus origin) or scaled scene coordinates and are converted
 * here, while fixed-point heights and the camera position are held in eighths (damFixed).
 */
#include "DAMLIB/damlib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DamAngle.h"
#include "DamBlock.h"
#include "DamTxtLink.h"
#include "runtime/h_memory.h"

namespace {

// Checks the range only. A tile in range may still be unloaded, so code that needs its object must
// also test tileObjects[i] for null.
bool valid(int i) { return i >= 0 && i < gDatasetMgr.tileCount; }

// A line buffer of 98,304 entries when the caller gives none.
constexpr U32 kContourLineBytes = 393216;

// Clamps where a plain cast would wrap, so a huge height keeps its sign instead of turning from a
// peak into a pit.
int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A damFixed value times the vertical exaggeration (damFixed).
int32_t exaggerated(int32_t v) { return saturate((static_cast<int64_t>(v) * gDamCamera.vertExag) >> 3); }

// Null when the array would exceed the largest block or no memory is free. The caller frees the
// result with H_MEMORY_vFree.
float *floats(int n) {
  const uint64_t bytes = static_cast<uint64_t>(n) * sizeof(float);
  return bytes <= H_MEMORY_LARGEST ? static_cast<float *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes))) : nullptr;
}

// A profile height (damFixed) in the caller's output mode.
int32_t profileOutput(int32_t v, int mode) {
  if (mode == 0) {
    const float f = v == kDamNoProfileHeight ? -99999.0f : DamFixed_ToFloat(v);
    int32_t bits;
    // In mode 0 the integer slot carries the bits of a float, so the caller reads the array as
    // floats: a height of 12 eighths is stored as the bits of 1.5f.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  // Three fraction bits plus a shift of 13 make sixteen: 12 eighths (1.5) become 98304, which is
  // 1.5 x 65536. The shift is done unsigned because v may be negative, and the no-height value
  // passes through unshifted.
  if (mode == 2 && v != kDamNoProfileHeight) return static_cast<int32_t>(static_cast<uint32_t>(v) << 13);
  return v;
}

}  // namespace

// Mode 0 takes world coordinates and mode 1 coordinates already relative to the origin; other
// modes give -1.
int GetTileByPos(double x, double y, int mode) {
  double pt[2] = {x, y};
  if (mode == 0) {
    pt[0] -= gDatasetMgr.header.originX;
    pt[1] -= gDatasetMgr.header.originY;
  } else if (mode != 1) {
    return -1;
  }
  return DatasetMgr_FindTileByPos(&gDatasetMgr, pt);
}

// The rectangle goes on exactly as given, together with mode; no origin is subtracted here.
int GetTilesInRect(const double rect[4], int mode, int32_t *list, int max) {
  const DatasetBounds r = {0, 0, rect[0], rect[1], rect[2], rect[3]};
  return DatasetMgr_GetTilesInRect(&gDatasetMgr, &r, mode, list, max);
}

int LoadTile(int i) { return valid(i) ? DatasetMgr_LoadTile(&gDatasetMgr, i) : 0; }

// An index out of range counts as already released and gives 1, where LoadTile answers 0.
int ReleaseTile(int i) { return valid(i) ? DatasetMgr_ReleaseTile(&gDatasetMgr, i) : 1; }

int LoadTileStage(int i, int s) {
  if (!valid(i)) return 0;
  const DamTile *t = gDatasetMgr.tileObjects[i];
  // The number of stages is known only from the tile object, so the tile itself must be loaded
  // before its stages.
  if (t == nullptr || s < 0 || s >= t->stageCount) return 0;
  return DatasetMgr_LoadTileStage(&gDatasetMgr, i, s);
}

int ReleaseTileStage(int i, int s) { return valid(i) ? DatasetMgr_ReleaseTileStage(&gDatasetMgr, i, s) : 0; }

int DiscardAllTileBlocks(int i) {
  if (!valid(i)) return -1;
  DatasetMgr_DiscardAllTileBlocks(&gDatasetMgr, i);
  return 0;
}

int GetTileBlocks(int i) { return valid(i) ? DatasetMgr_GetTileBlocks(&gDatasetMgr, i) : -1; }

int GetTileLoadedBlocks(int i) { return valid(i) ? DatasetMgr_GetTileLoadedBlocks(&gDatasetMgr, i) : -1; }

int GetTileLoadedStages(int i) { return valid(i) ? DatasetMgr_GetTileLoadedStages(&gDatasetMgr, i) : -1; }

// Returns the full number of loaded tiles even when the list is shorter: with 5 loaded and max 3,
// three indices are written and 5 is returned. A call with max 0 therefore just asks for the size
// needed.
int GetLoadedTiles(int32_t *list, unsigned max) {
  const int loaded = gDatasetMgr.loadedTileCount;
  if (loaded == 0 || gDatasetMgr.tileCount == 0 || max == 0) return loaded;
  unsigned written = 0;
  for (int i = 0; i < gDatasetMgr.tileCount && written < max; ++i) {
    if (gDatasetMgr.tileObjects[i] != nullptr) list[written++] = i;
  }
  return loaded;
}

// The length of the use list: claimed entries whatever their load state, and the marker too once
// it has been placed.
int GetLoadedBlocks() { return gBlockCache.listCount; }

void BeginNewRefinement() { DamBlock_PlaceMarker(); }

// The answer is measured from the list, not taken from n, because the release ends early at the
// marker. The marker itself stays linked and does not affect the difference.
int DiscardUnusedBlocks(unsigned n) {
  const int before = gBlockCache.listCount;
  DamTile_ReleaseUnusedBlocks(n);
  return before - gBlockCache.listCount;
}

// dst needs room for the path and its terminator; SetDataPath accepts only paths shorter than
// kDamPathSize.
void GetDataPath(char *dst) { std::memcpy(dst, gDatasetMgr.dataPath, std::strlen(gDatasetMgr.dataPath) + 1); }

void SetDataPath(const char *path) {
  if (path == nullptr || std::strlen(path) >= kDamPathSize) return;
  std::memcpy(gDatasetMgr.dataPath, path, std::strlen(path) + 1);
}

// Hands back the callback it replaces, so that a caller can restore it later.
DamLoadBlockFn SetLoadBlockCallback(DamLoadBlockFn fn) {
  const DamLoadBlockFn previous = DamTile_sLoadBlockCallback;
  DamTile_sLoadBlockCallback = fn;
  return previous;
}

// Returns -1 when the mode is unknown or no tile lies at the position, 0 when the tile is not
// loaded or its mesh gives no value, and 1 when z is set.
int GetZValue(double x, double y, int mode, S32 *z, S32 *z2, S32 *tile) {
  double pt[2] = {x, y};
  if (mode == 0) {
    pt[0] -= gDatasetMgr.header.originX;
    pt[1] -= gDatasetMgr.header.originY;
  } else if (mode == 3) {
    if (gDamCamera.sceneScale == 0) return -1;
    // Undoes the scene scale, where 256 means 1:1: at a scale of 512, scene x 1000 is dataset x
    // 500.
    pt[0] = pt[0] * 256 / gDamCamera.sceneScale;
    pt[1] = pt[1] * 256 / gDamCamera.sceneScale;
  } else if (mode != 1) {
    return -1;
  }
  const int i = DatasetMgr_FindTileByPos(&gDatasetMgr, pt);
  if (i < 0) return -1;
  // Set before the loaded check, so a caller that gets 0 still learns which tile to load.
  if (tile != nullptr) *tile = i;
  DamTile *t = gDatasetMgr.tileObjects[i];
  if (t == nullptr) return 0;
  int32_t h = 0, depth = 0;
  if (!DamTile_GetMeshValue(t, DamFixed_FromDouble(pt[0]), DamFixed_FromDouble(pt[1]), kDamDatasetFixed, &h, &depth,
                            nullptr))
    return 0;
  // The no-height value is passed on as it is; multiplied by the exaggeration it would look like
  // an ordinary height.
  if (h == kDamNoHeight) {
    *z = h;
    if (z2 != nullptr) *z2 = 0;
    return 1;
  }
  *z = exaggerated(h);
  if (z2 != nullptr) *z2 = exaggerated(depth);
  return 1;
}

int GetZProfile(const double *xs, const double *ys, int count, int n, int mode, S32 *z, double *xout, double *yout) {
  if (count < 1 || n < 1) return 0;
  float *work[4] = {floats(count), floats(count), floats(n), floats(n)};
  // Every exit after the allocations goes through here, so the scratch arrays are freed on failure
  // as well; those that could not be had are null and skipped.
  const auto done = [&work](int result) {
    for (float *w : work) {
      if (w != nullptr) H_MEMORY_vFree(w);
    }
    return result;
  };
  for (float *w : work) {
    if (w == nullptr) return done(0);
  }
  const double ox = gDatasetMgr.header.originX, oy = gDatasetMgr.header.originY;
  for (int k = 0; k < count; ++k) {
    // The origin is taken off in double precision, before narrowing. Around 5,400,000 a float
    // moves in steps of 0.5, so narrowing 5400000.25 first would lose the quarter.
    work[0][k] = static_cast<float>(xs[k] - ox);
    work[1][k] = static_cast<float>(ys[k] - oy);
  }
  // With equal counts the caller's points are sampled where they are; resampling would shift the
  // inner ones to even spacing. A single point with n above 1 fails in InterpPolyLine and gives 0.
  if (count == n) {
    std::memcpy(work[2], work[0], sizeof(float) * static_cast<size_t>(n));
    std::memcpy(work[3], work[1], sizeof(float) * static_cast<size_t>(n));
  } else if (InterpPolyLine(work[0], work[1], count, work[2], work[3], n) != 0) {
    return done(0);
  }
  if (xout != nullptr && yout != nullptr) {
    for (int k = 0; k < n; ++k) {
      xout[k] = static_cast<double>(work[2][k]) + ox;
      yout[k] = static_cast<double>(work[3][k]) + oy;
    }
  }
  DatasetMgr_GetZProfile(&gDatasetMgr, work[2], work[3], n, z);
  // The manager leaves damFixed heights in z, which are converted in place to the caller's mode.
  for (int k = 0; k < n; ++k) z[k] = profileOutput(z[k], mode);
  return done(1);
}

int GetContourLines(const double rect[4], const int32_t *grid, int32_t, int32_t, int32_t, int32_t *lines, int,
                    const DamContourRaster *raster) {
  const int32_t width = grid[1], height = grid[2];
  void *ownRaster = nullptr;
  if (raster != nullptr) {
    // A raster supplied by the caller must agree with the size in grid[1] and grid[2].
    if (raster->width != width || raster->height != height || raster->kind != 4) return 0;
  } else {
    const int64_t bytes = static_cast<int64_t>(width) * height * 4;
    if (width <= 0 || height <= 0 || bytes > H_MEMORY_LARGEST) return 0;
    ownRaster = H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes));
    if (ownRaster == nullptr) return 0;
  }
  void *ownLines = nullptr;
  if (lines == nullptr) {
    ownLines = H_MEMORY_pvMallocNoWait(kContourLineBytes);
    if (ownLines == nullptr) {
      if (ownRaster != nullptr) H_MEMORY_vFree(ownRaster);
      return 0;
    }
  }
  const double ox = gDatasetMgr.header.originX, oy = gDatasetMgr.header.originY;
  const double r[4] = {rect[0] - ox, rect[1] - oy, rect[2] - ox, rect[3] - oy};
  const int result = DatasetMgr_GetContourLines(&gDatasetMgr, r);
  if (ownLines != nullptr) H_MEMORY_vFree(ownLines);
  if (ownRaster != nullptr) H_MEMORY_vFree(ownRaster);
  return result == 0 ? 1 : 0;
}

int32_t gDamLibInitialized = 0;

namespace {

// Null both for an index out of range and for a tile that is not loaded, so callers need one test
// for the two cases.
DamTile *loadedTile(int i) { return valid(i) ? gDatasetMgr.tileObjects[i] : nullptr; }

// A scale of 0 counts as 256, that is 1:1, which keeps the division in W3DToDataset away from
// zero.
double sceneScale() { return gDamCamera.sceneScale != 0 ? gDamCamera.sceneScale : 256; }

}  // namespace

int InitDamLib(int loadBufferSize, void *loadBuffer, int blockCount, int blockSize, void *cacheMemory) {
  // A second call while the library is running is refused and leaves the running state untouched.
  if (blockCount > kDamMaxCacheBlocks || gDamLibInitialized) return 0;
  InitCosSinTables();
  DatasetMgr_DatasetMgr(&gDatasetMgr);
  DamCamera_DamCamera(&gDamCamera);
  // Set before the buffers are requested, because ShutDownDamLib takes down the dataset manager
  // and the cache only when this flag is set, and the failure path below relies on that.
  gDamLibInitialized = 1;
  // Worked out in 64 bits for comparison with the byte count from InitBlockCache. A count or size
  // of 0 would match that function's failure value of 0, hence the separate test that want is
  // positive.
  const int64_t want = static_cast<int64_t>(blockCount) * blockSize;
  const int got = InitBlockCache(blockCount, blockSize, cacheMemory);
  // A load buffer that cannot be had also leaves nothing held.
  if (want > 0 && got == want && loadBufferSize != 0 && InitLoadBuffer(loadBufferSize, loadBuffer) == 1) return 1;
  ShutDownDamLib();
  return 0;
}

void ShutDownDamLib() {
  ReleaseLoadBuffer();
  gLoadBufferSize = 0;
  if (gDamLibInitialized) {
    // The dataset goes before the cache: tile slots hold indices into gBlockCache.entries, and
    // discarding a tile's blocks needs those entries to exist.
    DatasetMgr_Destructor(&gDatasetMgr);
    gDamLibInitialized = 0;
    ReleaseBlockCache();
  }
  CloseTextureLinkFile();
  DamTile_ReleaseNormIdxBuffer();
}

int OpenDataset(const char *path) { return gDamLibInitialized ? DatasetMgr_OpenDataset(&gDatasetMgr, path) : 0; }

void CloseDataset() { DatasetMgr_CloseDataset(&gDatasetMgr); }

// The stored file name doubles as the open flag: an empty name means that no dataset is open.
int DatasetIsOpen() { return gDatasetFileName[0] != '\0' ? 1 : 0; }

int ReadDatasetExtents(const char *path, double out[4]) {
  DatasetBounds b;
  if (path == nullptr || !DatasetMgr_ReadDatasetBounds(&gDatasetMgr, path, &b)) return 0;
  out[0] = b.x0, out[1] = b.y0, out[2] = b.x1, out[3] = b.y1;
  return 1;
}

int GetDatasetFormatInfo(int type) {
  const DatasetHeader &h = gDatasetMgr.header;
  // Types 1 and 2 pick bits 8 and 1 of flagsA, while 4, 8 and 16 serve directly as masks on
  // flagsB; type 8 tests flagsB & 8.
  switch (type) {
    case 1:
      return (h.flagsA >> 8) & 1;
    case 2:
      return (h.flagsA >> 1) & 1;
    case 4:
    case 8:
    case 16:
      return (h.flagsB & type) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

void GetDatasetExtents(double out[4]) {
  const DatasetBounds &b = gDatasetMgr.header.bounds;
  out[0] = b.x0, out[1] = b.y0, out[2] = b.x1, out[3] = b.y1;
}

void GetDatasetOrigin(double *x, double *y) { *x = gDatasetMgr.header.originX, *y = gDatasetMgr.header.originY; }

void GetDatasetMinMaxZ(double *lo, double *hi) { *lo = gDatasetMgr.header.zMin, *hi = gDatasetMgr.header.zMax; }

double GetDatasetResolution() { return gDatasetMgr.header.resolution; }

int GetDatasetTileNum() { return gDatasetMgr.tileCount; }

int GetTileNum() { return gDatasetMgr.tileCount; }

void WorldToDataset(double *x, double *y) { *x -= gDatasetMgr.header.originX, *y -= gDatasetMgr.header.originY; }

void DatasetToWorld(double *x, double *y) { *x += gDatasetMgr.header.originX, *y += gDatasetMgr.header.originY; }

void DatasetToW3D(double *x, double *y) {
  if (gDamCamera.sceneScale == 256) return;
  *x = *x * sceneScale() / 256, *y = *y * sceneScale() / 256;
}

void W3DToDataset(double *x, double *y) {
  if (gDamCamera.sceneScale == 256) return;
  *x = *x * 256 / sceneScale(), *y = *y * 256 / sceneScale();
}

// Origin first, then scale; W3DToWorld undoes the two in reverse. With origin 1000 and scale 512,
// world 1100 becomes 100, then 200.
void WorldToW3D(double *x, double *y) {
  WorldToDataset(x, y);
  DatasetToW3D(x, y);
}

void W3DToWorld(double *x, double *y) {
  W3DToDataset(x, y);
  DatasetToWorld(x, y);
}

int GetTileStatus(int i) {
  if (!valid(i)) return -1;
  return gDatasetMgr.tileObjects[i] != nullptr ? 1 : 0;
}

// dst needs 17 bytes: the sixteen of the name field are copied whole, whether or not they contain
// a zero, and a terminator is added.
int GetTileName(int i, char *dst) {
  if (!valid(i)) return 0;
  std::memcpy(dst, gDatasetMgr.tiles[i].name, 16);
  dst[16] = '\0';
  return 1;
}

// dst should hold kDamPathSize bytes, the size DoLoadBlock gives the same call. The start offset
// is not passed on.
int GetTileFileName(int i, char *dst) {
  if (!valid(i)) return 0;
  int32_t offset;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, i, dst, &offset);
  return 1;
}

int GetTileExtents(int i, double out[4]) {
  if (!valid(i)) return 0;
  const DatasetBounds &b = gDatasetMgr.tiles[i].bounds;
  out[0] = b.x0, out[1] = b.y0, out[2] = b.x1, out[3] = b.y1;
  return 1;
}

int GetTileExtents_Fix(int i, int32_t out[4]) {
  if (!valid(i)) return 0;
  if (const DamTile *t = gDatasetMgr.tileObjects[i]) {
    out[0] = t->x0, out[1] = t->y0, out[2] = t->x1, out[3] = t->y1;
    return 1;
  }
  const DatasetBounds &b = gDatasetMgr.tiles[i].bounds;
  // An unloaded tile is answered from the dataset's tile table. Dropping the fraction before
  // scaling means 12.7 gives 12 x 8 = 96, not 101.
  const double v[4] = {b.x0, b.y0, b.x1, b.y1};
  // Truncated toward zero, then eighths; bounds beyond the range saturate.
  for (int k = 0; k < 4; ++k) out[k] = saturate(static_cast<int64_t>(std::clamp(std::trunc(v[k]), -3e9, 3e9)) * 8);
  return 1;
}

int GetTileMinMaxZ(int i, double *lo, double *hi) {
  if (!valid(i)) return 0;
  *lo = gDatasetMgr.tiles[i].zMin, *hi = gDatasetMgr.tiles[i].zMax;
  return 1;
}

// The fixed-point limits live in the tile object, so the tile must be loaded, unlike for
// GetTileMinMaxZ, which reads the tile table.
int GetTileMinMaxZ_Fix(int i, int32_t *lo, int32_t *hi) {
  const DamTile *t = loadedTile(i);
  if (t == nullptr) return 0;
  *lo = t->zMin, *hi = t->zMax;
  return 1;
}

int GetTileGridSize(int i) { return valid(i) ? gDatasetMgr.tiles[i].gridSize : 0; }

double GetTileGridStep(int i) { return valid(i) ? gDatasetMgr.tiles[i].gridStep : 0.0; }

int GetTileDataSize(int i) { return valid(i) ? gDatasetMgr.tiles[i].dataSize : 0; }

int GetTileStageNum(int i) {
  const DamTile *t = loadedTile(i);
  // -1 keeps a tile that is not loaded apart from one with no stages.
  return t != nullptr ? t->stageCount : -1;
}

int32_t GetTileTexture(int i) {
  const DamTile *t = loadedTile(i);
  return t != nullptr ? static_cast<int32_t>(t->texture) : 0;
}

int SetTileTexture(int i, int32_t v) {
  DamTile *t = loadedTile(i);
  if (t == nullptr) return 0;
  t->texture = static_cast<uint32_t>(v);
  return 1;
}

int TileHasInvalidPoints(int i) {
  const DamTile *t = loadedTile(i);
  // Also 0 when the tile is not loaded, so 0 alone does not show that all its points are valid.
  return t != nullptr && t->validityOffset != 0 ? 1 : 0;
}

int GetValidityMap(int i, DamTexture *out) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_GetValidityMap(t, out) : 0;
}

int ReadTexture(int i, int kind, DamTexture *out) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_ReadTexture(t, kind, out) : 0;
}

int GetTextureInfo(int i, int kind, DamTextureInfo *out) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_GetTextureInfo(t, kind, out) : 0;
}

int GetHMapMinMax(int i, float *lowest, float *highest) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_GetHMapMinMax(t, lowest, highest) : 0;
}

int RefineTileMesh_Fix(int i, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_RefineTileMesh_Fix(t, vertices, water, texture, capacity) : 0;
}

int RefineTileStrip_Fix(int i, int32_t *vertices, int32_t *water, int32_t *texture, uint32_t capacity,
                        int32_t *indices, uint32_t indexCapacity, int32_t *indexCount) {
  DamTile *t = loadedTile(i);
  return t != nullptr
             ? DamTile_RefineTileStrip_Fix(t, vertices, water, texture, capacity, indices, indexCapacity, indexCount)
             : 0;
}

int RefineTileMesh(int i, float *vertices, float *normals, float *water, float *texture, uint32_t capacity) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_RefineTileMesh(t, vertices, normals, water, texture, capacity) : 0;
}

int RefineTileStrip(int i, float *vertices, float *normals, float *water, float *texture, uint32_t capacity,
                    int32_t *indices, uint32_t indexCapacity, int32_t *indexCount) {
  DamTile *t = loadedTile(i);
  return t != nullptr ? DamTile_RefineTileStrip(t, vertices, normals, water, texture, capacity, indices,
                                                indexCapacity, indexCount)
                      : 0;
}

int TileIsInViewFrustum(int i, float d) {
  // The comparison also turns away NaN, which the conversion would make 0.
  return d > 0.0f ? DamCamera_TileIsInViewFrustum(&gDamCamera, i, DamFixed_FromFloat(d)) : 0;
}

int GetTilesInViewFrustum(float d, int32_t *list, int max) {
  return DamCamera_GetTilesInViewFrustum(&gDamCamera, DamFixed_FromFloat(d), list, max);
}

void SetCameraPos(float x, float y, float z) {
  SetCameraPos_Fix(DamFixed_FromFloat(x), DamFixed_FromFloat(y), DamFixed_FromFloat(z));
}

void SetCameraPos_Fix(int32_t x, int32_t y, int32_t z) {
  gDamCamera.pos[0] = x, gDamCamera.pos[1] = y, gDamCamera.pos[2] = z;
}

void GetCameraPos(float *x, float *y, float *z) {
  *x = DamFixed_ToFloat(gDamCamera.pos[0]), *y = DamFixed_ToFloat(gDamCamera.pos[1]);
  *z = DamFixed_ToFloat(gDamCamera.pos[2]);
}

void GetCameraPos_Fix(int32_t *x, int32_t *y, int32_t *z) {
  *x = gDamCamera.pos[0], *y = gDamCamera.pos[1], *z = gDamCamera.pos[2];
}

void SetCameraViewDirection(float x, float y, float z) { DamCamera_SetViewDirection(&gDamCamera, x, y, z); }

// The direction is stored in 64ths, so a component of 64 reads back as 1.0.
void GetCameraViewDirection(float *x, float *y, float *z) {
  *x = static_cast<float>(gDamCamera.viewDir[0]) / 64.0f, *y = static_cast<float>(gDamCamera.viewDir[1]) / 64.0f;
  *z = static_cast<float>(gDamCamera.viewDir[2]) / 64.0f;
}

// Kept in eighths of a pixel: 1.3 is stored as 10 and GetScreenError returns 1.25.
void SetScreenError(float px) { gDamCamera.screenError = DamFixed_FromFloat(px); }

float GetScreenError() { return DamFixed_ToFloat(gDamCamera.screenError); }

// Values up to 0.1, and NaN, fall back to 1.0. A factor of 1.5 is stored as 12, so a height of 80
// eighths (10.0) becomes 80 x 12 >> 3 = 120, or 15.0.
void SetVerticalExageration(float e) { gDamCamera.vertExag = DamFixed_FromFloat(e > 0.1f ? e : 1.0f); }

float GetVerticalExageration() { return DamFixed_ToFloat(gDamCamera.vertExag); }

void SetFieldOfViewParams(float hfov, float vfov, int width) {
  // Written as a negated condition so that NaN is refused too. Refused angles leave all three
  // camera fields as they were.
  if (!(hfov > 0.0f && hfov < 170.0f && vfov > 0.0f && vfov < 170.0f)) return;
  // Half the angle in steps of the 512-step tables: 512 / 360 / 2 is 0.7111, so 90 degrees give 64
  // steps, or 45 degrees.
  const auto half = [](float degrees) { return static_cast<int32_t>(degrees * 0.7111111f + 0.5f) % 512; };
  gDamCamera.halfFovV = half(vfov);
  gDamCamera.halfFovH = half(hfov);
  // The factor is pi / 360, which yields half the angle in radians. For 90 degrees and a width of
  // 1024 the tangent is 1 and the stored distance is 8192 eighths.
  gDamCamera.projDist = DamFixed_FromFloat(static_cast<float>(width) / std::tan(hfov * 0.008726646f));
}

void SetLightDir(float x, float y, float z) { DamCamera_SetLightDir(&gDamCamera, x, y, z); }

int SetHeightMapBits(const U8 *map) {
  if (map == nullptr) return 0;
  // map must supply as many bytes as gHeightColorMap holds; there is no length to check it
  // against.
  std::memcpy(gHeightColorMap, map, sizeof gHeightColorMap);
  return 1;
}

int LoadHeightMap(const char *path) {
  // Filled first, so a short file leaves the remaining bytes at 255. A file that cannot be opened
  // returns 0, but the previous colours are already gone.
  std::memset(gHeightColorMap, 255, sizeof gHeightColorMap);
  FILE *f = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (f == nullptr) return 0;
  (void)std::fread(gHeightColorMap, 1, sizeof gHeightColorMap, f);
  std::fclose(f);
  return 1;
}

// Takes n colour bands bounded by n + 1 levels, the first below zero and the last above it. Those
// signs keep both divisors, deep and high, from being zero.
int SetHeightMap(int n, const float *levels, const U8 *colours) {
  if (levels == nullptr || colours == nullptr || n < 1 || n > 256 || !(levels[0] < 0.0f) || !(levels[n] > 0.0f))
    return 0;
  uint8_t cls[257];
  const float deep = std::fabs(levels[0]), high = std::fabs(levels[n]);
  for (int k = 0; k <= n; ++k) {
    const float v = levels[k];
    // Zero and above map to 128..255, below zero to 0..127, each side with its own scale. For
    // outer levels -100 and 200, level 50 gives 159.75 and class 160; level -50 gives 63.5 and
    // class 64.
    const float c = v >= 0.0f ? 128.0f + v * 127.0f / high : (v - levels[0]) * 127.0f / deep;
    // Clamped first: a level outside the outer two would not fit a byte.
    const float r = std::clamp(c > 0.0f ? c + 0.5f : c - 0.5f, -1e6f, 1e6f);
    cls[k] = static_cast<uint8_t>(static_cast<int32_t>(r));
  }
  // j follows c upward through the bands. With classes 0, 128 and 255, c up to 127 takes colour 0
  // and the rest take colour 1.
  int j = 0;
  for (int c = 0; c < 256; ++c) {
    // Bands stay within the n given: levels out of order cannot take j past them.
    while (c <= 254 && j < n - 1 && c >= cls[j + 1]) ++j;
    // The map is stored from the top down: the highest class, 255, goes to the first three bytes
    // and class 0 to offset 765.
    std::memcpy(gHeightColorMap + 3 * (255 - c), colours + 3 * j, 3);
  }
  return 1;
}
