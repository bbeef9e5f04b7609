// The navigation records as bytes, the item ids and their decoding, the unit
// id, positions across the date line, bounded names, and bad ids refused at
// every entry point of the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mutex.h"
#include "nav_store_fixture.h"
#include "util/u_crc16.h"

namespace {

// Two lower-case digits per byte in memory order, so multi-byte fields show in the byte order of
// the machine; b holds the two digits and the NUL.
std::string Hex(const void *p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", static_cast<const U8 *>(p)[i]);
    s += b;
  }
  return s;
}

// A record with known values in its fields, so that a moved or resized field changes the bytes
// expected below.
WAYPOINT PikeHole() {
  WAYPOINT w = MakeWaypoint("PIKE HOLE", 1282080, 6094667, WAYPOINT_STATUS_WAYPOINT, false, 1781440519, 3);
  w.u16Depth = 1234;
  return w;
}

TEST(NavRecords, AWaypointIsItsBytesAndItsHashIsTheCrcOfThem) {
  const WAYPOINT w = PikeHole();
  // 28 bytes in all, numbers with the low byte first: the depth 1234 is 0x04D2 and appears as
  // d204. The nine letters of the name are followed by three zero bytes that fill its field.
  EXPECT_EQ(Hex(&w, sizeof w), "0103d20407a02e6a209013004bff5c0050494b4520484f4c45000000");
  EXPECT_EQ(T_NAV_TWR_u16HashWaypoint(&w), 0x1775);
  // The flags live in the top bits of the status byte.
  WAYPOINT locked = w;
  locked.bWpNotShared = 1;
  locked.bHide = 1;
  // The two flags take 0x80 and 0x40, and the status 1 stays below them, which gives 0xC1.
  EXPECT_EQ(reinterpret_cast<const U8 *>(&locked)[0], 0xC1);
  ROUTE r{};
  r.nCount = 7;
  r.bHide = 1;
  r.bRtNotShared = 1;
  U32 u32Word;
  // Copied out rather than read through a cast pointer, which the aliasing rules forbid for a U32.
  // The count 7 sits at the bottom of the word and the two flags in bits 31 and 30.
  std::memcpy(&u32Word, &r, 4);
  EXPECT_EQ(u32Word, 0xC0000007u);
  ST_POINT_TYPE_INDEX e{};
  // The two start/end fields get different values, so swapping them would show. The first word is
  // 0x2005 + 0x08000000 + 0x10000000 = 0x18002005, and the type has the second word to itself.
  e.nIndex = 0x2005;
  e.nRouteStartEnd = 2;
  e.nWakelineStartEnd = 1;
  e.nType = ST_POINT_WAKELINE;
  U32 au32[2];
  std::memcpy(au32, &e, sizeof au32);
  EXPECT_EQ(au32[0], 0x2005u | (2u << 26) | (1u << 28));
  EXPECT_EQ(au32[1], 1u);
}

TEST(NavRecords, ItemIdsDecodeAsOneTable) {
  // The unit id matters for saved tracks only; the same track id decodes differently under another
  // unit.
  struct Case {
    U16 id;
    U16 unit;
    NAV_ITEM_KIND kind;
    U8 space;
    U16 index;
  };
  // A waypoint id has its space in the top four bits and its index below: 0x2005 is space 2, index
  // 5. Index 0xBB7 is 2999, the last one, and 0xBB8 is refused. Group id 0xCFFF is a special case
  // that stands for slot 2999, just like 0xCBB7. A track id is 0x8000 + unit + index: with unit
  // 128, 0x8084 is track 4 and 0x80B2 would be track 50, one too many.
  const Case cases[] = {
      {0x2005, 128, NAV_ITEM_WAYPOINT, 2, 5},    {0x0000, 128, NAV_ITEM_WAYPOINT, 0, 0},
      {0x3BB7, 128, NAV_ITEM_WAYPOINT, 3, 2999}, {0x0BB8, 128, NAV_ITEM_NONE, 0, 0},
      {0x1FFF, 128, NAV_ITEM_NONE, 0, 0},        {0xC00A, 128, NAV_ITEM_GROUP, 0, 10},
      {0xCFFF, 128, NAV_ITEM_GROUP, 0, 2999},    {0xCBB7, 128, NAV_ITEM_GROUP, 0, 2999},
      {0xCBB8, 128, NAV_ITEM_NONE, 0, 0},        {0xD00A, 128, NAV_ITEM_NONE, 0, 0},
      {0x8803, 128, NAV_ITEM_ROUTE, 0, 3},       {0x8831, 128, NAV_ITEM_ROUTE, 0, 49},
      {0x8832, 128, NAV_ITEM_NONE, 0, 0},        {0x4C07, 128, NAV_ITEM_WAKELINE, 0, 7},
      {0x4C32, 128, NAV_ITEM_NONE, 0, 0},        {0x8084, 128, NAV_ITEM_TRACK, 0, 4},
      {0x8084, 192, NAV_ITEM_NONE, 0, 0},        {0x80C4, 192, NAV_ITEM_TRACK, 0, 4},
      {0x80B2, 128, NAV_ITEM_NONE, 0, 0},        {0x8004, 0, NAV_ITEM_NONE, 0, 0},
      {0x9084, 128, NAV_ITEM_NONE, 0, 0},        {0xFFFF, 128, NAV_ITEM_NONE, 0, 0},
      {0xFFFF, 0, NAV_ITEM_NONE, 0, 0},
  };
  for (const Case &c : cases) {
    const NAV_ITEM_REF ref = U_NAV_TWR_tDecodeItemId(c.id, c.unit);
    EXPECT_EQ(ref.eKind, c.kind) << std::hex << c.id << " unit " << std::dec << c.unit;
    // Space and index are compared only for ids that decode to something.
    if (c.kind != NAV_ITEM_NONE) {
      EXPECT_EQ(ref.u8Space, c.space) << std::hex << c.id;
      EXPECT_EQ(ref.u16Index, c.index) << std::hex << c.id;
    }
  }
  // The encoders must give back ids from the table above, so that encoding and decoding stay each
  // other's inverse.
  EXPECT_EQ(U_NAV_TWR_u16WaypointId(2, 5), 0x2005);
  EXPECT_EQ(U_NAV_TWR_u16GroupId(10), 0xC00A);
  EXPECT_EQ(U_NAV_TWR_u16RouteId(3), 0x8803);
  EXPECT_EQ(U_NAV_TWR_u16WakelineId(7), 0x4C07);
  EXPECT_EQ(U_NAV_TWR_u16TrackId(4, 128), 0x8084);
}

TEST(NavRecords, PositionsWrapAtTheDateLineAndClampAtThePoles) {
  // One step over the edge comes back on the other side: 20038301 - 40076600 = -20038299. Both
  // edges themselves stay as they are, so the date line has two valid values of x.
  EXPECT_EQ(U_NAV_TWR_nWrapX(20038301), -20038299);
  EXPECT_EQ(U_NAV_TWR_nWrapX(-20038301), 20038299);
  EXPECT_EQ(U_NAV_TWR_nWrapX(20038300), 20038300);
  EXPECT_EQ(U_NAV_TWR_nWrapX(-20038300), -20038300);
  // Northwards there is no other side to come out on, so y stops at the limit, even for the
  // largest integer.
  EXPECT_EQ(U_NAV_TWR_nClampY(15433199), 15433198);
  EXPECT_EQ(U_NAV_TWR_nClampY(INT32_MAX), 15433198);
  EXPECT_EQ(U_NAV_TWR_nClampY(-15433199), -15433198);
}

class NavUnitId : public NavStore {};

TEST_F(NavUnitId, FromTheSettingOrFromModelAndSerialNumber) {
  // The bool fields tell whether an entry is written at all, because a missing entry and a stored
  // 0 are separate cases.
  struct Case {
    bool bSuid;
    U32 suid;
    bool bModel;
    U32 model, serial;
    U16 unit;
  };
  // A made id is ((model x 2^32 + serial) mod 31 + 1) x 64. A remainder of 22 gives 23 x 64 =
  // 1472. The results are multiples of 64 from 64 to 1984, and a stored id is kept only if it is
  // one of these.
  const Case cases[] = {
      {false, 0, false, 0, 0, 64},          // nothing stored: model 0, serial 0
      {false, 0, true, 0, 0, 64},           //
      {false, 0, true, 291, 5678, 1472},    // (291 x 2^32 + 5678) mod 31 = 22
      {true, 2000, true, 291, 5678, 1472},  // beyond 1984: made again
      {true, 128, true, 291, 5678, 128},    // a good stored id is kept
      {true, 1984, true, 291, 5678, 1984},  //
      {true, 100, true, 291, 5678, 1472},   // not a multiple of 64: made again
      {true, 0, true, 291, 5678, 1472},     //
      {false, 0, true, 0xFFFFFFFF, 0xFFFFFFFF, ((0xFFFFFFFFFFFFFFFFull % 31) + 1) * 64},
  };
  for (const Case &c : cases) {
    // Each row needs an empty database: T_NAV_TWR_u16InitUnitID stores the id it makes, and the
    // next row would otherwise find and keep it.
    H_DATABASE_vInit();
    if (c.bSuid) H_DATABASE_bUpdateValueU32(FCID("SUID"), c.suid, P_NORMAL);
    if (c.bModel) {
      H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, P_NORMAL);
      H_DATABASE_bUpdateValueU32(FCID("SENU"), c.serial, P_NORMAL);
    }
    EXPECT_EQ(T_NAV_TWR_u16InitUnitID(), c.unit) << c.suid << " " << c.model << " " << c.serial;
    EXPECT_EQ(T_NAV_TWR_u16GetUnitID(), c.unit);
    // The id must also be in the database afterwards, whether it was kept or made.
    U32 u32Stored = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SUID"), &u32Stored, nullptr, nullptr));
    EXPECT_EQ(u32Stored, c.unit);
  }
  // Saved-track ids follow the own unit id.
  T_NAV_TWR_vSetUnitID(128);
  EXPECT_EQ(T_NAV_TWR_tDecodeItemId(0x8084).eKind, NAV_ITEM_TRACK);
  T_NAV_TWR_vSetUnitID(192);
  EXPECT_EQ(T_NAV_TWR_tDecodeItemId(0x8084).eKind, NAV_ITEM_NONE);
  // 100 is not a multiple of 64, so the earlier 192 stays in force.
  T_NAV_TWR_vSetUnitID(100);  // refused
  EXPECT_EQ(T_NAV_TWR_u16GetUnitID(), 192);
}

class NavAccess : public NavStore {};

TEST_F(NavAccess, NamesAreBoundedByTheirField) {
  WAYPOINT w = MakeWaypoint("", 0, 0);
  // Copied as bytes, since twelve characters leave no room for a terminator in the field.
  std::memcpy(w.sName, "TWELVE_CHARS", 12);  // fills the field, no NUL
  PutWaypoint(0, 4, w);
  EXPECT_EQ(std::memcmp(twr::s_Waypoint[0][4].sName, "TWELVE_CHARS", 12), 0);
  char acName[32];
  // Filled with 'x' so that a missing terminator would show as extra characters in the comparison.
  std::memset(acName, 'x', sizeof acName);
  // The size includes the NUL, so 12 leaves room for 11 characters. With 20 the field is the limit
  // and all 12 arrive; with 1 only the NUL fits.
  T_NAV_vCopyWaypointName(4, acName, 12);
  EXPECT_STREQ(acName, "TWELVE_CHAR");
  std::memset(acName, 'x', sizeof acName);
  T_NAV_vCopyWaypointName(4, acName, 20);
  EXPECT_STREQ(acName, "TWELVE_CHARS");
  T_NAV_vCopyWaypointName(4, acName, 1);
  EXPECT_STREQ(acName, "");
  // An id outside the table still writes an empty string, so the caller never reads the old
  // contents of its buffer.
  T_NAV_vCopyWaypointName(0x0BB8, acName, 20);
  EXPECT_STREQ(acName, "");
  // Two names equal in their 12 characters are equal whatever follows.
  WAYPOINT a = w, b = w;
  EXPECT_TRUE(T_NAV_bWaypointCompare(&a, &b));
  // Changes the last character of the field, which shows that the comparison goes right to its
  // end.
  b.sName[11] = 'Z';
  EXPECT_FALSE(T_NAV_bWaypointCompare(&a, &b));
  // A route name of 20 characters is copied whole and compared bounded.
  ROUTE r = MakeRoute("", {});
  // Again without a NUL: the name fills its 20 characters, so the comparison has to stop at the
  // field's length.
  std::memcpy(r.sName, "TWENTY_CHARACTERS_XY", 20);
  ROUTE r2 = r;
  EXPECT_TRUE(T_NAV_bCompareRoutes(&r, &r2));
}

TEST_F(NavAccess, RecordsAreReachedThroughTheirIdsOnly) {
  PutWaypoint(0, 10, MakeWaypoint("TEN", 1, 2));
  PutWaypoint(2, 5, MakeWaypoint("PEER", 3, 4));
  // The last slot is made a group body with the not-shared flag, because 0xCFFF has to lead to it
  // below.
  twr::s_Waypoint[0][2999].u8Status = GROUP_STATUS_BODY;
  twr::s_Waypoint[0][2999].bWpNotShared = 1;
  EXPECT_EQ(T_NAV_pGetWaypoint(10), &twr::s_Waypoint[0][10]);
  EXPECT_EQ(T_NAV_pGetWaypoint(0x2005), &twr::s_Waypoint[2][5]);
  // A group id reaches the same record as the waypoint id with its index in space 0; groups have
  // no table of their own.
  EXPECT_EQ(T_NAV_pGetWaypoint(0xC00A), &twr::s_Waypoint[0][10]);
  EXPECT_EQ(T_NAV_pGetWaypoint(0xCFFF), &twr::s_Waypoint[0][2999]);
  // The index comes first here and the space second, the reverse of U_NAV_TWR_u16WaypointId.
  EXPECT_EQ(T_NAV_TWR_pGetNetworkWaypoint(5, 2), &twr::s_Waypoint[2][5]);
  EXPECT_TRUE(T_NAV_bIsNotSharedLink(0xCFFF));
  EXPECT_TRUE(T_NAV_TWR_bIsLocalWaypoint(10));
  EXPECT_FALSE(T_NAV_TWR_bIsLocalWaypoint(0x2005));
  // Routes, track headers and wakelines are looked up by plain index, not by item id; 49 is the
  // last of their 50 slots.
  EXPECT_EQ(T_NAV_pGetRoute(49), &twr::s_Route[49]);
  EXPECT_EQ(T_NAV_pGetTrackHeader(49), &twr::s_TrackHeader[49]);
  EXPECT_EQ(T_NAV_pGetWakeline(49), &twr::s_Wakeline[49]);
  POINT pt{};
  T_NAV_vCopyWaypointPoint(0x2005, &pt);
  EXPECT_EQ(pt.x, 3);
}

// An id or index from a peer, a file or a caller never reaches an array
// unchecked: every entry point answers "nothing" for ids outside the tables.
TEST_F(NavAccess, BadIdsAreRefusedAtEveryEntryPoint) {
  // Real records in the low slots, so that a bad id cut down to a valid one would have something
  // to damage.
  for (U32 slot = 0; slot < 20; ++slot) PutWaypoint(0, slot, MakeWaypoint("W", static_cast<S32>(slot), 0));
  PutRoute(0, MakeRoute("R", {0, 1}));
  // Mostly values just past the end of a table, such as 0x0BB8 for waypoint 3000, 0x8832 for route
  // 50 and 0x4C32 for wakeline 50. 0xCFFE lies right below the one special group id.
  const U16 bad[] = {0x0BB8, 0x0FFF, 0x1BB8, 0x3FFF, 0xCBB8, 0xCFFE, 0x8832, 0x87FF, 0x4C32, 0x4DFF, 0xFFFF};
  for (const U16 id : bad) {
    SCOPED_TRACE(id);
    EXPECT_EQ(T_NAV_pGetWaypoint(id), nullptr);
    EXPECT_EQ(T_NAV_TWR_pGetNetworkWaypoint(id, 1), nullptr);
    EXPECT_FALSE(T_NAV_bIsNotSharedLink(id));
    // On refusal the caller's record must stay as it was, so it starts with a name that can be
    // recognised.
    WAYPOINT w = MakeWaypoint("UNTOUCHED", 7, 7);
    T_NAV_vCopyWaypoint(id, &w);
    EXPECT_EQ(Name(w), "UNTOUCHED");
    EXPECT_EQ(T_NAV_u8GetWaypointIcon(id), 0);
    EXPECT_EQ(T_NAV_u16MoveWaypoint(id), NAV_NO_ITEM);
    EXPECT_FALSE(T_NAV_bDeleteWaypoint(id, FALSE));
    // The calls without a result can be checked here only by their returning; the records are
    // looked at after both loops.
    T_NAV_vRemoveWaypoint(id, TRUE);
    T_NAV_vProcessWaypointDeletion(id, FALSE);
    EXPECT_FALSE(T_NAV_bDeleteTemporaryWaypoint(id));
    EXPECT_FALSE(T_NAV_bClearTemporaryWaypoint(id));
    T_NAV_vLockWaypoint(id, TRUE);
    T_NAV_vMakeWaypointPermanent(id);
    T_NAV_vSaveWaypoint(id, &w, FALSE, FALSE);
    T_NAV_vDeleteGpWpSlot(id);
    const U8 au8[28] = {1};
    T_NAV_vSaveGpWpSlot(id, au8);
    T_NAV_vUpdateWaypointHashTableItem(id);
    EXPECT_FALSE(T_NAV_TWR_bIsWaypointShared(id));
    EXPECT_EQ(T_NAV_TWR_u16CopyLocal(id), NAV_NO_ITEM);
    EXPECT_EQ(T_NAV_TWR_u16MakeLocal(id), NAV_NO_ITEM);
    // These calls take a value wider than 16 bits: bit 16 is set on top, and the low 16 bits still
    // hold the bad id.
    EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(id | 0x10000));
    T_NAV_TWR_vSetDuplicateFlag(id | 0x10000, 0);
    S32 table[NAV_WAYPOINT_ID_RANGE];
    T_NAV_TWR_vSetDeclutterFlag(id | 0x10000, 0, 14, table);
    EXPECT_EQ(T_NAV_u32BoatPosToWayptinFt(id), 0u);
  }
  // The routes: 50 and beyond.
  for (const U16 index : {U16{50}, U16{0x7FF}, U16{0xFFFF}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(T_NAV_pGetRoute(index), nullptr);
    EXPECT_EQ(T_NAV_pGetOldRoute(index), nullptr);
    EXPECT_FALSE(T_NAV_bStoreOldRoute(index));
    ROUTE r = MakeRoute("X", {0});
    T_NAV_vCopyRoute(index, &r);
    EXPECT_EQ(std::string(r.sName), "X");
    EXPECT_FALSE(T_NAV_bSaveRoute(index, &r, FALSE));
    T_NAV_vRouteStore(index, &r, FALSE, FALSE);
    T_NAV_vLockRoute(index, TRUE);
    EXPECT_FALSE(T_NAV_bDeleteRoute(index, FALSE));
    T_NAV_vRouteDelete(index, TRUE);
    EXPECT_EQ(T_NAV_u16MoveRoute(index), NAV_NO_ITEM);
    EXPECT_FALSE(T_NAV_bProcessRouteWaypoints(index, 0));
    T_NAV_vUpdateRouteHashTableItem(index);
    T_NAV_vDeleteRouteSlot(index);
    U8 au8[128] = {};
    T_NAV_vSaveRouteSlot(index, au8);
    EXPECT_FALSE(T_NAV_TWR_bIsRouteShared(index));
    EXPECT_EQ(T_NAV_pGetTrackHeader(index), nullptr);
    EXPECT_EQ(T_NAV_pGetWakeline(index), nullptr);
  }
  // Nothing outside the bad ids changed.
  EXPECT_EQ(Name(twr::s_Waypoint[0][19]), "W");
  EXPECT_EQ(twr::s_Route[0].nCount, 2u);
}

// A caller's set of tables is read only within the counts it declares.
TEST_F(NavAccess, DataSpacesAreReadWithinTheirCounts) {
  std::vector<WAYPOINT> waypoints(10, MakeWaypoint("S", 1, 1, WAYPOINT_STATUS_WAYPOINT, true));
  std::vector<ROUTE> routes(3, MakeRoute("R", {1}, true));
  // The space only points into the two vectors, so they must outlive it and must not grow, which
  // could move their storage.
  NAV_DATA_SPACE space{};
  space.pWaypoint = waypoints.data();
  space.u16WaypointCount = 10;
  space.pRoute = routes.data();
  space.u16RouteCount = 3;
  // Valid indexes are 0 to 9 for waypoints and 0 to 2 for routes. A group id is held to the
  // waypoint count, so 0xC009 is the last good one, and 0x8802 is the last good route.
  EXPECT_TRUE(T_NAV_bIsNotSharedLinkEX(&space, 9));
  EXPECT_FALSE(T_NAV_bIsNotSharedLinkEX(&space, 10));
  EXPECT_FALSE(T_NAV_bIsNotSharedLinkEX(&space, 0x1005));  // a waypoint id of another space
  EXPECT_TRUE(T_NAV_bIsNotSharedLinkEX(&space, 0xC009));
  EXPECT_FALSE(T_NAV_bIsNotSharedLinkEX(&space, 0xC00A));
  EXPECT_TRUE(T_NAV_bIsNotSharedLinkEX(&space, 0x8802));
  EXPECT_FALSE(T_NAV_bIsNotSharedLinkEX(&space, 0x8803));
  EXPECT_EQ(T_NAV_pGetWaypointEX(&space, 9), &waypoints[9]);
  EXPECT_EQ(T_NAV_pGetWaypointEX(&space, 10), nullptr);
  EXPECT_EQ(T_NAV_pGetRouteEX(&space, 2), &routes[2]);
  EXPECT_EQ(T_NAV_pGetRouteEX(&space, 3), nullptr);
  EXPECT_FALSE(T_NAV_bDeleteWaypointEX(&space, 10, FALSE));
  EXPECT_FALSE(T_NAV_bDeleteRouteEX(&space, 3, FALSE));
  // All ten records are equal, and the search returns the lowest index.
  EXPECT_EQ(T_NAV_TWR_u16FindWaypointEX(&space, &waypoints[0]), 0);
  ROUTE r = MakeRoute("R", {1}, true);
  // One past the last route; a store that ignored the count would write beyond the end of the
  // vector.
  T_NAV_vSaveRouteEX(&space, 3, &r, FALSE);
  T_NAV_vRouteStoreEX(&space, 3, &r, FALSE);
  // Full: the first free of the declared ten, and the groups are collected.
  WAYPOINT w = MakeWaypoint("NEW", 5, 5);
  EXPECT_EQ(T_NAV_u16WaypointAddEX(&space, &w, FALSE), NAV_NO_ITEM);
  EXPECT_EQ(NAVD_nCount("group garbage collection"), 1);
  // Slot 6 is now the only free one, so the add must return 6 and put the new name there.
  waypoints[6].u8Status = WAYPOINT_STATUS_FREE;
  EXPECT_EQ(T_NAV_nAddWaypointEX(&space, &w, FALSE), 6);
  EXPECT_EQ(Name(waypoints[6]), "NEW");
  w.u8Status = WAYPOINT_STATUS_FREE;
  EXPECT_EQ(T_NAV_u16WaypointAddEX(&space, &w, FALSE), NAV_NO_ITEM);  // status 1, 2 or 3 only
  // Nothing of the own tables, files or notices was touched.
  EXPECT_EQ(NAVD_nCount("nvram save waypoint"), 0);
  EXPECT_EQ(NAVD_nCount("network add"), 0);
}

}  // namespace
