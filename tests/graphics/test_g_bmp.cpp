// Fills and block copies between surfaces.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/g_bmp.h"
#include "grid.h"

TEST(GBmp, SetFillsTheWholeBufferIgnoringTheClip) {
  TestSurface s(7, 5);
  s.bmp()->s32ClipRight = 2;
  G_BMP_vSet(s.bmp(), 0x1234);
  for (size_t i = 0; i < 8 * 6; ++i) EXPECT_EQ(s.Raw(i), 0x1234) << i;
  EXPECT_EQ(s.Raw(8 * 6), 0) << "nothing beyond stride x rows";
}

TEST(GBmp, CopyRegionCopiesRowsAtTheirOffsets) {
  TestSurface src(800, 480), dst(800, 480, 0xEEEE);
  for (S32 y = 0; y < 480; ++y)
    for (S32 x = 0; x < 800; ++x) G_PIXEL_vPut(src.bmp(), x, y, static_cast<COLOR>(y * 7 + x));
  // One row further down in the destination: 479 rows fit.
  G_BMP_vCopyRegion(src.bmp(), dst.bmp(), 100, 900, 50);
  for (S32 row = 0; row < 480; ++row)
    for (S32 col : {99, 100, 149, 150}) {
      const COLOR got = G_PIXEL_colorGetPhysicalPixel(dst.bmp(), col, row);
      const bool copied = row >= 1 && col >= 100 && col < 150;
      EXPECT_EQ(got, copied ? G_PIXEL_colorGetPhysicalPixel(src.bmp(), col, row - 1) : 0xEEEE) << row << "," << col;
    }
}

TEST(GBmp, CopyRegionCopiesOnlyRowsThatFitBothBitmaps) {
  // A short destination and offsets that run off either end: the rows that fit
  // are copied, nothing is written past the destination (the sanitizer and the
  // sentinel watch).
  TestSurface src(8, 6, 0x1111), dst(8, 3, 0x2222);
  G_BMP_vCopyRegion(src.bmp(), dst.bmp(), 0, 0, 8);
  for (size_t i = 0; i < 8 * 4; ++i) EXPECT_EQ(dst.Raw(i), 0x1111) << i;  // 3 rows rounded up to 4
  EXPECT_EQ(dst.Raw(8 * 4), 0x2222);
  TestSurface d2(8, 6, 0x2222);
  G_BMP_vCopyRegion(src.bmp(), d2.bmp(), 4, -12, 6);  // the first rows start before the buffer
  EXPECT_EQ(d2.Raw(0), 0x2222);
  EXPECT_EQ(d2.Raw(4), 0x1111);                     // row 2 of the source lands at offset 4
  EXPECT_EQ(d2.Raw(10), 0x2222);                    // the row stops after 6 pixels
  G_BMP_vCopyRegion(src.bmp(), d2.bmp(), 0, 0, 0);  // length 0: nothing
}

TEST(GBmp, PlaceLogicalOnLogicalMatchesAPixelCopyAtEveryParity) {
  for (S32 sx = 0; sx < 3; ++sx)
    for (S32 dx = 0; dx < 3; ++dx)
      for (U32 w = 1; w <= 5; ++w) {
        TestSurface src(12, 8), fast(12, 8, 0xAAAA), slow(12, 8, 0xAAAA);
        for (S32 y = 0; y < 8; ++y)
          for (S32 x = 0; x < 12; ++x) G_PIXEL_vPut(src.bmp(), x, y, static_cast<COLOR>(0x100 * y + x + 1));
        const POINT from{sx, 2}, to{dx, 3};
        G_BMP_vPlaceLogicalOnLogical(fast.bmp(), &to, src.bmp(), &from, w, 4);
        for (U32 k = 0; k < 4; ++k)
          for (U32 i = 0; i < w; ++i) G_PIXEL_vPut(slow.bmp(), dx + i, 3 + k, src.At(sx + i, 2 + k));
        for (size_t i = 0; i < fast.RawCount(); ++i)
          ASSERT_EQ(fast.Raw(i), slow.Raw(i)) << "sx " << sx << " dx " << dx << " w " << w << " at " << i;
      }
}

TEST(GBmp, PlaceLogicalOnLogicalStaysInsideTheBuffers) {
  TestSurface src(4, 4, 0x1111), dst(4, 4, 0x2222);
  const POINT from{0, 0}, to{2, 2};
  G_BMP_vPlaceLogicalOnLogical(dst.bmp(), &to, src.bmp(), &from, 4, 4);
  EXPECT_GRID(dst.Grid({{0x1111, 'a'}, {0x2222, '.'}}), {"..aa", "..aa", "....", "...."});
}

TEST(GBmp, CopyPhysicalToLogicalKeepsOrientationAndSkipsTheKey) {
  TestSurface src(4, 4), dst(4, 4, 0x7777);
  // Memory rows top first: row 0 is red, row 1 black.
  for (S32 x = 0; x < 4; ++x) {
    G_PIXEL_vPutDirect(src.bmp(), x, 0, 0xF800);
    G_PIXEL_vPutDirect(src.bmp(), x, 1, 0x0000);
  }
  const POINT at{0, 0}, topLeft{0, 0};
  G_BMP_vCopyPhysicalToLogical(dst.bmp(), &at, src.bmp(), &topLeft, 3, 2, G_BMP_NO_TRANSPARENCY);
  EXPECT_GRID(dst.Grid({{0x7777, '.'}, {0xF800, 'r'}, {0x0000, 'k'}}), {"....", "....", "rrr.", "kkk."});
  dst.Fill(0x7777);
  G_BMP_vCopyPhysicalToLogical(dst.bmp(), &at, src.bmp(), &topLeft, 3, 2, 0x0000);
  EXPECT_GRID(dst.Grid({{0x7777, '.'}, {0xF800, 'r'}, {0x0000, 'k'}}), {"....", "....", "rrr.", "...."});
  // The destination clip applies.
  dst.Fill(0x7777);
  dst.bmp()->s32ClipRight = 0;
  G_BMP_vCopyPhysicalToLogical(dst.bmp(), &at, src.bmp(), &topLeft, 3, 2, G_BMP_NO_TRANSPARENCY);
  EXPECT_GRID(dst.Grid({{0x7777, '.'}, {0xF800, 'r'}, {0x0000, 'k'}}), {"....", "....", "r...", "k..."});
}
