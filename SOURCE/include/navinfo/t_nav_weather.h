// The navigation picture and the INFO key on the satellite weather panes. The
// pane test and the overlay the chart's weather view calls are declared with
// the other overlay drawers in nav/t_nav_overlay.h and defined here.
#pragma once

#include "layer_id.h"
#include "nav/t_nav_overlay.h"
#include "types.h"

// TRUE for the weather view (105) and the right side of the chart-and-weather
// view (106) at the current split side; UNKNOWN_VIEW means the current view.
BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID eView);
// INFO on a weather pane (the caller refuses it at the point of sale): with
// the cursor on, opens the page in weather mode and asks the weather receiver
// for the weather at the cursor; without it, opens the weather information
// menu.
void T_NAV_WEATHER_vHandleXMWeatherInfo(void);
