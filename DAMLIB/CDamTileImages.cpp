// A tile's images: colour texture, height map and shading decoded anew into
// the caller's buffer through the shared load buffer, the composite of the
// height map coloured by the height colour map and darkened by the shading,
// and the validity map kept with the tile.
#include <cstdio>
#include <cstring>

#include "CDamTile.h"
#include "DAMLIB/dam_codecs.h"
#include "DAMLIB/damlib.h"
#include "DamBlock.h"
#include "runtime/h_memory.h"

// Image reads take one path: storedOf picks an image's place, size and codec out of the tile,
// TileFile finds and opens the file, and decode turns the bytes held in gLoadBuffer into square
// pixels in the caller's buffer. A read overwrites gLoadBuffer, and the composite also uses it as
// scratch for two decoded planes. The validity map takes another path: it is inflated on first use
// into memory owned by the tile and stays until DamTile_ReleaseValidityMap.
uint8_t gHeightColorMap[768];

namespace {

enum { kCodecNone = 0, kCodecJp2 = 1, kCodecJpeg = 2 };

// One stored image of the tile.
struct Stored {
  uint32_t offset, length;
  uint16_t size, codec;
};

Stored storedOf(const DamTile *t, int kind) {
  switch (kind) {
    case kDamTextureColour:
      return {t->colourOffset, t->colourLength, t->colourSize, t->colourCodec};
    case kDamTextureHeightMap:
      return {t->hmapOffset, t->hmapLength, t->hmapSize, t->hmapCodec};
    default:
      return {t->shadeOffset, t->shadeLength, t->shadeSize, t->shadeCodec};
  }
}

// The tile's file, open for reading, and the tile's start in it.
struct TileFile {
  FILE *f = nullptr;
  int32_t start = 0;
  explicit TileFile(const DamTile *t) {
    char path[kDamPathSize];
    DatasetMgr_GetTileFileInfo(&gDatasetMgr, t->index, path, &start);
    f = Dam_OpenFile(path);
  }
  ~TileFile() {
    if (f != nullptr) std::fclose(f);
  }
  TileFile(const TileFile &) = delete;
  TileFile &operator=(const TileFile &) = delete;
  // Offsets count from the tile's start in the file and are added in 64 bits, so the sum cannot
  // wrap. A failed open or a short read gives false.
  bool read(uint32_t offset, uint32_t length, uint8_t *to) const {
    const int64_t at = static_cast<int64_t>(start) + offset;
    return f != nullptr && at >= 0 && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 &&
           std::fread(to, 1, length, f) == length;
  }
};

// Decodes a stream of the codec into width x width pixels of bpp bytes; an
// image of another size or sample count is refused before anything is
// written.
bool decode(uint16_t codec, const uint8_t *data, uint32_t length, uint32_t width, uint8_t bpp, uint8_t *out) {
  // JpegJob takes its capacity as 32 bits, so a larger pixel size is refused here rather than
  // truncated.
  const uint64_t bytes = static_cast<uint64_t>(width) * width * bpp;
  if (width == 0 || bytes > 0xFFFFFFFFu) return false;
  if (codec == kCodecJpeg) {
    JpegJob job{};
    job.input = data;
    job.inputLength = length;
    if (!JpegMemGetInfo(&job) || job.width != static_cast<S32>(width) || job.height != static_cast<S32>(width))
      return false;
    job.width = job.height = static_cast<S32>(width);
    job.components = bpp;
    job.output = out;
    job.outputCapacity = static_cast<U32>(bytes);
    return JpegDecompress(&job) != 0;
  }
  if (codec == kCodecJp2) {
    S32 w = 0, h = 0;
    if (!Jp2_DecodeImage(data, length, &w, &h)) return false;
    // The image is already decoded when its size is checked, so a mismatch has to end it before
    // leaving.
    if (w != static_cast<S32>(width) || h != static_cast<S32>(width) || gLuraDecompOutput.components != bpp) {
      Jp2_EndImage();
      return false;
    }
    return Jp2_GetImage(out, 1) != 0;
  }
  return false;
}

int readSingle(DamTile *t, int kind, DamTexture *image) {
  static constexpr uint8_t kBpp[3] = {3, 1, 1};
  const Stored s = storedOf(t, kind);
  if (image == nullptr || image->image == nullptr || s.codec == kCodecNone || image->bytesPerPixel != kBpp[kind])
    return 0;
  TileFile file(t);
  if (file.f == nullptr || gLoadBuffer == nullptr || s.length > static_cast<uint32_t>(gLoadBufferSize)) return 0;
  if (!file.read(s.offset, s.length, gLoadBuffer)) return 0;
  return decode(s.codec, gLoadBuffer, s.length, image->width, image->bytesPerPixel, image->image) ? 1 : 0;
}

int64_t cells(const DamTile *t) {
  // gridSize counts points, so a side has one cell less: 257 points give 256 x 256 = 65,536 cells.
  // Sizes 0 and 1 give 0.
  const int64_t side = static_cast<int64_t>(t->gridSize) - 1;
  return side > 0 ? side * side : 0;
}

}  // namespace

int DamTile_GetTextureInfo(DamTile *t, int kind, DamTextureInfo *info) {
  std::memset(info, 0, sizeof *info);
  if (kind < kDamTextureColour || kind > kDamTextureComposite) return 0;
  const bool composite = kind == kDamTextureComposite;
  const Stored s = storedOf(t, composite ? kDamTextureHeightMap : kind);
  // A known kind without an image still returns 1, with info all zero; only an unknown kind
  // returns 0. The composite needs both height map and shading and reports the height map's size.
  if (s.codec == kCodecNone || (composite && t->shadeCodec == kCodecNone)) return 1;
  info->width = info->height = s.size;
  info->bytesPerPixel = kind == kDamTextureColour || composite ? 3 : 1;
  info->present = 1;
  return 1;
}

int DamTile_ReadRGBTexture(DamTile *t, DamTexture *image) { return readSingle(t, kDamTextureColour, image); }
int DamTile_ReadHeightMap(DamTile *t, DamTexture *image) { return readSingle(t, kDamTextureHeightMap, image); }
int DamTile_ReadShading(DamTile *t, DamTexture *image) { return readSingle(t, kDamTextureShading, image); }

int DamTile_ReadCompositeTexture(DamTile *t, DamTexture *image) {
  const Stored hm = storedOf(t, kDamTextureHeightMap), sh = storedOf(t, kDamTextureShading);
  if (image == nullptr || image->image == nullptr || hm.codec == kCodecNone || sh.codec == kCodecNone ||
      image->bytesPerPixel != 3)
    return 0;
  TileFile file(t);
  const uint64_t n = static_cast<uint64_t>(image->width) * image->width;
  if (file.f == nullptr || gLoadBuffer == nullptr ||
      static_cast<uint64_t>(hm.length) + sh.length + 2 * n > static_cast<uint64_t>(gLoadBufferSize))
    return 0;
  // The load buffer is split into four runs: both compressed streams, then both decoded planes of
  // n bytes. The planes lie behind the streams, so decoding the heights leaves the shading stream
  // intact.
  uint8_t *hmStream = gLoadBuffer, *shStream = hmStream + hm.length;
  uint8_t *heights = shStream + sh.length, *shades = heights + n;
  if (!file.read(hm.offset, hm.length, hmStream) || !file.read(sh.offset, sh.length, shStream)) return 0;
  if (!decode(hm.codec, hmStream, hm.length, image->width, 1, heights) ||
      !decode(sh.codec, shStream, sh.length, image->width, 1, shades))
    return 0;
  uint8_t *out = image->image;
  for (uint64_t i = 0; i < n; ++i) {
    // The lookup is reversed: height 255 takes the first colour entry and 0 the last. Shade plus 1
    // runs from 1 to 256, and the shifts divide by 256 with rounding: a colour byte 200 with shade
    // 127 gives 200 x 128 >> 7 = 200, then 201 >> 1 = 100, while shade 255 leaves 200 unchanged.
    const uint8_t *e = gHeightColorMap + 3 * (255 - heights[i]);
    const unsigned s = shades[i] + 1u;
    for (int k = 0; k < 3; ++k) out[3 * i + k] = static_cast<uint8_t>((((e[k] * s) >> 7) + 1) >> 1);
  }
  return 1;
}

int DamTile_ReadTexture(DamTile *t, int kind, DamTexture *image) {
  switch (kind) {
    case kDamTextureColour:
    case kDamTextureHeightMap:
    case kDamTextureShading:
      return readSingle(t, kind, image);
    case kDamTextureComposite:
      return DamTile_ReadCompositeTexture(t, image);
    default:
      return 0;
  }
}

int DamTile_GetHMapMinMax(DamTile *t, float *lowest, float *highest) {
  if (t->hmapCodec == kCodecNone || t->hmapMin == t->hmapMax) return 0;
  *lowest = t->hmapMin;
  *highest = t->hmapMax;
  return 1;
}

// The tile's validityMap is set only after inflating succeeds; a failure frees the new memory and
// leaves the pointer null, so the next call starts over. A grid of fewer than eight cells yields
// no bytes and returns -11.
int DamTile_LoadValidityMap(DamTile *t) {
  if (t->validityOffset == 0 || t->validityMap != nullptr) return 0;
  const int64_t bytes = cells(t) >> 3;
  // sBufferValMap has exactly this many bytes, so the length must be checked before the file is
  // read into it.
  if (t->validityLength > kDamValidityMapMax) return -23;
  if (bytes <= 0 || bytes > H_MEMORY_LARGEST) return -11;
  static uint8_t sBufferValMap[kDamValidityMapMax];
  auto *map = static_cast<uint8_t *>(H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes)));
  if (map == nullptr) return -11;
  std::memset(map, 0, static_cast<size_t>(bytes));
  {
    TileFile file(t);
    if (file.f == nullptr || !file.read(t->validityOffset, t->validityLength, sBufferValMap)) {
      H_MEMORY_vFree(map);
      return -2;
    }
  }
  uint32_t produced = static_cast<uint32_t>(bytes);
  if (Zipper_DecodeData(sBufferValMap, t->validityLength, map, &produced) != 0) {
    H_MEMORY_vFree(map);
    return -11;
  }
  t->validityMap = map;
  return 0;
}

int DamTile_GetValidityMap(DamTile *t, DamTexture *image) {
  if (image == nullptr || image->image == nullptr || t->validityOffset == 0 || DamTile_LoadValidityMap(t) != 0 ||
      t->validityMap == nullptr)
    return 0;
  if (image->width != static_cast<uint32_t>(t->gridSize) - 1 || image->height != image->width) return 0;
  const uint8_t bpp = image->bytesPerPixel;
  // Any other pixel size counts as success with nothing written.
  if (bpp < 1 || bpp > 3) return 1;
  const uint64_t bytes = (static_cast<uint64_t>(image->width) * image->width) >> 3;
  uint8_t *out = image->image;
  for (uint64_t i = 0; i < bytes; ++i) {
    const uint8_t m = t->validityMap[i];
    if (m == 0x00 || m == 0xFF) {
      std::memset(out, m, 8u * bpp);  // a whole byte as one run
      out += 8u * bpp;
      continue;
    }
    for (int b = 7; b >= 0; --b) {
      std::memset(out, (m >> b) & 1 ? 0xFF : 0x00, bpp);
      out += bpp;
    }
  }
  return 1;
}

int DamTile_IsValidPoint(DamTile *t, int x, int y) {
  // A tile without a map is valid everywhere, even for points outside the grid, because this test
  // precedes the range check. With a map, outside points and a failed load give 0.
  if (t->validityOffset == 0) return 1;
  const int side = t->gridSize - 1;
  if (x < 0 || y < 0 || x >= side || y >= side) return 0;
  if (DamTile_LoadValidityMap(t) != 0 || t->validityMap == nullptr) return 0;
  // Rows follow each other without padding: with side 256, point (10, 1) is bit 266, so byte 33
  // and, with 266 & 7 = 2, a shift of 5.
  const int64_t bit = static_cast<int64_t>(y) * side + x;
  return (t->validityMap[bit >> 3] >> (7 - (bit & 7))) & 1;
}

void DamTile_ReleaseValidityMap(DamTile *t) {
  if (t->validityMap != nullptr) H_MEMORY_vFree(t->validityMap);
  t->validityMap = nullptr;
}
