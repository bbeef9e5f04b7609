// An image file's index and its compressed tiles: the header before the
// trailer, the walk down the index blocks to a cell's record, and the
// decoding of a tile. Every offset and length from the file is checked
// against the file before it is followed.
#include <lzo/lzo1x.h>

#include <cstring>

#include "LSVC/l_utils.h"
#include "lakechart/cl_files.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_malloc.h"

namespace {

constexpr S32 kMaxBlockEntries = 4096;
constexpr S32 kMaxDepth = 8;

bool ReadAt(FILE *f, S32 offset, void *buffer, size_t length) {
  return db_fseek(f, offset, SEEK_SET) == 0 && db_fread(buffer, 1, length, f) == length;
}

}  // namespace

int ReadImageHeader(FILE *f, IMAGEHEADER *h) {
  if (db_fseek(f, -(kImageTrailerBytes + kImageHeaderBytes), SEEK_END) != 0) return 0;
  const long at = db_ftell(f);
  U8 b[kImageHeaderBytes];
  if (at < 0 || db_fread(b, 2, sizeof b, f) != sizeof b) return 0;
  *h = {cl_LoadS32(b), cl_LoadS32(b + 4), cl_LoadS32(b + 8), cl_LoadS32(b + 12), cl_LoadS32(b + 16), static_cast<S32>(at)};
  const bool ok = h->tileWidth > 0 && h->tileHeight > 0 && h->tileWidth <= 4096 && h->tileHeight <= 4096 &&
                  h->entries >= 0 && h->entries < kMaxBlockEntries && h->depth >= 1 && h->depth <= kMaxDepth &&
                  h->top >= 0 && h->top <= h->end - (h->entries + 1) * 8;
  if (!ok) log_me("lake chart: damaged image file header");
  return ok ? 1 : 0;
}

int FindTileRecord(FILE *f, const IMAGEHEADER &h, S32 cell, S32 *offset, S32 *length, S32 *nextKey) {
  *nextKey = -1;
  const size_t blockBytes = static_cast<size_t>(h.entries + 1) * 8;
  U8 *block = static_cast<U8 *>(cl_malloc(blockBytes));
  if (block == nullptr) return 0;
  S32 at = h.top;
  bool found = true;
  for (S32 level = 0; level < h.depth && found; ++level) {
    if (at < 0 || at > h.end - static_cast<S32>(blockBytes) || !ReadAt(f, at, block, blockBytes)) {
      found = false;
      break;
    }
    S32 chosen = -1;
    for (S32 i = 0; i <= h.entries; ++i) {
      const S32 key = cl_LoadS32(block + i * 8), off = cl_LoadS32(block + i * 8 + 4);
      if (off < 0 || key > cell) {
        if (off >= 0) *nextKey = key;
        break;
      }
      chosen = off;
    }
    found = chosen >= 0;
    at = chosen;
  }
  cl_free(block);
  if (!found) return 0;
  // The run of records at the leaf offset, ended by a negative length.
  for (S32 guard = 0; guard < 1 << 20; ++guard) {
    U8 rec[8];
    if (at < 0 || at > h.end - 8 || !ReadAt(f, at, rec, sizeof rec)) return 0;
    const S32 id = cl_LoadS32(rec), len = cl_LoadS32(rec + 4);
    if (len < 0 || len > h.end - at - 8) return 0;
    if (id == cell) {
      *offset = at + 8;
      *length = len;
      return 1;
    }
    at += len + 8;
  }
  return 0;
}

long DeCompressByteArray(const U8 *rle, size_t length, U8 *dest, size_t size) {
  size_t o = 0, i = 0;
  while (i < length) {
    const int count = static_cast<S8>(rle[i++]);
    if (count > 0) {
      const size_t n = static_cast<size_t>(count);
      if (i + n > length || o + n > size) return 0;
      std::memcpy(dest + o, rle + i, n);
      i += n;
      o += n;
    } else {
      const size_t n = static_cast<size_t>(-count);
      if (i >= length || o + n > size) return 0;
      std::memset(dest + o, rle[i], n);
      ++i;
      o += n;
    }
  }
  return static_cast<long>(o);
}

long DecodeTile(const U8 *data, size_t length, U8 *bmp, size_t capacity) {
  static const bool ready = lzo_init() == LZO_E_OK;
  if (!ready) return -1;
  // The run-length code is at most twice its output, plus the counts.
  const size_t scratchBytes = capacity * 2 + 1024;
  U8 *rle = static_cast<U8 *>(cl_malloc(scratchBytes));
  if (rle == nullptr) return -1;
  lzo_uint rleLength = scratchBytes;
  long out = -1;
  if (lzo1x_decompress_safe(data, length, rle, &rleLength, nullptr) == LZO_E_OK) {
    out = DeCompressByteArray(rle, rleLength, bmp, capacity);
    // An empty stream is a stream that produced nothing; overflow is damage.
    if (out == 0 && rleLength != 0) out = -1;
  }
  cl_free(rle);
  return out;
}

int DecompressTile(U8 *dest, size_t size, const U8 *data, size_t length) {
  return DecodeTile(data, length, dest, size) > 0 ? 1 : 0;
}
