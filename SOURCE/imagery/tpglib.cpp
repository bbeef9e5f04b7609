// Tiled photo containers: the header and tile table read once per open, each
// tile's JPEG stream (the shared prefix, then the tile's bytes) decoded with
// the JPEG library's DCT scaling to the reduction level, and reads served
// through the tile caches. Sizes taken from the file are checked before they
// reach the allocator or a buffer, so a damaged container is refused.
#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "LSVC/l_path.h"
#include "iit_jpeg_mem.h"
#include "imagery/iit_tpg.h"
#include "runtime/h_memory.h"

// Decodes and encodes tiled JPEG images around one global decoder, which holds a single open
// container at a time. TpgOpen loads the header, prefix and tile table into it, Tpg_DecodeRegion
// turns a full-resolution rectangle into reduced pixels tile by tile, and TpgClose releases it
// all. ReadTpgImage runs that whole sequence for one request, either in a single decode or through
// a tile cache that calls back into the same decoder. The compressor at the end is separate and
// writes into a buffer of fixed size.
const U8 gCommonHeader[TPG_BUILTIN_PREFIX_SIZE] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};
TpgDecoder gTpgDecomp = {};

namespace {

// Blocks the allocator can hand out: a larger one would end the program.
void *Take(U64 bytes) {
  if (bytes == 0 || bytes > UINT32_MAX || H_MEMORY_mapFindPart(static_cast<U32>(bytes)) == 0) return nullptr;
  return H_MEMORY_pvMallocNoWait(static_cast<U32>(bytes));
}

void Drop(void *p) {
  if (p != nullptr) H_MEMORY_vFree(p);
}

// Divides rounding up: 100 reduced by 8 gives 107 / 8 = 13, so a partial last pixel is kept.
S32 Reduced(S32 v, S32 f) { return f > 1 ? (v + f - 1) / f : v; }

}  // namespace

// Assembles a little-endian value whatever the host's byte order and moves the cursor on by 4. The
// caller must make sure that 4 bytes are there.
U32 iitReadLong(const U8 **cursor) {
  const U8 *p = *cursor;
  *cursor += 4;
  return static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
         static_cast<U32>(p[3]) << 24;
}

// The array lists the fields in file order, so its sequence is the format. It consumes 52 bytes,
// and the values are stored unchecked; Tpg_Decompress_Start does the checking.
void TpgParseHeader(const U8 *bytes, TpgHeader *h) {
  std::memcpy(h->signature, bytes, 8);
  const U8 *p = bytes + 8;
  S32 *fields[] = {&h->tileSize,    &h->reserved1,  &h->reserved2,    &h->width,
                   &h->height,      &h->tilesAcross, &h->tilesDown,   &h->tableOffset,
                   &h->prefixOffset, &h->prefixLength, &h->metadataOffset};
  for (S32 *f : fields) *f = static_cast<S32>(iitReadLong(&p));
}

// After the fixed first three bytes the comparison is by byte order, so TPG100b0 is accepted and
// TPG099a0 is not.
bool TpgSignatureOk(const U8 *signature) {
  return std::memcmp(signature, "TPG", 3) == 0 && std::memcmp(signature, "TPG100a0", 8) >= 0;
}

// Nulling the pointers makes a repeated call harmless. The file stays open, since TpgClose owns
// that step.
void Tpg_Decompress_End(TpgDecoder *d) {
  Drop(d->table);
  Drop(d->tileBuffer);
  Drop(d->prefix);
  d->table = nullptr;
  d->tileBuffer = nullptr;
  d->prefix = nullptr;
}

// Expects an open file and no buffers held, because it assigns the pointers without freeing old
// ones. On failure the buffers are released but the file is left for the caller to close.
S32 Tpg_Decompress_Start(TpgDecoder *d) {
  U8 raw[TPG_HEADER_SIZE];
  if (std::fseek(d->file, 0, SEEK_SET) != 0 || std::fread(raw, 1, sizeof raw, d->file) != sizeof raw) return -26;
  TpgHeader h;
  TpgParseHeader(raw, &h);
  if (!TpgSignatureOk(h.signature)) return -9;
  d->width = h.width;
  d->height = h.height;
  d->tilesAcross = h.tilesAcross;
  d->tilesDown = h.tilesDown;
  d->tileSize = h.tileSize;
  d->prefixLength = h.prefixLength;
  // A zero prefixOffset selects the built-in prefix. A shorter nonzero length is refused there
  // because the full TPG_BUILTIN_PREFIX_SIZE bytes are copied later.
  if (h.tileSize <= 0 || h.tilesAcross <= 0 || h.tilesDown <= 0 || h.width <= 0 || h.height <= 0 ||
      h.prefixLength < 0 || (h.prefixOffset == 0 && h.prefixLength > 0 && h.prefixLength < TPG_BUILTIN_PREFIX_SIZE)) {
    return -26;
  }
  // The size of one uncompressed tile, 196608 bytes for a tile size of 256. It also caps the
  // compressed side: the prefix and a tile's bytes together must fit in it.
  const U64 tileBytes = U64{static_cast<U32>(h.tileSize)} * static_cast<U32>(h.tileSize) * 3;
  const U64 tableBytes = U64{static_cast<U32>(h.tilesAcross)} * static_cast<U32>(h.tilesDown) * TPG_ENTRY_SIZE;
  if (static_cast<U64>(h.prefixLength) > tileBytes) return -26;
  S32 e = 0;
  if (h.prefixLength > 0) {
    d->prefix = static_cast<U8 *>(Take(static_cast<U32>(h.prefixLength)));
    if (d->prefix == nullptr) {
      e = -26;
    } else if (h.prefixOffset == 0) {
      // The built-in prefix; a longer one keeps the rest of its bytes zero.
      std::memset(d->prefix, 0, static_cast<size_t>(h.prefixLength));
      std::memcpy(d->prefix, gCommonHeader, TPG_BUILTIN_PREFIX_SIZE);
    } else if (std::fseek(d->file, static_cast<U32>(h.prefixOffset), SEEK_SET) != 0 ||
               std::fread(d->prefix, 1, static_cast<size_t>(h.prefixLength), d->file) !=
                   static_cast<size_t>(h.prefixLength)) {
      e = -26;
    }
  }
  if (e == 0) {
    d->table = static_cast<TpgTileEntry *>(
        Take(U64{static_cast<U32>(h.tilesAcross)} * static_cast<U32>(h.tilesDown) * sizeof(TpgTileEntry)));
    d->tileBuffer = static_cast<U8 *>(Take(tileBytes));
    if (d->table == nullptr || d->tileBuffer == nullptr) e = Take(tableBytes) == nullptr ? -26 : -1;
  }
  if (e == 0) {
    U8 *rawTable = static_cast<U8 *>(Take(tableBytes));
    if (rawTable == nullptr) {
      e = -1;
    } else {
      if (std::fseek(d->file, static_cast<U32>(h.tableOffset), SEEK_SET) != 0 ||
          std::fread(rawTable, 1, tableBytes, d->file) != tableBytes) {
        e = -26;
      } else {
        const U8 *p = rawTable;
        const U64 n = tableBytes / TPG_ENTRY_SIZE;
        // Entries are six 4-byte fields stored row by row, so the tile at a column and row is
        // found at row * tilesAcross + column.
        for (U64 i = 0; i < n; ++i) {
          TpgTileEntry &t = d->table[i];
          S32 *fields[] = {&t.left, &t.top, &t.width, &t.height, &t.offset, &t.length};
          for (S32 *f : fields) *f = static_cast<S32>(iitReadLong(&p));
        }
      }
      Drop(rawTable);
    }
  }
  if (e != 0) Tpg_Decompress_End(d);
  return e;
}

// Closes whatever container was open before, even when the new one then fails to open.
bool TpgOpen(const char *path) {
  TpgClose();
  if (path == nullptr) return false;
  gTpgDecomp.file = std::fopen(L_PATH_Board(path).c_str(), "rb");
  if (gTpgDecomp.file == nullptr) return false;
  if (Tpg_Decompress_Start(&gTpgDecomp) != 0) {
    TpgClose();
    return false;
  }
  return true;
}

// Can be called with nothing open, in which case it returns 0.
S32 TpgClose(void) {
  Tpg_Decompress_End(&gTpgDecomp);
  S32 r = 0;
  if (gTpgDecomp.file != nullptr) r = std::fclose(gTpgDecomp.file);
  gTpgDecomp.file = nullptr;
  return r;
}

bool TpgGetInfo(TpgInfo *info) {
  if (gTpgDecomp.file == nullptr || gTpgDecomp.table == nullptr) return false;
  *info = TpgInfo{gTpgDecomp.width,    gTpgDecomp.height,      3,
                  gTpgDecomp.tileSize, gTpgDecomp.tilesAcross, gTpgDecomp.tilesDown};
  return true;
}

// Does not check column and row, so callers must keep them inside the table. A tile of length 0 is
// a valid empty one: the result is 0, the flag is false and dst is left untouched.
S32 Tpg_DecodeTile(TpgDecoder *d, S32 column, S32 row, U8 *dst, U32 capacity, S32 factor, bool *pbData) {
  const TpgTileEntry &t = d->table[row * d->tilesAcross + column];
  if (t.length == 0) {
    *pbData = false;
    return 0;
  }
  const U64 room = U64{static_cast<U32>(d->tileSize)} * static_cast<U32>(d->tileSize) * 3;
  if (t.length < 0 || static_cast<U64>(d->prefixLength) + static_cast<U32>(t.length) > room) return -26;
  if (std::fseek(d->file, static_cast<U32>(t.offset), SEEK_SET) != 0) return -26;
  // Tiles are stored without their shared beginning, so the prefix is put in front again to form
  // one complete stream. The copy is repeated for each tile because the buffer is reused.
  if (d->prefixLength > 0) std::memcpy(d->tileBuffer, d->prefix, static_cast<size_t>(d->prefixLength));
  const size_t got = std::fread(d->tileBuffer + d->prefixLength, 1, static_cast<size_t>(t.length), d->file);
  if (got != static_cast<size_t>(t.length)) return -26;
  JpegJob job{};
  job.input = d->tileBuffer;
  job.inputLength = static_cast<U32>(d->prefixLength) + static_cast<U32>(got);
  job.components = 3;
  job.output = dst;
  job.outputCapacity = capacity;
  *pbData = true;
  return TJpegDecompressScale(&job, 1, std::max(factor, 1)) ? 0 : -20;
}

// R is in full-resolution pixels and D in reduced ones, and the sizes must match exactly: at
// factor 4, a 256 by 256 image needs a region of 1024 by 1024. Parts of D that fall on empty tiles
// keep their old pixels.
S32 Tpg_DecodeRegion(TpgDecoder *d, const ItlRect *R, ItlImage *D, S32 factor, bool *pbData) {
  if (d->file == nullptr || d->table == nullptr) return -6;
  const S32 F = std::max(factor, 1), T = d->tileSize;
  if (S64{R->width} != S64{F} * D->width || S64{R->height} != S64{F} * D->height) return -8;
  if (R->left < 0 || R->top < 0 || R->width <= 0 || R->height <= 0) return -8;
  // The last column comes from the last pixel inside the region. With tiles of 256, left 300 and
  // width 512, the columns run from 1 to 811 / 256 = 3. The sum is 64-bit so that a large left
  // cannot overflow.
  const S32 c0 = R->left / T, c1 = static_cast<S32>((S64{R->left} + R->width - 1) / T);
  const S32 r0 = R->top / T, r1 = static_cast<S32>((S64{R->top} + R->height - 1) / T);
  if (c1 >= d->tilesAcross || r1 >= d->tilesDown) return -8;
  const U32 dstBytes = static_cast<U32>(D->width) * static_cast<U32>(D->height) * 3;
  // A region of full tile size that touches one column and one row must be exactly that tile, so
  // it is decoded straight into D without a scratch image. The size must also divide evenly, or
  // the rounded-up output would not match D.
  if (c0 == c1 && r0 == r1 && R->width == T && R->height == T && T % F == 0) {
    return Tpg_DecodeTile(d, c0, r0, D->data, dstBytes, F, pbData);
  }
  const S32 edge = Reduced(T, F);
  ItlImage tile{};
  if (!itlAllocateImage(&tile, edge, edge, 3, FALSE)) return -1;
  const U32 capacity = static_cast<U32>(edge) * static_cast<U32>(edge) * 3;
  *pbData = false;
  S32 e = 0;
  for (S32 r = r0; r <= r1 && e == 0; ++r) {
    for (S32 c = c0; c <= c1 && e == 0; ++c) {
      bool bData = false;
      e = Tpg_DecodeTile(d, c, r, tile.data, capacity, F, &bData);
      if (e != 0) break;
      *pbData = *pbData || bData;
      if (!bData) continue;
      const TpgTileEntry &t = d->table[r * d->tilesAcross + c];
      // The decoded extent rounds up as the library scales; never beyond the tile image.
      ItlImage part = tile;
      // part shares the scratch pixels and only its extent changes. A border tile 100 pixels wide
      // decodes to 13 at factor 8, not to the full edge.
      part.width = std::min(Reduced(t.width, F), edge);
      part.height = std::min(Reduced(t.height, F), edge);
      const ItlRect E{t.left, t.top, t.width, t.height};
      ItlRect P{};
      if (part.width > 0 && part.height > 0 && itlRectIntersect(&E, R, &P)) {
        // P is in full-resolution coordinates, so each origin is subtracted before dividing. At
        // factor 2, with the region starting at 0 and a tile at 256, the pixels go from column 0
        // of the tile to column 128 of D.
        ItlRect src{(P.left - E.left) / F, (P.top - E.top) / F, P.width / F, P.height / F};
        ItlRect dst{(P.left - R->left) / F, (P.top - R->top) / F, P.width / F, P.height / F};
        itlCopyImage_24to24(&part, D, &src, &dst);
      }
    }
  }
  itlDeallocateImage(&tile);
  return e;
}

bool TpgDecompress(ItlImage *dst, const ItlRect *region, S32 factor, bool *pbData) {
  return Tpg_DecodeRegion(&gTpgDecomp, region, dst, factor, pbData) == 0;
}

S32 Tpg_GetTileRect(const TpgDecoder *d, S32 column, S32 row, ItlRect *r) {
  if (d->table == nullptr || column < 0 || column >= d->tilesAcross || row < 0 || row >= d->tilesDown) return -8;
  const TpgTileEntry &t = d->table[row * d->tilesAcross + column];
  *r = ItlRect{t.left, t.top, t.width, t.height};
  return 0;
}

bool Tpg_TileContainsData(const TpgDecoder *d, S32 column, S32 row) {
  if (d->table == nullptr || column < 0 || column >= d->tilesAcross || row < 0 || row >= d->tilesDown) return false;
  return d->table[row * d->tilesAcross + column].length != 0;
}

// Uses its own file handle and reads only the header, so a container open in the global decoder is
// not disturbed.
S32 TpgMetadata_GetImageInfo(const char *path, S32 *width, S32 *height, S32 *tileSize) {
  FILE *f = path != nullptr ? std::fopen(L_PATH_Board(path).c_str(), "rb") : nullptr;
  if (f == nullptr) return -2;
  U8 raw[TPG_HEADER_SIZE];
  const bool ok = std::fread(raw, 1, sizeof raw, f) == sizeof raw;
  std::fclose(f);
  if (!ok) return -26;
  TpgHeader h;
  TpgParseHeader(raw, &h);
  *width = h.width;
  *height = h.height;
  *tileSize = h.tileSize;
  return 0;
}

S32 Tpg_GetImageInfo(const char *path, S32 *width, S32 *height, S32 *tileSize) {
  return TpgMetadata_GetImageInfo(path, width, height, tileSize);
}

void Tpg_GetCacheAndBounds(const TpgInfo *info, const ItlRect *S, const ItlRect *D, TileCache **cache,
                           ScaleInfo *scale, ItlRect *bounds) {
  // The level is capped before the cache is chosen, because that choice depends on it. Level and
  // factor must change together, since the factor is 1 shifted left by the level.
  iitChooseScale(S, D, scale);
  // The library scales down to 1/8 at most.
  if (scale->level > TPG_MAX_LEVEL) {
    scale->level = TPG_MAX_LEVEL;
    scale->factor = 1 << TPG_MAX_LEVEL;
  }
  *cache = iitChooseCache(info->tileSize, scale->level, S, bounds);
}

namespace {

// Carries the request through the region loop's untyped context. Its pointers are borrowed and
// must outlive the loop.
struct TPG_READ {
  const char *path;
  TileCache *cache;
  const ScaleInfo *scale;
  S32 copied;
  iitError failure;
};

iitError DecodeTpgTile(void *ctx, const ItlRect *R, ItlImage *decoded, bool *pbData) {
  const S32 F = static_cast<const ScaleInfo *>(ctx)->factor;
  const U64 bytes = U64{static_cast<U32>(R->width)} * static_cast<U32>(R->height) * 3;
  if (gIITLoadBuffer == nullptr || bytes > static_cast<U64>(std::max(gIITLoadBufferSize, 0))) return -17;
  *decoded = ItlImage{gIITLoadBuffer, R->width, R->height, 3, static_cast<unsigned int>(bytes)};
  // R is in pixels of the reduced level: at factor 4, a left of 256 becomes 1024 in the full
  // image.
  const ItlRect region{R->left * F, R->top * F, R->width * F, R->height * F};
  *pbData = true;
  // The flag starts as true because Tpg_DecodeRegion refuses a bad region without touching it;
  // such a refusal is then reported as -11 and not taken for an empty tile.
  const bool ok = TpgDecompress(decoded, &region, F, pbData);
  if (!*pbData) return 0;
  return ok ? 0 : -11;
}

S32 LoadForRegion(void *ctx, const ItlRect *R, ItlImage **tile) {
  auto *r = static_cast<TPG_READ *>(ctx);
  TpgInfo info{};
  const iitError e = LoadTpgTile(r->cache, r->path, &info, r->scale, R, tile);
  if (e != 0) {
    // The loop is only told to stop, so the error code is kept here for ReadTpgImage to pick up.
    r->failure = e;
    return IIT_STEP_STOP;
  }
  return IIT_STEP_NEXT;
}

}  // namespace

// The container must already be open, since DecodeTpgTile reads from the global decoder and path
// goes only to the cache.
iitError LoadTpgTile(TileCache *cache, const char *path, const TpgInfo *, const ScaleInfo *scale, const ItlRect *R,
                     ItlImage **tile) {
  return iitCacheLoad(cache, path, R, DecodeTpgTile, const_cast<ScaleInfo *>(scale), tile);
}

iitError ReadTpgImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect) {
  if (!TpgOpen(path)) return -2;
  TpgInfo info{};
  if (!TpgGetInfo(&info)) {
    TpgClose();
    return -18;
  }
  ItlImage whole{gIITLoadBuffer, info.width, info.height, 3, 0};
  // Working copies, so the caller's rectangles are not changed by the check.
  ItlRect S = *srcRect, D = *dstRect;
  if (!itlCheckRects(&whole, dst, &S, &D)) {
    TpgClose();
    return -18;
  }
  TileCache *cache = nullptr;
  ScaleInfo scale{};
  ItlRect bounds{};
  Tpg_GetCacheAndBounds(&info, &S, &D, &cache, &scale, &bounds);
  const S32 L = scale.level, F = scale.factor;
  iitError result = -18;
  if (cache == nullptr) {
    // Without a cache the source is decoded in one piece. Shifting down and multiplying back snaps
    // it to multiples of the factor, as Tpg_DecodeRegion requires: at level 2, a left of 1003
    // becomes 1000 and a width of 1003 also becomes 1000.
    const S32 w = S.width >> L, h = S.height >> L;
    const U64 bytes = U64{static_cast<U32>(w)} * static_cast<U32>(h) * 3;
    ItlImage decoded{gIITLoadBuffer, w, h, 3, static_cast<unsigned int>(bytes)};
    const ItlRect region{(S.left >> L) * F, (S.top >> L) * F, w * F, h * F};
    bool bData = false;
    if (gIITLoadBuffer != nullptr && w > 0 && h > 0 && bytes <= static_cast<U64>(std::max(gIITLoadBufferSize, 0)) &&
        TpgDecompress(&decoded, &region, F, &bData) && bData) {
      iitCopyDecoded(&decoded, dst, &D);
      result = 0;
    }
  } else {
    TPG_READ r{path, cache, &scale, 0, 0};
    const IitRegion region{info.width, info.height, info.tileSize, L, S, D, bounds, dst};
    r.copied = iitRegionLoop(&region, LoadForRegion, &r);
    if (r.failure != 0) {
      // The specific error is returned only if some pixels were already copied; a read that
      // delivered nothing gives -18.
      result = r.copied > 0 ? r.failure : -18;
    } else {
      result = r.copied > 0 ? 0 : -18;
    }
  }
  TpgClose();
  return result;
}

// Goes through the global decoder, so a container that was open before the call is closed by it.
iitError ReadTpgInfo(const char *path, ImageInfo *info) {
  if (!TpgOpen(path)) return -11;
  TpgInfo t{};
  const bool ok = TpgGetInfo(&t);
  TpgClose();
  if (!ok) return -11;
  *info = ImageInfo{t.width, t.height, t.depth};
  return 0;
}

bool TJpegGetInfo(JpegJob *job) {
  JpegMemGetInfo(job);
  return true;
}

bool TJpegDecompress(JpegJob *job) { return iitJpegMemDecode(job, 0, 0, true, true, false); }

bool TJpegDecompressScale(JpegJob *job, S32 num, S32 den) { return iitJpegMemDecode(job, num, den, false, true, false); }

namespace {

// pub must stay the first member, because the error handler casts the library's pointer back to
// this struct.
struct COMPRESS_ERROR {
  struct jpeg_error_mgr pub;
  jmp_buf jump;
};

// The library's default handler ends the process. This one jumps back into TJpegCompress, which
// cleans up and returns false.
[[noreturn]] void CompressErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<COMPRESS_ERROR *>(cinfo->err)->jump, 1);
}

void tpg_mem_dest_init(j_compress_ptr) {}
// The buffer cannot grow: a stream larger than it fails the encode.
boolean tpg_mem_dest_full(j_compress_ptr cinfo) {
  cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
  return FALSE;
}
// Whatever is no longer free has been written: a capacity of 1000 with 400 bytes free gives 600.
void tpg_mem_dest_term(j_compress_ptr cinfo) {
  auto *d = reinterpret_cast<JpegMemDest *>(cinfo->dest);
  d->written = d->capacity - static_cast<U32>(d->pub.free_in_buffer);
}

}  // namespace

// buffer and capacity must be filled in before this call, and dest must live until the compression
// has finished.
void tpg_jpeg_to_mem_dest(j_compress_ptr cinfo, JpegMemDest *dest) {
  dest->pub.init_destination = tpg_mem_dest_init;
  dest->pub.empty_output_buffer = tpg_mem_dest_full;
  dest->pub.term_destination = tpg_mem_dest_term;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->capacity;
  dest->written = 0;
  cinfo->dest = &dest->pub;
}

bool TJpegCompress(JpegJob *job) {
  // Rows are laid out only for colour and grey.
  if (job->width <= 0 || job->height <= 0 || (job->components != 3 && job->components != 1) ||
      job->input == nullptr || job->output == nullptr) {
    return false;
  }
  struct jpeg_compress_struct cinfo;
  COMPRESS_ERROR err;
  JpegMemDest dest{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = CompressErrorExit;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // jpeg_set_defaults needs an input colour space to work from, so one is set first and corrected
  // below once the components are known.
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  cinfo.image_width = static_cast<JDIMENSION>(job->width);
  cinfo.image_height = static_cast<JDIMENSION>(job->height);
  cinfo.input_components = job->components;
  cinfo.in_color_space = job->components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  cinfo.optimize_coding = TRUE;
  cinfo.dct_method = JDCT_FLOAT;
  cinfo.data_precision = 8;
  // Chooses the stored colour space again. Without it, grey input would keep the colour layout
  // that the defaults picked for RGB.
  jpeg_default_colorspace(&cinfo);
  jpeg_set_quality(&cinfo, job->quality, TRUE);
  dest.buffer = job->output;
  dest.capacity = job->outputCapacity;
  tpg_jpeg_to_mem_dest(&cinfo, &dest);
  jpeg_start_compress(&cinfo, TRUE);
  job->outputLength = 0;
  const size_t row = static_cast<size_t>(job->width) * static_cast<size_t>(job->components);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library advances next_scanline itself. Rows are packed without padding, so a colour row
    // 100 pixels wide starts 300 bytes after the previous one.
    JSAMPROW line = const_cast<U8 *>(job->input) + cinfo.next_scanline * row;
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Valid only after jpeg_finish_compress, which flushes the stream and calls the routine that
  // sets written.
  job->outputLength = dest.written;
  return true;
}
