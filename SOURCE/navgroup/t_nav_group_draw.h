// The manager's drawing helpers, shared by its frame, its pop-ups and its
// edit dialogs: colour-table entries, the two fonts, text, boxes and icons.
#pragma once

#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "texts/text_tables.h"
#include "t_nav_group_priv.h"

namespace gmdraw {
constexpr U32 BLACK = 32, WHITE = 35, BLUE = 40, FRAME_FILL = 65, DARK_GREY = 130, MID_GREY = 155;

inline COLOR C(U32 n) { return gCOLOR_pcolColorTable[n]; }
inline const char *Text(const char *const *table) { return table[nCurrentLanguage()]; }
inline const FONT_DEF *Small() { return std_11x14_font_def_ptr; }
inline S32 Width(const char *s, const FONT_DEF *f = nullptr) {
  return static_cast<S32>(G_STRING_u32GetWidth(f != nullptr ? f : Small(), reinterpret_cast<const BYTE *>(s)));
}
inline void Put(BITMAP *b, U32 colour, S32 x, S32 y, const char *s, const FONT_DEF *f = nullptr) {
  POINT p{x, y};
  G_STRING_vPut(b, C(colour), &p, f != nullptr ? f : Small(), reinterpret_cast<const BYTE *>(s));
}
inline void Rounded(BITMAP *b, U32 colour, S32 x, S32 y, S32 w, S32 h, U32 r) {
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  G_BOX_vDrawRounded(b, C(colour), &p, static_cast<U32>(w), static_cast<U32>(h), r);
}
inline void Filled(BITMAP *b, U32 colour, S32 x, S32 y, S32 w, S32 h) {
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  G_BOX_vDrawFilled(b, C(colour), &p, static_cast<U32>(w), static_cast<U32>(h));
}
inline void RoundedFilled(BITMAP *b, U32 colour, S32 x, S32 y, S32 w, S32 h, U32 r) {
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  G_BOX_vDrawRoundedFilled(b, C(colour), &p, static_cast<U32>(w), static_cast<U32>(h), r);
}
// Two nested outlines (the second 2 pixels smaller, 1 pixel in).
inline void Double(BITMAP *b, U32 colour, S32 x, S32 y, S32 w, S32 h, U32 r) {
  Rounded(b, colour, x, y, w, h, r);
  Rounded(b, colour, x + 1, y + 1, w - 2, h - 2, r);
}
// A bar: three nested outlines, and the fill inside them when asked.
inline void Bar(BITMAP *b, S32 x, S32 y, S32 w, S32 h, bool bFill) {
  for (S32 i = 0; i < 3; ++i) Rounded(b, DARK_GREY, x + i, y + i, w - 2 * i, h - 2 * i, 3);
  if (bFill) Filled(b, WHITE, x + 3, y + 3, w - 6, h - 6);
}
inline void Icon(BITMAP *b, const ICON *pIcon, S32 x, S32 y) {
  POINT p{x, y};
  G_ICON_vPut(b, pIcon, &p);
}
inline S32 IconW(const ICON *p) { return static_cast<S32>(G_ICON_u32GetWidth(p)); }
inline S32 IconH(const ICON *p) { return static_cast<S32>(G_ICON_u32GetHeight(p)); }
// A focus arrow: vertical lines from a one-pixel tip, each 4 pixels taller.
inline void Triangle(BITMAP *b, S32 tipX, S32 centreY, bool bRight, S32 h) {
  const S32 columns = h > 3 ? h / 4 : 0;
  for (S32 i = 0; i < columns; ++i) {
    const S32 x = bRight ? tipX - i : tipX + i;
    POINT a{x, centreY - 2 * i}, e{x, centreY + 2 * i};
    G_LINE_vDraw(b, C(BLACK), &a, &e);
  }
}

}  // namespace gmdraw
