// The navigation store's tables emptied for each test, a fresh data store and
// recording neighbours; helpers to make records and to put them straight into
// the tables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "database/h_database.h"
#include "nav/t_nav_twr.h"
#include "nav_store_doubles.h"
#include "t_nav_twr_private.h"

inline WAYPOINT MakeWaypoint(const char *name, S32 x, S32 y, U8 status = WAYPOINT_STATUS_WAYPOINT, bool bLocked = false,
                             U32 date = 1000, U8 icon = 0) {
  WAYPOINT w{};
  w.u8Status = status;
  w.bWpNotShared = bLocked ? 1 : 0;
  w.u8Icon = icon;
  w.u32DateTime = date;
  w.pt = {x, y};
  std::memcpy(w.sName, name, strnlen(name, sizeof w.sName));
  return w;
}

inline ROUTE MakeRoute(const char *name, std::initializer_list<U16> points, bool bLocked = false, U32 date = 1000) {
  ROUTE r{};
  r.nCount = static_cast<U32>(points.size());
  r.bRtNotShared = bLocked ? 1 : 0;
  r.u32DateTime = date;
  std::memcpy(r.sName, name, strnlen(name, sizeof r.sName));
  U32 i = 0;
  for (U16 p : points) r.anWaypoint[i++] = p;
  return r;
}

// Puts a record into a slot as a file scan would, with its hash and the bound.
inline void PutWaypoint(U32 space, U32 slot, const WAYPOINT &w) {
  twr::s_Waypoint[space][slot] = w;
  if (twr::s_nMaxUsedWaypointIndex[space] < static_cast<S32>(slot) + 1) {
    twr::s_nMaxUsedWaypointIndex[space] = static_cast<S32>(slot) + 1;
  }
  if (space == 0) {
    twr::s_WaypointHashTable[slot] = T_NAV_TWR_u16HashWaypoint(&w);
    twr::vWaypointHashesWritten();
  }
}

inline void PutRoute(U32 index, const ROUTE &r) {
  twr::s_Route[index] = r;
  twr::s_RouteBackup[index] = r;
  twr::s_RouteHashTable[index] = T_NAV_TWR_u16HashRoute(&r);
}

inline std::string Name(const WAYPOINT &w) { return std::string(w.sName, strnlen(w.sName, sizeof w.sName)); }

class NavStore : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    twr::vResetAll();
    NAVD_vReset();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    NAVD_vClear();
  }
  void TearDown() override { twr::vResetAll(); }
};
