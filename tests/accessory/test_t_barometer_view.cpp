// The barometer's screens and menus: the bar graph's lengths from histories,
// the whole view and the info box compared with pictures a person has looked
// at, the graph colours of each palette, and the sub-menu's items by model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "info/t_info.h"
#include "mbox_id.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "t_barometer_private.h"
#include "test_surface.h"
#include "texts/text_tables.h"

namespace {

class BarometerView : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    barometer::vResetState();
    Drain(M_MENU);
  }
  void TearDown() override { Drain(M_MENU); }
  static void Drain(MBOX b) {
    while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vFree(p);
  }
  // History entries 0 to 25, the newest first.
  static void History(const std::vector<S32> &h) {
    barometer::s_aTrendHistoryArray.fill(0);
    for (size_t i = 0; i < h.size() && i < BAROMETER_HISTORY; ++i) barometer::s_aTrendHistoryArray[i] = h[i];
  }
};

// Bar lengths (half a millibar a segment, 50 the middle) for histories.
TEST_F(BarometerView, GraphTable) {
  std::vector<S32> rising(BAROMETER_HISTORY);  // 1 mbar per bar: 0.5 mbar per entry
  for (U32 i = 0; i < BAROMETER_HISTORY; ++i) rising[i] = 10200 - 5 * static_cast<S32>(i);
  struct Case {
    const char *name;
    std::vector<S32> history;
    U32 offset;
    std::vector<S32> bars;
    S32 middle;
  } cases[] = {
      {"all zero: only the newest bar, of 10 segments", {}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50}, 0},
      // Two segments a step; the oldest bar, below the middle by more than
      // 5 mbar, is drawn empty.
      {"rising by 1 mbar per bar", rising, 0, {-10, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}, 10140},
      {"after a new sample the odd entries, the newest sample last", rising, 1,
       {-10, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 115}, 10135},
      {"no value gives no bar", {10100, 10120, 0, 10080}, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 50}, 10100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    History(c.history);
    barometer::s_dataOffset = c.offset;
    T_BAROMETER_vComputeGraph();
    EXPECT_EQ(std::vector<S32>(barometer::s_aGraphBarLen.begin(), barometer::s_aGraphBarLen.end()), c.bars);
    EXPECT_EQ(barometer::s_graph_y_Midpoint, c.middle);
  }
}

TEST_F(BarometerView, PaletteSetsTheEightGraphColours) {
  struct Case {
    S32 palette;
    COLOR first, marker, last;
  } cases[] = {{2, 0x2815, 0x07E0, 0xB5B4}, {3, 0x0000, 0x025F, 0xB5B4}, {1, 0xFFFF, 0x025F, 0x025F},
               {4, 0xFFFF, 0x025F, 0x025F}};
  for (const Case &c : cases) {
    T_BAROMETER_vLoadPalette(c.palette);
    EXPECT_EQ(gCOLOR_pcolColorTable[136], c.first) << c.palette;
    EXPECT_EQ(gCOLOR_pcolColorTable[140], c.marker) << c.palette;
    EXPECT_EQ(gCOLOR_pcolColorTable[143], c.last) << c.palette;
  }
}

// The whole view for a day of falling then rising pressure, in millibars, with
// the barometer's info box in the first data box on the left.
TEST_F(BarometerView, TheViewScreen) {
  COLOR_vSetStandardPalette();
  T_BAROMETER_vLoadPalette(2);
  H_DATABASE_bUpdateEverythingU32(FCID("SUPR"), U_MILLIBAR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  History({10262, 10262, 10253, 10241, 10230, 10221, 10209, 10201, 10194, 10192, 10189, 10186, 10185, 10195,
           10206, 10217, 10228, 10235, 10242, 10251, 10253, 10250, 10251, 10250, 10248, 10247});
  T_BAROMETER_vLoadCurrentTrend();
  T_BAROMETER_vUpdateDatabase();
  ASSERT_EQ(barometer::s_eTrend, TREND_STEADY);
  ASSERT_EQ(barometer::s_eWeather, WEATHER_SUN);
  H_DATABASE_bUpdateEverythingU32(FCID("SIS1"), FCID("BBAR"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER);
  Surface s(800, 480, 0);
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = ACCESSORY_01_VIEW_PRIORITY;
  spec.activeWindow = SPLIT_FULL_WINDOW;
  spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_BAROMETER_vDrawBarometerView(&s.bm, &spec);
  CheckScreen(s.bm, "accessory", "barometer_view");
}

// The sub-menu's items, in priority order, by model: a domestic model has no
// altitude-units item and two pressure units.
TEST_F(BarometerView, SubMenuByModel) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  struct Case {
    U32 model;
    std::vector<MENU_TEXT_TABLE> items;
    U32 pressureUnits;
  } cases[] = {
      {290,
       {&BARO_Units_Pressure, &BARO_Altitude, &BARO_Clear_History, &BARO_Pressure_Alarm, &BARO_Low_Battery_Alarm,
        &BARO_Trending, &BARO_Pressure_Offset},
       2},
      {291,
       {&BARO_Units_Pressure, &BARO_Units_Altitude, &BARO_Altitude, &BARO_Clear_History, &BARO_Pressure_Alarm,
        &BARO_Low_Battery_Alarm, &BARO_Trending, &BARO_Pressure_Offset},
       3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, P_NORMAL);
    T_BAROMETER_vSetupMenuItems();
    std::vector<std::pair<MENU_PRIORITY, MENU_TEXT_TABLE>> items;
    bool bSubMenu = false;
    while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
      auto *m = reinterpret_cast<MSG_ADD_MENU_ITEM *>(p);
      if (m->header.Cmd == CMD_ID_REGISTER_MENU_ITEM && m->pSubMenuName == &BARO_Skyvane) {
        items.emplace_back(m->descriptor.menuPriority, m->descriptor.pMenuName);
        if (m->descriptor.pMenuName == &BARO_Units_Pressure) {
          EXPECT_EQ(m->descriptor.parameters.selector.numberSelections, c.pressureUnits);
        }
        if (m->descriptor.pMenuName == &BARO_Pressure_Offset) {
          EXPECT_EQ(m->descriptor.menuUserLevel, M_ADVANCED);
        }
      } else if (m->header.Cmd == CMD_ID_REGISTER_MENU_ITEM && m->descriptor.pMenuName == &BARO_Skyvane) {
        bSubMenu = m->descriptor.menuPriority == MENU_BAROMETER;
      }
      H_MEMORY_vFree(p);
    }
    EXPECT_TRUE(bSubMenu);
    std::sort(items.begin(), items.end(), [](auto &a, auto &b) { return a.first < b.first; });
    std::vector<MENU_TEXT_TABLE> names;
    for (auto &i : items) names.push_back(i.second);
    EXPECT_EQ(names, c.items);
  }
}

}  // namespace
