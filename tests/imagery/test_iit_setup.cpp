// The platform set-up's toolkit: a 3 MiB load buffer and the three caches
// of 256, 128 and 64-pixel tiles that the photo readers share.
#include <gtest/gtest.h>

#include "chart3d/t_chart_3d.h"
#include "imagery/iit_toolkit.h"
#include "leak_reach.h"

TEST(ToolkitSetUp, LoadBufferAndThreeCaches) {
  T_CHART_3D_vInitImageToolkit();
  EXPECT_EQ(gIITLoadBufferSize, 3 * 1024 * 1024);
  ASSERT_EQ(gTileCacheArrCount, 3);
  const S32 sizes[3] = {256, 128, 64}, counts[3] = {64, 128, 256};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gTileCacheArr[i].tileSize, sizes[i]);
    EXPECT_EQ(gTileCacheArr[i].tileCount, counts[i]);
    // Every entry's tile image lies in the cache's own block, one after another.
    const Tile *t = gTileCacheArr[i].tiles;
    EXPECT_EQ(t[counts[i] - 1].image.data - t[0].image.data, static_cast<ptrdiff_t>(counts[i] - 1) * sizes[i] * sizes[i] * 2);
  }
  iitShutdown();
}

#if defined(__SANITIZE_ADDRESS__)
// The caches' storage is mapped, not static: the leak checker scans their
// entries all the same, so what only an entry reaches is not reported lost.
TEST(ToolkitSetUp, HeapMemoryReachedFromACacheEntryIsNotLost) {
  T_CHART_3D_vInitImageToolkit();
  ASSERT_EQ(gTileCacheArrCount, 3);
  for (int i = 0; i < 3; ++i) {
    Tile *const last = &gTileCacheArr[i].tiles[gTileCacheArr[i].tileCount - 1];
    Tile *const prev = last->prev;
    ExpectScannedByLeakChecker(reinterpret_cast<int **>(&last->prev));
    last->prev = prev;
  }
  iitShutdown();
}
#endif
