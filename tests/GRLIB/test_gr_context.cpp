/*
 * Checks the GR_CONTEXT state and the pixel-level writes beneath the drawing calls. Each test
 * builds a fresh TestSurface, changes its context through the setters, then reads back context
 * fields or buffer pixels. The context stores rows counted downwards, while the gr_ position and
 * clip calls take y upwards. The colour palette and pattern table are set without a context, so
 * they are shared by every surface.
 */
#include "gr_test_surface.h"

#include <gtest/gtest.h>

TEST(GrContext, InitSetsDefaultsAndOddWidthRowLayout) {
  TestSurface s(7, 5);
  GR_CONTEXT& gc = s.gc;
  EXPECT_EQ(gc.npix, 2);
  // Two 16-bit pixels share a 32-bit word, so 7 pixels round up to 4 words per row, and 5 rows
  // take 80 bytes.
  EXPECT_EQ(gc.scrdim.rowsize, 4);
  EXPECT_EQ(gc.scrdim.nrows, 5);
  EXPECT_EQ(gc.nbytes, 4u * 5 * 4);
  EXPECT_EQ(gc.cliplim.px, 6);
  EXPECT_EQ(gc.cliplim.py, 4);
  EXPECT_EQ(gc.PixelSize, 1);
  EXPECT_EQ(gc.DrTool, STD_PEN);
  EXPECT_EQ(gc.fntattrib.Fptr, nullptr);
  // x = w - 1 is the low half of the last word of its row.
  gr_SetColor(&gc, Direct(0x1234));
  gf_PutPixel(&gc, 6, 2);
  EXPECT_EQ(s.Buffer()[2 * 4 + 3], 0x1234u);
}

TEST(GrContext, ClipAreaIsOrderedAndClampedToTheSurface) {
  struct Case {
    S32 x, y, w, h;
    S32 c0, r0, c1, r1;
    ERRORCODE rc;
  } cases[] = {
      {-10, -10, 20, 20, 0, 90, 9, 99, GR_WARN_OUTSIDE_CLIP},
      {10, 10, 20, 30, 10, 60, 29, 89, GR_OK},
      {50, 10, -20, 5, 29, 85, 50, 89, GR_OK},  // negative width extends left of x
      {90, 95, 20, 10, 90, 0, 99, 4, GR_WARN_OUTSIDE_CLIP},
  };
  for (const Case& c : cases) {
    TestSurface s(100, 100);
    EXPECT_EQ(gr_SetClipArea(&s.gc, c.x, c.y, c.w, c.h), c.rc) << c.x << "," << c.y;
    EXPECT_EQ(s.gc.cliporig.px, c.c0);
    EXPECT_EQ(s.gc.cliporig.py, c.r0);
    EXPECT_EQ(s.gc.cliplim.px, c.c1);
    EXPECT_EQ(s.gc.cliplim.py, c.r1);
  }
}

TEST(GrContext, PenMovesEvenOutsideTheClip) {
  TestSurface s(100, 100);
  gr_SetClipArea(&s.gc, 10, 10, 10, 10);
  EXPECT_EQ(gr_SetAbsPenPos(&s.gc, 15, 15), GR_OK);
  EXPECT_EQ(s.gc.cp.py, 84);
  // The pen lands on x 65, beyond the clip's last column 19. The warning reports this, but the
  // move still counts.
  EXPECT_EQ(gr_SetRelPenPos(&s.gc, 50, 0), GR_WARN_OUTSIDE_CLIP);
  PIXELPOS p;
  gr_GetLogicPosition(&s.gc, &p);
  EXPECT_EQ(p.px, 65);
  EXPECT_EQ(p.py, 15);
}

TEST(GrContext, ColourFromPaletteOrDirect) {
  static const U16 palette[8] = {0, 1, 2, 3, 4, 0xABCD, 6, 7};
  gr_SetColorPalette(palette);
  TestSurface s(4, 4);
  gr_SetColor(&s.gc, 5);
  EXPECT_EQ(gr_GetColor(&s.gc), 0xABCDu);
  // The top bit marks a direct colour, whose low 16 bits are used as they are instead of as a
  // palette index.
  gr_SetColor(&s.gc, static_cast<S32>(0x8000F800u));
  EXPECT_EQ(gr_GetColor(&s.gc), 0xF800u);
  gr_SetColorPalette(nullptr);
}

TEST(GrContext, SettingsRefuseBadValuesAndWarnOnBrushWithXor) {
  TestSurface s(10, 10);
  GR_CONTEXT& gc = s.gc;
  EXPECT_EQ(gr_SetDrawingTool(&gc, BRUSH), GR_OK);
  // Warnings still apply the setting, whereas the errors below leave the earlier value in place.
  EXPECT_EQ(gr_SetGMode(&gc, GR_MODE_XOR), GR_WARN_XOR_WITH_BRUSH);
  EXPECT_EQ(gc.mode, GR_MODE_XOR);
  EXPECT_EQ(gr_SetDrawingTool(&gc, BRUSH), GR_WARN_BRUSH_WITH_XOR);
  EXPECT_EQ(gc.DrTool, BRUSH);

  gr_SetPixelSize(&gc, 3);
  EXPECT_EQ(gr_SetPixelSize(&gc, 0), GR_ERR_BRUSH_SIZE);
  EXPECT_EQ(gc.PixelSize, 3);
  EXPECT_EQ(gr_SetFontType(&gc, 70), GR_ERR_FONT_SLOT);
  EXPECT_EQ(gr_SetFontType(&gc, -1), GR_ERR_FONT_SLOT);
  EXPECT_EQ(gr_AddFont(nullptr, 70), GR_ERR_FONT_SLOT);
  EXPECT_EQ(gr_SetPrintingDirection(&gc, 359), GR_OK);
  EXPECT_EQ(gr_SetPrintingDirection(&gc, 360), GR_ERR_PRINT_DIR);
  EXPECT_EQ(gc.PrintDir, 359);
  // Table numbers beyond the tables are refused rather than written past them.
  EXPECT_EQ(gr_InitPattern(nullptr, 50, PIXELDIM{8, 8}, 8), GR_ERR_TABLE_INDEX);
  EXPECT_EQ(gr_InitBitmap(&gc, nullptr, 100, PIXELDIM{3, 3}, 6), GR_ERR_TABLE_INDEX);
  EXPECT_EQ(gr_SetPatternType(&gc, 50), GR_ERR_TABLE_INDEX);
}

TEST(GrContext, RasterOperations) {
  TestSurface s(4, 1);
  GR_CONTEXT& gc = s.gc;
  s.Set(0, 0, 0x0F0F);
  s.Set(1, 0, 0x1234);
  struct Case {
    UCHAR mode;
    U16 colour, expected;
  } cases[] = {
      {GR_MODE_AND, 0xFFFF, 0x0F0F},  {GR_MODE_OR, 0x0000, 0x0F0F},  {GR_MODE_AND, 0x00FF, 0x000F},
      {GR_MODE_OR, 0xF000, 0xF00F},   {GR_MODE_XOR, 0xFFFF, 0x0FF0}, {GR_MODE_XOR, 0xFFFF, 0xF00F},
      {GR_MODE_COPY, 0x5555, 0x5555}, {7, 0x0000, 0x5555},  // an unknown mode leaves the pixel
  };
  for (const Case& c : cases) {
    gc.mode = c.mode;
    gr_SetColor(&gc, Direct(c.colour));
    gf_PutPixel(&gc, 0, 0);
    EXPECT_EQ(s.At(0, 0), c.expected) << int(c.mode);
    EXPECT_EQ(s.At(1, 0), 0x1234) << "the other half of the word is never touched";
  }
  EXPECT_EQ(gf_GetPixel(&gc, 1, 0), 0x1234);
  U32 word = 0xAAAA5555;
  // Bit position 16 selects the upper half, 0xAAAA XOR 0xFFFF = 0x5555. Position 32 lies past the
  // word and changes nothing.
  gf_SetBit(&word, 16, 0xFFFF, GR_MODE_XOR);
  EXPECT_EQ(word, 0x55555555u);
  gf_SetBit(&word, 32, 0xFFFF, GR_MODE_COPY);
  EXPECT_EQ(word, 0x55555555u);
}

TEST(GrContext, PatternSettersRestartThePattern) {
  static const U8 bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_EQ(gr_InitPattern(bytes, 7, PIXELDIM{8, 8}, 8), GR_OK);
  TestSurface s(4, 4);
  GR_CONTEXT& gc = s.gc;
  gr_SetPatternType(&gc, 7);
  // The table keeps the caller's pointer, so the pattern bytes must outlive their use.
  EXPECT_EQ(gc.ptrnattrib.ptr, bytes);
  gc.ptrnattrib.curbyte = 3;
  gc.ptrnattrib.curbit = 5;
  gr_SetPatternIndex(&gc, 1);
  // An 8 x 8 pattern takes 8 bytes, so index 1 starts at byte 8.
  EXPECT_EQ(gc.ptrnattrib.ptr, bytes + 8);
  EXPECT_EQ(gc.ptrnattrib.curbyte, 0);
  EXPECT_EQ(gc.ptrnattrib.curbit, 0);
  gr_SetPatternZoom(&gc, 3, 2);
  EXPECT_EQ(gc.ptrnattrib.zx, 3);
  gc.ptrnattrib.curbit = 4;
  gr_ResetPattern(&gc);
  EXPECT_EQ(gc.ptrnattrib.curbit, 0);
}
