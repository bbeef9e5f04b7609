// The tiles around the 3-D view's camera: the centre tile, the water height
// there, the tiles in reach nearest first, the renderer's caches keeping the
// tiles that stay and losing those that left; nothing off the dataset.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart3d/t_chart_3d.h"
#include "damlib_fixture.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_3d_frame.h"
#include "tsdisplay/tsDisplay.h"

namespace {

class Chart3DDamView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitDamLib(static_cast<int>(load_.size()), load_.data(), 64, 4096, cache_.data()), 1);
    terraingen::Options o;
    o.tilesX = 12;
    o.tilesY = 1;
    o.height = [](double, double) { return 7.0; };
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    const std::string path = damtest::Scratch() + "/row.D3D";
    damtest::WriteBytes(path, d.file);
    for (const auto &[file, bytes] : d.dataFiles) damtest::WriteBytes(damtest::Scratch() + "/" + file, bytes);
    ASSERT_EQ(OpenDataset(path.c_str()), 1);
    T_CHART_3D_vResetDamView();
    for (tsTileCache &e : g_TileCache) e = tsTileCache{};
    nvi_.nEyeOffsetMM = 1024;
    nvi_.u32VerticalExaggeration = 1;
  }
  void TearDown() override {
    CloseDataset();
    ShutDownDamLib();
  }
  // The camera at (x, y) metres of the dataset.
  std::vector<U32> At(S32 x, S32 y) {
    nvi_.ptOffsetCenterMM = POINT{x, y};
    T_CHART_3D_vUpdateDamView(&nvi_);
    const U32 *p = T_CHART_3D_pu32TilesInView();
    return std::vector<U32>(p, p + nvi_.nNumTiles);
  }
  std::vector<uint8_t> load_ = std::vector<uint8_t>(1 << 20);
  std::vector<uint8_t> cache_ = std::vector<uint8_t>(64 * 4096);
  NAV_VIEW_INFO nvi_{};
};

}  // namespace

TEST_F(Chart3DDamView, CentreTileWaterAndNearestFirst) {
  const std::vector<U32> tiles = At(1024, 1024);
  EXPECT_EQ(nvi_.nCenterTile, 0);
  EXPECT_EQ(nvi_.nWaterHeightFixed, 7 * 8);
  EXPECT_TRUE(T_CHART_3D_bReloadPending());
  // Tiles 0 to 8 reach from the camera's tile; nearest class first.
  EXPECT_EQ(tiles, (std::vector<U32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // From tile 1 the tile from 18,432 m is in reach (class 7); tile 0 lies
  // within 2,048 m as tile 1 does, so both are class 0 in the library's order.
  EXPECT_EQ(At(3072, 1024), (std::vector<U32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(nvi_.nCenterTile, 1);
}

TEST_F(Chart3DDamView, MovingOneTileKicksOnlyTilesThatLeft) {
  At(17408, 1024);
  for (int i = 0; i < 12; ++i) g_TileCache[static_cast<size_t>(i)] = tsTileCache{i, 1, 0, 0, 0, 0, {0, 0}, 0};
  // The same list again keeps everything.
  At(17408, 1000);
  for (int i = 0; i < 12; ++i) EXPECT_NE(tsDisplay_CheckCache(i), nullptr) << i;
  At(19456, 1024);
  EXPECT_EQ(tsDisplay_CheckCache(2), nullptr);
  for (int i = 3; i < 12; ++i) EXPECT_NE(tsDisplay_CheckCache(i), nullptr) << i;
}

TEST_F(Chart3DDamView, NothingOffTheDataset) {
  At(1024, 1024);
  nvi_.nWaterHeightFixed = 99;
  EXPECT_TRUE(At(-50000, 1024).empty());
  EXPECT_EQ(nvi_.nWaterHeightFixed, 0);
  EXPECT_EQ(nvi_.nCenterTile, -1);
}
