// Tile images and validity maps from the input, stored in a written tile:
// the first byte picks the codecs, the record's size and bytes per pixel
// and whether the validity stream is compressed here first. Every read
// ends with 0 or 1 and writes nothing past the caller's buffer.
#include <zlib.h>

#include <vector>

#include "CDamTile.h"
#include "DAMLIB/damlib.h"
#include "dam_fuzz.h"
#include "terraingen.h"

using damfuzz::Require;

namespace {

const terraingen::Dataset &Written() {
  static const terraingen::Dataset d = [] {
    terraingen::Options o;
    o.tilesX = o.tilesY = 1;
    o.levels = 6;
    o.height = terraingen::SampleHeight;
    terraingen::Dataset set = terraingen::BuildDataset(o);
    damfuzz::WriteFile("images.D3D", set.file.data(), set.file.size());
    return set;
  }();
  return d;
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The stream as an image of the tile: its header field block at field.
void store(std::vector<uint8_t> &tile, size_t field, const uint8_t *data, size_t size, unsigned codec, unsigned side) {
  put32(tile, field, static_cast<uint32_t>(tile.size()));
  put32(tile, field + 4, static_cast<uint32_t>(size));
  tile[field + 8] = static_cast<uint8_t>(side), tile[field + 9] = static_cast<uint8_t>(side >> 8);
  tile[field + 10] = static_cast<uint8_t>(codec), tile[field + 11] = 0;
  tile.insert(tile.end(), data, data + size);
}

uint8_t sLoad[1 << 16];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  damfuzz::SetUpOnce();
  const uint8_t pick = data[0], shape = data[1];
  data += 2, size -= 2;
  const terraingen::Dataset &d = Written();
  std::vector<uint8_t> tile = d.dataFiles.begin()->second;
  const unsigned side = 1u + (shape & 63);
  // One stream serves as every image; the validity map as given or compressed.
  store(tile, 136, data, size, pick & 3, side);
  store(tile, 156, data, size, (pick >> 2) & 3, side);
  store(tile, 180, data, size, (pick >> 4) & 3, side);
  std::vector<uint8_t> z(compressBound(size) + 1);
  uLongf zLength = z.size();
  if ((pick & 0x40) && compress2(z.data(), &zLength, data, size, 6) == Z_OK) {
    put32(tile, 148, static_cast<uint32_t>(tile.size()));
    put32(tile, 152, static_cast<uint32_t>(zLength));
    tile.insert(tile.end(), z.begin(), z.begin() + static_cast<long>(zLength));
  } else {
    put32(tile, 148, static_cast<uint32_t>(tile.size()));
    put32(tile, 152, static_cast<uint32_t>(size));
    tile.insert(tile.end(), data, data + size);
  }
  damfuzz::WriteFile(d.dataFiles.begin()->first, tile.data(), tile.size());
  Require(DatasetMgr_OpenDataset(&gDatasetMgr, (damfuzz::Dir() + "/images.D3D").c_str()) == 1);
  InitLoadBuffer(sizeof sLoad, sLoad);
  if (LoadTile(0)) {
    DamTile *t = gDatasetMgr.tileObjects[0];
    const uint32_t width = (pick & 0x80) ? side : 1u + (shape >> 2);
    const uint8_t bpp = static_cast<uint8_t>(1 + (shape >> 6));
    for (int kind = -1; kind <= 4; ++kind) {
      DamTextureInfo info;
      Require(DamTile_GetTextureInfo(t, kind, &info) == (kind >= 0 && kind <= 3 ? 1 : 0));
      std::vector<uint8_t> out(static_cast<size_t>(width) * width * bpp + 64, 0x5A);
      DamTexture tex{0, width, width, out.data(), bpp};
      const int r = DamTile_ReadTexture(t, kind, &tex);
      Require(r == 0 || r == 1);
      for (size_t k = out.size() - 64; k < out.size(); ++k) Require(out[k] == 0x5A);
    }
    const int v = DamTile_LoadValidityMap(t);
    Require(v == 0 || v == -2 || v == -11 || v == -23);
    const uint32_t cells = t->gridSize - 1u;
    std::vector<uint8_t> mask(static_cast<size_t>(cells) * cells * bpp + 64, 0x5A);
    DamTexture tex{0, cells, cells, mask.data(), bpp};
    DamTile_GetValidityMap(t, &tex);
    for (size_t k = mask.size() - 64; k < mask.size(); ++k) Require(mask[k] == 0x5A);
    for (int y = -1; y <= static_cast<int>(cells); ++y) Require(DamTile_IsValidPoint(t, y, y) <= 1);
  }
  ReleaseLoadBuffer();
  DatasetMgr_CloseDataset(&gDatasetMgr);
  damfuzz::RequireCacheEmpty();
  return 0;
}
