// Which of 2,900 own waypoints the chart may draw: one visibility-table entry
// per waypoint (the overlays' way) beside walking the group tree for each
// waypoint (the goal: at least 20 times faster than the walk), and the
// table's rebuild for the record.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_nvram_movinand.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "bench_nav_store.h"

namespace {

constexpr U32 WAYPOINTS = 2900, PER_GROUP = 100;

// 29 groups of 100 waypoints each under the root, every fourth group hidden.
void Tree() {
  static const bool bDone = [] {
    BENCH_vFreshNavStore();
    BENCH_vGroupedWaypoints(WAYPOINTS, PER_GROUP, "W%04u", true);
    T_NAV_GROUP_vCheckWaypointInVisibleGroup();
    return true;
  }();
  (void)bDone;
}

void BM_VisibleFromTable(benchmark::State &state) {
  Tree();
  U32 n = 0;
  for (auto _ : state) {
    n = 0;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) n += T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(i) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
  if (n == 0) state.SkipWithError("nothing visible");
}

void BM_BaselineWalkPerWaypoint(benchmark::State &state) {
  Tree();
  U32 n = 0;
  for (auto _ : state) {
    n = 0;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
      const WAYPOINT *w = T_NAV_pGetWaypoint(static_cast<U16>(i));
      if (w != nullptr && w->u8Status == WAYPOINT_STATUS_WAYPOINT)
        n += T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(static_cast<U16>(i)) ? 1 : 0;
    }
    benchmark::DoNotOptimize(n);
  }
}

void BM_RebuildTable(benchmark::State &state) {
  Tree();
  for (auto _ : state) T_NAV_GROUP_vCheckWaypointInVisibleGroup();
}

BENCHMARK(BM_VisibleFromTable);
BENCHMARK(BM_BaselineWalkPerWaypoint);
BENCHMARK(BM_RebuildTable);

}  // namespace

BENCHMARK_MAIN();
