// The weather information page's line store, shared with its tests.
#pragma once

#include "weather/t_xmweather.h"

namespace xmweather {

// Adds a line holding the text cut to the line's 43 characters; false when
// all 256 lines are used.
bool bAddInfoLine(XM_WEATHER_FORMAT_STRUCT *pPage, const char *pcText);
// Adds the text to the end of the last line, cut at the line's end.
void vAppendInfoText(XM_WEATHER_FORMAT_STRUCT *pPage, const char *pcText);

}  // namespace xmweather
