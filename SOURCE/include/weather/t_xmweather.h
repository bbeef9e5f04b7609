// Satellite weather: the weather view task and the weather data task, named
// by the task table.
#pragma once

void T_XMWEATHER_vMain(void);
void T_XMWEATHER_DATA_vMain(void);
