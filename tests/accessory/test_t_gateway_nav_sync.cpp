// The synchronisations of the navigation-data link task against the
// simulated link accessory, with this unit's real navigation store: keeping
// this unit's data, keeping the network's, merging, receiving once, the bulk
// delete, a cancel, and the hash comparison before the set-up menu. The
// other unit's items are put on the link by writes as that unit makes them;
// the task's requests are answered by the simulated link as this unit's and
// its timer ticks are driven by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "acc_sim.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "gateway_link_setup.h"
#include "gateway_nav_support.h"
#include "mbox_id.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_nav_task.h"

using namespace gateway_nav;
using navtest::Item;
using navtest::Key;
using navtest::RouteHere;

namespace {

constexpr int kHere = 1, kOther = 0;  // this unit is the link's second unit

void vStoreCounts(S16 *pWs, S16 *pWl, S16 *pRs, S16 *pRl) {
  S16 s16Free = 0;
  T_NAV_vGetWaypointStatus(pWs, pWl, &s16Free);
  T_NAV_vGetRouteStatus(pRs, pRl, &s16Free);
}
void vStoreFree(S16 *pW, S16 *pR) {
  S16 a = 0, b = 0;
  T_NAV_vGetWaypointStatus(&a, &b, pW);
  T_NAV_vGetRouteStatus(&a, &b, pR);
}
void vNoSleep(U32) {}

WAYPOINT Wpt(const char *name, S32 x) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = 1700000000u;
  w.pt = POINT{x, 7000};
  std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
  return w;
}

std::vector<U16> Block(const WAYPOINT &w) {
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(WAYPOINT_BLOCK_REGISTERS, GATEWAY_ADDRESS);
  T_GATEWAY_NAV_vInsertWayPoint(f, 0, &w);
  std::vector<U16> out = navtest::Registers(f);
  H_MEMORY_vFree(f);
  return out;
}

U16 AddHere(const char *name, S32 x, bool bLocked = false) {
  WAYPOINT w = Wpt(name, x);
  w.bWpNotShared = bLocked ? 1 : 0;
  return T_NAV_u16WaypointAdd(&w, TRUE, TRUE);
}

// The waypoint of that name here: absent, shared or locked.
enum class Here { ABSENT, SHARED, LOCKED };
Here Find(const char *name, S32 x) {
  for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(i);
    if (w == nullptr || w->u8Status != WAYPOINT_STATUS_WAYPOINT || w->pt.x != x) continue;
    if (strncmp(w->sName, name, NAV_WAYPOINT_NAME_LEN) != 0) continue;
    return w->bWpNotShared ? Here::LOCKED : Here::SHARED;
  }
  return Here::ABSENT;
}


U16 SaveRouteHere(const char *name, const std::vector<U16> &ids, bool bLocked = false) {
  ROUTE r{};
  std::memset(r.anWaypoint, 0xFF, sizeof r.anWaypoint);
  r.nCount = static_cast<U32>(ids.size()) & 0x3FFFFFFFu;
  r.bRtNotShared = bLocked ? 1 : 0;
  r.u32DateTime = 1700000100u;
  std::memcpy(r.sName, name, strnlen(name, sizeof r.sName));
  std::copy(ids.begin(), ids.end(), r.anWaypoint);
  const U16 slot = T_NAV_u16FindAvailableRoute(bLocked ? TRUE : FALSE);
  T_NAV_vRouteStore(slot, &r, TRUE, TRUE);
  return slot;
}

// The names of the waypoints the link holds.
std::vector<std::string> LinkNames(const GatewayPeer &peer) {
  std::vector<std::string> out;
  for (const auto &b : peer.navWaypoints) {
    if (b.empty()) continue;
    std::string s;
    for (size_t i = 9; i < 15; ++i) s += static_cast<char>(b[i] >> 8), s += static_cast<char>(b[i] & 0xFF);
    out.push_back(s.substr(0, s.find('\0')));
  }
  std::sort(out.begin(), out.end());
  return out;
}

class NavSyncSim : public ::testing::Test {
 protected:
  GatewayPeer peer;
  std::vector<std::string> m_log;  // "R<reg>/<n>" and "W<reg>=<first value>"
  int m_nTicks = 0;

  void SetUp() override {
    navtest::vFreshTask(vStoreCounts, vStoreFree);
    s_pfSleepMs = vNoSleep;
    s_bGatewayFound = TRUE;
    s_bStartupComplete = TRUE;
    H_DATABASE_bUpdateValueU32(FCID("SGNC"), 3, P_NORMAL);
  }
  void TearDown() override {
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
    while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
      H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
      H_MEMORY_vFree(p);
    }
    vResetTaskState();
    vResetState();
  }
  bool Write(int unit, unsigned reg, const std::vector<U16> &regs) {
    std::vector<U8> req = {GATEWAY_ADDRESS, ACC_PRESET_MULTIPLE_REGISTERS, static_cast<U8>(reg >> 8), static_cast<U8>(reg),
                           0, static_cast<U8>(regs.size()), static_cast<U8>(2 * regs.size())};
    for (U16 r : regs) req.push_back(static_cast<U8>(r >> 8)), req.push_back(static_cast<U8>(r));
    const std::vector<U8> a = peer.Answer(unit, req);
    return a.size() == 6 && a[1] == ACC_PRESET_MULTIPLE_REGISTERS;
  }
  // The other unit shares a waypoint through the link.
  void OtherShares(const WAYPOINT &w) {
    std::vector<U16> b = Block(w);
    b.push_back(1), b.push_back(0);
    ASSERT_TRUE(Write(kOther, GWN_REG_NEW_WAYPOINT, b));
  }
  // The other unit shares a route of these points through the link.
  void OtherSharesRoute(const char *name, const std::vector<WAYPOINT> &pts) {
    const U16 n = static_cast<U16>(pts.size());
    const U16 m = u16RouteMessages(n);
    std::vector<U16> head = {0, m, 0, 0, n, 0x6553, 0xF100};
    for (size_t i = 0; i < NAV_ROUTE_NAME_LEN; i += 2) {
      const char a = i < strlen(name) ? name[i] : 0, b = i + 1 < strlen(name) ? name[i + 1] : 0;
      head.push_back(static_cast<U16>(static_cast<U8>(a) << 8 | static_cast<U8>(b)));
    }
    ASSERT_TRUE(Write(kOther, GWN_REG_NEW_ROUTE, head));
    for (U16 k = 1; k < m; ++k) {
      const U16 first = static_cast<U16>((k - 1) * 6), c = static_cast<U16>(std::min<int>(6, n - first));
      std::vector<U16> msg = {k, m, c};
      for (U16 i = 0; i < c; ++i) {
        const std::vector<U16> b = Block(pts[first + i]);
        msg.insert(msg.end(), b.begin(), b.end());
      }
      ASSERT_TRUE(Write(kOther, GWN_REG_NEW_ROUTE + k, msg));
    }
    ASSERT_TRUE(Write(kOther, static_cast<U16>(GWN_REG_NEW_ROUTE + m), {m, m, 0, 1, 0, 1, 0}));
  }
  // The link task tells this one that the other unit starts (1) or ends (0)
  // a synchronisation.
  static void Flag(U8 u8) {
    auto *m = static_cast<GATEWAY_DATA_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GATEWAY_DATA_MESSAGE)));
    m->Header.Cmd = CMD_ID_GATEWAY_DATA;
    m->datatype = GW_ND_Remote_SyncStatus;
    m->gwdata = H_MEMORY_pvCalloc(1, 1);
    *static_cast<U8 *>(m->gwdata) = u8;
    T_GATEWAY_NAV_vHandleMessage(&m->Header);
  }
  // Answers every waiting request as this unit's.
  void Serve() {
    navtest::vServe([this](const std::vector<U8> &r) { return peer.Answer(kHere, r); }, &m_log);
  }

  // Serves and ticks until the operation has ended (bounded).
  void Run(int nMaxTicks = 400) {
    Serve();
    for (m_nTicks = 0; m_nTicks < nMaxTicks && s_bLocalSyncInProgress; ++m_nTicks) {
      T_GATEWAY_NAV_vTimerTick();
      Serve();
    }
    Serve();
  }
  int Count(const std::string &prefix) const {
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
  }
  bool Logged(const std::string &s) const { return std::find(m_log.begin(), m_log.end(), s) != m_log.end(); }
};

// "Keep Data on this Unit" with 3 shared waypoints here and 5 on the link:
// the 3 are sent, the link's tracking list then shows the other 5 as
// untouched and they are removed from the link; the unit stays FULL and its
// count of changes not yet synchronised becomes 0.
TEST_F(NavSyncSim, KeepingThisUnitsDataMakesTheLinkEqualToIt) {
  for (int i = 0; i < 5; ++i) OtherShares(Wpt(("LINK" + std::to_string(i)).c_str(), 100 + i));
  AddHere("MINE0", 10), AddHere("MINE1", 11), AddHere("MINE2", 12);
  AddHere("LOCKED", 13, true);  // kept to this unit
  T_GATEWAY_NAV_vSelKeepUnitData();
  Run();
  EXPECT_FALSE(s_bLocalSyncInProgress);
  EXPECT_EQ(LinkNames(peer), (std::vector<std::string>{"MINE0", "MINE1", "MINE2"}));
  EXPECT_EQ(Count("W369="), 3);
  EXPECT_TRUE(Logged("R20480/5"));  // the waypoint tracking list as long as the link said before
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Logged("W" + std::to_string(0x3000 + i) + "=" + std::to_string(i))) << i;
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  EXPECT_TRUE(T_GATEWAY_NAV_bIsParticipating());
  EXPECT_EQ(Item("SGNC"), 0u);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SYNC_COMPLETE);
  ASSERT_NE(s_ptSyncResults, nullptr);
  EXPECT_EQ(s_ptSyncResults->u16mLinkWayptAdds, 3);
  EXPECT_EQ(s_ptSyncResults->u16mLinkWayptDels, 5);
  EXPECT_FALSE(s_ptSyncResults->bUnitChanged);
  EXPECT_EQ(Find("LOCKED", 13), Here::LOCKED);
  EXPECT_FALSE(peer.navTracking);          // tracking stopped at the end
  EXPECT_EQ(m_log.back(), "W377=3");        // the other unit is not there: the link drops what it recorded
  EXPECT_EQ(s_ptMlinkSync, nullptr);
}

// "Keep Data on the Network": every item of the link is received; shared
// items here that the link lacks are deleted, except a waypoint a saved route
// here uses, which becomes locked.
TEST_F(NavSyncSim, KeepingTheNetworksDataMakesThisUnitEqualToTheLink) {
  const WAYPOINT c = Wpt("LINKC", 300), d = Wpt("LINKD", 400), e = Wpt("LINKE", 500);
  OtherShares(c), OtherShares(d);
  OtherSharesRoute("LINKROUTE", {c, d, e});
  AddHere("GOES", 10);
  const U16 kept = AddHere("INROUTE", 11);
  SaveRouteHere("MYROUTE", {kept}, true);  // locked here, so not shared
  AddHere("LINKC", 300);                    // here already
  T_GATEWAY_NAV_vSelKeepMeshlaneData();
  Run();
  EXPECT_FALSE(s_bLocalSyncInProgress);
  EXPECT_EQ(Find("GOES", 10), Here::ABSENT);
  EXPECT_EQ(Find("INROUTE", 11), Here::LOCKED);
  EXPECT_EQ(Find("LINKC", 300), Here::SHARED);
  EXPECT_EQ(Find("LINKD", 400), Here::SHARED);
  EXPECT_EQ(RouteHere("LINKROUTE"), (std::vector<std::string>{"LINKC", "LINKD", "LINKE"}));
  EXPECT_EQ(RouteHere("MYROUTE"), (std::vector<std::string>{"INROUTE"}));
  EXPECT_TRUE(Logged("R4097/15"));
  EXPECT_TRUE(Logged("R8224/17"));  // synchronisation route 1, message 0
  EXPECT_EQ(Count("W369="), 0);     // nothing sent
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  ASSERT_NE(s_ptSyncResults, nullptr);
  EXPECT_EQ(s_ptSyncResults->u16UnitWayptDels, 1);
  EXPECT_EQ(s_ptSyncResults->u16UnitWayptLocks, 1);
  EXPECT_EQ(s_ptSyncResults->u16UnitRouteAdds, 1);
  EXPECT_TRUE(s_ptSyncResults->bUnitChanged);
  EXPECT_NE(m_log.back(), "W377=3");  // a receive leaves the link's record alone
}

// "Merge": the link's items come here and the items only here go to the
// link; nothing is deleted on either side.
TEST_F(NavSyncSim, MergingKeepsEverythingOnBothSides) {
  OtherShares(Wpt("LINKC", 300));
  AddHere("MINE", 10);
  T_GATEWAY_NAV_vSelKeepMergedData();
  Run();
  EXPECT_EQ(Find("LINKC", 300), Here::SHARED);
  EXPECT_EQ(Find("MINE", 10), Here::SHARED);
  EXPECT_EQ(LinkNames(peer), (std::vector<std::string>{"LINKC", "MINE"}));
  EXPECT_EQ(Count("W369="), 1);
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
}

// "Receive shared data once" takes the link's items, deletes nothing and
// leaves the unit not taking part (mode NONE).
TEST_F(NavSyncSim, ReceivingOnceDeletesNothingAndEndsNotParticipating) {
  OtherShares(Wpt("LINKC", 300));
  AddHere("MINE", 10);
  T_GATEWAY_NAV_vSelReceiveParticipation();
  Run();
  EXPECT_EQ(Find("LINKC", 300), Here::SHARED);
  EXPECT_EQ(Find("MINE", 10), Here::SHARED);
  EXPECT_EQ(LinkNames(peer), (std::vector<std::string>{"LINKC"}));
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());
  EXPECT_EQ(Item("SGNC"), 3u);
}

// A bulk delete of a link holding 2 routes and 4 waypoints removes the routes
// from the last, then the waypoints from the last, one a tick.
TEST_F(NavSyncSim, ABulkDeleteRemovesTheLinksRoutesThenItsWaypointsFromTheLast) {
  std::vector<WAYPOINT> w;
  for (int i = 0; i < 4; ++i) w.push_back(Wpt(("W" + std::to_string(i)).c_str(), 10 * i + 1)), OtherShares(w.back());
  OtherSharesRoute("FIRST", {w[0], w[1]});
  OtherSharesRoute("SECOND", {w[2], w[3]});
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
  T_GATEWAY_NAV_vStartBulkDeleteAll();
  RTXCMSG *p = L_MBOX_Receive(M_GATEWAY_NAV);  // the request reaches the task's mailbox
  ASSERT_NE(p, nullptr);
  T_GATEWAY_NAV_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  Run();
  std::vector<std::string> removals;
  for (const std::string &s : m_log)
    if ((s.rfind("W8", 0) == 0 || s.rfind("W4", 0) == 0) && s.find('=') == 5) removals.push_back(s);
  EXPECT_EQ(removals, (std::vector<std::string>{"W8256=2", "W8224=1", "W4100=4", "W4099=3", "W4098=2", "W4097=1"}));
  EXPECT_EQ(peer.NavStored(false), 0);
  EXPECT_EQ(peer.NavStored(true), 0);
  EXPECT_GE(m_nTicks, 6);  // one removal a tick
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
}

// Cancelling during a synchronisation ends it as failed, with its message,
// and leaves the unit not taking part.
TEST_F(NavSyncSim, ACancelEndsTheSynchronisationAsFailed) {
  for (int i = 0; i < 5; ++i) OtherShares(Wpt(("LINK" + std::to_string(i)).c_str(), 100 + i));
  T_GATEWAY_NAV_vSelKeepMeshlaneData();
  // The first reads; then EXIT asks and the right key confirms the cancel.
  for (int i = 0; i < 3; ++i) {
    RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM);
    ASSERT_NE(p, nullptr);
    auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
    gatewaysim::bFillReply(m, peer.Answer(kHere, std::vector<U8>(m->pu8Transmit, m->pu8Transmit + m->u32TxCount)));
    T_GATEWAY_NAV_vHandleMessage(&m->header);
  }
  ASSERT_TRUE(s_bLocalSyncInProgress);
  Key(KEY_BIT_EXIT);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_CONFIRM_3);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  Run();
  EXPECT_FALSE(s_bLocalSyncInProgress);
  EXPECT_STREQ(T_GATEWAY_NAV_vGetGatewayMsgBuffer(), "Meshlane Sync Failed--Participation Cancelled");
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());
  EXPECT_NE(Find("LINK4", 104), Here::SHARED);  // the rest of the link was not taken
  EXPECT_FALSE(peer.navTracking);
}

// The waypoints a merge takes have their files written together at its end:
// held while it runs, none left held once it ends, even by a cancel, and
// every waypoint taken before the cancel stays stored.
TEST_F(NavSyncSim, AMergesWaypointFilesAreWrittenAtItsEndEvenWhenCancelled) {
  for (int i = 0; i < 6; ++i) OtherShares(Wpt(("LINK" + std::to_string(i)).c_str(), 100 + i));
  T_GATEWAY_NAV_vSelKeepMergedData();
  for (int n = 0; n < 2000 && s_bLocalSyncInProgress && Find("LINK1", 101) != Here::SHARED; ++n) {
    const size_t nServed = m_log.size();
    navtest::vServe([this](const std::vector<U8> &r) { return peer.Answer(kHere, r); }, &m_log, 1);
    if (m_log.size() == nServed) T_GATEWAY_NAV_vTimerTick();
  }
  ASSERT_TRUE(s_bLocalSyncInProgress);
  EXPECT_EQ(T_NAV_TWR_u32HeldWaypointFiles(), 2u);
  Key(KEY_BIT_EXIT);
  Key(KEY_BIT_CURSOR, CURSOR_EAST);
  Run();
  EXPECT_FALSE(s_bLocalSyncInProgress);
  EXPECT_STREQ(T_GATEWAY_NAV_vGetGatewayMsgBuffer(), "Meshlane Sync Failed--Participation Cancelled");
  EXPECT_EQ(T_NAV_TWR_u32HeldWaypointFiles(), 0u);
  EXPECT_EQ(Find("LINK0", 100), Here::SHARED);
  EXPECT_EQ(Find("LINK1", 101), Here::SHARED);
}

TEST_F(NavSyncSim, AMergeToItsEndLeavesNoWaypointFileHeld) {
  for (int i = 0; i < 4; ++i) OtherShares(Wpt(("LINK" + std::to_string(i)).c_str(), 100 + i));
  T_GATEWAY_NAV_vSelKeepMergedData();
  Run();
  EXPECT_FALSE(s_bLocalSyncInProgress);
  EXPECT_EQ(Find("LINK3", 103), Here::SHARED);
  EXPECT_EQ(T_NAV_TWR_u32HeldWaypointFiles(), 0u);
}

// A link that claims more entries than a link can hold fails the
// synchronisation before any list is made.
TEST_F(NavSyncSim, ALinkClaimingTooManyEntriesFailsTheSynchronisation) {
  peer.navWaypoints.assign(2951, {});
  peer.navWaypointTracking.assign(2951, 0);
  T_GATEWAY_NAV_vSelKeepMergedData();
  Run();
  EXPECT_FALSE(s_bLocalSyncInProgress);
  EXPECT_STREQ(T_GATEWAY_NAV_vGetGatewayMsgBuffer(), "Meshlane Sync Failed--Participation Cancelled");
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_NONE));
  EXPECT_EQ(Count("W377=1"), 0);  // the link never started recording
}

// The comparison before the set-up menu: against a link without entries
// every local slot below the bound counts as this unit's own; against a link
// holding one of them, that one counts on neither side.
TEST_F(NavSyncSim, TheHashComparisonCountsWhatIsOnOneSideOnly) {
  AddHere("A", 1), AddHere("B", 2), AddHere("C", 3);
  T_GATEWAY_NAV_vStartParticipating();
  Run();
  EXPECT_EQ(s_UnitUniqueWypts, 3);
  EXPECT_EQ(s_mLnkUniqueWypts, 0);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  EXPECT_EQ(s_ptMlinkSync, nullptr);

  OtherShares(Wpt("B", 2));
  OtherShares(Wpt("LINKONLY", 9));
  m_log.clear();
  T_GATEWAY_NAV_vStartParticipating();
  Run();
  EXPECT_TRUE(Logged("R24576/2"));
  EXPECT_EQ(s_UnitUniqueWypts, 2);
  EXPECT_EQ(s_mLnkUniqueWypts, 1);
}

// After its own synchronisation the other unit asks this one to take over
// what the link recorded meanwhile: a waypoint and a route added, a waypoint
// deleted. This unit reads the recorded slots, applies them, stays FULL and
// asks nothing back of the other unit.
TEST_F(NavSyncSim, TheOtherUnitsRecordedChangesAreTakenOverOnItsCommand) {
  const WAYPOINT a = Wpt("OLD", 10), b = Wpt("NEW", 20), c = Wpt("RTEPT", 30);
  OtherShares(a);
  AddHere("OLD", 10);
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
  ASSERT_TRUE(Write(kOther, GWN_REG_ND_SYNC_COMMAND, {NDC_START_SYNC_TRACKING}));
  OtherShares(b);
  std::vector<U16> del = Block(a);
  del.push_back(1), del.push_back(0);
  ASSERT_TRUE(Write(kOther, GWN_REG_DELETED_WAYPOINT, del));
  OtherSharesRoute("TRACKED", {b, c});
  ASSERT_TRUE(Write(kOther, GWN_REG_ND_SYNC_COMMAND, {NDC_START_REMOTE_TRACKED_SYNC}));
  ASSERT_NE(peer.attn[kHere][70] & NDA_SYNC_COMMAND, 0);
  T_GATEWAY_NAV_vHandleNDAttn(peer.attn[kHere][70]);
  Run();
  EXPECT_EQ(m_log.front(), "R377/1");
  EXPECT_TRUE(Logged("R12289/15"));  // the added waypoint's tracked slot
  EXPECT_TRUE(Logged("R12288/15"));  // the deleted one, still readable there
  EXPECT_TRUE(Logged("R16384/17"));  // the added route, message 0
  EXPECT_EQ(Find("OLD", 10), Here::ABSENT);
  EXPECT_EQ(Find("NEW", 20), Here::SHARED);
  EXPECT_EQ(RouteHere("TRACKED"), (std::vector<std::string>{"NEW", "RTEPT"}));
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  EXPECT_EQ(Count("W377=4"), 0);
  EXPECT_EQ(m_log.back(), "W377=3");
  ASSERT_NE(s_ptSyncResults, nullptr);
  EXPECT_FALSE(s_ptSyncResults->bLocallyInitiated);
  EXPECT_EQ(s_ptSyncResults->u16UnitWayptAdds, 1);
  EXPECT_EQ(s_ptSyncResults->u16UnitWayptDels, 1);
  EXPECT_EQ(s_ptSyncResults->u16UnitRouteAdds, 1);
  EXPECT_EQ(Item("SGNC"), 3u);  // changes made here are not the other unit's to count
  // The other unit closing its screen closes this one.
  ASSERT_TRUE(Write(kOther, GWN_REG_ND_SYNC_COMMAND, {NDC_CANCEL_SYNC_VIEW}));
  T_GATEWAY_NAV_vHandleNDAttn(NDA_SYNC_COMMAND);
  Serve();
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_EQ(s_ptSyncResults, nullptr);
}

// While the other unit synchronises, a participant shows the synchronisation
// screen with screen captures off; after its end is reported it leaves that
// state on the third 150 ms tick, with no storage-status read on the ticks
// before, and then reads the link's counts once.
TEST_F(NavSyncSim, TheOtherUnitsSynchronisationEndsOnTheThirdTickAfterItsFlagClears) {
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
  H_DATABASE_bUpdateValueU32(FCID("SCSC"), 1, P_NORMAL);
  Flag(1);
  EXPECT_TRUE(T_GATEWAY_NAV_bIsSyncInProgress());
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SYNC_VIEW);
  EXPECT_EQ(Item("SCSC"), 0u);
  for (int i = 0; i < 4; ++i) T_GATEWAY_NAV_vTimerTick();
  Serve();
  Flag(0);
  m_log.clear();
  for (int i = 0; i < 2; ++i) {
    T_GATEWAY_NAV_vTimerTick();
    Serve();
    EXPECT_TRUE(T_GATEWAY_NAV_bIsSyncInProgress()) << i;
  }
  EXPECT_TRUE(m_log.empty());
  T_GATEWAY_NAV_vTimerTick();
  Serve();
  EXPECT_FALSE(T_GATEWAY_NAV_bIsSyncInProgress());
  EXPECT_EQ(Count("R48/8"), 1);
}

// The share dialog's changes: a waypoint locked here leaves the link as a
// deleted waypoint, one now shared is sent; the others stay as they are.
TEST_F(NavSyncSim, ABulkShareRemovesWhatIsNoLongerSharedAndSendsWhatNowIs) {
  OtherShares(Wpt("A", 1)), OtherShares(Wpt("B", 2));
  const U16 a = AddHere("A", 1, true), c = AddHere("C", 3, true);
  AddHere("B", 2);
  {
    // The dialog has made C shared here.
    WAYPOINT w = *T_NAV_pGetWaypoint(c);
    w.bWpNotShared = 0;
    T_NAV_vSaveWaypoint(c, &w, TRUE, TRUE);
  }
  const U16 n = static_cast<U16>(std::max(a, c) + 1);
  auto *list = static_cast<BOOLEAN *>(H_MEMORY_pvCalloc(1, n));
  list[a] = 2, list[c] = 1;
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
  T_GATEWAY_NAV_vStartBulkWayptShare(n, list);
  RTXCMSG *p = L_MBOX_Receive(M_GATEWAY_NAV);
  ASSERT_NE(p, nullptr);
  T_GATEWAY_NAV_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  Run();
  EXPECT_EQ(LinkNames(peer), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(Count("W371="), 1);
  EXPECT_EQ(Count("W369="), 1);
  EXPECT_EQ(m_log.front(), "W377=1");  // no pre-synchronisation read: the link records at once
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  // A unit that does not take part gives the lists back at once.
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_NONE);
  T_GATEWAY_NAV_vStartBulkWayptShare(n, static_cast<BOOLEAN *>(H_MEMORY_pvCalloc(1, n)));
  EXPECT_EQ(L_MBOX_Receive(M_GATEWAY_NAV), nullptr);
}

// Deletions here at the end of a full receive go at most ten a tick.
TEST_F(NavSyncSim, DeletionsHereGoTenATick) {
  for (int i = 0; i < 25; ++i) AddHere(("HERE" + std::to_string(i)).c_str(), 10 + i);
  T_GATEWAY_NAV_vSelKeepMeshlaneData();
  Run();
  ASSERT_NE(s_ptSyncResults, nullptr);
  EXPECT_EQ(s_ptSyncResults->u16UnitWayptDels, 25);
  EXPECT_EQ(m_nTicks, 2);  // 10 at once, 10 on the next tick, 5 on the one after
  for (int i = 0; i < 25; ++i) EXPECT_EQ(Find(("HERE" + std::to_string(i)).c_str(), 10 + i), Here::ABSENT) << i;
}

// A shared route with points is locked here instead of sent when the other
// unit, on line, has no room for another route.
TEST_F(NavSyncSim, ARouteTheOtherUnitHasNoRoomForIsLockedHere) {
  const U16 a = AddHere("A", 1), b = AddHere("B", 2);
  SaveRouteHere("FULLUP", {a, b});
  ASSERT_TRUE(Write(kOther, GWN_REG_LOCAL_COUNTS, {0, 50, 0, 0}));  // its 50 shared routes
  s_bRemoteOnLine = TRUE;
  s_bRemoteParticipating = TRUE;
  T_GATEWAY_NAV_vSelKeepUnitData();
  Run();
  EXPECT_EQ(Count("W384="), 0);
  EXPECT_EQ(Count("W369="), 2);
  ASSERT_NE(s_ptSyncResults, nullptr);
  EXPECT_EQ(s_ptSyncResults->u16UnitRouteLocks, 1);
  bool bLocked = false;
  for (U16 i = 0; i < NAV_ROUTE_SLOTS; ++i)
    if (const ROUTE *r = T_NAV_pGetRoute(i); r != nullptr && strncmp(r->sName, "FULLUP", 6) == 0) bLocked = r->bRtNotShared;
  EXPECT_TRUE(bLocked);
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  // The other unit, there and taking part, is asked to take over the record.
  EXPECT_EQ(m_log.back(), "W377=4");
  EXPECT_EQ(s_eNavDataStatus, GWNAVDATA_REMOTE_SYNC_IN_PROGRESS);
}

// When the other unit goes during its own synchronisation, this unit takes
// over what the link recorded of it.
TEST_F(NavSyncSim, WhenTheOtherUnitGoesDuringItsSynchronisationThisUnitTakesOverTheRecord) {
  T_GATEWAY_NAV_vUpdateConnectionMode(NAVLINK_CONNECT_FULL);
  s_bRemoteOnLine = TRUE;
  Flag(1);
  ASSERT_TRUE(Write(kOther, GWN_REG_ND_SYNC_COMMAND, {NDC_START_SYNC_TRACKING}));
  OtherShares(Wpt("LEFTBEHIND", 40));
  auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
  m->Header.Cmd = CMD_ID_NEW_DATA;
  m->FourCharId = FCID("RONL");
  m->dbValue.u32Val = 0;
  m->bValid = TRUE;
  T_GATEWAY_NAV_vHandleMessage(&m->Header);
  EXPECT_TRUE(s_bLocalSyncInProgress);
  Run();
  EXPECT_EQ(m_log.front(), "R50/8");
  EXPECT_TRUE(Logged("R20480/1"));
  EXPECT_EQ(Find("LEFTBEHIND", 40), Here::SHARED);
  EXPECT_EQ(m_log.back(), "W377=3");  // nobody to hand the record on to
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_FULL));
  EXPECT_FALSE(T_GATEWAY_NAV_bIsSyncInProgress());
}

}  // namespace
