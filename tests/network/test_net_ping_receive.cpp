// The network sonar client driven message by message on a test clock, with a
// pool of 21 descriptors in queue 9 and a recording consumer of mailbox 9:
// which stream pings reach sonar processing and with what, the depth message
// every twelfth 2-D ping, the beams a model cannot show, the views that take
// 360 or imaging pings; registering with and leaving a ping server (the
// server's answers recorded), and the source choice of a sonar type.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "net_ping_pool.h"
#include "network/t_ethernet.h"
#include "network/t_net_ping_receive.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "network/u_server_monitor.h"
#include "runtime/h_memory.h"
#include "t_slp_client_private.h"
#include "util/u_utils.h"

namespace {

// One outgoing message as the recording senders below saw it. The body flattens the payload into
// numbers: registerFlag, pingArrayLimit and u32SonarSource for a request, or the listening and
// ping depths in tenths for a depth message.
struct SENT {
  GMSG_ID_TYPE id;
  U32 ip, port;
  std::vector<U32> body;
};
std::vector<SENT> g_sent;
// Answer of U_GMSG_bSendMsgNoWaitAsync. The message is recorded before this is looked at, so a
// failed send still shows up in g_sent. SetUp does not reset it, so a test that sets it false must
// set it back.
bool g_sendWorks = true;
// Bit mask that S_TRANSDUCER_u32GetBeamsSupportedByModel hands out. It outlives a test, as SetUp
// leaves it alone.
U32 g_beamsOfModel = 0x1 | 0x2 | 0x4 | 0x8 | 0x800 | 0x1000;
bool g_transducer = true;
std::vector<std::string> g_calls;
// The test clock moves only when a test adds to it. It starts above zero, so a stamped time can be
// told from the 0 of a type that had no ping.
U32 g_now = 500000;
U32 Now() { return g_now; }

}  // namespace

// ---- Neighbours, recorded ----

BOOLEAN U_GMSG_bSendMsgNoWaitAsync(MBOX Mailbox, GMSG_ADDRESS *pDst, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *,
                                   void *pData, U64, U32 u32TimeoutInMs) {
  // These checks sit in the sender itself, so a wrong mailbox or timeout fails whichever test
  // caused the send.
  EXPECT_EQ(Mailbox, M_PING);
  EXPECT_EQ(u32TimeoutInMs, 500u);
  const auto *r = static_cast<const sonarRequestDataType *>(pData);
  g_sent.push_back({eMsgId,
                    pDst->uAddr.Socket.u32Address,
                    pDst->uAddr.Socket.u32Port,
                    {r->registerFlag, r->pingArrayLimit, r->u32SonarSource}});
  return g_sendWorks ? TRUE : FALSE;
}
BOOLEAN U_GMSG_bSendMsgNoWait(MBOX Mailbox, GMSG_ADDRESS *pDst, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *pType,
                              void *pData, U64, U32) {
  EXPECT_EQ(Mailbox, M_PING);
  // The payload arrives untyped. The type descriptor is checked first because the cast below
  // relies on it.
  EXPECT_EQ(pType, &DT_SONAR_PING_DEPTH);
  const auto *d = static_cast<const sonarPingDepthType *>(pData);
  // Ten times the depth keeps one decimal in an integer: 4.5 becomes 45 and 6.0 becomes 60.
  g_sent.push_back({eMsgId,
                    pDst->uAddr.Socket.u32Address,
                    pDst->uAddr.Socket.u32Port,
                    {static_cast<U32>(d->fActualDepthToListen * 10), static_cast<U32>(d->fActualDepthToPing * 10)}});
  return TRUE;
}
U32 S_TRANSDUCER_u32GetBeamsSupportedByModel(void) { return g_beamsOfModel; }
// The two results differ on purpose: the listening depth goes out through the pointer and the ping
// depth is returned, so swapped fields in the depth message would show as 60, 45.
float fLocalFindDepthToPing(float *pfListen) {
  *pfListen = 4.5f;
  return 6.0f;
}
BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void) { return g_transducer ? TRUE : FALSE; }
// The text keeps the argument order, with numbers in decimal, so an id of 0xAB is found as 171 in
// the expected string.
void T_ETHERNET_vAddNetSource(const char *name, U32 model, U32 c3, U32 c4, U32 id, NET_SOURCE_TYPE t, BOOLEAN s) {
  g_calls.push_back("add " + std::string(name) + " " + std::to_string(model) + " " + std::to_string(c3) + " " +
                    std::to_string(c4) + " " + std::to_string(id) + " " + std::to_string(t) + " " + std::to_string(s));
}
void T_ETHERNET_vDeleteNetSource(U32 id, U32 c3, U32 t) {
  g_calls.push_back("delete " + std::to_string(id) + " " + std::to_string(c3) + " " + std::to_string(t));
}
void T_N_PING_vUpdateLocalDatabaseItems(U32 t) { g_calls.push_back("controls " + std::to_string(t)); }
BOOLEAN U_ALARM_bRemovePeer(GMSG_ADDRESS *) {
  g_calls.push_back("remove peer");
  return TRUE;
}
void vMenuPPIDisplay(BOOLEAN b) { g_calls.push_back("ppi menu " + std::to_string(b)); }
void vMenuSweepingSonarSettings(BOOLEAN b) { g_calls.push_back("360 menu " + std::to_string(b)); }
void T_NAV_vEnableSonarAdvancedDisplays(BOOLEAN b, U32 t) {
  g_calls.push_back("imaging views " + std::to_string(b) + " " + std::to_string(t));
}
void T_NAV_vEnableSonar360Displays(BOOLEAN b) { g_calls.push_back("360 views " + std::to_string(b)); }

namespace {

constexpr FOURCHARID SN2D = FCID("SN2D"), SNFV = FCID("SNFV"), S360 = FCID("S360"), SMAC = FCID("SMAC"),
                     YST1 = FCID("YST1"), YST3 = FCID("YST3"), YST4 = FCID("YST4"), ITXD = FCID("ITXD"),
                     SSTS = FCID("SSTS"), SSES = FCID("SSES"), ELPM = FCID("ELPM"), ISEN = FCID("ISEN"),
                     SFEF = FCID("SFEF");

// The result is in network byte order, as inet_pton leaves it, and is compared with recorded
// addresses without conversion.
U32 Ip(const char *t) {
  U32 a = 0;
  inet_pton(AF_INET, t, &a);
  return a;
}

// DB_TIMEOUT_NEVER keeps the entry from ageing out while a test runs.
void Set(FOURCHARID id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}
// If the fetch writes nothing, the marker 0xABCD comes back. That lets the tests tell an absent
// entry from a stored 0, so no test may store 0xABCD itself.
U32 Get(FOURCHARID id) {
  U32 v = 0xABCD;
  H_DATABASE_bFetchU32(id, &v, nullptr, nullptr);
  return v;
}

class NetPingReceive : public testing::Test {
 protected:
  // Runs before each test. Each of the four types gets a monitor handle of its own, with M_PING as
  // its mailbox. Of the recording globals only g_sent and g_calls are cleared; g_beamsOfModel,
  // g_sendWorks, g_transducer and g_now carry over from the test before.
  void SetUp() override {
    H_DATABASE_vInit();
    NET_vSetClock(Now);
    U_PING_vResetState();
    T_NET_PING_RECEIVE_vResetState();
    g_sent.clear();
    g_calls.clear();
    ASSERT_TRUE(pings.Fill());
    for (U16 t = 0; t < 4; ++t) {
      const S32 h = U_SERVER_MONITOR_u32Allocate();
      U_PING_vSetServerMonitorHandle(h, t);
      U_SERVER_MONITOR_vSetMailbox(h, M_PING);
    }
    // The serving unit as discovery knows it.
    ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pNew();
    // The 360 stream announces transducer 16 and the other two announce 5. The registration tests
    // look for these numbers again in YST4 and YST1.
    for (const char *s : {"sonar2DStream", "sonarFVStream", "sonar360Stream"}) {
      const std::string item = std::string("(service=") + s +
                               "),(instance=base),(address=10.9.0.2),(port=50688),(unitname=PEER),(transducer=" +
                               (std::string(s) == "sonar360Stream" ? "16" : "5") + ")";
      // The directory is given a heap copy because item dies at the end of each pass.
      U_SERVICE_DIRECTORY_bAddElement(d, U_UTILS_strdup(item.c_str()));
    }
    U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(d);
    // This makes 0x000001 the unit's own id: a source value of 1 means the own sonar, while 2 or 3
    // means another unit.
    Set(SMAC, 0x000001);
  }
  void TearDown() override { NET_vSetClock(nullptr); }

  // Puts a type straight into the connected state, with a server address but without the
  // registration path, so g_sent stays empty.
  void Connect(U16 type) {
    GMSG_ADDRESS a;
    GMSG_vMakeSocketAddress(&a, Ip("10.9.0.2"), 50688);
    U_PING_vSetServerAddress(a, type);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, type);
  }

  // One stream message through the task: a ping numbered by its index.
  void Stream(const char *group, U8 beam, U32 frequency, U32 samples = 300, U32 length = 0) {
    // A nonzero length replaces only the length the message claims, not what is encoded, which is
    // how a test sends a message that is too short for its content.
    PING_DESCRIPTOR d{};
    std::vector<U8> samplesOf(samples);
    // The index is read here before it is raised below, so the first ping of a test has samples 0,
    // 1, 2 and so on, and the second starts at 1. The sample check of the connected ping relies on
    // this order.
    for (U32 i = 0; i < samples; ++i) samplesOf[i] = static_cast<U8>(i + index);
    d.Beam = beam;
    d.u32NumberOfSamples = samples;
    d.pu8RawSonarData = samplesOf.data();
    d.u32TransmitFrequencyHertz = frequency;
    d.u8Transducer = 5;
    d.u32PingIndex = ++index;
    const U32 n = length != 0 ? length : 276 + samples;
    // The encoder writes the 276-byte record and the samples whatever length is claimed, so the
    // block takes the larger size: 300 samples with a claimed length of 275 still need 576 bytes.
    auto *body = static_cast<U8 *>(H_MEMORY_pvMalloc(276 + samples > n ? 276 + samples : n));
    U_PING_vEncodePingImage(&d, body);
    // Clearing the first eight bytes sets the sample count at offset 4 to zero. A message of 275
    // bytes is then too short for the record itself and not merely for its samples.
    if (length != 0 && length < 276) std::memset(body, 0, 8);
    auto *m = static_cast<MSG_SUDP_IN_RECEIVE *>(H_MEMORY_pvMalloc(sizeof(MSG_SUDP_IN_RECEIVE)));
    std::memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_SUDP_IN_RECEIVE;
    m->cpMessageBody = body;
    m->u32MessageLength = n;
    m->u32Port = 50880;
    // At most sixteen characters are copied. A shorter group is ended by the zeros of the memset
    // above, while one of sixteen is copied without a terminator.
    std::memcpy(m->mcastAddress, group, strnlen(group, 16));
    T_NET_PING_RECEIVE_vHandleMessage(&m->header);
  }

  // The ping indexes that reached sonar processing; each descriptor goes back.
  std::vector<U32> Processed() {
    // Drains the mailbox of sonar processing, so a second call reports only pings sent in between.
    // Tests call it before Free(), because an accepted ping holds its descriptor until it is
    // returned here.
    std::vector<U32> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_PROCESS)) {
      auto *m = reinterpret_cast<PING_MESSAGE *>(p);
      EXPECT_EQ(m->Header.Cmd, CMD_ID_SONAR_PROCESS_PING);
      out.push_back(m->pReturnDescriptor->u32PingIndex);
      // The queue is handed the address of a pointer that lies inside the mail, so the descriptor
      // must go back before the mail is dumped.
      L_QUEUE_Put(Q_PING, &m->pReturnDescriptor);
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }

  // Descriptors now in the queue. The count is back at 21 when neither the ping task nor an
  // undrained mail holds one.
  S32 Free() { return L_QUEUE_Inquire(Q_PING); }

  NET_PING_POOL pings;
  // Number of the last ping sent. The fixture is built anew for each test, so numbering restarts
  // at 1.
  U32 index = 0;
};

// The same ping meets five client states in turn. A refused ping must be returned by the task
// itself, an accepted one is returned by Processed(), and so the pool must count 21 after either.
TEST_F(NetPingReceive, OnlyAConnectedTypesPingsReachProcessingAndThePoolStaysWhole) {
  struct CASE {
    NETWORK_CLIENT_STATE state;
    size_t processed;
  } cases[] = {{NETWORK_CLIENT_STATE_LOCAL, 0},
               {NETWORK_CLIENT_STATE_REGISTER, 0},
               {NETWORK_CLIENT_STATE_DISCONNECTED, 0},
               {NETWORK_CLIENT_STATE_INIT, 0},
               {NETWORK_CLIENT_STATE_CONNECTED, 1}};
  Connect(0);
  for (const CASE &c : cases) {
    // Only the state changes from row to row; the server address stored by Connect stays.
    U_PING_vSetNetworkClientState(c.state, 0);
    Stream("239.0.0.2", 1, 200000);
    EXPECT_EQ(Processed().size(), c.processed) << c.state;
    EXPECT_EQ(Free(), 21) << c.state;
  }
  // While registering, the transducer the server announces is taken over.
  EXPECT_EQ(Get(YST1), 5u);
}

TEST_F(NetPingReceive, AConnectedPingArrivesWithItsSamplesAndTouchesItsServersMonitor) {
  Connect(0);
  const S32 h = U_PING_s32GetServerMonitorHandle(0);
  U_SERVER_MONITOR_vSetActive(h, TRUE);
  // Moving the clock after the monitor was made active means the time checks below can hold only
  // if this ping set the stamps.
  g_now += 777;
  Stream("239.0.0.2", 1, 200000, 5000);
  // The mail is taken by hand because Processed() would give the descriptor back before its
  // samples could be compared.
  RTXCMSG *p = L_MBOX_Receive(M_PROCESS);
  ASSERT_NE(p, nullptr);
  PING_DESCRIPTOR *d = reinterpret_cast<PING_MESSAGE *>(p)->pReturnDescriptor;
  EXPECT_EQ(d->u32NumberOfSamples, 5000u);
  EXPECT_EQ(d->u32TransmitFrequencyHertz, 200000u);
  EXPECT_EQ(d->u8Transducer, 5);
  EXPECT_GE(d->pu8RawSonarData, pings.raw[0].data());  // a pool descriptor, its own buffer
  // The expected value wraps as a byte: sample 255 is 255 and sample 256 is 0 again.
  for (U32 i = 0; i < 5000; ++i) ASSERT_EQ(d->pu8RawSonarData[i], static_cast<U8>(i)) << i;
  L_QUEUE_Put(Q_PING, &d);
  H_MEMORY_vDumpMail(p);
  SERVER_MONITOR_TYPE e;
  ASSERT_TRUE(U_SERVER_MONITOR_bGetEntry(h, &e));
  EXPECT_EQ(e.u32LastMessageReceivedTime, g_now);
  EXPECT_EQ(T_NET_PING_RECEIVE_u32LastUpdateTick(0), g_now);
  // No ping was sent for 4, so its tick must still be 0.
  EXPECT_EQ(T_NET_PING_RECEIVE_u32LastUpdateTick(4), 0u);
}

// Twenty-five pings are the fewest that show the third request: 1, 1 + 12 = 13 and 13 + 12 = 25.
TEST_F(NetPingReceive, TheFirstTwoDPingAndEveryTwelfthAfterItAskTheServerHowDeepToPing) {
  Connect(0);
  std::vector<int> asked;
  for (int i = 1; i <= 25; ++i) {
    // Cleared on each pass, so a recorded message belongs to the ping just sent.
    g_sent.clear();
    Stream("239.0.0.2", 1, 200000, 10);
    EXPECT_EQ(Processed().size(), 1u);
    if (!g_sent.empty()) {
      EXPECT_EQ(g_sent[0].id, GMSG_ID_SONAR_PING_DEPTH_DATA);
      EXPECT_EQ(g_sent[0].ip, Ip("10.9.0.2"));
      EXPECT_EQ(g_sent[0].port, 50688u);
      EXPECT_EQ(g_sent[0].body, (std::vector<U32>{45, 60}));
      asked.push_back(i);
    }
  }
  EXPECT_EQ(asked, (std::vector<int>{1, 13, 25}));
}

TEST_F(NetPingReceive, APingOfABeamTheModelCannotShowGoesBackToThePool) {
  Connect(0);
  Connect(2);
  // The rows mostly come in pairs, the needed bit missing and then that bit alone. Beam 0 at 83000
  // Hz needs 0x2: the mask 0xFFFFFFFD has the other bits set and still refuses it, while 0x2 alone
  // lets it through. At 50000 Hz the same beam needs 0x4. Beam 1 at 200000 Hz and beam 3 at 455000
  // Hz pass even with an empty mask, so they depend on no bit.
  struct CASE {
    const char *group;
    U8 beam;
    U32 frequency, modelBeams;
    bool processed;
  } cases[] = {
      {"239.0.0.2", 0, 83000, 0xFFFFFFFF & ~0x2u, false},
      {"239.0.0.2", 0, 83000, 0x2, true},
      {"239.0.0.2", 0, 50000, 0x2, false},
      {"239.0.0.2", 0, 50000, 0x4, true},
      {"239.0.0.2", 1, 455000, 0x4, false},
      {"239.0.0.2", 1, 455000, 0x8, true},
      {"239.0.0.2", 1, 200000, 0, true},
      {"239.2.0.2", 2, 800000, 0x1000, false},
      {"239.2.0.2", 2, 800000, 0x800, true},
      {"239.2.0.2", 3, 262000, 0x800, false},
      {"239.2.0.2", 3, 262000, 0x1000, true},
      {"239.2.0.2", 3, 455000, 0, true},
      {"239.0.0.2", 5, 200000, 0xFFFFFFFF, false},  // no such beam
  };
  for (const CASE &c : cases) {
    g_beamsOfModel = c.modelBeams;
    Stream(c.group, c.beam, c.frequency);
    EXPECT_EQ(Processed().size(), c.processed ? 1u : 0u) << c.group << " " << c.frequency;
    // A refused ping leaves no mail behind, so a descriptor that was not returned would show here
    // as 20.
    EXPECT_EQ(Free(), 21);
  }
  // The mask is global, so the starting value is put back for the tests that follow.
  g_beamsOfModel = 0x1 | 0x2 | 0x4 | 0x8 | 0x800 | 0x1000;
}

TEST_F(NetPingReceive, TheSweepViewsTakeThe360StreamAndOtherViewsTheImagingStream) {
  Connect(2);
  Connect(3);
  // Each row sends one ping of both streams. In view 56 with the module not deployed and YST3 at 5
  // neither gets through: the view still turns the imaging ping away, and the 360 ping has no
  // module behind it. With YST3 at 16 the 360 ping passes although the module is not deployed.
  struct CASE {
    S32 view;
    bool deployed;
    U32 yst3;
    size_t imaging, sweep;
  } cases[] = {
      {56, true, 5, 0, 1},   {57, true, 5, 0, 1},  {58, true, 5, 0, 1},
      {20, true, 5, 1, 0},   {56, false, 5, 0, 0},  // the module is not deployed
      {56, false, 16, 0, 1},                        // the module serves as side-looking sonar
  };
  for (const CASE &c : cases) {
    // The view is written as a signed entry, so Set(), which writes unsigned ones, is not used.
    H_DATABASE_bUpdateEverythingS32(CVEW, c.view, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    U_PING_vSetMSSDeployState(c.deployed ? TRUE : FALSE);
    Set(YST3, c.yst3);
    Stream("239.2.0.2", 2, 455000);
    EXPECT_EQ(Processed().size(), c.imaging) << c.view;
    Stream("239.4.0.2", 4, 455000);
    EXPECT_EQ(Processed().size(), c.sweep) << c.view;
    EXPECT_EQ(Free(), 21);
  }
}

TEST_F(NetPingReceive, PlaybackStrangeGroupsAndShortMessagesLoseThePingNotTheDescriptor) {
  Connect(0);
  // Connected throughout, so playback alone must stop this ping. The normal state is restored
  // before the bad groups, or playback would hide why they are refused.
  U_PING_vSetSystemState(STATE_PLAYBACK);
  Stream("239.0.0.2", 1, 200000);
  EXPECT_TRUE(Processed().empty());
  U_PING_vSetSystemState(STATE_NORMAL_RUN);
  // Sixteen characters without a terminator, a group of another kind, no group.
  for (const char *g : {"239.0.100.100123", "239.1.0.2", "10.0.0.2", "239.0.0"}) {
    Stream(g, 1, 200000);
    EXPECT_TRUE(Processed().empty()) << g;
  }
  Stream("239.0.0.2", 1, 200000, 300, 275);  // shorter than the record
  // 300 samples need 276 + 300 = 576 bytes, so 500 hold the record but not the samples it claims.
  Stream("239.0.0.2", 1, 200000, 300, 500);  // shorter than its samples
  EXPECT_TRUE(Processed().empty());
  EXPECT_EQ(Free(), 21);
  // An empty pool: the ping is lost and the task goes on.
  std::vector<PING_DESCRIPTOR *> taken(21);
  // Holding the 21 descriptors leaves the task none to decode into. They go back afterwards, and
  // the last ping must then arrive as usual.
  for (auto &p : taken) ASSERT_EQ(0, L_QUEUE_Get(Q_PING, &p));
  Stream("239.0.0.2", 1, 200000);
  EXPECT_TRUE(Processed().empty());
  for (auto &p : taken) L_QUEUE_Put(Q_PING, &p);
  Stream("239.0.0.2", 1, 200000);
  EXPECT_EQ(Processed().size(), 1u);
}

TEST_F(NetPingReceive, The360StreamInRegistrationNamesTheModuleAsASideLookingSource) {
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_REGISTER, 3);
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, Ip("10.9.0.2"), 50688);
  U_PING_vSetServerAddress(a, 3);
  // 0xAB is 171, the id expected in the recorded call.
  s_u32SweepingMac = 0x0000AB;
  Stream("239.4.0.2", 4, 455000);
  // The ping's own record says transducer 5. The 16 matches what the sonar360Stream item in the
  // service directory announces.
  EXPECT_EQ(Get(YST4), 16u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"add 0002 24 16 1024 171 2 0"}));
  // The state is still registering, so the ping may announce the module but must not be processed.
  EXPECT_TRUE(Processed().empty());
}

// Empties the client task's mailbox and turns its messages into text: "125 service reason" for a
// connection and "121 source reason" for a loss. Messages of other kinds are dumped without an
// entry. Since a call drains the mailbox, the next one sees only what came after it.
std::vector<std::string> Reports() {
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT)) {
    const auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
    if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE) {
      const auto *m = reinterpret_cast<NETWORK_SERVER_CONNECTION_SUCCESS_MESSAGE *>(p);
      out.push_back("125 " + std::to_string(m->eServiceSel) + " " + std::to_string(m->eConnectionReason));
    } else if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE) {
      const auto *m = reinterpret_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(p);
      out.push_back("121 " + std::to_string(m->u32SourceEnum) + " " + std::to_string(m->eConnectionLostReason));
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

NETWORK_REGISTER_4DATA_MESSAGE Request(BOOLEAN bRegister, const char *ip, U32 key) {
  NETWORK_REGISTER_4DATA_MESSAGE m{};
  m.header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
  m.bRegister = bRegister;
  m.ip = Ip(ip);
  m.port = 50688;
  m.userData = key;
  return m;
}

TEST_F(NetPingReceive, RegisteringAsksTheServerAndAFailureIsReportedLost) {
  Set(SN2D, 0x000002);
  NETWORK_REGISTER_4DATA_MESSAGE m = Request(TRUE, "10.9.0.2", SN2D);
  EXPECT_TRUE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].id, GMSG_ID_SONAR_REQUEST_DATA);
  // In the body, 1 registers, 55000 is the ping array limit and 0 is the source number of the 2-D
  // type.
  EXPECT_EQ(g_sent[0].body, (std::vector<U32>{1, 55000, 0}));
  EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_REGISTER);
  EXPECT_EQ(Reports(), std::vector<std::string>{"125 0 2"});
  GMSG_ADDRESS a;
  U_PING_vGetServerAddress(&a, 0);
  EXPECT_EQ(a.uAddr.Socket.u32Address, Ip("10.9.0.2"));
  EXPECT_EQ(a.uAddr.Socket.u32Port, 50688u);

  // Another server: the first is left, then the new one asked.
  g_sent.clear();
  m = Request(TRUE, "10.9.0.3", SN2D);
  EXPECT_TRUE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  // One request causes two sends, and their order matters here: the old server is told to stop
  // before the new one is asked.
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].ip, Ip("10.9.0.2"));
  EXPECT_EQ(g_sent[0].body, (std::vector<U32>{0, 0, 0}));
  EXPECT_EQ(g_sent[1].ip, Ip("10.9.0.3"));
  EXPECT_EQ(g_sent[1].body, (std::vector<U32>{1, 55000, 0}));
  // The result is dropped on purpose. This empties the mailbox, so the list compared after the
  // failing send also proves that the two leaves in between reported nothing.
  Reports();

  // Leaving a server that is not the stored one changes no state.
  g_sent.clear();
  m = Request(FALSE, "10.9.0.7", SN2D);
  EXPECT_TRUE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  // The leave is still sent to the address asked for, although the stored server and the state
  // stay as they are.
  EXPECT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_REGISTER);
  // Leaving the stored one does.
  m = Request(FALSE, "10.9.0.3", SN2D);
  EXPECT_TRUE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  EXPECT_EQ(U_PING_eGetNetworkClientState(0), NETWORK_CLIENT_STATE_DISCONNECTED);
  U_PING_vGetServerAddress(&a, 0);
  // Leaving also clears the stored address, so the type no longer points at a server.
  EXPECT_EQ(a.uAddr.Socket.u32Address, 0u);

  // A send that fails: reported lost with reason 2; nothing stored.
  g_sendWorks = false;
  // SNFV belongs to type 2, which this test has not touched, so INIT afterwards shows that the
  // failed request left the state alone.
  m = Request(TRUE, "10.9.0.4", SNFV);
  EXPECT_FALSE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  EXPECT_EQ(Reports(), std::vector<std::string>{"121 12 2"});
  EXPECT_EQ(U_PING_eGetNetworkClientState(2), NETWORK_CLIENT_STATE_INIT);
  g_sendWorks = true;
  // A key of no sonar type, and a leave without an address, send nothing.
  g_sent.clear();
  m = Request(TRUE, "10.9.0.4", FCID("SNGP"));
  EXPECT_FALSE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  m = Request(FALSE, "0.0.0.0", SN2D);
  EXPECT_FALSE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  EXPECT_TRUE(g_sent.empty());
}

// A leave without an address comes whenever a type switches to its own sonar
// or to none before any server was used: there is nothing to leave, which is
// no failure to log. A leave whose send fails is one.
TEST_F(NetPingReceive, ALeaveWithoutAServerIsNoFailureToLog) {
  // Both rows answer FALSE, so only the log tells them apart. The first has no address and tries
  // no send; the second has an address and its send fails.
  const struct {
    const char *ip;
    bool sendWorks;
    bool logged;
  } cases[] = {{"0.0.0.0", true, false}, {"10.9.0.5", false, true}};
  for (const auto &c : cases) {
    g_sendWorks = c.sendWorks;
    NETWORK_REGISTER_4DATA_MESSAGE m = Request(FALSE, c.ip, SN2D);
    // Output is captured around this single call, so text printed during setup cannot be mistaken
    // for its log.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("failed") != std::string::npos, c.logged) << c.ip << ": " << log;
  }
  g_sendWorks = true;
}

TEST_F(NetPingReceive, The360ModuleServingAsSideLookingSonarIsRegisteredTwice) {
  // YST3 at 16 is what makes the module serve as side-looking sonar, so it must be set before the
  // request.
  Set(YST3, 16);
  Set(S360, 0x000002);
  // The same id as the S360 source; it returns as the first number of "delete 2 16 2".
  s_u32SweepingMac = 0x000002;
  NETWORK_REGISTER_4DATA_MESSAGE m = Request(TRUE, "10.9.0.2", S360);
  EXPECT_TRUE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  ASSERT_EQ(g_sent.size(), 2u);
  // The first request names source 3, the 360 type itself, and the second names source 2, the
  // side-looking type.
  EXPECT_EQ(g_sent[0].body, (std::vector<U32>{1, 55000, 3}));
  EXPECT_EQ(g_sent[1].body, (std::vector<U32>{1, 55000, 2}));
  // Registered already: the choice changes no state of the type.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"delete 2 16 2", "ppi menu 1", "360 menu 1", "imaging views 1 16",
                                               "360 views 1"}));
  g_calls.clear();
  g_sent.clear();
  m = Request(FALSE, "10.9.0.2", S360);
  EXPECT_TRUE(T_NET_PING_RECEIVE_bHandleServerConnection(&m));
  ASSERT_EQ(g_sent.size(), 2u);
  // Leaving is doubled as well: the second leave carries source 2 with a limit of 0.
  EXPECT_EQ(g_sent[1].body, (std::vector<U32>{0, 0, 2}));
  EXPECT_EQ(Get(FCID("YQSS")), 0xFFFFFFFFu);
  EXPECT_EQ(Get(FCID("YSPL")), 1u);
  EXPECT_EQ(g_calls.back(), "imaging views 0 16");
}

TEST_F(NetPingReceive, ASourceChoiceMovesTheTypeBetweenLocalAndTheNetwork) {
  Set(ITXD, 1);
  // The steps below expect this 7 in YST1 when the type turns local from another state.
  Set(SSTS, 7);
  Set(SSES, 0x1);
  // Before each step: 'ELPM' 0x10 and 'ENPM' 0x11 (another type's bit, and this type's in 'ENPM').
  struct STEP {
    // Traced for "local, own": bit 0x1 stands for this type and moves from ENPM to ELPM, so ELPM
    // goes from 0x10 to 0x11 and ENPM from 0x11 to 0x10. Bit 0x10 belongs to another type and must
    // survive each step. In "local, another unit" the bit leaves ENPM without entering ELPM. A
    // type that is registering ignores the choice altogether.
    const char *what;
    NETWORK_CLIENT_STATE from;
    U32 value;
    bool transducer;
    NETWORK_CLIENT_STATE to;
    U32 yst1, elpm, enpm;  // YST1 0xABCD: not written
  } steps[] = {
      {"init, own", NETWORK_CLIENT_STATE_INIT, 0x000001, true, NETWORK_CLIENT_STATE_LOCAL, 7, 0x10, 0x11},
      {"init, own without transducer", NETWORK_CLIENT_STATE_INIT, 0x000001, false, NETWORK_CLIENT_STATE_DISCONNECTED,
       0xABCD, 0x10, 0x11},
      {"init, another unit", NETWORK_CLIENT_STATE_INIT, 0x000002, true, NETWORK_CLIENT_STATE_DISCONNECTED, 0xABCD, 0x10,
       0x11},
      {"local, own (a tag above the id)", NETWORK_CLIENT_STATE_LOCAL, 0x02000001, true, NETWORK_CLIENT_STATE_LOCAL,
       0xABCD, 0x11, 0x10},
      {"local, another unit", NETWORK_CLIENT_STATE_LOCAL, 0x000002, true, NETWORK_CLIENT_STATE_DISCONNECTED, 0xABCD,
       0x10, 0x10},
      {"local, none", NETWORK_CLIENT_STATE_LOCAL, 0xFFFFFFFF, true, NETWORK_CLIENT_STATE_DISCONNECTED, 0xABCD, 0x10,
       0x11},
      {"local, own without transducer", NETWORK_CLIENT_STATE_LOCAL, 0x000001, false, NETWORK_CLIENT_STATE_DISCONNECTED,
       0xABCD, 0x10, 0x11},
      {"connected, own", NETWORK_CLIENT_STATE_CONNECTED, 0x000001, true, NETWORK_CLIENT_STATE_LOCAL, 7, 0x11, 0x10},
      {"disconnected, own", NETWORK_CLIENT_STATE_DISCONNECTED, 0x000001, true, NETWORK_CLIENT_STATE_LOCAL, 7, 0x11,
       0x10},
      {"connected, another unit", NETWORK_CLIENT_STATE_CONNECTED, 0x000003, true, NETWORK_CLIENT_STATE_CONNECTED,
       0xABCD, 0x10, 0x11},
      {"register, own", NETWORK_CLIENT_STATE_REGISTER, 0x000001, true, NETWORK_CLIENT_STATE_REGISTER, 0xABCD, 0x10,
       0x11},
  };
  for (const STEP &s : steps) {
    // Deleting the entry lets Get() return its marker when a step does not write YST1. The two
    // masks are seeded again as well, so no step builds on the one before.
    H_DATABASE_vDeleteEntry(YST1);
    Set(ELPM, 0x10);
    Set(ENPM, 0x11);
    g_transducer = s.transducer;
    U_PING_vSetNetworkClientState(s.from, 0);
    T_NET_PING_RECEIVE_vUpdateSonarSource(s.value, 0);
    EXPECT_EQ(U_PING_eGetNetworkClientState(0), s.to) << s.what;
    EXPECT_EQ(Get(YST1), s.yst1) << s.what;
    EXPECT_EQ(Get(ELPM), s.elpm) << s.what;
    EXPECT_EQ(Get(ENPM), s.enpm) << s.what;
  }
  // The flag is global, and the last step to change it need not leave it true.
  g_transducer = true;
}

TEST_F(NetPingReceive, TheSonarViewsAreEnabledUnlessAnOwnTypeHasNoTransducer) {
  // The first row is the base case with answer FALSE: type 0 is local, SFEF is 1 and ITXD is 0.
  // Playback, an absent or zero SFEF, or ITXD and SSEN both 1 turn the answer to TRUE. With ITXD
  // at 1 but SSEN at 0 it stays FALSE. The last two rows show that a local type 2 is enough to
  // disable the views while type 0 is connected.
  struct CASE {
    bool playback;
    U32 sfef;  // 0xABCD: absent
    U32 itxd, ssen;
    NETWORK_CLIENT_STATE twoD, side;
    BOOLEAN isen;
  } cases[] = {
      {false, 1, 0, 1, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, FALSE},
      {true, 1, 0, 1, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, TRUE},
      {false, 0xABCD, 0, 1, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, TRUE},
      {false, 0, 0, 1, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, TRUE},
      {false, 1, 1, 1, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, TRUE},
      {false, 1, 1, 0, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, FALSE},
      {false, 1, 0xFFFFFFFF, 1, NETWORK_CLIENT_STATE_LOCAL, NETWORK_CLIENT_STATE_INIT, FALSE},
      {false, 1, 0, 1, NETWORK_CLIENT_STATE_CONNECTED, NETWORK_CLIENT_STATE_DISCONNECTED, TRUE},
      {false, 1, 0, 1, NETWORK_CLIENT_STATE_CONNECTED, NETWORK_CLIENT_STATE_LOCAL, FALSE},
  };
  for (const CASE &c : cases) {
    U_PING_vSetPlayback(c.playback ? TRUE : FALSE);
    // The entry is removed first, so a row marked absent does not find the value of the row
    // before.
    H_DATABASE_vDeleteEntry(SFEF);
    if (c.sfef != 0xABCD) Set(SFEF, c.sfef);
    Set(ITXD, c.itxd);
    Set(SSEN, c.ssen);
    U_PING_vSetNetworkClientState(c.twoD, 0);
    U_PING_vSetNetworkClientState(c.side, 2);
    T_NET_PING_RECEIVE_vSetSonarViewEnable();
    // The pointer difference prints the row's index when a check fails.
    EXPECT_EQ(Get(ISEN), c.isen) << &c - cases;
  }
}

}  // namespace
