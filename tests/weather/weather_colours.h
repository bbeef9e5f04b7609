// The colour table entries the weather pages and boxes draw with, at the
// unit's default colours: white, light grey, dark grey and black (128-131),
// black and white texts (32, 35) and the question's frame, text and fill.
#pragma once

#include "graphics/g_bitmap.h"

inline void vUnitColours() {
  const COLOR greys[4] = {0xFFFF, 0xB5B4, 0x424A, 0x0000};
  COLOR_vSetColorTableSection(128, 4, greys);
  gCOLOR_pcolColorTable[32] = 0x0000;
  gCOLOR_pcolColorTable[35] = 0xFFFF;
  gCOLOR_pcolColorTable[67] = 0x0000;
  gCOLOR_pcolColorTable[68] = 0x0000;
  gCOLOR_pcolColorTable[71] = 0xDEFB;
}
