// The layer registry's menu entries: a view with a display item gets its
// selector in the start-up task's "Views" tab, each side of a split view its
// hot menu with "Active Side" and "Split Position", and removal takes them away.
// The menu client is replaced by a recorder.
#include <map>
#include <mutex>
#include <string>

#include "Nmea2k/gui.h"
#include "Nmea2k/view_framework.h"
#include "texts/text_tables.h"
#include "menu/u_menu.h"
#include "view_fixture.h"

using namespace viewtest;

namespace {

// One flat record serves each kind of recorded call; what says which function made it, and fields
// that kind does not use keep their defaults. The tests rely on the order of the records as well
// as their contents.
struct MenuCall {
  std::string what;
  MENU_TEXT_TABLE name = nullptr;
  MENU_TEXT_TABLE tab = nullptr;  // tab, or the left end text of a slider
  S32 priority = 0;
  FOURCHARID fcid = 0;
  std::vector<U32> values;  // the choices' values
  const ICON *pIcon = nullptr;
  S32 view = 0;
  S32 split = 0;
  // Only the pointer is kept, and the test reads through it after the call has returned, so the
  // table of limits must outlive the registration.
  const MENU_LIMITS *pLimits = nullptr;
};

// Held for each access to g_menuCalls, so the recording functions and the test body may run on
// different threads.
std::mutex g_lock;
std::vector<MenuCall> g_menuCalls;

void s_vAdd(MenuCall c) {
  std::lock_guard<std::mutex> g(g_lock);
  g_menuCalls.push_back(std::move(c));
}

// Fills just the fields several kinds of call share; values, icon, view, split and limits are set
// by the recording function afterwards.
MenuCall Call(const char *what, MENU_TEXT_TABLE name = nullptr, MENU_TEXT_TABLE tab = nullptr, S32 priority = 0,
              FOURCHARID fcid = 0) {
  MenuCall c;
  c.what = what;
  c.name = name;
  c.tab = tab;
  c.priority = priority;
  c.fcid = fcid;
  return c;
}

// The list is global and outlives a test, so each test clears it right before the step whose calls
// it counts.
void ClearCalls() {
  std::lock_guard<std::mutex> g(g_lock);
  g_menuCalls.clear();
}

// Returns a copy, so a test can index and walk it without the lock while later calls are still
// being added.
std::vector<MenuCall> Calls() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_menuCalls;
}

const char *const kChartName[NUMBER_OF_LANGUAGES] = {"Chart/Side", "Chart/Side"};
const FOURCHARID kShow = FCID("SVWA");
const FOURCHARID kSplitPos = FCID("SSPA");

class ViewMenus : public ViewTest {};

}  // namespace

// Expectations in these replacements are non-fatal: a wrong argument fails the running test, but
// the call is still recorded and answered with TRUE.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName,
                                         MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                         MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                         MENU_USER_LEVEL userLevel) {
  MenuCall c = Call("selector", pMenuName, pTabName, menuPriority, FourCharId);
  // The values are copied out, so the comparison in the test does not depend on the caller's array
  // still existing.
  for (U32 i = 0; i < numSelctions; ++i) c.values.push_back(pSelectionValues[i]);
  if (pTabName == &Startup_Tab_Views) {  // the page selectors; other tabs hold other choices
    EXPECT_EQ(pSelectionList[0], &VIEW_Hidden);
    EXPECT_EQ(pSelectionList[1], &VIEW_Visible);
  }
  EXPECT_EQ(userLevel, M_BASIC);
  s_vAdd(c);
  return TRUE;
}

// An entry is withdrawn by title and tab alone; no item id is passed, so the record's fcid stays
// 0.
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName) {
  s_vAdd(Call("unmain", pMenuName, pTabName));
  return TRUE;
}

BOOLEAN U_MENU_bRegisterQuickpaneMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  MenuCall c = Call("quickpane");
  c.view = view;
  c.split = splitType;
  s_vAdd(c);
  return TRUE;
}

BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType) {
  MenuCall c = Call("hotselector", pMenuName, nullptr, menuPriority, FourCharId);
  for (U32 i = 0; i < numSelctions; ++i) c.values.push_back(pSelectionValues[i]);
  EXPECT_EQ(pSelectionList[0], &VIEW_Left);
  EXPECT_EQ(pSelectionList[1], &VIEW_Right);
  EXPECT_EQ(userLevel, M_BASIC);
  c.pIcon = pMenuIcon;
  c.view = view;
  c.split = splitType;
  s_vAdd(c);
  return TRUE;
}

// MenuCall has no field for the right end text or the suffix, so those are checked here; the left
// end text travels in tab, where the test expects VIEW_Left.
BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT_TABLE pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                      MENU_TEXT_TABLE pControlTextLeft, MENU_TEXT_TABLE pControlTextRight,
                                      MENU_TEXT_TABLE pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType) {
  MenuCall c = Call("hotslider", pMenuName, pControlTextLeft, menuPriority, FourCharId);
  EXPECT_EQ(pControlTextRight, &VIEW_Right);
  EXPECT_EQ(pValueSuffix, nullptr);
  EXPECT_EQ(userLevel, M_BASIC);
  c.pIcon = pMenuIcon;
  c.view = view;
  c.split = splitType;
  c.pLimits = pLimits;
  s_vAdd(c);
  return TRUE;
}

BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT_TABLE pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType) {
  MenuCall c = Call("unhot", pMenuName);
  c.view = view;
  c.split = splitType;
  s_vAdd(c);
  return TRUE;
}

TEST_F(ViewMenus, AViewWithADisplayItemIsListedInTheViewsTabAndWithdrawn) {
  // The item gets its text before the layer is registered: Register is given only the id, yet the
  // entry must carry kChartName as its title.
  H_DATABASE_bUpdateEverythingBoolean(kShow, TRUE, P_NORMAL, D_UNKNOWN, kChartName, DB_TIMEOUT_NEVER);
  ClearCalls();
  Register(CHART_VIEW_PRIORITY, USED_BY_NONE, kGreen, kShow);
  Register(SONAR_VIEW_PRIORITY, USED_BY_NONE, kBlue);  // no display item: no entry
  Settle();
  std::vector<MenuCall> calls = Calls();
  // Fatal on purpose of the indexing below: with no call recorded, calls[0] would be out of range.
  // One call in all also shows that the sonar layer added none.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "selector");
  // Compares addresses, not wording: the entry must point at the very table stored with the item.
  // The casts are needed because the two pointer types differ.
  EXPECT_EQ(reinterpret_cast<const void *>(calls[0].name), static_cast<const void *>(kChartName));
  EXPECT_EQ(calls[0].tab, &Startup_Tab_Views) << "the start-up task's Views tab";
  EXPECT_EQ(calls[0].priority, CHART_VIEW_PRIORITY) << "the tab lists the views in layer order";
  EXPECT_EQ(calls[0].fcid, kShow);
  EXPECT_EQ(calls[0].values, (std::vector<U32>{0, 1}));

  ClearCalls();
  ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY));
  Settle();
  calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "unmain");
  EXPECT_EQ(reinterpret_cast<const void *>(calls[0].name), static_cast<const void *>(kChartName));
  EXPECT_EQ(calls[0].tab, &Startup_Tab_Views);
}

TEST_F(ViewMenus, EachSideOfASplitViewGetsItsSplitControls) {
  H_DATABASE_bUpdateValueS32(kSplitPos, 30, P_NORMAL);
  ClearCalls();
  RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, kRed, kSplitPos);
  RegisterSide(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, kBlue, kSplitPos);
  Settle();
  std::vector<MenuCall> calls = Calls();
  ASSERT_EQ(calls.size(), 6u);
  for (int side = 0; side < 2; ++side) {
    const S32 split = side == 0 ? SPLIT_LEFT_WINDOW : SPLIT_RIGHT_WINDOW;
    // Calls come in threes per side: quickpane, selector, slider. The left side has records 0 to
    // 2, the right side 3 to 5, so for side 1 the slider is calls[5].
    const MenuCall &hot = calls[3 * side];
    const MenuCall &active = calls[3 * side + 1];
    const MenuCall &position = calls[3 * side + 2];
    EXPECT_EQ(hot.what, "quickpane");
    EXPECT_EQ(hot.split, split);
    EXPECT_EQ(active.what, "hotselector");
    EXPECT_EQ(active.name, &VIEW_Active_Side);
    EXPECT_EQ(active.priority, MENU_SELECT_ACTIVE_SIDE);
    EXPECT_EQ(active.fcid, FCID("CVAS"));
    EXPECT_EQ(active.values, (std::vector<U32>{SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW}));
    EXPECT_EQ(position.what, "hotslider");
    EXPECT_EQ(position.name, &VIEW_Split_Position);
    EXPECT_EQ(position.tab, &VIEW_Left);
    EXPECT_EQ(position.priority, MENU_SET_SPLIT_LOCATION);
    EXPECT_EQ(position.fcid, kSplitPos);
    ASSERT_NE(position.pLimits, nullptr);
    EXPECT_EQ(position.pLimits[0].Units, U_NONE);
    // From 20 to 80 in steps of 10 gives seven positions; the 30 stored at the top of the test is
    // the second of them.
    EXPECT_EQ(position.pLimits[0].fMinimum, 20.0f);
    EXPECT_EQ(position.pLimits[0].fMaximum, 80.0f);
    EXPECT_EQ(position.pLimits[0].fIncrement, 10.0f);
    for (const MenuCall *c : {&hot, &active, &position}) {
      EXPECT_EQ(c->view, CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
      EXPECT_EQ(c->split, split);
    }
  }

  ClearCalls();
  ASSERT_TRUE(U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_SIDESCAN_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
  Settle();
  calls = Calls();
  // Withdrawal runs opposite to registration, slider first and then selector. Both records must
  // name the right side, so the left side's controls are untouched.
  ASSERT_EQ(calls.size(), 2u) << "the hot menu itself stays";
  EXPECT_EQ(calls[0].what, "unhot");
  EXPECT_EQ(calls[0].name, &VIEW_Split_Position);
  EXPECT_EQ(calls[1].what, "unhot");
  EXPECT_EQ(calls[1].name, &VIEW_Active_Side);
  for (const MenuCall &c : calls) {
    EXPECT_EQ(c.view, CHART_PLUS_SIDESCAN_VIEW_PRIORITY);
    EXPECT_EQ(c.split, SPLIT_RIGHT_WINDOW);
  }
}

namespace {

// The instrument framework's page selectors, as the menu side registers them.
void s_vRecordPageSelectors(BOOLEAN bRegister) { s_vAdd(Call(bRegister ? "pages on" : "pages off")); }
void s_vIgnoreOffsetMenu(BOOLEAN, BOOLEAN) {}
const GUI_MENU_CALLS kPageMenuCalls = {&s_vRecordPageSelectors, &s_vIgnoreOffsetMenu};

// Two items belong to each page: control is the layer's display item, setting the one its "Views"
// entry switches. For the data page these are IVND and SVND, and mixing them up fails the test.
struct PageEntry {
  MENU_TEXT_TABLE name;
  FOURCHARID setting;
  LAYER_ID layer;
  FOURCHARID control;
};
const PageEntry kPageEntries[] = {{&N2K_Data_Box, FCID("SVND"), NMEA2K_DATA_VIEW, FCID("IVND")},
                                  {&N2K_Gauge_View, FCID("SVNG"), NMEA2K_GAGUE_VIEW, FCID("IVNG")},
                                  {&N2K_Two_Engine_View, FCID("SVNE"), NMEA2K_ENGINE_VIEW, FCID("IVNE")},
                                  {&N2K_One_Engine_View, FCID("SVN1"), NMEA2K_ONEENGINE_VIEW, FCID("IVN1")}};

class ViewN2kMenus : public ViewMenus {
 protected:
  // The recorder is installed before the test body calls GUI_bRunStart, so page selector calls
  // made from then on are seen.
  void SetUp() override {
    ViewMenus::SetUp();
    GUI_vSetMenuCalls(&kPageMenuCalls);
  }
  // The framework is reset and settled while the recorder is still installed; only then are the
  // menu calls taken away, and the base fixture goes last.
  void TearDown() override {
    GUI_vResetFrameworkForTest();
    Settle();
    GUI_vSetMenuCalls(nullptr);
    ViewMenus::TearDown();
  }
  // The "Views" tab the calls so far leave, title to item; the menus know an
  // entry by its title, so a second one of the same title replaces the first.
  static std::map<MENU_TEXT_TABLE, FOURCHARID> ViewsTab() {
    std::map<MENU_TEXT_TABLE, FOURCHARID> tab;
    // Replays the whole history oldest first, so the result is the state after the last call:
    // "pages on" followed by "pages off" leaves nothing.
    for (const MenuCall &c : Calls()) {
      // If a layer also registered a page under the same title with IVND after "pages on", IVND
      // would replace SVND here and the comparison with kWithData would fail.
      if (c.what == "selector" && c.tab == &Startup_Tab_Views) tab[c.name] = c.fcid;
      if (c.what == "unmain" && c.tab == &Startup_Tab_Views) tab.erase(c.name);
      // A page call records only on or off, so it is expanded to all entries of kPageEntries.
      for (const PageEntry &p : kPageEntries) {
        if (c.what == "pages on") tab[p.name] = p.setting;
        if (c.what == "pages off") tab.erase(p.name);
      }
    }
    return tab;
  }
};

}  // namespace

// A fresh unit's reset leaves the pages' control items without text; the
// pages become layers named after their selectors, and "Views" lists each page
// once, by its visibility setting, and only while NMEA 2000 data is present.
TEST_F(ViewN2kMenus, EachPageIsListedInViewsOnceAndOnlyWithData) {
  // Creates the control items with a value but no text, so the name found on each layer below must
  // have been supplied during the start.
  for (const PageEntry &p : kPageEntries) H_DATABASE_bUpdateValueBoolean(p.control, FALSE, P_NORMAL);
  ClearCalls();
  ASSERT_TRUE(GUI_bRunStart());
  Settle();
  for (const PageEntry &p : kPageEntries) {
    SCOPED_TRACE(p.layer);
    const LAYER_ITEM *pItem = T_VIEW_pGetLayerList();
    while (pItem != nullptr && pItem->layer != p.layer) pItem = pItem->next;
    // Must be fatal: the search ends with null when the layer is not listed, and the next lines
    // dereference pItem.
    ASSERT_NE(pItem, nullptr) << "the page is a layer";
    EXPECT_EQ(pItem->fcidDisplay, p.control);
    EXPECT_EQ(reinterpret_cast<const void *>(pItem->pString), static_cast<const void *>(p.name))
        << "the control item carries the page's name";
  }
  EXPECT_TRUE(ViewsTab().empty()) << "no NMEA 2000 data: no page in Views";

  // Written out rather than built from kPageEntries, because ViewsTab already draws on that table;
  // a wrong setting there then shows up as a mismatch.
  const std::map<MENU_TEXT_TABLE, FOURCHARID> kWithData = {{&N2K_Data_Box, FCID("SVND")},
                                                           {&N2K_Gauge_View, FCID("SVNG")},
                                                           {&N2K_Two_Engine_View, FCID("SVNE")},
                                                           {&N2K_One_Engine_View, FCID("SVN1")}};
  // The second round shows that pages withdrawn once are listed again when data returns. Calls are
  // not cleared in between, so ViewsTab replays on, off, on, off.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SetU32("SNID", 1);
    Settle();
    EXPECT_EQ(ViewsTab(), kWithData);
    SetU32("SNID", 0);
    Settle();
    EXPECT_TRUE(ViewsTab().empty());
  }
}
