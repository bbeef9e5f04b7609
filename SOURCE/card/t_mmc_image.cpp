// Image reading of the storage card task: a snapshot's PNG (or, without one, a
// 24-bit BMP of the same base name) for the capture review's full-size view,
// and the two built-in pictures. PNGs are decoded by libpng: the image must be
// 800 x 480, 8-bit RGB and not interlaced; every row filter is reversed, CRCs
// are not checked (a card's bit error costs a pixel, not the picture), other
// chunks are skipped, and no chunk may be longer than the data it comes from.
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "card/t_mmc_snapshot.h"
#include "card/u_file.h"
#include "card/u_mmc.h"
#include "graphics/g_bmp.h"
#include "LSVC/l_utils.h"
#include "LSVC/linux_fs.h"
#include "runtime/h_memory.h"
#include "t_mmc_task.h"

namespace {

constexpr U32 kWidth = 800;
constexpr U32 kHeight = 480;
constexpr U32 kBackground = 34;
constexpr U32 kBmpHeaders = 54;

COLOR Rgb565(U8 r, U8 g, U8 b) { return static_cast<COLOR>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3); }

// Where the compressed bytes come from: a card file or a built-in picture.
struct Source {
  BUFFERED_IO_CONTROL *pFile = nullptr;
  int (*pfnPicture)(void *, int, int *) = nullptr;
  int nPosition = 0;
  int Read(U8 *p, int n) {
    if (pFile != nullptr) return U_MMC_nBufferedRead(p, n, pFile);
    return pfnPicture(p, n, &nPosition);
  }
};

// Where the decoded rows go: drawing line y (0 at the bottom) of the target,
// moved by the offset.
struct Target {
  BITMAP *pBitmap;
  S32 x0, y0;
};

void ReadFn(png_structp png, png_bytep data, size_t length) {
  auto *pSource = static_cast<Source *>(png_get_io_ptr(png));
  size_t done = 0;
  while (done < length) {
    const int want = static_cast<int>(std::min<size_t>(length - done, 1 << 20));
    const int got = pSource->Read(data + done, want);
    if (got <= 0) png_error(png, "the data end early");
    done += static_cast<size_t>(got);
  }
}

void ErrorFn(png_structp png, png_const_charp message) {
  log_me("T_MMC: PNG refused: %s", message);
  png_longjmp(png, 1);
}

void WarningFn(png_structp, png_const_charp message) { log_me("T_MMC: PNG: %s", message); }

// Chunks that libpng does not know are passed over, whatever their kind.
int SkipChunk(png_structp, png_unknown_chunkp) { return 1; }

void PutRow(const Target &t, U32 u32Row, const U8 *pRgb) {
  const S32 y = t.y0 + static_cast<S32>(kHeight - 1 - u32Row);
  for (U32 x = 0; x < kWidth; ++x, pRgb += 3)
    G_PIXEL_vPut(t.pBitmap, t.x0 + static_cast<S32>(x), y, Rgb565(pRgb[0], pRgb[1], pRgb[2]));
}

// libpng sizes a text chunk's buffer by the length the file claims before it
// reads a byte of it, whatever png_set_chunk_malloc_max says: a 46-byte file
// claiming a 2 GB chunk had the unit allocate and clear 2 GB. No allocation
// may be larger than the data plus room for libpng's own state (its rows and
// the inflater's window); a refused one ends the picture or skips the chunk.
constexpr size_t kPngWorkingRoom = 256 * 1024;

png_voidp BoundedMalloc(png_structp png, png_alloc_size_t size) {
  const size_t most = *static_cast<const size_t *>(png_get_mem_ptr(png));
  if (size > most) {
    log_me("T_MMC: PNG asks for %zu bytes, more than its %zu bytes of data can need", static_cast<size_t>(size),
           most - kPngWorkingRoom);
    return nullptr;
  }
  return malloc(size);
}

void BoundedFree(png_structp, png_voidp p) { free(p); }

// The rows of the PNG into the target, top row first. TRUE when all 480 are
// there. Rows already put stay when a later one fails. No object with a
// destructor lives here: libpng's errors leave through longjmp.
bool DecodePng(Source *pSource, size_t limit, const Target &target) {
  size_t most = limit + kPngWorkingRoom;
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn, &most, BoundedMalloc,
                                             BoundedFree);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  static U8 s_row[3 * kWidth];
  volatile bool bDone = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, pSource, ReadFn);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_chunk_malloc_max(png, limit);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_read_user_chunk_fn(png, nullptr, SkipChunk);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w != kWidth || h != kHeight || depth != 8 || colour != PNG_COLOR_TYPE_RGB || interlace != PNG_INTERLACE_NONE) {
      log_me("T_MMC: PNG refused: %ux%u, depth %d, colour type %d, interlace %d (800x480 8-bit RGB wanted)",
             static_cast<unsigned>(w), static_cast<unsigned>(h), depth, colour, interlace);
    } else {
      png_read_update_info(png, info);
      for (U32 r = 0; r < kHeight; ++r) {
        png_read_row(png, s_row, nullptr);
        PutRow(target, r, s_row);
      }
      bDone = true;
    }
  }
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  return bDone;
}

// The BMP of exactly the bitmap's full-screen size: 24-bit rows from the bottom.
bool ReadBmp(const char *pcName, BITMAP *pBitmap) {
  const U32 w = static_cast<U32>(pBitmap->pixels_wide_full_screen);
  const U32 h = static_cast<U32>(pBitmap->pixels_high_full_screen);
  const U32 rowBytes = (3 * w + 3) / 4 * 4;
  BUFFERED_IO_CONTROL *pIo = U_MMC_psBufferedOpen(pcName, "rb", nullptr, 0);
  if (pIo == nullptr) {
    log_me("T_MMC: no image %s", pcName);
    return false;
  }
  const U64 expected = U64{h} * rowBytes + kBmpHeaders;
  const U32 size = FS_GetFileSize(pIo->pFile);
  bool bOk = size == expected;
  if (!bOk)
    log_me("T_MMC: %s has %u bytes, not the %llu of a %ux%u picture", pcName, size,
           static_cast<unsigned long long>(expected), w, h);
  U8 headers[kBmpHeaders];
  bOk = bOk && U_MMC_nBufferedRead(headers, sizeof headers, pIo) == static_cast<int>(sizeof headers);
  U8 *row = bOk ? static_cast<U8 *>(H_MEMORY_pvMalloc(rowBytes)) : nullptr;
  COLOR *pPixels = reinterpret_cast<COLOR *>(pBitmap->pBuffer);
  for (U32 k = 0; bOk && k < h; ++k) {
    const U32 memoryRow = h - 1 - k;
    if (U_MMC_nBufferedRead(row, static_cast<int>(rowBytes), pIo) != static_cast<int>(rowBytes)) {
      bOk = false;
      break;
    }
    COLOR *pOut = pPixels + static_cast<size_t>(memoryRow) * pBitmap->__u32PixelWidthOfBuffer;
    for (U32 x = 0; x < w; ++x) pOut[x] = Rgb565(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  H_MEMORY_vFree(row);
  U_MMC_nBufferedClose(pIo);
  return bOk;
}

void Fill(BITMAP *pBitmap) { G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[kBackground]); }

void ReadPicture(BITMAP *pBitmap, int (*pfnRead)(void *, int, int *), int nSize, const Target &target) {
  T_MMC_vSetStatus(BUSY);
  if (pBitmap == nullptr) {
    T_MMC_vSetStatus(FAILURE);
    return;
  }
  Fill(pBitmap);
  if (nSize <= 0) return;
  Source src;
  src.pfnPicture = pfnRead;
  T_MMC_vSetStatus(DecodePng(&src, static_cast<size_t>(nSize), target) ? SUCCESS : FAILURE);
}

}  // namespace

void T_MMC_vReadBMP16(char *pFileName, BITMAP *pFileBitmap, U32 u32RequestID, std::atomic<U32> *pu32LatestRequestID) {
  T_MMC_vSetStatus(BUSY);
  if (pu32LatestRequestID != nullptr && pu32LatestRequestID->load() != u32RequestID) {
    // A newer request has been made: this one is stale.
    T_MMC_vSetStatus(SUCCESS);
    H_MEMORY_vFree(pFileName);
    return;
  }
  if (pFileName == nullptr || pFileBitmap == nullptr || pFileBitmap->pBuffer == nullptr) {
    T_MMC_vSetStatus(FAILURE);
    H_MEMORY_vFree(pFileName);
    return;
  }
  Fill(pFileBitmap);
  bool bOk = false;
  if (BUFFERED_IO_CONTROL *pIo = U_MMC_psBufferedOpen(pFileName, "rb", nullptr, 0)) {
    const U32 size = FS_GetFileSize(pIo->pFile);
    Source src;
    src.pFile = pIo;
    bOk = DecodePng(&src, size, Target{pFileBitmap, 0, 0});
    U_MMC_nBufferedClose(pIo);
  } else {
    std::string bmp = pFileName;
    const size_t slash = bmp.rfind('/');
    const size_t dot = bmp.find('.', slash == std::string::npos ? 0 : slash + 1);
    bmp = (dot == std::string::npos ? bmp : bmp.substr(0, dot)) + ".BMP";
    bOk = ReadBmp(bmp.c_str(), pFileBitmap);
  }
  T_MMC_vSetStatus(bOk ? SUCCESS : FAILURE);
  H_MEMORY_vFree(pFileName);
}

void T_MMC_vReadWeatherBMP(BITMAP *pImageBitmap) {
  ReadPicture(pImageBitmap, U_MMC_nWeatherImageRead, U_MMC_nXMWeatherImageSize(), Target{pImageBitmap, 0, 0});
}

void T_MMC_vReadShoalmapBMP(BITMAP *pImageBitmap) {
  Target t{pImageBitmap, 0, 0};
  if (pImageBitmap != nullptr) {
    t.x0 = pImageBitmap->pixels_wide > 834 ? 35 : pImageBitmap->pixels_wide - static_cast<S32>(kWidth);
    t.y0 = pImageBitmap->pixels_high >= 624 ? 144 : pImageBitmap->pixels_high - static_cast<S32>(kHeight);
  }
  ReadPicture(pImageBitmap, U_MMC_nShoalmapImageRead, U_MMC_nShoalmapImageSize(), t);
}
