#include "DAMLIB/damlib.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DamAngle.h"
#include "DamBlock.h"
#include "runtime/h_memory.h"

namespace {

bool valid(int i) { return i >= 0 && i < gDatasetMgr.tileCount; }

// A line buffer of 98,304 entries when the caller gives none.
constexpr U32 kContourLineBytes = 393216;

int32_t saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A damFixed value times the vertical exaggeration (damFixed).
int32_t exaggerated(int32_t v) { return saturate((static_cast<int64_t>(v) * gDamCamera.vertExag) >> 3); }

float *floats(int n) {
  const uint64_t bytes = static_cast<uint64_t>(n) * sizeof(float);
  return bytes <= H_MEMORY_LARGEST ? static_cast<float *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes))) : nullptr;
}

// A profile height (damFixed) in the caller's output mode.
int32_t profileOutput(int32_t v, int mode) {
  if (mode == 0) {
    const float f = v == kDamNoProfileHeight ? -99999.0f : DamFixed_ToFloat(v);
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  if (mode == 2 && v != kDamNoProfileHeight) return static_cast<int32_t>(static_cast<uint32_t>(v) << 13);
  return v;
}

}  // namespace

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

int GetTilesInRect(const double rect[4], int mode, int32_t *list, int max) {
  const DatasetBounds r = {0, 0, rect[0], rect[1], rect[2], rect[3]};
  return DatasetMgr_GetTilesInRect(&gDatasetMgr, &r, mode, list, max);
}

int LoadTile(int i) { return valid(i) ? DatasetMgr_LoadTile(&gDatasetMgr, i) : 0; }

int ReleaseTile(int i) { return valid(i) ? DatasetMgr_ReleaseTile(&gDatasetMgr, i) : 1; }

int LoadTileStage(int i, int s) {
  if (!valid(i)) return 0;
  const DamTile *t = gDatasetMgr.tileObjects[i];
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

int GetLoadedTiles(int32_t *list, unsigned max) {
  const int loaded = gDatasetMgr.loadedTileCount;
  if (loaded == 0 || gDatasetMgr.tileCount == 0 || max == 0) return loaded;
  unsigned written = 0;
  for (int i = 0; i < gDatasetMgr.tileCount && written < max; ++i) {
    if (gDatasetMgr.tileObjects[i] != nullptr) list[written++] = i;
  }
  return loaded;
}

int GetLoadedBlocks() { return gBlockCache.listCount; }

void BeginNewRefinement() { DamBlock_PlaceMarker(); }

int DiscardUnusedBlocks(unsigned n) {
  const int before = gBlockCache.listCount;
  DamTile_ReleaseUnusedBlocks(n);
  return before - gBlockCache.listCount;
}

void GetDataPath(char *dst) { std::memcpy(dst, gDatasetMgr.dataPath, std::strlen(gDatasetMgr.dataPath) + 1); }

void SetDataPath(const char *path) {
  if (path == nullptr || std::strlen(path) >= kDamPathSize) return;
  std::memcpy(gDatasetMgr.dataPath, path, std::strlen(path) + 1);
}

DamLoadBlockFn SetLoadBlockCallback(DamLoadBlockFn fn) {
  const DamLoadBlockFn previous = DamTile_sLoadBlockCallback;
  DamTile_sLoadBlockCallback = fn;
  return previous;
}

int GetZValue(double x, double y, int mode, S32 *z, S32 *z2, S32 *tile) {
  double pt[2] = {x, y};
  if (mode == 0) {
    pt[0] -= gDatasetMgr.header.originX;
    pt[1] -= gDatasetMgr.header.originY;
  } else if (mode == 3) {
    if (gDamCamera.sceneScale == 0) return -1;
    pt[0] = pt[0] * 256 / gDamCamera.sceneScale;
    pt[1] = pt[1] * 256 / gDamCamera.sceneScale;
  } else if (mode != 1) {
    return -1;
  }
  const int i = DatasetMgr_FindTileByPos(&gDatasetMgr, pt);
  if (i < 0) return -1;
  if (tile != nullptr) *tile = i;
  DamTile *t = gDatasetMgr.tileObjects[i];
  if (t == nullptr) return 0;
  int32_t h = 0, depth = 0;
  if (!DamTile_GetMeshValue(t, DamFixed_FromDouble(pt[0]), DamFixed_FromDouble(pt[1]), kDamDatasetFixed, &h, &depth,
                            nullptr))
    return 0;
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
    work[0][k] = static_cast<float>(xs[k] - ox);
    work[1][k] = static_cast<float>(ys[k] - oy);
  }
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
  for (int k = 0; k < n; ++k) z[k] = profileOutput(z[k], mode);
  return done(1);
}

int GetContourLines(const double rect[4], const int32_t *grid, int32_t, int32_t, int32_t, int32_t *lines, int,
                    const DamContourRaster *raster) {
  const int32_t width = grid[1], height = grid[2];
  void *ownRaster = nullptr;
  if (raster != nullptr) {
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
