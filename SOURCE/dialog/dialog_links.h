// What the dialogs use of the menu controls: the choice arrows. The menu
// module owns them; dialog_links.cpp has weak copies drawn by the same rule,
// so that dialogs draw in a build or a test without the menus. The menu
// module's definitions replace them at link time.
#pragma once

#include "graphics/g_bitmap.h"
#include "types.h"

// A filled triangle of parallel lines pointing left; its vertical base runs up
// from the anchor (the lower-right corner). An even height is drawn one less.
void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
// The same pointing right; the anchor is the base's lower end (lower-left corner).
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color);
