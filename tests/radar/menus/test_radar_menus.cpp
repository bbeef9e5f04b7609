// The radar's menus as the menu task holds them after serving its mailbox:
// the Quickpane items of both radar panes by transmission state and by the
// bearing-line pairs set, the "Radar" entry of the accessory tab with the
// items of each scanner model, the sector item, the AIS-overlay item, and
// everything gone when the scanner is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "fcid.h"
#include "gfx_assets/g_icondata.h"
#include "key_click.h"
#include "menu/u_menu.h"
#include "menu_fixture.h"
#include "radar_store.h"
#include "t_radar_private.h"
#include "texts/text_tables.h"

using namespace radarstore;

namespace {

using T = MENU_TEXT_TABLE;
using Names = std::vector<T>;

MESSAGE_NEW_DATA NewData(const char *id, U32 v) {
  MESSAGE_NEW_DATA m{};
  m.FourCharId = Id(id);
  m.dbValue.u32Val = v;
  m.bValid = TRUE;
  return m;
}

class RadarMenus : public menutest::MenuTest {
 public:
  void SetUp() override {
    MenuTest::SetUp();
    radar::vResetState();
    U_MENU_bRegisterTab(&Startup_Tab_Accessories, ACCESSORY_TAB_PRIORITY, &AccessoriesTab_icon, M_BASIC);
    Serve();
  }
  void TearDown() override {
    radar::vResetState();
    testsupport::Click();
    MenuTest::TearDown();
  }

  static void Found(U32 u32Model) {
    SetU("SRMC", u32Model);
    radar::s_u32ModelCode = u32Model;
    T_RADAR_vUnitFound(TRUE);
    Serve();
  }
  static void Data(const char *id, U32 v) {
    const MESSAGE_NEW_DATA m = NewData(id, v);
    T_RADAR_vHandleNewData(&m);
    Serve();
  }
  static const SUB_MENU *Sub(T name) {
    for (const SUB_MENU &s : s_subMenus)
      if (s.menuRegistered && s.pSubMenuName == name) return &s;
    return nullptr;
  }
  static Names SubTitles(T name) {
    const SUB_MENU *s = Sub(name);
    return s == nullptr ? Names{} : MenuTest::Titles(s->pFirstItem);
  }
  static const MENU_ITEM *InSub(T sub, T name) {
    const SUB_MENU *s = Sub(sub);
    for (const MENU_ITEM *p = s == nullptr ? nullptr : s->pFirstItem; p != nullptr; p = p->pNextMenu)
      if (p->pMenuTitle == name) return p;
    return nullptr;
  }
  static const HOT_MENU *Hot(const VIEW_AND_SPLIT &v) {
    for (const HOT_MENU &h : s_hotMenus)
      if (h.view == v.view && h.type == v.split) return &h;
    return nullptr;
  }
  static Names Pane(const VIEW_AND_SPLIT &v) {
    const HOT_MENU *h = Hot(v);
    return h == nullptr ? Names{} : MenuTest::Titles(h->pFirstItem);
  }
  static const MENU_ITEM *OnPane(const VIEW_AND_SPLIT &v, T name) {
    const HOT_MENU *h = Hot(v);
    for (const MENU_ITEM *p = h == nullptr ? nullptr : h->pFirstItem; p != nullptr; p = p->pNextMenu)
      if (p->pMenuTitle == name) return p;
    return nullptr;
  }
  static const MENU_ITEM *InAccessories(T name) {
    for (const MENU_TAB &t : s_mainMenuTabs) {
      if (t.pTabTitle != &Startup_Tab_Accessories) continue;
      for (const MENU_ITEM *p = t.pFirstItem; p != nullptr; p = p->pNextMenu)
        if (p->pMenuTitle == name) return p;
    }
    return nullptr;
  }
  // Both panes show the same items.
  static Names BothPanes() {
    const Names a = Pane(radar::s_aRadarViews[0]);
    EXPECT_EQ(a, Pane(radar::s_aRadarViews[1]));
    return a;
  }
};

const Names kStartPane = {&RADAR_Start_Transmission, &RADAR_Start_Timed_Transmission,
                           &RADAR_STC,
                           &RADAR_Gain,
                           &RADAR_FTC,
                           &RADAR_Range,
                           &RADAR_Create_EBL_VRM1,
                           &RADAR_Create_EBL_VRM2};
const Names kStopPane = {&RADAR_Stop_Radar_Transmission, &RADAR_STC, &RADAR_Gain, &RADAR_FTC, &RADAR_Range,
                          &RADAR_Create_EBL_VRM1, &RADAR_Create_EBL_VRM2};

// The installation items, the tune items and the range list of each model,
// rebuilt on every change of the model code.
TEST_F(RadarMenus, EachModelGetsItsOwnItemsAndRanges) {
  Found(12);
  EXPECT_EQ(SubTitles(&RADAR_Radar),
            (Names{&RADAR_Transmission_Time, &RADAR_Standby_Time, &Installation, &RADAR_Interference_Rejection,
                    &RADAR_Radar_Colors, &RADAR_Range_Rings, &RADAR_Bearing_Scale}));
  EXPECT_NE(InAccessories(&RADAR_Radar), nullptr);
  EXPECT_EQ(SubTitles(&Trigger_Delays), (Names{&RADAR_STC, &RADAR_Gain, &RADAR_FTC, &RADAR_Trigger_Delay}));
  struct Case {
    U32 model;
    Names installation, tune;
    U32 ranges;
  } const cases[] = {
      {12,
       {&Tune, &Trigger_Delays, &RADAR_Sector_Blanking, &RADAR_Adjust_Heading_Line},
       {&RADAR_Auto_Tune},
       14},
      {14,
       {&Tune, &Trigger_Delays, &RADAR_Main_Bang_Suppression, &RADAR_Sector_Blanking, &RADAR_Adjust_Heading_Line},
       {&RADAR_Auto_Tune, &Manual_Tune},
       16},
      {10,
       {&Tune, &Trigger_Delays, &RADAR_Main_Bang_Suppression, &RADAR_Sector_Blanking, &RADAR_Adjust_Heading_Line,
        &RADAR_Park_Antenna},
       {&RADAR_Auto_Tune, &Manual_Tune},
       17},
      {12,
       {&Tune, &Trigger_Delays, &RADAR_Sector_Blanking, &RADAR_Adjust_Heading_Line},
       {&RADAR_Auto_Tune},
       14},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    Data("SRMC", c.model);
    EXPECT_EQ(SubTitles(&Installation), c.installation);
    EXPECT_EQ(SubTitles(&Tune), c.tune);
    const bool bManual = c.tune.size() == 2;
    EXPECT_EQ(SubTitles(&Manual_Tune), bManual ? (Names{&RADAR_Fine, &RADAR_Coarse}) : Names{});
    EXPECT_EQ(SubTitles(&RADAR_Main_Bang_Suppression),
              bManual ? (Names{&RADAR_STC, &RADAR_Gain, &RADAR_Main_Bang_Suppression_Level}) : Names{});
    for (const VIEW_AND_SPLIT &v : radar::s_aRadarViews) {
      const MENU_ITEM *range = OnPane(v, &RADAR_Range);
      ASSERT_NE(range, nullptr);
      EXPECT_EQ(range->parameters.selector.numberSelections, c.ranges);
      EXPECT_EQ(range->parameters.selector.FourCharId, FCID("CRRG"));
    }
  }
  // The last range offered is the model's largest, as 'CRRG' holds it.
  const MENU_ITEM *range = OnPane(radar::s_aRadarViews[0], &RADAR_Range);
  EXPECT_STREQ((*range->parameters.selector.pSelectionList[13])[0], "24nm");
  float f24 = 24;
  U32 u24 = 0;
  std::memcpy(&u24, &f24, 4);
  EXPECT_EQ(range->parameters.selector.pSelectionValueArray[13], u24);
  const MENU_ITEM *park = nullptr;
  Data("SRMC", 10);
  park = InSub(&Installation, &RADAR_Park_Antenna);
  ASSERT_NE(park, nullptr);
  EXPECT_EQ(park->parameters.slider.FourCharId, FCID("SRPP"));
  EXPECT_EQ(park->parameters.slider.pLimits->fMaximum, 360.0f);
}

// A timed transmission left on counts as transmitting: 'CRXM' is set and the
// stop items are offered.
TEST_F(RadarMenus, TimedTransmissionLeftOnShowsTheStopItems) {
  SetB("CRXT", TRUE);
  SetB("CRXM", FALSE);
  Found(12);
  EXPECT_EQ(GetB("CRXM"), TRUE);
  EXPECT_EQ(BothPanes(), kStopPane);
  EXPECT_NE(InAccessories(&RADAR_Stop_Radar_Transmission), nullptr);
}

// Start, stop and timed transmission switch the items; the timed switch
// changes only 'CRXT' (the server calls the start switch itself).
TEST_F(RadarMenus, TransmissionSwitchesKeepTheItemsInStep) {
  Found(14);
  EXPECT_EQ(BothPanes(), kStartPane);
  EXPECT_EQ(InAccessories(&RADAR_Stop_Radar_Transmission), nullptr);
  const MENU_ITEM *start = OnPane(radar::s_aRadarViews[1], &RADAR_Start_Transmission);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->pMenuIcon, &RadarQuickpane_icon_Strans_32bit);
  EXPECT_EQ(start->priority, MENU_RADAR_XMSTART_TRANS);

  T_RADAR_vToggleTimedTransmission();
  Serve();
  EXPECT_EQ(GetB("CRXT"), TRUE);
  EXPECT_NE(GetB("CRXM"), TRUE);
  EXPECT_EQ(BothPanes(), kStartPane);

  T_RADAR_vToggleStartTransmission();
  Serve();
  EXPECT_EQ(GetB("CRXM"), TRUE);
  EXPECT_EQ(BothPanes(), kStopPane);
  const MENU_ITEM *stop = InAccessories(&RADAR_Stop_Radar_Transmission);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->priority, MENU_RADAR_STOP_TRANS);

  T_RADAR_vToggleStopTransmission();
  Serve();
  EXPECT_EQ(GetB("CRXM"), FALSE);
  EXPECT_EQ(GetB("CRXT"), FALSE);
  EXPECT_EQ(BothPanes(), kStartPane);
  EXPECT_EQ(InAccessories(&RADAR_Stop_Radar_Transmission), nullptr);

  // A master found again after it was lost ends the transmission the same way.
  T_RADAR_vToggleStartTransmission();
  Serve();
  T_RADAR_vHandleRadarRestartTransmission();
  Serve();
  EXPECT_EQ(BothPanes(), kStartPane);
  EXPECT_EQ(GetB("CRXM"), FALSE);
}

// Create items for each pair not set; edit and delete as a choice of "1" and
// "2" when both are set, as one action when one is.
TEST_F(RadarMenus, BearingLineItemsFollowThePairsSet) {
  Found(12);
  struct Case {
    float ebl1, ebl2;
    Names items;
    bool bList;
  } const cases[] = {
      {RADAR_NOT_SET, RADAR_NOT_SET, {&RADAR_Create_EBL_VRM1, &RADAR_Create_EBL_VRM2}, false},
      {45, RADAR_NOT_SET, {&RADAR_Create_EBL_VRM2, &RADAR_Edit_EBL_VRM, &RADAR_Delete_EBL_VRM}, false},
      {45, 90, {&RADAR_Edit_EBL_VRM, &RADAR_Delete_EBL_VRM}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.items.size());
    radar::s_fEbl[0] = c.ebl1;
    radar::s_fEbl[1] = c.ebl2;
    T_RADAR_vSetupEblVrmMenus();
    Serve();
    Names shown = BothPanes();
    std::erase_if(shown, [](T t) { return std::find(kStartPane.begin(), kStartPane.begin() + 6, t) != kStartPane.begin() + 6; });
    EXPECT_EQ(shown, c.items);
    const MENU_ITEM *edit = OnPane(radar::s_aRadarViews[0], &RADAR_Edit_EBL_VRM);
    if (edit != nullptr) {
      EXPECT_EQ(edit->control == M_ACTION_LIST, c.bList);
      EXPECT_EQ(edit->priority, MENU_RADAR_EDITEBLVRM);
    }
  }
  // Deleting pair 1 while pair 2 is set.
  T_RADAR_vHandleDeleteEblVrm1();
  Serve();
  EXPECT_EQ(GetF("CRE1"), RADAR_NOT_SET);
  const VIEW_AND_SPLIT &full = radar::s_aRadarViews[0];
  EXPECT_NE(OnPane(full, &RADAR_Create_EBL_VRM1), nullptr);
  EXPECT_EQ(OnPane(full, &RADAR_Create_EBL_VRM2), nullptr);
  ASSERT_NE(OnPane(full, &RADAR_Edit_EBL_VRM), nullptr);
  EXPECT_NE(OnPane(full, &RADAR_Edit_EBL_VRM)->control, M_ACTION_LIST);
  ASSERT_NE(OnPane(full, &RADAR_Delete_EBL_VRM), nullptr);
  EXPECT_NE(OnPane(full, &RADAR_Delete_EBL_VRM)->control, M_ACTION_LIST);
  // The single delete removes the remaining pair.
  T_RADAR_vHandleDeleteEblVrm();
  Serve();
  EXPECT_EQ(GetF("CRE2"), RADAR_NOT_SET);
  EXPECT_EQ(OnPane(full, &RADAR_Edit_EBL_VRM), nullptr);
  EXPECT_NE(OnPane(full, &RADAR_Create_EBL_VRM2), nullptr);
}

// "Sector Blanking" while no sector is set, "Clear Blank Sector" while one is.
TEST_F(RadarMenus, SectorItemFollowsTheSector) {
  Found(10);
  EXPECT_NE(InSub(&Installation, &RADAR_Sector_Blanking), nullptr);
  EXPECT_EQ(InSub(&Installation, &RADAR_Clear_Blank_Sector), nullptr);
  Data("SRSB", 1000);
  EXPECT_EQ(InSub(&Installation, &RADAR_Sector_Blanking), nullptr);
  ASSERT_NE(InSub(&Installation, &RADAR_Clear_Blank_Sector), nullptr);
  EXPECT_EQ(InSub(&Installation, &RADAR_Clear_Blank_Sector)->priority, MENU_PRIORITY_4);
  Data("SRSE", 16);  // still set: nothing changes
  EXPECT_NE(InSub(&Installation, &RADAR_Clear_Blank_Sector), nullptr);
  Data("SRSB", 0);
  Data("SRSE", 0);
  EXPECT_NE(InSub(&Installation, &RADAR_Sector_Blanking), nullptr);
  EXPECT_EQ(InSub(&Installation, &RADAR_Clear_Blank_Sector), nullptr);
}

// "Ais Overlay" needs AIS data and the boat's position; it comes back when
// the scanner is lost and found again. A lost scanner takes the whole entry.
TEST_F(RadarMenus, AisOverlayNeedsAisAndAPositionAndReturnsAfterALostScanner) {
  Found(12);
  EXPECT_EQ(InSub(&RADAR_Radar, &RADAR_Ais_Overlay), nullptr);
  T_RADAR_vSetAisConnected(TRUE);
  Data("ILAT", 0);  // no position yet
  EXPECT_EQ(InSub(&RADAR_Radar, &RADAR_Ais_Overlay), nullptr);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 1000, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 2000, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Data("ILON", 2000);
  const MENU_ITEM *ais = InSub(&RADAR_Radar, &RADAR_Ais_Overlay);
  ASSERT_NE(ais, nullptr);
  EXPECT_EQ(ais->parameters.selector.FourCharId, FCID("SRAO"));
  EXPECT_EQ(ais->priority, MENU_PRIORITY_7);

  T_RADAR_vToggleStartTransmission();
  Serve();
  T_RADAR_vUnitFound(FALSE);
  Serve();
  EXPECT_EQ(InAccessories(&RADAR_Radar), nullptr);
  EXPECT_EQ(InAccessories(&RADAR_Stop_Radar_Transmission), nullptr);
  EXPECT_EQ(SubTitles(&RADAR_Radar), Names{});
  EXPECT_EQ(SubTitles(&Installation), Names{});
  EXPECT_FALSE(radar::s_bIsAisMenuSetup);

  T_RADAR_vUnitFound(TRUE);
  Serve();
  EXPECT_NE(InAccessories(&RADAR_Radar), nullptr);
  EXPECT_NE(InSub(&RADAR_Radar, &RADAR_Ais_Overlay), nullptr);
}

}  // namespace
