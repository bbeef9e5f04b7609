// The accessory page's list: the fixed rows in name order, the drivers' 'X'
// items added once by name, re-sorted for a language, and each row's
// connection rule; and the page drawn whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/h_database.h"
#include "graphics/g_bitmap.h"
#include "system_state.h"
#include "t_acc_private.h"
#include "test_surface.h"

namespace {

const char *const kBarometer[NUMBER_OF_LANGUAGES] = ACC_EN22("barometer");
const char *const kRadarAgain[NUMBER_OF_LANGUAGES] = ACC_EN22("Radar");

class AccPage : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    accmgr::vResetState();
    T_ACC_vBuildSupportedList();
  }
  void TearDown() override { accmgr::vResetState(); }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (SUPPORTED_ACCESSORY *p = accmgr::s_pSupported; p != nullptr; p = p->next) out.push_back(p->pAccessoryName[0]);
    return out;
  }
  static SUPPORTED_ACCESSORY *Row(const std::string &name) {
    for (SUPPORTED_ACCESSORY *p = accmgr::s_pSupported; p != nullptr; p = p->next)
      if (name == p->pAccessoryName[0]) return p;
    return nullptr;
  }
  static void Set(FOURCHARID id, U32 v, const char *const *text = nullptr) {
    H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, text, DB_TIMEOUT_NEVER);
  }
};

}  // namespace

TEST_F(AccPage, FixedRowsAndDriversInNameOrder) {
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aux. Temperature", "GPS", "Korvel", "NMEA2K Gateway", "Orbvue", "Radar",
                                               "Remote", "Remote Dongle", "Speed", "Temperature"}));
  Set(FCID("XX01"), 22, kBarometer);
  Set(FCID("XX04"), 23, kRadarAgain);  // the name of a fixed row: not a second row
  Set(FCID("XX05"), 24);               // no name: no row
  T_ACC_vFindAllSupportedAccessories();
  // Compared with its first letter in upper case: "barometer" sorts as "Barometer".
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aux. Temperature", "barometer", "GPS", "Korvel", "NMEA2K Gateway",
                                               "Orbvue", "Radar", "Remote", "Remote Dongle", "Speed", "Temperature"}));
  EXPECT_EQ(Row("barometer")->unitID, 1);
  EXPECT_EQ(Row("Radar")->unitID, 0);
  T_ACC_vSortAccessoryList();
  EXPECT_EQ(Names().size(), 11u);
  EXPECT_EQ(Names()[1], "barometer");
  EXPECT_LT(T_ACC_nNameCompare("abc", "Abd"), 0);
  EXPECT_EQ(T_ACC_nNameCompare(std::string(40, 'x').c_str(), (std::string(30, 'x') + "y").c_str()), 0);
}

TEST_F(AccPage, ConnectionRulesPerRow) {
  Set(FCID("XX01"), 22, kBarometer);
  T_ACC_vFindAllSupportedAccessories();
  SUPPORTED_ACCESSORY *baro = Row("barometer");
  T_ACC_vUpdateConnectionStatus(baro);
  EXPECT_FALSE(baro->bConnected);
  accmgr::s_aUnit[1].unitStatus = CONNECT_ONLINE;
  T_ACC_vUpdateConnectionStatus(baro);
  EXPECT_TRUE(baro->bConnected);

  SUPPORTED_ACCESSORY *temp = Row("Temperature");
  T_ACC_vUpdateConnectionStatus(temp);
  EXPECT_FALSE(temp->bConnected);
  Set(FCID("ITMP"), 0);  // any valid value
  T_ACC_vUpdateConnectionStatus(temp);
  EXPECT_TRUE(temp->bConnected);

  SUPPORTED_ACCESSORY *radar = Row("Radar");
  Set(FCID("IRDR"), 0);
  T_ACC_vUpdateConnectionStatus(radar);
  EXPECT_FALSE(radar->bConnected);
  Set(FCID("IRDR"), 1);
  T_ACC_vUpdateConnectionStatus(radar);
  EXPECT_TRUE(radar->bConnected);

  // The GPS row turns into the heading sensor's and back.
  SUPPORTED_ACCESSORY *gps = Row("GPS");
  Set(FCID("GPSC"), 5);
  T_ACC_vUpdateConnectionStatus(gps);
  EXPECT_STREQ(gps->pAccessoryName[0], "GPS + Heading Sensor");
  EXPECT_TRUE(gps->bConnected);
  Set(FCID("GPSC"), 0);
  Set(FCID("IPFI"), 2);
  T_ACC_vUpdateConnectionStatus(gps);
  EXPECT_STREQ(gps->pAccessoryName[0], "GPS");
  EXPECT_TRUE(gps->bConnected);
}

TEST_F(AccPage, PageIsDrawnWithItsTitleBarAndRows) {
  COLOR_vSetStandardPalette();
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_DIAGNOSTIC, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Surface s(800, 480, 0);
  T_ACC_vDrawInventoryView(&s.bm, nullptr);
  const COLOR bar = gCOLOR_pcolColorTable[199];
  EXPECT_EQ(s.At(170, 470), bar);   // the title bar at the top of the panel
  EXPECT_EQ(s.At(100, 240), gCOLOR_pcolColorTable[196]);  // the page left of the panel
  EXPECT_GT(s.Count(gCOLOR_pcolColorTable[198]), 10 * 600);  // a separator under each of the ten rows
}
