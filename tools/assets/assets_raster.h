// A small raster of palette indices for the chart symbols: pixels with y
// upwards from the lower-left corner, as the chart engine places them, and
// the few shapes the symbols are drawn with (lines, discs, rings, filled
// polygons and the outline of a filled shape).
#pragma once

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace assets {

constexpr int kClear = -1;  // a pixel not drawn

struct Canvas {
  int w = 0, h = 0;
  std::vector<int> px;  // row-major, row 0 the bottom

  Canvas() = default;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, kClear) {}
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  int Get(int x, int y) const { return In(x, y) ? px[static_cast<size_t>(y) * w + x] : kClear; }
  void Put(int x, int y, int c) {
    if (In(x, y)) px[static_cast<size_t>(y) * w + x] = c;
  }
};

// A set of pixels (a shape before it is coloured).
struct Mask {
  int w = 0, h = 0;
  std::vector<bool> on;
  Mask(int width, int height) : w(width), h(height), on(static_cast<size_t>(width) * height, false) {}
  bool Get(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<size_t>(y) * w + x]; }
  void Set(int x, int y, bool v = true) {
    if (x >= 0 && y >= 0 && x < w && y < h) on[static_cast<size_t>(y) * w + x] = v;
  }
  void Add(const Mask &o) {
    for (size_t i = 0; i < on.size(); ++i) on[i] = on[i] || o.on[i];
  }
  void Remove(const Mask &o) {
    for (size_t i = 0; i < on.size(); ++i) on[i] = on[i] && !o.on[i];
  }
};

using Point = std::pair<double, double>;

// The pixels whose centres lie inside the polygon (even-odd).
inline Mask Polygon(int w, int h, const std::vector<Point> &pts) {
  Mask m(w, h);
  for (int y = 0; y < h; ++y) {
    const double cy = y + 0.5;
    for (int x = 0; x < w; ++x) {
      const double cx = x + 0.5;
      bool inside = false;
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) inside = !inside;
      }
      m.Set(x, y, inside);
    }
  }
  return m;
}

// The pixels whose centres lie within r of (cx, cy).
inline Mask Disc(int w, int h, double cx, double cy, double r) {
  Mask m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.Set(x, y, std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r + 1e-9);
  return m;
}

// The pixels of a line from pixel to pixel, thickened to a square brush of
// the width.
inline Mask Line(int w, int h, int x0, int y0, int x1, int y1, int width = 1) {
  Mask m(w, h);
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (int x = x0, y = y0;;) {
    for (int a = 0; a < width; ++a)
      for (int b = 0; b < width; ++b) m.Set(x + a - (width - 1) / 2, y + b - (width - 1) / 2);
    if (x == x1 && y == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  return m;
}

// The shape's own pixels that touch a pixel outside it (4-neighbours).
inline Mask Edge(const Mask &m) {
  Mask e(m.w, m.h);
  for (int y = 0; y < m.h; ++y) {
    for (int x = 0; x < m.w; ++x) {
      if (!m.Get(x, y)) continue;
      if (!m.Get(x - 1, y) || !m.Get(x + 1, y) || !m.Get(x, y - 1) || !m.Get(x, y + 1)) e.Set(x, y);
    }
  }
  return e;
}

inline void Paint(Canvas &c, const Mask &m, int colour) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.Get(x, y)) c.Put(x, y, colour);
}

// Paints each pixel of the shape in the colour the function gives for it.
inline void Paint(Canvas &c, const Mask &m, const std::function<int(int, int)> &colour) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.Get(x, y)) c.Put(x, y, colour(x, y));
}

// A filled shape with an outline of one pixel.
inline void Outlined(Canvas &c, const Mask &m, const std::function<int(int, int)> &fill, int outline) {
  Paint(c, m, fill);
  Paint(c, Edge(m), outline);
}

}  // namespace assets
