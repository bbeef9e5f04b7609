// The 3-D view's geometry: the ground a view sees, the pixel of a point,
// visibility, the clipping of ground segments and the stack of views.
#include <gtest/gtest.h>

#include <vector>

#include "chart/t_chart_data.h"
#include "chart3d/t_chart_3d.h"
#include "t_chart_3d_view.h"

namespace {

// The view at zoom step 16 (eye 1,024 m), centred on column 513, its centre
// offset from the data origin by (dx, dy).
NAV_VIEW_INFO *PushView(S32 dx = 0, S32 dy = 0, float heading = 0.0f) {
  NAV_VIEW_INFO *v = T_CHART_3D_pPush3DView();
  v->ptDataOrigin = POINT{1000000, 5000000};
  v->ptOffsetCenterMM = POINT{1000000 + dx, 5000000 + dy};
  v->CenterOffset = POINT{513, 455};
  v->nWindowWidth = 800;
  v->nWindowHeight = 480;
  v->nEyeOffsetMM = 1024;
  v->fHeading = heading;
  gr_SetRotationAngle(&v->RotContext, heading);
  T_CHART_3D_vUpdate3DView(v);
  return v;
}

}  // namespace

TEST(Chart3DView, GroundSeenAtZoomStep16) {
  for (const auto &[dx, dy] : std::vector<std::pair<S32, S32>>{{0, 0}, {3000, -2000}}) {
    NAV_VIEW_INFO *v = PushView(dx, dy);
    EXPECT_NEAR(v->nHorizonMM, 1364, 1) << dx;
    EXPECT_NEAR(v->nClipBottom, -422, 1) << dx;
    EXPECT_NEAR(v->nClipLeftHorizon, -1616, 1) << dx;
    EXPECT_NEAR(v->nClipRightHorizon, 901, 1) << dx;
    EXPECT_NEAR(v->nClipLeftBottom, -508, 1) << dx;
    EXPECT_NEAR(v->nClipRightBottom, 283, 1) << dx;
    POINT centre{0, 0};
    T_CHART_3D_vProjectPoint(&centre, 0, &v->ptOffsetCenterMM, &v->ptDataOrigin, nullptr);
    EXPECT_EQ(centre.x, 513) << dx;
    EXPECT_EQ(centre.y, 191) << dx;
    T_CHART_3D_pPop3DView();
  }
}

// A point just over half the world east of the data origin lies west of it.
TEST(Chart3DView, ProjectionWrapsAtTheDateLine) {
  NAV_VIEW_INFO *v = PushView();
  v->ptDataOrigin = POINT{-CHART_HALF_WORLD_MM + 100, 0};
  v->ptOffsetCenterMM = v->ptDataOrigin;
  T_CHART_3D_vUpdate3DView(v);
  POINT west{-300, 500}, east{-300 + CHART_WORLD_WIDTH_MM, 500};
  T_CHART_3D_vProjectPoint(&west, 0, &v->ptOffsetCenterMM, &v->ptDataOrigin, nullptr);
  T_CHART_3D_vProjectPoint(&east, 0, &v->ptOffsetCenterMM, &v->ptDataOrigin, nullptr);
  EXPECT_EQ(west.x, east.x);
  EXPECT_EQ(west.y, east.y);
  T_CHART_3D_pPop3DView();
}

TEST(Chart3DView, Visibility) {
  NAV_VIEW_INFO *v = PushView();
  struct Case {
    POINT p;
    U32 mask;
    bool visible;
  };
  const std::vector<Case> cases = {
      {{0, 500}, 127, true},   {{0, 1300}, 127, true}, {{0, 1400}, 127, false}, {{0, 1400}, 0, false},
      {{0, 1363}, 0, true},    {{5000, 500}, 8, false}, {{5000, 500}, 4, true}, {{0, -900}, 127, false},
  };
  for (const Case &c : cases) {
    POINT p = c.p;
    EXPECT_EQ(T_CHART_3D_bIn3DView(&p, c.mask, v) != FALSE, c.visible) << c.p.x << "," << c.p.y << " " << c.mask;
  }
  T_CHART_3D_pPop3DView();
}

TEST(Chart3DView, SegmentsClippedToTheGround) {
  NAV_VIEW_INFO *v = PushView();
  // Wholly behind the roof, wholly right of the right edge: nothing.
  POINT a{-100, 1500}, b{100, 1600};
  EXPECT_FALSE(T_CHART_3D_bClipLineTo3DView(&a, &b, &v->RotContext, v));
  a = POINT{2000, 0}, b = POINT{2500, 500};
  EXPECT_FALSE(T_CHART_3D_bClipLineTo3DView(&a, &b, &v->RotContext, v));
  // Inside: kept as it is.
  a = POINT{-100, 0}, b = POINT{100, 800};
  ASSERT_TRUE(T_CHART_3D_bClipLineTo3DView(&a, &b, &v->RotContext, v));
  EXPECT_EQ(a.x, -100);
  EXPECT_EQ(b.y, 800);
  // Crossing the bottom edge: cut there, within a metre.
  a = POINT{0, -1000}, b = POINT{0, 1000};
  ASSERT_TRUE(T_CHART_3D_bClipLineTo3DView(&a, &b, &v->RotContext, v));
  EXPECT_NEAR(a.y, -422, 1);
  EXPECT_EQ(b.y, 1000);
  // Through the roof's peak: cut at the horizon.
  a = POINT{0, 0}, b = POINT{0, 3000};
  ASSERT_TRUE(T_CHART_3D_bClipLineTo3DView(&a, &b, &v->RotContext, v));
  EXPECT_NEAR(b.y, 1364, 2);
  T_CHART_3D_pPop3DView();
}

// A heading change alone keeps the clip values; a new eye offset renews them.
TEST(Chart3DView, ClipValuesFollowWidthAndEyeOnly) {
  NAV_VIEW_INFO *v = PushView(0, 0, 45.0f);
  EXPECT_NEAR(v->nHorizonMM, 1364, 1);
  v->nEyeOffsetMM = 2048;
  T_CHART_3D_vUpdate3DView(v);
  EXPECT_NEAR(v->nHorizonMM, 2 * 1364, 2);
  v->nHorizonMM = 7;
  v->fHeading = 90.0f;
  T_CHART_3D_vUpdate3DView(v);
  EXPECT_EQ(v->nHorizonMM, 7);
  T_CHART_3D_pPop3DView();
}

TEST(Chart3DViewDeathTest, AFourthPushIsFatal) {
  // Three pushes above the base are allowed.
  for (int i = 0; i < 3; ++i) ASSERT_NE(T_CHART_3D_pPush3DView(), nullptr);
  EXPECT_EXIT(T_CHART_3D_pPush3DView(), testing::ExitedWithCode(10), "");
  for (int i = 0; i < 3; ++i) T_CHART_3D_pPop3DView();
  EXPECT_EXIT(T_CHART_3D_pPop3DView(), testing::ExitedWithCode(10), "");
}

// A view off the stack (the caller's own) gets its own ground, not the top's.
TEST(Chart3DView, ClipValuesOfAViewOffTheStack) {
  NAV_VIEW_INFO own{};
  own.ptDataOrigin = own.ptOffsetCenterMM = POINT{0, 0};
  own.CenterOffset = POINT{513, 455};
  own.nWindowWidth = 800;
  own.nWindowHeight = 480;
  own.nEyeOffsetMM = 4096;
  T_CHART_3D_vUpdate3DView(&own);
  EXPECT_NEAR(own.nHorizonMM, 4 * 1364, 4);
  EXPECT_NEAR(own.nClipBottom, 4 * -422, 4);
}
