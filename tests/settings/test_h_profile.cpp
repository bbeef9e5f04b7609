// Menu-setting profiles: loading from stored settings, switching, saving.
#include <gtest/gtest.h>

#include "database/h_database.h"
#include "h_profile.h"
#include "nvr_test_support.h"

namespace {

U32 fetch(FOURCHARID id) {
  U32 v = 0xBADBADu;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

DB_DATA_TYPE val(U32 v) {
  DB_DATA_TYPE d{};
  d.u32Val = v;
  return d;
}

class Profiles : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    H_PROFILE_bResetSonarMenuSetting();
    H_PROFILE_bResetChartMenuSetting();
  }
};

TEST_F(Profiles, StoredIdsFollowProfileAndEntry) {
  EXPECT_EQ(H_PROFILE_fcidStoredId(0, 1), FCID("S101"));
  EXPECT_EQ(H_PROFILE_fcidStoredId(2, 20), FCID("S320"));
  EXPECT_EQ(H_PROFILE_fcidStoredId(1, 57), FCID("S257"));
}

// Load takes defaults, then the stored settings, and the profile named by 'SUPC'.
TEST_F(Profiles, LoadSwitchAndSaveChartProfiles) {
  H_DATABASE_bUpdateValueU32(FCID("S203"), 7, P_NORMAL);  // profile 1, entry 3 = 'SCLG'
  H_DATABASE_bUpdateValueU32(FCID("SUPC"), 1, P_NORMAL);
  ASSERT_TRUE(H_PROFILE_bLoadChartProfile());
  EXPECT_EQ(H_PROFILE_nCurrentChartProfile(), 1);
  DB_DATA_TYPE v{};
  ASSERT_TRUE(H_PROFILE_bGetChartValue(1, FCID("SCLG"), &v));
  EXPECT_EQ(v.u32Val, 7u);
  ASSERT_TRUE(H_PROFILE_bGetChartValue(0, FCID("SNOS"), &v));
  EXPECT_EQ(v.u32Val, 2u);
  ASSERT_TRUE(H_PROFILE_bGetChartValue(2, FCID("SLAY"), &v));
  EXPECT_EQ(v.s32Val, -1);

  // Switching to profile 0 writes only what differs from profile 1.
  H_DATABASE_bUpdateValueU32(FCID("SCLG"), 7, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SCOR"), 99, P_NORMAL);
  ASSERT_TRUE(H_PROFILE_bUpdateChartMenuSetting(0));
  EXPECT_EQ(fetch(FCID("SCLG")), 0u);
  EXPECT_EQ(fetch(FCID("SCOR")), 99u);  // equal in both profiles: untouched
  EXPECT_EQ(fetch(FCID("SUPC")), 0u);
  EXPECT_FALSE(H_PROFILE_bUpdateChartMenuSetting(3));

  ASSERT_TRUE(H_PROFILE_bSaveChartNonMenuSetting(FCID("SLAY"), val(5)));
  EXPECT_FALSE(H_PROFILE_bSaveChartNonMenuSetting(FCID("SCLG"), val(5)));
  ASSERT_TRUE(H_PROFILE_bSaveChartProfile());
  EXPECT_EQ(fetch(FCID("S109")), 5u);  // profile 0, entry 9 = 'SLAY'
  EXPECT_EQ(fetch(FCID("S203")), 7u);
  EXPECT_EQ(fetch(FCID("S320")), 2u);
}

TEST_F(Profiles, SonarNonMenuSettingsAndRestore) {
  EXPECT_FALSE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSSS"), val(1)));  // no profile is current yet
  ASSERT_TRUE(H_PROFILE_bLoadSonarProfile());
  EXPECT_EQ(H_PROFILE_nCurrentSonarProfile(), 0);
  ASSERT_TRUE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSSS"), val(4)));
  EXPECT_FALSE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSIN"), val(4)));  // has a menu item
  ASSERT_TRUE(H_PROFILE_bRestoreSonarMenuSetting());
  EXPECT_EQ(fetch(FCID("SSSS")), 4u);
  EXPECT_EQ(fetch(FCID("SSIN")), 0xBADBADu);  // equal to the default: not written
}

// A menu item's value goes into the current profile through the mapping table.
TEST_F(Profiles, MenuItemsAreTranslatedToTheirSettings) {
  constexpr S32 MENU_SENSITIVITY = 33, MENU_CHART_ORIENTATION = 214, MENU_CANCEL_NAV = 1;
  if (H_PROFILE_nCurrentSonarProfile() < 0) {
    EXPECT_FALSE(H_PROFILE_bSaveSonarMenuSetting(MENU_SENSITIVITY, val(6)));  // no profile is current yet
  }
  H_DATABASE_bUpdateValueU32(FCID("SUPS"), 2, P_NORMAL);
  ASSERT_TRUE(H_PROFILE_bLoadSonarProfile());
  ASSERT_TRUE(H_PROFILE_bLoadChartProfile());
  ASSERT_TRUE(H_PROFILE_bSaveSonarMenuSetting(MENU_SENSITIVITY, val(6)));
  ASSERT_TRUE(H_PROFILE_bSaveChartMenuSetting(MENU_CHART_ORIENTATION, val(2)));
  EXPECT_FALSE(H_PROFILE_bSaveSonarMenuSetting(MENU_CANCEL_NAV, val(1)));   // no row
  EXPECT_FALSE(H_PROFILE_bSaveChartMenuSetting(MENU_SENSITIVITY, val(1)));  // a sonar item
  DB_DATA_TYPE v{};
  ASSERT_TRUE(H_PROFILE_bGetSonarValue(2, FCID("SSS2"), &v));
  EXPECT_EQ(v.u32Val, 6u);
  ASSERT_TRUE(H_PROFILE_bGetSonarValue(0, FCID("SSS2"), &v));
  EXPECT_EQ(v.u32Val, 0u);  // other profiles keep theirs
  ASSERT_TRUE(H_PROFILE_bGetChartValue(0, FCID("SCOR"), &v));
  EXPECT_EQ(v.u32Val, 2u);

  // Persisted as the profile's own 'S' settings: sonar entry 12 is number 32.
  ASSERT_TRUE(H_PROFILE_bSaveSonarProfile());
  EXPECT_EQ(fetch(FCID("S332")), 6u);
  EXPECT_EQ(fetch(FCID("S132")), 0u);
}

// Every row of both mapping tables names an entry of its profile; the chart
// table has its 18 rows.
TEST_F(Profiles, MappingTablesNameProfileEntries) {
  int sonarRows = 0, chartRows = 0;
  for (S32 item = -1; item < 708; ++item) {
    DB_DATA_TYPE v{};
    if (const FOURCHARID id = H_PROFILE_fcidSonarMenuItem(item)) {
      ++sonarRows;
      EXPECT_TRUE(H_PROFILE_bGetSonarValue(0, id, &v)) << item;
    }
    if (const FOURCHARID id = H_PROFILE_fcidChartMenuItem(item)) {
      ++chartRows;
      EXPECT_TRUE(H_PROFILE_bGetChartValue(0, id, &v)) << item;
      EXPECT_NE(id, FCID("SLAY")) << "'SLAY' has no menu item";
    }
  }
  EXPECT_EQ(chartRows, 18);
  EXPECT_GT(sonarRows, 0);
}

}  // namespace
