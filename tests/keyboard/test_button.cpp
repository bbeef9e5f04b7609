// View-preset buttons: a short press recalls the key's view, a 2-second hold
// stores the view on screen with a confirmation and a beep; the views are
// settings with defaults. The hold timer's expiry is driven directly.
#include <gtest/gtest.h>

#include "kbd_fakes.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "menu/t_menu.h"
#include "tone/t_tone.h"
#include "dialog/u_dialog.h"
#include "menu/u_menu.h"
#include "Nmea2k/gui.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "keyboard/t_button.h"

namespace {

// The tests publish these two mailbox numbers in the database as TKBD and TTON and read the
// mailboxes themselves, in place of the keyboard and tone tasks.
constexpr MBOX M_KEYB = 10;
constexpr MBOX M_TONE = 18;
constexpr SEMA SEMA_CLICK_GOOD = 102;

// Reads a setting by its id, which needs at least four characters. The preset 0xBAD keeps a value
// that was not filled in from passing for a view number.
U32 fetch(const char *id, bool *pHas = nullptr) {
  U32 v = 0xBAD;
  const bool has = H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
  if (pHas != nullptr) *pHas = has;
  return v;
}

class Button : public ::testing::Test {
 protected:
  // The keyboard's mailbox has to be in the database before Start, whose first step already sends
  // the key registration there.
  void SetUp() override {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  // Kept apart from SetUp so that a test can put settings in the database before the task's start
  // reads them. It takes the registration out of the mailbox, so that the next message found there
  // is a later one.
  void Start() {
    T_BUTTON_vInit();
    auto *r = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(L_MBOX_Receive(M_KEYB));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->keys, 0x3800u);
    EXPECT_EQ(r->mailbox, M_BUTTON);
    EXPECT_EQ(r->state, KEY_CHANGE);
    EXPECT_EQ(r->usage, REGISTER_EXCLUSIVE);
    EXPECT_FALSE(r->repeat);
    H_MEMORY_vDumpMail(r);
    // From here the log and the click semaphore show only what the test's own key presses cause.
    FAKE_vClear();
    L_SEMA_SetPending(SEMA_CLICK_GOOD);
  }
  void TearDown() override {
    // The button task's state and the mailboxes outlive the fixture, so beeps that a test did not
    // collect are freed here; otherwise the next test would receive them.
    T_BUTTON_vResetState();
    while (RTXCMSG *p = L_MBOX_Receive(M_TONE)) H_MEMORY_vDumpMail(p);
  }

  // Hands a key change straight to the task's handler, with no task switch, so its effects can be
  // checked on return. The message comes from the mail heap because the handler frees it; the
  // caller must not touch it afterwards.
  static void Key(U32 key, KEY_STATE state) {
    auto *m = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    m->header.Cmd = CMD_ID_KEY_CHANGE;
    m->key = key;
    m->state = state;
    m->cursor = CURSOR_UP;
    T_BUTTON_vHandleMessage(&m->header);
  }
  static void Command(CMD_ID cmd) {
    auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    m->Cmd = cmd;
    T_BUTTON_vHandleMessage(m);
  }
  // Draws the message layer on an 800 x 480 screen and returns the last call recorded, or an empty
  // one if nothing was drawn. It clears the log first, so FAKE_bLayerUp has to be asked before
  // this, not after.
  FAKE_CALL Drawn() {
    BITMAP bmp{};
    bmp.pixels_wide = bmp.pixels_wide_full_screen = 800;
    bmp.pixels_high = bmp.pixels_high_full_screen = 480;
    FAKE_vClear();
    T_BUTTON_vDrawMessage(&bmp, nullptr);
    const auto calls = FAKE_vecCalls();
    return calls.empty() ? FAKE_CALL{} : calls.back();
  }
};

// SKY2 is in the database before the start and must survive it; the two keys without a setting get
// their defaults, 47 and 35.
TEST_F(Button, StartTakesTheStoredViewsOrStoresTheDefaults) {
  H_DATABASE_bUpdateValueU32(FCID("SKY2"), CHART_VIEW_PRIORITY, P_NORMAL);  // restored setting
  Start();
  EXPECT_EQ(fetch("SKY1"), 47u);
  EXPECT_EQ(fetch("SKY2"), static_cast<U32>(CHART_VIEW_PRIORITY));
  EXPECT_EQ(fetch("SKY3"), 35u);
  EXPECT_EQ(fetch("TBUT"), 32u);
  // The press shows that the task works with the restored view and does not merely leave it in the
  // database.
  Key(KEY_BIT_SOFT_KEY_2, KEY_DOWN);
  Key(KEY_BIT_SOFT_KEY_2, KEY_UP);
  EXPECT_EQ(fetch("CVEW"), static_cast<U32>(CHART_VIEW_PRIORITY));
}

TEST_F(Button, ShortPressRecallsTheViewAndTheHintStaysALittle) {
  Start();
  Key(KEY_BIT_SOFT_KEY_1, KEY_DOWN);
  // A wait of 0 ticks returns 0 only if the semaphore has been signalled already, so this does not
  // block.
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_CLICK_GOOD, 0), 0) << "accepted click";
  EXPECT_TRUE(FAKE_bLayerUp(BUTTON_MESSAGE_LAYER));
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_KEY_DOWN);
  const FAKE_CALL hint = Drawn();
  EXPECT_EQ(hint.what, "block");
  EXPECT_EQ(hint.text, "Press and hold to set shortcut");
  EXPECT_EQ(hint.s32Arg, 800);

  // The view changes on release, not on the press, since only then is it known that the key was
  // not held.
  Key(KEY_BIT_SOFT_KEY_1, KEY_UP);
  EXPECT_EQ(fetch("CVEW"), 47u);
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_HELPER_MESSAGE);
  EXPECT_EQ(Drawn().text, "Press and hold to set shortcut");
  // Released at once: about 1.5 s of hint are left, so nothing ends it soon.
  EXPECT_NE(L_SEMA_WaitTicks(SEMA_TIMER_BUTTON, 100), 0);
  FAKE_vClear();
  // What an expiry does depends on the state: with the key down it completes the hold, but here,
  // after the release, it ends the hint and takes the layer down.
  T_BUTTON_vHandleTimer();
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_TIMER_NOT_IN_USE);
  EXPECT_EQ(FAKE_last("unregister").s32Arg, BUTTON_MESSAGE_LAYER);
}

TEST_F(Button, HoldStoresTheViewShowsTheConfirmationAndBeeps) {
  Start();
  // With a tone mailbox published, the stored shortcut is also announced by a beep.
  H_DATABASE_bUpdateEverythingU32(FCID("TTON"), M_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL);
  Key(KEY_BIT_SOFT_KEY_3, KEY_DOWN);
  T_BUTTON_vHandleTimer();  // the 2 s hold
  EXPECT_EQ(fetch("SKY3"), static_cast<U32>(SONAR_VIEW_PRIORITY));
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_SAVED_MESSAGE);
  const FAKE_CALL saved = Drawn();
  EXPECT_EQ(saved.what, "dialog");
  EXPECT_EQ(saved.text, "Shortcut Saved");

  auto *tone = reinterpret_cast<MSG_PLAY_TONE *>(L_MBOX_Receive(M_TONE));
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->header.Cmd, CMD_ID_PLAY_TONE);
  // The custom id means that the sound is described by the burst that pCustomTone points to: a
  // pulse of 100 ticks, a gap of 100, then a pulse of 500.
  EXPECT_EQ(tone->StandardToneID, TONE_USE_CUSTOM);
  EXPECT_FALSE(tone->bAlarmTone);
  ASSERT_NE(tone->pCustomTone, nullptr);
  const TONE_BURST &b = *tone->pCustomTone;
  EXPECT_EQ(b.u32NumPulses, 2u);
  EXPECT_EQ(b.s32RepeatCount, 1);
  EXPECT_EQ(b.tone[0].ticksToneDuration, 100u);
  EXPECT_EQ(b.tone[0].ticksSpaceDuration, 100u);
  EXPECT_EQ(b.tone[1].ticksToneDuration, 500u);
  EXPECT_EQ(b.tone[1].sFreq.fNormal, 1200.0f);
  H_MEMORY_vDumpMail(tone);

  // The release after a completed hold switches nothing.
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
  // SKY3 holds the sonar view by now and the chart view is on screen, so a recall on this release
  // would show as a change of CVEW.
  Key(KEY_BIT_SOFT_KEY_3, KEY_UP);
  EXPECT_EQ(fetch("CVEW"), static_cast<U32>(CHART_VIEW_PRIORITY));
  // The next short press recalls the stored view.
  Key(KEY_BIT_SOFT_KEY_3, KEY_DOWN);
  Key(KEY_BIT_SOFT_KEY_3, KEY_UP);
  EXPECT_EQ(fetch("CVEW"), static_cast<U32>(SONAR_VIEW_PRIORITY));
}

TEST_F(Button, HoldWithoutAViewOrToneTaskStoresWhatItCan) {
  Start();
  // No tone task: stored silently.
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL);
  Key(KEY_BIT_SOFT_KEY_1, KEY_DOWN);
  T_BUTTON_vHandleTimer();
  EXPECT_EQ(fetch("SKY1"), static_cast<U32>(SONAR_VIEW_PRIORITY));
  // A second expiry ends the confirmation, so that the next press starts from the idle state.
  T_BUTTON_vHandleTimer();
  // No view on screen: nothing stored, and the hint does not stay for ever.
  H_DATABASE_vDeleteEntry(FCID("CVEW"));
  // The tone mailbox exists from here on, so the missing beep below can only come from the missing
  // view.
  H_DATABASE_bUpdateEverythingU32(FCID("TTON"), M_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  Key(KEY_BIT_SOFT_KEY_2, KEY_DOWN);
  T_BUTTON_vHandleTimer();
  // Key 2 keeps its default of 52, as there was no view to store over it.
  EXPECT_EQ(fetch("SKY2"), 52u);
  EXPECT_EQ(L_MBOX_Receive(M_TONE), nullptr) << "no beep";
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_TIMER_NOT_IN_USE);
  EXPECT_FALSE(FAKE_bLayerUp(BUTTON_MESSAGE_LAYER));
}

TEST_F(Button, ResetToDefaultsGivesEachKeyItsDefaultView) {
  Start();
  H_DATABASE_bUpdateValueU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL);
  // Stores the sonar view under key 2 first, so that the reset has something to undo.
  Key(KEY_BIT_SOFT_KEY_2, KEY_DOWN);
  T_BUTTON_vHandleTimer();
  Command(CMD_ID_RESET_POS);
  EXPECT_EQ(fetch("SKY1"), 47u);
  EXPECT_EQ(fetch("SKY2"), 52u);
  EXPECT_EQ(fetch("SKY3"), 35u);
  // The reset must reach the view that a press recalls as well as the stored setting: CVEW goes
  // from the sonar view to 52.
  Key(KEY_BIT_SOFT_KEY_2, KEY_DOWN);
  Key(KEY_BIT_SOFT_KEY_2, KEY_UP);
  EXPECT_EQ(fetch("CVEW"), 52u);
}

TEST_F(Button, ShutdownGivesTheKeysBackAndLaterKeysDoNothing) {
  Start();
  // A key outside the soft keys must start neither the hold timer nor the hint.
  Key(KEY_BIT_MENU, KEY_DOWN);  // not a soft key
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_TIMER_NOT_IN_USE);
  Command(CMD_ID_SHUTDOWN);
  auto *u = reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(L_MBOX_Receive(M_KEYB));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->header.Cmd, CMD_ID_UNREGISTER_FOR_KEYS);
  // The same mask and mailbox as in the registration, so that exactly those keys are given back.
  EXPECT_EQ(u->keys, 0x3800u);
  EXPECT_EQ(u->mailbox, M_BUTTON);
  H_MEMORY_vDumpMail(u);
  Key(KEY_BIT_SOFT_KEY_1, KEY_DOWN);  // still in the mailbox: taken and freed
  Key(KEY_BIT_SOFT_KEY_1, KEY_UP);
  EXPECT_EQ(T_BUTTON_eMessage(), BUTTON_TIMER_NOT_IN_USE);
}

}  // namespace
