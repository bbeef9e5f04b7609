/*
 * Checks the wavy and tick line styles pixel by pixel, first by calling their drawing functions
 * directly and then by selecting them as patterns. The direct calls take columns and downward rows
 * and leave the pen alone. gr_DrawAbsLine takes y upwards, starts at the pen and moves it to the
 * end, which is what joins a polyline.
 */
#include "gr_test_surface.h"

#include <gtest/gtest.h>

namespace {

// Registers family 0 before selecting it, then picks the style by index within that family.
// Pattern status must be on for the style to be used.
void SelectStyle(GR_CONTEXT* gc, PTTRNTABLENDX style) {
  static const U8 solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  gr_InitPattern(solid, 0, PIXELDIM{8, 8}, 8);
  gr_SetPatternType(gc, 0);
  gr_SetPatternIndex(gc, style);
  gr_SetPatternStatus(gc, 1);
}

}  // namespace

TEST(GrWavyLine, HorizontalWaveHasBumpsEveryFourColumns) {
  TestSurface s(60, 40);
  s.gc.cp = PIXELPOS{7, 7};
  EXPECT_EQ(gf_DrawUndulatedLine(&s.gc, 5, 30, 40, 30), GR_OK);
  // Nine bumps start at columns 5, 9, up to 37. Neighbours share their joint pixel, so each adds
  // six pixels to the first one: 9 * 6 + 1 = 55.
  EXPECT_EQ(s.Count(), 55u);
  for (auto p : PixelSet{{5, 30}, {5, 29}, {6, 28}, {7, 28}, {8, 28}, {9, 29}, {9, 30}})
    EXPECT_NE(s.At(p.first, p.second), 0) << p.first << "," << p.second;
  // The second bump (9 to 13) lies below the line, the last passes the end.
  EXPECT_NE(s.At(11, 32), 0);
  EXPECT_NE(s.At(41, 30), 0);
  EXPECT_EQ(s.At(42, 30), 0);
  EXPECT_EQ(s.gc.cp.px, 7) << "the style itself leaves the pen";
  EXPECT_EQ(s.gc.cp.py, 7);
  EXPECT_TRUE(s.gc.ptrnattrib.status);
}

TEST(GrWavyLine, ReverseWalkStartsAtTheEndWithoutABump) {
  TestSurface s(60, 40);
  gf_DrawUndulatedLine(&s.gc, 40, 30, 5, 30);
  // Joints stay at columns 5, 9, up to 37, so the walk from 40 draws nothing before 37. Eight
  // bumps give 8 * 6 + 1 = 49.
  EXPECT_EQ(s.Count(), 49u);
  S32 minCol = 99, maxCol = -1;
  for (auto [x, r] : s.Painted()) {
    minCol = std::min(minCol, x);
    maxCol = std::max(maxCol, x);
  }
  EXPECT_EQ(minCol, 5);
  EXPECT_EQ(maxCol, 37);
  EXPECT_NE(s.At(7, 32), 0) << "the bump from 9 to 5 lies below the line";
}

TEST(GrWavyLine, VerticalSlopedAndZeroLength) {
  TestSurface v(60, 60);
  gf_DrawUndulatedLine(&v.gc, 30, 5, 30, 40);
  EXPECT_NE(v.At(32, 7), 0) << "first bump bulges towards larger columns";
  EXPECT_EQ(v.At(28, 7), 0);

  TestSurface d(30, 50);
  gf_DrawUndulatedLine(&d.gc, 5, 30, 12, 33);
  // Two bumps, 2 * 6 + 1 pixels; the second ends at column 13, one past the requested end.
  EXPECT_EQ(d.Count(), 13u) << d.Dump();
  EXPECT_NE(d.At(9, 32), 0);
  EXPECT_NE(d.At(13, 34), 0);

  TestSurface z(10, 10);
  gf_DrawUndulatedLine(&z.gc, 4, 4, 4, 4);
  EXPECT_EQ(z.Painted(), (PixelSet{{4, 4}}));
}

TEST(GrTickLine, TicksEverySeventhStepWithGaps) {
  TestSurface s(40, 20);
  EXPECT_EQ(gf_DrawCrossLine(&s.gc, 5, 10, 25, 10, 1), GR_OK);
  for (S32 n = 0; n <= 20; ++n) {
    const S32 x = 5 + n;
    const bool tick = n % 7 == 0;
    const bool gap = n % 7 == 3 || n % 7 == 4;
    EXPECT_EQ(s.At(x, 10) != 0, !gap) << n;
    for (S32 r : {8, 9, 11, 12}) EXPECT_EQ(s.At(x, r) != 0, tick) << n << "," << r;
  }
  // Steps 0 to 20 include the end pixel. Steps 3, 4, 10, 11, 17 and 18 are gaps, and the ticks at
  // 0, 7 and 14 add four pixels each.
  EXPECT_EQ(s.Count(), 21u - 6u + 3u * 4u);

  TestSurface z(10, 10);
  gf_DrawCrossLine(&z.gc, 4, 4, 4, 4, 1);
  EXPECT_EQ(z.Painted(), (PixelSet{{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}));

  TestSurface c(10, 10);
  // The tick at row 0 would reach rows -1 and -2, so the line is reported as leaving the clip even
  // though its own pixels are inside.
  EXPECT_EQ(gf_DrawCrossLine(&c.gc, 4, 0, 8, 0, 1), GR_WARN_OUTSIDE_CLIP);
}

TEST(GrLineStyles, SelectedThroughPatternAndPolylinesJoinUp) {
  // Pattern 255 of family 0 is the wavy line, 254 the tick line. Drawn as a
  // polyline through gr_DrawAbsLine, each segment starts where the last ended.
  for (PTTRNTABLENDX style : {GR_PATTERN_WAVY_LINE, GR_PATTERN_TICK_LINE}) {
    TestSurface poly(80, 80), pieces(80, 80);
    SelectStyle(&poly.gc, style);
    SelectStyle(&pieces.gc, style);
    const S32 pts[][2] = {{10, 10}, {60, 10}, {60, 50}, {20, 70}};
    gr_SetAbsPenPos(&poly.gc, pts[0][0], pts[0][1]);
    for (int i = 1; i < 4; ++i) gr_DrawAbsLine(&poly.gc, pts[i][0], pts[i][1]);
    for (int i = 1; i < 4; ++i) {
      // Turns the upward y of the points into the rows the direct calls expect: y 10 is row 69 on
      // 80 rows.
      const S32 h = 79;
      if (style == GR_PATTERN_WAVY_LINE) {
        gf_DrawUndulatedLine(&pieces.gc, pts[i - 1][0], h - pts[i - 1][1], pts[i][0], h - pts[i][1]);
      } else {
        gf_DrawCrossLine(&pieces.gc, pts[i - 1][0], h - pts[i - 1][1], pts[i][0], h - pts[i][1], 1);
      }
    }
    EXPECT_EQ(poly.Snapshot(), pieces.Snapshot());
    PIXELPOS pen;
    gr_GetLogicPosition(&poly.gc, &pen);
    EXPECT_EQ(pen.px, 20);
    EXPECT_EQ(pen.py, 70);
  }
}
