// Weak copies of the menu arrows (see dialog_links.h).
#include "dialog_links.h"

#include "graphics/g_line.h"

namespace {

// Lines of a size made odd: the base of s pixels, then each line one pixel
// shorter at both ends and one pixel nearer the tip, s/2 lines after the base.
// nDirection is -1 for a left arrow, +1 for a right one.
void vDrawHorizontalArrow(BITMAP *pBitmap, POINT anchor, U32 u32Size, S32 nDirection, COLOR color) {
  if (pBitmap == nullptr || u32Size == 0) return;
  const S64 s = (u32Size % 2 == 0) ? static_cast<S64>(u32Size) - 1 : static_cast<S64>(u32Size);
  if (s <= 0) return;
  for (S64 k = 0; k <= s / 2; ++k) {
    POINT a{static_cast<S32>(anchor.x + nDirection * k), static_cast<S32>(anchor.y + k)};
    POINT b{a.x, static_cast<S32>(anchor.y + s - 1 - k)};
    G_LINE_vDraw(pBitmap, color, &a, &b);
  }
}

}  // namespace

__attribute__((weak)) void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color) {
  vDrawHorizontalArrow(pBitmap, anchor, arrowHeight, -1, color);
}

__attribute__((weak)) void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 arrowHeight, COLOR color) {
  vDrawHorizontalArrow(pBitmap, anchor, arrowHeight, +1, color);
}
