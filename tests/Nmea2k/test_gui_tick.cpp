// The framework's second tick: 'SNID' follows the data, the engine pages
// offered follow the engines found, lost sources raise their alarm, and a
// changed offset setting reaches the stored values.
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "Nmea2k/nmea2k_alarm.h"
#include "n2k_test.h"
#include "runtime/h_memory.h"

namespace {

class Tick : public N2kTest {
 protected:
  void SetUp() override {
    N2kTest::SetUp();
    // Clears what the tick remembers from an earlier test, so that the first TickAt starts from a
    // known state.
    GUI_vResetTickForTest();
    // Directs alarm messages to M_ALARM, the mailbox that SetAlarms reads.
    Item("TALR", M_ALARM);
    Item("IERD", 1);
    Item("CCST", 3);
    ASSERT_TRUE(GUI_bStart());
  }
  // Moves the test clock on by dt milliseconds before ticking, so the tick sees the new time.
  static void TickAt(U32 dt) {
    s_now += dt;
    GUI_OnTick();
  }
  // Returns the texts of the alarms set and empties the mailbox on the way, so a call also serves
  // to discard older messages.
  static std::vector<std::string> SetAlarms() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      // The text is copied into a std::string before the mail is released below.
      if (g->Cmd == CMD_ID_SET_ALARM) out.push_back(reinterpret_cast<ALARM_SET_MESSAGE *>(p)->pMessageString);
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
};

TEST_F(Tick, EnginePagesFollowTheEnginesFound) {
  TickAt(0);
  EXPECT_EQ(Get("SVNE"), 0u);
  EXPECT_EQ(Get("SVN1"), 0u);
  Feed(DI_ENGINE0_RPM, "Engine\nRXN,ENG,Instance 0\n3", 1000.0f);
  TickAt(1000);
  EXPECT_EQ(Get("SVNE"), 0u);
  EXPECT_EQ(Get("SVN1"), 1u);
  // The data ID is the same as before; the other instance in the source text is what makes this a
  // second engine.
  Feed(DI_ENGINE0_RPM, "Engine\nRXN,ENG,Instance 1\n3", 1000.0f);
  TickAt(500);  // within the second: nothing yet
  EXPECT_EQ(Get("SVNE"), 0u);
  // 500 + 500 completes the second, and the new engine is now counted.
  TickAt(500);
  EXPECT_EQ(Get("SVNE"), 1u);
  EXPECT_EQ(Get("SVN1"), 1u);
}

TEST_F(Tick, SimulationOffersTheOneEnginePage) {
  Item("CCST", 4);
  Item("IERD", 0);
  TickAt(0);
  EXPECT_EQ(Get("SVNE"), 0u);
  EXPECT_EQ(Get("SVN1"), 1u);
  EXPECT_EQ(Get("SNID"), 1u);
}

TEST_F(Tick, SnidFollowsFreshDataAndLossesRaiseTheirAlarm) {
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n1", 3.0f);
  TickAt(1000);
  EXPECT_EQ(Get("SNID"), 1u);
  // Five seconds without a new value are enough to make the data count as absent.
  TickAt(5000);
  EXPECT_EQ(Get("SNID"), 0u);
  // Throws away earlier messages, so that the list below holds only what the next 60 ticks raise.
  // One entry then shows that the loss is reported once and not at each tick.
  SetAlarms();
  for (int i = 0; i < 60; ++i) TickAt(1000);
  EXPECT_EQ(SetAlarms(), std::vector<std::string>{"Depth"});
}

TEST_F(Tick, ChangedOffsetSettingsReachTheValues) {
  MESSAGE_NEW_DATA m{};
  m.Header.Cmd = CMD_ID_NEW_DATA;
  m.FourCharId = FCID("SOD1");
  m.dbValue.fVal = 0.5f;
  m.bValid = TRUE;
  // The offset is set before the depth arrives: 3.0 + 0.5 is stored as 3.5.
  GUI_vHandleNewData(&m);
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n1", 3.0f);
  EXPECT_EQ(Float(Read(DI_DEPTH)), 3.5f);
}

TEST_F(Tick, ShallowWaterAlarmWithTheDepthOffset) {
  H_DATABASE_bUpdateEverythingFloat(FCID("SDA1"), 3.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
  Item("SUDP", U_METRES);
  CDataSource::ApplyOffsetSetting(FCID("SOD1"), 0.5f);
  // The limit of 3.0 is compared with the depth after the offset: 2.6 + 0.5 = 3.1 stays silent,
  // 2.4 + 0.5 = 2.9 raises the alarm, and 4.0 + 0.5 = 4.5 clears it.
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n1", 2.6f);
  TickAt(1000);
  EXPECT_TRUE(SetAlarms().empty());
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n1", 2.4f);
  TickAt(1000);
  EXPECT_EQ(SetAlarms(), std::vector<std::string>{"NMEA2K Shallow Water Alarm"});
  Feed(DI_DEPTH, "Depth\nRXN,DST,Instance 0\n1", 4.0f);
  TickAt(1000);
  bool cleared = false;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    cleared = cleared || reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd == CMD_ID_CLEAR_ALARM;
    H_MEMORY_vDumpMail(p);
  }
  EXPECT_TRUE(cleared);
  CAlarm::vReleaseAlarmInstance();
}

}  // namespace
