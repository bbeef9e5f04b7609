// Lines: clipped straight runs, the double-step walk, blended and dashed lines.
#include <gtest/gtest.h>

#include "graphics/g_line.h"
#include "grid.h"

namespace {

void Line(TestSurface &s, POINT a, POINT b, COLOR c = 0xFFFF) { G_LINE_vDraw(s.bmp(), c, &a, &b); }

}  // namespace

TEST(GLine, VerticalClipping) {
  struct Case {
    POINT a, b;
    S32 yLow, yHigh;  // rows drawn at x = 5; yLow > yHigh for none
  };
  const Case cases[] = {
      {{5, -10}, {5, 10}, 0, 10},  // clamped at the bottom
      {{5, 10}, {5, -10}, 0, 10},  // either direction
      {{5, -10}, {5, -5}, 1, 0},   // wholly below
      {{5, 20}, {5, 30}, 1, 0},    // wholly above
      {{5, 0}, {5, -5}, 0, 0},     // one pixel left after clamping
      {{5, 3}, {5, 3}, 3, 3},      // start equals end
      {{5, -100}, {5, 100}, 0, 15},
  };
  for (const auto &c : cases) {
    TestSurface s(8, 16);
    Line(s, c.a, c.b);
    for (S32 y = 0; y < 16; ++y)
      for (S32 x = 0; x < 8; ++x)
        EXPECT_EQ(s.At(x, y) == 0xFFFF, x == 5 && y >= c.yLow && y <= c.yHigh)
            << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ") at " << x << "," << y;
  }
}

TEST(GLine, HorizontalClipping) {
  TestSurface s(8, 4);
  Line(s, {-9, 1}, {-1, 1});  // wholly left
  Line(s, {8, 2}, {12, 2});   // the first column past the right edge
  Line(s, {0, 4}, {7, 4});    // above the top
  EXPECT_GRID(s.Grid(), {"........", "........", "........", "........"});
  Line(s, {-3, 0}, {3, 0});
  Line(s, {20, 3}, {6, 3});
  EXPECT_GRID(s.Grid(), {"......##", "........", "........", "####...."});
}

TEST(GLine, HorizontalRunsAtEveryAlignment) {
  // The word-wise run must match a pixel loop whatever the start and length.
  for (S32 x0 = 0; x0 < 4; ++x0)
    for (S32 len = 1; len < 12; ++len) {
      TestSurface s(16, 1);
      Line(s, {x0, 0}, {x0 + len - 1, 0});
      for (S32 x = 0; x < 16; ++x) EXPECT_EQ(s.At(x, 0) == 0xFFFF, x >= x0 && x < x0 + len) << x0 << " " << len;
      EXPECT_EQ(s.Raw(16), 0) << "nothing past the row";
    }
}

TEST(GLine, SlantedLinesFollowTheDoubleStepWalk) {
  {
    TestSurface s(12, 6);
    Line(s, {0, 0}, {11, 5});
    EXPECT_GRID(s.Grid(),
                {"..........##", "........##..", "......##....", "....##......", "..##........", "##.........."});
  }
  {
    // Slope exactly 1/2: the last pattern's third pixel is not stepped.
    TestSurface s(9, 5);
    Line(s, {0, 0}, {8, 4});
    EXPECT_GRID(s.Grid(), {"........#", ".....###.", "...##....", ".##......", "#........"});
  }
  {
    TestSurface s(10, 4);
    Line(s, {0, 0}, {9, 3});
    EXPECT_GRID(s.Grid(), {"........##", ".....###..", "..###.....", "##........"});
  }
  {
    // Steep, falling: the axes are exchanged and the minor step is negative.
    TestSurface s(6, 10);
    Line(s, {0, 9}, {5, 0});
    EXPECT_GRID(s.Grid(),
                {"#.....", ".#....", ".#....", "..#...", "..#...", "...#..", "...#..", "....#.", "....#.", ".....#"});
  }
  {
    TestSurface s(5, 5);
    Line(s, {0, 0}, {4, 4});
    EXPECT_GRID(s.Grid(), {"....#", "...#.", "..#..", ".#...", "#...."});
  }
}

TEST(GLine, SlantedLinesAreTheSameInEitherDirection) {
  const POINT ends[][2] = {{{0, 0}, {11, 5}}, {{1, 9}, {6, 0}}, {{0, 3}, {13, 1}}, {{2, 2}, {9, 8}}};
  for (const auto &e : ends) {
    TestSurface forward(16, 12), backward(16, 12);
    Line(forward, e[0], e[1]);
    Line(backward, e[1], e[0]);
    EXPECT_EQ(forward.Grid(), backward.Grid());
  }
}

TEST(GLine, SlantedLineCrossingTheClipIsCutPixelForPixel) {
  TestSurface whole(20, 12), clipped(20, 12);
  clipped.bmp()->s32ClipLeft = 4;
  clipped.bmp()->s32ClipRight = 13;
  clipped.bmp()->s32ClipBottom = 2;
  clipped.bmp()->s32ClipTop = 8;
  Line(whole, {-5, -3}, {24, 14});
  Line(clipped, {-5, -3}, {24, 14});
  for (S32 y = 0; y < 12; ++y)
    for (S32 x = 0; x < 20; ++x) {
      const bool inside = x >= 4 && x <= 13 && y >= 2 && y <= 8;
      EXPECT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : 0) << x << "," << y;
    }
}

TEST(GLine, AlphaBlendsStraightLinesOnlyAndLeavesPointsAlone) {
  TestSurface s(6, 6, 0x0000);
  POINT a{0, 0}, b{5, 0};
  G_LINE_vDrawAlpha(s.bmp(), 0xFFFF, &a, &b, 128);
  EXPECT_EQ(s.At(3, 0), 0x7BEF);
  POINT c{0, 5}, d{0, 1};
  G_LINE_vDrawAlpha(s.bmp(), 0xFFFF, &c, &d, 0);
  EXPECT_EQ(s.At(0, 3), 0xFFFF);
  POINT e{1, 1}, f{5, 5};
  G_LINE_vDrawAlpha(s.bmp(), 0xF800, &e, &f, 200);
  EXPECT_EQ(s.At(3, 3), 0xF800) << "a slanted line is opaque";
  EXPECT_EQ(e.x, 1);
  EXPECT_EQ(f.y, 5);
}

TEST(GLine, PatternedLines) {
  {
    TestSurface plain(10, 3), dashed(10, 3);
    Line(plain, {1, 1}, {8, 1});
    POINT a{1, 1}, b{8, 1};
    G_LINE_vDrawPatterned(dashed.bmp(), 0xFFFF, &a, &b, 0xFFFF);
    EXPECT_EQ(plain.Grid(), dashed.Grid());
  }
  {
    TestSurface s(10, 3);
    POINT a{8, 1}, b{1, 1};
    G_LINE_vDrawPatterned(s.bmp(), 0xFFFF, &a, &b, 0xAAAA);
    EXPECT_GRID(s.Grid(), {"..........", "..#.#.#.#.", ".........."});
  }
  {
    // The full-area clip applies (not the window clip) and the clamped ends are written back.
    TestSurface s(3, 8);
    s.bmp()->s32ClipTop = 2;
    POINT a{1, -4}, b{1, 20};
    G_LINE_vDrawPatterned(s.bmp(), 0xFFFF, &a, &b, 0xF0F0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(b.y, 7);
    EXPECT_GRID(s.Grid(), {"...", "...", "...", "...", ".#.", ".#.", ".#.", ".#."});
  }
  {
    TestSurface s(4, 4);
    POINT a{0, 0}, b{3, 3};
    G_LINE_vDrawPatterned(s.bmp(), 0xFFFF, &a, &b, 0xFFFF);
    EXPECT_GRID(s.Grid(), {"....", "....", "....", "...."});
  }
}
