// Routes the autopilot travels, mirrored on the unit: points found among the
// waypoints or stored (temporary unless the autopilot's unified list keeps
// them), "Point" names from the unified list, the route saved once, and
// records the unit cannot hold refused with 2.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "korvel/t_korvel_msgs.h"
#include "korvel_sent.h"
#include "nav/t_nav_route.h"
#include "nav/t_nav_twr.h"
#include "t_korvel_private.h"
#include "t_korvel_state.h"

namespace {

using korvel_detail::s_link;

GMSG_KRVL_U_WAYPOINT point(int i, const char *pcName) {
  GMSG_KRVL_U_WAYPOINT m{};
  for (int k = 0; pcName[k] != 0 && k < KORVEL_NAME_LEN; ++k) m.uName[k] = static_cast<U16>(pcName[k]);
  m.u8status = 1;
  m.u8icon = 4;
  m.u32DateTime = 7000;
  m.s32coordX = T_KORVEL_s32DegreesToLink(-93.0 + 0.002 * i);
  m.s32coordY = T_KORVEL_s32DegreesToLink(45.0);
  return m;
}

struct ROUTE_MSG {
  std::vector<GMSG_KRVL_U_WAYPOINT> points;
  GMSG_KRVL_U_ROUTE m{};
  ROUTE_MSG(int n, U32 u32Flags, const char *pcPointName = "R") {
    for (int i = 0; i < n; ++i) points.push_back(point(i, pcPointName));
    m.u32commFlags = u32Flags;
    m.uName[0] = 'T';
    m.u32Count = static_cast<U32>(n);
    m.u32DateTime = 7100;
    m.s32OriginPtX = points.empty() ? 0 : points[0].s32coordX;
    m.s32OriginPtY = points.empty() ? 0 : points[0].s32coordY;
    m.daWaypts = DATATYPE_DYNAMIC_ARRAY{n, points.empty() ? nullptr : points.data()};
  }
  ROUTE_MSG(const ROUTE_MSG &) = delete;
};

U32 follow(ROUTE_MSG &r) {
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgFollowRoute, &r.m, 7);
  EXPECT_EQ(g_korvelSent.size(), 1u);
  if (g_korvelSent.empty()) return 0;
  EXPECT_EQ(g_korvelSent[0].id, GMSG_ID_KORVEL_FOLLOW_ROUTE_ACK);
  U32 v = 0;
  std::memcpy(&v, g_korvelSent[0].body.data(), 4);
  return v;
}

std::vector<U16> waypointIds() {
  std::vector<U16> v;
  S32 nPos = -1;
  WAYPOINT *w = nullptr;
  while (T_NAV_bScanWaypoints(&nPos, &w, FALSE)) {
    if (w->u8Status != 0) v.push_back(static_cast<U16>(nPos));
  }
  return v;
}

class KorvelRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    s_link = korvel_detail::LINK_STATE{};
    s_link.s_bNavEnabled = s_link.s_bNavAllowed = s_link.s_bUnitFound = TRUE;
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    clear();
  }
  void TearDown() override { clear(); }
  void clear() {
    T_NAV_vCancelNavigation();  // the navigation's own temporary points go with its route
    for (U16 id : waypointIds()) T_NAV_bDeleteWaypoint(id, TRUE);
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) T_NAV_bDeleteRoute(i, TRUE);
  }
};

TEST_F(KorvelRoute, ANewRouteIsMirroredOnceWithTemporaryPoints) {
  ROUTE_MSG r(3, 0);
  EXPECT_EQ(follow(r), 1u);
  const std::vector<U16> ids = waypointIds();
  ASSERT_EQ(ids.size(), 3u);
  for (U16 id : ids) EXPECT_EQ(T_NAV_pGetWaypoint(id)->u8Status, 2) << id;
  EXPECT_TRUE(s_link.s_bRouteIsTemporary);
  const U16 u16Slot = s_link.s_u16ActiveRouteNdx;
  const ROUTE *pr = T_NAV_pGetRoute(u16Slot);
  ASSERT_NE(pr, nullptr);
  ASSERT_EQ(pr->nCount, 3u);
  for (U32 i = 0; i < 3; ++i) EXPECT_EQ(pr->anWaypoint[i], ids[i]);
  EXPECT_EQ(pr->sName[0], 'T');
  // The same route again (its points as the unit keeps them, temporary)
  // finds its points and its saved route.
  ROUTE_MSG again(3, 0);
  for (GMSG_KRVL_U_WAYPOINT &p : again.points) p.u8status = 2;
  EXPECT_EQ(follow(again), 1u);
  EXPECT_EQ(s_link.s_u16ActiveRouteNdx, u16Slot);
  // Ending the first travel for the second keeps the points both use: the
  // saved route still names three waypoints that exist.
  EXPECT_EQ(waypointIds(), ids);
  for (U32 i = 0; i < 3; ++i) EXPECT_EQ(pr->anWaypoint[i], ids[i]) << i;
  // Announced again while travelled: 1, nothing else.
  s_link.s_bRouteActive = TRUE;
  ROUTE_MSG repeat(60, 0x4000);
  EXPECT_EQ(follow(repeat), 1u);
  EXPECT_EQ(waypointIds(), ids);
}

// From the unified list, "Point" reuses a named waypoint at the same
// position; the other points are stored with empty names and kept (status 1).
TEST_F(KorvelRoute, UnifiedPointNamesReuseWaypointsAtThePosition) {
  WAYPOINT dock{};
  dock.u8Status = 1;
  std::memcpy(dock.sName, "DOCK", 4);
  const GMSG_KRVL_U_WAYPOINT p1 = point(1, "Point");
  ASSERT_TRUE(T_KORVEL_bConvertLL2MM(&dock.pt, p1.s32coordY, p1.s32coordX));
  const U16 u16Dock = T_NAV_u16WaypointAdd(&dock, FALSE, FALSE);
  ASSERT_NE(u16Dock, NAV_NO_ITEM);
  ROUTE_MSG r(3, 0x20000, "Point");
  EXPECT_EQ(follow(r), 1u);
  EXPECT_FALSE(s_link.s_bRouteIsTemporary);
  const ROUTE *pr = T_NAV_pGetRoute(s_link.s_u16ActiveRouteNdx);
  ASSERT_NE(pr, nullptr);
  ASSERT_EQ(pr->nCount, 3u);
  EXPECT_EQ(pr->anWaypoint[1], u16Dock);
  for (U32 i : {0u, 2u}) {
    const WAYPOINT *w = T_NAV_pGetWaypoint(pr->anWaypoint[i]);
    EXPECT_EQ(w->u8Status, 1) << i;
    EXPECT_NE(w->sName[0], 'P') << i;  // not "Point"
  }
}

// A route holds 50 points: 51 are refused with 2 and nothing is stored, as
// are a route without points and one whose point does not convert.
TEST_F(KorvelRoute, RecordsTheUnitCannotHoldAreRefused) {
  ROUTE_MSG fifty(50, 0);
  EXPECT_EQ(follow(fifty), 1u);
  EXPECT_EQ(waypointIds().size(), 50u);
  clear();
  ROUTE_MSG big(51, 0), none(0, 0), polar(3, 0);
  polar.points[2].s32coordY = T_KORVEL_s32DegreesToLink(85.0);
  for (ROUTE_MSG *r : {&big, &none, &polar}) {
    EXPECT_EQ(follow(*r), 2u) << r->points.size();
    EXPECT_TRUE(waypointIds().empty());
  }
}

U32 update(ROUTE_MSG &r) {
  g_korvelSent.clear();
  korvelDeliver(T_KORVEL_bGmsgUpdateRoute, &r.m, 7);
  EXPECT_EQ(g_korvelSent.size(), 1u);
  if (g_korvelSent.empty()) return 0;
  U32 v = 0;
  std::memcpy(&v, g_korvelSent[0].body.data(), 4);
  return v;
}

// A travelled route the autopilot changes: a point removed deletes its
// waypoint; a point moved where no waypoint is replaces the temporary one; a
// point added is stored; more than 50 points, or a travelled route naming a
// missing waypoint, fail with 2 and change nothing.
TEST_F(KorvelRoute, UpdatesRemoveMoveAndAddPoints) {
  struct CASE {
    const char *what;
    int nPoints;
    int nMoved;  // index of a point moved north, -1 none
    int nRemoved;  // index of a point left out, -1 none
    U32 result;
    U32 nCount;
  };
  for (const CASE &c : {CASE{"same", 3, -1, -1, 1, 3}, CASE{"moved", 3, 1, -1, 1, 3}, CASE{"removed", 3, -1, 1, 1, 2},
                        CASE{"added", 4, -1, -1, 1, 4}, CASE{"too many", 51, -1, -1, 2, 3}}) {
    clear();
    s_link = korvel_detail::LINK_STATE{};
    s_link.s_bNavEnabled = s_link.s_bNavAllowed = s_link.s_bUnitFound = TRUE;
    ROUTE_MSG r(3, 0);
    ASSERT_EQ(follow(r), 1u) << c.what;
    s_link.s_bRouteActive = TRUE;
    const U16 u16Slot = s_link.s_u16ActiveRouteNdx;
    const ROUTE before = *T_NAV_pGetRoute(u16Slot);
    ROUTE_MSG u(c.nPoints, 0);
    if (c.nMoved >= 0) u.points[c.nMoved].s32coordY += 6000;
    if (c.nRemoved >= 0) {
      u.points.erase(u.points.begin() + c.nRemoved);
      u.m.daWaypts = DATATYPE_DYNAMIC_ARRAY{static_cast<S32>(u.points.size()), u.points.data()};
    }
    EXPECT_EQ(update(u), c.result) << c.what;
    const ROUTE *after = T_NAV_pGetRoute(u16Slot);
    ASSERT_EQ(after->nCount, c.nCount) << c.what;
    if (c.nMoved >= 0) {
      EXPECT_NE(after->anWaypoint[c.nMoved], before.anWaypoint[c.nMoved]);
      EXPECT_EQ(T_NAV_pGetWaypoint(before.anWaypoint[c.nMoved])->u8Status, 0) << "replaced waypoint deleted";
      POINT pt{};
      T_KORVEL_bConvertLL2MM(&pt, u.points[c.nMoved].s32coordY, u.points[c.nMoved].s32coordX);
      EXPECT_EQ(T_NAV_pGetWaypoint(after->anWaypoint[c.nMoved])->pt.y, pt.y);
    }
    if (c.nRemoved >= 0) {
      EXPECT_EQ(T_NAV_pGetWaypoint(before.anWaypoint[c.nRemoved])->u8Status, 0) << "removed waypoint deleted";
      EXPECT_EQ(after->anWaypoint[1], before.anWaypoint[2]);
    }
    if (c.result == 2) {
      for (U32 i = 0; i < 3; ++i) EXPECT_EQ(after->anWaypoint[i], before.anWaypoint[i]);
    }
  }
  // The travelled route names a waypoint no longer there: 2.
  clear();
  ROUTE_MSG r(3, 0);
  ASSERT_EQ(follow(r), 1u);
  s_link.s_bRouteActive = TRUE;
  T_NAV_bDeleteWaypoint(T_NAV_pGetRoute(s_link.s_u16ActiveRouteNdx)->anWaypoint[2], TRUE);
  ROUTE_MSG u(3, 0);
  u.points[2].s32coordY += 6000;
  EXPECT_EQ(update(u), 2u);
}

}  // namespace
