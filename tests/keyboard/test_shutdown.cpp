// The power-key count-down and the stop procedure, the reset messages and the
// factory defaults. Tests that end the process run as death tests: stand-in
// tasks report on standard error which shut-down message they got, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "kbd_keys.h"
#include "kbd_fakes.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "kbd_texts.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "keyboard/t_keyboard.h"
#include "test_tasks.h"
#include "texts/text_tables.h"

namespace {

using kbdtest::s_now;

constexpr SEMA SEMA_CLICK_GOOD = 102;
constexpr SEMA SEMA_VIEW_UPDATE = 106;

class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(pad_.ok());
    H_DATABASE_vInit();
    T_KEYBOARD_vInit();
    L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    L_SEMA_SetPending(SEMA_CLICK_GOOD);
    FAKE_vClear();
    bitmap_.pixels_wide = 800;
    bitmap_.pixels_high = 480;
  }
  void TearDown() override { T_KEYBOARD_vResetState(); }

  void KeyAt(unsigned short code, bool down, U32 now) {
    ASSERT_TRUE(pad_.Set(code, down));
    PollAt(now);
  }
  static void PollAt(U32 now) {
    s_now = now;
    T_KEYBOARD_vPollKeys();
  }
  // What the shut-down layer draws now.
  std::string Drawn() {
    FAKE_vClear();
    T_KEYBOARD_vDrawShutdownMessage(&bitmap_, nullptr);
    return FAKE_last("dialog").text;
  }
  static void Publish(const char *id, MBOX mbox) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), static_cast<U32>(mbox), P_NORMAL, D_MAILBOX,
                                    nullptr, DB_TIMEOUT_NEVER);
  }
  // A stand-in task on its own mailbox: reports each message on standard
  // error, waits ackDelayMs (and for before() to return), runs then() and
  // acknowledges.
  static void StartTask(TASK task, const char *id, int ackDelayMs = 0, std::function<void()> then = {},
                        std::function<void()> before = {}) {
    const MBOX mbox = task;
    Publish(id, mbox);
    const std::string name(id);
    TEST_s32StartTask(task, [mbox, name, ackDelayMs, then, before] {
      for (;;) {
        RTXCMSG *p = L_MBOX_ReceiveWait(mbox);
        if (p == nullptr) continue;
        const auto *m = reinterpret_cast<const GENERIC_MESSAGE *>(p);
        if (ackDelayMs > 0) L_CLOCK_Sleep(ackDelayMs);
        if (before) before();
        fprintf(stderr, "%s got %d\n", name.c_str(), static_cast<int>(m->Cmd));
        if (then) then();
        H_MEMORY_vDumpMail(p);
      }
    });
  }
  static GENERIC_MESSAGE *Message(CMD_ID cmd, size_t size = sizeof(GENERIC_MESSAGE)) {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, static_cast<U32>(size)));
    p->Cmd = cmd;
    return p;
  }

  kbdtest::KeyPad pad_;
  BITMAP bitmap_{};
};

TEST_F(Shutdown, PowerHoldCountsDownAndTheReleaseRemovesTheMessage) {
  KeyAt(KEY_P, true, 1000);
  PollAt(1999);
  EXPECT_FALSE(FAKE_bLayerUp(SHUTDOWN_LAYER));
  PollAt(2000);
  ASSERT_TRUE(FAKE_bLayerUp(SHUTDOWN_LAYER));
  EXPECT_EQ(FAKE_last("register").pvFunction, reinterpret_cast<void *>(T_KEYBOARD_vDrawShutdownMessage));
  EXPECT_EQ(Drawn(), "Shutdown in 2 seconds");
  PollAt(2999);
  EXPECT_FALSE(L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0) == 0);
  PollAt(3000);
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0), 0) << "redraw for the second message";
  EXPECT_EQ(Drawn(), "Shutdown in 1 seconds");
  FAKE_vClear();
  KeyAt(KEY_P, false, 3500);
  EXPECT_EQ(FAKE_nCount("unregister"), 1);
  EXPECT_EQ(FAKE_last("unregister").s32Arg, SHUTDOWN_LAYER);

  // The next hold starts from the beginning.
  FAKE_vClear();
  KeyAt(KEY_P, true, 5000);
  PollAt(5900);
  KeyAt(KEY_P, false, 5940);
  EXPECT_EQ(FAKE_nCount("register"), 0) << "released within a second";
  KeyAt(KEY_P, true, 7000);
  PollAt(8000);
  EXPECT_TRUE(FAKE_bLayerUp(SHUTDOWN_LAYER));
  EXPECT_EQ(Drawn(), "Shutdown in 2 seconds");
}

TEST_F(Shutdown, PowerCountDownWaitsWhileGotoIsHeld) {
  KeyAt(KEY_G, true, 1000);
  KeyAt(KEY_P, true, 1000);
  for (U32 t = 1040; t <= 6000; t += 40) PollAt(t);
  EXPECT_EQ(FAKE_nCount("register"), 0);
}

// The count-down text is cut to the 100-byte buffer, whatever the text.
TEST_F(Shutdown, CountDownTextIsCutToItsBuffer) {
  const std::string longPrefix(150, 'x');
  const std::string longTail = "Shutdown in {#}" + std::string(200, 'y');
  const struct {
    std::string text;
    SHUTDOWN_MESSAGE step;
    std::string expected;
  } cases[] = {
      {"In {#} s", FIRST_SHUTDOWN_MESSAGE, "In 2 s"},
      {longPrefix + "{#}", FIRST_SHUTDOWN_MESSAGE, std::string(99, 'x')},
      {longTail, SECOND_SHUTDOWN_MESSAGE, "Shutdown in 1" + std::string(86, 'y')},
      {"No placeholder", FIRST_SHUTDOWN_MESSAGE, "No placeholder"},
      {"Unclosed {# here", FIRST_SHUTDOWN_MESSAGE, "Unclosed 2"},
  };
  const char *saved = KEYBOARD_TEXT::Shutdown_in_seconds[0];
  for (const auto &c : cases) {
    KEYBOARD_TEXT::Shutdown_in_seconds[0] = c.text.c_str();
    T_KEYBOARD_vResetState();  // first message
    if (c.step == SECOND_SHUTDOWN_MESSAGE) {
      KeyAt(KEY_P, true, 1000);
      PollAt(2000);
      PollAt(3000);
      KeyAt(KEY_P, false, 3040);
    }
    EXPECT_EQ(Drawn(), c.expected) << c.text;
  }
  KEYBOARD_TEXT::Shutdown_in_seconds[0] = saved;
  // The width never reaches the bitmap's.
  bitmap_.pixels_wide = 100;
  Drawn();
  EXPECT_EQ(FAKE_last("dialog").s32Arg, 98);
}

TEST_F(Shutdown, ContradictoryShutdownRequestsAreIgnored) {
  for (auto [bReset, bPowerOff] : {std::pair{TRUE, TRUE}, std::pair{FALSE, FALSE}}) {
    auto *m =
        reinterpret_cast<MSG_INITIATE_SHUTDOWN *>(Message(CMD_ID_INITIATE_SHUTDOWN, sizeof(MSG_INITIATE_SHUTDOWN)));
    m->bReset = static_cast<BOOLEAN>(bReset);
    m->bPowerOff = static_cast<BOOLEAN>(bPowerOff);
    T_KEYBOARD_vHandleMessage(&m->header);  // the process goes on
  }
  SUCCEED();
}

TEST_F(Shutdown, ModelChangeSendsOneResetToEveryOtherTask) {
  Publish("TABC", 20);
  Publish("TDEF", 21);
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 7, P_NORMAL);  // the keyboard task is told
  T_KEYBOARD_vServeMailbox();
  for (MBOX mbox : {20, 21}) {
    auto *p = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(mbox));
    ASSERT_NE(p, nullptr) << mbox;
    EXPECT_EQ(p->Cmd, CMD_ID_RESET_POS);
    H_MEMORY_vDumpMail(p);
    EXPECT_EQ(L_MBOX_Receive(mbox), nullptr) << "one each";
  }
  EXPECT_EQ(L_MBOX_Receive(M_KEYB), nullptr) << "none for the keyboard task";
}

TEST_F(Shutdown, RestoreDefaultsIsOfferedAndResetsEverything) {
  T_KEYBOARD_vHandleMessage(Message(CMD_ID_RUN_SYSTEM));
  const FAKE_CALL menu = FAKE_last("menu");
  EXPECT_EQ(menu.s32Arg, 148);
  EXPECT_EQ(menu.text, "Restore Defaults");
  EXPECT_EQ(menu.pvTab, static_cast<const void *>(&Startup_Tab_Setup)) << "the start-up task's Setup tab";
  ASSERT_EQ(menu.pvFunction, reinterpret_cast<void *>(T_KEYBOARD_vRestoreFactoryDefaults));

  Publish("TABC", 20);
  H_DATABASE_bUpdateValueU32(FCID("SDBV"), FALSE, P_NORMAL);
  T_KEYBOARD_vRestoreFactoryDefaults();
  U32 v = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SDBV"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 1u);
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SRDF"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 1u);
  auto *p = reinterpret_cast<GENERIC_MESSAGE *>(L_MBOX_Receive(20));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Cmd, CMD_ID_RESET_POS);
  H_MEMORY_vDumpMail(p);
  EXPECT_EQ(L_SEMA_WaitTicks(SEMA_CLICK_GOOD, 0), 0) << "accepted click";
}

// Held three seconds: every task is told, the settings task last among them,
// then the spared network and display tasks in their order, and the process
// ends with status 10 once the key is let go.
TEST_F(Shutdown, PowerHeldThreeSecondsStopsTheUnitInOrder) {
  EXPECT_EXIT(
      {
        StartTask(50, "TDSP");
        StartTask(51, "TMSG");
        StartTask(52, "TNVR", 0, [this] { pad_.Set(KEY_P, false); });
        StartTask(53, "TABC");
        KeyAt(KEY_P, true, 1000);
        for (U32 t = 1040; t <= 4000; t += 40) PollAt(t);
      },
      ::testing::ExitedWithCode(10), "TABC got 1\nTNVR got 1\nTMSG got 1\nTDSP got 1\n");
}

// A spared task that answers late must not end the wait for the next one:
// the display task is still waited for (and so answers) before the end. The
// display task answers 100 ms after the late answer, which comes 100 ms into
// its 500 ms wait, so a loaded machine has 300 ms to spare.
TEST_F(Shutdown, LateAnswerIsNotTakenForTheNextTask) {
  EXPECT_EXIT(
      {
        static std::atomic<bool> lateAnswered{false};
        StartTask(51, "TMSG", 600, [] { lateAnswered = true; });
        StartTask(50, "TDSP", 0, {}, [] {
          for (int i = 0; i < 200 && !lateAnswered; ++i) L_CLOCK_Sleep(5);
          L_CLOCK_Sleep(100);  // a late answer taken for this one would end the wait before this
        });
        T_KEYBOARD_vShutdown(RESET);
      },
      ::testing::ExitedWithCode(10), "TMSG got 1\nTDSP got 1\n");
}

TEST_F(Shutdown, RequestsFromOtherTasksStopTheUnit) {
  EXPECT_EXIT(
      {
        auto *m =
            reinterpret_cast<MSG_INITIATE_SHUTDOWN *>(Message(CMD_ID_INITIATE_SHUTDOWN, sizeof(MSG_INITIATE_SHUTDOWN)));
        m->bReset = TRUE;
        T_KEYBOARD_vHandleMessage(&m->header);
      },
      ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(
      {
        StartTask(53, "TABC");
        T_KEYBOARD_vHandleMessage(Message(CMD_ID_SHUTDOWN));
      },
      ::testing::ExitedWithCode(10), "TABC got 1");
}

}  // namespace
