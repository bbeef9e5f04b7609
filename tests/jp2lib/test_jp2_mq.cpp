// The MQ decoder: the standard's test sequence, segment starts over
// markers, terminators and empty segments, and the segments of the bypass.
#include <gtest/gtest.h>

#include "jp2_adt_mq_decoder.h"
#include "jp2_streams.h"

namespace {
struct Mq {
  CountingAlloc alloc;
  JP2_Memory *mem = nullptr;
  JP2_MQ_State table[47][2];
  Bytes buffer;
  JP2_MQ_Decoder *dec = nullptr;
  std::vector<S32> lengths;
  const S32 *cursor = nullptr;
  S32 left = 0;
  // The code buffer: a zero byte, the segments' bytes, two 0xFF.
  Mq(const Bytes &bytes, std::vector<S32> segs) : lengths(std::move(segs)) {
    JP2_MQ_Build_States_Look_Up_Table(table);
    JP2_Memory_New(&mem, count_malloc, &alloc, count_free, &alloc);
    buffer.push_back(0);
    append(buffer, bytes);
    buffer.push_back(0xFF);
    buffer.push_back(0xFF);
    EXPECT_EQ(0, JP2_MQ_Decoder_New(&dec, mem, table, buffer.data()));
    cursor = lengths.data();
    left = static_cast<S32>(bytes.size());
  }
  ~Mq() {
    JP2_MQ_Decoder_Delete(&dec, mem);
    EXPECT_EQ(0, alloc.live - 1);  // the memory manager's own block
    JP2_Memory_Delete(&mem);
  }
  size_t at() const { return static_cast<size_t>(dec->bp - buffer.data()); }
};

TEST(Jp2Mq, StandardTestSequenceDecodesInOneContext) {
  const Bytes coded = {0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20, 0x00, 0x00, 0x41, 0x0D, 0xBB,
                       0x86, 0xF4, 0x31, 0x7F, 0xFF, 0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC};
  const Bytes expected = {0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x52, 0x87,
                          0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7,
                          0x9E, 0xF6, 0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46, 0xA3, 0xBF};
  Mq mq(coded, {30});
  JP2_MQ_Decoder_Init_J(mq.dec, &mq.cursor, &mq.left);
  mq.dec->contexts[2] = &mq.table[0][0];
  Bytes out;
  for (U8 want : expected) {
    U8 byte = 0;
    for (int i = 0; i < 8; ++i) byte = static_cast<U8>(byte << 1 | JP2_MQ_Decode(mq.dec, 2));
    out.push_back(byte);
    (void)want;
  }
  EXPECT_EQ(expected, out);
  EXPECT_EQ(0, mq.left);
  EXPECT_EQ(mq.lengths.data() + 1, mq.cursor);
}

TEST(Jp2Mq, SegmentStartsOverMarkersAndEmptySegments) {
  struct Case {
    const char *name;
    Bytes bytes;
    std::vector<S32> segs;
    U32 c;
    S32 ct;
    size_t bp;
  } cases[] = {
      // 0xFF 0x90 is a marker: nothing of it enters C, BP stays on its second byte.
      {"marker", {0xFF, 0x90, 0x12}, {3}, 0, 1, 2},
      // An empty segment reads its terminator: the same one-bits.
      {"empty", {0x55, 0x66}, {0, 2}, 0, 1, 2},
      // A plain start: both bytes complemented into C.
      {"plain", {0x12, 0x34, 0x56}, {3}, ((0xEDu << 16) + (0xCBu << 8)) << 7, 1, 3},
      // 0xFF then a byte below 0x90 brings in 7 bits.
      {"stuffed", {0xFF, 0x7F, 0x56}, {3}, ((0x00u << 16) + 0xFE00u - (0x7Fu << 9)) << 7, 0, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Mq mq(c.bytes, c.segs);
    JP2_MQ_Decoder_Init_J(mq.dec, &mq.cursor, &mq.left);
    EXPECT_EQ(c.c, mq.dec->c);
    EXPECT_EQ(c.ct, mq.dec->ct);
    EXPECT_EQ(c.bp, mq.at());
    EXPECT_EQ(0x80000000u, mq.dec->a);
  }
}

TEST(Jp2Mq, ReadingPastASegmentStaysInsideIt) {
  // A short first segment: its decisions never pass its terminator, and the
  // next segment gets its bytes back.
  Mq mq({0x12, 0x34, 0xAB, 0xCD}, {2, 2});
  JP2_MQ_Decoder_Init_J(mq.dec, &mq.cursor, &mq.left);
  EXPECT_EQ(0xFF, mq.buffer[3]);
  for (int i = 0; i < 200; ++i) JP2_MQ_Decode(mq.dec, 5);
  EXPECT_LE(mq.at(), 4u);
  JP2_MQ_Decoder_Init_J(mq.dec, &mq.cursor, &mq.left);
  EXPECT_EQ(0xAB, mq.buffer[3]);
  EXPECT_EQ(0, mq.buffer[2]);  // the byte before a segment reads as 0
  EXPECT_EQ(0, mq.left);
}

TEST(Jp2Mq, BypassSegmentsByPassIndex) {
  // Per pass index from 0 to 14: whether it reads raw and how many segments
  // have been started after it.
  struct Mode {
    const char *name;
    bool term;
    std::vector<std::pair<S32, long>> passes;  // raw, segments used
  } modes[] = {
      {"bypass", false, {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
                         {1, 2}, {1, 2}, {0, 3}, {1, 4}, {1, 4}}},
      {"bypass with termination", true, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9},
                                         {0, 10}, {1, 11}, {1, 12}, {0, 13}, {1, 14}, {1, 15}}},
  };
  for (const Mode &m : modes) {
    SCOPED_TRACE(m.name);
    Mq mq(Bytes(30, 0x11), std::vector<S32>(15, 2));
    for (S32 k = 0; k < 15; ++k) {
      S32 raw = m.term ? JP2_MQ_Decoder_Prepare_All_Term_Bypass(mq.dec, &mq.cursor, k, &mq.left)
                       : JP2_MQ_Decoder_Prepare_Bypass(mq.dec, &mq.cursor, k, &mq.left);
      EXPECT_EQ(m.passes[k].first, raw) << k;
      EXPECT_EQ(m.passes[k].second, mq.cursor - mq.lengths.data()) << k;
    }
  }
}

TEST(Jp2Mq, RawBitsSkipTheStuffedBit) {
  Mq mq({0xFF, 0x7F, 0x80}, {3});
  JP2_MQ_Decoder_Prepare_All_Term_Bypass(mq.dec, &mq.cursor, 10, &mq.left);
  std::string bits;
  for (int i = 0; i < 8 + 7 + 8 + 8; ++i) bits += static_cast<char>('0' + JP2_MQ_Raw_Bit(mq.dec));
  // 0xFF, then bits 6 to 0 of 0x7F, then 0x80, then the terminator's 0xFF over and over.
  EXPECT_EQ("11111111" "1111111" "10000000" "11111111", bits);
  EXPECT_LE(mq.at(), 4u);
}

TEST(Jp2Mq, NewFailsCleanly) {
  for (long fail = 0; fail < 2; ++fail) {
    CountingAlloc alloc;
    JP2_Memory *mem = nullptr;
    JP2_Memory_New(&mem, count_malloc, &alloc, count_free, &alloc);
    alloc.fail_at = alloc.made + fail;
    JP2_MQ_State table[47][2];
    JP2_MQ_Build_States_Look_Up_Table(table);
    U8 buffer[3] = {0, 0xFF, 0xFF};
    JP2_MQ_Decoder *dec = reinterpret_cast<JP2_MQ_Decoder *>(1);
    EXPECT_EQ(JP2_ERR_MEMORY, JP2_MQ_Decoder_New(&dec, mem, table, buffer));
    EXPECT_EQ(nullptr, dec);
    EXPECT_EQ(1, alloc.live);
    JP2_Memory_Delete(&mem);
  }
}
}  // namespace
