// The battery monitor's readings: converter counts to volts, the high-input
// warning, the user's low-battery alarm and the power-down after two low
// readings in a row, each as the messages the alarm and keyboard tasks get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "db_test_support.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sensors/t_sensors.h"
#include "settings/u_shutdown.h"
#include "t_battery_private.h"
#include "tone/t_tone.h"

namespace {

constexpr MBOX ALARMS = M_ALARM;
constexpr MBOX KEYS = M_KEYB;

// One message as a test reads it: "set 5", "clear 78", "shutdown".
std::vector<std::string> Take() {
  // Empties both mailboxes, the alarm task's first. A shutdown therefore stands last in the list
  // whatever the order of sending, and a second call returns only what was sent since.
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(ALARMS)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_SET_ALARM) {
      const auto *s = reinterpret_cast<const ALARM_SET_MESSAGE *>(p);
      out.push_back("set " + std::to_string(s->Priority));
      // Of the two alarms expected here, 5 is the low-battery one and 78 the high-input one; tone
      // and text are checked in passing, so every test that takes a "set" covers them.
      EXPECT_EQ(s->InitialToneID, s->Priority == LOW_BATTERY_ALARM ? TONE_GENERAL_ALERT : TONE_USE_CUSTOM);
      EXPECT_STREQ(s->pMessageString, s->Priority == LOW_BATTERY_ALARM ? "Low Voltage" : "Input Voltage High");
    } else {
      out.push_back("clear " + std::to_string(reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(p)->Priority));
    }
    H_MEMORY_vFree(p);
  }
  while (RTXCMSG *p = L_MBOX_Receive(KEYS)) {
    EXPECT_EQ(reinterpret_cast<const GENERIC_MESSAGE *>(p)->Cmd, CMD_ID_SHUTDOWN);
    out.push_back("shutdown");
    H_MEMORY_vFree(p);
  }
  return out;
}

class Battery : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    battery::vResetState();
    // The monitor finds its receivers through these two items. Without 'TKBD' a power-down cannot
    // be sent, which a test further down relies on.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), ALARMS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), KEYS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    // Drops whatever the set-up itself caused, so each test starts with empty mailboxes.
    Take();
  }
  void TearDown() override {
    Take();
    dbtest::StoreTest::TearDown();
  }
  // Calls the handler directly, without a mailbox or a running task, so its effects are there on
  // return. The message comes from the heap and is not freed here.
  static void Send(FOURCHARID id, DB_DATA_TYPE v, BOOLEAN bValid = TRUE) {
    auto *p = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    p->Header.Cmd = CMD_ID_NEW_DATA;
    p->FourCharId = id;
    p->dbValue = v;
    p->bValid = bValid;
    T_BATTERY_vHandleNewData(&p->Header);
  }
  static void Count(U32 n) {
    DB_DATA_TYPE v{};
    // The converter's count sits above six low bits: 300 becomes 300 << 6 = 0x4B00.
    v.u32Val = n << 6;
    Send(FCID("AD05"), v);
  }
  static void Setpoint(float f) {
    DB_DATA_TYPE v{};
    v.fVal = f;
    Send(FCID("SLBV"), v);
  }
  static float Volts() {
    float f = 0;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("IVLT"), &f, nullptr, nullptr));
    return f;
  }
};

TEST_F(Battery, CountsBecomeVoltsInTenMillivoltSteps) {
  // One count is worth about 0.042 V on top of 0.43 V at zero: 300 counts give 12.60 + 0.43 =
  // 13.03 V. Adding 63 to the raw value changes nothing, as the low six bits do not count. The
  // pairs 180/181 and 418/419 lie on either side of 8 V and 18 V.
  const struct {
    U32 raw;
    float volts;
  } cases[] = {{0x4B00, 13.03f}, {181u << 6, 8.04f}, {180u << 6, 7.99f}, {419u << 6, 18.03f},
               {418u << 6, 17.99f}, {(300u << 6) + 63, 13.03f}, {0, 0.43f}, {1023u << 6, 43.40f}};
  for (const auto &c : cases) EXPECT_FLOAT_EQ(T_BATTERY_fCalcVoltagefromRawAdcValue(c.raw), c.volts) << c.raw;
}

TEST_F(Battery, ReadingsRaiseAndClearTheirAlarmsAndPowerDown) {
  using V = std::vector<std::string>;
  // In the first case 419 counts (18.03 V) raise the warning, 420 adds nothing, the first 418
  // (17.99 V) clears it and the second is silent. In the fourth, 263 raises the alarm, 262 and 263
  // stay silent, and 300 (13.03 V) only arms it again, without a "clear 5", so the last 263 raises
  // it anew. With a set point of 8.0, 180 counts (7.99 V) bring no "set 5", only the power-down
  // count.
  const struct {
    const char *what;
    float setpoint;
    std::vector<U32> counts;
    V expected;
  } cases[] = {
      {"high input raised once, cleared below 18 V", 8.0f, {300, 419, 420, 418, 418}, V{"set 78", "clear 78"}},
      {"one low reading between good ones", 8.0f, {300, 180, 300, 180, 300}, V{}},
      {"two low readings in a row power down once", 8.0f, {300, 180, 180, 180}, V{"shutdown"}},
      {"set point 11.5 V: raised at 11.50 V, again only after a reading above", 11.5f,
       {300, 263, 262, 263, 300, 263}, V{"set 5", "set 5"}},
      {"a set point of 8.0 never raises it", 8.0f, {181}, V{}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The alarm and low-count state outlives a case, so it is reset before the new set point goes
    // in.
    battery::vResetState();
    Setpoint(c.setpoint);
    // A change of set point can send a message of its own, so the mailboxes are emptied before the
    // readings begin.
    Take();
    for (U32 n : c.counts) Count(n);
    EXPECT_EQ(Take(), c.expected);
  }
  // 263 counts is 11.48 V, 262 is 11.44 V: both at or below the set point.
  EXPECT_FLOAT_EQ(T_BATTERY_fCalcVoltagefromRawAdcValue(263u << 6), 11.48f);
}

TEST_F(Battery, TheVoltageIsPublishedAndOffClearsALowBatteryAlarm) {
  Count(300);
  EXPECT_FLOAT_EQ(Volts(), 13.03f);
  Setpoint(12.0f);
  // About 10.9 V: below the 12.0 V set point, but well above the 8 V at which readings count
  // towards a power-down.
  Count(250);
  EXPECT_EQ(Take(), (std::vector<std::string>{"set 5"}));
  // Setting 8.0 clears the standing alarm at once, with no new reading in between.
  Setpoint(8.0f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"clear 5"}));
}

// The voltage lasts twice as long as its converter item, which never expires.
TEST_F(Battery, TheVoltageLastsTwiceAsLongAsItsConverterItem) {
  struct Case {
    U32 u32ItemTimeOut, u32Expected;
  };
  // Doubling is done in 32 bits: 0xFFFFFFFF twice leaves 0xFFFFFFFE, still practically endless,
  // while 3 becomes 6.
  for (const Case c : {Case{DB_TIMEOUT_NEVER, 0xFFFFFFFEu}, Case{3, 6}}) {
    H_DATABASE_vDeleteEntry(FCID("TBAT"));
    // The converter item must already hold its time-out when the monitor is initialised and takes
    // the reading, since the voltage's time-out is derived from it.
    H_DATABASE_bUpdateEverythingU32(FCID("AD05"), 300u << 6, P_NORMAL, D_UNKNOWN, nullptr, c.u32ItemTimeOut);
    T_BATTERY_vInit();
    Count(300);
    DB_ATTRIBUTES a{};
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("IVLT"), nullptr, nullptr, &a));
    EXPECT_EQ(a.u32TimeOut, c.u32Expected) << "item time-out " << c.u32ItemTimeOut;
    Take();
  }
}

TEST_F(Battery, ALostReadingIsLoggedAndTheMonitorWaitsForTheNext) {
  Count(180);
  DB_DATA_TYPE v{};
  v.u32Val = 180u << 6;
  // Carries the same low value as its neighbours, so only bValid sets it apart. Had it counted, or
  // merely been skipped, the next reading would already have sent the shutdown.
  Send(FCID("AD05"), v, FALSE);  // no reset: the low count starts afresh
  Count(180);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  Count(180);
  EXPECT_EQ(Take(), std::vector<std::string>{"shutdown"});
}

TEST_F(Battery, AKeyboardTaskNotYetKnownIsAskedAtTheNextLowReading) {
  H_DATABASE_vDeleteEntry(FCID("TKBD"));
  Count(180);
  Count(180);
  // Two low readings are enough, but with no mailbox to send to the monitor does not mark the
  // shutdown as requested. That lets the third reading try again; once the flag is set, further
  // low readings send nothing.
  EXPECT_FALSE(battery::s_bWaitingForShutdown);
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), KEYS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  Count(180);
  EXPECT_EQ(Take(), std::vector<std::string>{"shutdown"});
  EXPECT_TRUE(battery::s_bWaitingForShutdown);
}

}  // namespace
