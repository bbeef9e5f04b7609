// Registration messages through the client functions: tabs, items, hot menus,
// sub-menus, info, quick and floating menus, replacement, removal, and the
// menu task's own start, run-system and shut-down steps.
#include <algorithm>
#include <deque>

#include "gfx_assets/g_icondata.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"
#include "menu_fixture.h"
#include "radar/t_radar.h"
#include "texts/text_tables.h"
#include "test_tasks.h"

namespace {

using menutest::MenuTest;
using menutest::TextTable;

// Menu names are matched by the address of their text table, not by the words in it. The tests
// therefore share these objects between registering, removing and checking, and a second table
// with equal words counts as a different name.
TextTable SetupTab("Setup");
TextTable Sonar("Sonar");
TextTable Gain("Gain");
TextTable Range("Range");
TextTable Colors("Colors");
TextTable Zoom("Zoom");
TextTable Units("Units");
TextTable Split("Split");
TextTable Cursor("Cursor");
TextTable Extras("Extras");
TextTable NamedOnce("Named once");

// kValues and kChoices run in parallel, value 0 with Sonar and value 1 with Range, and their
// length must agree with the count of 2 passed to the selector registrations.
const U32 kValues[] = {0, 1};
const MENU_TEXT_TABLE kChoices[] = {Sonar.table(), Range.table()};

void Action(void) {}

// The two registration helpers return what the client function returned, and that only says
// whether a message was posted. The menu task may still drop the item later, so a test has to call
// Serve and then look at the menu tables to learn what became of it.
class MenuRegistration : public MenuTest {
 protected:
  // The priority comes in as a plain number and is cast, so tests can use values such as 1 or 20
  // that need no named MENU_PRIORITY constant.
  static BOOLEAN MainAction(TextTable &name, TextTable &tab, S32 prio, MENU_USER_LEVEL level = M_BASIC) {
    return U_MENU_bRegisterMainActionMenu(name.table(), tab.table(), static_cast<MENU_PRIORITY>(prio), Action, FALSE,
                                          level);
  }
  static BOOLEAN HotAction(TextTable &name, LAYER_ID view, SPLIT_WINDOW_TYPE side, S32 prio = NO_PRIORITY) {
    return U_MENU_bRegisterHotActionMenu(name.table(), nullptr, static_cast<MENU_PRIORITY>(prio), Action, FALSE,
                                         M_BASIC, view, side);
  }
  // Finds a hot menu by view and side together, since one view can have a left and a right menu at
  // once. The result points into s_hotMenus itself, so it shows later changes without a new
  // lookup; nullptr means no such menu.
  static const HOT_MENU *Hot(LAYER_ID view, SPLIT_WINDOW_TYPE side) {
    for (const HOT_MENU &h : s_hotMenus) {
      if (h.view == view && h.type == side) return &h;
    }
    return nullptr;
  }
  // The registered flag is tested before the name, so a slot that is not in use cannot match by
  // what its name field holds. Check the result for -1 before using it as an index into
  // s_subMenus.
  static S32 SubSlot(TextTable &name) {
    for (S32 i = 0; i < NUM_SUB_MENUS; ++i) {
      if (s_subMenus[i].menuRegistered && s_subMenus[i].pSubMenuName == name.table()) return i;
    }
    return -1;
  }
};

TEST_F(MenuRegistration, ClientsSendNothingWhileTheMenuMailboxIsNotPublished) {
  // Client functions find the menu task through the 'TMNU' database entry. Emptying the database
  // removes it, so each call below has to give up before it posts anything.
  H_DATABASE_vInit();  // 'TMNU' gone
  EXPECT_FALSE(U_MENU_bRegisterTab(SetupTab.table(), SETUP_TAB_PRIORITY, nullptr, M_BASIC));
  EXPECT_FALSE(MainAction(Gain, SetupTab, 1));
  EXPECT_FALSE(HotAction(Gain, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW));
  EXPECT_FALSE(U_MENU_bRegisterSubMenu(Colors.table(), NO_PRIORITY, nullptr, M_BASIC));
  EXPECT_FALSE(U_MENU_bRegisterQuickpaneMenu(CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW));
  EXPECT_FALSE(U_MENU_bRegisterInfoMenu(Extras.table()));
  EXPECT_FALSE(U_MENU_bRegisterFloatingMenu(Extras.table(), nullptr, nullptr, TRUE, "alt"));
  EXPECT_FALSE(U_MENU_bUnregisterMainMenuItem(Gain.table(), SetupTab.table()));
  EXPECT_FALSE(U_MENU_bUnregisterTab(SetupTab.table()));
  EXPECT_FALSE(
      U_MENU_bRegisterSingleCenteredMenuSelectorMenu(Gain.table(), FCID("SGAN"), 2, kChoices, kValues, TRUE, FALSE));
  // These calls return nothing, so the empty mailbox checked after them is the only evidence that
  // they stayed silent. That one check also covers the refused registrations above.
  U_MENU_vClearMenus();
  U_MENU_vHideMenus();
  U_MENU_vRestoreMenus();
  U_MENU_ActivateFloatingMenu(Extras.table());
  U_MENU_ActivateInfoMenu(Extras.table(), nullptr, 0);
  U_MENU_vActivateSingleCenteredMenu(Gain.table(), CHART_VIEW_PRIORITY, TRUE, FALSE, nullptr);
  EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr);

  // An expired or invalid 'TMNU' counts as missing too.
  H_DATABASE_bUpdateEverythingU32(MENU_ID_TMNU, M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // The entry is first written as a good mailbox entry and then given up, so the refusal below is
  // due to its lost validity and not to a missing entry.
  H_DATABASE_vRelinquishOwnership(MENU_ID_TMNU);
  EXPECT_FALSE(MainAction(Gain, SetupTab, 1));
  EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr);
}

TEST_F(MenuRegistration, ItemsFromSeveralTasksStandInPriorityOrder) {
  ASSERT_TRUE(U_MENU_bRegisterTab(SetupTab.table(), SETUP_TAB_PRIORITY, nullptr, M_BASIC));
  ASSERT_TRUE(U_MENU_bRegisterSubMenu(Colors.table(), NO_PRIORITY, nullptr, M_BASIC));
  ASSERT_TRUE(U_MENU_bRegisterQuickpaneMenu(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW));
  Serve();  // the containers exist before any task registers into them
  // Static storage lets the task lambdas use the names without capturing them; only t is captured,
  // by value, because the loop variable changes while the tasks run.
  static TextTable names[12] = {TextTable("a"), TextTable("b"), TextTable("c"), TextTable("d"),
                                TextTable("e"), TextTable("f"), TextTable("g"), TextTable("h"),
                                TextTable("i"), TextTable("j"), TextTable("k"), TextTable("l")};
  // Three tasks, four items each, priorities interleaved across the tasks.
  for (int t = 0; t < 3; ++t) {
    ASSERT_EQ(TEST_s32StartTask(40 + t,
                                [t] {
                                  for (int k = 0; k < 4; ++k) {
                                    const int i = t * 4 + k;
                                    // k * 3 + t takes each value from 0 to 11 once, so the
                                    // priorities are 100 down to 89 without duplicates. Task 0
                                    // sends 100, 97, 94, 91, task 1 sends 99, 96, 93, 90 and task
                                    // 2 sends 98, 95, 92, 89. Each task sends in falling order, so
                                    // appending items in order of arrival would fail the check.
                                    const auto prio = static_cast<MENU_PRIORITY>(100 - (k * 3 + t));
                                    MainAction(names[i], SetupTab, prio);
                                    // The same name and priority go into the tab, the sub-menu and
                                    // the hot menu, so the three kinds of container can be held to
                                    // one expected order. Together the tasks post 36 messages.
                                    U_MENU_bRegisterSubMenuActionMenu(names[i].table(), Colors.table(), nullptr, prio,
                                                                      Action, FALSE, M_BASIC);
                                    U_MENU_bRegisterHotActionMenu(names[i].table(), nullptr, prio, Action, FALSE,
                                                                  M_BASIC, CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
                                  }
                                }),
              0);
  }
  // The tasks must have ended before Serve runs, otherwise some of their messages could still be
  // unsent when the tables are checked.
  for (int t = 0; t < 3; ++t) ASSERT_TRUE(TEST_bWaitTaskEnded(40 + t));
  Serve();
  const MENU_TAB &tab = s_mainMenuTabs[SETUP_TAB_PRIORITY];
  const SUB_MENU &sub = s_subMenus[SubSlot(Colors)];
  const HOT_MENU *hot = Hot(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(tab.numMenuItems, 12);
  EXPECT_EQ(sub.numMenuItems, 12);
  EXPECT_EQ(hot->numMenuItems, 12);
  // The links are walked instead of relying on numMenuItems, so an item that was counted but not
  // linked, or linked twice, shows up as a wrong length. The lowest priority number comes first:
  // 89 at the head, 100 at the tail.
  for (const MENU_ITEM *pHead : {tab.pFirstItem, sub.pFirstItem, hot->pFirstItem}) {
    std::vector<S32> priorities;
    for (const MENU_ITEM *p = pHead; p != nullptr; p = p->pNextMenu) priorities.push_back(p->priority);
    std::vector<S32> sorted = priorities;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(priorities, sorted);
    ASSERT_EQ(priorities.size(), 12u);
    EXPECT_EQ(priorities.front(), 100 - 11);
    EXPECT_EQ(priorities.back(), 100);
  }
}

TEST_F(MenuRegistration, TabsFixTheirSlotAndOnlyRegisteredTabsTakeItems) {
  // The result is TRUE although the item is lost: the message was posted, but it is handled ahead
  // of the tab registration queued behind it.
  EXPECT_TRUE(MainAction(Gain, Sonar, 1));  // before its tab: lost
  U_MENU_bRegisterTab(Sonar.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
  U_MENU_bRegisterTab(SetupTab.table(), SETUP_TAB_PRIORITY, nullptr, M_ADVANCED);
  // This one is queued behind its tab, so by the time it is handled the tab exists and takes it.
  MainAction(Range, Sonar, 2);
  Serve();
  // A tab's priority is also its index in s_mainMenuTabs, so the order in which tabs are
  // registered does not decide where they stand.
  EXPECT_EQ(Titles(s_mainMenuTabs[SONAR_TAB_PRIORITY].pFirstItem), (std::vector<MENU_TEXT_TABLE>{Range.table()}));
  EXPECT_EQ(s_mainMenuTabs[SETUP_TAB_PRIORITY].activeLevel, M_ADVANCED);
  EXPECT_EQ(s_lastTabIndex, SETUP_TAB_PRIORITY);

  // A second tab with the same priority takes the slot's name, icon and level.
  U_MENU_bRegisterTab(Extras.table(), SETUP_TAB_PRIORITY, nullptr, M_BASIC);
  Serve();
  EXPECT_EQ(s_mainMenuTabs[SETUP_TAB_PRIORITY].pTabTitle, Extras.table());
  EXPECT_EQ(s_mainMenuTabs[SETUP_TAB_PRIORITY].activeLevel, M_BASIC);

  // A removed tab keeps its items and gets them back when registered again.
  U_MENU_bUnregisterTab(Sonar.table());
  MainAction(Colors, Sonar, 3);  // the tab is gone: lost
  Serve();
  // An empty title marks the slot as free, while the item list of the slot is left alone. That is
  // how Range can reappear below, and why Colors, sent while the title was empty, does not.
  EXPECT_EQ(s_mainMenuTabs[SONAR_TAB_PRIORITY].pTabTitle, nullptr);
  U_MENU_bRegisterTab(Sonar.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
  Serve();
  EXPECT_EQ(Titles(s_mainMenuTabs[SONAR_TAB_PRIORITY].pFirstItem), (std::vector<MENU_TEXT_TABLE>{Range.table()}));
}

TEST_F(MenuRegistration, ASecondRegistrationReplacesInPlaceAndRemovalsFindTheirItem) {
  U_MENU_bRegisterTab(SetupTab.table(), SETUP_TAB_PRIORITY, nullptr, M_BASIC);
  MainAction(Gain, SetupTab, 10);
  MainAction(Range, SetupTab, 20);
  Serve();
  // The record's address is kept so that the test can tell a replacement in the same record from a
  // removal followed by a new insertion.
  const MENU_ITEM *pGain = s_mainMenuTabs[SETUP_TAB_PRIORITY].pFirstItem;
  // Same name and tab, but another kind of control, another level and priority 30. Sorting by the
  // new priority would put Gain behind Range at 20; the checks below expect it to stay first, so a
  // replacement keeps its place in the list.
  U_MENU_bRegisterMainSelectorMenu(Gain.table(), SetupTab.table(), static_cast<MENU_PRIORITY>(30), FCID("SGAN"), 2,
                                   kChoices, kValues, M_ADVANCED);
  Serve();
  const MENU_TAB &tab = s_mainMenuTabs[SETUP_TAB_PRIORITY];
  EXPECT_EQ(tab.numMenuItems, 2);
  EXPECT_EQ(tab.pFirstItem, pGain);
  EXPECT_EQ(pGain->control, M_SELECTION_BOX);
  EXPECT_EQ(pGain->activeLevel, M_ADVANCED);
  EXPECT_EQ(Titles(tab.pFirstItem), (std::vector<MENU_TEXT_TABLE>{Gain.table(), Range.table()}));

  TextTable gainTwin("Gain");
  // Both removals return TRUE because they were posted, yet neither finds an item, and the count
  // stays at 2.
  EXPECT_TRUE(U_MENU_bUnregisterMainMenuItem(gainTwin.table(), SetupTab.table()));  // same words, other table
  EXPECT_TRUE(U_MENU_bUnregisterMainMenuItem(Range.table(), Sonar.table()));        // tab not registered
  Serve();
  EXPECT_EQ(tab.numMenuItems, 2);
  U_MENU_bUnregisterMainMenuItem(Gain.table(), SetupTab.table());
  Serve();
  EXPECT_EQ(tab.numMenuItems, 1);
  EXPECT_EQ(Titles(tab.pFirstItem), (std::vector<MENU_TEXT_TABLE>{Range.table()}));
}

TEST_F(MenuRegistration, HotMenusAreMadeByViewAndSideAndFedByAllViewItems) {
  // An item for all views goes to the hot menus that exist and is saved for later ones only when
  // there is at least one. Zoom therefore does not turn up in the menu that the next line creates.
  HotAction(Zoom, USED_BY_ALL, SPLIT_FULL_WINDOW);                     // no hot menu yet: lost
  HotAction(Gain, static_cast<LAYER_ID>(47), SPLIT_LEFT_WINDOW, 5);    // creates (47, left)
  HotAction(Range, static_cast<LAYER_ID>(47), SPLIT_RIGHT_WINDOW, 6);  // 47 has only a left menu: released
  Serve();
  ASSERT_NE(Hot(static_cast<LAYER_ID>(47), SPLIT_LEFT_WINDOW), nullptr);
  EXPECT_EQ(Hot(static_cast<LAYER_ID>(47), SPLIT_RIGHT_WINDOW), nullptr);
  EXPECT_EQ(Titles(Hot(static_cast<LAYER_ID>(47), SPLIT_LEFT_WINDOW)->pFirstItem),
            (std::vector<MENU_TEXT_TABLE>{Gain.table()}));

  HotAction(Cursor, USED_BY_ALL, SPLIT_FULL_WINDOW, 1);  // reaches (47, left) and later menus
  // Unlike an item for the right side, this call adds a right menu to a view that already has a
  // left one. Range, released above, finds a place when it is sent again. The new menu also starts
  // with the saved Cursor item.
  U_MENU_bRegisterQuickpaneMenu(static_cast<LAYER_ID>(47), SPLIT_RIGHT_WINDOW);
  U_MENU_bRegisterQuickpaneMenu(static_cast<LAYER_ID>(47), SPLIT_RIGHT_WINDOW);  // exists: unchanged
  HotAction(Range, static_cast<LAYER_ID>(47), SPLIT_RIGHT_WINDOW, 6);
  // View 52 has no menu yet, so this item creates one. Cursor is filled in from the saved list and
  // stands first, with priority 1 against 2.
  HotAction(Colors, static_cast<LAYER_ID>(52), SPLIT_FULL_WINDOW, 2);
  Serve();
  const HOT_MENU *left = Hot(static_cast<LAYER_ID>(47), SPLIT_LEFT_WINDOW);
  const HOT_MENU *right = Hot(static_cast<LAYER_ID>(47), SPLIT_RIGHT_WINDOW);
  const HOT_MENU *other = Hot(static_cast<LAYER_ID>(52), SPLIT_FULL_WINDOW);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Titles(left->pFirstItem), (std::vector<MENU_TEXT_TABLE>{Cursor.table(), Gain.table()}));
  EXPECT_EQ(Titles(right->pFirstItem), (std::vector<MENU_TEXT_TABLE>{Cursor.table(), Range.table()}));
  EXPECT_EQ(Titles(other->pFirstItem), (std::vector<MENU_TEXT_TABLE>{Cursor.table(), Colors.table()}));
  // The repeated quickpane registration must not fill in Cursor a second time, which would make
  // this 3.
  EXPECT_EQ(right->numMenuItems, 2);
  int nSlots = 0;
  // A view of 0 marks an unused slot. The three used ones are 47 left, 47 right and 52 full; a
  // fourth would mean the repeated registration had made a duplicate.
  for (const HOT_MENU &h : s_hotMenus) nSlots += h.view != 0;
  EXPECT_EQ(nSlots, 3);

  // Full window removes from every side; USED_BY_ALL from every menu and the saved list.
  U_MENU_bUnregisterHotMenuItem(Gain.table(), static_cast<LAYER_ID>(47), SPLIT_FULL_WINDOW);
  U_MENU_bUnregisterHotMenuItem(Range.table(), static_cast<LAYER_ID>(47), SPLIT_FULL_WINDOW);
  U_MENU_bUnregisterHotMenuItem(Cursor.table(), USED_BY_ALL, SPLIT_FULL_WINDOW);
  // View 60 is created after Cursor was removed, in the same batch of messages. If the saved list
  // still held Cursor, the new menu would not start empty.
  U_MENU_bRegisterQuickpaneMenu(static_cast<LAYER_ID>(60), SPLIT_FULL_WINDOW);
  Serve();
  EXPECT_EQ(left->numMenuItems, 0);
  EXPECT_EQ(right->numMenuItems, 0);
  EXPECT_EQ(Titles(other->pFirstItem), (std::vector<MENU_TEXT_TABLE>{Colors.table()}));
  EXPECT_EQ(Hot(static_cast<LAYER_ID>(60), SPLIT_FULL_WINDOW)->numMenuItems, 0);
  EXPECT_EQ(s_savedHotMenuItems.numMenuItems, 0);
}

TEST_F(MenuRegistration, SubMenusComeFromTheirItemOrTheirOwnRegistration) {
  U_MENU_bRegisterTab(SetupTab.table(), SETUP_TAB_PRIORITY, nullptr, M_BASIC);
  const MENU_TEXT_TABLE names[] = {Units.table(), Colors.table()};
  // Registering this item also creates the sub-menus it names, Units and Colors, without separate
  // registrations.
  U_MENU_bRegisterMainSubMenu(Extras.table(), SetupTab.table(), static_cast<MENU_PRIORITY>(5), names, names, nullptr, 2,
                              M_BASIC);
  U_MENU_bRegisterSubMenu(Split.table(), NO_PRIORITY, &Radar_hdg_left_icon, M_BASIC);
  // Units exists by now through the item above, so the icon given here is ignored and its
  // pHelperIcon stays null. Split is new and keeps its icon.
  U_MENU_bRegisterSubMenu(Units.table(), NO_PRIORITY, &Radar_hdg_left_icon, M_BASIC);  // known: unchanged
  U_MENU_bRegisterSubMenuActionMenu(Gain.table(), Units.table(), nullptr, static_cast<MENU_PRIORITY>(2), Action, FALSE,
                                    M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(Range.table(), Units.table(), nullptr, static_cast<MENU_PRIORITY>(1), Action, FALSE,
                                    M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(Zoom.table(), NamedOnce.table(), nullptr, static_cast<MENU_PRIORITY>(1), Action,
                                    FALSE, M_BASIC);  // unknown sub-menu: lost
  Serve();
  const S32 units = SubSlot(Units);
  // A fatal check, because units is used as an array index from here on.
  ASSERT_GE(units, 0);
  EXPECT_GE(SubSlot(Colors), 0);
  ASSERT_GE(SubSlot(Split), 0);
  EXPECT_EQ(s_subMenus[SubSlot(Split)].pHelperIcon, &Radar_hdg_left_icon);
  EXPECT_EQ(s_subMenus[units].pHelperIcon, nullptr);
  // The item refers to its sub-menu by slot index, not by name, and the index is that of Units,
  // the first of the two names.
  EXPECT_EQ(s_mainMenuTabs[SETUP_TAB_PRIORITY].pFirstItem->parameters.submenu.subMenuID, units);
  // Range was sent after Gain but has priority 1 against 2, so it stands first.
  EXPECT_EQ(Titles(s_subMenus[units].pFirstItem), (std::vector<MENU_TEXT_TABLE>{Range.table(), Gain.table()}));
  EXPECT_EQ(SubSlot(NamedOnce), -1);

  U_MENU_bUnregisterSubMenuItem(Units.table(), Range.table());
  Serve();
  EXPECT_EQ(Titles(s_subMenus[units].pFirstItem), (std::vector<MENU_TEXT_TABLE>{Gain.table()}));
  EXPECT_EQ(s_subMenus[units].numMenuItems, 1);
}

TEST_F(MenuRegistration, InfoQuickAndFloatingMenusKeepTheirOwnItems) {
  U_MENU_bRegisterInfoMenu(Extras.table());
  U_MENU_bRegisterInfoActionMenu(Gain.table(), Extras.table(), static_cast<MENU_PRIORITY>(3), Action, FALSE, M_BASIC);
  // No info menu has this name, so Zoom must not end up in the one that does exist.
  U_MENU_bRegisterInfoActionMenu(Zoom.table(), NamedOnce.table(), static_cast<MENU_PRIORITY>(3), Action, FALSE,
                                 M_BASIC);
  U_MENU_bRegisterQuickSelectorMenu(Range.table(), static_cast<MENU_PRIORITY>(1), FCID("SRNG"), 2, kChoices, kValues,
                                    M_BASIC);
  Serve();
  EXPECT_EQ(Titles(s_infoMenus[0].pFirstItem), (std::vector<MENU_TEXT_TABLE>{Gain.table()}));
  EXPECT_EQ(Titles(s_quickMenu.pFirstItem), (std::vector<MENU_TEXT_TABLE>{Range.table()}));

  // Five floating menu names: the fifth takes the fourth's place, items and handlers.
  static TextTable floats[5] = {TextTable("f1"), TextTable("f2"), TextTable("f3"), TextTable("f4"), TextTable("f5")};
  for (TextTable &f : floats) {
    U_MENU_bRegisterFloatingMenu(f.table(), Action, nullptr, TRUE, "A name far longer than twenty");
    U_MENU_bRegisterFloatingMenuActionExtItem(f.table(), Gain.table(), nullptr, FALSE, FALSE, NO_PRIORITY, Action,
                                              FALSE, M_BASIC);
    // Serving in each pass fills the slots one name at a time: f1 to f4 take slots 0 to 3, and f5
    // then finds the table full.
    Serve();
  }
  EXPECT_EQ(s_floatingMenus[3].pFloatingMenuName, floats[4].table());
  // One item, not two: the item of f4 went away when f5 took over the slot.
  EXPECT_EQ(s_floatingMenus[3].numMenuItems, 1);
  // The alternative name has 29 characters and is cut to 19, which with the terminating zero makes
  // 20 bytes.
  EXPECT_STREQ(s_floatingMenus[3].aStrAltName, "A name far longer t");
  EXPECT_EQ(s_floatingMenus[0].pFloatingMenuName, floats[0].table());

  // Re-registering a name empties it; without an alternative name the flag is off.
  U_MENU_bRegisterFloatingMenu(floats[0].table(), nullptr, nullptr, TRUE, nullptr);
  Serve();
  EXPECT_EQ(s_floatingMenus[0].numMenuItems, 0);
  EXPECT_FALSE(s_floatingMenus[0].bDisplayAltName);
  EXPECT_TRUE(s_floatingMenus[0].pFirstItem == nullptr);
}

TEST_F(MenuRegistration, RunSystemSetsTheUserLevelAndShutDownKeepsIt) {
  struct Case {
    const char *what;
    U32 state;
    // Signed and wider than the U32 in the database, so that -1 can stand beside every value that
    // could be stored.
    S64 susr;  // -1: no value
    U32 expected;
  };
  // The first case saves the same value as the second and differs only in the state, so it shows
  // that state 6 overrides the saved level. The last one shows the default when there is nothing
  // to read.
  const Case cases[] = {{"point of sale is always advanced", 6, 1, M_ADVANCED},
                        {"saved normal", 3, 1, M_BASIC},
                        {"saved advanced", 3, 2, M_ADVANCED},
                        {"nothing saved", 3, -1, M_ADVANCED}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case or the run-system step left behind; without it the "nothing
    // saved" case would read the value 2 of the case before.
    H_DATABASE_vDeleteEntry(MENU_ID_SUSR);
    H_DATABASE_bUpdateValueU32(FCID("CCST"), c.state, P_NORMAL);
    if (c.susr >= 0) H_DATABASE_bUpdateValueU32(MENU_ID_SUSR, static_cast<U32>(c.susr), P_NORMAL);
    GENERIC_MESSAGE run{};
    run.Cmd = CMD_ID_RUN_SYSTEM;
    // The message lives on the stack and goes straight to the handler, not through the mailbox.
    // Serve then deals with what the handler itself posted.
    T_MENU_vHandleMessage(&run);
    U32 level = 0;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(MENU_ID_CUSR, &level, &bValid, nullptr);
    EXPECT_EQ(level, c.expected);
    Serve();
  }
  // The user-mode selector sits in the start-up task's "SetupTab" tab.
  U_MENU_bRegisterTab(&Startup_Tab_Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
  // The tab has to be in place before the run-system step posts its selector, because an item for
  // an unregistered tab is lost. The second Serve below files the selector.
  Serve();
  GENERIC_MESSAGE run{};
  run.Cmd = CMD_ID_RUN_SYSTEM;
  T_MENU_vHandleMessage(&run);
  Serve();
  const MENU_ITEM *p = s_mainMenuTabs[SETUP_TAB_PRIORITY].pFirstItem;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pMenuTitle, &MENU_User_Mode);
  EXPECT_EQ(p->priority, MENU_USER_MODE);
  // The selector works on the same 'CUSR' entry that the run-system step sets, so a choice in the
  // menu changes the current level itself.
  EXPECT_EQ(p->parameters.selector.FourCharId, MENU_ID_CUSR);

  // A super-user level is kept as normal.
  SetUserLevel(M_SUPER_USER);
  GENERIC_MESSAGE down{};
  down.Cmd = CMD_ID_SHUTDOWN;
  T_MENU_vHandleMessage(&down);
  U32 saved = 0;
  BOOLEAN bValid = FALSE;
  H_DATABASE_bFetchU32(MENU_ID_SUSR, &saved, &bValid, nullptr);
  EXPECT_EQ(saved, M_BASIC);
}

TEST_F(MenuRegistration, TheBirdsEyeViewShiftsTheMainMenu) {
  SetView(BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  EXPECT_EQ(s_s32MainMenuOffset, 38);
  // Going back to the chart shows that the offset follows the current view and does not stay once
  // set.
  SetView(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
  EXPECT_EQ(s_s32MainMenuOffset, 0);
}

}  // namespace
