// Moving 500 waypoints between two groups (no pause between items) beside 500
// pairs of link and unlink calls (the goal: within 3 times it); and a bulk
// lock of 1,000 marked waypoints beside 1,000 waypoint adds into a fresh store
// (the goal: within 5 times it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "LSVC/l_clock.h"
#include "bench_nav_store.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"

namespace {

constexpr U32 MOVED = 500;
constexpr U32 LOCKED = 1000;

// Makes an empty group and links it under the root, so the store must already be built; the "%s"
// format keeps any percent sign in the name literal.
U16 NewGroup(const char *name) {
  GROUP_HEADER h{};
  h.u8Status = GROUP_STATUS_HEADER;
  h.u32DateTime = 500;
  h.u16ParentIndex = NAV_NO_ITEM;
  h.u16FirstBodyIndex = NAV_NO_ITEM;
  std::snprintf(h.sName, sizeof h.sName, "%s", name);
  const U16 id = T_NAV_GROUP_DATA_nNewGroup(&h);
  T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id);
  return id;
}

// Each i gives its own name, time and position: 7 becomes "B0007", time 1007, x 700.
WAYPOINT Record(U32 i) {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u32DateTime = 1000 + i;
  w.pt = POINT{static_cast<S32>(i) * 100, 6000000};
  std::snprintf(w.sName, sizeof w.sName, "B%04u", i);
  return w;
}

// Two groups and the waypoints, all in the first.
struct TWO_GROUPS {
  U16 a, b;
  std::vector<U16> ids;
};
TWO_GROUPS Setup() {
  // This has to come first, because the groups and waypoints below go into the store it builds.
  BENCH_vFreshNavStore();
  // The busy notice's pause passes at once.
  L_CLOCK_vSetSpeedup(1000000);
  s_u32PasteMovePauseMs = 0;
  TWO_GROUPS t{NewGroup("A"), NewGroup("B"), {}};
  T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
  for (U32 i = 0; i < MOVED; ++i) {
    WAYPOINT w = Record(i);
    const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
    T_NAV_GROUP_DATA_bAddLink(t.a, id);
    t.ids.push_back(id);
  }
  T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
  return t;
}

void BM_MoveWaypoints(benchmark::State &state) {
  TWO_GROUPS t = Setup();
  // The direction flips after each pass, so every pass finds the waypoints where the last one left
  // them and the store needs no rebuilding inside the timing.
  bool bForth = true;
  for (auto _ : state) {
    const U16 from = bForth ? t.a : t.b, to = bForth ? t.b : t.a;
    // The selection is filled anew for each pass. An id and its parent share an index, so the
    // count goes up only after both are written.
    s_u16SelectedCount = 0;
    for (U16 id : t.ids) {
      s_u16SelectedIDs[s_u16SelectedCount] = id;
      s_u16SelectedIDParents[s_u16SelectedCount++] = from;
    }
    // Neither the cut nor the paste names a destination, so the target group has to be the open
    // directory before they run.
    T_NAV_GROUP_bEnterDirectory(to, NAV_NO_ITEM);
    T_NAV_GROUP_vCutSelectedItems(0);
    T_NAV_GROUP_vPasteSelectedItems();
    bForth = !bForth;
  }
  // Any group will do here, since whether the number of passes was odd or even decides which of
  // the two holds the waypoints at the end.
  if (!T_NAV_GROUP_DATA_bIsInAnyGroup(t.ids.back())) state.SkipWithError("a waypoint was lost");
}

void BM_BaselineLinkPairs(benchmark::State &state) {
  TWO_GROUPS t = Setup();
  bool bForth = true;
  for (auto _ : state) {
    const U16 from = bForth ? t.a : t.b, to = bForth ? t.b : t.a;
    for (U16 id : t.ids) {
      // Linking before unlinking means the waypoint is in both groups for a moment and never in
      // none.
      T_NAV_GROUP_DATA_bAddLink(to, id);
      T_NAV_GROUP_DATA_bRemoveLink(from, id);
    }
    bForth = !bForth;
  }
}

void BM_BulkLock(benchmark::State &state) {
  for (auto _ : state) {
    // The store is rebuilt outside the timing, so each timed call works on 1,000 newly added
    // waypoints and not on ones an earlier pass has already locked.
    state.PauseTiming();
    BENCH_vFreshNavStore();
    L_CLOCK_vSetSpeedup(1000000);
    // A lambda without captures converts to a plain function pointer; this one returns at once, so
    // no waiting is timed.
    s_pfnGroupMgrPause = [](U32) {};
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    s_u16SelectedCount = 0;
    for (U32 i = 0; i < LOCKED; ++i) {
      WAYPOINT w = Record(i);
      const U16 id = T_NAV_nAddWaypoint(&w, FALSE);
      T_NAV_GROUP_DATA_bAddLink(root, id);
      s_u16SelectedIDs[s_u16SelectedCount] = id;
      s_u16SelectedIDParents[s_u16SelectedCount++] = root;
    }
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    state.ResumeTiming();
    T_NAV_GROUP_vNoShareSelectedItems(0);
  }
}

void BM_BaselineAddWaypoints(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    BENCH_vFreshNavStore();
    state.ResumeTiming();
    // Building the record is timed along with the add, and no waypoint is linked to a group.
    for (U32 i = 0; i < LOCKED; ++i) {
      WAYPOINT w = Record(i);
      benchmark::DoNotOptimize(T_NAV_nAddWaypoint(&w, FALSE));
    }
  }
}

BENCHMARK(BM_MoveWaypoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineLinkPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulkLock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineAddWaypoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
