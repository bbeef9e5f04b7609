// The service-location client's server choice and source lists, tick by tick
// on a test clock in a private network namespace (root) with the service
// module recorded and the global directory set by the test: the client states
// and their requests to the data tasks and the segmented-UDP receiver, the
// dialogs of the losses, the start-up warning, what discovery lists, and
// navigation sharing.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "net_namespace.h"
#include "network/service.h"
#include "network/sudp.h"
#include "network/t_ethernet.h"
#include "network/t_slp_client.h"
#include "network/u_ping.h"
#include "runtime/h_memory.h"
#include "dialog_recorder.h"
#include "t_ethernet_private.h"
#include "t_slp_client_private.h"
#include "util/u_utils.h"

namespace {

// Register and withdraw calls in the order the stubs saw them, as "reg service/instance" and
// "dereg service/instance". A test clears it right before the step it checks, so what earlier
// ticks announced does not count.
std::vector<std::string> g_services;
// In milliseconds. SetUp puts it back to 10000 before each test, so the start-up timing does not
// depend on which tests ran before.
U32 g_now = 100000;
U32 Now() { return g_now; }

}  // namespace

// The stubs ignore the handle, so it only has to be non-null; it must not be dereferenced.
SERVICE_HANDLE SERVICE_hOpenServiceHandle(void) { return reinterpret_cast<SERVICE_HANDLE>(0x1); }
void SERVICE_vCloseServiceHandle(SERVICE_HANDLE) {}
BOOLEAN SERVICE_bRegister(SERVICE_HANDLE, const char *s, const char *i, const GMSG_ADDRESS *, const char *) {
  // Registrations of "client" are left out, because the unit renews that record on a timer and it
  // would turn up between the calls a test looks for.
  if (std::string(s) != "client") g_services.push_back(std::string("reg ") + s + "/" + i);
  return TRUE;
}
BOOLEAN SERVICE_bUnregister(SERVICE_HANDLE, const char *s, const char *i, const GMSG_ADDRESS *) {
  g_services.push_back(std::string("dereg ") + s + "/" + i);
  return TRUE;
}
// A search succeeds with a cleared result, so the items a test works with are those it built
// itself with Directory or Publish.
BOOLEAN SERVICE_bSearch(SERVICE_HANDLE, SERVICE_SEARCH_INFO *info, const char *, const char *, U32, const char *,
                        SERVICE_SEARCH_SCOPE) {
  *info = SERVICE_SEARCH_INFO{};
  return TRUE;
}

namespace {

constexpr U32 OWN = 0x000001, PEER = 0x000002, OTHER = 0x000003;
constexpr FOURCHARID SMAC = FCID("SMAC"), SN2D = FCID("SN2D"), SNPV = FCID("SNPV"), SNFV = FCID("SNFV"),
                     S360 = FCID("S360"), SNGP = FCID("SNGP"), SNT1 = FCID("SNT1"), SEND = FCID("SEND"),
                     IMSS = FCID("IMSS");

// Written without a time-out, so a value stays valid however far a test moves the clock.
void Set(FOURCHARID id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

std::string Mac(U32 id) {
  // Room for six two-digit groups, five colons and the terminator.
  char t[18];
  T_SLP_CLIENT_vFormatMac(id, t);
  return t;
}

// The id is written in decimal as the last number of the address, so it must stay below 256. The
// text in extra is appended as it is and needs its own leading comma.
std::string Item(const char *service, const char *instance, U32 id, const char *extra, int port = 50688) {
  return std::string("(service=") + service + "),(instance=" + instance + "),(address=10.40.0." + std::to_string(id) +
         "),(port=" + std::to_string(port) + "),(unitname=UNIT" + std::to_string(id) +
         "),(unitmodel=12),(macaddress=" + Mac(id) + ")" + extra;
}

ServiceDirectoryType *Directory(const std::vector<std::string> &items) {
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pNew();
  // The items are copied to the heap first, because callers pass temporary vectors whose strings
  // are gone once the statement ends.
  for (const std::string &s : items) U_SERVICE_DIRECTORY_bAddElement(d, U_UTILS_strdup(s.c_str()));
  return d;
}

// The directory is handed over and not freed here, unlike the ones a test passes to
// T_SLP_CLIENT_vUpdateMenus, which the test frees itself.
void Publish(const std::vector<std::string> &items) { U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(Directory(items)); }

U32 Ip(const char *t) {
  // The result stays in network byte order, as inet_pton stores it. Text that is no address gives
  // 0.
  U32 a = 0;
  inet_pton(AF_INET, t, &a);
  return a;
}

std::string IpText(U32 a) {
  char t[16];
  inet_ntop(AF_INET, &a, t, sizeof t);
  return t;
}

std::string Key(U32 v) {
  // A large value is a four-character code and is shown as its bytes in memory, so a 2-D request
  // reads "SN2D". Small values, such as the 0 or 1 of a GPS request, are shown as numbers.
  if (v > 0xFFFF) return std::string(reinterpret_cast<const char *>(&v), 4);
  return std::to_string(v);
}

// The requests waiting in a data task's mailbox.
std::vector<std::string> Requests(MBOX m) {
  std::vector<std::string> out;
  // Reading empties the mailbox, so the next call returns just what has arrived since. Tests also
  // call this to throw away requests they do not check.
  while (RTXCMSG *p = L_MBOX_Receive(m)) {
    const auto *r = reinterpret_cast<NETWORK_REGISTER_4DATA_MESSAGE *>(p);
    EXPECT_EQ(r->header.Cmd, CMD_ID_NETWORK_REGISTER_4DATA);
    out.push_back(std::string(r->bRegister ? "register " : "leave ") + IpText(r->ip) + ":" + std::to_string(r->port) +
                  " " + Key(r->userData) + " " + std::to_string(r->userDataLocal));
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

std::vector<std::string> Streams() {
  std::vector<std::string> out;
  while (RTXCMSG *p = L_MBOX_Receive(M_SUDPIN)) {
    const auto *r = reinterpret_cast<MSG_SUDP_IN_REGISTER *>(p);
    // Messages with another command are freed but not listed, so an empty result does not prove
    // that the mailbox was empty.
    if (r->header.Cmd == CMD_ID_SUDP_IN_REGISTER) {
      EXPECT_EQ(r->mailBox, M_NETPING);
      EXPECT_EQ(r->isRaw, 1u);
      EXPECT_EQ(r->isMultiPacket, 1u);
      // The length is bounded by 16, so an address without a terminator cannot make this read past
      // it.
      out.push_back(std::string(r->doRegister ? "join " : "leave ") +
                    std::string(r->mcastAddress, strnlen(r->mcastAddress, 16)) + ":" + std::to_string(r->port));
    }
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

std::vector<std::string> Dialogs() {
  std::vector<std::string> out;
  ETH_DIALOG_CALL c;
  while (T_ETHERNET_bTakeDialogCall(&c)) {
    // The unit is printed as a signed number, so 0xFFFFFFFF reads -1. A dismissal is listed
    // without a unit: "show 10 2", but "dismiss 10".
    out.push_back(std::string(c.bShow ? "show " : "dismiss ") + std::to_string(c.eType) +
                  (c.bShow ? " " + std::to_string(static_cast<S32>(c.u32Mac)) : ""));
  }
  return out;
}

template <typename T>
void Report(T m) {
  // The handler takes over the message and frees it, so it has to be a block from the pool and not
  // the caller's copy on the stack.
  auto *p = static_cast<T *>(H_MEMORY_pvMalloc(sizeof(T)));
  *p = m;
  T_SLP_CLIENT_bHandleMessage(&p->header);
}

void Connected(SERVICE_SEL row) {
  NETWORK_SERVER_CONNECT_MESSAGE m{};
  m.header.Cmd = CMD_ID_NETWORK_SERVER_CONNECT_MESSAGE;
  m.eService = row;
  Report(m);
}

// A loss names its source by dialog number, where Connected names the row directly. The ip is in
// network byte order, as Ip returns it.
void Lost(U32 dialog, CONNECTION_LOST_REASON reason, U32 ip) {
  NETWORK_SERVER_CONNECTION_LOST_MESSAGE m{};
  m.header.Cmd = CMD_ID_NETWORK_SERVER_CONNECTION_LOST_MESSAGE;
  m.u32SourceEnum = dialog;
  GMSG_vMakeSocketAddress(&m.sServerAddress, ip, 50688);
  m.eConnectionLostReason = reason;
  Report(m);
}

CLIENT_STATE_TYPE State(SERVICE_SEL row) { return selectorServiceMap[row].eClientState; }

class SlpChoice : public testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
    ASSERT_TRUE(NetAddEth0("10.40.0.1/24"));
    H_DATABASE_vInit();
    g_now = 10000;  // the start-up warning comes at 75 s, after discovery
    NET_vSetClock(Now);
    T_SLP_CLIENT_vResetState();
    T_ETHERNET_vResetState();
    U_PING_vResetState();
    Set(SMAC, OWN);
    // 0xFFFFFFFF means that nothing is chosen. A test overrides the sources it needs before it
    // calls Start, which builds the map from these values.
    for (FOURCHARID id : {SN2D, SNPV, SNFV, S360, SNGP, SNT1}) Set(id, 0xFFFFFFFF);
    // The data tasks have published their mailboxes.
    Set(FCID("TPNG"), M_PING);
    Set(FCID("TNME"), M_NMEA);
    Set(FCID("TTEM"), M_WTEMP);
    Set(FCID("TNAV"), M_NAV);
    g_services.clear();
  }
  // googletest calls this after a skipped or failed SetUp as well, so the test clock is taken out
  // in those cases too.
  void TearDown() override { NET_vSetClock(nullptr); }
  // The map follows the items as at start; the network is up after two ticks
  // (which clear the global directory), then the directory is there and the
  // next tick acts on it. What the first ticks sent is dropped.
  void Start(const std::vector<std::string> &items) {
    // The choices must be in the database by now. With the clock at 10 s, the two ticks and the
    // one at the end leave it at 13 s, which is when the first requests go out.
    T_SLP_CLIENT_vReinitializeSelectorServiceMap();
    Tick(2);
    // A failure ends Start but not the calling test, whose own checks then run without a
    // directory.
    ASSERT_TRUE(T_SLP_CLIENT_bNetworkIsUp());
    for (MBOX m : {M_PING, M_NMEA, M_WTEMP, M_SUDPIN}) {
      while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
    }
    Publish(items);
    // What this tick sends is left in the mailboxes for the test to read.
    Tick();
  }
  void Tick(int n = 1, U32 ms = 1000) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the tick, so the tick sees the later time. A large ms gives one
      // tick after a long gap: 30000 is a single tick, not thirty.
      g_now += ms;
      T_SLP_CLIENT_vTick();
      while (RTXCMSG *p = L_MBOX_Receive(M_ETHERNET)) H_MEMORY_vDumpMail(p);
    }
  }
};

TEST_F(SlpChoice, AChosen2DServerIsAskedRetriedLostAndFoundAgainAsTheStateTableSays) {
  Set(SN2D, PEER);
  Start({Item("sonar2DStream", "base", PEER, ",(multicastaddress=239.0.0.2)")});
  const std::string reg = "register 10.40.0.2:50688 SN2D 0";
  EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), CLIENT_STATE_REMOTE_REGISTER);
  EXPECT_EQ(Requests(M_PING), std::vector<std::string>{reg});
  // The address is the item's multicastaddress, but the port is not the item's 50688. The leave
  // has to come before the join; in the other order the unit would end up without the stream.
  EXPECT_EQ(Streams(), (std::vector<std::string>{"leave 239.0.0.2:50880", "join 239.0.0.2:50880"}));
  // No answer: the request is repeated 5 s after it was sent, without a dialog.
  std::vector<int> askedAt;
  // The request sent by Start counts as second 0. At second 5 exactly 5 s have passed, which is
  // not yet enough; the retry at second 6 restarts the wait, so the next one comes at 12.
  for (int s = 1; s <= 12; ++s) {
    Tick();
    if (!Requests(M_PING).empty()) askedAt.push_back(s);
    EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), CLIENT_STATE_REMOTE_REGISTER);
  }
  // More than 5 s after the request: the tick 6 s after it.
  EXPECT_EQ(askedAt, (std::vector<int>{6, 12}));
  Streams();
  EXPECT_TRUE(Dialogs().empty());

  // The steps run in order and each starts in the state the one before it left, so a row cannot be
  // moved or dropped without checking those after it.
  struct STEP {
    const char *what;
    int report;  // 120, 121 with a reason, or 0 for a tick after `ms`
    CONNECTION_LOST_REASON reason;
    // Used by ticks only; reports leave the clock alone. After the disconnect the ticks add 1, 30
    // and 30 s. At 1 and 31 s the row retries in the time-out register state, and at 61 s, past
    // the 60 s limit, it is back in the first register state.
    U32 ms;
    CLIENT_STATE_TYPE to;
    // Compared exactly, so an empty list means that nothing may be sent or shown in that step.
    std::vector<std::string> requests, dialogs;
  } steps[] = {
      {"connected", 120, CONNECTION_LOST_NOT_FOUND, 0, CLIENT_STATE_REMOTE_CONNECTED, {}, {"dismiss 10"}},
      {"a tick while connected", 0, CONNECTION_LOST_NOT_FOUND, 1000, CLIENT_STATE_REMOTE_CONNECTED, {}, {}},
      {"the monitor timed out", 121, CONNECTION_LOST_TIMEOUT, 0, CLIENT_STATE_REMOTE_DISCONNECTED, {}, {"show 10 2"}},
      {"asked again", 0, CONNECTION_LOST_NOT_FOUND, 1000, CLIENT_STATE_REMOTE_REGISTER, {reg}, {}},
      {"connected again", 120, CONNECTION_LOST_NOT_FOUND, 0, CLIENT_STATE_REMOTE_CONNECTED, {}, {"dismiss 10"}},
      {"disconnected", 121, CONNECTION_LOST_DISCONNECT, 0, CLIENT_STATE_REMOTE_TIMEOUT, {}, {"show 10 2"}},
      {"a time-out outside connected", 121, CONNECTION_LOST_TIMEOUT, 0, CLIENT_STATE_REMOTE_TIMEOUT, {}, {}},
      {"retried in the time-out states",
       0,
       CONNECTION_LOST_NOT_FOUND,
       1000,
       CLIENT_STATE_REMOTE_TIMEOUT_REGISTER,
       {reg},
       {}},
      {"the registration was refused", 121, CONNECTION_LOST_REG_FAILED, 0, CLIENT_STATE_REMOTE_TIMEOUT, {}, {}},
      {"retried, still within 60 s",
       0,
       CONNECTION_LOST_NOT_FOUND,
       30000,
       CLIENT_STATE_REMOTE_TIMEOUT_REGISTER,
       {reg},
       {}},
      {"no answer for 5 s, 61 s after the loss",
       0,
       CONNECTION_LOST_NOT_FOUND,
       30000,
       CLIENT_STATE_REMOTE_REGISTER,
       {reg},
       {}},
      {"refused in the first register state", 121, CONNECTION_LOST_REG_FAILED, 0, CLIENT_STATE_REMOTE_TIMEOUT, {}, {}},
      {"not found", 121, CONNECTION_LOST_NOT_FOUND, 0, CLIENT_STATE_REMOTE_DISCONNECTED, {}, {"show 10 -1"}},
  };
  for (const STEP &s : steps) {
    if (s.report == 120) {
      Connected(SERVICE_SEL_SONAR_2D);
    } else if (s.report == 121) {
      // From the connected state a time-out leads to DISCONNECTED and a disconnect to TIMEOUT. A
      // refused registration leads to TIMEOUT without a dialog.
      Lost(DIA_SONAR_2D_SOURCE_LOST, s.reason, Ip("10.40.0.2"));
    } else {
      Tick(1, s.ms);
    }
    EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), s.to) << s.what;
    EXPECT_EQ(Requests(M_PING), s.requests) << s.what;
    // A lost connection names the unit, 2 for PEER, while a server that was not found is shown
    // with -1.
    EXPECT_EQ(Dialogs(), s.dialogs) << s.what;
    Streams();
  }
  // Reports with dialogs outside 1 to 18 change nothing.
  for (U32 d : {0u, 19u, 0xFFFFFFFFu}) Lost(d, CONNECTION_LOST_NOT_FOUND, Ip("10.40.0.2"));
  // This is the state the last row of the table left.
  EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), CLIENT_STATE_REMOTE_DISCONNECTED);
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SlpChoice, ChoosingThisUnitOrNoneLeavesTheServerAndItsStreamOnce) {
  Set(SN2D, PEER);
  Start({Item("sonar2DStream", "base", PEER, ",(multicastaddress=239.0.0.2)")});
  Connected(SERVICE_SEL_SONAR_2D);
  // These three calls drop what the start and the connection queued, so the lists below hold just
  // what the new choice causes.
  Requests(M_PING);
  Streams();
  Dialogs();
  Set(SN2D, OWN);
  // The handler acts at once, without a tick. The second change further down is left for the tick
  // to notice, so both ways are covered.
  T_SLP_CLIENT_vHandleSelectorChange(SN2D);
  EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), CLIENT_STATE_LOCAL);
  // The last number matches the top byte of the new choice: 0 here, because OWN is 0x000001.
  EXPECT_EQ(Requests(M_PING), std::vector<std::string>{"leave 10.40.0.2:50688 SN2D 0"});
  EXPECT_EQ(Streams(), std::vector<std::string>{"leave 239.0.0.2:50880"});
  Tick(3);
  EXPECT_TRUE(Requests(M_PING).empty());
  Set(SN2D, 0xFFFFFFFF);
  Tick();
  EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), CLIENT_STATE_UNSELECTED);
  // The server was already left, so no address remains to be named. 255 is the top byte of
  // 0xFFFFFFFF.
  EXPECT_EQ(Requests(M_PING), std::vector<std::string>{"leave 0.0.0.0:0 SN2D 255"});
}

TEST_F(SlpChoice, ADataTaskThatHasNotPublishedItsMailboxGetsNoRequest) {
  H_DATABASE_vDeleteEntry(FCID("TPNG"));
  Set(SN2D, PEER);
  Start({Item("sonar2DStream", "base", PEER, ",(multicastaddress=239.0.0.2)")});
  EXPECT_EQ(State(SERVICE_SEL_SONAR_2D), CLIENT_STATE_REMOTE_REGISTER);
  // Long enough for the retries at 6 and 12 s. Their requests are dropped and not kept for later,
  // or the check after the task starts would find more than one.
  Tick(12);
  EXPECT_TRUE(Requests(M_PING).empty());
  // Once the ping task runs, the next retry reaches it.
  Set(FCID("TPNG"), M_PING);
  // The retries keep their rhythm while nobody receives them, so the next is due at 18 s, on the
  // last of these six ticks.
  Tick(6);
  EXPECT_EQ(Requests(M_PING), std::vector<std::string>{"register 10.40.0.2:50688 SN2D 0"});
}

TEST_F(SlpChoice, AnotherUnitsGPSMovesFromItsExternalToItsInternalReceiver) {
  Set(SNGP, PEER);
  // Both items have the same address and port, so only the userData of a request tells the
  // receivers apart: 0 for type 0, 1 for type 1.
  Start({Item("gpsStream", "base", PEER, ",(type=0),(fix=5)", 50560),
         Item("gpsStream", "aux", PEER, ",(type=1),(fix=4)", 50560)});
  EXPECT_EQ(Requests(M_NMEA), std::vector<std::string>{"register 10.40.0.2:50560 0 0"});
  Connected(SERVICE_SEL_GPS);
  EXPECT_TRUE(Streams().empty());  // no stream for a GPS
  // The top byte of a GPS choice is the receiver and the rest is the unit, so 0x01000002 is
  // receiver 1 of unit 2.
  Set(SNGP, 0x01000000 | PEER);
  Tick();
  // The old receiver is left before the new one is asked. The leave carries the old receiver, 0,
  // and then the top byte of the new choice, 1.
  EXPECT_EQ(Requests(M_NMEA), (std::vector<std::string>{"leave 10.40.0.2:50560 0 1", "register 10.40.0.2:50560 1 0"}));
  EXPECT_EQ(State(SERVICE_SEL_GPS), CLIENT_STATE_REMOTE_REGISTER);
  // A disconnect while this unit's own GPS is usable raises no dialog.
  Connected(SERVICE_SEL_GPS);
  // Set directly in the row, because no GPS of this unit's own runs in the test.
  selectorServiceMap[SERVICE_SEL_GPS].bLocalSourceIsAvailable = TRUE;
  Dialogs();
  Lost(DIA_GPS_SOURCE_LOST, CONNECTION_LOST_DISCONNECT, Ip("10.40.0.2"));
  EXPECT_TRUE(Dialogs().empty());
  // The row ignores the loss altogether, where the same report moves a connected 2-D row to the
  // time-out state.
  EXPECT_EQ(State(SERVICE_SEL_GPS), CLIENT_STATE_REMOTE_CONNECTED);
}

TEST_F(SlpChoice, TheImagingStreamOfOneUnitIsLeftOnlyWhenNeitherImagingTypeUsesIt) {
  Set(SNPV, PEER);
  Set(SNFV, PEER);
  Start({Item("sonarPVStream", "base", PEER, ",(multicastaddress=239.2.0.2)"),
         Item("sonarFVStream", "base", PEER, ",(multicastaddress=239.2.0.2)")});
  EXPECT_EQ(Requests(M_PING),
            (std::vector<std::string>{"register 10.40.0.2:50688 SNPV 0", "register 10.40.0.2:50688 SNFV 0"}));
  // Each row sends its own join for the shared stream, and neither leaves it first as the 2-D row
  // does.
  EXPECT_EQ(Streams(), (std::vector<std::string>{"join 239.2.0.2:50882", "join 239.2.0.2:50882"}));
  Connected(SERVICE_SEL_SONAR_PV);
  Connected(SERVICE_SEL_SONAR_FV);
  Streams();
  // The side-looking choice moves to this unit: the down-looking row still receives the stream.
  Set(SNFV, OWN);
  Tick();
  // Registrations belong to a single imaging type, so this one ends at once although the stream
  // stays.
  EXPECT_EQ(Requests(M_PING), std::vector<std::string>{"leave 10.40.0.2:50688 SNFV 0"});
  EXPECT_TRUE(Streams().empty());
  // Now the down-looking one goes too: the stream is left.
  Set(SNPV, 0xFFFFFFFF);
  Tick();
  EXPECT_EQ(Requests(M_PING), std::vector<std::string>{"leave 10.40.0.2:50688 SNPV 255"});
  EXPECT_EQ(Streams(), std::vector<std::string>{"leave 239.2.0.2:50882"});
}

TEST_F(SlpChoice, At75SecondsEveryChosenSourceThatIsNotThereIsReportedOnce) {
  Set(SNT1, OTHER);     // a unit that is not on the network
  Set(S360, 0x000009);  // the rotating 360 module, missing too
  // Set directly, because the directory in this test has no item from which the client could learn
  // the module.
  s_u32SweepingMac = 0x000009;
  Set(SN2D, PEER);  // on the network with its sonar: nothing to report
  Start({Item("client", "base", PEER, "", 49152), Item("sonar2DStream", "base", PEER, "")});
  Requests(M_PING);
  Streams();
  std::vector<std::string> seen;
  // Start ends at 13 s, so these ticks run from 14 to 83 s. A warning that came too early or a
  // second time would show up as an extra entry.
  for (int s = 0; s < 70; ++s) {
    Tick();
    for (const std::string &d : Dialogs()) seen.push_back(std::to_string(g_now / 1000) + " " + d);
  }
  // Two chosen sources are missing, yet a single dialog is expected, and its -1 names no unit.
  EXPECT_EQ(seen, std::vector<std::string>{"75 show 6 -1"});
}

TEST_F(SlpChoice, DiscoveryListsTheSourcesThisUnitCanUse) {
  ServiceDirectoryType *added = Directory({
      Item("sonar2DStream", "base", PEER, ",(transducer=5),(transducer-beams=2)"),
      Item("sonar2DStream", "base", OTHER, ",(transducer=5),(transducer-beams=8)"),  // no beam in common
      Item("sonarPVStream", "base", PEER, ",(transducer=2),(transducer-beams=2048)"),
      Item("sonarFVStream", "base", 0x000004, ",(transducer=16),(transducer-beams=2048)"),
      Item("gpsStream", "aux", PEER, ",(type=1),(fix=4)", 50560),
      Item("temperatureStream", "base", PEER, ",(source=0)", 50624),
  });
  T_SLP_CLIENT_vUpdateMenus(added, TRUE);
  // Lists one source list from its head as "name:type", with a "g" after grayed entries, so a
  // check covers order, type and state together.
  auto names = [](U32 t) {
    std::string out;
    for (const NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
      out += std::string(out.empty() ? "" : " ") + p->sourceName + ":" + std::to_string(p->eType) +
             (p->bGrayed ? "g" : "");
    }
    return out;
  };
  EXPECT_EQ(names(0), "UNIT2:0");
  EXPECT_EQ(names(2), "UNIT2:2");  // the four-beam transducer's down-looking service, as side-looking
  EXPECT_EQ(names(8), "UNIT2:5");
  // The id is coded like the GPS choice: the top byte is the receiver, here 1 from type=1, and the
  // rest is the unit.
  EXPECT_EQ(s_sourceLists[8].pHeadItem->id, 0x01000000u | PEER);
  EXPECT_EQ(names(4), "UNIT2:4");
  // The 360 module's side-looking service needs this unit's 360 client connected.
  U_PING_vSetNetworkClientState(NETWORK_CLIENT_STATE_CONNECTED, SONAR_SOURCE_360);
  // The same items are passed a second time; UNIT2 must still appear once, not twice.
  T_SLP_CLIENT_vUpdateMenus(added, TRUE);
  EXPECT_EQ(names(2), "UNIT2:2 UNIT4:2");
  // The down-looking service vanishes: its side-looking entry is grayed.
  ServiceDirectoryType *removed =
      Directory({Item("sonarPVStream", "base", PEER, ",(transducer=2),(transducer-beams=2048)")});
  // FALSE marks the items as gone. The entry made from one stays in the list and is grayed, not
  // removed.
  T_SLP_CLIENT_vUpdateMenus(removed, FALSE);
  EXPECT_EQ(names(2), "UNIT2:2g UNIT4:2");
  // The rotating module is known by its model.
  ServiceDirectoryType *module =
      Directory({"(service=sonar360Stream),(instance=base),(address=10.40.0.5),(port=50688),(unitname=MOD),"
                 "(unitmodel=24),(macaddress=" +
                 Mac(0x000005) + "),(transducer=16),(transducer-beams=16777216)"});
  T_SLP_CLIENT_vUpdateMenus(module, TRUE);
  EXPECT_EQ(T_SLP_CLIENT_u32GetSweepingMac(), 0x000005u);
  // Starts at 0, so a fetch that finds nothing fails the check below as well.
  U32 v = 0;
  H_DATABASE_bFetchU32(IMSS, &v, nullptr, nullptr);
  EXPECT_EQ(v, 1u);
  for (ServiceDirectoryType *d : {added, removed, module}) U_SERVICE_DIRECTORY_vFree(d);
}

TEST_F(SlpChoice, NavigationSharingRegistersWithEveryOtherUnitAndLeavesWithOneRequest) {
  Start({});
  Set(SEND, 0);
  // Sharing was not on before, so this must not send a leave; the empty M_NAV check below covers
  // this call too.
  T_SLP_CLIENT_vHandleNavigationSharing(TRUE, FALSE);
  const std::vector<std::string> nav = {Item("navigation", "base", OWN, "", 50816),
                                        Item("navigation", "base", PEER, "", 50816),
                                        Item("navigation", "base", OTHER, "", 50816)};
  ServiceDirectoryType *d = Directory(nav);
  T_SLP_CLIENT_vUpdateMenus(d, TRUE);  // sharing off: ignored
  EXPECT_TRUE(Requests(M_NAV).empty());
  // Switching on takes the units from the global directory. The items passed while sharing was off
  // were ignored and are not remembered.
  Publish(nav);
  g_services.clear();
  Set(SEND, 1);
  T_SLP_CLIENT_vHandleNavigationSharing(TRUE, TRUE);
  // The directory also holds this unit's own item, for which no request may be sent.
  EXPECT_EQ(Requests(M_NAV),
            (std::vector<std::string>{"register 10.40.0.2:50816 0 0", "register 10.40.0.3:50816 0 0"}));
  EXPECT_EQ(g_services, std::vector<std::string>{"reg navigation/base"});
  // A unit whose service vanishes is left.
  ServiceDirectoryType *gone = Directory({nav[2]});
  T_SLP_CLIENT_vUpdateMenus(gone, FALSE);
  EXPECT_EQ(Requests(M_NAV), std::vector<std::string>{"leave 10.40.0.3:50816 0 0"});
  g_services.clear();
  Set(SEND, 0);
  T_SLP_CLIENT_vHandleNavigationSharing(TRUE, FALSE);
  // The zero address covers whatever servers are still registered, here just PEER.
  EXPECT_EQ(Requests(M_NAV), std::vector<std::string>{"leave 0.0.0.0:0 0 0"});
  // Both instances are withdrawn although "base" alone was registered. The stub returns TRUE for
  // either.
  EXPECT_EQ(g_services, (std::vector<std::string>{"dereg navigation/base", "dereg navigation/aux"}));
  // Off again: nothing more.
  T_SLP_CLIENT_vHandleNavigationSharing(TRUE, FALSE);
  EXPECT_TRUE(Requests(M_NAV).empty());
  for (ServiceDirectoryType *x : {d, gone}) U_SERVICE_DIRECTORY_vFree(x);
}

}  // namespace
