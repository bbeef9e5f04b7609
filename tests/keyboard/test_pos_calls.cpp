// Where the keyboard task hands over to the point-of-sale demonstration: the
// run-system and new-data messages, key changes sent to the task itself, key
// polls that saw a change; and the look-up of the task that receives a
// simulated key. The demonstration is the recording stand-in of kbd_fakes.
#include <gtest/gtest.h>

#include <algorithm>

#include "kbd_keys.h"
#include "kbd_fakes.h"

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "keyboard/t_keyboard.h"
#include "demo/t_keyboard_pos.h"
#include "keyboard/u_keyboard.h"

namespace {

using kbdtest::s_now;

constexpr MBOX MB_A = 20;
constexpr MBOX MB_B = 21;

class PosCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pad_.ok());
    H_DATABASE_vInit();
    T_KEYBOARD_vInit();
    FAKE_vClear();
  }
  void TearDown() override {
    for (MBOX m : {MB_A, MB_B}) Drain(m);
    T_KEYBOARD_vResetState();
  }

  static GENERIC_MESSAGE *Message(CMD_ID cmd, size_t size) {
    auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, static_cast<U32>(size)));
    p->Cmd = cmd;
    return p;
  }
  static void NewData(const char *id) {
    auto *m = reinterpret_cast<MESSAGE_NEW_DATA *>(Message(CMD_ID_NEW_DATA, sizeof(MESSAGE_NEW_DATA)));
    m->FourCharId = FCID(id[0], id[1], id[2], id[3]);
    m->bValid = TRUE;
    T_KEYBOARD_vHandleMessage(&m->Header);
  }
  // A registration as the client would send it, but carrying a flag.
  static void Register(MBOX mbox, U32 keys, KEY_USAGE usage, U32 flag) {
    auto *m =
        reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(Message(CMD_ID_REGISTER_FOR_KEYS, sizeof(MSG_REGISTER_FOR_KEYS)));
    m->keys = keys;
    m->flag = flag;
    m->mailbox = mbox;
    m->state = KEY_CHANGE;
    m->usage = usage;
    m->cursor_mode = CURSOR_4;
    T_KEYBOARD_vHandleMessage(&m->header);
  }
  static int Drain(MBOX mbox) {
    int n = 0;
    while (RTXCMSG *p = L_MBOX_Receive(mbox)) {
      H_MEMORY_vDumpMail(p);
      ++n;
    }
    return n;
  }
  static int IndexOf(const std::string &what) {
    const std::vector<FAKE_CALL> calls = FAKE_vecCalls();
    const auto it = std::find_if(calls.begin(), calls.end(), [&](const FAKE_CALL &c) { return c.what == what; });
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
  }
  void KeyAt(unsigned short code, bool down, U32 now) {
    ASSERT_TRUE(pad_.Set(code, down));
    s_now = now;
    T_KEYBOARD_vPollKeys();
  }

  kbdtest::KeyPad pad_;
};

TEST_F(PosCalls, RunSystemOffersRestoreDefaultsThenStartsTheDemonstration) {
  T_KEYBOARD_vHandleMessage(Message(CMD_ID_RUN_SYSTEM, sizeof(GENERIC_MESSAGE)));
  ASSERT_EQ(FAKE_nCount("pos-run"), 1);
  ASSERT_EQ(FAKE_nCount("menu"), 1);
  EXPECT_LT(IndexOf("menu"), IndexOf("pos-run"));
}

// Every new-data message goes to the demonstration, which picks its own ids;
// the model's change still resets every task.
TEST_F(PosCalls, EveryNewDataMessageReachesTheDemonstration) {
  H_DATABASE_bUpdateEverythingU32(FCID("TABC"), MB_A, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  for (const char *id : {"CCST", "SDBV", "CSD0", "CSD1", "SMDL"}) NewData(id);
  std::vector<std::string> ids;
  for (const FAKE_CALL &c : FAKE_vecCalls()) {
    if (c.what == "pos-data") ids.push_back(c.text);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"CCST", "SDBV", "CSD0", "CSD1", "SMDL"}));
  EXPECT_EQ(Drain(MB_A), 1) << "the reset message of the model change";
}

// The tutorial registers the task for keys: those changes arrive in its own mailbox.
TEST_F(PosCalls, KeyChangeInItsOwnMailboxGoesToTheTutorial) {
  auto *m = reinterpret_cast<MSG_KEY_CHANGE *>(Message(CMD_ID_KEY_CHANGE, sizeof(MSG_KEY_CHANGE)));
  m->key = KEY_BIT_EXIT;
  m->state = KEY_DOWN;
  ASSERT_EQ(L_MBOX_Send(M_KEYB, &m->header.msghdr, EXTREMELY_HIGH_PRIORITY, 0), 0);
  T_KEYBOARD_vServeMailbox();
  ASSERT_EQ(FAKE_nCount("pos-key"), 1);
  EXPECT_EQ(FAKE_last("pos-key").s32Arg, static_cast<S32>(KEY_BIT_EXIT));
  EXPECT_EQ(L_MBOX_Receive(M_KEYB), nullptr);
}

// A shopper's key pauses the demonstration; quiet polls do not.
TEST_F(PosCalls, OnlyPollsThatSawAChangeTellTheDemonstration) {
  Register(MB_A, KEY_BIT_MENU, REGISTER_VIEW, 0);
  s_now = 1040;
  T_KEYBOARD_vPollKeys();
  EXPECT_EQ(FAKE_nCount("pos-keys"), 0);
  KeyAt(KEY_M, true, 1080);
  EXPECT_EQ(FAKE_nCount("pos-keys"), 1);
  EXPECT_EQ(Drain(MB_A), 1) << "the key itself is still delivered";
  s_now = 1120;
  T_KEYBOARD_vPollKeys();
  EXPECT_EQ(FAKE_nCount("pos-keys"), 1);
  KeyAt(KEY_M, false, 1160);
  EXPECT_EQ(FAKE_nCount("pos-keys"), 2);
}

// A simulated key goes to the first registration that is not the keyboard
// task's own, with that registration's flag.
TEST_F(PosCalls, KeyReceiverIsTheFirstRegistrationOfAnotherMailbox) {
  Register(MB_A, KEY_BIT_MENU | KEY_BIT_ZOOM_IN, REGISTER_VIEW, 0x11);
  Register(MB_B, KEY_BIT_MENU, REGISTER_MENU, 0x22);
  Register(M_KEYB, 0xFFFE, REGISTER_POS_TUTORIAL, 0x33);
  Register(MB_B, KEY_BIT_POWER, REGISTER_BASIC, 0x44);

  MBOX mbox = 0;
  U32 flag = 0;
  ASSERT_TRUE(T_KEYBOARD_bFindKeyReceiver(KEY_BIT_MENU, M_KEYB, &mbox, &flag));
  EXPECT_EQ(mbox, MB_B);
  EXPECT_EQ(flag, 0x22u);
  ASSERT_TRUE(T_KEYBOARD_bFindKeyReceiver(KEY_BIT_ZOOM_IN, M_KEYB, &mbox, &flag));
  EXPECT_EQ(mbox, MB_A);
  EXPECT_EQ(flag, 0x11u);
  ASSERT_TRUE(T_KEYBOARD_bFindKeyReceiver(KEY_BIT_POWER, M_KEYB, &mbox, &flag));
  EXPECT_EQ(mbox, MB_B);
  EXPECT_EQ(flag, 0x44u);
  ASSERT_TRUE(T_KEYBOARD_bFindKeyReceiver(KEY_BIT_MENU, MB_B, &mbox, &flag)) << "the head is not skipped";
  EXPECT_EQ(mbox, M_KEYB);
  EXPECT_EQ(flag, 0x33u);

  mbox = 0;
  EXPECT_FALSE(T_KEYBOARD_bFindKeyReceiver(KEY_BIT_EXIT, M_KEYB, &mbox, &flag)) << "only the task itself has it";
  EXPECT_FALSE(T_KEYBOARD_bFindKeyReceiver(0x0400, M_KEYB, &mbox, &flag)) << "no key";
  EXPECT_EQ(mbox, 0);

  ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(MB_B, KEY_BIT_MENU));
  T_KEYBOARD_vServeMailbox();
  ASSERT_TRUE(T_KEYBOARD_bFindKeyReceiver(KEY_BIT_MENU, M_KEYB, &mbox, &flag));
  EXPECT_EQ(mbox, MB_A);
}

}  // namespace
