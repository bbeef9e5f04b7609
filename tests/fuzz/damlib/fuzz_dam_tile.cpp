// Tile data from the input, either raw or laid over a written tile (so that
// the header, stage table and block index are mostly sound): loading, every
// stage and the trees' roots end with a result and leave nothing in the cache.
#include <cstring>
#include <vector>

#include "CDamTile.h"
#include "DAMLIB/damlib.h"
#include "dam_fuzz.h"
#include "terraingen.h"

using damfuzz::Require;

namespace {

const std::vector<uint8_t> &WrittenTile() {
  static const std::vector<uint8_t> tile = [] {
    terraingen::Options o;
    o.tilesX = o.tilesY = 1;
    o.levels = 6;
    o.blockSize = 256;
    o.stages = 3;
    o.water = true;
    o.normals = true;
    o.height = terraingen::SampleHeight;
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    damfuzz::WriteFile("tile.D3D", d.file.data(), d.file.size());
    return d.dataFiles.begin()->second;
  }();
  return tile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  damfuzz::SetUpOnce();
  std::vector<uint8_t> tile;
  if (data[0] & 1) {
    // Laid over the written tile from a place of the input's choosing.
    tile = WrittenTile();
    const size_t at = (static_cast<size_t>(data[1]) * 8) % tile.size();
    for (size_t k = 2; k < size; ++k) tile[(at + k - 2) % tile.size()] ^= data[k];
    if (data[0] & 2) tile.resize(tile.size() - (data[1] % tile.size()));
  } else {
    WrittenTile();
    tile.assign(data + 2, data + size);
  }
  damfuzz::WriteFile("T0000.dam", tile.data(), tile.size());
  Require(DatasetMgr_OpenDataset(&gDatasetMgr, (damfuzz::Dir() + "/tile.D3D").c_str()) == 1);
  if (LoadTile(0)) {
    DamTile *t = gDatasetMgr.tileObjects[0];
    Require(t->blockCount <= kDamMaxBlocks && t->stageCount <= kDamMaxStages);
    for (int s = -1; s <= t->stageCount; ++s) {
      const int r = DoLoadStage(0, s);
      Require(r <= 0);
      LoadTileStage(0, s);
    }
    Require(GetTileLoadedBlocks(0) >= 0 && GetTileLoadedBlocks(0) <= GetTileBlocks(0));
    DamTree_InitRoot(t->tree0);
    DamTree_InitRoot(t->tree1);
    BeginNewRefinement();
    DiscardUnusedBlocks(3);
    Require(ReleaseTile(0) == 1);
  }
  DatasetMgr_CloseDataset(&gDatasetMgr);
  damfuzz::RequireCacheEmpty();
  return 0;
}
