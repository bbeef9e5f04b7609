// A remote's waypoint query over a full waypoint store (3,000 slots less the
// few the store keeps between its shared and locked sides), all within range,
// listed and sorted by distance, beside std::sort of as many prepared list
// entries by
// the same key (the baseline, measured in the same run). The query also
// converts each position and computes its bearing and distance, so it may be
// up to 30 times the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "CHARTLIB/nv_math.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "nav/t_nav_twr.h"
#include "t_korvel_private.h"

namespace {

constexpr int kWaypoints = 3000;
U32 s_u32Stored = 0;

void s_vFill() {
  static bool bDone = false;
  if (bDone) return;
  bDone = true;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> off(-0.05, 0.05);
  for (int i = 0; i < kWaypoints; ++i) {
    WAYPOINT w{};
    w.u8Status = 1;
    w.u8Icon = 5;
    w.u32DateTime = static_cast<U32>(i);
    POSITION pos{45.0 + off(rng), -93.0 + off(rng)};
    nv_DegrToMeter(&pos, &w.pt);
    // Past the shared side the rest go to the locked side; the store keeps
    // a few slots between them for itself.
    if (T_NAV_u16WaypointAdd(&w, FALSE, FALSE) != NAV_NO_ITEM) continue;
    w.bWpNotShared = 1;
    if (T_NAV_u16WaypointAdd(&w, FALSE, FALSE) == NAV_NO_ITEM) break;
  }
  S32 nPos = -1;
  WAYPOINT *pw = nullptr;
  while (T_NAV_bScanWaypoints(&nPos, &pw, FALSE)) s_u32Stored += pw->u8Status == WAYPOINT_STATUS_WAYPOINT ? 1 : 0;
  if (s_u32Stored + 20 < kWaypoints) {
    std::fprintf(stderr, "%u waypoints stored\n", static_cast<unsigned>(s_u32Stored));
    std::abort();
  }
}

void BM_QueryThreeThousandWaypointsByDistance(benchmark::State &state) {
  s_vFill();
  const GMSG_KORVEL_QUERY q{20000, KORVEL_SORT_DISTANCE, 3, T_KORVEL_s32DegreesToLink(-93.0),
                            T_KORVEL_s32DegreesToLink(45.0)};
  state.counters["waypoints"] = s_u32Stored;
  for (auto _ : state) {
    const U32 n = T_KORVEL_u32QueryWaypoints(0, &q);
    if (n != s_u32Stored) {
      std::fprintf(stderr, "%u waypoints listed\n", static_cast<unsigned>(n));
      std::abort();
    }
  }
}
BENCHMARK(BM_QueryThreeThousandWaypointsByDistance);

void BM_StdSortThreeThousandEntries(benchmark::State &state) {
  std::mt19937 rng(7);
  s_vFill();
  std::vector<KR_WAYPT_ENTRY> prepared(s_u32Stored);
  for (U32 i = 0; i < s_u32Stored; ++i) {
    prepared[i] = KR_WAYPT_ENTRY{static_cast<U16>(i), 0, static_cast<U16>(rng() % 30000), 0};
  }
  std::vector<KR_WAYPT_ENTRY> v;
  for (auto _ : state) {
    v = prepared;
    std::sort(v.begin(), v.end(),
              [](const KR_WAYPT_ENTRY &a, const KR_WAYPT_ENTRY &b) { return a.u16Distance < b.u16Distance; });
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_StdSortThreeThousandEntries);

}  // namespace

BENCHMARK_MAIN();
