// A board root of the card fuzz targets' own, removed at exit, with one card
// directory mounted in slot 0 (as a link, the way the card driver mounts it).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LSVC/l_path.h"
#include "fuzz_scratch.h"
#include "database/h_database.h"

inline const std::filesystem::path &FuzzCard() {
  static const std::filesystem::path card = [] {
    const std::filesystem::path root = FuzzScratchDir("card");
    std::filesystem::create_directories(root / "card/RECORD/R00001");
    std::filesystem::create_directories(root / "card/SNAPSHOT");
    std::filesystem::create_directories(root / "mnt");
    std::filesystem::create_directory_symlink(root / "card", root / "mnt/mmc0");
    setenv("VELMAR_ROOT", root.c_str(), 1);
    setenv("VELMAR_CWD", root.c_str(), 1);
    L_PATH_vReset();
    H_DATABASE_vInit();
    static std::string s_root = root.string();
    std::atexit([] { std::filesystem::remove_all(s_root); });
    return root / "card";
  }();
  return card;
}

inline void FuzzWrite(const std::filesystem::path &path, const void *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
