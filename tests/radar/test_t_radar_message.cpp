// The radar task's messages and timers driven directly: which message a radar
// state, the trigger-delay check, the lost master and a refused tuning show,
// how long each stays (on the unit's clock, which stands still here), what
// EXIT does, and the dialog drawn over the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LSVC/l_clock.h"
#include "database/h_database.h"
#include "fcid.h"
#include "key_click.h"
#include "key_message.h"
#include "navinfo/t_nav_conf.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "radar_store.h"
#include "t_radar_private.h"
#include "test_surface.h"

using namespace radar;
using namespace radarstore;
using testsupport::Click;
using testsupport::Key;

namespace {

std::string Shown() { return s_psRadarMsgShowing != nullptr ? s_psRadarMsgShowing : ""; }
S32 MsgTimer() { return T_RADAR_s32TimerRemaining(SEMA_TIMER_RADAR_UPDATE); }

// The unit's clock stands still, so the timers' remaining times are exact.
class RadarMessage : public RadarTaskTest {
 protected:
  void SetUp() override {
    L_CLOCK_vHold();
    RadarTaskTest::SetUp();
  }
  void TearDown() override {
    RadarTaskTest::TearDown();
    L_CLOCK_vRun();
  }
};

}  // namespace

// "Radar Ready" comes only when the scanner rises above standby, never in
// point-of-sale mode, and goes after 3 seconds.
TEST_F(RadarMessage, ReadyShowsOnTheRiseAboveStandbyForThreeSeconds) {
  struct Case {
    RADAR_STATE from, to;
    bool pos, shown;
  } cases[] = {
      {RADAR_STATE_NOT_PRESENT, RADAR_STATE_STANDBY, false, false},
      {RADAR_STATE_STANDBY, RADAR_STATE_READY, false, true},
      {RADAR_STATE_NOT_PRESENT, RADAR_STATE_ACTIVE, false, true},
      {RADAR_STATE_READY, RADAR_STATE_ACTIVE, false, false},
      {RADAR_STATE_STANDBY, RADAR_STATE_READY, true, false},
  };
  for (const Case &c : cases) {
    vResetState();
    s_eRadarState = c.from;
    s_bPOS_mode = c.pos ? TRUE : FALSE;
    T_RADAR_vHandleRadarState(c.to);
    EXPECT_EQ(Shown(), c.shown ? "Radar Ready" : "") << c.from << "->" << c.to << " pos " << c.pos;
    EXPECT_EQ(MsgTimer(), c.shown ? 3000 : -1) << c.from << "->" << c.to;
    T_RADAR_vHandleTimer();
    EXPECT_EQ(Shown(), "") << c.from << "->" << c.to;
    EXPECT_EQ(MsgTimer(), -1);
  }
}

// Each message's text, how long it stays, and that its timer's end removes it
// and its mark; the tuning messages and the failure stay until cleared.
TEST_F(RadarMessage, TimersEndTheTimedMessages) {
  struct Case {
    RADAR_DISPLAY_MSG e;
    const char *text;
    S32 ms;
  } cases[] = {
      {RADAR_MANUAL_TUNE_MSG, "Transmission has been stopped while the radar is tuning", -1},
      {RADAR_AUTO_TUNE_MSG, "Transmission has been stopped while the radar is tuning", -1},
      {RADAR_IS_TUNING_MSG, "Radar Tuning", -1},
      {RADAR_READY_MSG, "Radar Ready", 3000},
      {RADAR_NOT_ALLOWED_MSG, "Action is only allowed in Normal mode", 3000},
      {RADAR_TUNE_FAIL, "Radar tuning failed. Power cycle the RADAR before continuing to transmit", -1},
      {RADAR_TRIGGER_DELAY, "For the best results, STC and FTC should be set to 0 before adjusting the Trigger Delay",
       5000},
      {RADAR_RESTART_TRANSMISSION, "Radar communication stopped.  Restart Transmission.", 10000},
  };
  for (const Case &c : cases) {
    vResetState();
    T_RADAR_vShowMessage(c.e);
    EXPECT_EQ(Shown(), c.text) << c.e;
    EXPECT_EQ(MsgTimer(), c.ms) << c.e;
    EXPECT_EQ(s_bRadarTriggerDelayMsg != FALSE, c.e == RADAR_TRIGGER_DELAY);
    EXPECT_EQ(s_bRadarRestartTransmissionMsg != FALSE, c.e == RADAR_RESTART_TRANSMISSION);
    if (c.ms < 0) {
      T_RADAR_vClearMessage(c.e);
    } else {
      T_RADAR_vHandleSemaphore(SEMA_TIMER_RADAR_UPDATE);
    }
    EXPECT_EQ(Shown(), "") << c.e;
    EXPECT_EQ(MsgTimer(), -1) << c.e;
    EXPECT_FALSE(s_bRadarTriggerDelayMsg);
    EXPECT_FALSE(s_bRadarRestartTransmissionMsg);
  }
}

// A new message replaces the text and the timer of the one shown.
TEST_F(RadarMessage, ANewMessageReplacesTheOneShown) {
  T_RADAR_vShowMessage(RADAR_RESTART_TRANSMISSION);
  T_RADAR_vShowMessage(RADAR_READY_MSG);
  EXPECT_EQ(Shown(), "Radar Ready");
  EXPECT_EQ(MsgTimer(), 3000);
  // Only the task's three timers can be started.
  T_RADAR_vStartTimer(1000, 0, SEMA_RADAR_TRIGGER_DELAY);
  EXPECT_EQ(T_RADAR_s32TimerRemaining(SEMA_RADAR_TRIGGER_DELAY), -1);
  T_RADAR_vStartTimer(1000, 1000, SEMA_TIMER_RADAR_STANDBY_MSG);
  EXPECT_EQ(T_RADAR_s32TimerRemaining(SEMA_TIMER_RADAR_STANDBY_MSG), 1000);
  T_RADAR_vCancelTimer(SEMA_TIMER_RADAR_STANDBY_MSG);
  EXPECT_EQ(T_RADAR_s32TimerRemaining(SEMA_TIMER_RADAR_STANDBY_MSG), -1);
}

// Opening "Trigger Delay" sets the 0.25 nm range; with STC or FTC not 0 the
// advice shows until EXIT, and other keys are refused while it stays.
TEST_F(RadarMessage, TriggerDelayCheckSetsQuarterMileAndAdvises) {
  struct Case {
    const char *what;
    int ftc, stc;  // -1: absent
    bool advice;
  } cases[] = {
      {"neither set", -1, -1, false},
      {"both 0", 0, 0, false},
      {"FTC 3", 3, 0, true},
      {"STC 10", -1, 10, true},
  };
  for (const Case &c : cases) {
    H_DATABASE_vInit();
    vResetState();
    SetU("CVEW", RADAR_VIEW_PRIORITY);
    SetF("CRRG", 1.0f);
    if (c.ftc >= 0) SetU("SRFC", static_cast<U32>(c.ftc));
    if (c.stc >= 0) SetU("CRSC", static_cast<U32>(c.stc));
    T_RADAR_vHandleSemaphore(SEMA_RADAR_TRIGGER_DELAY);
    EXPECT_FLOAT_EQ(GetF("CRRG"), 0.25f) << c.what;
    EXPECT_EQ(s_bRadarTriggerDelayMsg != FALSE, c.advice) << c.what;
    EXPECT_EQ(MsgTimer(), c.advice ? 5000 : -1) << c.what;
  }
  Click();
  MSG_KEY_CHANGE zoom = Key(KEY_BIT_ZOOM_IN);
  T_RADAR_vHandleKeys(&zoom);
  EXPECT_EQ(Click(), 'b');
  EXPECT_FLOAT_EQ(GetF("CRRG"), 0.25f);  // the zoom did not happen
  EXPECT_TRUE(s_bRadarTriggerDelayMsg);
  MSG_KEY_CHANGE exitKey = Key(KEY_BIT_EXIT);
  T_RADAR_vHandleKeys(&exitKey);
  EXPECT_EQ(Click(), 'g');
  EXPECT_FALSE(s_bRadarTriggerDelayMsg);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(MsgTimer(), -1);
}

// The master found again after it was lost: the transmission is switched off
// in any state, and a transmitting unit says so for 10 seconds.
TEST_F(RadarMessage, LostMasterStopsTransmission) {
  for (RADAR_STATE s : {RADAR_STATE_ACTIVE, RADAR_STATE_STANDBY}) {
    vResetState();
    s_eRadarState = s;
    SetB("CRXM", TRUE);
    SetB("CRXT", TRUE);
    T_RADAR_vHandleSemaphore(SEMA_RADAR_RESTART_TRANSMIT);
    EXPECT_EQ(GetB("CRXM"), FALSE) << s;
    EXPECT_EQ(GetB("CRXT"), FALSE) << s;
    const bool active = s == RADAR_STATE_ACTIVE;
    EXPECT_EQ(Shown(), active ? "Radar communication stopped.  Restart Transmission." : "") << s;
    EXPECT_EQ(MsgTimer(), active ? 10000 : -1) << s;
  }
}

// Tuning is allowed only in normal run; otherwise the refusal shows for 3 s.
TEST_F(RadarMessage, TuneOnlyInNormalRun) {
  s_u32SystemState = STATE_NORMAL_RUN;
  EXPECT_TRUE(T_RADAR_bHandleTune());
  EXPECT_EQ(Click(), '-');
  EXPECT_EQ(Shown(), "");
  s_u32SystemState = STATE_POINT_OF_SALE;
  EXPECT_FALSE(T_RADAR_bHandleTune());
  EXPECT_EQ(Click(), 'b');
  EXPECT_EQ(Shown(), "Action is only allowed in Normal mode");
  EXPECT_EQ(MsgTimer(), 3000);
}

// The message is a dialog box centred on the radar picture; nothing is drawn
// without one.
TEST_F(RadarMessage, DialogIsDrawnCentredOverTheView) {
  WINDOW_SPECIFICATION w{};
  w.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  Surface none(800, 480, 0);
  T_RADAR_vDrawMessage(&none.bm, &w);
  EXPECT_EQ(none.Count(0), 800 * 480);
  T_RADAR_vShowMessage(RADAR_TRIGGER_DELAY);
  Surface s(800, 480, 0);
  T_RADAR_vDrawMessage(&s.bm, &w);
  // Every drawn pixel lies in a box about 533 pixels wide around the picture's
  // centre (480, 240), right of the data column.
  S32 left = 800, right = -1, bottom = 480, top = -1;
  for (S32 y = 0; y < 480; ++y)
    for (S32 x = 0; x < 800; ++x)
      if (s.At(x, y) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
      }
  ASSERT_GE(right, 0);
  EXPECT_NEAR(right - left + 1, 533, 8);
  EXPECT_NEAR((left + right) / 2, 480, 2);
  EXPECT_NEAR((bottom + top) / 2, 240, 2);
  EXPECT_GT(top - bottom, 2 * 14);  // the advice takes two lines at least
  CheckScreen(s.bm, "radar", "message_trigger_delay");
}

namespace {

// Whether a question waits in the navigation's queue: its dialog is drawn.
bool QuestionQueued() {
  Surface s(800, 480, 0);
  WINDOW_SPECIFICATION w{};
  w.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_NAV_CONF_vRender(&s.bm, &w);
  return s.Count(0) != 800 * 480;
}

MESSAGE_NEW_DATA Crat(U32 v) {
  MESSAGE_NEW_DATA m{};
  m.FourCharId = radar_id::CRAT;
  m.dbValue.u32Val = v;
  m.bValid = TRUE;
  return m;
}

}  // namespace

// An automatic tuning asked on this unit while transmitting: the stop notice,
// "Radar Tuning" while the scanner tunes, then the question for 20 seconds;
// Yes starts transmission, silence withdraws the question.
TEST_F(RadarMessage, AutoTuneAskedHereEndsWithTheQuestion) {
  for (bool answer : {true, false}) {
    T_NAV_CONF_vReset(0);
    vResetState();
    SetB("CRXM", FALSE);
    s_eRadarState = RADAR_STATE_ACTIVE;
    s_bViewSetup = TRUE;
    T_RADAR_vHandleAutoTune();
    EXPECT_EQ(Click(), 'g');
    EXPECT_EQ(Shown(), "Transmission has been stopped while the radar is tuning");
    EXPECT_EQ(GetU("CRAT"), 1u);
    T_RADAR_vHandleRadarState(RADAR_STATE_AUTO_TUNE);
    EXPECT_EQ(Shown(), "Radar Tuning");
    EXPECT_FALSE(QuestionQueued());
    T_RADAR_vHandleRadarState(RADAR_STATE_TUNING_DONE);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(GetU("CRAT"), 0u);
    EXPECT_EQ(s_u32AutoTune, 0u);
    EXPECT_TRUE(QuestionQueued());
    EXPECT_EQ(MsgTimer(), 20000);
    if (answer) {
      T_RADAR_vConfirmSelect();
      EXPECT_EQ(GetB("CRXM"), TRUE);
    } else {
      T_RADAR_vHandleSemaphore(SEMA_TIMER_RADAR_UPDATE);
      EXPECT_FALSE(QuestionQueued());
      EXPECT_EQ(GetB("CRXM"), FALSE);
    }
    EXPECT_EQ(MsgTimer(), -1);
  }
  T_NAV_CONF_vReset(0);
}

// A tuning another unit started through 'CRAT' shows the same messages here
// but ends without the question; the echo of this unit's own value is no
// new tuning.
TEST_F(RadarMessage, RemoteAutoTuneEndsWithoutTheQuestion) {
  T_NAV_CONF_vReset(0);
  SetB("CRXM", TRUE);
  s_eRadarState = RADAR_STATE_ACTIVE;
  s_bViewSetup = TRUE;
  MESSAGE_NEW_DATA m = Crat(1);
  T_RADAR_vHandleNewData(&m);
  EXPECT_TRUE(s_bRemoteStartedAutoTune);
  EXPECT_EQ(s_u32AutoTune, 1u);
  EXPECT_EQ(Shown(), "Transmission has been stopped while the radar is tuning");
  T_RADAR_vHandleNewData(&m);  // the same value again: nothing
  EXPECT_EQ(s_u32AutoTune, 1u);
  T_RADAR_vHandleRadarState(RADAR_STATE_AUTO_TUNE);
  T_RADAR_vHandleRadarState(RADAR_STATE_TUNING_DONE);
  EXPECT_FALSE(QuestionQueued());
  EXPECT_EQ(MsgTimer(), -1);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(s_u32AutoTune, 0u);
  EXPECT_FALSE(s_bRemoteStartedAutoTune);
}

// A failed tuning: 'CRAT' back to 0 and the failure notice until EXIT; other
// keys are refused meanwhile.
TEST_F(RadarMessage, FailedTuningReportsUntilExit) {
  s_eRadarState = RADAR_STATE_ACTIVE;
  s_bViewSetup = TRUE;
  T_RADAR_vHandleAutoTune();
  T_RADAR_vHandleRadarState(RADAR_STATE_AUTO_TUNE);
  T_RADAR_vHandleRadarState(RADAR_STATE_TUNE_FAIL);
  EXPECT_EQ(GetU("CRAT"), 0u);
  EXPECT_TRUE(s_bAutoTuneFailMsg);
  EXPECT_EQ(Shown(), "Radar tuning failed. Power cycle the RADAR before continuing to transmit");
  Click();
  MSG_KEY_CHANGE info = Key(KEY_BIT_INFO);
  T_RADAR_vHandleKeys(&info);
  EXPECT_EQ(Click(), 'b');
  EXPECT_TRUE(s_bAutoTuneFailMsg);
  MSG_KEY_CHANGE exitKey = Key(KEY_BIT_EXIT);
  T_RADAR_vHandleKeys(&exitKey);
  EXPECT_EQ(Click(), 'g');
  EXPECT_FALSE(s_bAutoTuneFailMsg);
  EXPECT_EQ(Shown(), "");
}

// Manual tuning: opening "Manual Tune" asks for it (with the stop notice while
// transmitting), opening it again ends it, and the scanner's manual-tune state
// ends it too.
TEST_F(RadarMessage, ManualTuneOnAndOff) {
  s_eRadarState = RADAR_STATE_ACTIVE;
  s_bViewSetup = TRUE;
  T_RADAR_vHandleManualTune();
  EXPECT_EQ(Click(), 'g');
  EXPECT_EQ(GetU("CRMT"), 1u);
  EXPECT_EQ(Shown(), "Transmission has been stopped while the radar is tuning");
  T_RADAR_vHandleRadarState(RADAR_STATE_MANUAL_TUNE);
  EXPECT_EQ(GetU("CRMT"), 0u);
  EXPECT_EQ(s_u32ManualTune, 0u);
  EXPECT_EQ(Shown(), "");
  s_eRadarState = RADAR_STATE_STANDBY;
  T_RADAR_vHandleManualTune();
  EXPECT_EQ(Shown(), "");  // no notice while not transmitting
  EXPECT_EQ(GetU("CRMT"), 1u);
  Click();
  T_RADAR_vHandleManualTune();
  EXPECT_EQ(Click(), '-');
  EXPECT_EQ(GetU("CRMT"), 0u);
}

// A loaded banner blinks on its own 1-second timer, 3 seconds shown and 8
// hidden; removing it stops the timer, and removing one never loaded does
// nothing.
TEST_F(RadarMessage, BannersBlinkThreeSecondsShownEightHidden) {
  struct Kind {
    const char *what;
    void (*load)(BOOLEAN);
    RadarBanner *banner;
    SEMA sema;
  } kinds[] = {
      {"standby", T_RADAR_vLoadStandbyMessageLayer, &s_StandbyBanner, SEMA_TIMER_RADAR_STANDBY_MSG},
      {"simulation", T_RADAR_vLoadSimMessageLayer, &s_SimBanner, SEMA_TIMER_RADAR_SIM_MSG},
  };
  for (const Kind &k : kinds) {
    k.load(TRUE);
    EXPECT_TRUE(k.banner->bVisible) << k.what;
    EXPECT_EQ(T_RADAR_s32TimerRemaining(k.sema), 1000) << k.what;
    std::string seen;  // visibility after each tick
    for (int i = 0; i < 22; ++i) {
      T_RADAR_vHandleSemaphore(k.sema);
      seen += k.banner->bVisible ? '#' : '.';
    }
    EXPECT_EQ(seen, "##........###........#") << k.what;
    k.load(FALSE);
    EXPECT_FALSE(k.banner->bVisible) << k.what;
    EXPECT_EQ(T_RADAR_s32TimerRemaining(k.sema), -1) << k.what;
    k.banner->bVisible = TRUE;
    k.load(FALSE);  // no timer: nothing happens
    EXPECT_TRUE(k.banner->bVisible) << k.what;
  }
}

// "Radar Standby" in the screen's top-right corner, "Simulation" centred at
// the top of the window right of the data column; nothing while hidden.
TEST_F(RadarMessage, BannersDrawAtTheTop) {
  WINDOW_SPECIFICATION w{};
  w.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  Surface s(800, 480, 0);
  T_RADAR_vDrawStandbyMessage(&s.bm, &w);
  T_RADAR_vDrawSimMessage(&s.bm, &w);
  EXPECT_EQ(s.Count(0), 800 * 480);
  T_RADAR_vLoadStandbyMessageLayer(TRUE);
  T_RADAR_vLoadSimMessageLayer(TRUE);
  T_RADAR_vDrawStandbyMessage(&s.bm, &w);
  const Extent standby = s.Bounds(gCOLOR_pcolColorTable[130]);
  EXPECT_EQ(standby.right, 799);
  EXPECT_EQ(standby.top, 479);
  Surface sim(800, 480, 0);
  T_RADAR_vDrawSimMessage(&sim.bm, &w);
  const Extent e = sim.Bounds(gCOLOR_pcolColorTable[130]);
  EXPECT_EQ(e.top, 479);
  EXPECT_NEAR((e.left + e.right) / 2, 480, 1);
  T_RADAR_vDrawSimMessage(&s.bm, &w);
  CheckScreen(s.bm, "radar", "banners_standby_and_simulation");
}

// At shut-down the message timer is stopped; the banners' timers are left.
TEST_F(RadarMessage, ShutdownStopsTheMessageTimer) {
  T_RADAR_vShowMessage(RADAR_READY_MSG);
  T_RADAR_vLoadStandbyMessageLayer(TRUE);
  auto *down = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  down->Cmd = CMD_ID_SHUTDOWN;
  T_RADAR_vHandleMessage(reinterpret_cast<RTXCMSG *>(down));
  EXPECT_EQ(MsgTimer(), -1);
  EXPECT_EQ(T_RADAR_s32TimerRemaining(SEMA_TIMER_RADAR_STANDBY_MSG), 1000);
}
