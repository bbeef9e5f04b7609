// PNG files of the unit's screen (RGB565 pixels, top row first).
#pragma once

#include <string>
#include <vector>

#include "types.h"

bool SCREEN_bWritePng(const std::string &path, const std::vector<U16> &pixels, U32 width, U32 height,
                      std::string &error);
