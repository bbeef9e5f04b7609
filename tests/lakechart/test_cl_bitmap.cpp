// The library's paletted images: palettes, BMP files, the stretch blit and
// the rotate-copy.
#include <cstring>
#include <utility>
#include <vector>

#include "lake_fixture.h"
#include "lakechart/cl_geo.h"
#include "lakechart/cl_image.h"
#include "lakechart/cl_text.h"

namespace {

using ClBitmaps = LakeCard;

void Put32(lakegen::Bytes &b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// An 8-bit BMP of rows given top row first; bottom-up unless topDown.
lakegen::Bytes Bmp(const std::vector<std::vector<U8>> &rows, bool topDown, int colours) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size()), stride = (w + 3) / 4 * 4;
  lakegen::Bytes b(54 + 1024, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, 54 + 1024);
  Put32(b, 14, 40);
  Put32(b, 18, w);
  Put32(b, 22, topDown ? -h : h);
  b[26] = 1;
  b[28] = 8;
  Put32(b, 46, colours);
  for (int i = 0; i < 256; ++i) {
    b[54 + i * 4] = static_cast<U8>(i);           // blue
    b[54 + i * 4 + 1] = static_cast<U8>(255 - i);  // green
    b[54 + i * 4 + 2] = static_cast<U8>(i / 2);    // red
  }
  for (int r = 0; r < h; ++r) {
    const auto &row = rows[static_cast<size_t>(topDown ? r : h - 1 - r)];
    b.insert(b.end(), row.begin(), row.end());
    b.insert(b.end(), static_cast<size_t>(stride - w), 0);
  }
  return b;
}

TEST_F(ClBitmaps, TopDownAndBottomUpFilesLoadAlike) {
  const std::vector<std::vector<U8>> rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  ClImage up, down;
  ASSERT_TRUE(lakegen::WriteFile(root_ + "up.bmp", Bmp(rows, false, 16)));
  ASSERT_TRUE(lakegen::WriteFile(root_ + "down.bmp", Bmp(rows, true, 0)));
  ASSERT_EQ(BmLoad(&up, (root_ + "up.bmp").c_str()), 0);
  ASSERT_EQ(BmLoad(&down, (root_ + "down.bmp").c_str()), 0);
  EXPECT_EQ(up.width, 3);
  EXPECT_EQ(down.height, 4);
  EXPECT_EQ(0, std::memcmp(up.pixels, down.pixels, 12));
  EXPECT_EQ(up.pixels[0], 10);  // memory row 0 is the bottom row
  EXPECT_EQ(up.palette.nColorCount, 16);
  EXPECT_EQ(down.palette.nColorCount, 256);
  EXPECT_EQ(up.palette.colors[3].ucBlue, 3);
  EXPECT_EQ(up.palette.colors[3].ucGreen, 252);
  BmDestroy(&up);
  BmDestroy(&down);
}

TEST_F(ClBitmaps, DamagedFilesAreRefusedBeforeAnyPixelIsRead) {
  const long before = ClFreeMemorySize();
  const lakegen::Bytes good = Bmp({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}, false, 0);
  struct Case {
    size_t at;
    int32_t value;
  } cases[] = {{18, 0}, {18, -5}, {18, 1 << 20}, {22, 0}, {22, 1 << 28}, {22, -(1 << 28)}, {28, 24},
               {10, 10}, {10, 1 << 30}, {46, 300}, {18, 200}};
  for (const Case &c : cases) {
    lakegen::Bytes bad = good;
    Put32(bad, c.at, c.value);
    if (c.at == 28) bad[30] = bad[31] = 0;  // 16 bits only
    ASSERT_TRUE(lakegen::WriteFile(root_ + "bad.bmp", bad));
    ClImage image;
    EXPECT_EQ(BmLoad(&image, (root_ + "bad.bmp").c_str()), clError_FileIo) << c.at << "=" << c.value;
    EXPECT_FALSE(BmIsValid(&image));
  }
  ClImage image;
  EXPECT_EQ(BmLoad(&image, (root_ + "missing.bmp").c_str()), clError_FileIo);
  ASSERT_TRUE(lakegen::WriteFile(root_ + "short.bmp", lakegen::Bytes(good.begin(), good.begin() + 60)));
  EXPECT_EQ(BmLoad(&image, (root_ + "short.bmp").c_str()), clError_FileIo);
  // Pixels larger than the heap: a memory error, not a file error.
  lakegen::Bytes big = Bmp(std::vector<std::vector<U8>>(3000, std::vector<U8>(3000, 1)), false, 0);
  ASSERT_TRUE(lakegen::WriteFile(root_ + "big.bmp", big));
  EXPECT_EQ(BmLoad(&image, (root_ + "big.bmp").c_str()), clError_MemAlloc);
  EXPECT_EQ(ClFreeMemorySize(), before);
}

TEST_F(ClBitmaps, PalettesGrowToTwoHundredAndFiftySixColours) {
  ClPalette p;
  PaletteClear(&p);
  int index = -1;
  for (U32 c = 0; c < 256; ++c) ASSERT_EQ(PaletteColorAdd(&p, c * 3, &index), 1);
  EXPECT_EQ(index, 255);
  EXPECT_EQ(PaletteColorAdd(&p, 30, &index), 1);
  EXPECT_EQ(index, 10);
  EXPECT_EQ(PaletteColorAdd(&p, 1, &index), 0);
  EXPECT_EQ(index, 0);
  U8 quads[8] = {};
  PaletteCopyToRgbQuad(quads, 2, &p);
  ClPalette back;
  PaletteCopyFromRgbQuad(&back, quads, 2);
  EXPECT_EQ(back.nColorCount, 2);
  EXPECT_EQ(back.colors[1].ucRed, 3);
}

// A source of side n whose palette is white but for index 1, black.
struct Source {
  int side;
  std::vector<U8> pixels, palette;
  explicit Source(int n) : side(n), pixels(static_cast<size_t>(n) * static_cast<size_t>(n), 0), palette(1024, 255) {
    std::memset(palette.data() + 4, 0, 4);
  }
};

TEST_F(ClBitmaps, ShrinkingKeepsOnePixelDarkLines) {
  Source s(256);
  for (int i = 0; i < 256; ++i) {
    s.pixels[static_cast<size_t>(101) * 256 + static_cast<size_t>(i)] = 1;  // a row
    s.pixels[static_cast<size_t>(i) * 256 + 77] = 1;                         // a column
  }
  ClImage image;
  ASSERT_EQ(BmCreate(&image, 128, 128, nullptr), 1);
  BmClear(&image, 0);
  TransparentStretchVCBits(&image, {0, 0, 128, 128}, {0, 0, 256, 256}, s.pixels.data(), 256, 256, 256,
                           s.palette.data(), 0, 0);
  ASSERT_EQ(image.palette.nColorCount, 2);
  const int black = image.palette.colors[0].ucRed == 0 ? 0 : 1;
  // One whole row and one whole column of the half-size image stay black.
  int rows = 0, columns = 0;
  for (int i = 0; i < 128; ++i) {
    int inRow = 0, inColumn = 0;
    for (int j = 0; j < 128; ++j) {
      inRow += image.pixels[i * 128 + j] == black;
      inColumn += image.pixels[j * 128 + i] == black;
    }
    rows += inRow == 128;
    columns += inColumn == 128;
  }
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
  BmDestroy(&image);
}

TEST_F(ClBitmaps, BlitsClipAndSkipTheTransparentColour) {
  ClImage image;
  ASSERT_EQ(BmCreate(&image, 40, 30, nullptr), 1);
  BmClear(&image, 7);
  Source white(8);
  // White is transparent for symbols: nothing changes.
  TransparentStretchVCBits(&image, {5, 5, 16, 16}, {0, 0, 8, 8}, white.pixels.data(), 8, 8, 256,
                           white.palette.data(), 1, 0xFFFFFF);
  for (int i = 0; i < 40 * 30; ++i) ASSERT_EQ(image.pixels[i], 7);
  // A black square half outside the top left, enlarged twice: only the inside part is drawn.
  Source black(8);
  std::memset(black.pixels.data(), 1, black.pixels.size());
  TransparentStretchVCBits(&image, {-8, -8, 16, 16}, {0, 0, 8, 8}, black.pixels.data(), 8, 8, 256,
                           black.palette.data(), 1, 0xFFFFFF);
  int drawn = 0;
  for (int i = 0; i < 40 * 30; ++i) drawn += image.pixels[i] != 7;
  EXPECT_EQ(drawn, 64);
  EXPECT_NE(image.pixels[29 * 40 + 0], 7);  // the top left corner (memory rows are bottom-up)
  EXPECT_EQ(image.pixels[29 * 40 + 8], 7);
  // Degenerate and outside rectangles draw nothing.
  BmClear(&image, 7);
  for (ClRect d : {ClRect{0, 0, 0, 5}, ClRect{40, 0, 5, 5}, ClRect{0, -5, 5, 5}, ClRect{-3, 0, -1, 5}})
    TransparentStretchVCBits(&image, d, {0, 0, 8, 8}, black.pixels.data(), 8, 8, 256, black.palette.data(), 0, 0);
  TransparentStretchVCBits(&image, {0, 0, 5, 5}, {8, 0, 8, 8}, black.pixels.data(), 8, 8, 256, black.palette.data(), 0,
                           0);
  for (int i = 0; i < 40 * 30; ++i) ASSERT_EQ(image.pixels[i], 7);
  BmDestroy(&image);
}

TEST_F(ClBitmaps, RotateCopyTurnsAboutTheCentre) {
  ClImage image;
  ASSERT_EQ(BmCreate(&image, 20, 20, nullptr), 1);
  for (int i = 0; i < 400; ++i) image.pixels[i] = static_cast<U8>(i % 251);
  std::vector<U8> out(10 * 10, 0xEE);
  BmRotateCopy(&image, 10, 10, 0, out.data(), 10, 10);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) ASSERT_EQ(out[static_cast<size_t>(r * 10 + c)], image.pixels[(r + 5) * 20 + c + 5]);
  // A quarter turn: what lay east of the centre comes out north or south of it, never lost.
  BmClear(&image, 0);
  image.pixels[10 * 20 + 13] = 9;
  std::fill(out.begin(), out.end(), 0);
  BmRotateCopy(&image, 10, 10, 90, out.data(), 10, 10);
  int found = -1;
  for (int i = 0; i < 100; ++i)
    if (out[static_cast<size_t>(i)] == 9) found = i;
  ASSERT_GE(found, 0);
  EXPECT_NEAR(found % 10, 5, 1);
  EXPECT_NEAR(std::abs(found / 10 - 5), 3, 1);
  // Sources outside the image leave the destination as it was.
  std::fill(out.begin(), out.end(), 0xEE);
  BmRotateCopy(&image, 100, 100, 0, out.data(), 10, 10);
  EXPECT_EQ(out[0], 0xEE);
  BmDestroy(&image);
}

// The turned copy, whatever the angle and centre, is the nearest source
// pixel of each destination pixel's turned position (the library's fixed
// point, pixel by pixel), and leaves pixels whose source is outside alone.
TEST_F(ClBitmaps, RotateCopyTakesEachPixelsTurnedSource) {
  ClImage image;
  ASSERT_EQ(BmCreate(&image, 37, 23, nullptr), 1);
  for (int i = 0; i < 37 * 23; ++i) image.pixels[i] = static_cast<U8>(1 + i % 250);
  constexpr int kW = 41, kH = 29;
  for (int degrees = -30; degrees <= 400; degrees += 11) {
    for (const auto &centre : {std::pair{18, 11}, std::pair{0, 0}, std::pair{36, 5}, std::pair{60, -9}}) {
      std::vector<U8> out(kW * kH, 0), want(kW * kH, 0);
      BmRotateCopy(&image, centre.first, centre.second, degrees, out.data(), kW, kH);
      const S16 a = static_cast<S16>(-FxDegrees(degrees));
      const S32 C = FxCos(a), S = FxSin(a);
      const S32 u0 = -(kW / 2) * 256, v0 = -(kH / 2) * 256;
      for (int i = 0; i < kH; ++i)
        for (int j = 0; j < kW; ++j) {
          const S32 x = centre.first * 256 + (u0 * C - v0 * S) / 256 - i * S + j * C;
          const S32 y = centre.second * 256 + (u0 * S + v0 * C) / 256 + i * C + j * S;
          const S32 sx = (x + 128) >> 8, sy = (y + 128) >> 8;
          if (sx >= 0 && sy >= 0 && sx < 37 && sy < 23) want[static_cast<size_t>(i * kW + j)] = image.pixels[sy * 37 + sx];
        }
      ASSERT_EQ(out, want) << degrees << " degrees about " << centre.first << "," << centre.second;
    }
  }
  BmDestroy(&image);
}

TEST_F(ClBitmaps, SymbolsLandAtTheirWorldPositionsWithoutTheirWhite) {
  // A 4 x 4 symbol: white around a red 2 x 2 middle.
  lakegen::Bytes bmp = Bmp({{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}}, false, 2);
  const U8 white[4] = {255, 255, 255, 0}, red[4] = {0, 0, 255, 0};
  std::memcpy(bmp.data() + 54, white, 4);
  std::memcpy(bmp.data() + 58, red, 4);
  ASSERT_TRUE(lakegen::WriteFile(root_ + "sym.bmp", bmp));
  ClInstance instance{};
  instance.imageScale = 2.0;
  ClRenderState st;
  std::memset(&st, 0, sizeof st);
  st.instance = &instance;
  ASSERT_EQ(BmCreate(&st.out, 40, 30, nullptr), 1);
  st.out.palette.nColorCount = 1;
  st.out.palette.colors[0] = {10, 20, 30};
  BmClear(&st.out, 0);
  st.cx = 1000;
  st.cy = 2000;
  for (const int rotation : {0, 180}) {
    BmClear(&st.out, 0);
    st.rotation = rotation;
    // 8 m east, 4 m south: 4 pixels right and 2 down of the centre (or left and up, turned half round).
    VCDisplayBitmap(&st, (root_ + "sym.bmp").c_str(), 200, st.cx + 8, st.cy - 4);
    int n = 0, sx = 0, sy = 0;
    for (int r = 0; r < 30; ++r)
      for (int x = 0; x < 40; ++x)
        if (st.out.pixels[r * 40 + x] != 0) {
          EXPECT_EQ(st.out.palette.colors[st.out.pixels[r * 40 + x]].ucRed, 255);
          ++n;
          sx += x;
          sy += 29 - r;
        }
    ASSERT_EQ(n, 16) << rotation;  // the red middle, doubled; the white is left out
    const int wantX = rotation == 0 ? 24 : 16, wantY = rotation == 0 ? 17 : 13;
    EXPECT_NEAR(sx / 16.0, wantX - 0.5, 1.0) << rotation;
    EXPECT_NEAR(sy / 16.0, wantY - 0.5, 1.0) << rotation;
  }
  EXPECT_EQ(st.errors[1], 0);
  VCDisplayBitmap(&st, (root_ + "none.bmp").c_str(), 100, st.cx, st.cy);
  EXPECT_EQ(st.errors[1], clError_FileIo);
  BmDestroy(&st.symbol);
  BmDestroy(&st.out);
}

}  // namespace
