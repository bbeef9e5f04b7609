// The perspective view's geometry: the visible ranges along a column and a
// row, the centre pixel by view and navigation, the published items, the
// custom colour by palette and the grid's refusal of unknown zoom steps.
#include <gtest/gtest.h>

#include <vector>

#include "chart/t_chart.h"
#include "chart/t_chart_highway.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"

namespace {

GP_ROTCONTEXT Rotation(double degrees) {
  GP_ROTCONTEXT rc{};
  gr_SetRotationAngle(&rc, degrees);
  return rc;
}

U32 Item(const char (&id)[5]) {
  U32 v = 0xDEAD;
  H_DATABASE_bFetchU32(FCID(id), &v, nullptr, nullptr);
  return v;
}

struct LimitCase {
  S32 fixed;
  bool visible;
  S32 min, max;
};

}  // namespace

TEST(HighwayGeometry, EyeAndScaleByZoomStep) {
  EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(6), 1);
  EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(6), 11 << 26);
  EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(16), 1024);
  EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(33), 0);
  EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(5), 0);
}

using LimitsFn = BOOLEAN (*)(S32, S32 *, S32 *, GP_ROTCONTEXT *, S32);

// North up, eye 1,024 m behind the centre: each case's range or none.
void CheckNorthUp(LimitsFn fn, const std::vector<LimitCase> &cases) {
  GP_ROTCONTEXT rc = Rotation(0.0);
  for (const LimitCase &c : cases) {
    S32 lo = 0, hi = 0;
    const BOOLEAN b = fn(c.fixed, &lo, &hi, &rc, 1024);
    EXPECT_EQ(b != FALSE, c.visible) << c.fixed;
    if (!c.visible) continue;
    EXPECT_EQ(lo, c.min) << c.fixed;
    EXPECT_EQ(hi, c.max) << c.fixed;
  }
}

TEST(HighwayGeometry, RangeAlongAColumnNorthUp) {
  CheckNorthUp(T_CHART_bPerspectiveLimitsY, {{0, true, -512, 4096},
                                             {1000, true, 976, 3972},
                                             {-1000, true, 976, 3972},
                                             {2000, true, 2976, 3574},
                                             {3000, false, 0, 0},
                                             {4097, false, 0, 0}});
}

// A row behind the near limit sees nothing although the wedge's edges
// would leave part of it.
TEST(HighwayGeometry, RangeAlongARowNorthUp) {
  CheckNorthUp(T_CHART_bPerspectiveLimitsX, {{2000, true, -1512, 1512},
                                             {0, true, -512, 512},
                                             {-512, true, -256, 256},
                                             {-600, false, 0, 0},
                                             {4096, false, 0, 0}});
}

// Looking south the wedge opens the other way; looking east it lies along x.
TEST(HighwayGeometry, RangesTurnWithTheHeading) {
  GP_ROTCONTEXT south = Rotation(180.0);
  S32 lo = 0, hi = 0;
  ASSERT_TRUE(T_CHART_bPerspectiveLimitsY(0, &lo, &hi, &south, 1024));
  EXPECT_EQ(lo, -4096);
  EXPECT_EQ(hi, 512);
  ASSERT_TRUE(T_CHART_bPerspectiveLimitsY(-1000, &lo, &hi, &south, 1024));
  EXPECT_EQ(lo, -3972);
  EXPECT_EQ(hi, -976);
  GP_ROTCONTEXT quarter = Rotation(90.0);
  ASSERT_TRUE(T_CHART_bPerspectiveLimitsX(0, &lo, &hi, &quarter, 1024));
  // The near limit and the far disc along the axis the view looks along.
  EXPECT_EQ(hi - lo, 4096 + 512);
}

// Every point of a returned range lies in the wedge; the rows just outside
// do not (a point on an edge or on the far circle counts as inside).
TEST(HighwayGeometry, RangesHoldOnlyVisiblePoints) {
  for (double deg : {0.0, 30.0, 135.0, 270.0}) {
    GP_ROTCONTEXT rc = Rotation(deg);
    const S64 s = rc.IntSinAngle, c = rc.IntCosAngle, E = 1024;
    auto inside = [&](S64 x, S64 y) {
      const S64 vx = c * x - s * y, vy = s * x + c * y;  // view axes, times 1,024
      return vy >= 2 * vx - 1024 * E && vy >= -2 * vx - 1024 * E && vy >= -512 * E && x * x + y * y <= 16 * E * E;
    };
    for (S32 x = -4200; x <= 4200; x += 97) {
      S32 lo = 0, hi = 0;
      if (!T_CHART_bPerspectiveLimitsY(x, &lo, &hi, &rc, 1024)) continue;
      // Bounds are divided towards zero: one metre either way.
      EXPECT_TRUE(inside(x, lo + 1)) << deg << " " << x;
      EXPECT_TRUE(inside(x, hi - 1)) << deg << " " << x;
      EXPECT_FALSE(inside(x, hi + 2)) << deg << " " << x;
      EXPECT_FALSE(inside(x, lo - 2)) << deg << " " << x;
    }
  }
}

TEST(HighwayGeometry, CentrePixelByViewAndNavigation) {
  H_DATABASE_vInit();
  NAV_VIEW_INFO nvi{};
  nvi.nChartScale = 16;
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(nvi.CenterOffset.x, 513);
  EXPECT_EQ(nvi.CenterOffset.y, 455);
  EXPECT_EQ(nvi.nEyeOffsetMM, 1024);
  EXPECT_EQ(nvi.nPixelsPerMMM, 11 << 16);
  EXPECT_EQ(Item("IBCX"), 513U);
  EXPECT_EQ(Item("IBCY"), 455U);
  EXPECT_EQ(Item("IBEO"), 1024U);
  EXPECT_EQ(Item("IBPM"), 11U << 16);
  EXPECT_EQ(Item("IBCR"), 799U);
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 3, P_NORMAL);
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(Item("IBCX"), 626U);
  // A split pane centres between its edges, its left edge no less than 160.
  T_CHART_vCalculateHighwayParameters(&nvi, 400, 799, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(nvi.CenterOffset.x, 599);
  T_CHART_vCalculateHighwayParameters(&nvi, 0, 399, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
  EXPECT_EQ(nvi.CenterOffset.x, 279);
}

TEST(HighwayGeometry, CustomColourByPalette) {
  struct Case {
    S32 palette;  // -1: no palette stored
    U32 index;
    COLOR colour;
  };
  const std::vector<Case> cases = {{2, 4, 0xFFF5}, {3, 4, 0xFFF5}, {2, 6, 0x0000}, {3, 6, 0x0000},
                                   {1, 4, 0xC5F7}, {0, 6, 0xFFFF}, {-1, 4, 0xC5F7}, {5, 6, 0xFFFF}};
  for (const Case &c : cases) {
    H_DATABASE_vInit();
    if (c.palette >= 0) H_DATABASE_bUpdateValueU32(FCID("SPAL"), static_cast<U32>(c.palette), P_NORMAL);
    gCOLOR_pcolColorTable[CHART_HIGHWAY_CUSTOM_COLOR_ENTRY] = 0x1234;
    T_CHART_vSetPlatinumHighwayViewCustomColor(c.index);
    EXPECT_EQ(gCOLOR_pcolColorTable[CHART_HIGHWAY_CUSTOM_COLOR_ENTRY], c.colour) << c.palette << " " << c.index;
  }
}
