// The NMEA 2000 alarm settings: their menus follow 'SNID' and the system
// state, are registered once per availability and withdrawn whole; the
// reset writes every default.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "alarm_fakes.h"
#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "alarm/t_alarm.h"
#include "texts/text_tables.h"

namespace {

class AlarmMenus : public AlarmFixture {
 protected:
  // Writing the item only puts a message into the task's mailbox. The mailbox is served right
  // after, in the test's own thread, so the menus have followed the change when Notify returns.
  static void Notify(FOURCHARID id, U32 value) {
    H_DATABASE_bUpdateValueU32(id, value, P_NORMAL);
    // The subscription delivers the change to mailbox 20.
    T_ALARM_vServeMailbox();
  }
  // Counts the calls recorded since the last FAKE_vClear, not the entries present now. A full
  // registration gives 3 + 5 + 9 = 17; the timer's entries are recorded as "action" and are left
  // out.
  static int Registered() { return FAKE_nCount("submenu") + FAKE_nCount("slider") + FAKE_nCount("selector"); }
};

TEST_F(AlarmMenus, NoDataInTheNormalStateMeansNoMenusUntilSimulation) {
  H_DATABASE_bUpdateValueU32(FCID("SNID"), 0, P_NORMAL);
  T_ALARM_vServeMailbox();
  // Even an explicit call registers nothing while 'SNID' is 0 and the system is in its normal
  // state.
  T_ALARM_vRegisterMenu();
  EXPECT_EQ(Registered(), 0);
  // 'SNID' is still 0 here, so the change of the system state alone brings the menus up.
  Notify(FCID("CCST"), 4);
  EXPECT_TRUE(T_ALARM_bMenusRegistered());
  EXPECT_EQ(FAKE_nCount("submenu"), 3);
  EXPECT_EQ(FAKE_nCount("slider"), 5);
  EXPECT_EQ(FAKE_nCount("selector"), 9);
}

TEST_F(AlarmMenus, RegistrationOrderPrioritiesAndItems) {
  Notify(FCID("SNID"), 1);
  std::vector<S64> priorities;
  std::vector<U32> ids;
  // Walks through the calls of every kind in the order they were made, so the lists below also fix
  // how sub-menus, sliders and selectors follow one another.
  for (const FAKE_CALL &c : FAKE_vecCalls()) {
    if (c.what == "submenu") {
      EXPECT_EQ(c.pv2, static_cast<const void *>(&Startup_Tab_Alarms)) << "the start-up task's Alarms tab";
      EXPECT_EQ(c.data, (std::vector<U32>{1, 1})) << "one entry naming the group itself";
      priorities.push_back(c.s64Arg);
    } else if (c.what == "slider" || c.what == "selector") {
      priorities.push_back(c.s64Arg);
      ids.push_back(c.data[0]);
    }
  }
  // 17 priorities, one for each sub-menu, slider and selector. The ids below are 14, since a
  // sub-menu has no database item.
  EXPECT_EQ(priorities,
            (std::vector<S64>{571, 553, 539, 543, 544, 562, 563, 572, 573, 574, 575, 576, 577, 578, 579, 580, 582}));
  EXPECT_EQ(ids, (std::vector<U32>{FCID("SDA1"), FCID("SDA2"), FCID("SATP"), FCID("SWTP"), FCID("SAI1"), FCID("SAI2"),
                                   FCID("SAI4"), FCID("SAI5"), FCID("SAI6"), FCID("SAI7"), FCID("SAI8"), FCID("SAI9"),
                                   FCID("SAIA"), FCID("SAIC")}));
  for (const FAKE_CALL &c : FAKE_vecCalls("slider")) {
    EXPECT_EQ(c.data[3], c.data[0] == FCID("SAI1") ? 1u : 0u) << "only the fuel slider has a suffix";
    EXPECT_EQ(c.data[2], 1u) << "no right text";
  }
  for (const FAKE_CALL &c : FAKE_vecCalls("selector")) {
    EXPECT_EQ(c.pv2, static_cast<const void *>(&ALARM_NMEA2K_Engine));
    EXPECT_EQ(c.data[1], 2u);
    EXPECT_EQ(c.data[2], 0u);
    EXPECT_EQ(c.data[3], 1u);
  }
  // The sliders' items carry their data types, and absent ones their
  // defaults: the air alarm starts off (-41), not at 0 °F, which any air
  // temperature heard would exceed.
  DB_ATTRIBUTES a{};
  // Starts at a value that is neither default, so that the -41 and the 0 expected below must have
  // come from the database.
  float f = 1.0f;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SATP"), &f, nullptr, &a));
  EXPECT_EQ(a.DataType, D_TEMPERATURE);
  EXPECT_EQ(f, -41.0f);
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SWTP"), &f, nullptr, &a));
  EXPECT_EQ(f, 0.0f);
}

TEST_F(AlarmMenus, DataGoingAwayWithdrawsEverythingAndComingBackRegistersOnce) {
  Notify(FCID("SNID"), 1);
  Notify(FCID("SNID"), 2);  // a second change while registered: nothing twice
  EXPECT_EQ(Registered(), 17);
  // Drops the 17 registrations, so that what is counted from here on belongs to the withdrawal.
  FAKE_vClear();
  Notify(FCID("SNID"), 0);
  EXPECT_FALSE(T_ALARM_bMenusRegistered());
  EXPECT_EQ(FAKE_nCount("unmain"), 3);
  std::set<const void *> removed;
  for (const FAKE_CALL &c : FAKE_vecCalls("unsub")) removed.insert(c.pv);
  // 14 different addresses in 14 calls: the 5 sliders and 9 selectors are each removed once. The
  // count alone would also accept one removed twice and another forgotten.
  EXPECT_EQ(removed.size(), 14u);
  EXPECT_EQ(FAKE_nCount("unsub"), 14);
  FAKE_vClear();
  Notify(FCID("SNID"), 1);
  EXPECT_EQ(Registered(), 17);
}

TEST_F(AlarmMenus, ResetWritesTheDefaults) {
  // Values other than the defaults, so that the reset has something to overwrite. The timer's
  // value is set in memory too, because the reset treats the stored and the running value
  // differently.
  H_DATABASE_bUpdateValueU32(FCID("STAW"), 77, P_NORMAL);
  H_DATABASE_bUpdateValueFloat(FCID("SATP"), 12.0f, P_NORMAL);
  T_ALARM_vSetTimerValue(77);
  auto *p = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->Cmd = CMD_ID_RESET_POS;
  T_ALARM_vHandleMessage(p);
  float f = 0;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SATP"), &f, nullptr, nullptr));
  EXPECT_EQ(f, -41.0f);
  for (const char *id : {"SDA1", "SDA2", "SWTP", "SAI1"}) {
    DB_ATTRIBUTES a{};
    // FCID takes four single characters, hence the indexing of the id string.
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, nullptr, &a)) << id;
    EXPECT_EQ(f, 0.0f) << id;
  }
  for (const char *id : {"STAW", "SAI2", "SAI4", "SAI5", "SAI6", "SAI7", "SAI8", "SAI9", "SAIA", "SAIC"}) {
    // Starts at 1, so that a 0 can only come from the fetch.
    U32 u = 1;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, nullptr)) << id;
    EXPECT_EQ(u, 0u) << id;
  }
  EXPECT_EQ(T_ALARM_sTimerState().u32Value, 77u) << "the value in memory stays until the next start";
}

TEST_F(AlarmMenus, TimerEntriesAreRegisteredAtStart) {
  // The fixture cleared the calls of the start: run it again on a fresh task.
  T_ALARM_vResetState();
  // Starting the database afresh drops every item, so the tone mailbox has to be published again
  // before T_ALARM_vInit runs: the task does not get going without it.
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("TTON"), MB_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // 3723 s = 1 * 3600 + 2 * 60 + 3, which the start has to split into 1 h 2 min 3 s. Three
  // different numbers show up any mix-up of the fields.
  H_DATABASE_bUpdateEverythingU32(FCID("STAW"), 3723, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
  FAKE_vClear();
  T_ALARM_vInit();
  const auto actions = FAKE_vecCalls("action");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].s64Arg, 596);
  EXPECT_EQ(actions[0].pv, static_cast<const void *>(&ALARM_Timer_Setup));
  EXPECT_EQ(actions[1].s64Arg, 597);
  EXPECT_EQ(actions[1].pv, static_cast<const void *>(&ALARM_Start_Timer));
  for (const FAKE_CALL &c : actions) {
    EXPECT_EQ(c.pv2, static_cast<const void *>(&Startup_Tab_Alarms)) << "the start-up task's Alarms tab";
  }
  const ALARM_TIMER_STATE t = T_ALARM_sTimerState();
  EXPECT_EQ(t.u32Hours, 1u);
  EXPECT_EQ(t.u32Minutes, 2u);
  EXPECT_EQ(t.u32Seconds, 3u);
  // The start publishes the task's own mailbox, 20, under 'TALR', where senders look it up.
  U32 talr = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TALR"), &talr, nullptr, nullptr));
  EXPECT_EQ(talr, 20u);
}

}  // namespace
