// Chart orientation, auto zoom and vessel offset: the speed ranges and their
// scales, the crossing of a range, the orientation angle in each mode, the
// vessel-offset heading's hold, and the offset in metres.
#include <cmath>

#include "chart/t_chart_orient.h"
#include "chart_board.h"
#include "fcid.h"

namespace {

class ChartOrient : public ChartBoard {
 protected:
  static void F(const char *id, float v) {
    H_DATABASE_bUpdateValueFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL);
  }
  static void U(const char *id, U32 v) { H_DATABASE_bUpdateValueU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL); }
  // 'ISOG' for a speed in mph.
  static void Mph(double mph) { F("ISOG", static_cast<float>(mph / 2.2369362920544025)); }
};

}  // namespace

TEST_F(ChartOrient, SpeedRangesAndScales) {
  struct CASE {
    double mph;
    S32 range, scale;
  };
  const CASE cases[] = {{0, 0, 0}, {5.9, 0, 0}, {6, 1, 13}, {20, 1, 13}, {20.1, 2, 14}, {48.9, 2, 14}, {49.1, 3, 15}};
  for (const CASE &c : cases) {
    EXPECT_EQ(T_CHART_s32GetSpeedRange(static_cast<float>(c.mph)), c.range) << c.mph;
    EXPECT_EQ(T_CHART_s32GetSpeedRange(49.0f), 2);
    Mph(c.mph);
    EXPECT_EQ(T_CHART_s32GetAutoZoomScale(), c.scale) << c.mph;
  }
}

// Ranges 0, 1, 1, 1 trigger at the third 1; 0, 2, 2, 2 never; nothing
// without auto zoom.
TEST_F(ChartOrient, CrossSpeedRange) {
  U("SAZM", TRUE);
  const auto run = [](std::initializer_list<double> speeds) {
    std::vector<bool> out;
    for (double s : speeds) {
      Mph(s);
      out.push_back(T_CHART_bCrossSpeedRange() != FALSE);
    }
    return out;
  };
  EXPECT_EQ(run({1, 10, 10, 10}), std::vector<bool>({false, false, false, true}));
  chart::vResetOrientState();
  EXPECT_EQ(run({1, 30, 30, 30}), std::vector<bool>({false, false, false, false}));
  chart::vResetOrientState();
  U("SAZM", FALSE);
  EXPECT_EQ(run({1, 10, 10, 10}), std::vector<bool>({false, false, false, false}));
}

TEST_F(ChartOrient, OrientationAngle) {
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0);  // no 'SCOR'
  U("SCOR", 0);
  F("IHDG", 123.4f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0);
  U("SCOR", 1);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 123);
  F("IHDC", 200.6f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 201);
  F("ICHH", 45.0f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(TRUE), 45);
  // Course up before any navigation: the heading captured first while slow,
  // the live heading once under way.
  U("SCOR", 2);
  Mph(0);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 201);
  F("IHDG", 90.0f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 201);
  Mph(10);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 90);
  // Navigating: the track; afterwards the last navigated course stays.
  U("INIP", 1);
  F("ITRK", 300.0f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 300);
  U("INIP", 0);
  F("ITRK", 10.0f);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 300);
  // Autopilot heading hold (heading + 1).
  U("IPAH", 91);
  EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 90);
}

// In course up no offset heading; the locked angle holds while the heading
// stays within 15 degrees; a larger change takes the heading.
TEST_F(ChartOrient, VesselOffsetAngle) {
  float f = 0;
  EXPECT_FALSE(T_CHART_bGetVesselOffsetAngle(TRUE, 10, FALSE, &f));
  EXPECT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 10, FALSE, &f));  // nothing locked yet
  EXPECT_FLOAT_EQ(f, 10);
  F("OMLC", 20.0f);
  F("OMPC", 22.0f);
  EXPECT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 25, FALSE, &f));
  EXPECT_FLOAT_EQ(f, 20);
  EXPECT_TRUE(T_CHART_bGetVesselOffsetAngle(FALSE, 40, FALSE, &f));
  EXPECT_FLOAT_EQ(f, 40);
}

// Window 800 x 480, north up, heading 30: box 266 x 160, a = 60, offset
// (92.376, 160.0) m at scale 12 and (369.50, 640.0) at 14; a heading equal to
// the rotation puts it straight up; below the threshold no offset, unless
// one is in use and the boat is less than 1 mph slower.
TEST_F(ChartOrient, VesselOffsetGolden) {
  CHART_VIEW_INFO v{};
  v.nWindowWidth = 800;
  v.nWindowHeight = 480;
  v.fBoatHeading = 30;
  float x = 0, y = 0;
  EXPECT_FALSE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 20, &x, &y, FALSE));  // 'SVOS' missing
  U("SVOS", 1);
  F("SNOS", 2.0f);
  F("ISOG", 3.0f);
  ASSERT_TRUE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 20, &x, &y, FALSE));
  EXPECT_NEAR(x, 92.376, 0.001);
  EXPECT_NEAR(y, 160.0, 0.001);
  ASSERT_TRUE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 18, &x, &y, FALSE));
  EXPECT_NEAR(x, 369.50, 0.01);
  EXPECT_NEAR(y, 640.0, 0.01);
  v.nChartRotation = 30;
  ASSERT_TRUE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 20, &x, &y, FALSE));
  EXPECT_NEAR(x, 160.0 * std::sin(30 * M_PI / 180), 0.001);
  EXPECT_NEAR(y, 160.0 * std::cos(30 * M_PI / 180), 0.001);
  F("ISOG", 1.7f);  // 0.67 mph below
  ASSERT_TRUE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 20, &x, &y, FALSE));
  EXPECT_EQ(x, 0.0f);
  T_CHART_vUpdateVesselOffset(5.0f, 7.0f, FALSE);
  ASSERT_TRUE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 20, &x, &y, FALSE));
  EXPECT_NE(y, 0.0f);
  F("ISOG", 1.0f);  // 2.2 mph below
  ASSERT_TRUE(T_CHART_bGetVesselOffsetMMDistance(&v, 1 << 20, &x, &y, FALSE));
  EXPECT_EQ(y, 0.0f);
}
