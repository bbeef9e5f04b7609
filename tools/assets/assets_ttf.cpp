// The TrueType font of the instrument views: the face's character maps are
// replaced by three, in this order: an 8-bit map (platform 1, encoding 0,
// format 6) for the unit's coding of each of the two font sets, and the face's
// own Unicode map (platform 3, encoding 1, format 4). Tables the renderer does
// not read are left out. The result is written as a byte array with its
// FONT_DEF (the file size in u32MaxWidth).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "assets_common.h"
#include "util/u_unicode.h"

namespace assets {
namespace {

uint32_t Be32(const std::vector<uint8_t> &d, size_t o) {
  if (o + 4 > d.size()) Fail("font file truncated");
  return (uint32_t{d[o]} << 24) | (uint32_t{d[o + 1]} << 16) | (uint32_t{d[o + 2]} << 8) | d[o + 3];
}
uint16_t Be16(const std::vector<uint8_t> &d, size_t o) {
  if (o + 2 > d.size()) Fail("font file truncated");
  return static_cast<uint16_t>((d[o] << 8) | d[o + 1]);
}
void Put16(std::vector<uint8_t> &d, uint16_t v) {
  d.push_back(static_cast<uint8_t>(v >> 8));
  d.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t> &d, uint32_t v) {
  Put16(d, static_cast<uint16_t>(v >> 16));
  Put16(d, static_cast<uint16_t>(v));
}
void Set32(std::vector<uint8_t> &d, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[o + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t Checksum(const std::vector<uint8_t> &d, size_t o, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < n ? d[o + i + k] : 0);
    sum += w;
  }
  return sum;
}

// The Unicode (3, 1) subtable of a cmap table, as stored.
std::vector<uint8_t> UnicodeSubtable(const std::vector<uint8_t> &cmap) {
  const uint16_t n = Be16(cmap, 2);
  for (uint16_t i = 0; i < n; ++i) {
    const size_t rec = 4 + 8u * i;
    if (Be16(cmap, rec) == 3 && Be16(cmap, rec + 2) == 1) {
      const uint32_t off = Be32(cmap, rec + 4);
      if (Be16(cmap, off) != 4) Fail("the Unicode map is not format 4");
      const uint16_t len = Be16(cmap, off + 2);
      if (off + len > cmap.size()) Fail("cmap truncated");
      return std::vector<uint8_t>(cmap.begin() + off, cmap.begin() + off + len);
    }
  }
  Fail("the face has no Unicode map");
}

// Format 6 subtable of 256 codes.
std::vector<uint8_t> CodingSubtable(FT_Face face, FONT_SET set) {
  std::vector<uint8_t> t;
  Put16(t, 6);
  Put16(t, 10 + 2 * 256);
  Put16(t, 0);    // language-independent
  Put16(t, 0);    // first code
  Put16(t, 256);  // entries
  for (int code = 0; code < 256; ++code) {
    const UCHAR16 u = U_UNICODE_u16CodeToUnicode(static_cast<U8>(code), set);
    Put16(t, u == 0 ? 0 : static_cast<uint16_t>(FT_Get_Char_Index(face, u)));
  }
  return t;
}

}  // namespace

int Ttf(int argc, char **argv) {
  if (argc != 2) Fail("usage: velmar-assets ttf OUT.cpp FONT.ttf");
  const std::vector<uint8_t> src = ReadFile(argv[1]);
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0 ||
      FT_New_Memory_Face(lib, src.data(), static_cast<FT_Long>(src.size()), 0, &face) != 0) {
    Fail(std::string("cannot open ") + argv[1]);
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) Fail("the face has no Unicode map");

  // Tables kept: what a TrueType renderer reads.
  static const std::set<std::string> kKeep = {"cmap", "cvt ", "fpgm", "gasp", "glyf", "head", "hhea",
                                              "hmtx", "loca", "maxp", "name", "OS/2", "post", "prep"};
  std::map<std::string, std::vector<uint8_t>> tables;
  const uint16_t numTables = Be16(src, 4);
  for (uint16_t i = 0; i < numTables; ++i) {
    const size_t rec = 12 + 16u * i;
    const std::string tag(src.begin() + rec, src.begin() + rec + 4);
    const uint32_t off = Be32(src, rec + 8), len = Be32(src, rec + 12);
    if (static_cast<uint64_t>(off) + len > src.size()) Fail("table " + tag + " beyond the file");
    if (kKeep.count(tag)) tables[tag] = std::vector<uint8_t>(src.begin() + off, src.begin() + off + len);
  }
  for (const auto &need : kKeep) {
    if (need != "cvt " && need != "fpgm" && need != "prep" && need != "gasp" && !tables.count(need)) {
      Fail("the face lacks table " + need);
    }
  }

  std::vector<uint8_t> set1 = CodingSubtable(face, FONT_SET_1), set2 = CodingSubtable(face, FONT_SET_2);
  std::vector<uint8_t> uni = UnicodeSubtable(tables["cmap"]);
  std::vector<uint8_t> cmap;
  Put16(cmap, 0);
  Put16(cmap, 3);
  uint32_t off = 4 + 3 * 8;
  for (const auto *sub : {&set1, &set2, &uni}) {
    Put16(cmap, sub == &uni ? 3 : 1);
    Put16(cmap, sub == &uni ? 1 : 0);
    Put32(cmap, off);
    off += static_cast<uint32_t>(sub->size());
  }
  for (const auto *sub : {&set1, &set2, &uni}) cmap.insert(cmap.end(), sub->begin(), sub->end());
  tables["cmap"] = cmap;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  // The new file: offset table, records in tag order, tables 4-byte aligned.
  const uint16_t n = static_cast<uint16_t>(tables.size());
  uint16_t pow2 = 1, log2 = 0;
  while (pow2 * 2 <= n) pow2 *= 2, ++log2;
  std::vector<uint8_t> out;
  Put32(out, 0x00010000);
  Put16(out, n);
  Put16(out, static_cast<uint16_t>(pow2 * 16));
  Put16(out, log2);
  Put16(out, static_cast<uint16_t>(n * 16 - pow2 * 16));
  size_t pos = 12 + 16u * n;
  size_t headOffset = 0;
  std::vector<uint8_t> body;
  for (auto &[tag, data] : tables) {
    if (tag == "head") {
      if (data.size() < 12) Fail("head table too short");
      Set32(data, 8, 0);
      headOffset = pos;
    }
    out.insert(out.end(), tag.begin(), tag.end());
    Put32(out, Checksum(data, 0, data.size()));
    Put32(out, static_cast<uint32_t>(pos));
    Put32(out, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    while (body.size() % 4) body.push_back(0);
    pos = 12 + 16u * n + body.size();
  }
  out.insert(out.end(), body.begin(), body.end());
  Set32(out, headOffset + 8, 0xB1B0AFBAu - Checksum(out, 0, out.size()));

  std::ostringstream text;
  text << "// Generated by velmar-assets from " << argv[1] << "; do not edit.\n"
       << "#include \"gfx_assets/g_ttf.h\"\n\nnamespace {\nalignas(4) const U8 s_au8Font[] = {\n"
       << Bytes(out) << "};\n\nconstexpr FONT_DEF MakeFont() {\n  FONT_DEF f{};\n  f.pu8TTFdata = s_au8Font;\n"
       << "  f.u32MaxWidth = sizeof(s_au8Font);\n  return f;\n}\n}  // namespace\n\n"
       << "const FONT_DEF ArialNarrow_Bold_VCcoding = MakeFont();\n";
  WriteIfChanged(argv[0], text.str());
  return 0;
}

}  // namespace assets
