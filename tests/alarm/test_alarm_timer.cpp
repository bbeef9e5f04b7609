// The count-down timer: the editor's keys, saving and discarding, starting
// and stopping, the once-a-second check with its run-out question, and the
// timer alarm that reaches the alarm list.
#include <gtest/gtest.h>

#include <chrono>

#include "alarm_fakes.h"
#include "graphics/g_bitmap.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"
#include "texts/text_tables.h"
#include "test_tasks.h"

namespace {

class AlarmTimer : public AlarmFixture {
 protected:
  void SetUp() override {
    AlarmFixture::SetUp();
    // The timer finds the alarm task through 'TALR'. With the entry pointing to M_ALARM, its
    // requests wait in that mailbox until AlarmMail takes them out.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  static void OpenEditor(U32 value) {
    T_ALARM_vSetTimerValue(value);
    T_ALARM_vInitTimer();
    // Opening the editor registers layers and keys and records calls. These are dropped, and both
    // click semaphores put back to pending, so that a test sees the effects of its own keys alone.
    DrainAll();
    FAKE_vClear();
    for (SEMA s : {102, 103}) L_SEMA_SetPending(s);
  }
  // The click of the last key: +1 good, -1 bad, 0 none.
  static int Click() {
    // Both semaphores are read before anything is decided, because reading takes the signal away.
    // Tested inside one && expression, the second could be skipped and turn up at the next key. If
    // both were signalled the result is 2, which no test expects.
    const bool good = Signalled(102), bad = Signalled(103);
    return good && !bad ? 1 : (bad && !good ? -1 : (good ? 2 : 0));
  }
  static S32 Itaw() {
    // A value that no count-down publishes, returned when the item does not exist.
    S32 v = -1;
    H_DATABASE_bFetchS32(FCID("ITAW"), &v, nullptr, nullptr);
    return v;
  }
  static U32 Staw() {
    // Comes back unchanged when 'STAW' has not been written, which is how a test sees that nothing
    // was saved.
    U32 v = 0xFFFFFFFF;
    H_DATABASE_bFetchU32(FCID("STAW"), &v, nullptr, nullptr);
    return v;
  }
  // Alarm requests and clears that the timer sent to 'TALR', handed to the task.
  static std::vector<S32> AlarmMail() {
    std::vector<S32> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
      const auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_SET_ALARM) {
        const auto *m = reinterpret_cast<const ALARM_SET_MESSAGE *>(p);
        EXPECT_EQ(static_cast<U32>(m->InitialToneID), 9u);
        EXPECT_EQ(static_cast<U32>(m->ReminderToneID), 9u);
        EXPECT_EQ(m->pMessageString, nullptr);
        out.push_back(m->Priority);
      } else if (g->Cmd == CMD_ID_CLEAR_ALARM) {
        // A withdrawal is entered as a negative priority, so one list shows requests and
        // withdrawals in their order.
        out.push_back(-reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(p)->Priority);
      }
      // The task takes the message over and disposes of it, so whatever is needed from it has been
      // read above. Reading the list thus also raises or clears the alarm: a test must call this
      // before it looks at the alarm in front.
      T_ALARM_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    }
    return out;
  }
  // Checks (as the info task does) until the timer has run out.
  static bool RunOut() {
    return TEST_bWaitUntil([] {
      T_ALARM_vCheckTimer();
      return T_ALARM_sTimerState().bToConfirm != FALSE;
    });
  }
  // Starts the count-down without going through the editor, then drops the events of the start.
  static void Launch(U32 seconds) {
    T_ALARM_vSetTimerValue(seconds);
    T_ALARM_vStartTimer();
    DrainAll();
    FAKE_vClear();
  }
};

TEST_F(AlarmTimer, EditorOpensAndClosesWithExitWhenUnchanged) {
  T_ALARM_vSetTimerValue(5400);
  T_ALARM_vInitTimer();
  EXPECT_EQ(FAKE_nCount("clearmenus"), 1);
  EXPECT_EQ(LayerEvents(), std::vector<S32>{ALARM_TIMER_LAYER});
  // The keys are registered in two parts that together make the full mask: 0x3EE | 0x10 = 0x3FE.
  // They are given back in one call with that mask.
  EXPECT_EQ(KeyEvents(), (std::vector<S64>{0x3EE, 0x10}));
  EXPECT_TRUE(T_ALARM_sTimerState().bDisplayed);
  EXPECT_EQ(T_ALARM_sTimerState().highlight, ITEM_TIME);

  // With nothing else in front, the alarm task hands the key to the timer.
  Key(KEY_BIT_EXIT);
  EXPECT_FALSE(T_ALARM_sTimerState().bDisplayed);
  EXPECT_FALSE(T_ALARM_sTimerState().bExitWarning);
  EXPECT_EQ(LayerEvents(), std::vector<S32>{-ALARM_TIMER_LAYER});
  EXPECT_EQ(KeyEvents(), std::vector<S64>{-0x3FE});
}

TEST_F(AlarmTimer, CursorMovesAndFieldLimits) {
  struct STEP {
    CURSOR_POSITION dir;
    TIMER_ITEM highlight;
    U32 value;
    int click;
  };
  // 23 h = 82800 s, so the hours start at their upper limit and the seconds at their lower one.
  OpenEditor(23 * 3600 + 0 * 60 + 0);
  // Each row holds a key and the state expected after it; the rows build on one another. A minute
  // up gives 82800 + 60 = 82860, an hour down 82860 - 3600 = 79260. A refused step leaves
  // highlight and value as they were and gives the bad click.
  const STEP steps[] = {
      {CURSOR_NORTH, ITEM_TIME, 82800, -1},     // Time: no move up
      {CURSOR_WEST, ITEM_TIME, 82800, -1},      // nor left
      {CURSOR_EAST, ITEM_HOURS, 82800, 1},      //
      {CURSOR_NORTH, ITEM_HOURS, 82800, -1},    // hours at 23
      {CURSOR_EAST, ITEM_MINUTES, 82800, 1},    //
      {CURSOR_NORTH, ITEM_MINUTES, 82860, 1},   // minutes + 1
      {CURSOR_EAST, ITEM_SECONDS, 82860, 1},    //
      {CURSOR_SOUTH, ITEM_SECONDS, 82860, -1},  // seconds at 0
      {CURSOR_EAST, ITEM_SECONDS, 82860, -1},   // no further right
      {CURSOR_WEST, ITEM_MINUTES, 82860, 1},    //
      {CURSOR_WEST, ITEM_HOURS, 82860, 1},      //
      {CURSOR_SOUTH, ITEM_HOURS, 79260, 1},     // hours - 1
      {CURSOR_WEST, ITEM_TIME, 79260, 1},       //
      {CURSOR_SOUTH, ITEM_SAVE_AND_START, 79260, 1},
      {CURSOR_SOUTH, ITEM_SAVE_AND_CLOSE, 79260, 1},
      {CURSOR_SOUTH, ITEM_SAVE_AND_CLOSE, 79260, -1},
      {CURSOR_NORTH_EAST, ITEM_SAVE_AND_CLOSE, 79260, -1},
  };
  for (const STEP &s : steps) {
    Key(KEY_BIT_CURSOR, s.dir);
    // The release also ends the hold. Without it, a row with the same direction as the one before
    // could be taken for a repeat of a held key.
    Key(KEY_BIT_CURSOR, CURSOR_UP);  // released: no sound
    const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
    EXPECT_EQ(t.highlight, s.highlight) << "dir " << s.dir;
    EXPECT_EQ(t.u32Value, s.value) << "dir " << s.dir;
    EXPECT_EQ(Click(), s.click) << "dir " << s.dir << " highlight " << s.highlight;
  }
  Key(KEY_BIT_MENU);
  EXPECT_EQ(Click(), -1) << "only EXIT and CURSOR do anything";
}

TEST_F(AlarmTimer, ChangedValueAsksAndNoRestoresTheOldValue) {
  // 90 s is 0:01:30. One hour more makes 3690 s, so the editor's value differs from the one it was
  // opened with.
  OpenEditor(90);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);   // hours
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);  // 1:01:30
  Key(KEY_BIT_EXIT);                  // back to Time first
  EXPECT_EQ(T_ALARM_sTimerState().highlight, ITEM_TIME);
  EXPECT_FALSE(T_ALARM_sTimerState().bExitWarning);
  Key(KEY_BIT_EXIT);
  EXPECT_TRUE(T_ALARM_sTimerState().bExitWarning);
  // Throws away the clicks of the keys so far, so that the next check hears just the refused EXIT.
  Click();
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(Click(), -1) << "EXIT is refused while the question is up";
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_EQ(Click(), -1);
  // WEST answers "No": value, minutes and seconds all go back to what they were at opening, and
  // the editor closes.
  Key(KEY_BIT_CURSOR, CURSOR_WEST);  // "No"
  const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  EXPECT_EQ(t.u32Value, 90u);
  EXPECT_EQ(t.u32Minutes, 1u);
  EXPECT_EQ(t.u32Seconds, 30u);
  EXPECT_FALSE(t.bDisplayed);
  EXPECT_FALSE(t.bExitWarning);
  EXPECT_EQ(Staw(), 0xFFFFFFFFu) << "nothing saved";
}

TEST_F(AlarmTimer, ChangedValueAndYesSavesBothItems) {
  OpenEditor(90);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);
  Key(KEY_BIT_EXIT);
  Key(KEY_BIT_EXIT);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);  // "Yes"
  EXPECT_FALSE(T_ALARM_sTimerState().bDisplayed);
  // 90 + 3600 = 3690, written to the setting 'STAW' and to the time left 'ITAW' alike.
  EXPECT_EQ(Staw(), 3690u);
  EXPECT_EQ(Itaw(), 3690);
}

TEST_F(AlarmTimer, SaveAndStartRefusesZeroAndStartsOtherwise) {
  OpenEditor(0);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);  // Save and Start
  // Empties the click of the move, so that the one checked next belongs to EAST, which triggers
  // the highlighted line.
  Click();
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(Click(), -1);
  EXPECT_TRUE(T_ALARM_sTimerState().bDisplayed);
  EXPECT_FALSE(T_ALARM_sTimerState().bLaunched);

  // The refused start left the editor open; opening it again gives it a valid time and the
  // highlight back on Time.
  OpenEditor(5);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  EXPECT_FALSE(t.bDisplayed);
  EXPECT_TRUE(t.bLaunched);
  // 5 s in milliseconds. The difference is taken unsigned, so it also holds if the millisecond
  // count wraps between start and end.
  EXPECT_EQ(t.u32Exceed - t.u32Start, 5000u);
  EXPECT_EQ(Staw(), 5u);
  const auto menus = FAKE_vecCalls("action");
  ASSERT_EQ(menus.size(), 1u);
  // "Stop" takes the place of "Start" under the same priority 597, so the menu offers one of the
  // two at a time.
  EXPECT_EQ(menus[0].s64Arg, 597);
  EXPECT_EQ(menus[0].pv, static_cast<const void *>(&ALARM_Stop_Timer));
  EXPECT_EQ(menus[0].pv2, static_cast<const void *>(&Startup_Tab_Alarms));
  EXPECT_EQ(FAKE_vecCalls("unmain")[0].pv, static_cast<const void *>(&ALARM_Start_Timer));
}

TEST_F(AlarmTimer, RunOutRaisesTheAlarmAndTheQuestionThenGoesAway) {
  Launch(1);
  ASSERT_TRUE(RunOut());
  ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  EXPECT_TRUE(t.bToConfirm);
  EXPECT_FALSE(t.bLaunched);
  EXPECT_EQ(LayerEvents(), std::vector<S32>{ALARM_TIMER_WARNING_LAYER});
  EXPECT_EQ(KeyEvents(), std::vector<S64>{0x3FE});
  // Reading the mail also hands the request to the alarm task, which is what brings the alarm to
  // the front and sounds tone 9 below. The order of these checks matters.
  EXPECT_EQ(AlarmMail(), std::vector<S32>{TIMER_ALARM});
  EXPECT_EQ(T_ALARM_s32AlarmShown(), TIMER_ALARM);
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{9, nullptr}}));

  // The question is limited by the number of checks, not by the clock, so it can be tested without
  // waiting: 30 checks keep it and the 31st takes it away.
  for (int i = 0; i < 30; ++i) T_ALARM_vCheckTimer();
  EXPECT_TRUE(T_ALARM_sTimerState().bToConfirm) << "30 further checks keep the question";
  T_ALARM_vCheckTimer();
  t = T_ALARM_sTimerState();
  EXPECT_FALSE(t.bToConfirm);
  // The time left goes back to the set value of 1 s, ready for another start.
  EXPECT_EQ(Itaw(), 1);
  EXPECT_EQ(AlarmMail(), std::vector<S32>{-TIMER_ALARM});
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
  const auto menus = FAKE_vecCalls("action");
  ASSERT_FALSE(menus.empty());
  EXPECT_EQ(menus.back().pv, static_cast<const void *>(&ALARM_Start_Timer));
}

// A ten-second count-down sounds its alarm after ten seconds of the unit's
// time, not of the machine's: on a clock a hundred times faster than real
// time, held and stepped, it still stands at its last millisecond and has
// run out one millisecond later, a tenth of a second of real time after it
// began.
TEST_F(AlarmTimer, ATenSecondCountDownLastsTenSecondsOfTheUnitsTimeOnAFasterClock) {
  struct RESTORE {
    // A failed ASSERT leaves the test early. The destructor still runs then, so the tests that
    // follow do not inherit a held or faster clock.
    ~RESTORE() {
      L_CLOCK_vRun();
      L_CLOCK_vSetSpeedup(1);
    }
  } restore;
  L_CLOCK_vSetSpeedup(100);
  // Held before the launch, so that the start falls on a known instant and time moves only by the
  // steps below.
  L_CLOCK_vHold();
  const auto realStart = std::chrono::steady_clock::now();
  Launch(10);
  // Exactly 10000 ms after the start the timer is at its end but not past it, and it counts as
  // running. The single millisecond added later makes the difference.
  ASSERT_TRUE(TEST_bStepHeldClock(10000));
  T_ALARM_vCheckTimer();
  EXPECT_TRUE(T_ALARM_sTimerState().bLaunched);
  EXPECT_FALSE(T_ALARM_sTimerState().bToConfirm) << "ran out before its ten seconds";
  EXPECT_TRUE(AlarmMail().empty());
  ASSERT_TRUE(TEST_bStepHeldClock(1));
  T_ALARM_vCheckTimer();
  EXPECT_TRUE(T_ALARM_sTimerState().bToConfirm) << "still running after its ten seconds";
  EXPECT_EQ(AlarmMail(), std::vector<S32>{TIMER_ALARM});
  // Ten seconds of real time would fail this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5)) << "counted in real time";
}

TEST_F(AlarmTimer, RunningTimerPublishesWholeSecondsLeft) {
  Launch(100);
  T_ALARM_vCheckTimer();
  const S32 left = Itaw();
  // Up to two seconds may pass between the launch and the check before this fails.
  EXPECT_GE(left, 98);
  EXPECT_LE(left, 100);
  const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  // The clock is read after the check, so by now the same time or less is left than when the value
  // was published. With 99.9 s left at the check and 99.8 s here, both round down to 99.
  EXPECT_GE(static_cast<U32>(left), (t.u32Exceed - now) / 1000u) << "whole seconds, rounded down";
  EXPECT_TRUE(T_ALARM_sTimerState().bLaunched);
}

TEST_F(AlarmTimer, RepeatOnTheQuestionRestartsTheCountDown) {
  Launch(1);
  ASSERT_TRUE(RunOut());
  // Delivers the timer alarm to the alarm task. It has to be in front before the key comes, as the
  // key reaches the timer through it.
  AlarmMail();
  // Drops the warning layer's registration, so that its removal is the first layer event seen
  // below.
  DrainAll();
  Key(KEY_BIT_CURSOR, CURSOR_EAST);  // "Repeat", routed by the timer alarm in front
  const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  EXPECT_TRUE(t.bLaunched);
  EXPECT_FALSE(t.bToConfirm);
  // Repeating also withdraws the alarm that the run-out raised, or it would stay in front during
  // the new count-down.
  EXPECT_EQ(AlarmMail(), std::vector<S32>{-TIMER_ALARM});
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
  EXPECT_EQ(LayerEvents().front(), -ALARM_TIMER_WARNING_LAYER);
}

TEST_F(AlarmTimer, ClearOnTheQuestionStopsTheTimer) {
  Launch(1);
  ASSERT_TRUE(RunOut());
  AlarmMail();
  Key(KEY_BIT_CURSOR, CURSOR_WEST);  // "Clear"
  const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  EXPECT_FALSE(t.bLaunched);
  EXPECT_FALSE(t.bToConfirm);
  EXPECT_EQ(AlarmMail(), std::vector<S32>{-TIMER_ALARM});
  // The full set time of 1 s is published again, not the 0 at which the count-down ended.
  EXPECT_EQ(Itaw(), 1);
}

TEST_F(AlarmTimer, StartRefusesZeroAndStopRestoresTheMenu) {
  T_ALARM_vSetTimerValue(0);
  T_ALARM_vStartTimer();
  // The start is refused with the bad click, so the timer cannot run out at once.
  EXPECT_EQ(Click(), -1);
  EXPECT_FALSE(T_ALARM_sTimerState().bLaunched);
  Launch(60);
  T_ALARM_vClearTimer();
  EXPECT_FALSE(T_ALARM_sTimerState().bLaunched);
  EXPECT_TRUE(AlarmMail().empty()) << "no question was up: nothing withdrawn";
  EXPECT_EQ(FAKE_vecCalls("action").back().pv, static_cast<const void *>(&ALARM_Start_Timer));
}

TEST(AlarmTimerRunOut, FollowsTheWrappingMillisecondCount) {
  struct CASE {
    U32 now, start, end;
    bool out;
  };
  // The rows agree with comparing unsigned distances from the start: out when now - start > end -
  // start. With start 0xFFFFF000 and end 3000 the whole distance is 4096 + 3000 = 7096. A count of
  // 100 is 4196 along and still running; 3001 is 7097 along and out. Comparing now with end
  // directly would get the row with 0xFFFFFF00 wrong.
  const CASE cases[] = {
      {1000, 1000, 6000, false},                // just started
      {6000, 1000, 6000, false},                // the last millisecond
      {6001, 1000, 6000, true},                 // time up
      {999, 1000, 6000, true},                  // the count wrapped since the start
      {0xFFFFFF00u, 0xFFFFF000u, 3000, false},  // end wrapped past 2^32, not yet there
      {100, 0xFFFFF000u, 3000, false},          // the count wrapped too
      {3001, 0xFFFFF000u, 3000, true},          // time up after the wrap
      {0xFFFFEFFFu, 0xFFFFF000u, 3000, true},   // long past the end
  };
  for (const CASE &c : cases) {
    EXPECT_EQ(T_ALARM_bTimerRunOut(c.now, c.start, c.end) != FALSE, c.out) << c.now << " " << c.start << " " << c.end;
  }
}

TEST_F(AlarmTimer, HeldDirectionStepsAfterAPauseAndFaster) {
  OpenEditor(0);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);  // hours
  // Released between the two EAST keys, since a direction that is held moves the highlight once.
  Key(KEY_BIT_CURSOR, CURSOR_UP);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);  // minutes
  Key(KEY_BIT_CURSOR, CURSOR_UP);
  // The first message of a direction is the press. The identical messages in the loop below count
  // as repeats because no release comes between them.
  Key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  EXPECT_EQ(T_ALARM_sTimerState().u32Minutes, 1u) << "the press steps once";
  std::vector<U32> minutes;
  for (int n = 1; n <= 6; ++n) {
    Key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);  // the key's repeats while held
    minutes.push_back(T_ALARM_sTimerState().u32Minutes);
  }
  EXPECT_EQ(minutes, (std::vector<U32>{1, 1, 1, 2, 4, 6})) << "pause for three, then one, then two per repeat";
  Key(KEY_BIT_CURSOR, CURSOR_UP);
  Key(KEY_BIT_CURSOR, CURSOR_NORTH, 1);
  // The pause starts over with each press: 6 + 1 = 7, not the two per step reached before the
  // release.
  EXPECT_EQ(T_ALARM_sTimerState().u32Minutes, 7u) << "after a release the next message is a press again";
  Key(KEY_BIT_CURSOR, CURSOR_UP);

  // A held EAST acts once.
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  Key(KEY_BIT_CURSOR, CURSOR_EAST, 1);
  EXPECT_EQ(T_ALARM_sTimerState().highlight, ITEM_SECONDS);
  Key(KEY_BIT_CURSOR, CURSOR_UP);
  Key(KEY_BIT_CURSOR, CURSOR_WEST);
  Key(KEY_BIT_CURSOR, CURSOR_WEST, 1);
  // From the seconds, a second step to the left would have ended on the hours, so the repeat did
  // nothing.
  EXPECT_EQ(T_ALARM_sTimerState().highlight, ITEM_MINUTES);
}

TEST_F(AlarmTimer, DrawingReadsButNeverChangesTheState) {
  OpenEditor(3723);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  // The key is left down on purpose. Stepping belongs to the key messages, so the 20 drawings
  // below must not advance the hours however long it is held.
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);  // held from here on
  const ALARM_TIMER_STATE before = T_ALARM_sTimerState();
  // Two 16-bit pixels share one U32, hence half as many words as pixels.
  std::vector<U32> pixels(800 * 480 / 2);
  BITMAP bm{};
  ASSERT_NE(G_BUFFERS_pCreateBitmap(800, 480, &bm, pixels.data()), nullptr);
  // Gives colours 32 to 36 the values 0x1020 to 0x1024. None is 0, so a pixel drawn in one of them
  // stands out from the zeroed buffer in the search below.
  for (U32 c = 32; c <= 36; ++c) gCOLOR_pcolColorTable[c] = static_cast<COLOR>(0x1000 + c);
  for (int i = 0; i < 20; ++i) T_ALARM_vDrawTimer(&bm, nullptr);
  const ALARM_TIMER_STATE after = T_ALARM_sTimerState();
  EXPECT_EQ(after.u32Value, before.u32Value);
  EXPECT_EQ(after.highlight, before.highlight);
  bool drawn = false;
  for (U32 p : pixels) drawn = drawn || p != 0;
  EXPECT_TRUE(drawn);
}

}  // namespace
