// Circles of radius diameter >> 1 around a centre pixel.
#pragma once

#include "graphics/g_bitmap.h"

// Points beyond the right or top edge of the surface are drawn along that edge.
void G_CIRCLE_vDraw(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Diameter);
void G_CIRCLE_vDrawWithNoBound(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Diameter);
void G_CIRCLE_vDrawFilled(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Diameter);
