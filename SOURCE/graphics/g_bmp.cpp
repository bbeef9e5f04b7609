// Fills and block copies. The copies trust their callers for the geometry but
// never reach outside either buffer: a row that would is left out and logged.
#include "graphics/g_bmp.h"

#include <algorithm>
#include <cstring>

#include "Platform/dd_lcd.h"
#include "g_pixel_inl.h"
#include "LSVC/l_utils.h"

namespace {

// Counts padding columns and rows too; widened first because the product of two U32 sizes can pass
// 32 bits.
S64 G_BMP_s64BufferPixels(const BITMAP *pBitmap) {
  return static_cast<S64>(pBitmap->__u32PixelWidthOfBuffer) * pBitmap->__u32PixelHeightOfBuffer;
}

}  // namespace

// Fills the whole buffer, padding included, without regard to the clip limits.
void G_BMP_vSet(const BITMAP *pDest, const COLOR color) {
  S64 n = G_BMP_s64BufferPixels(pDest);
  COLOR *p = G_PIXEL_pPixels(pDest);
  if (n <= 0 || p == nullptr) {
    return;
  }
  // One single pixel brings the address to a 4-byte boundary for the word writes below.
  if ((reinterpret_cast<uintptr_t>(p) & 3u) != 0) {
    *p++ = color;
    --n;
  }
  // Multiplying by 65537 repeats the colour in both halves of the word: 0xF800 becomes 0xF800F800.
  const U32 pair = static_cast<U32>(color) * 65537u;
  U32 *w = reinterpret_cast<U32 *>(p);
  S64 words = n >> 1;
  // Sixteen pixels per pass. An aligned run of 37 pixels has 18 words: two passes here, two single
  // words, then the odd pixel at the end.
  while (words >= 8) {
    w[0] = pair;
    w[1] = pair;
    w[2] = pair;
    w[3] = pair;
    w[4] = pair;
    w[5] = pair;
    w[6] = pair;
    w[7] = pair;
    w += 8;
    words -= 8;
  }
  while (words-- > 0) {
    *w++ = pair;
  }
  if (n & 1) {
    *reinterpret_cast<COLOR *>(w) = color;
  }
}

// The two PIXEL arguments are linear indices of the first row's start in each buffer. Each side
// advances by its own buffer width, and the source's full-screen height sets the number of rows.
void G_BMP_vCopyRegion(BITMAP *pbitmapSource, BITMAP *pbitmapDestination, PIXEL pixSource, PIXEL pixDestination,
                       U32 u32Length) {
  const S32 rows = pbitmapSource->pixels_high_full_screen;
  if (u32Length == 0 || rows <= 0) {
    return;
  }
  // Only logs; the copy goes on, and the per-row test below still decides what is written.
  if (rows > static_cast<S32>(G_SCREEN_HEIGHT)) {
    log_me("WOW %d %d", rows, static_cast<int>(G_SCREEN_HEIGHT));
  }
  const S64 srcStride = pbitmapSource->__u32PixelWidthOfBuffer;
  const S64 dstStride = pbitmapDestination->__u32PixelWidthOfBuffer;
  const S64 srcSize = G_BMP_s64BufferPixels(pbitmapSource);
  const S64 dstSize = G_BMP_s64BufferPixels(pbitmapDestination);
  const COLOR *src = G_PIXEL_pPixels(pbitmapSource);
  COLOR *dst = G_PIXEL_pPixels(pbitmapDestination);
  S32 skipped = 0;
  for (S32 k = 0; k < rows; ++k) {
    // In a buffer of 800 by 480, or 384000 pixels, a row starting at 383900 with length 200 would
    // end at 384100, so it is skipped.
    const S64 s = pixSource + k * srcStride;
    const S64 d = pixDestination + k * dstStride;
    // Only rows that lie wholly inside both buffers are copied.
    if (s < 0 || d < 0 || s + u32Length > srcSize || d + u32Length > dstSize) {
      ++skipped;
      continue;
    }
    DD_UTIL_FastMemcpyProxy(dst + d, src + s, u32Length * sizeof(COLOR));
  }
  if (skipped != 0) {
    log_me("G_BMP_vCopyRegion: %d of %d rows outside the bitmaps left out", skipped, rows);
  }
}

// Both points name the lower left corner with y upwards. The limits are the buffers themselves,
// not the clip.
void G_BMP_vPlaceLogicalOnLogical(const BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pLogicalSrc, U32 u32Width, U32 u32Height) {
  if (u32Width == 0 || u32Height == 0) {
    return;
  }
  // Top memory row of each rectangle; rows go downwards from there.
  const S64 srcTop = static_cast<S64>(pSrcBitmap->pixels_high_full_screen) - pLogicalSrc->y - u32Height;
  // With height 480, y 10 and 20 rows, the top row is 450 and the last 469.
  const S64 dstTop = static_cast<S64>(pDestBitmap->pixels_high_full_screen) - pLogicalDest->y - u32Height;
  const S64 srcStride = pSrcBitmap->__u32PixelWidthOfBuffer;
  const S64 dstStride = pDestBitmap->__u32PixelWidthOfBuffer;
  const S64 srcRows = pSrcBitmap->__u32PixelHeightOfBuffer;
  const S64 dstRows = pDestBitmap->__u32PixelHeightOfBuffer;
  // Columns that lie inside both buffer rows.
  const S64 xs = pLogicalSrc->x, xd = pLogicalDest->x;
  // Columns to drop on the left so that neither side starts below 0: xs -3 and xd 5 give 3, so
  // source column 0 lands on destination column 8.
  const S64 shift = std::max<S64>({0, -xs, -xd});
  // Exclusive end, counted from the rectangle's left side. At or below shift, no column is left to
  // copy.
  const S64 end = std::min<S64>({static_cast<S64>(u32Width), srcStride - xs, dstStride - xd});
  const COLOR *src = G_PIXEL_pPixels(pSrcBitmap);
  COLOR *dst = G_PIXEL_pPixels(pDestBitmap);
  bool bCut = end - shift < static_cast<S64>(u32Width);
  for (S64 k = 0; k < static_cast<S64>(u32Height); ++k) {
    const S64 rs = srcTop + k, rd = dstTop + k;
    if (rs < 0 || rd < 0 || rs >= srcRows || rd >= dstRows) {
      bCut = true;
      continue;
    }
    if (end > shift) {
      // memmove: overlapping parts of one surface stay correct.
      std::memmove(dst + rd * dstStride + xd + shift, src + rs * srcStride + xs + shift,
                   static_cast<size_t>(end - shift) * sizeof(COLOR));
    }
  }
  if (bCut) {
    log_me("G_BMP_vPlaceLogicalOnLogical: rectangle %ux%u reaches outside a bitmap, cut", u32Width, u32Height);
  }
}

// Here the source point counts rows down from the top of memory, while the destination point is
// logical with y upwards.
void G_BMP_vCopyPhysicalToLogical(const BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pSrc, U32 u32Width, U32 u32Height, const COLOR colorTransparency) {
  const S64 srcStride = pSrcBitmap->__u32PixelWidthOfBuffer;
  const S64 srcRows = pSrcBitmap->__u32PixelHeightOfBuffer;
  const COLOR *src = G_PIXEL_pPixels(pSrcBitmap);
  // The reserved value turns keying off, so it cannot itself serve as a transparent colour.
  const bool bKeyed = colorTransparency != G_BMP_NO_TRANSPARENCY;
  for (S64 k = 0; k < static_cast<S64>(u32Height); ++k) {
    // Starts at the lowest source row, which lands on the lowest destination y: with pSrc->y 0 and
    // height 4, k 0 reads row 3.
    const S64 row = static_cast<S64>(pSrc->y) + u32Height - 1 - k;
    const S64 y = static_cast<S64>(pLogicalDest->y) + k;
    if (row < 0 || row >= srcRows || y < pDestBitmap->s32ClipBottom || y > pDestBitmap->s32ClipTop) {
      continue;
    }
    for (S64 i = 0; i < static_cast<S64>(u32Width); ++i) {
      const S64 col = static_cast<S64>(pSrc->x) + i;
      // Tested against the row width, as a column outside it would read from a neighbouring row.
      if (col < 0 || col >= srcStride) {
        continue;
      }
      const COLOR c = src[row * srcStride + col];
      if (bKeyed && c == colorTransparency) {
        continue;
      }
      G_PIXEL_vPut64(pDestBitmap, static_cast<S64>(pLogicalDest->x) + i, y, c);
    }
  }
}
