// The 360 sweep's items as the menu task holds them: the sweep panes' hot
// items (never "Enhance", "Speed" or "Display" on the half view), the deploy
// and retract items of "Accessories" only for a pod, the "360 Sonar
// Settings" sub-menu with the pod's or the bow-mounted head's items, the
// limits of the sliders per unit, and the full sweep view with its data
// boxes starting unzoomed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "menu/u_menu.h"
#include "menu_fixture.h"
#include "s_sonar_enables.h"
#include "sonar/s_sonar.h"
#include "t_menu_private.h"
#include "texts/text_tables.h"

namespace {

using menutest::MenuTest;

// The fixture drives the menu through database items and enable calls, then reads the menu's own
// tables. A test first writes the mount with Mount(), then calls Enable(), and only then looks
// items up; the finders change nothing and return pointers into the live lists.
class SweepMenus : public MenuTest {
 public:
  void SetUp() override {
    MenuTest::SetUp();
    // Both tabs have to exist before a test runs: InTab() also returns nullptr for an unregistered
    // tab, so the checks for absent items would pass without proving anything.
    U_MENU_bRegisterTab(&Startup_Tab_Alarms, ALARM_TAB_PRIORITY, &AlarmsTab_icon, M_BASIC);
    U_MENU_bRegisterTab(&Startup_Tab_Accessories, ACCESSORY_TAB_PRIORITY, &AccessoriesTab_icon, M_BASIC);
    Serve();
  }
  // The tests use three values: 0 gives the full pod set, 255 the pod's settings without deploy
  // and retract items, and 1 the bow-mounted set.
  static void Mount(U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID("YBMT"), v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  }
  static void Enable(BOOLEAN b) {
    vMenuPPIDisplay(b);
    vMenuSweepingSonarSettings(b);
    // Serve() comes after both calls so that lookups see the lists once the requests have been
    // handled.
    Serve();
  }
  // Titles are compared by the address of their text table, not by their wording, so the caller
  // must pass the very table the item was built with. An empty list gives nullptr.
  static const MENU_ITEM *Find(const MENU_ITEM *p, MENU_TEXT_TABLE pName) {
    for (; p != nullptr; p = p->pNextMenu)
      if (p->pMenuTitle == pName) return p;
    return nullptr;
  }
  static const MENU_ITEM *InTab(MENU_TEXT_TABLE pTab, MENU_TEXT_TABLE pName) {
    for (const MENU_TAB &t : s_mainMenuTabs)
      if (t.pTabTitle == pTab) return Find(t.pFirstItem, pName);
    return nullptr;
  }
  static const MENU_ITEM *OnPane(LAYER_ID view, SPLIT_WINDOW_TYPE side, MENU_TEXT_TABLE pName) {
    // View and side must both match, as a split view can hold a different pane on each side.
    for (const HOT_MENU &h : s_hotMenus)
      if (h.view == view && h.type == side) return Find(h.pFirstItem, pName);
    return nullptr;
  }
  static const MENU_ITEM *InSub(MENU_TEXT_TABLE pName) {
    for (const SUB_MENU &s : s_subMenus)
      if (s.pSubMenuName == &SWEEP_360_Sonar_Settings) return Find(s.pFirstItem, pName);
    return nullptr;
  }
  // Returns the row of the unit, or the U_NONE row if that comes first. Nothing else ends the
  // loop, so p must be a slider whose table holds one of the two.
  static MENU_LIMITS Row(const MENU_ITEM *p, UNIT_TYPE unit) {
    for (const MENU_LIMITS *r = p->parameters.slider.pLimits;; ++r)
      if (r->Units == unit || r->Units == U_NONE) return *r;
  }
};

TEST_F(SweepMenus, APodGetsItsAccessoriesAndSettings) {
  for (U32 mount : {0u, 255u}) {
    Mount(mount);
    Enable(TRUE);
    const bool pod = mount == 0;
    EXPECT_EQ(InTab(&Startup_Tab_Accessories, &SWEEP_Deploy_360_Sonar) != nullptr, pod) << mount;
    EXPECT_EQ(InTab(&Startup_Tab_Accessories, &SWEEP_Retract_360_Sonar) != nullptr, pod) << mount;
    const MENU_ITEM *alarm = InTab(&Startup_Tab_Alarms, &SWEEP_360_Retract_Alarm);
    ASSERT_NE(alarm, nullptr) << mount;
    EXPECT_EQ(alarm->parameters.slider.pCtrlTextLeft, &SWEEP_Off);
    // The maxima are nearly one speed in three units: 6 knots is about 6.9 mph or 11.1 km/h,
    // against limits of 7 and 12.
    const MENU_LIMITS knots = Row(alarm, U_KNOTS), mph = Row(alarm, U_MPH), kph = Row(alarm, U_KPH);
    EXPECT_EQ(knots.fIncrement, 0.2f);
    EXPECT_EQ(knots.fMaximum, 6.0f);
    EXPECT_EQ(mph.fIncrement, 0.5f);
    EXPECT_EQ(mph.fMaximum, 7.0f);
    EXPECT_EQ(kph.fMaximum, 12.0f);
    for (MENU_TEXT_TABLE p : {&SWEEP_360_Color, &SWEEP_Navigation_on_360, &SWEEP_360_Range_Overlay,
                              &SWEEP_360_Boat_Icon, &SWEEP_360_Heading_Offset, &SWEEP_Deploy_Speed, &SWEEP_360_Depth})
      EXPECT_NE(InSub(p), nullptr) << (*p)[0];
    const MENU_ITEM *offset = InSub(&SWEEP_360_Offset);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(Row(offset, U_NONE).fMinimum, 0.0f);
    EXPECT_EQ(Row(offset, U_NONE).fMaximum, 100.0f);
    // Disabling must remove the items again, or those of mount 0 would still be there in the pass
    // for 255.
    Enable(FALSE);
    EXPECT_EQ(InTab(&Startup_Tab_Alarms, &SWEEP_360_Retract_Alarm), nullptr);
    EXPECT_EQ(InTab(&Startup_Tab_Accessories, &SWEEP_Deploy_360_Sonar), nullptr);
  }
}

TEST_F(SweepMenus, ABowMountedHeadHasNoDeployOrRetractItems) {
  Mount(1);
  Enable(TRUE);
  EXPECT_EQ(InTab(&Startup_Tab_Accessories, &SWEEP_Deploy_360_Sonar), nullptr);
  EXPECT_EQ(InTab(&Startup_Tab_Accessories, &SWEEP_Retract_360_Sonar), nullptr);
  EXPECT_EQ(InTab(&Startup_Tab_Alarms, &SWEEP_360_Retract_Alarm), nullptr);
  EXPECT_EQ(InSub(&SWEEP_Deploy_Speed), nullptr);
  EXPECT_EQ(InSub(&SWEEP_360_Depth), nullptr);
  const MENU_ITEM *offset = InSub(&SWEEP_360_Offset);
  ASSERT_NE(offset, nullptr);
  // The range lies on the other side of zero from the pod's 0 to 100.
  EXPECT_EQ(Row(offset, U_NONE).fMinimum, -30.0f);
  EXPECT_EQ(Row(offset, U_NONE).fMaximum, 0.0f);
  EXPECT_EQ(offset->parameters.slider.valueStrSuffix, &SWEEP_ft);
}

TEST_F(SweepMenus, TheHalfViewGetsOnlySensitivityAndRange) {
  Mount(0);
  Enable(TRUE);
  const LAYER_ID half = SONAR_PPI_DISPLAY_HALF_VIEW_PRIORITY;
  EXPECT_NE(OnPane(half, SPLIT_FULL_WINDOW, &SWEEP_360_Sensitivity), nullptr);
  EXPECT_NE(OnPane(half, SPLIT_FULL_WINDOW, &SWEEP_360_Range), nullptr);
  // The two items found above prove that the pane exists, so nullptr here means the item itself is
  // absent.
  for (MENU_TEXT_TABLE p : {&SWEEP_360_Enhance, &SWEEP_360_Speed, &SWEEP_Display})
    EXPECT_EQ(OnPane(half, SPLIT_FULL_WINDOW, p), nullptr) << (*p)[0];
  EXPECT_NE(OnPane(SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SWEEP_Display), nullptr);
  EXPECT_EQ(OnPane(SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, &SWEEP_Display), nullptr);
  for (LAYER_ID v : {SONAR_PPI_PLUS_2D_VIEW_PRIORITY, SONAR_PPI_PLUS_CHART_VIEW_PRIORITY}) {
    EXPECT_NE(OnPane(v, SPLIT_RIGHT_WINDOW, &SWEEP_360_Enhance), nullptr);
    EXPECT_NE(OnPane(v, SPLIT_RIGHT_WINDOW, &SWEEP_360_Speed), nullptr);
  }
  const MENU_ITEM *range = OnPane(SONAR_PPI_DISPLAY_VIEW_PRIORITY, SPLIT_FULL_WINDOW, &SWEEP_360_Range);
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(Row(range, U_METRES).fMinimum, 2.0f);
  EXPECT_EQ(Row(range, U_METRES).fMaximum, 120.0f);
  // 60 fathoms equal the 360 feet checked below; the 120 metres are a little more, about 394 feet.
  EXPECT_EQ(Row(range, U_FATHOMS).fMaximum, 60.0f);
  EXPECT_EQ(Row(range, U_FEET).fMinimum, 6.0f);
  EXPECT_EQ(Row(range, U_FEET).fMaximum, 360.0f);
}

TEST_F(SweepMenus, EnablingTheFullViewStartsItUnzoomed) {
  // A zoom other than 0 is stored first, so the 0 read later can only come from enabling the view.
  H_DATABASE_bUpdateEverythingU32(FCID("PPIZ"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  PublishViewAndKeyboard();
  // Empties the list of earlier requests, so the comparison below sees only those made by the
  // view.
  LayerRequests();
  vViewPPIDisplay(TRUE);
  // The 9 shows up in the check if the fetch leaves z unwritten.
  U32 z = 9;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("PPIZ"), &z, nullptr, nullptr));
  EXPECT_EQ(z, 0u);
  const std::string on = "+" + std::to_string(SONAR_PPI_DISPLAY_VIEW_PRIORITY),
                    boxes = "+" + std::to_string(INFO_SONAR_PPI_VIEW_LAYER);
  EXPECT_EQ(LayerRequests(), (std::vector<std::string>{on, boxes}));
  vViewPPIDisplay(FALSE);
  // Layers go in reverse order: the data boxes first, then the view beneath them.
  EXPECT_EQ(LayerRequests(), (std::vector<std::string>{"-" + std::to_string(INFO_SONAR_PPI_VIEW_LAYER),
                                                       "-" + std::to_string(SONAR_PPI_DISPLAY_VIEW_PRIORITY)}));
}

}  // namespace
