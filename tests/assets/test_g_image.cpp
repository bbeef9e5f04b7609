// Upright and partial images: the stream rules, the blends, and clipping to the
// target's real size.
#include <gtest/gtest.h>

#include <vector>

#include "gfx_assets/g_icon.h"
#include "gfx_assets/g_image.h"
#include "test_surface.h"

namespace {

IMAGE Image16(const std::vector<U16> &v, S32 w, S32 h) {
  return IMAGE{v.data(), nullptr, w, h, 0, static_cast<U32>(v.size() * 2)};
}
IMAGE32 Image32(const std::vector<U8> &v, S32 w, S32 h) {
  return IMAGE32{v.data(), nullptr, w, h, 0, static_cast<U32>(v.size())};
}

TEST(Image16, RunsRepeatTheRowsLastColourAndEndAtTheRowEnd) {
  // Row 0: 0x1234 and a run of 3; row 1 starts with a run (black) that is cut
  // at the row end; row 2 takes the next value after that run.
  const std::vector<U16> data = {0x1234, 0xFFFF, 3,      0xFFFF, 2,      0x00AA, 0xFFFF,
                                 9,      0x0BBB, 0xFFFF, 0,      0x0CCC, 0x0DDD, 0x0EEE};
  const IMAGE img = Image16(data, 4, 3);
  Surface s(6, 5, 0x5555);
  const POINT a{1, 1};
  G_IMAGE_vPut(&s.bm, &img, &a);
  const std::vector<std::vector<COLOR>> want = {
      {0x1234, 0x1234, 0x1234, 0x1234}, {0x0000, 0x0000, 0x00AA, 0x00AA}, {0x0BBB, 0x0CCC, 0x0DDD, 0x0EEE}};
  for (S32 y = 0; y < 3; ++y)
    for (S32 x = 0; x < 4; ++x) EXPECT_EQ(s.At(1 + x, 1 + y), want[y][x]) << x << "," << y;
  EXPECT_EQ(s.Count(0x5555), 30 - 12);
}

TEST(Image16, PartialDrawingKeepsTheRowsInStep) {
  std::vector<U16> data;
  for (U16 y = 0; y < 10; ++y) data.insert(data.end(), {static_cast<U16>(0x100 + y), 0xFFFF, 3});
  const IMAGE img = Image16(data, 4, 10);
  const struct {
    float w, h;
    int rows, cols;
  } cases[] = {{1.0f, 0.5f, 5, 4}, {1.0f, 1.5f, 10, 4}, {0.5f, 1.0f, 10, 2}, {1.0f, 0.0f, 0, 4}, {-1.0f, 1.0f, 10, 0}};
  for (const auto &c : cases) {
    Surface s(4, 10, 0);
    const POINT a{0, 0};
    G_IMAGE_PART_vPutNew(&s.bm, &img, &a, c.w, c.h);
    for (S32 y = 0; y < 10; ++y)
      for (S32 x = 0; x < 4; ++x)
        EXPECT_EQ(s.At(x, y), (y < c.rows && x < c.cols) ? 0x100 + y : 0) << c.w << " " << c.h << " " << x << "," << y;
  }
}

TEST(Image16, PlainPartialDrawingStaysInsideItsData) {
  std::vector<U16> data(4 * 3);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<U16>(i + 1);
  const IMAGE img = Image16(data, 4, 3);
  Surface s(8, 8, 0);
  const POINT a{0, 0};
  // Fractions above 1 would read on into the next row and past the data.
  G_IMAGE_PART_vPut(&s.bm, &img, &a, 2.0f, 3.0f);
  EXPECT_EQ(s.At(3, 2), 12);
  EXPECT_EQ(s.At(4, 0), 0);
  EXPECT_EQ(s.At(0, 3), 0);
  // A record claiming more rows than its data hold draws only those there are.
  IMAGE shortImg = img;
  shortImg.s32Height = 5;
  s.Fill(0);
  G_IMAGE_PART_vPut(&s.bm, &shortImg, &a, 1.0f, 1.0f);
  EXPECT_EQ(s.Count(0), 64 - 12);
}

TEST(Image16, AStreamCutShortStopsWhereItEnds) {
  const std::vector<U16> data = {0x1111, 0xFFFF, 3, 0x2222, 0xFFFF};  // row 1's run has no count
  const IMAGE img = Image16(data, 4, 3);
  Surface s(4, 3, 0);
  const POINT a{0, 0};
  G_IMAGE_vPut(&s.bm, &img, &a);
  EXPECT_EQ(s.Count(0x1111), 4);
  EXPECT_EQ(s.At(0, 1), 0x2222);
  EXPECT_EQ(s.Count(0), 12 - 5);
}

// The blends of the two 32-bit paths, over black and over white.
TEST(Image32, ShiftAndExactBlends) {
  const std::vector<U8> data = {255, 255, 255, 128};
  const IMAGE32 img = Image32(data, 1, 1);
  const ICON icon{data.data(), nullptr, 1, 1, ICON_PNG_IMAGE32, 4, 0};
  const POINT a{0, 0};
  const struct {
    COLOR under, shift, exact;
  } cases[] = {{0x0000, G_COLOR_colorFromChannels(15, 31, 15), G_COLOR_colorFromChannels(15, 31, 15)},
               {0xFFFF, G_COLOR_colorFromChannels(30, 62, 30), G_COLOR_colorFromChannels(31, 63, 31)}};
  for (const auto &c : cases) {
    Surface s(1, 1, c.under);
    G_IMAGE32_vPut(&s.bm, &img, &a);
    EXPECT_EQ(s.At(0, 0), c.shift);
    s.Fill(c.under);
    G_IMAGE32_vPutOld(&s.bm, &icon, &a);
    EXPECT_EQ(s.At(0, 0), c.exact);
  }
}

TEST(Image32, RunsRepeatThePreviousEntryAndTransparentRunsSkip) {
  // Row 0: opaque red then a run of 2; row 1: transparent, a run of 3 (skipped);
  // row 2: translucent white and a run of 2 of it.
  const std::vector<U8> data = {255, 0, 0, 255, 90, 2, 0, 0, 0, 0, 0, 0, 90, 3, 0, 0, 255, 255, 255, 128, 90, 2, 0, 0};
  const IMAGE32 img = Image32(data, 3, 3);
  Surface s(3, 3, 0x0000);
  const POINT a{0, 0};
  G_IMAGE32_vPut(&s.bm, &img, &a);
  for (S32 x = 0; x < 3; ++x) {
    EXPECT_EQ(s.At(x, 0), 0xF800);
    EXPECT_EQ(s.At(x, 1), 0x0000);
    EXPECT_EQ(s.At(x, 2), G_COLOR_colorFromChannels(15, 31, 15));
  }
}

TEST(Image32, EveryPathIsHeldToTheTargetsRealSize) {
  std::vector<U8> data;
  for (int i = 0; i < 20 * 20; ++i) data.insert(data.end(), {0, 255, 0, 255});
  const IMAGE32 img = Image32(data, 20, 20);
  const ICON icon{data.data(), nullptr, 20, 20, ICON_PNG_IMAGE32, static_cast<U32>(data.size()), 0};
  // A small surface and anchors hanging over every edge: the sanitizer checks
  // that nothing is written outside the buffer.
  const POINT anchors[] = {{790, 0}, {-5, -5}, {5, 470}, {15, 15}, {-30, 3}};
  for (const POINT &a : anchors) {
    Surface s(24, 18, 0);
    G_IMAGE32_vPut(&s.bm, &img, &a);
    G_IMAGE32_vPutOld(&s.bm, &icon, &a);
    G_IMAGE32_PART_vPutNew(&s.bm, &img, &a, 1.0f, 1.0f);
    const POINT centre{10, 10};
    G_IMAGE32_PART_vPut(&s.bm, &img, &a, &centre, 45);
    int inside = 0;
    for (S32 y = 0; y < 18; ++y)
      for (S32 x = 0; x < 24; ++x) inside += (x >= a.x && x < a.x + 20 && y >= a.y && y < a.y + 20);
    EXPECT_EQ(s.Count(0x07E0), inside) << a.x << "," << a.y;
  }
}

// Runs hanging over both edges of the target: the part inside is filled or
// blended, nothing outside is written (the sanitizer watches the buffer).
TEST(Image32, RunsOverBothEdgesAreCutToTheTarget) {
  // Row 0: opaque green and a run of 29; row 1: translucent white and a run of 29.
  const std::vector<U8> data = {0, 255, 0, 255, 90, 29, 0, 0, 255, 255, 255, 128, 90, 29, 0, 0};
  const IMAGE32 img = Image32(data, 30, 2);
  for (const POINT &a : {POINT{-5, 0}, POINT{-40, 0}, POINT{20, 0}, POINT{0, -1}, POINT{0, 1}}) {
    Surface s(24, 2, 0);
    G_IMAGE32_vPut(&s.bm, &img, &a);
    const S32 from = std::max<S32>(a.x, 0), to = std::min<S32>(a.x + 30, 24);
    const S32 cols = std::max<S32>(to - from, 0);
    const bool green = a.y >= 0 && a.y < 2, white = a.y + 1 >= 0 && a.y + 1 < 2;
    EXPECT_EQ(s.Count(0x07E0), green ? cols : 0) << a.x << "," << a.y;
    EXPECT_EQ(s.Count(G_COLOR_colorFromChannels(15, 31, 15)), white ? cols : 0) << a.x << "," << a.y;
  }
}

TEST(Image32, FullScreenTargetDrawsOnlyTheColumnsOnScreen) {
  std::vector<U8> data;
  for (int i = 0; i < 20; ++i) data.insert(data.end(), {255, 255, 255, 255});
  const IMAGE32 img = Image32(data, 20, 1);
  Surface s(800, 2, 0);
  const POINT a{790, 0};
  G_IMAGE32_vPut(&s.bm, &img, &a);
  EXPECT_EQ(s.Count(0xFFFF), 10);
  EXPECT_EQ(s.At(799, 0), 0xFFFF);
}

TEST(Image32, OldPathHonoursTheWindowClip) {
  std::vector<U8> data;
  for (int i = 0; i < 16; ++i) data.insert(data.end(), {255, 255, 255, 255});
  const ICON icon{data.data(), nullptr, 4, 4, ICON_PNG_IMAGE32, static_cast<U32>(data.size()), 0};
  Surface s(8, 8, 0);
  s.bm.s32ClipLeft = 2;
  s.bm.s32ClipBottom = 2;
  const POINT a{0, 0};
  G_IMAGE32_vPutOld(&s.bm, &icon, &a);
  EXPECT_EQ(s.Count(0xFFFF), 4);
}

TEST(Image32, HalfPlaneDrawsSingleEntriesOnOneSideOnly) {
  std::vector<U8> data;
  for (int i = 0; i < 10 * 10; ++i) data.insert(data.end(), {255, 255, 255, 255});
  const IMAGE32 img = Image32(data, 10, 10);
  const POINT a{0, 0}, centre{5, 5};
  Surface s(10, 10, 0);
  // Other angles: right of the centre, below the line of slope 1 / tan(250 degrees) = 0.364.
  G_IMAGE32_PART_vPut(&s.bm, &img, &a, &centre, 250);
  const int topRow[10] = {-1, -1, -1, -1, -1, -1, 5, 5, 6, 6};
  for (S32 y = 0; y < 10; ++y)
    for (S32 x = 0; x < 10; ++x) EXPECT_EQ(s.At(x, y) == 0xFFFF, y <= topRow[x]) << x << "," << y;
  s.Fill(0);
  G_IMAGE32_PART_vPut(&s.bm, &img, &a, &centre, 45);  // angles 1 to 180: left of the centre
  for (S32 y = 0; y < 10; ++y)
    for (S32 x = 0; x < 10; ++x) EXPECT_EQ(s.At(x, y) == 0xFFFF, x < 5 && y < x) << x << "," << y;
  s.Fill(0);
  G_IMAGE32_PART_vPut(&s.bm, &img, &a, &centre, 135);  // left of the centre, below the line y = 10 - x
  for (S32 y = 0; y < 10; ++y)
    for (S32 x = 0; x < 10; ++x) EXPECT_EQ(s.At(x, y) == 0xFFFF, x < 5 && y < 10 - x) << x << "," << y;
}

}  // namespace
