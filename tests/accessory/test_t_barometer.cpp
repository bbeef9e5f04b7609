// The barometer driver's reckoning and its bus traffic: trend points,
// 'IBAR', alarms and symbols from a table of histories and settings; the
// frames it sends; history re-reads; failed requests resent as built anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/u_accessory.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "info/u_info.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_acc_comm_private.h"
#include "t_barometer_private.h"

namespace {

constexpr MBOX ALARMS = M_ALARM;

struct AlarmSeen {
  U32 cmd;
  S32 priority;
  std::string text;
};

class Barometer : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), ALARMS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    barometer::vResetState();
    Drain();
  }
  void TearDown() override { Drain(); }
  static void Drain() {
    for (MBOX b : {M_ACC_COMM, ALARMS}) {
      while (RTXCMSG *p = L_MBOX_Receive(b)) H_MEMORY_vFree(p);
    }
    Gateway();
  }
  // What went to the link: each message's id and payload.
  static std::vector<std::pair<U32, std::vector<U8>>> Gateway() {
    std::vector<std::pair<U32, std::vector<U8>>> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
      auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      const size_t n = g->datatype == GW_BP_Configuration ? 22
                       : g->datatype == GW_BP_Sample_Data ? 104
                       : g->datatype == GW_BP_Trend_Data  ? 100
                       : g->datatype == GW_BP_Clear_History ? 2
                                                             : 1;
      const U8 *d = static_cast<const U8 *>(g->gwdata);
      out.emplace_back(g->datatype, std::vector<U8>(d, d + n));
      H_MEMORY_vFree(g->gwdata);
      H_MEMORY_vFree(p);
    }
    return out;
  }
  static void Setting(FOURCHARID id, float v) {
    H_DATABASE_bUpdateEverythingFloat(id, v, P_NORMAL, D_PRESSURE, nullptr, DB_TIMEOUT_NEVER);
  }
  static std::vector<AlarmSeen> Alarms() {
    std::vector<AlarmSeen> out;
    while (RTXCMSG *p = L_MBOX_Receive(ALARMS)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_SET_ALARM) {
        auto *s = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
        out.push_back({g->Cmd, s->Priority, s->pMessageString});
        EXPECT_EQ(s->InitialToneID, s->Priority == BAROMETER_BATTERY_LOW_ALARM ? 0u : 8u);
      } else {
        out.push_back({g->Cmd, reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p)->Priority, ""});
      }
      H_MEMORY_vFree(p);
    }
    return out;
  }
  // The next request on the bus, as its frame text.
  static MSG_SEND_2_ACCESSORY *Next(std::string *text) {
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
    if (m == nullptr) return nullptr;
    U8 t[ACC_COMM_TEXT_SIZE];
    *text = std::string(reinterpret_cast<char *>(t), T_ACC_COMM_u32FormatTx(m->pu8Transmit, m->u32TxCount, t));
    return m;
  }
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    std::string text;
    while (MSG_SEND_2_ACCESSORY *m = Next(&text)) {
      out.push_back(text);
      H_MEMORY_vFree(m->pu8Transmit);
      H_MEMORY_vFree(m);
    }
    return out;
  }
  // A read answered with the registers given.
  static void Answer(MSG_SEND_2_ACCESSORY *m, const std::vector<U16> &regs) {
    U8 *r = m->pu8Receive;
    r[1] = 3;
    r[2] = static_cast<U8>(2 * regs.size());
    for (size_t i = 0; i < regs.size(); ++i) {
      r[3 + 2 * i] = static_cast<U8>(regs[i] >> 8);
      r[4 + 2 * i] = static_cast<U8>(regs[i] & 0xFF);
    }
    m->error = ERROR_NO_ERROR;
    T_BAROMETER_vHandleReply(m);
  }
  static std::vector<U16> History(std::vector<U16> first) {
    first.resize(24, 0);
    return first;
  }
  static float Ibar() {
    float f = 0;
    H_DATABASE_bFetchFloat(FCID("IBAR"), &f, nullptr, nullptr);
    return f;
  }
};

// 'IBAR', the symbols and the pressure alarms for histories and settings.
TEST_F(Barometer, ReckoningTable) {
  struct Case {
    const char *name;
    std::vector<S32> history;  // entries 1 to 4
    float sbpa, sbao, sbpo;
    float ibar;
    BAROMETER_TREND trend;
    BAROMETER_WEATHER weather;
    std::vector<S32> alarms;
  } cases[] = {
      {"rising", {10300, 10250, 10200, 10150}, 1.0f, 0, 0, 1030.0f, TREND_RISING, WEATHER_SUN,
       {ATMOSPHERIC_PRESSURE_RISING_ALARM}},
      {"falling", {10150, 10200, 10250, 10300}, 1.0f, 0, 0, 1015.0f, TREND_FALLING, WEATHER_RAIN,
       {ATMOSPHERIC_PRESSURE_FALLING_ALARM}},
      {"alarm off", {10300, 10250, 10200, 10150}, 0, 0, 0, 1030.0f, TREND_RISING, WEATHER_SUN, {}},
      {"steps within the alarm", {10300, 10280, 10260, 10240}, 1.5f, 0, 0, 1030.0f, TREND_RISING, WEATHER_SUN, {}},
      {"8,500 m multiplies by e", {10000, 10000, 10000, 10000}, 0, 8500, 0, 1000.0f * std::exp(1.0f), TREND_STEADY,
       WEATHER_SUN, {}},
      {"offset", {10050, 10050, 10050, 10050}, 0, 0, 1.0f, 1006.0f, TREND_STEADY, WEATHER_CLOUDS, {}},
      {"no history", {10120, 0, 0, 0}, 1.0f, 0, 0, 1012.0f, TREND_STEADY, WEATHER_SUN_CLOUDS, {}},
      {"low", {9950, 9950, 9950, 9950}, 0, 0, 0, 995.0f, TREND_STEADY, WEATHER_RAIN, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    barometer::vResetState();
    Setting(FCID("SBPA"), c.sbpa);
    Setting(FCID("SBAO"), c.sbao);
    Setting(FCID("SBPO"), c.sbpo);
    for (size_t i = 0; i < 4; ++i) barometer::s_aTrendHistoryArray[1 + i] = c.history[i];
    T_BAROMETER_vLoadCurrentTrend();
    T_BAROMETER_vUpdateDatabase();
    EXPECT_NEAR(Ibar(), c.ibar, 0.01f);
    EXPECT_EQ(barometer::s_eTrend, c.trend);
    EXPECT_EQ(barometer::s_eWeather, c.weather);
    // Raised once while the condition lasts.
    T_BAROMETER_vUpdateDatabase();
    const std::vector<AlarmSeen> seen = Alarms();
    ASSERT_EQ(seen.size(), c.alarms.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].cmd, static_cast<U32>(CMD_ID_SET_ALARM));
      EXPECT_EQ(seen[i].priority, c.alarms[i]);
    }
  }
}

TEST_F(Barometer, RisingHistoryTrendPointsAndAlarmLifetime) {
  Setting(FCID("SBPA"), 1.0f);
  barometer::s_aTrendHistoryArray = {};
  const S32 h[] = {10300, 10250, 10200, 10150};
  for (int i = 0; i < 4; ++i) barometer::s_aTrendHistoryArray[1 + i] = h[i];
  T_BAROMETER_vLoadCurrentTrend();
  const std::array<float, 5> want = {1030.0f, 1027.5f, 1025.0f, 1022.5f, 1017.5f};
  EXPECT_EQ(barometer::s_aCurrentTrendArray, want);
  T_BAROMETER_vUpdateDatabase();
  std::vector<AlarmSeen> seen = Alarms();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Pressure Increasing");
  // The condition gone: the alarm is withdrawn once.
  Setting(FCID("SBPA"), 5.0f);
  T_BAROMETER_vUpdateDatabase();
  T_BAROMETER_vUpdateDatabase();
  seen = Alarms();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].cmd, static_cast<U32>(CMD_ID_CLEAR_ALARM));
  EXPECT_EQ(seen[0].priority, ATMOSPHERIC_PRESSURE_RISING_ALARM);
}

// Status read, then (trending running) the history and the trending command.
TEST_F(Barometer, FramesOfTheFirstExchanges) {
  for (BOOLEAN sbts : {TRUE, FALSE}) {
    H_DATABASE_bUpdateEverythingU32(FCID("SBTS"), sbts, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_BAROMETER_vSendRequest(BAR_READ_STATUS);
    std::string text;
    MSG_SEND_2_ACCESSORY *m = Next(&text);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(text, ":0103000E0002EC\r\n");
    Answer(m, {3, 0x0080});
    const std::vector<std::string> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], ":010300100018D4\r\n");
    EXPECT_EQ(frames[1], sbts ? ":0110000F00010200825B\r\n" : ":0110000F0001020002DB\r\n");
  }
  // Trending not running: the accessory's history is cleared register by register.
  T_BAROMETER_vSendRequest(BAR_READ_STATUS);
  std::string text;
  Answer(Next(&text), {3, 0x4000});
  EXPECT_EQ(Frames().size(), 23u + 1 + 1);
  const std::vector<AlarmSeen> seen = Alarms();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].priority, BAROMETER_BATTERY_LOW_ALARM);
}

// A history below 800 mbar is read five times before it is taken as 800.
TEST_F(Barometer, LowHistoryReadFiveTimes) {
  L_CLOCK_vSetSpeedup(1000);
  T_BAROMETER_vSendRequest(BAR_READ_HISTORY);
  int reads = 0;
  std::string text;
  while (MSG_SEND_2_ACCESSORY *m = Next(&text)) {
    ++reads;
    Answer(m, History({7000, 7000}));
  }
  L_CLOCK_vSetSpeedup(1);
  EXPECT_EQ(reads, 5);
  EXPECT_EQ(barometer::s_aTrendHistoryArray[0], 8000);
  EXPECT_EQ(barometer::s_u32BadHistory, 0u);
}

// A sample that repeats the history changes nothing; a new one shifts it.
TEST_F(Barometer, SampleReads) {
  std::string text;
  T_BAROMETER_vSendRequest(BAR_READ_HISTORY);
  Answer(Next(&text), History({10200, 10190, 10180, 10170}));
  const auto before = barometer::s_aTrendHistoryArray;
  const auto trend = barometer::s_aCurrentTrendArray;
  T_BAROMETER_vSendRequest(BAR_READ_SAMPLE);
  Answer(Next(&text), History({10200, 10190, 10180, 10170}));
  EXPECT_EQ(barometer::s_aTrendHistoryArray, before);
  EXPECT_EQ(barometer::s_aCurrentTrendArray, trend);
  T_BAROMETER_vSendRequest(BAR_READ_SAMPLE);
  Answer(Next(&text), History({10210, 10200, 10190, 10180}));
  EXPECT_EQ(barometer::s_aTrendHistoryArray[0], 10210);
  EXPECT_FLOAT_EQ(barometer::s_aCurrentTrendArray[0], 1021.0f);
  EXPECT_FLOAT_EQ(barometer::s_aCurrentTrendArray[1], trend[0]);
}

// A failed request is built again from its tag and resent three times, then
// dropped; a write keeps its register and value although its buffer now holds
// the exception reply.
TEST_F(Barometer, FailedRequestsResentThreeTimes) {
  T_BAROMETER_vSendRequest(BAR_WRITE_REGISTER, 15, 0x0082);
  std::string text, first;
  MSG_SEND_2_ACCESSORY *m = Next(&first);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(m, nullptr) << i;
    EXPECT_EQ(text.empty() ? first : text, ":0110000F00010200825B\r\n");
    m->pu8Receive[1] = 0x90;
    m->pu8Receive[2] = 2;
    m->error = ERROR_NO_ERROR;
    T_BAROMETER_vHandleReply(m);
    m = Next(&text);
  }
  EXPECT_EQ(m, nullptr);
}

}  // namespace

namespace {

MSG_UNIT_FOUND *Found(BOOLEAN state) {
  auto *m = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
  m->header.Cmd = CMD_ID_UNIT_FOUND;
  m->state = state;
  return m;
}

GENERIC_MESSAGE *Command(CMD_ID cmd) {
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = cmd;
  return m;
}

// Found before run system: only remembered; at run system the status is read,
// and its reply starts the sample timer at register 14 x 16 s + 20 s.
TEST_F(Barometer, FoundBeforeRunSystemAndTheFirstSample) {
  T_BAROMETER_vHandleMessage(&Found(TRUE)->header);
  EXPECT_TRUE(Frames().empty());
  T_BAROMETER_vHandleMessage(Command(CMD_ID_RUN_SYSTEM));
  std::string text;
  MSG_SEND_2_ACCESSORY *m = Next(&text);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(text, ":0103000E0002EC\r\n");
  Answer(m, {7, 0x0080});
  EXPECT_EQ(barometer::s_s32FirstSampleMs, 7 * 16000 + 20000);
  Frames();
  T_BAROMETER_vHandleTimer();
  EXPECT_EQ(Frames(), std::vector<std::string>({":010300100018D4\r\n"}));
  // Trending switched off by the user.
  auto *nd = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  nd->Header.Cmd = CMD_ID_NEW_DATA;
  nd->FourCharId = FCID("SBTS");
  nd->dbValue.u32Val = FALSE;
  nd->bValid = TRUE;
  T_BAROMETER_vHandleMessage(&nd->Header);
  EXPECT_EQ(Frames(), std::vector<std::string>({":0110000F0001020002DB\r\n"}));
  // Lost: the timer stops; an alarm raised before stays.
  T_BAROMETER_vHandleMessage(&Found(FALSE)->header);
  EXPECT_EQ(barometer::s_s32FirstSampleMs, -1);
  EXPECT_TRUE(Alarms().empty());
}

TEST_F(Barometer, DefaultsOnReset) {
  H_DATABASE_bUpdateEverythingU32(FCID("SBTS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_BAROMETER_vHandleMessage(Command(CMD_ID_RESET_POS));
  for (const char *id : {"SBTS", "SBVA", "SVWS"}) {
    U32 u = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &u, nullptr, nullptr)) << id;
    EXPECT_EQ(u, 1u) << id;
  }
  U32 f01 = 1;
  H_DATABASE_bFetchU32(FCID("SF01"), &f01, nullptr, nullptr);
  EXPECT_EQ(f01, 0u);
}

MESSAGE_NEW_DATA *NewData(const char *id, U32 value) {
  auto *nd = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  nd->Header.Cmd = CMD_ID_NEW_DATA;
  nd->FourCharId = FCID(id[0], id[1], id[2], id[3]);
  nd->dbValue.u32Val = value;
  nd->bValid = TRUE;
  return nd;
}

std::vector<U32> Ids(const std::vector<std::pair<U32, std::vector<U8>>> &sent) {
  std::vector<U32> out;
  for (const auto &s : sent) out.push_back(s.first);
  return out;
}

// What the link hears of the local accessory: the self-test byte and the
// presence once the link is ready, the history after a full read, each new
// sample (a repeated one sends nothing), and the absence when it is lost.
TEST_F(Barometer, GatewayMessagesOfTheLocalAccessory) {
  T_BAROMETER_vHandleMessage(Command(CMD_ID_RUN_SYSTEM));
  T_BAROMETER_vHandleMessage(&Found(TRUE)->header);
  std::string text;
  Answer(Next(&text), {1, 0x4080});
  Alarms();
  auto sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_SelfTest_Data}));
  EXPECT_EQ(sent[0].second, std::vector<U8>({0x40}));
  // The link becomes ready: told once.
  T_BAROMETER_vHandleMessage(&NewData("NLUF", TRUE)->Header);
  T_BAROMETER_vHandleMessage(&NewData("NLUF", TRUE)->Header);
  sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_Unit_OnOffLine}));
  EXPECT_EQ(sent[0].second, std::vector<U8>({1}));

  MSG_SEND_2_ACCESSORY *m = Next(&text);
  ASSERT_EQ(text, ":010300100018D4\r\n");
  Answer(m, History({10200, 10190}));
  Frames();
  sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_Trend_Data}));
  S32 first = 0;
  std::memcpy(&first, sent[0].second.data(), sizeof first);
  EXPECT_EQ(first, 10200);  // entry 1

  for (const std::vector<U16> &regs : {History({10200, 10190}), History({10210, 10200, 10190})}) {
    T_BAROMETER_vHandleTimer();
    Answer(Next(&text), regs);
  }
  sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_Sample_Data}));
  std::memcpy(&first, sent[0].second.data(), sizeof first);
  EXPECT_EQ(first, 10210);  // entry 0

  H_DATABASE_bUpdateEverythingU32(FCID("NLUF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_BAROMETER_vHandleMessage(&Found(FALSE)->header);
  sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_Unit_OnOffLine}));
  EXPECT_EQ(sent[0].second, std::vector<U8>({0}));
}

// The settings in eleven big-endian words: units, three floats in halves,
// the two switches and the self-test byte.
TEST_F(Barometer, ConfigurationForTheLink) {
  barometer::sb_accessoryUnit = TRUE;
  barometer::s_u8SelfTest = 0x40;
  H_DATABASE_bUpdateEverythingU32(FCID("SUPR"), 17, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SUAT"), 10, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Setting(FCID("SBAO"), 2.0f);   // 0x40000000
  Setting(FCID("SBPO"), -1.5f);  // 0xBFC00000
  Setting(FCID("SBPA"), 0.0f);
  H_DATABASE_bUpdateEverythingU32(FCID("SBVA"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SBTS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_BAROMETER_vSyncConfig2Meshlane();
  const auto sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_Configuration}));
  EXPECT_EQ(sent[0].second, std::vector<U8>({0, 17, 0, 10, 0x40, 0, 0, 0, 0xBF, 0xC0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                             0x40}));
  // Nothing of a barometer that is not this unit's.
  barometer::sb_accessoryUnit = FALSE;
  T_BAROMETER_vSyncConfig2Meshlane();
  T_BAROMETER_vSyncTrend2Meshlane();
  EXPECT_TRUE(Gateway().empty());
}

// The other unit's barometer: found only without a local one; its history
// is cleared by asking the link; loaded samples shift the graph.
TEST_F(Barometer, BarometerSeenThroughTheLink) {
  T_BAROMETER_vGatewayUnitFound(TRUE);
  EXPECT_TRUE(barometer::sb_gatewayUnit);
  EXPECT_TRUE(Frames().empty());  // nothing asked of this unit's bus
  std::vector<U16> regs(24);
  for (U16 i = 0; i < 24; ++i) regs[i] = static_cast<U16>(10200 - i);
  T_BAROMETER_vLoadTrendData(regs.data());
  T_BAROMETER_vLoadCurrentTrend();
  T_BAROMETER_vUpdateDatabase();
  EXPECT_EQ(barometer::s_aTrendHistoryArray[0], 10200);
  EXPECT_NEAR(Ibar(), 1020.0f, 0.01f);
  std::vector<U16> sample(26, 10100);
  sample[0] = 10250;
  T_BAROMETER_vLoadSampleData(sample.data());
  T_BAROMETER_vTrendNextSample();
  EXPECT_EQ(barometer::s_dataOffset, 1u);
  EXPECT_FLOAT_EQ(barometer::s_aCurrentTrendArray[0], 1025.0f);
  T_BAROMETER_vClearHistorySel();
  const auto sent = Gateway();
  ASSERT_EQ(Ids(sent), std::vector<U32>({GW_BP_Clear_History}));
  EXPECT_EQ(sent[0].second[0] | sent[0].second[1], 1);
  EXPECT_TRUE(Frames().empty());
  T_BAROMETER_vCheckBarometerAlarms(0x40);
  EXPECT_EQ(Alarms().size(), 1u);
  T_BAROMETER_vGatewayUnitFound(FALSE);
  EXPECT_FALSE(barometer::sb_gatewayUnit);
  // A local accessory wins.
  barometer::sb_accessoryUnit = TRUE;
  T_BAROMETER_vGatewayUnitFound(TRUE);
  EXPECT_FALSE(barometer::sb_gatewayUnit);
}

// Point-of-sale mode: the built-in day, stepped backwards every 5 minutes,
// and no accessory asked for.
TEST_F(Barometer, PointOfSaleDay) {
  H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_BAROMETER_vHandleMessage(Command(CMD_ID_RUN_SYSTEM));
  EXPECT_EQ(barometer::s_s32FirstSampleMs, 300000);
  EXPECT_EQ(barometer::s_aTrendHistoryArray[0], 10251);
  EXPECT_EQ(barometer::s_aTrendHistoryArray[24], 10250);
  EXPECT_NEAR(Ibar(), 1025.1f, 0.01f);
  T_BAROMETER_vHandleMessage(&Found(TRUE)->header);
  T_BAROMETER_vHandleTimer();
  EXPECT_EQ(barometer::s_aTrendHistoryArray[0], 10250);  // the 24th sample
  EXPECT_EQ(barometer::s_aTrendHistoryArray[1], 10251);
  T_BAROMETER_vHandleTimer();
  EXPECT_EQ(barometer::s_aTrendHistoryArray[0], 10252);
  EXPECT_FLOAT_EQ(barometer::s_aCurrentTrendArray[0], 1025.2f);
  EXPECT_TRUE(Frames().empty());
  U32 u = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SVWS"), &u, nullptr, nullptr));
  EXPECT_EQ(u, 1u);
}

// The first pressure publishes the info box and offers it once: 'SF01' is
// set, and a later start does not offer it again.
TEST_F(Barometer, FirstValueOffersTheInfoBoxOnce) {
  U_INFO_vResetRequests();
  for (const char *box : {"SIS1", "SIS2", "SIS3", "SIS4", "SIS5"})  // all empty
    H_DATABASE_bUpdateEverythingU32(FCID(box[0], box[1], box[2], box[3]), 0, P_NORMAL, D_FCID, nullptr,
                                    DB_TIMEOUT_NEVER);
  barometer::s_aTrendHistoryArray[1] = 10200;
  T_BAROMETER_vLoadCurrentTrend();
  T_BAROMETER_vUpdateDatabase();
  void *pv = nullptr;
  ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("BBAR"), &pv, nullptr, nullptr));
  EXPECT_EQ(pv, reinterpret_cast<void *>(&IBRF_vRenderBarometerInfoBox));
  U32 u = 0;
  H_DATABASE_bFetchU32(FCID("SIS1"), &u, nullptr, nullptr);
  EXPECT_EQ(u, FCID("BBAR"));
  H_DATABASE_bFetchU32(FCID("SF01"), &u, nullptr, nullptr);
  EXPECT_EQ(u, 1u);
  barometer::vResetState();
  U_INFO_vResetRequests();
  H_DATABASE_bUpdateEverythingU32(FCID("SIS1"), 0, P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER);
  T_BAROMETER_vUpdateDatabase();
  H_DATABASE_bFetchU32(FCID("SIS1"), &u, nullptr, nullptr);
  EXPECT_EQ(u, 0u);
  U_INFO_vResetRequests();
}

}  // namespace
