// The code-block passes on single blocks (edges of the block, start planes,
// failures) and the band buffers' gains, decode window and failure handling.
#include <gtest/gtest.h>

#include <cmath>

#include "jp2_block.h"
#include "jp2_oracle.h"

namespace {
Bytes noise(size_t n, U32 seed) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245 + 12345;
    b.push_back(static_cast<U8>(seed >> 23));
  }
  return b;
}

bool all_zero(const OneBlock &b) {
  for (U32 y = 0; y < b.h; ++y)
    for (U32 x = 0; x < b.w; ++x)
      if (b.value(x, y) != 0) return false;
  return true;
}

TEST(Jp2Blocks, StartPlanesAndPassCounts) {
  struct Case {
    const char *name;
    U8 roi;
    S32 planes;
    U32 passes;
    bool zero;     // every value 0
    S32 largest;   // else: no magnitude above it
  } cases[] = {
      {"no passes", 0, 5, 0, true, 0},
      {"no coded planes", 0, 0, 3, true, 0},
      {"plane 0, one pass", 0, 1, 1, false, 1},
      {"plane 4, full", 0, 5, 13, false, 31},
      // ROI shift and coded planes reach bit 30: still decoded (and shifted down).
      {"plane 30", 8, 23, 1, false, 0x7FFFFFFF},
      // One plane more does not fit the magnitude: the block stays zero.
      {"plane 31", 8, 24, 1, true, 0},
      {"plane 40", 8, 33, 4, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = noise(200, 5);
    OneBlock b(data, 16, 16, 0, c.planes, c.passes, {static_cast<S32>(data.size())});
    b.tc.roi_shift = c.roi;
    EXPECT_EQ(0, b.decode());
    EXPECT_EQ(c.zero, all_zero(b));
    for (U32 y = 0; y < b.h; ++y)
      for (U32 x = 0; x < b.w; ++x) EXPECT_LE(std::abs(static_cast<S64>(b.value(x, y))), c.largest);
  }
}

TEST(Jp2Blocks, RowsBelowTheBlockAreNeverCoded) {
  // Height 5: the second stripe has one row; its rows 1 to 3 are outside.
  Bytes data = noise(300, 9);
  OneBlock b(data, 8, 5, 0, 6, 16, {static_cast<S32>(data.size())});
  EXPECT_EQ(0, b.decode());
  EXPECT_FALSE(all_zero(b));
  for (U32 x = 0; x < b.w; ++x) {
    for (U32 y = 0; y < 5; ++y) EXPECT_EQ(0u, b.state(x, y) & 0x800) << x << "," << y;
    for (U32 y = 5; y < 8; ++y) {
      EXPECT_NE(0u, b.state(x, y) & 0x800) << x << "," << y;
      EXPECT_EQ(0u, b.state(x, y) & 0x200) << x << "," << y;
      EXPECT_EQ(0, b.value(x, y));
    }
  }
}

TEST(Jp2Blocks, VerticallyCausalStripesIgnoreTheStripeBelow) {
  // The same data with and without the option: only without it do rows 3
  // learn of significant coefficients below them.
  Bytes data = noise(400, 11);
  auto lower_bits = [&](U8 style) {
    OneBlock b(data, 16, 16, style, 8, 22, {static_cast<S32>(data.size())});
    EXPECT_EQ(0, b.decode());
    U32 bits = 0;
    for (U32 y = 3; y < 12; y += 4)
      for (U32 x = 0; x < b.w; ++x) bits |= b.state(x, y) & 0xE0;
    return bits;
  };
  EXPECT_NE(0u, lower_bits(0));
  EXPECT_EQ(0u, lower_bits(8));
}

TEST(Jp2Blocks, ShortOrMissingDataDecodesWithoutError) {
  struct Case {
    const char *name;
    U8 style;
    std::vector<S32> segments;
    S32 code_length;
  } cases[] = {
      // The segment claims more than was gathered: single-segment mode runs no pass.
      {"single segment too long", 0, {500}, 40},
      {"terminated segments too long", 4, {20, 20, 500, 20}, 40},
      {"bypass, more passes than bytes", 1, {10, 5, 5, 5}, 25},
      {"zero-length segments", 5, {0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = noise(static_cast<size_t>(c.code_length), 3);
    OneBlock b(data, 32, 8, c.style, 12, 34, c.segments);
    EXPECT_EQ(0, b.decode());
  }
}

TEST(Jp2Blocks, AFailedAllocationReportsAndReleases) {
  Bytes data = noise(100, 7);
  for (long k = 0; k < 3; ++k) {
    OneBlock b(data, 16, 16, 0, 6, 10, {100});
    // A previous block's values must not pass for this block's.
    for (U32 i = 0; i < 2 * b.img->coef_entries; ++i) b.img->coef[i] = 0x1234;
    long live = b.reader.alloc.live;
    b.reader.alloc.fail_at = b.reader.alloc.made + k;
    EXPECT_EQ(JP2_ERR_MEMORY, b.decode()) << k;
    EXPECT_EQ(live, b.reader.alloc.live) << k;
  }
}

// Streams of opj_compress with the 9/7 transform for the gains and a
// lossless one for the window.
struct Decoded {
  Opened o;
  JP2_Tile *tile = nullptr;
  explicit Decoded(Bytes stream, S32 t = 0) : o(std::move(stream)) {
    if (o.rc != 0 || t >= o.h->image->tile_count) return;
    tile = &o.h->image->tiles[t];
    if (JP2_Tile_Read_Packets(o.h, t, nullptr, nullptr) != 0 ||
        JP2_Tile_Allocate_Band_Buffers(tile, o.h->mem, o.h->image, t) != 0)
      tile = nullptr;
  }
  ~Decoded() {
    if (tile) JP2_Tile_Free_Band_Buffers(tile, o.h->mem, o.h->image);
  }
  JP2_Band_Buffer *buffer(S32 r, S32 b) { return tile->comps[0].resolutions[r].buffers[b]; }
};

TEST(Jp2BandBuffers, GainsOfTheIrreversibleBands) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress not installed";
  const float k = 1.2301741f;
  // Resolution r's bands get K for each dimension of more than one sample of
  // every higher resolution, times the factor of their orientation.
  struct Case {
    const char *name;
    U32 w, h;
    const char *options;
    S32 tile, r;
    float hl, lh, hh, ll;
  } cases[] = {
      {"wide and tall", 40, 30, "-I -n 3", 0, 2, 1.0f, 1.0f, 0.66079515f, k * k * k * k},
      // The second tile is 40 x 2 (2 x 40): its resolution 1 is 20 x 1 (1 x 20).
      {"one row", 40, 34, "-I -n 3 -t 40,32", 1, 1, k * k / k, k * k * k, k * k / k, k * k * k},
      {"one column", 34, 40, "-I -n 3 -t 32,40", 1, 1, k * k * k, k * k / k, k * k / k, k * k * k},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d(compress("gain", c.w, c.h, 1, c.options), c.tile);
    ASSERT_NE(nullptr, d.tile);
    EXPECT_NEAR(c.hl, JP2_Band_Buffer_Get_Gain(d.buffer(c.r, 0)), 1e-5);
    EXPECT_NEAR(c.lh, JP2_Band_Buffer_Get_Gain(d.buffer(c.r, 1)), 1e-5);
    EXPECT_NEAR(c.hh, JP2_Band_Buffer_Get_Gain(d.buffer(c.r, 2)), 1e-5);
    EXPECT_NEAR(c.ll, JP2_Band_Buffer_Get_Gain(d.buffer(0, 0)), 1e-5);
  }
}

TEST(Jp2BandBuffers, ABandWithoutCodeBlocksAnswersNull) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress not installed";
  // The second tile is one column wide: its HL bands have no width.
  Decoded d(compress("column", 41, 40, 1, "-n 3 -t 40,40"), 1);
  ASSERT_NE(nullptr, d.tile);
  for (int i = 0; i < 3; ++i) {
    void *line = &d;
    EXPECT_EQ(0, JP2_Band_Buffer_Get_Next_Line(d.buffer(2, 0), d.o.h, &line));
    EXPECT_EQ(nullptr, line);
  }
  EXPECT_EQ(0u, JP2_Band_Buffer_Get_Max_Block_Width(d.buffer(2, 0)));
  EXPECT_EQ(0u, JP2_Band_Buffer_Get_Blocks_Decoded(d.buffer(2, 0)));
  // Its LH band has lines.
  void *line = nullptr;
  EXPECT_EQ(0, JP2_Band_Buffer_Get_Next_Line(d.buffer(2, 1), d.o.h, &line));
  EXPECT_NE(nullptr, line);
}

TEST(Jp2BandBuffers, AWindowOverTheRightHalfDecodesOnlyItsBlocks) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress not installed";
  // 128 x 64, two levels, 4 x 4 blocks: the HL band of resolution 2 is 32 x 32,
  // eight blocks across. The right half of the image is band columns 16 on,
  // 11 with the margin: blocks 2 (8 to 12) to 7 are decoded, 0 and 1 not.
  Bytes stream = compress("window", 128, 64, 1, "-n 3 -b 4,4");
  Decoded whole(stream);
  Opened o(stream);
  ASSERT_EQ(0, o.rc);
  JP2_Image *img = o.h->image;
  img->region_x0 = 64;
  img->region_x1 = 128;
  img->region_y0 = 0;
  img->region_y1 = 64;
  ASSERT_EQ(0, JP2_Tile_Read_Packets(o.h, 0, nullptr, nullptr));
  ASSERT_EQ(0, JP2_Tile_Allocate_Band_Buffers(&img->tiles[0], o.h->mem, img, 0));
  ASSERT_NE(nullptr, whole.tile);
  JP2_Band_Buffer *half = img->tiles[0].comps[0].resolutions[1].buffers[0];
  JP2_Band_Buffer *full = whole.buffer(1, 0);
  EXPECT_EQ(11u, JP2_Band_Buffer_Get_Decode_Left(half));
  for (U32 y = 0; y < 16; ++y) {
    void *a = nullptr, *b = nullptr;
    ASSERT_EQ(0, JP2_Band_Buffer_Get_Next_Line(half, o.h, &a));
    ASSERT_EQ(0, JP2_Band_Buffer_Get_Next_Line(full, whole.o.h, &b));
    ASSERT_NE(nullptr, a);
    const S32 *ha = static_cast<S32 *>(a), *fb = static_cast<S32 *>(b);
    for (U32 x = 0; x < 8; ++x) EXPECT_EQ(0, ha[x]) << y << " " << x;   // never written: zero
    for (U32 x = 8; x < 16; ++x) EXPECT_EQ(fb[x], ha[x]) << y << " " << x;
  }
  EXPECT_EQ(4u * 6u, JP2_Band_Buffer_Get_Blocks_Decoded(half));
  EXPECT_EQ(4u * 8u, JP2_Band_Buffer_Get_Blocks_Decoded(full));
  EXPECT_EQ(0, JP2_Tile_Free_Band_Buffers(&img->tiles[0], o.h->mem, img));
}

TEST(Jp2BandBuffers, ABlockThatCannotBeDecodedStopsTheLineAndKeepsItsPlace) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress not installed";
  Bytes stream = compress("failure", 40, 30, 1, "-n 2 -b 8,8");
  Decoded good(stream), bad(stream);
  ASSERT_NE(nullptr, good.tile);
  ASSERT_NE(nullptr, bad.tile);
  bad.o.alloc.fail_at = bad.o.alloc.made;  // the first code buffer
  void *line = &bad;
  EXPECT_EQ(JP2_ERR_MEMORY, JP2_Band_Buffer_Get_Next_Line(bad.buffer(0, 0), bad.o.h, &line));
  EXPECT_EQ(nullptr, line);
  // Asked again, the same first line comes, with the right samples.
  for (U32 y = 0; y < 8; ++y) {
    void *a = nullptr, *b = nullptr;
    ASSERT_EQ(0, JP2_Band_Buffer_Get_Next_Line(bad.buffer(0, 0), bad.o.h, &a));
    ASSERT_EQ(0, JP2_Band_Buffer_Get_Next_Line(good.buffer(0, 0), good.o.h, &b));
    ASSERT_NE(nullptr, a);
    for (U32 x = 0; x < 10; ++x) EXPECT_EQ(static_cast<S32 *>(b)[x], static_cast<S32 *>(a)[x]) << y << " " << x;
  }
}
}  // namespace
