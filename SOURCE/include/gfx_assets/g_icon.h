// Icons: small palette pictures of the user interface (16 colours, optional
// transparency), stored plainly or run-length coded, and full-colour icons held
// as images. An icon's anchor is its lower-left pixel.
#pragma once

#include "graphics/g_bitmap.h"
#include "gfx_assets/g_image.h"

// A fixed width, so that any stored value (also an unknown one) is a valid value.
typedef enum : U32 {
  ICON_PADDED_BITMAPS = 0,         // pBitmap: a BITMAP of 4-bit indices; pMask: NULL or such a BITMAP
  ICON_UNPADDED_BUFFERS = 1,       // nibbles, high first, rows unpadded; pMask: NULL or mask nibbles
  ICON_TRANSPARENT_COLOR = 2,      // as 1; pMask: one byte, the transparent index
  ICON_RLE_BUFFERS = 3,            // nibble run-length stream; pMask: NULL or a mask stream
  ICON_RLE_TRANSPARENT_COLOR = 4,  // as 3; pMask: one byte, the transparent index
  ICON_PNG_IMAGE32 = 5             // IMAGE data when both sides are 60 or more, else IMAGE32 data
} ICON_COMPRESSION;

// Mask value of a pixel that is not drawn.
constexpr U8 G_ICON_MASK_TRANSPARENT = 15;

typedef struct tag_ICON {
  const void *pBitmap;
  const void *pMask;
  S32 nWidth;
  S32 nHeight;
  ICON_COMPRESSION eCompression;
  // Bytes behind pBitmap and pMask (for ICON_PADDED_BITMAPS: behind the BITMAPs'
  // pixel buffers; the one transparent byte of formats 2 and 4 needs none). The
  // data are never read beyond them; too short data draw nothing.
  U32 u32BitmapBytes;
  U32 u32MaskBytes;
} ICON;

typedef enum {
  G_ICON_ROTATE_0 = 0,
  G_ICON_ROTATE_90 = 1,
  G_ICON_ROTATE_180 = 2,
  G_ICON_ROTATE_270 = 3
} G_ICON_ROTATION;

// Called for every opaque pixel with its icon coordinates (nX from the left, nY
// from the bottom) and palette colour.
typedef void G_ICON_PUT_PIXEL_FUNCTION(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color,
                                       void *vpOther);

U32 G_ICON_u32GetWidth(const ICON *pIcon);
U32 G_ICON_u32GetHeight(const ICON *pIcon);
// The 16 palette colours (entries 80-95 of the colour table after platform set-up).
void G_ICON_vSetIconPalette(const COLOR *pcolorTable);

void G_ICON_vPut(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft);
// Palette icons turned by quarter turns about the anchor.
void G_ICON_vPutRotated(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, G_ICON_ROTATION eRotation);
// Full-colour icons turn by the angle (radians) about pptRotateCenter; palette
// icons snap to the nearest quarter turn.
void G_ICON_vPutRotatedAngle(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, const POINT *pptRotateCenter,
                             double dRotateAngle);
// Decodes a palette icon and hands every opaque pixel to pPutPixel.
void G_ICON_vDecompressAndPutIndirect(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                                      G_ICON_PUT_PIXEL_FUNCTION *pPutPixel, void *vpOther);

void G_ICON_vRot0PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *vpOther);
void G_ICON_vRot90PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *vpOther);
void G_ICON_vRot180PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *vpOther);
void G_ICON_vRot270PutPixel(BITMAP *pDest, const POINT *pptAnchor, S32 nX, S32 nY, COLOR color, void *vpOther);

// The markers of the active side of a split view (12 by 12 arrow heads).
extern const ICON active_side_lt_icon;
extern const ICON active_side_rt_icon;
