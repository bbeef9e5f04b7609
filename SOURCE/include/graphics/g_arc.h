// Circular arcs; angles in degrees, 0 along +x, counter-clockwise (y up).
#pragma once

#include "graphics/g_bitmap.h"

typedef enum {
  NO_PART = 0,
  STARTS_HERE = 1,
  ENTIRELY_FILLED = 2,
  ENDS_HERE = 3,
  ALL_HERE = 4,
  STARTS_ENDS_HERE = 5,
} ARC_CONDITIONS;

void G_ARC_vDraw(BITMAP *pDest, COLOR color, POINT *pCenter, U32 u32Radius, float fStartAngle, float fEndAngle);
