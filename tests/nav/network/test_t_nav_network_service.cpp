// The navigation data service driven through its handlers, with the message
// layer's sends recorded: the slice bodies byte by byte (a deleted waypoint,
// the whole table), requests served and refused with 'SEND', asking back,
// answers binding and unbinding peers, slices from units not followed or
// reaching past the table, changes sent only after the navigation data lock
// is free, the failed-send count, and ending every exchange.
#include "net_fixture.h"

namespace {

// Little-endian words written by hand, not by the encoder.
std::vector<U8> Words(std::initializer_list<U32> words) {
  std::vector<U8> v;
  for (U32 w : words) {
    // Lowest byte first: 0x1A0002 becomes 02 00 1A 00.
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<U8>(w >> (8 * i)));
  }
  return v;
}

// Gives the fields values that show a mistake in the encoding: a negative coordinate, a depth with
// two different bytes, an icon and the hidden mark.
WAYPOINT PikeHole() {
  WAYPOINT w = MakeWaypoint("PIKE HOLE", -1234567, 7654321, WAYPOINT_STATUS_WAYPOINT, false, 1700000000, 7);
  w.u16Depth = 0x0234;
  w.bHide = 1;
  return w;
}

// The 28 bytes of PikeHole() laid out by hand.
std::vector<U8> PikeHoleBytes() {
  std::vector<U8> v = {0x41, 7, 0x34, 0x02};  // status 1 with the hidden bit, icon, depth
  // The time comes before the coordinates. The negative one is sent in two's complement: -1234567
  // is 0xFFED2979, so its bytes are 79 29 ED FF.
  for (U32 w : {1700000000u, static_cast<U32>(-1234567), 7654321u}) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<U8>(w >> (8 * i)));
  }
  // The name fills 12 bytes, zeros after its nine characters, which brings the record to 4 + 12 +
  // 12 = 28.
  const char name[12] = {'P', 'I', 'K', 'E', ' ', 'H', 'O', 'L', 'E', 0, 0, 0};
  v.insert(v.end(), name, name + 12);
  return v;
}

using Service = NavNetwork;

TEST_F(Service, DeletingAWaypointSendsItsSliceAfterTheLockIsFree) {
  Start();
  PutWaypoint(0, 5, PikeHole());
  // Makes A a destination of changes; what this request itself sends is cleared next, so only the
  // deletion's slice is left to check.
  Request(A, 1);
  NetSent().clear();

  T_NAV_bDeleteWaypoint(5, FALSE);
  ASSERT_EQ(twr::s_Waypoint[0][5].u8Status, WAYPOINT_STATUS_FREE);
  EXPECT_TRUE(NetSent().empty()) << "nothing goes out while the table is being changed";
  ASSERT_EQ(NetPosted().size(), 1u);
  SendPosted();
  const auto sends = Sent("send");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].ip, A);
  EXPECT_EQ(sends[0].port, NAV_DATA_SERVICE_PORT);
  EXPECT_EQ(sends[0].id, 0x1A0002u);
  EXPECT_TRUE(sends[0].bLockFree) << "the slice is sent with the navigation data lock free";
  // After the leading 1 come operation 2 for delete, start slot 5, one slot and one record. These
  // 20 bytes and the 28 of the record make 48. The record is the waypoint as it was before the
  // deletion.
  std::vector<U8> expected = Words({1, 2, 5, 1, 1});
  const std::vector<U8> record = PikeHoleBytes();
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(sends[0].body.size(), 48u);
  EXPECT_EQ(sends[0].body, expected);
}

TEST_F(Service, ABulkAddOfAHundredWaypointsSendsOneWholeTableSlice) {
  Start();
  Request(A, 1);
  NetSent().clear();
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  for (int i = 0; i < 100; ++i) {
    WAYPOINT w = MakeWaypoint(("BULK" + std::to_string(i)).c_str(), 100 * i, 50);
    ASSERT_NE(T_NAV_nAddWaypoint(&w, TRUE), NAV_NO_ITEM);
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  SendPosted();
  const auto sends = Sent("send");
  ASSERT_EQ(sends.size(), 1u);
  // 20 + 3000 * 28 = 84020: the free slots are sent as well.
  ASSERT_EQ(sends[0].body.size(), 84020u);
  EXPECT_EQ(std::vector<U8>(sends[0].body.begin(), sends[0].body.begin() + 20), Words({1, 1, 0, 3000, 3000}));
}

TEST_F(Service, AnAcceptedRequestGetsTheWholeTableAndIsAskedBack) {
  Start();
  for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) PutWaypoint(0, slot, MakeWaypoint("WP", 10, 20));
  // A distinct record in the last slot, so the tail of the body proves that the table was sent to
  // its end.
  PutWaypoint(0, 2999, PikeHole());
  Request(A, 1);
  // The order is fixed: the accepting status, the table, then the request back.
  ASSERT_EQ(NetSent().size(), 3u);
  EXPECT_EQ(NetSent()[0].how, "status");
  EXPECT_EQ(NetSent()[0].status, 0x1A0000u);
  const NET_SENT &table = NetSent()[1];
  EXPECT_EQ(table.how, "send");
  EXPECT_EQ(table.id, 0x1A0002u);
  ASSERT_EQ(table.body.size(), 84020u);
  // Operation 0, add, for the first table, where the end of a bulk operation sends 1, edit.
  EXPECT_EQ(std::vector<U8>(table.body.begin(), table.body.begin() + 20), Words({1, 0, 0, 3000, 3000}));
  EXPECT_EQ(std::vector<U8>(table.body.end() - 28, table.body.end()), PikeHoleBytes());
  const NET_SENT &ask = NetSent()[2];
  EXPECT_EQ(ask.how, "request");
  EXPECT_EQ(ask.ip, A);
  EXPECT_EQ(ask.id, 0x1A0001u);
  EXPECT_EQ(ask.body, Words({1, 1, 0}));
  ASSERT_EQ(Destinations().size(), 1u);
  EXPECT_EQ(Destinations()[0].uAddr.Socket.u32Address, A);

  // A unit already followed is not asked again; a unit without waypoints of
  // this unit's gets no slice.
  twr::vResetAll();
  NetSent().clear();
  // Binding B by hand makes it a unit already followed. With the table empty as well, the status
  // is the only message left to send.
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(B), 1);
  Request(B, 1);
  ASSERT_EQ(NetSent().size(), 1u);
  EXPECT_EQ(NetSent()[0].status, 0x1A0000u);
  NetSent().clear();
  Request(C, 1);
  ASSERT_EQ(NetSent().size(), 2u);
  EXPECT_EQ(NetSent()[1].how, "request") << "no slice, but asked back";
}

TEST_F(Service, RequestsAreRefusedWhileSharingIsOffAndAStopRequestEndsTheExchange) {
  Start();
  PutWaypoint(0, 0, PikeHole());
  // Binds A first, so the refusal also has a peer to forget.
  ASSERT_EQ(T_NAV_NETWORK_nAddPeer(A), 1);
  Sharing(false);
  Request(A, 1);
  ASSERT_EQ(NetSent().size(), 1u);
  EXPECT_EQ(NetSent()[0].status, 0x1A0001u);
  EXPECT_TRUE(Destinations().empty());
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(A), -1) << "the unit is forgotten as a peer";
  // No changes are sent either.
  T_NAV_bDeleteWaypoint(0, FALSE);
  EXPECT_TRUE(NetPosted().empty());

  Sharing(true);
  Request(B, 1);
  ASSERT_EQ(Destinations().size(), 1u);
  // The request made B a destination and this answer makes it a followed peer. Both directions now
  // exist, so the stop request has to end both.
  Status(B, 0x1A0000);
  ASSERT_EQ(T_NAV_NETWORK_nGetPeer(B), 1);
  NetSent().clear();
  Request(B, 0);
  ASSERT_EQ(NetSent().size(), 1u);
  // A stop request is answered with the refusal status although sharing is on.
  EXPECT_EQ(NetSent()[0].status, 0x1A0001u);
  EXPECT_TRUE(Destinations().empty());
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(B), -1);
}

TEST_F(Service, AnswersToOurRequestBindAndUnbindPeers) {
  Start();
  Status(A, 0x1A0000);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(A), 1);
  Status(A, 0x1A0000, 0x50001);  // an answer to another request
  // A status that is neither acceptance, refusal nor timeout leaves the binding alone.
  Status(A, 7);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(A), 1);
  Status(A, 0x1A0001);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(A), -1);
  Status(B, 0x1A0000);
  // A timeout unbinds just as a refusal does.
  Status(B, GMSG_STATUS_TIMEOUT);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(B), -1);
  // The fourth unit that accepts is not followed.
  for (U32 ip : {A, B, C, D}) Status(ip, 0x1A0000);
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(D), -1);
}

TEST_F(Service, SlicesFromUnitsNotFollowedOrNotFittingTheTableChangeNothing) {
  Start();
  const WAYPOINT w = PikeHole();
  Slice(A, NAV_NETWORK_OP_ADD, 0, 1, {w});
  for (U32 space = 1; space < NAV_DATA_SPACE_COUNT; ++space) EXPECT_EQ(twr::s_Waypoint[space][0].u8Status, 0);

  // From here A is bound to space 1, so the slices below are refused for their own contents.
  Status(A, 0x1A0000);
  Slice(A, NAV_NETWORK_OP_ADD, 2999, 2, {w, w});
  Slice(A, NAV_NETWORK_OP_ADD, -1, 1, {w});
  Slice(A, NAV_NETWORK_OP_ADD, 0, -1, {});
  // In 32 signed bits this sum wraps to -2, which a plain comparison of first + count with 3000
  // would let through.
  Slice(A, NAV_NETWORK_OP_ADD, 0x7FFFFFFF, 0x7FFFFFFF, {w});
  Slice(A, NAV_NETWORK_OP_ADD, 4, 3, {w, w});  // fewer records than slots
  Slice(A, NAV_NETWORK_OP_EDIT, 4, 1, {});
  // These are the slots that a slice applied in part would have filled.
  for (U32 slot : {0u, 4u, 5u, 6u, 2999u}) EXPECT_EQ(twr::s_Waypoint[1][slot].u8Status, 0) << slot;

  Slice(A, NAV_NETWORK_OP_ADD, 4, 2, {w, w});
  EXPECT_EQ(Name(twr::s_Waypoint[1][5]), "PIKE HOLE");
  EXPECT_EQ(twr::s_Waypoint[1][5].bHide, 1);
  // A delete needs no records, unlike the edit refused above.
  Slice(A, NAV_NETWORK_OP_DELETE, 5, 1, {});
  EXPECT_EQ(twr::s_Waypoint[1][5].u8Status, 0);
  EXPECT_EQ(Name(twr::s_Waypoint[1][4]), "PIKE HOLE");
}

TEST_F(Service, TheTwelfthFailedSendInARowDropsTheFailingUnit) {
  Start();
  Request(A, 1);
  Request(B, 1);
  ASSERT_EQ(Destinations().size(), 2u);
  NetFailing() = {A};
  WAYPOINT w = MakeWaypoint("CHANGE", 1, 2);
  // A fails, B succeeds: the count never climbs.
  for (int i = 0; i < 15; ++i) T_NAV_nAddWaypoint(&w, FALSE);
  SendPosted();
  EXPECT_EQ(T_NAV_u32SendConsecutiveErrorCount(), 0u);
  EXPECT_TRUE(Sent("disconnect").empty());

  NetFailing() = {A, B};
  // Five changes to two destinations make ten sends, and all of them fail.
  for (int i = 0; i < 5; ++i) T_NAV_nAddWaypoint(&w, FALSE);
  NetSent().clear();
  SendPosted();  // ten failures in a row
  EXPECT_EQ(T_NAV_u32SendConsecutiveErrorCount(), 10u);
  EXPECT_EQ(Destinations().size(), 2u);
  // One count serves all destinations. A's failure is the eleventh and B's the twelfth, so B is
  // dropped although A has failed more often.
  T_NAV_nAddWaypoint(&w, FALSE);
  SendPosted();  // the eleventh and twelfth: the twelfth drops B
  ASSERT_EQ(Sent("disconnect").size(), 1u);
  EXPECT_EQ(Sent("disconnect")[0].ip, B);
  ASSERT_EQ(Destinations().size(), 1u);
  EXPECT_EQ(Destinations()[0].uAddr.Socket.u32Address, A);
  // Dropping B did not reset the count, so A's next failure drops A at once.
  T_NAV_nAddWaypoint(&w, FALSE);
  SendPosted();
  EXPECT_EQ(Destinations().size(), 0u) << "every further failure drops its unit";
}

TEST_F(Service, EndingTheExchangeTellsEveryFollowedUnitToStop) {
  Start();
  Request(A, 1);
  Request(B, 1);
  // Only A answers, so only A is followed, while both are destinations. B gets no stop request but
  // leaves the destinations too.
  Status(A, 0x1A0000);
  NetSent().clear();
  EXPECT_TRUE(T_NAV_vUnregisterForAllNetworkData());
  const auto stops = Sent("request");
  ASSERT_EQ(stops.size(), 1u) << "only the units this unit follows";
  EXPECT_EQ(stops[0].ip, A);
  EXPECT_EQ(stops[0].body, Words({1, 0, 0}));
  EXPECT_EQ(T_NAV_NETWORK_nGetPeer(A), -1);
  EXPECT_TRUE(Destinations().empty());
}

TEST_F(Service, TheSliceBodyDecodesBackToItsRecords) {
  std::vector<WAYPOINT> records = {PikeHole(), MakeWaypoint("SECOND", 5, -6)};
  DynamicWaypointArraySlice slice{NAV_NETWORK_OP_EDIT, 17, 2, {2, records.data()}};
  std::vector<U8> body = NetEncode(&DT_DYNAMIC_WAYPOINT_ARRAY_SLICE, &slice);
  // 20 + 2 * 28 = 76 bytes.
  ASSERT_EQ(body.size(), NAV_SLICE_BODY_BYTES(2));
  void *out = nullptr;
  int remaining = static_cast<int>(body.size()), size = 0;
  ASSERT_GE(DT_DYNAMIC_WAYPOINT_ARRAY_SLICE.pfDeserialize(&out, body.data(), &remaining, &size,
                                                          &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE),
            0);
  const auto *back = static_cast<DynamicWaypointArraySlice *>(out);
  EXPECT_EQ(back->s32NetworkOperation, NAV_NETWORK_OP_EDIT);
  EXPECT_EQ(back->s32StartIndex, 17);
  ASSERT_EQ(back->dwtDynamicArray.nCount, 2);
  const auto *w = static_cast<const WAYPOINT *>(back->dwtDynamicArray.pElements);
  EXPECT_EQ(std::memcmp(&w[0], &records[0], sizeof(WAYPOINT)), 0);
  EXPECT_EQ(std::memcmp(&w[1], &records[1], sizeof(WAYPOINT)), 0);
  // back and w point into the decoded slice, so neither may be used after this.
  DT_DYNAMIC_WAYPOINT_ARRAY_SLICE.pfDeallocate(out, TRUE, &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE);
  // A body cut short decodes to nothing.
  out = nullptr;
  // One byte short, 75 of 76, so the last record is incomplete.
  remaining = static_cast<int>(body.size()) - 1;
  size = 0;
  EXPECT_LT(DT_DYNAMIC_WAYPOINT_ARRAY_SLICE.pfDeserialize(&out, body.data(), &remaining, &size,
                                                          &DT_DYNAMIC_WAYPOINT_ARRAY_SLICE),
            0);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
