// A garbage collection of a full own table (2,700 waypoints filed into the
// root, 50 routes through them, the bodies that hold them: every one of the
// 3,000 slots in use but a few) beside one plain pass over the same slots and
// routes that reads each once and marks it (the goal: within 10 times it).
// Nothing is unreachable, so the collection marks, looks for duplicates and
// sweeps without deleting, as it does after most of the manager's edits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "database/h_database.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_twr_private.h"

namespace {

void Fill() {
  static bool bDone = false;
  if (bDone) return;
  bDone = true;
  H_DATABASE_vInit();
  for (U32 i = 0; i < 2700; ++i) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.bWpNotShared = i >= 2500 ? 1 : 0;
    w.u32DateTime = 1700000000 + i;
    w.pt = {static_cast<S32>(1000 * i), 6000000};
    std::snprintf(w.sName, sizeof w.sName, "W%04u", i);
    // Shared waypoints from slot 2 up (the root takes 0 and 1), locked ones
    // from 2998 down.
    const U32 slot = i < 2500 ? 2 + i : 2998 - (i - 2500);
    twr::s_Waypoint[0][slot] = w;
  }
  for (U32 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
    ROUTE &route = twr::s_Route[r];
    route.bRtNotShared = r >= 45 ? 1 : 0;
    route.u32DateTime = 1700000000 + r;
    std::snprintf(route.sName, sizeof route.sName, "R%02u", r);
    route.nCount = 20;
    for (U32 p = 0; p < 20; ++p) route.anWaypoint[p] = static_cast<U16>(r >= 45 ? 2998 - p - r : 2 + r * 40 + p);
  }
  T_NAV_TWR_vStatisticWaypointStore(TRUE);
  T_NAV_TWR_vStatisticRouteStore(TRUE);
  T_NAV_TWR_vHashWaypoints();
  T_NAV_TWR_vHashRoutes();
  T_NAV_GROUP_DATA_vInitGroups();
}

void PlainPass(benchmark::State &state) {
  Fill();
  static U8 au8Mark[NAV_WAYPOINT_SLOTS + NAV_ROUTE_SLOTS];
  for (auto _ : state) {
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      const WAYPOINT &w = twr::s_Waypoint[0][slot];
      au8Mark[slot] = static_cast<U8>(w.u8Status != 0 && w.u32DateTime != 0);
    }
    for (U32 r = 0; r < NAV_ROUTE_SLOTS; ++r) au8Mark[NAV_WAYPOINT_SLOTS + r] = twr::s_Route[r].nCount != 0;
    benchmark::DoNotOptimize(au8Mark);
  }
  state.SetItemsProcessed(state.iterations() * NAV_WAYPOINT_SLOTS);
}

void GarbageCollection(benchmark::State &state) {
  Fill();
  const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
  S32 nUsed = 0;
  for (const WAYPOINT &w : twr::s_Waypoint[0]) nUsed += w.u8Status != 0;
  for (auto _ : state) T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
  state.SetItemsProcessed(state.iterations() * NAV_WAYPOINT_SLOTS);
  state.counters["slots used"] = nUsed;
  S32 nAfter = 0;
  for (const WAYPOINT &w : twr::s_Waypoint[0]) nAfter += w.u8Status != 0;
  if (nAfter != nUsed) state.SkipWithError("the collection deleted something");
}

}  // namespace

BENCHMARK(PlainPass);
BENCHMARK(GarbageCollection);

BENCHMARK_MAIN();
