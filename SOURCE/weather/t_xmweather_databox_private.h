// The icons the weather data boxes show for a stored value.
#pragma once

#include "gfx_assets/g_icon.h"
#include "types.h"

// The icon of a value (NULL: none); a value outside an icon table shows none.
const ICON *T_XMWEATHER_pCurrentClassIcon(U32 u32Class);
const ICON *T_XMWEATHER_pVisibilityIcon(U32 u32Visibility);
const ICON *T_XMWEATHER_pWindIcon(U32 u32Wind);
const ICON *T_XMWEATHER_pForecastIcon(U32 u32Forecast);
