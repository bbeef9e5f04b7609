// JPEG 2000 photos over the project's decoder. The file sits at the end of
// the load buffer while decoded pixels fill it from the start, so every room
// check counts both. A failed decode ends the decoder context: the rest of
// that read fails too.
#include <algorithm>
#include <cstring>
#include <utility>

#include "LSVC/l_path.h"
#include "LSVC/l_utils.h"
#include "imagery/iit_jp2.h"
#include "runtime/h_memory.h"

// Decodes a JPEG 2000 photo, or the part a draw needs, through one shared decoder context.
// ReadJP2Image loads the file, reads its properties, clips the rectangles and picks a scale, then
// decodes the region in one go or lets iitRegionLoop ask for tiles through LoadForRegion and
// LoadJP2Tile. Both ways rely on LwDecompress, where the decoder hands runs of samples to
// Lw_Decomp_Write. Handle and input are globals, so one photo is open at a time and each open
// needs its close.
JP2_Decomp_Handle gLwHandle = nullptr;
LwMemInput gDecompMemInput = {0, nullptr};
FILE *gDecompInput = nullptr;

namespace {

void EndContext() {
  if (gLwHandle != nullptr) JP2_Decompress_End(gLwHandle);
  gLwHandle = nullptr;
}

// Starts a context; a refusal that left one ends it.
bool Start(JP2_Callback_Read read, void *param) {
  const S32 r = JP2_Decompress_Start(&gLwHandle, Lw_Malloc, nullptr, Lw_Free, nullptr, read, param);
  if (r == 0) return true;
  if (gLwHandle != nullptr) {
    EndContext();
    return false;
  }
  return true;  // no context: the description that follows fails
}

bool Prop(S32 id, S32 *out) {
  intptr_t v = 0;
  if (JP2_Decompress_GetProp(gLwHandle, id, &v, 0, 0) != 0) return false;
  *out = static_cast<S32>(v);
  return true;
}

// Bytes the load buffer has left for pixels beside the file at its end.
U64 Room() {
  // Negative sizes count as 0, since the cast to U64 would make them huge. A buffer of 1,000 bytes
  // holding a file of 300 leaves 700 for pixels.
  const U64 size = static_cast<U64>(std::max(gIITLoadBufferSize, 0));
  const U64 file = static_cast<U64>(std::max(gDecompMemInput.length, 0));
  return file <= size ? size - file : 0;
}

// Decode function for iitCacheLoad; ctx must be the pair LoadJP2Tile builds. The decoded image
// points into the load buffer and owns nothing, so its pixels last only until the next decode
// overwrites them.
iitError DecodeJP2Tile(void *ctx, const ItlRect *R, ItlImage *decoded, bool *pbData) {
  const auto *c = static_cast<const std::pair<const LwInfo *, const ScaleInfo *> *>(ctx);
  // The product is taken in 64 bits: 40,000 x 40,000 x 3 is 4,800,000,000, which would wrap in 32
  // bits and could pass the room check.
  const U64 bytes = U64{static_cast<U32>(R->width)} * static_cast<U32>(R->height) * static_cast<U32>(c->first->components);
  if (bytes > Room()) return -17;
  *decoded = ItlImage{gIITLoadBuffer, R->width, R->height, c->first->components, static_cast<unsigned int>(bytes)};
  if (!LwDecompress(decoded, R, c->second->factor)) return -11;
  *pbData = true;
  return 0;
}

struct JP2_READ {
  TileCache *cache;
  const char *path;
  const LwInfo *info;
  const ScaleInfo *scale;
  iitError result;
};

S32 LoadForRegion(void *ctx, const ItlRect *R, ItlImage **tile) {
  auto *r = static_cast<JP2_READ *>(ctx);
  // Each call overwrites result, so ReadJP2Image returns the outcome of the last tile asked for.
  r->result = LoadJP2Tile(r->cache, r->path, r->info, r->scale, R, tile);
  if (*tile == nullptr) {
    r->result = -11;
    return IIT_STEP_END_ROW;
  }
  return IIT_STEP_NEXT;
}

}  // namespace

void *Lw_Malloc(S32 size, void *) { return size > 0 ? H_MEMORY_pvMallocNoWait(static_cast<U32>(size)) : nullptr; }

S32 Lw_Free(void *block, void *) {
  if (block != nullptr) H_MEMORY_vFree(block);
  return 0;
}

// Returns the number of real bytes, not the number asked for. With a file of 1,000 bytes, offset
// 990 and length 16, it copies 10 bytes, zeroes the other 6 and returns 10. An offset at or past
// the end returns 0 and leaves dst untouched.
S32 Lw_Decomp_MemRead(U8 *dst, U32 offset, U32 length, void *input) {
  const auto *in = static_cast<const LwMemInput *>(input);
  if (in == nullptr || in->data == nullptr || in->length <= 0) return 0;
  const U32 size = static_cast<U32>(in->length);
  if (offset >= size) return 0;
  if (U64{offset} + length <= size) {
    std::memcpy(dst, in->data + offset, length);
    return static_cast<S32>(length);
  }
  std::memset(dst, 0, length);
  std::memcpy(dst, in->data + offset, size - offset);
  return static_cast<S32>(size - offset);
}

// Seeks before each read, so blocks may be asked for in any order. Unlike Lw_Decomp_MemRead, a
// short read does not zero the tail.
S32 Lw_Decomp_Read(U8 *dst, U32 offset, U32 length, void *input) {
  auto *f = static_cast<FILE *>(input);
  if (f == nullptr || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return static_cast<S32>(std::fread(dst, 1, length, f));
}

S32 Lw_Decomp_Write(const void *samples, S16 component, U32 row, U32 column, U32 count, void *target) {
  const auto *t = static_cast<const LwWriteTarget *>(target);
  if (t == nullptr) return -3;
  // Samples outside the target (a decoder rounding its region up) are dropped.
  if (component < 0 || component >= t->depth || row >= static_cast<U32>(t->height) ||
      column >= static_cast<U32>(t->width)) {
    return 0;
  }
  // A run that crosses the right edge is cut there, or it would spill into the next row: at width
  // 100, column 90 and count 16, 10 samples are kept.
  const U32 n = std::min<U32>(count, static_cast<U32>(t->width) - column);
  const auto *s = static_cast<const U8 *>(samples);
  // Components are interleaved. For width 100, depth 3, row 2, column 5 and component 1 the byte
  // is (2 x 100 + 5) x 3 + 1 = 616, and the loop then steps 3 bytes per sample.
  U8 *p = t->data + ((U64{row} * static_cast<U32>(t->width)) + column) * static_cast<U32>(t->depth) + component;
  for (U32 i = 0; i < n; ++i, p += t->depth) *p = s[i];
  return 0;
}

// Call it with no context open, because the handle is cleared here without being ended.
bool LwMemOpen(const char *path) {
  gDecompMemInput = LwMemInput{0, nullptr};
  gLwHandle = nullptr;
  FILE *f = path != nullptr ? std::fopen(L_PATH_Board(path).c_str(), "rb") : nullptr;
  if (f == nullptr) return false;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length <= 0 || length > gIITLoadBufferSize || gIITLoadBuffer == nullptr || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  // A 300-byte file in a 1,000-byte buffer starts at byte 700.
  U8 *place = gIITLoadBuffer + (gIITLoadBufferSize - length);
  const bool ok = std::fread(place, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
  std::fclose(f);
  if (!ok) return false;
  gDecompMemInput = LwMemInput{static_cast<S32>(length), place};
  if (!Start(Lw_Decomp_MemRead, &gDecompMemInput)) return false;
  // The whole file is in memory already: the decoder reads it in place
  // instead of copying it block by block into memory of its own.
  if (gLwHandle != nullptr) (void)JP2_Decompress_SetProp(gLwHandle, 25, 0);
  return true;
}

bool LwFileOpen(const char *path) {
  gLwHandle = nullptr;
  LwFileClose();
  gDecompInput = path != nullptr ? std::fopen(L_PATH_Board(path).c_str(), "rb") : nullptr;
  if (gDecompInput == nullptr) return false;
  return Start(Lw_Decomp_Read, gDecompInput);
}

void LwMemClose(void) {
  // The context ends before the input is cleared, because the decoder reads through that input.
  EndContext();
  gDecompMemInput = LwMemInput{0, nullptr};
}

S32 LwFileClose(void) {
  EndContext();
  S32 r = 0;
  if (gDecompInput != nullptr) r = std::fclose(gDecompInput);
  gDecompInput = nullptr;
  return r;
}

bool LwGetInfo(LwInfo *info) {
  if (gLwHandle == nullptr) return false;
  const bool ok = Prop(1, &info->width) && Prop(2, &info->height) && Prop(3, &info->components) &&
                  Prop(4, &info->bits) && Prop(5, &info->flag) && Prop(20, &info->colourSpace) &&
                  Prop(8, &info->tileCount);
  // A count of 0 is described as one tile of the photo's full size, so later code needs no
  // separate case for it.
  if (ok && info->tileCount == 0) {
    info->tileCount = 1;
    info->tileWidth = info->width;
    info->tileHeight = info->height;
    return true;
  }
  if (ok) {
    (void)Prop(6, &info->tileWidth);
    if (Prop(7, &info->tileHeight)) return true;
  }
  EndContext();
  return false;
}

bool LwCompatible(const LwInfo *info) {
  // Lw_Decomp_Write takes one byte per sample, so only 8-bit photos can pass.
  return info->bits == 8 && info->flag != 1 && (info->colourSpace == JP2_CS_GREY || info->colourSpace == JP2_CS_SRGB);
}

bool LwDecompress(ItlImage *dst, const ItlRect *region, S32 factor) {
  // The target lives in this stack frame and the decoder is given only its address, so it is set
  // again for every region.
  LwWriteTarget target{dst->width, dst->height, dst->depth, dst->data};
  if (gLwHandle == nullptr || region->width <= 0 || region->height <= 0) {
    EndContext();
    return false;
  }
  S32 r = JP2_Decompress_SetProp(gLwHandle, 51, reinterpret_cast<intptr_t>(&target));
  if (r == 0) r = JP2_Decompress_SetProp(gLwHandle, 50, reinterpret_cast<intptr_t>(&Lw_Decomp_Write));
  if (r == 0) r = JP2_Decompress_SetProp(gLwHandle, 23, factor);
  // The region is in pixels of the reduced image, with right and bottom exclusive: left 64 and
  // width 32 go in as 64 and 96.
  if (r == 0)
    r = JP2_Decompress_Region(gLwHandle, static_cast<U32>(region->left), static_cast<U32>(region->left + region->width),
                              static_cast<U32>(region->top), static_cast<U32>(region->top + region->height));
  if (r == 0) return true;
  // -1 is memory: the decoder found no free block for its working rows.
  log_me("JPEG 2000: region %d,%d %dx%d at 1/%d not decoded: error %d%s", region->left, region->top, region->width,
         region->height, static_cast<int>(factor), static_cast<int>(r), r == JP2_ERR_MEMORY ? " (no memory)" : "");
  EndContext();
  return false;
}

void GetCacheAndBounds(const LwInfo *info, const ItlRect *S, const ItlRect *D, TileCache **cache, ScaleInfo *scale,
                       ItlRect *bounds) {
  iitChooseScale(S, D, scale);
  const bool bSquare = info->tileCount > 0 && info->tileWidth == info->tileHeight && info->tileWidth > 0;
  *cache = iitChooseCache(bSquare ? info->tileWidth : 0, scale->level, S, bounds);
}

iitError LoadJP2Tile(TileCache *cache, const char *path, const LwInfo *info, const ScaleInfo *scale,
                     const ItlRect *R, ItlImage **tile) {
  std::pair<const LwInfo *, const ScaleInfo *> ctx{info, scale};
  return iitCacheLoad(cache, path, R, DecodeJP2Tile, &ctx, tile);
}

iitError ReadJP2Image(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  LwInfo info{};
  if (!LwMemOpen(path) || !LwGetInfo(&info) || !LwCompatible(&info)) {
    LwMemClose();
    return -3;
  }
  // Only the width and height matter here: itlCheckRects clips against them and does not read the
  // pixels.
  ItlImage whole{gIITLoadBuffer, info.width, info.height, info.components, 0};
  ItlRect S = *srcRect, D = *dstRect;
  if (!itlCheckRects(&whole, dst, &S, &D)) {
    LwMemClose();
    return 0;
  }
  TileCache *cache = nullptr;
  ScaleInfo scale{};
  ItlRect bounds{};
  GetCacheAndBounds(&info, &S, &D, &cache, &scale, &bounds);
  const S32 L = scale.level;
  iitError result = 0;
  if (cache == nullptr) {
    // At level 2 a region 1,001 pixels wide is decoded 250 wide, as the shift drops the remainder.
    // A side shorter than 2^L becomes 0, which LwDecompress refuses.
    const S32 w = S.width >> L, h = S.height >> L;
    const U64 bytes = U64{static_cast<U32>(w)} * static_cast<U32>(h) * static_cast<U32>(info.components);
    ItlImage decoded{gIITLoadBuffer, w, h, info.components, static_cast<unsigned int>(bytes)};
    const ItlRect region{S.left >> L, S.top >> L, w, h};
    if (bytes > Room()) {
      result = -17;
    } else if (!LwDecompress(&decoded, &region, scale.factor)) {
      result = -11;
    } else {
      iitCopyDecoded(&decoded, dst, &D);
    }
  } else {
    // The result starts at 0, so a loop that asks for no tile counts as success.
    JP2_READ r{cache, path, &info, &scale, 0};
    const IitRegion region{info.width, info.height, info.tileWidth, L, S, D, bounds, dst};
    iitRegionLoop(&region, LoadForRegion, &r);
    result = r.result;
  }
  // Closing waits until the loop is over, because tiles are decoded from the file in the load
  // buffer.
  LwMemClose();
  if (result != 0) log_me("JPEG 2000 photo %s not drawn: error %d", path, static_cast<int>(result));
  return result;
}

iitError ReadJP2Info(const char *path, ImageInfo *out) {
  LwInfo info{};
  if (!LwMemOpen(path)) {
    LwMemClose();
    return -2;
  }
  const bool ok = LwGetInfo(&info) && LwCompatible(&info);
  LwMemClose();
  if (!ok) return -11;
  *out = ImageInfo{info.width, info.height, info.components};
  return 0;
}
