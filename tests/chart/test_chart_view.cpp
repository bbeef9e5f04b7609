// The chart pane's draw function driven drawing by drawing on the harbour
// chart: the saved-picture states (reuse when moved less than half a pixel, a
// window width change, a covering image, a partial image with the fast map
// over it, the fast map first and the image later), the blank window while the manager's preview is up or the pane has
// nothing to place a chart by, and the notices.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chart_render_board.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "LSVC/l_mutex.h"
#include "menu/t_menu.h"
#include "navinfo/t_nav_alarm.h"
#include "nav/t_nav_twr.h"
#include "t_chart_view.h"
#include "texts/text_tables.h"

namespace {

constexpr S32 kWidth = 800, kHeight = 480;
constexpr COLOR kPaint = 0x1234;

class ChartView : public ChartRenderBoard {
 protected:
  void SetUp() override {
    ChartRenderBoard::SetUp();
    G_BUFFERS_pCreateBitmap(kWidth, kHeight, &screen_, reinterpret_cast<const U32 *>(pixels_.data()));
    H_DATABASE_bUpdateValueS32(FCID("SNCS"), 14, P_NORMAL);
    H_DATABASE_bUpdateValueU32(FCID("IPFI"), 1, P_NORMAL);
    Boat();
    Full();
  }
  void Full() {
    spec_ = WINDOW_SPECIFICATION{};
    spec_.currentLayer = CHART_VIEW_PRIORITY;
    spec_.activeWindow = SPLIT_FULL_WINDOW;
    spec_.drawWindowType = SPLIT_FULL_WINDOW;
    spec_.drawWindow = WINDOW_LOCATION{0, kHeight - 1, kWidth - 1, 0};
  }
  // In the view task's thread, which has its chart-read recovery point.
  void Draw() {
    ASSERT_EQ(TEST_s32StartTask(5, [this] { T_CHART_vDrawChartPane(&screen_, &spec_); }), 0);
    ASSERT_TRUE(TEST_bWaitTaskEnded(5));
  }
  // The screen painted over, so that a drawing that leaves it shows.
  void Paint() { std::fill(pixels_.begin(), pixels_.end(), kPaint); }
  COLOR At(S32 x, S32 y) const { return pixels_[static_cast<size_t>(kHeight - 1 - y) * kWidth + x]; }
  static RENDERING_STATE State() { return chart::s_stateMain.eSavedBitmapState; }
  static const char *const *Notice(int i) { return chart::s_noticesChartView.apText[i]; }
  // Pixels of the window that are not the background colour.
  size_t Drawn() const {
    const COLOR bg = gCOLOR_pcolColorTable[100];
    return static_cast<size_t>(std::count_if(pixels_.begin(), pixels_.end(), [&](COLOR c) { return c != bg; }));
  }

  std::vector<COLOR> pixels_ = std::vector<COLOR>(static_cast<size_t>(kWidth) * kHeight);
  BITMAP screen_{};
  WINDOW_SPECIFICATION spec_{};
};

}  // namespace

// Without a scale, orientation or boat position the window is only filled.
TEST_F(ChartView, NothingToPlaceAChartBy) {
  for (const char *missing : {"SNCS", "SCOR", "ILAT", "IHDG", "IPFI"}) {
    H_DATABASE_vInit();
    auto set = [&](const char *id, auto write) {
      if (std::string(id) != missing) write(FCID(id[0], id[1], id[2], id[3]));
    };
    set("SNCS", [](FOURCHARID id) { H_DATABASE_bUpdateValueS32(id, 14, P_NORMAL); });
    set("IPFI", [](FOURCHARID id) { H_DATABASE_bUpdateValueU32(id, 1, P_NORMAL); });
    set("SCOR", [](FOURCHARID id) { H_DATABASE_bUpdateValueU32(id, 0, P_NORMAL); });
    set("ILAT", [](FOURCHARID id) { H_DATABASE_bUpdateValueS32(id, harbour::CentreY(), P_NORMAL); });
    set("ILON", [](FOURCHARID id) { H_DATABASE_bUpdateValueS32(id, harbour::CentreX(), P_NORMAL); });
    set("IHDG", [](FOURCHARID id) { H_DATABASE_bUpdateValueFloat(id, 0.0f, P_NORMAL); });
    Paint();
    Draw();
    EXPECT_EQ(At(400, 240), gCOLOR_pcolColorTable[100]) << missing;
    EXPECT_EQ(Drawn(), 0u) << missing;
    EXPECT_EQ(State(), SBS_NONE) << missing;
  }
}

// The manager's preview blanks the chart view while its menu is open; any
// other menu ends the preview.
TEST_F(ChartView, PopupPreviewBlanksTheView) {
  chart::s_bHasChartInPopupWindow = TRUE;
  H_DATABASE_bUpdateValueU32(FCID("CMNU"), MAIN_GRP_MENU, P_NORMAL);
  ASSERT_TRUE(Render(14));
  Paint();
  Draw();
  EXPECT_EQ(Drawn(), 0u);
  EXPECT_EQ(State(), SBS_NONE);
  EXPECT_TRUE(chart::s_bHasChartInPopupWindow.load());
  H_DATABASE_bUpdateValueU32(FCID("CMNU"), NO_MENU, P_NORMAL);
  Draw();
  EXPECT_FALSE(chart::s_bHasChartInPopupWindow.load());
  EXPECT_GT(Drawn(), 1000u);
}

// A covering image is the picture; an unchanged view, or one moved by less
// than half a pixel, is copied back from the saved picture; half a pixel
// or more is drawn again.
TEST_F(ChartView, CoveringImageAndSavedPicture) {
  ASSERT_TRUE(Render(14));
  Draw();
  EXPECT_EQ(State(), SBS_COMPLETE);
  EXPECT_EQ(Notice(1), nullptr);
  const std::vector<COLOR> first = pixels_;
  EXPECT_GT(Drawn(), 1000u);
  S32 ppm = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPM"), &ppm, nullptr, nullptr));
  EXPECT_EQ(ppm, 1 << 18);  // 4 m a pixel

  Paint();
  Draw();
  EXPECT_EQ(pixels_, first) << "the saved picture is copied back";

  Boat(0.0f, 1, -1);  // a quarter pixel
  Paint();
  Draw();
  EXPECT_EQ(pixels_, first);
  EXPECT_EQ(chart::s_drawChartView.s_NVI.ptCenterMM.x, harbour::CentreX());

  Boat(0.0f, 2, 0);  // half a pixel: drawn anew from the image
  Draw();
  EXPECT_EQ(State(), SBS_COMPLETE);
  EXPECT_EQ(chart::s_drawChartView.s_NVI.ptCenterMM.x, harbour::CentreX() + 2);
}

// A narrower window (a split) discards the saved picture.
TEST_F(ChartView, WindowWidthChangeRedraws) {
  ASSERT_TRUE(Render(14));
  Draw();
  ASSERT_EQ(State(), SBS_COMPLETE);
  spec_.drawWindow.s32ClipLeft = 400;
  Paint();
  Draw();
  EXPECT_EQ(chart::s_drawChartView.s_nWindowWidth, 400);
  EXPECT_EQ(State(), SBS_COMPLETE);
  EXPECT_NE(At(600, 240), kPaint);
  EXPECT_EQ(At(100, 240), kPaint) << "drawn outside its window";
  EXPECT_EQ(chart::s_drawChartView.s_NVI.CenterOffset.x, 600);
}

// No image yet: the fast map first; the image the chart task renders later
// replaces it at the next drawing.
TEST_F(ChartView, FastMapFirstImageLater) {
  Draw();
  EXPECT_EQ(State(), SBS_FAST_COMPLETE);
  EXPECT_FALSE(chart::s_drawChartView.s_bChartTaskSleeping);
  Paint();
  Draw();
  EXPECT_EQ(State(), SBS_FAST_COMPLETE) << "reused until an image arrives";
  ASSERT_TRUE(Render(14));
  EXPECT_TRUE(chart::s_stateMain.bBitmapUpdateAvailable.load());
  Draw();
  EXPECT_EQ(State(), SBS_COMPLETE);
  EXPECT_FALSE(chart::s_stateMain.bBitmapUpdateAvailable.load());
}

// The boat 250 pixels east of the image's centre: the image no longer
// covers the view, so the fast map goes over it; once the chart task has
// rendered the new view its image replaces both.
TEST_F(ChartView, PartialImageWithFastMapThenCovering) {
  ASSERT_TRUE(Render(14));
  Draw();
  ASSERT_EQ(State(), SBS_COMPLETE);
  Boat(0.0f, 1000, 0);
  Paint();
  Draw();
  EXPECT_EQ(State(), SBS_PARTIAL_PLUS_FAST_COMPLETE);
  EXPECT_NE(At(300, 240), kPaint) << "the image's part of the view";
  EXPECT_FALSE(chart::s_drawChartView.s_bChartTaskSleeping);
  Paint();
  Draw();
  EXPECT_EQ(State(), SBS_PARTIAL_PLUS_FAST_COMPLETE) << "reused until an image arrives";
  ASSERT_TRUE(Render(14));
  Draw();
  EXPECT_EQ(State(), SBS_COMPLETE);
}

// Scale 7: the grid and tracks only, "No Chart"; while the charts load,
// "Loading Charts".
TEST_F(ChartView, NoChartAndLoading) {
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 7, P_NORMAL);
  Draw();
  EXPECT_EQ(State(), SBS_COMPLETE);
  EXPECT_TRUE(chart::s_drawChartView.s_bNoChart);
  EXPECT_EQ(Notice(1), CHART_No_Chart);
  chart::s_bChartsAvailable = FALSE;
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 14, P_NORMAL);
  Draw();
  EXPECT_EQ(Notice(1), CHART_Loading_Charts);
  H_DATABASE_bUpdateValueS32(FCID("SCON"), 100, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SCOT"), 0, P_NORMAL);
  Draw();
  EXPECT_EQ(Notice(0), CHART_Map_Offset_Active);
}

// Navigating to a destination 1,000 m east in the 800-wide view: scale 14;
// not while the cursor is up.
TEST_F(ChartView, AutoRangeToTheDestination) {
  T_NAV_TWR_vInitWaypointTable(0);
  WAYPOINT wp{};
  wp.u8Status = WAYPOINT_STATUS_WAYPOINT;
  wp.pt = POINT{harbour::CentreX() + 1000, harbour::CentreY()};
  std::memcpy(wp.sName, "EAST", 4);
  U16 id = 0;
  {
    L_MUTEX_HOLD lock(RES_NAV_DATA);
    id = T_NAV_nAddWaypoint(&wp, FALSE);
  }
  ASSERT_NE(id, NAV_NO_ITEM);
  H_DATABASE_bUpdateValueU32(FCID("IDWP"), id, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("INIP"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("SARS"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 20, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
  Draw();
  S32 scale = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SNCS"), &scale, nullptr, nullptr));
  EXPECT_EQ(scale, 20) << "the cursor holds the scale";
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
  Draw();
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SNCS"), &scale, nullptr, nullptr));
  EXPECT_EQ(scale, 14);
  EXPECT_EQ(chart::s_drawChartView.s_NVI.nChartScale, 14);
}

namespace {
std::vector<const char *(*)[NUMBER_OF_LANGUAGES]> s_shown;
void vShown(const char *(*p)[NUMBER_OF_LANGUAGES]) { s_shown.push_back(p); }
}  // namespace

// The GPS notices come once per change of state; a position with fix
// quality 0 is still placed.
TEST_F(ChartView, GpsNoticesOnce) {
  s_shown.clear();
  chart::s_pfnShowNavError = vShown;
  S32 lat = 0, lon = 0;
  float hdg = 0.0f;
  EXPECT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &hdg));
  EXPECT_EQ(chart::s_GPSState, GPS_STATE_GOOD);
  EXPECT_EQ(lon, harbour::CentreX());
  H_DATABASE_bUpdateValueU32(FCID("IPFI"), 0, P_NORMAL);
  EXPECT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &hdg));
  EXPECT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &hdg));
  EXPECT_EQ(chart::s_GPSState, GPS_STATE_NO_FIX);
  ASSERT_EQ(s_shown.size(), 1u);
  EXPECT_EQ(s_shown[0], &CHART_No_GPS_Fix);
  Draw();
  EXPECT_EQ(State(), SBS_FAST_COMPLETE) << "drawn all the same";
  H_DATABASE_vInit();
  EXPECT_FALSE(T_CHART_bCheckErrorConditions(&lat, &lon, &hdg));
  EXPECT_FALSE(T_CHART_bCheckErrorConditions(&lat, &lon, &hdg));
  EXPECT_EQ(chart::s_GPSState, GPS_STATE_NO_RECEIVER);
  ASSERT_EQ(s_shown.size(), 2u);
  EXPECT_EQ(s_shown[1], &CHART_No_GPS_Receiver);
  chart::s_pfnShowNavError = T_NAV_vSetNavUIError;
}

// The notices stack down from the upper-right corner, right-aligned on
// boxes of the background colour; below the cursor's box while it is up.
TEST_F(ChartView, NoticesUpperRight) {
  gCOLOR_pcolColorTable[100] = 0xFFFF;
  gCOLOR_pcolColorTable[103] = 0x0000;
  CHART_NOTICES notices{};
  notices.apText[0] = CHART_Map_Offset_Active;
  notices.apText[2] = CHART_Overzoom;
  auto firstBoxRow = [&]() {
    for (S32 row = 0; row < kHeight; ++row) {
      if (pixels_[static_cast<size_t>(row) * kWidth + kWidth - 1] == 0xFFFF) return row;
    }
    return -1;
  };
  auto textRows = [&]() {
    std::set<S32> rows;
    for (S32 row = 0; row < kHeight; ++row) {
      for (S32 x = kWidth - 200; x < kWidth; ++x) {
        if (pixels_[static_cast<size_t>(row) * kWidth + x] == 0x0000) rows.insert(row);
      }
    }
    return rows;
  };
  Paint();
  T_CHART_vDrawUpperRightStrings(&screen_, &spec_, kWidth, &notices);
  EXPECT_EQ(firstBoxRow(), 0);
  const std::set<S32> rows = textRows();
  ASSERT_FALSE(rows.empty());
  const S32 line = static_cast<S32>(G_FONTS_u32GetHeight(std_11x14_font_def_ptr)) + 1;
  EXPECT_GE(*rows.rbegin(), line) << "two lines";
  EXPECT_LT(*rows.rbegin(), 2 * line) << "two lines";
  EXPECT_EQ(At(0, kHeight - 1), kPaint) << "right-aligned";

  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
  Paint();
  T_CHART_vDrawUpperRightStrings(&screen_, &spec_, kWidth, &notices);
  EXPECT_EQ(firstBoxRow(), 49);
}

// The chart as another view's overlay: drawn up to the given right edge, a
// separator at its left edge.
TEST_F(ChartView, ChartOverlayWithSeparator) {
  gCOLOR_pcolColorTable[35] = 0x1111;
  gCOLOR_pcolColorTable[32] = 0x2222;
  ASSERT_TRUE(Render(14));
  spec_.drawWindow.s32ClipLeft = 400;
  Paint();
  T_CHART_vDrawChartOverlay(&screen_, &spec_, 599, 0);
  EXPECT_NE(At(500, 240), kPaint) << "the chart";
  EXPECT_EQ(At(700, 240), kPaint) << "beyond the right edge";
  EXPECT_EQ(At(396, 240), 0x1111);
  EXPECT_EQ(At(397, 240), 0x2222);
  EXPECT_EQ(At(399, 240), 0x2222);
  EXPECT_EQ(At(400, 240), 0x1111);
  EXPECT_EQ(spec_.drawWindow.s32ClipRight, kWidth - 1) << "the caller's window unchanged";
}

// The manager's preview: only while enabled, inside its window only, centred
// where the manager asks, never with the cursor or the vessel offset.
TEST_F(ChartView, PopupPreview) {
  ASSERT_TRUE(Render(14));
  H_DATABASE_bUpdateValueS32(FCID("INCN"), 14, P_NORMAL);
  H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICLT"), harbour::CentreY() + 3000, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ICLN"), harbour::CentreX() + 3000, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("ICHH"), 0.0f, P_NORMAL);
  spec_.drawWindow = WINDOW_LOCATION{300, 400, 699, 101};
  POINT centre{harbour::CentreX(), harbour::CentreY()};
  auto preview = [&] {
    ASSERT_EQ(TEST_s32StartTask(5, [&] { T_CHART_vDrawChartInPopupWindow(&screen_, &spec_, &centre, nullptr); }), 0);
    ASSERT_TRUE(TEST_bWaitTaskEnded(5));
  };
  Paint();
  preview();
  EXPECT_EQ(std::count(pixels_.begin(), pixels_.end(), kPaint), kWidth * kHeight) << "nothing while it is off";
  chart::s_bHasChartInPopupWindow = TRUE;
  Paint();
  preview();
  EXPECT_EQ(chart::s_ChartInPopupWindowCenterMM.x, centre.x);
  EXPECT_FALSE(chart::s_drawPopup.s_NVI.bCursorActive);
  EXPECT_EQ(chart::s_drawPopup.s_NVI.ptCenterMM.x, centre.x);
  EXPECT_EQ(chart::s_drawPopup.s_NVI.ptCenterMM.y, centre.y);
  EXPECT_EQ(chart::s_drawPopup.s_NVI.CenterOffset.x, 500);
  EXPECT_EQ(chart::s_stateMain.eSavedBitmapState, SBS_COMPLETE);
  EXPECT_NE(At(500, 250), kPaint);
  EXPECT_EQ(At(250, 250), kPaint) << "left of the window";
  EXPECT_EQ(At(500, 450), kPaint) << "above the window";
  // Reused: the window's rectangle comes back from the saved picture.
  const std::vector<COLOR> first = pixels_;
  Paint();
  preview();
  EXPECT_EQ(pixels_, first);
}

// The weather view's chart is north up whatever the orientation says, and
// publishes its own pixels per metre.
TEST_F(ChartView, WeatherAlwaysNorthUp) {
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("SNCW"), 14, P_NORMAL);
  Boat(90.0f);
  spec_.currentLayer = XMWEATHER_VIEW_PRIORITY;
  ASSERT_EQ(TEST_s32StartTask(5, [&] { T_CHART_vDrawWeatherView(&screen_, &spec_); }), 0);
  ASSERT_TRUE(TEST_bWaitTaskEnded(5));
  EXPECT_EQ(chart::s_drawWeather.s_NVI.nChartRotation, 0);
  EXPECT_EQ(chart::s_stateXMWeather.eSavedBitmapState, SBS_FAST_COMPLETE);
  EXPECT_EQ(chart::s_stateMain.eSavedBitmapState, SBS_NONE) << "the chart view's picture is its own";
  S32 ppm = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("IWPM"), &ppm, nullptr, nullptr));
  EXPECT_EQ(ppm, chart::s_drawWeather.s_NVI.nPixelsPerMMM);
  // The chart view turns with the heading.
  Draw();
  EXPECT_EQ(chart::s_drawChartView.s_NVI.nChartRotation, T_CHART_s32GetChartOrientationAngle(FALSE) % 360);
}
