// The snapshot PNG encoder (see t_mmc_png.h).
#include "t_mmc_png.h"

#include <zlib.h>

#include <cstring>

#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"

namespace {

// What deflateInit2 asks with level 1, window bits 12 and memory level 5 from
// Debian 12's zlib on x86-64: its state (5,952 bytes) and four blocks of 8,192
// (window, hash chain, hash heads, pending output); each block is 16-byte aligned.
constexpr U32 kArenaBytes = 38720;
constexpr U32 kAlign = 16;

alignas(kAlign) U8 s_CompressMemory[kArenaBytes];
U32 s_u32ArenaFree = kArenaBytes;  // bytes still free below the top

constexpr U8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBe32(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v >> 24);
  p[1] = static_cast<U8>(v >> 16);
  p[2] = static_cast<U8>(v >> 8);
  p[3] = static_cast<U8>(v);
}

// A chunk laid out in place: length and type in the 8 bytes before its data,
// the CRC in the 4 after; one write for the whole chunk.
struct Chunk {
  U8 bytes[8 + T_MMC_PNG_IDAT_BYTES + 4];
  U8 *Data() { return bytes + 8; }
  BOOLEAN Emit(const char *type, U32 u32DataBytes, T_MMC_PNG_SINK *pfnSink, void *pvContext) {
    PutBe32(bytes, u32DataBytes);
    std::memcpy(bytes + 4, type, 4);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes + 4, 4 + u32DataBytes);
    PutBe32(bytes + 8 + u32DataBytes, static_cast<U32>(crc));
    return pfnSink(pvContext, bytes, 12 + u32DataBytes);
  }
};

// One screen row as the filter byte 0 and 800 RGB triples.
void FillRow(const BITMAP *pBitmap, U32 u32Row, U8 *pu8Row) {
  const U32 memoryRow = static_cast<U32>(pBitmap->pixels_high_full_screen) - T_MMC_PNG_HEIGHT + u32Row;
  const COLOR *pPixels = reinterpret_cast<const COLOR *>(pBitmap->pBuffer) +
                         static_cast<size_t>(memoryRow) * pBitmap->__u32PixelWidthOfBuffer;
  U8 *out = pu8Row;
  *out++ = 0;
  for (U32 x = 0; x < T_MMC_PNG_WIDTH; ++x) {
    const COLOR c = pPixels[x];
    out[0] = static_cast<U8>((c >> 11) << 3);
    out[1] = static_cast<U8>(((c >> 5) & 63) << 2);
    out[2] = static_cast<U8>((c & 31) << 3);
    out += 3;
  }
}

}  // namespace

void *T_MMC_pvCompressMalloc(void * /*pvOpaque*/, unsigned int items, unsigned int size) {
  const U64 wanted = (static_cast<U64>(items) * size + kAlign - 1) / kAlign * kAlign;
  if (wanted > s_u32ArenaFree) {
    ERROR_error(__FILE__, __LINE__, "Out of PNG compression memory");
    U_RESET_vReset();
  }
  s_u32ArenaFree -= static_cast<U32>(wanted);
  return s_CompressMemory + s_u32ArenaFree;
}

void T_MMC_vCompressFree(void * /*pvOpaque*/, void * /*pvAddress*/) {}

void T_MMC_vResetCompressArena(void) { s_u32ArenaFree = kArenaBytes; }

U32 T_MMC_u32CompressArenaBytes(void) { return kArenaBytes; }

BOOLEAN T_MMC_bEncodeSnapshotPng(const BITMAP *pBitmap, T_MMC_PNG_SINK *pfnSink, void *pvContext,
                                 std::atomic<U32> *pu32Rows) {
  if (pBitmap == nullptr || pBitmap->pBuffer == nullptr || pfnSink == nullptr ||
      pBitmap->pixels_high_full_screen < static_cast<S32>(T_MMC_PNG_HEIGHT) ||
      pBitmap->__u32PixelWidthOfBuffer < T_MMC_PNG_WIDTH)
    return FALSE;
  static Chunk s_chunk;  // the card task's alone: a snapshot at a time
  if (!pfnSink(pvContext, kSignature, sizeof kSignature)) return FALSE;
  U8 *ihdr = s_chunk.Data();
  PutBe32(ihdr, T_MMC_PNG_WIDTH);
  PutBe32(ihdr + 4, T_MMC_PNG_HEIGHT);
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 2;   // truecolour
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering, each row filter 0
  ihdr[12] = 0;  // not interlaced
  if (!s_chunk.Emit("IHDR", 13, pfnSink, pvContext)) return FALSE;

  z_stream z{};
  z.zalloc = T_MMC_pvCompressMalloc;
  z.zfree = T_MMC_vCompressFree;
  if (deflateInit2(&z, 1, Z_DEFLATED, 12, 5, Z_DEFAULT_STRATEGY) != Z_OK) {
    log_me("T_MMC: snapshot compressor did not start: %s", z.msg != nullptr ? z.msg : "?");
    return FALSE;
  }
  BOOLEAN bOk = TRUE;
  z.next_out = s_chunk.Data();
  z.avail_out = T_MMC_PNG_IDAT_BYTES;
  // Writes the output buffer when it is full (or, at the end, whatever it holds).
  auto flush = [&](bool bFinal) -> bool {
    const U32 n = T_MMC_PNG_IDAT_BYTES - z.avail_out;
    if (n == 0 || (!bFinal && z.avail_out != 0)) return true;
    if (!s_chunk.Emit("IDAT", n, pfnSink, pvContext)) return false;
    z.next_out = s_chunk.Data();
    z.avail_out = T_MMC_PNG_IDAT_BYTES;
    return true;
  };
  U8 row[T_MMC_PNG_ROW_BYTES];
  for (U32 r = 0; r < T_MMC_PNG_HEIGHT && bOk; ++r) {
    FillRow(pBitmap, r, row);
    z.next_in = row;
    z.avail_in = T_MMC_PNG_ROW_BYTES;
    while (z.avail_in > 0 && bOk) {
      const int rc = deflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_BUF_ERROR) {
        log_me("T_MMC: snapshot compressor error %d", rc);
        bOk = FALSE;
      } else if (!flush(false)) {
        bOk = FALSE;
      }
    }
    if (pu32Rows != nullptr) pu32Rows->store(r + 1);
  }
  while (bOk) {
    const int rc = deflate(&z, Z_FINISH);
    if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END) {
      log_me("T_MMC: snapshot compressor error %d", rc);
      bOk = FALSE;
    } else if (!flush(false)) {
      bOk = FALSE;
    } else if (rc == Z_STREAM_END) {
      bOk = flush(true) ? TRUE : FALSE;
      break;
    }
  }
  deflateEnd(&z);
  if (!bOk) return FALSE;
  return s_chunk.Emit("IEND", 0, pfnSink, pvContext);
}
