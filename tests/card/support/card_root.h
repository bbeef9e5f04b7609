// A board root of its own for each test, with the card mount points and the
// internal storage as plain directories.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LSVC/l_path.h"

class CardRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar_card_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char *dir : {"mnt/mmc0", "mnt/mmc1", "usr/velmar", "tmp"}) {
      std::filesystem::create_directories(root_ / dir);
    }
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    L_PATH_vReset();
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }

  // The board-root path of a platform path.
  std::string Board(const std::string &platformPath) const { return (root_ / platformPath.substr(1)).string(); }

  void Write(const std::string &platformPath, const std::string &bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Board(platformPath)).parent_path());
    std::ofstream(Board(platformPath), std::ios::binary) << bytes;
  }
  std::string Read(const std::string &platformPath) const {
    std::ifstream in(Board(platformPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string &platformPath) const { return std::filesystem::exists(Board(platformPath)); }

  std::filesystem::path root_;
};

// Bytes whose value tells their offset.
inline std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}
