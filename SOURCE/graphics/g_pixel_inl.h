// Memory addressing shared by the drawing modules (not part of the public API).
#pragma once

#include <cstddef>

#include "graphics/g_bitmap.h"

inline COLOR *G_PIXEL_pPixels(const BITMAP *pBitmap) { return reinterpret_cast<COLOR *>(pBitmap->pBuffer); }

// Memory row of logical y.
inline ptrdiff_t G_PIXEL_nRow(const BITMAP *pBitmap, S32 y) {
  return static_cast<ptrdiff_t>(pBitmap->pixels_high_full_screen) - 1 - y;
}

// The pixel at logical (x, y).
inline COLOR *G_PIXEL_pAt(const BITMAP *pBitmap, S32 x, S32 y) {
  return G_PIXEL_pPixels(pBitmap) +
         G_PIXEL_nRow(pBitmap, y) * static_cast<ptrdiff_t>(pBitmap->__u32PixelWidthOfBuffer) + x;
}

// Clip test on 64-bit coordinates, for shapes whose offsets may leave the 32-bit range.
inline bool G_PIXEL_bInClip(const BITMAP *pBitmap, S64 x, S64 y) {
  return x <= pBitmap->s32ClipRight && y <= pBitmap->s32ClipTop && x >= pBitmap->s32ClipLeft &&
         y >= pBitmap->s32ClipBottom;
}

inline void G_PIXEL_vPut64(const BITMAP *pBitmap, S64 x, S64 y, COLOR color) {
  if (G_PIXEL_bInClip(pBitmap, x, y)) {
    *G_PIXEL_pAt(pBitmap, static_cast<S32>(x), static_cast<S32>(y)) = color;
  }
}

inline void G_PIXEL_vPutAlpha64(const BITMAP *pBitmap, S64 x, S64 y, COLOR color, U8 u8Alpha) {
  if (G_PIXEL_bInClip(pBitmap, x, y)) {
    COLOR *p = G_PIXEL_pAt(pBitmap, static_cast<S32>(x), static_cast<S32>(y));
    *p = G_COLOR_colorBlendBackground(color, *p, u8Alpha);
  }
}
