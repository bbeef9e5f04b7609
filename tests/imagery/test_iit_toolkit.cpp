// The toolkit's calls, file kinds and threshold, and its tile caches: the
// reduction level and cache of a tiled read, the use list and set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "imagery/iit_toolkit.h"

namespace {

// Caches of 256, 128 and 64-pixel tiles as the unit sets them up, fewer of each.
struct CACHES {
  std::vector<U8> a = std::vector<U8>(IIT_CACHE_STORAGE(256, 4)), b = std::vector<U8>(IIT_CACHE_STORAGE(128, 4)),
                  c = std::vector<U8>(IIT_CACHE_STORAGE(64, 4));
  std::vector<U8> load = std::vector<U8>(4096);
  const S32 sizes[3] = {256, 128, 64};
  const S32 counts[3] = {4, 4, 4};
  iitError Init() {
    void *const storages[3] = {a.data(), b.data(), c.data()};
    return iitInitToolkit(load.data(), static_cast<S32>(load.size()), 3, sizes, counts, storages);
  }
};

// The caches' storage outlives the shut-down, as the unit's static blocks do.
class Toolkit : public ::testing::Test {
 protected:
  void TearDown() override { iitShutdown(); }
  CACHES caches;
};

TEST_F(Toolkit, KindsByExtension) {
  struct {
    const char *path;
    S32 kind;
  } const cases[] = {{"/a/photo.JPG", 1}, {"x.Jpeg", 1}, {"x.g1", 1},       {"x.jp2", 2},  {"x.G2", 2},
                     {"a.b.tpg", 3},      {"a.tpg.jpg", 1}, {"noext", 0},    {"ends.", 0},  {"", 0},
                     {"x.png", 0},        {"x.jpgx", 0},    {nullptr, 0}};
  for (const auto &c : cases) EXPECT_EQ(TypeFromExtension(c.path), c.kind) << (c.path ? c.path : "null");
  ItlImage img{};
  const ItlRect r{0, 0, 1, 1};
  for (const char *p : {"noext", "ends.", ""}) EXPECT_EQ(iitReadImage(p, &img, &r, &r), -3) << p;
  ImageInfo info{};
  EXPECT_EQ(iitGetImageInfo("x.bmp", &info), -3);
}

TEST_F(Toolkit, ResamplingThresholdBetweenOneAndTwo) {
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(2.0f), 1.3f);  // the first call ever
  for (float refused : {0.99f, 2.01f, std::nanf("")}) EXPECT_EQ(iitSetResamplingThreshold(refused), -1.0f);
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(iitSetResamplingThreshold(1.3f), 1.0f);
  EXPECT_EQ(iitSetInterpolationMethod(1), 0);
  EXPECT_EQ(iitSetInterpolationMethod(0), 1);
}

TEST_F(Toolkit, ReductionLevelByTheLessShrunkAxis) {
  struct {
    int src, dstW, dstH, level;
  } const cases[] = {{1024, 256, 256, 2},  {1024, 300, 300, 2}, {1024, 400, 400, 1}, {1024, 800, 800, 0},
                     {1024, 2048, 2048, 0}, {1024, 100, 1024, 0}, {1024, 100, 400, 1}, {2048, 512, 512, 2},
                     {2048, 700, 700, 1},   {2048, 1500, 1500, 0}};
  for (const auto &c : cases) {
    const ItlRect S{0, 0, c.src, c.src}, D{0, 0, c.dstW, c.dstH};
    ScaleInfo s{};
    iitChooseScale(&S, &D, &s);
    EXPECT_EQ(s.level, c.level) << c.src << " -> " << c.dstW << "x" << c.dstH;
    EXPECT_EQ(s.factor, 1 << c.level);
  }
}

TEST_F(Toolkit, CacheByReducedTileSizeAndBoundsOnWholeTiles) {
  ASSERT_EQ(caches.Init(), 0);
  struct {
    int dst, cacheSize;
  } const cases[] = {{512, 64}, {700, 128}, {1500, 256}};
  for (const auto &c : cases) {
    const ItlRect S{0, 0, 2048, 2048}, D{0, 0, c.dst, c.dst};
    ScaleInfo s{};
    iitChooseScale(&S, &D, &s);
    ItlRect bounds{};
    const TileCache *cache = iitChooseCache(256, s.level, &S, &bounds);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->tileSize, c.cacheSize);
  }
  const ItlRect S{300, 10, 300, 100};
  ItlRect bounds{};
  ASSERT_NE(iitChooseCache(256, 0, &S, &bounds), nullptr);
  EXPECT_EQ(std::vector<int>({bounds.left, bounds.top, bounds.width, bounds.height}),
            std::vector<int>({256, 0, 512, 256}));
  EXPECT_EQ(iitChooseCache(256, 3, &S, &bounds), nullptr);  // no 32-pixel cache
  EXPECT_EQ(iitChooseCache(0, 0, &S, &bounds), nullptr);    // not tiled
}

// Loads a tile as a reader does: a hit, or the least recently used entry
// filled with a tile of one colour.
Tile *Load(TileCache *c, const char *name, S32 x) {
  if (Tile *t = iitCacheFind(c, name, x, 0)) return t;
  Tile *t = iitCacheTake(c);
  std::vector<U8> pixels(static_cast<size_t>(c->tileSize) * c->tileSize * 2, static_cast<U8>(x));
  const ItlImage decoded{pixels.data(), c->tileSize, c->tileSize, 2, static_cast<unsigned int>(pixels.size())};
  const ItlRect r{x, 0, c->tileSize, c->tileSize};
  iitCacheStore(c, t, name, &r, &decoded);
  return t;
}

std::string Order(const TileCache *c) {
  std::string s;
  for (const Tile *t = c->firstTile.next; t != &c->lastTile && t->filename[0] != 0; t = t->next) s += t->filename;
  return s;
}

TEST_F(Toolkit, UseListKeepsTheMostRecentFirst) {
  std::vector<U8> storage(IIT_CACHE_STORAGE(8, 3));
  TileCache c{};
  ASSERT_EQ(InitTileCache(&c, 8, 3, storage.data()), 0);
  Load(&c, "A", 0);
  Load(&c, "B", 8);
  Load(&c, "C", 16);
  const Tile *a = Load(&c, "A", 0);
  EXPECT_EQ(a->image.data[0], 0);
  Load(&c, "D", 24);
  EXPECT_EQ(Order(&c), "DAC");
  // A failed load gives the entry back at the end: nothing changes.
  Tile *t = iitCacheTake(&c);
  iitCacheGiveBack(&c, t);
  EXPECT_EQ(Order(&c), "DAC");
  EXPECT_EQ(iitCacheFind(&c, "A", 8, 0), nullptr);  // another place of the same file
  // Emptied: every look-up misses, the list keeps its order.
  EmptyCache(&c);
  EXPECT_EQ(iitCacheFind(&c, "D", 24, 0), nullptr);
  const Tile *last = c.lastTile.prev;
  EXPECT_EQ(Load(&c, "F", 0), last);
  // Resized to the same count keeps what it holds; out of range is refused.
  EXPECT_EQ(ResizeCache(&c, 3, nullptr), 0);
  EXPECT_EQ(Order(&c), "F");
  EXPECT_EQ(ResizeCache(&c, 0, storage.data()), -8);
  EXPECT_EQ(ResizeCache(&c, 1001, storage.data()), -8);
  EXPECT_EQ(Order(&c), "F");
}

// A path longer than an entry's name field is never cached.
TEST_F(Toolkit, LongPathsAreNotCached) {
  std::vector<U8> storage(IIT_CACHE_STORAGE(8, 2));
  TileCache c{};
  ASSERT_EQ(InitTileCache(&c, 8, 2, storage.data()), 0);
  const std::string fits(259, 'a'), longer(300, 'b');
  EXPECT_TRUE(iitPathFitsCache(fits.c_str()));
  EXPECT_FALSE(iitPathFitsCache(longer.c_str()));
  EXPECT_EQ(iitCacheFind(&c, longer.c_str(), 0, 0), nullptr);
  Load(&c, fits.c_str(), 0);
  EXPECT_NE(iitCacheFind(&c, fits.c_str(), 0, 0), nullptr);
}

TEST_F(Toolkit, SetUpAndShutDown) {
  // A refused count undoes the whole set-up.
  void *const storages[3] = {caches.a.data(), caches.b.data(), caches.c.data()};
  const S32 bad[3] = {64, 0, 256};
  EXPECT_EQ(iitInitToolkit(caches.load.data(), 4096, 3, caches.sizes, bad, storages), -8);
  EXPECT_EQ(gTileCacheArrCount, 0);
  EXPECT_EQ(gTileCacheArr, nullptr);
  EXPECT_EQ(iitInitToolkit(nullptr, 4096, 3, caches.sizes, caches.counts, storages), -1);
  EXPECT_EQ(gTileCacheArrCount, 0);
  EXPECT_EQ(gIITLoadBufferSize, 0);

  ASSERT_EQ(caches.Init(), 0);
  EXPECT_EQ(gTileCacheArrCount, 3);
  EXPECT_EQ(iitEmptyCache(100), -8);
  EXPECT_EQ(iitEmptyCache(128), 0);
  EXPECT_EQ(iitResizeCache(64, 4, nullptr), 0);
  EXPECT_EQ(iitResizeCache(64, 1001, caches.c.data()), -8);

  iitShutdown();
  iitShutdown();  // harmless twice
  EXPECT_EQ(gTileCacheArrCount, 0);
  EXPECT_EQ(iitEmptyCache(128), -8);
  ItlImage img{};
  const ItlRect r{0, 0, 1, 1};
  EXPECT_EQ(iitReadImage("/nowhere/photo.jp2", &img, &r, &r), -3);
}

TEST_F(Toolkit, BubbleSortDescendingWithCompanions) {
  S32 v[] = {3, 9, 1, 9, 4}, c[] = {0, 1, 2, 3, 4};
  BubbleSort(v, c, 5);
  EXPECT_EQ(std::vector<S32>(v, v + 5), std::vector<S32>({9, 9, 4, 3, 1}));
  EXPECT_EQ(std::vector<S32>(c, c + 5), std::vector<S32>({1, 3, 4, 0, 2}));
}

}  // namespace
