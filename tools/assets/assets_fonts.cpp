// Bitmap fonts from TrueType faces: each font of the list is rendered in 1 bit
// at the pixel size that gives its digit width and core (capital) height, for
// every 8-bit code of its font set(s), into the stored glyph format (rows from
// the top, leftmost pixel in the most significant bit).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

#include "assets_common.h"
#include "util/u_unicode.h"

namespace assets {
namespace {

struct FontLine {
  std::string name, face;
  int height, ascender, descender, maxWidth, spacing, digitWidth;
  std::vector<int> sets;  // FONT_SET values
};

FontLine Parse(const std::string &line, const std::string &where) {
  const auto w = Split(line);
  if (w.size() != 9) Fail(where + ": expected 9 fields");
  FontLine f;
  f.name = w[0];
  f.face = w[1];
  try {
    f.height = std::stoi(w[2]);
    f.ascender = std::stoi(w[3]);
    f.descender = std::stoi(w[4]);
    f.maxWidth = std::stoi(w[5]);
    f.spacing = std::stoi(w[6]);
    f.digitWidth = std::stoi(w[7]);
  } catch (...) {
    Fail(where + ": bad number");
  }
  f.sets.push_back(std::stoi(w[8]) - 1);
  if (f.height <= 0 || f.ascender < 0 || f.descender < 0 || f.ascender + f.descender >= f.height || f.digitWidth <= 0 ||
      f.maxWidth < 0 || (f.sets[0] != FONT_SET_1 && f.sets[0] != FONT_SET_2)) {
    Fail(where + ": metrics out of range");
  }
  return f;
}

struct Glyph {
  int width = 0;
  std::vector<uint8_t> bits;  // height rows of (width + 7) / 8 bytes
};

std::string Generate(FT_Library lib, const FontLine &f, const std::string &dir, int &widest) {
  FT_Face face;
  if (FT_New_Face(lib, (dir + "/" + f.face).c_str(), 0, &face) != 0) Fail("cannot open face " + f.face);
  // Design metrics: the advance of "0" and the height of "H" in font units.
  if (FT_Load_Char(face, '0', FT_LOAD_NO_SCALE) != 0) Fail(f.face + ": no digit zero");
  const double adv0 = static_cast<double>(face->glyph->metrics.horiAdvance);
  if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) != 0) Fail(f.face + ": no capital H");
  const double capH = static_cast<double>(face->glyph->metrics.height);
  const int core = f.height - f.ascender - f.descender;
  const FT_UInt pxw = static_cast<FT_UInt>(std::lround(f.digitWidth * face->units_per_EM / adv0));
  const FT_UInt pxh = static_cast<FT_UInt>(std::lround(core * face->units_per_EM / capH));
  if (FT_Set_Pixel_Sizes(face, pxw, pxh) != 0) Fail(f.face + ": cannot set size");

  const int baseRow = f.height - 1 - f.descender;  // the cell row standing on the baseline
  std::vector<Glyph> glyphs(256);
  std::vector<bool> present(256, false);
  for (int code = 1; code < 256; ++code) {
    const UCHAR16 u = U_UNICODE_u16CodeToUnicode(static_cast<U8>(code), static_cast<FONT_SET>(f.sets[0]));
    if (u == 0 || u < 0x20) continue;
    const FT_UInt gi = FT_Get_Char_Index(face, u);
    if (gi == 0) continue;
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    const FT_GlyphSlot s = face->glyph;
    const FT_Bitmap &bm = s->bitmap;
    const int left = std::max(0, s->bitmap_left);
    int width = std::max(static_cast<int>((s->advance.x + 32) >> 6), left + static_cast<int>(bm.width));
    if (f.maxWidth > 0) width = std::min(width, f.maxWidth);
    Glyph g;
    g.width = width;
    const int rowBytes = (width + 7) / 8;
    g.bits.assign(static_cast<size_t>(rowBytes) * f.height, 0);
    for (unsigned r = 0; r < bm.rows; ++r) {
      const int k = baseRow - (s->bitmap_top - 1) + static_cast<int>(r);
      if (k < 0 || k >= f.height) continue;
      const uint8_t *src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      for (unsigned c = 0; c < bm.width; ++c) {
        if ((src[c >> 3] & (0x80 >> (c & 7))) == 0) continue;
        const int x = left + static_cast<int>(c);
        if (x >= width) continue;
        g.bits[static_cast<size_t>(k) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    widest = std::max(widest, width);
    glyphs[code] = std::move(g);
    present[code] = true;
  }
  FT_Done_Face(face);

  std::ostringstream out;
  out << "// " << f.name << ": " << f.face << " at " << pxw << " by " << pxh << " pixels.\n";
  out << "namespace {\n";
  for (int code = 0; code < 256; ++code) {
    if (!present[code]) continue;
    const Glyph &g = glyphs[code];
    const std::string id = f.name + "_" + std::to_string(code);
    if (g.bits.empty()) {
      out << "const CHAR_DESC " << id << "_d = {nullptr, " << g.width << "u, 0u};\n";
      continue;
    }
    out << "const BYTE " << id << "_b[] = {\n" << Bytes(g.bits) << "};\n";
    out << "const CHAR_DESC " << id << "_d = {" << id << "_b, " << g.width << "u, sizeof(" << id << "_b)};\n";
  }
  out << "const CHAR_DESC *const " << f.name << "_table[256] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << (present[code] ? "&" + f.name + "_" + std::to_string(code) + "_d" : std::string("nullptr")) << ",";
    out << ((code % 8 == 7) ? "\n" : " ");
  }
  out << "};\n}  // namespace\n";
  return out.str();
}

}  // namespace

int Fonts(int argc, char **argv) {
  if (argc != 3) Fail("usage: velmar-assets fonts OUT.cpp FONTLIST.txt FONT_DIR");
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) Fail("FreeType does not start");
  std::string text = "// Generated by velmar-assets from the font list; do not edit.\n#include \"gfx_assets/g_fonts.h\"\n\n";
  const auto lines = ReadLines(argv[1]);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const FontLine f = Parse(line, std::string(argv[1]) + ":" + std::to_string(i + 1));
    int widest = 0;
    text += Generate(lib, f, argv[2], widest);
    const int maxWidth = f.maxWidth > 0 ? f.maxWidth : widest;
    text += "extern const FONT_DEF " + f.name + ";\nconst FONT_DEF " + f.name + " = {" + f.name + "_table, " +
            std::to_string(f.height) + "u, " + std::to_string(f.ascender) + "u, " + std::to_string(f.descender) +
            "u, " + std::to_string(maxWidth) + "u, " + std::to_string(f.spacing) + "u};\n\n";
  }
  FT_Done_FreeType(lib);
  WriteIfChanged(argv[0], text);
  return 0;
}

}  // namespace assets
