/*
 * Checks rectangles, 4-bit bitmaps and the three built-in fonts by painting on small surfaces and
 * reading the pixels back. The palette gives every index its own colour, so a painted pixel tells
 * which nibble it came from. Font tests depend on the fixture, which loads the fonts, registers
 * them in slots 0 to 2 and sets the palette; a surface then selects a slot before it prints.
 * Rectangle coordinates count up from the bottom, while the pen in gc.cp holds a column and a row
 * counted from the top.
 */
#include "gr_test_surface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Palette: index v gives colour 0x100 + v, so painted values show the nibble.
const U16* TestPalette() {
  // Static, so that the pointer given to gr_SetColorPalette stays valid after the return.
  static U16 p[16];
  for (int i = 0; i < 16; ++i) p[i] = static_cast<U16>(0x100 + i);
  return p;
}

// Both corners are included, and rows count from the top.
PixelSet Block(S32 c0, S32 r0, S32 c1, S32 r1) {
  PixelSet out;
  for (S32 r = r0; r <= r1; ++r)
    for (S32 x = c0; x <= c1; ++x) out.insert({x, r});
  return out;
}

// At file scope because gr_AddFont receives their addresses, and the slots are used after SetUp
// has returned.
FONT g_fonts[3];

class GrText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(fnt_INIT_Roduvidis06x09(&g_fonts[0]), 0);
    ASSERT_EQ(fnt_INIT_Roduvidis06x11(&g_fonts[1]), 0);
    ASSERT_EQ(fnt_INIT_Roduvidis09x15(&g_fonts[2]), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(gr_AddFont(&g_fonts[i], i), GR_OK);
    gr_SetColorPalette(TestPalette());
  }
};

}  // namespace

TEST(GrRectangle, CornersOrderedAndCutToTheClip) {
  struct Case {
    S32 x, y, w, h;
    PixelSet expected;
  } cases[] = {
      {10, 10, 5, 3, Block(10, 87, 14, 89)},
      {10, 10, 0, 1, Block(9, 89, 10, 89)},   // width 0: x - 1 and x
      {10, 10, -3, 1, Block(6, 89, 10, 89)},  // negative width: x - 4 .. x
      {95, 0, 10, 2, Block(95, 98, 99, 99)},  // cut at the surface edge
  };
  for (const Case& c : cases) {
    TestSurface s(100, 100);
    // On 100 rows, y = 10 is row 89, so a height of 3 covers rows 87 to 89.
    EXPECT_EQ(gr_DrawRectangle(&s.gc, c.x, c.y, c.w, c.h), GR_OK);
    EXPECT_EQ(s.Painted(), c.expected) << c.x << "," << c.w;
  }
  TestSurface s(100, 100);
  gr_SetClipArea(&s.gc, 50, 50, 10, 10);
  EXPECT_EQ(gr_DrawRectangle(&s.gc, 0, 0, 20, 20), GR_WARN_OUTSIDE_CLIP);
  EXPECT_EQ(s.Count(), 0u);
}

TEST(GrBitmap, NibblesRowsDirectionsTransparencyAndClip) {
  gr_SetColorPalette(TestPalette());
  // 3 x 3, 2 bytes per row, bottom row first; pixel j from nibble j.
  static const U8 img[2][6] = {{0x12, 0x30, 0x45, 0x60, 0x78, 0x90}, {0xFF, 0xF0, 0xFF, 0xF0, 0xFF, 0xF0}};
  TestSurface s(20, 60);
  // Three 4-bit pixels need two bytes, and the last nibble is padding: 0x12, 0x30 holds 1, 2, 3.
  // The second dimension of img is a second bitmap of the same set, chosen by the last print
  // argument.
  ASSERT_EQ(gr_InitBitmap(&s.gc, &img[0][0], 4, PIXELDIM{3, 3}, 6), GR_OK);
  EXPECT_EQ(s.gc.bmpattrib.type, 4);
  gr_SetColor(&s.gc, Direct(0x4242));
  s.gc.cp = PIXELPOS{5, 50};
  EXPECT_EQ(gr_PrintBitmapWithType(&s.gc, 4, 0), GR_OK);
  EXPECT_EQ(s.At(5, 50), 0x101);
  EXPECT_EQ(s.At(6, 50), 0x102);
  EXPECT_EQ(s.At(7, 50), 0x103);
  // The second pair of bytes lands one row higher, since the pen marks the bottom row.
  EXPECT_EQ(s.At(5, 49), 0x104);
  EXPECT_EQ(s.At(7, 48), 0x109);
  EXPECT_EQ(gr_GetColor(&s.gc), 0x4242u) << "colour put back";
  EXPECT_EQ(s.gc.cp.px, 5) << "the pen does not move";

  // Transparent index 15 leaves the surface.
  TestSurface t(20, 20, 0x7777);
  gr_InitBitmap(&t.gc, &img[0][0], 4, PIXELDIM{3, 3}, 6);
  gr_SetTranspAttr(&t.gc, 1, 15);
  t.gc.cp = PIXELPOS{5, 10};
  // Bitmap 1 consists of index 15 only, so nothing may be painted.
  gr_PrintBitmapWithType(&t.gc, 4, 1);
  EXPECT_EQ(t.Count(0x7777), 0u);

  // Directions: the bottom-left pixel stays at the pen; pixel 1 of the bottom
  // row goes right, down, left, up for directions 0, 1, 2, 3.
  const S32 step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (PRINTDIR d = 0; d < 4; ++d) {
    TestSurface u(20, 20);
    gr_InitBitmap(&u.gc, &img[0][0], 4, PIXELDIM{3, 3}, 6);
    gr_SetBitmapDirection(&u.gc, d);
    gr_SetBitmapZoom(&u.gc, 2, 1);
    u.gc.cp = PIXELPOS{10, 10};
    EXPECT_EQ(gr_PrintBitmapWithType(&u.gc, 4, 0), GR_OK);
    EXPECT_EQ(u.At(10, 10), 0x101) << int(d);
    // The horizontal zoom of 2 turns with the bitmap, so pixel 1 lies two steps along the
    // direction, whichever way that points.
    EXPECT_EQ(u.At(10 + 2 * step[d][0], 10 + 2 * step[d][1]), 0x102) << int(d);
    EXPECT_EQ(u.Count(), 18u);
  }
  // Zoom 0 prints nothing; partly outside paints the inside part.
  TestSurface z(20, 20);
  gr_InitBitmap(&z.gc, &img[0][0], 4, PIXELDIM{3, 3}, 6);
  gr_SetBitmapZoom(&z.gc, 0, 1);
  EXPECT_EQ(gr_PrintBitmapWithType(&z.gc, 4, 0), GR_OK);
  EXPECT_EQ(z.Count(), 0u);
  TestSurface p(20, 20);
  gr_InitBitmap(&p.gc, &img[0][0], 4, PIXELDIM{3, 3}, 6);
  // Only columns 18 and 19 and rows 1 and 0 lie on the surface, which leaves 2 x 2 pixels.
  p.gc.cp = PIXELPOS{18, 1};
  EXPECT_EQ(gr_PrintBitmapWithType(&p.gc, 4, 0), GR_WARN_OUTSIDE_CLIP);
  EXPECT_EQ(p.Count(), 4u);
  // A set that was never registered is refused.
  EXPECT_EQ(gr_PrintBitmapWithType(&p.gc, 99, 0), GR_ERR_TABLE_INDEX);
}

TEST_F(GrText, BuiltInFontBodiesHaveTheirLayout) {
  struct Case {
    const FONT* f;
    // A record is one advance byte and then the rows: 1 + 15 * 2 = 31 for the 9 x 15 font.
    const char* name;
    S32 w, h, block, row, desc, records;
  } cases[] = {{&g_fonts[0], "Roduvidis06x09", 6, 9, 10, 1, 2, 16},
               {&g_fonts[1], "Roduvidis06x11", 6, 11, 12, 1, 2, 179},
               {&g_fonts[2], "Roduvidis09x15", 9, 15, 31, 2, 3, 179}};
  for (const Case& c : cases) {
    EXPECT_STREQ(c.f->FontDescr, c.name);
    EXPECT_EQ(c.f->PixWidth, c.w);
    EXPECT_EQ(c.f->PixHeight, c.h);
    EXPECT_EQ(c.f->BlockSize, c.block);
    EXPECT_EQ(c.f->RowSize, c.row);
    EXPECT_EQ(c.f->Descender, c.desc);
    const U8* t = c.f->TablePtr;
    // The table holds 4-byte offsets, lowest byte first, one for each character code plus an end
    // mark at index 256.
    auto off = [&](int i) {
      return U32(t[4 * i]) | U32(t[4 * i + 1]) << 8 | U32(t[4 * i + 2]) << 16 | U32(t[4 * i + 3]) << 24;
    };
    EXPECT_EQ(off(256), 0xFFFFFFFFu);
    std::set<U32> records;
    // Characters may share a record, so the set can be smaller than 256.
    for (int i = 0; i < 256; ++i) records.insert(off(i));
    EXPECT_EQ(static_cast<S32>(records.size()), c.records);
    EXPECT_EQ(*records.begin(), 257u * 4u) << "the blank glyph follows the table";
    EXPECT_EQ(off(' '), 257u * 4u);
    // Every record advances the full cell; digits have ink.
    for (U32 r : records) EXPECT_EQ(t[r], c.w);
    int ink = 0;
    // Starts at 1 to skip the advance byte, which is never zero and would count as ink.
    for (int b = 1; b < c.block; ++b) ink += t[off('8') + b] != 0;
    EXPECT_GT(ink, 0);
  }
  EXPECT_EQ(fnt_INIT_Roduvidis06x09(nullptr), 1);
  EXPECT_EQ(gr_GetFontWidth(2), 9);
  EXPECT_EQ(gr_GetFontHeight(1), 11);
  EXPECT_EQ(gr_GetFontDescender(2), 3);
}

TEST_F(GrText, GlyphCellsTransparencyAndMissingGlyphs) {
  TestSurface s(40, 20, 0x7777);
  gr_SetFontType(&s.gc, 0);
  gr_SetColor(&s.gc, Direct(0xFFFF));
  s.gc.cp = PIXELPOS{2, 15};
  // 'A' has no glyph in the numerals font: a blank cell, pen + 6.
  EXPECT_EQ(gr_PrintString(&s.gc, "A"), GR_OK);
  EXPECT_EQ(s.gc.cp.px, 8);
  // The pen is the cell's bottom-left pixel: 6 columns from 2 and 9 rows up from 15.
  EXPECT_EQ(s.Painted(0x7777), Block(2, 7, 7, 15)) << "the whole cell in palette entry 0";
  for (auto [x, r] : s.Painted(0x7777)) EXPECT_EQ(s.At(x, r), 0x100);

  TestSurface t(40, 20, 0x7777);
  gr_SetFontType(&t.gc, 0);
  gr_SetColor(&t.gc, Direct(0xFFFF));
  gr_SetTranspAttr(&t.gc, 1, 15);
  t.gc.cp = PIXELPOS{2, 15};
  gr_PrintString(&t.gc, "8");
  EXPECT_GT(t.Count(0x7777), 0u);
  for (auto [x, r] : t.Painted(0x7777)) {
    // Background pixels have index 0, not 15, and still stay unpainted here.
    EXPECT_EQ(t.At(x, r), 0xFFFF) << "only ink with transparency";
    EXPECT_GE(x, 2);
    EXPECT_LE(x, 7);
    EXPECT_GE(r, 7);
    EXPECT_LE(r, 15);
  }
}

TEST_F(GrText, ZoomDirectionsAndSlantedBaselines) {
  TestSurface s(80, 80);
  gr_SetFontType(&s.gc, 1);
  gr_SetFontZoom(&s.gc, 2, 3);
  s.gc.cp = PIXELPOS{10, 60};
  gr_SetTranspAttr(&s.gc, 0, 15);
  gr_PrintString(&s.gc, " ");
  // The 6 x 11 cell zoomed by 2 and 3 covers columns 10 to 21 and rows 28 to 60.
  EXPECT_EQ(s.Painted(), Block(10, 28, 21, 60)) << "12 x 33 cell";
  EXPECT_EQ(s.gc.cp.px, 22);

  // A baseline pointing left prints the last character first.
  TestSurface r(80, 40);
  gr_SetFontType(&r.gc, 1);
  gr_SetPrintingDirection(&r.gc, 180);
  gr_SetTranspAttr(&r.gc, 1, 15);
  r.gc.cp = PIXELPOS{40, 20};
  gr_PrintString(&r.gc, "AB");
  EXPECT_EQ(r.gc.cp.px, 28);
  EXPECT_EQ(r.gc.cp.py, 20);
  TestSurface b(80, 40);
  gr_SetFontType(&b.gc, 1);
  gr_SetTranspAttr(&b.gc, 1, 15);
  // Six columns left of the other pen, so that A falls on 34 and B on 40 in both pictures.
  b.gc.cp = PIXELPOS{34, 20};
  gr_PrintString(&b.gc, "AB");
  EXPECT_EQ(r.Snapshot(), b.Snapshot()) << "B at the pen, A six to its left";

  S32 dx, dy;
  // The step follows the baseline until it leaves the character cell. At 45 degrees the width of 6
  // is reached first; at 80 the height of 11 is, and 11 / tan(80) rounds to 2.
  gf_ComputeNewCurPosInHorMode(45, 6, 11, 1, 1, &dx, &dy);
  EXPECT_EQ(dx, 6);
  EXPECT_EQ(dy, 6);
  gf_ComputeNewCurPosInHorMode(80, 6, 11, 1, 1, &dx, &dy);
  EXPECT_EQ(dx, 2);
  EXPECT_EQ(dy, 11);
  gf_ComputeNewCurPosInHorMode(270, 6, 11, 1, 1, &dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, -11);
  gf_ComputeNewCurPosInHorMode(180, 6, 11, 2, 1, &dx, &dy);
  EXPECT_EQ(dx, -12);
  EXPECT_EQ(dy, 0);

  // Quarter turns move the pen along the rows.
  TestSurface q(40, 40);
  gr_SetFontType(&q.gc, 1);
  gr_SetFontDirection(&q.gc, 2);
  q.gc.cp = PIXELPOS{20, 30};
  gr_PrintString(&q.gc, "ab");
  // Two advances of 6 take the pen from row 30 to 18.
  EXPECT_EQ(q.gc.cp.py, 18);
  EXPECT_EQ(q.gc.cp.px, 20);
}

TEST_F(GrText, MeasuresAndRefusals) {
  TestSurface s(10, 10);
  gr_SetFontType(&s.gc, 0);
  PIXELDIM d{};
  EXPECT_EQ(gr_StringPixelDim(&s.gc, "12.5", &d), GR_OK);
  EXPECT_EQ(d.pw, 24);
  EXPECT_EQ(d.ph, 9);
  gr_SetFontDirection(&s.gc, 1);
  // Measuring is refused in this direction, so the next line goes back to 0 for the calls that
  // follow.
  EXPECT_EQ(gr_StringPixelDim(&s.gc, "12.5", &d), GR_ERR_PRINT_DIR);
  gr_SetFontDirection(&s.gc, 0);
  EXPECT_EQ(gr_GetPStrLen(&s.gc, "123", 'S'), 18);
  // With 'l' the first byte is the length: 2 characters of 6 pixels make 12, and the other digits
  // are ignored. The literal is split because the digits would otherwise be read as part of the
  // hex escape.
  EXPECT_EQ(gr_GetPStrLen(&s.gc,
                          "\x02"
                          "12345",
                          'l'),
            12);
  EXPECT_EQ(gr_GetPStrLen(&s.gc, "", 'L'), 0);
  EXPECT_EQ(gr_GetPStrLen(&s.gc, "123", 'x'), -1);
  EXPECT_EQ(gr_PrintString(&s.gc, ""), GR_OK);
  // No font selected: refused instead of read through a null descriptor.
  TestSurface n(10, 10);
  EXPECT_EQ(gr_PrintString(&n.gc, "1"), GR_ERR_FONT_SLOT);
  EXPECT_EQ(n.Count(), 0u);
}
