// 100,000 accessory-bus frames formatted as the bus task sends them and
// received through its state machine and converter, beside a plain loop that
// only turns the same bytes into hex digits and back (the goal: within 4
// times it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "acc_frame_round.h"
#include "accessory/u_accessory.h"

namespace {

constexpr int kFrames = 100000;
// An identity reply: 14 registers.
const std::vector<U8> &Reply() {
  static std::vector<U8> r;
  if (!r.empty()) return r;
  r = {1, 3, 28};
  for (int i = 0; i < 28; ++i) r.push_back(static_cast<U8>(i * 7));
  r.push_back(static_cast<U8>(U_ACCESSORY_u32CalculateLRC(r.data(), static_cast<U32>(r.size())) & 0xFF));
  return r;
}

void BM_BusTaskFrames(benchmark::State &state) {
  const U8 request[] = {1, 3, 0, 0, 0, 14};
  AccFrameRound round(Reply(), 1);
  for (auto _ : state)
    if (round.Run(request, sizeof request, kFrames) != kFrames) state.SkipWithError("a frame was lost");
}
BENCHMARK(BM_BusTaskFrames)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes to hex digits and back, with nothing checked.
void BM_PlainHexLoop(benchmark::State &state) {
  const std::vector<U8> &reply = Reply();
  const U8 request[] = {1, 3, 0, 0, 0, 14};
  static const char digits[] = "0123456789ABCDEF";
  char text[ACC_COMM_TEXT_SIZE];
  std::vector<U8> out(64);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      for (size_t k = 0; k < sizeof request; ++k) {
        text[2 * k] = digits[request[k] >> 4];
        text[2 * k + 1] = digits[request[k] & 15];
      }
      benchmark::DoNotOptimize(text);
      for (size_t k = 0; k < reply.size(); ++k) {
        text[2 * k] = digits[reply[k] >> 4];
        text[2 * k + 1] = digits[reply[k] & 15];
      }
      for (size_t k = 0; k < reply.size(); ++k) {
        const char h = text[2 * k], l = text[2 * k + 1];
        out[k] = static_cast<U8>(((h <= '9' ? h - '0' : h - 'A' + 10) << 4) | (l <= '9' ? l - '0' : l - 'A' + 10));
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_PlainHexLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
