// The chart overlay's drawers on small bitmaps: the square limit and the date
// line, the boat's 36 directions and three sizes, breadcrumbs, depth colours,
// the scale-bar tables, the course marks' texts, proximity flags, hidden and
// Holdfix waypoints, and the record counts that must not overrun the copy
// buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "GRLIB/grlib.h"
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav_overlay.h"
#include "nav/u_nav.h"
#include "nav_task_support.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_draw.h"
#include "t_nav_twr_private.h"
#include "test_surface.h"
#include "navgroup/t_nav_group.h"

namespace {

constexpr COLOR kBackground = 0xB6DF;

class NavOverlay : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
    ASSERT_TRUE(navtask::bRegisterOverlayBitmaps());
  }

  // A pane of the surface at nPixelsPerMMM, its reference pixel at (cx, cy).
  static NAV_VIEW_INFO View(Surface &s, S32 nPixelsPerMMM, POINT centreMM, POINT ref, S32 nScale = 12) {
    NAV_VIEW_INFO n{};
    T_NAV_vBindGrContext(&n, &s.bm);
    n.ptCenterMM = centreMM;
    n.ptBoatMM = centreMM;
    n.CenterOffset = ref;
    n.nPixelsPerMMM = nPixelsPerMMM;
    n.nChartScale = nScale;
    n.nWindowWidth = s.bm.pixels_wide;
    n.nWindowHeight = s.bm.pixels_high;
    gr_ResetRotationContext(&n.RotContext);
    return n;
  }

  static int Painted(const Surface &s) { return s.bm.pixels_wide * s.bm.pixels_high - s.Count(kBackground); }
};

constexpr S32 kOnePixelPerMetre = 1 << 20;

// A waypoint counts as visible strictly inside 800 pixels' worth of metres.
TEST_F(NavOverlay, WaypointsInsideTheSquareAreDrawnAndTheDateLineWraps) {
  struct Case {
    POINT centre, waypoint;
    bool bDrawn;
  } cases[] = {
      {{0, 0}, {799, 0}, true},
      {{0, 0}, {800, 0}, false},
      {{0, 0}, {-799, 0}, true},
      {{0, 0}, {0, -800}, false},
      // Across the date line: 400 m west of the centre, not 40,076,600 m east.
      {{-20038000, 0}, {20038200, 0}, true},
  };
  for (const Case &c : cases) {
    Surface s(1800, 100, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, c.centre, {900, 50});
    const U16 id = PutWaypoint(0, c.waypoint, "W");
    T_NAV_vRenderWaypoint(id, T_NAV_pGetWaypoint(id), &n, NAV_DECLUTTER_CLEAR, FALSE, FALSE);
    EXPECT_EQ(Painted(s) > 0, c.bDrawn) << c.waypoint.x << "," << c.waypoint.y;
    if (c.bDrawn && c.centre.x < 0) {
      EXPECT_NE(s.At(900 - 400, 50), kBackground) << "drawn next to the centre";
    }
  }
}

// The boat's icon by course: the nearest ten degrees, quarter turns beyond 80.
TEST_F(NavOverlay, BoatIconFollowsTheCourseInTenDegreeSteps) {
  struct Case {
    float fCourse;
    const ICON *pIcon;
    G_ICON_ROTATION eTurn;
  } cases[] = {{4.0f, &boat_icon_0, G_ICON_ROTATE_0},     {5.0f, &boat_icon_10, G_ICON_ROTATE_0},
               {355.0f, &boat_icon_0, G_ICON_ROTATE_0},   {95.0f, &boat_icon_10, G_ICON_ROTATE_90},
               {183.0f, &boat_icon_0, G_ICON_ROTATE_180}, {263.0f, &boat_icon_80, G_ICON_ROTATE_180},
               {268.0f, &boat_icon_0, G_ICON_ROTATE_270}};
  SetFloat("ISOG", 3.0f);
  for (const Case &c : cases) {
    Surface drawn(100, 100, kBackground), want(100, 100, kBackground);
    NAV_VIEW_INFO n = View(drawn, kOnePixelPerMetre, {0, 0}, {50, 50}, 12);
    n.fBoatHeading = c.fCourse;
    T_NAV_vRenderBoat(&n);
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(c.pIcon)), h = static_cast<S32>(G_ICON_u32GetHeight(c.pIcon));
    const POINT corners[4] = {{51 - w / 2, 50 - h / 2},
                              {50 - h / 2, 50 + w / 2 - 1},
                              {50 + w / 2 - 1, 50 + h / 2},
                              {50 + h / 2 - 1, 50 - w / 2}};
    G_ICON_vPutRotated(&want.bm, c.pIcon, &corners[c.eTurn], c.eTurn);
    EXPECT_EQ(BitmapTopDown(drawn.bm), BitmapTopDown(want.bm)) << "course " << c.fCourse;
  }
}

// Steps above 21 small, 14 to 21 medium, 13 and below the large icon; a chart
// turned by the course shows the boat pointing up.
TEST_F(NavOverlay, BoatIconSizeByZoomStepAndTurnedChart) {
  SetFloat("ISOG", 3.0f);
  struct Case {
    S32 nStep;
    const ICON *pIcon;
  } cases[] = {{22, &boat_icon_0_small}, {21, &boat_icon_0_medium}, {14, &boat_icon_0_medium}, {13, &boat_icon_0}};
  for (const Case &c : cases) {
    Surface s(100, 100, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {50, 50}, c.nStep);
    n.fBoatHeading = 30.0f;
    n.nChartRotation = 30;
    T_NAV_vRenderBoat(&n);
    const Extent e = s.Bounds(gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
    Surface want(100, 100, kBackground);
    const POINT corner{51 - static_cast<S32>(G_ICON_u32GetWidth(c.pIcon)) / 2,
                       50 - static_cast<S32>(G_ICON_u32GetHeight(c.pIcon)) / 2};
    G_ICON_vPut(&want.bm, c.pIcon, &corner);
    EXPECT_EQ(e, want.Bounds(gCOLOR_pcolColorTable[COLOR_ICON_PALETTE])) << "step " << c.nStep;
  }
}

// Below 0.25 m/s an ordinary receiver shows the stationary mark; a receiver
// with a heading sensor shows the turned symbol, still without projection.
TEST_F(NavOverlay, StationaryMarkUnlessAHeadingSensorIsFitted) {
  SetFloat("ISOG", 0.24f);
  SetU32("SCCP", 2);
  Surface s(100, 100, kBackground), want(100, 100, kBackground);
  NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {50, 50});
  T_NAV_vRenderBoat(&n);
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&boat_icon_stationary));
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&boat_icon_stationary));
  const POINT corner{49 - w / 2, 50 - h / 2};
  G_ICON_vPut(&want.bm, &boat_icon_stationary, &corner);
  EXPECT_EQ(BitmapTopDown(s.bm), BitmapTopDown(want.bm));

  SetU32("GPSC", 5);
  SetFloat("IHDC", 90.0f);
  Surface c(100, 100, kBackground), turned(100, 100, kBackground);
  NAV_VIEW_INFO m = View(c, kOnePixelPerMetre, {0, 0}, {50, 50});
  T_NAV_vRenderBoat(&m);
  const S32 bw = static_cast<S32>(G_ICON_u32GetWidth(&boat_icon_0));
  const S32 bh = static_cast<S32>(G_ICON_u32GetHeight(&boat_icon_0));
  const POINT at{50 - bh / 2, 50 + bw / 2 - 1};
  G_ICON_vPutRotated(&turned.bm, &boat_icon_0, &at, G_ICON_ROTATE_90);
  EXPECT_EQ(BitmapTopDown(c.bm), BitmapTopDown(turned.bm)) << "the compass's symbol, no vector";
}

TEST_F(NavOverlay, ScaleBarRowsByDistanceUnit) {
  struct Case {
    U32 nUnits;
    S32 nStep;
    const char *a, *b, *c, *unit;
    U32 nMeters;
  } cases[] = {{U_NAUT_MILES_FT, 15, "0.25", "0.5", "0.75", "nm", 463},
               {U_KM, 15, "500", "1000", "1500", "m", 500},
               {U_STAT_MILES, 8, "10", "20", "30", "ft", 3},
               {U_NAUT_MILES_M, 8, "5", "10", "15", "m", 5},
               {U_STAT_MILES, 25, "250", "500", "750", "sm", 402336}};
  for (const Case &c : cases) {
    SetU32("SUDS", c.nUnits);
    const SCALE_BAR_LENGTHS *p = T_NAV_pGetScaleBarLengths(c.nStep);
    EXPECT_STREQ(p->sNumber, c.a);
    EXPECT_STREQ(p->sNumber2, c.b);
    EXPECT_STREQ(p->sNumber3, c.c);
    EXPECT_STREQ((*p->sUnits)[0], c.unit);
    EXPECT_EQ(p->nMeters, c.nMeters) << c.nUnits << " step " << c.nStep;
  }
  EXPECT_EQ(T_NAV_pGetScaleBarLengths(3), T_NAV_pGetScaleBarLengths(8)) << "below the table: its first row";
  EXPECT_EQ(T_NAV_pGetScaleBarLengths(40), T_NAV_pGetScaleBarLengths(25));
}

TEST_F(NavOverlay, CourseMarkTextsByStepUnitAndSpeed) {
  SetU32("SUDS", U_STAT_MILES);
  const char *kStep15[] = {"0.5", "1.0", "1.5", "2.0"};
  const char *kStep14[] = {"1550", "3100", "4650", "6200"};
  for (int i = 1; i <= 4; ++i) {
    const navdraw::MARK_TEXT a = navdraw::tMarkText(15, i, 5.0f);
    EXPECT_STREQ(a.sDistance, kStep15[i - 1]);
    EXPECT_STREQ(a.pUnit, "sm");
    const navdraw::MARK_TEXT b = navdraw::tMarkText(14, i, 5.0f);
    EXPECT_STREQ(b.sDistance, kStep14[i - 1]);
    EXPECT_STREQ(b.pUnit, "ft");
  }
  EXPECT_STREQ(navdraw::tMarkText(16, 1, 5.0f).sTime, "5.4");
  EXPECT_STREQ(navdraw::tMarkText(16, 1, 0.01f).sTime, ">1 Day");
  EXPECT_STREQ(navdraw::tMarkText(16, 1, 0.0f).sTime, "0.0");
  EXPECT_STREQ(navdraw::tMarkText(7, 3, 5.0f).sDistance, "0.0") << "no spacing below step 8";
  SetU32("SUDS", U_NAUT_MILES_FT);
  EXPECT_STREQ(navdraw::tMarkText(16, 1, 5.0f).pUnit, "nm");
  SetU32("SUDS", 77);
  EXPECT_STREQ(navdraw::tMarkText(16, 1, 5.0f).pUnit, "Unknown");
}

TEST_F(NavOverlay, ColourByDepthRunsFromGreenToBlackThenYellow) {
  SetFloat("SNTN", 10.0f);
  EXPECT_EQ(T_NAV_nColorByDepth(0), 0x07E0);
  EXPECT_EQ(T_NAV_nColorByDepth(1000), 0x0000);
  EXPECT_EQ(T_NAV_nColorByDepth(500), static_cast<COLOR>(((255 - 127) >> 2) << 5));
  EXPECT_EQ(T_NAV_nColorByDepth(1001), 0xFFE0);
  SetU32("SPAL", 1);
  EXPECT_EQ(T_NAV_nColorByDepth(1001), 0x0000);
}

// Breadcrumbs closer than four pixels in both axes print one dot.
TEST_F(NavOverlay, BreadcrumbsSkipDotsWithinThreePixels) {
  for (S32 nApart : {3, 4}) {
    auto pTrack = std::make_unique<TRACK>();
    U_NAV_vClearTrack(&pTrack->sHeader);
    U_NAV_vAddTrackPoint(pTrack.get(), POINT{0, 0}, 0, FALSE);
    U_NAV_vAddTrackPoint(pTrack.get(), POINT{nApart, nApart}, 0, FALSE);
    Surface s(60, 60, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {20, 20});
    T_NAV_vRenderTrack(pTrack.get(), &n, FALSE, TRACK_STYLE_BREADCRUMBS, 0, FALSE);
    EXPECT_EQ(Painted(s), nApart == 3 ? 9 : 18) << nApart << " pixels apart";
  }
}

// Twelve qualifying waypoints give the ten nearest to the boat their flags.
TEST_F(NavOverlay, TenProximityFlagsForTheNearestWaypoints) {
  SetBool("SNWP", true);
  Surface s(800, 480, kBackground);
  NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {100, 60}, 12);
  for (U32 i = 0; i < 12; ++i) Remote(i, POINT{static_cast<S32>(60 * i) + 20, static_cast<S32>(25 * (i % 3))});
  T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
  const COLOR kPole = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 1];
  for (U32 i = 0; i < 12; ++i) {
    const S32 x = 100 + 60 * static_cast<S32>(i) + 20, y = 60 + 25 * static_cast<S32>(i % 3);
    EXPECT_EQ(s.At(x + 1, y + 45) == kPole, i < 10) << "waypoint " << i;
  }
}

// Over the 360 sonar picture only the navigation items are drawn (the sonar
// view has its own boat), turned with the heading: heading east, a waypoint
// east of the boat shows straight ahead, above the centre.
TEST_F(NavOverlay, TheSweepOverlayDrawsTheItemsTurnedButNoBoat) {
  Surface empty(200, 200, kBackground);
  NAV_VIEW_INFO e = View(empty, kOnePixelPerMetre, {0, 0}, {100, 100}, 12);
  e.fPixelsPerMM = 1.0f;
  T_NAV_vDrawSweepOverlay(&e, TRUE, FALSE);
  EXPECT_EQ(Painted(empty), 0);
  Remote(4, POINT{60, 0});
  Surface s(200, 200, kBackground);
  NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {100, 100}, 12);
  n.fPixelsPerMM = 1.0f;
  gr_SetRotationAngle(&n.RotContext, 90.0);
  T_NAV_vDrawSweepOverlay(&n, TRUE, FALSE);
  ASSERT_GT(Painted(s), 0);
  double sx = 0, sy = 0;
  int count = 0;
  for (S32 y = 0; y < 200; ++y)
    for (S32 x = 0; x < 200; ++x)
      if (s.At(x, y) != kBackground) sx += x, sy += y, ++count;
  EXPECT_NEAR(sx / count, 100.0, 12.0);
  EXPECT_NEAR(sy / count, 160.0, 15.0);
}

// A hidden waypoint is left out unless it is the autopilot's Holdfix point.
TEST_F(NavOverlay, HiddenWaypointsAndTheHoldfixPoint) {
  Surface s(200, 200, kBackground);
  NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {100, 100}, 12);
  WAYPOINT &w = Remote(3, POINT{10, 10});
  w.bHide = 1;
  T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
  const int nBoatOnly = Painted(s);
  Surface h(200, 200, kBackground);
  NAV_VIEW_INFO m = View(h, kOnePixelPerMetre, {0, 0}, {100, 100}, 12);
  SetU32("IPSL", U_NAV_TWR_u16WaypointId(1, 3));
  T_NAV_vDrawChartOverlay(&m, TRUE, FALSE);
  EXPECT_GT(Painted(h), nBoatOnly) << "the Holdfix point is drawn whatever its hide bit";
}

// Counts in records larger than the copy buffers draw only what fits.
TEST_F(NavOverlay, RecordCountsBeyondTheBuffersAreCapped) {
  Surface s(200, 200, kBackground);
  NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {100, 100}, 12);
  ROUTE r{};
  r.nCount = 1000;
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) r.anWaypoint[i] = PutWaypoint(i, POINT{static_cast<S32>(i), 5});
  T_NAV_vRenderSavedRoute(&r, &n, FALSE, FALSE);
  T_NAV_vRenderRouteForPopupWindow(&r, &n, FALSE);
  auto pWakeline = std::make_unique<WAKELINE>();
  pWakeline->tHeader.nCount = 100000;
  pWakeline->tHeader.ptUpperRight = POINT{400, 400};
  T_NAV_vRenderWakeline(pWakeline.get(), &n, FALSE, TRUE, TRUE, FALSE);
  EXPECT_EQ(pWakeline->tHeader.u32DisplayedOnChart, 1u);
  EXPECT_GT(Painted(s), 0);
}

}  // namespace

namespace {

// A whole pane: waypoints with names and a flag, a saved route with its label,
// the current track, target rings and grid, the boat under way with its
// course-and-speed marks, and the north indicator with its label.
TEST_F(NavOverlay, ChartPaneScreen) {
  SetU32("SUDS", U_STAT_MILES);
  SetFloat("ISOG", 4.0f);
  SetU32("SCCP", 3);
  SetBool("SNUP", true);
  SetBool("SNWP", true);
  SetU32("SNCP", TRACK_STYLE_WIDE_LINE);
  SetU32("SNCC", 0);
  SetFloat("SNGA", 20.0f);
  Surface s(800, 480, kBackground);
  NAV_VIEW_INFO n = View(s, 1 << 19, {0, 0}, {400, 240}, 15);
  n.fBoatHeading = 60.0f;
  const char *names[] = {"Reef", "Hump", "Buoy 7", "Dock", "Weedline", "Point"};
  const U8 icons[] = {REEF_ICON_ICON, FISH1_ICON, BUOY1_ICON, ANCHOR1_ICON, WEED1_ICON, FLAG_ICON};
  const POINT at[] = {{-500, 250}, {-250, -150}, {300, -300}, {-600, -300}, {500, 100}, {150, 350}};
  for (U32 i = 0; i < 6; ++i) Remote(i, at[i], names[i]).u8Icon = icons[i];
  const U16 own = PutWaypoint(0, POINT{-100, -380}, "Start");
  const U16 own2 = PutWaypoint(1, POINT{-300, 150}, "Turn");
  const U16 own3 = PutWaypoint(2, POINT{350, 250}, "End");
  ROUTE r{};
  r.nCount = 3;
  r.anWaypoint[0] = own;
  r.anWaypoint[1] = own2;
  r.anWaypoint[2] = own3;
  std::memcpy(r.sName, "Evening run", 11);
  T_NAV_vRenderSavedRoute(&r, &n, FALSE, FALSE);
  for (U16 id : {own, own2, own3})
    T_NAV_vRenderWaypoint(id, T_NAV_pGetWaypoint(id), &n, NAV_DECLUTTER_CLEAR, FALSE, FALSE);
  auto pTrack = std::make_unique<TRACK>();
  U_NAV_vClearTrack(&pTrack->sHeader);
  for (int i = 0; i <= 40; ++i) {
    const double t = i / 40.0;
    U_NAV_vAddTrackPoint(pTrack.get(),
                         POINT{static_cast<S32>(-700 + 700 * t), static_cast<S32>(-200 * std::sin(t * 3.0))}, 0, FALSE);
  }
  T_NAV_vRenderTrack(pTrack.get(), &n, TRUE, TRACK_STYLE_WIDE_LINE, 0, FALSE);
  SetU32("ITWP", U_NAV_TWR_u16WaypointId(1, 1));
  T_NAV_vRenderWaypointTarget(&n, FALSE);
  SetU32("IGWP", U_NAV_TWR_u16WaypointId(1, 4));
  T_NAV_vRenderWaypointGrid(&n, FALSE);
  T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
  CheckScreen(s.bm, "nav", "chart_overlay");
}

}  // namespace

namespace {

// A duplicate is drawn in place of its twin when the twin lies in no visible
// group, and suppressed when the twin is shown; the decision is per waypoint.
TEST_F(NavOverlay, DuplicateWaypointsStandInForTwinsInNoVisibleGroup) {
  for (bool bTwinFiled : {false, true}) {
    SetUp();
    const U16 twin = PutWaypoint(0, POINT{-100, 0}, "A");
    Remote(0, POINT{100, 0}, "A");
    const U16 dup = U_NAV_TWR_u16WaypointId(1, 0);
    twr::s_bWaypointDuplicateTable[dup] = TRUE;
    twr::s_nWaypointDuplicateTable[dup] = twin;
    if (bTwinFiled) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), twin));
    }
    T_NAV_GROUP_vRebuildVisibleTable();  // the overlays read the table of visible waypoints
    Surface s(400, 100, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {200, 50}, 12);
    T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
    EXPECT_EQ(s.At(100, 50) != kBackground, bTwinFiled) << "the twin";
    EXPECT_EQ(s.At(300, 50) != kBackground, !bTwinFiled) << "the duplicate";
    TearDown();
  }
}

}  // namespace

namespace {

// Near the top edge a flag hangs down, near the right edge its cloth runs to
// the left, in the top right corner both.
TEST_F(NavOverlay, ProximityFlagsFlipAtTheEdges) {
  const COLOR kCloth = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 8];
  struct Case {
    POINT at;
    bool bDown, bLeft;
  } cases[] = {{{40, 40}, false, false}, {{40, 170}, true, false}, {{170, 40}, false, true}, {{170, 170}, true, true}};
  for (const Case &c : cases) {
    Surface s(200, 200, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {100, 100});
    POINT pt = c.at;
    T_NAV_vDrawProximityFlag(&n, &pt, 100.0f);
    const Extent e = s.Bounds(kCloth);
    ASSERT_FALSE(e.Empty()) << c.at.x << "," << c.at.y;
    EXPECT_EQ(e.top < c.at.y, c.bDown) << c.at.x << "," << c.at.y << " " << e;
    EXPECT_EQ(e.right < c.at.x, c.bLeft) << c.at.x << "," << c.at.y << " " << e;
  }
}

// Casting rings around a waypoint at zoom step 12, none at 13 or without a radius.
TEST_F(NavOverlay, CastingRingsUpToStep12) {
  const COLOR kRing = gCOLOR_pcolColorTable[39];
  for (S32 nStep : {12, 13}) {
    for (float fRadius : {0.0f, 10.0f}) {
      SetFloat("SNCR", fRadius);
      Surface s(100, 100, kBackground);
      NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {50, 50}, nStep);
      POINT centre{50, 50};
      T_NAV_vDrawCastingRings(&n, &centre);
      EXPECT_EQ(s.Count(kRing) > 0, nStep == 12 && fRadius > 0.0f) << "step " << nStep << " radius " << fRadius;
    }
  }
}

}  // namespace

namespace {

// A waypoint qualifies for its flag at up to 15 m/s and zoom step 16.
TEST_F(NavOverlay, ProximityCandidatesBySpeedAndZoom) {
  SetBool("SNWP", true);
  const COLOR kCloth = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 8];
  struct Case {
    float fSpeed;
    S32 nStep;
    bool bFlag;
  } cases[] = {{15.0f, 16, true}, {15.1f, 16, false}, {15.0f, 17, false}, {0.0f, 8, true}};
  for (const Case &c : cases) {
    SetFloat("ISPD", c.fSpeed);
    Remote(0, POINT{-150, -100});
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {200, 150}, c.nStep);
    T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
    EXPECT_EQ(s.Count(kCloth) > 0, c.bFlag) << c.fSpeed << " m/s, step " << c.nStep;
  }
}

// The orientation label: "N-up", "H-up" with a compass heading else "COG",
// "C-up", and none for another orientation, whose north indicator remains.
TEST_F(NavOverlay, OrientationLabelByChartOrientation) {
  SetBool("SNUP", true);
  auto black = [&](U32 nOrientation, bool bCompass) {
    SetU32("SCOR", nOrientation);
    if (bCompass) SetFloat("IHDC", 10.0f);
    Surface s(800, 480, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {5000, 5000}, {400, 240});
    n.ptBoatMM = POINT{0, 0};
    T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
    EXPECT_GT(s.Count(gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 3]), 100) << "the indicator's box";
    return s.Count(0x0000);
  };
  const int nNone = black(3, false);
  const int nNorth = black(0, false), nCog = black(1, false), nCourse = black(2, false), nHeading = black(1, true);
  EXPECT_GT(nNorth, nNone);
  EXPECT_GT(nCog, nNone);
  EXPECT_GT(nCourse, nNone);
  EXPECT_NE(nHeading, nCog) << "H-up with a compass, COG without";
}

}  // namespace

namespace {

TEST_F(NavOverlay, ProximityFlagTextsByDistanceUnit) {
  struct Case {
    U32 nUnits;
    float fMetres;
    const char *pText;
  } cases[] = {{U_NAUT_MILES_FT, 250.0f, "820ft"},
               {U_NAUT_MILES_FT, 300.0f, "0.16nm"},
               {U_STAT_MILES, 100.0f, "328ft"},
               {U_KM, 999.0f, "999m"},
               {U_KM, 1000.0f, "1.00km"},
               {U_NAUT_MILES_M, 1852.0f, "1.00nm"},
               {77, 20.0f, "0.02km"},
               {U_KM, 2.0e7f, ">9999km"}};
  for (const Case &c : cases) {
    SetU32("SUDS", c.nUnits);
    char sText[16];
    navdraw::vFlagText(c.fMetres, sText);
    EXPECT_STREQ(sText, c.pText) << c.nUnits << " " << c.fMetres;
  }
}

}  // namespace

namespace {

// The perspective pane's ground is outlined on the chart pane of the
// chart-plus-bird's-eye view only, and only while the setting asks for it.
TEST_F(NavOverlay, PerspectiveOutlineOnlyInTheChartPlusBirdsEyeView) {
  const COLOR kOutline = gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + 32];
  SetS32("IBCR", 399);
  SetS32("IBCX", 200);
  SetS32("IBCY", 200);
  SetS32("IBEO", 100);
  SetS32("IBPM", 1 << 20);
  struct Case {
    LAYER_ID eView;
    bool bSetting, bDrawn;
  } cases[] = {{CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, true, true},
               {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, false, false},
               {CHART_VIEW_PRIORITY, true, false}};
  for (const Case &c : cases) {
    SetU32("CVEW", c.eView);
    SetBool("SPVO", c.bSetting);
    Surface s(1000, 1000, kBackground);
    NAV_VIEW_INFO n = View(s, kOnePixelPerMetre, {0, 0}, {500, 500});
    T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
    EXPECT_EQ(s.Count(kOutline) > 100, c.bDrawn) << "view " << c.eView << " setting " << c.bSetting;
    if (c.bDrawn) {
      EXPECT_GT(s.Bounds(kOutline).top, 600) << "the outline lies ahead of the boat";
    }
  }
}

}  // namespace
