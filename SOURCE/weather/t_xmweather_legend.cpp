// The legend strips along the bottom of the weather views: the colours of the
// current weather classes (with the alert outline and the no-data hatch) or
// of the forecast classes, each as swatches in a black outline and a word.
#include <algorithm>
#include <initializer_list>

#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "texts/text_tables.h"
#include "weather/t_xmweather.h"
#include "weather/u_xmweather.h"

namespace {

constexpr COLOR ALERT_OUTLINE = 0x98C3;
constexpr S32 SWATCH_STEP = 13;
constexpr S32 ITEM_Y = 6;

COLOR colBlack() { return gCOLOR_pcolColorTable[INFO_COLOR_FOREGROUND]; }

void vFill(BITMAP *pBitmap, COLOR c, S32 x, S32 y, U32 w, U32 h) {
  POINT p{x, y};
  G_BOX_vDrawFilled(pBitmap, c, &p, w, h);
}

void vOutline(BITMAP *pBitmap, COLOR c, S32 x, S32 y, U32 w, U32 h) {
  POINT p{x, y};
  G_BOX_vDraw(pBitmap, c, &p, w, h);
}

// The legend's black frame from x to the screen's right edge (its top and
// bottom bars w long), white inside.
void vFrame(BITMAP *pBitmap, S32 x, U32 w) {
  vFill(pBitmap, colBlack(), x, 0, w, 3);
  vFill(pBitmap, colBlack(), x, 23, w, 3);
  vFill(pBitmap, colBlack(), x, 0, 3, 26);
  vFill(pBitmap, colBlack(), 797, 0, 3, 26);
  vFill(pBitmap, gCOLOR_pcolColorTable[INFO_COLOR_BACKGROUND], x + 3, 3, w - 6, 20);
}

// The word in the 11x14 font from x; returns the x after it.
S32 nWord(BITMAP *pBitmap, S32 x, S32 y, XMWEATHER_TEXT pText) {
  const S32 nLang = std::max(nCurrentLanguage(), 0);
  const char *pc = nLang < static_cast<S32>(NUMBER_OF_LANGUAGES) && (*pText)[nLang] != nullptr ? (*pText)[nLang]
                                                                                               : (*pText)[0];
  POINT p{x, y};
  G_STRING_vPut(pBitmap, colBlack(), &p, std_11x14_font_def_ptr, reinterpret_cast<const BYTE *>(pc));
  return p.x;
}

// One item: a swatch per class in a black outline, then the word 17 pixels
// after the last swatch's left edge; returns the x after the word.
S32 nItem(BITMAP *pBitmap, S32 x, std::initializer_list<U8> classes, XMWEATHER_DATA_SELECTION eSelection,
          XMWEATHER_TEXT pText, S32 nTextY) {
  const S32 n = static_cast<S32>(classes.size());
  vOutline(pBitmap, colBlack(), x, ITEM_Y, static_cast<U32>(SWATCH_STEP * n + 1), 14);
  S32 i = 0;
  for (U8 u8Class : classes) {
    if (i > 0) vFill(pBitmap, colBlack(), x + SWATCH_STEP * i, ITEM_Y + 1, 1, 12);
    vFill(pBitmap, static_cast<COLOR>(U_XMWEATHER_u32GetWeatherColor(u8Class, eSelection)),
          x + 1 + SWATCH_STEP * i, ITEM_Y + 1, 12, 12);
    ++i;
  }
  return nWord(pBitmap, x + 1 + SWATCH_STEP * (n - 1) + 17, nTextY, pText);
}

void vSeparator(BITMAP *pBitmap, S32 x) { vFill(pBitmap, gCOLOR_pcolColorTable[INFO_COLOR_DARK], x, 3, 1, 23); }

}  // namespace

void T_XMWEATHER_vDrawCurrentLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  constexpr S32 GAP = 8;
  vFrame(pBitmap, 160, 639);
  S32 x = 171;
  x = nItem(pBitmap, x, {10, 4, 12}, XMWEATHER_CURRENT_DATA, &WX_Legend_Rain, 7) + GAP;
  x = nItem(pBitmap, x, {5, 13}, XMWEATHER_CURRENT_DATA, &WX_Legend_Mix, 7) + GAP;
  nItem(pBitmap, x, {6, 14}, XMWEATHER_CURRENT_DATA, &WX_Legend_Snow, 7);
  vSeparator(pBitmap, 419);
  x = 427;
  x = nItem(pBitmap, x, {3, 11}, XMWEATHER_CURRENT_DATA, &WX_Legend_Fog, ITEM_Y) + GAP;
  nItem(pBitmap, x, {1, 9, 2}, XMWEATHER_CURRENT_DATA, &WX_Legend_Clouds, ITEM_Y);
  vSeparator(pBitmap, 609);
  x = 617;
  // The alert areas' outline colour in a black outline.
  vOutline(pBitmap, colBlack(), x, ITEM_Y, 14, 14);
  vOutline(pBitmap, ALERT_OUTLINE, x + 1, ITEM_Y + 1, 12, 12);
  x = nWord(pBitmap, x + 18, ITEM_Y, &WX_Legend_Alert) + GAP;
  // No data: the weather grid's hatch of class 7.
  vOutline(pBitmap, colBlack(), x, ITEM_Y, 14, 14);
  const COLOR hatch = static_cast<COLOR>(U_XMWEATHER_u32GetWeatherColor(7, XMWEATHER_CURRENT_DATA));
  for (S32 py = ITEM_Y + 1; py <= ITEM_Y + 12; ++py)
    for (S32 px = x + 1; px <= x + 12; ++px)
      if (((px ^ py) & 7) == 0) vFill(pBitmap, hatch, px, py, 1, 1);
  nWord(pBitmap, x + 18, ITEM_Y, &WX_Legend_No_Data);
}

void T_XMWEATHER_vDrawForecastLegend(BITMAP *pBitmap, WINDOW_SPECIFICATION * /*psWindowSpec*/) {
  constexpr S32 GAP = 24;
  vFrame(pBitmap, 544, 256);
  S32 x = 555;
  x = nItem(pBitmap, x, {1}, XMWEATHER_FORECAST_DATA, &WX_Legend_Rain, 7) + GAP;
  x = nItem(pBitmap, x, {2}, XMWEATHER_FORECAST_DATA, &WX_Legend_Mix, 7) + GAP;
  nItem(pBitmap, x, {3}, XMWEATHER_FORECAST_DATA, &WX_Legend_Snow, 7);
}
