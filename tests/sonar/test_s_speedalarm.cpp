// The speed alarm on a test clock: raised at the limit, cleared at once below
// it, re-armed 0.2 mph below after an acknowledgement, held off after an
// acknowledgement and after the retract answer, switched off below 0.1, its
// clear sent ahead of other mails; and its box probed pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/u_convert.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bmp.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sonar/s_speedalarm.h"
#include "sonar_test.h"

namespace {

// Milliseconds, moved only by the tests; the alarm reads it through s_u32TestNow, so hold-off
// times pass without any waiting.
U32 s_u32Clock = 0;
U32 s_u32TestNow() { return s_u32Clock; }

class SpeedAlarm : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    s_u32Clock = 50000;
    S_SPEEDALARM_vResetForTest(s_u32TestNow);
    U32Item("TALR", M_ALARM);
    // Mails already waiting would otherwise be counted by the tests, which compare exact mail
    // counts.
    Drain(M_ALARM);
    // Internal speed units per 1 mph. Speed() multiplies both the reading and the limit by it, so
    // tests can be written in mph.
    mph_ = static_cast<float>(dConvertToInternal(1.0, D_SPEED, U_MPH));
  }
  void TearDown() override {
    Drain(M_ALARM);
    S_SPEEDALARM_vResetForTest(nullptr);
    SonarTest::TearDown();
  }
  // Takes the waiting alarm mails and checks the text of each set mail on the way. Tests also call
  // it just to empty the mailbox before the next step.
  static std::vector<ALARM_MAIL> Mails() {
    std::vector<ALARM_MAIL> m = AlarmMails();
    for (const ALARM_MAIL &x : m)
      if (x.cmd == CMD_ID_SET_ALARM) {
        EXPECT_EQ(x.text, x.priority == SPEED_ALARM ? "360 Sonar Speed Alarm has been reached." : "Remote Speed Alarm");
      }
    return m;
  }
  void Speed(float mph, float limitMph = 5.0f, DEPTH_SOURCE src = DEPTH_SOURCE_LOCAL_DEPTH) {
    S_SPEEDALARM_vCompareNewSpeedAgainstAlarmSetPoint(src, mph * mph_, limitMph * mph_);
  }
  float mph_ = 1.0f;
};

TEST_F(SpeedAlarm, RaisedAtTheLimitClearedAtOnceBelow) {
  Speed(4.9f);
  EXPECT_TRUE(Mails().empty());
  Speed(5.0f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_SET_ALARM);
  EXPECT_EQ(m[0].priority, SPEED_ALARM);
  // Still above the limit with the alarm already raised: no second mail.
  Speed(6.0f);
  EXPECT_TRUE(Mails().empty());
  Speed(4.95f);
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
  // The remote source raises its own alarm under its own priority.
  Speed(5.5f, 5.0f, DEPTH_SOURCE_REMOTE_DEPTH);
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].priority, REMOTE_SPEED_ALARM);
}

TEST_F(SpeedAlarm, AcknowledgedHoldsOffAndReArmsWellBelow) {
  Speed(6.0f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  // The set mail carries the acknowledgement callback; calling it acknowledges the alarm.
  m[0].pCancel();
  EXPECT_EQ(S_SPEEDALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
  Speed(4.9f);
  EXPECT_EQ(S_SPEEDALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED) << "0.1 below: not yet";
  // 0.3 mph below the limit of 5, so past the 0.2 mph margin.
  Speed(4.7f);
  EXPECT_EQ(S_SPEEDALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
  // Re-armed, but the clock has not moved since pCancel, so the hold-off still suppresses the
  // alarm. The same speed raises it once 5000 ms have passed.
  Speed(6.0f);
  EXPECT_TRUE(Mails().empty()) << "5 s after the acknowledgement";
  s_u32Clock += 5000;
  Speed(6.0f);
  m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_SET_ALARM);
}

TEST_F(SpeedAlarm, RetractAnswerHoldsOffTenSeconds) {
  Speed(6.0f);
  Mails();
  EXPECT_TRUE(S_SPEEDALARM_bHandleKeys());
  // Unlike an acknowledgement, this answer leads straight to the cleared state; from here only the
  // clock holds the alarm back, not the speed.
  EXPECT_EQ(S_SPEEDALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
  // The hold-off runs from 50000: 9999 ms later it still holds, at 60000 the alarm is raised
  // again.
  for (U32 t : {0u, 5000u, 9999u}) {
    s_u32Clock = 50000 + t;
    Speed(20.0f);
    EXPECT_TRUE(Mails().empty()) << t;
  }
  s_u32Clock = 60000;
  Speed(20.0f);
  EXPECT_EQ(Mails().size(), 1u);
}

TEST_F(SpeedAlarm, OffBelowATenthAndClearGoesFirst) {
  Speed(6.0f);
  Mails();
  // Called directly because the limit of 0.05 is in internal units, not scaled by mph_.
  S_SPEEDALARM_vCompareNewSpeedAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, 6.0f * mph_, 0.05f);
  std::vector<ALARM_MAIL> m = Mails();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
  // A clear posted behind a waiting mail of normal priority is read first.
  Speed(6.0f);
  // Raised again with the clock unmoved, so a clear through the setting starts no hold-off.
  // Emptying the mailbox leaves just the next two mails to compare.
  Mails();
  Speed(6.0f, 5.0f, DEPTH_SOURCE_REMOTE_DEPTH);  // set, priority 3, waits
  Speed(1.0f);                                   // clear of the local alarm, priority 2
  m = Mails();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].cmd, CMD_ID_CLEAR_ALARM);
  EXPECT_EQ(m[1].cmd, CMD_ID_SET_ALARM);
}

TEST_F(SpeedAlarm, BoxFrameFillTextAndArrows) {
  for (U32 i = 0; i < 256; ++i) gCOLOR_pcolColorTable[i] = static_cast<COLOR>(i);
  // Entries 35, 67 and 68 get distinct colours, so a probed pixel tells fill, frame and ink apart.
  gCOLOR_pcolColorTable[35] = 0x1111;
  gCOLOR_pcolColorTable[67] = 0xF800;
  gCOLOR_pcolColorTable[68] = 0x07E0;
  BITMAP *b = G_BUFFERS_pCreateFullScreenBitmap();
  G_BMP_vSet(b, 7);
  S_SPEEDALARM_vRender(b);
  // Counts y from the bottom of the 480-row page: y = 0 is physical row 479.
  auto at = [&](S32 x, S32 y) { return G_PIXEL_colorGetPhysicalPixel(b, x, 479 - y); };
  const S32 w = static_cast<S32>(G_STRING_u32GetWidth(
      std_16x17_font_def_ptr, reinterpret_cast<const BYTE *>("360 Sonar Speed Alarm has been reached.")));
  // A span of w + 175 columns is centred, and the box takes its columns from x0 + 160 to x0 + 174
  // + w. With w = 325, x0 is 150 and the box covers columns 310 to 649.
  const S32 x0 = (800 - w - 175) / 2, y0 = (480 - 113) / 2;
  EXPECT_EQ(at(x0 + 160 + w / 2, y0), 0xF800) << "outer frame, bottom edge";
  EXPECT_EQ(at(x0 + 160 + w / 2, y0 + 112), 0xF800) << "outer frame, top edge";
  EXPECT_EQ(at(x0 + 161 + w / 2, y0 + 1), 0xF800) << "inner frame";
  EXPECT_EQ(at(x0 + 159, y0 + 50), 7) << "nothing left of the box";
  EXPECT_EQ(at(x0 + 160 + w + 15, y0 + 50), 7) << "nothing right of the box";
  EXPECT_EQ(at(x0 + 165, y0 + 40), 0x1111) << "fill";
  // Text rows: ink in the question's line, the headline's line and the arrows' line.
  auto inkIn = [&](S32 left, S32 right, S32 bottom, S32 top) {
    int n = 0;
    for (S32 y = bottom; y <= top; ++y)
      for (S32 x = left; x <= right; ++x) n += at(x, y) == 0x07E0;
    return n;
  };
  EXPECT_GT(inkIn(x0 + 170, x0 + 170 + w, y0 + 80, y0 + 105), 50) << "headline";
  EXPECT_GT(inkIn(x0 + 170, x0 + 170 + w, y0 + 55, y0 + 78), 30) << "question";
  EXPECT_GT(inkIn(x0 + 175, x0 + 230, y0 + 3, y0 + 32), 30) << "left arrow and No";
  EXPECT_GT(inkIn(x0 + 120 + w, x0 + 175 + w, y0 + 3, y0 + 32), 30) << "Yes and right arrow";
  EXPECT_EQ(inkIn(x0 + 163, x0 + 168, y0 + 3, y0 + 108), 0) << "margin inside the frame";
  G_BUFFERS_vFreeFullScreenBitmap(b);
}

}  // namespace
