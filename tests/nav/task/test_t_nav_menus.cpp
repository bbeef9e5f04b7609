// The navigation menus at the first position source: the two tabs once, the
// "Setup" items by model, the Quickpane items by the recording state, the
// chart views, the keys and the one-second timer started once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menu/u_menu.h"
#include "nav_task_support.h"
#include "texts/text_tables.h"

namespace {

struct Registered {
  const void *pName;
  const void *pTab;
  U32 nChoices;
};
std::vector<Registered> s_tabs, s_selectors, s_quickpanes;
// A model of each class ('SMDL').
constexpr U32 kDomesticModel = 290, kInternationalModel = 291;

int CountOn(const std::vector<Registered> &v, const void *pTab) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const Registered &r) { return r.pTab == pTab; }));
}

class NavMenus : public NavTask {
 protected:
  void SetUp() override {
    NavTask::SetUp();
    s_tabs.clear();
    s_selectors.clear();
    s_quickpanes.clear();
    NAVT_vClearCalls();
  }
};

// Five "Setup" items on an international model, three on a domestic one, with
// the zone list to match.
TEST_F(NavMenus, SetupItemsByModel) {
  for (bool bDomestic : {false, true}) {
    SetUp();
    SetU32("SMDL", bDomestic ? kDomesticModel : kInternationalModel);
    T_NAV_vHandleGPSDetected();
    const int nSelectors = CountOn(s_selectors, &Startup_Tab_Setup);
    EXPECT_EQ(nSelectors, bDomestic ? 3 : 5) << (bDomestic ? "domestic" : "international");
    const auto zone = std::find_if(s_selectors.begin(), s_selectors.end(),
                                   [](const Registered &r) { return r.pName == &NAV_Local_Time_Zone; });
    ASSERT_NE(zone, s_selectors.end());
    EXPECT_EQ(zone->nChoices, bDomestic ? 7u : 35u);
    navtask::vResetState();
  }
}

// The tabs come with the first position source only; later signals refresh the
// items but register the tabs and start the timer no more.
TEST_F(NavMenus, TabsAndTimerOnceItemsEveryTime) {
  T_NAV_vHandleGPSDetected();
  EXPECT_TRUE(T_NAV_bGPSDetected());
  ASSERT_EQ(s_tabs.size(), 2u);
  EXPECT_EQ(s_tabs[0].pName, &NAV_Tab_Nav);
  EXPECT_EQ(s_tabs[1].pName, &NAV_Tab_Chart);
  TIMER_INFO *pTimer = navtask::s_pUpdateTimer;
  EXPECT_NE(pTimer, nullptr);
  const size_t nSelectors = s_selectors.size();
  T_NAV_vHandleGPSDetected();
  EXPECT_EQ(s_tabs.size(), 2u) << "no second registration of the tabs";
  EXPECT_EQ(navtask::s_pUpdateTimer, pTimer);
  EXPECT_EQ(s_selectors.size(), 2 * nSelectors) << "the items are registered again";
  EXPECT_EQ(s_quickpanes.size(), 32u) << "the sixteen chart panes, twice";
}

// With recording on every pane gets both current-track items; with it off only
// "Chart Declutter" remains, and neither the bird's-eye view nor the 3-D half
// of the chart-plus-bird's-eye view gets that.
TEST_F(NavMenus, QuickpaneItemsFollowTheRecording) {
  for (bool bRecording : {true, false}) {
    SetUp();
    navtask::s_bTrackEnable = bRecording ? TRUE : FALSE;
    T_NAV_vHandleGPSDetected();
    int nTrack = 0, nDeclutter = 0;
    for (const TASK_CALL &c : NAVT_vecCalls("hot action")) {
      if (c.p == &NAV_Clear_Current_Track || c.p == &NAV_Save_Current_Track) ++nTrack;
      if (c.p == &NAV_Chart_Declutter) {
        ++nDeclutter;
        EXPECT_FALSE(c.view == BIRDS_EYE_VIEW_PRIORITY ||
                     (c.view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && c.side == SPLIT_LEFT_WINDOW));
      }
    }
    EXPECT_EQ(nTrack, bRecording ? 32 : 0);
    EXPECT_EQ(nDeclutter, 14);
    navtask::vResetState();
  }
}

// "Cursor To" appears with the first waypoint and keeps its text.
TEST_F(NavMenus, CursorToFollowsTheWaypoints) {
  T_NAV_vHandleGPSDetected();
  EXPECT_EQ(NAVT_nCount("hot action") - 14 - 32, 0) << "no waypoint, no Cursor To";
  PutWaypoint(0, POINT{10, 10});
  NAVT_vClearCalls();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  const auto calls = NAVT_vecCalls("hot action");
  ASSERT_EQ(calls.size(), 12u);
  for (const TASK_CALL &c : calls) EXPECT_EQ(c.p, &NAV_Cursor_To_Waypoint);
  SetBool("IPNE", true);
  NAVT_vClearCalls();
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  EXPECT_EQ(NAVT_nCount("hot action"), 0) << "registered already: the text stays";
}

}  // namespace

// The menu calls these tests look at.
BOOLEAN U_MENU_bRegisterTab(MENU_TEXT_TABLE pTabName, TAB_PRIORITY, const ICON *, MENU_USER_LEVEL) {
  s_tabs.push_back({pTabName, nullptr, 0});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT_TABLE pMenuName, MENU_TEXT_TABLE pTabName, MENU_PRIORITY, FOURCHARID,
                                         U32 numSelctions, MENU_TEXT_LIST, const U32 *, MENU_USER_LEVEL) {
  s_selectors.push_back({pMenuName, pTabName, numSelctions});
  return TRUE;
}
BOOLEAN U_MENU_bRegisterQuickpaneMenu(LAYER_ID, SPLIT_WINDOW_TYPE) {
  s_quickpanes.push_back({nullptr, nullptr, 0});
  return TRUE;
}
