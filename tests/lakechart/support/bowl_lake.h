// A bowl-shaped lake written by our generator: depth 30 x (1 - r / 800 m)
// feet, so the k-foot contour is the circle of radius 800 x (1 - k / 30) m
// (15 ft at 400 m). One grid of 2 m per pixel, four tiles of 512 pixels
// meeting at the lake's centre; contours are one pixel wide, the band
// pixels carry area symbols, beyond the shore is land. The grid file
// carries the contour-following marker.
#pragma once

#include <cmath>
#include <cstring>

#include "lakechart/cl_files.h"
#include "lakegen.h"

namespace bowl {

constexpr double kRadius = 800.0;
constexpr double kMetresPerPixel = 2.0;
constexpr int kSide = 512, kCell = 1024;
constexpr int kLand = 0;
// The lake's centre, UTM zone 15 north.
constexpr int kCentreX = 500000, kCentreY = 5000000;

inline double Depth(double x, double y) {
  return 30.0 * (1.0 - std::hypot(x - kCentreX, y - kCentreY) / kRadius);
}
inline double RingRadius(int feet) { return kRadius * (1.0 - feet / 30.0); }

// Symbols 0-5: areas 5k to 5k + 5 feet; 6-11: contour lines at 5k feet.
inline lakegen::Bytes Symbols() {
  lakegen::Bytes syms = {0, 0, 11, 0};
  for (int k = 0; k < 12; ++k)
    for (int v : {k < 6 ? 5 * k : 5 * (k - 6), k < 6 ? 5 * k + 5 : 0}) {
      syms.push_back(static_cast<uint8_t>(v));
      syms.push_back(0);
    }
  return syms;
}

// Palette index of the pixel whose south-west corner is at (x, y), judged
// at that corner (where the library places a pixel): a contour pixel lies
// on the deeper side of its line with a shallower 4-neighbour.
inline uint8_t IndexAt(double x, double y) {
  const double s = kMetresPerPixel;
  const double d = Depth(x, y);
  if (d < 0) return kLand;
  const double around[4] = {Depth(x - s, y), Depth(x + s, y), Depth(x, y - s), Depth(x, y + s)};
  for (int k = 25; k >= 5; k -= 5) {
    if (d < k) continue;
    for (double a : around)
      if (a < k) return static_cast<uint8_t>(7 + k / 5);
  }
  const int band = d >= 25 ? 5 : static_cast<int>(d / 5);
  return static_cast<uint8_t>(1 + band);
}

inline void Palette(std::vector<uint8_t> &p) {
  const uint8_t land[4] = {150, 190, 200, 0};
  std::memcpy(p.data() + kLand * 4, land, 4);
  for (int s = 0; s < 12; ++s) {
    const int v = s + 32768;
    const uint8_t code[4] = {0xFE, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF), 0};
    std::memcpy(p.data() + (1 + s) * 4, code, 4);
  }
}

inline lakegen::DataSet Lake() {
  lakegen::DataSet d;
  d.setup.cardName = "BOWL LAKE";
  d.setup.maxDepthLayer = 0;
  const int x0 = kCentreX - kCell, y0 = kCentreY - kCell;
  d.grids = {{5, x0, y0, x0 + 2 * kCell, y0 + 2 * kCell, kCell, kCell, 2, 2, kMetresPerPixel}};
  d.markers = {kFtcMarker};
  d.tileWidth = d.tileHeight = kSide;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) {
      lakegen::Tile t;
      t.pixels.resize(kSide * kSide);
      for (int y = 0; y < kSide; ++y)  // rows bottom-up
        for (int x = 0; x < kSide; ++x)
          t.pixels[static_cast<size_t>(y * kSide + x)] =
              IndexAt(x0 + col * kCell + x * kMetresPerPixel, y0 + row * kCell + y * kMetresPerPixel);
      Palette(t.palette);
      d.tiles[5][col + row * 2] = t;
    }
  return d;
}

}  // namespace bowl

