// Nibble and byte run-length codings: the worked examples, seeded round trips,
// and decoders that stay inside their buffers on broken streams.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "util/u_rle.h"
#include "util/u_rle_nibble.h"

namespace {

// Packs nibbles into bytes, high nibble first (a last odd nibble padded with 0).
std::vector<U8> Pack(const std::vector<U8> &nibbles) {
  std::vector<U8> bytes((nibbles.size() + 1) / 2, 0);
  for (size_t k = 0; k < nibbles.size(); k++) {
    bytes[k / 2] |= static_cast<U8>((k % 2 == 0) ? nibbles[k] << 4 : nibbles[k]);
  }
  return bytes;
}

std::vector<U8> Stream(const std::vector<U8> &nibbles, size_t count) {
  const std::vector<U8> bytes = Pack(nibbles);
  NIBBLE_RLE_STATE state;
  U_RLE_NIBBLE_vInitBounded(&state, bytes.data(), bytes.size());
  std::vector<U8> out;
  for (size_t i = 0; i < count; i++) {
    out.push_back(U_RLE_NIBBLE_u8GetNext(&state));
  }
  EXPECT_FALSE(state.bOverrun);
  return out;
}

TEST(RleNibble, StreamingDecoderFollowsTheRunCodes) {
  struct Case {
    std::vector<U8> stream;  // nibbles, the first being the marker F
    std::vector<U8> decoded;
  };
  const Case cases[] = {
      {{0xF, 2, 0xF, 4, 7}, {2, 7, 7, 7, 7, 7}},  // count 4: five copies
      {{0xF, 0xF, 0}, {0xF}},                     // count 0: the marker once
      {{0xF, 0xF, 2}, {0xF, 0xF, 0xF}},           // count 2: the marker thrice
      {{0xF, 0xF, 9, 4, 3, 1},
       [] {  // (9 - 8) * 16 + 4 = 20: 21 copies
         std::vector<U8> v(21, 3);
         v.push_back(1);
         return v;
       }()},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Stream(c.stream, c.decoded.size()), c.decoded);
  }

  // The unbounded start used for compiled-in icons reads the same way.
  const std::vector<U8> bytes = Pack({0xF, 2, 0xF, 4, 7});
  NIBBLE_RLE_STATE state;
  U_RLE_NIBBLE_vInit(&state, bytes.data());
  EXPECT_EQ(U_RLE_NIBBLE_u8GetNext(&state), 2);
  EXPECT_EQ(U_RLE_NIBBLE_u8GetNext(&state), 7);
}

TEST(RleNibble, CompressesARunOfFivesWithMarkerZero) {
  const std::vector<U8> in(16, 0x55);
  std::vector<U8> out(in.size(), 0xEE);
  ASSERT_EQ(U_RLE_NIBBLE_nCompress(in.data(), out.data(), 16), 3);
  EXPECT_EQ(out[0], 0x00);  // marker 0, run code 0 ...
  EXPECT_EQ(out[1], 0x9F);  // ... 9, 15 (count 31) ...
  EXPECT_EQ(out[2], 0x50);  // ... value 5; the last low nibble unused
  EXPECT_EQ(out[3], 0xEE);  // nothing written beyond

  U8 one = 0xEE;
  EXPECT_EQ(U_RLE_NIBBLE_nCompress(in.data(), &one, 0), 1);  // only the marker
}

TEST(RleNibble, IncompressibleDataGivesMinusOneWithinTheInputSize) {
  std::vector<U8> in;
  for (int i = 0; i < 32; i++) {
    in.push_back(static_cast<U8>(((i % 16) << 4) | ((i + 7) % 16)));
  }
  std::vector<U8> out(in.size() + 8, 0xEE);
  EXPECT_EQ(U_RLE_NIBBLE_nCompress(in.data(), out.data(), static_cast<int>(in.size())), -1);
  for (size_t i = in.size(); i < out.size(); i++) {
    EXPECT_EQ(out[i], 0xEE) << "wrote past the input size at " << i;
  }
}

TEST(RleNibble, SeededRandomDataRoundTrips) {
  std::mt19937 rng(12345);
  int nCompressed = 0;
  for (int trial = 0; trial < 300; trial++) {
    const int len = static_cast<int>(rng() % 600) + 1;
    std::vector<U8> in(static_cast<size_t>(len));
    // Runs of random length so that both short and long run codes occur.
    size_t k = 0;
    while (k < in.size() * 2) {
      const U8 v = static_cast<U8>(rng() % ((trial % 3 == 0) ? 16 : 4));
      const size_t run = (rng() % 4 == 0) ? rng() % 300 : rng() % 4 + 1;
      for (size_t r = 0; r < run && k < in.size() * 2; r++, k++) {
        in[k / 2] = static_cast<U8>((k % 2 == 0) ? (v << 4) | (in[k / 2] & 0x0F) : (in[k / 2] & 0xF0) | v);
      }
    }
    std::vector<U8> packed(in.size());
    const int n = U_RLE_NIBBLE_nCompress(in.data(), packed.data(), len);
    if (n < 0) {
      continue;
    }
    nCompressed++;
    packed.resize(static_cast<size_t>(n));
    EXPECT_TRUE(U_RLE_NIBBLE_bVerify(in.data(), packed.data(), len, packed.size())) << trial;
    std::vector<U8> back(in.size());
    EXPECT_EQ(U_RLE_NIBBLE_vDecompress(back.data(), packed.data(), len, packed.size()), len);
    EXPECT_EQ(back, in) << trial;
  }
  EXPECT_GT(nCompressed, 150);  // the round trip was really exercised
}

TEST(RleNibble, BrokenStreamsAreRefusedWithoutOverrun) {
  // A run code cut off by the end of the stream, and a stream shorter than the
  // data it claims; each sits in an exactly sized vector.
  const std::vector<std::vector<U8>> streams = {{0xF2, 0xF9}, {0xF2}, {0x0F, 0x09}};
  for (const auto &s : streams) {
    std::vector<U8> out(8, 0);
    EXPECT_EQ(U_RLE_NIBBLE_vDecompress(out.data(), s.data(), 8, s.size()), -1);
    EXPECT_FALSE(U_RLE_NIBBLE_bVerify(out.data(), s.data(), 8, s.size()));
  }
  U8 out[4];
  EXPECT_EQ(U_RLE_NIBBLE_vDecompress(out, nullptr, 4, 0), -1);
  EXPECT_EQ(U_RLE_NIBBLE_vDecompress(out, nullptr, 0, 0), 0);
  EXPECT_TRUE(U_RLE_NIBBLE_bVerify(out, nullptr, 0, 0));

  // A long run delivers no more than the bytes asked for.
  const std::vector<U8> longRun = Pack({0, 0, 0xF, 0xF, 5});  // 128 copies of 5
  U8 two[2] = {0, 0};
  EXPECT_EQ(U_RLE_NIBBLE_vDecompress(two, longRun.data(), 2, longRun.size()), 2);
  EXPECT_EQ(two[0], 0x55);
  EXPECT_EQ(two[1], 0x55);
}

std::vector<U8> ByteCompress(const std::vector<U8> &in) {
  std::vector<U8> out(in.size() + in.size() / 256 + 1);
  const int n = U_RLE_Compress(in.data(), out.data(), static_cast<unsigned>(in.size()));
  EXPECT_GE(n, 0);
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(RleByte, RunsAndMarkerBytesGetTheirCodes) {
  // Marker is the least frequent byte value, the lowest on a tie: 0 here.
  std::vector<U8> in = {7, 7, 7, 7, 7, 1, 2, 2};
  EXPECT_EQ(ByteCompress(in), (std::vector<U8>{0, 0, 4, 7, 1, 2, 2}));

  // Every byte value but 3 occurs twice, 3 once: 3 is the marker and its own
  // occurrence is written as marker, 0.
  in.clear();
  for (int v = 0; v < 256; v++) {
    in.push_back(static_cast<U8>(v));
    if (v != 3) {
      in.push_back(static_cast<U8>(v));
    }
  }
  std::vector<U8> out = ByteCompress(in);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[7], 3);
  EXPECT_EQ(out[8], 0);

  // A run of 1000 needs the two-byte count: 999 = 0x3E7.
  in.assign(1000, 9);
  EXPECT_EQ(ByteCompress(in), (std::vector<U8>{0, 0, 0x83, 0xE7, 9}));
  EXPECT_EQ(U_RLE_Compress(nullptr, nullptr, 0), 0);
}

TEST(RleByte, SeededRandomDataRoundTrips) {
  std::mt19937 rng(777);
  for (int trial = 0; trial < 200; trial++) {
    std::vector<U8> in;
    const size_t len = rng() % 5000;
    while (in.size() < len) {
      const U8 v = static_cast<U8>(rng() % ((trial % 2) ? 256 : 3));
      const size_t run = (rng() % 5 == 0) ? rng() % 40000 : rng() % 4 + 1;
      in.insert(in.end(), std::min(run, len - in.size()), v);
    }
    const std::vector<U8> packed = ByteCompress(in);
    std::vector<U8> back(in.size());
    EXPECT_EQ(U_RLE_Uncompress(packed.data(), back.data(), static_cast<unsigned>(packed.size()),
                               static_cast<unsigned>(back.size())),
              static_cast<int>(in.size()));
    EXPECT_EQ(back, in) << trial;
  }
}

TEST(RleByte, DecoderRefusesCutCodesAndOverlongRuns) {
  const std::vector<std::vector<U8>> cut = {{0, 0}, {0, 0, 0x85}, {0, 0, 5}};
  for (const auto &s : cut) {
    std::vector<U8> out(64);
    EXPECT_EQ(U_RLE_Uncompress(s.data(), out.data(), static_cast<unsigned>(s.size()), 64), -1);
  }
  // 32,768 copies into a buffer of 100.
  const std::vector<U8> big = {0, 0, 0xFF, 0xFF, 1};
  std::vector<U8> out(100);
  EXPECT_EQ(U_RLE_Uncompress(big.data(), out.data(), static_cast<unsigned>(big.size()), 100), -1);
  // Plain bytes beyond the output.
  const std::vector<U8> plain = {0, 1, 2, 3};
  EXPECT_EQ(U_RLE_Uncompress(plain.data(), out.data(), 4, 2), -1);
  EXPECT_EQ(U_RLE_Uncompress(plain.data(), out.data(), 4, 3), 3);
}

}  // namespace
