// This unit's own sonar sources: the mirror of a control change onto its saved
// setting, a source switched to this unit's transducer, a source choice
// applied, a source's own settings restored and the local ping mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LSVC/l_mbox.h"
#include "mbox_id.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"

namespace {

class OwnSources : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    U32Item("SMAC", 0x0A0B0C);
    U32Item("ITXD", 1);
  }
  // Whether the ping task was told of the id through its mailbox.
  static bool Told(const char *id) {
    bool told = false;
    while (RTXCMSG *p = L_MBOX_Receive(M_PING)) {
      told = told || reinterpret_cast<MESSAGE_NEW_DATA *>(p)->FourCharId == FCID(id[0], id[1], id[2], id[3]);
      H_MEMORY_vDumpMail(p);
    }
    return told;
  }
};

TEST_F(OwnSources, AControlChangeOfAnOwnSourceIsMirroredOntoItsPair) {
  H_DATABASE_bRegisterForDataWithConditions(FCID("YJIG"), M_PING, TRUE, FALSE, FALSE);
  g_sPing.u32LocalPingMask = 0x1;
  EXPECT_TRUE(T_N_PING_bControlChangeSend(FCID("SJIG"), TRUE, 0, nullptr));
  EXPECT_EQ(Item("YJIG"), 1u);
  EXPECT_TRUE(g_sPing.bJiggingModeOn) << "the task's reaction ran at once";
  EXPECT_FALSE(Told("YJIG")) << "and not again through the data store";
  // A control of the 360 head only: not this unit's source, nothing mirrored.
  T_N_PING_bControlChangeSend(FCID("YSPL"), 3, 0, nullptr);
  EXPECT_EQ(Item("MS09", 0xAB), 0xABu);
  // An id outside the table.
  T_N_PING_bControlChangeSend(FCID("SSTS"), 5, 0, nullptr);
  EXPECT_EQ(Item("SSTS", 0xAB), 0xABu);
  // A row of several sources is mirrored once.
  g_sPing.u32LocalPingMask = 0x7;
  T_N_PING_bControlChangeSend(FCID("YSNF"), 33, 0, nullptr);
  EXPECT_EQ(Item("SSNF"), 33u);
}

TEST_F(OwnSources, TheControlTable) {
  U32 mask = 0;
  EXPECT_EQ(T_N_PING_fcidTranslateRemoteFcid(FCID("YSSR"), &mask), FCID("SSSR"));
  EXPECT_EQ(mask, 0x6u);
  EXPECT_EQ(T_N_PING_fcidTranslateRemoteFcid(FCID("MHBT"), &mask), FCID("YHBT"));
  EXPECT_EQ(mask, 0x8u);
  EXPECT_EQ(T_N_PING_fcidTranslateRemoteFcid(FCID("ABCD"), &mask), FCID("ABCD"));
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(isFcidOfInterest(FCID("YUDP"), TRUE, FALSE), 0x3u);
  EXPECT_EQ(isFcidOfInterest(FCID("YUDP"), FALSE, TRUE), 0u) << "a control id asked as a saved one";
  EXPECT_EQ(isFcidOfInterest(FCID("SUDP"), FALSE, TRUE), 0x3u);
}

TEST_F(OwnSources, ASourceGetsItsOwnSettingsBack) {
  U32Item("MSSS", 2);
  U32Item("SASR", 1234);
  T_N_PING_vUpdateLocalDatabaseItems(SONAR_SOURCE_360);
  EXPECT_EQ(Item("YMSS"), 2u);
  EXPECT_EQ(Item("YASR"), 1234u);
  EXPECT_EQ(Item("YISO"), 0u) << "a saved setting without a value gives 0";
  EXPECT_EQ(Item("YBMT"), 255u) << "except the bow mount";
  EXPECT_EQ(Item("YSSV", 0xAB), 0xABu) << "a 2-D control is not the 360 head's";
}

// At start-up the sources can be set up before the sonar engine has written
// its defaults: a control first made from a missing saved setting still takes
// the engine's default, which is what the menus then show.
TEST_F(OwnSources, AFallbackBeforeTheEnginesDefaultGivesWayToIt) {
  T_N_PING_vUpdateLocalDatabaseItems(SONAR_SOURCE_2D);
  EXPECT_EQ(Item("YSNF"), 0u);
  H_DATABASE_bUpdateEverythingU32(FCID("SSNF"), 25, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YSNF"), 25, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  EXPECT_EQ(Item("YSNF"), 25u);
  // A control another source left is still replaced when the saved setting is missing.
  H_DATABASE_bUpdateValueU32(FCID("YSMD"), 3, P_NORMAL);
  T_N_PING_vUpdateLocalDatabaseItems(SONAR_SOURCE_2D);
  EXPECT_EQ(Item("YSMD"), 0u);
}

// At start-up the ping task sets its sources up (once or more) while the task
// that owns the settings writes its defaults: first each saved setting, then
// its control. Whatever the order of the two, every control of the source
// ends with its saved setting's value. Steps: P the ping task sets the source
// up, S the owner writes the saved settings, C the owner writes the controls,
// M the ping task reads its mailbox.
TEST_F(OwnSources, EveryControlEndsWithTheOwnersDefaultWhateverTheStartUpOrder) {
  constexpr U32 kDefault = 7;  // neither fallback (0, or 255 for the bow mount)
  const char *const orders[] = {"PPSCM", "PSCM", "SCPM", "SPCM", "PMSCM", "PMPSCM", "PPMSCM", "PSMCM", "PMSMCM"};
  for (const char *order : orders) {
    for (U32 source = SONAR_SOURCE_2D; source <= SONAR_SOURCE_360; ++source) {
      for (const bool bLocal : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "order " << order << ", source " << source << ", local " << bLocal);
        H_DATABASE_vInit();
        Drain(M_PING);
        vRegisterFcidsOfInterest();
        g_sPing.u32LocalPingMask = bLocal ? 1u << source : 0u;
        std::vector<std::pair<FOURCHARID, FOURCHARID>> rows;  // control, saved setting
        FOURCHARID control = 0, saved = 0;
        U32 mask = 0;
        for (U32 n = 0; T_N_PING_bControlRow(n, &control, &saved, &mask); ++n)
          if ((mask & (1u << source)) != 0) rows.emplace_back(control, saved);
        ASSERT_FALSE(rows.empty());
        for (const char *step = order; *step != '\0'; ++step) {
          for (const auto &[c, s] : rows) {
            if (*step == 'S')
              H_DATABASE_bUpdateEverythingU32(s, kDefault, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
            if (*step == 'C')
              H_DATABASE_bUpdateEverythingU32(c, kDefault, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
          }
          if (*step == 'P') T_N_PING_vUpdateLocalDatabaseItems(source);
          if (*step == 'M') T_N_PING_vDrainMailbox();
        }
        for (const auto &[c, s] : rows) {
          U32 value = 0;
          ASSERT_TRUE(H_DATABASE_bFetchU32(c, &value, nullptr, nullptr));
          EXPECT_EQ(value, kDefault) << "control " << std::string(reinterpret_cast<const char *>(&c), 4);
          ASSERT_TRUE(H_DATABASE_bFetchU32(s, &value, nullptr, nullptr));
          EXPECT_EQ(value, kDefault) << "saved setting " << std::string(reinterpret_cast<const char *>(&s), 4);
        }
      }
    }
  }
}

TEST_F(OwnSources, ASourceSwitchedToThisUnitsTransducer) {
  U32Item("SSTS", 1);  // 2-D only
  U32Item("ELPM", 0);
  U32Item("ENPM", 0x4);
  EXPECT_FALSE(T_N_PING_vSwitchToLocalSonar(SONAR_SOURCE_FV));
  EXPECT_EQ(Item("ELPM"), 0u);
  EXPECT_EQ(Item("ENPM"), 0x4u) << "masks untouched";
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_FV), NETWORK_CLIENT_STATE_INIT);
  U32Item("SSTS", 10);
  EXPECT_TRUE(T_N_PING_vSwitchToLocalSonar(SONAR_SOURCE_FV));
  EXPECT_EQ(Item("ELPM"), 0x4u);
  EXPECT_EQ(Item("ENPM"), 0u);
  EXPECT_EQ(Item("YST3"), 10u);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_FV), NETWORK_CLIENT_STATE_LOCAL);
  EXPECT_EQ(g_au32SonarSourceMAC[SONAR_SOURCE_FV].load(), 0x0A0B0Cu);
  EXPECT_TRUE(std::find(EnableCalls().begin(), EnableCalls().end(), ENABLE_CALL{"vMenuSideScanFrequency 10", TRUE}) !=
              EnableCalls().end());
}

TEST_F(OwnSources, AChoiceOfAnotherUnitLeavesTheSourceDisconnected) {
  U32Item("SSTS", 10);
  T_N_PING_vUpdateSonarSource(0x112233, SONAR_SOURCE_2D);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_DISCONNECTED);
  EXPECT_EQ(g_au32SonarSourceMAC[0].load(), 0x112233u);
  // This unit again: local, with its own transducer.
  U32Item("SSES", 0x1);
  T_N_PING_vUpdateSonarSource(0xFF0A0B0C, SONAR_SOURCE_2D);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_LOCAL);
  EXPECT_EQ(Item("ELPM"), 0x1u);
  EXPECT_EQ(Item("YST1"), 10u);
  // Without this unit's MAC nothing but the choice is kept.
  H_DATABASE_vDeleteEntry(FCID("SMAC"));
  T_N_PING_vUpdateSonarSource(0x445566, SONAR_SOURCE_2D);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_LOCAL);
  EXPECT_EQ(g_au32SonarSourceMAC[0].load(), 0x445566u);
}

TEST_F(OwnSources, ThePingMaskIsWrittenWhole) {
  U32Item("ELPM", 0x30);
  T_N_PING_vSetPingBitMask(1, 0, 4, 0);
  EXPECT_EQ(Item("ELPM"), 0x35u);
  T_N_PING_vSetPingBitMask(0, 7, 0, 9);
  EXPECT_EQ(Item("ELPM"), 0x3Au);
  U32Item("ENPM", 0x4);
  EXPECT_EQ(T_N_PING_u32GetSourcesSelectedByLocal(), 0x3Eu);
}

}  // namespace
