// Writes RGB565 pictures as 8-bit RGB PNG files.
#include "screen_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

// Converts a picture row by row from RGB565 to three bytes per pixel and lets libpng write the
// file. Failures return false with a reason in error. The unique_ptr closes the file on every way
// out, but the libpng structs are plain handles that each exit after their creation has to destroy
// itself.
bool SCREEN_bWritePng(const std::string &path, const std::vector<U16> &pixels, U32 width, U32 height,
                      std::string &error) {
  if (pixels.size() < static_cast<size_t>(width) * height) {
    error = "picture smaller than its size";
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // A libpng call below that fails jumps back here with a non-zero value. The row buffer is built
  // before this point, so it is still freed normally.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (U32 y = 0; y < height; ++y) {
    for (U32 x = 0; x < width; ++x) {
      const U16 c = pixels[static_cast<size_t>(y) * width + x];
      // Channels widened to 8 bits with their top bits repeated, so white stays 255.
      const U32 r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
      // For example, red 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
      row[x * 3 + 0] = static_cast<png_byte>((r << 3) | (r >> 2));
      row[x * 3 + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
      row[x * 3 + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The last bytes may still be in the stdio buffer, so a full disk can show up only here.
  if (std::fflush(file.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
