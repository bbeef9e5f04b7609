// The radar task driven directly: its range tables and scale, the radar
// state and the views, the zoom keys, the picture and its overlays, the
// three edit modes, the cursor and the readout boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "key_click.h"
#include "key_message.h"
#include "test_surface.h"
#include "sema_id.h"
#include "radar_store.h"
#include "t_radar_private.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include "GRLIB/grlib.h"
#include "ais/ais_pool.h"
#include "database/u_convert.h"
#include "gfx_assets/g_icon.h"

using namespace radar;
using namespace radarstore;
using testsupport::Click;
using testsupport::Key;

namespace {

MESSAGE_NEW_DATA NewData(const char *id, U32 v) {
  MESSAGE_NEW_DATA m{};
  m.FourCharId = FCID(id[0], id[1], id[2], id[3]);
  m.dbValue.u32Val = v;
  m.bValid = TRUE;
  return m;
}

using Radar = RadarTaskTest;

WINDOW_SPECIFICATION Full() {
  WINDOW_SPECIFICATION w{};
  w.currentLayer = RADAR_VIEW_PRIORITY;
  w.drawWindowType = SPLIT_FULL_WINDOW;
  w.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  return w;
}

}  // namespace

TEST_F(Radar, RingsIntervalsAndScaleFollowTheRange) {
  const float intervals[17] = {0.0625f, 0.125f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f,
                               1,       1,      2,     2,     4,     4,     6,     6};
  for (U32 i = 0; i < 17; ++i) {
    SetF("CRRG", s_RadarRangeInNMTable[i]);
    T_RADAR_vSetRangeIdx(i);
    EXPECT_FLOAT_EQ(s_fRadarRangeInterval, intervals[i]) << i;
  }
  // At latitude 0 one nautical mile is 1/60 degree: 1,843 Mercator metres.
  SetF("CRRG", 1);
  EXPECT_NEAR(T_RADAR_fCalcPixelsPerMM(), 240.0 / 1843, 1e-4);
  SetF("ILTD", 60);
  SetF("ILND", 10);
  EXPECT_LT(T_RADAR_fCalcPixelsPerMM(), 0.1f);
  // An index outside the tables is no range: no rings, never read past them.
  T_RADAR_vSetRangeIdx(17);
  EXPECT_EQ(s_u8NumberOfRangeRings, 0);
  EXPECT_EQ(s_fRadarRangeInterval, 0);
  T_RADAR_vSetRangeIdx(0xFFFFFFFF);
  EXPECT_EQ(s_u32RangeIdx, RADAR_RANGE_NONE);
}

TEST_F(Radar, DefaultsWithoutARangeIndexKeepNoRange) {
  T_RADAR_vSetDefaults(FALSE);
  EXPECT_EQ(s_u32RangeIdx, RADAR_RANGE_NONE);
  EXPECT_EQ(s_u8NumberOfRangeRings, 0);
  SetU("SVRD", FALSE);
  H_DATABASE_bUpdateEverythingS32(FCID("SZRC"), 70, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_RADAR_vSetDefaults(TRUE);
  EXPECT_EQ(GetU("SVRD"), 1u);
  EXPECT_EQ(GetU("SZRC"), 40u);
  EXPECT_EQ(GetF("CRE1"), 999.0f);
}

TEST_F(Radar, RadarStateSetsUpAndRemovesTheViews) {
  T_RADAR_vHandleRadarState(RADAR_STATE_STANDBY);
  EXPECT_TRUE(s_bViewSetup);
  EXPECT_FALSE(s_bRadarReadyShown);
  T_RADAR_vHandleRadarState(RADAR_STATE_READY);
  EXPECT_TRUE(s_bRadarReadyShown);
  T_RADAR_vHandleRadarState(RADAR_STATE_ACTIVE);
  T_RADAR_vHandleRadarState(RADAR_STATE_NOT_PRESENT);
  EXPECT_FALSE(s_bViewSetup);
  s_bRadarReadyShown = FALSE;
  s_bPOS_mode = TRUE;
  T_RADAR_vHandleRadarState(RADAR_STATE_ACTIVE);
  EXPECT_TRUE(s_bViewSetup);
  EXPECT_FALSE(s_bRadarReadyShown);
}

TEST_F(Radar, WhichViewsAreRadarViews) {
  EXPECT_TRUE(T_RADAR_bIsMyRadarView(RADAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW));
  EXPECT_TRUE(T_RADAR_bIsMyRadarView(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
  EXPECT_FALSE(T_RADAR_bIsMyRadarView(RADAR_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW));
  EXPECT_FALSE(T_RADAR_bIsMyRadarSplitView(RADAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW));
  SetU("CVAS", SPLIT_LEFT_WINDOW);
  EXPECT_FALSE(T_RADAR_bIsMyRadarInfoView(RADAR_PLUS_CHART_VIEW_PRIORITY));
  SetU("CVAS", SPLIT_RIGHT_WINDOW);
  EXPECT_TRUE(T_RADAR_bIsMyRadarInfoView(RADAR_PLUS_CHART_VIEW_PRIORITY));
}

TEST_F(Radar, ZoomKeysStepThroughTheModelsRanges) {
  struct {
    U32 model;
    float range;
    U32 key;
    float after;
    char click;
  } const cases[] = {
      {12, 0.125f, KEY_BIT_ZOOM_IN, 0.125f, 'b'}, {12, 0.125f, KEY_BIT_ZOOM_OUT, 0.25f, 'g'},
      {12, 1, KEY_BIT_ZOOM_IN, 0.75f, 'g'},       {12, 24, KEY_BIT_ZOOM_OUT, 24, 'b'},
      {14, 36, KEY_BIT_ZOOM_OUT, 36, 'b'},        {14, 24, KEY_BIT_ZOOM_OUT, 32, 'g'},
      {10, 48, KEY_BIT_ZOOM_OUT, 48, 'b'},        {10, 36, KEY_BIT_ZOOM_OUT, 48, 'g'},
      {12, 5, KEY_BIT_ZOOM_IN, 5, 'g'},  // not in the table: accepted, unchanged
  };
  for (const auto &c : cases) {
    s_u32ModelCode = c.model;
    SetF("CRRG", c.range);
    const MSG_KEY_CHANGE k = Key(c.key);
    T_RADAR_vHandleKeys(&k);
    EXPECT_EQ(GetF("CRRG"), c.after) << c.model << " " << c.range;
    EXPECT_EQ(Click(), c.click) << c.model << " " << c.range;
  }
}

TEST_F(Radar, PicturePaletteAndCentre) {
  EXPECT_EQ(ptCentre(WINDOW_LOCATION{0, 479, 799, 0}).x, 480);
  EXPECT_EQ(ptCentre(WINDOW_LOCATION{0, 479, 799, 0}).y, 240);
  EXPECT_EQ(ptCentre(WINDOW_LOCATION{420, 479, 799, 0}).x, 610);
  // Values 0..8 on the row of the centre, one column each, right of it.
  for (U32 v = 0; v <= 8; ++v) s_RadarImageData[(511 + 10 + v) * 1024 + 511] = static_cast<U8>(v);
  const COLOR expect[3][9] = {
      {0, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0xFFE2, 0x4F2B, 0xC618},
      {0, 0x23E5, 0x23E5, 0x23E5, 0x6705, 0x6705, 0x6705, 0xFFE5, 0xC618},
      {0, 0x43A2, 0x45E2, 0x4765, 0xFF05, 0xFFE5, 0xC005, 0xF800, 0xC618},
  };
  for (U32 p = 1; p <= 3; ++p) {
    Surface s(800, 480, 0);
    s_eRadarColorPalette = static_cast<RADAR_COLOR_PALETTE>(p);
    T_RADAR_vDrawPicture(&s.bm, WINDOW_LOCATION{0, 479, 799, 0});
    for (U32 v = 0; v <= 8; ++v) EXPECT_EQ(s.At(480 + 10 + static_cast<S32>(v), 240), expect[p - 1][v]) << p << v;
  }
  // In the split view the picture's centre is the window's.
  Surface s(800, 480, 0);
  s_eRadarColorPalette = RADAR_COLOR_PALETTE1;
  T_RADAR_vDrawPicture(&s.bm, WINDOW_LOCATION{420, 479, 799, 0});
  EXPECT_EQ(s.At(610 + 15, 240), 0xFFE2);
}

// The picture drawn sixteen values at a time gives the same page as one at a
// time, over the page or over a background, for the full and the split
// window and for a window whose clip cuts the picture (rows and columns not
// whole blocks of sixteen); values above 8 leave what is under them.
TEST_F(Radar, PictureIsTheSameDrawnFastOrPlainAndOverABackground) {
  U32 x = 12345;
  for (U8 &v : s_RadarImageData) {
    x = x * 1103515245u + 12345u;
    v = static_cast<U8>((x >> 16) % 12);
  }
  struct Case {
    WINDOW_LOCATION w;
    S32 clipLeft, clipBottom, clipTop;
  } const cases[] = {
      {WINDOW_LOCATION{0, 479, 799, 0}, 0, 0, 479},
      {WINDOW_LOCATION{420, 479, 799, 0}, 420, 0, 479},
      {WINDOW_LOCATION{0, 479, 799, 0}, 203, 7, 470},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clipLeft * 1000 + c.clipBottom);
    Surface background(800, 480, 0);
    for (S32 i = 0; i < 800 * 480; ++i) background.Pixels()[i] = static_cast<COLOR>(i * 7);
    auto draw = [&](bool bFast, bool bOverBackground) {
      Surface s(800, 480, 0x1111);
      if (!bOverBackground)
        std::memcpy(s.Pixels(), background.Pixels(), 800 * 480 * sizeof(COLOR));
      s.bm.s32ClipLeft = c.clipLeft;
      s.bm.s32ClipBottom = c.clipBottom;
      s.bm.s32ClipTop = c.clipTop;
      T_RADAR_bFastColouring = bFast;
      T_RADAR_vDrawPicture(&s.bm, c.w, bOverBackground ? &background.bm : nullptr);
      T_RADAR_bFastColouring = true;
      // Left of the window the page is the chart's: not compared.
      std::vector<U16> px = BitmapTopDown(s.bm);
      for (size_t i = 0; i < px.size(); ++i)
        if (static_cast<S32>(i % 800) < c.w.s32ClipLeft) px[i] = 0;
      return px;
    };
    const std::vector<U16> plain = draw(false, false);
    EXPECT_TRUE(draw(true, false) == plain);
    EXPECT_TRUE(draw(true, true) == plain);
    EXPECT_TRUE(draw(false, true) == plain);
    // Spot check against the picture: the pixel right of the centre.
    const POINT ctr = ptCentre(c.w);
    const U8 v = s_RadarImageData[static_cast<size_t>(511 + 5) * 1024 + 511];
    const size_t at = static_cast<size_t>(479 - ctr.y) * 800 + static_cast<size_t>(ctr.x + 5);
    EXPECT_EQ(plain[at], v >= 1 && v <= 8 ? s_aRadarColorPalette[1][v] : background.At(ctr.x + 5, ctr.y));
  }
}

// An AIS target 500 m north of the boat shows 500 m of picture above the
// centre while the boat heads north, left of it while she heads east (the
// picture is head-up), and not at all with the overlay off.
TEST_F(Radar, AisTargetsTurnWithThePicture) {
  U_CONVERT_vInitialiseConversionUtility();
  COLOR_vSetStandardPalette();
  G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + COLOR_ICON_PALETTE);
  gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_RASTER_PALETTE);
  SetB("SAIS", TRUE);
  SetF("CRRG", 1);
  T_RADAR_vSetRangeIdx(4);
  const float ppm = s_fPixelsPerMM;
  ASSERT_GT(ppm, 0.1f);
  s_bRangeRingOverlayOn = s_bBearingScaleOn = FALSE;
  H_DATABASE_bUpdateEverythingS32(Id("ILAT"), 0, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(Id("ILON"), 0, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ais_InitStruct(T_NMEA_pGetAisPool());
  aisTargetINFO t{};
  t.validTarget = TRUE;
  t.MMSI = 211000001;
  t.ShipType = 70;
  t.Sog = 0;
  t.Latitude = 500 / 110574.3;
  t.Longitude = 0;
  t.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
  ais_InsertTarget(T_NMEA_pGetAisPool(), &t, 0);
  // Lit pixels within 12 of a point.
  auto near = [](const Surface &s, S32 x, S32 y) {
    int n = 0;
    for (S32 dy = -12; dy <= 12; ++dy)
      for (S32 dx = -12; dx <= 12; ++dx) n += s.At(x + dx, y + dy) != 0;
    return n;
  };
  const S32 d = static_cast<S32>(std::lround(500 * ppm));
  struct Case {
    float heading;
    BOOLEAN bOverlay;
    int above, left;
  } const cases[] = {{0, TRUE, 1, 0}, {90, TRUE, 0, 1}, {0, FALSE, 0, 0}};
  int view = 20000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.heading);
    SetF("IHDG", c.heading);
    s_bAisOverlayOn = c.bOverlay;
    s_eCurrentView = static_cast<LAYER_ID>(++view);
    Surface s(800, 480, 0);
    WINDOW_SPECIFICATION w = Full();
    T_RADAR_vDrawView(&s.bm, &w);
    EXPECT_EQ(near(s, 480, 240 + d) > 20, c.above == 1);
    EXPECT_EQ(near(s, 480 - d, 240) > 20, c.left == 1);
    EXPECT_EQ(near(s, 480 + d, 240), 0);
  }
  ais_InitStruct(T_NMEA_pGetAisPool());
}

TEST_F(Radar, ViewDrawsRingsHeadingAndBearingLines) {
  SetF("CRRG", 1.5f);
  T_RADAR_vSetRangeIdx(5);  // 6 rings
  s_fEbl[0] = 90;
  s_eCurrentView = static_cast<LAYER_ID>(12345);  // a view change: the rings are rebuilt
  Surface s(800, 480, 0);
  WINDOW_SPECIFICATION w = Full();
  T_RADAR_vDrawView(&s.bm, &w);
  for (S32 i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.At(480, 240 - 40 * i), 0x8618) << i;  // diameter 80 i
    EXPECT_EQ(s.At(480, 240 - 40 * i + 1), 0x8618) << i;  // and one less
  }
  // The outermost ring carries the bearing scale's ticks, and its bearings
  // are drawn over the rings near it ("90" right of the centre).
  const COLOR scale = gCOLOR_pcolColorTable[COLOR_ICON_PALETTE + 3];
  EXPECT_EQ(s.At(240, 240), scale);
  int digits = 0;
  for (S32 y = 230; y <= 250; ++y)
    for (S32 x = 680; x <= 705; ++x) digits += s.At(x, y) == scale;
  EXPECT_GT(digits, 30);
  EXPECT_EQ(s.At(480, 300), 0x0700);  // heading line, up to the top over the scale
  EXPECT_EQ(s.At(479, 300), 0x0700);
  EXPECT_EQ(s.At(480, 475), 0x0700);
  EXPECT_EQ(s.At(530, 240), 0x6E7E);  // EBL 1 at 90 degrees, twice
  EXPECT_EQ(s.At(530, 241), 0x6E7E);
  EXPECT_EQ(s.At(530, 242), 0);
}

TEST_F(Radar, EblVrmEditSteps) {
  SetF("CRRG", 1);
  s_fRadarRangeInNM = 1;
  T_RADAR_vHandleEblVrm1();
  EXPECT_TRUE(s_bEblVrmInProgress);
  EXPECT_FLOAT_EQ(s_fEbl[0], 10);
  EXPECT_FLOAT_EQ(s_fVrm[0], 0.33f);
  Click();
  struct {
    float ebl, vrm;
    CURSOR_POSITION dir;
    U32 count;
    float eblAfter, vrmAfter;
    char click;
  } const cases[] = {
      {10, 0.5f, CURSOR_EAST, 4, 11.40625f, 0.5f, 'g'},
      {359.9f, 0.5f, CURSOR_EAST, 1, 0.2515625f, 0.5f, 'g'},
      {0.1f, 0.5f, CURSOR_WEST, 1, 359.74844f, 0.5f, 'g'},
      {10, 0, CURSOR_SOUTH, 1, 10, 0, 'b'},
      {10, 1, CURSOR_NORTH, 1, 10, 1, 'b'},
      {10, 0.5f, CURSOR_NORTH, 24, 10, 0.6f, 'g'},
      {10, 0.5f, CURSOR_NORTH_EAST, 3, 10, 0.5f, 'g'},
  };
  for (const auto &c : cases) {
    s_fEbl[0] = c.ebl;
    s_fVrm[0] = c.vrm;
    const MSG_KEY_CHANGE k = Key(KEY_BIT_CURSOR, c.dir, c.count);
    T_RADAR_bHandleEblVrmKeys(&k);
    EXPECT_NEAR(s_fEbl[0], c.eblAfter, 1e-3) << c.ebl;
    EXPECT_NEAR(s_fVrm[0], c.vrmAfter, 1e-4) << c.vrm;
    EXPECT_EQ(Click(), c.click) << c.ebl << " " << c.vrm;
  }
  // EXIT puts back the values of the start and writes them.
  const MSG_KEY_CHANGE exit = Key(KEY_BIT_EXIT);
  T_RADAR_bHandleEblVrmKeys(&exit);
  EXPECT_FALSE(s_bEblVrmInProgress);
  EXPECT_EQ(GetF("CRE1"), 999.0f);
  EXPECT_EQ(GetF("CRV1"), 999.0f);
}

TEST_F(Radar, HeadingLineStepsWrapAt1024) {
  struct {
    U32 from;
    CURSOR_POSITION dir;
    U32 count;
    U32 to;
  } const cases[] = {{1023, CURSOR_EAST, 1, 1024}, {1024, CURSOR_EAST, 1, 1},  {0, CURSOR_WEST, 1, 1023},
                     {5, CURSOR_NORTH, 3, 5},      {5, CURSOR_SOUTH_WEST, 3, 2}};
  SetU("SRHA", 0);
  T_RADAR_vHandleAdjustHeadingLine();
  ASSERT_TRUE(s_bHeadingLineAdjustmentInProgress);
  for (const auto &c : cases) {
    s_u32HeadingLineAdjustment = c.from;
    const MSG_KEY_CHANGE k = Key(KEY_BIT_CURSOR, c.dir, c.count);
    T_RADAR_bHandleHeadingLineAdjustmentKeys(&k);
    EXPECT_EQ(GetU("SRHA"), c.to) << c.from;
  }
  const MSG_KEY_CHANGE exit = Key(KEY_BIT_EXIT);
  T_RADAR_bHandleHeadingLineAdjustmentKeys(&exit);
  EXPECT_EQ(GetU("SRHA"), 0u);
  EXPECT_FALSE(s_bHeadingLineAdjustmentInProgress);
}

// Each edit starts its own count of steps: a second edit turning the other
// way is not taken for the first one's direction.
TEST_F(Radar, SectorEditWritesItClockwise) {
  struct {
    CURSOR_POSITION dir;
    U32 sb, se;
  } const cases[] = {{CURSOR_EAST, 1000, 16}, {CURSOR_WEST, 960, 1000}};
  for (const auto &c : cases) {
    SetU("SRSB", 1000);
    SetU("SRSE", 0);
    T_RADAR_vHandleSectorBlanking();
    ASSERT_TRUE(s_bSectorBlankingInProgress);
    const MSG_KEY_CHANGE info = Key(KEY_BIT_INFO);
    T_RADAR_bHandleSectorBlankingKeys(&info);
    for (int i = 0; i < 4; ++i) {
      const MSG_KEY_CHANGE k = Key(KEY_BIT_CURSOR, c.dir, 10);
      T_RADAR_bHandleSectorBlankingKeys(&k);
    }
    T_RADAR_bHandleSectorBlankingKeys(&info);
    EXPECT_FALSE(s_bSectorBlankingInProgress);
    EXPECT_EQ(GetU("SRSB"), c.sb);
    EXPECT_EQ(GetU("SRSE"), c.se);
  }
  T_RADAR_vHandleClearSectorBlanking();
  EXPECT_EQ(GetU("SRSB"), 0u);
  EXPECT_EQ(GetU("SRSE"), 0u);
}

TEST_F(Radar, EditModesAreRefusedOutsideARadarView) {
  SetU("CVEW", 3);
  T_RADAR_vHandleAdjustHeadingLine();
  EXPECT_FALSE(s_bHeadingLineAdjustmentInProgress);
  T_RADAR_vHandleEblVrm2();
  EXPECT_FALSE(s_bEblVrmInProgress);
  EXPECT_EQ(s_fEbl[1], 999.0f);
  EXPECT_EQ(Click(), 'b');
}

TEST_F(Radar, CursorMovesAndBecomesAChartPosition) {
  CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 0, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  SetF("IHDG", 90);
  // No range: no scale, and the cursor is refused.
  const MSG_KEY_CHANGE up = Key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  T_RADAR_vHandleKeys(&up);
  EXPECT_EQ(Click(), 'b');
  SetF("CRRG", 1);
  T_RADAR_vSetRangeIdx(4);
  T_RADAR_vHandleKeys(&up);
  EXPECT_EQ(GetU("ICAC"), 1u);
  EXPECT_EQ(s_ptCurrentCursorPosition.x, 480);
  EXPECT_EQ(s_ptCurrentCursorPosition.y, 241);
  EXPECT_EQ(Click(), 'g');
  const MSG_KEY_CHANGE held = Key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  T_RADAR_vHandleKeys(&held);
  EXPECT_EQ(s_ptCurrentCursorPosition.y, 247);
  // Head-up with heading 90: straight up is east.
  s_ptCurrentCursorPosition.y = 240 + 100 - 6;
  T_RADAR_vHandleKeys(&held);
  S32 x = 0, y = 0;
  H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr);
  H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr);
  EXPECT_NEAR(x, 100 / s_fPixelsPerMM, 2);
  EXPECT_NEAR(y, 0, 2);
  // The window holds the cursor half an icon from its edge.
  for (int i = 0; i < 100; ++i) T_RADAR_vHandleKeys(&held);
  EXPECT_LT(s_ptCurrentCursorPosition.y, 479);
}

// With the navigation overlay on, the cursor moving up a head-up picture
// (heading 90: towards the east) jumps onto a waypoint 60 pixels east of the
// boat once it is within 10 pixels, stays on it for a small step, and leaves
// it when moved more than 10 pixels past it; with the overlay off it passes by.
TEST_F(Radar, CursorSnapsToAWaypointAheadWithTheOverlayOn) {
  U_CONVERT_vInitialiseConversionUtility();  // distances in metres
  CursorWindow = WINDOW_LOCATION{0, 479, 799, 0};
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 0, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 0, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  SetF("IHDG", 90);
  SetF("CRRG", 1);
  T_RADAR_vSetRangeIdx(4);
  WAYPOINT wp{};
  wp.u8Status = WAYPOINT_STATUS_WAYPOINT;
  std::memcpy(wp.sName, "SNAP", 4);
  wp.pt = POINT{static_cast<S32>(std::lround(60 / s_fPixelsPerMM)), 0};
  const U16 id = T_NAV_nAddWaypoint(&wp, FALSE);
  ASSERT_NE(id, NAV_NO_ITEM);
  const MSG_KEY_CHANGE up = Key(KEY_BIT_CURSOR, CURSOR_NORTH, 1), held = Key(KEY_BIT_CURSOR, CURSOR_NORTH, 2);
  auto icln = [] {
    S32 x = 0;
    H_DATABASE_bFetchS32(FCID("ICLN"), &x, nullptr, nullptr);
    return x;
  };
  for (const BOOLEAN bOverlay : {FALSE, TRUE}) {
    SCOPED_TRACE(bOverlay);
    s_bNavigationOverlayOn = bOverlay;
    SetU("ICAC", 0);
    s_u32CursorWaypoint = 0xFFFF;
    T_RADAR_vHandleKeys(&up);  // the cursor appears at the centre
    while (s_ptCurrentCursorPosition.y < 240 + 48) T_RADAR_vHandleKeys(&held);
    ASSERT_EQ(s_ptCurrentCursorPosition.y, 240 + 49);
    EXPECT_EQ(s_u32CursorWaypoint, 0xFFFFu);
    T_RADAR_vHandleKeys(&held);  // 55: within 10 pixels of the waypoint at 60
    if (!bOverlay) {
      EXPECT_EQ(s_ptCurrentCursorPosition.y, 240 + 55);
      EXPECT_EQ(s_u32CursorWaypoint, 0xFFFFu);
      continue;
    }
    EXPECT_EQ(s_u32CursorWaypoint, id);
    EXPECT_EQ(icln(), wp.pt.x);
    EXPECT_NEAR(s_ptCurrentCursorPosition.y, 240 + 60, 1);
    EXPECT_NEAR(s_ptCurrentCursorPosition.x, 480, 1);
    T_RADAR_vHandleKeys(&held);  // 6 pixels on: still on it
    EXPECT_EQ(s_u32CursorWaypoint, id);
    T_RADAR_vHandleKeys(&held);  // 12 pixels past the waypoint: off again
    EXPECT_EQ(s_u32CursorWaypoint, 0xFFFFu);
    EXPECT_GT(icln(), wp.pt.x);
  }
}

TEST_F(Radar, ReadoutBoxesAndTheirNumbers) {
  Surface s(800, 480, 0);
  s_fRadarRangeInterval = 0.25f;
  s_fRadarRangeInNM = 1;
  EXPECT_EQ(T_RADAR_vDrawReadoutInfoBox(&s.bm, 0, -1), 0);
  EXPECT_EQ(s.At(799 - 10, 20), 0x6418);  // the range box, right
  SetU("CRGN", 50);
  EXPECT_EQ(T_RADAR_vDrawReadoutInfoBox(&s.bm, 0, -1), 49);
  s_fVrm[0] = 0.5f;
  s_fEbl[0] = 20;
  EXPECT_EQ(T_RADAR_vDrawReadoutInfoBox(&s.bm, 0, -1), 94);
  char t[32];
  struct {
    void (*f)(float, char *, size_t);
    float v;
    const char *text;
  } const cases[] = {
      {T_RADAR_vFormatEbl, 359.6f, "0\xBA"},       {T_RADAR_vFormatEbl, -10, "350\xBA"},
      {T_RADAR_vFormatVrm, 10, "10.000"},          {T_RADAR_vFormatVrm, 12.25f, "12"},
      {T_RADAR_vFormatRange, 0.125f, "0.125"},     {T_RADAR_vFormatRange, 0.75f, "0.75"},
      {T_RADAR_vFormatRange, 1.5f, "1.5"},         {T_RADAR_vFormatRange, 24, "24"},
      {T_RADAR_vFormatRingInterval, 0.0625f, "0.062"}, {T_RADAR_vFormatRingInterval, 6, "6"},
  };
  for (const auto &c : cases) {
    c.f(c.v, t, sizeof t);
    EXPECT_STREQ(t, c.text) << c.v;
  }
}

TEST_F(Radar, NewDataFollowsTheSettings) {
  struct {
    const char *id;
    U32 v;
  } const steps[] = {{"SRRC", 2}, {"SRRO", 2}, {"SRSB", 100}, {"SRMC", 10}, {"SRRC", 7}};
  for (const auto &s : steps) {
    const MESSAGE_NEW_DATA m = NewData(s.id, s.v);
    T_RADAR_vHandleNewData(&m);
  }
  EXPECT_EQ(s_eRadarColorPalette, RADAR_COLOR_PALETTE1);  // 7 is no palette
  EXPECT_EQ(s_eRadarOrientation, RADAR_NORTHUP);
  EXPECT_EQ(s_eSectorBlankingState, SECTOR_BLANKING_STATE_EXIST);
  EXPECT_EQ(s_u32ModelCode, 10u);
}

// While a sector is being set, the part of the picture circle between its two
// lines, the way the fill runs, is lightened; outside the sector and the
// circle nothing changes.
TEST_F(Radar, SectorBeingSetIsLightened) {
  WINDOW_SPECIFICATION w = Full();
  struct Case {
    S8 direction;
    bool northEast, southEast, northWest;  // lightened at 45, 135 and 315 degrees
  } cases[] = {{1, true, false, false}, {-1, false, true, true}};
  for (const Case &c : cases) {
    s_bSectorBlankingInProgress = TRUE;
    s_eSectorBlankingState = SECTOR_BLANKING_STATE_END;
    s_u32SectorBlankingStart = 0;  // from the top
    s_u32SectorBlankingEnd = 256;  // to the east
    s_s8SectorFillDirection = c.direction;
    Surface s(800, 480, 0);
    T_RADAR_vDrawRadarOverlayLayer(&s.bm, &w);
    EXPECT_EQ(s.At(480 + 100, 240 + 100) != 0, c.northEast) << int{c.direction};
    EXPECT_EQ(s.At(480 + 100, 240 - 100) != 0, c.southEast) << int{c.direction};
    EXPECT_EQ(s.At(480 - 100, 240 + 100) != 0, c.northWest) << int{c.direction};
    EXPECT_EQ(s.At(480 + 200, 240 + 200), 0) << "outside the circle";
    EXPECT_EQ(s.At(481, 241), 0) << "next to the centre";
    if (c.direction == 1) CheckScreen(s.bm, "radar", "sector_being_set");
  }
  s_bSectorBlankingInProgress = FALSE;
}

// Each edit mode shows which keys do what, in a framed box right of the data
// column at the top: the heading line and the sector with two rows, the
// bearing line and range marker with three.
TEST_F(Radar, EditModesShowTheirKeys) {
  WINDOW_SPECIFICATION w = Full();
  struct Case {
    const char *name;
    BOOLEAN *mode;
    S32 bottom;
  } cases[] = {{"instructions_heading_line", &s_bHeadingLineAdjustmentInProgress, 426},
               {"instructions_ebl_vrm", &s_bEblVrmInProgress, 399}};
  for (const Case &c : cases) {
    *c.mode = TRUE;
    s_u8EblVrm = 1;
    s_fEbl[0] = 45;
    s_fVrm[0] = 0.5f;
    Surface s(800, 480, 0);
    T_RADAR_vDrawRadarOverlayLayer(&s.bm, &w);
    const Extent box = s.Bounds(gCOLOR_pcolColorTable[35], 300, 479);
    EXPECT_EQ(box.left, 160) << c.name;
    EXPECT_EQ(box.right, 160 + 165) << c.name;
    EXPECT_EQ(box.bottom, c.bottom) << c.name;
    CheckScreen(s.bm, "radar", c.name);
    *c.mode = FALSE;
  }
  s_u8EblVrm = 0;
}
