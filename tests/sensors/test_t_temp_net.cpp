// Water temperatures between units: the requests a peer sends register it for
// one of this unit's sensors, whose readings then go to it as encoded bodies;
// what servers send lands on the network channels; registrations, failures
// and shut-down send what the peers and the service-location task expect.
// The sends are recorded as the bytes their descriptors encode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "db_test_support.h"
#include "fcid.h"
#include "mbox_id.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"
#include "sensors/t_sensors.h"
#include "t_temp_private.h"
#include "temp_mail.h"

namespace {

// One recorded send. The body is kept as encoded bytes, so that the tests check the wire form and
// not just the struct handed to the send hook.
struct Sent {
  bool wait;
  U32 to;
  GMSG_ID_TYPE id;
  std::vector<U8> body;
};
// The hooks are plain function pointers with no context argument, so what they record is kept at
// file scope and SetUp clears it before each test.
std::vector<Sent> g_sent;
std::vector<U32> g_disconnected;
bool g_sendOk = true;

// Encodes the data through the descriptor's own serializer and copies the result. The buffer
// handed back in out belongs to this function and is freed here. The send is recorded even when
// g_sendOk makes it fail, so failed attempts count in g_sent too.
BOOLEAN RecordSend(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pData) {
  void *out = nullptr;
  int remaining = 0, size = 0;
  const int n = pType->pfSerialize(pData, &out, &remaining, &size, pType);
  Sent s{bWait != FALSE, pTo->uAddr.Socket.u32Address, id, {}};
  if (n > 0) s.body.assign(static_cast<U8 *>(out), static_cast<U8 *>(out) + n);
  H_MEMORY_vFree(out);
  g_sent.push_back(s);
  return g_sendOk ? TRUE : FALSE;
}
BOOLEAN RecordDisconnect(GMSG_ADDRESS *pPeer) {
  g_disconnected.push_back(pPeer->uAddr.Socket.u32Address);
  return TRUE;
}

// Lays the words out little-endian, low byte first: 0x41 becomes 41 00 00 00.
std::vector<U8> Body(std::initializer_list<U32> words) {
  std::vector<U8> b;
  for (U32 w : words)
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<U8>(w >> (8 * k)));
  return b;
}

constexpr U32 PEER = 0x0A000002, SERVER = 0x0A000003;

// Drives the temperature task without a network: peers' messages go straight into its handlers,
// and its sends and disconnects end in the two recorders. User data is one word: bits 6 and up
// give the channel and bit 0 picks the sensor, so 0x41 is channel 1 with the auxiliary sensor.
class TempNet : public dbtest::StoreTest {
 protected:
  void SetUp() override {
    dbtest::StoreTest::SetUp();
    // The hooks and flags are set after the reset, so that they hold whatever state it clears.
    temp::vResetState();
    temp::vSetupNetworkTables();
    temp::g_pfnNetSend = RecordSend;
    temp::g_pfnNetDisconnect = RecordDisconnect;
    temp::s_bNetworkMode = TRUE;
    temp::s_bStartDelayComplete = TRUE;
    g_sent.clear();
    g_disconnected.clear();
    g_sendOk = true;
  }
  void TearDown() override {
    // Frees mail still queued, so that the next test's Drain does not report it.
    Drain();
    temp::vResetState();
    dbtest::StoreTest::TearDown();
  }
  // The service-location task's mail: "connect 5", "lost 15 2".
  static std::vector<std::string> Drain() {
    // Empties the mailbox, so a second call reports only what came since the first. A message that
    // is not a connect is read as a lost one, so only these two kinds may be in this box.
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT)) {
      const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) {
        out.push_back("connect " +
                      std::to_string(reinterpret_cast<const NETWORK_SERVER_CONNECT_MESSAGE *>(p)->eService));
      } else {
        const auto *l = reinterpret_cast<const NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(p);
        out.push_back("lost " + std::to_string(l->u32SourceEnum) + " " + std::to_string(l->eConnectionLostReason));
      }
      H_MEMORY_vFree(p);
    }
    // Mail in these boxes is not reported, only freed.
    for (int m : {M_ALARM, M_GATEWAY})
      while (RTXCMSG *p = L_MBOX_Receive(static_cast<MBOX>(m))) H_MEMORY_vFree(p);
    return out;
  }
  // A decoded body from a peer through one of the task's message handlers.
  static void Deliver(GMSG_HANDLER_FP handler, U32 from, void *body) {
    // The handler learns who sent the body from the header's source address. Header and body live
    // on the stack, so they are valid only during the call.
    GMSG_HEADER h{};
    GMSG_vMakeSocketAddress(&h.SrcAddress, from, SERVICE_PORT_TEMP);
    GMSG_INFO info{};
    info.pMsgHeader = &h;
    info.pStructMsg = body;
    handler(M_WTEMP, &info, nullptr, nullptr);
  }
  // Flag 1 registers the sender for readings and 0 takes it off again, matched with the same user
  // data.
  static void Request(U32 from, U32 flag, U32 userData) {
    tempRequestDataType req{flag, userData};
    Deliver(T_TEMP_bHandleNewDataRequest, from, &req);
  }
  static void Data(U32 from, U32 userData, float f) {
    tempNetworkDataType d{userData, f};
    Deliver(T_TEMP_bHandleDataRecieve, from, &d);
  }
  static void Reading(const char (&id)[5], U32 raw) { TempReading(id, raw); }
  static void Register(BOOLEAN bRegister, U32 ip, U32 userData) { TempRegister(bRegister, ip, userData); }
  static U32 Destinations() {
    return TempDestinations();
  }
};

TEST_F(TempNet, APeersRequestGetsItTheAuxiliaryReadingsAsEncodedBodies) {
  // Bit 0 of 0x41 is set, so this peer is served from AD00 and not from AD02.
  Request(PEER, 1, 0x41);
  ASSERT_EQ(Destinations(), 1u);
  Reading("AD02", 0x8000);  // the transducer: not what the peer asked for
  EXPECT_TRUE(g_sent.empty());
  Reading("AD00", 0x8000);  // count 512: 24.95 °C
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_FALSE(g_sent[0].wait);
  EXPECT_EQ(g_sent[0].to, PEER);
  EXPECT_EQ(g_sent[0].id, 0x170002u);
  // Three little-endian words: a leading 1, the peer's user data given back unchanged, and 24.95
  // as the float 0x41C7999A.
  EXPECT_EQ(g_sent[0].body, (std::vector<U8>{0x01, 0, 0, 0, 0x41, 0, 0, 0, 0x9a, 0x99, 0xc7, 0x41}));
  // Out of the sensor's range nothing is sent.
  g_sent.clear();
  Reading("AD00", 0);
  EXPECT_TRUE(g_sent.empty());
  // The peer leaves.
  Request(PEER, 0, 0x41);
  EXPECT_EQ(Destinations(), 0u);
}

TEST_F(TempNet, TwelveFailedSendsInARowDropTheDestination) {
  Request(PEER, 1, 0x01);
  g_sendOk = false;
  // Eleven failures are one short of the limit, so the destination must still be there; the
  // twelfth drops it and closes its connection.
  for (int i = 1; i <= 11; ++i) Reading("AD00", 0x8000);
  EXPECT_EQ(Destinations(), 1u);
  EXPECT_TRUE(g_disconnected.empty());
  Reading("AD00", 0x8000);
  EXPECT_EQ(g_sent.size(), 12u);
  EXPECT_EQ(Destinations(), 0u);
  EXPECT_EQ(g_disconnected, std::vector<U32>{PEER});
  // A success starts the count again.
  Request(PEER, 1, 0x01);
  // The rounds hold 22 failures, but never more than 11 in a row. Without the restart on success,
  // the first failure of round two would be the twelfth and drop the peer.
  for (int round = 0; round < 2; ++round) {
    g_sendOk = true;
    Reading("AD00", 0x8000);
    g_sendOk = false;
    for (int i = 0; i < 11; ++i) Reading("AD00", 0x8000);
    EXPECT_EQ(Destinations(), 1u);
  }
}

TEST_F(TempNet, ServersTemperaturesLandOnTheirChannelsAndUserDataPastTheFourIsDropped) {
  // The channel is the user data shifted right by 6: 0x80 gives 2 and 0xC1 gives 3, while 0x100
  // gives 4, one past the last channel.
  const struct {
    U32 userData;
    FOURCHARID item;  // 0: dropped
  } cases[] = {{0x00, FCID("ITMT")}, {0x41, FCID("ITMS")}, {0x80, FCID("IRTP")}, {0xC1, FCID("IRTS")},
               {0x100, 0},           {0xFFFFFFFF, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.userData);
    // Removes what the previous case stored, which would otherwise pass for this case's result.
    for (FOURCHARID id : {FCID("ITMT"), FCID("ITMS"), FCID("IRTP"), FCID("IRTS"), FCID("ITMP")})
      H_DATABASE_vDeleteEntry(id);
    Data(SERVER, c.userData, 18.5f);
    for (FOURCHARID id : {FCID("ITMT"), FCID("ITMS"), FCID("IRTP"), FCID("IRTS")}) {
      float f = 0;
      BOOLEAN bValid = FALSE;
      DB_ATTRIBUTES a{};
      const bool stored = H_DATABASE_bFetchFloat(id, &f, &bValid, &a) && bValid;
      // With item 0 no id matches, so all four channel items must be absent.
      const bool want = id == c.item;
      EXPECT_EQ(stored, want) << id;
      if (!want) continue;
      EXPECT_FLOAT_EQ(f, 18.5f);
      EXPECT_EQ(a.u32TimeOut, 15u);  // network temperatures expire after 15 s without data
    }
    // ITMP follows the first channel only, that is user data below 0x40.
    float f = 0;
    EXPECT_EQ(H_DATABASE_bFetchFloat(FCID("ITMP"), &f, nullptr, nullptr) != FALSE,
              c.item != 0 && c.userData < 0x40);
  }
}

TEST_F(TempNet, RegistrationsTellTheServiceLocationTaskAndShutDownLeavesWithTheChannelsWord) {
  Register(TRUE, SERVER, 0x100);  // no fifth channel: refused, nothing sent
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(Drain().empty());

  Register(TRUE, SERVER, 0x41);
  ASSERT_EQ(g_sent.size(), 1u);
  // A registration waits for the outcome of its send, unlike a reading, because the channel counts
  // as in use only if the send succeeded.
  EXPECT_TRUE(g_sent[0].wait);
  EXPECT_EQ(g_sent[0].to, SERVER);
  EXPECT_EQ(g_sent[0].id, 0x170001u);
  EXPECT_EQ(g_sent[0].body, Body({1, 1, 0x41}));
  EXPECT_TRUE(temp::bUsingNetworkServer(1));
  // The service number is 5 plus the channel, here 5 + 1.
  EXPECT_EQ(Drain(), std::vector<std::string>{"connect 6"});

  g_sendOk = false;
  g_sent.clear();
  Register(TRUE, SERVER + 1, 0x80);
  EXPECT_FALSE(temp::bUsingNetworkServer(2));
  // The source number is 15 plus the channel, here 15 + 2; reason 2 stands for a registration that
  // could not be sent.
  EXPECT_EQ(Drain(), std::vector<std::string>{"lost 17 2"});

  g_sendOk = true;
  g_sent.clear();
  // Allocated from H_MEMORY because the message is handed over: the test does not free it.
  auto *m = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
  m->Cmd = CMD_ID_SHUTDOWN;
  T_TEMP_vHandleMessage(m);
  // Only channel 1 signs off, as the registration on channel 2 failed.
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].body, Body({1, 0, 0x40}));  // the channel's word, without the sensor bit
  EXPECT_FALSE(temp::bUsingNetworkServer(1));
  // From then on mail is only released.
  Reading("AD00", 0x8000);
  EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(TempNet, ALostPeerLeavesTheServersAndTheDestinations) {
  // SERVER is both the source of channel 0 and a destination under two user data words, so its
  // loss must clear three entries and leave PEER's one.
  Register(TRUE, SERVER, 0x00);
  Request(SERVER, 1, 0x00);
  Request(SERVER, 1, 0x41);
  Request(PEER, 1, 0x01);
  // Discards the registration's connect message, so that the next Drain shows only the loss.
  Drain();
  MSG_GMSG_DISCONNECT d{};
  GMSG_vMakeSocketAddress(&d.Address, SERVER, SERVICE_PORT_TEMP);
  T_TEMP_bHandlePeerDisconnect(&d, FALSE);
  EXPECT_FALSE(temp::bUsingNetworkServer(0));
  EXPECT_EQ(Drain(), std::vector<std::string>{"lost 15 4"});
  EXPECT_EQ(Destinations(), 1u);  // the other peer stays

  // A silent server: only the registration ends, and its connection is closed.
  Register(TRUE, PEER, 0x00);
  Drain();
  GMSG_vMakeSocketAddress(&d.Address, PEER, SERVICE_PORT_TEMP);
  // TRUE marks a peer that went silent. The loss is reported with reason 3 instead of 4, and PEER
  // stays a destination although it no longer serves channel 0.
  T_TEMP_bHandlePeerDisconnect(&d, TRUE);
  EXPECT_EQ(Drain(), std::vector<std::string>{"lost 15 3"});
  // PEER is the only entry, so the earlier loss of SERVER closed no connection from this side.
  EXPECT_EQ(g_disconnected, std::vector<U32>{PEER});
  EXPECT_EQ(Destinations(), 1u);
}

}  // namespace

namespace {

// The menu task's mail as "add <priority>" / "remove".
std::vector<std::string> Menus() {
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_MENU)) {
    const auto *g = reinterpret_cast<const GENERIC_MESSAGE *>(p);
    // Each entry is the message's command number as text.
    out.push_back(std::to_string(g->Cmd));
    H_MEMORY_vFree(p);
  }
  return out;
}

TEST_F(TempNet, ThisUnitsOwnTransducerAsSourceFeedsTheChannelWithTheLocalOffset) {
  H_DATABASE_bUpdateEverythingU32(FCID("SMAC"), 0x00ABCDEF, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  temp::s_asSensor[SENSOR_TRANSDUCER].fCalibration = 1.0f;
  const struct {
    U32 source;
    U32 local;
    // The low 24 bits are compared with SMAC, and bit 24 picks the paddlewheel instead of the
    // transducer. The last address differs in its lowest digit, so it is another unit and gets no
    // local source and no offset item.
    FOURCHARID offsetItem;
  } cases[] = {{0x00ABCDEF, SENSOR_TRANSDUCER, FCID("SCAT")},
               {0x40ABCDEF, SENSOR_TRANSDUCER, FCID("SCAT")},  // the channel bits do not matter
               {0x01ABCDEF, SENSOR_PADDLEWHEEL, FCID("SCAT")},
               {0x00ABCDEE, 0xFFFFFFFF, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    // The channel is not reset between cases, so each call must also replace what the previous
    // source left behind.
    T_TEMP_vSetNetworkSource(SENSOR_TEMP1, c.source);
    const TEMP_SENSOR_CONTROL &s = temp::s_asSensor[SENSOR_TEMP1];
    EXPECT_EQ(s.u32NetworkSource, c.source);
    EXPECT_EQ(s.u32LocalSource, c.local);
    EXPECT_EQ(s.fcidCalibrationItem, c.offsetItem);
    EXPECT_FLOAT_EQ(s.fCalibration, c.local == SENSOR_TRANSDUCER ? 1.0f : 0.0f);
  }
  // Fed from the transducer's words, with its offset, and sent to a peer of it.
  T_TEMP_vSetNetworkSource(SENSOR_TEMP1, 0x00ABCDEF);
  // Bit 0 is clear, so this peer is served from the transducer's words.
  Request(PEER, 1, 0x00);
  Reading("AD02", 0x8000);
  float f = 0;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ITMT"), &f, nullptr, nullptr));
  // The reading of 24.95 plus the transducer's offset of 1.0.
  EXPECT_NEAR(f, 25.95f, 1e-4);
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("ITMP"), &f, nullptr, nullptr));
  EXPECT_NEAR(f, 25.95f, 1e-4);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].body, (std::vector<U8>{0x01, 0, 0, 0, 0, 0, 0, 0, 0x9a, 0x99, 0xcf, 0x41}));  // 25.95
  // No source: the channel keeps its state.
  T_TEMP_vSetNetworkSource(SENSOR_TEMP1, 0xFFFFFFFF);
  EXPECT_EQ(temp::s_asSensor[SENSOR_TEMP1].u32LocalSource, SENSOR_TRANSDUCER);
}

TEST_F(TempNet, FewerNetworkChannelsRemoveTheirEntriesAndReAddTheRemainingOnes) {
  H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  T_TEMP_vUpdateNetworkTempMenus(2, FALSE);
  for (FOURCHARID box : {FCID("BTMP"), FCID("BTMX")}) {
    U32 u = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(box, &u, nullptr, nullptr)) << box;
  }
  EXPECT_TRUE(temp::s_asSensor[SENSOR_TEMP2].bMenusUp);
  // Throws away the mail of the first call, so that the count at the end covers only the change
  // from two channels to one.
  Menus();
  T_TEMP_vUpdateNetworkTempMenus(1, FALSE);
  EXPECT_TRUE(temp::s_asSensor[SENSOR_TEMP1].bMenusUp);
  EXPECT_FALSE(temp::s_asSensor[SENSOR_TEMP2].bMenusUp);
  U32 u = 0;
  EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("BTMP"), &u, nullptr, nullptr));
  EXPECT_EQ(u, FCID("ITMT"));
  EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("BTMX"), &u, nullptr, nullptr));
  // Four removals, then the two local sliders' removals and the one slider added.
  const std::vector<std::string> m = Menus();
  EXPECT_EQ(m.size(), 7u);
}

}  // namespace
