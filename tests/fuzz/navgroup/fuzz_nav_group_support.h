// What the manager's fuzz targets share: fresh tables and manager state for
// each input, and a screen to draw on.
#pragma once

#include <vector>

#include "graphics/g_bitmap.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_private.h"

inline void FUZZ_vFreshManager() {
  twr::vResetAll();
  T_NAV_GROUP_vResetState();
}

// An 800 × 480 bitmap over pixels kept for the process.
inline BITMAP FUZZ_tScreen() {
  static std::vector<U32> s_pixels(800 * 480 / 2);
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, s_pixels.data());
  return screen;
}
