// Tile headers, the radius table, stages, the block index and water levels.
#include "damlib_fixture.h"

namespace damtest {
namespace {

// Tiles are loaded here through the dataset manager and by direct calls on a DamTile. LoadTile,
// LoadTileStage and ReleaseTile return 1 for success and 0 for failure, while DamTile_LoadDamData,
// DamTile_LoadBlock and DamTile_ReadTileHeader return 0 for success and a negative code for
// failure, so an expected 0 can mean either. Positions and heights are in eighths of a metre.
class DamTileLoad : public DamTest {};

DamTile *Loaded(int i) { return gDatasetMgr.tileObjects[i]; }

// The table grows from the deepest level upwards, each step about the square root of two longer
// than the last. For six levels the steps above 363 are 512, 725, 1,024, 1,449 and 2,048, so 363 +
// 512 = 875 and 875 + 725 = 1,600.
TEST_F(DamTileLoad, RadiusTableFollowsSpacingLevelsAndFactor) {
  DamTile t;
  DamTile_DamTile(&t, 0);
  t.spacing = 512;
  t.maxLevel = 6;
  DamTile_SetRadii(&t, 0);
  const int32_t six[] = {0, 6121, 4073, 2624, 1600, 875, 363};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(t.radii[k], six[k]) << k;
  t.maxLevel = 10;
  DamTile_SetRadii(&t, 1);
  // Factor 1 adds an entry of half the spacing below the deepest level and lifts the others by it:
  // 256 + 363 = 619. The same steps carried on up to level 1 give 27,355.
  EXPECT_EQ(t.radii[11], 256);
  EXPECT_EQ(t.radii[10], 619);
  EXPECT_EQ(t.radii[1], 27355);
  DamTile_Destructor(&t);
}

TEST_F(DamTileLoad, LoadsHeaderFieldsSpacingAndRoots) {
  terraingen::Options o = Hills();
  o.water = true;
  o.normals = true;
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(1), 1);
  const DamTile *t = Loaded(1);
  EXPECT_EQ(t->gridSize, 33);
  EXPECT_EQ(t->spacing, 512);  // 2,048 m over 32 steps
  EXPECT_EQ(t->x0, 2048 * 8);
  EXPECT_EQ(t->cx, 3072 * 8);
  EXPECT_EQ(t->radii[11], 256);  // the grid step equals the resolution: one extra level
  EXPECT_TRUE(t->normals);
  EXPECT_EQ(t->stageCount, 2);
  // Both trees share the tile's block index, tree 0's blocks first, so tree 1's block numbers
  // start at tree 0's count.
  EXPECT_EQ(t->tree1->firstBlock, t->tree0->blockCount);
  EXPECT_EQ(t->blockCount, t->tree0->blockCount + t->tree1->blockCount);
  // Corner water levels of 1, 2, 3, 4 m: tree 0 takes corners 0, 1, 3; tree 1 corners 2, 3, 1.
  const DamNode &a = t->tree0->nodes[1], &b = t->tree1->nodes[1];
  EXPECT_EQ(a.apexWater, 8);
  EXPECT_EQ(a.leftWater, 16);
  EXPECT_EQ(a.rightWater, 32);
  EXPECT_EQ(b.apexWater, 24);
  EXPECT_EQ(b.leftWater, 32);
  EXPECT_EQ(b.rightWater, 16);
  EXPECT_EQ(a.apex.x, 0);
  EXPECT_EQ(a.left.x, 32);
  EXPECT_EQ(b.apex.y, 32);
}

TEST_F(DamTileLoad, WithoutWaterRecordsTheRootLevelsStayZero) {
  ASSERT_TRUE(Open(Hills()));
  ASSERT_EQ(LoadTile(0), 1);
  EXPECT_EQ(Loaded(0)->tree0->nodes[1].leftWater, 0);
  EXPECT_EQ(Loaded(0)->tree1->nodes[1].apexWater, 0);
}

// Header fields beyond the format's limits: the tile is refused and leaves nothing behind.
TEST_F(DamTileLoad, RefusesHeadersBeyondTheLimits) {
  // Each change edits the stored bytes of the tile: grid size at 104, level at 106, the trees'
  // block counts at 116 and 118, block index offset at 120, block size at 124, stage count at 127,
  // auxiliary data offset at 132.
  const struct {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> change;
  } cases[] = {
      {"level 24", [](std::vector<uint8_t> &b) { b[106] = 24; }},
      {"level 22 plus factor 1", [](std::vector<uint8_t> &b) { b[106] = 23; }},
      {"1,024 blocks", [](std::vector<uint8_t> &b) { Put16(b, 116, 512), Put16(b, 118, 512); }},
      {"17 stages", [](std::vector<uint8_t> &b) { b[127] = 17; }},
      {"grid of 1", [](std::vector<uint8_t> &b) { Put16(b, 104, 1); }},
      {"blocks above the cache's", [](std::vector<uint8_t> &b) { Put16(b, 124, 8192); }},
      {"header cut short", [](std::vector<uint8_t> &b) { b.resize(150); }},
      {"block index cut short", [](std::vector<uint8_t> &b) { Put32(b, 120, static_cast<uint32_t>(b.size() - 8)); }},
      {"huge auxiliary count", [](std::vector<uint8_t> &b) {
         const uint32_t aux = Get32(b, 132);
         Put32(b, aux, 0xFFFFFFFF);
       }},
  };
  for (const auto &c : cases) {
    terraingen::Options o = Hills();
    o.water = true;
    ASSERT_TRUE(OpenOneTile(o, c.change)) << c.what;
    EXPECT_EQ(LoadTile(0), 0) << c.what;
    EXPECT_EQ(gDatasetMgr.tileObjects[0], nullptr);
    EXPECT_EQ(gDatasetMgr.loadedTileCount, 0);
  }
}

// A stored level of 22 with factor 1 still loads, whereas the table above refuses a stored 23.
// Calling the loader directly shows the codes that LoadTile reduces to 0: -11 for the negative
// factor, -2 for a file that does not open.
TEST_F(DamTileLoad, LoadsTheDeepestLevelAndANegativeFactorIsRefused) {
  DamTile t;
  DamTile_DamTile(&t, 0);
  terraingen::Options o = Hills();
  ASSERT_TRUE(OpenOneTile(o, [](std::vector<uint8_t> &b) { b[106] = 22; }));
  char name[kDamPathSize];
  int32_t offset;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 0, name, &offset);
  DatasetMgr_InitTileInfoFix(&gDatasetMgr, 0);
  EXPECT_EQ(DamTile_LoadDamData(&t, name, offset, 1, &gDatasetMgr.tileFix[0]), 0);
  EXPECT_EQ(DamTile_LoadDamData(&t, name, offset, -1, &gDatasetMgr.tileFix[0]), -11);
  EXPECT_EQ(DamTile_LoadDamData(&t, "/no/such/tile.dam", 0, 1, &gDatasetMgr.tileFix[0]), -2);
  DamTile_Destructor(&t);
}

TEST_F(DamTileLoad, RadiiAreKeptOnAReloadOfTheSameShapeAndRemadeOtherwise) {
  terraingen::Options o = Hills();
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(0), 1);
  DamTile *t = Loaded(0);
  char name[kDamPathSize];
  int32_t offset;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 0, name, &offset);
  t->radii[5] = 1;  // marks the table
  ASSERT_EQ(DamTile_LoadDamData(t, name, offset, 1, &gDatasetMgr.tileFix[0]), 0);
  EXPECT_EQ(t->radii[5], 1);
  // A copy is widened so that the manager's record stays as it was. One more tile width makes
  // 4,096 m over 32 steps, which is 128 m or 1,024 eighths, and radii made for the old spacing no
  // longer fit.
  TileFixInfo wider = gDatasetMgr.tileFix[0];
  wider.x1 += 64 * 32 * 8;  // twice the spacing
  ASSERT_EQ(DamTile_LoadDamData(t, name, offset, 1, &wider), 0);
  EXPECT_EQ(t->spacing, 1024);
  EXPECT_NE(t->radii[5], 1);
}

TEST_F(DamTileLoad, FixedSizeBlocksLieAtOneOffset) {
  terraingen::Options o = Hills();
  o.blocks = terraingen::Blocks::Fixed;
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(0), 1);
  const DamTile *t = Loaded(0);
  const terraingen::Dataset d = terraingen::BuildDataset(o);
  const std::vector<uint8_t> &bytes = d.dataFiles.at("T0000.dam");
  // Fixed blocks need no offset of their own: block n starts at blockDataOffset + n * 1,024, so
  // block 2 lies 2,048 bytes in.
  EXPECT_EQ(t->blockOffsets, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(t->blockDataOffset), Get32(bytes, Get32(bytes, 120)));
  ASSERT_EQ(DamTile_LoadBlock(Loaded(0), 2), 0);
  const DamBlockEntry &e = gBlockCache.entries[t->slots[2]];
  EXPECT_EQ(e.state, kDamBlockLoaded);
  EXPECT_EQ(0, std::memcmp(e.data, &bytes[t->blockDataOffset + 2 * 1024], 1024));
}

TEST_F(DamTileLoad, StagesLoadTheirRunsAndReleaseFromTheLast) {
  terraingen::Options o = Hills();
  o.stages = 3;
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(0), 1);
  DamTile *t = Loaded(0);
  // The result is the last stage of the unbroken run from stage 0, so -1 means that not even stage
  // 0 is loaded.
  EXPECT_EQ(GetTileLoadedStages(0), -1);
  EXPECT_EQ(DoLoadStage(0, 3), -14);
  EXPECT_EQ(DoLoadStage(0, -1), -14);
  EXPECT_EQ(DoLoadStage(5, 0), -6);
  EXPECT_EQ(LoadTileStage(0, 3), 0);
  ASSERT_EQ(LoadTileStage(0, 0), 1);
  EXPECT_EQ(GetTileLoadedBlocks(0), 2);
  ASSERT_EQ(LoadTileStage(0, 2), 1);
  EXPECT_EQ(GetTileLoadedStages(0), 0);  // stage 1 breaks the run
  ASSERT_EQ(LoadTileStage(0, 1), 1);
  EXPECT_EQ(GetTileLoadedStages(0), 2);
  EXPECT_EQ(GetTileLoadedBlocks(0), GetTileBlocks(0));
  // Stages are released from the last down to the one named, so releasing 1 takes 2 with it and
  // leaves 0.
  EXPECT_EQ(ReleaseTileStage(0, 1), 1);
  EXPECT_EQ(t->stageStates[2], kDamStageNotLoaded);
  EXPECT_EQ(t->stageStates[0], kDamStageLoaded);
  EXPECT_EQ(ReleaseTileStage(0, 1), 0);  // no longer loaded
  EXPECT_EQ(ReleaseTileStage(0, 7), 0);
  // A stage in use stops the release and keeps the tile.
  t->stageStates[1] = kDamStageInUse;
  EXPECT_EQ(ReleaseTile(0), 0);
  EXPECT_NE(Loaded(0), nullptr);
  t->stageStates[1] = kDamStageNotLoaded;
  EXPECT_EQ(ReleaseTile(0), 1);
  EXPECT_EQ(GetLoadedBlocks(), 0);  // every entry of the tile went with it
}

TEST_F(DamTileLoad, StageRunsOutsideTheTileAreRefused) {
  terraingen::Options o = Hills();
  ASSERT_TRUE(OpenOneTile(o, [](std::vector<uint8_t> &b) {
    const uint32_t stages = Get32(b, 128);
    Put32(b, stages + 28, 1000);       // stage 1 of tree 0 starts at block 1,000
    Put32(b, stages + 28 + 8, 70000);  // and runs on
  }));
  // The tile itself still loads, as a stage's block range is refused only when that stage is asked
  // for.
  ASSERT_EQ(LoadTile(0), 1);
  EXPECT_EQ(DoLoadStage(0, 1), -14);
  EXPECT_EQ(LoadTileStage(0, 1), 0);
}

TEST_F(DamTileLoad, WithNoStagesEveryStageIsRefused) {
  terraingen::Options o = Hills();
  o.stages = 0;
  ASSERT_TRUE(Open(o));
  ASSERT_EQ(LoadTile(0), 1);
  // With a count of 0 even stage 0 is out of range, yet the tile loads and releases as usual.
  EXPECT_EQ(DoLoadStage(0, 0), -14);
  EXPECT_EQ(GetTileLoadedStages(0), -1);
  EXPECT_EQ(ReleaseTile(0), 1);
}

}  // namespace
}  // namespace damtest

namespace damtest {
namespace {

TEST_F(DamTileLoad, ReadsTheHeaderAsStoredAndSumsStageSizes) {
  terraingen::Options o = Hills();
  o.stages = 3;
  ASSERT_TRUE(Open(o));
  char name[kDamPathSize];
  int32_t offset;
  DatasetMgr_GetTileFileInfo(&gDatasetMgr, 0, name, &offset);
  DamTileHeader h;
  ASSERT_EQ(DamTile_ReadTileHeader(name, offset, &h), 0);
  EXPECT_EQ(h.gridSize, 33);
  EXPECT_EQ(h.maxLevel, 10);
  EXPECT_EQ(h.stageCount, 3);
  EXPECT_EQ(h.corners[2].x, 32);
  EXPECT_EQ(DamTile_ReadTileHeader("/no/such.dam", 0, &h), -2);
  ASSERT_EQ(LoadTile(0), 1);
  DamTile *t = gDatasetMgr.tileObjects[0];
  // Only loaded stages count towards the size, so stage 1 gives 100 + 28 = 128 and the 5 bytes
  // reserved for stage 2 are left out.
  EXPECT_TRUE(DamTree_ReserveStageData(t->tree0, 1, 100));
  EXPECT_TRUE(DamTree_ReserveStageData(t->tree1, 1, 28));
  EXPECT_TRUE(DamTree_ReserveStageData(t->tree1, 2, 5));
  ASSERT_EQ(LoadTileStage(0, 1), 1);
  EXPECT_EQ(DatasetMgr_GetTileLoadedSize(&gDatasetMgr, 0), 128u);
  EXPECT_TRUE(DamTree_ReserveTreeData(t->tree0, 4096, 0));
  EXPECT_EQ(t->tree0->stageData[1], nullptr);  // a new tree buffer drops the stage data
  // Tree 0 has already lost its stage buffers, so this release meets one null and one live buffer
  // for the same stage.
  EXPECT_EQ(ReleaseTileStage(0, 1), 1);
  EXPECT_EQ(t->tree1->stageData[1], nullptr);
  EXPECT_NE(t->tree1->stageData[2], nullptr);  // stage 2 was not loaded
}

TEST_F(DamTileLoad, LoadBufferIsAdoptedOrAllocated) {
  // The library adopts this pointer without owning it, so the array has to outlive its use and the
  // release only forgets it.
  static uint8_t mine[64];
  EXPECT_EQ(InitLoadBuffer(64, mine), 1);
  EXPECT_EQ(gOwnsLoadBuffer, 0);
  ReleaseLoadBuffer();
  EXPECT_EQ(gLoadBuffer, nullptr);
  EXPECT_EQ(InitLoadBuffer(1 << 20, nullptr), 0);  // above the allocator's largest block
  EXPECT_EQ(gLoadBufferSize, 0);
  EXPECT_EQ(InitLoadBuffer(4096, nullptr), 1);
  EXPECT_EQ(gOwnsLoadBuffer, 1);
  ReleaseLoadBuffer();
}

}  // namespace
}  // namespace damtest
