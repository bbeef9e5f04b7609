// JP2 files of our box writer: recognition, colour specifications, palette,
// component mapping, channel definitions, resolution, the metadata boxes and
// the channel map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
Geometry rgb{.csiz = 3};
Bytes cs3() { return codestream(rgb, cod() + qcd()); }
Bytes grey_cs(U16 csiz = 1) {
  Geometry g{.csiz = csiz};
  return codestream(g, cod() + qcd());
}

// Values are appended as single bytes, entry by entry across the columns. Depths are stored as
// bits minus one, so 7 means 8 bits, and their number becomes the column count.
Bytes pclr(U16 ne, const Bytes &depths, const Bytes &values) {
  Bytes p;
  put16(p, ne);
  p.push_back(static_cast<U8>(depths.size()));
  append(p, depths);
  append(p, values);
  return box("pclr", p);
}

// An entry is a 16-bit component, a mapping type (0 direct, 1 through the palette) and a palette
// column. {0, 1, 2} sends component 0 through column 2; the last two are narrowed to a byte each.
Bytes cmap(const std::vector<std::array<U16, 3>> &entries) {
  Bytes p;
  for (auto &e : entries) {
    put16(p, e[0]);
    p.push_back(static_cast<U8>(e[1]));
    p.push_back(static_cast<U8>(e[2]));
  }
  return box("cmap", p);
}

// An entry is channel number, type (0 colour, 1 opacity) and association, 16 bits each after a
// 16-bit count. {0, 0, 3} makes channel 0 the third colour.
Bytes cdef(const std::vector<std::array<U16, 3>> &entries) {
  Bytes p;
  put16(p, static_cast<U16>(entries.size()));
  for (auto &e : entries)
    for (U16 v : e) put16(p, v);
  return box("cdef", p);
}

// Both fractions come first, vertical before horizontal, then the two signed decimal exponents: a
// resolution is numerator / denominator x 10^exponent. The box is nested in a "res " superbox.
Bytes res_box(const char *kind, U16 vn, U16 vd, U16 hn, U16 hd, S8 ve, S8 he) {
  Bytes p;
  for (U16 v : {vn, vd, hn, hd}) put16(p, v);
  p.push_back(static_cast<U8>(ve));
  p.push_back(static_cast<U8>(he));
  return box("res ", box(kind, p));
}

// A minimal ICC profile header with the given class, space and tags.
Bytes icc(const char *cls, const char *space, const char *pcs, const std::vector<const char *> &tags, U32 size = 0) {
  Bytes p(128, 0);
  std::memcpy(&p[12], cls, 4);
  std::memcpy(&p[16], space, 4);
  std::memcpy(&p[20], pcs, 4);
  std::memcpy(&p[36], "acsp", 4);
  // Without tags even the tag count is left out and the profile is exactly 128 bytes; the tests
  // that pass a length of 128 rely on this.
  if (!tags.empty()) {
    put32(p, static_cast<U32>(tags.size()));
    for (const char *t : tags) {
      p.insert(p.end(), t, t + 4);
      // Offset and size of the tag stay 0, so a table entry takes 12 bytes and six tags make a
      // profile of 128 + 4 + 6 x 12 = 204 bytes.
      put32(p, 0);
      put32(p, 0);
    }
  }
  // A non-zero size is written into the header as it stands, without growing the profile, so a
  // test can claim more bytes than there are.
  U32 n = size ? size : static_cast<U32>(p.size());
  p[0] = static_cast<U8>(n >> 24), p[1] = static_cast<U8>(n >> 16), p[2] = static_cast<U8>(n >> 8), p[3] = static_cast<U8>(n);
  return p;
}

Bytes colr_icc(const Bytes &profile, S8 prec = 0) {
  // Method 2 marks a restricted ICC profile; the precedence and a zero approximation byte follow,
  // and the profile starts at the fourth byte of the contents.
  Bytes p{2, static_cast<U8>(prec), 0};
  append(p, profile);
  return box("colr", p);
}

std::vector<std::pair<S32, S32>> channels(Opened &o) {
  std::vector<std::pair<S32, S32>> v;
  const JP2_Channel *map = nullptr;
  S32 n = 0;
  EXPECT_EQ(0, JP2_Decompress_GetChannelDefs(o.h, &map, &n));
  // If the getter fails, n is still 0 and the result is an empty list.
  for (S32 i = 0; i < n; ++i) v.emplace_back(map[i].type, map[i].asoc);
  return v;
}
// Every entry of a metadata kind as text, through its count and data getters.
using CountGetter = S32 (*)(JP2_Decomp_Handle, S32 *);
using DataGetter = S32 (*)(JP2_Decomp_Handle, S32, U8 **, U32 *);
std::vector<std::string> texts(Opened &o, CountGetter count, DataGetter get) {
  std::vector<std::string> all;
  S32 n = 0;
  EXPECT_EQ(0, count(o.h, &n));
  for (S32 i = 0; i < n; ++i) {
    U8 *data = nullptr;
    U32 len = 0;
    EXPECT_EQ(0, get(o.h, i, &data, &len));
    // Each entry is copied into a string before the next getter call, so the result does not
    // depend on how long the returned pointer stays valid.
    all.emplace_back(reinterpret_cast<char *>(data), len);
  }
  return all;
}
}  // namespace

TEST(Jp2File, RecognitionAndBoxWalk) {
  // The major brand is "jpx " and the compatible one "jpxb"; neither is "jp2 ", and the file must
  // still count as JP2.
  Bytes jpx = jp2_signature() + box("ftyp", Bytes{'j', 'p', 'x', ' ', 0, 0, 0, 0, 'j', 'p', 'x', 'b'}) +
              box("jp2h", ihdr(64, 48, 1) + colr_enum(17)) + box("jp2c", grey_cs());
  // Not recognised as JP2, this file is read as a raw codestream, and its first bytes are those of
  // the signature box where SOC should be.
  Bytes other_brand = jp2_signature() + box("ftyp", Bytes{'m', 'j', 'p', '2', 0, 0, 0, 0}) + box("jp2c", grey_cs());
  Bytes xl = jp2_signature() + ftyp() + box("jp2h", ihdr(64, 48, 1) + colr_enum(17), true) + box("jp2c", grey_cs(), true);
  Bytes xl_high = jp2_signature() + ftyp() + box("jp2h", ihdr(64, 48, 1) + colr_enum(17)) + box("jp2c", grey_cs(), true);
  // The codestream ends the file and the 8-byte XLBox directly precedes it, so this index is the
  // top byte of the length; setting it to 1 adds 2^56.
  xl_high[xl_high.size() - grey_cs().size() - 8] = 1;  // XLBox above 32 bits
  // A length of 5 is smaller than the 8-byte box header and cannot be stepped over, so the valid
  // codestream behind it is not reached.
  Bytes short_box = jp2_signature() + ftyp() + box("jp2h", ihdr(64, 48, 1)) + Bytes{0, 0, 0, 5, 'f', 'r', 'e', 'e'} +
                    box("jp2c", grey_cs());
  Bytes no_codestream = jp2_signature() + ftyp() + box("jp2h", ihdr(64, 48, 1));
  Bytes mismatch = jp2_file(ihdr(64, 48, 3) + colr_enum(16), grey_cs());
  struct Row {
    const char *what;
    Bytes data;
    S32 code;
    intptr_t is_jp2;
  };
  const Row rows[] = {
      {"jpx brand without jp2", jpx, 0, 1},
      {"raw codestream", grey_cs(), 0, 0},
      {"other brand is a raw codestream and lacks SOC", other_brand, JP2_ERR_CODESTREAM, 0},
      {"XLBox lengths", xl, 0, 1},
      {"XLBox above 32 bits", xl_high, JP2_ERR_UNSUPPORTED, 0},
      {"box length 5 ends the walk", short_box, JP2_ERR_CODESTREAM, 0},
      {"no codestream box", no_codestream, JP2_ERR_SHORT_READ, 0},
      {"header and SIZ disagree on Csiz", mismatch, JP2_ERR_CODESTREAM, 0},
  };
  for (const Row &r : rows) {
    Opened o(r.data);
    EXPECT_EQ(r.code, o.rc) << r.what;
    // The is_jp2 column counts for successful rows alone; a failed Start leaves no handle to ask,
    // and the memory balance is checked instead.
    if (r.code == 0) EXPECT_EQ(r.is_jp2, o.prop(9)) << r.what;
    else EXPECT_EQ(0, o.alloc.live) << r.what;
  }
}

TEST(Jp2File, ColourSpecifications) {
  {
    // The second argument is the precedence. The later box wins with 5 against 2, so the active
    // space is 20, from enumerated value 16, and not 30, from value 18.
    Opened o(jp2_file(ihdr(64, 48, 3) + colr_enum(18, 2) + colr_enum(16, 5), cs3()));
    ASSERT_EQ(0, o.rc);
    EXPECT_EQ(20, o.prop(20));
    S32 n = 0;
    const S32 *e = nullptr;
    ASSERT_EQ(0, JP2_Decompress_GetColorSpec(o.h, &n, &e));
    ASSERT_EQ(2, n);
    // Three numbers per specification, in file order: colour space, precedence, approximation.
    EXPECT_EQ((std::vector<S32>{30, 2, 0, 20, 5, 0}), std::vector<S32>(e, e + 6));
    EXPECT_EQ(0, JP2_Decompress_SetColorSpec(o.h, 0));
    EXPECT_EQ(30, o.prop(20));
    // Two specifications make 0 and 1 the valid indices.
    EXPECT_EQ(JP2_ERR_CSPEC_INDEX, JP2_Decompress_SetColorSpec(o.h, 2));
    // The choice of specification 0 above made 30 the active space, so 20 is now refused and 30
    // accepted.
    EXPECT_EQ(JP2_ERR_COLOUR_SPACE, JP2_Decompress_SetProp(o.h, 20, 20));
    EXPECT_EQ(0, JP2_Decompress_SetProp(o.h, 20, 30));
  }
  {
    Opened o(jp2_file(ihdr(64, 48, 3) + colr_enum(18, 5) + colr_enum(16, 5), cs3()));
    ASSERT_EQ(0, o.rc);
    EXPECT_EQ(30, o.prop(20));  // equal precedence: the first stays
  }
  {
    Opened o(jp2_file(ihdr(64, 48, 1) + colr_enum(19), grey_cs()));
    ASSERT_EQ(0, o.rc);
    S32 n;
    const S32 *e;
    ASSERT_EQ(0, JP2_Decompress_GetColorSpec(o.h, &n, &e));
    // Enumerated value 19 does not make Start fail: the first triple reports space 10 with
    // precedence -128, the lowest a signed byte holds.
    EXPECT_EQ((std::vector<S32>{10, -128, 4}), std::vector<S32>(e, e + 3));
  }
  {
    // A 35-byte CIELab box takes the defaults, offsets from the component depths.
    Geometry g{.csiz = 3, .ssiz = 9};
    Opened o(jp2_file(ihdr(64, 48, 3) + colr_enum(14), codestream(g, cod() + qcd())));
    ASSERT_EQ(0, o.rc);
    S32 lab[7];
    ASSERT_EQ(0, JP2_Decompress_GetLAB(o.h, lab));
    EXPECT_EQ((std::vector<S32>{100, 0, 170, 512, 200, 512, 0x00443530}), std::vector<S32>(lab, lab + 7));
    EXPECT_EQ(JP2_ERR_NULL_POINTER, JP2_Decompress_GetLAB(o.h, nullptr));
    U8 *p;
    U32 len;
    // There is no ICC profile to hand out when the colour space comes from an enumerated value.
    EXPECT_EQ(JP2_ERR_COLOUR_SPACE, JP2_Decompress_GetICC(o.h, &p, &len));
  }
}

TEST(Jp2File, IccProfiles) {
  Bytes rgb_in = icc("scnr", "RGB ", "XYZ ", {"rTRC", "gTRC", "bTRC", "rXYZ", "gXYZ", "bXYZ"});
  {
    Opened o(jp2_file(ihdr(64, 48, 3) + colr_icc(rgb_in), cs3()));
    ASSERT_EQ(0, o.rc);
    EXPECT_EQ(40, o.prop(20));
    EXPECT_EQ(1, o.h->out.icc_restricted);
    U8 *p = nullptr;
    U32 len = 0;
    ASSERT_EQ(0, JP2_Decompress_GetICC(o.h, &p, &len));
    ASSERT_EQ(rgb_in.size(), len);
    EXPECT_EQ(rgb_in, Bytes(p, p + len));
    p[0] = 0xEE;  // the caller may alter its copy
    ASSERT_EQ(0, JP2_Decompress_GetICC(o.h, &p, &len));
    // The first byte is the top of the size field, 0 for a 204-byte profile, so the 0xEE written
    // above would show if the handle's own profile had been handed out.
    EXPECT_EQ(rgb_in[0], p[0]);
    EXPECT_EQ(3, o.h->channel_count);
  }
  Bytes bad = icc("scnr", "RGB ", "XYZ ", {});
  // Byte 36 starts the "acsp" signature; one wrong letter is enough to refuse the profile and with
  // it the whole file.
  bad[36] = 'x';
  Bytes forged = colr_icc(rgb_in);
  forged[0] = 0x7F;  // LBox claims about 2 GB
  // The second row's colr box has only two bytes, method and precedence, and ends before the
  // approximation byte. The third claims more data than the file holds.
  const std::pair<Bytes, S32> rows[] = {
      {jp2_file(ihdr(64, 48, 3) + colr_icc(bad), cs3()), JP2_ERR_ICC},
      {jp2_file(ihdr(64, 48, 3) + box("colr", Bytes{2, 0}), cs3()), JP2_ERR_COLOUR_SPACE},
      {jp2_file(ihdr(64, 48, 3) + forged, cs3()), JP2_ERR_HEADER_DATA},
  };
  for (const auto &[data, code] : rows) {
    Opened o(data);
    EXPECT_EQ(code, o.rc);
    EXPECT_EQ(0, o.alloc.live);
    // This bounds the number of allocations, not their size: a refused file must not cause a long
    // run of them.
    EXPECT_LT(o.alloc.made, 64);
  }
}

TEST(Jp2File, Resolution) {
  Opened o(jp2_file(ihdr(64, 48, 1) + colr_enum(17) + res_box("resc", 3780, 1, 11811, 1, 0, 0) +
                        res_box("resd", 378, 1, 5, 2, 1, -1),
                    grey_cs()));
  ASSERT_EQ(0, o.rc);
  struct Row {
    S32 unit, kind;
    U32 v, h;
  };
  // Unit 2 is per metre and unit 0 per inch: 3780 x 0.0254 = 96.01 gives 96 and 11811 x 0.0254 =
  // 299.9994 gives 300, so results are rounded. For kind 1, the resd box, vertical is 378 x 10 =
  // 3780, while horizontal is 5 / 2 x 0.1 = 0.25 and becomes 0.
  const Row rows[] = {{0, 0, 96, 300}, {1, 0, 378000, 1181100}, {2, 0, 3780, 11811}, {2, 1, 3780, 0}, {0, 1, 96, 0}};
  for (const Row &r : rows) {
    // Starting at 1 shows that an expected 0 was really written by the call.
    U32 v = 1, h = 1;
    ASSERT_EQ(0, JP2_Decompress_GetResolution(o.h, &v, &h, nullptr, r.unit, r.kind));
    EXPECT_EQ(r.v, v) << r.unit << r.kind;
    EXPECT_EQ(r.h, h) << r.unit << r.kind;
  }
  U32 v, h;
  S32 raw[6];
  EXPECT_EQ(JP2_ERR_RES_KIND, JP2_Decompress_GetResolution(o.h, &v, &h, raw, 0, 2));
  EXPECT_EQ(JP2_ERR_RES_UNIT, JP2_Decompress_GetResolution(o.h, &v, &h, raw, 3, 0));
  ASSERT_EQ(0, JP2_Decompress_GetResolution(o.h, &v, &h, raw, 0, 1));
  // The raw values are regrouped by axis as numerator, denominator, exponent, whereas the box
  // stores both exponents at the end.
  EXPECT_EQ((std::vector<S32>{378, 1, 1, 5, 2, -1}), std::vector<S32>(raw, raw + 6));
  Opened none(jp2_file(ihdr(64, 48, 1) + colr_enum(17), grey_cs()));
  // A file without a resolution box is no error: the call succeeds and gives 0.
  ASSERT_EQ(0, JP2_Decompress_GetResolution(none.h, &v, &h, nullptr, 0, 0));
  EXPECT_EQ(0u, v);
  Bytes bad_sub = res_box("resc", 1, 1, 1, 1, 0, 0);
  // The outer header takes 8 bytes and the inner length 4, so byte 12 is the first letter of the
  // inner box type. An unknown type inside "res " makes Start fail.
  bad_sub[12] = 'x';
  Opened bad(jp2_file(ihdr(64, 48, 1) + colr_enum(17) + bad_sub, grey_cs()));
  EXPECT_EQ(JP2_ERR_RES_BOX, bad.rc);
}

TEST(Jp2File, MetadataBoxes) {
  // The first 16 bytes are the UUID and the last two the payload; the getters below return the two
  // parts separately.
  Bytes uuid_contents{0x33, 0xC7, 0xA4, 0xD2, 0xB8, 0x1D, 0x47, 0x23, 0xA0, 0xBA, 0xF1, 0xA3, 0xE0, 0x97, 0xAD, 0x38, 'i', 'p'};
  Bytes tail = box("xml ", {'<', 'a', '/', '>'}) + box("uuid", uuid_contents) + box("jp2i", {'I', 'P'});
  // An XML box of length 0 runs to the end of the input.
  Bytes last{0, 0, 0, 0, 'x', 'm', 'l', ' ', '<', 'b', '/', '>'};
  Opened o(jp2_file(ihdr(64, 48, 1) + colr_enum(17), grey_cs(), box("xml ", {'<', 'h', '/', '>'}), tail + last));
  ASSERT_EQ(0, o.rc);
  // Entries keep file order, so indices 0 to 2 are valid and 3 is the first one refused.
  EXPECT_EQ((std::vector<std::string>{"<h/>", "<a/>", "<b/>"}),
            texts(o, JP2_Decompress_GetXML_Num, JP2_Decompress_GetXML_Data));
  S32 n = 0;
  U8 *data;
  U32 len;
  EXPECT_EQ(JP2_ERR_META_INDEX, JP2_Decompress_GetXML_Data(o.h, 3, &data, &len));
  ASSERT_EQ(0, JP2_Decompress_GetUUID_Num(o.h, &n));
  EXPECT_EQ(1, n);
  U8 id[16];
  ASSERT_EQ(0, JP2_Decompress_GetUUID_Id(o.h, 0, id));
  EXPECT_EQ(Bytes(uuid_contents.begin(), uuid_contents.begin() + 16), Bytes(id, id + 16));
  EXPECT_EQ(JP2_ERR_NULL_POINTER, JP2_Decompress_GetUUID_Id(o.h, 0, nullptr));
  ASSERT_EQ(0, JP2_Decompress_GetUUID_Data(o.h, 0, &data, &len));
  EXPECT_EQ("ip", std::string(reinterpret_cast<char *>(data), len));
  ASSERT_EQ(0, JP2_Decompress_GetIP_Num(o.h, &n));
  EXPECT_EQ(1, n);
  ASSERT_EQ(0, JP2_Decompress_GetUUID_Info_Num(o.h, &n));
  // A plain uuid box is not a UUID-info box; having none is a count of 0, not an error.
  EXPECT_EQ(0, n);
}

TEST(Jp2File, ForgedBoxLengthsAllocateOnlyWhatArrives) {
  Bytes xml = box("xml ", {'<', 'a', '/', '>'});
  xml[0] = 0x40;  // about 1 GB claimed
  Opened o(jp2_file(ihdr(64, 48, 1) + colr_enum(17), grey_cs(), {}, xml));
  // The length is now 0x4000000C for a 12-byte box at the end of the file, yet Start accepts it;
  // the short data shows up when the entry is fetched.
  ASSERT_EQ(0, o.rc);
  U8 *data;
  U32 len;
  // This is a warning, not a refusal: the four bytes that exist are delivered and len says how
  // many.
  EXPECT_EQ(JP2_WARN_SHORT_DATA, JP2_Decompress_GetXML_Data(o.h, 0, &data, &len));
  EXPECT_EQ(4u, len);
  // The scratch buffer must stay below 1 MiB, so it cannot have been sized from the claimed
  // length.
  EXPECT_LT(o.h->scratch_cap, 1u << 20);
}

TEST(Jp2File, ChannelMaps) {
  // Two entries of three 8-bit columns: entry 0 is 1, 2, 3 and entry 1 is 4, 5, 6.
  Bytes pal3 = pclr(2, {7, 7, 7}, {1, 2, 3, 4, 5, 6});
  // One component feeds three channels, each through its own palette column.
  Bytes cm3 = cmap({{{0, 1, 0}}, {{0, 1, 1}}, {{0, 1, 2}}});
  struct Row {
    const char *what;
    Bytes header;
    U16 csiz;
    S32 code;
    // Expected type and association of each channel, in output order; {0xFFFF, 0} is a channel
    // with no defined meaning.
    std::vector<std::pair<S32, S32>> map;
    // For each output position, the index of the source component.
    std::vector<U32> order;
  };
  // Definitions are sorted into colour order: with channel 0 as colour 3 and channel 2 as colour
  // 1, the order is 2, 1, 0. In the opacity row channel 1 is the grey and comes first, channel 0
  // the opacity. With the palette, all three outputs come from component 0. A palette and a
  // mapping must appear together, and a mapping may name only existing components and columns:
  // column 7 of three and component 4 of one are refused.
  const Row rows[] = {
      {"grey with three components", colr_enum(17), 3, 0, {{0, 1}, {0xFFFF, 0}, {0xFFFF, 0}}, {0, 1, 2}},
      {"palette of three columns", colr_enum(16) + pal3 + cm3, 1, 0, {{0, 1}, {0, 2}, {0, 3}}, {0, 0, 0}},
      {"palette without mapping", colr_enum(16) + pal3, 1, JP2_ERR_PCLR_NO_CMAP, {}, {}},
      {"mapping without palette", colr_enum(16) + cm3, 1, JP2_ERR_CMAP_NO_PCLR, {}, {}},
      {"mapping of a missing column", colr_enum(16) + pal3 + cmap({{{0, 1, 0}}, {{0, 1, 1}}, {{0, 1, 7}}}), 1,
       JP2_ERR_CMAP, {}, {}},
      {"mapping of a missing component", colr_enum(17) + pclr(2, {7}, {1, 2}) + cmap({{{4, 1, 0}}}), 1, JP2_ERR_CMAP, {}, {}},
      {"direct where the palette is needed", colr_enum(16) + pal3 + cmap({{{0, 0, 0}}, {{0, 1, 1}}, {{0, 1, 2}}}), 1,
       JP2_ERR_CMAP, {}, {}},
      {"definitions reorder", colr_enum(16) + cdef({{{0, 0, 3}}, {{1, 0, 2}}, {{2, 0, 1}}}), 3, 0,
       {{0, 1}, {0, 2}, {0, 3}}, {2, 1, 0}},
      {"definition with opacity", colr_enum(17) + cdef({{{1, 0, 1}}, {{0, 1, 0}}}), 2, 0, {{0, 1}, {1, 0}}, {1, 0}},
      {"definitions lack a colour", colr_enum(16) + cdef({{{0, 0, 1}}, {{1, 0, 2}}}), 3, JP2_ERR_CDEF, {}, {}},
      {"definition of a channel beyond the components", colr_enum(17) + cdef({{{5, 0, 1}}}), 1, JP2_ERR_CDEF, {}, {}},
  };
  for (const Row &r : rows) {
    Opened o(jp2_file(ihdr(64, 48, r.csiz) + r.header, grey_cs(r.csiz)));
    EXPECT_EQ(r.code, o.rc) << r.what;
    if (r.code != 0) {
      EXPECT_EQ(0, o.alloc.live) << r.what;
      // A refused file has no handle, so its empty map and order are not compared.
      continue;
    }
    EXPECT_EQ(r.map, channels(o)) << r.what;
    EXPECT_EQ(r.order, std::vector<U32>(o.h->out.order, o.h->out.order + o.h->out.order_count)) << r.what;
  }
  Opened p(jp2_file(ihdr(64, 48, 1) + colr_enum(16) + pal3 + cm3, grey_cs(1)));
  EXPECT_EQ(21, p.prop(20));
  const JP2_Palette *pal = nullptr;
  ASSERT_EQ(0, JP2_Decompress_GetPalette(p.h, &pal));
  ASSERT_NE(nullptr, pal);
  EXPECT_EQ(2, pal->entries);
  EXPECT_EQ(3, pal->columns);
  EXPECT_EQ(8, pal->depth[2]);
  // Values are indexed by column, then entry: column 2 of entry 1 is the last of the six. The
  // depth above reads 8 because the stored 7 is bits minus one.
  EXPECT_EQ(6, pal->values[2][1]);
  EXPECT_EQ(0, JP2_Decompress_SetProp(p.h, 20, 20));
  EXPECT_EQ(JP2_ERR_COLOUR_SPACE, JP2_Decompress_SetProp(p.h, 20, 10));
  // 21 is what this palette file reports as its colour space, but it is not a value that can be
  // set; 20 can.
  EXPECT_EQ(JP2_ERR_VALUE, JP2_Decompress_SetProp(p.h, 20, 21));
}

TEST(Jp2Icc, Check) {
  struct Row {
    const char *what;
    Bytes profile;
    S32 code, restricted, channels;
  };
  Bytes six = icc("scnr", "RGB ", "XYZ ", {"rTRC", "gTRC", "bTRC", "rXYZ", "gXYZ", "bXYZ"});
  Bytes short_table = six;
  // The cut at 140 falls inside the first tag entry, which spans bytes 132 to 143, while the
  // header still claims 204 bytes.
  short_table.resize(140);
  Bytes wrong_sig = icc("mntr", "GRAY", "XYZ ", {});
  wrong_sig[36] = 'b';
  // Restricted needs the full tag set and an XYZ connection space: RGB without bXYZ or with Lab is
  // still valid but not restricted, and grey needs kTRC. In the xCLR spaces the first character is
  // a hexadecimal channel count, so FCLR has 15. Refused profiles report 0 for both outputs.
  const Row rows[] = {
      {"127 bytes", Bytes(127, 0), JP2_ERR_ICC, 0, 0},
      {"grey display profile without tags", icc("mntr", "GRAY", "XYZ ", {}), 0, 0, 1},
      {"restricted RGB input", six, 0, 1, 3},
      {"RGB input without bXYZ", icc("scnr", "RGB ", "XYZ ", {"rTRC", "gTRC", "bTRC", "rXYZ", "gXYZ"}), 0, 0, 3},
      {"RGB input with Lab connection", icc("scnr", "RGB ", "Lab ", {"rTRC"}), 0, 0, 3},
      {"CMYK", icc("prtr", "CMYK", "Lab ", {}), 0, 0, 4},
      {"grey input with kTRC", icc("scnr", "GRAY", "XYZ ", {"kTRC"}), 0, 1, 1},
      {"9CLR", icc("prtr", "9CLR", "Lab ", {}), 0, 0, 9},
      {"FCLR", icc("prtr", "FCLR", "Lab ", {}), 0, 0, 15},
      {"unknown space", icc("prtr", "ZZZZ", "Lab ", {}), JP2_ERR_ICC, 0, 0},
      {"unknown connection space", icc("prtr", "RGB ", "RGB ", {}), JP2_ERR_ICC, 0, 0},
      {"no acsp", wrong_sig, JP2_ERR_ICC, 0, 0},
      {"size above the length", icc("mntr", "GRAY", "XYZ ", {}, 500), JP2_ERR_ICC, 0, 0},
      {"tag table beyond the end", short_table, JP2_ERR_ICC, 0, 0},
  };
  for (const Row &r : rows) {
    S32 restricted = 9, channels = 9, usable = 9;
    EXPECT_EQ(r.code, JP2_General_CheckICC(r.profile.data(), static_cast<U32>(r.profile.size()), &usable, &restricted,
                                           &channels))
        << r.what;
    EXPECT_EQ(r.restricted, restricted) << r.what;
    EXPECT_EQ(r.channels, channels) << r.what;
  }
  S32 usable, restricted, channels;
  Bytes cmyk = icc("prtr", "CMYK", "Lab ", {});
  ASSERT_EQ(0, JP2_General_CheckICC(cmyk.data(), 128, &usable, &restricted, &channels));
  // CMYK passes the check with code 0 and is still not usable, so a caller must look at this flag
  // as well as the return code.
  EXPECT_EQ(0, usable);
  Bytes lab_rgb = icc("mntr", "RGB ", "Lab ", {});
  ASSERT_EQ(0, JP2_General_CheckICC(lab_rgb.data(), 128, &usable, &restricted, &channels));
  EXPECT_EQ(1, usable);
}

// UUID-info boxes hand out their UUID list and URL; the IPTC getters see only
// the UUID boxes of the IPTC UUID.
TEST(Jp2File, UuidInfoAndIptc) {
  const Bytes iptc_id{0x33, 0xC7, 0xA4, 0xD2, 0xB8, 0x1D, 0x47, 0x23, 0xA0, 0xBA, 0xF1, 0xA3, 0xE0, 0x97, 0xAD, 0x38};
  // The list opens with a 16-bit count of 2, followed by 2 x 16 = 32 bytes numbered 0 to 31.
  Bytes list{0, 2};
  for (U8 i = 0; i < 32; ++i) list.push_back(i);
  // The URL box starts with four bytes of version and flags, which must not appear in the returned
  // text.
  Bytes uinf = box("uinf", box("ulst", list) + box("url ", {0, 0, 0, 0, 'h', 't', 't', 'p', ':', 'x'}));
  // A UUID list that claims more UUIDs than the box holds.
  Bytes short_uinf = box("uinf", box("ulst", {0, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  // The foreign UUID box in the middle shows that IPTC indices count matching boxes alone: index 1
  // is the third uuid box, and index 2 is refused.
  Bytes tail = box("uuid", iptc_id + Bytes{'a'}) + box("uuid", Bytes(16, 0x22) + Bytes{'b'}) +
               box("uuid", iptc_id + Bytes{'c', 'd'}) + uinf + short_uinf;
  Opened o(jp2_file(ihdr(64, 48, 1) + colr_enum(17), grey_cs(), {}, tail));
  ASSERT_EQ(0, o.rc);
  EXPECT_EQ((std::vector<std::string>{"a", "cd"}), texts(o, JP2_Decompress_GetIPTC_Num, JP2_Decompress_GetIPTC_Data));
  S32 n = 0;
  U8 *data;
  U32 len;
  EXPECT_EQ(JP2_ERR_META_INDEX, JP2_Decompress_GetIPTC_Data(o.h, 2, &data, &len));
  EXPECT_EQ(JP2_ERR_META_INDEX, JP2_Decompress_GetIPTC_Data(o.h, -1, &data, &len));
  ASSERT_EQ(0, JP2_Decompress_GetUUID_Info_Num(o.h, &n));
  EXPECT_EQ(2, n);
  U8 *uuids, *url;
  S16 count;
  U32 url_len;
  ASSERT_EQ(0, JP2_Decompress_GetUUID_Info_Data(o.h, 0, &uuids, &count, &url, &url_len));
  EXPECT_EQ(2, count);
  EXPECT_EQ(Bytes(list.begin() + 2, list.end()), Bytes(uuids, uuids + 32));
  EXPECT_EQ("http:x", std::string(reinterpret_cast<char *>(url), url_len));
  // Only the whole UUIDs that are there, no URL, and the short-data warning.
  EXPECT_EQ(JP2_WARN_SHORT_DATA, JP2_Decompress_GetUUID_Info_Data(o.h, 1, &uuids, &count, &url, &url_len));
  // The short list claims 5 UUIDs but has 17 bytes after its count: one whole UUID of 16 and a
  // stray byte that is dropped.
  EXPECT_EQ(1, count);
  EXPECT_EQ(1, uuids[0]);
  EXPECT_EQ(0u, url_len);
  EXPECT_EQ(JP2_ERR_META_INDEX, JP2_Decompress_GetUUID_Info_Data(o.h, 2, &uuids, &count, &url, &url_len));
  EXPECT_EQ(JP2_ERR_NULL_POINTER, JP2_Decompress_GetUUID_Info_Data(o.h, 0, nullptr, &count, &url, &url_len));
  EXPECT_EQ(JP2_ERR_HANDLE, JP2_Decompress_GetIPTC_Num(nullptr, &n));
}

// The profile dump writes the header fields and the tag table to log.txt in
// the current directory; a refused profile leaves it empty.
TEST(Jp2Icc, ParseWritesTheDump) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running side by side from sharing one log.txt.
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_icc_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path was = fs::current_path();
  fs::current_path(dir);
  auto log = [] {
    std::ifstream f("log.txt");
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  Bytes p = icc("scnr", "RGB ", "XYZ ", {"rTRC", "gTRC", "bTRC", "rXYZ", "gXYZ", "bXYZ", "desc"});
  p[8] = 2, p[9] = 0x10;                            // version 2.16
  // Each date field is a 16-bit big-endian number: 0x07E7 is 2023, and the others need just their
  // low byte.
  p[24] = 0x07, p[25] = 0xE7, p[27] = 3, p[29] = 14, p[31] = 9, p[33] = 5, p[35] = 7;  // 2023-03-14 09:05:07
  std::memcpy(&p[40], "APPL", 4);
  std::memcpy(&p[48], "ACME", 4);
  // The first tag entry starts at 132, after the header and the count; its offset is at 136 and
  // its size at 140, with the low byte last in each.
  p[132 + 4 + 3] = 200, p[132 + 8 + 3] = 14;        // rTRC at 200, 14 bytes
  EXPECT_EQ(0, JP2_ICC_Parse(p.data(), static_cast<U32>(p.size())));
  // Read before the next parse, because that one empties the same file.
  std::string text = log();
  Bytes grey = icc("mntr", "GRAY", "XYZ ", {});
  EXPECT_EQ(JP2_ERR_ICC, JP2_ICC_Parse(grey.data(), 128));  // no room for a tag table
  std::string refused = log();
  EXPECT_EQ(JP2_ERR_ICC, JP2_ICC_Parse(p.data(), 127));
  // The old directory is restored before the temporary one is deleted and before the comparisons,
  // so a failed expectation does not affect the cleanup.
  fs::current_path(was);
  fs::remove_all(dir);
  // The profile size is 128 + 4 + 7 x 12 = 216. A tag's range ends at offset + size - 1: 200 + 14
  // - 1 = 213, and a tag with zero offset and size therefore prints -1. The "desc" tag has no
  // descriptive name in the dump.
  for (const char *line : {"\nParsing ICC Profile Header\n--------------------------\n",
                           "Profile Size      : 216\n", "Profile Version   : 02.16.00.00\n",
                           "Device/Profile    : 0x73636e72 (Input Device)\n", "Colour Space      : 'RGB'\n",
                           "PCS               : 'XYZ'\n", "Created           : 14/03/2023 at 09: 5: 7\n",
                           "Profile File Sig  : 0x61637370\n", "Primary Platform  : Apple Computer, Inc.\n",
                           "Device Man.       : ACME\n",
                           "\nParsing ICC Profile Tag Table\n-----------------------------\n",
                           "Tag    0 : 0x72545243 (  200 ->   213)  Red TRC\n",
                           "Tag    5 : 0x6258595a (    0 ->    -1)  Blue matrix column\n",
                           "Tag    6 : 0x64657363 (    0 ->    -1)  \n"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << "\nin\n" << text;
  EXPECT_EQ("", refused);
}
