// The block cache: its use list and refinement marker, full caches and the
// block loader's refusals.
#include "damlib_fixture.h"

namespace damtest {
namespace {

// Drives the block cache through tiles of freshly written datasets and checks which blocks stay
// resident and what the loader returns when it refuses. A tile has to be loaded with LoadTile
// before its blocks can be; each of its slots then holds an index into the shared
// gBlockCache.entries, or -1. BeginNewRefinement puts a marker into the use list and discarding
// stops there, so the order of loads, touches and marker decides each outcome. The broken-block
// tests damage a tile's bytes before the set is opened.
class DamCache : public DamTest {};

DamTile *Loaded(int i) { return gDatasetMgr.tileObjects[i]; }

terraingen::Options FiveTiles() {
  terraingen::Options o = Hills();
  o.tilesX = 5;
  return o;
}

TEST_F(DamCache, UseListCountsTheMarkerAndDiscardsOnlyOlderBlocks) {
  ASSERT_TRUE(Open(FiveTiles()));
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(LoadTile(i), 1);
    ASSERT_EQ(LoadTileStage(i, 0), 1);
  }
  EXPECT_EQ(GetLoadedBlocks(), 10);
  EXPECT_EQ(DiscardUnusedBlocks(100), 0);  // no marker yet
  BeginNewRefinement();
  EXPECT_EQ(GetLoadedBlocks(), 11);
  BeginNewRefinement();
  EXPECT_EQ(GetLoadedBlocks(), 11);
  ASSERT_EQ(LoadTileStage(2, 1), 1);
  // Stage 0 took two blocks of tile 2, so stage 1 adds the rest.
  const int stageOne = GetTileBlocks(2) - 2;
  EXPECT_EQ(GetLoadedBlocks(), 11 + stageOne);
  // The limit of 100 is not reached: the ten stage 0 blocks are older than the marker and go, tile
  // 2's own two included, while the marker goes on counting as one.
  EXPECT_EQ(DiscardUnusedBlocks(100), 10);
  EXPECT_EQ(GetLoadedBlocks(), 1 + stageOne);
  EXPECT_EQ(GetTileLoadedBlocks(0), 0);
  EXPECT_EQ(GetTileLoadedBlocks(2), stageOne);
}

TEST_F(DamCache, DiscardsTheOldestUntouchedBlocksUpToTheMarker) {
  ASSERT_TRUE(Open(FiveTiles()));
  ASSERT_EQ(LoadTile(0), 1);
  DamTile *t = Loaded(0);
  for (int b = 0; b < 5; ++b) ASSERT_EQ(DamTile_LoadBlock(t, b), 0);
  BeginNewRefinement();
  // A touch moves a block to the new side of the marker. That leaves 0, 2 and 4 as candidates,
  // oldest first: releasing 2 takes blocks 0 and 2, and releasing 10 finds just block 4.
  DamBlock_Touch(&gBlockCache.entries[t->slots[1]]);
  DamBlock_Touch(&gBlockCache.entries[t->slots[3]]);
  ASSERT_EQ(DamTile_LoadBlock(t, 5), 0);  // claimed after the marker
  DamTile_ReleaseUnusedBlocks(2);
  EXPECT_EQ(t->slots[0], -1);
  EXPECT_EQ(t->slots[2], -1);
  EXPECT_NE(t->slots[4], -1);
  DamTile_ReleaseUnusedBlocks(10);
  EXPECT_EQ(t->slots[4], -1);
  for (int b : {1, 3, 5}) EXPECT_NE(t->slots[b], -1) << b;
  EXPECT_EQ(GetLoadedBlocks(), 4);
  EXPECT_EQ(t->loadedBlockCount, 3);
}

TEST_F(DamCache, AFullCacheRefusesUntilAnEntryIsReleased) {
  cacheBlocks_ = 3;
  // SetUp has already built a cache of 160 entries, which must go before the small one is made.
  ReleaseBlockCache();
  ASSERT_EQ(InitBlockCache(3, 4096, nullptr), 3 * 4096);
  ASSERT_TRUE(Open(FiveTiles()));
  ASSERT_EQ(LoadTile(0), 1);
  DamTile *t = Loaded(0);
  for (int b = 0; b < 3; ++b) ASSERT_EQ(DamTile_LoadBlock(t, b), 0);
  EXPECT_EQ(DamTile_LoadBlock(t, 3), -19);
  EXPECT_EQ(t->slots[3], -1);
  // The cache is still full, so -14 instead of -19 shows that the block number is checked before
  // an entry is sought.
  EXPECT_EQ(DamTile_LoadBlock(t, t->blockCount), -14);
  DamTile_DiscardBlock(&gBlockCache.entries[t->slots[1]]);
  EXPECT_EQ(DamTile_LoadBlock(t, 3), 0);
  EXPECT_EQ(t->loadedBlockCount, 3);
}

int gLoads;
int CountingLoad(int tile, int block) {
  ++gLoads;
  return DoLoadBlock(tile, block);
}

TEST_F(DamCache, ALoadedBlockIsNotReadAgain) {
  ASSERT_TRUE(Open(FiveTiles()));
  ASSERT_EQ(LoadTile(0), 1);
  // The setter hands back the callback it replaces, which is put back at the end so that later
  // tests do not count through this one.
  const DamLoadBlockFn previous = SetLoadBlockCallback(CountingLoad);
  EXPECT_EQ(previous, &DoLoadBlock);
  ASSERT_EQ(DamTile_LoadBlock(Loaded(0), 0), 0);
  ASSERT_EQ(DamTile_LoadBlock(Loaded(0), 0), 0);
  EXPECT_EQ(gLoads, 1);
  EXPECT_EQ(SetLoadBlockCallback(previous), &CountingLoad);
}

TEST_F(DamCache, SetUpRefusesWhatItCannotHold) {
  ReleaseBlockCache();
  // 32,767 x 16 is 524,272 bytes, less than the 655,360 SetUp gets, so the total size is not the
  // reason for this refusal.
  EXPECT_EQ(InitBlockCache(32767, 16, nullptr), 0);
  EXPECT_EQ(InitBlockCache(4096, 4096, nullptr), 0);  // 16 MiB: more than the allocator's largest block
  // Static because TearDown releases the cache after this function has returned, when a local
  // array would be gone.
  static uint8_t memory[8 * 512];
  EXPECT_EQ(InitBlockCache(8, 512, memory), 8 * 512);
  EXPECT_EQ(gBlockCache.entries[3].data, memory + 3 * 512);
  EXPECT_EQ(gBlockCache.ownsMemory, 0);
}

// Blocks of the first tile of an indexed, compressed set, changed.
class DamBrokenBlock : public DamTest {
 protected:
  // The 32-bit value at byte 120 of the tile is the position of its block index. EXPECT is used
  // since a gtest ASSERT cannot leave a function that returns a value.
  int LoadBlockOf(const std::function<void(std::vector<uint8_t> &, uint32_t index)> &change) {
    EXPECT_TRUE(OpenOneTile(Hills(), [&](std::vector<uint8_t> &b) { change(b, Get32(b, 120)); }));
    EXPECT_EQ(LoadTile(0), 1);
    return DamTile_LoadBlock(Loaded(0), 1);
  }
};

// Index entries are four bytes, so block 1 starts at the offset stored at at + 4 and ends at the
// one stored at at + 8. With a start of 5000, an end of 4999 runs backwards and 21385 makes 16,385
// bytes, one too many. Flipping the first stream byte leaves the offsets valid, so that case fails
// with -3 instead.
TEST_F(DamBrokenBlock, RefusesCorruptStreamsAndOffsets) {
  const struct {
    const char *what;
    int result;
    std::function<void(std::vector<uint8_t> &, uint32_t)> change;
  } cases[] = {
      {"corrupt stream", -3, [](std::vector<uint8_t> &b, uint32_t at) { b[Get32(b, at + 4)] ^= 0xFF; }},
      {"offsets running backwards", -22,
       [](std::vector<uint8_t> &b, uint32_t at) { Put32(b, at + 8, Get32(b, at + 4) - 1); }},
      {"above 16,384 bytes", -22,
       [](std::vector<uint8_t> &b, uint32_t at) { Put32(b, at + 8, Get32(b, at + 4) + 16385); }},
      {"past the file's end", -22,
       [](std::vector<uint8_t> &b, uint32_t at) { Put32(b, at + 4, static_cast<uint32_t>(b.size() - 2)); }},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LoadBlockOf(c.change), c.result) << c.what;
    DamTile *t = Loaded(0);
    // The entry stays loading (never read by the trees) until it is released.
    EXPECT_EQ(gBlockCache.entries[t->slots[1]].state, kDamBlockLoading) << c.what;
    // A 0 here does not mean the data is ready: the slot is taken but the loaded count stays 0, so
    // the entry's state has to be checked before reading.
    EXPECT_EQ(DamTile_LoadBlock(t, 1), 0);
    EXPECT_EQ(t->loadedBlockCount, 0);
    EXPECT_EQ(ReleaseTile(0), 1);
    EXPECT_EQ(gBlockCache.usedCount, 0) << c.what;
    EXPECT_EQ(GetLoadedBlocks(), 0) << c.what;
  }
}

TEST_F(DamCache, LoaderRefusesMissingTilesAndFiles) {
  ASSERT_TRUE(Open(FiveTiles()));
  EXPECT_EQ(DoLoadBlock(0, 0), -6);
  ASSERT_EQ(LoadTile(0), 1);
  // Changed only after LoadTile, because without the tile object the result would be -6 again and
  // the file would not be reached.
  std::strcpy(gDatasetMgr.dataPath, "/no/such/folder/");
  EXPECT_EQ(DoLoadBlock(0, 0), -21);
}

TEST_F(DamCache, DestroyingATileReleasesEveryEntryItHolds) {
  ASSERT_TRUE(Open(FiveTiles()));
  ASSERT_EQ(LoadTile(0), 1);
  ASSERT_EQ(LoadTile(1), 1);
  DamTile *t = Loaded(0);
  ASSERT_EQ(DamTile_LoadBlock(t, 0), 0);
  DamBlock_Claim(t, 4);  // claimed, never loaded: the loaded count does not know it
  ASSERT_EQ(DamTile_LoadBlock(Loaded(1), 0), 0);
  EXPECT_EQ(t->loadedBlockCount, 1);
  EXPECT_EQ(ReleaseTile(0), 1);
  // The one left belongs to tile 1. Tile 0 held two entries with a loaded count of 1, so a release
  // that trusted the count would leave one behind.
  EXPECT_EQ(GetLoadedBlocks(), 1);
  EXPECT_EQ(gBlockCache.usedCount, 1);
  for (int i = 0; i < gBlockCache.capacity; ++i) EXPECT_NE(gBlockCache.entries[i].owner, t);
  DiscardAllTileBlocks(1);
  EXPECT_EQ(GetLoadedBlocks(), 0);
  EXPECT_EQ(DiscardAllTileBlocks(9), -1);
}

}  // namespace
}  // namespace damtest
