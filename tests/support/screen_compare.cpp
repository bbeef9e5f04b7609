/*
 * Judges a drawn RGB565 screen against a stored picture. CheckScreen first saves the drawn pixels
 * as a PNG, then either overwrites the expected picture and skips, or decodes the expected one and
 * counts the pixels that differ. Decoding goes through libpng's simplified API to 8-bit RGB and
 * from there to RGB565, the form the drawn pixels already have. The fatal checks return from
 * CheckScreen alone, so its caller runs on after them.
 */
#include "screen_compare.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <ios>

#include "screen_png.h"

namespace screentest {

std::string EnvOr(const char *name, const char *fallback) {
  const char *v = getenv(name);
  return v != nullptr && *v != 0 ? v : fallback;
}

bool ReadPngRgb(const std::string &path, std::vector<U8> &rgb, U32 &width, U32 &height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  width = image.width;
  height = image.height;
  // Zero means the decoding failed. The size and the buffer have been overwritten by then, so a
  // caller must look at the result before using them.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0) return true;
  png_image_free(&image);
  return false;
}

bool ReadPng565(const std::string &path, std::vector<U16> &pixels, U32 &width, U32 &height) {
  std::vector<U8> rgb;
  if (!ReadPngRgb(path, rgb, width, height)) return false;
  pixels.resize(rgb.size() / 3);
  // Red and blue lose three bits, green two: 255, 128, 8 becomes 31, 32, 1, packed as 0xFC01.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<U16>(((rgb[3 * i] >> 3) << 11) | ((rgb[3 * i + 1] >> 2) << 5) | (rgb[3 * i + 2] >> 3));
  return true;
}

void CheckScreen(const std::vector<U16> &pixels, U32 width, U32 height, const std::string &area,
                 const std::string &name, const std::vector<Area> &leftOut) {
  std::string error;
  const std::string drawn = EnvOr("VELMAR_BUILD_DIR", ".") + "/" + area + "_" + name + ".png";
  ASSERT_TRUE(SCREEN_bWritePng(drawn, pixels, width, height, error)) << error;

  const std::string expected = EnvOr("VELMAR_SOURCE_DIR", ".") + "/tests/" + area + "/expected/" + name + ".png";
  if (EnvOr("VELMAR_UPDATE_EXPECTED", "0") == "1") {
    ASSERT_TRUE(SCREEN_bWritePng(expected, pixels, width, height, error)) << error;
    GTEST_SKIP() << "wrote " << expected << ": look at it before keeping it";
  }
  std::vector<U16> want;
  U32 w = 0, h = 0;
  ASSERT_TRUE(ReadPng565(expected, want, w, h)) << "cannot read " << expected;
  ASSERT_EQ(w, width) << expected;
  ASSERT_EQ(h, height) << expected;
  ASSERT_EQ(want.size(), static_cast<size_t>(width) * height) << expected;
  ASSERT_GE(pixels.size(), want.size());
  size_t differing = 0, first = 0;
  auto isLeftOut = [&](size_t i) {
    const U32 x = static_cast<U32>(i % width), y = static_cast<U32>(i / width);
    for (const Area &a : leftOut)
      if (x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1) return true;
    return false;
  };
  for (size_t i = 0; i < want.size(); ++i) {
    // The order of the conditions matters: only a pixel that differs and is not left out raises
    // the count, and the count's old value 0 marks the first one.
    if (pixels[i] != want[i] && !isLeftOut(i) && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "the screen differs from " << expected << "; first at x " << first % width << ", row "
                           << first / width << " from the top (drawn " << std::hex << pixels[first] << ", expected "
                           << want[first] << std::dec << "); drawn: " << drawn;
}

}  // namespace screentest
