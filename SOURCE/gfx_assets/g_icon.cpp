// Icons: one decoder for every palette format, handing opaque pixels to a
// put-pixel function, so that the four quarter turns share it.
#include "gfx_assets/g_icon.h"

#include <cmath>

#include "g_image_stream.h"
#include "util/u_rle_nibble.h"

namespace {

// Until platform set-up names the palette, the icon section of the colour table.
const COLOR *s_pIconPalette = nullptr;

// Pixel values are 4-bit indices, so the table returned here needs 16 entries. Setting a null
// palette brings back the section of the colour table.
const COLOR *pPalette() {
  return s_pIconPalette != nullptr ? s_pIconPalette : gCOLOR_pcolColorTable + COLOR_ICON_PALETTE;
}

// Nibble i (high nibble first) of a byte buffer.
U8 u8NibbleAt(const U8 *p, U64 i) { return static_cast<U8>((i & 1u) ? (p[i >> 1] & 0x0Fu) : (p[i >> 1] >> 4)); }

// Index of pixel (nX, row k from the top) of a padded 4-bit BITMAP, or -1 when
// it lies beyond the u32Bytes of its buffer.
int nPaddedIndex(const BITMAP *pBm, U32 u32Bytes, S32 nX, S32 k) {
  // Eight pixels share one 32-bit word, the leftmost in the highest nibble. With a buffer width of
  // 16, pixel 5 of row 2 is in word (32 + 5) >> 3 = 4 and is shifted down by 8. The nibble is
  // chosen from nX alone, so the buffer width has to be a multiple of 8.
  const U64 word = (static_cast<U64>(k) * pBm->__u32PixelWidthOfBuffer + static_cast<U64>(nX)) >> 3;
  if (word >= u32Bytes / 4u) return -1;
  return static_cast<int>((pBm->pBuffer[word] >> ((7 - (nX & 7)) * 4)) & 0x0Fu);
}

void vReport(const char *pcWhat) { G_IMAGE_vReportShortStream(pcWhat); }

}  // namespace

U32 G_ICON_u32GetWidth(const ICON *pIcon) { return pIcon == nullptr ? 0 : static_cast<U32>(pIcon->nWidth); }
U32 G_ICON_u32GetHeight(const ICON *pIcon) { return pIcon == nullptr ? 0 : static_cast<U32>(pIcon->nHeight); }

// Keeps the pointer and not a copy, so the table must stay valid for as long as icons are drawn
// with it.
void G_ICON_vSetIconPalette(const COLOR *pcolorTable) { s_pIconPalette = pcolorTable; }

void G_ICON_vRot0PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *) {
  G_PIXEL_vPut(pDest, pptAnchor->x + nX, pptAnchor->y + nY, color);
}
// A clockwise quarter turn about the anchor, as y grows upwards: with the anchor at (100, 100),
// icon pixel (3, 1) lands on (101, 97). The icon then extends right and down from the anchor.
void G_ICON_vRot90PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *) {
  G_PIXEL_vPut(pDest, pptAnchor->x + nY, pptAnchor->y - nX, color);
}
// Pixel (3, 1) lands on (97, 99) for an anchor at (100, 100), so the icon extends left and down.
void G_ICON_vRot180PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *) {
  G_PIXEL_vPut(pDest, pptAnchor->x - nX, pptAnchor->y - nY, color);
}
// Pixel (3, 1) lands on (99, 103) for an anchor at (100, 100), so the icon extends left and up.
void G_ICON_vRot270PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *) {
  G_PIXEL_vPut(pDest, pptAnchor->x - nY, pptAnchor->y + nX, color);
}

// Walks the icon row by row from the top and calls pPutPixel for opaque pixels only, with
// coordinates relative to the lower left corner. vpOther is handed through untouched.
// ICON_PNG_IMAGE32 has no case here and draws nothing, so callers have to route that format
// elsewhere.
void G_ICON_vDecompressAndPutIndirect(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                                      G_ICON_PUT_PIXEL_FUNCTION *pPutPixel, void *vpOther) {
  if (pIcon == nullptr || pPutPixel == nullptr || pptAnchor == nullptr || pIcon->pBitmap == nullptr ||
      pIcon->nWidth <= 0 || pIcon->nHeight <= 0) {
    return;
  }
  const COLOR *palette = pPalette();
  const S32 W = pIcon->nWidth, H = pIcon->nHeight;
  const U64 nPixels = static_cast<U64>(W) * static_cast<U64>(H);

  switch (pIcon->eCompression) {
    case ICON_PADDED_BITMAPS: {
      const BITMAP *pColors = static_cast<const BITMAP *>(pIcon->pBitmap);
      const BITMAP *pMask = static_cast<const BITMAP *>(pIcon->pMask);
      if (pColors->pBuffer == nullptr || (pMask != nullptr && pMask->pBuffer == nullptr)) return;
      // The last pixel's word must lie within both buffers, or nothing is drawn.
      if (nPaddedIndex(pColors, pIcon->u32BitmapBytes, W - 1, H - 1) < 0 ||
          (pMask != nullptr && nPaddedIndex(pMask, pIcon->u32MaskBytes, W - 1, H - 1) < 0)) {
        vReport("G_ICON (padded)");
        return;
      }
      for (S32 k = 0; k < H; ++k) {
        for (S32 x = 0; x < W; ++x) {
          const int index = nPaddedIndex(pColors, pIcon->u32BitmapBytes, x, k);
          // Without a mask the value 0 stands in, which draws every pixel as long as
          // G_ICON_MASK_TRANSPARENT is not 0.
          const int mask = pMask ? nPaddedIndex(pMask, pIcon->u32MaskBytes, x, k) : 0;
          if (index < 0 || mask < 0) {
            vReport("G_ICON (padded)");
            return;
          }
          // Rows are stored from the top but placed from the bottom: in a 32 pixel high icon, row
          // 0 goes to y offset 31.
          if (mask != G_ICON_MASK_TRANSPARENT) pPutPixel(pDest, pptAnchor, x, H - 1 - k, palette[index], vpOther);
        }
      }
      return;
    }
    case ICON_UNPADDED_BUFFERS:
    case ICON_TRANSPARENT_COLOR: {
      const bool bByte = pIcon->eCompression == ICON_TRANSPARENT_COLOR;
      // In this format pMask points to a single byte, the transparent colour index, so it cannot
      // be left out. In the unpadded mask format a null pMask means fully opaque.
      if (bByte && pIcon->pMask == nullptr) return;
      const U8 *pColors = static_cast<const U8 *>(pIcon->pBitmap);
      const U8 *pMask = bByte ? nullptr : static_cast<const U8 *>(pIcon->pMask);
      // Two pixels per byte, rounded up: 5 x 3 pixels need 8 bytes. Checking the total once up
      // front covers all the nibble reads below.
      const U64 nBytes = (nPixels + 1) / 2;
      if (nBytes > pIcon->u32BitmapBytes || (pMask != nullptr && nBytes > pIcon->u32MaskBytes)) {
        vReport("G_ICON (unpadded)");
        return;
      }
      // An index is never negative, so -1 switches off the colour comparison when a mask is used.
      const int nTransparent = bByte ? *static_cast<const U8 *>(pIcon->pMask) : -1;
      // The nibble position runs on over row ends: rows are not padded.
      U64 i = 0;
      for (S32 k = 0; k < H; ++k) {
        for (S32 x = 0; x < W; ++x, ++i) {
          const U8 index = u8NibbleAt(pColors, i);
          // The loop header advances i, so a skipped pixel still uses up its nibble in both
          // buffers.
          if (pMask != nullptr && u8NibbleAt(pMask, i) == G_ICON_MASK_TRANSPARENT) continue;
          if (index == nTransparent) continue;
          pPutPixel(pDest, pptAnchor, x, H - 1 - k, palette[index], vpOther);
        }
      }
      return;
    }
    case ICON_RLE_BUFFERS:
    case ICON_RLE_TRANSPARENT_COLOR: {
      const bool bByte = pIcon->eCompression == ICON_RLE_TRANSPARENT_COLOR;
      if (bByte && pIcon->pMask == nullptr) return;
      NIBBLE_RLE_STATE colors, mask;
      U_RLE_NIBBLE_vInitBounded(&colors, static_cast<const U8 *>(pIcon->pBitmap), pIcon->u32BitmapBytes);
      const bool bMask = !bByte && pIcon->pMask != nullptr;
      // The mask state stays uninitialised without a mask, so each later use has to be guarded by
      // bMask.
      if (bMask) U_RLE_NIBBLE_vInitBounded(&mask, static_cast<const U8 *>(pIcon->pMask), pIcon->u32MaskBytes);
      const int nTransparent = bByte ? *static_cast<const U8 *>(pIcon->pMask) : -1;
      for (S32 k = 0; k < H; ++k) {
        for (S32 x = 0; x < W; ++x) {
          // Both streams advance for every pixel, transparent or not.
          const U8 index = U_RLE_NIBBLE_u8GetNext(&colors);
          const U8 m = bMask ? U_RLE_NIBBLE_u8GetNext(&mask) : 0;
          // Tested before drawing, so a value fetched after the data ran out never reaches the
          // screen. Pixels already drawn remain.
          if (colors.bOverrun || (bMask && mask.bOverrun)) {
            vReport("G_ICON (run-length)");
            return;
          }
          if (m == G_ICON_MASK_TRANSPARENT || index == nTransparent) continue;
          // The transparent index is compared with the full value; the masking afterwards keeps
          // the palette access within 16 entries.
          pPutPixel(pDest, pptAnchor, x, H - 1 - k, palette[index & 0x0F], vpOther);
        }
      }
      return;
    }
    default:
      return;
  }
}

void G_ICON_vPut(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft) {
  if (pIcon == nullptr) return;
  if (pIcon->eCompression == ICON_PNG_IMAGE32) {
    // The size picks the decoder, and both sides must reach 60: 60 x 60 goes to G_IMAGE_vPut, 60 x
    // 59 to G_IMAGE32_vPutOld. Icon data must be in the format that belongs to its size.
    if (pIcon->nWidth > 59 && pIcon->nHeight > 59) {
      // Filled by position, so the values must follow the member order of IMAGE. It only borrows
      // the icon's data for the call.
      const IMAGE image{
          pIcon->pBitmap,       pIcon->pMask, pIcon->nWidth, pIcon->nHeight, static_cast<U32>(pIcon->eCompression),
          pIcon->u32BitmapBytes};
      G_IMAGE_vPut(pDest, &image, pptLowerLeft);
    } else {
      G_IMAGE32_vPutOld(pDest, pIcon, pptLowerLeft);
    }
    return;
  }
  G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptLowerLeft, G_ICON_vRot0PutPixel, nullptr);
}

namespace {
// Takes an int so that both the enum and a computed quarter count can be passed, which relies on
// the enum constants for 90, 180 and 270 being 1, 2 and 3. Other values draw upright.
G_ICON_PUT_PIXEL_FUNCTION *pRotation(int q) {
  switch (q) {
    case G_ICON_ROTATE_90:
      return G_ICON_vRot90PutPixel;
    case G_ICON_ROTATE_180:
      return G_ICON_vRot180PutPixel;
    case G_ICON_ROTATE_270:
      return G_ICON_vRot270PutPixel;
    default:
      return G_ICON_vRot0PutPixel;
  }
}
}  // namespace

void G_ICON_vPutRotated(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, G_ICON_ROTATION eRotation) {
  G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptAnchor, pRotation(static_cast<int>(eRotation)), nullptr);
}

// Only the ICON_PNG_IMAGE32 branch uses pptRotateCenter and the exact angle; the palette formats
// turn about the anchor in quarter steps.
void G_ICON_vPutRotatedAngle(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, const POINT *pptRotateCenter,
                             double dRotateAngle) {
  if (pIcon == nullptr) return;
  if (pIcon->eCompression == ICON_PNG_IMAGE32) {
    G_IMAGE32_vPutRotatedOld(pDest, pIcon, pptAnchor, pptRotateCenter, dRotateAngle);
    return;
  }
  // Converts radians to degrees and rounds to the nearest quarter: 100 degrees gives 145 / 90, so
  // 1, and 314 gives 359 / 90, so 3.
  const double q = std::trunc((dRotateAngle * 57.29577951471995 + 45.0) * 0.011111111111111112);
  // Angles are not wrapped: from 315 degrees up, and for negative angles, the icon is upright. The
  // range test also catches NaN, and it precedes the cast because converting an out-of-range
  // double to int is undefined.
  const int nQuarter = (q >= 1.0 && q <= 3.0) ? static_cast<int>(q) : 0;
  G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptAnchor, pRotation(nQuarter), nullptr);
}
