// The toolkit's font table: one raster font per level and style, every
// character of a font as wide as the next.
#include "html/htk.h"
#include "htk_private.h"

namespace {
// Shared by all pages and indexed by level - 1 and style. Until htk_vFillFontTable has run, the
// entries are zero and each width is 0.
FONT_DETAILS s_fonts[HTK_FONT_LEVELS][HTK_FONT_STYLES];
SINT s_wrapType = 0;

// 0 is plain, 1 bold, 2 italic and 3 both.
SINT styleOf(DISPLAY_FORMAT f) { return (ht_isFontBold(f) ? 1 : 0) + (ht_isFontItalic(f) ? 2 : 0); }
}  // namespace

// Gives every level and style the same font. Calls of htk_AddFontInfo for single entries must come
// later, or this overwrites them.
void htk_vFillFontTable(FONTINDEX font) {
  FONT_DETAILS d{};
  d.font = font;
  d.zx = 1;
  d.zy = 1;
  d.width = gr_GetFontWidth(font) * d.zx;
  d.height = gr_GetFontHeight(font) * d.zy;
  for (SINT level = 0; level < HTK_FONT_LEVELS; ++level) {
    for (SINT style = 0; style < HTK_FONT_STYLES; ++style) htk_AddFontInfo(&d, level, style);
  }
}

void htk_vSetWrapType(SINT type) { s_wrapType = type; }
SINT htk_getWrapType(void) { return s_wrapType; }

// The format's level must lie between 1 and HTK_FONT_LEVELS, as it is not checked here. The result
// points into the table, so later changes to the entry show through it.
const FONT_DETAILS *htk_pFontOf(DISPLAY_FORMAT format) {
  return &s_fonts[ht_getFontLevel(format) - 1][styleOf(format)];
}

// Levels count from 0 here but from 1 in a display format: format level 3 is level 2 in this call.
ERRORCODE htk_AddFontInfo(const FONT_DETAILS *info, SINT level, SINT style) {
  if (info == nullptr) return HTK_ERR_ARGUMENT;
  if (level < 0 || level >= HTK_FONT_LEVELS || style < 0 || style >= HTK_FONT_STYLES) return HTK_ERR_RANGE;
  s_fonts[level][style] = *info;
  return HTK_OK;
}

ERRORCODE htk_getFont(FONT_DETAILS *info, SINT level, SINT style) {
  if (info == nullptr) return HTK_ERR_ARGUMENT;
  if (level < 0 || level >= HTK_FONT_LEVELS || style < 0 || style >= HTK_FONT_STYLES) return HTK_ERR_RANGE;
  *info = s_fonts[level][style];
  return HTK_OK;
}

ERRORCODE htk_getFontWidth(DISPLAY_FORMAT format, SINT *width, SINT *height) {
  if (width == nullptr || height == nullptr) return HTK_ERR_ARGUMENT;
  const FONT_DETAILS *d = htk_pFontOf(format);
  *width = d->width;
  *height = d->height;
  return HTK_OK;
}

ERRORCODE htk_getNormalTextDim(DISPLAY_FORMAT format, const HT_CONTEXT *ctx, PIXELDIM *dim) {
  if (ctx == nullptr || dim == nullptr) return HTK_ERR_ARGUMENT;
  SINT w = 0, h = 0;
  htk_getFontWidth(format, &w, &h);
  // Multiplied in 64 bits and then capped: 300,000,000 characters 8 pixels wide would exceed the
  // 32-bit maximum.
  S64 width = S64{ht_getCurrentElementTextLen(ctx)} * w;
  dim->pw = width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<S32>(width);
  dim->ph = h;
  return HTK_OK;
}
