// The chart block cache's read cost, each beside a baseline of the same work
// without the cache:
// - sequential ch2_ReadLong over a 4 MiB cell already in the cache, beside
//   decoding the same longs from memory (the goal: within 30 times);
// - fetching every block of the cell into an empty cache, beside pread of
//   the same 512-byte blocks (the goal: within 1.5 times).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "chart_board.h"
#include "chartdata/t_chart_readb.h"
#include "chartdata/u_chart_cache.h"

namespace {

constexpr U32 kCellBytes = 4u << 20;
const char kCell[] = "/mnt/mmc0/BENCH.NV2";

std::vector<UCHAR> CellBytes() {
  std::vector<UCHAR> bytes(kCellBytes);
  for (U32 i = 0; i < kCellBytes; ++i) bytes[i] = static_cast<UCHAR>(i * 131 + (i >> 9));
  return bytes;
}

struct Board {
  std::vector<UCHAR> bytes = CellBytes();
  ChartBoard board{kCell, bytes};
};

Board &TheBoard() {
  static Board board;
  return board;
}

SINT Open() {
  TheBoard();
  return static_cast<SINT>(U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kCell, CHART_FILETYPE_NV2));
}

void CachedReadLong(benchmark::State &state) {
  const SINT id = Open();
  CHARTCONTEXT2 warm{id, 0, 0};
  for (U32 a = 0; a < kCellBytes; a += CHART_BLOCK_BYTES) {
    warm.Address = a;
    ch2_ReadByte(&warm);
  }
  for (auto _ : state) {
    CHARTCONTEXT2 c{id, 0, 4};
    UINT32 sum = 0;
    for (U32 i = 0; i < kCellBytes / 4; ++i) sum += ch2_ReadLong(&c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kCellBytes);
  U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
}

// The same longs decoded from the bytes in memory, one little-endian value
// at a time through the memory-cursor reader.
void MemoryReadLong(benchmark::State &state) {
  UCHAR *start = TheBoard().bytes.data();
  for (auto _ : state) {
    UCHAR *cursor = start;
    UINT32 sum = 0;
    for (U32 i = 0; i < kCellBytes / 4; ++i) sum += ch_GetChUDblWordCache(&cursor);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kCellBytes);
}

// Every block of the cell fetched into an empty cache: the file is opened
// afresh for each round (not timed), so no block is cached.
void ColdBlockFetch(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    const SINT id = Open();
    state.ResumeTiming();
    CHARTCONTEXT2 c{id, 0, 0};
    UINT32 sum = 0;
    for (U32 a = 0; a < kCellBytes; a += CHART_BLOCK_BYTES) {
      c.Address = a;
      sum += static_cast<UINT32>(ch2_ReadByte(&c));
    }
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kCellBytes / CHART_BLOCK_BYTES));
}

// The same blocks read with pread, each into a place of its own, as a cache
// keeps them.
void PreadBlocks(benchmark::State &state) {
  const int fd = open((TheBoard().board.root() + kCell).c_str(), O_RDONLY);
  std::vector<UCHAR> blocks(kCellBytes);
  for (auto _ : state) {
    UINT32 sum = 0;
    for (U32 a = 0; a < kCellBytes; a += CHART_BLOCK_BYTES) {
      if (pread(fd, &blocks[a], CHART_BLOCK_BYTES, a) != static_cast<ssize_t>(CHART_BLOCK_BYTES)) {
        state.SkipWithError("pread");
      }
      sum += blocks[a];
    }
    benchmark::DoNotOptimize(sum);
  }
  close(fd);
  state.SetItemsProcessed(state.iterations() * (kCellBytes / CHART_BLOCK_BYTES));
}

BENCHMARK(CachedReadLong);
BENCHMARK(MemoryReadLong)->Name("CachedReadLong_Baseline_MemoryCursor");
BENCHMARK(ColdBlockFetch);
BENCHMARK(PreadBlocks)->Name("ColdBlockFetch_Baseline_Pread");

}  // namespace

BENCHMARK_MAIN();
