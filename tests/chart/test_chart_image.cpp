// The chart-image cache: taking and recycling records, finding the image for
// a view by its keys, coverage and overhang, judging whether a rendering is
// worth it, showing an image with background strips, and the carve-down
// allocator.
#include <cstring>

#include "chart_board.h"
#include "graphics/g_bitmap.h"
#include "leak_reach.h"

namespace {

// Each image maps Mercator metres one to one onto relative pixels.
class ChartImages : public ChartBoard {
 protected:
  void SetUp() override {
    ChartBoard::SetUp();
    T_CHART_vInvalidateChartImages();
    s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
    s_nBorderPixelsBottom = s_nBorderPixelsTop = 240;
  }
  // A taken image, rendered at scale 12 around (cx, cy), made findable.
  static CHART_IMAGE *Render(S32 cx, S32 cy, S32 rotation = 0, S32 suitability = 0, BOOLEAN complete = TRUE) {
    CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
    MAPCONTEXT2 &m = p->MapContext;
    std::memset(static_cast<void *>(&m), 0, sizeof m);
    m.sMapHeader.slLeftInMercatorMeters = 0;
    m.sMapHeader.slBottomInMercatorMeters = 0;
    m.sMapHeader.slRightInMercatorMeters = 1 << 24;
    m.sMapHeader.slTopInMercatorMeters = 1 << 24;
    m.sMapHeader.slResolutionX = m.sMapHeader.slResolutionY = 1 << 24;
    p->ptCenterRel = POINT{cx, cy};
    gr_ResetRotationContext(&p->RotContext);
    p->nChartRotation = rotation;
    p->nChartScale = 12;
    p->nSuitability = suitability;
    p->bRenderComplete = complete;
    p->bChartView = TRUE;
    std::memset(p->PathID, 0, sizeof p->PathID);
    p->DepthloomTransparency = 0;
    p->Chart_Type = 0;
    return p;
  }
  static CHART_IMAGE *Find(S32 x, S32 y, BOOLEAN *pbCovered = nullptr, S32 rotation = 0, BOOLEAN bOffset = FALSE,
                           S32 scale = 12, POINT *pAt = nullptr) {
    POINT c{x, y}, at{};
    BOOLEAN covered = 2;
    CHART_IMAGE *p = T_CHART_pGetChartImage(&c, rotation, scale, &at, &covered, TRUE, bOffset, "", 0, 0);
    if (pbCovered != nullptr) *pbCovered = covered;
    if (pAt != nullptr) *pAt = at;
    return p;
  }
  static std::vector<CHART_IMAGE *> UsedOldestFirst() {
    std::vector<CHART_IMAGE *> v;
    for (S32 i = 0; i < CHART_IMAGE_COUNT; ++i) {
      CHART_IMAGE *p = T_CHART_pChartImage(i);
      if (p->pOlder == nullptr && p->pNewer != nullptr) {
        for (; p != nullptr; p = p->pNewer) v.push_back(p);
        break;
      }
    }
    return v;
  }
};

}  // namespace

TEST_F(ChartImages, RotationDifference) {
  struct CASE {
    S32 a, b, d;
  };
  for (const CASE &c : {CASE{0, 0, 0}, CASE{10, 350, 20}, CASE{350, 10, 20}, CASE{0, 180, 180}, CASE{0, 181, 179},
                        CASE{-5, 359, 4}, CASE{720, 21, 21}}) {
    EXPECT_EQ(T_CHART_nAbsRotationDiff(c.a, c.b), c.d) << c.a << " " << c.b;
  }
}

// Nothing used: nothing found, reported covered; a record in preparation
// (scale 7) matches no request; after invalidation nothing matches.
TEST_F(ChartImages, EmptyPreparedAndInvalidated) {
  BOOLEAN covered = FALSE;
  EXPECT_EQ(Find(5000, 5000, &covered), nullptr);
  EXPECT_TRUE(covered);
  CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
  EXPECT_EQ(p->nChartScale, 7);
  EXPECT_EQ(p->nChartRotation, -5);
  EXPECT_EQ(Find(5000, 5000, nullptr, 0, FALSE, 7), nullptr);
  Render(5000, 5000);
  EXPECT_NE(Find(5000, 5000), nullptr);
  T_CHART_vInvalidateChartImages();
  EXPECT_EQ(Find(5000, 5000, &covered), nullptr);
  EXPECT_TRUE(covered);
}

// With a vessel offset an image turned 21 degrees away is never returned
// (20 is); without an offset the rotation is no criterion.
TEST_F(ChartImages, RotationMattersOnlyWithAnOffset) {
  Render(5000, 5000, 21);
  EXPECT_EQ(Find(5000, 5000, nullptr, 0, TRUE), nullptr);
  EXPECT_NE(Find(5000, 5000, nullptr, 0, FALSE), nullptr);
  EXPECT_NE(Find(5000, 5000, nullptr, 1, TRUE), nullptr);
}

// Of two covering images the newer wins, unless the older is complete and
// more suitable, or closer in rotation.
TEST_F(ChartImages, NewerCoveringImageWinsUnlessOlderIsBetter) {
  struct CASE {
    S32 oldSuit, oldRot;
    BOOLEAN oldComplete;
    S32 newSuit, newRot;
    bool olderWins;
  };
  for (const CASE &c : {CASE{0, 0, TRUE, 0, 0, false}, CASE{5, 0, TRUE, 0, 0, true}, CASE{5, 0, FALSE, 0, 0, false},
                        CASE{0, 2, TRUE, 0, 9, true}, CASE{0, 9, TRUE, 0, 2, false}}) {
    T_CHART_vInvalidateChartImages();
    CHART_IMAGE *older = Render(5000, 5000, c.oldRot, c.oldSuit, c.oldComplete);
    CHART_IMAGE *newer = Render(5000, 5000, c.newRot, c.newSuit);
    BOOLEAN covered = FALSE;
    EXPECT_EQ(Find(5000, 5000, &covered), c.olderWins ? older : newer) << c.oldSuit << " " << c.oldRot;
    EXPECT_TRUE(covered);
  }
}

// A partial image is returned while its overhangs add up to less than 3,584
// pixels; it is reported as not covering.
TEST_F(ChartImages, PartialImagesByOverhang) {
  Render(5000, 5000);
  struct CASE {
    S32 dx, dy;
    bool found;
    S32 gx, gy;
  };
  // Centre 200 pixels left of the image's: the view overhangs the left by 88.
  for (const CASE &c : {CASE{-200, 0, true, 312, 384}, CASE{-511, 0, true, 1, 384}, CASE{-512, 0, false, 0, 0},
                        CASE{500, 380, true, 1012, 764}, CASE{0, 0, true, 512, 384}}) {
    BOOLEAN covered = FALSE;
    POINT at{};
    CHART_IMAGE *p = Find(5000 + c.dx, 5000 + c.dy, &covered, 0, FALSE, 12, &at);
    EXPECT_EQ(p != nullptr, c.found) << c.dx << " " << c.dy;
    if (p != nullptr) {
      EXPECT_EQ(at.x, c.gx);
      EXPECT_EQ(at.y, c.gy);
      EXPECT_EQ(covered != FALSE, c.dx == 0 && c.dy == 0);
    }
  }
  // A wide window makes the overhang 3,584 or more: never returned.
  s_nBorderPixelsLeft = s_nBorderPixelsRight = 2305;  // 1,793 on each side
  EXPECT_EQ(Find(5000, 5000), nullptr);
  s_nBorderPixelsLeft = s_nBorderPixelsRight = 2300;  // 1,788 on each side
  EXPECT_NE(Find(5000, 5000), nullptr);
}

// Keys other than place and scale: path, pane, transparency, chart or weather view.
TEST_F(ChartImages, KeysMustAllMatch) {
  CHART_IMAGE *p = Render(5000, 5000);
  std::strcpy(p->PathID, "1A0");
  POINT c{5000, 5000};
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, "", 0, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, nullptr, 0, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, "1A0", 0, 0), p);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, "1A0", 0, 1), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, "1A0", 7, 0), nullptr);
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, FALSE, FALSE, "1A0", 0, 0), nullptr);
  std::strcpy(p->PathID, "INVALID");
  EXPECT_EQ(T_CHART_pGetChartImage(&c, 0, 12, nullptr, nullptr, TRUE, FALSE, "", 0, 0), nullptr);
}

// With all 24 records in use, taking one recycles the least recently used
// (found images count as used); with one record, it is reused in place.
TEST_F(ChartImages, LeastRecentlyUsedRecycling) {
  std::vector<CHART_IMAGE *> taken;
  for (int i = 0; i < CHART_IMAGE_COUNT; ++i) taken.push_back(Render(10000 * (i + 1), 5000));
  EXPECT_EQ(Find(10000, 5000), taken[0]);  // the oldest becomes the newest
  CHART_IMAGE *p = T_CHART_pGetUnusedChartImage();
  EXPECT_EQ(p, taken[1]);
  const std::vector<CHART_IMAGE *> order = UsedOldestFirst();
  ASSERT_EQ(order.size(), static_cast<size_t>(CHART_IMAGE_COUNT));
  EXPECT_EQ(order.front(), taken[2]);
  EXPECT_EQ(order.back(), taken[1]);
  T_CHART_vReturnUnusedChartImage(p);
  EXPECT_EQ(UsedOldestFirst().size(), static_cast<size_t>(CHART_IMAGE_COUNT - 1));
  EXPECT_EQ(T_CHART_pGetUnusedChartImage(), p);

  // One record left in the store.
  for (int i = 0; i < CHART_IMAGE_COUNT - 1; ++i) ASSERT_NE(chart::pvTryMalloc(CHART_IMAGE_BYTES), nullptr);
  ASSERT_EQ(T_CHART_nChartImageCount(), 1);
  CHART_IMAGE *only = T_CHART_pGetUnusedChartImage();
  EXPECT_EQ(only, T_CHART_pChartImage(0));
  EXPECT_EQ(T_CHART_pGetUnusedChartImage(), only);
  EXPECT_EQ(only->pOlder, nullptr);
  EXPECT_EQ(only->pNewer, nullptr);
}

// Carving memory that reaches into the top image slice leaves 23 images and
// forgets every image; giving the store back makes 24 again.
TEST_F(ChartImages, CarvingShrinksTheCache) {
  Render(5000, 5000);
  void *top = T_CHART_vpAlloc();
  U8 *p = static_cast<U8 *>(chart::pvTryMalloc(100));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p + 112, static_cast<U8 *>(top) + CHART_IMAGE_BYTES * CHART_IMAGE_COUNT);
  EXPECT_EQ(T_CHART_nChartImageCount(), 23);
  EXPECT_EQ(Find(5000, 5000), nullptr);
  U8 *q = static_cast<U8 *>(T_CHART_pvMalloc(CHART_IMAGE_BYTES));
  EXPECT_EQ(q, p - CHART_IMAGE_BYTES);
  EXPECT_EQ(T_CHART_nChartImageCount(), 22);
  T_CHART_vFreeAll();
  EXPECT_EQ(T_CHART_nChartImageCount(), CHART_IMAGE_COUNT);
  EXPECT_NE(T_CHART_pGetUnusedChartImage(), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// The store holds no pointers except in what is carved from it: the leak
// checker scans that part, so what only a record lent from the top of the
// store reaches is not reported lost.
TEST_F(ChartImages, HeapMemoryReachedFromACarvedRecordIsNotLost) {
  ExpectScannedByLeakChecker(static_cast<int **>(T_CHART_pvMalloc(sizeof(int *))));
  T_CHART_vFreeAll();
}
#endif

// The public allocator resets the unit when nothing is left of the store.
TEST_F(ChartImages, AllocatorBeyondTheStoreIsFatal) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        LogToStderr();
        T_CHART_pvMalloc(CHART_IMAGE_BYTES * CHART_IMAGE_COUNT);
      },
      ::testing::ExitedWithCode(10), "T_CHART_pvMalloc failed");
}

// Showing an image in a view: the window reaching beyond the image's left and
// bottom gets background strips; the rest is the image's pixels.
TEST_F(ChartImages, ShowWithBackgroundStrips) {
  chart::s_bChartsAvailable = TRUE;
  CHART_IMAGE *p = Render(5000, 5000);
  for (S32 i = 0; i < CHART_IMAGE_WIDTH * CHART_IMAGE_HEIGHT; ++i)
    reinterpret_cast<COLOR *>(p->pBitmap->pBuffer)[i] = 0x1234;
  gCOLOR_pcolColorTable[100] = 0xF81F;
  static U32 pixels[800 * 480 / 2];
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, pixels);
  s_nBorderPixelsLeft = s_nBorderPixelsRight = 400;
  CHART_IMAGE_VIEW view{};
  view.pBitmap = &screen;
  view.ptOffsetCenterMM = POINT{5000 - 212, 5000};  // the centre lies 300 pixels from the image's left edge
  view.CenterOffset = POINT{400, 240};
  view.nChartScale = 12;
  view.nWindowWidth = 800;
  view.nWindowHeight = 480;
  BOOLEAN overzoom = 2, covered = 2, complete = 2;
  ASSERT_TRUE(T_CHART_bShowChartImage(&view, 0, 0, &overzoom, &covered, &complete, TRUE, FALSE, 0));
  EXPECT_FALSE(covered);
  EXPECT_TRUE(complete);
  EXPECT_EQ(view.ptCenterRel.x, 300);
  const COLOR *px = reinterpret_cast<const COLOR *>(pixels);
  auto at = [&](int x, int yUp) { return px[(479 - yUp) * 800 + x]; };
  EXPECT_EQ(at(0, 100), 0xF81F);
  EXPECT_EQ(at(99, 100), 0xF81F);
  EXPECT_EQ(at(100, 100), 0x1234);
  EXPECT_EQ(at(799, 479), 0x1234);
  chart::s_bChartsAvailable = FALSE;
  EXPECT_FALSE(T_CHART_bShowChartImage(&view, 0, 0, nullptr, nullptr, nullptr, TRUE, FALSE, 0));
}
