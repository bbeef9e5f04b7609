// 10,000 status polls of the downrigger task: the tick builds and posts the
// status read, the reply (two units, no module) is handled and parsed into
// the records; beside it the same request and reply only formatted and
// received as bus frames (the goal: within 3 times them).
#include <benchmark/benchmark.h>

#include <vector>

#include "LSVC/l_mbox.h"
#include "acc_frame_round.h"
#include "accessory/u_accessory.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "t_acc_comm_private.h"
#include "t_downrigger_private.h"

namespace {

constexpr int kRounds = 10000;
const U16 kStatus[] = {2, 0, 2, 120, 3, 300};

void vNoSleep(U32) {}

void BM_DownriggerPollRound(benchmark::State &state) {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  downrigger::vResetState();
  downrigger::s_pfSleepMs = vNoSleep;
  downrigger::s_eAccesoryStatus = ACCESSORY_READY;
  downrigger::s_bAccessoryUnit = downrigger::s_bUnitFound = TRUE;
  downrigger::s_u8NumDownRiggers = downrigger::s_u8LastNumDwnrggrs = 2;
  U32 polls = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      T_DOWNRIGGER_vHandleTimer();
      auto *m = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
      if (m == nullptr) continue;
      ++polls;
      U8 *r = m->pu8Receive;
      r[2] = sizeof kStatus;
      for (size_t k = 0; k < sizeof kStatus / sizeof kStatus[0]; ++k) {
        r[3 + 2 * k] = static_cast<U8>(kStatus[k] >> 8);
        r[4 + 2 * k] = static_cast<U8>(kStatus[k] & 0xFF);
      }
      m->error = ERROR_NO_ERROR;
      T_DOWNRIGGER_vHandleReply(m);
    }
  }
  if (polls == 0) state.SkipWithError("no poll was sent");
  benchmark::DoNotOptimize(downrigger::s_aDownrigger[1].u32CurrentDepthFtX4);
  downrigger::vResetState();
}
BENCHMARK(BM_DownriggerPollRound)->Unit(benchmark::kMillisecond);

// The baseline: the request formatted and the reply received as frames.
void BM_StatusFramesAlone(benchmark::State &state) {
  const U8 request[] = {4, 3, 1, 0x70, 0, 6};
  std::vector<U8> reply = {4, 3, sizeof kStatus};
  for (U16 v : kStatus) {
    reply.push_back(static_cast<U8>(v >> 8));
    reply.push_back(static_cast<U8>(v & 0xFF));
  }
  reply.push_back(static_cast<U8>(U_ACCESSORY_u32CalculateLRC(reply.data(), static_cast<U32>(reply.size())) & 0xFF));
  AccFrameRound round(reply, 4);
  for (auto _ : state)
    if (round.Run(request, sizeof request, kRounds) != kRounds) state.SkipWithError("a frame was lost");
}
BENCHMARK(BM_StatusFramesAlone)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
