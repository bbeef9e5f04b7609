// velmar-terrain FILE X Y: the tile of a 3-D terrain dataset under a world
// position, its data file and offset, and its blocks once loaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DAMLIB/damlib.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velmar-terrain FILE X Y\n");
    return 2;
  }
  DatasetMgr_DatasetMgr(&gDatasetMgr);
  if (InitBlockCache(48, 16384, nullptr) == 0) {
    std::fprintf(stderr, "velmar-terrain: no block cache\n");
    return 1;
  }
  if (!DatasetMgr_OpenDataset(&gDatasetMgr, argv[1])) {
    std::fprintf(stderr, "velmar-terrain: %s is no terrain dataset\n", argv[1]);
    return 1;
  }
  char path[kDamPathSize];
  GetDataPath(path);
  std::strncat(path, "3D/", sizeof path - std::strlen(path) - 1);
  SetDataPath(path);
  const int i = GetTileByPos(std::atof(argv[2]), std::atof(argv[3]), 0);
  if (i < 0) {
    std::printf("no tile at %s %s\n", argv[2], argv[3]);
    return 1;
  }
  char file[kDamPathSize];
  int32_t offset;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, i, file, &offset);
  std::printf("tile %d \"%.16s\" file %s offset %d\n", i, gDatasetMgr.tiles[i].name, file, offset);
  if (!LoadTile(i)) {
    std::printf("tile %d does not load\n", i);
    return 1;
  }
  const DamTile *t = gDatasetMgr.tileObjects[i];
  std::printf("grid %u levels %u spacing %d stages %u blocks %d (%d + %d) of %u bytes\n", t->gridSize, t->maxLevel,
              t->spacing, t->stageCount, GetTileBlocks(i), t->tree0->blockCount, t->tree1->blockCount, t->blockSize);
  int failed = 0;
  for (int s = 0; s < t->stageCount; ++s) {
    if (!LoadTileStage(i, s)) ++failed;
  }
  std::printf("stages loaded to %d, %d of %d blocks in the cache%s\n", GetTileLoadedStages(i), GetTileLoadedBlocks(i),
              GetTileBlocks(i), failed ? ", some stages failed" : "");
  DatasetMgr_CloseDataset(&gDatasetMgr);
  ReleaseBlockCache();
  return failed ? 1 : 0;
}
