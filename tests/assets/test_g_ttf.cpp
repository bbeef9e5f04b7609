// TrueType text, tested as rules: the size from the height, the advances, fixed
// digits, stopping at the screen's top, the list of rendered glyphs, clipping and
// the work area of rotated text. Glyph widths are checked against FreeType
// opened on the same embedded font, not against stored pixels.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

#include "gfx_assets/g_ttf.h"
#include "test_surface.h"

namespace {

constexpr COLOR kInk = 0xFFFF;

class TrueType : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(G_TRUETYPE_bInit());
    ASSERT_EQ(FT_Init_FreeType(&lib_), 0);
    ASSERT_EQ(FT_New_Memory_Face(lib_, ArialNarrow_Bold_VCcoding.pu8TTFdata,
                                 static_cast<FT_Long>(ArialNarrow_Bold_VCcoding.u32MaxWidth), 0, &face_),
              0);
  }
  void SetUp() override { G_TRUETYPE_vRemoveList(); }

  // Bitmap width of a character rendered at a pixel size, in the coding of map n.
  static int RenderedWidth(unsigned char c, unsigned px, int map = 2) {
    FT_Set_Charmap(face_, face_->charmaps[map]);
    FT_Set_Pixel_Sizes(face_, px, px);
    EXPECT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), FT_LOAD_RENDER), 0);
    return static_cast<int>(face_->glyph->bitmap.width);
  }
  static U32 Width(const std::string &s, U32 h) { return G_TRUETYPE_u32GetWidth(const_cast<char *>(s.c_str()), h, 0); }
  static U32 WidthFixed(const std::string &s, U32 h) {
    return G_TRUETYPE_u32GetWidthNumWidthFixed(const_cast<char *>(s.c_str()), h, 0);
  }
  static void Put(Surface &s, const std::string &text, POINT a, U32 h) {
    G_TRUETYPE_vPut(&s.bm, const_cast<char *>(text.c_str()), &a, kInk, h, 0);
  }
  // Columns and rows holding any changed pixel.
  static void InkBox(const Surface &s, COLOR bg, int &x0, int &x1, int &y0, int &y1) {
    x0 = y0 = 1 << 30, x1 = y1 = -1;
    for (S32 y = 0; y < s.bm.pixels_high; ++y)
      for (S32 x = 0; x < s.bm.pixels_wide; ++x)
        if (s.At(x, y) != bg) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }

  static FT_Library lib_;
  static FT_Face face_;
};
FT_Library TrueType::lib_;
FT_Face TrueType::face_;

TEST_F(TrueType, FaceCarriesTheUnitsCodingsBeforeUnicode) {
  ASSERT_EQ(face_->num_charmaps, 3);
  EXPECT_EQ(face_->charmaps[0]->platform_id, 1);
  EXPECT_EQ(face_->charmaps[1]->platform_id, 1);
  EXPECT_EQ(face_->charmaps[2]->platform_id, 3);
  EXPECT_EQ(face_->charmaps[2]->encoding, FT_ENCODING_UNICODE);
}

TEST_F(TrueType, LargeTextIsDrawnToo) {
  // Glyphs beyond what the small-bitmap cache holds are rendered directly.
  Surface s(400, 300, 0);
  Put(s, "W8", POINT{0, 50}, 150);
  EXPECT_GT(s.Count(kInk), 1000);
  EXPECT_EQ(Width("W", 150), static_cast<U32>(RenderedWidth('W', 204) + 3));
}

TEST_F(TrueType, AdvanceIsGlyphWidthPlusSpacingAtThePixelSizeOfTheHeight) {
  for (U32 h : {22u, 13u, 64u, 100u}) {
    SCOPED_TRACE(h);
    const unsigned px = h * 60 / 44;
    const int spacing = static_cast<int>(h / 64 + 1);
    EXPECT_EQ(Width("W", h), static_cast<U32>(RenderedWidth('W', px) + spacing));
    EXPECT_EQ(Width(" ", h), h / 2);
    EXPECT_EQ(Width("W W", h), 2 * Width("W", h) + h / 2);
  }
  // 22 means pixel size 30, not 22.
  EXPECT_EQ(Width("W", 22), static_cast<U32>(RenderedWidth('W', 30) + 1));
  EXPECT_NE(Width("W", 22), static_cast<U32>(RenderedWidth('W', 22) + 1));
  // 64 adds two pixels per glyph.
  EXPECT_EQ(Width("W", 64), static_cast<U32>(RenderedWidth('W', 87) + 2));
  EXPECT_EQ(Width("", 22), 0u);
  EXPECT_EQ(G_TRUETYPE_u32GetWidth(nullptr, 22, 0), 0u);
}

TEST_F(TrueType, FixedWidthDigitsTakeTheAdvanceOfZero) {
  const U32 h = 30;
  EXPECT_EQ(WidthFixed("12", h), WidthFixed("10", h));
  EXPECT_EQ(WidthFixed("12", h), 2 * Width("0", h));
  EXPECT_EQ(WidthFixed("1.5 kn", h), 2 * Width("0", h) + Width(".", h) + Width(" ", h) + Width("kn", h));
  EXPECT_NE(Width("11", h), Width("00", h));  // the face's own digits differ: the rule matters

  // Drawing keeps each digit left in its cell.
  Surface s(200, 60, 0);
  POINT a{5, 10};
  G_TRUETYPE_vPutNumWidthFixed(&s.bm, const_cast<char *>("10"), &a, kInk, h, 0);
  EXPECT_EQ(a.x, 5);
  Surface one(200, 60, 0);
  Put(one, "0", POINT{5 + static_cast<S32>(Width("0", h)), 10}, h);
  Put(one, "1", POINT{5, 10}, h);
  EXPECT_EQ(s.buffer, one.buffer);
}

TEST_F(TrueType, DrawingStaysWithinWhatItMeasures) {
  Surface s(400, 80, 0);
  const std::string text = "Depth 12.5 ft";
  Put(s, text, POINT{10, 20}, 30);
  int x0, x1, y0, y1;
  InkBox(s, 0, x0, x1, y0, y1);
  EXPECT_GE(x0, 10);
  EXPECT_LT(x1, 10 + static_cast<int>(Width(text, 30)));
  EXPECT_GT(x1, 10 + static_cast<int>(Width(text, 30)) - 20);
  EXPECT_LT(y0, 20);  // the "p" reaches below the baseline
  // Empty text draws nothing.
  Surface e(40, 40, 0);
  Put(e, "", POINT{5, 5}, 30);
  EXPECT_EQ(e.Count(0), 1600);
}

TEST_F(TrueType, AGlyphReachingTheTopRowStopsTheText) {
  const U32 h = 30;
  FT_Set_Charmap(face_, face_->charmaps[2]);
  FT_Set_Pixel_Sizes(face_, h * 60 / 44, h * 60 / 44);
  ASSERT_EQ(FT_Load_Glyph(face_, FT_Get_Char_Index(face_, 'H'), FT_LOAD_RENDER), 0);
  const int top = face_->glyph->bitmap_top;  // rows of "H" above the baseline
  Surface s(800, 480, 0);
  Put(s, "HH", POINT{0, 480 - top}, h);
  EXPECT_EQ(s.Count(0), 800 * 480);
  Put(s, "HH", POINT{0, 479 - top}, h);
  EXPECT_LT(s.Count(0), 800 * 480);
}

TEST_F(TrueType, RenderedGlyphsAreKeptOncePerCharacterAndHeight) {
  Surface s(200, 60, 0);
  ASSERT_EQ(G_TRUETYPE_u32GlyphListLength(), 0u);
  Put(s, "AAB", POINT{0, 10}, 20);
  EXPECT_EQ(G_TRUETYPE_u32GlyphListLength(), 2u);
  const std::vector<U32> first = s.buffer;
  s.Fill(0);
  Put(s, "AAB", POINT{0, 10}, 20);
  EXPECT_EQ(G_TRUETYPE_u32GlyphListLength(), 2u);
  EXPECT_EQ(s.buffer, first);  // the kept copy draws what the cache drew
  Width("CD", 20);
  EXPECT_EQ(G_TRUETYPE_u32GlyphListLength(), 2u);  // measuring adds nothing
  Put(s, "A", POINT{0, 10}, 21);
  EXPECT_EQ(G_TRUETYPE_u32GlyphListLength(), 3u);
  G_TRUETYPE_vRemoveList();
  EXPECT_EQ(G_TRUETYPE_u32GlyphListLength(), 0u);
}

TEST_F(TrueType, EveryPixelIsClippedToTheSurface) {
  // Text hanging over every edge of a small surface; the sanitizer watches the buffer.
  Surface s(30, 20, 0);
  for (const POINT a : {POINT{-15, 5}, POINT{20, 5}, POINT{5, -8}, POINT{5, 15}, POINT{-200, -200}}) {
    Put(s, "Wg8", a, 30);
    G_TRUETYPE_vPutNumWidthFixed(&s.bm, const_cast<char *>("88"), const_cast<POINT *>(&a), kInk, 30, 0);
    G_TRUETYPE_vPutOutlined(&s.bm, const_cast<char *>("Wg"), const_cast<POINT *>(&a), kInk, 30, 0, 0x001F);
  }
  EXPECT_GT(s.Count(kInk), 0);
}

TEST_F(TrueType, RotatedTextTurnsAndItsWorkAreaFitsTheText) {
  const U32 h = 30;
  const std::string text = "N 45";
  Surface up(300, 300, 0), rot0(300, 300, 0), rot90(300, 300, 0);
  Put(up, text, POINT{100, 150}, h);
  const POINT anchor{100, 150}, centre{0, 0};
  G_TRUETYPE_vPutRotated(&rot0.bm, const_cast<char *>(text.c_str()), &anchor, &centre, 0.0, kInk, h, 0);
  G_TRUETYPE_vPutRotated(&rot90.bm, const_cast<char *>(text.c_str()), &anchor, &centre, 1.5707963267948966, kInk, h, 0);
  int ux0, ux1, uy0, uy1, ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
  InkBox(up, 0, ux0, ux1, uy0, uy1);
  InkBox(rot0, 0, ax0, ax1, ay0, ay1);
  InkBox(rot90, 0, bx0, bx1, by0, by1);
  EXPECT_NEAR(ax0, ux0, 1);
  EXPECT_NEAR(ax1, ux1, 1);
  EXPECT_NEAR(ay0, uy0, 1);
  EXPECT_NEAR(ay1, uy1, 1);
  // A quarter turn counter-clockwise: the text runs upwards from the anchor.
  EXPECT_NEAR(by0, 150 + (ux0 - 100), 2);
  EXPECT_NEAR(by1, 150 + (ux1 - 100), 2);
  EXPECT_NEAR(bx1, 100 - (uy0 - 150), 2);

  // Larger than the work area of the unit's original size (96,000 pixels):
  // drawn, without overrunning anything.
  const std::string wide = "MMMMMMMMMMMMMMMMMMMMMMMM";
  ASSERT_GT((Width(wide, 60) + 32) * (60 + 34), 96000u);
  Surface big(800, 480, 0);
  const POINT at{10, 200};
  G_TRUETYPE_vPutRotated(&big.bm, const_cast<char *>(wide.c_str()), &at, &centre, 0.2, kInk, 60, 0);
  EXPECT_LT(big.Count(0), 800 * 480);
  // Tall glyphs (accents, descenders) stay inside the text image.
  G_TRUETYPE_vPutRotated(&big.bm, const_cast<char *>("\xC1g\xC5"), &at, &centre, -0.7, kInk, 120, 0);
}

TEST_F(TrueType, FontSetSelectsTheCharacterMap) {
  // Code 0xC0 is a Latin capital in the standard coding and Cyrillic A in the other.
  G_TRUETYPE_vSelectFontSet(0);
  const U32 latin = Width("\xC0", 60);
  EXPECT_EQ(latin, static_cast<U32>(RenderedWidth(0xC0, 81, 0) + 1));
  G_TRUETYPE_vSelectFontSet(1);
  const U32 cyrillic = Width("\xC0", 60);
  EXPECT_EQ(cyrillic, static_cast<U32>(RenderedWidth(0xC0, 81, 1) + 1));
  Surface a(100, 100, 0), b(100, 100, 0);
  G_TRUETYPE_vSelectFontSet(0);
  Put(a, "\xC0", POINT{5, 20}, 60);
  G_TRUETYPE_vRemoveList();  // kept glyphs keep their old shapes until emptied
  G_TRUETYPE_vSelectFontSet(1);
  Put(b, "\xC0", POINT{5, 20}, 60);
  EXPECT_NE(a.buffer, b.buffer);
  G_TRUETYPE_vSelectFontSet(-4);  // Unicode: ASCII still reads the same
  EXPECT_EQ(Width("A", 30), static_cast<U32>(RenderedWidth('A', 40, 2) + 1));
  G_TRUETYPE_vSelectFontSet(0);
}

TEST_F(TrueType, OutlinedTextHasTextInsideAndOutlineAround) {
  Surface s(300, 120, 0);
  POINT a{20, 40};
  G_TRUETYPE_vPutOutlined(&s.bm, const_cast<char *>("I"), &a, kInk, 40, 0, 0x001F);
  int x0, x1, y0, y1;
  InkBox(s, 0, x0, x1, y0, y1);
  EXPECT_GT(s.Count(kInk), 40);
  int outline = 0;  // the outline colour, pure or blended over the black surface
  for (S32 y = 0; y < 120; ++y)
    for (S32 x = 0; x < 300; ++x) outline += G_COLOR_u32Red(s.At(x, y)) == 0 && G_COLOR_u32Blue(s.At(x, y)) > 0;
  EXPECT_GT(outline, 80);
  // The outline's outermost pixels surround the text colour's.
  Surface t(300, 120, 0);
  Put(t, "I", a, 40);
  int tx0, tx1, ty0, ty1;
  InkBox(t, 0, tx0, tx1, ty0, ty1);
  EXPECT_LT(x0, tx0 + 1);
  EXPECT_GT(x1, tx1 - 1);
  // Long or tall text stops at the edges of its planes rather than past them.
  Surface big(800, 480, 0);
  POINT b{0, 100};
  G_TRUETYPE_vPutOutlined(&big.bm, const_cast<char *>("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"), &b, kInk, 60,
                          0, 0x001F);
  G_TRUETYPE_vPutOutlined(&big.bm, const_cast<char *>("Hg"), &b, kInk, 300, 0, 0x001F);
  EXPECT_GT(big.Count(kInk), 0);
}

}  // namespace
