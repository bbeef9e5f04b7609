// 1-bit bitmap fonts and strings. Text is 8-bit, in the unit's own coding of the
// selected font set; a glyph is anchored at the start of its baseline.
#pragma once

#include "graphics/g_bitmap.h"

typedef U8 BYTE;

// One glyph: u32Height rows from the top, ceil(u32Width / 8) bytes a row, the
// leftmost pixel in the most significant bit.
typedef struct tag_CHAR_DESC {
  const BYTE *pBuffer;
  U32 u32Width;  // width and advance in pixels
  U32 u32Bytes;  // bytes behind pBuffer; a glyph whose rows do not fit is not drawn
} CHAR_DESC;

typedef struct tag_FONT_DEF {
  union {
    const CHAR_DESC *const *ppCharDesc;  // bitmap fonts: 256 glyphs by code, NULL without glyph
    const U8 *pu8TTFdata;                // the TrueType font: the font file
  };
  U32 u32Height;            // cell height: rows of every glyph
  U32 u32Ascender;          // rows above the core band
  U32 u32Descender;         // rows below the baseline
  U32 u32MaxWidth;          // widest glyph (the TrueType font: the file's size in bytes)
  U32 u32InterCharSpacing;  // spacing figure of the font, not applied by the string functions
} FONT_DEF;

// The fonts, by cell size. The _ptr pointers are what drawing code uses, so that
// a language can be given a variant; the two standard fonts point at the
// standard or the Croatian/Cyrillic set.
extern const FONT_DEF velmar_11x14_font_def;
extern const FONT_DEF velmar_11x14_Cro_Rus_font_def;
extern const FONT_DEF velmar_16x17_font_def;
extern const FONT_DEF velmar_16x17_Cro_Rus_font_def;
extern const FONT_DEF f9x14_font_def;
extern const FONT_DEF f15x21_font_def;
extern const FONT_DEF f18x32_font_def;
extern const FONT_DEF f21x38_font_def;
extern const FONT_DEF f31x57_font_def;
extern const FONT_DEF f34x62_font_def;
extern const FONT_DEF f40x71_font_def;
extern const FONT_DEF f44x76_font_def;
extern const FONT_DEF atwentfourfourthreegreek_font_def;

extern const FONT_DEF *std_11x14_font_def_ptr;
extern const FONT_DEF *std_16x17_font_def_ptr;
// Points the two standard font pointers at the font set of a language, and
// the TrueType font at its character map: Croatian (15), Russian (16) and
// Bulgarian (17) use the second set, every other language the standard one.
void U_FONTS_vSelectFontSet(U32 nLang);
extern const FONT_DEF *f9x14_font_def_ptr;
extern const FONT_DEF *f15x21_font_def_ptr;
extern const FONT_DEF *f18x32_font_def_ptr;
extern const FONT_DEF *f21x38_font_def_ptr;
extern const FONT_DEF *f31x57_font_def_ptr;
extern const FONT_DEF *f34x62_font_def_ptr;
extern const FONT_DEF *f40x71_font_def_ptr;
extern const FONT_DEF *f44x76_font_def_ptr;
extern const FONT_DEF *atwentfourfourthreegreek_font_def_ptr;

// Fields of the font; 0 for a NULL font.
U32 G_FONTS_u32GetHeight(const FONT_DEF *pFont);
U32 G_FONTS_u32GetAscenderHeight(const FONT_DEF *pFont);
U32 G_FONTS_u32GetDescenderHeight(const FONT_DEF *pFont);
U32 G_FONTS_u32GetMaxWidth(const FONT_DEF *pFont);
U32 G_FONTS_u32GetInterCharSpacing(const FONT_DEF *pFont);
// Height less ascender and descender.
U32 G_FONTS_u32GetCoreHeight(const FONT_DEF *pFont);
// The glyph's width; the font height for a code without glyph, 6 for a font
// without glyph table, 0 for a NULL font.
U32 G_FONTS_u32GetWidth(const FONT_DEF *pFont, BYTE ucCharacter);
// One character, left edge at pAnchor x, baseline at pAnchor y. A missing glyph
// shows as a filled box. NULL anchor or font is a fatal error.
void G_FONTS_vPut(BITMAP *pDest, COLOR colorFont, const POINT *pAnchor, const FONT_DEF *pFont, BYTE ucCharacter);

U32 G_STRING_u32GetHeight(const FONT_DEF *pFont);
// Sum of the glyph widths; 0 for NULL or empty text.
U32 G_STRING_u32GetWidth(const FONT_DEF *pFont, const BYTE *pString);
// Draws the text and moves pAnchor x past it.
void G_STRING_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, const BYTE *pString);
