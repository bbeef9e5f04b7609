// A lake-chart test's heap and card folder: the heap is lent for the test,
// the folder (ending in "/") is removed afterwards; the bowl lake card
// opened on it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bowl_lake.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_malloc.h"
#include "lakegen.h"

class LakeCard : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/lakecardXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = std::string(dir) + "/";
    Lend(8u << 20);
  }
  void TearDown() override {
    void *back = nullptr;
    ClReleaseHeap(&back);
    std::filesystem::remove_all(root_);
  }
  // A heap of that many bytes in place of the current one.
  void Lend(size_t bytes) {
    void *back = nullptr;
    ClReleaseHeap(&back);
    heap_.assign(bytes / 8 + 1, 0);
    ASSERT_EQ(ClSetHeap(heap_.data(), static_cast<U32>(bytes)), 1);
  }
  std::string Folder() const { return root_ + "Shoalmap/"; }
  void Write(const lakegen::DataSet &d) { ASSERT_TRUE(lakegen::Write(root_, d)); }
  void WriteText(const std::string &name, const std::string &text) {
    ASSERT_TRUE(lakegen::WriteFile(Folder() + name, lakegen::Bytes(text.begin(), text.end())));
  }

  std::string root_;
  std::vector<uint64_t> heap_;
};

// The bowl lake on a card (with the heap it needs), opened once a test has
// written what else it wants beside it, and closed again afterwards.
class BowlCard : public LakeCard {
 protected:
  void SetUp() override {
    LakeCard::SetUp();
    Lend(16u << 20);
    Write(bowl::Lake());
    ASSERT_TRUE(lakegen::WriteFile(Folder() + "symls2.bin", bowl::Symbols()));
  }
  void Open() {
    free_ = ClFreeMemorySize();
    ASSERT_EQ(SHMToVCInit(Folder().c_str(), nullptr), 15);
    DepthOffset = 0;
  }
  void TearDown() override {
    ClearTileCache();
    SHMToVCClose();
    EXPECT_EQ(ClFreeMemorySize(), free_) << "every heap byte comes back";
    DepthOffset = 0;
    LakeCard::TearDown();
  }
  long free_ = 0;
};
