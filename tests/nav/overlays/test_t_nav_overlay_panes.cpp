// The navigation picture over the radar pane, the 360 sonar picture and the
// manager's small chart, and the snapshot thumbnail beside its waypoint, each
// on a small plain pane.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GRLIB/grlib.h"
#include "card/t_mmc_snapshot.h"
#include "gfx_assets/g_icondata.h"
#include "nav/t_nav.h"
#include "nav/t_nav_overlay.h"
#include "nav_task_support.h"
#include "navgroup/t_nav_group_data.h"
#include "sema_id.h"
#include "t_nav_cursor_private.h"
#include "t_nav_twr_private.h"
#include "test_surface.h"

namespace {

constexpr COLOR kBackground = 0xB6DF;
constexpr S32 kOnePixelPerMetre = 1 << 20;

class NavPanes : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    gr_SetColorPalette(&gCOLOR_pcolColorTable[COLOR_RASTER_PALETTE]);
    G_ICON_vSetIconPalette(&gCOLOR_pcolColorTable[COLOR_ICON_PALETTE]);
  }
  void TearDown() override {
    navtask::s_pSnapshotThumbnailPreview = nullptr;
    NavTask::TearDown();
  }

  // A pane at one pixel a metre in both flavours, centred on (0, 0).
  static NAV_VIEW_INFO View(Surface &s, POINT ref) {
    NAV_VIEW_INFO n{};
    T_NAV_vBindGrContext(&n, &s.bm);
    n.CenterOffset = ref;
    n.nPixelsPerMMM = kOnePixelPerMetre;
    n.fPixelsPerMM = 1.0f;
    n.nChartScale = 12;
    n.nWindowWidth = s.bm.pixels_wide;
    n.nWindowHeight = s.bm.pixels_high;
    gr_ResetRotationContext(&n.RotContext);
    return n;
  }
  static int Painted(const Surface &s) { return s.bm.pixels_wide * s.bm.pixels_high - s.Count(kBackground); }
  // A saved route in slot 0 from waypoint a to waypoint b.
  static void SavedRoute(U16 a, U16 b) {
    twr::s_Route[0] = ROUTE{};
    twr::s_Route[0].nCount = 2;
    twr::s_Route[0].anWaypoint[0] = a;
    twr::s_Route[0].anWaypoint[1] = b;
    std::memcpy(twr::s_Route[0].sName, "RT", 2);
  }
  // Marks id as a duplicate of the earlier waypoint twin.
  static void Duplicate(U16 id, U16 twin) {
    twr::s_bWaypointDuplicateTable[id] = TRUE;
    twr::s_nWaypointDuplicateTable[id] = twin;
  }
};

// The radar shows every waypoint, a hidden one of no visible group included,
// and only the current route: never the saved ones the chart shows.
TEST_F(NavPanes, RadarShowsHiddenWaypointsAndNoSavedRoutes) {
  const U16 a = PutWaypoint(0, POINT{-150, 0}, "A");
  SavedRoute(a, PutWaypoint(1, POINT{150, 0}, "B"));
  WAYPOINT &hidden = twr::s_Waypoint[0][2];
  hidden = twr::s_Waypoint[0][0];
  hidden.pt = POINT{0, 60};
  hidden.bHide = 1;
  std::memcpy(hidden.sName, "H", 2);
  twr::s_nMaxUsedWaypointIndex[0] = 3;
  const POINT kLeg{100 + 75, 100}, kHidden{100, 160};

  Surface chart(400, 200, kBackground);
  NAV_VIEW_INFO c = View(chart, {200, 100});
  T_NAV_vDrawChartOverlay(&c, TRUE, FALSE);
  EXPECT_NE(chart.At(kLeg.x + 100, kLeg.y), kBackground) << "the chart draws the saved route";
  EXPECT_EQ(chart.At(kHidden.x + 100, kHidden.y), kBackground) << "the chart leaves the hidden waypoint out";

  Surface radar(400, 200, kBackground);
  NAV_VIEW_INFO r = View(radar, {200, 100});
  T_NAV_vDrawRadarOverlay(&r, TRUE, FALSE);
  EXPECT_EQ(radar.At(kLeg.x + 100, kLeg.y), kBackground) << "no saved route on the radar";
  EXPECT_NE(radar.At(kHidden.x + 100, kHidden.y), kBackground) << "the hidden waypoint is on the radar";
  EXPECT_NE(radar.At(50, 100), kBackground) << "waypoint A";
  EXPECT_NE(radar.At(350, 100), kBackground) << "waypoint B";
}

// The radar's Holdfix point waits for an autopilot: without 'SIUF' it is not
// drawn at all.
TEST_F(NavPanes, RadarDrawsTheHoldfixPointOnlyWithAnAutopilot) {
  Remote(3, POINT{0, 0});
  SetU32("IPSL", U_NAV_TWR_u16WaypointId(1, 3));
  for (bool bPilot : {false, true}) {
    SetBool("SIUF", bPilot);
    Surface s(200, 200, kBackground);
    NAV_VIEW_INFO n = View(s, {100, 100});
    T_NAV_vDrawRadarOverlay(&n, FALSE, FALSE);
    EXPECT_EQ(Painted(s) > 0, bPilot) << "autopilot " << bPilot;
  }
}

// Each duplicate is judged by its own twin. The sweep picture lets a
// duplicate stand in whenever its twin is in no visible group, even a
// temporary twin, where the radar keeps the duplicate check.
TEST_F(NavPanes, DuplicateRulesOfTheRadarAndTheSweepPicture) {
  struct Case {
    bool bTwinTemporary, bTwinFiled;
    bool bRadarShows, bSweepShows;
  } cases[] = {
      {false, false, true, true},
      {false, true, false, false},
      {true, false, false, true},
  };
  for (const Case &c : cases) {
    SetUp();
    const U16 twin =
        PutWaypoint(0, POINT{-60, 0}, "A",
                    static_cast<U8>(c.bTwinTemporary ? WAYPOINT_STATUS_TEMPORARY : WAYPOINT_STATUS_WAYPOINT));
    const U16 other = PutWaypoint(1, POINT{-60, 40}, "B");
    Remote(0, POINT{60, 0}, "A");
    Remote(1, POINT{60, 40}, "B");
    const U16 dup = U_NAV_TWR_u16WaypointId(1, 0);
    Duplicate(dup, twin);
    // The second duplicate's twin is always filed: it never stands in.
    Duplicate(U_NAV_TWR_u16WaypointId(1, 1), other);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bBuildRootGroup());
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), other));
    if (c.bTwinFiled) {
      ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), twin));
    }
    Surface radar(200, 120, kBackground), sweep(200, 120, kBackground);
    NAV_VIEW_INFO r = View(radar, {100, 40}), w = View(sweep, {100, 40});
    T_NAV_vDrawRadarOverlay(&r, FALSE, FALSE);
    T_NAV_vDrawSweepOverlay(&w, FALSE, FALSE);
    const char *what = c.bTwinTemporary ? "temporary twin" : c.bTwinFiled ? "filed twin" : "unfiled twin";
    EXPECT_EQ(radar.At(160, 40) != kBackground, c.bRadarShows) << "radar, " << what;
    EXPECT_EQ(sweep.At(160, 40) != kBackground, c.bSweepShows) << "sweep, " << what;
    EXPECT_EQ(radar.At(160, 80), kBackground) << "radar, the second duplicate";
    EXPECT_EQ(sweep.At(160, 80), kBackground) << "sweep, the second duplicate";
    TearDown();
  }
}

// The sweep picture shows waypoints only: no track, route or boat.
TEST_F(NavPanes, TheSweepPictureShowsOnlyWaypoints) {
  const U16 a = PutWaypoint(0, POINT{-80, 0}, "A");
  SavedRoute(a, PutWaypoint(1, POINT{80, 0}, "B"));
  Surface s(200, 100, kBackground);
  NAV_VIEW_INFO n = View(s, {100, 50});
  T_NAV_vDrawSweepOverlay(&n, TRUE, FALSE);
  EXPECT_EQ(s.At(100, 50), kBackground) << "the saved route's leg";
  EXPECT_NE(s.At(20, 50), kBackground);
  EXPECT_NE(s.At(180, 50), kBackground);
}

// The manager's chart shows the boat and the listed items it can resolve; a
// saved track of another unit, a missing route and an unknown id draw nothing.
TEST_F(NavPanes, ManagerPreviewDrawsTheListedItemsOnly) {
  Surface none(200, 200, kBackground);
  NAV_VIEW_INFO n0 = View(none, {100, 100});
  n0.ptBoatMM = POINT{5000, 5000};
  U16 strangers[] = {static_cast<U16>(U_NAV_TWR_u16TrackId(0, static_cast<U16>(T_NAV_TWR_u16GetUnitID() ^ 0x40))),
                     U_NAV_TWR_u16RouteId(7), 0x4FFF, U_NAV_TWR_u16WaypointId(0, 9), NAV_NO_ITEM};
  T_NAV_vDrawChartTwrSelected(&n0, strangers);
  EXPECT_EQ(Painted(none), 0);

  const U16 a = PutWaypoint(0, POINT{-50, 0}, "A");
  PutWaypoint(1, POINT{50, 0}, "B");
  Surface s(200, 200, kBackground);
  NAV_VIEW_INFO n = View(s, {100, 100});
  n.ptBoatMM = POINT{5000, 5000};
  U16 items[] = {a, NAV_NO_ITEM, U_NAV_TWR_u16WaypointId(0, 1)};
  T_NAV_vDrawChartTwrSelected(&n, items);
  EXPECT_NE(s.At(50, 100), kBackground) << "the listed waypoint";
  EXPECT_EQ(s.At(150, 100), kBackground) << "an id after the end mark";
}

// ---- The snapshot thumbnail ----------------------------------------------------------------------

class NavThumbnail : public NavPanes {
 protected:
  void SetUp() override {
    NavPanes::SetUp();
    pData = std::make_unique<THUMBNAIL_DATA_FILE>();
    for (U32 i = 0; i < THUMBNAIL_PIXELS; ++i) pData->ImageData[i] = kPicture;
    // The data's first row, at the picture's lowest line.
    for (U32 c = 0; c < THUMBNAIL_WIDTH; ++c) pData->ImageData[c] = kFirstRow;
    header = THUMBNAIL_HEADER_TYPE{};
    header.eType = THUMBNAIL_IMAGE_TYPE;
    header.snapshot = pData.get();
    std::strcpy(header.sName, "S00001.PNG");
  }

  // The thumbnail of a snapshot taken at pt, drawn in view eView over a pane
  // whose reference pixel shows (0, 0).
  void Draw(Surface &s, POINT pt, LAYER_ID eView) {
    SetU32("CVEW", eView);
    pData->header.Image_Waypoint.pt = pt;
    navtask::s_pSnapshotThumbnailPreview = &header;
    NAV_VIEW_INFO n = View(s, {s.bm.pixels_wide / 2, s.bm.pixels_high / 2});
    navtask::s_SnapshotNVI = n;
    T_NAV_vDrawPreviewThumbnail(&s.bm, nullptr);
  }

  static constexpr COLOR kPicture = 0x07E0, kFirstRow = 0xF800;
  std::unique_ptr<THUMBNAIL_DATA_FILE> pData;
  THUMBNAIL_HEADER_TYPE header{};
};

// Away from the edges the frame hangs below the waypoint: its right edge 107
// pixels right of it, its top just below the cursor icon.
TEST_F(NavThumbnail, FrameBelowTheWaypoint) {
  Surface s(600, 400, kBackground);
  Draw(s, POINT{0, 100}, CHART_VIEW_PRIORITY);
  const S32 px = 300, py = 300, h = Waypointcursor_icon.nWidth / 2;
  const Extent pic = s.Bounds(kPicture);
  EXPECT_EQ(pic.left, px - 107 + 7);
  EXPECT_EQ(pic.right, px - 107 + 7 + 199);
  EXPECT_EQ(s.Bounds(kFirstRow), (Extent{px - 100, py - 134 - h + 7, px + 99, py - 134 - h + 7}));
  EXPECT_EQ(pic.top, py - 134 - h + 7 + 119);
  EXPECT_EQ(s.At(px - 107, py - 134 - h), gCOLOR_pcolColorTable[128]) << "the frame's lower left corner";
  EXPECT_EQ(s.At(px - 107 + 213, py - 134 - h + 133), gCOLOR_pcolColorTable[128]) << "its upper right corner";
}

// Near the right edge the frame moves left so that it ends at the clip edge;
// in the chart-plus-forward-view split it sits right of the waypoint, and
// what falls off the pane is not written (the sanitizer watches the buffer).
TEST_F(NavThumbnail, KeptInsideTheClipEdge) {
  Surface s(600, 400, kBackground);
  Draw(s, POINT{290, 100}, CHART_VIEW_PRIORITY);
  const S32 right = s.bm.s32ClipRight;
  EXPECT_EQ(s.Bounds(kPicture).right, right - 214 + 7 + 199);
  EXPECT_EQ(s.At(right - 1, 300 - 134 - Waypointcursor_icon.nWidth / 2), gCOLOR_pcolColorTable[128])
      << "the frame ends at the clip edge";

  Surface f(600, 400, kBackground);
  Draw(f, POINT{0, 0}, CHART_PLUS_FV_VIEW_PRIORITY);
  const S32 h = Waypointcursor_icon.nWidth / 2;
  EXPECT_EQ(f.Bounds(kPicture).left, 300 + h + 7) << "right of the waypoint";
  EXPECT_EQ(f.Bounds(kFirstRow).bottom, 200 - 67 + 7);

  Surface e(300, 200, kBackground);
  Draw(e, POINT{100, -90}, CHART_PLUS_FV_VIEW_PRIORITY);
  EXPECT_GT(e.Count(kPicture), 0);
}

// The chart pane drawn with the cursor on hands its geometry to the thumbnail
// and registers the thumbnail's layer once; the inactive side of a split does
// not.
TEST_F(NavThumbnail, TheChartPaneHandsItsGeometryOver) {
  navtask::s_pSnapshotThumbnailPreview = &header;
  navtask::s_SnapshotNVI = NAV_VIEW_INFO{};
  navtask::s_bRegisterThumbnailLayer = TRUE;
  Surface s(300, 200, kBackground);
  NAV_VIEW_INFO n = View(s, {120, 80});
  n.ptCenterMM = POINT{5000, 7000};
  T_NAV_vDrawChartOverlay(&n, FALSE, FALSE);
  EXPECT_EQ(navtask::s_SnapshotNVI.ptCenterMM.x, 0);
  EXPECT_TRUE(navtask::s_bRegisterThumbnailLayer);
  T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
  EXPECT_EQ(navtask::s_SnapshotNVI.ptCenterMM.x, 5000);
  EXPECT_EQ(navtask::s_SnapshotNVI.CenterOffset.y, 80);
  EXPECT_EQ(navtask::s_SnapshotNVI.nPixelsPerMMM, kOnePixelPerMetre);
  EXPECT_FALSE(navtask::s_bRegisterThumbnailLayer);
}

// "View Snapshot" without an open thumbnail, or with a picture of the wrong
// size, is refused and registers nothing; closing with nothing open is a no-op.
TEST_F(NavThumbnail, ViewSnapshotRefusedWithoutAThumbnail) {
  Signalled(SEMA_KEYCLICK_BAD);
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(navtask::s_bSnapshotPreviewImage);
  header.bWrongSizeThumbnail = TRUE;
  navtask::s_pSnapshotThumbnailPreview = &header;
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(navtask::s_bSnapshotPreviewImage);
  T_NAV_vUnRegisterSnapshotPreviewLayer();
  EXPECT_FALSE(navtask::s_bSnapshotPreviewImage);
}

// With no card task to load the picture the request goes nowhere: the click
// is refused and the page taken for it is given back (the sanitizer's leak
// check watches); the layer's draw function then shows only the frame.
TEST_F(NavThumbnail, ViewSnapshotRefusedWhenNobodyLoadsThePicture) {
  navtask::s_pSnapshotThumbnailPreview = &header;
  Signalled(SEMA_KEYCLICK_GOOD);
  Signalled(SEMA_KEYCLICK_BAD);
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(Signalled(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(navtask::s_bSnapshotPreviewImage);
  Surface s(800, 480, kBackground);
  T_NAV_vRenderViewSnapshot(&s.bm, nullptr);
  EXPECT_GT(s.bm.pixels_wide * s.bm.pixels_high - s.Count(kBackground), 0) << "the frame";
  EXPECT_EQ(s.At(400, 240), kBackground) << "no picture inside it";
}

// The bearing service answers 0.0 while the current route is empty.
TEST_F(NavPanes, TargetBearingWithoutARouteIsZero) {
  Gps(POINT{0, 0});
  PutWaypoint(0, POINT{1000, 0});
  EXPECT_EQ(T_NAV_vGetTargetBearing(1), 0.0f);
}

}  // namespace
