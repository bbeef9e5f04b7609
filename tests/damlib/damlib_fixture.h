// A dataset of our writer in a scratch folder, the block cache and the
// dataset manager set up around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "CDamTile.h"
#include "CDatasetMgr.h"
#include "DAMLIB/damlib.h"
#include "DamBlock.h"
#include "temp_dir.h"
#include "terraingen.h"

namespace damtest {

inline std::string Scratch() {
  static const std::string dir = testsupport::MakeProcessTempDir("damlib");
  return dir;
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void Put16(std::vector<uint8_t> &b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t Get32(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class DamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    ASSERT_EQ(InitBlockCache(cacheBlocks_, 4096, nullptr), cacheBlocks_ * 4096);
  }
  void TearDown() override {
    DatasetMgr_Destructor(&gDatasetMgr);
    ReleaseBlockCache();
  }
  // Writes the dataset NAME with its data files beside it (the data path is
  // the dataset's own folder) and opens it.
  std::string Write(const terraingen::Options &o, const std::string &name = "set") {
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    const std::string path = Scratch() + "/" + name + ".D3D";
    WriteBytes(path, d.file);
    for (const auto &[file, bytes] : d.dataFiles) WriteBytes(Scratch() + "/" + file, bytes);
    return path;
  }
  bool Open(const terraingen::Options &o, const std::string &name = "set") {
    return DatasetMgr_OpenDataset(&gDatasetMgr, Write(o, name).c_str()) == 1;
  }
  // A one-tile dataset whose tile bytes the test may change.
  bool OpenOneTile(terraingen::Options o, const std::function<void(std::vector<uint8_t> &)> &change) {
    o.tilesX = o.tilesY = 1;
    o.superTileSide = 0;
    terraingen::Dataset d = terraingen::BuildDataset(o);
    const std::string path = Scratch() + "/one.D3D";
    WriteBytes(path, d.file);
    std::vector<uint8_t> tile = d.dataFiles.begin()->second;
    change(tile);
    WriteBytes(Scratch() + "/" + d.dataFiles.begin()->first, tile);
    return DatasetMgr_OpenDataset(&gDatasetMgr, path.c_str()) == 1;
  }
  int cacheBlocks_ = 160;
};

inline terraingen::Options Hills() {
  terraingen::Options o;
  o.height = terraingen::SampleHeight;
  return o;
}

}  // namespace damtest
