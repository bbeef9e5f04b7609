// The path and the records of the navigation file writer (nav_flash_writer),
// shared with the test that checks what it left behind.
#pragma once

#include <cstdio>
#include <cstring>

#include "nav/u_nav_twr.h"

constexpr U32 NAV_FLASH_WRITER_POINTS = 100;

inline POINT NAVW_tPoint(U32 k) { return POINT{-20000000 + 10 * static_cast<S32>(k), 1000 + static_cast<S32>(k % 7)}; }
inline bool NAVW_bBreak(U32 k) { return k > 0 && k % 500 == 0; }
inline U32 NAVW_u32StepOf(POINT pt) { return static_cast<U32>((static_cast<S64>(pt.x) + 20000000) / 10); }

inline U16 NAVW_u16WaypointSlot(U32 k) { return static_cast<U16>(k / 100 % 100); }
inline U16 NAVW_u16RouteSlot(U32 k) { return static_cast<U16>(k / 100 % 50); }
// The waypoints written in batches have slots of their own.
inline U16 NAVW_u16BatchSlot(U32 k) { return static_cast<U16>(1000 + k / 100 % 100); }
constexpr U32 NAV_FLASH_WRITER_BATCH = 20;

inline WAYPOINT NAVW_tWaypoint(U32 k) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = k;
  w.pt = NAVW_tPoint(k);
  char acName[16];
  std::snprintf(acName, sizeof acName, "K%07u", k % 10000000);
  std::memcpy(w.sName, acName, 8);
  return w;
}

inline ROUTE NAVW_tRoute(U32 k) {
  ROUTE r{};
  r.nCount = NAV_ROUTE_POINTS;
  r.u32DateTime = k;
  std::snprintf(r.sName, sizeof r.sName, "R%u", k);
  for (U32 j = 0; j < NAV_ROUTE_POINTS; ++j) r.anWaypoint[j] = static_cast<U16>((k + j) % 4096);
  return r;
}
