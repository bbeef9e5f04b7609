// The independent readers and writers of the card files for the card tests:
// pngcheck from Debian and the Python tool under tools/card_fixtures; and
// screens to save, as a user would see them.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/g_bitmap.h"

namespace cardoracle {

// Runs a shell command; its standard output and error, and its exit status.
inline std::string Shell(const std::string &command, int *pStatus = nullptr) {
  std::string out;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = pclose(pipe);
  if (pStatus != nullptr) *pStatus = status;
  return out;
}

// The Python reader and writer of the card files, with its arguments.
inline std::string Python(const std::string &args, int *pStatus = nullptr) {
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  EXPECT_NE(src, nullptr);
  return Shell(std::string("python3 ") + (src != nullptr ? src : ".") + "/tools/card_fixtures/card_files.py " + args,
               pStatus);
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A screen with some of everything: smooth ramps, hard edges, noise and flat
// areas; every pixel a function of its place and the seed.
inline COLOR ScreenPixel(U32 x, U32 yFromTop, U32 seed) {
  if (yFromTop < 60) return static_cast<COLOR>(0x001F + (x / 25) * 0x0800);  // title band
  if (x > 600 && yFromTop > 300) return static_cast<COLOR>(((x * 2654435761u) ^ (yFromTop * 40503u) ^ seed) >> 7);
  if ((x / 40 + yFromTop / 40) % 2 == 0) return static_cast<COLOR>((x * 13 + yFromTop * 7 + seed) & 0xFFFF);
  return static_cast<COLOR>(0x07E0 & (yFromTop * 0x40));
}

// A full-screen bitmap (800 x 480, own buffer) filled with the screen above.
struct Screen {
  std::vector<U32> buffer = std::vector<U32>(G_SCREEN_WIDTH * G_SCREEN_HEIGHT / 2);
  BITMAP bm{};
  explicit Screen(U32 seed = 1) {
    G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, &bm, buffer.data());
    for (U32 y = 0; y < G_SCREEN_HEIGHT; ++y)
      for (U32 x = 0; x < G_SCREEN_WIDTH; ++x) Pixels()[y * G_SCREEN_WIDTH + x] = ScreenPixel(x, y, seed);
  }
  COLOR *Pixels() { return reinterpret_cast<COLOR *>(buffer.data()); }
  // Memory order, top row first, little-endian: what the Python tool reads.
  std::string Raw565() const {
    return std::string(reinterpret_cast<const char *>(buffer.data()), G_SCREEN_WIDTH * G_SCREEN_HEIGHT * 2);
  }
  // The screen as the PNG holds it: RGB565 with zero low bits.
  std::string Rgb888() const {
    std::string out;
    out.reserve(G_SCREEN_WIDTH * G_SCREEN_HEIGHT * 3);
    const COLOR *p = reinterpret_cast<const COLOR *>(buffer.data());
    for (U32 i = 0; i < G_SCREEN_WIDTH * G_SCREEN_HEIGHT; ++i) {
      out += static_cast<char>((p[i] >> 11) << 3);
      out += static_cast<char>(((p[i] >> 5) & 63) << 2);
      out += static_cast<char>((p[i] & 31) << 3);
    }
    return out;
  }
};

inline U32 Crc(const void *p, size_t n) {
  return static_cast<U32>(crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef *>(p), static_cast<uInt>(n)));
}

}  // namespace cardoracle
