// The ping path per ping: the transceiver model making a side-scan echo block
// of three channels beside a copy of the block's bytes, and one channel of
// 55,000 samples taken out of the interleaved block beside a copy of the
// same number of bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_path.h"
#include "Platform/dd_sonar.h"
#include "Platform/sonar_model.h"
#include "sonar/s_coproc.h"
#include "t_n_ping_private.h"

namespace {

int OpenModel() {
  static int handle = -1;
  if (handle > 0) return handle;
  char tmpl[] = "/tmp/velmar-bench-sonar-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  setenv("VELMAR_ROOT", tmpl, 1);
  L_PATH_vReset();
  if (std::system((std::string("mkdir -p ") + tmpl + "/dev && touch " + tmpl + "/dev/sonar0").c_str()) != 0)
    std::abort();
  handle = DD_SONAR_nOpen("/dev/sonar0");
  SONAR_MODEL_vSetPacing(FALSE);
  return handle;
}

// 200 kHz with the imaging pulse, 50 noise and the given echo samples.
std::vector<U8> SideScanProgramme(U16 samples) {
  MULTI_TX m{};
  S_COPROC_vBuildTxSequence200kHzParHighFrequencyAltShortTransmit(&m, 12, TXPOWER_MED, 3, samples, 200, 7, TXPOWER_HI,
                                                                  2, samples, 455, FALSE, FALSE);
  std::vector<U8> p(MULTI_TX_SIZE);
  S_COPROC_vEncodeMultiTx(&m, p.data());
  return p;
}

void BM_ModelEchoBlock(benchmark::State &state) {
  const int h = OpenModel();
  const std::vector<U8> p = SideScanProgramme(static_cast<U16>(state.range(0)));
  DD_SONAR_nWrite(h, p.data(), p.size());
  std::vector<U8> block(COPROC_BLOCK_SIZE);
  long n = 0;
  for (auto _ : state) {
    n = DD_SONAR_nRead(h, block.data(), block.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_ModelEchoBlock)->Arg(2000)->Arg(55000);

void BM_CopyEchoBlock(benchmark::State &state) {
  const size_t n = ECHO_OFS_SAMPLES + 3 * static_cast<size_t>(50 + state.range(0)) + ECHO_TRAILER_SIZE;
  std::vector<U8> from(n, 7), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_CopyEchoBlock)->Arg(2000)->Arg(55000);

void BM_ExtractChannel(benchmark::State &state) {
  std::vector<U8> block(COPROC_BLOCK_SIZE, 9), raw(SONAR_MAX_SAMPLES);
  TX_SEQUENCE seq{};
  seq.u16NoiseSamples = 50;
  seq.u16Samples = SONAR_MAX_SAMPLES;
  PING_DESCRIPTOR d{};
  d.pu8RawSonarData = raw.data();
  for (auto _ : state) {
    T_N_PING_vExtractChannel(seq, block.data() + ECHO_OFS_SAMPLES, 55050, 1, &d);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SONAR_MAX_SAMPLES);
}
BENCHMARK(BM_ExtractChannel);

void BM_CopyChannel(benchmark::State &state) {
  std::vector<U8> from(SONAR_MAX_SAMPLES, 9), to(SONAR_MAX_SAMPLES);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), SONAR_MAX_SAMPLES);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SONAR_MAX_SAMPLES);
}
BENCHMARK(BM_CopyChannel);

}  // namespace

BENCHMARK_MAIN();
