#include "DAMLIB/damlib.h"

#include <cstring>

#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DamBlock.h"

namespace {

bool valid(int i) { return i >= 0 && i < gDatasetMgr.tileCount; }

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
