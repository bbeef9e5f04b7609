// The 3-D view's frame steps over a small written dataset: one newly loaded
// tile a step, nearest first; none while the cursor moves; cached tiles only
// redrawn; the sea coloured from the height and shading maps through the
// colour map, the colour key over the picture with the sky rows above; the
// water height lowering the mesh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "chart/t_chart_highway.h"
#include "chart3d/t_chart_3d.h"
#include "cmd_id.h"
#include "chart3d_scene.h"
#include "damlib_fixture.h"
#include "database/h_database.h"
#include "fcid.h"
#include "nav/t_nav_overlay.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_task.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"

namespace {

constexpr U16 kSeaShade200 = 0x2B6F;  // shade 200 of height class 60

class Chart3DRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // A board root with the graphics plane the frame is shown on.
    const std::string board = damtest::Scratch() + "/board";
    std::filesystem::create_directories(board + "/dev");
    damtest::WriteBytes(board + "/dev/fb0", std::vector<uint8_t>(800 * 480 * 2));
    setenv("VELMAR_ROOT", board.c_str(), 1);
    H_DATABASE_vInit();
    ASSERT_EQ(InitDamLib(static_cast<int>(load_.size()), load_.data(), 256, 4096, cache_.data()), 1);
    terraingen::Options o;
    o.tilesX = 2;
    o.tilesY = 1;
    o.levels = 6;
    o.imageSize = 512;
    o.heightMap = o.shading = terraingen::Codec::Jpeg;
    o.height = [](double, double) { return 5.0; };
    o.heightClass = [](double, double) { return uint8_t{60}; };
    o.shadeLevel = [](double, double) { return uint8_t{200}; };
    const terraingen::Dataset d = terraingen::BuildDataset(o);
    // Files are opened below the board root.
    std::filesystem::create_directories(board + "/ds");
    damtest::WriteBytes(board + "/ds/sea.D3D", d.file);
    for (const auto &[file, bytes] : d.dataFiles) damtest::WriteBytes(board + "/ds/" + file, bytes);
    ASSERT_EQ(OpenDataset("/ds/sea.D3D"), 1);
    T_CHART_3D_vResetDamView();
    for (tsTileCache &e : g_TileCache) e.active = 0;
    T_CHART_3D_vInvalidateFrame();
    // The boat in the first tile, looking north, zoom step 17.
    Chart3DViewAt(17, POINT{1024, 1024});
  }
  void TearDown() override {
    for (tsTileCache &e : g_TileCache) e.active = 0;
    CloseDataset();
    ShutDownDamLib();
  }
  S32 Step(S32 next, bool cursor, bool reload, BOOLEAN *complete) {
    const CHART_3D_FRAME_STEP s{next, cursor, reload};
    return T_CHART_3D_nRenderFrameStep(&nvi_, &s, complete);
  }
  // The graphics plane beneath the overlay, as the screen shows it.
  static U16 Plane(int x, int y) {
    std::vector<U8> plane(800 * 480 * 2);
    T_CHART_3D_vDumpActiveDisplayBuffer(plane.data());
    const size_t at = (static_cast<size_t>(y) * 800 + x) * 2;
    return static_cast<U16>(plane[at] | (plane[at + 1] << 8));
  }
  static U16 Front(int x, int y) {
    return reinterpret_cast<const U16 *>(T_CHART_3D_pDisplay()->FrontBuffer)[y * 800 + x];
  }
  std::vector<uint8_t> load_ = std::vector<uint8_t>(1 << 20);
  std::vector<uint8_t> cache_ = std::vector<uint8_t>(256 * 4096);
  // The task's own view, as its mail handling sees it.
  NAV_VIEW_INFO &nvi_ = *T_CHART_3D_pBaseView();
};

}  // namespace

// Each step loads the next tile not yet cached and ends there; the picture
// is published after every step; the step drawing the last tile completes
// the frame.
TEST_F(Chart3DRender, OneNewTileEachStepNearestFirst) {
  ASSERT_EQ(nvi_.nNumTiles, 2);
  const U32 *tiles = T_CHART_3D_pu32TilesInView();
  EXPECT_EQ(tiles[0], 0u);
  BOOLEAN complete = TRUE;
  EXPECT_EQ(Step(0, false, true, &complete), 1);
  EXPECT_FALSE(complete);
  EXPECT_NE(tsDisplay_CheckCache(0), nullptr);
  EXPECT_EQ(tsDisplay_CheckCache(1), nullptr);
  NAV_VIEW_INFO shown{};
  EXPECT_TRUE(T_CHART_3D_bGetCopyOfActiveNVI(&shown)) << "a partly built picture is shown";
  EXPECT_EQ(Step(1, false, true, &complete), 2);
  EXPECT_TRUE(complete);
  EXPECT_NE(tsDisplay_CheckCache(1), nullptr);
  // A new frame of the same view redraws both from the cache in one step.
  EXPECT_EQ(Step(2, false, false, &complete), 2);
  EXPECT_TRUE(complete);
}

// While the cursor moves a tile not in the cache ends the step without
// loading it; the cached tiles before it are drawn.
TEST_F(Chart3DRender, NoNewTileWhileTheCursorMoves) {
  BOOLEAN complete = TRUE;
  EXPECT_EQ(Step(0, true, true, &complete), 0);
  EXPECT_FALSE(complete);
  EXPECT_EQ(tsDisplay_CheckCache(0), nullptr);
  EXPECT_EQ(Step(0, false, true, &complete), 1);
  EXPECT_EQ(Step(0, true, false, &complete), 1) << "tile 0 from the cache, then tile 1 waits";
  EXPECT_FALSE(complete);
  EXPECT_EQ(tsDisplay_CheckCache(1), nullptr);
}

// The sea below the horizon is shade 200 of height class 60 on the 3-D
// plane; the overlay over it is the colour key there, and the sky's rows
// above the horizon.
TEST_F(Chart3DRender, TheSeaShowsThroughTheColourKeyBelowTheSky) {
  BOOLEAN complete = FALSE;
  S32 next = 0;
  for (int i = 0; i < 4 && !complete; ++i) next = Step(next, false, true, &complete);
  ASSERT_TRUE(complete);
  // Rows from the top: the ground under the centre column near the bottom.
  EXPECT_EQ(Plane(nvi_.CenterOffset.x, 400), kSeaShade200);
  EXPECT_EQ(Plane(nvi_.CenterOffset.x + 150, 380), kSeaShade200);
  EXPECT_EQ(Front(nvi_.CenterOffset.x, 400), TS_COLOR_KEY);
  EXPECT_EQ(Front(nvi_.CenterOffset.x + 150, 380), TS_COLOR_KEY);
  EXPECT_NE(Front(400, 5), TS_COLOR_KEY) << "the sky's box at the top";
}

// The camera's water height is the sea's height: the mesh is lowered by it,
// so the sea lies at height 0 whatever its depth.
TEST_F(Chart3DRender, TheWaterHeightIsTheHeightUnderTheCamera) {
  EXPECT_EQ(nvi_.nWaterHeightFixed, 5 * 8);
  EXPECT_EQ(nvi_.nCenterTile, 0);
}

// Turning photos on or off takes the tiles in view out of the renderer's
// caches, so the next frame loads them again with the other texture.
TEST_F(Chart3DRender, PhotosOnOrOffReloadTheTilesInView) {
  BOOLEAN complete = FALSE;
  EXPECT_EQ(Step(Step(0, false, true, &complete), false, true, &complete), 2);
  ASSERT_NE(tsDisplay_CheckCache(0), nullptr);
  MESSAGE_NEW_DATA m{};
  m.Header.Cmd = CMD_ID_NEW_DATA;
  m.FourCharId = FCID("SP3O");
  T_CHART_3D_vHandleMessage(&m.Header);
  EXPECT_EQ(tsDisplay_CheckCache(0), nullptr);
  EXPECT_EQ(tsDisplay_CheckCache(1), nullptr);
  T_CHART_3D_vUpdateDamView(&nvi_);
  EXPECT_EQ(Step(0, false, false, &complete), 1) << "tile 0 is loaded anew";
  EXPECT_NE(tsDisplay_CheckCache(0), nullptr);
}

// A tile whose data is missing is left out: the frame completes without it,
// and later frames skip it rather than trying it again at every step, even
// while the cursor moves.
TEST_F(Chart3DRender, ATileThatDoesNotLoadIsLeftOut) {
  std::filesystem::remove(damtest::Scratch() + "/board/ds/" + terraingen::TileName(1, 0) + ".dam");
  BOOLEAN complete = FALSE;
  EXPECT_EQ(Step(0, false, true, &complete), 1);
  EXPECT_EQ(Step(1, false, true, &complete), 2);
  EXPECT_TRUE(complete);
  EXPECT_EQ(tsDisplay_CheckCache(1), nullptr);
  EXPECT_EQ(Step(0, true, false, &complete), 2) << "tile 0 from the cache, tile 1 skipped";
  EXPECT_TRUE(complete);
}
