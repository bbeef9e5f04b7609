// The weather data boxes as drawn: which icon each stored value picks (values
// past a table draw none), where the forecast icons sit with and without a
// storm, and the black forecast box on the 360-degree sweep view.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/h_database.h"
#include "gfx_assets/g_fonts.h"
#include "gfx_assets/g_icondata.h"
#include "info_screen.h"
#include "weather_colours.h"
#include "t_xmweather_databox_private.h"
#include "weather/t_xmweather.h"

namespace {

void vStore(FOURCHARID id, U32 u32) {
  H_DATABASE_bUpdateEverythingU32(id, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The rectangle (inclusive) of the pixels that differ between two screens.
struct Box {
  int x0 = 800, y0 = 480, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};
Box Diff(const infotest::Screen &a, const infotest::Screen &b) {
  Box r;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        r.x0 = std::min(r.x0, x), r.x1 = std::max(r.x1, x);
        r.y0 = std::min(r.y0, y), r.y1 = std::max(r.y1, y);
      }
  return r;
}

class WeatherDataBox : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    vUnitColours();
  }
  POINT at_{300, 200};
  void Forecast(infotest::Screen &s) { T_XMWEATHER_vRenderXMWeatherForecastInfoBox(s.pBitmap, &at_, VIBD_DOWN, 0); }
  void Current(infotest::Screen &s) { T_XMWEATHER_vRenderXMWeatherCurrentInfoBox(s.pBitmap, &at_, VIBD_DOWN, 0); }
};

}  // namespace

TEST_F(WeatherDataBox, EachValuePicksItsIconAndNoneBeyondTheTables) {
  const struct {
    const ICON *(*pick)(U32);
    U32 value;
    const ICON *icon;
  } cases[] = {
      {T_XMWEATHER_pCurrentClassIcon, 0, &XMro_Clear_icon},
      {T_XMWEATHER_pCurrentClassIcon, 6, &XMro_Snow_icon},
      {T_XMWEATHER_pCurrentClassIcon, 7, &XMro_NoData_icon},
      {T_XMWEATHER_pCurrentClassIcon, 8, &XMro_NoData_icon},
      {T_XMWEATHER_pCurrentClassIcon, 14, &XMro_SnowH_icon},
      {T_XMWEATHER_pCurrentClassIcon, 15, nullptr},
      {T_XMWEATHER_pVisibilityIcon, 3, &XMro_VisPoor_icon},
      {T_XMWEATHER_pVisibilityIcon, 4, nullptr},
      {T_XMWEATHER_pWindIcon, 2, &XMro_WindD_icon},
      {T_XMWEATHER_pWindIcon, 3, nullptr},
      {T_XMWEATHER_pForecastIcon, 0, &XMroF_Dry_icon},
      {T_XMWEATHER_pForecastIcon, 3, &XMroF_Snow_icon},
      {T_XMWEATHER_pForecastIcon, 4, nullptr},
      {T_XMWEATHER_pForecastIcon, 0xFFFFFFFF, nullptr},
  };
  for (const auto &c : cases) EXPECT_EQ(c.pick(c.value), c.icon) << c.value;
}

TEST_F(WeatherDataBox, IconSizesAreTheBoxLayoutsOwn) {
  const struct {
    const ICON *icon;
    U32 w, h;
  } sizes[] = {{&XMro_RainH_icon, 60, 60}, {&XMro_VisMarginal_icon, 90, 17}, {&XMro_WindM_icon, 60, 60},
               {&XMroF_Mix_icon, 90, 40},  {&XMro_Lightning_icon, 34, 33},   {&XMroF_Storm15_icon, 50, 35}};
  for (const auto &s : sizes) {
    EXPECT_EQ(G_ICON_u32GetWidth(s.icon), s.w);
    EXPECT_EQ(G_ICON_u32GetHeight(s.icon), s.h);
  }
}

TEST_F(WeatherDataBox, ValuesOutsideTheTablesDrawOnlyTheBox) {
  infotest::Screen none, beyond;
  Current(none);
  vStore(FCID("IXCC"), 15);
  vStore(FCID("IXCW"), 3);
  vStore(FCID("IXCV"), 9);
  Current(beyond);
  EXPECT_TRUE(Diff(none, beyond).Empty());
}

TEST_F(WeatherDataBox, ForecastIconCentredWithoutStormAboveTheStormWithOne) {
  infotest::Screen empty, rain, storm;
  Forecast(empty);
  vStore(FCID("IXFW"), 1);
  Forecast(rain);
  const int c = 300 + 2 * ((156 - 90) / 2);  // 366
  const Box r = Diff(empty, rain);
  ASSERT_FALSE(r.Empty());
  // Centred below the title: the 40-pixel icon from y + (94 - title font height) / 2 - 20.
  const int y0 = 200 + (94 - static_cast<int>(G_FONTS_u32GetHeight(std_16x17_font_def_ptr))) / 2 - 20;
  EXPECT_GE(r.x0, c - 45);
  EXPECT_LE(r.x1, c + 44);
  EXPECT_GE(r.y0, y0);
  EXPECT_LE(r.y1, y0 + 39);
  vStore(FCID("IXFS"), 1);
  Forecast(storm);
  const Box s = Diff(empty, storm);
  // The storm sits on the box's bottom edge, the precipitation above it.
  EXPECT_GE(s.y0, 200);
  EXPECT_LE(s.y0, 202);
  EXPECT_GE(s.x0, c - 45);
  EXPECT_LE(s.x1, c + 44);
  EXPECT_GT(s.y1, 200 + 35);
  EXPECT_LE(s.y1, 200 + 35 + 39);
}

TEST_F(WeatherDataBox, ForecastIsBlackWithWhiteTextOnRadarAndSweepViewsCurrentStaysWhite) {
  infotest::Screen chart, currentChart;
  vStore(FCID("CVEW"), CHART_VIEW_PRIORITY);
  Forecast(chart);
  Current(currentChart);
  EXPECT_NE(chart.At(302, 202), 0x0000);
  const struct {
    U32 view;
    bool black;
  } views[] = {{RADAR_VIEW_PRIORITY, true}, {SONAR_PPI_DISPLAY_VIEW_PRIORITY, true}, {SONAR_VIEW_PRIORITY, false}};
  for (const auto &v : views) {
    infotest::Screen forecast, current;
    vStore(FCID("CVEW"), v.view);
    Forecast(forecast);
    Current(current);
    EXPECT_EQ(forecast.At(302, 202) == 0x0000, v.black) << v.view;
    // The title: white on black, black on white.
    EXPECT_GT(forecast.Count(v.black ? 0xFFFF : 0x0000, 300, 260, 455, 293), 20) << v.view;
    EXPECT_TRUE(Diff(currentChart, current).Empty()) << v.view;
  }
}

TEST_F(WeatherDataBox, BoxesAsShown) {
  // Two current boxes (heavy rain with lightning, poor visibility, moderate
  // wind; partly cloudy, clear, calm) and three forecast boxes (mix; snow with
  // a storm; dry on the sweep view).
  const struct {
    bool bCurrent, bSweep;
    int x, y;
    U32 a, b, c, d;  // IXCC IXCL IXCV IXCW, or IXFW IXFS
  } boxes[] = {{true, false, 10, 300, 12, 1, 2, 1},
               {true, false, 180, 300, 1, 0, 0, 0},
               {false, false, 10, 150, 2, 0, 0, 0},
               {false, false, 180, 150, 3, 1, 0, 0},
               {false, true, 350, 150, 0, 0, 0, 0}};
  infotest::Screen s;
  for (const auto &b : boxes) {
    at_ = POINT{b.x, b.y};
    vStore(FCID("CVEW"), b.bSweep ? SONAR_PPI_DISPLAY_VIEW_PRIORITY : CHART_VIEW_PRIORITY);
    if (b.bCurrent) {
      vStore(FCID("IXCC"), b.a), vStore(FCID("IXCL"), b.b), vStore(FCID("IXCV"), b.c), vStore(FCID("IXCW"), b.d);
      Current(s);
    } else {
      vStore(FCID("IXFW"), b.a), vStore(FCID("IXFS"), b.b);
      Forecast(s);
    }
  }
  ::CheckScreen(*s.pBitmap, "weather", "databoxes");
}

TEST_F(WeatherDataBox, WeatherViewShowsTheChartViewsBoxes) {
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("BWLF"),
                                          reinterpret_cast<void *>(&T_XMWEATHER_vRenderXMWeatherForecastInfoBox),
                                          P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
  vStore(FCID("CVEW"), CHART_VIEW_PRIORITY);
  vStore(FCID("IXFW"), 1);
  infotest::Screen none, one;
  none.spec.currentLayer = one.spec.currentLayer = CHART_VIEW_PRIORITY;
  T_XMWEATHER_vDrawWeatherInfoLayer(none.pBitmap, &none.spec);
  H_DATABASE_bUpdateEverythingU32(FCID("SIS1"), FCID("BWLF"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER);
  T_XMWEATHER_vDrawWeatherInfoLayer(one.pBitmap, &one.spec);
  // The forecast box (156 x 94) in the first slot of the box column, with
  // the slot's frame around it.
  const Box b = Diff(none, one);
  ASSERT_FALSE(b.Empty());
  EXPECT_GE(b.x1 - b.x0 + 1, 156);
  EXPECT_LE(b.x1 - b.x0 + 1, 160);
  EXPECT_GE(b.y1 - b.y0 + 1, 94);
  EXPECT_LE(b.y1 - b.y0 + 1, 99);
}
