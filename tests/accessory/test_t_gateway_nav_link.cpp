// The navigation-data link task and its encodings against the simulated
// link accessory's navigation area: the start-up of the second unit on a
// fresh link, the mode the link keeps for each unit, waypoints shared
// through the link's store with its sequence number, hash table and
// tracking list, a route written message by message by one unit and read
// whole by the other, and a route announced while the reader's store is
// held by another task.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "acc_sim.h"
#include "gateway_nav_support.h"
#include "accessory/t_gateway_nav.h"
#include "accessory/u_accessory.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "gateway_link_setup.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "system_state.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_private.h"
#include "t_gateway_nav_task.h"

using namespace gateway_nav;
using namespace navtest;

namespace {

void vCounts(S16 *a, S16 *b, S16 *c, S16 *d) { *a = 10, *b = 0, *c = 2, *d = 0; }
void vFree(S16 *w, S16 *r) { *w = 2900, *r = 40; }

// A waypoint's 15-register block as the encoder writes it.
std::vector<U16> Block(const WAYPOINT &w) {
  U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(WAYPOINT_BLOCK_REGISTERS, GATEWAY_ADDRESS);
  T_GATEWAY_NAV_vInsertWayPoint(f, 0, &w);
  std::vector<U16> out = Registers(f);
  H_MEMORY_vFree(f);
  return out;
}

class NavLinkSim : public ::testing::Test {
 protected:
  GatewayPeer peer;
  std::vector<std::string> m_log;  // "R<reg>/<n>" and "W<reg>=<first value>"

  void SetUp() override {
    vFreshTask(vCounts, vFree);
    s_pfCopyWaypoint = bCopy;
    s_pfLocalWaypoint = u16Local;
    vClearTable();
  }
  void TearDown() override {
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM))
      U_ACCESSORY_vFreeMessage(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
    while (RTXCMSG *p = L_MBOX_Receive(M_GATEWAY)) {
      H_MEMORY_vFree(reinterpret_cast<GATEWAY_DATA_MESSAGE *>(p)->gwdata);
      H_MEMORY_vFree(p);
    }
    vResetTaskState();
    vResetState();
  }
  // Every request of the task answered by the simulated link as this unit.
  void Serve(int unit, int nMax = 40) {
    vServe([this, unit](const std::vector<U8> &r) { return peer.Answer(unit, r); }, &m_log, nMax);
  }

  void Start(int unit) {
    auto *m = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
    m->Header.Cmd = CMD_ID_NEW_DATA;
    m->FourCharId = FCID("NLUF");
    m->dbValue.u32Val = TRUE;
    m->bValid = TRUE;
    T_GATEWAY_NAV_vHandleMessage(&m->Header);
    Serve(unit);
  }
  // A unit's write of registers from reg on; TRUE when the link took it.
  bool Write(int unit, unsigned reg, const std::vector<U16> &regs) {
    std::vector<U8> req = {GATEWAY_ADDRESS,
                           ACC_PRESET_MULTIPLE_REGISTERS,
                           static_cast<U8>(reg >> 8),
                           static_cast<U8>(reg),
                           0,
                           static_cast<U8>(regs.size()),
                           static_cast<U8>(2 * regs.size())};
    for (U16 r : regs) req.push_back(static_cast<U8>(r >> 8)), req.push_back(static_cast<U8>(r));
    const std::vector<U8> a = peer.Answer(unit, req);
    return a.size() == 6 && a[1] == ACC_PRESET_MULTIPLE_REGISTERS;
  }
  // Unit 0 writes a new route message by message, as its link task frames
  // them; before(k) runs before message k is written.
  void WriteNewRoute(const ROUTE &route, const std::function<void(U16)> &before = [](U16) {}) {
    s_tRouteWrite = ROUTE_MULTI_MESSAGE{};
    s_tRouteWrite.tNew_Route = route;
    s_tRouteWrite.u16Max_Messages = u16RouteMessages(route.nCount);
    const U16 M = s_tRouteWrite.u16Max_Messages;
    for (U16 k = 0; k <= M; ++k) {
      s_tRouteWrite.u16Message_Number = k;
      s_tRouteWrite.u16Waypoint_Count =
          (k == 0 || k == M) ? 0 : static_cast<U16>(std::min<U32>(6, route.nCount - (k - 1) * 6u));
      U8 *f = T_GATEWAY_NAV_pSetupRouteWriteMsg(GWN_REG_NEW_ROUTE);
      const std::vector<U16> regs = Registers(f);
      H_MEMORY_vFree(f);
      before(k);
      ASSERT_TRUE(Write(0, GWN_REG_NEW_ROUTE + k, regs)) << k;
    }
  }
  // A unit's read of n registers from reg (empty when refused).
  std::vector<U16> Read(int unit, unsigned reg, unsigned n) {
    const std::vector<U8> a = peer.Answer(unit, {GATEWAY_ADDRESS, ACC_READ_HOLDING_REGISTERS, static_cast<U8>(reg >> 8),
                                                 static_cast<U8>(reg), static_cast<U8>(n >> 8), static_cast<U8>(n)});
    std::vector<U16> out;
    if (a.size() != 3 + 2 * n || a[1] != ACC_READ_HOLDING_REGISTERS) return out;
    for (unsigned i = 0; i < n; ++i) out.push_back(static_cast<U16>(a[3 + 2 * i] << 8 | a[4 + 2 * i]));
    return out;
  }
};

// A fresh link: unit 0 is told it is the first unit and unit 1 the second;
// the second reads its type, writes its counts, reads the connection block
// and the pre-sync block, and is offered all four ways to take part. Exit
// gives 'CNLC' 4, which the link keeps as this unit's mode once the host
// status carries it, and the next start-up then stays idle.
TEST_F(NavLinkSim, TheSecondUnitOnAFreshLinkIsOfferedTheSetupMenuAndExitKeepsNone) {
  EXPECT_EQ(Read(0, 0, 1), std::vector<U16>{0});
  EXPECT_EQ(Read(1, 0, 1), std::vector<U16>{1});
  ASSERT_TRUE(Write(0, 52, {7, 1, 3, 0}));  // the first unit's counts
  Start(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "W52=10", "R48/18", "R50/8"}));
  EXPECT_FALSE(s_bPrimaryUnit);
  EXPECT_EQ(s_u32MeshlaneSequenceNumber, peer.navSequence);
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_SETUP_MENU);
  ASSERT_EQ(s_CurMenuCtrl.s8Count, 4);
  EXPECT_STREQ((*s_CurMenuCtrl.pItems[0]->pText)[0], "Fully participate in the network");
  EXPECT_EQ(s_MlinkStatus.u1WyptShared, 7);                    // the other unit's counts from the link
  EXPECT_EQ(Read(0, 52, 4), (std::vector<U16>{10, 2, 0, 0}));  // and ours for it: shared waypoints, routes, locked ones
  EXPECT_EQ(Read(1, 64, 1), std::vector<U16>{NAVLINK_CONNECT_UNKNOWN});

  Key(KEY_BIT_EXIT);
  EXPECT_EQ(Item("CNLC"), static_cast<U32>(NAVLINK_CONNECT_NONE));
  ASSERT_TRUE(Write(1, 65, {static_cast<U16>(1 | Item("CNLC") << 1)}));  // the link task's host status
  EXPECT_EQ(Read(1, 64, 1), std::vector<U16>{NAVLINK_CONNECT_NONE});
  EXPECT_EQ(Read(0, 64, 1), std::vector<U16>{NAVLINK_CONNECT_UNKNOWN});  // the other unit's own is apart
  EXPECT_EQ(Read(0, 65, 1), std::vector<U16>{9});

  TearDown();
  SetUp();
  m_log.clear();
  Start(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"R0/1", "W52=10", "R48/18"}));
  EXPECT_EQ(s_eNavDataViewState.load(), GWNAVDATA_NO_VIEW);
  EXPECT_FALSE(T_GATEWAY_NAV_bIsParticipating());
  // The first unit is the primary one.
  TearDown();
  SetUp();
  Start(0);
  EXPECT_TRUE(s_bPrimaryUnit);
}

// A waypoint written by one unit lands in the link's store: the other unit
// is told by its attention words, reads it with the sequence and counts in
// front, finds it in the hash table and by slot; a second write of the same
// waypoint changes nothing; tracking records added and deleted slots.
TEST_F(NavLinkSim, WaypointsSharedThroughTheLinkStore) {
  const WAYPOINT a = Wpt(1), b = Wpt(2);
  std::vector<U16> wa = Block(a);
  wa.push_back(5), wa.push_back(1);  // the sender's shared and locked waypoints
  ASSERT_TRUE(Write(0, 369, wa));
  EXPECT_EQ(peer.attn[1][70], 1);
  EXPECT_EQ(peer.attn[1][4] & 0x020D, 0x020D);
  EXPECT_EQ(peer.attn[0][70], 0);  // never the writer's own
  EXPECT_EQ(peer.navSequence, 2u);
  const std::vector<U16> got = Read(1, 369, 20);
  ASSERT_EQ(got.size(), 20u);
  EXPECT_EQ(std::vector<U16>(got.begin(), got.begin() + 5), (std::vector<U16>{0, 2, 1, 5, 1}));
  Reply r(got);
  WAYPOINT back;
  T_GATEWAY_NAV_vExtractWayPoint(r.msg.pu8Receive, 5, &back);
  EXPECT_EQ(std::memcmp(&back, &a, sizeof a), 0);
  ASSERT_TRUE(Write(1, 70, {1}));  // the bit written back clears it
  EXPECT_EQ(peer.attn[1][70], 0);

  // The storage status as the task reads it.
  Reply st(Read(1, 48, 14));
  STORAGE_STATUS_BLOCK s;
  ASSERT_TRUE(bReadStorageStatus(&st.msg, 14, &s));
  EXPECT_EQ(s.u32Sequence, 2u);
  EXPECT_EQ(s.s16WaypointsStored, 1);
  EXPECT_EQ(s.u16WaypointEntries, 1);
  const U16 hash = GatewayPeer::u16BlockHash(Block(a));
  EXPECT_EQ(Read(1, 0x6000, 1), std::vector<U16>{hash});
  EXPECT_NE(hash, 0);
  EXPECT_EQ(Read(1, 0x1001, 15), Block(a));
  EXPECT_EQ(Read(1, 0x3000, 15), Block(a));

  // The same waypoint again: announced, but the store stays as it was.
  ASSERT_TRUE(Write(0, 369, wa));
  EXPECT_EQ(peer.navSequence, 2u);
  EXPECT_EQ(peer.NavStored(false), 1);

  // Tracking on: the untouched slot is 8, an added one 1, a deleted one 2.
  ASSERT_TRUE(Write(1, 377, {NDC_START_SYNC_TRACKING}));
  EXPECT_EQ(peer.attn[0][70], 0);  // the link's own command
  std::vector<U16> wb = Block(b);
  wb.push_back(6), wb.push_back(1);
  ASSERT_TRUE(Write(0, 369, wb));
  EXPECT_EQ(Read(1, 0x5000, 2), (std::vector<U16>{8, 1}));
  std::vector<U16> del = Block(a);
  del.push_back(5), del.push_back(1);
  ASSERT_TRUE(Write(0, 371, del));
  EXPECT_EQ(peer.attn[1][70], 1 | 4);
  EXPECT_EQ(Read(1, 0x5000, 2), (std::vector<U16>{2, 1}));
  EXPECT_EQ(Read(1, 56, 6), (std::vector<U16>{2, 0, 1, 0, 1, 0}));  // entries, added, deleted
  EXPECT_EQ(Read(1, 0x6000, 2), (std::vector<U16>{0, GatewayPeer::u16BlockHash(Block(b))}));
  // Writing its number into slot 2 removes it from the link.
  ASSERT_TRUE(Write(1, 0x1002, {2}));
  EXPECT_EQ(peer.NavStored(false), 0);
  EXPECT_EQ(peer.navSequence, 5u);
  EXPECT_FALSE(Write(1, 0x1002, {3}));       // a number not its own is refused
  EXPECT_TRUE(Read(1, 0x6000, 51).empty());  // tables are read 50 at a time
}

// A route of 13 points written message by message by unit 0 and read by
// unit 1 at the sizes the reader asks: the attention comes with the status
// message, which the link reads back with its sequence and stored counts;
// the reader ends with the route whole; the route tracking list records
// its adding and its deleting.
TEST_F(NavLinkSim, ARouteWrittenByOneUnitIsReadWholeByTheOther) {
  ROUTE route{};
  std::memset(route.anWaypoint, 0xFF, sizeof route.anWaypoint);
  route.nCount = 13;
  route.u32DateTime = 1712345678u;
  std::memcpy(route.sName, "ROUTE TO THE REEF 12", NAV_ROUTE_NAME_LEN);
  for (U16 i = 0; i < 13; ++i) g_table[i] = Wpt(i), route.anWaypoint[i] = i;
  ASSERT_TRUE(Write(1, 377, {NDC_START_SYNC_TRACKING}));
  const U16 M = u16RouteMessages(route.nCount);
  ASSERT_EQ(M, 4);
  WriteNewRoute(route, [this](U16 k) { EXPECT_EQ(peer.attn[1][70], 0) << k; });  // nothing before the transfer is whole
  EXPECT_EQ(peer.attn[1][70], 256);
  EXPECT_EQ(peer.NavStored(true), 1);
  EXPECT_EQ(peer.navSequence, 2u);
  EXPECT_NE(Read(1, 0x6F00, 1), std::vector<U16>{0});
  EXPECT_EQ(Read(1, 0x5F00, 1), std::vector<U16>{1});  // added while tracking was on
  EXPECT_EQ(Read(1, 58, 4), (std::vector<U16>{0, 1, 0, 0}));

  // The other unit holds none of the points yet.
  g_table.clear();
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bActive = TRUE;
  const unsigned sizes[] = {17, 93, 93, 18, 11};
  for (U16 k = 0; k <= M; ++k) {
    Reply r(Read(1, GWN_REG_NEW_ROUTE + k, sizes[k]));
    EXPECT_EQ(T_GATEWAY_NAV_vProcessRoute(&r.msg, TRUE), k == M ? ROUTE_READ_COMPLETE : ROUTE_READ_MORE) << k;
  }
  EXPECT_EQ(s_u32MeshlaneSequenceNumber, 2u);
  EXPECT_EQ(s_MlinkStatus.mLnkRteFull, 1);
  EXPECT_EQ(s_MlinkStatus.u1WyptShared, 10);  // the writer's counts after the link's
  const ROUTE &got = s_tRouteRead.tNew_Route;
  ASSERT_EQ(got.nCount, 13u);
  EXPECT_EQ(std::memcmp(got.sName, route.sName, NAV_ROUTE_NAME_LEN), 0);
  for (int i = 0; i < 13; ++i) {
    const WAYPOINT w = Wpt(i);
    EXPECT_EQ(std::memcmp(&g_table[got.anWaypoint[i]], &w, sizeof w), 0) << i;
  }
  // The same route deleted: gone from the link, the other unit told.
  ASSERT_TRUE(Write(1, 70, {256}));
  s_tRouteWrite.tNew_Route = route;
  s_tRouteWrite.u16Max_Messages = 1;
  for (U16 k = 0; k <= 1; ++k) {
    s_tRouteWrite.u16Message_Number = k;
    s_tRouteWrite.u16Waypoint_Count = 0;
    U8 *f = T_GATEWAY_NAV_pSetupRouteWriteMsg(GWN_REG_DELETED_ROUTE);
    const std::vector<U16> regs = Registers(f);
    H_MEMORY_vFree(f);
    ASSERT_TRUE(Write(0, GWN_REG_DELETED_ROUTE + k, regs));
  }
  EXPECT_EQ(peer.attn[1][70], 2048);
  EXPECT_EQ(peer.NavStored(true), 0);
  EXPECT_EQ(Read(1, 0x6F00, 1), std::vector<U16>{0});
  EXPECT_EQ(Read(1, 0x5F00, 1), std::vector<U16>{2});         // deleted while tracking was on
  EXPECT_EQ(Read(1, 58, 4), (std::vector<U16>{0, 0, 0, 1}));  // its slot counts as deleted only
}

// A route the other unit announces while another task holds this unit's
// store is left on the link with its bit set; the link raises no attention
// for it again, and once the store is free the unit reads it again at its
// next ticks: the route arrives whole, and only then is its bit cleared.
TEST_F(NavLinkSim, ARouteAnnouncedWhileTheStoreIsHeldArrivesAtTheNextTicks) {
  ROUTE route{};
  std::memset(route.anWaypoint, 0xFF, sizeof route.anWaypoint);
  route.nCount = 13;
  route.u32DateTime = 1712345679u;
  std::memcpy(route.sName, "HELD BACK ROUTE", 15);
  std::vector<std::string> names;
  for (U16 i = 0; i < 13; ++i) g_table[i] = Wpt(i), route.anWaypoint[i] = i, names.push_back(Wpt(i).sName);
  WriteNewRoute(route);
  ASSERT_EQ(peer.attn[1][70], NDA_NEW_ROUTE);
  // Unit 1 keeps the points in its own store; its link task has cleared the
  // attention word's bits before it passed register 70 on. Another task
  // takes the store as the route's last message comes.
  vResetState();
  s_bGatewayFound = TRUE;
  s_bIsParticipating = TRUE;
  peer.attn[1][4] = 0;
  Attention(peer.attn[1][70]);
  Serve(1, u16RouteMessages(route.nCount));
  WithStoreHeld([this] { Serve(1); });
  EXPECT_EQ(m_log.size(), u16RouteMessages(route.nCount) + 1u);  // the whole transfer read
  EXPECT_TRUE(RouteHere("HELD BACK ROUTE").empty());
  EXPECT_EQ(peer.attn[1][70], NDA_NEW_ROUTE);  // left on the link for this unit
  EXPECT_FALSE(s_bNavDataInProgress);

  m_log.clear();
  for (int tick = 0; tick < 3 && RouteHere("HELD BACK ROUTE").empty(); ++tick) {
    T_GATEWAY_NAV_vTimerTick();
    Serve(1);
  }
  EXPECT_EQ(RouteHere("HELD BACK ROUTE"), names);
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.back(), "W70=256");
  EXPECT_EQ(peer.attn[1][70], 0);
  EXPECT_EQ(peer.attn[1][4], 0);  // the link was quiet all along
  EXPECT_FALSE(s_bNavDataInProgress);
}

}  // namespace
