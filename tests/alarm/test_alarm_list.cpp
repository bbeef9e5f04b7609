// The alarm list: requests held by priority, the alarm in front with its
// tones, acknowledgement by keys, withdrawal, replacement, the alarm layer and
// keys, and refusal of bad requests. The task's steps are driven directly.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "alarm_fakes.h"
#include "graphics/g_bitmap.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "alarm/t_alarm.h"

namespace {

// A request's callbacks are plain functions without arguments, so they can report only through
// globals. A test reads these counters to tell which callback ran and how often.
std::atomic<int> g_nCancelA{0};
std::atomic<int> g_nCancelB{0};
std::atomic<int> g_nLeft{0};
std::atomic<int> g_nRight{0};
void CancelA() { ++g_nCancelA; }
void CancelB() { ++g_nCancelB; }
void Left() { ++g_nLeft; }
void Right() { ++g_nRight; }

class AlarmList : public AlarmFixture {
 protected:
  // The counters outlive a test when several run in one process, so they go back to zero here.
  // Without that, a count such as g_nCancelA == 1 would depend on the tests run before.
  void SetUp() override {
    AlarmFixture::SetUp();
    g_nCancelA = g_nCancelB = g_nLeft = g_nRight = 0;
  }
};

TEST_F(AlarmList, MostImportantAlarmIsShownAndTheOthersWaitSilently) {
  // Initial tone 8, reminder tone 0. A tone number of 0 means no tone, so the initial tone is the
  // one sound expected from this request.
  Send(NewAlarm(SHALLOW_WATER_DEPTH_ALARM, "shallow", nullptr, 8, 0));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), SHALLOW_WATER_DEPTH_ALARM);
  // Tones, LayerEvents and KeyEvents hand out what has come since their last call. Reading them
  // here also empties them, so the later checks see the second and third request alone.
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{8, nullptr}}));
  EXPECT_EQ(LayerEvents(), std::vector<S32>{ALARM_LAYER});
  EXPECT_EQ(KeyEvents(), std::vector<S64>{0x3FE});
  // Reading the semaphore takes the signal away. That is why the same check can expect FALSE after
  // the less important request below.
  EXPECT_TRUE(Signalled(106));

  // Less important: held without tone or redraw.
  Send(NewAlarm(NAV_ARRIVAL_ALARM, "arrival", nullptr, 9, 0));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), SHALLOW_WATER_DEPTH_ALARM);
  EXPECT_TRUE(Tones().empty());
  EXPECT_FALSE(Signalled(106));
  EXPECT_TRUE(LayerEvents().empty()) << "the layer is registered once";

  // More important: comes to the front with its tone.
  Send(NewAlarm(DEPTH_ALARM, "depth", nullptr, 7, 0));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), DEPTH_ALARM);
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{7, nullptr}}));
  // The count covers the waiting alarms as well as the one in front: shallow water, arrival and
  // depth make 3.
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 3u);
}

TEST_F(AlarmList, AcknowledgingWithMenuRunsCancelAndShowsTheNextWithItsTone) {
  Send(NewAlarm(DEPTH_ALARM, "depth", CancelA, 7, 0));
  Send(NewAlarm(SPEED_ALARM + 1, "remote speed", CancelB, 5, 0));
  // Drops tone 7 of the depth alarm, so that the tone found after the key can come from the alarm
  // that moves up.
  Tones();
  FAKE_vClear();

  Key(KEY_BIT_MENU);
  EXPECT_TRUE(Signalled(102));
  EXPECT_EQ(g_nCancelA, 1);
  EXPECT_EQ(g_nCancelB, 0);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), SPEED_ALARM + 1);
  // The remote speed alarm had been waiting since it was sent and had made no sound, so its
  // initial tone 5 is still due when it first comes to the front. An alarm that has already
  // sounded stays silent on its return; see the test of the returning alarm further down.
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{5, nullptr}}));
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 1u);
}

TEST_F(AlarmList, LastAlarmGoneRemovesLayerAndKeys) {
  Send(NewAlarm(LOW_BATTERY_ALARM, "battery"));
  LayerEvents();
  KeyEvents();
  // Raising the alarm signalled the redraw semaphore. It is put back to pending here, or the last
  // check would pass on that old signal instead of on the one from the removal.
  L_SEMA_SetPending(106);
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
  EXPECT_EQ(LayerEvents(), std::vector<S32>{-ALARM_LAYER});
  // The same key mask that was registered with the first alarm comes back negated: the keys are
  // given up as a whole once the list is empty.
  EXPECT_EQ(KeyEvents(), std::vector<S64>{-0x3FE});
  EXPECT_TRUE(Signalled(106));
}

TEST_F(AlarmList, SecondRequestForASlotReplacesTheFirst) {
  Send(NewAlarm(MAINTENANCE_ALARM1, "first", CancelA, 3, 0));
  // Also takes tone 3 out of the mailbox, so that tone 4 stands alone in the comparison below.
  EXPECT_EQ(Tones().size(), 1u);
  Send(NewAlarm(MAINTENANCE_ALARM1, "second", CancelB, 4, 0));
  EXPECT_EQ(g_nCancelA, 1) << "the replaced request's cancel runs once";
  EXPECT_EQ(g_nCancelB, 0);
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{4, nullptr}})) << "the new request's initial tone";
  // A priority is a slot that holds one request, so the second does not add to the count.
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 1u);
}

TEST_F(AlarmList, WithdrawalClearsWithoutCancelCallback) {
  Send(NewAlarm(DEPTH_ALARM, "depth", CancelA));
  // Drift is less important than depth and waits behind it, so its tone 6 is not sounded. Depth
  // itself has no tone, which is why any tone at the end would be wrong.
  Send(NewAlarm(NAV_DRIFT_ALARM, "drift", CancelB, 6, 0));
  Tones();
  Clear(NAV_DRIFT_ALARM);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), DEPTH_ALARM);
  Clear(DEPTH_ALARM);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
  // The counters only ever go up from zero, so a sum of 0 shows that neither callback ran.
  EXPECT_EQ(g_nCancelA + g_nCancelB, 0);
  EXPECT_TRUE(Tones().empty()) << "the withdrawn drift alarm never came to the front";
  Clear(DEPTH_ALARM);  // an empty slot: nothing
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
}

TEST_F(AlarmList, ExtendedAlarmTakesOnlyItsTwoChoices) {
  ALARM_SET_MESSAGE *p = NewAlarm(NAV_UI_ALARM, "Go on?", CancelA);
  p->pLeftChoice = "No";
  p->pRightChoice = "Yes";
  p->pFunctionCbLeftKeyAction = Left;
  p->pFunctionCbRightKeyAction = Right;
  Send(p, true);
  // An extended alarm refuses EXIT with the bad click (semaphore 103) and stays in front. A plain
  // alarm would have been acknowledged by it.
  Key(KEY_BIT_EXIT);
  EXPECT_TRUE(Signalled(103));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NAV_UI_ALARM);
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_TRUE(Signalled(103));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NAV_UI_ALARM);
  // EAST takes the right choice: its own callback runs, the left one and the cancel callback do
  // not, and the alarm leaves the list with the good click (102).
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_TRUE(Signalled(102));
  EXPECT_EQ(g_nRight, 1);
  EXPECT_EQ(g_nLeft + g_nCancelA, 0);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
}

TEST_F(AlarmList, PlainRequestLosesItsChoices) {
  ALARM_SET_MESSAGE *p = NewAlarm(NAV_UI_ALARM, "plain", CancelA);
  p->pLeftChoice = "No";
  p->pFunctionCbLeftKeyAction = Left;
  p->bExtended = TRUE;  // the sender's value is ignored
  Send(p, false);
  // WEST would pick the left choice of an extended alarm. Since the request was sent as plain, the
  // key is an ordinary acknowledgement and runs the cancel callback instead.
  Key(KEY_BIT_CURSOR, CURSOR_WEST);
  EXPECT_EQ(g_nLeft, 0);
  EXPECT_EQ(g_nCancelA, 1);
}

TEST_F(AlarmList, SpeedAlarmIsAcknowledgedOnlyEastOrWest) {
  Send(NewAlarm(SPEED_ALARM, "speed", CancelA));
  // MENU acknowledges a plain alarm, but the speed alarm answers it with the bad click and stays.
  Key(KEY_BIT_MENU);
  EXPECT_TRUE(Signalled(103));
  EXPECT_EQ(T_ALARM_s32AlarmShown(), SPEED_ALARM);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(FAKE_nCount("speedkeys"), 1);
  EXPECT_EQ(g_nCancelA, 0) << "EAST retracts without the cancel callback";
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);

  // The alarm is raised a second time because EAST removed it. The recorded calls are not cleared
  // in between, so a "speedkeys" count still at 1 after WEST means that WEST did not add one.
  Send(NewAlarm(SPEED_ALARM, "speed", CancelA));
  Key(KEY_BIT_CURSOR, CURSOR_WEST);
  EXPECT_EQ(g_nCancelA, 1);
  EXPECT_EQ(FAKE_nCount("speedkeys"), 1);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
}

TEST_F(AlarmList, PrioritiesOutsideTheTableAreDropped) {
  // -1 and 80 lie close to the table's two ends, the others far outside. The smallest S32 is
  // written as a subtraction because 2147483648 does not fit an int, so its negation would not
  // have that type.
  for (S32 bad : {-1, 80, 1000, -2147483647 - 1}) {
    Send(NewAlarm(bad, "bad", CancelA, 8, 8));
    EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN) << bad;
    EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u) << bad;
    // A withdrawal with a bad priority has to be as harmless as a request with one.
    Clear(bad);
  }
  EXPECT_TRUE(Tones().empty());
  EXPECT_TRUE(LayerEvents().empty());
  // A request with a bad priority goes without its cancel callback being run. This differs from a
  // refusal because of the system state, which the next test covers.
  EXPECT_EQ(g_nCancelA, 0);
}

TEST_F(AlarmList, RequestsRefusedInTheInlineTestStateAndWithoutState) {
  // With 'CCST' at 9 the request is turned down, and its cancel callback tells the sender so.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 9, P_NORMAL);
  Send(NewAlarm(DEPTH_ALARM, "depth", CancelA));
  EXPECT_EQ(g_nCancelA, 1) << "the sender hears of the refusal";
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
  H_DATABASE_vDeleteEntry(FCID("CCST"));
  Send(NewAlarm(DEPTH_ALARM, "depth", CancelA));
  // Still 1 from the first refusal: with no 'CCST' entry at all the request is dropped without
  // running the callback.
  EXPECT_EQ(g_nCancelA, 1);
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
}

TEST_F(AlarmList, ClearAllEmptiesTheListWithoutCallbacks) {
  Send(NewAlarm(DEPTH_ALARM, "a", CancelA, 1, 0));
  Send(NewAlarm(NAV_DRIFT_ALARM, "b", CancelB, 2, 0));
  // Takes out tone 1 of the depth alarm. Clearing then removes depth first, which brings drift to
  // the front for a moment and sounds its tone 2 before it is cleared too.
  Tones();
  T_ALARM_vHandleClearAllAlarms();
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NO_ALARM_SHOWN);
  EXPECT_EQ(g_nCancelA + g_nCancelB, 0);
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{2, nullptr}})) << "the second came to the front on the way";
}

TEST_F(AlarmList, ShutDownDisposesOfEverythingAndIgnoresLaterRequests) {
  Send(NewAlarm(DEPTH_ALARM, "a"));
  Send(NewAlarm(NAV_DRIFT_ALARM, "b"));
  // The message comes from the task's own memory pool because the handler disposes of it; a
  // message on the stack would not do.
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->Cmd = CMD_ID_SHUTDOWN;
  T_ALARM_vHandleMessage(p);
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
  Send(NewAlarm(DEPTH_ALARM, "later", CancelA));
  EXPECT_EQ(T_ALARM_u32ActiveAlarms(), 0u);
  // After the shutdown a request is dropped without its cancel callback.
  EXPECT_EQ(g_nCancelA, 0);
}

TEST_F(AlarmList, TimerAlarmWithoutTextRegistersTheLayerButDrawsNothing) {
  Send(NewAlarm(TIMER_ALARM, nullptr, nullptr, 9, 9));
  EXPECT_EQ(LayerEvents(), std::vector<S32>{ALARM_LAYER});
  BITMAP bm{};
  T_ALARM_vDrawCurrentAlarm(&bm, nullptr);
  EXPECT_EQ(FAKE_nCount("dialog") + FAKE_nCount("confirm"), 0);
}

TEST_F(AlarmList, DrawingChoosesTheDialogByKind) {
  BITMAP bm{};
  Send(NewAlarm(DEPTH_ALARM, "plain"));
  T_ALARM_vDrawCurrentAlarm(&bm, nullptr);
  // ASSERT rather than EXPECT, because the next lines index the first recorded call and must not
  // run when there is none.
  ASSERT_EQ(FAKE_nCount("dialog"), 1);
  EXPECT_EQ(FAKE_vecCalls("dialog")[0].s64Arg, 533);
  EXPECT_STREQ(static_cast<const char *>(FAKE_vecCalls("dialog")[0].pv), "plain");
  // Takes the plain alarm out of the list, so that the extended one is in front when it is drawn.
  Key(KEY_BIT_MENU);

  ALARM_SET_MESSAGE *p = NewAlarm(NAV_UI_ALARM, "ext");
  p->pLeftChoice = "No";
  p->pRightChoice = "Yes";
  // Both choices have a text but only the right one gets a callback. The dialog is therefore told
  // FALSE for the left and TRUE for the right.
  p->pFunctionCbRightKeyAction = Right;
  Send(p, true);
  T_ALARM_vDrawCurrentAlarm(&bm, nullptr);
  ASSERT_EQ(FAKE_nCount("confirm"), 1);
  EXPECT_EQ(FAKE_vecCalls("confirm")[0].data, (std::vector<U32>{FALSE, TRUE})) << "a choice without callback is hidden";
  // MENU would be refused by the extended alarm, so it is ended by its right choice to make room
  // for the speed alarm.
  Key(KEY_BIT_CURSOR, CURSOR_EAST);

  Send(NewAlarm(SPEED_ALARM, "speed"));
  T_ALARM_vDrawCurrentAlarm(&bm, nullptr);
  EXPECT_EQ(FAKE_nCount("speedrender"), 1);
}

TEST_F(AlarmList, ReminderTonesRepeatWhileTheAlarmIsInFront) {
  Send(NewAlarm(DEPTH_ALARM, "depth", nullptr, 0, 2));
  EXPECT_TRUE(Tones().empty()) << "no initial tone";
  // Calls the reminder step directly instead of waiting for its timer, which the next test does.
  T_ALARM_vHandleReminder();
  EXPECT_EQ(Tones(), (std::vector<TONE_PLAYED>{{2, nullptr}}));
  Key(KEY_BIT_MENU);
  T_ALARM_vHandleReminder();
  EXPECT_TRUE(Tones().empty()) << "nothing in front, nothing reminded";
}

TEST_F(AlarmList, FirstReminderComesAfterTheInitialToneAndASecond) {
  // Initial tone 1 lasts 100 ms here: the first reminder is due after 1100 ms.
  const U64 t0 = L_CLOCK_qwGetTimeInMillis();
  Send(NewAlarm(DEPTH_ALARM, "depth", nullptr, 1, 2));
  // Semaphore 66 announces the reminder; 0 means that it was signalled before the 10000 ticks were
  // over.
  ASSERT_EQ(L_SEMA_WaitTicks(66, 10000), 0);
  // The bound is 50 ms below the expected 1100 ms to allow for the clock's granularity. It would
  // still catch a reminder that left out either the tone's 100 ms or the second after it.
  EXPECT_GE(L_CLOCK_qwGetTimeInMillis() - t0, 1050u);
}

TEST_F(AlarmList, AlarmReturningToTheFrontDoesNotSoundItsInitialToneAgain) {
  Send(NewAlarm(NAV_DRIFT_ALARM, "drift", nullptr, 6, 0));
  Send(NewAlarm(DEPTH_ALARM, "depth", nullptr, 3, 0));
  // Both came to the front when they were sent, drift with tone 6 and then depth with tone 3, so
  // drift has used up its initial tone before it returns.
  EXPECT_EQ(Tones().size(), 2u);
  Clear(DEPTH_ALARM);
  EXPECT_EQ(T_ALARM_s32AlarmShown(), NAV_DRIFT_ALARM);
  EXPECT_TRUE(Tones().empty());
}

}  // namespace
