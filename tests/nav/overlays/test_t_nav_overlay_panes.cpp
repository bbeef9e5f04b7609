// The navigation picture over the radar pane, the 360 sonar picture and the
// manager's small chart, the snapshot thumbnail beside its waypoint, and the
// autopilot's tracks over the chart and radar panes, each on a small plain
// pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "GRLIB/grlib.h"
#include "card/t_mmc_snapshot.h"
#include "gfx_assets/g_icondata.h"
#include "graphics/g_bitmap.h"
#include "nav/t_nav.h"
#include "nav/t_nav_overlay.h"
#include "nav_task_support.h"
#include "navgroup/t_nav_group_data.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_cursor_private.h"
#include "t_nav_draw.h"
#include "t_nav_twr_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"
#include "navgroup/t_nav_group.h"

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
    T_NAV_GROUP_vRebuildVisibleTable();  // the overlays read the table of visible waypoints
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

// ---- The autopilot's tracks ----------------------------------------------------------------------

constexpr U32 kOwnColour = 5;

COLOR Pilot(U32 n) { return COLOR_vGetKorvelColorDef(n); }

int CountRows(const Surface &s, COLOR c, S32 y0, S32 y1) {
  int n = 0;
  for (S32 y = y0; y <= y1; ++y)
    for (S32 x = 0; x < s.bm.pixels_wide; ++x) n += s.At(x, y) == c;
  return n;
}

// n points along a line from p0, step apart, in one colour and style.
void FillTrack(WAKELINE &w, U32 n, POINT p0, POINT step, const char *name, U32 colour = kOwnColour,
               U32 style = WAKELINE_STYLE_THIN) {
  w = WAKELINE{};
  w.tHeader.nCount = n;
  w.tHeader.u32DateTime = 1700000000;
  w.tHeader.u32Visible = 1;
  w.tHeader.u32Color = colour;
  w.tHeader.u32Style = style;
  std::memcpy(w.tHeader.sName, name, std::min(std::strlen(name), sizeof w.tHeader.sName));
  for (U32 i = 0; i < n; ++i)
    w.aTrackPoints[i] = POINT{p0.x + static_cast<S32>(i) * step.x, p0.y + static_cast<S32>(i) * step.y};
  const POINT last = w.aTrackPoints[n - 1];
  w.tHeader.ptLowerLeft = POINT{std::min(p0.x, last.x), std::min(p0.y, last.y)};
  w.tHeader.ptUpperRight = POINT{std::max(p0.x, last.x), std::max(p0.y, last.y)};
}

class NavAutopilotOverlays : public NavPanes {
 protected:
  void SetUp() override {
    NavPanes::SetUp();
    SetBool("SIUF", true);
    // The dash pattern the unit registers at start.
    ASSERT_TRUE(navtask::bRegisterOverlayBitmaps());
  }

  // The track the autopilot holds, allocated as the autopilot link's copy is
  // (the task frees it).
  static WAKELINE &Hold(WAKELINE_TYPE eType, U32 n, POINT p0, POINT step, const char *name) {
    auto *p = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
    FillTrack(*p, n, p0, step, name, eType == WAKELINE_TYPE_FTC ? navtask::WKLN_COLOUR_CONTOUR : kOwnColour);
    navtask::s_tNavWklnData.pWakeline = p;
    navtask::s_tNavWklnData.eWklnType = eType;
    return *p;
  }
  // Draws the chart (or radar) overlay on a 300 x 200 pane centred on (0, 0).
  static void Draw(Surface &s, bool bRadar, bool bCursor = false) {
    NAV_VIEW_INFO n = View(s, {150, 100});
    if (bRadar)
      T_NAV_vDrawRadarOverlay(&n, bCursor ? TRUE : FALSE, FALSE);
    else
      T_NAV_vDrawChartOverlay(&n, bCursor ? TRUE : FALSE, FALSE);
  }
};

// A followed track on both panes: the whole track in its own colour, the
// way from the approach waypoint onto its closest point and the part still
// to travel in the autopilot's colour; heading for the start the other part
// is the one still to travel. Without an autopilot ever connected nothing.
TEST_F(NavAutopilotOverlays, FollowedTrackWithTheWayOntoIt) {
  const COLOR kActive = Pilot(19), kOwn = Pilot(kOwnColour);
  ASSERT_NE(kActive, kOwn);
  // Eleven points from (-100, 50) to (100, 50); the approach waypoint below
  // point 5 at (0, 50).
  const U16 wpt = PutWaypoint(0, POINT{0, -60}, "AP", WAYPOINT_STATUS_TEMPORARY);
  struct Case {
    bool bRadar, bToStart, bPilot;
  } cases[] = {
      {false, false, true}, {true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
  for (const Case &c : cases) {
    SetUp();
    SetBool("SIUF", c.bPilot);
    PutWaypoint(0, POINT{0, -60}, "AP", WAYPOINT_STATUS_TEMPORARY);
    Hold(WAKELINE_TYPE_REGULAR, 11, POINT{-100, 50}, POINT{20, 0}, "FOLLOW");
    navtask::s_tNavWklnData.u16wpt = wpt;
    navtask::s_tNavWklnData.u32ClosestTP = 5;
    navtask::s_tNavWklnData.bToStart = c.bToStart ? TRUE : FALSE;
    Surface s(300, 200, kBackground);
    Draw(s, c.bRadar);
    const std::string what = std::string(c.bRadar ? "radar" : "chart") + (c.bToStart ? " to start" : " to end");
    if (!c.bPilot) {
      EXPECT_EQ(s.Count(kActive) + s.Count(kOwn), 0) << "no autopilot: nothing";
      continue;
    }
    // The way on: straight up from the waypoint (150, 40) to (150, 150),
    // above the waypoint's proximity flag on the chart.
    EXPECT_EQ(s.At(150, 125), kActive) << what;
    // The part still to travel is in the active colour, the other in its own.
    // (The name beside the start icon reaches x = 110.)
    const S32 travelled = c.bToStart ? 170 : 130, ahead = c.bToStart ? 130 : 170;
    EXPECT_EQ(s.At(ahead, 150), kActive) << what;
    EXPECT_EQ(s.At(travelled, 150), kOwn) << what;
  }
}

// The contour the autopilot follows: the leg from where the boat joined it
// to its closest point in the active colour and the contour itself; the
// contour track is drawn whenever it is visible, held or not.
TEST_F(NavAutopilotOverlays, ContourTrackAndTheLegOntoIt) {
  const COLOR kContour = Pilot(navtask::WKLN_COLOUR_CONTOUR);
  for (bool bRadar : {false, true}) {
    SetUp();
    FillTrack(navtask::s_tContourWakeline, 6, POINT{-100, -40}, POINT{40, 0}, "CONTOUR", 3);
    Surface s(300, 200, kBackground);
    Draw(s, bRadar);
    EXPECT_EQ(s.At(170, 60), Pilot(3)) << "the visible contour track";
    navtask::s_tContourWakeline.tHeader.u32Visible = 0;
    Surface hidden(300, 200, kBackground);
    Draw(hidden, bRadar);
    EXPECT_EQ(hidden.Count(Pilot(3)), 0) << "a hidden contour track is left out";

    Hold(WAKELINE_TYPE_FTC, 6, POINT{-100, 40}, POINT{40, 0}, "FTC");
    navtask::s_tNavWklnData.u32ClosestTP = 3;  // (20, 40)
    navtask::s_tNavWklnData.ptBoatAtFTCSegStart = POINT{20, -80};
    for (bool bJoined : {false, true}) {
      navtask::s_tNavWklnData.bValidBoatPos = bJoined ? TRUE : FALSE;
      Surface held(300, 200, kBackground);
      Draw(held, bRadar);
      EXPECT_EQ(held.At(110, 140), kContour) << "the contour followed";
      EXPECT_EQ(held.At(170, 80) == Pilot(19), bJoined) << "the leg onto it only once the boat joined";
    }
  }
}

// The track being recorded, with a fix, runs on to the boat; without one
// the unit says a fix is needed and draws the recorded part alone.
TEST_F(NavAutopilotOverlays, RecordingRunsOnToTheBoat) {
  Hold(WAKELINE_TYPE_RECORDING, 5, POINT{-100, 0}, POINT{20, 0}, "REC");
  Gps(POINT{-20, 80});
  Surface s(300, 200, kBackground);
  Draw(s, false);
  EXPECT_EQ(s.At(110, 100), Pilot(kOwnColour)) << "the recorded part";
  EXPECT_EQ(s.At(130, 140), Pilot(kOwnColour)) << "the leg to the boat";
  EXPECT_EQ(NAVT_nCount("error"), 0);

  H_DATABASE_vRelinquishOwnership(FCID("ILAT"));
  H_DATABASE_vRelinquishOwnership(FCID("ILON"));
  Surface t(300, 200, kBackground);
  Draw(t, true);
  EXPECT_EQ(t.At(110, 100), Pilot(kOwnColour));
  EXPECT_EQ(t.At(130, 140), kBackground);
  EXPECT_EQ(NAVT_tLast("error").p, &NAV_GPS_Fix_Required);
}

// The stored track being moved or copied is drawn dashed, its preview
// solid where the move puts it, with the arrow of the move on the pane's
// reference pixel.
TEST_F(NavAutopilotOverlays, MoveCopyPreviewWithItsArrow) {
  FillTrack(twr::s_Wakeline[3], 11, POINT{-100, -60}, POINT{20, 0}, "MOVED");
  auto ownPixels = [&](U32 nMoving, bool bPreview) {
    navtask::s_u32MoveCopyWklnId = nMoving;
    if (bPreview) {
      FillTrack(navtask::s_tMoveCopyWkln, 11, POINT{-100, 60}, POINT{20, 0}, "MOVED");
    } else {
      navtask::s_tMoveCopyWkln = WAKELINE{};
    }
    Surface s(300, 200, kBackground);
    Draw(s, false);
    const int nStored = CountRows(s, Pilot(kOwnColour), 0, 60);
    const int nPreview = CountRows(s, Pilot(kOwnColour), 140, 199);
    return std::pair<int, int>{nStored, nPreview};
  };
  const auto plain = ownPixels(0xFFFF, false);
  const auto moving = ownPixels(3, true);
  EXPECT_GT(plain.first, 150);
  EXPECT_LT(moving.first, plain.first * 3 / 4) << "the track being moved is dashed";
  EXPECT_GT(moving.second, 150) << "the preview is drawn solid";
  EXPECT_EQ(plain.second, 0);

  // The arrow of the move sits on the pane's reference pixel, on the radar
  // too, and only while a preview is shown.
  SetFloat("IPID", 90.0f);
  for (bool bPreview : {false, true}) {
    if (bPreview)
      FillTrack(navtask::s_tMoveCopyWkln, 11, POINT{-100, 60}, POINT{20, 0}, "MOVED");
    else
      navtask::s_tMoveCopyWkln = WAKELINE{};
    Surface s(300, 200, kBackground);
    Draw(s, true);
    int nNearCentre = 0;
    for (S32 y = 90; y <= 110; ++y)
      for (S32 x = 140; x <= 160; ++x) nNearCentre += s.At(x, y) != kBackground;
    EXPECT_EQ(nNearCentre > 10, bPreview) << "the arrow";
  }
}

// The stored track under the cursor gets its name on a box beside its start
// icon, on the pane that holds the cursor only.
TEST_F(NavAutopilotOverlays, CursorTrackNameOnTheCursorPaneOnly) {
  FillTrack(twr::s_Wakeline[3], 6, POINT{-60, 0}, POINT{20, 0}, "LEDGE RUN");
  twr::s_Wakeline[3].tHeader.u32Visible = 0;
  SetU32("ICIT", 3);
  const COLOR kBox = navdraw::colEntry(100);
  for (bool bRadar : {false, true}) {
    int nBox[2] = {};
    for (bool bCursor : {false, true}) {
      Surface s(300, 200, kBackground);
      Draw(s, bRadar, bCursor);
      nBox[bCursor] = s.Count(kBox);
    }
    EXPECT_EQ(nBox[0], 0) << "radar " << bRadar;
    // The box holds the name in the large font: wider than 60 pixels.
    EXPECT_GT(nBox[1], 60 * 10) << "radar " << bRadar;
  }
}

// The chart pane as the unit shows it while following a stored track with
// a contour track drawn, a copy being placed and the cursor on a track.
TEST_F(NavAutopilotOverlays, ChartPaneScreen) {
  const U16 wpt = PutWaypoint(0, POINT{-130, -90}, "", WAYPOINT_STATUS_TEMPORARY);
  Hold(WAKELINE_TYPE_REGULAR, 9, POINT{-140, -20}, POINT{30, 6}, "SHORELINE");
  navtask::s_tNavWklnData.u16wpt = wpt;
  navtask::s_tNavWklnData.u32ClosestTP = 2;
  FillTrack(navtask::s_tContourWakeline, 12, POINT{-150, 80}, POINT{27, -3}, "", 3);
  FillTrack(twr::s_Wakeline[3], 6, POINT{20, -110}, POINT{22, 4}, "WEED EDGE", 9, WAKELINE_STYLE_WIDE);
  navtask::s_u32MoveCopyWklnId = 3;
  // The preview has no name until the copy is stored.
  FillTrack(navtask::s_tMoveCopyWkln, 6, POINT{50, -60}, POINT{22, 4}, "", 9, WAKELINE_STYLE_WIDE);
  SetFloat("IPID", 45.0f);
  FillTrack(twr::s_Wakeline[4], 5, POINT{-60, 40}, POINT{25, 10}, "POINT BAR", 12);
  SetU32("ICIT", 4);
  Surface s(360, 240, kBackground);
  NAV_VIEW_INFO n = View(s, {180, 120});
  n.ptBoatMM = POINT{-160, -100};
  T_NAV_vDrawChartOverlay(&n, TRUE, FALSE);
  CheckScreen(s.bm, "nav", "autopilot_tracks_chart");
}

}  // namespace
