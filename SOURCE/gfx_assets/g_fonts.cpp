// Bitmap fonts and strings.
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_ttf.h"

#include "graphics/g_box.h"
#include "g_surface_inl.h"
#include "LSVC/l_utils.h"
#include "runtime/u_reset.h"
#include "util/u_unicode.h"

// Draws text from one-bit glyph bitmaps and measures it in pixels, with y growing upwards. The
// pointers name the fonts in use, and U_FONTS_vSelectFontSet redirects the first two by language,
// so a pointer value copied earlier still names the old font. Drawing and measuring both take
// their widths from G_FONTS_u32GetWidth, so the pen moves exactly as far as the measured width.
// Strings are zero-terminated and handled byte by byte, one glyph per byte.
const FONT_DEF *std_11x14_font_def_ptr = &velmar_11x14_font_def;
const FONT_DEF *std_16x17_font_def_ptr = &velmar_16x17_font_def;
const FONT_DEF *f9x14_font_def_ptr = &f9x14_font_def;
const FONT_DEF *f15x21_font_def_ptr = &f15x21_font_def;
const FONT_DEF *f18x32_font_def_ptr = &f18x32_font_def;
const FONT_DEF *f21x38_font_def_ptr = &f21x38_font_def;
const FONT_DEF *f31x57_font_def_ptr = &f31x57_font_def;
const FONT_DEF *f34x62_font_def_ptr = &f34x62_font_def;
const FONT_DEF *f40x71_font_def_ptr = &f40x71_font_def;
const FONT_DEF *f44x76_font_def_ptr = &f44x76_font_def;
const FONT_DEF *atwentfourfourthreegreek_font_def_ptr = &atwentfourfourthreegreek_font_def;

U32 G_FONTS_u32GetHeight(const FONT_DEF *pFont) { return pFont ? pFont->u32Height : 0; }
U32 G_FONTS_u32GetAscenderHeight(const FONT_DEF *pFont) { return pFont ? pFont->u32Ascender : 0; }
U32 G_FONTS_u32GetDescenderHeight(const FONT_DEF *pFont) { return pFont ? pFont->u32Descender : 0; }
U32 G_FONTS_u32GetMaxWidth(const FONT_DEF *pFont) { return pFont ? pFont->u32MaxWidth : 0; }
U32 G_FONTS_u32GetInterCharSpacing(const FONT_DEF *pFont) { return pFont ? pFont->u32InterCharSpacing : 0; }
// The arithmetic is unsigned, so ascender and descender together must not exceed the height: 14
// with 3 and 3 leaves 8.
U32 G_FONTS_u32GetCoreHeight(const FONT_DEF *pFont) {
  return pFont ? pFont->u32Height - pFont->u32Ascender - pFont->u32Descender : 0;
}

// The fallback widths belong to the blocks G_FONTS_vPut draws: 6 without a glyph table, the font
// height for a missing glyph.
U32 G_FONTS_u32GetWidth(const FONT_DEF *pFont, BYTE ucCharacter) {
  if (pFont == nullptr) return 0;
  if (pFont->ppCharDesc == nullptr) return 6;
  const CHAR_DESC *pChar = pFont->ppCharDesc[ucCharacter];
  return pChar ? pChar->u32Width : pFont->u32Height;
}

void G_FONTS_vPut(BITMAP *pDest, COLOR colorFont, const POINT *pAnchor, const FONT_DEF *pFont, BYTE ucCharacter) {
  if (pAnchor == nullptr || pFont == nullptr) {
    ERROR_error(__FILE__, 78, "G_FONTS_vPut received bad pointer");
    U_RESET_vReset();
    return;
  }
  POINT anchor = *pAnchor;
  if (pFont->ppCharDesc == nullptr) {
    G_BOX_vDrawFilled(pDest, colorFont, &anchor, 6, 6);
    return;
  }
  const CHAR_DESC *pChar = pFont->ppCharDesc[ucCharacter];
  if (pChar == nullptr) {
    // A code without glyph (text in the wrong coding) shows as a block.
    if (pFont->u32Height > 1) G_BOX_vDrawFilled(pDest, colorFont, &anchor, pFont->u32Height - 1, pFont->u32Height - 1);
    return;
  }
  // Rows start on a byte boundary, so an 11 pixel wide glyph takes 2 bytes per row. Bits beyond
  // the width are not masked when drawing and must be zero in the data.
  const U64 nRowBytes = (static_cast<U64>(pChar->u32Width) + 7u) / 8u;
  if (pChar->pBuffer == nullptr || nRowBytes * pFont->u32Height > pChar->u32Bytes) return;
  const BYTE *p = pChar->pBuffer;
  // The anchor lies on the baseline: with height 14 and descender 3 the top row is at y + 10 and
  // the last at y - 3.
  const S64 yTop = static_cast<S64>(pAnchor->y) + pFont->u32Height - 1 - pFont->u32Descender;
  for (U32 k = 0; k < pFont->u32Height; ++k) {
    const S64 y = yTop - k;
    for (U64 b = 0; b < nRowBytes; ++b) {
      const BYTE bits = *p++;
      if (bits == 0) continue;
      for (int i = 0; i < 8; ++i) {
        if ((bits & (0x80u >> i)) == 0) continue;
        const S64 x = static_cast<S64>(pAnchor->x) + 8 * static_cast<S64>(b) + i;
        if (G_SURFACE_bInClip(pDest, x, y)) *G_SURFACE_pAt(pDest, x, y) = colorFont;
      }
    }
  }
}

U32 G_STRING_u32GetHeight(const FONT_DEF *pFont) { return G_FONTS_u32GetHeight(pFont); }

U32 G_STRING_u32GetWidth(const FONT_DEF *pFont, const BYTE *pString) {
  if (pString == nullptr) return 0;
  U32 w = 0;
  for (; *pString != 0; ++pString) w += G_FONTS_u32GetWidth(pFont, *pString);
  return w;
}

// Moves the caller's anchor past the text, so a following call continues on the same line.
void G_STRING_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, const BYTE *pString) {
  if (pString == nullptr) return;
  for (; *pString != 0; ++pString) {
    G_FONTS_vPut(pDest, colorFont, pAnchor, pFont, *pString);
    pAnchor->x += static_cast<S32>(G_FONTS_u32GetWidth(pFont, *pString));
  }
}

void U_FONTS_vSelectFontSet(U32 nLang) {
  // The range check must come before the table access; an unknown language gets FONT_SET_1.
  const FONT_SET eSet = nLang < U_UNICODE_NUM_LANGUAGES ? g_eFontSet[nLang] : FONT_SET_1;
  const bool bSecondSet = eSet != FONT_SET_1;
  std_11x14_font_def_ptr = bSecondSet ? &velmar_11x14_Cro_Rus_font_def : &velmar_11x14_font_def;
  std_16x17_font_def_ptr = bSecondSet ? &velmar_16x17_Cro_Rus_font_def : &velmar_16x17_font_def;
  G_TRUETYPE_vSelectFontSet(static_cast<int>(eSet));
}
