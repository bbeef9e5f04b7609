// Records cut into PC-link blocks and put together again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nav/t_nav_data_link.h"

namespace {

using Bytes = std::vector<U8>;

// The header goes in byte by byte, high byte first, so size 36 becomes 00 24. Size and length are
// separate because a track states size 0 yet is 131,080 bytes long. A length below 8 cuts the
// header short.
Bytes Rec(U8 type, U8 version, U16 size, U16 index, U32 length, U8 fill) {
  Bytes v(length, fill);
  const U8 head[8] = {type, version, U8(size >> 8), U8(size), U8(index >> 8), U8(index), 0, 0};
  std::memcpy(v.data(), head, std::min<size_t>(8, length));
  return v;
}
Bytes Waypoint(U16 index) { return Rec(2, 3, 36, index, 36, U8(index)); }

// The state points into this object's own buffer, so buffer must stay declared before it and a
// Receiver must not be copied.
struct Receiver {
  std::vector<U8> buffer = std::vector<U8>(NAV_DATA_TRACK_RECORD_SIZE);
  NAV_DATA_REASSEMBLY state{buffer.data(), 0, 0};
  std::vector<Bytes> records;
  static void Sink(U8 *p, U32 n, void *param) { static_cast<Receiver *>(param)->records.emplace_back(p, p + n); }
  void Block(const Bytes &block) { T_NAV_DATA_vReassembleBlock(&state, block.data(), U32(block.size()), Sink, this); }
  // A stream cut into 1,024-byte blocks, the last padded with zeros.
  void Stream(const Bytes &stream) {
    for (size_t at = 0; at < stream.size(); at += NAV_DATA_LINK_BLOCK) {
      Bytes block(NAV_DATA_LINK_BLOCK, 0);
      std::memcpy(block.data(), stream.data() + at, std::min<size_t>(NAV_DATA_LINK_BLOCK, stream.size() - at));
      Block(block);
    }
  }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes v;
  for (const Bytes &p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST(NavDataLink, RecordsComeBackWholeAcrossBlocks) {
  Bytes track = Rec(1, 3, 0, 7, NAV_DATA_TRACK_RECORD_SIZE, 0x5A);
  // Marks the last byte of the track. 128 blocks hold 131,072 bytes, so this byte is at offset 7
  // of block 129, just before the first waypoint.
  track[131079] = 0x77;
  const Bytes route = Rec(3, 3, 136, 2, 136, 0x33);
  const Bytes stream = Cat({track, Waypoint(4), Waypoint(5), route});
  Receiver r;
  r.Stream(stream);
  ASSERT_EQ(r.records.size(), 4u);
  EXPECT_EQ(r.records[0], track);  // a track of size 0 is 131,080 bytes
  EXPECT_EQ(r.records[1], Waypoint(4));
  EXPECT_EQ(r.records[2], Waypoint(5));
  EXPECT_EQ(r.records[3], route);
  EXPECT_EQ(r.state.nExpecting, 0);
}

TEST(NavDataLink, AHeaderSplitAtAnyPointBeforeABlockEndCompletesFromTheNext) {
  // With left = 3 the filler takes 1,021 bytes, three header bytes end the first block and the
  // other five open the next. At 8 the header is whole and only the body is still to come.
  for (U32 left = 1; left <= 8; ++left) {
    // A filler record ends where the waypoint's header leaves `left` bytes in the block.
    const U16 filler = U16(NAV_DATA_LINK_BLOCK - left);
    Receiver r;
    r.Stream(Cat({Rec(9, 3, filler, 0, filler, 0xEE), Waypoint(6), Waypoint(7)}));
    ASSERT_EQ(r.records.size(), 3u) << left;
    EXPECT_EQ(r.records[1], Waypoint(6)) << left;
    EXPECT_EQ(r.records[2], Waypoint(7)) << left;
  }
}

TEST(NavDataLink, PaddingWhereARecordWouldStartEndsTheBlock) {
  struct Case {
    const char *what;
    Bytes padding;
  } cases[] = {
      {"zero header", Bytes(16, 0)},
      {"size 0 of another record than a track", Rec(2, 3, 0, 1, 64, 0x11)},
      {"size 0 of an older track", Rec(1, 2, 0, 1, 64, 0x11)},
      {"size shorter than the header", Rec(2, 3, 7, 1, 64, 0x11)},
  };
  for (const Case &c : cases) {
    Receiver r;
    // Waypoint 2 is well formed but comes after the padding, so it must be skipped. Reading starts
    // afresh with the next block, where waypoint 3 is found.
    Bytes block1 = Cat({Waypoint(1), c.padding, Waypoint(2)});
    block1.resize(NAV_DATA_LINK_BLOCK, 0);
    r.Block(block1);
    Bytes block2 = Waypoint(3);
    block2.resize(NAV_DATA_LINK_BLOCK, 0);
    r.Block(block2);
    ASSERT_EQ(r.records.size(), 2u) << c.what;
    EXPECT_EQ(r.records[0], Waypoint(1)) << c.what;
    EXPECT_EQ(r.records[1], Waypoint(3)) << c.what;
  }
}

TEST(NavDataLink, AnOpenRecordWaitsForItsBytes) {
  Receiver r;
  Bytes block(NAV_DATA_LINK_BLOCK, 0);
  const Bytes track = Rec(1, 3, 0, 0, NAV_DATA_TRACK_RECORD_SIZE, 0x42);
  // 128 blocks bring 131,072 of the 131,080 bytes, which leaves the 8 checked below.
  for (int i = 0; i < 128; ++i) {
    std::memcpy(block.data(), track.data() + i * NAV_DATA_LINK_BLOCK, NAV_DATA_LINK_BLOCK);
    r.Block(block);
  }
  EXPECT_TRUE(r.records.empty());
  EXPECT_EQ(r.state.nExpecting, 8);
  // Only the first 8 bytes belong to the track. Read as a header, the rest would claim size
  // 0x4242, far more than the block holds, so no second record can complete.
  std::fill(block.begin(), block.end(), 0x42);
  r.Block(block);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0], track);
}

}  // namespace
