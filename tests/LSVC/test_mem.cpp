// Memory maps and the program allocator.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mem.h"
#include "LSVC/l_sema.h"
#include "leak_reach.h"
#include "temp_dir.h"

namespace {

// Death tests re-run the test binary, so the child starts without the parent's threads.
void threadsafeDeath() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// One data directory per test, set before the runtime first looks for it; a
// death test's child inherits it through the environment.
const std::string &dataDir() {
  static const std::string dir = [] {
    if (const char *set = getenv("VELMAR_CWD")) return std::string(set);
    std::string d = testsupport::MakeProcessTempDir("mem");
    setenv("VELMAR_CWD", d.c_str(), 1);
    return d;
  }();
  return dir;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

MAP headerMap(const void *p) {
  const U8 *b = static_cast<const U8 *>(p) - 4;
  return static_cast<MAP>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<U32>(b[3]) << 24));
}

}  // namespace

TEST(Allocator, RequestTakesSmallestFittingPartition) {
  struct Case {
    U32 request;
    U32 usable;
  } cases[] = {{0, 44},        {1, 44},         {44, 44},        {45, 240},    {240, 240},
               {241, 1024},    {1024, 1024},    {1025, 4096},    {8796, 8796}, {8797, 16384},
               {65536, 65536}, {65537, 819896}, {819896, 819896}};
  for (const Case &c : cases) {
    void *p = H_MEMORY_pvMalloc(c.request);
    ASSERT_NE(p, nullptr) << c.request;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.request;
    MAP map = headerMap(p);  // little-endian map number just before the pointer
    EXPECT_EQ(map, H_MEMORY_mapFindPart(c.request)) << c.request;
    EXPECT_EQ(H_MEMORY_u32PartitionSize(map), c.usable) << c.request;
    std::memset(p, 0xA5, c.usable);  // the whole usable size is ours (ASan checks)
    H_MEMORY_vFree(p);
  }
  EXPECT_EQ(H_MEMORY_mapFindPart(819897), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// The partitions' area is mapped, not static storage: the leak checker scans
// it all the same, so what only a block reaches is not reported lost.
TEST(Allocator, HeapMemoryReachedFromABlockIsNotLost) {
  auto **slot = static_cast<int **>(H_MEMORY_pvMalloc(sizeof(int *)));
  ExpectScannedByLeakChecker(slot);
  H_MEMORY_vFree(slot);
}

// The static areas are mapped as the process starts, their untouched pages
// to the kernel's page of zeros: a static written after that is scanned all
// the same.
int *s_apStaticSlots[4096];
TEST(Allocator, HeapMemoryReachedFromAStaticIsNotLost) { ExpectScannedByLeakChecker(&s_apStaticSlots[2048]); }
#endif

TEST(Allocator, ExhaustedPartitionFallsBackToLargerOnes) {
  const MAP small = H_MEMORY_mapFindPart(10);
  std::vector<void *> blocks;
  for (int i = 0; i < 2700; ++i) {
    void *p = H_MEMORY_pvMallocNoWait(10);
    ASSERT_EQ(headerMap(p), small) << i;
    blocks.push_back(p);
  }
  void *next = H_MEMORY_pvMalloc(10);
  EXPECT_EQ(H_MEMORY_u32PartitionSize(headerMap(next)), 240u);
  // A freed small block is taken again first.
  void *freed = blocks[1234];
  H_MEMORY_vFree(freed);
  EXPECT_EQ(H_MEMORY_pvMalloc(10), freed);
}

TEST(Allocator, WaitsWhenEveryPartitionIsExhaustedUntilABlockIsFreed) {
  std::vector<void *> blocks;
  while (void *p = H_MEMORY_pvMallocNoWait(10)) blocks.push_back(p);
  EXPECT_EQ(blocks.size(), 2700u + 3200 + 80 + 500 + 250 + 15 + 10 + 8);
  EXPECT_EQ(H_MEMORY_pvMallocNoWait(0), nullptr);

  std::atomic<void *> got{nullptr};
  std::thread waiter([&] { got = H_MEMORY_pvMalloc(10); });
  usleep(50 * 1000);
  EXPECT_EQ(got.load(), nullptr) << "must wait while all partitions are exhausted";
  void *first = blocks.front();  // a block of the smallest partition, the one waited on
  H_MEMORY_vFree(first);
  waiter.join();
  EXPECT_EQ(got.load(), first);
}

// A limited wait ends on the unit's clock: stepped past the limit it gives
// NULL and the pool is as it was; a block freed in time is taken.
TEST(Allocator, ALimitedWaitEndsOnTheUnitsClock) {
  std::vector<void *> blocks;
  while (void *p = H_MEMORY_pvMallocNoWait(10)) blocks.push_back(p);
  const size_t all = blocks.size();
  L_CLOCK_vSetSpeedup(1000);
  L_CLOCK_vHold();
  for (bool bFreeInTime : {false, true}) {
    SCOPED_TRACE(bFreeInTime ? "a block freed within the limit" : "the pool stays empty");
    std::atomic<bool> started{false}, done{false};
    std::atomic<void *> got{nullptr};
    std::atomic<U64> u64WaitedMs{0};
    std::thread waiter([&] {
      const U64 u64From = L_CLOCK_qwGetTimeInMillis();
      started = true;
      got = H_MEMORY_pvMallocWithin(10, 2000);
      u64WaitedMs = L_CLOCK_qwGetTimeInMillis() - u64From;
      done = true;
    });
    while (!started) std::this_thread::yield();
    if (bFreeInTime) {
      H_MEMORY_vFree(blocks.back());
      blocks.pop_back();
    }
    // 10 s of unit time at most, a step at a time, each one run to its end.
    for (int i = 0; i < 20 && !done; ++i) {
      const U64 u64To = L_CLOCK_qwGetTimeInMillis() + 500;
      L_CLOCK_vStep(500 * 1000000ull);
      for (int j = 0; j < 1000 && !done && (L_CLOCK_qwGetTimeInMillis() < u64To || !L_CLOCK_bHeld()); ++j) usleep(1000);
    }
    if (!done) {
      // A wait without end: let it out so that the test can end.
      H_MEMORY_vFree(blocks.back());
      blocks.pop_back();
    }
    waiter.join();
    if (bFreeInTime) {
      EXPECT_NE(got.load(), nullptr);
      blocks.push_back(got.load());
    } else {
      EXPECT_EQ(got.load(), nullptr) << "the wait did not end at its limit";
      if (got.load() != nullptr) blocks.push_back(got.load());
      EXPECT_GE(u64WaitedMs.load(), 2000u) << "the wait ended before its limit on the unit's clock";
    }
  }
  L_CLOCK_vRun();
  L_CLOCK_vSetSpeedup(1);
  EXPECT_EQ(H_MEMORY_pvMallocNoWait(10), nullptr);
  EXPECT_EQ(blocks.size(), all);
  for (void *p : blocks) H_MEMORY_vFree(p);
}

// The smallest fit's blocks may stay held (mail the waiting task itself has
// yet to read): a block freed in a larger partition must end the wait.
TEST(Allocator, AWaitingRequestTakesABlockFreedInALargerPartition) {
  std::vector<void *> blocks;
  while (void *p = H_MEMORY_pvMallocNoWait(10)) blocks.push_back(p);
  ASSERT_EQ(H_MEMORY_pvMallocNoWait(200), nullptr);

  std::atomic<void *> got{nullptr};
  std::thread waiter([&] { got = H_MEMORY_pvMalloc(200); });
  usleep(50 * 1000);
  EXPECT_EQ(got.load(), nullptr) << "must wait while all partitions are exhausted";
  void *larger = nullptr;
  for (void *p : blocks) {
    if (H_MEMORY_u32PartitionSize(headerMap(p)) == 4096u) larger = p;
  }
  ASSERT_NE(larger, nullptr);
  H_MEMORY_vFree(larger);
  waiter.join();
  EXPECT_EQ(got.load(), larger);
  for (void *p : blocks) {
    if (p != larger) H_MEMORY_vFree(p);
  }
  H_MEMORY_vFree(got.load());
}

TEST(Allocator, ReallocKeepsOrMovesByPartition) {
  void *p = H_MEMORY_pvMalloc(1000);
  ASSERT_EQ(H_MEMORY_u32PartitionSize(headerMap(p)), 1024u);
  for (U32 i = 0; i < 1024; ++i) static_cast<U8 *>(p)[i] = static_cast<U8>(i);
  EXPECT_EQ(H_MEMORY_pvRealloc(p, 500), p);  // still the smallest fit
  EXPECT_EQ(H_MEMORY_pvRealloc(p, 1024), p);
  void *q = H_MEMORY_pvRealloc(p, 100);  // moves down, 240 bytes copied
  ASSERT_NE(q, p);
  EXPECT_EQ(H_MEMORY_u32PartitionSize(headerMap(q)), 240u);
  for (U32 i = 0; i < 240; ++i) ASSERT_EQ(static_cast<U8 *>(q)[i], static_cast<U8>(i)) << i;
  void *r = H_MEMORY_pvRealloc(q, 5000);  // moves up, 240 bytes copied
  EXPECT_EQ(H_MEMORY_u32PartitionSize(headerMap(r)), 8796u);
  for (U32 i = 0; i < 240; ++i) ASSERT_EQ(static_cast<U8 *>(r)[i], static_cast<U8>(i)) << i;
  // The old block went back: the next 1,000-byte request gets it again.
  EXPECT_EQ(H_MEMORY_pvMalloc(1000), p);
  void *fresh = H_MEMORY_pvRealloc(nullptr, 20);
  EXPECT_EQ(H_MEMORY_u32PartitionSize(headerMap(fresh)), 44u);
}

TEST(Allocator, CallocZeroFills) {
  U8 *p = static_cast<U8 *>(H_MEMORY_pvMalloc(100));
  std::memset(p, 0xFF, 168);
  H_MEMORY_vFree(p);
  U8 *q = static_cast<U8 *>(H_MEMORY_pvCalloc(10, 10));
  ASSERT_EQ(q, p);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], 0) << i;
}

TEST(Allocator, FreeOfNullOrOfAFreedBlockChangesNothing) {
  H_MEMORY_vFree(nullptr);
  void *a = H_MEMORY_pvMalloc(30);
  H_MEMORY_vFree(a);
  H_MEMORY_vFree(a);  // refused: the block must not be handed out twice
  void *b = H_MEMORY_pvMalloc(30);
  void *c = H_MEMORY_pvMalloc(30);
  EXPECT_EQ(b, a);
  EXPECT_NE(c, a);
}

TEST(Allocator, DumpMailFreesOnlyMessagesNobodyWaitsFor) {
  auto *msg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  msg->msghdr.sema = 0;
  H_MEMORY_vDumpMail(msg);
  auto *again = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  EXPECT_EQ(again, msg) << "the block was freed";

  const SEMA sema = 115;
  L_SEMA_SetPending(sema);
  again->msghdr.sema = sema;
  H_MEMORY_vDumpMail(again);
  EXPECT_EQ(L_SEMA_WaitTicks(sema, 1000), 0) << "the sender was acknowledged";
  auto *other = H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE));
  EXPECT_NE(other, static_cast<void *>(again)) << "the sender still owns its block";
  H_MEMORY_vDumpMail(nullptr);
}

// The rows are sized by their peaks: each row counts the blocks it hands out
// (also to a request that fell back to it) and the most ever held at once.
TEST(Allocator, EachRowCountsItsBlocksInUseAndTheMostEverHeldAtOnce) {
  auto row = [](U32 usable) {
    H_MEMORY_ROW_USE rows[8];
    const int n = H_MEMORY_iRowUse(rows, 8);
    for (int i = 0; i < n; ++i) {
      if (rows[i].usable == usable) return rows[i];
    }
    ADD_FAILURE() << "no row of " << usable;
    return H_MEMORY_ROW_USE{};
  };
  // The two largest rows: nothing else in this program holds their blocks.
  const U32 kMid = 65536, kTop = H_MEMORY_LARGEST;
  const H_MEMORY_ROW_USE mid = row(kMid), top = row(kTop);
  ASSERT_EQ(mid.count, 10u);
  std::vector<void *> held;
  for (int i = 0; i < 6; ++i) held.push_back(H_MEMORY_pvMalloc(kMid));
  EXPECT_EQ(row(kMid).inUse, mid.inUse + 6);
  for (int i = 0; i < 4; ++i) {
    H_MEMORY_vFree(held.back());
    held.pop_back();
  }
  H_MEMORY_vFree(held.back());  // refused the second time: it must not count twice
  void *again = held.back();
  held.pop_back();
  H_MEMORY_vFree(again);
  for (int i = 0; i < 3; ++i) held.push_back(H_MEMORY_pvMalloc(kMid));
  EXPECT_EQ(row(kMid).inUse, mid.inUse + 4);
  EXPECT_EQ(row(kMid).peak, std::max(mid.peak, mid.inUse + 6));

  // The rest of the row, and one more that falls back to the row above.
  for (int i = 0; i < 10 && row(kMid).inUse < 10u; ++i) held.push_back(H_MEMORY_pvMalloc(kMid));
  held.push_back(H_MEMORY_pvMallocNoWait(kMid));
  EXPECT_EQ(row(kMid).inUse, 10u);
  EXPECT_EQ(row(kMid).peak, 10u);
  EXPECT_EQ(row(kTop).peak, std::max(top.peak, top.inUse + 1));
  EXPECT_EQ(row(kTop).inUse, top.inUse + 1);

  testing::internal::CaptureStdout();
  H_MEMORY_vLogPeaks();
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("memory: row of 65536 bytes: at most 10 of 10 blocks in use, 10 now"), std::string::npos)
      << logged;
  for (void *p : held) H_MEMORY_vFree(p);
  EXPECT_EQ(row(kMid).inUse, mid.inUse);
  EXPECT_EQ(row(kTop).inUse, top.inUse);
  EXPECT_EQ(row(kMid).peak, 10u);
}

TEST(AllocatorDeath, OversizeRequestIsFatal) {
  threadsafeDeath();
  const std::string log = dataDir() + "/FATAL.LOG";
  EXPECT_EXIT(H_MEMORY_pvMalloc(819897), testing::ExitedWithCode(10), "");
  EXPECT_NE(readFile(log).find("error: Requesting a partition that is too large in h_memory.cpp at "),
            std::string::npos);
}

// A caller that doesn't wait is refused instead: its size may come from a
// damaged file or a peer, and it already handles running out.
TEST(Allocator, OversizeRequestWithoutWaitingIsRefused) {
  EXPECT_EQ(H_MEMORY_pvMallocNoWait(H_MEMORY_LARGEST + 1), nullptr);
  EXPECT_EQ(H_MEMORY_pvMallocNoWait(0xFFFFFFFFu), nullptr);
  void *p = H_MEMORY_pvMallocNoWait(H_MEMORY_LARGEST);
  EXPECT_NE(p, nullptr);
  H_MEMORY_vFree(p);
}

TEST(AllocatorDeath, OversizeReallocAndWrappingCallocAreFatal) {
  threadsafeDeath();
  dataDir();
  void *p = H_MEMORY_pvMalloc(10);
  EXPECT_EXIT(H_MEMORY_pvRealloc(p, 1000000), testing::ExitedWithCode(10), "");
  // 65,536 × 65,537 wraps to 65,536 in 32 bits: it must not become a small block.
  EXPECT_EXIT(H_MEMORY_pvCalloc(0x10000, 0x10001), testing::ExitedWithCode(10), "");
}

TEST(MemoryMap, CreateRefusesBadArgumentsAndRunsOutOfMaps) {
  alignas(16) static U8 body[8][64];
  EXPECT_EQ(L_MEM_Create(nullptr, 8, 8), -lsMAP_INVALID);
  EXPECT_EQ(L_MEM_Create(body[0], 0, 8), -lsMAP_INVALID);
  EXPECT_EQ(L_MEM_Create(body[0], 8, 0), -lsMAP_INVALID);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(L_MEM_Create(body[i], 16, 4), i + 1);
  EXPECT_EQ(L_MEM_Create(body[0], 16, 4), -lsMAP_NONE_AVAIL);
  EXPECT_EQ(L_MEM_GetBlockSize(3), 16);
  EXPECT_EQ(L_MEM_GetBlockSize(9), -lsMAP_INVALID);
  EXPECT_EQ(L_MEM_GetBlockSize(0), -lsMAP_INVALID);
}

TEST(MemoryMap, BlocksComeLowestFirstAndFreeChecksTheAddress) {
  alignas(16) static U8 area[6 * 32];  // the map covers the middle four blocks
  U8 *const body = area + 32;
  MAP map = L_MEM_Create(body, 32, 4);
  ASSERT_EQ(map, 1);
  U8 *blocks[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = static_cast<U8 *>(L_MEM_Allocate(map));
    EXPECT_EQ(blocks[i], body + i * 32);
  }
  EXPECT_EQ(L_MEM_Allocate(map), nullptr);
  EXPECT_EQ(L_MEM_Allocate(2), nullptr);
  EXPECT_EQ(L_MEM_Free(map, blocks[2] + 1), -lsMAP_CROSSED);
  EXPECT_EQ(L_MEM_Free(map, body + 4 * 32), -lsMAP_CROSSED);
  EXPECT_EQ(L_MEM_Free(map, area), -lsMAP_CROSSED);
  EXPECT_EQ(L_MEM_Free(5, blocks[2]), -lsMAP_INVALID);
  EXPECT_EQ(L_MEM_Free(map, blocks[2]), 0);
  EXPECT_EQ(L_MEM_Free(map, blocks[2]), -lsMAP_CROSSED);  // already free
  EXPECT_EQ(L_MEM_Free(map, blocks[1]), 0);
  EXPECT_EQ(L_MEM_Allocate(map), blocks[1]);
}

TEST(MemoryMap, TimedWaitGivesUpAndBlockingWaitIsWokenByAFree) {
  alignas(16) static U8 body[16];
  MAP map = L_MEM_Create(body, 16, 1);
  void *only = L_MEM_Allocate(map);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(L_MEM_AllocateWaitTicks(map, 20), nullptr);
  EXPECT_EQ(L_MEM_AllocateWaitSeconds(map, 0), nullptr);

  std::atomic<void *> got{nullptr};
  std::thread waiter([&] { got = L_MEM_AllocateWait(map); });
  usleep(20 * 1000);
  EXPECT_EQ(L_MEM_Free(map, only), 0);
  waiter.join();
  EXPECT_EQ(got.load(), only);
  EXPECT_EQ(L_MEM_Free(map, only), 0);
  EXPECT_EQ(L_MEM_AllocateWaitTicks(map, 1000), only);
}
