// Depth, temperatures, the accessory's GPS, barometer and downriggers shared
// through the link: the sensor block ranges, a value and its alarm relayed
// from one unit to the other through the simulated accessory, the echo rule,
// the attention words, the device announcements and the downrigger chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gateway_fixture.h"
#include "t_gateway_nav_task.h"
#include "menu/u_menu.h"
#include "texts/text_tables.h"
#include "sonar/s_depthalarm.h"
#include "accessory/t_downrigger.h"
#include "downrigger_driver.h"

namespace {

class GatewayShare : public Gateway {
 protected:
  void SetUp() override {
    Gateway::SetUp();
    Ready();
  }
  static void Ready() {
    gateway::s_eAccesoryStatus = ACCESSORY_READY;
    gateway::s_bUnitFound = TRUE;
  }
  // This task as the other unit (peer unit 1) from now on.
  void BecomeOtherUnit() {
    Gateway::TearDown();
    Gateway::SetUp();
    Ready();
  }
  static void SetFloat(const char *id, float f) {
    H_DATABASE_bUpdateEverythingFloat(FCID(id[0], id[1], id[2], id[3]), f, P_NORMAL, D_UNKNOWN, nullptr,
                                      DB_TIMEOUT_NEVER);
  }
  static float Float(const char *id) {
    float f = 0.0f;
    H_DATABASE_bFetchFloat(FCID(id[0], id[1], id[2], id[3]), &f, nullptr, nullptr);
    return f;
  }
  static void GwData(GATEWAY_DATA_IDS id, std::vector<U8> payload) {
    GATEWAY_DATA_MESSAGE m{};
    m.Header.Cmd = CMD_ID_GATEWAY_DATA;
    m.datatype = id;
    m.gwdata = H_MEMORY_pvCalloc(1, static_cast<U32>(payload.size()));
    std::memcpy(m.gwdata, payload.data(), payload.size());
    T_GATEWAY_vHandleNewGWData(&m);
    H_MEMORY_vFree(m.gwdata);
  }
  // The store's notifications to the task, handled as its loop does.
  static void Deliver() {
    while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) T_GATEWAY_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
  static void Watch(const char *id) {
    H_DATABASE_bRegisterForDataWithConditions(FCID(id[0], id[1], id[2], id[3]), M_GATEWAY, TRUE, FALSE, FALSE);
  }
  // One tick with the given counter after its increment.
  static void TickAt(U32 u32Count) {
    gateway::s_u32TimerCtr = u32Count - 1;
    gateway::s_bCycleInFlight = FALSE;
    T_GATEWAY_vHandleTimer();
  }
  static float RegFloat(const std::vector<U16> &store, unsigned r) {
    const U32 u = (static_cast<U32>(store[r]) << 16) | store[r + 1];
    float f = 0.0f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  struct Frame {
    U8 function;
    unsigned start, count;
    std::vector<U16> regs;  // the values of a write
  };
  static Frame Parse(const MSG_SEND_2_ACCESSORY *m) {
    const U8 *t = m->pu8Transmit;
    Frame f{t[1], static_cast<unsigned>((t[2] << 8) | t[3]), static_cast<unsigned>((t[4] << 8) | t[5]), {}};
    if (f.function == 0x10)
      for (unsigned i = 0; i < f.count; ++i) f.regs.push_back(static_cast<U16>((t[7 + 2 * i] << 8) | t[8 + 2 * i]));
    return f;
  }
};

// Which registers of the depth block one write covers, by the two units'
// requests and the send bits.
TEST_F(GatewayShare, DepthBlockWriteRanges) {
  struct Case {
    const char *name;
    U16 remoteRequest, localRequest, attn;
    int start, count;  // start 0: no write of the block
  } cases[] = {
      {"other unit asks: the value alone", REQ_DEPTH, 0, 0, 803, 2},
      {"own alarm changed", REQ_DEPTH, 0, DP_SEND_OWN_ALARM, 801, 4},
      {"own alarm cancelled", REQ_DEPTH, 0, DP_SEND_OWN_CANCEL, 800, 5},
      {"this unit asks, its remote alarm changed", 0, REQ_DEPTH, DP_SEND_REMOTE_ALARM, 805, 2},
      {"remote alarm cancelled here", 0, REQ_DEPTH, DP_SEND_REMOTE_CANCEL, 805, 3},
      {"both ask, every bit", REQ_DEPTH, REQ_DEPTH, 0xF000, 800, 8},
      {"this unit asks, nothing changed", 0, REQ_DEPTH, 0, 0, 0},
      {"nobody asks", 0, 0, 0xF000, 0, 0},
  };
  SetFloat("YSDA", 3.0f);
  SetFloat("CRDA", 4.0f);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Drain();
    gateway::s_fAvgDepth = 12.5f;
    gateway::s_u16RemoteDataRequest = c.remoteRequest;
    gateway::s_u16LocalDataRequest = c.localRequest;
    gateway::s_arRemoteDepthAttn = c.attn;
    gateway::s_u32TimerCtr = 1;
    T_GATEWAY_vSendRemoteDepth(0);
    MSG_SEND_2_ACCESSORY *m = Next();
    ASSERT_NE(m, nullptr);
    const Frame f = Parse(m);
    if (c.start == 0) {
      EXPECT_FALSE(f.function == 0x10 && f.start >= 800 && f.start < 808);
      EXPECT_EQ(gateway::s_arRemoteDepthAttn & 0xF000, 0);
      Free(m);
      continue;
    }
    EXPECT_EQ(f.function, 0x10);
    EXPECT_EQ(f.start, static_cast<unsigned>(c.start));
    ASSERT_EQ(f.count, static_cast<unsigned>(c.count));
    std::vector<U16> block(8, 0);
    for (unsigned i = 0; i < f.count; ++i) block[f.start - 800 + i] = f.regs[i];
    if (c.remoteRequest != 0) {
      EXPECT_EQ(RegFloat(block, 3), 12.5f);
    }
    if ((c.attn & DP_SEND_OWN_ALARM) != 0) {
      EXPECT_EQ(RegFloat(block, 1), 3.0f);
    }
    EXPECT_EQ(block[0], (c.attn & DP_SEND_OWN_CANCEL) != 0 ? 2 : 0);
    if (c.localRequest != 0 && (c.attn & DP_SEND_REMOTE_ALARM) != 0) {
      EXPECT_EQ(RegFloat(block, 5), 4.0f);
    }
    EXPECT_EQ(block[7], c.localRequest != 0 && (c.attn & DP_SEND_REMOTE_CANCEL) != 0 ? 2 : 0);
    // Written: the send bits go; a failed write would keep them.
    Reply(m, {3, 0x10, 3, static_cast<U8>(c.start & 0xFF), 0, static_cast<U8>(c.count)});
    EXPECT_EQ(gateway::s_arRemoteDepthAttn & 0xF000, 0);
  }
}

// The water and auxiliary temperature blocks use their own bits and base.
TEST_F(GatewayShare, TemperatureBlocksUseTheirOwnBits) {
  SetFloat("ITMP", 18.5f);
  SetFloat("ITMS", 9.0f);
  gateway::s_u16RemoteDataRequest = REQ_WATER_TEMP | REQ_AUX_TEMP;
  gateway::s_arRemoteTempAttn = TP_SEND_OWN_CANCEL | TX_SEND_OWN_ALARM;
  GatewayPeer peer;
  T_GATEWAY_vSendRemoteTemp(0);
  MSG_SEND_2_ACCESSORY *m = Next();
  ASSERT_NE(m, nullptr);
  Frame f = Parse(m);
  EXPECT_EQ(f.start, 880u);
  EXPECT_EQ(f.count, 5u);
  EXPECT_EQ(f.regs[0], 2);
  Free(m);
  Drain();
  T_GATEWAY_vSendRemoteAuxTemp(0);
  m = Next();
  ASSERT_NE(m, nullptr);
  f = Parse(m);
  EXPECT_EQ(f.start, 897u);
  EXPECT_EQ(f.count, 4u);
  Reply(m, peer.Answer(0, Bytes(m)));
  EXPECT_EQ(RegFloat(peer.store[0], 899), 9.0f);
  EXPECT_EQ(gateway::s_arRemoteTempAttn & 0xF000, 0);
  EXPECT_EQ(gateway::s_arRemoteTempAttn & 0x0F00, TP_SEND_OWN_CANCEL);  // the water bits wait for their write
}

// Unit A (peer unit 0) has depth that unit B asks for; A's alarm setting
// and its cancel reach B through the accessory, which crosses the halves:
// B stores the value and A's alarm as its remote depth alarm, its remote
// alarm is silenced, and B does not send the setting back.
TEST_F(GatewayShare, DepthAndAlarmRelayedToTheOtherUnit) {
  GatewayPeer peer;
  gateway::s_u16RemoteDataRequest = REQ_DEPTH;
  gateway::s_fAvgDepth = 20.0f;
  SetFloat("YSDA", 6.0f);
  gateway::s_arRemoteDepthAttn = DP_SEND_OWN_ALARM;
  GwData(GW_DP_Cancel_Depth_Alarm, {0});
  TickAt(2);
  const std::vector<std::string> heard = Pump(&peer);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0].substr(0, 15), ":0310032000050A");  // 800 to 804
  EXPECT_EQ(peer.store[0][800], 2);
  EXPECT_EQ(peer.attn[1][72], 0x0060);  // B: remote alarm and its cancel to read

  peer.store[0][65] = HOST_ON_LINK | HOST_DEPTH | HOST_FIXED_VALUE;  // A's host status as A wrote it
  BecomeOtherUnit();
  gateway::s_arRemoteHostStatus = peer.store[0][65];
  gateway::s_u16LocalDataRequest = REQ_DEPTH;
  Watch("CRDA");
  for (U32 n = 1; n <= 3; ++n) {
    TickAt(n);
    Pump(&peer, 50, 1);
  }
  EXPECT_EQ(Float("IDER"), 20.0f);
  EXPECT_EQ(Float("CRDA"), 6.0f);
  EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_REMOTE_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
  EXPECT_EQ(peer.attn[1][72], 0);
  EXPECT_EQ(gateway::s_arRemoteDepthAttn & DP_READ_MASK, 0);
  Deliver();  // the store's notice of the 'CRDA' written from the link
  EXPECT_EQ(gateway::s_arRemoteDepthAttn & DP_SEND_REMOTE_ALARM, 0);
  EXPECT_EQ(gateway::s_U16DatabaseFlags & ECHO_CRDA, 0);
  SetFloat("CRDA", 7.0f);  // the user's own change goes out
  Deliver();
  EXPECT_NE(gateway::s_arRemoteDepthAttn & DP_SEND_REMOTE_ALARM, 0);
}

// The GPS on the accessory itself, announced in register 67.
TEST_F(GatewayShare, AccessoryGpsAttention) {
  struct Case {
    const char *name;
    U16 word;
    U32 sourcesBefore;
    U16 request;  // data request afterwards
    U16 cleared;  // written back to register 67
  } cases[] = {
      {"appeared", 0x4000, 0, REQ_GATEWAY_GPS, 0x4000},
      {"gone", 0x8000, GPS_SOURCE_BIT(ID_GATEWAY_ATTACHED_GPS), 0, 0x8000},
      {"unknown bits only acknowledged", 0x0102, 0, 0, 0x0102},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Drain();
    gateway::s_u32GPS_Sources = c.sourcesBefore;
    gateway::s_u32GPS_Override = c.sourcesBefore != 0 ? static_cast<U32>(ID_GATEWAY_ATTACHED_GPS) : 0U;
    gateway::s_u16LocalDataRequest = c.sourcesBefore != 0 ? REQ_GATEWAY_GPS : 0;
    U16 r[GW_SECONDARY_ATTN_REGISTERS] = {};
    r[GW_REG_GPS_ATTENTION - GW_REG_HOST_STATUS] = c.word;
    gateway::vShareSecondaryAttn(r);
    EXPECT_EQ(gateway::s_u16LocalDataRequest, c.request);
    bool bCleared = false;
    while (MSG_SEND_2_ACCESSORY *m = Next()) {
      const Frame f = Parse(m);
      if (f.start == 67) {
        EXPECT_EQ(f.regs[0], c.cleared);
        bCleared = true;
      }
      Free(m);
    }
    EXPECT_TRUE(bCleared);
  }
}

// A local sensor's presence, reported before the link runs, is announced in
// the host status by a tick that starts no cycle.
TEST_F(GatewayShare, DeviceChangesAnnounced) {
  gateway::s_bUnitFound = FALSE;
  GwData(GW_TP_Sensor_OnOffLine, {1});
  GwData(GW_DP_Sensor_OnOffLine, {1});
  GwData(GW_BP_Clear_History, {0});  // dropped while the link is not in use
  EXPECT_EQ(Next(), nullptr);
  gateway::s_bUnitFound = TRUE;
  TickAt(1);
  const std::vector<std::string> heard = Frames();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].substr(0, 17), ":0310004100010214");  // host status 0x1480
  EXPECT_FALSE(gateway::s_bCycleInFlight);
  EXPECT_NE(gateway::s_arRemoteDepthAttn & DP_SEND_OWN_ALARM, 0);  // the alarm goes with the depth
  TickAt(2);
  EXPECT_FALSE(Frames().empty());  // the cycle runs again
}

// The other unit's depth and temperatures are asked for while it has them
// and their settings say so.
TEST_F(GatewayShare, OtherUnitsSensorsRequested) {
  H_DATABASE_bUpdateEverythingU32(FCID("SRDE"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SRTE"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  T_GATEWAY_vUpdateRemoteStatus(HOST_ON_LINK | HOST_DEPTH | HOST_WATER_TEMP | HOST_FIXED_VALUE);
  EXPECT_EQ(gateway::s_u16LocalDataRequest, REQ_DEPTH);
  auto *n = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  n->Header.Cmd = CMD_ID_NEW_DATA;
  n->FourCharId = FCID("SRTE");
  n->dbValue.u32Val = TRUE;
  n->bValid = TRUE;
  T_GATEWAY_vHandleMessage(&n->Header);
  EXPECT_EQ(gateway::s_u16LocalDataRequest, REQ_DEPTH | REQ_WATER_TEMP);
  T_GATEWAY_vUpdateRemoteStatus(HOST_ON_LINK | HOST_WATER_TEMP | HOST_FIXED_VALUE);
  EXPECT_EQ(gateway::s_u16LocalDataRequest, REQ_WATER_TEMP);
  // A new request of the other unit sends the alarm setting with the value.
  gateway::vShareRemoteRequest(REQ_AUX_TEMP | REQ_DEPTH);
  EXPECT_EQ(gateway::s_arRemoteTempAttn, TX_SEND_OWN_ALARM);
  EXPECT_EQ(gateway::s_arRemoteDepthAttn, DP_SEND_OWN_ALARM);
}

// The depth sent is the average of the samples since the last tick, the
// last average counting as one sample.
TEST_F(GatewayShare, DepthAverage) {
  SetFloat("IDEP", 10.0f);
  gateway::vShareEndStartup();
  auto sample = [](float f, bool valid) {
    auto *n = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    n->Header.Cmd = CMD_ID_NEW_DATA;
    n->FourCharId = FCID("IDEP");
    n->dbValue.fVal = f;
    n->bValid = valid ? TRUE : FALSE;
    T_GATEWAY_vHandleMessage(&n->Header);
  };
  sample(20.0f, true);
  gateway::vShareTick();
  EXPECT_EQ(gateway::s_fAvgDepth, 15.0f);
  sample(30.0f, true);
  gateway::vShareTick();
  EXPECT_EQ(gateway::s_fAvgDepth, 22.5f);
  sample(0.0f, false);
  gateway::vShareTick();
  EXPECT_EQ(gateway::s_fAvgDepth, 22.5f);  // the last average stays
}

// A pressure alarm changed on unit A is written; unit B reads it on its
// attention bit, stores it and does not write it back.
TEST_F(GatewayShare, BarometerSettingCopiedWithoutEcho) {
  GatewayPeer peer;
  Watch("SBPA");
  SetFloat("SBPA", 1.5f);
  Deliver();
  std::vector<std::string> heard = Pump(&peer);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].substr(0, 13), ":031001460002");
  EXPECT_EQ(RegFloat(peer.store[0], 326), 1.5f);

  BecomeOtherUnit();
  Watch("SBPA");
  peer.attn[1][68] = 0x0020;
  T_GATEWAY_vRequestSecondaryAttn(0);
  heard = Pump(&peer, 50, 1);
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[1].substr(0, 13), ":030301460002");
  EXPECT_EQ(Float("SBPA"), 1.5f);
  EXPECT_EQ(peer.attn[1][68], 0);
  Deliver();
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(gateway::s_U16DatabaseFlags, 0);
}

// A downrigger zone alarm changed on unit A is written; unit B reads it on
// its downrigger attention bit, stores it and does not write it back.
TEST_F(GatewayShare, DownriggerZoneAlarmCopiedWithoutEcho) {
  GatewayPeer peer;
  Watch("SDDA");
  SetFloat("SDDA", 3.5f);
  Deliver();
  EXPECT_NE(gateway::s_arDownRiggerAttn & DL_SEND_ZONE_ALARM, 0);
  TickAt(4);
  std::vector<std::string> heard = Pump(&peer);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0].substr(0, 13), ":031002CF0002");
  EXPECT_EQ(RegFloat(peer.store[0], 719), 3.5f);
  EXPECT_EQ(gateway::s_arDownRiggerAttn & DL_SEND_ZONE_ALARM, 0);

  BecomeOtherUnit();
  Watch("SDDA");
  EXPECT_EQ(peer.attn[1][69], 0x0200);
  T_GATEWAY_vRequestSecondaryAttn(0);
  heard = Pump(&peer, 50, 1);
  TickAt(2);  // the read waits for the cycle
  for (const std::string &h : Pump(&peer, 50, 1)) heard.push_back(h);
  EXPECT_NE(std::find_if(heard.begin(), heard.end(), [](const std::string &h) { return h.rfind(":030302CF0002", 0) == 0; }),
            heard.end());
  EXPECT_EQ(Float("SDDA"), 3.5f);
  EXPECT_EQ(peer.attn[1][69], 0);
  Deliver();
  EXPECT_EQ(gateway::s_arDownRiggerAttn & DL_SEND_ZONE_ALARM, 0);
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(gateway::s_U16DatabaseFlags, 0);
}

// Opening a menu blocks the other unit's menus and closing the last one
// frees them, only while the other unit is fully connected and this unit
// takes part in the navigation link.
TEST_F(GatewayShare, OpenMenuBlocksTheOtherUnitsMenus) {
  struct Case {
    const char *name;
    NAVLINK_CONNECTION_MODE mode;
    U32 before, after;
    std::vector<U16> commands;  // sent to the navigation link
  } cases[] = {
      {"a menu opened", NAVLINK_CONNECT_FULL, 0, 5, {NDC_BLOCK_REMOTE_MENUS}},
      {"another menu", NAVLINK_CONNECT_FULL, 5, 9, {}},
      {"the same menu again", NAVLINK_CONNECT_FULL, 9, 9, {}},
      {"every menu closed", NAVLINK_CONNECT_FULL, 9, 0, {NDC_UNBLOCK_REMOTE_MENUS}},
      {"receiving only", NAVLINK_CONNECT_RECEIVE, 0, 5, {}},
  };
  gateway_nav::s_bIsParticipating = TRUE;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gateway::s_tRemoteConnection = c.mode;
    gateway::s_eCurrentMenu = c.before;
    Watch("CMNU");
    H_DATABASE_bUpdateEverythingU32(FCID("CMNU"), c.after, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    Deliver();
    std::vector<U16> sent;
    while (RTXCMSG *p = L_MBOX_Receive(M_GWNAVDATA)) {
      auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
      const U8 *d = static_cast<const U8 *>(g->gwdata);
      if (g->datatype == GW_ND_NavData_Command) sent.push_back(static_cast<U16>(d[0] | (d[1] << 8)));
      H_MEMORY_vFree(g->gwdata);
      H_MEMORY_vFree(p);
    }
    EXPECT_EQ(sent, c.commands);
    EXPECT_EQ(gateway::s_eCurrentMenu, c.after);
  }
  gateway_nav::s_bIsParticipating = FALSE;
}

// One barometer attention bit is served per read, in the set order.
TEST_F(GatewayShare, BarometerAttentionOrder) {
  struct Case {
    U16 word;
    std::string first;  // the first frame, to its count
  } cases[] = {
      {0x0006, ":030301400001"},  // pressure units before the altitude setting
      {0x0401, ":030301410001"},  // altitude units before the sample
      {0x0400, ":0303014C001A"},  // the sample, 26 registers
      {0x0300, ":0303014A0001"},  // self-test before the trend
      {0x1000, ":031000440001"},  // unknown: cleared
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    Drain();
    gateway::vBarometerAttention(c.word);
    const std::vector<std::string> heard = Frames();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].substr(0, 13), c.first);
    EXPECT_EQ(heard.size(), 1u);
  }
}

// A barometer on both units: neither takes the other's.
TEST_F(GatewayShare, BarometerOnBothUnits) {
  struct Case {
    bool local, remote, used;
  } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
  for (const Case &c : cases) {
    gateway::vResetState();
    Ready();
    gateway::s_mboxAccTsk = M_ACC_COMM;
    gateway::s_bLocalBarometer = c.local ? TRUE : FALSE;
    T_GATEWAY_vUpdateRemoteStatus(static_cast<U16>(HOST_ON_LINK | HOST_FIXED_VALUE | (c.remote ? HOST_BAROMETER : 0U)));
    EXPECT_EQ(gateway::s_bRemoteBarometer != FALSE, c.used);
    EXPECT_EQ(Item("AC01"), c.used ? 1u : 0u);
  }
}

// A configuration write given up stops the sync: no trend follows.
TEST_F(GatewayShare, BarometerConfigGivenUp) {
  std::vector<U8> config(2 * GW_BP_CONFIG_REGISTERS, 0);
  config[1] = 15;
  GwData(GW_BP_Configuration, config);
  int n = 0;
  while (MSG_SEND_2_ACCESSORY *m = Next()) {
    ASSERT_LT(++n, 10);
    EXPECT_EQ(Parse(m).start, 320u);
    EXPECT_EQ(Parse(m).regs[0], 15);
    Reply(m, {});
  }
  EXPECT_EQ(n, 3);
}

// Marked downrigger configurations go one after the other in one chain,
// unit 0 first; the zone alarm and the operational data never share a cycle.
TEST_F(GatewayShare, DownriggerSendChains) {
  GatewayPeer peer;
  drdriver::SetUnits(6);
  for (U8 k = 0; k < DL_MAX_DOWNRIGGERS; ++k) T_DOWNRIGGER_pGetDownriggerConfig(k)->bSyncPending = 0;
  for (U8 k : {0, 2, 5}) {
    T_DOWNRIGGER_pGetDownriggerConfig(k)->bSyncPending = 1;
    T_DOWNRIGGER_pGetDownriggerConfig(k)->u32ParkDepth = 100U + k;
  }
  gateway::s_u16RemoteDataRequest = REQ_DOWNRIGGER;
  gateway::s_arDownRiggerAttn = DL_SEND_CONFIG;
  TickAt(2);
  std::vector<std::string> heard = Pump(&peer);
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0].substr(0, 9), ":03100232");  // 562
  EXPECT_EQ(heard[1].substr(0, 9), ":03100254");  // 596
  EXPECT_EQ(heard[2].substr(0, 9), ":03100287");  // 647
  EXPECT_EQ(peer.store[0][562 + 17 * 2 + 7], 102);
  EXPECT_EQ(gateway::s_arDownRiggerAttn & DL_SEND_CONFIG, 0);
  for (U8 k : {0, 2, 5}) EXPECT_EQ(T_DOWNRIGGER_pGetDownriggerConfig(k)->bSyncPending, 0);

  gateway::s_arDownRiggerAttn = DL_SEND_ZONE_ALARM;
  TickAt(4);
  heard = Pump(&peer);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0].substr(0, 9), ":031002CF");  // 719
  for (const std::string &h : heard) EXPECT_NE(h.substr(0, 9), ":031002C0");  // no 704
  TickAt(6);
  heard = Pump(&peer);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard[0].substr(0, 9), ":031002C0");
  drdriver::Stop();
}

// Configurations the other unit changed are read unit by unit and handed to
// the downrigger task as the reply frames, then acknowledged together.
TEST_F(GatewayShare, DownriggerConfigurationsRead) {
  GatewayPeer peer;
  peer.store[1][562 + 17 * 2] = 3;  // unit 2's mode
  gateway::vDownriggerAttention(0x0014);  // units 0 and 2
  peer.attn[0][69] = 0x0014;
  TickAt(2);
  const std::vector<std::string> heard = Pump(&peer);
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0].substr(0, 13), ":030302320011");
  EXPECT_EQ(heard[1].substr(0, 13), ":030302540011");
  EXPECT_EQ(peer.attn[0][69], 0);
  std::vector<U32> kinds;
  while (RTXCMSG *p = L_MBOX_Receive(M_DOWNRIGGER)) {
    auto *g = reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p);
    kinds.push_back(g->datatype);
    const U8 *d = static_cast<const U8 *>(g->gwdata);
    EXPECT_EQ(d[2], 34);  // 17 registers
    if (g->datatype == GW_DL_Unit1Config + 2) {
      EXPECT_EQ((d[3] << 8) | d[4], 3);
    }
    H_MEMORY_vFree(g->gwdata);
    H_MEMORY_vFree(p);
  }
  EXPECT_EQ(kinds, (std::vector<U32>{GW_DL_Unit1Config, GW_DL_Unit1Config + 2}));
}

}  // namespace

namespace {

// The Off/On items of the other unit's devices under the link's sub-menu:
// offered while it has them, withdrawn when they are gone, and the
// downrigger item not offered while this unit has its own.
TEST_F(GatewayShare, RemoteItemsOfferedWhileTheOtherUnitHasTheDevice) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  auto items = []() {
    std::vector<std::pair<U32, MENU_TEXT_TABLE>> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
      auto *m = reinterpret_cast<MSG_ADD_MENU_ITEM *>(p);
      const bool bAdd = m->header.Cmd == CMD_ID_REGISTER_MENU_ITEM;  // a removal is a smaller message
      out.emplace_back(m->header.Cmd, bAdd ? m->descriptor.pMenuName : nullptr);
      H_MEMORY_vFree(p);
    }
    return out;
  };
  using Item_ = std::pair<U32, MENU_TEXT_TABLE>;
  const Item_ kDepth{CMD_ID_REGISTER_MENU_ITEM, &Remote_Depth}, kAux{CMD_ID_REGISTER_MENU_ITEM, &Remote_Aux_Temp};
  auto removals = [](const std::vector<Item_> &v) {
    return std::count_if(v.begin(), v.end(), [](const Item_ &i) { return i.first != CMD_ID_REGISTER_MENU_ITEM; });
  };
  T_GATEWAY_vUpdateRemoteStatus(HOST_ON_LINK | HOST_DEPTH | HOST_AUX_TEMP | HOST_FIXED_VALUE);
  EXPECT_EQ(items(), (std::vector<Item_>{kDepth, kAux}));
  T_GATEWAY_vUpdateRemoteStatus(HOST_ON_LINK | HOST_AUX_TEMP | HOST_FIXED_VALUE);
  std::vector<Item_> v = items();
  EXPECT_GE(removals(v), 1);  // the depth item (the sonar withdraws its own too)
  EXPECT_EQ(std::count(v.begin(), v.end(), kDepth), 0);
  gateway::s_bLocalDownrigger = TRUE;
  T_GATEWAY_vUpdateRemoteStatus(HOST_ON_LINK | HOST_AUX_TEMP | HOST_DOWNRIGGER | HOST_FIXED_VALUE);
  v = items();
  EXPECT_EQ(removals(v), 1);  // never offered while this unit has its own
  EXPECT_EQ(v.size(), 1u);
  EXPECT_EQ(Item("AC04"), 0u);
}

}  // namespace

namespace {

// The steps of one cycle by the tick count, both units asking for each
// other's depth and temperatures: depth is written on even ticks, the
// temperatures every fourth, and the other unit's values read on odd ones.
TEST_F(GatewayShare, CycleStepsByTick) {
  GatewayPeer peer;
  gateway::s_u16RemoteDataRequest = REQ_DEPTH | REQ_WATER_TEMP | REQ_AUX_TEMP;
  gateway::s_u16LocalDataRequest = REQ_DEPTH | REQ_WATER_TEMP | REQ_AUX_TEMP;
  struct Case {
    U32 count;
    std::vector<std::string> frames;  // to the register count
  } cases[] = {
      {4, {":031003230002", ":031003730002", ":031003830002", ":030300040001"}},
      {2, {":031003230002", ":030300040001"}},
      {1, {":030303230002", ":030303730002", ":030303830002", ":030300040001"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    TickAt(c.count);
    std::vector<std::string> heard = Pump(&peer);
    for (std::string &h : heard) h = h.substr(0, 13);
    EXPECT_EQ(heard, c.frames);
  }
}

}  // namespace
