// The remotes' waypoint lists: each remote's own list (ids 0 to 6, any other
// id sharing remote 0's), the type mask, the three orders, and pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel_sent.h"
#include "nav/t_nav_twr.h"
#include "t_korvel_private.h"

namespace {

// Waypoints and queries share this one longitude, so the points lie due north of the default query
// position and their bearing is 0.
constexpr double kBaseLat = 45.0, kBaseLon = -93.0;

void deliver(KORVEL_HANDLER h, void *pBody, U64 u64Token) { korvelDeliver(h, pBody, u64Token); }
// The remote id sits above the token's low 16 bits, which stay zero here: remote 2 gives 0x20000.
U64 token(U8 u8Remote) { return static_cast<U64>(u8Remote) << 16; }

// The position goes in as X then Y, longitude before latitude, both converted from degrees to link
// units.
GMSG_KORVEL_QUERY query(U16 u16Range, U8 u8Sort, U8 u8Mask, double dLat = kBaseLat) {
  return GMSG_KORVEL_QUERY{u16Range, u8Sort, u8Mask, T_KORVEL_s32DegreesToLink(kBaseLon),
                           T_KORVEL_s32DegreesToLink(dLat)};
}

// Runs the query as the given remote and returns the count held in the reply's first four bytes.
// The query also leaves that remote's list behind for page() to read, so call this first. With no
// reply it returns 0xFFFFFFFF, which no expected count equals.
U32 found(U8 u8Remote, GMSG_KORVEL_QUERY q) {
  g_korvelSent.clear();
  deliver(T_KORVEL_bGmsgQueryWaypoints, &q, token(u8Remote));
  EXPECT_EQ(g_korvelSent.size(), 1u);
  if (g_korvelSent.empty()) return 0xFFFFFFFF;
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_WAYPOINT_INFO);
  U32 v = 0;
  std::memcpy(&v, g_korvelSent[0].body.data(), 4);
  return v;
}

// Asks for part of the list left by the remote's last query. The first entry goes in the high half
// of the word and the count in the low half: first 95, count 10 is sent as 0x005F000A.
std::vector<QUERY_LIST_DATA> page(U8 u8Remote, U32 u32First, U32 u32Count) {
  U32 u32 = u32First << 16 | u32Count;
  g_korvelSent.clear();
  deliver(T_KORVEL_bGmsgGetWaypoints, &u32, token(u8Remote));
  std::vector<QUERY_LIST_DATA> v;
  if (g_korvelSent.size() != 1) return v;
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KRVL_U_WAYPOINT_LIST);
  std::vector<U8> b = g_korvelSent[0].body;
  void *pv = nullptr;
  int nRemaining = static_cast<int>(b.size()), nSize = 0;
  EXPECT_GE(DT_KRVL_U_QUERY_LIST.pfDeserialize(&pv, b.data(), &nRemaining, &nSize, &DT_KRVL_U_QUERY_LIST), 0);
  auto *a = static_cast<DATATYPE_DYNAMIC_ARRAY *>(pv);
  const auto *p = static_cast<const QUERY_LIST_DATA *>(a->pElements);
  // The entries are copied out because the decoded array is released just below.
  if (p != nullptr) v.assign(p, p + a->nCount);
  DT_KRVL_U_QUERY_LIST.pfDeallocate(pv, TRUE, &DT_KRVL_U_QUERY_LIST);
  return v;
}

class KorvelWaypoints : public ::testing::Test {
 protected:
  // Filled in order of distance: ids[0] is the nearest and oldest, ids[99] the farthest and
  // newest.
  std::vector<U16> ids;
  void SetUp() override {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    // 100 waypoints due north of the base, 10 m apart, named so that the
    // nearest sorts last by name, the farthest the newest; every tenth a
    // hold-position point.
    for (int i = 0; i < 100; ++i) {
      WAYPOINT w{};
      w.u8Status = 1;
      // i = 0, 10, ... 90 get the hold-position icon: 10 of them against 90 others, the numbers
      // the mask cases expect.
      w.u8Icon = i % 10 == 0 ? KORVEL_HOLDFIX_ICON : 5;
      w.u32DateTime = 1000 + static_cast<U32>(i);
      char acName[16];
      std::snprintf(acName, sizeof acName, "P%03d", 99 - i);
      // Copies four characters without a terminator; the rest of the name is zero from the
      // initialiser.
      std::memcpy(w.sName, acName, 4);
      // A minute of latitude is taken as 1852 m, so metres / 1852 / 60 gives degrees; i = 0 lies
      // 10 m north.
      POSITION pos{kBaseLat + (10.0 * (i + 1)) / 1852.0 / 60.0, kBaseLon};
      ASSERT_EQ(nv_DegrToMeter(&pos, &w.pt), NV_OK);
      const U16 id = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
      ASSERT_NE(id, NAV_NO_ITEM);
      ids.push_back(id);
    }
  }
  void TearDown() override {
    for (U16 id : ids) T_NAV_bDeleteWaypoint(id, TRUE);
  }
};

TEST_F(KorvelWaypoints, EachRemoteKeepsItsOwnListAndPages) {
  // Remote 1 near the waypoints, remote 2 some 20 km south.
  EXPECT_EQ(found(1, query(2000, KORVEL_SORT_DISTANCE, 3)), 100u);
  // 0.2 degrees is 12 minutes, about 22 km, far outside the 2000 m range.
  EXPECT_EQ(found(2, query(2000, KORVEL_SORT_DISTANCE, 3, kBaseLat - 0.2)), 0u);
  struct CASE {
    U8 remote;
    U32 first, count;
    size_t n;
  };
  for (const CASE c : {CASE{1, 0, 10, 10}, CASE{1, 95, 10, 5}, CASE{1, 100, 10, 0}, CASE{1, 101, 10, 0},
                       CASE{2, 0, 10, 0}}) {
    // A page is cut at the end of the list: from 95 only 5 of 100 remain, and starting at or past
    // 100 gives none.
    EXPECT_EQ(page(c.remote, c.first, c.count).size(), c.n) << int(c.remote) << " " << c.first;
  }
  // Nearest first, with feet and bearing from the query position.
  const auto first = page(1, 0, 2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].u16Index, ids[0]);
  EXPECT_NEAR(first[0].u16Distance, 10 / 0.3048, 2);
  EXPECT_EQ(first[0].u16Bearing, 0);
  EXPECT_EQ(first[0].uName[0], 'P');
  EXPECT_EQ(first[0].u32CreationTime, 1000u);
  EXPECT_EQ(first[1].u16Index, ids[1]);
  // Remote 9 shares remote 0's list.
  EXPECT_EQ(found(9, query(2000, KORVEL_SORT_DISTANCE, 1)), 10u);
  EXPECT_EQ(page(0, 0, 100).size(), 10u);
  EXPECT_EQ(page(1, 0, 100).size(), 100u);  // remote 1's list untouched
}

TEST_F(KorvelWaypoints, MaskRangeAndOrder) {
  struct CASE {
    U16 range;
    U8 mask;
    U32 n;
  };
  // 505 m reaches the first 50 (10 m to 500 m).
  for (const CASE c : {CASE{2000, 1, 10}, CASE{2000, 2, 90}, CASE{2000, 3, 100}, CASE{505, 3, 50}, CASE{2000, 0, 0}}) {
    // The 50th point is at 500 m and the 51st at 510 m, so 505 falls between them. Mask bit 1
    // selects hold-position points, bit 2 the others, and 0 selects nothing.
    EXPECT_EQ(found(3, query(c.range, KORVEL_SORT_DISTANCE, c.mask)), c.n) << c.range << " " << int(c.mask);
  }
  for (U8 u8Mask : {1, 2}) {
    found(3, query(2000, KORVEL_SORT_DISTANCE, u8Mask));
    for (const QUERY_LIST_DATA &d : page(3, 0, 100)) {
      // Looks up each listed waypoint's icon, since a matching count alone would not show that the
      // right kind was picked.
      const bool bHoldfix = T_NAV_pGetWaypoint(d.u16Index)->u8Icon == KORVEL_HOLDFIX_ICON;
      EXPECT_EQ(bHoldfix, u8Mask == 1) << d.u16Index;
    }
  }
  found(4, query(2000, KORVEL_SORT_CREATE_TIME, 3));
  EXPECT_EQ(page(4, 0, 1)[0].u16Index, ids[99]);  // the newest
  found(4, query(2000, KORVEL_SORT_NAME, 3));
  EXPECT_EQ(page(4, 0, 1)[0].u16Index, ids[99]);  // "P000"
  found(4, query(2000, KORVEL_SORT_LAST, 3));
  EXPECT_EQ(page(4, 0, 1)[0].u16Index, ids[0]);  // any other order: nearest
}

}  // namespace
