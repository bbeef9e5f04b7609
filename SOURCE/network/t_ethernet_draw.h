// Small drawing helpers of the network screens (origin bottom-left, y up;
// colours by colour-table entry).
#pragma once

#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"

namespace ethdraw {

// Thin wrappers that let callers draw with plain coordinates and colour-table indices: the text,
// box and line helpers look the colour up and build the points that the graphics calls take by
// address. W16 measures with the font that Text16 draws in, and W11 with that of Text11, so a
// width used for centring or fitting must come from the matching helper.
inline COLOR Col(U32 index) { return gCOLOR_pcolColorTable[index]; }
inline const BYTE *Bytes(const char *text) { return reinterpret_cast<const BYTE *>(text); }
inline S32 W16(const char *text) { return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, Bytes(text))); }
inline S32 W11(const char *text) { return static_cast<S32>(G_STRING_u32GetWidth(std_11x14_font_def_ptr, Bytes(text))); }
inline void Text16(BITMAP *b, U32 col, S32 x, S32 y, const char *text) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(col), &p, std_16x17_font_def_ptr, Bytes(text));
}
inline void Text11(BITMAP *b, U32 col, S32 x, S32 y, const char *text) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(col), &p, std_11x14_font_def_ptr, Bytes(text));
}
// Integer halving sets the left edge: a text 101 wide at cx 255 starts at 205.
inline void TextCentred11(BITMAP *b, U32 col, S32 cx, S32 y, const char *text) {
  Text11(b, col, cx - W11(text) / 2, y, text);
}
// A rectangle (square corners for radius 0), outlined or filled.
inline void Box(BITMAP *b, U32 col, S32 x, S32 y, S32 w, S32 h, U32 radius, bool filled) {
  // Callers subtract borders from signed sizes; without this test a negative result would become a
  // huge unsigned size in the casts below.
  if (w <= 0 || h <= 0) return;
  POINT p{x, y};
  const U32 uw = static_cast<U32>(w), uh = static_cast<U32>(h);
  if (radius == 0) {
    filled ? G_BOX_vDrawFilled(b, Col(col), &p, uw, uh) : G_BOX_vDraw(b, Col(col), &p, uw, uh);
  } else {
    filled ? G_BOX_vDrawRoundedFilled(b, Col(col), &p, uw, uh, radius)
           : G_BOX_vDrawRounded(b, Col(col), &p, uw, uh, radius);
  }
}
inline void Line(BITMAP *b, U32 col, S32 x0, S32 y0, S32 x1, S32 y1) {
  POINT a{x0, y0}, e{x1, y1};
  G_LINE_vDraw(b, Col(col), &a, &e);
}

}  // namespace ethdraw
