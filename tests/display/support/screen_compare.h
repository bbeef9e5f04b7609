// Whole-screen pictures of the display task's layers: the drawn screen is
// written to the build tree for a person to look at and compared pixel for
// pixel with the PNG in tests/display/expected/. After a deliberate change of
// the drawing, a person looks at the new picture and then makes it the
// expected one with VELMAR_UPDATE_EXPECTED=1.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "dialog_surface.h"
#include "screen_png.h"

namespace displaytest {

inline std::string EnvOr(const char *name, const char *fallback) {
  const char *v = getenv(name);
  return v != nullptr && *v != 0 ? v : fallback;
}

// RGB565 widened to 8-bit RGB as the PNG writer widens it.
inline std::vector<U8> Rgb(const std::vector<U16> &pixels) {
  std::vector<U8> rgb;
  rgb.reserve(pixels.size() * 3);
  for (U16 c : pixels) {
    const U32 r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    rgb.push_back(static_cast<U8>((r << 3) | (r >> 2)));
    rgb.push_back(static_cast<U8>((g << 2) | (g >> 4)));
    rgb.push_back(static_cast<U8>((b << 3) | (b >> 2)));
  }
  return rgb;
}

inline bool ReadPng(const std::string &path, std::vector<U8> &rgb, U32 &w, U32 &h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  w = image.width;
  h = image.height;
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

inline void CheckScreen(const Surface &s, const std::string &name) {
  const std::vector<U16> pixels = s.TopDown();
  const U32 w = static_cast<U32>(s.bm.pixels_wide), h = static_cast<U32>(s.bm.pixels_high);
  std::string error;
  const std::string drawn = EnvOr("VELMAR_BUILD_DIR", ".") + "/display_" + name + ".png";
  ASSERT_TRUE(SCREEN_bWritePng(drawn, pixels, w, h, error)) << error;
  const std::string expected = EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/display/expected/" + name + ".png";
  if (EnvOr("VELMAR_UPDATE_EXPECTED", "0") == "1") {
    ASSERT_TRUE(SCREEN_bWritePng(expected, pixels, w, h, error)) << error;
    GTEST_SKIP() << "wrote " << expected << ": look at it before keeping it";
  }
  std::vector<U8> want;
  U32 ew = 0, eh = 0;
  ASSERT_TRUE(ReadPng(expected, want, ew, eh)) << "cannot read " << expected;
  ASSERT_EQ(ew, w);
  ASSERT_EQ(eh, h);
  const std::vector<U8> got = Rgb(pixels);
  ASSERT_EQ(got.size(), want.size());
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < got.size(); i += 3) {
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2]) {
      if (differing++ == 0) first = i / 3;
    }
  }
  EXPECT_EQ(differing, 0u) << "first at x " << first % w << ", row " << first / w << " from the top; drawn: " << drawn;
}

}  // namespace displaytest
