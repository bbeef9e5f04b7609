// Packet reading: tag trees, the header bit writer, band and code-block
// arrays, packet headers and dequantisation, each against tables of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jp2_bits.h"
#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
// Bits written by the header writer (so with its stuffing), then zero bytes
// so that the reader never runs off the end inside the bits under test.
Bytes bits(const std::string &text, size_t tail = 4) {
  U8 area[256] = {};
  JP2_Buffer buf;
  JP2_Buffer_Init(&buf, area, sizeof area, 0);
  // '/' ends a header: the next one starts on a byte boundary.
  for (char ch : text) {
    if (ch == '0' || ch == '1') JP2_Buffer_Put_Bit(&buf, ch == '1');
    if (ch == '/') JP2_Buffer_Next_Byte(&buf);
  }
  JP2_Buffer_Next_Byte(&buf);
  Bytes b(area, area + buf.done);
  b.insert(b.end(), tail, 0);
  return b;
}

}  // namespace

TEST(Jp2TagTree, LevelsAndValues) {
  EXPECT_EQ(1, JP2_Tag_Num_Levels(1, 1));
  EXPECT_EQ(3, JP2_Tag_Num_Levels(3, 2));
  EXPECT_EQ(9, JP2_Tag_Calc_Sum_Elements(3, 2, 3));
  EXPECT_EQ(5, JP2_Tag_Num_Levels(9, 1));

  struct Row {
    const char *what;
    std::string in;
    S32 w, h;
    S32 expected;
    U8 failed;
  };
  const Row rows[] = {
      {"1 x 1, bits 001", "001", 1, 1, 2, 0},
      {"3 x 2: top 01, middle 1, leaf 01", "01 1 01", 3, 2, 2, 0},
      // Seven zeros, then no byte to take the eighth bit from: ends as a 1 would.
      {"cut after seven zeros", "", 1, 1, 7, 1},
  };
  for (const Row &r : rows) {
    Reader rd(r.in.empty() ? Bytes{0x00} : bits(r.in));
    long before = rd.alloc.live;
    JP2_Tag_Tree tree{};
    S32 leaves[6] = {};
    ASSERT_EQ(0, JP2_Tag_Init_Tree(&tree, rd.mem, leaves, r.w, r.h, nullptr, 1)) << r.what;
    EXPECT_EQ(0, JP2_Tag_Rec_Read_Tree(&tree, 0, 0, 0, 0, rd.rb)) << r.what;
    EXPECT_EQ(r.expected, leaves[0]) << r.what;
    EXPECT_EQ(r.failed, rd.rb->failed) << r.what;
    JP2_Tag_Free_Tree(&tree, rd.mem);
    EXPECT_EQ(before, rd.alloc.live) << r.what;
  }
}

TEST(Jp2TagTree, InclusionByThreshold) {
  // Three levels over 3 x 2 leaves: top, middle, leaf all answer 1 at threshold 0.
  {
    Reader rd(bits("111"));
    JP2_Tag_Tree tree{};
    S32 leaves[6] = {};
    ASSERT_EQ(0, JP2_Tag_Init_Tree(&tree, rd.mem, leaves, 3, 2, nullptr, 3));
    JP2_Tag_Rec_Read_Part_Tree(&tree, 0, 0, 0, 0, 0, rd.rb);
    EXPECT_EQ(-1, leaves[0]);
    EXPECT_EQ(3u, JP2_Read_Bits_Get_Position(rd.rb) * 8 + 7 - rd.rb->bits_left);
    JP2_Tag_Free_Tree(&tree, rd.mem);
  }
  // A 0 at the top at threshold 0 reads nothing below; at threshold 1 the
  // top is decided again from 1, then middle and leaf.
  {
    Reader rd(bits("0 111"));
    JP2_Tag_Tree tree{};
    S32 leaves[6] = {};
    ASSERT_EQ(0, JP2_Tag_Init_Tree(&tree, rd.mem, leaves, 3, 2, nullptr, 3));
    JP2_Tag_Rec_Read_Part_Tree(&tree, 0, 0, 0, 0, 0, rd.rb);
    EXPECT_EQ(0, leaves[0]);
    EXPECT_EQ(1u, rd.rb->offset * 8 + 7 - rd.rb->bits_left);
    JP2_Tag_Rec_Read_Part_Tree(&tree, 0, 0, 0, 0, 1, rd.rb);
    EXPECT_EQ(-1, leaves[0]);
    // Its neighbours share the known parent: their lower bound is now 1.
    EXPECT_EQ(1, tree.nodes[1]);
    JP2_Tag_Free_Tree(&tree, rd.mem);
  }
}

TEST(Jp2TagTree, EncodedValuesReadBack) {
  const S32 values[6] = {3, 1, 4, 1, 5, 0};
  U8 area[64] = {};
  JP2_Buffer buf;
  JP2_Buffer_Init(&buf, area, sizeof area, 0);
  CountingAlloc a;
  JP2_Memory *mem = nullptr;
  JP2_Memory_New(&mem, count_malloc, &a, count_free, &a);
  JP2_Tag_Tree enc{};
  S32 leaves[6];
  std::memcpy(leaves, values, sizeof leaves);
  ASSERT_EQ(0, JP2_Tag_Init_Tree(&enc, mem, leaves, 3, 2, &buf, 0));
  _JP2_Tag_Create_Value_Levels_WRITE(&enc);
  for (S32 n = 0; n < 6; ++n) {
    // Each leaf's whole path is written; the reader sees parents as known.
    ASSERT_EQ(0, JP2_Tag_Rec_Build_Tree(&enc, 0, n % 3, n / 3, 0));
  }
  JP2_Buffer_Next_Byte(&buf);
  JP2_Tag_Free_Tree(&enc, mem);
  JP2_Memory_Delete(&mem);
  Bytes written(area, area + buf.done);
  written.insert(written.end(), 4, 0);
  Reader rd(written);
  JP2_Tag_Tree dec{};
  S32 out[6] = {};
  ASSERT_EQ(0, JP2_Tag_Init_Tree(&dec, rd.mem, out, 3, 2, nullptr, 1));
  // The reader reads a known parent once; reset it between leaves as the writer repeats it.
  for (S32 n = 0; n < 6; ++n) {
    std::fill(dec.nodes + 6, dec.nodes + 9, -1);
    JP2_Tag_Rec_Read_Tree(&dec, 0, n % 3, n / 3, 0, rd.rb);
    EXPECT_EQ(values[n], out[n]) << n;
  }
  JP2_Tag_Free_Tree(&dec, rd.mem);
}

TEST(Jp2Buffer, StuffingAndFullArea) {
  U8 area[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  JP2_Buffer buf;
  JP2_Buffer_Init(&buf, area, 4, 0);
  EXPECT_EQ(0, JP2_Buffer_Copy_Bits(&buf, 0x1FF, 9));
  EXPECT_EQ(0xFF, area[0]);
  EXPECT_EQ(0x40, area[1]);  // the stuffed 0, then the ninth 1 in bit 6
  EXPECT_EQ(0, JP2_Buffer_Next_Byte(&buf));
  EXPECT_EQ(2u, buf.done);
  EXPECT_EQ(0, JP2_Buffer_Next_Byte(&buf));  // on a boundary: nothing
  EXPECT_EQ(2u, buf.done);

  U8 one[1] = {};
  JP2_Buffer_Init(&buf, one, 1, 0);
  EXPECT_EQ(0, JP2_Buffer_Copy_Bits(&buf, 0xFE, 8));
  EXPECT_EQ(-3, JP2_Buffer_Put_Bit(&buf, 1));
  EXPECT_EQ(0xFE, one[0]);
  U8 two[1] = {};
  JP2_Buffer_Init(&buf, two, 1, 0);
  EXPECT_EQ(-3, JP2_Buffer_Copy_Bits(&buf, 0xFF, 8));  // the stuffed bit finds no room
  EXPECT_EQ(0xFF, two[0]);
}

namespace {
struct OneBand : PrecinctBands {
  OneBand(U32 w, U32 h, S32 mb, U8 bypass, U8 term_all, U8 layers = 1)
      : PrecinctBands(1, w, h, mb, bypass, term_all, layers) {}
  JP2_Block_Array *blocks() { return bands[0].blocks; }
};
}  // namespace

// Header of one code-block: present, included, no missing bit-plane, then the rest.
TEST(Jp2PacketHeader, PassCodewords) {
  struct Row {
    std::string codeword;
    U32 passes;
  };
  const Row rows[] = {{"0", 1},
                      {"10", 2},
                      {"1110", 5},
                      {"1111 00000", 6},
                      {"1111 11110", 36},
                      {"1111 11111 0000000", 37},
                      {"1111 11111 1111111", 164}};
  for (const Row &r : rows) {
    U32 width = 3;
    for (U32 p = r.passes; p > 1; p >>= 1) ++width;
    std::string len;
    for (U32 i = 0; i < width; ++i) len += (i + 1 == width) ? "1" : "0";  // 1 byte
    Reader rd(bits("1 1 1 " + r.codeword + " 0 " + len));
    OneBand ob(1, 1, 60, 0, 0);
    ASSERT_EQ(0, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 0, 0, 0, 0, 0, 1, rd.rb)) << r.codeword;
    EXPECT_EQ(r.passes, JP2_Block_Array_Get_Code_Passes(ob.blocks(), 0, 0)) << r.codeword;
    EXPECT_EQ(1, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 0)) << r.codeword;
    EXPECT_EQ(60, ob.bands[0].bitplanes[0]) << r.codeword;
    EXPECT_EQ(0, ob.bands[0].first_layer[0]) << r.codeword;
  }
}

TEST(Jp2PacketHeader, SegmentsOfBypassAndTermination) {
  // Bypass: layer 0 brings 6 passes (one chunk, 5 length bits); layer 1
  // brings 8 at J = 6: chunks 4 (segment 0), 2 (1), 1 (2), 1 (3).
  {
    Reader rd(bits("1 1 1 1111 00000 0 00010 / 1 1 1111 00010 0 00011 0100 101 110"));
    OneBand ob(1, 1, 10, 1, 0, 2);
    long made = ob.alloc.made;
    ASSERT_EQ(0, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 0, 0, 1, 0, 0, 2, rd.rb));
    ASSERT_EQ(0, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 1, 0, 1, 0, 0, 2, rd.rb));
    const S32 *seg = JP2_Block_Array_Get_Segment_Length_Array(ob.blocks(), 0);
    EXPECT_EQ(2 + 3, seg[0]);
    EXPECT_EQ(4, seg[1]);
    EXPECT_EQ(5, seg[2]);
    EXPECT_EQ(6, seg[3]);
    EXPECT_EQ(14, JP2_Block_Array_Get_Passes_Read(ob.blocks(), 0));
    EXPECT_EQ(18, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 1));
    // The trees live in the precinct's block: the headers allocate nothing.
    EXPECT_EQ(made, ob.alloc.made);
  }
  // Termination on each pass, P = 3 with LBlock 3: three 3-bit lengths in segments 0, 1, 2.
  {
    Reader rd(bits("1 1 1 1100 0 001 010 011"));
    OneBand ob(1, 1, 10, 0, 1);
    ASSERT_EQ(0, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 0, 1, 0, 0, 0, 1, rd.rb));
    const S32 *seg = JP2_Block_Array_Get_Segment_Length_Array(ob.blocks(), 0);
    EXPECT_EQ(1, seg[0]);
    EXPECT_EQ(2, seg[1]);
    EXPECT_EQ(3, seg[2]);
    EXPECT_EQ(6, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 0));
  }
}

// A code-block included in layer 0 reads one bit in the layers after; an
// empty packet reads one bit, and SOP and EPH around the header are skipped.
TEST(Jp2PacketHeader, LaterLayersAndMarkers) {
  Bytes b{0xFF, 0x91, 0x00, 0x04, 0x00, 0x00};
  // Block 0: included, no missing plane, 1 pass of 1 byte; block 1 not yet.
  append(b, bits("1 11 11 0 0 001 0", 0));
  b.insert(b.end(), {0xFF, 0x92});
  append(b, bits("0"));  // layer 1: empty packet
  Reader rd(b);
  OneBand ob(2, 1, 10, 0, 0, 3);
  ASSERT_EQ(0, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 0, 0, 0, 1, 1, 3, rd.rb));
  EXPECT_EQ(10u, JP2_Read_Bits_Get_Position(rd.rb));  // after the EPH
  EXPECT_EQ(-1, ob.bands[0].inclusion.nodes[0]);
  EXPECT_NE(-1, ob.bands[0].inclusion.nodes[1]);
  ASSERT_EQ(0, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 1, 0, 0, 1, 1, 3, rd.rb));
  EXPECT_EQ(11u, JP2_Read_Bits_Get_Position(rd.rb));
  EXPECT_EQ(0, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 1));
  EXPECT_EQ(1, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 0));
}

// Headers that cannot be real fail and leave nothing recorded.
TEST(Jp2PacketHeader, RefusedHeaders) {
  struct Row {
    const char *what;
    Bytes data;
    S32 mb;
    S32 expected;
  };
  std::string ones30(30, '1');
  const Row rows[] = {
      {"more passes than the band allows", bits("1 1 1 1110 0 00001"), 2, JP2_ERR_CODESTREAM},
      {"cut inside the header", Bytes{0xE0}, 10, JP2_ERR_HEADER_DATA},
      {"marker inside the header", Bytes{0xFF, 0x90, 0, 0}, 10, JP2_ERR_HEADER_DATA},
      {"length wider than 31 bits", bits("1 1 1 0 " + ones30 + "0 " + std::string(33, '1')), 10, JP2_ERR_HEADER_DATA},
  };
  for (const Row &r : rows) {
    Reader rd(r.data);
    OneBand ob(1, 1, r.mb, 0, 0);
    EXPECT_EQ(r.expected, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 0, 0, 0, 0, 0, 1, rd.rb)) << r.what;
    EXPECT_EQ(0, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 0)) << r.what;
    EXPECT_EQ(0, JP2_Block_Array_Get_Passes_Read(ob.blocks(), 0)) << r.what;
    EXPECT_EQ(3, JP2_Block_Array_Get_LBlock(ob.blocks(), 0)) << r.what;
  }
}

// Two terminated passes of 2^31 - 1 bytes each: the layer's length cannot hold their sum.
TEST(Jp2PacketHeader, LengthsSummingPast31BitsAreRefused) {
  std::string max31(31, '1');
  Reader rd(bits("1 1 1 10 " + std::string(28, '1') + "0 " + max31 + " " + max31));
  OneBand ob(1, 1, 10, 0, 1);
  EXPECT_EQ(JP2_ERR_HEADER_DATA, JP2_Packet_Decode_Header(&ob.prec, ob.mem, 1, 0, 1, 0, 0, 0, 1, rd.rb));
  EXPECT_EQ(0, JP2_Block_Array_Get_Code_Length(ob.blocks(), 0, 0));
  EXPECT_EQ(0, JP2_Block_Array_Get_Passes_Read(ob.blocks(), 0));
}

TEST(Jp2Arrays, BandGeometry) {
  struct Row {
    const char *what;
    S32 bands;
    U32 px0, px1, slot0, slot1, cb;
    U32 x0, x1, gx, across;
  };
  const Row rows[] = {
      {"three bands halve the precinct", 3, 0, 64, 0, 20, 4, 0, 20, 0, 2},
      {"precinct outside the band", 3, 64, 128, 0, 20, 4, 20, 20, 0, 0},
      {"lowest level, grid from 32", 1, 40, 104, 0, 200, 5, 40, 104, 32, 3},
  };
  for (const Row &r : rows) {
    JP2_Resolution res{};
    res.bands = r.bands;
    res.xcb = res.ycb = static_cast<U8>(r.cb);
    for (int s = 0; s < 4; ++s) {
      res.bx0[s] = res.by0[s] = r.slot0;
      res.bx1[s] = res.by1[s] = r.slot1;
    }
    JP2_Precinct prec{r.px0, r.px0, r.px1, r.px1, 0, nullptr, nullptr, nullptr};
    CountingAlloc a;
    JP2_Memory *mem = nullptr;
    JP2_Memory_New(&mem, count_malloc, &a, count_free, &a);
    JP2_Band *bands = nullptr;
    ASSERT_EQ(0, JP2_Band_Array_New(&bands, mem, &res, &prec)) << r.what;
    for (S32 b = 0; b < r.bands; ++b) {
      EXPECT_EQ(r.x0, bands[b].x0) << r.what;
      EXPECT_EQ(r.x1, bands[b].x1) << r.what;
      EXPECT_EQ(r.across, bands[b].across) << r.what;
      EXPECT_EQ(r.across, bands[b].down) << r.what;
      if (r.across) {
        EXPECT_EQ(r.gx, bands[b].gx) << r.what;
      }
    }
    JP2_Band_Array_Delete(&bands, mem, r.bands);
    EXPECT_EQ(nullptr, bands);
    JP2_Memory_Delete(&mem);
    EXPECT_EQ(0, a.live) << r.what;
  }
}

TEST(Jp2Arrays, BlockPositionsSlotsAndReset) {
  JP2_Band band{};
  band.x0 = 5;
  band.x1 = 70;
  band.y1 = 33;
  band.across = 3;
  band.down = 2;
  band.mb = 10;
  CountingAlloc a;
  JP2_Memory *mem = nullptr;
  JP2_Memory_New(&mem, count_malloc, &a, count_free, &a);
  JP2_Tile_Component tc{};
  JP2_Block_Array *arr = nullptr;
  ASSERT_EQ(0, JP2_Block_Array_New(&arr, mem, &tc, &band, 2, 32, 32));
  struct Pos {
    U32 n, left, top, width, height;
  };
  for (Pos p : {Pos{0, 5, 0, 27, 32}, Pos{2, 64, 0, 6, 32}, Pos{3, 5, 32, 27, 1}}) {
    U32 l, t, w, h;
    JP2_Block_Array_Get_Position(arr, p.n, &l, &t, &w, &h);
    EXPECT_EQ(p.left, l) << p.n;
    EXPECT_EQ(p.top, t) << p.n;
    EXPECT_EQ(p.width, w) << p.n;
    EXPECT_EQ(p.height, h) << p.n;
  }
  EXPECT_EQ(1u, arr->slots);
  for (int k = 0; k < 4; ++k) JP2_Block_Array_Increment_LBlock(arr, 4);
  JP2_Block_Array_Add_Passes_Read(arr, 4, 12);
  EXPECT_EQ(7, JP2_Block_Array_Get_LBlock(arr, 4));
  JP2_Block_Array_Reset(arr);
  EXPECT_EQ(3, JP2_Block_Array_Get_LBlock(arr, 4));
  EXPECT_EQ(0, JP2_Block_Array_Get_Passes_Read(arr, 4));
  ASSERT_EQ(0, JP2_Block_Array_Delete(&arr, mem));

  struct Slots {
    U8 bypass, term;
    S32 mb;
    U32 slots;
  };
  // Rows are never smaller than 60 and 40, and grow with the most passes a 16-bit band allows.
  for (Slots s : {Slots{1, 1, 10, 60}, Slots{1, 0, 10, 40}, Slots{0, 0, 10, 1}, Slots{0, 1, 22, 64}}) {
    tc.bypass = s.bypass;
    tc.term_all = s.term;
    band.mb = s.mb;
    ASSERT_EQ(0, JP2_Block_Array_New(&arr, mem, &tc, &band, 1, 32, 32));
    EXPECT_EQ(s.slots, arr->slots);
    JP2_Block_Array_Delete(&arr, mem);
  }
  JP2_Memory_Delete(&mem);
  EXPECT_EQ(0, a.live);
}

TEST(Jp2Dequant, OneSample) {
  struct Row {
    const char *what;
    S32 irreversible, narrow, half;
    U32 roi, in;
    S32 out;
  };
  const Row rows[] = {
      {"reversible negative", 0, 1, 0, 0, 0x80000005u, -5},
      {"reversible positive", 0, 1, 0, 0, 5, 5},
      {"reversible region of interest", 0, 1, 0, 4, 40, 2},
      {"reversible background", 0, 1, 0, 4, 15, 15},
      {"fixed, half step", 1, 1, 1, 0, 3, 7168},
      {"fixed, negative", 1, 1, 1, 0, 0x80000003u, -7168},
      {"fixed background not shifted", 1, 1, 1, 4, 8, 17 * 1024},
      {"fixed region of interest", 1, 1, 1, 4, 40, 5 * 1024},
      {"zero stays zero", 1, 1, 1, 0, 0, 0},
  };
  for (const Row &r : rows) {
    U8 area[3 * 3 * 32] = {};
    std::memcpy(area + 4 * 32, &r.in, 4);
    JP2_Band band{};
    band.fixed_step_gain = 1 << 26;
    JP2_Dequant_Block(&band, 1, 1, area, r.irreversible, r.roi, r.narrow, r.half);
    S32 v;
    std::memcpy(&v, area + 4 * 32, 4);
    EXPECT_EQ(r.out, v) << r.what;
  }
  U8 area[3 * 3 * 32] = {};
  U32 in = 3;
  std::memcpy(area + 4 * 32, &in, 4);
  JP2_Band band{};
  band.step_gain = 0.25f;
  JP2_Dequant_Block(&band, 1, 1, area, 1, 0, 0, 1);
  float f;
  std::memcpy(&f, area + 4 * 32, 4);
  EXPECT_FLOAT_EQ(7 * 0.25f * 2147483648.0f, f);
}

namespace {
Bytes qcd_with(U8 style, U8 guard, const std::vector<U16> &values) {
  Bytes p{static_cast<U8>(guard << 5 | style)};
  for (U16 v : values) {
    if (style == 0)
      p.push_back(static_cast<U8>(v << 3));
    else
      put16(p, v);
  }
  return seg(0xFF5C, p);
}
}  // namespace

TEST(Jp2Dequant, StepSizes) {
  Geometry g{.xsiz = 64, .ysiz = 64, .xtsiz = 64, .ytsiz = 64};
  // Derived: exponent 10 at the lowest level, then 10, 9, 8 by level.
  {
    Opened o(codestream(g, cod(0, 0, 1, 0, 3) + qcd_with(1, 2, {static_cast<U16>(10 << 11 | 100)})));
    ASSERT_EQ(0, o.rc);
    ASSERT_EQ(0, JP2_Tile_Build_Packet_Structures(o.h, 0));
    JP2_Tile_Component &tc = o.h->image->tiles[0].comps[0];
    const S32 expected[] = {10, 10, 10, 10, 9, 9, 9, 8, 8, 8};
    for (int n = 0; n < 10; ++n) EXPECT_EQ(expected[n], tc.exponent[n]) << n;
    EXPECT_EQ(100, tc.mantissa[9]);
    const JP2_Band &hh3 = tc.resolutions[3].precincts[0].bands[2];
    EXPECT_EQ(8 + 2 - 1, hh3.mb);
    float step = (1 + 100.0f / 2048) / 1024.0f * 4;
    EXPECT_FLOAT_EQ(step, hh3.step);
    EXPECT_EQ(static_cast<S32>(step * 268435456.0), hh3.fixed_step);
  }
  // No quantisation: Mb = exponent + G - 1, step 1.
  {
    Opened o(codestream(g, cod(0, 0, 1, 0, 1) + qcd_with(0, 2, {9, 9, 9, 9})));
    ASSERT_EQ(0, o.rc);
    ASSERT_EQ(0, JP2_Tile_Build_Packet_Structures(o.h, 0));
    const JP2_Band &ll = o.h->image->tiles[0].comps[0].resolutions[0].precincts[0].bands[0];
    EXPECT_EQ(10, ll.mb);
    EXPECT_EQ(1.0f, ll.step);
    EXPECT_EQ(1 << 28, ll.fixed_step);
  }
  // Derived exponents below 0 (exponent 0, no guard bits, level 3 gives -2):
  // a step of 16 has no fixed form, and the tile-component works in floating point.
  {
    Opened o(codestream(g, cod(0, 0, 1, 0, 3) + qcd_with(1, 0, {0})));
    ASSERT_EQ(0, o.rc);
    JP2_Tile_Component &tc = o.h->image->tiles[0].comps[0];
    tc.wide = 0;
    ASSERT_EQ(0, JP2_Tile_Build_Packet_Structures(o.h, 0));
    EXPECT_EQ(1 << 29, tc.resolutions[1].precincts[0].bands[0].fixed_step);
    EXPECT_EQ(0, tc.resolutions[3].precincts[0].bands[2].fixed_step);
    EXPECT_EQ(16.0f, tc.resolutions[3].precincts[0].bands[2].step);
    EXPECT_EQ(1, tc.wide);
  }
}
