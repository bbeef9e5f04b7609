// The navigation-data link task's exchange discipline (retries, "busy",
// exceptions that end at once, the error operation after five failures) and
// its tick taking local changes from mailbox 43 one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "accessory/t_gateway_nav.h"
#include "t_gateway_nav_task.h"

using namespace gateway_nav;

namespace {

// Fake clock and running total of sleep. Time moves only when the code under test sleeps, so waits
// of several seconds cost nothing and elapsed time is exact.
U32 g_u32NowMs = 0;
U32 g_u32Slept = 0;
// Log of the callbacks in call order, each a letter and the number it was given: two retries and
// then the error operation read "R1R1E3".
std::string g_calls;

void vFakeSleep(U32 ms) {
  g_u32NowMs += ms;
  g_u32Slept += ms;
}
U32 u32FakeNow() { return g_u32NowMs; }
void vRetry(const MSG_SEND_2_ACCESSORY *, U32 a) { g_calls += "R" + std::to_string(a); }
void vFollow(const MSG_SEND_2_ACCESSORY *p, U32 a) {
  EXPECT_EQ(p->pu8Receive[3], 0x12);  // the reply is still there for the follow-on
  g_calls += "F" + std::to_string(a);
}
void vError(const MSG_SEND_2_ACCESSORY *, U32 a) { g_calls += "E" + std::to_string(a); }

// Replaces the task's sleep and clock with the fakes and starts each test from reset task state,
// an empty log and zero slept time.
class GatewayNavTask : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    vResetTaskState();
    s_pfSleepMs = vFakeSleep;
    s_pfNowMs = u32FakeNow;
    g_u32NowMs = 1000;
    g_u32Slept = 0;
    g_calls.clear();
  }
  void TearDown() override {
    vResetTaskState();
    // Messages a failed test leaves queued would be counted by the next one. The payload pointer
    // lives inside the message, so the payload has to be freed first.
    while (RTXCMSG *p = L_MBOX_Receive(M_GWNAVDATA)) {
      H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
      H_MEMORY_vFree(p);
    }
  }
  // A reply as the bus task hands it back: the error of the exchange, and
  // the reply bytes (function byte, then exception code or data).
  static MSG_SEND_2_ACCESSORY *Reply(ACC_COMM_ERROR e, U8 u8Function, U8 u8Third) {
    auto *m = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    m->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    m->u32RxCount = 7;
    m->pu8Transmit = static_cast<U8 *>(H_MEMORY_pvCalloc(1, m->u32RxCount));
    // Receive and transmit share one allocation, so the buffer must be freed only once.
    m->pu8Receive = m->pu8Transmit;
    m->pu8Receive[0] = GATEWAY_ADDRESS;
    m->pu8Receive[1] = u8Function;
    m->pu8Receive[2] = u8Third;
    m->pu8Receive[3] = 0x12;
    m->error = e;
    return m;
  }
  // The numbers 1, 2 and 3 come back as the callbacks' second argument, which is how the log shows
  // "R1", "F2" and "E3". The tests do not touch or free the reply after handing it over.
  static BOOLEAN Handle(MSG_SEND_2_ACCESSORY *m) {
    return T_GATEWAY_NAV_bHandleResponse(m, vRetry, 1, vFollow, 2, vError, 3);
  }
};

// Each case feeds its replies in turn and compares the whole callback log, but only the last
// return value: TRUE after a retry or a follow-on, FALSE after the error operation. Five time-outs
// give four retries, then the error. In the case with a good reply between, six failures never
// reach it, because the four after the good reply count from zero.
TEST_F(GatewayNavTask, ResponseOutcomes) {
  const U8 EXC = ACC_READ_HOLDING_REGISTERS | ACC_EXCEPTION_BIT;
  const struct {
    const char *what;
    // Functions that make replies, not ready messages: the five time-outs repeat one entry, and
    // each call must still hand over a message of its own.
    std::vector<MSG_SEND_2_ACCESSORY *(*)()> replies;
    std::string calls;
    BOOLEAN last;
  } cases[] = {
      {"good reply follows on", {[] { return Reply(ERROR_NO_ERROR, 3, 2); }}, "F2", TRUE},
      {"illegal address gives up at once", {[] { return Reply(ERROR_NO_ERROR, EXC, 2); }}, "E3", FALSE},
      {"illegal value gives up at once", {[] { return Reply(ERROR_NO_ERROR, EXC, 3); }}, "E3", FALSE},
      {"five time-outs reach the error",
       std::vector<MSG_SEND_2_ACCESSORY *(*)()>(5, [] { return Reply(ERROR_TIMEOUT, 0, 0); }),
       "R1R1R1R1E3", FALSE},
      {"a good reply clears the count",
       {[] { return Reply(ERROR_LRC, 3, 0); }, [] { return Reply(ERROR_LRC, 3, 0); },
        [] { return Reply(ERROR_NO_ERROR, 3, 0); }, [] { return Reply(ERROR_LRC, 3, 0); },
        [] { return Reply(ERROR_LRC, 3, 0); }, [] { return Reply(ERROR_LRC, 3, 0); },
        [] { return Reply(ERROR_LRC, 3, 0); }},
       "R1R1F2R1R1R1R1", TRUE},
      {"an address exception over a timed-out exchange is retried",
       {[] { return Reply(ERROR_TIMEOUT, EXC, 2); }}, "R1", TRUE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    // The count outlives a case. The case before the last ends with four failures counted, so
    // without this reset the last one's single time-out would be the fifth and log "E3" instead of
    // "R1".
    s_nRetryCount = 0;
    BOOLEAN b = TRUE;
    for (auto *make : c.replies) b = Handle(make());
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(b, c.last);
  }
}

TEST_F(GatewayNavTask, BusyRetriedWithoutErrorUntilASecondCountsAFailure) {
  const U8 EXC = ACC_READ_HOLDING_REGISTERS | ACC_EXCEPTION_BIT;
  // 20 ms between attempts: 49 busy answers stay under a second and never
  // reach the error operation, nor use up the attempts.
  for (int i = 0; i < 49; ++i) EXPECT_TRUE(Handle(Reply(ERROR_NO_ERROR, EXC, SLAVE_BUSY)));
  EXPECT_EQ(g_calls.find('E'), std::string::npos);
  // 49 waits of 20 ms make 980 ms, just short of the second at which busy answers start to count
  // as a failure.
  EXPECT_EQ(s_nRetryCount, 0);
  // A link busy for good ends in the error operation after five seconds of it.
  int n = 49;
  while (g_calls.find('E') == std::string::npos && n < 1000) Handle(Reply(ERROR_NO_ERROR, EXC, SLAVE_BUSY)), ++n;
  EXPECT_NE(g_calls.find('E'), std::string::npos);
  // The total includes the first 49 waits. Five seconds at 20 ms is about 250 answers, so the
  // limit of 300 leaves some slack, while the loop's own limit of 1000 stops it if the error never
  // comes.
  EXPECT_GE(g_u32Slept, 5000u);
  EXPECT_LT(n, 300);
}

// The release must work the same whether or not a gateway has been found. The fifth tick empties
// the mailbox, so the second pass starts clean.
TEST_F(GatewayNavTask, QueuedChangesReleasedOnePerTick) {
  for (bool bFound : {false, true}) {
    SCOPED_TRACE(bFound);
    s_bGatewayFound = bFound ? TRUE : FALSE;
    for (int i = 0; i < 5; ++i) {
      auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
      m->Header.Cmd = CMD_ID_GATEWAY_DATA;
      m->datatype = GW_WP_Add_Waypoint;
      m->gwdata = H_MEMORY_pvCalloc(1, 28);
      L_MBOX_Send(M_GWNAVDATA, &m->Header.msghdr, NORMAL_PRIORITY, 0);
    }
    for (int i = 0; i < 5; ++i) {
      T_GATEWAY_NAV_vTimerTick();
      // One left per tick: take the rest out and put them back to count.
      std::vector<RTXCMSG *> left;
      while (RTXCMSG *p = L_MBOX_Receive(M_GWNAVDATA)) left.push_back(p);
      // Five queued messages leave 4, 3, 2, 1 and 0 after successive ticks.
      EXPECT_EQ(left.size(), static_cast<size_t>(4 - i));
      // Put back in the order received and at the same priority, so that counting does not disturb
      // the queue.
      for (RTXCMSG *p : left) L_MBOX_Send(M_GWNAVDATA, p, NORMAL_PRIORITY, 0);
    }
  }
  // While an exchange runs, nothing is taken.
  s_bNavDataInProgress = TRUE;
  auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
  m->Header.Cmd = CMD_ID_GATEWAY_DATA;
  L_MBOX_Send(M_GWNAVDATA, &m->Header.msghdr, NORMAL_PRIORITY, 0);
  T_GATEWAY_NAV_vTimerTick();
  // Receiving also takes the message out of the mailbox, so freeing it below cannot clash with the
  // clean-up in TearDown.
  EXPECT_NE(L_MBOX_Receive(M_GWNAVDATA), nullptr);
  H_MEMORY_vFree(m);
}

}  // namespace

namespace {

// Free room is capacity less what is used, never below zero: 2950 waypoints and 50 routes. 2951
// stored waypoints therefore give 0, not -1.
TEST(GatewayNavState, RoomOnTheLinkAndOnThisUnit) {
  vResetState();
  EXPECT_EQ(T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(), 2950);
  EXPECT_EQ(T_GATEWAY_NAV_s16AvailableLocalRoutes(), 50);
  const struct {
    S16 stored;
    S16 free;
  } links[] = {{2951, 0}, {2950, 0}, {2949, 1}};
  for (const auto &c : links) {
    s_MlinkStatus.mLnkWyptFull = c.stored;
    EXPECT_EQ(T_GATEWAY_NAV_s16GetMeshlaneEmptyWaypoints(), c.free) << c.stored;
    // The getter also stores its result in the status block, so this check has to follow the call.
    EXPECT_EQ(s_MlinkStatus.mLnkWyptEmpty, c.free);
  }
  s_MlinkStatus.mLnkRteFull = 51;
  EXPECT_EQ(T_GATEWAY_NAV_s16GetMeshlaneEmptyRoutes(), 0);
  // 50 routes allowed, 30 shared and 25 locked: none left, not -5; the
  // secondary unit reads its own half.
  s_MlinkStatus.u2RteShared = 30;
  s_MlinkStatus.u2RteLocked = 25;
  EXPECT_EQ(T_GATEWAY_NAV_s16AvailableLocalRoutes(), 0);
  // The primary unit's counts are still zero here, so all 50 routes are free again. The flag stays
  // set for the waypoint check below, where 2950 - 2000 - 900 leaves 50.
  s_bPrimaryUnit = TRUE;
  EXPECT_EQ(T_GATEWAY_NAV_s16AvailableLocalRoutes(), 50);
  s_MlinkStatus.u1WyptShared = 2000;
  s_MlinkStatus.u1WyptLocked = 900;
  EXPECT_EQ(T_GATEWAY_NAV_s16AvailableLocalWaypoints(), 50);
  // The status is shared by the whole program and this test has no fixture to reset it for the
  // next.
  vResetState();
}

}  // namespace

namespace {

// Derives the link's free room from what it holds: LWF 100 gives LWE 2850. Nothing is clamped, so
// LWF 2951 gives -1, which the sweep below uses on purpose.
GATEWAY_MENU_COUNTS Counts(S16 WS, S16 WA, S16 RS, S16 RA, S16 LWF, S16 LRF) {
  GATEWAY_MENU_COUNTS c{};
  c.WS = WS, c.WA = WA, c.RS = RS, c.RA = RA, c.LWF = LWF, c.LRF = LRF;
  c.LWE = static_cast<S16>(2950 - LWF), c.LRE = static_cast<S16>(50 - LRF);
  return c;
}

// Cases sit on either side of each comparison. WA 50 is below LWF 100, so only sending is offered;
// WS 900 exceeds LWE 450 (2950 - 2500), so only receiving is. In the last case RS 60 exceeds LRE
// 50, yet an empty link still gives full participation.
TEST(GatewayNavStartup, SetupMenuMode) {
  const struct {
    const char *what;
    GATEWAY_MENU_COUNTS c;
    GATEWAY_MENU_MODE mode;
  } cases[] = {
      {"room both ways", Counts(10, 2900, 2, 40, 100, 5), GATEWAY_FULLY_PARTICIPATE},
      {"no free waypoint slot, shared data", Counts(10, 0, 2, 40, 100, 5), GATEWAY_SEND_ONCE},
      {"no free waypoint slot, nothing shared", Counts(0, 0, 0, 40, 100, 5), GATEWAY_FULLY_PARTICIPATE},
      {"no free slot, link full", Counts(10, 0, 2, 40, 2950, 5), GATEWAY_SEND_ONCE},
      {"fewer free slots than the link holds", Counts(10, 50, 0, 40, 100, 0), GATEWAY_SEND_ONCE},
      {"link too full for the unit's waypoints", Counts(900, 2900, 0, 40, 2500, 0), GATEWAY_RECV_ONCE},
      {"link too full, link empty of routes and waypoints", Counts(900, 2000, 60, 40, 0, 0), GATEWAY_FULLY_PARTICIPATE},
  };
  for (const auto &c : cases) EXPECT_EQ(T_GATEWAY_NAV_eCalcSetupMenuMode(&c.c), c.mode) << c.what;
  // With WA = 0 receiving is never offered alone, whatever else the counts say.
  for (S16 ws : {0, 5, 3000})
    for (S16 lwf : {0, 10, 2950, 2951})
      for (S16 rs : {0, 50}) {
        GATEWAY_MENU_COUNTS c = Counts(ws, 0, rs, 50, lwf, 0);
        EXPECT_NE(T_GATEWAY_NAV_eCalcSetupMenuMode(&c), GATEWAY_RECV_ONCE) << ws << " " << lwf << " " << rs;
      }
}

// Each pair sets an amount against the room for it, and 11 against 10 is the shortage. A shortage
// on one side alone gives that side's keep mode; one on each side, such as UUR over LRE with LUW
// over WA, gives full participation.
TEST(GatewayNavStartup, SyncMenuMode) {
  // UUR/LRE first, then LUR/RA, then the waypoints.
  const struct {
    const char *what;
    S16 UUR, LRE, LUR, RA, UUW, LWE, LUW, WA;
    GATEWAY_MENU_MODE mode;
  } cases[] = {
      {"room everywhere", 1, 10, 1, 10, 1, 10, 1, 10, GATEWAY_FULLY_PARTICIPATE},
      {"link lacks route room, unit lacks waypoint room", 11, 10, 0, 10, 1, 10, 11, 10, GATEWAY_FULLY_PARTICIPATE},
      {"link lacks route room only", 11, 10, 0, 10, 1, 10, 1, 10, GATEWAY_MESHLANE_KEEP},
      {"unit lacks route room, link has waypoint room", 1, 10, 11, 10, 1, 10, 1, 10, GATEWAY_UNIT_KEEP},
      {"unit lacks route room, link lacks waypoint room", 1, 10, 11, 10, 11, 10, 1, 10, GATEWAY_FULLY_PARTICIPATE},
      {"link lacks waypoint room", 1, 10, 1, 10, 11, 10, 1, 10, GATEWAY_MESHLANE_KEEP},
      {"unit lacks waypoint room", 1, 10, 1, 10, 1, 10, 11, 10, GATEWAY_UNIT_KEEP},
  };
  for (const auto &c : cases) {
    GATEWAY_MENU_COUNTS m{};
    m.UUR = c.UUR, m.LRE = c.LRE, m.LUR = c.LUR, m.RA = c.RA, m.UUW = c.UUW, m.LWE = c.LWE, m.LUW = c.LUW,
    m.WA = c.WA;
    EXPECT_EQ(T_GATEWAY_NAV_eCalcSyncMenuMode(&m), c.mode) << c.what;
  }
}

}  // namespace
