// The read cache and the bit reader over inputs in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
// The external cache's blocks live in a byte vector of the test.
struct Store {
  // Grows as blocks are written. Setting refuse makes later writes fail while reads go on working.
  Bytes data;
  bool refuse = false;
};
// Answers with the number of bytes copied: fewer than asked at the tail, 0 past the end. The
// offset check must come first, or the subtraction below it would wrap.
S32 store_read(U8 *buffer, U32 offset, U32 count, void *param) {
  auto *s = static_cast<Store *>(param);
  if (offset >= s->data.size()) return 0;
  size_t n = std::min<size_t>(count, s->data.size() - offset);
  std::memcpy(buffer, s->data.data() + offset, n);
  return static_cast<S32>(n);
}
// Unlike store_read this answers 0 for success. The sum is formed in size_t so that an offset near
// the top of 32 bits does not wrap, and a gap left by the resize is filled with zeros.
S32 store_write(const U8 *data, U32 offset, U32 length, void *param) {
  auto *s = static_cast<Store *>(param);
  if (s->refuse) return 1;
  if (s->data.size() < size_t{offset} + length) s->data.resize(size_t{offset} + length);
  std::memcpy(s->data.data() + offset, data, length);
  return 0;
}

// Builds a cache over bytes in memory and takes it down again. The library objects hold pointers
// to in, alloc and store, so these members have to outlive them; the destructor body releases the
// objects while the members still exist.
struct CacheFixture {
  MemInput in;
  CountingAlloc alloc;
  Store store;
  JP2_Memory *mem = nullptr;
  JP2_Read_Data *rd = nullptr;
  JP2_Cache *cache = nullptr;
  JP2_External_Cache *ext = nullptr;
  // Style 0 passes each read to the callback, 1 keeps blocks in memory, 2 keeps them in the
  // external cache, which is built only for that style.
  explicit CacheFixture(Bytes data, S32 style = 1, U32 block = JP2_CACHE_BLOCK) {
    in.data = std::move(data);
    EXPECT_EQ(0, JP2_Memory_New(&mem, count_malloc, &alloc, count_free, &alloc));
    EXPECT_EQ(0, JP2_Read_Data_New(&rd, mem, mem_read, &in));
    if (style == 2) {
      JP2_Read_Data *ext_rd = nullptr;
      JP2_Write_Data *ext_wd = nullptr;
      EXPECT_EQ(0, JP2_Read_Data_New(&ext_rd, mem, store_read, &store));
      EXPECT_EQ(0, JP2_Write_Data_New(&ext_wd, mem));
      JP2_Write_Data_Set_Callback_Function(ext_wd, store_write);
      JP2_Write_Data_Set_Callback_Parameter(ext_wd, &store);
      EXPECT_EQ(0, JP2_External_Cache_New(&ext, mem, ext_rd, ext_wd, block));
      // The external cache holds its own references.
      EXPECT_EQ(0, JP2_Read_Data_Delete(&ext_rd, mem));
      EXPECT_EQ(0, JP2_Write_Data_Delete(&ext_wd, mem));
    }
    EXPECT_EQ(0, JP2_Cache_New(&cache, mem, rd, style, block, ext));
  }
  // Takes things down in the reverse order of their making, the memory object last because the
  // others were allocated through it. The final count of live allocations makes every test with
  // this fixture a leak test as well. For styles 0 and 1, ext is still null here and its deletion
  // must succeed.
  ~CacheFixture() {
    EXPECT_EQ(0, JP2_Cache_Delete(&cache));
    EXPECT_EQ(0, JP2_External_Cache_Delete(&ext));
    EXPECT_EQ(0, JP2_Read_Data_Delete(&rd, mem));
    EXPECT_EQ(0, JP2_Memory_Delete(&mem));
    EXPECT_EQ(0, alloc.live);
  }
  // The result is cut to the bytes delivered, so a read over the end shows as a shorter vector,
  // not as an error.
  Bytes read(U32 offset, U32 length) {
    Bytes out(length);
    U32 got = 0;
    EXPECT_EQ(0, JP2_Cache_Read(cache, offset, length, &got, out.data()));
    out.resize(got);
    return out;
  }
};

// Any 256 consecutive indices that share i >> 8 give 256 different values, as 7 is odd. The added
// i >> 8 makes the runs differ from each other: byte 0 is 0 and byte 256 is 1, so data from the
// wrong block is noticed.
Bytes counting_bytes(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<U8>(i * 7 + (i >> 8));
  return b;
}
}  // namespace

TEST(Jp2Cache, FieldsAcrossBlocksAndAtTheEnd) {
  CacheFixture f(counting_bytes(30000));
  U32 v = 0;
  // Two bytes lie in the first block and two in the second, so the value has to be put together
  // across the boundary, high byte first.
  ASSERT_EQ(0, JP2_Cache_Read_ULong(f.cache, JP2_CACHE_BLOCK - 2, &v));
  const Bytes &d = f.in.data;
  U32 at = JP2_CACHE_BLOCK - 2;
  EXPECT_EQ(U32{d[at]} << 24 | U32{d[at + 1]} << 16 | U32{d[at + 2]} << 8 | d[at + 3], v);
  U16 s = 0;
  // Bytes 29998 and 29999 are the last two, so this field just fits; one byte further it is cut
  // off and must fail.
  EXPECT_EQ(0, JP2_Cache_Read_UShort(f.cache, 29998, &s));
  EXPECT_EQ(JP2_ERR_SHORT_READ, JP2_Cache_Read_UShort(f.cache, 29999, &s));
  EXPECT_EQ(JP2_ERR_SHORT_READ, JP2_Cache_Read_ULong(f.cache, 29998, &v));
  U8 b;
  EXPECT_EQ(JP2_ERR_SHORT_READ, JP2_Cache_Read_UChar(f.cache, 30000, &b));
  EXPECT_EQ(30000u, JP2_Cache_Get_Size(f.cache));
}

TEST(Jp2Cache, ShortReadsDeliverWhatExists) {
  struct Row {
    U32 offset, length, expected;
  };
  // The first row asks for 950 to 1050 of 1000 bytes and gets 50. In the last row offset plus
  // length wraps to 0xF0 in 32 bits, which would look like a range inside the input.
  const Row rows[] = {{950, 100, 50}, {0, 1000, 1000}, {999, 5, 1}, {1000, 10, 0}, {5000000, 10, 0},
                      {0xFFFFFFF0u, 0x100, 0}};
  for (S32 style : {0, 1, 2}) {
    CacheFixture f(counting_bytes(1000), style);
    for (const Row &r : rows) {
      Bytes out(r.length);
      // Starts at a value no row expects, so a count that was left unset is noticed.
      U32 got = 99;
      ASSERT_EQ(0, JP2_Cache_Read(f.cache, r.offset, r.length, &got, out.data()));
      EXPECT_EQ(r.expected, got) << r.offset << " style " << style;
      // The clamped offset keeps the iterator inside the data for rows that start past the end;
      // there got is 0 and nothing is compared.
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, f.in.data.begin() + std::min<U32>(r.offset, 1000)));
    }
    U32 v;
    // A plain read reports success with a smaller count, but a field of fixed size has no use for
    // half its bytes and fails.
    EXPECT_EQ(JP2_ERR_SHORT_READ, JP2_Cache_Read_ULong(f.cache, 998, &v));
  }
}

TEST(Jp2Cache, EachByteCrossesTheCallbackOnce) {
  CacheFixture f(counting_bytes(25000));
  // Steps of 3 with reads of 4 overlap by one byte and fall at changing distances from the block
  // boundaries. The last read starts at 24996 and ends exactly at the end of the input.
  for (U32 at = 0; at + 4 <= 25000; at += 3) {
    U32 v;
    ASSERT_EQ(0, JP2_Cache_Read_ULong(f.cache, at, &v));
  }
  // Three blocks, the last one short: no byte is asked for twice.
  U64 asked = 0;
  // Requests may reach past the end, so only the part that exists is counted. The comparison comes
  // before the subtraction because the values are unsigned.
  for (auto [off, len] : f.in.requests) asked += std::min<U64>(len, 25000 > off ? 25000 - off : 0);
  EXPECT_EQ(25000u, asked);
  // One call more than the three blocks is allowed.
  EXPECT_LE(f.in.calls, 4);
}

TEST(Jp2Cache, ForgedOffsetsGrowNoTables) {
  CacheFixture f(counting_bytes(100));
  U8 b[8];
  U32 got = 1;
  // A table of blocks sized by the offset would be huge here. The unchanged allocation count shows
  // that the read gave up before growing anything for an input of 100 bytes.
  long before = f.alloc.made;
  ASSERT_EQ(0, JP2_Cache_Read(f.cache, 0xF0000000u, 8, &got, b));
  EXPECT_EQ(0u, got);
  EXPECT_EQ(before, f.alloc.made);
}

TEST(Jp2Cache, DirectStyleAsksTheCallbackEveryTime) {
  CacheFixture f(counting_bytes(100), 0);
  U16 s;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(0, JP2_Cache_Read_UShort(f.cache, 10, &s));
  // With blocks kept, the repeated reads of one field would need no further calls.
  EXPECT_EQ(5, f.in.calls);
}

TEST(Jp2Cache, MemoryFailureWhileGrowing) {
  CacheFixture f(counting_bytes(100));
  // Makes the very next allocation fail. The same read must then work once memory is back, so the
  // failure may not leave a half-made block or table behind.
  f.alloc.fail_at = f.alloc.made;
  U8 b;
  EXPECT_EQ(JP2_ERR_MEMORY, JP2_Cache_Read_UChar(f.cache, 0, &b));
  f.alloc.fail_at = -1;
  EXPECT_EQ(0, JP2_Cache_Read_UChar(f.cache, 0, &b));
}

TEST(Jp2Bits, StuffingAndMarkers) {
  struct Row {
    Bytes data;
    int bits;
    std::vector<U8> expected;
  };
  // After an 0xFF byte the next one carries only seven bits, hence 8 + 7 = 15 in the first row.
  // The value 255 reports failure. It takes the place of the eighth bit, not the ninth: the last
  // bit of a byte already fails when a marker (0xFF 0x90) or the end of the input follows.
  const Row rows[] = {
      {{0xFF, 0x7F, 0x00}, 15, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {{0xFF, 0x90}, 8, {1, 1, 1, 1, 1, 1, 1, 255}},
      {{0xA5}, 8, {1, 0, 1, 0, 0, 1, 0, 255}},
  };
  for (const Row &r : rows) {
    CacheFixture f(r.data);
    JP2_Read_Bits *rb = nullptr;
    ASSERT_EQ(0, JP2_Read_Bits_New(&rb, f.mem, f.cache));
    ASSERT_EQ(0, JP2_Read_Bits_Set_Position(rb, 0));
    std::vector<U8> got;
    for (int i = 0; i < r.bits; ++i) got.push_back(JP2_Read_Bits_Get_Next_Bit(rb));
    EXPECT_EQ(r.expected, got);
    EXPECT_EQ(0, JP2_Read_Bits_Delete(&rb, f.mem));
  }
}

TEST(Jp2Bits, SkipsSopAndEphAndAligns) {
  // The SOP segment fills bytes 0 to 5, one byte of packet header is at 6, the EPH marker at 7 and
  // 8, and two more bytes end the input at 11.
  CacheFixture f({0xFF, 0x91, 0x00, 0x04, 0x00, 0x00, 0xC0, 0xFF, 0x92, 0x80, 0x00});
  JP2_Read_Bits *rb = nullptr;
  ASSERT_EQ(0, JP2_Read_Bits_New(&rb, f.mem, f.cache));
  ASSERT_EQ(0, JP2_Read_Bits_Set_Position(rb, 0));
  ASSERT_EQ(0, JP2_Read_Bits_Skip_Optional_SOP_Marker(rb));
  EXPECT_EQ(6u, JP2_Read_Bits_Get_Position(rb));
  EXPECT_EQ(1, JP2_Read_Bits_Get_Next_Bit(rb));
  // One bit of the byte at 6 has been used; aligning drops the other seven.
  ASSERT_EQ(0, JP2_Read_Bits_Byte_Align(rb));
  EXPECT_EQ(7u, JP2_Read_Bits_Get_Position(rb));
  ASSERT_EQ(0, JP2_Read_Bits_Byte_Align(rb));  // already at a byte start
  EXPECT_EQ(7u, JP2_Read_Bits_Get_Position(rb));
  ASSERT_EQ(0, JP2_Read_Bits_Skip_EPH_Marker(rb));
  EXPECT_EQ(9u, JP2_Read_Bits_Get_Position(rb));
  ASSERT_EQ(0, JP2_Read_Bits_Skip_Optional_SOP_Marker(rb));  // no SOP here
  EXPECT_EQ(9u, JP2_Read_Bits_Get_Position(rb));
  // Position 11 equals the length of the input, so there is no byte to start from.
  EXPECT_EQ(JP2_ERR_HEADER_DATA, JP2_Read_Bits_Set_Position(rb, 11));
  EXPECT_EQ(0, JP2_Read_Bits_Delete(&rb, f.mem));
}

TEST(Jp2Memory, ReallocRefusesToShrinkAndZeroFills) {
  CountingAlloc a;
  JP2_Memory *mem = nullptr;
  ASSERT_EQ(0, JP2_Memory_New(&mem, count_malloc, &a, count_free, &a));
  auto *p = static_cast<U8 *>(JP2_Memory_Alloc(mem, 4));
  ASSERT_NE(nullptr, p);
  std::memset(p, 7, 4);
  // Equal sizes are refused as well, and the old block stays valid: it is grown in the next step.
  EXPECT_EQ(nullptr, JP2_Memory_Realloc(mem, p, 4, 4));
  auto *q = static_cast<U8 *>(JP2_Memory_Realloc(mem, p, 4, 8));
  ASSERT_NE(nullptr, q);
  EXPECT_EQ((Bytes{7, 7, 7, 7, 0, 0, 0, 0}), Bytes(q, q + 8));
  EXPECT_EQ(nullptr, JP2_Memory_Alloc(mem, 0));
  EXPECT_EQ(nullptr, JP2_Memory_Alloc(mem, -5));
  // Takes the address of the pointer so that it can be set to null along with the release.
  EXPECT_EQ(0, JP2_Memory_Free(mem, &q));
  EXPECT_EQ(nullptr, q);
  EXPECT_EQ(12u, JP2_Memory_Align(9));
  EXPECT_EQ(0, JP2_Memory_Delete(&mem));
  EXPECT_EQ(0, a.live);
}

// Bytes written into the blocks overlay the input and raise the known size;
// Resize cuts the input and releases the blocks beyond, Empty starts again
// from the callback. Memory blocks and external blocks behave alike.
TEST(Jp2Cache, WriteResizeEmpty) {
  const Bytes input = counting_bytes(1000);
  const Bytes mark(10, 0xEE);
  for (S32 style : {1, 2}) {
    SCOPED_TRACE(style);
    CacheFixture f(input, style, 256);
    U32 written = 0;
    ASSERT_EQ(0, JP2_Cache_Write(f.cache, 300, 10, &written, mark.data()));
    EXPECT_EQ(10u, written);
    // The write covers only part of the 256-byte block from 256 to 511, so the bytes around the
    // mark must still come from the input.
    EXPECT_EQ(Bytes(input.begin() + 295, input.begin() + 300) + mark + Bytes(input.begin() + 310, input.begin() + 315),
              f.read(295, 20));
    // Past the end of the input: the gap reads as zeros.
    ASSERT_EQ(0, JP2_Cache_Write(f.cache, 1500, 10, &written, mark.data()));
    EXPECT_EQ(1510u, JP2_Cache_Get_Size(f.cache));
    // Of 600 bytes asked for, 512 exist: the last 2 of the input, 500 zeros from 1000 to 1499, and
    // the 10 written.
    EXPECT_EQ(Bytes(input.end() - 2, input.end()) + Bytes(500, 0) + mark, f.read(998, 600));
    ASSERT_EQ(0, JP2_Cache_Resize(f.cache, 305));
    EXPECT_EQ(305u, JP2_Cache_Get_Size(f.cache));
    // The cut at 305 goes through the middle of the mark at 300 to 309, leaving five of its bytes.
    EXPECT_EQ(Bytes(input.begin() + 295, input.begin() + 300) + Bytes(5, 0xEE), f.read(295, 100));
    EXPECT_TRUE(f.read(600, 10).empty());
    EXPECT_EQ(0, JP2_Cache_Resize(f.cache, 900));  // never raises the size
    EXPECT_EQ(305u, JP2_Cache_Get_Size(f.cache));
    ASSERT_EQ(0, JP2_Cache_Empty(f.cache));
    EXPECT_EQ(0u, JP2_Cache_Get_Size(f.cache));
    // The written bytes are gone and the cut no longer applies.
    EXPECT_EQ(Bytes(input.begin() + 295, input.begin() + 315), f.read(295, 20));
    if (style == 2) {
      // Only the blocks read since Empty are held: the first free external block is the second.
      EXPECT_EQ(1u, f.ext->free_index);
      EXPECT_EQ(1, f.ext->in_use[0]);
    }
  }
  CacheFixture direct(input, 0);
  U32 written = 7;
  // Direct style has no blocks to hold written bytes. The count is preset to 7 to show that a
  // refused write sets it to 0.
  EXPECT_EQ(JP2_ERR_INTERNAL, JP2_Cache_Write(direct.cache, 0, 10, &written, mark.data()));
  EXPECT_EQ(0u, written);
}

// External blocks: the lowest free index is handed out, the in-use table
// grows 32 at a time, requests stay inside their block, and a sink that
// refuses bytes fails the read that needed them.
TEST(Jp2Cache, ExternalBlocks) {
  CacheFixture f(counting_bytes(100), 2, 16);
  JP2_External_Cache *e = f.ext;
  EXPECT_EQ(16u, JP2_External_Cache_Get_Block_Size(e));
  std::vector<U32> got;
  // Indices 0 to 31 fill the first 32 entries, so the 33rd request gets 32 and makes the table
  // grow to 64.
  for (int i = 0; i < 33; ++i) {
    U32 index = 99;
    ASSERT_EQ(0, JP2_External_Cache_Alloc_Block(e, &index));
    got.push_back(index);
  }
  EXPECT_EQ(32u, got.back());
  EXPECT_EQ(64u, e->flags);
  // Released as 5 then 3 but handed out as 3 then 5: the lowest index counts, not the order of
  // release.
  ASSERT_EQ(0, JP2_External_Cache_Free_Block(e, 5));
  ASSERT_EQ(0, JP2_External_Cache_Free_Block(e, 3));
  U32 index;
  ASSERT_EQ(0, JP2_External_Cache_Alloc_Block(e, &index));
  EXPECT_EQ(3u, index);
  ASSERT_EQ(0, JP2_External_Cache_Alloc_Block(e, &index));
  EXPECT_EQ(5u, index);
  // The table has 64 entries, so 64 is the first index outside it.
  EXPECT_EQ(JP2_ERR_VALUE, JP2_External_Cache_Free_Block(e, 64));
  U8 *a = nullptr, *b = nullptr;
  ASSERT_EQ(0, JP2_External_Cache_Get_Memory_Block(e, &a));
  ASSERT_EQ(0, JP2_External_Cache_Get_Memory_Block(e, &b));
  // There is one shared buffer, so a caller cannot use two such blocks side by side.
  EXPECT_EQ(a, b);
  U8 buf[32];
  // Offset 10 plus 7 bytes ends at 17, one past the 16-byte block, where it would touch the next
  // one.
  EXPECT_EQ(JP2_ERR_VALUE, JP2_External_Cache_Write_To_Block(e, 0, 10, 7, buf));
  EXPECT_EQ(JP2_ERR_VALUE, JP2_External_Cache_Read_From_Block(e, 0, 0, 17, buf));
  ASSERT_EQ(0, JP2_External_Cache_Write_To_Block(e, 2, 4, 3, buf));
  // Block 2 starts at 32 and the write ends 7 bytes into it, at 39. Block 9 would start at 144,
  // beyond everything stored, so reading it comes up short.
  EXPECT_EQ(2u * 16 + 7, e->wd->high);
  EXPECT_EQ(JP2_ERR_SHORT_READ, JP2_External_Cache_Read_From_Block(e, 9, 0, 4, buf));
  f.store.refuse = true;
  U32 n = 0;
  EXPECT_EQ(JP2_ERR_INTERNAL, JP2_Cache_Read(f.cache, 0, 4, &n, buf));
  EXPECT_EQ(0u, n);
}

TEST(Jp2Cache, StyleTwoNeedsAnExternalCache) {
  CountingAlloc alloc;
  JP2_Memory *mem = nullptr;
  ASSERT_EQ(0, JP2_Memory_New(&mem, count_malloc, &alloc, count_free, &alloc));
  // A pointer that is not null to begin with, so the check below proves that a failed creation
  // clears it.
  JP2_Cache *cache = reinterpret_cast<JP2_Cache *>(1);
  EXPECT_EQ(JP2_ERR_INTERNAL, JP2_Cache_New(&cache, mem, nullptr, 2, 0, nullptr));
  EXPECT_EQ(nullptr, cache);
  EXPECT_EQ(JP2_ERR_VALUE, JP2_Cache_New(&cache, mem, nullptr, 3, 0, nullptr));
  ASSERT_EQ(0, JP2_Memory_Delete(&mem));
  EXPECT_EQ(0, alloc.live);
}
