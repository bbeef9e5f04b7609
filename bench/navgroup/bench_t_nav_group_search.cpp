// A name search over 2,600 waypoints in 26 groups (the walk of the whole tree
// that fills the manager's results) beside strstr over the same names (the
// goal: within 10 times of it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"
#include "bench_nav_store.h"

namespace {

// As many as the slots leave beside the groups and their bodies.
constexpr U32 WAYPOINTS = 2600, PER_GROUP = 100;
std::vector<std::string> s_names;

void Tree() {
  static const bool bDone = [] {
    BENCH_vFreshNavStore();
    BENCH_vGroupedWaypoints(WAYPOINTS, PER_GROUP, "Mark %04u", false);
    for (U32 i = 0; i < WAYPOINTS; ++i) s_names.push_back("Mark " + std::to_string(10000 + i).substr(1));
    std::snprintf(s_pSearchByMode.sName, sizeof s_pSearchByMode.sName, "rk 25");
    return true;
  }();
  (void)bDone;
}

void BM_NameSearchOfTheTree(benchmark::State &state) {
  Tree();
  for (auto _ : state) {
    s_u16ListCount = 0;
    s_u16SearchResultListCount = 0;
    T_NAV_GROUP_vRecursionGetData(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_NO_ITEM, SEARCHBY_NAME);
    benchmark::DoNotOptimize(s_u16ListCount);
  }
  if (s_u16ListCount != 100) state.SkipWithError(("not the marks 2500 to 2599: " + std::to_string(s_u16ListCount)).c_str());
}

void BM_BaselineStrstrOfTheNames(benchmark::State &state) {
  Tree();
  for (auto _ : state) {
    U32 n = 0;
    for (const std::string &name : s_names) n += std::strstr(name.c_str(), "rk 25") != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}

BENCHMARK(BM_NameSearchOfTheTree);
BENCHMARK(BM_BaselineStrstrOfTheNames);

}  // namespace

BENCHMARK_MAIN();
