// The chart block cache: values split across blocks, the least-recently-used
// order and eviction, the file table's limits, and the failure protocol (a
// failed read returns to the task's recovery point with lock 20 free and the
// frames between unwound).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chartdata/t_chart_readb.h"
#include "chartdata/u_chart_cache.h"
#include "chart_files.h"
#include "u_chart_cache_private.h"
#include "LSVC/l_mutex.h"

namespace {

// Bytes whose value tells where they lie: no two neighbours alike.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  // The term i >> 8 keeps 256-byte stretches apart: 7 * 256 is a multiple of 256, so without it
  // every block would hold the same bytes. Byte 0 is 3, byte 256 is 4 and byte 512 is 5, so a read
  // served from the wrong neighbouring block shows.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3 + (i >> 8));
  return v;
}

// Builds the expected value from the top byte down, independently of the cache. For Pattern bytes
// 510 to 513, F6 FD 05 0C, it gives 0x0C05FDF6.
UINT32 LittleEndian(const std::vector<uint8_t> &v, size_t at, int bytes) {
  UINT32 r = 0;
  for (int i = bytes - 1; i >= 0; --i) r = (r << 8) | v[at + i];
  return r;
}

// The cached blocks as (file id, byte address of the block's start), least recently used first.
// The address is in bytes, so the second block appears as 512, not 1.
std::vector<std::pair<U32, U32>> Order() {
  // Static, so the pointer array takes no stack; the pairs are copied out before returning, and a
  // later call may overwrite it. Two threads must not call this at once.
  static const CACHE_BLOCK *blocks[CHART_CACHE_BLOCKS];
  const U32 n = U_CHART_CACHE_u32BlocksInOrder(blocks, CHART_CACHE_BLOCKS);
  std::vector<std::pair<U32, U32>> order;
  for (U32 i = 0; i < n; ++i) order.emplace_back(blocks[i]->ownerIndex, blocks[i]->nearestBlock);
  return order;
}

// Uses a block the way a chart reader does, through a one-byte read whose value is dropped. The
// address must lie inside the file, because these calls run outside a recovery point.
void Touch(SINT id, UINT32 address) {
  CHARTCONTEXT2 c{id, address, 0};
  ch2_ReadByte(&c);
}

class ChartCache : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with an initialised cache
  // and a new folder. Ids therefore count from 0 again, which several tests rely on.
  ChartFiles files;
};

TEST_F(ChartCache, ValuesReadTheSameInsideABlockAndSplitAcrossTwo) {
  const std::vector<uint8_t> bytes = Pattern(2048);
  const SINT id = files.Open("split.nv2", bytes);
  struct Case {
    UINT32 address;
    int bytes;  // 1, 2, 4, or the length of a block read
  };
  // The block read {3, 600} takes 509 bytes from the first block and 91 from the second; {500,
  // 1030} takes 12, 512 and 506 from three blocks. The length 0 must leave the address where it
  // was.
  const Case cases[] = {
      {0, 1},   {511, 1}, {512, 1},    {100, 2},  {510, 2}, {511, 2},   // the word's first byte last of its block
      {100, 4}, {508, 4}, {509, 4},    {510, 4},  {511, 4}, {1023, 4},  // longs split 3+1, 2+2, 1+3
      {0, 0},   {3, 600}, {500, 1030}, {0, 2048},                       // block reads of several pieces
  };
  for (const Case &c : cases) {
    CHARTCONTEXT2 context{id, c.address, 3};
    UINT32 got = 0;
    std::vector<uint8_t> block;
    switch (c.bytes) {
      case 1:
        got = static_cast<UINT32>(ch2_ReadByte(&context));
        break;
      case 2:
        got = static_cast<UINT32>(ch2_ReadWord(&context));
        break;
      case 4:
        got = ch2_ReadLong(&context);
        break;
      default:
        // Filled beforehand so that bytes the read fails to write differ from the pattern almost
        // everywhere.
        block.assign(c.bytes, 0xA5);
        ch2_ReadBlock(block.data(), c.bytes, &context);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + c.address)) << c.address;
        break;
    }
    // A length of 0 went through the block read, so got holds nothing to compare.
    if (c.bytes <= 4 && c.bytes != 0) {
      EXPECT_EQ(got, LittleEndian(bytes, c.address, c.bytes)) << c.address;
    }
    EXPECT_EQ(context.Address, c.address + c.bytes) << c.address;
    // The reading type was set to 3 above and must come back untouched; only the address moves.
    EXPECT_EQ(context.ReadingType, 3);
  }
}

TEST_F(ChartCache, PortAndTideReadersForwardAndTheMemoryCursorReadsSigned) {
  std::vector<uint8_t> bytes = Pattern(1024);
  // FF FF FE FF is laid across the boundary at 512 before the file is written, so the long at 510
  // is split 2+2 and has its sign bit set. The words and bytes with high bits set show which
  // readers extend the sign.
  bytes[510] = 0xFF;
  bytes[511] = 0xFF;
  bytes[512] = 0xFE;
  bytes[513] = 0xFF;
  const SINT id = files.Open("ports.bp2", bytes);
  CHARTCONTEXT2 c2{id, 510, 0};
  EXPECT_EQ(ch2_ReadWord(&c2), 65535);
  CHART_CONTEXT c{id, 510};
  EXPECT_EQ(ch_ReadWord(&c), 65535);
  EXPECT_EQ(c.Address, 512u);
  c.Address = 511;
  // Reading byte 511 moves the address to 512, so the long that follows starts exactly on the next
  // block.
  EXPECT_EQ(ch_ReadByte(&c), 255);
  EXPECT_EQ(ch_GetChUDblWord(&c), LittleEndian(bytes, 512, 4));
  c.Address = 510;
  // Little-endian FF FF FE FF is 0xFFFEFFFF, which as a signed 32-bit value is -65537.
  EXPECT_EQ(ch_GetChSDblWord(&c), -65537);  // FF FF FE FF
  EXPECT_EQ(c.Address, 514u);
  std::vector<uint8_t> block(700);
  c.Address = 100;
  ch_ReadBlock(&c, 700, block.data());
  EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 100));
  EXPECT_EQ(c.Address, 800u);

  // The same bytes in memory read as signed values.
  UCHAR *cursor = bytes.data() + 510;
  EXPECT_EQ(ch_ReadWordCache(&cursor), -1);
  // The word before it moved the cursor to 512, where FE read as a signed byte is -2. Two bytes
  // and one byte leave the cursor at 513.
  EXPECT_EQ(ch_ReadByteCache(&cursor), -2);
  EXPECT_EQ(cursor, bytes.data() + 513);
  cursor = bytes.data() + 510;
  EXPECT_EQ(ch_GetChSDblWordCache(&cursor), -65537);
  cursor = bytes.data() + 510;
  EXPECT_EQ(ch_GetChUDblWordCache(&cursor), 0xFFFEFFFFu);
  EXPECT_EQ(cursor, bytes.data() + 514);
}

TEST_F(ChartCache, SinglesDecodeInTheTideRangeAndElseGiveZeroOrTheNotGivenMark) {
  struct Case {
    uint8_t b[4];
    double value;  // NAN: the all-ones pattern
  };
  // The bytes are little-endian: 00 00 80 3F is 0x3F800000, whose exponent field is 127, hence
  // 1.0. Exponents 96 to 158 span 2^-31 up to just under 2^32; the cases sit on both sides of each
  // limit.
  const Case cases[] = {
      {{0x00, 0x00, 0x80, 0x3F}, 1.0},
      {{0x00, 0x00, 0xC0, 0xBF}, -1.5},
      {{0x00, 0x00, 0x00, 0x00}, 0.0},
      {{0x01, 0x00, 0x00, 0x80}, 0.0},                    // a negative subnormal
      {{0x00, 0x00, 0x80, 0x4F}, NAN},                    // exponent 159 (s 32): out
      {{0x00, 0x00, 0x00, 0x4F}, 2147483648.0},           // exponent 158: the largest in
      {{0x00, 0x00, 0x00, 0x30}, 4.656612873077393e-10},  // exponent 96: the smallest in
      {{0x00, 0x00, 0x80, 0x2F}, NAN},                    // exponent 95
      {{0x00, 0x00, 0x80, 0x7F}, NAN},                    // infinity
      {{0x01, 0x00, 0xC0, 0x7F}, NAN},                    // NaN
  };
  for (const Case &c : cases) {
    UCHAR bytes[4] = {c.b[0], c.b[1], c.b[2], c.b[3]};
    UCHAR *cursor = bytes;
    const double got = ch_ReadFloatCache(&cursor);
    // The cursor passes all four bytes even when the value is out of range, so the fields after it
    // stay aligned.
    EXPECT_EQ(cursor, bytes + 4);
    if (std::isnan(c.value)) {
      U64 bits = 0;
      // Compared as bits, since a NaN is unequal even to itself and isnan could not tell the
      // all-ones mark from another NaN.
      std::memcpy(&bits, &got, sizeof bits);
      EXPECT_EQ(bits, ~U64{0}) << int(c.b[3]);
    } else {
      EXPECT_EQ(got, c.value) << int(c.b[3]);
    }
  }
}

TEST_F(ChartCache, ReadsInTheBlockUsedLastKeepTheOrderAndAnotherCachedBlockBecomesNewest) {
  const SINT id = files.Open("order.nv2", Pattern(4096));
  for (UINT32 block : {0u, 1u, 2u}) Touch(id, block * 512 + 5);
  const U32 u = static_cast<U32>(id);
  using Order_ = std::vector<std::pair<U32, U32>>;
  EXPECT_EQ(Order(), (Order_{{u, 0}, {u, 512}, {u, 1024}}));
  // All three addresses lie in block 1024 to 1535, already the newest, so the order must not
  // change.
  for (UINT32 a : {1024u, 1100u, 1535u}) Touch(id, a);
  EXPECT_EQ(Order(), (Order_{{u, 0}, {u, 512}, {u, 1024}}));
  // Address 3 is in block 0, the oldest; a hit must move it to the newest end without loading
  // anything.
  Touch(id, 3);
  EXPECT_EQ(Order(), (Order_{{u, 512}, {u, 1024}, {u, 0}}));
  Touch(id, 600);
  EXPECT_EQ(Order(), (Order_{{u, 1024}, {u, 0}, {u, 512}}));
  // Eight reads touched three different blocks; the hits took no further block from the pool.
  EXPECT_EQ(U_CHART_CACHE_u32FreeBlocks(), CHART_CACHE_BLOCKS - 3);
}

TEST_F(ChartCache, WithThePoolEmptyAMissTakesTheLeastRecentlyUsedBlockOfAnyFile) {
  const SINT small = files.Open("small.nv2", Pattern(1024));
  files.WriteSparse("big.nv2", off_t{CHART_CACHE_BLOCKS + 1} * CHART_BLOCK_BYTES);
  const SINT big = files.OpenExisting("big.nv2");
  // Read first, so this block is the oldest when the pool fills: it and the big file's
  // CHART_CACHE_BLOCKS - 1 blocks use the pool up exactly.
  Touch(small, 0);
  for (U32 b = 0; b < CHART_CACHE_BLOCKS - 1; ++b) Touch(big, b * CHART_BLOCK_BYTES);
  EXPECT_EQ(U_CHART_CACHE_u32FreeBlocks(), 0u);
  // Finding a block does not count as using it: the small file's block is still the one given up
  // by the next miss.
  ASSERT_NE(U_CHART_CACHE_psFindBlock(small, 0), nullptr);

  Touch(big, (CHART_CACHE_BLOCKS - 1) * CHART_BLOCK_BYTES);
  EXPECT_EQ(U_CHART_CACHE_psFindBlock(small, 0), nullptr);
  const std::vector<std::pair<U32, U32>> order = Order();
  ASSERT_EQ(order.size(), CHART_CACHE_BLOCKS);
  EXPECT_EQ(order.front(), (std::pair<U32, U32>{static_cast<U32>(big), 0}));
  EXPECT_EQ(order.back(), (std::pair<U32, U32>{static_cast<U32>(big), (CHART_CACHE_BLOCKS - 1) * CHART_BLOCK_BYTES}));
  // The small file's block comes back from its file, now in place of the big file's oldest.
  CHARTCONTEXT2 c{small, 1, 0};
  // A pattern byte depends on its index alone, so a two-byte pattern gives the expected value, 10.
  EXPECT_EQ(ch2_ReadByte(&c), Pattern(2)[1]);
  EXPECT_EQ(U_CHART_CACHE_psFindBlock(big, 0), nullptr);
}

TEST_F(ChartCache, ClosingAFileGivesBackExactlyItsBlocks) {
  const SINT a = files.Open("a.nv2", Pattern(4096));
  const SINT b = files.Open("b.nv2", Pattern(4096));
  for (UINT32 addr : {0u, 512u, 2048u}) Touch(a, addr);
  for (UINT32 addr : {0u, 1024u}) Touch(b, addr);
  // Three blocks of a and two of b are in use; closing a must return its three and leave b's two
  // in their order.
  EXPECT_EQ(U_CHART_CACHE_u32FreeBlocks(), CHART_CACHE_BLOCKS - 5);
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(a));
  EXPECT_EQ(U_CHART_CACHE_u32FreeBlocks(), CHART_CACHE_BLOCKS - 2);
  const U32 ub = static_cast<U32>(b);
  EXPECT_EQ(Order(), (std::vector<std::pair<U32, U32>>{{ub, 0}, {ub, 1024}}));
  EXPECT_EQ(U_CHART_CACHE_psFileControl(static_cast<U32>(a))->device, DEVICE_NONE);
  // A file opened into the freed entry finds none of the old file's blocks.
  const SINT again = files.Open("c.nv2", std::vector<uint8_t>(2048, 0x11));
  // The freed id is handed out again. Blocks are found by file id and address, so any block left
  // from the old file would answer for the new one: byte 10 would read 0x49 instead of 0x11.
  EXPECT_EQ(again, a);
  EXPECT_EQ(U_CHART_CACHE_psFindBlock(again, 0), nullptr);
  CHARTCONTEXT2 c{again, 10, 0};
  EXPECT_EQ(ch2_ReadByte(&c), 0x11);
}

TEST_F(ChartCache, TheFileTableHolds472FilesAndAFreedIdIsTakenNext) {
  files.Write("one.nv2", Pattern(16));
  std::vector<U32> ids;
  for (U32 i = 0; i < CHART_FILE_COUNT; ++i) {
    ids.push_back(
        U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, ChartFiles::CardPath("one.nv2").c_str(), CHART_FILETYPE_NV2));
    // The same path may be open many times, each open taking its own entry, and ids are given from
    // 0 upwards. The assertion stops the test early because the steps below need a full table.
    ASSERT_EQ(ids.back(), i);
  }
  EXPECT_EQ(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, ChartFiles::CardPath("one.nv2").c_str(), CHART_FILETYPE_NV2),
            CHART_ID_NONE);
  U_CHART_CACHE_vCloseChartFile(100);
  EXPECT_EQ(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, ChartFiles::CardPath("one.nv2").c_str(), CHART_FILETYPE_BP2),
            100u);
}

TEST_F(ChartCache, AnOpenFillsTheEntryOrFailsLeavingItFree) {
  files.Write("REGION.NV2", Pattern(16));
  std::filesystem::create_directories(files.root() + "/usr/velmar/RODUVIDI/CHARTS");
  FILE *f = std::fopen((files.root() + "/usr/velmar/RODUVIDI/CHARTS/world.nv2").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  struct Case {
    CHART_DEVICE device;
    std::string path;
    U32 id;  // CHART_ID_NONE: refused
    int unit;
  };
  // Refused opens come first: the first accepted one still gets id 0, which shows that a refusal
  // uses up no entry.
  const Case cases[] = {
      {DEVICE_NAND0, ChartFiles::CardPath("REGION.NV2"), CHART_ID_NONE, 0},
      {DEVICE_NONE, ChartFiles::CardPath("REGION.NV2"), CHART_ID_NONE, 0},
      {DEVICE_MMC, ChartFiles::CardPath("MISSING.NV2"), CHART_ID_NONE, 0},
      {DEVICE_MMC, "/mnt/mmc0/RODUVIDI/CHARTS", CHART_ID_NONE, 0},  // a folder
      {DEVICE_MMC, ChartFiles::CardPath("REGION.NV2"), 0, 0},
      {DEVICE_MOVINAND, "/usr/velmar/RODUVIDI/CHARTS/world.nv2", 1, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(U_CHART_CACHE_u32OpenChartFile(c.device, c.path.c_str(), CHART_FILETYPE_PSG), c.id) << c.path;
  }
  const FILE_CONTROL *fc = U_CHART_CACHE_psFileControl(0);
  EXPECT_EQ(fc->device, DEVICE_MMC);
  // The entry keeps the last part of the path, in the case it was given.
  EXPECT_STREQ(fc->cFileName, "REGION.NV2");
  EXPECT_EQ(fc->eChartFileType, CHART_FILETYPE_PSG);
  EXPECT_EQ(fc->u32FileSize, 16u);
  // A new entry is linked to none of its sibling files; -1 marks that, as 0 is a valid id.
  for (S32 sibling :
       {fc->s32EchartIndex, fc->s32BluePages2Index, fc->s32PanphoIndex, fc->s32PsgIndex, fc->s32ApIndex}) {
    EXPECT_EQ(sibling, -1);
  }
  EXPECT_STREQ(U_CHART_CACHE_psFileControl(1)->cFileName, "world.nv2");
  EXPECT_EQ(U_CHART_CACHE_psFileControl(2)->device, DEVICE_NONE);

  // The slot of a card file comes from its path.
  std::filesystem::create_directories(files.root() + "/mnt/mmc1/RODUVIDI/CHARTS");
  std::filesystem::copy_file(files.root() + ChartFiles::CardPath("REGION.NV2"),
                             files.root() + "/mnt/mmc1/RODUVIDI/CHARTS/REGION.NV2");
  const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, "/mnt/mmc1/RODUVIDI/CHARTS/REGION.NV2", CHART_FILETYPE_NV2);
  ASSERT_EQ(id, 2u);
  // Device and file name equal those of entry 0; the mmc1 in the path alone makes the unit 1.
  EXPECT_EQ(U_CHART_CACHE_psFileControl(id)->unit, 1);
}

TEST_F(ChartCache, ATaskHoldingLock20StopsEveryChartReadEvenInTheBlockUsedLast) {
  const SINT id = files.Open("stop.nv2", Pattern(1024));
  // Orders the two threads: 1 when the reader has made its block the last used, 2 when task 20
  // holds the lock. The second read can start no earlier than 2.
  std::atomic<int> step{0};
  std::atomic<bool> read{false};
  std::thread reader([&] {
    CHARTCONTEXT2 c{id, 5, 0};
    ch2_ReadByte(&c);  // now the block used last
    step = 1;
    while (step != 2) std::this_thread::yield();
    ch2_ReadByte(&c);  // the same block: must wait for the lock all the same
    read = true;
  });
  while (step != 1) std::this_thread::yield();
  std::atomic<bool> release{false};
  ASSERT_EQ(TEST_s32StartTask(20,
                              [&] {
                                L_MUTEX_LockWait(RES_CHART_CACHE);
                                step = 2;
                                while (!release) std::this_thread::yield();
                                L_MUTEX_Unlock(RES_CHART_CACHE);
                              }),
            0);
  while (step != 2) std::this_thread::yield();
  // Gives a read that ignored the lock time to finish and be noticed. A read that waits cannot
  // finish however long this takes, so the pause cannot fail a correct cache.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(read);
  // Must come before the join, because the reader ends only once the lock is free.
  release = true;
  reader.join();
  EXPECT_TRUE(read);
  EXPECT_TRUE(TEST_bWaitTaskEnded(20));
}

TEST_F(ChartCache, TwoReadersEvictingEachOthersBlocksReadTheirOwnBytes) {
  const std::vector<uint8_t> bytes = Pattern(1 << 20);
  const SINT a = files.Open("a.nv2", bytes);
  files.WriteSparse("zeros.nv2", off_t{2} * CHART_CACHE_BLOCKS * CHART_BLOCK_BYTES);
  const SINT zeros = files.OpenExisting("zeros.nv2");
  // An empty pool: from now on every miss evicts the least recently used block.
  for (U32 b = 0; b < CHART_CACHE_BLOCKS; ++b) Touch(zeros, b * CHART_BLOCK_BYTES);
  std::atomic<bool> stop{false};
  std::atomic<int> wrongZeros{0};
  std::thread evictor([&] {
    U32 block = CHART_CACHE_BLOCKS;
    while (!stop) {
      // Walks twice as many blocks as the pool holds, starting past those loaded above, so each
      // read misses and evicts. Offset 7 keeps the long inside one block; a nonzero result means
      // bytes of the other file.
      CHARTCONTEXT2 c{zeros, (block++ % (2 * CHART_CACHE_BLOCKS)) * CHART_BLOCK_BYTES + 7, 0};
      if (ch2_ReadLong(&c) != 0) ++wrongZeros;
    }
  });
  int wrong = 0;
  for (int round = 0; round < 3; ++round) {
    CHARTCONTEXT2 c{a, 1, 0};
    // Starting at 1 makes a long straddle every block boundary: the one at 509 takes three bytes
    // from one block and one from the next. Between the two parts the other thread may evict
    // either block. The context advances by itself, in step with at.
    for (size_t at = 1; at + 4 <= bytes.size(); at += 4) {
      if (ch2_ReadLong(&c) != LittleEndian(bytes, at, 4)) ++wrong;
    }
  }
  stop = true;
  evictor.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(wrongZeros, 0);
}

// A frame between the recovery point and the failed read: its destructor
// must run when the read gives up.
struct Witness {
  int *count;
  // Counts through a pointer, since the count must outlive the frame it observes.
  ~Witness() { ++*count; }
};

TEST_F(ChartCache, AFailedReadReturnsToTheRecoveryPointWithLock20FreeAndFramesUnwound) {
  // 1,000 bytes fill block 0 and 488 bytes of block 512. Hence 1000 is the first address past the
  // end, a long at 998 lacks two bytes, and 40 bytes from 980 lack 20.
  const SINT id = files.Open("short.nv2", Pattern(1000));
  const SINT closed = files.Open("closed.nv2", Pattern(100));
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(closed));
  struct Case {
    const char *what;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"a closed chart id",
       [&] {
         CHARTCONTEXT2 c{closed, 0, 0};
         ch2_ReadByte(&c);
       }},
      {"a chart id never opened",
       [&] {
         // 400 is within the table's 472 entries, so the entry exists but has no file.
         CHARTCONTEXT2 c{400, 0, 0};
         ch2_ReadWord(&c);
       }},
      {"a negative chart id",
       [&] {
         CHARTCONTEXT2 c{-1, 0, 0};
         ch2_ReadLong(&c);
       }},
      {"the byte at the end",
       [&] {
         CHARTCONTEXT2 c{id, 1000, 0};
         ch2_ReadByte(&c);
       }},
      {"a long over the end",
       [&] {
         CHARTCONTEXT2 c{id, 998, 0};
         ch2_ReadLong(&c);
       }},
      {"a block past the end",
       [&] {
         CHARTCONTEXT2 c{id, 1024, 0};
         ch2_ReadByte(&c);
       }},
      {"a block read over the end",
       [&] {
         UCHAR b[40];
         CHARTCONTEXT2 c{id, 980, 0};
         ch2_ReadBlock(b, 40, &c);
       }},
      {"a port read",
       [&] {
         CHART_CONTEXT c{closed, 0};
         ch_ReadWord(&c);
       }},
  };
  for (const Case &c : cases) {
    int unwound = 0;
    bool after = false;
    int result = -1;
    S32 owner = -1;
    RunInTask([&] {
      result = U_CHART_CACHE_nRecoveryPoint([&] {
        Witness w{&unwound};
        c.read();
        after = true;
      });
      // Asked in the same task right after the recovery point returns; 0 means that nobody holds
      // the lock.
      owner = L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE);
    });
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_FALSE(after) << c.what;
    // Exactly once: 0 would mean the frame was skipped, 2 that it was left twice.
    EXPECT_EQ(unwound, 1) << c.what;
    EXPECT_EQ(owner, 0) << c.what;
  }
  // The reads up to the end still work, and the tail of the last block is zero.
  int result = RecoveredInTask([&] {
    // The last long that fits, bytes 996 to 999, read after all the failures to show that they
    // left the cache usable.
    CHARTCONTEXT2 c{id, 996, 0};
    EXPECT_EQ(ch2_ReadLong(&c), LittleEndian(Pattern(1000), 996, 4));
  });
  EXPECT_EQ(result, 0);
  const CACHE_BLOCK *last = U_CHART_CACHE_psFindBlock(id, 512);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->u32Valid, 1000u - 512u);
  EXPECT_TRUE(std::all_of(last->data + 488, last->data + 512, [](UCHAR b) { return b == 0; }));
}

TEST_F(ChartCache, EveryTaskThatReadsChartDataHasItsOwnRecoveryPoint) {
  const SINT id = files.Open("tasks.nv2", Pattern(100));
  for (TASK task : {13, 32, 16, 5, 40, 39, 15}) {
    // Each task reads the last byte, 99, and then the first address past the end, 100, so both
    // answers are seen in every task.
    EXPECT_EQ(RecoveredInTask(
                  [&] {
                    CHARTCONTEXT2 c{id, 99, 0};
                    ch2_ReadByte(&c);
                  },
                  task),
              0)
        << task;
    EXPECT_EQ(RecoveredInTask(
                  [&] {
                    CHARTCONTEXT2 c{id, 100, 0};
                    ch2_ReadByte(&c);
                  },
                  task),
              1)
        << task;
  }
}

TEST_F(ChartCache, RecoveryPointsNestAndTheInnermostCatches) {
  const SINT id = files.Open("nest.nv2", Pattern(100));
  // Starting at -1 tells a recovery point that never returned from one that answered 0 or 1.
  int inner = -1, outer = -1;
  RunInTask([&] {
    outer = U_CHART_CACHE_nRecoveryPoint([&] {
      inner = U_CHART_CACHE_nRecoveryPoint([&] {
        CHARTCONTEXT2 c{id, 500, 0};
        ch2_ReadByte(&c);
      });
      // Runs although the inner read failed: the inner point has absorbed the failure, so the
      // outer one completes and answers 0.
      CHARTCONTEXT2 c{id, 0, 0};
      ch2_ReadByte(&c);
    });
    // Both levels must be taken off again, including the one left by a failed read; otherwise a
    // later failure would return to a point that has ended.
    EXPECT_EQ(U_CHART_CACHE_pJumpBuffer()->s32Depth, 0);
  });
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 0);
}

TEST_F(ChartCache, PortReadersOutsideARecoveryPointAnswerAllOnes) {
  const SINT id = files.Open("bp.bp2", Pattern(100));
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
  RunInTask([&] {
    CHART_CONTEXT c{id, 0};
    // The port readers give a value here where the ch2 readers end the program. For a byte or
    // word, -1 cannot be mistaken for data, which reads as 0 to 255 or 0 to 65535; for a long, all
    // ones could also be data.
    EXPECT_EQ(ch_ReadByte(&c), -1);
    EXPECT_EQ(ch_ReadWord(&c), -1);
    EXPECT_EQ(ch_GetChUDblWord(&c), 0xFFFFFFFFu);
    EXPECT_EQ(ch_GetChSDblWord(&c), -1);
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), 0);
  });
}

// The death tests' board: a fixed folder, so that the log the dying process
// leaves can be read afterwards.
std::string DeathBoard() {
  const char *build = std::getenv("VELMAR_BUILD_DIR");
  return std::string(build != nullptr ? build : "/tmp") + "/velmar-chart-death-board";
}

std::string FatalLog() {
  // A missing log reads as an empty string, so the searches for a message then fail.
  std::ifstream in(DeathBoard() + "/usr/velmar/FATAL.LOG");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ChartCacheFatal, ATaskWithoutARecoveryPointThatReadsChartDataEndsInAFatalError) {
  // In this style the dying process starts the test program anew and runs this test from its
  // beginning, so it builds its own board. The fixed folder makes that board the one read here,
  // and the exit skips the destructor that would remove the log.
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  ChartFiles files(DeathBoard());
  const SINT id = files.Open("any.nv2", Pattern(100));
  // The storage-card task has no recovery point: its failed read is fatal.
  EXPECT_EXIT(RunInTask(
                  [&] {
                    CHARTCONTEXT2 c{id, 200, 0};
                    ch2_ReadByte(&c);
                  },
                  10),
              testing::ExitedWithCode(10), "");
  EXPECT_NE(FatalLog().find("error: Unknown task requested jump buffer."), std::string::npos);
  // So is asking for a recovery point in a thread that is no task of the list.
  EXPECT_EXIT(U_CHART_CACHE_nRecoveryPoint([] {}), testing::ExitedWithCode(10), "");
  // The same message as above, yet not the earlier log: the second dying process emptied the
  // folder when it built its board.
  EXPECT_NE(FatalLog().find("error: Unknown task requested jump buffer."), std::string::npos);
  // A task of the list that reads outside its recovery point breaks the protocol.
  EXPECT_EXIT(RunInTask([&] {
                CHARTCONTEXT2 c{id, 200, 0};
                ch2_ReadByte(&c);
              }),
              testing::ExitedWithCode(10), "");
  EXPECT_NE(FatalLog().find("error: Chart read failed outside a recovery point."), std::string::npos);
  // Successful reads need no recovery point.
  CHARTCONTEXT2 c{id, 0, 0};
  EXPECT_EQ(ch2_ReadByte(&c), Pattern(1)[0]);
}

}  // namespace
