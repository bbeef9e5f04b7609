// Test photos of the imagery tests: patterned RGB images, PPM files for the
// JPEG tools, and RGB565 destinations.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "imagery/itl_image.h"
#include "types.h"

namespace imagery_test {

struct RGB_IMAGE {
  int w = 0, h = 0;
  std::vector<U8> rgb;
};

inline void WritePpm(const std::string &path, const RGB_IMAGE &img) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << img.w << " " << img.h << "\n255\n";
  f.write(reinterpret_cast<const char *>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
}

inline RGB_IMAGE ReadPpm(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  RGB_IMAGE img;
  int max = 0;
  f >> magic >> img.w >> img.h >> max;
  f.get();
  img.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
  f.read(reinterpret_cast<char *>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  return img;
}

// A photo with colour in both directions, so that a misplaced pixel shows.
inline RGB_IMAGE Pattern(int w, int h) {
  RGB_IMAGE img{w, h, std::vector<U8>(static_cast<size_t>(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      U8 *p = &img.rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<U8>(x * 255 / (w > 1 ? w - 1 : 1));
      p[1] = static_cast<U8>(y * 255 / (h > 1 ? h - 1 : 1));
      p[2] = static_cast<U8>((x / 10 + y / 10) % 2 ? 200 : 40);
    }
  return img;
}

inline U16 To565(const U8 *p) { return static_cast<U16>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)); }

struct DEST {
  std::vector<U16> px;
  ItlImage img;
  DEST(int w, int h, U16 fill = 0x1234) : px(static_cast<size_t>(w) * h, fill) {
    img = {reinterpret_cast<unsigned char *>(px.data()), w, h, 2, static_cast<unsigned int>(px.size() * 2)};
  }
  bool Untouched(U16 fill = 0x1234) const {
    for (U16 v : px)
      if (v != fill) return false;
    return true;
  }
};

}  // namespace imagery_test
