// The start-up task's main-menu tabs with the real menu task: an item that
// another task registers into "Setup" lands in the tab the start-up task
// registered, which the menu task knows by the address of its text table.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "kbd_texts.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "keyboard/t_keyboard.h"
#include "t_keyboard_local.h"
#include "t_menu_private.h"
#include "texts/text_tables.h"

namespace {

void Drain(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}

class StartupMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    Drain(M_MENU);
    T_MENU_vInit();  // publishes 'TMNU'
  }
  void TearDown() override {
    Drain(M_MENU);
    L_MUTEX_LockWait(RES_MENU);
    T_MENU_vResetModel();
    L_MUTEX_Unlock(RES_MENU);
  }
};

}  // namespace

TEST_F(StartupMenus, RestoreDefaultsOfTheKeyboardTaskLandsInTheStartupSetupTab) {
  // The tab as the start-up task registers it, then the keyboard task's item.
  ASSERT_TRUE(U_MENU_bRegisterTab(&Startup_Tab_Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
  T_MENU_vServeMailbox();
  T_KEYBOARD_vRegisterMenuItem();
  T_MENU_vServeMailbox();

  const MENU_TAB &tab = s_mainMenuTabs[SETUP_TAB_PRIORITY];
  EXPECT_EQ(tab.pTabTitle, &Startup_Tab_Setup);
  const MENU_ITEM *pItem = nullptr;
  for (const MENU_ITEM *p = tab.pFirstItem; p != nullptr; p = p->pNextMenu) {
    if (p->pMenuTitle == &KEYBOARD_TEXT::Restore_Defaults) pItem = p;
  }
  ASSERT_NE(pItem, nullptr) << "the item reached the menu task's Setup tab";
  EXPECT_EQ(pItem->priority, MENU_RESTORE_FACTORY_DEFAULTS);
  EXPECT_EQ(pItem->control, M_ACTION);
  EXPECT_EQ(pItem->parameters.action.pt2Function, &T_KEYBOARD_vRestoreFactoryDefaults);
  EXPECT_TRUE(pItem->parameters.action.confirm);
}
