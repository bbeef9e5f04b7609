// What the date and time panel draws with from the menu module's control drawing.
#pragma once

#include "graphics/g_bitmap.h"
#include "types.h"

// Filled triangles; the right arrow's vertical base runs up from its anchor
// (lower-left corner), the left arrow's from its anchor (lower-right corner).
void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
