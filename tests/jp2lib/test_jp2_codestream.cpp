// The main and tile-part headers: every refused segment, the precedence of
// main-header and tile-part coding styles, and the lists they fill.
#include <gtest/gtest.h>

#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
Bytes with_second_marker(Bytes b, U16 marker) {
  b[2] = static_cast<U8>(marker >> 8);
  b[3] = static_cast<U8>(marker);
  return b;
}

Bytes qcd_style(U8 style, size_t values_bytes) {
  Bytes p{style};
  p.resize(1 + values_bytes, 0x40);
  return seg(0xFF5C, p);
}

Bytes tlm(U8 z, U8 stlm, const Bytes &entries) {
  Bytes p{z, stlm};
  append(p, entries);
  return seg(0xFF55, p);
}
}  // namespace

TEST(Jp2MainHeader, RefusedSegments) {
  Geometry g;
  Geometry many{.csiz = 300};
  Geometry huge_tiles{.xsiz = 70000, .ysiz = 2, .xtsiz = 1, .ytsiz = 1};
  Geometry zero_tile{.xtsiz = 0};
  Geometry zero_sub{.xr = 0};
  Bytes truncated = simple_codestream();
  truncated.resize(60);
  Bytes ppm_gap = cod() + qcd() + seg(0xFF60, {1, 0, 0, 0, 0});
  struct Row {
    const char *what;
    Bytes stream;
    S32 code;
  };
  const Row rows[] = {
      {"second marker not SIZ", with_second_marker(simple_codestream(), 0xFF52), JP2_ERR_CODESTREAM},
      {"no QCD", codestream(g, cod()), JP2_ERR_CODESTREAM},
      {"no COD", codestream(g, qcd()), JP2_ERR_CODESTREAM},
      {"PLT in main header", codestream(g, cod() + qcd() + seg(0xFF58, {0, 1})), JP2_ERR_CODESTREAM},
      {"PPT in main header", codestream(g, cod() + qcd() + seg(0xFF61, {0, 1})), JP2_ERR_CODESTREAM},
      {"progression order 5", codestream(g, cod(0, 5) + qcd()), JP2_ERR_CODESTREAM},
      {"user precincts, L not NL + 13", codestream(g, cod(1, 0, 1, 0, 2, 4, 4, 0, 1, {0x55, 0x55}) + qcd()),
       JP2_ERR_CODESTREAM},
      {"QCD style 1 with L 7", codestream(g, cod() + qcd_style(1, 4)), JP2_ERR_CODESTREAM},
      {"QCD style 0 with a stray byte", codestream(g, cod() + qcd_style(0, 8)), JP2_ERR_CODESTREAM},
      {"QCD style 3", codestream(g, cod() + qcd_style(3, 2)), JP2_ERR_CODESTREAM},
      {"QCC with L 200", codestream(g, cod() + qcd() + seg(0xFF5D, Bytes(198, 0))), JP2_ERR_CODESTREAM},
      {"RGN style 1", codestream(g, cod() + qcd() + seg(0xFF5E, {0, 1, 3})), JP2_ERR_UNSUPPORTED},
      {"same Ztlm twice", codestream(g, cod() + qcd() + tlm(0, 0x50, {0, 0, 0, 0, 0, 9}) + tlm(0, 0x50, {0, 0, 0, 0, 0, 9})),
       JP2_ERR_CODESTREAM},
      // What the records assume is checked before anything is sized from it.
      {"NL 33", codestream(g, cod(0, 0, 1, 0, 33) + qcd()), JP2_ERR_CODESTREAM},
      {"code-block exponent 11", codestream(g, cod(0, 0, 1, 0, 2, 9, 0) + qcd()), JP2_ERR_CODESTREAM},
      {"code-block exponents 7 + 7", codestream(g, cod(0, 0, 1, 0, 2, 5, 5) + qcd()), JP2_ERR_CODESTREAM},
      {"98 QCD values", codestream(g, cod() + qcd_style(0, 98)), JP2_ERR_CODESTREAM},
      {"COC for component 1 of 1", codestream(g, cod() + qcd() + seg(0xFF53, {1, 0, 2, 4, 4, 0, 1})), JP2_ERR_CODESTREAM},
      {"QCC for component 5 of 1", codestream(g, cod() + qcd() + seg(0xFF5D, {5, 0x40, 0x40})), JP2_ERR_CODESTREAM},
      {"RGN for component 1 of 1", codestream(g, cod() + qcd() + seg(0xFF5E, {1, 0, 3})), JP2_ERR_CODESTREAM},
      {"POC from component 2 of 1", codestream(g, cod() + qcd() + seg(0xFF5F, {0, 2, 0, 1, 1, 1, 0})), JP2_ERR_CODESTREAM},
      {"TLM with ST 3", codestream(g, cod() + qcd() + tlm(0, 0x70, {0, 0, 0, 0, 0, 0, 0, 9})), JP2_ERR_CODESTREAM},
      {"PPM index that skips", codestream(g, ppm_gap), JP2_ERR_CODESTREAM},
      {"XTsiz 0", codestream(zero_tile, cod() + qcd()), JP2_ERR_CODESTREAM},
      {"XRsiz 0", codestream(zero_sub, cod() + qcd()), JP2_ERR_CODESTREAM},
      {"more than 65,535 tiles", codestream(huge_tiles, cod() + qcd()), JP2_ERR_CODESTREAM},
      {"Csiz 300 passes", codestream(many, cod() + qcd()), JP2_OK},
      {"COM with Rcom 2", codestream(g, cod() + qcd() + seg(0xFF64, {0, 2, 'x'})), JP2_ERR_CODESTREAM},
      {"a stream that ends in the header", truncated, JP2_ERR_SHORT_READ},
  };
  for (const Row &r : rows) {
    Opened o(r.stream);
    EXPECT_EQ(r.code, o.rc) << r.what;
    if (r.code != 0) {
      EXPECT_EQ(nullptr, o.h) << r.what;
      EXPECT_EQ(0, o.alloc.live) << r.what;
    }
  }
}

TEST(Jp2MainHeader, ValuesOfTheSegments) {
  Geometry g{.csiz = 300};
  // POC with Csiz 300: two 9-byte entries in L = 20.
  Bytes poc{0, 0, 1, 0, 2, 3, 1, 44, 4, 1, 0, 0, 0, 1, 2, 0, 0, 3, 1};
  Bytes coc{0, 1, 1, 3, 2, 3, 0x11, 0};  // component 1, Scoc 1, NL 3, 16 x 32 blocks, style 0x11, 9/7
  coc.insert(coc.end(), {0x11, 0x22, 0x33, 0x44});
  Bytes rgn{0, 2, 0, 7};
  Opened o(codestream(g, cod(0, 1, 2) + qcd(2, 3) + seg(0xFF53, coc) + seg(0xFF5E, rgn) + seg(0xFF5F, poc) +
                             tlm(3, 0x60, {0, 0, 0, 0, 0, 100, 0, 1, 0, 0, 0, 200})));
  ASSERT_EQ(0, o.rc);
  JP2_Image *img = o.h->image;
  const JP2_Tile &t = img->tiles[0];
  ASSERT_EQ(2, t.poc_count);
  // Ppoc, CSpoc, CEpoc, LYEpoc, RSpoc, REpoc; a CEpoc of 0 stands for 16,384.
  EXPECT_EQ((std::vector<S32>{4, 1, 300, 2, 0, 3}), std::vector<S32>(t.poc, t.poc + 6));
  EXPECT_EQ((std::vector<S32>{3, 0, 16384, 1, 1, 2}), std::vector<S32>(t.poc + 6, t.poc + 12));
  const JP2_Tile_Component &c1 = t.comps[1];
  EXPECT_EQ(3, c1.levels);
  EXPECT_EQ(4, c1.xcb);
  EXPECT_EQ(5, c1.ycb);
  EXPECT_EQ(1, c1.bypass);
  EXPECT_EQ(1, c1.predictable);
  EXPECT_EQ(0, c1.reversible);
  EXPECT_EQ(0x44, c1.precincts[3]);
  EXPECT_EQ(3, t.comps[0].guard);
  EXPECT_EQ(7, t.comps[2].roi_shift);
  EXPECT_EQ(2, t.comps[0].levels);
  ASSERT_NE(nullptr, img->tlm[3]);
  EXPECT_EQ(4, img->tlm_slots);
  EXPECT_EQ(2, img->tlm[3]->count);
  EXPECT_EQ(1, img->tlm[3]->tile[1]);
  EXPECT_EQ(200u, img->tlm[3]->length[1]);
  EXPECT_EQ(3, img->max_levels);
}

TEST(Jp2TileHeader, PrecedenceAndRefusals) {
  Geometry g{.csiz = 2};
  Bytes main_coc = seg(0xFF53, {1, 0, 4, 4, 4, 0, 1});  // component 1: NL 4
  Bytes tile_cod = cod(0, 2, 3, 0, 1);                  // NL 1, RPCL, 3 layers
  Bytes tile_coc = seg(0xFF53, {1, 0, 5, 4, 4, 0, 1});  // component 1: NL 5
  struct Row {
    const char *what;
    Bytes tilepart;
    S32 code;
    S32 nl1;
  };
  const Row rows[] = {
      {"main COC stays", {}, 0, 4},
      {"tile COD replaces the main COC", tile_cod, 0, 1},
      {"tile COC replaces both", tile_cod + tile_coc, 0, 5},
      {"PLT is skipped", seg(0xFF58, {0, 0, 5}), 0, 4},
      {"TLM in a tile-part", tlm(0, 0x50, {0, 0, 0, 0, 0, 9}), JP2_ERR_CODESTREAM, 4},
      {"PPM in a tile-part", seg(0xFF60, {0, 1, 2, 3, 4}), JP2_ERR_CODESTREAM, 4},
  };
  for (const Row &r : rows) {
    Opened o(codestream(g, cod() + qcd() + main_coc, r.tilepart));
    ASSERT_EQ(0, o.rc) << r.what;
    U32 next = 0;
    S32 tile = -1;
    EXPECT_EQ(r.code, JP2_Codestream_Read_Tile_Header(o.h, &next, o.h->first_sot, &tile)) << r.what;
    EXPECT_EQ(r.nl1, o.h->image->tiles[0].comps[1].levels) << r.what;
    if (r.code == 0) {
      EXPECT_EQ(0, tile);
      // Component 0 has no COC: a tile-part COD reaches it too.
      bool tile_cod_seen = r.nl1 == 1 || r.nl1 == 5;
      EXPECT_EQ(tile_cod_seen ? 1 : 2, o.h->image->tiles[0].comps[0].levels) << r.what;
      EXPECT_EQ(tile_cod_seen ? 2 : 0, o.h->image->tiles[0].progression) << r.what;
      U16 eoc = 0;
      ASSERT_EQ(0, JP2_Cache_Read_UShort(o.h->cache, next, &eoc));
      EXPECT_EQ(0xFFD9, eoc);
      EXPECT_EQ(o.h->image->tiles[0].header_offset, o.h->image->tiles[0].body_offset);
    }
  }
}

TEST(Jp2TileHeader, SotChecks) {
  Bytes d = simple_codestream();
  U32 sot = 0;
  {
    Opened first(d);
    ASSERT_EQ(0, first.rc);
    sot = first.h->first_sot;
  }
  d[sot + 5] = 1;  // Isot equal to the number of tiles
  Opened o(d);
  ASSERT_EQ(0, o.rc);
  U32 next;
  S32 tile;
  EXPECT_EQ(JP2_ERR_CODESTREAM, JP2_Codestream_Read_Tile_Header(o.h, &next, sot, &tile));
  EXPECT_EQ(JP2_ERR_CODESTREAM, JP2_Codestream_Read_Tile_Header(o.h, &next, sot + 1, &tile));
}

TEST(Jp2TileHeader, PacketHeadersInPptSegments) {
  Geometry g;
  Bytes ppt = seg(0xFF61, {0, 0xAA, 0xBB}) + seg(0xFF61, {1, 0xCC});
  Opened o(codestream(g, cod() + qcd(), ppt));
  ASSERT_EQ(0, o.rc);
  U32 next;
  S32 tile;
  ASSERT_EQ(0, JP2_Codestream_Read_Tile_Header(o.h, &next, o.h->first_sot, &tile));
  const JP2_Tile &t = o.h->image->tiles[0];
  ASSERT_EQ(2, t.ppt_count);
  EXPECT_EQ(o.h->first_sot + 12 + 5, t.ppt_offset[0]);
  EXPECT_EQ(2u, t.ppt_length[0]);
  EXPECT_EQ(1u, t.ppt_length[1]);
  EXPECT_EQ(t.ppt_offset[0], t.header_offset);
  EXPECT_EQ(t.ppt_offset[0] + 2, t.end_offset);
}
