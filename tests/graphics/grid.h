// Small surfaces for pixel tests, shown as text grids: one string per row, the
// top row (largest y) first; '.' is the background, other characters stand for
// the colours of a legend.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/g_bitmap.h"

// A surface with its own pixel memory (plus a sentinel row and column that the
// stride and row rounding of odd sizes add).
class TestSurface {
 public:
  TestSurface(U32 width, U32 height, COLOR background = 0)
      : pixels_(((width + 1) & ~1u) * ((height + 1) & ~1u) / 2 + 1, 0) {
    G_BUFFERS_pCreateBitmap(width, height, &bitmap_, pixels_.data());
    Fill(background);
  }
  BITMAP *bmp() { return &bitmap_; }
  void Fill(COLOR color) {
    COLOR *p = reinterpret_cast<COLOR *>(pixels_.data());
    for (size_t i = 0; i < pixels_.size() * 2; ++i) p[i] = color;
  }
  COLOR At(S32 x, S32 y) const {
    return G_PIXEL_colorGetPhysicalPixel(&bitmap_, x, bitmap_.pixels_high_full_screen - 1 - y);
  }
  COLOR Raw(size_t index) const { return reinterpret_cast<const COLOR *>(pixels_.data())[index]; }
  size_t RawCount() const { return pixels_.size() * 2; }
  // Rows top first; pixels not in the legend are '?'.
  std::vector<std::string> Grid(const std::map<COLOR, char> &legend) const {
    std::vector<std::string> rows;
    for (S32 y = bitmap_.pixels_high - 1; y >= 0; --y) {
      std::string row;
      for (S32 x = 0; x < bitmap_.pixels_wide; ++x) {
        auto it = legend.find(At(x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The usual two-colour grid: background '.', ink '#'.
  std::vector<std::string> Grid(COLOR ink = 0xFFFF, COLOR background = 0) const {
    return Grid({{background, '.'}, {ink, '#'}});
  }

 private:
  std::vector<U32> pixels_;
  BITMAP bitmap_{};
};

inline std::string Show(const std::vector<std::string> &grid) {
  std::string s = "\n";
  for (const auto &row : grid) s += row + "\n";
  return s;
}

#define EXPECT_GRID(surface_grid, ...)                                                           \
  do {                                                                                           \
    const std::vector<std::string> expected_ = __VA_ARGS__;                                      \
    const std::vector<std::string> actual_ = (surface_grid);                                     \
    EXPECT_EQ(expected_, actual_) << "expected" << Show(expected_) << "actual" << Show(actual_); \
  } while (0)
