// Another unit's sonar on this unit (root): this test process is unit B in a
// network namespace of its own, with its velmar-slpd; the serving unit lives
// in a second namespace as two independent Python peers (its service
// announcement and its ping server). Unit B runs its network message task and
// socket thread, its segmented-UDP receiver, the network sonar client and a
// small stand-in of the ping task's network part; its service-location client
// and Ethernet task are driven tick by tick on a test clock, and this thread
// is the recording consumer of mailbox 9.
//
// After a reset to defaults B chooses the peer's 2-D source 2 s after it is
// listed, registers ({1, 55,000, 0}, checked by the peer), joins
// 239.0.0.2:50880 and hands the peer's pings to sonar processing with every
// field intact, asks how deep to ping every twelfth ping and returns pings of
// a beam it cannot show to the pool. When the peer falls silent its server
// monitor times out, the "2D Sonar Source lost." dialog is asked for with the
// peer's id, registrations are repeated every 5 s, and the source is
// connected again when the peer returns.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "net_ping_pool.h"
#include "net_namespace.h"
#include "net_slp.h"
#include "net_tasks.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "network/t_net_ping_receive.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "dialog_recorder.h"
#include "t_ethernet_private.h"
#include "t_slp_client_private.h"
#include "test_tasks.h"

namespace {

std::atomic<U32> g_now{200000};
U32 Now() { return g_now.load(); }

constexpr FOURCHARID SMAC = FCID("SMAC"), SN2D = FCID("SN2D"), YST1 = FCID("YST1");
constexpr FOURCHARID KEYS[4] = {FCID("SN2D"), FCID("SNPV"), FCID("SNFV"), FCID("S360")};
constexpr U32 PEER_ID = 0x000002;

// ---- The ping task's network part, as the sonar engine will have it ----

typedef struct tag_sonarTransducerChangeType {
  U32 u32SupportedBeams;
  U32 u32TransducerId;
} sonarTransducerChangeType;
const G_DATA_TYPE *const kChangeMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_SONAR_TRANSDUCER_CHANGE =
    DATATYPE_Standard("DT_SONAR_TRANSDUCER_CHANGE", G_DF_STRUCT, sizeof(sonarTransducerChangeType), kChangeMembers);

void Report(GENERIC_MESSAGE *m) { L_MBOX_Send(M_SLPCLIENT, &m->msghdr, 3, 0); }

// The server's first message connects a registering type.
BOOLEAN OnTransducerChange(MBOX, GMSG_INFO *pInfo, void *, void *) {
  const U32 sender = pInfo->pMsgHeader->SrcAddress.uAddr.Socket.u32Address;
  const auto *c = static_cast<const sonarTransducerChangeType *>(pInfo->pStructMsg);
  for (U16 s = 0; s < 4 && c != nullptr; ++s) {
    GMSG_ADDRESS server;
    U_PING_vGetServerAddress(&server, s);
    if (U_PING_eGetNetworkClientState(s) != NETWORK_CLIENT_STATE_REGISTER || server.uAddr.Socket.u32Address != sender)
      continue;
    H_DATABASE_bUpdateEverythingU32(FCID('Y', 'S', 'T', static_cast<char>('1' + s)), c->u32TransducerId, P_NORMAL,
                                    D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    U_SERVER_MONITOR_vSetServerAddress(U_PING_s32GetServerMonitorHandle(s), &server);
    U_SERVER_MONITOR_vSetActive(U_PING_s32GetServerMonitorHandle(s), TRUE);
    auto *m = static_cast<NETWORK_SERVER_CONNECT_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(NETWORK_SERVER_CONNECT_MESSAGE)));
    std::memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE;
    m->sServerAddress = server;
    m->eService = static_cast<SERVICE_SEL>(s);
    Report(&m->header);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, s);
    U_PING_vSetMaskBit(ENPM, 1u << s, TRUE);
  }
  return TRUE;
}

BOOLEAN OnStatus(MBOX, GMSG_INFO *, void *, void *) { return TRUE; }

const GMSG_MAP_INFO kPingMap[] = {
    {GMSG_ID_SONAR_TRANSDUCER_CHANGE, OnTransducerChange, &DT_SONAR_TRANSDUCER_CHANGE, nullptr, nullptr},
    {GMSG_ID_STATUS, OnStatus, &DT_GMSG_STATUS, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

// A server lost (by the monitor, or its connection ended) is reported and left.
void PeerLost(const MSG_GMSG_DISCONNECT *d, CONNECTION_LOST_REASON reason) {
  for (U16 s = 0; s < 4; ++s) {
    GMSG_ADDRESS server;
    U_PING_vGetServerAddress(&server, s);
    const NETWORK_CLIENT_STATE st = U_PING_eGetNetworkClientState(s);
    if (server.uAddr.Socket.u32Address == 0 || server.uAddr.Socket.u32Address != d->Address.uAddr.Socket.u32Address ||
        (st != NETWORK_CLIENT_STATE_CONNECTED && st != NETWORK_CLIENT_STATE_REGISTER))
      continue;
    auto *m = static_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(
        H_MEMORY_pvMalloc(sizeof(NETWORK_SERVER_CONNECTION_LOST_MESSAGE)));
    std::memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE;
    m->u32SourceEnum = DIA_SONAR_2D_SOURCE_LOST + s;
    m->sServerAddress = server;
    m->eConnectionLostReason = reason;
    Report(&m->header);
    T_NET_PING_RECEIVE_vUnregisterForNetworkData(server.uAddr.Socket.u32Address, server.uAddr.Socket.u32Port, KEYS[s]);
    GMSG_ADDRESS a = d->Address;
    if (reason == CONNECTION_LOST_TIMEOUT) U_GMSG_bDisconnect(M_PING, &a);
  }
}

void PingTask(void) {
  for (U16 s = 0; s < 4; ++s) {
    const S32 h = U_SERVER_MONITOR_u32Allocate();
    U_SERVER_MONITOR_vSetUserName(h, "T_N_PING");
    U_SERVER_MONITOR_vSetMailbox(h, M_PING);
    U_SERVER_MONITOR_vSetTimeoutInterval(h, 60000);
    U_PING_vSetServerMonitorHandle(h, s);
  }
  if (!U_GMSG_bRegisterMailbox(M_PING, 80, SEMA_GMSG_PING, kPingMap, SONAR_SERVICE_PORT)) return;
  H_DATABASE_bUpdateEverythingU32(FCID("TPNG"), M_PING, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  static const SEMA list[] = {SEMA_MBOX_PING, 0};
  for (;;) {
    L_SEMA_WaitMultiple(list);
    while (RTXCMSG *p = L_MBOX_Receive(M_PING)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      switch (g->Cmd) {
        case CMD_ID_NETWORK_REGISTER_4DATA:
          T_NET_PING_RECEIVE_bHandleServerConnection(reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(g));
          break;
        case CMD_ID_GMSG_RECEIVE:
          U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(g));
          break;
        case CMD_ID_SERVER_MONITOR_TIMEOUT:
          PeerLost(reinterpret_cast<MSG_GMSG_DISCONNECT *>(g), CONNECTION_LOST_TIMEOUT);
          break;
        case CMD_ID_GMSG_DISCONNECT:
          PeerLost(reinterpret_cast<MSG_GMSG_DISCONNECT *>(g), CONNECTION_LOST_DISCONNECT);
          break;
        default:
          break;
      }
      H_MEMORY_vDumpMail(p);
    }
  }
}

// ---- The pings as the peer makes them (sonar_peer.py) ----

U32 Samples(U32 i) { return 500 + (37 * i) % 3000; }

// Every field of ping i as it reached this unit; "" when all are as sent.
std::string Mismatches(const PING_DESCRIPTOR &d, U32 i, U32 frequency) {
  std::string bad;
  auto check = [&bad](bool ok, const char *field) {
    if (!ok) bad += std::string(field) + " ";
  };
  check(d.Beam == 1, "Beam");
  check(d.u8AdcChannel == i % 4, "u8AdcChannel");
  check(d.u8TransmitCycles == 16 + i % 5, "u8TransmitCycles");
  check(d.u8TransmitPower == 1, "u8TransmitPower");
  check(d.u32NumberOfSamples == Samples(i), "u32NumberOfSamples");
  check(d.bSimulated == 0, "bSimulated");
  check(d.u32SamplePeriodMicroSeconds == 26, "u32SamplePeriodMicroSeconds");
  check(d.u16MilliSecondsBetweenPings == 100 + i, "u16MilliSecondsBetweenPings");
  check(d.u16MilliSecondsBeforeNextPing == 50 + i, "u16MilliSecondsBeforeNextPing");
  check(d.SimulatedFishList.u8NumberOfTargets == i % 7, "u8NumberOfTargets");
  check(d.SimulatedFishList.bSimulatedFishList == 0, "bSimulatedFishList");
  for (U32 k = 0; k < 6; ++k) {
    const FISH_TARGET &f = d.SimulatedFishList.target[k];
    check(f.u32DepthInSamples == 100 * k + i && f.u8Size == k % 3 && f.u8Peak == 200 + k && f.beam == 1 &&
              f.bIgnoreThisFish == 0 && f.bIdPlusThisFish == 1 && f.criteria.u8MinPeakAmplitude == 40 &&
              f.criteria.u8MaxPeakAmplitude == 250 && f.criteria.bRemovedFish == 0 &&
              f.criteria.u32MinElongationUs == 10 && f.criteria.u32MaxElongationUs == 900 &&
              f.criteria.u32ElongationUs == 300 + k && f.pPreviousInstance == nullptr,
          "target");
  }
  check(d.Location.bPositionValid == 1, "bPositionValid");
  check(d.Location.s32LongitudeMM == -9000000 + static_cast<S32>(i), "s32LongitudeMM");
  check(d.Location.s32LatitudeMM == 5000000 + static_cast<S32>(i), "s32LatitudeMM");
  check(d.fDepthMetres == 3.5f + static_cast<float>(i), "fDepthMetres");
  check(d.fDepthOffsetFeet == -0.5f, "fDepthOffsetFeet");
  check(d.u8NoiseLevel == 9 && d.u8PeakNoiseLevel == 31, "noise");
  check(d.u8Transducer == 5, "u8Transducer");
  check(d.u32TransmitFrequencyHertz == frequency, "u32TransmitFrequencyHertz");
  check(d.u32TimeStampMilliSeconds == 100000 + i, "u32TimeStampMilliSeconds");
  check(d.u8BandwidthControl == 2, "u8BandwidthControl");
  check(d.u32PingIndex == i, "u32PingIndex");
  check(d.bReversePing == 0, "bReversePing");
  check(d.u32PPIPositionInfo == 0x00010085 + i, "u32PPIPositionInfo");
  check(d.bIsLocal == 0, "bIsLocal");
  for (U32 j = 0; j < d.u32NumberOfSamples && j < SONAR_MAX_SAMPLES; ++j) {
    if (d.pu8RawSonarData[j] != static_cast<U8>(j * 7 + i)) {
      check(false, "samples");
      break;
    }
  }
  return bad;
}

class SonarSource : public testing::Test {
 protected:
  static constexpr U32 kSpeedup = 8;
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for network namespaces";
    peer = "vsonar" + std::to_string(getpid());
    ASSERT_TRUE(NetAddPeerNamespace(peer));
    agent = NetStartAgent();
    ASSERT_GT(agent, 0);
    const std::string url = "service:sonar2DStream.quorvalen://10.20.0.2:50688/base";
    const std::string attrs =
        "(service=sonar2DStream),(instance=base),(address=10.20.0.2),(port=50688),(unitname=PEER),(unitmodel=12),"
        "(transducer=5),(transducer-beams=2),(macaddress=02:56:4c:00:00:02),(supported-beams=2),"
        "(multicastaddress=239.0.0.2)";
    slp = NetStartUntil({"python3", NetSourceFile("tests/network/slp_peer.py"), "serve", "eth0", "200", url, attrs},
                        peer, "ready");
    ASSERT_GT(slp, 0);
    sonar = NetSpawn({"python3", NetSourceFile("tests/network/sonar_peer.py"), "10.20.0.2"}, peer);
    ASSERT_GT(sonar.pid, 0);
    ASSERT_EQ(NetReadUntil(sonar, "listening").back(), "listening");

    // The unit's own waits (how long a search listens for answers) run on its
    // clock, kSpeedup times faster; the ticks and the monitors' time are the test's.
    L_CLOCK_vSetSpeedup(kSpeedup);
    H_DATABASE_vInit();
    NET_vSetClock(Now);
    T_SLP_CLIENT_vResetState();
    T_ETHERNET_vResetState();
    U_PING_vResetState();
    T_NET_PING_RECEIVE_vResetState();
    H_DATABASE_bUpdateEverythingU32(SMAC, 0x000001, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_ETHERNET_vSaveUnitName("UNITB", THIS_UNIT_NAME, P_NORMAL);

    ASSERT_TRUE(pings.Fill());
    L_MBOX_DefineSema(M_PING, SEMA_MBOX_PING);
    L_MBOX_DefineSema(M_NETPING, SEMA_MBOX_NETPING_RECEIVE);
    ASSERT_TRUE(NetStartMessageTasks());
    ASSERT_EQ(0, TEST_s32StartTask(55, T_SUDP_IN_vMain));
    ASSERT_EQ(0, TEST_s32StartTask(67, T_NET_PING_RECEIVE_vMain));
    ASSERT_EQ(0, TEST_s32StartTask(12, PingTask));
  }
  void TearDown() override {
    L_CLOCK_vSetSpeedup(1);
    NetEnd(sonar);
    NetStop(slp);
    NetStop(agent);
    if (!peer.empty()) NetRemovePeerNamespace(peer);
  }

  // Mail of the service-location client and the Ethernet task, as their tasks would handle it.
  void Serve() {
    while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT))
      T_SLP_CLIENT_bHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    while (RTXCMSG *p = L_MBOX_Receive(M_ETHERNET)) T_ETHERNET_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
  // One second of the service-location client and the Ethernet task's source check.
  void Tick(U32 ms = 1000) {
    g_now += ms;
    T_SLP_CLIENT_vTick();
    T_ETHERNET_vCheckSources();
    Serve();
  }
  // Polls pred for up to about 5 s of real time: what it waits for is done by
  // the peer's processes and this unit's threads at the machine's pace, so
  // the bound must not shrink with the unit's faster clock.
  static bool Until(const std::function<bool()> &pred) {
    for (U32 k = 1; k < kSpeedup; ++k) {
      if (TEST_bWaitUntil(pred)) return true;
    }
    return TEST_bWaitUntil(pred);
  }
  // Serves the mail until the 2-D row is in that state (at most about 5 s).
  bool WaitRow(CLIENT_STATE_TYPE state) {
    return Until([&] {
      Serve();
      return selectorServiceMap[SERVICE_SEL_SONAR_2D].eClientState == state;
    });
  }
  // The pings that reached sonar processing: their indexes, each checked and its descriptor returned.
  std::vector<U32> Processed(U32 frequency = 200000) {
    std::vector<U32> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_PROCESS)) {
      PING_DESCRIPTOR *d = reinterpret_cast<PING_MESSAGE *>(p)->pReturnDescriptor;
      EXPECT_EQ(Mismatches(*d, d->u32PingIndex, frequency), "") << d->u32PingIndex;
      out.push_back(d->u32PingIndex);
      L_QUEUE_Put(Q_PING, &d);
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
  std::vector<std::string> Peer(const std::string &cmd, const std::string &last) {
    NetSend(sonar, cmd);
    return NetReadUntil(sonar, last);
  }
  // The segmented-UDP receiver has done what it was asked so far (it takes
  // its mail in order): a mail of nothing, sent and waited for.
  void FlushStreamRequests() {
    auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(m, 0, sizeof *m);
    m->Cmd = CMD_ID_INVALID_ID;
    EXPECT_EQ(0, L_MBOX_SendWaitSeconds(M_SUDPIN, &m->msghdr, 3, SEMA_MBOX_SLPTEST, 5 * kSpeedup));
    H_MEMORY_vFree(m);
  }
  // Single pings until one reaches processing: the stream is joined. The number delivered.
  // A ping sent before the join never comes, so each is waited for briefly;
  // one that comes late is counted with the next.
  U32 Probe(U32 first) {
    FlushStreamRequests();
    for (U32 i = first; i < first + 50; ++i) {
      Peer("pings " + std::to_string(i) + " 1 200000", "sent 1");
      std::vector<U32> got;
      if (TEST_bWaitUntil([&] {
            for (U32 x : Processed()) got.push_back(x);
            return !got.empty();
          })) {
        return static_cast<U32>(got.size());
      }
    }
    return 0;
  }
  // The depth messages the peer has taken, once they reach `want` (at most about 5 s).
  int Depths(int want) {
    int n = -1;
    Until([&] {
      for (const std::string &l : Peer("report", "end")) {
        if (l.rfind("depth ", 0) == 0) n = std::stoi(l.substr(6));
      }
      return n >= want;
    });
    return n;
  }

  std::string peer;
  pid_t agent = -1, slp = -1;
  NET_CHILD sonar;
  NET_PING_POOL pings;
};

TEST_F(SonarSource, AnotherUnitsSonarIsChosenShownLostAndFoundAgain) {
  // A reset to defaults: the first 2-D source seen will be chosen.
  GENERIC_MESSAGE reset{};
  reset.Cmd = CMD_ID_RESET_POS;
  auto *r1 = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  *r1 = reset;
  T_ETHERNET_vHandleMessage(r1);
  auto *r2 = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
  *r2 = reset;
  T_SLP_CLIENT_bHandleMessage(r2);
  U32 v = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SSFB"), &v, nullptr, nullptr));
  EXPECT_EQ(v, 29u);

  // Discovery lists the peer's 2-D source; two seconds later it is chosen.
  U32 listedAt = 0, chosenAt = 0;
  for (int i = 0; i < 40 && chosenAt == 0; ++i) {
    Tick();
    if (listedAt == 0 && s_sourceLists[0].pHeadItem != nullptr) listedAt = g_now;
    if (H_DATABASE_bFetchU32(SN2D, &v, nullptr, nullptr) && v == PEER_ID) chosenAt = g_now;
  }
  ASSERT_NE(listedAt, 0u) << "the peer's 2-D source was never listed";
  ASSERT_NE(chosenAt, 0u);
  EXPECT_EQ(chosenAt - listedAt, 2000u);
  EXPECT_STREQ(s_sourceLists[0].pHeadItem->sourceName, "PEER");
  EXPECT_TRUE(s_sourceLists[0].pHeadItem->bSelected);

  // The next tick registers; the peer's first message connects.
  Tick();
  ASSERT_TRUE(WaitRow(CLIENT_STATE_REMOTE_CONNECTED));
  EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_CONNECTED);
  std::vector<std::string> report = Peer("report", "end");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], "request 1 55000 0");
  EXPECT_TRUE(Until([] { return std::system("ip maddr show dev eth0 | grep -q 239.0.0.2") == 0; }));

  // The stream is joined once a single ping comes through; then 24 pings, every field as sent.
  // They come in two bursts of 12, each taken before the next is sent: the
  // pool holds 21 descriptors, and a ping that finds it empty is lost by
  // design, so one burst of 24 would depend on how fast this thread hands
  // the descriptors back.
  U32 delivered = Probe(1000);
  ASSERT_GT(delivered, 0u) << "no ping of the peer reached sonar processing";
  std::vector<U32> got;
  for (U32 first = 1; first <= 24; first += 12) {
    Peer("pings " + std::to_string(first) + " 12 200000", "sent 12");
    EXPECT_TRUE(Until([&] {
      for (U32 x : Processed()) got.push_back(x);
      return got.size() >= first + 11;
    }));
  }
  std::vector<U32> want;
  for (U32 i = 1; i <= 24; ++i) want.push_back(i);
  EXPECT_EQ(got, want);
  delivered += static_cast<U32>(got.size());
  // How deep to ping: with the first ping of the stream and every twelfth after it.
  EXPECT_EQ(Depths(static_cast<int>((delivered + 11) / 12)), static_cast<int>((delivered + 11) / 12));

  // A beam this model cannot show (455 kHz down) goes back to the pool; the next ping comes.
  Peer("pings 100 1 455000", "sent 1");
  Peer("pings 101 1 200000", "sent 1");
  got.clear();
  EXPECT_TRUE(Until([&] {
    for (U32 x : Processed()) got.push_back(x);
    return !got.empty();
  }));
  EXPECT_EQ(got, std::vector<U32>{101});
  EXPECT_EQ(L_QUEUE_Inquire(Q_PING), 21);

  // The peer falls silent: 61 s later its server monitor has timed out.
  Peer("silent", "ok");
  ETH_DIALOG_CALL call;
  while (T_ETHERNET_bTakeDialogCall(&call)) {
  }
  Tick(61000);
  ASSERT_TRUE(WaitRow(CLIENT_STATE_REMOTE_DISCONNECTED));
  bool lostShown = false;
  while (T_ETHERNET_bTakeDialogCall(&call)) {
    if (call.bShow && call.eType == DIA_SONAR_2D_SOURCE_LOST) {
      EXPECT_EQ(call.u32Mac, PEER_ID);
      lostShown = true;
    }
  }
  EXPECT_TRUE(lostShown);
  // Registrations go on, every 5 s, unanswered.
  Tick();
  ASSERT_TRUE(WaitRow(CLIENT_STATE_REMOTE_REGISTER));
  for (int i = 0; i < 6; ++i) Tick();
  int requests = 0;
  EXPECT_TRUE(Until([&] {
    for (const std::string &l : Peer("report", "end")) {
      if (l == "request 1 55000 0") ++requests;
    }
    return requests >= 2;
  }));
  EXPECT_EQ(requests, 2);

  // The peer returns: the next registration, 5 s on, connects the source again.
  Peer("return", "ok");
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_TRUE(WaitRow(CLIENT_STATE_REMOTE_CONNECTED));
  EXPECT_GT(Probe(2000), 0u);
}

}  // namespace
