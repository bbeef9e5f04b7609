// The ping path per ping: the transceiver model making a side-scan echo block
// of three channels beside a copy of the block's bytes, one channel of
// 55,000 samples taken out of the interleaved block beside a copy of the
// same number of bytes, and the processing chain of one side-scan ping of
// 55,000 samples on each of its three channels beside a copy of their
// samples, with its ratio to the time the transceiver takes to receive them;
// the processing now includes the column pipeline that colours the pictures
// of the side and 2-D view. Last, drawing the full 2-D view beside a copy of
// a whole screen (at most 2 ms a drawing), and the whole-picture redraw of
// the full 2-D window beside the same screen copy; and a frame of the full
// 360 sweep view beside the same screen copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_path.h"
#include "Platform/dd_sonar.h"
#include "Platform/sonar_model.h"
#include "sonar/s_coproc.h"
#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "graphics/g_bmp.h"
#include "history/s_tsu.h"
#include "history/t_n_history.h"
#include "t_n_history_cursor.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "t_n_ping_private.h"
#include "t_n_process_private.h"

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

// Receiving 55,050 samples (noise and echo) takes 26 us each.
constexpr double kReceiveSeconds = 55050 * 26e-6;

// Three descriptors of the pool with a side-scan ping: a bottom at 40 m under
// the boat, seabed and noise on the imaging channels.
void FillSideScan(PING_DESCRIPTOR *p[3]) {
  for (int c = 0; c < 3; ++c) {
    if (L_QUEUE_Get(Q_PING, &p[c]) != 0) std::abort();
    PING_DESCRIPTOR &d = *p[c];
    U8 *raw = d.pu8RawSonarData;
    U8 *tvg = d.pu8GainCorrectedData;
    d = PING_DESCRIPTOR{};
    d.pu8RawSonarData = raw;
    d.pu8GainCorrectedData = tvg;
    d.Beam = static_cast<BEAM>(c + 1);
    d.u8Transducer = 10;
    d.u8TransmitCycles = 12;
    d.u32NumberOfSamples = SONAR_MAX_SAMPLES;
    d.u32SamplePeriodMicroSeconds = 26;
    d.u32TransmitFrequencyHertz = c == 0 ? 200000 : 455000;
    d.u8NoiseLevel = 7;
    d.u8PeakNoiseLevel = 20;
    d.bIsLocal = TRUE;
    for (U32 i = 0; i < SONAR_MAX_SAMPLES; ++i) raw[i] = static_cast<U8>(150 + (i * 2654435761u >> 27));
    if (c == 0)
      for (U32 i = 2100; i < 2200; ++i) raw[i] = 250;
  }
}

void ProcessingSetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  OpenModel();
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  vInitialisePingDescriptorQueue();
  T_N_PROCESS_vResetState();
  T_N_PROCESS_vStart();
  for (const char *id : {"YST1", "YST3"})
    H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), 10, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
  // The pictures of the side and 2-D view, which every ping's columns go into.
  S_TSU_vInitialiseHistories();
  s_sBeamInfo[0].pfBlend = colorBlend83;
  s_sBeamInfo[1].pfBlend = colorBlend200;
  s_sBeamInfo[2].pfBlend = colorBlendPVLeft;
  s_sBeamInfo[3].pfBlend = colorBlendPVRight;
  T_N_HISTORY_v2DTable();
  T_N_HISTORY_vFlankvueTable();
  vVerifyAndUpdateWindowSettings(SONAR_SIDESCAN_PLUS_2D_PRIORITY);
}

void BM_ProcessSideScanPing(benchmark::State &state) {
  ProcessingSetUp();
  PING_DESCRIPTOR *p[3];
  U32 ts = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    FillSideScan(p);
    for (PING_DESCRIPTOR *d : p) d->u32TimeStampMilliSeconds = ts;
    ts += 1431;
    state.ResumeTiming();
    for (PING_DESCRIPTOR *d : p) T_N_PROCESS_vProcessPing(d);
  }
  // The seconds of receiving per second of processing: at least 20.
  state.counters["x_real_time"] =
      benchmark::Counter(kReceiveSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * SONAR_MAX_SAMPLES);
}
BENCHMARK(BM_ProcessSideScanPing)->Unit(benchmark::kMillisecond);

void BM_CopySideScanPing(benchmark::State &state) {
  std::vector<U8> from(3 * SONAR_MAX_SAMPLES, 9), to(3 * SONAR_MAX_SAMPLES);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * SONAR_MAX_SAMPLES);
}
BENCHMARK(BM_CopySideScanPing)->Unit(benchmark::kMillisecond);

// The full 2-D view with its strip and colour bar, from a picture filled by
// the pipeline.
void BM_DrawFullScreenSonar(benchmark::State &state) {
  ProcessingSetUp();
  vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
  PING_DESCRIPTOR *p[3];
  for (int i = 0; i < 40; ++i) {
    FillSideScan(p);
    for (PING_DESCRIPTOR *d : p) T_N_PROCESS_vProcessPing(d);
  }
  BITMAP *page = G_BUFFERS_pCreateFullScreenBitmap();
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = SONAR_VIEW_PRIORITY;
  spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  for (auto _ : state) {
    T_N_HISTORY_vDrawFullScreenSonar(page, &spec);
    benchmark::ClobberMemory();
  }
  G_BUFFERS_vFreeFullScreenBitmap(page);
}
BENCHMARK(BM_DrawFullScreenSonar)->Unit(benchmark::kMillisecond);

// The whole-picture redraw of the full 2-D window: 800 columns of 480 rows
// coloured again from the column stores (at most 10 ms, a tenth of a frame).
void BM_TotalScreenUpdate(benchmark::State &state) {
  ProcessingSetUp();
  vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
  PING_DESCRIPTOR *p[3];
  for (int i = 0; i < 40; ++i) {
    FillSideScan(p);
    for (PING_DESCRIPTOR *d : p) T_N_PROCESS_vProcessPing(d);
  }
  for (FULL_SCREEN_TSU &store : TSUStore)
    for (TSU_STORE_COLUMN &c : store.aTsuStore)
      if (c.u8SampleFactor == 0) {
        c.u8SampleFactor = 1;
        c.u32SamplesInStore = std::min<U32>(c.u32TSUDataLength, 2000);
      }
  SONAR_WINDOW w = SonarViewInfo.Window[0];
  for (auto _ : state) {
    vTotalScreenUpdate(&w, 480, 800, POST_PROCESS_BOTTOM_BLACK, FALSE);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TotalScreenUpdate)->Unit(benchmark::kMillisecond);

// A frame of the full 360 sweep view with a deployed head: the picture
// painted from the polar colour store through the pixel maps, its rings,
// sweep line, boat and range box (at most 10 ms, a tenth of a frame).
void BM_DrawSweepView(benchmark::State &state) {
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  s_bMSSDeployed = s_bMSSConnected = TRUE;
  s_PPIDisplayDescriptor.u32MaxSamples = 240;
  for (U32 k = 0; k < MSS_STEPS; ++k)
    for (U32 r = 0; r < MSS_COLOR_SAMPLES; ++r) s_aPPIColorData[k][r] = static_cast<COLOR>(k * 31 + r);
  BITMAP *page = G_BUFFERS_pCreateFullScreenBitmap();
  WINDOW_SPECIFICATION spec{};
  spec.currentLayer = SONAR_PPI_DISPLAY_VIEW_PRIORITY;
  spec.drawWindowType = SPLIT_FULL_WINDOW;
  spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
  T_N_HISTORY_vDrawPPIDisplay(page, &spec);  // the pixel maps, once per geometry
  for (auto _ : state) {
    s_s32PPISector = (s_s32PPISector + 4) % 1600;
    T_N_HISTORY_vDrawPPIDisplay(page, &spec);
    benchmark::ClobberMemory();
  }
  G_BUFFERS_vFreeFullScreenBitmap(page);
  s_bMSSDeployed = s_bMSSConnected = FALSE;
}
BENCHMARK(BM_DrawSweepView)->Unit(benchmark::kMillisecond);

void BM_CopyScreen(benchmark::State &state) {
  std::vector<COLOR> from(800 * 480, 9), to(800 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(COLOR));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
