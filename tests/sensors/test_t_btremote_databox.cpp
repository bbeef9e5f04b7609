// The remote's battery gauge on the data boxes: one segment per started ten
// per cent, red when only one or two are left, none while the charge is
// unknown.
#include <gtest/gtest.h>

#include <string>

#include "info_screen.h"
#include "t_btremote_keys.h"
#include "t_btremote_private.h"

TEST(RemoteBatteryGauge, SegmentsFollowTheCharge) {
  constexpr COLOR kGreen = 0x07E0, kRed = 0xF800, kGrey = 0xAD55;
  const struct {
    U32 charge;
    int height;  // of the fill, in pixels
    COLOR colour;
  } cases[] = {{100, 49, kGreen}, {91, 49, kGreen}, {25, 14, kGreen}, {21, 14, kGreen},
               {20, 9, kRed},     {15, 9, kRed},    {1, 4, kRed},     {255, 49, kGreen}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.charge) + " %");
    infotest::Screen s;
    btremote::s_u32BatteryStatus = c.charge;
    T_BTREMOTE_vDrawBatteryLife(s.pBitmap);
    EXPECT_EQ(s.Count(c.colour, 766, 431, 799, 479), 34 * c.height);
    EXPECT_EQ(s.Count(c.colour, 766, 431 + c.height, 799, 479), 0) << "above the fill";
    EXPECT_EQ(s.Count(kGrey, 764, 429, 765, 479), 2 * 51) << "the frame's side";
    EXPECT_EQ(s.Count(kGrey, 764, 429, 799, 430), 36 * 2) << "the frame's foot";
    EXPECT_EQ(s.Drawn(0, 0, 799, 428) + s.Drawn(0, 0, 763, 479), 0) << "outside the corner";
  }
  infotest::Screen s;
  btremote::s_u32BatteryStatus = 0;
  T_BTREMOTE_vDrawBatteryLife(s.pBitmap);
  EXPECT_EQ(s.DrawnAll(), 0);
}
