// Bitmap fonts: the glyph layout rules on small hand-made fonts, and the metrics
// and coverage of the generated fonts in both font sets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "gfx_assets/g_fonts.h"
#include "test_surface.h"
#include "util/u_unicode.h"

namespace {

constexpr COLOR kInk = 0x07E0;

// A font of one 10-pixel-wide glyph ('A', 2 bytes a row) and one 3-wide ('B').
const BYTE kGlyphA[] = {0xC0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00};
const BYTE kGlyphB[] = {0xE0, 0xE0, 0xE0, 0xE0};
// The byte count has to be bytes per row times the font height: 10 columns take (10 + 7) / 8 = 2
// bytes, times 4 rows = 8.
const CHAR_DESC kDescA = {kGlyphA, 10, sizeof kGlyphA};
const CHAR_DESC kDescB = {kGlyphB, 3, sizeof kGlyphB};
// Indexed by character code: 65 null entries come first, so the two glyphs land at 'A' (65) and
// 'B' (66). The entries after them are null by aggregate initialisation, which makes 'Z' a missing
// glyph.
const CHAR_DESC *const kTable[256] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, &kDescA, &kDescB};
// Height 4 with one ascender row and one descender row leaves a core of 2; the widest glyph is 10
// and the spacing is 2. Measured string widths do not include that spacing: "AB" is 10 + 3 = 13.
const FONT_DEF kFont = {kTable, 4, 1, 1, 10, 2};

TEST(BitmapFont, GlyphBitsMostSignificantFirstAcrossBytes) {
  Surface s(16, 8, 0);
  const POINT a{2, 3};
  G_FONTS_vPut(&s.bm, kInk, &a, &kFont, 'A');
  // Top row (y = 3 + 4 - 1 - 1 = 5): columns 0, 1 and 9; the row below the
  // baseline (y = 2) has column 0.
  EXPECT_EQ(s.Grid(kInk),
            (std::vector<std::string>{"................", "................", "..##.......#....", "................",
                                      "................", "..#.............", "................", "................"}));
}

TEST(BitmapFont, RowsSitOnTheBaselineWithTheDescenderBelow) {
  // Height 22, descender 4, anchor y 100: rows 117 down to 96.
  std::vector<BYTE> bits(22, 0x80);
  const CHAR_DESC d = {bits.data(), 1, 22};
  const CHAR_DESC *table[256] = {};
  table['I'] = &d;
  const FONT_DEF font = {table, 22, 4, 4, 1, 0};
  Surface s(4, 130, 0);
  const POINT a{1, 100};
  G_FONTS_vPut(&s.bm, kInk, &a, &font, 'I');
  EXPECT_EQ(s.At(1, 117), kInk);
  EXPECT_EQ(s.At(1, 96), kInk);
  EXPECT_EQ(s.At(1, 118), 0);
  EXPECT_EQ(s.At(1, 95), 0);
  EXPECT_EQ(s.Count(kInk), 22);
}

TEST(BitmapFont, StringAdvancesTheAnchorByWhatItMeasures) {
  Surface s(30, 6, 0);
  POINT a{1, 1};
  const BYTE text[] = "AB";
  G_STRING_vPut(&s.bm, kInk, &a, &kFont, text);
  EXPECT_EQ(a.x, 1 + 13);
  EXPECT_EQ(G_STRING_u32GetWidth(&kFont, text), 13u);
  EXPECT_EQ(s.At(11, 3), kInk);  // 'B' starts right after the 10 columns of 'A'
  EXPECT_EQ(G_STRING_u32GetWidth(&kFont, reinterpret_cast<const BYTE *>("")), 0u);
  EXPECT_EQ(G_STRING_u32GetWidth(&kFont, nullptr), 0u);
  POINT b{1, 1};
  // A null text must leave the anchor where it was, in line with its measured width of 0.
  G_STRING_vPut(&s.bm, kInk, &b, &kFont, nullptr);
  EXPECT_EQ(b.x, 1);
}

TEST(BitmapFont, MissingGlyphsShowAsBoxes) {
  Surface s(12, 12, 0);
  const POINT a{1, 1};
  // A null table entry and a font without a table get different boxes, 4 and 6 wide, so both cases
  // are measured and drawn.
  EXPECT_EQ(G_FONTS_u32GetWidth(&kFont, 'Z'), 4u);
  G_FONTS_vPut(&s.bm, kInk, &a, &kFont, 'Z');
  EXPECT_EQ(s.Count(kInk), 3 * 3);
  const FONT_DEF noTable = {nullptr, 4, 0, 0, 0, 0};
  EXPECT_EQ(G_FONTS_u32GetWidth(&noTable, 'A'), 6u);
  s.Fill(0);
  G_FONTS_vPut(&s.bm, kInk, &a, &noTable, 'A');
  EXPECT_EQ(s.Count(kInk), 36);
}

TEST(BitmapFont, AGlyphWithFewerBytesThanItsRowsIsNotDrawn) {
  // One byte short of the 8 that 2 bytes by 4 rows need. The whole glyph is dropped, including the
  // rows whose bits are present.
  const CHAR_DESC shortDesc = {kGlyphA, 10, sizeof kGlyphA - 1};
  const CHAR_DESC *table[256] = {};
  table['A'] = &shortDesc;
  const FONT_DEF font = {table, 4, 1, 1, 10, 0};
  Surface s(16, 8, 0);
  const POINT a{2, 3};
  G_FONTS_vPut(&s.bm, kInk, &a, &font, 'A');
  EXPECT_EQ(s.Count(kInk), 0);
}

// Queries on a null font answer 0, while drawing with one ends the process, as the death test
// below expects.
TEST(BitmapFont, FieldsAndNullFont) {
  EXPECT_EQ(G_FONTS_u32GetCoreHeight(&kFont), 2u);
  EXPECT_EQ(G_FONTS_u32GetInterCharSpacing(&kFont), 2u);
  EXPECT_EQ(G_FONTS_u32GetHeight(nullptr), 0u);
  EXPECT_EQ(G_FONTS_u32GetCoreHeight(nullptr), 0u);
  EXPECT_EQ(G_FONTS_u32GetWidth(nullptr, 'A'), 0u);
  EXPECT_EQ(G_STRING_u32GetHeight(&kFont), 4u);
}

// GoogleTest runs suites whose name ends in DeathTest before the others, so keep the suffix when
// renaming.
TEST(BitmapFontDeathTest, BadPointerIsFatal) {
  char dir[] = "/tmp/velmar-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // Set before the EXPECT_EXIT statements, since each runs in a child process that inherits this
  // environment.
  setenv("VELMAR_CWD", dir, 1);
  Surface s(4, 4, 0);
  const POINT a{0, 0};
  EXPECT_EXIT(G_FONTS_vPut(&s.bm, kInk, &a, nullptr, 'A'), testing::ExitedWithCode(10), "");
  EXPECT_EXIT(G_FONTS_vPut(&s.bm, kInk, nullptr, &kFont, 'A'), testing::ExitedWithCode(10), "");
}

// Expected metrics of one font: digit is the advance of '0' to '9', checked to within one pixel,
// and set chooses the mapping from codes to Unicode that decides which codes need a glyph.
struct Generated {
  const FONT_DEF *font;
  U32 height, ascender, descender, digit;
  FONT_SET set;
};
// In the first four names the second number is the core height: 22 - 4 - 4 = 14 and 27 - 5 - 5 =
// 17. In the f fonts it is the whole height, as in 14 for f9x14.
const Generated kGenerated[] = {{&velmar_11x14_font_def, 22, 4, 4, 11, FONT_SET_1},
                                {&velmar_11x14_Cro_Rus_font_def, 22, 4, 4, 11, FONT_SET_2},
                                {&velmar_16x17_font_def, 27, 5, 5, 16, FONT_SET_1},
                                {&velmar_16x17_Cro_Rus_font_def, 27, 5, 5, 16, FONT_SET_2},
                                {&f9x14_font_def, 14, 1, 0, 9, FONT_SET_1},
                                {&f15x21_font_def, 21, 2, 0, 15, FONT_SET_1},
                                {&f18x32_font_def, 32, 3, 0, 18, FONT_SET_1},
                                {&f21x38_font_def, 38, 3, 0, 21, FONT_SET_1},
                                {&f31x57_font_def, 57, 5, 0, 31, FONT_SET_1},
                                {&f34x62_font_def, 62, 5, 0, 34, FONT_SET_1},
                                {&f40x71_font_def, 71, 6, 0, 40, FONT_SET_1},
                                {&f44x76_font_def, 76, 6, 0, 44, FONT_SET_1},
                                {&atwentfourfourthreegreek_font_def, 43, 7, 8, 24, FONT_SET_1}};

TEST(GeneratedFonts, MetricsGlyphsAndCoverage) {
  EXPECT_EQ(velmar_11x14_font_def.u32MaxWidth, 18u);
  EXPECT_EQ(velmar_11x14_font_def.u32InterCharSpacing, 2u);
  EXPECT_EQ(f9x14_font_def.u32MaxWidth, 12u);
  for (const Generated &g : kGenerated) {
    SCOPED_TRACE(g.height);
    const FONT_DEF &f = *g.font;
    EXPECT_EQ(f.u32Height, g.height);
    EXPECT_EQ(f.u32Ascender, g.ascender);
    EXPECT_EQ(f.u32Descender, g.descender);
    for (int code = 0; code < 256; ++code) {
      const CHAR_DESC *d = f.ppCharDesc[code];
      const UCHAR16 u = U_UNICODE_u16CodeToUnicode(static_cast<U8>(code), g.set);
      // Every printable character of the set has its glyph, and only those.
      EXPECT_EQ(d != nullptr, u >= 0x20) << code;
      // The check above does not stop the test, so a null entry has to be skipped before it is
      // dereferenced.
      if (d == nullptr) continue;
      EXPECT_LE(d->u32Width, f.u32MaxWidth) << code;
      // Rows are padded to whole bytes: a glyph 11 wide in a font 22 high holds 2 * 22 = 44 bytes.
      EXPECT_EQ(d->u32Bytes, (d->u32Width + 7) / 8 * f.u32Height) << code;
    }
    // Digits share one advance, close to the width in the font's name.
    const U32 w0 = G_FONTS_u32GetWidth(&f, '0');
    for (BYTE c = '1'; c <= '9'; ++c) EXPECT_EQ(G_FONTS_u32GetWidth(&f, c), w0);
    EXPECT_NEAR(static_cast<double>(w0), g.digit, 1.0);
    // A capital fills the core band, standing on the baseline.
    Surface s(100, 100, 0);
    // The ten rows below the anchor hold the deepest descender (8), and the tallest font (76)
    // reaches at most y 85, so the surface does not clip the glyph.
    const POINT a{2, 10};
    G_FONTS_vPut(&s.bm, kInk, &a, &f, 'H');
    // Start values outside the surface: if nothing is drawn, bottom stays 1000 and the baseline
    // check fails.
    int top = -1, bottom = 1000;
    for (S32 y = 0; y < 100; ++y)
      for (S32 x = 0; x < 100; ++x)
        if (s.At(x, y) == kInk) top = std::max(top, y), bottom = std::min(bottom, y);
    EXPECT_EQ(bottom, 10);
    EXPECT_NEAR(top - bottom + 1, static_cast<int>(G_FONTS_u32GetCoreHeight(&f)), 1);
  }
}

TEST(GeneratedFonts, TheTwoSetsDrawDifferentLettersForTheSameCode) {
  // 0xC0 is a Latin capital with grave in the standard set and Cyrillic A in the other.
  ASSERT_EQ(U_UNICODE_u16CodeToUnicode(0xC0, FONT_SET_2), 0x0410);
  Surface a(40, 40, 0), b(40, 40, 0);
  const POINT at{2, 10};
  G_FONTS_vPut(&a.bm, kInk, &at, &velmar_16x17_font_def, 0xC0);
  G_FONTS_vPut(&b.bm, kInk, &at, &velmar_16x17_Cro_Rus_font_def, 0xC0);
  EXPECT_NE(a.buffer, b.buffer);
  // Holds only while the standard set is selected. The selection is shared state, which is why the
  // language test below ends by choosing language 0 again.
  EXPECT_EQ(std_16x17_font_def_ptr, &velmar_16x17_font_def);
  EXPECT_EQ(std_11x14_font_def_ptr, &velmar_11x14_font_def);
}

TEST(GeneratedFonts, EachLanguageTakesTheSetOfItsLetters) {
  // Croatian, Russian and Bulgarian write with the second set; a language past
  // the table falls back to the standard one.
  for (U32 lang = 0; lang < 24; ++lang) {
    U_FONTS_vSelectFontSet(lang);
    const bool second = lang == 15 || lang == 16 || lang == 17;
    EXPECT_EQ(std_11x14_font_def_ptr, second ? &velmar_11x14_Cro_Rus_font_def : &velmar_11x14_font_def) << lang;
    EXPECT_EQ(std_16x17_font_def_ptr, second ? &velmar_16x17_Cro_Rus_font_def : &velmar_16x17_font_def) << lang;
  }
  U_FONTS_vSelectFontSet(0);
}

}  // namespace
