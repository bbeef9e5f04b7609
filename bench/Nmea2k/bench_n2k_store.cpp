// 100,000 gateway items through the unit's path (heartbeat check, source
// recording, store, read back by data id) beside a std::unordered_map store
// and lookup of the same keys, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Nmea2k/data_mgr.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "database/h_database.h"

namespace {

// Shared by both benchmarks, so their items-per-second figures count the same work.
constexpr U32 kItems = 100000;

struct Item {
  DATA_ID id;
  U32 value;
  std::string source;
};

// A boat's worth of devices: two engines, depth, wind, heading, water temperature.
std::vector<Item> Items() {
  // Two rows share DI_ENGINE0_RPM and differ only in the instance within their source text, so the
  // eight rows carry seven distinct ids.
  const struct {
    DATA_ID id;
    const char *source;
  } rows[] = {
      {DI_ENGINE0_RPM, "Engine\nRXN,ENG,Instance 0\n0000000003"},
      {DI_ENGINE0_RPM, "Engine\nRXN,ENG,Instance 1\n0000000003"},
      {DI_ENGINE0_OIL_PRESSURE, "Engine\nRXN,ENG,Instance 0\n0000000003"},
      {DI_DEPTH, "Depth\nRXN,DST,Instance 0\n0000000001"},
      {DI_APPARENT_WIND_SPEED, "Wind\nRXN,WIND,Instance 0\n0000000007"},
      {DI_APPARENT_WIND_ANGLE, "Wind\nRXN,WIND,Instance 0\n0000000007"},
      {DI_HEADING_TRUE, "Compass\nRXN,HDG,Instance 0\n0000000009"},
      {DI_SEA_TEMPERATURE, "Temp\nRXN,TMP,Instance 0\n0000000004"},
  };
  std::vector<Item> items;
  items.reserve(kItems);
  for (U32 i = 0; i < kItems; ++i) {
    // The rows repeat in turn: item 8 is row 0 again with value 8, and 100,000 items give each row
    // 12,500 turns.
    const auto &r = rows[i % (sizeof rows / sizeof rows[0])];
    items.push_back({r.id, i, r.source});
  }
  return items;
}

void BM_UnitPath(benchmark::State &state) {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingBoolean(FCID("CSIM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  // Built before the timed loop, so making the strings is not measured.
  const std::vector<Item> items = Items();
  for (auto _ : state) {
    // Every iteration starts from an emptied source list, so recording sources anew is part of the
    // measured time.
    NMEA2kSource_vRemoveAllSouceList();
    NMEA2kSource_bInit();
    U32 sum = 0;
    for (const Item &it : items) {
      // An item the check accepts goes no further: it is neither stored nor summed, yet it still
      // counts as processed below.
      if (NMEA2kSource_bCheckNMEA2KGateway(it.id, it.value, it.source.c_str())) continue;
      U32 index = 0;
      U8 instance = 0;
      // Must come before the update, which takes the index and instance passed by address here.
      NMEA2kSource_bSaveSource(it.id, it.source.c_str(), &index, &instance);
      NMEA2kSource_bUpdateData(index, instance, it.id, D_UNSIGNED32, it.value);
      DB_DATA_TYPE v;
      DataMgr_bGetData(it.id, &v, nullptr);
      sum += v.u32Val;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}

void BM_UnorderedMapBaseline(benchmark::State &state) {
  const std::vector<Item> items = Items();
  for (auto _ : state) {
    // Made afresh each iteration, so its growth and destruction are timed too.
    std::unordered_map<U32, U32> store;
    U32 sum = 0;
    for (const Item &it : items) {
      // The instance is fixed at 0, so both engines' speeds overwrite one entry.
      const U32 key = DataMgr_u32Key(0, it.id);
      store[key] = it.value;
      // The key was stored just above, so find cannot miss. The sum of 0 to 99,999 is
      // 4,999,950,000, which wraps in 32 bits to 704,982,704; it only keeps the reads from being
      // optimised away.
      sum += store.find(key)->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}

}  // namespace

BENCHMARK(BM_UnorderedMapBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitPath)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
