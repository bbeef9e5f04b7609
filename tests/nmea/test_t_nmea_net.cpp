// GPS sharing in the NMEA task with its sends recorded: a server's clients,
// forwarding with the twelfth failed send, full and brief sentence sets for a
// u-blox receiver on the line, and a client's registration, detail requests,
// accepted and refused shared sentences and lost server.
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "fcid.h"
#include "layer_id.h"
#include "mbox_id.h"
#include "network/t_ethernet.h"
#include "nmea_test_support.h"
#include "runtime/h_memory.h"
#include "t_nmea_net.h"

namespace {

// One send as RecordSend saw it. The text is filled only for a string body and req only for a
// request body, so for other types they stay empty and zero.
struct SENT {
  bool bWait;
  GMSG_ADDRESS to;
  GMSG_ID_TYPE id;
  std::string text;  // a string body
  NMEA_REQUEST_DATA_TYPE req;
};
// The recorders are plain functions behind the task's hooks and cannot reach a fixture, so their
// results are kept at file level and SetUp clears them for each test.
std::vector<SENT> g_sent;
std::vector<GMSG_ADDRESS> g_disconnected;
bool g_bSendsFail = false;

BOOLEAN RecordSend(BOOLEAN bWait, GMSG_ADDRESS *pTo, GMSG_ID_TYPE id, const G_DATA_TYPE *pType, void *pData) {
  // The address is copied, so the record stays true if the caller reuses its own. The body's kind
  // is told by the address of its type descriptor, not by looking at the data.
  SENT s{bWait != FALSE, *pTo, id, "", {}};
  if (pType == &DT_DATASTR) s.text = static_cast<const char *>(pData);
  if (pType == &DT_NMEA_REQUEST_DATA) s.req = *static_cast<const NMEA_REQUEST_DATA_TYPE *>(pData);
  g_sent.push_back(s);
  // The send is recorded before its result is chosen, so failed attempts appear in g_sent as well.
  return g_bSendsFail ? FALSE : TRUE;
}
BOOLEAN RecordDisconnect(GMSG_ADDRESS *pPeer) {
  g_disconnected.push_back(*pPeer);
  return TRUE;
}
BOOLEAN Ready(void) { return TRUE; }

GMSG_ADDRESS Addr(U32 last, U32 port = 50560) {
  GMSG_ADDRESS a{};
  // The first byte of the dotted address is the lowest: Addr(2) gives 0x0200140A, which is 0x0A,
  // 0x14, 0, 2. Clients() gets the 2 back by shifting right by 24. A value of last above 255 would
  // lose its upper bits.
  GMSG_vMakeSocketAddress(&a, 0x0000140Au | (last << 24), port);  // 10.20.0.last
  return a;
}

bool Same(const GMSG_ADDRESS &a, const GMSG_ADDRESS &b) { return GMSG_bAddressEqual(&a, &b) != FALSE; }

class Sharing : public NmeaTest {
 protected:
  void SetUp() override {
    NmeaTest::SetUp();
    g_sent.clear();
    g_disconnected.clear();
    g_bSendsFail = false;
    // From here on the task's network sends and disconnects end in g_sent and g_disconnected.
    nmea::g_pfnNetSend = RecordSend;
    nmea::g_pfnNetDisconnect = RecordDisconnect;
    nmea::g_pfnNetAddressReady = Ready;
    // The tests count on an empty destination table at this point, as their expected lists name
    // only their own clients.
    nmea::vSetupSharingTables();
    // Both mailboxes are emptied, since a message left over would turn up in ParsedByNetworkPort()
    // or Reports().
    Drain(M_NMEA);
    Drain(M_SLPCLIENT);
  }
  void TearDown() override {
    Drain(M_NMEA);
    Drain(M_SLPCLIENT);
    NmeaTest::TearDown();
  }
  // Throws away all waiting messages without handling them, so nothing is parsed.
  static void Drain(MBOX m) {
    while (RTXCMSG *p = L_MBOX_Receive(m)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      // A network sentence owns a second block with its text. That block has to be freed first,
      // because its pointer is gone once the mail is dumped.
      if (g->Cmd == CMD_ID_NETWORK_NMEA_MESSAGE) H_MEMORY_vFree(reinterpret_cast<NMEA_NETWORK_MESSAGE *>(g)->cpMessage);
      H_MEMORY_vDumpMail(p);
    }
  }
  // A message of the map from a peer, handled as the message layer would.
  static void FromPeer(GMSG_HANDLER_FP handler, const GMSG_ADDRESS &from, void *body) {
    // The header carries nothing but the sender, which is what the handlers have to tell peers
    // apart by. TRUE is expected even where the message changes nothing, such as an unregister
    // from a stranger.
    GMSG_HEADER h{};
    h.SrcAddress = from;
    GMSG_INFO info{};
    info.pMsgHeader = &h;
    info.pStructMsg = body;
    EXPECT_TRUE(handler(M_NMEA, &info, nullptr, nullptr));
  }
  static void Request(const GMSG_ADDRESS &from, U32 reg, U32 source) {
    // A first value of 1 registers the sender for the source and 0 removes it.
    NMEA_REQUEST_DATA_TYPE r{reg, source};
    FromPeer(T_NMEA_bHandleNewDataRequest, from, &r);
  }
  // The clients of the destination table: their ports and wanted sources.
  static std::vector<std::pair<U32, U32>> Clients() {
    std::vector<std::pair<U32, U32>> out;
    // Both are the cursor of the walk and must start at 0. The word of each entry then leads to
    // the client's record.
    U32 index = 0, word = 0;
    while (GMSG_ADDRESS *a = U_NETWORKDEST_gapNext(nmea::pvNetworkDestinations(), &index, &word)) {
      const NMEA_CLIENT_DATA_TYPE *c = nmea::pClientOfWord(word);
      // An entry without a record shows up as source 0, so a comparison fails instead of the test
      // crashing.
      out.emplace_back(a->uAddr.Socket.u32Address >> 24, c != nullptr ? static_cast<U32>(c->gpsSourceID) : 0u);
    }
    return out;
  }
  static void Register(BOOLEAN bRegister, const GMSG_ADDRESS &server, U32 userData = 0) {
    // The message comes zeroed from the message heap and is not freed here after
    // T_NMEA_vHandleMessage has got it.
    auto *m =
        static_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NETWORK_REGISTER_4DATA_MESSAGE)));
    m->header.Cmd = CMD_ID_NETWORK_REGISTER_4DATA;
    m->bRegister = bRegister;
    m->ip = server.uAddr.Socket.u32Address;
    m->port = server.uAddr.Socket.u32Port;
    m->userData = userData;
    T_NMEA_vHandleMessage(&m->header);
  }
  // The service-location client's reports, as "connect" / "lost REASON".
  static std::vector<std::string> Reports() {
    // Reading empties the mailbox, so a call returns only what came since the last one. Tests also
    // call it just to drop the "connect" they do not care about.
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_SLPCLIENT)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE) {
        EXPECT_EQ(reinterpret_cast<NETWORK_SERVER_CONNECT_MESSAGE *>(g)->eService, SERVICE_SEL_GPS);
        out.push_back("connect");
      } else if (g->Cmd == CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE) {
        auto *m = reinterpret_cast<NETWORK_SERVER_CONNECTION_LOST_MESSAGE *>(g);
        EXPECT_EQ(m->u32SourceEnum, static_cast<U32>(DIA_GPS_SOURCE_LOST));
        // The reason stays a number: the tests expect 2 for a registration that could not be sent,
        // 3 for a server fallen silent and 4 for a connection that ended.
        out.push_back("lost " + std::to_string(m->eConnectionLostReason));
      }
      H_MEMORY_vDumpMail(p);
    }
    return out;
  }
  static std::vector<std::string> ParsedByNetworkPort() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_NMEA)) {
      auto *g = reinterpret_cast<GENERIC_MESSAGE *>(p);
      // The text is copied before the message goes to the task on the next line, as it must not be
      // read after that.
      if (g->Cmd == CMD_ID_NETWORK_NMEA_MESSAGE) out.push_back(reinterpret_cast<NMEA_NETWORK_MESSAGE *>(g)->cpMessage);
      T_NMEA_vHandleMessage(g);
    }
    return out;
  }
};

// This is the form the parser and the network use: no '$' and no line end, but with the checksum.
// Feed needs both added.
const std::string kGGA = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

}  // namespace

TEST_F(Sharing, ARepeatedRegistrationReplacesTheClientsRecord) {
  Request(Addr(2), 1, ID_EXTERNAL_GPS);
  Request(Addr(3), 1, ID_INTERNAL_GPS);
  // The second request of client 2 must change its source from 6, external, to 7, internal, and
  // not add a third entry.
  Request(Addr(2), 1, ID_INTERNAL_GPS);
  EXPECT_EQ(Clients(), (std::vector<std::pair<U32, U32>>{{2, 7}, {3, 7}}));  // the freed slot taken again
  Request(Addr(2), 0, 0);
  Request(Addr(9), 0, 0);  // not a client: nothing happens
  EXPECT_EQ(Clients(), (std::vector<std::pair<U32, U32>>{{3, 7}}));
  // Twenty records at most, and every one freed again.
  for (U32 k = 10; k < 40; ++k) Request(Addr(k), 1, ID_EXTERNAL_GPS);
  // Client 3 still holds a place, so only 19 of these thirty requests can get one.
  EXPECT_EQ(Clients().size(), 20u);
  for (U32 k = 10; k < 40; ++k) Request(Addr(k), 0, 0);
  Request(Addr(3), 0, 0);
  EXPECT_TRUE(Clients().empty());
  // Twenty new addresses must all fit again. A record not given back by the removals above would
  // make the count fall short.
  for (U32 k = 50; k < 70; ++k) Request(Addr(k), 1, ID_EXTERNAL_GPS);
  EXPECT_EQ(Clients().size(), 20u);
}

TEST_F(Sharing, SentencesOfAPortGoToTheClientsOfItsSource) {
  Request(Addr(2), 1, ID_EXTERNAL_GPS);
  Request(Addr(3), 1, ID_INTERNAL_GPS);
  Feed(Port(ID_EXTERNAL_GPS), "$" + kGGA + "\r\n");
  ASSERT_EQ(g_sent.size(), 1u);
  // Sentences are forwarded without waiting, unlike the registration of a client with its server.
  EXPECT_FALSE(g_sent[0].bWait);
  EXPECT_EQ(g_sent[0].id, 0x160004u);
  EXPECT_TRUE(Same(g_sent[0].to, Addr(2)));
  EXPECT_EQ(g_sent[0].text, kGGA);
  // A sentence from the network is not sent on.
  char text[80];
  std::strcpy(text, kGGA.c_str());
  T_NMEA_vParseSentence(text, Port(ID_NETWORK_GPS));
  EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(Sharing, TheTwelfthFailedSendInARowDisconnectsItsClient) {
  Request(Addr(2), 1, ID_EXTERNAL_GPS);
  Request(Addr(3), 1, ID_EXTERNAL_GPS);
  g_bSendsFail = true;
  char text[80];
  for (int i = 0; i < 5; ++i) {  // ten failures, two a sentence
    std::strcpy(text, kGGA.c_str());
    T_NMEA_bSendToNetworkDestinations(text, ID_EXTERNAL_GPS);
  }
  T_NMEA_bSendToNetworkDestinations(text, ID_EXTERNAL_GPS);  // 11th to 2, 12th to 3
  // The count is one for all clients, not one for each: five rounds of two and this round's two
  // make 12. Client 3 has failed only six times itself, but the twelfth failure falls on it, so it
  // is the one dropped.
  EXPECT_EQ(nmea::u32SendErrorCount(), 12u);
  ASSERT_EQ(g_disconnected.size(), 1u);
  EXPECT_TRUE(Same(g_disconnected[0], Addr(3)));
  EXPECT_EQ(Clients(), (std::vector<std::pair<U32, U32>>{{2, 6}}));
  // Dropping a client does not set the count back, so client 2 goes at its very next failure.
  T_NMEA_bSendToNetworkDestinations(text, ID_EXTERNAL_GPS);  // the 13th too
  EXPECT_EQ(g_disconnected.size(), 2u);
  // With no client left there is nothing to send to, and the answer is FALSE.
  EXPECT_FALSE(T_NMEA_bSendToNetworkDestinations(text, ID_EXTERNAL_GPS));
  // A success sets the count back.
  Request(Addr(4), 1, ID_EXTERNAL_GPS);
  g_bSendsFail = false;
  // A new client is needed for a send to take place at all. Its one success clears the whole run
  // of failures.
  EXPECT_TRUE(T_NMEA_bSendToNetworkDestinations(text, ID_EXTERNAL_GPS));
  EXPECT_EQ(nmea::u32SendErrorCount(), 0u);
}

TEST_F(Sharing, AClientOnTheStatusPageSwitchesTheReceiverToTheDiagnosticRates) {
  UbloxReceiver gps;
  Attach(0, &gps);
  NMEA_PORT_INFO *ext = Port(ID_EXTERNAL_GPS);
  ext->eGPSType = GPS_TYPE_UBLOX;
  T_NMEA_vSetupSentences(ext, -3);
  EXPECT_EQ(gps.RateOf("GSV"), 0);
  Request(Addr(2), 1, ID_EXTERNAL_GPS);
  Request(Addr(3), 1, ID_EXTERNAL_GPS);
  // The body says nothing; which client wants the detail follows from the sender's address.
  char empty[1] = {'\0'};
  FromPeer(T_NMEA_bHandleDiagGPSData, Addr(2), empty);
  // The first client that wants detail raises the GSV rate from 0 to 8, and it falls back only
  // when the last such client has left the page.
  EXPECT_EQ(gps.RateOf("GSV"), 8);
  FromPeer(T_NMEA_bHandleDiagGPSData, Addr(3), empty);
  FromPeer(T_NMEA_bHandleChartGPSData, Addr(2), empty);
  EXPECT_EQ(gps.RateOf("GSV"), 8);  // the other client still wants them
  FromPeer(T_NMEA_bHandleChartGPSData, Addr(3), empty);
  EXPECT_EQ(gps.RateOf("GSV"), 0);
  // A sender that is no client changes nothing.
  FromPeer(T_NMEA_bHandleDiagGPSData, Addr(9), empty);
  EXPECT_EQ(gps.RateOf("GSV"), 0);
}

TEST_F(Sharing, AClientRegistersAsksForDetailAndParsesOnlyItsServersSentences) {
  // The chosen source is set first because the registration asks the server for it. Afterwards the
  // setting must have gone back to automatic selection.
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), ID_EXTERNAL_GPS, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  Register(TRUE, Addr(1));
  // Two sends in a fixed order: the registration, which is waited for, then the request for full
  // or brief data.
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_TRUE(g_sent[0].bWait);
  EXPECT_EQ(g_sent[0].id, 0x160001u);
  EXPECT_EQ(g_sent[0].req.registerFlag, 1u);
  EXPECT_EQ(g_sent[0].req.source, static_cast<U32>(ID_EXTERNAL_GPS));
  EXPECT_EQ(g_sent[1].id, 0x160003u);  // brief: the view is no status page
  EXPECT_EQ(g_sent[1].text, "");
  EXPECT_TRUE(nmea::bUsingNetworkServer());
  EXPECT_EQ(Reports(), std::vector<std::string>{"connect"});
  EXPECT_EQ(U32Of("SGPP"), static_cast<U32>(ID_AUTO_SELECT));
  EXPECT_EQ(U32Of("GPSC"), 0u);
  SERVER_MONITOR_TYPE mon{};
  ASSERT_TRUE(U_SERVER_MONITOR_bGetEntry(nmea::s32ServerMonitorHandle(), &mon));
  EXPECT_TRUE(mon.bActive);
  EXPECT_EQ(mon.u32TimeoutTimeInterval, 10000u);
  // The status page shown: full data; left: brief.
  g_sent.clear();
  // Showing the status page sends 0x160002, and changing to another view sends 0x160003.
  T_NMEA_vHandleNewData(CVEW, DIAGNOSTIC_GPS_CARTOGRAPHY, TRUE);
  T_NMEA_vHandleNewData(CVEW, 1, TRUE);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].id, 0x160002u);
  EXPECT_EQ(g_sent[1].id, 0x160003u);
  Drain(M_NMEA);
  Port(ID_NETWORK_GPS);
  // Sentences: the server's own, whole and right, are parsed as the network GPS.
  std::vector<std::string> bodies;
  // Five bodies, of which the first two are good: a GGA with its right checksum and an HDT with
  // none. The others are refused: 151 characters, a last checksum digit of 8 instead of 7, and a
  // control character at the end.
  for (const std::string &s : {kGGA, std::string("GPHDT,12.5,T"), std::string(151, 'A'),
                               kGGA.substr(0, kGGA.size() - 1) + "8", std::string("GPHDT,12.5,T\x01")}) {
    char body[200];
    std::snprintf(body, sizeof body, "%s", s.c_str());
    FromPeer(T_NMEA_bHandleDataRecieve, Addr(1), body);
  }
  char other[80];
  std::strcpy(other, kGGA.c_str());
  // The sentence itself is good, but the sender must match the server in both address and port:
  // here the port is one too high, and on the next line the address is another unit's.
  FromPeer(T_NMEA_bHandleDataRecieve, Addr(1, 50561), other);
  FromPeer(T_NMEA_bHandleDataRecieve, Addr(5), other);
  EXPECT_EQ(ParsedByNetworkPort(), (std::vector<std::string>{kGGA, "GPHDT,12.5,T"}));
  // This holds only after the call above, which takes the queued sentences out of the mailbox and
  // has the task parse them.
  EXPECT_EQ(PriorityOf("IHDT"), static_cast<U32>(P_NETWORK_GPS));
}

TEST_F(Sharing, AFailedRegistrationIsReportedAndStillResetsTheSource) {
  g_bSendsFail = true;
  H_DATABASE_bUpdateEverythingU32(FCID("SGPP"), ID_EXTERNAL_GPS, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
  Register(TRUE, Addr(1));
  EXPECT_FALSE(nmea::bUsingNetworkServer());
  EXPECT_EQ(Reports(), std::vector<std::string>{"lost 2"});
  EXPECT_EQ(U32Of("SGPP"), static_cast<U32>(ID_AUTO_SELECT));
  char body[80];
  std::strcpy(body, kGGA.c_str());
  // The unit that was asked never became the server, so even its good sentence is refused.
  FromPeer(T_NMEA_bHandleDataRecieve, Addr(1), body);
  EXPECT_TRUE(ParsedByNetworkPort().empty());
}

TEST_F(Sharing, AnUnregisterThatCannotBeSentKeepsTheFlagButNotTheServer) {
  // With userData 1 the server is asked for its internal GPS.
  Register(TRUE, Addr(1), 1);
  EXPECT_EQ(g_sent[0].req.source, static_cast<U32>(ID_INTERNAL_GPS));
  g_bSendsFail = true;
  Register(FALSE, Addr(1));
  // The flag stays because the server was never told, while the address is cleared and the monitor
  // stopped.
  EXPECT_TRUE(nmea::bUsingNetworkServer());
  EXPECT_EQ(nmea::sServerAddress().uAddr.Socket.u32Address, 0u);
  EXPECT_EQ(nmea::sServerAddress().uAddr.Socket.u32Port, 0u);
  SERVER_MONITOR_TYPE mon{};
  ASSERT_TRUE(U_SERVER_MONITOR_bGetEntry(nmea::s32ServerMonitorHandle(), &mon));
  EXPECT_FALSE(mon.bActive);
  g_bSendsFail = false;
  Register(TRUE, Addr(2));
  // The flag left over must not stop a new registration: the last send goes to the new server.
  EXPECT_TRUE(Same(g_sent.back().to, Addr(2)));
}

TEST_F(Sharing, ASilentServerIsReportedLostAndItsConnectionClosed) {
  Register(TRUE, Addr(1));
  Reports();
  MSG_GMSG_DISCONNECT m{};
  m.Address = Addr(7);
  // TRUE means that the peer's monitor ran out, FALSE further down that its connection ended.
  T_NMEA_bHandlePeerDisconnect(&m, TRUE);  // another peer's monitor: nothing
  EXPECT_TRUE(nmea::bUsingNetworkServer());
  m.Address = Addr(1);
  T_NMEA_bHandlePeerDisconnect(&m, TRUE);
  EXPECT_FALSE(nmea::bUsingNetworkServer());
  EXPECT_EQ(Reports(), std::vector<std::string>{"lost 3"});
  // After silence the connection is still open on this side, so the task has to close it itself.
  ASSERT_EQ(g_disconnected.size(), 1u);
  EXPECT_TRUE(Same(g_disconnected[0], Addr(1)));
  // A connection that ends is a disconnect; a client that goes is removed.
  Register(TRUE, Addr(1));
  Reports();
  Request(Addr(4), 1, ID_EXTERNAL_GPS);
  // The address in m is still the server's. With client 4 in it, the same handler removes a client
  // instead.
  T_NMEA_bHandlePeerDisconnect(&m, FALSE);
  EXPECT_EQ(Reports(), std::vector<std::string>{"lost 4"});
  m.Address = Addr(4);
  T_NMEA_bHandlePeerDisconnect(&m, FALSE);
  EXPECT_TRUE(Clients().empty());
}
