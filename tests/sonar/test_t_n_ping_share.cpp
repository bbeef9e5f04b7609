// Sonar shared between units, driven through the ping service's handlers with
// the message layer's sends recorded: the typed ping's wire form against a
// body laid out byte by byte, registrations and the client lists with 'ECPM',
// destination slots and their records, the ping image multicast to clients,
// depth requests both ways, control changes between a server and its
// clients, the twelfth failed send, a lost server or client, and a source
// switched to another unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "LSVC/l_queue.h"
#include "mbox_id.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "sonar_test.h"
#include "t_n_ping_private.h"

namespace {

constexpr U32 A = 0x0200000A, B = 0x0300000A, C = 0x0400000A;  // 10.0.0.2, .3, .4
// The bytes from the lowest up are C0, A8, 02, 09, that is 192, 168, 2 and 9.
constexpr U32 SERVER = 0x0902A8C0;                             // 192.168.2.9

// ---- Little-endian bytes written by hand, not by the encoder ----
struct Bytes {
  std::vector<U8> v;
  // Keeps the low eight bits of x and returns the object itself, so that a chain of calls reads
  // like the layout of the body.
  Bytes &u8(U32 x) {
    v.push_back(static_cast<U8>(x));
    return *this;
  }
  // No mask is needed, because u8 cuts each part to one byte: 0x1234 becomes 34 12.
  Bytes &u16(U32 x) { return u8(x).u8(x >> 8); }
  Bytes &u32(U32 x) { return u16(x).u16(x >> 16); }
  // Copies the bits of the float instead of converting its value, so 12.5f goes out as the four
  // bytes of its IEEE pattern.
  Bytes &f32(float f) {
    U32 u;
    std::memcpy(&u, &f, 4);
    return u32(u);
  }
};

// Reads four bytes with the lowest first and does not check the length, so the caller must know
// that at + 3 lies inside m. The top byte is cast before its shift, since a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
U32 Get32(const std::vector<U8> &m, size_t at) {
  return m[at] | (m[at + 1] << 8) | (m[at + 2] << 16) | (static_cast<U32>(m[at + 3]) << 24);
}

// A typed ping's body as another unit sends it.
std::vector<U8> TypedPing(U32 beam, U32 samples, U32 claimed) {
  // The count written is claimed, while the number of sample bytes that follow is samples. Passing
  // different numbers builds a body whose count is wrong.
  Bytes b;
  b.u32(1).u8(beam).u8(7).u8(16).u8(1).u32(claimed);
  // Sample i is (5i + 1) modulo 256, so a shifted or shortened copy does not match by chance of
  // equal bytes.
  for (U32 i = 0; i < samples; ++i) b.u8(i * 5 + 1);
  b.u8(1).u32(26).u16(0x1234).u16(0x5678);
  // The nested structure begins with a 1 of its own, like the outer body. The negative longitude
  // is written as its two's complement word.
  b.u32(1).u8(1).u32(static_cast<U32>(-9000123)).u32(5000321);  // the location, a structure of its own
  b.f32(12.5f).f32(-0.75f).u8(9).u8(31).u8(5).u32(200000).u32(123456789).u8(3).u32(42).u8(1).u32(0xFFF60085);
  return b.v;
}

// Handlers are called directly with a made-up sender, and outgoing messages are recorded in
// SentMessages(). A test therefore clears or consumes that record before the step it wants to look
// at.
class Share : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    MakePool();
    U32Item("SMAC", 0x0A0B0C);
    U32Item("ITXD", 1);
    T_N_PING_SetupNetworkInterface();
    // Setting up the network interface may send messages of its own; they are dropped so that each
    // test starts with an empty record.
    SentMessages().clear();
  }
  void TearDown() override {
    // Pings and mails that a test left queued are taken out before the base fixture ends, so that
    // they do not stay behind for the next test.
    TakePings();
    for (MBOX m : {M_SLPCLIENT, M_SUDPIN, M_ALARM, M_PING}) Drain(m);
    SonarTest::TearDown();
  }
  // The body is passed by pointer as an already decoded structure, so the wire form plays no part
  // here. Who sent it is known to the handler from the source address in the header alone.
  static BOOLEAN Deliver(GMSG_HANDLER_FP h, U32 fromIp, void *body) {
    GMSG_HEADER header{};
    GMSG_vMakeSocketAddress(&header.SrcAddress, fromIp, SONAR_SERVICE_PORT);
    GMSG_INFO info{};
    info.pMsgHeader = &header;
    info.pStructMsg = body;
    return h(M_PING, &info, nullptr, nullptr);
  }
  // The leading 1 asks to be registered. The limit is the largest number of samples the client
  // wants in a ping, and the handler has to accept the request.
  static void Register(U32 ip, U32 source, U32 limit = SONAR_REQUEST_SAMPLE_LIMIT) {
    sonarRequestDataType r{1, limit, source};
    EXPECT_TRUE(Deliver(T_N_PING_bHandleNewDataRequest, ip, &r));
  }
  // Leaving uses the same request and handler as registering, with the first word at 0.
  static void Leave(U32 ip, U32 source) {
    sonarRequestDataType r{0, 0, source};
    EXPECT_TRUE(Deliver(T_N_PING_bHandleNewDataRequest, ip, &r));
  }
  // An advise of 1 marks a notice from a server and 0 a request from a client. The handler has to
  // return true even for changes that it ignores.
  static void Control(U32 ip, const char *id, U32 value, U32 advise) {
    controlChangeType c{FCID(id[0], id[1], id[2], id[3]), value, advise};
    EXPECT_TRUE(Deliver(T_N_PING_bHandleControlChangeRecieve, ip, &c));
  }
  // The control changes sent: "ip id value advise" each.
  static std::vector<std::string> ControlsSent() {
    // Also empties the whole record, including messages of other kinds, so two calls in a row
    // report different changes. Some tests call it just for that.
    std::vector<std::string> out;
    for (const SENT_MESSAGE &m : SentMessages()) {
      if (m.id != GMSG_ID_SONAR_CONTROL_CHANGE) continue;
      // Four words make the body: version, id, value and advise.
      EXPECT_EQ(m.body.size(), 16u);
      EXPECT_EQ(Get32(m.body, 0), 1u) << "version word";
      const U32 id = Get32(m.body, 4);
      char text[64];
      std::snprintf(text, sizeof text, "%08X %c%c%c%c %u %u", m.ip, id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF,
                    id >> 24, Get32(m.body, 8), Get32(m.body, 12));
      out.emplace_back(text);
    }
    SentMessages().clear();
    return out;
  }
  // This unit registered with a server for a source and heard from it.
  static void ServedBy(U32 ip, U16 source) {
    // The order matters: the server's address and the registering state have to be in place before
    // the source is marked connected. Connecting also posts a message to M_SLPCLIENT, which a test
    // that looks at that mailbox has to remove first.
    GMSG_ADDRESS server;
    GMSG_vMakeSocketAddress(&server, ip, SONAR_SERVICE_PORT);
    U_PING_vSetServerAddress(server, source);
    U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_REGISTER, source);
    T_N_PING_vSetConnected(static_cast<NET_SOURCE_TYPE>(source));
  }
  // The server's connection ends (by the monitor's time-out or not): the
  // lost-source notices to the service-location client, "CODE REASON" each.
  static std::string LoseServer(BOOLEAN bTimeout) {
    MSG_GMSG_DISCONNECT lost{};
    // The command and the flag passed to the handler have to agree on whether the monitor timed
    // out.
    lost.header.Cmd = bTimeout ? CMD_ID_SERVER_MONITOR_TIMEOUT : CMD_ID_GMSG_DISCONNECT;
    GMSG_vMakeSocketAddress(&lost.Address, SERVER, SONAR_SERVICE_PORT);
    T_N_PING_bHandlePeerDisconnect(&lost.header, bTimeout);
    std::string out;
    for (const auto &m :
         Mails<NETWORK_SERVER_CONNECTION_LOST_MESSAGE>(M_SLPCLIENT, CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE)) {
      // Several lost sources are joined by a comma and a blank in the order of their messages;
      // with no notice the string stays empty.
      out +=
          (out.empty() ? "" : ", ") + std::to_string(m.u32SourceEnum) + " " + std::to_string(m.eConnectionLostReason);
    }
    return out;
  }
  // Empties the mailbox and returns the messages that carry the wanted command; the others are
  // freed and lost. T has to be the structure belonging to that command, as nothing checks it.
  template <typename T>
  static std::vector<T> Mails(MBOX m, CMD_ID cmd) {
    std::vector<T> out;
    while (RTXCMSG *p = L_MBOX_Receive(m)) {
      // Copied by value, because the mail itself is freed on the next line.
      if (reinterpret_cast<GENERIC_MESSAGE *>(p)->Cmd == cmd) out.push_back(*reinterpret_cast<T *>(p));
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
};

// ---- The typed ping ------------------------------------------------------------------------

TEST_F(Share, TheTypedPingDecodesFromItsWireForm) {
  // The result is -1 when no member is out of place.
  EXPECT_EQ(T_N_PING_nPingWireOffsetCheck(), -1) << "the walk reads every member from its own place";
  const std::vector<U8> body = TypedPing(1, 300, 300);
  void *pv = nullptr;
  // The decoder gets the number of bytes available through remaining and returns the number it
  // used, which has to be the whole body.
  int remaining = static_cast<int>(body.size()), size = 0;
  ASSERT_EQ(
      DT_PING_DESCRIPTOR.pfDeserialize(&pv, const_cast<U8 *>(body.data()), &remaining, &size, &DT_PING_DESCRIPTOR),
      static_cast<int>(body.size()));
  const auto *d = static_cast<PING_DESCRIPTOR *>(pv);
  EXPECT_EQ(d->Beam, 1);
  EXPECT_EQ(d->u8AdcChannel, 7);
  EXPECT_EQ(d->u8TransmitCycles, 16);
  EXPECT_EQ(d->u32NumberOfSamples, 300u);
  // The last sample is 299 * 5 + 1 = 1496, which is 216 in one byte.
  EXPECT_EQ(d->pu8RawSonarData[299], static_cast<U8>(299 * 5 + 1));
  EXPECT_EQ(d->bSimulated, 1);
  EXPECT_EQ(d->u32SamplePeriodMicroSeconds, 26u);
  EXPECT_EQ(d->u16MilliSecondsBetweenPings, 0x1234);
  EXPECT_EQ(d->u16MilliSecondsBeforeNextPing, 0x5678);
  EXPECT_EQ(d->Location.bPositionValid, 1);
  EXPECT_EQ(d->Location.s32LongitudeMM, -9000123);
  EXPECT_EQ(d->Location.s32LatitudeMM, 5000321);
  EXPECT_FLOAT_EQ(d->fDepthMetres, 12.5f);
  EXPECT_FLOAT_EQ(d->fDepthOffsetFeet, -0.75f);
  EXPECT_EQ(d->u8NoiseLevel, 9);
  EXPECT_EQ(d->u8PeakNoiseLevel, 31);
  EXPECT_EQ(d->u8Transducer, 5);
  EXPECT_EQ(d->u32TransmitFrequencyHertz, 200000u);
  EXPECT_EQ(d->u32TimeStampMilliSeconds, 123456789u);
  EXPECT_EQ(d->u8BandwidthControl, 3);
  EXPECT_EQ(d->u32PingIndex, 42u);
  EXPECT_EQ(d->bReversePing, 1);
  EXPECT_EQ(d->u32PPIPositionInfo, 0xFFF60085u);
  // Encoded again, the same bytes.
  void *wire = nullptr;
  // Starting from a null pointer and no room, the encoder allocates the buffer itself, and the
  // caller frees it below.
  int left = 0, written = 0;
  const int n = DT_PING_DESCRIPTOR.pfSerialize(pv, &wire, &left, &written, &DT_PING_DESCRIPTOR);
  ASSERT_EQ(n, static_cast<int>(body.size()));
  EXPECT_EQ(std::vector<U8>(static_cast<U8 *>(wire), static_cast<U8 *>(wire) + n), body);
  H_MEMORY_vFree(wire);
  DT_PING_DESCRIPTOR.pfDeallocate(pv, TRUE, &DT_PING_DESCRIPTOR);
  // A body that claims more samples than it holds, or ends early, does not decode.
  for (const std::vector<U8> &bad : {TypedPing(1, 10, 11), std::vector<U8>(body.begin(), body.end() - 1)}) {
    // The first body claims 11 samples but holds 10. Taking the next byte as the eleventh shifts
    // every later member by one and leaves the last word a byte short. The second body simply
    // lacks its last byte.
    pv = nullptr;
    remaining = static_cast<int>(bad.size());
    size = 0;
    EXPECT_LT(
        DT_PING_DESCRIPTOR.pfDeserialize(&pv, const_cast<U8 *>(bad.data()), &remaining, &size, &DT_PING_DESCRIPTOR), 0);
    // A failed decode leaves the pointer null, so the caller has nothing to give back.
    EXPECT_EQ(pv, nullptr);
  }
  // A body that fails behind its samples gives them back: more such bodies
  // than the pool has blocks leave it able to take a good one.
  const std::vector<U8> cut(body.begin(), body.end() - 1);
  for (int i = 0; i < 7000; ++i) {
    pv = nullptr;
    remaining = static_cast<int>(cut.size());
    size = 0;
    ASSERT_LT(DT_PING_DESCRIPTOR.pfDeserialize(&pv, const_cast<U8 *>(cut.data()), &remaining, &size, &DT_PING_DESCRIPTOR),
              0);
  }
  pv = nullptr;
  remaining = static_cast<int>(body.size());
  size = 0;
  ASSERT_EQ(DT_PING_DESCRIPTOR.pfDeserialize(&pv, const_cast<U8 *>(body.data()), &remaining, &size, &DT_PING_DESCRIPTOR),
            static_cast<int>(body.size()));
  DT_PING_DESCRIPTOR.pfDeallocate(pv, TRUE, &DT_PING_DESCRIPTOR);
}

TEST_F(Share, ATypedPingConnectsItsSourceAndGoesToProcessing) {
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, SERVER, SONAR_SERVICE_PORT);
  U_PING_vSetServerAddress(server, SONAR_SOURCE_2D);
  // The source is registered but not yet connected; the first ping below has to make the
  // connection.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_REGISTER, SONAR_SOURCE_2D);
  std::vector<U8> samples(500);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<U8>(i);
  PING_DESCRIPTOR in{};
  in.Beam = 1;
  in.u32NumberOfSamples = 500;
  in.pu8RawSonarData = samples.data();
  in.u32TransmitFrequencyHertz = 200000;
  in.bIsLocal = TRUE;
  // The sender's structure carries a fish list on purpose, to show further down that it does not
  // reach processing.
  in.SimulatedFishList.u8NumberOfTargets = 3;
  Deliver(T_N_PING_bHandleDataRecieve, SERVER, &in);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_CONNECTED);
  EXPECT_EQ(Item("ENPM") & 1u, 1u);
  const auto connects = Mails<NETWORK_SERVER_CONNECT_MESSAGE>(M_SLPCLIENT, CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE);
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0].sServerAddress.uAddr.Socket.u32Address, SERVER);
  EXPECT_EQ(connects[0].eService, SERVICE_SEL_SONAR_2D);
  std::vector<TAKEN_PING> pings = TakePings();
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0].samples, samples);
  EXPECT_EQ(pings[0].d.u32TransmitFrequencyHertz, 200000u);
  // The samples must be copied, because the sender's buffer belongs to the message and may be gone
  // when the ping is processed.
  EXPECT_NE(pings[0].d.pu8RawSonarData, samples.data()) << "the pool's own buffer";
  EXPECT_EQ(pings[0].d.SimulatedFishList.u8NumberOfTargets, 0) << "the fish list is not carried";
  // The first connected ping asks how deep to ping at once, the next request goes with the thirteenth.
  std::vector<int> requests;
  // The first ping was already delivered above and its messages are still in the record, so the
  // loop delivers from the second one on. Requests at 1 and 13 mean one for every twelve pings.
  for (int i = 1; i <= 13; ++i) {
    if (i > 1) Deliver(T_N_PING_bHandleDataRecieve, SERVER, &in);
    for (const SENT_MESSAGE &m : SentMessages()) {
      if (m.id == GMSG_ID_SONAR_PING_DEPTH_DATA) {
        EXPECT_EQ(m.how, "nowait");
        EXPECT_EQ(m.ip, SERVER);
        requests.push_back(i);
      }
    }
    SentMessages().clear();
    // Takes the ping out in each round, so that thirteen of them do not pile up in the pool.
    TakePings();
  }
  EXPECT_EQ(requests, (std::vector<int>{1, 13}));
}

TEST_F(Share, TypedPingsThatCannotBeShownAreDropped) {
  ServedBy(SERVER, SONAR_SOURCE_2D);
  ServedBy(SERVER, SONAR_SOURCE_FV);
  // One byte more than the limit, so that the row with too many samples still points at real
  // memory for all of them.
  std::vector<U8> samples(SONAR_MAX_SAMPLES + 1, 7);
  struct CASE {
    const char *what;
    U8 beam;
    U32 count;
    U32 from;
  } cases[] = {
      {"a beam of the 360 head", 4, 100, SERVER},
      {"no beam", 255, 100, SERVER},
      {"more samples than a descriptor holds", 1, SONAR_MAX_SAMPLES + 1, SERVER},
      {"from a unit that is not the server", 1, 100, A},
  };
  for (const CASE &c : cases) {
    // Checked at the start of each row: dropping the previous ping must not have ended the
    // connection, or this row would be refused for a different reason.
    ASSERT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_CONNECTED);
    PING_DESCRIPTOR in{};
    in.Beam = c.beam;
    in.u32NumberOfSamples = c.count;
    in.pu8RawSonarData = samples.data();
    Deliver(T_N_PING_bHandleDataRecieve, c.from, &in);
    EXPECT_TRUE(TakePings().empty()) << c.what;
    // The pool must be full again, so a refused ping may not keep a descriptor it had taken.
    EXPECT_EQ(FreeDescriptors(), static_cast<S32>(PING_POOL_DESCRIPTORS)) << c.what;
  }
  // In playback a connected server's ping is not shown either.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_FV);
  // The source is still connected and the ping is small enough, so the playback state is what
  // keeps it from being shown.
  U_PING_vSetSystemState(STATE_PLAYBACK);
  PING_DESCRIPTOR in{};
  in.Beam = 2;
  in.u32NumberOfSamples = 10;
  in.pu8RawSonarData = samples.data();
  Deliver(T_N_PING_bHandleDataRecieve, SERVER, &in);
  EXPECT_TRUE(TakePings().empty());
}

// ---- Clients at this server ----------------------------------------------------------------

TEST_F(Share, ClientsAreListedPerSourceWithTheirMask) {
  // The three settings are stored before anyone registers, since a client is sent the saved
  // settings at the moment it registers.
  U32Item("SSNF", 3);   // a saved setting of every source
  U32Item("SSSV", 1);   // 2-D only
  U32Item("SSSR", 40);  // imaging only
  Register(A, SONAR_SOURCE_2D);
  EXPECT_EQ(ControlsSent(), (std::vector<std::string>{"0200000A SSSV 1 1", "0200000A SSNF 3 1"}))
      << "the new client gets the saved settings of its source as notices";
  EXPECT_TRUE(T_N_PING_bIsListedClient(0, A));
  // Each registration adds the bit of its source: 1 for 2-D, then 1 + 2 = 3 with down-looking
  // imaging, then 3 + 4 = 7 with side-looking.
  EXPECT_EQ(Item("ECPM"), 0x1u);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 1u);
  EXPECT_TRUE(T_N_PING_bActiveClients());
  // Down-looking imaging: in both imaging lists, only its own bit.
  Register(B, SONAR_SOURCE_PV);
  EXPECT_EQ(ControlsSent(), (std::vector<std::string>{"0300000A SSSR 40 1", "0300000A SSNF 3 1"}));
  EXPECT_TRUE(T_N_PING_bIsListedClient(1, B));
  EXPECT_TRUE(T_N_PING_bIsListedClient(2, B));
  EXPECT_EQ(Item("ECPM"), 0x3u);
  Register(C, SONAR_SOURCE_FV);
  EXPECT_EQ(Item("ECPM"), 0x7u);
  // 360: a destination slot, no list, no bit.
  Register(A, SONAR_SOURCE_360);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 2u);
  EXPECT_EQ(T_N_PING_u32ClientCount(3), 0u);
  EXPECT_EQ(Item("ECPM"), 0x7u);
  // A source that does not exist: nothing.
  Register(C, 9);
  // C keeps the single slot from its side-looking registration; the request for source 9 added
  // none.
  EXPECT_EQ(T_N_PING_u32DestinationSlots(C), 1u);
  // Leaving either imaging source leaves both lists; each bit goes with its list.
  Leave(B, SONAR_SOURCE_FV);
  EXPECT_FALSE(T_N_PING_bIsListedClient(1, B));
  EXPECT_FALSE(T_N_PING_bIsListedClient(2, B));
  EXPECT_EQ(Item("ECPM"), 0x7u) << "C is still in both imaging lists";
  Leave(C, SONAR_SOURCE_PV);
  // C was the last client in the two imaging lists, so bits 1 and 2 go together and 7 becomes 1.
  EXPECT_EQ(Item("ECPM"), 0x1u);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(C), 0u);
  // Without a lost peer a leave removes only the first slot of the address.
  Leave(A, SONAR_SOURCE_2D);
  EXPECT_EQ(Item("ECPM"), 0x0u);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 1u);
  // A still holds the slot for the 360 source, but that source has no client list, so the slot
  // does not count as an active client.
  EXPECT_FALSE(T_N_PING_bActiveClients());
}

TEST_F(Share, AFullDestinationTableKeepsNoRecord) {
  // A different address for each slot fills the table, because the same address and source again
  // would reuse its slot.
  for (U32 i = 0; i < NETWORKDEST_SLOTS; ++i) Register(0x0A000000u + i, SONAR_SOURCE_360);
  const U32 extra = 0x0B000001;
  Register(extra, SONAR_SOURCE_2D);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(extra), 0u);
  // -1 means that there is no record for the address; 0 would be a record without failures.
  EXPECT_EQ(T_N_PING_s32ClientErrorCount(extra), -1);
  EXPECT_TRUE(T_N_PING_bIsListedClient(0, extra)) << "it is still listed";
  // A slot freed is reused, and its record with it.
  Leave(0x0A000000u, SONAR_SOURCE_360);
  Register(extra, SONAR_SOURCE_2D);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(extra), 1u);
  EXPECT_EQ(T_N_PING_s32ClientErrorCount(extra), 0);
}

TEST_F(Share, AClientRegisteringAgainKeepsItsOneSlot) {
  // The limits run from 1000 to 1029, so the last registration can be told from the others by the
  // size of the ping sent below.
  for (int i = 0; i < 30; ++i) Register(A, SONAR_SOURCE_2D, 1000 + i);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 1u);
  Register(A, SONAR_SOURCE_FV);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 2u) << "a slot per source";
  Register(B, SONAR_SOURCE_2D);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(B), 1u) << "the table still has room";
  // The last limit holds.
  std::vector<U8> raw(SONAR_MAX_SAMPLES);
  PING_DESCRIPTOR d{};
  d.Beam = 1;
  d.u32NumberOfSamples = 5000;
  d.pu8RawSonarData = raw.data();
  SentMessages().clear();
  ASSERT_TRUE(T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS, 0, &d, nullptr, nullptr, SONAR_SOURCE_2D));
  // The word at offset 4 of the image is the number of samples: the 5000 of the ping are cut to
  // the last limit, 1000 + 29.
  EXPECT_EQ(Get32(SentMessages().at(0).body, 4), 1029u);
}

TEST_F(Share, PingsGoToTheSourcesGroupCutOnlyInTheCopy) {
  std::vector<U8> raw(SONAR_MAX_SAMPLES), tvgd(SONAR_MAX_SAMPLES);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<U8>(i * 3);
  PING_DESCRIPTOR d{};
  d.Beam = 1;
  d.u32NumberOfSamples = 2000;
  d.pu8RawSonarData = raw.data();
  d.pu8GainCorrectedData = tvgd.data();
  d.u32PingIndex = 77;
  EXPECT_FALSE(T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS, 0, &d, nullptr, nullptr, SONAR_SOURCE_2D))
      << "no client";
  Register(A, SONAR_SOURCE_2D, 1500);
  // Registering may have sent settings to the new client; without this the ping would not be the
  // only message in the record.
  SentMessages().clear();
  EXPECT_TRUE(T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS, 0, &d, nullptr, nullptr, SONAR_SOURCE_2D));
  EXPECT_EQ(d.u32NumberOfSamples, 2000u) << "this unit's own picture keeps every sample";
  ASSERT_EQ(SentMessages().size(), 1u);
  const SENT_MESSAGE &m = SentMessages()[0];
  EXPECT_EQ(m.how, "alt");
  U32 group2D = 0;
  // The ping goes to the multicast group of the source and not to A's own address, so one send
  // serves every client of that source.
  T_ETHERNET_vGetMulticastIpAddress(SONAR_SOURCE_2D, &group2D);
  EXPECT_EQ(m.ip, group2D);
  EXPECT_EQ(m.port, 50880u);
  // The image is 276 bytes of descriptor followed directly by the samples, here the 1500 that A
  // asked for out of 2000.
  ASSERT_EQ(m.body.size(), 276u + 1500u);
  EXPECT_EQ(Get32(m.body, 4), 1500u);
  // The words at 8 and 12 hold the two data pointers, which have no meaning on another unit and go
  // out as 0.
  EXPECT_EQ(Get32(m.body, 8), 0u) << "no pointer of this unit goes out";
  EXPECT_EQ(Get32(m.body, 12), 0u);
  EXPECT_EQ(Get32(m.body, 260), 77u);
  EXPECT_EQ(std::vector<U8>(m.body.begin() + 276, m.body.end()), std::vector<U8>(raw.begin(), raw.begin() + 1500));
  // Imaging beams go to the imaging group; blank and 3-D pings are not sent; a failed send frees its image.
  Register(B, SONAR_SOURCE_FV);
  SentMessages().clear();
  d.Beam = 3;
  EXPECT_TRUE(T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS, 0, &d, nullptr, nullptr, SONAR_SOURCE_FV));
  U32 groupFV = 0;
  T_ETHERNET_vGetMulticastIpAddress(SONAR_SOURCE_FV, &groupFV);
  ASSERT_EQ(SentMessages().size(), 1u);
  EXPECT_EQ(SentMessages()[0].ip, groupFV);
  // The ports follow the source number: 50880 for source 0 and 50882 for source 2.
  EXPECT_EQ(SentMessages()[0].port, 50882u);
  EXPECT_FALSE(
      T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS_BLANK, 1, &d, nullptr, nullptr, SONAR_SOURCE_FV));
  g_bTestSendsSucceed = FALSE;
  EXPECT_FALSE(T_N_PING_bSendToNetworkDestinations(NETWORK_SONAR_PROCESS, 0, &d, nullptr, nullptr, SONAR_SOURCE_FV));
}

TEST_F(Share, AClientsDepthRequestIsBoundedAndNumbersOnly) {
  Register(A, SONAR_SOURCE_2D);
  // Sets the upper bound used in the table. The lower bound for listening shows in the first row,
  // where 4 m becomes 10 m; in the third row 500 and 1e30 both become 300.
  S_TRANSDUCER_vSetMaximumDepthRangeMetres(300.0f);
  struct CASE {
    float listen, ping;
    float wantListen, wantPing;
  } cases[] = {
      {4.0f, 25.0f, 10.0f, 25.0f},
      {50.0f, 60.0f, 50.0f, 60.0f},
      {500.0f, 1e30f, 300.0f, 300.0f},
      {NAN, 20.0f, 500.0f, 500.0f},  // refused: the last values stay (checked below)
  };
  for (const CASE &c : cases) {
    // Saved before the call, because the row with NAN has to leave both depths as they were; the
    // wanted values in that row are not used.
    const float beforeListen = g_sPing.fNetworkActualDepthToListen;
    const float beforePing = g_sPing.fNetworkActualDepthToPing;
    sonarPingDepthType body{c.listen, c.ping};
    Deliver(T_N_PING_bHandleReceivePingDepth, A, &body);
    if (std::isnan(c.listen)) {
      EXPECT_EQ(g_sPing.fNetworkActualDepthToListen, beforeListen);
      EXPECT_EQ(g_sPing.fNetworkActualDepthToPing, beforePing);
    } else {
      EXPECT_FLOAT_EQ(g_sPing.fNetworkActualDepthToListen, c.wantListen);
      EXPECT_FLOAT_EQ(g_sPing.fNetworkActualDepthToPing, c.wantPing);
    }
  }
  // 40 lies inside the bounds and would be taken from a client, so the 300 still found afterwards
  // shows that B was refused.
  sonarPingDepthType body{40.0f, 40.0f};
  Deliver(T_N_PING_bHandleReceivePingDepth, B, &body);
  EXPECT_FLOAT_EQ(g_sPing.fNetworkActualDepthToPing, 300.0f) << "a unit that is no client is ignored";
}

// ---- Control changes -----------------------------------------------------------------------

TEST_F(Share, AClientsChangeReachesTheServerAndTheOtherClientsNeverItself) {
  // This unit serves its own 2-D sonar to A and B.
  U32Item("ELPM", 0x1);
  // Written directly as well as to the item, because no message is handled in this test that would
  // carry the item's value into the mirror.
  g_sPing.u32LocalPingMask = 0x1;
  Register(A, SONAR_SOURCE_2D);
  Register(B, SONAR_SOURCE_2D);
  // Discards what the two registrations sent.
  ControlsSent();
  // The client asks with the control id YSNF. The server stores the value under both ids and tells
  // the other client with the saved id SSNF. A is left out, as the change came from there.
  Control(A, "YSNF", 4, 0);
  EXPECT_EQ(Item("SSNF"), 4u) << "the server's saved setting";
  EXPECT_EQ(Item("YSNF"), 4u) << "and its control";
  EXPECT_EQ(ControlsSent(), (std::vector<std::string>{"0300000A SSNF 4 1"}));
  // A change made on the server goes to every client.
  T_N_PING_bControlChangeSend(FCID("YSNF"), 6, 0, nullptr);
  EXPECT_EQ(ControlsSent(), (std::vector<std::string>{"0200000A SSNF 6 1", "0300000A SSNF 6 1"}));
  // A request carrying a saved id, a notice from a client, a unit that is no client, an id outside the table.
  Control(A, "SSNF", 9, 0);
  Control(C, "YSNF", 9, 0);
  Control(A, "SSTS", 9, 0);
  // The 6 is from the server's own change above, so none of the three requests carrying 9 got
  // through.
  EXPECT_EQ(Item("SSNF"), 6u);
  EXPECT_TRUE(ControlsSent().empty());
}

TEST_F(Share, AServersNoticeIsAppliedOnTheClientAndNotPassedOn) {
  ServedBy(SERVER, SONAR_SOURCE_2D);
  SentMessages().clear();
  U32Item("SSNF", 2);
  // The notice names the saved id, but a client applies it to the matching control id. Its own
  // SSNF, set to 2 beforehand, must not change.
  Control(SERVER, "SSNF", 8, 1);
  EXPECT_EQ(Item("YSNF"), 8u) << "the control item";
  EXPECT_EQ(Item("SSNF"), 2u) << "its own saved setting stays for when it pings itself again";
  EXPECT_TRUE(ControlsSent().empty());
  // A notice carrying a control id is ignored.
  Control(SERVER, "YSNF", 9, 1);
  EXPECT_EQ(Item("YSNF"), 8u);
  // The user's change on the client goes to the server as a request on the control id.
  T_N_PING_bControlChangeSend(FCID("YSNF"), 5, 0, nullptr);
  // The same call that sends notices on a server sends a request here: to the server's address,
  // with the control id and an advise of 0.
  EXPECT_EQ(ControlsSent(), (std::vector<std::string>{"0902A8C0 YSNF 5 0"}));
}

TEST_F(Share, TheFirstControlNoticeConnectsARegisteringSource) {
  GMSG_ADDRESS server;
  GMSG_vMakeSocketAddress(&server, SERVER, SONAR_SERVICE_PORT);
  U_PING_vSetServerAddress(server, SONAR_SOURCE_2D);
  // The source is left in the registering state, so the notice on the next line, and not a ping,
  // has to connect it.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_REGISTER, SONAR_SOURCE_2D);
  Control(SERVER, "SSFA", 1, 1);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_CONNECTED);
  EXPECT_EQ(Item("YSFA"), 1u);
  EXPECT_EQ(Item("ENPM") & 1u, 1u);
}

TEST_F(Share, TheTwelfthFailedSendDropsTheClientAtOnce) {
  Register(A, SONAR_SOURCE_2D);
  Register(B, SONAR_SOURCE_2D);
  g_bTestSendsSucceed = FALSE;
  // Each call sends one message to each of the two clients, so both stand at 11 failures after the
  // loop, one short of being dropped.
  for (int i = 1; i <= 11; ++i) T_N_PING_bControlChangeSend(FCID("SSNF"), i, 0, nullptr);
  EXPECT_EQ(T_N_PING_s32ClientErrorCount(A), 11);
  SentMessages().clear();
  T_N_PING_vSendTransducerChange(1);
  // Each client is in list 0 only: one message each, then both are dropped.
  std::vector<std::string> seen;
  for (const SENT_MESSAGE &m : SentMessages()) seen.push_back(m.how + " " + std::to_string(m.ip));
  // The order counts: A is disconnected directly after its failed message and before B is tried.
  EXPECT_EQ(seen, (std::vector<std::string>{"async " + std::to_string(A), "disconnect " + std::to_string(A),
                                            "async " + std::to_string(B), "disconnect " + std::to_string(B)}));
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 0u);
  // The error record goes with the destination slot, while the client list keeps the address.
  EXPECT_EQ(T_N_PING_s32ClientErrorCount(A), -1);
  EXPECT_TRUE(T_N_PING_bIsListedClient(0, A)) << "listed until it leaves or is lost";
  // A new client whose synchronisation fails twelve times stops being sent to.
  U32Item("SSNF", 1);
  for (const char *id :
       {"SSSV", "STVG", "SSDA", "SSFA", "SSFI", "SSFS", "SUDP", "SDPO", "SICE", "SJIG", "SSLD", "SSMD", "SSWA"})
    U32Item(id, 1);
  SentMessages().clear();
  Register(C, SONAR_SOURCE_2D);
  int toC = 0;
  // Counts the attempts to send and leaves the disconnect out, which is checked separately as the
  // last message.
  for (const SENT_MESSAGE &m : SentMessages()) toC += m.ip == C && m.how == "async";
  EXPECT_EQ(toC, 12);
  EXPECT_EQ(SentMessages().back().how, "disconnect");
}

TEST_F(Share, AClientDroppedInAChangeGetsNothingMoreOfIt) {
  Register(A, SONAR_SOURCE_2D);
  Register(A, SONAR_SOURCE_FV);  // listed for 2-D and both imaging sources
  // Sends start to fail only after both registrations, so the failures counted below all come from
  // the loop.
  g_bTestSendsSucceed = FALSE;
  int calls = 0;
  bool dropped = false;
  // The bound of 20 ends the loop if the client is never dropped; the check after it then fails
  // instead of the test hanging.
  while (!dropped && calls < 20) {
    // Cleared in every round, so that the position of the disconnect is judged within a single
    // change.
    SentMessages().clear();
    T_N_PING_bControlChangeSend(FCID("SSNF"), 1, 0, nullptr);  // a row of every source
    ++calls;
    for (size_t i = 0; i < SentMessages().size(); ++i) {
      if (SentMessages()[i].how != "disconnect") continue;
      dropped = true;
      EXPECT_EQ(i + 1, SentMessages().size()) << "nothing after the drop";
    }
  }
  EXPECT_TRUE(dropped);
  // A is in three lists but counts two failures for each change, and 6 * 2 = 12.
  EXPECT_EQ(calls, 6) << "two failures a change: the twelfth in the sixth";
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 1u) << "the first slot went";
}

// ---- Peers lost, sources switched ------------------------------------------------------------

TEST_F(Share, ALostServerIsReportedAndLeft) {
  ServedBy(SERVER, SONAR_SOURCE_2D);
  // Called for its side effect: it removes the connect message that ServedBy left in the mailbox.
  Mails<NETWORK_SERVER_CONNECT_MESSAGE>(M_SLPCLIENT, CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE);
  SentMessages().clear();
  // The first number names the lost source and the second the reason: a time-out gives 3, and an
  // ordinary disconnect, in the next test, gives 4.
  EXPECT_EQ(LoseServer(TRUE), "10 3");
  const auto leave = Mails<MSG_SUDP_IN_REGISTER>(M_SUDPIN, CMD_ID_SUDP_IN_REGISTER);
  ASSERT_EQ(leave.size(), 1u);
  EXPECT_EQ(leave[0].doRegister, 0u);
  EXPECT_EQ(leave[0].port, 50880u);
  // The last two octets of the group are those of the server, 192.168.2.9.
  EXPECT_STREQ(leave[0].mcastAddress, "239.0.2.9");
  // The request to leave goes out before the connection is dropped; afterwards there would be no
  // connection to send it on.
  ASSERT_EQ(SentMessages().size(), 2u);
  EXPECT_EQ(SentMessages()[0].id, GMSG_ID_SONAR_REQUEST_DATA);
  EXPECT_EQ(SentMessages()[0].body, (Bytes{}.u32(1).u32(0).u32(0).u32(0).v)) << "leaving source 0";
  EXPECT_EQ(SentMessages()[1].how, "disconnect");
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_DISCONNECTED);
  EXPECT_EQ(Item("ENPM") & 1u, 0u);
  EXPECT_EQ(Item("YST1"), 0u);
  GMSG_ADDRESS stored;
  U_PING_vGetServerAddress(&stored, SONAR_SOURCE_2D);
  // The stored address is cleared, so that later pings or notices from that unit no longer match a
  // known server.
  EXPECT_EQ(stored.uAddr.Socket.u32Address, 0u);
}

TEST_F(Share, ALost360ServerTakesItsViewsAndHeadAway) {
  ServedBy(SERVER, SONAR_SOURCE_360);
  U32Item("IMSS", 2);
  // Removes the connect message left by ServedBy, so that the mailbox holds just the lost-source
  // notice.
  Drain(M_SLPCLIENT);
  EXPECT_EQ(LoseServer(FALSE), "13 4");
  EXPECT_EQ(Item("IMSS"), 0u);
  // Bit 3 belongs to source 3, the 360 head, in the same way as bit 0 belongs to the 2-D source.
  EXPECT_EQ(Item("ENPM") & 8u, 0u);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_360), NETWORK_CLIENT_STATE_DISCONNECTED);
  for (const SENT_MESSAGE &m : SentMessages()) EXPECT_NE(m.how, "disconnect") << "only a time-out drops the connection";
}

TEST_F(Share, ALostClientLeavesEveryListAndSlot) {
  Register(A, SONAR_SOURCE_2D);
  Register(A, SONAR_SOURCE_FV);
  Register(B, SONAR_SOURCE_2D);
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 2u);
  MSG_GMSG_DISCONNECT lost{};
  lost.header.Cmd = CMD_ID_GMSG_DISCONNECT;
  GMSG_vMakeSocketAddress(&lost.Address, A, SONAR_SERVICE_PORT);
  // Has to be set before the disconnect is handled. An ordinary leave removes only the first slot
  // of an address, whereas a lost client must give up both of the slots that A holds.
  T_N_PING_vSetClientLost(TRUE);
  T_N_PING_bHandlePeerDisconnect(&lost.header, FALSE);
  for (U32 n = 0; n < 3; ++n) EXPECT_FALSE(T_N_PING_bIsListedClient(n, A)) << n;
  EXPECT_EQ(T_N_PING_u32DestinationSlots(A), 0u);
  // Bit 2 went with A, the only side-looking client; bit 0 stays because of B.
  EXPECT_EQ(Item("ECPM"), 0x1u) << "B still takes the 2-D source";
}

TEST_F(Share, ASourceSwitchedToAnotherUnitWaitsForItsServer) {
  U32Item("ELPM", 0x1);
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_LOCAL, SONAR_SOURCE_2D);
  // Takes the source, the transducer chosen on the other unit and that unit's address. All three
  // effects are checked below: the local bit is cleared, YST1 becomes 4, and the address is
  // recorded for source 0.
  T_N_PING_vSwitchToNetworkSonar(SONAR_SOURCE_2D, 4, 0x00123456);
  EXPECT_EQ(Item("ELPM"), 0u);
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_DISCONNECTED);
  EXPECT_EQ(Item("YST1"), 4u);
  EXPECT_EQ(g_au32SonarSourceMAC[0].load(), 0x123456u);
  // Leaving a server that cannot be told still forgets it.
  ServedBy(SERVER, SONAR_SOURCE_2D);
  // The request to leave now fails, but the state and the stored address have to be reset all the
  // same, or the source would stay tied to a server it has given up.
  g_bTestSendsSucceed = FALSE;
  T_N_PING_bUnregisterForAllNetworkData();
  EXPECT_EQ(U_PING_eGetNetworkClientState(SONAR_SOURCE_2D), NETWORK_CLIENT_STATE_DISCONNECTED);
  GMSG_ADDRESS stored;
  U_PING_vGetServerAddress(&stored, SONAR_SOURCE_2D);
  EXPECT_EQ(stored.uAddr.Socket.u32Address, 0u);
}

}  // namespace
