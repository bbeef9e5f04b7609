// Data store throughput with 1,000 items present: a write that notifies one
// subscriber, and fetches spread over the items.
#include <benchmark/benchmark.h>

#include <vector>

#include "database/h_database.h"
#include "runtime/h_memory.h"
#include "LSVC/l_mbox.h"

namespace {

constexpr MBOX SUBSCRIBER = 20;

// 1,000 items with different first letters, half of them with a time-out.
std::vector<FOURCHARID> fillStore() {
  H_DATABASE_vInit();
  std::vector<FOURCHARID> ids;
  for (U32 u32Item = 0; u32Item < 1000; ++u32Item) {
    const FOURCHARID id = FCID(static_cast<char>('A' + u32Item % 26), static_cast<char>('A' + (u32Item / 26) % 26),
                               static_cast<char>('0' + u32Item / 676), 'X');
    H_DATABASE_bUpdateEverythingU32(id, u32Item, P_NORMAL, D_UNKNOWN, nullptr,
                                    (u32Item % 2) != 0 ? 60 : DB_TIMEOUT_NEVER);
    ids.push_back(id);
  }
  return ids;
}

void BM_WriteWithOneSubscriber(benchmark::State &state) {
  const std::vector<FOURCHARID> ids = fillStore();
  const FOURCHARID id = ids[500];
  H_DATABASE_bRegisterForDataWithConditions(id, SUBSCRIBER, FALSE, FALSE, TRUE);
  U32 u32Value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(H_DATABASE_bUpdateValueU32(id, ++u32Value, P_NORMAL));
    // The subscriber takes its message, as a task would.
    H_MEMORY_vDumpMail(L_MBOX_Receive(SUBSCRIBER));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteWithOneSubscriber);

void BM_Fetch(benchmark::State &state) {
  const std::vector<FOURCHARID> ids = fillStore();
  const bool bWantValidity = state.range(0) != 0;
  size_t index = 0;
  for (auto _ : state) {
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    benchmark::DoNotOptimize(H_DATABASE_bFetchU32(ids[index], &u32Value, bWantValidity ? &bValid : nullptr, nullptr));
    benchmark::DoNotOptimize(u32Value);
    index = (index + 1) % ids.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fetch)->Arg(0)->Arg(1)->ArgName("validity");

}  // namespace

BENCHMARK_MAIN();
