// The toolkit's shared state between its modules.
#pragma once

#include "html/htk.h"

// Fills every level and style with one raster font at zoom 1 by 1.
void htk_vFillFontTable(FONTINDEX font);
void htk_vSetWrapType(SINT type);
// The font-table entry of a format word's level and style.
const FONT_DETAILS *htk_pFontOf(DISPLAY_FORMAT format);
// The raster font every level and style uses.
constexpr FONTINDEX HTK_FONT = 2;
