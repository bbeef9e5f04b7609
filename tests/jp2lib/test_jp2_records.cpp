// The records built from SIZ and COD: tiles, tile-components, resolution
// levels and precincts, and the context and MQ tables.
#include <gtest/gtest.h>

#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
// Tile bounds on the reference grid, half-open: x1 and y1 are the first column and row outside the
// tile.
struct Tc {
  U32 x0, y0, x1, y1;
};
}  // namespace

// A tile is its grid cell cut to the image area. Tile 3 of the 2 x 2 grid starts at 512 and would
// end at 1024, but the image ends it at 1000. In the row near 2^32, 0xFFFFFE00 + 0x80000000 does
// not fit in 32 bits, so the cell's end must be worked out wider before it is cut to 0xFFFFFFFF.
TEST(Jp2Records, TileGrid) {
  struct Row {
    const char *what;
    Geometry g;
    S32 tile;
    Tc expected;
  };
  const Row rows[] = {
      {"2 x 2 tiles, tile 3", {.xsiz = 1000, .ysiz = 1000, .xtsiz = 512, .ytsiz = 512}, 3, {512, 512, 1000, 1000}},
      {"image offset inside tile 0", {.xsiz = 100, .ysiz = 50, .xosiz = 10, .xtsiz = 64, .ytsiz = 64}, 0, {10, 0, 64, 50}},
      {"bounds near 2^32", {.xsiz = 0xFFFFFFFF, .ysiz = 0xFFFFFFFF, .xosiz = 0xFFFFFF00, .yosiz = 0xFFFFFF00,
                            .xtsiz = 0x80000000, .ytsiz = 0x80000000, .xtosiz = 0xFFFFFE00, .ytosiz = 0xFFFFFE00},
       0, {0xFFFFFF00, 0xFFFFFF00, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"tile far wider than the image", {.xsiz = 30, .ysiz = 20, .xtsiz = 0xFFFFFFF0, .ytsiz = 0xFFFFFFF0}, 0, {0, 0, 30, 20}},
  };
  for (const Row &r : rows) {
    // Work rows are sized by the image, not by a forged tile width.
    Opened o(codestream(r.g, cod() + qcd()), 1 << 20);
    // Stops the whole test, not only this row: the lines below go through the image of an opened
    // stream.
    ASSERT_EQ(0, o.rc) << r.what;
    const JP2_Tile &t = o.h->image->tiles[r.tile];
    EXPECT_EQ(r.expected.x0, t.tx0) << r.what;
    EXPECT_EQ(r.expected.y0, t.ty0) << r.what;
    EXPECT_EQ(r.expected.x1, t.tx1) << r.what;
    EXPECT_EQ(r.expected.y1, t.ty1) << r.what;
  }
}

// Component bounds are the tile's divided by the subsampling and rounded up: 7 / 2 gives 4 columns
// and 9 / 3 gives 3 rows. Properties 1 and 2 must report these sizes, not the 7 x 9 of the grid.
TEST(Jp2Records, SubsampledComponentsAndWrittenSizes) {
  Geometry g{.xsiz = 7, .ysiz = 9, .xtsiz = 7, .ytsiz = 9, .xr = 2, .yr = 3};
  Opened o(codestream(g, cod() + qcd()));
  ASSERT_EQ(0, o.rc);
  const JP2_Tile_Component &tc = o.h->image->tiles[0].comps[0];
  EXPECT_EQ(0u, tc.tcx0);
  EXPECT_EQ(4u, tc.tcx1);
  EXPECT_EQ(3u, tc.tcy1);
  EXPECT_EQ(4, o.prop(1));
  EXPECT_EQ(3, o.prop(2));
}

TEST(Jp2Records, ResolutionLevelsAndPrecincts) {
  // NL 2 over [3, 11): levels [1, 3), [2, 6), [3, 11).
  Geometry g{.xsiz = 11, .ysiz = 11, .xosiz = 3, .yosiz = 3, .xtsiz = 16, .ytsiz = 16};
  // One precinct byte for each level, lowest first. The last, 0x33, makes the precincts of level 2
  // 2^3 = 8 wide, the two 0x22 make those below 4 wide.
  Opened o(codestream(g, cod(1, 0, 1, 0, 2, 4, 4, 0, 1, {0x22, 0x22, 0x33}) + qcd()));
  ASSERT_EQ(0, o.rc);
  JP2_Resolution *res = nullptr;
  ASSERT_EQ(0, JP2_Resolution_Array_New(&res, o.h->mem, o.h->image, 0, 0));
  const U32 spans[3][2] = {{1, 3}, {2, 6}, {3, 11}};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(spans[r][0], res[r].trx0) << r;
    EXPECT_EQ(spans[r][1], res[r].trx1) << r;
  }
  EXPECT_EQ(1, res[0].bands);
  EXPECT_EQ(3, res[2].bands);
  // Level 2 (nb 1): HL band of [3, 11) is [1, 5).
  EXPECT_EQ(1u, res[2].bx0[1]);
  EXPECT_EQ(5u, res[2].bx1[1]);
  // Band 0 is low-pass across and starts at 3 / 2 rounded up, 2; band 1, high-pass across, starts
  // at (3 - 1) / 2 = 1.
  EXPECT_EQ(2u, res[2].bx0[0]);
  EXPECT_EQ(1u, res[1].xcb);   // min(4, PPx - 1) above level 0
  EXPECT_EQ(2u, res[0].xcb);   // min(4, PPx) at level 0
  EXPECT_EQ(2u, res[2].across);  // [3, 11) with 8-wide precincts: [0, 8) and [8, 16)
  EXPECT_EQ(0, res[2].precincts[0].empty);
  // Precinct origins stay on the precinct grid: the first is 0 although the level begins at 3.
  EXPECT_EQ(0u, res[2].precincts[0].x0);
  EXPECT_EQ(8u, res[2].precincts[1].x0);
  EXPECT_EQ(0, JP2_Resolution_Array_Delete(&res, o.h->mem, 3));
}

TEST(Jp2Records, EmptyPrecinct) {
  // Tile 1 is [5, 6): with XRsiz 2 its component is [3, 3), one precinct, flagged empty.
  Geometry g{.xsiz = 6, .ysiz = 4, .xtsiz = 5, .ytsiz = 4, .xr = 2};
  Opened o(codestream(g, cod(1, 0, 1, 0, 0, 4, 4, 0, 1, {0x22}) + qcd(0)));
  ASSERT_EQ(0, o.rc);
  const JP2_Tile_Component &tc = o.h->image->tiles[1].comps[0];
  ASSERT_EQ(tc.tcx0, tc.tcx1);
  JP2_Resolution *res = nullptr;
  ASSERT_EQ(0, JP2_Resolution_Array_New(&res, o.h->mem, o.h->image, 1, 0));
  // The count is 3 / 4 rounded up less 3 / 4 rounded down, 1 - 0, so an empty span still counts
  // one precinct and only the flag tells that it holds nothing.
  EXPECT_EQ(1u, res[0].across * res[0].down);
  EXPECT_EQ(1, res[0].precincts[0].empty);
  EXPECT_EQ(0, JP2_Resolution_Array_Delete(&res, o.h->mem, 1));
}

TEST(Jp2Records, ContextTables) {
  Opened o(simple_codestream());
  ASSERT_EQ(0, o.rc);
  const JP2_Image *img = o.h->image;
  // Packs neighbour counts into a table index, one bit a neighbour: bits 3 and 4 are horizontal, 1
  // and 6 vertical, 0, 2, 5 and 7 diagonal. For h 1, v 1, d 2 that is 8 + 2 + 1 + 4 = 15. At most
  // 2, 2 and 4 can be given.
  auto idx = [](int h, int v, int d) {
    int i = 0;
    if (h > 0) i |= 1 << 3;
    if (h > 1) i |= 1 << 4;
    if (v > 0) i |= 1 << 1;
    if (v > 1) i |= 1 << 6;
    const int diag[] = {0, 2, 5, 7};
    for (int k = 0; k < d; ++k) i |= 1 << diag[k];
    return i;
  };
  struct Row {
    int h, v, d;
    U8 ll, hl, hh;
  };
  // Labels of the standard plus 1.
  const Row rows[] = {{0, 0, 0, 1, 1, 1}, {0, 0, 1, 2, 2, 4}, {0, 0, 2, 3, 3, 7}, {0, 1, 0, 4, 6, 2},
                      {0, 2, 0, 5, 9, 3}, {1, 0, 0, 6, 4, 2}, {1, 0, 1, 7, 4, 5}, {1, 1, 0, 8, 8, 3},
                      {2, 0, 0, 9, 5, 3}, {0, 0, 3, 3, 3, 9}, {1, 1, 2, 8, 8, 8}, {2, 2, 4, 9, 9, 9}};
  // HL labels are the LL ones with h and v exchanged: {0, 1, 0} has 4 and 6, {1, 0, 0} has 6 and
  // 4.
  for (const Row &r : rows) {
    int i = idx(r.h, r.v, r.d);
    EXPECT_EQ(r.ll, img->zc_ll[i]) << r.h << r.v << r.d;
    EXPECT_EQ(r.hl, img->zc_hl[i]) << r.h << r.v << r.d;
    EXPECT_EQ(r.hh, img->zc_hh[i]) << r.h << r.v << r.d;
  }
  // Sign contexts by (H + 1) x 3 + (V + 1).
  EXPECT_EQ(10, img->sc[4]);
  EXPECT_EQ(11, img->sc[5]);
  // Index 3 is H 0, V -1, the mirror of index 5: the same label 11, with the top bit marking that
  // the sign is inverted. Index 2 mirrors index 6 in the same way.
  EXPECT_EQ(static_cast<S32>(11 | 0x80000000u), img->sc[3]);
  EXPECT_EQ(13, img->sc[7]);
  EXPECT_EQ(12, img->sc[6]);
  EXPECT_EQ(static_cast<S32>(12 | 0x80000000u), img->sc[2]);
}

TEST(Jp2Records, MqStates) {
  // The second index is the more probable symbol. Transitions are pointers into this same array,
  // so a copy of the table would still lead back to the original.
  JP2_MQ_State t[47][2];
  JP2_MQ_Build_States_Look_Up_Table(t);
  // Qe sits in the upper 16 bits: 0x5601 becomes 0x56010000.
  EXPECT_EQ(0x56010000u, t[0][0].qe);
  EXPECT_EQ(0x00010000u, t[45][1].qe);
  // State 0 switches: its LPS transition flips the symbol, state 1's does not.
  EXPECT_EQ(&t[1][0], t[0][0].nmps);
  EXPECT_EQ(&t[1][1], t[0][0].nlps);
  EXPECT_EQ(&t[6][1], t[1][1].nlps);
  // States 45 and 46 follow themselves after an MPS, so adaptation does not run off the end of the
  // table.
  EXPECT_EQ(&t[45][0], t[45][0].nmps);
  EXPECT_EQ(&t[46][1], t[46][1].nmps);
  // State 6 stays in place on an LPS but flips the symbol, while state 13 below moves to 21 and
  // keeps it.
  EXPECT_EQ(&t[6][0], t[6][1].nlps);
  EXPECT_EQ(&t[21][1], t[13][1].nlps);
  for (int s = 0; s < 47; ++s)
    for (int m = 0; m < 2; ++m) EXPECT_EQ(m, t[s][m].mps);
}

TEST(Jp2Common, Helpers) {
  EXPECT_EQ(6u, JP2_Common_GCD(48, 18));
  EXPECT_EQ(144u, JP2_Common_LCM(48, 18));
  // The GCD of 0 and 0 is 0, so dividing by it has to be avoided.
  EXPECT_EQ(0u, JP2_Common_LCM(0, 0));
  EXPECT_EQ(0, JP2_Common_Get_Native_Byte_Order());
  EXPECT_EQ(0, JP2_Common_SIMD_Support());
  // 64-bit: no wrap near 2^32.
  EXPECT_EQ(2u, JP2_Common_Ceil_Div(0xFFFFFFFFull, 0x80000000ull));
}
