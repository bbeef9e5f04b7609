// Art of a lake-chart card for tests: a bitmap font of solid glyphs and a
// symbol bitmap of one colour, in the formats the data set carries.
#pragma once

#include <cstdint>
#include <cstring>

#include "lakegen.h"

namespace lakeart {

using lakegen::Bytes;

// A font of solid glyphs for the printable codes (space transparent).
inline Bytes SolidFont(int width, int height) {
  const int n = 127 - 32;
  Bytes b(8, 0);
  const auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  for (int c = 32; c < 127; ++c) {
    put(c);
    put(8 + 16 * n + (c - 32) * width * height);
    put(width);
    put(height);
  }
  for (int c = 32; c < 127; ++c) b.insert(b.end(), static_cast<size_t>(width * height), c == ' ' ? 1 : 0);
  const int32_t rest = static_cast<int32_t>(b.size()) - 4;
  std::memcpy(b.data(), &rest, 4);
  std::memcpy(b.data() + 4, &n, 4);
  return b;
}

// 8-bit BMP, bottom-up, of one colour.
inline Bytes SolidBmp(int side, uint8_t red, uint8_t green, uint8_t blue) {
  Bytes b(54, 0);
  const int row = (side + 3) / 4 * 4;
  const auto at = [&](size_t o, int32_t v) {
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  at(10, 54 + 1024);
  at(14, 40);
  at(18, side);
  at(22, side);
  b[26] = 1;
  b[28] = 8;
  at(46, 2);
  Bytes palette(1024, 0);
  palette[0] = palette[1] = palette[2] = 255;  // white: transparent
  palette[4] = blue;
  palette[5] = green;
  palette[6] = red;
  b.insert(b.end(), palette.begin(), palette.end());
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < row; ++x) b.push_back(x < side ? 1 : 0);
  return b;
}

}  // namespace lakeart
