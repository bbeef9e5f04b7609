// The NMEA 2000 alarms against their settings: the raise and clear mails to
// the alarm manager as depth, temperature, fuel and engine reports change.
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "Nmea2k/nmea2k_alarm.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "n2k_test.h"
#include "runtime/h_memory.h"
#include "tone/t_tone.h"

namespace {

// Feeds values to the CAlarm singleton and compares the mails it posts to M_ALARM with an expected
// list. The fixture stores thresholds and units in the database, then hands a value straight to
// vCheckNMEA2KAlarms; the last test goes through Feed and OnTick instead. Mails() empties the
// mailbox, so an expectation covers just what was posted since the previous drain. CAlarm
// remembers what it has raised, so the order of steps within a test matters.
struct Mail {
  CMD_ID cmd;
  U32 priority;
  std::string text;
  bool operator==(const Mail &o) const { return cmd == o.cmd && priority == o.priority && text == o.text; }
};

// The command is read through GENERIC_MESSAGE first because set and clear mails have different
// layouts. The text is copied into a std::string before the mail is released, so no pointer into
// freed memory remains; a null text becomes "".
std::vector<Mail> Mails() {
  std::vector<Mail> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_SET_ALARM) {
      auto *s = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
      EXPECT_EQ(s->InitialToneID, TONE_GENERAL_ALERT);
      out.push_back({g->Cmd, static_cast<U32>(s->Priority), s->pMessageString ? s->pMessageString : ""});
    } else {
      out.push_back({g->Cmd, static_cast<U32>(reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p)->Priority), ""});
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

class Alarms : public N2kTest {
 protected:
  void SetUp() override {
    N2kTest::SetUp();
    alarm = CAlarm::pGetInstance();
  }
  void TearDown() override {
    CAlarm::vReleaseAlarmInstance();
    N2kTest::TearDown();
  }
  // The id must have at least four characters, as FCID is built from id[0] to id[3].
  static void Setting(const char *id, float v, DATA_TYPE type) {
    H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, type, nullptr, DB_TIMEOUT_NEVER);
  }
  static void U32Setting(const char *id, U32 v) {
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  }
  void Check(DATA_ID id, float f) {
    DB_DATA_TYPE v;
    v.fVal = f;
    alarm->vCheckNMEA2KAlarms(id, &v);
  }
  void CheckRaw(DATA_ID id, U32 raw) {
    DB_DATA_TYPE v;
    v.u32Val = raw;
    alarm->vCheckNMEA2KAlarms(id, &v);
  }
  static float Feet(float ft) { return static_cast<float>(dConvertToInternal(ft, D_DEPTH, U_FEET)); }
  CAlarm *alarm = nullptr;
};

TEST_F(Alarms, ShallowWaterRaisesBelowAndClearsAboveItsThreshold) {
  Setting("SDA1", Feet(10.0f), D_DEPTH);
  U32Setting("SUDP", U_FEET);
  const struct {
    float ft;
    std::vector<Mail> mails;
  } steps[] = {
      {12.0f, {}},
      {9.5f, {{CMD_ID_SET_ALARM, SHALLOW_WATER_DEPTH2_ALARM, "NMEA2K Shallow Water Alarm"}}},
      {9.0f, {}},
      {10.0f, {}},
      {10.5f, {{CMD_ID_CLEAR_ALARM, SHALLOW_WATER_DEPTH2_ALARM, ""}}},
  };
  // With a threshold of 10 ft, 9.5 raises, 9.0 is silent because the alarm is already up, exactly
  // 10.0 changes nothing, and 10.5 clears.
  for (const auto &s : steps) {
    Check(DI_DEPTH, Feet(s.ft));
    EXPECT_EQ(Mails(), s.mails) << s.ft;
  }
}

TEST_F(Alarms, DeepWaterWorksWithTheShallowThresholdOff) {
  Setting("SDA1", 0.0f, D_DEPTH);
  Setting("SDA2", Feet(100.0f), D_DEPTH);
  U32Setting("SUDP", U_FEET);
  Check(DI_DEPTH, Feet(120.0f));
  EXPECT_EQ(Mails(), (std::vector<Mail>{{CMD_ID_SET_ALARM, DEEP_WATER_DEPTH2_ALARM, "NMEA2K Deep Water Alarm"}}));
}

TEST_F(Alarms, AirTemperatureAtItsDefaultNeverRaises) {
  Setting("SATP", -41.0f, D_TEMPERATURE);
  for (U32 unit : {U32{U_FAHRENHEIT}, U32{U_CELSIUS}}) {
    U32Setting("SUTE", unit);
    // The values lie on both sides of the -41 setting, -60 below it and -40 just above.
    for (float t : {-60.0f, -40.0f, 0.0f, 60.0f}) Check(DI_AIR_TEMPERATURE_OUTSIDE, t);
  }
  EXPECT_TRUE(Mails().empty());
}

TEST_F(Alarms, EngineReportsFollowTheirOnSetting) {
  U32Setting("SAIA", 1);
  CheckRaw(DI_ENGINE_WATER_FLOW, 1);
  EXPECT_EQ(Mails(), (std::vector<Mail>{{CMD_ID_SET_ALARM, ENGINE_WATER_FLOW_ALARM, "Engine Water Flow Alarm"}}));
  // The same report again must not post a second mail; only the change to 0 does.
  CheckRaw(DI_ENGINE_WATER_FLOW, 1);
  EXPECT_TRUE(Mails().empty());
  CheckRaw(DI_ENGINE_WATER_FLOW, 0);
  EXPECT_EQ(Mails(), (std::vector<Mail>{{CMD_ID_CLEAR_ALARM, ENGINE_WATER_FLOW_ALARM, ""}}));
  // A setting above 1 is put back to off.
  U32Setting("SAI4", 7);
  CheckRaw(DI_ENGINE_OVER_TEMPERATORE, 7);
  // Starting at 9 shows that the 0 read back came from the database, where the check itself
  // rewrote the setting.
  U32 v = 9;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SAI4"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 0u);
}

TEST_F(Alarms, TotalFuelSettingZeroNeverRaises) {
  U32Setting("SAI1", 0);
  for (float level : {0.0f, 0.05f, 0.5f}) Check(DI_TOTAL_FUEL_LEVEL, level);
  EXPECT_TRUE(Mails().empty());
  // A level below the percentage setting raises.
  U32Setting("SAI1", Bits(0.2f));
  Check(DI_TOTAL_FUEL_LEVEL, 0.1f);
  EXPECT_EQ(Mails(), (std::vector<Mail>{{CMD_ID_SET_ALARM, TOTAL_FUEL_ALARM, "Total Fuel Alarm"}}));
}

TEST_F(Alarms, OnTickChecksTheStoredValues) {
  Setting("SDA1", 3.0f, D_DEPTH);
  U32Setting("SUDP", U_METRES);
  Feed(DI_DEPTH, "Depth\nRXN,DST1,Instance 0\n0000000001", 2.4f);
  alarm->OnTick();
  EXPECT_EQ(Mails().size(), 1u);
  // An old value is no value: nothing changes.
  s_now += 20000;
  // The alarm is still raised here, so an empty mailbox also shows that a stale depth does not
  // clear it.
  alarm->OnTick();
  EXPECT_TRUE(Mails().empty());
}

}  // namespace
