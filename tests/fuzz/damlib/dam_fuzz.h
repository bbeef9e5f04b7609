// What the terrain library's fuzz targets share: a scratch folder of the
// process, files written there, and the cache and manager set up once.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "CDamTile.h"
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

// Tile 0 of the manager with blocks of 512 bytes, three a tree, its records
// to come from the input; without any tile file.
constexpr int kInputBlockSize = 512;
constexpr int kInputBlocks = 6;

inline DamTile *NewInputTile(bool normals) {
  DamTile *t = static_cast<DamTile *>(std::malloc(sizeof(DamTile)));
  DamTile_DamTile(t, 0);
  gDatasetMgr.tileObjects[0] = t;
  t->normals = normals;
  t->spacing = 512;
  t->maxLevel = 22;
  t->blockSize = kInputBlockSize;
  t->blockCount = kInputBlocks;
  t->tree0->blockCount = 3;
  t->tree1->firstBlock = 3;
  t->tree1->blockCount = 3;
  return t;
}

// Block b of the input: its bytes from b x 512, zeros past its end.
inline void CopyInputBlock(uint8_t *dst, int b, const uint8_t *input, size_t size) {
  std::memset(dst, 0, kInputBlockSize);
  const size_t from = static_cast<size_t>(b) * kInputBlockSize;
  if (from < size) std::memcpy(dst, input + from, std::min<size_t>(kInputBlockSize, size - from));
}

// The input whose blocks InputBlock hands out, set by each target.
inline const uint8_t *gInput = nullptr;
inline size_t gInputSize = 0;

// A block loader for the input tile: block b from the input's bytes.
inline int InputBlock(int tileIndex, int b) {
  DamTile *t = gDatasetMgr.tileObjects[tileIndex];
  DamBlockEntry *e = DamBlock_Claim(t, b);
  if (e->state == kDamBlockUnusable) return -19;
  CopyInputBlock(e->data, b, gInput, gInputSize);
  e->state = kDamBlockLoaded;
  t->loadedBlockCount++;
  return 0;
}

inline void FreeInputTile(DamTile *t) {
  gDatasetMgr.tileObjects[0] = nullptr;
  DamTile_Destructor(t);
  std::free(t);
  RequireCacheEmpty();
}

}  // namespace damfuzz
