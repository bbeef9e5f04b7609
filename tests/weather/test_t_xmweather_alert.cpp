// The weather alert banner's ring: queuing codes once, EXIT stepping to the
// next alert or closing the banner, a full ring dropping new codes, and the
// banner as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "info_screen.h"
#include "key_message.h"
#include "neighbour_mailboxes.h"
#include "t_xmweather_alert_private.h"
#include "weather/t_xmweather.h"

namespace {

using xmweather::ALERT_EMPTY;
using xmweather::ALERT_RING_SLOTS;

class WeatherAlert : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    testsupport::PublishKeyboardAndView();
    xmweather::vResetAlertRing();
    Drain();
  }
  void TearDown() override { Drain(); }
  static void Drain() {
    testsupport::Drain(testsupport::kKeyboardMbox);
    testsupport::Drain(testsupport::kViewMbox);
  }
  static bool Exit() {
    MSG_KEY_CHANGE k = testsupport::Key(KEY_BIT_EXIT);
    return xmweather::bHandleBannerKey(&k);
  }
  // The codes waiting from the shown one on.
  static std::vector<int> Waiting() {
    const xmweather::ALERT_RING r = xmweather::sAlertRing();
    std::vector<int> out;
    for (U32 i = 0, k = r.u32Current; i < ALERT_RING_SLOTS && r.as8Code[k] != ALERT_EMPTY;
         ++i, k = (k + 1) % ALERT_RING_SLOTS)
      out.push_back(static_cast<U8>(r.as8Code[k]));
    return out;
  }
};

}  // namespace

TEST_F(WeatherAlert, TheFirstAlertOpensTheBannerOnceAndACodeWaitsOnce) {
  xmweather::vQueueWarningAlert(83);
  EXPECT_TRUE(xmweather::sAlertRing().bBannerInUse);
  const std::vector<int> layers = testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {});
  EXPECT_EQ(layers, std::vector<int>{XMWEATHER_ALERT_BANNER_LAYER});
  xmweather::vQueueWarningAlert(1);
  xmweather::vQueueWarningAlert(83);  // already waiting
  xmweather::vQueueWarningAlert(1);
  EXPECT_TRUE(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {}).empty());
  EXPECT_EQ(Waiting(), (std::vector<int>{83, 1}));
}

TEST_F(WeatherAlert, NoneIsNoAlert) {
  xmweather::vQueueWarningAlert(XMWEATHER_NO_ALERT);
  EXPECT_FALSE(xmweather::sAlertRing().bBannerInUse);
  EXPECT_TRUE(Waiting().empty());
  EXPECT_FALSE(Exit());
}

TEST_F(WeatherAlert, ExitWithOneAlertClosesTheBanner) {
  xmweather::vQueueWarningAlert(0);
  Drain();
  EXPECT_TRUE(Exit());
  EXPECT_FALSE(xmweather::sAlertRing().bBannerInUse);
  EXPECT_EQ(testsupport::LayerRequests([](const MSG_REGISTER_LAYER &) {}),
            std::vector<int>{-static_cast<int>(XMWEATHER_ALERT_BANNER_LAYER)});
  EXPECT_FALSE(Exit());  // the next EXIT is not the banner's
}

TEST_F(WeatherAlert, ExitWithTwoAlertsShowsTheSecond) {
  xmweather::vQueueWarningAlert(0);
  xmweather::vQueueWarningAlert(19);
  EXPECT_TRUE(Exit());
  EXPECT_TRUE(xmweather::sAlertRing().bBannerInUse);
  EXPECT_EQ(Waiting(), std::vector<int>{19});
  MSG_KEY_CHANGE other = testsupport::Key(KEY_BIT_MENU);
  EXPECT_FALSE(xmweather::bHandleBannerKey(&other));
  EXPECT_TRUE(Exit());
  EXPECT_FALSE(xmweather::sAlertRing().bBannerInUse);
}

TEST_F(WeatherAlert, AfterTheRingWrapsACodeMayWaitTwice) {
  // Move the ring's positions near its end, then wrap the next index.
  for (int i = 0; i < 48; ++i) {
    xmweather::vQueueWarningAlert(static_cast<U8>(i));
    Exit();
  }
  for (U8 c : {5, 6, 7}) xmweather::vQueueWarningAlert(c);
  const xmweather::ALERT_RING r = xmweather::sAlertRing();
  ASSERT_EQ(r.u32Current, 48u);
  ASSERT_EQ(r.u32Next, 1u);
  xmweather::vQueueWarningAlert(5);  // current not below next: stored again
  EXPECT_EQ(Waiting(), (std::vector<int>{5, 6, 7, 5}));
}

TEST_F(WeatherAlert, AFullRingDropsNewCodesAndKeepsTheOneShown) {
  for (U32 i = 0; i < ALERT_RING_SLOTS; ++i) xmweather::vQueueWarningAlert(static_cast<U8>(i));
  ASSERT_EQ(Waiting().size(), ALERT_RING_SLOTS);
  xmweather::vQueueWarningAlert(120);  // the 51st
  const std::vector<int> w = Waiting();
  ASSERT_EQ(w.size(), ALERT_RING_SLOTS);
  EXPECT_EQ(w.front(), 0);  // the one shown is untouched
  EXPECT_EQ(w.back(), 49);
  EXPECT_TRUE(Exit());
  xmweather::vQueueWarningAlert(120);  // a slot is free again
  EXPECT_EQ(Waiting().back(), 120);
  EXPECT_EQ(Waiting().size(), ALERT_RING_SLOTS);
}

TEST_F(WeatherAlert, TheBannerAsShown) {
  gCOLOR_pcolColorTable[INFO_COLOR_BACKGROUND] = 0xFFFF;
  gCOLOR_pcolColorTable[INFO_COLOR_DARK] = 0x424A;
  gCOLOR_pcolColorTable[INFO_COLOR_FOREGROUND] = 0x0000;
  xmweather::vQueueWarningAlert(116);
  infotest::Screen s;
  T_XMWEATHER_vDrawWarningAlert(s.pBitmap, &s.spec);
  ::CheckScreen(*s.pBitmap, "weather", "alert_banner");
  // Closed, the banner draws nothing.
  Exit();
  infotest::Screen e;
  T_XMWEATHER_vDrawWarningAlert(e.pBitmap, &e.spec);
  EXPECT_EQ(e.DrawnAll(), 0);
}
