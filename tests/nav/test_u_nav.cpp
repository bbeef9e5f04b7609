// Integer geometry and position texts of the navigation overlays: the
// tables, the rounding rules and the edge cases each function must keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "nav/u_nav.h"

namespace {

GP_ROTCONTEXT Rotation(double degrees) {
  GP_ROTCONTEXT rc{};
  gr_ResetRotationContext(&rc);
  gr_SetRotationAngle(&rc, degrees);
  return rc;
}

TEST(UNav, IntegerLogSineAndCosine) {
  struct Log {
    S32 v, log;
  };
  for (const Log &c : {Log{0, 0}, Log{1, 0}, Log{2, 1}, Log{3, 1}, Log{15, 3}, Log{16, 4}, Log{255, 7}, Log{256, 8},
                       Log{-65536, 16}, Log{65535, 15}, Log{0x7FFFFFFF, 30}, Log{INT32_MIN, 31}}) {
    EXPECT_EQ(U_NAV_nIntLog2(c.v), c.log) << c.v;
  }
  struct Trig {
    S32 angle, sin, cos;
  };
  for (const Trig &c : {Trig{0, 0, 65536}, Trig{30, 32768, 56756}, Trig{-30, -32768, 56756}, Trig{90, 65536, 0},
                        Trig{390, 32768, 56756}, Trig{750, 32768, 56756}, Trig{180, 0, -65536},
                        Trig{210, -32768, -56756}, Trig{-90, -65536, 0}, Trig{359, -1144, 65526},
                        Trig{INT32_MIN, U_NAV_nIntSin(INT32_MIN), U_NAV_nIntCos(INT32_MIN)}}) {
    EXPECT_EQ(U_NAV_nIntSin(c.angle), c.sin) << c.angle;
    EXPECT_EQ(U_NAV_nIntCos(c.angle), c.cos) << c.angle;
  }
  // The table is the rounded sine everywhere.
  for (int a = -720; a <= 720; ++a) {
    ASSERT_EQ(U_NAV_nIntSin(a), std::lround(std::sin(a * M_PI / 180.0) * 65536.0)) << a;
  }
}

TEST(UNav, HeadingArithmetic) {
  struct Diff {
    U16 a, b;
    S16 d;
  };
  for (const Diff &c : {Diff{0, 180, 180}, Diff{0, 181, 179}, Diff{10, 350, 20}, Diff{350, 10, -20}, Diff{180, 0, 180},
                        Diff{0, 0, 0}, Diff{65535, 0, 15}}) {
    EXPECT_EQ(U_NAV_nHeadingDiff(c.a, c.b), c.d) << c.a << " " << c.b;
  }
  struct Sum {
    U16 h;
    S16 off;
    U16 s;
  };
  for (const Sum &c : {Sum{350, 20, 10}, Sum{5, -10, 355}, Sum{0, -1, 359}, Sum{0, 360, 0}, Sum{10, -32768, 2}}) {
    EXPECT_EQ(U_NAV_nHeadingSum(c.h, c.off), c.s) << c.h << " " << c.off;
  }
}

TEST(UNav, DistanceTest) {
  struct Case {
    POINT pt;
    S32 t;
    BOOLEAN in;
  };
  const Case cases[] = {
      {{3, 4}, 5, TRUE},
      {{3, 4}, 4, FALSE},
      {{5, 0}, 5, TRUE},
      {{-6, 0}, 5, FALSE},
      {{30000, 40000}, 50000, TRUE},
      {{30000, 40001}, 49999, FALSE},
      {{20000, 20000}, 28284, FALSE},
      {{20000, 20000}, 28285, TRUE},
      {{INT32_MIN, 0}, 0x7FFFFFFF, FALSE},
      {{1000000, 1000000}, 1414300, TRUE},
      {{1000000, 1000000}, 1400000, FALSE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(U_NAV_bDistanceLessThanOrEqual(c.pt, c.t), c.in) << c.pt.x << " " << c.pt.y << " " << c.t;
  }
}

TEST(UNav, SegmentIntersection) {
  struct Case {
    POINT a1, a2, b1, b2;
    S32 t, cross;
  };
  const Case cases[] = {
      // Half way along A, crossing B from its right to its left.
      {{0, -10}, {0, 10}, {-5, 0}, {5, 0}, 0x8000, -200},
      {{0, 10}, {0, -10}, {-5, 0}, {5, 0}, 0x8000, 200},
      // Parallel lines: no crossing, and a cross product of 0.
      {{0, 0}, {10, 10}, {0, 5}, {10, 15}, U_NAV_PARALLEL, 0},
      // B's line is met beyond A's end; only the line matters.
      {{0, 0}, {10, 0}, {20, -1}, {20, 1}, 0x20000, 20},
      // Far ends: the reduced precision still finds the middle.
      {{-2000000000, 0}, {2000000000, 0}, {0, -2000000000}, {0, 2000000000}, 0x8000, 0x7FFFFFFF},
      // A crossing far beyond a short segment saturates.
      {{0, 0}, {1, 0}, {2000000000, -1}, {2000000001, 2000000000}, U_NAV_PARALLEL, 2000000001},
  };
  for (const Case &c : cases) {
    S32 cross = 12345;
    EXPECT_EQ(U_NAV_s32LineSegmentIntersection(c.a1, c.a2, c.b1, c.b2, &cross), c.t) << c.a1.x << "," << c.a1.y;
    EXPECT_EQ(cross, c.cross) << c.a1.x << "," << c.a1.y;
  }
  EXPECT_EQ(U_NAV_s32LineSegmentIntersection({0, -10}, {0, 10}, {-5, 0}, {5, 0}, nullptr), 0x8000);
}

TEST(UNav, ClipToBox) {
  struct Case {
    POINT p0, p1, q0, q1;
  };
  const Case cases[] = {
      // Inside: untouched.
      {{-100, -100}, {100, 200}, {-100, -100}, {100, 200}},
      // Vertical: clipped only in y.
      {{50, -2000}, {50, 2000}, {50, -800}, {50, 799}},
      // Horizontal, leaving on the right.
      {{0, 10}, {1600, 10}, {0, 10}, {799, 10}},
      // Diagonal through two corners.
      {{-1600, -1600}, {1600, 1600}, {-800, -800}, {799, 799}},
      // Wholly outside: flattened onto the border.
      {{900, 0}, {1200, 300}, {800, 0}, {800, -1}},
      {{-1000, 900}, {1000, 1000}, {-800, 800}, {-800, 800}},
  };
  for (const Case &c : cases) {
    POINT a = c.p0, b = c.p1;
    U_NAV_vClipLineToBox(&a, &b, -800, 800);
    EXPECT_EQ(a.x, c.q0.x) << c.p0.x << "," << c.p0.y;
    EXPECT_EQ(a.y, c.q0.y) << c.p0.x << "," << c.p0.y;
    EXPECT_EQ(b.x, c.q1.x) << c.p0.x << "," << c.p0.y;
    EXPECT_EQ(b.y, c.q1.y) << c.p0.x << "," << c.p0.y;
  }
  // Far metre offsets stay within the limits.
  POINT a{INT32_MIN, INT32_MAX}, b{INT32_MAX, INT32_MIN};
  U_NAV_vClipLineToBox(&a, &b, -100000, 100000);
  for (S32 v : {a.x, a.y, b.x, b.y}) {
    EXPECT_GE(v, -100000);
    EXPECT_LE(v, 100000);
  }
}

TEST(UNav, RotationAndChartProjection) {
  GP_ROTCONTEXT rc = Rotation(90.0);
  POINT before{1000, 0}, after{};
  U_NAV_vRotatePoint(&rc, &before, &after);
  const S32 c = rc.IntCosAngle, s = rc.IntSinAngle;
  EXPECT_EQ(after.x, (S64{c} * 1000 + 512) >> 10);
  EXPECT_EQ(after.y, (S64{s} * 1000 + 512) >> 10);

  struct Case {
    POINT offset;
    S32 scale;
    POINT pixel;
  };
  const POINT centre{400, 240};
  const Case cases[] = {
      {{1000, -1000}, 1048576 / 10, {500, 140}},   // a tenth of a pixel per metre, fine-zoom path
      {{1000, -1000}, 1048576 / 100, {410, 230}},  // a hundredth
      {{5, 0}, 65536, {400, 240}},                 // 5/16 pixel rounds down
      {{8, -8}, 65536, {401, 240}},                // a half pixel rounds up, also below zero
      {{0, 0}, 1048576, {400, 240}},
  };
  for (const Case &k : cases) {
    POINT p = k.offset;
    U_NAV_vConvertMMToPixel(&p, nullptr, &centre, k.scale);
    EXPECT_EQ(p.x, k.pixel.x) << k.offset.x << " " << k.scale;
    EXPECT_EQ(p.y, k.pixel.y) << k.offset.x << " " << k.scale;
    POINT q = k.offset;
    U_NAV_vConvertMMToPixelNoRotation(&q, &centre, k.scale);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
  }
  // A quarter turn moves east of the centre to south of it on a north-up chart.
  GP_ROTCONTEXT quarter = Rotation(90.0);
  POINT east{1000, 0};
  U_NAV_vConvertMMToPixel(&east, &quarter, &centre, 1048576 / 10);
  const S64 rx = (S64{quarter.IntCosAngle} * 16000 + 512) >> 10, ry = (S64{quarter.IntSinAngle} * 16000 + 512) >> 10;
  const POINT expect{static_cast<S32>((rx * (1048576 / 160) + 0x80000) >> 20),
                     static_cast<S32>((ry * (1048576 / 160) + 0x80000) >> 20)};
  EXPECT_EQ(east.x, centre.x + expect.x);
  EXPECT_EQ(east.y, centre.y + expect.y);

  POINT r{1000, -1000};
  U_NAV_vConvertMMToRadarPixel(&r, nullptr, &centre, 0.0999f);
  EXPECT_EQ(r.x, 400 + 99);
  EXPECT_EQ(r.y, 240 - 99);
  POINT huge{INT32_MAX, INT32_MIN};
  U_NAV_vConvertMMToRadarPixelNoRotation(&huge, &centre, 1e9f);
  EXPECT_EQ(huge.x, 0x7FFFFFFF);
  EXPECT_EQ(huge.y, INT32_MIN);
}

TEST(UNav, PerspectiveProjection) {
  const POINT centre{400, 300};
  const S32 e = 1000, scale = 1048576 / 4;
  struct Case {
    POINT offset;
    S32 altitude;
    POINT pixel;
  };
  const Case cases[] = {
      {{0, 0}, 0, {400, 300 - 125}},             // the water at the reference point: E/2 scaled below
      {{0, -1000}, 0, {0, 0}},                   // at the eye
      {{0, -5000}, 0, {0, 0}},                   // behind it
      {{1000, 1000}, 0, {400 + 125, 300 - 62}},  // twice as far: half the size (-62.5 rounds up)
      {{0, 0}, 500, {400, 300}},                 // at eye height: on the horizon
  };
  for (const Case &c : cases) {
    POINT p = c.offset;
    POINT off = centre;
    U_NAV_vConvertMMToHighwayViewPixel(&p, c.altitude, nullptr, &off, scale, e);
    EXPECT_EQ(p.x, c.pixel.x) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(p.y, c.pixel.y) << c.offset.x << "," << c.offset.y;
  }
  // Fine zoom works in sixteenths of a metre and gives the same picture.
  POINT fine{100, 0}, off = centre;
  U_NAV_vConvertMMToHighwayViewPixel(&fine, 0, nullptr, &off, 1048576, e);
  EXPECT_EQ(fine.x, 500);
  EXPECT_EQ(fine.y, 300 - 500);
}

// The visible pentagon: a wedge from the eye at (0, -E), the near line at
// -E/2 and a roof with its apex 4E ahead of the reference point.
TEST(UNav, PerspectiveClip) {
  const S32 e = 1000;
  GP_ROTCONTEXT none = Rotation(0.0);
  struct Case {
    POINT p0, p1;
    BOOLEAN visible;
  };
  const Case cases[] = {
      {{0, 0}, {0, 100}, TRUE},              // inside
      {{-100, -900}, {100, -800}, FALSE},    // wholly behind the near line
      {{-100, -700}, {100, -700}, FALSE},    // behind it and parallel to it
      {{0, 4100}, {100, 4200}, FALSE},       // beyond the roof
      {{-3000, -600}, {3000, -600}, FALSE},  // left to right behind the near line
      {{3000, 100}, {2000, 200}, FALSE},     // right of the wedge
  };
  for (const Case &c : cases) {
    POINT a = c.p0, b = c.p1;
    EXPECT_EQ(U_NAV_bClipLineToHighwayView(&a, &b, &none, e), c.visible) << c.p0.x << "," << c.p0.y;
  }
  // A segment across the whole view keeps two ends on the pentagon's border.
  POINT a{-10000, 1000}, b{10000, 1000};
  ASSERT_TRUE(U_NAV_bClipLineToHighwayView(&a, &b, &none, e));
  // The wedge's half-width at y is (y + E) / 2.
  EXPECT_NEAR(a.x, -1000, 2);
  EXPECT_NEAR(b.x, 1000, 2);
  EXPECT_EQ(a.y, 1000);
  EXPECT_EQ(b.y, 1000);
  // Along the view: from the near line to the roof's apex.
  POINT n{0, -5000}, f{0, 10000};
  ASSERT_TRUE(U_NAV_bClipLineToHighwayView(&n, &f, &none, e));
  EXPECT_NEAR(n.y, -500, 2);
  EXPECT_NEAR(f.y, 4000, 2);
  // Rotated views clip the unrotated ends: a half turn mirrors the pentagon.
  GP_ROTCONTEXT half = Rotation(180.0);
  POINT hn{0, 5000}, hf{0, -10000};
  ASSERT_TRUE(U_NAV_bClipLineToHighwayView(&hn, &hf, &half, e));
  EXPECT_NEAR(hn.y, 500, 4);
  EXPECT_NEAR(hf.y, -4000, 8);
}

TEST(UNav, MercatorScaleTable) {
  struct Case {
    S32 y;
    U16 k;
  };
  for (const Case &c :
       {Case{0, 1019}, Case{32767, 1019}, Case{-32767, 1019}, Case{4 * 65536, 1020}, Case{10 * 65536, 1025},
        Case{32 * 65536, 1076}, Case{64 * 65536, 1253}, Case{96 * 65536, 1568}, Case{128 * 65536, 2055},
        Case{160 * 65536, 2767}, Case{192 * 65536, 3781}, Case{200 * 65536, 4094}, Case{224 * 65536, 5208},
        Case{15433198, 5820}, Case{236 * 65536, 5879}, Case{INT32_MAX, 7129}, Case{INT32_MIN, 7129}}) {
    EXPECT_EQ(U_NAV_u16ScalingMMPerKm(c.y), c.k) << c.y;
  }
  // Smooth and close to the Mercator scale of the northing's latitude.
  for (S32 i = 0; i < 256; ++i) {
    const double k = U_NAV_u16ScalingMMPerKm(i * 65536);
    EXPECT_NEAR(k / (1019.0 * std::cosh(i * 65536 / 6378388.0)), 1.0, 0.014) << i;
    if (i > 0) {
      EXPECT_GE(k, U_NAV_u16ScalingMMPerKm((i - 1) * 65536));
    }
  }
}

std::string Format(DATA_TYPE type, double v, NAV_FORMAT_ENUM f, INFO_POSITION_SPACING sp) {
  char text[U_NAV_POSITION_TEXT_SIZE];
  std::memset(text, '#', sizeof text);
  U_NAV_vFormatPosition(type, v, text, f, 0, sp);
  return text;
}

TEST(UNav, PositionTexts) {
  struct Case {
    DATA_TYPE type;
    double v;
    NAV_FORMAT_ENUM f;
    INFO_POSITION_SPACING sp;
    const char *text;
  };
  const Case cases[] = {
      {D_POSITION_LAT, 45.5, F_DD_MM_MMM, IPS_SPACE,
       "N 45\xBA"
       "30.000'"},
      {D_POSITION_LON, -122.25, F_DD_DDDDD, IPS_NONE, "W122.25000\xBA"},
      {D_POSITION_LAT, -3.5, F_DD_DDDDD, IPS_NONE, "S03.50000\xBA"},
      {D_POSITION_LAT, 59.99999, F_DD_MM_SS, IPS_SPACE,
       "N 60\xBA"
       "00'00\""},
      {D_POSITION_LON, 8.0, F_DD_MM_SS, IPS_SPACE,
       "E 008\xBA"
       "00'00\""},
      {D_POSITION_LON, 11.5166667, F_DD_MM_SS, IPS_SPACE,
       "E 011\xBA"
       "31'00\""},
      {D_POSITION_LAT, 0.0, F_DD_MM_MMM, IPS_NONE,
       "N00\xBA"
       "00.000'"},
      {D_POSITION_LAT, 48.99999999, F_DD_MM_MMM, IPS_NONE,
       "N49\xBA"
       "00.000'"},
      {D_POSITION_LAT, 48.1173, F_DD_MM_MMM, IPS_SPACE,
       "N 48\xBA"
       "07.038'"},
      {D_POSITION_LON, -0.0000001, F_DD_MM_MMM, IPS_SPACE,
       "W 000\xBA"
       "00.000'"},
  };
  for (const Case &c : cases) EXPECT_EQ(Format(c.type, c.v, c.f, c.sp), c.text) << c.v;
  // Whatever the value, the text stays within its room.
  for (double v : {1e300, -1e300, double{NAN}, double{INFINITY}}) {
    for (NAV_FORMAT_ENUM f : {F_DD_DDDDD, F_DD_MM_MMM, F_DD_MM_SS}) {
      EXPECT_LT(Format(D_POSITION_LON, v, f, IPS_SPACE).size(), U_NAV_POSITION_TEXT_SIZE);
    }
  }
}

TEST(UNav, PositionParsing) {
  struct Case {
    DATA_TYPE type;
    const char *text;
    BOOLEAN ok;
    double value;  // 99 = nothing stored
  };
  const Case cases[] = {
      {D_POSITION_LAT,
       "N 10\xBA"
       "30'",
       TRUE, 10.5},
      {D_POSITION_LAT,
       "X 10\xBA"
       "30'",
       FALSE, 10.0 + 0.5},
      {D_POSITION_LAT,
       "S 10\xBA"
       "30'36\"",
       TRUE, -10.51},
      {D_POSITION_LON, "W 122.25\xBA", TRUE, -122.25},
      {D_POSITION_LON,
       "E 008\xBA"
       "00.500'",
       TRUE, 8.0 + 0.5 / 60},
      {D_POSITION_LON, "N 008\xBA", FALSE, 8.0},
      {D_POSITION_LAT, "N10\xBA", FALSE, 99.0},
      {D_POSITION_LAT, "N 1030", TRUE, 0.0},
      {D_POSITION_LAT, "", FALSE, 99.0},
      {D_POSITION_LAT, "N", FALSE, 99.0},
      {D_POSITION_LAT, "N 12345678901234567890\xBA", TRUE, 0.0},  // the sign lies beyond 20 characters
  };
  for (const Case &c : cases) {
    double v = 99.0;
    EXPECT_EQ(U_NAV_bParsePosition(c.type, c.text, &v, F_DD_MM_MMM, 0), c.ok) << c.text;
    EXPECT_NEAR(v, c.value, 1e-9) << c.text;
  }
  // What is formatted parses back.
  for (double lat : {-79.5, -10.25, 0.0, 33.3333, 48.1173}) {
    for (NAV_FORMAT_ENUM f : {F_DD_DDDDD, F_DD_MM_MMM, F_DD_MM_SS}) {
      const std::string text = Format(D_POSITION_LAT, lat, f, IPS_SPACE);
      double v = 99.0;
      EXPECT_TRUE(U_NAV_bParsePosition(D_POSITION_LAT, text.c_str(), &v, f, 0)) << text;
      EXPECT_NEAR(v, lat, 1.0 / 7200) << text;
    }
  }
}

}  // namespace
