// A blank 800 x 480 screen for the info drawing tests: pixels by logical
// coordinates (origin bottom-left, y up), counts over rectangles, and PNG
// files of the whole screen.
#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "g_bitmap.h"
#include "u_view.h"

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

  std::vector<U8> Rgb() const {
    std::vector<U8> rgb(800 * 480 * 3);
    for (int row = 0; row < 480; ++row) {
      for (int x = 0; x < 800; ++x) {
        const COLOR c = Row(479 - row)[x];
        U8 *p = &rgb[(row * 800 + x) * 3];
        p[0] = static_cast<U8>(((c >> 11) & 0x1F) * 255 / 31);
        p[1] = static_cast<U8>(((c >> 5) & 0x3F) * 255 / 63);
        p[2] = static_cast<U8>((c & 0x1F) * 255 / 31);
      }
    }
    return rgb;
  }
  bool SavePng(const std::string &path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 800;
    image.height = 480;
    image.format = PNG_FORMAT_RGB;
    const std::vector<U8> rgb = Rgb();
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  }
};

// The RGB pixels of an 800 x 480 PNG; empty when it cannot be read.
inline std::vector<U8> LoadPng(const std::string &path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<U8> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) || image.width != 800 || image.height != 480)
    return {};
  return rgb;
}

}  // namespace infotest
