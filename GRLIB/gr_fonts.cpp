// Descriptors of the three built-in bitmap fonts.
#include "gr_fontdata.h"
#include "GRLIB/grlib.h"

namespace {

// The name is cut to 19 characters and always terminated.
void CopyName(char (&dest)[20], const char* src) {
  size_t i = 0;
  for (; i < sizeof dest - 1 && src[i] != '\0'; ++i) dest[i] = src[i];
  // Zeroing the whole tail both terminates the name and leaves no byte of the field undefined.
  for (; i < sizeof dest; ++i) dest[i] = '\0';
}

S32 Fill(FONT* font, const char* name, const U8* body, S32 width, S32 height, S32 rowSize, S32 descender) {
  // Here 1 means failure and 0 success.
  if (font == nullptr) return 1;
  CopyName(font->FontDescr, name);
  font->TablePtr = body;
  font->PixWidth = width;
  font->PixHeight = height;
  font->RowSize = rowSize;
  // One byte precedes the rows of each glyph: 9x15 gives 1 + 15 * 2 = 31, the record size used in
  // gr_fontdata.h.
  font->BlockSize = 1 + height * rowSize;
  font->FirstChar = 0;
  font->LastChar = 255;
  font->Descender = descender;
  return 0;
}

}  // namespace

S32 fnt_INIT_Roduvidis06x09(FONT* font) { return Fill(font, "Roduvidis06x09", g_au8FontBody06x09, 6, 9, 1, 2); }

S32 fnt_INIT_Roduvidis06x11(FONT* font) { return Fill(font, "Roduvidis06x11", g_au8FontBody06x11, 6, 11, 1, 2); }

S32 fnt_INIT_Roduvidis09x15(FONT* font) { return Fill(font, "Roduvidis09x15", g_au8FontBody09x15, 9, 15, 2, 3); }
