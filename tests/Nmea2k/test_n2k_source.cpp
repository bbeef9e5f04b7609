// The source lists as gateway items arrive: the heartbeat, which device of a
// kind is selected, instances, stored texts, headings, keys, the second
// engine, freshness across the clock's wrap, and the loss of a source.
#include <string>

#include "LSVC/l_mbox.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "n2k_test.h"
#include "runtime/h_memory.h"

namespace {

constexpr char kDepthA[] = "Depth\nRXN,DST1,Instance 0\n0000000001";
constexpr char kDepthB[] = "Depth\nRXN,DST2,Instance 0\n0000000002";
constexpr char kEngine0[] = "Engine\nRXN,ENG,Instance 0\n0000000003";
constexpr char kEngine1[] = "Engine\nRXN,ENG,Instance 1\n0000000003";
constexpr char kEngine2[] = "Engine\nRXN,ENG,Instance 2\n0000000003";

using Sources = N2kTest;

TEST_F(Sources, HeartbeatIsConsumedAndOtherValuesOfItsIdDropped) {
  EXPECT_TRUE(NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, NMEA2K_GATEWAY_HEARTBEAT, "GW"));
  EXPECT_TRUE(NMEA2kSource_bIsNMEA2kGatewayConnected());
  EXPECT_FALSE(NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, 1, "GW"));
  U32 index = 7;
  U8 instance = 9;
  EXPECT_FALSE(NMEA2kSource_bSaveSource(DI_MAX, "GW", &index, &instance));
  EXPECT_EQ(instance, 0);
  for (U32 k = 0; k <= e_NMEA2kSourceWind; ++k)
    EXPECT_EQ(NMEA2kSource_u32GetSourceCount(static_cast<E_SOURCE_TYPE>(k)), 1u) << k;
}

TEST_F(Sources, FirstDeviceOfAKindIsSelectedAndEnginesTakeTwoInstances) {
  struct Case {
    DATA_ID id;
    const char *source;
    U8 bits;
  } const cases[] = {
      {DI_DEPTH, kDepthA, 0x1},     {DI_DEPTH, kDepthB, 0x0},        {DI_DEPTH, kDepthA, 0x1},
      {DI_ENGINE0_RPM, kEngine0, 0x1}, {DI_ENGINE0_RPM, kEngine1, 0x2}, {DI_ENGINE0_RPM, kEngine2, 0x0},
  };
  for (const Case &c : cases) EXPECT_EQ(Feed(c.id, c.source, 1.0f), c.bits) << c.source;
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceDepth), 3u);
  EXPECT_EQ(NMEA2kSource_u32GetEngineCount(), 3u);
  // The newest is at the front, "None" last; depth A is at position 1.
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceDepth, 0x1), 1u);
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceEngine, 0x2), 1u);
  // Items of no kind are neither listed nor stored.
  EXPECT_EQ(Feed(DI_CROSS_TRACK_ERROR, kDepthA, 1.0f), 0);
}

TEST_F(Sources, AWindSensorInTwoInstancesIsOneSourceStoredWithoutTheInstance) {
  Feed(DI_APPARENT_WIND_SPEED, "Wind\nRXN,WINDX,Instance 0\n0000000007", 3.0f);
  Feed(DI_APPARENT_WIND_ANGLE, "Wind\nRXN,WINDX,Instance 1\n0000000007", 3.0f);
  ASSERT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceWind), 2u);
  char texts[2][NMEA2K_SOURCE_TEXT_BYTES];
  EXPECT_EQ(NMEA2kSource_u32GetSourceInfo(e_NMEA2kSourceWind, 0x1, texts, 2), 0u);
  EXPECT_STREQ(texts[0], "Wind\nRXN,WINDX\n0000000007");
  EXPECT_STREQ(texts[1], "RXN\nNone");
  // An engine gateway's two instances stay two sources.
  Feed(DI_ENGINE0_RPM, kEngine0, 1.0f);
  Feed(DI_ENGINE0_RPM, kEngine1, 1.0f);
  EXPECT_EQ(NMEA2kSource_u32GetSourceCount(e_NMEA2kSourceEngine), 3u);
}

TEST_F(Sources, HeadingsWrapIntoACircle) {
  const struct {
    float in, out;
  } cases[] = {{365.5f, 5.5f}, {-10.0f, 350.0f}, {359.95f, 0.0f}, {720.0f, 0.0f}, {180.0f, 180.0f}};
  for (const auto &c : cases) {
    Feed(DI_HEADING_TRUE, "Compass\nRXN,HDG,Instance 0\n0000000009", c.in);
    EXPECT_NEAR(Float(Read(DI_HEADING_TRUE)), c.out, 1e-3) << c.in;
  }
  // A heading offset of 10: 355 becomes 5.
  CDataSource::SetOffset(CDataSource::s_Offset_HeadingDataIdList, 10.0f);
  Feed(DI_HEADING_MAGNETIC, "Compass\nRXN,HDG,Instance 0\n0000000009", 355.0f);
  EXPECT_NEAR(Float(Read(DI_HEADING_MAGNETIC)), 5.0f, 1e-3);
  // A hostile non-number ends as 0 rather than looping.
  FeedRaw(DI_HEADING_TRUE, "Compass\nRXN,HDG,Instance 0\n0000000009", 0x7F800000u);
  EXPECT_EQ(Float(Read(DI_HEADING_TRUE)), 0.0f);
}

TEST_F(Sources, ValuesAreKeyedByPositionIdAndInstance) {
  Feed(DI_DEPTH, kDepthA, 3.0f);
  DB_DATA_TYPE v;
  DATA_TYPE type = D_UNKNOWN;
  ASSERT_TRUE(DataMgr_bFetchData(67840, &type, &v, nullptr));
  EXPECT_EQ(v.fVal, 3.0f);
  EXPECT_EQ(type, D_FLOAT);
  // The second engine sends its rpm as the first engine's id; it reads as 43.
  // (A new source goes to the front, moving the others' keys: values count
  // from the next item each source sends.)
  Feed(DI_ENGINE0_RPM, kEngine0, 1000.0f);
  Feed(DI_ENGINE0_RPM, kEngine1, 2500.0f);
  Feed(DI_ENGINE0_RPM, kEngine0, 1500.0f);
  EXPECT_EQ(Float(Read(DI_ENGINE0_RPM)), 1500.0f);
  EXPECT_EQ(Float(Read(DI_ENGINE1_RPM)), 2500.0f);
}

TEST_F(Sources, OverTemperatureIsAFirstInstanceItem) {
  Feed(DI_ENGINE_OVER_TEMPERATORE, kEngine0, 1.0f);
  U32 index = 9;
  U8 instance = 0;
  ASSERT_TRUE(NMEA2kSource_bGetCurSelectedSource(DI_ENGINE_OVER_TEMPERATORE, &index, &instance));
  EXPECT_EQ(instance, 0x1);
  EXPECT_EQ(Float(Read(DI_ENGINE_OVER_TEMPERATORE)), 1.0f);
}

TEST_F(Sources, FreshnessAgesAcrossTheClockWrap) {
  const struct {
    U32 fed, checked;
    bool fresh;
  } cases[] = {
      {1000, 6000, true},              {1000, 6001, false},
      {0xFFFFF000u, 0x00000100u, true},  // 4,352 ms across the wrap
      {0xFFFFF000u, 0x00001000u, false}, // 8,192 ms across the wrap
      {0x00000100u, 0xFFFFF000u, false}, // a stamp "ahead" is long ago, not fresh for ever
  };
  for (const auto &c : cases) {
    s_now = c.fed;
    NMEA2kSource_bCheckNMEA2KGateway(DI_MAX, NMEA2K_GATEWAY_HEARTBEAT, "GW");
    NMEA2kSource_bDataRefresh(c.fed);
    s_now = c.checked;
    NMEA2kSource_bDataRefresh(0);
    EXPECT_EQ(NMEA2kSource_bIsSourceValid() != FALSE, c.fresh) << c.fed << " " << c.checked;
    EXPECT_EQ(NMEA2kSource_bIsNMEA2kGatewayConnected() != FALSE, c.fresh) << c.fed << " " << c.checked;
  }
}

TEST_F(Sources, DataPresentSetsSNID) {
  H_DATABASE_bUpdateEverythingU32(FCID("SNID"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  Feed(DI_DEPTH, kDepthA, 3.0f);
  U32 snid = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNID"), &snid, nullptr, nullptr));
  EXPECT_EQ(snid, 1u);
}

std::vector<U32> ClearedAlarms() {
  std::vector<U32> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) {
    auto *m = reinterpret_cast<ALARM_CLEAR_MESSAGE *>(p);
    EXPECT_EQ(m->header.Cmd, CMD_ID_CLEAR_ALARM);
    out.push_back(static_cast<U32>(m->Priority));
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

TEST_F(Sources, LossIsReportedOnceAndClearedWhenDataReturnsSoon) {
  Feed(DI_DEPTH, kDepthA, 3.0f);
  const U32 t0 = s_now;
  EXPECT_FALSE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, t0 + 60000));
  s_now = t0 + 61000;
  EXPECT_TRUE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, s_now));
  EXPECT_FALSE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, s_now + 1000));
  // Data returns; the next check within 10 s clears the alarm.
  Feed(DI_DEPTH, kDepthA, 3.0f);
  EXPECT_FALSE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, s_now + 5000));
  EXPECT_EQ(ClearedAlarms(), std::vector<U32>{DATASOURCE_ALARM_DEPTH});
  // Again lost, but data returns later than 10 s before the check: no message.
  s_now += 70000;
  EXPECT_TRUE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, s_now));
  Feed(DI_DEPTH, kDepthA, 3.0f);
  EXPECT_FALSE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, s_now + 20000));
  EXPECT_TRUE(ClearedAlarms().empty());
  // The second engine has its own flag and alarm.
  Feed(DI_ENGINE0_RPM, kEngine0, 1.0f);
  Feed(DI_ENGINE0_RPM, kEngine1, 1.0f);
  s_now += 61000;
  EXPECT_TRUE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceEngine, 2, s_now));
  Feed(DI_ENGINE0_RPM, kEngine1, 1.0f);
  EXPECT_FALSE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceEngine, 2, s_now + 1000));
  EXPECT_EQ(ClearedAlarms(), std::vector<U32>{DATASOURCE_ALARM_ENGINE2});
}

TEST_F(Sources, NoneSelectedReadsInvalidAndIsNeverLost) {
  Feed(DI_DEPTH, kDepthA, 3.0f);
  ASSERT_TRUE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceDepth, 0x1, 1));  // "None"
  BOOLEAN found = TRUE;
  EXPECT_EQ(Read(DI_DEPTH, &found), NMEA2K_INVALID_VALUE);
  EXPECT_FALSE(found);
  EXPECT_FALSE(NMEA2kSource_bIsSourceLost(e_NMEA2kSourceDepth, 1, s_now + 100000));
  EXPECT_FALSE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceDepth, 0x1, 5));
  // Choosing the device again brings its values back.
  ASSERT_TRUE(NMEA2kSource_bSetSelectedSource(e_NMEA2kSourceDepth, 0x1, 0));
  EXPECT_EQ(Float(Read(DI_DEPTH)), 3.0f);
}

TEST_F(Sources, TheFirstGpsIsNotedAndAnnounced) {
  const char gps[] = "GPS\nRXN,GPS1,Instance 0\n0000000011";
  EXPECT_FALSE(NMEA2kSource_bGPSAvailable());
  Feed(DI_POSITION_1, gps, 45.0f);
  EXPECT_TRUE(NMEA2kSource_bGPSAvailable());
  EXPECT_TRUE(NMEA2kSource_bIsSelectedNMEA2kGPS(DI_POSITION_2, gps));
  EXPECT_FALSE(NMEA2kSource_bIsSelectedNMEA2kGPS(DI_DEPTH, gps));
  ASSERT_EQ(n2ktest::NetSources().size(), 1u);
  EXPECT_EQ(n2ktest::NetSources()[0].name, gps);
  EXPECT_EQ(n2ktest::g_gpsSwitches, 1);
  // The GPS list has no "None": its first source has no bits until chosen.
  NMEA2kSource_vSelectNMEA2kGPS(gps, TRUE);
  EXPECT_EQ(NMEA2kSource_u32GetSourceIndex(e_NMEA2kSourceGPS, 0x1), 0u);
  Feed(DI_POSITION_1, gps, 45.0f);
  EXPECT_EQ(Float(Read(DI_POSITION_1)), 45.0f);
}

}  // namespace

namespace {

TEST_F(Sources, TheGpsListIsAnnouncedAgainNewestFirst) {
  const char first[] = "GPS\nRXN,GPS1,Instance 0\n0000000011";
  const char second[] = "GPS\nRXN,GPS2,Instance 0\n0000000012";
  Feed(DI_POSITION_1, first, 45.0f);
  Feed(DI_POSITION_1, second, 45.0f);
  n2ktest::NetSources().clear();
  NMEA2kSource_vRefreshNMEA2kGPS();
  ASSERT_EQ(n2ktest::NetSources().size(), 2u);
  EXPECT_EQ(n2ktest::NetSources()[0].name, second);
  EXPECT_EQ(n2ktest::NetSources()[0].col3, static_cast<U32>(DI_POSITION_1));
  EXPECT_EQ(n2ktest::NetSources()[0].id, 0u);
  EXPECT_EQ(n2ktest::NetSources()[1].name, first);
  EXPECT_EQ(n2ktest::NetSources()[1].id, 1u);
}

}  // namespace
