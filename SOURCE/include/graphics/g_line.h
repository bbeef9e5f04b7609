// One-pixel-wide straight lines, end points included, clipped to the window clip.
#pragma once

#include "graphics/g_bitmap.h"

// 16-bit on/off pattern of a dashed line.
typedef U16 PATTERN;

void G_LINE_vDraw(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd);
// Horizontal and vertical lines are blended (u8Alpha = weight of the old pixel);
// other slopes are drawn opaque.
void G_LINE_vDrawAlpha(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd, U8 u8Alpha);
// Horizontal and vertical lines only, clipped to the full-area clip; the clipped
// end points are written back.
void G_LINE_vDrawPatterned(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd, PATTERN pattern);
// Any slope, pixel by pixel through G_PIXEL_vPut.
void line_Draw(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd);

// Shared with the boxes: a clipped row from x a to x b (either order), opaque
// (u8Alpha 0) or blended. Coordinates are 64-bit so callers may pass offsets
// beyond the 32-bit range; they are clipped like any other.
void G_LINE_vRow(const BITMAP *pDest, COLOR color, S64 y, S64 xa, S64 xb, U8 u8Alpha, bool bBlend);
// The same for a column at x from y a to y b.
void G_LINE_vColumn(const BITMAP *pDest, COLOR color, S64 x, S64 ya, S64 yb, U8 u8Alpha, bool bBlend);
