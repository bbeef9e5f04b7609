// Dialog boxes, dialogs with No and Yes choices, and message blocks: text
// word-wrapped into a box and drawn into the caller's bitmap. The functions keep
// no state, send nothing and allocate nothing, so any thread may call them on a
// bitmap it owns (the view task's draw functions do, within every redraw).
//
// Coordinates: origin at the bottom-left, y upwards; boxes by their lower-left
// corner, strings by the start of their baseline.
#pragma once

#include "graphics/g_bitmap.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icon.h"
#include "types.h"

// How a text sits in its box (LEFT, RIGHT, CENTER) and where a box sits
// (CENTER, TOP, BOTTOM, SCREEN_CENTER).
typedef enum tag_JUSTIFICATION : U32 {
  JUSTIFICATION_NOT_USED = 0,
  JUSTIFICATION_LEFT = 1,
  JUSTIFICATION_RIGHT = 2,
  JUSTIFICATION_CENTER = 3,
  JUSTIFICATION_TOP = 4,
  JUSTIFICATION_BOTTOM = 5,
  JUSTIFICATION_SCREEN_CENTER = 6,
} JUSTIFICATION;

static_assert(sizeof(JUSTIFICATION) == 4, "JUSTIFICATION is a 32-bit value");

// One wrapped line: it starts inside the caller's text and is not terminated
// there; it runs for u8NumberOfCharsInLine characters.
typedef struct tag_LINEOFTEXT {
  const char *pcStartOfText;
  U8 u8NumberOfCharsInLine;
  U16 u16WidthOfLine;  // pixels
} LINEOFTEXT;

// The most lines a text is wrapped into; text beyond them is not shown.
constexpr U32 U_DIALOG_MAX_LINES = 20;
// The most characters of one line (its count is 8-bit); a longer run of text
// without spaces continues on the next line.
constexpr U32 U_DIALOG_MAX_CHARS_IN_LINE = 255;

// Colour-table entries of the dialog boxes.
constexpr U32 U_DIALOG_COLOR_FILL = 128;
constexpr U32 U_DIALOG_COLOR_FRAME = 130;
constexpr U32 U_DIALOG_COLOR_TEXT = 131;

// Width in pixels of the widest word (a run of characters other than the
// space); 0 for an empty text or one of spaces only.
U32 U_DIALOG_u32GetMaxWordLength(const char *pString, const FONT_DEF *pFont);

// Wraps the text by words into lines no wider than u16WidthInPixels (a word
// wider than that stands alone and is wider). The caller's array must hold
// U_DIALOG_MAX_LINES entries. Returns the number of lines written.
U16 U_DIALOG_u16ExtractTextIntoLines(const char *pChar, LINEOFTEXT *pLinesOfTextArray, const FONT_DEF *pFont,
                                     U16 u16WidthInPixels);

// A framed, rounded dialog box with its text, and optional icons left and right
// of it (NULL for none). Colours from the colour table: frame 130, fill 128,
// text 131. A box justification other than CENTER, TOP, BOTTOM and
// SCREEN_CENTER is a fatal error.
void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U16 u16PixelsBetweenLines,
                          U16 u16BoxWidth, const ICON *pLeftHandIcon, const ICON *pRightHandIcon,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification);

// The dialog box without icons and with a row of choices under the text: a
// left arrow and pLeftString (No) when NoOption is TRUE, pRightString and a
// right arrow (Yes) when YesOption is TRUE.
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                     U16 u16PixelsBetweenLines, U16 u16BoxWidth, const char *pLeftString,
                                     const char *pRightString, JUSTIFICATION TextJustification,
                                     JUSTIFICATION BoxJustification, BOOLEAN NoOption, BOOLEAN YesOption);

// A filled block u32BoxWidth wide with the text wrapped to that width, its left
// edge at the anchor's x; the anchor's y is its top row (TOP), its bottom row
// (BOTTOM) or its middle (CENTER); any other box justification is a fatal
// error. Returns the block's height, so that callers can stack blocks.
U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, U32 u32PixelsBetweenLines,
                                 JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification, POINT *ppointAnchor,
                                 U32 u32BoxWidth, COLOR colorBackground, COLOR colorForeground);

// The message block with two rounded outlines 2 pixels outside it, kept within
// the bitmap's clip at the left and bottom.
void U_DIALOG_vDrawMessageBlockOutlined(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                        JUSTIFICATION BoxJustification, POINT *ppointAnchor, U32 u32BoxWidth,
                                        COLOR colorBackground, COLOR colorForeground, COLOR colorOutline);
