// Dataset files from the input (with an accepted version, so that the tables
// are read): the open ends with every table within its bounds, and lookups
// and file names stay inside the tables.
#include <cstring>

#include "DAMLIB/damlib.h"
#include "dam_fuzz.h"

using damfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  damfuzz::SetUpOnce();
  std::string bytes(reinterpret_cast<const char *>(data), size);
  // An odd first byte stamps the accepted version over bytes 40 to 47. The size test comes first,
  // so those eight bytes exist and data[0] is not read from an empty input.
  if (bytes.size() >= 48 && (data[0] & 1)) bytes.replace(40, 8, "DNV260a0");
  const std::string path =
      damfuzz::WriteFile("set.D3D", reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  const int opened = DatasetMgr_OpenDataset(&gDatasetMgr, path.c_str());
  DatasetBounds b;
  const int bounds = DatasetMgr_ReadDatasetBounds(&gDatasetMgr, path.c_str(), &b);
  Require(bounds == 0 || bounds == 1);
  // Bounds may be readable from a file that the open refuses, but not the other way round.
  Require(bounds == 1 || !opened);
  if (!opened) return 0;
  Require(gDatasetMgr.tileCount >= 0 && gDatasetMgr.tileCount < kDamMaxTiles);
  Require(gDatasetMgr.superTileCount >= 0 && gDatasetMgr.superTileCount <= kDamMaxSuperTiles);
  static int32_t list[kDamMaxTiles];
  const double everything[4] = {-1e300, -1e300, 1e300, 1e300};
  for (int mode = 0; mode < 2; ++mode) {
    const int n = GetTilesInRect(everything, mode, list, kDamMaxTiles);
    Require(n >= 0 && n <= gDatasetMgr.tileCount);
    for (int k = 0; k < n; ++k) Require(list[k] >= 0 && list[k] < gDatasetMgr.tileCount);
  }
  for (int i = 0; i < gDatasetMgr.tileCount && i < 64; ++i) {
    char name[kDamPathSize];
    int32_t offset;
    DatasetMgr_GetTileFileInfo(&gDatasetMgr, i, name, &offset);
    Require(std::strlen(name) < kDamPathSize);
    const DatasetBounds &t = gDatasetMgr.tiles[i].bounds;
    // Another tile, or none (-1), is accepted at this corner; the answer need not equal i, only
    // stay within the table.
    const int at = GetTileByPos(t.x0, t.y0, 1);
    Require(at >= -1 && at < gDatasetMgr.tileCount);
    // Each successful load is paired with one release, so that the cache check after the close
    // finds no entry still in use.
    if (LoadTile(i)) Require(ReleaseTile(i) == 1);
  }
  DatasetMgr_CloseDataset(&gDatasetMgr);
  damfuzz::RequireCacheEmpty();
  return 0;
}
