// Boxes: outlined, filled, translucent and rounded. A box's anchor is its
// lower-left corner; it covers anchor.x .. anchor.x + width - 1 by
// anchor.y .. anchor.y + height - 1. Alpha is the weight of the old pixel (0 = opaque).
#pragma once

#include "graphics/g_bitmap.h"

void G_BOX_vDraw(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height);
void G_BOX_vDrawFilled(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height);
void G_BOX_vDrawAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U8 u8Alpha);
void G_BOX_vDrawFilledAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U8 u8Alpha);
// Rounded boxes; a radius of 0 gives the plain box.
void G_BOX_vDrawRounded(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U32 u32Radius);
void G_BOX_vDrawRoundedAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U32 u32Radius,
                             U8 u8Alpha);
void G_BOX_vDrawRoundedFilled(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height, U32 u32Radius);
// Every pixel of the shape is blended exactly once.
void G_BOX_vDrawRoundedFilledAlpha(BITMAP *pDest, COLOR color, POINT *pAnchor, U32 u32Width, U32 u32Height,
                                   U32 u32Radius, U8 u8Alpha);
