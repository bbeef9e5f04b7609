// The water-temperature task's readings as its mailbox gets them: converter
// words through the curve and the user's offset into the store, the choice of
// the displayed temperature, the units, and the alarm machine, each checked
// by the items written and the messages the alarm task and the link get.
#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "accessory/t_gateway.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "db_test_support.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "sensors/t_sensors.h"
#include "system_state.h"
#include "tone/t_tone.h"
#include "t_temp_private.h"
#include "temp_mail.h"
#include "test_tasks.h"

namespace {

// The alarm task's and the link's mail as a test reads it: "set 70 Temp.
// Alarm", "clear 70", "link 24".
std::vector<std::string> Take() {
  // Alarm mail is drained before link mail, so the result lists alarm entries first whatever order
  // they were posted in. Reading empties both boxes, so a second call straight after returns an
  // empty list, and a test can call this just to discard mail.
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    // Whatever in the alarm box is not a set command is read as a clear message, so a third kind
    // of message would be misread here.
    if (g->Cmd == CMD_ID_SET_ALARM) {
      const auto *s = reinterpret_cast<const ALARM_SET_MESSAGE *>(p);
      EXPECT_EQ(s->InitialToneID, TONE_GENERAL_ALERT);
      out.push_back("set " + std::to_string(s->Priority) + " " + s->pMessageString);
    } else {
      out.push_back("clear " + std::to_string(reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(p)->Priority));
    }
    H_MEMORY_vFree(p);
  }
  while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
    auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
    EXPECT_EQ(*static_cast<U8 *>(g->gwdata), 1);
    out.push_back("link " + std::to_string(g->datatype));
    // The payload is a separate allocation reached only through the message, so it has to be freed
    // before the message itself.
    H_MEMORY_vFree(g->gwdata);
    H_MEMORY_vFree(p);
  }
  return out;
}

// Runs the temperature code without its task: readings and settings are handed straight to the
// handlers on the test's own thread, so their effects can be checked as soon as the call returns.
class Temp : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    temp::vResetState();
    // Names M_ALARM as the alarm mailbox, the same box that Take reads.
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    temp::vSetDefaultSettings(FALSE);
    // Skips the alarm machine's five-second start delay, so tests can expect alarms from the first
    // reading. A test that calls vResetState itself has to set this again or step the clock past
    // the delay.
    temp::s_bStartDelayComplete = TRUE;
    Take();
  }
  void TearDown() override {
    // Frees mail a test left unread, so that it cannot show up in the next test's expectations.
    Take();
    temp::vResetState();
    dbtest::StoreTest::TearDown();
  }
  static void Send(FOURCHARID id, DB_DATA_TYPE v, BOOLEAN bValid = TRUE) { TempNewData(id, v, bValid); }
  static void Raw(const char (&id)[5], U32 raw, BOOLEAN bValid = TRUE) { TempReading(id, raw, bValid); }
  static void Float(const char (&id)[5], float f) {
    DB_DATA_TYPE v{};
    v.fVal = f;
    Send(FCID(id), v);
  }
  // Stores the units before sending the message, so the item and the message agree for code that
  // reads either one.
  static void Units(U32 u) {
    H_DATABASE_bUpdateValueU32(FCID("SUTE"), u, P_NORMAL);
    DB_DATA_TYPE v{};
    v.u32Val = u;
    Send(FCID("SUTE"), v);
  }
  // True only when the item exists and is marked valid; a missing item and an invalid one both
  // count as not stored.
  static bool Stored(const char (&id)[5], float *pf) {
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), pf, &bValid, nullptr) && bValid;
  }
  static void Step(U64 u64Ms) { ASSERT_TRUE(TEST_bStepHeldClock(u64Ms)); }
  // A raw item whose count's curve entry is nearest f.
  static U32 RawFor(float f) {
    // Searches the whole curve for the closest entry; on a tie the lowest count wins. The count
    // sits above six low bits, hence the shift: 24.95 gives count 512, which becomes 0x8000. The
    // resulting temperature is the nearest entry, not exactly f, so callers must allow for the
    // curve's step.
    U32 best = 0;
    for (U32 c = 0; c < temp::LOOKUP_ENTRIES; ++c)
      if (std::fabs(temp::fLookupEntry(c) - f) < std::fabs(temp::fLookupEntry(best) - f)) best = c;
    return best << 6;
  }
};

TEST_F(Temp, ConverterWordsBecomeDegreesAndThoseBeyondTheSensorsRangeAreDropped) {
  const struct {
    U32 raw;
    UNIT_TYPE units;
    float offset;  // display degrees
    bool shown;
    float celsius;
  } cases[] = {
      {0x8000, U_CELSIUS, 0, true, 24.95f},     // count 512
      {0x8000 | 0x3F, U_CELSIUS, 0, true, 24.95f},  // the low six bits are not the count's
      {0x8000, U_CELSIUS, 2.5f, true, 27.45f},
      {0x8000, U_FAHRENHEIT, 9, true, 29.95f},  // 9 °F of offset is 5 °C
      {0, U_CELSIUS, 0, false, 0},              // counts 0 to 66: 99.9, an open input
      {66 << 6, U_CELSIUS, 0, false, 0},
      {67 << 6, U_CELSIUS, -30, true, 69.89f},  // the offset can bring it in
      {928 << 6, U_CELSIUS, 0, false, 0},       // -20.42: at or below -20
      {1023 << 6, U_CELSIUS, 0, false, 0},      // the end stop, -65
      {0x10000, U_CELSIUS, 0, false, 0},        // count 1024: past the curve
      {0xFFFFFFFF, U_CELSIUS, 0, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.raw);
    temp::vResetState();
    // The store outlives each round of the loop. Without these deletions the temperature of an
    // earlier case would still be found, and a dropped reading would look as if it had been shown.
    H_DATABASE_vDeleteEntry(FCID("ITMT"));
    H_DATABASE_vDeleteEntry(FCID("ITMP"));
    temp::s_asSensor[SENSOR_TRANSDUCER].eUnits = c.units;
    temp::s_asSensor[SENSOR_TRANSDUCER].fCalibration = c.offset;
    Raw("AD02", c.raw);
    float f = 0;
    ASSERT_EQ(Stored("ITMT", &f), c.shown);
    EXPECT_EQ(T_TEMP_bIsSensorPresent(0), c.shown ? TRUE : FALSE);
    if (!c.shown) continue;
    EXPECT_NEAR(f, c.celsius, 1e-4);
    // With the transducer as the only sensor present, the displayed temperature must equal its
    // own.
    ASSERT_TRUE(Stored("ITMP", &f));
    EXPECT_NEAR(f, c.celsius, 1e-4);
  }
  // An invalid reading is not one.
  temp::vResetState();
  // The same word gave 24.95 °C above, so only the validity flag can be what rejects it here.
  Raw("AD02", 0x8000, FALSE);
  EXPECT_FALSE(T_TEMP_bIsSensorPresent(0));
}

TEST_F(Temp, CurvePassesItsKnownRowsAndFallsBetweenThem) {
  const struct {
    U32 count;
    float value;
  } rows[] = {{0, 99.9f},    {66, 99.9f},   {67, 99.89f},  {68, 99.34f},   {256, 52.30f},  {512, 24.95f},
              {781, 0.03f},  {782, -0.07f}, {960, -27.92f}, {1016, -60.82f}, {1022, -83.96f}, {1023, -65.0f}};
  for (const auto &r : rows) EXPECT_FLOAT_EQ(temp::fLookupEntry(r.count), r.value) << r.count;
  // The strict fall holds only from count 67 to 1022: counts up to 66 share 99.9, and the last
  // entry rises again, from -83.96 to -65. Any search that relies on the curve's order must leave
  // out both ends.
  for (U32 c = 67; c < 1022; ++c) EXPECT_LT(temp::fLookupEntry(c + 1), temp::fLookupEntry(c)) << c;
}

TEST_F(Temp, OffsetsFollowTheUnitsAndAreClipped) {
  // An offset is a difference, so only the 9/5 scale applies and not the 32 degree shift. The
  // limit is 10 either way: -7 °C becomes -12.6 °F and is clipped to -10.
  const struct {
    UNIT_TYPE from, to;
    float offset, after;
  } cases[] = {{U_FAHRENHEIT, U_CELSIUS, 9, 5.0f},
               {U_CELSIUS, U_FAHRENHEIT, 5, 9.0f},
               {U_CELSIUS, U_FAHRENHEIT, 6, 10.0f},  // 10.8 clipped
               {U_CELSIUS, U_FAHRENHEIT, -7, -10.0f},
               {U_CELSIUS, U_CELSIUS, 3, 3.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.offset);
    for (auto i : {SENSOR_TRANSDUCER, SENSOR_PADDLEWHEEL}) {
      temp::s_asSensor[i].eUnits = c.from;
      temp::s_asSensor[i].fCalibration = c.offset;
    }
    Units(c.to);
    for (auto i : {SENSOR_TRANSDUCER, SENSOR_PADDLEWHEEL}) {
      EXPECT_NEAR(temp::s_asSensor[i].fCalibration, c.after, 1e-4);
      EXPECT_EQ(temp::s_asSensor[i].eUnits, c.to);
    }
    float f = 0;
    if (c.from != c.to) {  // a change of units stores the converted offsets
      ASSERT_TRUE(Stored("SCAT", &f));
      EXPECT_NEAR(f, c.after, 1e-4);
      ASSERT_TRUE(Stored("SCAX", &f));
      EXPECT_NEAR(f, c.after, 1e-4);
      // Window and hysteresis are half a display degree but are kept in Celsius: 0.5 °F times 5/9
      // is 0.2777778 °C.
      const float band = c.to == U_FAHRENHEIT ? 0.2777778f : 0.5f;
      EXPECT_FLOAT_EQ(temp::s_asSensor[SENSOR_REMOTE_TRANSDUCER].fAlarmWindow, band);
      EXPECT_FLOAT_EQ(temp::s_asSensor[SENSOR_REMOTE_TRANSDUCER].fAlarmHysteresis, band);
    }
  }
  // Round trip: 9 °F → 5 °C → 9 °F.
  for (auto i : {SENSOR_TRANSDUCER, SENSOR_PADDLEWHEEL}) {
    // The last case left 3 °C behind, so the start is set by hand. Neither 9 nor 5 reaches the
    // limit of 10; a clipped offset would not come back to its old value.
    temp::s_asSensor[i].eUnits = U_FAHRENHEIT;
    temp::s_asSensor[i].fCalibration = 9;
  }
  Units(U_CELSIUS);
  Units(U_FAHRENHEIT);
  EXPECT_NEAR(temp::s_asSensor[SENSOR_TRANSDUCER].fCalibration, 9.0f, 1e-4);
}

TEST_F(Temp, OnlyTheAuxiliarySensorIsPrimaryWithTheMainSettingsAndAlarm) {
  // The main set point arrives before any sensor has reported. The alarm further down shows that
  // it reaches whichever sensor turns out to be primary.
  Float("SATM", 15.0f);
  Take();
  // This reading also puts the alarm machine below the set point, waiting for a rise; the later 15
  // °C then crosses 14.5 and fires.
  Raw("AD00", RawFor(10.0f));
  float f = 0;
  ASSERT_TRUE(Stored("ITMS", &f));
  ASSERT_TRUE(Stored("ITMP", &f));
  EXPECT_FALSE(Stored("ITMT", &f));
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(1));
  EXPECT_EQ(temp::psGetPrimaryTransducer(), &temp::s_asSensor[SENSOR_PADDLEWHEEL]);
  EXPECT_EQ(temp::s_asSensor[SENSOR_PADDLEWHEEL].fcidAlarmItem, FCID("SATM"));
  EXPECT_EQ(temp::s_asSensor[SENSOR_PADDLEWHEEL].fcidCalibrationItem, FCID("SCAT"));
  U32 box = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("BTMP"), &box, nullptr, nullptr));
  EXPECT_EQ(box, FCID("ITMP"));
  BOOLEAN b = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IFTA"), &b, nullptr, nullptr) && b);
  EXPECT_EQ(Take(), std::vector<std::string>{"link 24"});  // on line, as the primary sensor
  Raw("AD00", RawFor(15.0f));
  EXPECT_EQ(Take(), std::vector<std::string>{"set 70 Temp. Alarm"});

  // The transducer found later becomes primary; the paddle wheel's sensor
  // becomes the auxiliary one with its own settings.
  Raw("AD02", RawFor(12.0f));
  // The change of primary sensor posts no alarm: 12 °C is still below the 14.5 at which a rise
  // towards 15 fires.
  EXPECT_EQ(temp::psGetPrimaryTransducer(), &temp::s_asSensor[SENSOR_TRANSDUCER]);
  EXPECT_EQ(temp::s_asSensor[SENSOR_PADDLEWHEEL].fcidAlarmItem, FCID("SATX"));
  EXPECT_EQ(temp::s_asSensor[SENSOR_PADDLEWHEEL].fcidCalibrationItem, FCID("SCAX"));
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("BTMX"), &box, nullptr, nullptr));
  EXPECT_EQ(box, FCID("ITMS"));
  EXPECT_EQ(Take(), std::vector<std::string>{"link 24"});
}

TEST_F(Temp, AlarmFiresAtTheSetPointFromEitherSideAndReArmsBeyondTheBand) {
  // Set point 15 °C, window and hysteresis 0.5 °C.
  const struct {
    float t;
    bool fires;
    TEMP_ALARM_STATE after;
  } steps[] = {
      {10.0f, false, WAITING_TO_EXCEED_SP},
      {14.4f, false, WAITING_TO_EXCEED_SP},
      {14.5f, true, WAITING_TO_EXCEED_SP_PLUS_HYST},
      {15.9f, false, WAITING_TO_EXCEED_SP_PLUS_HYST},
      {14.1f, false, WAITING_TO_EXCEED_SP_PLUS_HYST},
      {14.0f, false, WAITING_TO_EXCEED_SP},  // re-armed for a rise
      {14.5f, true, WAITING_TO_EXCEED_SP_PLUS_HYST},
      {16.0f, false, WAITING_TO_EXCEED_SP_PLUS_HYST},
      {16.01f, false, WAITING_TO_DROP_BELOW_SP},  // re-armed for a fall
      {15.6f, false, WAITING_TO_DROP_BELOW_SP},
      {15.49f, true, WAITING_TO_DROP_BELOW_SP_LESS_HYST},
      {13.99f, false, WAITING_TO_EXCEED_SP},
  };
  TEMP_SENSOR_CONTROL *p = &temp::s_asSensor[SENSOR_TEMP1];
  temp::s_bNetworkMode = TRUE;
  p->fAlarmSetpoint = 15.0f;
  p->bAlarmEnabled = TRUE;
  for (const auto &s : steps) {
    SCOPED_TRACE(s.t);
    // The temperature is written straight into the channel, so exact values such as 16.01 can be
    // tried without rounding to a curve entry.
    p->fTemperature = s.t;
    temp::vCheckForTemperatureAlarm(p);
    EXPECT_EQ(p->eTempAlarmState, s.after);
    EXPECT_EQ(Take(), s.fires ? std::vector<std::string>{"set 70 Temp1 Alarm"} : std::vector<std::string>{});
  }
}

TEST_F(Temp, AlarmSlotsAndTextsOfEveryChannel) {
  // Network channels share slots with the remote ones: 72 serves both the remote transducer and
  // Temp3, 71 both the remote auxiliary sensor and Temp4. The text and the network mode tell them
  // apart, not the number.
  const struct {
    TEMP_SENSOR_INDEX channel;
    bool network;
    const char *set, *clear;
  } cases[] = {{SENSOR_REMOTE_TRANSDUCER, false, "set 72 Remote Temp Alarm", "clear 72"},
               {SENSOR_REMOTE_PADDLEWHEEL, false, "set 71 Remote Aux Temp Alarm", "clear 71"},
               {SENSOR_TEMP2, true, "set 69 Temp2 Alarm", "clear 69"},
               {SENSOR_TEMP3, true, "set 72 Temp3 Alarm", "clear 72"},
               {SENSOR_TEMP4, true, "set 71 Temp4 Alarm", "clear 71"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.set);
    temp::s_bNetworkMode = c.network ? TRUE : FALSE;
    TEMP_SENSOR_CONTROL *p = &temp::s_asSensor[c.channel];
    p->fAlarmSetpoint = 20.0f;
    p->bAlarmEnabled = TRUE;
    // Set by hand so that a single reading of 21 against a set point of 20 fires, with no lower
    // reading needed first.
    p->eTempAlarmState = WAITING_TO_EXCEED_SP;
    p->fTemperature = 21.0f;
    temp::vCheckForTemperatureAlarm(p);
    temp::vClearTemperatureAlarm(p);
    EXPECT_EQ(Take(), (std::vector<std::string>{c.set, c.clear}));
  }
}

TEST_F(Temp, SetPointOffDisablesAndClearsAndNoAlarmInTheFirstFiveSeconds) {
  Raw("AD02", RawFor(10.0f));
  Take();
  Float("SATM", 0.0f);
  EXPECT_FALSE(temp::s_asSensor[SENSOR_TRANSDUCER].bAlarmEnabled);
  EXPECT_EQ(Take(), (std::vector<std::string>{"clear 70", "clear 69", "clear 70"}));  // network 1, aux, transducer
  // Half a degree lies within the window of a set point of 0, so silence here shows that 0 means
  // off and is not taken as an alarm at 0 °C.
  Raw("AD02", RawFor(0.5f));
  EXPECT_TRUE(Take().empty());

  // A fresh start on a held clock: readings in the first 5 s check no alarm.
  L_CLOCK_vSetSpeedup(1000);
  L_CLOCK_vHold();
  // The reset undoes the fixture's skipping of the start delay, so the five seconds are really
  // waited for, on the held clock.
  temp::vResetState();
  Float("SATM", 15.0f);
  Take();
  Raw("AD02", RawFor(10.0f));
  EXPECT_EQ(Take(), std::vector<std::string>{"link 24"});  // found afresh
  Raw("AD02", RawFor(15.0f));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(temp::s_asSensor[SENSOR_TRANSDUCER].eTempAlarmState, INITIAL_STATE);
  // 4990 ms is just short of the five seconds; the 20 ms step further down brings it to 5010.
  Step(4990);
  Raw("AD02", RawFor(15.0f));
  EXPECT_TRUE(Take().empty());
  // More than 5 s after the start the machine starts.
  Step(20);
  // The first checked reading only picks the direction to wait in; it takes the next one, at 15
  // °C, to fire.
  Raw("AD02", RawFor(10.0f));
  EXPECT_TRUE(temp::s_bStartDelayComplete);
  EXPECT_EQ(temp::s_asSensor[SENSOR_TRANSDUCER].eTempAlarmState, WAITING_TO_EXCEED_SP);
  Raw("AD02", RawFor(15.0f));
  EXPECT_EQ(Take(), std::vector<std::string>{"set 70 Temp. Alarm"});
  // The fixture's TearDown does not touch the clock, so the test has to set it running again for
  // those that follow.
  L_CLOCK_vRun();
  L_CLOCK_vSetSpeedup(1);
}

TEST_F(Temp, PointOfSaleReadingsRunBetweenTwoCountsAndBack) {
  TEMP_SENSOR_CONTROL *p = &temp::s_asSensor[SENSOR_PADDLEWHEEL];
  // The reading falls from 41600 to 35200 in 240 steps and climbs back in the next 240, 6400 / 240
  // or about 26.67 a step with the fraction of the distance cut off. Position 1 gives 41600 - 26 =
  // 41574, position 239 gives 41600 - 6373 = 35227, and position 479 gives 35200 + 6373 = 41573.
  const struct {
    U16 pos;
    U32 raw;
  } cases[] = {{0, 41600}, {1, 41574}, {239, 35227}, {240, 35200}, {479, 41573}};
  for (const auto &c : cases) {
    p->u16SimPosition = c.pos;
    EXPECT_EQ(temp::u32SimulateAdcRead(p), c.raw) << c.pos;
  }
  // Each call moves the position on by one, and after 479 it wraps to 0.
  EXPECT_EQ(p->u16SimPosition, 0);
  // The point-of-sale state shows them even from an invalid converter item.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL);
  DB_DATA_TYPE v{};
  v.u32Val = STATE_POINT_OF_SALE;
  Send(FCID("CCST"), v);
  Raw("AD02", 0, FALSE);
  float f = 0;
  ASSERT_TRUE(Stored("ITMT", &f));
  EXPECT_GT(f, 12.0f);
  EXPECT_LT(f, 22.0f);
}

// Put in place of the network address check, so that the start runs as on a unit without an
// address.
BOOLEAN NoAddress() { return FALSE; }

TEST_F(Temp, StartTakesTheFirstReadingsAndTheSettingsAsStored) {
  temp::vResetState();
  temp::g_pfnNetAddressReady = NoAddress;
  H_DATABASE_bUpdateEverythingU32(FCID("AD02"), 0x8000, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("AD00"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);  // no sensor
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), U_CELSIUS, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("SATM"), 15.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingFloat(FCID("SCAT"), 1.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
  // The items have to be in the store before this call, because the start fetches them itself; no
  // message is sent in this test.
  T_TEMP_vInit();
  U32 u = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TTEM"), &u, nullptr, nullptr));
  EXPECT_EQ(u, static_cast<U32>(M_WTEMP));
  float f = 0;
  ASSERT_TRUE(Stored("ITMT", &f));
  // 0x8000 is 24.95 °C and the stored offset adds 1.0, so the settings were already in force for
  // the very first reading.
  EXPECT_NEAR(f, 25.95f, 1e-4);
  ASSERT_TRUE(Stored("ITMP", &f));
  EXPECT_NEAR(f, 25.95f, 1e-4);
  EXPECT_FALSE(Stored("ITMS", &f));
  EXPECT_TRUE(T_TEMP_bIsSensorPresent(0));
  EXPECT_FALSE(T_TEMP_bIsSensorPresent(1));
  EXPECT_TRUE(temp::s_asSensor[SENSOR_TRANSDUCER].bAlarmEnabled);  // the stored set point, not the default
  EXPECT_FLOAT_EQ(temp::s_asSensor[SENSOR_TRANSDUCER].fAlarmSetpoint, 15.0f);
  EXPECT_FALSE(temp::s_asSensor[SENSOR_REMOTE_TRANSDUCER].bAlarmEnabled);
  EXPECT_EQ(Take(), std::vector<std::string>{"link 24"});
}

// The temperatures last twice as long as the converter items they come from:
// those never expire, so neither do the temperatures between slow pings; an
// item that appears only after the start gives its time-out at its first
// reading.
TEST_F(Temp, TheTemperaturesLastTwiceAsLongAsTheirConverterItems) {
  struct Case {
    U32 u32ItemTimeOut, u32Expected;
  };
  // A time-out of 3 doubles to 6. For an item that never expires the result is 0xFFFFFFFE, the
  // largest even 32-bit number.
  for (const Case c : {Case{DB_TIMEOUT_NEVER, 0xFFFFFFFEu}, Case{3, 6}}) {
    temp::vResetState();
    temp::g_pfnNetAddressReady = NoAddress;
    H_DATABASE_bUpdateEverythingU32(FCID("AD02"), 0x8000, P_NORMAL, D_UNKNOWN, nullptr, c.u32ItemTimeOut);
    H_DATABASE_bUpdateEverythingU32(FCID("AD00"), 0, P_NORMAL, D_UNKNOWN, nullptr, c.u32ItemTimeOut);
    T_TEMP_vInit();
    DB_ATTRIBUTES a{};
    // Only the attributes are wanted, so no value is asked for.
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("ITMP"), nullptr, nullptr, &a));
    EXPECT_EQ(a.u32TimeOut, c.u32Expected) << "item time-out " << c.u32ItemTimeOut;
    Take();
    // A channel started without its item (as the task does after waiting in
    // vain) takes the time-out from the item's first reading.
    temp::vResetState();
    temp::s_bStartDelayComplete = TRUE;
    // The message carries just the id, the value and the validity, so the item must be in the
    // store for its time-out to be found. 0x9000 is count 576, well inside the sensor's range.
    H_DATABASE_bUpdateEverythingU32(FCID("AD00"), 0x9000, P_NORMAL, D_UNKNOWN, nullptr, c.u32ItemTimeOut);
    Raw("AD00", 0x9000);
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("ITMS"), nullptr, nullptr, &a));
    EXPECT_EQ(a.u32TimeOut, c.u32Expected) << "item time-out " << c.u32ItemTimeOut;
    Take();
  }
}

TEST_F(Temp, ASecondOwnerOfTheMailboxIdIsFatal) {
  // The fast style forks and runs the statement at once in the child, so the exit ends the child
  // and not the test program.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        temp::g_pfnNetAddressReady = NoAddress;
        H_DATABASE_bUpdateEverythingU32(FCID("TTEM"), 33, P_HIGHEST, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        T_TEMP_vInit();
      },
      ::testing::ExitedWithCode(10), "Somebody else registered the Water Temperature Task Maibox");
}

}  // namespace
