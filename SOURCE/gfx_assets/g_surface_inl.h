// Direct buffer access for the image and TrueType routines that write past the
// window clip: every such write is still held to the surface's real buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/g_bitmap.h"

// TRUE when logical (x, y) lies in the area the buffer rows describe and inside
// the buffer itself.
inline bool G_SURFACE_bInBuffer(const BITMAP *pBitmap, S64 x, S64 y) {
  if (pBitmap->pBuffer == nullptr || x < 0 || y < 0) return false;
  if (x >= pBitmap->pixels_wide_full_screen || x >= static_cast<S64>(pBitmap->__u32PixelWidthOfBuffer)) return false;
  if (y >= pBitmap->pixels_high_full_screen) return false;
  const S64 row = static_cast<S64>(pBitmap->pixels_high_full_screen) - 1 - y;
  return row < static_cast<S64>(pBitmap->__u32PixelHeightOfBuffer);
}

// TRUE when (x, y) lies inside the window clip.
inline bool G_SURFACE_bInClip(const BITMAP *pBitmap, S64 x, S64 y) {
  return x <= pBitmap->s32ClipRight && y <= pBitmap->s32ClipTop && x >= pBitmap->s32ClipLeft &&
         y >= pBitmap->s32ClipBottom;
}

// The pixel at logical (x, y); only after a G_SURFACE_bInBuffer or clip test.
inline COLOR *G_SURFACE_pAt(const BITMAP *pBitmap, S64 x, S64 y) {
  const ptrdiff_t row = static_cast<ptrdiff_t>(pBitmap->pixels_high_full_screen) - 1 - static_cast<ptrdiff_t>(y);
  return reinterpret_cast<COLOR *>(pBitmap->pBuffer) + row * static_cast<ptrdiff_t>(pBitmap->__u32PixelWidthOfBuffer) +
         static_cast<ptrdiff_t>(x);
}
