// Test surfaces for the dialogs: a bitmap over a buffer of exactly its size (so
// that the sanitizer sees any write beyond it), pixel probes by logical
// coordinates, and the bounding box of a colour.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "g_bitmap.h"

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

struct Surface {
  std::vector<U32> buffer;
  BITMAP bm{};

  Surface(U32 w, U32 h, COLOR fill) {
    const U32 stride = (w + 1) / 2 * 2, rows = (h + 1) / 2 * 2;
    buffer.assign(stride * rows / 2, 0);
    G_BUFFERS_pCreateBitmap(w, h, &bm, buffer.data());
    COLOR *p = Pixels();
    std::fill(p, p + stride * rows, fill);
  }
  COLOR *Pixels() const { return reinterpret_cast<COLOR *>(bm.pBuffer); }
  COLOR At(S32 x, S32 y) const {
    return Pixels()[static_cast<size_t>(bm.pixels_high_full_screen - 1 - y) * bm.__u32PixelWidthOfBuffer + x];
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
  // The picture top row first, as the screen shows it.
  std::vector<U16> TopDown() const {
    std::vector<U16> out(static_cast<size_t>(bm.pixels_wide) * bm.pixels_high);
    for (S32 y = 0; y < bm.pixels_high; ++y)
      for (S32 x = 0; x < bm.pixels_wide; ++x)
        out[static_cast<size_t>(bm.pixels_high - 1 - y) * bm.pixels_wide + x] = At(x, y);
    return out;
  }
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
