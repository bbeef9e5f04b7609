// 100,000 '#RSLNG' lines through the PC-connect receiver, its command table
// and the data store, beside a plain loop that only passes the same bytes
// through the receive queue and finds their line ends (the goal: within 20
// times it).
#include <benchmark/benchmark.h>

#include <string>

#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "t_pcc_private.h"

namespace {

constexpr int kLines = 100000;
constexpr QUEUE RX = 2;
const std::string kLine = "#RSLNG\r";
constexpr int kBatch = 140;  // lines that fit the 1,050-element queue

U64 s_u64Sent = 0;
void vCount(U8) { ++s_u64Sent; }

// Puts n lines into the receive queue.
void vPutLines(int n) {
  for (int i = 0; i < n; ++i)
    for (char c : kLine) {
      const U16 e = static_cast<U8>(c);
      L_QUEUE_Put(RX, &e);
    }
}

void BM_PccLines(benchmark::State &state) {
  H_DATABASE_vInit();
  H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), 10, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  pcc::vResetState();
  pcc::s_pfPutByte = vCount;
  const U64 expected = static_cast<U64>(kLines) * std::string("#SLNG0x0000000A\r\n").size();
  for (auto _ : state) {
    s_u64Sent = 0;
    for (int done = 0; done < kLines; done += kBatch) {
      vPutLines(kBatch < kLines - done ? kBatch : kLines - done);
      T_PCC_bHandleRX();
    }
    if (s_u64Sent != expected) state.SkipWithError("a reply was lost");
  }
}
BENCHMARK(BM_PccLines)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes through the queue, only their line ends counted.
void BM_PlainLineLoop(benchmark::State &state) {
  L_QUEUE_Purge(RX);
  for (auto _ : state) {
    U32 lines = 0;
    for (int done = 0; done < kLines; done += kBatch) {
      vPutLines(kBatch < kLines - done ? kBatch : kLines - done);
      U16 e = 0;
      while (L_QUEUE_Get(RX, &e) == 0) lines += (e == '\r') ? 1 : 0;
    }
    if (lines != static_cast<U32>(kLines)) state.SkipWithError("a line was lost");
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainLineLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
