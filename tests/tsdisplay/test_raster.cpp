// The software rasteriser and the texture conversions and scalings.
#include <gtest/gtest.h>

#include <vector>

#include "ts_context.h"

namespace {

constexpr i32 Px(int v) { return v << 16; }

// Where texel (c, r) lies in the texture of 16 x 16 tiles.
size_t Tiled(int c, int r) { return (r >> 4) * 8192 + (c >> 4) * 256 + (r & 15) * 16 + (c & 15); }

// Texel (c, r) holds c + 256 r + 1 for the first 256 x 255 texels: a drawn
// pixel tells which texel it took.
std::vector<u16> NumberedTexture() {
  std::vector<u16> t(512 * 512, 0xFFFF);
  for (int r = 0; r < 255; ++r) {
    for (int c = 0; c < 256; ++c) t[Tiled(c, r)] = static_cast<u16>(c + 256 * r + 1);
  }
  return t;
}

struct Quad {
  tsTVertex t[4] = {};
  tsVertex s[4] = {};
};

// A quad at w = 1.0 given by its screen corners and texture coordinates.
void Corner(Quad &q, int i, int x, int y, i32 u, i32 v) {
  q.t[i].w = 0x10000;
  q.s[i] = {Px(x), Px(y), 0x10000, 0x10000, u, v, 0};
}

}  // namespace

TEST(TsRaster, AQuadFillsItsRowsWithTexelsFromTheTiledTexture) {
  TsContext c;
  std::vector<u16> texture = NumberedTexture();
  c.d->CurTexturePtr = texture.data();
  Quad q;
  // Screen 200..600 by 120..360 takes texels 0..256 by 0..128 (u and v up to 0.5 and 0.25).
  Corner(q, 0, 200, 120, 0, 0);
  Corner(q, 1, 600, 120, 0x8000, 0);
  Corner(q, 2, 600, 360, 0x8000, 0x4000);
  Corner(q, 3, 200, 360, 0, 0x4000);
  tsDisplay_SetVertexBuffers(c.d.get(), q.t, q.s, 4);
  const i32 indices[] = {0, 1, 2, 3};
  tsDisplay_DrawTextureQuad(c.d.get(), 4, indices);
  EXPECT_EQ(c.Pixel(200, 120), 1);  // texel (0, 0)
  const int tex = c.Pixel(400, 240) - 1;  // half-way: texel (128, 64)
  EXPECT_NEAR(tex % 256, 128, 1);
  EXPECT_NEAR(tex / 256, 64, 1);
  const int last = c.Pixel(599, 359) - 1;
  EXPECT_NEAR(last % 256, 255, 1);
  EXPECT_NEAR(last / 256, 127, 1);
  for (auto [x, y] : {std::pair{199, 200}, {600, 200}, {400, 119}, {400, 360}}) {
    EXPECT_EQ(c.Pixel(x, y), 0) << x << "," << y;
  }
  int drawn = 0;
  for (u16 p : c.back) drawn += p != 0;
  EXPECT_EQ(drawn, 400 * 240);
  for (int row = 0; row < TS_SCAN_ROWS; ++row) EXPECT_EQ(c.d->Scans[row].points, 0);

  // Outside one common plane, or without a texture: nothing is drawn.
  std::fill(c.back.begin(), c.back.end(), 0);
  for (tsTVertex &t : q.t) t.clip = 4;
  tsDisplay_DrawTextureQuad(c.d.get(), 4, indices);
  for (tsTVertex &t : q.t) t.clip = 0;
  c.d->CurTexturePtr = nullptr;
  tsDisplay_DrawTextureQuad(c.d.get(), 4, indices);
  for (u16 p : c.back) ASSERT_EQ(p, 0);
}

TEST(TsRaster, AQuadCrossingTheNearPlaneIsCutThere) {
  TsContext c;
  tsMatrix_Identity(&c.d->Combine);
  c.d->RenderMode = tsRM_FULL;
  std::vector<u16> texture(512 * 512, 0x1234);
  c.d->CurTexturePtr = texture.data();
  tsTVertex t[8];
  tsVertex s[8];
  tsDisplay_SetVertexBuffers(c.d.get(), t, s, 8);
  // Clip (x, y, z): (-0.5, -0.5, 0.5), (0.5, -0.5, 0.5), (0.5, 0.5, -0.5), (-0.5, 0.5, -0.5).
  i32 v[] = {-1024, 1024, 1024, 1024, 1024, 1024, 1024, -1024, -1024, -1024, -1024, -1024};
  tsDisplay_VertexPointer(c.d.get(), 3, 0, 0, v);
  tsDisplay_ProcessVertices(c.d.get(), 0, 4);
  EXPECT_EQ(t[2].clip, 16);
  const i32 indices[] = {0, 1, 2, 3};
  tsDisplay_DrawTextureQuad(c.d.get(), 4, indices);
  // What lies in front (rows 120 to 239) is drawn, what lies behind is not.
  EXPECT_EQ(c.Pixel(400, 120), 0x1234);
  EXPECT_EQ(c.Pixel(400, 239), 0x1234);
  EXPECT_EQ(c.Pixel(400, 240), 0);
  EXPECT_EQ(c.Pixel(400, 300), 0);
  int drawn = 0;
  for (u16 p : c.back) drawn += p != 0;
  EXPECT_EQ(drawn, 400 * 120);
}

TEST(TsRaster, SpansSkipWhatTheyCannotDrawAndWrapTheTexture) {
  TsContext c;
  std::vector<u16> texture = NumberedTexture();
  c.d->CurTexturePtr = texture.data();
  tsScanInfo *s = c.d->Scans;
  // Row 3: u = 1.0 wraps to texel column 0. Row 4: both ends round up to the
  // same pixel. Row 5: z1 = 0, no w. Row 6: one crossing only.
  s[3] = {2, Px(5), 1LL << 40, 1 << 24, 0, Px(7), 1 << 24, 0};
  s[4] = {2, Px(10) + 0x3000, 1LL << 40, 0, 0, Px(10) + 0xC000, 0, 0};
  s[5] = {2, Px(10), 0, 0, 0, Px(20), 0, 0};
  s[6] = {1, Px(10), 1LL << 40, 0, 0, Px(20), 0, 0};
  c.d->MinScan = -4;
  c.d->MaxScan = 7;
  EXPECT_EQ(tsDisplay_DrawScans(c.d.get()), 0);
  EXPECT_EQ(c.d->MinScan, 0);
  EXPECT_EQ(c.Pixel(5, 3), 1);
  EXPECT_EQ(c.Pixel(6, 3), 1);
  EXPECT_EQ(c.Pixel(7, 3), 0);
  int drawn = 0;
  for (u16 p : c.back) drawn += p != 0;
  EXPECT_EQ(drawn, 2);
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(s[row].points, 0);
}

// After a resize past 480 rows the scan table still ends at its 480th row.
TEST(TsRaster, EdgesStopAtTheLastRowOfTheScanTable) {
  TsContext c;
  tsDisplay_Resize(c.d.get(), 640, 1000);
  c.d->MinScan = TS_SCAN_ROWS;
  c.d->MaxScan = 0;
  const tsVertex a = {Px(10), Px(-5), 0x10000, 0x10000, 0, 0, 0};
  const tsVertex b = {Px(30), Px(900), 0x10000, 0x10000, 0, 0, 0};
  EXPECT_EQ(tsDisplay_CalcScans(c.d.get(), &b, &a), 1);
  EXPECT_EQ(c.d->MinScan, 0);
  EXPECT_EQ(c.d->MaxScan, TS_SCAN_ROWS);
  EXPECT_EQ(c.d->Scans[479].points, 1);
  EXPECT_EQ(c.d->Scans[0].points, 1);
  // The pre-step: row 0 lies 5/905 of the way down the edge.
  EXPECT_NEAR(c.d->Scans[0].x1 / 65536.0, 10 + 20 * 5 / 905.0, 0.001);
  // A horizontal edge records nothing.
  EXPECT_EQ(tsDisplay_CalcScans(c.d.get(), &a, &a), 1);
  EXPECT_EQ(c.d->Scans[100].points, 1);
}

TEST(TsRaster, HalvingAveragesTwoByTwoBlocksExceptAtTheLastRowAndColumn) {
  // 4 x 4, rows of 4.
  const u16 src[16] = {0xF800, 0x0000, 0x1234, 0x5555,  //
                       0x07E0, 0x001F, 0x7777, 0x9999,  //
                       0xFFFF, 0x0841, 0xABCD, 0x1111,  //
                       0x2222, 0x3333, 0x4444, 0x6666};
  u16 dst[5] = {0, 0, 0, 0, 0xBEEF};
  tsDisplay_DownScale(dst, 4, 4, src);
  EXPECT_EQ(dst[0], 0x39E7);  // red 31/4, green 63/4, blue 31/4
  EXPECT_EQ(dst[1], 0x1234);  // source (2, 0) as it is
  EXPECT_EQ(dst[2], 0x8410);  // (0xFFFF + 0x0841) / 2 per channel
  EXPECT_EQ(dst[3], 0xABCD);
  EXPECT_EQ(dst[4], 0xBEEF);

  // Levels behind the image: 8 x 8, then 4 x 4 and 2 x 2.
  std::vector<u16> mip(64 + 16 + 4 + 1, 0);
  std::fill(mip.begin(), mip.begin() + 64, 0x5AB5);
  mip.back() = 0xBEEF;
  tsDisplay_CreateMipMap(mip.data(), 8, 8, nullptr, 0);
  EXPECT_EQ(mip[64], 0);
  tsDisplay_CreateMipMap(mip.data(), 8, 8, nullptr, 2);
  for (int i = 64; i < 84; ++i) EXPECT_EQ(mip[i], 0x5AB5) << i;
  EXPECT_EQ(mip.back(), 0xBEEF);
}

TEST(TsRaster, TwentyFourBitImagesArePointSampledAndPacked) {
  const int w = 1024, h = 1536;  // steps of 2 columns and 3 rows
  std::vector<u8> src(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      u8 *p = &src[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<u8>(x * 8);
      p[1] = static_cast<u8>(y * 4);
      p[2] = static_cast<u8>(x + y);
    }
  }
  auto expect = [&](int x, int y) {
    const u8 *p = &src[(static_cast<size_t>(y) * w + x) * 3];
    return static_cast<u16>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
  };
  std::vector<u16> up(512 * 512), flip(512 * 512);
  tsDisplay_DownScale24(up.data(), w, h, src.data());
  tsDisplay_FlipDownScale24(flip.data(), w, h, src.data());
  for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {3, 7}, {511, 511}, {200, 100}}) {
    EXPECT_EQ(up[r * 512 + c], expect(2 * c, 3 * r)) << c << "," << r;
    EXPECT_EQ(flip[(511 - r) * 512 + c], expect(2 * c, 3 * r)) << c << "," << r;
  }

  const u16 pixels[2] = {0xFFFF, 0x0841};
  u8 rgb[6];
  tsDisplay_UpScale24(rgb, 2, 1, pixels);
  EXPECT_EQ(std::vector<u8>(rgb, rgb + 6), (std::vector<u8>{0xF8, 0xFC, 0xF8, 0x08, 0x08, 0x08}));
}

TEST(TsRaster, ShadingDarkensByEveryOtherTexelOfTheShadeMap) {
  std::vector<u16> land(256 * 256, 0xFFFF);
  std::vector<u8> shade(512 * 512, 255);  // odd texels: never read
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) shade[(2 * y) * 512 + 2 * x] = x == 0 ? 0 : (x == 1 ? 223 : 100);
  }
  tsDisplay_Shade(land.data(), shade.data());
  EXPECT_EQ(land[0], 0x18E3);        // shade 0: 4/32 of 31, 63, 31 is 3, 7, 3
  EXPECT_EQ(land[1], 0xFFFF);        // 223 and above: unchanged
  EXPECT_EQ(land[255 * 256 + 2], 0x7BEF);  // 100: k = 16, every channel halved
}

// A viewport larger than the 800 x 480 frames: lines, spans and the colour
// key stay inside the frame (the frames here are exactly that size, so the
// address sanitizer sees any write past them).
TEST(TsRaster, AfterALargerResizeNothingIsWrittenPastTheFrame) {
  TsContext c;
  tsDisplay_Resize(c.d.get(), 1000, 600);
  tsDisplay_DrawColorKey(c.d.get());
  EXPECT_EQ(c.back.back(), TS_COLOR_KEY);

  tsTVertex t[2] = {};
  tsVertex s[2] = {{0, 0, 0, 0, 0, 0, 0}, {Px(999), Px(599), 0, 0, 0, 0, 0}};
  tsDisplay_SetVertexBuffers(c.d.get(), t, s, 2);
  c.d->CurColor = 0x1234;
  const i32 strip[] = {0, 1};
  tsDisplay_DrawLineStrip(c.d.get(), 1, strip);
  EXPECT_EQ(c.Pixel(0, 0), 0x1234);

  std::vector<u16> texture(512 * 512, 0x4321);
  c.d->CurTexturePtr = texture.data();
  c.d->Scans[470] = {2, 0, 1LL << 40, 0, 0, Px(1000), 0, 0};  // would end past the frame
  c.d->Scans[10] = {2, 0, 1LL << 40, 0, 0, Px(1000), 0, 0};
  c.d->MinScan = 0;
  c.d->MaxScan = 600;
  tsDisplay_DrawScans(c.d.get());
  EXPECT_EQ(c.d->MaxScan, TS_SCAN_ROWS);
  EXPECT_EQ(c.back[10 * 1000 + 999], 0x4321);  // rows are Width pixels apart
  EXPECT_EQ(c.d->Scans[470].points, 0);
}
