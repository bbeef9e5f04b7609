// Single-pixel operations: the inner step of every primitive.
#include "graphics/g_bitmap.h"

#include "g_pixel_inl.h"

// Reads and writes one pixel of a bitmap. The two clipped calls drop points outside the inclusive
// clip rectangle and count y up from the bottom row.
void G_PIXEL_vPut(const BITMAP *pDest, const PIXEL nX, const PIXEL nY, const COLOR color) {
  if (nX > pDest->s32ClipRight || nY > pDest->s32ClipTop || nX < pDest->s32ClipLeft || nY < pDest->s32ClipBottom) {
    return;
  }
  *G_PIXEL_pAt(pDest, nX, nY) = color;
}

void G_PIXEL_vPutAlpha(const BITMAP *pDest, const PIXEL nX, const PIXEL nY, const COLOR color, U8 u8Alpha) {
  if (nX > pDest->s32ClipRight || nY > pDest->s32ClipTop || nX < pDest->s32ClipLeft || nY < pDest->s32ClipBottom) {
    return;
  }
  COLOR *p = G_PIXEL_pAt(pDest, nX, nY);
  *p = G_COLOR_colorBlendBackground(color, *p, u8Alpha);
}

// No clip test here: the caller keeps the point inside the buffer. nY is the memory row itself, so
// row 0 is the first one stored.
void G_PIXEL_vPutDirect(const BITMAP *pDest, const PIXEL nX, const PIXEL nY, const COLOR color) {
  G_PIXEL_pPixels(pDest)[static_cast<ptrdiff_t>(nY) * pDest->__u32PixelWidthOfBuffer + nX] = color;
}

COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP *pSrc, const PIXEL nX, const PIXEL nY) {
  return G_PIXEL_pPixels(pSrc)[static_cast<ptrdiff_t>(nY) * pSrc->__u32PixelWidthOfBuffer + nX];
}
