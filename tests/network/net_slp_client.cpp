// The service-location client's tick on a test clock, in a private network
// namespace (root) whose "eth0" and "eth0:serv" the test sets, with the
// service module recorded instead of used: what is announced and withdrawn
// when, the 15-second renewal, and the client watch with its 40-second
// time-out (commands 126 to mailboxes 8, 24 and 19).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "fcid.h"
#include "mbox_id.h"
#include "net_clock.h"
#include "net_namespace.h"
#include "network/service.h"
#include "network/t_slp_client.h"
#include "network/u_gmsg.h"
#include "runtime/h_memory.h"
#include "sonar/s_sonar.h"
#include "system_state.h"
#include "t_slp_client_private.h"
#include "util/u_utils.h"

namespace {

// One call to the service stubs. A withdrawal has no attributes, so attrs is empty for it.
struct CALL {
  std::string what, service, instance, attrs;
  U32 port;
};
std::vector<CALL> g_calls;
// SetUp does not reset this clock, so tests must count from a time they noted or in ticks, not in
// absolute times.
U32 g_now = 100000;
U32 Now() { return g_now; }

}  // namespace

SERVICE_HANDLE SERVICE_hOpenServiceHandle(void) { return reinterpret_cast<SERVICE_HANDLE>(0x1); }
void SERVICE_vCloseServiceHandle(SERVICE_HANDLE) {}
// What the agent holds, as it answers: a withdrawal of nothing held fails.
std::set<std::string> g_held;
bool g_withdrawalsFail = false;
// The set keeps one entry per service and instance, so a renewal is recorded as a call but leaves
// what is held unchanged.
BOOLEAN SERVICE_bRegister(SERVICE_HANDLE, const char *s, const char *i, const GMSG_ADDRESS *a, const char *attrs) {
  g_calls.push_back({"reg", s, i, attrs, a->uAddr.Socket.u32Port});
  g_held.insert(std::string(s) + "/" + i);
  return TRUE;
}
BOOLEAN SERVICE_bUnregister(SERVICE_HANDLE, const char *s, const char *i, const GMSG_ADDRESS *a) {
  g_calls.push_back({"dereg", s, i, "", a->uAddr.Socket.u32Port});
  // The erase comes first, so an entry is gone even when the failure is forced. Something not held
  // gives FALSE whatever the flag says.
  return g_held.erase(std::string(s) + "/" + i) == 1 && !g_withdrawalsFail;
}
BOOLEAN SERVICE_bSearch(SERVICE_HANDLE, SERVICE_SEARCH_INFO *info, const char *, const char *, U32, const char *,
                        SERVICE_SEARCH_SCOPE) {
  *info = SERVICE_SEARCH_INFO{};
  return TRUE;
}
// Transducer 5 offers the 2-D and down-looking sonar, 7 the side-looking one, and others none,
// which decides the services announced below.
U32 S_TRANSDUCER_u32GetSonarSources(U32 t) { return t == 5 ? 0x3 : t == 7 ? 0x4 : 0; }
// Gives each source a number of its own, so a mix-up shows in the attributes: transducer 5 has 80
// for source 0 and 81 for source 1.
U32 S_TRANSDUCER_u32GetBeamsForTransducerAndSource(U32 t, U32 source) { return t * 16 + source; }

namespace {

constexpr FOURCHARID SSEN_ = FCID("SSEN"), ITXD = FCID("ITXD"), SSTS = FCID("SSTS"), SMAC = FCID("SMAC");

void Set(FOURCHARID id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Takes the calls as "what service/instance" and empties the record. A test that needs ports or
// attributes must read g_calls before calling this.
std::vector<std::string> Calls() {
  std::vector<std::string> out;
  for (const CALL &c : g_calls) out.push_back(c.what + " " + c.service + "/" + c.instance);
  g_calls.clear();
  return out;
}

void Drain(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}

class SlpClientNet : public testing::Test {
 protected:
  void SetUp() override {
    if (!NetEnterPrivateNamespace()) GTEST_SKIP() << "needs root for private network namespaces";
    ASSERT_TRUE(NetAddEth0("10.40.0.1/24"));
    ASSERT_TRUE(NetWaitRunning());
    H_DATABASE_vInit();
    NET_vSetClock(Now);
    T_SLP_CLIENT_vResetState();
    // The three bytes become the end of the announced address, 02:56:4c:0a:0b:0c.
    Set(SMAC, 0x0A0B0C);
    g_calls.clear();
    g_held.clear();
    g_withdrawalsFail = false;
  }
  void TearDown() override { NET_vSetClock(nullptr); }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      g_now += 1000;
      T_SLP_CLIENT_vTick();
    }
    // The mailboxes of the data tasks are deliberately not drained here, because the client watch
    // test reads its messages from them.
    for (MBOX m : {M_ETHERNET, M_SUDPIN}) Drain(m);
  }
};

TEST_F(SlpClientNet, TheClientRecordIsAnnouncedInItsFormAndRenewedEvery15Seconds) {
  Tick();  // only asks whether the address is ready
  EXPECT_TRUE(g_calls.empty());
  Tick();
  // An assertion, because the lines after it index the first call.
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].service, "client");
  EXPECT_EQ(g_calls[0].port, 49152u);
  EXPECT_EQ(g_calls[0].attrs, "(unitname=), (unitmodel=12), (macaddress=02:56:4c:0a:0b:0c)");
  const U32 first = g_now;
  g_calls.clear();
  std::vector<U32> at;
  for (int i = 0; i < 40; ++i) {
    Tick();
    if (!g_calls.empty()) at.push_back(g_now - first);
    g_calls.clear();
  }
  // Marked due more than 15 s after a pass, announced on the next tick.
  EXPECT_EQ(at, (std::vector<U32>{17000, 34000}));
}

// The shut-down withdraws every service, announced or not; only a withdrawal
// of one this unit announced that fails is logged.
TEST_F(SlpClientNet, TheShutDownWithdrawsEveryServiceAndLogsOnlyRealFailures) {
  // The second round repeats the first with withdrawals forced to fail, so state, held services
  // and flag are all set anew.
  for (bool bFail : {false, true}) {
    T_SLP_CLIENT_vResetState();
    g_held.clear();
    g_withdrawalsFail = bFail;
    Tick(2);  // the client record is announced
    g_calls.clear();
    // The handler frees the message, so it comes from the unit's pool.
    auto *shutdown = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    ASSERT_NE(shutdown, nullptr);
    std::memset(static_cast<void *>(shutdown), 0, sizeof(*shutdown));
    shutdown->Cmd = CMD_ID_SHUTDOWN;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(T_SLP_CLIENT_bHandleMessage(shutdown));
    const std::string log = testing::internal::GetCapturedStdout();
    // Two withdrawals are made for each service type.
    EXPECT_EQ(Calls().size(), 2u * NUMBER_OF_SERVICE_TYPES);
    size_t failures = 0;
    for (size_t at = log.find("SERVICE_bUnregister failed"); at != std::string::npos;
         at = log.find("SERVICE_bUnregister failed", at + 1))
      ++failures;
    // The client record is the one service held here. The other withdrawals return FALSE in both
    // rounds and must stay out of the log.
    EXPECT_EQ(failures, bFail ? 1u : 0u) << log;
  }
}

// A request for a data task that does not run is dropped and told once; once
// the task runs, requests reach it again, and a later stop is told again.
TEST_F(SlpClientNet, ARequestForATaskThatDoesNotRunIsToldOnce) {
  // Sends the same request n times and counts the lines about an unpublished mailbox, so three
  // sends without a task must give 1, not 3.
  auto LinesOf = [](int n) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < n; ++i) T_SLP_CLIENT_vSendRegister4Data(M_WTEMP, TRUE, 1, 2, FCID("SNT1"), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = log.find("not published"); at != std::string::npos; at = log.find("not published", at + 1))
      ++lines;
    return lines;
  };
  EXPECT_EQ(LinesOf(3), 1u);
  // The three requests were dropped, not queued for a task that might start later.
  EXPECT_EQ(L_MBOX_Receive(M_WTEMP), nullptr);
  Set(FCID("TTEM"), M_WTEMP);
  EXPECT_EQ(LinesOf(1), 0u);
  RTXCMSG *p = L_MBOX_Receive(M_WTEMP);
  EXPECT_NE(p, nullptr);
  if (p != nullptr) H_MEMORY_vDumpMail(p);
  // A mailbox number of 0 counts as not published, just like a missing entry. The request
  // delivered in between is what allows the message to be printed again.
  Set(FCID("TTEM"), 0);
  EXPECT_EQ(LinesOf(2), 1u);
}

TEST_F(SlpClientNet, SonarServicesFollowSonarTransducerAndItsTypes) {
  Tick(2);
  Calls();
  struct STEP {
    const char *what;
    U32 ssen, itxd, ssts;
    // Exact and in order, with withdrawals before registrations. A service withdrawn in one step
    // must not be withdrawn again in the next, so the last row renews the client record alone.
    std::vector<std::string> calls;  // at the next renewal
  } steps[] = {
      {"no transducer detected", 1, 0, 5, {"reg client/base"}},
      {"2-D and down-looking", 1, 1, 5, {"reg sonar2DStream/base", "reg sonarPVStream/base", "reg client/base"}},
      {"side-looking only",
       1,
       1,
       7,
       {"dereg sonar2DStream/base", "dereg sonarPVStream/base", "reg sonarFVStream/base", "reg client/base"}},
      {"sonar off", 0, 1, 7, {"dereg sonarFVStream/base", "reg client/base"}},
      {"detection unknown", 1, 0xFFFFFFFF, 7, {"reg client/base"}},
  };
  for (const STEP &s : steps) {
    Set(SSEN_, s.ssen);
    Set(ITXD, s.itxd);
    Set(SSTS, s.ssts);
    std::vector<std::string> got;
    // Changes are acted on at the renewal, which comes 17 ticks after the last one. The loop stops
    // there, so the next step again has a full period.
    for (int i = 0; i < 17 && got.empty(); ++i) {
      Tick();
      got = Calls();
    }
    EXPECT_EQ(got, s.calls) << s.what;
  }
  Set(SSEN_, 1);
  Set(ITXD, 1);
  Set(SSTS, 5);
  // Tick is used without Calls here, because the attributes are read from g_calls afterwards.
  for (int i = 0; i < 17 && g_calls.empty(); ++i) Tick();
  ASSERT_FALSE(g_calls.empty());
  // The last number of the multicast address is that of this unit's own address, 10.40.0.1.
  EXPECT_EQ(g_calls[0].attrs,
            "(unitname=),(unitmodel=12),(transducer=5),(transducer-beams=80),(macaddress=02:56:4c:0a:0b:0c),"
            "(supported-beams=16784647),(multicastaddress=239.0.0.1)");
  // The second call is the down-looking service, in the order the table above expects.
  EXPECT_NE(g_calls[1].attrs.find("(transducer=5),(transducer-beams=81)"), std::string::npos);
  EXPECT_NE(g_calls[1].attrs.find("(multicastaddress=239.2.0.1)"), std::string::npos);
}

TEST_F(SlpClientNet, TheRadarMasterNeedsTheServAliasAndARunningState) {
  Set(CCST, STATE_NORMAL_RUN);
  Tick(2);
  EXPECT_EQ(Calls(), std::vector<std::string>{"reg client/base"});
  ASSERT_EQ(std::system("ip addr add 10.40.0.9/24 dev eth0 label eth0:serv"), 0);
  // The alias is noticed on the next tick and does not wait for the renewal of the client record.
  Tick();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(
      g_calls[0].attrs,
      "(unitname=),(unitmodel=12),(macaddress=02:56:4c:0a:0b:0c),(multicastaddress=239.1.0.1),(unitState=Normal)");
  EXPECT_EQ(g_calls[0].port, 50112u);
  Calls();
  // Twenty ticks are more than the 17 of one renewal, so at least one falls inside.
  Tick(20);  // announced once: only the client record is renewed
  for (const std::string &c : Calls()) EXPECT_EQ(c, "reg client/base");
  ASSERT_EQ(std::system("ip addr del 10.40.0.9/24 dev eth0 label eth0:serv"), 0);
  Tick();
  EXPECT_EQ(Calls(), std::vector<std::string>{"dereg radarMaster/base"});
  struct CASE {
    U32 state;
    const char *unitState;  // nullptr: not announced
  } cases[] = {{STATE_BURN_IN, nullptr},           {STATE_SIMULATION, "Simulation"},
               {STATE_PRE_POINT_OF_SALE, nullptr}, {STATE_POINT_OF_SALE, "Simulation"},
               {STATE_DIAGNOSTIC, nullptr},        {STATE_NORMAL_RUN, "Normal"}};
  ASSERT_EQ(std::system("ip addr add 10.40.0.9/24 dev eth0 label eth0:serv"), 0);
  for (const CASE &c : cases) {
    Set(CCST, c.state);
    Tick();
    std::string radar;
    for (const CALL &k : g_calls) {
      // A renewal of the client record may fall on the same tick, so the radar's call is picked
      // out by its service.
      if (k.service == "radarMaster") radar = k.what + " " + k.attrs;
    }
    g_calls.clear();
    if (c.unitState == nullptr) {
      // This also shows that nothing was withdrawn, since a "dereg" would have been caught in the
      // same string.
      EXPECT_EQ(radar, "") << c.state;
    } else {
      EXPECT_NE(radar.find(std::string("reg ") + "(unitname="), std::string::npos) << c.state;
      EXPECT_NE(radar.find(std::string("(unitState=") + c.unitState + ")"), std::string::npos) << c.state;
      // Taking the alias away ends the announcement, so the next state starts with nothing
      // announced. Otherwise a state that must not announce would be met by a withdrawal.
      ASSERT_EQ(std::system("ip addr del 10.40.0.9/24 dev eth0 label eth0:serv"), 0);
      Tick();
      EXPECT_EQ(Calls(), std::vector<std::string>{"dereg radarMaster/base"}) << c.state;
      ASSERT_EQ(std::system("ip addr add 10.40.0.9/24 dev eth0 label eth0:serv"), 0);
    }
  }
}

std::string ClientItem(int n) {
  // The address is unique but the hardware address is not: units 2, 12 and 22 all end in 02. The
  // checks therefore go by address.
  return "(service=client),(instance=base),(address=10.40.0." + std::to_string(n) +
         "),(port=49152),(unitname=U), (unitmodel=12), (macaddress=02:56:4c:00:00:0" + std::to_string(n % 10) + ")";
}

void Publish(const std::vector<int> &units) {
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pNew();
  // Each string is copied to the heap, because the text from ClientItem is gone at the end of the
  // statement.
  for (int n : units) U_SERVICE_DIRECTORY_bAddElement(d, U_UTILS_strdup(ClientItem(n).c_str()));
  U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(d);
}

// The client-gone messages waiting in one mailbox: the last number of each address.
std::vector<int> Gone(MBOX m) {
  std::vector<int> out;
  while (RTXCMSG *p = L_MBOX_Receive(m)) {
    auto *d = reinterpret_cast<MSG_GMSG_DISCONNECT *>(p);
    EXPECT_EQ(d->header.Cmd, CMD_ID_CLIENT_MONITOR_TIMEOUT);
    EXPECT_EQ(d->Mailbox, 0);
    EXPECT_EQ(d->Address.uAddr.Socket.u32Port, 49152u);
    out.push_back(static_cast<int>(d->Address.uAddr.Socket.u32Address >> 24));
    H_MEMORY_vDumpMail(p);
  }
  return out;
}

TEST_F(SlpClientNet, AClientGoneFor40SecondsIsReportedOnceAndItsEntryServesAnother) {
  Tick(2);
  Publish({2, 3});
  Tick();
  Publish({2});  // unit 3 has left the directory
  // Unit 3 was last seen on the tick before these, so exactly 40 s have passed at the end. That is
  // not yet over the limit; the single tick that follows makes it 41.
  Tick(40);
  for (MBOX m : {M_PING, M_WTEMP, M_NMEA}) EXPECT_TRUE(Gone(m).empty());
  Tick();
  // The three tasks each get a message of their own about the same client.
  for (MBOX m : {M_PING, M_WTEMP, M_NMEA}) EXPECT_EQ(Gone(m), std::vector<int>{3}) << m;
  Tick(60);
  for (MBOX m : {M_PING, M_WTEMP, M_NMEA}) EXPECT_TRUE(Gone(m).empty());
  // Nine units fill the list; once some have gone, newcomers take their places.
  Publish({2, 11, 12, 13, 14, 15, 16, 17, 18});
  Tick();
  Publish({2});
  Tick(42);
  // Units 11 to 18 are gone, while unit 2 stayed in the directory and is not reported.
  for (MBOX m : {M_PING, M_WTEMP, M_NMEA}) EXPECT_EQ(Gone(m).size(), 8u) << m;
  Publish({2, 21, 22});
  Tick();
  CLIENT_MONITOR_TYPE e;
  int watched = 0;
  for (U32 i = 0; T_SLP_CLIENT_bGetClientEntry(i, &e); ++i) {
    const int last = static_cast<int>(e.gaClientAddress.uAddr.Socket.u32Address >> 24);
    // Inactive entries keep their place in the list, so the flag is checked along with the
    // address.
    if (e.bActive && (last == 21 || last == 22)) ++watched;
  }
  EXPECT_EQ(watched, 2);
  Publish({2});
  Tick(41);
  std::vector<int> gone = Gone(M_NMEA);
  // Sorted because the order of the reports is not part of what is tested.
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (std::vector<int>{21, 22}));
}

}  // namespace
