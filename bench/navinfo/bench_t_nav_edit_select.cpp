// Building the select point list of 3,000 waypoints and 50 routes (by name,
// by date and by distance from the boat), beside sorting 3,050 numbers, the
// floor of any sorted list of that many entries (the goal: within 10 times it).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <random>
#include <vector>

#include "database/h_database.h"
#include "nav/t_nav_twr.h"

namespace {

constexpr U32 WAYPOINTS = 3000, ROUTES = 50, ENTRIES = WAYPOINTS + ROUTES;

// The routes' files go to a board root of the run's own, removed at its end.
void BoardRoot() {
  static char s_acRoot[] = "/tmp/velmar-bench-select-XXXXXX";
  if (mkdtemp(s_acRoot) == nullptr) return;
  const std::string data = std::string(s_acRoot) + "/usr/velmar";
  std::filesystem::create_directories(data);
  setenv("VELMAR_ROOT", s_acRoot, 1);
  setenv("VELMAR_CWD", data.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(s_acRoot); });
}

void Fill() {
  static bool bDone = false;
  if (bDone) return;
  bDone = true;
  BoardRoot();
  H_DATABASE_vInit();
  // The boat in the middle of the lake, in Mercator metres.
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 5620000, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("ILON"), -10350000, P_NORMAL);
  T_NAV_vInitTracksWaypointsRoutes();
  std::mt19937 rng(3050);
  std::uniform_int_distribution<S32> lake(-30000, 30000);
  std::uniform_int_distribution<U32> name(0, 99999);
  // Names are unique and stored in no order.
  std::vector<U32> order(WAYPOINTS);
  for (U32 n = 0; n < WAYPOINTS; ++n) order[n] = n;
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<U16> ids;
  for (U32 n = 0; n < WAYPOINTS; ++n) {
    WAYPOINT w{};
    w.u8Status = WAYPOINT_STATUS_WAYPOINT;
    w.u32DateTime = 1700000000 + name(rng);
    w.pt = {-10350000 + lake(rng), 5620000 + lake(rng)};
    std::snprintf(w.sName, sizeof w.sName, "SPOT%04u", static_cast<unsigned>(order[n]));
    const U16 id = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    if (id != NAV_NO_ITEM) ids.push_back(id);
  }
  for (U32 r = 0; r < ROUTES; ++r) {
    ROUTE route{};
    route.nCount = 10;
    route.u32DateTime = 1700000000 + name(rng);
    std::snprintf(route.sName, sizeof route.sName, "RT%02u", static_cast<unsigned>(order[r] % ROUTES));
    for (U32 p = 0; p < route.nCount; ++p) route.anWaypoint[p] = ids[(r * 10 + p) % ids.size()];
    // Shared routes and locked ones have their own regions of the table.
    if (T_NAV_u16RouteAdd(&route) == NAV_NO_ITEM) {
      route.bRtNotShared = 1;
      T_NAV_u16RouteAdd(&route);
    }
  }
}

void BM_SelectPointList(benchmark::State &state) {
  Fill();
  static ST_POINT_TYPE_INDEX s_list[NAV_POINT_LIST_MAX];
  S32 n = 0;
  for (auto _ : state) {
    T_NAV_vGetSortedPointsList(static_cast<NAV_WPT_SORT_ORDER>(state.range(0)), &n, s_list, TRUE, TRUE, FALSE, FALSE);
    benchmark::DoNotOptimize(s_list[0]);
  }
  // The table's last slot stays free and a few of the random points fall
  // together with others, so a little under 3,050 entries are listed.
  state.counters["entries"] = n;
  if (n < 3000) state.SkipWithError("the list lost waypoints or routes");
}
BENCHMARK(BM_SelectPointList)
    ->Arg(NAV_WPT_SORT_BY_NAME)
    ->Arg(NAV_WPT_SORT_BY_TIME)
    ->Arg(NAV_WPT_SORT_BY_DISTANCE)
    ->Unit(benchmark::kMicrosecond);

// By distance while the boat moves a metre between builds, so that no
// distance is left from the build before.
void BM_SelectPointListUnderWay(benchmark::State &state) {
  Fill();
  static ST_POINT_TYPE_INDEX s_list[NAV_POINT_LIST_MAX];
  S32 n = 0;
  S32 s32Step = 0;
  for (auto _ : state) {
    H_DATABASE_bUpdateValueS32(FCID("ILON"), -10350000 + (++s32Step & 1), P_NORMAL);
    T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_DISTANCE, &n, s_list, TRUE, TRUE, FALSE, FALSE);
    benchmark::DoNotOptimize(s_list[0]);
  }
  H_DATABASE_bUpdateValueS32(FCID("ILON"), -10350000, P_NORMAL);
  state.counters["entries"] = n;
}
BENCHMARK(BM_SelectPointListUnderWay)->Unit(benchmark::kMicrosecond);

void BM_Sort3050Numbers(benchmark::State &state) {
  std::mt19937 rng(3050);
  std::vector<U32> shuffled(ENTRIES), v(ENTRIES);
  for (U32 &u : shuffled) u = rng();
  for (auto _ : state) {
    v = shuffled;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_Sort3050Numbers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
