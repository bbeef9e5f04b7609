// 10,000 navigation ticks of alarm work with 150 AIS targets in the pool
// (every 15th in alarm through the middle half of the run, the boat off course
// now and then, the alarm task's mailbox drained as it would be), beside a loop that only walks the pool under its
// lock the same number of times (the floor of the tick's AIS walk; the goal:
// within 3 times it).
#include <benchmark/benchmark.h>

#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "ais/ais_pool.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"

namespace {

constexpr int TICKS = 10000;

void vFillPool() {
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  ais_InitStruct(T_NMEA_pGetAisPool());
  for (U32 i = 0; i < AIS_POOL_SIZE; ++i) {
    aisTargetINFO info{};
    info.validTarget = TRUE;
    info.MMSI = 244000000 + i;
    info.validityFlag[MMSI_FLAG_INDEX] = TRUE;
    ais_InsertTarget(T_NMEA_pGetAisPool(), &info, 1);
  }
}

void vDrainAlarmTask() {
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(p);
}

void BM_AlarmTicks(benchmark::State &state) {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  vFillPool();
  for (auto _ : state) {
    for (int t = 0; t < TICKS; ++t) {
      T_NAV_vUpdateAlarms((t / 100) % 2 ? TRUE : FALSE, FALSE, FALSE, (t % 500) == 0 ? TRUE : FALSE, nullptr);
      L_MUTEX_HOLD hold(RES_AIS_TARGETS);
      ais_DeviceInfo *p = nullptr;
      for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i) {
        const bool bAlarm = i % 15 == 0 && t >= TICKS / 4 && t < 3 * TICKS / 4;
        T_NAV_vUpdateAisAlarm(bAlarm ? TRUE : FALSE, p);
      }
      if (t % 10 == 0) vDrainAlarmTask();
    }
  }
  vDrainAlarmTask();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * TICKS);
}
BENCHMARK(BM_AlarmTicks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PoolWalkOnly(benchmark::State &state) {
  vFillPool();
  for (auto _ : state) {
    U32 n = 0;
    for (int t = 0; t < TICKS; ++t) {
      L_MUTEX_HOLD hold(RES_AIS_TARGETS);
      ais_DeviceInfo *p = nullptr;
      for (S32 i = 0; T_NMEA_bScanAisPoints(i, &p); ++i) n += p->bAisAlarmActive ? 1u : 0u;
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * TICKS);
}
BENCHMARK(BM_PoolWalkOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
