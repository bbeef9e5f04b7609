// Boxes, rounded and translucent boxes, circles and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/g_arc.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "grid.h"

namespace {

// Draws boxes, circles and arcs on small in-memory surfaces and compares the result with expected
// pictures, or with a second surface drawn by a simpler or opaque call. Pictures list the highest
// row first, so y grows upwards and the last string is y 0. Each test starts on its own surface
// and calls Fill(0) between steps; where it does not, the earlier pixels are part of the next
// expectation. Passing colour and character pairs to Grid lets a blended shape be compared with an
// opaque one.
bool MirrorSymmetric(const std::vector<std::string> &g) {
  for (size_t r = 0; r < g.size(); ++r) {
    const std::string rev(g[r].rbegin(), g[r].rend());
    if (g[r] != rev || g[r] != g[g.size() - 1 - r]) return false;
  }
  return true;
}

}  // namespace

TEST(GBox, OutlineAndFill) {
  TestSurface s(8, 6);
  POINT p{1, 1};
  G_BOX_vDraw(s.bmp(), 0xFFFF, &p, 5, 4);
  EXPECT_GRID(s.Grid(), {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"});
  s.Fill(0);
  // The box spans columns -2 to 1 and rows 3 to 12; cut to the 8 by 6 surface, columns 0 and 1 of
  // rows 3 to 5 remain, which are the first three strings.
  POINT q{-2, 3};
  G_BOX_vDrawFilled(s.bmp(), 0xFFFF, &q, 4, 10);
  EXPECT_GRID(s.Grid(), {"##......", "##......", "##......", "........", "........", "........"});
}

TEST(GBox, DegenerateSizes) {
  TestSurface s(4, 4);
  POINT p{1, 1};
  G_BOX_vDrawFilled(s.bmp(), 0xFFFF, &p, 3, 0);
  G_BOX_vDrawFilled(s.bmp(), 0xFFFF, &p, 0, 3);
  // Nothing is cleared between these calls, so a stray pixel from any of the three empty boxes
  // would show in the one comparison.
  G_BOX_vDraw(s.bmp(), 0xFFFF, &p, 0, 0);
  EXPECT_GRID(s.Grid(), {"....", "....", "....", "...."});
  G_BOX_vDrawFilled(s.bmp(), 0xFFFF, &p, 1, 1);
  EXPECT_GRID(s.Grid(), {"....", "....", ".#..", "...."});
  // Sizes that reach past the coordinate range are clipped like any other.
  POINT far{2, 2};
  // In 32 bits the last column would be 2 + 0xFFFFFFFF - 1 = 0, left of the start, and the box
  // would vanish. The white pixel at (1, 1) is still there from the step before.
  G_BOX_vDrawFilled(s.bmp(), 0xF800, &far, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_GRID(s.Grid({{0, '.'}, {0xFFFF, '#'}, {0xF800, 'r'}}), {"..rr", "..rr", ".#..", "...."});
}

TEST(GBox, TranslucentBoxesBlend) {
  TestSurface s(6, 5, 0x0000);
  POINT p{0, 0};
  // Alpha 128 puts white over black at half strength: channels of 31, 63 and 31 become 15, 31 and
  // 15, which packs to 0x7BEF.
  G_BOX_vDrawFilledAlpha(s.bmp(), 0xFFFF, &p, 6, 5, 128);
  EXPECT_GRID(s.Grid({{0x7BEF, 'o'}}), {"oooooo", "oooooo", "oooooo", "oooooo", "oooooo"});
  // The outline blends its corner pixels twice.
  s.Fill(0);
  G_BOX_vDrawAlpha(s.bmp(), 0xFFFF, &p, 6, 5, 128);
  // The second blend has the first one's result as its background, so the corner colour is worked
  // out from 0x7BEF instead of black.
  const COLOR twice = G_COLOR_colorBlendBackground(0xFFFF, 0x7BEF, 128);
  EXPECT_GRID(s.Grid({{0, '.'}, {0x7BEF, 'o'}, {twice, 'x'}}), {"xoooox", "o....o", "o....o", "o....o", "xoooox"});
}

TEST(GBox, RoundedBoxes) {
  TestSurface s(10, 10);
  POINT p{0, 0};
  G_BOX_vDrawRounded(s.bmp(), 0xFFFF, &p, 10, 10, 3);
  EXPECT_GRID(s.Grid(), {"..######..", ".##....##.", "##......##", "#........#", "#........#", "#........#",
                         "#........#", "##......##", ".##....##.", "..######.."});
  // The box fills the whole surface, so mirroring the picture mirrors the box itself; with an
  // uneven margin this check would fail even for a symmetric shape.
  EXPECT_TRUE(MirrorSymmetric(s.Grid()));
  s.Fill(0);
  G_BOX_vDrawRoundedFilled(s.bmp(), 0xFFFF, &p, 10, 10, 3);
  EXPECT_GRID(s.Grid(), {"..######..", ".########.", "##########", "##########", "##########", "##########",
                         "##########", "##########", ".########.", "..######.."});
}

TEST(GBox, RoundedBoxWithRadiusZeroIsAPlainBox) {
  TestSurface rounded(6, 5), plain(6, 5);
  POINT p{1, 1};
  G_BOX_vDrawRounded(rounded.bmp(), 0xFFFF, &p, 4, 3, 0);
  G_BOX_vDraw(plain.bmp(), 0xFFFF, &p, 4, 3);
  EXPECT_EQ(rounded.Grid(), plain.Grid());
  rounded.Fill(0);
  plain.Fill(0);
  G_BOX_vDrawRoundedFilled(rounded.bmp(), 0xFFFF, &p, 4, 3, 0);
  G_BOX_vDrawFilled(plain.bmp(), 0xFFFF, &p, 4, 3);
  EXPECT_EQ(rounded.Grid(), plain.Grid());
  rounded.Fill(0);
  // Only the rounded surface was cleared, so plain still holds the filled box from above. Mapping
  // 0x7BEF to '#' leaves just the shapes to compare.
  G_BOX_vDrawRoundedFilledAlpha(rounded.bmp(), 0xFFFF, &p, 4, 3, 0, 128);
  EXPECT_EQ(rounded.Grid({{0, '.'}, {0x7BEF, '#'}}), plain.Grid());
  rounded.Fill(0);
  // Alpha 0 stands for opaque, not invisible: the outline has to equal the one from the call
  // without alpha.
  G_BOX_vDrawRoundedAlpha(rounded.bmp(), 0xFFFF, &p, 4, 3, 0, 0);
  plain.Fill(0);
  G_BOX_vDraw(plain.bmp(), 0xFFFF, &p, 4, 3);
  EXPECT_EQ(rounded.Grid(), plain.Grid());
}

TEST(GBox, RoundedTranslucentFillBlendsEveryPixelOnce) {
  // Same shape as the opaque rounded fill, one uniform blended colour: a pixel
  // blended twice would show as a darker or lighter seam. Heights of 2r + 1 make
  // the top and bottom corner bands meet on one row.
  struct Case {
    U32 w, h, r;
  };
  std::vector<Case> cases = {{10, 10, 3}, {9, 7, 3}, {20, 11, 5}, {30, 24, 11}, {12, 5, 2}, {7, 9, 1}, {16, 13, 6}};
  // Heights run from 2r + 1 to 2r + 4, so for r = 3 they are 7 to 10: from corner bands sharing
  // one row to bands with two rows between them.
  for (U32 r = 1; r <= 16; ++r)
    for (U32 extra = 1; extra <= 4; ++extra) cases.push_back({2 * r + 3, 2 * r + extra, r});
  for (const auto &c : cases) {
    // One spare pixel on every side makes a fill that spills over its edge show up in the
    // comparison.
    TestSurface opaque(c.w + 2, c.h + 2), blended(c.w + 2, c.h + 2);
    POINT p{1, 1};
    G_BOX_vDrawRoundedFilled(opaque.bmp(), 0xFFFF, &p, c.w, c.h, c.r);
    G_BOX_vDrawRoundedFilledAlpha(blended.bmp(), 0xFFFF, &p, c.w, c.h, c.r, 128);
    EXPECT_EQ(blended.Grid({{0, '.'}, {0x7BEF, '#'}}), opaque.Grid())
        << c.w << "x" << c.h << " r" << c.r << Show(blended.Grid({{0, '.'}, {0x7BEF, '#'}}));
  }
}

TEST(GCircle, OutlineAndFill) {
  TestSurface s(12, 12);
  POINT c{5, 5};
  // The size is a diameter, and the ring reaches half of it to either side of the centre: 10
  // around x 5 covers columns 0 to 10, eleven pixels, leaving column 11 and row 11 empty.
  G_CIRCLE_vDraw(s.bmp(), 0xFFFF, &c, 10);
  const std::vector<std::string> ring = {"............", "....###.....", "..##...##...", ".#.......#..",
                                         ".#.......#..", "#.........#.", "#.........#.", "#.........#.",
                                         ".#.......#..", ".#.......#..", "..##...##...", "....###....."};
  EXPECT_GRID(s.Grid(), ring);
  s.Fill(0);
  // The ring fits on the surface, so the bounded and unbounded calls have to agree; they part only
  // where the ring passes an edge.
  G_CIRCLE_vDrawWithNoBound(s.bmp(), 0xFFFF, &c, 10);
  EXPECT_GRID(s.Grid(), ring);
  s.Fill(0);
  G_CIRCLE_vDrawFilled(s.bmp(), 0xFFFF, &c, 10);
  EXPECT_GRID(s.Grid(),
              {"............", "....###.....", "..#######...", ".#########..", ".#########..", "###########.",
               "###########.", "###########.", ".#########..", ".#########..", "..#######...", "....###....."});
  s.Fill(0);
  G_CIRCLE_vDrawFilled(s.bmp(), 0xFFFF, &c, 0x80000000u);  // negative as signed: nothing
  G_CIRCLE_vDrawFilled(s.bmp(), 0xFFFF, &c, 0);            // diameter 0: the centre
  // String 6 of 12 is y 5, the centre's row. The surface is not cleared between the two calls, so
  // a pixel from the first would show here as well.
  EXPECT_EQ(s.Grid()[6], ".....#......");
}

TEST(GCircle, BoundedOutlineFoldsOntoTheRightAndTopEdges) {
  TestSurface bounded(8, 8), free(8, 8);
  POINT c{5, 5};
  // The bounded call moves pixels beyond the right or top edge onto the last column or row: at y 5
  // the ring's right side is x 9 and lands on x 7, and its top at y 9 lands on y 7.
  G_CIRCLE_vDraw(bounded.bmp(), 0xFFFF, &c, 8);
  G_CIRCLE_vDrawWithNoBound(free.bmp(), 0xFFFF, &c, 8);
  // Radius 4 around (5, 5): the right and top parts lie beyond the 8 by 8 surface.
  EXPECT_GRID(free.Grid(),
              {"..#.....", ".#......", ".#......", ".#......", "..#.....", "...#...#", "....###.", "........"});
  EXPECT_GRID(bounded.Grid(),
              {"..######", ".#.....#", ".#.....#", ".#.....#", "..#....#", "...#...#", "....###.", "........"});
}

TEST(GArc, QuarterAndShortArcs) {
  TestSurface s(13, 13);
  POINT c{6, 6};
  // Angle 0 points right and angles grow counter-clockwise, so the quarter runs from (11, 6) up to
  // (6, 11), both ends drawn.
  G_ARC_vDraw(s.bmp(), 0xFFFF, &c, 5, 0, 90);
  EXPECT_GRID(s.Grid(), {".............", "......##.....", "........##...", ".........##..", "..........#..",
                         "...........#.", "...........#.", ".............", ".............", ".............",
                         ".............", ".............", "............."});
  // Angles past 360 are reduced.
  TestSurface again(13, 13);
  G_ARC_vDraw(again.bmp(), 0xFFFF, &c, 5, 720, 450);
  EXPECT_EQ(again.Grid(), s.Grid());
}

TEST(GArc, ShortArcAndItsComplementMakeTheCircle) {
  const S32 r = 20;
  POINT c{25, 25};
  TestSurface shortArc(51, 51), rest(51, 51), whole(51, 51);
  // A start greater than the end makes the arc pass through 0, here 20 degrees around the
  // rightmost point (45, 25).
  G_ARC_vDraw(shortArc.bmp(), 0xFFFF, &c, r, 350, 10);
  G_ARC_vDraw(rest.bmp(), 0xFFFF, &c, r, 10, 350);
  // Stopping just short of a full turn keeps the reference circle independent of how 360 itself is
  // reduced.
  G_ARC_vDraw(whole.bmp(), 0xFFFF, &c, r, 0, 359.99f);
  EXPECT_EQ(shortArc.At(45, 25), 0xFFFF);
  EXPECT_EQ(rest.At(45, 25), 0) << "the complement leaves out the middle of the short arc";
  EXPECT_EQ(rest.At(5, 25), 0xFFFF);
  int shortCount = 0;
  for (S32 y = 0; y < 51; ++y)
    for (S32 x = 0; x < 51; ++x) {
      // The two arcs may share pixels where they meet; what counts is that together they leave no
      // gap and add nothing to the circle.
      const bool any = shortArc.At(x, y) || rest.At(x, y);
      EXPECT_EQ(any, whole.At(x, y) != 0) << x << "," << y;
      if (shortArc.At(x, y)) {
        ++shortCount;
        EXPECT_GE(x, 44);
      }
    }
  // At radius 20, ten degrees is about 3.5 pixels up and 0.3 inwards, so the arc is a nearly
  // upright run of about seven pixels; the limits leave room for rounding.
  EXPECT_GT(shortCount, 4);
  EXPECT_LT(shortCount, 12);
}

TEST(GArc, BadAnglesAndRadiiDrawNothing) {
  struct Case {
    U32 r;
    float a, b;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One bad value per case: a negative start, a negative end, radius 0, a radius whose double no
  // longer fits a signed 32-bit number, an angle that is no number and an infinite one.
  const Case cases[] = {{5, -1, 90}, {5, 0, -0.5f}, {0, 0, 90}, {0x40000000u, 0, 90}, {5, nan, 90}, {5, 0, inf}};
  for (const auto &c : cases) {
    TestSurface s(13, 13);
    POINT centre{6, 6};
    G_ARC_vDraw(s.bmp(), 0xFFFF, &centre, c.r, c.a, c.b);
    EXPECT_EQ(s.Grid(), TestSurface(13, 13).Grid()) << c.r << " " << c.a << " " << c.b;
  }
  // A huge angle is reduced in bounded time.
  TestSurface s(13, 13);
  POINT centre{6, 6};
  // Returning at all is the check. Floats near 1e30 lie much further apart than 360, so taking off
  // 360 repeatedly would never change the value or end.
  G_ARC_vDraw(s.bmp(), 0xFFFF, &centre, 5, 1e30f, 3e30f);
}
