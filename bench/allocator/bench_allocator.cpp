// Allocate and free through the program allocator and through malloc, same sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runtime/h_memory.h"

namespace {

// Frees each block before asking for the next, so the loop itself never holds more than one.
void BM_Allocator(benchmark::State &state) {
  const U32 size = static_cast<U32>(state.range(0));
  for (auto _ : state) {
    void *p = H_MEMORY_pvMalloc(size);
    benchmark::DoNotOptimize(p);
    H_MEMORY_vFree(p);
  }
}

void BM_Malloc(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void *p = std::malloc(size);
    // Keeps the pointer observable; otherwise the compiler may remove the malloc and free pair
    // altogether.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}

// Many blocks held at once: the first-free search walks the owned ones.
void BM_AllocatorBurst(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<void *> blocks(static_cast<size_t>(count));
  for (auto _ : state) {
    for (void *&p : blocks) p = H_MEMORY_pvMalloc(32);
    for (void *p : blocks) H_MEMORY_vFree(p);
  }
  // One item is one block allocated and freed, so the rates for 100 and 2,000 blocks compare
  // directly, and a cost that grows with the blocks held shows as a lower rate.
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_MallocBurst(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<void *> blocks(static_cast<size_t>(count));
  for (auto _ : state) {
    for (void *&p : blocks) p = std::malloc(32);
    for (void *p : blocks) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

// These are block sizes in bytes; the burst arguments below are block counts, with the size fixed
// at 32. Keep each pair's arguments equal.
BENCHMARK(BM_Allocator)->Arg(32)->Arg(160)->Arg(4000)->Arg(60000);
BENCHMARK(BM_Malloc)->Arg(32)->Arg(160)->Arg(4000)->Arg(60000);
BENCHMARK(BM_AllocatorBurst)->Arg(100)->Arg(2000);
BENCHMARK(BM_MallocBurst)->Arg(100)->Arg(2000);

BENCHMARK_MAIN();
