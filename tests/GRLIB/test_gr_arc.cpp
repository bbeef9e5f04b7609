/*
 * Checks the integer rotation context and the arcs drawn from a 200-step sine and cosine table.
 * The rotation tests compare numbers only, while the arc tests draw on a TestSurface and read its
 * pixels back. Pen positions given to gr_SetAbsPenPos count from the bottom, so y = 20 on 40 rows
 * is row 19. Drawing moves the pen, so it has to be set again before another arc around the same
 * centre.
 */
#include "gr_test_surface.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GrRotation, AngleSetUp) {
  // Sine and cosine are scaled by 1,024 and cut, not rounded: cos 30 is 886.8 and gives 886. The
  // shears at 30 degrees are -tan(15) and sin(30) on the same scale.
  struct Case {
    double deg;
    S32 quadrant, isin, icos, shx, shy;
  } cases[] = {{450, 2, 1024, 0, 0, 0},
               {-180, 3, 0, -1024, 0, 0},
               {30, 1, 512, 886, -274, 512},
               {0, 1, 0, 1024, 0, 0},
               {-90, 4, -1024, 0, 0, 0}};
  for (const Case& c : cases) {
    GP_ROTCONTEXT rc{};
    EXPECT_EQ(gr_SetRotationAngle(&rc, c.deg), GR_OK);
    EXPECT_EQ(rc.Quadrant, c.quadrant) << c.deg;
    EXPECT_EQ(rc.IntSinAngle, c.isin) << c.deg;
    EXPECT_EQ(rc.IntCosAngle, c.icos) << c.deg;
    EXPECT_EQ(rc.IntShearX, c.shx) << c.deg;
    EXPECT_EQ(rc.IntShearY, c.shy) << c.deg;
  }
  GP_ROTCONTEXT rc{};
  gr_SetRotationAngle(&rc, -180);
  EXPECT_NEAR(rc.AngleRad * 180 / M_PI, 180, 1e-6);
  gr_StepRotationAngle(&rc, 100);  // 280 -> -80
  EXPECT_EQ(rc.Quadrant, 4);
  gr_ResetRotationContext(&rc);
  EXPECT_EQ(rc.IntCosAngle, 1024);
  EXPECT_EQ(rc.pSrcGC, nullptr);
}

TEST(GrRotation, PointsRoundHalfAwayAndTurnBack) {
  GP_ROTCONTEXT rc{};
  gr_SetRotationAngle(&rc, 30);
  S32 x, y;
  gr_RotatePoint(&rc, 100, 0, &x, &y);
  EXPECT_EQ(x, 87);
  EXPECT_EQ(y, 50);
  gr_SetRotationAngle(&rc, 90);
  gr_RotatePoint(&rc, 100, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 100);
  // Turns the point back by the same 90 degrees, with x and y as both input and output.
  gr_PutStraightPoint(&rc, x, y, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
  // Products of exactly +-1,536: 1.5 rounds away from zero.
  rc.IntSinAngle = 0;
  rc.IntCosAngle = 512;
  gr_RotatePoint(&rc, 3, -3, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, -2);
}

TEST(GrArc, TableIsSixPlaces) {
  for (int i = 0; i < 200; ++i) {
    EXPECT_NEAR(gl_cos[i], std::cos(i * 2 * M_PI / 200), 3e-6);
    EXPECT_NEAR(gl_sin[i], std::sin(i * 2 * M_PI / 200), 3e-6);
    // A value with six decimals becomes a whole number when multiplied by a million.
    EXPECT_NEAR(gl_cos[i] * 1e6, std::round(gl_cos[i] * 1e6), 1e-6);
  }
}

TEST(GrArc, QuarterArcRunsThroughItsTableDirections) {
  TestSurface s(40, 40);
  gr_SetAbsPenPos(&s.gc, 20, 20);
  EXPECT_EQ(gr_DrawArc(&s.gc, 0, 0, 0, M_PI / 2, 10), GR_OK);
  // Ends at the centre's top (cx, cr - 10) and includes the start (30, row 19).
  EXPECT_NE(s.At(30, 19), 0);
  EXPECT_NE(s.At(20, 9), 0);
  EXPECT_EQ(s.gc.cp.px, 20);
  EXPECT_EQ(s.gc.cp.py, 9);
  for (auto [x, r] : s.Painted()) {
    EXPECT_GE(x, 20);
    EXPECT_LE(r, 19);
    const double d = std::hypot(x - 20, r - 19);
    EXPECT_NEAR(d, 10, 1.5);
  }
  // XOR twice restores: no point of the arc is drawn twice.
  TestSurface x(40, 40, 0x3333);
  gr_SetGMode(&x.gc, GR_MODE_XOR);
  const auto before = x.Snapshot();
  gr_SetAbsPenPos(&x.gc, 20, 20);
  gr_DrawArc(&x.gc, 0, 0, -1.0, 2.5, 12);
  // A point drawn twice would be back at 0x3333.
  for (auto [c, r] : x.Painted(0x3333)) EXPECT_EQ(x.At(c, r), 0x3333 ^ 0xFFFF);
  gr_SetAbsPenPos(&x.gc, 20, 20);
  gr_DrawArc(&x.gc, 0, 0, -1.0, 2.5, 12);
  EXPECT_EQ(x.Snapshot(), before);
}

TEST(GrArc, OnePointWrapAndNothing) {
  TestSurface s(40, 40);
  gr_SetAbsPenPos(&s.gc, 20, 20);
  // One table step is about 0.0314 radians, so both angles fall on index 0.
  gr_DrawArc(&s.gc, 0, 0, 0.001, 0.002, 10);
  EXPECT_EQ(s.Painted(), (PixelSet{{30, 19}}));
  TestSurface f(40, 40);
  gr_SetAbsPenPos(&f.gc, 20, 20);
  gr_DrawArc(&f.gc, 0, 0, 0, 2 * M_PI, 10);
  // Both ends share an index, so a full turn gives one point and not a circle.
  EXPECT_EQ(f.Count(), 1u);
  TestSurface w(40, 40);
  gr_SetAbsPenPos(&w.gc, 20, 20);
  gr_DrawArc(&w.gc, 0, 0, 350 * M_PI / 180, 10 * M_PI / 180, 10);
  EXPECT_NE(w.At(30, 19), 0) << "wraps through index 0";
  for (auto [x, r] : w.Painted()) EXPECT_GE(x, 29);
  TestSurface z(40, 40);
  gr_SetAbsPenPos(&z.gc, 20, 20);
  EXPECT_EQ(gr_DrawArc(&z.gc, 0, 0, 0, 1, 0), GR_OK);
  EXPECT_EQ(z.Count(), 0u);
}
