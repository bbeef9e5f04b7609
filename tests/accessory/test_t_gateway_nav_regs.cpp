// The navigation area of the link: waypoint blocks, route messages written
// and read back through a table of waypoints, the status readers, the table
// reads, the request frames, and the refusal of route messages that do not
// fit the transfer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LSVC/l_mbox.h"
#include "accessory/u_accessory.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "nav/t_nav_twr.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_gateway_nav_private.h"
#include "gateway_nav_support.h"
#include "util/u_crc16.h"

using namespace gateway_nav;
using namespace navtest;

namespace {

// Runs the link's message builders and readers against each other without a bus. A builder's frame
// is reduced to its 16-bit registers, which either are compared with fixed values or go back in as
// a reply for the matching reader. Waypoints come from a table in memory, reached through function
// pointers that the fixture installs, and the counts are the fixed values 11 to 14. The transfer
// records for reading and writing routes are shared state, so a test resets them before it starts
// a transfer. Requests that are sent rather than returned wait in the bus task's mailbox, which is
// emptied around each test.
void vCounts(S16 *a, S16 *b, S16 *c, S16 *d) { *a = 11, *b = 12, *c = 13, *d = 14; }

// Also fills the waypoint table: point i is stored under id i, so building a route overwrites the
// first nPoints entries of an earlier one.
ROUTE Route(int nPoints) {
  ROUTE r{};
  // Slots past the last point hold 0xFFFF, because 0 is a real id here.
  std::memset(r.anWaypoint, 0xFF, sizeof r.anWaypoint);
  r.nCount = static_cast<U32>(nPoints);
  r.u32DateTime = 1712345678u;
  // The name is exactly 20 characters and fills its field, so it has no terminating zero and is
  // compared by length.
  std::memcpy(r.sName, "ROUTE TO THE REEF 12", NAV_ROUTE_NAME_LEN);
  for (int i = 0; i < nPoints; ++i) {
    const U16 id = static_cast<U16>(i);
    g_table[id] = Wpt(i);
    r.anWaypoint[i] = id;
  }
  return r;
}

class GatewayNavRegs : public ::testing::Test {
 protected:
  // The hooks go in after the state reset. The mailbox is set directly, since no system start
  // message arrives here to look it up.
  void SetUp() override {
    H_DATABASE_vInit();
    vResetState();
    s_pfCopyWaypoint = bCopy;
    s_pfLocalWaypoint = u16Local;
    s_pfLocalCounts = vCounts;
    s_mboxAccTsk = M_ACC_COMM;
    vClearTable();
    Drain();
  }
  void TearDown() override {
    vResetState();
    Drain();
  }
  static void Free(MSG_SEND_2_ACCESSORY *m) {
    U_ACCESSORY_vFreeMessage(m);
  }
  static void Drain() {
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) Free(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p));
  }
  // Takes the waiting requests in sending order and frees them, so a second call returns only what
  // was sent in between.
  static std::vector<std::string> Frames() {
    std::vector<std::string> out;
    while (RTXCMSG *p = L_MBOX_Receive(M_ACC_COMM)) {
      auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(p);
      U8 t[ACC_COMM_TEXT_SIZE];
      // The formatter's return value is used as the text length.
      out.emplace_back(reinterpret_cast<char *>(t), T_ACC_COMM_u32FormatTx(m->pu8Transmit, m->u32TxCount, t));
      EXPECT_EQ(m->replyMailbox, M_GATEWAY_NAV);
      Free(m);
    }
    return out;
  }
};

TEST_F(GatewayNavRegs, WaypointBlockRoundTripArrivesSharedAndShown) {
  WAYPOINT w = Wpt(5);
  // Twelve characters fill the name, two to a register with the first in the high byte: "AB" is
  // 0x4142 in register 9 and "KL" is 0x4B4C in register 14.
  std::memcpy(w.sName, "ABCDEFGHIJKL", 12);
  w.bHide = 1;
  w.bWpNotShared = 1;
  w.u8Status = 3;
  U8 *frame = U_ACCESSORY_pu8GetTxMessageBuffer(WAYPOINT_BLOCK_REGISTERS, GATEWAY_ADDRESS);
  T_GATEWAY_NAV_vInsertWayPoint(frame, 0, &w);
  const std::vector<U16> regs = Registers(frame);
  H_MEMORY_vFree(frame);
  EXPECT_EQ(regs[0], 3u);  // hide and not-shared bits stay home
  EXPECT_EQ(regs[9], 0x4142);
  EXPECT_EQ(regs[14], 0x4B4C);
  EXPECT_EQ(regs[5], 0xFFFFu);  // negative x, high half first
  Reply r(regs);
  WAYPOINT back;
  // The whole record is compared below, so a byte that the reader leaves unset would show up as
  // 0xAA.
  std::memset(&back, 0xAA, sizeof back);
  T_GATEWAY_NAV_vExtractWayPoint(r.msg.pu8Receive, 0, &back);
  WAYPOINT expect = w;
  expect.bHide = 0;
  expect.bWpNotShared = 0;
  EXPECT_EQ(std::memcmp(&back, &expect, sizeof back), 0);
}

// Every message of a written route, in order, as register lists.
std::vector<std::vector<U16>> WriteRoute(const ROUTE &r) {
  // The builder takes its route, message number and point count from this shared record, so they
  // must be set before each call.
  s_tRouteWrite = ROUTE_MULTI_MESSAGE{};
  s_tRouteWrite.tNew_Route = r;
  s_tRouteWrite.u16Max_Messages = u16RouteMessages(r.nCount);
  std::vector<std::vector<U16>> out;
  for (U16 k = 0; k <= s_tRouteWrite.u16Max_Messages; ++k) {
    s_tRouteWrite.u16Message_Number = k;
    // For 13 points and messages 1, 2 and 3 this gives 13, 7 and 1, which are capped to 6, 6 and
    // 1. Message 0 is the header and the last is the status; both carry no points.
    const int left = static_cast<int>(r.nCount) - (k - 1) * ROUTE_POINTS_PER_MESSAGE;
    s_tRouteWrite.u16Waypoint_Count =
        (k == 0 || k == s_tRouteWrite.u16Max_Messages) ? 0 : static_cast<U16>(std::min(6, left));
    U8 *f = T_GATEWAY_NAV_pSetupRouteWriteMsg(GWN_REG_NEW_ROUTE);
    EXPECT_EQ(f[2] << 8 | f[3], GWN_REG_NEW_ROUTE + k);
    out.push_back(Registers(f));
    H_MEMORY_vFree(f);
  }
  return out;
}

// A point message has 3 leading registers and 15 for each waypoint: 6 points make 93, 2 make 33
// and 1 makes 18. The header is 17 and the written status 7. With no points, the status follows
// the header directly.
TEST_F(GatewayNavRegs, RouteMessageSizesByPointCount) {
  const struct {
    int points;
    std::vector<size_t> sizes;
  } cases[] = {
      {13, {17, 93, 93, 18, 7}},
      {0, {17, 7}},
      {6, {17, 93, 7}},
      {50, {17, 93, 93, 93, 93, 93, 93, 93, 93, 33, 7}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.points);
    const auto msgs = WriteRoute(Route(c.points));
    std::vector<size_t> sizes;
    for (const auto &m : msgs) sizes.push_back(m.size());
    EXPECT_EQ(sizes, c.sizes);
    // The status message names itself as the last: for 13 points it is message 4 of 4, then 0 and
    // the four counts.
    EXPECT_EQ(msgs.back(), (std::vector<U16>{static_cast<U16>(msgs.size() - 1), static_cast<U16>(msgs.size() - 1), 0,
                                             11, 12, 13, 14}));
  }
  EXPECT_EQ(s_MlinkStatus.u2WyptShared, 11);  // the secondary unit's own half
  EXPECT_EQ(s_MlinkStatus.u2RteLocked, 14);
}

TEST_F(GatewayNavRegs, RouteWrittenAndReadBackGivesLocalIds) {
  const ROUTE sent = Route(13);
  const auto msgs = WriteRoute(sent);
  ASSERT_EQ(msgs[0][0], 0);
  ASSERT_EQ(msgs[0][1], 4);
  EXPECT_EQ(msgs[0][7], ('R' << 8) | 'O');
  // The receiving unit has none of the waypoints yet: they are added.
  std::map<U16, WAYPOINT> sender = g_table;
  g_table.clear();
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bActive = TRUE;
  // Stops before the written status message, which has 7 registers where the one read back has 11.
  for (size_t k = 0; k + 1 < msgs.size(); ++k) {
    Reply r(msgs[k]);
    EXPECT_EQ(T_GATEWAY_NAV_vProcessRoute(&r.msg, TRUE), ROUTE_READ_MORE) << k;
  }
  // The status message as read carries the link's sequence and stored counts.
  Reply st({4, 4, 0, 0x0001, 0x0002, 2951, 51, 5, 6, 7, 8});
  EXPECT_EQ(T_GATEWAY_NAV_vProcessRoute(&st.msg, TRUE), ROUTE_READ_COMPLETE);
  EXPECT_EQ(s_u32MeshlaneSequenceNumber, 0x00010002u);
  // 2951 waypoints and 51 routes stored are one more than the link holds, so the free places stop
  // at 0 instead of going negative.
  EXPECT_EQ(s_MlinkStatus.mLnkWyptEmpty, 0);
  EXPECT_EQ(s_MlinkStatus.mLnkRteEmpty, 0);
  EXPECT_EQ(s_MlinkStatus.u1WyptShared, 5);
  EXPECT_EQ(s_MlinkStatus.u1RteLocked, 8);
  const ROUTE &got = s_tRouteRead.tNew_Route;
  EXPECT_EQ(got.nCount, 13u);
  EXPECT_EQ(got.u32DateTime, sent.u32DateTime);
  EXPECT_EQ(std::memcmp(got.sName, sent.sName, NAV_ROUTE_NAME_LEN), 0);
  // The receiver may give the points other ids, so the waypoints behind the ids are compared, not
  // the ids.
  for (int i = 0; i < 13; ++i) {
    ASSERT_NE(got.anWaypoint[i], NAV_NO_ITEM) << i;
    WAYPOINT expect = sender[sent.anWaypoint[i]];
    EXPECT_EQ(std::memcmp(&g_table[got.anWaypoint[i]], &expect, sizeof expect), 0) << i;
  }
  EXPECT_EQ(got.anWaypoint[13], NAV_NO_ITEM);
}

TEST_F(GatewayNavRegs, ModifyTransferSecondRouteUsesOffset) {
  // Old route of 7 points ends in message 2; the new route's points start
  // in message 3 with offset 12.
  const ROUTE r = Route(8);
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  s_tRouteRead.bOldNotNew = FALSE;
  // Message 3 would normally start at point (3 - 1) * 6 = 12; taking off the offset of 12 puts its
  // first point in slot 0.
  s_tRouteRead.u16Index_Offset = 12;
  // Seven old points take messages 1 and 2, eight new ones take 3 and 4, and the status is message
  // 5.
  s_tRouteRead.u16Max_Messages = 5;
  s_tRouteRead.tNew_Route.nCount = 8;
  std::vector<U16> regs{3, 5, 6};
  for (int i = 0; i < 6; ++i) {
    // This frame is only a means to get one waypoint's 15 registers.
    U8 *f = U_ACCESSORY_pu8GetTxMessageBuffer(15, GATEWAY_ADDRESS);
    T_GATEWAY_NAV_vInsertWayPoint(f, 0, &g_table[r.anWaypoint[i]]);
    for (U16 v : Registers(f)) regs.push_back(v);
    H_MEMORY_vFree(f);
  }
  Reply m(regs);
  EXPECT_EQ(T_GATEWAY_NAV_vProcessRoute(&m.msg, TRUE), ROUTE_READ_MORE);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s_tRouteRead.tNew_Route.anWaypoint[i], r.anWaypoint[i]);
}

TEST_F(GatewayNavRegs, RouteMessagesThatDoNotFitAreRefused) {
  const auto msgs = WriteRoute(Route(13));
  struct Case {
    const char *what;
    std::vector<U16> regs;
    bool bTruncate;
  };
  std::vector<U16> over50 = msgs[0];
  // The count is split over two registers, high half first.
  over50[3] = 0, over50[4] = 51;
  std::vector<U16> seven = msgs[1];
  seven[2] = 7;
  std::vector<U16> beyond = msgs[3];  // message 3 of a 13-point route carries 1 point
  // Messages 1 and 2 carry 12 points, so two more would make 14 in a route of 13.
  beyond[2] = 2;
  std::vector<U16> numberPastM = msgs[1];
  numberPastM[0] = 9;
  std::vector<U16> otherM = msgs[1];
  otherM[1] = 9;
  const Case cases[] = {
      {"count over 50", over50, false},      {"seven points", seven, false},
      {"past the route's end", beyond, false}, {"number beyond M", numberPastM, false},
      {"another M", otherM, false},          {"reply shorter than its points", msgs[1], true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    s_tRouteRead = ROUTE_MULTI_MESSAGE{};
    Reply h(msgs[0]);
    // The bad count sits in a header, so that case must come first in its transfer. The others
    // need a good header before them, which sets the 13 points and the 4 messages they are checked
    // against.
    if (c.regs != over50) {
      ASSERT_EQ(T_GATEWAY_NAV_vProcessRoute(&h.msg, TRUE), ROUTE_READ_MORE);
    }
    Reply r(c.regs);
    if (c.bTruncate) {
      // 40 registers arrive where six points need 93; the byte count is changed to agree, so only
      // the length is wrong.
      r.msg.u32RxCount = 3 + 2 * 40;
      r.bytes[2] = 80;
    }
    EXPECT_EQ(T_GATEWAY_NAV_vProcessRoute(&r.msg, TRUE), ROUTE_READ_REFUSED);
    // Even after a refusal the stored count must not run past the route's point array.
    EXPECT_LE(s_tRouteRead.tNew_Route.nCount, NAV_ROUTE_POINTS);
  }
}

TEST_F(GatewayNavRegs, StorageStatusReaders) {
  std::vector<U16> regs{0x1234, 0x5678, 2951, 12, 1, 2, 3, 4, 120, 30, 5, 6, 7, 8, 0, 0, 2, 0x0107};
  Reply r(regs);
  STORAGE_STATUS_BLOCK s;
  ASSERT_TRUE(bReadStorageStatus(&r.msg, 18, &s));
  EXPECT_EQ(s.u32Sequence, 0x12345678u);
  EXPECT_EQ(s.s16WaypointsStored, 2951);
  EXPECT_EQ(s.s16OtherRteLocked, 4);
  EXPECT_EQ(s.u16WaypointEntries, 120);
  EXPECT_EQ(s.u16TrackedRteDeleted, 8);
  EXPECT_EQ(s.u16LocalMode, 2);
  EXPECT_EQ(s.u16OtherStatus, 0x0107);
  EXPECT_FALSE(bReadStorageStatus(&r.msg, 7, &s));  // not a block this task reads
  // Ten registers are too few for the 14-register block but enough for the one of 8.
  Reply shortReply(std::vector<U16>(regs.begin(), regs.begin() + 10));
  EXPECT_FALSE(bReadStorageStatus(&shortReply.msg, 14, &s));
  EXPECT_TRUE(bReadStorageStatus(&shortReply.msg, 8, &s));
  PRESYNC_BLOCK p;
  Reply pre({10, 3, 4, 5, 6, 7, 120, 25});
  ASSERT_TRUE(bReadPreSync(&pre.msg, &p));
  EXPECT_EQ(p.s16WaypointsStored, 10);
  EXPECT_EQ(p.u16RouteEntries, 25);
  // Entry counts size the tracking lists and hash tables: more than the link
  // holds refuses the block.
  const struct {
    U16 u16Waypoints, u16Routes;
    bool bTaken;
  } limits[] = {{2950, 50, true}, {2951, 50, false}, {2950, 51, false}, {0xFFFF, 0xFFFF, false}};
  for (const auto &c : limits) {
    SCOPED_TRACE(c.u16Waypoints);
    Reply big({10, 3, 4, 5, 6, 7, c.u16Waypoints, c.u16Routes});
    EXPECT_EQ(bReadPreSync(&big.msg, &p) != FALSE, c.bTaken);
  }
}

TEST_F(GatewayNavRegs, FreePlacesTableReadsAndGridCommand) {
  const struct {
    S16 stored;
    U16 max;
    S16 free;
  } places[] = {{2951, 2950, 0}, {2950, 2950, 0}, {2949, 2950, 1}, {0, 2950, 2950}, {50, 50, 0}, {51, 50, 0}, {49, 50, 1}};
  for (const auto &c : places) EXPECT_EQ(s16FreePlaces(c.stored, c.max), c.free) << c.stored;
  std::vector<std::pair<int, int>> reads;
  U16 done = 0;
  // Reads go in steps of at most 50: 50, 50 and 20 make 120, and then the count is 0. The limit of
  // 10 ends the loop should the count never reach 0.
  for (int n = nTableReadCount(120, done); n > 0 && reads.size() < 10; n = nTableReadCount(120, done)) {
    reads.emplace_back(GWN_REG_WAYPOINT_HASH + done, n);
    done = static_cast<U16>(done + n);
  }
  EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{0x6000, 50}, {0x6032, 50}, {0x6064, 20}}));
  // 45 degrees is 0x2D, with bit 15 set to mark a rotation.
  EXPECT_EQ(u16GridRotateCommand(45), 0x802D);
  // The hash the link compares: the augmented CRC-16 of the store.
  const U8 check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
  U16 crc = 0;
  U_CRC16_vCrc16(&crc, check, 9, TRUE);
  EXPECT_EQ(crc, 0xBEEF);
  // FALSE carries on from the CRC so far. The two zero bytes complete the augmented form and give
  // 0x31C3, the usual check value for these nine digits.
  U_CRC16_vCrc16(&crc, check + 9, 2, FALSE);
  EXPECT_EQ(crc, 0x31C3);
  // The store's waypoint hash is that CRC over the record as stored.
  const WAYPOINT w = Wpt(3);
  U8 record[sizeof w];
  std::memcpy(record, &w, sizeof w);
  crc = 0;
  U_CRC16_vCrc16(&crc, record, sizeof record, TRUE);
  EXPECT_EQ(T_NAV_TWR_u16HashWaypoint(&w), crc);
}

TEST_F(GatewayNavRegs, RequestFrames) {
  T_GATEWAY_NAV_vRequestUnitType();
  T_GATEWAY_NAV_vRequestConnectStatus(RESPONSE_STARTUP_SEQUENCE__FETCH_CONNECTION_STATUS);
  T_GATEWAY_NAV_vRequestPreSyncStorage();
  T_GATEWAY_NAV_vClearNDAttnFlags(NDA_NEW_ROUTE);
  // Each frame is Modbus ASCII: address, function, register, count and a checksum that brings the
  // byte sum to zero. In the first, 3 + 3 + 1 = 7 gives F9.
  EXPECT_EQ(Frames(), (std::vector<std::string>{":030300000001F9\r\n", ":030300300012B8\r\n", ":030300320008C0\r\n",
                                                ":031000460001020100A3\r\n"}));
  // The synchronisation commands: one register at 377 (0x179).
  T_GATEWAY_NAV_vStartMLSyncTracking(RESPONSE_STARTTRACKING_START_LOCALSYNC);
  T_GATEWAY_NAV_vStopMLSyncTracking();
  T_GATEWAY_NAV_vSendMLBulkDeleteTracked();
  T_GATEWAY_NAV_vSendRemoteStartTrackedSync();
  T_GATEWAY_NAV_vSendCancelSyncView(FALSE);  // nobody there to read it
  T_GATEWAY_NAV_vSendCancelSyncView(TRUE);
  std::vector<std::string> sync;
  // Nineteen characters are the colon and nine bytes, up to the command value, without the
  // checksum.
  for (const std::string &f : Frames()) sync.push_back(f.substr(0, 19));
  EXPECT_EQ(sync, (std::vector<std::string>{":031001790001020001", ":031001790001020002", ":031001790001020003",
                                            ":031001790001020004", ":031001790001020005"}));
  s_tRouteRead = ROUTE_MULTI_MESSAGE{};
  T_GATEWAY_NAV_vRequestRecvSyncRoute(2);  // 0x2000 + 64, message 0
  EXPECT_EQ(Frames()[0].substr(0, 13), ":030320400011");
  // The record is still at message 0 after the reset, so this asks for the header at 0x1A0.
  T_GATEWAY_NAV_vRequestNextEdittedRoute();  // two headers: 31 registers
  s_tRouteRead.u16Message_Number = 2, s_tRouteRead.u16Max_Messages = 4, s_tRouteRead.u16Waypoint_Count = 6;
  T_GATEWAY_NAV_vRequestNextNewRoute();
  // Message 4 of 4 is the status, so 11 registers are asked for although the point count is still
  // 6.
  s_tRouteRead.u16Message_Number = 4;
  T_GATEWAY_NAV_vRequestNextNewRoute();
  const auto f = Frames();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].substr(0, 13), ":030301A0001F");
  EXPECT_EQ(f[1].substr(0, 13), ":03030182005D");
  EXPECT_EQ(f[2].substr(0, 13), ":0303018400" "0B");
}

}  // namespace
