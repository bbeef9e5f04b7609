// The peer spaces of the waypoint table: addresses of this unit, binding and
// unbinding peers (the fourth refused, a freed space taken again emptied),
// received slices applied by operation and status, slices refused before
// they touch anything, and the change notices of the own waypoints with the
// changes of a bulk operation coalesced into one whole-table notice.
#include <arpa/inet.h>

#include "net_fixture.h"

namespace {

// Calls the peer space functions directly, without the message handlers, and checks two results:
// the slots of the waypoint table and the change notices. Spaces::SetUp registers Record in place
// of the service's callback, so a notice ends in s_notices and no slice is posted. Space 0 holds
// this unit's waypoints, and a bound peer has one of the spaces from 1 on. s_notices is shared by
// the tests and cleared before each one.
struct NOTICE {
  U32 ip;
  U16 first, count;
  bool bRecords;
  NAV_NETWORK_OP op;
  std::string name;  // the first record's name
};
std::vector<NOTICE> s_notices;

// Copies the name during the call, so a notice can still be checked after its slot has changed; a
// null record pointer gives an empty name.
void Record(U32 ip, U16 first, U16 count, WAYPOINT *p, NAV_NETWORK_OP op) {
  s_notices.push_back({ip, first, count, p != nullptr, op, p != nullptr ? Name(*p) : ""});
}

class Spaces : public NavNetwork {
 protected:
  void SetUp() override {
    NavNetwork::SetUp();
    s_notices.clear();
    T_NAV_NETWORK_vStart(OWN, Record);
  }
  static WAYPOINT Wp(const char *name, U8 status = WAYPOINT_STATUS_WAYPOINT) {
    return MakeWaypoint(name, 1000, 2000, status);
  }
};

TEST_F(Spaces, TheUnitsOwnAddressesAreSpaceZeroAndOthersUnbound) {
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(0), 0);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(htonl(INADDR_LOOPBACK)), 0);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(OWN), 0);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(A), -1);
  // An unbound address gives -1, which differs from the 0 of a bound but empty space.
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(A), -1);
  // None of them can be unbound.
  for (U32 ip : {0u, htonl(INADDR_LOOPBACK), OWN, A}) EXPECT_EQ(T_NAV_NETWORK_nDeletePeer(ip), -1) << ip;
}

TEST_F(Spaces, AFourthPeerIsRefusedUntilASpaceIsFreedAndThenGetsItEmptied) {
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(A), 1);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(B), 2);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(C), 3);
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(B), 2) << "a bound peer keeps its space";
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(D), -1);
  const WAYPOINT w = Wp("D ONE");
  EXPECT_FALSE(T_NAV_NETWORK_bSetWaypointData(D, 0, 1, &w, NAV_NETWORK_OP_ADD));

  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(B, 7, 1, &w, NAV_NETWORK_OP_ADD));
  // The result is one past the highest slot in use: slot 7 gives 8.
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(B), 8);
  EXPECT_EQ(T_NAV_NETWORK_nDeletePeer(B), 2);
  EXPECT_EQ(twr::s_Waypoint[2][7].u8Status, WAYPOINT_STATUS_FREE) << "unbinding empties the space";
  // Written straight into the freed space, so that the check below proves that binding clears it
  // and does not rely on the earlier unbinding.
  PutWaypoint(2, 9, Wp("STALE"));
  EXPECT_EQ(T_NAV_NETWORK_nAddPeer(D), 2);
  EXPECT_EQ(twr::s_Waypoint[2][9].u8Status, WAYPOINT_STATUS_FREE) << "binding empties the space first";
  EXPECT_EQ(T_NAV_NETWORK_nGetMaxWaypointIndex(D), 0);
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(D, 0, 1, &w, NAV_NETWORK_OP_ADD));
  EXPECT_EQ(Name(twr::s_Waypoint[2][0]), "D ONE");
}

TEST_F(Spaces, SlicesAreAppliedByOperationAndStatus) {
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(A), 1);
  // The five records go to slots 10 to 14, one status each; the group header and the free record
  // leave their slots free.
  const WAYPOINT add[] = {Wp("ONE"), Wp("TWO", WAYPOINT_STATUS_TEMPORARY), Wp("MOB", WAYPOINT_STATUS_MOB),
                          Wp("FREE", WAYPOINT_STATUS_FREE), Wp("GROUP", GROUP_STATUS_HEADER)};
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(A, 10, 5, add, NAV_NETWORK_OP_ADD));
  EXPECT_EQ(Name(twr::s_Waypoint[1][10]), "ONE");
  EXPECT_EQ(Name(twr::s_Waypoint[1][11]), "TWO");
  EXPECT_EQ(Name(twr::s_Waypoint[1][12]), "MOB");
  EXPECT_EQ(twr::s_Waypoint[1][13].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(twr::s_Waypoint[1][14].u8Status, WAYPOINT_STATUS_FREE) << "a group slot is never taken";
  // One refresh for the whole slice, not one for each record.
  EXPECT_EQ(NAVD_nCount("manager refresh directory"), 1);

  // Edit: a record of status 0 deletes its slot, a group status is skipped.
  const WAYPOINT edit[] = {Wp("ONE EDITED"), Wp("", WAYPOINT_STATUS_FREE), Wp("GROUP", GROUP_STATUS_BODY)};
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(A, 10, 3, edit, NAV_NETWORK_OP_EDIT));
  EXPECT_EQ(Name(twr::s_Waypoint[1][10]), "ONE EDITED");
  EXPECT_EQ(twr::s_Waypoint[1][11].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_EQ(Name(twr::s_Waypoint[1][12]), "MOB");

  // Delete reads no records; a count of 0 changes nothing.
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(A, 12, 0, nullptr, NAV_NETWORK_OP_DELETE));
  EXPECT_EQ(Name(twr::s_Waypoint[1][12]), "MOB");
  ASSERT_TRUE(T_NAV_NETWORK_bSetWaypointData(A, 10, 3, nullptr, NAV_NETWORK_OP_DELETE));
  for (U32 slot = 10; slot < 13; ++slot) EXPECT_EQ(twr::s_Waypoint[1][slot].u8Status, WAYPOINT_STATUS_FREE);

  // The operations are 0 add, 1 edit and 2 delete, so 3 is the first value outside them.
  EXPECT_FALSE(T_NAV_NETWORK_bSetWaypointData(A, 0, 1, add, static_cast<NAV_NETWORK_OP>(3)));
  // A slice naming this unit changes nothing and is still taken.
  EXPECT_TRUE(T_NAV_NETWORK_bSetWaypointData(0, 20, 1, add, NAV_NETWORK_OP_ADD));
  EXPECT_EQ(twr::s_Waypoint[0][20].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_TRUE(s_notices.empty()) << "received waypoints are never reported back";
}

TEST_F(Spaces, ASliceReachingPastTheTableOrWithoutRecordsIsRefusedWhole) {
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(A), 1);
  std::vector<WAYPOINT> two = {Wp("LAST"), Wp("BEYOND")};
  // Slots run from 0 to 2999, so first plus count may reach 3000 at most: 2999 + 2 = 3001 is
  // refused. The pair of 65535 adds up to 131070, more than 16 bits can hold, and must not pass by
  // wrapping.
  struct {
    U16 first, count;
    const WAYPOINT *records;
    NAV_NETWORK_OP op;
  } const cases[] = {{2999, 2, two.data(), NAV_NETWORK_OP_ADD},
                     {2999, 2, two.data(), NAV_NETWORK_OP_EDIT},
                     {2999, 2, nullptr, NAV_NETWORK_OP_DELETE},
                     {3000, 1, two.data(), NAV_NETWORK_OP_ADD},
                     {65535, 65535, two.data(), NAV_NETWORK_OP_ADD},
                     {5, 1, nullptr, NAV_NETWORK_OP_ADD},
                     {5, 1, nullptr, NAV_NETWORK_OP_EDIT}};
  // Sits in the one slot that a slice from 2999 could still reach, so a partial add, edit or
  // delete would show.
  PutWaypoint(1, 2999, Wp("KEPT"));
  for (const auto &c : cases) {
    EXPECT_FALSE(T_NAV_NETWORK_bSetWaypointData(A, c.first, c.count, c.records, c.op)) << c.first << "+" << c.count;
  }
  EXPECT_EQ(Name(twr::s_Waypoint[1][2999]), "KEPT");
  EXPECT_EQ(twr::s_Waypoint[1][5].u8Status, WAYPOINT_STATUS_FREE);
  std::vector<WAYPOINT> out(2);
  EXPECT_FALSE(T_NAV_NETWORK_bFetchWaypointData(A, 2999, 2, out.data()));
  EXPECT_TRUE(T_NAV_NETWORK_bFetchWaypointData(A, 2999, 1, out.data()));
  EXPECT_EQ(Name(out[0]), "KEPT");
}

TEST_F(Spaces, OwnChangesAreReportedWithTheirRecords) {
  const WAYPOINT w = Wp("PIKE HOLE");
  // The id returned is the slot number, as the notice's first slot shows.
  const U16 id = T_NAV_nAddWaypoint(const_cast<WAYPOINT *>(&w), FALSE);
  ASSERT_NE(id, NAV_NO_ITEM);
  ASSERT_EQ(s_notices.size(), 1u);
  EXPECT_EQ(s_notices[0].ip, 0u);
  EXPECT_EQ(s_notices[0].first, id);
  EXPECT_EQ(s_notices[0].count, 1);
  EXPECT_EQ(s_notices[0].op, NAV_NETWORK_OP_ADD);
  EXPECT_EQ(s_notices[0].name, "PIKE HOLE");

  T_NAV_bDeleteWaypoint(id, FALSE);
  ASSERT_EQ(s_notices.size(), 2u);
  EXPECT_EQ(s_notices[1].op, NAV_NETWORK_OP_DELETE);
  EXPECT_EQ(s_notices[1].first, id);
  EXPECT_EQ(s_notices[1].name, "PIKE HOLE") << "the delete names the record it deleted";

  // A peer's space is reported to that peer; a free space to nobody.
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(B), 1);
  // The last argument is the space. Only this call adds a notice, as space 1 is bound to B; spaces
  // 2 and 3 are free, and the call for space 0 has no records.
  T_NAV_NETWORK_vEditWaypoint(4, 1, &w, 1);
  T_NAV_NETWORK_vEditWaypoint(4, 1, &w, 2);
  T_NAV_NETWORK_vEditWaypoint(4, 1, nullptr, 0);
  T_NAV_NETWORK_vDeleteWaypoint(4, 1, 3);
  ASSERT_EQ(s_notices.size(), 3u);
  EXPECT_EQ(s_notices[2].ip, B);
  EXPECT_EQ(s_notices[2].op, NAV_NETWORK_OP_EDIT);
}

TEST_F(Spaces, ABulkAddOfAHundredWaypointsIsReportedOnceAsTheWholeTable) {
  // While the flag is set, changes are only counted; clearing it turns a count above zero into one
  // notice. It covers all 3000 slots as an edit, although only 100 were added.
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  for (int i = 0; i < 100; ++i) {
    WAYPOINT w = MakeWaypoint(("BULK" + std::to_string(i)).c_str(), 100 * i, 50);
    ASSERT_NE(T_NAV_nAddWaypoint(&w, TRUE), NAV_NO_ITEM);
  }
  EXPECT_TRUE(s_notices.empty()) << "nothing while the bulk operation runs";
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  ASSERT_EQ(s_notices.size(), 1u);
  EXPECT_EQ(s_notices[0].ip, 0u);
  EXPECT_EQ(s_notices[0].first, 0);
  EXPECT_EQ(s_notices[0].count, NAV_WAYPOINT_SLOTS);
  EXPECT_EQ(s_notices[0].op, NAV_NETWORK_OP_EDIT);
  EXPECT_TRUE(s_notices[0].bRecords);
  // The count was used up: the next end of a bulk operation reports nothing.
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  EXPECT_EQ(s_notices.size(), 1u);
}

TEST_F(Spaces, ChangesBeforeTheCallbackIsRegisteredAreNeitherReportedNorRemembered) {
  // Replaces the callback that SetUp registered, so the first add finds none.
  T_NAV_NETWORK_vStart(OWN, nullptr);
  WAYPOINT w = Wp("QUIET");
  T_NAV_nAddWaypoint(&w, FALSE);
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  T_NAV_nAddWaypoint(&w, TRUE);
  // Registered again while the bulk operation still runs: had the add just before been counted,
  // clearing the flag would now report the whole table.
  T_NAV_NETWORK_vStart(OWN, Record);
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  EXPECT_TRUE(s_notices.empty());
}

}  // namespace
