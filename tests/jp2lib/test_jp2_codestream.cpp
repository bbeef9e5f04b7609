// The main and tile-part headers: every refused segment, the precedence of
// main-header and tile-part coding styles, and the lists they fill.
#include <gtest/gtest.h>

#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
// The stream comes by value, so the caller's bytes stay as they are. Bytes 0 and 1 hold SOC; the
// marker after it is overwritten, high byte first, so the stream needs at least four bytes.
Bytes with_second_marker(Bytes b, U16 marker) {
  b[2] = static_cast<U8>(marker >> 8);
  b[3] = static_cast<U8>(marker);
  return b;
}

// The segment's L comes to 3 + values_bytes, two for L itself and one for the style byte: four
// value bytes give L 7.
Bytes qcd_style(U8 style, size_t values_bytes) {
  Bytes p{style};
  p.resize(1 + values_bytes, 0x40);
  return seg(0xFF5C, p);
}

// Entries are appended raw and must fit the field widths that Stlm declares: with 0x60 an entry is
// a two-byte tile index and a four-byte length.
Bytes tlm(U8 z, U8 stlm, const Bytes &entries) {
  Bytes p{z, stlm};
  append(p, entries);
  return seg(0xFF55, p);
}
}  // namespace

// Each row opens a stream of its own and compares the status of the open. The row with Csiz 300
// has to pass, so a component count above 256 is no reason to refuse.
TEST(Jp2MainHeader, RefusedSegments) {
  Geometry g;
  Geometry many{.csiz = 300};
  // 70,000 x 2 tiles of one sample make 140,000, more than the 16-bit tile index in SOT can name.
  Geometry huge_tiles{.xsiz = 70000, .ysiz = 2, .xtsiz = 1, .ytsiz = 1};
  Geometry zero_tile{.xtsiz = 0};
  Geometry zero_sub{.xr = 0};
  Bytes truncated = simple_codestream();
  truncated.resize(60);
  // The only PPM segment has index 1, so index 0 never comes.
  Bytes ppm_gap = cod() + qcd() + seg(0xFF60, {1, 0, 0, 0, 0});
  struct Row {
    const char *what;
    Bytes stream;
    S32 code;
  };
  // The default NL is 2, which needs 3 * 2 + 1 = 7 one-byte QCD values, so 8 leave a stray one;
  // the limit of 32 levels allows 97, so 98 are too many. Code-block exponents are written less 2:
  // 9 means 11, and 5 + 5 means 7 + 7 = 14, above the permitted sum of 12. User precincts at NL 2
  // need three bytes and get two.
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
    // A refused open must leave no handle and give back what it allocated. A stream that passes
    // still holds its handle, so it is left out here.
    if (r.code != 0) {
      EXPECT_EQ(nullptr, o.h) << r.what;
      EXPECT_EQ(0, o.alloc.live) << r.what;
    }
  }
}

TEST(Jp2MainHeader, ValuesOfTheSegments) {
  // Above 256 components the component indexes in COC, RGN and POC are two bytes wide, which is
  // why the segments below write them as 0, 1 or 0, 2.
  Geometry g{.csiz = 300};
  // POC with Csiz 300: two 9-byte entries in L = 20.
  Bytes poc{0, 0, 1, 0, 2, 3, 1, 44, 4, 1, 0, 0, 0, 1, 2, 0, 0, 3, 1};
  // Block exponents are written less 2, so 2 and 3 come back as xcb 4 and ycb 5. Style 0x11 sets
  // bit 0, the bypass, and bit 4, predictable termination.
  Bytes coc{0, 1, 1, 3, 2, 3, 0x11, 0};  // component 1, Scoc 1, NL 3, 16 x 32 blocks, style 0x11, 9/7
  // Scoc 1 calls for one precinct byte per resolution, and NL 3 has four resolutions.
  coc.insert(coc.end(), {0x11, 0x22, 0x33, 0x44});
  Bytes rgn{0, 2, 0, 7};
  Opened o(codestream(g, cod(0, 1, 2) + qcd(2, 3) + seg(0xFF53, coc) + seg(0xFF5E, rgn) + seg(0xFF5F, poc) +
                             tlm(3, 0x60, {0, 0, 0, 0, 0, 100, 0, 1, 0, 0, 0, 200})));
  ASSERT_EQ(0, o.rc);
  JP2_Image *img = o.h->image;
  // No tile-part has been read yet: the open alone must have put the main header's values into the
  // tile's record.
  const JP2_Tile &t = img->tiles[0];
  ASSERT_EQ(2, t.poc_count);
  // Ppoc, CSpoc, CEpoc, LYEpoc, RSpoc, REpoc; a CEpoc of 0 stands for 16,384.
  EXPECT_EQ((std::vector<S32>{4, 1, 300, 2, 0, 3}), std::vector<S32>(t.poc, t.poc + 6));
  // The segment has RSpoc 1, CSpoc 0, LYEpoc 1, REpoc 2, CEpoc 0, Ppoc 3 in that order; the record
  // puts the progression first, six values to an entry.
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
  // Component 0 has no COC and keeps the two levels of the COD.
  EXPECT_EQ(2, t.comps[0].levels);
  ASSERT_NE(nullptr, img->tlm[3]);
  // Slots are addressed by Ztlm, so a single segment with index 3 needs four of them.
  EXPECT_EQ(4, img->tlm_slots);
  EXPECT_EQ(2, img->tlm[3]->count);
  EXPECT_EQ(1, img->tlm[3]->tile[1]);
  EXPECT_EQ(200u, img->tlm[3]->length[1]);
  // The larger of the COD's 2 levels and the COC's 3.
  EXPECT_EQ(3, img->max_levels);
}

// The main COD, main COC, tile COD and tile COC carry 2, 4, 1 and 5 levels, so the level count of
// a component shows which of them won.
TEST(Jp2TileHeader, PrecedenceAndRefusals) {
  Geometry g{.csiz = 2};
  Bytes main_coc = seg(0xFF53, {1, 0, 4, 4, 4, 0, 1});  // component 1: NL 4
  Bytes tile_cod = cod(0, 2, 3, 0, 1);                  // NL 1, RPCL, 3 layers
  Bytes tile_coc = seg(0xFF53, {1, 0, 5, 4, 4, 0, 1});  // component 1: NL 5
  struct Row {
    const char *what;
    Bytes tilepart;
    S32 code;
    // Levels expected for component 1 after the call, also where the tile-part is refused: there
    // the main COC's 4 must survive.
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
    // A bad tile-part segment does not fail the open; the refusal has to come from the tile header
    // call below.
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
      // The tile-part has no body, so the position after it is that of the EOC marker.
      EXPECT_EQ(0xFFD9, eoc);
      // With no packed packet headers, the packet headers lie in the body and both offsets agree.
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
  // Isot takes bytes 4 and 5 of the SOT segment, after the marker and Lsot. With one tile, index 1
  // is the first beyond the grid.
  d[sot + 5] = 1;  // Isot equal to the number of tiles
  Opened o(d);
  ASSERT_EQ(0, o.rc);
  U32 next;
  S32 tile;
  EXPECT_EQ(JP2_ERR_CODESTREAM, JP2_Codestream_Read_Tile_Header(o.h, &next, sot, &tile));
  // One byte further on stand 0x90 0x00, which is no SOT marker.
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
  // 12 bytes of SOT segment, then marker, Lppt and Zppt with 2 + 2 + 1 bytes come before the
  // packed headers.
  EXPECT_EQ(o.h->first_sot + 12 + 5, t.ppt_offset[0]);
  EXPECT_EQ(2u, t.ppt_length[0]);
  EXPECT_EQ(1u, t.ppt_length[1]);
  EXPECT_EQ(t.ppt_offset[0], t.header_offset);
  // The range ends with the first segment's two bytes; the second segment is a separate range in
  // the lists.
  EXPECT_EQ(t.ppt_offset[0] + 2, t.end_offset);
}

namespace {
struct Part {
  U16 tile;
  U8 index;
  Bytes segments;
  Bytes body;
  // Writes Psot as 0, which the format allows for the last tile-part only, so set it on the last
  // one of the list.
  bool psot_zero = false;
};

// SOC, SIZ, the main-header segments, the given tile-parts in order, EOC.
Bytes tile_parts(const Geometry &g, const Bytes &main, const std::vector<Part> &parts) {
  Bytes b{0xFF, 0x4F};
  append(b, siz(g));
  append(b, main);
  for (const Part &p : parts) {
    // Psot goes in as 0 and is patched below, because the length is known only once the segments
    // and the body are appended.
    Bytes part = sot(p.tile, 0, p.index, 0) + p.segments;
    part.insert(part.end(), {0xFF, 0x93});
    append(part, p.body);
    // Psot counts from the first byte of the SOT marker to the end of the body: 12 + 2 + 3 = 17
    // for three body bytes without extra segments.
    U32 psot = p.psot_zero ? 0 : static_cast<U32>(part.size());
    for (int i = 0; i < 4; ++i) part[6 + static_cast<size_t>(i)] = static_cast<U8>(psot >> (24 - 8 * i));
    append(b, part);
  }
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

// POC entry of one byte component indexes; the order tells the entries apart.
Bytes poc(U8 order) { return seg(0xFF5F, {0, 0, 0, 1, 3, 1, order}); }

const Geometry TWO_TILES{.xsiz = 64, .ysiz = 32, .xtsiz = 32, .ytsiz = 32};
}  // namespace

// A tile-part whose header is refused, or names a tile beyond the grid, is
// stepped over by its length and loses nothing else.
TEST(Jp2TileParts, BrokenTilePartsAreSteppedOver) {
  // Progression order 5 lies beyond the last valid one, 4.
  Bytes bad_cod = cod(0, 5);
  Opened o(tile_parts(TWO_TILES, cod() + qcd(),
                      {{0, 0, {}, {1, 2, 3}},
                       {1, 0, bad_cod, {4}},
                       {7, 0, {}, {5}},
                       {0, 1, {}, {6, 7}},
                       {1, 1, {}, {8}, true}}));
  ASSERT_EQ(0, o.rc);
  S32 parts = 0;
  ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
  // Of five tile-parts, the one with the bad COD and the one for tile 7 drop out.
  EXPECT_EQ(3, parts);
  const JP2_Tile &t0 = o.h->image->tiles[0], &t1 = o.h->image->tiles[1];
  ASSERT_EQ(2, t0.parts_read);
  ASSERT_EQ(1, t1.parts_read);
  // Parts are listed in the order they are accepted: index 1 lands in slot 0, since tile 1's index
  // 0 was refused.
  EXPECT_EQ(1, t1.parts[0].index);
  EXPECT_EQ(3u, t0.parts[0].body_end - t0.parts[0].body_offset);
  EXPECT_EQ(2u, t0.parts[1].body_end - t0.parts[1].body_offset);
  // Psot 0: the tile-part runs to the end of the input (EOC included).
  EXPECT_EQ(o.in.data.size(), t1.parts[0].body_end);
  // One body byte and the two of EOC.
  EXPECT_EQ(3u, t1.parts[0].body_end - t1.parts[0].body_offset);
}

// Every walk starts from what the main header left: tile-part POC and PPT
// segments are read again, not added twice, and tile-part POC entries come
// before the main header's.
TEST(Jp2TileParts, WalkingAgainReadsTilePartSegmentsOnce) {
  // The PPT segments hold one and two bytes, so their lengths tell them apart.
  Bytes ppt0 = seg(0xFF61, {0, 0xAA});
  Bytes ppt1 = seg(0xFF61, {1, 0xBB, 0xCC});
  Opened o(tile_parts(TWO_TILES, cod() + qcd() + poc(4),
                      {{0, 0, poc(1) + ppt0, {1}}, {1, 0, {}, {2}}, {0, 1, poc(2) + ppt1, {3}}}));
  ASSERT_EQ(0, o.rc);
  const JP2_Tile &t0 = o.h->image->tiles[0];
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    S32 parts = 0;
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
    EXPECT_EQ(3, parts);
    // Two tile-part entries and one from the main header. An entry takes six values, so the
    // progressions stand at 0, 6 and 12.
    ASSERT_EQ(3, t0.poc_count);
    EXPECT_EQ(1, t0.poc[0]);
    EXPECT_EQ(2, t0.poc[6]);
    EXPECT_EQ(4, t0.poc[12]);
    EXPECT_EQ(2, t0.ppt_count);
    EXPECT_EQ(1, o.h->image->tiles[1].poc_count);
    // The first tile-part's packet headers start in the first PPT segment.
    EXPECT_EQ(t0.ppt_offset[0], t0.parts[0].header_offset);
    EXPECT_EQ(t0.ppt_offset[0] + 1, t0.parts[0].header_end);
  }
  // Drops what the tile-parts added: the main header's POC entry moves back to the front and the
  // PPT list is empty.
  JP2_Codestream_Restore_Main_State(o.h->image);
  ASSERT_EQ(1, t0.poc_count);
  EXPECT_EQ(4, t0.poc[0]);
  EXPECT_EQ(0, t0.ppt_count);
}

// Main-header packed packet headers are handed out tile-part by tile-part,
// Nppm bytes each, also across PPM segments, the same on every walk.
TEST(Jp2TileParts, PpmHeadersFollowTheTileParts) {
  // The second tile-part's Nppm ends the first segment: its headers start in the next one.
  Bytes ppm0 = seg(0xFF60, {0, 0, 0, 0, 3, 0xA1, 0xA2, 0xA3, 0, 0, 0, 2});
  // Only 0xB1 and 0xB2 belong to the second tile-part, whose Nppm is 2.
  Bytes ppm1 = seg(0xFF60, {1, 0xB1, 0xB2, 0xEE, 0xEE});
  Opened o(tile_parts(TWO_TILES, cod() + qcd() + ppm0 + ppm1, {{0, 0, {}, {1}}, {1, 0, {}, {2}}}));
  ASSERT_EQ(0, o.rc);
  const JP2_Image *img = o.h->image;
  ASSERT_EQ(2, img->ppm_count);
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    S32 parts = 0;
    ASSERT_EQ(0, JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts));
    ASSERT_EQ(2, parts);
    // The four bytes of Nppm come before the headers and are not part of them.
    EXPECT_EQ(img->ppm_offset[0] + 4, img->tiles[0].parts[0].header_offset);
    EXPECT_EQ(img->ppm_offset[0] + img->ppm_length[0], img->tiles[0].parts[0].header_end);
    EXPECT_EQ(0xA1, o.in.data[img->tiles[0].parts[0].header_offset]);
    // No four bytes are skipped here, as this tile-part's Nppm was already read at the end of the
    // first segment.
    EXPECT_EQ(img->ppm_offset[1], img->tiles[1].parts[0].header_offset);
    EXPECT_EQ(0xB1, o.in.data[img->tiles[1].parts[0].header_offset]);
  }
}
