// What the terrain library's fuzz targets share: a scratch folder of the
// process, files written there, and the cache and manager set up once.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CDatasetMgr.h"
#include "DamBlock.h"
#include "temp_dir.h"

namespace damfuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

inline const std::string &Dir() {
  static const std::string dir = testsupport::MakeProcessTempDir("damfuzz");
  return dir;
}

inline std::string WriteFile(const std::string &name, const uint8_t *data, size_t size) {
  const std::string path = Dir() + "/" + name;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  return path;
}

// The manager and a cache of 32 blocks of 16 KiB, once per process.
inline void SetUpOnce() {
  static const bool done = [] {
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    Require(InitBlockCache(32, 16384, nullptr) == 32 * 16384);
    return true;
  }();
  (void)done;
}

// Every entry back on the free stack and the counts agreeing with the list.
inline void RequireCacheEmpty() {
  Require(gBlockCache.usedCount == 0);
  Require(gBlockCache.listCount == (gBlockCache.marker.newer != nullptr ? 1 : 0));
}

}  // namespace damfuzz
