// The weather data task's bus side: the frames it sends, the reply rule, the
// receiver's versions, and the receiver status it makes of the poll.
#include <cmath>

#include "accessory/t_acc.h"
#include "alarm/t_alarm.h"
#include "tone/t_tone.h"
#include "weather_test.h"

using namespace weathertest;
using namespace xmweather;

namespace {

// The message is zeroed memory from the H_MEMORY heap. The tests hand its header to
// T_XMWEATHER_DATA_vHandleMessage and do not free it afterwards.
MSG_UNIT_FOUND *FoundMessage(BOOLEAN state, U16 version) {
  auto *p = static_cast<MSG_UNIT_FOUND *>(H_MEMORY_pvCalloc(1, sizeof(MSG_UNIT_FOUND)));
  p->header.Cmd = CMD_ID_UNIT_FOUND;
  p->state = state;
  p->versionSoftware = version;
  return p;
}

// Frames are Modbus ASCII. The first reads 6 registers from address 0x0020 of slave 5; its bytes
// add up to 0x2E, so the checksum is the two's complement, 0xD2.
TEST_F(Weather, PollTickSendsPollAndCityPairsInOrder) {
  Found();
  T_XMWEATHER_DATA_vPollTick();
  EXPECT_EQ(Frames(), (std::vector<std::string>{":050300200006D2\r\n", ":05030100001CDB\r\n"}));
  // A city takes 14 registers and one read fetches two cities, 0x1C registers. Index 2 therefore
  // starts at 0x0100 + 2 * 14 = 0x011C.
  s_nCurrentFetchCityIndex = 2;
  T_XMWEATHER_DATA_vPollTick();
  EXPECT_EQ(Frames()[1], ":0503011C001CBF\r\n");
}

// Plays the receiver for a whole tile. The write to 0x00A0 carries the tile's longitude, FFA8 or
// -88, and latitude, 002E or 46; the reads start after its answer.
TEST_F(Weather, BoatPlacesFirstBlockLoadThenSegments) {
  Found();
  Boat(45.3, -87.3);
  T_XMWEATHER_DATA_vInitInfoBoxData();
  std::string t;
  MSG_SEND_2_ACCESSORY *m = Next(&t);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(t, ":051000A0000306FFA8002E00026B\r\n");
  EXPECT_TRUE(Frames().empty());  // one reader: nothing else starts
  Answer(m);
  m = Next(&t);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(t.substr(0, 13), ":050320000020");
  std::vector<U16> regs(32, 0x0300);
  // 64 reads of 32 registers cover 2048 registers, the last read starting at 0x27E0. Because the
  // next message is fetched at the end of a round, the one left after the loop is the request that
  // follows the tile.
  for (int s = 0; s < 64; ++s) {
    ASSERT_NE(m, nullptr) << s;
    EXPECT_EQ(m->pu8Transmit[2] * 256 + m->pu8Transmit[3], 0x2000 + 32 * s);
    Answer(m, regs);
    m = Next(&t);
  }
  // Tile 0 complete: the next planned tile (1) is loaded.
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(t.substr(0, 7), ":051000");
  // In the binary write frame the data starts at byte 7, after the address and the counts, high
  // byte first and signed.
  EXPECT_EQ(static_cast<S16>(m->pu8Transmit[7] * 256 + m->pu8Transmit[8]), -90);  // tile 1: (48, -90)
  EXPECT_EQ(static_cast<S16>(m->pu8Transmit[9] * 256 + m->pu8Transmit[10]), 48);
  Free(m);
  EXPECT_TRUE(s_aXMWeatherData[0].bValid);
  EXPECT_EQ(s_aXMWeatherData[0].aData[5][20].u16CurrentData, 0x0300);
}

// The store is emptied when the receiver is found, and the position tells
// the task only of changes: a boat lying still with a fix from before the
// receiver came has its first tile loaded all the same.
TEST_F(Weather, AReceiverFoundAfterTheFixLoadsTheBoatsTiles) {
  Boat(45.3, -87.3);
  // Must be set before the message is handled: without it a found receiver is recorded, but
  // nothing is sent or polled.
  s_bRunSystemFlag = TRUE;
  T_XMWEATHER_DATA_vHandleMessage(&FoundMessage(TRUE, 1020)->header);
  std::string t;
  MSG_SEND_2_ACCESSORY *m = Next(&t);
  ASSERT_NE(m, nullptr) << "no tile asked for";
  EXPECT_EQ(t, ":051000A0000306FFA8002E00026B\r\n");
  Free(m);
  EXPECT_TRUE(s_bPollTimerRunning);
}

// Coordinates go out in sixteenths of a degree, rounded to the nearest: 45.30 * 16 = 724.8 gives
// 725 (02D5), and -87.30 * 16 = -1396.8 gives -1397 (FA8B).
TEST_F(Weather, PointRequestFrames) {
  Found();
  const struct {
    double lat, lon;
    const char *frame;
    S16 lon16, lat16;
  } cases[] = {{45.30, -87.30, ":051000B0000204FA8B02D5D9\r\n", -1397, 725}, {45.50, -87.50, nullptr, -1400, 728}};
  for (const auto &c : cases) {
    POSITION pos = {c.lat, c.lon};
    POINT pt{};
    nv_DegrToMeter(&pos, &pt);
    T_XMWEATHER_DATA_vRequestInfoData(&pt, &pos, 0);
    const auto f = Frames();
    ASSERT_EQ(f.size(), 1u);
    if (c.frame != nullptr) {
      EXPECT_EQ(f[0], c.frame);
    }
    EXPECT_EQ(s_sReadPointData.s16Longx16, c.lon16);
    EXPECT_EQ(s_sReadPointData.s16Latx16, c.lat16);
    EXPECT_EQ(s_sReadPointData.eAction, ACTION_INFO_GRID_INFO);
  }
}

// The answer repeats the cell's longitude and latitude ahead of the data. With latitude 726
// instead of 725 the data is dropped and the response carries 0x0700 and 0x8000, no data and no
// alert, yet is still marked valid.
TEST_F(Weather, PointAnswerForAnotherCellKeepsDefaults) {
  Found();
  POSITION pos = {45.3, -87.3};
  POINT pt{};
  nv_DegrToMeter(&pos, &pt);
  for (bool bSameCell : {true, false}) {
    T_XMWEATHER_DATA_vRequestInfoData(&pt, &pos, 0);
    // This answers the write that selects the cell; the read of its data follows.
    Answer(Next());
    MSG_SEND_2_ACCESSORY *m = Next();
    ASSERT_NE(m, nullptr);
    Answer(m, {static_cast<U16>(-1397), static_cast<U16>(bSameCell ? 725 : 726), 0x0C00, 0x8002});
    auto *r = reinterpret_cast<MSG_XMWEATHER_INFO_RESPONSE *>(L_MBOX_Receive(M_XMWEATHER_DATA));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->u16CurrentData, bSameCell ? 0x0C00 : 0x0700);
    EXPECT_EQ(r->u16AdvisoryData, bSameCell ? 0x8002 : 0x8000);
    EXPECT_TRUE(r->bValidData);
    H_MEMORY_vFree(r);
  }
}

// Bits 2 and 4 are set in both polls, but without bit 0 nothing is read. With 0x0015 the task
// sends two reads and then writes the same value to register 4.
TEST_F(Weather, AttentionReadsOnlyWithBitZero) {
  Found();
  U16 poll[6] = {0x0014, 3, 0, 0, 1, 0};
  T_XMWEATHER_DATA_vProcessPoll(poll);
  EXPECT_TRUE(Frames().empty());
  poll[0] = 0x0015;
  T_XMWEATHER_DATA_vProcessPoll(poll);
  EXPECT_EQ(Frames(), (std::vector<std::string>{":05030030000DBB\r\n", ":0503007000097F\r\n",
                                                ":051000040001020015CF\r\n"}));
}

// The version has to match: 1021 is newer than the image's 1020 and is still reprogrammed, just
// like 1019. Programming begins with a write of 2 to register 5 and leaves the poll timer off.
TEST_F(Weather, VersionsPolledOrReprogrammed) {
  const struct {
    U16 version;
    bool polled;
  } cases[] = {{2, true}, {1020, true}, {1019, false}, {1021, false}, {0xFFFF, false}};
  for (const auto &c : cases) {
    xmweather::vResetState();
    s_bRunSystemFlag = TRUE;
    T_XMWEATHER_DATA_vHandleMessage(&FoundMessage(TRUE, c.version)->header);
    EXPECT_EQ(s_bPollTimerRunning, c.polled ? TRUE : FALSE) << c.version;
    EXPECT_EQ(s_eAccesoryStatus, c.polled ? ACCESSORY_FOUND : ACCESSORY_PROGRAMMING) << c.version;
    const auto f = Frames();
    if (!c.polled) {
      ASSERT_EQ(f.size(), 1u);
      EXPECT_EQ(f[0], ":051000050001020002E1\r\n");  // program mode
    }
    EXPECT_EQ(s_u16XMCodeVersionx1000, c.version);
    DrainAll();
  }
  // Before run system the version is only recorded.
  xmweather::vResetState();
  T_XMWEATHER_DATA_vHandleMessage(&FoundMessage(TRUE, 1019)->header);
  EXPECT_EQ(s_eAccesoryStatus, ACCESSORY_FOUND);
  EXPECT_FALSE(s_bPollTimerRunning);
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(ViewCommands(), std::vector<U32>{CMD_ID_UNIT_FOUND});
}

// Both words are stored low byte first: 78 56 34 12, then FC 03 00 00 for 1020. Building them by
// shifts keeps the check independent of the host's byte order.
TEST_F(Weather, CodeImageHasItsHeadAndVersion) {
  const U8 *p = s_u8XMWeather_code;
  EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | static_cast<U32>(p[3]) << 24, 0x12345678u);
  EXPECT_EQ(p[4] | p[5] << 8 | p[6] << 16 | static_cast<U32>(p[7]) << 24, 1020u);
}

// The reply rule: what a failure of each kind leads to.
TEST_F(Weather, ReplyRuleTable) {
  enum Kind { BUSY, ILLEGAL_ADDRESS, ILLEGAL_VALUE, TIMEOUT, SHORT };
  const struct {
    const char *name;
    Kind kind;
    // Retries already used when the request goes out. Timeouts are resent until this reaches 2, so
    // a start of 0 gives two resends and 2 gives none; a busy reply is resent even at 2.
    U32 counterStart;
    int resends;  // requests sent again before it is given up
  } cases[] = {
      {"busy", BUSY, 2, 1},          {"illegal address", ILLEGAL_ADDRESS, 0, 0},
      {"illegal value", ILLEGAL_VALUE, 0, 0}, {"timeout from 0", TIMEOUT, 0, 2},
      {"timeout from 2", TIMEOUT, 2, 0},      {"short reply", SHORT, 0, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    xmweather::vResetState();
    Found();
    g_pauses.clear();
    // An attention read (counter = private2) of the power-up confirm.
    U_ACCESSORY_vSendReceiveMessage(REQUEST_POWER_UP_CFM, c.counterStart, M_ACC_COMM, M_XMWEATHER_DATA, 48, 13, 5);
    // Starts at -1 because the first pass handles the original request, which is no resend.
    int resends = -1;
    MSG_SEND_2_ACCESSORY *m = Next();
    while (m != nullptr && resends < 5) {
      ++resends;
      if (c.kind == BUSY && resends == 1) {
        Answer(m, std::vector<U16>(13, 0x4142));  // the retried read succeeds
      } else if (c.kind == BUSY) {
        Exception(m, SLAVE_BUSY);
      } else if (c.kind == ILLEGAL_ADDRESS) {
        Exception(m, ERROR_ILLEGAL_DATA_ADDRESS);
      } else if (c.kind == ILLEGAL_VALUE) {
        Exception(m, ERROR_ILLEGAL_DATA_VALUE);
      } else if (c.kind == SHORT) {
        Answer(m, std::vector<U16>(12, 0));
      } else {
        Fail(m);
      }
      m = Next();
    }
    EXPECT_EQ(resends, c.resends);
    EXPECT_EQ(g_pauses, std::vector<S32>(static_cast<size_t>(c.resends), 20));
    if (c.kind == BUSY) {
      EXPECT_EQ(s_sXMStatus.sPwrUpCfm.status_code, 0x41);
    }
  }
}

// Busy replies have a limit of their own: after 50 resends, 51 requests in total, tile 0's load
// fails and tile 1 is started. Byte 10 of the write is the latitude's low byte, 46 for tile 0 and
// 48 for tile 1, which is how the loop sees the change.
TEST_F(Weather, StuckBusyIsGivenUpAndRunsTheErrorAction) {
  Found();
  Boat(45.3, -87.3);
  T_XMWEATHER_DATA_vInitInfoBoxData();
  MSG_SEND_2_ACCESSORY *m = Next();
  int n = 0;
  while (m != nullptr && m->pu8Transmit[10] == 46 && n < 100) {  // tile 0's latitude
    Exception(m, SLAVE_BUSY);
    ++n;
    m = Next();
  }
  EXPECT_EQ(n, 51);  // 50 retries, then the tile failure starts the next tile
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->private1, REQUEST_LOAD_WEATHER_DATA_BLOCK);
  EXPECT_EQ(m->pu8Transmit[10], 48);
  Free(m);
}

TEST_F(Weather, MinimumAlertRadius) {
  auto *p = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  p->Header.Cmd = CMD_ID_NEW_DATA;
  p->FourCharId = FCID("SWLA");
  p->dbValue.fVal = 10000.0f;
  T_XMWEATHER_DATA_vHandleMessage(&p->Header);
  EXPECT_NEAR(s_fAlertRadiusMeters, 96560.83, 0.05);
}

TEST_F(Weather, ConnectionAlertOncePerChange) {
  const struct {
    U16 status;
    int expect;  // -1: nothing written
  } seq[] = {{3, 0}, {3, -1}, {12, 3}, {12, -1}, {4, 2}, {5, 1}, {7, 4}, {11, 5}, {0, 0}};
  for (const auto &s : seq) {
    // 99 is none of the alert values, so finding it again after the poll shows that nothing was
    // written.
    H_DATABASE_bUpdateEverythingU32(FCID("SXMA"), 99, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    const U16 poll[6] = {0, s.status, 0, 0, 1, 0};
    T_XMWEATHER_DATA_vProcessPoll(poll);
    U32 v = 0;
    H_DATABASE_bFetchU32(FCID("SXMA"), &v, nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(v), s.expect < 0 ? 99 : s.expect) << s.status;
  }
}

// The alert is word 4 of the poll. The values 2, 1, 2, 2 give two antenna alarms: one that stays
// is not raised again, one that comes back is.
TEST_F(Weather, ReceiverAlertsRaiseAlarms) {
  std::vector<S32> raised;
  for (U16 a : {2, 1, 2, 2, 6, 3, 4, 5}) {
    const U16 poll[6] = {0, 3, 0, 0, a, 0};
    T_XMWEATHER_DATA_vProcessPoll(poll);
    while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
      auto *s = reinterpret_cast<ALARM_SET_MESSAGE *>(p);
      EXPECT_EQ(s->InitialToneID, TONE_GENERAL_ALERT);
      raised.push_back(s->Priority);
      H_MEMORY_vFree(p);
    }
  }
  EXPECT_EQ(raised, (std::vector<S32>{SKYRELAY_ALARM_CHECK_ANTENNA, SKYRELAY_ALARM_CHECK_ANTENNA,
                                      SKYRELAY_ALARM_HARDWARE_FAILURE, SKYRELAY_ALARM_NVN_CLEAR_SUCCESS,
                                      SKYRELAY_ALARM_NVN_CLEAR_FAILURE}));
}

TEST_F(Weather, DataAgeMessageAtMultiplesOf15) {
  for (bool pos : {false, true}) {
    xmweather::vResetState();
    s_bPOS_mode = pos ? TRUE : FALSE;
    std::vector<int> shown;
    for (U16 age : {14, 15, 15, 16, 30}) {
      // Cleared before the poll so that a 5 afterwards comes from this poll. The second 15 shows
      // nothing because the age has not changed.
      s_nDataAgeTimeRemaining = 0;
      const U16 poll[6] = {0, 3, 0, 0, 1, age};
      T_XMWEATHER_DATA_vProcessPoll(poll);
      if (s_nDataAgeTimeRemaining == 5) shown.push_back(age);
    }
    EXPECT_EQ(shown, pos ? std::vector<int>{} : (std::vector<int>{15, 30}));
    // Five ticks later the message goes.
    for (int i = 0; i < 5; ++i) T_XMWEATHER_DATA_vPollTick();
    EXPECT_EQ(s_nDataAgeTimeRemaining, 0);
    EXPECT_FALSE(s_bDataAgeLayers);
  }
}

// Each byte holds its own offset, so a stored value tells where it came from: terr_tdm_status_1
// takes byte 12 and sat1_ber_msb byte 14, so byte 13 is the pad.
TEST_F(Weather, SignalQualityBlockSkipsItsPadByte) {
  std::vector<U8> d(58);
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<U8>(i);
  T_XMWEATHER_DATA_vStoreBlock(REQUEST_ENHANCED_SIGNAL_QUALITY, d.data());
  EXPECT_EQ(s_sXMStatus.u16EnhSigQualAge, 0x0001);
  EXPECT_EQ(s_sXMStatus.sEnhSigQual.status_code, 2);
  EXPECT_EQ(s_sXMStatus.sEnhSigQual.terr_tdm_status_1, 12);
  EXPECT_EQ(s_sXMStatus.sEnhSigQual.sat1_ber_msb, 14);
  EXPECT_EQ(s_sXMStatus.sEnhSigQual.rs_ter_symbol_avg_lsb, 57);
  U16 rs[3];
  T_XMWEATHER_DATA_vReadXMStatus_RSErrors(rs);
  EXPECT_EQ(rs[2], 56 * 256 + 57);
}

// Found() is not called, so the answer is dropped: attention 0x0015 would otherwise send frames,
// and status 3 would change the connection status.
TEST_F(Weather, RepliesWithoutReceiverAreDiscarded) {
  U_ACCESSORY_vSendReceiveMessage(REQUEST_MISC_REGISTERS, 2, M_ACC_COMM, M_XMWEATHER_DATA, 32, 6, 5);
  Answer(Next(), {0x0015, 3, 0, 0, 2, 0});
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(s_sXMStatus.eConnectionStatus, CONNECTION_STATUS_UNKNOWN);
}

}  // namespace
