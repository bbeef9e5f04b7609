// Decoding 100,000 class A position reports (one sentence each, 100 ships)
// into the pool, beside gpsdecode reading the same sentences in the same run
// (the goal: at least its rate) and beside a plain checksum loop over them
// (the floor any reader of the sentences pays; the goal: within 20 times it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ais/ais_exe.h"
#include "ais_encoder.h"

namespace {

constexpr size_t SENTENCES = 100000;

// Built once, on the first call, and shared by the three benchmarks; each calls it before its
// timed loop, so encoding is not measured.
const std::vector<std::string> &Sentences() {
  static const std::vector<std::string> s = [] {
    std::vector<std::string> out;
    out.reserve(SENTENCES);
    for (size_t i = 0; i < SENTENCES; ++i) {
      AisPosition m;
      // Ships repeat every 100 sentences, giving each of the 100 identities 1,000 reports.
      m.mmsi = 211000000 + static_cast<uint32_t>(i % 100);
      m.lat = 32400000 + static_cast<int32_t>(i);
      m.course = static_cast<int>(i % 3600);
      m.second = static_cast<int>(i % 60);
      out.push_back(AisSentences(AisEncode(m))[0]);
    }
    return out;
  }();
  return s;
}

void BM_DecodeIntoPool(benchmark::State &state) {
  const auto &sentences = Sentences();
  static AISPOOL pool;
  // The decoder gets mutable buffers of its own, so the shared sentences stay as they were for the
  // other benchmarks.
  std::vector<std::vector<char>> texts;
  for (const std::string &s : sentences) texts.emplace_back(s.begin(), s.end() + 1);
  for (auto _ : state) {
    // Each pass starts from a reinitialised pool rather than the ships of the pass before; this
    // cost is timed too.
    ais_InitStruct(&pool);
    U32 time = 1;
    for (auto &t : texts) {
      U32 count = 0, number = 0;
      benchmark::DoNotOptimize(ais_DecodeVDM(&pool, &count, &number, t.data(), &time));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * SENTENCES));
}
BENCHMARK(BM_DecodeIntoPool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChecksumLoop(benchmark::State &state) {
  const auto &sentences = Sentences();
  for (auto _ : state) {
    unsigned sum = 0;
    for (const std::string &s : sentences) {
      unsigned x = 0;
      for (char c : s) {
        // The XOR covers the text before the asterisk, leaving out the checksum digits behind it.
        if (c == '*') break;
        x ^= static_cast<unsigned char>(c);
      }
      sum += x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * SENTENCES));
}
BENCHMARK(BM_ChecksumLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Gpsdecode(benchmark::State &state) {
  if (std::system("command -v gpsdecode > /dev/null 2>&1") != 0) {
    state.SkipWithError("gpsdecode is not installed (gpsd-clients, scripts/deps)");
    return;
  }
  char path[] = "/tmp/velmar-ais-bench-XXXXXX";
  const int fd = mkstemp(path);
  std::string all;
  // The stored sentences lack the leading exclamation mark and line ending that a stream needs, so
  // both are added here.
  for (const std::string &s : Sentences()) all += "!" + s + "\r\n";
  // A short write counts as a failure, since gpsdecode would otherwise be credited with sentences
  // it never read.
  const bool bWritten = fd >= 0 && write(fd, all.data(), all.size()) == static_cast<ssize_t>(all.size());
  if (fd >= 0) close(fd);
  if (!bWritten) {
    state.SkipWithError("cannot write the sentences");
    unlink(path);
    return;
  }
  // Each iteration also pays for starting a shell and the decoder, spread over 100,000 sentences.
  const std::string cmd = std::string("gpsdecode -j < ") + path + " > /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("gpsdecode failed");
  }
  unlink(path);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * SENTENCES));
}
// The decoding happens in a child process, whose CPU time is not charged to this one, so rates are
// compared by wall clock.
BENCHMARK(BM_Gpsdecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
