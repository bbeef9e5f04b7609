#include "gr_test_fill.h"
#include "gr_test_surface.h"

#include <gtest/gtest.h>

namespace {

PixelSet MaskBits(const TestFill& f) {
  PixelSet out;
  for (S32 r = 0; r < f.height; ++r)
    for (S32 x = 0; x < f.width; ++x)
      if (f.Bit(x, r)) out.insert({x, r});
  return out;
}

PixelSet Block(S32 c0, S32 r0, S32 c1, S32 r1) {
  PixelSet out;
  for (S32 r = r0; r <= r1; ++r)
    for (S32 x = c0; x <= c1; ++x) out.insert({x, r});
  return out;
}

int s_cancelCalls = 0;
int s_cancelAfter = 0;
BOOLEAN CancelAfterN() { return ++s_cancelCalls > s_cancelAfter; }

}  // namespace

TEST(GrPolyFill, SquareCoversTopRowAndLeftColumnOnly) {
  TestFill f(100, 100);
  EXPECT_EQ(f.Area({Rect(10, 10, 20, 20)}), GR_OK);
  EXPECT_EQ(MaskBits(f), Block(10, 79, 19, 88));
  // Without the closing vertex only three edges are added: no error, wrong fill.
  TestFill g(100, 100);
  std::vector<POINT> open = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  EXPECT_EQ(g.Area({open}), GR_OK);
  EXPECT_NE(MaskBits(g), Block(10, 79, 19, 88));
}

TEST(GrPolyFill, InnerRingsStayClearEitherDirection) {
  std::vector<POINT> inner = Rect(30, 30, 50, 50);
  std::vector<POINT> innerReversed(inner.rbegin(), inner.rend());
  for (const auto& hole : {inner, innerReversed}) {
    TestFill f(100, 100);
    f.Area({Rect(10, 10, 70, 70), hole});
    PixelSet e = Block(10, 29, 69, 88);
    for (auto p : Block(30, 49, 49, 68)) e.erase(p);
    EXPECT_EQ(MaskBits(f), e);
  }
}

TEST(GrPolyFill, PartsSeparatedByEmptyRowsAreAllFilled) {
  // Rows between the two rings have no active edge; the lower ring must not
  // be dropped.
  TestFill f(64, 64);
  EXPECT_EQ(f.Area({Rect(5, 40, 15, 50), Rect(20, 5, 30, 15)}), GR_OK);
  PixelSet e = Block(5, 13, 14, 22);
  for (auto p : Block(20, 48, 29, 57)) e.insert(p);
  EXPECT_EQ(MaskBits(f), e);
}

TEST(GrPolyFill, ResultCodes) {
  TestFill f(100, 100);
  // Only horizontal edges: nothing to process.
  std::vector<POINT> flat = {{0, 5}, {50, 5}, {90, 5}};
  EXPECT_EQ(f.Area({flat}), GR_WARN_NOTHING_TO_FILL);
  // A second process without new edges.
  f.Area({Rect(1, 1, 5, 5)});
  EXPECT_EQ(gr_PolyFillProcess(f.fill.get(), nullptr), GR_WARN_NOTHING_TO_FILL);
  // Edge table overflow refuses the whole list.
  f.fill->gtblnoedges = 65530;
  std::vector<POINT> six = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 5}};
  EXPECT_EQ(gr_PolyFillAddVertices(f.fill.get(), six.data(), 6), GR_ERR_EDGE_TABLE_FULL);
  EXPECT_EQ(f.fill->gtblnoedges, 65530);
  // Zero-sized mask.
  GL_POLYFILL* z = new GL_POLYFILL;
  U32 word = 0;
  EXPECT_EQ(gr_PolyFillInit(z, 0, 10, &word), GR_WARN_NOTHING_TO_FILL);
  delete z;
}

TEST(GrPolyFill, AreaWhollyOffTheMaskDrawsNothing) {
  TestFill f(50, 50);
  TestSurface s(50, 50);
  f.Area({Rect(200, 200, 300, 300)});
  EXPECT_EQ(gr_PolyFillDraw(f.fill.get(), &s.gc, Direct(0xFFFF), nullptr), GR_WARN_NOTHING_TO_FILL);
  EXPECT_EQ(s.Count(), 0u);
  // A box given wholly outside: skipped.
  GL_BOUNDINGBOX box{60, 60, 70, 70};
  f.Area({Rect(1, 1, 5, 5)}, &box);
  EXPECT_EQ(f.fill->status, GL_POLYFILL_SKIP);
  EXPECT_EQ(gr_PolyFillDraw(f.fill.get(), &s.gc, Direct(0xFFFF), nullptr), GR_WARN_NOTHING_TO_FILL);
}

TEST(GrPolyFill, MaskIsClearedOverTheLastBoxOnly) {
  TestFill f(64, 64);
  f.Area({Rect(5, 5, 20, 20)});
  f.Area({Rect(30, 30, 40, 40)});
  EXPECT_EQ(MaskBits(f), Block(30, 23, 39, 32));
  // Clear mode 0 scans over the existing mask (exclusive-or).
  gr_PolyFillStart(f.fill.get(), nullptr, 0);
  std::vector<POINT> r = Rect(35, 30, 45, 40);
  gr_PolyFillAddVertices(f.fill.get(), r.data(), 5);
  gr_PolyFillProcess(f.fill.get(), nullptr);
  PixelSet e = Block(30, 23, 34, 32);
  for (auto p : Block(40, 23, 44, 32)) e.insert(p);
  EXPECT_EQ(MaskBits(f), e);
}

TEST(GrPolyFill, DrawIsCutToTheContextClip) {
  TestFill f(64, 64);
  TestSurface s(64, 64);
  f.Area({Rect(0, -1, 64, 63)});
  gr_SetClipArea(&s.gc, 10, 20, 7, 5);  // columns 10..16, y 20..24
  EXPECT_EQ(gr_PolyFillDraw(f.fill.get(), &s.gc, Direct(0x07E0), nullptr), GR_OK);
  EXPECT_EQ(s.Painted(), Block(10, 39, 16, 43));
}

TEST(GrPolyFill, DrawRestoresColourAlsoWhenCancelled) {
  TestFill f(256, 64);
  TestSurface s(256, 64);
  gr_SetColor(&s.gc, Direct(0x1234));
  f.Area({Rect(0, -1, 256, 63)});
  s_cancelCalls = 0;
  s_cancelAfter = 2;
  EXPECT_EQ(gr_PolyFillDraw(f.fill.get(), &s.gc, Direct(0xFFFF), CancelAfterN), GR_CANCELLED);
  EXPECT_EQ(gr_GetColor(&s.gc), 0x1234u);
  EXPECT_GT(s.Count(0x0000), 0u);
  EXPECT_LT(s.Count(0x0000), 256u * 64u);
  EXPECT_EQ(gr_PolyFillDraw(f.fill.get(), &s.gc, Direct(0xFFFF), nullptr), GR_OK);
  EXPECT_EQ(gr_GetColor(&s.gc), 0x1234u);
  EXPECT_EQ(s.Count(0x0000), 256u * 64u);
}

TEST(GrPolyFill, ProcessCanBeCancelled) {
  TestFill f(100, 100);
  gr_PolyFillStart(f.fill.get(), nullptr, 1);
  std::vector<POINT> r = Rect(10, 10, 90, 90);
  gr_PolyFillAddVertices(f.fill.get(), r.data(), 5);
  s_cancelCalls = 0;
  s_cancelAfter = 3;
  EXPECT_EQ(gr_PolyFillProcess(f.fill.get(), CancelAfterN), GR_CANCELLED);
  // The next area (clear mode 1) starts clean.
  EXPECT_EQ(f.Area({Rect(1, 1, 3, 3)}), GR_OK);
  EXPECT_EQ(MaskBits(f), Block(1, 96, 2, 97));
}

TEST(GrPolyFill, InverseMaskPaintsWhatNoAreaCovered) {
  TestFill f(64, 32);
  TestSurface s(64, 32);
  f.fill->inversefillmask = f.inverse.data();
  gr_PolyFillClearInverseMask(f.fill.get());
  EXPECT_EQ(gr_PolyFillDrawInverseMask(f.fill.get(), &s.gc, Direct(0xF800), nullptr), GR_OK);
  EXPECT_EQ(s.Count(), 64u * 32u);

  TestSurface t(64, 32);
  f.Area({Rect(0, -1, 32, 31)});
  gr_PolyFillAddToInverseMask(f.fill.get());
  gr_PolyFillDrawInverseMask(f.fill.get(), &t.gc, Direct(0xF800), nullptr);
  EXPECT_EQ(t.Painted(), Block(32, 0, 63, 31));
}

TEST(GrPolyFill, PatternAnchoredToTheSurface) {
  // An 8 x 8 pattern with one set column (column 0) in every row and a
  // full top row.
  static const U8 pat[8] = {0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
  gr_InitPattern(pat, 1, PIXELDIM{8, 8}, 8);
  TestSurface s(32, 16);
  gr_SetPatternType(&s.gc, 1);
  gr_SetPatternStatus(&s.gc, 1);
  gf_HorLineWithPattern(&s.gc, 8, 15, 5);  // y 0: pattern row 7, columns 0..4
  EXPECT_EQ(s.Painted(), (PixelSet{{8, 15}}));
  TestSurface t(32, 16);
  gr_SetPatternType(&t.gc, 1);
  gr_SetPatternStatus(&t.gc, 1);
  gf_HorLineWithPattern(&t.gc, 3, 8, 10);  // y 7: pattern row 0, all set
  EXPECT_EQ(t.Painted(), Block(3, 8, 12, 8));

  TestFill f(32, 16);
  TestSurface u(32, 16);
  gr_SetPatternType(&u.gc, 1);
  gr_SetPatternStatus(&u.gc, 1);
  f.Area({Rect(0, -1, 32, 15)});
  gr_PolyFillDraw(f.fill.get(), &u.gc, Direct(0xFFFF), nullptr);
  for (S32 r = 0; r < 16; ++r)
    for (S32 x = 0; x < 32; ++x) {
      const S32 y = 15 - r;
      EXPECT_EQ(u.At(x, r) != 0, y % 8 == 7 || x % 8 == 0) << x << "," << r;
    }
}

TEST(GrPolyFill, FarOffVerticesStillFillTheVisiblePart) {
  // Areas reaching a billion pixels off the mask (a zoomed-in chart) neither
  // overflow nor wrap: a huge square and a huge diamond cover the whole mask,
  // a huge ring with the mask inside its hole covers none of it.
  const PixelSet all = Block(0, 0, 63, 63);
  const S32 G = 1000000000;
  TestFill sq(64, 64);
  EXPECT_EQ(sq.Area({Rect(-G, -G, G, G)}), GR_OK);
  EXPECT_EQ(MaskBits(sq), all);
  TestFill dia(64, 64);
  dia.Area({{{32, -G}, {G, 32}, {32, G}, {-G, 32}, {32, -G}}});
  EXPECT_EQ(MaskBits(dia), all);
  TestFill ring(64, 64);
  ring.Area({Rect(-G, -G, G, G), Rect(-G / 2, -G / 2, G / 2, G / 2)});
  EXPECT_TRUE(MaskBits(ring).empty());
}
