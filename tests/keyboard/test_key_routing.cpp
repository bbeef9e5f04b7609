// Key routing: registrations ranked by usage and recency, key-change messages
// to the head of each key's list, refused clicks, the delayed view key and the
// long go-to and view presses. The task's steps are driven directly, with the
// key layers' clock set by the test.
#include <gtest/gtest.h>

#include "kbd_keys.h"
#include "kbd_fakes.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "keyboard/t_keyboard.h"
#include "keyboard/u_keyboard.h"

namespace {

using kbdtest::s_now;

// Runs the keyboard code on the test's own thread, with no task loop behind it. A registration
// goes through the client calls into the task's mailbox and takes effect once that mailbox is
// served. A test then sets a switch on the pad, polls at a chosen time and reads what arrived in
// two receiver mailboxes, on the semaphores and in the recorded calls. Mailboxes, semaphores,
// database and clock outlive a test, so the fixture puts them into a known state first.
constexpr MBOX MB_A = 20;
constexpr MBOX MB_B = 21;
// These numbers must match the semaphores the keyboard code signals, because the tests see a
// refused click or a long go-to press only through them.
constexpr SEMA SEMA_LONG_GOTO = 101;
constexpr SEMA SEMA_CLICK_BAD = 103;

// The compared part of a key message. The registration's flag is left out, so a test that cares
// about the flag has to receive the message itself instead of using Drain.
struct KEYMSG {
  U32 key;
  KEY_STATE state;
  U32 count;
  CURSOR_POSITION cursor;
  bool operator==(const KEYMSG &o) const {
    return key == o.key && state == o.state && count == o.count && cursor == o.cursor;
  }
};

// GoogleTest finds this printer through the namespace of KEYMSG, so the two must stay together.
// The switch back to decimal keeps state, count and cursor from being printed in hexadecimal after
// the key mask.
[[maybe_unused]] void PrintTo(const KEYMSG &m, std::ostream *os) {
  *os << "{key 0x" << std::hex << m.key << std::dec << " state " << m.state << " count " << m.count << " cursor "
      << m.cursor << "}";
}

class KeyRouting : public ::testing::Test {
 protected:
  // The database comes first because T_KEYBOARD_vInit publishes its mailbox there. The semaphores
  // are set pending so that a signal left by an earlier test is not taken for a new one, and the
  // recorded calls are cleared last so that those made during start-up are not counted.
  void SetUp() override {
    ASSERT_TRUE(pad_.ok());
    H_DATABASE_vInit();
    T_KEYBOARD_vInit();
    for (MBOX m : {MB_A, MB_B}) Drain(m);
    L_SEMA_SetPending(SEMA_CLICK_BAD);
    L_SEMA_SetPending(SEMA_LONG_GOTO);
    FAKE_vClear();
  }
  void TearDown() override {
    for (MBOX m : {MB_A, MB_B}) Drain(m);
    T_KEYBOARD_vResetState();
  }

  // Success of the client call only means that the request was sent; serving the mailbox makes it
  // count before the next poll. The task may still discard it, as the test with bad mailboxes
  // shows. A failed assertion leaves this helper only, and the calling test goes on.
  static void Register(MBOX mbox, U32 keys, KEY_STATE state, KEY_USAGE usage, BOOLEAN repeat = FALSE,
                       CURSOR_MODE mode = NOT_CURSOR_KEY) {
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(mbox, keys, state, repeat, FALSE, mode, usage));
    T_KEYBOARD_vServeMailbox();
  }
  static void Unregister(MBOX mbox, U32 keys) {
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(mbox, keys));
    T_KEYBOARD_vServeMailbox();
  }

  // Every key message waiting in the mailbox, in mailbox order; each checked
  // for its command and its mailbox priority.
  static std::vector<KEYMSG> Drain(MBOX mbox) {
    std::vector<KEYMSG> out;
    while (RTXCMSG *p = L_MBOX_Receive(mbox)) {
      auto *m = reinterpret_cast<MSG_KEY_CHANGE *>(p);
      EXPECT_EQ(m->header.Cmd, CMD_ID_KEY_CHANGE);
      EXPECT_EQ(m->header.msghdr.MsgPriority, EXTREMELY_HIGH_PRIORITY);
      out.push_back({m->key, m->state, m->count, m->cursor});
      // The receiver owns the message and has to release it, which is why its fields are copied
      // out first.
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }

  // Sets a switch and polls once at the given time.
  void KeyAt(unsigned short code, bool down, U32 now) {
    // The switch has to change before the poll, or the change would be seen only at the next poll
    // and with a later time.
    ASSERT_TRUE(pad_.Set(code, down));
    PollAt(now);
  }
  static void PollAt(U32 now) {
    s_now = now;
    T_KEYBOARD_vPollKeys();
  }
  // Zero ticks means the check does not block. It also consumes the signal, so a second call
  // returns false until the semaphore is signalled again; the once-per-press checks depend on
  // this.
  static bool Signalled(SEMA s) { return L_SEMA_WaitTicks(s, 0) == 0; }

  kbdtest::KeyPad pad_;
};

TEST(KeyClient, NothingIsSentBeforeTheKeyboardTaskPublishesItsMailbox) {
  // Removes a TKBD entry left by an earlier test, which would give the client a mailbox to send
  // to.
  H_DATABASE_vInit();
  EXPECT_FALSE(U_KEYBOARD_bRegisterKeys(MB_A, KEY_BIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW));
  EXPECT_FALSE(U_KEYBOARD_bUnregisterKeys(MB_A, KEY_BIT_MENU));
  EXPECT_EQ(L_MBOX_Receive(M_KEYB), nullptr);
}

TEST(KeyClient, RegistrationCarriesTheRequestAndNoFlag) {
  H_DATABASE_vInit();
  // Publishes the mailbox in place of the task, so the request stays there unserved and can be
  // inspected.
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(MB_A, 0x0811, KEY_CHANGE, TRUE, TRUE, CURSOR_8, REGISTER_DIALOG_BOX));
  auto *r = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(L_MBOX_Receive(M_KEYB));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->header.Cmd, CMD_ID_REGISTER_FOR_KEYS);
  EXPECT_EQ(r->header.msghdr.MsgPriority, NORMAL_PRIORITY);
  EXPECT_EQ(r->header.msghdr.sema, 0);
  EXPECT_EQ(r->keys, 0x0811u);
  EXPECT_EQ(r->mailbox, MB_A);
  EXPECT_EQ(r->state, KEY_CHANGE);
  EXPECT_EQ(r->usage, REGISTER_DIALOG_BOX);
  EXPECT_EQ(r->cursor_mode, CURSOR_8);
  EXPECT_TRUE(r->repeat && r->accelerate);
  EXPECT_EQ(r->flag, 0u);
  H_MEMORY_vDumpMail(r);

  ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(MB_B, 0x0004));
  auto *u = reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(L_MBOX_Receive(M_KEYB));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->header.Cmd, CMD_ID_UNREGISTER_FOR_KEYS);
  EXPECT_EQ(u->keys, 0x0004u);
  EXPECT_EQ(u->mailbox, MB_B);
  H_MEMORY_vDumpMail(u);
}

// Who heads the list after each step: higher usage first, the newest first
// among equals, and an unregistration uncovers the entry beneath.
TEST_F(KeyRouting, TheHeadOfTheListReceivesTheKey) {
  // The rows build on each other, so changing one alters what the later ones expect. An
  // unregistration names only mailbox and keys, so usage has no effect in those rows. Repeated
  // registrations are not merged: after the sixth row MB_A still has two entries, and each of the
  // last two rows removes one.
  struct STEP {
    bool bRegister;
    MBOX mbox;
    KEY_USAGE usage;
    MBOX expected;  // who gets the next menu press, 0 = nobody
  } steps[] = {
      {true, MB_A, REGISTER_VIEW, MB_A},  {true, MB_B, REGISTER_MENU, MB_B},   // higher rank wins
      {true, MB_A, REGISTER_VIEW, MB_B},                                       // a newer lower rank does not
      {false, MB_B, REGISTER_MENU, MB_A}, {true, MB_B, REGISTER_VIEW, MB_B},   // equal rank: the newest
      {false, MB_B, REGISTER_VIEW, MB_A}, {false, MB_A, REGISTER_VIEW, MB_A},  // A registered twice: one entry is left
      {false, MB_A, REGISTER_VIEW, 0},
  };
  U32 t = 1000;
  for (const STEP &s : steps) {
    SCOPED_TRACE(&s - steps);
    if (s.bRegister) {
      Register(s.mbox, KEY_BIT_MENU, KEY_DOWN, s.usage);
    } else {
      Unregister(s.mbox, KEY_BIT_MENU);
    }
    // Each hold lasts 40 ms. Registrations here ask for KEY_DOWN, so the release adds no message
    // and one press is the whole expected result.
    KeyAt(KEY_M, true, t += 40);
    KeyAt(KEY_M, false, t += 40);
    const auto a = Drain(MB_A), b = Drain(MB_B);
    const KEYMSG press{KEY_BIT_MENU, KEY_DOWN, 0, CURSOR_UP};
    EXPECT_EQ(a, s.expected == MB_A ? std::vector<KEYMSG>{press} : std::vector<KEYMSG>{});
    EXPECT_EQ(b, s.expected == MB_B ? std::vector<KEYMSG>{press} : std::vector<KEYMSG>{});
    // Checking in every row also uses up the signal, so a refusal cannot carry over into the next
    // row.
    EXPECT_EQ(Signalled(SEMA_CLICK_BAD), s.expected == 0) << "refused click only with nobody registered";
  }
}

TEST_F(KeyRouting, TheHeadsWantedStateFiltersAndNothingFallsThrough) {
  Register(MB_A, KEY_BIT_EXIT, KEY_CHANGE, REGISTER_VIEW);
  // The higher rank puts MB_B at the head, and it wants releases only, so the press is dropped
  // although MB_A would have accepted it.
  Register(MB_B, KEY_BIT_EXIT, KEY_UP, REGISTER_MENU);
  KeyAt(KEY_ESC, true, 1040);
  EXPECT_TRUE(Drain(MB_B).empty());
  EXPECT_TRUE(Drain(MB_A).empty()) << "a dropped press is not offered to the next entry";
  // A press filtered out by the head still belongs to a registered key, so it is not refused with
  // a click.
  EXPECT_FALSE(Signalled(SEMA_CLICK_BAD));
  KeyAt(KEY_ESC, false, 1080);
  EXPECT_EQ(Drain(MB_B), (std::vector<KEYMSG>{{KEY_BIT_EXIT, KEY_UP, 0, CURSOR_UP}}));
  EXPECT_TRUE(Drain(MB_A).empty());
}

TEST_F(KeyRouting, CursorCarriesItsDirectionAndTheHeadsRepeatSettingsApply) {
  Register(MB_A, KEY_BIT_CURSOR, KEY_DOWN, REGISTER_VIEW, TRUE, CURSOR_8);
  KeyAt(PC_KEY_UP, true, 1000);
  // The poll comes 520 ms after the press. With repeat on, the press itself already carries count
  // 1, like the repeat; without repeat the count is 0, as the dialog's message shows.
  PollAt(1520);  // first repeat after 500 ms
  EXPECT_EQ(Drain(MB_A), (std::vector<KEYMSG>{{KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH},
                                              {KEY_BIT_CURSOR, KEY_DOWN, 1, CURSOR_NORTH}}));
  KeyAt(PC_KEY_UP, false, 1560);
  // A dialog above it takes the key without repeat; giving it back restores the repeat.
  Register(MB_B, KEY_BIT_CURSOR, KEY_DOWN, REGISTER_DIALOG_BOX, FALSE, CURSOR_4);
  KeyAt(KEY_LEFT, true, 2000);
  // A full second of holding gives MB_B nothing more, because its own registration has repeat off.
  PollAt(3000);
  EXPECT_EQ(Drain(MB_B), (std::vector<KEYMSG>{{KEY_BIT_CURSOR, KEY_DOWN, 0, CURSOR_WEST}}));
  KeyAt(KEY_LEFT, false, 3040);
  Unregister(MB_B, KEY_BIT_CURSOR);
  KeyAt(KEY_RIGHT, true, 4000);
  PollAt(4520);
  EXPECT_EQ(Drain(MB_A).size(), 2u) << "press and repeat again";
  EXPECT_TRUE(Drain(MB_B).empty());
}

TEST_F(KeyRouting, MasksThatNameThePowerKey) {
  Register(MB_A, KEY_BIT_POWER | KEY_BIT_VIEW, KEY_CHANGE, REGISTER_VIEW);  // the view key only
  KeyAt(KEY_P, true, 1040);
  EXPECT_TRUE(Signalled(SEMA_CLICK_BAD)) << "power was not registered";
  KeyAt(KEY_P, false, 1080);
  EXPECT_TRUE(Drain(MB_A).empty());
  // Named alone, the power key is accepted; in the mask shared with the view key its bit was
  // ignored.
  Register(MB_B, KEY_BIT_POWER, KEY_CHANGE, REGISTER_VIEW);
  KeyAt(KEY_P, true, 2000);
  KeyAt(KEY_P, false, 2040);
  EXPECT_EQ(Drain(MB_B),
            (std::vector<KEYMSG>{{KEY_BIT_POWER, KEY_DOWN, 0, CURSOR_UP}, {KEY_BIT_POWER, KEY_UP, 0, CURSOR_UP}}));
}

TEST_F(KeyRouting, RegistrationsWithABadMailboxOrNoKeyAreDropped) {
  const struct {
    MBOX mbox;
    U32 keys;
  } bad[] = {{0, KEY_BIT_INFO}, {-3, KEY_BIT_INFO}, {nmboxes + 1, KEY_BIT_INFO}, {MB_A, 0x0400}, {MB_A, 0xC000}};
  // Register asserts that the client call succeeds, so these requests do reach the task and are
  // discarded there, not in the client.
  for (const auto &b : bad) Register(b.mbox, b.keys, KEY_DOWN, REGISTER_DIAGNOSTIC);
  KeyAt(KEY_I, true, 1040);
  EXPECT_TRUE(Signalled(SEMA_CLICK_BAD)) << "the info key has no registration";
  KeyAt(KEY_I, false, 1080);
  EXPECT_TRUE(Drain(MB_A).empty());
}

TEST_F(KeyRouting, TheFlagOfTheRegistrationIsCopied) {
  // Built by hand because the client call has no flag parameter and sends 0. The memory comes from
  // the H_MEMORY pool, since messages are released with H_MEMORY_vDumpMail; after the send the
  // message belongs to the receiver.
  auto *r = static_cast<MSG_REGISTER_FOR_KEYS *>(H_MEMORY_pvMalloc(sizeof(MSG_REGISTER_FOR_KEYS)));
  *r = MSG_REGISTER_FOR_KEYS{};
  r->header.Cmd = CMD_ID_REGISTER_FOR_KEYS;
  r->keys = KEY_BIT_MARK;
  r->flag = 0xC0FFEE;
  r->mailbox = MB_A;
  r->state = KEY_DOWN;
  r->usage = REGISTER_VIEW;
  r->cursor_mode = NOT_CURSOR_KEY;
  ASSERT_EQ(L_MBOX_Send(M_KEYB, &r->header.msghdr, NORMAL_PRIORITY, 0), 0);
  T_KEYBOARD_vServeMailbox();
  KeyAt(KEY_K, true, 1040);
  auto *m = reinterpret_cast<MSG_KEY_CHANGE *>(L_MBOX_Receive(MB_A));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->flag, 0xC0FFEEu);
  H_MEMORY_vDumpMail(m);
}

TEST_F(KeyRouting, ViewPressIsDeliveredWithItsRelease) {
  Register(MB_A, KEY_BIT_VIEW, KEY_CHANGE, REGISTER_VIEW);
  Register(MB_B, KEY_BIT_VIEW, KEY_DOWN, REGISTER_BASIC);
  KeyAt(KEY_V, true, 1040);
  EXPECT_TRUE(Drain(MB_A).empty()) << "nothing at the press";
  // Released after 160 ms, so it counts as a short press, and both messages arrive at this one
  // poll.
  KeyAt(KEY_V, false, 1200);
  EXPECT_EQ(Drain(MB_A),
            (std::vector<KEYMSG>{{KEY_BIT_VIEW, KEY_DOWN, 0, CURSOR_UP}, {KEY_BIT_VIEW, KEY_UP, 0, CURSOR_UP}}));
  EXPECT_EQ(FAKE_nCount("hotmenu"), 0);
  // A head that wants presses only gets the press at the release.
  Unregister(MB_A, KEY_BIT_VIEW);
  KeyAt(KEY_V, true, 2000);
  KeyAt(KEY_V, false, 2100);
  EXPECT_EQ(Drain(MB_B), (std::vector<KEYMSG>{{KEY_BIT_VIEW, KEY_DOWN, 0, CURSOR_UP}}));
}

TEST_F(KeyRouting, ViewHeldOpensTheViewMenuOnceAndItsHeadGetsTheKey) {
  Register(MB_A, KEY_BIT_VIEW, KEY_CHANGE, REGISTER_VIEW);
  KeyAt(KEY_V, true, 1000);
  // Exactly 1000 ms is still short; the poll at 1040 ms is the first one past the limit.
  PollAt(2000);
  EXPECT_EQ(FAKE_nCount("hotmenu"), 0) << "one second is no long press yet";
  PollAt(2040);
  // The hot menu takes the view key while it is held.
  Register(MB_B, KEY_BIT_VIEW, KEY_CHANGE, REGISTER_MENU);
  // Goes on polling with the key down, so a menu that opened at every poll would show up as extra
  // calls.
  for (U32 t = 2080; t < 4000; t += 40) PollAt(t);
  // The demonstration's calls are another matter (test_pos_calls).
  auto calls = FAKE_vecCalls();
  // Erases from a local copy; the recording itself stays whole for the count at the end.
  std::erase_if(calls, [](const FAKE_CALL &c) { return c.what.starts_with("pos-"); });
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "gui-unreg");
  EXPECT_EQ(calls[1].what, "gui-reg");
  EXPECT_EQ(calls[2].what, "hotmenu");
  EXPECT_EQ(calls[2].s32Arg, VIRTUAL_DISPLAY_VIEW_LAYER);
  // The receiver is chosen at the release: MB_A headed the list at the press, but MB_B has
  // registered above it since.
  KeyAt(KEY_V, false, 4040);
  EXPECT_TRUE(Drain(MB_A).empty());
  EXPECT_EQ(Drain(MB_B).size(), 2u) << "the head at the release gets press and release";
  // The next long press opens it again.
  KeyAt(KEY_V, true, 5000);
  PollAt(6040);
  // Two because the recorded calls were not cleared after the first long press.
  EXPECT_EQ(FAKE_nCount("hotmenu"), 2);
}

TEST_F(KeyRouting, GotoHeldSignalsOnceAfterOneAndAHalfSeconds) {
  Register(MB_A, KEY_BIT_GOTO, KEY_DOWN, REGISTER_VIEW);
  KeyAt(KEY_G, true, 1000);
  PollAt(2480);
  // 1499 ms after the press, one short of the limit; the next poll, at 1520 ms, is past it.
  PollAt(2499);
  EXPECT_FALSE(Signalled(SEMA_LONG_GOTO));
  PollAt(2520);
  EXPECT_TRUE(Signalled(SEMA_LONG_GOTO));
  // The check above consumed the signal, so another one during these polls would be noticed.
  for (U32 t = 2560; t < 5000; t += 40) PollAt(t);
  EXPECT_FALSE(Signalled(SEMA_LONG_GOTO)) << "once per press";
  KeyAt(KEY_G, false, 5040);
  KeyAt(KEY_G, true, 6000);
  PollAt(7520);
  EXPECT_TRUE(Signalled(SEMA_LONG_GOTO)) << "a new press re-arms it";
}

TEST_F(KeyRouting, MailboxIsPublishedAndTheSecondOwnerIsFatal) {
  U32 v = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TKBD"), &v, nullptr, nullptr));
  EXPECT_EQ(v, static_cast<U32>(M_KEYB));
  BOOLEAN b = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("CKCK"), &b, nullptr, nullptr));
  EXPECT_TRUE(b);
  // In this style the child process runs the test again from its start, so the fixture is set up
  // there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child enters mailbox 33 under TKBD before the task starts, and T_KEYBOARD_vInit then ends
  // the process with status 10. The parent's database is not touched.
  EXPECT_EXIT(
      {
        H_DATABASE_vInit();
        H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_KEYBOARD_vResetState();
        T_KEYBOARD_vInit();
      },
      ::testing::ExitedWithCode(10), "");
}

}  // namespace
