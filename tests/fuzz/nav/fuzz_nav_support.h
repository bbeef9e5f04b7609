// What the navigation fuzz targets share: a reader that takes the input
// piece by piece (answering zeros or 0xFFFF once it runs out), and a data
// directory of the process, under a board root of its own, removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "LSVC/l_path.h"
#include "fuzz_scratch.h"
#include "types.h"

struct FUZZ_READER {
  const uint8_t *p;
  size_t n;
  bool Take(void *out, size_t k) {
    if (n < k) return false;
    std::memcpy(out, p, k);
    p += k;
    n -= k;
    return true;
  }
  U8 Byte() {
    U8 b = 0;
    Take(&b, 1);
    return b;
  }
  U16 Word() {
    U16 w = 0xFFFF;
    Take(&w, 2);
    return w;
  }
  U32 Long() {
    U32 u = 0;
    Take(&u, sizeof u);
    return u;
  }
};

// The data directory "<root>/usr/velmar" of a fresh board root.
inline std::filesystem::path FUZZ_MakeDataDir(const char *pcName) {
  const std::filesystem::path root = FuzzScratchDir(pcName);
  setenv("VELMAR_ROOT", root.c_str(), 1);
  setenv("VELMAR_CWD", (root / "usr/velmar").c_str(), 1);
  L_PATH_vReset();
  std::filesystem::create_directories(root / "usr/velmar");
  static std::string s_root;
  s_root = root.string();
  std::atexit([] { std::filesystem::remove_all(s_root); });
  return root / "usr/velmar";
}
