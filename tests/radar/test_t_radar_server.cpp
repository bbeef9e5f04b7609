// The radar server's state and settings driven through its mailbox, with the
// data store's notifications pumped back in as the task loop would, and its
// service to clients with the message layer recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <poll.h>

#include <fstream>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "radar/t_radar_data.h"
#include "radar/t_radar_server.h"
#include "radar/u_radar_server.h"
#include "radar_fakes.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"

using radarfake::Bytes;
using radarfake::Hex;

namespace {

constexpr U32 GROUP = 0xEF010203;

class RadarServer : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    radarfake::vReset();
    T_RADAR_SERVER_vInit();
    T_RADAR_SERVER_vTestSetup(GROUP, STATE_NORMAL_RUN);
    Pump();
    radarfake::vReset();
  }
  // Shut-down stops the server's timers and closes a recording being played.
  void TearDown() override {
    auto *down = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(static_cast<void *>(down), 0, sizeof *down);
    down->Cmd = CMD_ID_SHUTDOWN;
    T_RADAR_SERVER_vHandleMailbox(M_RADAR_SERVER, &down->msghdr);
    Drain(M_RADAR_SERVER);
    Drain(M_RADAR_DATA);
  }

  // The server's mailbox as its loop drains it (bounded).
  static void Pump() {
    for (int i = 0; i < 1000; ++i) {
      RTXCMSG *m = L_MBOX_Receive(M_RADAR_SERVER);
      if (m == nullptr) return;
      T_RADAR_SERVER_vHandleMailbox(M_RADAR_SERVER, m);
    }
    FAIL() << "the server's mailbox never emptied";
  }
  static int Drain(MBOX box) {
    int n = 0;
    while (RTXCMSG *m = L_MBOX_Receive(box)) {
      H_MEMORY_vDumpMail(m);
      ++n;
    }
    return n;
  }
  static void Scanner(const std::vector<U8> &d) {
    T_RADAR_SERVER_vHandleScannerDatagram(d.data(), static_cast<U32>(d.size()));
    Pump();
  }
  static void Set(FOURCHARID id, U32 v) {
    H_DATABASE_bUpdateValueU32(id, v, 2);
    Pump();
  }
  static void SetFloat(FOURCHARID id, float v) {
    H_DATABASE_bUpdateValueFloat(id, v, 2);
    Pump();
  }
  static BOOLEAN Flag(FOURCHARID id) {
    BOOLEAN b = FALSE;
    H_DATABASE_bFetchBoolean(id, &b, nullptr, nullptr);
    return b;
  }
  static U32 Item(FOURCHARID id) {
    U32 v = 0;
    H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
    return v;
  }
  static void Register(U32 address, U32 mac, U32 flag = 1) {
    radarRequestDataType req{flag, mac};
    GMSG_HEADER h{};
    GMSG_vMakeSocketAddress(&h.SrcAddress, address, 40000);
    GMSG_INFO info{};
    info.pMsgHeader = &h;
    info.pStructMsg = &req;
    T_RADAR_SERVER_bHandleNewRegisterRequest(M_RADAR_SERVER_TCP, &info, nullptr, nullptr);
  }
  // A client's setting change as the server's map hands it over.
  static void ClientChange(FOURCHARID id, U32 v) {
    RADAR_SETTING_CHANGE c{CMD_ID_RADAR_SETTING_CHANGE, id, v, TRUE};
    GMSG_INFO info{};
    info.pStructMsg = &c;
    T_RADAR_SERVER_bHandleSettingChange(M_RADAR_SERVER_TCP, &info, nullptr, nullptr);
    Pump();
  }
  static std::vector<std::string> Sent() {
    std::vector<std::string> v;
    for (const auto &d : radarfake::g_Datagrams) v.push_back(Hex(d));
    return v;
  }
};

std::vector<U8> SweepDatagram(U32 first) {
  std::vector<U8> d(1068, 0x21);
  std::memset(d.data(), 0, 44);
  d[0] = '{';
  d[37] = 4;
  d[38] = 0x00;
  d[39] = 0x02;  // 512 samples
  d[40] = 0x00;
  d[41] = 0x04;  // 1024 per rotation
  d[42] = static_cast<U8>(first);
  d[43] = static_cast<U8>(first >> 8);
  return d;
}

}  // namespace

TEST_F(RadarServer, FreshUnitStartsFromTheCommonModelTables) {
  EXPECT_EQ(Item(FCID("CRGN")), 128u);
  EXPECT_EQ(Item(FCID("CRSC")), 170u);
  EXPECT_EQ(Item(FCID("SG00")), 128u);
  EXPECT_EQ(Item(FCID("SS02")), 160u);
}

TEST_F(RadarServer, StandbyStatusRunsTheSetUpsAndEndsReady) {
  std::vector<U8> status(67, 0);
  status[0] = 0x23;
  status[1] = 0x9A;
  status[2] = 0x01;  // warm: standby
  status[3] = 0x12;
  status[4] = 0x04;
  Scanner(status);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 14u + 5u + 32u);
  EXPECT_EQ(sent[0], "26 A0 02 00 0D");
  EXPECT_EQ(sent[13], "26 FC 01 0D");
  EXPECT_EQ(sent[14], "26 A9 11 0D");
  EXPECT_EQ(sent[18], "24 4E 11 0D");
  EXPECT_EQ(sent[19], "26 81 0B 0D");
  EXPECT_EQ(sent[50], "26 9C 00 00 00 00 0D");
  EXPECT_EQ(Item(FCID("CRSE")), static_cast<U32>(RADAR_STATE_READY));
  EXPECT_EQ(Item(FCID("IRDR")), static_cast<U32>(RADAR_STATE_READY));
  RADAR_SERVER_VIEW v{};
  T_RADAR_SERVER_vPeek(&v);
  EXPECT_EQ(v.nSystemErrorMask, 0x12);
  EXPECT_EQ(v.nImageErrorMask, 0x04);
  // Once ready, another standby status changes nothing.
  radarfake::vReset();
  Scanner(status);
  EXPECT_TRUE(radarfake::g_Datagrams.empty());
}

TEST_F(RadarServer, ReadingTable) {
  struct {
    const char *what;
    std::vector<U8> d;
    RADAR_STATE after;
  } const steps[] = {
      {"warm-up countdown", Bytes({0x24, 0x61, 30, 0x0D}), RADAR_STATE_WARMING_UP},
      {"0xA5 ignored", Bytes({0x26, 0x61, 0xA5, 0x0D}), RADAR_STATE_WARMING_UP},
      {"unknown answer", Bytes({0x23, 0x55, 1, 0x0D}), RADAR_STATE_WARMING_UP},
      {"warm-up complete", Bytes({0x26, 0x61, 0x11, 0x0D}), RADAR_STATE_READY},
      {"transmitting", Bytes({0x23, 0x74, 0x11, 0x0D}), RADAR_STATE_ACTIVE},
      {"stopped", Bytes({0x23, 0x74, 0x00, 0x0D}), RADAR_STATE_READY},
      {"auto tune done", Bytes({0x24, 0x41, 0x33, 0x0D}), RADAR_STATE_READY},
  };
  for (const auto &s : steps) {
    radarfake::vReset();
    Scanner(s.d);
    EXPECT_EQ(T_RADAR_SERVER_eRadarState(), s.after) << s.what;
  }
  radarfake::vReset();
  Scanner(Bytes({0x26, 0x61, 0x11, 0x0D}));
  EXPECT_EQ(Hex(radarfake::g_Datagrams.at(0)), "23 61 11 0D");  // acknowledged first

  // An error letter sets its bit until a status answer replaces the mask.
  Scanner(Bytes({0x24, 0x65, 'D', 0x0D}));
  Scanner(Bytes({0x24, 0x65, 'A', 0x0D}));
  Scanner(Bytes({0x24, 0x65, 'x', 0x0D}));
  RADAR_SERVER_VIEW v{};
  T_RADAR_SERVER_vPeek(&v);
  EXPECT_EQ(v.nSystemErrorMask, 16);
  EXPECT_EQ(v.nImageErrorMask, 1);
  Scanner(Bytes({0x23, 0x9A, 0x00, 0x00, 0x00, 0x0D}));
  T_RADAR_SERVER_vPeek(&v);
  EXPECT_EQ(v.nSystemErrorMask, 0);
  Scanner(Bytes({0x23, 0xA9, 192, 168, 1, 50, 0x0D}));
  T_RADAR_SERVER_vPeek(&v);
  EXPECT_EQ(v.u32SensorIP[0], 192u);
  EXPECT_EQ(v.u32SensorIP[3], 50u);
}

TEST_F(RadarServer, ModelAnswerLoadsItsTablesOnlyWhenTheModelChanges) {
  Scanner(Bytes({0x26, 0x61, 0x11, 0x0D}));
  radarfake::vReset();
  Scanner(Bytes({0x23, 0x72, 10, 0x0D}));
  for (U32 i = 0; i < 17; ++i) EXPECT_EQ(Item(U_RADAR_fcidGainItem(i)), 200u) << i;
  EXPECT_EQ(Item(FCID("SRMC")), 10u);
  EXPECT_EQ(Item(FCID("CRGN")), 200u);
  const auto sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "24 47 C8 0D"), sent.end());
  // The same model again leaves a changed table entry alone.
  Set(FCID("CRGN"), 99);
  Scanner(Bytes({0x23, 0x72, 10, 0x0D}));
  EXPECT_EQ(Item(FCID("SG00")), 99u);
  RADAR_SERVER_VIEW v{};
  T_RADAR_SERVER_vPeek(&v);
  EXPECT_EQ(v.u32MaxOperationRange, 16u);
  Scanner(Bytes({0x23, 0x72, 14, 0x0D}));
  T_RADAR_SERVER_vPeek(&v);
  EXPECT_EQ(v.u32MaxOperationRange, 15u);
  EXPECT_EQ(Item(FCID("SG00")), 128u);
}

TEST_F(RadarServer, RangesBeyondTheScannerAreLimitedButKept) {
  struct {
    float nm;
    const char *sent;
    U32 srri;
  } const cases[] = {{36.0f, "26 20 AD A0 0D", 13}, {5.0f, "26 20 AD A0 0D", 13}, {1.0f, "26 20 07 3C 0D", 4}};
  for (const auto &c : cases) {
    radarfake::vReset();
    SetFloat(FCID("CRRG"), c.nm);
    const auto sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), c.sent), sent.end()) << c.nm;
    EXPECT_EQ(Item(FCID("SRRI")), c.srri) << c.nm;
    float kept = 0;
    H_DATABASE_bFetchFloat(FCID("CRRG"), &kept, nullptr, nullptr);
    EXPECT_EQ(kept, c.nm);
  }
}

TEST_F(RadarServer, SectorNeedsBothEnds) {
  Set(FCID("SRSB"), 100);
  EXPECT_TRUE(radarfake::g_Datagrams.empty());
  Set(FCID("SRSE"), 0);  // its old value
  EXPECT_EQ(Sent(), std::vector<std::string>{"26 9C 00 64 00 00 0D"});
  EXPECT_EQ(Drain(M_RADAR_DATA), 1);  // the local picture gets the sector
  radarfake::vReset();
  Set(FCID("SRHA"), 10);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"26 30 00 0A 0D", "26 9C 00 50 03 EC 0D"}));
}

TEST_F(RadarServer, NewClientGetsAllValuesStateFirstGainTableLast) {
  Register(0x0A000002, 0x1234);
  const auto &s = radarfake::g_Settings;
  ASSERT_EQ(s.size(), RADAR_SETTINGS_TO_NEW_CLIENT);
  EXPECT_EQ(s.front().id, FCID("CRSE"));
  EXPECT_EQ(s.back().id, FCID("SG16"));
  EXPECT_EQ(s.back().u32Value, 128u);
  EXPECT_EQ(s[7].id, FCID("CRSC"));
  EXPECT_EQ(s[8].id, FCID("SS00"));
  EXPECT_EQ(s.front().u32Port, 50113u);
  EXPECT_EQ(s.front().u32Address, 0x0A000002u);
  const auto crrg = std::find_if(s.begin(), s.end(), [](const auto &x) { return x.id == FCID("CRRG"); });
  EXPECT_EQ(U_RADAR_fFromBits(crrg->u32Value), 0.125f);
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 1u);
}

TEST_F(RadarServer, ClientListKeepsOneEntryPerAddressAndMac) {
  Register(0x0A000002, 0x1234);
  Register(0x0A000003, 0x1234);  // the same unit from a new address
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 1u);
  Register(0x0A000003, 0x5678);  // the same address, another MAC
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 1u);
  Register(0x0A000004, 0x9999);
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 2u);
  Register(0x0A000004, 0, 0);  // unregister
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 1u);
  Register(0x0A000099, 0, 0);  // unknown: nothing
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 1u);
  // Changes go to every client; one whose send fails is dropped.
  Register(0x0A000005, 0x7777);
  radarfake::vReset();
  radarfake::g_u32FailingClient = 0x0A000005;
  Set(FCID("SRIR"), 2);
  EXPECT_EQ(radarfake::g_Settings.size(), 1u);
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 1u);
  // A full list keeps no more, but the newcomer still gets its values.
  for (U32 i = 0; i < 25; ++i) Register(0x0B000000 + i, 0x100 + i);
  EXPECT_EQ(T_RADAR_SERVER_u32ClientCount(), 20u);
}

TEST_F(RadarServer, SweepsGoToTheGroupOnlyWithClients) {
  SetFloat(FCID("CRRG"), 0.125f);
  Set(CVEW, RADAR_VIEW_PRIORITY);
  Scanner(SweepDatagram(0));
  EXPECT_TRUE(radarfake::g_Multicasts.empty());
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_ACTIVE);
  EXPECT_EQ(Drain(M_RADAR_DATA), 1);
  Register(0x0A000002, 0x1234);
  Scanner(SweepDatagram(4));
  Scanner(SweepDatagram(4));  // a repeat: multicast, not drawn twice
  ASSERT_EQ(radarfake::g_Multicasts.size(), 2u);
  EXPECT_EQ(radarfake::g_Multicasts[0].u32Address, GROUP);
  EXPECT_EQ(radarfake::g_Multicasts[0].u32Port, 50881u);
  EXPECT_EQ(radarfake::g_Multicasts[0].bytes, SweepDatagram(4));
  EXPECT_EQ(Drain(M_RADAR_DATA), 1);
  // A faulty datagram goes nowhere.
  auto bad = SweepDatagram(8);
  bad.resize(100);
  Scanner(bad);
  EXPECT_EQ(radarfake::g_Multicasts.size(), 2u);
  EXPECT_EQ(Drain(M_RADAR_DATA), 0);
}

TEST_F(RadarServer, ClientSettingChanges) {
  Register(0x0A000002, 0x1234);
  radarfake::vReset();
  ClientChange(FCID("SRIR"), 3);
  EXPECT_EQ(Item(FCID("SRIR")), 3u);
  ASSERT_EQ(radarfake::g_Settings.size(), 1u);  // echoed to the sender too
  EXPECT_EQ(radarfake::g_Settings[0].u32Value, 3u);
  // A range the scanner cannot reach: the scanner gets its farthest, the
  // clients the range as asked.
  radarfake::vReset();
  ClientChange(FCID("CRRG"), U_RADAR_u32FloatBits(36.0f));
  float nm = 0;
  H_DATABASE_bFetchFloat(FCID("CRRG"), &nm, nullptr, nullptr);
  EXPECT_EQ(nm, 36.0f);
  const auto sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "26 20 AD A0 0D"), sent.end());
  const auto &echo = radarfake::g_Settings;
  const auto crrg = std::find_if(echo.begin(), echo.end(), [](const auto &x) { return x.id == FCID("CRRG"); });
  ASSERT_NE(crrg, echo.end());
  EXPECT_EQ(U_RADAR_fFromBits(crrg->u32Value), 36.0f);
  ClientChange(FCID("CRXT"), 0);
  BOOLEAN b = TRUE;
  H_DATABASE_bFetchBoolean(FCID("CRXT"), &b, nullptr, nullptr);
  EXPECT_FALSE(b);
}

// A client may change the radar's shared settings only: any other id is
// refused and creates no store item (each would hold a pool block for good).
TEST_F(RadarServer, AClientsChangeOfAnIdTheRadarDoesNotShareIsRefused) {
  Register(0x0A000002, 0x1234);
  radarfake::vReset();
  for (U32 k = 0; k < 50; ++k) ClientChange(FCID("ZZ00") + k, 7);
  DB_DATA_TYPE v{};
  BOOLEAN valid = FALSE;
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("ZZ00"), &v, &valid, nullptr) && valid);
  EXPECT_TRUE(radarfake::g_Settings.empty()) << "nothing echoed";
  ClientChange(U_RADAR_fcidGainItem(3), 150);  // a shared one still goes through
  EXPECT_EQ(Item(U_RADAR_fcidGainItem(3)), 150u);
}

TEST_F(RadarServer, HeartbeatAnswerEndsTransmissionOnlyOutsideATimedOne) {
  const auto heartbeat = Bytes({0x23, 0xAB, 0x11, 0x0D});
  Set(FCID("CRXT"), 1);  // timed transmission: set-up, then transmission on
  EXPECT_TRUE(Flag(FCID("CRXM")));
  Scanner(SweepDatagram(0));
  ASSERT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_ACTIVE);
  Scanner(heartbeat);
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_ACTIVE);
  EXPECT_TRUE(Flag(FCID("CRXM")));

  H_DATABASE_bUpdateEverythingBoolean(FCID("CRXT"), FALSE, 2, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Pump();
  radarfake::vReset();
  Scanner(heartbeat);
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_READY);
  EXPECT_FALSE(Flag(FCID("CRXM")));
  EXPECT_EQ(Sent(), std::vector<std::string>{"26 74 00 0D"});
}

// The heartbeat timer on the unit's clock, held and stepped: a heartbeat each
// time, the scanner lost after more than 30 s of silence (transmission ended
// first), an automatic tuning failed after more than 20 s.
TEST_F(RadarServer, HeartbeatTimerFindsSilenceAndStuckTuning) {
  const U32 pace = L_CLOCK_u32Speedup();
  L_CLOCK_vSetSpeedup(1000);
  L_CLOCK_vHold();
  auto step = [](U32 seconds) {
    L_CLOCK_vStep(static_cast<U64>(seconds) * 1000000000u);
    for (int i = 0; i < 5000 && !L_CLOCK_bHeld(); ++i) poll(nullptr, 0, 1);
    ASSERT_TRUE(L_CLOCK_bHeld());
  };
  auto tick = [] {
    radarfake::vReset();
    T_RADAR_SERVER_vHandleSema(SEMA_TIMER_RADAR_HEARTBEAT);
    Pump();
    return Sent();
  };
  step(2);  // past the unit's first second, whose reading stands for "no answer yet"
  Set(FCID("CRXM"), 1);
  Scanner(SweepDatagram(0));
  ASSERT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_ACTIVE);
  step(30);
  EXPECT_EQ(tick(), std::vector<std::string>{"26 AB 11 0D"});
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_ACTIVE);
  step(1);
  EXPECT_EQ(tick(), (std::vector<std::string>{"26 AB 11 0D", "26 74 00 0D"}));
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_NOT_PRESENT);
  EXPECT_FALSE(Flag(FCID("CRXM")));
  step(60);  // no answer seen since: nothing more to lose
  EXPECT_EQ(tick(), std::vector<std::string>{"26 AB 11 0D"});
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_NOT_PRESENT);

  Set(FCID("CRAT"), 1);
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_AUTO_TUNE);
  step(20);
  tick();
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_AUTO_TUNE);
  step(1);
  tick();
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_TUNE_FAIL);
  L_CLOCK_vRun();
  L_CLOCK_vSetSpeedup(pace);
}

namespace {

std::vector<U8> Record(U32 rangeIdx, U32 gain, U32 firstSweep) {
  MSG_RADAR_DATA m{};
  m.header.Cmd = CMD_ID_RADAR_DATA;
  m.u32Step = 4;
  m.u32SweepPosition = firstSweep;
  m.u32DataLen = 1068;
  m.u32SweepsPerRevolution = 1024;
  m.u32SweepsPerPacket = 4;
  m.u32RangeIdx = rangeIdx;
  m.u32Gain = gain;
  const auto d = SweepDatagram(firstSweep);
  std::memcpy(m.u32Data, d.data(), d.size());
  std::vector<U8> rec(RADAR_RECORD_SIZE);
  U_RADAR_vEncodeRecord(&m, rec.data());
  return rec;
}

}  // namespace

// In simulation the recording plays without a scanner: a good record sets the
// range and gain and goes to the group and the picture; a record with a range
// index the table lacks and 4 stray bytes are skipped; the end starts it over.
TEST_F(RadarServer, SimulationPlaysTheRecordingInALoop) {
  const std::string dir = radarfake::WorkDir();
  {
    std::ofstream f(dir + "/RadarRecording", std::ios::binary);
    for (const auto &r : {Record(4, 90, 0), Record(17, 90, 4), Bytes({'X', 'X', 'X', 'X'}), Record(16, 60, 8)})
      f.write(reinterpret_cast<const char *>(r.data()), static_cast<std::streamsize>(r.size()));
  }
  H_DATABASE_vInit();
  T_RADAR_SERVER_vInit();
  T_RADAR_SERVER_vTestSetup(GROUP, STATE_SIMULATION);
  Pump();
  EXPECT_EQ(Item(FCID("CRSE")), static_cast<U32>(RADAR_STATE_READY));
  EXPECT_EQ(Item(FCID("SRMC")), 6u);
  Set(CVEW, RADAR_VIEW_PRIORITY);
  Register(0x0A000002, 0x1234);
  Set(FCID("CRXM"), 1);
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_ACTIVE);
  Drain(M_RADAR_DATA);

  struct {
    float nm;       // 'CRRG' after the tick (0: unchanged)
    int toPicture;  // messages to the radar data task
    int first;      // first sweep multicast (-1: nothing)
  } const ticks[] = {{1.0f, 1, 0}, {0, 0, -1}, {0, 0, -1}, {48.0f, 1, 8}, {0, 0, -1}, {1.0f, 1, 0}};
  for (size_t i = 0; i < sizeof ticks / sizeof ticks[0]; ++i) {
    radarfake::vReset();
    T_RADAR_SERVER_vHandleSema(SEMA_TIMER_RADAR_PLAYBACK);
    Pump();
    EXPECT_EQ(Drain(M_RADAR_DATA), ticks[i].toPicture) << i;
    if (ticks[i].first < 0) {
      EXPECT_TRUE(radarfake::g_Multicasts.empty()) << i;
    } else {
      ASSERT_EQ(radarfake::g_Multicasts.size(), 1u) << i;
      EXPECT_EQ(radarfake::g_Multicasts[0].bytes, SweepDatagram(static_cast<U32>(ticks[i].first))) << i;
    }
    if (ticks[i].nm != 0) {
      float nm = 0;
      H_DATABASE_bFetchFloat(FCID("CRRG"), &nm, nullptr, nullptr);
      EXPECT_EQ(nm, ticks[i].nm) << i;
    }
  }
  Set(FCID("CRXM"), 0);
  EXPECT_EQ(T_RADAR_SERVER_eRadarState(), RADAR_STATE_READY);
  radarfake::vReset();
  T_RADAR_SERVER_vHandleSema(SEMA_TIMER_RADAR_PLAYBACK);
  EXPECT_TRUE(radarfake::g_Multicasts.empty());
}

// A client's 'CRXM' 0 ends transmission and the timed transmission with it;
// its 'CRXT' 0 changes nothing.
TEST_F(RadarServer, ClientStopsTransmissionButCannotEndTimedAlone) {
  ClientChange(FCID("CRXT"), 1);
  EXPECT_TRUE(Flag(FCID("CRXT")));
  EXPECT_TRUE(Flag(FCID("CRXM")));
  ClientChange(FCID("CRXT"), 0);
  EXPECT_TRUE(Flag(FCID("CRXT")));
  EXPECT_TRUE(Flag(FCID("CRXM")));
  radarfake::vReset();
  ClientChange(FCID("CRXM"), 0);
  EXPECT_FALSE(Flag(FCID("CRXT")));
  EXPECT_FALSE(Flag(FCID("CRXM")));
  const auto sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "26 74 00 0D"), sent.end());
}
