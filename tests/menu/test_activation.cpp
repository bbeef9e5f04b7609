// Opening and closing menus: the hot, main, sub-, info, floating and
// single-centred menus, the active list by user level, 'CMNU', the window,
// and the faults where an open menu could point at a released item.
#include <deque>

#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "menu_fixture.h"

namespace {

using menutest::MenuTest;
using menutest::TextTable;

// VIEW_A is the view SetUp makes current; items registered for VIEW_B belong to a hot menu that is
// not on show at the start.
constexpr LAYER_ID VIEW_A = static_cast<LAYER_ID>(31);
constexpr LAYER_ID VIEW_B = static_cast<LAYER_ID>(33);

// Gives action items something to call; the tests look at lists and state, not at an action's
// effect.
void Action(void) {}

class MenuActivation : public MenuTest {
 protected:
  // A deque keeps its elements in place when one is added at the end. A vector could move them and
  // so change the table addresses by which titles are compared.
  std::deque<TextTable> names_;
  TextTable tabSonar_{"Sonar"};
  TextTable tabAdvanced_{"Advanced"};

  void SetUp() override {
    MenuTest::SetUp();
    RunAdvancedWithView(VIEW_A);
    // Clears a refusal click signalled earlier, so RefusedClick answers for the test body.
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
  }

  // Each call makes a table with its own address, so two items both reading "item" still count as
  // different titles.
  MENU_TEXT_TABLE Name(const char *s) {
    names_.emplace_back(s);
    return names_.back().table();
  }
  // Priorities run from 0 to n-1, so the returned titles are in the order the open tab should list
  // them. With n of 0 it registers nothing and just serves the mailbox.
  std::vector<MENU_TEXT_TABLE> TabItems(TextTable &tab, int n, MENU_USER_LEVEL level = M_BASIC) {
    std::vector<MENU_TEXT_TABLE> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(Name("item"));
      U_MENU_bRegisterMainActionMenu(out.back(), tab.table(), static_cast<MENU_PRIORITY>(i), Action, FALSE, level);
    }
    Serve();
    return out;
  }
  // The hot-menu counterpart of TabItems, for one view on the full window; the titles again come
  // back in the expected list order.
  std::vector<MENU_TEXT_TABLE> HotItems(LAYER_ID view, int n) {
    std::vector<MENU_TEXT_TABLE> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(Name("hot"));
      U_MENU_bRegisterHotActionMenu(out.back(), nullptr, static_cast<MENU_PRIORITY>(i), Action, FALSE, M_BASIC, view,
                                    SPLIT_FULL_WINDOW);
    }
    Serve();
    return out;
  }
  // Waits one tick at most, so expecting no click costs little time and can't hang.
  static bool RefusedClick() { return L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 1) == 0; }
  static void Lock() { L_MUTEX_LockWait(RES_MENU); }
  static void Unlock() { L_MUTEX_Unlock(RES_MENU); }
  // Hands a key press straight to the handler with RES_MENU held, and sends no release. The
  // message is on the stack and must not go through the mailbox, whose receiver frees its mail.
  // Messages posted while the key is handled still need Serve.
  void Key(U32 key, CURSOR_POSITION cursor = CURSOR_UP) {
    MSG_KEY_CHANGE m{};
    m.header.Cmd = CMD_ID_KEY_CHANGE;
    m.key = key;
    m.state = KEY_DOWN;
    m.cursor = cursor;
    Lock();
    T_MENU_vHandleMessage(&m.header);
    Unlock();
  }
};

TEST_F(MenuActivation, MenuWithoutHotItemsOpensTheMainMenuOnTheTabBar) {
  U_MENU_bRegisterTab(tabSonar_.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
  const auto items = TabItems(tabSonar_, 3);
  U_MENU_bRegisterQuickpaneMenu(VIEW_A, SPLIT_FULL_WINDOW);  // a hot menu without items
  Serve();
  // Throws away the layer requests made so far, so that UpdateLayers below sees what the keys
  // cause.
  LayerRequests();
  s_activeTab = SONAR_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  EXPECT_EQ(s_activeMenu, MAIN_MENU);
  EXPECT_EQ(Cmnu(), static_cast<U32>(MAIN_MENU));
  // The main menu opens with the highlight on the tab bar, not on an item.
  EXPECT_FALSE(s_bMenuItemActive);
  EXPECT_EQ(ActiveTitles(), items);
  UpdateLayers();
  EXPECT_EQ(layersUp_, (std::set<int>{MAIN_MENU_LAYER}));

  Key(KEY_BIT_EXIT);
  EXPECT_EQ(s_activeMenu, NO_MENU);
  EXPECT_EQ(Cmnu(), 0u);
  UpdateLayers();
  EXPECT_TRUE(layersUp_.empty());
}

TEST_F(MenuActivation, TheActiveListShowsExactlyWhatTheUserLevelAllows) {
  // Levels are mixed and two of them repeat, so the filter must pick items from the middle without
  // changing their order: M_BASIC leaves items 0 and 4, and M_DIAGNOSTIC shows all six.
  const MENU_USER_LEVEL levels[] = {M_BASIC, M_ADVANCED, M_SUPER_USER, M_DIAGNOSTIC, M_BASIC, M_ADVANCED};
  std::vector<MENU_TEXT_TABLE> titles;
  for (int i = 0; i < 6; ++i) {
    titles.push_back(Name("hot"));
    U_MENU_bRegisterHotActionMenu(titles.back(), nullptr, static_cast<MENU_PRIORITY>(i), Action, FALSE, levels[i],
                                  VIEW_A, SPLIT_FULL_WINDOW);
  }
  Serve();
  for (U32 level = M_BASIC; level <= M_DIAGNOSTIC; ++level) {
    SCOPED_TRACE(level);
    SetUserLevel(level);
    // EXIT comes first because MENU pressed in an open hot menu would lead to the main menu
    // instead of building the hot list again.
    Key(KEY_BIT_EXIT);
    Key(KEY_BIT_MENU);
    ASSERT_EQ(s_activeMenu, QUICKPANE_MENU);
    EXPECT_EQ(Cmnu(), static_cast<U32>(QUICKPANE_MENU));
    std::vector<MENU_TEXT_TABLE> want;
    for (int i = 0; i < 6; ++i) {
      if (static_cast<U32>(levels[i]) <= level) want.push_back(titles[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(ActiveTitles(), want);
  }
  // A change of 'CUSR' while the menu is open rebuilds the list at once.
  SetUserLevel(M_BASIC);
  Serve();  // the new-data message
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{titles[0], titles[4]}));
}

TEST_F(MenuActivation, LoweringTheUserLevelDropsAdvancedTabsAndItems) {
  U_MENU_bRegisterTab(tabSonar_.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
  U_MENU_bRegisterTab(tabAdvanced_.table(), SETUP_TAB_PRIORITY, nullptr, M_ADVANCED);
  const auto basic = TabItems(tabSonar_, 2);
  const auto advanced = TabItems(tabSonar_, 0);
  MENU_TEXT_TABLE adv = Name("advanced item");
  // Priority 50 places this item after the two basic ones, which have 0 and 1.
  U_MENU_bRegisterMainActionMenu(adv, tabSonar_.table(), static_cast<MENU_PRIORITY>(50), Action, FALSE, M_ADVANCED);
  TabItems(tabAdvanced_, 1);
  s_activeTab = SONAR_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  ASSERT_EQ(s_activeMenu, MAIN_MENU);
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{basic[0], basic[1], adv}));
  EXPECT_EQ(s_lastTabIndex, SETUP_TAB_PRIORITY);

  SetUserLevel(M_BASIC);
  Serve();
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{basic[0], basic[1]}));
  // The tab keeps its slot and its items while the level hides it; only the active mark goes, and
  // the last tab index falls back to the tab still shown.
  EXPECT_FALSE(s_mainMenuTabs[SETUP_TAB_PRIORITY].bTabActive);
  EXPECT_EQ(s_lastTabIndex, SONAR_TAB_PRIORITY);
  // The advanced tab still takes the items registered meanwhile.
  TabItems(tabAdvanced_, 1);
  // One item from before the level was lowered and one registered while the tab was hidden.
  EXPECT_EQ(s_mainMenuTabs[SETUP_TAB_PRIORITY].numMenuItems, 2);

  // The open tab itself becoming advanced-only moves to the first tab left.
  SetUserLevel(M_ADVANCED);
  Serve();
  // The tab is chosen by hand, so the list has to be rebuilt under the lock before the open menu
  // really shows the setup tab.
  s_activeTab = SETUP_TAB_PRIORITY;
  Lock();
  T_MENU_vUpdateActiveMenuList();
  Unlock();
  SetUserLevel(M_BASIC);
  Serve();
  EXPECT_EQ(s_activeTab, SONAR_TAB_PRIORITY);
}

TEST_F(MenuActivation, AHotMenuReopensWhereItWasLeft) {
  const auto items = HotItems(VIEW_A, 9);
  Key(KEY_BIT_MENU);
  ASSERT_EQ(s_activeMenu, QUICKPANE_MENU);
  UpdateLayers();
  EXPECT_EQ(layersUp_, (std::set<int>{QUICKPANE_MENU_LAYER}));
  // Seven rows fit, so indexes 0 to 6 show at first. Reaching index 8 pushes the window down by
  // two, to 2 through 8.
  for (int i = 0; i < 8; ++i) Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  EXPECT_EQ(s_activeMenuItemIndex, 8);
  EXPECT_EQ(s_TopMenuItem, 2);
  EXPECT_EQ(s_BottomMenuItem, 8);
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);  // at the end: wraps to the first
  EXPECT_EQ(s_activeMenuItemIndex, 0);
  EXPECT_EQ(s_TopMenuItem, 0);
  Key(KEY_BIT_CURSOR, CURSOR_NORTH);  // at the first: wraps to the last
  EXPECT_EQ(s_activeMenuItemIndex, 8);
  EXPECT_EQ(s_TopMenuItem, 2);
  // Five steps up from 8 end at 3, which lies inside the window and differs from the 0 of a fresh
  // menu, so the reopening below proves that the place was kept.
  for (int i = 0; i < 5; ++i) Key(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_EQ(s_activeMenuItemIndex, 3);
  Key(KEY_BIT_EXIT);
  Key(KEY_BIT_MENU);
  EXPECT_EQ(s_activeMenuItemIndex, 3);
  EXPECT_EQ(s_activeMenuList[s_activeMenuItemIndex]->pMenuTitle, items[3]);

  // MENU in a hot menu: the main menu, hot layer down.
  Key(KEY_BIT_MENU);
  EXPECT_EQ(s_activeMenu, MAIN_MENU);
  UpdateLayers();
  EXPECT_EQ(layersUp_, (std::set<int>{MAIN_MENU_LAYER}));
}

TEST_F(MenuActivation, ChangingViewReselectsTheHotMenuOrShowsNothing) {
  const auto a = HotItems(VIEW_A, 2);
  const auto b = HotItems(VIEW_B, 3);
  Key(KEY_BIT_MENU);
  EXPECT_EQ(ActiveTitles(), a);
  // SetView serves the mailbox itself, so the list has already changed when it returns and no key
  // is needed.
  SetView(VIEW_B, SPLIT_FULL_WINDOW);
  EXPECT_EQ(ActiveTitles(), b);
  // A view without a hot menu lists nothing rather than another view's items.
  SetView(static_cast<LAYER_ID>(40), SPLIT_FULL_WINDOW);
  EXPECT_TRUE(ActiveTitles().empty());
  // The hot menu stays open although its list is empty.
  EXPECT_EQ(s_activeMenu, QUICKPANE_MENU);
}

TEST_F(MenuActivation, SubMenusNestFourLevelsAndTheFifthIsRefused) {
  U_MENU_bRegisterTab(tabSonar_.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
  // sub0 holds a sub-menu item leading to sub1, sub1 to sub2, ... sub4.
  std::vector<MENU_TEXT_TABLE> subs;
  for (int i = 0; i < 5; ++i) subs.push_back(Name("sub"));
  // Row i is a one-entry list naming sub-menu i. The rows are static because registration receives
  // pointers to them and TearDown runs after the body's locals are gone.
  static MENU_TEXT_TABLE lists[5][1];
  for (int i = 0; i < 5; ++i) lists[i][0] = subs[static_cast<size_t>(i)];
  U_MENU_bRegisterMainSubMenu(Name("into 0"), tabSonar_.table(), static_cast<MENU_PRIORITY>(1), lists[0], lists[0],
                              nullptr, 1, M_BASIC);
  // The item in sub-menu i leads to i + 1, so sub-menu 3 offers the way to sub-menu 4, which would
  // be the fifth level.
  for (int i = 0; i < 4; ++i) {
    U_MENU_bRegisterSubMenuSubMenu(Name("deeper"), subs[static_cast<size_t>(i)], nullptr, static_cast<MENU_PRIORITY>(1),
                                   lists[i + 1], lists[i + 1], nullptr, 1, M_BASIC);
  }
  // Gives the last sub-menu an item, so that its refusal comes from the depth and not from being
  // empty.
  U_MENU_bRegisterSubMenuActionMenu(Name("leaf"), subs[4], nullptr, static_cast<MENU_PRIORITY>(1), Action, FALSE,
                                    M_BASIC);
  Serve();
  s_activeTab = SONAR_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  // Stands in for the cursor key that would move the highlight from the tab bar to an item.
  s_bMenuItemActive = TRUE;
  const ACTIVE_MENU expected[] = {MAIN_SUB_MENU, MAIN_SUB_MENU_1, MAIN_SUB_MENU_2, MAIN_SUB_MENU_3};
  // Each activation replaces the active list, so entry 0 is a different item on every pass and
  // leads one level deeper.
  for (int level = 0; level < 4; ++level) {
    Lock();
    T_MENU_vActivateSubMenu(s_activeMenuList[0]->parameters.submenu.subMenuID);
    Unlock();
    EXPECT_EQ(s_activeMenu, expected[level]);
    EXPECT_EQ(Cmnu(), static_cast<U32>(expected[level]));
    EXPECT_EQ(s_menuLevel, level + 1);
    EXPECT_FALSE(RefusedClick());
  }
  // The list now holds sub-menu 3's item. Opening it must give the refusal click and leave both
  // menu and level as they were.
  Lock();
  T_MENU_vActivateSubMenu(s_activeMenuList[0]->parameters.submenu.subMenuID);
  Unlock();
  EXPECT_TRUE(RefusedClick());
  EXPECT_EQ(s_activeMenu, MAIN_SUB_MENU_3);
  EXPECT_EQ(s_menuLevel, 4);
  // The four nested levels share one sub-menu layer above the main menu's.
  UpdateLayers();
  EXPECT_EQ(layersUp_, (std::set<int>{MAIN_MENU_LAYER, SUB_MENU_LAYER}));

  // An empty sub-menu is refused too.
  MENU_TEXT_TABLE empty = Name("empty");
  U_MENU_bRegisterSubMenu(empty, NO_PRIORITY, nullptr, M_BASIC);
  Serve();
  Lock();
  T_MENU_vActiveSubMenuByMenuName(empty);
  Unlock();
  EXPECT_TRUE(RefusedClick());
}

TEST_F(MenuActivation, InfoMenusListTheNamedItemsAndUnknownOnesAreRefused) {
  MENU_TEXT_TABLE info = Name("info");
  U_MENU_bRegisterInfoMenu(info);
  std::vector<MENU_TEXT_TABLE> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(Name("info item"));
    U_MENU_bRegisterInfoActionMenu(items.back(), info, static_cast<MENU_PRIORITY>(i), Action, FALSE, M_BASIC);
  }
  Serve();
  // Named in the order 3, 1, yet the list below shows 1, 3: the order follows the items'
  // priorities, not the request.
  const MENU_TEXT_TABLE shown[] = {items[3], items[1]};
  // Activation travels through the mailbox, so the refusal can be seen only after Serve.
  U_MENU_ActivateInfoMenu(Name("not registered"), shown, 2);
  Serve();
  EXPECT_TRUE(RefusedClick());
  EXPECT_EQ(s_activeMenu, NO_MENU);
  EXPECT_EQ(Cmnu(), 0u);

  U_MENU_ActivateInfoMenu(info, shown, 2);
  Serve();
  EXPECT_EQ(s_activeMenu, INFO_MENU);
  EXPECT_EQ(Cmnu(), static_cast<U32>(INFO_MENU));
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{items[1], items[3]}));
  UpdateLayers();
  EXPECT_EQ(layersUp_, (std::set<int>{SUB_MENU_LAYER}));
}

TEST_F(MenuActivation, RemovingAnItemOfTheOpenMenuClosesItFirst) {
  const auto items = HotItems(VIEW_A, 3);
  Key(KEY_BIT_MENU);
  // Puts the highlight on the very item that is removed next.
  Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
  ASSERT_EQ(s_activeMenuList[1]->pMenuTitle, items[1]);
  U_MENU_bUnregisterHotMenuItem(items[1], VIEW_A, SPLIT_FULL_WINDOW);
  Serve();
  EXPECT_EQ(s_activeMenu, NO_MENU);
  EXPECT_EQ(Cmnu(), 0u);
  EXPECT_EQ(s_numActiveMenuItems, 0);
  // Measuring and reopening touch only live items (the sanitizer watches).
  Key(KEY_BIT_MENU);
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{items[0], items[2]}));
  Lock();
  T_MENU_u32FindMinMenuWidths(s_numActiveMenuItems);
  Unlock();

  // Removing an item the open menu does not show leaves it open.
  MENU_TEXT_TABLE other = Name("other view");
  U_MENU_bRegisterHotActionMenu(other, nullptr, NO_PRIORITY, Action, FALSE, M_BASIC, VIEW_B, SPLIT_FULL_WINDOW);
  Serve();
  U_MENU_bUnregisterHotMenuItem(other, VIEW_B, SPLIT_FULL_WINDOW);
  Serve();
  EXPECT_EQ(s_activeMenu, QUICKPANE_MENU);
}

TEST_F(MenuActivation, RemovingTheItemThatOpenedASubMenuClosesTheMenus) {
  U_MENU_bRegisterTab(tabSonar_.table(), SONAR_TAB_PRIORITY, nullptr, M_BASIC);
  MENU_TEXT_TABLE sub = Name("sub");
  MENU_TEXT_TABLE opener = Name("opener");
  static MENU_TEXT_TABLE list[1];
  // Filled on each run, since the static array outlives the test while the title's address is new
  // every time.
  list[0] = sub;
  U_MENU_bRegisterMainSubMenu(opener, tabSonar_.table(), static_cast<MENU_PRIORITY>(1), list, list, nullptr, 1,
                              M_BASIC);
  U_MENU_bRegisterSubMenuActionMenu(Name("leaf"), sub, nullptr, static_cast<MENU_PRIORITY>(1), Action, FALSE, M_BASIC);
  Serve();
  s_activeTab = SONAR_TAB_PRIORITY;
  Key(KEY_BIT_MENU);
  Lock();
  T_MENU_vActivateSubMenu(s_activeMenuList[0]->parameters.submenu.subMenuID);
  Unlock();
  ASSERT_EQ(s_activeMenu, MAIN_SUB_MENU);
  // The opener is not in the list on show, which holds the sub-menu's leaf, but
  // s_subMenuCallingItem still points to it. So the menus must close and those pointers become
  // null before the item goes.
  U_MENU_bUnregisterMainMenuItem(opener, tabSonar_.table());
  Serve();
  EXPECT_EQ(s_activeMenu, NO_MENU);
  for (const MENU_ITEM *p : s_subMenuCallingItem) EXPECT_EQ(p, nullptr);
}

TEST_F(MenuActivation, FloatingAndSingleCenteredMenus) {
  MENU_TEXT_TABLE f1 = Name("float 1");
  MENU_TEXT_TABLE f2 = Name("float 2");
  MENU_TEXT_TABLE item = Name("float item");
  U_MENU_bRegisterFloatingMenu(f1, nullptr, nullptr, FALSE, nullptr);
  U_MENU_bRegisterFloatingMenu(f2, nullptr, nullptr, FALSE, nullptr);
  // Activating a floating menu that has no items leaves the state at NO_MENU.
  U_MENU_ActivateFloatingMenu(f1);  // no items: not opened
  Serve();
  EXPECT_EQ(s_activeMenu, NO_MENU);
  U_MENU_bRegisterFloatingMenuActionExtItem(f1, item, nullptr, FALSE, FALSE, NO_PRIORITY, Action, FALSE, M_BASIC);
  U_MENU_bRegisterFloatingMenuActionExtItem(f2, item, nullptr, FALSE, FALSE, NO_PRIORITY, Action, FALSE, M_BASIC);
  U_MENU_ActivateFloatingMenu(f1);
  Serve();
  ASSERT_EQ(s_activeMenu, FLOATING_MENU);
  EXPECT_EQ(Cmnu(), static_cast<U32>(FLOATING_MENU));
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{item}));
  // The open floating menu is never removed; another one is.
  U_MENU_bUnregisterFloatingMenu(f1);
  U_MENU_bUnregisterFloatingMenu(f2);
  Serve();
  EXPECT_EQ(s_floatingMenus[0].pFloatingMenuName, f1);
  EXPECT_EQ(s_floatingMenus[1].pFloatingMenuName, nullptr);
  Key(KEY_BIT_EXIT);

  // The single-centred menu opens at once with its one item.
  H_DATABASE_bUpdateEverythingU32(FCID("SGAN"), 1, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  static TextTable off("Off"), on("On");
  static const MENU_TEXT_TABLE choices[] = {off.table(), on.table()};
  static const U32 values[] = {0, 1};
  MENU_TEXT_TABLE gain = Name("Gain");
  U_MENU_bRegisterSingleCenteredMenuSelectorMenu(gain, FCID("SGAN"), 2, choices, values, FALSE, TRUE);
  Serve();
  EXPECT_EQ(s_activeMenu, SINGLE_CENTERED_MENU);
  EXPECT_EQ(Cmnu(), static_cast<U32>(SINGLE_CENTERED_MENU));
  EXPECT_TRUE(s_bLoopSelections);
  // The marker text proves that a title other than the open menu's leaves the caller's buffer
  // alone.
  char acText[40] = "untouched";
  T_MENU_vGetSelection(Name("other"), acText);
  EXPECT_STREQ(acText, "untouched");
  // 0 is values[0], so the text must come from choices[0], "Off".
  H_DATABASE_bUpdateValueU32(FCID("SGAN"), 0, P_NORMAL);
  T_MENU_vGetSelection(gain, acText);
  EXPECT_STREQ(acText, "Off");
  T_MENU_vDoRemoveSingleCenteredMenu();
  EXPECT_EQ(s_activeMenu, NO_MENU);
  EXPECT_EQ(Cmnu(), 0u);
}

TEST_F(MenuActivation, DirectCallsOfOtherTasks) {
  // The hot items belong to VIEW_B while VIEW_A is current, so MENU finds no hot menu and opens
  // the main menu.
  const auto items = HotItems(VIEW_B, 2);
  // A view without a hot menu: the open menu, whose layers are gone, is closed.
  Key(KEY_BIT_MENU);
  ASSERT_EQ(s_activeMenu, MAIN_MENU);
  T_MENU_vActivateSpecifiedHotMenu(static_cast<U32>(VIEW_A));
  EXPECT_EQ(s_activeMenu, NO_MENU);
  EXPECT_EQ(Cmnu(), 0u);

  // Opens VIEW_B's hot menu although VIEW_A is still the current view: the argument decides, not
  // the database.
  T_MENU_vActivateSpecifiedHotMenu(VIEW_B);
  EXPECT_EQ(s_activeMenu, QUICKPANE_MENU);
  EXPECT_EQ(ActiveTitles(), items);
  s_bShowMenuList = FALSE;
  // A freshly opened menu highlights index 0, so naming items[1] changes nothing, while items[0]
  // closes the menu.
  T_MENU_vRemoveHotMenuListIfActive(items[1]);  // not the highlighted one
  EXPECT_EQ(s_activeMenu, QUICKPANE_MENU);
  T_MENU_vRemoveHotMenuListIfActive(items[0]);
  EXPECT_EQ(s_activeMenu, NO_MENU);

  T_MENU_vUpdateActivateMenu(MAIN_GRP_MENU);
  EXPECT_EQ(Cmnu(), static_cast<U32>(MAIN_GRP_MENU));
  T_MENU_vUpdateActivateMenu(NO_MENU);
  EXPECT_EQ(Cmnu(), 0u);

  MENU_TEXT_TABLE quick = Name("quick");
  static const U32 values[] = {0, 1};
  static const MENU_TEXT_TABLE choices[] = {quick, quick};
  // Registered for M_DIAGNOSTIC while the user level is M_ADVANCED, so its place in the list below
  // shows that quick menus skip the level check.
  U_MENU_bRegisterQuickSelectorMenu(quick, NO_PRIORITY, FCID("SQCK"), 2, choices, values, M_DIAGNOSTIC);
  Serve();
  // Drops earlier key requests, so the two counted below come from opening the quick menu.
  KeyRequests();
  T_MENU_vActivateQuickMenu();
  EXPECT_EQ(s_activeMenu, QUICK_SETUP_MENU);
  EXPECT_EQ(ActiveTitles(), (std::vector<MENU_TEXT_TABLE>{quick}));  // no level filter
  UpdateLayers();
  EXPECT_TRUE(layersUp_.count(QUICK_CONFIGURE_LAYER) == 1);
  const auto keys = KeyRequests();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], std::make_pair(true, QUICK_SETUP_KEYS));
  T_MENU_vRemoveMenus();
  EXPECT_EQ(Cmnu(), 0u);
}

// One call of the window calculation: n items and a wanted top row, with the top and bottom rows
// it should give.
struct WindowCase {
  S16 n;
  S32 top;
  S32 expectedTop;
  S32 expectedBottom;
};

TEST_F(MenuActivation, TheSevenRowWindow) {
  // Seven rows from top 2 end at 8, which fits ten items. From top 5 they would end at 11, past
  // the last index 9, so the top moves back to 3. Three items end at 2, and an empty list gives
  // bottom 0, not -1.
  const WindowCase cases[] = {{0, 0, 0, 0}, {3, 0, 0, 2}, {7, 0, 0, 6}, {10, 0, 0, 6}, {10, 2, 2, 8}, {10, 5, 3, 9}};
  for (const WindowCase &c : cases) {
    // Sets the count alone, with no matching list behind it, which is enough for the window
    // calculation.
    s_numActiveMenuItems = c.n;
    S32 top = c.top;
    T_MENU_vUpdateBottomMenuIndex(MENU_WINDOW_ROWS, &top);
    EXPECT_EQ(top, c.expectedTop) << c.n << " items from " << c.top;
    EXPECT_EQ(s_BottomMenuItem, c.expectedBottom) << c.n << " items from " << c.top;
  }
  // Puts the count back to 0 so that TearDown does not meet items that were never listed.
  s_numActiveMenuItems = 0;
}

}  // namespace
