// Small drawing helpers the weather view task's pages share: palette
// colours, text widths, rounded boxes and texts of the 22-language tables.
#pragma once

#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_box.h"
#include "texts/text_tables.h"

namespace xmweather::draw {

using TEXT = const char *const (*)[NUMBER_OF_LANGUAGES];

inline COLOR Col(int i) { return gCOLOR_pcolColorTable[i]; }
inline const BYTE *Bytes(const char *p) { return reinterpret_cast<const BYTE *>(p); }
inline S32 Width(const FONT_DEF *f, const char *p) { return static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(p))); }
inline S32 Height(const FONT_DEF *f) { return static_cast<S32>(G_FONTS_u32GetHeight(f)); }

// The current language, or English when the setting holds no language.
inline U32 Lang() {
  const int n = nCurrentLanguage();
  return n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? static_cast<U32>(n) : 0;
}
// A table's text in a language; English where the language has none.
inline const char *pcText(TEXT t, U32 nLang = Lang()) {
  if (t == nullptr) return "--";
  const char *p = nLang < NUMBER_OF_LANGUAGES ? (*t)[nLang] : nullptr;
  return p != nullptr ? p : (*t)[0];
}

inline void Rounded(BITMAP *b, int c, S32 x, S32 y, S32 w, S32 h, U32 r, bool bFilled) {
  POINT p{x, y};
  if (bFilled)
    G_BOX_vDrawRoundedFilled(b, Col(c), &p, static_cast<U32>(w), static_cast<U32>(h), r);
  else
    G_BOX_vDrawRounded(b, Col(c), &p, static_cast<U32>(w), static_cast<U32>(h), r);
}
inline void Text(BITMAP *b, int c, const FONT_DEF *f, S32 x, S32 y, const char *p) {
  POINT pt{x, y};
  G_STRING_vPut(b, Col(c), &pt, f, Bytes(p));
}

}  // namespace xmweather::draw
