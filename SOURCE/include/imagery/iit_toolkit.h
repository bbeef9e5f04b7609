// The imagery toolkit's calls that the chart task makes: a region of a photo
// file read and scaled into a 16-bit buffer, and a buffer turned about a
// point into another. Both answer 0 on success and a negative code otherwise;
// the caller holds lock 44 around each.
#pragma once

#include "graphics/g_bitmap.h"
#include "types.h"

constexpr S32 RES_IMAGERY = 44;

// A rectangle of a buffer whose row 0 is its top line.
typedef struct tag_IIT_RECT {
  S32 x, y, w, h;
} IIT_RECT;

// Reads the source rectangle of the photo file, scaled to the destination
// rectangle of the buffer (dstW x dstH pixels, rows of dstW).
S32 iitReadImage(const char *pcPath, const IIT_RECT *pSource, COLOR *pDestination, S32 dstW, S32 dstH,
                 const IIT_RECT *pDestRect);
// Turns the source buffer about (srcCx, srcCy) by degrees onto the
// destination with that point at (dstCx, dstCy).
S32 itlRotateImage(const COLOR *pSource, S32 srcW, S32 srcH, S32 srcCx, S32 srcCy, COLOR *pDestination, S32 dstW,
                   S32 dstH, S32 dstCx, S32 dstCy, S32 degrees);
