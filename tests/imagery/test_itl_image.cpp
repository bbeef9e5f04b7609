// The image copy, scaling, clipping, rotation and transform: positions and
// weights in fixed point as the photo layer and the readers rely on them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imagery/itl_image.h"
#include "itl_fixed.h"

namespace {

// An image over its own pixels.
struct IMG {
  std::vector<U8> bytes;
  ItlImage img;
  IMG(int w, int h, int depth, U8 fill = 0) : bytes(static_cast<size_t>(w) * h * depth, fill) {
    img = {bytes.data(), w, h, depth, static_cast<unsigned int>(bytes.size())};
  }
  U16 Get16(int x, int y) const {
    U16 v;
    std::memcpy(&v, &bytes[(static_cast<size_t>(y) * img.width + x) * 2], 2);
    return v;
  }
  void Set16(int x, int y, U16 v) { std::memcpy(&bytes[(static_cast<size_t>(y) * img.width + x) * 2], &v, 2); }
  U8 *At24(int x, int y) { return &bytes[(static_cast<size_t>(y) * img.width + x) * 3]; }
};

// A 16-bit image whose pixel holds its own index y * w + x.
IMG Indexed(int w, int h) {
  IMG m(w, h, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.Set16(x, y, static_cast<U16>(y * w + x));
  return m;
}

class Itl : public ::testing::Test {
 protected:
  void SetUp() override { itlInit(); }
};

TEST_F(Itl, WeightsInEighthsSumTo32) {
  struct {
    int fy, fx;
    U8 w[4];
  } const cases[] = {{0, 0, {32, 0, 0, 0}}, {0, 1, {28, 4, 0, 0}}, {1, 1, {25, 3, 3, 1}},
                     {1, 5, {11, 17, 1, 3}}, {4, 4, {8, 8, 8, 8}},  {7, 7, {1, 3, 3, 25}}, {2, 4, {12, 12, 4, 4}}};
  for (const auto &c : cases) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gBiLin[c.fy][c.fx][k], c.w[k]) << c.fy << "," << c.fx << " #" << k;
  }
  for (int fy = 0; fy < 8; ++fy)
    for (int fx = 0; fx < 8; ++fx) {
      EXPECT_EQ(gBiLin[fy][fx][0] + gBiLin[fy][fx][1] + gBiLin[fy][fx][2] + gBiLin[fy][fx][3], 32);
      EXPECT_EQ(gLT[fy][fx] + gRT[fy][fx] + gLB[fy][fx] + gRB[fy][fx], 32);
    }
}

// Nearest-neighbour columns of a one-row copy, enlarging and shrinking.
TEST_F(Itl, NearestCopyPicksColumnsByTheFixedPointStep) {
  struct {
    int from, to;
    std::vector<int> columns;
  } const cases[] = {{3, 7, {0, 0, 0, 1, 1, 2, 2}}, {7, 3, {0, 2, 4}}, {2, 4, {0, 0, 1, 1}}};
  for (const auto &c : cases) {
    IMG src = Indexed(c.from, 1), dst(c.to, 1, 2);
    itlCopyImage(&src.img, &dst.img, nullptr, nullptr, 0);
    for (int j = 0; j < c.to; ++j) EXPECT_EQ(dst.Get16(j, 0), c.columns[static_cast<size_t>(j)]) << c.from << "->" << c.to;
  }
}

TEST_F(Itl, BilinearBlendsChannelsApartAndRoundsDown) {
  // fx 4 and fy 2 from a source pixel enlarged 2 x across and 4 x down.
  IMG src(3, 3, 2);
  src.Set16(0, 0, 0xF800);
  src.Set16(1, 0, 0x001F);
  src.Set16(0, 1, 0x07E0);
  src.Set16(1, 1, 0xFFFF);
  IMG dst(2, 4, 2);
  const ItlRect s{0, 0, 1, 1}, d{0, 0, 2, 4};
  itlCopyImage(&src.img, &dst.img, &s, &d, 1);
  EXPECT_EQ(dst.Get16(1, 1), 0x79EF);
  EXPECT_EQ(dst.Get16(0, 0), 0xF800);
}

TEST_F(Itl, TwentyFourBitPixelsBecomeRgb565) {
  struct {
    U8 rgb[3];
    U16 out;
  } const cases[] = {{{255, 255, 255}, 0xFFFF}, {{8, 4, 8}, 0x0821}, {{7, 3, 7}, 0x0000}, {{255, 0, 0}, 0xF800}};
  for (int method = 0; method < 2; ++method) {
    for (const auto &c : cases) {
      IMG src(2, 2, 3), same(2, 2, 2), twice(4, 4, 2);
      for (int i = 0; i < 4; ++i) std::memcpy(src.At24(i % 2, i / 2), c.rgb, 3);
      itlCopyImage(&src.img, &same.img, nullptr, nullptr, method);
      itlCopyImage(&src.img, &twice.img, nullptr, nullptr, method);
      EXPECT_EQ(same.Get16(1, 1), c.out);
      EXPECT_EQ(twice.Get16(3, 3), c.out) << "method " << method;
    }
  }
}

// Clipping: each cut carried to the other rectangle in proportion.
TEST_F(Itl, CheckRectsCutsBothRectanglesInProportion) {
  struct {
    int srcW, srcH, dstW, dstH;
    ItlRect s, d;
    bool ok;
    ItlRect sOut, dOut;
  } const cases[] = {
      // destination past the right edge of an 800-wide image
      {200, 150, 800, 480, {0, 0, 200, 150}, {700, 10, 400, 300}, true, {0, 0, 50, 150}, {700, 10, 100, 300}},
      // source left of its image: the destination loses 20 columns
      {100, 10, 400, 10, {-10, 0, 100, 10}, {0, 0, 200, 10}, true, {0, 0, 90, 10}, {20, 0, 180, 10}},
      // destination 50 beyond the right edge: the source shrinks, half up
      {30, 10, 100, 10, {0, 0, 30, 10}, {50, 0, 100, 10}, true, {0, 0, 15, 10}, {50, 0, 50, 10}},
      // source below the image, destination above it
      {10, 10, 10, 10, {0, 5, 10, 10}, {0, -2, 10, 10}, true, {0, 7, 10, 3}, {0, 0, 10, 3}},
      // nothing: empty, wholly outside either image
      {10, 10, 10, 10, {0, 0, 0, 10}, {0, 0, 10, 10}, false, {}, {}},
      {10, 10, 10, 10, {10, 0, 5, 5}, {0, 0, 5, 5}, false, {}, {}},
      {10, 10, 10, 10, {0, 0, 5, 5}, {-5, 0, 5, 5}, false, {}, {}},
      {10, 10, 10, 10, {0, 0, 5, 5}, {0, 10, 5, 5}, false, {}, {}},
  };
  for (const auto &c : cases) {
    const ItlImage src{nullptr, c.srcW, c.srcH, 2, 0}, dst{nullptr, c.dstW, c.dstH, 2, 0};
    ItlRect s = c.s, d = c.d;
    const bool ok = itlCheckRects(&src, &dst, &s, &d) != FALSE;
    ASSERT_EQ(ok, c.ok) << c.d.left << "," << c.d.top;
    if (!ok) continue;
    EXPECT_EQ(std::vector<int>({s.left, s.top, s.width, s.height}),
              std::vector<int>({c.sOut.left, c.sOut.top, c.sOut.width, c.sOut.height}));
    EXPECT_EQ(std::vector<int>({d.left, d.top, d.width, d.height}),
              std::vector<int>({c.dOut.left, c.dOut.top, c.dOut.width, c.dOut.height}));
  }
}

TEST_F(Itl, EqualSizesCopyExactlyAndDoublingFillsBlocks) {
  IMG src = Indexed(100, 100), same(100, 100, 2), twice(200, 200, 2);
  itlCopyImage(&src.img, &same.img, nullptr, nullptr, 1);
  EXPECT_EQ(same.bytes, src.bytes);
  itlCopyImage(&src.img, &twice.img, nullptr, nullptr, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(twice.Get16(x, y), src.Get16(x / 2, y / 2)) << x << "," << y;
}

TEST_F(Itl, BilinearAtTheLastColumnAndRowUsesOnlyThatPixel) {
  IMG src(2, 2, 2);
  src.Set16(0, 0, 0x0000);
  src.Set16(1, 0, 0xF800);
  src.Set16(0, 1, 0x001F);
  src.Set16(1, 1, 0x07E0);
  IMG dst(4, 4, 2, 0xAA);
  itlCopyImage(&src.img, &dst.img, nullptr, nullptr, 1);
  // The last column and row carry only their own pixels (fraction 0).
  EXPECT_EQ(dst.Get16(3, 3), 0x07E0);
  EXPECT_EQ(dst.Get16(2, 3), 0x07E0);
  // Halfway between the first two columns of the first row.
  EXPECT_EQ(dst.Get16(1, 0), (15 << 11));
}

TEST_F(Itl, RotationSinesAndCosinesInFixedPoint) {
  struct {
    float angle;
    S64 c, s;
  } const cases[] = {{0, 4096, 0}, {30, 3547, 2048}, {45, 2896, 2896}, {90, 0, 4096}, {180, -4095, 0}, {270, 0, -4095}};
  for (const auto &k : cases) {
    S64 c = 0, s = 0;
    itlRotationFix(k.angle, &c, &s);
    EXPECT_EQ(c, k.c) << k.angle;
    EXPECT_EQ(s, k.s) << k.angle;
  }
}

TEST_F(Itl, RotationSamplesAlongTheTurnedGrid) {
  IMG src = Indexed(200, 200);
  struct {
    float angle;
    int method, dx, dy, sx, sy;
  } const cases[] = {{30, 0, 110, 100, 109, 105}, {90, 0, 101, 100, 100, 101}, {0, 0, 37, 150, 37, 150},
                     {90, 1, 101, 100, 100, 101}};
  for (const auto &c : cases) {
    IMG dst(200, 200, 2);
    itlRotateImage(&src.img, &dst.img, 100, 100, 100, 100, c.angle, c.method);
    EXPECT_EQ(dst.Get16(c.dx, c.dy), c.sy * 200 + c.sx) << c.angle << " method " << c.method;
  }
}

TEST_F(Itl, RotationKeepsPixelsWithoutASource) {
  IMG src = Indexed(50, 50), dst(100, 100, 2, 0x11);
  itlRotateImage(&src.img, &dst.img, 25, 25, 25, 25, 0.0f, 0);
  EXPECT_EQ(dst.Get16(49, 49), 49 * 50 + 49);
  EXPECT_EQ(dst.Get16(50, 10), 0x1111);
  EXPECT_EQ(dst.Get16(10, 99), 0x1111);
}

// A turn of 0 degrees copies every pixel up to the image's very last one, at
// widths that fill whole vector steps and one that leaves a tail: the fast
// nearest path must not lose or garble the pixel at the end of the buffer.
TEST_F(Itl, NoTurnCopiesEveryPixelToTheLast) {
  for (int w : {16, 32, 40}) {
    IMG src = Indexed(w, 3), dst(w, 3, 2, 0x33);
    itlRotateImage(&src.img, &dst.img, w / 2, 1, w / 2, 1, 0.0f, 0);
    EXPECT_EQ(dst.bytes, src.bytes) << w << " wide";
  }
}

// Every pixel of a nearest turn against the rule itself: the source pixel at
// centre + (C dx - S dy, S dx + C dy) in 1/4,096, rounded half up, kept
// where that falls outside. Angles near 0 and 180 degrees, steep ones and
// centres that put the source's last rows and columns under long rows all
// take the fast paths; the source has no bytes to spare after its last pixel.
TEST_F(Itl, NearestTurnMatchesThePerPixelRuleEverywhere) {
  struct {
    int sw, sh, dw, dh, scx, scy, dcx, dcy;
    float angle;
  } const cases[] = {{300, 200, 257, 190, 150, 100, 128, 95, 0.0f},   {300, 200, 257, 190, 150, 100, 128, 95, 3.5f},
                     {300, 200, 257, 190, 290, 195, 128, 95, -7.0f},  {300, 200, 257, 190, 150, 190, 128, 95, 181.0f},
                     {300, 200, 257, 190, 150, 100, 128, 95, 30.0f},  {300, 200, 257, 190, 10, 10, 200, 20, 90.0f},
                     {131, 257, 300, 300, 65, 128, 150, 150, 224.3f}, {64, 64, 97, 33, 63, 63, 0, 0, 11.0f}};
  for (const auto &c : cases) {
    IMG src(c.sw, c.sh, 2);
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x) src.Set16(x, y, static_cast<U16>(y * 263 + x * 7));
    IMG dst(c.dw, c.dh, 2, 0x5A);
    itlRotateImage(&src.img, &dst.img, c.scx, c.scy, c.dcx, c.dcy, c.angle, 0);
    S64 C = 0, S = 0;
    itlRotationFix(c.angle, &C, &S);
    int wrong = 0;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) {
        const S64 X = C * (x - c.dcx) - S * (y - c.dcy) + S64{c.scx} * 4096 + 2048;
        const S64 Y = S * (x - c.dcx) + C * (y - c.dcy) + S64{c.scy} * 4096 + 2048;
        const bool inside = X >= 0 && Y >= 0 && X < S64{c.sw} * 4096 && Y < S64{c.sh} * 4096;
        const U16 want = inside ? src.Get16(static_cast<int>(X >> 12), static_cast<int>(Y >> 12)) : 0x5A5A;
        if (dst.Get16(x, y) != want && ++wrong <= 3) ADD_FAILURE() << c.angle << " deg: pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0) << c.angle << " deg";
  }
}

TEST_F(Itl, IdentityTransformLeavesTheLastColumnAndRow) {
  IMG src = Indexed(20, 20), dst(20, 20, 2, 0x22);
  const float identity[4] = {1, 0, 0, 1};
  itlTransformImage(&src.img, &dst.img, 0, 0, 0, 0, identity, 0);
  EXPECT_EQ(dst.Get16(18, 18), 18 * 20 + 18);
  EXPECT_EQ(dst.Get16(19, 5), 0x2222);
  EXPECT_EQ(dst.Get16(5, 19), 0x2222);
  // Scale 1 and no turn is the same identity.
  IMG again(20, 20, 2, 0x22);
  itlScaleRotateImage(&src.img, &again.img, 0, 0, 0, 0, 1.0f, 1.0f, 0.0f, 0);
  EXPECT_EQ(again.bytes, dst.bytes);
}

TEST_F(Itl, UnsupportedFormatsAndMethodsWriteNothing) {
  IMG s16(4, 4, 2, 0x55), s8(4, 4, 1, 0x55), d24(4, 4, 3, 0x77), d16(8, 8, 2, 0x77);
  itlCopyImage(&s16.img, &d24.img, nullptr, nullptr, 0);
  itlCopyImage(&s8.img, &d16.img, nullptr, nullptr, 0);
  itlCopyImage(&s16.img, &d16.img, nullptr, nullptr, 5);
  itlRotateImage(&s8.img, &d16.img, 0, 0, 0, 0, 10.0f, 0);
  for (U8 b : d24.bytes) ASSERT_EQ(b, 0x77);
  for (U8 b : d16.bytes) ASSERT_EQ(b, 0x77);
}

// Past 8,192 pixels the step and the positions no longer fit 32 bits.
TEST_F(Itl, WideImagesScaleAsSmallOnesDo) {
  IMG src(10000, 1, 3), dst(5000, 1, 3);
  for (int x = 0; x < 10000; ++x) {
    U8 *p = src.At24(x, 0);
    p[0] = static_cast<U8>(x);
    p[1] = static_cast<U8>(x >> 8);
  }
  itlCopyImage(&src.img, &dst.img, nullptr, nullptr, 0);
  for (int j = 0; j < 5000; j += 499) {
    EXPECT_EQ(dst.At24(j, 0)[0], static_cast<U8>(2 * j));
    EXPECT_EQ(dst.At24(j, 0)[1], static_cast<U8>((2 * j) >> 8));
  }
  EXPECT_EQ(dst.At24(4999, 0)[1], static_cast<U8>(9998 >> 8));
}

TEST_F(Itl, SmallOperations) {
  ItlRect a{}, b{}, out{};
  itlSetRect(&a, 0, 0, 10, 10);
  itlSetRect(&b, 5, 8, 10, 10);
  EXPECT_TRUE(itlRectIntersect(&a, &b, &out));
  EXPECT_EQ(std::vector<int>({out.left, out.top, out.width, out.height}), std::vector<int>({5, 8, 5, 2}));
  itlSetRect(&b, 10, 0, 5, 5);
  EXPECT_FALSE(itlRectIntersect(&a, &b, &out));
  EXPECT_EQ(out.width, 0);
  ItlImage img{};
  ASSERT_TRUE(itlAllocateImage(&img, 3, 2, 3, TRUE));
  EXPECT_EQ(img.imageSize, 18u);
  EXPECT_EQ(img.data[17], 0);
  itlDeallocateImage(&img);
  EXPECT_EQ(img.data, nullptr);
  EXPECT_EQ(img.imageSize, 0u);
}

}  // namespace
