// The weather view's small pieces as drawn or stepped: the signal box above
// the legend or in the corner, a signal reading beyond the bars, the
// receiver's status texts, the forecast data box black over the radar, the
// data boxes' values beyond their tables, and the loop playback's sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "info_screen.h"
#include "t_xmweather_data_private.h"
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

TEST_F(WeatherPages, DataBoxValuesBeyondTheirTablesDrawLikeDashes) {
  auto draw = [](U32 cls) {
    H_DATABASE_bUpdateEverythingU32(FCID("IXCC"), cls, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    infotest::Screen s;
    s.Fill(0x07E0);
    POINT p{200, 100};
    T_XMWEATHER_vRenderXMWeatherCurrentInfoBox(s.pBitmap, &p, VIB_DIRECTION{}, 0);
    return Bounds(s, kBlack);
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
