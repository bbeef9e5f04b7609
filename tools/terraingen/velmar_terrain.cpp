// velmar-terrain FILE X Y [X2 Y2 [N]]: the tile of a 3-D terrain dataset
// under a world position, its data file and offset, its blocks once loaded
// and the height there; with a second position, the heights at N points
// (11 unless given) along the line between the two.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CDamCamera.h"
#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DAMLIB/damlib.h"

namespace {

// The heights along the line, one point a line: x, y and the height in metres.
bool profile(double x0, double y0, double x1, double y1, int n) {
  const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
  std::vector<S32> z(n);
  std::vector<double> px(n), py(n);
  if (GetZProfile(xs, ys, 2, n, 1, z.data(), px.data(), py.data()) != 1) {
    std::printf("no profile\n");
    return false;
  }
  std::printf("profile of %d points\n", n);
  for (int k = 0; k < n; ++k) {
    if (GetTileByPos(px[k], py[k], 0) < 0) {
      std::printf("%.3f %.3f outside the dataset\n", px[k], py[k]);
    } else if (z[k] == kDamNoProfileHeight) {
      std::printf("%.3f %.3f no height\n", px[k], py[k]);
    } else {
      std::printf("%.3f %.3f %.3f m\n", px[k], py[k], z[k] / 8.0);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const int points = argc == 7 ? std::atoi(argv[6]) : 11;
  if ((argc != 4 && argc != 6 && argc != 7) || points < 2 || points > 100000) {
    std::fprintf(stderr, "usage: velmar-terrain FILE X Y [X2 Y2 [N]]  (2 <= N <= 100000)\n");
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
  gDamCamera.vertExag = 8;  // heights as they are, not exaggerated
  const double x = std::atof(argv[2]), y = std::atof(argv[3]);
  S32 z, depth;
  if (GetZValue(x, y, 0, &z, &depth, nullptr) == 1) {
    std::printf("height %.3f m, water depth %.3f m\n", z / 8.0, depth / 8.0);
  } else {
    std::printf("no height at %s %s\n", argv[2], argv[3]);
    failed = 1;
  }
  if (argc >= 6 && !profile(x, y, std::atof(argv[4]), std::atof(argv[5]), points)) failed = 1;
  DatasetMgr_CloseDataset(&gDatasetMgr);
  ReleaseBlockCache();
  return failed ? 1 : 0;
}
