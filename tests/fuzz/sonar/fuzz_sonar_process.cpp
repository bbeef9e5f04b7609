// Any ping as a recording or a peer could hand it over: its beam, counts,
// period, frequency, transducer, noise levels, time stamp, simulated flag,
// fish list and samples from the bytes, through the processing task's chain
// with any depth offset and water type. Every descriptor comes back to the
// pool, and the accumulators never hold more than a ping's room.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LSVC/l_queue.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fcid.h"
#include "fuzz_reader.h"
#include "t_n_ping_private.h"
#include "t_n_process_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  if (!ready) {
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    vInitialisePingDescriptorQueue();
    T_N_PROCESS_vResetState();
    T_N_PROCESS_vStart();
    ready = true;
  }
  READER r{data, size};
  const S32 before = L_QUEUE_Inquire(Q_PING);
  PING_DESCRIPTOR *p = nullptr;
  if (L_QUEUE_Get(Q_PING, &p) != 0) std::abort();
  U8 *raw = p->pu8RawSonarData, *tvg = p->pu8GainCorrectedData;
  *p = PING_DESCRIPTOR{};
  p->pu8RawSonarData = raw;
  p->pu8GainCorrectedData = tvg;
  // Mostly the unit's beams and the short transmit, now and then any beam.
  const U8 beam = r.get<U8>();
  p->Beam = beam % 8 < 4 ? beam % 4 : beam % 8 < 6 ? BEAM_NONE : beam;
  p->u8TransmitCycles = r.get<U8>();
  const U32 count = r.get<U32>();
  p->u32NumberOfSamples = (count & 1u) ? count : (count >> 1) % 70000;
  const U8 period = r.get<U8>();
  p->u32SamplePeriodMicroSeconds = period & 0x80 ? period : 26;
  p->u32TransmitFrequencyHertz = r.get<U32>();
  p->u8Transducer = r.get<U8>();
  p->u8NoiseLevel = r.get<U8>();
  p->u8PeakNoiseLevel = r.get<U8>();
  p->u32TimeStampMilliSeconds = r.get<U32>();
  p->bSimulated = r.get<U8>() & 1;
  p->fDepthMetres = static_cast<float>(r.get<S16>()) / 10.0f;
  p->SimulatedFishList.u8NumberOfTargets = r.get<U8>();
  p->SimulatedFishList.target[0].u32DepthInSamples = r.get<U32>();
  p->u32PPIPositionInfo = r.get<U32>();
  g_sProcess.u32WaterType = r.get<U8>() % 3;
  g_sProcess.u32MSSState = r.get<U8>() % 3;
  g_sProcess.bSelectTvgView = r.get<U8>() & 1;
  H_DATABASE_bUpdateEverythingFloat(FCID("YDPO"), static_cast<float>(r.get<S16>()) / 100.0f, P_NORMAL, D_DEPTH, nullptr,
                                    DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("SSCL"), r.get<U8>(), P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_bUpdateEverythingU32(FCID("YSNF"), r.get<U8>(), P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  std::memset(raw, 0, SONAR_MAX_SAMPLES);
  std::memcpy(raw, r.p, r.n < SONAR_MAX_SAMPLES ? r.n : SONAR_MAX_SAMPLES);
  T_N_PROCESS_vProcessPing(p);
  if (L_QUEUE_Inquire(Q_PING) != before) std::abort();
  for (BEAM b = 0; b < 4; ++b) {
    const RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(b);
    if (a->u32NumberOfSamples[0] > SONAR_MAX_SAMPLES || a->u32NumberOfSamples[1] > SONAR_MAX_SAMPLES ||
        a->u32RtsSamples > SONAR_MAX_SAMPLES)
      std::abort();
  }
  return 0;
}
