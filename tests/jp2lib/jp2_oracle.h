// Streams made by opj_compress (Debian's libopenjp2-tools) for tests that
// check the decoder against it; the tests skip without the tools.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "jp2_streams.h"

namespace fs = std::filesystem;

inline bool have_tools() {
  return std::system("command -v opj_compress >/dev/null 2>&1 && command -v opj_dump >/dev/null 2>&1") == 0;
}

inline std::string run(const std::string &cmd) {
  std::string out;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

inline Bytes slurp(const fs::path &path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// A picture with some structure, so that every code-block has data.
inline void write_picture(const fs::path &path, U32 w, U32 h, int channels) {
  std::ofstream f(path, std::ios::binary);
  f << (channels == 3 ? "P6" : "P5") << "\n" << w << " " << h << "\n255\n";
  U32 seed = 12345;
  for (U32 y = 0; y < h; ++y)
    for (U32 x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1103515245 + 12345;
        f.put(static_cast<char>((x * 3 + y * 2 + c * 40 + (seed >> 27)) & 0xFF));
      }
}

// opj_compress's codestream of a w x h picture; empty when it fails.
inline Bytes compress(const char *name, U32 w, U32 h, int channels, const std::string &options) {
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_tp_" + std::to_string(getpid()) + "_" + name);
  fs::create_directories(dir);
  fs::path pic = dir / (channels == 3 ? "in.ppm" : "in.pgm");
  write_picture(pic, w, h, channels);
  int rc = std::system(("opj_compress -i " + pic.string() + " -o " + (dir / "out.j2k").string() + " " + options +
                        " >/dev/null 2>&1").c_str());
  Bytes b = rc == 0 ? slurp(dir / "out.j2k") : Bytes{};
  fs::remove_all(dir);
  return b;
}
