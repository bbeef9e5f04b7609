// The fish symbols by beam (0 .. 3) and size (0 small, 1 medium, 2 large).
#pragma once

#include "gfx_assets/g_icon.h"

extern const ICON *const FishIconsHorizontal[4][3];
extern const ICON *const FishIconsVertical[4][3];
