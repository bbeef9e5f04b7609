// The chart view's geometry: auto range to a destination, the centre pixel
// and image borders of full and split windows, the saved-picture fit and the
// join of the two view records.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/t_chart_data.h"
#include "t_chart_view.h"

TEST(ChartViewGeometry, AutoRangeScale) {
  struct CASE {
    POINT boat, waypoint;
    S32 width, height, scale;
  };
  const CASE cases[] = {
      // 1,000 m east in an 800-wide window (640 without the data bar): level
      // 13 across, 4 up; one more for the margin.
      {{0, 0}, {1000, 0}, 640, 480, 14},
      {{0, 0}, {-1000, 0}, 640, 480, 14},
      {{0, 0}, {0, 1000}, 640, 480, 15},  // the height is shorter
      // Beside the boat: the finest level, raised to 10.
      {{5, 5}, {5, 5}, 640, 480, 10},
      // Far away: the coarsest level, kept as it is.
      {{-20000000, 0}, {20000000, 0}, 640, 480, 25},
      // Level 19 and above need no margin.
      {{0, 0}, {64000, 0}, 640, 480, 19},
      // Wrapping arithmetic would shrink this distance.
      {{-2147483000, 0}, {2147483000, 0}, 640, 480, 25},
  };
  for (const CASE &c : cases) {
    EXPECT_EQ(T_CHART_sGetAutoRangeScale(c.boat, c.waypoint, c.width, c.height), c.scale)
        << c.waypoint.x << "," << c.waypoint.y;
  }
}

TEST(ChartViewGeometry, CenterPixelAndBorders) {
  // The full-width window leaves the data bar's 160 pixels out.
  WINDOW_LOCATION full{0, 479, 799, 0};
  POINT pt = T_CHART_ptChartViewCenterPixel(&full, 480);
  EXPECT_EQ(pt.x, 480);
  EXPECT_EQ(pt.y, 240);
  EXPECT_EQ(s_nBorderPixelsLeft, 320);
  EXPECT_EQ(s_nBorderPixelsRight, 320);
  EXPECT_EQ(s_nBorderPixelsBottom, 240);
  EXPECT_EQ(s_nBorderPixelsTop, 240);
  // The right pane of a split is centred on itself.
  WINDOW_LOCATION right{400, 479, 799, 0};
  pt = T_CHART_ptChartViewCenterPixel(&right, 480);
  EXPECT_EQ(pt.x, 600);
  EXPECT_EQ(pt.y, 240);
  EXPECT_EQ(s_nBorderPixelsRight, 200);
}

TEST(ChartViewGeometry, SavedPictureFits) {
  NAV_VIEW_INFO saved{};
  saved.nChartScale = 17;
  saved.nPixelsPerMMM = 1 << 15;  // 32 m a pixel: half a pixel is 16 m
  saved.nChartRotation = 358;
  saved.ptCenterMM = POINT{1000, 2000};
  struct CASE {
    S32 rotation, scale;
    POINT center;
    BOOLEAN fits;
  };
  const CASE cases[] = {
      {358, 17, {1000, 2000}, TRUE},  {2, 17, {1000, 2000}, TRUE},     // 4 degrees across north
      {3, 17, {1000, 2000}, FALSE},   {358, 16, {1000, 2000}, FALSE},  // turned, rescaled
      {358, 17, {1015, 1985}, TRUE},  {358, 17, {1016, 2000}, FALSE},  // half a pixel is too far
      {358, 17, {1000, 1984}, FALSE},
  };
  for (const CASE &c : cases) {
    EXPECT_EQ(T_CHART_bSavedPictureFits(&saved, c.rotation, c.scale, c.center), c.fits)
        << c.rotation << " " << c.scale << " " << c.center.x << "," << c.center.y;
  }
  // Finer than a metre a pixel the unchanged view still fits.
  saved.nChartScale = 9;
  saved.nPixelsPerMMM = 1 << 23;
  EXPECT_TRUE(T_CHART_bSavedPictureFits(&saved, 358, 9, saved.ptCenterMM));
  EXPECT_FALSE(T_CHART_bSavedPictureFits(&saved, 358, 9, POINT{1001, 2000}));
}

TEST(ChartViewGeometry, ViewRecordsJoin) {
  NAV_VIEW_INFO nvi{};
  nvi.ptBoatMM = POINT{1, 2};
  nvi.fBoatHeading = 3.5f;
  nvi.ptCenterMM = POINT{4, 5};
  nvi.CenterOffset = POINT{480, 240};
  nvi.ptOffsetCenterMM = POINT{6, 7};
  nvi.ptCenterRel = POINT{512, 384};
  nvi.fHeading = 8.5f;
  nvi.nChartRotation = 90;
  nvi.nChartScale = 14;
  nvi.nPixelsPerMMM = 1 << 18;
  nvi.bCursorActive = TRUE;
  nvi.nWindowWidth = 800;
  nvi.nWindowHeight = 480;
  gr_ResetRotationContext(&nvi.RotContext);
  gr_SetRotationAngle(&nvi.RotContext, 90);
  CHART_VIEW_INFO cvi{};
  T_CHART_vChartViewOfNav(&nvi, &cvi);
  NAV_VIEW_INFO back{};
  T_CHART_vNavViewOfChart(&cvi, &back);
  EXPECT_EQ(back.ptBoatMM.y, 2);
  EXPECT_EQ(back.fBoatHeading, 3.5f);
  EXPECT_EQ(back.ptCenterMM.x, 4);
  EXPECT_EQ(back.CenterOffset.x, 480);
  EXPECT_EQ(back.ptOffsetCenterMM.y, 7);
  EXPECT_EQ(back.ptCenterRel.y, 384);
  EXPECT_EQ(back.fHeading, 8.5f);
  EXPECT_EQ(back.nChartRotation, 90);
  EXPECT_EQ(back.nChartScale, 14);
  EXPECT_EQ(back.nPixelsPerMMM, 1 << 18);
  EXPECT_EQ(back.bCursorActive, TRUE);
  EXPECT_EQ(back.nWindowWidth, 800);
  EXPECT_EQ(back.nWindowHeight, 480);
  EXPECT_EQ(std::memcmp(&back.RotContext, &nvi.RotContext, sizeof nvi.RotContext), 0);
}
