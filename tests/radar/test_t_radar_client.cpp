// The radar client driven directly: local changes go only to a master that
// holds this unit registered, the master's echo is not sent back, the
// master's settings land in the local store, and sweeps of the radar group
// reach the local data task only while a radar view is shown.
#include <gtest/gtest.h>

#include <cstring>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "radar/t_radar_client.h"
#include "radar/t_radar_data.h"
#include "radar_fakes.h"
#include "runtime/h_memory.h"
#include "t_radar_private.h"

namespace {

constexpr U32 kMaster = 0x0900140A;  // 10.20.0.9

MESSAGE_NEW_DATA Change(FOURCHARID id, U32 v) {
  MESSAGE_NEW_DATA m{};
  m.FourCharId = id;
  m.dbValue.u32Val = v;
  m.bValid = TRUE;
  return m;
}

void FromMaster(FOURCHARID id, U32 v) {
  RADAR_SETTING_CHANGE s{CMD_ID_RADAR_SETTING_CHANGE, id, v, TRUE};
  GMSG_INFO info{};
  info.pStructMsg = &s;
  T_RADAR_CLIENT_bHandleSettingChange(M_RADAR_CLIENT, &info, nullptr, nullptr);
}

// The commands waiting in the data task's mailbox, taken.
std::vector<CMD_ID> ToDataTask() {
  std::vector<CMD_ID> v;
  while (RTXCMSG *m = L_MBOX_Receive(M_RADAR_DATA)) {
    v.push_back(reinterpret_cast<GENERIC_MESSAGE *>(m)->Cmd);
    H_MEMORY_vDumpMail(m);
  }
  return v;
}

void Sudp(std::vector<U8> body) {
  MSG_SUDP_IN_RECEIVE m{};
  m.header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
  m.cpMessageBody = static_cast<unsigned char *>(H_MEMORY_pvMalloc(static_cast<U32>(body.size())));
  std::memcpy(m.cpMessageBody, body.data(), body.size());
  m.u32MessageLength = static_cast<U32>(body.size());
  T_RADAR_CLIENT_bHandleReceiveSUDP(&m);
}

std::vector<U8> Sweep(U32 first) {
  std::vector<U8> d(44 + 4 * 256, 0);
  d[0] = '{';
  d[37] = 4;
  d[39] = 2;  // 512 samples
  d[41] = 4;  // 1,024 sweeps a turn
  d[42] = static_cast<U8>(first);
  d[43] = static_cast<U8>(first >> 8);
  return d;
}

class RadarClient : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    radarfake::vReset();
    ToDataTask();
  }
};

}  // namespace

TEST_F(RadarClient, ChangesGoOnlyToARegisteredMaster) {
  T_RADAR_CLIENT_vResetForTest(0);
  const MESSAGE_NEW_DATA hla = Change(radar_id::SRHA, 7);
  T_RADAR_CLIENT_vHandleNewData(&hla);
  EXPECT_TRUE(radarfake::g_Settings.empty());  // no master: nothing sent anywhere

  T_RADAR_CLIENT_vResetForTest(kMaster);
  T_RADAR_CLIENT_vHandleNewData(&hla);
  ASSERT_EQ(radarfake::g_Settings.size(), 1u);
  EXPECT_EQ(radarfake::g_Settings[0].u32Address, kMaster);
  EXPECT_EQ(radarfake::g_Settings[0].u32Port, 50112u);
  EXPECT_EQ(radarfake::g_Settings[0].u32Value, 7u);
  // The master's echo of it is stored, and not sent back.
  FromMaster(radar_id::SRHA, 7);
  U32 v = 0;
  H_DATABASE_bFetchU32(radar_id::SRHA, &v, nullptr, nullptr);
  EXPECT_EQ(v, 7u);
  T_RADAR_CLIENT_vHandleNewData(&hla);
  EXPECT_EQ(radarfake::g_Settings.size(), 1u);
}

TEST_F(RadarClient, RegistrationCountsOnlyWhenSent) {
  T_RADAR_CLIENT_vResetForTest(0);
  radarfake::g_u32FailingClient = kMaster;
  EXPECT_FALSE(T_RADAR_CLIENT_bRegisterForNetworkData(kMaster, 50112));
  EXPECT_FALSE(T_RADAR_CLIENT_bRegistered());
  EXPECT_EQ(T_RADAR_CLIENT_u32ServerAddress(), 0u);
  radarfake::g_u32FailingClient = 0;
  EXPECT_TRUE(T_RADAR_CLIENT_bRegisterForNetworkData(kMaster, 50112));
  EXPECT_TRUE(T_RADAR_CLIENT_bRegistered());
  EXPECT_EQ(T_RADAR_CLIENT_u32ServerAddress(), kMaster);
  ASSERT_EQ(radarfake::g_Requests.size(), 1u);
  EXPECT_EQ(radarfake::g_Requests[0].u32Flag, 1u);
}

TEST_F(RadarClient, MastersStateAndSectorReachTheUnit) {
  T_RADAR_CLIENT_vResetForTest(kMaster);
  FromMaster(radar_id::CRSE, RADAR_STATE_ACTIVE);
  U32 v = 0;
  H_DATABASE_bFetchU32(radar_id::CRSE, &v, nullptr, nullptr);
  EXPECT_EQ(v, static_cast<U32>(RADAR_STATE_ACTIVE));
  FromMaster(radar_id::SRSB, 100);
  EXPECT_TRUE(ToDataTask().empty());
  FromMaster(radar_id::SRSE, 0);  // an end at its old value still completes the pair
  EXPECT_EQ(ToDataTask(), std::vector<CMD_ID>{CMD_ID_SECTOR_BLANK_DATA});
  FromMaster(U_RADAR_fcidGainItem(3), 77);
  H_DATABASE_bFetchU32(U_RADAR_fcidGainItem(3), &v, nullptr, nullptr);
  EXPECT_EQ(v, 77u);
}

TEST_F(RadarClient, SweepsReachTheDataTaskInARadarView) {
  T_RADAR_CLIENT_vResetForTest(kMaster);
  Sudp(Sweep(0));
  EXPECT_TRUE(ToDataTask().empty());  // no radar view
  const MESSAGE_NEW_DATA view = Change(CVEW, RADAR_VIEW_PRIORITY);
  T_RADAR_CLIENT_vHandleNewData(&view);
  Sudp(Sweep(4));
  Sudp(Sweep(4));  // the same sweeps again are not drawn twice
  Sudp(Sweep(8));
  Sudp({'&', 1, 2});
  Sudp({'X'});
  Sudp({'{', 0});  // too short: dropped with a log line
  EXPECT_EQ(ToDataTask(), (std::vector<CMD_ID>{CMD_ID_RADAR_DATA, CMD_ID_RADAR_DATA}));
}

// A timed transmission the master runs: this unit follows its phases on its
// own timer, on for 'SRTR' seconds and in standby (the banner shown) for
// 'SRTP' seconds, until the master ends it; without a pause no timer runs.
TEST_F(RadarClient, TimedTransmissionFollowsTheMastersPhases) {
  L_CLOCK_vHold();
  radar::vResetState();
  T_RADAR_CLIENT_vResetForTest(kMaster);
  FromMaster(radar_id::SRTR, 20);
  FromMaster(radar_id::SRTP, 40);
  FromMaster(radar_id::CRXT, 1);
  EXPECT_EQ(T_RADAR_CLIENT_s32TimedTransmissionRemaining(), 20000);
  BOOLEAN b = FALSE;
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(radar_id::CRXT, &b, nullptr, nullptr) && b);
  EXPECT_TRUE(H_DATABASE_bFetchBoolean(radar_id::CRXM, &b, nullptr, nullptr) && b);
  EXPECT_FALSE(radar::s_StandbyBanner.bVisible);
  T_RADAR_CLIENT_vHandleTimedTransmissionTimer();  // the on-time ends
  EXPECT_TRUE(radar::s_StandbyBanner.bVisible);
  EXPECT_EQ(T_RADAR_CLIENT_s32TimedTransmissionRemaining(), 40000);
  T_RADAR_CLIENT_vHandleTimedTransmissionTimer();  // the pause ends
  EXPECT_FALSE(radar::s_StandbyBanner.bVisible);
  EXPECT_EQ(T_RADAR_CLIENT_s32TimedTransmissionRemaining(), 20000);
  FromMaster(radar_id::CRXT, 0);
  EXPECT_EQ(T_RADAR_CLIENT_s32TimedTransmissionRemaining(), -1);
  T_RADAR_CLIENT_vHandleTimedTransmissionTimer();  // a late tick: nothing
  EXPECT_EQ(T_RADAR_CLIENT_s32TimedTransmissionRemaining(), -1);
  FromMaster(radar_id::SRTP, 0);
  FromMaster(radar_id::CRXT, 1);
  EXPECT_EQ(T_RADAR_CLIENT_s32TimedTransmissionRemaining(), -1);
  T_RADAR_CLIENT_vResetForTest(0);
  radar::vResetState();
  L_CLOCK_vRun();
}

// With the pool's blocks for the data task's messages all taken, a sweep is
// dropped at once (the client never waits for memory while the data task
// falls behind); with a block free again the next sweep goes through.
TEST_F(RadarClient, SweepsAreDroppedAtOnceWhileThePoolIsEmpty) {
  T_RADAR_CLIENT_vResetForTest(kMaster);
  const MESSAGE_NEW_DATA view = Change(CVEW, RADAR_VIEW_PRIORITY);
  T_RADAR_CLIENT_vHandleNewData(&view);
  const std::vector<U8> body = Sweep(12);
  MSG_SUDP_IN_RECEIVE m{};
  m.header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
  m.cpMessageBody = static_cast<unsigned char *>(H_MEMORY_pvMalloc(static_cast<U32>(body.size())));
  std::memcpy(m.cpMessageBody, body.data(), body.size());
  m.u32MessageLength = static_cast<U32>(body.size());
  std::vector<void *> taken;
  while (void *pv = H_MEMORY_pvMallocNoWait(sizeof(MSG_RADAR_DATA))) taken.push_back(pv);
  ASSERT_FALSE(taken.empty());
  T_RADAR_CLIENT_bHandleReceiveSUDP(&m);
  EXPECT_TRUE(ToDataTask().empty());
  for (void *pv : taken) H_MEMORY_vFree(pv);
  Sudp(Sweep(16));
  EXPECT_EQ(ToDataTask(), (std::vector<CMD_ID>{CMD_ID_RADAR_DATA}));
}
