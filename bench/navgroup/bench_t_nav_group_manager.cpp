// Entering the root group listing 3,150 members (A to Z and by distance)
// beside the least the same result needs: the same keys computed and sorted
// with std::sort (the goal: within 3 times it); and drawing the manager's
// frame beside filling the screen once (the goal: within 20 times it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_bmp.h"
#include "nav/t_nav_nvram_movinand.h"
#include "nav_data_dir.h"
#include "navgroup/t_nav_group.h"
#include "navgroup/t_nav_group_data.h"
#include "system_state.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_private.h"
#include "bench_nav_store.h"

namespace {

// Also the list count that Enter expects, so a member missing from the list turns into an error.
constexpr U32 MEMBERS = 3150;

// 3,150 waypoints of other units in the root, spread out, with mixed names.
U16 Root() {
  // The static initialiser runs once, so all benchmarks here share one store, and only the first
  // call pays for the 3,150 adds.
  static const U16 root = [] {
    BENCH_vFreshNavStore();
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    U32 seed = 12345;
    for (U32 i = 0; i < MEMBERS; ++i) {
      // Unsigned arithmetic wraps at 32 bits, and the fixed start gives the same waypoints on
      // every run. The first step turns 12345 into 3554416254, which gives time 16254, x 416254, y
      // 1884438 and the name "Mx00000".
      seed = seed * 1103515245u + 12345u;
      WAYPOINT w{};
      w.u8Status = WAYPOINT_STATUS_WAYPOINT;
      w.u32DateTime = seed % 100000;
      // The cast comes before the subtraction so that x can go negative: it runs from -2000000 to
      // 1999999, and y from 0 to 3999999.
      w.pt = POINT{static_cast<S32>(seed % 4000000) - 2000000, static_cast<S32>((seed >> 8) % 4000000)};
      std::snprintf(w.sName, sizeof w.sName, "%c%c%05u", 'A' + seed % 26, 'a' + (seed >> 5) % 26, i);
      T_NAV_TWR_nAddNetworkWaypoint(NAV_NO_ITEM, &w, 1 + static_cast<S32>(i % 3));
    }
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    return T_NAV_GROUP_DATA_nGetRootGroup();
  }();
  return root;
}

void Enter(benchmark::State &state, SORTBY_ORDER order) {
  const U16 root = Root();
  // The order is a global that entering the group reads, so it must be set before the loop; it
  // stays set afterwards.
  s_SortByOrder = order;
  for (auto _ : state) {
    T_NAV_GROUP_bEnterGroup(root, NAV_NO_ITEM);
    benchmark::DoNotOptimize(s_u16ListIDs[0]);
  }
  if (s_u16ListCount != MEMBERS) state.SkipWithError("not every member listed");
}

// The members' records, as the baseline reads them.
std::vector<const WAYPOINT *> Members() {
  // Called only to make sure the store is filled before the scan.
  Root();
  std::vector<const WAYPOINT *> v;
  S32 pos = -1;
  WAYPOINT *w = nullptr;
  while (T_NAV_bScanWaypoints(&pos, &w, TRUE)) {
    // The vector keeps pointers, not copies, so the store must not be rebuilt while a baseline
    // uses them.
    if (w->u8Status == WAYPOINT_STATUS_WAYPOINT) v.push_back(w);
  }
  return v;
}

void BM_EnterAToZ(benchmark::State &state) { Enter(state, SORTBY_ATOZ); }
void BM_EnterDistance(benchmark::State &state) { Enter(state, SORTBY_DISTANCE); }

void BM_BaselineSortNames(benchmark::State &state) {
  const std::vector<const WAYPOINT *> members = Members();
  std::vector<const char *> keys(members.size());
  for (auto _ : state) {
    // The keys are refilled in each pass; otherwise every sort after the first would be given
    // input already in order.
    for (size_t i = 0; i < members.size(); ++i) keys[i] = members[i]->sName;
    // Only pointers are moved. The length limit means the comparison does not rely on a terminator
    // within the name.
    std::sort(keys.begin(), keys.end(),
              [](const char *a, const char *b) { return std::strncmp(a, b, NAV_WAYPOINT_NAME_LEN) < 0; });
    benchmark::DoNotOptimize(keys[0]);
  }
}

void BM_BaselineSortDistances(benchmark::State &state) {
  const std::vector<const WAYPOINT *> members = Members();
  std::vector<float> keys(members.size());
  const POINT boat{0, 0};
  POSITION from{};
  // The boat does not move, so its position in degrees is worked out once, outside the timing.
  nv_MeterToDegr(&boat, &from);
  for (auto _ : state) {
    for (size_t i = 0; i < members.size(); ++i) {
      DOUBLE course = 0, nm = 0;
      POSITION to{};
      // The bearing comes first because the distance call takes it as input; the bearing uses
      // points in metres, the distance uses degrees.
      nv_RouteAngle(&boat, &members[i]->pt, &course);
      nv_MeterToDegr(&members[i]->pt, &to);
      nv_CalcDistance(&from, &to, course, &nm);
      keys[i] = static_cast<float>(nm);
    }
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys[0]);
  }
}

std::vector<U32> &Pixels() {
  // Two 16-bit pixels share each U32, so 800 x 480 pixels need 192,000 entries. The buffer is
  // static, so the bitmaps that point into it stay valid.
  static std::vector<U32> v(800 * 480 / 2);
  return v;
}

void BM_DrawFrame(benchmark::State &state) {
  Root();
  T_NAV_GROUP_vSetup();
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, Pixels().data());
  for (auto _ : state) {
    // Set up again for every frame, so nothing the renderer might write into it carries over. The
    // edges are inclusive: 479 and 799 are the last row and column.
    WINDOW_SPECIFICATION ws{};
    ws.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_NAV_GROUP_vRender(&screen, &ws);
    benchmark::ClobberMemory();
  }
}

void BM_BaselineFillScreen(benchmark::State &state) {
  BITMAP screen{};
  G_BUFFERS_pCreateBitmap(800, 480, &screen, Pixels().data());
  for (auto _ : state) {
    G_BMP_vSet(&screen, 0x1234);
    // Makes the compiler treat the pixels as read, so the fill cannot be dropped as unused.
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_EnterAToZ);
BENCHMARK(BM_BaselineSortNames);
BENCHMARK(BM_EnterDistance);
BENCHMARK(BM_BaselineSortDistances);
BENCHMARK(BM_DrawFrame);
BENCHMARK(BM_BaselineFillScreen);

}  // namespace

BENCHMARK_MAIN();
