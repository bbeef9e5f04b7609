// The unit's internal 8-bit text coding, per font set, and its conversion to and
// from UTF-16 (used where names are exchanged with other equipment).
#pragma once

#include <cstddef>

#include "types.h"

typedef enum {
  FONT_SET_1 = 0,  // the standard fonts
  FONT_SET_2 = 1,  // the Croatian/Russian fonts
  FONT_SET_3 = 2,
  FONT_SET_4 = 3
} FONT_SET;

// One UTF-16 code unit.
typedef U16 UCHAR16;

constexpr U32 U_UNICODE_NUM_LANGUAGES = 22;

// The font set of each language, in the order of the language list (0 English
// ... 21 Turkish): FONT_SET_2 for Croatian, Russian and Bulgarian, else FONT_SET_1.
extern const FONT_SET g_eFontSet[U_UNICODE_NUM_LANGUAGES];

// A character and its byte in the coding of font set 1 (charMap[0]) and font
// set 2 (charMap[1]); 0 means no glyph in that set.
typedef struct tag_UNICODE_TABLE_ENTRY {
  UCHAR16 uniValue;
  U8 charMap[2];
} UNICODE_TABLE_ENTRY;

constexpr size_t UNICODE_TABLE_ROWS = 321;
extern const UNICODE_TABLE_ENTRY Unicode_Table_Hex[UNICODE_TABLE_ROWS];

// 8-bit text to UTF-16: at most nMaxLen - 1 units and a terminating 0; a byte
// without a character in the language's set becomes ".". For a language above
// 21 or without a conversion column, an empty string.
void U_UNICODE_vFromVC(UCHAR16 *uStr, const char *hbStr, int nMaxLen, U32 u32Language);

// UTF-16 to 8-bit text: at most nMaxLen - 1 bytes and a terminating 0; units
// without a glyph in the language's set are dropped. At most nMaxLen - 1 units
// are read, so a name field without terminator is never overrun. When nothing
// can be converted (bad language, empty input, nMaxLen below 2, no convertible
// unit) the text is "U-ERR", cut to nMaxLen bytes with its terminator.
void U_UNICODE_vToVC(char *hbStr, const UCHAR16 *uStr, int nMaxLen, U32 u32Language);

// The Unicode character of a byte of the set's coding; 0 when it has none (and
// for byte 0, the terminator).
UCHAR16 U_UNICODE_u16CodeToUnicode(U8 u8Code, FONT_SET eFontSet);

// The set's byte for a Unicode character; 0 when the set has no glyph for it.
U8 U_UNICODE_u8UnicodeToCode(U32 u32CodePoint, FONT_SET eFontSet);

// UTF-8 text to the set's 8-bit coding (for texts prepared outside the unit):
// writes at most nMaxLen - 1 bytes and a terminating 0 and returns the number of
// bytes. Returns -1 (with an empty result) for malformed UTF-8, a character
// without a glyph in the set, or a result that does not fit.
int U_UNICODE_nFromUtf8(char *pcOut, int nMaxLen, const char *pcUtf8, FONT_SET eFontSet);
