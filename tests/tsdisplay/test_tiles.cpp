// Terrain tiles on OpenGL ES 2.0 (Mesa's software renderer on a surfaceless
// pbuffer): the 64-entry texture cache, the scene matrix, the overlay frames
// and the fusion of the terrain maps. The terrain library's ReleaseTile is
// recorded here in place of the real one.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "DAMLIB/damlib.h"
#include "LSVC/l_timer.h"
#include "Platform/dd_lcd_gl.h"
#include "ts_context.h"

namespace {
std::vector<int> s_released;
}  // namespace

int ReleaseTile(int i) {
  s_released.push_back(i);
  return 1;
}

namespace {

constexpr i32 kHalf = 1024;  // 0.5 in vertex-array units

// Two triangles, counter-clockwise on the screen under the identity matrix
// (x to the right, z up): the square of +-0.5 around the centre.
struct Mesh {
  std::array<i32, 18> v = {-kHalf, 0, -kHalf, kHalf, 0, -kHalf, kHalf, 0, kHalf,
                           -kHalf, 0, -kHalf, kHalf, 0, kHalf,  -kHalf, 0, kHalf};
  std::array<i32, 12> tc = {0, 0, 0x10000, 0, 0x10000, 0x10000, 0, 0, 0x10000, 0x10000, 0, 0x10000};
};

std::vector<u16> Texture(u16 colour) { return std::vector<u16>(512 * 512, colour); }

std::array<int, 3> Read(int x, int y) {
  glFinish();
  u8 rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

constexpr std::array<int, 3> kRed = {255, 0, 0}, kBlue = {0, 0, 255}, kBlack = {0, 0, 0};

// A context with the identity as the GPU matrix, the screen cleared to black.
struct Scene : TsContext {
  Scene() : TsContext(true) {
    tsMatrix_Identity(&d->OpenGlMatrix);
    tsDisplay_SetClearColor(d.get(), 0);
    tsDisplay_BeginScene(d.get());
    tsDisplay_ClearScene(d.get());
  }
  void Draw(i32 tile, u16 colour, i32 reload = 1) {
    Mesh m;
    std::vector<u16> t = Texture(colour);
    tsDisplay_DrawTile(d.get(), tile, m.v.data(), 6, t.data(), m.tc.data(), reload);
  }
};

}  // namespace

TEST(TsTiles, AFlatTileFillsItsTrianglesAndTheColourKeyLiesOverThem) {
  Scene s;
  Mesh m;
  std::vector<u16> red = Texture(0xF800);
  s.d->vertOffsetX = 0x4000;  // a quarter to the right
  tsDisplay_DrawTile(s.d.get(), 7, m.v.data(), 6, red.data(), m.tc.data(), 1);
  // The caller's array now holds the offset-added floats (x, -z, y).
  float f[3];
  std::memcpy(f, m.v.data(), sizeof(f));
  EXPECT_EQ(f[0], -0.25f);
  EXPECT_EQ(f[1], 0.5f);
  EXPECT_EQ(f[2], 0.0f);
  // The square of 0.5 around the centre, moved a quarter right: columns 300 to
  // 700, rows 120 to 360 (from the bottom).
  EXPECT_EQ(Read(400, 240), kRed);
  EXPECT_EQ(Read(305, 125), kRed);
  EXPECT_EQ(Read(695, 355), kRed);
  EXPECT_EQ(Read(295, 240), kBlack);
  EXPECT_EQ(Read(705, 240), kBlack);
  EXPECT_EQ(Read(400, 365), kBlack);
  tsTileCache *e = tsDisplay_CheckCache(7);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->vcount, 6);
  EXPECT_EQ(e->vertOffsetX, 0x4000);
  EXPECT_NE(e->TexBuffTag, 0u);
  EXPECT_NE(e->vbos[0], 0u);

  tsDisplay_DrawColorKey(s.d.get());
  tsDisplay_EndScene(s.d.get());
  for (u16 p : s.back) ASSERT_EQ(p, TS_COLOR_KEY);
  for (u16 p : s.front) ASSERT_EQ(p, 0);
  u32 *back = s.d->BackBuffer;
  tsDisplay_SwapBuffers(s.d.get());
  EXPECT_EQ(s.d->FrontBuffer, back);
  EXPECT_EQ(s.d->RenderSurface, s.d->BackBuffer);
  EXPECT_EQ(s.d->BackBuffer, reinterpret_cast<u32 *>(s.front.data()));
}

TEST(TsTiles, AReloadUploadsTheMeshButKeepsTheTexture) {
  Scene s;
  s.Draw(3, 0xF800);
  tsDisplay_ClearScene(s.d.get());
  s.d->vertOffsetX = -0x4000;
  s.Draw(3, 0x001F, 1);  // the new texture is not taken
  EXPECT_EQ(Read(150 + 100, 240), kRed);
  EXPECT_EQ(Read(650, 240), kBlack);
  tsDisplay_ClearScene(s.d.get());
  tsDisplay_DrawTile(s.d.get(), 3, nullptr, 0, nullptr, nullptr, 0);  // from the cache
  EXPECT_EQ(Read(250, 240), kRed);
  EXPECT_EQ(tsDisplay_CheckCache(3)->vertOffsetX, -0x4000);
  // A new tile takes its own texture.
  tsDisplay_ClearScene(s.d.get());
  s.d->vertOffsetX = 0;
  s.Draw(4, 0x001F);
  EXPECT_EQ(Read(400, 240), kBlue);
  EXPECT_TRUE(s_released.empty());
}

TEST(TsTiles, TheCacheEvictsTheTileIdleLongestAndTakesAFreeEntryFirst) {
  Scene s;
  s_released.clear();
  for (i32 tile = 100; tile < 164; ++tile) s.Draw(tile, 0x07E0);
  EXPECT_TRUE(s_released.empty());
  ASSERT_EQ(tsDisplay_CheckCache(163), &g_TileCache[63]);
  const GLuint texture5 = g_TileCache[5].TexBuffTag;

  u32 now = 0;
  L_TIMER_GetElapsed(&now);
  for (tsTileCache &e : g_TileCache) e.tix = now;
  g_TileCache[5].tix = now - 5000;
  g_TileCache[9].tix = now - 5000;  // as old: the lower entry goes
  g_TileCache[30].tix = now - 4000;
  s.Draw(200, 0x07E0);
  EXPECT_EQ(s_released, std::vector<int>{105});
  EXPECT_EQ(tsDisplay_CheckCache(200), &g_TileCache[5]);
  EXPECT_EQ(g_TileCache[5].TexBuffTag, texture5);  // GPU objects are reused
  EXPECT_EQ(tsDisplay_CheckCache(105), nullptr);

  s.Draw(201, 0x07E0);
  EXPECT_EQ(s_released, (std::vector<int>{105, 109}));
  EXPECT_EQ(tsDisplay_CheckCache(201), &g_TileCache[9]);

  // Kicked tiles go back to the library and leave free entries; a tile not
  // cached is skipped.
  const i32 kick[] = {120, 999, 122};
  tsDisplay_KickTiles(s.d.get(), kick, 3);
  EXPECT_EQ(s_released, (std::vector<int>{105, 109, 120, 122}));
  EXPECT_EQ(g_TileCache[20].active, 0);
  EXPECT_NE(g_TileCache[20].TexBuffTag, 0u);
  g_TileCache[50].tix = now - 100000;
  s.Draw(202, 0x07E0);
  EXPECT_EQ(tsDisplay_CheckCache(202), &g_TileCache[20]);
  EXPECT_EQ(s_released.size(), 4u);
  EXPECT_EQ(tsDisplay_CheckCache(150), &g_TileCache[50]);
}

TEST(TsTiles, ASceneReportsWhetherItsMatrixIsTheLastScenes) {
  TsContext c(true);
  tsMatrix_Identity(&c.d->OpenGlMatrix);
  EXPECT_FALSE(tsDisplay_BeginScene(c.d.get()));
  EXPECT_TRUE(tsDisplay_BeginScene(c.d.get()));
  GLfloat loaded[16] = {};
  glGetUniformfv(g_texturedShader.program, glGetUniformLocation(g_texturedShader.program, "MVPMatrix"), loaded);
  EXPECT_EQ(loaded[0], 1.0f);
  EXPECT_EQ(loaded[5], -1.0f);  // y and z turned over
  EXPECT_EQ(loaded[10], -1.0f);
  EXPECT_EQ(loaded[15], 1.0f);
  c.d->OpenGlMatrix.m[3][0] = 0x8000;
  EXPECT_FALSE(tsDisplay_BeginScene(c.d.get()));
  EXPECT_TRUE(tsDisplay_BeginScene(c.d.get()));

  // RGB565 to the clear colour, alpha 0.
  tsDisplay_SetClearColor(c.d.get(), 0xF81F);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 1.0f);
  EXPECT_EQ(clear[1], 0.0f);
  EXPECT_FLOAT_EQ(clear[2], 1.0f);
  EXPECT_EQ(clear[3], 0.0f);
}

TEST(TsTiles, FusionTakesRowsBottomUpAndThePhotoAboveHeightClass128) {
  std::vector<u8> shade(512 * 512), height(512 * 512);
  for (int i = 0; i < 512 * 512; ++i) {
    shade[i] = static_cast<u8>(i * 7);
    height[i] = static_cast<u8>(i / 512 + i % 3);
  }
  std::vector<u16> colours(65536);
  for (int i = 0; i < 65536; ++i) colours[i] = static_cast<u16>(i ^ 0x5A5A);
  std::vector<u16> dst(512 * 512);
  tsDisplay_FuseShadeHeight(dst.data(), shade.data(), height.data(), colours.data());
  for (auto [r, c] : {std::pair{0, 0}, {0, 511}, {511, 3}, {200, 100}}) {
    const int src = (511 - r) * 512 + c;
    EXPECT_EQ(dst[r * 512 + c], colours[shade[src] + height[src] * 256]) << r << "," << c;
  }

  // Channels darkened one by one: c x k / 32.
  auto dark = [](u16 p, int k) {
    return static_cast<u16>(((((p >> 11) & 31) * k >> 5) << 11) | ((((p >> 5) & 63) * k >> 5) << 5) |
                            ((p & 31) * k >> 5));
  };
  struct Case {
    u8 shade, height;
    bool photo;
    int k;
  };
  const Case cases[] = {{40, 128, false, 0}, {40, 129, true, 7}, {232, 255, true, 31}, {255, 200, true, 31},
                        {0, 129, true, 2},   {231, 130, true, 30}};
  const u16 p = 0xFFFF;
  for (const Case &k : cases) {
    std::fill(shade.begin(), shade.end(), k.shade);
    std::fill(height.begin(), height.end(), k.height);
    std::vector<u16> photo(512 * 512, p);
    tsDisplay_FusePhotoShadeHeight(dst.data(), photo.data(), shade.data(), height.data(), colours.data(), 0);
    EXPECT_EQ(dst[1000], k.photo ? dark(p, k.k) : colours[k.shade + k.height * 256]) << int(k.shade) << "," << int(k.height);
  }

  // The photo from its first row on; enlarged, each of its pixels covers 2 x 2.
  std::fill(shade.begin(), shade.end(), 255);
  std::fill(height.begin(), height.end(), 255);
  std::vector<u16> big(512 * 512), small(256 * 256);
  for (int i = 0; i < 512 * 512; ++i) big[i] = static_cast<u16>(i * 31);
  for (int i = 0; i < 256 * 256; ++i) small[i] = static_cast<u16>(i * 17 + 5);
  std::vector<u16> enlarged(512 * 512);
  tsDisplay_FusePhotoShadeHeight(dst.data(), big.data(), shade.data(), height.data(), colours.data(), 0);
  tsDisplay_FusePhotoShadeHeight(enlarged.data(), small.data(), shade.data(), height.data(), colours.data(), 1);
  for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 3}, {511, 510}, {300, 77}}) {
    EXPECT_EQ(dst[r * 512 + c], dark(big[r * 512 + c], 31)) << r << "," << c;
    EXPECT_EQ(enlarged[r * 512 + c], dark(small[(r / 2) * 256 + c / 2], 31)) << r << "," << c;
  }
}
