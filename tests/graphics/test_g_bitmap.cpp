// Surfaces, pixels, blend rules and the colour table.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/g_bitmap.h"
#include "grid.h"

// Checks the pixel layer from the surface up: how buffers are sized and owned, how logical and
// memory coordinates relate, how the clip and the blend formulas act, and what the colour table
// holds. Logical y counts from the bottom while memory rows run from the top, so several tests
// write through one view and read through the other. The colour table is a global that the tests
// change in place, so entries written by one test can be seen by a later one in the same process.
TEST(GBuffers, OddSizeGetsEvenStrideAndRows) {
  BITMAP *b = G_BUFFERS_pCreateBitmap(7, 5, nullptr, nullptr);
  ASSERT_NE(b->pBuffer, nullptr);
  EXPECT_EQ(b->__u32PixelWidthOfBuffer, 8u);
  EXPECT_EQ(b->__u32PixelHeightOfBuffer, 6u);
  EXPECT_EQ(b->pixels_wide, 7);
  EXPECT_EQ(b->pixels_high_full_screen, 5);
  // The clip limits are inclusive, so 7 pixels across give 0 to 6. They follow the requested size,
  // not the rounded-up 8 by 6 of the buffer.
  EXPECT_EQ(b->s32ClipLeft, 0);
  EXPECT_EQ(b->s32ClipRight, 6);
  EXPECT_EQ(b->s32ClipBottom, 0);
  EXPECT_EQ(b->s32ClipTop, 4);
  EXPECT_EQ(b->s32ClipRight_full_screen, 6);
  EXPECT_EQ(b->s32ClipTop_full_screen, 4);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b->pBuffer) % 4, 0u);
  // All stride x rows pixels exist (the sanitizer checks the far end).
  for (U32 i = 0; i < 8 * 6; ++i) reinterpret_cast<COLOR *>(b->pBuffer)[i] = 0x1234;
  // Logical (0, 0) is memory row 4, column 0.
  G_PIXEL_vPut(b, 0, 0, 0xABCD);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(b, 0, 4), 0xABCD);
  G_BUFFERS_vFreeBitmap(b);
}

TEST(GBuffers, CallerBufferAndFullScreen) {
  // 4 by 4 pixels of 16 bits take 32 bytes, which is 8 words. Header and buffer both belong to the
  // test here, so no free call follows.
  U32 words[4 * 2] = {};
  BITMAP header{};
  BITMAP *b = G_BUFFERS_pCreateBitmap(4, 4, &header, words);
  EXPECT_EQ(b, &header);
  EXPECT_EQ(b->pBuffer, words);

  BITMAP *h = G_BUFFERS_pCreateFullScreenBitmapHeader();
  EXPECT_EQ(h->pixels_wide, 800);
  EXPECT_EQ(h->pixels_high, 480);
  EXPECT_EQ(h->s32ClipTop_full_screen, 479);
  EXPECT_EQ(h->__u32PixelWidthOfBuffer, 800u);
  EXPECT_EQ(h->__u32PixelHeightOfBuffer, 480u);
  G_BUFFERS_vFreeFullScreenBitmapHeader(h);

  BITMAP *f = G_BUFFERS_pCreateFullScreenBitmap();
  ASSERT_NE(f->pBuffer, nullptr);
  // Touches the last pixel, index 383999, to show that the buffer reaches that far.
  reinterpret_cast<COLOR *>(f->pBuffer)[800 * 480 - 1] = 1;
  G_BUFFERS_vFreeFullScreenBitmap(f);
}

TEST(GBuffers, SurfaceBeyondEveryPartitionIsRefusedNotFatal) {
  // The pixels would need 2000 * 2000 * 2 = 8,000,000 bytes. A header still comes back with a null
  // pBuffer, so callers must test pBuffer, not the returned pointer, and still free the header.
  BITMAP *b = G_BUFFERS_pCreateBitmap(2000, 2000, nullptr, nullptr);
  EXPECT_EQ(b->pBuffer, nullptr);
  G_BUFFERS_vFreeBitmap(b);
}

TEST(GPixel, PutHonoursTheInclusiveClip) {
  TestSurface s(6, 6);
  BITMAP *b = s.bmp();
  b->s32ClipLeft = 1;
  b->s32ClipBottom = 2;
  b->s32ClipRight = 4;
  b->s32ClipTop = 3;
  struct Case {
    S32 x, y;
    bool written;
  };
  // The clip box is x 1 to 4 and y 2 to 3. Two opposite corners are written, and the four refused
  // points lie one step outside the right, top, left and bottom edges in turn.
  const Case cases[] = {{4, 3, true}, {1, 2, true}, {5, 3, false}, {4, 4, false}, {0, 2, false}, {1, 1, false}};
  for (const auto &c : cases) {
    s.Fill(0);
    G_PIXEL_vPut(b, c.x, c.y, 0xFFFF);
    EXPECT_EQ(s.At(c.x, c.y) == 0xFFFF, c.written) << c.x << "," << c.y;
  }
}

TEST(GPixel, AlphaBlendsWithTheOldPixel) {
  TestSurface s(2, 2, 0x0000);
  G_PIXEL_vPutAlpha(s.bmp(), 0, 0, 0x1234, 0);
  EXPECT_EQ(s.At(0, 0), 0x1234);
  // Alpha is the weight of the old pixel out of 256, so white over black at 128 keeps half: 31 *
  // 128 / 256 = 15 and, for green, 63 * 128 / 256 = 31.
  G_PIXEL_vPutAlpha(s.bmp(), 1, 1, 0xFFFF, 128);
  EXPECT_EQ(G_COLOR_u32Red(s.At(1, 1)), 15u);
  EXPECT_EQ(G_COLOR_u32Green(s.At(1, 1)), 31u);
  EXPECT_EQ(G_COLOR_u32Blue(s.At(1, 1)), 15u);
}

TEST(GPixel, DirectAccessIsInMemoryCoordinates) {
  TestSurface s(4, 4);
  s.bmp()->s32ClipRight = 0;  // no clip applies
  G_PIXEL_vPutDirect(s.bmp(), 3, 0, 0x5555);
  EXPECT_EQ(s.At(3, 3), 0x5555);
  EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(s.bmp(), 3, 0), 0x5555);
}

TEST(GColor, BlendRules) {
  // Background alpha: weight of the old pixel out of 256.
  EXPECT_EQ(G_COLOR_colorBlendBackground(0xF800, 0x001F, 0), 0xF800);
  // The new colour keeps a weight of 1 out of 256, and 31 / 256 and 63 / 256 both round down to 0.
  EXPECT_EQ(G_COLOR_colorBlendBackground(0xFFFF, 0x0000, 255), 0x0000);
  // Source alpha, shift: weights sum to 255, so full white at 254 over black is 30/62/30.
  const COLOR shift = G_COLOR_colorBlendSourceShift(0xFFFF, 0x0000, 254);
  // 31 * 254 / 256 rounds down to 30 and 63 * 254 / 256 to 62: dividing by a shift loses a step.
  EXPECT_EQ(G_COLOR_u32Red(shift), 30u);
  EXPECT_EQ(G_COLOR_u32Green(shift), 62u);
  // Source alpha, exact: integer division by 255.
  EXPECT_EQ(G_COLOR_colorBlendSourceExact(0xFFFF, 0x0000, 255), 0xFFFF);
  const COLOR exact = G_COLOR_colorBlendSourceExact(0xFFFF, 0x0000, 128);
  EXPECT_EQ(G_COLOR_u32Red(exact), 31u * 128 / 255);
  // The low bits are dropped: 0xFF >> 3 = 31, 0x80 >> 2 = 32 and 0x08 >> 3 = 1.
  EXPECT_EQ(G_COLOR_colorFromRGB888(0xFF, 0x80, 0x08), (31 << 11) | (32 << 5) | 1);
}

TEST(GColor, InitialTableEntries) {
  struct Entry {
    int index;
    COLOR value;
  };
  const Entry entries[] = {{0, 0xFFFF},   {14, 0x0000},  {31, 0x27FF},  {32, 0x0000},  {34, 0xA514},  {35, 0xFFFF},
                           {36, 0xF800},  {64, 0xFFFF},  {71, 0x8FEA},  {80, 0x0000},  {95, 0x8EDF},  {106, 0x26C0},
                           {120, 0x0000}, {128, 0xFFFF}, {143, 0x025F}, {166, 0x236A}, {175, 0x0000}, {200, 0xB6C0},
                           {231, 0xD5BF}, {236, 0xFB60}, {255, 0xFFFF}};
  for (const auto &e : entries) EXPECT_EQ(gCOLOR_pcolColorTable[e.index], e.value) << e.index;
}

TEST(GColor, SectionsSetFetchAndCopyUpwards) {
  const COLOR palette[3] = {0x1111, 0x2222, 0x3333};
  COLOR_vSetColorTableSection(112, 3, palette);
  COLOR out[3] = {};
  COLOR_vFetchColorTableSection(112, 3, out);
  EXPECT_EQ(out[0], 0x1111);
  EXPECT_EQ(out[2], 0x3333);
  // Element by element upwards: an overlapping copy one up repeats the first entry.
  COLOR_vCopyColorTableSection(112, 113, 3);
  EXPECT_EQ(gCOLOR_pcolColorTable[112], 0x1111);
  EXPECT_EQ(gCOLOR_pcolColorTable[113], 0x1111);
  // Entries 112 to 114 are read and 113 to 115 written; a copy that preserved the overlapped
  // source would leave 0x3333 here.
  EXPECT_EQ(gCOLOR_pcolColorTable[115], 0x1111);
  COLOR_vSetColorTableSection(0, 0, nullptr);  // count 0 copies nothing
  // Entry 166 is spoiled before each palette call, so finding 0x236A again proves that the call
  // itself wrote it.
  gCOLOR_pcolColorTable[166] = 0;
  COLOR_vSetPOSPalette();
  EXPECT_EQ(gCOLOR_pcolColorTable[166], 0x236A);
  gCOLOR_pcolColorTable[166] = 0;
  COLOR_vSetStandardPalette();
  EXPECT_EQ(gCOLOR_pcolColorTable[166], 0x236A);
}

TEST(GColor, AutopilotColours) {
  EXPECT_EQ(COLOR_vGetKorvelColorDef(KRCOLOR_RED), 0x9000);
  EXPECT_EQ(COLOR_vGetKorvelColorDef(KRCOLOR_CUSTOM_APHEADING_LINE), 0xD23A);
  EXPECT_EQ(COLOR_vGetKorvelColorDef(KRCOLOR_FTC_OPTION2), 0x07FF);
  EXPECT_EQ(COLOR_vGetKorvelColorDef(23), 0x0000);
  EXPECT_EQ(COLOR_vGetKorvelColorDef(0xFFFFFFFF), 0x0000);
}
