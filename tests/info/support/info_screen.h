// A blank 800 x 480 screen for the info drawing tests: pixels by logical
// coordinates (origin bottom-left, y up), counts over rectangles, and the
// whole screen compared with an expected PNG.
#pragma once

#include <string>

#include "graphics/g_bitmap.h"
#include "test_surface.h"
#include "view/u_view.h"

namespace infotest {

constexpr COLOR kBlank = 0x2945;  // a dark grey no overlay colour uses

struct Screen {
  BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
  WINDOW_SPECIFICATION spec{};
  Screen() {
    Fill(kBlank);
    spec.currentLayer = SONAR_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    spec.u32User = 0;
  }
  ~Screen() { G_BUFFERS_vFreeFullScreenBitmap(pBitmap); }
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;

  COLOR *Row(int yUp) const { return reinterpret_cast<COLOR *>(pBitmap->pBuffer) + (479 - yUp) * 800; }
  void Fill(COLOR c) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 800; ++x) Row(y)[x] = c;
  }
  COLOR At(int x, int yUp) const { return Row(yUp)[x]; }
  // Pixels of colour c in the rectangle [x0, x1] x [y0, y1].
  int Count(COLOR c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) == c ? 1 : 0;
    return n;
  }
  // Pixels that are not blank in the rectangle.
  int Drawn(int x0, int y0, int x1, int y1) const {
    return (x1 - x0 + 1) * (y1 - y0 + 1) - Count(kBlank, x0, y0, x1, y1);
  }
  int DrawnAll() const { return Drawn(0, 0, 799, 479); }
};

// The whole screen compared with tests/info/expected/<name>.png (see
// tests/support/screen_compare.h).
inline void CheckScreen(const Screen &s, const std::string &name) { ::CheckScreen(*s.pBitmap, "info", name); }

}  // namespace infotest
