#include "gr_test_surface.h"

#include <gtest/gtest.h>

namespace {

// (x, y) with y up on a surface of height h, as (column, row).
std::pair<S32, S32> XY(const TestSurface& s, S32 x, S32 y) { return {x, s.H() - 1 - y}; }

}  // namespace

TEST(GrLine, PolylineLeavesEachEndToTheNextLineAndXorRestores) {
  TestSurface s(20, 20);
  gr_SetAbsPenPos(&s.gc, 0, 0);
  EXPECT_EQ(gr_DrawAbsLine(&s.gc, 10, 0), GR_OK);
  EXPECT_EQ(gr_DrawAbsLine(&s.gc, 10, 10), GR_OK);
  PixelSet expected;
  for (S32 x = 0; x <= 9; ++x) expected.insert(XY(s, x, 0));
  for (S32 y = 0; y <= 9; ++y) expected.insert(XY(s, 10, y));
  EXPECT_EQ(s.Painted(), expected) << s.Dump();
  PIXELPOS pen;
  gr_GetLogicPosition(&s.gc, &pen);
  EXPECT_EQ(pen.px, 10);
  EXPECT_EQ(pen.py, 10);

  // In XOR mode the shared vertex (10, 0) is plotted once, so a second pass
  // restores the surface.
  TestSurface x(20, 20, 0x5A5A);
  gr_SetGMode(&x.gc, GR_MODE_XOR);
  const auto before = x.Snapshot();
  for (int pass = 0; pass < 2; ++pass) {
    gr_SetAbsPenPos(&x.gc, 0, 0);
    gr_DrawAbsLine(&x.gc, 10, 0);
    gr_DrawAbsLine(&x.gc, 10, 10);
    gr_DrawAbsLine(&x.gc, 3, 17);
    gr_DrawAbsLine(&x.gc, 0, 0);
    if (pass == 0) {
      // Each pixel flipped once: no vertex was drawn twice.
      for (auto [c, r] : x.Painted(0x5A5A)) EXPECT_EQ(x.At(c, r), 0x5A5A ^ 0xFFFF);
    }
  }
  EXPECT_EQ(x.Snapshot(), before);
}

TEST(GrLine, ShortLinesPlotOnlyTheirStart) {
  struct Case {
    S32 x0, y0, x1, y1;
  } cases[] = {{5, 5, 6, 6}, {5, 5, 5, 5}, {5, 5, 4, 5}, {5, 5, 5, 4}};
  for (const Case& c : cases) {
    TestSurface s(10, 10);
    gr_SetAbsPenPos(&s.gc, c.x0, c.y0);
    EXPECT_EQ(gr_DrawAbsLine(&s.gc, c.x1, c.y1), GR_OK);
    EXPECT_EQ(s.Painted(), PixelSet{XY(s, 5, 5)});
  }
  TestSurface s(10, 10);
  gr_SetClipArea(&s.gc, 0, 0, 5, 5);
  gr_SetAbsPenPos(&s.gc, 6, 6);
  EXPECT_EQ(gr_DrawAbsLine(&s.gc, 5, 5), GR_WARN_OUTSIDE_CLIP);
  EXPECT_EQ(s.Count(), 0u);
}

TEST(GrLine, ClippingKeepsTheBorderPixelOnTheInsideSide) {
  // Clip: columns 10..29, y 10..29 on a 40 x 40 surface.
  auto make = [] {
    auto s = std::make_unique<TestSurface>(40, 40);
    gr_SetClipArea(&s->gc, 10, 10, 20, 20);
    return s;
  };
  {  // inside to far outside: up to and including the border pixel
    auto s = make();
    gr_SetAbsPenPos(&s->gc, 15, 20);
    EXPECT_EQ(gr_DrawAbsLine(&s->gc, 1000, 20), GR_OK);
    PixelSet e;
    for (S32 x = 15; x <= 29; ++x) e.insert(XY(*s, x, 20));
    EXPECT_EQ(s->Painted(), e);
  }
  {  // outside to inside: from the border, its end excluded
    auto s = make();
    gr_SetAbsPenPos(&s->gc, 20, -500);
    EXPECT_EQ(gr_DrawAbsLine(&s->gc, 20, 15), GR_OK);
    PixelSet e;
    for (S32 y = 10; y <= 14; ++y) e.insert(XY(*s, 20, y));
    EXPECT_EQ(s->Painted(), e);
  }
  {  // sloped, outside to inside: same rule
    auto s = make();
    gr_SetAbsPenPos(&s->gc, 0, 0);
    EXPECT_EQ(gr_DrawAbsLine(&s->gc, 20, 20), GR_OK);
    PixelSet e;
    for (S32 i = 10; i <= 19; ++i) e.insert(XY(*s, i, i));
    EXPECT_EQ(s->Painted(), e);
  }
  {  // both ends left of the clip
    auto s = make();
    gr_SetAbsPenPos(&s->gc, 0, 0);
    EXPECT_EQ(gr_DrawAbsLine(&s->gc, 5, 35), GR_WARN_OUTSIDE_CLIP);
    EXPECT_EQ(s->Count(), 0u);
  }
  {  // both ends outside, crossing: the inside part, both borders included
    auto s = make();
    gr_SetAbsPenPos(&s->gc, 0, 20);
    EXPECT_EQ(gr_DrawAbsLine(&s->gc, 39, 20), GR_OK);
    PixelSet e;
    for (S32 x = 10; x <= 29; ++x) e.insert(XY(*s, x, 20));
    EXPECT_EQ(s->Painted(), e);
  }
}

TEST(GrLine, LineWithoutClipFlagStaysOnTheSurface) {
  // A caller that promised an inside line and broke the promise must not
  // write beyond the buffer.
  TestSurface s(16, 8);
  gr_SetAbsPenPos(&s.gc, 2, 3);
  EXPECT_EQ(gr_ClipAndDrawAbsLine(&s.gc, 5000, 3, 0), GR_OK);
  PixelSet e;
  for (S32 x = 2; x <= 15; ++x) e.insert(XY(s, x, 3));
  EXPECT_EQ(s.Painted(), e);
  gr_SetAbsPenPos(&s.gc, -100, -100);
  gr_ClipAndDrawAbsLine(&s.gc, 300, 400, 0);
  EXPECT_TRUE(s.GuardIntact());
  EXPECT_EQ(gr_SmartDrawLine(&s.gc, 0, -50, 4, 90, 4), GR_OK);
  EXPECT_TRUE(s.GuardIntact());
}

TEST(GrLine, BrushSquaresAlongTheLine) {
  TestSurface s(40, 30);
  gr_SetDrawingTool(&s.gc, BRUSH);
  gr_SetPixelSize(&s.gc, 3);
  s.gc.cp = PIXELPOS{10, 10};
  EXPECT_EQ(gf_DrawAbsLine(&s.gc, 20, 10), GR_OK);
  PixelSet e;
  for (S32 r = 8; r <= 12; ++r)
    for (S32 x = 8; x <= 21; ++x) e.insert({x, r});
  EXPECT_EQ(s.Painted(), e) << s.Dump();
  EXPECT_EQ(s.gc.cp.px, 20);

  // Start equal to end: nothing.
  TestSurface z(10, 10);
  gr_SetDrawingTool(&z.gc, BRUSH);
  gr_SetPixelSize(&z.gc, 3);
  z.gc.cp = PIXELPOS{5, 5};
  gf_DrawAbsLine(&z.gc, 5, 5);
  EXPECT_EQ(z.Count(), 0u);
}

TEST(GrLine, BrushOfSizeOneIsTheSolidLine) {
  TestSurface a(30, 30), b(30, 30);
  gr_SetDrawingTool(&a.gc, BRUSH);
  gr_SetPixelSize(&a.gc, 1);
  for (TestSurface* s : {&a, &b}) {
    gr_SetAbsPenPos(&s->gc, 2, 3);
    gr_DrawAbsLine(&s->gc, 27, 14);
    gr_DrawAbsLine(&s->gc, 5, 29);
  }
  EXPECT_EQ(a.Snapshot(), b.Snapshot());
}

TEST(GrLine, BrushLineFarOutsideIsClippedSquareBySquare) {
  // The walk jumps over far-off positions; the result is that of the full walk.
  TestSurface near(50, 50), far(50, 50);
  for (TestSurface* s : {&near, &far}) {
    gr_SetDrawingTool(&s->gc, BRUSH);
    gr_SetPixelSize(&s->gc, 4);
  }
  near.gc.cp = PIXELPOS{-300, -100};
  gf_DrawAbsLine(&near.gc, 700, 200);
  // Same line, pen set far beyond along its direction (10 x the steps).
  far.gc.cp = PIXELPOS{-300 - 10000, -100 - 3000};
  gf_DrawAbsLine(&far.gc, 700, 200);
  // Both lines run through the same points near the surface only if their
  // Bresenham walks agree there; compare with an explicit step-by-step walk.
  TestSurface ref(50, 50);
  gr_SetDrawingTool(&ref.gc, BRUSH);
  gr_SetPixelSize(&ref.gc, 4);
  ref.gc.cp = PIXELPOS{-300, -100};
  S64 dx = 1000, dy = 300, e = 2 * dy - dx, x = -300, r = -100;
  for (S64 i = 0; i < dx; ++i) {
    S32 sy = 0;
    if (i > 0) {
      ++x;
      if (e >= 0) {
        ++r;
        e += 2 * (dy - dx);
        sy = 1;
      } else {
        e += 2 * dy;
      }
    }
    gf_PutBrushPixel(&ref.gc, static_cast<S32>(x), static_cast<S32>(r), i > 0 ? 1 : 0, sy);
  }
  EXPECT_EQ(near.Snapshot(), ref.Snapshot());
  EXPECT_GT(near.Count(), 0u);
  EXPECT_TRUE(far.GuardIntact());
}

TEST(GrLine, LinePatternRunsBitByBitFromBitOne) {
  static const U8 pattern[8] = {0x0F, 0, 0, 0, 0, 0, 0, 0};
  gr_InitPattern(pattern, 49, PIXELDIM{8, 8}, 8);
  TestSurface s(200, 3);
  gr_SetPatternType(&s.gc, 49);
  gr_SetPatternStatus(&s.gc, 1);
  s.gc.cp = PIXELPOS{0, 1};
  gf_DrawAbsLine(&s.gc, 130, 1);
  PixelSet e = {{0, 1}, {1, 1}, {2, 1}, {63, 1}, {64, 1}, {65, 1}, {66, 1}, {127, 1}, {128, 1}, {129, 1}};
  EXPECT_EQ(s.Painted(), e);

  // The phase runs on across the vertices of a polyline.
  TestSurface p(200, 3);
  gr_SetPatternType(&p.gc, 49);
  gr_SetPatternStatus(&p.gc, 1);
  p.gc.cp = PIXELPOS{0, 1};
  gf_DrawAbsLine(&p.gc, 50, 1);
  gf_DrawAbsLine(&p.gc, 130, 1);
  EXPECT_EQ(p.Painted(), e);

  // zx stretches each bit.
  TestSurface z(20, 3);
  gr_SetPatternType(&z.gc, 49);
  gr_SetPatternStatus(&z.gc, 1);
  gr_SetPatternZoom(&z.gc, 2, 1);
  z.gc.cp = PIXELPOS{0, 1};
  gf_DrawAbsLine(&z.gc, 10, 1);
  // Counter 1,0,1,0...: pixel 0 keeps bit 0, then bits 1, 1, 2, 2, 3, 3, 4.
  EXPECT_EQ(z.Painted(), (PixelSet{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
}

TEST(GrLine, PointsHonourPatternAndBrush) {
  TestSurface s(20, 20);
  EXPECT_EQ(gr_SetPixel(&s.gc, 5, 5), GR_OK);
  EXPECT_EQ(s.Painted(), PixelSet{XY(s, 5, 5)});
  EXPECT_EQ(gr_SetPixel(&s.gc, 25, 5), GR_WARN_OUTSIDE_CLIP);
  EXPECT_EQ(s.gc.cp.px, 25);

  TestSurface b(20, 20);
  gr_SetDrawingTool(&b.gc, BRUSH);
  gr_SetPixelSize(&b.gc, 2);
  gr_SetPixel(&b.gc, 0, 0);
  EXPECT_EQ(b.Painted(), (PixelSet{XY(b, 0, 0), XY(b, 1, 0), XY(b, 0, 1), XY(b, 1, 1)}));
}

TEST(GrLine, SpansCoverTheirLengthEitherWay) {
  struct Case {
    S32 x, len, first, last;
  } cases[] = {{10, -3, 8, 10}, {10, 3, 10, 12}, {11, 4, 11, 14}, {0, 1, 0, 0}, {3, 0, 1, 0}, {1, 30, 1, 30}};
  for (const Case& c : cases) {
    for (UCHAR mode : {GR_MODE_COPY, GR_MODE_XOR}) {
      TestSurface s(32, 2);
      s.gc.mode = mode;
      gf_HorLine(&s.gc, c.x, 1, c.len);
      PixelSet e;
      for (S32 x = c.first; x <= c.last; ++x) e.insert({x, 1});
      EXPECT_EQ(s.Painted(), e) << c.x << " " << c.len;
    }
  }
  TestSurface v(3, 10);
  gf_VertLine(&v.gc, 1, 5, -3);
  EXPECT_EQ(v.Painted(), (PixelSet{{1, 3}, {1, 4}, {1, 5}}));
}

TEST(GrLine, SmartLineDrawsFromTheSmallerEnd) {
  // Both directions give the same pixels: the end with the smaller column is
  // drawn, the other is not.
  TestSurface a(20, 20), b(20, 20);
  EXPECT_EQ(gr_SmartDrawLine(&a.gc, 1, 2, 3, 15, 9), GR_OK);
  EXPECT_EQ(gr_SmartDrawLine(&b.gc, 1, 15, 9, 2, 3), GR_OK);
  EXPECT_EQ(a.Snapshot(), b.Snapshot());
  EXPECT_EQ(a.Count(), 13u);
  EXPECT_NE(a.At(2, 16), 0);
  EXPECT_EQ(a.At(15, 10), 0);
  // Clipped, and wholly outside.
  TestSurface c(20, 20);
  gr_SetClipArea(&c.gc, 5, 5, 10, 10);
  EXPECT_EQ(gr_SmartDrawLine(&c.gc, 1, 0, 0, 19, 19), GR_OK);
  for (auto [x, r] : c.Painted()) {
    EXPECT_GE(x, 5);
    EXPECT_LE(x, 14);
    EXPECT_GE(r, 5);
    EXPECT_LE(r, 14);
  }
  EXPECT_EQ(gr_SmartDrawLine(&c.gc, 1, 0, 0, 3, 19), GR_WARN_OUTSIDE_CLIP);
}
