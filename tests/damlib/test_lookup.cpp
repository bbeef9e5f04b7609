// Tile lookup by point and rectangle, loading and release through the public calls.
#include "damlib_fixture.h"

namespace damtest {
namespace {

// Checks which tile a world or origin-relative point or rectangle maps to, and what loading,
// releasing and listing tiles report. Each test opens a small generated dataset described by Row
// and then queries the library, whose open dataset lives in the shared gDatasetMgr; some tests
// read or alter that state directly. Tiles are 2048 units wide, so the edges in x fall at 2048,
// 4096 and 6144.
class DamLookup : public DamTest {
 protected:
  terraingen::Options Row(int tiles, double ox = 0, double oy = 0) {
    terraingen::Options o = Hills();
    o.levels = 4;
    o.tilesX = tiles;
    o.originX = ox;
    o.originY = oy;
    return o;
  }
  // An error (-1) and an empty result both come back as an empty list, so a test for -1 has to
  // call GetTilesInRect itself. Keep max within the 64 slots.
  std::vector<int32_t> InRect(double x0, double y0, double x1, double y1, int mode, int max = 64) {
    const double r[4] = {x0, y0, x1, y1};
    std::vector<int32_t> list(64, -7);
    const int n = GetTilesInRect(r, mode, list.data(), max);
    list.resize(n < 0 ? 0 : n);
    return list;
  }
};

// 3048.3 minus the float origin (about 1000.299988) is just over 2048 and reaches tile 1; minus
// the double 1000.3 it is not, so mode 1 finds tile 0 alone.
TEST_F(DamLookup, RectangleSearchUsesTheSinglePrecisionOriginInWorldMode) {
  ASSERT_TRUE(Open(Row(2, 1000.3, 2000.7)));
  EXPECT_EQ(InRect(1100.3, 2100.7, 3048.3, 2200.7, 0), (std::vector<int32_t>{0, 1}));
  double x0 = 1100.3, y0 = 2100.7, x1 = 3048.3, y1 = 2200.7;
  x0 -= 1000.3, x1 -= 1000.3, y0 -= 2000.7, y1 -= 2000.7;
  EXPECT_EQ(InRect(x0, y0, x1, y1, 1), (std::vector<int32_t>{0}));
}

TEST_F(DamLookup, RectanglesTouchingAnEdgeDoNotOverlap) {
  ASSERT_TRUE(Open(Row(3)));
  const struct {
    double x0, x1;
    std::vector<int32_t> tiles;
  } cases[] = {{2048, 3000, {1}}, {2047.5, 3000, {0, 1}}, {4096, 6144, {2}}, {6144, 7000, {}}, {-5, 0, {}}};
  for (const auto &c : cases) EXPECT_EQ(InRect(c.x0, 10, c.x1, 20, 1), c.tiles) << c.x0;
  EXPECT_EQ(InRect(0, 0, 6144, 2048, 1, 0), (std::vector<int32_t>{}));
  const double r[4] = {0, 0, 1, 1};
  int32_t list[1];
  EXPECT_EQ(GetTilesInRect(r, 2, list, 1), -1);
}

// Mode 0 takes world positions: 2148 - 100 = 2048 is the edge between tiles 0 and 1 and answers 0.
// The outer edge at 6144 still belongs to tile 2.
TEST_F(DamLookup, PointsOnSharedEdgesBelongToTheLowerIndex) {
  terraingen::Options o = Row(3, 100, 200);
  ASSERT_TRUE(Open(o));
  const struct {
    double x, y;
    int mode, tile;
  } cases[] = {{2048, 10, 1, 0},        {2049, 10, 1, 1},     {0, 0, 1, 0},        {6144, 2048, 1, 2},
               {6144.5, 10, 1, -1},     {2148, 210, 0, 0},    {100, 200, 0, 0},    {99, 200, 0, -1},
               {10, 10, 2, -1},         {3000, -1, 1, -1}};
  for (const auto &c : cases) EXPECT_EQ(GetTileByPos(c.x, c.y, c.mode), c.tile) << c.x << " " << c.y;
}

TEST_F(DamLookup, SuperTilesNarrowTheSearch) {
  terraingen::Options o = Row(3);
  o.tilesY = 3;
  o.superTileSide = 2;
  ASSERT_TRUE(Open(o));
  // Tiles are numbered super-tile by super-tile: (0,0) (1,0) (0,1) (1,1), then (2,0) (2,1), ...
  EXPECT_EQ(GetTileByPos(5000, 100, 1), 4);
  // Column 0 of row 2 follows the full super-tile (0 to 3) and the half one (4, 5), hence 6.
  EXPECT_EQ(GetTileByPos(100, 5000, 1), 6);
  EXPECT_EQ(GetTileByPos(3000, 3000, 1), 3);
  EXPECT_EQ(InRect(1000, 1000, 5000, 1500, 1), (std::vector<int32_t>{0, 1, 4}));
  EXPECT_EQ(InRect(1000, 1000, 5000, 1500, 1, 2), (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(LoadTile(8), 1);
  ASSERT_EQ(LoadTileStage(8, 1), 1);
  EXPECT_EQ(GetTileLoadedBlocks(8), GetTileBlocks(8) - 2);
}

TEST_F(DamLookup, InvalidIndicesAnswerWithoutTouchingTheTables) {
  ASSERT_TRUE(Open(Row(2)));
  for (int i : {-1, 2, 16384}) {
    EXPECT_EQ(LoadTile(i), 0);
    EXPECT_EQ(ReleaseTile(i), 1);
    EXPECT_EQ(LoadTileStage(i, 0), 0);
    EXPECT_EQ(ReleaseTileStage(i, 0), 0);
    // From here -1 means an index outside the dataset, while 0 is a valid tile with nothing
    // loaded.
    EXPECT_EQ(DiscardAllTileBlocks(i), -1);
    EXPECT_EQ(GetTileBlocks(i), -1);
    EXPECT_EQ(GetTileLoadedBlocks(i), -1);
    EXPECT_EQ(GetTileLoadedStages(i), -1);
  }
  EXPECT_EQ(GetTileBlocks(1), 0);  // valid, not loaded
  EXPECT_EQ(ReleaseTileStage(1, 0), 0);
}

TEST_F(DamLookup, LoadsOnceAndListsLoadedTiles) {
  ASSERT_TRUE(Open(Row(6)));
  int32_t list[4] = {-1, -1, -1, -1};
  EXPECT_EQ(GetLoadedTiles(list, 4), 0);
  // Loaded out of order and without tile 0, to show that the list comes back ascending.
  for (int i : {5, 1, 3, 2, 4}) ASSERT_EQ(LoadTile(i), 1);
  const DamTile *first = gDatasetMgr.tileObjects[3];
  EXPECT_EQ(LoadTile(3), 1);
  EXPECT_EQ(gDatasetMgr.tileObjects[3], first);
  // Returns how many tiles are loaded, not how many were written: capacity 2 leaves list[2] alone.
  EXPECT_EQ(GetLoadedTiles(list, 2), 5);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 2);
  EXPECT_EQ(list[2], -1);
  EXPECT_EQ(GetLoadedTiles(list, 0), 5);
  EXPECT_EQ(DatasetMgr_GetTileLastUsedStage(&gDatasetMgr, 3), -1);
  EXPECT_EQ(DatasetMgr_GetTileLoadedSize(&gDatasetMgr, 3), 0u);
  DatasetMgr_ReleaseAllTileInfo(&gDatasetMgr);
  EXPECT_EQ(GetLoadedTiles(list, 4), 0);
  EXPECT_EQ(gDatasetMgr.open, 1);
}

TEST_F(DamLookup, ATileWhoseFileIsMissingLeavesNoTrace) {
  ASSERT_TRUE(Open(Row(2)));
  std::strcpy(gDatasetMgr.dataPath, "/no/such/dir/");
  EXPECT_EQ(LoadTile(0), 0);
  EXPECT_EQ(gDatasetMgr.tileObjects[0], nullptr);
  EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  char path[kDamPathSize];
  GetDataPath(path);
  EXPECT_STREQ(path, "/no/such/dir/");
  SetDataPath(std::string(300, 'x').c_str());  // too long: kept as it was
  GetDataPath(path);
  EXPECT_STREQ(path, "/no/such/dir/");
}

}  // namespace
}  // namespace damtest
