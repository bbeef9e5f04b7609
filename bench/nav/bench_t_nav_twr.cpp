// The navigation store's rescans over 12,000 waypoints (3,000 in each data
// space, spread as on a large lake with clusters of fishing spots), each
// beside a plain pass that only reads every slot once (the goal: within 20
// times it), and the declutter rebuild also beside the same pairs compared one
// by one, as entering every waypoint in turn would. A single add compares the
// new waypoint with every other one, so it stays a linear pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

#include "database/h_database.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "t_nav_twr_private.h"

namespace {

const ICON kWaypointIcon = {nullptr, nullptr, 16, 16, ICON_UNPADDED_BUFFERS, 0, 0};

// 12,000 waypoints: a third scattered over 60 x 30 km, the rest in clusters
// of fishing spots a few hundred metres across.
void Fill() {
  static bool bDone = false;
  if (bDone) return;
  bDone = true;
  H_DATABASE_vInit();
  H_DATABASE_bUpdateValueS32(FCID("SNCS"), 14, P_NORMAL);  // a quarter pixel per metre
  std::mt19937 rng(12000);
  std::uniform_int_distribution<S32> lake(-30000, 30000), spot(-300, 300), cluster(0, 199);
  POINT centres[200];
  for (POINT &c : centres) c = {1000000 + lake(rng), 6000000 + lake(rng) / 2};
  for (U32 space = 0; space < NAV_DATA_SPACE_COUNT; ++space) {
    for (U32 slot = 0; slot < NAV_WAYPOINT_SLOTS; ++slot) {
      WAYPOINT w{};
      w.u8Status = WAYPOINT_STATUS_WAYPOINT;
      w.u32DateTime = 1700000000 + slot;
      if (slot % 3 == 0) {
        w.pt = {1000000 + lake(rng), 6000000 + lake(rng) / 2};
      } else {
        const POINT &c = centres[cluster(rng)];
        w.pt = {c.x + spot(rng), c.y + spot(rng)};
      }
      std::snprintf(w.sName, sizeof w.sName, "WP%03u", slot);
      twr::s_Waypoint[space][slot] = w;
    }
    twr::s_nMaxUsedWaypointIndex[space] = NAV_WAYPOINT_SLOTS;
  }
  T_NAV_TWR_vScanForDuplicates();
}

void PlainPass(benchmark::State &state) {
  Fill();
  for (auto _ : state) {
    S64 sum = 0;
    for (const auto &space : twr::s_Waypoint) {
      for (const WAYPOINT &w : space) sum += w.u8Status + w.pt.x + w.pt.y + w.u32DateTime;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
}

void DuplicateRescan(benchmark::State &state) {
  Fill();
  for (auto _ : state) T_NAV_TWR_vScanForDuplicates();
  state.SetItemsProcessed(state.iterations() * NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
}

void DeclutterRebuild(benchmark::State &state) {
  Fill();
  for (auto _ : state) T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
  state.SetItemsProcessed(state.iterations() * NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
}

void DeclutterPairByPair(benchmark::State &state) {
  Fill();
  static S32 table[NAV_WAYPOINT_ID_RANGE];
  for (auto _ : state) {
    for (U32 id = 0; id < NAV_WAYPOINT_ID_RANGE; ++id) T_NAV_TWR_vSetDeclutterFlag(id, id + 1, 14, table);
  }
  state.SetItemsProcessed(state.iterations() * NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
}

void SingleAdd(benchmark::State &state) {
  Fill();
  for (auto _ : state) {
    T_NAV_TWR_vSetDuplicateFlag(0x2345, 0);
    T_NAV_TWR_vSetDeclutterFlag(0x2345, 0, 14, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE));
  }
  state.SetItemsProcessed(state.iterations() * NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS);
}

BENCHMARK(PlainPass);
BENCHMARK(DuplicateRescan);
BENCHMARK(DeclutterRebuild);
BENCHMARK(DeclutterPairByPair)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SingleAdd);

}  // namespace

const ICON *const g_NAV_Icons_Large[NAV_LARGE_ICON_COUNT] = {&kWaypointIcon};

BENCHMARK_MAIN();
