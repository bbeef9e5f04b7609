// The library heap: first fit in the lent block, merging on release, and a
// full heap that answers null instead of resetting the unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <numeric>
#include <random>
#include <vector>

#include "lakechart/cl_malloc.h"

namespace {

struct Heap {
  explicit Heap(size_t bytes) : block(bytes / 8 + 1) { ok = ClSetHeap(block.data(), static_cast<U32>(bytes)); }
  ~Heap() {
    void *p = nullptr;
    ClReleaseHeap(&p);
  }
  std::vector<uint64_t> block;
  int ok = 0;
};

TEST(ClHeap, SetHeapAcceptsOnceAndOnlyFromSixteenBytes) {
  uint64_t small[2] = {};
  EXPECT_EQ(ClSetHeap(nullptr, 64), 0);
  EXPECT_EQ(ClSetHeap(small, 15), 0);
  Heap h(64);
  EXPECT_EQ(h.ok, 1);
  EXPECT_EQ(ClSetHeap(small, 16), 0);  // one heap at a time
  EXPECT_EQ(ClFreeMemorySize(), (8 - 1) * 8);
  void *back = nullptr;
  EXPECT_EQ(ClReleaseHeap(&back), 1);
  EXPECT_EQ(back, h.block.data());
  EXPECT_EQ(ClSetHeap(small, 16), 1);  // a fresh, empty allocator
  EXPECT_EQ(ClFreeMemorySize(), 8);
}

TEST(ClHeap, SmallestHeapHoldsOneTinyBlockThenAnswersNull) {
  Heap h(16);
  ASSERT_EQ(h.ok, 1);
  EXPECT_EQ(ClFreeMemorySize(), 8);
  void *p = cl_malloc(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  EXPECT_EQ(cl_malloc(1), nullptr);  // full: the caller's "does not fit" path
  cl_free(p);
  EXPECT_EQ(ClFreeMemorySize(), 8);
  EXPECT_NE(cl_malloc(8), nullptr);
}

TEST(ClHeap, RequestsBeyondTheWholeHeapAreNullAndFitChecksAgree) {
  Heap h(1024);  // 128 units
  struct Case {
    size_t bytes;
    bool fits;
  } cases[] = {{1016, true}, {1017, false}, {1024, false}, {1u << 20, false}};
  // More than the whole heap (8 x its units in bytes and beyond) is refused
  // quietly: no layout in the log.
  testing::internal::CaptureStdout();
  for (const Case &c : cases) {
    EXPECT_EQ(cl_chkmalloc(c.bytes), c.fits ? 1 : 0) << c.bytes;
    if (!c.fits) {
      EXPECT_EQ(cl_malloc(c.bytes), nullptr) << c.bytes;
    }
  }
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("Heap Size"), std::string::npos) << log;
  void *whole = cl_malloc(1016);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(ClFreeMemorySize(), -8);
  // An exhausted heap logs its layout and answers null (no reset).
  testing::internal::CaptureStdout();
  EXPECT_EQ(cl_malloc(8), nullptr);
  log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Heap Size: 128 units"), std::string::npos) << log;
  cl_free(whole);
  EXPECT_EQ(ClFreeMemorySize(), 127 * 8);
}

TEST(ClHeap, ReleasesInAnyOrderMergeBackToOneBlock) {
  Heap h(4096);  // 512 units
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::pair<U8 *, size_t>> blocks;
    for (size_t n = 1; n < 80; n += 3) {
      U8 *p = static_cast<U8 *>(cl_malloc(n));
      ASSERT_NE(p, nullptr);
      std::fill(p, p + n, static_cast<U8>(n));  // no block overlaps another or a header
      blocks.emplace_back(p, n);
    }
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (auto &[p, n] : blocks) {
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], static_cast<U8>(n));
      cl_free(p);
    }
    ASSERT_EQ(ClFreeMemorySize(), 511 * 8);
  }
  // Everything merged: the whole heap is one block again.
  EXPECT_NE(cl_malloc(511 * 8), nullptr);
}

// The last line of FATAL.LOG in the test's own data directory.
std::string LastFatal(const std::string &dir) {
  std::ifstream in(dir + "/FATAL.LOG");
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

TEST(ClHeapDeathTest, MisuseAndADamagedFreeListStayFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The death test's child runs this body again: it keeps its parent's folder.
  char dir[] = "/tmp/clheapXXXXXX";
  const char *inherited = std::getenv("VELMAR_CWD");
  if (inherited != nullptr && std::strncmp(inherited, "/tmp/clheap", 11) == 0 && std::strlen(inherited) == std::strlen(dir)) {
    std::memcpy(dir, inherited, sizeof dir);
  } else {
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("VELMAR_CWD", dir, 1);
  }
  const auto fatal = testing::ExitedWithCode(10);
  EXPECT_EXIT(cl_malloc(8), fatal, "");
  EXPECT_NE(LastFatal(dir).find("Heap ptr is NULL in ClMalloc"), std::string::npos);
  Heap h(256);
  EXPECT_EXIT(cl_malloc(0), fatal, "");
  EXPECT_NE(LastFatal(dir).find("request 0 bytes"), std::string::npos);
  EXPECT_EXIT(cl_free(nullptr), fatal, "");
  EXPECT_NE(LastFatal(dir).find("ptr is NULL"), std::string::npos);
  int outside = 0;
  EXPECT_EXIT(cl_free(&outside), fatal, "");
  EXPECT_NE(LastFatal(dir).find("invalid ptr free list"), std::string::npos);
  U8 *p = static_cast<U8 *>(cl_malloc(8));
  cl_free(p);
  // A stray write over the free block's size breaks the list.
  reinterpret_cast<U32 *>(h.block.data())[1] = 0x7FFFFFF0u;
  EXPECT_EXIT(cl_malloc(8), fatal, "");
  EXPECT_NE(LastFatal(dir).find("free list in ClMalloc"), std::string::npos);
  std::remove((std::string(dir) + "/FATAL.LOG").c_str());
  rmdir(dir);
}

}  // namespace
