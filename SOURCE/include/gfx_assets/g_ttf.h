// Anti-aliased TrueType text for the instrument views: one face compiled into
// the program, rendered through FreeType's caches, with a list of the glyphs
// rendered so far. Text is 8-bit in the coding of the active character map;
// u32Height is the nominal text height in pixels. No locks: every caller draws
// in the view task's thread.
#pragma once

#include "graphics/g_bitmap.h"
#include "gfx_assets/g_fonts.h"

// The font: pu8TTFdata is the font file, u32MaxWidth its size in bytes.
extern const FONT_DEF ArialNarrow_Bold_VCcoding;

// Starts FreeType, opens the face from memory and creates the caches; FALSE
// leaves TrueType text unusable.
BOOLEAN G_TRUETYPE_bInit();
// Map 0 or 1 (the 8-bit codings of the two font sets) or, for any other value,
// map 2 (Unicode), when the face has exactly three character maps.
void G_TRUETYPE_vSelectFontSet(int nSelectSet);
// Frees every rendered glyph kept so far. Must not overlap with drawing.
void G_TRUETYPE_vRemoveList();

// Baseline at pAnchor y from pAnchor x; the point is not changed.
void G_TRUETYPE_vPut(BITMAP *pBmp, char *pText, POINT *pAnchor, COLOR colorText, U32 u32Height, U32 u32FontStyle);
U32 G_TRUETYPE_u32GetWidth(char *pText, U32 u32Height, U32 u32FontStyle);
// Every digit takes the advance of "0".
U32 G_TRUETYPE_u32GetWidthNumWidthFixed(char *pText, U32 u32Height, U32 u32FontStyle);
void G_TRUETYPE_vPutNumWidthFixed(BITMAP *pBmp, char *pText, POINT *pAnchor, COLOR colorText, U32 u32Height,
                                  U32 u32FontStyle);
// Turned by dRotateAngle radians; pptRotateCenter, relative to the start of the
// baseline, lands on pptAnchor.
void G_TRUETYPE_vPutRotated(BITMAP *pBmp, char *pText, const POINT *pptAnchor, const POINT *pptRotateCenter,
                            double dRotateAngle, COLOR colorText, U32 u32Height, U32 u32FontStyle);
// With a soft 2-pixel outline in colorOutline.
void G_TRUETYPE_vPutOutlined(BITMAP *pBmp, char *pText, POINT *pAnchor, COLOR colorText, U32 u32HeightFont,
                             U32 u32FontStyle, COLOR colorOutline);

// Nodes in the list of rendered glyphs (for tests and the debug dump).
U32 G_TRUETYPE_u32GlyphListLength();
