// The weather views' legend strips as drawn: frames, swatches, separators,
// the alert outline and the no-data hatch; and the class colours beyond
// their tables.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "info_screen.h"
#include "weather/t_xmweather.h"
#include "weather/u_xmweather.h"

namespace {

constexpr COLOR kWhite = 0xFFFF, kDarkGrey = 0x424A, kBlack = 0x0000;
constexpr COLOR kNoData = 0x781F, kAlert = 0x98C3;

class WeatherLegend : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    gCOLOR_pcolColorTable[INFO_COLOR_BACKGROUND] = kWhite;
    gCOLOR_pcolColorTable[INFO_COLOR_DARK] = kDarkGrey;
    gCOLOR_pcolColorTable[INFO_COLOR_FOREGROUND] = kBlack;
  }
  // Every pixel of the rectangle [x0, x0 + w) x [y0, y0 + h) has colour c.
  static bool Solid(const infotest::Screen &s, COLOR c, int x0, int y0, int w, int h) {
    return s.Count(c, x0, y0, x0 + w - 1, y0 + h - 1) == w * h;
  }
};

}  // namespace

TEST_F(WeatherLegend, CurrentLegendFrameSwatchesAndSeparators) {
  infotest::Screen s;
  T_XMWEATHER_vDrawCurrentLegend(s.pBitmap, &s.spec);
  EXPECT_TRUE(Solid(s, kBlack, 160, 0, 639, 3));
  // The separators run up through the top bar.
  EXPECT_EQ(s.Count(kBlack, 160, 23, 798, 25), 3 * (639 - 2));
  EXPECT_TRUE(Solid(s, kBlack, 160, 0, 3, 26));
  EXPECT_TRUE(Solid(s, kBlack, 797, 0, 3, 26));
  EXPECT_EQ(s.Drawn(0, 0, 159, 479) + s.Drawn(160, 26, 799, 479), 0);  // nothing outside the strip
  EXPECT_EQ(s.At(163, 3), kWhite);
  EXPECT_EQ(s.At(795, 22), kWhite);
  EXPECT_EQ(s.At(170, 22), kWhite);
  // The first item: light, moderate and heavy rain, black lines between.
  const struct {
    int x;
    COLOR c;
  } swatches[] = {{172, 0x1F48}, {185, 0xEF21}, {198, 0xF800}};
  for (const auto &w : swatches) EXPECT_TRUE(Solid(s, w.c, w.x, 7, 12, 12)) << w.x;
  EXPECT_TRUE(Solid(s, kBlack, 184, 7, 1, 12));
  EXPECT_TRUE(Solid(s, kBlack, 197, 7, 1, 12));
  EXPECT_TRUE(Solid(s, kBlack, 171, 6, 40, 1));  // the outline, 13 x 3 + 1 wide
  EXPECT_TRUE(Solid(s, kDarkGrey, 419, 3, 1, 23));
  EXPECT_TRUE(Solid(s, kDarkGrey, 609, 3, 1, 23));
  EXPECT_EQ(s.Count(kDarkGrey, 0, 0, 799, 479), 46);
  // Fog from x 427 and the alert item from 617.
  EXPECT_TRUE(Solid(s, 0x6467, 428, 7, 12, 12));
  EXPECT_TRUE(Solid(s, kBlack, 617, 6, 14, 1));
  EXPECT_EQ(s.Count(kAlert, 618, 7, 629, 18), 44);
}

TEST_F(WeatherLegend, NoDataIsTheGridsHatchOfClass7) {
  infotest::Screen s;
  T_XMWEATHER_vDrawCurrentLegend(s.pBitmap, &s.spec);
  int x0 = -1;
  for (int x = 640; x < 797 && x0 < 0; ++x)
    if (s.Count(kNoData, x, 7, x, 18) > 0) x0 = x;
  ASSERT_GT(x0, 640);
  // The outline's left edge is one pixel before the first column that can
  // hold a hatch pixel; find it and check every inside pixel.
  int left = x0 - 1;
  while (s.At(left, 12) != kBlack) --left;
  for (int y = 7; y <= 18; ++y)
    for (int x = left + 1; x <= left + 12; ++x)
      EXPECT_EQ(s.At(x, y) == kNoData, ((x ^ y) & 7) == 0) << x << "," << y;
  EXPECT_TRUE(Solid(s, kBlack, left, 6, 14, 1));
  EXPECT_TRUE(Solid(s, kBlack, left, 19, 14, 1));
}

TEST_F(WeatherLegend, ForecastLegendFrameAndSwatches) {
  infotest::Screen s;
  T_XMWEATHER_vDrawForecastLegend(s.pBitmap, &s.spec);
  EXPECT_TRUE(Solid(s, kBlack, 544, 0, 256, 3));
  EXPECT_TRUE(Solid(s, kBlack, 544, 23, 256, 3));
  EXPECT_TRUE(Solid(s, kBlack, 544, 0, 3, 26));
  EXPECT_TRUE(Solid(s, kBlack, 797, 0, 3, 26));
  EXPECT_EQ(s.Drawn(0, 0, 543, 479) + s.Drawn(544, 26, 799, 479), 0);
  EXPECT_EQ(s.At(547, 3), kWhite);
  EXPECT_EQ(s.At(796, 22), kWhite);
  EXPECT_TRUE(Solid(s, 0x1F48, 556, 7, 12, 12));
  EXPECT_EQ(s.Count(0xF559, 570, 7, 796, 18), 144);
  EXPECT_EQ(s.Count(0x8C11, 570, 7, 796, 18), 144);
}

TEST_F(WeatherLegend, LegendsAsShown) {
  infotest::Screen s;
  T_XMWEATHER_vDrawCurrentLegend(s.pBitmap, &s.spec);
  ::CheckScreen(*s.pBitmap, "weather", "legend_current");
  infotest::Screen f;
  T_XMWEATHER_vDrawForecastLegend(f.pBitmap, &f.spec);
  ::CheckScreen(*f.pBitmap, "weather", "legend_forecast");
}

TEST_F(WeatherLegend, ClassesBeyondTheirTablesTakeTheNoDataColour) {
  const struct {
    U8 cls;
    XMWEATHER_DATA_SELECTION sel;
    U32 colour;
    U8 severity;
  } cases[] = {{7, XMWEATHER_FORECAST_DATA, 0x781F, 0}, {3, XMWEATHER_FORECAST_DATA, 0x8C11, 3},
               {15, XMWEATHER_CURRENT_DATA, 0x781F, 0}, {255, XMWEATHER_CURRENT_DATA, 0x781F, 0},
               {14, XMWEATHER_CURRENT_DATA, 0x8C11, 14}, {4, XMWEATHER_FORECAST_DATA, 0x781F, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(U_XMWEATHER_u32GetWeatherColor(c.cls, c.sel), c.colour) << int(c.cls);
    EXPECT_EQ(U_XMWEATHER_u8GetWeatherSeverity(c.cls, c.sel), c.severity) << int(c.cls);
  }
}
