// Drawing surfaces for tests: a bitmap over a buffer of exactly its size (so
// that the sanitizer sees any write beyond it), pixels by logical coordinates
// (origin bottom-left, y up), counts, bounding boxes and text grids of a colour,
// and the comparison of a whole bitmap with an expected PNG (screen_compare.h;
// link velmar_test_screen for it).
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/g_bitmap.h"
#include "screen_compare.h"

struct Extent {
  S32 left = 0, bottom = 0, right = -1, top = -1;  // inclusive; empty when right < left
  S32 Width() const { return right - left + 1; }
  S32 Height() const { return top - bottom + 1; }
  bool Empty() const { return right < left; }
  bool operator==(const Extent &o) const {
    return left == o.left && bottom == o.bottom && right == o.right && top == o.top;
  }
};

inline std::ostream &operator<<(std::ostream &os, const Extent &e) {
  return os << "{x " << e.left << ".." << e.right << ", y " << e.bottom << ".." << e.top << "}";
}

// The pixels of a bitmap's window, top row first as the screen shows them.
inline std::vector<U16> BitmapTopDown(const BITMAP &bm) {
  const COLOR *p = reinterpret_cast<const COLOR *>(bm.pBuffer);
  std::vector<U16> out(static_cast<size_t>(bm.pixels_wide) * bm.pixels_high);
  for (S32 y = 0; y < bm.pixels_high; ++y)
    for (S32 x = 0; x < bm.pixels_wide; ++x)
      out[static_cast<size_t>(bm.pixels_high - 1 - y) * bm.pixels_wide + x] =
          p[static_cast<size_t>(bm.pixels_high_full_screen - 1 - y) * bm.__u32PixelWidthOfBuffer + x];
  return out;
}

// A bitmap compared with tests/<area>/expected/<name>.png (see screen_compare.h).
inline void CheckScreen(const BITMAP &bm, const std::string &area, const std::string &name) {
  screentest::CheckScreen(BitmapTopDown(bm), static_cast<U32>(bm.pixels_wide), static_cast<U32>(bm.pixels_high), area,
                          name);
}

struct Surface {
  std::vector<U32> buffer;
  BITMAP bm{};

  Surface(U32 w, U32 h, COLOR fill = 0) {
    const U32 stride = (w + 1) / 2 * 2, rows = (h + 1) / 2 * 2;
    buffer.assign(stride * rows / 2, 0);
    G_BUFFERS_pCreateBitmap(w, h, &bm, buffer.data());
    Fill(fill);
  }
  COLOR *Pixels() const { return reinterpret_cast<COLOR *>(bm.pBuffer); }
  void Fill(COLOR c) {
    for (U32 i = 0; i < bm.__u32PixelWidthOfBuffer * bm.__u32PixelHeightOfBuffer; ++i) Pixels()[i] = c;
  }
  COLOR At(S32 x, S32 y) const {
    return Pixels()[static_cast<size_t>(bm.pixels_high_full_screen - 1 - y) * bm.__u32PixelWidthOfBuffer + x];
  }
  int Count(COLOR c) const {
    int n = 0;
    for (S32 y = 0; y < bm.pixels_high; ++y)
      for (S32 x = 0; x < bm.pixels_wide; ++x) n += At(x, y) == c;
    return n;
  }
  // The smallest rectangle holding every pixel of colour c within rows y0..y1.
  Extent Bounds(COLOR c, S32 y0 = 0, S32 y1 = -1) const {
    if (y1 < 0) y1 = bm.pixels_high - 1;
    Extent e{bm.pixels_wide, bm.pixels_high, -1, -1};
    for (S32 y = std::max(0, y0); y <= std::min(y1, bm.pixels_high - 1); ++y)
      for (S32 x = 0; x < bm.pixels_wide; ++x)
        if (At(x, y) == c) {
          e.left = std::min(e.left, x);
          e.right = std::max(e.right, x);
          e.bottom = std::min(e.bottom, y);
          e.top = std::max(e.top, y);
        }
    if (e.right < 0) return Extent{};
    return e;
  }
  std::vector<U16> TopDown() const { return BitmapTopDown(bm); }
  // Columns x0..x1 of row y, '#' where the colour is c.
  std::string Row(S32 y, S32 x0, S32 x1, COLOR c) const {
    std::string s;
    for (S32 x = x0; x <= x1; ++x) s += At(x, y) == c ? '#' : '.';
    return s;
  }
  // The surface as rows of characters, top row first: '#' where the pixel is
  // colour c, '.' elsewhere.
  std::vector<std::string> Grid(COLOR c) const {
    std::vector<std::string> rows;
    for (S32 y = bm.pixels_high - 1; y >= 0; --y) {
      std::string row;
      for (S32 x = 0; x < bm.pixels_wide; ++x) row += At(x, y) == c ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};
