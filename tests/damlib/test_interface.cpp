// The terrain library's public calls: lifecycle, camera and display
// settings, the height colour map, dataset and per-tile queries and the
// coordinate conversions, as the 3-D view calls them.
#include <cmath>

#include "CDamCamera.h"
#include "damlib_fixture.h"

namespace damtest {
namespace {

// The library set up as the 3-D view does, with memory of the test's own.
class DamInterface : public ::testing::Test {
 protected:
  // The sizes passed must match the vectors below: 64 blocks of 4,096 bytes for the cache, and the
  // load buffer's own length.
  void SetUp() override {
    ASSERT_EQ(InitDamLib(static_cast<int>(load_.size()), load_.data(), 64, 4096, cache_.data()), 1);
  }
  // Runs before the vectors are destroyed, so the library lets go of the memory while it still
  // exists.
  void TearDown() override { ShutDownDamLib(); }
  // Writes a set and its tile data without opening it; the tests open the returned path through
  // the public call.
  std::string WriteSet(terraingen::Options o, const std::string &name) {
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    const std::string path = Scratch() + "/" + name + ".D3D";
    WriteBytes(path, d.file);
    for (const auto &[file, bytes] : d.dataFiles) WriteBytes(Scratch() + "/" + file, bytes);
    return path;
  }
  std::vector<uint8_t> load_ = std::vector<uint8_t>(1 << 20);
  std::vector<uint8_t> cache_ = std::vector<uint8_t>(64 * 4096);
};

TEST(DamLifecycle, InitialisationLimitsAndShutDown) {
  // Large enough for the highest block count tried, 32,767 of 16 bytes, so a refusal cannot be put
  // down to the cache memory.
  std::vector<uint8_t> load(4096), cache(32767 * 16);
  EXPECT_EQ(OpenDataset("/nonexistent.D3D"), 0);
  // 32,767 blocks are refused before anything is set up (the camera keeps
  // a mark); 32,766 proceed to the set-up, whose block table of 32,766
  // entries is more than the allocator's largest partition gives.
  gDamCamera.vertExag = 99;
  EXPECT_EQ(InitDamLib(4096, load.data(), 32767, 16, cache.data()), 0);
  EXPECT_EQ(gDamCamera.vertExag, 99);
  EXPECT_EQ(gDamLibInitialized, 0);
  EXPECT_EQ(InitDamLib(4096, load.data(), 32766, 16, cache.data()), 0);
  // The mark of 99 has been replaced by 64, an exaggeration of 8 in eighths.
  EXPECT_EQ(gDamCamera.vertExag, 64) << "proceeded to the camera's construction";
  EXPECT_EQ(gDamLibInitialized, 0);
  EXPECT_EQ(gBlockCache.entries, nullptr) << "nothing held";
  EXPECT_EQ(gLoadBuffer, nullptr);
  // A set-up that succeeds after two that failed shows that those left nothing behind to block it.
  ASSERT_EQ(InitDamLib(4096, load.data(), 4096, 16, cache.data()), 1);
  EXPECT_EQ(gBlockCache.capacity, 4096);
  EXPECT_EQ(gLoadBuffer, load.data());
  // The buffer is the caller's, so the library must not free it.
  EXPECT_EQ(gOwnsLoadBuffer, 0);
  EXPECT_EQ(InitDamLib(4096, load.data(), 16, 16, cache.data()), 0) << "already initialised";
  ShutDownDamLib();
  ShutDownDamLib();  // harmless
  EXPECT_EQ(gLoadBuffer, nullptr);
  EXPECT_EQ(gDamLibInitialized, 0);
  // No load buffer size, or a block cache the allocator cannot give: refused.
  EXPECT_EQ(InitDamLib(0, load.data(), 16, 16, cache.data()), 0);
  EXPECT_EQ(OpenDataset("/nonexistent.D3D"), 0);
  // With no cache memory given, the library has to allocate 4,096 x 65,536 bytes, 256 MB, itself.
  EXPECT_EQ(InitDamLib(4096, nullptr, 4096, 65536, nullptr), 0);
  EXPECT_EQ(gDamLibInitialized, 0);
  // An owned load buffer from the allocator.
  ASSERT_EQ(InitDamLib(4096, nullptr, 16, 16, cache.data()), 1);
  EXPECT_EQ(gOwnsLoadBuffer, 1);
  ShutDownDamLib();
  EXPECT_EQ(gLoadBuffer, nullptr);
}

TEST_F(DamInterface, FieldOfViewAndExaggeration) {
  SetFieldOfViewParams(60, 60, 800);
  // Half angles are stored with 64 units to 45 degrees, as the 90-degree case below shows: 30 x 64
  // / 45 = 42.7, stored as 43.
  EXPECT_EQ(gDamCamera.halfFovH, 43);
  EXPECT_EQ(gDamCamera.halfFovV, 43);
  EXPECT_EQ(gDamCamera.projDist, 11085);  // 800 / tan 30 degrees = 1,385.6 x 8
  const struct {
    float h, v;
  } refused[] = {{170, 60}, {60, 170}, {0, 60}, {60, 0}, {-10, 60}, {std::nanf(""), 60}};
  for (const auto &r : refused) {
    // 640 instead of 800, so that a call wrongly accepted would also change projDist.
    SetFieldOfViewParams(r.h, r.v, 640);
    // Both half angles in one number: 43 x 100,000 + 43 x 1,000 = 4,343,000.
    EXPECT_EQ(gDamCamera.halfFovH * 100000 + gDamCamera.halfFovV * 1000, 4343000) << r.h << " " << r.v;
    EXPECT_EQ(gDamCamera.projDist, 11085);
  }
  SetFieldOfViewParams(90, 45, 640);
  EXPECT_EQ(gDamCamera.halfFovH, 64);
  EXPECT_EQ(gDamCamera.halfFovV, 32);
  // The distance follows the horizontal angle: tan 45 degrees is 1, so 640 x 8 = 5,120. The
  // vertical half angle of 22.5 degrees would give more than twice that.
  EXPECT_EQ(gDamCamera.projDist, 5120);  // 640 / tan 45 degrees

  const struct {
    float set;
    int32_t stored;
    float got;
  } exag[] = {{0.1f, 8, 1.0f}, {0.11f, 1, 0.125f}, {2.0f, 16, 2.0f}, {0.0f, 8, 1.0f}, {-3.0f, 8, 1.0f}, {8.0f, 64, 8.0f}};
  // Stored in eighths: 0.11 x 8 = 0.88 becomes 1 and reads back as 0.125. At 0.1 and below, zero
  // and negative values included, the setting falls back to 1.0, stored as 8.
  for (const auto &e : exag) {
    SetVerticalExageration(e.set);
    EXPECT_EQ(gDamCamera.vertExag, e.stored) << e.set;
    EXPECT_EQ(GetVerticalExageration(), e.got) << e.set;
  }
  SetScreenError(2.5f);
  // The screen error is in eighths too: 2.5 x 8 = 20.
  EXPECT_EQ(gDamCamera.screenError, 20);
  EXPECT_EQ(GetScreenError(), 2.5f);
  SetCameraPos(100.0f, -20.0f, 0.0f);
  int32_t x, y, z;
  GetCameraPos_Fix(&x, &y, &z);
  // Position in eighths, both coordinates in one number: 100 becomes 800 and -20 becomes -160.
  EXPECT_EQ(x * 1000 + y, 800000 - 160);
  EXPECT_EQ(z, 0);
  SetCameraViewDirection(0, 1, 0);
  float vx, vy, vz;
  GetCameraViewDirection(&vx, &vy, &vz);
  EXPECT_EQ(vy, 1.0f);
}

TEST_F(DamInterface, TheHeightColourMap) {
  const float levels[4] = {-30, -10, 5, 40};
  const U8 colours[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(SetHeightMap(3, levels, colours), 1);
  for (int c = 0; c < 256; ++c) {
    // The limits fit a table with height 0 at its middle and each half scaled on its own. -10 lies
    // two thirds of the way from -30 to 0, and 2/3 of 127 is 84; 5 lies an eighth of the way from
    // 0 to 40, or 16 entries of 128, so the third band begins at 144. One scale over all 70 m
    // would put the first limit near 73.
    const int band = c <= 84 ? 0 : c <= 143 ? 1 : 2;
    // The table runs backwards: the lowest heights are in the last entries.
    for (int k = 0; k < 3; ++k) ASSERT_EQ(gHeightColorMap[3 * (255 - c) + k], colours[3 * band + k]) << c;
  }
  // A refused call must leave the table as it was, so each one is compared with this copy.
  const std::vector<uint8_t> before(gHeightColorMap, gHeightColorMap + 768);
  // The levels must enclose 0: those all above it and those all below it are both refused.
  const float one[2] = {-10, 20}, dry[2] = {5, 20}, wet[2] = {-10, -5};
  std::vector<U8> many(3 * 257, 7);
  std::vector<float> manyLevels(258, 1.0f);
  // Puts 0 inside the levels, so that the count of 257 is what gets this case refused.
  manyLevels[0] = -1.0f;
  const struct {
    int n;
    const float *levels;
    const U8 *colours;
  } refused[] = {{1, dry, colours}, {1, wet, colours}, {257, manyLevels.data(), many.data()}, {0, one, colours},
                 {-1, one, colours}, {1, nullptr, colours}, {1, one, nullptr}};
  for (const auto &r : refused) {
    EXPECT_EQ(SetHeightMap(r.n, r.levels, r.colours), 0) << r.n;
    EXPECT_EQ(std::vector<uint8_t>(gHeightColorMap, gHeightColorMap + 768), before) << r.n;
  }
  const U8 teal[3] = {0, 128, 128};
  ASSERT_EQ(SetHeightMap(1, one, teal), 1);
  for (int c = 0; c < 256; ++c) ASSERT_EQ(gHeightColorMap[3 * c + 1], 128);
  // Levels out of order stay within the colours given.
  const float mixed[4] = {-10, 30, -5, 20};
  ASSERT_EQ(SetHeightMap(3, mixed, colours), 1);
  // The largest component given is 9. An entry read from beyond the colours, or left at the 128 of
  // the previous map, would very likely exceed it.
  for (int c = 0; c < 768; ++c) ASSERT_LE(gHeightColorMap[c], 9);

  EXPECT_EQ(SetHeightMapBits(nullptr), 0);
  std::vector<U8> bits(768);
  for (int i = 0; i < 768; ++i) bits[i] = static_cast<U8>(i * 7);
  EXPECT_EQ(SetHeightMapBits(bits.data()), 1);
  EXPECT_EQ(std::vector<uint8_t>(gHeightColorMap, gHeightColorMap + 768), bits);
  // A failed load does not keep the old map: the whole table turns to 255.
  EXPECT_EQ(LoadHeightMap((Scratch() + "/no-such.map").c_str()), 0);
  EXPECT_TRUE(std::all_of(gHeightColorMap, gHeightColorMap + 768, [](U8 v) { return v == 255; }));
  WriteBytes(Scratch() + "/short.map", std::vector<uint8_t>(100, 3));
  EXPECT_EQ(LoadHeightMap((Scratch() + "/short.map").c_str()), 1);
  // A short file still counts as loaded: its 100 bytes fill entries 0 to 99 and the rest are 255.
  EXPECT_EQ(gHeightColorMap[99], 3);
  EXPECT_EQ(gHeightColorMap[100], 255);
}

TEST_F(DamInterface, DatasetQueriesAndConversions) {
  double ext[4] = {};
  terraingen::Options o = Hills();
  o.originX = 5000, o.originY = -3000;
  o.levels = 4;
  const std::string path = WriteSet(o, "api");
  EXPECT_EQ(DatasetIsOpen(), 0);
  ASSERT_EQ(ReadDatasetExtents(path.c_str(), ext), 1);
  // West and east edges in one number: 5,000, and two tiles of 2,048 further on 9,096.
  EXPECT_EQ(ext[0] * 1e6 + ext[2], 5000.0 * 1e6 + 5000 + 2 * 2048);
  EXPECT_EQ(DatasetIsOpen(), 0);
  ASSERT_EQ(OpenDataset(path.c_str()), 1);
  EXPECT_EQ(DatasetIsOpen(), 1);
  EXPECT_EQ(GetDatasetTileNum(), 2);
  EXPECT_EQ(GetTileNum(), 2);
  double ox, oy;
  GetDatasetOrigin(&ox, &oy);
  EXPECT_EQ(ox * 10000 + oy, 5000.0 * 10000 - 3000);
  // Four levels split a tile side into 2^(4/2) = 4 steps, 512 m each.
  EXPECT_EQ(GetDatasetResolution(), 2048.0 / 4);

  // Flags under which types 1, 2, 4 and 16 are reported and 8 is not.
  gDatasetMgr.header.flagsA = 0x102, gDatasetMgr.header.flagsB = 0x14;
  const int types[] = {1, 2, 4, 8, 16, 3, 0, 32, -1}, want[] = {1, 1, 1, 0, 1, 0, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(GetDatasetFormatInfo(types[k]), want[k]) << types[k];
  // Even with every flag set, 3 is refused: a type must be a single value, not a combination.
  gDatasetMgr.header.flagsA = 0xFFFF, gDatasetMgr.header.flagsB = 0xFFFF;
  EXPECT_EQ(GetDatasetFormatInfo(3), 0);

  double x = 5100, y = -2900;
  WorldToDataset(&x, &y);
  EXPECT_EQ(x * 1000 + y, 100000 + 100);
  DatasetToW3D(&x, &y);
  EXPECT_EQ(x, 100);  // scene equals dataset at scale 256
  // Twice the neutral scale of 256, so a dataset coordinate of 100 becomes 200 in the scene.
  gDamCamera.sceneScale = 512;
  DatasetToW3D(&x, &y);
  EXPECT_EQ(x, 200);
  W3DToWorld(&x, &y);
  EXPECT_EQ(x * 1000 + y, 5100000 - 2900);
  WorldToW3D(&x, &y);
  // -2900 less the origin's -3000 is 100, doubled by the scale.
  EXPECT_EQ(y, 200);
  W3DToDataset(&x, &y);
  DatasetToWorld(&x, &y);
  EXPECT_EQ(x * 1000 + y, 5100000 - 2900);
  gDamCamera.sceneScale = 256;

  // Tile 0 not loaded: record bounds truncated, then eighths.
  int32_t fix[4];
  // A negative fraction tells the order of the steps: cut to -10 and then times 8 is -80, whereas
  // multiplying first would give -87.
  gDatasetMgr.tiles[0].bounds.x0 = -10.9;
  ASSERT_EQ(GetTileExtents_Fix(0, fix), 1);
  EXPECT_EQ(fix[0], -80);
  EXPECT_EQ(fix[2], 16384);  // 2,048.0
  EXPECT_EQ(GetTileExtents_Fix(2, fix), 0);
  EXPECT_EQ(GetTileExtents_Fix(-1, fix), 0);
  ASSERT_EQ(LoadTile(1), 1);
  ASSERT_EQ(GetTileExtents_Fix(1, fix), 1);
  // Once a tile is loaded, its extents come from the tile object, not from the record.
  EXPECT_EQ(fix[0], gDatasetMgr.tileObjects[1]->x0);

  char name[kDamPathSize];
  const struct {
    int i, status, stages, texture;
  } tiles[] = {{0, 0, -1, 0}, {1, 1, 2, 1}, {2, -1, -1, 0}, {-1, -1, -1, 0}};
  // Three states are covered: in the dataset but not loaded (0), loaded (1) and no such tile (2
  // and -1). The texture column also serves as the expected result of the calls that need a loaded
  // tile.
  for (const auto &t : tiles) {
    EXPECT_EQ(GetTileStatus(t.i), t.status) << t.i;
    EXPECT_EQ(GetTileStageNum(t.i), t.stages) << t.i;
    EXPECT_EQ(SetTileTexture(t.i, 0x1234), t.texture) << t.i;
    EXPECT_EQ(GetTileTexture(t.i), t.texture ? 0x1234 : 0) << t.i;
    EXPECT_EQ(GetTileName(t.i, name), t.status >= 0 ? 1 : 0) << t.i;
    // Five vertices a side for four steps, known from the dataset even before the tile is loaded.
    EXPECT_EQ(GetTileGridSize(t.i), t.status >= 0 ? 5 : 0) << t.i;
    EXPECT_EQ(TileHasInvalidPoints(t.i), 0) << t.i;
    int32_t lo, hi;
    EXPECT_EQ(GetTileMinMaxZ_Fix(t.i, &lo, &hi), t.texture) << t.i;
    int32_t v[30];
    DamTextureInfo info;
    EXPECT_EQ(GetTextureInfo(t.i, 0, &info), t.texture) << t.i;
    // The loaded tile is left out here; its mesh is refined below into a buffer of sufficient
    // size.
    if (t.status != 1) {
      EXPECT_EQ(RefineTileMesh_Fix(t.i, v, nullptr, nullptr, 10), 0) << t.i;
      EXPECT_EQ(ReadTexture(t.i, 0, nullptr), 0) << t.i;
    }
  }
  ASSERT_EQ(GetTileName(1, name), 1);
  EXPECT_STREQ(name, terraingen::TileName(1, 0).c_str());
  ASSERT_EQ(GetTileFileName(1, name), 1);
  EXPECT_EQ(std::string(name), Scratch() + "/" + terraingen::TileName(1, 0) + ".dam");
  EXPECT_EQ(GetTileGridStep(1), 512.0);
  EXPECT_GT(GetTileDataSize(1), 0);
  std::vector<int32_t> mesh(3 * 200);
  // No tolerated error forces the finest mesh: 4 x 4 cells of two triangles with three vertices
  // each, 96 vertices of the 200 there is room for.
  SetScreenError(0);
  EXPECT_EQ(RefineTileMesh_Fix(1, mesh.data(), nullptr, nullptr, 200), 4 * 4 * 2 * 3);
  EXPECT_EQ(TileIsInViewFrustum(1, 0.0f), 0);
  CloseDataset();
  EXPECT_EQ(DatasetIsOpen(), 0);
}

TEST_F(DamInterface, TileImagesByIndex) {
  terraingen::Options o = Hills();
  o.levels = 4;
  o.validity = true;
  o.imageSize = 16;
  o.heightMap = o.shading = terraingen::Codec::Jpeg;
  ASSERT_EQ(OpenDataset(WriteSet(o, "imgs").c_str()), 1);
  // The mask has one byte a grid cell, 4 x 4 at four levels; the composite has three bytes a pixel
  // at the image size of 16.
  std::vector<uint8_t> mask(4 * 4), rgb(16 * 16 * 3);
  DamTexture maskTex{0, 4, 4, mask.data(), 1}, comp{0, 16, 16, rgb.data(), 3};
  DamTextureInfo info{};
  EXPECT_EQ(TileHasInvalidPoints(0), 0) << "not loaded";
  EXPECT_EQ(GetValidityMap(0, &maskTex), 0);
  ASSERT_EQ(LoadTile(0), 1);
  EXPECT_EQ(TileHasInvalidPoints(0), 1);
  ASSERT_EQ(GetValidityMap(0, &maskTex), 1);
  EXPECT_EQ(mask[0], 0x00);   // cell (0, 0) lies below the diagonal
  EXPECT_EQ(mask[15], 0xFF);  // cell (3, 3)
  ASSERT_EQ(GetTextureInfo(0, kDamTextureComposite, &info), 1);
  // Width and bytes per pixel in one number: 16 x 10 + 3.
  EXPECT_EQ(info.width * 10 + info.bytesPerPixel, 163);
  EXPECT_EQ(ReadTexture(0, kDamTextureComposite, &comp), 1);
  float lo = 0, hi = 0;
  EXPECT_EQ(GetHMapMinMax(0, &lo, &hi), 1);
  EXPECT_LT(lo, 0.0f);
  EXPECT_EQ(GetHMapMinMax(1, &lo, &hi), 0) << "not loaded";
}

TEST_F(DamInterface, DataPathsOver259CharactersAreRefused) {
  char path[kDamPathSize];
  SetDataPath("/cards/a/3D/");
  // 259 characters and their terminator fill 260 bytes exactly; one more does not fit.
  const std::string fits(259, 'p'), over(260, 'q');
  SetDataPath(fits.c_str());
  GetDataPath(path);
  EXPECT_EQ(std::string(path), fits);
  SetDataPath(over.c_str());
  // The longer path is dropped whole, not cut to size, and the earlier one stays; a null path is
  // ignored in the same way.
  GetDataPath(path);
  EXPECT_EQ(std::string(path), fits) << "unchanged";
  SetDataPath(nullptr);
  GetDataPath(path);
  EXPECT_EQ(std::string(path), fits);
  EXPECT_EQ(OpenDataset((over + ".D3D").c_str()), 0);
}

}  // namespace
}  // namespace damtest
