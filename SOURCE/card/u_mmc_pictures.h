// The two built-in pictures (complete PNG files), generated at build time.
#pragma once

#include "types.h"

extern const U8 s_u8WeatherImage_code[];
extern const int s_u8WeatherImage_code_size;
extern const U8 s_u8ShoalmapImage_code[];
extern const int s_u8ShoalmapImage_code_size;
