// The link task to a second unit: its frames on the bus, the firmware and
// version checks when the accessory is found, the retries of the response
// dispatch, the attention word, and a start-up and cycles against the
// simulated gateway accessory with the other unit's registers preset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "accessory/t_acc.h"
#include "accessory/t_gateway.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "acc_sim.h"
#include "gateway_fixture.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_task.h"
#include "t_gateway_private.h"
#include "test_tasks.h"
#include "u_accessory_private.h"

namespace {

// The accessory found and ready, as after its start-up.
void vLinkReady() {
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
}

// The frames of the requests, as the accessory sees them.
TEST_F(Gateway, GoldenFrames) {
  H_DATABASE_bUpdateEverythingU32(FCID("SENU"), 0x1234, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_GATEWAY_vSendIdentification(0);
  MSG_SEND_2_ACCESSORY *m = Next();
  ASSERT_NE(m, nullptr);
  const U8 *t = m->pu8Transmit;
  EXPECT_EQ(m->private1, RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF);
  EXPECT_EQ(t[1], 0x10);
  EXPECT_EQ((t[2] << 8) | t[3], 32);
  EXPECT_EQ((t[4] << 8) | t[5], 13);
  auto reg = [t](int r) { return (t[7 + 2 * (r - 32)] << 8) | t[8 + 2 * (r - 32)]; };
  EXPECT_EQ(reg(32), 0x1234);
  EXPECT_EQ(reg(38), 3);
  EXPECT_EQ(reg(39), 3);
  EXPECT_EQ(reg(40), 2950);
  EXPECT_EQ(reg(41), 50);
  EXPECT_EQ(reg(43), 3);
  EXPECT_EQ(reg(44), 0);
  Free(m);

  T_GATEWAY_vRequestStartupStatus(0);
  T_GATEWAY_vRequestSecondaryAttn(0);
  T_GATEWAY_vClearAttentionFlag(0x4000);
  T_GATEWAY_vTransmitReset(0);
  EXPECT_EQ(Frames(), (std::vector<std::string>{":030300400003B7\r\n", ":030300410008B1\r\n",
                                                 ":031000040001024000A6\r\n", ":0310000700010200A53E\r\n"}));
}

TEST_F(Gateway, RegisterEncodings) {
  const GATEWAY_SATELLITE s{12, 45, 270, 40, TRUE};
  EXPECT_EQ(T_GATEWAY_u32EncodeSatellite(&s), 0xA8872D0Cu);
  const GATEWAY_SATELLITE d = T_GATEWAY_sDecodeSatellite(0xA8872D0Cu);
  EXPECT_EQ(d.u8Number, 12);
  EXPECT_EQ(d.u8Elevation, 45);
  EXPECT_EQ(d.u16Azimuth, 270);
  EXPECT_EQ(d.u8Snr, 40);
  EXPECT_TRUE(d.bUsed);

  GATEWAY_GPS_POSITION_DATA p{};
  p.Time = 1800000000;
  p.FixType = 2;
  p.Latitude = 45.5f;
  p.Longitude = -122.25f;
  p.CourseOvrGnd = GW_NO_COURSE;
  p.NumberSatellites = 9;
  p.ReferenceStation = 77;
  U16 r[GW_GPS_POSITION_REGISTERS];
  T_GATEWAY_vEncodeGpsPosition(&p, r);
  EXPECT_EQ(r[0], 1800000000u >> 16);
  EXPECT_EQ(r[4], 0x4236);  // 45.5 as a float, high half first
  GATEWAY_GPS_POSITION_DATA q{};
  T_GATEWAY_vDecodeGpsPosition(r, &q);
  EXPECT_EQ(q.Time, p.Time);
  EXPECT_EQ(q.Longitude, p.Longitude);
  EXPECT_EQ(q.ReferenceStation, 77);
  EXPECT_FALSE(T_GATEWAY_bCourseValid(q.CourseOvrGnd));
  EXPECT_TRUE(T_GATEWAY_bCourseValid(0.0f));
  EXPECT_TRUE(T_GATEWAY_bCourseValid(0.0002f));
}

// Firmware and version checks of a found accessory.
TEST_F(Gateway, UnitFoundTable) {
  struct Case {
    U16 type, version;
    ACCESSORY_STATUS status;
    bool download, identify, refused;
  } cases[] = {
      {0, 4900, ACCESSORY_FOUND, false, true, false},  {0, 0xFFFF, ACCESSORY_PROGRAMMING, true, false, false},
      {0, 4001, ACCESSORY_PROGRAMMING, true, false, false}, {5, 4000, ACCESSORY_FOUND, false, false, true},
      {5, 4001, ACCESSORY_FOUND, false, true, false},  {5, 0xFFFF, ACCESSORY_FOUND, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.version);
    TearDown();
    SetUp();
    T_GATEWAY_NAV_vGetGatewayMsgBuffer()[0] = '\0';
    Found(c.type, c.version);
    EXPECT_EQ(gateway::s_eAccesoryStatus, c.status);
    EXPECT_EQ(gateway::s_vpDownloadControl != nullptr, c.download);
    MSG_SEND_2_ACCESSORY *m = Next();
    ASSERT_EQ(m != nullptr, c.download || c.identify);
    if (m != nullptr) {
      EXPECT_EQ(m->private1, c.download ? RESPONSE_PROGRAMMING : RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF);
      Free(m);
    }
    EXPECT_EQ(Item("NLUF"), c.identify ? 1u : 0u);
    EXPECT_EQ(Item("SNLF"), 1u);
    EXPECT_EQ(Shown().find("is not compatible") != std::string::npos, c.refused);
  }
}

TEST_F(Gateway, FoundBeforeRunSystemHandledAtRunSystem) {
  gateway::s_bRunSystemFlag = FALSE;
  Found(0, 4900);
  EXPECT_EQ(Next(), nullptr);
  EXPECT_EQ(Item("SNLF"), 0u);
  auto *run = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  run->Cmd = CMD_ID_RUN_SYSTEM;
  T_GATEWAY_vHandleMessage(run);
  EXPECT_EQ(Item("SNLF"), 1u);
  EXPECT_EQ(Frames().size(), 1u);  // the identification
}

// Busy answers, illegal addresses and other failures of one request.
TEST_F(Gateway, ResponseRetries) {
  struct Case {
    const char *name;
    std::vector<U8> reply;  // empty: no reply
    U32 step_ms;            // time between the answers
    int requests;           // requests sent in all before it is given up
  } cases[] = {
      {"illegal address", {3, 0x83, 2}, 0, 1},
      {"illegal value", {3, 0x83, 3}, 0, 1},
      {"silence", {}, 0, 3},
      {"device error", {3, 0x83, 4}, 0, 3},
      // busy for 3 s: a failure per second of busy answers
      {"busy", {3, 0x83, 6}, 0, 3 * 1000 / 20 + 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gateway::s_eAccesoryStatus = ACCESSORY_READY;
    T_GATEWAY_vRequestRemoteStatus(0);
    int n = 0;
    while (MSG_SEND_2_ACCESSORY *m = Next()) {
      ASSERT_LT(++n, 1000);
      g_u32NowMs += c.step_ms;
      Reply(m, c.reply);
    }
    EXPECT_EQ(n, c.requests);
    EXPECT_EQ(gateway::s_nGatewayRetry.n, 0);
  }
}

// A start-up step the accessory never answers is given up after its third
// try, and the start-up begins again with the identification while the
// accessory is there; once it is gone nothing follows.
TEST_F(Gateway, AStartupStepGivenUpBeginsTheStartupAgain) {
  for (const BOOLEAN bFound : {TRUE, FALSE}) {
    for (TX_FUNCTION pfStep : {T_GATEWAY_vSendIdentification, T_GATEWAY_vRequestStartupStatus}) {
      SCOPED_TRACE(bFound);
      gateway::s_eAccesoryStatus = ACCESSORY_READY;
      gateway::s_bUnitFound = bFound;
      pfStep(0);
      for (int i = 0; i < 3; ++i) {
        MSG_SEND_2_ACCESSORY *m = Next();
        ASSERT_NE(m, nullptr) << "try " << i;
        Reply(m, {});
      }
      MSG_SEND_2_ACCESSORY *m = Next();
      if (!bFound) {
        EXPECT_EQ(m, nullptr);
        continue;
      }
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->private1, RESPONSE_STARTUP_SEQUENCE__IDENTIFY_SELF);
      Free(m);
      EXPECT_EQ(Next(), nullptr);
    }
  }
}

// The attention word: an expected reset is only acknowledged, a second one
// restarts the link; 0x4000 is cleared alone.
TEST_F(Gateway, AttentionResets) {
  GatewayPeer peer;
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  peer.attn[0][4] = 0x4001;
  T_GATEWAY_vSendAttnPoll(0);
  EXPECT_EQ(Pump(&peer), (std::vector<std::string>{":030300040001F5\r\n", ":031000040001024000A6\r\n"}));
  for (int i = 0; i < 2; ++i) {
    peer.attn[0][4] = 0x8001;
    T_GATEWAY_vSendAttnPoll(0);
    Pump(&peer);
  }
  EXPECT_EQ(gateway::s_eAccesoryStatus, ACCESSORY_NOT_FOUND);
  auto *r = reinterpret_cast<MSG_UNIT_RESET *>(L_MBOX_Receive(M_ACCESSORY));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->header.Cmd, CMD_ID_UNIT_RESET);
  EXPECT_EQ(r->unitID, 3);
  H_MEMORY_vFree(r);
  EXPECT_EQ(L_MBOX_Receive(M_ACCESSORY), nullptr);  // the first reset did not restart
  EXPECT_EQ(Item("NLUF"), 0u);
}

// The whole start-up against the accessory, the other unit already on the
// link; then the other unit is identified and accepted or refused.
TEST_F(Gateway, StartupAndOtherUnit) {
  for (U16 revbits : {3, 1}) {
    SCOPED_TRACE(revbits);
    TearDown();
    SetUp();
    GatewayPeer peer;
    peer.store[1][64] = 0;  // unit 0's connection mode is what unit 1 "wrote" at 64
    peer.store[1][65] = 0x0083;  // on the link, full connection
    peer.store[1][66] = 0x0004;  // wants this unit's internal GPS
    peer.store[1][43] = revbits;
    peer.store[1][36] = 0;
    Found(5, 4900);
    const std::vector<std::string> heard = Pump(&peer);
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(heard[1], ":030300400003B7\r\n");
    EXPECT_EQ(gateway::s_eAccesoryStatus, ACCESSORY_READY);
    EXPECT_TRUE(gateway::s_bTimerRunning);
    EXPECT_EQ(gateway::s_s32TimerFirstMs, 3000);
    EXPECT_EQ(gateway::s_u16RemoteDataRequest, 0x0004);
    EXPECT_EQ(gateway::s_tRemoteConnection, NAVLINK_CONNECT_FULL);
    EXPECT_EQ(peer.store[0][65] & 0x00C1, 0x0081);  // on the link, the fixed bits 2
    EXPECT_EQ(gateway::s_bRemoteOnLine, revbits == 3);
    EXPECT_EQ(gateway::s_bRemoteLockedOut, revbits != 3);
    EXPECT_EQ(Item("RONL"), revbits == 3 ? 1u : 0u);
  }
}

// A tick does not start a cycle while the last one waits at the bus; the
// other unit's GPS position is fetched when requested, then the attention
// word polled.
TEST_F(Gateway, CycleSkipsTickInFlight) {
  GatewayPeer peer;
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  gateway::s_u16LocalDataRequest = REQ_INTERNAL_GPS;
  GATEWAY_GPS_POSITION_DATA p{};
  p.Latitude = 45.5f;
  T_GATEWAY_vEncodeGpsPosition(&p, &peer.store[1][816]);
  T_GATEWAY_vHandleTimer();
  T_GATEWAY_vHandleTimer();  // skipped: the GPS read waits
  const std::vector<std::string> heard = Pump(&peer);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].substr(0, 13), ":030303300016");
  EXPECT_EQ(heard[1], ":030300040001F5\r\n");
  EXPECT_EQ(gateway::s_sRemoteGps.Latitude, 45.5f);
  EXPECT_EQ(gateway::s_u32TimerCtr, 1u);
  T_GATEWAY_vHandleTimer();  // the cycle ended: a new one starts
  EXPECT_EQ(Pump(&peer).size(), 2u);
}

// A poll that gets no answer ends its cycle all the same: the next tick
// starts another, and the link goes on after a busy moment of the bus.
TEST_F(Gateway, AFailedPollEndsItsCycle) {
  vLinkReady();
  for (int nTick = 1; nTick <= 4; ++nTick) {
    SCOPED_TRACE(nTick);
    T_GATEWAY_vHandleTimer();
    MSG_SEND_2_ACCESSORY *m = Next();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Text(m), ":030300040001F5\r\n");
    Reply(m, {});
    EXPECT_FALSE(gateway::s_bCycleInFlight);
    EXPECT_EQ(gateway::s_u32TimerCtr, static_cast<U32>(nTick));
  }
}

// What the other unit writes while this unit reads its host status and data
// request is read at the next poll: its attention is not cleared unseen.
// The other unit's write comes just after the read is answered, whichever
// attention started the read and also while a synchronisation reads the host
// status alone; and a value whose read is given up is read again at the next
// poll.
TEST_F(Gateway, AnOtherUnitsRequestWrittenDuringTheReadIsNotLost) {
  struct Case {
    const char *what;
    U16 u16Attention;  // what the poll finds; 0: the other unit's write itself
    bool bReadFails;   // the read of register 65 on gets no answer until given up
    bool bSyncing;     // both units in a synchronisation
    U16 u16Register;   // the other unit's write: 66 a data request, 65 a host status
    U16 u16Value;
  };
  for (const Case &c : {Case{"a request after its host status", 0x0005, false, false, 66, 0x0002},
                        Case{"a request after a data request", 0x0009, false, false, 66, 0x0002},
                        Case{"a request whose read is given up", 0, true, false, 66, 0x0002},
                        Case{"a host status while synchronising", 0x0005, false, true, 65, 0x00A3},
                        Case{"a host status given up while synchronising", 0, true, true, 65, 0x00A3}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    GatewayPeer peer;
    vLinkReady();
    gateway::s_bSyncInProgress = c.bSyncing ? TRUE : FALSE;
    gateway_nav::s_bIsParticipating = c.bSyncing ? TRUE : FALSE;
    peer.store[1][65] = 0x0083;  // on the link, full connection
    peer.store[1][43] = 3;       // its link protocol this unit's
    peer.attn[0][4] = c.u16Attention;
    // The other unit's write as the accessory takes it.
    const std::vector<U8> kWrite = {3, 0x10, 0, static_cast<U8>(c.u16Register), 0, 1, 2,
                                    static_cast<U8>(c.u16Value >> 8), static_cast<U8>(c.u16Value & 0xFF)};
    const auto seen = [&c] { return c.u16Register == 66 ? gateway::s_u16RemoteDataRequest : gateway::s_arRemoteHostStatus; };
    bool bWritten = c.u16Attention == 0;
    if (bWritten) peer.Answer(1, kWrite);
    T_GATEWAY_vSendAttnPoll(0);
    int nFailed = 0;
    for (int i = 0; i < 50; ++i) {
      MSG_SEND_2_ACCESSORY *m = Next();
      if (m == nullptr) break;
      const std::vector<U8> q = Bytes(m);
      const bool bRead = q[1] == 0x03 && q[3] == 65;
      if (bRead && c.bReadFails) {
        ++nFailed;
        Reply(m, {});
        continue;
      }
      Reply(m, peer.Answer(0, q));
      if (bRead && !bWritten) {
        bWritten = true;
        peer.Answer(1, kWrite);
      }
    }
    EXPECT_TRUE(bWritten);
    EXPECT_EQ(nFailed, c.bReadFails ? 3 : 0);
    EXPECT_NE(seen(), c.u16Value);
    // The next polls read it.
    for (int k = 0; k < 2 && seen() != c.u16Value; ++k) {
      T_GATEWAY_vSendAttnPoll(0);
      Pump(&peer);
    }
    EXPECT_EQ(seen(), c.u16Value);
    EXPECT_EQ(peer.attn[0][4] & 0x0004, 0);
  }
  gateway_nav::s_bIsParticipating = FALSE;
}

// A failed status write is repeated at the next tick, not by a wait in the task.
TEST_F(Gateway, ConnectStatusFailRetriedAtNextTick) {
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  T_GATEWAY_vSendConnectStatus(RESPONSE_RUNTIME__SEND_CONNECTION_STATUS);
  int n = 0;
  while (MSG_SEND_2_ACCESSORY *m = Next()) {
    ++n;
    Reply(m, {});
  }
  EXPECT_EQ(n, 3);
  EXPECT_LT(g_u32Slept, 1000u);
  T_GATEWAY_vHandleTimer();
  const std::vector<std::string> heard = Frames();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].substr(0, 13), ":031000410001");
}

TEST_F(Gateway, EthernetRemovesLink) {
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  H_DATABASE_bUpdateEverythingU32(FCID("SFEF"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  Found(0, 4900);
  EXPECT_EQ(gateway::s_eAccesoryStatus, ACCESSORY_NOT_FOUND);
  EXPECT_FALSE(gateway::s_bUnitFound);
  EXPECT_NE(Shown().find("Ethernet"), std::string::npos);
  const std::vector<std::string> heard = Frames();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], ":03100041000204000A00009C\r\n");
}

// Which GPS this unit asks the link for.
TEST_F(Gateway, GpsSourceChoice) {
  struct Case {
    const char *name;
    bool bSelected;
    U32 u32Sgpp;
    U32 u32Sources;  // GPS_SOURCE_BIT of the ids present
    U16 u16Request;
    U32 u32Override;
  } cases[] = {
      {"selected other unit's internal", true, 9, GPS_SOURCE_BIT(9), 0x0004, 9},
      {"automatic, accessory's and other external", false, 0, GPS_SOURCE_BIT(5) | GPS_SOURCE_BIT(8), 0x0001, 5},
      {"automatic (13), other unit's external", true, 13, GPS_SOURCE_BIT(8) | GPS_SOURCE_BIT(9), 0x0002, 8},
      {"own receiver comes first", false, 0, GPS_SOURCE_BIT(6) | GPS_SOURCE_BIT(9), 0x0000, 0},
      {"selected own internal", true, 7, GPS_SOURCE_BIT(9), 0x0000, 0},
      {"no source", false, 0, 0, 0x0000, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gateway::vResetState();
    H_DATABASE_vDeleteEntry(FCID("SGPP"));
    if (c.bSelected)
      H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), c.u32Sgpp, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    gateway::s_mboxAccTsk = M_ACC_COMM;
    gateway::s_u16LocalDataRequest = REQ_SATELLITES | REQ_DEPTH;  // satellites go with the GPS
    gateway::s_u32GPS_Sources = c.u32Sources;
    T_GATEWAY_vCheckGpsOverride(TRUE);
    EXPECT_EQ(gateway::s_u16LocalDataRequest, c.u16Request | REQ_DEPTH | (c.u16Request != 0 ? REQ_SATELLITES : 0));
    EXPECT_EQ(gateway::s_u32GPS_Override, c.u32Override);
    EXPECT_EQ(Frames().size(), 1u);  // the data request written
  }
}

// The other unit announces its internal GPS; this unit, set to it, reads
// its position and publishes it with the selected source's priority.
TEST_F(Gateway, OtherUnitsGpsReadAndPublished) {
  GatewayPeer peer;
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), 9, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  T_GATEWAY_vUpdateRemoteStatus(HOST_ON_LINK | HOST_INTERNAL_GPS | HOST_FIXED_VALUE);
  EXPECT_EQ(gateway::s_u16LocalDataRequest, REQ_INTERNAL_GPS);
  Drain();
  GATEWAY_GPS_POSITION_DATA p{};
  p.Time = 1800000000;
  p.Latitude = 45.5f;
  p.Longitude = -122.25f;
  p.FixType = 1;
  p.NumberSatellites = 8;
  T_GATEWAY_vEncodeGpsPosition(&p, &peer.store[1][816]);
  T_GATEWAY_vHandleTimer();
  Pump(&peer);
  EXPECT_EQ(Item("CGPS"), 9u);
  EXPECT_EQ(Item("ISAN"), 8u);
  DB_ATTRIBUTES a{};
  U32 v = 0;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CGPS"), &v, &bValid, &a));
  EXPECT_TRUE(bValid);
  S32 lat = 0;
  EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &lat, nullptr, nullptr));
  EXPECT_NE(lat, 0);
  // Written with the selected source's priority 3: a source of priority 4
  // cannot take the items over, one of priority 3 can.
  H_DATABASE_bUpdateValueU32(FCID("ISAN"), 5, P_SELECTED_GPS_OVERRIDE + 1);
  EXPECT_EQ(Item("ISAN"), 8u);
  H_DATABASE_bUpdateValueU32(FCID("ISAN"), 6, P_SELECTED_GPS_OVERRIDE);
  EXPECT_EQ(Item("ISAN"), 6u);
}

// This unit's GPS records go to the other unit only from the receiver it
// asks for, and the next tick writes them.
TEST_F(Gateway, OwnGpsSentFromRequestedReceiver) {
  GatewayPeer peer;
  gateway::s_eAccesoryStatus = ACCESSORY_READY;
  gateway::s_bUnitFound = TRUE;
  gateway::s_arRemoteHostStatus = HOST_ON_LINK;
  gateway::s_u16RemoteDataRequest = REQ_INTERNAL_GPS;
  auto send = [](GATEWAY_DATA_IDS id, GPS_SOURCE_ID src, const void *rec, size_t n) {
    GATEWAY_DATA_MESSAGE m{};
    m.Header.Cmd = CMD_ID_GATEWAY_DATA;
    m.datatype = id;
    m.datasrc = src;
    m.gwdata = H_MEMORY_pvCalloc(1, static_cast<U32>(n));
    std::memcpy(m.gwdata, rec, n);
    T_GATEWAY_vHandleNewGWData(&m);
    H_MEMORY_vFree(m.gwdata);
  };
  GW_GGA_RECORD gga{};
  gga.Latitude = 44.0f;
  gga.Longitude = -80.0f;
  gga.FixType = 2;
  GW_RMC_RECORD rmc{1800000001, 44.0f, -80.0f, 5.5f, GW_NO_COURSE};
  send(GW_GGA_Data, ID_INTERNAL_GPS, &gga, sizeof gga);
  send(GW_RMC_Data, ID_INTERNAL_GPS, &rmc, sizeof rmc);
  GW_GGA_RECORD other = gga;
  other.Latitude = 10.0f;
  send(GW_GGA_Data, ID_EXTERNAL_GPS, &other, sizeof other);  // not the one asked for
  T_GATEWAY_vHandleTimer();
  const std::vector<std::string> heard = Pump(&peer);
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0].substr(0, 15), ":0310033000162C");  // 22 registers from 816
  GATEWAY_GPS_POSITION_DATA got{};
  T_GATEWAY_vDecodeGpsPosition(&peer.store[0][816], &got);
  EXPECT_EQ(got.Latitude, 44.0f);
  EXPECT_EQ(got.Time, 1800000001u);
  EXPECT_EQ(got.SpeedOvrGnd, 5.5f);
  EXPECT_FALSE(T_GATEWAY_bCourseValid(got.CourseOvrGnd));
}

// Satellite words travel only with bit 0x0008 of the request: this unit
// keeps the receiver's satellites and writes them (46 registers from 816
// instead of 22) only when the other unit asks for them, and reads them
// only when it asks itself, each on its own tick of four.
TEST_F(Gateway, SatellitesOnlyWithTheirRequestBit) {
  const GATEWAY_SATELLITE sat{12, 45, 270, 40, TRUE};
  U32 words[GW_GSV_RECORD_BYTES / 4] = {};
  words[0] = T_GATEWAY_u32EncodeSatellite(&sat);
  struct Case {
    const char *name;
    U16 remote, local;
    U32 counter;              // after the tick's increment
    std::string frame;        // the GPS request, to its register count
    U16 word838;              // the first satellite register on the link afterwards
  } cases[] = {
      {"other unit asks for the position", REQ_INTERNAL_GPS, 0, 3, ":031003300016", 0},
      {"other unit asks for satellites too", REQ_INTERNAL_GPS | REQ_SATELLITES, 0, 3, ":03100330002E", 0xA887},
      {"satellites asked, not their tick", REQ_INTERNAL_GPS | REQ_SATELLITES, 0, 1, ":031003300016", 0},
      {"this unit asks for the position", 0, REQ_INTERNAL_GPS, 2, ":030303300016", 0},
      {"this unit asks for satellites too", 0, REQ_INTERNAL_GPS | REQ_SATELLITES, 2, ":03030330002E", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gatewaysim::vStartLinkTask(vFakeSleep, u32FakeNow);
    gateway::s_eAccesoryStatus = ACCESSORY_READY;
    gateway::s_bUnitFound = TRUE;
    gateway::s_arRemoteHostStatus = HOST_ON_LINK;
    gateway::s_u16RemoteDataRequest = c.remote;
    gateway::s_u16LocalDataRequest = c.local;
    Drain();
    GATEWAY_DATA_MESSAGE m{};
    m.Header.Cmd = CMD_ID_GATEWAY_DATA;
    m.datatype = GW_GSV_Data;
    m.datasrc = ID_INTERNAL_GPS;
    m.gwdata = H_MEMORY_pvCalloc(1, sizeof words);
    std::memcpy(m.gwdata, words, sizeof words);
    T_GATEWAY_vHandleNewGWData(&m);
    H_MEMORY_vFree(m.gwdata);
    GatewayPeer peer;
    gateway::s_u32TimerCtr = c.counter - 1;
    T_GATEWAY_vHandleTimer();
    const std::vector<std::string> heard = Pump(&peer);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].substr(0, 13), c.frame);
    EXPECT_EQ(peer.store[0][838], c.word838);
  }
}

// An accessory that asks for firmware takes the program's image block by
// block, each block checked against the image; the link then resets it.
TEST_F(Gateway, FirmwareDownloadedToAnAccessoryThatAsksForIt) {
  GatewayPeer peer;
  const std::vector<U8> image(s_u8gateway_code + GW_IMAGE_HEAD, s_u8gateway_code + GW_IMAGE_SIZE);
  const DownloadReceiver &rx = peer.ExpectFirmware(image, 4900);
  // The download's pauses pass on the test's clock.
  struct TestClockWaits {
    TestClockWaits() { accdownload::s_pfWait = [](S32 ms) { vFakeSleep(static_cast<U32>(ms)); }; }
    ~TestClockWaits() { accdownload::s_pfWait = L_CLOCK_Sleep; }
  } waits;
  Found(0, peer.u16Version);
  ASSERT_EQ(gateway::s_eAccesoryStatus, ACCESSORY_PROGRAMMING);
  const std::vector<std::string> heard = Pump(&peer, 5000);
  EXPECT_TRUE(rx.problems.empty()) << rx.problems.front();
  EXPECT_TRUE(rx.ended);
  EXPECT_EQ(rx.got, image);
  EXPECT_EQ(peer.u16Version, 4900);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), ":0310000700010200A53E\r\n");  // the reset
  EXPECT_EQ(peer.resets, 1u);
  // Reset, the accessory is looked for again; found with its new version it
  // is identified to, not programmed again.
  EXPECT_EQ(gateway::s_eAccesoryStatus, ACCESSORY_NOT_FOUND);
  Found(0, peer.u16Version);
  EXPECT_EQ(gateway::s_vpDownloadControl, nullptr);
  const std::vector<std::string> next = Pump(&peer, 1);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].substr(0, 13), ":03100020000D");  // the identification, 13 registers from 32
}

}  // namespace

namespace {

// Unit time passes a thousand times faster than real time, each step run to
// its end before the test goes on.
void vStepUnitMs(U64 u64Ms) { ASSERT_TRUE(TEST_bStepHeldClock(u64Ms)); }

// The reprogramming message is drawn by the view task, which must not change
// the link: once a message has been shown its three seconds the view tells
// the link task, once, and the link task moves on only if the link still
// stands where the message showed it.
TEST_F(Gateway, AShownReprogrammingMessageIsHandedToTheLinkTask) {
  struct Row {
    ACCESSORY_STATUS eShown;
    bool bMovedOnMeanwhile;
    ACCESSORY_STATUS eAfter;
    bool bReset;
  };
  const Row rows[] = {
      {ACCESSORY_FATAL_ERROR_REPROGRAMMING, false, ACCESSORY_FOUND, false},
      {ACCESSORY_PROGRAMMING_SUCCESSFUL, false, ACCESSORY_NOT_FOUND, true},  // reset and looked for again
      {ACCESSORY_FATAL_ERROR_RESETING, false, ACCESSORY_NOT_FOUND, true},
      {ACCESSORY_PROGRAMMING_SUCCESSFUL, true, ACCESSORY_PROGRAMMING, false},
  };
  L_CLOCK_vSetSpeedup(1000);
  L_CLOCK_vHold();
  for (const Row &r : rows) {
    SCOPED_TRACE(r.eShown);
    Drain();
    gateway::s_eAccesoryStatus = ACCESSORY_NOT_FOUND;
    T_GATEWAY_vDrawMessage(nullptr, nullptr);  // a frame without the message
    gateway::s_eAccesoryStatus = r.eShown;
    T_GATEWAY_vDrawMessage(nullptr, nullptr);
    vStepUnitMs(2900);
    T_GATEWAY_vDrawMessage(nullptr, nullptr);
    EXPECT_EQ(L_MBOX_Receive(M_GATEWAY), nullptr) << "shown under three seconds";
    vStepUnitMs(200);
    for (int frame = 0; frame < 3; ++frame) T_GATEWAY_vDrawMessage(nullptr, nullptr);
    EXPECT_EQ(gateway::s_eAccesoryStatus, r.eShown) << "the view task changed the link";
    RTXCMSG *p = L_MBOX_Receive(M_GATEWAY);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(L_MBOX_Receive(M_GATEWAY), nullptr) << "told more than once";
    if (r.bMovedOnMeanwhile) gateway::s_eAccesoryStatus = ACCESSORY_PROGRAMMING;
    T_GATEWAY_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    EXPECT_EQ(gateway::s_eAccesoryStatus, r.eAfter);
    RTXCMSG *reset = L_MBOX_Receive(M_ACCESSORY);
    EXPECT_EQ(reset != nullptr, r.bReset);
    if (reset != nullptr) H_MEMORY_vFree(reset);
  }
  L_CLOCK_vRun();
  L_CLOCK_vSetSpeedup(1);
}

// What the attention poll and the other unit's host status find for the
// navigation data reaches the navigation-data link task's own mailbox, which
// it reads at once; none of it goes among this unit's changes waiting to be
// written, where the task would drop it.
TEST_F(Gateway, NavigationEventsReachTheNavigationLinkTask) {
  struct Row {
    const char *name;
    U16 u16Word;       // the attention word (0: the host status below instead)
    U16 u16NavAttn;    // register 70
    U16 u16Remote;     // the other unit's host status
    GATEWAY_DATA_IDS eId;
    U16 u16Payload;
  };
  const Row rows[] = {
      {"a new waypoint block", 0x000D, 0x0001, 0, GW_GN_NavData_Attn, 0x0001},
      {"a synchronisation command and a waypoint", 0x000D, 0x4001, 0, GW_GN_NavData_Attn, 0x4001},
      {"the other unit's store changed", 0x0201, 0, 0, GW_GN_StorageStatus_Attn, 0},
      {"the other unit synchronises", 0, 0, HOST_ON_LINK | HOST_SYNC, GW_ND_Remote_SyncStatus, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    SetUp();
    GatewayPeer peer;
    vLinkReady();
    if (r.u16Word != 0) {
      peer.attn[0][4] = r.u16Word;
      peer.attn[0][70] = r.u16NavAttn;
      T_GATEWAY_vSendAttnPoll(0);
      Pump(&peer);
    } else {
      gateway::s_bRemoteOnLine = TRUE;
      gateway::s_arRemoteHostStatus = HOST_ON_LINK;
      T_GATEWAY_vUpdateRemoteStatus(r.u16Remote);
    }
    EXPECT_EQ(L_MBOX_Receive(M_GWNAVDATA), nullptr) << "an event among the changes to write";
    auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(L_MBOX_Receive(M_GATEWAY_NAV));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Header.Cmd, CMD_ID_GATEWAY_DATA);
    EXPECT_EQ(g->datatype, r.eId);
    ASSERT_NE(g->gwdata, nullptr);
    const U8 *d = static_cast<const U8 *>(g->gwdata);
    U16 u16Payload = d[0];
    if (r.eId == GW_GN_NavData_Attn) std::memcpy(&u16Payload, d, sizeof u16Payload);
    EXPECT_EQ(u16Payload, r.u16Payload);
    H_MEMORY_vFree(g->gwdata);
    H_MEMORY_vFree(g);
  }
}

}  // namespace
