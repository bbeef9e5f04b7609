// The AIS target list: opening only with targets shown and present, moving
// and scrolling eight rows with the ends refused, following the selected
// target by MMSI when targets leave the pool, and moving the cursor onto one.
#include <cstdio>
#include <atomic>
#include <string>
#include <thread>

#include "LSVC/l_mutex.h"
#include "ais/ais_pool.h"
#include "info_screen.h"
#include "nav/u_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "navinfo_test.h"
#include "t_nav_edit_private.h"
#include "test_tasks.h"

using namespace navinfotest;

namespace {

constexpr U32 kFirstMMSI = 244999000;

class AisList : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    ais_InitStruct(T_NMEA_pGetAisPool());
  }
  void TearDown() override {
    DialogTest::TearDown();
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    ais_InitStruct(T_NMEA_pGetAisPool());
  }
  static void Targets(U32 n) {
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    for (U32 i = 0; i < n; ++i) {
      aisTargetINFO info{};
      info.validTarget = TRUE;
      info.MMSI = kFirstMMSI + i;
      info.validityFlag[MMSI_FLAG_INDEX] = TRUE;
      info.Latitude = 44.0 + 0.01 * i;
      info.Longitude = -88.0;
      info.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
      info.Sog = 3.5 + i;
      info.validityFlag[SOG_FLAG_INDEX] = TRUE;
      info.TCPA = i % 3 == 0 ? 0.0 : 12.5 * i * i;
      const char *name = i % 2 == 0 ? "SEA STAR" : "NORTHERN LIGHTS II";
      std::snprintf(info.Name, sizeof info.Name, "%s", name);
      info.validityFlag[NAME_FLAG_INDEX] = TRUE;
      info.IMO = 9000000 + i;
      info.validityFlag[IMO_FLAG_INDEX] = i % 2 == 0;
      ais_InsertTarget(T_NMEA_pGetAisPool(), &info, 1700000000u + 60 * i);
    }
  }
  // The pool's time-out as the navigation tick does it: remove, then the notice.
  static void Remove(S32 index) {
    L_MUTEX_HOLD hold(RES_AIS_TARGETS);
    const U32 mmsi = T_NMEA_pGetAisPool()->TargetStruct[index].aisInfo.MMSI;
    ais_RemoveTarget(T_NMEA_pGetAisPool(), static_cast<unsigned>(index));
    T_NAV_vDeleteTargetListIndex(mmsi, index);
  }
  static AIS_LIST_VIEW View() { return T_NAV_EDIT_sAisListView(); }
  static void Draw() {
    infotest::Screen s;
    T_NAV_vAisRenderTargetList(s.pBitmap, &s.spec);
  }
};

TEST_F(AisList, OpensOnlyWithTargetsShown) {
  EXPECT_FALSE(T_NAV_vAisTargetListSetup()) << "empty pool";
  Targets(2);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_FALSE(T_NAV_vAisTargetListSetup()) << "targets hidden";
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_AIS_LIST);
  EXPECT_EQ(View().nMMSI, kFirstMMSI);
  PressKeys("x");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(AisList, TwelveTargetsScrollFromTheNinth) {
  Targets(12);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  ClearSemas();
  PressKeys("n");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "above the first";
  PressKeys("sssssss");
  EXPECT_EQ(View().nSelIndex, 7);
  EXPECT_EQ(View().nStartIndex, 0);
  PressKeys("s");
  EXPECT_EQ(View().nStartIndex, 1);
  PressKeys("sss");
  EXPECT_EQ(View().nSelIndex, 11);
  EXPECT_EQ(View().nStartIndex, 4);
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 11);
  ClearSemas();
  PressKeys("s");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD)) << "below the last";
  ClearSemas();
  PressKeys("w");
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
  ClearSemas();
  MSG_KEY_CHANGE menu = testsupport::Key(KEY_BIT_MENU);
  EXPECT_TRUE(T_NAV_EDIT_bHandleKeys(&menu)) << "the list swallows every other key";
  EXPECT_TRUE(Signalled(SEMA_KEYCLICK_BAD));
}

TEST_F(AisList, SelectionFollowsItsTargetWhenTargetsLeave) {
  Targets(6);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  PressKeys("sss");  // the fourth target
  Remove(3);         // the selected one: the next takes its place
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 4);
  Draw();
  EXPECT_EQ(View().nSelIndex, 3);
  Remove(0);  // one in front: the selection moves up with its target
  Draw();
  EXPECT_EQ(View().nSelIndex, 2);
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 4);
  PressKeys("s");  // the last target
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 5);
  Remove(3);  // the last one: the previous takes its place
  Draw();
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 4);
  EXPECT_EQ(View().nSelIndex, 2);
  // Two notices before the list looks again: it follows the last word.
  Remove(2);
  Remove(1);
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 1);
}

// The pool's time-out sends its notice holding the AIS lock, while the list's
// drawing holds the dialogs' lock and then takes the AIS lock: the notice must
// not wait for the dialogs' lock, or the two wait on each other for ever. It is
// kept and applied at the next drawing.
TEST_F(AisList, ARemovalNoticeDoesNotWaitForTheListsLock) {
  Targets(6);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  PressKeys("sss");
  std::atomic<bool> bHeld{false}, bRelease{false}, bNoticed{false};
  std::thread drawing([&] {
    L_MUTEX_HOLD hold(RES_NAV_EDIT);
    bHeld = true;
    TEST_bWaitUntil([&] { return bRelease.load(); });
  });
  ASSERT_TRUE(TEST_bWaitUntil([&] { return bHeld.load(); }));
  std::thread timeout([&] {
    Remove(3);
    bNoticed = true;
  });
  const bool bReturned = TEST_bWaitUntil([&] { return bNoticed.load(); });
  bRelease = true;
  drawing.join();
  timeout.join();
  EXPECT_TRUE(bReturned) << "the notice waited for the dialogs' lock";
  Draw();
  EXPECT_EQ(View().nMMSI, kFirstMMSI + 4);
  EXPECT_EQ(View().nSelIndex, 3);
}

TEST_F(AisList, EastMovesTheCursorOntoTheTargetAndCloses) {
  Targets(3);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5500000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -9800000, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 45.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SDTM"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  PressKeys("se");
  EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
  float lat = 0;
  EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("ICTD"), &lat, nullptr, nullptr));
  EXPECT_NEAR(lat, 44.01f, 1e-4);
  S32 y = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr));
}

TEST_F(AisList, ListAsDrawn) {
  H_DATABASE_bUpdateEverythingU32(FCID("SITF"), F_12HOUR, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Targets(9);
  ASSERT_TRUE(T_NAV_vAisTargetListSetup());
  PressKeys("ss");
  infotest::Screen s;
  T_NAV_vAisRenderTargetList(s.pBitmap, &s.spec);
  ::CheckScreen(*s.pBitmap, "navinfo", "ais_list");
}

}  // namespace
