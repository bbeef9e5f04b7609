// Build-time generator of the raster library's three built-in bitmap fonts.
// Reads bitmap font sources with FreeType and writes the font bodies (257
// little-endian offsets, then one record per glyph: advance width and the
// rows bottom first, leftmost pixel in bit 0) as a C++ source.
//
//   velmar-grfonts OUT.cpp SRC_6x9 SRC_6x11 SRC_9x15
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FontSpec {
  const char* array;
  int width;
  int height;
  int rowSize;
  int descender;
  std::vector<int> codes;  // codes with a glyph of their own, ascending
};

// The unit's 8-bit text coding: Latin-1 with a few additions.
unsigned UnicodeOf(int code) {
  switch (code) {
    case 24:
      return 0x2191;  // arrow up
    case 25:
      return 0x2193;  // arrow down
    case 127:
      return 0x00B0;  // small raised ring (degrees)
    case 130:
      return 0x201A;
    case 138:
      return 0x0160;
    case 140:
      return 0x0152;
    case 154:
      return 0x0161;
    case 156:
      return 0x0153;
    default:
      return static_cast<unsigned>(code);
  }
}

std::vector<int> TextCodes() {
  std::vector<int> c = {24, 25};
  for (int i = 33; i <= 127; ++i) c.push_back(i);
  for (int i : {130, 138, 140, 154, 156}) c.push_back(i);
  for (int i = 161; i <= 165; ++i) c.push_back(i);
  for (int i : {167, 169, 176, 177, 181, 182}) c.push_back(i);
  for (int i = 191; i <= 255; ++i) c.push_back(i);
  return c;
}

void PutLE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool Build(FT_Library lib, const char* path, const FontSpec& spec, std::vector<uint8_t>& body) {
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path, 0, &face) != 0) {
    std::fprintf(stderr, "grfonts: cannot open font source %s\n", path);
    return false;
  }
  if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    std::fprintf(stderr, "grfonts: %s has no Unicode character map\n", path);
    FT_Done_Face(face);
    return false;
  }
  const size_t block = 1 + static_cast<size_t>(spec.height) * spec.rowSize;
  const size_t records = 1 + spec.codes.size();
  body.assign(257 * 4 + records * block, 0);
  const size_t blankAt = 257 * 4;
  for (int i = 0; i < 256; ++i) PutLE32(body, 4 * i, static_cast<uint32_t>(blankAt));
  PutLE32(body, 4 * 256, 0xFFFFFFFFu);
  body[blankAt] = static_cast<uint8_t>(spec.width);

  size_t at = blankAt + block;
  for (int code : spec.codes) {
    PutLE32(body, 4 * code, static_cast<uint32_t>(at));
    body[at] = static_cast<uint8_t>(spec.width);
    const unsigned uc = UnicodeOf(code);
    if (FT_Get_Char_Index(face, uc) == 0 ||
        FT_Load_Char(face, uc, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
      std::fprintf(stderr, "grfonts: %s: no glyph for U+%04X (code %d), left blank\n", path, uc, code);
      at += block;
      continue;
    }
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned br = 0; br < bm.rows; ++br) {
      const int above = g->bitmap_top - 1 - static_cast<int>(br);  // 0: first row above the baseline
      const int r = spec.descender + above;                        // 0: the cell's bottom row
      if (r < 0 || r >= spec.height) continue;
      const unsigned char* src = bm.buffer + static_cast<long>(br) * bm.pitch;
      for (unsigned bc = 0; bc < bm.width; ++bc) {
        bool ink;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          ink = (src[bc / 8] >> (7 - bc % 8)) & 1;
        } else {
          ink = src[bc] >= 128;
        }
        const int k = g->bitmap_left + static_cast<int>(bc);
        if (!ink || k < 0 || k >= spec.width) continue;
        body[at + 1 + static_cast<size_t>(r) * spec.rowSize + k / 8] |= static_cast<uint8_t>(1u << (k % 8));
      }
    }
    at += block;
  }
  FT_Done_Face(face);
  return true;
}

void Emit(FILE* out, const FontSpec& spec, const std::vector<uint8_t>& body) {
  std::fprintf(out, "const U8 %s[%zu] = {\n", spec.array, body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    std::fprintf(out, "%s0x%02X,%s", i % 16 == 0 ? "  " : "", body[i], i % 16 == 15 ? "\n" : " ");
  }
  std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUT.cpp SRC_6x9 SRC_6x11 SRC_9x15\n", argv[0]);
    return 2;
  }
  const FontSpec specs[3] = {
      {"g_au8FontBody06x09", 6, 9, 1, 2, {'+', '-', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', 127}},
      {"g_au8FontBody06x11", 6, 11, 1, 2, TextCodes()},
      {"g_au8FontBody09x15", 9, 15, 2, 3, TextCodes()},
  };
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    std::fprintf(stderr, "grfonts: FreeType did not start\n");
    return 1;
  }
  std::vector<uint8_t> bodies[3];
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) ok = Build(lib, argv[2 + i], specs[i], bodies[i]);
  FT_Done_FreeType(lib);
  if (!ok) return 1;

  const std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* out = std::fopen(tmp.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "grfonts: cannot write %s\n", tmp.c_str());
    return 1;
  }
  std::fprintf(out, "// Generated by velmar-grfonts; do not edit.\n#include \"gr_fontdata.h\"\n\n");
  for (int i = 0; i < 3; ++i) Emit(out, specs[i], bodies[i]);
  const bool written = std::fclose(out) == 0;
  if (!written || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "grfonts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
