// The instrument overlays and the cursor readouts over a blank view: the box
// column with its separators, the choice of readouts while navigating, the
// width queries, the cursor readout's columns and icons; and two whole screens
// against PNGs a person has looked at (tests/info/expected/; after a deliberate
// change of the drawing, VELMAR_UPDATE_EXPECTED=1 rewrites them for a person to
// look at before they are kept).
#include <string>

#include "graphics/g_box.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "info_fixture.h"
#include "alarm/t_alarm.h"
#include "gfx_assets/g_fonts.h"
#include "history/t_n_history.h"
#include "korvel/t_korvel.h"
#include "menu/u_menu.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_infobox.h"
#include "radar/t_radar.h"
#include "view/u_view.h"
#include "info_screen.h"
#include "t_info_private.h"

using namespace infotest;

namespace {

bool g_mob = false;
int g_renderCalls = 0;
POINT g_renderAt{};
// A readout render function: a 156 x 94 box of entry 129.
void RenderBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 /*nLang*/) {
  ++g_renderCalls;
  g_renderAt = *ppt;
  EXPECT_EQ(eDirection, VIBD_DOWN);
  POINT at = *ppt;
  G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[129], &at, 156, 94);
}

COLOR Entry(U32 i) { return gCOLOR_pcolColorTable[i]; }

}  // namespace

BOOLEAN T_NAV_bIsMOBInProgress(void) { return g_mob; }
// The waypoint being navigated to, as the navigation would name and draw it.
void T_NAV_vCopyWaypointName(U32 /*index*/, char *sName, U32 nLimit) {
  if (sName != nullptr && nLimit > 0) std::snprintf(sName, nLimit, "%s", "HARBOUR");
}
U8 T_NAV_u8GetWaypointIcon(U32 /*index*/) { return 0; }
const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {&Waypointcursor_icon};

namespace {

class InfoOverlay : public InfoTest {
 protected:
  void SetUp() override {
    InfoTest::SetUp();
    g_renderCalls = 0;
    g_mob = false;
    PutU32("SFMT", SMALL_TENTHS);
    PutU32("YUDP", U_METRES);
    PutU32("SUTE", U_CELSIUS);
    PutU32("SUSP", U_KNOTS);
    PutU32("SUHD", U_DEG_TRUE);
    PutU32("SUDS", U_NAUT_MILES_FT);
    PutS32("CVEW", SONAR_VIEW_PRIORITY);
    PutS32("CVAS", SPLIT_FULL_WINDOW);
    for (const char *sel : {"SIS1", "SIS2", "SIS3", "SIS4", "SIS5", "CISH", "CISS", "CISB", "CIS1", "CIS2"})
      PutU32(sel, 0, D_FCID);
  }
  void Catalogue() {
    PutFloat("IDEP", 12.3f, D_DEPTH);
    PutFloat("ITMP", 18.4f, D_TEMPERATURE);
    PutFloat("ISPD", 3.0f, D_SPEED);
    PutFloat("IHDG", 123.0f, D_HEADING);
    PutFloat("IBRG", 45.0f, D_HEADING);
    PutU32("BDEP", Id("IDEP"), D_FCID);
    PutU32("BTMP", Id("ITMP"), D_FCID);
    PutU32("BSPD", Id("ISPD"), D_FCID);
    PutU32("BHDG", Id("IHDG"), D_FCID);
    PutU32("BBRG", Id("IBRG"), D_FCID);
    PutU32("BMIS", Id("IMIS"), D_FCID);  // a live item that does not exist
    H_DATABASE_bUpdateEverythingVoidPointer(Id("BPOS"), reinterpret_cast<void *>(&RenderBox), P_NORMAL, D_POINTER,
                                            nullptr, DB_TIMEOUT_NEVER);
  }
  void Sonar() { T_INFO_vDrawInfoLayer_Instrumentation_SonarView(s.pBitmap, &s.spec); }
  Screen s;
};

// ---- The box column ----------------------------------------------------------------------

TEST_F(InfoOverlay, AllReadoutsOffDrawsNothing) {
  Catalogue();
  Sonar();
  EXPECT_EQ(s.DrawnAll(), 0);
}

TEST_F(InfoOverlay, BoxesOneAndThreeWithTheirSeparators) {
  Catalogue();
  PutU32("SIS1", Id("BDEP"), D_FCID);
  PutU32("SIS3", Id("BPOS"), D_FCID);
  Sonar();
  const COLOR B = Entry(128), F = Entry(131);
  // Box 1 with its top line; its right separator F 3 wide then B 1 wide.
  EXPECT_EQ(s.Count(B, 0, 479, 155, 479), 156);
  EXPECT_EQ(s.At(156, 400), F);
  EXPECT_EQ(s.At(158, 400), F);
  EXPECT_EQ(s.At(159, 400), B);
  EXPECT_EQ(s.At(160, 400), kBlank);
  // Under box 1 (slot 2 empty): F at y = 382..384, B at 381.
  EXPECT_EQ(s.Count(F, 0, 382, 158, 384), 159 * 3);
  EXPECT_EQ(s.Count(B, 0, 381, 158, 381), 159);
  // Above box 3 (after an empty slot): F at 287..289, B at 290.
  EXPECT_EQ(s.Count(F, 0, 287, 158, 289), 159 * 3);
  EXPECT_EQ(s.Count(B, 0, 290, 158, 290), 159);
  // Box 3 is the render function's, at its slot point.
  EXPECT_EQ(g_renderCalls, 1);
  EXPECT_EQ(g_renderAt.x, 0);
  EXPECT_EQ(g_renderAt.y, 193);
  EXPECT_EQ(s.At(80, 240), Entry(129));
  // Under box 3: F at 190..192; no bottom line and nothing in slots 4 and 5.
  EXPECT_EQ(s.Count(F, 0, 190, 158, 192), 159 * 3);
  EXPECT_EQ(s.Drawn(0, 0, 799, 188), 0);
  EXPECT_EQ(s.Drawn(0, 290 - 0, 799, 290) - 160, 0);
  EXPECT_EQ(s.Drawn(160, 0, 799, 479), 0);
}

TEST_F(InfoOverlay, NeighbouringBoxesShareAThinSeparatorAndTheLastHasABottomLine) {
  Catalogue();
  s.spec.u32User = 0x8C8C56;  // alpha 86 under palette 1
  PutU32("SIS4", Id("BTMP"), D_FCID);
  PutU32("SIS5", Id("BSPD"), D_FCID);
  Sonar();
  const COLOR blended = G_COLOR_colorBlendBackground(Entry(128), kBlank, 86);
  EXPECT_EQ(s.Count(Entry(129), 4, 95, 151, 96), 148 * 2);
  EXPECT_EQ(s.At(0, 95), blended);
  EXPECT_EQ(s.At(153, 96), blended);
  EXPECT_EQ(s.Count(blended, 0, 0, 155, 0), 156);
}

TEST_F(InfoOverlay, AMissingLiveItemLeavesItsSlotEmpty) {
  Catalogue();
  PutU32("SIS1", Id("BMIS"), D_FCID);
  PutU32("SIS2", Id("IDEP"), D_FCID);  // not a catalogue item
  Sonar();
  EXPECT_EQ(s.DrawnAll(), 0);
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(0, 479), 0);
}

TEST_F(InfoOverlay, NavigatingSwitchesToTheNavigationReadouts) {
  Catalogue();
  PutU32("SIS3", Id("BPOS"), D_FCID);
  PutU32("CISB", Id("BBRG"), D_FCID);
  Sonar();
  EXPECT_EQ(g_renderCalls, 1);  // slot 3 of the sonar list
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(200, 210), 160);
  PutU32("INIP", 1);
  s.Fill(kBlank);
  Sonar();
  EXPECT_EQ(g_renderCalls, 1);  // slot 3 is now 'CISB', the bearing
  EXPECT_GT(s.Count(Entry(131), 0, 193, 155, 286), 50);
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(200, 210), 160);
  EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(200, 210), 160);
}

TEST_F(InfoOverlay, BoxWidthQueriesTestOnlyTheBandsTheyTouch) {
  Catalogue();
  PutU32("SIS4", Id("BTMP"), D_FCID);
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(100, 120), 160);  // slot 4 only
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(-10, -5), 0);     // no slot
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(-10, -2), 0);     // slot 5: empty
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(195, 300), 0);    // slots 2 and 3: empty
  PutU32("SIS5", Id("BPOS"), D_FCID);
  EXPECT_EQ(T_INFO_nBoxWidth_SonarView(-10, -2), 160);
  EXPECT_EQ(T_INFO_nBoxWidth_TrackChartView(-10, -2), 0);  // the chart's slot 5 is 'CISS'
}

TEST_F(InfoOverlay, HoldingPositionSwitchesOnlyTheChart) {
  Catalogue();
  PutU32("SIS3", Id("BPOS"), D_FCID);
  PutU32("CISB", Id("BBRG"), D_FCID);
  // Holding position without 'IPNO': a stand-in would answer FALSE, so take the chart's rule through 'IPNO'.
  PutU32("IPNO", 1);
  T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(s.pBitmap, &s.spec);
  EXPECT_EQ(g_renderCalls, 0);
}

TEST_F(InfoOverlay, InvalidReadoutBlinksInItsBox) {
  static time_t now = 1'000'000;
  H_DATABASE_vSetClock([] { return now; });
  Catalogue();
  H_DATABASE_bUpdateEverythingFloat(Id("IDEP"), 12.3f, P_NORMAL, D_DEPTH, nullptr, 4);
  now += 10;
  PutU32("SIS1", Id("BDEP"), D_FCID);
  Sonar();
  EXPECT_EQ(s.Count(Entry(128), 0, 385, 155, 478), 156 * 94);
  T_INFO_vHandleBlinkTimer();
  s.Fill(kBlank);
  Sonar();
  EXPECT_GT(s.Count(Entry(131), 0, 385, 155, 478), 100);
}

TEST_F(InfoOverlay, SideViewWithoutRangeLinesHasNoBoxes) {
  Catalogue();
  PutU32("SIS1", Id("BDEP"), D_FCID);
  PutS32("CVEW", SONAR_SIDEVIEW);
  PutU32("SIRO", 0);
  s.spec.currentLayer = SONAR_SIDEVIEW;
  Sonar();
  EXPECT_EQ(s.DrawnAll(), 0);  // no cursor either
  PutU32("ICAC", 1);
  Sonar();
  EXPECT_EQ(s.Drawn(0, 0, 799, 430), 0);
  EXPECT_EQ(s.At(0, 440), Entry(128));
  // The band is filled across the whole width, the readout starts left of 160.
  EXPECT_EQ(s.At(799, 470), Entry(128));
  EXPECT_EQ(s.At(10, 432), Entry(131));
}

TEST_F(InfoOverlay, ManOverboardReplacesTheIndicatorBar) {
  Catalogue();
  PutU32("INIP", 1);
  g_mob = true;
  PutFloat("MOBT", 65.0f, D_FLOAT);
  Sonar();
  EXPECT_EQ(s.Count(Entry(35), 156, 54, 799, 54), 644);
  EXPECT_EQ(s.Count(Entry(36), 156, 51, 799, 53), 644 * 3);
  EXPECT_EQ(s.Count(Entry(36), 156, 0, 158, 50), 3 * 51);
  EXPECT_EQ(s.Count(Entry(36), 210, 0, 211, 50), 2 * 51);
  EXPECT_EQ(s.Count(Entry(36), 505, 0, 506, 50), 2 * 51);
  EXPECT_GT(s.Count(Entry(131), 222, 29, 300, 50), 0);  // "MOB at:"
  EXPECT_GT(s.Count(Entry(131), 517, 0, 799, 28), 0);   // the elapsed time's value
}

TEST_F(InfoOverlay, HeadingHoldIconWithoutNavigation) {
  PutU32("IPUF", 1);
  PutU32("IPAH", 1);
  PutU32("IPMD", KORVEL_MANUAL_MODE);
  Sonar();
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&Korvel_autopilot_legacy_icon));
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&Korvel_autopilot_legacy_icon));
  EXPECT_GT(s.Drawn(159, 0, 159 + w - 1, h - 1), 0);
  EXPECT_EQ(s.Drawn(159 + w, 0, 799, 479), 0);
  PutU32("IPMD", KORVEL_RECORD_MODE);
  s.Fill(kBlank);
  Sonar();
  EXPECT_EQ(s.DrawnAll(), 0);
}

// ---- The cursor readout ----------------------------------------------------------------

class InfoCursor : public InfoOverlay {
 protected:
  void SetUp() override {
    InfoOverlay::SetUp();
    PutU32("ICAC", 1);
    PutS32("ICPX", 400);
    PutS32("ICPY", 200);
    PutU32("ICWP", 0xFFFF);
    PutU32("ICIT", 0xFFFF);
    PutFloat("ICBH", 45.0f, D_HEADING);
    PutFloat("ICBD", 1852.0f, D_DISTANCE);
    PutFloat("ICND", 8.25f, D_POSITION_LON);
    PutFloat("ICTD", 45.5f, D_POSITION_LAT);
    PutU32("SIPF", F_DD_MM_MMM);
    PutFloat("ICDP", 20.0f, D_DEPTH);
    PutFloat("ICCD", 10.0f, D_DEPTH);
  }
  static S32 Wi() { return static_cast<S32>(G_ICON_u32GetWidth(&Cursor_icon)); }
  void Readout(LAYER_ID view, SPLIT_WINDOW_TYPE side, S32 x) {
    PutS32("CVEW", view);
    PutS32("CVAS", side);
    s.spec.currentLayer = view;
    s.spec.activeWindow = side;
    T_INFO_vDrawInfoLayer_ActiveCursor(s.pBitmap, &s.spec, POINT{x, 0});
  }
};

TEST_F(InfoCursor, InactiveCursorDrawsNothingAtAll) {
  PutU32("ICAC", 0);
  Readout(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0);
  EXPECT_EQ(s.DrawnAll(), 0);
}

TEST_F(InfoCursor, ChartLayoutColumnsAndLegend) {
  Readout(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0);
  const S32 r = 786 - 159 - Wi(), k = r / 3;
  const S32 W = Wi() + 14 + 3 * k + (r - 3 * k);
  EXPECT_EQ(159 + W, 800);
  const COLOR F = Entry(131);
  EXPECT_EQ(s.Count(F, 156, 431, 158, 479), 3 * 49);   // the left line
  EXPECT_EQ(s.Count(F, 159, 431, 799, 433), 641 * 3);  // the line under the bar
  // Column starts from the right; each preceded by a 2-pixel outlined separator.
  S32 X = 159 + Wi() + 14 + 3 * k;
  for (int col = 0; col < 3; ++col) {
    X -= k;
    X -= 2;
    EXPECT_EQ(s.At(X, 440), F) << "column " << col;
    EXPECT_EQ(s.At(X + 1, 440), F) << "column " << col;
  }
  // The legend icon right of the left line; the cursor icon at the point.
  EXPECT_GT(s.Drawn(X - 4 - Wi(), 434, X - 5, 479) - s.Count(Entry(128), X - 4 - Wi(), 434, X - 5, 479), 0);
  EXPECT_GT(s.Drawn(380, 180, 420, 220), 0);
  if (Wi() == 38) {
    EXPECT_EQ(k, 196);
  }
}

TEST_F(InfoCursor, RadarViewIsWhiteOnBlackWithTheRadarCursor) {
  PutU32("ICIT", 3);                    // an autopilot track under the cursor
  gCOLOR_pcolColorTable[131] = 0x1111;  // apart from the black of entry 32
  Readout(RADAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0);
  EXPECT_EQ(s.At(157, 450), Entry(35));
  EXPECT_EQ(s.At(400, 432), Entry(35));
  EXPECT_EQ(s.At(161, 436), Entry(32));
  EXPECT_EQ(s.Count(Entry(131), 0, 0, 799, 479), 0);
  // The waypoint cursor at the point.
  const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&Waypointcursor_icon));
  const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&Waypointcursor_icon));
  EXPECT_GT(s.Drawn(401 - w / 2, 200 - h / 2, 400 + w / 2, 200 + h / 2), 0);
}

TEST_F(InfoCursor, SonarLayoutWithoutBottomDepthShowsOnlyItsTitle) {
  Readout(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0);
  const S32 r = 780 - 159 - Wi(), k = r >> 2;
  const S32 W = Wi() + 4 + 8 + 2 * k;
  const S32 xRight = 159 + W;
  // Depth is the right column: its value box shows something.
  const int withDepth = s.Count(Entry(131), xRight - k, 434, xRight - 1, 455);
  EXPECT_GT(withDepth, 0);
  H_DATABASE_vDeleteEntry(Id("ICDP"));
  s.Fill(kBlank);
  Readout(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0);
  EXPECT_EQ(s.Count(Entry(131), xRight - k, 434, xRight - 1, 455), 0);
  EXPECT_GT(s.Count(Entry(131), xRight - k, 461, xRight - 1, 479), 0);  // the title stays
}

TEST_F(InfoCursor, BareLayoutSpreadsTheColumnsOverTheWidth) {
  Readout(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, -160);
  EXPECT_EQ(s.Drawn(0, 0, 799, 430) > 0, true);  // the cursor icon
  const S32 r = 780 + 1 - Wi(), k = r >> 2;
  if (Wi() == 38) {
    EXPECT_EQ(k, 185);
  }
  const S32 xRight = -1 + Wi() + 12 + 2 * k;
  EXPECT_EQ(s.At(xRight, 440), G_COLOR_colorBlendBackground(Entry(131), kBlank, 0));
}

TEST_F(InfoCursor, TwoCursorsInThePlumbViewWithTheLeftSideActive) {
  PutS32("CVEW", PLUMBVUE_PLUS_SIDESCAN_PLUS_2D_VIEW_PRIORITY);
  PutS32("CVAS", SPLIT_LEFT_WINDOW);
  PutS32("ICPY", 400);
  T_INFO_vDrawCursor(s.pBitmap, 0, FALSE);
  EXPECT_GT(s.Drawn(380, 380, 420, 420), 0);
  EXPECT_GT(s.Drawn(380, 140, 420, 180), 0);
  EXPECT_EQ(s.Drawn(0, 200, 799, 360), 0);
}

TEST_F(InfoCursor, The360ReadoutIsWhiteOnBlack) {
  PutFloat("ICMB", 90.0f, D_HEADING);
  PutFloat("ICMD", 100.0f, D_DISTANCE);
  PutS32("CVEW", SONAR_PPI_DISPLAY_VIEW_PRIORITY);
  s.spec.currentLayer = SONAR_PPI_DISPLAY_VIEW_PRIORITY;
  Sonar();
  const S32 k = (780 - 159 - Wi()) / 4;
  EXPECT_EQ(s.At(159, 450), Entry(131));                     // the left line
  EXPECT_EQ(s.At(170, 432), Entry(35));                      // the white line under the bar
  EXPECT_EQ(s.At(159 + Wi() + 12 + 2 * k, 450), Entry(35));  // the right edge
  EXPECT_GT(s.Count(Entry(35), 159 + Wi() + 12 + k, 434, 159 + Wi() + 12 + 2 * k - 1, 470), 0);  // bearing
}

// ---- Whole screens ---------------------------------------------------------------------

TEST_F(InfoCursor, SonarScreenMatchesTheExpectedPng) {
  Catalogue();
  PutU32("SIS1", Id("BDEP"), D_FCID);
  PutU32("SIS2", Id("BTMP"), D_FCID);
  PutU32("SIS3", Id("BPOS"), D_FCID);
  PutU32("SIS5", Id("BSPD"), D_FCID);
  s.spec.u32User = 0x8C8C56;
  Sonar();
  CheckScreen(s, "sonar_overlay");
}

TEST_F(InfoCursor, ChartScreenWhileNavigatingMatchesTheExpectedPng) {
  Catalogue();
  PutU32("SIS1", Id("BDEP"), D_FCID);
  PutU32("CISH", Id("BHDG"), D_FCID);
  PutU32("CISB", Id("BBRG"), D_FCID);
  PutU32("INIP", 1);
  PutU32("IDWP", 1);
  PutS32("CVEW", CHART_VIEW_PRIORITY);
  s.spec.currentLayer = CHART_VIEW_PRIORITY;
  T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(s.pBitmap, &s.spec);
  CheckScreen(s, "chart_overlay_navigating");
}

}  // namespace
