// Walking every packet of a 256 x 256 RGB 5/3 stream of 20 layers and
// 32 x 32 precincts (made once by opj_compress, whose rate allocation over 20
// layers takes minutes at larger sizes), beside a plain loop that
// reads the same packet-header bytes bit by bit with the stuffing rule, in
// the same run (the goal: within 8 times the plain loop).
#include <benchmark/benchmark.h>

#include <string>

#include "jp2_internal.h"
#include "jp2_oracle.h"
#include "jp2_streams.h"

namespace {
const Bytes &stream() {
  static const Bytes b = [] {
    std::string rates;
    for (int k = 20; k >= 1; --k) rates += std::to_string(k * 4) + (k > 1 ? "," : "");
    return compress("bench_packets", 256, 256, 3, "-n 6 -c [32,32] -r " + rates);
  }();
  return b;
}

struct Span {
  U32 from, to;
};

void add_span(const JP2_Packet_Info *info, void *param) {
  static_cast<std::vector<Span> *>(param)->push_back({info->header_offset, info->body_offset});
}

void BM_Jp2_Walk_Packets(benchmark::State &state) {
  Opened o(stream());
  if (o.rc != 0 || stream().empty()) {
    state.SkipWithError("the stream did not open");
    return;
  }
  size_t packets = 0;
  for (auto _ : state) {
    std::vector<Span> spans;
    spans.reserve(100000);
    for (S32 t = 0; t < o.h->image->tile_count; ++t) JP2_Tile_Read_Packets(o.h, t, add_span, &spans);
    packets = spans.size();
    benchmark::DoNotOptimize(spans.data());
  }
  state.counters["packets"] = static_cast<double>(packets);
}
BENCHMARK(BM_Jp2_Walk_Packets)->Unit(benchmark::kMillisecond);

// Baseline: every header byte read bit by bit, a byte after 0xFF giving only seven.
void BM_Plain_Header_Bits(benchmark::State &state) {
  Opened o(stream());
  if (o.rc != 0 || stream().empty()) {
    state.SkipWithError("the stream did not open");
    return;
  }
  std::vector<Span> spans;
  for (S32 t = 0; t < o.h->image->tile_count; ++t) JP2_Tile_Read_Packets(o.h, t, add_span, &spans);
  const Bytes &b = stream();
  for (auto _ : state) {
    U32 ones = 0;
    for (const Span &s : spans) {
      for (U32 i = s.from; i < s.to; ++i) {
        int top = i > s.from && b[i - 1] == 0xFF ? 6 : 7;
        for (int bit = top; bit >= 0; --bit) ones += (b[i] >> bit) & 1;
      }
    }
    benchmark::DoNotOptimize(ones);
  }
  state.counters["packets"] = static_cast<double>(spans.size());
}
BENCHMARK(BM_Plain_Header_Bits)->Unit(benchmark::kMillisecond);
}  // namespace
BENCHMARK_MAIN();
