// The menu task in its own thread: its start publishes 'TMNU', registrations
// from several tasks arrive through its mailbox, the EXIT key is held back
// after the menus close, and a second menu task is a fatal error.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "menu_fixture.h"
#include "test_tasks.h"
#include "temp_dir.h"

namespace {

using menutest::MenuTest;
using menutest::TextTable;

TextTable Tab("Alarms");
TextTable Items[6] = {TextTable("1"), TextTable("2"), TextTable("3"), TextTable("4"), TextTable("5"), TextTable("6")};

void Action(void) {}

// The initialiser of a local static runs once per process, so all tests here share one directory.
// It must be called before the menu task starts, so that the variable is already set when the task
// runs. If no directory could be made, the variable is left as it was.
void UseTempDataDir() {
  static const bool done = [] {
    const std::string dir = testsupport::MakeProcessTempDir("menu");
    if (!dir.empty()) setenv("VELMAR_CWD", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

// The menu task changes the tab from its own thread, so the count is read under the same lock that
// guards the menu tables.
S16 TabCount() {
  L_MUTEX_LockWait(RES_MENU);
  const S16 n = s_mainMenuTabs[ALARM_TAB_PRIORITY].numMenuItems;
  L_MUTEX_Unlock(RES_MENU);
  return n;
}

void SendKey(U32 key) {
  MSG_KEY_CHANGE *m = menutest::NewKeyChange(key, KEY_DOWN, 0, CURSOR_UP);
  L_MBOX_Send(M_MENU, &m->header.msghdr, EXTREMELY_HIGH_PRIORITY, 0);
}

TEST(MenuTask, RegistrationsFromSeveralTasksReachTheRunningMenuTask) {
  UseTempDataDir();
  H_DATABASE_vInit();
  L_MBOX_DefineSema(M_MENU, SEMA_MBOX_MENU);
  // Before the menu task runs, clients post nothing.
  EXPECT_FALSE(U_MENU_bRegisterTab(Tab.table(), ALARM_TAB_PRIORITY, nullptr, M_BASIC));
  EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr);

  ASSERT_EQ(TEST_s32StartTask(T_MENU_TASK, T_MENU_vMain), 0);
  // The registration itself is the probe: it fails without posting until 'TMNU' is published, so
  // exactly one tab message is sent, by the attempt that succeeds.
  ASSERT_TRUE(TEST_bWaitUntil([] { return U_MENU_bRegisterTab(Tab.table(), ALARM_TAB_PRIORITY, nullptr, M_BASIC); }));
  for (int t = 0; t < 3; ++t) {
    ASSERT_EQ(TEST_s32StartTask(40 + t,
                                [t] {
                                  for (int k = 0; k < 2; ++k) {
                                    const int i = t * 2 + k;
                                    // i runs from 0 to 5 over the three tasks, giving priorities
                                    // 20 down to 15. Items[5] therefore stands first, and the
                                    // expected list is built backwards.
                                    U_MENU_bRegisterMainActionMenu(Items[i].table(), Tab.table(),
                                                                   static_cast<MENU_PRIORITY>(20 - i), Action, FALSE,
                                                                   M_BASIC);
                                  }
                                }),
              0);
  }
  // The senders are not waited for; the count reaching 6 shows that their messages were both sent
  // and handled.
  EXPECT_TRUE(TEST_bWaitUntil([] { return TabCount() == 6; }));
  L_MUTEX_LockWait(RES_MENU);
  std::vector<MENU_TEXT_TABLE> want;
  for (int i = 5; i >= 0; --i) want.push_back(Items[i].table());
  // This check must not be a fatal one, since that would leave the function with RES_MENU still
  // locked.
  EXPECT_EQ(menutest::MenuTest::Titles(s_mainMenuTabs[ALARM_TAB_PRIORITY].pFirstItem), want);
  L_MUTEX_Unlock(RES_MENU);
}

TEST(MenuTask, ExitStaysWithTheMenuTaskForAMomentAfterClosing) {
  UseTempDataDir();
  H_DATABASE_vInit();
  L_MBOX_DefineSema(M_MENU, SEMA_MBOX_MENU);
  // Gives the menu task a keyboard mailbox to send its key requests to, from which KeyRequests
  // collects them below.
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), menutest::KEYBOARD_STAND_IN, P_NORMAL, D_MAILBOX, nullptr,
                                  DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateValueU32(MENU_ID_CUSR, M_ADVANCED, P_NORMAL);
  ASSERT_EQ(TEST_s32StartTask(T_MENU_TASK, T_MENU_vMain), 0);
  ASSERT_TRUE(TEST_bWaitUntil([] { return U_MENU_bRegisterTab(Tab.table(), ALARM_TAB_PRIORITY, nullptr, M_BASIC); }));
  SendKey(KEY_BIT_MENU);
  // EXIT may only follow once the main menu is open, otherwise there would be no closing to start
  // the hold-back.
  ASSERT_TRUE(TEST_bWaitUntil([] { return menutest::MenuTest::Cmnu() == MAIN_MENU; }));
  SendKey(KEY_BIT_EXIT);
  ASSERT_TRUE(TEST_bWaitUntil([] { return menutest::MenuTest::Cmnu() == NO_MENU; }));
  // The closing gives back every menu key but EXIT; EXIT follows when the
  // hold-back timer has run out.
  std::vector<std::pair<bool, U32>> requests;
  const bool bExitGiven = TEST_bWaitUntil([&] {
    for (const auto &r : menutest::MenuTest::KeyRequests()) requests.push_back(r);
    return !requests.empty() && requests.back() == std::make_pair(false, KEY_BIT_EXIT);
  });
  EXPECT_TRUE(bExitGiven);
  bool bCloseKeys = false;
  for (const auto &r : requests) bCloseKeys = bCloseKeys || r == std::make_pair(false, MENU_CLOSE_KEYS);
  EXPECT_TRUE(bCloseKeys);
  // The two releases share no bit, so EXIT cannot have been given back early as part of the bulk
  // release.
  EXPECT_EQ((MENU_CLOSE_KEYS & KEY_BIT_EXIT), 0u);
}

TEST(MenuTask, ASecondMenuTaskIsAFatalError) {
  UseTempDataDir();
  H_DATABASE_vInit();
  // Another mailbox, 33, holds the entry before the menu task's start tries to claim it.
  H_DATABASE_bUpdateEverythingU32(MENU_ID_TMNU, 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // The start runs in a child process, so its exit with code 10 does not end the test program. The
  // log it writes remains on disk for the parent to read.
  EXPECT_EXIT(T_MENU_vInit(), ::testing::ExitedWithCode(10), "");
  std::ifstream log(std::string(std::getenv("VELMAR_CWD")) + "/FATAL.LOG");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Somebody else registered the Menu Task Maibox"), std::string::npos) << text;
}

}  // namespace
