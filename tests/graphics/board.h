// A board root of its own for each display test: the frame-buffer stand-ins,
// the TV detect file and the command log's directory, with immediate vertical sync.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LSVC/l_path.h"

class BoardRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar-gfx-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/dev/input");
    std::filesystem::create_directories(root_ + "/tmp");
    std::filesystem::create_directories(root_ + "/sys/devices/platform/omapdss/display2");
    MakeFile("/dev/fb0", 768000);
    MakeFile("/dev/fb1", 3072000);
    MakeFile("/dev/fb2", 768000);
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    setenv("VELMAR_CWD", (root_ + "/tmp").c_str(), 1);
    setenv("VELMAR_FB_VSYNC", "0", 1);
    L_PATH_vReset();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void MakeFile(const std::string &path, size_t size) {
    std::filesystem::remove(root_ + path);
    std::ofstream(root_ + path).close();
    std::filesystem::resize_file(root_ + path, size);
  }
  std::string Read(const std::string &path) {
    std::ifstream in(root_ + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string root_;
};
