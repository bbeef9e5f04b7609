// The weather view's small pieces as drawn or stepped: the signal box above
// the legend or in the corner, a signal reading beyond the bars, the
// receiver's status texts, the forecast data box black over the radar, the
// data boxes' values beyond their tables, and the loop playback's sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "info_screen.h"
#include "t_xmweather_data_private.h"
#include "t_xmweather_overlay_private.h"
#include "t_xmweather_private.h"
#include "weather/t_xmweather.h"

namespace {

using namespace xmweather;

constexpr COLOR kBlack = 0x0000;

// The smallest rectangle holding every pixel of colour c.
Extent Bounds(const infotest::Screen &s, COLOR c) {
  Extent e{800, 480, -1, -1};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x)
      if (s.At(x, y) == c) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.bottom = std::min(e.bottom, y);
        e.top = std::max(e.top, y);
      }
  return e.right < 0 ? Extent{} : e;
}

class WeatherPages : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    xmweather::vResetState();
    vResetViewState();
    gCOLOR_pcolColorTable[131] = kBlack;
  }
  // The rows holding the signal box's black text and bar outlines.
  static Extent SignalBox() {
    infotest::Screen s;
    s.Fill(0x07E0);
    T_XMWEATHER_vDrawSignalStrengthandLabel(s.pBitmap, &s.spec);
    return Bounds(s, kBlack);
  }
};

}  // namespace

TEST_F(WeatherPages, TheSignalBoxMovesUp26PixelsWithTheLegend) {
  s_View.bLegendShown = FALSE;
  const Extent low = SignalBox();
  s_View.bLegendShown = TRUE;
  const Extent high = SignalBox();
  ASSERT_FALSE(low.Empty());
  EXPECT_EQ(high.bottom - low.bottom, 26);
  EXPECT_EQ(high.top - low.top, 26);
  EXPECT_EQ(low.right, high.right);
  EXPECT_LE(low.bottom, 3);   // in the bottom-right corner
  EXPECT_GE(low.right, 780);
}

TEST_F(WeatherPages, ASignalReadingBeyondTheBarsShowsNone) {
  s_sXMStatus.u16SignalStrength = 0;
  const Extent none = SignalBox();
  s_sXMStatus.u16SignalStrength = 9;
  EXPECT_EQ(SignalBox(), none);
}

TEST_F(WeatherPages, TheStatusPageNamesTheConnectionStatus) {
  const std::vector<std::pair<CONNECTION_STATUS, std::string>> cases = {
      {CONNECTION_STATUS_CONNECTED, "ZavIrezavo Authorized"},
      {CONNECTION_STATUS_ACTIVATION_REQUIRED, "Activation Required"},
      {CONNECTION_STATUS_AUTHORIZATION_REQUIRED, "Authorization Required"},
      {CONNECTION_STATUS_UNKNOWN, "Status Unknown"},
      {CONNECTION_STATUS_NO_SIGNAL, "Status Unknown"},
      {static_cast<CONNECTION_STATUS>(200), "Status Unknown"}};
  for (const auto &[e, text] : cases) EXPECT_EQ(pcStatusText(e), text) << e;
}

TEST_F(WeatherPages, TheForecastBoxIsBlackOverTheRadarAndWhiteElsewhere) {
  H_DATABASE_bUpdateEverythingU32(FCID("IXFW"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  auto blackIn = [](LAYER_ID view) {
    H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), view, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    infotest::Screen s;
    s.Fill(0x07E0);
    POINT p{200, 100};
    T_XMWEATHER_vRenderXMWeatherForecastInfoBox(s.pBitmap, &p, VIB_DIRECTION{}, 0);
    return s.Count(kBlack, 200, 100, 355, 193);
  };
  EXPECT_GT(blackIn(RADAR_VIEW_PRIORITY), 156 * 94 / 2);
  EXPECT_LT(blackIn(CHART_VIEW_PRIORITY), 156 * 94 / 4);
}

TEST_F(WeatherPages, DataBoxValuesBeyondTheirTablesDrawNoIcon) {
  // The box's pixels, top row first.
  auto draw = [](U32 cls) {
    H_DATABASE_bUpdateEverythingU32(FCID("IXCC"), cls, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    infotest::Screen s;
    s.Fill(0x07E0);
    POINT p{200, 100};
    T_XMWEATHER_vRenderXMWeatherCurrentInfoBox(s.pBitmap, &p, VIB_DIRECTION{}, 0);
    std::vector<COLOR> v;
    for (int y = 193; y >= 100; --y)
      for (int x = 200; x < 356; ++x) v.push_back(s.At(x, y));
    return v;
  };
  EXPECT_EQ(draw(15), draw(200));
  EXPECT_NE(draw(12), draw(15));
}

TEST_F(WeatherPages, LoopPlaybackShowsEachCapturedFrameTwiceAndTheLiveThreeTimes) {
  s_View.bLoopPlayback = TRUE;
  s_View.au32FrameTime = {100, 200, 0};  // frame 2 never captured
  s_View.u8NextCapture = 2;              // the oldest is frame 2, then 0
  s_View.u8LoopCount = LOOP_LIVE;
  s_View.u8LoopIndex = LOOP_LIVE;
  s_View.u8RepeatCount = 0;
  std::string shown;
  for (int i = 0; i < 12; ++i) {
    shown += bShowingFrame() ? static_cast<char>('0' + s_View.u8LoopIndex) : 'L';
    vLoopStep();
  }
  EXPECT_EQ(shown, "L0011LLL0011");
}

TEST_F(WeatherPages, IconsStandAtTheirPixelsInARowWithTheWindLast) {
  constexpr S32 kM = 100, kScale = (1 << 20) / kM;
  for (auto &t : s_aOverlay) t.Header = XMWEATHER_DATA_HEADER{};
  // Tile 0's south-west corner at the centre pixel (400, 240).
  vInitTile(&s_aOverlay[0], POINT{0, 128 * kM}, POINT{128 * kM, 0}, kScale);
  s_aOverlay[0].aIcons[50][40] = 0x01 | (1 << 5);  // lightning, moderate wind
  const WINDOW_LOCATION w{0, 479, 799, 0};
  infotest::Screen s;
  s.Fill(0x07E0);
  vDrawIcons(s.pBitmap, w, POINT{400, 240}, POINT{0, 0}, kM, kScale);
  const Extent bolt = Bounds(s, 0xFF04);  // the bolt's yellow
  ASSERT_FALSE(bolt.Empty());
  EXPECT_LE(bolt.left, 450);
  EXPECT_GE(bolt.right, 450);
  EXPECT_LE(bolt.bottom, 280);
  EXPECT_GE(bolt.top, 280);
  const Extent wind = Bounds(s, 0xFC80);  // the moderate wind's orange
  ASSERT_FALSE(wind.Empty());
  EXPECT_GT(wind.left, bolt.left);  // right of the bolt, half an icon on
  // Forecast data: the storm icon alone.
  s_View.bCurrentData = FALSE;
  s_aOverlay[0].aIcons[50][40] = 1;
  infotest::Screen f;
  f.Fill(0x07E0);
  vDrawIcons(f.pBitmap, w, POINT{400, 240}, POINT{0, 0}, kM, kScale);
  EXPECT_TRUE(Bounds(f, 0xFF04).Empty());
  EXPECT_FALSE(Bounds(f, 0xFA08).Empty());  // the storm's red
}

TEST_F(WeatherPages, EveryIconAsDrawn) {
  constexpr S32 kM = 100, kScale = (1 << 20) / kM;
  for (auto &t : s_aOverlay) t.Header = XMWEATHER_DATA_HEADER{};
  vInitTile(&s_aOverlay[0], POINT{0, 128 * kM}, POINT{128 * kM, 0}, kScale);
  std::memset(s_aOverlay[0].aWeather, 0, sizeof s_aOverlay[0].aWeather);
  // Row by row: each flag alone, then all of them with dangerous wind.
  const U8 flags[] = {0x01, 0x08, 0x10, 0x02, 0x04, 1 << 5, 2 << 5, 0x1F | (2 << 5)};
  for (U32 i = 0; i < std::size(flags); ++i) s_aOverlay[0].aIcons[20][120 - 16 * i] = flags[i];
  infotest::Screen s;
  s.Fill(0xFFFF);
  vDrawIcons(s.pBitmap, WINDOW_LOCATION{0, 479, 799, 0}, POINT{400, 200}, POINT{0, 0}, kM, kScale);
  s_View.bCurrentData = FALSE;
  std::memset(s_aOverlay[0].aIcons, 0, sizeof s_aOverlay[0].aIcons);
  s_aOverlay[0].aIcons[80][60] = 1;
  vDrawIcons(s.pBitmap, WINDOW_LOCATION{0, 479, 799, 0}, POINT{400, 200}, POINT{0, 0}, kM, kScale);
  ::CheckScreen(*s.pBitmap, "weather", "overlay_icons");
}
