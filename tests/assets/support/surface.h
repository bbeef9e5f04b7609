// A drawing surface over a buffer of exactly its size (so that the sanitizer
// sees any write beyond it), with pixel access by logical coordinates.
#pragma once

#include <string>
#include <vector>

#include "g_bitmap.h"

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
    return Pixels()[(bm.pixels_high_full_screen - 1 - y) * bm.__u32PixelWidthOfBuffer + x];
  }
  int Count(COLOR c) const {
    int n = 0;
    for (S32 y = 0; y < bm.pixels_high; ++y)
      for (S32 x = 0; x < bm.pixels_wide; ++x) n += At(x, y) == c;
    return n;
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
