// Rotated images (bilinear filter in 16.16 fixed point) and sector-limited images.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_image.h"
#include "test_surface.h"

namespace {

// One image entry in byte order red, green, blue, alpha; an alpha of 0 marks an entry that leaves
// the surface as it is.
struct Rgba {
  U8 r, g, b, a;
};

// A plain image from entries given top row first.
struct Plain {
  std::vector<U8> data;
  IMAGE32 img{};
  // Rows are appended in reverse, so the data starts with the bottom row and y counts upwards as
  // on the surface. The list must not be empty, and its rows must be equally long, because the
  // width comes from the first row alone.
  Plain(const std::vector<std::vector<Rgba>> &rowsTopFirst) {
    for (auto it = rowsTopFirst.rbegin(); it != rowsTopFirst.rend(); ++it)
      for (const Rgba &e : *it) data.insert(data.end(), {e.r, e.g, e.b, e.a});
    // The image borrows the vector's buffer, so this object must outlive each use of img, and data
    // must not grow afterwards.
    img = IMAGE32{data.data(),
                  nullptr,
                  static_cast<S32>(rowsTopFirst[0].size()),
                  static_cast<S32>(rowsTopFirst.size()),
                  0,
                  static_cast<U32>(data.size())};
  }
};

constexpr Rgba R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255}, T{0, 0, 0, 0};

TEST(Rotated, ZeroAngleAboutTheCentreReproducesTheImage) {
  const Plain p({{R, G, B, W, R}, {G, T, W, B, G}, {B, W, R, G, T}, {W, R, G, B, W}});
  const POINT centre{2, 1}, anchor{10, 10};
  Surface s(20, 20, 0x0000), old(20, 20, 0x0000);
  G_IMAGE32_vPutRotated(&s.bm, &p.img, &anchor, &centre, 0.0);
  const ICON icon{p.data.data(), nullptr, p.img.s32Width, p.img.s32Height, ICON_PNG_IMAGE32, p.img.u32DataBytes, 0};
  G_IMAGE32_vPutRotatedOld(&old.bm, &icon, &anchor, &centre, 0.0);
  Surface want(20, 20, 0x0000);
  // The centre entry lands on the anchor, so the lower left corner is 10 - 2 = 8 across and 10 - 1
  // = 9 up.
  const POINT lowerLeft{anchor.x - centre.x, anchor.y - centre.y};
  G_IMAGE32_vPut(&want.bm, &p.img, &lowerLeft);
  EXPECT_EQ(s.Grid(0xF800), want.Grid(0xF800));
  EXPECT_EQ(s.buffer, want.buffer);
  EXPECT_EQ(old.buffer, want.buffer);
}

TEST(Rotated, AQuarterTurnMovesRightOfTheCentreToAbove) {
  // The red entry is at (2, 1), one step right of the centre; a positive angle turns
  // counter-clockwise, which takes it to (10, 11).
  const Plain p({{T, T, T}, {T, T, R}, {T, T, T}});
  const POINT centre{1, 1}, anchor{10, 10};
  Surface s(20, 20, 0);
  G_IMAGE32_vPutRotated(&s.bm, &p.img, &anchor, &centre, M_PI / 2);
  EXPECT_EQ(s.At(10, 11), 0xF800);
  EXPECT_EQ(s.Count(0xF800), 1);
}

TEST(Rotated, AFaintNeighbourhoodLeavesTheSurface) {
  const Plain p({{Rgba{255, 255, 255, 1}}});
  const POINT centre{0, 0}, anchor{2, 2};
  Surface s(5, 5, 0x1234);
  G_IMAGE32_vPutRotated(&s.bm, &p.img, &anchor, &centre, 0.0);
  EXPECT_EQ(s.Count(0x1234), 25);
}

TEST(Rotated, HeldToTheSurfaceAndToTheData) {
  std::vector<std::vector<Rgba>> rows(40, std::vector<Rgba>(60, G));
  const Plain p(rows);
  const POINT centre{30, 20};
  // Anchors inside and outside the 16 x 10 surface make the 60 x 40 image hang over different
  // edges. No pixels are checked here, only that the calls return.
  for (const POINT anchor : {POINT{0, 0}, POINT{15, 9}, POINT{-20, 30}, POINT{40, -10}}) {
    for (double angle : {0.3, 1.9, -2.5}) {
      Surface s(16, 10, 0);
      G_IMAGE32_vPutRotated(&s.bm, &p.img, &anchor, &centre, angle);
      const ICON icon{p.data.data(), nullptr, 60, 40, ICON_PNG_IMAGE32, p.img.u32DataBytes, 0};
      G_IMAGE32_vPutRotatedOld(&s.bm, &icon, &anchor, &centre, angle);
    }
  }
  // Data shorter than width x height entries draw nothing.
  IMAGE32 cut = p.img;
  // 60 x 40 entries need 9600 bytes; 9596 is one entry short.
  cut.u32DataBytes -= 4;
  Surface s(16, 10, 0);
  const POINT anchor{8, 5};
  G_IMAGE32_vPutRotated(&s.bm, &cut, &anchor, &centre, 0.1);
  EXPECT_EQ(s.Count(0), 160);
}

TEST(Rotated, OldVariantHonoursTheWindowClip) {
  std::vector<std::vector<Rgba>> rows(4, std::vector<Rgba>(4, W));
  const Plain p(rows);
  const ICON icon{p.data.data(), nullptr, 4, 4, ICON_PNG_IMAGE32, p.img.u32DataBytes, 0};
  Surface s(8, 8, 0);
  // The right clip is inclusive: the image spans columns 2 to 5, and columns 2 and 3 remain, four
  // rows high.
  s.bm.s32ClipRight = 3;
  const POINT centre{0, 0}, anchor{2, 2};
  G_IMAGE32_vPutRotatedOld(&s.bm, &icon, &anchor, &centre, 0.0);
  EXPECT_EQ(s.Count(0xFFFF), 2 * 4);
}

// A run-coded fill image covering the whole surface.
struct Fill {
  std::vector<U8> data;
  IMAGE32 img{};
  Fill(S32 w, S32 h) {
    // Each row takes 8 bytes, and w - 1 must fit in one of them, so w can be at most 256.
    for (S32 y = 0; y < h; ++y) data.insert(data.end(), {255, 255, 255, 255, 90, static_cast<U8>(w - 1), 0, 0});
    img = IMAGE32{data.data(), nullptr, w, h, 0, static_cast<U32>(data.size())};
  }
};

TEST(Sector, QuarterFromZeroToNinetyIsTheUpperLeft) {
  const Fill f(21, 21);
  POINT centre{10, 10};
  const POINT a{0, 0};
  Surface s(21, 21, 0);
  G_IMAGE32_vPutCondition(&s.bm, &f.img, &a, 10, 0.0f, 90.0f, &centre, -1);
  // Angles run clockwise from the left. Comparing both conditions for each pixel catches stray
  // pixels as well as missing ones.
  for (S32 y = 0; y < 21; ++y)
    for (S32 x = 0; x < 21; ++x) EXPECT_EQ(s.At(x, y) == 0xFFFF, x <= 10 && y > 10) << x << "," << y;
}

TEST(Sector, HalfFromZeroTo180IsTheUpperHalf) {
  const Fill f(21, 21);
  POINT centre{10, 10};
  const POINT a{0, 0};
  Surface s(21, 21, 0);
  G_IMAGE32_vPutCondition(&s.bm, &f.img, &a, 10, 0.0f, 180.0f, &centre, -1);
  // The centre row belongs to the right side only: (11, 10) is drawn, (10, 10) is not.
  for (S32 y = 0; y < 21; ++y)
    for (S32 x = 0; x < 21; ++x) EXPECT_EQ(s.At(x, y) == 0xFFFF, x <= 10 ? y > 10 : y >= 10) << x << "," << y;
}

TEST(Sector, EndNearTheVerticalDrawsNothingRightOfTheCentre) {
  const Fill f(21, 21);
  POINT centre{10, 10};
  const POINT a{0, 0};
  Surface s(21, 21, 0);
  G_IMAGE32_vPutCondition(&s.bm, &f.img, &a, 10, 0.0f, 268.0f, &centre, -1);
  for (S32 y = 0; y < 21; ++y)
    for (S32 x = 11; x < 21; ++x) EXPECT_EQ(s.At(x, y), 0) << x << "," << y;
  // Without this check, a call that drew nothing at all would pass too.
  EXPECT_GT(s.Count(0xFFFF), 0);
}

TEST(Sector, StaysInsideTheSurface) {
  const Fill f(40, 40);
  POINT centre{5, 5};
  Surface s(12, 9, 0);
  for (const POINT a : {POINT{-10, -10}, POINT{5, 5}, POINT{-30, 2}}) {
    G_IMAGE32_vPutCondition(&s.bm, &f.img, &a, 10, 30.0f, 300.0f, &centre, 1);
  }
  SUCCEED();
}

}  // namespace
