// The navigation picture over the perspective chart view on small plain
// panes: what the 53-degree wedge, the near line and the range let through,
// the compass letters, the boat model's size at every zoom step, and the 3-D
// view's hand-off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GRLIB/grlib.h"
#include "CHARTLIB/nv_math.h"
#include "chart/t_chart.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav_overlay.h"
#include "nav_task_support.h"
#include "navgroup/t_nav_group_data.h"
#include "runtime/h_memory.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_draw.h"
#include "t_nav_private.h"
#include "t_nav_twr_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"
#include "navgroup/t_nav_group.h"

namespace {

constexpr COLOR kBackground = 0xB6DF;

class NavPerspective : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
  }

  // A perspective pane looking north from (0, 0): the eye E metres behind,
  // the horizon's centre at ref; the boat far away unless placed.
  static NAV_VIEW_INFO View(Surface &s, POINT ref, S32 E, S32 nPixelsPerMMM, S32 nScale = 12) {
    NAV_VIEW_INFO n{};
    T_NAV_vBindGrContext(&n, &s.bm);
    n.CenterOffset = ref;
    n.nEyeOffsetMM = E;
    n.nHorizonMM = 4 * E;
    n.nPixelsPerMMM = nPixelsPerMMM;
    n.nChartScale = nScale;
    n.ptBoatMM = POINT{1000000, 1000000};
    gr_ResetRotationContext(&n.RotContext);
    return n;
  }
  static int Painted(const Surface &s) { return s.bm.pixels_wide * s.bm.pixels_high - s.Count(kBackground); }
  static COLOR Raster(U32 n) { return gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE + n]; }
};

constexpr S32 kEye = 100;
constexpr S32 kOnePixel = 1 << 20;

// A waypoint is drawn only inside the wedge, in front of the near line (E/2
// behind the reference point) and within 4E of the reference point; a
// rotated view judges positions after turning them.
TEST_F(NavPerspective, WaypointsOutsideTheWedgeNearLineOrRangeAreDropped) {
  struct Case {
    POINT pt;
    float fHeading;
    bool bDrawn;
    const char *what;
  } cases[] = {
      {{0, 100}, 0.0f, true, "ahead"},
      {{95, 100}, 0.0f, true, "just inside the right edge"},
      {{-95, 100}, 0.0f, true, "just inside the left edge"},
      {{110, 100}, 0.0f, false, "right of the wedge"},
      {{-110, 100}, 0.0f, false, "left of the wedge"},
      {{0, -45}, 0.0f, true, "just in front of the near line"},
      {{0, -60}, 0.0f, false, "behind the near line"},
      {{0, 390}, 0.0f, true, "just within range"},
      {{0, 410}, 0.0f, false, "beyond range"},
      {{100, 0}, 90.0f, true, "ahead when looking east"},
      {{0, 100}, 90.0f, false, "left of the wedge when looking east"},
  };
  for (const Case &c : cases) {
    SetUp();
    Remote(0, c.pt, "W");
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
    n.fHeading = c.fHeading;
    gr_SetRotationAngle(&n.RotContext, c.fHeading);
    T_NAV_vDrawHighwayOverlay(&n);
    EXPECT_EQ(Painted(s) > 0, c.bDrawn) << c.what;
    TearDown();
  }
}

// A line leaving the wedge is cut at its edge; one wholly behind the near
// line or beside one edge draws nothing.
TEST_F(NavPerspective, LinesAreCutAtTheViewsEdge) {
  const COLOR kLine = Raster(21);
  Surface s(400, 300, kBackground);
  NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
  navdraw::vRasterColor(&n, 21);
  POINT across[] = {{0, 100}, {300, 100}};
  T_NAV_vRenderPerspectivePolyLineMM(across, 2, &n);
  // The right edge meets y = 100 at x = 100: 50 pixels right of the centre.
  const Extent e = s.Bounds(kLine);
  EXPECT_NEAR(e.left, 200, 2);
  EXPECT_NEAR(e.right, 250, 2);
  Surface t(400, 300, kBackground);
  NAV_VIEW_INFO m = View(t, {200, 260}, kEye, kOnePixel);
  navdraw::vRasterColor(&m, 21);
  POINT behind[] = {{-200, -80}, {200, -80}};
  POINT beside[] = {{150, 50}, {400, 300}};
  T_NAV_vRenderPerspectivePolyLineMM(behind, 2, &m);
  T_NAV_vRenderPerspectivePolyLineMM(beside, 2, &m);
  EXPECT_EQ(t.Count(kLine), 0);
}

// The label above the middle post is the cardinal letter at 0, 90, 180 and
// 270 and the three-digit bearing at the other multiples of 15; with the
// heading unit magnetic the posts show magnetic bearings.
TEST_F(NavPerspective, CompassLettersAtTheCardinalPoints) {
  const COLOR kLabel = gCOLOR_pcolColorTable[32];
  // The label's pixels in the middle columns, as a grid.
  auto label = [&](float fHeading, bool bMagnetic) {
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 250}, kEye, 2 * kOnePixel, 12);
    n.fHeading = fHeading;
    gr_SetRotationAngle(&n.RotContext, fHeading);
    SetU32("SUHD", bMagnetic ? 31 : 0);
    T_NAV_vDrawHighwayCompass(&n);
    std::vector<std::string> rows;
    for (S32 y = s.bm.pixels_high - 1; y >= 0; --y) {
      const std::string row = s.Row(y, 185, 215, kLabel);
      if (row.find('#') != std::string::npos) rows.push_back(row);
    }
    return rows;
  };
  // The same text drawn alone, centred as a label on x = 200.
  auto expected = [&](const char *pText) {
    Surface s(400, 300, kBackground);
    const S32 w = static_cast<S32>(navdraw::u32TextWidth(std_11x14_font_def_ptr, pText));
    navdraw::vText(&s.bm, kLabel, POINT{200 + 1 - w / 2, 200}, std_11x14_font_def_ptr, pText);
    std::vector<std::string> rows;
    for (S32 y = s.bm.pixels_high - 1; y >= 0; --y) {
      const std::string row = s.Row(y, 185, 215, kLabel);
      if (row.find('#') != std::string::npos) rows.push_back(row);
    }
    return rows;
  };
  SetFloat("IMGV", 10.0f);
  struct Case {
    float fHeading;
    bool bMagnetic;
    const char *pText;
  } cases[] = {
      {0.0f, false, Direction_N[0]},   {90.0f, false, Direction_E[0]},
      {180.0f, false, Direction_S[0]}, {270.0f, false, Direction_W[0]},
      {45.0f, false, "045"},           {105.0f, false, "105"},
      {100.0f, true, Direction_E[0]},  {10.0f, true, "N"},
  };
  for (const Case &c : cases) {
    // The label sits on top of its post, which shares its black.
    std::vector<std::string> got = label(c.fHeading, c.bMagnetic);
    const std::vector<std::string> want = expected(c.pText);
    ASSERT_GT(got.size(), want.size()) << c.fHeading;
    got.resize(want.size());
    // The integer sine may put a post one pixel off the exact centre.
    auto shifted = [](std::vector<std::string> rows, int d) {
      for (std::string &r : rows) r = d > 0 ? "." + r.substr(0, r.size() - 1) : r.substr(1) + ".";
      return rows;
    };
    EXPECT_TRUE(got == want || got == shifted(want, 1) || got == shifted(want, -1))
        << "heading " << c.fHeading << (c.bMagnetic ? " magnetic" : "") << ": " << ::testing::PrintToString(got);
  }
}

// The model is drawn at a fixed scale: at every zoom step the boat the same
// share of the eye distance ahead looks the same on screen.
TEST_F(NavPerspective, TheBoatModelKeepsItsSizeAtEveryZoomStep) {
  const COLOR kBoat = Raster(22);
  Extent first{};
  for (S32 nScale : {10, 14, 18, 22}) {
    const S32 E = T_CHART_nCalculateHighwayEyeOffsetMM(nScale);
    Surface s(400, 480, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 470}, E, T_CHART_nCalculateHighwayPixelsPerMMM(nScale), nScale);
    n.ptBoatMM = POINT{0, E / 2};
    T_NAV_vRenderPerspectiveBoat(&n);
    const Extent e = s.Bounds(kBoat);
    ASSERT_FALSE(e.Empty()) << "scale " << nScale;
    EXPECT_GT(e.Width(), 20);
    if (nScale == 10)
      first = e;
    else
      EXPECT_EQ(e, first) << "scale " << nScale;
  }
  // Turned to the east the model is wider than long.
  Surface s(400, 480, kBackground);
  NAV_VIEW_INFO n = View(s, {200, 470}, 4096, T_CHART_nCalculateHighwayPixelsPerMMM(18), 18);
  n.ptBoatMM = POINT{0, 2048};
  n.fBoatHeading = 90.0f;
  T_NAV_vRenderPerspectiveBoat(&n);
  EXPECT_GT(s.Bounds(kBoat).Width(), first.Width());
}

// The eye distance and scale by zoom step, and steps that would overflow.
TEST_F(NavPerspective, EyeDistanceAndScaleByZoomStep) {
  EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(18), 4096);
  EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(18), 180224);
  EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(6), 1);
  EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(40), 0);
  EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(4), 0);
  EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(32), 11);
}

// A view without an eye draws nothing rather than dividing by zero; the 3-D
// view, not built here, shows nothing of the picture.
TEST_F(NavPerspective, NoEyeAndThe3DViewDrawNothing) {
  Remote(0, POINT{0, 100}, "W");
  Surface s(400, 300, kBackground);
  NAV_VIEW_INFO n = View(s, {200, 260}, 0, kOnePixel);
  n.ptBoatMM = POINT{0, 0};
  T_NAV_vDrawHighwayOverlay(&n);
  T_NAV_vDrawHighwayCompass(&n);
  EXPECT_EQ(Painted(s), 0);
  NAV_VIEW_INFO p = View(s, {200, 260}, kEye, kOnePixel);
  p.bPlatinumRender = TRUE;
  p.ptBoatMM = POINT{0, 0};
  T_NAV_vDrawHighwayOverlay(&p);
  T_NAV_vDrawHighwayCompass(&p);
  EXPECT_EQ(Painted(s), 0);
}

// A hidden waypoint stays hidden unless temporary; names are cut to 11
// characters.
TEST_F(NavPerspective, HiddenWaypointsOnlyWhenTemporary) {
  for (U8 u8Status : {WAYPOINT_STATUS_WAYPOINT, WAYPOINT_STATUS_TEMPORARY}) {
    SetUp();
    WAYPOINT &w = Remote(0, POINT{0, 100}, "W");
    w.u8Status = u8Status;
    w.bHide = 1;
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
    T_NAV_vDrawHighwayOverlay(&n);
    EXPECT_EQ(Painted(s) > 0, u8Status == WAYPOINT_STATUS_TEMPORARY) << int{u8Status};
    TearDown();
  }
}

}  // namespace

namespace {

// The arrival circle around the target and the off-course corridor along the
// leg, both in colour 20; neither while a man-overboard point is active.
TEST_F(NavPerspective, ArrivalShapesNotWhileManOverboard) {
  const COLOR kAlarm = Raster(20);
  Remote(0, POINT{0, 20}, "A");
  const U16 from = U_NAV_TWR_u16WaypointId(1, 0), to = U_NAV_TWR_u16WaypointId(1, 1);
  Remote(1, POINT{0, 250}, "B");
  Navigate({from, from, to}, 2, 0.0f);
  SetFloat("SNAA", 40.0f);
  SetFloat("SNAO", 30.0f);
  for (bool bMob : {false, true}) {
    navtask::s_u16MOBWaypoint = bMob ? from : 0xFFFF;
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
    T_NAV_vDrawHighwayOverlay(&n);
    if (bMob) {
      EXPECT_EQ(s.Count(kAlarm), 0);
      continue;
    }
    // The corridor's sides run along x = -30 and x = 30 ground metres.
    const Extent e = s.Bounds(kAlarm);
    ASSERT_FALSE(e.Empty());
    EXPECT_LT(e.left, 200 - 20);
    EXPECT_GT(e.right, 200 + 20);
  }
  navtask::s_u16MOBWaypoint = 0xFFFF;
}

// At a fine zoom step a drift ring of a few metres is worked out finer than
// whole metres: it looks as the same ring sixteen times larger does four
// steps further out, not as a polygon snapped to the metre.
TEST_F(NavPerspective, SmallRingsStayRoundAtFineZoom) {
  const COLOR kRing = Raster(20);
  auto draw = [&](S32 nScale, float fMetres, S32 nAnchorY) {
    auto s = std::make_unique<Surface>(400, 300, kBackground);
    NAV_VIEW_INFO n = View(*s, {200, 290}, T_CHART_nCalculateHighwayEyeOffsetMM(nScale),
                           T_CHART_nCalculateHighwayPixelsPerMMM(nScale), nScale);
    SetFloat("CNDA", fMetres);
    SetS32("IDLT", nAnchorY);
    SetS32("IDLN", 0);
    T_NAV_vDrawHighwayOverlay(&n);
    return s;
  };
  const auto fine = draw(8, 3.0f, 2), coarse = draw(12, 48.0f, 32);
  ASSERT_GT(coarse->Count(kRing), 100);
  int nDiffer = 0;
  for (S32 y = 0; y < 300; ++y)
    for (S32 x = 0; x < 400; ++x) nDiffer += (fine->At(x, y) == kRing) != (coarse->At(x, y) == kRing);
  EXPECT_LT(nDiffer, coarse->Count(kRing) / 10) << fine->Bounds(kRing) << coarse->Bounds(kRing);
}

// The current track follows 'SCTV', a saved one is drawn whatever it says;
// a break in the recording leaves a hole between the points around it.
TEST_F(NavPerspective, TracksVisibilityAndGaps) {
  const COLOR kTrack = Raster(5);
  auto track = std::make_unique<TRACK>();
  U_NAV_vAddTrackPoint(track.get(), POINT{-60, 50}, 0, FALSE);
  U_NAV_vAddTrackPoint(track.get(), POINT{-20, 50}, 0, FALSE);
  U_NAV_vAddTrackPoint(track.get(), POINT{20, 50}, 0, TRUE);
  U_NAV_vAddTrackPoint(track.get(), POINT{60, 50}, 0, FALSE);
  for (bool bCurrent : {true, false}) {
    for (bool bShown : {true, false}) {
      SetBool("SCTV", bShown);
      Surface s(400, 300, kBackground);
      NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
      n.ptBoatMM = POINT{60, 50};
      T_NAV_vRenderPerspectiveTrack(track.get(), &n, bCurrent ? TRUE : FALSE, TRACK_STYLE_THIN_LINE, 5);
      const bool bDrawn = !bCurrent || bShown;
      EXPECT_EQ(s.Count(kTrack) > 0, bDrawn) << (bCurrent ? "current" : "saved") << " track, SCTV " << bShown;
      if (!bDrawn) continue;
      // y = 50 m lies 33 pixels below the horizon; x = -20..20 m is 27 pixels each side.
      const S32 y = 260 - 33;
      EXPECT_NE(s.At(200 - 30, y), kBackground) << "before the break";
      EXPECT_EQ(s.At(200, y), kBackground) << "the break";
      EXPECT_NE(s.At(200 + 30, y), kBackground) << "after the break";
    }
  }
}

// Breadcrumbs shrink towards the horizon; dots within 3 pixels of the last
// one kept are left out.
TEST_F(NavPerspective, BreadcrumbsShrinkTowardsTheHorizon) {
  const COLOR kDot = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 6];
  auto track = std::make_unique<TRACK>();
  U_NAV_vAddTrackPoint(track.get(), POINT{-20, -40}, 0, FALSE);
  U_NAV_vAddTrackPoint(track.get(), POINT{-20, -39}, 0, FALSE);
  U_NAV_vAddTrackPoint(track.get(), POINT{40, 300}, 0, FALSE);
  Surface s(400, 300, kBackground);
  NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
  n.ptBoatMM = POINT{40, 300};
  T_NAV_vRenderPerspectiveTrack(track.get(), &n, TRUE, TRACK_STYLE_BREADCRUMBS, 0);
  const Extent nearDot = s.Bounds(kDot, 0, 200), farDot = s.Bounds(kDot, 201, 299);
  ASSERT_FALSE(nearDot.Empty());
  ASSERT_FALSE(farDot.Empty());
  EXPECT_GT(nearDot.Width(), farDot.Width());
  EXPECT_LT(nearDot.Width(), 2 * Wpt_Temp1.nWidth) << "the second near point is left out";
}

// AIS targets while 'SAIS' is on: the icon centred on the target, its MMSI
// above; one behind the near line is dropped; an alarm turns it red.
TEST_F(NavPerspective, AisTargetsWithTheirMmsi) {
  auto target = [](POINT mm, U32 mmsi, bool bAlarm) {
    NAVT_AIS_TARGET t{};
    POSITION pos{};
    nv_MeterToDegr(&mm, &pos);
    t.info.aisInfo.Latitude = pos.lat;
    t.info.aisInfo.Longitude = pos.lon;
    t.info.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
    t.info.aisInfo.MMSI = mmsi;
    t.info.aisInfo.ShipType = 70;
    t.info.bAisAlarmActive = bAlarm ? TRUE : FALSE;
    return t;
  };
  NAVT_vecAisPool() = {target({0, 100}, 366123456, false), target({0, -80}, 366000001, false)};
  const COLOR kCargo = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 10];
  const COLOR kRed = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 5];
  for (bool bShown : {false, true}) {
    SetBool("SAIS", bShown);
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
    T_NAV_vDrawHighwayOverlay(&n);
    EXPECT_EQ(s.Count(kCargo) > 0, bShown);
    if (!bShown) continue;
    const Extent e = s.Bounds(kCargo);
    EXPECT_NEAR((e.left + e.right) / 2, 200, 1) << "centred on the target";
    // 100 m ahead the ground lies 25 pixels below the horizon.
    EXPECT_GE(e.bottom, 235) << "standing on the target";
    EXPECT_LE(e.top, 235 + 11);
    const Extent label = s.Bounds(gCOLOR_pcolColorTable[101], e.top + 1);
    EXPECT_GT(label.Width(), 9 * 6) << "nine digits";
    EXPECT_EQ(s.Count(kRed), 0);
  }
  NAVT_vecAisPool() = {target({0, 100}, 366123456, true)};
  Surface r(400, 300, kBackground);
  NAV_VIEW_INFO n = View(r, {200, 260}, kEye, kOnePixel);
  T_NAV_vDrawHighwayOverlay(&n);
  EXPECT_GT(r.Count(kRed), 0) << "in alarm";
  NAVT_vecAisPool().clear();
}

// A whole perspective pane: target rings, the route travelled with its
// active leg, named waypoints, the current track behind the boat, the boat
// model and the compass along the horizon.
TEST_F(NavPerspective, PerspectivePaneScreen) {
  // The unit's geometry at zoom step 14: the reference point 352 pixels
  // below the horizon, 4E = 1,024 m of ground ahead.
  constexpr S32 kScale = 14;
  Surface s(480, 400, kBackground);
  NAV_VIEW_INFO n = View(s, {240, 390}, T_CHART_nCalculateHighwayEyeOffsetMM(kScale),
                         T_CHART_nCalculateHighwayPixelsPerMMM(kScale), kScale);
  const U16 a = PutWaypoint(0, POINT{-120, 60}, "START");
  const U16 b = PutWaypoint(1, POINT{90, 300}, "REEF");
  const U16 c = PutWaypoint(2, POINT{-150, 520}, "HARBOUR MOUTH");
  ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
  for (U16 id : {a, b, c}) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id));
  T_NAV_GROUP_vRebuildVisibleTable();  // the overlays read the table of visible waypoints
  Navigate({a, b, c}, 2, -30.0f);
  const POINT legs[] = {{-120, 60}, {90, 300}, {-150, 520}};
  std::copy(std::begin(legs), std::end(legs), navtask::s_ptRoutePoint);
  navtask::s_nRoutePointUsed = 3;
  navtask::s_nRoutePointTarget = 2;
  SetU32("ITWP", b);
  TRACK &t = navtask::s_CurrentTrack;
  for (POINT p : {POINT{60, -20}, POINT{40, 20}, POINT{10, 50}, POINT{-10, 80}})
    U_NAV_vAddTrackPoint(&t, p, 300, FALSE);
  NAVT_AIS_TARGET ship{};
  const POINT shipMM{220, 650};
  POSITION pos{};
  nv_MeterToDegr(&shipMM, &pos);
  ship.info.aisInfo.Latitude = pos.lat;
  ship.info.aisInfo.Longitude = pos.lon;
  ship.info.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
  ship.info.aisInfo.MMSI = 235012345;
  ship.info.aisInfo.ShipType = 60;
  NAVT_vecAisPool() = {ship};
  SetBool("SAIS", true);
  n.ptBoatMM = POINT{-20, 100};
  n.fBoatHeading = 330.0f;
  T_NAV_vDrawHighwayOverlay(&n);
  T_NAV_vDrawHighwayCompass(&n);
  NAVT_vecAisPool().clear();
  CheckScreen(s.bm, "nav", "perspective_pane");
}

// The autopilot track the navigation holds, 7 points from (-60, 100) to
// (60, 100), allocated as the autopilot link's copy is (the task frees it).
WAKELINE &HoldTrack(WAKELINE_TYPE eType, U32 u32Color) {
  auto *p = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  *p = WAKELINE{};
  p->tHeader.nCount = 7;
  p->tHeader.u32DateTime = 1700000000;
  p->tHeader.u32Color = u32Color;
  p->tHeader.u32Style = WAKELINE_STYLE_THIN;
  for (S32 i = 0; i < 7; ++i) p->aTrackPoints[i] = POINT{-60 + 20 * i, 100};
  navtask::s_tNavWklnData.pWakeline = p;
  navtask::s_tNavWklnData.eWklnType = eType;
  return *p;
}

// A contour or a recording is drawn whole in its own colour; a followed
// track also gets the way from its approach waypoint and the part still to
// travel in the autopilot's colour, on the side the autopilot heads for.
TEST_F(NavPerspective, TheHeldAutopilotTrack) {
  const COLOR kOwn = COLOR_vGetKorvelColorDef(5), kActive = COLOR_vGetKorvelColorDef(19);
  struct Case {
    WAKELINE_TYPE eType;
    bool bToStart;
    bool bOwn, bActive;
  } cases[] = {
      {WAKELINE_TYPE_FTC, false, true, false},        {WAKELINE_TYPE_RECORDING, false, true, false},
      {WAKELINE_TYPE_BACKTRACK, false, false, false}, {WAKELINE_TYPE_REGULAR, false, true, true},
      {WAKELINE_TYPE_REGULAR, true, true, true},
  };
  for (const Case &c : cases) {
    SetUp();
    Remote(0, POINT{0, 20}, "");
    HoldTrack(c.eType, 5);
    navtask::s_tNavWklnData.u16wpt = U_NAV_TWR_u16WaypointId(1, 0);
    navtask::s_tNavWklnData.u32ClosestTP = 3;
    navtask::s_tNavWklnData.bToStart = c.bToStart ? TRUE : FALSE;
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
    T_NAV_vDrawHighwayOverlay(&n);
    const std::string what = "type " + std::to_string(c.eType) + (c.bToStart ? " to start" : "");
    EXPECT_EQ(s.Count(kOwn) > 0, c.bOwn) << what;
    EXPECT_EQ(s.Count(kActive) > 0, c.bActive) << what;
    if (c.eType != WAKELINE_TYPE_REGULAR) continue;
    // The track runs across the picture at 100 m (its travelled part thin
    // in its own colour); the part still to travel lies right of the middle
    // when heading for the end, left when for the start.
    const S32 yTrack = s.Bounds(kOwn).bottom;
    const Extent e = s.Bounds(kActive, yTrack - 1, yTrack + 2);
    ASSERT_FALSE(e.Empty()) << what;
    if (c.bToStart) {
      EXPECT_LT(e.left, 190) << what;
    } else {
      EXPECT_GT(e.right, 210) << what;
    }
    // The way on comes up from the waypoint at 20 m, below the track.
    EXPECT_FALSE(s.Bounds(kActive, 0, yTrack - 4).Empty()) << what;
  }
}

// While the autopilot follows a track the arrival circle goes round the end
// it heads for, in the autopilot's colour.
TEST_F(NavPerspective, ArrivalCircleAroundTheFollowedTracksEnd) {
  const COLOR kCircle = COLOR_vGetKorvelColorDef(16);
  SetBool("IPNO", true);
  SetU32("IPMD", 1);
  SetFloat("SIAA", 15.0f);
  SetFloat("SIOC", 10.0f);
  for (bool bToStart : {false, true}) {
    HoldTrack(WAKELINE_TYPE_REGULAR, 5);
    navtask::s_tNavWklnData.bToStart = bToStart ? TRUE : FALSE;
    Surface s(400, 300, kBackground);
    NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
    T_NAV_vDrawHighwayOverlay(&n);
    const Extent e = s.Bounds(kCircle);
    ASSERT_FALSE(e.Empty()) << bToStart;
    if (bToStart) {
      EXPECT_LT(e.right, 200) << "round the start, left";
    } else {
      EXPECT_GT(e.left, 200) << "round the end, right";
    }
    navtask::vResetAutopilotState();
  }
  // Holding no track, no circle.
  Surface s(400, 300, kBackground);
  NAV_VIEW_INFO n = View(s, {200, 260}, kEye, kOnePixel);
  T_NAV_vDrawHighwayOverlay(&n);
  EXPECT_EQ(s.Count(kCircle), 0);
}

}  // namespace
