// Point lists and their orders, the waypoint nearest ahead of a point, the
// nearest AIS target, and the duplicate and declutter tables, whose rebuilds
// must give exactly what comparing every pair one by one gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "database/u_convert.h"
#include "nav_store_fixture.h"

namespace {

class NavLists : public NavStore {};

std::vector<std::string> Names(const ST_POINT_TYPE_INDEX *p, S32 n, bool bStartEnd = true) {
  std::vector<std::string> out;
  for (S32 i = 0; i < n; ++i) {
    char ac[24];
    T_NAV_vGetTwrPointName(&p[i], ac, sizeof ac, bStartEnd ? TRUE : FALSE);
    out.push_back(ac);
  }
  return out;
}

std::vector<std::string> WaypointNames(const U16 *p, S32 n) {
  std::vector<std::string> out;
  for (S32 i = 0; i < n; ++i) out.push_back(Name(twr::s_Waypoint[(p[i] >> 12) & 3][p[i] & 0xFFF]));
  return out;
}

TEST_F(NavLists, NamesSortByteWiseWithManOverboardFirst) {
  PutWaypoint(0, 0, MakeWaypoint("bass", 0, 0));
  PutWaypoint(0, 1, MakeWaypoint("Alpha", 0, 0));
  PutWaypoint(0, 2, MakeWaypoint("Zed", 0, 0));
  PutWaypoint(0, 3, MakeWaypoint("zz MOB", 0, 0, WAYPOINT_STATUS_MOB));
  PutWaypoint(0, 4, MakeWaypoint("Temp", 0, 0, WAYPOINT_STATUS_TEMPORARY));
  PutWaypoint(1, 0, MakeWaypoint("Peer", 0, 0));
  std::vector<U16> ids(NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
  S32 n = 0;
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_NAME, &n, ids.data(), FALSE, FALSE);
  EXPECT_EQ(WaypointNames(ids.data(), n), (std::vector<std::string>{"zz MOB", "Alpha", "Zed", "bass"}));
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_NAME, &n, ids.data(), TRUE, TRUE);
  EXPECT_EQ(WaypointNames(ids.data(), n), (std::vector<std::string>{"zz MOB", "Alpha", "Peer", "Temp", "Zed", "bass"}));
  std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_MAX);
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_NAME, &n, list.data(), FALSE, FALSE, FALSE, FALSE);
  EXPECT_EQ(Names(list.data(), n), (std::vector<std::string>{"zz MOB", "Alpha", "Zed", "bass"}));
  // A 12-character name is compared whole.
  PutWaypoint(0, 5, MakeWaypoint("", 0, 0));
  std::memcpy(twr::s_Waypoint[0][5].sName, "AlphaAlphaAl", 12);
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_NAME, &n, ids.data(), FALSE, FALSE);
  EXPECT_EQ(WaypointNames(ids.data(), n)[2], "AlphaAlphaAl");
}

TEST_F(NavLists, TimeAndDistanceOrders) {
  PutWaypoint(0, 0, MakeWaypoint("OLD", 0, 50000, WAYPOINT_STATUS_WAYPOINT, false, 100));
  PutWaypoint(0, 1, MakeWaypoint("NEW", 0, 30000, WAYPOINT_STATUS_WAYPOINT, false, 300));
  PutWaypoint(0, 2, MakeWaypoint("MID", 0, 10000, WAYPOINT_STATUS_WAYPOINT, false, 200));
  std::vector<U16> ids(NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
  S32 n = 0;
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_TIME, &n, ids.data(), FALSE, FALSE);
  EXPECT_EQ(WaypointNames(ids.data(), n), (std::vector<std::string>{"NEW", "MID", "OLD"}));
  // With no GPS position the distance is measured from (0, 0).
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_DISTANCE, &n, ids.data(), FALSE, FALSE);
  EXPECT_EQ(WaypointNames(ids.data(), n), (std::vector<std::string>{"MID", "NEW", "OLD"}));
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 48000, P_NORMAL);
  T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_DISTANCE, &n, ids.data(), FALSE, FALSE);
  EXPECT_EQ(WaypointNames(ids.data(), n), (std::vector<std::string>{"OLD", "NEW", "MID"}));
  // The distance of a waypoint entry in nautical miles, and in feet.
  ST_POINT_TYPE_INDEX e{};
  e.nIndex = 1;
  const double dNm = T_NAV_dGetTwrPointDistance(&e);
  EXPECT_NEAR(dNm, 18000.0 / 1852.0, 0.05);
  EXPECT_NEAR(T_NAV_u32BoatPosToWayptinFt(1), dGenericConvert(dNm, U_NAUT_MILES, U_FEET), 2.0);
  e.nType = 9;
  EXPECT_EQ(T_NAV_dGetTwrPointDistance(&e), -1.0);
}

// The distance of a point from the boat, worked out plainly: the reference
// the sorted list must agree with.
double ReferenceDistance(const POINT &boat, const POINT &pt) {
  POSITION posBoat{}, posPt{};
  if (nv_MeterToDegr(&boat, &posBoat) != NV_OK) posBoat = POSITION{0, 0};
  DOUBLE course = 0, nm = 0;
  if (nv_RouteAngle(&boat, &pt, &course) != NV_OK || nv_MeterToDegr(&pt, &posPt) != NV_OK ||
      nv_CalcDistance(&posBoat, &posPt, course, &nm) != NV_OK) {
    return 1.0e9;
  }
  return nm;
}

S32 WrapX(S64 x) {
  return static_cast<S32>(x > NAV_MAX_X ? x - 2 * S64{NAV_MAX_X} : (x < -NAV_MAX_X ? x + 2 * S64{NAV_MAX_X} : x));
}

std::vector<U32> Keys(const ST_POINT_TYPE_INDEX *p, size_t n) {
  std::vector<U32> out;
  for (size_t i = 0; i < n; ++i) out.push_back(p[i].nType << 20 | p[i].nRouteStartEnd << 16 | p[i].nIndex);
  return out;
}

// The entries stably sorted by their keys, then each route's start moved
// before its end: the reference the sorted lists must agree with.
template <class KEY>
std::vector<ST_POINT_TYPE_INDEX> StablySorted(std::vector<std::pair<ST_POINT_TYPE_INDEX, KEY>> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
  std::vector<ST_POINT_TYPE_INDEX> out;
  for (const auto &entry : entries) out.push_back(entry.first);
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].nType != ST_POINT_ROUTE || out[i].nRouteStartEnd != ST_POINT_END) continue;
    for (size_t j = i + 1; j < out.size(); ++j) {
      if (out[j].nType == ST_POINT_ROUTE && out[j].nIndex == out[i].nIndex) {
        std::swap(out[i], out[j]);
        break;
      }
    }
  }
  return out;
}

// Names that share their first 8 bytes, repeat, or hold bytes above 127, and
// repeated dates: the lists by name and by date are those keys stably sorted.
TEST_F(NavLists, NameAndDateOrdersAreTheKeysStablySorted) {
  const std::vector<std::pair<const char *, U32>> waypoints = {{"ABCDEFGHzz", 5},
                                                               {"ABCDEFGHaa", 7},
                                                               {"ABCDEFGH", 5},
                                                               {"ABCDEFG", 9},
                                                               {"ABCDEFGHaa", 7},
                                                               {"abc", 1},
                                                               {"\xC4"
                                                                "B",
                                                                9},
                                                               {"ABCDEFGHIJKL", 2},
                                                               {"ABCDEFGHIJK", 2},
                                                               {"A", 5}};
  for (size_t i = 0; i < waypoints.size(); ++i) {
    PutWaypoint(
        0, static_cast<U32>(i),
        MakeWaypoint(waypoints[i].first, static_cast<S32>(i), 0, WAYPOINT_STATUS_WAYPOINT, false, waypoints[i].second));
  }
  PutRoute(0, MakeRoute("ABCDEFGHz", {0, 1}, false, 7));
  PutRoute(1, MakeRoute("ABCDEFGH", {2}, false, 9));
  std::vector<std::pair<ST_POINT_TYPE_INDEX, std::string>> byName;
  std::vector<std::pair<ST_POINT_TYPE_INDEX, U32>> byDate;
  ST_POINT_TYPE_INDEX e{};
  for (size_t i = 0; i < waypoints.size(); ++i) {
    e.nIndex = static_cast<U32>(i);
    byName.push_back({e, waypoints[i].first});
    byDate.push_back({e, ~waypoints[i].second});
  }
  e.nType = ST_POINT_ROUTE;
  for (U32 r = 0; r < 2; ++r) {
    e.nIndex = r;
    for (U32 end : {ST_POINT_START, ST_POINT_END}) {
      e.nRouteStartEnd = end;
      byName.push_back({e, std::string(twr::s_Route[r].sName, strnlen(twr::s_Route[r].sName, NAV_ROUTE_NAME_LEN))});
      byDate.push_back({e, ~twr::s_Route[r].u32DateTime});
    }
  }
  std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_MAX);
  S32 n = 0;
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_NAME, &n, list.data(), FALSE, FALSE, FALSE, TRUE);
  const auto expectedByName = StablySorted(byName);
  ASSERT_EQ(static_cast<size_t>(n), expectedByName.size());
  EXPECT_EQ(Keys(list.data(), expectedByName.size()), Keys(expectedByName.data(), expectedByName.size()));
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_TIME, &n, list.data(), FALSE, FALSE, FALSE, TRUE);
  const auto expectedByDate = StablySorted(byDate);
  ASSERT_EQ(static_cast<size_t>(n), expectedByDate.size());
  EXPECT_EQ(Keys(list.data(), expectedByDate.size()), Keys(expectedByDate.data(), expectedByDate.size()));
}

// Points about the boat at several places (by the equator, near the plane's
// northern and southern edges, on both sides of the date line): the list by
// distance is the points stably sorted by their plain distances (equal ones
// in list order, a route's start before its end), each build alike, and
// after a waypoint and the boat move.
TEST_F(NavLists, DistanceOrderIsThePlainDistancesStablySorted) {
  struct Place {
    const char *what;
    POINT boat;
  };
  const Place places[] = {
      {"equator", {0, 0}},
      {"lake", {-10350000, 5620000}},
      {"far north", {3000000, 15400000}},
      {"far south", {-3000000, -15400000}},
      {"west of the date line", {NAV_MAX_X - 3000, 1000000}},
      {"east of the date line", {-NAV_MAX_X + 2000, -2000000}},
  };
  // Offsets from the boat in metres: mirrored pairs and repeats (equal
  // distances), the boat's own point, points off the plane to the north.
  const std::vector<std::pair<S32, S32>> offsets = {
      {0, 0},       {500, 0},     {-500, 0},     {0, 500},      {0, -500},        {700, 700},
      {-700, 700},  {700, -700},  {-700, -700},  {5000, 100},   {5000, 100},      {-9000, 40000},
      {12000, -3},  {-12000, -3}, {0, 30000000}, {1, 30000000}, {250000, 250000}, {-250000, 250000},
      {6000, 6000}, {100, 99999}, {99999, 100},  {-1, 1},       {1, -1},          {300, 0}};
  for (const Place &place : places) {
    SCOPED_TRACE(place.what);
    twr::vResetAll();
    H_DATABASE_bUpdateValueS32(FCID("ILON"), place.boat.x, P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), place.boat.y, P_NORMAL);
    std::vector<POINT> points;
    for (size_t i = 0; i < offsets.size(); ++i) {
      const POINT pt{WrapX(S64{place.boat.x} + offsets[i].first),
                     static_cast<S32>(std::clamp<S64>(S64{place.boat.y} + offsets[i].second, INT32_MIN, INT32_MAX))};
      points.push_back(pt);
      const std::string name = "W" + std::to_string(i);
      PutWaypoint(0, static_cast<U32>(i), MakeWaypoint(name.c_str(), pt.x, pt.y));
    }
    // A route out to the far point and back to a near one: its end is nearer.
    PutRoute(0, MakeRoute("OUT", {16, 1}));
    PutRoute(1, MakeRoute("SAME", {9, 10}));
    auto reference = [&] {
      std::vector<std::pair<ST_POINT_TYPE_INDEX, double>> entries;
      ST_POINT_TYPE_INDEX e{};
      for (size_t i = 0; i < points.size(); ++i) {
        e.nIndex = static_cast<U32>(i);
        entries.push_back({e, ReferenceDistance(twr::tBoatPosition(), points[i])});
      }
      e.nType = ST_POINT_ROUTE;
      for (U32 r = 0; r < 2; ++r) {
        const ROUTE &route = twr::s_Route[r];
        const U16 first = route.anWaypoint[0], last = route.anWaypoint[route.nCount - 1];
        e.nIndex = r;
        e.nRouteStartEnd = ST_POINT_START;
        entries.push_back({e, ReferenceDistance(twr::tBoatPosition(), twr::s_Waypoint[0][first].pt)});
        e.nRouteStartEnd = ST_POINT_END;
        entries.push_back({e, ReferenceDistance(twr::tBoatPosition(), twr::s_Waypoint[0][last].pt)});
      }
      return StablySorted(entries);
    };
    std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_MAX);
    S32 n = 0;
    for (int build = 0; build < 4; ++build) {
      SCOPED_TRACE(build);
      if (build == 2) {
        // A waypoint moves far away.
        points[3].y = static_cast<S32>(std::clamp<S64>(S64{points[3].y} + 400000, -NAV_MAX_X, NAV_MAX_X));
        twr::s_Waypoint[0][3].pt = points[3];
      }
      if (build == 3) H_DATABASE_bUpdateValueS32(FCID("ILON"), WrapX(S64{place.boat.x} + 6000), P_NORMAL);
      T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_DISTANCE, &n, list.data(), FALSE, FALSE, FALSE, TRUE);
      const auto expected = reference();
      ASSERT_EQ(static_cast<size_t>(n), expected.size());
      EXPECT_EQ(Keys(list.data(), expected.size()), Keys(expected.data(), expected.size()));
      // The distance shown for each entry is the plain one.
      for (size_t i = 0; i < points.size(); ++i) {
        ST_POINT_TYPE_INDEX e{};
        e.nIndex = static_cast<U32>(i);
        EXPECT_EQ(T_NAV_dGetTwrPointDistance(&e), ReferenceDistance(twr::tBoatPosition(), points[i])) << i;
      }
    }
  }
}

// A route that starts and ends at one place gives two entries, start first,
// in every order; and a start comes before its end even when the end is nearer.
TEST_F(NavLists, StartAndEndEntriesOfRoutesAndAutopilotTracks) {
  PutWaypoint(0, 0, MakeWaypoint("HOME", 0, 0, WAYPOINT_STATUS_WAYPOINT, false, 100));
  PutWaypoint(0, 1, MakeWaypoint("FAR", 0, 90000, WAYPOINT_STATUS_WAYPOINT, false, 100));
  PutWaypoint(0, 2, MakeWaypoint("NEAR", 0, 100, WAYPOINT_STATUS_WAYPOINT, false, 100));
  PutRoute(0, MakeRoute("LOOP", {0, 1, 0}, false, 500));
  PutRoute(1, MakeRoute("OUT", {1, 2}, false, 400));
  WAKELINE &w = twr::s_Wakeline[3];
  w.tHeader.nCount = 2;
  w.tHeader.u32DateTime = 450;
  std::memcpy(w.tHeader.sName, "TROLL", 5);
  w.aTrackPoints[0] = {0, 200};
  w.aTrackPoints[1] = {0, 80000};
  w.tHeader.u32ClosestDTG = 1852;
  std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_MAX);
  S32 n = 0;
  for (NAV_WPT_SORT_ORDER order : {NAV_WPT_SORT_BY_NAME, NAV_WPT_SORT_BY_TIME, NAV_WPT_SORT_BY_DISTANCE}) {
    SCOPED_TRACE(order);
    T_NAV_vGetSortedPointsList(order, &n, list.data(), FALSE, FALSE, TRUE, TRUE);
    ASSERT_EQ(n, 3 + 2 * 2 + 2);
    const auto names = Names(list.data(), n);
    for (const char *item : {"LOOP", "OUT", "TROLL"}) {
      const auto start = std::find(names.begin(), names.end(), std::string(item) + " to start");
      const auto end = std::find(names.begin(), names.end(), std::string(item) + " to end");
      ASSERT_NE(start, names.end());
      ASSERT_NE(end, names.end());
      EXPECT_LT(start, end) << item;
    }
  }
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_TIME, &n, list.data(), FALSE, FALSE, TRUE, TRUE);
  EXPECT_EQ(Names(list.data(), n)[0], "LOOP to start");
  // Without start and end: one entry each, named with a trailing space only
  // when asked for.
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_NAME, &n, list.data(), FALSE, FALSE, TRUE, FALSE);
  EXPECT_EQ(Names(list.data(), n), (std::vector<std::string>{"FAR", "HOME", "LOOP ", "NEAR", "OUT ", "TROLL "}));
  // Without the autopilot its tracks are not offered.
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_NAME, &n, list.data(), FALSE, FALSE, FALSE, FALSE);
  EXPECT_EQ(n, 5);
  // Route and track only lists.
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_ROUTES, &n, list.data(), FALSE, FALSE, TRUE, FALSE);
  EXPECT_EQ(Names(list.data(), n, false), (std::vector<std::string>{"LOOP", "OUT"}));
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_WAKELINES, &n, list.data(), FALSE, FALSE, TRUE, FALSE);
  EXPECT_EQ(Names(list.data(), n, false), (std::vector<std::string>{"TROLL"}));
  // Date, position and distance of the entries.
  ST_POINT_TYPE_INDEX e{};
  e.nType = ST_POINT_ROUTE;
  e.nIndex = 1;
  e.nRouteStartEnd = ST_POINT_END;
  U32 date = 0;
  POINT pt{};
  T_NAV_vGetTwrPointDateTime(&e, &date, &pt);
  EXPECT_EQ(date, 400u);
  EXPECT_EQ(pt.y, 100);
  e.nType = ST_POINT_WAKELINE;
  e.nIndex = 3;
  e.nWakelineStartEnd = ST_POINT_END;
  T_NAV_vGetTwrPointDateTime(&e, &date, &pt);
  EXPECT_EQ(pt.y, 80000);
  EXPECT_DOUBLE_EQ(T_NAV_dGetTwrPointDistance(&e), 1.0);
  // Names stay within the buffer.
  e.nType = ST_POINT_ROUTE;
  e.nIndex = 0;
  e.nRouteStartEnd = ST_POINT_START;
  char ac[8];
  T_NAV_vGetTwrPointName(&e, ac, sizeof ac, TRUE);
  EXPECT_STREQ(ac, "LOOP to");
  e.nType = 7;
  T_NAV_vGetTwrPointName(&e, ac, sizeof ac, TRUE);
  EXPECT_STREQ(ac, "");
}

TEST_F(NavLists, HoldPositionWaypointsHaveTheirOwnList) {
  PutWaypoint(0, 0, MakeWaypoint("HOLD", 0, 0, WAYPOINT_STATUS_WAYPOINT, false, 1, KORVEL_HOLDFIX_ICON));
  PutWaypoint(0, 1, MakeWaypoint("PLAIN", 0, 0));
  PutWaypoint(0, 2, MakeWaypoint("MOB", 0, 0, WAYPOINT_STATUS_MOB));
  PutRoute(0, MakeRoute("R", {1}));
  std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_MAX);
  S32 n = 0;
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_WAYPOINTS, &n, list.data(), FALSE, FALSE, TRUE, FALSE);
  EXPECT_EQ(Names(list.data(), n, false), (std::vector<std::string>{"MOB", "PLAIN"}));
  T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_HOLDFIXS, &n, list.data(), FALSE, FALSE, TRUE, FALSE);
  EXPECT_EQ(Names(list.data(), n, false), (std::vector<std::string>{"HOLD"}));
  U16 indexes[NAV_ROUTE_SLOTS];
  T_NAV_vGetRoutes(&n, indexes);
  EXPECT_EQ(n, 1);
}

TEST_F(NavLists, TheNearestWaypointAheadOfAPoint) {
  PutWaypoint(0, 0, MakeWaypoint("WEST", 1000 - 50, 2000));
  PutWaypoint(0, 1, MakeWaypoint("EAST", 1000 + 50, 2000));
  PutWaypoint(0, 2, MakeWaypoint("HERE", 1000, 2000));
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(1000, 2000, 20, 100, 90), 1);
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(1000, 2000, 20, 100, 270), 0);
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(1000, 2000, 20, 100, 0), NAV_NO_ITEM);
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(1000, 2000, 20, 40, 90), NAV_NO_ITEM);
  // Far offsets keep their products within range: 30 km ahead across the date line.
  PutWaypoint(3, 9, MakeWaypoint("DATE", -20038300 + 10000, 0));
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(20038300 - 20000, 0, 500, 40000, 90), 0x3009);
  // Group slots hold no position.
  PutWaypoint(0, 3, MakeWaypoint("G", 0, 0, GROUP_STATUS_HEADER));
  twr::s_Waypoint[0][3].pt = {1000, 2030};
  EXPECT_EQ(T_NAV_nFindNearbyWaypoint(1000, 2000, 20, 100, 0), NAV_NO_ITEM);
}

TEST_F(NavLists, AWaypointInDegreesAndItsDistanceFromTheBoat) {
  PutWaypoint(0, 0, MakeWaypoint("N", 0, 1852 * 2));
  H_DATABASE_bUpdateValueS32(FCID("ILON"), 0, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 1852, P_NORMAL);
  POSITION pos{};
  DOUBLE dMetres = 0;
  T_NAV_TWR_vEvalWP(0, &pos, &dMetres);
  EXPECT_NEAR(pos.lat, 2 * 1852 / 111319.49, 0.001);
  EXPECT_NEAR(dMetres, 1852.0, 20.0);  // Mercator metres are not ground metres off the equator
  pos.lat = 99;
  T_NAV_TWR_vEvalWP(0x0BB8, &pos, &dMetres);
  EXPECT_EQ(pos.lat, 99);
}

TEST_F(NavLists, TheNearestAisTarget) {
  auto target = [](double lat, double lon, bool bPosition = true) {
    ais_DeviceInfo d{};
    d.aisInfo.validTarget = TRUE;
    d.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = bPosition;
    d.aisInfo.Latitude = lat;
    d.aisInfo.Longitude = lon;
    return d;
  };
  auto &pool = NAVD_vecAisPool();
  pool = {target(0.5, 0), target(0.1, 0, false), target(0.2, 0), target(0.2, 0), target(3, 0)};
  pool[4].aisInfo.validTarget = FALSE;
  const POINT here{0, 0};
  ais_DeviceInfo *pFound = nullptr;
  EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(&here, 0, &pFound));  // AIS not shown
  H_DATABASE_bUpdateValueBoolean(FCID("SAIS"), TRUE, P_NORMAL);
  EXPECT_TRUE(T_NAV_bFindNearbyAisTarget(&here, 0, &pFound));
  EXPECT_EQ(pFound, &pool[3]);  // the last of equal distances
  EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(&here, 5.0, &pFound));
  EXPECT_EQ(pFound, nullptr);
  EXPECT_TRUE(T_NAV_bFindNearbyAisTarget(&here, 31.0, &pFound));
  EXPECT_EQ(pFound, &pool[3]);
}

// ---- Duplicates and declutter --------------------------------------------------------------

TEST_F(NavLists, TheSameWaypointFromTwoPeersIsDrawnOnce) {
  const WAYPOINT w = MakeWaypoint("SHOAL", 500, 500);
  T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 2);
  T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 1);
  EXPECT_TRUE(T_NAV_TWR_bIsDuplicateWaypoint(0x2000));
  EXPECT_EQ(T_NAV_TWR_nGetDuplicateWaypointIndex(0x2000), 0x1000u);
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(0x1000));
  // Status and flags do not count; three equal ones each point to the last before.
  WAYPOINT hidden = w;
  hidden.bHide = 1;
  hidden.u8Status = WAYPOINT_STATUS_MOB;
  PutWaypoint(3, 0, hidden);
  PutWaypoint(0, 0, MakeWaypoint("OTHER", 500, 500));
  T_NAV_TWR_vScanForDuplicates();
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(0x1000));
  EXPECT_EQ(T_NAV_TWR_nGetDuplicateWaypointIndex(0x2000), 0x1000u);
  EXPECT_EQ(T_NAV_TWR_nGetDuplicateWaypointIndex(0x3000), 0x2000u);
  EXPECT_FALSE(T_NAV_TWR_bIsDuplicateWaypoint(0));
  // Whatever follows the end of a name is no part of it.
  WAYPOINT a = MakeWaypoint("AB", 7, 7), b = a;
  std::memcpy(a.sName, "AB\0XXXXXXXXX", 12);
  std::memcpy(b.sName, "AB\0YYYYYYYYY", 12);
  PutWaypoint(0, 10, a);
  PutWaypoint(0, 11, b);
  T_NAV_TWR_vScanForDuplicates();
  EXPECT_EQ(T_NAV_TWR_nGetDuplicateWaypointIndex(11), 10u);
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(TRUE);
  twr::s_Waypoint[3][0].u8Status = 0;
  T_NAV_TWR_vScanForDuplicates();
  EXPECT_TRUE(T_NAV_TWR_bIsDuplicateWaypoint(0x3000));  // suppressed
  T_NAV_TWR_vTemporarilyDisableScanForDuplicates(FALSE);
}

// Icons are 16 x 16 here, so the boxes are 24 x 24 pixels; at scale s a metre
// is 2^(12 - s) pixels.
TEST_F(NavLists, DeclutterValues) {
  PutWaypoint(0, 0, MakeWaypoint("A", 10000, 10000));
  PutWaypoint(0, 1, MakeWaypoint("B", 10010, 10000));
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 14, P_NORMAL);  // 10 m = 3 pixels: overlap
  H_DATABASE_bUpdateValueS32(FCID("SNCL"), 8, P_NORMAL);   // 10 m = 160 pixels: the same row
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_BOTH);
  const S32 *pRight = T_NAV_TWR_pGetDeclutterWaypointTable(FALSE);
  const S32 *pLeft = T_NAV_TWR_pGetDeclutterWaypointTable(TRUE);
  EXPECT_EQ(pRight[0], -1);
  EXPECT_EQ(pRight[1], -1);
  EXPECT_EQ(pLeft[0], 10);  // the western one
  EXPECT_EQ(pLeft[1], NAV_DECLUTTER_CLEAR);
  // Another row: nothing near.
  twr::s_Waypoint[0][1].pt.y = 10002;  // 32 pixels below at scale 8
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
  EXPECT_EQ(pLeft[0], NAV_DECLUTTER_CLEAR);
  // A single add compares the new waypoint with all others.
  WAYPOINT c = MakeWaypoint("C", 10004, 10000);
  const U16 id = T_NAV_u16WaypointAdd(&c, FALSE, FALSE);
  EXPECT_EQ(pLeft[0], 4);
  EXPECT_EQ(pRight[id], -1);
  // Across the date line the eastern neighbour is 20 m away.
  twr::vResetAll();
  PutWaypoint(0, 0, MakeWaypoint("W", 20038300 - 10, 0));
  PutWaypoint(0, 1, MakeWaypoint("E", -20038300 + 10, 0));
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
  EXPECT_EQ(pLeft[0], 20);
  EXPECT_EQ(pLeft[1], NAV_DECLUTTER_CLEAR);
  // Without a date, or as a duplicate, a waypoint is left out.
  twr::s_Waypoint[0][1].u32DateTime = 0;
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
  EXPECT_EQ(pLeft[0], NAV_DECLUTTER_CLEAR);
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
  twr::s_Waypoint[0][1].u32DateTime = 5;
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
  EXPECT_EQ(pLeft[0], NAV_DECLUTTER_CLEAR);  // suppressed
  T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
  // A scale whose factor does not fit is refused, not wrapped.
  H_DATABASE_bUpdateValueS32(FCID("SNCL"), 1, P_NORMAL);
  T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_LEFT);
  EXPECT_EQ(pLeft[0], NAV_DECLUTTER_CLEAR);
}

// Waypoints spread as on a lake with clusters, duplicates, points by the date
// line and some off the plane, in all four data spaces.
void Scatter(std::mt19937 &rng, U32 nPerSpace) {
  std::uniform_int_distribution<S32> lake(-30000, 30000), near(-60, 60), slot(0, NAV_WAYPOINT_SLOTS - 1);
  for (U32 space = 0; space < NAV_DATA_SPACE_COUNT; ++space) {
    for (U32 k = 0; k < nPerSpace; ++k) {
      const U32 s = static_cast<U32>(slot(rng));
      S32 x = 1000000 + lake(rng), y = 6000000 + lake(rng) / 2;
      const U32 kind = rng() % 20;
      if (kind == 0) x = 20038300 - (lake(rng) & 0xFF);  // by the date line, either side
      if (kind == 1) x = -20038300 + (lake(rng) & 0xFF);
      if (kind == 2) x = 30000000 + lake(rng);  // off the plane
      if (kind == 3 && s > 0) {                 // close to another one
        const WAYPOINT &o = twr::s_Waypoint[space][s - 1];
        x = o.pt.x + near(rng);
        y = o.pt.y + near(rng);
      }
      WAYPOINT w = MakeWaypoint(kind == 4 ? "DUP" : "W", x, y, WAYPOINT_STATUS_WAYPOINT, false, kind == 5 ? 0 : 7);
      if (kind == 4) w.pt = {1000000, 6000000};  // equal in every space
      if (kind == 6) w.u8Status = GROUP_STATUS_BODY;
      PutWaypoint(space, s, w);
    }
  }
}

TEST_F(NavLists, RebuildsEqualComparingEveryPair) {
  std::mt19937 rng(38);
  for (int round = 0; round < 3; ++round) {
    twr::vResetAll();
    Scatter(rng, round == 0 ? 400 : 1200);
    // Duplicates: every slot against every later one, one by one.
    std::vector<BOOLEAN> bDup(NAV_WAYPOINT_ID_RANGE);
    std::vector<U32> nDup(NAV_WAYPOINT_ID_RANGE);
    std::fill(std::begin(twr::s_bWaypointDuplicateTable), std::end(twr::s_bWaypointDuplicateTable), FALSE);
    for (U32 id = 0; id < NAV_WAYPOINT_ID_RANGE; ++id) T_NAV_TWR_vSetDuplicateFlag(id, id + 1);
    bDup.assign(std::begin(twr::s_bWaypointDuplicateTable), std::end(twr::s_bWaypointDuplicateTable));
    nDup.assign(std::begin(twr::s_nWaypointDuplicateTable), std::end(twr::s_nWaypointDuplicateTable));
    T_NAV_TWR_vScanForDuplicates();
    for (U32 id = 0; id < NAV_WAYPOINT_ID_RANGE; ++id) {
      ASSERT_EQ(twr::s_bWaypointDuplicateTable[id], bDup[id]) << id;
      if (bDup[id]) {
        ASSERT_EQ(twr::s_nWaypointDuplicateTable[id], nDup[id]) << id;
      }
    }
    // Declutter at several scales: each waypoint against every later one.
    for (S32 scale : {6, 10, 13, 16, 20, 26}) {
      SCOPED_TRACE(scale);
      std::vector<S32> expected(NAV_WAYPOINT_ID_RANGE, NAV_DECLUTTER_CLEAR);
      for (U32 id = 0; id < NAV_WAYPOINT_ID_RANGE; ++id) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(static_cast<U16>(id));
        if (p == nullptr || (id & 0xFFF) >= static_cast<U32>(twr::s_nMaxUsedWaypointIndex[id >> 12])) continue;
        if (p->u8Status == 0 || p->u8Status == GROUP_STATUS_HEADER || p->u8Status == GROUP_STATUS_BODY ||
            p->u8Status == GROUP_STATUS_OLD || p->u32DateTime == 0) {
          continue;
        }
        T_NAV_TWR_vSetDeclutterFlag(id, id + 1, scale, expected.data());
      }
      H_DATABASE_bUpdateValueS32(FCID("SNCS"), scale, P_NORMAL);
      T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
      const S32 *pTable = T_NAV_TWR_pGetDeclutterWaypointTable(FALSE);
      int nOverlaps = 0, nDistances = 0;
      for (U32 id = 0; id < NAV_WAYPOINT_ID_RANGE; ++id) {
        ASSERT_EQ(pTable[id], expected[id]) << std::hex << id;
        nOverlaps += expected[id] == -1;
        nDistances += expected[id] >= 0 && expected[id] != NAV_DECLUTTER_CLEAR;
      }
      if (scale >= 10 && scale <= 16) {
        EXPECT_GT(nDistances, 0);
      }
      if (scale >= 13) {
        EXPECT_GT(nOverlaps, 0);
      }
    }
  }
}

}  // namespace
