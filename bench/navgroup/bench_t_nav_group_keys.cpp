// 10,000 down keys through the manager's key handler over a list of 3,150
// members (highlight steps and one-entry scrolls, each with its preview
// scale) beside the least a scroll needs: as many copies of a page of 32 ids
// with std::memcpy (the goal: within 50 times it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "keyboard/u_keyboard.h"
#include "nav/t_nav_twr.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "t_nav_group_priv.h"
#include "bench_nav_store.h"

namespace {

constexpr U32 MEMBERS = 3150, KEYS = 10000, PAGE = 32;

// The root holding 3,150 waypoints, the manager open on its first row.
U16 Open() {
  static const U16 root = [] {
    BENCH_vFreshNavStore();
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    for (U32 i = 0; i < MEMBERS; ++i) {
      WAYPOINT w{};
      w.u8Status = WAYPOINT_STATUS_WAYPOINT;
      w.u32DateTime = 1000 + i;
      w.pt = POINT{static_cast<S32>(i) * 300, static_cast<S32>(i % 97) * 500};
      std::snprintf(w.sName, sizeof w.sName, "K%05u", i);
      T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 1 + static_cast<S32>(i % 3));
    }
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    return T_NAV_GROUP_DATA_nGetRootGroup();
  }();
  T_NAV_GROUP_vSetup();
  T_NAV_GROUP_bEnterGroup(root, NAV_NO_ITEM);
  s_InputState = STATE_ITEM_LIST;
  s_u16HighlightIndex = 0;
  return root;
}

void BM_DownKeys(benchmark::State &state) {
  Open();
  if (s_u16ListCount != MEMBERS) state.SkipWithError("not every member listed");
  MSG_KEY_CHANGE down{};
  down.key = KEY_BIT_CURSOR;
  down.cursor = CURSOR_SOUTH;
  for (auto _ : state) {
    for (U32 k = 0; k < KEYS; ++k) {
      // At the last row the list starts again at the top (about three times a run).
      if (s_u16FirstShowItemIndexInList + s_u16HighlightIndex + 1u >= s_u16ListCount)
        T_NAV_GROUP_vShowPage(0, 0);
      T_NAV_GROUP_bHandleKeys(&down);
    }
    benchmark::DoNotOptimize(s_u16HighlightIndex);
  }
  T_NAV_GROUP_vExitMainWindow();
}

void BM_BaselinePageCopies(benchmark::State &state) {
  std::vector<U16> list(MEMBERS);
  for (U32 i = 0; i < MEMBERS; ++i) list[i] = static_cast<U16>(i);
  U16 page[PAGE];
  for (auto _ : state) {
    for (U32 k = 0; k < KEYS; ++k) {
      std::memcpy(page, list.data() + k % (MEMBERS - PAGE), sizeof page);
      benchmark::DoNotOptimize(page);
    }
  }
}

BENCHMARK(BM_DownKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePageCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
